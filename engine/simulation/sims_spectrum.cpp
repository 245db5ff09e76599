#include "engine/simulation/sims_spectrum.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/result_text.hpp"
#include "engine/output/write_headers.hpp"
#include "engine/physics/composition.hpp"
#include "engine/physics/spreading.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/sims_response.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

SimsEntryPoints& table() {
    static SimsEntryPoints t = shipped_sims_entry_points();
    return t;
}

// Layer depths (nm) and concentrations handed to the response, from index 1; kept from call
// to call so that a fit allocates nothing here.
std::vector<float> layer_depth;
std::vector<float> layer_conc;

// Points of the function form of the response: concentrations 0, 0.01, ..., 1.
constexpr std::int32_t function_points = 101;

// The response table of element j in spectrum g into sigma_x_sims / sigma_y_sims.
void response_table(std::int32_t g, std::int32_t j) {
    ensure_sims_response_arrays();
    std::int32_t n = 0;
    if (!flag_function_data(g)) {
        n = nnr(j, g);
        if (n < 1) {
            n = 1;
            sigma_x_sims(1) = 0.5f;
            sigma_y_sims(1) = 1.0f;
        } else {
            if (n > kSimsResponseMax || n > static_cast<std::int32_t>(xnr.ubound(1))) {
                stop(" SIMS response of element " +
                     std::string(rtrim(namefull(j).str())) +
                     " in geometry file " + std::string(rtrim(geoname(is, g).str())) +
                     " has more than 1000 points");
            }
            for (std::int32_t i = 1; i <= n; ++i) {
                sigma_x_sims(i) = xnr(i, j, g);
                sigma_y_sims(i) = ynr(i, j, g);
            }
        }
    } else {
        n = function_points;
        const float q0 = vals_sigma_function(g, 1, 1);
        const float q1 = vals_sigma_function(g, 2, 1);
        const float q2 = vals_sigma_function(g, 3, 1);
        for (std::int32_t i = 1; i <= n; ++i) {
            const float x = static_cast<float>(i - 1) / 100.0f;
            sigma_x_sims(i) = x;
            sigma_y_sims(i) = std::max(0.0f, q0 + q1 * x + q2 * x * x);
        }
    }
    sims_nresp = n;
}

// The signal of the last SIMS_CALC at depth z. `k` carries the interval of the previous point;
// `held` gives a depth outside the grid the nearest end value instead of 0.
float read_off(float z, std::int32_t& k, bool held) {
    const std::int32_t n = sims_npts;
    if (n < 1) return 0.0f;
    if (z < yield_sims(1, 1)) return held ? yield_sims(2, 1) : 0.0f;
    if (z > yield_sims(1, n)) return held ? yield_sims(2, n) : 0.0f;
    if (n == 1) return yield_sims(2, 1);
    // A point above the previous one's interval starts again from the first interval.
    if (k < 1 || k > n - 1 || z < yield_sims(1, k)) k = 1;
    while (k < n - 1 && z > yield_sims(1, k + 1)) ++k;
    const float z0 = yield_sims(1, k);
    const float z1 = yield_sims(1, k + 1);
    const float y0 = yield_sims(2, k);
    const float y1 = yield_sims(2, k + 1);
    if (z1 == z0) return y0;
    return y0 + (y1 - y0) * (z - z0) / (z1 - z0);
}

float depth_of(std::int32_t g, std::int32_t ch) {
    return e0_nrp(g, ch) * exp_par(1, g) + exp_par(2, g);
}

// The measured points inverted through the response and written to filep(g, j).
void write_measured_profile(std::int32_t g, std::int32_t j) {
    SimsEntryPoints& ep = table();
    const std::int32_t nch = nchcompr(g);
    const bool log_mode = simslog(g);
    if (log_mode) {
        for (std::int32_t ch = 1; ch <= nch; ++ch) {
            if (!sims_log_underflow_flag(ch, g)) data(ch, g) = std::exp(data(ch, g));
        }
    }
    sims_npts = nch;
    ep.SIMS_PLINKET(nch >= 1 ? &data(1, g) : nullptr, &sigma_x_sims(1), &sigma_y_sims(1));
    if (log_mode) {
        for (std::int32_t ch = 1; ch <= nch; ++ch) {
            if (!sims_log_underflow_flag(ch, g)) data(ch, g) = std::log(data(ch, g));
        }
    }

    const std::string name(rtrim(filep(g, j).str()));
    std::ostringstream out;
    WRITE_TIME_NOW(out, 12, name);
    WRITE_BATCH(out);
    WRITE_STR(out);
    WRITE_FILE(out, g);
    WRITE_GEO(out, g);
    WRITE_ELS(out, j);
    out << list_out("depth(nm) concentration") << '\n';
    const std::int32_t have =
        yield_sims.allocated() ? static_cast<std::int32_t>(yield_sims.ubound(2)) : 0;
    for (std::int32_t ch = 1; ch <= nch; ++ch) {
        const float conc = ch <= have ? yield_sims(1, ch) : 0.0f;
        write_fmt(out, "(2(E13.6,1X))", depth_of(g, ch), conc);
    }
    replace_file(name, out.str());
}

}  // namespace

