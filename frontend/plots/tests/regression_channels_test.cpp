// Least squares over channel numbers: the power sums of channels in the thousands span many
// orders of magnitude, and the fit must still reach the degree asked for. The reference is an
// independent fit in a centred, scaled variable, solved in long double.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "frontend/plots/regression.hpp"

namespace {

using Mod::RegressionObject;

// The least-squares polynomial of the given degree through the points, as a function of x.
struct CentredFit {
    double mid = 0, half = 1;
    std::vector<long double> c;
    double operator()(double x) const {
        const long double t = (x - mid) / half;
        long double s = 0, p = 1;
        for (long double ci : c) {
            s += ci * p;
            p *= t;
        }
        return static_cast<double>(s);
    }
};

CentredFit centredFit(const std::vector<std::pair<double, double>>& points, int degree, double lo, double hi) {
    CentredFit f;
    f.mid = (lo + hi) / 2;
    f.half = std::max((hi - lo) / 2, 1.0);
    const int m = degree + 1;
    std::vector<std::vector<long double>> a(m, std::vector<long double>(m + 1, 0));
    for (const auto& [x, y] : points) {
        const long double t = (x - f.mid) / f.half;
        std::vector<long double> pw(2 * m, 1);
        for (int k = 1; k < 2 * m; ++k) pw[k] = pw[k - 1] * t;
        for (int i = 0; i < m; ++i) {
            for (int j = 0; j < m; ++j) a[i][j] += pw[i + j];
            a[i][m] += y * pw[i];
        }
    }
    for (int i = 0; i < m; ++i) {
        int g = i;
        for (int j = i + 1; j < m; ++j)
            if (std::fabs(a[j][i]) > std::fabs(a[g][i])) g = j;
        std::swap(a[i], a[g]);
        for (int j = i + 1; j < m; ++j) {
            const long double e = a[j][i] / a[i][i];
            for (int k = i; k <= m; ++k) a[j][k] -= e * a[i][k];
        }
    }
    f.c.assign(m, 0);
    for (int r = m - 1; r >= 0; --r) {
        long double s = a[r][m];
        for (int i = r + 1; i < m; ++i) s -= a[r][i] * f.c[i];
        f.c[r] = s / a[r][r];
    }
    return f;
}

TEST(RegressionOverChannels, ReachesTheDegreeAskedForOverAnyChannelRange) {
    struct Case {
        int first, last, degree;
        double tolerance;  // counts, on a curve of some 300 to 700 counts
    };
    // The raw power sums of a narrow range of high channels leave the degree-4 system with
    // little more than double precision can carry: those rows get a looser bound.
    const Case cases[] = {
        {1000, 1100, 2, 1e-6}, {300, 800, 3, 1e-6},  {1500, 1600, 3, 1e-4}, {0, 2047, 4, 1e-6},
        {100, 300, 4, 1e-6},   {860, 900, 4, 1.0},   {2000, 2047, 4, 1.5},  {1000, 1010, 4, 1.0},
        {5, 9, 4, 1e-6},
    };
    for (const Case& k : cases) {
        RegressionObject r;
        r.Degree(k.degree);
        std::vector<std::pair<double, double>> points;
        for (int c = k.first; c <= k.last; ++c) {
            // Smooth, not a polynomial, with a small saw-tooth on top.
            const double y = 500 + 200 * std::sin(c / 150.0) + (c * 37) % 11;
            points.emplace_back(c, y);
            r.XYAdd(c, y);
        }
        const CentredFit expected = centredFit(points, k.degree, k.first, k.last);
        EXPECT_EQ(r.XYCount(), k.last - k.first + 1);
        double worst = 0;
        for (const auto& [x, y] : points) worst = std::max(worst, std::abs(r.RegVal(x) - expected(x)));
        EXPECT_EQ(r.SolvedDegree(), k.degree) << k.first << "-" << k.last;
        EXPECT_LE(worst, k.tolerance) << k.first << "-" << k.last << " degree " << k.degree;
    }
}

TEST(RegressionOverChannels, RepeatedXValuesLimitTheDegreeToWhatTheyFix) {
    // Three distinct channels, each counted twice, asked for degree 4: the parabola through
    // the three means.
    RegressionObject r;
    r.Degree(4);
    for (auto [x, y] : {std::pair{1500.0, 10.0}, {1500.0, 12.0}, {1510.0, 30.0}, {1510.0, 30.0},
                        {1520.0, 70.0}, {1520.0, 72.0}})
        r.XYAdd(x, y);
    EXPECT_NEAR(r.RegVal(1500), 11, 1e-4);
    EXPECT_NEAR(r.RegVal(1510), 30, 1e-4);
    EXPECT_NEAR(r.RegVal(1520), 71, 1e-4);
    EXPECT_EQ(r.SolvedDegree(), 2);
    EXPECT_EQ(r.Coeff(3), 0);
    EXPECT_EQ(r.Coeff(4), 0);
    // A new distinct channel lets the next query solve at a higher degree.
    r.XYAdd(1530, 130);
    EXPECT_NEAR(r.RegVal(1530), 130, 1e-2);
    EXPECT_EQ(r.SolvedDegree(), 3);
}

}  // namespace
