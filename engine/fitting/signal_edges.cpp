/*
 * Places one spectrum's signals and background in channels, working through shared arrays instead
 * of return values. The edge calculation turns beam energy and calibration into xfinel, held
 * inside the fit window. The background guess fits a falling line to the logarithm of the counts
 * and leaves a prefactor and a decimal slope in ndpback, which the adding step then reads for the
 * spectrum iong. The surface height only reads tables and changes no shared state.
 */
#include "engine/fitting/signal_edges.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/readgeo.hpp"
#include "engine/runtime/console.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

NdpGuess ndp_guess;

namespace {

// A table index from a real position: nearest entry, kept inside 0..last.
std::int32_t table_entry(float position, std::int32_t last) {
    // Adding 0.5 before truncation rounds to the nearest entry: 2.6 becomes 3.1 and gives 3. The
    // negated test also sends a position that is not a number to 0, and large positions return
    // before the cast, which is undefined for values an integer cannot hold.
    const float p = position + 0.5F;
    if (!(p > 0.0F)) return 0;
    if (p >= static_cast<float>(last)) return last;
    return std::min(last, static_cast<std::int32_t>(p));
}

// A channel number 1..last from a real channel number; a position that is not a number
// (a calibration without gain) gives channel 1.
std::int32_t channel_in(float ch, std::int32_t last) {
    if (!(ch >= 1.0F)) return 1;
    if (ch >= static_cast<float>(last)) return last;
    return static_cast<std::int32_t>(ch);
}

// The geometry of the sample's neutron-depth spectrum.
std::int32_t ig_ndp() {
    return ndp_iong;
}

// With a zero prefactor NDPEXP adds nothing. Both values being 0 also means that the next
// GUESS_NDPEXP call tries again, so warned_sample keeps the message from repeating for the same
// sample.
void no_ndp_guess() {
    ndpback(1) = 0.0F;
    ndpback(2) = 0.0F;
    if (ndp_guess.warned_sample != is) {
        ndp_guess.warned_sample = is;
        say("NDP background could not be guessed from the data; none is used");
    }
}

}  // namespace

void XFINMAX(std::int32_t& g) {
    if (nraflag(g) || pixeflag(g) || nels < 1) return;
    const float e0 = exp_par(6, g);
    const float gain = exp_par(1, g);
    const float offset = exp_par(2, g);
    const float quad = exp_par(5, g);
    // Without a fit window the signal is limited by the spectrum alone.
    const std::int32_t window_end = nrois(g) >= 1 ? xfin(g, nrois(g)) : nchcompr(g);
    for (std::int32_t i = 1; i <= nels; ++i) {
        if (!fsigfact(i, 1, g)) continue;
        // Energy of the edge at the surface, before the loss in the foil is taken off.
        float e = (recoi(i, g) + maxdk(i, g)) * e0;
        if (ffoil(g)) {
            // Edges outside the foil's loss table take its nearest entry.
            const std::int32_t m =
                afoil(g) != 0.0F ? table_entry((e - bfoil(g)) / afoil(g), nfoilstep_max) : 0;
            // ithick_active chooses the foil entry, so the caller has to have set it.
            e -= deltfoil(m, g, ithick_active);
        }
        const float w = e - offset;
        // Solves w = gain·ch + quad·ch². With gain 2, quad 0.01 and w 300, disc is 16 and ch is (4
        // - 2) / 0.02 = 100. Without a quadratic term, or without a real root, the linear form w /
        // gain is used.
        const float disc = gain * gain + 4.0F * quad * w;
        float ch = 0.0F;
        if (disc > 0.0F && quad != 0.0F)
            ch = (std::sqrt(disc) - gain) / (2.0F * quad);
        else
            ch = w / gain;
        const std::int32_t c = channel_in(ch + 1.0F, std::max(1, window_end));
        xfinel(i, g) = std::min(nchcompr(g), std::max(1, std::min(window_end, c)));
    }
}

