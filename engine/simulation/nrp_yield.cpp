/*
 * Computes the yield of a narrow-resonance scan point from a tabulated cross section.
 * nrp_slab_cross_section takes the energies and spreads at both faces of a slab and hands them to
 * RESONANCE_NRP, which samples the slab at several energies and averages them. Each sample folds
 * the table with an energy distribution, either a Gaussian or a gamma-shaped loss combined with
 * the beam spread, and INTERP_SIGMA supplies the table's mean over each bin. nrp_slab_yield then
 * sums over the slabs. The table search position and the work buffers persist between slabs, so
 * slabs are best taken in increasing order from the surface.
 */
#include "engine/simulation/nrp_yield.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "engine/physics/interp.hpp"
#include "engine/runtime/console.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

// One buffer set serves every nrp_slab_cross_section call, so its vectors keep their capacity from
// slab to slab; two such calls must not run at the same time.
NrpWork nrp_slab_work;
std::int32_t nrp_spread_pos = 1;

namespace {

constexpr float kCut = 4.798526f;       // the Gaussian falls to 1e-5 of its peak here (sigmas)
constexpr float kSqrt2Pi = 2.5066283f;  // sqrt(2 pi)
constexpr std::int32_t kMode1Bins = 50;
// nrp_loss_grid yields at most 400 + 100 loss bins, which is this limit; the fixed arrays of
// single_mode2 are sized from it and must grow with it.
constexpr std::int32_t kMaxLossBins = 500;
constexpr std::int32_t kMaxBeamBins = 200;
constexpr std::int32_t kMaxWidenings = 100;
constexpr std::int32_t kRombergRows = 20;

// Interval i of the table with ecross(i) <= x < ecross(i + 1), found from the lookup bin of x
// upward; n when x lies at or above the last point's interval.
std::int32_t find_interval(float x, const NrpTable& t) {
    const float cellf = x / t.w;
    std::int32_t cell = 0;
    if (cellf >= static_cast<float>(t.m)) {
        cell = t.m;
    } else if (cellf > 0.0f) {
        cell = static_cast<std::int32_t>(cellf);
    }
    // The walk only goes upward, so the lookup entry must not point past the interval that holds
    // x. It stops at an x equal to ecross[i + 1], leaving that x in the interval below.
    std::int32_t i = std::clamp(t.indexcross[cell], 0, t.n);
    while (i < t.n && x > t.ecross[i + 1]) ++i;
    return i;
}

// Value of interval k's straight line at x.
double line_at(const NrpTable& t, std::int32_t k, double x) {
    const double xa = t.ecross[k], xb = t.ecross[k + 1];
    // Two table points at the same energy would divide by zero; the left value is taken. Outside
    // the interval the line is simply extended.
    if (xb == xa) return t.cross[k];
    return t.cross[k] + (x - xa) * (double(t.cross[k + 1]) - t.cross[k]) / (xb - xa);
}

// Integral of the table from lo (in interval i) to hi (in interval j > i). The difference of
// the running integral is taken piece by piece, so the large values high up a table do not
// cancel; below the first table energy nothing is counted.
double window_area(const NrpTable& t, std::int32_t i, double lo, std::int32_t j, double hi) {
    const double x0 = t.ecross[0];
    lo = std::max(lo, x0);
    hi = std::max(hi, x0);
    double area = 0.0;
    // Three parts are added: the rest of interval i, the whole intervals between, and the start of
    // interval j. With energies 0, 10, 20, 30, values 0, 1, 1, 3 and a window 5..25 they are 3.75
    // + 10 + 7.5 = 21.25, a mean of 1.0625 over the width 20.
    const double top_i = t.ecross[i + 1];
    if (top_i > lo) area += (top_i - lo) * (line_at(t, i, lo) + t.cross[i + 1]) / 2.0;
    // Many intervals are taken from intcross at once, which requires it to be the running
    // trapezoid integral of this same table; up to 15 whole intervals are summed directly.
    if (j - i > 16) {
        area += double(t.intcross[j]) - double(t.intcross[i + 1]);
    } else {
        for (std::int32_t k = i + 1; k < j; ++k) {
            area += (double(t.ecross[k + 1]) - t.ecross[k]) *
                    (double(t.cross[k + 1]) + t.cross[k]) / 2.0;
        }
    }
    const double bottom_j = std::max(double(t.ecross[j]), lo);
    if (hi > bottom_j) area += (hi - bottom_j) * (double(t.cross[j]) + line_at(t, j, hi)) / 2.0;
    return area;
}

// Simpson bin weights of a Gaussian of standard deviation s on bins of width p: w(0) and
// w(k), k = 1 .. K. Returns w0 + 2 sum of wk.
float gaussian_weights(float s, float p, std::int32_t K, float* w) {
    const float two_s2 = 2.0f * s * s;
    const auto g = [two_s2](float x) { return std::exp(-x * x / two_s2); };
    const float c = p / (kSqrt2Pi * s);
    // Simpson's rule on the centre bin weighs both edges at 1/6 each; they are equal by symmetry,
    // hence 1/3 for one of them. The weights are not normalised here, so callers divide by the
    // returned sum. s must be positive.
    w[0] = c * (2.0f / 3.0f * g(0.0f) + 1.0f / 3.0f * g(p / 2.0f));
    float sum = w[0];
    for (std::int32_t k = 1; k <= K; ++k) {
        const float kp = static_cast<float>(k) * p;
        w[k] = c * (2.0f / 3.0f * g(kp) + 1.0f / 6.0f * (g(kp - p / 2.0f) + g(kp + p / 2.0f)));
        sum += 2.0f * w[k];
    }
    return sum;
}

float single_mode1(float E, float s, const NrpTable& t) {
    if (!(s > 0.0f)) return INTERP_SIGMA(E, 0.01f, t);
    // The 101 samples reach kCut * s to either side: s = 0.5 gives p of about 0.048 and an
    // outermost sample about 2.4 from E.
    const float p = kCut * s / static_cast<float>(kMode1Bins);
    std::array<float, kMode1Bins + 1> w{};
    const float norm = gaussian_weights(s, p, kMode1Bins, w.data());
    float sum = w[0] * INTERP_SIGMA(E, p, t);
    for (std::int32_t k = 1; k <= kMode1Bins; ++k) {
        const float kp = static_cast<float>(k) * p;
        sum += w[k] * (INTERP_SIGMA(E + kp, p, t) + INTERP_SIGMA(E - kp, p, t));
    }
    // Dividing by the weight sum makes a flat cross section come back unchanged despite the cut
    // tails.
    return sum / norm;
}

// Romberg table over [a, b] with the first step h (b - a divided into whole steps).
template <class F>
float romberg_table(float a, float b, float h, F&& f, float tol) {
    const float span = b - a;
    std::int32_t nint = static_cast<std::int32_t>(std::lround(span / h));
    nint = std::max(nint, 1);
    h = span / static_cast<float>(nint);
    float sum = f(a) / 2.0f + f(b) / 2.0f;
    for (std::int32_t i = 1; i < nint; ++i) sum += f(a + static_cast<float>(i) * h);
    std::array<float, kRombergRows> prev{};
    std::array<float, kRombergRows> row{};
    // The first column holds trapezoid sums; each row halves the step and evaluates only the new
    // midpoints. The next column is (4 T(h/2) - T(h)) / 3, which is Simpson's rule, and later
    // columns remove higher error terms in the same way.
    prev[0] = h * sum;
    float trap = prev[0];
    for (std::int32_t r = 2; r <= kRombergRows; ++r) {
        h /= 2.0f;
        float mids = 0.0f;
        for (std::int32_t i = 1; i <= nint; ++i) mids += f(a + static_cast<float>(2 * i - 1) * h);
        nint *= 2;
        trap = trap / 2.0f + h * mids;
        row[0] = trap;
        float four = 1.0f;
        for (std::int32_t k = 1; k < r; ++k) {
            four *= 4.0f;
            row[k] = (four * row[k - 1] - prev[k - 1]) / (four - 1.0f);
        }
        // The tolerance is absolute, not relative to the integral. If no row meets it, the last
        // row's best estimate is returned without notice.
        if (std::fabs(row[r - 1] - row[r - 2]) < tol) return row[r - 1];
        prev = row;
    }
    return row[kRombergRows - 1];
}

template <class F>
void romberg(float a, float b, float tol, float& step, F&& f, float& result) {
    // Without a positive tolerance neither result nor step is touched, so the caller must
    // initialise both.
    if (!(tol > 0.0f)) return;
    if (a == b) {
        step = 0.0f;
        result = 0.0f;
        return;
    }
    const float span = b - a;
    // The requested step is cut to a whole number, and a step below 1 therefore becomes 0 and is
    // replaced by the whole span: over 0..2 a step of 0.0036 starts as a single interval of 2.
    // Copying the sign of the span lets the limits run downward too.
    float h = std::trunc(std::min(std::fabs(step), std::fabs(span)));
    h = std::copysign(h, span);
    if (h == 0.0f) h = span;
    step = h;
    result = romberg_table(a, b, h, f, tol);
}

void say_ignored(const char* what) {
    say(what);
    say("Will ignore this energy and continue to next value");
}

}  // namespace

