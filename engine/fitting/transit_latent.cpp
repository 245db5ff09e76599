/*
 * Carries out a Markov chain sweep over the fit parameters held in shared engine state. Each step
 * changes that state in place through an SL_SUB or TRANSIT routine, then test or test_iong has the
 * objective simulated, and settle either saves the new values or puts the saved ones back. x2 runs
 * through the whole sweep as the objective of the state last kept, so the steps depend on their
 * order. Most proposals report through move_made whether there is anything to test, and iong
 * selects the spectrum for the per-spectrum steps.
 */
#include "engine/fitting/transit_latent.hpp"

#include <cmath>
#include <functional>
#include <string>

#include "engine/driver/qvr_main.hpp"
#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/perturbl.hpp"
#include "engine/fitting/perturbl_comp.hpp"
#include "engine/fitting/save_revert_latent.hpp"
#include "engine/fitting/sl_sub.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/fitting/transit.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace chain_flags {
bool acc_nonrut = false;
bool acc_mcoeff = false;
bool acc_rough = false;
bool acc_formula = false;
bool acc_spec = false;
bool acc_any = false;
bool move_made = false;
}  // namespace chain_flags

std::string& chain_console_buffer() {
    static std::string buffer;
    return buffer;
}

// Clearing after the write makes each line appear once; an empty buffer causes no output or flush.
void flush_chain_console() {
    std::string& b = chain_console_buffer();
    if (b.empty()) return;
    console() << b;
    console().flush();
    b.clear();
}

namespace {

namespace cf = chain_flags;

std::int32_t spectra() {
    return ngeom(is);
}

void mark_all() {
    for (std::int32_t i = 1; i <= spectra(); ++i) recalc_iong(i) = true;
}

// A move that does not raise X2 is kept without using up a random draw, so the draw sequence
// depends on the outcomes. With x2 = 100 and x2new = 102 the move is kept when exp(-1), about
// 0.37, exceeds the draw.
bool metropolis(float x2, float x2new) {
    if (x2new <= x2) return true;
    const float u = fit_seam().R();
    return std::exp((x2 - x2new) * 0.5f) > u;
}

// Keeps the move (x2 takes the new value, the class flag and acc_any are set, the class is
// saved) or undoes it.
void settle(float& x2, float x2new, bool accepted, bool* flag, const std::function<void()>& save,
            const std::function<void()>& revert) {
    // Layer, composition and density moves pass a null flag, so only acc_any records their
    // acceptance.
    if (accepted) {
        x2 = x2new;
        cf::acc_any = true;
        if (flag) *flag = true;
        save();
    } else {
        revert();
    }
}

// ACC_REJ takes x2 by value and restores only the per-spectrum chig on a rejection; the parameters
// themselves come back through revert, which must therefore match the proposal just made.
void test(float& x2, bool* flag, const std::function<void()>& save,
          const std::function<void()>& revert, bool* accepted_out = nullptr) {
    float x2new = 0.0f;
    bool accepted = false;
    ACC_REJ(x2, x2new, accepted);
    settle(x2, x2new, accepted, flag, save, revert);
    if (accepted_out) *accepted_out = accepted;
}

void test_iong(float& x2, bool* flag, const std::function<void()>& save,
               const std::function<void()>& revert) {
    float x2new = 0.0f;
    bool accepted = false;
    ACC_REJ_IONG(x2, x2new, accepted);
    settle(x2, x2new, accepted, flag, save, revert);
}

// Outlives the sweep: the layer loop sets it late in one sweep, and the merge step of the next
// sweep reads it before the loop clears it again.
bool layer_moved = false;

// Spectrum j of the sample is linked to an earlier one in the batch table t (a table that does
// not reach it links nothing).
bool link_of(const FArray<std::int32_t, 2>& t, std::int32_t j) {
    if (!t.allocated()) return false;
    if (is < t.lbound(1) || is > t.ubound(1) || j < t.lbound(2) || j > t.ubound(2)) return false;
    return t(is, j) != 0;
}

}  // namespace

// Simulates the proposal with all spectra marked for recalculation. The old chig values are set
// aside first because the simulation replaces them, and a rejection copies them back.
void ACC_REJ(float x2, float& x2new, bool& accepted) {
    for (std::int32_t i = 1; i <= spectra(); ++i) chi_iongx(i) = chig(i);
    mark_all();
    fit_seam().NTESKSIM(x2new);
    const char* word = nullptr;
    if (x2new <= x2) {
        accepted = true;
        word = " accept lt";
    } else {
        const float u = fit_seam().R();
        accepted = std::exp((x2 - x2new) * 0.5f) > u;
        word = accepted ? " accept gt" : " reject gt";
    }
    chain_console_buffer() += fmt("(A,1X,F7.1,1X,F7.1)", word, x2, x2new) + "\n";
    if (!accepted) {
        for (std::int32_t i = 1; i <= spectra(); ++i) chig(i) = chi_iongx(i);
    }
}

