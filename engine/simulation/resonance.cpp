#include "engine/runtime/real_index.hpp"
#include "engine/simulation/resonance.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/physics/interp.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/simulation/se.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

constexpr float kCut = 4.798526f;  // the distribution is followed to this many sigma each side
constexpr std::int32_t kBins = 50;

// Bin weights w(0..50) of the Gaussian of standard deviation sigma: Simpson's rule over each
// bin of width h on the half-step samples, normalised by sqrt(2 pi) sigma. They are kept for
// the last sigma, which the layers of one element often share.
struct GaussWeights {
    float sigma = -1.0f;
    float h = 0.0f;
    std::array<float, kBins + 1> w{};
};

const GaussWeights& weights(float sigma) {
    static GaussWeights c;
    if (c.sigma == sigma) return c;
    const float h = kCut * sigma / static_cast<float>(kBins);
    std::array<float, 2 * kBins + 2> gs{};
    for (std::int32_t m = 0; m <= 2 * kBins + 1; ++m) {
        const float x = static_cast<float>(m) * h / 2.0f;
        gs[static_cast<std::size_t>(m)] = std::exp(-(x * x) / (2.0f * sigma * sigma));
    }
    const float norm = h / (sqrt2pi * sigma);
    c.w[0] = (2.0f / 3.0f * gs[0] + gs[1] / 3.0f) * norm;
    for (std::int32_t i = 1; i <= kBins; ++i) {
        const auto k = static_cast<std::size_t>(2 * i);
        c.w[static_cast<std::size_t>(i)] =
            (2.0f / 3.0f * gs[k] + (gs[k - 1] + gs[k + 1]) / 6.0f) * norm;
    }
    c.sigma = sigma;
    c.h = h;
    return c;
}

// Energy after the event of element e for beam energy E.
float kinematic(std::int32_t e, float energy) {
    if (nraflag(iong)) return reaction_energy(energy);
    return recoi(e, iong) * energy;
}

// Beam standard deviation at energy E from the element's spread table (energies decreasing),
// searched from `position`.
float beam_sigma(std::int32_t e, float energy, std::int32_t& position) {
    const std::int32_t g = iong;
    const std::int32_t n =
        std::min<std::int32_t>(idepth(g, e), static_cast<std::int32_t>(depth.ubound(4)));
    if (n <= 0) return de_depth(g, e, 1, 1);
    if (energy > depth(g, e, 1, 1)) return de_depth(g, e, 1, 1);
    // The search resumes where the last layer's ended; an energy above that point (a new
    // element, or a position left by another call) is looked up from the top again.
    for (std::int32_t pass = 0; pass < 2; ++pass) {
        const std::int32_t from = pass == 0 ? std::max(position, 2) : 2;
        for (std::int32_t k = from; k <= n; ++k) {
            const float hi = depth(g, e, 1, k - 1);
            const float lo = depth(g, e, 1, k);
            if (lo <= energy && energy <= hi) {
                position = k;
                return INTERP2PTS(hi, de_depth(g, e, 1, k - 1), lo, de_depth(g, e, 1, k), energy);
            }
        }
        if (from == 2) break;
    }
    return de_depth(g, e, 1, n);
}

// Uniform-grid value of element e at energy E (linear between grid points).
float grid_value(std::int32_t e, float energy) {
    const std::int32_t g = iong;
    const float q = energy / scross(g);
    require_finite_index(q, nonrutcs, 2);
    if (!(q < static_cast<float>(icross))) return nonrutcs(e, icross, g);
    const auto m = static_cast<std::int32_t>(real_index(q, nonrutcs, 2));
    const float u = q - static_cast<float>(m);
    return (1.0f - u) * nonrutcs(e, m, g) + u * nonrutcs(e, m + 1, g);
}

void finish(std::int32_t j, std::int32_t e, float c, float w, float mm, float ref) {
    const std::int32_t g = iong;
    if (!(c > 0.0f)) {
        eout(g, j, e) = 0.0f;
        res_nonrutcs(e, j, g) = 1.0f;
        return;
    }
    eout(g, j, e) = mm / c;
    // Where the nominal cross section is 0 (or not finite) no ratio is defined.
    const bool defined = ref > 0.0f && std::isfinite(ref);
    res_nonrutcs(e, j, g) = defined ? (c / w) / ref : 1.0f;
}

}  // namespace