float INTERP_SIGMA(float E, float width, const NrpTable& t) {
    // The sign of the width is dropped, because the loss grid passes its negative bin step as the
    // width.
    float h = std::fabs(width);
    float lo = std::max(E - h / 2.0f, 0.0f);
    float hi = std::max(E + h / 2.0f, 0.0f);
    // A window reaching below zero energy keeps only its positive part and is centred anew: E = 1
    // with width 6 becomes 0..4 with E = 2. A window wholly at or below zero counts as no cross
    // section.
    if (lo == 0.0f) {
        if (hi == 0.0f) return 0.0f;
        E = hi / 2.0f;
        h = hi;
    }
    if (t.n <= 0) return t.cross[0];
    const std::int32_t i = find_interval(lo, t);
    const std::int32_t j = find_interval(hi, t);
    // As soon as one end lies above the last table point, the last tabulated value stands for the
    // whole window.
    if (i >= t.n || j >= t.n) return t.cross[t.n];
    // Within one interval the table is a straight line, whose mean over the window is its value at
    // the centre, so no integration is needed.
    if (i == j || !(hi > lo)) return static_cast<float>(line_at(t, i, E));
    // The window's own width: in single precision a narrow window high up the table is
    // rounded to the energy grid, and its area must be divided by the width it really has.
    return static_cast<float>(window_area(t, i, lo, j, hi) / (double(hi) - double(lo)));
}

