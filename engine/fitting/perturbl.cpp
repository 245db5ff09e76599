/*
 * Measures how the simulated spectra respond to a small change of one quantity at a time and turns
 * that response into a step and a width. In most updates set_steps loads p_latent and the dp_
 * values, a three-point helper leaves delta_latent and sigma_latent behind, and moved_value
 * decides whether the quantity moves. These are shared globals, so a result has to be copied to
 * its dl_ and sl_ entries before the next quantity overwrites it. The charge is solved directly
 * from one simulation instead. CALL_PERTURBL runs the updates through a replaceable table and
 * wraps them in SAVE and REVERT.
 */
#include "engine/fitting/perturbl.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/fitting/element_ranges.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/latent_diff.hpp"
#include "engine/fitting/latent_iong.hpp"
#include "engine/fitting/perturbl_comp.hpp"
#include "engine/fitting/perturbl_stop.hpp"
#include "engine/fitting/simann.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/simulation/cpixeif.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

bool latent_draw = false;
// Starts at 1 so that the division in moved_value leaves a draw unscaled until a caller sets it.
// With 8 spectra the cube root is 2 and the draw is halved.
float ngeom_cbrt = 1.0f;

namespace {


// Reads the count for the current value of the global `is` on each call, so it follows a change of
// `is`.
std::int32_t spectra() {
    return ngeom(is);
}

void mark_all_spectra() {
    for (std::int32_t g = 1; g <= spectra(); ++g) recalc_iong(g) = true;
}

// What every update does once at its start.
void common_start() {
    // Clearing the derivatives keeps those of the previously updated quantity out of this one.
    latent_diff.fill(0.0f);
    flagnewb = false;
    mark_all_spectra();
}

// ... and on return.
void common_end() {
    mark_all_spectra();
    flagnewb = false;
    // One past the last spectrum is what a finished loop leaves, so code that needs a current
    // spectrum has to set iong itself.
    iong = spectra() + 1;
}

// The new value of a quantity p by the mode switches, with the update delta and the standard
// deviation s; false when neither switch is on and the quantity stays as it is.
bool moved_value(float p, float delta, float s, float& v) {
    // With both switches on, p = 10, delta = 0.5, s = 0.2, ngeom_cbrt = 2 and a draw of 1 give 10
    // + 0.5 + 0.1 = 10.6. The random generator is called only when latent_draw is set, so a run
    // without draws leaves its sequence untouched. Limits are the caller's business: the result
    // may lie outside the allowed range.
    if (!latent_apply_shift && !latent_draw) return false;
    v = p;
    if (latent_apply_shift) v += delta;
    if (latent_draw) v += fit_seam().RGAUSS() * s / ngeom_cbrt;
    return true;
}

// hm and hp are distances below and above p, while lo and hi are signed offsets from p that bound
// the step, so callers pass lo as a negated amount.
void set_steps(float p, float hm, float hp, float lo, float hi) {
    p_latent = p;
    dp_minus = hm;
    dp_plus = hp;
    dp_min = lo;
    dp_max = hi;
}

// A step with no room on one side (a value at its limit) can leave the derivative without a
// number; such a quantity gets no update and no width rather than a NaN in the tables.
void finite_step() {
    if (!std::isfinite(delta_latent) || !std::isfinite(sigma_latent)) {
        delta_latent = 0.0f;
        sigma_latent = 0.0f;
    }
}

// The three evaluations of every spectrum with the quantity set by `put`: at p - h-, p + h+
// and p (the last simulation is the one at p), then the derivatives and the step.
template <class Put>
void three_points_all(float p, Put put) {
    // Slots 1, 3 and 2 stand for the low, high and middle evaluations. Because p comes last, the
    // quantity is already back at its current value when the derivatives are formed and no
    // separate restore is needed.
    put(p - dp_minus);
    DIF_LIMITS_K(1);
    put(p + dp_plus);
    DIF_LIMITS_K(3);
    put(p);
    DIF_LIMITS_K(2);
    MAKE_LATENT_DIFF();
    LATENT_FUNCTION_1();
    finite_step();
}

// The same with a quantity that a move changes together with others (a renormalised group):
// `move` sets the moved value and renormalises, `restore` puts the whole group back, and the
// middle evaluation runs on the group as it was.
template <class Move, class Restore>
void three_points_moved(float p, Move move, Restore restore) {
    move(p - dp_minus);
    DIF_LIMITS_K(1);
    // Without this restore the upper move would start from a group that the lower move had already
    // renormalised, and the two points would not be opposite changes of the same state.
    restore();
    move(p + dp_plus);
    DIF_LIMITS_K(3);
    restore();
    DIF_LIMITS_K(2);
    MAKE_LATENT_DIFF();
    LATENT_FUNCTION_1();
    finite_step();
}

// The same for the current spectrum alone.
template <class Put>
void three_points_iong(float p, Put put) {
    // `put` may call code that changes iong, so it must leave iong on the wanted spectrum before
    // the evaluation that follows it.
    put(p - dp_minus);
    DIF_LIMITS_IONG_K(1);
    put(p + dp_plus);
    DIF_LIMITS_IONG_K(3);
    put(p);
    DIF_LIMITS_IONG_K(2);
    MAKE_LATENT_DIFF_IONG();
    LATENT_FUNCTION_IONG();
    finite_step();
}

// Step rule of a fraction c in 0..1 (atom fractions and part amounts).
void fraction_steps(float c) {
    // The step is a tenth of c, held between 0.01 and 0.05, then cut to the room left on each
    // side. For c = 0.98 this gives h = 0.05, hp = 0.02 and hm = 0.05, with a reach from -0.25 to
    // +0.02. The reach is five steps at most and cannot carry c out of 0..1.
    const float h = std::min(std::max(0.1f * c, 0.01f), 0.05f);
    const float hp = std::min(h, 1.0f - c);
    const float hm = std::min(h, c);
    set_steps(c, hm, hp, -std::min(5.0f * hm, c), std::min(5.0f * hp, 1.0f - c));
}

// Standard deviation kept for fractions and densities: at most 0.5, and a fallback where the
// linearisation gave none.
float fraction_sigma(float c) {
    // A width of 0 also arrives here when finite_step has discarded the result. The fallback is 5
    // % of c but at least 0.01: c = 0.4 gives 0.02 and c = 0.1 gives 0.01. The value goes back
    // into sigma_latent as well, so the global and the returned width agree.
    float s = std::min(sigma_latent, 0.5f);
    if (s == 0.0f) s = std::max(0.05f * c, 0.01f);
    sigma_latent = s;
    return s;
}

// The line derivatives of every PIXE spectrum back to 0, so that a PIXE spectrum that does
// not depend on a point adds nothing to its sums.
void clear_pixe_derivatives() {
    auto& d = b_ijk_PIXEtotal;
    // The array need not exist yet. Once it does, the loops follow its own bounds rather than the
    // spectrum and element counts.
    if (!d.allocated()) return;
    for (std::int32_t g = static_cast<std::int32_t>(d.lbound(1)); g <= d.ubound(1); ++g) {
        for (std::int32_t el = static_cast<std::int32_t>(d.lbound(2)); el <= d.ubound(2); ++el) {
            for (const int c : latent_lines::cells) d(g, el).line(c) = 0.0;
        }
    }
}

void list_line(const std::string& line) {
    console() << line << '\n';
}

}  // namespace

