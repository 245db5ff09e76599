/*
 * Sums the results of repeated spectrum calculations, with a weight for each pass, into a set of
 * arrays reached through pointers. The initialise, update and close functions must run in that
 * order, with the geometry index, the technique flags and the counts unchanged between them. Each
 * splits on `pixeflag`: a PIXE spectrum goes through the fit records and line yields and returns
 * early, while other spectra go through channel totals, element partials and layer partials. The
 * three argument-free functions at the end bind this work to the `_loop` arrays and `loop_weight`.
 */
#include "engine/simulation/weighted_loop.hpp"

#include <algorithm>

#include "engine/driver/qvr_main.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/simulation/cpixeif.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

// With weight 1 a single pass adds its results unscaled.
std::int32_t iloop = 1;
float loop_weight = 1.0f;

namespace {

using stopping_state::iong;

// Positions of a PIXEFIT record that the PIXE call fills.
constexpr int fit_positions[] = {1, 2, 3, 9, 10, 11, 13, 14, 15, 17, 18, 19, 21, 22, 23};
// Positions of the line-group yields of a PIXE yield record.
constexpr int yield_positions[] = {2, 10, 22};

// Both ends are inclusive and count from 1; when `first` exceeds `last` the loops over the range
// do nothing.
struct Range {
    std::int32_t first;
    std::int32_t last;
};

// Elements whose partial results the spectrum's technique writes.
Range element_range(std::int32_t g) {
    // The first flag that holds decides, so the order matters if a spectrum carries several. With
    // none set, every element of the sample takes part.
    if (simsflag(g)) return {simselem(g), simselem(g)};
    if (nrpflag(g)) return {nraelem(g), nraelem(g)};
    if (erdaflag(g)) return {erdaelem(g), erdaelem(g)};
    if (nraflag(g)) return {nraelem(g), nraelem(g)};
    return {1, nels};
}

// Channels that a pass contributes: every channel for SIMS and resonance profiling, the span
// of the regions of interest otherwise (held within the spectrum's channels).
Range channel_range(std::int32_t g) {
    // The span runs from the start of the first region to the end of the last, so channels in gaps
    // between regions are included. With 512 channels, regions spanning 0 to 600 give 1 to 512.
    if (simsflag(g) || nrpflag(g)) return {1, nchcompr(g)};
    return {std::max(xini(g, 1), 1), std::min(xfin(g, nrois(g)), nchcompr(g))};
}

// Tests the results and the accumulators, since either may be unallocated. The answer has to stay
// the same from clearing to copying back, or sums would start from stale values.
bool with_partials(const AccumulatorSet& a) {
    return flagfinal && b_ijk.allocated() && a.b_ijk->allocated() && k_ij.allocated() &&
           a.k_ij->allocated();
}

bool with_pixe_partials(const AccumulatorSet& a) {
    return flagfinal && b_ijk_PIXEtotal.allocated() && a.pixe_total->allocated() &&
           b_ijk_PIXElay.allocated() && a.pixe_lay->allocated();
}

std::int32_t layers() {
    return driver_state::nlays;
}

// Applies op(accumulator, result) to the line-group yields of every element's total and
// per-layer PIXE yield records.
template <class Op>
void for_pixe_yields(const AccumulatorSet& a, std::int32_t g, Op op) {
    // `op` gets both values by reference, so the same walk serves to clear, to add and to copy
    // back.
    for (std::int32_t k = 1; k <= nels; ++k) {
        PixeRecord& acc = (*a.pixe_total)(g, k);
        PixeRecord& res = b_ijk_PIXEtotal(g, k);
        for (const int p : yield_positions) op(acc.d[p], res.d[p]);
        for (std::int32_t j = 1; j <= layers(); ++j) {
            PixeRecord& accl = (*a.pixe_lay)(g, k, j);
            PixeRecord& resl = b_ijk_PIXElay(g, k, j);
            for (const int p : yield_positions) op(accl.d[p], resl.d[p]);
        }
    }
}

}  // namespace

AccumulatorSet loop_accumulators() {
    return {&totspc_loop,
            &partial_loop,
            &b_ijk_loop,
            &k_ij_loop,
            &PIXEFIT_loop,
            &b_ijk_PIXEtotal_loop,
            &b_ijk_PIXElay_loop,
            &thick0_loop};
}

