/*
 * Turns simulations at three values of one parameter into a derivative for each channel and PIXE
 * line, and those into a bounded least-squares step with its error. DIF_LIMITS_K stores points 1
 * (lower), 2 (middle) and 3 (upper); MAKE_LATENT_DIFF needs all three, with dp_minus and dp_plus
 * set to their spacings, and LATENT_FUNCTION_1 needs its derivatives. The spectrum loops count
 * with the shared iong, which the helpers read, so it ends one past the last spectrum and a caller
 * must set it again before using it.
 */
#include "engine/fitting/latent_diff.hpp"

#include <algorithm>
#include <cmath>

#include "engine/fitting/fit_seam.hpp"
#include "engine/simulation/cpixeif.hpp"
#include "engine/simulation/initpixe.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

// Distance between points 1 and 2; dp_plus is the distance between points 2 and 3.
float dp_minus = 0.0f;
float dp_plus = 0.0f;
// Lower and upper bounds of the step delta_latent, not of the parameter itself.
float dp_min = 0.0f;
float dp_max = 0.0f;
float p_latent = 0.0f;
float delta_latent = 0.0f;
float sigma_latent = 0.0f;
bool latent_apply_shift = false;
bool latent_recalc = false;
bool sims_only = false;
float latent_comp_step = 0.0f;

namespace {


// The last channel of the fit range of spectrum g, below the first when it has no window.
std::int32_t range_end(std::int32_t g) {
    // Gaps between the windows are included, so the stored points cover one unbroken range.
    return nrois(g) >= 1 ? xfin(g, nrois(g)) : xini(g, 1) - 1;
}

}  // namespace

// Tests the measured area, not the simulated one, so the same lines take part at every parameter
// value.
bool latent_line_fitted(std::int32_t g, std::int32_t el, int cell) {
    return PIXEDATA(g, el).pixarea[static_cast<std::size_t>(cell)] >= 1.0;
}

float latent_three_point(float y1, float y2, float y3, float hm, float hp) {
    // At a peak or dip of the middle point the two sides disagree on direction, so the slope is
    // taken as 0.
    const bool extremum = (y2 > y1 && y2 > y3) || (y2 < y1 && y2 < y3);
    if (extremum || (y1 == y2 && y2 == y3)) return 0.0f;
    // A step of 0 (a parameter at a limit has no room on that side) puts two of the points on
    // one place: that side has no slope, not 0/0.
    const float sm = hm != 0.0f ? (y2 - y1) / hm : 0.0f;
    const float sp = hp != 0.0f ? (y3 - y2) / hp : 0.0f;
    // y3 = y1 would need an extremum or three equal values, both handled above.
    const float c = (y3 - y2) / (y3 - y1);
    // With equal steps the c-weighted term is the harmonic mean of the two slopes, which leans to
    // the flatter side. For y = 1, 2, 4 and steps of 1, c = 2/3, that term is 4/3, the plain mean
    // is 1.5, and the result is about 1.39.
    return (2.0f * (c * sm + (1.0f - c) * sp) + (sm + sp) * 0.5f) / 3.0f;
}

// Damps outliers by enlarging v; r is left unchanged. Beyond the cutoff r*r/v grows only
// logarithmically: with a cutoff of 4, a ratio of 100 becomes 4 + ln 97, about 8.6. At the cutoff
// the logarithm is 0, so the two branches join.
void CALCULATE_ERROR_LATENT(float& r, float& v) {
    if (x2_standard) return;
    const float q = r * r;
    const float x = q / v;
    const float c2 = log_cutoff_sq;
    if (x > c2) v = q / (c2 + std::log(x + 1.0f - c2));
}

// v is a copy, so the damping does not reach the caller's stored variance. Points whose variance
// is zero, negative or not finite are dropped before they can spoil the sums.
void LatentSums::add(float b, float r, float v) {
    CALCULATE_ERROR_LATENT(r, v);
    if (!(v > 0.0f) || !std::isfinite(v)) return;
    const float w = 1.0f / v;
    s_b += b * w;
    s_rb += r * b * w;
    s_1 += w;
    s_bb += b * b * w;
}

// The slope error of a weighted line fit with a free offset. Derivatives 1, 2, 3 with unit weights
// give d = 14 * 3 - 36 = 6 and sqrt(3 / 6), about 0.71. A result of 0 means undetermined, as when
// all derivatives are equal, not exact.
float LatentSums::sigma() const {
    const float d = s_bb * s_1 - s_b * s_b;
    if (!(d > 0.0f)) return 0.0f;
    const float s = std::sqrt(s_1 / d);
    return std::isfinite(s) ? s : 0.0f;
}

void LatentSums::step(float lo, float hi, float& delta, float& sigma_out) const {
    if (s_bb == 0.0f) {
        delta = 0.0f;
        sigma_out = 0.0f;
        return;
    }
    // The unbounded minimum of the weighted squares, then clamped: sums 6 and 2 give 3, cut to 2
    // when hi is 2. The error is not changed by the clamp.
    delta = std::min(std::max(s_rb / s_bb, lo), hi);
    sigma_out = sigma();
}

void keep_spectrum_point(std::int32_t k, std::int32_t g) {
    const std::int32_t last = range_end(g);
    for (std::int32_t ch = xini(g, 1); ch <= last; ++ch) partial(k, ch, g) = totspc(ch, g);
}

