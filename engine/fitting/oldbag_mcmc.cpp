#include "engine/fitting/oldbag_mcmc.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/gridls.hpp"
#include "engine/fitting/oldbag.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/simulation/gamma_layers.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

void OLDBAG_MCMC() {
    auto& seam = fit_seam();

    // The chain uses the stopping-curve steps as its proposal widths: they come back as they
    // were, whatever the sweeps make of them.
    float dmcoeff_saved[8];
    for (std::int32_t c = 1; c <= 8; ++c) dmcoeff_saved[c - 1] = dmcoeff(c);

    // The steps set below are fresh; the others carry over from the local search of this
    // sample, which gives them their starting values when it has not run yet.
    if (oldbag_steps::sample != is) oldbag_initial_steps();

    oldbag_steps::compositions();
    oldbag_steps::part_amounts();
    oldbag_steps::densities();
    oldbag_steps::profile();
    oldbag_steps::spectrum();
    oldbag_steps::ndp();

    for (std::int32_t e = 1; e <= nels; ++e) {
        for (std::int32_t g = 1; g <= ngeom(is); ++g) {
            if (flagmsfit(e, g) != 1) continue;
            for (std::int32_t c = 1; c <= 4; ++c) vms(e, c, g) = mspoly(e, c, g) * chmspoly / 10.0f;
        }
    }

    if (f_rough) {
        if (rough_sw(1) == 1) rough_npar(1) = driver_state::nlays;
        const std::int32_t kinds =
            std::min<std::int32_t>({4, nrough_par, static_cast<std::int32_t>(vrough.ubound(1))});
        const auto cols = static_cast<std::int32_t>(vrough.ubound(2));
        for (std::int32_t r = 1; r <= kinds; ++r) {
            if (rough_sw(r) != 1) continue;
            for (std::int32_t l = 1; l <= std::min(rough_npar(r), cols); ++l) {
                if (roughvar(r, l) == 1) vrough(r, l) = std::max(0.025f * roughpar(r, l), 0.1f);
            }
        }
    }

    INITIALISERECURS();
    CALC_NPTS_GAMMA();
    for (std::int32_t g = 1; g <= ngeom(is); ++g) recalc_iong(g) = true;
    float x2_prev = 0.0f;
    seam.NTESKSIM(x2_prev);

    const std::int32_t nsweep = std::min(6, static_cast<std::int32_t>(5.0f * seam.R() + 2.0f));
    ls_nonrut = false;
    const float tolerance = std::max(error2, 0.01f);
    for (std::int32_t sweep = 1; sweep <= nsweep; ++sweep) {
        float x2_local = x2_prev;
        GRIDLS(x2_local);
        if (std::fabs(x2_local - x2_prev) <= tolerance * x2_prev) break;
        x2_prev = x2_local;
    }

    for (std::int32_t c = 1; c <= 8; ++c) dmcoeff(c) = dmcoeff_saved[c - 1];
}

}  // namespace qvr
