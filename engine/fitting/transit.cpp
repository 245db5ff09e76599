// The all-in-one moves of the fitted state, the layer-composition move and the move of a
// fitted cross-section table.
#include "engine/fitting/transit.hpp"

#include <algorithm>
#include <cmath>

#include "engine/driver/init.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/initia.hpp"
#include "engine/fitting/recalc.hpp"
#include "engine/fitting/simann.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

float u() {
    return fit_seam().R();
}

float gauss() {
    return fit_seam().RGAUSS();
}

std::int32_t pick(float x, std::int32_t n) {
    return std::min(static_cast<std::int32_t>(x * static_cast<float>(n)) + 1, n);
}

void sole(std::int32_t c, std::int32_t l) {
    for (std::int32_t m = 1; m <= nmols; ++m) molamnt(m, l) = 0.0f;
    molamnt(c, l) = 1.0f;
}

// The fitted stopping curve: one to three coefficient changes, each by a factor drawn
// uniformly between 1/C and C, then the rebuild of the stopping tables and, after a full
// three-coefficient move, possibly the local search inside the chain.
void stopping_block() {
    const std::int32_t j = istopfit_3;
    const std::int32_t changes = pick(u(), 3);
    for (std::int32_t c = 0; c < changes; ++c) {
        const std::int32_t k = pick(u(), 8);
        float& x = mcoeff(fit_stop_geom, fit_stop_kind, j, k);
        const float e = u() + 0.1f;
        const bool wide = u() < 0.5f;
        const float f = u();
        // A coefficient of 0 has no relative step and is only bounded. The relative step
        // has the same size for either sign, so that C stays above 1 and the factor positive
        // for a negative coefficient too.
        if (x != 0.0f) {
            const float d = std::fabs(std::pow(var_move, e) * dmcoeff(k) / x);
            const float cc = wide ? 1.0f + d : 1.0f + 0.2f * d;
            if (std::isfinite(cc)) x *= 1.0f / cc + f * (cc - 1.0f / cc);
        }
        // Within the interval between a fiftieth and fifty times the reference, in whichever
        // order a negative reference puts them.
        const float r = xmcoeffx(k);
        const float lo = std::min(r / 50.0f, 50.0f * r);
        const float hi = std::max(r / 50.0f, 50.0f * r);
        x = std::clamp(x, lo, hi);
    }
    fit_seam().RECALC_STOP(j);
    const float local = u();
    if (changes == 3 && local < p_local_search) fit_seam().OLDBAG_MCMC();
}

// Composition, part-amount, density and layer-composition moves; `laycomp` says whether the
// layer-composition move runs in this call.
void molecule_blocks(bool (*laycomp)()) {
    if (nmolcomp_var > 0) TRANSIT_MOLCOMP();
    if (nmolsubcomp_var > 0) TRANSIT_MOLSUBCOMP();
    if (fit_dens) TRANSIT_MOLDENS();
    if (laycomp()) TRANSIT_LAYCOMP();
}

// Everything between the join/split step and the final constraint pass.
void class_blocks(bool (*laycomp)()) {
    if (ivar_thick == 1) TRANSIT_LAYTHICK();
    if (fit_stopping) stopping_block();
    if (fit_sigma) TRANSIT_XNR();
    if (flagformula) TRANSIT_FORMULA();
    if (ivar_comp == 1) molecule_blocks(laycomp);
}

bool laycomp_annealing() {
    return !laycomp_rare || u() > 0.9f;
}

bool laycomp_chain() {
    return u() > 0.9f;
}

}  // namespace

void TRANSIT() {
    if (ivar_nlay == 1) TRANSIT_JOINSPLIT();
    // Whether or not the layer structure changed.
    LIMIT();
    class_blocks(laycomp_annealing);
    LIMIT();
}

void TRANSIT_MCMC() {
    TRANSIT_ROUGH();
    // The chain judges the raw join/split proposal: no constraint pass after it.
    if (ivar_nlay == 1) TRANSIT_JOINSPLIT();
    class_blocks(laycomp_chain);
    LIMIT();
}

