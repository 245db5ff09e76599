// What the backscattering spectrum does around the channel yields: which isotopes count,
// noise, the detector kernel, partial spectra, efficiency, the multiple-scattering polynomial
// and channels below zero energy.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/physics/resolution.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/spctrm.hpp"
#include "engine/simulation/tests/spectrum_fixture.hpp"
#include "engine/state/random_state.hpp"

namespace qvr::spectest {
namespace {

// Exercises the backscattering spectrum by switching one feature at a time on a gold film over
// silicon and comparing runs. Each test changes the shared global state that SetUp laid out, calls
// run(), which builds the layer grid with LAYERM before SPCTRM uses it, and then reads totspc and
// partial. Most checks compare a second run with a copy of the first, since run() writes its
// result into the same arrays. State persists between runs within a test, so tests needing a fresh
// sample call au_on_si again.
class SpectrumRules : public SpectrumFixture {
  protected:
    // A thin gold film on 1000e15 at/cm2 of silicon.
    void SetUp() override { au_on_si(10.0, 1000.0); }

    // Centroid and second central moment (channels) of a spectrum over channels lo .. hi.
    struct Moments {
        double sum, mean, var;
    };
    // Calls value twice per channel, once for the centroid and once for the spread about it, so it
    // must return the same number both times. The sum over lo .. hi must not be zero, because both
    // moments are divided by it.
    template <class F>
    static Moments moments(F&& value, std::int32_t lo, std::int32_t hi) {
        double s = 0.0, s1 = 0.0, s2 = 0.0;
        for (std::int32_t n = lo; n <= hi; ++n) {
            const double v = value(n);
            s += v;
            s1 += v * n;
        }
        const double mean = s1 / s;
        for (std::int32_t n = lo; n <= hi; ++n) s2 += value(n) * (n - mean) * (n - mean);
        return {s, mean, s2 / s};
    }
    Moments gold_peak() const {
        // Gold scatters with K = 0.9225, so 2000 keV gives 1845 keV, near channel 922. Silicon
        // ends near channel 566 (K = 0.566) and stays outside this window.
        return moments([](std::int32_t n) { return static_cast<double>(totspc(n, 1)); }, 860, 990);
    }
    // Second moment of the gold peak for a detector of the given FWHM: the film's uniform
    // width (2.519 keV of 2 keV channels) and the Gaussian of the detector.
    static double expected_gold_var(double fwhm) {
        const double sigma = fwhm / 2.35482 / 2.0;
        // The 2.519 keV follow from au_on_si: 10 x 130 eV = 1.3 keV lost on the way in, times
        // 0.9225, plus 1.3 / cos(10 deg) on the way out. Change the film, stopping or angles and
        // this number must change too. For 15 keV FWHM the variance is 10.14 + 0.13 = 10.28
        // channels squared.
        const double width = 2.519 / 2.0;
        return sigma * sigma + width * width / 12.0;
    }
};

TEST_F(SpectrumRules, ElementWithoutAContributingIsotopeAddsNothing) {
    fsigfact(1, 1, 1) = false;
    flagfinal = true;
    run();
    for (std::int32_t n = 1; n <= NCH; ++n) {
        EXPECT_EQ(partial(1, n, 1), 0.0f) << n;
        EXPECT_EQ(totspc(n, 1), partial(2, n, 1)) << n;
    }
    // Channel 540 lies inside the silicon plateau, roughly channels 517 to 564, so the equality
    // above is not just zero against zero.
    EXPECT_GT(partial(2, 540, 1), 0.0f);
}

TEST_F(SpectrumRules, PoissonNoiseOnlyOutsidePureSimulationAndReproducibleFromTheSeeds) {
    resolution(15.0f);
    run();
    const std::vector<float> mean = total();
    auto noisy_run = [&](bool pure) {
        // All three generator variables are reset before each run; without that the second noisy
        // run would continue the sequence and differ from the first.
        seed1 = 12345;
        seed2 = 67890;
        rgauss_saved = false;
        poisson_noise = true;
        pure_simulation = pure;
        run();
        return total();
    };
    EXPECT_EQ(noisy_run(true), mean);
    const std::vector<float> a = noisy_run(false);
    const std::vector<float> b = noisy_run(false);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, mean);
    for (std::int32_t n = 1; n <= NCH; ++n) EXPECT_EQ(a[n], std::floor(a[n])) << n;
    // The noise-free spectrum must contain fractions, otherwise whole numbers in the noisy one
    // would prove nothing.
    bool fractional = false;
    for (std::int32_t n = 1; n <= NCH; ++n)
        fractional = fractional || mean[n] != std::floor(mean[n]);
    EXPECT_TRUE(fractional);
}

TEST_F(SpectrumRules, DetectorKernelRebuiltOnlyWhenTheResolutionIsFitted) {
    struct Case {
        bool fitted;
        double fwhm_seen;  // the width the gold peak shows
    };
    for (const Case c : {Case{false, 15.0}, Case{true, 30.0}}) {
        resolution(15.0f);
        // Read after resolution() has built the 15 keV kernel and before run(), so a changed stamp
        // can only come from the run. The expected variances, 10.3 and 40.7, are far enough apart
        // for the 5 % tolerance.
        const auto stamp = channel_kernel_stamp(1);
        exp_par(10, 1) = 30.0f;  // changed without a new kernel
        flag4par_iong(10, 1) = c.fitted;
        run();
        EXPECT_EQ(channel_kernel_stamp(1) != stamp, c.fitted);
        EXPECT_NEAR(gold_peak().var / expected_gold_var(c.fwhm_seen), 1.0, 0.05) << c.fitted;
    }
}

// The depth-dependent spread of every element: a table whose width is the detector's alone
// at every energy, Gaussian shape.
void gaussian_depth_spread(float fwhm) {
    flagfwhm(1) = 2;
    f_strag_function(1) = 1;
    for (std::int32_t e = 1; e <= nels; ++e) {
        // Two table points at 3000 and 0 keV enclose the 2000 keV beam, and both carry the same
        // width.
        fwhmconv(1, e) = 2;
        idepth(1, e) = 2;
        depth(1, e, 1, 1) = 3000.0f;
        depth(1, e, 1, 2) = 0.0f;
        depth(1, e, 2, 1) = fwhm;
        depth(1, e, 2, 2) = fwhm;
    }
}

TEST_F(SpectrumRules, DepthSpreadCarriesTheResolutionAndTheTotalIsNotSmearedAgain) {
    resolution(15.0f);
    run();
    const double smeared_once = gold_peak().var;
    EXPECT_NEAR(smeared_once / expected_gold_var(15.0), 1.0, 0.05);
    gaussian_depth_spread(15.0f);
    run();
    // Smearing with the detector a second time would give 2 x 10.14 + 0.13 = 20.4 and a ratio near
    // 2.
    EXPECT_NEAR(gold_peak().var / smeared_once, 1.0, 0.05);
}

TEST_F(SpectrumRules, PartialSpectraAndBackgroundAddUpToTheTotal) {
    struct Case {
        const char* what;
        std::int32_t spread_mode;
        float background;
        bool efficiency;
    };
    const Case cases[] = {
        {"detector smearing", 1, 0.0f, false},
        {"detector smearing and efficiency", 1, 0.0f, true},
        {"no smearing, background", 0, 7.0f, false},
        {"depth spread, background", 2, 7.0f, false},
        {"depth spread, background and efficiency", 2, 0.0f, true},
    };
    for (const Case& c : cases) {
        // Rebuilds the sample so that the spread mode and tables of the previous case do not carry
        // over.
        au_on_si(10.0, 1000.0);
        resolution(15.0f);
        flagfwhm(1) = c.spread_mode;
        if (c.spread_mode == 2) gaussian_depth_spread(15.0f);
        flagfinal = true;
        xini(1, 1) = 100;
        xfin(1, 1) = 1000;
        back = c.background;
        effi_flag(1) = c.efficiency;
        effi_emin(1) = 0.0f;
        effi_step(1) = 2.0f;
        for (std::int32_t k = 0; k <= static_cast<std::int32_t>(effi.ubound(1)); ++k) {
            // The efficiency rises with energy, 0.5 at index 0 and about 0.87 at index 922, so
            // total and partials agree only if both get the same value in each channel.
            effi(k, 1) = 0.5f + 0.0004f * static_cast<float>(k);
        }
        run();
        for (std::int32_t n = 100; n <= 1000; ++n) {
            const float sum = partial(1, n, 1) + partial(2, n, 1) + back(n, 1);
            // The absolute term covers channels whose total is zero or nearly so.
            EXPECT_NEAR(sum, totspc(n, 1), 1e-4f * std::fabs(totspc(n, 1)) + 1e-5f)
                << c.what << " channel " << n;
        }
        EXPECT_GT(totspc(922, 1), 10.0f) << c.what;
    }
}

TEST_F(SpectrumRules, ConstantEfficiencyScalesEveryComputedChannel) {
    resolution(15.0f);
    xini(1, 1) = 50;
    xfin(1, 1) = 1000;
    run();
    const std::vector<float> plain = total();
    effi_flag(1) = true;
    effi_step(1) = 5.0f;
    // A flat table makes the result independent of the energy step and of the lookup position.
    effi = 0.5f;
    run();
    for (std::int32_t n = 50; n <= 1000; ++n) EXPECT_FLOAT_EQ(totspc(n, 1), 0.5f * plain[n]) << n;
}

TEST_F(SpectrumRules, PolynomialMultipliesTheChannelsBelowTheCutoff) {
    flagfwhm(1) = 0;  // no smearing: every channel keeps its own counts
    xini(1, 1) = 100;
    xfin(1, 1) = 1000;
    run();
    const std::vector<float> plain = total();
    struct Case {
        std::int32_t cutoff;
        std::int32_t first_unchanged;
    };
    // Cutoff 500 expects a factor of 2 up to channel 499 and 1 from 500 on. Cutoff 40 lies below
    // the computed range, so nothing changes; 5000 lies above it, and 1024 simply exceeds the last
    // compared channel.
    for (const Case c : {Case{500, 500}, Case{40, 100}, Case{5000, 1024}}) {
        mscutoff(2, 1) = c.cutoff;
        mscutoff(1, 1) = c.cutoff;
        mspoly(1, 1, 1) = 2.0f;
        mspoly(2, 1, 1) = 2.0f;
        run();
        for (std::int32_t n = 100; n <= 1000; ++n) {
            const float factor = n < c.first_unchanged ? 2.0f : 1.0f;
            EXPECT_FLOAT_EQ(totspc(n, 1), factor * plain[n])
                << "cutoff " << c.cutoff << " channel " << n;
        }
    }
}

TEST_F(SpectrumRules, NoCountsBelowZeroEnergyInTheFinalCalculation) {
    // A gold film seen with 100 keV: the broad detector carries the peak down to channel 1.
    au_on_si(10.0, 1000.0, 100, 2.0, 100.0);
    driver_state::nlays = 1;
    // With 2 keV per channel the energy is -20 + 2n, which is zero at channel 10; channels 1 to 9
    // are negative.
    exp_par(2, 1) = -20.0f;
    resolution(60.0f);
    back = 5.0f;
    flagfinal = true;
    run();
    for (std::int32_t n = 1; n <= NCH; ++n) {
        if (n < 10) {
            EXPECT_EQ(totspc(n, 1), 0.0f) << n;
            EXPECT_EQ(partial(1, n, 1), 0.0f) << n;
        } else {
            EXPECT_GT(totspc(n, 1), 0.0f) << n;
        }
    }
    // The background alone would keep the total positive, so the gold partial is checked
    // separately.
    EXPECT_GT(partial(1, 10, 1), 0.0f);
}

TEST_F(SpectrumRules, NothingOutsideTheComputedRangeLeaksIntoIt) {
    resolution(15.0f);
    xini(1, 1) = 920;
    xfin(1, 1) = 1000;
    run();
    const std::vector<float> clean = total();
    // Plants huge stale counts everywhere. The gold peak sits next to the lower limit of 920,
    // within reach of the detector kernel, so any stale count smeared in from below would show.
    for (std::int32_t n = 1; n <= NCH; ++n) totspc(n, 1) = 1.0e6f;
    run();
    for (std::int32_t n = 920; n <= 1000; ++n) EXPECT_EQ(totspc(n, 1), clean[n]) << n;
}

TEST_F(SpectrumRules, ThinFilmGivesTheSameCountsByChannelsAndByInternalLayers) {
    flagfinal = true;
    run();
    double by_channels = 0.0;
    for (std::int32_t n = 1; n <= NCH; ++n) by_channels += partial(1, n, 1);
    autolayer(1) = true;
    // The empty hook leaves the grid from LAYERM in place, so both runs use the same layers. Only
    // sums are compared, not single channels.
    spectrum_entry_points().LAYERMAUTO = [] {};
    run();
    double by_layers = 0.0;
    for (std::int32_t n = 1; n <= NCH; ++n) by_layers += partial(1, n, 1);
    EXPECT_NEAR(by_layers / by_channels, 1.0, 1e-4);
}

TEST_F(SpectrumRules, LatentHooksRunInOrderOnTheEfficiencyCorrectedPartials) {
    au_on_si(10.0, 1000.0);
    alloc(b_ijk, 1, 2, nlay_max, NCH);
    alloc(k_ij, 1, 2, nlay_max, 4);
    flag_latent = true;
    std::vector<std::string> calls;
    double partial_sum = 0.0;
    spectrum_entry_points().VERIFY_LATENT = [&] {
        calls.push_back("VERIFY_LATENT");
        // Every yield of the spectrum came from one of the partial spectra.
        for (std::int32_t e = 1; e <= 2; ++e) {
            for (std::int32_t l = 1; l <= driver_state::nlays; ++l) {
                // The first two k_ij entries bound the channels filled for this element and layer;
                // a first above the last means none, and the loop is skipped.
                for (std::int32_t k = k_ij(1, e, l, 1); k <= k_ij(1, e, l, 2); ++k) {
                    partial_sum += b_ijk(1, e, l, k);
                }
            }
        }
    };
    spectrum_entry_points().CONV_LATENT = [&] { calls.push_back("CONV_LATENT"); };
    spectrum_entry_points().MAKE_LATENT = [&] { calls.push_back("MAKE_LATENT"); };
    run();
    flag_latent = false;
    // Comparing the whole list also proves that each hook ran exactly once.
    EXPECT_EQ(calls, (std::vector<std::string>{"VERIFY_LATENT", "CONV_LATENT", "MAKE_LATENT"}));
    EXPECT_GT(partial_sum, 0.0);
}

}  // namespace
}  // namespace qvr::spectest
