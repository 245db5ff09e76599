// Completion of energy-spread tables: the guard point of a program table, the extension of a
// correction-file table toward a quarter of the beam energy, the width conversions, and the
// separation of equal neighbouring energies and depths.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/makemoredepth.hpp"
#include "engine/physics/tests/depth_fixture.hpp"

namespace qvr {
namespace {

using testing::DepthFixture;
using testing::kFwhm;

// Test fixture for MAKEMOREDEPTH. A case loads its input with table(), calls the function and
// reads the arrays back. On input plane 3 of depth holds the FWHM; afterwards plane 2 holds the
// FWHM and plane 3 the variance, so a check has to know which side of the call it is on.
class MakeMoreDepth : public DepthFixture {
  protected:
    void SetUp() override { make(1, 1); }
    // Fills point j with energy e, FWHM w and second-width variance v.
    void table(const std::vector<float>& e, float w = 10.0f, float v = 4.0f) {
        // The table arrays count from 1, hence j + 1 below. Width, variance, depth and angle each
        // change from point to point, so a value taken from the wrong point shows up in the
        // checks.
        idepth(1, 1) = static_cast<std::int32_t>(e.size());
        for (std::size_t j = 0; j < e.size(); ++j) {
            const auto k = static_cast<std::int32_t>(j + 1);
            depth(1, 1, 1, k) = e[j];
            depth(1, 1, 3, k) = w + static_cast<float>(j);
            de_depth(1, 1, 2, k) = v + static_cast<float>(j);
            depth_nm(1, 1, k) = 10.0f * static_cast<float>(j);
            d_ascatt(1, 1, k) = 0.5f + 0.1f * static_cast<float>(j);
        }
    }
};

TEST_F(MakeMoreDepth, ProgramTableGetsGuardPointAndConvertedWidths) {
    std::vector<float> e;
    // Energies run from 1900 down to 1450. Point 10 has width 10 + 9 = 19 and variance 4 + 9 = 13,
    // the values the guard point repeats.
    for (int j = 0; j < 10; ++j) e.push_back(1900.0f - 50.0f * j);
    table(e);
    MAKEMOREDEPTH(1);
    ASSERT_EQ(idepth(1, 1), 11);
    // The guard point lies just above the last energy. Near 1450 neighbouring floats are about
    // 1.2e-4 apart, so adding 1e-4 moves the value by a single float step.
    EXPECT_FLOAT_EQ(depth(1, 1, 1, 11), depth(1, 1, 1, 10) + 1.0e-4f);
    EXPECT_FLOAT_EQ(depth(1, 1, 2, 11), 19.0f);  // point 10's FWHM
    EXPECT_FLOAT_EQ(de_depth(1, 1, 2, 11), 13.0f);
    EXPECT_FLOAT_EQ(d_ascatt(1, 1, 11), d_ascatt(1, 1, 10));
    for (std::int32_t j = 1; j <= 11; ++j) {
        const double fwhm = depth(1, 1, 2, j);
        EXPECT_NEAR(depth(1, 1, 3, j), (fwhm / kFwhm) * (fwhm / kFwhm), 1e-4 * fwhm * fwhm);
        EXPECT_NEAR(de_depth(1, 1, 1, j), std::sqrt(de_depth(1, 1, 2, j)), 1e-5);
    }
}

// With no points there is nothing to convert. The 7 left in the input plane would become a
// variance, and plane 2 would receive a width, if the conversion ran on point 1 regardless of the
// count.
TEST_F(MakeMoreDepth, EmptyTableStaysEmpty) {
    idepth(1, 1) = 0;
    depth(1, 1, 3, 1) = 7.0f;
    MAKEMOREDEPTH(1);
    EXPECT_EQ(idepth(1, 1), 0);
    EXPECT_EQ(depth(1, 1, 3, 1), 7.0f);
    EXPECT_EQ(depth(1, 1, 2, 1), 0.0f);
}

TEST_F(MakeMoreDepth, CorrectionTableExtendsTowardQuarterBeamEnergy) {
    // Method 3 takes the correction-file path: the table is extended downward in energy, and no
    // guard point is appended, which is why the count below is 3 + 33 = 36 and not 37.
    fwhmconv(1, 1) = 3;
    exp_par(6, 1) = 4000.0f;
    table({2020.0f, 2010.0f, 2000.0f}, 10.0f, 4.0f);  // widths 10, 11, 12; variances 4, 5, 6
    MAKEMOREDEPTH(1);
    // K = 2000 - 1000, u = 3 * 10: int(1000 / 30 + 0.5) = 33 points, 30 keV apart.
    ASSERT_EQ(idepth(1, 1), 36);
    // 33 steps of 30 keV end at 2000 - 990 = 1010, the last grid point above the quarter energy of
    // 1000.
    EXPECT_FLOAT_EQ(depth(1, 1, 1, 36), 1010.0f);
    for (std::int32_t j = 4; j <= 36; ++j) {
        const double e = 2000.0 - 30.0 * (j - 3);
        EXPECT_NEAR(depth(1, 1, 1, j), e, 1e-3);
        // The straight line through the last two points: width 12 at 2000, 11 at 2010.
        const double w = 12.0 + (2000.0 - e) / 10.0;
        EXPECT_NEAR(depth(1, 1, 2, j), w, 1e-3);
        EXPECT_NEAR(de_depth(1, 1, 2, j), 6.0 + (2000.0 - e) / 10.0, 1e-3);
    }
}

TEST_F(MakeMoreDepth, ExtensionLimits) {
    struct Case {
        const char* what;
        std::vector<float> energies;
        std::int32_t inlays_value;
        std::int32_t expected;
    };
    std::vector<float> long_table;
    // The last energy is 3900 - 978 = 2922, far above the quarter of 1000, so in the first case
    // the 500 point capacity ends the extension after 10 points, not the energy.
    for (int j = 0; j < 490; ++j) long_table.push_back(3900.0f - 2.0f * j);
    const std::vector<Case> cases = {
        {"grid of 500 leaves room for 10", long_table, 500, 500},
        {"one point: no step to repeat", {3000.0f}, 520, 1},
        {"flat last step", {3000.0f, 2990.0f, 2990.0f}, 520, 3},
        {"rising last step", {3000.0f, 2990.0f, 2995.0f}, 520, 3},
        {"last energy below a quarter", {1200.0f, 1000.0f}, 520, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fwhmconv(1, 1) = 3;
        exp_par(6, 1) = 4000.0f;
        // inlays is the capacity of the table in points. It is set in every case because the cases
        // share one fixture and the first one lowers it.
        inlays = c.inlays_value;
        table(c.energies);
        MAKEMOREDEPTH(1);
        EXPECT_EQ(idepth(1, 1), c.expected);
        // Widths are converted all the same.
        EXPECT_FLOAT_EQ(depth(1, 1, 2, 1), 10.0f);
    }
}

TEST_F(MakeMoreDepth, EqualNeighboursArePulledApart) {
    struct Case {
        const char* what;
        std::int32_t method;
        std::vector<float> energies;
        std::vector<float> expected_energies;
    };
    // The earlier of three equal energies is raised, so the table keeps falling.
    const std::vector<Case> cases = {
        {"energies of a correction table", 3, {100.0f, 100.0f, 100.0f, 90.0f},
         {100.01f, 100.0f, 95.0f, 90.0f}},
        {"three zeros end", 3, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fwhmconv(1, 1) = c.method;
        // A quarter of 4000 is 1000, above all energies used here, so no points are added and only
        // the separation of equal values changes the table.
        exp_par(6, 1) = 4000.0f;
        table(c.energies);
        // For 100, 100, 100, 90 the first value is raised to 100.01, and the third becomes the
        // mean of its neighbours, (100 + 90) / 2 = 95. A run of zeros is left as it is.
        MAKEMOREDEPTH(1);
        ASSERT_EQ(idepth(1, 1), static_cast<std::int32_t>(c.expected_energies.size()));
        for (std::size_t j = 0; j < c.expected_energies.size(); ++j) {
            EXPECT_NEAR(depth(1, 1, 1, static_cast<std::int32_t>(j + 1)), c.expected_energies[j],
                        1e-4);
        }
    }
}

// Depths grow along the table, so here the earlier of two equal values is lowered: the first 10
// becomes 9.999. The third 10 moves to (10 + 20) / 2 = 15. The sixth point is the guard point.
TEST_F(MakeMoreDepth, EqualDepthsOfProgramTable) {
    table({500.0f, 400.0f, 300.0f, 200.0f, 100.0f});
    const float depths[] = {0.0f, 10.0f, 10.0f, 10.0f, 20.0f};
    for (int j = 0; j < 5; ++j) depth_nm(1, 1, j + 1) = depths[j];
    MAKEMOREDEPTH(1);
    ASSERT_EQ(idepth(1, 1), 6);
    const double expected[] = {0.0, 9.999, 10.0, 15.0, 20.0};
    for (int j = 0; j < 5; ++j) EXPECT_NEAR(depth_nm(1, 1, j + 1), expected[j], 1e-4) << j;
}

}  // namespace
}  // namespace qvr
