#include "engine/simulation/spctrm.hpp"

#include <algorithm>
#include <vector>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/write_verbosity.hpp"
#include "engine/physics/random.hpp"
#include "engine/physics/resolution.hpp"
#include "engine/physics/spreading.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/calibration.hpp"
#include "engine/simulation/channel_efficiency.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/simulation/expand.hpp"
#include "engine/simulation/latent.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/simulation/layermauto.hpp"
#include "engine/simulation/roughness.hpp"
#include "engine/simulation/vp_roughness.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

SpectrumEntryPoints& table() {
    static SpectrumEntryPoints t = shipped_spectrum_entry_points();
    return t;
}

// The element's spectrum summed over its isotopes. Kept apart from the shared scratch
// aux1_512, which the fixed-width smearing of an isotope's counts overwrites; sized to the
// sample's longest spectrum and reused.
std::vector<float> element_sum;

}  // namespace

SpectrumEntryPoints shipped_spectrum_entry_points() {
    SpectrumEntryPoints e;
    e.LAYERMAUTO = [] { LAYERMAUTO(); };
    e.VERIFY_LATENT = [] { VERIFY_LATENT(); };
    e.CONV_LATENT = [] { CONV_LATENT(); };
    e.MAKE_LATENT = [] { MAKE_LATENT(); };
    return e;
}

SpectrumEntryPoints& spectrum_entry_points() {
    return table();
}

void restore_spectrum_entry_points() {
    table() = shipped_spectrum_entry_points();
}

