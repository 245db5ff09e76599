#include "engine/simulation/ms_ultrathin.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "engine/physics/composition.hpp"
#include "engine/simulation/ds_expand.hpp"
#include "engine/simulation/ds_grid.hpp"
#include "engine/simulation/ds_kinematics.hpp"
#include "engine/simulation/ds_state.hpp"
#include "engine/simulation/slab_helpers.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

constexpr float kPiF = 3.14159265f;
constexpr float kE2 = 0.014399651f;  // e^2 in keV angstrom
constexpr std::int32_t kNeighbours = 20;

// ln cosh x without overflow for large |x|: |x| + ln(1 + exp(-2|x|)) - ln 2.
float log_cosh(float x) {
    const float ax = std::fabs(x);
    return ax + std::log1p(std::exp(-2.0f * ax)) - 0.6931472f;
}

// Per-call values of the slabs of the first path that one first-event slab can reach: the
// equivalent atomic number, its screening length and the atomic density of the slab's layer.
// Fixed storage, filled only over the slabs in reach, so that a call allocates nothing.
struct SlabValues {
    std::array<float, ds_slab_max + 1> zeq{};
    std::array<float, ds_slab_max + 1> a{};
    std::array<float, ds_slab_max + 1> n{};
    // Of a neighbour k of slab j: its weight (Zk/Zeq)^1.378, a_k n_k, its matter t_k n_k, and
    // the distance L from its middle to slab j.
    std::array<float, ds_slab_max + 1> weight{};
    std::array<float, ds_slab_max + 1> an{};
    std::array<float, ds_slab_max + 1> matter{};
    std::array<float, ds_slab_max + 1> len{};
};
SlabValues slab_values;

float slab_zeq(std::int32_t s) {
    for (std::int32_t c = 1; c <= nels; ++c) f_zeq[c - 1] = cp1(s, c);
    return ZEQ(std::span<const float>(f_zeq, static_cast<std::size_t>(nels)));
}

}  // namespace

float A_SCREEN(float z) {
    return 0.46834558f / std::sqrt(std::pow(z, 2.0f / 3.0f));
}

float MIU(float energy, float z, float a) {
    const float z1f = static_cast<float>(z1(iong, 1));
    return energy * a / (2.0f * z1f * z * kE2);
}

float TAU(float a, float n) {
    return kPiF * a * a * n / 10.0f;
}

float H1(float x, float a, float b, float c, float d, float e) {
    const float u = std::log(x);
    return a - b * std::tanh(c * (e - e * e / std::fabs(u + d / a + e)));
}

float H2(float x, float b, float c, float d, float e, float f) {
    const float u = std::log(x);
    return (b / c) * log_cosh(c * u + d) - f - e * u;
}

float GAMMAB(float tau) {
    const float g = H1(tau, 1.5916f, 1.0899f, 0.5653f, 0.6677f, 4.4221f);
    return std::pow(1.0f + 1.0f / g, g);
}

float LOGM(float tau) {
    return H2(tau, 1.0855f, 0.3771f, 0.9942f, 1.6718f, 1.1966f);
}

float MXW(float tau) {
    return 1.0f / H1(tau, 6.6354f, 4.4713f, 0.6401f, 23.0509f, 5.8466f);
}

float HWHMA(float tau) {
    return MXW(tau) / std::exp(LOGM(tau));
}

float HWHMB(float tau) {
    return HWHMA(tau) / GAMMAB(tau);
}

float SIGMOID(float x, float a1, float a2, float x0, float dx) {
    return a2 + (a1 - a2) / (1.0f + std::exp((x - x0) / dx));
}

float FIG22B(float tau, float q, float w) {
    float l = std::log(tau) / 0.6931472f;
    // A zero or negative thickness has no logarithm; it sits at the thin end of the fit.
    if (!(l >= -10.0f)) l = -10.0f;
    if (l > 13.0f) l = 13.0f;
    const float a = SIGMOID(l, 0.39689f, 1.0057f, -0.035955f, 1.4408f);
    const float b = SIGMOID(l, 2.7038f, 0.78067f, -4.4754f, 1.097f);
    const float c = SIGMOID(l, 0.56804f, -0.028279f, -0.14449f, 1.4227f);
    const float d = SIGMOID(l, 30.139f, 2.6328f, -5.1358f, 0.85317f);
    // A vanishing width sends every deflected particle beyond q; no deflection asked, none.
    float f = 0.0f;
    if (q > 0.0f) f = w > 0.0f ? q / w : INFINITY;
    const float r = a * std::exp(-f / b) + c * std::exp(-f / d);
    if (!(r > 0.0f)) return 0.0f;
    return std::min(r, 1.0f);
}

