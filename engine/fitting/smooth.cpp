/*
 * Smooths the spectrum in daxx with a weighted spline, leaving values in sdata and slopes in
 * sm.sderiv. SMOOTH drives it: a first spline supplies a smoothed curve and its slope, RECPEAKS
 * looks for extrema in counts and slope, ELIMPEAK turns them into peak and edge tables, and
 * GAUSHIT refines those by fitting and raises the spline weights around them before the final
 * passes. The stages communicate through smooth_module, npeaks and nedges, so they must run in
 * that order after SMOOTH has cleared the tables. The fitting routines share one file-level
 * window, which makes them unfit for concurrent or nested use.
 */
#include "engine/fitting/smooth.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ostream>

#include "engine/fitting/cfsp.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

// Used lengths of the 1-based tables peakpos and edgepos. SMOOTH zeroes both and ELIMPEAK sets
// them; the later fits change positions but not counts.
std::int32_t npeaks = 0;
std::int32_t nedges = 0;
SmoothModule smooth_module;

namespace {

SmoothModule& sm = smooth_module;

// A negative index would wrap to a huge one here, so callers must clamp before they subscript.
inline std::size_t u(std::int32_t i) {
    return static_cast<std::size_t>(i);
}
// Truncates toward zero, held within +-1e9 so that channel sums and differences of the results
// stay integers; a value that is not a number has no channel at all.
inline std::int32_t itrunc(float v) {
    // std::clamp hands a NaN straight through, and casting that to an integer is undefined, hence
    // the stop before the cast.
    if (std::isnan(v)) stop(" Peak search: a channel position is not a number");
    return static_cast<std::int32_t>(std::clamp(v, -1.0e9f, 1.0e9f));
}

// The current fit window, points 1 .. npts.
std::array<float, smooth_capacity + 1> fx{};
// Indexed from 1 like fx, with element 0 unused. FITG stores the counts multiplied by its sign, so
// a dip is fitted as a bump.
std::array<float, smooth_capacity + 1> fy{};
std::array<float, smooth_capacity + 1> fwt{};  // sqrt(|y| + 1) of each point
// Number of loaded points the merit sums over. SGRIDLS and FCHISQ set it again from their npts
// argument, so that argument must not exceed what was last loaded.
std::int32_t fnpts = 0;
// Starting centre of the current fit, the fixed point around which confine limits the fitted one.
float fc0 = 0.0f;

// The discriminator takes no edge when it is fixed or switched off, or when the edge lies
// above a tenth of the channels: those calls do nothing. Only the others reach the routine.
void make_lld_from_edge(float position) {
    if (f_lld(iong) || f_lld_off(iong)) return;
    if (position > static_cast<float>(nchcompr(iong)) / 10.0f) return;
    fit_seam().MAKE_LLD(position);
}

// Parameter order throughout the fits: p[0] and p[1] are baseline offset and slope, p[2] the
// centre, p[3] and p[4] the left and right sigma, p[5] the height. The sigma floor of 0.2 keeps
// the division in merit_sum finite. With fc0 = 100 and w = 1.5 the centre is held within 97 ..
// 103.
void confine(std::array<float, 6>& p, float w) {
    p[3] = std::max(p[3], 0.2f);
    p[4] = std::max(p[4], 0.2f);
    p[2] = std::min(std::max(p[2], fc0 - 2.0f * w), fc0 + 2.0f * w);
}

// The model is a straight baseline plus a Gaussian with a separate sigma on either side of the
// centre. The baseline runs over the point index i, not over the channel x, so p[1] is a slope per
// point and p[0] belongs to i = 0. Multiplying by fwt lets high points count more.
float merit_sum(const std::array<float, 6>& p) {
    float sum = 0.0f;
    for (std::int32_t i = 1; i <= fnpts; ++i) {
        const float x = fx[u(i)];
        const float s = x <= p[2] ? p[3] : p[4];
        const float dx = x - p[2];
        const float model =
            p[0] + static_cast<float>(i) * p[1] + p[5] * std::exp(-dx * dx / (2.0f * s * s));
        const float r = model - fy[u(i)];
        sum += r * r * fwt[u(i)];
    }
    return sum;
}

// Mean merit per point. It writes the confined values back into p, so evaluating a trial point may
// change parameters other than the one being varied.
float merit(std::array<float, 6>& p, float w) {
    confine(p, w);
    return merit_sum(p) / (fnpts > 0 ? static_cast<float>(fnpts) : 1.0f);
}

// Value polynomial of a side's weight from its half width.
float weight_of_half_width(float h) {
    // The exponential keeps the weight positive whatever the polynomial gives. A half width of 3
    // yields about exp(2.32) = 10.2. weights_from_fit uses the polynomial up to 15 and a constant
    // 0.25 beyond, because a polynomial of this degree cannot be extrapolated.
    const float q =
        11.8742f +
        h * (-10.1593f +
             h * (4.53601f + h * (-1.08729f + h * (0.146387f + h * (-0.0111459f +
                                                                    h * (0.000448249f +
                                                                         h * -0.00000739747f))))));
    return std::exp(q);
}

// Channels count from 1 while wspline counts from 0, hence the shift; n is the last index, so
// channel n + 1 is still valid. Taking the maximum makes overlapping windows keep the stronger
// weight whatever order they are applied in.
void raise_weight(std::int32_t channel, float v, std::int32_t n) {
    if (channel < 1 || channel > n + 1) return;
    float& wt = sm.wspline[u(channel - 1)];
    wt = std::max(wt, v);
}

// Clipping first bounds the loop even for far-off limits; a range that ends up reversed does
// nothing.
void raise_window(std::int32_t lo, std::int32_t hi, float v, std::int32_t n) {
    lo = std::max(lo, 1);
    hi = std::min(hi, n + 1);
    for (std::int32_t k = lo; k <= hi; ++k) raise_weight(k, v, n);
}

// Common tail of a peak or edge fit: widths drawn together when one is narrower than the
// resolution unit n1, half widths, weights of both sides and their windows around the refined
// centre. `reach0` starts the reach of the windows: n1 for a peak, 0 for an edge.
float weights_from_fit(float uc, float& sl, float& sr, std::int32_t n1, std::int32_t reach0,
                       std::int32_t l4, std::int32_t h10, std::int32_t n) {
    // The mixing keeps the sum of the widths and halves their difference: with n1 = 3, widths 1
    // and 5 become 2 and 4. It is applied once, so the narrower side may still be below n1. The
    // caller's widths change too, since sl and sr are references.
    if (static_cast<float>(n1) > sl || sr < static_cast<float>(n1)) {
        const float a = (3.0f * sl + sr) / 4.0f;
        const float b = (sl + 3.0f * sr) / 4.0f;
        sl = a;
        sr = b;
    }
    // 1.17741 is sqrt(2 ln 2), which turns a sigma into the half width at half maximum. The
    // returned sum is therefore the full width, and the caps of 15 limit it to 30.
    float hl = 1.17741f * sl, hr = 1.17741f * sr;
    float vl, vr;
    if (hl <= 15.0f) {
        vl = weight_of_half_width(hl);
    } else {
        hl = 15.0f;
        vl = 0.25f;
    }
    if (hr <= 15.0f) {
        vr = weight_of_half_width(hr);
    } else {
        hr = 15.0f;
        vr = 0.25f;
    }
    // A Gaussian falls to a tenth of its height at 2.145966 sigma, so the inner window covers the
    // fit down to that level, up to h10 channels.
    const std::int32_t rl = std::min(reach0 + itrunc(2.145966f * sl), h10);
    const std::int32_t rr = std::min(reach0 + itrunc(2.145966f * sr), h10);
    const float fl = static_cast<float>(rl), fr = static_cast<float>(rr);
    const float f4 = static_cast<float>(l4);
    // Both sides get an inner window at full weight and an adjoining outer one, l4 channels wide,
    // at its square root. For uc = 100, rl = 8 and l4 = 4 the left side covers 92 .. 100 and then
    // 88 .. 91.
    raise_window(itrunc(uc - fl), itrunc(uc), vl, n);
    raise_window(itrunc(uc - f4 - fl), itrunc(uc - 1.0f - fl), std::sqrt(vl), n);
    raise_window(itrunc(uc), itrunc(uc + fr), vr, n);
    raise_window(itrunc(uc + 1.0f + fr), itrunc(uc + f4 + fr), std::sqrt(vr), n);
    return hl + hr;
}

// Window of entry j of a table of np sorted positions, as the fits use it.
void table_window(const std::array<float, smooth_table + 1>& pos, std::int32_t j, std::int32_t np,
                  std::int32_t k20, std::int32_t lone_right, std::int32_t n, std::int32_t& t,
                  std::int32_t& o) {
    // The window reaches halfway to each neighbour, but not beyond k20 channels. For positions 50
    // and 70 with k20 = 20, entry 1 gets 30 .. 60. The limits facing a neighbour are not clipped
    // to the spectrum here, so callers clamp t and o afterwards.
    const float c = pos[u(j)];
    const float f20 = static_cast<float>(k20);
    if (np == 1) {
        t = std::max(itrunc(c) - k20, 1);
        o = std::min(itrunc(c) + lone_right, n + 1);
    } else if (j == 1) {
        t = std::max(itrunc(c) - k20, 1);
        o = std::min(itrunc((c + pos[2]) / 2.0f), itrunc(c) + k20);
    } else if (j == np) {
        t = itrunc(std::max((pos[u(j - 1)] + c) / 2.0f, c - f20));
        o = std::min(itrunc(c) + k20, n + 1);
    } else {
        t = std::max(itrunc((pos[u(j - 1)] + c) / 2.0f), itrunc(c) - k20);
        o = std::min(itrunc((c + pos[u(j + 1)]) / 2.0f), itrunc(c) + k20);
    }
}

// Stops a refined centre from passing its neighbours, which keeps the table sorted for the later
// windows. Entries are refined in ascending order, so the left neighbour is already refined and
// the right one is still the search result.
float confine_between(const std::array<float, smooth_table + 1>& pos, std::int32_t j,
                      std::int32_t np, float uc) {
    if (np == 1) return uc;
    if (j == 1) return std::min(pos[2], uc);
    if (j == np) return std::max(pos[u(j - 1)], uc);
    if (uc > pos[u(j + 1)]) return pos[u(j + 1)];
    return std::max(pos[u(j - 1)], uc);
}

// One spline through daxx with the current weights into aspline .. dspline.
void spline_pass(std::int32_t n) {
    // n is the last index, so the spline gets n + 1 points. The weights are read from sm.wspline
    // and must be set before the call; the status is left in sm.ierspl.
    const auto m = u(n) + 1;
    CFSPNP(n, std::span<const float>(sm.xspline.data(), m), std::span<const float>(daxx.data(), m),
           std::span<const float>(sm.wspline.data(), m), 0.0f, 0.0f,
           std::span<float>(aspline.data(), m), std::span<float>(bspline.data(), m),
           std::span<float>(cspline.data(), m), std::span<float>(dspline.data(), m), sm.ierspl);
}

// The last point repeats the value and slope of point n - 1, so entry n of aspline and bspline is
// not read. Needs n of at least 1.
void copy_result(std::int32_t n) {
    for (std::int32_t j = 0; j < n; ++j) {
        sdata(j) = aspline(j);
        sm.sderiv[u(j)] = bspline(j);
    }
    sdata(n) = aspline(n - 1);
    sm.sderiv[u(n)] = bspline(n - 1);
}

// An empty table prints nothing, not even the closing blank record.
void write_table(std::ostream& os, const char* word, std::int32_t count,
                 const std::array<float, smooth_table + 1>& pos,
                 const std::array<float, smooth_table + 1>& fwhm) {
    if (count <= 0) return;
    for (std::int32_t k = 1; k <= count; ++k)
        write_fmt(os, "(A,I3,A,F8.2,A,F7.2)", word, k, " mean= ", pos[u(k)], " FWHM=", fwhm[u(k)]);
    write_list(os, " ");
}

}  // namespace

