#pragma once
// What every linearised (latent-variable) move of the Bayesian chain shares: the three sample
// points of a move (the spectra simulated a little below, a little above and at the present
// value of one quantity), the derivative of every fitted channel and PIXE line formed from
// them, and the weighted least-squares step that best removes the present residuals, with its
// standard deviation.
//
// A move writes dp_minus, dp_plus, dp_min and dp_max, keeps its starting value in p_latent,
// stores its three points (DIF_LIMITS_K with k = 1 at x0 - dp_minus, 3 at x0 + dp_plus, then
// 2 at x0, so that the last simulation is the one at x0), forms the derivatives
// (MAKE_LATENT_DIFF) and reads delta_latent and sigma_latent after LATENT_FUNCTION_1.
//
// Only three PIXE lines of an element take part anywhere here: Ka12, La12 and Ma
// (`latent_lines`), and each only while its measured yield is at least 1.
//
// Shared names used here: the steps latent_step_down and latent_step_up are `dp_minus` and
// `dp_plus`, the step bounds latent_min_shift and latent_max_shift `dp_min` and `dp_max`,
// latent_saved_value is `p_latent`, the results latent_shift and latent_sigma are
// `delta_latent` and `sigma_latent`; pure_chi2 (also x2_not_standard) is `x2_standard`, the
// cut-off's square (also cutoff_sq) `log_cutoff_sq`; latent_decompose is `flagnewb`; the
// per-element and per-layer PIXE records are those of the PIXE set-up
// (engine/simulation/cpixeif.hpp, engine/simulation/initpixe.hpp).

#include <array>
#include <cstdint>

#include "engine/pixe/pixe_records.hpp"

namespace qvr {

// The step data of the current linearised move.
extern float dp_minus;      // h-: the lower point lies at x0 - h-
extern float dp_plus;       // h+: the upper point lies at x0 + h+
extern float dp_min;        // lowest step the move allows (<= 0)
extern float dp_max;        // highest step the move allows
extern float p_latent;      // x0, the value before the move
extern float delta_latent;  // the proposed step (result)
extern float sigma_latent;  // its standard deviation (result)
// The modes of the linearised moves, set by the chain driver. Moves apply their proposed step
// (also latent_shift; the pre-chain updates); clear during the chain, when only the steps and
// widths are recorded.
extern bool latent_apply_shift;
// Each update of the pre-chain passes is evaluated and undone when X2 rises; cleared before the
// burn-in and at the start of every annealing.
extern bool latent_recalc;
// Only SIMS spectra take part among the spectra that are not PIXE spectra (the molecule
// density move sets it for its duration).
extern bool sims_only;
// Trial step of the composition move's molecule; on return the accepted step.
extern float latent_comp_step;

// The PIXE line cells that take part in the sums and derivatives.
namespace latent_lines {
inline constexpr std::array<int, 3> cells = {pixe::cell::Ka12, pixe::cell::La12, pixe::cell::Ma};
}  // namespace latent_lines

// Line `cell` of element el is fitted in PIXE spectrum g: its measured yield is at least 1.
bool latent_line_fitted(std::int32_t g, std::int32_t el, int cell);

// The three-point derivative from the values y1 at x0 - hm, y2 at x0 and y3 at x0 + hp: 0 when
// the middle value is an extremum or all three are equal; otherwise the mean of the two
// slopes, each weighted by the share of the change on the other side, blended with their
// plain mean (a straight line gives its slope; y1 = y2 gives s+/6, y2 = y3 gives s-/6). It
// never divides by zero. Single precision, as the channel derivatives are.
float latent_three_point(float y1, float y2, float y3, float hm, float hp);

// The four weighted sums of the linearised step: S_b = sum b/v, S_rb = sum r b/v,
// S_1 = sum 1/v and S_bb = sum b^2/v over points of derivative b, residual r and variance v.
// `add` passes v through the logarithmic cut-off first (CALCULATE_ERROR_LATENT); a point whose
// variance is not a positive finite number carries no weight and is skipped.
struct LatentSums {
    float s_b = 0.0f;
    float s_rb = 0.0f;
    float s_1 = 0.0f;
    float s_bb = 0.0f;
    void add(float b, float r, float v);
    // sqrt(S_1 / (S_bb S_1 - S_b^2)): the standard error of the slope of a weighted straight
    // line with intercept; 0 where that has no sound value (a single point, derivatives all
    // alike, a root that is not finite).
    float sigma() const;
    // Delta = S_rb / S_bb clamped to [lo, hi] and sigma; both 0 when S_bb is 0.
    void step(float lo, float hi, float& delta, float& sigma) const;
};

// The logarithmic cut-off of one weight, the rule of the figure of merit: unless the plain
// chi-square is asked for, a point with x = r^2/v above log_cutoff_sq gets the variance
// v = r^2 / (c2 + ln(x + 1 - c2)), so that it contributes c2 + ln(1 + x - c2).
void CALCULATE_ERROR_LATENT(float& r, float& v);

// Sample point store: simulates every spectrum (CALC_FUNCTION through the fitting seam) and
// keeps each non-PIXE spectrum's totspc over its fit range in partial(k, ., g) and each PIXE
// spectrum's fitted lines in PIXERESULTS_total(g, el, k). With no spectra only the
// simulation runs.
void DIF_LIMITS_K(std::int32_t k);
// Its two copies for one spectrum g, without simulating.
void keep_spectrum_point(std::int32_t k, std::int32_t g);
void keep_pixe_point(std::int32_t k, std::int32_t g);

// Per-channel derivative of every spectrum into latent_diff: while sims_only is clear PIXE
// spectra go to MAKE_LATENT_DIFF_PIXETOTAL and every other spectrum to MAKE_LATENT_DIFF_IONG;
// while it is set only SIMS spectra are treated. Uses `iong` as its loop variable and leaves
// it at ngeom(is) + 1 (1 without spectra).
void MAKE_LATENT_DIFF();
// latent_diff(ch, iong) from partial(1..3, ch, iong) for every channel from xini(iong, 1) to
// xfin(iong, nrois(iong)); channels outside are left alone.
void MAKE_LATENT_DIFF_IONG();
// b_ijk_PIXEtotal(iong, el) of every fitted line from its three points in PIXERESULTS_total;
// lines not fitted are left alone.
void MAKE_LATENT_DIFF_PIXETOTAL();
// b_ijk_PIXElay(iong, el, layer) of the fitted lines of el: (point 2 - point 1) / h of
// PIXERESULTS_nlay(el, layer, .); h = 0 zeroes the three line entries, fitted or not.
void MAKE_LATENT_DIFF_PIXELAY(std::int32_t el, std::int32_t layer, float h);

// Which PIXE spectra enter the sums: all of them, or only those whose recalc_iong is set (an
// update whose quantity only some spectra depend on).
enum class LatentPixe { all, marked };

// The step and its width over all spectra: PIXE spectra through their fitted lines whatever
// recalc_iong says (unless `pixe` is marked), but none while sims_only is set, since their
// line derivatives are not renewed then; every other spectrum whose recalc_iong is set (and,
// while sims_only is set, that is a SIMS spectrum) over its fit windows, whose starts xinir it
// rewrites. Writes delta_latent (clamped to [dp_min, dp_max]) and sigma_latent. Uses `iong` as
// its loop variable and leaves it at ngeom(is) + 1 (1 without spectra).
void LATENT_FUNCTION_1(LatentPixe pixe = LatentPixe::all);

}  // namespace qvr
