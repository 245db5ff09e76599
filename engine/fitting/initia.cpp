#include "engine/fitting/initia.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/gridls.hpp"
#include "engine/fitting/signal_edges.hpp"
#include "engine/fitting/simann.hpp"
#include "engine/fitting/smooth.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/output/names.hpp"
#include "engine/output/report_run.hpp"
#include "engine/physics/interp.hpp"
#include "engine/physics/random.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/simulation/gamma_layers.hpp"
#include "engine/simulation/ntesksim.hpp"
#include "engine/simulation/pileup.hpp"
#include "engine/simulation/thinplur.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

FArray<float, 1> chimin{"chimin"};
bool laycomp_rare = false;

float x2_0 = 0.0F;
std::int32_t nchan_fit = 0;

namespace {

// The mean step taken when the moves give no usable one.
constexpr float default_dx2 = 1040.61F;

void start_from_guess() {
    entry_points().INITIAL_GUESS_PROFILE();
    for (std::int32_t g = 1; g <= ngeom(is); ++g) recalc_iong(g) = true;
    fit_seam().NTESKSIM(x2_0);
    SAVE();
}

}  // namespace

void AVERAGE_50(float& dx2) {
    dx2 = 0.0F;
    start_from_guess();
    std::int32_t n_up = 0;
    std::int32_t n_other = 0;
    bool full = false;
    for (;;) {
        fit_seam().TRANSIT();
        float x2_1 = 0.0F;
        fit_seam().NTESKSIM(x2_1);
        if (x2_1 > x2_0) {
            n_up += 1;
            dx2 += x2_1 - x2_0;
            if (n_up == 50) {
                full = true;
                break;
            }
        } else {
            n_other += 1;
            if (n_other == 150) break;
        }
        REVERT();
    }
    if (full) {
        dx2 /= 50.0F;
    } else if (n_up == 0) {
        dx2 = default_dx2;
        say("Defined deltae");
        return;
    } else {
        dx2 /= static_cast<float>(n_up);
    }
    if (dx2 / default_dx2 > 10.0F || dx2 / default_dx2 < 0.1F) {
        dx2 = default_dx2;
        say("Corrected deltae");
    }
}

void AVERAGE_50T(float& dx2) {
    dx2 = 0.0F;
    start_from_guess();
    std::int32_t n_up = 0;
    std::int32_t n_other = 0;
    for (;;) {
        fit_seam().TRANSIT();
        float x2_1 = 0.0F;
        fit_seam().NTESKSIM(x2_1);
        if (x2_1 > x2_0 && std::exp((x2_0 - x2_1) / anneal_t0) > fit_seam().R()) {
            n_up += 1;
            dx2 += x2_1 - x2_0;
            if (n_up == 50) {
                dx2 /= 50.0F;
                return;
            }
        } else {
            // Every trial that is not kept counts, rejected uphill ones too, so that a start
            // from which nothing is ever kept still ends.
            n_other += 1;
            if (n_other >= 500) break;
        }
        REVERT();
    }
    if (n_up > 0) {
        dx2 /= static_cast<float>(n_up);
        return;
    }
    const float nfit = static_cast<float>(std::max(1, nchan_fit));
    dx2 = x2_normalised ? x2_0 / 10.0F : x2_0 / (2.0F * nfit / 2.5F);
    var_move /= 5.0F;
    say("Defined deltae");
}

