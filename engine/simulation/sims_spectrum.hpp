#pragma once
// The simulated SIMS depth profile of the current spectrum `iong`: the layers of the sample
// become depths in nm, the SIMS convolution turns the profiled element's concentrations into a
// signal on a fine depth grid, and that signal is read off at the depths of the measured points
// into totspc(., iong) (in natural logarithms for a spectrum fitted in logarithms). With
// flag_latent each layer's own response is stored in b_ijk / k_ij; in the final calculation
// (with the point-by-point switch or a verbosity of at least 1) the measured points are
// inverted through the response function and written to the file filep(iong, element).
//
// Shared names used here: flag_partial is the driver's `flagfinal`; flag_pbp is `pbp_profile`.

#include <cstdint>
#include <functional>

namespace qvr {

// The routines the profile uses: the atomic density of a layer (1e22 at/cm3, so that a
// thickness in 1e15 at/cm2 divided by it is in nm) and the SIMS response. Tests put fakes in
// place.
struct SimsEntryPoints {
    std::function<float(std::int32_t layer)> DENS;
    std::function<void(const float* thick, const float* conc, const float* x, const float* y)>
        SIMS_CALC;
    std::function<void(const float* values, const float* x, const float* y)> SIMS_PLINKET;
};

SimsEntryPoints& sims_entry_points();
SimsEntryPoints shipped_sims_entry_points();
void restore_sims_entry_points();

// The profile of the current geometry iong (simsflag set). A response table of more than 1000
// points stops with " SIMS response of element {A} in geometry file {A} has more than 1000
// points".
void SIMS();

}  // namespace qvr
