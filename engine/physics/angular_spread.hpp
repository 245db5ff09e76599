#pragma once
// Angular-spread corrections of elements whose energy spread comes from a DEPTH program
// (fwhmconv = 4): the mean kinematic factor and the mean screened Rutherford cross section
// over the spread of scattering angles, relative to their values at the nominal angle, and
// the look-ups of the kinematic and path-length tables along the DEPTH table.

#include <cstdint>

namespace qvr {

// Weights of the angular sampling of a spread `sigma` (degrees): w[0] at the nominal angle,
// w[i] at the nominal angle plus and minus i * h (radians), i = 1 .. 100; the weights sum to 1
// over both sides.
struct AngularSampling {
    float w[101] = {};
    float h = 0.0f;
};
AngularSampling angular_sampling(float sigma);

// Fills k_as(iel, ., iong, .) from the DEPTH table's spread of the scattering angle.
void KINEM_ANGULAR_SPREAD(std::int32_t iel);
// Fills x_as(iel, ., ., iong) on the cross-section grid and sets f_d_ascatt(iel, ., iong).
void XSECTION_ANGULAR_SPREAD(std::int32_t iel);

// Kinematic-factor ratio of element iel at energy E; pos is the caller's table position (start
// a path with 1), moved only toward lower energies.
void K_ANGULAR_SPREAD(std::int32_t iel, float energy, std::int32_t& pos, float& out);
// Path-length factor of element iel at energy E, k = 1 the way in, 2 the way out.
void S_ANGULAR_SPREAD(std::int32_t iel, float energy, std::int32_t k, std::int32_t& pos,
                      float& out);

}  // namespace qvr
