// The thickness grid of gamma-distributed layers: point counts from the depth resolution of
// every spectrum, the refinements and the thinning, the relative storage, and the warning for
// grids that need too many calculations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/simulation/gamma_layers.hpp"
#include "engine/simulation/tests/gamma_fixture.hpp"

namespace qvr::slabtest {
namespace {

class GammaGrid : public GammaFixture {
  protected:
    std::int32_t saved_total_max = ngamma_total_max;
    // Every grid then needs too many calculations and keeps its equal cells.
    void keep_unrefined() { ngamma_total_max = 1; }
    void TearDown() override {
        ngamma_total_max = saved_total_max;
        GammaFixture::TearDown();
    }

    // Every invariant of a built grid of layer l. Each centre is the mean thickness of the
    // distribution over its cell, the first cell reaching down to 0 and the last up without
    // end (unless the upper bound is the fallback of a failed inverse, `upper_cut` false).
    void expect_sound_grid(std::int32_t l, bool upper_cut = true) {
        SCOPED_TRACE("layer " + std::to_string(l));
        float xlow = 0.0F;
        float xhigh = 0.0F;
        CALC_XMINXMAX_GAMMA(l, xlow, xhigh);
        const std::int32_t n = npts_gamma(l);
        ASSERT_GE(n, 1);
        EXPECT_FLOAT_EQ(x_gamma_limits(l, 0), xlow);
        EXPECT_FLOAT_EQ(x_gamma_limits(l, n), 1.0F);
        const double t = thick0(l);
        const double r = roughpar(1, l);
        const double span = static_cast<double>(xhigh) - xlow;
        float previous = 0.0F;  // limit 0 in relative terms
        for (std::int32_t i = 1; i <= n; ++i) {
            const float lim = x_gamma_limits(l, i);
            EXPECT_GT(lim, previous) << "limit " << i;
            EXPECT_LE(lim, 1.0F) << "limit " << i;
            const double lo = i == 1 ? 0.0 : xlow + previous * span;
            const double hi = i == n && upper_cut ? testref::infinite : xlow + lim * span;
            const double centre = xlow + x_gamma_center(l, i) * span;
            EXPECT_GE(centre, lo) << "centre " << i;
            EXPECT_LE(centre, hi) << "centre " << i;
            if (upper_cut) {
                // To single precision, which a very wide distribution (r / t of 100) strains.
                const double mean = testref::gamma_cell_mean(t, r, lo, hi);
                EXPECT_NEAR(centre, mean, 1e-4 * t + 2e-4 * mean) << "centre " << i;
            }
            previous = lim;
        }
    }
};

TEST_F(GammaGrid, ResolvedStepSetsThePointsOfABackscatteringSpectrum) {
    make(1, 1000.0F, 250.0F);
    build();
    float xlow = 0.0F;
    float xhigh = 0.0F;
    CALC_XMINXMAX_GAMMA(1, xlow, xhigh);
    EXPECT_NEAR(xlow, 322.9F, 0.1F);
    EXPECT_NEAR(xhigh, 2205.4F, 0.1F);
    // J = 15 keV / 0.15 keV per 1e15 at/cm2.
    EXPECT_NEAR(step_gamma(1), 100.0F, 1e-3F);
    ASSERT_EQ(npts_gamma(1), 17);
    // 18 equal cells; the thinning joins the second-last cell to the last.
    const float delta = (xhigh - xlow) / 18.0F;
    for (std::int32_t i = 1; i <= 16; ++i) {
        EXPECT_NEAR(limit(1, i, xlow, xhigh), xlow + i * delta, 0.01F) << i;
    }
    EXPECT_NEAR(limit(1, 17, xlow, xhigh), xhigh, 0.01F);
    expect_sound_grid(1);
    EXPECT_NE(out.str().find(" Number of points in gamma distribution of layer           1 =  "
                             "        17\n"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(iong, ngeom(is) + 1);
}

TEST_F(GammaGrid, FixedResolutionRefinesTheLowerCells) {
    make(1, 100.0F, 10.0F);
    f_gamma_rough = true;  // r is only a tenth of the layer
    fwhmconv(1, 1) = 1;
    xdmin(1) = 0.5F;
    build();
    ASSERT_TRUE(roughness_flag_gamma(1));
    // J = 0.5 gives 150 cells, held to 100; q = 1 and m = 100 split every cell in two.
    EXPECT_FLOAT_EQ(step_gamma(1), 0.5F);
    EXPECT_EQ(npts_gamma(1), 171);
    expect_sound_grid(1);
}

TEST_F(GammaGrid, CalculationCountTakesThePointsBeforeTheLowerCellsAreSplit) {
    // The grid of the test above: 100 points asked for, 200 after the lower cells are split.
    // The count compared with the limit is the 100 asked for.
    struct Case {
        std::int32_t limit;
        bool warned;
        std::int32_t points;  // 171 refined and thinned, 200 as split
    };
    for (const Case c : {Case{101, false, 171}, Case{200, false, 171}, Case{100, true, 200}}) {
        SCOPED_TRACE(c.limit);
        make(1, 100.0F, 10.0F);
        f_gamma_rough = true;
        fwhmconv(1, 1) = 1;
        xdmin(1) = 0.5F;
        ngamma_total_max = c.limit;
        build();
        EXPECT_EQ(npts_gamma(1), c.points);
        const std::string message =
            "Each calculation requires   100different functions due to roughness\n";
        EXPECT_EQ(out.str().find(message) != std::string::npos, c.warned) << out.str();
        EXPECT_EQ(out.str().find("requires   200"), std::string::npos);
        expect_sound_grid(1);
        TearDown();
    }
}

TEST_F(GammaGrid, SimsPointsFollowTheRelativeWidth) {
    struct Case {
        float s;  // r / 2.35482 / t
        std::int32_t points;
    };
    for (const Case c : {Case{0.5F, 5}, Case{2.0F, 15}, Case{4.0F, 20}, Case{50.0F, 100}}) {
        SCOPED_TRACE(c.s);
        make(1, 100.0F, c.s * 2.35482F * 100.0F);
        rbsflag(1) = false;
        simsflag(1) = true;
        xdmin(1) = 0.0F;  // a SIMS geometry has no depth step
        keep_unrefined();
        build();
        // A grid at the cap of 100 points has its first cell cut into 101 parts: without a
        // depth step the sub-cell count is the cap itself.
        const std::int32_t extra = c.points == 100 ? 100 : 0;
        ASSERT_EQ(npts_gamma(1), c.points + extra);
        for (std::int32_t i = 1; i <= npts_gamma(1); ++i) {
            const float expected = i <= extra ? static_cast<float>(i) / (101.0F * c.points)
                                              : static_cast<float>(i - extra) / c.points;
            EXPECT_NEAR(x_gamma_limits(1, i), expected, 1e-5F) << i;
        }
        expect_sound_grid(1);
        TearDown();
    }
}

TEST_F(GammaGrid, ProbabilityRefinementSplitsCellsIntoEqualParts) {
    const double t = 100.0;
    const double r = 0.5 * 2.35482 * t;
    make(1, static_cast<float>(t), static_cast<float>(r));
    rbsflag(1) = false;
    simsflag(1) = true;
    xdmin(1) = 0.0F;
    build();
    float xlow = 0.0F;
    float xhigh = 0.0F;
    CALC_XMINXMAX_GAMMA(1, xlow, xhigh);
    const std::int32_t n = npts_gamma(1);
    ASSERT_GT(n, 5);
    // The five equal cells and the limits added inside them.
    const double delta = (static_cast<double>(xhigh) - xlow) / 5.0;
    std::vector<std::vector<double>> cells(5);
    double previous_f = 1e-4;  // probability below the lower bound
    for (std::int32_t i = 1; i <= n; ++i) {
        const double x = limit(1, i, xlow, xhigh);
        const double f = gamma_cdf_reference(t, r, x);
        // A cell holding more than a tenth of the probability is split.
        EXPECT_TRUE(f - previous_f <= 0.1 + 1e-4 ||
                    std::fabs(std::remainder(x - xlow, delta)) < 1e-2)
            << "limit " << i;
        const auto cell =
            std::min<std::size_t>(static_cast<std::size_t>((x - xlow) / delta - 1e-4), 4);
        cells[cell].push_back(f);
        previous_f = f;
    }
    double below = 1e-4;
    std::int32_t split = 0;
    for (const auto& fs : cells) {
        if (fs.size() > 1) {
            ++split;
            const double step = (fs.back() - below) / static_cast<double>(fs.size());
            for (std::size_t u = 0; u < fs.size(); ++u) {
                EXPECT_NEAR(fs[u], below + step * static_cast<double>(u + 1), 1e-5) << u;
            }
        }
        if (!fs.empty()) below = fs.back();
    }
    EXPECT_GT(split, 0);
    expect_sound_grid(1);
}

TEST_F(GammaGrid, ManyGammaLayersShareTheCap) {
    make(4, 100.0F, 40.0F);
    keep_unrefined();
    build();
    ASSERT_EQ(n_gamma_layers, 4);
    for (std::int32_t l = 1; l <= 4; ++l) {
        EXPECT_GE(npts_gamma(l), 3) << l;
        EXPECT_LE(npts_gamma(l), 5) << l;  // int(1001^(1/4))
        expect_sound_grid(l);
    }
}

TEST_F(GammaGrid, TooManyCalculationsWarnAndKeepTheGridUnrefined) {
    const float r = 10.0F * 2.35482F * 100.0F;
    make(2, 100.0F, r);
    rbsflag(1) = false;
    simsflag(1) = true;
    xdmin(1) = 0.0F;
    build();
    for (std::int32_t l = 1; l <= 2; ++l) {
        ASSERT_EQ(npts_gamma(l), 50) << l;
        for (std::int32_t i = 1; i <= 50; ++i) {
            EXPECT_NEAR(x_gamma_limits(l, i), static_cast<float>(i) / 50.0F, 1e-5F) << i;
        }
        expect_sound_grid(l);
    }
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // 50 points times the cap int(sqrt(1001)) = 31 of the later layer, then 50 x 50.
    for (const char* count : {"  1550", "  2500"}) {
        SCOPED_TRACE(count);
        const std::string message = std::string("Each calculation requires") + count +
                                    "different functions due to roughness";
        const auto at = std::find(lines.begin(), lines.end(), message);
        ASSERT_NE(at, lines.end()) << out.str();
        const auto i = static_cast<std::size_t>(at - lines.begin());
        ASSERT_GE(i, 8U);
        ASSERT_LT(i + 11, lines.size() + 1);
        EXPECT_EQ(lines[i - 8], "danger WARNING WARNING danger WARNING WARNING WARNING WARNING");
        EXPECT_EQ(lines[i - 2], "WARNING danger WARNING WARNING WARNING WARNING danger WARNING");
        EXPECT_EQ(lines[i - 1], "");
        EXPECT_EQ(lines[i + 1], "This is going to be extremely slow");
        EXPECT_EQ(lines[i + 2],
                  "You should consider imposing Gaussian roughness or less layers with roughness");
        EXPECT_EQ(lines[i + 3], "");
        EXPECT_EQ(lines[i + 4], "WARNING danger WARNING WARNING WARNING danger WARNING WARNING");
        EXPECT_EQ(lines[i + 10], "danger WARNING WARNING WARNING WARNING WARNING danger WARNING");
    }
}

TEST_F(GammaGrid, FailedInverseFallsBackToTwiceTheMean) {
    // t / r = 1e-3: the inverse finds neither bound.
    make(1, 1.0F, 1000.0F);
    build();
    float xlow = -1.0F;
    float xhigh = -1.0F;
    CALC_XMINXMAX_GAMMA(1, xlow, xhigh);
    EXPECT_EQ(xlow, 0.0F);
    EXPECT_FLOAT_EQ(xhigh, 2.0F);
    expect_sound_grid(1, false);
}

TEST_F(GammaGrid, GaussImposedLeavesOnePoint) {
    make(1, 100.0F, 50.0F);
    f_gauss_rough = true;
    build();
    EXPECT_FALSE(roughness_recursive(1));
    EXPECT_FALSE(roughness_flag_gamma(1));
    EXPECT_EQ(npts_gamma(1), 1);
}

}  // namespace
}  // namespace qvr::slabtest