void GUESS_NDPEXP() {
    // A nonzero value in either place counts as already given and is kept.
    if (ndpback(1) != 0.0F || ndpback(2) != 0.0F) return;
    const std::int32_t g = ig_ndp();
    if (g < 1 || g > ngeom(is)) return;
    const std::int32_t n = nchcompr(g);
    auto y = [g](std::int32_t k) { return data(k, g); };

    // The maximum of the first channels; a start of zeros widens the search, but only the
    // first quarter may supply the maximum.
    std::int32_t kmax = 0;
    float ymax = 0.0F;
    // With 512 channels the passes end at channels 32, 64, 128 and 128; the first pass that finds
    // a positive count ends the search.
    for (std::int32_t divisor = 16; divisor >= 2 && ymax == 0.0F; divisor /= 2) {
        const std::int32_t last = std::min(n / divisor, n / 4);
        for (std::int32_t k = 1; k <= last; ++k) {
            if (y(k) > ymax) {
                ymax = y(k);
                kmax = k;
            }
        }
    }
    ndp_guess.kmax = kmax;
    ndp_guess.k2 = 0;
    if (!(ymax > 0.0F)) {
        no_ndp_guess();
        return;
    }

    // The falling envelope from the maximum: every new lowest count.
    float sx = 0.0F;
    float sy = 0.0F;
    float sxy = 0.0F;
    float sxx = 0.0F;
    std::int32_t npts = 0;
    // Collects the sums for a least-squares line of log10(count) against channel. Counts passed in
    // must be positive.
    auto add = [&](std::int32_t k, float v) {
        const auto x = static_cast<float>(k);
        const float l = std::log10(v);
        sx += x;
        sy += l;
        sxy += x * l;
        sxx += x * x;
        npts += 1;
    };
    add(kmax, ymax);
    float lowest = ymax;
    for (std::int32_t k = kmax + 1; k <= n; ++k) {
        if (y(k) <= 0.0F) break;
        // Only strict new lows count, so peaks and plateaus are left out: 100, 80, 90, 70
        // contributes 100, 80 and 70.
        if (y(k) < lowest) {
            lowest = y(k);
            add(k, y(k));
        }
    }
    // One point fixes no slope; the denominator of s would be zero.
    if (npts < 2) {
        no_ndp_guess();
        return;
    }
    const auto nn = static_cast<float>(npts);
    const float xm = sx / nn;
    const float ym = sy / nn;
    const float s = (sxy / nn - xm * ym) / (sxx / nn - xm * xm);
    const float t = ym - s * xm;
    for (std::int32_t k = 1; k <= n; ++k)
        aux1_512(k) = std::pow(10.0F, t + s * static_cast<float>(k));
    auto f = [](std::int32_t k) { return aux1_512(k); };

    // The channel furthest below the envelope line, where the line still matters.
    std::int32_t k2 = 0;
    float best = 1.0F;
    for (std::int32_t k = kmax; k <= n; ++k) {
        if (y(k) <= 0.0F) break;
        // Channels where the line has dropped below 1 % of its value at kmax are skipped, since
        // small counts there would give misleading ratios.
        if (f(k) < 0.01F * f(kmax)) continue;
        const float ratio = y(k) / f(k);
        if (ratio < best) {
            best = ratio;
            k2 = k;
        }
    }
    ndp_guess.k2 = k2;
    if (k2 == 0 || k2 == kmax) {
        no_ndp_guess();
        return;
    }
    const float l1 = std::log10(f(kmax));
    // The second point lies a quarter of the way from the count up to the envelope: count 40 and
    // envelope 80 give 50.
    const float l2 = std::log10((3.0F * y(k2) + f(k2)) / 4.0F);
    aux2_512(1) = static_cast<float>(kmax);
    aux3_512(1) = l1;
    aux2_512(2) = static_cast<float>(k2);
    aux3_512(2) = l2;
    // k2 is above kmax here, because the search starts at kmax and equality has returned already.
    const float b = (l2 - l1) / static_cast<float>(k2 - kmax);
    ndpback(2) = b;
    // Carries the line back to channel 0. For l1 = 3 at channel 10 and l2 = 2 at channel 110, b is
    // -0.01 and the prefactor is 10^3.1, about 1259.
    ndpback(1) = std::pow(10.0F, l1 - b * static_cast<float>(kmax));
}

// The range runs from the start of the first window to the end of the last, gaps between windows
// included. The background is added in place, so a second call on the same totspc adds it twice.
void NDPEXP() {
    if (nrois(iong) < 1) return;
    const std::int32_t first = std::max(1, xini(iong, 1));
    const std::int32_t last = std::min(nchcompr(iong), xfin(iong, nrois(iong)));
    for (std::int32_t k = first; k <= last; ++k)
        totspc(k, iong) += ndpback(1) * std::pow(10.0F, ndpback(2) * static_cast<float>(k));
}

float SURFACE_YIELD(std::int32_t& g, std::int32_t& iel) {
    if (nels < 1) return 0.0F;
    const float e0 = exp_par(6, g);
    const float k = recoi(iel, g);
    // Zero is the answer for inputs that would otherwise divide by zero or give a meaningless
    // table position.
    if (!(e0 > 0.0F) || scross(g) <= 0.0F || xnnstop(g) <= 0.0F) return 0.0F;
    float s = 0.0F;
    for (std::int32_t n = 1; n <= nisotop(iel); ++n) s += sigfact(iel, n, g) * ABUN(iel, n);
    s *= cinc(g);
    s *= nonrutcs(iel, table_entry(e0 / scross(g), icross), g);
    s /= e0 * e0;
    const std::int32_t m_in = table_entry(e0 / xnnstop(g), innstop);
    const std::int32_t m_out = table_entry(k * e0 / xnnstop(g), innstop);
    float eps_in = 0.0F;
    float eps_out = 0.0F;
    // Stopping is summed over the elements with the weights cp(2, j): the way in at the beam
    // energy, the way out at the energy k·e0 after the collision.
    for (std::int32_t j = 1; j <= nels; ++j) {
        eps_in += nnstop(j, m_in, g, 1) * cp(2, j);
        eps_out += nnstop(j, m_out, g, 2) * cp(2, j);
    }
    const float denominator = factg1(g) * k * eps_in + factg2(g) * eps_out;
    if (denominator == 0.0F) return 0.0F;
    return s / denominator;
}

}  // namespace qvr
