/*
 * Takes one random step in the experimental parameters of the current sample, writing straight
 * into the shared arrays. TRANSIT_CALIB draws a common step size from var_move and hands it to the
 * parameter blocks in turn. Each block lets main_change pick a spectrum and step one parameter,
 * and some then use the old value and the change to shift a correlated parameter, so that the
 * energy scale stays roughly in place. No block checks ranges, so limits() has to run after the
 * last of them.
 */
#include "engine/fitting/transit_calib.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/limit3.hpp"
#include "engine/fitting/signal_edges.hpp"
#include "engine/fitting/simann.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

float u() {
    return fit_seam().R();
}

float gauss() {
    return fit_seam().RGAUSS();
}

// Also leaves the drawn index in the shared iong. With 3 spectra a draw of 0.7 gives int(2.1) + 1
// = 3; the min catches a product that rounds up to n.
std::int32_t spectrum() {
    const std::int32_t n = ngeom(is);
    const float x = u();
    iong = std::min(static_cast<std::int32_t>(x * static_cast<float>(n)) + 1, n);
    return iong;
}

void ndp_background() {
    bool any = false;
    for (std::int32_t g = 1; g <= ngeom(is); ++g) any = any || ndpflag(g);
    if (!any) return;
    // Saved before the steps, because a failed guess below has to restore the pair as it was on
    // entry.
    const float a0 = ndpback(1);
    const float b0 = ndpback(2);
    const float vm = var_move;
    // The step is relative, so a coefficient of 0 stays 0, fails the sign test below and leads to
    // a fresh guess.
    if (flagndp(1) == 1) ndpback(1) *= 1.0f + 0.2f * chndp(1) * vm * gauss();
    if (flagndp(2) == 1) ndpback(2) *= 1.0f + 0.2f * chndp(2) * vm * gauss();
    if (ndpback(1) > 0.0f && ndpback(2) < 0.0f) return;
    // The guess starts only from a cleared pair; a spectrum that supports no guess keeps the
    // background it had before this move.
    ndpback(1) = 0.0f;
    ndpback(2) = 0.0f;
    GUESS_NDPEXP();
    if (ndpback(1) == 0.0f && ndpback(2) == 0.0f) {
        ndpback(1) = a0;
        ndpback(2) = b0;
    }
}

// Row numbers shared by exp_par, chpar and flag4par_iong. Rows 7 to 9 are moved too, but by plain
// number in TRANSIT_CALIB.
enum Par : std::int32_t {
    gain = 1,
    offset = 2,
    charge = 4,
    quadratic = 5,
    energy = 6,
    resolution = 10
};

struct Block {
    std::int32_t g;
    // Returns a reference into the shared table, so assigning through it changes the fitted state
    // at once.
    float& x(std::int32_t k) const { return exp_par(k, g); }
    bool fitted(std::int32_t k) const { return flag4par_iong(k, g); }
};

// The weight w and the channel ch of a compensation, drawn a then b.
void weight_and_channel(std::int32_t g, float& w, float& ch) {
    const float a = u();
    const float b = u();
    // Maps a draw between 0 and 1 to a weight between 1/3 and 1, so a compensation cancels at
    // least a third of the shift at channel ch.
    w = (a + 0.5f) / 1.5f;
    const auto lo = static_cast<float>(xini(g, 1));
    const auto hi = static_cast<float>(xfin(g, nrois(g)));
    ch = lo + (hi - lo) * b;
}

// One block: the main change of parameter k on a drawn spectrum; returns false when that
// spectrum does not fit k. `delta` and `old` describe the change made.
bool main_change(std::int32_t k, float c, bool multiplicative, float s, Block& b, float& old,
                 float& delta) {
    b.g = spectrum();
    if (!b.fitted(k)) return false;
    const float step = c * s * gauss() * chpar(k, b.g);
    old = b.x(k);
    b.x(k) = multiplicative ? old * (1.0f + step) : old + step;
    // An absolute change in both modes: a value of 2 with a multiplicative step of 0.1 becomes 2.2
    // and gives 0.2.
    delta = b.x(k) - old;
    return true;
}

enum class Band { first, second, third, none };

// Splits a draw into shares of 0.3, 0.4, 0.2 and 0.1. The last share, and a draw exactly on a
// boundary, leaves the main change uncompensated.
Band band(float v) {
    if (v < 0.3f) return Band::first;
    if (v > 0.3f && v < 0.7f) return Band::second;
    if (v > 0.7f && v < 0.9f) return Band::third;
    return Band::none;
}

void quadratic_block(float s) {
    Block b{};
    float old = 0.0f, d = 0.0f;
    if (!main_change(quadratic, 0.4f, true, s, b, old, d)) return;
    const Band which = band(u());
    float w = 0.0f, ch = 0.0f;
    if (which == Band::first && b.fitted(gain)) {
        weight_and_channel(b.g, w, ch);
        // A quadratic change d shifts the energy at channel ch by d·ch². With d = 0.001, ch = 100
        // and w = 1 that is 10, and the gain change of -0.1 takes 10 back.
        b.x(gain) -= w * ch * d;
    } else if (which == Band::second && b.fitted(offset)) {
        weight_and_channel(b.g, w, ch);
        b.x(offset) -= w * ch * ch * d;
    }
}

