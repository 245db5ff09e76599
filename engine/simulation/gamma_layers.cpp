#include "engine/simulation/gamma_layers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/element_ranges.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/special_functions.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/simulation/se.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

std::int32_t n_gamma_layers = 0;

namespace {

using stopping_state::iong;

std::int32_t layers() {
    return driver_state::nlays;
}

// Distribution function of layer l at thickness x, with the layer's current a and b. A
// degenerate distribution (no roughness or no thickness left) is a step at the mean.
float gamma_cdf(std::int32_t l, float x) {
    const float a = alfa_gamma(l);
    const float b = beta_gamma(l);
    if (!std::isfinite(a) || !std::isfinite(b) || a <= 0.0F || b <= 0.0F) {
        return x >= thick0(l) ? 1.0F : 0.0F;
    }
    if (x <= 0.0F) return 0.0F;
    float p = 0.0F;
    float q = 0.0F;
    GRATIO(a, b * x, p, q, 0);
    if (p > 1.0F) return b * x >= a ? 1.0F : 0.0F;  // the ratio could not be computed
    return p;
}

// Probability that shape a places between y1 and y2 (thicknesses times the rate; y2 may be
// infinite), taken from the upper tail when that keeps more digits. NaN when the ratio cannot
// be computed.
double shape_mass(float a, double y1, double y2) {
    const auto ratios = [a](double y, double& p, double& q) {
        if (y <= 0.0) {
            p = 0.0;
            q = 1.0;
            return true;
        }
        if (!std::isfinite(static_cast<float>(y))) {
            p = 1.0;
            q = 0.0;
            return true;
        }
        float pf = 0.0F;
        float qf = 0.0F;
        GRATIO(a, static_cast<float>(y), pf, qf, 0);
        p = pf;
        q = qf;
        return pf <= 1.0F;
    };
    double p1 = 0.0;
    double q1 = 0.0;
    double p2 = 0.0;
    double q2 = 0.0;
    if (!ratios(y1, p1, q1) || !ratios(y2, p2, q2)) return std::numeric_limits<double>::quiet_NaN();
    return p2 <= 0.5 ? p2 - p1 : q1 - q2;
}

// Thickness at which the distribution function of layer l reaches p; `ok` false when the
// inverse fails.
float gamma_quantile(std::int32_t l, float p, bool& ok) {
    float x = 0.0F;
    std::int32_t ierr = 0;
    GAMINV(alfa_gamma(l), x, 0.0F, p, 1.0F - p, ierr);
    ok = ierr >= 0 && std::isfinite(x);
    return ok ? x / beta_gamma(l) : 0.0F;
}

// Converts a non-negative count that may be infinite or huge to an integer no larger than cap.
std::int32_t capped_int(double v, std::int32_t cap) {
    if (!(v < static_cast<double>(cap))) return cap;
    return v < 0.0 ? 0 : static_cast<std::int32_t>(v);
}

std::int32_t per_layer_cap(std::int32_t n_gamma) {
    return static_cast<std::int32_t>(std::pow(1001.0, 1.0 / static_cast<double>(n_gamma)));
}

// Energy spread of element k in the current spectrum's table at energy e.
float spread_at(std::int32_t k, std::int32_t kmax, float e) {
    const std::int32_t g = iong;
    if (e < depth(g, k, 1, kmax)) return depth(g, k, 2, kmax);
    for (std::int32_t m = kmax; m >= 2; --m) {
        const float e1 = depth(g, k, 1, m);
        const float e0 = depth(g, k, 1, m - 1);
        if (std::min(e0, e1) <= e && e <= std::max(e0, e1)) {
            return 0.5F * (depth(g, k, 2, m) + depth(g, k, 2, m - 1));
        }
    }
    return depth(g, k, 2, 1);
}

// Smallest thickness step the current spectrum resolves in layer l, from the energy-loss
// factors of its elements and their energy spreads; `j` comes in as the spectrum's own lower
// bound.
float resolved_step(std::int32_t l, float j) {
    const std::int32_t g = iong;
    std::int32_t first = 1;
    std::int32_t last = 0;
    TECHNIQUE_EL(first, last);
    std::int32_t s1 = 0;
    std::int32_t s2 = 0;
    for (std::int32_t s = 2; s <= nsub; ++s) {
        if (reallayer(s) != l) continue;
        s1 = s;
        s2 = s;
        while (s2 + 1 <= nsub && reallayer(s2 + 1) == l) ++s2;
        break;
    }
    if (nsub < 2 || s1 == 0) s1 = s2 = 2;
    double sum1 = 0.0;
    double sum2 = 0.0;
    double sum3 = 0.0;
    for (std::int32_t k = 1; k <= nels; ++k) {
        const std::int32_t kmax = idepth(g, k);
        if (!(amnt(k, l) > 0.0F) || kmax <= 2) continue;
        const std::int32_t i1 = std::min(s1, kmax);
        const std::int32_t i2 = std::min(s2, kmax);
        double e = EPSIL(i1, k);
        if (i2 != i1) e = 0.5 * (e + EPSIL(i2, k));
        e *= amnt(k, l);
        sum1 += e;
        if (fwhmconv(g, k) == 1) {
            sum3 += e * exp_par(10, g);
        } else if (fwhmconv(g, k) >= 2 && flag_calc_el(k, g) && k >= first && k <= last) {
            sum2 += e;
            sum3 += e * spread_at(k, kmax, EIN(g, s1));
        }
    }
    if (sum2 > 0.0 && sum1 > 0.0) j = std::max(j, static_cast<float>(sum3 / sum2 / sum1));
    return j;
}

void warn_many_calculations(double n) {
    static const char* const before[] = {
        "danger WARNING WARNING danger WARNING WARNING WARNING WARNING",
        "WARNING danger WARNING WARNING WARNING danger WARNING WARNING",
        "WARNING WARNING danger WARNING WARNING WARNING WARNING danger",
        "WARNING danger WARNING danger WARNING WARNING WARNING WARNING",
        "WARNING WARNING WARNING danger danger WARNING WARNING WARNING",
        "danger WARNING WARNING WARNING WARNING danger WARNING WARNING",
        "WARNING danger WARNING WARNING WARNING WARNING danger WARNING"};
    static const char* const after[] = {
        "WARNING danger WARNING WARNING WARNING danger WARNING WARNING",
        "WARNING WARNING WARNING danger danger WARNING WARNING WARNING",
        "WARNING WARNING danger WARNING WARNING danger WARNING WARNING",
        "danger WARNING WARNING WARNING WARNING WARNING danger WARNING",
        "WARNING WARNING danger WARNING WARNING WARNING WARNING danger",
        "WARNING danger WARNING WARNING danger WARNING WARNING WARNING",
        "danger WARNING WARNING WARNING WARNING WARNING danger WARNING"};
    // Six digits; a count that does not fit shows as stars.
    char count[16];
    if (n > 999999.0) {
        std::snprintf(count, sizeof count, "******");
    } else {
        std::snprintf(count, sizeof count, "%6lld", static_cast<long long>(n));
    }
    std::ostream& out = console();
    for (const char* line : before) out << line << '\n';
    out << '\n';
    out << "Each calculation requires" << count << "different functions due to roughness\n";
    out << "This is going to be extremely slow\n";
    out << "You should consider imposing Gaussian roughness or less layers with roughness\n";
    out << '\n';
    for (const char* line : after) out << line << '\n';
}

// Grid of gamma layer l: the point count from every spectrum, equal cells, the refinements
// and the thinning, stored relative to the bounds. `cap` is the per-layer cap of many gamma
// layers, lowered here as layers take fewer points.
void build_grid(std::int32_t l, std::int32_t& cap) {
    const std::int32_t nmax = ngamma_max;
    const std::int32_t top = 2 * nmax + 10;  // last limit the table holds
    step_gamma(l) = 1e20F;
    float xlow = 0.0F;
    float xhigh = 0.0F;
    CALC_XMINXMAX_GAMMA(l, xlow, xhigh);
    const double range = static_cast<double>(xhigh) - xlow;

    for (iong = 1; iong <= ngeom(is); ++iong) {
        const std::int32_t g = iong;
        float j = cinc(g) != 0.0F ? xdmin(g) / cinc(g) : 0.0F;
        std::int32_t first = 1;
        std::int32_t last = 0;
        TECHNIQUE_EL(first, last);
        entry_points().STRAGGLING();
        std::int32_t k = 0;
        if (rbsflag(g) || erdaflag(g) || nraflag(g) || nrpflag(g)) {
            j = resolved_step(l, j);
            const double cells = j > 0.0F ? range / j : std::numeric_limits<double>::infinity();
            if (n_gamma_layers < 3) {
                k = std::min(capped_int(std::max(cells, 3.0), nmax), nmax);
            } else {
                k = std::max(std::min(capped_int(cells, cap), cap), 3);
                cap = std::min(cap, k);
            }
        } else if (simsflag(g) || pixeflag(g)) {
            if (n_gamma_layers < 3) {
                const double s = roughpar(1, l) / 2.35482 / thick0(l);
                // Held to the points one layer may have, so that the limit table never
                // overflows however wide the distribution.
                k = s <= 1.0 ? 5 : capped_int(5.0 * std::max(s, 3.0) + 0.5, nmax);
            } else {
                k = std::max(per_layer_cap(n_gamma_layers), 3);
            }
            k = std::min(k, nmax);
        } else {
            continue;
        }
        npts_gamma(l) = std::max(npts_gamma(l), k);
        step_gamma(l) = std::min(step_gamma(l), j);
    }

    // Equal cells.
    std::int32_t n = npts_gamma(l);
    std::vector<float> x(static_cast<std::size_t>(top) + 1, 0.0F);
    const double delta = range / n;
    x[0] = xlow;
    for (std::int32_t i = 1; i <= n; ++i) x[i] = static_cast<float>(xlow + i * delta);

    // Finer cells near the lower bound of a grid that reached the cap.
    bool refined = false;
    if (n == nmax && n_gamma_layers < 3) {
        refined = true;
        const double ratio = step_gamma(l) > 0.0F ? delta / step_gamma(l) * 0.5 + 0.5
                                                  : std::numeric_limits<double>::infinity();
        const std::int32_t q = std::max(capped_int(ratio, nmax), 1);
        const std::int32_t m = nmax / q;
        for (std::int32_t i = n; i >= m + 1; --i) x[i + m * q] = x[i];
        for (std::int32_t c = m; c >= 1; --c) {
            const float lo = x[c - 1];
            const float hi = x[c];
            const std::int32_t base = (c - 1) * (q + 1);
            x[c * (q + 1)] = hi;
            for (std::int32_t u = 1; u <= q; ++u) {
                x[base + u] = static_cast<float>(lo + (static_cast<double>(hi) - lo) * u / (q + 1));
            }
        }
        n += m * q;
    }

    // Calculations per spectrum: the point counts of this and the earlier layers as their
    // spectra asked for them (this layer's before the finer cells above were added), every
    // later recursive layer at the cap.
    double calculations = 1.0;
    for (std::int32_t i = 1; i <= l; ++i) calculations *= npts_gamma(i);
    for (std::int32_t i = l + 1; i <= layers(); ++i) {
        if (roughness_recursive(i)) calculations *= cap;
    }

    if (calculations >= ngamma_total_max) {
        warn_many_calculations(calculations);
    } else {
        // Cells holding more than a tenth of the probability are split into parts of equal
        // probability, from the lower bound up.
        double p0 = p_cut_gamma;
        std::int32_t i = 1;
        while (i <= n) {
            const double p = gamma_cdf(l, x[i]);
            const double f = (p - p0) / 0.1;
            if (f <= 1.0) break;
            const std::int32_t m = std::min(static_cast<std::int32_t>(f), top - n);
            if (m < 1) break;
            for (std::int32_t s = n; s >= i; --s) x[s + m] = x[s];
            for (std::int32_t u = 1; u <= m; ++u) {
                bool ok = true;
                const float v =
                    gamma_quantile(l, static_cast<float>(p0 + (p - p0) * u / (m + 1)), ok);
                x[i + u - 1] = ok ? v : 0.0F;
            }
            n += m;
            i += m + 1;
            p0 = gamma_cdf(l, x[i - 1]);
        }
        while (n > 2 && x[2] == x[1]) {
            for (std::int32_t s = 2; s < n; ++s) x[s] = x[s + 1];
            --n;
        }
        if (x[1] == 0.0F) x[1] = x[2] / 1000.0F;

        // Thinning: a limit closer than the width factor times the resolved step to the last
        // one kept and holding little probability joins its cell to the next.
        const std::int32_t i0 = n / 5;
        float x0 = x[i0];
        double q0 = gamma_cdf(l, x0);
        double width = 2.0;
        if (refined) {
            width = 3.0 * std::pow(static_cast<double>(n) / nmax, 1.5);
        } else if (nmax / 2 < n) {
            width = 2.0 * std::pow(static_cast<double>(n) / (nmax / 2), 1.5);
        }
        std::vector<bool> drop(static_cast<std::size_t>(n) + 1, false);
        for (std::int32_t s = i0 + 1; s <= n - 1; ++s) {
            const double fs = gamma_cdf(l, x[s]);
            if (x[s] - x0 >= width * step_gamma(l) || fs - q0 >= 5.0 * p_cut_gamma) {
                x0 = x[s];
                q0 = fs;
            } else {
                drop[s] = true;
            }
        }
        std::int32_t kept = 0;
        for (std::int32_t s = 1; s <= n; ++s) {
            if (!drop[s]) x[++kept] = x[s];
        }
        n = kept;
    }

    npts_gamma(l) = n;
    const double span = static_cast<double>(xhigh) - xlow;
    x_gamma_limits(l, 0) = xlow;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double centre = gamma_cell_mean(l, x[i - 1], x[i], i == 1, i == n);
        x_gamma_center(l, i) = span > 0.0 ? static_cast<float>((centre - xlow) / span) : 1.0F;
        x_gamma_limits(l, i) = span > 0.0 ? static_cast<float>((x[i] - xlow) / span) : 1.0F;
    }
}

}  // namespace

