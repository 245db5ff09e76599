// Definitions of the table's arrays. They live in a unit of their own: the start-up code
// that names several hundred arrays is large, and keeping it apart lets it build in parallel
// with the allocation sequence (arrays_sequence.cpp).

#include "engine/state/arrays.hpp"

namespace qvr {

#define QVR_ARRAY(name, type, rank, stage, style, init, group, alias, dims) \
    FArray<array_types::type, rank> name{#name};
#define QVR_STEP(stage, action)
#define QVR_REMAKE(stage, name, style, dims)
#include "engine/state/arrays.def"
#undef QVR_ARRAY
#undef QVR_STEP
#undef QVR_REMAKE

}  // namespace qvr
