#pragma once
// Limits of the calibration fit: the allowed change chpar(k, g) of every experimental
// parameter exp_par(k, g) is clamped to its fixed maximum, then turned into the closed range
// xparx(g, k, 1..2) with the starting value xparx(g, k, 3) that the fit's calibration moves
// keep to.

namespace qvr {

// Clamps rows 1, 2, 4 and 5 of chpar for every geometry of the current sample (a negative
// change becomes 0; above its maximum a change is cut, with a console line, except in repeat
// mode and for the offset change of a SIMS geometry), then runs CHANGPAR_2 and saves the
// first three coefficients of every fitted multiple-scattering polynomial into xmspolyx.
// Leaves iong at ngeom(is) + 1.
void CHANGPAR();

// Rebuilds xparx(g, k, 1..3) for every geometry and parameter k = 1..nexp_par from exp_par and
// chpar; row 3 (no limit) is left alone. Leaves iong at 1.
void CHANGPAR_2();

}  // namespace qvr