void SPCTRM() {
    SpectrumEntryPoints& ep = table();
    const std::int32_t g = iong;
    const std::int32_t nch = nchcompr(g);
    const std::int32_t first = xini(g, 1);
    const std::int32_t last = xfin(g, nrois(g));
    const bool keep_partials = flagfinal && rbsflag(g);
    const bool depth_spread = flagfwhm(g) >= 2;
    const bool gamma_shape = f_strag_function(g) == 2;
    // The detector resolution is applied after the channel yields unless the depth-dependent
    // Gaussian spread already carries it; the partial spectra get exactly the same smearing.
    const bool smear_after = flagfwhm(g) == 1 || (depth_spread && gamma_shape);
    // With a fitted resolution and plain detector smearing, the kernel follows the current
    // width; otherwise the kernel of the set-up (or of the energy-spread smearing) is used.
    bool kernel_due = (flagfwhm(g) == 1 && flag4par_iong(10, g)) || (depth_spread && gamma_shape);

    // 1. Roughness and slab energies.
    if (depth_spread) ROUGHNESS();
    if (!(depth_spread && f_res_rough(g) && f_rough)) EDOUT();
    if (autolayer(g)) ep.LAYERMAUTO();

    // 2. The spectrum starts from the background; nothing left from an earlier calculation
    // outside the computed range may be smeared into it.
    for (std::int32_t n = 1; n <= nch; ++n) {
        totspc(n, g) = (n >= first && n <= last) ? back(n, g) : 0.0f;
    }
    if (flag_latent) {
        for (std::int32_t e = 1; e <= nels; ++e) {
            for (std::int32_t L = 1; L <= driver_state::nlays; ++L) {
                k_ij(g, e, L, 1) = nch;
                k_ij(g, e, L, 2) = 0;
                // The spreading may deliver outside the fit windows, up to the last channel.
                for (std::int32_t n = 1; n <= nch; ++n) b_ijk(g, e, L, n) = 0.0f;
            }
        }
    }
    if (!flagchain) ifwhmx2(g) = forceroi(g) ? xiniforce(g) : ifwhmx2ini(g);

    if (element_sum.size() < static_cast<std::size_t>(nch) + 1) {
        element_sum.assign(static_cast<std::size_t>(std::max(nchcompr_max, nch)) + 1, 0.0f);
    }
    const bool per_layer_walk = autolayer(g) || trans_geo(g);
    const std::int32_t grid_top = static_cast<std::int32_t>(evals.ubound(1));

    // 3. Every isotope of every element.
    for (std::int32_t iel = 1; iel <= nels; ++iel) {
        std::fill(element_sum.begin(), element_sum.begin() + nch + 1, 0.0f);
        flag_newkern = true;
        for (std::int32_t iso = 1; iso <= nisotop(iel); ++iso) {
            if (!fsigfact(iel, iso, g)) continue;
            for (std::int32_t n = 1; n <= nch; ++n) counts(n) = 0.0f;
            const float factor = exp_par(4, g) * cinc(g) * sigfact(iel, iso, g);
            const float K = deltak(iel, iso, g);
            const float A = ABUN(iel, iso);
            const std::int32_t k0 = layzero(g, iel);
            const std::int32_t jtop = std::min(per_layer_walk ? nsub : k0, grid_top);
            std::int32_t position = 1;
            for (std::int32_t j = 2; j <= jtop; ++j) {
                if (f_s_as(g)) {
                    const float f =
                        slab_entry_points().S_ANGULAR_SPREAD(iel, EIN(g, j), 1, position);
                    scater(j) = cp(j, iel) * A * ntot(g, j) * f;
                    evals(j) = K * EIN(g, j) * f + eout(g, j, iel);
                } else {
                    scater(j) = cp(j, iel) * A * ntot(g, j);
                    evals(j) = K * EIN(g, j) + eout(g, j, iel);
                }
            }
            if (!per_layer_walk) {
                if (k0 + 1 <= grid_top) evals(k0 + 1) = K * EIN(g, k0 + 1) + eout(g, k0 + 1, iel);
                EXPAND(factor, iel, iso);
            } else {
                for (std::int32_t j = std::min(nsub + 1, inlays); j <= inlays; ++j) evals(j) = 0.0f;
                EXPANDAUTOL(factor, iel, iso);
            }
            for (std::int32_t n = 1; n <= nch; ++n) element_sum[n] += counts(n);
            if (verbose3) WRITE_VERBOSITY3(factor, iel, iso);
        }

        // 4. Multiple-scattering polynomial below the element's cutoff channel. Only the
        // computed range enters the total, so only it enters the partial spectrum too.
        const std::int32_t m = std::min(std::max(mscutoff(iel, g), first), nch);
        const float c1 = mspoly(iel, 1, g);
        const float c2 = mspoly(iel, 2, g);
        const float c3 = mspoly(iel, 3, g);
        const float c4 = mspoly(iel, 4, g);
        for (std::int32_t n = 1; n <= nch; ++n) {
            if (n < first || n > last) {
                counts(n) = 0.0f;
            } else if (n < m) {
                const float x = static_cast<float>(n);
                counts(n) = (((c4 * x + c3) * x + c2) * x + c1) * element_sum[n];
            } else {
                counts(n) = element_sum[n];
            }
        }

        // 5. Surface asperities of the element's spectrum.
        if (rough_sw(4) == 1) GURBICH_ROUGHNESS(iel, 1);

        // 6. Into the total.
        for (std::int32_t n = first; n <= last; ++n) totspc(n, g) += counts(n);

        // 7. The element's partial spectrum, smeared as the total will be.
        if (keep_partials) {
            if (smear_after) {
                if (kernel_due) {
                    ICONV();
                    kernel_due = false;
                }
                CONVFWHM(1);
            }
            for (std::int32_t n = 1; n <= nch; ++n) partial(iel, n, g) = counts(n);
        }
    }

    // 8. Surface asperities of the whole spectrum.
    if (rough_sw(4) == 1) GURBICH_ROUGHNESS(0, 2);

    // 9. Detector resolution of the total.
    if (smear_after) {
        if (kernel_due) ICONV();
        CONVFWHM(0);
    }

    // 10. Detector efficiency.
    if (effi_flag(g)) {
        for (std::int32_t n = first; n <= last; ++n) totspc(n, g) *= channel_efficiency(g, n);
    }

    // 11. Latent-variable hooks of the Bayesian chain.
    if (flag_latent) {
        ep.VERIFY_LATENT();
        ep.CONV_LATENT();
        ep.MAKE_LATENT();
    }

    // 12. Final calculation: no counts below zero energy; partials through the efficiency.
    if (flagfinal) {
        for (std::int32_t n = first; n <= last; ++n) {
            if (CHANNEL2E(n) >= 0.0f) continue;
            totspc(n, g) = 0.0f;
            if (keep_partials) {
                for (std::int32_t e = 1; e <= nels; ++e) partial(e, n, g) = 0.0f;
            }
        }
        if (keep_partials && effi_flag(g)) {
            for (std::int32_t n = first; n <= last; ++n) {
                const float f = channel_efficiency(g, n);
                for (std::int32_t e = 1; e <= nels; ++e) partial(e, n, g) *= f;
            }
        }
    }

    // 13. Counting noise.
    if (poisson_noise && !pure_simulation) {
        for (std::int32_t n = 1; n <= nch; ++n) totspc(n, g) = RPOISSON(totspc(n, g));
    }
}

}  // namespace qvr
