#pragma once
// The end of the Markov chain of one sample: `ERFINAL` turns the chain sums into means and
// standard deviations (of the samples themselves, not of the mean). Those of compositions, part
// amounts, densities, roughness and formula parameters stay in the shared result arrays for the
// report; the depth profiles ("mcmc" files), the sampled stopping curve ("stop") and the sampled
// cross-section table ("cros") are written to files, each replacing any older file of its name.
// It also puts back the best-fit stopping coefficients and cross-section values, which the
// report and the following simulation use, and leaves `iong` at the spectrum of the sampled
// stopping curve.
//
// Shared names used here: as in mcmc_ini.hpp.

#include <cstdint>

namespace qvr {

// No arguments, no result. The number of states is `ermedav_count`; with none, nothing is
// formed and no file is written.
void ERFINAL();

// Mean and deviation of n samples from the sum s and the sum of squares s2:
// mean = s / n, v = s2 - n mean^2, deviation = sqrt(v / n) when v > 0, else 0.
struct ChainMoments {
    double mean = 0.0;
    double deviation = 0.0;
};
ChainMoments chain_moments(double s, double s2, double n);

}  // namespace qvr
