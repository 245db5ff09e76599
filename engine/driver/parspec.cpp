/*
 * Simulates sample `is` one last time with its non-PIXE spectra temporarily widened to all their
 * channels. PARSPEC saves and widens each spectrum, raises flagfinal and the extra output,
 * simulates everything together and applies the corrections; only then does it restore what it
 * saved and post-process. The steps communicate through shared arrays and the shared index iong,
 * which tells the called routines which spectrum to work on, so it has to be set before such a
 * call.
 */
#include "engine/driver/parspec.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/gridls.hpp"
#include "engine/fitting/signal_edges.hpp"
#include "engine/physics/random.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/calibration.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/simulation/gamma_layers.hpp"
#include "engine/simulation/pileup.hpp"
#include "engine/simulation/postpro.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

bool verbose2b = false;
bool verbose3 = false;

namespace {

ParspecSeam& seam_table() {
    static ParspecSeam t = shipped_parspec_seam();
    return t;
}

// Size of the saved arrays and cap on nrois: a sixth region would be neither widened nor restored.
constexpr std::int32_t most_regions = 5;

// What the final calculation widens and puts back for one spectrum.
struct SavedSpectrum {
    std::array<std::int32_t, most_regions> xini{};
    std::array<std::int32_t, most_regions> xfin{};
    std::int32_t nregions = 0;
    std::int32_t ifwhmx2 = 0;
    float chig = 0.0f;
    bool saved = false;  // not PIXE: widened here and restored at the end
};

// Channel loops take their end from here, so a spectrum longer than nchcompr_max is cut there and
// a negative length runs no loop.
std::int32_t spectrum_channels(std::int32_t g) {
    return std::clamp(nchcompr(g), 0, nchcompr_max);
}

// Smallest isotope shift of the kinematic factor among the contributing isotopes, never
// above 0.
float smallest_deltak(std::int32_t g) {
    float m = 0.0f;
    for (std::int32_t j = 1; j <= nels; ++j) {
        for (std::int32_t k = 1; k <= nisotop(j); ++k) {
            if (fsigfact(j, k, g)) m = std::min(m, deltak(j, k, g));
        }
    }
    return m;
}

// Widens spectrum iong to its whole channel range and brings its energy limits and spreads
// up to date.
void prepare_spectrum(SavedSpectrum& saved, ParspecSeam& s, EntryPoints& e) {
    const std::int32_t g = iong;
    mindk(g) = smallest_deltak(g);

    saved.saved = true;
    saved.nregions = std::clamp(nrois(g), 0, most_regions);
    for (std::int32_t k = 1; k <= saved.nregions; ++k) {
        saved.xini[k - 1] = xini(g, k);
        saved.xfin[k - 1] = xfin(g, k);
        xini(g, k) = 1;
        xfin(g, k) = nchcompr(g);
    }
    saved.ifwhmx2 = ifwhmx2(g);

    if (nraflag(g)) {
        emin(g) = 0.0f;
        eminedou(g) = 0.0f;
    } else {
        // One channel and a tenth of the spectrum's energy span below its first channel.
        const float gain = exp_par(1, g);
        // CHANNEL2E converts for iong, and the widening above has already moved the first region's
        // start to channel 1. With first = 300, gain = 2 and 500 channels, emin becomes 300 - 2 -
        // 100 = 198.
        const float first = s.CHANNEL2E(xini(g, 1));
        emin(g) = std::max(0.0f, first - gain - gain * static_cast<float>(nchcompr(g)) / 10.0f);
        eminedou(g) = std::max(0.0f, emin(g) + mindk(g) * kmax(g) * exp_par(6, g));
    }

    // The restore loop in PARSPEC makes the same runtype test; the two must stay alike, or chig
    // would be overwritten with the 0 it was initialised to.
    if (runtype != 0) saved.chig = chig(g);

    ipart = 1;
    // XFINMAX takes its argument by reference and so gets a copy. iong is set back after it, and
    // after the calls below, in case one of them moved it.
    std::int32_t gg = g;
    s.XFINMAX(gg);
    iong = g;

    if (flagfwhm(g) == 2) {
        e.STRAGGLING();
        iong = g;
    }
    if (ds_flag(g)) {
        e.MOLLAYERM();
        e.DOUBLE_SCATT();
        iong = g;
        const std::int32_t n = spectrum_channels(g);
        // back is rebuilt from back_ds and counts, not added to, so repeating this step does not
        // count the double scattering twice.
        for (std::int32_t c = 1; c <= n; ++c) back(c, g) = back_ds(c, g) + counts(c);
    }
    if (md_flag(g)) {
        e.MOLLAYERM();
        e.LAYERM();
        edoutflag = false;
        e.EDOUT();
        edoutflag = true;
        e.MW_DEPTH();
        iong = g;
    }
}

// The refit of the multiple-scattering polynomial of every spectrum that asks for it, each
// on a simulation of that spectrum and the spectra linked to it alone.
void refit_multiple_scattering(ParspecSeam& s, EntryPoints& e, float& own_x2) {
    const std::int32_t n = ngeom(is);
    bool any = false;
    for (std::int32_t g = 1; g <= n; ++g) any = any || flag_msbrel(g);
    if (!any) return;
    float sample_x2 = 0.0f;
    for (std::int32_t g = 1; g <= n; ++g) {
        if (!flag_msbrel(g)) continue;
        // Clears the whole array before marking g, so the spectra of the previous turn drop out.
        // The first NTESKSIM prepares the simulation for MSBREL, and the second brings the spectra
        // up to date with the refit.
        recalc_iong = false;
        recalc_iong(g) = true;
        std::int32_t gg = g;
        s.CHECK_RECALC_IONG(gg);
        flagfinal = true;
        e.NTESKSIM(sample_x2);
        fit_seam().MSBREL(g);
        e.NTESKSIM(own_x2);
    }
}

// Pile-up of every simulated spectrum, taken from the simulation itself, and the counting
// noise when it is asked for.
void pure_simulation_corrections(ParspecSeam& s) {
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        const std::int32_t n = spectrum_channels(g);
        if (n <= 0) continue;
        for (std::int32_t c = 1; c <= n; ++c) {
            // XPILEUP takes no arguments and finds its spectrum in shared state, so the simulation
            // stands in for data during the call. The measured counts wait in aux5_512, which
            // XPILEUP must therefore leave alone.
            aux5_512(c) = data(c, g);
            data(c, g) = totspc(c, g);
        }
        iong = g;
        s.XPILEUP();
        for (std::int32_t c = 1; c <= n; ++c) {
            totspc(c, g) = totspc(c, g) + pup(c);
            data(c, g) = aux5_512(c);
        }
        if (poisson_noise) {
            // Noise comes after pile-up so that the draw sees the sum: 90 simulated and 10 pile-up
            // counts give one draw with mean 100.
            for (std::int32_t c = 1; c <= n; ++c) totspc(c, g) = RPOISSON(totspc(c, g));
        }
    }
}

