/*
 * Drives the annealing schedule and holds the rules for its move size, layer cap and cooling.
 * Within a temperature each move is saved, proposed, evaluated and then kept or reverted, while
 * the best state has a separate copy that is put back before the next temperature. Control passes
 * to the physics through shared variables: iong selects the spectrum, recalc_iong the spectra to
 * recompute, x2_scale and log_cutoff the settings of the objective. The first time the stop test
 * is met, the run is normally warmed up again for a final stage with the error limit error2; the
 * second time ends it.
 */
#include "engine/fitting/simann.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/latent_diff.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/report_run.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/runtime/console.hpp"
#include "engine/simulation/ntesksim.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

float var_move = 0.5F;
std::int32_t naccept = 0;
std::int32_t nstep_ms = 0;

namespace {


// The fixed ceiling of the layer cap: the size of the layer arrays.
constexpr std::int32_t nlay_limit = 100;

std::int32_t& nlay() {
    return driver_state::nlays;
}

void mark_all() {
    for (std::int32_t g = 1; g <= ngeom(is); ++g) recalc_iong(g) = true;
}

// The cutoff follows the temperature down to the floor log_cutoff0: with a floor of 5, t = 2 gives
// 20 and t = 0.1 gives 5. The square is stored too and must change together with it.
void set_cutoff(float t) {
    if (x2_standard) return;
    log_cutoff = std::max(log_cutoff0, 10.0F * t);
    log_cutoff_sq = log_cutoff * log_cutoff;
}

// The spectrum is handed over in the shared iong, which stays at the last one treated.
void update_straggling() {
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        if (pixeflag(g) || flagfwhm(g) != 2) continue;
        iong = g;
        fit_seam().STRAGGLING();
    }
}

void update_depth_resolution() {
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        if (pixeflag(g) || !md_flag(g)) continue;
        iong = g;
        // The layer table is rebuilt before the depth resolution for each spectrum, so that the
        // latter works from the current layers.
        entry_points().MOLLAYERM();
        entry_points().MW_DEPTH();
    }
}

// Joins neighbouring layers of identical composition, deepest layers moving up one place.
void merge_equal_layers() {
    // The scan restarts after every join because the layer numbers have shifted. Equal layers of
    // thickness 10, 20 and 30 become 30 and 30, then a single 60, so the total is kept. The
    // amounts are compared exactly; nearly equal layers stay apart.
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::int32_t l = 1; l <= nlay() - 1; ++l) {
            bool equal = true;
            for (std::int32_t m = 1; m <= nmols && equal; ++m)
                equal = molamnt(m, l) == molamnt(m, l + 1);
            if (!equal) continue;
            thick(l) += thick(l + 1);
            for (std::int32_t k = l + 1; k <= nlay() - 1; ++k) {
                thick(k) = thick(k + 1);
                for (std::int32_t m = 1; m <= nmols; ++m) molamnt(m, k) = molamnt(m, k + 1);
            }
            nlay() -= 1;
            merged = true;
            break;
        }
    }
}

// Falls with the number of layers: with factnlay 0.5, ten layers give 95.
float layer_scale() {
    return 100.0F - factnlay * static_cast<float>(nlay());
}

}  // namespace

// p is a quartic in log10(x2), held to 0.03..1, so x2 must be positive. For x2 = 1, p is about
// 0.031; acceptance 1 then gives a var_move of about 0.68, while acceptance 0 gives 0.044, which
// is raised to the floor of 0.05.
void NEWVAR(float x2, float acc) {
    const float w = std::log10(x2);
    float p = (((0.0609523F * w - 0.187362F) * w + 0.217584F) * w - 0.0619655F) * w + 0.0310419F;
    p = p > 1.0F ? 1.0F : std::max(p, 0.03F);
    var_move = std::max(0.05F, ((std::sqrt(acc) - 0.05F) * acc + 0.5F * p + 0.05F) / 1.5F);
}

