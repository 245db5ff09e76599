#pragma once
// Energy variance that randomly placed inclusions add, internal layer by internal layer, for
// the current spectrum: yield side into rough2(j, e), beam side into de_rough2(j). The
// routines only add; the roughness dispatch clears and uses both arrays.
//
// Shared names used here: orgfact is `incl_korg`, fvol_sphere the profile's inclusion
// fraction per layer.

#include <cstdint>

namespace qvr {

// Sphere term of element e for internal layers 2 .. layzero - 1.
void ROUGH_SPHERE(std::int32_t e);

// Cylinder term of element e for internal layers 2 .. layzero.
void ROUGH_CYLINDER(std::int32_t e);

// Beam-side sphere and cylinder terms for internal layers 2 .. nsub - 1.
void DE_ROUGH_SPHERE();
void DE_ROUGH_CYLINDER();

}  // namespace qvr