// RANDOM_NLAY sets the order in jlay. A moved layer keeps its new thickness while the following
// ones are treated, so each layer is linearised around the structure as the earlier moves left it,
// and the shuffle varies which layer goes first.
void PERTURBL_THICKNESS() {
    common_start();
    RANDOM_NLAY();
    const float tmin = thick_min;
    for (std::int32_t i = 1; i <= driver_state::nlays; ++i) {
        const std::int32_t L = jlay(i);
        const float t = thick(L);
        const float d = t - tmin;
        const float hp = 0.005f * t;
        // The lower step shrinks with the room above tmin but stays at least tmin / 50, so a layer
        // at its minimum still has a lower point. With tmin = 10, a layer of 1000 gets hm = hp = 5
        // and a reach of 500 either way. A layer of exactly 10 gets hp = 0.05 and hm = 0.2, and
        // its lower point, 9.8, lies briefly below the minimum.
        const float hm = std::max(std::min(hp, d), tmin / 50.0f);
        set_steps(t, hm, hp, -std::max(std::min(100.0f * hm, d), tmin / 50.0f), 100.0f * hp);
        three_points_all(t, [L](float v) { thick(L) = v; });
        dl_thick(L) = delta_latent;
        sl_thick(L) = sigma_latent;
        float v = t;
        if (moved_value(t, delta_latent, sigma_latent, v)) thick(L) = std::max(v, tmin);
    }
    common_end();
}

