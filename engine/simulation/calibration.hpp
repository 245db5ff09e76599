#pragma once
// Energy calibration of the current spectrum iong: the detected energy of a channel and the
// (fractional) channel of an energy. The calibration is read from exp_par at every call, so a
// calibration fit sees its own changes:
//   exp_par(1, iong) gain g (keV per channel), exp_par(2, iong) offset o (keV, energy of
//   channel 0), exp_par(5, iong) quadratic term q (keV per channel squared).

#include <cstdint>

namespace qvr {

// E = (q x + g) x + o with x the channel as a real.
float CHANNEL2E(std::int32_t ch);

// The root of q x^2 + g x = E - o that tends to the linear inverse as q tends to 0; the linear
// inverse (E - o) / g where the quadratic has no real root or q is 0. A calibration that would
// need the linear inverse with g = 0 has none: the run stops with " Energy calibration has
// zero gain in geometry file " and the geometry file's name.
float E2CHANNEL(float E);

}  // namespace qvr
