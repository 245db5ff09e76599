#include "engine/simulation/spctrm_nra.hpp"

#include <algorithm>

#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/signal_edges.hpp"
#include "engine/input/readgeo.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/write_verbosity.hpp"
#include "engine/physics/random.hpp"
#include "engine/physics/resolution.hpp"
#include "engine/physics/spreading.hpp"
#include "engine/simulation/calibration.hpp"
#include "engine/simulation/channel_efficiency.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/simulation/roughness.hpp"
#include "engine/simulation/spctrm.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

// One internal layer's share of the reaction yield, handed to one channel.
struct NraWalk {
    float factor;
    std::int32_t iel;
    std::int32_t iso;
    std::int32_t g;
    bool resonance;
    bool angular;
    bool spread;  // fwhmconv(g, iel) >= 2: the depth-dependent spread takes the yield
    std::int32_t nch;
};

// A piece of fraction `f` of internal layer j, beam energies e1 .. e2, in layer L, for channel
// n. `outer` marks the pieces that bound the internal layer's channel range.
void deliver(const NraWalk& w, std::int32_t j, std::int32_t n, float f, float e1, float e2,
             std::int32_t L, bool outer) {
    if (n < 1 || n > w.nch) return;
    const float em = (e1 + e2) / 2.0f;
    float y = w.factor * slab_entry_points().INTEGRATE_CROSSSECTION(w.iel, e1, e2) * f * scater(j);
    if (w.resonance) y *= res_nonrutcs(w.iel, j, w.g);
    if (w.angular) {
        const float kr = em / scross(w.g) + 0.5f;
        const std::int32_t top = static_cast<std::int32_t>(x_as.ubound(3));
        const std::int32_t k =
            kr <= 0.0f ? 0 : (kr >= static_cast<float>(top) ? top : static_cast<std::int32_t>(kr));
        y *= x_as(w.iel, w.iso, k, w.g);
    }
    ichan = n;
    if (!w.spread) {
        counts(n) += y;
        if (flag_latent && L >= 1 && L <= nlay_max) {
            b_ijk(w.g, w.iel, L, n) += y;
            if (outer && y > 0.0f) {
                k_ij(w.g, w.iel, L, 1) = std::min(k_ij(w.g, w.iel, L, 1), n);
                k_ij(w.g, w.iel, L, 2) = std::max(k_ij(w.g, w.iel, L, 2), n);
            }
        }
        return;
    }
    if (!(y > 0.0f)) return;
    values(0) = y;
    emean = em;
    nkern_lo = 0;
    nkern_hi = 0;
    CONVDEPTNRA(w.iel, em, L);
}

}  // namespace

void EXPANDNR(float factor, std::int32_t iel, std::int32_t iso) {
    const std::int32_t g = iong;
    const NraWalk w{factor,
                    iel,
                    iso,
                    g,
                    f_resonance(iel, g),
                    f_d_ascatt(iel, iso, g),
                    fwhmconv(g, iel) >= 2,
                    nchcompr(g)};
    const std::int32_t last_entry = static_cast<std::int32_t>(evals.ubound(1));
    const std::int32_t jtop = std::min(nsub, last_entry - 1);

    // One entry past the grid, never below zero energy, and one above the surface a channel
    // higher.
    if (nsub >= 3 && nsub + 1 <= last_entry) {
        evals(nsub + 1) = std::max(0.0f, 2.0f * evals(nsub) - evals(nsub - 1));
        EIN(g, nsub + 1) = std::max(0.0f, 2.0f * EIN(g, nsub) - EIN(g, nsub - 1));
    }
    evals(1) = evals(2) - exp_par(1, g);

    const float nch = static_cast<float>(w.nch);
    for (std::int32_t j = 2; j <= jtop; ++j) {
        if (!(scater(j) > 0.0f)) continue;
        const std::int32_t L = reallayer(j);
        const float x1 = E2CHANNEL(evals(j));
        const float x2 = E2CHANNEL(evals(j + 1));
        // Product energies that leave the spectrum, or an internal layer whose top and bottom
        // map to one position (no width to share the yield over), give nothing.
        if (!(x1 >= 1.0f && x1 <= nch && x2 >= 1.0f && x2 <= nch) || x1 == x2) continue;
        float lo = x1;
        float hi = x2;
        float beam_lo = EIN(g, j);
        float beam_hi = EIN(g, j + 1);
        if (x2 < x1) {
            std::swap(lo, hi);
            std::swap(beam_lo, beam_hi);
        }
        const std::int32_t clo = static_cast<std::int32_t>(lo);
        const std::int32_t chi = static_cast<std::int32_t>(hi);
        if (clo == chi) {
            deliver(w, j, clo + 1, 1.0f, EIN(g, j), EIN(g, j + 1), L, true);
            continue;
        }
        const float span = hi - lo;
        auto beam_at = [&](float x) { return beam_lo + (beam_hi - beam_lo) * (x - lo) / span; };
        const float first_edge = static_cast<float>(clo + 1);
        deliver(w, j, clo + 1, (first_edge - lo) / span, beam_at(lo), beam_at(first_edge), L, true);
        for (std::int32_t c = clo + 1; c < chi; ++c) {
            const float a = static_cast<float>(c);
            deliver(w, j, c + 1, 1.0f / span, beam_at(a), beam_at(a + 1.0f), L, false);
        }
        const float last_edge = static_cast<float>(chi);
        deliver(w, j, chi + 1, (hi - last_edge) / span, beam_at(last_edge), beam_at(hi), L, true);
    }
    if (fwhmconv(g, iel) == 1 && flagfwhm(g) > 1) CONVFWHM(1);
}

