#include "engine/physics/spreading.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/input/structure_state.hpp"
#include "engine/physics/resolution.hpp"
#include "engine/runtime/real_index.hpp"
#include "engine/runtime/strided_run.hpp"
#include "engine/simulation/calibration.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

float emean = 0.0f;
std::int32_t ichan = 0;
std::int32_t nkern_lo = 0;
std::int32_t nkern_hi = 0;
std::int32_t idepthcur = 0;
bool flag_newkern = false;
// The simulation's name for the latent bookkeeping switch, so that one switch serves both.
bool& flag_latent = flagnewb;

namespace {

constexpr float fwhm_per_sigma = 2.35482f;
constexpr float cut_sigmas = 4.798526f;            // Gaussian down to 1e-5 of its peak
constexpr float margin_sigmas = 3.034854f;         // Gaussian down to 1e-2 of its peak
constexpr float margin_sigmas_gamma = 3.7169223f;  // down to 1e-3
constexpr float sqrt_two_pi = 2.5066283f;
// A width of zero (or a table that gives less) still makes a kernel: all weight in the
// central channel, as the detector kernel of a perfect detector.
constexpr float min_sigma = 0.001f;

// The Gaussian kernel CONVDEPT built last: its width, geometry and the build it was.
float convdept_width = 0.0f;
std::int32_t convdept_geometry = -1;
std::uint64_t convdept_stamp = 0;

// CONVDEPTNRA keeps its own width per geometry.
struct NraKernel {
    float width = 0.0f;
    std::uint64_t stamp = 0;
};
std::vector<NraKernel> nra_kernels;

NraKernel& nra_kernel(std::int32_t g) {
    const auto i = static_cast<std::size_t>(std::max(g, 0));
    if (nra_kernels.size() <= i) nra_kernels.resize(i + 1);
    return nra_kernels[i];
}

bool kernel_still_there(std::int32_t g, std::uint64_t stamp) {
    return stamp != 0 && channel_kernel_stamp(g) == stamp;
}

// A real turned into a channel count or offset without overflowing the integer.
std::int32_t to_channel(float x) {
    return static_cast<std::int32_t>(held_index(x, -1000000000, 1000000000, "channel"));
}

struct Width {
    float value = 0.0f;
    bool inside = false;     // interpolated between two points of the table
    std::int32_t point = 0;  // the deeper point of that interval
};

// The width of table plane p at energy E, searched from the remembered point towards the
// surface.
Width look_up(std::int32_t iel, std::int32_t p, float E) {
    const std::int32_t npts = idepth(iong, iel);
    const std::int32_t n = std::clamp(idepthcur, 1, std::max(1, npts));
    // The table's points from 1 to n, reached through the checked accessor at both ends and
    // then read at the stride between points: the search runs once per spread channel.
    (void)depth(iong, iel, 1, n);
    (void)depth(iong, iel, p, n);
    const std::ptrdiff_t stride = n >= 2 ? &depth(iong, iel, 1, 2) - &depth(iong, iel, 1, 1) : 0;
    const StridedRun<float> energy_at(depth(iong, iel, 1, 1), stride, 1);
    const StridedRun<float> width_at(depth(iong, iel, p, 1), stride, 1);
    if (E < energy_at(n)) return {width_at(n), false, n};
    if (E > energy_at(1)) return {width_at(1), false, n};
    for (std::int32_t m = n; m >= 2; --m) {
        const float e_deep = energy_at(m);
        const float e_top = energy_at(m - 1);
        if (e_deep <= E && E <= e_top) {
            const float w_deep = width_at(m);
            const float w_top = width_at(m - 1);
            if (e_deep == e_top) return {0.5f * (w_deep + w_top), true, m};
            return {w_top + (w_deep - w_top) * (E - e_top) / (e_deep - e_top), true, m};
        }
    }
    return {width_at(1), false, n};
}

// The fit regions need room around them for the spread of the edges they hold.
void raise_margin(float sigma, float sigmas) {
    const std::int32_t w = to_channel(sigmas * sigma) + 1;
    if (w <= ifwhmx2(iong) || flagchain || forceroi(iong)) return;
    if (ifwhmx2ini(iong) <= 0) return;  // the ratio below has no logarithm
    const float g =
        -2.0f * std::log(0.01f * static_cast<float>(w) / static_cast<float>(ifwhmx2ini(iong)));
    if (!(g > 0.0f)) return;
    const std::int32_t w2 = to_channel(std::sqrt(g) * sigma) + 1;
    if (w2 > ifwhmx2(iong)) ifwhmx2(iong) = w2;
}

// Adds v to channel t of the element's spectrum and, in the latent-variable mode, to the
// layer's partial spectrum and its channel range.
void deliver(std::int32_t iel, std::int32_t layer, std::int32_t t, float v) {
    counts(t) += v;
    if (!flag_latent) return;
    b_ijk(iong, iel, layer, t) += v;
    k_ij(iong, iel, layer, 1) = std::min(k_ij(iong, iel, layer, 1), t);
    k_ij(iong, iel, layer, 2) = std::max(k_ij(iong, iel, layer, 2), t);
}

// The window of yields put back unspread (the gamma routine without a width or a loss).
void pass_through(std::int32_t iel, std::int32_t layer) {
    const std::int32_t nch = nchcompr(iong);
    for (std::int32_t i = -nkern_lo; i <= nkern_hi; ++i) {
        const std::int32_t c = ichan + i;
        if (c >= 1 && c <= nch) {
            counts(c) += values(i);
            if (flag_latent) b_ijk(iong, iel, layer, c) += values(i);
        }
    }
    if (flag_latent) {
        k_ij(iong, iel, layer, 1) = std::min(k_ij(iong, iel, layer, 1), ichan - nkern_lo);
        k_ij(iong, iel, layer, 2) = std::max(k_ij(iong, iel, layer, 2), ichan + nkern_hi);
    }
}

void build_spread_kernel(float width) {
    const float sigma = std::max(min_sigma, width / fwhm_per_sigma / exp_par(1, iong));
    raise_margin(sigma, margin_sigmas);
    build_channel_kernel(sigma);
}

// Spreads the window with the Gaussian kernel of geometry iong; side channels only inside
// the fit windows, the central one under the caller's rule. The spectrum builders call this
// once per channel: without the per-layer spectra the side loops run over the clipped offset
// ranges on the bare storage (each target channel still gets its one addition per input
// channel, so the sums are those of the plain loop).
template <class CentralOk>
void apply_gauss(std::int32_t iel, std::int32_t layer, CentralOk central_ok) {
    const std::int32_t lowest = std::max(1, xini(iong, 1));
    const std::int32_t highest = std::min(nchcompr(iong), xfin(iong, nrois(iong)));
    const std::int32_t h = ifwhmc(iong);
    if (flag_latent) {
        for (std::int32_t i = -nkern_lo; i <= nkern_hi; ++i) {
            const std::int32_t c = ichan + i;
            const float y = values(i);
            if (central_ok(c)) deliver(iel, layer, c, y * dsigmad(0, iong));
            for (std::int32_t j = 1; j <= h; ++j) {
                const float add = y * dsigmad(j, iong);
                if (c + j >= lowest && c + j <= highest) deliver(iel, layer, c + j, add);
                if (c - j >= lowest && c - j <= highest) deliver(iel, layer, c - j, add);
            }
        }
        return;
    }
    if (h >= 1) {
        // Reached through the checked accessors once, so a kernel or a window beyond the
        // arrays still stops in a checking build.
        (void)dsigmad(h, iong);
        if (highest >= lowest) {
            (void)counts(lowest);
            (void)counts(highest);
        }
    }
    const float* kernel = &dsigmad(0, iong);
    float* spec = &counts(1);  // spec[c - 1] is channel c
    for (std::int32_t i = -nkern_lo; i <= nkern_hi; ++i) {
        const std::int32_t c = ichan + i;
        const float y = values(i);
        if (central_ok(c)) counts(c) += y * kernel[0];
        // Offsets j with lowest <= c + j <= highest and lowest <= c - j <= highest.
        const std::int32_t up_from = std::max(1, lowest - c);
        const std::int32_t up_to = std::min(h, highest - c);
        for (std::int32_t j = up_from; j <= up_to; ++j) spec[c + j - 1] += y * kernel[j];
        const std::int32_t down_from = std::max(1, c - highest);
        const std::int32_t down_to = std::min(h, c - lowest);
        for (std::int32_t j = down_from; j <= down_to; ++j) spec[c - j - 1] += y * kernel[j];
    }
}

// Gamma-density integrand of the Romberg rule: shape p1, rate p2.
float pgamma_integrand(float x, float k, float l) {
    return PGAMMA(x, k, l);
}

}  // namespace

