// Bounds of the spectrum parameters and the rebuilds that follow them: angles and kinematic
// factors, angle-dependent roughness tables, element channel ranges, linked spectra, the
// depth-resolution tables and the multiple-scattering background polynomials.
#include "engine/fitting/limit3.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "engine/driver/angles.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/tests/sample_arrays.hpp"

using namespace qvr;

namespace {

// The tests set spectrum parameters in the engine's global arrays, call LIMIT3 or one of the
// routines behind it, and compare the clamped value and the rebuilt tables with numbers worked out
// independently in double. Two derived fixtures add the state for the depth-resolution tables and
// for the background polynomials. Several tests also check that iong, which the rebuilds use as
// the current spectrum, has its old value afterwards.
constexpr double kPi = 3.14159265358979323846;

// Elastic kinematic factor of mass m1 on mass m2 at scattering angle theta, in double.
double kinematic_factor(double m1v, double m2v, double theta) {
    // The root is real only while m1·sin(theta) does not exceed m2, which holds for helium on the
    // silicon and gold masses used here.
    const double r = std::sqrt(m2v * m2v - m1v * m1v * std::sin(theta) * std::sin(theta));
    const double k = (r + m1v * std::cos(theta)) / (m1v + m2v);
    return k * k;
}

// Three backscattering spectra of 1024 channels (gain 2, offset 10, E0 2000, window 1..900)
// over a sample of two elements, with wide bounds on every parameter.
class Limit3 : public ::testing::Test {
  protected:
    qvr::testing::SampleArrays arrays{3, 2, 1, true};
    std::function<void(std::int32_t)> old_nab;
    std::vector<std::pair<std::int32_t, std::int32_t>> nab_calls;  // (path, iong)

    void SetUp() override {
        old_nab = vbrecalculate_nab_seam;
        vbrecalculate_nab_seam = [this](std::int32_t path) { nab_calls.emplace_back(path, iong); };
        rough_sw.fill(0);
        f_rough = false;
        chmspoly = 0.5F;
        // Differs from the spectrum passed to LIMIT3 in several tests, where a failure to restore
        // it would be visible.
        iong = 2;
        for (std::int32_t g = 1; g <= 3; ++g) {
            geometry(g) = 1;
            rbsflag(g) = true;
            nchcompr(g) = 1024;
            nrois(g) = 1;
            xini(g, 1) = 1;
            xfin(g, 1) = 900;
            exp_par(1, g) = 2.0F;
            exp_par(2, g) = 10.0F;
            exp_par(4, g) = 1.0F;
            exp_par(6, g) = 2000.0F;
            exp_par(7, g) = 2.9670597F;  // 170 degrees
            exp_par(8, g) = 0.0F;
            exp_par(9, g) = 0.17453293F;
            m1(g, 1) = 4.0026F;
            z1(g, 1) = 2;
            for (std::int32_t k = 1; k <= nexp_par; ++k) {
                // The last index selects the bound: 1 is the lower and 2 the upper. A test narrows
                // just the bound it is about.
                xparx(g, k, 1) = -1e6F;
                xparx(g, k, 2) = 1e6F;
            }
            for (std::int32_t i = 1; i <= 2; ++i) {
                // A factor of 0.5 puts the signal edge at 0.5 · 2000 = 1000 keV. It also serves as
                // a marker, since the rebuilt factors in these tests come out different from it.
                recoi(i, g) = 0.5F;
                maxdk(i, g) = 0.0F;
                fsigfact(i, 1, g) = true;
            }
        }
        m(1) = 28.0855F;
        m(2) = 196.96657F;
        // With no isotopes listed, the mean mass m(i) is the one that enters the kinematic factor.
        nisotop(1) = 0;
        nisotop(2) = 0;
        ithick_active = 1;
    }
    void TearDown() override {
        vbrecalculate_nab_seam = old_nab;
        rough_sw.fill(0);
        // Also runs after tests that never called make_links.
        fspec.deallocate();
        fchargespec.deallocate();
        fcalibspec.deallocate();
    }

