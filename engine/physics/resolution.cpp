#include "engine/physics/resolution.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/simulation/calibration.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

constexpr float fwhm_per_sigma = 2.35482f;
// Half-width, in sigmas, where a Gaussian has fallen to 1e-5 of its peak.
constexpr float cut_sigmas = 4.798526f;
constexpr float sqrt_two_pi = 2.5066283f;

// Every kernel build gets a number. A geometry's entry also keeps what the build left in the
// arrays, so that a kernel whose storage was made again (a new sample) or written by other
// code is not taken for the one built.
struct Stamp {
    std::uint64_t number = 0;
    float sigma = 0.0f;
    std::int32_t half = -1;
    float centre = 0.0f;
};
std::uint64_t builds = 0;
std::vector<Stamp> stamps;                   // last build of each geometry's kernel
std::vector<std::uint64_t> detector_stamps;  // the build that was ICONV's, by geometry

bool in_storage(std::int32_t g) {
    return sigfwhm.allocated() && ifwhmc.allocated() && dsigmad.allocated() &&
           g >= sigfwhm.lbound(1) && g <= sigfwhm.ubound(1) && g >= ifwhmc.lbound(1) &&
           g <= ifwhmc.ubound(1) && g >= dsigmad.lbound(2) && g <= dsigmad.ubound(2);
}

std::uint64_t current_stamp(std::int32_t g) {
    if (g < 0 || static_cast<std::size_t>(g) >= stamps.size() || !in_storage(g)) return 0;
    const Stamp& s = stamps[static_cast<std::size_t>(g)];
    if (s.half != ifwhmc(g) || s.sigma != sigfwhm(g) || s.centre != dsigmad(0, g)) return 0;
    return s.number;
}

std::uint64_t stamp_of(const std::vector<std::uint64_t>& table, std::int32_t g) {
    if (g < 0 || static_cast<std::size_t>(g) >= table.size()) return 0;
    return table[static_cast<std::size_t>(g)];
}

template <class T>
void set_stamp(std::vector<T>& table, std::int32_t g, const T& value) {
    if (g < 0) return;
    const auto i = static_cast<std::size_t>(g);
    if (table.size() <= i) table.resize(i + 1);
    table[i] = value;
}

// Half-width of a kernel of width sigma: at least 5 channels, below the channel count. The
// reach is compared as a real first so that a huge width cannot overflow the integer.
std::int32_t kernel_half_width(float sigma, std::int32_t nch) {
    const float reach = cut_sigmas * sigma;
    std::int32_t h = nch - 1;
    if (reach < static_cast<float>(nch)) h = std::max(5, static_cast<std::int32_t>(reach) + 1);
    return std::max(0, std::min(h, nch - 1));
}

// Adds y spread with the kernel of geometry iong around channel c into spectrum channels
// 1 .. nch.
template <class Spectrum>
void spread_channel(Spectrum& spec, std::int32_t c, float y, std::int32_t nch) {
    const std::int32_t h = ifwhmc(iong);
    spec(c) += y * dsigmad(0, iong);
    for (std::int32_t j = 1; j <= h; ++j) {
        const float add = y * dsigmad(j, iong);
        if (c + j <= nch) spec(c + j) += add;
        if (c - j >= 1) spec(c - j) += add;
    }
}