void CONVDEPT(std::int32_t iel, std::int32_t layer, std::int32_t plane) {
    const Width w = look_up(iel, plane, emean);
    const float F = w.value;
    // The width test first: most calls fail it, and the storage check costs more.
    const bool reuse = w.inside && !flag_newkern && convdept_geometry == iong && F > 0.0f &&
                       std::abs(F - convdept_width) / F < 0.002f &&
                       kernel_still_there(iong, convdept_stamp);
    if (!reuse) {
        convdept_width = F;
        if (w.inside) idepthcur = w.point;
        build_spread_kernel(F);
        convdept_geometry = iong;
        convdept_stamp = channel_kernel_stamp(iong);
    }
    const std::int32_t lowest = std::max(1, xini(iong, 1));
    const std::int32_t highest = std::min(nchcompr(iong), xfin(iong, nrois(iong)));
    apply_gauss(iel, layer, [&](std::int32_t c) { return c >= lowest && c <= highest; });
    flag_newkern = false;
}

void CONVDEPTNRA(std::int32_t iel, float E, std::int32_t layer) {
    const std::int32_t npts = idepth(iong, iel);
    float F = depth(iong, iel, 2, 1);
    // A table of one point has no interval to interpolate in: its one width holds.
    if (npts > 1 && E < depth(iong, iel, 1, 1)) {
        std::int32_t i = npts - 1;
        for (std::int32_t m = 1; m <= npts - 1; ++m) {
            if (depth(iong, iel, 1, m) >= E && E >= depth(iong, iel, 1, m + 1)) {
                i = m;
                break;
            }
        }
        const float e1 = depth(iong, iel, 1, i);
        const float e2 = depth(iong, iel, 1, i + 1);
        const float w1 = depth(iong, iel, 2, i);
        const float w2 = depth(iong, iel, 2, i + 1);
        F = e1 == e2 ? 0.5f * (w1 + w2) : w1 + (w2 - w1) * (E - e1) / (e2 - e1);
    }
    NraKernel& kept = nra_kernel(iong);
    const bool reuse =
        kernel_still_there(iong, kept.stamp) && F > 0.0f && std::abs(F - kept.width) / F < 0.002f;
    if (!reuse) {
        kept.width = F;
        build_spread_kernel(F);
        kept.stamp = channel_kernel_stamp(iong);
    }
    const std::int32_t nch = nchcompr(iong);
    apply_gauss(iel, layer, [&](std::int32_t c) { return c >= 1 && c <= nch; });
}

