#pragma once
// The final calculation of a sample: every spectrum is computed once more over its whole
// channel range, with the lowest energies the simulation and the slab calculation must reach
// set from the whole range, the straggling, double-scattering and DEPTH spreads brought up to
// date, and the corrections that only the final result gets: the multiple-scattering
// refit of a simulate-only run, pile-up and Poisson noise of a pure simulation, and the
// per-spectrum post-processing. The fit's regions, kernel widths and (in fits) figures of
// merit are put back afterwards, so the fit's report is unchanged.
//
// Shared names used here: itype is the run option `runtype`, flagpure `pure_simulation`,
// flagpoisson `poisson_noise`, ipbp `pbp_profile`, flag_partial the driver's `flagfinal`,
// the module's particle kind the slab engine's `ipart`.

#include <cstdint>
#include <functional>

namespace qvr {

// Extra-output switches that only the final calculation of a sample with a verbosity of 2 or
// more turns on: the latent-variable output (verbose2b) and, from verbosity 3, the
// per-layer tables of the spectrum routines (verbose3).
extern bool verbose2b;
extern bool verbose3;

// The routines the final calculation reaches that neither the driver's table
// (engine/driver/entry_points.hpp) nor the fitting seam holds. Each shipped entry is the
// routine itself. Tests replace entries with recording fakes.
struct ParspecSeam {
    std::function<float(std::int32_t)> CHANNEL2E;          // energy of a channel of iong
    std::function<void(std::int32_t&)> XFINMAX;            // signal edges of spectrum g
    std::function<void()> XPILEUP;                         // pile-up spectrum pup of iong
    std::function<void()> INITIALISERECURS;                // distributed-thickness layers
    std::function<void()> CALC_NPTS_GAMMA;                 // their thickness grid
    std::function<void(std::int32_t&)> CHECK_RECALC_IONG;  // adds the spectra linked to g
    std::function<void()> POSTPRO;                         // post-processing of iong
};

ParspecSeam& parspec_seam();
ParspecSeam shipped_parspec_seam();
void restore_parspec_seam();

// The final calculation of the current sample `is`; leaves iong at ngeom(is) + 1.
void PARSPEC();

}  // namespace qvr