// Walks the fitted molecules, their parts and the listed atoms. Each atom is probed with its part
// renormalised, so the derivative includes the opposite change of the other atoms, and an applied
// move is renormalised the same way before the next atom starts.
void PERTURBL_MOLCOMP() {
    common_start();
    FitSeam& fs = fit_seam();
    for (std::int32_t i = 1; i <= nmolcomp_var; ++i) {
        const std::int32_t m = i_molcomp_var(i);
        for (std::int32_t p = 1; p <= molnsub(m); ++p) {
            for (std::int32_t a = 1; a <= nj_molcomp_var(i, p); ++a) {
                const std::int32_t at = j_molcomp_var(i, p, a);
                const float c = molcomp(m, p, at);
                fraction_steps(c);
                const std::int32_t na = molnats(m, p);
                // All atoms of the part are saved, not just the fitted ones, because the
                // renormalisation can change any of them.
                for (std::int32_t e = 1; e <= na; ++e) molcomp_old(e) = molcomp(m, p, e);
                auto restore = [&] {
                    for (std::int32_t e = 1; e <= na; ++e) molcomp(m, p, e) = molcomp_old(e);
                };
                three_points_moved(
                    c,
                    [&](float x) {
                        molcomp(m, p, at) = x;
                        fs.NORM_MOLCOMP(m, p);
                    },
                    restore);
                const float s = fraction_sigma(c);
                dl_molcomp(m, p, at) = delta_latent;
                sl_molcomp(m, p, at) = s;
                float v = c;
                if (moved_value(c, delta_latent, s, v)) {
                    // A step or draw may end below 0. The cut has to come before the
                    // renormalisation, which then works on amounts that are not negative. When
                    // nothing moves, the last restore has already put the exact old fractions
                    // back.
                    molcomp(m, p, at) = std::max(v, 0.0f);
                    fs.NORM_MOLCOMP(m, p);
                }
            }
        }
    }
    common_end();
}

// The scheme of PERTURBL_MOLCOMP applied to the parts within a molecule: probe one part with the
// molecule renormalised, restore all np parts, store step and width, then move and renormalise.
void PERTURBL_MOLSUBCOMP() {
    common_start();
    FitSeam& fs = fit_seam();
    for (std::int32_t i = 1; i <= nmolsubcomp_var; ++i) {
        const std::int32_t m = i_molsubcomp_var(i);
        const std::int32_t np = molnsub(m);
        for (std::int32_t a = 1; a <= nj_molsubcomp_var(i); ++a) {
            const std::int32_t part = j_molsubcomp_var(i, a);
            const float c = molsubcomp(m, part);
            fraction_steps(c);
            for (std::int32_t q = 1; q <= np; ++q) molsubcomp_old(q) = molsubcomp(m, q);
            auto restore = [&] {
                for (std::int32_t q = 1; q <= np; ++q) molsubcomp(m, q) = molsubcomp_old(q);
            };
            three_points_moved(
                c,
                [&](float x) {
                    molsubcomp(m, part) = x;
                    fs.NORM_MOLSUBCOMP(m);
                },
                restore);
            const float s = fraction_sigma(c);
            dl_molsubcomp(m, part) = delta_latent;
            sl_molsubcomp(m, part) = s;
            float v = c;
            if (moved_value(c, delta_latent, s, v)) {
                molsubcomp(m, part) = std::max(v, 0.0f);
                fs.NORM_MOLSUBCOMP(m);
            }
        }
    }
    common_end();
}

