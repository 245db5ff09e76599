/*
 * Checks the weighted smoothing spline `CFSPNP` through properties its solution must have, such as
 * interpolation under huge weights, exact straight lines, end conditions and smooth joins, and
 * through the range of sizes it accepts. Each test builds nodes, values and weights, passes them
 * to `run`, and inspects the returned coefficients and status. The random generators have fixed
 * seeds and are local to each test, so tests do not influence one another.
 */
#include "engine/fitting/cfsp.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace qvr {
namespace {

// The starting values are markers: -7 in `a` shows whether the routine wrote there, and 99 is a
// status no test expects.
struct Spline {
    std::vector<float> a, b, c, d;
    std::int32_t status = 99;
    // `n` is the index of the last node, so there are n + 1 nodes but n pieces; the tests read
    // `b`, `c` and `d` only up to n - 1.
    explicit Spline(std::size_t n) : a(n + 1, -7.0f), b(n + 1), c(n + 1), d(n + 1) {}
};

// `t0` and `tn` are the third derivatives demanded at the first and last node.
Spline run(std::int32_t n, const std::vector<float>& x, const std::vector<float>& f,
           const std::vector<float>& w, float t0 = 0.0f, float tn = 0.0f) {
    Spline s(static_cast<std::size_t>(n));
    CFSPNP(n, x, f, w, t0, tn, s.a, s.b, s.c, s.d, s.status);
    return s;
}

std::vector<float> iota_x(std::int32_t n) {
    std::vector<float> x(static_cast<std::size_t>(n) + 1);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(i);
    return x;
}

std::vector<float> random_x(std::int32_t n, std::mt19937& g) {
    // A smallest step of 0.5 keeps the nodes strictly increasing and well apart.
    std::uniform_real_distribution<float> step(0.5f, 2.0f);
    std::vector<float> x(static_cast<std::size_t>(n) + 1);
    x[0] = 1.0f;
    for (std::size_t i = 1; i < x.size(); ++i) x[i] = x[i - 1] + step(g);
    return x;
}

// Here `n` is the number of elements, not the last index, so callers pass `x.size()`.
std::vector<float> random_vals(std::size_t n, float lo, float hi, std::mt19937& g) {
    std::uniform_real_distribution<float> v(lo, hi);
    std::vector<float> out(n);
    for (auto& e : out) e = v(g);
    return out;
}

TEST(Cfsp, NodeCountDecidesStatus) {
    struct Case {
        std::int32_t n;
        std::int32_t status;
    };
    // 5 is the smallest accepted size and 4225 lies just past the accepted range.
    for (const Case k : {Case{5, 0}, Case{4, -1}, Case{3, -1}, Case{0, -1}, Case{4225, -1}}) {
        const auto x = iota_x(k.n);
        const std::vector<float> f(x.size(), 3.0f), w(x.size(), 1.0f);
        const auto s = run(k.n, x, f, w);
        EXPECT_EQ(s.status, k.status) << k.n;
        if (k.status != 0) {
            for (float v : s.a) EXPECT_EQ(v, -7.0f) << "A must stay unchanged, n=" << k.n;
        }
    }
}

TEST(Cfsp, LargeWeightsInterpolate) {
    std::mt19937 g(11);
    for (std::int32_t n : {5, 9, 40, 200}) {
        const auto x = random_x(n, g);
        const auto f = random_vals(x.size(), -50.0f, 50.0f, g);
        // The misfit at a node is divided by its weight, so it practically vanishes here, while
        // 1e28 is still well within float range.
        const std::vector<float> w(x.size(), 1e28f);
        const auto s = run(n, x, f, w);
        ASSERT_EQ(s.status, 0);
        for (std::size_t i = 0; i < x.size(); ++i)
            EXPECT_NEAR(s.a[i], f[i], 1e-4 * std::max(1.0f, std::fabs(f[i]))) << n << " " << i;
    }
}

TEST(Cfsp, StraightLineIsReproduced) {
    std::mt19937 g(5);
    struct Case {
        std::int32_t n;
        float p, q;
    };
    for (const Case k : {Case{5, 1.0f, 2.0f}, Case{12, -3.0f, 0.5f}, Case{60, 100.0f, -1.25f}}) {
        const auto x = random_x(k.n, g);
        std::vector<float> f(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) f[i] = k.p + k.q * x[i];
        // A line has no jump in its third derivative, so the misfit is zero for any positive
        // weights; random ones test that.
        const auto w = random_vals(x.size(), 0.01f, 5.0f, g);
        const auto s = run(k.n, x, f, w);
        ASSERT_EQ(s.status, 0);
        // Bounds the size of the values, so the tolerance grows with them: for the first case with
        // a last node at 11 it is 1 + 22 = 23, allowing 0.0023.
        const float scale = std::fabs(k.p) + std::fabs(k.q) * x.back();
        for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(s.a[i], f[i], 1e-4f * scale);
        for (std::size_t i = 0; i + 1 < x.size(); ++i) {
            EXPECT_NEAR(s.b[i], k.q, 1e-4f * scale);
            EXPECT_NEAR(s.c[i], 0.0f, 1e-4f * scale);
            EXPECT_NEAR(s.d[i], 0.0f, 1e-4f * scale);
        }
    }
}

TEST(Cfsp, ZeroEndThirdDerivativesKeepEndsAndQuadraticEndIntervals) {
    std::mt19937 g(21);
    for (std::int32_t n : {5, 8, 30}) {
        const auto x = random_x(n, g);
        const auto f = random_vals(x.size(), 0.0f, 100.0f, g);
        const auto w = random_vals(x.size(), 0.01f, 2.0f, g);
        const auto s = run(n, x, f, w);
        ASSERT_EQ(s.status, 0);
        // With a zero third derivative on both sides of the end node there is no jump, so the end
        // values must equal the data exactly, without a tolerance.
        EXPECT_EQ(s.a[0], f[0]);
        EXPECT_EQ(s.a[static_cast<std::size_t>(n)], f[static_cast<std::size_t>(n)]);
        EXPECT_NEAR(s.d[0], 0.0f, 1e-4f);
        EXPECT_NEAR(s.d[static_cast<std::size_t>(n - 1)], 0.0f, 1e-4f);
    }
}

// The defining conditions of the weighted smoothing spline: the data minus the spline equals
// the jump of the third derivative over the weight, and the pieces join with C2 continuity.
TEST(Cfsp, NodeConditionsAndContinuity) {
    std::mt19937 g(3);
    struct Case {
        std::int32_t n;
        float t0, tn;
    };
    for (const Case k : {Case{5, 0.0f, 0.0f}, Case{20, 0.0f, 0.0f}, Case{50, 0.3f, -0.2f}}) {
        const auto x = random_x(k.n, g);
        const auto f = random_vals(x.size(), 0.0f, 10.0f, g);
        const auto w = random_vals(x.size(), 0.2f, 3.0f, g);
        const auto s = run(k.n, x, f, w, k.t0, k.tn);
        ASSERT_EQ(s.status, 0);
        const auto n = static_cast<std::size_t>(k.n);
        for (std::size_t i = 1; i < n; ++i) {
            // The third derivative of piece i is 6 d[i], which makes the jump at node i equal to 6
            // (d[i] - d[i-1]).
            EXPECT_NEAR(f[i] - s.a[i], 6.0f * (s.d[i] - s.d[i - 1]) / w[i], 2e-3f) << i;
        }
        // The terms in `t0` cancel, leaving 6 d[0] / w[0]: with `t0` 0.3 and weight 0.5 the misfit
        // is 0.6.
        EXPECT_NEAR(f[0] - s.a[0], 6.0f * (s.d[0] - k.t0 / 6.0f) / w[0] + k.t0 / w[0], 2e-3f);
        EXPECT_NEAR(s.d[0], k.t0 / 6.0f, 1e-4f);
        EXPECT_NEAR(s.d[n - 1], k.tn / 6.0f, 1e-4f);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const float h = x[i + 1] - x[i];
            // Evaluates piece i at its right end. `cv` is half the second derivative, because that
            // is what `c` stores.
            const float av = s.a[i] + h * (s.b[i] + h * (s.c[i] + h * s.d[i]));
            const float bv = s.b[i] + h * (2.0f * s.c[i] + 3.0f * h * s.d[i]);
            const float cv = s.c[i] + 3.0f * h * s.d[i];
            EXPECT_NEAR(av, s.a[i + 1], 2e-3f) << i;
            EXPECT_NEAR(bv, s.b[i + 1], 2e-3f) << i;
            EXPECT_NEAR(cv, s.c[i + 1], 2e-3f) << i;
        }
    }
}