float smooth_side_weight(float half_width) {
    return weight_of_half_width(half_width);
}

// Square root of the counts with a floor of 2, which joins smoothly at 4 counts: 100 gives 10,
// while 1, 0 or a negative value gives 2. The floor keeps empty channels from looking noiseless to
// the significance tests.
void STANDDEV(std::span<const float> y, std::span<float> errors, std::int32_t n) {
    for (std::int32_t j = 0; j <= n; ++j)
        errors[u(j)] = y[u(j)] > 4.0f ? std::sqrt(std::fabs(y[u(j)])) : 2.0f;
}

namespace {

// Smoothed level at index l: the three smoothed counts around it summed into an integer,
// truncating after each addition, then divided by 3 as integers.
std::int32_t level_at(std::span<const float> ys, std::int32_t l) {
    // Three values of 10.6 sum to 10, 20 and then 30, giving level 10. Reads l - 1 and l + 1, so
    // the caller must have checked both.
    std::int32_t s = itrunc(ys[u(l - 1)]);
    s = itrunc(static_cast<float>(s) + ys[u(l)]);
    s = itrunc(static_cast<float>(s) + ys[u(l + 1)]);
    return s / 3;
}

// Decides whether index m is a significant maximum or minimum of y. After a check that m is the
// extreme of its surroundings, it walks outward on both sides to where the slope ends, takes
// reference points l and r there, and compares m or the levels at l and r with the noise. Option 1
// suits counts; option 2 suits a derivative, whose extrema mark edges, and uses the smoothed
// counts ys as well.
void extremum(bool is_max, std::span<const float> sig, std::span<const float> y, std::int32_t m,
              std::int32_t& found, std::int32_t option, std::span<const float> ys, float w,
              std::int32_t n) {
    found = 0;
    // Sign change turns the minimum into a maximum of -y for the comparisons of the walks.
    auto v = [&](std::int32_t i) { return is_max ? y[u(i)] : -y[u(i)]; };
    const std::int32_t k5 = itrunc(5.0f * w + 0.5f);
    // A strictly better value within 5 widths rejects m; equal values do not.
    for (std::int32_t k = std::max(m - k5, 0); k <= std::min(m + k5, n); ++k)
        if (v(k) > v(m)) return;
    const std::int32_t k24 = itrunc(2.4f * w + 0.5f);
    const std::int32_t k8 = itrunc(8.0f * w + 0.5f);
    // The walk starts 2.4 widths out, beyond the core of the peak. It ends where two neighbouring
    // differences are both below half a sigma, meaning flat within noise, or where the curve stops
    // falling. Index 2 is the lower limit because y[i - 2] is read.
    std::int32_t i = m - k24;
    if (i < 2) i = 2;
    if (i >= n) i = n - 1;
    while (i >= 2) {
        const float s = 0.5f * sig[u(i)];
        if (s > std::fabs(y[u(i - 1)] - y[u(i + 1)]) && s > std::fabs(y[u(i - 2)] - y[u(i)])) break;
        if (v(i - 1) >= v(i)) break;
        --i;
    }
    const std::int32_t lbase = std::max(i, 2);
    // The reference point lies at the foot found by the walk, but no more than 8 widths from m, so
    // a long slope does not push it far away.
    const std::int32_t l = std::max(m - k8, lbase);
    std::int32_t j = std::min(m + k24, n - 3);
    // A negative width (a negative resolution beside its second term) walks left of m: the
    // walk still starts inside the spectrum.
    if (j < 2) j = 2;
    while (j <= n - 3) {
        // For a minimum, the first flatness test on this side uses a full sigma instead of half,
        // so the walk can end sooner than the one on the left.
        const float s1 = is_max ? 0.5f * sig[u(j)] : sig[u(j)];
        const float s2 = 0.5f * sig[u(j)];
        if (s1 > std::fabs(y[u(j - 1)] - y[u(j + 1)]) && s2 > std::fabs(y[u(j + 2)] - y[u(j)]))
            break;
        if (v(j + 1) >= v(j)) break;
        ++j;
    }
    const std::int32_t rbase = std::min(j, n - 3);
    const std::int32_t r = std::min(m + k8, rbase);
    // The reference points and, for option 2, their neighbours are read below, so l - 1 and r + 1
    // must exist.
    if (l < 1 || r + 1 > n || l > n || r < 1) return;  // no room for the reference points
    // The height over both feet must exceed the noise of the top and of the foot. A top of 100
    // (sigma 10) over a foot of 25 (sigma 5) needs 15 + 12.5 = 27.5 and has 75, so it passes.
    if (option == 1) {
        const float sm_ = 1.5f * sig[u(m)];
        if (v(m) - v(l) >= sm_ + 2.5f * sig[u(l)] && v(m) - v(r) >= sm_ + 2.5f * sig[u(r)])
            found = 1;
        return;
    }
    if (option != 2) return;
    // ml and mr are the mean slopes at the two feet, a and c the smoothed levels there. bb is the
    // part of the level change put down to the sloping background: a fifth of the trapezoid of the
    // end slopes for a maximum, a third for a minimum.
    const float ml = (y[u(l - 1)] + y[u(l)] + y[u(l + 1)]) / 3.0f;
    const float mr = (y[u(r - 1)] + y[u(r)] + y[u(r + 1)]) / 3.0f;
    const float a = static_cast<float>(level_at(ys, l));
    const float c = static_cast<float>(level_at(ys, r));
    const float bb = static_cast<float>(r - l) * (ml + mr) / (is_max ? 10.0f : 6.0f);
    const float sl = sig[u(l)], sr = sig[u(r)];
    // Feet whose slopes differ by more than 4 sigma do not share one background. The next test
    // drops candidates whose background term exceeds the net step while itself lying below 3
    // summed sigmas.
    if (std::fabs(ml - mr) > 4.0f * std::max(sl, sr)) return;
    if (std::fabs(bb) > std::fabs(a - c) && std::fabs(bb) < 3.0f * (sl + sr)) return;
    // The step left after the background must reach twice the summed sigmas, upward for a maximum
    // of the derivative and downward for a minimum. With both sigmas at 5 that is 20 counts.
    if (is_max) {
        if ((c - a) - bb < 2.0f * (sl + sr)) return;
    } else {
        if ((a - c) + bb < 2.0f * (sl + sr)) return;
    }
    found = 1;
}

}  // namespace

