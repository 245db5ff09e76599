/*
 * Converts channels to energies and back with a quadratic, taking its coefficients from exp_par
 * for the current iong on each call, so both must be set first.
 */
#include "engine/simulation/calibration.hpp"

#include <cmath>
#include <string>

#include "engine/runtime/ftext.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

float CHANNEL2E(std::int32_t ch) {
    const float x = static_cast<float>(ch);
    const float g = exp_par(1, iong);
    const float o = exp_par(2, iong);
    const float q = exp_par(5, iong);
    return (q * x + g) * x + o;
}

float E2CHANNEL(float E) {
    const float g = exp_par(1, iong);
    const float o = exp_par(2, iong);
    const float q = exp_par(5, iong);
    const float e = E - o;
    // The discriminant of q x^2 + g x - e = 0. With g = 1, q = 2, e = 3 it is 25, and x = (5 - 1)
    // / 4 = 1.
    const float d = g * g - 4.0f * q * (0.0f - e);
    if (d > 0.0f && q != 0.0f) return (std::sqrt(d) - g) / (2.0f * q);
    // stop throws, so the division below is not reached with g = 0.
    if (g == 0.0f) {
        // No inverse exists; a channel of infinity would travel into every loop bound.
        stop(" Energy calibration has zero gain in geometry file " +
             std::string(trim(geoname(is, iong).str())));
    }
    return e / g;
}

}  // namespace qvr
