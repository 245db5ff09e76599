// The weights of the points of a gamma-distributed layer in the recursion: non-negative,
// summing to 1, reproducing the mean and the variance of the distribution, and following a
// change of the layer thickness after the grid was built.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "engine/simulation/gamma_layers.hpp"
#include "engine/simulation/recursion.hpp"
#include "engine/simulation/tests/gamma_fixture.hpp"

namespace qvr::slabtest {
namespace {

// Thickness at which the gamma distribution of mean t and deviation r reaches p, by bisection.
double gamma_quantile_reference(double t, double r, double p) {
    double lo = 0.0;
    double hi = 20.0 * t + 200.0 * r;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (gamma_cdf_reference(t, r, mid) < p ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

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
    // Mean and variance of the gamma distribution; the cells of about 100 add their own
    // width to the variance, the cut tails take a little of it away.
    EXPECT_NEAR(totspc(5, 1), 1000.0F, 10.0F);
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
    EXPECT_NEAR(weighted_mean(), 100.0, 1.0);
}

TEST_F(GammaWeights, GridFollowsAThicknessChange) {
    make(1, 1000.0F, 250.0F);
    build();
    thick(1) = 1200.0F;  // a fit move after the build
    recurse();
    EXPECT_EQ(calculations, 17);
    expect_sound_weights();
    // The grid spans the bounds of the new distribution, of shape (1200 / 250)^2.
    const double xlow = gamma_quantile_reference(1200.0, 250.0, 1e-4);
    const double xhigh = gamma_quantile_reference(1200.0, 250.0, 1.0 - 1e-4);
    const double span = xhigh - xlow;
    EXPECT_NEAR(seen_thick.front(), xlow + x_gamma_center(1, 1) * span, 0.5);
    EXPECT_NEAR(seen_thick.back(), xlow + x_gamma_center(1, 17) * span, 0.5);
    EXPECT_NEAR(totspc(5, 1), 1200.0F, 12.0F);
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

}  // namespace
}  // namespace qvr::slabtest
