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

// The grid of one geometry and particle as stopping_point reads it: a reaction product's grid
// (`offset` true) starts at `origin` with step `step`, every other one at 0 with step `step`;
// points 0 .. `top`.
struct StoppingGrid {
    bool offset;
    float origin;
    float step;
    std::int32_t top;
};
StoppingGrid stopping_grid(std::int32_t p);

// stopping_point on a grid taken once, for loops over many energies of one geometry.
inline std::int32_t grid_point(const StoppingGrid& grid, float energy) {
    float x;
    if (grid.offset) {
        if (!(energy >= grid.origin)) return 0;
        x = (energy - grid.origin) / grid.step + 0.5f;
    } else {
        x = energy / grid.step + 0.5f;
    }
    // Held to the grid before the integer conversion, so no energy can overflow it.
    if (!(x > 0.0f)) return 0;
    if (x >= static_cast<float>(grid.top)) return grid.top;
    const auto k = static_cast<std::int32_t>(x);
    return k < 0 ? 0 : (k > grid.top ? grid.top : k);
}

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
