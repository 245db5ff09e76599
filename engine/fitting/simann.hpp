#pragma once
// The global fit of one sample: an adaptive simulated annealing over the fitted state, with the
// objective of the fitting seam as its energy. Every temperature restarts from the best state;
// the move size, the layer cap and the cooling step follow the acceptance ratio and the distance
// of the current figure of merit from the best one. On return the best state is in place,
// `x2_best` holds its figure of merit and the argument the last temperature.
//
// Everything outside this file is reached through the fitting seam (objective, moves, draws,
// straggling, progress line) and the driver's entry points (depth resolution, double
// scattering, compositions, the result files), so a toy problem can drive the whole schedule.
//
// Shared names used here: tcn_mode is `flagoldb`, anneal_tmin `Tminimo`, anneal_error1/2
// `error1`/`error2`, anneal_accmax `accmax`; local_search_on is `local_search`;
// x2_not_standard is `x2_standard`; factnlay_ref is the objective's `x2_scale`; the layer cap
// nlay_max is `nlay_fitmax`, fit_nlay `ivar_nlay`; flagrough is `rough_sw`; f_formula is
// `flagformula`; calc_partial is the driver's `flagfinal`.

#include <cstdint>

namespace qvr {

void SIMANN(float& t);

// The move variance from the current figure of merit and the last acceptance ratio.
void NEWVAR(float x2, float acc);
// The layer cap for acceptance acc (not yet raised to the previous cap).
std::int32_t simann_layer_cap(float acc, std::int32_t nlini_, std::int32_t limit);
// The cooling rule; hist holds the chain's figure of merit at the end of the last three
// temperatures, oldest first, and is shifted.
void UPDATE_T(float& t, float x2_best_, float x2, float hist[3]);
// Three profile moves, one spectrum-parameter move and the new figure of merit, kept whatever
// it is.
void BADTRANSIT(float& x2);
float FACT_NLAY(float n);

// The move variance every random move scales its step by: set by the fit set-up and at each
// temperature, lowered for the chain while it runs (engine/fitting/mcmc_ini.hpp).
extern float var_move;
// Accepted moves of the current temperature; in the chain, the states recorded in its current
// phase. Each temperature and each chain phase starts it at 0.
extern std::int32_t naccept;
// Temperatures since the last multiple-scattering refresh; 0 at the start of every annealing.
extern std::int32_t nstep_ms;

}  // namespace qvr
