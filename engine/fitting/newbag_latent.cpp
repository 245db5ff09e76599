/*
 * Runs the Markov chain that follows a fit and puts the fitted state back at the end.
 * NEWBAG_LATENT keeps the best state, prepares the chain, improves the start with up to three
 * linearised passes, then goes through burn-in and main chain. Both repeat the same cycle: a run
 * of TRANSIT_LATENT sweeps, each followed by record(), then one CALL_PERTURBL to renew the
 * proposals. The state itself lives in shared arrays, while Chain holds only files, counters and
 * the current x2. The main steps are called through a replaceable seam.
 */
#include "engine/fitting/newbag_latent.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/fitting/erfinal.hpp"
#include "engine/fitting/ermedav.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/initia.hpp"
#include "engine/fitting/latent_diff.hpp"
#include "engine/fitting/mcmc_ini.hpp"
#include "engine/fitting/perturbl.hpp"
#include "engine/fitting/recalc.hpp"
#include "engine/fitting/signal_edges.hpp"
#include "engine/fitting/simann.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/fitting/transit_latent.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/fileswr.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/ntesksim.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

// Sizes the chain from the number n of states wanted. For n = 10000 with no search on, t = 10
// gives s = 1001 and b = 2000; b / s is 1, so p is raised to its minimum of 2, and s is cut to b /
// 2 = 1000. The result is 2000 burn-in states in at least 2 cycles of 1000 sweeps.
ChainSizes chain_sizes(std::int32_t n, bool profile_search, bool fit_mcoeff, bool mcmc_nonrut) {
    std::int32_t p = profile_search ? 22 : 15;
    std::int32_t base = 1000;
    if (fit_mcoeff) {
        p = static_cast<std::int32_t>(1.5f * static_cast<float>(p));
        base = 2000;
    }
    if (mcmc_nonrut) {
        p = static_cast<std::int32_t>(1.5f * static_cast<float>(p));
        base *= 2;
    }
    // Cycles stay near 1000 sweeps from n = 2000 up to about 100000; beyond that t stops at 100
    // and the cycles lengthen, so 200000 gives 2001.
    const std::int32_t t = std::clamp(n / 1000, 2, 100);
    std::int32_t s =
        static_cast<std::int32_t>(static_cast<float>(n) / static_cast<float>(t) + 1.0f);
    std::int32_t b = std::max(n / 5, base);
    if (mcmc_nonrut && n / 4 >= b) b = n / 4;
    // Burn-in may not exceed a third of n: for n = 2400 the base of 1000 drops to 800, which ends
    // as 2 cycles of 400 sweeps.
    if (b > n / 3) {
        b = n / 3;
        p = std::max(2, std::min(b / s, p));
    } else {
        p = std::max(2, std::min(static_cast<std::int32_t>(1.01f * static_cast<float>(b / s)), p));
    }
    // At least one sweep per cycle (and one burn-in state), so that very short chains run.
    s = std::max(1, std::min(s, b / 2));
    b = std::max(b, 1);
    ChainSizes r;
    r.burn = b;
    r.cycles = p;
    r.sweeps = s;
    const float fs = static_cast<float>(s);
    // Falls as cycles lengthen: 1000 sweeps give 0.0005, or 0.001 when a stopping curve or
    // cross-section table is fitted.
    r.p_local_search =
        (fit_mcoeff || mcmc_nonrut) ? std::min(0.01f, 1.0f / fs) : std::min(0.002f, 0.5f / fs);
    return r;
}

std::string chain_sizes_line(const ChainSizes& s) {
    return fmt("(A,I6,A,I3,A,I5)", " Minimum number of burn-in LM =", s.burn,
               " Minimum number of burn-in cycles =", s.cycles, " Proposed per cycle =", s.sweeps);
}

namespace {

// Pads with zeros but never cuts: at width 2, 3 becomes 03 and 100 stays 100.
std::string digits(std::int32_t v, std::size_t width) {
    std::string d = std::to_string(v);
    if (d.size() < width) d.insert(0, width - d.size(), '0');
    return d;
}

}  // namespace