float INTERP_SIGMA(float E, const float* ecross, const float* cross, const float* intcross,
                   std::int32_t n, float width, const std::int32_t* indexcross, float w,
                   std::int32_t m) {
    return INTERP_SIGMA(E, width, NrpTable{ecross, cross, intcross, n, indexcross, w, m});
}

NrpLossGrid nrp_loss_grid(float E, float s, float E0) {
    NrpLossGrid grid;
    float Q = E0 - E;
    // A vanishing or negative loss is raised to a small positive one, so that a and r stay
    // positive. s must be positive as well, since it is a divisor below.
    if (Q < 1.0e-4f) Q = 1.0e-4f;
    grid.Q = Q;
    // Shape a and rate r are chosen so that the gamma distribution has mean a / r = Q and variance
    // a / r^2 = s^2: Q = 4 and s = 2 give a = 4 and r = 1.
    grid.a = (Q / s) * (Q / s);
    grid.r = Q / (s * s);
    const float ratio = std::min(100.0f * s / Q, 400.0f);
    // Relatively broader distributions get more bins: Q = 4 and s = 2 give 50 + 100 = 150, and the
    // cap holds N at 500.
    grid.N = static_cast<std::int32_t>(ratio) + 100;
    const float d = 4.291932f * s;
    float U = Q + d;
    const float L = std::max(Q - d, 0.0f);
    // The gamma distribution has a longer tail upward than a Gaussian, so the upper end is pushed
    // out by a fifth at a time until the density there is negligible.
    if (U >= 0.0f) {
        for (std::int32_t k = 0; k < kMaxWidenings; ++k) {
            if (!(GAMMA_DIST(std::max(U, 1.0e-4f), grid.a, grid.r) > 1.0e-5f)) break;
            U *= 1.2f;
        }
    }
    grid.U = U;
    grid.L = L;
    // V is negative, because bin 0 sits at the largest loss U and bin N at the smallest, L.
    grid.V = (L - U) / static_cast<float>(grid.N);
    return grid;
}

