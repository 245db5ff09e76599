/*
 * Checks the fit figure that compares simulated spectra in totspc with measured ones in mcmcdata:
 * squared differences divided by mcmcvar, summed over channel windows into chig and from there
 * into X2. Tests that call NTESKSIM go through the fixture's fake simulation steps, while those
 * calling CALC_IONG_PURE or CALC_IONG_LOG fill the arrays themselves and test one spectrum's
 * figure. The plain form sums the terms as they are, the logarithmic one damps terms above
 * log_cutoff_sq. Flags, windows and results are shared global state, so a test has to set its
 * switches before the call and read chig and x2_nchan before the next one.
 */
#include "engine/simulation/ntesksim.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/simulation/tests/sim_fixture.hpp"

namespace qvr::simtest {
namespace {

using stopping_state::iong;

class Ntesksim : public SimFixture {};

TEST_F(Ntesksim, OneSigmaOffNormalisedAndNot) {
    make_sample(2, 100);
    for (std::int32_t g = 1; g <= 2; ++g) {
        for (std::int32_t ich = 1; ich <= 100; ++ich) mcmcdata(ich, g) = g - 1.0f;  // fakes write g
    }
    x2_scale = 100.0f - 2.0f * factnlay;  // started at the present two layers: factor 1
    x2_nspec = 2.0f;

    struct Case {
        bool normalised;
        float chig_each;
        float x2;
    };
    // Each spectrum has 100 terms of 1. Normalised, that is 100 / 100 channels / 2 spectra = 0.5
    // each; otherwise it stays 100.
    for (const Case c : {Case{true, 0.5f, 1.0f}, Case{false, 100.0f, 200.0f}}) {
        x2_normalised = c.normalised;
        float X2 = -1.0f;
        NTESKSIM(X2);
        EXPECT_FLOAT_EQ(chig(1), c.chig_each);
        EXPECT_FLOAT_EQ(chig(2), c.chig_each);
        EXPECT_FLOAT_EQ(X2, c.x2);
        // The count is that of the last spectrum computed, not the 200 of both.
        EXPECT_FLOAT_EQ(x2_nchan, 100.0f);
        // The shared loop counter is left one past the last spectrum.
        EXPECT_EQ(iong, 3);
    }
}

TEST_F(Ntesksim, CutOffTermsAndPlainTerms) {
    make_sample(1, 2);
    totspc(1, 1) = 1.0f;
    totspc(2, 1) = 1.0f;
    mcmcdata = 0.0f;
    mcmcvar(1, 1) = 1.0f;  // term 1
    mcmcvar(2, 1) = 0.2f;  // term 5
    xinir(1, 1) = 1;
    // With the limit at 1 the first term stays 1 and the second, 5, becomes 1 + ln 5 = 2.609.
    log_cutoff_sq = 1.0f;
    CALC_IONG_LOG(1);
    EXPECT_NEAR(chig(1), 1.0f + 2.6094379f, 1e-5f);
    CALC_IONG_PURE(1);
    EXPECT_NEAR(chig(1), 6.0f, 1e-5f);
    // The branches meet at c squared.
    log_cutoff_sq = 5.0f;
    CALC_IONG_LOG(1);
    EXPECT_NEAR(chig(1), 6.0f, 1e-5f);
}

TEST_F(Ntesksim, CutOffOverLongWindows) {
    // Terms of 1 everywhere and one term of 5 at several places of a long window (block
    // boundaries and the tail included): 1 + ln 5 for the large one, 1 for each other.
    for (const std::int32_t big : {1, 256, 257, 600, 603}) {
        make_sample(1, 603);
        totspc = 1.0f;
        mcmcdata = 0.0f;
        mcmcvar(big, 1) = 0.2f;
        log_cutoff_sq = 1.0f;
        CALC_IONG_LOG(1);
        EXPECT_NEAR(chig(1), 602.0f + 1.0f + std::log(5.0f), 1e-3f) << big;
        CALC_IONG_PURE(1);
        EXPECT_NEAR(chig(1), 602.0f + 5.0f, 1e-3f) << big;
    }
}

TEST_F(Ntesksim, LayerPenalty) {
    make_sample(1, 10);
    data_one_sigma_off();
    for (std::int32_t ich = 1; ich <= 10; ++ich) mcmcdata(ich, 1) = 0.0f;  // fake writes 1
    factnlay = 1.0f;
    struct Case {
        std::int32_t layers;
        float scale;
        float factor;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The factor is the scale over 100 minus the layers, here 90 / 80 = 1.125. At 100 layers the
    // divisor is 0 and the figure becomes infinite. A scale of 0 or less switches the penalty off,
    // so the same 100 layers then give 1.
    for (const Case c : {Case{20, 90.0f, 1.125f}, Case{10, 90.0f, 1.0f}, Case{100, 90.0f, inf},

                         Case{100, 0.0f, 1.0f}, Case{20, -10.0f, 1.0f}}) {
        driver_state::nlays = c.layers;
        x2_scale = c.scale;
        float X2 = 0.0f;
        NTESKSIM(X2);
        EXPECT_FLOAT_EQ(X2, 10.0f * c.factor) << c.layers << " layers, scale " << c.scale;
    }
}

TEST_F(Ntesksim, MarkovChainGetsNeitherPenaltyNorNormalisation) {
    make_sample(2, 100);
    for (std::int32_t g = 1; g <= 2; ++g) {
        for (std::int32_t ich = 1; ich <= 100; ++ich) mcmcdata(ich, g) = g - 1.0f;
    }
    x2_normalised = true;
    x2_nspec = 2.0f;
    x2_scale = 90.0f;
    driver_state::nlays = 20;
    flagchain = true;
    for (bool plain : {true, false}) {
        x2_standard = plain;
        // The terms of 1 lie below this limit, so both forms must give the same figure. Outside
        // the chain, these settings would apply the normalisation and a penalty of 1.125.
        log_cutoff_sq = 10.0f;
        float X2 = 0.0f;
        NTESKSIM(X2);
        EXPECT_FLOAT_EQ(chig(1), 100.0f);
        EXPECT_FLOAT_EQ(X2, 200.0f);
    }
}

TEST_F(Ntesksim, SummedSpectrumCountsOnlyInPlainSimulateOnly) {
    make_sample(2, 4);
    totspc = 1.0f;
    mcmcdata = 0.0f;
    fmultspec(1, 2) = 1;
    struct Case {
        bool plain;
        std::int32_t run;
        float x2;
    };
    // Each spectrum is worth 4, so 8 means that the summed one was included, which happens only in
    // the plain form with runtype 0.
    for (const Case c :
         {Case{true, 1, 4.0f}, Case{true, 0, 8.0f}, Case{false, 0, 4.0f}, Case{false, 1, 4.0f}}) {
        runtype = c.run;
        log_cutoff_sq = 10.0f;
        float X2 = 0.0f;
        if (c.plain) {
            NTESKSIM_PURE(X2);
        } else {
            NTESKSIM_LOG(X2);
        }
        EXPECT_FLOAT_EQ(X2, c.x2) << "plain " << c.plain << " run " << c.run;
    }
}

TEST_F(Ntesksim, UnmarkedSpectrumKeepsItsFigure) {
    make_sample(2, 4);
    totspc = 1.0f;
    mcmcdata = 0.0f;
    x2_scale = 90.0f;
    driver_state::nlays = 20;
    // Spectrum 2 would come out at 4.5 if it were computed, so the preset 7 shows that it is
    // neither recomputed nor given the penalty again.
    recalc_iong(2) = false;
    chig(2) = 7.0f;  // with whatever penalty applied when it was computed
    float X2 = 0.0f;
    NTESKSIM_PURE(X2);
    EXPECT_FLOAT_EQ(chig(1), 4.0f * 1.125f);
    EXPECT_FLOAT_EQ(chig(2), 7.0f);
    EXPECT_FLOAT_EQ(X2, 4.5f + 7.0f);
}

TEST_F(Ntesksim, LogarithmicSimsChannels) {
    make_sample(1, 2);
    rbsflag(1) = false;
    simsflag(1) = true;
    simslog(1) = true;
    totspc(1, 1) = -3.0f;
    mcmcdata(1, 1) = 5.0f;
    mcmcvar(1, 1) = 2.0f;
    totspc(2, 1) = 100.0f;
    sims_log_underflow_flag(2, 1) = true;
    xinir(1, 1) = 1;
    CALC_IONG_PURE(1);
    // The negative logarithmic value counts as 0: (5 - 0)^2 / 2 = 12.5, where -3 itself would give
    // 32. The flagged channel adds no term despite its value of 100.
    EXPECT_FLOAT_EQ(chig(1), 12.5f);
    EXPECT_FLOAT_EQ(x2_nchan, 2.0f);  // the flagged channel is still a window channel
    // Not logarithmic: the negative value enters the difference as it is, every channel counts.
    simslog(1) = false;
    mcmcvar(2, 1) = 1.0f;
    CALC_IONG_PURE(1);
    EXPECT_FLOAT_EQ(chig(1), 32.0f + 10000.0f);
}

TEST_F(Ntesksim, PixeLines) {
    make_sample(1, 4);
    rbsflag(1) = false;
    pixeflag(1) = true;
    PixeData& d = PIXEDATA(1, 1);
    d.pixarea[1] = 0.5;  // K: below 1, left out
    d.pixsigma[1] = 0.1;
    d.pixarea[9] = 1.0;  // L: counted
    d.pixsigma[9] = 0.5;
    PIXEFIT(1, 1).pixarea[9] = 2.0;  // term ((1 - 2) / 0.5)^2 = 4
    PIXEDATA(1, 2).pixarea[21] = 10.0;
    PIXEDATA(1, 2).pixsigma[21] = 1.0;
    PIXEFIT(1, 2).pixarea[21] = 10.0;  // term 0, counted
    x2_normalised = true;
    x2_nspec = 2.0f;
    CALC_IONG_PURE(1);
    // The plain figure for lines stays undivided even with x2_normalised set. The cut-off form
    // below divides the same 4 by 2 counted lines and 2 spectra.
    EXPECT_FLOAT_EQ(chig(1), 4.0f);
    EXPECT_FLOAT_EQ(x2_nchan, 2.0f);
    log_cutoff_sq = 100.0f;
    CALC_IONG_LOG(1);
    EXPECT_FLOAT_EQ(chig(1), 4.0f / (2.0f * 2.0f));
    // Every line below 1: figure 0 and no count.
    d.pixarea[9] = 0.9;
    PIXEDATA(1, 2).pixarea[21] = 0.0;
    CALC_IONG_LOG(1);
    // With no line counted the normalisation would be 0 / 0, and the figure has to be 0 instead.
    EXPECT_FLOAT_EQ(chig(1), 0.0f);
    EXPECT_FLOAT_EQ(x2_nchan, 0.0f);
}

TEST_F(Ntesksim, EmptyCases) {
    make_sample(0, 4);
    float X2 = -1.0f;
    NTESKSIM(X2);
    EXPECT_FLOAT_EQ(X2, 0.0f);
    EXPECT_EQ(iong, 1);

    make_sample(1, 4);
    x2_normalised = true;
    xinir(1, 1) = 4;
    xfin(1, 1) = 3;
    // The window from 4 to 3 is empty, so this old figure must be overwritten with 0 and not kept
    // or divided by a channel count of 0.
    chig(1) = 9.0f;
    for (bool plain : {true, false}) {
        plain ? CALC_IONG_PURE(1) : CALC_IONG_LOG(1);
        EXPECT_FLOAT_EQ(chig(1), 0.0f);
        EXPECT_FLOAT_EQ(x2_nchan, 0.0f);
    }
    // No technique flag at all.
    rbsflag(1) = false;
    xfin(1, 1) = 4;
    CALC_IONG_PURE(1);
    EXPECT_FLOAT_EQ(chig(1), 0.0f);
    EXPECT_FLOAT_EQ(x2_nchan, 0.0f);
}

TEST_F(Ntesksim, OverlappingWindowsCountAChannelTwice) {
    make_sample(1, 10);
    totspc = 1.0f;
    mcmcdata = 0.0f;
    nrois(1) = 2;
    // Both windows consist of channel 5 alone, whose term of 1 is added once per window.
    xinir(1, 1) = xinir(1, 2) = 5;
    xfin(1, 1) = xfin(1, 2) = 5;
    CALC_IONG_PURE(1);
    EXPECT_FLOAT_EQ(chig(1), 2.0f);
    EXPECT_FLOAT_EQ(x2_nchan, 2.0f);
}

TEST_F(Ntesksim, ComputesOnlyMarkedSpectraAndSetsWindows) {
    make_sample(2, 50);
    ifwhmx2(1) = 3;
    recalc_iong(2) = false;
    float X2 = 0.0f;
    NTESKSIM(X2);
    // Both recorded calls belong to spectrum 1, as the unmarked spectrum 2 is not simulated.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "LAYERM g=1");
    // The window starts one channel past the 3 set in ifwhmx2.
    EXPECT_EQ(xinir(1, 1), 4);
    xinir(2, 1) = 9;
    NTESKSIM(X2);
    EXPECT_EQ(xinir(2, 1), 9);  // not recomputed, window untouched
    EXPECT_EQ(iong, 3);
}

}  // namespace
}  // namespace qvr::simtest