SimsEntryPoints shipped_sims_entry_points() {
    SimsEntryPoints e;
    e.DENS = [](std::int32_t l) { return DENS(l); };
    e.SIMS_CALC = [](const float* t, const float* c, const float* x, const float* y) {
        SIMS_CALC(t, c, x, y);
    };
    e.SIMS_PLINKET = [](const float* v, const float* x, const float* y) { SIMS_PLINKET(v, x, y); };
    return e;
}

SimsEntryPoints& sims_entry_points() {
    return table();
}

void restore_sims_entry_points() {
    table() = shipped_sims_entry_points();
}

void SIMS() {
    SimsEntryPoints& ep = table();
    const std::int32_t g = iong;
    const std::int32_t nch = nchcompr(g);
    const std::int32_t nlay = driver_state::nlays;
    const std::int32_t j = simselem(g);

    auto clear_latent = [&] {
        for (std::int32_t e = 1; e <= nels; ++e) {
            for (std::int32_t l = 1; l <= nlay; ++l) {
                for (std::int32_t ch = 1; ch <= nch; ++ch) b_ijk(g, e, l, ch) = 0.0f;
            }
        }
    };

    // 1. No profiled element: nothing to simulate.
    if (j == 0) {
        for (std::int32_t ch = 1; ch <= nch; ++ch) totspc(ch, g) = 0.0f;
        if (flag_latent) clear_latent();
        return;
    }

    // 2-4. Resolution, response, normalisation.
    sims_fwhm0 = exp_par(10, g);
    sims_dfwhm = exp_par(11, g);
    response_table(g, j);
    sims_norm = exp_par(4, g);

    // 5. Layer depths and the deepest layer holding the element. A layer without density has
    // no depth.
    if (layer_depth.size() < static_cast<std::size_t>(std::max(nlay, nlay_max)) + 1) {
        layer_depth.assign(static_cast<std::size_t>(std::max(nlay, nlay_max)) + 1, 0.0f);
        layer_conc.assign(layer_depth.size(), 0.0f);
    }
    std::int32_t deepest = 0;
    for (std::int32_t l = 1; l <= nlay; ++l) {
        const float rho = ep.DENS(l);
        layer_depth[l] = rho > 0.0f ? thick(l) / rho : 0.0f;
        if (amnt(j, l) > 0.0f) deepest = l;
    }
    sims_ilast = deepest;

    // 6. Depth step: 110 % of the profiled depth in 10000 steps, never finer than a quarter of
    // the surface resolution.
    float total = 0.0f;
    for (std::int32_t l = 1; l <= deepest; ++l) total += layer_depth[l];
    sims_step = std::max(0.25f * sims_fwhm0, 1.1f * total / 10000.0f);

    const bool log_mode = simslog(g);

    // 7. Each layer's own response.
    if (flag_latent) {
        for (std::int32_t e = 1; e <= nels; ++e) {
            for (std::int32_t l = 1; l <= nlay; ++l) {
                k_ij(g, e, l, 1) = nch;
                k_ij(g, e, l, 2) = 1;
            }
        }
        clear_latent();
        for (std::int32_t l = 1; l <= nlay && deepest > 0; ++l) {
            if (!(amnt(j, l) > 0.0f)) continue;
            sims_ilast = l;
            for (std::int32_t q = 1; q < l; ++q) layer_conc[q] = 0.0f;
            layer_conc[l] = amnt(j, l);
            ep.SIMS_CALC(&layer_depth[1], &layer_conc[1], &sigma_x_sims(1), &sigma_y_sims(1));
            std::int32_t k = 1;
            for (std::int32_t ch = 1; ch <= nch; ++ch) {
                const float v = read_off(depth_of(g, ch), k, true);
                if (v == 0.0f) continue;
                b_ijk(g, j, l, ch) = log_mode ? std::log(v) : v;
                k_ij(g, j, l, 1) = std::min(k_ij(g, j, l, 1), ch);
                k_ij(g, j, l, 2) = std::max(k_ij(g, j, l, 2), ch);
            }
        }
        sims_ilast = deepest;
    }

    // 8. The whole profile; an element in no layer gives no signal.
    if (deepest > 0) {
        for (std::int32_t l = 1; l <= nlay; ++l) layer_conc[l] = amnt(j, l);
        ep.SIMS_CALC(&layer_depth[1], &layer_conc[1], &sigma_x_sims(1), &sigma_y_sims(1));
    } else {
        sims_npts = 0;
    }

    // 9. Read-off at the measured points.
    std::int32_t k = 1;
    for (std::int32_t ch = 1; ch <= nch; ++ch) {
        const float v = deepest > 0 ? read_off(depth_of(g, ch), k, false) : 0.0f;
        if (!log_mode) {
            totspc(ch, g) = v;
        } else if (v != 0.0f) {
            totspc(ch, g) = std::log(v);
            if (data(ch, g) != 0.0f) sims_log_underflow_flag(ch, g) = false;
        } else {
            totspc(ch, g) = 0.0f;
            sims_log_underflow_flag(ch, g) = true;
        }
    }

    // 10. The measured profile of the final calculation.
    if ((pbp_profile != 0 || verbosity(is) >= 1) && flagfinal) write_measured_profile(g, j);
}

}  // namespace qvr
