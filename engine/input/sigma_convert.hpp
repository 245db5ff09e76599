#pragma once
// The conversions that bring a freshly read cross-section table to the engine's convention:
// laboratory differential cross sections, and for backscattering and recoil geometries ratios
// to the Rutherford cross section. Each rewrites ynr(1..nnr(iel, iong), iel, iong) in place
// from the kinematics the set-up prepared for the current geometry; point 0 is never changed.
// All arithmetic is single precision.

#include <cstdint>

namespace qvr {

// Total to differential: every value over 4 pi.
void TOTAL2DIFF_NONRUTCS(std::int32_t iel);

// Centre of mass to laboratory, by the geometry's technique: backscattering (from m1, m, recoi
// and sithsq), recoil detection (4 |coth|) or nuclear reaction (from qnra, mnra, anra, bnra,
// cnra and sithsq); any other technique is left alone. A point whose kinematics have no real
// factor (an angle the particle cannot reach) becomes 0.
void CM2LAB_NONRUTCS(std::int32_t iel);

// Millibarn per steradian to ratio to Rutherford: every value over the element's
// abundance-weighted Rutherford cross section at its energy; a point at energy 0 becomes 0.
void MB2RR(std::int32_t iel);

}  // namespace qvr
