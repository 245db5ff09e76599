/*
 * Computes the ratio of screened to Rutherford scattering and turns it into one row over energy
 * per element. GET_CROSS_RATIO fills the shared State and has the screening function tabulated;
 * SCAN_B then steps through impact parameters, using GET_RO for the closest approach and
 * SCATTERING for the deflection at each. build_row sums such ratios over the partner elements with
 * composition weights, normally through a 250-point curve cached on disk. State and tables are
 * shared by the whole process without a lock, so calculations must not overlap.
 */
#include "engine/physics/potential_screening.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/physics/charge_nuclear.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/real_index.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace vantorel {

namespace {
// Entry f belongs to r = f * rmax / ntab, a spacing of 2e-5 Bohr radii. Both tables are empty
// until PREPARE_PHI_SCALING has filled them, and the potential routines index them without
// checking, so that call has to come first.
std::vector<double> phi_table;
std::vector<double> log_phi_table;  // ln PHI_PG, taken once per table instead of per call
double phi_a = -1.0;                // screening length the table was built for
char phi_letter = '\0';             // and its letter
bool phi_custom = false;            // built from the test override
}  // namespace

State& state() {
    static State s;
    return s;
}

double phi_pg(std::int32_t f) {
    return phi_table[static_cast<std::size_t>(f)];
}

// Returns a reference to the one stored function, so assigning through it changes the charge state
// used by later calls of GET_CROSS_RATIO.
Gamma2Entry& gamma2_entry() {
    static Gamma2Entry e = [](float e_lab, std::int32_t jel) {
        float g2 = 0.0f;
        EFFECTIVE_CHARGE_STATE(e_lab, jel, 1, g2);
        return g2;
    };
    return e;
}

std::function<double(double)>& phi_override() {
    static std::function<double(double)> f;
    return f;
}

void restore_entries() {
    gamma2_entry() = [](float e_lab, std::int32_t jel) {
        float g2 = 0.0f;
        EFFECTIVE_CHARGE_STATE(e_lab, jel, 1, g2);
        return g2;
    };
    phi_override() = nullptr;
    // No computed screening length is negative, so this value forces the next PREPARE_PHI_SCALING
    // to rebuild the tables.
    phi_a = -1.0;
    phi_letter = '\0';
}

}  // namespace vantorel

using vantorel::state;
using vantorel::State;

namespace {

constexpr double kH = vantorel::rmax / vantorel::ntab;

// Nearest node, ties away from zero.
std::int64_t node(double r) {
    return std::llround(r / kH);
}

// The weights of each sum add up to 1 within 1e-4, so the function tends to 1 at x = 0 and the
// bare Coulomb potential returns close to the nucleus.
double screening_function(char letter, double x) {
    switch (letter) {
        case 'b':
            return std::exp(-x);
        case 'l':
            return 0.7466 * std::exp(-1.038 * x) + 0.2433 * std::exp(-0.3876 * x) +
                   0.01018 * std::exp(-0.206 * x);
        case 'm':
            return 0.35 * std::exp(-0.3 * x) + 0.55 * std::exp(-1.2 * x) + 0.1 * std::exp(-6.0 * x);
        case 'u':
            return 0.18175 * std::exp(-3.1998 * x) + 0.50986 * std::exp(-0.94229 * x) +
                   0.28022 * std::exp(-0.4029 * x) + 0.028171 * std::exp(-0.20162 * x);
        default:
            return 0.0;
    }
}

}  // namespace

// Interpolates the logarithm of the screening function, not the function itself. For letter b the
// logarithm is a straight line in r, so the interpolation adds only rounding error.
double V_POT(double r) {
    const State& s = state();
    const std::int64_t e = node(r);
    // Beyond the table the potential counts as zero. The test on e also covers the last half step
    // below rmax, where node e + 1 would lie outside the table.
    if (r > vantorel::rmax || e >= vantorel::ntab || e < 0) return 0.0;
    const double la = vantorel::log_phi_table[static_cast<std::size_t>(e)];
    const double lb = vantorel::log_phi_table[static_cast<std::size_t>(e + 1)];
    // Because node rounds to the nearest entry, the fraction runs from -0.5 to 0.5. At r = 1.6 kH,
    // e is 2 and the line through nodes 2 and 3 is extended back by 0.4 of a step.
    const double l = la + (r - static_cast<double>(e) * kH) / kH * (lb - la);
    return s.z1 * s.z2 / r * std::exp(l);
}

