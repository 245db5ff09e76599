// The weights of the points of a gamma-distributed layer in the recursion: non-negative,
// summing to 1, reproducing the mean and the variance of the distribution, and following a
// change of the layer thickness after the grid was built.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "engine/simulation/gamma_layers.hpp"
#include "engine/simulation/recursion.hpp"
#include "engine/simulation/sim_entry_points.hpp"
#include "engine/simulation/tests/gamma_fixture.hpp"

namespace qvr::slabtest {
namespace {

class GammaWeights : public GammaFixture {
  protected:
    double weight_sum() const {
        return std::accumulate(seen_weight.begin(), seen_weight.end(), 0.0);
    }
    double weighted_mean() const {
        double s = 0.0;
        for (std::size_t i = 0; i < seen_weight.size(); ++i) s += seen_weight[i] * seen_thick[i];
        return s;
    }
    double weighted_variance() const {
        const double m = weighted_mean();
        double s = 0.0;
        for (std::size_t i = 0; i < seen_weight.size(); ++i) {
            s += seen_weight[i] * (seen_thick[i] - m) * (seen_thick[i] - m);
        }
        return s;
    }
    void expect_sound_weights() {
        for (std::size_t i = 0; i < seen_weight.size(); ++i) {
            EXPECT_GE(seen_weight[i], 0.0F) << "point " << i + 1;
        }
        EXPECT_NEAR(weight_sum(), 1.0, 1e-6);
    }
};

TEST_F(GammaWeights, PointsOfTheResolvedGridCarryTheDistribution) {
    make(1, 1000.0F, 250.0F);
    build();
    ASSERT_EQ(npts_gamma(1), 17);
    recurse();
    EXPECT_EQ(calculations, 17);
    expect_sound_weights();
    // Mean and variance of the gamma distribution; the variance lacks the spread within
    // the cells of about 100.
    EXPECT_NEAR(totspc(5, 1), 1000.0F, 0.1F);
    EXPECT_NEAR(weighted_variance(), 250.0 * 250.0, 0.05 * 250.0 * 250.0);
    EXPECT_EQ(thick(1), 1000.0F);
}

TEST_F(GammaWeights, EveryWeightOfAFineGridIsPositive) {
    make(1, 100.0F, 10.0F);
    f_gamma_rough = true;
    fwhmconv(1, 1) = 1;
    xdmin(1) = 0.5F;
    build();
    ASSERT_GT(npts_gamma(1), 100);
    recurse();
    EXPECT_EQ(calculations, npts_gamma(1));
    expect_sound_weights();
    EXPECT_NEAR(weighted_mean(), 100.0, 0.01);
}

TEST_F(GammaWeights, GridFollowsAThicknessChange) {
    make(1, 1000.0F, 250.0F);
    build();
    thick(1) = 1200.0F;  // a fit move after the build
    recurse();
    EXPECT_EQ(calculations, 17);
    expect_sound_weights();
    // The grid spans the bounds of the new distribution, of shape (1200 / 250)^2, and every
    // point is the mean of the new distribution over its rescaled cell.
    const double xlow = testref::gamma_quantile(1200.0, 250.0, 1e-4);
    const double xhigh = testref::gamma_quantile(1200.0, 250.0, 1.0 - 1e-4);
    const double span = xhigh - xlow;
    for (std::int32_t i = 1; i <= 17; ++i) {
        const double lo = i == 1 ? 0.0 : xlow + x_gamma_limits(1, i - 1) * span;
        const double hi = i == 17 ? testref::infinite : xlow + x_gamma_limits(1, i) * span;
        EXPECT_NEAR(seen_thick[static_cast<std::size_t>(i - 1)],
                    testref::gamma_cell_mean(1200.0, 250.0, lo, hi), 0.5)
            << i;
    }
    EXPECT_NEAR(totspc(5, 1), 1200.0F, 0.12F);
    EXPECT_EQ(thick(1), 1200.0F);
}

TEST_F(GammaWeights, FallbackBoundsStillSumToOne) {
    make(1, 1.0F, 1000.0F);
    build();
    recurse();
    EXPECT_EQ(calculations, npts_gamma(1));
    expect_sound_weights();
    for (const float t : seen_thick) {
        EXPECT_GE(t, 0.0F);
        EXPECT_LE(t, 2.0F);
    }
}

// The points of every grid the build makes, coarse or fine, with one, two or three gamma
// layers, hold the amount of material of the layer: their probability-weighted mean is the
// layer thickness. Their variance is that of the distribution less the spread within the
// cells (the law of total variance), computed here in double precision from the cells.
TEST_F(GammaWeights, PointsKeepTheMeanOfEveryGrid) {
    struct Case {
        float t, r;
        std::int32_t layers;
        float spread;  // keV FWHM: the resolved step is spread / 0.15 per 1e15 at/cm2
        bool sims;     // points from the relative width instead of the resolved step
    };
    const Case cases[] = {
        {100.0F, 20.0F, 1, 15.0F, false}, {100.0F, 50.0F, 1, 15.0F, false},
        {100.0F, 83.0F, 1, 15.0F, false}, {100.0F, 200.0F, 1, 15.0F, false},
        {100.0F, 20.0F, 1, 1.5F, false},  {100.0F, 83.0F, 1, 1.5F, false},
        {100.0F, 200.0F, 1, 1.5F, false}, {1000.0F, 2000.0F, 1, 15.0F, false},
        {100.0F, 50.0F, 2, 15.0F, false}, {100.0F, 200.0F, 2, 1.5F, false},
        {100.0F, 83.0F, 3, 15.0F, false}, {100.0F, 150.0F, 3, 1.5F, false},
        {100.0F, 20.0F, 1, 15.0F, true},  {100.0F, 200.0F, 1, 15.0F, true},
        {100.0F, 100.0F, 2, 15.0F, true}, {100.0F, 50.0F, 3, 15.0F, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("t " + std::to_string(c.t) + " r " + std::to_string(c.r) + " layers " +
                     std::to_string(c.layers) + " spread " + std::to_string(c.spread) +
                     (c.sims ? " SIMS" : ""));
        make(c.layers, c.t, c.r);
        f_gamma_rough = true;
        spread = c.spread;
        if (c.sims) {
            rbsflag(1) = false;
            simsflag(1) = true;
            xdmin(1) = 0.0F;
            sim_entry_points().SIMS = sim_entry_points().SPCTRM;
        }
        build();
        recurse();
        ASSERT_EQ(n_gamma_layers, c.layers);
        ASSERT_FALSE(seen_layers.empty());
        EXPECT_NEAR(std::accumulate(seen_combination.begin(), seen_combination.end(), 0.0), 1.0,
                    1e-5);
        for (std::int32_t l = 1; l <= c.layers; ++l) {
            const std::int32_t n = npts_gamma(l);
            SCOPED_TRACE("layer " + std::to_string(l) + ", points " + std::to_string(n));
            const auto at = static_cast<std::size_t>(l);
            double mean = 0.0;
            double variance = 0.0;
            for (std::size_t k = 0; k < seen_layers.size(); ++k) {
                const double x = seen_layers[k][at];
                mean += seen_combination[k] * x;
                variance += seen_combination[k] * (x - c.t) * (x - c.t);
            }
            EXPECT_NEAR(mean / c.t, 1.0, 1e-4);
            float xlow = 0.0F;
            float xhigh = 0.0F;
            CALC_XMINXMAX_GAMMA(l, xlow, xhigh);
            double within = 0.0;
            double lo = 0.0;
            for (std::int32_t i = 1; i <= n; ++i) {
                const double hi =
                    i == n ? testref::infinite : xlow + x_gamma_limits(l, i) * (xhigh - xlow);
                const double p =
                    testref::gamma_cdf(c.t, c.r, hi) - testref::gamma_cdf(c.t, c.r, lo);
                const double m = testref::gamma_cell_mean(c.t, c.r, lo, hi);
                within += p * (testref::gamma_cell_mean_square(c.t, c.r, lo, hi) - m * m);
                lo = hi;
            }
            const double r2 = static_cast<double>(c.r) * c.r;
            EXPECT_NEAR(variance / r2, 1.0 - within / r2, 1e-3);
        }
        TearDown();
    }
}

}  // namespace
}  // namespace qvr::slabtest