void PERTURBL_MOLDENS() {
    common_start();
    FitSeam& fs = fit_seam();
    // Stays on through the whole loop, so all evaluations of the densities run under it, and has
    // to be switched off again before returning or later updates would run under it too.
    sims_only = true;
    for (std::int32_t i = 1; i <= nmoldens_var; ++i) {
        const std::int32_t m = i_moldens_var(i);
        const std::int32_t np = molnsub(m);
        for (std::int32_t a = 1; a <= nj_moldens_var(i); ++a) {
            const std::int32_t part = j_moldens_var(i, a);
            const float d = molatrho(m, part);
            // The density's own bounds, those the renormalisation keeps: 0.5 to 2 times the
            // reference.
            const float r = moldensi(m, part);
            // Room up to 2r and down to r / 2. With r = 1 and d = 1.98 the room is 0.02 above and
            // 1.48 below; h is 0.05, so hp = 0.02, hm = 0.05 and the reach runs from -0.25 to
            // +0.02.
            const float up = 2.0f * r - d;
            const float down = d - 0.5f * r;
            const float h = std::min(std::max(0.1f * d, 0.01f), 0.05f);
            const float hp = std::min(h, up);
            const float hm = std::min(h, down);
            set_steps(d, hm, hp, -std::min(5.0f * hm, down), std::min(5.0f * hp, up));
            for (std::int32_t q = 1; q <= np; ++q) moldens_old(q) = molatrho(m, q);
            auto restore = [&] {
                for (std::int32_t q = 1; q <= np; ++q) molatrho(m, q) = moldens_old(q);
            };
            three_points_moved(
                d,
                [&](float x) {
                    molatrho(m, part) = x;
                    fs.NORM_MOLDENS(m, part);
                },
                restore);
            const float s = fraction_sigma(d);
            dl_moldens(m, part) = delta_latent;
            sl_moldens(m, part) = s;
            float v = d;
            if (moved_value(d, delta_latent, s, v)) {
                molatrho(m, part) = std::max(v, 0.0f);
                fs.NORM_MOLDENS(m, part);
            }
            // The line shows the density before the move, d, next to the step and width, whether
            // or not the move was made.
            list_line(fmt("(A,2(1X,I2),3(1X,E10.3))", " mol_dens", m, part, d, delta_latent, s));
        }
    }
    sims_only = false;
    common_end();
}

void PERTURBL_FORMULA() {
    common_start();
    // Entry 1 is left alone. An entry not marked for change gets zeros, so that a step or width
    // from an earlier run cannot linger in the tables.
    for (std::int32_t i = 2; i <= nvals_formula; ++i) {
        if (change_formula(i) != 1) {
            dl_formula(i) = 0.0f;
            sl_formula(i) = 0.0f;
            continue;
        }
        const float v = vals_formula(i, 1);
        const float lower = vals_formula(i, 2);
        const float upper = vals_formula(i, 3);
        const float h = std::abs(0.005f * v);
        // Dividing the room by 100 makes the reach of 100 steps end at the limit at the latest.
        // For v = 100 with limits 0 and 120, h is 0.5, hp is min(0.5, 0.2) = 0.2 and hm is 0.5, so
        // the step may run from -50 to +20 and the top end is exactly the upper limit.
        const float hp = std::min(h, (upper - v) / 100.0f);
        const float hm = std::min(h, (v - lower) / 100.0f);
        set_steps(v, hm, hp, -100.0f * hm, 100.0f * hp);
        three_points_all(v, [i](float x) { vals_formula(i, 1) = x; });
        dl_formula(i) = delta_latent;
        sl_formula(i) = sigma_latent;
        float x = v;
        if (moved_value(v, delta_latent, sigma_latent, x)) {
            // Formula values may be negative: they keep to their own fit range.
            vals_formula(i, 1) = x;
            LIMIT4(i);
        }
    }
    common_end();
}

