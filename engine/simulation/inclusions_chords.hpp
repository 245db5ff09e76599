#pragma once
// Chord moments of a straight path through a layer filled at random with inclusions: how
// many are crossed per unit path, the square of the mean chord and the chord variance, for
// spheres of radius R and for upright cylinders (axis along the sample normal) of radius R
// and height H. Lengths in nm; R is `incl_radius`, H `incl_height` (also radius_incl,
// height_incl). The angles are those of the current spectrum `iong`.

#include <cstdint>

namespace qvr {

float A_V_SPHERE();
float LMED2_SPHERE();
float LSIG2_SPHERE();

// Inclusions crossed per unit path for a path of length x, nm.
float A_V_CYLINDER(float x);

// dir 1 = entry path (angle of incidence), 2 = exit path (the stored exit angle).
float LMED2_CYLINDER(std::int32_t dir);
float LSIG2_CYLINDER(std::int32_t dir);

}  // namespace qvr
