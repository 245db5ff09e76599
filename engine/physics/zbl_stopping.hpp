#pragma once
// Electronic stopping of an ion in one target element by the ZBL parametrisations: the older
// family (model 1, "ZBL90": eight proton coefficients per target, an analytic screening
// length) and the 2000 family (model 2, "ZBL00": the 2000 coefficient table with its
// high-energy form, tabulated screening lengths and target correction).
//
// Units: E is the ion's kinetic energy in keV, e = E / M1 in keV/u, results in
// eV/(1e15 atoms/cm2). Everything is computed in single precision.
//
// The pure functions take the ion (Z1, M1), the target Z2, the energy and the coefficients, so
// that the stand-in stopping module can use them without the engine's shared state. The
// upper-case routines read the current geometry `iong` and the shared arrays.

#include <array>
#include <cstdint>

#include "engine/runtime/farray.hpp"

namespace qvr {

// A1..A8 of the older proton formula.
using ZblCoefficients = std::array<float, 8>;
// The 2000 table: stopc(1:93, 1:54) (row 93 holds the fraction and energy grids).
using ZblTable = FArray<float, 2>;

// Older family.
float zbl90_proton_sp(const ZblCoefficients& a, int z2, float x);  // Sp(x), x in keV/u
float zbl90_proton(float m1, int z2, float energy, const ZblCoefficients& a);
float zbl90_helium(float m1, int z2, float energy, const ZblCoefficients& a);
float zbl90_heavy(int z1, float m1, int z2, float energy, const ZblCoefficients& a, float vfermi,
                  float ambda);
// The dispatcher: Z1 < 1 gives 0, 1 proton, 2 helium, above heavier ion.
float zbl90_se(int z1, float m1, int z2, float energy, const ZblCoefficients& a, float vfermi,
               float ambda);

// 2000 family.
float zbl00_proton_sp(const ZblTable& t, int z2, float x);  // Sp00(x), x in keV/u
float zbl00_proton(float m1, int z2, float energy, const ZblTable& t);
float zbl00_helium(float m1, int z2, float energy, const ZblTable& t);
float zbl00_heavy(int z1, float m1, int z2, float energy, const ZblTable& t);
float zbl00_se(int z1, float m1, int z2, float energy, const ZblTable& t);

// Effective-charge fraction zeta of a heavier ion (Z1 > 2) at e keV/u, as the two heavy-ion
// methods assume it (the ion's stopping is Sp x (zeta Z1)^2 at normal velocity).
float zbl90_zeta(int z1, int z2, float e, float vfermi, float ambda);
float zbl00_zeta(int z1, int z2, float e, const ZblTable& t);
// The 2000 target correction F(x) at x keV/u.
float zbl00_target_correction(const ZblTable& t, int z2, float x);

// Routines of the shared state, for particle kind k of geometry iong and target entry iel.
// A target entry with Z < 1 gets 0 from all of them.
void ZBL_SE(float& result, std::int32_t iel, float energy, std::int32_t k);
void ZBL00_SE(float& result, std::int32_t iel, float energy, std::int32_t k);
void NPSTOP(float& result, std::int32_t iel, float energy, std::int32_t k);
void NHESTOP(float& result, std::int32_t iel, float energy, std::int32_t k);
void NHVYSTP(float& result, std::int32_t iel, float energy, std::int32_t k);
void PSTOP00(float& result, std::int32_t iel, float energy, std::int32_t k);
void HESTOP00(float& result, std::int32_t iel, float energy, std::int32_t k);
void HVYSTOP00(float& result, std::int32_t iel, float energy, std::int32_t k);

// The eight older coefficients of entry iel for kind k of the current geometry.
ZblCoefficients zbl90_coefficients(std::int32_t iel, std::int32_t k);

}  // namespace qvr