void ACC_REJ_IONG(float x2, float& x2new, bool& accepted) {
    const std::int32_t i0 = iong;
    // Simulates with only spectrum g marked, then marks all again so that a later simulation does
    // not inherit the narrow selection. Each call overwrites x2new, so the test below judges the
    // value of the last one.
    auto alone = [&](std::int32_t g) {
        iong = g;
        chi_iongx(g) = chig(g);
        for (std::int32_t i = 1; i <= spectra(); ++i) recalc_iong(i) = false;
        recalc_iong(g) = true;
        fit_seam().NTESKSIM(x2new);
        mark_all();
    };
    alone(i0);
    // Only spectra after i0 are looked at, since links point to earlier ones. A nonzero entry is
    // enough: it is not compared with i0, so a spectrum linked to some other one is recomputed
    // too.
    for (std::int32_t j = i0 + 1; j <= spectra(); ++j) {
        if (link_of(fmultspec, j) || link_of(fchargespec, j) || link_of(fcalibspec, j)) alone(j);
    }
    // alone moves iong; the caller's save, revert and next steps expect it back on the proposed
    // spectrum.
    iong = i0;
    accepted = metropolis(x2, x2new);
    if (!accepted) {
        for (std::int32_t i = 1; i <= spectra(); ++i) chig(i) = chi_iongx(i);
    }
}