void CONVDEPT_GAMMA(std::int32_t iel, std::int32_t layer, std::int32_t plane) {
    const Width w = look_up(iel, plane, emean);
    if (w.inside) idepthcur = w.point;
    float F = w.value;
    if (plane == 2) {
        // The table's FWHM holds the detector; the loss distribution is what is left of it.
        const float det = exp_par(10, iong);
        const float rest = F * F - det * det;
        F = rest > 0.0f ? std::sqrt(rest) : 0.0f;
    }
    if (!(F > 0.0f)) {
        pass_through(iel, layer);
        return;
    }
    const float gain = exp_par(1, iong);
    const float sigma = F / fwhm_per_sigma / gain;
    sigfwhm(iong) = sigma;
    raise_margin(sigma, margin_sigmas_gamma);

    const std::int32_t B = ichan;
    const float Es = evals(2);
    const float Ec = CHANNEL2E(B);
    const float e0 = e0_beamfoil(iong);
    const float ebeam = exp_par(6, iong);
    float M = 0.0f;
    if (e0 == ebeam) {
        M = (Es - Ec) / gain;
    } else if (nraflag(iong)) {
        auto P = [](float E) {
            return anra(iong) * std::sqrt(E / 1000.0f) +
                   std::sqrt(anra(iong) * anra(iong) * E / 1000.0f + bnra(iong) +
                             cnra(iong) * E / 1000.0f);
        };
        M = (1000.0f * (P(e0) * P(e0) - P(ebeam) * P(ebeam)) + Es - Ec) / gain;
    } else {
        M = (Es - Ec + (e0 - ebeam) * recoi(iel, iong)) / gain;
    }
    // No loss (the surface), or none that can be computed: the yield stays where it is.
    if (!(M > 0.0f) || !std::isfinite(M) || !std::isfinite(sigma)) {
        pass_through(iel, layer);
        return;
    }
    M = std::max(M, 0.25f);
    const float k = (M / sigma) * (M / sigma);
    const float l = M / (sigma * sigma);

    const std::int32_t nch = nchcompr(iong);
    float U = M + cut_sigmas * sigma;
    while (PGAMMA(U, k, l) > 1e-5f && 1.2f * U <= static_cast<float>(nch)) U *= 1.2f;
    const std::int32_t imin = std::max(1, B + to_channel(M - 0.5f - U));
    const std::int32_t imax =
        std::min(nch, B + to_channel(M + 0.5f - std::max(0.0f, M - cut_sigmas * sigma)));

    static std::array<float, 500> work;
    float S = 0.0f;
    for (std::int32_t i = imin; i <= imax; ++i) {
        const float a = static_cast<float>(B) - 0.5f + M - static_cast<float>(i);
        const float b = static_cast<float>(B) + 0.5f + M - static_cast<float>(i);
        std::int32_t rows = 500;
        float step = (b - a) / 5555.0f;
        float result = 0.0f;
        float error = 0.0f;
        std::int32_t status = 0;
        QUAROM_PGAMMA(a, b, 1e-7f, rows, step, pgamma_integrand, k, l, work, result, error, status);
        dsigmad_gamma(i - imin + 1, iong) = result;
        S += result;
    }
    if (!std::isfinite(S)) {
        // A distribution too narrow for single precision: keep the yield in its channel.
        pass_through(iel, layer);
        return;
    }
    if (imax >= imin) {
        if (S > 1.0f) {
            for (std::int32_t i = 1; i <= imax - imin + 1; ++i) dsigmad_gamma(i, iong) /= S;
        } else if (k < 1.0f && S < 1.0f) {
            dsigmad_gamma(imax - imin + 1, iong) += 1.0f - S;
        }
    }
    for (std::int32_t i = imin; i <= imax; ++i) {
        const float wgt = dsigmad_gamma(i - imin + 1, iong);
        for (std::int32_t j = -nkern_lo; j <= nkern_hi; ++j) {
            const std::int32_t t = i + j;
            if (t >= 1 && t <= nch) deliver(iel, layer, t, values(j) * wgt);
        }
    }
    nkern_lo = B - imin;
    nkern_hi = imax - B;
    flag_newkern = false;
}

