#pragma once
// A short local search run from inside other strategies (after a move of the stopping curve,
// and once before a chain that fits it): fresh steps for the main classes, then two to six
// sweeps of `GRIDLS`, ending early when a sweep moves X2 by no more than
// max(error2, 0.01) times X2. Writes nothing, refreshes no correction, never varies the sampled
// cross section, leaves x2_best alone and gives the stopping-curve steps back as they were.

namespace qvr {

void OLDBAG_MCMC();

}  // namespace qvr
