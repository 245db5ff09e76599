#pragma once
// The point-by-point depth profile of one element of a post-processed spectrum, and for the
// element that non_ruth.cor names the correction file of its cross section. The measured
// partial spectrum of the element is walked channel by channel from above the surface signal
// into the sample; every channel is mapped through the internal-layer energies to a depth and
// a beam energy, and its counts divided by the yield expected per atom there give the
// concentration of the element at that depth.
//
// Inputs prepared by POSTPRO (engine/simulation/postpro.hpp): the measured partial spectrum
// in aux1_512, yieldnorm(iel), rmed and the internal-layer depths in scint.
//
// Shared names used here: nonruth_el is `pbp_element` (an atomic number; the element of the
// sample with that atomic number, the last one when several have it), the stem is `pbp_file`,
// the points left out at the start and at the end of the walk are `pbp_skip_low` and
// `pbp_skip_high`.

#include <cstdint>
#include <string>

namespace qvr {

// Working values of the walk that outlive one channel: the running depth in nanometres and
// the channel at which a walk past the deepest internal layer ends (0 while not fixed).
extern float pbp_depth_nm;
extern std::int32_t pbp_stop_channel;

// The element of the sample whose correction file is written, 0 for none.
std::int32_t correction_element();

// The correction file's name for the current sample and spectrum: the stem without its
// blanks, the sample and spectrum codes and ".dat". Empty, with the message " Correction file
// stem {stem} of non_ruth.cor is not a plain name, no correction file written" to the sample
// log and the console, when the stem could leave the working folder.
std::string correction_file_name();

// Profile file filep(iong, iel) of element iel, and the correction file when iel is the
// element correction_element() gives.
void POINT_BY_POINT(std::int32_t iel);

}  // namespace qvr
