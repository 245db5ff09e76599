#pragma once
// Nuclear stopping by the universal ZBL function, the squared effective-charge fraction that
// each electronic-stopping model assumes, and the rescaling of a stopping table by a user's
// effective-charge curve.
//
// Units: E in keV, e = E / M1 in keV/u, stopping in eV/(1e15 atoms/cm2).

#include <cstdint>

#include "engine/physics/zbl_stopping.hpp"

namespace qvr {

// The universal reduced nuclear stopping sn(eps).
float zbl_universal_sn(float eps);
// Nuclear stopping of ion (Z1, M1) in target (Z2, M2) at E keV; 0 for Z1 < 1, Z2 < 1 or
// E / M1 < 1e-10.
float zbl_nuclear(int z1, float m1, int z2, float m2, float energy);

// Squared effective-charge fraction gamma^2 (without Z1^2) of ion (Z1, M1) in target Z2 at E
// keV under stopping model `model` (1 ZBL90, 2 ZBL00, 3 MSTAR, 4 SRIM-2003, 5 table). Models
// without an effective-charge formula of their own (3, 5) take the rules of model 2; a heavier
// ion takes the older method under model 1 and whenever the 2000 table is missing.
float effective_charge_fraction(int z1, float m1, int z2, float energy, int model,
                                bool table_missing, float vfermi, float ambda, const ZblTable& t);

// Routines of the shared state (current geometry iong, particle kind k, target entry iel).
void ZBL_SN(float& result, std::int32_t iel, float energy, std::int32_t k);
void EFFECTIVE_CHARGE_STATE(float energy, std::int32_t iel, std::int32_t k, float& result);
// Rescales nnstop(iel, 1..innstop, iong, k) by (q / (gamma Z1))^2 wherever the energy below
// the beam energy lies inside the file's range.
void EFFECTIVE_CHARGE_CORR(std::int32_t iel, std::int32_t k);

}  // namespace qvr