void INITIALISERECURS() {
    if (rough_model1 != 1) {
        roughness_recursive = false;
        roughness_flag_gamma = false;
        n_gamma_layers = 0;
        return;
    }
    for (std::int32_t l = 1; l <= layers(); ++l) thick0(l) = thick(l);
    n_gamma_layers = 0;
    for (std::int32_t l = 1; l <= layers(); ++l) {
        const float r = roughpar(1, l);
        if (roughness_flag_roughdist(l)) {
            roughness_recursive(l) = true;
            roughness_flag_gamma(l) = false;
        } else if (!f_gauss_rough && (r > thick0(l) / 5.0F || (f_gamma_rough && r > 0.0F))) {
            roughness_recursive(l) = true;
            roughness_flag_gamma(l) = true;
            n_gamma_layers += 1;
        } else {
            roughness_recursive(l) = false;
            roughness_flag_gamma(l) = false;
        }
    }
}

void CALC_NPTS_GAMMA() {
    for (std::int32_t l = 1; l <= layers(); ++l) thick0(l) = thick(l);
    if (f_gauss_rough) {
        for (std::int32_t l = 1; l <= layers(); ++l) {
            if (!roughness_flag_roughdist(l)) {
                roughness_recursive(l) = false;
                npts_gamma(l) = 1;
            }
        }
        roughness_flag_gamma = false;
        return;
    }
    std::int32_t cap = n_gamma_layers > 0 ? per_layer_cap(n_gamma_layers) : 0;
    for (std::int32_t l = 1; l <= layers(); ++l) {
        if (!roughness_flag_roughdist(l)) npts_gamma(l) = 1;
        if (roughness_recursive(l) && roughness_flag_gamma(l)) {
            build_grid(l, cap);
        } else if (!roughness_flag_roughdist(l)) {
            roughness_recursive(l) = false;
            npts_gamma(l) = 1;
            roughness_flag_gamma(l) = false;
        }
        if (npts_gamma(l) > 1) {
            console() << list_out("Number of points in gamma distribution of layer", l, "=",
                                  npts_gamma(l))
                      << '\n';
        }
    }
}

