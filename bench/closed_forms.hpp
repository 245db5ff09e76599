#pragma once
// Closed forms of backscattering that the benchmarks compare the engine's spectra with, in
// double precision: the Rutherford cross section in the laboratory frame, Andersen's
// screening correction (the engine's default) and the kinematic factor.

#include <cmath>

namespace qvr::closed_forms {

inline constexpr double pi = 3.14159265358979323846;
inline constexpr double deg = pi / 180.0;
inline constexpr double e2 = 1.439964e3;  // keV fm
// Counts per (uC msr) x (mb/sr) x (1e15 at/cm2).
inline constexpr double yield_unit = 1.0e-6 / 1.602176634e-19 * 1.0e-3 * 1.0e-27 * 1.0e15;

inline double kinematic(double m1, double m2, double theta) {
    const double s = m1 * std::sin(theta);
    const double k = (std::sqrt(m2 * m2 - s * s) + m1 * std::cos(theta)) / (m1 + m2);
    return k * k;
}

// mb/sr
inline double rutherford_lab(double z1, double m1, double z2, double m2, double e, double theta) {
    const double a = std::sqrt(1.0 - std::pow(m1 / m2 * std::sin(theta), 2));
    const double pre = z1 * z2 * e2 / (4.0 * e);
    return pre * pre * 4.0 / std::pow(std::sin(theta), 4) * std::pow(a + std::cos(theta), 2) / a *
           10.0;
}

inline double andersen(double z1, double m1, double z2, double m2, double e, double theta) {
    const double v1 =
        48.73e-3 * z1 * z2 * std::sqrt(std::pow(z1, 2.0 / 3.0) + std::pow(z2, 2.0 / 3.0));
    const double ecm = e * m2 / (m1 + m2);
    const double tcm = theta + std::asin(m1 / m2 * std::sin(theta));
    const double r = v1 / ecm;
    const double d = 1.0 + r + std::pow(r / (2.0 * std::sin(tcm / 2.0)), 2);
    return std::pow(1.0 + r / 2.0, 2) / (d * d);
}

inline double screened(double z1, double m1, double z2, double m2, double e, double theta) {
    return rutherford_lab(z1, m1, z2, m2, e, theta) * andersen(z1, m1, z2, m2, e, theta);
}

}  // namespace qvr::closed_forms
