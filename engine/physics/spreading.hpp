#pragma once
// Energy-spread convolution of the slab-to-channel conversion: every channel yield of an
// element is spread over the neighbouring channels with the energy distribution that the
// element's energy-spread table depth(iong, iel, ., .) gives at the channel's energy, with a
// Gaussian (CONVDEPT, CONVDEPTNRA) or a gamma-shaped loss distribution (CONVDEPT_GAMMA). Also
// the mean and kept fraction of an energy distribution cut at zero energy (LOWE_DEPT), which
// the slab engine uses.
//
// The spectrum builders hand over, before each call: the energy `emean`, the base channel
// `ichan` (B) and the input window values(-nkern_lo .. nkern_hi) of unspread yields; once per
// element the table search start `idepthcur` = idepth(iong, iel) and the rebuild flag
// `flag_newkern`. The spread yields are added to `counts`; with `flag_latent` also to
// b_ijk(iong, iel, layer, .), whose channel range k_ij(iong, iel, layer, 1 .. 2) widens to the
// channels reached.

#include <cstdint>
#include <span>

namespace qvr {

// ---- hand-over between the spectrum builders and the convolution ----
extern float emean;             // energy at which the kernel is wanted (keV)
extern std::int32_t ichan;      // base channel B
extern std::int32_t nkern_lo;   // input window below B; the gamma routine returns its reach
extern std::int32_t nkern_hi;   // input window above B; likewise
extern std::int32_t idepthcur;  // remembered point of the table search
extern bool flag_newkern;       // rebuild the kernel at the next call
extern bool& flag_latent;       // per-layer partial spectra of the latent-variable moves (flagnewb)

// Gaussian spreading at `emean` with the width of table plane `plane` (2: the FWHM). Targets
// outside the fit windows xini(iong, 1) .. xfin(iong, nrois(iong)) are dropped. The kernel is
// reused while the width interpolated inside the table moves by less than 0.2 % and
// flag_newkern is clear; flag_newkern is cleared on return.
void CONVDEPT(std::int32_t iel, std::int32_t layer, std::int32_t plane);

// The same for a reaction spectrum at energy E, with the FWHM plane, a search from the surface
// at every call and a remembered width of its own per geometry; the base channel keeps its
// yield whenever it is a channel (>= 1). flag_newkern is not looked at.
void CONVDEPTNRA(std::int32_t iel, float E, std::int32_t layer);

// Gamma-shaped spreading: mean loss from the surface signal evals(2) to channel B, standard
// deviation from the table (plane 2 with the detector part removed). On return nkern_lo and
// nkern_hi give the channels reached (B - nkern_lo .. B + nkern_hi). Clears flag_newkern.
void CONVDEPT_GAMMA(std::int32_t iel, std::int32_t layer, std::int32_t plane);

// Gamma density with shape k and rate l at x: 0 for x < 0, x below 0.1 taken as 0.1.
float PGAMMA(float x, float k, float l);

using PgammaFunction = float (*)(float x, float p1, float p2);

// Romberg integral of f(x, p1, p2) over [a, b] with at most `rows` rows (work needs that many
// entries). On return rows is the number of rows used; status 0 converged (error < tol), 1 bad
// arguments (rows < 2, tol <= 0 or too little work space), 2 not converged (result is the last
// estimate).
void QUAROM_PGAMMA(float a, float b, float tol, std::int32_t& rows, float& step, PgammaFunction f,
                   float p1, float p2, std::span<float> work, float& result, float& error,
                   std::int32_t& status);

// Mean and kept weight of the part above zero energy of a Gaussian of mean E and variance
// lowe_strag(iel, k); (E, 1) when the variance is not positive or E >= 4.798526 sigma.
void LOWE_DEPT(std::int32_t iel, std::int32_t k, float E, float& mean, float& weight);

}  // namespace qvr
