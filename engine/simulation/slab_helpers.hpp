#pragma once
// Small functions of the slab engine and of the angular-spread model: the equivalent atomic
// number of a composition, the screening correction of the Rutherford cross section, and the
// fold of an angle into 0 .. pi with a floor of 20 degrees.

#include <cstdint>
#include <span>

namespace qvr {

// Work copy of one composition row (atomic fraction of element c at entry c) that the callers
// fill before calling ZEQ.
extern float f_zeq[92];

// (sum over c = 1..nels of f(c) z(c)^p)^(1/p), p = 23/15; the fractions are not normalised.
// f holds at least nels entries, f[c - 1] for element c.
float ZEQ(std::span<const float> f);

// Screening factor of the beam ion of geometry iong on element e at laboratory energy E (keV)
// and scattering angle theta (rad); never negative.
float SCREEN(std::int32_t e, float energy, float theta);

// x folded into 0 .. 2 pi, mirrored into 0 .. pi, and at least 20 degrees.
float ANGLE0_180(float x);

}  // namespace qvr