void profile_start_temperature() {
    auto& t0 = anneal_t0;
    const float nfit = static_cast<float>(std::max(1, nchan_fit));
    say("");
    say(" Determining T0 from .PRF:");
    say("     iteration    T0         initial_X2      delta_X2       target=1");
    float t = std::min(2.0F * x2_0 / static_cast<float>(std::max(1, ngeom(is))), 5000.0F);
    if (!x2_normalised) t /= nfit;
    t0 = t;
    var_move = 0.5F;
    say(list_out(0, t, x2_0));
    constexpr std::int32_t kmax = 10;
    float ts[kmax] = {};
    float q[kmax] = {};
    const float ts_limit = x2_normalised ? 1000.0F : 100000.0F;
    std::int32_t k = 0;
    for (;;) {
        float dx2 = 0.0F;
        AVERAGE_50T(dx2);
        // A mean step of zero cannot set a ratio; treat it as the smallest positive one.
        dx2 = std::max(dx2, 1e-30F);
        const float qk = x2_normalised ? x2_0 / (5.0F * dx2) : (x2_0 / nfit) / (dx2 / 2.5F);
        q[k] = qk;
        ts[k] = qk * t0;
        t0 = ts[k];
        if (ts[k] > 1000.0F) var_move = 1.0F;
        ++k;
        say(list_out(k, ts[k - 1], x2_0, dx2, qk));
        if ((qk >= 0.75F && qk <= 1.25F) || k >= kmax || ts[k - 1] >= ts_limit) break;
    }
    if (k == kmax) {
        float a = 0.0F;
        float b = 0.0F;
        LINREG(ts, q, kmax, a, b);
        t = a != 0.0F ? (1.0F - b) / a : 0.0F;
        if (t <= 0.0F) t = ts[kmax - 1];
    } else {
        t = ts[k - 1];
    }
    t0 = t;
    if (t > 10000.0F) {
        say("Too high! Recalculating...");
        float dx2 = 0.0F;
        AVERAGE_50(dx2);
        t = std::min(t, -dx2 / std::log(xacc0));
        if (!x2_normalised) t /= nfit;
        t0 = t;
    }
}

// Moves per temperature, from the sample's free molecules and the annealing coefficients; a
// count beyond maxtrans is cut to it (said when `report`). At least one move is made, or a
// temperature would have no acceptance ratio.
std::int32_t moves_per_temperature(bool report) {
    float w = static_cast<float>(nmols);
    for (std::int32_t m = 1; m <= nmols; ++m) {
        if (!(minconc(m) == 0.0F && maxconc(m) == 1.0F))
            w = w - 0.5F + 0.4F * (maxconc(m) - minconc(m));
        if (!(mindepth(m) == 0.0F && maxdepth(m) == 0.0F)) w -= 0.25F;
    }
    // The counts are held within integers: a schedule longer than that is cut to maxtrans below.
    constexpr float most_moves = 2.0e9F;
    const auto inner = static_cast<std::int32_t>(std::min(3.0F * al * w * w, most_moves));
    const auto sum =
        static_cast<std::int32_t>(std::min(static_cast<float>(inner) + bl, most_moves));
    const float spectra = std::pow(static_cast<float>(std::max(1, ngeom(is))), 0.4F);
    auto moves = static_cast<std::int32_t>(static_cast<float>(sum) / spectra);
    if (moves > maxtrans) {
        if (report) {
            say("");
            say(fmt("(A,I6,A,I6)", " lmarkov =", moves, " corrected to ", maxtrans));
        }
        moves = maxtrans;
    }
    return std::max(moves, 1);
}

float cooling_factor(std::int32_t moves) {
    return static_cast<float>(moves) * ak / static_cast<float>(std::max(1, maxtrans)) + bk;
}

// Each temperature is the last one times the cooling factor (or a power of it): at 1 or above
// the annealing never gets cold enough to stop, at 0 or below the temperature is gone. Such a
// factor stops the run before the fit's first simulation, naming the technical file's line.
void check_cooling() {
    const std::int32_t moves = moves_per_temperature(false);
    const float c = cooling_factor(moves);
    if (c > 0.0F && c < 1.0F) return;
    const std::string where = tcn_cooling_source.empty() ? std::string(" The annealing settings")
                                                         : " Technical file " + tcn_cooling_source;
    stop(where + " - the cooling rate and offset give a cooling factor of " +
         std::string(trim(fmt("(G12.5)", c))) + " for " + std::to_string(moves) +
         " moves per temperature; it must lie between 0 and 1");
}