void YMAX(std::span<const float> sig, std::span<const float> y, std::int32_t m, std::int32_t& found,
          std::int32_t option, std::span<const float> ys, float w, std::int32_t n) {
    extremum(true, sig, y, m, found, option, ys, w, n);
}

void YMIN(std::span<const float> sig, std::span<const float> y, std::int32_t m, std::int32_t& found,
          std::int32_t option, std::span<const float> ys, float w, std::int32_t n) {
    extremum(false, sig, y, m, found, option, ys, w, n);
}

// Appends to the lists, so the caller must zero nmax and nmin first; hits beyond smooth_candidates
// are dropped. Scanning m upward leaves the lists ascending, which the merge in ELIMPEAK relies
// on.
void RECPEAKS(std::span<const float> sig, std::span<const float> y,
              std::array<float, smooth_candidates + 1>& maxl, std::int32_t& nmax,
              std::array<float, smooth_candidates + 1>& minl, std::int32_t& nmin,
              std::int32_t option, std::span<const float> ys, float w, std::int32_t n) {
    for (std::int32_t m = 5; m <= n - 5; ++m) {
        std::int32_t found = 0;
        // Requiring a strict rise into m reports a flat top once, at its first index.
        if (y[u(m)] > y[u(m - 1)]) {
            YMAX(sig, y, m, found, option, ys, w, n);
            if (found == 1 && nmax < smooth_candidates) maxl[u(++nmax)] = static_cast<float>(m);
        }
        if (y[u(m - 1)] > y[u(m)]) {
            YMIN(sig, y, m, found, option, ys, w, n);
            if (found == 1 && nmin < smooth_candidates) minl[u(++nmin)] = static_cast<float>(m);
        }
    }
}