// Lines that are not fitted keep whatever the slot held before, so readers must apply the same
// latent_line_fitted test.
void keep_pixe_point(std::int32_t k, std::int32_t g) {
    for (std::int32_t el = 1; el <= nels; ++el) {
        const PixeFit& fit = PIXEFIT(g, el);
        PixeRecord& point = PIXERESULTS_total(g, el, k);
        for (const int c : latent_lines::cells) {
            if (latent_line_fitted(g, el, c))
                point.line(c) = fit.pixarea[static_cast<std::size_t>(c)];
        }
    }
}

void DIF_LIMITS_K(std::int32_t k) {
    fit_seam().CALC_FUNCTION();
    const std::int32_t n = ngeom(is);
    for (std::int32_t g = 1; g <= n; ++g) {
        if (pixeflag(g)) {
            keep_pixe_point(k, g);
        } else {
            keep_spectrum_point(k, g);
        }
    }
}

void MAKE_LATENT_DIFF_IONG() {
    const std::int32_t g = iong;
    const std::int32_t last = range_end(g);
    const float hm = dp_minus;
    const float hp = dp_plus;
    for (std::int32_t ch = xini(g, 1); ch <= last; ++ch) {
        latent_diff(ch, g) =
            latent_three_point(partial(1, ch, g), partial(2, ch, g), partial(3, ch, g), hm, hp);
    }
}

void MAKE_LATENT_DIFF_PIXETOTAL() {
    const std::int32_t g = iong;
    const float hm = dp_minus;
    const float hp = dp_plus;
    for (std::int32_t el = 1; el <= nels; ++el) {
        PixeRecord& d = b_ijk_PIXEtotal(g, el);
        for (const int c : latent_lines::cells) {
            if (!latent_line_fitted(g, el, c)) continue;
            const auto y1 = static_cast<float>(PIXERESULTS_total(g, el, 1).line(c));
            const auto y2 = static_cast<float>(PIXERESULTS_total(g, el, 2).line(c));
            const auto y3 = static_cast<float>(PIXERESULTS_total(g, el, 3).line(c));
            d.line(c) = latent_three_point(y1, y2, y3, hm, hp);
        }
    }
}

// A two-point difference for one layer. PIXERESULTS_nlay has no spectrum index, so its points 1
// and 2 must belong to the current iong when this runs.
void MAKE_LATENT_DIFF_PIXELAY(std::int32_t el, std::int32_t layer, float h) {
    const std::int32_t g = iong;
    PixeRecord& d = b_ijk_PIXElay(g, el, layer);
    for (const int c : latent_lines::cells) {
        // Without a step every line is cleared, fitted or not, so no earlier derivative remains.
        if (h == 0.0f) {
            d.line(c) = 0.0;
        } else if (latent_line_fitted(g, el, c)) {
            d.line(c) = (PIXERESULTS_nlay(el, layer, 2).line(c) -
                         PIXERESULTS_nlay(el, layer, 1).line(c)) /
                        static_cast<double>(h);
        }
    }
}

void MAKE_LATENT_DIFF() {
    const std::int32_t n = ngeom(is);
    for (iong = 1; iong <= n; ++iong) {
        // The other spectra keep their old derivatives here; LATENT_FUNCTION_1 leaves them out
        // under the same flag.
        if (sims_only) {
            if (simsflag(iong) && !pixeflag(iong)) MAKE_LATENT_DIFF_IONG();
        } else if (pixeflag(iong)) {
            MAKE_LATENT_DIFF_PIXETOTAL();
        } else {
            MAKE_LATENT_DIFF_IONG();
        }
    }
}

void LATENT_FUNCTION_1(LatentPixe pixe) {
    LatentSums s;
    const std::int32_t n = ngeom(is);
    for (iong = 1; iong <= n; ++iong) {
        const std::int32_t g = iong;
        if (pixeflag(g)) {
            // Their line derivatives are left from an earlier update while sims_only is set.
            if (sims_only) continue;
            // Only LatentPixe::marked makes PIXE spectra depend on the recalculation marks; the
            // other spectra always do.
            if (pixe == LatentPixe::marked && !recalc_iong(g)) continue;
            for (std::int32_t el = 1; el <= nels; ++el) {
                const PixeData& data = PIXEDATA(g, el);
                const PixeFit& fit = PIXEFIT(g, el);
                const PixeRecord& d = b_ijk_PIXEtotal(g, el);
                for (const int c : latent_lines::cells) {
                    if (!latent_line_fitted(g, el, c)) continue;
                    const auto p = static_cast<std::size_t>(c);
                    const auto b = static_cast<float>(d.line(c));
                    const auto r = static_cast<float>(data.pixarea[p] - fit.pixarea[p]);
                    const auto u = static_cast<float>(data.pixsigma[p]);
                    s.add(b, r, u * u);
                }
            }
            continue;
        }
        if (!recalc_iong(g)) continue;
        if (sims_only && !simsflag(g)) continue;
        if (nrois(g) < 1) continue;
        // Moves the start of the fit up by ifwhmx2, and no later window may begin before it: with
        // xini = 50 and a shift of 10, a second window at 55 starts at 60, one at 200 stays.
        xinir(g, 1) = xini(g, 1) + ifwhmx2(g);
        for (std::int32_t j = 2; j <= nrois(g); ++j)
            xinir(g, j) = std::max(xinir(g, 1), xini(g, j));
        for (std::int32_t j = 1; j <= nrois(g); ++j) {
            for (std::int32_t ch = xinir(g, j); ch <= xfin(g, j); ++ch) {
                // The residual is taken at point 2 because the derivative describes changes about
                // that point.
                s.add(latent_diff(ch, g), mcmcdata(ch, g) - partial(2, ch, g), mcmcvar(ch, g));
            }
        }
    }
    s.step(dp_min, dp_max, delta_latent, sigma_latent);
}

}  // namespace qvr
