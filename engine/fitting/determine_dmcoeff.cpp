#include "engine/fitting/determine_dmcoeff.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/fitting/fit_seam.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {


// Copies entries 0..innstop of the compared table into `to`.
void snapshot(std::vector<float>& to, std::int32_t slot, std::int32_t g, std::int32_t p) {
    for (std::int32_t e = 0; e <= innstop; ++e)
        to[static_cast<std::size_t>(e)] = nnstop(slot, e, g, p);
}

// The largest change factor between the two snapshots over the compared points. The first and
// last 20 points are left out where the table is long enough to spare them; quotients that are
// not numbers do not count. 1 when nothing counts.
float change_factor(const std::vector<float>& ini, const std::vector<float>& now) {
    std::int32_t first = 0;
    std::int32_t last = innstop;
    if (innstop >= 40) {
        first = 20;
        last = innstop - 20;
    }
    float factor = 1.0f;
    for (std::int32_t e = first; e <= last; ++e) {
        const auto i = static_cast<std::size_t>(e);
        float q = now[i] / ini[i];
        if (std::isnan(q)) continue;
        if (q < 1.0f) q = 1.0f / q;
        if (std::isnan(q)) continue;
        factor = std::max(factor, q);
    }
    return factor;
}

// Holds width w to 0.5 % .. 50 % of its coefficient s (keeping the sign of s) and to at most 100.
float held_width(float w, float s) {
    if (std::fabs(w / s) < 0.005f) w = 0.005f * s;
    if (std::fabs(w / s) > 0.5f) w = 0.5f * s;
    if (std::fabs(w) > 100.0f) w = 100.0f;
    return w;
}

}  // namespace

void DETERMINE_DMCOEFF() {
    FitSeam& seam = fit_seam();
    const std::int32_t g = fit_stop_geom;
    const std::int32_t p = fit_stop_kind;
    const std::int32_t slot = istopfit_3;

    float save_stop_loc[8];
    for (std::int32_t c = 1; c <= 8; ++c) save_stop_loc[c - 1] = mcoeff(g, p, slot, c);

    // The compared table is that of the sampled particle: with the beam's table a curve of the
    // detected particle would never change it.
    const auto n = static_cast<std::size_t>(std::max(innstop, 0) + 1);
    std::vector<float> x_stop_ini(n);
    std::vector<float> x_stop_new(n);
    seam.RECALC_STOP(slot);
    snapshot(x_stop_ini, slot, g, p);

    for (std::int32_t c = 1; c <= 8; ++c) dmcoeff(c) = dmcoeff(c) * (1.0f + 0.5f * seam.R());

    for (std::int32_t c = 1; c <= 8; ++c) {
        const float s = save_stop_loc[c - 1];
        if (s == 0.0f) {
            // Its width starts at 0 and no factor could make it grow.
            dmcoeff(c) = 0.0f;
            continue;
        }
        bool accepted = false;
        for (std::int32_t trial = 1; trial <= dmcoeff_max_trials; ++trial) {
            mcoeff(g, p, slot, c) = s + dmcoeff(c);
            seam.RECALC_STOP(slot);
            snapshot(x_stop_new, slot, g, p);
            const float factor = change_factor(x_stop_ini, x_stop_new);
            if (factor > 1.1f) {
                dmcoeff(c) = dmcoeff(c) / (1.3f + 0.7f * seam.R());
            } else if (factor < 1.025f) {
                dmcoeff(c) = dmcoeff(c) * (1.3f + 0.7f * seam.R());
            } else {
                accepted = true;
                break;
            }
        }
        // An accepted trial value stays in place while the later coefficients are searched; one
        // the table does not follow goes back, so that it does not distort their factors.
        if (!accepted) mcoeff(g, p, slot, c) = s;
        dmcoeff(c) = held_width(dmcoeff(c), s);
    }

    for (std::int32_t c = 1; c <= 8; ++c) mcoeff(g, p, slot, c) = save_stop_loc[c - 1];
    seam.RECALC_STOP(slot);
}

}  // namespace qvr
