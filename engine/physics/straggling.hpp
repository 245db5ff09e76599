#pragma once
// Energy-loss straggling: the variance one element or one internal layer adds to a particle's
// energy distribution, by Bohr's formula alone (flagbohr = 1) or corrected with the ion's
// effective charge, Chu's factor and the correlation term. The corrected model's three factors
// are tabulated once per geometry on 500 energy steps up to the particle kind's highest energy
// (ZETA4STRAGG), so the variance routines only look them up at the nearest grid entry.
//
// The particle kind the variance routines use is the slab engine's `ipart` (1 beam,
// 2 detected particle; engine/simulation/edout.hpp).
//
// The three grids zeta_stragg, schu2_stragg and sdelta2_stragg are per-sample arrays of the
// second allocation stage, each with one plane per particle kind, because the two kinds have
// grids of different steps (step_zeta_stragg).

#include <cstdint>

#include "engine/runtime/farray.hpp"

namespace qvr {

// Grid steps of the straggling tables (entries 0 .. this).
inline constexpr std::int32_t kStraggSteps = 500;

// Fills chucoef(1..4, 1..92) with the coefficients of Chu's factor.
void CHUCOEFF();

// Builds the effective-charge, Chu-factor and correlation grids of the current geometry
// `iong` for its particle kinds (the beam only in a resonance-profiling geometry). Nothing is
// done for the Bohr model.
void ZETA4STRAGG();

// Chu's factor H of a target of atomic number z2 at an energy per mass unit E/M1 (MeV/u): 1
// for hydrogen. The coefficients fit Chu's calculation as a function of the particle's
// velocity, so the argument is E/M1 in MeV/u; an energy in keV would put every beam far above
// the range where the factor differs from 1.
float SCHU2(float z2, float mev_per_u);

// Correlation term D of a particle of atomic number z1 in a target of atomic number z2 at an
// energy per mass unit E/M1 (MeV/u).
float SDELTA2(float z1, float z2, float mev_per_u);

// Effective-charge ratio of particle kind `kind` of the current geometry in element j at
// energy E (keV); 0 when E / M1 < 1e-10, otherwise 1 for a hydrogen ion.
float ZETA(std::int32_t j, float energy, std::int32_t kind);

// Grid entry of energy E for particle kind `kind` of the current geometry: the nearest entry,
// held within 0 .. 500.
std::int32_t stragg_grid_index(float energy, std::int32_t kind);
// The same for a grid of step `step`.
inline std::int32_t stragg_grid_entry(float energy, float step) {
    if (!(step > 0.0f)) return 0;
    const float x = energy / step + 0.5f;
    if (!(x >= 0.0f)) return 0;
    if (x >= static_cast<float>(kStraggSteps)) return kStraggSteps;
    return static_cast<std::int32_t>(x);
}

// Factor zeta^2 H + D of the corrected model for element j at grid entry i of particle kind
// k, current geometry (the variance is the Bohr variance times this factor).
float stragg_corrected_factor(std::int32_t j, std::int32_t i, std::int32_t k);

// Straggling variance (keV^2) of the current particle kind in an amount A (1e15 at/cm^2) of
// element j, current geometry.
float STRAGG2(float energy, float amount, std::int32_t j);

// Straggling variance of the current particle kind in internal layer `sublayer` crossed over
// an areal density p (path factor times the internal layer's ntot).
float STRAGG2_LAYER(float energy, std::int32_t sublayer, float p);

// Bohr variance of internal layer `sublayer` along the inward path (factg1 x ntot), for the
// current particle kind.
float STRAGG2BOHR_LAYER(float energy, std::int32_t sublayer);

}  // namespace qvr