void annealing_schedule() {
    const std::int32_t moves = moves_per_temperature(true);
    anneal_moves = moves;
    anneal_cool = cooling_factor(moves);
    say("");
    say(fmt("(A,E10.3)", " t0 = ", anneal_t0));
    say(fmt("(A,I6)", " LMarkov = ", moves));
    say(fmt("(A,F6.3)", " cooling = ", anneal_cool));
    say("");
}

float noise_floor(float c, std::int32_t n) {
    if (n <= 0) return 0.0F;
    return 0.1F * std::pow(c, 0.8F) * std::sqrt(std::max(1.0F, c / static_cast<float>(n))) / 90.0F;
}

}  // namespace qvr

namespace qvr {

namespace {

// The largest spectrum the smoothing takes.
constexpr std::int32_t smooth_max_channels = 4096;

// The measured line groups (K, L) whose errors set the noise floor of a PIXE spectrum.
constexpr int pixe_noise_groups[] = {1, 9};

// Summed squared deviations c over n fitted points of spectrum g, from a Poisson redraw of
// its counts (or the stated errors of its PIXE lines).
void noise_sums(std::int32_t g, float& c, std::int32_t& n) {
    c = 0.0F;
    n = 0;
    if (rbsflag(g) || erdaflag(g) || nraflag(g)) {
        for (std::int32_t r = 1; r <= nrois(g); ++r) {
            n += xfin(g, r) - xini(g, r) + 1;
            const std::int32_t first = std::max(1, xini(g, r));
            const std::int32_t last = std::min(nchcompr(g), xfin(g, r));
            for (std::int32_t ch = first; ch <= last; ++ch) {
                const float x = data(ch, g);
                const float d = x - RPOISSON(std::fabs(x));
                c += d * d;
            }
        }
    } else if (pixeflag(g)) {
        for (std::int32_t el = 1; el <= nels; ++el) {
            const PixeData& d = PIXEDATA(g, el);
            for (const int p : pixe_noise_groups) {
                if (d.pixarea[p] < 1.0) continue;
                n += 1;
                const auto e = static_cast<float>(d.pixsigma[p]);
                c += e * e;
            }
        }
    } else if (nrpflag(g)) {
        n = nchcompr(g);
        for (std::int32_t ch = 1; ch <= nchcompr(g); ++ch) {
            const float x = data(ch, g);
            const float d = x - RPOISSON(x);
            c += std::max(d * d, std::fabs(x));
        }
    }
}

// Edges, smoothing (when the peaks file is given), pile-up and thin-film background of
// spectrum g.
void prepare_spectrum(std::int32_t g, std::ostream* peaks) {
    ithick_active = 1;
    std::int32_t gg = g;
    XFINMAX(gg);
    if (peaks != nullptr) {
        if (nchcompr(g) > smooth_max_channels) {
            say(list_out("Not smoothing the data iong=", g, " has more than 4096 channels"));
        } else {
            if (smooth_data == 1) say("Smoothing the data");
            for (std::int32_t j = 0; j <= nchcompr(g) - 1; ++j) daxx(j) = data(j + 1, g);
            *peaks << fmt("(A,I3)", "Spectrum ", g) << '\n' << '\n';
            SMOOTH(1, *peaks);
            if (smooth_data == 1) {
                for (std::int32_t j = 0; j <= nchcompr(g) - 1; ++j) data(j + 1, g) = sdata(j);
            }
        }
    }
    XPILEUP();
    THINPLUR();
    if (ds_flag(g)) {
        for (std::int32_t ch = 1; ch <= nchcompr(g); ++ch) back_ds(ch, g) = back(ch, g);
    }
}

// The corrections of every spectrum for the starting state of the annealing.
void start_corrections() {
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        if (pixeflag(g)) continue;
        iong = g;
        if (flagfwhm(g) == 2) fit_seam().STRAGGLING();
        if (ds_flag(g)) {
            entry_points().MOLLAYERM();
            entry_points().DOUBLE_SCATT();
            for (std::int32_t ch = 1; ch <= nchcompr(g); ++ch)
                back(ch, g) = back_ds(ch, g) + counts(ch);
        }
        if (md_flag(g)) {
            entry_points().MOLLAYERM();
            entry_points().LAYERM();
            // The depth resolution is being rebuilt: its old tables must not spread this pass.
            edoutflag = false;
            entry_points().EDOUT();
            edoutflag = true;
            entry_points().MW_DEPTH();
        }
    }
}

void mark_all() {
    for (std::int32_t g = 1; g <= ngeom(is); ++g) recalc_iong(g) = true;
}

// The multiple-scattering background relation of every spectrum that has one, refitted to
// the full calculation of the current state.
void refit_multiple_scattering(float& x2) {
    bool any = false;
    for (std::int32_t g = 1; g <= ngeom(is); ++g) any = any || flag_msbrel(g);
    if (!any) return;
    for (std::int32_t j = 1; j <= ngeom(is); ++j) {
        if (!flag_msbrel(j)) continue;
        recalc_iong = false;
        recalc_iong(j) = true;
        flagfinal = true;
        fit_seam().NTESKSIM(x2);
        flagfinal = false;
        fit_seam().MSBREL(j);
        fit_seam().NTESKSIM(x2);
    }
    mark_all();
}

}  // namespace

