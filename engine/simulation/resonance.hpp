#pragma once
// The cross section of an element averaged over the Gaussian energy distribution of the beam
// at the entrance of an internal layer, for elements whose resonance average is on
// (f_resonance): the ratio of that average to the cross section at the nominal energy, which
// the yield routines multiply in (res_nonrutcs), and the cross-section-weighted mean energy
// after the event, which replaces eout.

#include <cstdint>

namespace qvr {

// Internal layer j and element e of the current geometry iong. `position` is where the search
// in the element's spread table starts; the slab engine sets it to 2 at the start of each
// element and lets it run on. Writes eout(iong, j, e) and res_nonrutcs(e, j, iong).
void RESONANCE(std::int32_t j, std::int32_t e, std::int32_t& position);

}  // namespace qvr
