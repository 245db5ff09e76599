#pragma once
// Second events of one part of the double-scattering integration into channel counts: for
// first-event slab j, grid cell k, first-event element e1 and second-event element e2, the
// intermediate path is walked in the direction of rising detected energy, channel by channel.

#include <cstdint>

#include "engine/runtime/farray.hpp"

namespace qvr {

// Entries of the work vectors of the calculation: one per slab of the longest intermediate
// path plus the two the walk reads past it. The spectrum's own internal-layer vectors are
// sized by the internal-layer grid, which can be smaller.
inline constexpr std::int32_t ds_work_max = 2502;

extern FArray<float, 1> scater_ds;    // areal density of e2 in each slab of the path
extern FArray<float, 1> evals_ds;     // energy at the detector after a second event per slab
extern FArray<float, 1> scint_ds;     // cumulative areal density of e2 along the path
extern FArray<float, 2> beam_inside;  // (element 1..92, slab 1..2501), 1 without correction
extern float w1_ds;                   // weight of the current first event

// Makes the work vectors and beam_inside (all ones) unless they exist.
void alloc_ds_expand();

// Path factor of a trajectory with path-length ratio r to single scattering, cut-off co:
// 0 near 1 (0.969838 < r < 1.0311), 1 at or beyond co and 1/co, linear in between.
float ds_path_factor(float r, float co);

// Adds the yield of the second events of (j, e1, e2, k) to counts. Reads scater_ds and
// evals_ds (1..nlays2_el(e1) + 1) and w1_ds.
void EXPAND_DS(std::int32_t j, std::int32_t e1, std::int32_t e2, std::int32_t k);

}  // namespace qvr
