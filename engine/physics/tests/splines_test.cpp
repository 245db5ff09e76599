/*
 * Tests the cubic spline fit and the two banded linear solvers, using problems whose solution is
 * known beforehand. Spline coefficients are checked through fit and eval for interpolation, smooth
 * joins and zero curvature at the ends. For the solvers a wanted solution is multiplied by the
 * matrix, and the solver has to recover it from that product. Factorisation overwrites the matrix
 * bands, so these tests build right sides from the original values. Status marks are preset to a
 * value that a correct call replaces.
 */
#include "engine/physics/splines.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qvr {
namespace {

struct Spline {
    std::vector<float> b, c, d;
    std::int32_t mark = 99;
};

// ISPL2D takes the number of intervals, one less than the number of points. Mode 1 computes the
// factors of the spline system; mode 2 reuses those of an earlier call, so the order in which fits
// are made matters.
Spline fit(const std::vector<float>& x, const std::vector<float>& y, std::int32_t mode = 1) {
    const std::int32_t n = static_cast<std::int32_t>(x.size()) - 1;
    Spline s;
    s.b.assign(x.size(), 0.0f);
    s.c.assign(x.size(), 0.0f);
    s.d.assign(x.size(), 0.0f);
    ISPL2D(n, x, y, mode, s.b, s.c, s.d, s.mark);
    return s;
}

// Evaluates the cubic of interval i at t by Horner's rule, with u measured from the left knot. The
// caller chooses i and t is not checked against it, which lets the join test evaluate the right
// end of an interval.
double eval(const Spline& s, const std::vector<float>& x, const std::vector<float>& y, int i,
            double t) {
    const double u = t - x[i];
    return y[i] + u * (s.b[i] + u * (s.c[i] + u * s.d[i]));
}

TEST(CubicSpline, StraightLineHasNoCurvature) {
    const std::vector<float> x = {0.0f, 1.0f, 2.5f, 3.0f, 5.0f};
    std::vector<float> y;
    for (float t : x) y.push_back(2.0f * t + 1.0f);
    const Spline s = fit(x, y);
    ASSERT_EQ(s.mark, 0);
    // Five points make four intervals, so b, c and d are compared four times; c also has a value
    // at the last knot, checked after the loop.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(s.b[i], 2.0f, 1e-6f) << i;
        EXPECT_NEAR(s.c[i], 0.0f, 1e-6f) << i;
        EXPECT_NEAR(s.d[i], 0.0f, 1e-6f) << i;
    }
    EXPECT_NEAR(s.c[4], 0.0f, 1e-6f);
}

TEST(CubicSpline, ZigzagThroughFivePoints) {
    const std::vector<float> x = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f};
    const std::vector<float> y = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
    const Spline s = fit(x, y);
    ASSERT_EQ(s.mark, 0);
    // Solving the 3 x 3 natural-spline system by hand: c = (0, -15/7, 18/7, -15/7, 0).
    const double c[] = {0.0, -15.0 / 7.0, 18.0 / 7.0, -15.0 / 7.0, 0.0};
    // With unit spacing the inner rows read c(i-1) + 4 c(i) + c(i+1) = 3 (y(i-1) - 2 y(i) +
    // y(i+1)). The first gives 4 (-15/7) + 18/7 = -6, which is three times the second difference
    // -2.
    for (int i = 0; i <= 4; ++i) EXPECT_NEAR(s.c[i], c[i], 1e-6) << i;
}