namespace {

float single_mode2(float E, float s, float E0, float b, const NrpTable& t, NrpLossGrid* observed) {
    if (b > 0.0f) {
        if (s < b) {
            say_ignored(
                "Something is wrong in resonance_nrp; sigma is smaller than beam energy "
                "spread");
            return 0.0f;
        }
        // The total spread contains the beam's own, which is taken out in quadrature and folded
        // back in later: s = 5 and b = 3 leave 4 for the loss distribution.
        s = std::sqrt(s * s - b * b);
    }
    // With no loss spread left there is no gamma distribution to build, and its parameters would
    // divide by zero; a plain window mean replaces it.
    if (!(s > 0.0f)) return b > 0.0f ? INTERP_SIGMA(E, b, t) : INTERP_SIGMA(E, 0.01f, t);
    if (E0 - E < 0.0f) {
        say_ignored("Something is wrong in resonance_nrp; energy larger than maximum energy");
        return 0.0f;
    }
    NrpLossGrid grid = nrp_loss_grid(E, s, E0);
    const std::int32_t N = grid.N;
    const float V = grid.V;
    const float aV = std::fabs(V);
    const float a = grid.a;
    const float r = grid.r;
    // The density's constant part, once per call: the same terms in the same order as
    // GAMMA_DIST, so the values are the same.
    const float lg = LN_GAMMA(a);
    const float alnr = a * std::log(r);
    const auto density = [a, r, lg, alnr](float x) {
        if (x < 0.0f) return 0.0f;
        if (x < 1.0e-4f) x = 1.0e-4f;
        return std::exp(alnr + (a - 1.0f) * std::log(x) - r * x - lg);
    };

    // Probability of each loss bin m = 0 .. N.
    std::array<float, kMaxLossBins + 1> p{};
    float S = 0.0f;
    for (std::int32_t m = 0; m <= N; ++m) {
        // Bins are centred on U + m V and clipped at zero loss, so no probability is assigned to
        // an energy gain at this stage.
        const float X = std::max(grid.U + static_cast<float>(m) * V, 0.0f);
        const float lo = std::max(X - aV / 2.0f, 0.0f);
        const float hi = X + aV / 2.0f;
        float step = (hi - lo) / 555.0f;
        float value = 0.0f;
        romberg(lo, hi, 1.0e-6f, step, density, value);
        p[m] = value;
        S += value;
    }
    if (S > 1.000001f) {
        for (std::int32_t m = 0; m <= N; ++m) p[m] /= S;
    } else if (S < 0.999999f) {
        // For a < 1 the density rises without bound towards zero loss, and the quadrature misses
        // part of that peak. Here Q < s, so L is 0 and bin N lies at zero loss; it receives the
        // missing share, for example 0.03 when S = 0.97. For other shapes the bins are scaled up
        // evenly.
        if (a < 1.0f) {
            p[N] += 1.0f - S;
        } else if (S > 0.0f) {
            for (std::int32_t m = 0; m <= N; ++m) p[m] /= S;
        }
    }

    std::int32_t K = 0;
    std::array<float, kMaxLossBins + 2 * kMaxBeamBins + 1> q{};  // q(j) at j + kMaxBeamBins
    // A beam spread that is small against the bin width is left out of the folding; K then stays 0
    // and the loss bins are used as they are.
    if (b > 0.0f && 14.395577f * b > aV) {
        const float kf = std::min(kCut * b / aV, static_cast<float>(kMaxBeamBins));
        // K is the beam's half-width in loss bins: b = 1 with bins of 0.5 gives 9.6, hence K = 10.
        // The cap at kMaxBeamBins keeps j + kMaxBeamBins inside q at both ends.
        K = std::min(static_cast<std::int32_t>(kf) + 1, kMaxBeamBins);
        std::array<float, kMaxBeamBins + 1> w{};
        const float norm = gaussian_weights(b, aV, K, w.data());
        // Normalised weights keep the total probability unchanged when p is spread into q.
        for (std::int32_t k = 0; k <= K; ++k) w[k] /= norm;
        for (std::int32_t m = 0; m <= N; ++m) {
            if (p[m] == 0.0f) continue;
            for (std::int32_t j = m - K; j <= m + K; ++j) {
                q[j + kMaxBeamBins] += p[m] * w[std::abs(j - m)];
            }
        }
    } else {
        for (std::int32_t m = 0; m <= N; ++m) q[m + kMaxBeamBins] = p[m];
    }
    grid.K = K;
    // Filled only when the full calculation is reached; the early returns above leave the caller's
    // grid untouched.
    if (observed != nullptr) *observed = grid;

    float result = 0.0f;
    for (std::int32_t j = -K; j <= N + K; ++j) {
        const float qj = q[j + kMaxBeamBins];
        if (qj == 0.0f) continue;
        // Bin j stands for a loss of U + j V below E0. Indices beyond N can mean a negative loss,
        // that is, beam particles above the nominal energy.
        result += qj * INTERP_SIGMA(E0 - (grid.U + static_cast<float>(j) * V), V, t);
    }
    return result;
}

}  // namespace

