/*
 * Turns pairs of sums and sums of squares, which ERMEDAV adds to state by state, into means and
 * standard deviations. Results take one of two ways: store narrows them into shared arrays, or a
 * write function formats them into a file named by chain_file_name. The divisor is the number of
 * states, except on the depth grid, where each point has its own count. The switches and index
 * lists must still be those ERMEDAV summed under, or sums and divisor no longer belong together.
 */
#include "engine/fitting/erfinal.hpp"

#include <cmath>
#include <string>

#include "engine/driver/qvr_main.hpp"
#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/ermedav.hpp"
#include "engine/fitting/mcmc_ini.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/fileswr.hpp"
#include "engine/output/names.hpp"
#include "engine/output/result_text.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/physics/zbl_stopping.hpp"
#include "engine/runtime/format.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

// Samples 1, 2 and 3 give s = 6, s2 = 14 and n = 3, so the mean is 2, v = 14 - 12 = 2 and the
// deviation sqrt(2/3), about 0.816. For nearly equal samples v is a small difference of large
// numbers and rounding can make it negative; the test on v then yields 0 instead of a NaN. With n
// of 0 or less both results stay 0.
ChainMoments chain_moments(double s, double s2, double n) {
    ChainMoments r;
    if (n <= 0.0) return r;
    r.mean = s / n;
    const double v = s2 - n * r.mean * r.mean;
    r.deviation = v > 0.0 ? std::sqrt(v / n) : 0.0;
    return r;
}

