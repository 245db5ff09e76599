#include "engine/physics/resolution.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/tests/spreading_fixture.hpp"

namespace qvr {
namespace {

using spreadtest::fwhm_per_sigma;
using spreadtest::gauss_mass;

class ResolutionTest : public spreadtest::SpreadFixture {
  protected:
    double kernel_sum() const {
        double s = dsigmad(0, iong);
        for (std::int32_t j = 1; j <= ifwhmc(iong); ++j) s += 2.0 * dsigmad(j, iong);
        return s;
    }
    double kernel_second_moment() const {
        double s = 0;
        for (std::int32_t j = 1; j <= ifwhmc(iong); ++j) s += 2.0 * j * j * dsigmad(j, iong);
        return s;
    }
    Moments total_moments() const {
        return moments([](std::int32_t c) { return static_cast<double>(totspc(c, iong)); });
    }
};

TEST_F(ResolutionTest, DetectorKernel) {
    struct Case {
        const char* what;
        std::int32_t channels;
        float fwhm, gain;
        double sigma;       // FWHM / 2.35482 / gain, at least 0.001
        std::int32_t half;  // max(5, int(4.798526 sigma) + 1), below the channel count
    };
    const Case cases[] = {
        {"20 keV at 2 keV per channel", 1024, 20.0f, 2.0f, 4.246609, 21},
        {"perfect detector", 1024, 0.0f, 2.0f, 0.001, 5},
        {"narrow", 1024, 0.3f * 2.35482f, 1.0f, 0.3, 5},
        {"wider than the spectrum", 8, 4.2f * 2.35482f, 1.0f, 4.2, 7},
        {"wide", 1024, 100.0f, 1.0f, 42.46609, 204},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make(1, c.channels);
        exp_par(10, 1) = c.fwhm;
        exp_par(1, 1) = c.gain;
        ICONV();
        EXPECT_NEAR(sigfwhm(1), c.sigma, 2e-6 * c.sigma);
        EXPECT_EQ(ifwhmc(1), c.half);
        // Every weight is the Gaussian's mass over its channel, to Simpson's accuracy, unless
        // the kernel was scaled down to sum 1.
        const double sum = kernel_sum();
        EXPECT_LE(sum, 1.0 + 1e-6);
        if (c.sigma > 1.0 && c.half > 4.8 * c.sigma) {
            for (std::int32_t j = 0; j <= c.half; ++j) {
                EXPECT_NEAR(dsigmad(j, 1), gauss_mass(j - 0.5, j + 0.5, c.sigma), 2e-5)
                    << "offset " << j;
            }
            // A Gaussian smeared over a channel: variance sigma^2 + 1/12.
            EXPECT_NEAR(kernel_second_moment(), c.sigma * c.sigma + 1.0 / 12.0,
                        1e-4 * (c.sigma * c.sigma + 1.0 / 12.0));
        }
    }
}

TEST_F(ResolutionTest, KernelSumScaledDownNeverUp) {
    // 20 keV at 2 keV per channel: Simpson's sum over 21 channels each side is 0.9999996 and
    // stays as it is.
    exp_par(10, 1) = 20.0f;
    exp_par(1, 1) = 2.0f;
    ICONV();
    EXPECT_NEAR(kernel_sum(), 0.9999996, 3e-7);
    EXPECT_NEAR(dsigmad(0, 1), gauss_mass(-0.5, 0.5, 4.246609), 2e-5);
    // A width of 0.3 channel: Simpson's rule overestimates the central channel (sum 1.114);
    // the kernel is scaled to 1.
    exp_par(10, 1) = 0.3f * 2.35482f;
    exp_par(1, 1) = 1.0f;
    ICONV();
    EXPECT_NEAR(kernel_sum(), 1.0, 1e-6);
    // A perfect detector: everything in the central channel.
    exp_par(10, 1) = 0.0f;
    ICONV();
    EXPECT_FLOAT_EQ(dsigmad(0, 1), 1.0f);
    for (std::int32_t j = 1; j <= 5; ++j) EXPECT_EQ(dsigmad(j, 1), 0.0f);
}

TEST_F(ResolutionTest, ConstantSmearingKeepsIntensityAndTouchesOnlyTheWindow) {
    exp_par(10, 1) = 20.0f;
    exp_par(1, 1) = 2.0f;
    xini(1, 1) = 100;
    xfin(1, 1) = 900;
    ICONV();
    const std::int32_t h = ifwhmc(1);
    ASSERT_EQ(h, 21);
    for (std::int32_t c = 1; c <= NCH; ++c) totspc(c, 1) = 0.0f;
    totspc(500, 1) = 1000.0f;
    // Outside the window widened by h nothing may change, however large.
    totspc(100 - h - 1, 1) = 77.0f;
    totspc(900 + h + 1, 1) = 55.0f;
    totspc(3, 1) = 11.0f;
    CONVFWHM(0);
    EXPECT_EQ(totspc(100 - h - 1, 1), 77.0f);
    EXPECT_EQ(totspc(900 + h + 1, 1), 55.0f);
    EXPECT_EQ(totspc(3, 1), 11.0f);
    totspc(100 - h - 1, 1) = 0.0f;
    totspc(900 + h + 1, 1) = 0.0f;
    totspc(3, 1) = 0.0f;
    const Moments m = total_moments();
    EXPECT_NEAR(m.sum, 1000.0, 1e-3);
    EXPECT_NEAR(m.mean, 500.0, 1e-4);
    const double sigma = 20.0 / fwhm_per_sigma / 2.0;
    EXPECT_NEAR(m.var, sigma * sigma + 1.0 / 12.0, 1e-3 * sigma * sigma);
    // counts is the spectrum of mode 1, and the geometry's own total is then left alone.
    counts(400) = 10.0f;
    CONVFWHM(1);
    EXPECT_NEAR(counts(400), 10.0 * gauss_mass(-0.5, 0.5, sigma), 1e-4);
    EXPECT_NEAR(counts(421), 10.0 * gauss_mass(20.5, 21.5, sigma), 1e-6);
    EXPECT_EQ(counts(422), 0.0f);
    EXPECT_NEAR(total_moments().sum, 1000.0, 1e-3);
    // Any other mode does nothing.
    CONVFWHM(2);
    EXPECT_NEAR(counts(400), 10.0 * gauss_mass(-0.5, 0.5, sigma), 1e-4);
}

TEST_F(ResolutionTest, IntensityNearTheSpectrumEndsIsLost) {
    exp_par(10, 1) = 4.0f * 2.35482f;  // sigma 4 channels
    counts(2) = 1.0f;
    counts(NCH - 1) = 1.0f;
    CONVFWHM(1);
    double kept = 0;
    for (std::int32_t c = 1; c <= NCH; ++c) kept += counts(c);
    // Each spike keeps the mass from its channel's lower edge -1.5 below it (channels 1 ..),
    // the other side whole within the half-width of 20 channels.
    const double each = gauss_mass(-1.5, 20.5, 4.0);
    EXPECT_NEAR(kept, 2.0 * each, 1e-4);
}

TEST_F(ResolutionTest, EnergyDependentWidth) {
    // FWHM = 10 keV + 0.01 E at 1 keV per channel with a 50 keV offset: channel 200 lies at
    // 250 keV (FWHM 12.5 keV), channel 800 at 850 keV (FWHM 18.5 keV).
    exp_par(10, 1) = 10.0f;
    exp_par(11, 1) = 0.01f;
    exp_par(2, 1) = 50.0f;
    counts(200) = 1.0f;
    CONVFWHM(1);
    const double s200 = 12.5 / fwhm_per_sigma;
    Moments m = counts_moments();
    EXPECT_NEAR(m.mean, 200.0, 1e-4);
    EXPECT_NEAR(m.var, s200 * s200 + 1.0 / 12.0, 2e-3 * s200 * s200);
    EXPECT_NEAR(sigfwhm(1), s200, 1e-5 * s200);
    counts.fill(0.0f);
    counts(800) = 1.0f;
    CONVFWHM(1);
    const double s800 = 18.5 / fwhm_per_sigma;
    m = counts_moments();
    EXPECT_NEAR(m.var, s800 * s800 + 1.0 / 12.0, 2e-3 * s800 * s800);
    EXPECT_NEAR(sigfwhm(1), s800, 1e-5 * s800);
}

TEST_F(ResolutionTest, EnergyDependentWidthNeverBelowOneChannel) {
    exp_par(10, 1) = 0.001f;
    exp_par(11, 1) = 1e-7f;
    counts(300) = 1.0f;
    CONVFWHM(1);
    EXPECT_EQ(sigfwhm(1), 1.0f);
    const Moments m = counts_moments();
    EXPECT_NEAR(m.var, 1.0 + 1.0 / 12.0, 2e-3);
    // The constant resolution has no such floor.
    exp_par(10, 1) = 0.01f;
    exp_par(11, 1) = 0.0f;
    ICONV();
    EXPECT_NEAR(sigfwhm(1), 0.01 / 2.35482, 1e-8);
}

TEST_F(ResolutionTest, WidenedSmearingOfTheDoubleScatteringSpectrum) {
    // 20 keV at 2 keV per channel, window 200 .. 300: the range runs from
    // 200 - (int(4.798526 x 3 sigma) + 1) = 138 to 300 + int(4.798526 sigma) + 1 = 321.
    exp_par(10, 1) = 20.0f;
    exp_par(1, 1) = 2.0f;
    xini(1, 1) = 200;
    xfin(1, 1) = 300;
    const double sigma = 20.0 / fwhm_per_sigma / 2.0;
    struct Case {
        std::int32_t channel;
        double factor;  // 3 - 2 (c - 138) / (321 - 138)
    };
    const Case cases[] = {{138, 3.0}, {321, 1.0}, {229, 3.0 - 2.0 * 91.0 / 183.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        counts.fill(0.0f);
        counts(c.channel) = 1.0f;
        // Just outside the range: not spread, not cleared (the spike may add to them).
        counts(137) = 5.0f;
        counts(322) = 5.0f;
        counts(20) = 7.0f;
        CONVFWHM(-1);
        EXPECT_NEAR(sigfwhm(1), c.factor * sigma, 1e-5 * c.factor * sigma);
        EXPECT_GE(counts(137), 5.0f);
        EXPECT_GE(counts(322), 5.0f);
        EXPECT_EQ(counts(20), 7.0f);
        counts(137) -= 5.0f;
        counts(322) -= 5.0f;
        counts(20) = 0.0f;
        const double s = c.factor * sigma;
        const Moments m = counts_moments();
        EXPECT_NEAR(m.var, s * s + 1.0 / 12.0, 2e-3 * s * s);
    }
}

TEST_F(ResolutionTest, ConstantSmearingAfterAWidenedOneUsesTheDetectorKernel) {
    exp_par(10, 1) = 20.0f;
    exp_par(1, 1) = 2.0f;
    flagfwhm(1) = 1;
    ICONV();
    counts(500) = 1.0f;
    CONVFWHM(-1);
    // The widened smearing overwrote the shared kernel storage; the total of the spectrum is
    // smeared with the detector's own width all the same.
    totspc(500, 1) = 1.0f;
    CONVFWHM(0);
    const double sigma = 20.0 / fwhm_per_sigma / 2.0;
    const Moments m = total_moments();
    EXPECT_NEAR(m.var, sigma * sigma + 1.0 / 12.0, 1e-3 * sigma * sigma);
    EXPECT_NEAR(sigfwhm(1), sigma, 1e-5);
}

TEST_F(ResolutionTest, KernelsArePerGeometry) {
    exp_par(10, 1) = 20.0f;
    exp_par(1, 1) = 2.0f;
    exp_par(10, 2) = 5.0f;
    exp_par(1, 2) = 1.0f;
    iong = 1;
    ICONV();
    iong = 2;
    ICONV();
    EXPECT_EQ(ifwhmc(1), 21);
    EXPECT_EQ(ifwhmc(2), 11);  // sigma 2.1233: int(10.19) + 1
    totspc(300, 2) = 1.0f;
    CONVFWHM(0);
    const Moments m = moments([](std::int32_t c) { return double(totspc(c, 2)); });
    const double s2 = 5.0 / fwhm_per_sigma;
    EXPECT_NEAR(m.var, s2 * s2 + 1.0 / 12.0, 2e-3 * s2 * s2);
    for (std::int32_t c = 1; c <= NCH; ++c) ASSERT_EQ(totspc(c, 1), 0.0f);
}

}  // namespace
}  // namespace qvr
