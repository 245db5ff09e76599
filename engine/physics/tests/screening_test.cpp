// Andersen and L'Ecuyer screening rows against their closed forms and published values.

#include "engine/physics/screening.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/driver/entry_points.hpp"
#include "engine/physics/potential_screening.hpp"
#include "engine/physics/tests/screening_fixture.hpp"

namespace qvr {
namespace {

class Screening : public testing::ScreeningState {
  protected:
    void SetUp() override {
        make(1, 10, 200.0f);  // grid point 10 at 2000 keV
        beam(2, 4.0f, "4He");
        element(1, 79, 197.0f, "Au");
    }
    // Closed form in double precision, with v1 in eV and ecm in keV, hence the 1000. For He on Au
    // at 1960.2 keV, v1 is about 34431 and v is 0.017565. s must not be zero, because v is divided
    // by 2s.
    static double andersen(double ecm, double s) {
        const double v1 =
            48.73 * 2 * 79 * std::sqrt(std::pow(2.0, 2.0 / 3) + std::pow(79.0, 2.0 / 3));
        const double v = v1 / (1000 * ecm);
        return std::pow(1 + v / 2, 2) / std::pow(1 + v + std::pow(v / (2 * s), 2), 2);
    }
};

TEST_F(Screening, HeliumOnGoldAt2000keV) {
    struct Case {
        char letter;
        float s;
        double expected;
    };
    const Case cases[] = {{'e', 1.0f, 0.98305}, {'a', 1.0f, 0.98266}, {'a', 0.5f, 0.98222}};
    const double ecm = 2000.0 / (1 + 4.0 / 197.0);
    ASSERT_NEAR(ecm, 1960.2, 0.05);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + " " + std::to_string(c.s));
        // Resetting the row to -1 keeps a factor stored for the previous case from passing for
        // this one.
        screenin.fill(-1.0f);
        f_screen(1) = std::string(1, c.letter);
        sith2_cm(1, 1) = c.s;
        CALC_SCREENING(1);
        EXPECT_EQ(screenin(1, 0, 1), 1.0f);
        EXPECT_NEAR(screenin(1, 10, 1), c.expected, 1e-5);
        for (int j = 1; j <= 10; ++j) {
            const double e = 200.0 * j / (1 + 4.0 / 197.0);
            const double closed =
                c.letter == 'e' ? 1 - 0.049 * 2 * std::pow(79.0, 4.0 / 3) / e : andersen(e, c.s);
            EXPECT_NEAR(screenin(1, j, 1), closed, 2e-6) << j;
        }
    }
    // s = 1: the factor is 1 / (1 + v/2)^2 with v = 0.017565.
    EXPECT_NEAR(1 / std::pow(1 + 0.017565 / 2, 2), 0.98266, 1e-5);
}

TEST_F(Screening, LEcuyerBelowItsRangeStoresZero) {
    scross(1) = 10.0f;  // E_cm 9.8 .. 98 keV, the formula crosses 0 near 33 keV
    f_screen(1) = "e";
    CALC_SCREENING(1);
    // The formula 1 - limit / E_cm reaches zero at 33.2 keV: point 3 at 29.4 keV has to hold 0,
    // point 4 at 39.2 keV a positive factor.
    const double limit = 0.049 * 2 * std::pow(79.0, 4.0 / 3);
    for (int j = 1; j <= 10; ++j) {
        const double ecm = 10.0 * j / (1 + 4.0 / 197.0);
        if (ecm < limit) {
            EXPECT_EQ(screenin(1, j, 1), 0.0f) << j;
        } else {
            EXPECT_GT(screenin(1, j, 1), 0.0f) << j;
        }
    }
}

TEST_F(Screening, AndersenWithoutAngleKeepsTheRow) {
    // A zero sine would divide by zero in the Andersen formula, so points 1 to 10 are expected to
    // keep this 0.5 while point 0 is still set to 1.
    screenin.fill(0.5f);
    sith2_cm(1, 1) = 0.0f;
    f_screen(1) = "a";
    CALC_SCREENING(1);
    EXPECT_EQ(screenin(1, 0, 1), 1.0f);
    for (int j = 1; j <= 10; ++j) EXPECT_EQ(screenin(1, j, 1), 0.5f);
}

TEST_F(Screening, PotentialLettersLeaveGridPointZeroAtZero) {
    auto& ep = entry_points();
    // The replaced entry points do nothing except put an amount of 1 into the layer, and the cross
    // ratio is a constant, so finding 0.97 at point 5 shows that its result reaches screenin.
    ep.READPRF = [] {};
    ep.LIMIT = [] {};
    ep.MOLLAYERM = [] { amnt(1, 1) = 1.0f; };
    cross_ratio_entry() = [](std::int32_t, std::int32_t, float, float, char) { return 0.97f; };
    exp_par(7, 1) = 3.0f;
    ionfull(1, 1) = "4/He";  // not a name part: computed on the grid, no file
    for (const char* letter : {"b", "l", "m", "u"}) {
        // Filled with 1 so that the zero expected at point 0 has to be written by the call.
        screenin.fill(1.0f);
        f_screen(1) = letter;
        CALC_SCREENING(1);
        EXPECT_EQ(screenin(1, 0, 1), 0.0f) << letter;
        EXPECT_FLOAT_EQ(screenin(1, 5, 1), 0.97f) << letter;
    }
    // The replacements are global. The checks above are EXPECT ones, which do not leave the test
    // on failure, so these restores are still reached.
    restore_cross_ratio_entry();
    restore_entry_points();
}

}  // namespace
}  // namespace qvr
