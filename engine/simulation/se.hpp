#pragma once
// Stopping of one internal layer of the current geometry: the tabulated stopping of the
// constituents of the layer the internal layer belongs to, summed by Bragg's rule at the grid
// point nearest to the energy (no interpolation), and two wrappers for the rough-sample
// models and the gamma-distributed layers.
//
// The engine-wide entry `SE` (engine/physics/istop.hpp) reaches slab::SE through its seam;
// this file installs it when the engine starts.

#include <cstdint>

namespace qvr {

namespace slab {
// Stopping (eV per 1e15 at/cm2) of internal layer j at energy E (keV) for particle p
// (1 beam, 2 detected particle); 1.0e-6 for an entry that belongs to no layer.
float SE(float energy, std::int32_t j, std::int32_t p);

// Grid point of energy E for particle p of the current geometry.
std::int32_t stopping_point(float energy, std::int32_t p);

// Summed stopping of structure layer L at grid point k for particle p, before the clamp at 0.
float layer_stopping(std::int32_t L, std::int32_t k, std::int32_t p);

// Puts slab::SE into the engine-wide seam.
void install_se();
}  // namespace slab

// Energy-loss factor of element e at the entrance of internal layer j:
// recoi S1 factg1 + S2 factg2.
float EPSIL(std::int32_t j, std::int32_t e);

// Beam energy loss per unit areal density on the way in at the entrance of internal layer j.
float DE_EPSIL(std::int32_t j);

// Energy of the reaction product for beam energy E (keV) with the geometry's reaction
// kinematics (coefficients in MeV).
float reaction_energy(float energy);

}  // namespace qvr