std::string chain_state_file_name(char prefix, std::int32_t n) {
    return std::string(1, prefix) + digits(n, 5) + ".dat";
}

std::string chain_block_code(std::int32_t block) {
    return digits(block, 2);
}

ChainDriverSeam shipped_chain_driver_seam() {
    ChainDriverSeam s;
    s.TRANSIT_LATENT = [](float& x2) { TRANSIT_LATENT(x2); };
    s.CALL_PERTURBL = [](float x2) { CALL_PERTURBL(x2); };
    s.MCMC_INI_MCMC = [] { MCMC_INI_MCMC(); };
    s.MCMC_END_MCMC = [] { MCMC_END_MCMC(); };
    s.ERMEDAV = [] { ERMEDAV(); };
    return s;
}

ChainDriverSeam& chain_driver_seam() {
    static ChainDriverSeam s = shipped_chain_driver_seam();
    return s;
}

// Replaces the whole seam, so sweep_factor and block_states return to their defaults together with
// the functions.
void restore_chain_driver_seam() {
    chain_driver_seam() = shipped_chain_driver_seam();
}

namespace {

namespace cf = chain_flags;

std::int32_t spectra() {
    return ngeom(is);
}

void both(const std::string& line) {
    console() << line << '\n';
    samplelog::write(line);
}

// Marks every spectrum first, so that the total does not rest on a choice of spectra left behind
// by an earlier partial update.
float recalc_all() {
    for (std::int32_t i = 1; i <= spectra(); ++i) recalc_iong(i) = true;
    float x2 = 0.0f;
    fit_seam().NTESKSIM(x2);
    return x2;
}

// Energy spread from straggling for the spectra that compute it that way.
void refresh_spread(bool skip_sims) {
    // Moves the shared iong and leaves it at the last spectrum treated; callers must not count on
    // its old value.
    for (std::int32_t i = 1; i <= spectra(); ++i) {
        if (pixeflag(i) || flagfwhm(i) != 2) continue;
        if (skip_sims && simsflag(i)) continue;
        iong = i;
        fit_seam().STRAGGLING();
    }
}

// A file of the chain. Every record is flushed and checked, so that a state the disk did not
// take stops the chain at once instead of leaving a gap in the files.
class ChainFile {
  public:
    // Closes the previous file first, which also checks its last write, then empties any existing
    // file of the new name.
    void open(const std::string& name) {
        close();
        name_ = name;
        out_.open(name, std::ios::out | std::ios::trunc);
        if (!out_) stop(" Cannot open file " + name);
    }
    void close() {
        if (!out_.is_open()) return;
        out_.close();
        if (!out_) stop(" Write error in file " + name_);
    }
    bool is_open() const { return out_.is_open(); }
    std::ofstream& out() { return out_; }
    // Ends a record: the text written so far must have reached the file.
    void check() {
        if (!out_.is_open()) return;
        out_.flush();
        if (!out_) stop(" Write error in file " + name_);
    }

  private:
    std::string name_;
    std::ofstream out_;
};

// State of one run. The fit switches and the seam are read when the object is built, so the object
// must be created after they are set.
struct Chain {
    ChainDriverSeam& d = chain_driver_seam();
    bool nonrut = fit_sigma;
    bool fitm = fit_stopping;
    bool hfile = false;
    std::string nn;
    ChainFile u50, u52, u53;
    float x2 = 0.0f;
    std::int32_t line = 0;
    std::int32_t rec_cycle = 0;
    bool main = false;

    // The fifth character tells the sibling files apart: kind mainc, nn 07, block 02 and fifth h
    // give mainh0702.dat.
    std::string name(const std::string& kind, const std::string& block, char fifth) {
        std::string s = kind + nn + block + ".dat";
        s[4] = fifth;
        return s;
    }

    void open_files(const std::string& kind, const std::string& block) {
        u50.open(name(kind, block, 'c'));
        u53.open(name(kind, block, 'e'));
        if (hfile) u52.open(name(kind, block, 'h'));
    }

