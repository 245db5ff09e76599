/*
 * Copies fitted quantities into backup slots before a trial move and writes them back when the
 * move is undone. The slots are one deep, and the pairs share chi_iongx for chig and, where layers
 * are involved, nlayr for the layer count, so a second save overwrites what an earlier one left
 * there. A revert therefore belongs to the latest save of its own kind, called with the same
 * arguments. Where tables or limits depend on the restored values, the revert also has them
 * rebuilt through the fitting seam.
 */
#include "engine/fitting/save_revert_latent.hpp"

#include <algorithm>

#include "engine/driver/qvr_main.hpp"
#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/signal_edges.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

std::int32_t spectra() {
    return ngeom(is);
}

// Returns a reference, so assigning to nlay() changes the driver's own layer count.
std::int32_t& nlay() {
    return driver_state::nlays;
}

void save_chig() {
    for (std::int32_t i = 1; i <= spectra(); ++i) chi_iongx(i) = chig(i);
}

void revert_chig() {
    for (std::int32_t i = 1; i <= spectra(); ++i) chig(i) = chi_iongx(i);
}

float& mcoeff_fitted(std::int32_t k) {
    return mcoeff(fit_stop_geom, fit_stop_kind, istopfit_3, k);
}

float& ynr_fitted(std::int32_t t) {
    return ynr(t, fit_sigma_index, fit_sigma_geom);
}

// The range test comes first, so a loop with a fixed end such as 1..5 never reads a flag beyond
// nexp_par; with nexp_par = 3, parameters 4 and 5 are skipped.
bool fitted(std::int32_t k, std::int32_t j) {
    return k <= nexp_par && flag4par_iong(k, j);
}

}  // namespace

// The widths sl_thick are kept with the thicknesses, since both belong to the same state of the
// chain.
void SAVE_THICK() {
    save_chig();
    nlayr = nlay();
    for (std::int32_t l = 1; l <= nlay(); ++l) {
        thickr(l) = thick(l);
        sl_thickr(l) = sl_thick(l);
    }
}

void REVERT_THICK() {
    revert_chig();
    // The layer count comes back before the loop that uses it, so the loop covers the layers that
    // were saved even if the move changed their number.
    nlay() = nlayr;
    for (std::int32_t l = 1; l <= nlay(); ++l) {
        thick(l) = thickr(l);
        sl_thick(l) = sl_thickr(l);
    }
}

// The amounts go to atconcr, the slot that REVERT_LAYER also reads.
void SAVE_MOLAMNT() {
    save_chig();
    nlayr = nlay();
    for (std::int32_t l = 1; l <= nlay(); ++l) {
        for (std::int32_t j = 1; j <= nmols; ++j) {
            atconcr(j, l) = molamnt(j, l);
            sl_molamntr(j, l) = sl_molamnt(j, l);
        }
    }
}

void REVERT_MOLAMNT() {
    revert_chig();
    nlay() = nlayr;
    for (std::int32_t l = 1; l <= nlay(); ++l) {
        for (std::int32_t j = 1; j <= nmols; ++j) {
            molamnt(j, l) = atconcr(j, l);
            sl_molamnt(j, l) = sl_molamntr(j, l);
        }
    }
}

// The loop length is read from molnats again on revert, so that count must not change between the
// two calls.
void SAVE_MOLCOMP(std::int32_t m, std::int32_t k) {
    save_chig();
    for (std::int32_t j = 1; j <= molnats(m, k); ++j) molcompr(m, k, j) = molcomp(m, k, j);
}

void REVERT_MOLCOMP(std::int32_t m, std::int32_t k) {
    revert_chig();
    for (std::int32_t j = 1; j <= molnats(m, k); ++j) molcomp(m, k, j) = molcompr(m, k, j);
}

void SAVE_MOLSUBCOMP(std::int32_t m) {
    save_chig();
    for (std::int32_t j = 1; j <= molnsub(m); ++j) molsubcompr(m, j) = molsubcomp(m, j);
}

void REVERT_MOLSUBCOMP(std::int32_t m) {
    revert_chig();
    for (std::int32_t j = 1; j <= molnsub(m); ++j) molsubcomp(m, j) = molsubcompr(m, j);
}

