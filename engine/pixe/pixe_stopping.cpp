/*
 * Computes electronic and nuclear stopping, with the coefficients in one file-scope table that
 * readSCOEF must fill first. protonSe is the base: electronicStopping converts energy to keV/u,
 * uses the proton value directly for Z1 1, scales it by an effective charge for Z1 2, and for
 * heavier ions adds a charge fraction and correction curves interpolated from the table.
 * nuclearStopping is a closed formula that reads the table only for default masses.
 */
#include "engine/pixe/pixe_stopping.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/pixe/pixe_fail.hpp"
#include "engine/platform/files.hpp"

namespace qvr::pixe {

namespace {

ScoefTable table{};

// Reads `count` numbers per row for rows 1-93 into positions first ... first + count - 1,
// after the two header lines.
void read_rows(const char* name, int first, int count) {
    std::ifstream in(platform::resolve_case_blind(name), std::ios::binary);
    if (!in) fail(std::string("cannot open '") + name + "' for read");
    std::string line;
    for (int k = 0; k < 2 && std::getline(in, line); ++k) {
    }
    for (int row = 1; row <= 93; ++row) {
        for (int p = first; p < first + count; ++p) {
            std::string token;
            char* end = nullptr;
            // The whole token must convert: 1.5 passes, while 1.5x leaves end short of the
            // terminator and ends the run.
            if (!(in >> token) ||
                (table[static_cast<std::size_t>(row)][static_cast<std::size_t>(p)] =
                     std::strtof(token.c_str(), &end),
                 end == token.c_str() || *end != '\0')) {
                fail(std::string("ERROR: Bad format in stopping coefficient file '") + name +
                     "' (row " + std::to_string(row) + ")");
            }
        }
    }
}

float coef(std::int32_t row, int pos) {
    return table[static_cast<std::size_t>(row)][static_cast<std::size_t>(pos)];
}

// Linear interpolation of row `row` positions first ... first + n - 1 over the nodes of row 93
// at the same positions; the segment ending at the first node at or above x, held to the end
// segments (so the ends extrapolate).
float node_interp(std::int32_t row, int first, int n, float x) {
    int k = 1;
    while (k < n - 1 && coef(93, first + k) < x) ++k;
    const float x0 = coef(93, first + k - 1), x1 = coef(93, first + k);
    const float y0 = coef(row, first + k - 1), y1 = coef(row, first + k);
    // Equal nodes would divide by zero, so the upper value is taken.
    if (x1 == x0) return y1;
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

// Joins a low-energy and a high-energy branch so that the smaller one dominates: 2 and 6 give 12 /
// 8 = 1.5. eps is a divisor and must be above 0, which protonSe ensures.
float proton_main(std::int32_t z2, float eps) {
    const float a1 = coef(z2, 9), a2 = coef(z2, 10), a3 = coef(z2, 11), a4 = coef(z2, 12);
    const float a5 = coef(z2, 13), a6 = coef(z2, 14), a7 = coef(z2, 15), a8 = coef(z2, 16);
    const float slow = a1 * std::pow(eps, a2) + a3 * std::pow(eps, a4);
    const float fast = (a5 / std::pow(eps, a6)) * std::log(a7 / eps + a8 * eps);
    return slow * fast / (slow + fast);
}

// Keeps Z to the element rows; row 93 exists but holds the interpolation nodes.
void check_z(const char* which, std::int32_t z) {
    if (z < 1 || z > 92) {
        fail(std::string("Error: ") + which + " must be between 1 and 92 (" + std::to_string(z) +
             ")");
    }
}

}  // namespace

const ScoefTable& scoef_table() {
    return table;
}

void readSCOEF(const char* file_a, const char* file_b) {
    // Both must open before either is read, the first one tried first.
    for (const char* name : {file_a, file_b}) {
        std::ifstream probe(platform::resolve_case_blind(name), std::ios::binary);
        if (!probe) fail(std::string("cannot open '") + name + "' for read");
    }
    read_rows(file_a, 1, 16);
    read_rows(file_b, 17, 38);
}

float protonSe(std::int32_t z2, float eps) {
    if (eps > 10000.0f) {
        const float x = std::log(eps) / eps;
        return coef(z2, 17) + coef(z2, 18) * x + coef(z2, 19) * x * x + coef(z2, 20) / x;
    }
    if (eps > 10.0f) return proton_main(z2, eps);
    if (eps > 0.0f) {
        // Up to 10 keV/u the value at 10 is scaled by a power law, so the pieces meet there. At
        // 2.5 keV/u with exponent 0.45 the factor is 0.25^0.45, about 0.54.
        const float p = z2 <= 6 ? 0.35f : 0.45f;
        return proton_main(z2, 10.0f) * std::pow(eps / 10.0f, p);
    }
    return 0.0f;
}

void electronicStopping(std::int32_t z1, std::int32_t z2, double m1, const double* e,
                        std::int32_t n, double* s) {
    check_z("Z1", z1);
    check_z("Z2", z2);
    if (n < 1) fail("Error: I need at least one energy  ");
    const float mass = m1 < 1.0 ? coef(z1, 3) : static_cast<float>(m1);
    const float fz1 = static_cast<float>(z1), fz2 = static_cast<float>(z2);
    for (std::int32_t i = 0; i < n; ++i) {
        const float eps = static_cast<float>(e[i]) / mass;
        float out = 0.0f;
        if (z1 == 1) {
            out = protonSe(z2, eps);
        } else if (z1 == 2) {
            // Below 1 keV/u the fit is evaluated at 1 and then scaled by the square root of eps,
            // which joins it at 1 and falls to 0 at 0.
            const float h = std::max(eps, 1.0f);
            const float a = std::log(h);
            float b = 0.2865f + 0.1266f * a - 0.001429f * a * a + 0.02402f * a * a * a -
                      0.01135f * a * a * a * a + 0.001475f * a * a * a * a * a;
            b = std::min(b, 30.0f);
            const float g = 1.0f - std::exp(-b);
            const float c = 1.0f + (0.007f + 0.00005f * fz2) * std::exp(-(7.6f - a) * (7.6f - a));
            out = 4.0f * g * c * c * protonSe(z2, h);
            if (eps < 1.0f) out *= std::sqrt(eps);
        } else {
            const float vf = coef(z2, 7);
            const float v = std::sqrt(eps / 25.0f) / vf;
            // The two forms meet at v = 1, where both give 1.2 * vf: 0.75 * (1 + 2/3 - 1/15) and 1
            // + 1/5.
            float vr =
                v < 1.0f ? (3.0f * vf / 4.0f) * (1.0f + 2.0f * v * v / 3.0f - v * v * v * v / 15.0f)
                         : v * vf * (1.0f + 1.0f / (5.0f * v * v));
            vr = std::max(vr, 1.0f);
            const float z1pow = std::pow(fz1, 0.6667f);
            const float yr = std::max(vr / z1pow, 0.13f);
            const float aa = -0.803f * std::pow(yr, 0.3f) + 1.3167f * std::pow(yr, 0.6f) +
                             0.38157f * yr + 0.008983f * yr * yr;
            // Holds q to 0 .. 1: a negative aa gives 0, and above 50 the exponential no longer
            // changes a single-precision 1.
            const float q = aa > 50.0f ? 1.0f : (aa > 0.0f ? 1.0f - std::exp(-aa) : 0.0f);
            // This curve comes from the ion's row z1; the correction curve further down comes from
            // the target's row z2.
            const float lambda = node_interp(z1, 22, 18, q) / std::pow(fz1, 0.33333f);
            const float t = 4.0f * lambda * vf / 1.919f;
            float zeta = q + (1.0f - q) * std::log(1.0f + t * t) / (2.0f * vf * vf);
            const float a = eps > 1.0f ? std::log(eps) : 0.0f;
            zeta *=
                1.0f + (0.08f + 0.0015f * fz2) * std::exp(-(7.6f - a) * (7.6f - a)) / (fz1 * fz1);
            const float yrmin = std::max(1.0f / z1pow, 0.13f);
            const float charge = (fz1 * zeta) * (fz1 * zeta);
            // True only when neither floor is in force, 1 on vr or 0.13 on yr. Otherwise the
            // stopping is taken at the higher-speed reference ep and scaled to eps by a power law.
            if (yrmin < yr) {
                out = protonSe(z2, eps) * node_interp(z2, 41, 14, std::min(eps, 9999.0f)) * charge;
            } else {
                const float vmin = std::max(1.0f, 0.13f * z1pow);
                // Solves vp + vf * vf / (5 * vp) = vmin, the v >= 1 form of vr run backwards; the
                // inner max keeps the root real for a large vf. With vmin = vf = 1, vp is about
                // 0.72 and ep about 13 keV/u.
                const float vp =
                    (vmin + std::sqrt(std::max(0.0f, vmin * vmin - 0.8f * vf * vf))) / 2.0f;
                const float ep = 25.0f * vp * vp;
                float p = 0.47f;
                if (z1 == 3) {
                    p = 0.55f;
                } else if (z2 < 7 || (z1 < 18 && (z2 == 14 || z2 == 32))) {
                    p = 0.375f;
                }
                out = protonSe(z2, ep) * node_interp(z2, 41, 14, std::min(ep, 9999.0f)) * charge *
                      std::pow(eps / ep, p);
            }
        }
        s[i] = out;
    }
}

// Scales the energy to a dimensionless eps, takes the reduced stopping there and scales it back
// for the ion and target pair. Z is not range-checked here, so callers must keep both at 1-92.
double nuclearStopping(std::int32_t z1, std::int32_t z2, double m1, double m2, const double* e,
                       std::int32_t n, double* s) {
    if (m1 < 1.0) m1 = coef(z1, 3);
    if (m2 < 1.0) m2 = coef(z2, 3);
    const double zz = std::pow(z1, 0.23) + std::pow(z2, 0.23);
    double largest = 0.0;
    for (std::int32_t i = 0; i < n; ++i) {
        const double eps = 32.53 * m2 * e[i] / (z1 * z2 * (m1 + m2) * zz);
        double red = 0.0;
        if (eps == 0.0) {
            red = 0.0;
        } else if (eps < 30.0) {
            red = std::log(1.0 + 1.1383 * eps) /
                  (2.0 * (eps + 0.01321 * std::pow(eps, 0.21226) + 0.19593 * std::sqrt(eps)));
        } else {
            // The short form takes over at 30, where the two differ by about 1 percent: 0.0572
            // against 0.0567.
            red = std::log(eps) / (2.0 * eps);
        }
        s[i] = 8.462 * z1 * z2 * m1 * red / ((m1 + m2) * zz);
        largest = std::max(largest, s[i]);
    }
    return largest;
}

}  // namespace qvr::pixe
