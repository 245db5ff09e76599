/*
 * Improves the fit by moving one free parameter at a time, each with its own line search and its
 * own stored step. `GRIDLS` either fits the stopping curve to stopping data or runs `sweep`, which
 * takes the parameter classes in a fixed order. Each class saves the values its limits may alter,
 * then hands `line_search` the value, the step and the operations that repair or restore the
 * dependent state. The searches share the flags `recalc_iong`, which say which spectra are due for
 * recalculation, so a class that narrows them sets them all again when it is done.
 */
#include "engine/fitting/gridls.hpp"

#include <algorithm>
#include <cmath>

#include "engine/driver/init.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/recalc.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/composition.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

bool ls_nonrut = false;
// Stored steps of the formula parameters, indexed like `vals_formula`. `line_search` only scales a
// step, so a zero step stays zero.
StaticArray<float, 11> v_formula{};

namespace {


std::int32_t& nlay() {
    return driver_state::nlays;
}

void mark_all() {
    for (std::int32_t g = 1; g <= ngeom(is); ++g) recalc_iong(g) = true;
}

// Only spectrum g and the spectra linked with it.
void mark_own(std::int32_t g) {
    // The flags are cleared first because `CHECK_RECALC_IONG` only adds flags; one left over from
    // the previous search would otherwise spread to its linked spectra.
    for (std::int32_t h = 1; h <= ngeom(is); ++h) recalc_iong(h) = false;
    recalc_iong(g) = true;
    CHECK_RECALC_IONG(g);
}

// The figure of merit of the sweep in progress: the spectra, or the stopping data in the
// stopping-curve mode.
bool stopping_mode = false;

// Depends on `stopping_mode`, which `GRIDLS` sets before the first search and clears after the
// last.
float objective() {
    float x2 = 0.0f;
    if (stopping_mode) {
        X2_FITSC(x2);
    } else {
        fit_seam().NTESKSIM(x2);
    }
    return x2;
}

// For values whose bounds are kept by the limit routine that runs after the change, not by the
// clamp.
float same(float v) {
    return v;
}

// The order of the arguments matters: a NaN compares false and comes out as 0.
float non_negative(float v) {
    return std::max(0.0f, v);
}

// Reflects a negative value at zero instead of stopping there: 0.2 moved by -0.5 gives 0.3.
float magnitude(float v) {
    return std::fabs(v);
}

// One line search of value p with stored step s. The caller has saved what the class saves;
// `apply` gets the value in force before each change, `restore` puts the saved state back and
// runs the class's restore operation. `clamp` bounds the probe and the walk, `clamp_end` the
// reversal and the final point. Returns the figure of merit of the state left in place.
template <class Clamp, class ClampEnd, class Apply, class Restore>
float line_search(float& p, float& s, Clamp clamp, ClampEnd clamp_end, Apply apply,
                  bool apply_on_reverse, Restore restore) {
    // The starting figure is measured here, not taken from the caller, since the limits and flags
    // may have changed since the last search.
    float x2_a = objective();
    const float x2_start = x2_a;

    float h = s;
    float before = p;
    p = clamp(p + h);
    apply(before);
    float x2_b = objective();

    // A probe that does not lower X2 (level, higher or not finite) turns the search round.
    if (!(x2_a - x2_b > 0.0f)) {
        // The step back from the probe returns to the start, so the starting figure is reused
        // without another evaluation. With p = 5 and h = 1 the probe is at 6, the search returns
        // to 5 and the first walk move goes to 4. Where `apply_on_reverse` is false, the dependent
        // tables still belong to the probe until the next `apply`, which comes before the next
        // evaluation.
        h = -h;
        before = p;
        p = clamp_end(p + h);
        if (apply_on_reverse) apply(before);
        x2_a = x2_b;
        x2_b = x2_start;
    }

    std::int32_t n = 0;
    float x2_c = x2_b;
    bool bounded = false;
    for (;;) {
        ++n;
        // Moves 1 to 4 use the stored step, 5 to 9 twice that, 10 to 14 four times, so a distant
        // minimum is reached in few evaluations.
        if (n % 5 == 0) h *= 2.0f;
        before = p;
        p = clamp(p + h);
        apply(before);
        x2_c = objective();
        // Written as a negation so that a NaN also ends the walk. At this point p lies one step
        // beyond the best point, whose figure is `x2_b`.
        if (!(x2_c - x2_b < 0.0f)) break;
        x2_a = x2_b;
        x2_b = x2_c;
        if (n >= gridls_max_moves) {
            // Still falling after the longest walk (an objective with an asymptote): stay at
            // the last point.
            bounded = true;
            break;
        }
    }

    if (bounded) {
        // The last point was still an improvement, so there is nothing to step back from.
        h = 0.0f;
    } else if (std::isfinite(x2_c) && x2_b != x2_c) {
        // Minimum of the parabola through the last three points, as a distance back from the last
        // one in units of h. With figures 7, 6 and 8 at 1, 2 and 3, f is 1 / (1/2 + 1) + 0.5 =
        // 1.167 and the result is 3 - 1.167 = 1.833. If the last figure is not finite or equals
        // the one before, h stays as it is and the search goes back one whole step to the best
        // point.
        const float f = 1.0f / ((x2_a - x2_b) / (x2_c - x2_b) + 1.0f) + 0.5f;
        if (std::isfinite(f)) h *= f;
    }

    before = p;
    p = clamp_end(p - h);
    // The next search of this value starts with a step matched to the length of this walk: n = 1
    // leaves a quarter of it, n = 4 keeps it and n = 8 doubles it. The new step is kept even if
    // the move itself is rejected below.
    s = s * 0.25f * static_cast<float>(n);
    apply(before);
    float x2 = objective();
    // The interpolated point can be worse than the start, or NaN, which the negation catches too.
    // The figure is then measured again after the restore, so that the returned value belongs to
    // the state left in place.
    if (!(x2 <= x2_start)) {
        restore();
        x2 = objective();
    }
    return x2;
}

// ---- the saved profile (thicknesses, molecule amounts, layer count) ----

std::int32_t nlay_saved = 0;

// The layer count is saved with the profile, so that a count changed during a search can be put
// back too.
void save_profile() {
    nlay_saved = nlay();
    for (std::int32_t l = 1; l <= nlay(); ++l) {
        thickg(l) = thick(l);
        for (std::int32_t m = 1; m <= nmols; ++m) atconcg(m, l) = molamnt(m, l);
    }
}

void restore_profile() {
    // The count comes first because the loop below runs over the restored layers.
    nlay() = nlay_saved;
    for (std::int32_t l = 1; l <= nlay(); ++l) {
        thick(l) = thickg(l);
        for (std::int32_t m = 1; m <= nmols; ++m) molamnt(m, l) = atconcg(m, l);
    }
}

// ---- the classes, in the order of the sweep ----

void search_compositions(float& x2) {
    for (std::int32_t i = 1; i <= nmolcomp_var; ++i) {
        const std::int32_t m = i_molcomp_var(i);
        for (std::int32_t j = 1; j <= molnsub(m); ++j) {
            LIMIT();
            for (std::int32_t n = 1; n <= nj_molcomp_var(i, j); ++n) {
                const std::int32_t e = j_molcomp_var(i, j, n);
                // All atom fractions of the part are saved, not just the one being moved, because
                // `NORM_MOLCOMP` renormalises them together. The restore copies the whole set back
                // and needs no further normalising.
                for (std::int32_t a = 1; a <= molnats(m, j); ++a)
                    molcompg(m, j, a) = molcomp(m, j, a);
                x2 = line_search(
                    molcomp(m, j, e), vmolcomp(m, j, e), non_negative, non_negative,
                    [m, j](float) { NORM_MOLCOMP(m, j); }, true,
                    [m, j] {
                        for (std::int32_t a = 1; a <= molnats(m, j); ++a)
                            molcomp(m, j, a) = molcompg(m, j, a);
                    });
            }
        }
    }
}

void search_part_amounts(float& x2) {
    for (std::int32_t i = 1; i <= nmolsubcomp_var; ++i) {
        const std::int32_t m = i_molsubcomp_var(i);
        for (std::int32_t n = 1; n <= nj_molsubcomp_var(i); ++n) {
            const std::int32_t p = j_molsubcomp_var(i, n);
            LIMIT();
            // As for the atom fractions, the renormalisation acts on all part amounts of the
            // molecule, so the whole set is saved.
            for (std::int32_t q = 1; q <= molnsub(m); ++q) molsubcompg(m, q) = molsubcomp(m, q);
            x2 = line_search(
                molsubcomp(m, p), vmolsubcomp(m, p), non_negative, non_negative,
                [m](float) { NORM_MOLSUBCOMP(m); }, true,
                [m] {
                    for (std::int32_t q = 1; q <= molnsub(m); ++q)
                        molsubcomp(m, q) = molsubcompg(m, q);
                });
        }
    }
}

// A layer in which one molecule has an amount of exactly 1 is treated as pure, and its amounts and
// void fraction are not searched. The comparison is exact, so 0.9999 does not count.
bool has_whole_molecule(std::int32_t l) {
    for (std::int32_t m = 1; m <= nmols; ++m) {
        if (molamnt(m, l) == 1.0f) return true;
    }
    return false;
}

void search_layer(std::int32_t l, float& x2) {
    // Only the reversal and the final point are held at `thick_min` by the clamp; during the walk
    // the thickness is left to `LIMIT`.
    if (ivar_thick == 1 && var_thick(l) != 0) {
        LIMIT();
        save_profile();
        x2 = line_search(
            thick(l), vthick(l), same, [](float v) { return std::max(thick_min, v); },
            [](float) { LIMIT(); }, false,
            [] {
                restore_profile();
                LIMIT();
            });
    }
    if (ivar_comp != 1 || has_whole_molecule(l)) return;
    for (std::int32_t k = 1; k <= nmols; ++k) {
        if (var_molamnt(k, l) == 0) continue;
        // An earlier amount of this layer may have reached exactly 1 meanwhile.
        if (has_whole_molecule(l)) return;
        // The limits run before the save, so that a rejected move returns to a state that already
        // obeys them.
        LIMIT2(k, l);
        LIMIT();
        save_profile();
        auto repair = [k, l] {
            LIMIT2(k, l);
            LIMIT();
        };
        x2 = line_search(
            molamnt(k, l), vamnt(k, l), same, same, [repair](float) { repair(); }, false,
            [repair] {
                restore_profile();
                repair();
            });
    }
    if ((flagsphere || flagcylinder) && fvol_sphere_var(l) == 1 && !has_whole_molecule(l)) {
        LIMIT2VOID(l);
        fvol_sphereg(l) = fvol_sphere(l);
        x2 = line_search(
            fvol_sphere(l), vfvol_sphere(l), same, same, [l](float) { LIMIT2VOID(l); }, false,
            [l] {
                fvol_sphere(l) = fvol_sphereg(l);
                LIMIT2VOID(l);
            });
    }
}

// The search starts at parameter 2, so the first value is never moved here. The upper end is cut
// to the size of the value table if more values are declared.
void search_formula(float& x2) {
    MAX_FORMUL();
    const std::int32_t n = std::min<std::int32_t>(nvals_formula, FormulaValues::nvars);
    for (std::int32_t k = 2; k <= n; ++k) {
        if (change_formula(k) != 1) continue;
        const float saved = vals_formula(k);
        x2 = line_search(
            vals_formula(k), v_formula(k), same, same, [k](float) { LIMIT4(k); }, false,
            [k, saved] { vals_formula(k) = saved; });
    }
}

// Only the spectrum that owns the parameter and those linked with it are marked during its search,
// which spares the recalculation of the others.
void search_spectrum_parameters(float& x2) {
    for (std::int32_t k = 1; k <= nexp_par; ++k) {
        for (std::int32_t g = 1; g <= ngeom(is); ++g) {
            if (!flag4par_iong(k, g)) continue;
            mark_own(g);
            const float saved = exp_par(k, g);
            x2 = line_search(
                exp_par(k, g), vpar(k, g), same, same,
                [k, g](float before) { fit_seam().LIMIT3(before, k, g); }, true,
                [k, g, saved] {
                    // `LIMIT3` needs the value in force before the change, which on a restore is
                    // the rejected one. It must therefore be read before `saved` overwrites it.
                    const float before = exp_par(k, g);
                    exp_par(k, g) = saved;
                    fit_seam().LIMIT3(before, k, g);
                });
        }
    }
    mark_all();
}

void search_roughness_value(std::int32_t r, std::int32_t l, float& x2) {
    const float saved = roughpar(r, l);
    x2 = line_search(
        roughpar(r, l), vrough(r, l), same, same, [r, l](float) { LIMITROUGH(r, l); }, false,
        [r, l, saved] {
            roughpar(r, l) = saved;
            LIMITROUGH(r, l);
        });
}

// The points of one layer's distribution are searched in turn. The whole distribution is saved
// anew for each point, so a rejected move undoes that point alone and keeps the gains of the
// earlier ones.
void search_distribution(std::int32_t l, float& x2) {
    for (std::int32_t q = 1; q <= npts_gamma(l); ++q) {
        for (std::int32_t j = 1; j <= npts_gamma(l); ++j)
            aux_roughdist(j) = p_thick_lay_roughdist(l, j);
        x2 = line_search(
            p_thick_lay_roughdist(l, q), v_roughdist(l, q), same, same,
            [l, q](float) { LIMIT_ROUGHDIST(l, q); }, false,
            [l, q] {
                for (std::int32_t j = 1; j <= npts_gamma(l); ++j)
                    p_thick_lay_roughdist(l, j) = aux_roughdist(j);
                LIMIT_ROUGHDIST(l, q);
            });
    }
}

// Spectra with a free parameter among 6 to 10 first get their straggling computed again, since the
// search before this one may have moved those parameters. `STRAGGLING` works on the current
// spectrum, hence the assignment to `iong`.
void search_roughness(float& x2) {
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        bool moved = false;
        for (std::int32_t k = 6; k <= 10; ++k) moved = moved || flag4par_iong(k, g);
        if (!moved) continue;
        iong = g;
        fit_seam().STRAGGLING();
    }
    // The first roughness kind has one entry per layer, and the layer count may have changed since
    // it was last set.
    if (rough_sw(1) == 1) rough_npar(1) = nlay();
    const std::int32_t kinds =
        std::min<std::int32_t>({4, nrough_par, static_cast<std::int32_t>(roughpar.ubound(1))});
    const auto cols = static_cast<std::int32_t>(roughpar.ubound(2));
    for (std::int32_t r = 1; r <= kinds; ++r) {
        if (rough_sw(r) != 1) continue;
        for (std::int32_t l = 1; l <= std::min(rough_npar(r), cols); ++l) {
            if (roughvar(r, l) != 1) continue;
            if (r == 1 && roughness_flag_roughdist(l)) {
                search_distribution(l, x2);
            } else {
                search_roughness_value(r, l, x2);
            }
        }
    }
}

