/*
 * Gives every fitted parameter a starting step derived from its current value, then repeats
 * `GRIDLS` sweeps until the figure of merit settles or a sweep limit is reached. `OLDBAG` first
 * refits the scattering background and may merge equal layers; only then does it set the steps,
 * because many of them are indexed by layer and read the amounts left by the merge. Between sweeps
 * it refreshes the profile-dependent corrections, using `x2_best` as the reference for both the
 * refresh tests and the stop test. All of this works on shared state for the sample selected by
 * `is`, so that index and the fitted state must be in place beforehand.
 */
#include "engine/fitting/oldbag.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/gridls.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/write_headers.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/runtime/console.hpp"
#include "engine/simulation/gamma_layers.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

// `OLDBAG_MCMC` compares this with `is` and runs the full initial step setup only when the two
// differ.
std::int32_t oldbag_steps::sample = 0;

namespace {


// Returned by reference so that merging layers can lower the shared layer count directly.
std::int32_t& nlay() {
    return driver_state::nlays;
}

// Needed before a full evaluation, since the background pass can leave the flag set for a single
// spectrum.
void mark_all() {
    for (std::int32_t g = 1; g <= ngeom(is); ++g) recalc_iong(g) = true;
}

// The background relation of every spectrum that fits it, refitted from the partial spectra
// of the current state; x2 ends as the figure of merit with the new relations.
void multiple_scattering_pass(float& x2) {
    bool any = false;
    for (std::int32_t g = 1; g <= ngeom(is); ++g) any = any || flag_msbrel(g);
    // With no spectrum to refit, `x2` keeps the value the caller passed in.
    if (!any) return;
    auto& seam = fit_seam();
    for (std::int32_t j = 1; j <= ngeom(is); ++j) {
        if (!flag_msbrel(j)) continue;
        for (std::int32_t g = 1; g <= ngeom(is); ++g) recalc_iong(g) = false;
        recalc_iong(j) = true;
        // `flagfinal` is on for the first evaluation only, which supplies the partial spectra
        // `MSBREL` works from. The second evaluation then brings `x2` in line with the new
        // relation. Only spectrum j is flagged for recalculation in both.
        flagfinal = true;
        seam.NTESKSIM(x2);
        flagfinal = false;
        seam.MSBREL(j);
        seam.NTESKSIM(x2);
    }
}

// Neighbouring layers with exactly the same molecule amounts become one; the deeper layers
// move up one place.
void join_equal_layers() {
    // Each merge restarts the scan from the top, so a run of equal layers collapses completely:
    // thicknesses 10, 20, 30 become 30, 30 and then 60.
    bool joined = true;
    while (joined) {
        joined = false;
        for (std::int32_t l = 1; l <= nlay() - 1; ++l) {
            bool equal = true;
            for (std::int32_t m = 1; m <= nmols && equal; ++m)
                equal = molamnt(m, l) == molamnt(m, l + 1);
            if (!equal) continue;
            // The thickness must be added before the shift below, which overwrites layer l + 1.
            thick(l) += thick(l + 1);
            for (std::int32_t k = l + 1; k <= nlay() - 1; ++k) {
                thick(k) = thick(k + 1);
                for (std::int32_t m = 1; m <= nmols; ++m) molamnt(m, k) = molamnt(m, k + 1);
            }
            nlay() -= 1;
            joined = true;
            break;
        }
    }
}

void inclusion_steps() {
    if (!(flagsphere || flagcylinder)) return;
    for (std::int32_t l = 1; l <= nlay(); ++l) {
        if (fvol_sphere_var(l) != 1) continue;
        const float v = fvol_sphere(l);
        // A tenth of the value with a floor of 0.01: 0.5 gives 0.05, while 0.05, zero or a
        // negative value gives 0.01.
        vfvol_sphere(l) = v <= 0.0f ? 0.01f : std::max(v / 10.0f, 0.01f);
    }
}

void sims_steps() {
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        if (!simsflag(g)) continue;
        if (!flag_function_data(g)) {
            const std::int32_t e = simselem(g);
            for (std::int32_t i = 1; i <= nnr(e, g); ++i) {
                if (change_sigma_function(g, i) != 1) continue;
                const float s = 0.05f * ynr(i, e, g);
                // A relative step would vanish for a zero entry, so such an entry gets a step of
                // 1.
                dynr(i, g) = s == 0.0f ? 1.0f : s;
            }
        } else {
            for (std::int32_t c = 1; c <= 3; ++c) {
                if (change_sigma_function(g, c) != 1) continue;
                // One percent of the value; a zero value falls back to 1/200 of the distance
                // between entries 2 and 3, so entries 0 and 4 give 0.02.
                const float s = vals_sigma_function(g, c, 1) / 100.0f;
                v_sigma_function(g, c) =
                    s == 0.0f
                        ? std::fabs(vals_sigma_function(g, c, 3) - vals_sigma_function(g, c, 2)) /
                              200.0f
                        : s;
            }
        }
    }
}

