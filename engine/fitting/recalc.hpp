#pragma once
// Tables that the simulation reads instead of a fitted quantity itself, rebuilt after that
// quantity moved: the non-Rutherford factors from a fitted cross section, the stopping tables
// from the fitted stopping curve, the stopping at the measured stopping-data energies, and the
// roughness tables from the roughness parameters (which are bounded first). Also the random
// move of the fitted stopping curve.
//
// They touch only the spectra concerned and say nothing. `RECALC_NONRUTCS` and `RECALC_STOP`
// leave `iong` at an arbitrary spectrum; callers set it before use.
//
// Shared names used here: the fitted cross section's element and geometry mcmc_xnr_el and
// iong_xnr are `fit_sigma_index` and `fit_sigma_geom`; the fitted stopping
// curve's spectrum, particle and entry istopfit_1, istopfit_2, istopfit_3 are `fit_stop_geom`,
// `fit_stop_kind` and `istopfit_3`; flagrough is
// `rough_sw`; the roughness tables are rebuilt through `vbrecalculate_sigmad_seam`
// (engine/input/readstr.hpp) and `vbrecalculate_nab_seam` (engine/driver/angles.hpp).

#include <cstdint>

namespace qvr {

// The probability p_local_search with which a three-coefficient move of the stopping curve also
// runs the local search inside the chain is a run-wide value (engine/state/options.hpp).

// The non-Rutherford factors of every spectrum marked for recalculation that uses the fitted
// cross section (an NRA spectrum only with the same Q value); iong ends past the last one.
void RECALC_NONRUTCS();
// The same for the current spectrum iong only.
void RECALC_NONRUTCS_IONG();
// Stopping of the fitted entry at the stopping-data energies, into nnstop(j, i, 1, 1).
void RECALC_FITSC();
// Copies the fitted curve of entry j to every spectrum with the same beam ion and rebuilds
// their stopping tables.
void RECALC_STOP(std::int32_t j);
// Bounds roughness parameter kind k of layer l (kinds 2 to 4: value l); kind 4 rebuilds the
// roughness tables of every spectrum.
void LIMITROUGH(std::int32_t k, std::int32_t l);
// One random move of the fitted stopping curve, then its tables.
void TRANSIT_STOPPING();
// A stopping coefficient held between 1/50 and 50 times its reference value; a negative
// reference takes the two ends in order, and a value that is not a number gets the lower end.
float within_reference(float value, float reference);

}  // namespace qvr
