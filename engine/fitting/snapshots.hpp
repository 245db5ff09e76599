#pragma once
// The two copies of the fitted state every fit strategy keeps: the working slot (`SAVE` before
// each trial move, `REVERT` when the move is rejected) and the best slot (`SAVE_ABSMIN` at each
// new lowest figure of merit, `REVERT_ABSMIN` to go back to it). Each component is copied only
// while its switch is on, and the switch is tested again on restore, so what was not saved is
// never restored. The restores rebuild what depends on the restored values through the fitting
// seam: `LIMIT3` after every spectrum parameter, one at a time, with the value in force before
// the restore; `RECALC_STOP` after the stopping curve; `RECALC_NONRUTCS` after the fitted cross
// section.
//
// They run once or twice per trial move: plain element copies over the listed ranges, no
// allocation, O(nlay x nmols).
//
// Shared names used here: nlay is the driver's `driver_state::nlays`; f4_comp and f4_thick are
// `ivar_comp` and `ivar_thick`; mcmc_active is the structure reader's `flagchain`; rough_any is
// `f_rough`, flagrough `rough_sw`, roughn `rough_npar`; fit_mcoeff is `fit_stopping` with the
// coefficient set (`fit_stop_geom`, `fit_stop_kind`, `istopfit_3`); mcmc_nonrut, mcmc_xnr_el and
// iong_xnr are `fit_sigma`, `fit_sigma_index` and `fit_sigma_geom`; f_formula is
// `flagformula`; the layer-penalty reference factnlay_ref is the objective's `x2_scale`.

#include <cstdint>

#include "engine/state/options.hpp"

namespace qvr {

void SAVE();
void REVERT();
void SAVE_ABSMIN();
void REVERT_ABSMIN();

// Some molecule densities are fitted: set by the local search when it starts
// (`oldbag_steps::densities`) and kept for the rest of the sample.
extern bool fit_dens;
// The spectrum parameters are moved and saved: cleared when the annealing starts, switched on
// during it and by the chain.
extern bool fit_spec_now;
// The scalar parts of the working slot (r) and the best slot (x): layer count, NDP background,
// formula values (index as vals_formula). Like the slot arrays, they read as zero until the
// sample's first save.
extern std::int32_t nlayr;
extern std::int32_t nlayx;
extern float ndpbackr_1, ndpbackr_2;
extern float ndpbackx_1, ndpbackx_2;
extern StaticArray<float, 11> vals_formular;
extern StaticArray<float, 11> vals_formulax;

// A new sample starts with both switches off and the slot scalars at zero.
void clear_snapshot_state();

}  // namespace qvr
