/*
 * Converts layer concentrations to a SIMS signal over depth, and measured signals back to
 * concentrations. SIMS_CALC lays out the grid, averages the layers into bins, smears them into
 * aux_y and then applies the response table; SIMS_PLINKET builds the inverse table and looks the
 * values up in it. Both visit their values in the ascending order made by SORT, so the table is
 * walked once. They share yield_sims and index_sims, so each call replaces the other's result, and
 * sims_npts changes meaning from grid bins to measured values.
 */
#include "engine/simulation/sims_response.hpp"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

FArray<float, 1> sigma_x_sims{"sigma_x_sims"};
FArray<float, 1> sigma_y_sims{"sigma_y_sims"};
std::int32_t sims_nresp = 0;
float sims_norm = 1.0f;
float sims_fwhm0 = 0.0f;
float sims_dfwhm = 0.0f;
float sims_step = 0.0f;
std::int32_t sims_ilast = 0;
std::int32_t sims_npts = 0;
float sims_slope = 0.0f;
float sims_intercept = 0.0f;
FArray<float, 2> yield_sims{"yield_sims"};
FArray<float, 1> aux_y{"aux_y"};
FArray<std::int32_t, 1> index_sims{"index_sims"};
FArray<float, 1> invsigma_x{"invsigma_x"};
FArray<float, 1> invsigma_y{"invsigma_y"};
std::function<void(std::string_view name)> sims_alloc_hook;

void ensure_sims_response_arrays() {
    // Allocates only when absent, so a response table already filled in survives repeated calls.
    if (!sigma_x_sims.allocated()) sigma_x_sims.allocate(kSimsResponseMax);
    if (!sigma_y_sims.allocated()) sigma_y_sims.allocate(kSimsResponseMax);
}

void release_sims_tables() {
    yield_sims.deallocate();
    aux_y.deallocate();
    index_sims.deallocate();
    invsigma_x.deallocate();
    invsigma_y.deallocate();
}

namespace {

constexpr float kFwhm = 2.35482f;
// At this many standard deviations the Gaussian has dropped to about 1e-5 of its peak, which sets
// how far a kernel reaches.
constexpr float kCut = 4.798526f;
constexpr float kSqrt2Pi = 2.5066283f;
constexpr std::int32_t kMaxKernel = 500;

// Sizes one of the module's tables afresh; a failure stops with the table's name.
template <class A, class... D>
void size_table(A& table, D... dims) {
    const std::string name = table.name();
    try {
        if (sims_alloc_hook) sims_alloc_hook(name);
        table.deallocate();
        // SIMS_CALC adds onto aux_y without clearing it first, so a freshly sized table has to
        // start at zero.
        table.allocate(dims...);
    } catch (const std::bad_alloc&) {
        stop("Memory allocation problem with " + name);
    } catch (const StopRun&) {
        stop("Memory allocation problem with " + name);
    }
}

// Whole part of a non-negative quotient, held to [0, cap].
std::int32_t held(float x, std::int32_t cap) {
    // Written as a negated test so that NaN also gives 0; the cap is compared before the cast
    // because converting a too large float is undefined.
    if (!(x > 0.0f)) return 0;
    if (x >= static_cast<float>(cap)) return cap;
    return static_cast<std::int32_t>(x);
}

// Simpson bin weights of a Gaussian of standard deviation s on bins of width D, not
// normalised: w(0) .. w(U).
std::int32_t kernel(float s, float D, std::vector<float>& w) {
    // One bin more than the cut needs, at most kMaxKernel. With s = D the quotient is 4.8, so U =
    // 5. Both s and D must be positive.
    const std::int32_t U = std::min(held(kCut * s / D, kMaxKernel) + 1, kMaxKernel);
    w.assign(static_cast<std::size_t>(U) + 1, 0.0f);
    const float two_s2 = 2.0f * s * s;
    const auto G = [two_s2](float x) { return std::exp(-x * x / two_s2); };
    const float k0 = D / (kSqrt2Pi * s);
    // Simpson's rule weights the bin centre 4/6 and each edge 1/6; here both edges are equal,
    // hence 1/3. For s = D this gives about 0.383.
    w[0] = k0 * (2.0f / 3.0f * G(0.0f) + 1.0f / 3.0f * G(D / 2.0f));
    for (std::int32_t k = 1; k <= U; ++k) {
        const float kd = static_cast<float>(k) * D;
        w[static_cast<std::size_t>(k)] =
            k0 * (2.0f / 3.0f * G(kd) + 1.0f / 6.0f * (G(kd - D / 2.0f) + G(kd + D / 2.0f)));
    }
    return U;
}

// Sensitivity between points k and k + 1 at c; a segment of zero width gives its lower point.
float segment(const float* x, const float* y, std::int32_t k, float c) {
    const float x1 = x[k - 1], x2 = x[k];
    if (x2 == x1) return y[k - 1];
    return y[k - 1] + (c - x1) * (y[k] - y[k - 1]) / (x2 - x1);
}

}  // namespace

