/*
 * Checks how CHANGPAR and CHANGPAR_2 turn the allowed change of a parameter in chpar into a lower
 * limit, an upper limit and a start value in xparx. CHANGPAR first clamps the changes and reports
 * corrections on the console, then derives the limits from the clamped values and saves fitted
 * multiple scattering polynomials. Input and results are global arrays, which the tests set up
 * anew through SampleArrays. The global iong is checked too, as both routines leave a definite
 * value in it.
 */
#include "engine/driver/changpar.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/driver/tests/init_test_support.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/tests/sample_arrays.hpp"

namespace qvr {
namespace {

class ChangeLimits : public testing::SetupFolder {
  protected:
    void SetUp() override {
        SetupFolder::SetUp();
        // talkflag is global and 'r' selects repeat mode, which lifts the upper clamp on gain and
        // charge changes; a leftover 'r' would alter the next test.
        talkflag = '0';
    }
    void TearDown() override {
        talkflag = '0';
        SetupFolder::TearDown();
    }
};

// One change value and what the clamp makes of it. Values above the maximum are cut with a
// message, while negative ones become 0 silently, even in repeat mode. A value equal to the
// maximum passes without a message.
struct ClampCase {
    const char* what;
    std::int32_t row;
    float value;
    bool repeat;
    bool sims;
    float expected;
    std::vector<std::string> console;
};

TEST_F(ChangeLimits, AllowedChangesAreClampedOnce) {
    const std::vector<ClampCase> cases = {
        {"gain change above its maximum",
         1,
         0.8f,
         false,
         false,
         0.5f,
         {" Corrected chconv to maximum value which is 0.5"}},
        {"gain change in repeat mode", 1, 0.8f, true, false, 0.8f, {}},
        {"negative gain change", 1, -0.1f, false, false, 0.0f, {}},
        {"negative gain change in repeat mode", 1, -0.1f, true, false, 0.0f, {}},
        {"gain change at its maximum", 1, 0.5f, false, false, 0.5f, {}},
        {"offset change above its maximum",
         2,
         60.0f,
         false,
         false,
         50.0f,
         {" Corrected choff to maximum value which is 50"}},
        {"offset change at its maximum", 2, 50.0f, false, false, 50.0f, {}},
        {"offset change of a SIMS spectrum", 2, 1000.0f, false, true, 1000.0f, {}},
        {"quadratic change above its maximum",
         5,
         0.7f,
         false,
         false,
         0.5f,
         {" Corrected chquad to maximum value which is 0.5"}},
        {"charge change above its maximum",
         4,
         0.75f,
         false,
         false,
         0.5f,
         {" Corrected chsolcha to maximum value which is 0.5  0.750000000    "}},
        {"charge change in repeat mode", 4, 0.75f, true, false, 0.75f, {}},
        {"negative charge change", 4, -2.0f, false, false, 0.0f, {}},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing::SampleArrays arrays(1, 1, 1);
        exp_par(1, 1) = 2.0f;
        chpar(c.row, 1) = c.value;
        simsflag(1) = c.sims;
        talkflag = c.repeat ? 'r' : '0';
        clear_output();
        CHANGPAR();
        EXPECT_FLOAT_EQ(chpar(c.row, 1), c.expected);
        EXPECT_EQ(console_lines(), c.console);
        // The loop over the spectra leaves iong one past the last, so one spectrum gives 2.
        EXPECT_EQ(iong, 2);

        // A second run finds nothing to correct.
        clear_output();
        CHANGPAR();
        EXPECT_FLOAT_EQ(chpar(c.row, 1), c.expected);
        EXPECT_TRUE(console_lines().empty());
    }
}

TEST_F(ChangeLimits, NothingGoesToTheSampleLog) {
    testing::SampleArrays arrays(1, 1, 1);
    chpar(1, 1) = 0.9f;
    CHANGPAR();
    EXPECT_TRUE(log_lines().empty());
    EXPECT_EQ(console_lines().size(), 1u);
}

// Limits for one parameter. Gain, charge and quadratic term change by a fraction of their value:
// 18 with 0.25 gives 13.5 to 22.5. The offset moves by channels times the size of the gain: 50
// with 25 channels at gain 2 gives 0 to 100. Rows 6, 7, 10 and 11 take the change as an absolute
// amount.
struct RangeCase {
    const char* what;
    std::int32_t row;
    float value;
    float change;
    float gain;  // exp_par(1): the offset moves by channels of it
    float lower, upper;
};

TEST_F(ChangeLimits, RangesOfTheParameters) {
    const std::vector<RangeCase> cases = {
        {"gain", 1, 2.0f, 0.05f, 2.0f, 1.9f, 2.1f},
        {"negative gain", 1, -2.0f, 0.05f, -2.0f, -2.1f, -1.9f},
        {"offset by channels of the gain", 2, 50.0f, 25.0f, 2.0f, 0.0f, 100.0f},
        {"offset with a negative gain", 2, 50.0f, 10.0f, -2.0f, 30.0f, 70.0f},
        {"charge", 4, 18.0f, 0.25f, 2.0f, 13.5f, 22.5f},
        {"negative charge", 4, -18.0f, 0.25f, 2.0f, -22.5f, -13.5f},
        {"quadratic term", 5, 1e-4f, 0.5f, 2.0f, 5e-5f, 1.5e-4f},
        {"beam energy", 6, 2000.0f, 100.0f, 2.0f, 1900.0f, 2100.0f},
        {"scattering angle", 7, 170.0f, 2.0f, 2.0f, 168.0f, 172.0f},
        {"detector resolution", 10, 15.0f, 3.0f, 2.0f, 12.0f, 18.0f},
        {"last parameter", 11, 1.0f, 0.5f, 2.0f, 0.5f, 1.5f},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing::SampleArrays arrays(2, 1, 1);
        // For row 1 the tested value is itself the gain, so it is written once, by the next
        // statement.
        if (c.row != 1) exp_par(1, 2) = c.gain;
        exp_par(c.row, 2) = c.value;
        chpar(c.row, 2) = c.change;
        CHANGPAR_2();
        EXPECT_NEAR(xparx(2, c.row, 1), c.lower, 1e-5 * std::abs(c.lower) + 1e-6);
        EXPECT_NEAR(xparx(2, c.row, 2), c.upper, 1e-5 * std::abs(c.upper) + 1e-6);
        EXPECT_FLOAT_EQ(xparx(2, c.row, 3), c.value);
        // A negative value would swap the two ends if the fraction were applied naively; the lower
        // limit must stay in slot 1.
        EXPECT_LE(xparx(2, c.row, 1), xparx(2, c.row, 2));
        EXPECT_EQ(iong, 1);
    }
}

TEST_F(ChangeLimits, RowThreeKeepsWhatItHeld) {
    testing::SampleArrays arrays(1, 1, 1);
    exp_par(3, 1) = 7.0f;
    chpar(3, 1) = 1.0f;
    // These numbers match neither 7 plus or minus 1 nor a fraction of 7, so a recalculated row 3
    // would show.
    xparx(1, 3, 1) = -4.0f;
    xparx(1, 3, 2) = 4.0f;
    xparx(1, 3, 3) = 0.5f;
    CHANGPAR();
    EXPECT_EQ(xparx(1, 3, 1), -4.0f);
    EXPECT_EQ(xparx(1, 3, 2), 4.0f);
    EXPECT_EQ(xparx(1, 3, 3), 0.5f);
}

TEST_F(ChangeLimits, LimitsFollowTheClampedChange) {
    testing::SampleArrays arrays(1, 1, 1);
    exp_par(1, 1) = 4.0f;
    chpar(1, 1) = 0.8f;
    CHANGPAR();
    // The change of 0.8 is cut to 0.5 first, giving 4 * 0.5 = 2 and 4 * 1.5 = 6. Limits taken
    // before the clamp would be 0.8 and 7.2.
    EXPECT_FLOAT_EQ(xparx(1, 1, 1), 2.0f);
    EXPECT_FLOAT_EQ(xparx(1, 1, 2), 6.0f);
}

TEST_F(ChangeLimits, FittedMultipleScatteringPolynomialsAreSaved) {
    testing::SampleArrays arrays(2, 2, 1);
    for (std::int32_t el = 1; el <= 2; ++el) {
        for (std::int32_t g = 1; g <= 2; ++g) {
            // Element, geometry and coefficient each get their own decimal place, such as 21.3 for
            // element 2, geometry 1, coefficient 3, so mixed-up indices give a different number.
            for (std::int32_t k = 1; k <= 4; ++k) mspoly(el, k, g) = 10.0f * el + g + 0.1f * k;
        }
    }
    flagmsfit(2, 1) = 1;
    flagmsfit(1, 2) = 2;  // only the value 1 means fitted
    CHANGPAR();
    for (std::int32_t k = 1; k <= 3; ++k) {
        EXPECT_FLOAT_EQ(xmspolyx(2, k, 1), mspoly(2, k, 1));
        EXPECT_EQ(xmspolyx(1, k, 2), 0.0f);
        EXPECT_EQ(xmspolyx(1, k, 1), 0.0f);
    }
    // Coefficients 1 to 3 are copied; the fourth stays out although mspoly holds one.
    EXPECT_EQ(xmspolyx(2, 4, 1), 0.0f);
    EXPECT_EQ(iong, 3);
}

TEST_F(ChangeLimits, SampleWithoutSpectra) {
    testing::SampleArrays arrays(0, 1, 1);
    CHANGPAR_2();
    // With no spectra the loop body never runs and iong stays at its first value.
    EXPECT_EQ(iong, 1);
    CHANGPAR();
    EXPECT_EQ(iong, 1);
}

}  // namespace
}  // namespace qvr
