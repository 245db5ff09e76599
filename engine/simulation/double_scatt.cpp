/*
 * Calculates the part of a spectrum made by particles that undergo two collisions, and leaves it
 * in counts. DOUBLE_SCATT takes it from a stored file when allowed; otherwise it sets the
 * technique pair and element ranges in shared state, runs the calculation for each order of the
 * collisions, convolves the sum and stores it. DOUBLE_SCATT_CALC walks over the depth of the first
 * collision, the direction after it, and the two elements, and hands each combination to EXPAND_DS
 * through shared work arrays. The runs add to the same counts, so these are cleared once, before
 * the first.
 */
#include "engine/runtime/real_index.hpp"
#include "engine/simulation/double_scatt.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/output/names.hpp"
#include "engine/output/result_text.hpp"
#include "engine/physics/resolution.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/simulation/ds_cross_sections.hpp"
#include "engine/simulation/ds_entry_points.hpp"
#include "engine/simulation/ds_expand.hpp"
#include "engine/simulation/ds_grid.hpp"
#include "engine/simulation/ds_pairs.hpp"
#include "engine/simulation/ds_paths.hpp"
#include "engine/simulation/ds_state.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

float domega_ds = 0.0f;
float norm_ds = 0.0f;
// Index 0 is channel 1. The three parts are kept before convolution and without ds_corr; they stay
// zero unless the extended output of a recoil spectrum is on.
std::vector<float> ds_part_scatter_first;
std::vector<float> ds_part_recoil_first;
std::vector<float> ds_part_foil;

namespace {

constexpr float kPi = 3.14159265f;

std::int32_t trend_sum() {
    return ds_trend_rising + ds_trend_falling + ds_trend_turning;
}

// The cache file's contribution, when it is usable: nchcompr(iong) channels read whole, or
// false (nothing changed) so that the caller calculates afresh.
bool read_cache(const std::string& name, std::vector<float>& values) {
    const std::int32_t n = nchcompr(iong);
    const std::string path = platform::resolve_case_blind(name);
    if (!platform::file_exists(path)) return false;
    {
        TextFile f;
        if (!f.open(path)) return false;
        ListReader r(f);
        // The first pass reads just the leading channel number of each line, to judge the file's
        // length before any value is taken.
        std::int32_t lines = 0, last = 0;
        for (;;) {
            std::int32_t ch = 0;
            if (r.try_read(ch) != ReadStatus::Ok) break;
            ++lines;
            last = ch;
        }
        // Either sign of a full file is enough here. With n = 512, a file of 500 lines ending in
        // channel 512 passes, but the second pass then runs out of lines and returns false.
        if (lines != n && last != n) return false;
    }
    const std::string text = " Reading DS for geo " + std::string(rtrim(geoname(is, iong).str())) +
                             " from file " + std::string(rtrim(name));
    say(text);
    TextFile f;
    if (!f.open(path)) return false;
    ListReader r(f);
    values.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0f);
    for (std::int32_t i = 0; i < n; ++i) {
        std::int32_t ch = 0;
        float v = 0.0f;
        if (r.try_read(ch, v) != ReadStatus::Ok) return false;
        values[static_cast<std::size_t>(i)] = v;
    }
    return true;
}

// Channel and value stand in the order read_cache reads them. Nine significant digits are enough
// to bring a float back unchanged.
std::string cache_line(std::int32_t ch, float v) {
    return fmt("(1X,I6,1X,ES16.8)", ch, v);
}

}  // namespace

std::string ds_cache_name(std::int32_t sample, std::int32_t geo) {
    return result_file_name(ResultFile::DoubleScattering, namebatch.str(), "", sample, geo, 0, 0);
}

std::string ds_cache_name_ext(std::int32_t sample, std::int32_t geo) {
    return result_file_name(ResultFile::DoubleScatteringErda, namebatch.str(), "", sample, geo, 0,
                            0);
}

