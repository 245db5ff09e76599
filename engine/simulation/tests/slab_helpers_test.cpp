/*
 * Checks three small numeric helpers against fixed numbers: the equivalent atomic number of a
 * mixture, the screening factor of the cross section, and the folding of angles. The first two
 * read the projectile and the elements from global arrays, which the fixture fills and frees
 * around each test; the angle tests need no state.
 */
#include "engine/simulation/slab_helpers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {
namespace {

class SlabHelpers : public ::testing::Test {
  protected:
    void SetUp() override {
        nels = 3;
        nmols = 0;
        nelstot_final = 3;
        iong = 1;
        z.allocate(3);
        m.allocate(3);
        z1.allocate(1, 2);
        m1.allocate(1, 2);
        z(1) = 14;  // Si
        z(2) = 8;   // O
        z(3) = 79;  // Au
        // Only gold gets a mass, as SCREEN is called for element 3 alone.
        m(3) = 196.967f;
        z1(1, 1) = 2;
        m1(1, 1) = 4.0026f;
    }
    void TearDown() override {
        z.deallocate();
        m.deallocate();
        z1.deallocate();
        m1.deallocate();
    }
};

TEST_F(SlabHelpers, ZeqOfCompositions) {
    struct Case {
        std::vector<float> f;
        float expected;
        float tol;
    };
    // ZEQ is a power mean, (sum of f * Z^p)^(1/p) with p about 1.533. For SiO2, (14^p / 3 + 2 *
    // 8^p / 3)^(1/p) = 10.2068, where a plain average would give 10.
    const Case cases[] = {
        {{1.0f, 0.0f, 0.0f}, 14.0f, 1e-4f},
        {{0.0f, 0.0f, 1.0f}, 79.0f, 1e-3f},
        {{1.0f / 3.0f, 2.0f / 3.0f, 0.0f}, 10.2068f, 1e-4f},
        {{0.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(ZEQ(c.f), c.expected, c.tol);
}

TEST_F(SlabHelpers, ZeqOfAPartialFractionAndNoElements) {
    // Fractions are not normalised to 1 first; otherwise the result would be 16.
    z(1) = 16;  // S alone at a quarter: 16 * 0.25^(1/p)
    const float f[3] = {0.25f, 0.0f, 0.0f};
    EXPECT_NEAR(ZEQ(f), 16.0f * std::pow(0.25f, 0.65217394f), 1e-4f);
    EXPECT_NEAR(ZEQ(f), 6.4785f, 1e-3f);
    // The element count, not the length of f, limits the sum.
    nels = 0;
    EXPECT_EQ(ZEQ(f), 0.0f);
}

TEST_F(SlabHelpers, ScreenOfHeliumOnGold) {
    const float theta = 170.0f * 3.14159265f / 180.0f;
    EXPECT_NEAR(SCREEN(3, 2000.0f, theta), 0.98266f, 1e-5f);
    EXPECT_NEAR(SCREEN(3, 500.0f, theta), 0.93326f, 1e-5f);
    EXPECT_NEAR(SCREEN(3, 1.0e6f, theta), 1.0f, 1e-4f);
    // Lower towards low energy and small angles, never negative.
    EXPECT_LT(SCREEN(3, 100.0f, theta), SCREEN(3, 500.0f, theta));
    // 0.2 rad is about 11.5 degrees.
    EXPECT_LT(SCREEN(3, 500.0f, 0.2f), SCREEN(3, 500.0f, theta));
    for (float e : {0.001f, 0.1f, 10.0f}) EXPECT_GE(SCREEN(3, e, 0.01f), 0.0f);
}

TEST(AngleFold, Table) {
    const float pi = 3.14159265f;
    struct Case {
        float x, expected;
    };
    // The sign is dropped, whole turns are removed and angles past pi are mirrored, so 3 pi / 2
    // becomes pi / 2. Results below 20 degrees (0.3490659 rad) are raised to that limit, as 0.1
    // shows.
    const Case cases[] = {
        {-pi / 2.0f, pi / 2.0f},
        {3.0f * pi / 2.0f, pi / 2.0f},
        {0.1f, 0.3490659f},
        {7.0f * pi / 3.0f, pi / 3.0f},
        {2.0f, 2.0f},
        {-7.0f * pi / 3.0f, pi / 3.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(ANGLE0_180(c.x), c.expected, 2e-6f) << c.x;
}

TEST(AngleFold, LargeAndNonFiniteAnglesEnd) {
    // A stepwise fold of these would never finish in single precision.
    for (float x : {1.0e30f, -1.0e30f, INFINITY, NAN}) {
        const float r = ANGLE0_180(x);
        // Comparisons with NaN are false, so these bounds also reject a NaN result.
        EXPECT_GE(r, 0.3490658f);
        EXPECT_LE(r, 3.1415927f);
    }
}

}  // namespace
}  // namespace qvr
