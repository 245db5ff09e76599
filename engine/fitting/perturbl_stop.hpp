#pragma once
// The linearised move of the eight coefficients of the fitted stopping curve. For each
// coefficient in turn every spectrum is simulated at three values of it (x0 -+ 0.01 dmcoeff
// and x0), the derivatives and the weighted least-squares step follow (latent_diff.hpp), the
// step and its width go to dl_mcoeff and sl_mcoeff, and while latent_apply_shift is set the
// step is applied. Every coefficient is then bounded to the ordered interval of 1/50 and 50
// times its reference value and the stopping tables are rebuilt. One "mcoeff " line per
// coefficient goes to the console.
//
// Shared names used here: stop_search, iong_stop, stop_particle and stop_slot are
// `fit_stopping`, `fit_stop_geom`, `fit_stop_kind` and `istopfit_3` (also
// fit_stop_index). The simulation and the table rebuild
// (RECALC_STOP) are reached through the fitting seam.

namespace qvr {

// No arguments, no result; nothing happens when no fitted curve of this sample is named.
void PERTURBL_STOP();

}  // namespace qvr
