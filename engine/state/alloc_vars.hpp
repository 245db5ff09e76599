#pragma once
// The per-sample allocation life cycle: ALLOC_VARS sizes and makes every per-sample array of
// sample `is` at the start of the sample, DEALLOC_VARS releases them at its end, so that any
// number of samples can run in a row.

#include <cstdint>
#include <functional>

#include "engine/runtime/farray.hpp"

namespace qvr {

// Path-length roughness model of each spectrum ig and path k (1 incoming, 2 outgoing),
// (1:ngeom(is), 1:2); they exist while the structure has a surface-roughness section.
extern FArray<double, 2> vpN;
extern FArray<double, 2> vpA;
extern FArray<double, 2> vpB;
extern FArray<bool, 2> vpcalc;  // the model applies and the three values are set

// Scans the structure and geometry files of sample `is` for its counts, makes both allocation
// stages and the arrays sized between them, and writes the two-line summary on the console.
// Needs the batch arrays filled and no per-sample array in existence.
void ALLOC_VARS();

// Releases what the sample made, each part only when it exists: the compiled formula first,
// the roughness tables, every array of both stages with nmols_stop, and the PIXE tables.
void DEALLOC_VARS();

// The roughness tables of the path-length model, made with the sample's working channel
// count and released with the vp arrays. Tests may replace them and must restore them.
extern std::function<void(std::int32_t nch)> vp_roughness_allocate;
extern std::function<void()> vp_roughness_deallocate;
void restore_vp_roughness();

}  // namespace qvr
