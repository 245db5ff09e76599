/*
 * Holds the double-scattering scalars and ties the kernels' remembered angles and neighbours to
 * the making of the stage-0 arrays.
 */
#include "engine/simulation/ds_state.hpp"

#include "engine/state/arrays.hpp"
#include "engine/state/arrays_sequence.hpp"
#include "engine/state/options.hpp"

namespace qvr {

std::int32_t nslab1 = 0;
std::int32_t nslab2 = 0;
std::int32_t nslab1_max = 2000;
std::int32_t nslab2_max = 2000;
std::int32_t ds_trend_rising = 0;
std::int32_t ds_trend_falling = 0;
std::int32_t ds_trend_turning = 0;
float omega_excl = 0.0f;
float screen1_chi = 3.14159265f;
float screen2_chi = 3.14159265f;
SigmaCalcNeighbours sigmacalc_prev;

void reset_ds_kernel_state() {
    screen1_chi = 3.14159265f;
    screen2_chi = 3.14159265f;
    sigmacalc_prev = SigmaCalcNeighbours{};
}

void ALLOC_VARS_DS() {
    // ntot1 alone stands for the whole stage; returning here also skips the reset, so the kernels'
    // kept state survives repeated calls.
    if (ntot1.allocated()) return;
    run_stage(0);
    reset_ds_kernel_state();
}

void release_vars_ds() {
    release_stage(0);
}

}  // namespace qvr