void SPCTRM_NRA() {
    const std::int32_t g = iong;
    const std::int32_t nch = nchcompr(g);
    const std::int32_t first = xini(g, 1);
    const std::int32_t last = xfin(g, nrois(g));
    const bool depth_spread = flagfwhm(g) >= 2;

    // 1. Roughness, slab energies, automatic internal layers.
    if (depth_spread) ROUGHNESS();
    if (!(depth_spread && f_res_rough(g) && f_rough)) EDOUT();
    if (autolayer(g)) spectrum_entry_points().LAYERMAUTO();

    // 2. The reacting element's per-layer partial spectra.
    const std::int32_t iel = nraelem(g);
    if (flag_latent) {
        for (std::int32_t L = 1; L <= driver_state::nlays; ++L) {
            k_ij(g, iel, L, 1) = nch;
            k_ij(g, iel, L, 2) = 0;
            for (std::int32_t n = 1; n <= nch; ++n) b_ijk(g, iel, L, n) = 0.0f;
        }
    }

    // 3. The spectrum starts from zero; nothing left from an earlier calculation outside the
    // computed range may be smeared into it.
    for (std::int32_t n = 1; n <= nch; ++n) {
        totspc(n, g) = 0.0f;
        counts(n) = 0.0f;
    }
    if (!flagchain) ifwhmx2(g) = forceroi(g) ? xiniforce(g) : ifwhmx2ini(g);

    // 4. Yield weights and product energies at the detector.
    const std::int32_t top = std::min(nsub, static_cast<std::int32_t>(evals.ubound(1)) - 1);
    const float abundance = ABUN(iel, 1);
    for (std::int32_t j = 2; j <= top; ++j) {
        scater(j) = cp(j, iel) * abundance * ntot(g, j);
        evals(j) = eout(g, j, iel);
    }
    evals(top + 1) = eout(g, top + 1, iel);

    // 5. Does the product energy change its direction with depth?
    bool inverse = false;
    if (nsub >= 3) {
        const float first_step = evals(3) - evals(2);
        for (std::int32_t j = 2; j + 1 < nsub && !inverse; ++j) {
            inverse = (evals(j + 1) - evals(j)) * first_step < 0.0f;
        }
    }
    inverseenergy(g) = inverse;

    // 6. Into channels.
    const float factor = 1.0e-21f / echarge * cinc(g) * exp_par(4, g);
    EXPANDNR(factor, iel, 1);
    for (std::int32_t n = first; n <= last; ++n) totspc(n, g) += counts(n);

    // 7. The calculation table of the highest verbosity.
    if (verbose3) WRITE_VERBOSITY3(factor, iel, 1);

    // 8. Detector resolution with the kernel of the set-up.
    if (flagfwhm(g) == 1) CONVFWHM(0);

    // 9. Detector efficiency.
    if (effi_flag(g)) {
        for (std::int32_t n = first; n <= last; ++n) totspc(n, g) *= channel_efficiency(g, n);
    }

    // 10. The element's partial spectrum holds the reaction alone.
    if (flagfinal) {
        for (std::int32_t n = first; n <= last; ++n) partial(iel, n, g) = totspc(n, g);
    }

    // 11, 12. Background, and the exponential background of the neutron depth profile that
    // carries it.
    for (std::int32_t n = first; n <= last; ++n) totspc(n, g) += back(n, g);
    if (ndpflag(g) && g == ndp_iong) NDPEXP();

    // 13. Counting noise. A pure simulation gets its noise once, after the pile-up of the
    // final calculation.
    if (poisson_noise && !pure_simulation) {
        for (std::int32_t n = 1; n <= nch; ++n) totspc(n, g) = RPOISSON(totspc(n, g));
    }
}

}  // namespace qvr
