#include "engine/physics/spreading.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/physics/resolution.hpp"
#include "engine/physics/tests/spreading_fixture.hpp"

namespace qvr {
namespace {

using spreadtest::fwhm_per_sigma;
using spreadtest::gauss_mass;

// Gamma density with mean m and standard deviation s, in double precision.
double gamma_density(double x, double m, double s) {
    if (x <= 0) return 0;
    const double k = (m / s) * (m / s);
    const double l = m / (s * s);
    return std::exp(k * std::log(l) - std::lgamma(k) - l * x + (k - 1) * std::log(x));
}

// Composite Simpson integral in double precision.
template <class F>
double simpson(F f, double a, double b, int n = 2000) {
    const double h = (b - a) / n;
    double s = f(a) + f(b);
    for (int i = 1; i < n; ++i) s += f(a + i * h) * (i % 2 ? 4 : 2);
    return s * h / 3;
}

double phi(double x) {
    return std::exp(-0.5 * x * x) / std::sqrt(2 * std::numbers::pi);
}
double Phi(double x) {
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

class SpreadingTest : public spreadtest::SpreadFixture {
  protected:
    // One unspread yield y at channel b and energy e.
    void one_yield(std::int32_t b, float e, float y = 1.0f) {
        ichan = b;
        emean = e;
        nkern_lo = 0;
        nkern_hi = 0;
        values(0) = y;
    }
    double total() const {
        double s = 0;
        for (std::int32_t c = 1; c <= NCH; ++c) s += counts(c);
        return s;
    }
};

// ---------------------------------------------------------------- Gaussian kernel

TEST_F(SpreadingTest, GaussianSpreadHasTheTableWidth) {
    // A FWHM of 14.1289 keV (sigma 6 keV) at every depth, 2 keV per channel: sigma 3 channels.
    exp_par(1, 1) = 2.0f;
    table(1, {{2000.0f, 14.12892f}, {1000.0f, 14.12892f}, {0.0f, 14.12892f}});
    one_yield(500, 1500.0f, 100.0f);
    CONVDEPT(1, 1, 2);
    EXPECT_NEAR(sigfwhm(1), 3.0, 1e-5);
    EXPECT_EQ(ifwhmc(1), 15);  // int(14.40) + 1
    const Moments m = counts_moments();
    EXPECT_NEAR(m.sum, 100.0, 1e-3);
    EXPECT_NEAR(m.mean, 500.0, 1e-4);
    EXPECT_NEAR(m.var, 9.0 + 1.0 / 12.0, 1e-3 * 9.0);
    for (std::int32_t j = -15; j <= 15; ++j) {
        EXPECT_NEAR(counts(500 + j), 100.0 * gauss_mass(j - 0.5, j + 0.5, 3.0), 2e-3) << j;
    }
    EXPECT_FALSE(flag_newkern);
}

TEST_F(SpreadingTest, WidthLookUp) {
    // FWHM rises with depth; the energies fall. Widths in channels of 1 keV.
    const std::vector<std::pair<float, float>> points = {
        {1000.0f, 10.0f}, {900.0f, 20.0f}, {800.0f, 30.0f}, {700.0f, 40.0f}};
    struct Case {
        const char* what;
        std::int32_t start;  // remembered point
        float energy;
        double fwhm;
        std::int32_t remembered;
    };
    const Case cases[] = {
        {"above the surface", 4, 1200.0f, 10.0, 4},
        {"at the surface", 4, 1000.0f, 10.0, 2},
        {"between points 2 and 3", 4, 850.0f, 25.0, 3},
        {"a quarter below point 1", 4, 975.0f, 12.5, 2},
        {"below the remembered point", 3, 750.0f, 30.0, 3},
        {"below the deepest point", 4, 600.0f, 40.0, 4},
        {"start beyond the table", 9, 850.0f, 25.0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make(1, 1024);
        table(1, points);
        idepthcur = c.start;
        one_yield(500, c.energy);
        CONVDEPT(1, 1, 2);
        EXPECT_NEAR(sigfwhm(1), c.fwhm / fwhm_per_sigma, 1e-5 * c.fwhm);
        EXPECT_EQ(idepthcur, c.remembered);
    }
}

TEST_F(SpreadingTest, SweepFromLowToHighEnergy) {
    // Points every 100 keV from 1000 keV down to 0, FWHM 10 keV at even points and 20 keV at
    // odd ones: every step of the sweep changes the width by far more than 0.2 %.
    std::vector<std::pair<float, float>> points;
    for (int k = 0; k <= 10; ++k) {
        points.emplace_back(1000.0f - 100.0f * static_cast<float>(k), k % 2 ? 20.0f : 10.0f);
    }
    table(1, points);
    for (float e = 5.0f; e < 1000.0f; e += 37.0f) {
        SCOPED_TRACE(e);
        one_yield(500, e);
        CONVDEPT(1, 1, 2);
        // Linear between the two points around e, worked from the point spacing.
        const int upper = static_cast<int>((1000.0 - e) / 100.0);  // the point above, 0-based
        const double t = (1000.0 - 100.0 * upper - e) / 100.0;     // 0 at it, 1 at the next
        const double w_up = upper % 2 ? 20.0 : 10.0;
        const double w_down = upper % 2 ? 10.0 : 20.0;
        EXPECT_NEAR(sigfwhm(1), (w_up + t * (w_down - w_up)) / fwhm_per_sigma, 1e-4);
        EXPECT_EQ(idepthcur, upper + 2);  // the deeper point of the interval, 1-based
    }
}

TEST_F(SpreadingTest, EqualEnergiesGiveTheMeanWidth) {
    table(1, {{1000.0f, 10.0f}, {800.0f, 20.0f}, {800.0f, 40.0f}, {600.0f, 50.0f}});
    idepthcur = 3;
    one_yield(500, 800.0f);
    CONVDEPT(1, 1, 2);
    // Point 3 and 2 share 800 keV: the search from point 3 finds that interval first.
    EXPECT_NEAR(sigfwhm(1), 30.0 / fwhm_per_sigma, 1e-4);
}

TEST_F(SpreadingTest, KernelReuse) {
    // FWHM 10 keV at 1000 keV to 20 keV at 0 keV: 0.01 keV of FWHM per keV of energy.
    struct Case {
        const char* what;
        float second_energy;
        bool flag;
        bool rebuilt;
    };
    const Case cases[] = {
        {"0.1 % wider", 498.0f, false, false},  // 15.02 keV against 15 keV
        {"0.23 % wider", 496.5f, false, true},  // 15.035
        {"0.1 % narrower", 501.5f, false, false},    {"rebuild flag", 499.0f, true, true},
        {"above the surface", 1500.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make(1, 1024);
        table(1, {{1000.0f, 10.0f}, {0.0f, 20.0f}});
        one_yield(400, 500.0f);
        CONVDEPT(1, 1, 2);
        const float first_sigma = sigfwhm(1);
        const std::uint64_t first = channel_kernel_stamp(1);
        EXPECT_NEAR(first_sigma, 15.0 / fwhm_per_sigma, 1e-5);
        flag_newkern = c.flag;
        one_yield(600, c.second_energy);
        CONVDEPT(1, 1, 2);
        EXPECT_EQ(channel_kernel_stamp(1) != first, c.rebuilt);
        EXPECT_EQ(sigfwhm(1) != first_sigma, c.rebuilt);
    }
}

TEST_F(SpreadingTest, NarrowWidthKeepsTheMinimumHalfWidth) {
    table(1, {{1000.0f, 0.1f * 2.35482f}, {0.0f, 0.1f * 2.35482f}});
    one_yield(500, 500.0f);
    CONVDEPT(1, 1, 2);
    EXPECT_EQ(ifwhmc(1), 5);
    EXPECT_NEAR(total(), 1.0, 1e-6);  // Simpson overshoots at 0.1 channel: scaled down to 1
}

TEST_F(SpreadingTest, ZeroWidthKeepsTheYieldInItsChannel) {
    table(1, {{1000.0f, 0.0f}, {0.0f, 0.0f}});
    one_yield(500, 500.0f, 3.0f);
    CONVDEPT(1, 1, 2);
    EXPECT_FLOAT_EQ(counts(500), 3.0f);
    EXPECT_EQ(counts(499), 0.0f);
    EXPECT_TRUE(std::isfinite(sigfwhm(1)));
}

TEST_F(SpreadingTest, SpreadOutsideTheWindowsIsLost) {
    table(1, {{1000.0f, 4.0f * 2.35482f}, {0.0f, 4.0f * 2.35482f}});
    xini(1, 1) = 100;
    nrois(1) = 2;
    xfin(1, 2) = 200;
    // Yield at the window's lower edge: the half below is lost.
    one_yield(100, 500.0f);
    CONVDEPT(1, 1, 2);
    EXPECT_EQ(counts(99), 0.0f);
    EXPECT_NEAR(total(), gauss_mass(-0.5, 20.5, 4.0), 1e-4);
    // Centre outside the window: only what reaches inside stays.
    counts.fill(0.0f);
    one_yield(95, 500.0f);
    CONVDEPT(1, 1, 2);
    EXPECT_EQ(counts(95), 0.0f);
    EXPECT_NEAR(total(), gauss_mass(4.5, 20.5, 4.0), 1e-4);
    // The reaction routine keeps the central channel wherever it is a channel.
    counts.fill(0.0f);
    one_yield(95, 0.0f);
    CONVDEPTNRA(1, 500.0f, 1);
    EXPECT_NEAR(counts(95), gauss_mass(-0.5, 0.5, 4.0), 1e-5);
    EXPECT_NEAR(total(), gauss_mass(-0.5, 0.5, 4.0) + gauss_mass(4.5, 20.5, 4.0), 1e-4);
    counts.fill(0.0f);
    one_yield(0, 0.0f);
    CONVDEPTNRA(1, 500.0f, 1);
    EXPECT_EQ(total(), 0.0);
}

TEST_F(SpreadingTest, WindowOfInputChannels) {
    table(1, {{1000.0f, 3.0f * 2.35482f}, {0.0f, 3.0f * 2.35482f}});
    ichan = 500;
    emean = 500.0f;
    nkern_lo = 2;
    nkern_hi = 1;
    values(-2) = 1.0f;
    values(-1) = 2.0f;
    values(0) = 3.0f;
    values(1) = 4.0f;
    CONVDEPT(1, 1, 2);
    const Moments m = counts_moments();
    EXPECT_NEAR(m.sum, 10.0, 1e-4);
    EXPECT_NEAR(m.mean, (498.0 + 2 * 499.0 + 3 * 500.0 + 4 * 501.0) / 10.0, 1e-4);
}

TEST_F(SpreadingTest, PerLayerPartialSpectra) {
    table(2, {{1000.0f, 2.0f * 2.35482f}, {0.0f, 2.0f * 2.35482f}});
    flag_latent = true;
    for (std::int32_t L = 1; L <= NLAY; ++L) {
        k_ij(1, 2, L, 1) = NCH;
        k_ij(1, 2, L, 2) = 0;
    }
    xini(1, 1) = 300;
    xfin(1, 1) = 700;
    one_yield(303, 500.0f, 5.0f);
    CONVDEPT(2, 3, 2);
    // Half-width 10: channels 293 .. 313, of which 300 .. 313 inside the window.
    EXPECT_EQ(k_ij(1, 2, 3, 1), 300);
    EXPECT_EQ(k_ij(1, 2, 3, 2), 313);
    EXPECT_EQ(k_ij(1, 2, 1, 1), NCH);  // other layers untouched
    for (std::int32_t c = 1; c <= NCH; ++c) {
        ASSERT_EQ(b_ijk(1, 2, 3, c), counts(c)) << c;
        ASSERT_EQ(b_ijk(1, 2, 1, c), 0.0f);
    }
    // The gamma routine without a loss delivers the window unspread and widens the range.
    one_yield(650, 500.0f, 2.0f);
    nkern_lo = 1;
    nkern_hi = 2;
    values(-1) = 1.0f;
    evals(2) = 600.0f;  // the surface lies below channel 650: no loss
    CONVDEPT_GAMMA(2, 3, 3);
    EXPECT_EQ(b_ijk(1, 2, 3, 649), 1.0f);
    EXPECT_EQ(b_ijk(1, 2, 3, 650), 2.0f);
    EXPECT_EQ(k_ij(1, 2, 3, 2), 652);
    EXPECT_EQ(nkern_lo, 1);
    EXPECT_EQ(nkern_hi, 2);
}

TEST_F(SpreadingTest, WindowClippingWithAndWithoutPartialSpectra) {
    // sigma 4 channels, half-width 20; yields near and beyond the window's ends. The mass kept
    // is the Gaussian's over the window's channels; the per-layer mode delivers the same.
    struct Case {
        std::int32_t base, lo, hi;  // base channel, window xini .. xfin
    };
    const Case cases[] = {{300, 290, 700}, {695, 290, 700}, {280, 290, 700}, {720, 290, 700},
                          {5, 1, 1024},    {1020, 1, 1024}, {500, 495, 503}, {269, 290, 700}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        std::vector<float> plain;
        for (bool latent : {false, true}) {
            make(1, 1024);
            table(1, {{1000.0f, 4.0f * 2.35482f}, {0.0f, 4.0f * 2.35482f}});
            xini(1, 1) = c.lo;
            xfin(1, 1) = c.hi;
            flag_latent = latent;
            for (std::int32_t L = 1; L <= NLAY; ++L) {
                k_ij(1, 1, L, 1) = NCH;
                k_ij(1, 1, L, 2) = 0;
            }
            one_yield(c.base, 500.0f, 2.0f);
            CONVDEPT(1, 1, 2);
            if (!latent) {
                for (std::int32_t ch = 1; ch <= NCH; ++ch) plain.push_back(counts(ch));
                const double kept =
                    2.0 * gauss_mass(std::max(c.lo, c.base - 20) - c.base - 0.5,
                                     std::min(c.hi, c.base + 20) - c.base + 0.5, 4.0);
                EXPECT_NEAR(total(), std::max(kept, 0.0), 2e-4);
            } else {
                for (std::int32_t ch = 1; ch <= NCH; ++ch) {
                    ASSERT_EQ(counts(ch), plain[static_cast<std::size_t>(ch - 1)]) << ch;
                }
            }
        }
    }
}

TEST_F(SpreadingTest, FitMarginOnlyGrows) {
    // sigma 10 channels: w = int(30.35) + 1 = 31; with a starting margin of 10,
    // g = -2 ln(0.31 / 10) = 6.9483 and the margin becomes int(2.63596 x 10) + 1 = 27.
    struct Case {
        const char* what;
        bool sampler, forced;
        std::int32_t margin;
    };
    const Case cases[] = {
        {"free", false, false, 27},
        {"sampler running", true, false, 0},
        {"regions forced", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make(1, 1024);
        flagchain = c.sampler;
        forceroi(1) = c.forced;
        table(1,
              {{1000.0f, 10.0f * 2.35482f}, {500.0f, 10.0f * 2.35482f}, {0.0f, 2.0f * 2.35482f}});
        one_yield(500, 700.0f);
        CONVDEPT(1, 1, 2);
        EXPECT_EQ(ifwhmx2(1), c.margin);
        // A narrower kernel later never lowers it.
        one_yield(500, 10.0f);
        CONVDEPT(1, 1, 2);
        EXPECT_EQ(ifwhmx2(1), c.margin);
    }
    flagchain = false;
}

// ---------------------------------------------------------------- reaction spectra

TEST_F(SpreadingTest, ReactionWidthSearchAndOwnMemoryPerGeometry) {
    // Energies fall with depth; below the deepest interval the width is extrapolated.
    const std::vector<std::pair<float, float>> points = {
        {1000.0f, 10.0f}, {800.0f, 20.0f}, {600.0f, 24.0f}};
    struct Case {
        float energy;
        double fwhm;
    };
    const Case cases[] = {{1100.0f, 10.0}, {900.0f, 15.0}, {700.0f, 22.0}, {500.0f, 26.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.energy);
        table(1, points);
        idepthcur = 1;  // not used by this routine
        one_yield(500, 0.0f);
        CONVDEPTNRA(1, c.energy, 1);
        EXPECT_NEAR(sigfwhm(1), c.fwhm / fwhm_per_sigma, 1e-5 * c.fwhm);
    }
    // Geometry 2 at another gain asks for the same width: it gets a kernel of its own.
    iong = 2;
    exp_par(1, 2) = 2.0f;
    table(1, points);
    flag_newkern = true;
    one_yield(500, 0.0f);
    CONVDEPTNRA(1, 500.0f, 1);
    EXPECT_NEAR(sigfwhm(2), 26.0 / fwhm_per_sigma / 2.0, 1e-5);
    EXPECT_TRUE(flag_newkern);  // left alone
    // Geometry 1 again within 0.2 % of its own last width: its kernel is still there.
    iong = 1;
    const std::uint64_t kept = channel_kernel_stamp(1);
    one_yield(500, 0.0f);
    CONVDEPTNRA(1, 499.9f, 1);
    EXPECT_EQ(channel_kernel_stamp(1), kept);
    // The detector kernel overwrote it: the same width is built again, and spreads with it.
    exp_par(10, 1) = 5.0f;
    ICONV();
    counts.fill(0.0f);
    one_yield(500, 0.0f);
    CONVDEPTNRA(1, 500.0f, 1);
    const double s = 26.0 / fwhm_per_sigma;
    EXPECT_NEAR(counts_moments().var, s * s + 1.0 / 12.0, 2e-3 * s * s);
}

TEST_F(SpreadingTest, ReactionTableOfOnePoint) {
    table(1, {{1000.0f, 12.0f}});
    one_yield(500, 0.0f);
    CONVDEPTNRA(1, 400.0f, 1);
    EXPECT_NEAR(sigfwhm(1), 12.0 / fwhm_per_sigma, 1e-5);
}

// ---------------------------------------------------------------- gamma kernel

class GammaTest : public SpreadingTest {
  protected:
    // Constant loss spread of standard deviation s channels, 1 keV per channel, no offset,
    // surface signal such that the mean loss down to channel b is m channels.
    void set_up(double s, double m, std::int32_t b) {
        const auto F = static_cast<float>(s * 2.35482);
        table(1, {{2000.0f, F}, {1.0f, F}});
        evals(2) = static_cast<float>(b + m);
        one_yield(b, 500.0f);
    }
};

TEST_F(GammaTest, MomentsOfTheLossDistribution) {
    // Mean loss 20 channels, sigma 4: shape k = 25.
    const double s = 4.0;
    const double m = 20.0;
    const std::int32_t B = 500;
    set_up(s, m, B);
    CONVDEPT_GAMMA(1, 1, 2);
    const Moments mo = counts_moments();
    EXPECT_NEAR(mo.sum, 1.0, 1e-5);
    EXPECT_NEAR(mo.mean, B, 0.01);
    EXPECT_NEAR(mo.var, s * s + 1.0 / 12.0, 0.005 * (s * s + 1.0 / 12.0));
    // Third central moment of a gamma loss: 2 sigma^3 / sqrt(k); more loss is a lower channel.
    const double third = -2.0 * s * s * s / std::sqrt((m / s) * (m / s));
    EXPECT_NEAR(third, -25.6, 1e-9);
    EXPECT_NEAR(mo.third, third, 0.02 * std::abs(third));
    // Channel by channel: the density's mass over the channel's loss interval.
    for (std::int32_t i = B - 25; i <= B + 18; ++i) {
        const double a = B - 0.5 + m - i;
        const double w = simpson([&](double x) { return gamma_density(x, m, s); }, std::max(a, 0.0),
                                 std::max(a + 1.0, 0.0));
        EXPECT_NEAR(counts(i), w, 2e-5) << i;
    }
    // The reach returned for the caller's bookkeeping covers every channel that got yield.
    for (std::int32_t c = 1; c <= NCH; ++c) {
        if (counts(c) != 0.0f) {
            ASSERT_GE(c, B - nkern_lo);
            ASSERT_LE(c, B + nkern_hi);
        }
    }
    EXPECT_GT(nkern_lo, nkern_hi);  // the tail runs to low channels
    EXPECT_FALSE(flag_newkern);
}

TEST_F(GammaTest, TotalKeptByTheKernel) {
    struct Case {
        const char* what;
        double s, m;
        std::int32_t base;
        double kept;  // < 0: 1 - the gamma mass beyond loss base + m - 0.5 (cut at channel 1)
    };
    const Case cases[] = {
        // Shape below 1: what the channels miss goes to the last one, the total is 1.
        {"broad and shallow", 2.0, 1.0, 300, 1.0},
        {"shape 1/16", 1.0, 0.25, 300, 1.0},
        // Shape above 1 near the spectrum's first channel: the deep tail is lost.
        {"cut at channel 1", 4.0, 20.0, 6, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make(1, 1024);
        set_up(c.s, c.m, c.base);
        CONVDEPT_GAMMA(1, 1, 2);
        double kept = c.kept;
        if (kept < 0) {
            const double top = c.base + c.m - 0.5;
            kept = 1.0 -
                   simpson([&](double x) { return gamma_density(x, c.m, c.s); }, top, top + 60.0);
        }
        EXPECT_NEAR(total(), kept, 2e-5);
        EXPECT_GE(c.base - nkern_lo, 1);  // never reaches below channel 1
    }
}

TEST_F(GammaTest, WindowOfInputChannelsMovesWithTheKernel) {
    set_up(3.0, 15.0, 500);
    nkern_lo = 1;
    nkern_hi = 1;
    values(-1) = 1.0f;
    values(0) = 2.0f;
    values(1) = 3.0f;
    CONVDEPT_GAMMA(1, 1, 2);
    const std::vector<float> window(&counts(1), &counts(1) + NCH);
    // One unit yield at the base channel and the same mean loss: g(c). The yield at B - 1
    // lands one channel lower, that at B + 1 one higher.
    counts.fill(0.0f);
    set_up(3.0, 15.0, 500);
    CONVDEPT_GAMMA(1, 1, 2);
    auto g = [&](std::int32_t c) { return c >= 1 && c <= NCH ? double(counts(c)) : 0.0; };
    for (std::int32_t c = 1; c <= NCH; ++c) {
        const double expect = 1.0 * g(c + 1) + 2.0 * g(c) + 3.0 * g(c - 1);
        ASSERT_NEAR(window[static_cast<std::size_t>(c - 1)], expect, 1e-6) << c;
    }
}

TEST_F(GammaTest, DetectorPartIsRemovedFromTheFwhmPlane) {
    // Table FWHM 5 keV with a 3 keV detector: the loss spread has a FWHM of 4 keV.
    exp_par(10, 1) = 3.0f;
    table(1, {{2000.0f, 5.0f}, {1.0f, 5.0f}});
    evals(2) = 530.0f;
    one_yield(500, 500.0f);
    CONVDEPT_GAMMA(1, 1, 2);
    EXPECT_NEAR(sigfwhm(1), 4.0 / fwhm_per_sigma, 1e-5);
    const double s = 4.0 / 2.35482;
    EXPECT_NEAR(counts_moments().var, s * s + 1.0 / 12.0, 0.01 * s * s);
    // All of the table's width is the detector's: no spreading at all.
    counts.fill(0.0f);
    exp_par(10, 1) = 5.0f;
    one_yield(500, 500.0f, 2.0f);
    CONVDEPT_GAMMA(1, 1, 2);
    EXPECT_EQ(counts(500), 2.0f);
    EXPECT_EQ(total(), 2.0);
}

TEST_F(GammaTest, SurfaceAndSmallLosses) {
    // No loss (surface) or a negative one: the yield stays in its channel.
    for (double m : {0.0, -3.0}) {
        SCOPED_TRACE(m);
        counts.fill(0.0f);
        set_up(2.0, m, 400);
        values(0) = 7.0f;
        CONVDEPT_GAMMA(1, 1, 2);
        EXPECT_EQ(counts(400), 7.0f);
        EXPECT_EQ(total(), 7.0);
        EXPECT_EQ(nkern_lo, 0);
        EXPECT_EQ(nkern_hi, 0);
    }
    // A loss below a quarter channel counts as a quarter channel.
    auto spread = [&](double m) {
        counts.fill(0.0f);
        set_up(0.3, m, 400);
        CONVDEPT_GAMMA(1, 1, 2);
        std::vector<float> out;
        for (std::int32_t c = 390; c <= 410; ++c) out.push_back(counts(c));
        return out;
    };
    const std::vector<float> quarter = spread(0.25);
    EXPECT_EQ(spread(0.1), quarter);
    EXPECT_NE(spread(0.4), quarter);
}

TEST_F(GammaTest, BeamFoilLossShiftsTheMeanLoss) {
    // The beam-foil loss was computed for 2000 keV, the beam now has 1990 keV: the surface
    // signal moves by 10 keV x the kinematic factor 0.5; so does the mean loss.
    exp_par(6, 1) = 1990.0f;
    e0_beamfoil(1) = 2000.0f;
    recoi(1, 1) = 0.5f;
    set_up(3.0, 15.0, 500);  // Es - Ec = 15, M = 15 + 5 = 20
    CONVDEPT_GAMMA(1, 1, 2);
    const double k = (20.0 / 3.0) * (20.0 / 3.0);
    EXPECT_NEAR(counts_moments().third, -2.0 * 27.0 / std::sqrt(k), 0.03 * 2 * 27 / std::sqrt(k));
}

TEST_F(GammaTest, ReactionMeanLossThroughTheFoilFactor) {
    // P(E) = a sqrt(E/1000) + sqrt(a^2 E/1000 + b + c E/1000) with a = 0, b = 1, c = 1:
    // P^2 = 1 + E/1000, so the loss term is 1000 (P(2010)^2 - P(2000)^2) = 10 keV.
    nraflag(1) = true;
    bnra(1) = 1.0f;
    cnra(1) = 1.0f;
    exp_par(6, 1) = 2000.0f;
    e0_beamfoil(1) = 2010.0f;
    set_up(3.0, 10.0, 500);  // M = 10 + 10 = 20
    CONVDEPT_GAMMA(1, 1, 2);
    const double k = (20.0 / 3.0) * (20.0 / 3.0);
    EXPECT_NEAR(counts_moments().third, -2.0 * 27.0 / std::sqrt(k), 0.03 * 2 * 27 / std::sqrt(k));
}

TEST_F(GammaTest, GammaDensity) {
    // ln Gamma from the density at x = 1 with rate 1: PGAMMA(1, k, 1) = exp(-ln Gamma(k) - 1).
    EXPECT_NEAR(-std::log(double(PGAMMA(1.0f, 0.5f, 1.0f))) - 1.0,
                std::log(std::sqrt(std::numbers::pi)), 2e-6);
    EXPECT_NEAR(-std::log(double(PGAMMA(1.0f, 5.0f, 1.0f))) - 1.0, std::log(24.0), 2e-6);
    struct Case {
        float x, k, l;
    };
    const Case cases[] = {
        {2.0f, 3.0f, 1.5f}, {25.0f, 25.0f, 1.25f}, {0.5f, 1.0f, 2.0f}, {7.0f, 100.0f, 16.0f}};
    for (const Case& c : cases) {
        const double exact = std::exp(c.k * std::log(c.l) - std::lgamma(c.k) - c.l * c.x +
                                      (c.k - 1) * std::log(c.x));
        EXPECT_NEAR(PGAMMA(c.x, c.k, c.l), exact, 2e-4 * exact) << c.x << " " << c.k;
    }
    EXPECT_EQ(PGAMMA(-0.01f, 3.0f, 1.0f), 0.0f);
    EXPECT_EQ(PGAMMA(0.0f, 3.0f, 1.0f), PGAMMA(0.1f, 3.0f, 1.0f));
    EXPECT_EQ(PGAMMA(0.05f, 0.5f, 1.0f), PGAMMA(0.1f, 0.5f, 1.0f));
}

// ---------------------------------------------------------------- Romberg rule

float cubic(float x, float, float) {
    return x * x * x;
}
float quartic(float x, float, float) {
    return x * x * x * x;
}
// A step at 0.3, which no halving of [0, 1] ever lands on.
float step_at(float x, float p1, float) {
    return x < 0.3f ? 0.0f : p1;
}
// A saw of a thousand teeth: no grid of 256 intervals resolves it.
float saw(float x, float p1, float) {
    const float t = 1000.0f * x + 0.3f;
    return p1 * (t - std::floor(t));
}
float exponential(float x, float, float rate) {
    return rate * std::exp(-rate * x);
}

TEST(RombergTest, Statuses) {
    std::array<float, 50> work{};
    struct Case {
        const char* what;
        float a, b, tol;
        std::int32_t rows;
        PgammaFunction f;
        float p1, p2;
        std::int32_t status;
        double exact;
        double accuracy;
        std::int32_t rows_used;  // -1: not checked
    };
    const Case cases[] = {
        // The third column is exact for a quartic: row 4 repeats row 3's value.
        {"quartic", 0.0f, 2.0f, 1e-5f, 20, quartic, 0, 0, 0, 6.4, 1e-5, 4},
        {"cubic backwards", 2.0f, 0.0f, 1e-5f, 20, cubic, 0, 0, 0, -4.0, 1e-5, -1},
        {"exponential", 0.5f, 3.0f, 1e-6f, 20, exponential, 0, 2.0f, 0,
         std::exp(-1.0) - std::exp(-6.0), 2e-6, -1},
        // The saw never lets the columns settle: the interval count runs past 128 and the last
        // estimate comes back.
        {"saw", 0.0f, 1.0f, 1e-9f, 40, saw, 1.0f, 0, 2, 0.5, 0.5, 9},
        // Every row used.
        {"too few rows", 0.0f, 1.0f, 1e-7f, 3, step_at, 3.0f, 0, 2, 2.1, 0.5, 3},
        {"one row", 0.0f, 1.0f, 1e-5f, 1, cubic, 0, 0, 1, 0, -1, -1},
        {"no tolerance", 0.0f, 1.0f, 0.0f, 10, cubic, 0, 0, 1, 0, -1, -1},
        {"more rows than work", 0.0f, 1.0f, 1e-5f, 51, cubic, 0, 0, 1, 0, -1, -1},
        {"empty interval", 1.5f, 1.5f, 1e-5f, 10, cubic, 0, 0, 0, 0.0, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::int32_t rows = c.rows;
        float step = 1.0f / 5555.0f;
        float result = -99.0f;
        float error = -1.0f;
        std::int32_t status = -1;
        QUAROM_PGAMMA(c.a, c.b, c.tol, rows, step, c.f, c.p1, c.p2, work, result, error, status);
        EXPECT_EQ(status, c.status);
        if (c.accuracy >= 0) {
            EXPECT_NEAR(result, c.exact, c.accuracy);
        }
        if (c.rows_used >= 0) {
            EXPECT_EQ(rows, c.rows_used);
        }
        if (c.status == 0 && c.a != c.b) {
            EXPECT_LT(error, c.tol);
        }
        if (c.a == c.b) {
            EXPECT_EQ(error, 0.0f);
            EXPECT_EQ(step, 0.0f);
        }
    }
}

TEST(RombergTest, WholeStepsWhenTheStepIsLarger) {
    // A first step of 1.7 over [0, 4] is taken as 1 (its whole part): 4 first intervals.
    std::array<float, 20> work{};
    std::int32_t rows = 20;
    float step = 1.7f;
    float result = 0.0f;
    float error = 0.0f;
    std::int32_t status = -1;
    QUAROM_PGAMMA(0.0f, 4.0f, 1e-4f, rows, step, quartic, 0, 0, work, result, error, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(result, 204.8, 1e-3);
}

// ---------------------------------------------------------------- low-energy cut

TEST_F(SpreadingTest, LowEnergyCutOfAGaussian) {
    const double sigma = 30.0;
    lowe_strag(2, 4) = static_cast<float>(sigma * sigma);
    for (double t : {-1.0, 0.0, 1.0, 2.0, 4.0}) {
        SCOPED_TRACE(t);
        float mean = 0.0f;
        float weight = 0.0f;
        LOWE_DEPT(2, 4, static_cast<float>(t * sigma), mean, weight);
        // The part of the Gaussian above zero (up to the cut at 4.8 sigma above the mean) and
        // the mean of the truncated Gaussian.
        EXPECT_NEAR(weight, Phi(t), 1e-4);
        EXPECT_NEAR(mean, t * sigma + sigma * phi(t) / Phi(t), 0.01 * sigma);
    }
}

TEST_F(SpreadingTest, LowEnergyCutLeavesWellSeparatedEnergiesAlone) {
    struct Case {
        const char* what;
        float variance, energy;
    };
    const Case cases[] = {
        {"5 sigma above zero", 100.0f, 50.0f},
        {"at the cut", 100.0f, 48.0f},  // 4.798526 x 10 = 47.98526
        {"no variance", 0.0f, -20.0f},
        {"negative variance", -4.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lowe_strag(1, 2) = c.variance;
        float mean = -1.0f;
        float weight = -1.0f;
        LOWE_DEPT(1, 2, c.energy, mean, weight);
        EXPECT_EQ(mean, c.energy);
        EXPECT_EQ(weight, 1.0f);
    }
    // Just below the cut the correction starts, small.
    lowe_strag(1, 2) = 100.0f;
    float mean = 0.0f;
    float weight = 0.0f;
    LOWE_DEPT(1, 2, 47.9f, mean, weight);
    EXPECT_NEAR(weight, 1.0f, 1e-5);
    EXPECT_NEAR(mean, 47.9f, 0.01f);
}

TEST_F(SpreadingTest, LowEnergyCutOfADistributionEntirelyBelowZero) {
    lowe_strag(1, 1) = 100.0f;
    float mean = -1.0f;
    float weight = -1.0f;
    LOWE_DEPT(1, 1, -60.0f, mean, weight);
    EXPECT_EQ(weight, 0.0f);
    EXPECT_TRUE(std::isfinite(mean));
}

}  // namespace
}  // namespace qvr
