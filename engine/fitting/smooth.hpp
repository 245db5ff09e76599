#pragma once
// Smoothing of one measured spectrum before a fit: peak and edge detection, split-Gaussian
// fits that set per-channel weights keeping peaks and edges sharp, and weighted cubic
// smoothing splines (cfsp.hpp). Works on `daxx` of spectrum `iong` and leaves the result in
// `sdata`; the peaks-and-edges lines go to the stream the caller opened.
//
// Index conventions: the search works on 0-based indices 0..nspl; the fits, weight windows
// and printed positions count channels from 1 (channel number k is index k - 1), and a
// position found by the search is handed to the fit unchanged. Real positions used as
// channels are truncated toward zero.
//
// Fewer than six channels (or more than the fixed storage holds): `sdata` receives `daxx`
// unchanged, nothing is written and nothing else is called, so the callers never replace
// data by values the spline did not compute.

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <span>

namespace qvr {

inline constexpr std::int32_t smooth_capacity = 4224;
inline constexpr std::int32_t smooth_candidates = 50;
inline constexpr std::int32_t smooth_table = 100;

// Peak and edge counts of the last smoothing.
extern std::int32_t npeaks;
extern std::int32_t nedges;

// The module's fixed storage, kept for the whole run. Candidate lists and tables are indexed
// from 1 (element 0 unused); a removed candidate is -1, entries beyond a count are 0.
struct SmoothModule {
    std::int32_t nspl = 0;
    float wpeak = 0.0f;
    std::int32_t iweight = 5;
    std::int32_t ierspl = 0;
    std::array<float, smooth_capacity> xspline{};
    std::array<float, smooth_capacity> wspline{};
    std::array<float, smooth_capacity> sigdata{};
    std::array<float, smooth_capacity> sderiv{};
    std::array<float, smooth_capacity> ddata{};
    std::array<float, smooth_candidates + 1> maxpos{}, minpos{}, dmaxpos{}, dminpos{};
    std::int32_t nmaxpos = 0, nminpos = 0, ndmaxpos = 0, ndminpos = 0;
    std::array<float, smooth_table + 1> peakpos{}, peakfwhm{}, edgepos{}, edgefwhm{};
    // Kept from the last split-Gaussian fit: widths and sign start the next fit where it
    // cannot estimate them; the point index of the centre is reused when no point reaches it.
    float sigl = 3.0f, sigr = 3.0f;
    float sign = 1.0f;
    std::int32_t fitg_k = 1;
};
extern SmoothModule smooth_module;

// Smooths daxx(0 .. nchcompr(iong) - 1) into sdata. mode 1: full analysis with three
// weighted smoothings; 0: one smoothing with weight 0.1; 3: interpolation. Other values run
// as mode 1. `peaks` receives the "Peak" and "Edge" lines.
void SMOOTH(std::int32_t mode, std::ostream& peaks);

// errors(j) = sqrt(|y(j)|) when y(j) > 4, else 2, for j = 0 .. n.
void STANDDEV(std::span<const float> y, std::span<float> errors, std::int32_t n);

// Significance tests of index m as a maximum / minimum of y (0-based, 0..n). option 1:
// counts, 2: derivative (ys the smoothed counts). found is 1 or 0.
void YMAX(std::span<const float> sig, std::span<const float> y, std::int32_t m, std::int32_t& found,
          std::int32_t option, std::span<const float> ys, float w, std::int32_t n);
void YMIN(std::span<const float> sig, std::span<const float> y, std::int32_t m, std::int32_t& found,
          std::int32_t option, std::span<const float> ys, float w, std::int32_t n);

// Candidate search over m = 5 .. n - 5 of one curve; lists indexed from 1, at most 50 kept.
void RECPEAKS(std::span<const float> sig, std::span<const float> y,
              std::array<float, smooth_candidates + 1>& maxl, std::int32_t& nmax,
              std::array<float, smooth_candidates + 1>& minl, std::int32_t& nmin,
              std::int32_t option, std::span<const float> ys, float w, std::int32_t n);

// Turns the module's candidate lists into the peak and edge tables (npeaks, nedges); a first
// maximum on the first rising edge is the low-energy cut-off and goes to the discriminator.
void ELIMPEAK(float w);

// The module's fits of every peak and edge and the weights they give (wspline).
void GAUSHIT(float w, std::int32_t n);

// One split-Gaussian fit. y(k) is the curve at channel number k; first..last the window in
// channel numbers; centre, sl, sr in/out; sign +1 or -1; w the width unit.
void FITG(const std::function<float(std::int32_t)>& y, std::int32_t first, std::int32_t last,
          float& centre, float& sl, float& sr, float sign, float w);

// One grid pass over the six parameters (b0, b1, c, sL, sR, A) of the current window.
void SGRIDLS(std::array<float, 6>& p, std::array<float, 6>& step, std::array<float, 6>& err,
             std::int32_t npts, float w, float& merit);

// Figure of merit of the current window for parameters p divided by divisor (p confined).
float FCHISQ(std::array<float, 6>& p, float divisor, std::int32_t npts, float w);

// Fixed-window weights into weights(0 .. n).
void CALCW(std::int32_t rule, std::int32_t np, std::span<const float> ppos, std::int32_t ne,
           std::span<const float> epos, std::span<float> weights, float w, std::int32_t n);

// Weight of one side of a fitted peak or edge from its half width at half maximum
// (channels), for half widths up to 15.
float smooth_side_weight(float half_width);

// The window FITG works on (points 1 .. npts), for tests of SGRIDLS and FCHISQ.
void set_fit_window(std::span<const float> x, std::span<const float> y, float centre0);

}  // namespace qvr
