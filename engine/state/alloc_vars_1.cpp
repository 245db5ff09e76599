// First allocation stage of a sample.

#include "engine/state/arrays.hpp"
#include "engine/state/arrays_sequence.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

void ALLOC_VARS_1() {
    run_stage(1);
}

void release_vars_1() {
    release_stage(1);
}

namespace array_steps {

// New constraint flags hold 1 everywhere, so no constraint file has been applied to them yet.
void clear_flag_prford() {
    flag_prford = false;
}

}  // namespace array_steps

}  // namespace qvr