// Few accepted moves allow many layers, many accepted moves keep the cap near 1.1 times nlini_.
// Between acceptance 0.5 and 0.9 it runs linearly from 34 to that base. For nlini_ = 10 the cap is
// 46 at 0.2, 22 at 0.7 and 11 at 0.95. The limit is applied last, so the result cannot exceed it.
std::int32_t simann_layer_cap(float acc, std::int32_t nlini_, std::int32_t limit) {
    const float base = 1.1F * static_cast<float>(nlini_);
    std::int32_t cap = 0;
    if (acc < 0.5F) {
        cap =
            std::max(54 - static_cast<std::int32_t>(40.0F * acc), static_cast<std::int32_t>(base));
    } else if (acc < 0.9F) {
        cap = std::max(1, static_cast<std::int32_t>((base - 34.0F) / 0.4F * (acc - 0.5F) + 34.0F));
    } else {
        cap = static_cast<std::int32_t>(base);
    }
    return std::min(limit, cap);
}

// The nearer the current value b is to the best value a, the faster the cooling. With anneal_cool
// 0.9 the factor is 0.95 from ten times a, 0.93 from five times, 0.9 down to 1.1 times, 0.87 down
// to 1.02 times and 0.81 below that.
void UPDATE_T(float& t, float a, float b, float hist[3]) {
    const float c = anneal_cool;
    if (b >= 10.0F * a) {
        t *= std::sqrt(c);
    } else if (b >= 5.0F * a) {
        t *= std::pow(c, 0.7F);
    } else if (b <= 1.02F * a) {
        t *= c * c;
        // A fall by a third or more since the last temperature takes back part of the cooling.
        if (hist[2] / b >= 1.5F) t /= c;
        // One draw decides whether to reheat and a second one by how much, so the random sequence
        // depends on the branch taken.
        if (fit_seam().R() < 0.1F) t *= 1.0F + 1.5F * fit_seam().R();
    } else if (b <= 1.1F * a) {
        t *= std::pow(c, 1.3F);
        if (hist[2] / b >= 1.5F) t /= std::pow(c, 0.2F);
        if (fit_seam().R() < 0.1F) t *= 1.0F + fit_seam().R();
    } else {
        t *= c;
    }
    // Shifted only now, because the tests above need the previous temperature's value in hist[2].
    hist[0] = hist[1];
    hist[1] = hist[2];
    hist[2] = b;
}

void BADTRANSIT(float& x2) {
    for (int k = 0; k < 3; ++k) fit_seam().TRANSIT();
    fit_seam().TRANSIT_CALIB();
    fit_seam().NTESKSIM(x2);
}

// n must be positive for the logarithm. The absolute value keeps the base of the fractional power
// from being negative. For n = 1 the result is about 3.34.
float FACT_NLAY(float n) {
    const float l = std::log(n);
    return (((-0.00028335F * l - 0.0083426F) * l - 0.064895F) * l + 0.076088F) * l +
           std::pow(std::fabs((0.00739941F * l + 0.201105F) * l + 1.366F), 10.0F / 7.0F) + 1.7813F;
}

