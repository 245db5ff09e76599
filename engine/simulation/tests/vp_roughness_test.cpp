/*
 * Checks the correction that spreads counts downwards for longer paths through surface asperities,
 * against a gamma density written out here and against a sum taken term by term.
 * GURBICH_ROUGHNESS(element, path) does the whole step: it fills the vp_ tables, convolves, and
 * changes totspc for path 2, the way out, or counts for path 1, the way in. Other tests set
 * vp_state themselves and call VP_ROUGHNESS or VP_ROUGHNESS_NAB directly. SetUp puts N, A, B and
 * vpcalc in place by hand, and TearDown frees the tables before the fixture's arrays.
 */
#include "engine/simulation/vp_roughness.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/console.hpp"
#include "engine/simulation/tests/slab_fixture.hpp"
#include "engine/state/alloc_vars.hpp"

namespace qvr::slabtest {
namespace {

// One spectrum of NCH channels of 1 keV from 0, window 1..NCH, one layer of element 1 with
// flat stopping 4 eV/1e15 at/cm2 and atomic density 5, so the surface layer stops 20 keV/um.
// Asperities sigma = 1 um, d = 2 um; N, A, B are set directly unless a test asks for them.
class VpRoughnessTest : public SlabFixture {
  protected:
    static constexpr std::int32_t NCH = 600;
    // In keV/um: 1 um at 5e22 at/cm3 is 5000e15 at/cm2, and 4 eV for each 1e15 make 20 keV.
    static constexpr double S = 20.0;
    // NN is the share of the counts that take an extra path; 1 - NN stays in its channel. AA and
    // BB shape the gamma density, which peaks at x = AA / BB = 2.47.
    static constexpr double NN = 0.5, AA = 4.22047, BB = 1.70795;

    void SetUp() override {
        make_sample(1, 1);
        flat_stopping(4.0f);
        layer(1, 1000.0f, 1);
        alloc(molatrho, NM, 3);
        molnsub(1) = 1;
        molnsub(2) = 0;
        molsubcomp(1, 1) = 1.0f;
        molatrho(1, 1) = 5.0f;
        molamnt(1, 1) = 1.0f;
        alloc(totspc, NCH, 1);
        alloc(back, NCH, 1);
        alloc(counts, NCH);
        alloc(nchcompr, 1);
        alloc(nrois, 1);
        alloc(xini, 1, 1);
        alloc(xfin, 1, 1);
        alloc(pixeflag, 1);
        alloc(simsflag, 1);
        alloc(vpN, 1, 2);
        alloc(vpA, 1, 2);
        alloc(vpB, 1, 2);
        alloc(vpcalc, 1, 2);
        nchcompr(1) = NCH;
        nrois(1) = 1;
        xini(1, 1) = 1;
        xfin(1, 1) = NCH;
        exp_par(1, 1) = 1.0f;
        exp_par(2, 1) = 0.0f;
        surf_lay1 = surf_lay2 = 1;
        // In nm, so 1000 is a sigma of 1 um. A change here takes effect through
        // VBRECALCULATE_SIGMAD, which therefore has to run afterwards.
        roughpar(4, 1) = 1000.0f;
        roughpar(4, 2) = 2000.0f;
        VBRECALCULATE_SIGMAD();
        VP_ROUGHNESS_ALLOCATE(NCH);
        for (std::int32_t p = 1; p <= 2; ++p) {
            vpcalc(1, p) = true;
            vpN(1, p) = NN;
            vpA(1, p) = AA;
            vpB(1, p) = BB;
        }
        // While this is false the sums may end early. Some tests set it, so both SetUp and
        // TearDown put it back.
        vp_state::full_sum = false;
        totspc = 0.0f;
        back = 1.0f;
        counts = 0.0f;
    }

    void TearDown() override {
        VP_ROUGHNESS_DEALLOCATE();
        vp_state::full_sum = false;
        SlabFixture::TearDown();
    }