void search_background_polynomials(float& x2) {
    for (std::int32_t e = 1; e <= nels; ++e) {
        for (std::int32_t g = 1; g <= ngeom(is); ++g) {
            if (flagmsfit(e, g) != 1) continue;
            // The fourth coefficient is free only when `free_mspoly` is 2. All four are saved in
            // either case, because `LIMITMS` works on the whole polynomial.
            const std::int32_t nc = free_mspoly(e, g) == 2 ? 4 : 3;
            mark_own(g);
            for (std::int32_t c = 1; c <= nc; ++c) {
                float saved[4];
                for (std::int32_t d = 1; d <= 4; ++d) saved[d - 1] = mspoly(e, d, g);
                x2 = line_search(
                    mspoly(e, c, g), vms(e, c, g), same, same,
                    [e, g](float) { fit_seam().LIMITMS(e, g); }, false,
                    [e, g, &saved] {
                        for (std::int32_t d = 1; d <= 4; ++d) mspoly(e, d, g) = saved[d - 1];
                        fit_seam().LIMITMS(e, g);
                    });
            }
        }
    }
    mark_all();
}

// A spectrum has either a table of points, searched one by one for its element, or a function with
// three coefficients. The coefficients are saved together because `LIMIT_SIGMA_FUNCTION` is given
// only the spectrum and may alter any of them.
void search_sims(float& x2) {
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        if (!simsflag(g)) continue;
        mark_own(g);
        if (!flag_function_data(g)) {
            const std::int32_t e = simselem(g);
            for (std::int32_t i = 1; i <= nnr(e, g); ++i) {
                if (change_sigma_function(g, i) != 1) continue;
                const float saved = ynr(i, e, g);
                x2 = line_search(
                    ynr(i, e, g), dynr(i, g), same, same,
                    [i, e, g](float) { LIMIT_SIGMA_DATA(i, e, g); }, false,
                    [i, e, g, saved] {
                        ynr(i, e, g) = saved;
                        LIMIT_SIGMA_DATA(i, e, g);
                    });
            }
        } else {
            for (std::int32_t c = 1; c <= 3; ++c) {
                if (change_sigma_function(g, c) != 1) continue;
                float saved[3];
                for (std::int32_t d = 1; d <= 3; ++d) saved[d - 1] = vals_sigma_function(g, d, 1);
                x2 = line_search(
                    vals_sigma_function(g, c, 1), v_sigma_function(g, c), same, same,
                    [g](float) { LIMIT_SIGMA_FUNCTION(g); }, false,
                    [g, &saved] {
                        for (std::int32_t d = 1; d <= 3; ++d)
                            vals_sigma_function(g, d, 1) = saved[d - 1];
                        LIMIT_SIGMA_FUNCTION(g);
                    });
            }
        }
    }
    mark_all();
}

