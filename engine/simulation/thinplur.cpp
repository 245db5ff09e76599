#include "engine/simulation/thinplur.hpp"

#include <algorithm>

#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

void THINPLUR() {
    const std::int32_t g = iong;
    if (pixeflag(g) || simsflag(g) || nrpflag(g)) return;
    // Never past the channels the background holds.
    const std::int32_t n =
        std::min<std::int32_t>(nchcompr(g), static_cast<std::int32_t>(back.ubound(1)));
    // Without a solid angle the level is undefined: nothing is added rather than infinities.
    if (n < 1 || omega(g) == 0.0f) return;
    for (std::int32_t k = 1; k <= nels; ++k) {
        const std::int32_t L = clpstf(k, g);
        if (L == 0) continue;
        const std::int32_t H = chpstf(k, g);
        const float A = cpstf(k, g) * exp_par(4, g) / omega(g);
        if (L >= 1) {
            const float d = static_cast<float>(H) - static_cast<float>(L);
            const float level = A * d * d;
            const std::int32_t top = std::min(n, L);
            for (std::int32_t c = 1; c <= top; ++c) back(c, g) += level;
        }
        // A negative low channel is no plateau; the parabola then starts at channel 1.
        const std::int32_t from = std::max(L, 0) + 1;
        const std::int32_t to = std::min(n, H - 1);
        for (std::int32_t c = from; c <= to; ++c) {
            const float d = static_cast<float>(H - c);
            back(c, g) += A * d * d;
        }
    }
}

}  // namespace qvr
