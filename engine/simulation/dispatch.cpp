#include "engine/simulation/dispatch.hpp"

#include <cstdint>

#include "engine/driver/qvr_main.hpp"
#include "engine/physics/composition.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/simulation/cpixeif.hpp"
#include "engine/simulation/sim_entry_points.hpp"
#include "engine/simulation/weighted_loop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

using stopping_state::iong;

// Positions of the K, L and M line-group yields in the PIXE records.
constexpr int line_groups[] = {1, 9, 21};

bool any_rough_layer() {
    for (std::int32_t j = 1; j <= driver_state::nlays; ++j) {
        if (roughness_recursive(j)) return true;
    }
    return false;
}

// The spectrum that spectrum g is summed into, 0 for none. A link that names no other
// spectrum of the sample is no link: following it would add a spectrum to itself or write
// outside the sample's spectra.
std::int32_t sum_target(std::int32_t g) {
    const std::int32_t j = fmultspec(is, g);
    if (j < 1 || j > ngeom(is) || j == g) return 0;
    return j;
}

// Spreads the marks over the sum groups: a source whose target is recomputed must be added
// again, and a target whose source changed must be rebuilt with all its other sources.
void mark_sum_groups() {
    const std::int32_t n = ngeom(is);
    bool changed = true;
    while (changed) {
        changed = false;
        for (std::int32_t g = 1; g <= n; ++g) {
            const std::int32_t j = sum_target(g);
            if (j == 0 || recalc_iong(g) == recalc_iong(j)) continue;
            recalc_iong(g) = recalc_iong(j) = true;
            changed = true;
        }
    }
}

void set_windows(std::int32_t g) {
    xinir(g, 1) = xini(g, 1) + ifwhmx2(g);
    for (std::int32_t k = 2; k <= nrois(g); ++k) {
        xinir(g, k) = xini(g, k) > xinir(g, 1) ? xini(g, k) : xinir(g, 1);
    }
}

// Adds source g into its target j.
void add_to_target(std::int32_t g, std::int32_t j) {
    if (pixeflag(g)) {
        for (std::int32_t el = 1; el <= nels; ++el) {
            for (const int p : line_groups) {
                if (PIXEDATA(g, el).pixarea[p] >= 1.0) {
                    PIXEFIT(j, el).pixarea[p] += PIXEFIT(g, el).pixarea[p];
                }
            }
        }
        return;
    }
    const std::int32_t m = nrois(g);
    const std::int32_t last = xfin(j, m) < xfin(g, m) ? xfin(j, m) : xfin(g, m);
    for (std::int32_t ich = xini(j, 1); ich <= last; ++ich) totspc(ich, j) += totspc(ich, g);
}

}  // namespace

void technique_dispatch() {
    SimEntryPoints& e = sim_entry_points();
    const std::int32_t g = iong;
    if (nrpflag(g)) {
        e.SPCTRM_NRP();
    } else if (pixeflag(g)) {
        CALL_CPIXEMAIN();
    } else if (rbsflag(g) || erdaflag(g)) {
        e.LAYERM();
        e.SPCTRM();
    } else if (nraflag(g)) {
        e.LAYERM();
        e.SPCTRM_NRA();
    } else if (simsflag(g)) {
        e.SIMS();
    }
}

void NONRECURSIVE_CALC_FUNCTION_IONG() {
    if (driver_state::flagfitsc) return;
    const std::int32_t g = iong;
    const bool looped = loop_function(g);
    if (looped) INITIALISE_LOOP_FUNCTION();
    for (iloop = 1; iloop <= loop_deltfoil_n(g); ++iloop) {
        if (looped) loop_weight = p_thick_active(g, iloop);
        technique_dispatch();
        if (looped) UPDATE_LOOP_FUNCTION();
    }
    iloop = 1;
    if (looped) CLOSE_LOOP_FUNCTION();
}

void CALC_FUNCTION_IONG() {
    if (driver_state::flagfitsc) return;
    if (any_rough_layer()) {
        SimEntryPoints& e = sim_entry_points();
        e.INITIALISEVARS_ROUGHDIST_IONG();
        std::int32_t nlay = driver_state::nlays;
        e.RECURSIVECALL_CALC_FUNCTION_IONG(nlay);
        e.CLOSEVARS_ROUGHDIST_IONG();
        return;
    }
    NONRECURSIVE_CALC_FUNCTION_IONG();
}

void CALC_TOTSPC() {
    const std::int32_t saved = iong;
    MOLLAYERM();
    mark_sum_groups();
    const std::int32_t n = ngeom(is);
    for (iong = 1; iong <= n; ++iong) {
        if (!recalc_iong(iong)) continue;
        CALC_FUNCTION_IONG();
        if (!pixeflag(iong)) set_windows(iong);
    }
    // Every target now holds its own calculation; add each of its sources once.
    for (std::int32_t g = 1; g <= n; ++g) {
        if (!recalc_iong(g)) continue;
        const std::int32_t j = sum_target(g);
        if (j != 0) add_to_target(g, j);
    }
    iong = saved;
}

void CALC_FUNCTION() {
    MOLLAYERM();
    const std::int32_t n = ngeom(is);
    if (any_rough_layer()) {
        SimEntryPoints& e = sim_entry_points();
        for (iong = 1; iong <= n; ++iong) e.INITIALISEVARS_ROUGHDIST_IONG();
        std::int32_t nlay = driver_state::nlays;
        e.RECURSIVECALL_CALC_FUNCTION(nlay);
        for (iong = 1; iong <= n; ++iong) e.CLOSEVARS_ROUGHDIST_IONG();
        return;
    }
    for (iong = 1; iong <= n; ++iong) {
        if (!driver_state::flagfitsc) NONRECURSIVE_CALC_FUNCTION_IONG();
    }
}

void NONRECURSIVE_CALC_FUNCTION() {
    MOLLAYERM();
    const std::int32_t n = ngeom(is);
    for (iong = 1; iong <= n; ++iong) {
        if (!driver_state::flagfitsc) NONRECURSIVE_CALC_FUNCTION_IONG();
    }
}

}  // namespace qvr