void INITIA() {
    // Nothing of an earlier sample's fit carries over: a sample of a batch is fitted as it
    // would be alone.
    clear_snapshot_state();
    ls_nonrut = false;
    v_formula.fill(0.0F);
    entry_points().INITIAL_GUESS_PROFILE();
    INITIALISERECURS();
    CALC_NPTS_GAMMA();
    laycomp_rare = false;
    nchan_fit = 0;
    chimin.deallocate();
    chimin.allocate(ngeom(is));
    chimin = 0.0F;

    // The peaks-and-edges file of the smoothing: written whenever the smoothing runs.
    const bool smoothing = smooth_data == 1 || verbosity(is) > 0 || !pure_simulation;
    std::optional<std::ofstream> peaks;
    if (smoothing) {
        FText<12> name;
        FILEPEAKSEDGES(name);
        peaks.emplace(std::string(name.trimmed()));
    }

    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        iong = g;
        if (!pixeflag(g) && !simsflag(g)) prepare_spectrum(g, peaks ? &*peaks : nullptr);
        float c = 0.0F;
        std::int32_t n = 0;
        noise_sums(g, c, n);
        nchan_fit += n;
        chimin(g) = noise_floor(c, n);
    }
    // Closed whenever it was opened, so the file is complete before the fit writes others.
    peaks.reset();

    bool ndp = false;
    for (std::int32_t g = 1; g <= ngeom(is); ++g) ndp = ndp || ndpflag(g);
    if (ndp) GUESS_NDPEXP();

    if (!(fit_method == 1 && !local_search)) return;

    check_cooling();
    var_move = 1.0F;
    entry_points().INITIAL_GUESS_PROFILE();
    entry_points().INIT_NTESKSIM();
    start_corrections();

    mark_all();
    fit_seam().NTESKSIM(x2_0);
    refit_multiple_scattering(x2_0);

    entry_points().WRITE(anneal_t0);

    if (simann_prf) {
        profile_start_temperature();
    } else {
        float dx2 = 0.0F;
        AVERAGE_50(dx2);
        anneal_t0 = -dx2 / std::log(xacc0);
    }
    annealing_schedule();

    entry_points().INITIAL_GUESS_PROFILE();
    fit_seam().NTESKSIM(x2_0);
    x2_scale = 100.0F - factnlay * static_cast<float>(driver_state::nlays);
}

}  // namespace qvr
