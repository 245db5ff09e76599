#pragma once
// The linearised composition move of the Bayesian chain: every molecule amount of every
// layer (layers and molecules in shuffled orders) gets a proposed step and a width from a
// local linear model of all fitted spectra. One simulation with the decomposition switched on
// leaves, per spectrum, element and layer, the partial spectrum per unit element amount; the
// spectra are then rebuilt linearly from these (y_lat), and the response of every channel to
// one molecule amount follows from molecule amount -> element amounts -> channels. PIXE
// spectra, which have no channel decomposition, get per-layer derivatives of their line yields
// from two single-spectrum calculations per element and layer.
//
// The steps and widths go to dl_molamnt and sl_molamnt; while latent_apply_shift is set the
// step is also applied, the layer renormalised, its amount limits re-imposed and its element
// composition rebuilt. The move ends with LIMIT.
//
// Shared names used here: nlay is `driver_state::nlays`; latent_decompose is `flagnewb`;
// latent_apply_shift and latent_comp_step are declared with the linearised moves
// (latent_diff.hpp). The simulation and the profile limits are reached through the fitting seam.

#include <cstdint>
#include <functional>

#include "engine/fitting/latent_diff.hpp"

namespace qvr {

// The whole move; no arguments, no result.
void PERTURBL_COMP();

// Moves every molecule of layer lay in the order imol (shuffled first).
void CALC_LATENT_COMP_MOLAMNT(std::int32_t lay);

// Response didj(j) of every molecule amount of layer lay to the trial step latent_comp_step of
// molecule m, after renormalisation and the layer's amount limits; the step is first
// shortened so that the amount stays in 0..1 (and written back). The layer's amounts are
// restored afterwards.
void DELTAIDELTAJ_MOL(std::int32_t m, std::int32_t lay);

// y_lat(., iong) of the current spectrum over its fit range: its background plus every
// partial spectrum of the technique's elements times its element amount.
void Y_LATENT();

// b_ijk_PIXElay(iong, el, lay) of the current PIXE spectrum for every element and layer; the
// spectrum is left computed at the starting amounts.
void CALC_LATENT_COMP_MOL_PIXE();

// The four sums of molecule amount changes in layer lay for the present didj over every
// spectrum (PIXE lines and decomposed channels).
LatentSums latent_comp_sums(std::int32_t lay);

// The trial iteration of molecule jm in layer lay: at most four trial steps, each set up by
// DELTAIDELTAJ_MOL and judged by the sums that `sums` forms for it; the first trial is +0.01
// below an amount of 0.5, else -0.01, each later one the step the previous trial proposed.
// Records dl_molamnt and sl_molamnt (the width at most 0.25) and returns the accepted step, 0
// when no two trials agreed.
float latent_comp_trials(std::int32_t jm, std::int32_t lay,
                         const std::function<LatentSums()>& sums);

}  // namespace qvr
