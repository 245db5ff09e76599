#include "engine/fitting/mcmc_ini.hpp"

#include <algorithm>
#include <cstddef>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/fitting/determine_dmcoeff.hpp"
#include "engine/fitting/ermedav.hpp"
#include "engine/fitting/simann.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/simulation/ntesksim.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

ChainStartSettings chain_start_settings;
std::int32_t ndivlay = 1;

namespace {


std::int32_t& nlay = driver_state::nlays;

void keep_settings() {
    ChainStartSettings& k = chain_start_settings;
    // A second start without an end keeps the run-wide values from before the first one.
    if (!k.kept) {
        k.factnlay = factnlay;
        k.var_move = var_move;
        k.thick_min = thick_min;
        k.nlay_fitmax = nlay_fitmax;
    }
    k.maxdepth.clear();
    for (std::int32_t m = 1; m <= nmols; ++m) k.maxdepth.push_back(maxdepth(m));
    k.kept = true;
}

void make_totals() {
    for (auto* a : {&daux1, &erc_total, &erc2_total}) {
        if (!a->allocated() || a->ubound(1) != nmols) {
            a->deallocate();
            a->allocate(nmols);
        }
        *a = 0.0;
    }
}

// The fixed grid of 500 depths: each layer of the starting state gets an equal share of the
// points, the top of the last layer a stretch of its own, and the rest runs past the bottom.
// The last layer grows by a fifth of the total thickness for the whole chain.
void build_depth_grid() {
    const std::int32_t n = nlay;
    float total = 0.0f;
    for (std::int32_t l = 1; l <= n; ++l) total += thick(l);
    thick(n) = thick(n) + 0.2f * total;
    const std::int32_t v = 500 / n;
    const auto fv = static_cast<float>(v);
    float d = 0.0f;
    if (n == 1) {
        for (std::int32_t k = 0; k <= 499; ++k)
            xerc(k + 1) = static_cast<float>(k) * thick(1) / 500.0f;
        d = thick(1);
    } else {
        for (std::int32_t l = 1; l <= n - 1; ++l) {
            const float t = thick(l);
            for (std::int32_t k = 0; k <= v - 1; ++k)
                xerc((l - 1) * v + k + 1) = d + static_cast<float>(k) * t / fv;
            d = d + t;
        }
        const float jump = 3.0f * std::max(thick(n - 1), d / static_cast<float>(n));
        const std::int32_t q = v / 3;
        for (std::int32_t k = 0; k <= q - 1; ++k)
            xerc((n - 1) * v + k + 1) = d + static_cast<float>(k) * jump / fv;
        d = d + jump / 3.0f;
        const float t = thick(n);
        const auto rest = static_cast<float>(v - q);
        for (std::int32_t k = 0; k <= v - q - 1; ++k)
            xerc((n - 1) * v + q + k + 1) = d + static_cast<float>(k) * t / rest;
        d = d + t;
    }
    for (std::int32_t p = n * v + 1; p <= 500; ++p)
        xerc(p) = d + static_cast<float>(p - n * v - 1) * thick(n) / fv;
}

// Halves the layers where the layer count allows it. A rough sample, or one with inclusions,
// keeps its layers: only the molecule amounts would be copied into the halves.
void split_layers() {
    const std::int32_t n = nlay;
    if (f_rough || flagsphere || flagcylinder) {
        ndivlay = 1;
    } else {
        const auto d = static_cast<std::int32_t>(100.0f / (static_cast<float>(n) * 1.5f));
        ndivlay = std::clamp(d, 1, 2);
    }
    for (std::int32_t l = n; l >= 1; --l) {
        const float t = thick(l) / static_cast<float>(ndivlay);
        for (std::int32_t s = ndivlay; s >= 1; --s) {
            const std::int32_t to = (l - 1) * ndivlay + s;
            thick(to) = t;
            for (std::int32_t m = 1; m <= nmols; ++m) molamnt(m, to) = molamnt(m, l);
        }
    }
    const std::int32_t nn = n * ndivlay;
    for (std::int32_t l = 1; l <= nn; ++l) thick_min = std::min(thick_min, thick(l) / 1.1f);
    thick_int(0) = 0.0f;
    for (std::int32_t l = 1; l <= nn; ++l) thick_int(l) = thick_int(l - 1) + thick(l);
    say(list_out("ndivlay ", ndivlay, " minlayth ", thick_min));
    if (ndivlay >= 2) {
        nlay = nn;
        entry_points().LIMIT();
    }
}

}  // namespace