// Despite its name, moldensr holds the molatrho values of molecule m.
void SAVE_MOLDENS(std::int32_t m) {
    save_chig();
    for (std::int32_t j = 1; j <= molnsub(m); ++j) moldensr(m, j) = molatrho(m, j);
}

void REVERT_MOLDENS(std::int32_t m) {
    revert_chig();
    for (std::int32_t j = 1; j <= molnsub(m); ++j) molatrho(m, j) = moldensr(m, j);
}

void SAVE_MCOEFF() {
    save_chig();
    for (std::int32_t k = 1; k <= 8; ++k) mcoeffr(k) = mcoeff_fitted(k);
}

void REVERT_MCOEFF() {
    revert_chig();
    for (std::int32_t k = 1; k <= 8; ++k) mcoeff_fitted(k) = mcoeffr(k);
    // Only the fitted spectrum's coefficients were written back. The rebuild copies them to the
    // other spectra with the same beam ion and renews their stopping tables, so it has to wait
    // until all eight are in place.
    fit_seam().RECALC_STOP(istopfit_3);
}

// The range from..to counts positions in innr, not table points: with innr(2) = 7 and innr(3) = 4,
// the range 2..3 saves points 7 and 4. The slot is indexed by table point, so innr must stay
// unchanged until the revert. A range with from above to saves no points.
void SAVE_YNR(std::int32_t from, std::int32_t to) {
    save_chig();
    for (std::int32_t p = from; p <= to; ++p) ynrr(innr(p)) = ynr_fitted(innr(p));
}

void REVERT_YNR(std::int32_t from, std::int32_t to) {
    revert_chig();
    for (std::int32_t p = from; p <= to; ++p) ynr_fitted(innr(p)) = ynrr(innr(p));
    // Rebuilds the non-Rutherford factors from the restored table; iong is left past the last
    // spectrum, so a caller has to set it before using it.
    fit_seam().RECALC_NONRUTCS();
}

// Covers parameters 1 to 5 of the spectra from i upward, as far as they are fitted.
void SAVE_PAR_IONG_1(std::int32_t i) {
    for (std::int32_t j = i; j <= spectra(); ++j) {
        chi_iongx(j) = chig(j);
        for (std::int32_t k = 1; k <= 5; ++k) {
            if (fitted(k, j)) exp_parr(k, j) = exp_par(k, j);
        }
    }
}

void REVERT_PAR_IONG_1(std::int32_t i) {
    revert_chig();
    for (std::int32_t j = i; j <= spectra(); ++j) {
        for (std::int32_t k = 1; k <= 5; ++k) {
            if (!fitted(k, j)) continue;
            exp_par(k, j) = exp_parr(k, j);
            // LIMIT3 runs after the old value is back, so it works on the restored parameter.
            fit_seam().LIMIT3(0.0f, k, j);
        }
    }
}

// Parameters from 6 upward are handled for spectrum i alone, unlike the first five.
void SAVE_PAR_IONG_2(std::int32_t i) {
    chi_iongx(i) = chig(i);
    for (std::int32_t k = 6; k <= nexp_par; ++k) {
        if (fitted(k, i)) exp_parr(k, i) = exp_par(k, i);
    }
}

void REVERT_PAR_IONG_2(std::int32_t i) {
    chig(i) = chi_iongx(i);
    for (std::int32_t k = 6; k <= nexp_par; ++k) {
        if (!fitted(k, i)) continue;
        // The value being undone is read before it is overwritten, because LIMIT3 receives it as
        // its first argument.
        const float v = exp_par(k, i);
        exp_par(k, i) = exp_parr(k, i);
        fit_seam().LIMIT3(v, k, i);
    }
    // Set before XFINMAX runs and left at 1 afterwards.
    ithick_active = 1;
    std::int32_t g = i;
    XFINMAX(g);
}

void SAVE_PAR_IONG_CORR(std::int32_t i) {
    for (std::int32_t j = i; j <= spectra(); ++j) {
        chi_iongx(j) = chig(j);
        for (std::int32_t k = 1; k <= 2; ++k) {
            if (fitted(k, j)) exp_parr(k, j) = exp_par(k, j);
        }
    }
    // Parameter 6 is saved for spectrum i only, whereas 1 and 2 are saved for the later spectra
    // too.
    if (fitted(6, i)) exp_parr(6, i) = exp_par(6, i);
}

