#include "frontend/plots/regression.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace Mod {

RegressionObject::RegressionObject() {
    Init();
    degree_ = 2;
}

void RegressionObject::Init() {
    sumX_.fill(0);
    sumYX_.fill(0);
    coefficients_.fill(0);
    solved_ = false;
    solvedDegree_ = -1;
    distinctX_.fill(0);
    distinctCount_ = 0;
}

void RegressionObject::Degree(std::int32_t degree) {
    if (degree < 0 || degree > MaxDegree)
        throw RegressionError(
            std::to_string(degree) +
            " is an invalid property value! Use 0<= Degree <= " + std::to_string(MaxDegree));
    Init();
    degree_ = degree;
}

std::int32_t RegressionObject::XYCount() const {
    return static_cast<std::int32_t>(std::lround(sumX_[0]));
}

void RegressionObject::XYAdd(double x, double y) {
    solved_ = false;
    if (distinctCount_ <= degree_ &&
        std::find(distinctX_.begin(), distinctX_.begin() + distinctCount_, x) ==
            distinctX_.begin() + distinctCount_)
        distinctX_[static_cast<std::size_t>(distinctCount_++)] = x;
    sumX_[0] += 1;
    sumYX_[0] += y;
    double p = 1;
    for (int i = 1; i <= degree_; ++i) {
        p *= x;
        sumX_[i] += p;
        sumYX_[i] += y * p;
    }
    for (int j = degree_ + 1; j <= 2 * degree_; ++j) {
        p *= x;
        sumX_[j] += p;
    }
}

void RegressionObject::BuildNormal(int m) {
    for (int i = 0; i <= m; ++i) {
        for (int j = 0; j <= m; ++j) matrix_[i][j] = sumX_[i + j];
        matrix_[i][m + 1] = sumYX_[i];
    }
}

// Elimination with partial pivoting and back substitution into the coefficients. The
// normal equations of channel numbers are badly scaled (x^8 of channel 2000 is 2.6e26), so
// a small pivot is no sign of a singular system: the degree was already lowered to what the
// distinct x values fix. Only a zero pivot or a coefficient that is not finite fails:
// false, coefficients untouched.
bool RegressionObject::Gauss(int m) {
    for (int i = 0; i <= m; ++i) {
        if (i < m) {
            int g = i;
            double best = std::abs(matrix_[i][i]);
            for (int j = i + 1; j <= m; ++j)
                if (std::abs(matrix_[j][i]) > best) {
                    best = std::abs(matrix_[j][i]);
                    g = j;
                }
            if (g > i)
                for (int k = i; k <= m + 1; ++k) std::swap(matrix_[i][k], matrix_[g][k]);
        }
        const double f = matrix_[i][i];
        if (!(f != 0) || !std::isfinite(f)) return false;
        for (int j = i + 1; j <= m; ++j) {
            const double e = matrix_[j][i];
            matrix_[j][i] = 0;
            for (int k = i + 1; k <= m + 1; ++k) matrix_[j][k] -= (e / f) * matrix_[i][k];
        }
    }
    std::array<double, MaxDegree + 1> c{};
    for (int r = m; r >= 0; --r) {
        double s = matrix_[r][m + 1];
        for (int i = r + 1; i <= m; ++i) s -= matrix_[r][i] * c[i];
        c[r] = s / matrix_[r][r];
        if (!std::isfinite(c[r])) return false;
    }
    coefficients_.fill(0);
    for (int r = 0; r <= m; ++r) coefficients_[r] = c[r];
    return true;
}

void RegressionObject::Solve() {
    int m = degree_;
    if (XYCount() <= m) m = XYCount() - 1;
    // Several points on one x cannot fix every coefficient: the highest degree the points
    // determine is used instead.
    if (distinctCount_ <= m) m = distinctCount_ - 1;
    for (; m >= 0; --m) {
        BuildNormal(m);
        if (Gauss(m)) {
            solved_ = true;
            solvedDegree_ = m;
            return;
        }
    }
    solvedDegree_ = -1;
}

double RegressionObject::Coeff(std::int32_t k) {
    ensureSolved();
    const std::int32_t a = std::abs(k);
    return solved_ && a <= solvedDegree_ ? coefficients_[a] : 0;
}

double RegressionObject::RegVal(double x) {
    ensureSolved();
    if (!solved_) return 0;
    double sum = 0;
    double p = 1;
    for (int i = 0; i <= solvedDegree_; ++i) {
        const double term = coefficients_[i] * p;
        if (!std::isfinite(term) || !std::isfinite(sum + term)) break;
        sum += term;
        p *= x;
    }
    return sum;
}

}  // namespace Mod
