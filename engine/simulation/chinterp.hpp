#pragma once
// The detected energy of a particle mapped back to where it came from: the internal layer of
// the current spectrum iong whose entrance and exit energies at the detector (eout) enclose
// it, and by linear interpolation inside that layer the beam energy and the depth there.

#include <cstdint>

namespace qvr {

// The interpolation fraction inside the internal layer of the last successful call.
extern float frac_chinterp;

// Element iel, detected energy e (keV). The first internal layer i = 2 .. layzero(iong, iel) - 1
// whose eout(iong, i, iel) and eout(iong, i + 1, iel) enclose e, in either order, is used; an
// energy equal to one of the two ends is moved 0.01 keV inside and written back to e. On
// success ein_out is the interpolated beam energy (EIN) and depth_out the interpolated depth
// (scint, areal density); flag is left as it is. When no layer encloses e, flag becomes -1 and
// the outputs stay untouched.
void CHINTERP(std::int32_t iel, float& e, float& ein_out, float& depth_out, std::int32_t& flag);

}  // namespace qvr