SimsGrid sims_grid(float T) {
    SimsGrid grid;
    const float D = sims_step;
    if (!(D > 0.0f) || !std::isfinite(D)) return grid;
    // With D = 1, a constant width of 10 and T = 100, h and a are 20 and o is 100, so nbin = 100 +
    // 20 + 21 + 2 = 143.
    grid.h = held(kCut * sims_fwhm0 / kFwhm / D, kSimsBinsMax);
    grid.a = held((sims_dfwhm * T + sims_fwhm0) * kCut / kFwhm / D, kSimsBinsMax);
    grid.o = held(T / D, kSimsBinsMax);
    std::int32_t a1 = grid.a + 1;
    // When the grid would exceed its limit, the room below the profile is cut first; the bins
    // above the surface and over the profile keep their number as long as they fit.
    if (grid.o + grid.h + grid.a + 3 > kSimsBinsMax)
        a1 = std::max(kSimsBinsMax - 2 - grid.o - grid.h, 0);
    grid.a = a1 - 1;
    grid.nbin = std::min(grid.o + grid.h + a1 + 2, kSimsBinsMax);
    return grid;
}

void sims_bin_means(const float* thick_sims, const float* conc_sims, std::int32_t L, float D,
                    std::int32_t nbins, float* out) {
    // Layers lie one after the other from the surface; below layer L the concentration is 0.
    std::int32_t layer = 1;
    double top = 0.0;  // depth of the top of `layer`
    for (std::int32_t b = 0; b < nbins; ++b) {
        const double lo = static_cast<double>(b) * D;
        const double hi = static_cast<double>(b + 1) * D;
        // Layers that end at or above the bin's top are dropped for good, since later bins lie
        // deeper. A layer that crosses the bin's lower edge stays current for the next bin.
        while (layer <= L && top + thick_sims[layer - 1] <= lo) {
            top += thick_sims[layer - 1];
            ++layer;
        }
        double sum = 0.0;
        double ltop = top;
        for (std::int32_t l = layer; l <= L && ltop < hi; ++l) {
            const double lbot = ltop + thick_sims[l - 1];
            const double overlap = std::min(hi, lbot) - std::max(lo, ltop);
            if (overlap > 0.0) sum += overlap * conc_sims[l - 1];
            ltop = lbot;
        }
        // Dividing by the full bin width dilutes a partly filled bin. With D = 2, a 3 nm layer at
        // 1.0 above a thick one at 0.5 gives 1.0 for the first bin and (1 + 0.5) / 2 = 0.75 for
        // the second.
        out[b] = static_cast<float>(sum / D);
    }
}

