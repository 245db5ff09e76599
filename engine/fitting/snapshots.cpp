/*
 * Copies the fitted state between the live globals and one of two slots, in either direction. An
 * entry point builds a Slot, a bundle of references to one copy's storage, and hands it to `run`
 * with a direction flag; `run` then visits the components in a fixed order and each tests its own
 * switch. The order matters on restore: `compositions` puts back the layer count that
 * `thicknesses` and `roughness` use as a loop bound. Components with derived quantities call the
 * fitting seam after writing the live values.
 */
#include "engine/fitting/snapshots.hpp"

#include <algorithm>

#include "engine/driver/qvr_main.hpp"
#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/simulation/ntesksim.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

bool fit_dens = false;
bool fit_spec_now = false;
std::int32_t nlayr = 0;
std::int32_t nlayx = 0;
float ndpbackr_1 = 0.0f, ndpbackr_2 = 0.0f;
float ndpbackx_1 = 0.0f, ndpbackx_2 = 0.0f;
StaticArray<float, 11> vals_formular{};
StaticArray<float, 11> vals_formulax{};

namespace {


// The slot arrays of one of the two copies, and how its switches differ.
struct Slot {
    // Chooses the slot-specific behaviour: the best slot ignores `fit_spec_now`, saves thicknesses
    // even when they are not fitted, fills `chig0x`, and leaves the `sl_` arrays alone.
    bool best;
    FArray<float, 3>& molcomp_s;
    FArray<float, 2>& molsubcomp_s;
    std::int32_t& nlay_s;
    FArray<float, 2>& molamnt_s;
    FArray<float, 2>& moldens_s;
    FArray<float, 1>& thick_s;
    FArray<float, 2>& roughpar_s;
    FArray<float, 2>& exp_par_s;
    float& ndp1_s;
    float& ndp2_s;
    FArray<float, 3>& mspoly_s;
    FArray<float, 1>& mcoeff_s;
    FArray<float, 1>& ynr_s;
    StaticArray<float, 11>& formula_s;
};

// The initialisers are matched to the members by position. Several neighbours have the same type,
// so swapping two of them still compiles and silently mixes up quantities; keep this list, `best`
// and the struct in step. The members are references, so writing through a const Slot still
// changes the globals.
Slot working() {
    return {false,    molcompr,   molsubcompr, nlayr,   atconcr, moldensr, thickr,       roughparr,
            exp_parr, ndpbackr_1, ndpbackr_2,  mspolyr, mcoeffr, ynrr,     vals_formular};
}

Slot best() {
    return {true,     molcompx,   molsubcompx, nlayx,   atconcx, moldensx, thickx,       roughparx,
            exp_parx, ndpbackx_1, ndpbackx_2,  mspolyx, mcoeffx, ynrx,     vals_formulax};
}

std::int32_t& nlay() {
    return driver_state::nlays;
}

bool spec_on(const Slot& s) {
    return s.best || fit_spec_now;
}

// Copies one element either way: into the slot on save, back on restore.
inline void copy(float& live, float& slot, bool restore) {
    if (restore) {
        live = slot;
    } else {
        slot = live;
    }
}

void compositions(const Slot& s, bool restore) {
    if (ivar_comp != 1) return;
    for (std::int32_t i = 1; i <= nmolcomp_var; ++i) {
        const std::int32_t m = i_molcomp_var(i);
        for (std::int32_t p = 1; p <= molnsub(m); ++p) {
            for (std::int32_t a = 1; a <= molnats(m, p); ++a) {
                copy(molcomp(m, p, a), s.molcomp_s(m, p, a), restore);
            }
        }
    }
    // The index list names the fitted molecules; molecules outside it are not copied, so their
    // live values survive a restore.
    for (std::int32_t i = 1; i <= nmolsubcomp_var; ++i) {
        const std::int32_t m = i_molsubcomp_var(i);
        for (std::int32_t p = 1; p <= molnsub(m); ++p) {
            copy(molsubcomp(m, p), s.molsubcomp_s(m, p), restore);
        }
    }
    // Must come before the amount loops. On restore they then run over the saved count: after a
    // save with 4 layers and a move to 5, only layers 1 to 4 are written back.
    if (restore) {
        nlay() = s.nlay_s;
    } else {
        s.nlay_s = nlay();
    }
    for (std::int32_t l = 1; l <= nlay(); ++l) {
        for (std::int32_t m = 1; m <= nmols; ++m) copy(molamnt(m, l), s.molamnt_s(m, l), restore);
    }
    // Only the working slot has a second set of amounts for the chain, `sl_molamntr`.
    if (!s.best && flagchain) {
        for (std::int32_t l = 1; l <= nlay(); ++l) {
            for (std::int32_t m = 1; m <= nmols; ++m) {
                copy(sl_molamnt(m, l), sl_molamntr(m, l), restore);
            }
        }
    }
}

void densities(const Slot& s, bool restore) {
    if (!fit_dens) return;
    for (std::int32_t i = 1; i <= nmoldens_var; ++i) {
        const std::int32_t m = i_moldens_var(i);
        for (std::int32_t p = 1; p <= molnsub(m); ++p) {
            copy(molatrho(m, p), s.moldens_s(m, p), restore);
        }
    }
}

void thicknesses(const Slot& s, bool restore) {
    // The best slot keeps the thicknesses always but gives them back only while they are fitted.
    const bool on = (s.best && !restore) || ivar_thick == 1;
    if (!on) return;
    for (std::int32_t l = 1; l <= nlay(); ++l) copy(thick(l), s.thick_s(l), restore);
    if (!s.best && flagchain && ivar_thick == 1) {
        for (std::int32_t l = 1; l <= nlay(); ++l) copy(sl_thick(l), sl_thickr(l), restore);
    }
}

void roughness(const Slot& s, bool restore) {
    if (!f_rough) return;
    // Kind 1 has one value per layer, so its count follows the current layer count in both
    // directions; on restore that is the count `compositions` has just put back.
    if (rough_sw(1) == 1) rough_npar(1) = nlay();
    const std::int32_t kinds = std::min<std::int32_t>(4, nrough_par);
    for (std::int32_t k = 1; k <= kinds; ++k) {
        if (rough_sw(k) != 1) continue;
        for (std::int32_t j = 1; j <= rough_npar(k); ++j) {
            copy(roughpar(k, j), s.roughpar_s(k, j), restore);
        }
    }
}

void spectrum_parameters(const Slot& s, bool restore) {
    if (!spec_on(s)) return;
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        for (std::int32_t k = 1; k <= nexp_par; ++k) {
            if (!flag4par_iong(k, g)) continue;
            if (restore) {
                const float before = exp_par(k, g);
                exp_par(k, g) = s.exp_par_s(k, g);
                fit_seam().LIMIT3(before, k, g);
            } else {
                s.exp_par_s(k, g) = exp_par(k, g);
            }
        }
    }
    // The two background values have no switch of their own and follow the spectrum parameters.
    copy(ndpback(1), s.ndp1_s, restore);
    copy(ndpback(2), s.ndp2_s, restore);
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        if (pixeflag(g)) continue;
        for (std::int32_t e = 1; e <= nels; ++e) {
            if (flagmsfit(e, g) != 1) continue;
            for (std::int32_t c = 1; c <= 4; ++c)
                copy(mspoly(e, c, g), s.mspoly_s(e, c, g), restore);
        }
    }
}