bool chain_depth_grid_mode() {
    return ivar_nlay == 1 || mcmc_kind == 1;
}

bool chain_layer_mode() {
    if (chain_depth_grid_mode()) return false;
    return (ivar_nlay == 0 && (ivar_thick == 1 || ivar_comp == 1)) || mcmc_kind == 2;
}

void MCMC_INI_MCMC() {
    keep_settings();
    var_move = 0.005f;

    ercount = 0.0;
    erc = 0.0;
    erc2 = 0.0;
    // The formula sums go with the count of states the means divide by.
    erc_formula = 0.0;
    erc2_formula = 0.0;
    ermedav_count = 0;
    make_totals();

    if (ivar_comp == 1) {
        erc_comp = 0.0;
        erc2_comp = 0.0;
        erc_subcomp = 0.0;
        erc2_subcomp = 0.0;
    }
    if (fit_dens) {
        erc_moldens = 0.0;
        erc2_moldens = 0.0;
    }

    // The depth limits of the molecules of the last layer are lifted (a molecule listed twice
    // twice), so that the deepest layer may grow in the chain.
    if (ivar_thick == 1 && nlay >= 1) {
        for (std::int32_t i = 1; i <= norddept; ++i) {
            const std::int32_t m = orddept(i);
            if (molamnt(m, nlay) > 0.0f) maxdepth(m) = maxdepth(m) * 100000.0f;
        }
    }

    ndivlay = 1;
    if (chain_depth_grid_mode()) {
        if (nlay >= 1) {
            build_depth_grid();
            nlay_fitmax = nlay_max;
            split_layers();
        } else {
            nlay_fitmax = nlay_max;
        }
    } else {
        nlay_fitmax = nlay;
    }

    if (fit_stopping) {
        erc_stop = 0.0;
        erc2_stop = 0.0;
        for (std::int32_t c = 1; c <= 8; ++c)
            dmcoeff(c) = mcoeff(fit_stop_geom, fit_stop_kind, istopfit_3, c) / 10.0f;
        DETERMINE_DMCOEFF();
    }

    if (fit_sigma) {
        erc_xnr = 0.0;
        erc2_xnr = 0.0;
        const std::int32_t g = fit_sigma_geom;
        const std::int32_t el = fit_sigma_index;
        const std::int32_t last = std::min(dynr.ubound(1), ynr.ubound(1));
        for (std::int32_t k = dynr.lbound(1); k <= last; ++k) dynr(k, g) = 0.05f * ynr(k, el, g);
    }

    if (f_rough) {
        erc_rough = 0.0;
        erc2_rough = 0.0;
        mcmrough = 0.0f;
        mcsrough = 0.0f;
    }

    if (ivar_nlay == 0) {
        factnlay = 0.0f;
        var_move = 0.1f;
    }
    x2_scale = 100.0f - static_cast<float>(nlay) * factnlay;
}

void MCMC_END_MCMC() {
    ChainStartSettings& k = chain_start_settings;
    if (!k.kept) return;
    factnlay = k.factnlay;
    var_move = k.var_move;
    thick_min = k.thick_min;
    nlay_fitmax = k.nlay_fitmax;
    const auto n = static_cast<std::int32_t>(k.maxdepth.size());
    for (std::int32_t m = 1; m <= std::min(n, nmols); ++m)
        maxdepth(m) = k.maxdepth[static_cast<std::size_t>(m - 1)];
    k.kept = false;
}

}  // namespace qvr
