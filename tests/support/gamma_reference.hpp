#pragma once
// The gamma distribution of a layer thickness with mean t and standard deviation r (shape
// k = (t / r)^2, scale r^2 / t), computed in double precision from the series and the
// continued fraction of the incomplete gamma function, for tests that check the engine's
// single-precision grid against it.

#include <cmath>
#include <limits>

namespace qvr::testref {

// P(a, y) = gamma(a, y) / Gamma(a), the regularised lower incomplete gamma function.
inline double gamma_ratio(double a, double y) {
    if (y <= 0.0) return 0.0;
    if (!std::isfinite(y)) return 1.0;
    const double front = std::exp(-y + a * std::log(y) - std::lgamma(a));
    if (y > a + 1.0) {
        // Continued fraction for the upper part.
        double b = y + 1.0 - a;
        double c = 1.0 / 1e-300;
        double d = 1.0 / b;
        double h = d;
        for (int i = 1; i < 10000; ++i) {
            const double an = -i * (i - a);
            b += 2.0;
            d = an * d + b;
            if (std::fabs(d) < 1e-300) d = 1e-300;
            c = b + an / c;
            if (std::fabs(c) < 1e-300) c = 1e-300;
            d = 1.0 / d;
            const double del = d * c;
            h *= del;
            if (std::fabs(del - 1.0) < 1e-15) break;
        }
        return 1.0 - front * h;
    }
    double sum = 1.0 / a;
    double term = sum;
    for (int n = 1; n < 100000; ++n) {
        term *= y / (a + n);
        sum += term;
        if (term < sum * 1e-16) break;
    }
    return sum * front;
}

// Distribution function of the thickness at x.
inline double gamma_cdf(double t, double r, double x) {
    const double k = (t / r) * (t / r);
    return gamma_ratio(k, x * k / t);
}

// Thickness at which the distribution function reaches p, by bisection.
inline double gamma_quantile(double t, double r, double p) {
    double lo = 0.0;
    double hi = t + r;
    while (gamma_cdf(t, r, hi) < p) hi *= 2.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (gamma_cdf(t, r, mid) < p ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// Mean thickness over the cell from lo to hi (hi may be infinite):
// t (P(k + 1, hi / s) - P(k + 1, lo / s)) / (P(k, hi / s) - P(k, lo / s)), s the scale.
inline double gamma_cell_mean(double t, double r, double lo, double hi) {
    const double k = (t / r) * (t / r);
    const double s = r * r / t;
    const double p = gamma_ratio(k, hi / s) - gamma_ratio(k, lo / s);
    const double q = gamma_ratio(k + 1.0, hi / s) - gamma_ratio(k + 1.0, lo / s);
    return p > 0.0 ? t * q / p : 0.5 * (lo + hi);
}

// Mean square thickness over the same cell: t (t + s) (P(k + 2, .) differences) / (P(k, .)
// differences).
inline double gamma_cell_mean_square(double t, double r, double lo, double hi) {
    const double k = (t / r) * (t / r);
    const double s = r * r / t;
    const double p = gamma_ratio(k, hi / s) - gamma_ratio(k, lo / s);
    const double q = gamma_ratio(k + 2.0, hi / s) - gamma_ratio(k + 2.0, lo / s);
    return p > 0.0 ? t * (t + s) * q / p : 0.25 * (lo + hi) * (lo + hi);
}

inline constexpr double infinite = std::numeric_limits<double>::infinity();

}  // namespace qvr::testref