void PERTURBL_ROUGH() {
    common_start();
    FitSeam& fs = fit_seam();
    // Treats one parameter with step h and reach as given by the caller. The three evaluations are
    // written out instead of using three_points_all because the lower point is cut at 0 while
    // dp_minus keeps the full h.
    auto one = [&](std::int32_t k, std::int32_t L, float h, float reach) {
        const float p = roughpar(k, L);
        set_steps(p, h, h, -reach, reach);
        // The lower point never goes below 0; its step stays h for the derivative.
        roughpar(k, L) = std::max(p - h, 0.0f);
        DIF_LIMITS_K(1);
        roughpar(k, L) = p + h;
        DIF_LIMITS_K(3);
        roughpar(k, L) = p;
        DIF_LIMITS_K(2);
        MAKE_LATENT_DIFF();
        LATENT_FUNCTION_1();
        finite_step();
        // The width is tied to the step: with delta = 0.1 a sigma of 2 is cut to 0.5, and a step
        // of 0 leaves a width of 0 and so no draw.
        const float s = std::min(sigma_latent, 5.0f * std::abs(delta_latent));
        sigma_latent = s;
        dl_roughpar(k, L) = delta_latent;
        sl_roughpar(k, L) = s;
        float v = p;
        if (moved_value(p, delta_latent, s, v)) roughpar(k, L) = v;
        fs.LIMITROUGH(k, L);
    };
    if (rough_sw(1) == 1) {
        for (std::int32_t L = 1; L <= driver_state::nlays; ++L) {
            if (roughvar(1, L) != 1) continue;
            // A fifth of the layer thickness is the smallest scale, so a roughness near 0 still
            // gets a usable step. A thickness of 1000 with a roughness of 50 gives S = 200, a step
            // of 5 and a reach of 25.
            const float S = std::max(roughpar(1, L), thick(L) / 5.0f);
            one(1, L, 0.025f * S, 0.125f * S);
        }
    }
    // M is the largest stop_factor over its whole range and sets the smallest scale for kinds 2 to
    // 4. Starting from the lowest float lets the first entry replace it.
    float M = -std::numeric_limits<float>::max();
    for (std::int32_t g = stop_factor.lbound(1); g <= stop_factor.ubound(1); ++g) {
        M = std::max(M, stop_factor(g));
    }
    const std::int32_t kinds = std::min<std::int32_t>(nrough_par, 4);
    for (std::int32_t k = 2; k <= kinds; ++k) {
        if (rough_sw(k) != 1) continue;
        for (std::int32_t L = 1; L <= rough_npar(k); ++L) {
            if (roughvar(k, L) != 1) continue;
            const float p = roughpar(k, L);
            // Step and reach have different floors. With M = 1 and p = 100 the step is 0.025 * 200
            // = 5 and the reach 0.125 * 100 = 12.5; at p = 400 both follow p and become 10 and 50.
            one(k, L, 0.025f * std::max(p, 200.0f * M), 0.125f * std::max(p, 100.0f * M));
        }
    }
    common_end();
}

void PERTURBL_PAR() {
    common_start();
    FitSeam& fs = fit_seam();
    for (std::int32_t s = 1; s <= spectra(); ++s) {
        if (pixeflag(s)) continue;
        for (std::int32_t k = 1; k <= nexp_par; ++k) {
            // The charge has its own update; parameter 3 is never treated.
            if (k == 3 || k == 4 || !flag4par_iong(k, s)) continue;
            iong = s;
            const float v = exp_par(k, s);
            const float x1 = xparx(s, k, 1);
            const float x2 = xparx(s, k, 2);
            const float x3 = xparx(s, k, 3);
            const float h = 0.005f * std::abs(v);
            // The steps and the reach are measured from x3, not from v. For v = 100 with x1 = 90,
            // x2 = 110 and x3 = 100 both steps are 0.5 and the reach is 5 either way, half of each
            // interval.
            set_steps(v, std::min(h, x3 - x1), std::min(h, x2 - x3), -0.5f * (x3 - x1),
                      0.5f * (x2 - x3));
            three_points_iong(v, [&](float x) {
                exp_par(k, s) = x;
                fs.LIMIT3(v, k, s);
                // Set again after LIMIT3 so that the evaluation that follows is sure to run on
                // spectrum s.
                iong = s;
            });
            const float sigma = sigma_latent;
            dl_par(s, k) = delta_latent;
            // The stored width is at least 0.0001 of v and at most a third of the range, the cap
            // winning if they conflict. For v = 100 and a range of 90 to 110, a sigma of 0 becomes
            // 0.01 and one of 50 becomes 6.67. The draw below uses the uncut sigma.
            sl_par(s, k) = std::min(std::max(sigma, 0.0001f * v), std::abs(x2 - x1) / 3.0f);
            list_line(list_out("par ", k, v, dl_par(s, k), sl_par(s, k)));
            float x = v;
            if (moved_value(v, delta_latent, sigma, x)) {
                exp_par(k, s) = x;
                fs.LIMIT3(v, k, s);
            }
        }
    }
    common_end();
}