TEST(CubicSpline, InterpolatesAndJoinsSmoothlyOnUnevenKnots) {
    // Interval lengths run from 0.1 to 2.1, so an error in the spacing terms that equal steps
    // would hide shows up here.
    const std::vector<float> x = {-1.0f, -0.2f, 0.5f, 0.6f, 2.0f, 3.5f, 3.9f, 6.0f};
    std::vector<float> y;
    for (float t : x) y.push_back(std::sin(t) + 0.1f * t * t);
    const Spline s = fit(x, y);
    ASSERT_EQ(s.mark, 0);
    const int n = static_cast<int>(x.size()) - 1;
    for (int i = 0; i < n; ++i) {
        const double h = x[i + 1] - x[i];
        EXPECT_NEAR(eval(s, x, y, i, x[i]), y[i], 1e-6) << i;
        EXPECT_NEAR(eval(s, x, y, i, x[i + 1]), y[i + 1], 2e-5) << i;
        // First and second derivatives continue into the next interval.
        const double slope_end = s.b[i] + h * (2.0 * s.c[i] + 3.0 * h * s.d[i]);
        // Derivatives of y + b u + c u^2 + d u^3 at u = h: the slope is b + 2 c h + 3 d h^2 and
        // the curvature 2 c + 6 d h.
        const double curv_end = 2.0 * s.c[i] + 6.0 * h * s.d[i];
        if (i + 1 < n) {
            EXPECT_NEAR(slope_end, s.b[i + 1], 2e-5) << i;
            EXPECT_NEAR(curv_end, 2.0 * s.c[i + 1], 2e-5) << i;
        } else {
            EXPECT_NEAR(curv_end, 0.0, 2e-5) << "natural end";
        }
    }
    EXPECT_EQ(s.c[0], 0.0f);
    EXPECT_EQ(s.c[n], 0.0f);
}

TEST(CubicSpline, ModeTwoReusesTheLastFactors) {
    const std::vector<float> x = {0.0f, 0.5f, 1.5f, 2.0f, 3.5f, 4.0f};
    const std::vector<float> y1 = {1.0f, 2.0f, 0.5f, 0.0f, 3.0f, 1.0f};
    const std::vector<float> y2 = {0.0f, -1.0f, 4.0f, 2.0f, 2.5f, 0.0f};
    // The factors depend on the abscissae alone, so those left by the y1 fit also serve y2. The
    // mode 2 call has to come after a mode 1 fit with the same x.
    const Spline first = fit(x, y1);
    ASSERT_EQ(first.mark, 0);
    const Spline reused = fit(x, y2, 2);
    const Spline fresh = fit(x, y2, 1);
    ASSERT_EQ(reused.mark, 0);
    ASSERT_EQ(fresh.mark, 0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        EXPECT_FLOAT_EQ(reused.c[i], fresh.c[i]) << i;
        // No interval starts at the last knot, so b and d are not compared there.
        if (i + 1 < x.size()) {
            EXPECT_FLOAT_EQ(reused.b[i], fresh.b[i]) << i;
            EXPECT_FLOAT_EQ(reused.d[i], fresh.d[i]) << i;
        }
    }
    // Factors of a different number of points cannot be reused.
    const std::vector<float> x7 = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    // The last factorisation was for six points and this call has seven, so mode 2 must refuse.
    EXPECT_EQ(fit(x7, x7, 2).mark, -5);
}

TEST(CubicSpline, StatusMarks) {
    struct Case {
        std::vector<float> x;
        std::int32_t mode;
        std::int32_t mark;
    };
    // The cases with two faults at once fix the order of the tests: too few points, then the order
    // of the abscissae, then the mode.
    const Case cases[] = {
        {{0.0f, 1.0f, 2.0f, 3.0f}, 1, -1},             // four points: too few for mode 1
        {{0.0f, 0.0f, 1.0f}, 1, -1},                   // n < 3 is tested before the order
        {{0.0f, 1.0f, 2.0f, 3.0f, 4.0f}, 3, -5},       // unknown mode
        {{0.0f, 1.0f, 1.0f, 3.0f, 4.0f}, 1, -3},       // equal abscissae
        {{0.0f, 2.0f, 1.0f, 3.0f, 4.0f}, 1, -3},       // decreasing
        {{0.0f, 1.0f, 1.0f, 3.0f, 4.0f}, 3, -3},       // order before mode
        {{0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f}, 1, 0},  // the smallest accepted case + 1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fit(c.x, c.x, c.mode).mark, c.mark) << "points " << c.x.size();
    }
}

// ---- Tridiagonal symmetric solver ------------------------------------------------------------