void initialise_accumulators(const AccumulatorSet& a) {
    const std::int32_t g = iong;
    // Done ahead of the PIXE branch, which returns early, so that the thicknesses are kept for
    // every technique.
    for (std::int32_t j = 1; j <= layers(); ++j) (*a.thick_saved)(j) = thick(j);
    if (pixeflag(g)) {
        for (std::int32_t k = 1; k <= nels; ++k) {
            for (const int p : fit_positions) (*a.pixefit)(g, k).pixarea[p] = 0.0;
        }
        if (with_pixe_partials(a)) {
            for_pixe_yields(a, g, [](double& acc, double&) { acc = 0.0; });
        }
        return;
    }
    const std::int32_t nch = nchcompr(g);
    for (std::int32_t ich = 1; ich <= nch; ++ich) (*a.totspc)(ich, g) = 0.0f;
    if (rbsflag(g)) {
        for (std::int32_t ich = 1; ich <= nch; ++ich) {
            for (std::int32_t k = 1; k <= nels; ++k) (*a.partial)(k, ich, g) = 0.0f;
        }
    }
    if (with_partials(a)) {
        const Range el = element_range(g);
        for (std::int32_t k = el.first; k <= el.last; ++k) {
            for (std::int32_t j = 1; j <= layers(); ++j) {
                // An empty range, ready for the minimum and maximum of the passes.
                (*a.k_ij)(g, k, j, 1) = nch;
                (*a.k_ij)(g, k, j, 2) = 1;
                for (std::int32_t ich = 1; ich <= nch; ++ich) (*a.b_ijk)(g, k, j, ich) = 0.0f;
            }
        }
    }
}

// Nothing divides by the sum of the weights, so the result is a mean only if they add up to 1:
// counts of 100 and 200 with weights 0.25 and 0.75 give 175.
void update_accumulators(const AccumulatorSet& a, float w) {
    const std::int32_t g = iong;
    if (pixeflag(g)) {
        for (std::int32_t k = 1; k <= nels; ++k) {
            for (const int p : fit_positions) {
                (*a.pixefit)(g, k).pixarea[p] += w * PIXEFIT(g, k).pixarea[p];
            }
        }
        if (with_pixe_partials(a)) {
            for_pixe_yields(a, g, [w](double& acc, double& res) { acc += w * res; });
        }
        return;
    }
    // Channels outside this range get no contribution and keep the zero set at initialisation.
    const Range ch = channel_range(g);
    for (std::int32_t ich = ch.first; ich <= ch.last; ++ich) {
        (*a.totspc)(ich, g) += w * totspc(ich, g);
    }
    if (rbsflag(g)) {
        for (std::int32_t ich = ch.first; ich <= ch.last; ++ich) {
            for (std::int32_t k = 1; k <= nels; ++k)
                (*a.partial)(k, ich, g) += w * partial(k, ich, g);
        }
    }
    // The channel limits are merged without the weight: passes covering 40 to 90 and 35 to 80
    // leave 35 to 90.
    if (with_partials(a)) {
        for (std::int32_t j = 1; j <= layers(); ++j) {
            for (std::int32_t k = 1; k <= nels; ++k) {
                for (std::int32_t ich = ch.first; ich <= ch.last; ++ich) {
                    (*a.b_ijk)(g, k, j, ich) += w * b_ijk(g, k, j, ich);
                }
                (*a.k_ij)(g, k, j, 1) = std::min((*a.k_ij)(g, k, j, 1), k_ij(g, k, j, 1));
                (*a.k_ij)(g, k, j, 2) = std::max((*a.k_ij)(g, k, j, 2), k_ij(g, k, j, 2));
            }
        }
    }
}

void close_accumulators(const AccumulatorSet& a) {
    const std::int32_t g = iong;
    for (std::int32_t j = 1; j <= layers(); ++j) thick(j) = (*a.thick_saved)(j);
    if (pixeflag(g)) {
        for (std::int32_t k = 1; k <= nels; ++k) {
            for (const int p : fit_positions) {
                PIXEFIT(g, k).pixarea[p] = (*a.pixefit)(g, k).pixarea[p];
            }
        }
        if (with_pixe_partials(a)) {
            for_pixe_yields(a, g, [](double& acc, double& res) { res = acc; });
        }
        return;
    }
    const std::int32_t nch = nchcompr(g);
    // Copies all channels, not just the contributing range, so values the last pass left outside
    // that range are replaced by zero.
    for (std::int32_t ich = 1; ich <= nch; ++ich) totspc(ich, g) = (*a.totspc)(ich, g);
    if (rbsflag(g)) {
        for (std::int32_t ich = 1; ich <= nch; ++ich) {
            for (std::int32_t k = 1; k <= nels; ++k) partial(k, ich, g) = (*a.partial)(k, ich, g);
        }
    }
    if (with_partials(a)) {
        // The same element range as in the clearing step, so only sums that started from zero are
        // copied back.
        const Range el = element_range(g);
        for (std::int32_t k = el.first; k <= el.last; ++k) {
            for (std::int32_t j = 1; j <= layers(); ++j) {
                k_ij(g, k, j, 1) = (*a.k_ij)(g, k, j, 1);
                k_ij(g, k, j, 2) = (*a.k_ij)(g, k, j, 2);
                for (std::int32_t ich = 1; ich <= nch; ++ich)
                    b_ijk(g, k, j, ich) = (*a.b_ijk)(g, k, j, ich);
            }
        }
    }
}

void INITIALISE_LOOP_FUNCTION() {
    initialise_accumulators(loop_accumulators());
}

void UPDATE_LOOP_FUNCTION() {
    // `loop_weight` must already hold the weight of the pass just computed.
    update_accumulators(loop_accumulators(), loop_weight);
}

void CLOSE_LOOP_FUNCTION() {
    close_accumulators(loop_accumulators());
}

}  // namespace qvr
