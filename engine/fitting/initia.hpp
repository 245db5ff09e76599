#pragma once
// The schedule of the annealing, derived from the starting state: the mean uphill step of
// random moves away from the initial guess (`AVERAGE_50`, or `AVERAGE_50T`, which counts only
// the steps the Metropolis test at the current starting temperature keeps), the number of
// moves per temperature from the number of free molecules and spectra, the cooling factor, and
// the noise-floor estimate of a spectrum's figure of merit.
//
// Moves, the objective and the draws come through the fitting seam; the initial guess through
// the driver's entry points.
//
// Shared names used here: anneal_p0 is `xacc0`, anneal_al/bl `al`/`bl`, anneal_ak/bk
// `ak`/`bk`, anneal_moves_max `maxtrans`; anneal_t0, anneal_moves and anneal_cool are the
// report's values of the same names.

#include <cstdint>

#include "engine/runtime/farray.hpp"

namespace qvr {

// Noise-floor estimate of each spectrum's figure of merit, set by INITIA (one per spectrum of
// the current sample).
extern FArray<float, 1> chimin;
// The annealing moves try a layer-composition move only in one move in ten; the chain sets
// it, INITIA clears it.
extern bool laycomp_rare;

// Prepares every spectrum of the selected sample for fitting (signal edges, smoothing,
// pile-up and background, noise floor) and, for an annealing run, builds the starting state
// and its schedule.
void INITIA();

// The mean uphill step over random moves from the initial guess.
void AVERAGE_50(float& dx2);
// The same over the uphill moves the Metropolis test at anneal_t0 keeps.
void AVERAGE_50T(float& dx2);
// The starting temperature of an annealing that starts from the profile file: trial
// temperatures until the kept uphill steps match the figure of merit, at most ten of them.
void profile_start_temperature();
// Moves per temperature and cooling factor from the molecules' ranges and the number of
// spectra, with their log lines.
void annealing_schedule();
// The noise floor of a spectrum's figure of merit from its summed squared deviations c over
// n fitted points; 0 without points.
float noise_floor(float c, std::int32_t n);

// Figure of merit of the annealing's starting state (the initial guess), set by INITIA.
extern float x2_0;
// Fitted data points of the sample over every fit window of every spectrum, counted by INITIA.
extern std::int32_t nchan_fit;

}  // namespace qvr