// Removes edge candidates that are merely the flanks of a peak, since a peak has a slope maximum
// on its left and a slope minimum on its right, then builds the final tables.
void ELIMPEAK(float w) {
    // With w = 1 the reach is 3.5: for a peak at 100, a slope maximum at 97 counts as its flank
    // and one at 96 does not. Within 3 channels the side is irrelevant.
    const float reach = 3.0f * w + 0.5f;
    auto below_or_near = [&](float e, float p) {
        const float d = e - p;
        return (d <= 0.0f && d >= -reach) || std::fabs(d) <= 3.0f;
    };
    auto above_or_near = [&](float f, float p) {
        const float d = f - p;
        return (d >= 0.0f && d <= reach) || std::fabs(d) <= 3.0f;
    };
    // A slope maximum just below the first peak makes that pair count as an edge: the peak is
    // removed and the position offered to the discriminator. This must precede the striking below,
    // or the peak would strike the very edge that replaces it.
    if (sm.ndmaxpos > 0 && sm.nmaxpos > 0 && below_or_near(sm.dmaxpos[1], sm.maxpos[1])) {
        for (std::int32_t k = 1; k < sm.nmaxpos; ++k) sm.maxpos[u(k)] = sm.maxpos[u(k + 1)];
        // The freed slot is zeroed because GAUSHIT takes the first non-positive entry as the end
        // of the list.
        sm.maxpos[u(sm.nmaxpos)] = 0.0f;
        --sm.nmaxpos;
        make_lld_from_edge(sm.dmaxpos[1]);
    }
    // Struck entries become -1 instead of being removed, so list lengths and the order of the rest
    // stay as they are while the loops run; append drops them later.
    auto strike = [&](float ref) {
        for (std::int32_t k = 1; k <= sm.ndmaxpos; ++k)
            if (sm.dmaxpos[u(k)] > 0.0f && below_or_near(sm.dmaxpos[u(k)], ref))
                sm.dmaxpos[u(k)] = -1.0f;
        for (std::int32_t k = 1; k <= sm.ndminpos; ++k)
            if (sm.dminpos[u(k)] > 0.0f && above_or_near(sm.dminpos[u(k)], ref))
                sm.dminpos[u(k)] = -1.0f;
    };
    for (std::int32_t k = 1; k <= sm.nmaxpos; ++k) strike(sm.maxpos[u(k)]);
    for (std::int32_t k = 1; k <= sm.nminpos; ++k) strike(sm.minpos[u(k)]);

    npeaks = std::max(sm.nmaxpos, 0);
    for (std::int32_t k = 1; k <= npeaks; ++k) sm.peakpos[u(k)] = sm.maxpos[u(k)];

    nedges = 0;
    auto append = [&](float v) {
        if (v > 0.0f && nedges < smooth_table) sm.edgepos[u(++nedges)] = v;
    };
    // Merges two ascending lists. A struck -1 is smaller than a live position, so it is consumed
    // and dropped while the live entry waits. Maxima 30, -1, 90 and minimum 40 give 30, 40, 90.
    std::int32_t ia = 1, ib = 1;
    while (ia <= sm.ndmaxpos && ib <= sm.ndminpos) {
        const std::int32_t a = itrunc(sm.dmaxpos[u(ia)]);
        const std::int32_t b = itrunc(sm.dminpos[u(ib)]);
        if (b < a) {
            append(static_cast<float>(b));
            ++ib;
        } else {
            append(static_cast<float>(a));
            ++ia;
        }
    }
    for (; ia <= sm.ndmaxpos; ++ia) append(sm.dmaxpos[u(ia)]);
    for (; ib <= sm.ndminpos; ++ib) append(sm.dminpos[u(ib)]);
}