void search_ndp(float& x2) {
    bool any = false;
    for (std::int32_t g = 1; g <= ngeom(is); ++g) any = any || ndpflag(g);
    if (!any) return;
    for (std::int32_t k = 1; k <= 2; ++k) {
        if (flagndp(k) != 1) continue;
        const float s1 = ndpback(1);
        const float s2 = ndpback(2);
        // Nothing is derived from these two values here, so the change needs no `apply` work.
        x2 = line_search(
            ndpback(k), vndpback(k), same, same, [](float) {}, false,
            [s1, s2] {
                ndpback(1) = s1;
                ndpback(2) = s2;
            });
    }
}

// The eight coefficients of the fitted stopping curve; `rebuild` makes the tables they feed.
template <class Rebuild>
void search_stopping(float& x2, Rebuild rebuild) {
    for (std::int32_t c = 1; c <= 8; ++c) {
        // The reference stays bound to the same coefficient for the whole search, and the restore
        // writes through it before the tables are rebuilt.
        float& v = mcoeff(fit_stop_geom, fit_stop_kind, istopfit_3, c);
        const float saved = v;
        x2 = line_search(
            v, dmcoeff(c), magnitude, magnitude, [rebuild](float) { rebuild(); }, false,
            [&v, saved, rebuild] {
                v = saved;
                rebuild();
            });
    }
}

