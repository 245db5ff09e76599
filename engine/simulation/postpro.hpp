#pragma once
// Post-processing of one spectrum after the final calculation (current sample `is`, spectrum
// `iong`): the measured partial spectrum of every element the spectrum sees, its signal areas
// and the point-by-point depth profiles written from it. Only backscattering, recoil and
// nuclear-reaction spectra are post-processed; the final calculation calls it only when
// point-by-point profiles or a verbosity of 1 or more ask for it.
//
// For each element seen (at least one isotope with fsigfact) the measured partial spectrum in
// aux1_512 is the measured counts less the background, the other elements' simulated partial
// spectra (backscattering), the exponential background of an unsummed neutron depth profile,
// and the spectra summed with this one. Its signal areas (area_data, and area_data_raw with
// the background added back) count the channels from 3 on where the element's own simulated
// partial spectrum exceeds 0.1; the multiple-scattering polynomial is then divided out below
// its cut-off and the profile written (engine/simulation/point_by_point.hpp).
//
// Shared names used here: flag_partial is the driver's `flagfinal`; flag_pbp is
// `pbp_profile`.

#include <vector>

namespace qvr {

// Yield normalisation of each element in the spectrum last post-processed; an element not seen
// there keeps its earlier value. Indexed from 1 (entry 0 unused); at least 92 elements, more
// when a sample has more.
extern std::vector<float> yieldnorm;
// Mean atomic density of each layer, indexed from 1, at least 100 layers: areal density / rmed
// gives nanometres.
extern std::vector<float> rmed;

// Returns at once for a spectrum that is not post-processed (another technique, a
// transmission geometry, an inverse-energy reaction spectrum).
void POSTPRO();

}  // namespace qvr
