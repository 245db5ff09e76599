#pragma once
// Kinematic factors and energy-independent Rutherford factors of the current geometry `iong`
// for elastic backscattering (rbsflag) and elastic recoil (erdaflag) geometries. The Rutherford
// cross section at energy E (keV) is sigfact / E^2.
//
// IKINEM_SIGMA_ONCE runs once per geometry (it finds heavyel, and for a recoil geometry the
// recoil element erdaelem, which IKINEM_SIGMA then needs); IKINEM_SIGMA recomputes all tables
// from the current angles and may run any number of times, allocating nothing. Of flag_calc_el
// it only ever sets, of fwhmconv it only ever lowers.
//
// KINEM_F and SIG_TRIG read coth, sith, sithsq and the masses at call time and store nothing,
// so a caller may change the angle quantities of iong, call them and restore the values.

#include <cstdint>

namespace qvr {

// Kinematic factor of element iel at its mean mass; 0 where the geometry cannot reach it and
// for any other technique.
float KINEM_F(std::int32_t iel);

// Lab-frame Rutherford angular factor of isotope k of element iel; 0 where the isotope cannot
// be reached, so no infinity or NaN enters a table.
float SIG_TRIG(std::int32_t iel, std::int32_t k);

void IKINEM_SIGMA_ONCE();
void IKINEM_SIGMA();

}  // namespace qvr
