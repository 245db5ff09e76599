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

// Fit switches and slot scalars the shared tables do not declare yet; kept in a namespace of
// their own so that they can never clash with the shared state.
namespace snapshot_standin {
extern std::int32_t ivar_comp;        // compositions may change (also f4_comp); 1 by default
extern std::int32_t ivar_thick;       // thicknesses may change (also f4_thick); 1 by default
extern bool fit_dens;                 // some molecule densities are fitted
extern bool fit_spec_now;             // the spectrum parameters are being moved
extern std::int32_t nlayr;            // layer count of the working slot
extern std::int32_t nlayx;            // ... of the best slot
extern float ndpbackr_1, ndpbackr_2;  // NDP background of the working slot
extern float ndpbackx_1, ndpbackx_2;  // ... of the best slot
extern StaticArray<float, 11> vals_formular;  // formula values of the working slot
extern StaticArray<float, 11> vals_formulax;  // ... of the best slot
}  // namespace snapshot_standin

}  // namespace qvr