float PGAMMA(float x, float k, float l) {
    if (x < 0.0f) return 0.0f;
    x = std::max(x, 0.1f);
    const float s = 2.5066283f + 225.52559f / k - 268.29596f / (k + 1.0f) +
                    80.903084f / (k + 2.0f) - 5.0075788f / (k + 3.0f) + 1.146849e-2f / (k + 4.0f);
    const float ln_gamma = (k - 0.5f) * std::log(k + 4.65f) - (k + 4.65f) + std::log(s);
    return std::exp(k * std::log(l) - ln_gamma - l * x + (k - 1.0f) * std::log(x));
}

void QUAROM_PGAMMA(float a, float b, float tol, std::int32_t& rows, float& step, PgammaFunction f,
                   float p1, float p2, std::span<float> work, float& result, float& error,
                   std::int32_t& status) {
    if (rows < 2 || !(tol > 0.0f) || work.size() < static_cast<std::size_t>(rows)) {
        status = 1;
        return;
    }
    if (a == b) {
        rows = 0;
        result = 0.0f;
        error = 0.0f;
        step = 0.0f;
        status = 0;
        return;
    }
    const float span_ab = b - a;
    float h = std::trunc(std::min(std::abs(step), std::abs(span_ab)));
    h = std::copysign(h, span_ab);
    if (h == 0.0f) h = span_ab;
    std::int64_t n = static_cast<std::int64_t>(std::min((span_ab + h / 2.0f) / h, 1.0e9f));
    n = std::max<std::int64_t>(n, 1);

    float sum = (f(a, p1, p2) + f(b, p1, p2)) / 2.0f;
    for (std::int64_t i = 1; i <= n - 1; ++i) sum += f(a + static_cast<float>(i) * h, p1, p2);
    work[0] = h * sum;

    const std::int32_t max_rows = rows;
    for (std::int32_t r = 2; r <= max_rows; ++r) {
        h /= 2.0f;
        float mid = 0.0f;
        for (std::int64_t j = 1; j <= n; ++j) {
            mid += f(a + static_cast<float>(2 * j - 1) * h, p1, p2);
        }
        n *= 2;
        // Richardson extrapolation in place: work(m) of the previous row is read before the
        // new row overwrites it.
        float previous = work[0];
        work[0] = work[0] / 2.0f + h * mid;
        float v = 1.0f;
        for (std::int32_t m = 1; m <= r - 1; ++m) {
            const float old = m <= r - 2 ? work[static_cast<std::size_t>(m)] : 0.0f;
            v *= 4.0f;
            work[static_cast<std::size_t>(m)] =
                (v * work[static_cast<std::size_t>(m - 1)] - previous) / (v - 1.0f);
            previous = old;
        }
        const float last = work[static_cast<std::size_t>(r - 1)];
        error = std::abs(last - work[static_cast<std::size_t>(r - 2)]);
        step = h;
        if (error < tol) {
            rows = r;
            result = last;
            status = 0;
            return;
        }
        if (n > 128) {
            rows = r;
            result = last;
            status = 2;
            return;
        }
    }
    result = work[static_cast<std::size_t>(max_rows - 1)];
    status = 2;
}