// The caller must have set technique, ipart and the ranges nels1 and nels2 for both collisions.
// The result is added to counts, not stored over it.
void DOUBLE_SCATT_CALC() {
    const std::int32_t g = iong;
    ALLOC_VARS_DS();
    alloc_ds_grid();
    alloc_ds_expand();
    say(" Calculating double scattering. Approximately:");
    beam_inside = 1.0f;
    bool filled = true;
    ds_trend_rising = 0;
    ds_trend_falling = 0;
    ds_trend_turning = 0;
    // The middle pass stands for the whole thickness loop: 5 passes give 3, a single pass gives 1.
    ithick_active = (loop_deltfoil_n(g) + 1) / 2;

    ANGLES_DS_INI(psi_ds, phi_ds);
    ANGLES_DS(psi_ds, phi_ds);
    const std::int32_t cells = np(g);
    // Directions up to 90 degrees count as inwards; this later decides between the forward and
    // backward pair tables.
    for (std::int32_t k = 1; k <= cells; ++k) inwards_sample(k) = ain2_s(k) <= kPi / 2.0f;

    LAYERM_IN();
    PRECEDENCES();
    // f_remaining multiplies each first-collision weight below, so 1 means that no particle loss
    // is applied.
    if (ds_npl(g)) {
        f_remaining = 1.0f;
    } else {
        PARTICLE_LOSS(a_cutoff(g));
    }

    // The sphere less the excluded solid angle, in millisteradian, is shared equally by the cells:
    // with nothing excluded, 100 cells get about 125.7 msr each.
    domega_ds = (4.0f * kPi - omega_excl) * 1000.0f / static_cast<float>(cells);
    norm_ds = 1.0e6f * echarge * ruth_pref * ruth_pref * cinc(g) * exp_par(4, g);

    // The tabulated correction of the first collision is used for backscattering and, in a recoil
    // spectrum, just for the run in which the recoil is made first.
    const bool ruth_corr1 = rbsflag(g) || (erdaflag(g) && technique(1) == "erd");
    const bool ultrathin = ds_grazing(g) && dsms(g);
    const std::int32_t nlay = driver_state::nlays;
    std::int32_t sum_prev = trend_sum();
    DsEntryPoints& ep = ds_entry_points();

    for (std::int32_t j = 2; j <= nslab1 - 1; ++j) {
        // The geometry serves all slabs, except at grazing angles, where it is formed again at
        // each change of real layer.
        if (j == 2 || (ds_grazing(g) && reallayer1(j) != reallayer1(j - 1)))
            ep.GEOM_DS(j, psi_ds, phi_ds, domega_ds, norm_ds);
        const float e_in = ein1(j);
        for (std::int32_t k = 1; k <= cells; ++k) {
            if (!do_cross_sec(k) || !(do_ds(k) || do_ds_path(k))) continue;
            // A path cell is followed slice by slice of its sub-band, each along its own
            // direction; a cell across a cut-off line along its direction and then slice by
            // slice of its path part; any other cell along its one direction.
            const std::int32_t parts = ds_path_parts(k);
            // With three parts, a cell that has do_ds runs q = 0 to 3 and a pure path cell 1 to 3;
            // a cell without parts runs once with q = 0.
            for (std::int32_t q = parts > 0 && !do_ds(k) ? 1 : 0; q <= parts; ++q) {
                if (parts > 0) ds_use_path_part(k, q, domega_ds, norm_ds);
                const bool inwards = inwards_sample(k);
                LAYERM_SAMPLE(j, inwards, k);
                ELOSS_SAMPLE(j, k);
                if (ultrathin) ep.MS(j, k, filled);
                for (std::int32_t e1 = nels1(1); e1 <= nels2(1); ++e1) {
                    // An element missing from this slab would give zero weight, so its energy-loss
                    // calculation is skipped.
                    if (!first_scatterer(e1) || !(cp1(j, e1) > 0.0f)) continue;
                    const float v = SCREEN1(e1, e_in, k);
                    ELOSS_OUT(e1, k);
                    // The weight of the first collision: cross-section with screening, amount of
                    // the element in the slab and surviving beam, over the square of the energy as
                    // in Rutherford's formula.
                    float w1 = sig1(e1, k) * v * cp1(j, e1) * ntot1(j) * f_remaining(j) /
                               (e_in * e_in);
                    if (!sigmacalc(e1, g, 1) && ruth_corr1) {
                        const auto ie = static_cast<std::int32_t>(
                            held_index(e_in / scross(g) + 0.5f, 0, icross, "nonrutcs", 2));
                        w1 *= nonrutcs_ds(e1, ie, g);
                    }
                    // One place is kept free because the energy after the last layer is written at
                    // n + 1 below.
                    const std::int32_t n = std::min(nlays2_el(e1), ds_work_max - 1);
                    for (std::int32_t e2 = nels1(2); e2 <= nels2(2); ++e2) {
                        if (!(inwards ? forward(e1, e2) : backward(e1, e2))) continue;
                        // Set anew for each pair, so that nothing done to it for one second
                        // element can reach the next.
                        w1_ds = w1;
                        for (std::int32_t i = 1; i <= n; ++i) {
                            scater_ds(i) = cp2(i, e2) * ntot2(i);
                            evals_ds(i) = eout2(i, e2);
                        }
                        // The last energy is repeated as the closing edge; with n = 0 there is
                        // none to repeat.
                        if (n >= 1) evals_ds(n + 1) = evals_ds(n);
                        EXPAND_DS(j, e1, e2, k);
                    }
                }
            }
            // Selects part 0 again, so that the next slab does not find the cell on its last
            // slice.
            if (parts > 0) ds_use_path_part(k, 0, domega_ds, norm_ds);
        }
        const std::int32_t sum = trend_sum();
        // The sum grows whenever a trend is counted. An unchanged, nonzero sum in the last real
        // layer means that this slab added none, and deeper slabs are left out; in upper layers
        // the loop goes on, as the composition below may still contribute.
        if (sum == sum_prev && sum != 0 && reallayer1(j) == nlay) break;
        sum_prev = sum;
        if (j % 10 == 0) {
            // Four fifths of the slabs count as the whole: with nslab1 = 102, slab 40 reports 39 /
            // 80 = 48.75 %.
            const float pct =
                static_cast<float>(j - 1) / (static_cast<float>(nslab1 - 2) * 4.0f / 5.0f) * 100.0f;
            say(fmt("(1X,F6.2,A)", pct, "% done... "));
        }
    }
    say(" ready");
}