double V_POT_PRIME(double r) {
    const State& s = state();
    const std::int64_t e = node(r);
    if (r > vantorel::rmax || e >= vantorel::ntab || e < 0) return 0.0;
    const double pa = vantorel::phi_pg(static_cast<std::int32_t>(e));
    const double pb = vantorel::phi_pg(static_cast<std::int32_t>(e + 1));
    // Product rule for phi / r, with phi taken at the node and its slope from one table step.
    // GET_RO uses this only to size its Newton steps, so the approximation affects the speed of
    // convergence and not the equation being solved.
    return s.z1 * s.z2 * (-pa / (r * r) + (pb - pa) / (r * kH));
}

void PREPARE_PHI_SCALING(char letter) {
    using namespace vantorel;
    const double a = state().a;
    const bool custom = static_cast<bool>(phi_override());
    // A rebuild evaluates 500001 entries, hence the shortcut. An override is never assumed
    // unchanged, since two functions cannot be compared, and phi_custom forces one more rebuild
    // after the override has been removed.
    if (!phi_table.empty() && !custom && !phi_custom && a == phi_a && letter == phi_letter) {
        return;  // same length and function: the table is bit for bit the one held
    }
    const bool known = letter == 'b' || letter == 'l' || letter == 'm' || letter == 'u';
    if (!custom && !known) return;  // no function: the table keeps what it held
    phi_table.assign(static_cast<std::size_t>(ntab) + 1, 0.0);
    log_phi_table.assign(static_cast<std::size_t>(ntab) + 1, 0.0);
    for (std::int32_t f = 0; f <= ntab; ++f) {
        const double x = static_cast<double>(f) * rmax / ntab / a;
        // The value must be positive because its logarithm is stored. An override that returns 1
        // stores 0, and V_POT then yields the bare Coulomb term.
        const double v = custom ? phi_override()(x) : screening_function(letter, x);
        phi_table[static_cast<std::size_t>(f)] = v;
        log_phi_table[static_cast<std::size_t>(f)] = std::log(v);
    }
    phi_a = a;
    phi_letter = letter;
    phi_custom = custom;
}

// Sets up nodes x[j] = cos((2j - 1) * delta / 2) and weights delta * sin of the same angle. For n
// = 2, delta is pi / 4, the nodes are 0.924 and 0.383 and the weights 0.301 and 0.726. SCATTERING
// reads n, x and w from the State, so this has to run before it.
void MEHLER(std::int32_t n) {
    State& s = state();
    // The arrays hold indices 1 to 1024; the clamp keeps every access within them.
    n = std::clamp<std::int32_t>(n, 1, vantorel::nmehler_max);
    s.n = n;
    const double delta = vantorel::pi / (2.0 * n);
    const double cd = std::cos(delta);
    const double sd = std::sqrt((1.0 - cd) * (1.0 + cd));
    s.x[1] = std::sqrt((1.0 + cd) / 2.0);
    s.x[n] = std::sqrt((1.0 - cd) / 2.0);
    // Rotating the pair (cos, sin) by delta walks the nodes in from both ends; half the
    // rotations reach every node, so no node is rebuilt from a longer chain of roundings.
    for (std::int32_t j = 1; j <= n / 2; ++j) {
        const double c = s.x[j];
        const double si = s.x[n + 1 - j];
        s.x[j + 1] = c * cd - si * sd;
        s.x[n - j] = c * sd + si * cd;
    }
    for (std::int32_t j = 1; j <= n; ++j) s.w[j] = delta * s.x[n + 1 - j];
}

// Newton iteration on (1 - V(r) / E) * r * r = p * p. For p = 0 the starting point zz / e is
// already the exact answer of the unscreened potential. Needs the charges, e and p in the State
// and a filled table.
void GET_RO() {
    State& s = state();
    const double zz = s.z1 * s.z2;
    double r = std::sqrt((zz / s.e) * (zz / s.e) + s.p * s.p);
    double fprev = 100.0;
    // At most 10000 steps: a solution that neither settles nor changes sign keeps its last r.
    for (int steps = 1; steps <= 10000; ++steps) {
        const double v = V_POT(r);
        const double f = (1.0 - v / s.e) * r * r - s.p * s.p;
        const double fp = 2.0 * r * (1.0 - v / s.e) - r * r * V_POT_PRIME(r) / s.e;
        const double dr = f / fp;
        r -= dr;
        // Stops on a relative step below 1e-14, but not before the eleventh step.
        if (std::fabs(dr / r) < 1e-14 && steps > 10) break;
        // Past step 1000, a change of sign between two steps shows that the iteration straddles
        // the root, which is accepted as solved.
        if (steps > 1000 && f * fprev < 0.0) break;
        fprev = f;
    }
    s.r0 = r;
}