TEST(Cfsp, SymmetricDataGiveSymmetricSpline) {
    const std::int32_t n = 10;
    const auto x = iota_x(n);
    std::vector<float> f(x.size()), w(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const float t = static_cast<float>(i) - 5.0f;
        // i and 10 - i are both odd or both even, so the added 1 keeps the symmetry: nodes 1 and 9
        // both get 20 - 16 + 1 = 5.
        f[i] = 20.0f - t * t + (i % 2 ? 1.0f : 0.0f);
        w[i] = 0.5f + 0.1f * std::fabs(t);
    }
    const auto s = run(n, x, f, w);
    ASSERT_EQ(s.status, 0);
    for (std::size_t i = 0; i <= 10; ++i) EXPECT_NEAR(s.a[i], s.a[10 - i], 1e-4f) << i;
}

TEST(Cfsp, LargestSystemFitsTheFixedStorage) {
    const std::int32_t n = cfsp_capacity;
    const auto x = iota_x(n);
    std::vector<float> f(x.size()), w(x.size(), 0.1f);
    // A straight line has a known answer at any size, 25 at node 2000, so a full-size solve can be
    // checked without reference data.
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = 5.0f + 0.01f * static_cast<float>(i);
    const auto s = run(n, x, f, w);
    ASSERT_EQ(s.status, 0);
    EXPECT_NEAR(s.a[2000], f[2000], 1e-2f);
}

}  // namespace
}  // namespace qvr