void PERTURBL_MSPOLY() {
    common_start();
    FitSeam& fs = fit_seam();
    fs.MOLLAYERM();
    const float f = chmspoly;
    for (std::int32_t s = 1; s <= spectra(); ++s) {
        if (pixeflag(s)) continue;
        for (std::int32_t el = 1; el <= nels; ++el) {
            if (flagmsfit(el, s) != 1) continue;
            // The fourth coefficient takes part only when free_mspoly is 2.
            const std::int32_t nj = free_mspoly(el, s) == 2 ? 4 : 3;
            for (std::int32_t j = 1; j <= nj; ++j) {
                iong = s;
                const float c = mspoly(el, j, s);
                const float r = xmspolyx(el, j, s);
                // The step follows the coefficient but is held between 0.001 and 0.1 of f * r for
                // positive r. With f = 0.1 and r = 10, c = 10 gives 0.05, while c = 0 or a
                // negative c falls to the floor of 0.001. The reach uses magnitudes, so the sign
                // of c does not shrink it.
                const float h = std::max(std::min(0.005f * c, 0.1f * f * r), 0.001f * f * r);
                const float reach = 0.3f * f * std::max(std::abs(r), std::abs(c));
                set_steps(c, h, h, -reach, reach);
                three_points_iong(c, [&](float x) { mspoly(el, j, s) = x; });
                dl_mspoly(el, j, s) = delta_latent;
                sl_mspoly(el, j, s) = sigma_latent;
                float x = c;
                if (moved_value(c, delta_latent, sigma_latent, x)) mspoly(el, j, s) = x;
                // Run after every coefficient, so the next one is linearised around a set that has
                // already been limited.
                fs.LIMITMS(el, s);
            }
        }
    }
    common_end();
}

// Needs no raised and lowered simulations: since the spectrum is proportional to Q, its derivative
// in each channel is totspc / Q. One simulation of all spectra therefore serves the whole loop.
void PERTURBL_CHARGE() {
    FitSeam& fs = fit_seam();
    mark_all_spectra();
    fs.CALC_FUNCTION();
    for (std::int32_t s = 1; s <= spectra(); ++s) {
        if (!flag4par_iong(4, s)) continue;
        float Q = exp_par(4, s);
        // The first region starts ifwhmx2 channels late and no later region may begin before that
        // point. With xini = 100 and ifwhmx2 = 20 the first starts at 120; a region from 110 is
        // moved to 120 and one from 300 stays.
        xinir(s, 1) = xini(s, 1) + ifwhmx2(s);
        for (std::int32_t r = 2; r <= nrois(s); ++r)
            xinir(s, r) = std::max(xini(s, r), xinir(s, 1));
        LatentSums sums;
        // A spectrum of no charge has no derivative to divide out.
        if (Q != 0.0f) {
            for (std::int32_t r = 1; r <= nrois(s); ++r) {
                for (std::int32_t k = xinir(s, r); k <= xfin(s, r); ++k) {
                    // Derivative, residual and variance of one channel. If totspc is 200 at Q = 10
                    // and the data are 220, the derivative is 20, the residual 20 and the update
                    // 20 / 20 = 1, and Q = 11 does reproduce 220.
                    sums.add(totspc(k, s) / Q, mcmcdata(k, s) - totspc(k, s), mcmcvar(k, s));
                }
            }
        }
        float update = 0.0f;
        float sigma = 0.0f;
        // Without a usable channel the charge is not touched, and the zero update still goes into
        // the table.
        if (sums.s_bb > 0.0f) {
            update = sums.s_rb / sums.s_bb;
            sigma = sums.sigma();
            float x = Q;
            if (moved_value(Q, update, sigma, x)) Q = x;
            const float lo = xparx(s, 4, 1);
            const float hi = xparx(s, 4, 2);
            Q = Q > hi ? hi : std::max(Q, lo);
            exp_par(4, s) = Q;
            fs.LIMIT3(0.0f, 4, s);
            // LIMIT3 may alter the stored charge, so Q is read back before it sets the floor of
            // the width and is listed.
            Q = exp_par(4, s);
        }
        dl_par(s, 4) = update;
        sl_par(s, 4) = std::min(std::max(sigma, 0.0001f * Q),
                                std::abs(xparx(s, 4, 2) - xparx(s, 4, 1)) / 3.0f);
        list_line(list_out("par ", 4, Q, update, sl_par(s, 4)));
    }
    iong = spectra() + 1;
}

