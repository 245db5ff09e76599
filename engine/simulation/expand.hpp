#pragma once
// Yields of the internal layers of one element and isotope turned into channels of the
// current spectrum `iong`.
//
// The caller (SPCTRM) fills, for internal layers 2 .. layzero(iong, iel) (EXPAND) or
// 2 .. nsub (EXPANDAUTOL), the yield weight scater(j) = cp(j, iel) x abundance x ntot(iong, j)
// and the detected energy evals(j) of a particle scattered by the isotope at the top of
// internal layer j, and clears `counts`. Each piece of yield w with beam energies E1 .. E2 is
// R x S x factor x w / Em^2 (Em the mean beam energy, R and S the non-Rutherford ratio and the
// screening factor of CROSSSECTION_SCREENING), times the resonance ratio and the angle-averaged
// factor where they are switched on. With fwhmconv(iong, iel) below 2 it is added to
// counts(channel) (and to the per-layer partial spectra with flag_latent); otherwise it is
// spread by the depth-dependent convolution (CONVDEPT, or CONVDEPT_GAMMA for the gamma shape).
// With fwhmconv 1 and flagfwhm > 1 `counts` is finally smeared with the detector resolution.
//
// Channel n receives the yield between calibration positions n - 1 and n.

#include <cstdint>

namespace qvr {

// Walks the channels of the spectrum from the element's lowest detected energy up to its last
// channel xfinel(iel, iong), taking for each the part of the cumulative yield between the
// detected energies of the channel's two edges. `factor` is exp_par(4) x cinc x sigfact of the
// isotope. Reads evals(layzero + 1) as well.
void EXPAND(float factor, std::int32_t iel, std::int32_t iso);

// Walks the internal layers (automatic internal layers, transmission) and spreads each one's
// yield uniformly over the calibration positions its detected energies span; an internal layer
// whose positions leave channels 1 .. nchcompr(iong) gives nothing. Writes evals(1) and
// evals(nsub + 1), EIN(iong, nsub + 1) (extrapolated one entry past the grid).
void EXPANDAUTOL(float factor, std::int32_t iel, std::int32_t iso);

}  // namespace qvr
