#pragma once
// Evaluated elastic-scattering tables ("SigmaCalc_<particle><element><R|E>.dat" in the
// engine's sigmacalc folder): cross-section ratios over a grid of beam energies and angles.
// Kind 1 becomes the element's cross-section table at the geometry's angle; kind 2 keeps the
// raw table for the double-scattering calculation.

#include <cstdint>
#include <string>

namespace qvr {

// Looks for, checks and takes the table of element iel of the current geometry iong.
// `letter` is "R" (elastic scattering) or "E" (the recoil of an ERDA geometry's recoil
// element). A table that does not fit the geometry is not used; problems are reported and
// the run goes on.
void CHECK_SIGMACALC(std::int32_t iel, std::int32_t kind, char letter);

// The name looked for: "SigmaCalc_" + particle + element + letter + ".dat".
std::string sigmacalc_file_name(std::int32_t iel, std::int32_t kind, char letter);

}  // namespace qvr