void LOWE_DEPT(std::int32_t iel, std::int32_t k, float E, float& mean, float& weight) {
    const float V = lowe_strag(iel, k);
    if (!(V > 0.0f) || E - cut_sigmas * std::sqrt(V) >= 0.0f) {
        mean = E;
        weight = 1.0f;
        return;
    }
    const float sigma = std::sqrt(V);
    const float top = E + cut_sigmas * sigma;
    if (!(top > 0.0f)) {
        // The whole distribution lies below zero energy: nothing is kept.
        mean = 0.0f;
        weight = 0.0f;
        return;
    }
    const float h = top / 20.0f;
    std::array<float, 41> s{};
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float d = E - 0.5f * h * static_cast<float>(i);
        s[i] = std::exp(-d * d / (2.0f * sigma * sigma));
    }
    const float norm = h / (sqrt_two_pi * sigma);
    float sum = 0.0f;
    float moment = 0.0f;
    for (std::size_t bin = 1; bin <= 20; ++bin) {
        const float p =
            (s[2 * bin - 2] / 6.0f + 2.0f / 3.0f * s[2 * bin - 1] + s[2 * bin] / 6.0f) * norm;
        sum += p;
        moment += (static_cast<float>(bin) - 0.5f) * h * p;
    }
    weight = sum;
    mean = moment / sum;
}

}  // namespace qvr
