#include "engine/physics/stopping_angular_spread.hpp"

#include <cmath>

#include "engine/physics/angular_spread.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

constexpr float kPi = 3.14159265f;

float G(float x) {
    return x * std::sqrt(1.0f + x * x) + std::asinh(x);
}

// Mean path factor relative to 1 / cos a over the sampled directions of spread sigma: in the
// plane of the angle on both sides and tilted out of it (counted twice).
float mean_path(float L, float a, float sigma) {
    const float p0 = PATHMS(0.0f, L, a, a);
    if (!(sigma > 0.0f)) return p0 * std::cos(a);
    const AngularSampling s = angular_sampling(sigma);
    float sum = 4.0f * s.w[0] * p0;
    float weight = 4.0f * s.w[0];
    for (int i = 1; i <= 100; ++i) {
        const float t = static_cast<float>(i) * s.h;
        const float plus = PATHMS(0.0f, L, a, a + t);
        const float minus = PATHMS(0.0f, L, a, a - t);
        const float tilt = PATHMS(0.0f, L, a, std::acos(std::cos(a) * std::cos(t)));
        sum += s.w[i] * (plus + minus + 2.0f * tilt);
        weight += 4.0f * s.w[i];
    }
    return sum / weight * std::cos(a);
}

}  // namespace

float PATHMS(float, float L, float a0, float a1) {
    if (L == 0.0f) return 1.0f;
    // Directions within 2 degrees of the surface are held there (half-way toward it when the
    // path starts steeper), so the tangent stays finite.
    const float e = kPi / 2.0f - 2.0f * kPi / 180.0f;
    if (a1 > e) {
        a1 = a0 < 0.0f ? e : std::max(e, (kPi / 2.0f + a0) / 2.0f);
    } else if (a1 < -e) {
        a1 = a0 > 0.0f ? -e : std::min(-e, (a0 - kPi / 2.0f) / 2.0f);
    }
    if (std::fabs(a0 - a1) < kPi / 180.0f) return 1.0f / std::cos(a0);
    const float g = std::tan(a0);
    const float u = std::tan(a1);
    const float h = (u - g) / (2.0f * L);
    return (G(u) - G(g)) / (4.0f * h * L);
}

void STOPPING_ANGULAR_SPREAD(std::int32_t iel) {
    const std::int32_t g = iong;
    if (fwhmconv(g, iel) != 4) return;
    const std::int32_t n = idepth(g, iel);
    if (n < 1) return;
    n_s_as(g) = n;
    const float alpha = exp_par(8, g);
    const float beta = exp_par(9, g);

    s_as(iel, 1, g, 1) = depth(g, iel, 1, 1);
    s_as(iel, 1, g, 2) = 1.0f;
    s_as(iel, 1, g, 3) = 1.0f;

    // Way in: the mean factor r holds for the whole way from the surface; the slab engine
    // needs the factor of each depth step, taken from differences where r has grown enough to
    // give a stable one.
    float r_prev = 1.0f;
    float l_prev = 0.0f;
    float c = 1.0f;
    for (std::int32_t j = 2; j <= n - 1; ++j) {
        s_as(iel, j, g, 1) = depth(g, iel, 1, j);
        const float L = depth_nm(g, iel, j);
        const float r = mean_path(L, alpha, fi1(g, j));
        if (r - r_prev > 0.0005f * r_prev && L > l_prev) {
            const float local = (L * r - l_prev * r_prev) / (L - l_prev);
            s_as(iel, j, g, 2) = local;
            c = local / r;
            r_prev = r;
            l_prev = L;
        } else {
            s_as(iel, j, g, 2) = r * c;
        }
    }
    // Way out: the mean over the whole way from the depth to the surface.
    for (std::int32_t j = 2; j <= n - 1; ++j) {
        s_as(iel, j, g, 3) = mean_path(depth_nm(g, iel, j), beta, fi2(g, j));
    }
    if (n >= 2) {
        s_as(iel, n, g, 1) = depth(g, iel, 1, n);
        s_as(iel, n, g, 2) = s_as(iel, n - 1, g, 2);
        s_as(iel, n, g, 3) = s_as(iel, n - 1, g, 3);
    }
}

}  // namespace qvr
