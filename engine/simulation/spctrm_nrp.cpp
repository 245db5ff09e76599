#include "engine/simulation/spctrm_nrp.hpp"

#include <cstdint>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/spreading.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/simulation/layermauto.hpp"
#include "engine/simulation/roughness.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

NrpCurveEntryPoints& table() {
    static NrpCurveEntryPoints t = shipped_nrp_curve_entry_points();
    return t;
}

// Curves longer than this show their progress.
constexpr std::int32_t quiet_points = 50;

}  // namespace

NrpCurveEntryPoints shipped_nrp_curve_entry_points() {
    NrpCurveEntryPoints e;
    e.LAYERM = [] { LAYERM(); };
    e.ROUGHNESS = [] { ROUGHNESS(); };
    e.EDOUT = [] { EDOUT(); };
    e.LAYERMAUTO = [] { LAYERMAUTO(); };
    return e;
}

NrpCurveEntryPoints& nrp_curve_entry_points() {
    return table();
}

void restore_nrp_curve_entry_points() {
    table() = shipped_nrp_curve_entry_points();
}

void SPCTRM_NRP() {
    NrpCurveEntryPoints& ep = table();
    const std::int32_t g = iong;
    const std::int32_t n = nchcompr(g);
    const bool progress = n > quiet_points;
    if (progress) console() << " Done: " << std::flush;

    for (inrp = 1; inrp <= n; ++inrp) {
        // The point's beam energy; the grid's step follows it.
        const float e0 = e0_nrp(g, inrp);
        exp_par(6, g) = e0;
        e0_beamfoil(g) = e0;
        ep.LAYERM();

        if (flag_latent) {
            const std::int32_t iel = nraelem(g);
            for (std::int32_t L = 1; L <= driver_state::nlays; ++L) {
                k_ij(g, iel, L, 1) = n;
                k_ij(g, iel, L, 2) = 0;
                for (std::int32_t c = 1; c <= n; ++c) b_ijk(g, iel, L, c) = 0.0f;
            }
        }

        flag_nrpyield = false;
        const bool depth_spread = flagfwhm(g) >= 2;
        if (depth_spread) ep.ROUGHNESS();
        // The roughness dispatch runs the slab engine itself (energies only) when a roughness
        // model is on and the spectrum has a resonant element.
        const bool slab_done = depth_spread && f_res_rough(g) && f_rough;
        bool computed = false;
        if (!slab_done) {
            if (autolayer(g)) {
                ep.EDOUT();  // energies for the re-cut
            } else {
                flag_nrpyield = true;
                ep.EDOUT();
                computed = true;
            }
        }
        if (autolayer(g)) {
            flag_nrpyield = true;
            ep.LAYERMAUTO();
            computed = true;
        }
        if (!computed) {
            flag_nrpyield = true;
            ep.EDOUT();
        }
        flag_nrpyield = false;
    }
    // The point index stays at the last point.
    inrp = n;
    if (progress) console() << list_out() << '\n';
}

}  // namespace qvr
