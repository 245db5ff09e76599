#pragma once
// Which layers of the sample are simulated as a set of thicknesses (the recursion over
// distributed layers), and the thickness grid of the gamma-distributed ones. Both run before
// a fit stage or a final calculation; `thick0` takes the nominal thicknesses from `thick`.
//
// Shared names used here: rough_model is the structure reader's `rough_model1`, the rough
// line's gauss and gamma words `f_gauss_rough` and `f_gamma_rough`.

#include <cstdint>

namespace qvr {

// Number of gamma-distributed layers found by INITIALISERECURS.
extern std::int32_t n_gamma_layers;

// Marks the recursive and the gamma-distributed layers.
void INITIALISERECURS();
// One point per layer without a distribution; the grid of every gamma layer.
void CALC_NPTS_GAMMA();

}  // namespace qvr