void search_sampled_cross_section(float& x2) {
    const std::int32_t e = fit_sigma_index;
    const std::int32_t gx = fit_sigma_geom;
    for (std::int32_t i = 1; i <= nnr(e, gx); ++i) {
        const float energy = xnr(i, e, gx);
        if (!(energy <= e0max && fit_sigma_emin <= energy && energy <= fit_sigma_emax))
            continue;
        // The spectra that reach the point: for the first points, the second point decides.
        const float reach = xnr(std::max(i - 1, 2), e, gx);
        // Clearing needs its own loop: `CHECK_RECALC_IONG` can mark spectra before and after g,
        // and clearing inside the next loop would wipe such marks.
        for (std::int32_t g = 1; g <= ngeom(is); ++g) recalc_iong(g) = false;
        for (std::int32_t g = 1; g <= ngeom(is); ++g) {
            if (exp_par(6, g) < reach) continue;
            recalc_iong(g) = true;
            CHECK_RECALC_IONG(g);
        }
        const float saved = ynr(i, e, gx);
        // The floor of 1e-20 keeps the cross-section above zero at the probe, during the walk and
        // at the end.
        x2 = line_search(
            ynr(i, e, gx), dynr(i, gx), [](float v) { return std::max(v, 1e-20f); },
            [](float v) { return std::max(v, 1e-20f); },
            [](float) { fit_seam().RECALC_NONRUTCS(); }, false,
            [i, e, gx, saved] {
                ynr(i, e, gx) = saved;
                fit_seam().RECALC_NONRUTCS();
            });
    }
    mark_all();
}

