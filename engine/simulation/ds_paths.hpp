#pragma once
// Slabs and energies along the paths of a double-scattering trajectory: the incoming path,
// the intermediate path from a first-event slab j along grid direction k, the energies on it,
// and the energies at the detector after a second event in each of its slabs.

#include <cstdint>

namespace qvr {

// Slabs of the incoming path of the current geometry (ntot1, cp1, reallayer1, thickleft1,
// p_in, p_out) and, through ELOSS_IN, its beam energies and final nslab1.
void LAYERM_IN();

// Slabs of the intermediate path from first-event slab j along grid cell k, outward (towards
// the surface) or inward; with their correspondence to the incoming path (nlays1layer2,
// ntot1_2) and p_sample(j, .). Sets nslab2.
void LAYERM_SAMPLE(std::int32_t j, bool inwards, std::int32_t k);

// Energy ein2(s, e) of the moving particle on reaching each slab s of the intermediate path,
// for every first-event element e of nels1(ipart)..nels2(ipart); lowers nslab2 to the
// deepest slab still above the lowest energy.
void ELOSS_SAMPLE(std::int32_t j, std::int32_t k);

// Energy eout2(s, e2) at the detector after a second event on e2 in each slab s of the
// intermediate path, first-event element e1, grid cell k: exit path, trend repair and the
// detector foil; sets layzero_ds, f_increasing, i_incr and nlays2_el(e1).
void ELOSS_OUT(std::int32_t e1, std::int32_t k);

}  // namespace qvr