void RESONANCE(std::int32_t j, std::int32_t e, std::int32_t& position) {
    const std::int32_t g = iong;
    if (j >= inlays + 1) {
        eout(g, j, e) = 0.0f;
        res_nonrutcs(e, j, g) = 1.0f;
        return;
    }
    const float energy = EIN(g, j);
    const float ea = j > 2 ? (EIN(g, j - 1) + energy) / 2.0f : energy;
    const float next = EIN(g, j + 1);
    const float eb = ((next == 0.0f ? energy : next) + energy) / 2.0f;
    if (energy < 0.0f) {
        eout(g, j, e) = 0.0f;
        res_nonrutcs(e, j, g) = 1.0f;
        return;
    }

    const float sigma = beam_sigma(e, energy, position);
    SlabEntryPoints& ep = slab_entry_points();

    if (!(sigma > 0.0f)) {
        // A beam without spread: the one bin at the nominal energy.
        float c = 0.0f;
        float ref = 0.0f;
        if (f_nonruth(e, g)) {
            c = ep.INTEGRATE_CROSSSECTION(e, energy, energy);
            ref = ep.INTEGRATE_CROSSSECTION(e, eb, ea);
        } else if (energy > 0.0f) {
            c = grid_value(e, energy) / (energy * energy);
            ref =
                nonrutcs(e,
                         static_cast<std::int32_t>(
                             held_index(energy / scross(g) + 0.5f, 0, icross, nonrutcs.name(), 2)),
                         g) /
                (energy * energy);
        }
        finish(j, e, c, 1.0f, c * kinematic(e, energy), ref);
        return;
    }

    const GaussWeights& gw = weights(sigma);
    const float h = gw.h;
    float wsum = 0.0f;
    float csum = 0.0f;
    float msum = 0.0f;
    float ref = 0.0f;

    if (!f_nonruth(e, g)) {
        const float top = static_cast<float>(icross) * scross(g);
        const float e_hi = std::min(energy + kCut * sigma, top);
        const float e_lo = std::max({2.0f * energy - e_hi, 0.1f * energy, exp_par(6, g) / 1000.0f});
        const float r = energy / scross(g) + 0.5f;
        const auto nearest =
            static_cast<std::int32_t>(held_index(r, 0, icross, nonrutcs.name(), 2));
        ref = nonrutcs(e, nearest, g) / (energy * energy);
        for (std::int32_t i = -kBins; i <= kBins; ++i) {
            const float ei = energy + static_cast<float>(i) * h;
            if (!(e_lo <= ei && ei <= e_hi) || !(ei > 0.0f)) continue;
            const float wi = gw.w[static_cast<std::size_t>(std::abs(i))];
            const float si = grid_value(e, ei) / (ei * ei);
            wsum += wi;
            csum += wi * si;
            msum += wi * si * kinematic(e, ei);
        }
    } else {
        ref = ep.INTEGRATE_CROSSSECTION(e, eb, ea);
        const float c0 =
            gw.w[0] * ep.INTEGRATE_CROSSSECTION(e, energy - h / 2.0f, energy + h / 2.0f);
        wsum = gw.w[0];
        csum = c0;
        msum = c0 * kinematic(e, energy);
        for (std::int32_t i = 1; i <= kBins; ++i) {
            const float ei = energy + static_cast<float>(i) * h;
            const float wi = gw.w[static_cast<std::size_t>(i)];
            const float c = wi * ep.INTEGRATE_CROSSSECTION(e, ei - h / 2.0f, ei + h / 2.0f);
            wsum += wi;
            csum += c;
            msum += c * kinematic(e, ei);
        }
        for (std::int32_t i = 1; i <= kBins; ++i) {
            const float ei = energy - static_cast<float>(i) * h;
            if (ei < 0.0f) break;
            const float wi = gw.w[static_cast<std::size_t>(i)];
            const float c = wi * ep.INTEGRATE_CROSSSECTION(e, ei - h / 2.0f, ei + h / 2.0f);
            wsum += wi;
            csum += c;
            msum += c * kinematic(e, ei);
        }
    }
    finish(j, e, csum, wsum, msum, ref);
}

}  // namespace qvr