TEST(TridiagonalSolver, SmallSystemAndStatusMarks) {
    struct Case {
        std::array<float, 3> dm, du, rs;
        std::int32_t n, mark;
    };
    // Mark 1 means solved, -1 a negative pivot, 0 a zero pivot and -2 too few unknowns. In the
    // fourth case the second pivot is 1 - 1 * 1 / 1 = 0. The first system has the solution (0.5,
    // 0, 0.5), as its middle row 0.5 + 0 + 0.5 = 1 confirms.
    const Case cases[] = {
        {{2.0f, 2.0f, 2.0f}, {1.0f, 1.0f, 9.0f}, {1.0f, 1.0f, 1.0f}, 3, 1},
        {{-2.0f, -2.0f, -2.0f}, {1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 3, -1},
        {{0.0f, 2.0f, 2.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 3, 0},
        {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 3, 0},  // pivot 0
        {{2.0f, 2.0f, 2.0f}, {1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 2, -2},
    };
    // Taken by value because TRDSY writes into the arrays it is given, as the cleared du(n) shows.
    for (Case c : cases) {
        std::array<float, 3> x = {7.0f, 7.0f, 7.0f};
        std::int32_t mark = 99;
        TRDSY(c.n, c.dm, c.du, c.rs, x, mark);
        EXPECT_EQ(mark, c.mark) << "dm(1) " << c.dm[0];
        if (c.mark == 1) {
            EXPECT_NEAR(x[0], 0.5f, 1e-6f);
            EXPECT_NEAR(x[1], 0.0f, 1e-6f);
            EXPECT_NEAR(x[2], 0.5f, 1e-6f);
            EXPECT_EQ(c.du[2], 0.0f) << "du(n) is cleared";
        }
    }
}

TEST(TridiagonalSolver, OneFactorisationServesSeveralRightSides) {
    constexpr int n = 8;
    std::vector<float> dm(n), du(n);
    for (int i = 0; i < n; ++i) {
        dm[i] = 3.0f + 0.5f * i;
        du[i] = (i % 2 == 0 ? 1.0f : -0.7f);
    }
    // TRDSYP replaces dm and du by their factors, so copies are kept to build the right sides.
    const std::vector<float> dm0 = dm, du0 = du;
    std::int32_t mark = 0;
    TRDSYP(n, dm, du, mark);
    ASSERT_EQ(mark, 1);
    for (int k = 0; k < 2; ++k) {
        std::vector<float> want(n);
        for (int i = 0; i < n; ++i) want[i] = k == 0 ? 1.0f + i : std::cos(1.0f * i);
        std::vector<float> rs(n), x(n);
        for (int i = 0; i < n; ++i) {
            double v = dm0[i] * want[i];
            // The matrix is symmetric, so the element left of the diagonal in row i is du of row i
            // - 1.
            if (i > 0) v += du0[i - 1] * want[i - 1];
            if (i + 1 < n) v += du0[i] * want[i + 1];
            rs[i] = static_cast<float>(v);
        }
        TRDSYS(n, dm, du, rs, x);
        for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i], want[i], 2e-6f * (1.0f + i)) << k << i;
    }
}

// ---- Five-diagonal solver --------------------------------------------------------------------

struct Bands {
    // Entries that would fall outside the matrix are stored as 0.
    std::vector<float> ld2, ld1, d, ud1, ud2;
};

Bands six_by_six() {
    Bands b;
    b.ld2 = {0.0f, 0.0f, 0.5f, -1.0f, 0.25f, 1.0f};
    b.ld1 = {0.0f, 1.0f, -2.0f, 1.5f, 0.5f, -1.0f};
    b.d = {6.0f, 7.0f, 8.0f, 6.5f, 9.0f, 5.0f};
    b.ud1 = {2.0f, -1.0f, 1.0f, 2.0f, -1.5f, 0.0f};
    b.ud2 = {1.0f, 0.5f, -0.5f, 1.0f, 0.0f, 0.0f};
    return b;
}

std::vector<float> times(const Bands& b, const std::vector<float>& v) {
    const int n = static_cast<int>(v.size());
    std::vector<float> out(n);
    for (int i = 0; i < n; ++i) {
        // Summed in double and rounded once, so the right side adds little error of its own.
        double s = b.d[i] * v[i];
        if (i >= 2) s += b.ld2[i] * v[i - 2];
        if (i >= 1) s += b.ld1[i] * v[i - 1];
        if (i + 1 < n) s += b.ud1[i] * v[i + 1];
        if (i + 2 < n) s += b.ud2[i] * v[i + 2];
        out[i] = static_cast<float>(s);
    }
    return out;
}

TEST(FiveDiagonalSolver, KnownSolution) {
    const std::vector<float> want = {1.0f, -1.0f, 2.0f, 0.0f, 3.0f, 1.0f};
    Bands b = six_by_six();
    std::vector<float> rs = times(b, want);
    std::vector<float> x(6, 9.0f);
    std::int32_t mark = 99;
    FDIAG(6, b.ld2, b.ld1, b.d, b.ud1, b.ud2, rs, x, mark);
    ASSERT_EQ(mark, 1);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(x[i], want[i], 1e-5f) << i;
}

TEST(FiveDiagonalSolver, FactorsServeSeveralRightSides) {
    const Bands original = six_by_six();
    Bands b = original;
    std::int32_t mark = 0;
    FDIAGP(6, b.ld2, b.ld1, b.d, b.ud1, b.ud2, mark);
    ASSERT_EQ(mark, 1);
    for (const std::vector<float>& want :
         {std::vector<float>{0.5f, 0.0f, 0.0f, 0.0f, 0.0f, -2.0f},
          std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}}) {
        // Built from the untouched matrix, because b now holds the factors.
        std::vector<float> rs = times(original, want);
        std::vector<float> x(6);
        FDIAGS(6, b.ld2, b.ld1, b.d, b.ud1, b.ud2, rs, x);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(x[i], want[i], 1e-5f) << i;
    }
}