void CALC_XMINXMAX_GAMMA(std::int32_t l, float& xlow, float& xhigh) {
    const float t = thick0(l);
    const float r = roughpar(1, l);
    if (!(t > 0.0F) || !(r > 0.0F)) {
        // No spread left to distribute: every point sits at the nominal thickness.
        alfa_gamma(l) = std::numeric_limits<float>::infinity();
        beta_gamma(l) = std::numeric_limits<float>::infinity();
        xlow = xhigh = std::max(t, 0.0F);
        return;
    }
    const float a = (t / r) * (t / r);
    alfa_gamma(l) = a;
    beta_gamma(l) = a / t;
    bool ok = true;
    xlow = gamma_quantile(l, p_cut_gamma, ok);
    if (!ok) xlow = 0.0F;
    xhigh = gamma_quantile(l, 1.0F - p_cut_gamma, ok);
    if (!ok) xhigh = 2.0F * t;
}

void CALC_PROBABILITY_GAMMA(std::int32_t l, float x) {
    p_thick_lay(l) = npts_gamma(l) == 1 ? 1.0F : gamma_cdf(l, x);
}

float gamma_cell_mean(std::int32_t l, float lower, float upper, bool first, bool last) {
    const float middle = 0.5F * (lower + upper);
    const float a = alfa_gamma(l);
    const float b = beta_gamma(l);
    if (!std::isfinite(a) || !std::isfinite(b) || a <= 0.0F || b <= 0.0F) return middle;
    const double bottom = first ? 0.0 : static_cast<double>(lower);
    double top = upper;
    if (last) {
        // Only the inverse's upper bound leaves exactly the cut probability above it; the
        // fallback bound of a failed inverse closes the cell there.
        const double above =
            shape_mass(a, static_cast<double>(upper) * b, std::numeric_limits<double>::infinity());
        if (std::fabs(above - p_cut_gamma) <= 0.5 * p_cut_gamma) {
            top = std::numeric_limits<double>::infinity();
        }
    }
    const double m0 = shape_mass(a, bottom * b, top * b);
    const double m1 = shape_mass(a + 1.0F, bottom * b, top * b);
    if (!(m0 > 0.0) || !(m1 >= 0.0)) return middle;
    const double mean = static_cast<double>(a) / b * m1 / m0;
    if (!std::isfinite(mean)) return middle;
    return static_cast<float>(std::clamp(mean, bottom, top));
}

}  // namespace qvr