    // Links of this sample's spectra, all cleared, with the link switch as given.
    void make_links(bool on) {
        fspec.deallocate();
        fchargespec.deallocate();
        fcalibspec.deallocate();
        fspec.allocate(1);
        fspec(1) = on;
        // Indexed by sample and spectrum. An entry holds the number of the spectrum to follow, and
        // 0 means no link.
        fchargespec.allocate(1, 3);
        fcalibspec.allocate(1, 3);
        fchargespec.fill(0);
        fcalibspec.fill(0);
    }
};

TEST_F(Limit3, ParameterKeptWithinItsBounds) {
    struct Case {
        const char* name;
        float value;
        float expected;
    };
    // Ordered comparisons with NaN are false, so a clamp that only replaces values found beyond a
    // bound would let it through. The last row requires the lower bound 0.5 instead.
    for (const Case& c :
         {Case{"inside", 1.5F, 1.5F}, Case{"above", 7.0F, 3.0F}, Case{"below", -2.0F, 0.5F},
          Case{"at the lower bound", 0.5F, 0.5F}, Case{"not a number", std::nanf(""), 0.5F}}) {
        SCOPED_TRACE(c.name);
        xparx(2, 4, 1) = 0.5F;
        xparx(2, 4, 2) = 3.0F;
        exp_par(4, 2) = c.value;
        LIMIT3(1.0F, 4, 2);
        EXPECT_EQ(exp_par(4, 2), c.expected);
    }
}

TEST_F(Limit3, GainBeyondItsBoundMovesTheSignalEdges) {
    // The edge at K·E0 = 1000 keV sits in channel (1000 - offset)/gain + 1.
    struct Case {
        const char* name;
        std::int32_t k;
        float value;
        float upper;
        std::int32_t edge;
    };
    // The expected channels are (1000 - 10)/2.5 + 1 = 397 for the clamped gain, (1000 - 110)/2 + 1
    // = 446 for the offset and (0.5·1200 - 10)/2 + 1 = 296 for the beam energy. Charge scales the
    // height only, so its row keeps the marker 77.
    for (const Case& c :
         {Case{"gain at its upper bound", 1, 9.0F, 2.5F, 397}, Case{"offset", 2, 110.0F, 1e6F, 446},
          Case{"beam energy", 6, 1200.0F, 1e6F, 296},
          Case{"charge leaves the edges", 4, 3.0F, 1e6F, 77}}) {
        SCOPED_TRACE(c.name);
        // The three parameters that place the edge are reset for each case, because the previous
        // one changed one of them.
        exp_par(1, 1) = 2.0F;
        exp_par(2, 1) = 10.0F;
        exp_par(6, 1) = 2000.0F;
        xparx(1, c.k, 2) = c.upper;
        exp_par(c.k, 1) = c.value;
        // A value that none of the recomputed edges equals, so an edge left alone can be told from
        // a rebuilt one.
        xfinel(1, 1) = 77;
        ithick_active = 3;
        LIMIT3(0.0F, c.k, 1);
        EXPECT_EQ(xfinel(1, 1), c.edge);
        EXPECT_EQ(exp_par(c.k, 1), std::min(c.value, c.upper));
        // The wide bound comes back, so a later case is clamped by its own limit alone.
        xparx(1, c.k, 2) = 1e6F;
    }
}

TEST_F(Limit3, ScatteringAngleRebuildsTheKinematicFactors) {
    const double theta = 150.0 * kPi / 180.0;
    exp_par(7, 2) = static_cast<float>(theta);
    LIMIT3(0.0F, 7, 2);
    EXPECT_NEAR(coth(2), std::cos(theta), 1e-6);
    // About 0.585 for the lighter element and 0.927 for the heavier one, both clearly away from
    // the initial 0.5.
    EXPECT_NEAR(recoi(1, 2), kinematic_factor(4.0026, 28.0855, theta), 1e-5);
    EXPECT_NEAR(recoi(2, 2), kinematic_factor(4.0026, 196.96657, theta), 1e-5);
    EXPECT_EQ(recoi(1, 1), 0.5F);  // other spectra keep theirs
    EXPECT_EQ(iong, 2);

    // A reaction spectrum has no elastic kinematics to rebuild; its angles follow.
    rbsflag(3) = false;
    nraflag(3) = true;
    exp_par(7, 3) = static_cast<float>(theta);
    // Set to a spectrum other than the one being limited, so the check at the end proves a
    // restore.
    iong = 1;
    LIMIT3(0.0F, 7, 3);
    EXPECT_NEAR(coth(3), std::cos(theta), 1e-6);
    EXPECT_EQ(recoi(1, 3), 0.5F);
    EXPECT_EQ(iong, 1);
}

TEST_F(Limit3, RecoilAngleRebuildsTheRecoilTablesOfHydrogen) {
    // Helium recoiling hydrogen (element 1) in spectrum 2, with the built-in cross section and
    // the L'Ecuyer screening.
    const std::int32_t g = 2;
    rbsflag(g) = false;
    erdaflag(g) = true;
    erda_1h(g) = true;
    erdaelem(g) = 1;
    m(1) = 1.00794F;
    z(1) = 1;
    nisotop(1) = 1;
    MIST(1, 1) = 1.00783F;
    ABUN(1, 1) = 1.0F;
    f_screen(g) = "e";
    scross(g) = 100.0F;
    exp_par(10, g) = 15.0F;
    // Screening factors lie near 1, so -1 marks entries that were not rebuilt.
    for (std::int32_t j = 0; j <= icross; ++j) screenin(1, j, g) = -1.0F;

    // From 60 degrees on the built-in table is Rutherford's.
    exp_par(7, g) = static_cast<float>(70.0 * kPi / 180.0);
    // This first move leaves a ratio of 1 in the table. The ratio above 1.2 after the second move
    // can then only come from a new rebuild.
    LIMIT3(0.0F, 7, g);
    // An assertion rather than an expectation, because nnr is used as an index on the next line.
    ASSERT_GT(nnr(1, g), 1);
    EXPECT_EQ(ynr(nnr(1, g), 1, g), 1.0F);

    const double phi = 30.0 * kPi / 180.0;
    exp_par(7, g) = static_cast<float>(phi);
    iong = 3;
    LIMIT3(0.0F, 7, g);
    const double m1v = 4.0026;
    const double m2v = 1.00794;
    // The recoil energy factor is 4·m1·m2·cos²(phi)/(m1 + m2)², here about 0.643 · 0.75 = 0.482.
    EXPECT_NEAR(recoi(1, g),
                4.0 * m1v * m2v * std::cos(phi) * std::cos(phi) / ((m1v + m2v) * (m1v + m2v)),
                1e-5);
    // Near 2 MeV the recoil cross section of hydrogen lies well above Rutherford's.
    EXPECT_GT(ynr(nnr(1, g), 1, g), 1.2F);
    // Grid point 5 with a step of 100 keV is 500 keV in the laboratory, or about 100.6 keV in the
    // centre of mass. The 2.0 in the screening term is Z1·Z2^(4/3) for helium on hydrogen, so the
    // factor comes to about 0.99903.
    const double ecm = 5.0 * 100.0 / (1.0 + m1v / m2v);
    EXPECT_NEAR(screenin(1, 5, g), 1.0 - 0.049 * 2.0 / ecm, 1e-5);
    EXPECT_EQ(iong, 3);
}

TEST_F(Limit3, BeamAndExitAnglesRebuildTheirRoughnessTables) {
    struct Case {
        const char* name;
        std::int32_t k;
        std::int32_t surface_switch;
        std::vector<std::pair<std::int32_t, std::int32_t>> calls;
    };
    // The expected pairs are path and current spectrum: path 1 belongs to the incidence angle and
    // path 2 to the exit angle. The spectrum must read 3 during the call although iong is 1 before
    // and after it.
    for (const Case& c :
         {Case{"incidence angle", 8, 1, {{1, 3}}}, Case{"exit angle", 9, 1, {{2, 3}}},
          Case{"smooth surface", 8, 0, {}}, Case{"scattering angle", 7, 1, {}}}) {
        SCOPED_TRACE(c.name);
        rough_sw(4) = c.surface_switch;
        nab_calls.clear();
        iong = 1;
        exp_par(8, 3) = 0.5F;
        LIMIT3(0.0F, c.k, 3);
        EXPECT_EQ(nab_calls, c.calls);
        EXPECT_EQ(iong, 1);
    }
    // cinc holds the inverse cosine of the incidence angle, not the cosine: about 1.139 for 0.5
    // rad.
    EXPECT_NEAR(cinc(3), 1.0 / std::cos(0.5), 1e-6);
}

TEST_F(Limit3, LinkedSpectraFollowChargeAndCalibration) {
    make_links(true);
    // Spectrum 3 follows the calibration of spectrum 1, and spectrum 2 follows only its charge.
    fcalibspec(1, 3) = 1;
    fchargespec(1, 2) = 1;
    spec_cha(2) = 0.25F;
    exp_par(1, 1) = 2.5F;
    exp_par(2, 1) = 20.0F;
    exp_par(5, 1) = 1e-4F;
    exp_par(4, 1) = 8.0F;
    xfinel(1, 3) = 77;
    // One move of the gain is enough to carry over offset, quadratic term and charge as well.
    LIMIT3(0.0F, 1, 1);
    EXPECT_EQ(exp_par(1, 3), 2.5F);
    EXPECT_EQ(exp_par(2, 3), 20.0F);
    EXPECT_EQ(exp_par(5, 3), 1e-4F);
    // Edge of the linked spectrum from the copied quadratic calibration.
    const double root = (std::sqrt(2.5 * 2.5 + 4e-4 * 980.0) - 2.5) / 2e-4;
    EXPECT_EQ(xfinel(1, 3), static_cast<std::int32_t>(root + 1.0));
    // A linked charge is the leading spectrum's charge times the follower's own factor: 8 · 0.25 =
    // 2.
    EXPECT_FLOAT_EQ(exp_par(4, 2), 2.0F);
    EXPECT_EQ(exp_par(1, 2), 2.0F);  // no calibration link
}

TEST_F(Limit3, LinksNeedTheSampleSwitchAndAParameterTheyCarry) {
    struct Case {
        const char* name;
        bool on;
        std::int32_t k;
        float expected_gain;
    };
    for (const Case& c : {Case{"links off", false, 1, 2.0F}, Case{"gain", true, 1, 2.5F},
                          Case{"beam energy is not linked", true, 6, 2.0F}}) {
        SCOPED_TRACE(c.name);
        make_links(c.on);
        fcalibspec(1, 2) = 1;
        // The two gains differ before each call, so an unwanted copy cannot pass unnoticed.
        exp_par(1, 1) = 2.5F;
        exp_par(1, 2) = 2.0F;
        LIMIT3(0.0F, c.k, 1);
        EXPECT_EQ(exp_par(1, 2), c.expected_gain);
    }
}

TEST_F(Limit3, LinkOutsideTheSampleIsPassedOver) {
    make_links(true);
    // Only spectra 1..3 exist. Neither 7 nor -1 may be used as an index, and the would-be
    // followers keep their values.
    fcalibspec(1, 2) = 7;
    fchargespec(1, 3) = -1;
    exp_par(1, 2) = 2.0F;
    exp_par(4, 3) = 5.0F;
    LIMIT_SPEC(1);
    EXPECT_EQ(exp_par(1, 2), 2.0F);
    EXPECT_EQ(exp_par(4, 3), 5.0F);
}

// The depth-resolution table of element 1 in spectrum 1 with n points.
class DepthTables : public Limit3 {
  protected:
    void SetUp() override {
        // The base set-up comes first: it sets iong to 2 and f_rough to false, and both are
        // overridden below.
        Limit3::SetUp();
        f_rough = true;
        iong = 1;
        // A value of 3 marks an element whose depth-dependent spread is updated; with 1 its table
        // is left alone.
        fwhmconv(1, 1) = 3;
        fwhmconv(1, 2) = 1;  // no depth-dependent spread
        // The number of depth points in the element's table.
        layzero(1, 1) = 3;
        layzero(1, 2) = 3;
        for (std::int32_t j = 1; j <= 3; ++j) {
            // The third index selects the quantity: 2 is the width (FWHM) and 3 the variance that
            // goes with it.
            depth(1, 1, 2, j) = 0.0F;
            depth(1, 1, 3, j) = 0.0F;
            // A marker in the second element's widths, which the updates must not touch.
            depth(1, 2, 2, j) = 5.0F;
            eout_stragg(j, 1) = 1000.0F;
        }
    }
};

TEST_F(DepthTables, ResolutionChangeFoldedIntoEveryPoint) {
    struct Case {
        const char* name;
        bool energy_term;
        float f;
        float e10, e11, v;
        float f_new, variance_added;
    };
    // Constant term: D = 20² - 15² = 175. Energy term at 1000 keV: D = 30² - 20² = 500.
    for (const Case& c : {Case{"constant term", false, 10.0F, 20.0F, 0.0F, 15.0F, 16.583124F,
                               static_cast<float>(175.0 / (8.0 * std::log(2.0)))},
                          Case{"energy term", true, 20.0F, 10.0F, 0.02F, 0.01F, 30.0F,
                               static_cast<float>(500.0 / (8.0 * std::log(2.0)))}}) {
        SCOPED_TRACE(c.name);
        for (std::int32_t j = 1; j <= 3; ++j) {
            depth(1, 1, 2, j) = c.f;
            depth(1, 1, 3, j) = 1.0F;
        }
        // exp_par already holds the new values, while the argument v is the old one. In the energy
        // case the total width goes from 10 + 0.01·1000 = 20 to 10 + 0.02·1000 = 30.
        exp_par(10, 1) = c.e10;
        exp_par(11, 1) = c.e11;
        if (c.energy_term)
            UPDATE_DEPTH2_PAR11(1, c.v);
        else
            UPDATE_DEPTH2_PAR10(1, c.v, 10);
        for (std::int32_t j = 1; j <= 3; ++j) {
            EXPECT_NEAR(depth(1, 1, 2, j), c.f_new, 1e-4F) << j;
            EXPECT_NEAR(depth(1, 1, 3, j), 1.0F + c.variance_added, 1e-3F) << j;
        }
        EXPECT_EQ(depth(1, 2, 2, 1), 5.0F);  // element without a depth-dependent spread
        EXPECT_EQ(iong, 1);
    }
}

TEST_F(DepthTables, PointsWithoutARealWidthTakeAReplacement) {
    // Point 1 has no width; point 3 would become imaginary: D = 1² - 4² = -15 < -(3²).
    depth(1, 1, 2, 1) = 0.0F;
    depth(1, 1, 3, 1) = 7.0F;
    depth(1, 1, 2, 2) = 5.0F;
    depth(1, 1, 3, 2) = 2.0F;
    depth(1, 1, 2, 3) = 3.0F;
    depth(1, 1, 3, 3) = 9.0F;
    exp_par(10, 1) = 1.0F;
    UPDATE_DEPTH2_PAR10(1, 4.0F, 10);
    // A point without a width gets the fixed pair 0.01 and 0.01², whatever variance it had.
    EXPECT_EQ(depth(1, 1, 2, 1), 0.01F);
    EXPECT_EQ(depth(1, 1, 3, 1), 1e-4F);
    EXPECT_NEAR(depth(1, 1, 2, 2), std::sqrt(10.0), 1e-5);
    EXPECT_NEAR(depth(1, 1, 3, 2), 2.0 - 15.0 / (8.0 * std::log(2.0)), 1e-5);
    // 9 - 15 is negative, so point 3 takes both numbers of point 2. These must be the already
    // updated ones, which requires the points to be handled in rising order.
    EXPECT_EQ(depth(1, 1, 2, 3), depth(1, 1, 2, 2));
    EXPECT_EQ(depth(1, 1, 3, 3), depth(1, 1, 3, 2));
}

TEST_F(DepthTables, VarianceFollowsOnlyForRoughSamples) {
    f_rough = false;
    depth(1, 1, 2, 1) = 10.0F;
    depth(1, 1, 3, 1) = 1.0F;
    exp_par(10, 1) = 20.0F;
    UPDATE_DEPTH2_PAR10(1, 15.0F, 10);
    // The width still follows the change, sqrt(100 + 175), and just the variance is left out.
    EXPECT_NEAR(depth(1, 1, 2, 1), 16.583124F, 1e-4F);
    EXPECT_EQ(depth(1, 1, 3, 1), 1.0F);
}

TEST_F(DepthTables, ResolutionMoveThroughTheLimitUsesTheOldValue) {
    depth(1, 1, 2, 1) = 10.0F;
    exp_par(10, 1) = 20.0F;
    xparx(1, 10, 2) = 20.0F;
    exp_par(10, 1) = 25.0F;  // cut back to 20 first
    // The first argument is the value before the move. The clamp has to come before the folding:
    // with 25 instead of 20 the width would become sqrt(100 + 625 - 225) = 22.36.
    LIMIT3(15.0F, 10, 1);
    EXPECT_NEAR(depth(1, 1, 2, 1), 16.583124F, 1e-4F);
}

// Background polynomial of element 1 in spectrum 1: p1..p4 with reference values, band 0.5.
class MsPolynomial : public Limit3 {
  protected:
    // Evaluates p1 + p2·x + p3·x² + p4·x³ from the highest coefficient down.
    double value_at(double x) const {
        double y = 0.0;
        for (std::int32_t k = 4; k >= 1; --k) y = y * x + mspoly(1, k, 1);
        return y;
    }
    void reference(float r1, float r2, float r3, float r4) {
        const float r[4] = {r1, r2, r3, r4};
        for (std::int32_t k = 1; k <= 4; ++k) {
            xmspolyx(1, k, 1) = r[k - 1];
            // Coefficients start equal to their references, so a test changes just the one it
            // wants out of its band.
            mspoly(1, k, 1) = r[k - 1];
        }
        free_mspoly(1, 1) = 0;
        mscutoff(1, 1) = 200;
        val_cutoff(1, 1) = 5.0F;
    }
};

TEST_F(MsPolynomial, CoefficientsKeptInTheirBands) {
    struct Case {
        const char* name;
        float ref;
        float value;
        float expected;
    };
    // The band runs from half to one and a half times the reference: 1..3 for 2, and -3..-1 for
    // -2, where the larger factor gives the lower end. A zero reference has a band of no width, so
    // 0.3 goes back to 0.
    for (const Case& c :
         {Case{"negative, beyond", -2.0F, -4.0F, -3.0F},
          Case{"negative, short", -2.0F, -0.5F, -1.0F},
          Case{"negative, inside", -2.0F, -2.5F, -2.5F}, Case{"positive, above", 2.0F, 4.0F, 3.0F},
          Case{"positive, below", 2.0F, 0.5F, 1.0F}, Case{"zero reference", 0.0F, 0.3F, 0.0F}}) {
        SCOPED_TRACE(c.name);
        // p4 is left out because it is not clamped here but solved from the cut-off point.
        for (std::int32_t k = 1; k <= 3; ++k) {
            reference(c.ref, c.ref, c.ref, 1.0F);
            mspoly(1, k, 1) = c.value;
            LIMITMS(1, 1);
            EXPECT_EQ(mspoly(1, k, 1), c.expected) << k;
        }
    }
}

TEST_F(MsPolynomial, CurveMeetsTheCutOffPoint) {
    reference(40.0F, -0.2F, 1e-4F, 0.0F);
    mspoly(1, 2, 1) = -0.5F;  // out of its band
    LIMITMS(1, 1);
    EXPECT_FLOAT_EQ(mspoly(1, 2, 1), -0.3F);
    EXPECT_NEAR(value_at(200.0), 5.0, 1e-3);
    // p4 is solved with the clamped p2, not the -0.5 that was set: (5 - 40 + 60 - 4)/200³ =
    // 2.625e-6. The clamps therefore have to run first.
    const double p4 = (5.0 - 40.0 + 0.3 * 200.0 - 1e-4 * 200.0 * 200.0) / (200.0 * 200.0 * 200.0);
    EXPECT_NEAR(mspoly(1, 4, 1), p4, 1e-9);
}

TEST_F(MsPolynomial, CurveThroughAPointAndTheCutOff) {
    reference(40.0F, -0.2F, 1e-4F, 1e-7F);
    // p1 and p2 come out inside their bands: the line is the reference curve moved a little.
    const double x = 50.0;
    const double y = 40.0 - 0.2 * x + 1e-4 * x * x + 1e-7 * x * x * x + 0.5;
    // The cut-off value is the reference curve's own at 200, namely 4.8, while the point at 50 is
    // raised by 0.5. The line through both has p1 about 40.67 and p2 about -0.2033, inside 20..60
    // and -0.3..-0.1.
    val_cutoff(1, 1) =
        40.0F - 0.2F * 200.0F + 1e-4F * 200.0F * 200.0F + 1e-7F * 200.0F * 200.0F * 200.0F;
    LIMITMS1(1, static_cast<float>(x), static_cast<float>(y), 1);
    EXPECT_NEAR(value_at(x), y, 1e-3);
    EXPECT_NEAR(value_at(200.0), val_cutoff(1, 1), 1e-3);
    // Here p1 and p2 meet the two conditions and p4 stays, whereas LIMITMS solves for p4.
    EXPECT_EQ(mspoly(1, 4, 1), 1e-7F);
}

TEST_F(MsPolynomial, FreeCurveAndCutOffWithoutALine) {
    struct Case {
        const char* name;
        std::int32_t free;
        std::int32_t cutoff;
        bool through_point;
        float p1, p2, p4;
    };
    // Free curves are not touched; a cut-off at 0 (LIMITMS) or at the point itself (LIMITMS1)
    // leaves only the band clamps.
    for (const Case& c : {Case{"free, LIMITMS", 2, 200, false, 100.0F, -0.2F, 7.0F},
                          Case{"free, LIMITMS1", 2, 200, true, 100.0F, -0.2F, 7.0F},
                          Case{"cut-off at 0", 0, 0, false, 60.0F, -0.2F, 7.0F},
                          Case{"point at the cut-off", 0, 50, true, 60.0F, -0.2F, 7.0F}}) {
        SCOPED_TRACE(c.name);
        reference(40.0F, -0.2F, 1e-4F, 1e-7F);
        free_mspoly(1, 1) = c.free;
        mscutoff(1, 1) = c.cutoff;
        mspoly(1, 1, 1) = 100.0F;
        // Far from anything the cut-off condition would give, so an unwanted solution for p4 would
        // show.
        mspoly(1, 4, 1) = 7.0F;
        if (c.through_point)
            LIMITMS1(1, 50.0F, 3.0F, 1);
        else
            LIMITMS(1, 1);
        EXPECT_EQ(mspoly(1, 1, 1), c.p1);
        EXPECT_EQ(mspoly(1, 2, 1), c.p2);
        EXPECT_EQ(mspoly(1, 4, 1), c.p4);
        EXPECT_TRUE(std::isfinite(mspoly(1, 3, 1)));
    }
}

}  // namespace
