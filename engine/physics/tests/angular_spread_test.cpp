// Angular-spread corrections: the sampling rule, the mean kinematic factor and the mean
// screened Rutherford cross section against their second-order expansions in the mean square
// angle offset, the path-length factor against direct integration, and the look-ups.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/angular_spread.hpp"
#include "engine/physics/stopping_angular_spread.hpp"
#include "engine/physics/tests/depth_fixture.hpp"

namespace qvr {
namespace {

using testing::DepthFixture;
using testing::kPiD;

constexpr double kDeg = kPiD / 180.0;

// Kinematic factor of elastic backscattering, mass ratio r.
double kinematic(double r, double theta) {
    const double s = std::sin(theta);
    const double k = (r * std::cos(theta) + std::sqrt(1.0 - r * r * s * s)) / (1.0 + r);
    return k * k;
}

// Lab Rutherford angular factor (up to a constant) times the screening correction of the
// same form the engine uses, for 4He on Si at energy e (keV).
double screened_rutherford(double m1, double m2, double theta, double e) {
    const double s = std::sin(theta);
    const double g = std::sqrt(m2 * m2 - m1 * m1 * s * s);
    const double num = m2 * std::cos(theta) + g;
    const double ruth = num * num / (m2 * s * s * s * s * g);
    const double ec = e / (m1 / m2 + 1.0);
    const double v = 48.73 * 2.0 * 14.0 * std::sqrt(std::pow(2.0, 2.0 / 3) + std::pow(14.0, 2.0 / 3)) /
                     (1000.0 * ec);
    const double sv = v / 2.0 / std::sin(theta / 2.0);
    const double den = 1.0 + v + sv * sv;
    return ruth * (1.0 + v / 2.0) * (1.0 + v / 2.0) / (den * den);
}

// Second derivative by central differences.
double second_derivative(const std::function<double(double)>& f, double x) {
    const double d = 1e-3;
    return (f(x + d) - 2.0 * f(x) + f(x - d)) / (d * d);
}

// Weighted mean square offset of the sampling rule for a spread sigma (degrees), in rad^2:
// Gaussian weights in steps of 0.03 sigma, samples h = 0.03 sigma pi^2 / 360 apart.
double mean_square_offset(double sigma) {
    const double h = 0.03 * sigma * kPiD * kPiD / 360.0;
    double w0 = 1.0, sum = 0.0, total = 1.0;
    for (int i = 1; i <= 100; ++i) {
        const double w = std::exp(-0.00045 * i * i);
        sum += 2.0 * w * (i * h) * (i * h);
        total += 2.0 * w;
    }
    (void)w0;
    return sum / total;
}

class AngularSpread : public DepthFixture {
  protected:
    void SetUp() override {
        make(1, 2);
        for (std::int32_t k = 1; k <= 2; ++k) MIST(k, 1) = m(k);
        table(1, 5, 1.0f);
    }
    // n points from 2000 keV down in 300 keV steps, depths 100 nm apart, spread sigma.
    void table(std::int32_t iel, std::int32_t n, float sigma, float top = 2000.0f) {
        idepth(1, iel) = n;
        for (std::int32_t j = 1; j <= n; ++j) {
            depth(1, iel, 1, j) = top - 300.0f * static_cast<float>(j - 1) * 5.0f / n;
            depth_nm(1, iel, j) = 100.0f * static_cast<float>(j - 1);
            d_ascatt(1, iel, j) = sigma;
            fi1(1, j) = sigma;
            fi2(1, j) = sigma;
        }
    }
};

TEST_F(AngularSpread, SamplingWeightsAreNormalisedGaussian) {
    for (float sigma : {0.01f, 1.0f, 3.0f}) {
        const AngularSampling s = angular_sampling(sigma);
        double total = s.w[0];
        for (int i = 1; i <= 100; ++i) total += 2.0 * s.w[i];
        EXPECT_NEAR(total, 1.0, 1e-6);
        EXPECT_NEAR(s.w[50] / s.w[0], std::exp(-0.00045 * 2500), 1e-6);
        EXPECT_NEAR(s.h, 0.03 * sigma * kPiD * kPiD / 360.0, 1e-9);
    }
}

TEST_F(AngularSpread, KinematicFactorMeanFollowsSecondOrderExpansion) {
    const double r = m1(1, 1) / static_cast<double>(m(1));
    struct Case {
        float theta_deg;
        float sigma;
    };
    for (const Case c : {Case{170.0f, 1.0f}, Case{178.0f, 1.0f}, Case{150.0f, 1.0f}}) {
        SCOPED_TRACE(c.theta_deg);
        set_theta(1, c.theta_deg);
        table(1, 5, c.sigma);
        const float s_before = sith(1);
        KINEM_ANGULAR_SPREAD(1);
        // K is even about 180 degrees, so the fold of samples beyond it needs no special case.
        const double theta = exp_par(7, 1);
        auto K = [r](double t) { return kinematic(r, t); };
        const double predicted =
            0.5 * second_derivative(K, theta) / K(theta) * mean_square_offset(c.sigma);
        for (std::int32_t j = 1; j <= 5; ++j) {
            EXPECT_NEAR(k_as(1, j, 1, 2) - 1.0, predicted, 0.01 * std::fabs(predicted)) << j;
            EXPECT_EQ(k_as(1, j, 1, 1), depth(1, 1, 1, j));
        }
        EXPECT_EQ(sith(1), s_before);
    }
    set_theta(1, 170.0f);
    table(1, 5, 0.01f);
    KINEM_ANGULAR_SPREAD(1);
    EXPECT_NEAR(k_as(1, 2, 1, 2), 1.0, 1e-6);
}

TEST_F(AngularSpread, NoSpreadOrNoDepthTableGivesNoCorrection) {
    table(1, 5, 0.0f);
    KINEM_ANGULAR_SPREAD(1);
    XSECTION_ANGULAR_SPREAD(1);
    for (std::int32_t j = 1; j <= 5; ++j) EXPECT_EQ(k_as(1, j, 1, 2), 1.0f);
    EXPECT_EQ(x_as(1, 1, 10, 1), 1.0f);

    fwhmconv(1, 2) = 2;
    table(2, 5, 1.0f);
    KINEM_ANGULAR_SPREAD(2);
    XSECTION_ANGULAR_SPREAD(2);
    STOPPING_ANGULAR_SPREAD(2);
    EXPECT_EQ(k_as(2, 1, 1, 2), 0.0f);
    EXPECT_EQ(x_as(2, 1, 10, 1), 0.0f);
    EXPECT_FALSE(f_d_ascatt(2, 1, 1));
    EXPECT_EQ(n_s_as(1), 0);
}

TEST_F(AngularSpread, CrossSectionMeanFollowsSecondOrderExpansion) {
    set_theta(1, 150.0f);
    scross(1) = 50.0f;
    table(1, 5, 1.0f);
    XSECTION_ANGULAR_SPREAD(1);
    EXPECT_TRUE(f_d_ascatt(1, 1, 1));
    const double theta = exp_par(7, 1);
    const double msq = mean_square_offset(1.0);
    for (std::int32_t j : {10, 25, 40}) {
        SCOPED_TRACE(j);
        const double e = 50.0 * j;
        auto f = [&](double t) { return screened_rutherford(m1(1, 1), m(1), t, e); };
        const double predicted = 0.5 * second_derivative(f, theta) / f(theta) * msq;
        EXPECT_NEAR(x_as(1, 1, j, 1) - 1.0, predicted, 0.01 * std::fabs(predicted));
    }
    EXPECT_EQ(x_as(1, 1, 0, 1), x_as(1, 1, 1, 1));

    f_nonruth(2, 1) = true;
    table(2, 5, 1.0f);
    XSECTION_ANGULAR_SPREAD(2);
    EXPECT_FALSE(f_d_ascatt(2, 1, 1));
    EXPECT_EQ(x_as(2, 1, 20, 1), 0.0f);
}

TEST(Pathms, AgainstDirectIntegration) {
    // Mean of sqrt(1 + tan^2) along a path whose tangent runs linearly from tan a0 to tan a1.
    auto direct = [](double a0, double a1) {
        const double g = std::tan(a0), u = std::tan(a1);
        const int n = 20000;
        double s = 0.0;
        for (int i = 0; i < n; ++i) {
            const double t = (i + 0.5) / n;
            const double x = g + (u - g) * t;
            s += std::sqrt(1.0 + x * x);
        }
        return s / n;
    };
    struct Case {
        float L, a0, a1;
        double expected;
    };
    const std::vector<Case> cases = {
        {0.0f, 0.3f, 1.2f, 1.0},
        {250.0f, 0.0f, 0.5f, 1.047722},
        {7.0f, 0.0f, 0.5f, 1.047722},
        {100.0f, 0.2f, -0.4f, direct(0.2, -0.4)},
        {100.0f, 0.6f, 0.605f, 1.0 / std::cos(0.6)},
        {100.0f, 0.0f, 89.0f * kDeg, direct(0.0, 88.0 * kDeg)},
        {100.0f, 0.0f, -89.0f * kDeg, direct(0.0, -88.0 * kDeg)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a1);
        EXPECT_NEAR(PATHMS(0.0f, c.L, c.a0, c.a1), c.expected, 2e-5 * c.expected);
    }
    EXPECT_NEAR(direct(0.0, 0.5), 1.047722, 1e-6);
}

TEST_F(AngularSpread, PathTableFactors) {
    // Two points: both ways 1 at both.
    table(1, 2, 1.0f);
    STOPPING_ANGULAR_SPREAD(1);
    EXPECT_EQ(n_s_as(1), 2);
    for (int c = 2; c <= 3; ++c) {
        EXPECT_EQ(s_as(1, 1, 1, c), 1.0f);
        EXPECT_EQ(s_as(1, 2, 1, c), 1.0f);
    }
    EXPECT_EQ(s_as(1, 2, 1, 1), depth(1, 1, 1, 2));

    // Tiny spreads at non-negative angles: no sample leaves the nominal angle by 1 degree.
    exp_par(8, 1) = 0.3f;
    exp_par(9, 1) = 0.9f;
    table(1, 6, 0.01f);
    STOPPING_ANGULAR_SPREAD(1);
    for (std::int32_t j = 1; j <= 6; ++j) {
        EXPECT_NEAR(s_as(1, j, 1, 2), 1.0, 1e-5) << j;
        EXPECT_NEAR(s_as(1, j, 1, 3), 1.0, 1e-5) << j;
    }

    // Normal incidence, 2 degree spread: the mean path excess is <a^2>/6 at every depth, so
    // the local factors equal the mean.
    exp_par(8, 1) = 0.0f;
    table(1, 8, 2.0f);
    STOPPING_ANGULAR_SPREAD(1);
    const double h = 0.03 * 2.0 * kPiD * kPiD / 360.0;
    double num = 0.0, den = 1.0;
    for (int i = 1; i <= 100; ++i) {
        const double w = std::exp(-0.00045 * i * i);
        num += w * (i * h) * (i * h);
        den += w;
    }
    const double excess = num / den / 6.0;
    for (std::int32_t j = 2; j <= 8; ++j) {
        EXPECT_NEAR(s_as(1, j, 1, 2) - 1.0, excess, 0.02 * excess) << j;
        EXPECT_FLOAT_EQ(s_as(1, j, 1, 2), s_as(1, 2, 1, 2)) << j;
    }
}

TEST_F(AngularSpread, LookUps) {
    table(1, 5, 1.0f);
    n_s_as(1) = 5;
    const float e[] = {2000.0f, 1700.0f, 1400.0f, 1100.0f, 800.0f};
    const float v[] = {1.01f, 1.02f, 1.04f, 1.08f, 1.16f};
    for (std::int32_t j = 1; j <= 5; ++j) {
        k_as(1, j, 1, 1) = e[j - 1];
        k_as(1, j, 1, 2) = v[j - 1];
        s_as(1, j, 1, 1) = e[j - 1];
        s_as(1, j, 1, 2) = v[j - 1];
        s_as(1, j, 1, 3) = 2.0f * v[j - 1];
    }
    struct Case {
        float energy;
        std::int32_t pos_in;
        float expected;
        std::int32_t pos_out;
    };
    const std::vector<Case> cases = {
        {2500.0f, 1, 1.01f, 1},             // above the table
        {1500.0f, 4, 1.08f, 4},             // above the entry at pos: that entry, no search
        {500.0f, 2, 1.16f, 2},              // below the last energy
        {1550.0f, 1, 1.03f, 2},             // between points 2 and 3
        {1250.0f, 2, 1.06f, 3},             // the search moves down only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.energy);
        std::int32_t pos = c.pos_in;
        float out = 0.0f;
        K_ANGULAR_SPREAD(1, c.energy, pos, out);
        EXPECT_NEAR(out, c.expected, 1e-5);
        EXPECT_EQ(pos, c.pos_out);
        pos = c.pos_in;
        S_ANGULAR_SPREAD(1, c.energy, 2, pos, out);
        EXPECT_NEAR(out, 2.0f * c.expected, 2e-5);
    }

    // No path tables in the geometry, or no DEPTH table for the element: factor 1.
    std::int32_t pos = 1;
    float out = 0.0f;
    n_s_as(1) = 0;
    K_ANGULAR_SPREAD(1, 1500.0f, pos, out);
    EXPECT_EQ(out, 1.0f);
    n_s_as(1) = 5;
    fwhmconv(1, 1) = 3;
    S_ANGULAR_SPREAD(1, 1500.0f, 1, pos, out);
    EXPECT_EQ(out, 1.0f);
    fwhmconv(1, 1) = 4;

    // A factor at or below 0 is reported and returned as it is.
    s_as(1, 3, 1, 2) = -1.0f;
    k_as(1, 3, 1, 2) = 0.0f;
    capture();
    pos = 1;
    S_ANGULAR_SPREAD(1, 1400.0f, 1, pos, out);
    EXPECT_LE(out, 0.0f);
    pos = 1;
    K_ANGULAR_SPREAD(1, 1400.0f, pos, out);
    EXPECT_LE(out, 0.0f);
    const std::string text = console_text();
    EXPECT_NE(text.find("auxs 0:"), std::string::npos) << text;
    EXPECT_NE(text.find("auxk 0:"), std::string::npos) << text;
}

TEST_F(AngularSpread, EachElementLooksUpWithinItsOwnTable) {
    exp_par(8, 1) = 0.2f;
    exp_par(9, 1) = 0.4f;
    table(1, 60, 2.0f, 2000.0f);
    STOPPING_ANGULAR_SPREAD(1);
    table(2, 40, 2.0f, 1900.0f);
    for (std::int32_t j = 41; j <= 60; ++j) depth_nm(1, 2, j) = 0.0f;
    STOPPING_ANGULAR_SPREAD(2);
    ASSERT_EQ(n_s_as(1), 40);
    capture();
    for (std::int32_t iel : {1, 2}) {
        SCOPED_TRACE(iel);
        const std::int32_t n = idepth(1, iel);
        std::int32_t pos = 1;
        float out = 0.0f;
        S_ANGULAR_SPREAD(iel, depth(1, iel, 1, n) - 1.0f, 1, pos, out);
        EXPECT_EQ(out, s_as(iel, n, 1, 2));
        pos = 1;
        const float mid = 0.5f * (depth(1, iel, 1, n - 2) + depth(1, iel, 1, n - 1));
        S_ANGULAR_SPREAD(iel, mid, 2, pos, out);
        EXPECT_EQ(pos, n - 2);
        EXPECT_GT(out, 1.0f);
    }
    EXPECT_EQ(console_text(), "");
}

}  // namespace
}  // namespace qvr