    // Values each followed by a blank, at most 90 on a line.
    static void values(std::ofstream& o, const std::vector<float>& v) {
        // The break is written only when a further value follows, so exactly 90 values leave no
        // empty line.
        std::size_t on_line = 0;
        for (float x : v) {
            if (on_line == 90) {
                o << '\n';
                on_line = 0;
            }
            o << fmt("(E12.5)", x) << ' ';
            ++on_line;
        }
        o << '\n';
    }

    void record() {
        // When a cross-section table or stopping curve is sampled, only an accepted move of that
        // quantity makes a new record; other accepted moves just print the message. Without
        // either, any accepted move counts.
        const bool rec = (nonrut && cf::acc_nonrut) || (fitm && cf::acc_mcoeff) ||
                         (!nonrut && !fitm && cf::acc_any);
        if (!rec) {
            if (cf::acc_any) {
                if (main) {
                    console() << " no good transition!\n";
                } else {
                    both(" no good transition!");
                }
            }
            return;
        }
        // The line number runs on from burn-in through all main blocks, whereas naccept restarts
        // with the main chain. Both are raised before use, so the first state file is number
        // 00001.
        ++line;
        ++naccept;
        ++rec_cycle;
        const std::int32_t ng = spectra();
        {
            std::ofstream& o = u53.out();
            o << fmt("(I7)", line);
            for (std::int32_t i = 1; i <= ng; ++i) {
                for (std::int32_t j = 1; j <= nexp_par; ++j) {
                    if (flag4par_iong(j, i)) o << ' ' << fmt("(E12.5)", exp_par(j, i));
                }
            }
            o << " \n";
            u53.check();
        }
        std::vector<float> v;
        if (fitm) {
            for (std::int32_t k = 1; k <= 8; ++k) {
                v.push_back(mcoeff(fit_stop_geom, fit_stop_kind, istopfit_3, k));
            }
        }
        v.push_back(x2);
        // Burn-in records of a stopping fit hold just the eight coefficients and x2; the figures
        // of the single spectra are added in the main chain.
        if (main || !fitm) {
            for (std::int32_t i = 1; i <= ng; ++i) v.push_back(chig(i));
        }
        u50.out() << fmt("(I7)", line) << ' ';
        values(u50.out(), v);
        u50.check();
        if (fitm && hfile) {
            std::ofstream& o = u52.out();
            o << fmt("(I7)", line);
            std::int32_t slot = istopfit_3;
            for (std::int32_t i = 1; i <= ng; ++i) {
                std::int32_t g = i;
                o << ' ' << fmt("(E12.5)", SURFACE_YIELD(g, slot)) << ' ';
            }
            o << '\n';
            u52.check();
        }
        if (main) d.ERMEDAV();
        if (nonrut) {
            const std::int32_t el = fit_sigma_index;
            const std::int32_t g = fit_sigma_geom;
            ChainFile state;
            state.open(chain_state_file_name(main ? 'm' : 'b', naccept));
            for (std::int32_t p = 1; p <= nnr(el, g); ++p) {
                state.out() << fmt("(F8.2,1X,F8.3)", xnr(p, el, g), ynr(p, el, g)) << '\n';
            }
            state.close();
            // Reached only when table and stopping curve are both sampled and the stopping move
            // alone was accepted. The record above already carries the old x2; the recomputed one
            // serves from the next sweep on.
            if (!cf::acc_nonrut) {
                const float x2new = recalc_all();
                const std::string msg = list_out("problem somewhere. Old/real x2 are ", x2, x2new);
                console() << msg << '\n';
                u50.out() << msg << '\n';
                u50.check();
                samplelog::write(msg);
                x2 = x2new;
            }
        }
    }

    void stopped(long sweeps, std::int32_t target) {
        flush_chain_console();
        both(" MCMC chain stopped after " + std::to_string(sweeps) + " sweeps, " +
             std::to_string(naccept) + " of " + std::to_string(target) + " states recorded");
    }

    // Called before every sweep, so that no transition starts in the apply-and-undo modes of the
    // pre-chain passes.
    void latent_off() {
        latent_apply_shift = false;
        latent_recalc = false;
        latent_draw = false;
    }
};

}  // namespace

