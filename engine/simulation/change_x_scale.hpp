#pragma once
// A spectrum's energy calibration on the two channel axes the engine uses: the axis of the
// spectrum file and the working (compressed) axis, on which F = xcmprfct(iong) consecutive
// file channels form one channel. Compressed channel x' covers file channels
// (x' - 1) F + 1 .. x' F, whose centre is F x' - (F - 1) / 2.

#include <cstdint>

namespace qvr {

// Direction of CHANGE_X_SCALE: true turns a calibration of the file's channels into one of the
// working channels, false the reverse (also xscale_compress).
extern bool flag_tocompr;

// Re-expresses E(x) = a0 + a1 x + a2 x^2 + a3 x^3 on the other axis of the current spectrum
// iong as b0 + b1 x' + b2 x'^2 + b3 x'^3, in single precision. With a factor of 1 the
// coefficients are copied. The inputs are taken by value, so a caller may convert a
// calibration in place.
void CHANGE_X_SCALE(float a0, float a1, float a2, float a3, float& b0, float& b1, float& b2,
                    float& b3);

// The same for an explicit factor and direction.
void change_x_scale(float factor, bool to_compressed, float a0, float a1, float a2, float a3,
                    float& b0, float& b1, float& b2, float& b3);

}  // namespace qvr