namespace {


// Mean and deviation stored in single precision, as the report and the files carry them.
void store(float& mean, float& dev, double s, double s2, double n) {
    // The cancelling subtraction is done in double; only the finished values are narrowed.
    const ChainMoments r = chain_moments(s, s2, n);
    mean = static_cast<float>(r.mean);
    dev = static_cast<float>(r.deviation);
}

// The name of slot `slot` of file code `code`. The name table has 93 slots, and code 1 of a
// depth grid fills one per molecule; where a slot it would fill lies above 93 (more molecules, or
// a stopping or cross-section slot above 93) the name comes from the same rule directly.
std::string chain_file_name(std::int32_t code, std::int32_t slot) {
    const auto slots = static_cast<std::int32_t>(NameTable::size());
    // On a depth grid the molecule count decides, not the slot asked for: with 100 molecules even
    // slot 5 takes the direct rule, because ERNOME would fill slots up to 100.
    const std::int32_t highest = code == 1 && chain_depth_grid_mode() ? nmols : slot;
    if (slot >= 1 && highest <= slots) {
        NameTable nimi;
        ERNOME(nimi, code);
        return std::string(nimi(slot).trimmed());
    }
    switch (code) {
        case 1:
            return result_file_name(ResultFile::ChainMolecule, is, 0, slot);
        case 2:
            return result_file_name(ResultFile::ChainStopping, is);
        default:
            return result_file_name(ResultFile::ChainCross, is, 0, slot);
    }
}

// Format A: one file per molecule, one line per grid point that some state reached.
void write_depth_profiles() {
    for (std::int32_t m = 1; m <= nmols; ++m) {
        ResultText f(chain_file_name(1, m));
        for (std::int32_t p = 1; p <= 500; ++p) {
            // States differ in total depth, so deep points are reached by fewer of them. Dividing
            // by the point's own count averages over just the states that reached it.
            const double n = ercount(p);
            if (n == 0.0) continue;
            const ChainMoments r = chain_moments(erc(p, m), erc2(p, m), n);
            // Fractions become percent here: mean 0.25 and deviation 0.05 are written as 25, 20
            // and 30.
            const auto mean = static_cast<float>(r.mean * 100.0);
            const auto low = static_cast<float>((r.mean - r.deviation) * 100.0);
            const auto high = static_cast<float>((r.mean + r.deviation) * 100.0);
            f.out() << fmt("(E13.6,3(1X,E13.6))", xerc(p), mean, low, high) << '\n';
        }
        f.commit();
    }
}

// Format B: the layer table with the molecule totals.
void write_layer_table(double n) {
    ResultText f(chain_file_name(1, 1));
    f.out() << "t (1e15 /cm2), erro ;  elmto(at%), erro  ; etc" << '\n';
    // The thickness sums sit in the column behind the last molecule, where add_layers puts them.
    const std::int32_t col = nmols + 1;
    for (std::int32_t l = 1; l <= driver_state::nlays; ++l) {
        const ChainMoments t = chain_moments(erc(l, col), erc2(l, col), n);
        std::string line = fmt("(E11.4,A,E11.4,A)", static_cast<float>(t.mean), "(",
                               static_cast<float>(t.deviation), ")");
        for (std::int32_t m = 1; m <= nmols; ++m) {
            const ChainMoments a = chain_moments(erc(l, m), erc2(l, m), n);
            line += fmt("(1X,F8.4,A,F8.4,A)", static_cast<float>(a.mean * 100.0), "(",
                        static_cast<float>(a.deviation * 100.0), ")");
        }
        f.out() << line << " \n";
    }
    std::string total = "total (1e15 /cm2)    :";
    for (std::int32_t m = 1; m <= nmols; ++m) {
        // Totals are summed as thickness times amount within each state, so they can't be rebuilt
        // from the layer means. Thicknesses 100 and 200 with amounts 0.5 and 0.25 give 50 in both
        // states, hence deviation 0, while the product of the means would be 56.25. A missing or
        // too short totals array prints zeros.
        const ChainMoments a = erc_total.allocated() && erc_total.ubound(1) >= m
                                   ? chain_moments(erc_total(m), erc2_total(m), n)
                                   : ChainMoments{};
        total += fmt("(E11.4,A,E9.2,A)", static_cast<float>(a.mean), "(",
                     static_cast<float>(a.deviation), ")");
    }
    f.out() << total << '\n';
    f.commit();
}

// Stopping of slot `slot` at energy e with the present coefficients of particle p of the current
// spectrum, by the formula of that particle's atomic number.
float best_fit_stopping(std::int32_t slot, float e, std::int32_t p) {
    float s = 0.0f;
    // The atomic number is looked up through iong, so ERFINAL must set iong to the spectrum of the
    // sampled curve first.
    const std::int32_t zi = z1(iong, p);
    if (zi == 0) {
        s = 0.0f;
    } else if (zi == 1) {
        NPSTOP(s, slot, e, p);
    } else if (zi == 2) {
        NHESTOP(s, slot, e, p);
    } else {
        NHVYSTP(s, slot, e, p);
    }
    return s;
}

// Format C.
void write_stopping(double n) {
    const std::int32_t g = fit_stop_geom;
    const std::int32_t p = fit_stop_kind;
    const std::int32_t slot = istopfit_3;
    ResultText f(chain_file_name(2, slot));
    for (std::int32_t e = 1; e <= innstop; ++e) {
        // Table index times the energy step of the spectrum: with a step of 10, entry 3 stands for
        // 30. Entry 0 is left out, as it is in the sums.
        const float energy = static_cast<float>(e) * xnnstop(g);
        // Computed from the coefficients because nnstop is not rebuilt after they are put back.
        const float best = best_fit_stopping(slot, energy, p);
        const ChainMoments r = chain_moments(erc_stop(e), erc2_stop(e), n);
        f.out() << fmt("(E15.8,4(1X,E15.8))", energy, best, static_cast<float>(r.mean),
                       static_cast<float>(r.mean - r.deviation),
                       static_cast<float>(r.mean + r.deviation))
                << '\n';
    }
    f.commit();
}

// Format D.
void write_cross_section(double n) {
    const std::int32_t el = fit_sigma_index;
    const std::int32_t g = fit_sigma_geom;
    ResultText f(chain_file_name(3, el));
    for (std::int32_t k = 1; k <= nnr(el, g); ++k) {
        const ChainMoments r = chain_moments(erc_xnr(k), erc2_xnr(k), n);
        f.out() << fmt("(E13.6,4(1X,E13.6))", xnr(k, el, g), ynr(k, el, g),
                       static_cast<float>(r.mean), static_cast<float>(r.mean - r.deviation),
                       static_cast<float>(r.mean + r.deviation))
                << '\n';
    }
    f.commit();
}

}  // namespace

