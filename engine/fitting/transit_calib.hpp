#pragma once
// The random move of the experimental parameters of the current sample's spectra: the NDP
// background, the calibration (quadratic term, gain, offset), charge, beam energy, the three
// angles and the detector resolution, each on a randomly drawn spectrum and with a
// compensating change of a second parameter where the block has one, then the bounds and
// rebuilds of every fitted parameter of every spectrum (`LIMIT3` through the fitting seam),
// and last the multiple-scattering background polynomials.
//
// Draws come from the seam's `R` and `RGAUSS` in a fixed order: the NDP G for a, then for b
// (each only when fitted); u for the exponent; per block u for the spectrum, then, only when
// the parameter is fitted there, G and (blocks with compensations) v, then a and b for a
// compensation weighted by w and ch, or one u for a compensation written with u; for the
// polynomials u for the exponent, one deviate for the branch and, per element, u for the
// spectrum and one G per coefficient.
//
// Shared names used here: fit_ndp_a, fit_ndp_b are `flagndp`(1), (2) and ndp_change_a,
// ndp_change_b `chndp`(1), (2); ms_change is `chmspoly`; var_move is the annealing's
// `var_move`.

namespace qvr {

void TRANSIT_CALIB();

}  // namespace qvr
