// ZBL electronic stopping against values evaluated independently from the published formulas
// and the generated coefficient files.

#include "engine/physics/zbl_stopping.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/stopping_data.hpp"
#include "engine/physics/tests/stopping_fixture.hpp"

namespace qvr {
namespace {

using namespace qvr::testing;

// Target entries of the fixture.
enum Target { kSi = 1, kAu = 2, kC = 3, kP = 4 };

// Holds one geometry with four targets, whose slots follow the order of the Target enumeration.
// The element data are read once per test, and each test then picks its projectile with beam().
class ZblStopping : public ::testing::Test {
  protected:
    void SetUp() override {
        // Allocation comes first because both readers write into these arrays.
        allocate_stopping_state(1, 4);
        const int zs[] = {14, 79, 6, 15};
        const float ms[] = {28.0855f, 196.97f, 12.011f, 30.974f};
        for (int i = 1; i <= 4; ++i) {
            qvr::z(i) = zs[i - 1];
            qvr::m(i) = ms[i - 1];
            DATAIN(zs[i - 1], ms[i - 1], i);
        }
        STOPC00();
    }
    void TearDown() override { release_stopping_state(); }

    // Sets the beam of geometry 1 and its projectile factor.
    static void beam(int z1, float m1) {
        // Both particle slots get the same ion, and NDATAIN runs last because it derives the
        // projectile factors from these entries.
        qvr::z1(1, 1) = z1;
        qvr::m1(1, 1) = m1;
        qvr::z1(1, 2) = z1;
        qvr::m1(1, 2) = m1;
        NDATAIN();
    }
    static float zbl90(int target, float e) {
        // The start value of -1 exposes a routine that returns without writing its result, since a
        // stopping value of 0 is legitimate.
        float s = -1.0f;
        ZBL_SE(s, target, e, 1);
        return s;
    }
    static float zbl00(int target, float e) {
        float s = -1.0f;
        ZBL00_SE(s, target, e, 1);
        return s;
    }
};

TEST_F(ZblStopping, PublishedFormulaValues) {
    struct Case {
        int z1;
        float m1;
        Target target;
        float energy;
        double zbl90, zbl00;
    };
    // Energies are total, not per nucleon: 2000 for helium is about 500 keV/u, and 20160 / 1.008
    // is 20000 keV/u, which selects the branch above 10000.
    const Case cases[] = {
        {2, 4.002602f, kSi, 2000.0f, 48.36, 48.63},   {2, 4.002602f, kAu, 2000.0f, 110.36, 110.00},
        {1, 1.008f, kSi, 1000.0f, 8.329, 8.307},      {1, 1.008f, kAu, 1000.0f, 20.97, 20.96},
        {1, 1.008f, kSi, 20160.0f, 0.9766, 0.9673},  // above 10 MeV/u: the high-energy form
        {3, 7.016003f, kSi, 1000.0f, 106.07, 106.68}, {6, 12.0f, kSi, 12000.0f, 209.8, 221.4},
        {6, 12.0f, kSi, 60000.0f, 95.86, 94.55},
    };
    for (const Case& c : cases) {
        beam(c.z1, c.m1);
        SCOPED_TRACE("Z1 " + std::to_string(c.z1) + " target " + std::to_string(c.target) + " E " +
                     std::to_string(c.energy));
        EXPECT_NEAR(zbl90(c.target, c.energy), c.zbl90, 2e-3 * c.zbl90);
        EXPECT_NEAR(zbl00(c.target, c.energy), c.zbl00, 2e-3 * c.zbl00);
    }
}

TEST_F(ZblStopping, HeavyIonCarriesFullChargeAtHighVelocity) {
    beam(6, 12.0f);
    const float e = 20000.0f * 12.0f;  // 20 MeV/u
    float proton = 0.0f;
    // Only slot 2 becomes a proton, after beam() has filled both, so slot 1 still holds carbon.
    // With mass 1 the energy 20000 is the same 20000 keV/u as the carbon beam.
    qvr::z1(1, 2) = 1;
    qvr::m1(1, 2) = 1.0f;
    PSTOP00(proton, kSi, 20000.0f, 2);
    // Dividing by 36, the square of Z1 = 6, leaves the squared effective-charge fraction times the
    // target correction.
    EXPECT_NEAR(zbl00(kSi, e) / (36.0f * proton), 0.9985, 1e-3);
}

// S(0.25 keV/u) / S(1 keV/u): the low-energy power laws.
TEST_F(ZblStopping, LowEnergyRatios) {
    struct Case {
        int z1;
        float m1;
        Target target;
        double zbl90, zbl00;
    };
    // These are 0.25 raised to 0.35, 0.375 and 0.47. In the table below 0.5 is the power 0.5,
    // 0.694959 is 0.2625 and 0.466516 is 0.55. Helium in the 2000 family multiplies a square root
    // by the proton power law: 0.5 * 0.25^0.45 = 0.267943 for silicon.
    const double p35 = 0.615572, p375 = 0.594604, p47 = 0.521233;
    const Case cases[] = {
        {2, 4.002602f, kSi, 0.5, 0.267943}, {2, 4.002602f, kC, 0.5, 0.307786},
        {8, 15.9994f, kSi, p35, p375},      {18, 39.948f, kSi, p35, p47},
        {19, 39.098f, kSi, 0.5, p47},       {8, 15.9994f, kAu, 0.5, p47},
        {8, 15.9994f, kC, 0.694959, p375},  {3, 6.941f, kSi, p35, 0.466516},
    };
    for (const Case& c : cases) {
        beam(c.z1, c.m1);
        SCOPED_TRACE("Z1 " + std::to_string(c.z1) + " target " + std::to_string(c.target));
        // For the heavier ions both energies lie on the reduced-velocity floor, and ln(e) is cut
        // at 0 for both, so the effective charge cancels and the ratio is the power law alone.
        const float lo = 0.25f * c.m1, hi = 1.0f * c.m1;
        EXPECT_NEAR(zbl90(c.target, lo) / zbl90(c.target, hi), c.zbl90, 1e-5 * c.zbl90);
        EXPECT_NEAR(zbl00(c.target, lo) / zbl00(c.target, hi), c.zbl00, 1e-5 * c.zbl00);
    }
}

TEST_F(ZblStopping, ProtonKneeTakesTheFormulaItself) {
    // At the knee the low-energy scaling factor is 1: the value is the plain formula.
    auto plain = [](double a1, double a2, double a3, double a4, double a5, double a6, double a7,
                    double a8, double y) {
        // The slow and fast parts combine as reciprocals, so the smaller one dominates.
        const double lo = a1 * std::pow(y, a2) + a3 * std::pow(y, a4);
        const double hi = a5 / std::pow(y, a6) * std::log(a7 / y + a8 * y);
        return lo * hi / (lo + hi);
    };
    beam(1, 1.0f);
    // The knee is at 25 keV/u in the older family and at 10 keV/u in the 2000 family, hence the
    // different last arguments of the two calls.
    const double old =
        plain(2.072, 0.0044516, 3.5585, 0.53933, 1515.2, 0.93161, 1790.3, 0.035189, 25.0);
    EXPECT_NEAR(zbl90(kSi, 25.0f), old, 1e-5 * old);
    const double c = plain(1.33101, 4.43533e-3, 1.52262, 7.75843e-1, 1.22702e3, 9.14146e-1,
                           1.09117e3, 4.44972e-2, 10.0);
    EXPECT_NEAR(zbl00(kSi, 10.0f), c, 1e-5 * c);
    // Just below the knee the power law takes over continuously.
    EXPECT_NEAR(zbl90(kSi, 24.999f), old * std::pow(24.999 / 25.0, 0.45), 1e-5 * old);
    // Carbon takes the exponent 0.35 because its atomic number is not above 6; silicon would take
    // 0.45.
    EXPECT_NEAR(zbl00(kC, 9.999f) / zbl00(kC, 10.0f), std::pow(0.9999, 0.35), 1e-5);
}

TEST_F(ZblStopping, ZeroCases) {
    beam(2, 4.0f);
    // Index 7 here is a[6] in the formulas, the one inside the logarithm. The single write serves
    // the helium, proton and carbon checks that follow.
    qvr::mcoeff(1, 1, kSi, 7) = 0.0f;  // non-positive seventh coefficient
    EXPECT_EQ(zbl90(kSi, 2000.0f), 0.0f);
    beam(1, 1.0f);
    EXPECT_EQ(zbl90(kSi, 2000.0f), 0.0f);
    beam(6, 12.0f);
    EXPECT_EQ(zbl90(kSi, 2000.0f), 0.0f);
    for (int z1 : {1, 2, 6}) {
        beam(z1, 2.0f * z1);
        // The cut-off of 1e-10 is applied to the total energy in this family, so 1e-11 is below it
        // whatever the mass.
        EXPECT_EQ(zbl00(kAu, 1e-11f), 0.0f) << z1;
        EXPECT_EQ(zbl00(kAu, 0.0f), 0.0f) << z1;
        EXPECT_EQ(zbl90(kAu, 0.0f), 0.0f) << z1;
    }
    beam(0, 1.0f);  // the neutron
    EXPECT_EQ(zbl90(kAu, 2000.0f), 0.0f);
    EXPECT_EQ(zbl00(kAu, 2000.0f), 0.0f);
    beam(-1, 1.0f);
    EXPECT_EQ(zbl00(kAu, 2000.0f), 0.0f);
}

TEST_F(ZblStopping, TargetWithoutAtomicNumberGivesZero) {
    // Cleared after the readers have run, so the coefficients are still in place and the zeros
    // come from the check on the target.
    qvr::z(kSi) = 0;
    for (int z1 : {1, 2, 6}) {
        beam(z1, 2.0f * z1);
        float s = -1.0f;
        // The specialised routines are called directly for each projectile, bypassing the choice
        // by Z1, so each one has to reject the target itself.
        for (auto* f :
             {&ZBL_SE, &ZBL00_SE, &NPSTOP, &NHESTOP, &NHVYSTP, &PSTOP00, &HESTOP00, &HVYSTOP00}) {
            // Reset before each call, so a zero from the previous routine cannot pass for this
            // one's result.
            s = -1.0f;
            f(s, kSi, 1000.0f, 1);
            EXPECT_EQ(s, 0.0f) << z1;
        }
    }
}

TEST_F(ZblStopping, CorrectionFactorIsHeldAbove9999KeVPerNucleon) {
    // Gold's correction differs from 1 only in some rows; build one that has a slope.
    for (int c = 41; c <= 54; ++c) qvr::stopc(kAu + 77, c) = 1.0f + 0.01f * (c - 41);
    // The correction runs from 1.00 in column 41 to 1.13 in column 54. The function does not cap
    // its argument; zbl00_heavy does that, passing at most 9999.
    EXPECT_FLOAT_EQ(zbl00_target_correction(qvr::stopc, 79, 10000.0f), 1.13f);
    EXPECT_FLOAT_EQ(zbl00_target_correction(qvr::stopc, 79, 9999.0f),
                    1.12f + 0.01f * 2999.0f / 3000.0f);
    // Halfway between columns 41 and 42, hence half a step of 0.01.
    EXPECT_FLOAT_EQ(zbl00_target_correction(qvr::stopc, 79, 5.0f), 1.005f);
    // Above the grid the last interval is extended.
    EXPECT_FLOAT_EQ(zbl00_target_correction(qvr::stopc, 79, 13000.0f), 1.14f);
}

TEST_F(ZblStopping, PureFunctionsMatchTheStateRoutines) {
    // Depends on the target's coefficients and `iong` but not on the beam, so it can be taken
    // before beam(); ambda below has to be read after it.
    const ZblCoefficients a = zbl90_coefficients(kSi, 1);
    beam(6, 12.0f);
    // Exact equality is expected because the state routine ends in the same pure function with the
    // same arguments.
    EXPECT_EQ(zbl90_se(6, 12.0f, 14, 5000.0f, a, qvr::vfermi(kSi), qvr::ambda(1, 1)),
              zbl90(kSi, 5000.0f));
    EXPECT_EQ(zbl00_se(6, 12.0f, 14, 5000.0f, qvr::stopc), zbl00(kSi, 5000.0f));
    EXPECT_EQ(zbl00_se(1, 1.008f, 79, 5000.0f, qvr::stopc),
              zbl00_proton(1.008f, 79, 5000.0f, qvr::stopc));
}

}  // namespace
}  // namespace qvr
