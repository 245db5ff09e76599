#pragma once
// Screening factors of the Rutherford cross section on a geometry's energy grid.
//
// Letters of f_screen: a Andersen, e L'Ecuyer (closed forms, here); b Bohr, l Lenz-Jensen,
// m Moliere, u universal (screened-potential curves, potential_screening.hpp); n none.

#include <cstdint>

namespace qvr {

// Fills screenin(iel, 0:icross, iong). `fit_move` is set by the callers inside a fit (after a
// change of angles or calibration): the potential letters then take the mean composition
// from the profile in memory instead of reading the profile file again.
void CALC_SCREENING(std::int32_t iel, bool fit_move = false);

}  // namespace qvr