void search_densities(float& x2) {
    for (std::int32_t i = 1; i <= nmoldens_var; ++i) {
        const std::int32_t m = i_moldens_var(i);
        for (std::int32_t n = 1; n <= nj_moldens_var(i); ++n) {
            const std::int32_t p = j_moldens_var(i, n);
            LIMIT();
            moldensg(m, p) = molatrho(m, p);
            x2 = line_search(
                molatrho(m, p), vmoldens(m, p), non_negative, non_negative,
                [m, p](float) { NORM_MOLDENS(m, p); }, true,
                [m, p] { molatrho(m, p) = moldensg(m, p); });
        }
    }
}

// The figure of merit passes from class to class; a class with nothing free leaves it as it was.
// Compositions and layers come first because the straggling update after them depends on the
// profile they leave.
void sweep(float& x2) {
    mark_all();
    if (ivar_comp == 1) {
        search_compositions(x2);
        search_part_amounts(x2);
    }
    const std::int32_t layers = nlay();
    for (std::int32_t l = 1; l <= layers; ++l) search_layer(l, x2);

    mark_all();
    if (ivar_comp == 1 || ivar_thick == 1) {
        bool any = false;
        for (std::int32_t g = 1; g <= ngeom(is); ++g) {
            if (pixeflag(g) || flagfwhm(g) != 2) continue;
            iong = g;
            fit_seam().STRAGGLING();
            any = true;
        }
        // The new straggling makes the figure of the last search out of date, so it is measured
        // again.
        if (any) fit_seam().NTESKSIM(x2);
    }

    if (flagformula) search_formula(x2);
    search_spectrum_parameters(x2);
    if (f_rough) search_roughness(x2);
    search_background_polynomials(x2);
    search_sims(x2);
    search_ndp(x2);
    if (fit_stopping) search_stopping(x2, [] { fit_seam().RECALC_STOP(istopfit_3); });
    if (fit_sigma && ls_nonrut) search_sampled_cross_section(x2);

    // Keeps the figure of each spectrum as it stands before the density searches, which would
    // change it.
    for (std::int32_t g = 1; g <= ngeom(is); ++g) chig0x(g) = chig(g);
    mark_all();
    if (fit_dens) search_densities(x2);
}

}  // namespace