void SIMS_CALC(const float* thick_sims, const float* conc_sims, const float* sigma_x,
               const float* sigma_y) {
    const std::int32_t L = std::max(sims_ilast, 0);
    float T = 0.0f;
    for (std::int32_t l = 0; l < L; ++l) T += thick_sims[l];
    const SimsGrid grid = sims_grid(T);
    const float D = sims_step;
    // Without a depth step (nothing profiled, no resolution) the grid is one empty bin at the
    // surface.
    const std::int32_t nbin = std::max(grid.nbin, 1);
    sims_npts = nbin;
    size_table(yield_sims, 2, nbin);
    size_table(aux_y, nbin);
    size_table(index_sims, nbin);
    if (grid.nbin < 1) return;
    const std::int32_t h = grid.h;
    for (std::int32_t j = 1; j <= nbin; ++j) {
        // Bin h + 3 is the first below the surface: its centre is at 0.5 D. The h + 2 bins before
        // it have negative depths and receive only smeared signal.
        yield_sims(1, j) = (static_cast<float>(j) - static_cast<float>(h) - 2.5f) * D;
    }

    // Mean concentration of the bins below the surface.
    const std::int32_t first = h + 3;
    // o is a whole number of bins, so one more is taken to catch the remainder of the profile.
    const std::int32_t last = std::min(grid.o + h + 3, nbin);
    if (last >= first) {
        std::vector<float> means(static_cast<std::size_t>(last - first + 1));
        sims_bin_means(thick_sims, conc_sims, L, D, last - first + 1, means.data());
        for (std::int32_t j = first; j <= last; ++j) {
            yield_sims(2, j) = means[static_cast<std::size_t>(j - first)];
        }
    }

    // Smearing with the depth resolution at each bin's depth.
    std::vector<float> w;
    std::int32_t U = -1;
    bool built = false;
    for (std::int32_t j = std::max(h + 2, 1); j <= last; ++j) {
        const float c = yield_sims(2, j);
        if (!(c > 0.0f)) continue;
        // The width grows with depth and is given as FWHM, so it is divided by kFwhm to get the
        // standard deviation at this bin's centre.
        const float s = (sims_dfwhm * yield_sims(1, j) + sims_fwhm0) / kFwhm;
        if (!(s > 0.0f)) {
            aux_y(j) += c;  // no resolution here: the bin keeps its own value
            continue;
        }
        // With a constant width one kernel serves all bins; otherwise it is rebuilt for each bin.
        if (!built || sims_dfwhm != 0.0f) {
            U = kernel(s, D, w);
            built = true;
        }
        aux_y(j) += c * w[0];
        // The spread is clipped at both ends of the grid, and what would fall outside is dropped
        // rather than folded back.
        const std::int32_t up = std::min(U, nbin - j);
        const std::int32_t down = std::min(U, j - 1);
        for (std::int32_t k = 1; k <= up; ++k) aux_y(j + k) += c * w[static_cast<std::size_t>(k)];
        for (std::int32_t k = 1; k <= down; ++k) aux_y(j - k) += c * w[static_cast<std::size_t>(k)];
    }

    // Response: the bins in ascending order of concentration, walking the table once.
    for (std::int32_t j = 1; j <= nbin; ++j) index_sims(j) = j;
    // The smeared concentrations now live in aux_y, so row 2 of yield_sims is free to take the
    // signal.
    SORT(nbin, aux_y.data(), index_sims.data());
    const std::int32_t n = sims_nresp;
    const float f = sims_norm;
    std::int32_t k = 1;
    bool beyond = false;
    for (std::int32_t i = 1; i <= nbin; ++i) {
        const std::int32_t j = index_sims(i);
        const float c = aux_y(j);
        if (c == 0.0f) {
            yield_sims(2, j) = 0.0f;
            continue;
        }
        if (n < 1) {  // no table: unit sensitivity
            yield_sims(2, j) = f * c;
            continue;
        }
        if (!beyond && c < sigma_x[0]) {  // below the table its first sensitivity holds
            yield_sims(2, j) = f * c * sigma_y[0];
            continue;
        }
        while (!beyond && k < n && c > sigma_x[k]) ++k;
        if (beyond || k >= n) {
            // Later bins are at least as concentrated, so once past the table they all take its
            // last sensitivity. A table of one point comes here as well.
            beyond = true;
            yield_sims(2, j) = f * c * sigma_y[n - 1];
            continue;
        }
        // Sensitivity is interpolated, then multiplied by the concentration. With points (0.2, 1)
        // and (0.4, 3) and f = 10, c = 0.3 gives sensitivity 2 and signal 6.
        yield_sims(2, j) = f * c * segment(sigma_x, sigma_y, k, c);
    }
}