// Loads a window from 0-based spans for direct calls of FCHISQ or SGRIDLS; FITG loads its own.
// Points beyond the shorter span or the capacity are ignored.
void set_fit_window(std::span<const float> x, std::span<const float> y, float centre0) {
    fnpts = static_cast<std::int32_t>(std::min({x.size(), y.size(), u(smooth_capacity)}));
    for (std::int32_t i = 1; i <= fnpts; ++i) {
        fx[u(i)] = x[u(i - 1)];
        fy[u(i)] = y[u(i - 1)];
        fwt[u(i)] = std::sqrt(std::fabs(fy[u(i)]) + 1.0f);
    }
    fc0 = centre0;
}

// Sums over the window already loaded and confines p in place. The divisor is used as given and
// must not be zero.
float FCHISQ(std::array<float, 6>& p, float divisor, std::int32_t npts, float w) {
    fnpts = std::min(npts, smooth_capacity);
    confine(p, w);
    return merit_sum(p) / divisor;
}

// One round of a grid search: the six parameters are varied in turn, each walked downhill and then
// placed by a parabola. p, step and err are updated in place, so repeated calls continue with
// adapted steps.
void SGRIDLS(std::array<float, 6>& p, std::array<float, 6>& step, std::array<float, 6>& err,
             std::int32_t npts, float w, float& merit_out) {
    fnpts = std::min(npts, smooth_capacity);
    for (std::size_t q = 0; q < 6; ++q) {
        const float d = step[q];
        const std::array<float, 6> saved = p;
        const float m0 = merit(p, w);
        const float start = p[q];
        p[q] = start + d;
        const float m1 = merit(p, w);
        float dir, b, h, o;
        // From here b is the best position so far, h its merit and o the merit on the side the
        // walk comes from. If the trial step does not help, the walk goes the other way from the
        // start.
        if (m0 - m1 <= 0.0f) {
            dir = -d;
            b = start;
            h = m0;
            o = m1;
        } else {
            dir = d;
            b = start + d;
            h = m1;
            o = m0;
        }
        float cur = dir;
        float last = h;
        std::int32_t g = 0;
        // The walk is bounded, and a merit that is not finite counts as not lower.
        while (g < 100) {
            ++g;
            if (g % 5 == 0) cur *= 2.0f;
            p[q] = b + cur;
            last = merit(p, w);
            if (!std::isfinite(last) || !(last < h)) break;
            b = b + cur;
            o = h;
            h = last;
        }
        // Vertex of the parabola through the last three merits, exact for equal steps. Merits 4,
        // 1, 2 give dlo = 3 and dls = 1, so the minimum lies 0.5 - 1/4 = 0.25 of a step beyond b.
        const float dlo = o - h;
        const float dls = last - h;
        if (std::isfinite(dls) && std::isfinite(dlo) && dls != 0.0f && dlo + dls != 0.0f)
            p[q] = b + cur * (0.5f - dls / (dlo + dls));
        else
            p[q] = b;
        // A positive second difference means a real minimum, and its curvature gives the error
        // estimate; otherwise err keeps its former value.
        const float second = o - 2.0f * h + last;
        if (std::isfinite(second) && second > 0.0f && fnpts > 0)
            err[q] = d * std::sqrt(2.0f / (static_cast<float>(fnpts) * second));
        // Adapts the step to the length of the walk: one try leaves a quarter of d, four keep it,
        // eight double it.
        step[q] = d * 0.25f * static_cast<float>(g);
        const float mn = merit(p, w);
        // Written as a negation so that a NaN merit also restores the old values. The whole array
        // is restored because confine may have altered other entries.
        if (!(mn <= m0)) p = saved;
    }
    merit_out = merit(p, w);
}