void TRANSIT_LAYCOMP() {
    const std::int32_t nl = driver_state::nlays;
    if (nl < 1) return;
    const std::int32_t moves = pick(u(), nl / 15 + 1);
    const float pick_d = 0.5f * std::pow(var_move, 0.4f);
    for (std::int32_t n = 0; n < moves; ++n) {
        const float e = u() + 0.2f;
        const std::int32_t l = pick(u(), nl);
        bool done = false;
        for (std::int32_t j = 1; j <= nfelsd && !done; ++j) {
            const std::int32_t m = felsd(j);
            const float a = molamnt(m, l);
            if (u() <= pick_d) {
                if (a < 1e-5f) {
                    sole(m, l);
                    done = true;
                } else if (a > 0.99999f) {
                    molamnt(m, l) = 0.0f;
                } else {
                    // A whole-layer molecule holding part of a layer: said, then repaired.
                    say(list_out("partialD", a));
                    sole(m, l);
                    done = true;
                }
            } else if (a > 0.99999f) {
                done = true;
            }
        }
        if (done) continue;
        float total = 0.0f;
        for (std::int32_t k = 1; k <= nfelsnd; ++k) {
            const std::int32_t m = felsnd(k);
            // G first, then the choice of kind, as the step is written.
            const float s = 0.4f * std::pow(var_move, e) * gauss();
            float& a = molamnt(m, l);
            a = u() > 0.5f ? a + s : a * (1.0f + s);
            a = std::min(std::max(a, 0.0f), 1.0f);
            total += a;
        }
        if (total > 1e-6f) {
            for (std::int32_t k = 1; k <= nfelsnd; ++k) molamnt(felsnd(k), l) /= total;
        } else if (nfelsnd > 0) {
            const float equal = 1.0f / static_cast<float>(nfelsnd);
            for (std::int32_t k = 1; k <= nfelsnd; ++k) molamnt(felsnd(k), l) = equal;
        } else if (nfelsd > 0) {
            sole(felsd(1), l);
        }
    }
}

void TRANSIT_XNR() {
    const std::int32_t e = fit_sigma_index;
    const std::int32_t c = fit_sigma_geom;
    const std::int32_t n = nnr(e, c);
    // The drawn point needs two neighbours on either side and the first ten points stay as
    // they are, so a table of fewer than 13 points has nothing to move and nothing to rebuild.
    if (n < 13) return;
    const float amp = std::sqrt(var_move);
    for (std::int32_t rep = 0; rep <= n / 50; ++rep) {
        const std::int32_t k =
            std::min(static_cast<std::int32_t>(u() * static_cast<float>(n - 12)) + 11, n - 2);
        const float x = xnr(k, e, c);
        // Above every beam energy of the sample, or outside the fit window of the table.
        if (x > e0max || x < fit_sigma_emin || x > fit_sigma_emax) continue;
        const float spread = u();
        const float w = 0.02f * ynr(k, e, c) +
                        0.025f * (1.0f + spread) * std::fabs(ynr(k - 1, e, c) - ynr(k + 1, e, c));
        const float o = amp * gauss() * w;
        ynr(k, e, c) = std::max(ynr(k, e, c) + o, 1e-20f);
        if (u() < 0.5f) {
            for (const std::int32_t q : {k + 1, k - 1}) {
                const float f = u();
                ynr(q, e, c) = std::max(ynr(q, e, c) - 0.5f * o * (f - 0.2f), 1e-20f);
            }
        }
        if (u() < 0.5f) {
            for (const std::int32_t q : {k + 2, k - 2}) {
                const float f = u();
                ynr(q, e, c) = std::max(ynr(q, e, c) - o * (f - 0.2f) / 3.0f, 1e-20f);
            }
        }
    }
    fit_seam().RECALC_NONRUTCS();
}

}  // namespace qvr
