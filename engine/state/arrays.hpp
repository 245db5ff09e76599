#pragma once
// The per-sample arrays of the engine, declared from the one table in arrays.def, and the
// routines that allocate and release them.
//
// Each row of the table gives an array's name, element type, rank, allocation stage, style
// (own test or grouped), initial value, the group that decides whether it exists, the other
// spelling where one is in use, and its bounds as expressions of the counts (counts.hpp) and
// limits (options.hpp). The arrays are defined in arrays.cpp; everything else sees only these
// extern declarations.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/runtime/farray.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/state/arrays_alloc.hpp"

namespace qvr {

// Element types as the table names them.
namespace array_types {
using real = float;
using real8 = double;
using integer = std::int32_t;
using logical = bool;
template <std::size_t N>
using text = FText<N>;
}  // namespace array_types

#define QVR_ARRAY(name, type, rank, stage, style, init, group, alias, dims) \
    extern FArray<array_types::type, rank> name;
#define QVR_STEP(stage, action)
#define QVR_REMAKE(stage, name, style, dims)
#include "engine/state/arrays.def"
#undef QVR_ARRAY
#undef QVR_STEP
#undef QVR_REMAKE

// First stage: allocates and fills the arrays of stage 1 in table order. The counts nspec,
// is, ngeom(is), nels, nmols, nelstot_final and nthick_active and the fixed limits must be
// final; none of these arrays may exist.
void ALLOC_VARS_1();
// Releases every array of stage 1; an absent one is skipped.
void release_vars_1();

// Every array of the table in allocation order, with its present state.
std::vector<ArrayInfo> describe_arrays();

}  // namespace qvr