// Fits one two-sided Gaussian on a sloping baseline to channels first .. last. centre, sl and sr
// are both starting values and results; sign = -1 turns a dip upright.
void FITG(const std::function<float(std::int32_t)>& y, std::int32_t first, std::int32_t last,
          float& centre, float& sl, float& sr, float sign, float w) {
    std::int32_t npts = std::max(last - first + 1, 0);
    npts = std::min(npts, smooth_capacity);
    fnpts = npts;
    fc0 = centre;
    for (std::int32_t i = 1; i <= npts; ++i) {
        fx[u(i)] = static_cast<float>(first + i - 1);
        fy[u(i)] = sign * y(first + i - 1);
        fwt[u(i)] = std::sqrt(std::fabs(fy[u(i)]) + 1.0f);
    }
    const std::int32_t nf = std::min(npts, 3);
    float yf = 0.0f, yl = 0.0f;
    for (std::int32_t i = 1; i <= nf; ++i) {
        yf += fy[u(i)];
        yl += fy[u(npts - i + 1)];
    }
    if (nf > 0) {
        yf /= static_cast<float>(nf);
        yl /= static_cast<float>(nf);
    }
    float b0, b1;
    // The means of the first and last three points sit at indices 2 and npts - 1, hence the
    // distance npts - 3. For 10 points with means 5 and 12 the slope is 1 and the offset 3. Fewer
    // than 4 points would divide by zero or less, so the baseline is then flat.
    if (npts >= 4) {
        b1 = (yl - yf) / static_cast<float>(npts - 3);
        b0 = yl - static_cast<float>(npts - 1) * b1;
    } else {
        b1 = 0.0f;
        b0 = yl;
    }
    auto above = [&](std::int32_t i) { return fy[u(i)] - b0 - static_cast<float>(i) * b1; };
    float a = -1e30f;
    for (std::int32_t i = 1; i <= npts; ++i) a = std::max(a, above(i));

    std::int32_t k = 0;
    for (std::int32_t i = 1; i <= npts; ++i)
        if (fx[u(i)] >= centre) {
            k = i;
            break;
        }
    // No point reaches the centre: the index of the previous fit, kept inside this window.
    if (k == 0) k = std::min(std::max(sm.fitg_k, 1), std::max(npts, 1));
    sm.fitg_k = k;
    // The starting sigma comes from the nearest point, at least two away, that is down to half
    // height. With centre 100 and that point at 93 it is 6.5 / 1.17741 = 5.5. Too close to the
    // window's end, the incoming width is kept, which in GAUSHIT is that of the previous fit.
    if (k >= 3) {
        sl = 3.0f;
        for (std::int32_t i = k - 2; i >= 1; --i)
            if (above(i) <= a / 2.0f) {
                sl = (centre - 0.5f - fx[u(i)]) / 1.17741f;
                break;
            }
    }
    if (k + 1 < npts) {
        sr = 3.0f;
        for (std::int32_t i = k + 2; i <= npts; ++i)
            if (above(i) <= a / 2.0f) {
                sr = (fx[u(i)] + 0.5f - centre) / 1.17741f;
                break;
            }
    }
    sl = std::max(sl, 3.0f);
    sr = std::max(sr, 3.0f);

    std::array<float, 6> p{b0, b1, centre, sl, sr, a};
    const float s0 = std::max(a / 20.0f, 0.1f * b0);
    std::array<float, 6> st{
        s0,        std::max(s0 / static_cast<float>(std::max(npts, 1)), 0.1f * b1),
        0.2f,      0.1f * sl,
        0.1f * sr, 0.1f * a};
    std::array<float, 6> err{};
    float prev = 1e30f;
    for (std::int32_t pass = 1; pass <= 100; ++pass) {
        float m = 0.0f;
        SGRIDLS(p, st, err, npts, w, m);
        // Settled once the merit changes by less than one percent. The start of 1e30 keeps the
        // first pass from qualifying.
        const bool settled = std::fabs(m - prev) < 0.01f * std::fabs(prev);
        prev = m;
        if (settled || !std::isfinite(m)) break;
    }
    sl = p[3];
    sr = p[4];
    // Returns the mean of the two-sided Gaussian, not its top: the offset is sqrt(2/pi) times the
    // difference of the sigmas. Sigmas 3 and 5 move the centre right by 1.6.
    centre = p[2] + 0.7978845f * (sr - sl);
}

