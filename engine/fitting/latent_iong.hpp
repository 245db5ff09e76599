#pragma once
// The one-spectrum tools of the linearised updates: the weighted least-squares step of the
// current spectrum's residuals against its derivative spectrum, and the evaluations that
// store a recomputed spectrum (or a layer's PIXE line yields) as one of the three points of
// the derivative.
//
// Shared names used here: x2_not_standard is `x2_standard`, cutoff_sq `log_cutoff_sq`.

#include <cstdint>

namespace qvr {

// Step and standard deviation from spectrum iong alone: writes the window starts
// xinir(iong, .) (the first raised by ifwhmx2(iong), the others to at least that), sums over
// the windows the derivative latent_diff against the residual mcmcdata - partial(2, .) with
// the variance mcmcvar (logarithmically down-weighted beyond the cut-off unless the plain
// figure of merit is asked for), and sets delta_latent (clamped to [dp_min, dp_max]) and
// sigma_latent. Both are 0 when the weighted sum of squared derivatives is 0 and sigma_latent
// is 0 when the sums leave no positive variance.
void LATENT_FUNCTION_IONG();

// Recomputes spectrum iong and stores totspc over its fit range as evaluation j (1..3) in
// partial(j, ., iong).
void DIF_LIMITS_IONG_K(std::int32_t j);

// Recomputes spectrum iong and stores the fitted line yields of element el, where measured
// (intensity at least 1), as evaluation j of layer lay in the per-layer PIXE records.
void DIF_LIMITS_PIXE_K(std::int32_t el, std::int32_t lay, std::int32_t j);

}  // namespace qvr