void SIMS_PLINKET(const float* data_sims, const float* sigma_x, const float* sigma_y) {
    const std::int32_t n = std::max(sims_nresp, 0);
    // The caller sets sims_npts to the number of measured values before this call, because
    // SIMS_CALC leaves its own bin count there.
    const std::int32_t nv = std::max(sims_npts, 0);
    const float f = sims_norm;
    // The values are copied first: they may be a row of the table about to be replaced.
    std::vector<float> values(data_sims, data_sims + nv);
    size_table(invsigma_x, n);
    size_table(invsigma_y, n);
    size_table(yield_sims, 1, nv);
    size_table(index_sims, nv);
    sims_slope = 0.0f;
    sims_intercept = 0.0f;
    for (std::int32_t i = 1; i <= n; ++i) {
        // The signal the forward calculation gives at each table point: (0.2, 1) and (0.4, 3) with
        // f = 10 become 2 and 12.
        invsigma_x(i) = sigma_y[i - 1] > 0.0f ? f * sigma_x[i - 1] * sigma_y[i - 1] : 0.0f;
    }
    bool rises = false;
    bool falls = false;
    for (std::int32_t i = 2; i <= n; ++i) {
        if (invsigma_x(i) > invsigma_x(i - 1)) rises = true;
        if (invsigma_x(i) < invsigma_x(i - 1)) falls = true;
    }
    // A signal that both rises and falls along the table could belong to two concentrations, so
    // all results are set to 0. Signals 2, 12 and 8, for instance, pass 10 twice.
    if (rises && falls) {
        say("SIMS response function ambiguous");
        yield_sims = 0.0f;
        return;
    }
    for (std::int32_t i = 1; i <= n; ++i) invsigma_y(i) = sigma_x[i - 1];
    if (n == 0 || nv == 0) return;

    // The line that continues the table beyond its last point.
    if (n == 1 || invsigma_x(n) == invsigma_x(n - 1)) {
        // Without a usable last segment the slope stays 0 and the last concentration is held.
        sims_intercept = invsigma_y(n);
    } else {
        // With signals 2 and 12 for concentrations 0.2 and 0.4 the slope is 0.02 and the intercept
        // 0.16, so a signal of 20 gives 0.56.
        sims_slope = (invsigma_y(n) - invsigma_y(n - 1)) / (invsigma_x(n) - invsigma_x(n - 1));
        sims_intercept = invsigma_y(n) - sims_slope * invsigma_x(n);
    }

    for (std::int32_t i = 1; i <= nv; ++i) index_sims(i) = i;
    SORT(nv, values.data(), index_sims.data());
    // Signal per unit concentration below the table; dividing by it undoes the forward step there,
    // and a zero value falls back to the first concentration.
    const float first_signal = f * sigma_y[0];
    std::int32_t k = 1;
    bool beyond = false;
    for (std::int32_t i = 1; i <= nv; ++i) {
        const std::int32_t m = index_sims(i);
        const float v = values[static_cast<std::size_t>(m - 1)];
        float c = 0.0f;
        if (!(v > 0.0f)) {
            c = 0.0f;
        } else if (n == 1) {
            c = invsigma_y(1);
        } else if (!beyond && v < invsigma_x(1)) {
            // Below the table: the first point's sensitivity holds.
            c = first_signal != 0.0f ? v / first_signal : invsigma_y(1);
        } else {
            while (!beyond && k < n && v > invsigma_x(k + 1)) ++k;
            if (beyond || k >= n) {
                beyond = true;
                c = sims_slope * v + sims_intercept;
            } else {
                const float x1 = invsigma_x(k), x2 = invsigma_x(k + 1);
                // This is linear in the signal, while the forward step is linear in the
                // sensitivity, so the two agree at the table points but can differ between them:
                // the signal 6 from 0.3 above comes back as 0.28.
                c = x2 == x1 ? invsigma_y(k)
                             : invsigma_y(k) +
                                   (v - x1) * (invsigma_y(k + 1) - invsigma_y(k)) / (x2 - x1);
            }
        }
        // m is the value's place in the input, so results keep the order of the measured points.
        yield_sims(1, m) = c;
    }
}

void SORT(std::int32_t n, const float* x, std::int32_t* index) {
    if (n < 2) return;
    std::int32_t gap = 1;
    while (gap <= n / 5) gap *= 5;
    for (; gap >= 1; gap /= 5) {
        for (std::int32_t i = gap; i < n; ++i) {
            const std::int32_t v = index[i];
            const float key = x[v - 1];
            std::int32_t j = i;
            // Only the index moves, x is left as it is. The bound on j is tested first so that
            // index is not read before its start.
            while (j >= gap && x[index[j - gap] - 1] > key) {
                index[j] = index[j - gap];
                j -= gap;
            }
            index[j] = v;
        }
    }
}

}  // namespace qvr