void PERTURBL_SIGMA(float& x2) {
    FitSeam& fs = fit_seam();
    const std::int32_t el = fit_sigma_index;
    const std::int32_t ig = fit_sigma_geom;
    const std::int32_t n = nnr(el, ig);
    const std::int32_t ns = spectra();
    // Judging a point by X2 makes sense only when points are shifted and recalculation is on.
    // Otherwise a moved point stays as it is and x2 is returned unchanged.
    const bool keep_or_undo = latent_apply_shift && latent_recalc;
    list_line(list_out("perturbl_sigma xnr(k,mcmc_xnr_el,iong_xnr).ge.mcmc_xnr_emin"));
    flagnewb = false;
    recalc_iong_xnr.fill(false);
    std::vector<std::int32_t> marked;
    for (std::int32_t k = 2; k <= n; ++k) {
        if (xnr(innr(k), el, ig) > fit_sigma_emax) continue;
        // A point's sums hold only the spectra that depend on it, with their own derivatives.
        latent_diff.fill(0.0f);
        for (std::int32_t g = 1; g <= ns; ++g) recalc_iong(g) = false;
        clear_pixe_derivatives();
        if (keep_or_undo) fs.SAVE_YNR(k, k);
        const float p = ynr(k, el, ig);
        const float h = 0.01f * p;
        // The step is 1 % of the value and the reach 90 %, so the linearised step itself cannot
        // take a positive point to 0. For p = 2 the probes are 1.98 and 2.02 and the step may lead
        // to between 0.2 and 3.8.
        set_steps(p, h, h, -0.9f * p, 0.9f * p);
        // A point can affect the curve only between its neighbours, so a spectrum is simulated
        // only if its interval from e0min to exp_par(6, s) meets that stretch. With neighbours at
        // 1500 and 1600, a spectrum covering 1000 to 1550 is taken and one ending at 1400 is
        // skipped. At the ends the point itself serves as neighbour.
        const float below = xnr(std::max(k - 1, 2), el, ig);
        const float above = xnr(std::min(k + 1, n), el, ig);
        for (std::int32_t s = 1; s <= ns; ++s) {
            if (!(below <= exp_par(6, s) && e0min(s) <= above)) continue;
            recalc_iong(s) = true;
            recalc_iong_xnr(k, s) = true;
            iong = s;
            const bool pixe = pixeflag(s);
            // The middle value comes last, so ynr is back at p when the derivative is formed.
            // After each change RECALC_NONRUTCS_IONG has to run before the simulation, and iong is
            // set anew before each call in case the previous one moved it.
            for (const auto& [j, x] : {std::pair{1, p - h}, std::pair{3, p + h}, std::pair{2, p}}) {
                ynr(k, el, ig) = x;
                iong = s;
                fs.RECALC_NONRUTCS_IONG();
                iong = s;
                fs.CALC_FUNCTION_IONG();
                if (pixe) {
                    keep_pixe_point(j, s);
                } else {
                    keep_spectrum_point(j, s);
                }
            }
            iong = s;
            if (pixe) {
                MAKE_LATENT_DIFF_PIXETOTAL();
            } else {
                MAKE_LATENT_DIFF_IONG();
            }
        }
        marked.clear();
        // The marked spectra are copied out first because CHECK_RECALC_IONG may change the flags;
        // looping over the live flags could then visit a different set.
        for (std::int32_t s = 1; s <= ns; ++s) {
            if (recalc_iong(s)) marked.push_back(s);
        }
        for (const std::int32_t s : marked) fs.CHECK_RECALC_IONG(s);
        LATENT_FUNCTION_1(LatentPixe::marked);
        finite_step();
        dl_ynr(k, el, ig) = delta_latent;
        sl_ynr(k, el, ig) = sigma_latent;
        float v = p;
        if (moved_value(p, delta_latent, sigma_latent, v)) ynr(k, el, ig) = std::max(v, 0.0f);
        fs.RECALC_NONRUTCS();
        if (keep_or_undo) {
            mark_all_spectra();
            float x2new = 0.0f;
            fs.NTESKSIM(x2new);
            // A tie counts as kept. Saving again makes the kept value the one to return to, and
            // the lower x2 becomes the bar for the next point. After a revert the cross sections
            // must be recalculated, since they were last built from the rejected value.
            if (x2new <= x2) {
                fs.SAVE_YNR(k, k);
                x2 = x2new;
            } else {
                fs.REVERT_YNR(k, k);
                fs.RECALC_NONRUTCS();
            }
        }
    }
    common_end();
}

