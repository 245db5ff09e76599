#pragma once
// Small kernels of the double-scattering calculation: the stopping of one slab of a path, the
// kinematic factor of one event with its validity flag, and the beam energies along the
// incoming path. Single precision, on the shared state of the current geometry `iong`.
// Energies in keV, areal densities in 1e15 atoms/cm2, stopping in eV per 1e15 atoms/cm2.

#include <cstdint>

namespace qvr {

// Stopping cross section of slab j of the incoming path (SE1, fractions cp1(j, c)) or of the
// intermediate path (SE2, fractions cp2(j, c)) at stopping-grid index ie for particle k
// (1 beam ion, 2 detected particle): the sum over c = 1..nels of nnstop(c, ie, iong, k) times
// the fraction. A negative sum gives 0; ie is held to 0..innstop. The caller turns an energy
// E into ie as int(E / xnnstop(iong) + 0.5).
float SE1(std::int32_t ie, std::int32_t j, std::int32_t k);
float SE2(std::int32_t ie, std::int32_t j, std::int32_t k);

// The stopping-grid index of energy E as the double-scattering kernels take it,
// int(E / xnnstop(iong) + 0.5), held to 0..innstop before the conversion (so that no energy
// can overflow it).
std::int32_t ds_stopping_index(float energy);

// Kinematic factor of event k (1 or 2) on element iel: m_a the mass of the moving particle,
// m_b the mass of the struck atom, s and c the sine and cosine of the event's angle. The kind
// is technique(k): "rbs" scattering (forward root only), "erd" recoil emission. Sets
// fsigfact_ds(iel, iong, k) true or false for those two kinds; any other code gives 0 and
// leaves the flag alone.
float KIN_FACTOR(float m_a, float m_b, float s, float c, std::int32_t iel, std::int32_t k);

// Beam energy ein1 at the entrance of every slab of the incoming path, one stopping step per
// slab at its entrance energy; shortens nslab1 where the energy reaches eminedou(iong).
void ELOSS_IN();

}  // namespace qvr