// Refines the peaks first and the edges second, because the edge windows are bounded by the
// refined peaks. Both loops raise sm.wspline above a base of 0.1 set here.
void GAUSHIT(float w, std::int32_t n) {
    // Channel distances scaled by the width and rounded: w = 1.2 gives 24, 1, 5 and 12.
    const std::int32_t k20 = itrunc(20.0f * w + 0.5f);
    const std::int32_t n1 = itrunc(w + 0.5f);
    const std::int32_t l4 = itrunc(4.0f * w + 0.5f);
    const std::int32_t h10 = itrunc(10.0f * w + 0.5f);
    for (std::int32_t j = 0; j <= n; ++j) sm.wspline[u(j)] = 0.1f;

    auto counts = [n](std::int32_t k) { return k >= 1 && k <= n + 1 ? daxx(k - 1) : 0.0f; };
    auto diffs = [n](std::int32_t k) {
        return k >= 1 && k <= n + 1 ? smooth_module.ddata[u(k - 1)] : 0.0f;
    };

    for (std::int32_t j = 1; j <= npeaks; ++j) {
        const float jp = sm.peakpos[u(j)];
        for (std::int32_t k = 1; k <= smooth_candidates; ++k) {
            if (sm.maxpos[u(k)] <= 0.0f) {
                sm.sign = -1.0f;
                break;
            }
            if (sm.maxpos[u(k)] == jp) {
                sm.sign = 1.0f;
                break;
            }
        }
        std::int32_t t = 0, o = 0;
        table_window(sm.peakpos, j, npeaks, k20, k20, n, t, o);
        // An edge near the peak cuts the window at the midpoint, so its step does not distort the
        // fit.
        for (std::int32_t e = 1; e <= nedges; ++e) {
            const std::int32_t mid = itrunc((jp + sm.edgepos[u(e)]) / 2.0f);
            if (jp > sm.edgepos[u(e)])
                t = std::max(t, mid);
            else
                o = std::min(o, mid);
        }
        // However close an edge lies, about 2.5 channels on either side are kept so that the fit
        // has points to work on.
        if (itrunc(jp - 2.5f) < t) t = std::max(itrunc(jp - 2.5f), 1);
        if (o < itrunc(jp + 2.5f)) o = std::min(itrunc(jp + 2.5f), n);
        t = std::max(t, 1);
        o = std::min(o, n + 1);
        float c = jp;
        FITG(counts, t, o, c, sm.sigl, sm.sigr, sm.sign, w);
        const float uc = confine_between(sm.peakpos, j, npeaks, c);
        sm.peakpos[u(j)] = uc;
        sm.peakfwhm[u(j)] = weights_from_fit(uc, sm.sigl, sm.sigr, n1, n1, l4, h10, n);
    }

    for (std::int32_t j = 1; j <= nedges; ++j) {
        const float ep = sm.edgepos[u(j)];
        sm.sign = -1.0f;
        // Rising edges come from the slope maxima and are fitted upright, falling ones inverted.
        // Positions are compared as integers because the merge in ELIMPEAK truncates them.
        for (std::int32_t k = 1; k <= sm.ndmaxpos; ++k)
            if (sm.dmaxpos[u(k)] > 0.0f && itrunc(sm.dmaxpos[u(k)]) == itrunc(ep)) sm.sign = 1.0f;
        std::int32_t t = 0, o = 0;
        // A lone edge reaches 20 channels to the right whatever the width, unlike the k20 used for
        // peaks.
        table_window(sm.edgepos, j, nedges, k20, 20, n, t, o);
        for (std::int32_t p = 1; p <= npeaks; ++p) {
            const std::int32_t mid = itrunc((ep + sm.peakpos[u(p)]) / 2.0f);
            if (ep > sm.peakpos[u(p)])
                t = std::max(t, mid);
            else
                o = std::min(o, mid);
        }
        t = std::max(t, 1);
        o = std::min(o, n + 1);
        float c = ep;
        // The channel differences of a step form a bump, so the same fit serves for edges.
        FITG(diffs, t, o, c, sm.sigl, sm.sigr, sm.sign, w);
        const float uc = confine_between(sm.edgepos, j, nedges, c);
        sm.edgepos[u(j)] = uc;
        sm.edgefwhm[u(j)] = weights_from_fit(uc, sm.sigl, sm.sigr, n1, 0, l4, h10, n);
    }
}

// Weights from fixed multiples of the width, without fitting. Later ranges overwrite earlier ones,
// so the order sets the priority: flanks, then edge cores, then peak cores. With w = 1, rule not 1
// and a peak at 100, channels 92 .. 107 get 6 and 90 .. 91 and 108 .. 109 get 2.
void CALCW(std::int32_t rule, std::int32_t np, std::span<const float> ppos, std::int32_t ne,
           std::span<const float> epos, std::span<float> weights, float w, std::int32_t n) {
    const float a = rule == 1 ? 2.5f : 1.0f;
    for (std::int32_t j = 0; j <= n; ++j) weights[u(j)] = 0.1f * a;
    auto set = [&](float lo, float hi, float v) {
        for (std::int32_t k = std::max(itrunc(lo), 1); k <= std::min(itrunc(hi), n); ++k)
            weights[u(k)] = v;
    };
    for (std::int32_t e = 1; e <= ne; ++e) {
        const float x = epos[u(e)];
        set(x - 0.5f - 9.0f * w, x - 0.5f - 5.0f * w, 2.0f * a);
        set(x + 0.5f + 5.0f * w, x + 0.5f + 9.0f * w, 2.0f * a);
    }
    for (std::int32_t p = 1; p <= np; ++p) {
        const float x = ppos[u(p)];
        set(x - 0.5f - 9.0f * w, x - 0.5f - 8.0f * w, 2.0f * a);
        set(x + 0.5f + 8.0f * w, x + 0.5f + 9.0f * w, 2.0f * a);
    }
    for (std::int32_t e = 1; e <= ne; ++e) {
        const float x = epos[u(e)];
        set(x - 0.5f - 4.0f * w, x + 0.5f + 4.0f * w, 3.0f * a);
    }
    for (std::int32_t p = 1; p <= np; ++p) {
        const float x = ppos[u(p)];
        set(x - 0.5f - 7.0f * w, x + 0.5f + 7.0f * w, 6.0f * a);
    }
}