PerturblEntryPoints shipped_perturbl_entry_points() {
    PerturblEntryPoints e;
    e.SAVE = [] { SAVE(); };
    e.REVERT = [] { REVERT(); };
    e.PERTURBL_SIGMA = [](float& x2) { PERTURBL_SIGMA(x2); };
    e.PERTURBL_STOP = [] { PERTURBL_STOP(); };
    e.PERTURBL_THICKNESS = [] { PERTURBL_THICKNESS(); };
    e.PERTURBL_COMP = [] { PERTURBL_COMP(); };
    e.PERTURBL_MOLCOMP = [] { PERTURBL_MOLCOMP(); };
    e.PERTURBL_MOLSUBCOMP = [] { PERTURBL_MOLSUBCOMP(); };
    e.PERTURBL_MOLDENS = [] { PERTURBL_MOLDENS(); };
    e.PERTURBL_ROUGH = [] { PERTURBL_ROUGH(); };
    e.PERTURBL_FORMULA = [] { PERTURBL_FORMULA(); };
    e.PERTURBL_PAR = [] { PERTURBL_PAR(); };
    e.PERTURBL_MSPOLY = [] { PERTURBL_MSPOLY(); };
    e.PERTURBL_CHARGE = [] { PERTURBL_CHARGE(); };
    return e;
}

// Built on first use and handed out by reference, so replacing an entry affects later runs of
// CALL_PERTURBL until restore_perturbl_entry_points is called.
PerturblEntryPoints& perturbl_entry_points() {
    static PerturblEntryPoints t = shipped_perturbl_entry_points();
    return t;
}

void restore_perturbl_entry_points() {
    perturbl_entry_points() = shipped_perturbl_entry_points();
}

void CALL_PERTURBL(float x2) {
    PerturblEntryPoints& e = perturbl_entry_points();
    FitSeam& fs = fit_seam();
    // Read once, so all updates of this run are judged by the same rule.
    const bool recalc = latent_recalc;
    auto both = [](const std::string& line) {
        console() << line << '\n';
        samplelog::write(line);
    };
    // Gives the first rejected update a state to go back to.
    e.SAVE();
    float ref = x2;
    float x2new = 0.0f;

    // PERTURBL_SIGMA accepts or undoes its points itself and lowers ref. The new simulation checks
    // that figure, and on a mismatch the simulated value is taken as the reference.
    if (fit_sigma) {
        e.PERTURBL_SIGMA(ref);
        if (recalc) {
            mark_all_spectra();
            fs.NTESKSIM(x2new);
            both(list_out("  perturbl_sigma      X2 ", x2, x2new));
            if (ref != x2new) {
                both(list_out("not right!"));
                ref = x2new;
            }
        }
    }

    // Runs one update and accepts or undoes it as a whole. From ref = 1.20, a new X2 of 1.15 is
    // saved and becomes ref; a following 1.18 is reverted and ref stays 1.15. An X2 that is not a
    // number fails the comparison and is reverted too. Without recalculation the update stays in
    // place untested.
    auto step = [&](bool on, const std::function<void()>& update, const char* message,
                    const char* after = nullptr) {
        if (!on) return;
        update();
        if (after) console() << after << '\n';
        if (!recalc) return;
        mark_all_spectra();
        fs.NTESKSIM(x2new);
        both(list_out(message, ref, x2new));
        if (x2new <= ref) {
            e.SAVE();
            ref = x2new;
        } else {
            e.REVERT();
        }
    };
    const bool comp = ivar_comp == 1;
    step(fit_stopping, e.PERTURBL_STOP, "  perturbl_stop      X2 ");
    step(ivar_thick == 1, e.PERTURBL_THICKNESS, "  perturbl_thickness X2 ");
    step(comp, e.PERTURBL_COMP, "  perturbl_comp      X2 ", " save_sl_ta");
    step(comp && nmolcomp_var > 0, e.PERTURBL_MOLCOMP, "  perturbl_molcomp      X2 ");
    step(comp && nmolsubcomp_var > 0, e.PERTURBL_MOLSUBCOMP, "  perturbl_molsubcomp      X2 ");
    step(fit_dens, e.PERTURBL_MOLDENS, "  perturbl_moldens      X2 ");
    step(f_rough, e.PERTURBL_ROUGH, "  perturbl_rough     X2 ");
    // The last four have no switch here because they pick their quantities by their own flags
    // inside.
    step(true, e.PERTURBL_FORMULA, "  perturbl_formula       X2 ");
    step(true, e.PERTURBL_PAR, "  perturbl_par       X2 ");
    step(true, e.PERTURBL_MSPOLY, "  perturbl_mspoly    X2 ");
    step(true, e.PERTURBL_CHARGE, "  perturbl_charge    X2 ");
}

}  // namespace qvr