void REVERT_PAR_IONG_CORR(std::int32_t i) {
    revert_chig();
    for (std::int32_t j = i; j <= spectra(); ++j) {
        for (std::int32_t k = 1; k <= 2; ++k) {
            if (!fitted(k, j)) continue;
            exp_par(k, j) = exp_parr(k, j);
            fit_seam().LIMIT3(0.0f, k, j);
        }
    }
    if (fitted(6, i)) {
        exp_par(6, i) = exp_parr(6, i);
        fit_seam().LIMIT3(0.0f, 6, i);
    }
}

namespace {

// The values of the fitted roughness kinds; save copies into the slot, restore back.
void copy_rough(bool restore) {
    // Kind 1 has one value per layer, so its count follows the current layer number. On restore
    // the old layer number must already be back, or the wrong number of values would be copied.
    if (rough_sw(1) == 1) rough_npar(1) = nlay();
    for (std::int32_t r = 1; r <= std::min<std::int32_t>(nrough_par, 4); ++r) {
        if (rough_sw(r) != 1) continue;
        for (std::int32_t j = 1; j <= rough_npar(r); ++j) {
            if (restore) {
                roughpar(r, j) = roughparr(r, j);
            } else {
                roughparr(r, j) = roughpar(r, j);
            }
        }
    }
}

}  // namespace

void SAVE_ROUGHPAR() {
    save_chig();
    nlayr = nlay();
    copy_rough(false);
}

void REVERT_ROUGHPAR() {
    revert_chig();
    // Has to precede copy_rough, which takes the length of kind 1 from it.
    nlay() = nlayr;
    copy_rough(true);
}

void SAVE_FORMULA() {
    save_chig();
    // Entry 1 is left out of the backup and the upper end is capped at 11: nvals_formula = 5 saves
    // 2..5, 20 saves 2..11, and 1 saves nothing.
    for (std::int32_t k = 2; k <= std::min<std::int32_t>(nvals_formula, 11); ++k) {
        vals_formular(k) = vals_formula(k);
    }
}

void REVERT_FORMULA() {
    revert_chig();
    for (std::int32_t k = 2; k <= std::min<std::int32_t>(nvals_formula, 11); ++k) {
        vals_formula(k) = vals_formular(k);
    }
}

// Only non-PIXE spectra with at least one element flagged in flagmsfit are touched; chig of the
// others is not saved here. A spectrum with several such elements just stores the same chig again.
void SAVE_MSPOLY() {
    for (std::int32_t i = 1; i <= spectra(); ++i) {
        if (pixeflag(i)) continue;
        for (std::int32_t e = 1; e <= nels; ++e) {
            if (flagmsfit(e, i) != 1) continue;
            chi_iongx(i) = chig(i);
            for (std::int32_t k = 1; k <= 4; ++k) mspolyr(e, k, i) = mspoly(e, k, i);
        }
    }
}

void REVERT_MSPOLY() {
    for (std::int32_t i = 1; i <= spectra(); ++i) {
        if (pixeflag(i)) continue;
        for (std::int32_t e = 1; e <= nels; ++e) {
            // The same test as in the save selects what is restored, so flagmsfit must not change
            // in between, or old slot contents would be written back.
            if (flagmsfit(e, i) != 1) continue;
            chig(i) = chi_iongx(i);
            for (std::int32_t k = 1; k <= 4; ++k) mspoly(e, k, i) = mspolyr(e, k, i);
        }
    }
}

// Has no save of its own: it takes thicknesses from the slot of SAVE_THICK and amounts from that
// of SAVE_MOLAMNT, so the matching save must have run for each quantity whose switch is 1. Layers
// outside from..to, the widths and chig stay as they are.
void REVERT_LAYER(std::int32_t from, std::int32_t to) {
    nlay() = nlayr;
    for (std::int32_t l = from; l <= to; ++l) {
        if (ivar_thick == 1) thick(l) = thickr(l);
        if (ivar_comp == 1) {
            for (std::int32_t j = 1; j <= nmols; ++j) molamnt(j, l) = atconcr(j, l);
        }
    }
}

}  // namespace qvr
