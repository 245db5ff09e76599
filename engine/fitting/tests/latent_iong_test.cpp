// The one-spectrum step of the linearised updates and its evaluations, on hand-made sums.
#include "engine/fitting/latent_iong.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/latent_diff.hpp"
#include "engine/simulation/initpixe.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

using namespace qvr;

namespace {


// These tests fill the engine's global arrays by hand for one sample of two spectra, call the
// one-spectrum routines, and read the results back from the same globals. The current spectrum is
// passed through iong rather than as an argument, and a simulation is reached through the
// replaceable calls of the fitting seam.
constexpr std::int32_t kChannels = 40;

class LatentIong : public ::testing::Test {
  protected:
    bool saved_standard = false;
    float saved_cut = 0.0f;

    template <class A, class... B>
    static void make(A& a, B... b) {
        // An array may still be allocated by an earlier user of the globals, so it is released
        // before it gets the small shape needed here.
        if (a.allocated()) a.deallocate();
        a.allocate(b...);
    }

    void SetUp() override {
        saved_standard = x2_standard;
        saved_cut = log_cutoff_sq;
        is = 1;
        make(ngeom, 1);
        ngeom(1) = 2;
        nels = 2;
        make(xini, 2, 5);
        make(xfin, 2, 5);
        make(xinir, 2, 5);
        make(nrois, 2);
        make(ifwhmx2, 2);
        make(latent_diff, kChannels, 2);
        make(mcmcdata, kChannels, 2);
        make(mcmcvar, kChannels, 2);
        make(partial, 3, kChannels, 2);
        make(totspc, kChannels, 2);
        make(PIXEDATA, 2, 2);
        make(PIXEFIT, 2, 2);
        make(PIXERESULTS_nlay, 2, nlay_max, 2);
        xini.fill(0);
        xfin.fill(0);
        xinir.fill(0);
        latent_diff.fill(0.0f);
        mcmcdata.fill(0.0f);
        // Unit variance makes a channel's chi-square simply its squared residual.
        mcmcvar.fill(1.0f);
        partial.fill(0.0f);
        totspc.fill(0.0f);
        for (int g = 1; g <= 2; ++g) {
            nrois(g) = 1;
            ifwhmx2(g) = 0;
        }
        iong = 1;
        x2_standard = true;
        log_cutoff_sq = 5.0f;
        dp_min = -1e30f;
        dp_max = 1e30f;
        // No case expects -7, so a step that returned without writing its two results would show
        // up.
        delta_latent = sigma_latent = -7.0f;
        restore_fit_seam();
    }

    void TearDown() override {
        // The replaced seam calls capture locals of a test by reference and must be gone once its
        // body has ended.
        restore_fit_seam();
        x2_standard = saved_standard;
        log_cutoff_sq = saved_cut;
        for (auto* a : {&xini, &xfin, &xinir}) a->deallocate();
        nrois.deallocate();
        ifwhmx2.deallocate();
        for (auto* a : {&latent_diff, &mcmcdata, &mcmcvar, &totspc}) a->deallocate();
        partial.deallocate();
        PIXEDATA.deallocate();
        PIXEFIT.deallocate();
        PIXERESULTS_nlay.deallocate();
        ngeom.deallocate();
    }