bool wants_postprocessing(std::int32_t g) {
    const bool technique = (nraflag(g) && !inverseenergy(g)) || rbsflag(g) || erdaflag(g);
    const bool asked = pbp_profile == 1 || verbosity(is) >= 1;
    return technique && asked && flagfinal && !trans_geo(g);
}

}  // namespace

ParspecSeam shipped_parspec_seam() {
    ParspecSeam s;
    s.CHANNEL2E = [](std::int32_t ch) { return CHANNEL2E(ch); };
    s.XFINMAX = [](std::int32_t& g) { XFINMAX(g); };
    s.XPILEUP = [] { XPILEUP(); };
    s.INITIALISERECURS = [] { INITIALISERECURS(); };
    s.CALC_NPTS_GAMMA = [] { CALC_NPTS_GAMMA(); };
    s.CHECK_RECALC_IONG = [](std::int32_t& g) { CHECK_RECALC_IONG(g); };
    s.POSTPRO = [] { POSTPRO(); };
    return s;
}

ParspecSeam& parspec_seam() {
    return seam_table();
}

void restore_parspec_seam() {
    seam_table() = shipped_parspec_seam();
}

void PARSPEC() {
    ParspecSeam& s = parspec_seam();
    EntryPoints& e = entry_points();
    const std::int32_t n = ngeom(is);
    std::vector<SavedSpectrum> saved(static_cast<std::size_t>(std::max(n, 0)));

    for (std::int32_t g = 1; g <= n; ++g) {
        if (pixeflag(g)) continue;
        iong = g;
        prepare_spectrum(saved[static_cast<std::size_t>(g - 1)], s, e);
    }

    flagfinal = true;
    const std::int32_t v = verbosity(is);
    if (v >= 2) {
        flagnewb = true;
        // Verbosity 2 turns on verbose2b alone, 3 or more verbose3 as well. Both stay on through
        // the refit's simulations and go off before the corrections.
        verbose2b = true;
        if (v >= 3) verbose3 = true;
    }

    float own_x2 = 0.0f;
    s.INITIALISERECURS();
    s.CALC_NPTS_GAMMA();
    recalc_iong = true;
    e.NTESKSIM(own_x2);

    if (runtype == 0) refit_multiple_scattering(s, e, own_x2);

    if (v >= 2) {
        flagnewb = false;
        verbose2b = false;
        verbose3 = false;
    }

    if (pure_simulation) pure_simulation_corrections(s);

    // Runs before post-processing, so POSTPRO sees the fit's regions again. emin, eminedou and
    // mindk are not put back and keep their whole-range values.
    for (std::int32_t g = 1; g <= n; ++g) {
        const SavedSpectrum& sv = saved[static_cast<std::size_t>(g - 1)];
        if (!sv.saved) continue;
        for (std::int32_t k = 1; k <= sv.nregions; ++k) {
            xini(g, k) = sv.xini[k - 1];
            xfin(g, k) = sv.xfin[k - 1];
        }
        ifwhmx2(g) = sv.ifwhmx2;
        if (runtype != 0) chig(g) = sv.chig;
    }

    for (std::int32_t g = 1; g <= n; ++g) {
        if (!wants_postprocessing(g)) continue;
        iong = g;
        s.POSTPRO();
    }
    iong = n + 1;
}

}  // namespace qvr