// The same coefficients are searched in both modes, but here the rebuild is `RECALC_FITSC` and the
// figure of merit comes from the stopping data alone.
void GRIDLS(float& x2) {
    stopping_mode = driver_state::flagfitsc;
    if (stopping_mode) {
        mark_all();
        search_stopping(x2, [] { fit_seam().RECALC_FITSC(); });
    } else {
        sweep(x2);
    }
    stopping_mode = false;
}

// Sums the squared deviations of the data from the computed curve in units of their errors: data
// 10, curve 9 and error 0.5 add 4. The errors must not be zero, since they divide. Note that the
// current spectrum `iong` is left at 1.
void X2_FITSC(float& x2) {
    iong = 1;
    x2 = 0.0f;
    for (std::int32_t k = 1; k <= nfitsc; ++k) {
        const float d = (s_fitsc(k) - nnstop(istopfit_3, k, 1, 1)) / error_fitsc(k);
        x2 += d * d;
    }
}

// Spreads the recalculation flags along the links between spectra and never clears one. A link
// counts whether it is made through `fmultspec`, `fchargespec` or `fcalibspec`, and the scans look
// for followers only at higher numbers than the spectrum they follow. The caller marks g
// beforehand, because a spectrum without links gets no flag here.
void CHECK_RECALC_IONG(std::int32_t g) {
    const std::int32_t n = ngeom(is);
    auto linked_to = [](std::int32_t h, std::int32_t j) {
        return fmultspec(is, h) == j || fchargespec(is, h) == j || fcalibspec(is, h) == j;
    };
    std::int32_t j = fmultspec(is, g);
    if (j == 0) j = fchargespec(is, g);
    if (j == 0) j = fcalibspec(is, g);
    // If g follows j, then j and its other followers are marked as well. With spectra 3 and 4
    // linked to 1, a call for 3 marks 1, 3 and 4.
    if (j != 0) {
        recalc_iong(j) = true;
        for (std::int32_t h = j + 1; h <= n; ++h) {
            if (linked_to(h, j)) recalc_iong(h) = true;
        }
    }
    // Between g and its followers the flag goes both ways: a marked follower marks g, and a marked
    // g marks its followers.
    for (std::int32_t h = g + 1; h <= n; ++h) {
        if (!linked_to(h, g)) continue;
        if (recalc_iong(h)) recalc_iong(g) = true;
        if (recalc_iong(g)) recalc_iong(h) = true;
    }
    // The ascending order carries a flag down a chain in one pass: if 2 follows 1 and 3 follows 2,
    // marking 1 marks 2 and then 3.
    for (std::int32_t l = 1; l <= n - 1; ++l) {
        if (!recalc_iong(l)) continue;
        for (std::int32_t h = l + 1; h <= n; ++h) {
            if (linked_to(h, l)) recalc_iong(h) = true;
        }
    }
}

}  // namespace qvr
