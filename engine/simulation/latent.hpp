#pragma once
// The latent basis of the Bayesian chain: while `flagnewb` is on, a backscattering or recoil
// simulation keeps the part of the spectrum that each element of each layer produces
// (b_ijk(iong, element, layer, channel) over the channel range k_ij(iong, element, layer, 1..2)).
// Right after the detector-efficiency step the simulation hands these partial spectra to the
// three routines here, in this order: they are bounded to the analysed channels, broadened with
// the detector kernel where the element takes the plain kernel, optionally written to files,
// and divided by the element's atomic fraction, so that each becomes the spectrum per unit
// amount of that element in that layer.
//
// Shared names used here: nlay is the driver's `driver_state::nlays`; write_latent is the final
// calculation's `verbose2b`; the batch name is `namebatch`.

#include <cstdint>
#include <string>

namespace qvr {

// Raises the first channel of every partial spectrum of spectrum iong to
// xini(iong, 1) + ifwhmx2(iong), lowers its last channel to nchcompr(iong), and sets flag_ij
// where the range is non-empty and the element is present in the layer.
void VERIFY_LATENT();

// Broadens the flagged partial spectra of elements with the plain detector kernel
// (fwhmconv = 1) and widens their ranges by the kernel half-width, within the analysed
// channels. With an energy-spread resolution mode (flagfwhm >= 2) the detector kernel is
// rebuilt first.
void CONV_LATENT();

// Writes the flagged partial spectra to their files when write_latent is on, then divides
// each by the element's atomic fraction in the layer; a pair whose fraction is 0 loses its
// flag.
void MAKE_LATENT();

// File of one partial spectrum: batch prefix + "e" + the codes of sample, spectrum, element
// and layer + ".dat".
std::string latent_file_name(std::int32_t sample, std::int32_t spectrum, std::int32_t element,
                             std::int32_t layer);

}  // namespace qvr