float RESONANCE_NRP_SINGLE(float E, float spread, std::int32_t mode, float E0, float beam_spread,
                           const NrpTable& t, NrpLossGrid* observed) {
    if (mode == 1) return single_mode1(E, spread, t);
    if (mode == 2) return single_mode2(E, spread, E0, beam_spread, t, observed);
    return 0.0f;
}

float RESONANCE_NRP(std::int32_t& index, float E_top, float E_bottom, float spread_top,
                    float spread_bottom, float& cached, std::int32_t mode, float beam_spread,
                    float E0, const NrpTable& t, std::int32_t nwork, NrpWork& work) {
    const auto single = [&](float E, float s) {
        // A function set in the work structure replaces the built-in point calculation for every
        // sample.
        if (work.single) return work.single(E, s);
        return RESONANCE_NRP_SINGLE(E, s, mode, E0, beam_spread, t);
    };
    // A slab without energy loss has no range to average over, and the division at the end would
    // be by zero; one sample at the mean spread is used.
    if (E_top == E_bottom) {
        index = 0;
        cached = single(E_top, (spread_top + spread_bottom) / 2.0f);
        return cached;
    }

    // Energy points: the ends and every table energy strictly inside, each with the midpoint
    // before it. The scan starts at the interval holding E_top.
    std::vector<float>& energy = work.energy;
    // Two points for each of up to index table energies, plus the top, the last midpoint and the
    // bottom, give 2 * index + 3.
    const std::size_t need =
        std::max<std::size_t>(2 * static_cast<std::size_t>(std::max(index, 0)) + 3,
                              static_cast<std::size_t>(std::max(nwork, 0)));
    if (energy.capacity() < need) energy.reserve(need);
    energy.clear();
    energy.push_back(E_top);
    // On entry index is the highest table point considered; 0 means the slab is not split. The
    // energies must fall from E_top to E_bottom for this downward scan to find the points inside.
    std::int32_t v = std::min(index, t.n);
    if (v >= 1) v = std::min(v, find_interval(E_top, t));
    for (; v >= 1; --v) {
        const float ev = t.ecross[v];
        if (ev >= E_top) continue;
        if (ev <= E_bottom) break;  // the table ascends: nothing further down lies inside
        // The midpoint goes in before the table energy, since it needs the previous panel end at
        // the back. From 10 to 4 with a table energy of 8 the list becomes 10, 9, 8, 6, 4.
        energy.push_back((energy.back() + ev) / 2.0f);
        energy.push_back(ev);
    }
    energy.push_back((energy.back() + E_bottom) / 2.0f);
    energy.push_back(E_bottom);
    index = 0;

    const std::size_t npts = energy.size();
    std::vector<float>& s = work.s;
    s.resize(npts);
    const float slope = (spread_bottom - spread_top) / (E_bottom - E_top);
    // A non-negative cached value is taken as the sample at E_top and saves computing it again. On
    // return cached holds the sample at E_bottom, ready for a neighbouring slab that starts there;
    // a negative value forces a fresh sample.
    s[0] = cached >= 0.0f ? cached : single(E_top, spread_top);
    for (std::size_t k = 1; k < npts; ++k) {
        const float sigma = spread_top + slope * (energy[k] - E_top);
        s[k] = single(energy[k], k + 1 == npts ? spread_bottom : sigma);
    }
    cached = s[npts - 1];

    float sum = 0.0f;
    // Each group of three points is one Simpson panel of its own width, and neighbouring panels
    // share an end. Splitting at the table energies keeps the kinks of the table at panel ends.
    for (std::size_t k = 0; k + 2 < npts; k += 2) {
        sum += (s[k] + 4.0f * s[k + 1] + s[k + 2]) * (energy[k] - energy[k + 2]) / 6.0f;
    }
    return sum / (E_top - E_bottom);
}

