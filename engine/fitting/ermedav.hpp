#pragma once
// The running sums of the Markov chain: `ERMEDAV` adds the present state of the sample (depth
// profile on the fixed grid or per layer, free compositions, part amounts and densities, the
// sampled stopping curve and cross-section table, free roughness and formula parameters) into
// the sums of values and of squares of the shared state, in double precision. It runs once per
// recorded sample of the main chain, so it allocates nothing and walks grid and layers together
// in one pass.
//
// Shared names used here: as in mcmc_ini.hpp. The stopping curve accumulated is the table of the
// sampled particle `fit_stop_kind` of spectrum `fit_stop_geom`.

#include <cstdint>

#include "engine/runtime/farray.hpp"

namespace qvr {

// Adds the present state into the chain sums (no arguments, no result).
void ERMEDAV();

// States added since the chain sums were last cleared by MCMC_INI_MCMC; the means of ERFINAL
// divide by it.
extern std::int32_t ermedav_count;

// Per-molecule total amounts (1e15 at/cm2) of the present state in layer mode, 1:nmols (also
// daux1), and their sums and sums of squares over the chain, 1:nmols. Layer mode keeps the
// totals here as well as in row 51 of erc and erc2, because with more than 50 layers that row is
// a layer row. MCMC_INI_MCMC makes and clears them.
extern FArray<double, 1> daux1;
extern FArray<double, 1> erc_total;
extern FArray<double, 1> erc2_total;

}  // namespace qvr
