#include "engine/simulation/ds_expand.hpp"

#include <cmath>
#include <cstdlib>

#include "engine/simulation/calibration.hpp"
#include "engine/simulation/ds_cross_sections.hpp"
#include "engine/simulation/ds_state.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

FArray<float, 1> scater_ds;
FArray<float, 1> evals_ds;
FArray<float, 1> scint_ds;
FArray<float, 2> beam_inside;
float w1_ds = 0.0f;

void alloc_ds_expand() {
    if (scater_ds.allocated()) return;
    scater_ds.allocate(ds_work_max);
    evals_ds.allocate(ds_work_max);
    scint_ds.allocate(ds_work_max);
    beam_inside.allocate(ds_elem_max, ds_slab_max);
    scater_ds = 0.0f;
    evals_ds = 0.0f;
    scint_ds = 0.0f;
    beam_inside = 1.0f;
}

float ds_path_factor(float r, float co) {
    constexpr float lo = 0.969838f;
    constexpr float hi = 1.0311f;
    if (lo < r && r < hi) return 0.0f;
    if (r >= co || r <= 1.0f / co) return 1.0f;
    if (r > 1.0f) return (r - hi) / (co - hi);
    return (lo - r) / (lo - 1.0f / co);
}

void EXPAND_DS(std::int32_t j, std::int32_t e1, std::int32_t e2, std::int32_t k) {
    const std::int32_t g = iong;
    const std::int32_t n = nlays2_el(e1);
    if (n < 1 || n + 1 > ds_work_max) return;

    scint_ds(1) = 0.0f;
    for (std::int32_t i = 1; i <= n && i + 1 <= ds_work_max; ++i)
        scint_ds(i + 1) = scint_ds(i) + scater_ds(i);

    const bool rising = f_increasing(e2);
    float e_lo = rising ? evals_ds(2) : evals_ds(n);
    std::int32_t ch = static_cast<std::int32_t>(E2CHANNEL(e_lo)) + i_incr(e2);
    if (ch < 1) {
        ch = 1;
        e_lo = CHANNEL2E(1);
    }

    // The walk: L - 1 steps from the deepest contributing slab towards the surface when the
    // detected energy falls with depth, from slab 2 downwards when it rises.
    const std::int32_t L = std::min(layzero_ds(e2), n + 1);
    if (L < 2) return;
    const std::int32_t step = rising ? 1 : -1;
    const std::int32_t first_walk = rising ? 2 : L - 1;
    const std::int32_t last_walk = rising ? L : 1;
    const auto past_end = [&](std::int32_t s) { return rising ? s > last_walk : s < last_walk; };

    std::int32_t cur = first_walk;
    while (!past_end(cur) && evals_ds(cur) <= e_lo) cur += step;
    if (past_end(cur)) return;
    std::int32_t prev = cur - step;

    // Linear interpolation between the walk slabs prev and cur at detected energy e.
    const auto at = [&](float e, float& dens, float& ein) {
        const float ea = evals_ds(prev), eb = evals_ds(cur);
        const float t = eb != ea ? (e - ea) / (eb - ea) : 1.0f;
        dens = scint_ds(prev) + t * (scint_ds(cur) - scint_ds(prev));
        ein = ein2(prev, e1) + t * (ein2(cur, e1) - ein2(prev, e1));
    };
    float a_prev = 0.0f, e2_prev = 0.0f;
    at(e_lo, a_prev, e2_prev);

    // The channels take the whole walk, from its lowest detected energy to the end where it
    // is highest: the slab where the path starts when the energy falls with depth, the last
    // contributing slab when it rises. The part beyond the last channel edge it crosses goes
    // to the channel that holds the top, so a path is never short of the yield of its ends,
    // however few channels its energies span.
    const std::int32_t top_slab = rising ? L : 2;
    const float band_lo = e_lo;
    const float band_hi = std::max(evals_ds(top_slab), e_lo);
    const std::int32_t last_ch = nchcompr(g);
    const bool ruth_corr = rbsflag(g) || (erdaflag(g) && technique(2) == "erd");

    // Adds the yield between the previous channel edge and density a_ch (incoming energy
    // e2_ch) to channel ch; false when the routine ends.
    const auto deposit = [&](std::int32_t ch, float a_ch, float e2_ch) {
        const float da = std::fabs(a_prev - a_ch);
        if (da == 0.0f && ch != xini(g, 1)) return true;
        const float e_mean = (e2_ch + e2_prev) / 2.0f;
        if (!(e_mean > 0.0f) || !(ein1(j) > 0.0f)) return false;
        float p = 1.0f;
        if (!ds_nco(g) && do_ds_pathj(k)) {
            // Slab 1 of the intermediate path is where it starts and has no slab of the
            // incoming path below it: the walk's other slab stands for it.
            const std::int32_t sp = nlays1layer2(cur) >= 1 ? cur : prev;
            std::int32_t mm = nlays1layer2(sp);
            if (mm < 1) mm = j;
            const std::int32_t mp = std::max(mm, j);
            const float r =
                (p_out(mm) + 1e-5f + p_in(j) + p_sample(j, sp)) / (p_in(mp) + 1e-5f + p_out(mp));
            p = ds_path_factor(r, ds_co(g));
        }
        const float fie = e_mean / scross(g) + 0.5f;
        if (fie >= 0.0f && fie < static_cast<float>(icross) + 1.0f) {
            const std::int32_t ie = static_cast<std::int32_t>(fie);
            float y = w1_ds * beam_inside(e1, cur) * p * SCREEN2(e2, e_mean, k) * sig2(e2, k) * da /
                      (e_mean * e_mean);
            if (sigmacalc(e2, g, ipart)) {
                y *= CALC_SIGMACALC(e_mean, ascatt2(k), e2, ipart);
            } else if (ruth_corr) {
                y *= nonrutcs_ds(e2, ie, g);
            }
            counts(ch) += y;
        }
        return true;
    };

    for (; ch <= last_ch; ++ch) {
        const float e_ch = CHANNEL2E(ch);
        if (e_ch < band_lo) continue;
        if (e_ch > band_hi) break;
        while (evals_ds(cur) <= e_ch && cur != last_walk) {
            prev = cur;
            cur += step;
        }
        float a_ch = 0.0f, e2_ch = 0.0f;
        at(e_ch, a_ch, e2_ch);
        if (!deposit(ch, a_ch, e2_ch)) return;
        a_prev = a_ch;
        e2_prev = e2_ch;
        if (evals_ds(cur) < e_ch) return;
    }

    // The rest of the walk, above its last channel edge.
    const std::int32_t ch_top = static_cast<std::int32_t>(E2CHANNEL(band_hi)) + 1;
    if (ch_top < 1 || ch_top > last_ch) return;
    while (cur != top_slab && cur != last_walk) {
        prev = cur;
        cur += step;
    }
    deposit(ch_top, scint_ds(top_slab), ein2(top_slab, e1));
}

}  // namespace qvr
