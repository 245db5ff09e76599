/*
 * Checks the energy spread tables that STRAGGLING fills, against variances worked out here in
 * double precision. The fixture builds a sample in global arrays; a test changes the settings it
 * is about, sets iong, calls STRAGGLING and reads depth, depth_third, de_depth or eout_stragg. The
 * usual variance is the spread gathered on the way in, carried through the collision, plus the
 * spread gathered on the way out, plus the detector's. Tests that need a different sample tear the
 * first one down before they prepare their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/energy_spread.hpp"
#include "engine/physics/straggling.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/tests/slab_fixture.hpp"

namespace qvr::slabtest {
namespace {

// Full width at half maximum over standard deviation of a Gaussian, 2 sqrt(2 ln 2). A width
// divided by it and squared is a variance: 15 keV gives 40.5758 keV^2.
constexpr double kFwhm = 2.35482;
constexpr double kPi = 3.14159265358979;

// 4He at 2000 keV into one carbon layer of 1000e15 at/cm^2 cut into 100 internal layers of
// 10e15 at/cm^2, stopping 50 eV/(1e15 at/cm^2) everywhere, K = 0.25, normal incidence, exit
// at 10 degrees, Bohr straggling, detector FWHM 15 keV.
class StragglingTablesTest : public SlabFixture {
  public:
    double beta = 10.0 * kPi / 180.0;

    // Bohr variance of one internal layer of 10e15 at/cm^2 on the way in: 0.26 Z1^2 6 0.01.
    double layer_in(double z1v = 2.0) const { return 0.26 * z1v * z1v * 6.0 * 0.01; }
    double beam0(double fwhm = 0.01) const { return fwhm * fwhm / (kFwhm * kFwhm); }
    double detector(double fwhm = 15.0) const { return (fwhm / kFwhm) * (fwhm / kFwhm); }

  protected:
    void SetUp() override { prepare(1, 1000.0f); }

    // Fills the arrays for one spectrum on top of the fixture's sample. SetUp has already called
    // it when a test body starts, so a second call needs TearDown first. A thickness of 1000 in
    // steps of 10 gives 101 points: the surface and the lower edge of each internal layer.
    void prepare(std::int32_t elements, float thickness, std::int32_t layers = 1) {
        make_sample(elements, layers, 2000, 4000, 1.0f);
        const std::int32_t g = G;
        const std::int32_t slots = elements + NM;
        const FBounds pts{1, inlays + 1};
        alloc(depth, g, elements, 4, pts);
        alloc(de_depth, g, elements, 2, pts);
        alloc(depth_third, g, elements, pts);
        alloc(idepth, g, elements);
        alloc(eout_stragg, pts, slots);
        alloc(fwhmconv, g, elements);
        for (auto* a : {&bes, &f_strag, &md_bes}) alloc(*a, g);
        for (auto* a : {&tschalar, &flag_third_moment, &fbeamfoil, &autolayer, &simsflag}) {
            alloc(*a, g);
        }
        for (auto* a : {&flagbohr, &loop_deltfoil_n, &pointer_nrp_iong, &nchcompr}) alloc(*a, g);
        alloc(stragg2_foil, FBounds{0, nfoilstep_max}, g);
        alloc(tschalar_foil, FBounds{0, nfoilstep_max}, g);
        alloc(step_zeta_stragg, g, 2);
        flat_stopping(50.0f);
        layer(1, thickness, 1);
        // Molecule e is element e alone, so the composition update keeps the layers as set.
        for (std::int32_t e = 1; e <= std::min(elements, NM); ++e) {
            molnsub(e) = 1;
            molnats(e, 1) = 1;
            molflag(e, 1, 1) = e;
            molcomp(e, 1, 1) = 1.0f;
            molsubcomp(e, 1) = 1.0f;
            molamnt(e, 1) = e == 1 ? 1.0f : 0.0f;
        }
        for (std::int32_t e = 1; e <= elements; ++e) {
            z(e) = 6;
            m(e) = 12.0f;
            fwhmconv(1, e) = 2;
            // Kinematic factor K: 2000 keV before the collision are 500 keV after it, and a
            // variance carried through shrinks by K^2 = 0.0625.
            recoi(e, 1) = 0.25f;
        }
        z1(1, 1) = z1(1, 2) = 2;
        m1(1, 1) = m1(1, 2) = 4.002602f;
        exp_par(6, 1) = 2000.0f;
        exp_par(10, 1) = 15.0f;
        eminedou(1) = 10.0f;
        flagbohr(1) = 1;
        f_strag(1) = 1.0f;
        loop_deltfoil_n(1) = 1;
        // 0.001 turns eV into keV and 1 / cos(beta) lengthens the path: an internal layer costs
        // 0.5 keV on the way in and 50 x 10 x 0.001 / cos(10 deg) = 0.5077 keV on the way out. The
        // closed forms use beta itself, so the two have to agree.
        factg2(1) = static_cast<float>(0.001 / std::cos(beta));
        // Puts back entry points that a test has replaced. The counting LAYERMAUTO refers to a
        // local variable and must not be called after its test has ended.
        restore_spread_entry_points();
    }

    void TearDown() override {
        restore_spread_entry_points();
        // The comparison of looked-up and direct tables leaves this global false, which would
        // carry over into later tests.
        stragg_cached = true;
        SlabFixture::TearDown();
    }
};

TEST_F(StragglingTablesTest, BackscatteringTableAgainstTheClosedForm) {
    struct Row {
        std::string name;
        std::function<void()> setup;
        std::int32_t points;
        // Variance of point k.
        std::function<double(const StragglingTablesTest&, std::int32_t k)> expected;
    };
    const double k2 = 0.0625;
    // Point 101 has 100 layers above it: 0.0625 x 6.240018 + 6.24 / cos(10 deg) + 40.5758 =
    // 47.3021 keV^2.
    auto standard = [k2](const StragglingTablesTest& t, std::int32_t k) {
        const double n = k - 1;  // internal layers above the point
        return k2 * (t.beam0() + t.layer_in() * n) + t.layer_in() * n / std::cos(t.beta) +
               t.detector();
    };
    const Row rows[] = {
        {"standard", [] {}, 101, standard},
        // Constant stopping: the Tschalar propagation multiplies by 1.
        {"tschalar", [] { tschalar(1) = true; }, 101, standard},
        {"beam spread from the DEPTH parameters", [] { md_bes(1) = 3.0f; }, 101,
         [k2](const StragglingTablesTest& t, std::int32_t k) {
             const double n = k - 1;
             return k2 * (9.0 / 5.5451775 + t.layer_in() * n) +
                    t.layer_in() * n / std::cos(t.beta) + t.detector();
         }},
        {"energy-dependent detector", [] { exp_par(11, 1) = 0.01f; }, 101,
         [k2](const StragglingTablesTest& t, std::int32_t k) {
             const double n = k - 1;
             // The detector width depends on the energy at which the particle arrives, so the
             // energy balance comes first. From the surface 500 keV arrive and the width is 15 +
             // 0.01 x 500 = 20 keV; deeper points get a narrower one.
             const double out = 0.25 * (2000.0 - 0.5 * n) - 0.5 / std::cos(t.beta) * n;
             const double w = (15.0 + 0.01 * out) / kFwhm;
             return k2 * (t.beam0() + t.layer_in() * n) + t.layer_in() * n / std::cos(t.beta) +
                    w * w;
         }},
        {"proton beam on a doubled step",
         [] {
             z1(1, 1) = z1(1, 2) = 1;
             m1(1, 1) = m1(1, 2) = 1.007825f;
         },
         51,
         [k2](const StragglingTablesTest& t, std::int32_t k) {
             // n counts layers of 10e15, so layer_in(1.0) = 0.0156 keV^2 still fits although the
             // grid steps by 20e15. 50 such steps make up the 1000e15, hence 51 points.
             const double n = 2.0 * (k - 1);  // 20e15 at/cm^2 per internal layer
             return k2 * (t.beam0() + t.layer_in(1.0) * n) +
                    t.layer_in(1.0) * n / std::cos(t.beta) + t.detector();
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TearDown();
        prepare(1, 1000.0f);
        r.setup();
        iong = 1;
        STRAGGLING();
        ASSERT_EQ(idepth(1, 1), r.points);
        for (std::int32_t k = 1; k <= r.points; ++k) {
            const double v = r.expected(*this, k);
            EXPECT_NEAR(depth(1, 1, 3, k), v, 1e-5 * v) << k;
            EXPECT_NEAR(depth(1, 1, 2, k), kFwhm * std::sqrt(v), 1e-5 * kFwhm * std::sqrt(v)) << k;
            // Point k sits at boundary k + 1 of the beam energy grid: the surface, point 1, is
            // EIN(1, 2).
            EXPECT_EQ(depth(1, 1, 1, k), EIN(1, k + 1)) << k;
        }
        EXPECT_FLOAT_EQ(xdmin(1), 10.0f);
        EXPECT_TRUE(edoutflag);
        EXPECT_EQ(ipart, 2);
    }
}

TEST_F(StragglingTablesTest, TschalarPropagationWithRisingStopping) {
    // S(E) = 20 + 0.02 E eV/(1e15 at/cm^2) on the 1 keV grid, read at the nearest point.
    for (std::int32_t k = 0; k <= innstop; ++k) {
        for (std::int32_t p = 1; p <= 2; ++p)
            nnstop(1, k, 1, p) = 20.0f + 0.02f * static_cast<float>(k);
    }
    // Rounds to the nearest whole keV as the table is read. A smooth S would be off by up to 0.01
    // eV and shift the ratios r.
    auto s = [](double e) { return 20.0 + 0.02 * std::floor(e + 0.5); };
    tschalar(1) = true;
    iong = 1;
    STRAGGLING();
    const double cb = std::cos(beta);
    // Beam energies and the inward variance of every point, then each point's way out.
    std::vector<double> ein(104), vin(104);
    ein[2] = 2000.0;
    vin[1] = beam0();
    for (std::int32_t w = 2; w <= 102; ++w) {
        ein[w + 1] = ein[w] - 0.01 * s(ein[w]);
        // The variance gathered so far scales with the squared ratio of the stopping after and
        // before the layer; the layer's own share is added unscaled. The first layer takes 0.6
        // keV, so 1999.4 keV are left and r = 59.98 / 60. The new energy is needed first, since r
        // uses both ends.
        const double r = s(ein[w + 1]) / s(ein[w]);
        vin[w] = r * r * vin[w - 1] + layer_in();
    }
    for (std::int32_t k : {1, 2, 30, 101}) {
        double v = 0.0625 * vin[k];
        double e = 0.25 * ein[k + 1];
        for (std::int32_t c = k; c >= 2; --c) {
            const double ea = e - s(e) * 0.01 / cb;
            const double r = s(ea) / s(e);
            v = r * r * v + layer_in() / cb;
            e = ea;
        }
        v += detector();
        EXPECT_NEAR(depth(1, 1, 3, k), v, 1e-5 * v) << k;
        EXPECT_NEAR(eout_stragg(k, 1), e, 1e-3) << k;
    }
    // The propagation matters: stopping falls on the way out, so the collected spread shrinks.
    EXPECT_LT(depth(1, 1, 3, 101), 47.30206f);
}

// Fixed numbers, so that a mistake common to the helpers above and the engine would still show.
// The middle one is 40.5758 + 0.0625 x 3.12 + 3.12 / cos(10 deg) = 40.5758 + 0.1950 + 3.1681 =
// 43.9389.
TEST_F(StragglingTablesTest, PublishedVariancesOfTheStandardCase) {
    iong = 1;
    STRAGGLING();
    EXPECT_NEAR(depth(1, 1, 3, 1), 40.57580f, 40.57580f * 1e-5f);
    EXPECT_NEAR(depth(1, 1, 3, 51), 43.93893f, 43.93893f * 1e-5f);
    EXPECT_NEAR(depth(1, 1, 3, 101), 47.30206f, 47.30206f * 1e-5f);
    // The mean exit energies and the last point repeating the one before.
    EXPECT_FLOAT_EQ(eout_stragg(1, 1), 500.0f);
    EXPECT_NEAR(eout_stragg(51, 1), 0.25 * 1975.0 - 0.5 / std::cos(beta) * 50.0, 1e-3);
    EXPECT_EQ(eout_stragg(nsub, 1), eout_stragg(nsub - 1, 1));
}

// For a resonance element de_depth holds the beam's own spread at depth, without kinematic factor,
// way out or detector. Entry 2 is the variance and entry 1 its square root, a standard deviation,
// whereas entry 2 of depth is a full width at half maximum.
TEST_F(StragglingTablesTest, BeamSpreadOfAResonanceElement) {
    f_resonance(1, 1) = true;
    iong = 1;
    STRAGGLING();
    for (std::int32_t k : {1, 2, 51, 101}) {
        const double v = beam0() + layer_in() * (k - 1);
        EXPECT_NEAR(de_depth(1, 1, 2, k), v, 1e-5 * v) << k;
        EXPECT_NEAR(de_depth(1, 1, 1, k), std::sqrt(v), 1e-5 * std::sqrt(v)) << k;
    }
}

TEST_F(StragglingTablesTest, TablesThatAreNotComputedHereStayAsTheyAre) {
    TearDown();
    prepare(2, 1000.0f);
    fwhmconv(1, 2) = 3;  // a DEPTH correction file's table
    // 7 and 5 are marks that a computed table would overwrite: element 1 has to end with 101
    // points while element 2 still shows both marks.
    depth = 7.0f;
    idepth(1, 2) = 5;
    iong = 1;
    STRAGGLING();
    EXPECT_EQ(idepth(1, 1), 101);
    EXPECT_EQ(idepth(1, 2), 5);
    for (std::int32_t k = 1; k <= 102; ++k) {
        for (std::int32_t p = 1; p <= 4; ++p) EXPECT_EQ(depth(1, 2, p, k), 7.0f);
    }

    // A SIMS spectrum leaves every table and the grid alone.
    simsflag(1) = true;
    rbsflag(1) = false;
    depth = 3.0f;
    idepth = 4;
    nsub = 17;
    STRAGGLING();
    EXPECT_EQ(nsub, 17);
    for (std::int32_t k = 1; k <= 102; ++k) EXPECT_EQ(depth(1, 1, 3, k), 3.0f);
    EXPECT_EQ(idepth(1, 1), 4);
}

// The foil takes 10 keV from the energy, adds 2 keV^2 and, with the Tschalar propagation on,
// scales the variance that reaches it by 0.5. Its tables are constant, so the place at which they
// are read does not matter as long as it lies inside them.
TEST_F(StragglingTablesTest, DetectorFoil) {
    ffoil(1) = true;
    afoil(1) = 1.0f;
    bfoil(1) = 0.0f;
    deltfoil = 10.0f;
    stragg2_foil = 2.0f;
    tschalar_foil = 0.5f;
    for (bool propagate : {false, true}) {
        SCOPED_TRACE(propagate);
        tschalar(1) = propagate;
        iong = 1;
        STRAGGLING();
        const double t = propagate ? 0.5 : 1.0;
        for (std::int32_t k : {1, 40, 100}) {
            const double n = k - 1;
            const double sample =
                0.0625 * (beam0() + layer_in() * n) + layer_in() * n / std::cos(beta);
            // The detector comes after the foil, so the foil's factor acts on the sample's
            // variance and not on the detector's share. A particle from the surface ends with
            // about 2 + 40.5758 = 42.5758 keV^2 and 490 keV.
            const double v = 2.0 + t * sample + detector();
            EXPECT_NEAR(depth(1, 1, 3, k), v, 1e-5 * v) << k;
            const double out = 0.25 * (2000.0 - 0.5 * n) - 0.5 / std::cos(beta) * n - 10.0;
            EXPECT_NEAR(eout_stragg(k, 1), out, 1e-3) << k;
        }
    }
}

TEST_F(StragglingTablesTest, EnergyBeyondTheFoilTableStopsTheParticle) {
    ffoil(1) = true;
    // The surface point's 500 keV fall just past the table's last entry (x = 2000.2), the
    // next point's 499.37 keV inside it.
    afoil(1) = 0.24997f;
    bfoil(1) = 0.0f;
    deltfoil = 10.0f;
    stragg2_foil = 2.0f;
    iong = 1;
    STRAGGLING();
    // 500 / 0.24997 = 2000.24 is past the table, so the exit energy becomes zero and the foil's 2
    // keV^2 are not added. The next point, at 499.367 / 0.24997 = 1997.7, gets both the loss and
    // the variance.
    const double surface = 0.0625 * beam0() + detector();
    EXPECT_EQ(eout_stragg(1, 1), 0.0f);
    EXPECT_NEAR(depth(1, 1, 3, 1), surface, 1e-5 * surface);
    const double second =
        2.0 + 0.0625 * (beam0() + layer_in()) + layer_in() / std::cos(beta) + detector();
    EXPECT_NEAR(depth(1, 1, 3, 2), second, 1e-5 * second);
    EXPECT_NEAR(eout_stragg(2, 1), 0.25 * 1999.5 - 0.5 / std::cos(beta) - 10.0, 1e-3);
}

TEST_F(StragglingTablesTest, ParticleThatStopsOnTheWayOut) {
    recoi(1, 1) = 0.01f;
    factg2(1) = 0.001f;
    beta = 0.0;
    // Let the slab engine follow the particle below zero, so the grid keeps every point.
    mindk(1) = 1.0f;
    eminedou(1) = -1.0e4f;
    iong = 1;
    STRAGGLING();
    ASSERT_EQ(idepth(1, 1), 101);
    // Point 51: 0.01 x 1975 = 19.75 keV, 0.5 keV lost per internal layer: 39 layers are
    // crossed, the 40th stops it at -0.25 keV.
    const double v = 1e-4 * (beam0() + layer_in() * 50) + layer_in() * 39 + detector();
    EXPECT_NEAR(depth(1, 1, 3, 51), v, 1e-5 * v);
    EXPECT_NEAR(eout_stragg(51, 1), -0.25f, 1e-3f);
    // Point 30 gets out: 29 layers, 19.855 - 14.5 keV left.
    EXPECT_NEAR(eout_stragg(30, 1), 0.01 * (2000.0 - 14.5) - 14.5, 1e-3);
}

// The particle goes on to the far side, so deeper points have fewer layers ahead: 100 at the
// surface, none at point 101. The exit energy therefore rises with depth, from 449.23 keV at point
// 1 to 0.25 x 1950 = 487.5 keV at point 101.
TEST_F(StragglingTablesTest, Transmission) {
    trans_geo(1) = true;
    iong = 1;
    STRAGGLING();
    ASSERT_EQ(idepth(1, 1), 101);
    for (std::int32_t k : {1, 50, 101}) {
        const double inside = 100 - (k - 1);  // internal layers still ahead of the particle
        const double v = 0.0625 * (beam0() + layer_in() * (k - 1)) +
                         layer_in() * inside / std::cos(beta) + detector();
        EXPECT_NEAR(depth(1, 1, 3, k), v, 1e-5 * v) << k;
        const double out = 0.25 * (2000.0 - 0.5 * (k - 1)) - 0.5 / std::cos(beta) * inside;
        EXPECT_NEAR(eout_stragg(k, 1), out, 1e-3) << k;
    }
}

TEST_F(StragglingTablesTest, ThirdMoment) {
    flag_third_moment(1) = true;
    iong = 1;
    STRAGGLING();
    // 2 m / M with both masses in atomic mass units. Times the energy it is half the largest
    // transfer to a free electron, and a layer's third moment is that times its variance: 1999.75
    // x 2.7411e-4 x 0.0624 = 0.0342 keV^3 in the first layer.
    const double c3 = 2.0 * 5.4858e-4 / 4.002602;
    const double cb = std::cos(beta);
    for (std::int32_t k : {1, 2, 51, 101}) {
        double in = 0.0;
        for (std::int32_t w = 2; w <= k; ++w) {
            const double e1 = 2000.0 - 0.5 * (w - 2);
            in += (e1 + e1 - 0.5) / 2.0 * c3 * layer_in();
        }
        double out = 0.0;
        double e = 0.25 * (2000.0 - 0.5 * (k - 1));
        const double dv = layer_in() / cb;
        for (std::int32_t c = k; c >= 2; --c) {
            const double ea = e - 0.5 / cb;
            out += (e + ea) / 2.0 * c3 * dv * std::sqrt(dv / layer_in());
            e = ea;
        }
        // A third moment takes the cube of the kinematic factor, 0.015625, where a variance takes
        // the square.
        const double t = 0.25 * 0.25 * 0.25 * in + out;
        EXPECT_NEAR(depth_third(1, 1, k), t, 1e-4 * t + 1e-9) << k;
    }
}

TEST_F(StragglingTablesTest, NeutronDepthProfilingStartsEveryPointFromTheBeamSpread) {
    // A neutron geometry is a reaction geometry whose beam does not slow down; its product
    // leaves with 1000 x Q keV whatever the (thermal) beam energy when a = c = 0.
    rbsflag(1) = false;
    nraflag(1) = true;
    ndpflag(1) = true;
    nraelem(1) = 1;
    bnra(1) = 0.5f;
    exp_par(6, 1) = 0.025f;
    flag_third_moment(1) = true;
    depth = 99.0f;
    depth_third = 99.0f;
    iong = 1;
    STRAGGLING();
    ASSERT_EQ(idepth(1, 1), 101);
    EXPECT_FLOAT_EQ(eout_stragg(1, 1), 500.0f);
    const double k2b = 0.0;  // the product's energy does not follow the beam's
    const double c3 = 2.0 * 5.4858e-4 / 4.002602;
    for (std::int32_t k : {1, 2, 60, 101}) {
        const double v = k2b + layer_in() * (k - 1) / std::cos(beta) + detector();
        EXPECT_NEAR(depth(1, 1, 3, k), v, 1e-5 * v) << k;
        // Only the way out adds to the third moment.
        double t = 0.0;
        // The way out starts with the same 500 keV at every depth, because the product's energy
        // does not follow the beam's.
        double e = 500.0;
        const double dv = layer_in() / std::cos(beta);
        for (std::int32_t c = k; c >= 2; --c) {
            const double ea = e - 0.5 / std::cos(beta);
            t += (e + ea) / 2.0 * c3 * dv * std::sqrt(dv / layer_in());
            e = ea;
        }
        EXPECT_NEAR(depth_third(1, 1, k), t, 1e-4 * t + 1e-9) << k;
    }
}

// Without a fixed kinematic factor, the beam spread is converted by taking the product energy half
// a standard deviation above and below the beam energy; the squared difference stands where K^2
// times the variance stood.
TEST_F(StragglingTablesTest, ReactionGeometryConvertsTheBeamSpread) {
    rbsflag(1) = false;
    nraflag(1) = true;
    nraelem(1) = 1;
    anra(1) = 0.1f;
    bnra(1) = 2.0f;
    cnra(1) = 0.05f;
    iong = 1;
    STRAGGLING();
    const std::int32_t lz = layzero(1, 1);
    ASSERT_GE(lz, 50);
    // Product energy in keV at beam energy x, where 0.01 is anra squared. The second argument
    // holds q at the point's mean energy, so shifting x by the spread leaves q alone. For x = e =
    // 2000, q = 2.1, r = 0.1414 + 1.4560 and the result is about 2552 keV.
    auto ep = [](double x, double e) {
        const double q = 0.05 * e / 1000.0 + 2.0;
        const double r = 0.1 * std::sqrt(x / 1000.0) + std::sqrt(0.01 * x / 1000.0 + q);
        return 1000.0 * r * r;
    };
    const double cb = std::cos(beta);
    for (std::int32_t k : {1, 20, 40}) {
        const double e = 2000.0 - 0.5 * (k - 1);
        const double h = std::sqrt(beam0() + layer_in() * (k - 1)) / 2.0;
        const double d = ep(e + h, e) - ep(std::max(e - h, e / 100.0), e);
        const double v = d * d + layer_in() * (k - 1) / cb + detector();
        EXPECT_NEAR(depth(1, 1, 3, k), v, 1e-4 * v) << k;
    }
    EXPECT_NEAR(eout_stragg(1, 1), ep(2000.0 + std::sqrt(beam0()) / 2.0, 2000.0), 1e-2);
}

// One call runs through both beam energies of e0_nrp, keeps a curve for each and leaves the last
// energy in exp_par(6, 1). A thickness of 2000 gives 201 points, which are stored as they are;
// 3990 gives 400, which are resampled to 250.
TEST_F(StragglingTablesTest, ResonanceScanKeepsTheBeamSpreadPerPoint) {
    struct Row {
        float thickness;
        std::int32_t boundaries;  // layzero
        std::int32_t stored;
    };
    const Row rows[] = {{2000.0f, 202, 201}, {3990.0f, 401, 250}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.thickness);
        TearDown();
        prepare(1, r.thickness);
        alloc(e0_nrp, 1, 2);
        alloc(de_depth_nrp, 1, 2, 2, FBounds{1, inlays + 1});
        alloc(idepth_nrp, 1, 2);
        rbsflag(1) = false;
        nrpflag(1) = true;
        nraelem(1) = 1;
        pointer_nrp_iong(1) = 1;
        nchcompr(1) = 2;
        e0_nrp(1, 1) = 2000.0f;
        e0_nrp(1, 2) = 1500.0f;
        // The slab engine follows a reaction product out of this geometry as well; give it
        // one that leaves the sample, so the grid keeps its depth.
        bnra(1) = 1.0f;
        f_resonance(1, 1) = false;
        iong = 1;
        STRAGGLING();
        EXPECT_EQ(idepth_nrp(1, 1), 0);  // not a resonance element: nothing done
        EXPECT_EQ(exp_par(6, 1), 2000.0f);

        f_resonance(1, 1) = true;
        STRAGGLING();
        ASSERT_EQ(layzero(1, 1), r.boundaries);
        EXPECT_EQ(exp_par(6, 1), 1500.0f);
        const std::int32_t u = r.boundaries;
        for (std::int32_t i = 1; i <= 2; ++i) {
            const double e0 = i == 1 ? 2000.0 : 1500.0;
            ASSERT_EQ(idepth_nrp(1, i), r.stored) << i;
            // Position of stored point p on the boundary scale.
            auto position = [&](std::int32_t p) {
                if (r.stored == u - 1) return static_cast<double>(p + 1);
                // Spreads the stored points evenly over boundaries 2 to u. With u = 401, p = 2
                // lies at 2 + 399 / 249 = 3.602 and p = 250 at 401.
                return 2.0 + (p - 1) * (u - 2.0) / (r.stored - 1.0);
            };
            for (std::int32_t p : {1, 2, r.stored / 2, r.stored - 40, r.stored}) {
                const double x = position(p);
                EXPECT_NEAR(de_depth_nrp(1, i, 1, p), e0 - 0.5 * (x - 2.0), 2e-3) << p;
                // Near the surface the square root climbs steeply, from 0.0042 keV at x = 2 to
                // 0.2498 keV at x = 3, so a value resampled between two boundaries there need not
                // lie on the curve.
                if (p > 2) {
                    const double sd = std::sqrt(beam0() + layer_in() * (x - 2.0));
                    EXPECT_NEAR(de_depth_nrp(1, i, 2, p), sd, 1e-4 * sd) << p;
                }
            }
        }
        // The ends are the unresampled values of the last scan point.
        EXPECT_EQ(de_depth_nrp(1, 2, 1, 1), EIN(1, 2));
        EXPECT_EQ(de_depth_nrp(1, 2, 2, 1), de_depth(1, 1, 1, 1));
        EXPECT_EQ(de_depth_nrp(1, 2, 1, r.stored), EIN(1, u));
        EXPECT_EQ(de_depth_nrp(1, 2, 2, r.stored), de_depth(1, 1, 1, u - 1));
    }
}

TEST_F(StragglingTablesTest, AutomaticLayersComeThroughTheirEntry) {
    autolayer(1) = true;
    iong = 1;
    EXPECT_FLOAT_EQ(xdmin(1), 10.0f);
    std::int32_t calls = 0;
    spread_entry_points().LAYERMAUTO = [&calls] { ++calls; };
    STRAGGLING();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(idepth(1, 1), 101);
}

// With stragg_cached true STRAGGLING works from tables filled beforehand, otherwise it computes
// the values directly. Both ways have to give identical floats, so entries are compared with !=
// and the differing ones counted, with no tolerance.
TEST_F(StragglingTablesTest, LookedUpAndDirectTablesAgreeBitForBit) {
    struct Row {
        const char* name;
        bool transmission;
        std::int32_t model;
    };
    const Row rows[] = {{"reflection, Bohr", false, 1},
                        {"reflection, corrected", false, 0},
                        {"transmission, corrected", true, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TearDown();
        // Two layers: C0.7Si0.3 (1000) over Si (500), stopping rising with energy.
        prepare(2, 1000.0f, 2);
        thick(2) = 500.0f;
        molamnt(1, 1) = 0.7f;
        molamnt(2, 1) = 0.3f;
        molamnt(2, 2) = 1.0f;
        z(2) = 14;
        for (std::int32_t e = 1; e <= 2; ++e) {
            for (std::int32_t k = 0; k <= innstop; ++k) {
                for (std::int32_t p = 1; p <= 2; ++p) {
                    nnstop(e, k, 1, p) =
                        20.0f * static_cast<float>(e) + 0.03f * static_cast<float>(k);
                }
            }
        }
        recoi(2, 1) = 0.57f;
        tschalar(1) = true;
        flag_third_moment(1) = true;
        trans_geo(1) = r.transmission;
        flagbohr(1) = r.model;
        const std::int32_t slots = nels + NM;
        alloc(zeta_stragg, 1, slots, FBounds{0, kStraggSteps}, 2);
        alloc(sdelta2_stragg, 1, slots, FBounds{0, kStraggSteps}, 2);
        alloc(schu2_stragg, 1, slots, FBounds{0, kStraggSteps}, 2);
        alloc(vfermi, slots);
        alloc(ambda, 1, 2);
        alloc(emax_inout, 1, 2);
        alloc(chucoef, 4, 92);
        vfermi = 1.0f;
        ambda = 1.0f;
        emax_inout(1, 1) = 2000.0f;
        emax_inout(1, 2) = 1200.0f;
        iong = 1;
        CHUCOEFF();
        ZETA4STRAGG();

        stragg_cached = true;
        STRAGGLING();
        const auto looked_up = depth;
        const auto third = depth_third;
        const auto out = eout_stragg;
        ASSERT_GT(idepth(1, 1), 100);
        // Zeroed so that the second run cannot pass by leaving the first run's values in place.
        depth = 0.0f;
        depth_third = 0.0f;
        eout_stragg = 0.0f;
        stragg_cached = false;
        STRAGGLING();
        std::int32_t differ = 0;
        for (std::int32_t e = 1; e <= 2; ++e) {
            for (std::int32_t k = 1; k <= nsub; ++k) {
                for (std::int32_t p = 1; p <= 3; ++p)
                    differ += depth(1, e, p, k) != looked_up(1, e, p, k);
                differ += depth_third(1, e, k) != third(1, e, k);
                differ += eout_stragg(k, e) != out(k, e);
            }
        }
        EXPECT_EQ(differ, 0);
        // The corrected model does change the table.
        if (r.model == 0) {
            EXPECT_NE(depth(1, 1, 3, 50), 0.0f);
        }
    }
}

}  // namespace
}  // namespace qvr::slabtest