// Needs a finished fit in the shared arrays, since the figures in chig and the state at entry are
// what it restores. The order at the start matters: SAVE_ABSMIN must come before MCMC_INI_MCMC,
// which thickens the last layer and may split layers, and x2 is recomputed afterwards because the
// structure has changed. SAVE then stores this altered state as the working one. If burn-in hits
// its sweep bound, the main chain is skipped but the finish still runs.
void NEWBAG_LATENT() {
    Chain c;
    ChainDriverSeam& d = c.d;
    const std::int32_t ng = spectra();
    const std::int32_t n = mcmc_iter;
    ngeom_cbrt = std::cbrt(static_cast<float>(ng));
    flagchain = true;
    both(list_out("Start MCMC error calculation"));
    laycomp_rare = true;
    entry_points().INIT_NTESKSIM();
    for (std::int32_t i = 1; i <= ng; ++i) chig0x(i) = chig(i);
    refresh_spread(false);
    SAVE_ABSMIN();
    d.MCMC_INI_MCMC();
    c.x2 = recalc_all();
    SAVE();

    const ChainSizes sz = chain_sizes(n, mcmc_profile_search, c.fitm, c.nonrut);
    p_local_search = sz.p_local_search;
    both(chain_sizes_line(sz));
    fit_spec_now = true;
    naccept = 0;

    NameTable names;
    ERNOME(names, 1);
    c.nn = names(1).str().substr(4, 2);
    c.hfile = c.fitm && !stop_mol(fit_stop_geom);
    c.open_files("burnc", "");

    if (c.fitm) {
        fit_seam().OLDBAG_MCMC();
        refresh_spread(false);
        // The linearised stopping updates start from widths of a twentieth of each fitted
        // coefficient, whatever the local search left there.
        for (std::int32_t k = 1; k <= 8; ++k) {
            dmcoeff(k) = 0.05f * mcoeff(fit_stop_geom, fit_stop_kind, istopfit_3, k);
        }
        c.x2 = recalc_all();
        SAVE();
    }
    both(list_out("initial X2 ", c.x2));

    latent_apply_shift = true;
    latent_recalc = true;
    latent_draw = false;
    // A pass that raises x2 is undone by REVERT, back to the last SAVE, and c.x2 still fits that
    // state. An improvement is kept even when it is small enough to end the loop: with error2 =
    // 0.01 and x2 = 200, a change below 2 does so.
    for (std::int32_t pass = 1; pass <= 3; ++pass) {
        d.CALL_PERTURBL(c.x2);
        for (std::int32_t i = 1; i <= ng; ++i) {
            std::int32_t g = i;
            XFINMAX(g);
        }
        const float x2new = recalc_all();
        if (c.x2 < x2new) {
            REVERT();
            both(list_out("reverting (yes)"));
            break;
        }
        const bool again = std::fabs(c.x2 - x2new) >= error2 * c.x2;
        c.x2 = x2new;
        SAVE();
        if (!again) break;
    }
    both(list_out("initial X2 ", c.x2));

    // Burn-in.
    const long burn_bound =
        static_cast<long>(d.sweep_factor) * std::max<long>(sz.burn, 1L * sz.cycles * sz.sweeps);
    // Counts every sweep, recorded or not. The bound above ends a burn-in in which hardly anything
    // is accepted; sizes of 2000 states and 2 cycles of 1000 with a factor of 10 allow 20000
    // sweeps.
    long sweeps = 0;
    bool burn_stopped = false;
    const bool th = ivar_thick == 1;
    const bool co = ivar_comp == 1;
    // Has no limit of its own: it ends after a full cycle once both minimum counts are met, so
    // naccept can pass sz.burn, or in mid-cycle at the sweep bound.
    for (std::int32_t cycle = 1;; ++cycle) {
        c.rec_cycle = 0;
        for (std::int32_t s = 1; s <= sz.sweeps && !burn_stopped; ++s) {
            c.latent_off();
            d.TRANSIT_LATENT(c.x2);
            ++sweeps;
            c.record();
            if (sweeps >= burn_bound) burn_stopped = true;
        }
        if (burn_stopped) {
            c.stopped(sweeps, sz.burn);
            break;
        }
        flush_chain_console();
        d.CALL_PERTURBL(c.x2);
        SAVE();
        // Follows the present layer count, which the chain may have changed: 8 layers with
        // factnlay 0.5 give 96.
        x2_scale = 100.0f - static_cast<float>(driver_state::nlays) * factnlay;
        if (c.fitm || th || co) refresh_spread(false);
        both(" Burn-in " + fmt("(E11.4,1X,I4,1X,I6,1X,E11.4,5X,I2)",
                               static_cast<float>(c.rec_cycle) / static_cast<float>(sz.sweeps),
                               c.rec_cycle, naccept, c.x2, driver_state::nlays));
        float temperature = var_move;
        entry_points().WRITE(temperature);
        // Proposals, layer reference and spreads may have changed since the last sweep; without a
        // fresh x2 the next transition would compare against an outdated figure.
        c.x2 = recalc_all();
        for (std::int32_t i = 1; i <= ng; ++i) chi_iongx(i) = chig(i);
        if (cycle >= sz.cycles && naccept >= sz.burn) break;
    }

    // Main chain.
    if (!burn_stopped) {
        // From here record() also feeds ERMEDAV, writes the spectra's figures and names its state
        // files with m instead of b.
        c.main = true;
        p_local_search = 0.001f;
        naccept = 0;
        std::int32_t in_cycle = 0;
        c.rec_cycle = 0;
        std::int32_t block = -1;
        const std::int32_t per_block = std::max(1, d.block_states);
        const long bound = static_cast<long>(d.sweep_factor) * std::max(n, 1);
        long main_sweeps = 0;
        for (;;) {
            // With 1000 states per block, files open at 0, 1000, 2000 and so on. The comparison
            // with block matters because naccept stays at a multiple while sweeps go unrecorded;
            // opening again would empty the file just started.
            if (naccept % per_block == 0 && naccept / per_block != block) {
                block = naccept / per_block;
                c.open_files("mainc", chain_block_code(block));
            }
            c.latent_off();
            d.TRANSIT_LATENT(c.x2);
            ++in_cycle;
            ++main_sweeps;
            c.record();
            if (naccept >= n) break;
            if (main_sweeps >= bound) {
                c.stopped(main_sweeps, n);
                break;
            }
            // Cycles are counted in sweeps, not in recorded states, so they come round even when
            // little is accepted.
            if (in_cycle == sz.sweeps) {
                flush_chain_console();
                console() << list_out("Done ", naccept, " transitions out of ", n) << '\n';
                d.CALL_PERTURBL(c.x2);
                x2_scale = 100.0f - static_cast<float>(driver_state::nlays) * factnlay;
                // Unlike in burn-in, SIMS spectra keep their spread here, and the others are
                // renewed whatever is being fitted.
                refresh_spread(true);
                both(list_out("change nprop etc", c.rec_cycle, factnlay, x2_scale, naccept,
                              driver_state::nlays));
                c.x2 = recalc_all();
                for (std::int32_t i = 1; i <= ng; ++i) chi_iongx(i) = chig(i);
                in_cycle = 0;
                c.rec_cycle = 0;
            }
        }
    }

    // Finish.
    flush_chain_console();
    // Closing checks the final writes, so the chain files are complete before ERFINAL runs.
    // ERFINAL in turn comes before the restore, while the chain's structure is still in place.
    c.u50.close();
    c.u53.close();
    c.u52.close();
    ERFINAL();
    for (std::int32_t i = 1; i <= ng; ++i) chig(i) = chig0x(i);
    // The run-wide limits and layer cap go back before the best state does, so that the restored
    // structure meets the settings it was fitted under.
    d.MCMC_END_MCMC();
    REVERT_ABSMIN();
    // The best-state restore gives chig the figures of the last working snapshot (a chain
    // state); the report after the chain reads those of the fit.
    for (std::int32_t i = 1; i <= ng; ++i) chig(i) = chi_iongx(i) = chig0x(i);
    // The spreads still belong to the last chain state and must be renewed for the restored one.
    refresh_spread(false);
    flagchain = false;
    // Leaves iong where a completed loop over the spectra would, since refresh_spread stops at the
    // last one it treated.
    iong = ng + 1;
}

}  // namespace qvr