void stopping_curve(const Slot& s, bool restore) {
    if (!fit_stopping) return;
    for (std::int32_t c = 1; c <= 8; ++c) {
        copy(mcoeff(fit_stop_geom, fit_stop_kind, istopfit_3, c), s.mcoeff_s(c), restore);
    }
    // Called once after the loop, so the rebuild sees all eight restored coefficients and not a
    // mixture of old and new.
    if (restore) fit_seam().RECALC_STOP(istopfit_3);
}

void cross_section(const Slot& s, bool restore) {
    if (!fit_sigma) return;
    const std::int32_t e = fit_sigma_index;
    const std::int32_t g = fit_sigma_geom;
    // The slot holds a single curve without its element or geometry, so `fit_sigma_index` and
    // `fit_sigma_geom` must be the same at restore as at save.
    for (std::int32_t n = 1; n <= nnr(e, g); ++n) copy(ynr(n, e, g), s.ynr_s(n), restore);
    if (restore) fit_seam().RECALC_NONRUTCS();
}

void formula(const Slot& s, bool restore) {
    if (!flagformula) return;
    // The first value is the sampling depth, never a fitted one.
    for (std::int32_t v = 2; v <= std::min<std::int32_t>(nvals_formula, 11); ++v) {
        // The cap of 11 is the declared size of the slot array: with 14 formula values, only 2 to
        // 11 are copied.
        copy(vals_formula(v), s.formula_s(v), restore);
    }
}

void figures(const Slot& s, bool restore) {
    for (std::int32_t g = chig.lbound(1); g <= chig.ubound(1); ++g) {
        copy(chig(g), chi_iongx(g), restore);
    }
    if (s.best && !restore) {
        for (std::int32_t g = 1; g <= ngeom(is); ++g) chig0x(g) = chig(g);
    }
}

void run(const Slot& s, bool restore) {
    figures(s, restore);
    compositions(s, restore);
    densities(s, restore);
    thicknesses(s, restore);
    roughness(s, restore);
    spectrum_parameters(s, restore);
    stopping_curve(s, restore);
    cross_section(s, restore);
    formula(s, restore);
}

}  // namespace

void SAVE() {
    run(working(), false);
}

void REVERT() {
    run(working(), true);
}

void SAVE_ABSMIN() {
    run(best(), false);
}

void REVERT_ABSMIN() {
    run(best(), true);
    // Follows `run` because it needs the restored layer count: with `factnlay` 2 and 5 layers the
    // result is 90. Without a composition fit the count was not touched, so the scale stays.
    if (ivar_comp == 1) x2_scale = 100.0f - factnlay * static_cast<float>(nlay());
}

void clear_snapshot_state() {
    fit_dens = false;
    fit_spec_now = false;
    nlayr = 0;
    nlayx = 0;
    ndpbackr_1 = ndpbackr_2 = 0.0f;
    ndpbackx_1 = ndpbackx_2 = 0.0f;
    vals_formular.fill(0.0f);
    vals_formulax.fill(0.0f);
}

}  // namespace qvr
