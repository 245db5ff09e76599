#pragma once
// Energy windows and foil tables of the geometries of a sample. Units: keV, 1e15 atoms/cm2,
// eV per 1e15 atoms/cm2 (thickness times stopping / 1000 is a loss in keV).
//
// EMINFOILEMAXFOIL: range eminfoil..emaxfoil of the detected particle's energy at the
// detector foils, current geometry iong.
// FOIL: on that range (nfoilstep_max points, afoil/bfoil), the energy lost in the absorber
// foil, the dead layer and the active layer (deltfoil), the stopping ratio across the foil
// (tschalar_foil) and the foil's straggling (stragg2_foil), current geometry iong. A particle
// that does not get through is marked by a loss above the energy it came with.
// BEAMFOIL: the beam slowed down in the beam foil, current geometry iong; exp_par(6) becomes
// the energy behind the foil. Stops the run when the beam cannot cross it.
// EMINEDOUT: lowest energy eminedou of the slab calculation of every geometry of the sample.

namespace qvr {

void EMINFOILEMAXFOIL();
void FOIL();
void BEAMFOIL();
void EMINEDOUT();

}  // namespace qvr