template <class Spectrum>
void smear(Spectrum& spec, std::int32_t mode) {
    const std::int32_t nch = nchcompr(iong);
    const std::int32_t first = xini(iong, 1);
    const std::int32_t last = xfin(iong, nrois(iong));
    const float gain = exp_par(1, iong);
    const float fwhm0 = exp_par(10, iong);
    const float slope = exp_par(11, iong);

    std::int32_t c1 = 0;
    std::int32_t c2 = 0;
    const bool constant = mode != -1 && slope == 0.0f;
    auto width = [&](std::int32_t c) {
        return std::max(1.0f, (slope * CHANNEL2E(c) + fwhm0) / fwhm_per_sigma / gain);
    };
    if (constant) {
        // The energy-spread convolution shares the kernel storage and may have left its own;
        // so may an energy-dependent or widened smearing of this geometry. Either way the
        // detector kernel is made again rather than smearing with someone else's.
        const std::uint64_t mine = stamp_of(detector_stamps, iong);
        if (flagfwhm(iong) > 1 || mine == 0 || mine != channel_kernel_stamp(iong)) ICONV();
        const std::int32_t h = ifwhmc(iong);
        c1 = std::max(1, first - h);
        c2 = std::min(nch, last + h);
    } else {
        const float low_factor = mode == -1 ? 3.0f : 1.0f;
        c1 = std::max(
            1, first - (static_cast<std::int32_t>(cut_sigmas * low_factor * width(first)) + 1));
        c2 = std::min(nch, last + static_cast<std::int32_t>(cut_sigmas * width(last)) + 1);
    }
    if (c2 < c1) return;

    for (std::int32_t c = c1; c <= c2; ++c) {
        aux1_512(c) = spec(c);
        spec(c) = 0.0f;
    }
    float built = -1.0f;  // width of the kernel built last by this smearing
    for (std::int32_t c = c1; c <= c2; ++c) {
        const float y = aux1_512(c);
        if (!(y > 0.0f)) continue;
        if (!constant) {
            float sigma = width(c);
            // A range of one channel has no slope to fall along: it keeps the tripled width.
            if (mode == -1) {
                sigma *=
                    c2 > c1 ? 3.0f - 2.0f * static_cast<float>(c - c1) / static_cast<float>(c2 - c1)
                            : 3.0f;
            }
            // The construction is deterministic: an equal width gives the same kernel.
            if (sigma != built) {
                build_channel_kernel(sigma);
                built = sigma;
            }
        }
        spread_channel(spec, c, y, nch);
    }
}

struct CountsSpectrum {
    float& operator()(std::int32_t c) { return counts(c); }
};
struct TotalSpectrum {
    float& operator()(std::int32_t c) { return totspc(c, iong); }
};

}  // namespace

void build_channel_kernel(float sigma) {
    sigfwhm(iong) = sigma;
    const std::int32_t h = kernel_half_width(sigma, nchcompr(iong));
    ifwhmc(iong) = h;
    // exp(-x^2 / (2 sigma^2)) at x = i/2, by the product recurrence
    // g(i+1) = g(i) r(i), r(i+1) = r(i) q with r(0) = exp(-d), q = exp(-2d), d = 1/(8 sigma^2):
    // two exponentials per kernel instead of one per point (the spreading rebuilds kernels
    // along every signal). In double, the products stay within a few 1e-16 of the
    // exponentials over any kernel length.
    const double d = 0.125 / (static_cast<double>(sigma) * static_cast<double>(sigma));
    const double q = std::exp(-2.0 * d);
    double r = std::exp(-d);
    double gv = 1.0;
    float* const aux = &aux_rj(0);
    (void)aux_rj(2 * h + 1);
    for (std::int32_t i = 0; i <= 2 * h + 1; ++i) {
        aux[i] = static_cast<float>(gv);
        gv *= r;
        r *= q;
    }
    const float norm = sqrt_two_pi * sigma;
    (void)dsigmad(h, iong);
    float* const __restrict kernel = &dsigmad(0, iong);
    const float* const __restrict g_at = aux;
    // The weights each on their own, a loop the compiler vectorises, then their sum in the
    // order of the channels as before.
    kernel[0] = (g_at[1] / 3.0f + 2.0f / 3.0f) / norm;
    for (std::int32_t j = 1; j <= h; ++j) {
        kernel[j] = (2.0f / 3.0f * g_at[2 * j] + (g_at[2 * j - 1] + g_at[2 * j + 1]) / 6.0f) / norm;
    }
    float sum = kernel[0];
    for (std::int32_t j = 1; j <= h; ++j) sum += 2.0f * kernel[j];
    if (sum > 1.0f) {
        for (std::int32_t j = 0; j <= h; ++j) kernel[j] /= sum;
    }
    set_stamp(stamps, iong, Stamp{++builds, sigma, h, dsigmad(0, iong)});
}

std::uint64_t channel_kernel_stamp(std::int32_t g) {
    return current_stamp(g);
}

void ICONV() {
    build_channel_kernel(std::max(0.001f, exp_par(10, iong) / fwhm_per_sigma / exp_par(1, iong)));
    set_stamp(detector_stamps, iong, channel_kernel_stamp(iong));
}

void CONVFWHM(std::int32_t mode) {
    if (mode == 0) {
        TotalSpectrum spec;
        smear(spec, mode);
    } else if (mode == 1 || mode == -1) {
        CountsSpectrum spec;
        smear(spec, mode);
    }
}

}  // namespace qvr
