/*
 * Energies become stopping-grid rows, rows become a composition-weighted sum for one slab, and
 * that sum becomes the energy lost there. ELOSS_IN chains these steps inwards, so cp1, ntot1 and
 * factg1 must be filled before it runs, and it may shorten nslab1 for later users of the path.
 * KIN_FACTOR is independent of that chain.
 */
#include "engine/simulation/ds_kinematics.hpp"

#include <algorithm>
#include <cmath>

#include "engine/simulation/ds_state.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

// Bragg sum of one slab row; the grid index is held to the table.
float slab_stopping(const FArray<float, 2>& fractions, std::int32_t ie, std::int32_t j,
                    std::int32_t k) {
    const std::int32_t i = std::clamp(ie, 0, innstop);
    float s = 0.0f;
    for (std::int32_t c = 1; c <= nels; ++c) s += nnstop(c, i, iong, k) * fractions(j, c);
    return s < 0.0f ? 0.0f : s;
}

}  // namespace

float SE1(std::int32_t ie, std::int32_t j, std::int32_t k) {
    return slab_stopping(cp1, ie, j, k);
}

float SE2(std::int32_t ie, std::int32_t j, std::int32_t k) {
    return slab_stopping(cp2, ie, j, k);
}

std::int32_t ds_stopping_index(float energy) {
    const float x = energy / xnnstop(iong) + 0.5f;
    // The negated test also sends NaN to 0, which would otherwise reach the integer conversion.
    if (!(x > 0.0f)) return 0;
    if (x >= static_cast<float>(innstop)) return innstop;
    return static_cast<std::int32_t>(x);
}

float KIN_FACTOR(float m_a, float m_b, float s, float c, std::int32_t iel, std::int32_t k) {
    if (technique(k) == "rbs") {
        const float r = m_a / m_b;
        // A projectile heavier than its target has no root beyond a limiting angle. For masses 4
        // and 16 at 90 degrees, r = 0.25, g = 0.9375 and the result is 0.6.
        const float g = 1.0f - r * r * s * s;
        if (g > 0.0f) {
            fsigfact_ds(iel, iong, k) = true;
            const float f = (std::sqrt(g) + c * r) / (1.0f + r);
            return f * f;
        }
        fsigfact_ds(iel, iong, k) = false;
        return 0.0f;
    }
    if (technique(k) == "erd") {
        if (c > 0.0f) {
            fsigfact_ds(iel, iong, k) = true;
            const float sum = m_a + m_b;
            return 4.0f * m_a * m_b * c * c / (sum * sum);
        }
        fsigfact_ds(iel, iong, k) = false;
        return 0.0f;
    }
    return 0.0f;
}

void ELOSS_IN() {
    ein1(2) = exp_par(6, iong);
    // The last slab whose entrance energy can be written is the last of the storage.
    const std::int32_t last = std::min(nslab1 - 1, ds_slab_max - 1);
    for (std::int32_t i = 2; i <= last; ++i) {
        const float e = ein1(i);
        const float s = SE1(ds_stopping_index(e), i, 1);
        ein1(i + 1) = e - ntot1(i) * factg1(iong) * s;
        if (ein1(i + 1) <= eminedou(iong)) {
            // Loops that run to nslab1 - 1 now stop before slab i, in which the beam falls to the
            // limit.
            nslab1 = i;
            return;
        }
    }
}

}  // namespace qvr
