#include "engine/physics/random.hpp"

#include <cmath>

#include "engine/physics/special_functions.hpp"
#include "engine/state/random_state.hpp"

namespace qvr {

namespace {

constexpr std::int32_t kModulus1 = 2147483563;
constexpr std::int32_t kModulus2 = 2147483399;
constexpr float kTwoToMinus31 = 4.656613e-10f;
// pi * 2^-31, so that tan(z * kPiTwoToMinus31) = tan(pi u).
constexpr float kPiTwoToMinus31 = 1.4629181e-9f;
constexpr float kNormalFrom = 1.0e7f;  // means above this are drawn from the normal law

}  // namespace

std::int32_t random_step() {
    // Schrage's decomposition keeps every product within 32 bits.
    std::int32_t k = seed1 / 53668;
    seed1 = 40014 * (seed1 - k * 53668) - 12211 * k;
    if (seed1 < 0) seed1 += kModulus1;
    k = seed2 / 52774;
    seed2 = 40692 * (seed2 - k * 52774) - 3791 * k;
    if (seed2 < 0) seed2 += kModulus2;
    std::int32_t z = seed1 - seed2;
    if (z <= 0) z += kModulus1 - 1;
    return z;
}

float random_uniform(std::int32_t z) {
    return static_cast<float>(z) * kTwoToMinus31;
}

float R() {
    return random_uniform(random_step());
}

float RGAUSS() {
    if (rgauss_saved) {
        rgauss_saved = false;
        return rgauss_next;
    }
    float x1 = 0.0f;
    float x2 = 0.0f;
    float r = 0.0f;
    do {
        x1 = 2.0f * R() - 1.0f;
        x2 = 2.0f * R() - 1.0f;
        r = x1 * x1 + x2 * x2;
    } while (!(r > 0.0f && r < 1.0f));
    const float f = std::sqrt(-2.0f * std::log(r) / r);
    rgauss_next = x1 * f;
    rgauss_saved = true;
    return x2 * f;
}

float RPOISSON(float m) {
    // A NaN mean would never end the product loop, and an infinite one has no deviate.
    if (!std::isfinite(m)) return m;

    if (m < 12.0f) {
        const double g = static_cast<double>(std::exp(-m));
        double t = 1.0;
        float c = -1.0f;
        do {
            c += 1.0f;
            t *= static_cast<double>(R());
        } while (t > g);
        return c;
    }

    // Above ten million the rejection's log-ratio is lost in single precision and no draw is
    // ever accepted (a count of 1e38 hung the run); there the normal distribution of the same
    // mean and variance is as good as exact: its skewness is below 1/3000.
    if (m > kNormalFrom) {
        const float e = std::floor(m + std::sqrt(m) * RGAUSS() + 0.5f);
        return e > 0.0f ? e : 0.0f;
    }

    // Rejection with a Lorentzian comparison function.
    const float sq = std::sqrt(2.0f * m);
    const float a = std::log(m);
    const float g = m * a - GAMMLN(m + 1.0f);
    for (;;) {
        float y = 0.0f;
        float e = 0.0f;
        do {
            y = std::tan(static_cast<float>(random_step()) * kPiTwoToMinus31);
            e = sq * y + m;
        } while (e < 0.0f);
        // Truncated in floating point: a large mean must not pass through a 32-bit integer.
        e = std::trunc(e);
        const float t = 0.9f * (1.0f + y * y) * std::exp(e * a - GAMMLN(e + 1.0f) - g);
        if (R() <= t) return e;
    }
}

}  // namespace qvr