    // The share that channel i receives from Y0 counts in channel m0 for path scale `scale`.
    static double gamma_share(std::int32_t i, std::int32_t m0, double Y0, double scale) {
        // The width of a channel as a step in x, the extra path in units of sigma: 1 keV / (1 um x
        // 20 keV/um) = 0.05 at scale 1. The peak at x = 2.47 then lies about 49 channels below m0,
        // at scale 0.5 about 25.
        const double dx = 1.0 / (1.0 * S * scale);
        const double x = (m0 - i) * dx;
        const double a = AA + 1.0;
        return NN * Y0 * std::pow(BB, a) * std::pow(x, AA) * std::exp(-BB * x) / std::tgamma(a) *
               dx;
    }

    // Way in: element 1's detected energy at internal layer i is 10 i keV, the beam energy
    // there 1000 - 10 i keV, internal layers 2..60.
    void way_in_grid() {
        nsub = 62;
        // Detected and beam energy change by 10 keV per layer in opposite directions, so with
        // channels of 1 keV from 0 channel ch matches a beam energy of 1000 - ch keV.
        for (std::int32_t i = 1; i <= nsub; ++i) {
            eout(1, i, 1) = 10.0f * static_cast<float>(i);
            EIN(1, i) = 1000.0f - 10.0f * static_cast<float>(i);
        }
    }
};

TEST_F(VpRoughnessTest, ParametersOfThePathDistribution) {
    struct Case {
        double t, ratio, N, A, B;
    };
    for (const Case& c : {Case{150.0, 0.5, 0.0709414, 4.22047, 1.70795},
                          Case{100.0, 1.0, 0.794021, 0.339019, 0.326499}}) {
        // VP_ROUGHNESS_NAB takes its input from vp_state and leaves N, A and B there. With d = 1
        // the ratio goes in as sigma itself.
        vp_state::sigma = c.ratio;
        vp_state::d = 1.0;
        vp_state::t = c.t;
        VP_ROUGHNESS_NAB();
        // The reference values carry six significant digits.
        EXPECT_NEAR(vp_state::N, c.N, 5e-6 * c.N) << c.t;
        EXPECT_NEAR(vp_state::A, c.A, 5e-6 * c.A) << c.t;
        EXPECT_NEAR(vp_state::B, c.B, 5e-6 * c.B) << c.t;
    }
}

TEST_F(VpRoughnessTest, PathsNearTheNormalAndOtherTechniquesAreNotCorrected) {
    struct Case {
        const char* name;
        float in_deg, out_deg;
        std::function<void()> set;
        bool in, out;
    };
    const std::vector<Case> cases = {
        {"oblique", 30.0f, 10.0f, [] {}, true, true},
        {"beam within a degree of the normal", 0.5f, 10.0f, [] {}, false, true},
        {"exit along the normal", 30.0f, 0.0f, [] {}, true, false},
        {"PIXE", 30.0f, 10.0f, [] { pixeflag(1) = true; }, false, false},
        {"NRP", 30.0f, 10.0f, [] { nrpflag(1) = true; }, false, false},
        {"NDP", 30.0f, 10.0f, [] { ndpflag(1) = true; }, false, false},
        {"SIMS", 30.0f, 10.0f, [] { simsflag(1) = true; }, false, false},
    };
    for (const Case& c : cases) {
        pixeflag(1) = nrpflag(1) = ndpflag(1) = simsflag(1) = false;
        c.set();
        exp_par(8, 1) = c.in_deg * pi / 180.0f;
        exp_par(9, 1) = c.out_deg * pi / 180.0f;
        // 1 is the way in and 2 the way out. Each is judged by its own angle, so one can be
        // corrected without the other, while a technique flag rules out both.
        VBRECALCULATE_NAB(1);
        VBRECALCULATE_NAB(2);
        EXPECT_EQ(vpcalc(1, 1), c.in) << c.name;
        EXPECT_EQ(vpcalc(1, 2), c.out) << c.name;
    }
    // Exit at 10 degrees to the normal is a path 170 degrees from the surface.
    pixeflag(1) = nrpflag(1) = ndpflag(1) = simsflag(1) = false;
    // exp_par(9, 1) still holds the 10 degrees of the last case, which correspond to t = 180 - 10
    // = 170 below.
    VBRECALCULATE_NAB(2);
    const double N = vpN(1, 2);
    vp_state::t = 170.0;
    VP_ROUGHNESS_NAB();
    EXPECT_NEAR(N, vp_state::N, 1e-6 * vp_state::N);

    // A spectrum that is not corrected is left as it is.
    vpcalc(1, 2) = false;
    totspc(300, 1) = 1000.0f;
    GURBICH_ROUGHNESS(0, 2);
    EXPECT_EQ(totspc(300, 1), 1000.0f);
    EXPECT_EQ(totspc(299, 1), 0.0f);
}

TEST_F(VpRoughnessTest, GammaFunctionSeries) {
    // Steps of a quarter are exact in binary, so the loop does reach 20.
    for (double a = 0.5; a <= 20.0; a += 0.25) {
        EXPECT_NEAR(GAMMA1(a), std::tgamma(a), 1e-10 * std::tgamma(a)) << a;
    }
}

TEST_F(VpRoughnessTest, WayOutMovesAGammaShareOfOneChannelDownwards) {
    const std::int32_t m0 = 500;
    const double Y0 = 1.0e4;
    totspc = 1.0f;  // the background alone
    totspc(m0, 1) = static_cast<float>(Y0 + 1.0);
    GURBICH_ROUGHNESS(0, 2);
    EXPECT_NEAR(totspc(m0, 1) - 1.0, (1.0 - NN) * Y0, 1e-6 * Y0);
    double moved = 0.0;
    for (std::int32_t i = 1; i < m0; ++i) {
        const double got = totspc(i, 1) - 1.0;
        moved += got;
        const double want = gamma_share(i, m0, Y0, 1.0);
        EXPECT_NEAR(got, want, 1e-6 * want + 1e-3) << i;
    }
    // The shares sample the density in steps of 0.05, and their sum comes close to its integral of
    // 1. The tail lost below channel 1, beyond x = 24.95, is negligible, so 5000 of the 10000
    // counts turn up below m0.
    EXPECT_NEAR(moved, NN * Y0, 1e-3 * NN * Y0);
    for (std::int32_t i = m0 + 1; i <= NCH; ++i) EXPECT_FLOAT_EQ(totspc(i, 1), 1.0f) << i;
}

TEST_F(VpRoughnessTest, EndingTheSumsEarlyKeepsTheFullSum) {
    for (std::int32_t i = 1; i <= NCH; ++i) {
        totspc(i, 1) = 1.0f + 100.0f * static_cast<float>(i % 7);
    }
    const auto before = totspc;
    GURBICH_ROUGHNESS(0, 2);
    std::vector<double> cut(NCH + 1);
    // The next run overwrites vp_Y, and the first has already changed totspc, so the result is put
    // aside and the input restored before the second run.
    for (std::int32_t i = 1; i <= NCH; ++i) cut[static_cast<std::size_t>(i)] = vp_Y(i);
    totspc = before;
    vp_state::full_sum = true;
    GURBICH_ROUGHNESS(0, 2);
    for (std::int32_t i = 1; i <= NCH; ++i) {
        EXPECT_NEAR(cut[static_cast<std::size_t>(i)], vp_Y(i), 1e-9 * std::abs(vp_Y(i))) << i;
    }
}

// The convolution against its definition term by term: for every pair of channels the path
// integral of the plain routine PATH, the gamma density from GAMMA1, on stopping tables with
// kinks, stopping that turns negative, channels without counts and a calibration offset,
// on both paths. The integrals of the convolution are taken in a faster way of its own.
TEST_F(VpRoughnessTest, ConvolutionIsTheSumOfItsTermsOverThePlainPathIntegrals) {
    struct Case {
        const char* name;
        std::int32_t k;
        double g, c, K;
        std::int32_t ch1, ch2;
        std::function<double(std::int32_t)> stopping;
    };
    const std::vector<Case> cases = {
        {"way out, kinked stopping", 2, 2.0, 0.0, 1.0, 1, 600,
         [](std::int32_t ch) { return 300.0 + 0.05 * ch + 3.0 * std::sin(ch * 0.37); }},
        {"way out, offset and odd gain", 2, 1.37, -3.3, 1.0, 5, 590,
         [](std::int32_t ch) { return 200.0 + 0.2 * ch - 0.0002 * ch * ch; }},
        {"way in, stopping not positive in some channels", 1, 2.0, 0.5, 0.5, 100, 400,
         [](std::int32_t ch) { return ch % 13 == 0 ? -1.0 : 150.0 + 0.3 * ch; }},
        {"way in, rising stopping", 1, 3.0, 10.0, 0.25, 1, 400,
         [](std::int32_t ch) { return 50.0 + 0.4 * ch + 2.0 * std::cos(ch * 1.1); }},
    };
    for (const Case& c : cases) {
        namespace st = vp_state;
        st::k = c.k;
        st::g = c.g;
        st::c = c.c;
        st::K = c.K;
        st::ch1 = c.ch1;
        st::ch2 = c.ch2;
        st::sigma = 0.1;
        st::d = 0.2;
        st::N = 0.3;
        st::A = 0.8;
        st::B = 0.33;
        // Terms dropped by an early end could exceed the 1e-12 used in the comparison below.
        st::full_sum = true;
        for (std::int32_t ch = 1; ch <= NCH; ++ch) {
            vp_E(ch) = ch * c.g + c.c;
            vp_Y0(ch) = ch % 17 == 0 ? 0.0 : 100.0 + 50.0 * std::sin(ch * 0.1);
            vp_S(ch) = c.stopping(ch);
            vp_T(ch) = 250.0 + 0.1 * ch + std::cos(ch * 0.2);
        }
        VP_ROUGHNESS();
        const double a = st::A + 1.0;
        const double factor = st::N * std::pow(st::B, a) / GAMMA1(a);
        for (std::int32_t i = c.ch1; i <= c.ch2; i += 7) {
            double want = (1.0 - st::N) * vp_Y0(i);
            // Counts only move down, so channel i collects from the channels above it, as far as
            // the end of the window.
            for (std::int32_t m = i + 1; m <= c.ch2; ++m) {
                if (vp_Y0(m) <= 0.0 || vp_S(m) <= 0.0) continue;
                // On the way in the path is scaled by K and by the ratio of vp_T at the two
                // channels. On the way out the ratio is 1, and those cases set K to 1 as well.
                const double R = c.k == 1 ? vp_T(i) / vp_T(m) : 1.0;
                // The way in counts the source energy up from channel i by the gain, the way out
                // reads it from the table. vp_E is linear here, so the two agree up to rounding.
                const double E1 = c.k == 1 ? vp_E(i) + (m - i) * c.g : vp_E(m);
                const double x = PATH(vp_E(i), E1) / st::sigma / (c.K * R);
                if (x <= 0.0) continue;
                want += factor * std::pow(x, st::A) * std::exp(-st::B * x) * vp_Y0(m) /
                        (st::sigma * vp_S(m)) * c.g / (c.K * R);
            }
            EXPECT_NEAR(vp_Y(i), want, 1e-12 * std::abs(want)) << c.name << ", channel " << i;
        }
    }
}

TEST_F(VpRoughnessTest, WayInScalesThePathByTheKinematicFactor) {
    way_in_grid();
    recoi(1, 1) = 0.5f;
    const std::int32_t m0 = 500;
    const double Y0 = 1.0e4;
    counts(m0) = static_cast<float>(Y0);
    GURBICH_ROUGHNESS(1, 1);
    // Matched channels: detected 10 i keV belongs to beam energy 1000 - 10 i.
    EXPECT_NEAR(vp_E(300), 700.0, 1e-9);
    EXPECT_NEAR(vp_E(35), 965.0, 1e-9);
    EXPECT_NEAR(counts(m0), (1.0 - NN) * Y0, 1e-6 * Y0);
    for (std::int32_t i = 200; i < m0; ++i) {
        // The kinematic factor of 0.5 doubles the step in x to 0.1 per channel, so the counts land
        // half as many channels below m0 as on the way out.
        const double want = gamma_share(i, m0, Y0, 0.5);
        EXPECT_NEAR(counts(i), want, 1e-6 * want + 1e-3) << i;
    }
}

TEST_F(VpRoughnessTest, WayInOutsideTheMatchedChannelsAndOnAZeroWidthInterval) {
    way_in_grid();
    counts = 1.0f;
    GURBICH_ROUGHNESS(1, 1);
    // Channels 20..620 match; below, the energies continue with the slope of the first two.
    EXPECT_NEAR(vp_E(5), 995.0, 1e-9);
    // A detected energy equal at both ends of an internal layer: the mean beam energy.
    eout(1, 3, 1) = 20.0f;
    // Layers 2 and 3 now both give 20 keV, and a slope between them would divide by zero. The mean
    // is (980 + 970) / 2 = 975 keV.
    GURBICH_ROUGHNESS(1, 1);
    EXPECT_NEAR(vp_E(20), 0.5 * (EIN(1, 2) + EIN(1, 3)), 1e-3);
}

TEST_F(VpRoughnessTest, ChannelsThatMoveNothing) {
    struct Case {
        const char* name;
        std::int32_t ch;
        double Y0;
    };
    for (const Case& c : {Case{"last window channel", NCH, 1000.0},
                          Case{"negative counts", 400, -1000.0}, Case{"no counts", 400, 0.0}}) {
        totspc = 1.0f;
        totspc(c.ch, 1) = static_cast<float>(c.Y0 + 1.0);
        if (c.ch == NCH) totspc(200, 1) = 1.0f;
        GURBICH_ROUGHNESS(0, 2);
        // Negative counts keep their 1 - NN share too, -500 of -1000, but pass nothing on. Without
        // counts the tolerance is zero, so that channel has to stay exactly as it was.
        EXPECT_NEAR(totspc(c.ch, 1) - 1.0, (1.0 - NN) * c.Y0, 1e-6 * std::abs(c.Y0)) << c.name;
        if (c.Y0 <= 0.0) {
            for (std::int32_t i = 1; i < c.ch; ++i) EXPECT_FLOAT_EQ(totspc(i, 1), 1.0f) << c.name;
        } else {
            EXPECT_GT(totspc(NCH - 100, 1), 1.0f) << c.name;
        }
    }
}

TEST_F(VpRoughnessTest, FlatAsperitiesCopyTheCounts) {
    for (const auto& [s, d] :
         std::vector<std::pair<float, float>>{{0.0f, 2000.0f}, {1000.0f, -1.0f}}) {
        roughpar(4, 1) = s;
        roughpar(4, 2) = d;
        // Makes the new lengths take effect. A sigma of zero or a negative d means no asperities,
        // so the half that NN would move stays in its channel as well.
        VBRECALCULATE_SIGMAD();
        totspc = 1.0f;
        totspc(300, 1) = 1001.0f;
        GURBICH_ROUGHNESS(0, 2);
        EXPECT_FLOAT_EQ(totspc(300, 1), 1001.0f);
        EXPECT_FLOAT_EQ(totspc(299, 1), 1.0f);
    }
}

TEST_F(VpRoughnessTest, SurfaceRangeWithoutLayersLeavesTheSpectrumAndSaysSoOnce) {
    surf_lay1 = 3;
    surf_lay2 = 4;
    std::ostringstream out;
    std::ostream* old = set_console(&out);
    totspc(300, 1) = 1001.0f;
    GURBICH_ROUGHNESS(0, 2);
    GURBICH_ROUGHNESS(0, 2);
    // The console is handed back before out goes out of scope, since later output would otherwise
    // go to a stream that no longer exists.
    set_console(old);
    EXPECT_EQ(totspc(300, 1), 1001.0f);
    EXPECT_EQ(out.str(),
              " Surface roughness layers 3 to 4 hold no layer: correction not applied\n");
}

TEST_F(VpRoughnessTest, TablesAreMadeZeroedForTheSample) {
    vp_Y0(3) = 5.0;
    // SetUp has already made tables of 600 channels. Asking for 40 has to replace them, and the 5
    // written above must be gone.
    VP_ROUGHNESS_ALLOCATE(40);
    for (auto* a : {&vp_Y0, &vp_Y, &vp_E, &vp_S, &vp_T}) {
        ASSERT_TRUE(a->allocated());
        EXPECT_EQ(a->lbound(1), 1);
        EXPECT_EQ(a->ubound(1), 40);
        for (std::int32_t i = 1; i <= 40; ++i) EXPECT_EQ((*a)(i), 0.0);
    }
}

}  // namespace
}  // namespace qvr::slabtest