void DOUBLE_SCATT() {
    const std::int32_t g = iong;
    const std::int32_t n = nchcompr(g);
    nslab1_max = 2000;
    nslab2_max = 2000;
    ALLOC_VARS_DS();
    const std::string fileds = ds_cache_name(is, g);
    const bool extended = verbosity(is) >= 2 && erdaflag(g);
    const std::string fileds_ext = extended ? ds_cache_name_ext(is, g) : std::string();
    // The factor is applied after the file is written or read, so the file holds uncorrected
    // counts and a new ds_corr needs no new calculation.
    const auto deliver = [&] {
        if (ds_corr(g) != 1.0f) {
            for (std::int32_t ch = 1; ch <= n; ++ch) counts(ch) *= ds_corr(g);
        }
    };

    // Stored counts are already convolved, so this path skips CONVFWHM. An unusable file falls
    // through to the full calculation.
    if (ds_fast(g)) {
        std::vector<float> stored;
        if (read_cache(fileds, stored)) {
            for (std::int32_t ch = 1; ch <= n; ++ch)
                counts(ch) = stored[static_cast<std::size_t>(ch - 1)];
            deliver();
            return;
        }
    }

    for (std::int32_t ch = 1; ch <= n; ++ch) counts(ch) = 0.0f;
    DsEntryPoints& ep = ds_entry_points();
    const std::size_t nn = static_cast<std::size_t>(std::max(n, 0));
    ds_part_scatter_first.assign(nn, 0.0f);
    ds_part_recoil_first.assign(nn, 0.0f);
    ds_part_foil.assign(nn, 0.0f);
    if (rbsflag(g)) {
        ipart = 1;
        technique(1) = "rbs";
        technique(2) = "rbs";
        nels1(1) = 1;
        nels1(2) = 1;
        nels2(1) = nels;
        nels2(2) = nels;
        ep.DOUBLE_SCATT_CALC();
    } else if (erdaflag(g)) {
        // A recoil spectrum needs both orders: any element scatters the beam and then e is knocked
        // out, or e is knocked out first and then scatters on any element.
        const std::int32_t e = erdaelem(g);
        ipart = 1;
        technique(1) = "rbs";
        technique(2) = "erd";
        nels1(1) = 1;
        nels1(2) = e;
        nels2(1) = nels;
        nels2(2) = e;
        ep.DOUBLE_SCATT_CALC();
        if (extended) {
            for (std::int32_t ch = 1; ch <= n; ++ch) aux3_512(ch) = counts(ch);
        }
        ipart = 2;
        technique(1) = "erd";
        technique(2) = "rbs";
        nels1(1) = e;
        nels1(2) = 1;
        nels2(1) = e;
        nels2(2) = nels;
        ep.DOUBLE_SCATT_CALC();
        if (extended) {
            // counts is a running total, so each part is a difference: 5 after the first run and 8
            // after the second give parts of 5 and 3.
            for (std::int32_t ch = 1; ch <= n; ++ch) aux2_512(ch) = counts(ch) - aux3_512(ch);
        }
        if (ds_erdafoil(g)) {
            // The second run left the pair swapped, so the scatter-first order is put back for the
            // foil.
            technique(1) = "rbs";
            technique(2) = "erd";
            nels1(1) = 1;
            nels2(1) = nels;
            ep.DS_ERDA_FOIL();
            if (extended) {
                for (std::int32_t ch = 1; ch <= n; ++ch)
                    aux1_512(ch) = counts(ch) - aux3_512(ch) - aux2_512(ch);
            }
        }
        // The convolution works in the spectrum's work storage: the partial contributions
        // are kept apart before it.
        if (extended) {
            for (std::int32_t ch = 1; ch <= n; ++ch) {
                const std::size_t i = static_cast<std::size_t>(ch - 1);
                ds_part_scatter_first[i] = aux3_512(ch);
                ds_part_recoil_first[i] = aux2_512(ch);
                if (ds_erdafoil(g)) ds_part_foil[i] = aux1_512(ch);
            }
        }
    }

    // The whole spectrum is convolved, whatever the fit windows are.
    const std::int32_t last_roi = std::max(nrois(g), 1);
    // CONVFWHM takes its range from the shared fit windows; the two outer limits are kept and put
    // back, so the fit sees its own windows again.
    const std::int32_t xini_kept = xini(g, 1);
    const std::int32_t xfin_kept = xfin(g, last_roi);
    xini(g, 1) = 1;
    xfin(g, last_roi) = n;
    CONVFWHM(-1);
    xini(g, 1) = xini_kept;
    xfin(g, last_roi) = xfin_kept;

    say(list_out("writing double scattering file " + fileds));
    {
        std::string text;
        for (std::int32_t ch = 1; ch <= n; ++ch) text += cache_line(ch, counts(ch)) + "\n";
        replace_file(fileds, text);
    }
    if (extended) {
        say(list_out("writing extended double scattering file " + fileds_ext));
        // These columns were saved before the convolution, so they do not add up channel by
        // channel to the main file.
        std::string text;
        for (std::int32_t ch = 1; ch <= n; ++ch) {
            const std::size_t i = static_cast<std::size_t>(ch - 1);
            if (ds_erdafoil(g)) {
                text += fmt("(1X,I6,3(1X,ES16.8))", ch, ds_part_scatter_first[i],
                            ds_part_recoil_first[i], ds_part_foil[i]);
            } else {
                text += fmt("(1X,I6,2(1X,ES16.8))", ch, ds_part_scatter_first[i],
                            ds_part_recoil_first[i]);
            }
            text += "\n";
        }
        replace_file(fileds_ext, text);
    }
    deliver();
}

}  // namespace qvr