// Deflection integral in the variable x = r0 / r, which maps the path from closest approach to
// infinity onto 1 to 0. As a check, without a potential r0 equals p, each term is delta / p, the n
// terms sum to pi / (2p) and theta is 0. r0 must belong to the current p, so GET_RO comes first.
void SCATTERING(double& theta) {
    const State& s = state();
    double sum = 0.0;
    for (std::int32_t j = 1; j <= s.n; ++j) {
        const double q =
            s.r0 * s.r0 - s.p * s.p * s.x[j] * s.x[j] - s.r0 * s.r0 * V_POT(s.r0 / s.x[j]) / s.e;
        sum += s.w[j] / std::sqrt(q);
    }
    theta = vantorel::pi - 2.0 * s.p * sum;
}

// Raises the impact parameter step by step, so the deflection falls from pi, and gives each
// requested angle the ratio of the step whose two deflections enclose it. An angle above the
// enclosed range keeps the ratio 0. The State is left at the last impact parameter.
void SCAN_B(double theta0, double dtheta, std::int32_t ntheta, double* cross_ratio) {
    State& s = state();
    MEHLER(1024);
    std::vector<bool> assigned(static_cast<std::size_t>(std::max(ntheta, 0)), false);
    for (std::int32_t k = 0; k < ntheta; ++k) cross_ratio[k] = 0.0;
    const double zz = s.z1 * s.z2;
    double theta_prev = vantorel::pi;
    double p_prev = 0.0;
    double last_ratio = 0.0;
    double theta_last = vantorel::pi;
    for (std::int32_t i = 1; i <= vantorel::nscan; ++i) {
        const double t = static_cast<double>(i) / vantorel::nscan;
        // The cube crowds the steps at small p, where the deflection is large: step 1 gives 8e-9
        // and step 250 of 500 only 0.125.
        s.p = vantorel::pmax * t * t * t;
        GET_RO();
        double theta_i = 0.0;
        SCATTERING(theta_i);
        // Blends 60 percent harmonic and 40 percent arithmetic mean of the two deflections: 0.2
        // and 0.1 give 0.08 + 0.06 = 0.14.
        const double mean =
            0.6 * 2.0 / (1.0 / theta_prev + 1.0 / theta_i) + 0.4 * (theta_prev + theta_i) / 2.0;
        const double s2 = std::sin(mean / 2.0);
        const double ruth = (zz / (4.0 * s.e)) * (zz / (4.0 * s.e)) / (s2 * s2 * s2 * s2);
        // The factored difference of squares is the exact area of the ring between the two impact
        // parameters, divided by 2 pi. Dividing it by sin(mean) times the angle step gives the
        // cross section.
        const double ratio = std::fabs((s.p - p_prev) * (s.p + p_prev) / 2.0 / std::sin(mean) /
                                       (theta_prev - theta_i)) /
                             ruth;
        for (std::int32_t k = 0; k < ntheta; ++k) {
            const double tk = theta0 + k * dtheta;
            // Both ends are included, so an angle exactly on a boundary is assigned twice and
            // keeps the later step's ratio.
            if (theta_i <= tk && tk <= theta_prev) {
                cross_ratio[k] = ratio;
                assigned[static_cast<std::size_t>(k)] = true;
            }
        }
        theta_prev = theta_i;
        p_prev = s.p;
        last_ratio = ratio;
        theta_last = theta_i;
    }
    // Angles below every deflection of the scan take the ratio of its last step.
    for (std::int32_t k = 0; k < ntheta; ++k) {
        if (!assigned[static_cast<std::size_t>(k)] && theta0 + k * dtheta < theta_last) {
            cross_ratio[k] = last_ratio;
        }
    }
}

// Integrand in u, where r = r0 / (1 - u * u) takes u from 0 to 1 over r0 to infinity. At u = 0 the
// expression under the root is close to zero, and fabs keeps rounding from making it negative.
// Uses p and r0 as GET_RO left them.
double FUN(double u) {
    const State& s = state();
    const double r = s.r0 / (1.0 - u * u);
    return u / std::sqrt(std::fabs(1.0 - (s.p / r) * (s.p / r) - V_POT(r) / s.e));
}

