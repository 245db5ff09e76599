// The resonance yield curve: the calls each beam-energy point makes, the progress text, the
// beam energy left behind, and the curve of a thick target through the real grid and slab
// engine against the closed form of a narrow resonance integrated over the energies the beam
// passes in the film.

#include "engine/simulation/spctrm_nrp.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/nonrutcs.hpp"
#include "engine/runtime/console.hpp"
#include "engine/simulation/tests/spectrum_fixture.hpp"

namespace qvr::spectest {
namespace {

using Names = std::vector<std::string>;

class NrpCurve : public SpectrumFixture {
  protected:
    Names calls;
    std::ostringstream out;
    std::ostream* previous = nullptr;

    void curve(std::int32_t points, float first, float step) {
        make_spectrum(2, 2, points, 1.0f, first);
        alloc(e0_nrp, 1, points);
        rbsflag(1) = false;
        nrpflag(1) = true;
        nraelem(1) = 1;
        for (std::int32_t p = 1; p <= points; ++p) {
            e0_nrp(1, p) = first + step * static_cast<float>(p - 1);
        }
    }

    void record() {
        NrpCurveEntryPoints& e = nrp_curve_entry_points();
        e.LAYERM = [this] { calls.push_back("LAYERM " + std::to_string(exp_par(6, 1))); };
        e.ROUGHNESS = [this] { calls.push_back("ROUGHNESS"); };
        e.EDOUT = [this] { calls.push_back(flag_nrpyield ? "EDOUT yield" : "EDOUT"); };
        e.LAYERMAUTO = [this] {
            calls.push_back(flag_nrpyield ? "LAYERMAUTO yield" : "LAYERMAUTO");
        };
    }

    void SetUp() override { previous = set_console(&out); }