void ROMBERG(float a, float b, float tol, float& step, RombergFunction f, float p1, float p2,
             float& result) {
    romberg(
        a, b, tol, step, [f, p1, p2](float x) { return f(x, p1, p2); }, result);
}

float GAMMA_DIST(float x, float a, float r) {
    if (x < 0.0f) return 0.0f;
    // Near zero the density is held at its value at 1e-4, so it stays finite for a < 1. Working
    // with logarithms avoids overflow of the separate powers and of the gamma function for large
    // a.
    if (x < 1.0e-4f) x = 1.0e-4f;
    return std::exp(a * std::log(r) + (a - 1.0f) * std::log(x) - r * x - LN_GAMMA(a));
}

float LN_GAMMA(float x) {
    // A Lanczos-type series for positive x. At x = 1 the terms give about 0.866 - 5.650 + 4.784 =
    // 0, the logarithm of Gamma(1) = 1.
    const float series = 2.5066283f + 225.52559f / x - 268.29596f / (x + 1.0f) +
                         80.903084f / (x + 2.0f) - 5.0075788f / (x + 3.0f) +
                         0.011468490f / (x + 4.0f);
    return (x - 0.5f) * std::log(x + 4.65f) - (x + 4.65f) + std::log(series);
}

float NRP_NPB(std::int32_t n, const float* thickness, float path, const float* cross,
              const float* flux, float scale, float efficiency) {
    float sum = 0.0f;
    // The arrays are read from offset 0 and need at least n entries; n of zero or less gives a
    // yield of 0.
    for (std::int32_t k = 0; k < n; ++k) sum += thickness[k] * cross[k] * flux[k];
    return 0.0062415097f * path * scale * efficiency * sum;
}