void LATERAL_SPREAD_UT(std::int32_t j) {
    SlabValues& v = slab_values;
    const std::int32_t k_lo = std::max(2, j - kNeighbours);
    const std::int32_t k_hi = std::min(j + kNeighbours, nslab1 - 1);
    for (std::int32_t k = std::min(k_lo, j); k <= std::max(k_hi, j); ++k) {
        v.zeq[k] = slab_zeq(k);
        v.a[k] = A_SCREEN(v.zeq[k]);
        v.n[k] = DENS(reallayer1(k));
    }
    const float zeq = v.zeq[j];
    const float a = v.a[j];
    const float nj = v.n[j];
    const float tj = ntot1(j);
    // Neighbour terms are shares of slab j's matter: they need a slab and a layer density.
    const bool neighbours = nj > 0.0f && tj > 0.0f;
    const float nja = nj * a;
    const float njt = nj * tj;
    for (std::int32_t k = k_lo; k <= k_hi; ++k) {
        if (k == j) continue;
        v.weight[k] = std::pow(v.zeq[k] / zeq, 1.378f);
        v.an[k] = v.a[k] * v.n[k];
        v.matter[k] = ntot1(k) * v.n[k];
        float len = 0.5f * ntot1(k);
        if (k < j) {
            for (std::int32_t s = k + 1; s < j; ++s) len += ntot1(s);
        } else {
            for (std::int32_t s = j + 1; s < k; ++s) len += ntot1(s);
        }
        v.len[k] = len;
    }

    for (std::int32_t c = 1; c <= nels; ++c) {
        if (!first_scatterer(c) || !(cp1(j, c) > 0.0f)) continue;
        const float e2 = ein2(2, c);
        float emean = 0.0f;
        for (std::int32_t i = 2; i <= nslab2 - 1; ++i) {
            emean = (emean * static_cast<float>(i - 2) + ein2(i, c)) / static_cast<float>(i - 1);
            const float p = p_sample(j, i);
            if (!(p > 0.0f)) {
                // Nothing travelled yet: nothing has left the film.
                beam_inside(c, i) = 1.0f;
                continue;
            }
            const float q = std::atan(0.5f * tj / p) * MIU(emean, zeq, a);
            const float tau = TAU(a, p);
            const float w = HWHMB(tau);
            float inside = 1.0f - FIG22B(tau, q, w);
            if (neighbours) {
                const std::int32_t ie = ds_stopping_index(emean);
                const float sj = SE1(ie, j, 1);
                for (std::int32_t k = k_lo; k <= k_hi; ++k) {
                    if (k == j) continue;
                    const float sk = SE1(ie, k, 1);
                    // Without stopping in slab j the energies of the two slabs are the same.
                    const float ek = sj > 0.0f ? e2 - (e2 - emean) * sk / sj : emean;
                    const float muk = MIU(ek, v.zeq[k], v.a[k]);
                    const float wk = HWHMB(tau * v.an[k] / nja);
                    const float q1 = std::atan(v.len[k] / p) * muk;
                    const float q2 = std::atan((v.len[k] + tj) / p) * muk;
                    inside += v.weight[k] * 0.5f * (FIG22B(tau, q1, wk) - FIG22B(tau, q2, wk)) *
                              v.matter[k] / njt;
                }
            }
            beam_inside(c, i) = inside;
        }
    }
}

void MS(std::int32_t j_slab, std::int32_t cell, bool& filled) {
    if (ds_ms_ultrathin(cell)) {
        LATERAL_SPREAD_UT(j_slab);
        filled = false;
    } else if (do_ds_path(cell) || !filled) {
        for (std::int32_t i = 1; i <= nslab2; ++i) {
            for (std::int32_t c = 1; c <= nels; ++c) beam_inside(c, i) = 1.0f;
        }
        filled = true;
    }
}

void MARK_MS_ULTRATHIN(bool narrowed) {
    const std::int32_t cells = std::min(np(iong), ds_cell_max);
    for (std::int32_t k = 1; k <= ds_cell_max; ++k) ds_ms_ultrathin(k) = false;
    if (!(narrowed && dsms(iong) && ds_grazing(iong))) return;
    const std::int32_t m = mid_ring_ds;
    const std::int32_t first = np_c_cum(m - 1) + 1;
    const std::int32_t last = std::min(np_c_cum(m), cells);
    for (std::int32_t k = first; k <= last; ++k) ds_ms_ultrathin(k) = true;
}

}  // namespace qvr
