#include "engine/physics/makemoredepth.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/physics/interp.hpp"
#include "engine/runtime/real_index.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

// Pulls equal neighbours of value(1..c) apart, the last point staying as it is: a point equal
// to its predecessor moves to the middle between its neighbours, or, where all three are
// equal, the predecessor is scaled by `factor`. Passes end when one changes nothing, after c
// passes at most (a run of zeros never changes).
void separate_equal(std::int32_t c, const std::function<float&(std::int32_t)>& value,
                    float factor) {
    if (c < 3) return;
    for (std::int32_t pass = 0; pass < c; ++pass) {
        bool changed = false;
        for (std::int32_t j = 2; j <= c - 1; ++j) {
            if (value(j) != value(j - 1)) continue;
            if (value(j - 1) != value(j + 1)) {
                value(j) = (value(j - 1) + value(j + 1)) / 2.0f;
                changed = true;
            } else {
                const float before = value(j - 1);
                value(j - 1) = before * factor;
                changed = changed || value(j - 1) != before;
            }
        }
        if (!changed) break;
    }
}

}  // namespace

void MAKEMOREDEPTH(std::int32_t iel) {
    const std::int32_t g = iong;
    const std::int32_t n = idepth(g, iel);
    if (n <= 0) return;
    // Points the table arrays hold.
    const std::int32_t room = static_cast<std::int32_t>(
        std::min({depth.ubound(4), de_depth.ubound(4), depth_nm.ubound(3), d_ascatt.ubound(3)}));
    const bool program = fwhmconv(g, iel) == 4;
    std::int32_t c = n;

    if (program) {
        // A guard point just above the last energy, so a look-up below the table still finds
        // an interval.
        if (n + 1 <= room) {
            depth(g, iel, 1, n + 1) = depth(g, iel, 1, n) + 1.0e-4f;
            depth(g, iel, 3, n + 1) = depth(g, iel, 3, n);
            de_depth(g, iel, 2, n + 1) = de_depth(g, iel, 2, n);
            d_ascatt(g, iel, n + 1) = d_ascatt(g, iel, n);
            c = n + 1;
        }
    } else if (n >= 2) {
        const float e0 = exp_par(6, g);
        const float en = depth(g, iel, 1, n);
        const float k = en - 0.25f * e0;
        const float u = 3.0f * (depth(g, iel, 1, n - 1) - en);
        // Without a falling last step there is no step to repeat: the table keeps its points.
        if (k > 0.0f && u > 0.0f) {
            const std::int32_t limit = std::min(inlays, room);
            const auto m = static_cast<std::int32_t>(
                held_index(k / u + 0.5f, 0, std::max(limit, 0), depth.name(), 4));
            const std::int32_t added = std::max(0, std::min(m, limit - n));
            const float e1 = depth(g, iel, 1, n - 1);
            const float w1 = depth(g, iel, 3, n - 1);
            const float wn = depth(g, iel, 3, n);
            const float v1 = de_depth(g, iel, 2, n - 1);
            const float vn = de_depth(g, iel, 2, n);
            for (std::int32_t j = n + 1; j <= n + added; ++j) {
                const float e = en - static_cast<float>(j - n) * u;
                depth(g, iel, 1, j) = e;
                depth(g, iel, 3, j) = INTERP2PTS(en, wn, e1, w1, e);
                de_depth(g, iel, 2, j) = INTERP2PTS(en, vn, e1, v1, e);
            }
            c = n + added;
        }
    }
    idepth(g, iel) = c;

    for (std::int32_t j = 1; j <= c; ++j) {
        const float fwhm = depth(g, iel, 3, j);
        depth(g, iel, 2, j) = fwhm;
        const float sigma = fwhm / 2.35482f;
        depth(g, iel, 3, j) = sigma * sigma;
        const float var = de_depth(g, iel, 2, j);
        de_depth(g, iel, 1, j) = var > 0.0f ? std::sqrt(var) : 0.0f;
    }

    // Scaling the earlier of two equal energies down would make the table rise there; it is
    // raised instead. Depths grow with j, so there the earlier one is lowered.
    separate_equal(
        c, [g, iel](std::int32_t j) -> float& { return depth(g, iel, 1, j); }, 1.0001f);
    if (program) {
        separate_equal(
            c, [g, iel](std::int32_t j) -> float& { return depth_nm(g, iel, j); }, 0.9999f);
    }
}

}  // namespace qvr
