/*
 * Evaluates closed formulas in single precision: the composition and angle come in as arguments,
 * while ZEQ and SCREEN also read element data, and SCREEN the beam of the current `iong`, from
 * shared state that must be set first.
 */
#include "engine/simulation/slab_helpers.hpp"

#include <algorithm>
#include <cmath>

#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

float f_zeq[92] = {};

float ZEQ(std::span<const float> f) {
    constexpr float p = 1.5333333f;
    constexpr float inv_p = 0.65217394f;
    float sum = 0.0f;
    const std::int32_t n = std::min<std::int32_t>(nels, static_cast<std::int32_t>(f.size()));
    for (std::int32_t c = 1; c <= n; ++c) {
        if (f[c - 1] == 0.0f) continue;  // an absent element adds nothing, whatever its z
        sum += f[c - 1] * std::pow(static_cast<float>(z(c)), p);
    }
    // Covers an empty or all-zero composition, and keeps a negative sum from becoming NaN in the
    // fractional power.
    if (sum <= 0.0f) return 0.0f;
    return std::pow(sum, inv_p);
}

float SCREEN(std::int32_t e, float energy, float theta) {
    const float m1v = m1(iong, 1);
    const float m2v = m(e);
    // Centre-of-mass energy: mass 4 on mass 28 at 2000 keV gives 2000 / 1.142857 = 1750 keV.
    const float ec = energy / (m1v / m2v + 1.0f);
    const float zz1 = static_cast<float>(z1(iong, 1));
    const float zz2 = static_cast<float>(z(e));
    const float v1 =
        48.73f * zz1 * zz2 * std::sqrt(std::pow(zz1, 2.0f / 3.0f) + std::pow(zz2, 2.0f / 3.0f));
    const float v = v1 / (1000.0f * ec);
    const float half = v / 2.0f;
    const float s = half / std::sin(theta / 2.0f);
    const float den = 1.0f + v + s * s;
    const float f = (1.0f + half) * (1.0f + half) / (den * den);
    return f < 0.0f ? 0.0f : f;
}

float ANGLE0_180(float x) {
    constexpr float two_pi = 2.0f * 3.14159265f;
    constexpr float pi_f = 3.14159265f;
    // NaN would pass every comparison below, the floor included, and fmod turns infinity into NaN.
    if (!std::isfinite(x)) return 20.0f * pi_f / 180.0f;
    // Whole turns at once: a stepwise fold of a large angle would not end in single precision.
    if (x < 0.0f || x > two_pi) x = std::fmod(x, two_pi);
    while (x < 0.0f) x += two_pi;
    while (x > two_pi) x -= two_pi;
    // 270 degrees becomes 90; 350 becomes 10, which the floor then lifts to 20.
    if (x > pi_f) x = two_pi - x;
    return std::max(x, 20.0f * pi_f / 180.0f);
}

}  // namespace qvr
