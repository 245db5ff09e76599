#pragma once
// The start and the end of the Markov chain of one sample. `MCMC_INI_MCMC` clears the chain
// sums, sets the starting move variance, builds the fixed 500-point depth grid on which depth
// profiles are sampled, halves the layers where the layer count allows it, sets the starting
// proposal widths of a sampled stopping curve and cross-section table, lifts the depth limits of
// the molecules of the last layer and sets the layer-count reference of the figure of merit.
//
// Several of these are run-wide settings that the fits after the chain, and the later samples of
// the batch, read again: the depth limits, the layer weight, the move variance, the thinnest
// layer and the layer cap. `MCMC_INI_MCMC` keeps their values from before its changes and
// `MCMC_END_MCMC` puts them back; the chain driver calls it when the chain is done, before it
// restores the best state.
//
// Shared names used here: nlay is `driver_state::nlays`; layer_search, profile_search and
// molecule_search are `ivar_nlay`, `ivar_thick` and `ivar_comp`; mcmc_search is `mcmc_kind`;
// density_search is `fit_dens`; move_var is `var_move`; minlayth is `thick_min`; nlay_max is
// `nlay_fitmax`; layer_factor and x2_layer_ref are `factnlay` and `x2_scale`; stop_search,
// iong_stop, stop_particle, stop_slot are `fit_stopping`, `fit_stop_geom`, `fit_stop_kind` and
// `istopfit_3`; xnr_search, iong_xnr, mcmc_xnr_el are `fit_sigma`, `fit_sigma_geom` and
// `fit_sigma_index`; rough_sample is `f_rough` (roughness or inclusions); flagrough is `rough_sw`.

#include <cstdint>
#include <vector>

namespace qvr {

// Prepares the chain of the current sample (no arguments, no result); prints one line
// "ndivlay <n> minlayth <value>" in depth-grid mode. Runs `LIMIT` through the driver's entry
// points once when the layers were split, and the width search of the stopping coefficients
// when a stopping curve is sampled.
void MCMC_INI_MCMC();

// Puts back every run-wide setting `MCMC_INI_MCMC` changed; does nothing when none is kept.
void MCMC_END_MCMC();

// The settings as they were before the chain changed them.
struct ChainStartSettings {
    bool kept = false;            // MCMC_INI_MCMC ran and MCMC_END_MCMC has not yet restored
    std::vector<float> maxdepth;  // maxdepth(1..nmols)
    float factnlay = 0.0f;
    float var_move = 0.0f;
    float thick_min = 0.0f;
    std::int32_t nlay_fitmax = 0;
};
extern ChainStartSettings chain_start_settings;

// Sublayers per layer of the last split (1 or 2); 1 when no depth grid was built.
extern std::int32_t ndivlay;

// The depth-grid mode of the chain: the layer count is free or the chain samples layer
// thicknesses and compositions (ivar_nlay 1 or mcmc_kind 1).
bool chain_depth_grid_mode();
// The layer mode: the layer structure is fixed and the profile is sampled per layer.
bool chain_layer_mode();

}  // namespace qvr
