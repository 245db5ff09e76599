#pragma once
// Multiple scattering of the intermediate path in ultra-thin films. A particle that leaves its
// first event at a grazing angle inside a very thin layer can be deflected out of that layer
// by small-angle multiple scattering before its second event. The model works in the reduced
// variables of small-angle multiple scattering (screening length a, reduced angle factor mu,
// reduced thickness tau) and in fitted curves of ln tau and log2 tau for the half-width of
// the angular distribution and for the fraction of particles beyond a given reduced angle.
// Single precision; energies in keV, lengths in angstrom, areal densities in 1e15 atoms/cm2.

#include <cstdint>

namespace qvr {

// Screening length a = 0.46834558 / sqrt(Z^(2/3)) (angstrom) of target atomic number Z; the
// ion's own share of the screening is left out.
float A_SCREEN(float z);

// Reduced-angle factor mu = E a / (2 Z1 Z e^2), e^2 = 0.014399651 keV angstrom, Z1 the beam ion
// of the current geometry: a laboratory angle times mu is the reduced angle.
float MIU(float energy, float z, float a);

// Reduced thickness tau = pi a^2 N / 10 of an areal density N.
float TAU(float a, float n);

// The two shapes of the fitted curves, both in u = ln x:
//   H1 = A - B tanh(C (E - E^2 / |u + D/A + E|)),
//   H2 = (B/C) ln cosh(C u + D) - F - E u.
float H1(float x, float a, float b, float c, float d, float e);
float H2(float x, float b, float c, float d, float e, float f);

// Fitted curves of the reduced thickness.
float GAMMAB(float tau);
float LOGM(float tau);
float MXW(float tau);
float HWHMA(float tau);  // MXW / exp(LOGM): reduced half-width of the angular distribution
float HWHMB(float tau);  // HWHMA / GAMMAB

// A2 + (A1 - A2) / (1 + exp((x - x0) / dx)).
float SIGMOID(float x, float a1, float a2, float x0, float dx);

// Fraction of the particles deflected beyond reduced angle q for reduced thickness tau and
// reduced half-width w; log2 tau is held to [-10, 13]. Always within [0, 1].
float FIG22B(float tau, float q, float w);

// beam_inside(c, i) for first-event slab j: for every first scatterer c present in slab j and
// every slab i = 2..nslab2 - 1 of the intermediate path, the fraction of the particles that
// stay in the film, with the share coming back from up to 20 neighbour slabs on each side.
// Other elements keep their values.
void LATERAL_SPREAD_UT(std::int32_t j);

// Per grid cell of first-event slab j_slab: a marked cell gets LATERAL_SPREAD_UT and `filled`
// false; a path cell, or any cell while `filled` is false, gets beam_inside all ones
// (elements 1..nels, slabs 1..nslab2) and `filled` true; any other cell nothing.
void MS(std::int32_t j_slab, std::int32_t cell, bool& filled);

// Marks of the ultra-thin-film correction after a build of the angle grid: every mark is
// cleared; when the build was the narrowed grid (`narrowed`) and the current geometry asks
// for dsms in a grazing geometry, the cells of the middle ring (the narrowed band around the
// surface direction) are marked.
void MARK_MS_ULTRATHIN(bool narrowed);

}  // namespace qvr
