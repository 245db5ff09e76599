#pragma once
// Refit of the multiple-scattering correction polynomial of one spectrum. The polynomial
// P(ch) = mspoly(e, 1) + mspoly(e, 2) ch + mspoly(e, 3) ch^2 + mspoly(e, 4) ch^3 multiplies the
// simulated spectrum of element e = iel_msbrel(g) below its cutoff channel (SPCTRM). The refit
// takes, channel by channel, the measured counts that belong to that element's signal over its
// simulation without the polynomial, and fits a new polynomial to the ratio over the three
// windows roi_msbrel(1..3, 1..2, g): keeping the polynomial's value at the cutoff
// (flag_msbrel_val_cutoff) or freely.
//
// The caller computes the spectra of g with their partial spectra first, using the current
// polynomial.

#include <cstdint>

namespace qvr {

// The cubic coefficient of the last refit that computed one; one value for the whole run,
// 0 at start. A free refit of a polynomial that already has a cubic term takes this one.
extern float ms_cubic;

// Refits mspoly(iel_msbrel(g), 1..4, g). Stops with "MS Brel wrong: no isotope of element "
// <name> " is switched on for geometry " <file> when no isotope of the element contributes to
// the spectrum. Windows with no usable channel leave the coefficients unchanged and say so.
void MSBREL(std::int32_t g);

}  // namespace qvr
