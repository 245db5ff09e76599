#pragma once
// The objective of every fit: brings the simulated spectra of the current sample up to date
// and returns the figure of merit X2 against the measured data (lower is better). Each
// spectrum's figure is kept in chig(iong); a spectrum not marked in recalc_iong keeps the
// figure of its last recalculation, so a move that touches one spectrum costs one figure.
//
// Runs once per fit move: nothing here allocates, and the channel loops run over the fit
// windows only.
//
// Shared names used here: the plain form is chosen by `x2_standard` (also x2_pure), the
// cut-off square is `log_cutoff_sq` (also log_cutoff2), the layer weight `factnlay` (also
// layer_factor), the run option `runtype` (also run_type), the running Markov chain the
// structure reader's `flagchain` (also mcmc_active, flag_bayes, flag_chain) and the layer
// count the driver's `nlays` (also nlay).

#include <cstdint>

namespace qvr {

// Numerator of the layer penalty, 100 - nlay x factnlay when a fit starts; the penalty is left
// out when it is not positive.
extern float x2_scale;
// Normalisation divisor: the spectra not summed into another one.
extern float x2_nspec;
// Channels (or PIXE line groups) that entered the figure computed last.
extern float x2_nchan;

// CALC_TOTSPC, then the plain or the cut-off sum. Leaves iong one past the last spectrum.
void NTESKSIM(float& X2);

// Sums of the per-spectrum figures: plain chi-square, and chi-square with the logarithmic
// cut-off.
void NTESKSIM_PURE(float& X2);
void NTESKSIM_LOG(float& X2);

// The figure of spectrum g into chig(g) and its count into x2_nchan.
void CALC_IONG_PURE(std::int32_t g);
void CALC_IONG_LOG(std::int32_t g);

}  // namespace qvr
