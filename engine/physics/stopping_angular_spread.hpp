#pragma once
// Path-length correction of the angular spread: along the DEPTH table of an element, the
// factor by which the spread of beam directions lengthens the way in, and the spread of exit
// directions the way out, relative to the nominal straight path.

#include <cstdint>

namespace qvr {

// Fills s_as(iel, ., iong, .) and sets n_s_as(iong); nothing unless fwhmconv(iong, iel) = 4.
void STOPPING_ANGULAR_SPREAD(std::int32_t iel);

// Mean of 1 / cos over a path from the surface (direction a0) to depth L (direction a1, the
// tangent of the direction changing linearly with depth); angles from the normal, radians.
// The first argument is not used.
float PATHMS(float unused, float L, float a0, float a1);

}  // namespace qvr
