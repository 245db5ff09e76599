#pragma once
// What a fit starts from: the starting profile with the fitted compositions, densities and
// stopping curve at their initial values; the data and per-channel variances the Bayesian
// chain compares its simulations with; and the comparison of two stopping tables.
//
// Shared names used here: nlay is `driver_state::nlays`; thick_last_min is `xdmin_ref`;
// fit_mcoeff is `fit_stopping` with the coefficient set (`fit_stop_geom`, `fit_stop_kind`,
// `istopfit_3`); factnlay_ref is the objective's `x2_scale`; a PIXE line's error is its
// `pixsigma`, the figure of merit's uncertainty.

#include <cstdint>
#include <span>

#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

// The starting profile: the profile file when the fit starts from it or runs a local search,
// otherwise nlini layers of equal composition over maxthick, the surface fifth of them five
// times thinner; then two constraint passes.
void INITIAL_GUESS_PROFILE();

// The chain's data and per-channel variances in the chosen error model, and the layer-penalty
// reference.
void INIT_NTESKSIM();

// Compares stopping tables a and b of innstop points (a[0] is point 1): mean and largest ratio
// over points 21 .. innstop - 19, each ratio taken at least 1. Fewer than 40 points give
// max -1 and mean 0.
void DIFF_STOP(std::span<const float> a, std::span<const float> b, float& mean, float& max);

}  // namespace qvr
