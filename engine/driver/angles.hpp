#pragma once
// Angles of the current geometry `iong`: the checks that the set-up is physically possible,
// the conversion of the three angles of exp_par (entries 7 theta, 8 alpha, 9 beta) from
// degrees to radians, and the trigonometric quantities the simulation reads (pi2_ain, cinc,
// factg1, factg2, coth, sith, sithsq, sith24, cothsq, cothcub) with the folded exit angle.
//
// IANGLE_ONCE converts in place and so runs exactly once per reading of a geometry file.
// IANGLE reads only what is in exp_par and may run any number of times (the fit calls it
// whenever an angle changes); of trans_geo it only ever clears.

#include <cstdint>
#include <functional>

namespace qvr {

void IANGLE_ONCE();
void IANGLE();

// Recalculates the path-length roughness tables for the incoming (1) or outgoing (2) path.
// Reached only when the structure has a valid surface-roughness section. The shipped entry is
// VBRECALCULATE_NAB; tests replace it.
extern std::function<void(std::int32_t path)> vbrecalculate_nab_seam;

}  // namespace qvr
