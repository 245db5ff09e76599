#pragma once
// The Bayesian-inference settings file "mcmc.bi" of the working directory: chain length, what
// the chain varies, simulated or measured data, and where the channel uncertainties come from.
// The per-sample set-up resets the settings and then reads the file for every fitted sample.

#include <cstdint>

#include "engine/state/counts.hpp"

namespace qvr {

// The switch `flagbi` (the inference is on) lives with the driver's run switches
// (engine/driver/qvr_main.hpp); the values of the file are mcmc_iter, mcmc_kind, mcmc_fake,
// mcmc_errdata and mcmc_profile_search (engine/state/counts.hpp).

// The fit's variation switches of the layer thicknesses (also f4_thick) and the compositions
// (also f4_comp), 1 = they may change: the per-sample set-up starts them from the technical
// file's switches (`flag4par`(10), (11)) and this file may change them; 1 until then. The
// third switch, of the layer count, is `ivar_nlay`.
extern std::int32_t ivar_thick;
extern std::int32_t ivar_comp;

// Reads "mcmc.bi" (unit 20) when it exists and sets flagbi, mcmc_profile_search and the fit's
// variation switches ivar_nlay, ivar_thick, ivar_comp from it. A missing or unreadable file
// leaves the values as they were (those read before a failure stay).
void READMCMCBI();

}  // namespace qvr