void SIMANN(float& t) {
    auto& seam = fit_seam();
    // At least one move per temperature, so the acceptance ratio never divides by zero.
    const std::int32_t moves = std::max<std::int32_t>(1, anneal_moves);
    const float cool = anneal_cool;

    say("Start simulated annealing");

    mark_all();
    t = anneal_t0;
    // Starting values spaced far apart, so that the stop test does not take them for a settled
    // chain.
    float hist[3] = {1.0F, 2.0F, 3.0F};
    set_cutoff(t);
    fit_spec_now = false;
    update_straggling();
    mark_all();
    float x2_cur = 0.0F;
    seam.NTESKSIM(x2_cur);
    x2_best = x2_cur;
    SAVE_ABSMIN();

    const auto nacc_max = static_cast<std::int32_t>(static_cast<float>(moves) * accmax);
    latent_recalc = false;
    // Figures of merit at the last refresh of double scattering, depth resolution and multiple
    // scattering; each refresh below waits until the best value has moved far enough from its own
    // reference.
    float x2_ds_ref = x2_best;
    float x2_mw_ref = x2_best;
    float x2_ms_ref = x2_best;
    nstep_ms = 0;
    float acc = 1.0F;
    float error = error1;
    bool adapt = false;
    bool adapt_latch = false;
    bool first = true;
    bool final_stage = false;
    std::int32_t nlay_cap_prev = 0;
    std::int32_t temperatures = 0;

    for (;;) {
        if (temperatures >= seam.simann_max_temperatures) {
            // A schedule that never meets its stop test would run for ever: give up with the
            // best state in place.
            say(" Simulated annealing stopped after " + std::to_string(temperatures) +
                " temperatures");
            REVERT_ABSMIN();
            update_straggling();
            break;
        }
        ++temperatures;

        nstep_ms += 1;
        x2_scale = layer_scale();
        if (flagformula) MAX_FORMUL();
        naccept = 0;

        // Until adapt is set, the move size comes from the formula; afterwards the window inside
        // the move loop controls it.
        if (!adapt) NEWVAR(x2_cur, acc);

        std::int32_t cap = simann_layer_cap(acc, nlini, nlay_limit);
        // The cap may grow but not shrink from one temperature to the next, so layers already
        // admitted stay allowed.
        if (!first) cap = std::max(cap, nlay_cap_prev);
        nlay_fitmax = cap;
        nlay_cap_prev = cap;

        if (acc < 0.2F && ivar_nlay == 1 && rough_sw(1) != 1 && !local_search) merge_equal_layers();

        seam.PRINTFIT(t, x2_cur);

        float x2_min_step = 1e34F;
        float win_moves = 0.0F;
        float win_acc = 0.0F;
        std::int32_t n_done = moves;
        for (std::int32_t i = 1; i <= moves; ++i) {
            win_moves += 1.0F;
            // The copy must be taken before the move, since REVERT goes back to it.
            SAVE();
            seam.TRANSIT();
            if (fit_spec_now) seam.TRANSIT_CALIB();
            float x2_new = 0.0F;
            seam.NTESKSIM(x2_new);
            x2_min_step = std::min(x2_min_step, x2_new);
            if (x2_new < x2_cur) {
                naccept += 1;
                win_acc += 1.0F;
                x2_cur = x2_new;
                if (x2_new < x2_best) {
                    x2_scale = layer_scale();
                    x2_best = x2_new;
                    SAVE_ABSMIN();
                }
            } else {
                const float r = seam.R();
                // Metropolis rule: a rise of 2 at t = 4 is accepted when the draw is below
                // exp(-0.5), about 0.61. A figure of merit that is not a number fails both
                // comparisons and is reverted.
                if (std::exp((x2_cur - x2_new) / t) > r) {
                    naccept += 1;
                    win_acc += 1.0F;
                    x2_cur = x2_new;
                } else {
                    REVERT();
                }
            }
            // Every 100 moves, or every moves if that is fewer, the move size is corrected: 3
            // accepted of 100 divide it by 1.7, 10 multiply it by 1.4 and 20 by 3, up to 2.
            if (adapt && win_moves == static_cast<float>(std::min(moves, 100))) {
                const float ratio = win_acc / win_moves;
                if (ratio < 0.05F)
                    var_move /= 1.7F;
                else if (ratio > 0.15F)
                    var_move *= 3.0F;
                else
                    var_move *= 1.4F;
                var_move = std::min(var_move, 2.0F);
                win_moves = 0.0F;
                win_acc = 0.0F;
            }
            if (naccept == nacc_max) {
                // The number of moves really made is kept, so the ratio acc stays right after an
                // early end.
                n_done = i;
                break;
            }
        }

        bool stop = false;
        if (var_move < 0.001F) {
            if (t < 10.0F * Tminimo) {
                stop = true;
            } else {
                // A collapsed move size at a temperature still too high to stop is reopened
                // according to the temperature. With Tminimo 0.01, t = 200 gives 0.5, t = 5 gives
                // 0.1 and t = 0.5 gives 0.001.
                var_move = t >= 10000.0F * Tminimo ? 0.5F : t >= 100.0F * Tminimo ? 0.1F : 0.001F;
                BADTRANSIT(x2_cur);
            }
        }

        if (!stop) {
            acc = static_cast<float>(naccept) / static_cast<float>(n_done);
            UPDATE_T(t, x2_best, x2_cur, hist);
            set_cutoff(t);
            if (t < Tminimo) {
                const float d1 = std::fabs(hist[0] - hist[1]);
                const float d2 = std::fabs(hist[1] - hist[2]);
                // Two successive changes must both be small: with error 0.01, the values 100, 99.5
                // and 99.2 stop the run. A chain that hardly accepts moves any more is allowed
                // three times the error.
                stop = (d1 < error * hist[0] && d2 < error * hist[1]) ||
                       (d1 < 3.0F * error * hist[0] && d2 < 3.0F * error * hist[1] && adapt &&
                        acc < 0.001F);
            }
        }

        if (stop) {
            REVERT_ABSMIN();
            update_straggling();
            if (final_stage) {
                if (flagoldb == 0) update_depth_resolution();
                break;
            }
            if (flagoldb != 0) break;
            // Five cooling steps are undone; with anneal_cool 0.9 that raises t by about 1.69.
            t /= std::pow(cool, 5.0F);
            error = error2;
            error1 = error2;
            hist[2] = x2_best;
            // Ten times the best value makes the stop test fail at the next temperature, so the
            // final stage cannot end at once.
            hist[1] = 10.0F * x2_best;
            update_depth_resolution();
            seam.NTESKSIM(x2_cur);
            final_stage = true;
            first = false;
            continue;
        }

        // No move came within twice the best value, so the temperature is cut by a further factor
        // of 5.
        if (x2_min_step / x2_best > 2.0F) t /= 5.0F;
        REVERT_ABSMIN();
        update_straggling();
        // With a ratio of 0.1 and a reference of 100, a best value of 80 triggers the refresh,
        // since 20 exceeds 8.
        if (std::fabs(x2_ds_ref - x2_best) > ds_recalc_ratio * x2_best) {
            for (std::int32_t g = 1; g <= ngeom(is); ++g) {
                if (pixeflag(g) || !ds_flag(g)) continue;
                iong = g;
                x2_ds_ref = x2_best;
                entry_points().MOLLAYERM();
                entry_points().DOUBLE_SCATT();
                // counts has no spectrum index, so it is added into back before the loop goes on
                // to the next spectrum.
                for (std::int32_t ch = 1; ch <= nchcompr(iong); ++ch)
                    back(ch, iong) = back_ds(ch, iong) + counts(ch);
            }
        }
        if (std::fabs(x2_mw_ref - x2_best) > mw_recalc_ratio * x2_best) {
            for (std::int32_t g = 1; g <= ngeom(is); ++g) {
                if (pixeflag(g) || !md_flag(g)) continue;
                iong = g;
                x2_mw_ref = x2_best;
                entry_points().MOLLAYERM();
                entry_points().MW_DEPTH();
            }
        }
        seam.NTESKSIM(x2_cur);
        if (std::fabs(x2_ms_ref - x2_best) > ms_recalc_ratio * x2_best || nstep_ms == 5) {
            nstep_ms = 0;
            bool any = false;
            for (std::int32_t g = 1; g <= ngeom(is); ++g) any = any || flag_msbrel(g);
            if (any) {
                for (std::int32_t j = 1; j <= ngeom(is); ++j) {
                    if (!flag_msbrel(j)) continue;
                    // Only spectrum j is recomputed around its refresh: once with flagfinal set,
                    // before MSBREL, and once more afterwards. The flags of all spectra must be
                    // set again at the end, or the others would stay excluded.
                    for (std::int32_t g = 1; g <= ngeom(is); ++g) recalc_iong(g) = false;
                    recalc_iong(j) = true;
                    flagfinal = true;
                    seam.NTESKSIM(x2_cur);
                    flagfinal = false;
                    seam.MSBREL(j);
                    seam.NTESKSIM(x2_cur);
                }
                mark_all();
                x2_ms_ref = x2_cur;
            }
        }
        // The refreshes can change the figure of merit of the same state, so the best value is
        // restated on the new basis before new moves are compared with it.
        x2_best = x2_cur;
        entry_points().WRITE(t);
        // Once acceptance has reached 0.15 the adaptive control stays on, even if acceptance rises
        // again. fit_spec_now below is likewise not switched off again in this loop.
        if (acc <= 0.15F) adapt_latch = true;
        adapt = adapt_latch;
        if (acc <= 0.8F || t < anneal_t0 / 100.0F) fit_spec_now = true;
        first = false;
    }

    // Evaluated once more so that x2_best belongs to the state and corrections now in place.
    seam.NTESKSIM(x2_best);
    x2_cur = x2_best;
    entry_points().WRITE(t);
    seam.PRINTFIT(t, x2_cur);
}

}  // namespace qvr