void GET_CROSS_RATIO(std::int32_t iel, std::int32_t jel, float e_lab, float theta, float& ratio,
                     char letter) {
    // Leaves before the energy is used as a divisor.
    if (e_lab == 0.0f) {
        ratio = 0.0f;
        return;
    }
    State& s = state();
    s.z1 = z1(iong, 1);
    s.m1 = m1(iong, 1);
    s.z2 = z(iel);
    s.m2 = m(iel);
    // The exponents are rounded to single precision first, so plain double constants would shift
    // results in the last digits.
    const double third = static_cast<double>(1.0f / 3.0f);
    const double two_thirds = static_cast<double>(2.0f / 3.0f);
    if (letter == 'b') {
        s.a = 0.8854 / std::pow(s.z2, third);
    } else {
        const double g2 = vantorel::gamma2_entry()(e_lab, jel);
        const double z1eff = std::sqrt(g2) * s.z1;
        // The second term holds the charge still screened by the beam particle's own electrons.
        // With g2 = 1 it vanishes and the length equals the letter b form: Z2 = 8 gives 0.8854 / 2
        // = 0.4427.
        s.a = 0.8854 /
              std::sqrt(std::pow(s.z2, two_thirds) + std::pow(std::fabs(s.z1 - z1eff), two_thirds));
    }
    PREPARE_PHI_SCALING(letter);
    // Converts laboratory keV to centre-of-mass hartree: equal masses at 100 keV give 50000 /
    // 27.21138, about 1837.
    s.e = s.m2 / (s.m1 + s.m2) * e_lab * 1000.0 / static_cast<double>(27.21138f);
    double result = 0.0;
    SCAN_B(theta, 0.1, 1, &result);
    ratio = static_cast<float>(result);
}

// ---------------------------------------------------------------- the row and its cache

namespace {

CrossRatioEntry shipped_cross_ratio() {
    return [](std::int32_t iel, std::int32_t jel, float e, float theta, char letter) {
        float r = 0.0f;
        GET_CROSS_RATIO(iel, jel, e, theta, r, letter);
        return r;
    };
}

// Also the count written at the head of each cache file; after a change here READ_SCREEN rejects
// the files already on disk and they are computed anew.
constexpr std::int32_t kCurve = 250;

std::string trimmed(std::string_view s) {
    return std::string(rtrim(s));
}

std::string engine_folder() {
    const std::string dir = trimmed(enginedir.str());
    return dir.empty() ? std::string(".") : dir;
}

// Keeps path separators, dots and blanks out of the file name, so an element name cannot lead
// outside the cache folder.
bool name_chars_ok(const std::string& s) {
    if (s.empty()) return false;
    for (unsigned char c : s) {
        if (!(std::isalnum(c) || c == '-' || c == '_' || c == '+')) return false;
    }
    return true;
}

float curve(std::int32_t c) {
    return s_screenfile(c);
}

void ensure_curve_storage() {
    if (!s_screenfile.allocated() || s_screenfile.lbound(1) > 0 ||
        s_screenfile.ubound(1) < kCurve) {
        s_screenfile.deallocate();
        s_screenfile.allocate({0, kCurve});
        s_screenfile.fill(0.0f);
    }
}

// Sums each element over all layers and stores its share of the total in eamnt(j, 1). Sums of 3
// and 1 give weights 0.75 and 0.25.
void mean_composition_from_memory() {
    double total = 0.0;
    std::vector<double> sums(static_cast<std::size_t>(nels) + 1, 0.0);
    for (std::int32_t j = 1; j <= nels; ++j) {
        for (std::int32_t l = 1; l <= driver_state::nlays; ++l)
            sums[static_cast<std::size_t>(j)] += amnt(j, l);
        total += sums[static_cast<std::size_t>(j)];
    }
    for (std::int32_t j = 1; j <= nels; ++j) {
        // An empty profile gives no weights rather than a division by zero.
        eamnt(j, 1) =
            total > 0.0 ? static_cast<float>(sums[static_cast<std::size_t>(j)] / total) : 0.0f;
    }
}

// For a recoil geometry, converts the recoil angle into the scattering angle of the beam particle.
// With phi at 45 degrees and a mass ratio of 0.5 this is atan(1 / 0.5), about 63 degrees.
float scattering_angle(std::int32_t iel) {
    const float phi = exp_par(7, iong);
    if (erdaflag(iong) && !rbsflag(iong)) {
        const float ratio = m1(iong, 1) / m(iel);
        return std::fabs(std::atan(std::sin(2.0f * phi) / (ratio - std::cos(2.0f * phi))));
    }
    return std::fabs(phi);
}

std::string digits4(std::int32_t a) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", a);
    return buf;
}