TEST(FiveDiagonalSolver, StatusMarks) {
    // Too small: nothing is touched.
    Bands b = six_by_six();
    const Bands before = b;
    std::vector<float> rs = {1.0f, 2.0f, 3.0f}, x = {4.0f, 5.0f, 6.0f};
    std::int32_t mark = 99;
    FDIAG(3, b.ld2, b.ld1, b.d, b.ud1, b.ud2, rs, x, mark);
    EXPECT_EQ(mark, -1);
    EXPECT_EQ(b.ld2, before.ld2);
    EXPECT_EQ(b.ld1, before.ld1);
    EXPECT_EQ(b.d, before.d);
    EXPECT_EQ(b.ud1, before.ud1);
    EXPECT_EQ(b.ud2, before.ud2);
    EXPECT_EQ(rs, (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(x, (std::vector<float>{4.0f, 5.0f, 6.0f}));

    // A zero row, and a pivot that cancels to zero, are numerically singular.
    for (int which = 0; which < 2; ++which) {
        Bands s = six_by_six();
        if (which == 0) {
            s.ld2[3] = s.ld1[3] = s.d[3] = s.ud1[3] = s.ud2[3] = 0.0f;
        } else {
            // Row 2 minus ld1(2) ud1(1): 7 - 1 * (2/6) made exactly zero.
            s.d[1] = 1.0f * (2.0f / 6.0f);
        }
        std::vector<float> r(6, 1.0f), y(6, 0.0f);
        FDIAG(6, s.ld2, s.ld1, s.d, s.ud1, s.ud2, r, y, mark);
        EXPECT_EQ(mark, 0) << which;
    }
}

TEST(MachinePrecision, DecidesTheTolerance) {
    EXPECT_TRUE(MACHPD(1.0f + 1.1920929e-7f));
    EXPECT_FALSE(MACHPD(1.0f + 5.9604645e-8f));
    EXPECT_FALSE(MACHPD(1.0f));
    // The first pivot of a row of size about 1 passes above 4 * 2^-23 and fails below it.
    for (const auto& [pivot, mark] : {std::pair{5.0e-7f, 1}, std::pair{4.5e-7f, 0}}) {
        // The second diagonal is large so that only the first pivot decides: 1e7 - 1 / 5e-7 leaves
        // 8e6, still well above zero. du(2) = 0 separates the third row.
        std::vector<float> dm = {pivot, 1.0e7f, 1.0f}, du = {1.0f, 0.0f, 0.0f};
        std::int32_t m = 99;
        TRDSYP(3, dm, du, m);
        EXPECT_EQ(m, mark) << pivot;
    }
}

}  // namespace
}  // namespace qvr
