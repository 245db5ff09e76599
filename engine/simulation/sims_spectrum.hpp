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

namespace qvr {

// The profile of the current geometry iong (simsflag set).
void SIMS();

}  // namespace qvr
