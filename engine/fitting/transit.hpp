#pragma once
// The random trial moves of the fitted state. Each routine changes the shared state of the
// current sample in place and decides nothing: its caller saves the state before, simulates
// after and keeps or restores the move.
//
// `TRANSIT` is the main move of the annealing and of the fit initialisation: in one call it
// moves, under their switches and in a fixed order, the layer structure, the thicknesses, the
// fitted stopping curve, the fitted cross section, the formula values, the molecule
// compositions, part amounts and densities and the molecule amounts of whole layers, and
// ends with the profile constraint pass. `TRANSIT_MCMC` is the same move for the chain, with
// the roughness move in front, no constraint pass after the join/split step and the
// layer-composition move in one call in ten. The single-class generators move one class
// each. `TRANSIT_JOINSPLIT` and `TRANSIT_JOIN` change the number of layers, carrying the
// chain's per-layer limits `sl_thick` and `sl_molamnt` with their layers.
//
// Every draw comes from the fitting seam's `R` and `RGAUSS`, in a fixed order, so fixed seeds
// give the same sequence of moves; the rebuilds of the stopping and cross-section tables and
// the local search inside the chain are reached through the seam too. Nothing allocates.
//
// Shared names used here: nlay is `driver_state::nlays`; the layer cap nlay_max is
// `nlay_fitmax` and fit_nlay `ivar_nlay` (engine/state/counts.hpp); f4_thick and f4_comp are
// `ivar_thick` and `ivar_comp`, fit_dens (also density_search) is `fit_dens` (snapshots.hpp);
// var_move (also move_var) is the annealing's `var_move`; fit_mcoeff is `fit_stopping` with
// istopfit_1, istopfit_2 the `fit_stop_geom`, `fit_stop_kind` (istopfit_3 is shared,
// counts.hpp); mcmc_nonrut, mcmc_xnr_el, iong_xnr are `fit_sigma`, `fit_sigma_index`,
// `fit_sigma_geom` (readms.hpp); f_formula is `flagformula`; e0_max is the set-up's `e0max`;
// flagrough, roughn and nroughpar are `rough_sw`, `rough_npar` and `nrough_par`.

#include <cstdint>

namespace qvr {

// One trial move of everything the fit frees; the profile is admissible afterwards.
void TRANSIT();
// The chain's variant of that move.
void TRANSIT_MCMC();
// The molecule amounts of one or more whole layers.
void TRANSIT_LAYCOMP();
// The fitted cross-section table, then the cross-section factors of the spectra using it.
void TRANSIT_XNR();

// Joins, splits or inserts a layer, or adds one just above the substrate; sets move_made.
void TRANSIT_JOINSPLIT();
// Merges layers a and a + 1 into layer a; the deeper layers move up one place.
void TRANSIT_JOIN(std::int32_t& a);

// Single-class generators.
void TRANSIT_ROUGH();
void TRANSIT_MOLCOMP();
void TRANSIT_MOLSUBCOMP();
void TRANSIT_MOLDENS();
void TRANSIT_LAYTHICK();
void TRANSIT_FORMULA();

}  // namespace qvr
