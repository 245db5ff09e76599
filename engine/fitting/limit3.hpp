#pragma once
// Bounds of the experimental parameters of a spectrum (calibration, charge, beam energy,
// angles, detector resolution) and of the multiple-scattering background polynomials, and
// the rebuild of everything derived from a parameter after it changed: angles, kinematic
// factors, recoil cross sections with their screening, angle-dependent roughness tables,
// depth-resolution tables, the channel ranges of the elements and the linked spectra.
//
// Every routine changes the shared state in place and says nothing; bounds are applied
// silently. The routines that work on one spectrum set `iong` to it during their calls and
// put the caller's value back.
//
// Shared names used here: the structure's roughness switches flagrough are `rough_sw`, and
// rough_any is `f_rough` (engine/input/structure_state.hpp); ms_change is `chmspoly`. The
// angle-dependent roughness tables are rebuilt through `vbrecalculate_nab_seam`
// (engine/driver/angles.hpp).

#include <cstdint>

namespace qvr {

// Keeps exp_par(k, g) within xparx(g, k, 1..2) and rebuilds what depends on it. v is the
// value before the change; only the resolution terms (k = 10, 11) read it.
void LIMIT3(float v, std::int32_t k, std::int32_t g);

// Charge and calibration of g and every later spectrum follow the spectra they are linked to.
void LIMIT_SPEC(std::int32_t g);

// Fold a change of the constant (k = 10) or the energy-dependent (11) term of the detector
// resolution of spectrum g into the stored depth-resolution tables; v is the old value.
void UPDATE_DEPTH2_PAR10(std::int32_t g, float v, std::int32_t k);
void UPDATE_DEPTH2_PAR11(std::int32_t g, float v);

// Bounds p1..p3 of the background polynomial of element iel in spectrum g around their
// reference values and recomputes p4 so that the curve passes through the cut-off point.
void LIMITMS(std::int32_t iel, std::int32_t g);

// Bounds p3, then makes the polynomial pass through (x, y) and the cut-off point by p2 and
// p1, and bounds p1 and p2; p4 is kept.
void LIMITMS1(std::int32_t iel, float x, float y, std::int32_t g);

}  // namespace qvr
