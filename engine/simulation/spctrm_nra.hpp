#pragma once
// The simulated nuclear-reaction spectrum (NRA, and neutron depth profiling) of the current
// spectrum `iong`, on the grid LAYERM has just cut. One reacting element nraelem(iong), whose
// product energy at the detector the slab engine gives directly for every internal layer; its
// cross section is the tabulated one averaged over each piece's beam energies. The total starts
// from zero; the background (and, for the spectrum that carries it, the exponential background
// of neutron depth profiling) is added after the resolution and the efficiency, so that the
// partial spectrum kept in the final calculation holds neither.
//
// Shared names used here: flag_partial is the driver's `flagfinal`; flag_chain is the
// structure reader's `flagchain`; flag_puresim and flag_poisson are `pure_simulation` and
// `poisson_noise`; flag_anyrough is `f_rough`; abun is `ABUN`.

#include <cstdint>

namespace qvr {

// The spectrum of the current geometry iong (nraflag set). Sets inverseenergy(iong) when the
// detected product energy changes its direction with depth somewhere on the grid.
void SPCTRM_NRA();

// Yields of the reacting element's internal layers 2 .. nsub in channels of `counts`: each
// internal layer's yield factor x sigma x scater(j) is spread uniformly over the calibration
// positions its two detected energies span; one whose positions leave channels
// 1 .. nchcompr(iong) or fall on one position gives nothing. `factor` is the normalisation
// (1e-21 / e) x cinc x exp_par(4). Writes evals(1), evals(nsub + 1) and EIN(iong, nsub + 1)
// (extrapolated one entry past the grid, never below 0).
void EXPANDNR(float factor, std::int32_t iel, std::int32_t iso);

}  // namespace qvr
