#pragma once
// Completes the energy-spread table of element iel of the current geometry `iong` after it has
// been read: a table from a DEPTH program gets one guard point just above its last energy, a
// DEPTH correction-file table is extended towards a quarter of the beam energy; the FWHM
// column is kept in plane 2 and turned into a variance in plane 3, the second width's
// standard deviation goes into de_depth plane 1, and equal neighbouring energies (and depths
// of a program table) are pulled apart.

#include <cstdint>

namespace qvr {

void MAKEMOREDEPTH(std::int32_t iel);

}  // namespace qvr
