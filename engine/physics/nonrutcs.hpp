#pragma once
// Tabulated (non-Rutherford) cross sections on a geometry's energy grid: the preparation of a
// table for look-up, its mean over an energy step, and the factor pair the spectrum builders
// multiply into the Rutherford cross section.
//
// Energies in keV (laboratory frame). Scattering and recoil tables hold ratios to Rutherford;
// reaction tables hold the cross section itself.

#include <cstdint>

namespace qvr {

// Prepares the table of element iel stored for geometry kg on the grid of geometry iong:
// running integral yintnr, interval index, grid values nonrutcs (and nonrutcs_ds).
void MAKE_NONRUTCS(std::int32_t iel, std::int32_t kg);

// Mean tabulated cross section of element iel of geometry iong over [E1, E2] (either order);
// 0 for a step off the grid, sigmandp for a neutron depth-profiling geometry.
float INTEGRATE_CROSSSECTION(std::int32_t iel, float e1, float e2);

// factor * screening multiplies the Rutherford cross section for the step [E1, E2].
void CROSSSECTION_SCREENING(std::int32_t iel, float e1, float e2, float& factor, float& screening);

// The screening table's factor of element iel of geometry iong at the middle of [E1, E2], as
// CROSSSECTION_SCREENING gives it for a Rutherford element of a screened geometry; for
// callers that settle those two conditions once per signal.
float SCREENING_AT(std::int32_t iel, float e1, float e2);

}  // namespace qvr