// Adds the weighted contribution of every partner element to the row, which is why the row is
// zeroed first. Reads the weights in eamnt, so mean_composition_from_memory has to run before it.
void build_row(std::int32_t iel) {
    const char letter = f_screen(iong).str()[0];
    const float theta_name = scattering_angle(iel);
    for (std::int32_t n = 0; n <= icross; ++n) screenin(iel, n, iong) = 0.0f;
    const float top = static_cast<float>(icross) * scross(iong);
    const std::int32_t k = screen_range_index(top);
    // The curve spans 0.1 * 2^k keV in 250 steps. A top energy of 2000 keV gives k = 15, a span of
    // 3276.8 keV and a step of about 13.1 keV.
    const float de = 0.1f * std::ldexp(1.0f, k) / static_cast<float>(kCurve);
    ensure_curve_storage();

    for (std::int32_t jel = 1; jel <= nels; ++jel) {
        const float w = eamnt(jel, 1);
        const std::string name = screen_file_name(iel, jel, theta_name, k, letter);
        // Without a usable name there is neither cache nor curve, and the ratio is computed
        // directly at each energy of the row.
        if (name.empty()) {
            for (std::int32_t n = 0; n <= icross; ++n) {
                const float e = static_cast<float>(n) * scross(iong);
                const float r =
                    n == 0 ? 0.0f : cross_ratio_entry()(iel, jel, e, theta_name, letter);
                if (screen_cross_ratio.allocated() && n <= screen_cross_ratio.ubound(1)) {
                    screen_cross_ratio(n) = r;
                }
                screenin(iel, n, iong) += w * r;
            }
            continue;
        }
        float theta = theta_name;
        const float pi_s = static_cast<float>(vantorel::pi);
        // Single-precision pi is 3.1415927, slightly above the 3.141592654 from which SCAN_B
        // starts, so an unshifted angle would match no step and get the ratio 0.
        if (std::fabs(theta - pi_s) / pi_s < 1e-5f) theta = pi_s - 1e-5f;
        std::int32_t status = -1;
        // A cache that was found and rewritten under another case is read back from there.
        if (platform::file_exists(platform::resolve_case_blind(name))) READ_SCREEN(name, status);
        if (status != 0) {
            console() << "Calculating potential " << letter << " screening for "
                      << trimmed(ionfull(iong, 1).str()) << "/" << trimmed(namefull(jel).str())
                      << "(" << trimmed(namefull(iel).str()) << ") at "
                      << digits4(screen_angle_code(theta_name)) << "/10 " << '\xBA' << '\n';
            // Anchors the curve at zero energy, so energies below the first step interpolate
            // between 0 and its value.
            s_screenfile(0) = 0.0f;
            for (std::int32_t c = 1; c <= kCurve; ++c) {
                s_screenfile(c) =
                    cross_ratio_entry()(iel, jel, static_cast<float>(c) * de, theta, letter);
            }
            // A failed write costs only the cache: the row below is built from the curve in
            // memory.
            if (!WRITE_SCREEN(name)) {
                console() << " Screening curve not kept, cannot write " << name << '\n';
            }
        }
        for (std::int32_t n = 1; n <= icross; ++n) {
            const float e = static_cast<float>(n) * scross(iong);
            const auto c = static_cast<std::int32_t>(held_index(e / de, 0, kCurve, s_screenfile.name()));
            // At the last point there is no node above to interpolate with, so its value is held.
            const float v = c >= kCurve ? curve(kCurve)
                                        : curve(c) + (e - static_cast<float>(c) * de) *
                                                         (curve(c + 1) - curve(c)) / de;
            screenin(iel, n, iong) += w * v;
        }
    }
}

}  // namespace

CrossRatioEntry& cross_ratio_entry() {
    static CrossRatioEntry e = shipped_cross_ratio();
    return e;
}

void restore_cross_ratio_entry() {
    cross_ratio_entry() = shipped_cross_ratio();
}

std::int32_t screen_range_index(float top_energy) {
    if (!(top_energy > 0.0f)) return -1;
    const float q = std::log(top_energy / 0.1f) / 0.6931472f;
    if (!(std::fabs(q) < 1e6f)) return q > 0 ? 99 : -1;
    return static_cast<std::int32_t>(q) + 1;  // truncation toward zero
}