void formula_steps() {
    // The count is capped by the table size, and the steps start at index 2, so fewer than two
    // values leave nothing to set.
    const std::int32_t n = std::min<std::int32_t>(nvals_formula, FormulaValues::nvars);
    if (!flagformula || n < 2) return;
    for (std::int32_t k = 2; k <= n; ++k) {
        const float s = 0.05f * vals_formula(k);
        v_formula(k) = s == 0.0f ? std::fabs(vals_formula(k, 2) - vals_formula(k, 3)) / 100.0f : s;
    }
}

void background_polynomial_steps() {
    for (std::int32_t e = 1; e <= nels; ++e) {
        for (std::int32_t g = 1; g <= ngeom(is); ++g) {
            if (flagmsfit(e, g) != 1) continue;
            // There is no floor here: a zero coefficient gets a zero step.
            for (std::int32_t c = 1; c <= 4; ++c) vms(e, c, g) = 0.025f * mspoly(e, c, g);
        }
    }
}

void stopping_steps() {
    if (!fit_stopping) return;
    for (std::int32_t c = 1; c <= 8; ++c)
        dmcoeff(c) = 0.05f * mcoeff(fit_stop_geom, fit_stop_kind, istopfit_3, c);
}

void sampled_cross_section_steps() {
    if (!fit_sigma) return;
    const std::int32_t e = fit_sigma_index;
    const std::int32_t g = fit_sigma_geom;
    for (std::int32_t i = 1; i <= nnr(e, g); ++i) dynr(i, g) = 0.05f * ynr(i, e, g);
}

void roughness_steps() {
    if (!f_rough) return;
    // Clearing the whole table leaves a zero step for every kind that is switched off and every
    // entry beyond the loops below.
    vrough = 0.0f;
    // Kind 1 has one entry per layer, so its count has to follow the current number of layers.
    if (rough_sw(1) == 1) rough_npar(1) = nlay();
    const std::int32_t kinds =
        std::min<std::int32_t>({4, nrough_par, static_cast<std::int32_t>(vrough.ubound(1))});
    const auto cols = static_cast<std::int32_t>(vrough.ubound(2));
    for (std::int32_t r = 1; r <= kinds; ++r) {
        if (rough_sw(r) != 1) continue;
        for (std::int32_t l = 1; l <= std::min(rough_npar(r), cols); ++l) {
            // The floor of 0.1 takes over for values below 4: 20 gives 0.5, but 2 gives 0.1
            // instead of 0.05.
            vrough(r, l) = roughvar(r, l) == 1 ? std::max(0.025f * roughpar(r, l), 0.1f) : 0.0f;
        }
    }
}

void distribution_steps() {
    if (!f_rough || rough_sw(1) != 1) return;
    for (std::int32_t l = 1; l <= nlay(); ++l) {
        if (!roughness_flag_roughdist(l)) continue;
        for (std::int32_t q = 1; q <= npts_gamma(l); ++q) {
            const float s = 0.025f * p_thick_lay_roughdist(l, q);
            v_roughdist(l, q) = s == 0.0f ? 0.001f : s;
        }
    }
}

}  // namespace