void TRANSIT_LATENT(float& x2) {
    FitSeam& fs = fit_seam();
    // References to the shared state, so what a proposal or layer move changes is seen here at
    // once.
    bool& moved = chain_flags::move_made;
    std::int32_t& nlay = driver_state::nlays;
    const bool th = ivar_thick == 1;
    const bool co = ivar_comp == 1;
    cf::acc_spec = cf::acc_formula = cf::acc_rough = cf::acc_mcoeff = cf::acc_nonrut = false;

    if (fit_sigma) {
        const std::int32_t n = nnr(fit_sigma_index, fit_sigma_geom);
        // Points are moved in blocks of w + 5, starting at point 2. For n = 500, w is 10 and there
        // are 34 blocks: 2 to 16, 16 to 30, and so on up to 496 to 500, where n cuts the last one
        // short. With n below 2 the only block is empty and is skipped.
        const std::int32_t w = n / 50;
        const std::int32_t blocks = (n - 1) / (w + 5) + 1;
        for (std::int32_t b = 1; b <= blocks; ++b) {
            const std::int32_t from = std::max(2, 1 + (b - 1) * (w + 5));
            const std::int32_t to = std::min(n, from + w + 4);
            if (from > to) continue;
            SL_SUB_YNR(from, to);
            if (moved) {
                test(
                    x2, &cf::acc_nonrut, [&] { SAVE_YNR(from, to); },
                    [&] { REVERT_YNR(from, to); });
            }
        }
    }

    if (fit_stopping) {
        mark_all();
        // Each of the eight proposals is tested without asking move_made, so each costs a
        // simulation.
        for (std::int32_t k = 1; k <= 8; ++k) {
            console() << "zbl " << k << (k < 8 ? " " : "\n");
            SL_SUB_MCOEFF(k);
            test(x2, &cf::acc_mcoeff, SAVE_MCOEFF, REVERT_MCOEFF);
        }
        console().flush();
    }

    bool join_accepted = false;
    if (ivar_nlay == 1 && (th || co)) {
        auto save = [] {
            SAVE_THICK();
            SAVE_MOLAMNT();
        };
        auto revert = [] {
            REVERT_THICK();
            REVERT_MOLAMNT();
        };
        // The layers are saved before the move because it rewrites them in place and revert needs
        // the old ones. TRANSIT_JOINSPLIT may also decline, for instance a join at two layers;
        // then nothing is tested.
        if (fs.R() < 0.9f) {
            SAVE_THICK();
            SAVE_MOLAMNT();
            TRANSIT_JOINSPLIT();
            if (moved) test(x2, nullptr, save, revert);
        }
        // Integer division: with nlay_fitmax = 21 the limit is 10, so 9 layers give 0.03 and 10
        // layers give 0.06. Models already near the cap get the merging pass more often.
        const float p = nlay_fitmax / 2 > nlay ? 0.03f : 0.06f;
        if (fs.R() < p) {
            console() << "merge layers as possible\n";
            bool again = true;
            while (again) {
                again = false;
                const std::int32_t start = nlay;
                // Goes from the deepest pair upwards, since a merge at i renumbers only the layers
                // below it and the pairs still to come keep their places. With 5 layers the pairs
                // are 4-5, 3-4, 2-3 and 1-2. Another pass follows only after an accepted merge,
                // which costs a layer, and nothing is tried at two layers, so the loop ends.
                for (std::int32_t i = start - 1; i >= 1; --i) {
                    if (nlay <= 2) continue;
                    SAVE_THICK();
                    SAVE_MOLAMNT();
                    // TRANSIT_JOIN takes its argument by reference; the copy keeps the loop
                    // counter out of its reach.
                    std::int32_t a = i;
                    TRANSIT_JOIN(a);
                    if (!moved) continue;
                    bool accepted = false;
                    test(x2, nullptr, save, revert, &accepted);
                    if (accepted) {
                        again = true;
                        join_accepted = true;
                    }
                }
            }
        }
        // Runs when this pass merged layers and the preceding layer loop had no accepted move. An
        // accepted TRANSIT_JOINSPLIT alone does not trigger it.
        if (join_accepted && !layer_moved) {
            console() << "recalculate thickness and composition transitions\n";
            if (th) perturbl_entry_points().PERTURBL_THICKNESS();
            if (co) perturbl_entry_points().PERTURBL_COMP();
        }
    }

    if (co) {
        for (std::int32_t l = 1; l <= nmolcomp_var; ++l) {
            // Proposals take the place l in the list of varied entries, while save and revert take
            // the index m found there; the two must not be exchanged.
            const std::int32_t m = i_molcomp_var(l);
            for (std::int32_t k = 1; k <= molnsub(m); ++k) {
                SL_SUB_MOLCOMP(l, k);
                test(
                    x2, nullptr, [&] { SAVE_MOLCOMP(m, k); }, [&] { REVERT_MOLCOMP(m, k); });
            }
        }
        for (std::int32_t l = 1; l <= nmolsubcomp_var; ++l) {
            const std::int32_t m = i_molsubcomp_var(l);
            SL_SUB_MOLSUBCOMP(l);
            test(
                x2, nullptr, [&] { SAVE_MOLSUBCOMP(m); }, [&] { REVERT_MOLSUBCOMP(m); });
        }
    }

    if (fit_dens && nmoldens_var > 0) {
        for (std::int32_t l = 1; l <= nmoldens_var; ++l) {
            const std::int32_t m = i_moldens_var(l);
            SL_SUB_MOLDENS(l);
            test(
                x2, nullptr, [&] { SAVE_MOLDENS(m); }, [&] { REVERT_MOLDENS(m); });
        }
    }

    if (th || co) {
        mark_all();
        layer_moved = false;
        // The moves here change layer contents, one layer at a time, each tested before the next
        // is proposed.
        const std::int32_t n = nlay;
        for (std::int32_t l = 1; l <= n; ++l) {
            SL_SUB_LAYER(l, l);
            bool accepted = false;
            test(
                x2, nullptr,
                [] {
                    SAVE_THICK();
                    SAVE_MOLAMNT();
                },
                [] {
                    REVERT_THICK();
                    REVERT_MOLAMNT();
                },
                &accepted);
            if (accepted) layer_moved = true;
        }
    }

    if (f_rough) {
        mark_all();
        SL_SUB_ROUGHPAR();
        // A proposal that changed nothing skips the simulation, and there is nothing to save or
        // revert.
        if (moved) test(x2, &cf::acc_rough, SAVE_ROUGHPAR, REVERT_ROUGHPAR);
    }

    if (flagformula) {
        mark_all();
        SL_SUB_FORMULA();
        if (moved) test(x2, &cf::acc_formula, SAVE_FORMULA, REVERT_FORMULA);
    }

    for (std::int32_t i = 1; i <= spectra(); ++i) {
        // The proposal has no argument and finds its spectrum through iong, which must be set
        // first; ACC_REJ_IONG reads it as well.
        iong = i;
        SL_SUB_PAR_IONG_1();
        if (moved) {
            test_iong(
                x2, &cf::acc_spec, [i] { SAVE_PAR_IONG_1(i); }, [i] { REVERT_PAR_IONG_1(i); });
        }
    }
    for (std::int32_t i = 1; i <= spectra(); ++i) {
        iong = i;
        SL_SUB_PAR_IONG_2();
        if (moved) {
            test_iong(
                x2, &cf::acc_spec, [i] { SAVE_PAR_IONG_2(i); }, [i] { REVERT_PAR_IONG_2(i); });
        }
    }
    for (std::int32_t i = 1; i <= spectra(); ++i) {
        // A joint move needs at least two varied parameters among 1, 2 and 6; CHANGE_GEO fills 1
        // and 2 from the energy calibration and 6 from the beam energy. With 1 and 6 varied the
        // sum is 2 and the move is tried; with 2 alone it is skipped. The check against nexp_par
        // comes first and guards the index.
        auto f = [i](std::int32_t k) { return k <= nexp_par && flag4par_iong(k, i) ? 1 : 0; };
        if (f(1) + f(2) + f(6) < 2) continue;
        iong = i;
        // Cleared by hand so that a true left by an earlier proposal cannot pass for a move of
        // this one.
        moved = false;
        SL_SUB_PAR_IONG_CORR();
        if (moved) {
            test_iong(
                x2, &cf::acc_spec, [i] { SAVE_PAR_IONG_CORR(i); },
                [i] { REVERT_PAR_IONG_CORR(i); });
        }
    }

    SL_SUB_MSPOLY();
    if (moved) {
        mark_all();
        test(x2, &cf::acc_spec, SAVE_MSPOLY, REVERT_MSPOLY);
    }

    // REVERT comes before the simulation so that x2 belongs to the state the sweep leaves behind,
    // replacing the value carried from test to test.
    REVERT();
    mark_all();
    fs.NTESKSIM(x2);
}

}  // namespace qvr