// Angle in tenths of a degree, with steps that widen from 0.1 to 0.2, 0.5 and 1 degree: 1.23 gives
// 12, 12.3 gives 125 and 167.4 gives 1670. Angles with the same code share a cache file.
std::int32_t screen_angle_code(float theta) {
    const float deg = theta * 180.0f / static_cast<float>(3.14159265358979);
    if (deg < 2.0f) return static_cast<std::int32_t>(std::lround(10.0f * deg));
    if (deg < 5.0f) return 2 * static_cast<std::int32_t>(std::lround(5.0f * deg));
    if (deg < 20.0f) return 5 * static_cast<std::int32_t>(std::lround(2.0f * deg));
    return 10 * static_cast<std::int32_t>(std::lround(deg));
}

std::string screen_file_name(std::int32_t iel, std::int32_t jel, float theta, std::int32_t k,
                             char letter) {
    const std::string beam = trimmed(ionfull(iong, 1).str());
    const std::string ni = trimmed(namefull(iel).str());
    const std::string nj = trimmed(namefull(jel).str());
    const std::string dir = trimmed(enginedir.str());
    // k becomes a single letter from a to z, which limits it to 25.
    if (dir.size() + beam.size() + ni.size() + nj.size() > 120 || k < 0 || k > 25) return {};
    if (!name_chars_ok(beam) || !name_chars_ok(ni) || !name_chars_ok(nj)) return {};
    const std::int32_t a = screen_angle_code(theta);
    if (a < 0 || a > 9999) return {};
    // The names 4He, Si and O with k = 15, 170 degrees and letter u give 4HeSiOp1700u.scn.
    return platform::join_path(
        platform::join_path(engine_folder(), "scr"),
        beam + ni + nj + static_cast<char>('a' + k) + digits4(a) + letter + ".scn");
}

void READ_SCREEN(const std::string& name, std::int32_t& status) {
    status = -1;
    ensure_curve_storage();
    TextFile file;
    if (!file.open(platform::resolve_case_blind(name))) return;
    ListReader reader(file);
    std::int32_t count = 0;
    if (reader.try_read(count) != ReadStatus::Ok || count != kCurve) return;
    // Values are collected here first, so a short or damaged file does not leave a half-replaced
    // curve in s_screenfile.
    std::vector<float> v(kCurve + 1, 0.0f);
    for (std::int32_t c = 1; c <= kCurve; ++c) {
        if (reader.try_read(v[static_cast<std::size_t>(c)]) != ReadStatus::Ok) return;
    }
    for (std::int32_t c = 0; c <= kCurve; ++c) s_screenfile(c) = v[static_cast<std::size_t>(c)];
    status = 0;
}

bool WRITE_SCREEN(const std::string& name_given) {
    // A cache file found under another case is replaced, not joined by a second one; a new
    // one goes into the cache folder as it is found (scr, SCR, ...).
    const std::string name = platform::resolve_case_blind_for_writing(name_given);
    std::error_code ec;
    // The error code is not looked at here; a folder that could not be made shows up as a failed
    // open below.
    std::filesystem::create_directories(std::filesystem::path(name).parent_path(), ec);
    const std::string tmp = name + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << ' ' << kCurve << '\n';
        for (std::int32_t c = 1; c <= kCurve; ++c) {
            char buf[32];
            // Writes the shortest text that reads back as the same float, independent of the
            // locale.
            const auto res = std::to_chars(buf, buf + sizeof buf, s_screenfile(c));
            out << ' ' << std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)) << '\n';
        }
        // Forces buffered data out, so that a full disk is noticed by the test below and not lost
        // when the stream closes.
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    // The stream is closed by the end of its block before the rename. Readers therefore find
    // either the old file or the complete new one under the final name.
    std::filesystem::rename(tmp, name, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

// The mean composition is taken last because it averages the layer amounts as the profile and its
// constraints leave them.
void POTENTIAL_SCREENING(std::int32_t iel) {
    entry_points().READPRF();
    entry_points().LIMIT();
    entry_points().MOLLAYERM();
    mean_composition_from_memory();
    build_row(iel);
}

void POTENTIAL_SCREENING_FIT(std::int32_t iel) {
    mean_composition_from_memory();
    build_row(iel);
}

}  // namespace qvr
