/*
 * Takes the eight coefficients in turn, so a later one is differentiated on a curve that already
 * holds the earlier ones' new values. Each turn fills three slots through DIF_LIMITS_K (1 below, 3
 * above, 2 at the start value), from which MAKE_LATENT_DIFF and LATENT_FUNCTION_1 leave
 * delta_latent and sigma_latent. The stopping tables must be rebuilt after each change of mcoeff
 * and before the next slot is filled.
 */
#include "engine/fitting/perturbl_stop.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/latent_diff.hpp"
#include "engine/fitting/recalc.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {


// The allocation test comes first because the bounds of mcoeff are read after it; j must fit both
// mcoeff and dl_mcoeff, which it indexes later.
bool fitted_curve_named() {
    const std::int32_t s = fit_stop_geom;
    const std::int32_t p = fit_stop_kind;
    const std::int32_t j = istopfit_3;
    return mcoeff.allocated() && s >= 1 && s <= ngeom(is) && s <= mcoeff.ubound(1) && p >= 1 &&
           p <= 2 && j >= mcoeff.lbound(3) && j <= mcoeff.ubound(3) && j >= dl_mcoeff.lbound(1) &&
           j <= dl_mcoeff.ubound(1);
}

}  // namespace

void PERTURBL_STOP() {
    if (!fitted_curve_named()) return;
    FitSeam& seam = fit_seam();
    latent_diff.fill(0.0f);
    flagnewb = false;
    recalc_iong.fill(true);
    const std::int32_t s = fit_stop_geom;
    const std::int32_t p = fit_stop_kind;
    const std::int32_t j = istopfit_3;
    for (std::int32_t i = 1; i <= 8; ++i) {
        // With dmcoeff(i) = 2 the trials lie 0.02 either side of x0 and the step is bounded to
        // -1..1.
        const float d = dmcoeff(i);
        const float h = 0.01f * d;
        dp_minus = h;
        dp_plus = h;
        // The bounds of the step are half a width either side, whatever the width's sign.
        dp_min = -0.5f * std::fabs(d);
        dp_max = 0.5f * std::fabs(d);
        const float x0 = mcoeff(s, p, j, i);
        p_latent = x0;
        mcoeff(s, p, j, i) = x0 - h;
        seam.RECALC_STOP(j);
        DIF_LIMITS_K(1);
        mcoeff(s, p, j, i) = x0 + h;
        seam.RECALC_STOP(j);
        DIF_LIMITS_K(3);
        mcoeff(s, p, j, i) = x0;
        seam.RECALC_STOP(j);
        DIF_LIMITS_K(2);
        MAKE_LATENT_DIFF();
        LATENT_FUNCTION_1();
        const float delta = delta_latent;
        float sigma = sigma_latent;
        dl_mcoeff(j, i) = delta;
        // The negated test also catches a width that is not a number; x0 = 3 then gives 0.003, and
        // x0 = 0 gives 0.
        if (!(sigma > 0.0f)) {
            sigma = 0.001f * std::fabs(x0);
            sigma_latent = sigma;
        }
        sl_mcoeff(j, i) = sigma;
        const float c = latent_apply_shift ? x0 + delta : x0;
        // The bound applies even without a shift, while dl_mcoeff keeps the unbounded step.
        mcoeff(s, p, j, i) = within_reference(c, xmcoeffx(i));
        console() << list_out("mcoeff ", i, x0, delta, sigma) << '\n';
        // The tables still belong to x0 here, so they are rebuilt for the value finally stored.
        seam.RECALC_STOP(j);
    }
}

}  // namespace qvr
