#pragma once
// Which layers of the sample are simulated as a set of thicknesses (the recursion over
// distributed layers), and the thickness grid of the gamma-distributed ones. Both run before
// a fit stage or a final calculation; `thick0` takes the nominal thicknesses from `thick`.
//
// The gamma distribution of a layer has its nominal thickness t = thick0 as mean and its
// first roughness parameter r as standard deviation: shape a = (t / r)^2, rate b = a / t.
// The grid is stored relative to the bounds of the distribution (0 the lower, 1 the upper),
// so that it follows later changes of t and r without being rebuilt.
//
// Shared names used here: rough_model is the structure reader's `rough_model1`, the rough
// line's gauss and gamma words `f_gauss_rough` and `f_gamma_rough`; n_recursive_max is
// `ngamma_max` and n_calc_max `ngamma_total_max` (options.hpp); nsublay is the slab engine's
// `nsub`.

#include <cstdint>

namespace qvr {

// Probability left outside the grid at each end of a gamma distribution.
inline constexpr float p_cut_gamma = 0.0001F;

// Number of gamma-distributed layers found by INITIALISERECURS.
extern std::int32_t n_gamma_layers;

// Marks the recursive and the gamma-distributed layers.
void INITIALISERECURS();
// One point per layer without a distribution; the grid of every gamma layer.
void CALC_NPTS_GAMMA();
// Recomputes alfa_gamma(l) and beta_gamma(l) from thick0(l) and roughpar(1, l) and returns
// the bounds of the distribution (p_cut_gamma below xlow and above xhigh). When the inverse
// fails, xlow is 0 and xhigh twice the mean.
void CALC_XMINXMAX_GAMMA(std::int32_t l, float& xlow, float& xhigh);
// p_thick_lay(l) = 1 for a one-point layer, else the distribution function of layer l at x.
void CALC_PROBABILITY_GAMMA(std::int32_t l, float x);

// Thickness that stands for the cell from `lower` to `upper` of layer l, with the layer's
// current a and b: the mean of the distribution over the cell,
//   (a / b) (F_(a+1)(upper) - F_(a+1)(lower)) / (F_a(upper) - F_a(lower)),
// F_s the incomplete gamma ratio of shape s at b times the thickness. The points then hold the
// layer's amount of material: their probability-weighted mean is its thickness, however wide
// the cells. The `first` cell reaches down to 0 and the `last` one, when `upper` is the
// distribution's upper cut, up without end, because their points also carry the probability
// beyond the bounds. A cell whose probability cannot be resolved keeps its midpoint.
float gamma_cell_mean(std::int32_t l, float lower, float upper, bool first, bool last);

}  // namespace qvr