namespace oldbag_steps {

void compositions() {
    for (std::int32_t i = 1; i <= nmolcomp_var; ++i) {
        const std::int32_t m = i_molcomp_var(i);
        for (std::int32_t j = 1; j <= molnsub(m); ++j) {
            for (std::int32_t n = 1; n <= nj_molcomp_var(i, j); ++n) {
                const std::int32_t e = j_molcomp_var(i, j, n);
                vmolcomp(m, j, e) = molcomp(m, j, e) / 10.0f;
            }
        }
    }
}

void part_amounts() {
    for (std::int32_t i = 1; i <= nmolsubcomp_var; ++i) {
        const std::int32_t m = i_molsubcomp_var(i);
        for (std::int32_t n = 1; n <= nj_molsubcomp_var(i); ++n) {
            const std::int32_t p = j_molsubcomp_var(i, n);
            vmolsubcomp(m, p) = molsubcomp(m, p) / 10.0f;
        }
    }
}

void densities() {
    // Densities are only separable from amounts when a SIMS spectrum sees depth and another
    // spectrum sees areal density.
    bool sims = false;
    bool other = false;
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        sims = sims || simsflag(g);
        other = other || !simsflag(g);
    }
    // Decided afresh on each call. When it comes out false, `vmoldens` is left as it was.
    fit_dens = nmoldens_var >= 1 && sims && other;
    if (!fit_dens) return;
    for (std::int32_t i = 1; i <= nmoldens_var; ++i) {
        const std::int32_t m = i_moldens_var(i);
        for (std::int32_t n = 1; n <= nj_moldens_var(i); ++n) {
            const std::int32_t p = j_moldens_var(i, n);
            vmoldens(m, p) = molatrho(m, p) / 10.0f;
        }
    }
}

void profile() {
    for (std::int32_t l = 1; l <= nlay(); ++l) {
        vthick(l) = thick(l) / 10.0f;
        for (std::int32_t k = 1; k <= nmols; ++k) vamnt(k, l) = molamnt(k, l) / 10.0f;
    }
}

// Steps combine the value v with its `chpar` entry c, using magnitudes so that signs do not
// matter. Parameters not flagged for a spectrum keep their previous step.
void spectrum() {
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        for (std::int32_t k = 1; k <= nexp_par; ++k) {
            if (!flag4par_iong(k, g)) continue;
            const float c = chpar(k, g);
            const float v = exp_par(k, g);
            const float ac = std::fabs(c);
            const float av = std::fabs(v);
            const float acv = std::fabs(c * v);
            float s = 0.0f;
            if (k == 1) {
                // The step stays between v/10000 and v/1000: c = 0.5 and v = 2000 give min(1, 2) =
                // 1, above the lower bound of 0.2.
                s = std::max(std::min(acv / 1000.0f, av / 1000.0f), av / 10000.0f);
            } else if (k == 2) {
                s = std::max({ac / 20.0f, av / 20.0f, 0.1f});
            } else if (k <= 5) {
                s = std::max(std::min(acv / 20.0f, av / 20.0f), av / 100.0f);
            } else {
                // The second term keeps a parameter at zero movable: v = 0 and c = 2 give max(0,
                // 0.02) = 0.02.
                s = std::max(std::min(ac / 20.0f, av / 20.0f), std::min(ac / 100.0f, 0.1f));
            }
            vpar(k, g) = s;
        }
    }
}

void ndp() {
    bool any = false;
    for (std::int32_t g = 1; g <= ngeom(is); ++g) any = any || ndpflag(g);
    if (!any) return;
    // The two values are shared by all spectra, so one flagged spectrum is enough to set their
    // steps.
    for (std::int32_t k = 1; k <= 2; ++k) vndpback(k) = 0.1f * ndpback(k);
}

}  // namespace oldbag_steps

