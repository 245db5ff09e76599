#include "engine/simulation/weighted_loop.hpp"

#include <algorithm>

#include "engine/driver/qvr_main.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/simulation/cpixeif.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

std::int32_t iloop = 1;
float loop_weight = 1.0f;

namespace {

using stopping_state::iong;
namespace ps = pixe_standin;

// Positions of a PIXEFIT record that the PIXE call fills.
constexpr int fit_positions[] = {1, 2, 3, 9, 10, 11, 13, 14, 15, 17, 18, 19, 21, 22, 23};
// Positions of the line-group yields of a PIXE yield record.
constexpr int yield_positions[] = {2, 10, 22};

struct Range {
    std::int32_t first;
    std::int32_t last;
};

// Elements whose partial results the spectrum's technique writes.
Range element_range(std::int32_t g) {
    if (simsflag(g)) return {simselem(g), simselem(g)};
    if (nrpflag(g)) return {nraelem(g), nraelem(g)};
    if (erdaflag(g)) return {erdaelem(g), erdaelem(g)};
    if (nraflag(g)) return {nraelem(g), nraelem(g)};
    return {1, nels};
}

// Channels that a pass contributes: every channel for SIMS and resonance profiling, the span
// of the regions of interest otherwise (held within the spectrum's channels).
Range channel_range(std::int32_t g) {
    if (simsflag(g) || nrpflag(g)) return {1, nchcompr(g)};
    return {std::max(xini(g, 1), 1), std::min(xfin(g, nrois(g)), nchcompr(g))};
}

bool with_partials() {
    return flagfinal && b_ijk.allocated() && b_ijk_loop.allocated() && k_ij.allocated() &&
           k_ij_loop.allocated();
}

bool with_pixe_partials() {
    return flagfinal && ps::b_ijk_PIXEtotal.allocated() && ps::b_ijk_PIXEtotal_loop.allocated() &&
           ps::b_ijk_PIXElay.allocated() && ps::b_ijk_PIXElay_loop.allocated();
}

std::int32_t layers() {
    return driver_state::nlays;
}

void save_thick() {
    for (std::int32_t j = 1; j <= layers(); ++j) thick0_loop(j) = thick(j);
}

void restore_thick() {
    for (std::int32_t j = 1; j <= layers(); ++j) thick(j) = thick0_loop(j);
}

// Applies op(accumulator, result) to the line-group yields of every element's total and
// per-layer PIXE yield records.
template <class Op>
void for_pixe_yields(std::int32_t g, Op op) {
    for (std::int32_t k = 1; k <= nels; ++k) {
        PixeRecord& acc = ps::b_ijk_PIXEtotal_loop(g, k);
        PixeRecord& res = ps::b_ijk_PIXEtotal(g, k);
        for (const int p : yield_positions) op(acc.d[p], res.d[p]);
        for (std::int32_t j = 1; j <= layers(); ++j) {
            PixeRecord& accl = ps::b_ijk_PIXElay_loop(g, k, j);
            PixeRecord& resl = ps::b_ijk_PIXElay(g, k, j);
            for (const int p : yield_positions) op(accl.d[p], resl.d[p]);
        }
    }
}

}  // namespace

void INITIALISE_LOOP_FUNCTION() {
    const std::int32_t g = iong;
    save_thick();
    if (pixeflag(g)) {
        for (std::int32_t k = 1; k <= nels; ++k) {
            for (const int p : fit_positions) PIXEFIT_loop(g, k).pixarea[p] = 0.0;
        }
        if (with_pixe_partials()) for_pixe_yields(g, [](double& acc, double&) { acc = 0.0; });
        return;
    }
    const std::int32_t nch = nchcompr(g);
    for (std::int32_t ich = 1; ich <= nch; ++ich) totspc_loop(ich, g) = 0.0f;
    if (rbsflag(g)) {
        for (std::int32_t ich = 1; ich <= nch; ++ich) {
            for (std::int32_t k = 1; k <= nels; ++k) partial_loop(k, ich, g) = 0.0f;
        }
    }
    if (with_partials()) {
        const Range el = element_range(g);
        for (std::int32_t k = el.first; k <= el.last; ++k) {
            for (std::int32_t j = 1; j <= layers(); ++j) {
                // An empty range, ready for the minimum and maximum of the passes.
                k_ij_loop(g, k, j, 1) = nch;
                k_ij_loop(g, k, j, 2) = 1;
                for (std::int32_t ich = 1; ich <= nch; ++ich) b_ijk_loop(g, k, j, ich) = 0.0f;
            }
        }
    }
}

void UPDATE_LOOP_FUNCTION() {
    const std::int32_t g = iong;
    const float w = loop_weight;
    if (pixeflag(g)) {
        for (std::int32_t k = 1; k <= nels; ++k) {
            for (const int p : fit_positions) {
                PIXEFIT_loop(g, k).pixarea[p] += w * PIXEFIT(g, k).pixarea[p];
            }
        }
        if (with_pixe_partials()) {
            for_pixe_yields(g, [w](double& acc, double& res) { acc += w * res; });
        }
        return;
    }
    const Range ch = channel_range(g);
    for (std::int32_t ich = ch.first; ich <= ch.last; ++ich) {
        totspc_loop(ich, g) += w * totspc(ich, g);
    }
    if (rbsflag(g)) {
        for (std::int32_t ich = ch.first; ich <= ch.last; ++ich) {
            for (std::int32_t k = 1; k <= nels; ++k)
                partial_loop(k, ich, g) += w * partial(k, ich, g);
        }
    }
    if (with_partials()) {
        for (std::int32_t j = 1; j <= layers(); ++j) {
            for (std::int32_t k = 1; k <= nels; ++k) {
                for (std::int32_t ich = ch.first; ich <= ch.last; ++ich) {
                    b_ijk_loop(g, k, j, ich) += w * b_ijk(g, k, j, ich);
                }
                k_ij_loop(g, k, j, 1) = std::min(k_ij_loop(g, k, j, 1), k_ij(g, k, j, 1));
                k_ij_loop(g, k, j, 2) = std::max(k_ij_loop(g, k, j, 2), k_ij(g, k, j, 2));
            }
        }
    }
}

void CLOSE_LOOP_FUNCTION() {
    const std::int32_t g = iong;
    restore_thick();
    if (pixeflag(g)) {
        for (std::int32_t k = 1; k <= nels; ++k) {
            for (const int p : fit_positions) {
                PIXEFIT(g, k).pixarea[p] = PIXEFIT_loop(g, k).pixarea[p];
            }
        }
        if (with_pixe_partials()) for_pixe_yields(g, [](double& acc, double& res) { res = acc; });
        return;
    }
    const std::int32_t nch = nchcompr(g);
    for (std::int32_t ich = 1; ich <= nch; ++ich) totspc(ich, g) = totspc_loop(ich, g);
    if (rbsflag(g)) {
        for (std::int32_t ich = 1; ich <= nch; ++ich) {
            for (std::int32_t k = 1; k <= nels; ++k) partial(k, ich, g) = partial_loop(k, ich, g);
        }
    }
    if (with_partials()) {
        const Range el = element_range(g);
        for (std::int32_t k = el.first; k <= el.last; ++k) {
            for (std::int32_t j = 1; j <= layers(); ++j) {
                k_ij(g, k, j, 1) = k_ij_loop(g, k, j, 1);
                k_ij(g, k, j, 2) = k_ij_loop(g, k, j, 2);
                for (std::int32_t ich = 1; ich <= nch; ++ich)
                    b_ijk(g, k, j, ich) = b_ijk_loop(g, k, j, ich);
            }
        }
    }
}

}  // namespace qvr
