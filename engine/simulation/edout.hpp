#pragma once
// The slab engine: the beam followed into the current geometry's internal layers and the
// detected particles back out. Fills EIN (beam energy at the entrance of each internal layer),
// eout (energy at the detector per internal layer and element), layzero (deepest contributing
// internal layer per element), totthis, e0min and nlaykill, applies the detector foil and dead
// layer, and computes the yield of one beam-energy point of a resonance spectrum.
//
// Shared names used here: the spread tables exist when the driver's `edoutflag` is set (also
// flag_spread); the foil tables run over 0 .. `nfoilstep_max` (also nfoilstep).

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/driver/qvr_main.hpp"

namespace qvr {

// ---- slab-engine scalars (not in the shared tables yet; kept here) ----
extern std::int32_t ipart;          // particle of the stopping look-ups, 1 in, 2 out
extern bool flag_nrpyield;          // the call computes one point of a resonance spectrum
extern std::int32_t inrp;           // that point
extern std::int32_t nrplay;         // internal layers carrying resonance yield
extern std::int32_t nnrp;           // points of the resonant element's cross-section table
extern bool flag_mcmccros;          // a cross section is inferred by Bayesian inference
extern std::int32_t iel_mcmccros;   // its element
extern std::int32_t ithick_active;  // active-layer thickness of the foil table in use
// The spread tables of the current geometry exist; the driver's switch under its other name.
inline bool& flag_spread = edoutflag;
// State kept from call to call: the element range (the lowest detected energy followed is
// the shared emin(iong)).
extern std::int32_t edout_first;
extern std::int32_t edout_last;

// The routines of other parts of the engine that the slab tests replace with fakes; each is
// reached only when a geometry switches its feature on. The shipped table holds the real
// routines.
struct SlabEntryPoints {
    // Path-length factor of the angular spread of element e at energy E, table column
    // `column` + 1; the table position carries over between calls.
    std::function<float(std::int32_t e, float energy, std::int32_t column, std::int32_t& pos)>
        S_ANGULAR_SPREAD;
    // Correction of the kinematic factor of element e at energy E from the angular spread.
    std::function<float(std::int32_t e, float energy, std::int32_t& pos)> K_ANGULAR_SPREAD;
    // Yield of a resonance point: n layers, cinc, charge-and-solid-angle factor, efficiency;
    // reads ntot_nrp, sigma_nrp_s and flux_nrp.
    std::function<float(std::int32_t n, float cinc, float q, float eff)> NRP_NPB;
    // Mean tabulated cross section of element e of geometry iong over [E1, E2].
    std::function<float(std::int32_t e, float e1, float e2)> INTEGRATE_CROSSSECTION;
};

SlabEntryPoints& slab_entry_points();
SlabEntryPoints shipped_slab_entry_points();
void restore_slab_entry_points();

// Stopping look-ups of one EDOUT call: each structure layer's summed stopping at a grid point
// is computed once (on first use) and then read back, so the quadratic way out costs an index
// and a load per crossing. The values are slab::SE's, bit for bit. The storage grows with the
// sample and is reused from call to call; so are the values of a layer whose composition and
// stopping tables are those of the call before (a fit's thickness move changes neither).
struct SlabStoppingCache {
    // A value and the row generation it was computed in, side by side: one cache line per
    // look-up.
    struct Cell {
        float value = 0.0f;
        std::uint32_t stamp = 0;
    };
    std::vector<Cell> cell;
    // Per row (particle p, layer L at (p - 1) * layers + L): the generation its cells must
    // carry to be current. Generations are drawn from `generation`, which only grows.
    std::vector<std::uint32_t> row_generation;
    std::uint32_t generation = 0;
    std::int32_t layers = 0;  // layer slots 0 .. layers - 1
    std::int32_t points = 0;  // grid points 0 .. points - 1
    // What the current rows were computed from: the geometry, the element count, the
    // geometry's stopping tables of both particles and each layer's composition.
    std::int32_t geometry = -1;
    std::int32_t elements = -1;
    std::vector<float> tables_seen;
    std::vector<float> composition_seen;
};
extern SlabStoppingCache slab_stopping_cache;

// Starts a new call: every cached value whose inputs changed since the last call becomes
// stale (all of them when the geometry, the layout or the stopping tables changed, or the
// layers' stopping is by molecules).
void begin_slab_stopping();
// slab::SE through the cache.
float se_cached(float energy, std::int32_t j, std::int32_t p);

// Fills the slab energies of the current geometry iong on the grid LAYERM cut.
void EDOUT();

}  // namespace qvr
