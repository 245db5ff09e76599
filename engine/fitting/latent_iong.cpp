/*
 * Works on the single spectrum iong: one routine turns its residuals into a clamped step, the
 * others refill the evaluation slots behind the derivative. LATENT_FUNCTION_IONG recomputes
 * nothing, so latent_diff must be formed and slot 2 must hold the present spectrum beforehand.
 */
#include "engine/fitting/latent_iong.hpp"

#include <algorithm>
#include <cstddef>

#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/latent_diff.hpp"
#include "engine/simulation/initpixe.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

void LATENT_FUNCTION_IONG() {
    const std::int32_t g = iong;
    xinir(g, 1) = xini(g, 1) + ifwhmx2(g);
    // With xini(g, 1) = 100 and a margin of 8, a second window starting at 105 also starts at 108.
    for (std::int32_t r = 2; r <= nrois(g); ++r) xinir(g, r) = std::max(xini(g, r), xinir(g, 1));
    LatentSums s;
    for (std::int32_t r = 1; r <= nrois(g); ++r) {
        for (std::int32_t k = xinir(g, r); k <= xfin(g, r); ++k) {
            s.add(latent_diff(k, g), mcmcdata(k, g) - partial(2, k, g), mcmcvar(k, g));
        }
    }
    s.step(dp_min, dp_max, delta_latent, sigma_latent);
}

void DIF_LIMITS_IONG_K(std::int32_t j) {
    fit_seam().CALC_FUNCTION_IONG();
    keep_spectrum_point(j, iong);
}

void DIF_LIMITS_PIXE_K(std::int32_t el, std::int32_t lay, std::int32_t j) {
    fit_seam().CALC_FUNCTION_IONG();
    const PixeFit& fit = PIXEFIT(iong, el);
    PixeRecord& point = PIXERESULTS_nlay(el, lay, j);
    for (const int c : latent_lines::cells) {
        if (latent_line_fitted(iong, el, c))
            point.line(c) = fit.pixarea[static_cast<std::size_t>(c)];
    }
}

}  // namespace qvr