namespace {

// Spread of the beam at energy E from the scan point's stored table (energies falling along
// the table); 0 without a table.
float stored_spread(float E, std::int32_t& pos) {
    const std::int32_t g = iong;
    const std::int32_t p = pointer_nrp_iong(g);
    if (!de_depth_nrp.allocated() || !idepth_nrp.allocated()) return 0.0f;
    if (p < 1 || p > de_depth_nrp.ubound(1) || inrp < 1 || inrp > de_depth_nrp.ubound(2))
        return 0.0f;
    // The stored point count is held to the array's own extent before it is used to compute
    // offsets.
    const std::int32_t n = std::min<std::int32_t>(
        idepth_nrp(p, inrp), static_cast<std::int32_t>(de_depth_nrp.ubound(4)));
    if (n <= 0) return 0.0f;
    if (n == 1) return de_depth_nrp(p, inrp, 2, 1);
    // The first index varies fastest in memory, so successive points of one table lie a whole
    // block of the first three dimensions apart, the third having two entries: energy and spread.
    const std::ptrdiff_t stride = de_depth_nrp.size(1) * de_depth_nrp.size(2) * 2;
    const float* xt = &de_depth_nrp(p, inrp, 1, 1);
    const float* yt = &de_depth_nrp(p, inrp, 2, 1);
    std::int32_t flag = 0;
    // The position may come from another, longer table and is reset when it does not fit this one.
    if (pos < 1 || pos >= n) pos = 1;
    const float x1 = xt[0];
    const float xn = xt[static_cast<std::ptrdiff_t>(n - 1) * stride];
    if (E <= x1 && E >= xn) {
        // Inside: the search runs upward from pos; a point above it starts again at the top.
        if (E > xt[static_cast<std::ptrdiff_t>(pos - 1) * stride]) pos = 1;
    }
    return INTERP_XDECREASE_BOTTOMUP(xt, yt, E, pos, n, flag, stride, stride);
}

}  // namespace

float nrp_slab_cross_section(std::int32_t j) {
    const std::int32_t g = iong;
    const std::int32_t first = nraelem(g);
    // The first slabs start a new pass through the depth, so the search position left by the
    // previous pass is dropped.
    if (j <= 2) nrp_spread_pos = 1;
    float s1 = 0.0f;
    float s2 = 0.0f;
    if (flag_lowe(g)) {
        // lowe_strag holds variances, hence the roots; the clamp keeps a slightly negative value
        // from becoming NaN.
        s1 = std::sqrt(std::max(lowe_strag(first, j), 0.0f));
        s2 = std::sqrt(std::max(lowe_strag(first, j + 1), 0.0f));
    } else {
        s1 = stored_spread(EIN(g, j), nrp_spread_pos);
        s2 = stored_spread(EIN(g, j + 1), nrp_spread_pos);
    }
    const float b = bes(g);
    if (fbeamfoil(g) && b > 0.0f) {
        const float F = md_bes(g) > 0.0f ? md_bes(g) : bes_min;
        s1 = std::sqrt(std::max(0.0f, b - F * F / 5.5451775f)) + s1;
    }
    // The table is a view of the shared arrays, not a copy. Its offsets start at 0, so offset nnrp
    // is element nnrp + 1 and the table has nnrp + 1 points.
    const NrpTable t{&sigma_nrp_xnr(1),
                     &sigma_nrp_data(1),
                     &sigma_nrp_intdata(1),
                     nnrp,
                     &indexnr(0, first, g),
                     scross(g),
                     icross};
    // Every slab is split at the table energies it holds: a fresh index and no cached value.
    std::int32_t index = nnrp;
    float cached = -1.0f;
    return RESONANCE_NRP(index, EIN(g, j), EIN(g, j + 1), s1, s2, cached, f_strag_function(g),
                         std::sqrt(std::max(b, 0.0f)), e0_beamfoil(g), t, 2 * nnrp + 3,
                         nrp_slab_work);
}

float nrp_slab_yield(std::int32_t n, float cinc, float q, float eff) {
    // Slabs 1..n are summed from the shared arrays, so their cross sections and fluxes must
    // already be stored when this is called.
    return NRP_NPB(n, &ntot_nrp(1), cinc, &sigma_nrp_s(1), &flux_nrp(1), q, eff);
}

}  // namespace qvr
