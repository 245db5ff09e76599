/*
 * Turns a channel into an energy and reads the nearest row of an efficiency table, held to its end
 * rows.
 */
#include "engine/simulation/channel_efficiency.hpp"

#include "engine/simulation/calibration.hpp"
#include "engine/state/arrays.hpp"

namespace qvr {

float channel_efficiency(std::int32_t g, std::int32_t n) {
    const float step = effi_step(g);
    const std::int32_t lo = static_cast<std::int32_t>(effi.lbound(1));
    const std::int32_t hi = static_cast<std::int32_t>(effi.ubound(1));
    std::int32_t k = lo;
    if (step != 0.0f) {
        // Bounds are tested in float before the cast, so a huge quotient is never converted to an
        // integer.
        const float kr = (CHANNEL2E(n) - effi_emin(g)) / step + 0.5f;
        if (kr >= static_cast<float>(hi)) {
            k = hi;
        } else if (kr > static_cast<float>(lo)) {
            k = static_cast<std::int32_t>(kr);
        }
    }
    return effi(k, g);
}

}  // namespace qvr