void gain_block(float s) {
    Block b{};
    float old = 0.0f, d = 0.0f;
    if (!main_change(gain, 0.4f, true, s, b, old, d)) return;
    const Band which = band(u());
    float w = 0.0f, ch = 0.0f;
    if (which == Band::first && b.fitted(quadratic)) {
        weight_and_channel(b.g, w, ch);
        // A window at channel 0 has no slope to trade against.
        if (ch != 0.0f) b.x(quadratic) -= w * d / ch;
    } else if (which == Band::second && b.fitted(offset)) {
        weight_and_channel(b.g, w, ch);
        b.x(offset) -= w * ch * d;
    } else if (which == Band::third && b.fitted(energy)) {
        const float f = u();
        if (old != 0.0f) {
            const float r = b.x(gain) / old - 1.0f;
            b.x(energy) = (1.0f + f * r) * b.x(energy) - r * b.x(offset);
        }
    }
}

void offset_block(float s) {
    Block b{};
    float old = 0.0f, d = 0.0f;
    if (!main_change(offset, 0.5f, false, s, b, old, d)) return;
    const Band which = band(u());
    float w = 0.0f, ch = 0.0f;
    if (which == Band::first && b.fitted(quadratic)) {
        weight_and_channel(b.g, w, ch);
        if (ch != 0.0f) b.x(quadratic) -= w * d / (ch * ch);
    } else if (which == Band::second && b.fitted(gain)) {
        weight_and_channel(b.g, w, ch);
        if (ch != 0.0f) b.x(gain) -= w * d / ch;
    } else if (which == Band::third && b.fitted(energy)) {
        const float f = u();
        // Same sign as the offset change: at f = 1 the distance between beam energy and offset is
        // kept.
        b.x(energy) += f * d;
    }
}

void energy_block(float s) {
    Block b{};
    float old = 0.0f, d = 0.0f;
    if (!main_change(energy, 0.5f, false, s, b, old, d)) return;
    const Band which = band(u());
    if (which == Band::first && b.fitted(gain)) {
        const float f = u();
        const float below = old - b.x(offset);
        if (below != 0.0f) {
            // Relative change of the beam energy's distance from the offset. With offset 100, a
            // move from 2000 to 2095 gives 1995/1900 - 1 = 0.05, and at f = 1 the gain grows by
            // the same 5%.
            const float r = (b.x(energy) - b.x(offset)) / below - 1.0f;
            b.x(gain) *= 1.0f + f * r;
        }
    } else if (which == Band::second && b.fitted(offset)) {
        const float f = u();
        b.x(offset) += f * d;
    }
}

void plain_block(std::int32_t k, bool multiplicative, float s) {
    Block b{};
    float old = 0.0f, d = 0.0f;
    main_change(k, 0.5f, multiplicative, s, b, old, d);
}

void limits() {
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        for (std::int32_t k = 1; k <= nexp_par; ++k) {
            if (!flag4par_iong(k, g)) continue;
            float v = exp_par(k, g);
            // For the resolution the bound routine receives the value from before this move,
            // parked in aux1_1024 by TRANSIT_CALIB.
            if (k == resolution) v = aux1_1024(g);
            if (k == resolution + 1) v = exp_par(resolution + 1, g);
            iong = g;
            fit_seam().LIMIT3(v, k, g);
        }
    }
}

float poly(std::int32_t i, std::int32_t g, float x) {
    return mspoly(i, 1, g) + mspoly(i, 2, g) * x + mspoly(i, 3, g) * x * x +
           mspoly(i, 4, g) * x * x * x;
}

void background_polynomials() {
    const float e = std::pow(var_move, 1.0f + 0.5f * u());
    const float amp = 0.2f * chmspoly * e;
    // Drawn once, so all elements of this call take the same branch.
    const bool scale = u() < 0.7f;
    for (std::int32_t i = 1; i <= nels; ++i) {
        const std::int32_t g = spectrum();
        if (flagmsfit(i, g) != 1) continue;
        if (scale) {
            // The cubic coefficient moves only when free_mspoly is 2; otherwise it keeps its
            // value.
            const std::int32_t last = free_mspoly(i, g) == 2 ? 4 : 3;
            for (std::int32_t c = 1; c <= last; ++c) mspoly(i, c, g) *= 1.0f + amp * gauss();
            if (last == 3) fit_seam().LIMITMS(i, g);
        } else {
            const auto x = static_cast<float>(xini(g, 1));
            // Background at the start of the first window, taken before the higher coefficients
            // change, so that LIMITMS1 gets the old value there.
            const float y = poly(i, g, x);
            for (std::int32_t c = 3; c <= 4; ++c) mspoly(i, c, g) *= 1.0f + amp * gauss();
            LIMITMS1(i, x, y, g);
        }
    }
}

}  // namespace

void TRANSIT_CALIB() {
    // Without spectra, spectrum() would return index 0.
    if (ngeom(is) < 1) return;
    ndp_background();
    const float f = 0.4f + 0.6f * u();
    // The exponent lies between 0.4 and 1, so for var_move = 0.01 the step size ranges from about
    // 0.16 down to 0.01.
    const float s = std::pow(var_move, f);
    quadratic_block(s);
    gain_block(s);
    offset_block(s);
    plain_block(charge, true, s);
    energy_block(s);
    for (const std::int32_t k : {7, 8, 9}) plain_block(k, false, s);
    // Has to precede the resolution step. Every spectrum is saved because the one to be moved is
    // drawn only inside plain_block.
    for (std::int32_t g = 1; g <= ngeom(is); ++g) aux1_1024(g) = exp_par(resolution, g);
    plain_block(resolution, false, s);
    limits();
    background_polynomials();
}

}  // namespace qvr
