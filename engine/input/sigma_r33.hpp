#pragma once
// Cross-section files in the R33 format: a header of keyword lines ("keyword:" and its values)
// and then the data lines. CHECK_R33 decides whether an element's file is an R33 file the
// engine takes; READ_SIGMA_R33 reads its points into the element's table of the current
// geometry. Both read filenrut(iel, iong, 1) of the current sample and behave the same in the
// sizing passes as in the set-up.

#include <cstdint>

#include "engine/input/sigma_ascii.hpp"

namespace qvr {

// True when the file is an R33 file the engine accepts. Stops the run on a broken header: a
// missing file, a keyword given twice, both keywords of an exclusive pair, or some but not
// all of the required keywords.
bool CHECK_R33(std::int32_t iel);

// Reads points 1..nnr(iel, iong) of xnr and ynr (energy in keV and value, with the file's own
// energy and value factors applied) and clears flag_cs(iel, iong, 1) or (3) as "units:" says.
// At most nnr_max points are kept; a cut is reported. Reads as the sizing passes do; the
// set-up's reading adds the checks of SigmaReading::set_up.
void READ_SIGMA_R33(std::int32_t iel);
void read_sigma_r33(std::int32_t iel, SigmaReading reading);

}  // namespace qvr
