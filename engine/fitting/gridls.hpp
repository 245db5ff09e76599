#pragma once
// One sweep of the local search: every fitted value of the current sample in turn gets a
// one-dimensional line search on a grid of steps (probe, reverse, walk doubling the step every
// fifth move, parabola through the last three points), while everything else stays fixed. The
// step of each value is rescaled by the length of its walk for the next sweep, and a search
// whose end is worse than its start is undone.
//
// `CHECK_RECALC_IONG` widens the spectra marked for recalculation after a change of one
// spectrum's parameter to the spectra linked with it; `X2_FITSC` is the figure of merit of the
// stopping-curve mode, against the measured stopping data.
//
// The objective, the spectrum-parameter limits and the rebuilds are reached through the fitting
// seam, so a toy objective can drive a sweep and count its calls.
//
// Shared names used here: fit_stopping (the stopping-curve mode) is `driver_state::flagfitsc`;
// fit_mcoeff is `fit_stopping` with istopfit_1, istopfit_2 the `fit_stop_geom`,
// `fit_stop_kind` (istopfit_3 and nfitsc are shared, counts.hpp); f4_comp and f4_thick are
// `ivar_comp` and `ivar_thick` (the mcmc.bi reader's); mcmc_nonrut, mcmc_xnr_el, iong_xnr, mcmc_xnr_emin and
// mcmc_xnr_emax are `fit_sigma`, `fit_sigma_index`, `fit_sigma_geom`, `fit_sigma_emin` and
// `fit_sigma_emax`; e0_max is `e0max`; rough_any, flagrough, roughn, nroughpar are `f_rough`,
// `rough_sw`, `rough_npar`, `nrough_par`; f_formula is `flagformula`; incl_spheres and
// incl_cylinders are `flagsphere` and `flagcylinder`; nlay is `driver_state::nlays`.

#include <cstdint>

#include "engine/state/options.hpp"

namespace qvr {

// One sweep; x2 receives the figure of merit of the state after the last line search and is
// left as it is when nothing is searched.
void GRIDLS(float& x2);

// Figure of merit of the measured stopping data against the fitted curve; sets iong = 1.
void X2_FITSC(float& x2);

// Adds to the spectra marked for recalculation those linked with spectrum g, whose flag the
// caller has just set.
void CHECK_RECALC_IONG(std::int32_t g);

// A walk that keeps improving (an objective falling towards an asymptote) would move on for
// ever: it ends after this many moves.
inline constexpr std::int32_t gridls_max_moves = 200;

// The sweeps may vary the points of the sampled cross section: set by the local search driver,
// cleared by the short search inside the chain and at the start of every sample.
extern bool ls_nonrut;
// Steps of the formula values, index as vals_formula; set with the other local-search steps
// and, like them, zero at the start of every sample.
extern StaticArray<float, 11> v_formula;

}  // namespace qvr
