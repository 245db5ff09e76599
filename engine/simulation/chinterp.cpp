#include "engine/simulation/chinterp.hpp"

#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

float frac_chinterp = 0.0f;

void CHINTERP(std::int32_t iel, float& e, float& ein_out, float& depth_out, std::int32_t& flag) {
    const std::int32_t g = iong;
    const std::int32_t last = layzero(g, iel) - 1;
    std::int32_t found = 0;
    for (std::int32_t i = 2; i <= last; ++i) {
        const float a = eout(g, i, iel);
        const float b = eout(g, i + 1, iel);
        // Detected energies fall with depth for scattering and most reactions and rise for
        // some reactions; either order of the two ends encloses e.
        if ((a > e && e >= b) || (a <= e && e <= b)) {
            found = i;
            break;
        }
    }
    if (found == 0) {
        flag = -1;
        return;
    }
    const std::int32_t i = found;
    const float a = eout(g, i, iel);
    const float b = eout(g, i + 1, iel);
    if (e == a) e = a + 0.01f;
    if (e == b) e = b - 0.01f;
    // Two equal ends enclose only their own energy, which the nudges above have moved off it:
    // the fraction is then taken as 0 rather than divided by zero.
    const float f = b != a ? (e - a) / (b - a) : 0.0f;
    frac_chinterp = f;
    ein_out = EIN(g, i) + f * (EIN(g, i + 1) - EIN(g, i));
    depth_out = scint(i) + f * (scint(i + 1) - scint(i));
}

}  // namespace qvr