    void TearDown() override {
        set_console(previous);
        restore_nrp_curve_entry_points();
        SpectrumFixture::TearDown();
    }
};

TEST_F(NrpCurve, EachPointRunsTheSlabEngineOnceForItsYield) {
    struct Case {
        const char* what;
        std::int32_t fwhm;
        bool res_rough;
        bool any_rough;
        bool autol;
        Names point;
    };
    const std::vector<Case> cases = {
        {"detector width only", 1, false, false, false, {"EDOUT yield"}},
        {"energy spread, no roughness", 2, false, false, false, {"ROUGHNESS", "EDOUT yield"}},
        {"automatic internal layers", 1, false, false, true, {"EDOUT", "LAYERMAUTO yield"}},
        {"roughness runs the slab engine", 2, true, true, false, {"ROUGHNESS", "EDOUT yield"}},
        {"roughness and automatic layers", 2, true, true, true, {"ROUGHNESS", "LAYERMAUTO yield"}},
        {"resonant spread, smooth sample", 2, true, false, false, {"ROUGHNESS", "EDOUT yield"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        curve(3, 1000.0f, 5.0f);
        record();
        flagfwhm(1) = c.fwhm;
        f_res_rough(1) = c.res_rough;
        f_rough = c.any_rough;
        autolayer(1) = c.autol;
        calls.clear();
        SPCTRM_NRP();
        Names expected;
        for (const char* e : {"1000.000000", "1005.000000", "1010.000000"}) {
            expected.push_back(std::string("LAYERM ") + e);
            expected.insert(expected.end(), c.point.begin(), c.point.end());
        }
        EXPECT_EQ(calls, expected);
        EXPECT_FALSE(flag_nrpyield);
        TearDown();
        SetUp();
    }
}

TEST_F(NrpCurve, TheYieldGoesToThePointsOwnChannel) {
    curve(4, 800.0f, 10.0f);
    record();
    nrp_curve_entry_points().EDOUT = [] {
        if (flag_nrpyield) totspc(inrp, 1) = exp_par(6, 1) / 100.0f;
    };
    totspc = -1.0f;
    SPCTRM_NRP();
    for (std::int32_t p = 1; p <= 4; ++p) {
        EXPECT_FLOAT_EQ(totspc(p, 1), (800.0f + 10.0f * static_cast<float>(p - 1)) / 100.0f);
    }
    // The spectrum's beam energy is left at the last point's.
    EXPECT_EQ(exp_par(6, 1), 830.0f);
    EXPECT_EQ(e0_beamfoil(1), 830.0f);
}

TEST_F(NrpCurve, OnlyLongCurvesShowProgress) {
    struct Case {
        std::int32_t points;
        std::string shown;
    };
    for (const Case& c : {Case{50, ""}, Case{51, " Done: \n"}}) {
        curve(c.points, 900.0f, 1.0f);
        record();
        out.str("");
        SPCTRM_NRP();
        EXPECT_EQ(out.str(), c.shown) << c.points << " points";
        EXPECT_EQ(exp_par(6, 1), 900.0f + static_cast<float>(c.points - 1));
        TearDown();
        SetUp();
    }
}

TEST_F(NrpCurve, LatentTablesOfTheReactingElementStartEmpty) {
    curve(5, 1000.0f, 1.0f);
    record();
    alloc(b_ijk, 1, 2, nlay_max, 5);
    alloc(k_ij, 1, 2, nlay_max, 4);
    b_ijk = 3.0f;
    k_ij = 2;
    flag_latent = true;
    driver_state::nlays = 2;
    SPCTRM_NRP();
    for (std::int32_t L = 1; L <= 2; ++L) {
        EXPECT_EQ(k_ij(1, 1, L, 1), 5);
        EXPECT_EQ(k_ij(1, 1, L, 2), 0);
        for (std::int32_t c = 1; c <= 5; ++c) EXPECT_EQ(b_ijk(1, 1, L, c), 0.0f);
    }
    EXPECT_EQ(b_ijk(1, 2, 1, 1), 3.0f);
}

// A film of 1000 x 1e15 at/cm2 seen at 30 degrees incidence; a triangular resonance of area
// 100 keV mb/sr between 999 and 1001 keV; constant stopping. The yield at beam energy E0 is
// 6.2415097e-3 x Q x eff x c x (integral of sigma from E0 - dE to E0) / (S x 0.001), with
// dE = S x 0.001 x t / cos(alpha) the energy the beam loses in the film. The slab engine's
// own slab means and yield sum are in use.
class NrpThickTarget : public NrpCurve {
  protected:
    static constexpr double alpha = 30.0 * deg;
    static constexpr double nt = 1000.0;

    void SetUp() override {
        NrpCurve::SetUp();
        curve(141, 990.0f, 1.0f);
        angles(30.0, 0.0);
        xdmin(1) = 10.0f;
        alloc(indexnr, FBounds{0, NCROSS}, 2, 1);
        alloc(yintnr, FBounds{0, NCROSS}, 2, 1);
        alloc(ds_flag, 1);
        alloc(sigmandp, 1);
        nnr(1, 1) = 3;
        const float x[] = {999.0f, 1000.0f, 1001.0f};
        const float y[] = {0.0f, 100.0f, 0.0f};
        for (std::int32_t k = 1; k <= 3; ++k) {
            xnr(k, 1, 1) = x[k - 1];
            ynr(k, 1, 1) = y[k - 1];
        }
        MAKE_NONRUTCS(1, 1);
    }

    static double triangle(double e) {
        return std::max(0.0, 100.0 * (1.0 - std::fabs(e - 1000.0)));
    }

    // Integral of the triangle from a to b (keV mb/sr).
    static double area(double a, double b) {
        auto cumulative = [](double e) {
            if (e <= 999.0) return 0.0;
            if (e <= 1000.0) return 50.0 * (e - 999.0) * (e - 999.0);
            if (e <= 1001.0) return 100.0 - 50.0 * (1001.0 - e) * (1001.0 - e);
            return 100.0;
        };
        return cumulative(b) - cumulative(a);
    }

    static double expected(double e0, double s, double c, double eff) {
        const double de = s * 0.001 * nt / std::cos(alpha);
        return 6.2415097e-3 * 10.0 * eff * c * area(e0 - de, e0) / (s * 0.001);
    }

    void check(double s, double c, double eff) {
        restore_nrp_curve_entry_points();
        SPCTRM_NRP();
        for (std::int32_t p = 1; p <= 141; ++p) {
            const double e0 = 990.0 + (p - 1);
            const double y = expected(e0, s, c, eff);
            // The beam energy at the film's bottom comes from a hundred single-precision steps
            // of one and the same loss, whose rounding adds up to some 0.01 keV; where the
            // bottom lies on the resonance the curve moves with it.
            const double de = s * 0.001 * nt / std::cos(alpha);
            const double bottom_slope =
                6.2415097e-3 * 10.0 * eff * c * triangle(e0 - de) / (s * 0.001);
            const double tolerance = std::max(1e-4 * y, 1e-6) + 0.01 * bottom_slope;
            EXPECT_NEAR(totspc(p, 1), y, tolerance) << "E0 " << e0;
        }
        EXPECT_EQ(exp_par(6, 1), 1130.0f);
    }
};

TEST_F(NrpThickTarget, PureElementPlateauAndEdges) {
    layer(1, static_cast<float>(nt), 1);
    driver_state::nlays = 1;
    stopping_of(1, 100.0f);
    ASSERT_NEAR(expected(1050.0, 100.0, 1.0, 1.0), 62.415, 1e-3);
    // Half height at the resonance and one film's energy loss above it.
    const double de = 0.1 * nt / std::cos(alpha);
    ASSERT_NEAR(1000.0 + de, 1115.470, 1e-3);
    ASSERT_NEAR(expected(1000.0, 100.0, 1.0, 1.0), 62.415 / 2.0, 1e-3);
    ASSERT_NEAR(expected(1000.0 + de, 100.0, 1.0, 1.0), 62.415 / 2.0, 1e-3);
    check(100.0, 1.0, 1.0);
}

TEST_F(NrpThickTarget, CompoundFilmFollowsBraggsRule) {
    thick(1) = static_cast<float>(nt);
    amnt(1, 1) = 0.5f;
    amnt(2, 1) = 0.5f;
    driver_state::nlays = 1;
    stopping_of(1, 100.0f);
    stopping_of(2, 60.0f);
    ASSERT_NEAR(expected(1050.0, 80.0, 0.5, 1.0), 39.009, 1e-3);
    check(80.0, 0.5, 1.0);
}

// With automatic internal layers each point first lays out the energies on the coarse grid and
// then re-cuts it to half the resonance width before the yield; whatever the resonance width,
// the curve is the film's, and the grid of the last point reaches the film's bottom.
TEST_F(NrpThickTarget, AutomaticLayersKeepTheWholeFilm) {
    layer(1, static_cast<float>(nt), 1);
    driver_state::nlays = 1;
    stopping_of(1, 100.0f);
    alloc(filenrut, 2, 1, 2);
    alloc(nrp_reswidth, 1);
    alloc(nonrpautolayer, 1);
    autolayer(1) = true;
    for (const float width : {0.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE(testing::Message() << "resonance width " << width);
        nrp_reswidth(1) = width;
        check(100.0, 1.0, 1.0);
        float crossed = 0.0f;
        for (std::int32_t j = 2; j < nsub; ++j) crossed += ntot(1, j);
        EXPECT_NEAR(crossed, nt, 1e-3 * nt);
    }
}

TEST_F(NrpThickTarget, DetectorEfficiencyScalesTheCurve) {
    layer(1, static_cast<float>(nt), 1);
    driver_state::nlays = 1;
    stopping_of(1, 100.0f);
    effi(1, 1) = 0.7f;
    check(100.0, 1.0, 0.7);
}

}  // namespace
}  // namespace qvr::spectest
