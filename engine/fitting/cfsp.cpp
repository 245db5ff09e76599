#include "engine/fitting/cfsp.hpp"

#include <array>
#include <cstddef>

#include "engine/physics/splines.hpp"

namespace qvr {

namespace {

using Work = std::array<float, cfsp_capacity>;

// Kept between calls so that a call allocates nothing.
Work hh{};  // interval lengths h(i)
Work rh{};  // their reciprocals g(i) = 1/h(i)
Work e2{};  // second sub-diagonal
Work e1{};  // first sub-diagonal
Work dg{};  // main diagonal
Work f1{};  // first super-diagonal
Work f2{};  // second super-diagonal
Work rs{};  // right-hand side
Work cs{};  // solution c(1) .. c(N-1)

// Coefficients of c(m), m = k-1, k, k+1, in the third-derivative jump term
// J(k) = g(k)(c(k+1) - c(k)) - g(k-1)(c(k) - c(k-1)) once c(0) and c(N) are eliminated through
// the end conditions (their differences to c(1), c(N-1) are then constants).
void jump_coeffs(std::int32_t k, std::int32_t n, float& left, float& mid, float& right) {
    left = mid = right = 0.0f;
    if (k <= 0 || k >= n) return;
    if (k != n - 1) {
        right += rh[static_cast<std::size_t>(k)];
        mid -= rh[static_cast<std::size_t>(k)];
    }
    if (k != 1) {
        mid -= rh[static_cast<std::size_t>(k - 1)];
        left += rh[static_cast<std::size_t>(k - 1)];
    }
}

}  // namespace

void CFSP3D(std::int32_t n, std::span<const float> x, std::span<const float> f,
            std::span<const float> w, float third0, float thirdn, std::span<float> a,
            std::span<float> b, std::span<float> c, std::span<float> d, std::int32_t& status) {
    status = -1;
    if (n < 0 || n > cfsp_capacity) return;
    const auto need = static_cast<std::size_t>(n) + 1;
    if (x.size() < need || f.size() < need || w.size() < need || a.size() < need ||
        b.size() < need || c.size() < need || d.size() < need)
        return;
    auto u = [](std::int32_t i) { return static_cast<std::size_t>(i); };

    // Work values in the caller's arrays.
    for (std::int32_t i = 0; i <= n; ++i) b[u(i)] = 6.0f / w[u(i)];
    for (std::int32_t i = 0; i < n; ++i) {
        hh[u(i)] = x[u(i + 1)] - x[u(i)];
        rh[u(i)] = 1.0f / hh[u(i)];
        c[u(i)] = rh[u(i)] * rh[u(i)];
    }
    for (std::int32_t i = 0; i + 1 < n; ++i) d[u(i)] = rh[u(i)] + rh[u(i + 1)];
    if (n - 1 < 4) return;

    const float half0 = 0.5f * third0;
    const float halfn = 0.5f * thirdn;
    // Constant parts of J(k) left by the end conditions.
    auto jump_const = [&](std::int32_t k) {
        float v = 0.0f;
        if (k == 0) v += half0;
        if (k == 1) v -= half0;
        if (k == n - 1) v += halfn;
        if (k == n) v -= halfn;
        return v;
    };

    // Row i (1..N-1) of the system in c(1)..c(N-1):
    //   h(i-1)c(i-1) + 2(h(i-1)+h(i))c(i) + h(i)c(i+1) = 3 sum_k q(i,k) a(k),
    // with a(k) = f(k) - (2/w(k)) J(k) and q(i,.) = (g(i-1), -(g(i-1)+g(i)), g(i)).
    const std::int32_t m = n - 1;
    for (std::int32_t i = 1; i <= m; ++i) {
        const std::size_t r = u(i - 1);
        std::array<float, 5> band{};  // columns i-2 .. i+2
        band[1] = hh[u(i - 1)];
        band[2] = 2.0f * (hh[u(i - 1)] + hh[u(i)]);
        band[3] = hh[u(i)];
        float rhs = 0.0f;
        if (i == 1) {
            band[2] += hh[0];  // c(0) = c(1) - h(0) alpha / 2
            band[1] = 0.0f;
            rhs += hh[0] * hh[0] * half0;
        }
        if (i == m) {
            band[2] += hh[u(n - 1)];  // c(N) = c(N-1) + h(N-1) beta / 2
            band[3] = 0.0f;
            rhs -= hh[u(n - 1)] * hh[u(n - 1)] * halfn;
        }
        const std::array<float, 3> q{rh[u(i - 1)], -(rh[u(i - 1)] + rh[u(i)]), rh[u(i)]};
        for (int t = 0; t < 3; ++t) {
            const std::int32_t k = i - 1 + t;
            rhs += 3.0f * q[u(t)] * f[u(k)];
            const float s = q[u(t)] * b[u(k)];  // 6 q / w(k)
            rhs -= s * jump_const(k);
            float l = 0.0f, mi = 0.0f, ri = 0.0f;
            jump_coeffs(k, n, l, mi, ri);
            // c(k-1), c(k), c(k+1) sit in columns k-1-i+2 .. of the band.
            const int base = k - i + 2;
            if (k - 1 >= 1) band[u(base - 1)] += s * l;
            if (k >= 1 && k <= m) band[u(base)] += s * mi;
            if (k + 1 <= m) band[u(base + 1)] += s * ri;
        }
        e2[r] = band[0];
        e1[r] = band[1];
        dg[r] = band[2];
        f1[r] = band[3];
        f2[r] = band[4];
        rs[r] = rhs;
    }

    const auto sm = u(m);
    std::int32_t mark = 0;
    FDIAGP(m, std::span<float>(e2.data(), sm), std::span<float>(e1.data(), sm),
           std::span<float>(dg.data(), sm), std::span<float>(f1.data(), sm),
           std::span<float>(f2.data(), sm), mark);
    if (mark != 1) {
        status = 1;
        return;
    }
    FDIAGS(m, std::span<const float>(e2.data(), sm), std::span<const float>(e1.data(), sm),
           std::span<const float>(dg.data(), sm), std::span<const float>(f1.data(), sm),
           std::span<const float>(f2.data(), sm), std::span<float>(rs.data(), sm),
           std::span<float>(cs.data(), sm));

    // b(k) still holds 6/w(k); the jumps need the final c, so keep the node values in a
    // separate pass before c is overwritten in place.
    for (std::int32_t i = 1; i <= m; ++i) c[u(i)] = cs[u(i - 1)];
    c[0] = c[1] - hh[0] * half0;
    c[u(n)] = c[u(n - 1)] + hh[u(n - 1)] * halfn;
    for (std::int32_t k = 0; k <= n; ++k) {
        float jk;
        if (k == 0)
            jk = rh[0] * (c[1] - c[0]);
        else if (k == n)
            jk = -rh[u(n - 1)] * (c[u(n)] - c[u(n - 1)]);
        else
            jk = rh[u(k)] * (c[u(k + 1)] - c[u(k)]) - rh[u(k - 1)] * (c[u(k)] - c[u(k - 1)]);
        a[u(k)] = f[u(k)] - b[u(k)] / 3.0f * jk;
    }
    // With both end third derivatives 0 the end nodes keep their data exactly.
    if (third0 == 0.0f) a[0] = f[0];
    if (thirdn == 0.0f) a[u(n)] = f[u(n)];
    for (std::int32_t i = 0; i < n; ++i) {
        b[u(i)] =
            (a[u(i + 1)] - a[u(i)]) * rh[u(i)] - hh[u(i)] * (2.0f * c[u(i)] + c[u(i + 1)]) / 3.0f;
        d[u(i)] = (c[u(i + 1)] - c[u(i)]) / (3.0f * hh[u(i)]);
    }
    status = 0;
}

void CFSPNP(std::int32_t n, std::span<const float> x, std::span<const float> f,
            std::span<const float> w, float third0, float thirdn, std::span<float> a,
            std::span<float> b, std::span<float> c, std::span<float> d, std::int32_t& status) {
    CFSP3D(n, x, f, w, third0, thirdn, a, b, c, d, status);
}

}  // namespace qvr
