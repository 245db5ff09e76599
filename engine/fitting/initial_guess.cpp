/*
 * Sets the state a fit starts from and the data and errors its simulations are compared with.
 * INITIAL_GUESS_PROFILE resets compositions and densities, fills the layers through READPRF or
 * with a default stack, and only then sums the depths and applies the constraints. INIT_NTESKSIM
 * runs no simulation itself: it takes totspc and the PIXEFIT areas as they stand. DIFF_STOP shares
 * only innstop with the rest.
 */
#include "engine/fitting/initial_guess.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/random.hpp"
#include "engine/simulation/ntesksim.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {


// The K, L and M line groups of a PIXE record, as the figure of merit reads them.
constexpr int line_groups[] = {1, 9, 21};

// The square of ln 2, which the formula for x above 4 also gives at x = 4, so the variance has no
// jump there.
constexpr float ln2_squared = 0.480453f;

// Kind 0 lets the misfit widen the variance, kind 2 is constant, and the others use the squared
// log of sqrt(x): x = 100 gives (ln 10)^2, about 5.3.
float log_sims_variance(float x, float t, std::int32_t kind) {
    if (kind == 2) return ln2_squared;
    if (kind == 0) return x > 0.0f ? std::max(0.25f * x, (x - t) * (x - t)) : (x - t) * (x - t);
    if (x > 4.0f) {
        const float l = std::log(std::sqrt(x));
        return l * l;
    }
    return ln2_squared;
}

// The floor of 4 keeps an empty channel from getting zero variance. With x = 100 and t = 130, kind
// 0 gives 900, kind 2 gives 4 and the others 100.
float particle_variance(float x, float t, std::int32_t kind) {
    if (kind == 2) return 4.0f;
    const float v = std::max(x, 4.0f);
    return kind == 0 ? std::max(v, (x - t) * (x - t)) : v;
}

// Errors are overwritten in place and only ever grow, so a second call starts from the widened
// values.
void pixe_line_errors(std::int32_t g, std::int32_t kind) {
    float e = 0.1f;
    if (flagerrorpixeiong(g)) {
        e = errorpixeiong(g);
    } else if (exp_par(6, g) < 500.0f) {
        // Falls linearly to meet the default: 250 gives 0.5, and 500 would give 0.1.
        e = 0.9f - 0.0016f * exp_par(6, g);
    }
    for (std::int32_t el = 1; el <= nels; ++el) {
        PixeData& d = PIXEDATA(g, el);
        const PixeFit& f = PIXEFIT(g, el);
        for (const int p : line_groups) {
            const double measured = d.pixarea[p];
            // Written as a negation so that a NaN area is skipped too.
            if (!(measured >= 1.0)) continue;
            double err = std::max(d.pixsigma[p], measured * e);
            if (kind == 0) err = std::max(std::fabs(measured - f.pixarea[p]), err);
            d.pixsigma[p] = err;
        }
    }
}

}  // namespace

void INITIAL_GUESS_PROFILE() {
    if (fit_stopping) {
        for (std::int32_t c = 1; c <= 8; ++c) {
            mcoeff(fit_stop_geom, fit_stop_kind, istopfit_3, c) = xmcoeffx(c);
        }
    }
    // Whole-array copies; a live array without an initial array is released.
    molcomp = molcompi;
    molsubcomp = molsubcompi;
    molatrho = moldensi;

    std::int32_t& nlay = driver_state::nlays;
    if (simann_prf || local_search) {
        entry_points().READPRF();
    } else {
        // At least one layer, and never more than the layer arrays hold.
        nlay = std::clamp<std::int32_t>(nlini, 1, nlay_max);
        // With 10 layers over 1000 each gets 100, then the first two drop to 20, so the stack
        // totals 840 rather than maxthick. Fewer than five layers are not thinned.
        const float t = maxthick / static_cast<float>(nlay);
        for (std::int32_t l = 1; l <= nlay; ++l) thick(l) = t;
        for (std::int32_t l = 1; l <= nlay / 5; ++l) thick(l) = t / 5.0f;
        for (std::int32_t l = 1; l <= nlay; ++l) {
            for (std::int32_t m = 1; m <= nmols; ++m) {
                molamnt(m, l) = 1.0f / static_cast<float>(nmols);
            }
        }
        thick(nlay) = std::max(thick(nlay), xdmin_ref);
        // Replaces the equal mix by the pure molecule felsd(1) in every layer.
        if (nfelsd > 0) {
            const std::int32_t m0 = felsd(1);
            for (std::int32_t l = 1; l <= nlay; ++l) {
                for (std::int32_t m = 1; m <= nmols; ++m) molamnt(m, l) = m == m0 ? 1.0f : 0.0f;
            }
        }
    }
    thick_int(0) = 0.0f;
    for (std::int32_t l = 1; l <= nlay; ++l) thick_int(l) = thick_int(l - 1) + thick(l);
    LIMIT();
    LIMIT();
}

void INIT_NTESKSIM() {
    x2_scale = 100.0f - factnlay * static_cast<float>(driver_state::nlays);
    const std::int32_t kind = mcmc_errdata;
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        const std::int32_t nch =
            std::min<std::int32_t>(nchcompr(g), static_cast<std::int32_t>(mcmcdata.ubound(1)));
        for (std::int32_t ch = 1; ch <= nch; ++ch) {
            const float x = data(ch, g);
            const float t = totspc(ch, g);
            // Fake data are the simulation plus the Poisson scatter of the measured count: x =
            // 100, a draw of 108 and t = 90 give 98. The variance below still comes from the
            // measured x.
            mcmcdata(ch, g) = mcmc_fake != 0 ? RPOISSON(x) + t - x : x;
            if (pixeflag(g)) continue;
            mcmcvar(ch, g) = simsflag(g) && simslog(g) ? log_sims_variance(x, t, kind)
                                                       : particle_variance(x, t, kind);
        }
        if (pixeflag(g)) pixe_line_errors(g, kind);
    }
}

void DIFF_STOP(std::span<const float> a, std::span<const float> b, float& mean, float& max) {
    const auto n = static_cast<std::int32_t>(std::min<std::size_t>(
        {static_cast<std::size_t>(std::max(innstop, 0)), a.size(), b.size()}));
    if (n < 40) {
        max = -1.0f;
        mean = 0.0f;
        return;
    }
    float sum = 0.0f;
    max = 0.0f;
    // Runs over n - 39 points, the divisor of the mean; n = 40 leaves just point 21.
    for (std::int32_t i = 21; i <= n - 19; ++i) {
        const float ai = a[static_cast<std::size_t>(i - 1)];
        const float bi = b[static_cast<std::size_t>(i - 1)];
        // Two empty points agree; one empty point against a filled one differs without bound.
        float r = 1.0f;
        if (ai != 0.0f || bi != 0.0f) {
            r = (ai == 0.0f || bi == 0.0f) ? std::numeric_limits<float>::infinity() : bi / ai;
            // Folds the ratio so that deviations cannot cancel in the mean: 0.8 counts as 1.25.
            if (r < 1.0f) r = 1.0f / r;
        }
        sum += r;
        max = std::max(max, r);
    }
    mean = sum / static_cast<float>(n - 39);
}

}  // namespace qvr
