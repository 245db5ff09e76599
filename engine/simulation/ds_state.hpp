#pragma once
// Scalars of the double-scattering module and the life cycle of its fixed storage.
//
// The module's arrays are rows of stage 0 of the array table (engine/state/arrays.def): they
// have fixed extents (2501 slabs, 5000 grid cells, 92 elements), so they are made once per run
// rather than per sample. The scalars below are plain module data.

#include <cstdint>

namespace qvr {

// ---- extents of the fixed storage ----
inline constexpr std::int32_t ds_slab_max = 2501;  // slabs of a path (slab 1 the surface)
inline constexpr std::int32_t ds_cell_max = 5000;  // cells of the angle grid
inline constexpr std::int32_t ds_elem_max = 92;    // element slots

// ---- paths ----
extern std::int32_t nslab1;      // slabs of the incoming path in use (last slab index + 1)
extern std::int32_t nslab2;      // slabs of the intermediate path in use (closing index)
extern std::int32_t nslab1_max;  // most slabs of the incoming path (the driver sets 2000)
extern std::int32_t nslab2_max;  // most slabs of the intermediate path (the driver sets 2000)

// Exit-energy sequences of ELOSS_OUT found rising, falling, and turning; the calculation
// resets them and uses their sum to end its loop over first-event slabs early.
extern std::int32_t ds_trend_rising;
extern std::int32_t ds_trend_falling;
extern std::int32_t ds_trend_turning;

// Solid angle (sr) left out of the angle grid; the grid builder sets it.
extern float omega_excl;

// ---- state the cross-section kernels keep from call to call ----
// Centre-of-mass angle of the previous call of SCREEN1 and of SCREEN2 (start: pi), used for an
// event code that is neither scattering nor recoil.
extern float screen1_chi;
extern float screen2_chi;

// Neighbours and weights of the previous CALC_SIGMACALC call, reused when a table list is not
// increasing (start: point 1 on both sides, weights 1/2 and 1/2).
struct SigmaCalcNeighbours {
    std::int32_t ia1 = 1, ia2 = 1;  // angle points
    float wa1 = 0.5f, wa2 = 0.5f;   // their weights
    std::int32_t ie1 = 1, ie2 = 1;  // energy points
    float we1 = 0.5f, we2 = 0.5f;   // their weights
};
extern SigmaCalcNeighbours sigmacalc_prev;

// Makes the stage-0 arrays of the table, zero-filled, unless they exist already; the
// double-scattering calculation calls it before its first use of the storage. Sets the
// kernels' kept state to its start values when it makes them.
void ALLOC_VARS_DS();
// Releases the stage-0 arrays (an absent one is skipped).
void release_vars_ds();
// The kernels' kept state back to its start values (previous chi, previous neighbours).
void reset_ds_kernel_state();

}  // namespace qvr
