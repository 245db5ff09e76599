#include "engine/physics/straggling.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/simulation/edout.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/tests/sample_arrays.hpp"

namespace qvr {
namespace {

// One sample of two geometries and three elements (C, Si, Au): geometry 1 backscattering of
// 4He, geometry 2 resonance profiling with protons.
class StragglingTest : public ::testing::Test {
  protected:
    testing::SampleArrays arrays{2, 3, 1, true};

    void SetUp() override {
        iong = 1;
        ipart = 1;
        const std::int32_t zs[3] = {6, 14, 79};
        for (std::int32_t j = 1; j <= 3; ++j) {
            z(j) = zs[j - 1];
            vfermi(j) = 1.0f;
        }
        for (std::int32_t g = 1; g <= 2; ++g) {
            ambda(g, 1) = ambda(g, 2) = 1.0f;
            f_strag(g) = 1.0f;
            flagbohr(g) = 1;
        }
        rbsflag(1) = true;
        z1(1, 1) = z1(1, 2) = 2;
        m1(1, 1) = m1(1, 2) = 4.002602f;
        emax_inout(1, 1) = 2000.0f;
        emax_inout(1, 2) = 1500.0f;
        nrpflag(2) = true;
        z1(2, 1) = 1;
        m1(2, 1) = 1.007825f;
        emax_inout(2, 1) = 1000.0f;
        emax_inout(2, 2) = 1000.0f;
        CHUCOEFF();
    }

    void TearDown() override {
        ipart = 1;
    }

