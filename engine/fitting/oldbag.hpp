#pragma once
// The local search of one sample: a deterministic descent from the state the annealing (or the
// profile file) left, made of sweeps of `GRIDLS` until the figure of merit moves by no more
// than the relative tolerance error2. Between sweeps the corrections that depend on the
// profile (double scattering, depth resolution, the multiple-scattering background, the
// gamma-distributed layers) are refreshed once X2 has fallen far enough since they were last
// computed. Leaves the final state in place and its X2 in x2_best.
//
// The objective, the background refit, straggling and the draws come through the fitting seam;
// the double scattering, depth resolution, compositions and result files through the driver's
// entry points.
//
// Shared names used here: anneal_error2 is `error2`; local_search_on is `local_search`;
// fit_nlay is `ivar_nlay`; fit_stopping (stopping-curve mode) is `driver_state::flagfitsc`;
// calc_partial is `flagfinal`; see gridls.hpp for the fitted classes.

#include <cstdint>

namespace qvr {

void OLDBAG();

// The steps of every fitted class as the local search starts them (also sets fit_dens).
void oldbag_initial_steps();

// The rows of those steps that the short search inside the chain sets in the same way.
namespace oldbag_steps {
void compositions();  // vmolcomp
void part_amounts();  // vmolsubcomp
void densities();     // sets fit_dens, then vmoldens when it is on
void profile();       // vthick, vamnt
void spectrum();      // vpar
void ndp();           // vndpback
// The sample (its index `is`) whose steps the local search last set; 0 for none yet.
extern std::int32_t sample;
}  // namespace oldbag_steps

}  // namespace qvr