void oldbag_initial_steps() {
    oldbag_steps::compositions();
    oldbag_steps::part_amounts();
    oldbag_steps::densities();
    oldbag_steps::profile();
    inclusion_steps();
    oldbag_steps::spectrum();
    sims_steps();
    formula_steps();
    oldbag_steps::ndp();
    background_polynomial_steps();
    stopping_steps();
    sampled_cross_section_steps();
    roughness_steps();
    distribution_steps();
    oldbag_steps::sample = is;
}

void OLDBAG() {
    auto& seam = fit_seam();
    const bool stopping_mode = driver_state::flagfitsc;

    say(" Start local grid search");

    multiple_scattering_pass(x2_best);
    if (stopping_mode) {
        seam.RECALC_FITSC();
        X2_FITSC(x2_best);
    }
    if (local_search) {
        PRINTOLD(x2_best);
        float t = 0.0f;
        entry_points().WRITE(t);
    }
    if (ivar_nlay == 1 && rough_sw(1) != 1 && !local_search) join_equal_layers();
    oldbag_initial_steps();

    // `x2_ds` and `x2_mw` hold the figure of merit at the last refresh of their correction, so
    // slow progress over several sweeps still adds up to a refresh.
    float x2_sweep = x2_best;
    float x2_ds = x2_best;
    float x2_mw = x2_best;
    ls_nonrut = true;
    mark_all();

    for (std::int32_t sweeps = 0;; ++sweeps) {
        // Tested before the sweep, so a limit of n allows exactly n sweeps. `x2_best` already
        // holds the result of the last one.
        if (sweeps >= seam.oldbag_max_sweeps) {
            // Refreshed corrections can raise X2 after a sweep, so the stop test may never
            // pass: give up with the last state in place.
            say(" Local grid search stopped after " + std::to_string(sweeps) + " sweeps");
            return;
        }
        x2_sweep = x2_best;
        bool changed = false;
        if (!stopping_mode) {
            // With a ratio of 0.1 and a last refresh at 100, a current value of 95 skips the
            // refresh (5 against 9.5) and 90 triggers it (10 against 9).
            if (std::fabs(x2_ds - x2_best) > ds_recalc_ratio * x2_best) {
                for (std::int32_t g = 1; g <= ngeom(is); ++g) {
                    if (pixeflag(g) || !ds_flag(g)) continue;
                    // The routines called below take no arguments; `iong` tells them which
                    // spectrum to work on.
                    iong = g;
                    x2_ds = x2_best;
                    entry_points().MOLLAYERM();
                    entry_points().DOUBLE_SCATT();
                    for (std::int32_t ch = 1; ch <= nchcompr(iong); ++ch)
                        back(ch, iong) = back_ds(ch, iong) + counts(ch);
                    changed = true;
                }
            }
            if (std::fabs(x2_mw - x2_best) >= mw_recalc_ratio * x2_best) {
                x2_mw = x2_best;
                for (std::int32_t g = 1; g <= ngeom(is); ++g) {
                    if (pixeflag(g) || !md_flag(g)) continue;
                    iong = g;
                    entry_points().MOLLAYERM();
                    entry_points().MW_DEPTH();
                }
                changed = true;
            }
            INITIALISERECURS();
            CALC_NPTS_GAMMA();
            if (changed) {
                mark_all();
                // New corrections change the figure of merit of an unchanged state, so it is
                // evaluated again before `GRIDLS` starts from it. `x2_best` keeps the value from
                // before the refresh.
                seam.NTESKSIM(x2_sweep);
                multiple_scattering_pass(x2_sweep);
            }
        }

        GRIDLS(x2_sweep);
        float t = 0.0f;
        // Results are written before the stop test, so the final sweep is written out too.
        entry_points().WRITE(t);
        PRINTOLD(x2_sweep);

        // With `error2` = 0.01 and `x2_best` = 200, a sweep ending at 198.5 stops the search,
        // since 1.5 is within 2.
        if (std::fabs(x2_sweep - x2_best) <= error2 * x2_best) {
            x2_best = x2_sweep;
            return;
        }
        if (x2_sweep > x2_best) say(" x2 increased, which should not happen: something is wrong!");
        x2_best = x2_sweep;
    }
}

}  // namespace qvr