    // Spectrum 1, window from..to: derivative d, residual r (data minus evaluation 2).
    static void channels(std::int32_t from, const std::vector<float>& d,
                         const std::vector<float>& r) {
        xini(1, 1) = from;
        // The window is inclusive: four derivatives from channel 5 give 5..8. Values left by a
        // longer earlier case lie outside a shorter window and must not count.
        xfin(1, 1) = from + static_cast<std::int32_t>(d.size()) - 1;
        for (std::size_t i = 0; i < d.size(); ++i) {
            const std::int32_t k = from + static_cast<std::int32_t>(i);
            latent_diff(k, 1) = d[i];
            // The base evaluation is 3 rather than 0, so a step that forgot to subtract it from
            // the data would get a wrong residual.
            partial(2, k, 1) = 3.0f;
            mcmcdata(k, 1) = 3.0f + r[i];
        }
    }
};

TEST_F(LatentIong, WeightedSlopeAndItsStandardDeviation) {
    // With a cut at 5, a chi-square of 14 counts as 5 + ln 10 = 7.30, which gives the channel a
    // weight of about 0.52.
    const double w14 = 1.0 / (14.0 / (5.0 + std::log(10.0)));  // weight of the cut channel
    struct Case {
        const char* what;
        std::vector<float> d, r;
        bool standard;
        float lo, hi;
        double delta, sigma;
    };
    // The slope is sum(d·r)/sum(d·d), here 60/30 = 2, then held within dp_min..dp_max. Sigma is
    // sqrt(n/(n·sum(d·d) - sum(d)²)) = sqrt(4/20) and does not change with the clamp. Equal or
    // zero derivatives make that denominator zero, and sigma is then expected to be 0.
    const std::vector<Case> cases = {
        {"residual twice the derivative",
         {1, 2, 3, 4},
         {2, 4, 6, 8},
         true,
         -1e30f,
         1e30f,
         2.0,
         std::sqrt(4.0 / (30.0 * 4.0 - 100.0))},
        {"clamped above",
         {1, 2, 3, 4},
         {2, 4, 6, 8},
         true,
         -1e30f,
         1.0f,
         1.0,
         std::sqrt(4.0 / 20.0)},
        {"clamped below",
         {1, 2, 3, 4},
         {-2, -4, -6, -8},
         true,
         -0.5f,
         1e30f,
         -0.5,
         std::sqrt(4.0 / 20.0)},
        {"large residual cut logarithmically",
         {1, 1},
         {std::sqrt(14.0f), 0},
         false,
         -1e30f,
         1e30f,
         w14 * std::sqrt(14.0) / (w14 + 1.0),
         0.0},
        {"plain figure of merit",
         {1, 1},
         {std::sqrt(14.0f), 0},
         true,
         -1e30f,
         1e30f,
         std::sqrt(14.0) / 2.0,
         0.0},
        {"no derivative", {0, 0, 0}, {1, 2, 3}, true, -1e30f, 1e30f, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        channels(5, c.d, c.r);
        x2_standard = c.standard;
        dp_min = c.lo;
        dp_max = c.hi;
        LATENT_FUNCTION_IONG();
        EXPECT_NEAR(delta_latent, c.delta, 1e-5);
        EXPECT_NEAR(sigma_latent, c.sigma, 1e-5);
    }
}

TEST_F(LatentIong, WindowsStartAboveTheLowMarginAndNoWindowGivesZero) {
    // Windows 10..20 and 15..30, margin 8: channels 18..20 and 18..30 count.
    xini(1, 1) = 10;
    xfin(1, 1) = 20;
    xini(1, 2) = 15;
    xfin(1, 2) = 30;
    nrois(1) = 2;
    ifwhmx2(1) = 8;
    for (int k = 1; k <= kChannels; ++k) {
        latent_diff(k, 1) = 1.0f;
        // The 100 outside 18..30 would pull the slope well above 1 if a single such channel were
        // counted. Channels 18..20 lie in both windows, but counting them twice leaves the slope
        // at 1.
        mcmcdata(k, 1) = (k >= 18 && k <= 30) ? 1.0f : 100.0f;
    }
    LATENT_FUNCTION_IONG();
    EXPECT_EQ(xinir(1, 1), 18);
    EXPECT_EQ(xinir(1, 2), 18);
    // Every counted channel has residual 1 against derivative 1.
    EXPECT_NEAR(delta_latent, 1.0, 1e-6);
    // Another spectrum's channels never enter.
    iong = 2;
    xini(2, 1) = 1;
    xfin(2, 1) = 10;
    nrois(2) = 0;
    for (int k = 1; k <= kChannels; ++k) latent_diff(k, 2) = 1.0f;
    // With no window the results must be written as zero, not left at the slope of about 1 from
    // the call before.
    LATENT_FUNCTION_IONG();
    EXPECT_EQ(delta_latent, 0.0f);
    EXPECT_EQ(sigma_latent, 0.0f);
}

TEST_F(LatentIong, EvaluationsStoreTheRecomputedSpectrum) {
    int calls = 0;
    fit_seam().CALC_FUNCTION = [] { ADD_FAILURE() << "all spectra recomputed"; };
    fit_seam().CALC_FUNCTION_IONG = [&] {
        ++calls;
        for (int k = 1; k <= kChannels; ++k) totspc(k, iong) = static_cast<float>(100 * calls + k);
    };
    iong = 2;
    xini(2, 1) = 4;
    xfin(2, 1) = 6;
    xini(2, 2) = 10;
    xfin(2, 2) = 12;
    nrois(2) = 2;
    // The order differs from the slot numbers, so the hundreds in a stored value tell which call
    // filled the slot: slot 3 holds 200 + k and slot 2 holds 300 + k.
    for (int j : {1, 3, 2}) DIF_LIMITS_IONG_K(j);
    EXPECT_EQ(calls, 3);
    // Channels 7..9 lie between the two windows and are stored too: the copy runs from the first
    // window's start to the last one's end.
    for (int k = 4; k <= 12; ++k) {
        EXPECT_EQ(partial(1, k, 2), 100.0f + k);
        EXPECT_EQ(partial(3, k, 2), 200.0f + k);
        EXPECT_EQ(partial(2, k, 2), 300.0f + k);
    }
    EXPECT_EQ(partial(2, 3, 2), 0.0f);
    EXPECT_EQ(partial(2, 13, 2), 0.0f);
    for (int k = 1; k <= kChannels; ++k) EXPECT_EQ(partial(2, k, 1), 0.0f);
}

TEST_F(LatentIong, PixeEvaluationsStoreTheMeasuredLinesOfOneLayer) {
    namespace cell = pixe::cell;
    iong = 2;
    PIXEDATA(2, 1).pixarea[cell::Ka12] = 100.0;
    PIXEDATA(2, 1).pixarea[cell::La12] = 0.5;  // not measured
    PIXEDATA(2, 1).pixarea[cell::Ma] = 50.0;
    int calls = 0;
    fit_seam().CALC_FUNCTION_IONG = [&] {
        ++calls;
        for (int c : {cell::Ka12, cell::La12, cell::Ma})
            PIXEFIT(2, 1).pixarea[c] = 10.0 * calls + c;
    };
    // A marker no simulation here produces; it must survive because the measured area of 0.5 is
    // too small for the line to be stored.
    PIXERESULTS_nlay(1, 4, 2).line(cell::La12) = -3.0;
    DIF_LIMITS_PIXE_K(1, 4, 2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(PIXERESULTS_nlay(1, 4, 2).line(cell::Ka12), 10.0 + cell::Ka12);
    EXPECT_EQ(PIXERESULTS_nlay(1, 4, 2).line(cell::Ma), 10.0 + cell::Ma);
    EXPECT_EQ(PIXERESULTS_nlay(1, 4, 2).line(cell::La12), -3.0);
    // The neighbouring slot and layer keep the zero they had after allocation, which pins down the
    // index order element, layer, slot.
    EXPECT_EQ(PIXERESULTS_nlay(1, 4, 1).line(cell::Ka12), 0.0);
    EXPECT_EQ(PIXERESULTS_nlay(1, 3, 2).line(cell::Ka12), 0.0);
}

}  // namespace