// With no states the result arrays keep their former contents, but the best-fit values are still
// restored.
void ERFINAL() {
    const auto n = static_cast<double>(ermedav_count);
    const bool any = ermedav_count > 0;

    if (any && ivar_comp == 1) {
        for (std::int32_t i = 1; i <= nmolcomp_var; ++i) {
            const std::int32_t m = i_molcomp_var(i);
            for (std::int32_t j = 1; j <= molnsub(m); ++j) {
                for (std::int32_t k = 1; k <= molnats(m, j); ++k)
                    store(mcm_comp(m, j, k), mcs_comp(m, j, k), erc_comp(m, j, k),
                          erc2_comp(m, j, k), n);
            }
        }
        for (std::int32_t i = 1; i <= nmolsubcomp_var; ++i) {
            const std::int32_t m = i_molsubcomp_var(i);
            for (std::int32_t j = 1; j <= molnsub(m); ++j)
                store(mcm_subcomp(m, j), mcs_subcomp(m, j), erc_subcomp(m, j), erc2_subcomp(m, j),
                      n);
        }
    }

    if (any && fit_dens) {
        for (std::int32_t i = 1; i <= nmoldens_var; ++i) {
            const std::int32_t m = i_moldens_var(i);
            for (std::int32_t k = 1; k <= nj_moldens_var(i); ++k) {
                const std::int32_t j = j_moldens_var(i, k);
                store(mcm_moldens(m, j), mcs_moldens(m, j), erc_moldens(m, j), erc2_moldens(m, j),
                      n);
            }
        }
    }

    // The depth grid takes precedence over the layer table, in the same order as in ERMEDAV, since
    // both modes share erc with different row meanings.
    if (any && chain_depth_grid_mode()) {
        write_depth_profiles();
    } else if (any && chain_layer_mode()) {
        write_layer_table(n);
    }

    if (fit_stopping) {
        // Both iong and the coefficients must be in place before write_stopping, which evaluates
        // the best-fit column from them.
        iong = fit_stop_geom;
        for (std::int32_t c = 1; c <= 8; ++c)
            mcoeff(iong, fit_stop_kind, istopfit_3, c) = mcoeffx(c);
        if (any) write_stopping(n);
    }

    if (fit_sigma) {
        const std::int32_t el = fit_sigma_index;
        const std::int32_t g = fit_sigma_geom;
        // Restored before writing, because write_cross_section prints ynr as the best-fit column
        // beside the chain mean.
        for (std::int32_t k = 1; k <= nnr(el, g); ++k) ynr(k, el, g) = ynrx(k);
        if (any) write_cross_section(n);
    }

    if (any && f_rough) {
        // The first roughness kind has one value per layer, so its count follows the layer number,
        // as it did during summing.
        if (rough_sw(1) == 1) rough_npar(1) = driver_state::nlays;
        for (std::int32_t r = 1; r <= 4; ++r) {
            if (rough_sw(r) != 1) continue;
            for (std::int32_t l = 1; l <= rough_npar(r); ++l)
                store(mcmrough(r, l), mcsrough(r, l), erc_rough(r, l), erc2_rough(r, l), n);
        }
    }

    if (any && nvals_formula >= 2) {
        std::int32_t nfree = 0;
        for (std::int32_t c = 2; c <= nvals_formula; ++c) nfree += change_formula(c) == 1 ? 1 : 0;
        // Statistics are stored only when at least two parameters are free. Flags at 2 and 5 give
        // nfree = 2 and both are stored; a single flag at 3 leaves mcmformula and mcsformula
        // untouched, although its sums exist.
        if (nfree >= 2) {
            for (std::int32_t c = 2; c <= nvals_formula; ++c) {
                if (change_formula(c) == 1)
                    store(mcmformula(c), mcsformula(c), erc_formula(c), erc2_formula(c), n);
            }
        }
    }
}

}  // namespace qvr
