#pragma once
// The energy-spread tables of the current geometry `iong`: for every depth point of the slab
// grid and every element the engine's straggling model covers (fwhmconv = 2), the beam energy
// at the point, the mean energy of the detected particle behind the sample and the detector
// foil (eout_stragg), and the variance and FWHM of its distribution (depth planes 3 and 2),
// collecting the beam spread, the straggling in and out, the detector foil and the detector
// resolution; optionally the third central moment (depth_third); for resonance elements the
// beam's own spread (de_depth plane 2 the variance, plane 1 the standard deviation); and for a
// resonance-profiling geometry the beam's standard deviation per scan point (de_depth_nrp).
// Tables of other elements (DEPTH tables) are left as they are.

#include <cstdint>
#include <functional>

namespace qvr {

// Scratch of the last table build: the middle detector-foil thickness variant and the
// third-moment factor (twice the electron mass over the beam mass).
extern std::int32_t stragg_foil_mid;
extern float stragg_c3;

// The sublayer variances of one build are looked up once per sublayer (and straggling grid
// entry) and reused for every element and depth point; false computes each one where it is
// used. Both give the same tables bit for bit.
extern bool stragg_cached;

// Depth points stored per beam-energy point of a resonance-profiling scan.
inline constexpr std::int32_t kNrpDepthPoints = 250;

// Routines the table build calls that other parts of the engine provide; the shipped entry is
// the automatic internal layers' routine, reached only by geometries that ask for it. Tests put
// fakes in place.
struct SpreadEntryPoints {
    std::function<void()> LAYERMAUTO;
};
SpreadEntryPoints& spread_entry_points();
void restore_spread_entry_points();

// Prepares the energy-spread tables of the current geometry: nothing for SIMS; one build for
// every other technique but resonance profiling, which builds them once per scan point when
// its element is a resonance element and keeps the beam's spread of each point.
void STRAGGLING();

// Builds the tables of the current geometry at the current beam energy exp_par(6, iong).
void STRAGGLING_CALC();

}  // namespace qvr