    // Tables of geometry g for the corrected model.
    void build(std::int32_t g) {
        iong = g;
        flagbohr(g) = 0;
        ZETA4STRAGG();
    }
};

TEST_F(StragglingTest, BohrVarianceAgainstBohrsFormula) {
    // 4 pi Z1^2 Z2 e^4 Nt with e^2 = 1.44 eV nm, 1e18 at/cm^2 = 1e4 atoms per nm^2.
    const double e2 = 1.44e-3;  // keV nm
    const double bohr = 4.0 * M_PI * 4.0 * 6.0 * e2 * e2 * 1.0e4;
    EXPECT_NEAR(STRAGG2(1000.0f, 1.0f, 1), bohr, 0.003 * bohr);
    struct Row {
        float f, energy, amount;
        std::int32_t el;
        double expected;
    };
    const Row rows[] = {
        {1.0f, 1000.0f, 1.0f, 1, 6.24}, {2.0f, 1000.0f, 1.0f, 1, 24.96},
        {1.0f, 10.0f, 0.5f, 2, 7.28},   {1.0f, 1000.0f, 0.0f, 1, 0.0},
        {1.0f, 0.0f, 1.0f, 1, 0.0},     {1.0f, -5.0f, 1.0f, 1, 0.0},
    };
    for (const Row& r : rows) {
        f_strag(1) = r.f;
        EXPECT_NEAR(STRAGG2(r.energy, r.amount, r.el), r.expected, 1e-5 * (1.0 + r.expected))
            << r.f << " " << r.energy << " " << r.amount;
    }
    f_strag(1) = 1.0f;
    z(3) = 0;
    EXPECT_EQ(STRAGG2(1000.0f, 1.0f, 3), 0.0f);
    z1(1, 1) = 0;
    EXPECT_EQ(STRAGG2(1000.0f, 1.0f, 1), 0.0f);
}

TEST_F(StragglingTest, ChuFactor) {
    for (float e : {0.5f, 10.0f, 2000.0f, 1.0e5f}) EXPECT_EQ(SCHU2(1.0f, e), 1.0f) << e;
    // The fit of Chu's calculation, 1 / (1 + A1 x^A2 + A3 x^A4) at x = E/M1 in MeV/u, evaluated
    // in double precision with the published coefficients; below 1 at these velocities and
    // rising towards Bohr's value as the inner shells take part.
    struct Row {
        float z2, mev_per_u;
        double h;
    };
    const Row rows[] = {
        {14.0f, 0.5f, 0.70689}, {14.0f, 1.0f, 0.81646}, {14.0f, 3.0f, 0.93157},
        {79.0f, 0.5f, 0.34674}, {79.0f, 1.0f, 0.47492}, {79.0f, 3.0f, 0.68929},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(SCHU2(r.z2, r.mev_per_u), r.h, 2e-5) << r.z2 << " " << r.mev_per_u;
    }
    // Lindhard and Scharff's closed form, L(chi) / 2 with L = 1.36 chi^1/2 - 0.016 chi^3/2 and
    // chi = v^2 / (v0^2 Z2), is close to Chu's where few of gold's shells take part.
    for (float x : {0.5f, 1.0f}) {
        const double chi = x * 1000.0 / 25.0 / 79.0;
        const double ls = (1.36 * std::sqrt(chi) - 0.016 * std::pow(chi, 1.5)) / 2.0;
        EXPECT_NEAR(SCHU2(79.0f, x), ls, 0.03 * ls) << x;
    }
    EXPECT_EQ(SCHU2(79.0f, 0.0f), 0.0f);
    EXPECT_EQ(chucoef(1, 1), 0.0f);
    EXPECT_FLOAT_EQ(chucoef(3, 79), 1.455f);
    EXPECT_FLOAT_EQ(chucoef(4, 92), -0.608f);
}

TEST_F(StragglingTest, CorrelationTerm) {
    // B1 G / ((e - B2)^2 + G^2), G = B3 (1 - exp(-B4 e)), at e = E/M1 in MeV/u for protons and
    // at e = (E/M1) / (Z1^1.5 Z2^0.5) times Z1^(4/3) / Z2^(1/3) for helium, in double precision.
    struct Row {
        float z1, z2, mev_per_u;
        double d;
    };
    const Row rows[] = {
        {1.0f, 14.0f, 0.5f, 0.18453}, {1.0f, 14.0f, 3.0f, 0.04235}, {2.0f, 14.0f, 0.5f, 0.19787},
        {2.0f, 14.0f, 3.0f, 0.02671}, {2.0f, 79.0f, 0.5f, 0.20639}, {2.0f, 79.0f, 1.0f, 0.13398},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(SDELTA2(r.z1, r.z2, r.mev_per_u), r.d, 2e-5)
            << r.z1 << " " << r.z2 << " " << r.mev_per_u;
    }
    // Protons: unscaled energy and no Z1/Z2 factor, so the target does not enter.
    EXPECT_EQ(SDELTA2(1.0f, 14.0f, 0.3f), SDELTA2(1.0f, 79.0f, 0.3f));
    EXPECT_EQ(SDELTA2(2.0f, 0.0f, 0.3f), 0.0f);
    EXPECT_EQ(SDELTA2(1.0f, 14.0f, 0.0f), 0.0f);
}

TEST_F(StragglingTest, EffectiveChargeRatio) {
    z(1) = 14;
    EXPECT_NEAR(ZETA(1, 2000.0f, 1), 0.93665f, 1e-4f);
    EXPECT_EQ(ZETA(1, 1.0e-12f, 1), 0.0f);
    EXPECT_EQ(ZETA(1, 0.0f, 1), 0.0f);
    // A target without a Fermi velocity gives a finite ratio, never NaN.
    vfermi(1) = 0.0f;
    const float no_fermi = ZETA(1, 2000.0f, 1);
    EXPECT_TRUE(std::isfinite(no_fermi));
    EXPECT_GT(no_fermi, 0.0f);
    // A proton is bare at every energy of its grid, also where the heavy-ion velocity term
    // peaks (about 2 MeV/u).
    iong = 2;
    for (float e : {1.0f, 500.0f, 1500.0f, 2000.0f}) EXPECT_EQ(ZETA(3, e, 1), 1.0f) << e;
    EXPECT_EQ(ZETA(3, 0.0f, 1), 0.0f);
}

TEST_F(StragglingTest, CorrectedModelAgainstPublishedValues) {
    // Protons (geometry 2) and 4He (geometry 1) in Si and Au, grids that hold E/M1 = 0.01 MeV/u
    // steps exactly. Published: the ratio to Bohr's variance, gamma^2 H + D, with Chu's factor H
    // and the correlation term D at E/M1 and gamma^2 = 1 for protons, Ziegler's helium
    // fraction (with its small target term) for helium. Our helium ratio takes the heavy-ion
    // effective charge instead, whose velocity term lifts it up to 10% above that near 2 MeV/u
    // in gold.
    const float mp = 1.007276f;
    const float ma = 4.001506f;
    m1(2, 1) = mp;
    emax_inout(2, 1) = 5000.0f * mp;
    build(2);
    m1(1, 1) = m1(1, 2) = ma;
    emax_inout(1, 1) = emax_inout(1, 2) = 5000.0f * ma;
    build(1);
    struct Row {
        std::int32_t z1, el;
        float mev_per_u;
        double h, d, published;
    };
    const Row rows[] = {
        {1, 2, 0.5f, 0.70689, 0.18453, 0.8914}, {1, 2, 1.0f, 0.81646, 0.11582, 0.9323},
        {1, 2, 2.0f, 0.89735, 0.06561, 0.9630}, {1, 2, 3.0f, 0.93157, 0.04235, 0.9739},
        {1, 3, 0.5f, 0.34674, 0.18453, 0.5313}, {1, 3, 1.0f, 0.47492, 0.11582, 0.5907},
        {1, 3, 2.0f, 0.61207, 0.06561, 0.6777}, {1, 3, 3.0f, 0.68929, 0.04235, 0.7316},
        {2, 2, 0.5f, 0.70689, 0.19787, 0.8855}, {2, 2, 1.0f, 0.81646, 0.08927, 0.9121},
        {2, 2, 2.0f, 0.89735, 0.04160, 0.9528}, {2, 2, 3.0f, 0.93157, 0.02671, 0.9705},
        {2, 3, 0.5f, 0.34674, 0.20639, 0.5440}, {2, 3, 1.0f, 0.47492, 0.13398, 0.6145},
        {2, 3, 2.0f, 0.61207, 0.06102, 0.6866}, {2, 3, 3.0f, 0.68929, 0.03860, 0.7407},
    };
    for (const Row& r : rows) {
        const std::int32_t g = r.z1 == 1 ? 2 : 1;
        iong = g;
        ipart = 1;
        const float e = r.mev_per_u * 1000.0f * (r.z1 == 1 ? mp : ma);
        const std::int32_t i = stragg_grid_index(e, 1);
        EXPECT_NEAR(schu2_stragg(g, r.el, i, 1), r.h, 1e-4) << r.z1 << " " << z(r.el) << " " << e;
        EXPECT_NEAR(sdelta2_stragg(g, r.el, i, 1), r.d, 1e-4) << r.z1 << " " << z(r.el) << " " << e;
        const double bohr = 0.26 * r.z1 * r.z1 * z(r.el);
        const double ratio = STRAGG2(e, 1.0f, r.el) / bohr;
        if (r.z1 == 1) {
            EXPECT_NEAR(ratio, r.published, 1e-3 * r.published) << z(r.el) << " " << e;
        } else {
            const double zt = ZETA(r.el, e, 1);
            EXPECT_NEAR(ratio, zt * zt * r.h + r.d, 1e-4) << z(r.el) << " " << e;
            EXPECT_NEAR(ratio, r.published, 0.12 * r.published) << z(r.el) << " " << e;
        }
    }
}

TEST_F(StragglingTest, CorrectedModelReadsTheNearestGridEntry) {
    build(1);
    const float step = 2000.0f / 500.0f;
    EXPECT_FLOAT_EQ(step_zeta_stragg(1, 1), step);
    EXPECT_FLOAT_EQ(step_zeta_stragg(1, 2), 1500.0f / 500.0f);
    const float bohr = 0.26f * 4.0f * 14.0f;  // Si, A = 1
    auto factor_at = [](float e) {
        const float zt = ZETA(2, e, 1);
        const float x = e / (1000.0f * m1(1, 1));
        return zt * zt * SCHU2(14.0f, x) + SDELTA2(2.0f, 14.0f, x);
    };
    struct Row {
        float energy;
        float grid_energy;  // < 0: variance 0
    };
    const Row rows[] = {
        {0.4f * step, -1.0f}, {0.6f * step, step},
        {1.4f * step, step},  {250.6f * step, 251.0f * step},
        {2000.0f, 2000.0f},   {5000.0f, 2000.0f},  // above the grid's end: its last entry
    };
    for (const Row& r : rows) {
        const float v = STRAGG2(r.energy, 1.0f, 2);
        if (r.grid_energy < 0.0f) {
            EXPECT_EQ(v, 0.0f) << r.energy;
        } else {
            EXPECT_NEAR(v, bohr * factor_at(r.grid_energy), 1e-5f * bohr) << r.energy;
        }
    }
    // The detected particle reads its own grid.
    ipart = 2;
    const float e2 = 100.0f * 3.0f;
    const float zt = ZETA(2, e2, 2);
    const float x2 = e2 / (1000.0f * m1(1, 2));
    EXPECT_NEAR(STRAGG2(e2, 1.0f, 2), bohr * (zt * zt * SCHU2(14.0f, x2) + SDELTA2(2, 14, x2)),
                1e-5f * bohr);
}

TEST_F(StragglingTest, BohrModelBuildsNoGrid) {
    iong = 1;
    ZETA4STRAGG();
    EXPECT_EQ(step_zeta_stragg(1, 1), 0.0f);
    EXPECT_EQ(zeta_stragg(1, 1, 250, 1), 0.0f);
}

TEST_F(StragglingTest, ResonanceGeometryHasBeamGridsOnly) {
    build(2);
    EXPECT_FLOAT_EQ(step_zeta_stragg(2, 1), 2.0f);
    EXPECT_GT(zeta_stragg(2, 2, 100, 1), 0.0f);
    EXPECT_EQ(step_zeta_stragg(2, 2), 0.0f);
    for (std::int32_t i : {0, 1, 250, 500}) {
        EXPECT_EQ(zeta_stragg(2, 2, i, 2), 0.0f) << i;
        EXPECT_EQ(sdelta2_stragg(2, 2, i, 2), 0.0f) << i;
        EXPECT_EQ(schu2_stragg(2, 2, i, 2), 0.0f) << i;
    }
    // Entry 0 of the beam's grids is 0 as well.
    EXPECT_EQ(zeta_stragg(2, 2, 0, 1), 0.0f);
    EXPECT_EQ(schu2_stragg(2, 2, 0, 1), 0.0f);
}

TEST_F(StragglingTest, SublayerVariances) {
    // Sublayer 2: half C, half Au, 100e15 at/cm^2 along the normal, 60 degree incidence.
    ntot(1, 2) = 100.0f;
    cp(2, 1) = 0.5f;
    cp(2, 3) = 0.5f;
    factg1(1) = 0.002f;
    const float p = 0.004f * 100.0f;  // a steeper way out
    EXPECT_NEAR(STRAGG2_LAYER(1000.0f, 2, p), 0.26f * 4.0f * (6.0f + 79.0f) * 0.5f * p, 1e-5f);
    // The Bohr normaliser always takes the inward path.
    EXPECT_NEAR(STRAGG2BOHR_LAYER(1000.0f, 2), 0.26f * 4.0f * (6.0f + 79.0f) * 0.5f * 0.2f, 1e-5f);
    ipart = 2;
    EXPECT_NEAR(STRAGG2BOHR_LAYER(1000.0f, 2), 0.26f * 4.0f * (6.0f + 79.0f) * 0.5f * 0.2f, 1e-5f);
    EXPECT_EQ(STRAGG2BOHR_LAYER(0.0f, 2), 0.0f);
    EXPECT_EQ(STRAGG2_LAYER(1000.0f, 3, p), 0.0f);  // an empty sublayer
}

}  // namespace
}  // namespace qvr
