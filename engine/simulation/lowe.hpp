#pragma once
// The slab engine's low-energy mode (flag_lowe): besides the nominal energies EDOUT follows
// the mean energy and the kept fraction of an energy distribution whose Gaussian tail is cut
// at zero energy, and the spread of that distribution, per element and internal layer. These
// are the spread steps EDOUT calls at its entry, in the inward pass, at the start of the way
// out, per detected particle and at its end; none of them runs outside the mode.
//
// Spread models by fwhmconv(iong, e): 2 the Bohr-Chu straggling computed layer by layer
// (STRAGG2_LAYER), 3 or more the element's tabulated spreads, interpolated on the way in at
// the beam's mean energy and on the way out linearly in the Zeq^2-weighted thickness crossed;
// other values leave the spread terms alone.
//
// The shared arrays used: lowe_strag(e, j) (variance, keV^2), ein_lowe(j), tz(j), tz_tot(j),
// x_depth / y_depth (the table in use), and for the Bohr-Chu model the element's tables
// depth / de_depth / idepth, which the end of the call rewrites.

#include <cstdint>

namespace qvr {

// State of the mode kept between the steps of one EDOUT call (and, for the table search
// position, from call to call).
struct LoweState {
    float mean = 0.0f;            // mean beam energy of the cut distribution (entry of the layer)
    float fraction = 1.0f;        // its kept fraction after the last inward step
    float mean_out = 0.0f;        // mean energy of the detected particle on its way out
    float fraction_out = 1.0f;    // its kept fraction
    std::int32_t table_last = 0;  // points of the table in use in x_depth / y_depth (0: none)
    std::int32_t table_pos = 1;   // search position in that table
    float spread_created = 0.0f;  // way out, tabulated: spread at the depth of creation
    float spread_surface = 0.0f;  // way out, tabulated: the table's spread at the surface
    float tzsum = 0.0f;           // Zeq^2-weighted thickness crossed so far on a way out
};
extern LoweState lowe_state;

// Entry of EDOUT, element range first..last: the beam's mean energy, the start spread of
// every element at internal layer 2, and the beam spread table in use.
void LOWE_ENTRY(std::int32_t first, std::int32_t last);

// Inward step across internal layer j, after EIN(iong, j + 1) is known: new mean and kept
// fraction, then the spread term lowe_strag(first, j + 1). Returns the kept fraction.
float LOWE_INWARD(std::int32_t j, std::int32_t first);

// Start of the way out: the spread terms shared out to every element of the range, and the
// Zeq^2-weighted thicknesses tz / tz_tot.
void LOWE_OUTWARD_START(std::int32_t first, std::int32_t last);

// Surface of element e's way out, before the kinematics: with the Bohr-Chu model and the
// resonance average on, the beam spread table de_depth of the element for RESONANCE.
void LOWE_SURFACE_TABLE(std::int32_t e, std::int32_t first);

// Surface of element e's way out, after eout(iong, 2, e) is known: the spread terms become
// those of the detected particle, scaled by (gk * K)^2 with K = recoi(e, iong) and gk the
// kinematic correction factor of the angular spread (1 without it).
void LOWE_SURFACE(std::int32_t e, float gk);

// Way out of the particle element e creates at the entrance of internal layer j >= 3, from
// eout(iong, j, e) = K * EIN(iong, j): crossings of internal layers j - 1 .. 2 with the
// path-length factor gs, following the mean energy and the spread, then the ordering and stop
// rules. Returns true when the element is finished (layzero set, eout(iong, j, e) = 0).
bool LOWE_WAY_OUT(std::int32_t e, std::int32_t j, float gs);

// End of the way out of a backscattering or recoil spectrum: EIN(iong, j) = ein_lowe(j) for
// j = 2..nsub, then the depth-resolution tables of the Bohr-Chu elements.
void LOWE_CLOSE(std::int32_t first, std::int32_t last);

}  // namespace qvr