// Mode 0 makes one spline at uniform weight and leaves daxx alone. Mode 3 skips the search and
// makes one pass at uniform weight 1e28. Other modes run the full search and three passes. Apart
// from mode 0 and the early exits, daxx is overwritten with smoothed values.
void SMOOTH(std::int32_t mode, std::ostream& peaks) {
    const std::int32_t n = nchcompr(iong) - 1;
    sm.nspl = n;
    npeaks = 0;
    nedges = 0;
    if (n < 0) return;
    const std::int32_t avail =
        static_cast<std::int32_t>(std::min({daxx.size(), sdata.size(), aspline.size(),
                                            bspline.size(), cspline.size(), dspline.size()}));
    // Too short for the spline, or beyond the fixed storage: the data stay as measured.
    if (n < 5 || n + 1 > smooth_capacity || n + 1 > avail) {
        for (std::int32_t j = 0; j <= std::min(n, avail - 1); ++j) sdata(j) = daxx(j);
        return;
    }
    for (std::int32_t j = 0; j <= n; ++j) {
        sdata(j) = 0.0f;
        aspline(j) = 0.0f;
        bspline(j) = 0.0f;
        sm.sderiv[u(j)] = 0.0f;
        sm.xspline[u(j)] = static_cast<float>(j);
    }
    // Needed on every run: RECPEAKS appends to these lists, and GAUSHIT detects their end by a
    // zero entry.
    sm.maxpos.fill(0.0f);
    sm.minpos.fill(0.0f);
    sm.dmaxpos.fill(0.0f);
    sm.dminpos.fill(0.0f);
    sm.nmaxpos = sm.nminpos = sm.ndmaxpos = sm.ndminpos = 0;
    sm.peakpos.fill(0.0f);
    sm.peakfwhm.fill(0.0f);
    sm.edgepos.fill(0.0f);
    sm.edgefwhm.fill(0.0f);

    // Width unit of the whole search, in channels. Without a resolution entry it scales with the
    // spectrum length: 1024 channels give 0.5.
    float w;
    if (mode == 3) {
        w = 1.0f;
    } else if (exp_par(10, iong) != 0.0f) {
        w = exp_par(10, iong) / exp_par(1, iong) / 4.5f;
    } else {
        w = 512.0f / static_cast<float>(n + 1);
    }
    sm.wpeak = w;
    sm.iweight = 5;

    const float start = mode == 0 ? 0.1f : (mode == 3 ? 1e28f : 0.2f);
    for (std::int32_t j = 0; j <= n; ++j) sm.wspline[u(j)] = start;

    std::int32_t repeats = 3;
    if (mode == 3) {
        repeats = 1;
    } else {
        // The search needs this first result: sdata for the levels and sm.sderiv as the curve
        // whose extrema are the edges.
        spline_pass(n);
        copy_result(n);
        if (mode == 0) return;

        // The peak search walks w channels either way: a width that is not a number comes
        // from a calibration or resolution that no detector has.
        if (!std::isfinite(w)) {
            stop(fmt("(' Geometry ',A20,': Something wrong with energy calibration')",
                     fixed_width(geoname(is, iong).str(), 20)));
        }

        const auto m = u(n) + 1;
        const std::span<const float> counts(daxx.data(), m);
        const std::span<const float> smooth(sdata.data(), m);
        const std::span<const float> sig(sm.sigdata.data(), m);
        STANDDEV(counts, std::span<float>(sm.sigdata.data(), m), n);
        RECPEAKS(sig, counts, sm.maxpos, sm.nmaxpos, sm.minpos, sm.nminpos, 1, smooth, w, n);
        // The noise passed here is still that of the counts, not of the slope.
        RECPEAKS(sig, std::span<const float>(sm.sderiv.data(), m), sm.dmaxpos, sm.ndmaxpos,
                 sm.dminpos, sm.ndminpos, 2, smooth, w, n);
        ELIMPEAK(w);
        // Central differences of the measured counts, used by the edge fits. They must be taken
        // before the final passes overwrite daxx; the end points copy their neighbours.
        for (std::int32_t j = 1; j < n; ++j) sm.ddata[u(j)] = (daxx(j + 1) - daxx(j - 1)) / 2.0f;
        sm.ddata[0] = sm.ddata[1];
        sm.ddata[u(n)] = sm.ddata[u(n - 1)];
        if (sm.iweight == 5)
            GAUSHIT(w, n);
        else
            CALCW(sm.iweight, npeaks, sm.peakpos, nedges, sm.edgepos,
                  std::span<float>(sm.wspline.data(), m), w, n);
        write_table(peaks, "Peak ", npeaks, sm.peakpos, sm.peakfwhm);
        write_table(peaks, "Edge ", nedges, sm.edgepos, sm.edgefwhm);
    }
    // Each pass smooths the output of the one before with unchanged weights. daxx(0) keeps its
    // measured value, and the last channel takes that of n - 1, as in copy_result.
    for (std::int32_t r = 0; r < repeats; ++r) {
        spline_pass(n);
        for (std::int32_t j = 1; j < n; ++j) daxx(j) = aspline(j);
        daxx(n) = aspline(n - 1);
    }
    copy_result(n);
}

}  // namespace qvr
