#pragma once
// SIMS response: the profiled element's concentration per layer becomes a signal on a uniform
// depth grid (binned, smeared with a Gaussian depth resolution that may widen with depth, then
// passed through the response table that relates concentration to signal), and a measured
// profile is turned back into concentrations through the inverted table.
//
// Depths and thicknesses in nm, concentrations as fractions, the signal in the unit of the
// yield factor. The module state below is filled by the SIMS spectrum before each call; its
// tables are resized at each call and released with the sample (release_sims_tables).

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/runtime/farray.hpp"

namespace qvr {

// Points of the fixed response arrays sigma_x_sims / sigma_y_sims.
inline constexpr std::int32_t kSimsResponseMax = 1000;
// Bins of the depth grid at most.
inline constexpr std::int32_t kSimsBinsMax = 10000;

// ---- SIMS module state ----
// Response table (1 .. sims_nresp): concentration (ascending) and relative sensitivity.
extern FArray<float, 1> sigma_x_sims;  // 1 .. kSimsResponseMax, allocated on first use
extern FArray<float, 1> sigma_y_sims;
extern std::int32_t sims_nresp;  // points of the response table
extern float sims_norm;          // yield factor f
extern float sims_fwhm0;         // depth resolution at the surface (FWHM, nm), W0
extern float sims_dfwhm;         // its increase per nm of depth, g
extern float sims_step;          // depth step D (nm)
extern std::int32_t sims_ilast;  // deepest layer holding the element, L
extern std::int32_t sims_npts;   // bins of the depth grid (set by SIMS_CALC)
extern float sims_slope;         // last inverse segment: concentration = slope x signal
extern float sims_intercept;     //   + intercept (set by SIMS_PLINKET)
// SIMS_CALC: yield_sims(1, j) depth of bin centre j, yield_sims(2, j) signal;
// SIMS_PLINKET: yield_sims(1, i) concentration of measured value i.
extern FArray<float, 2> yield_sims;
extern FArray<float, 1> aux_y;              // smeared concentration per bin
extern FArray<std::int32_t, 1> index_sims;  // bin or value numbers by ascending value
extern FArray<float, 1> invsigma_x;         // signal of each response point
extern FArray<float, 1> invsigma_y;         // concentration of each response point

// Makes sure the fixed response arrays exist (1 .. kSimsResponseMax).
void ensure_sims_response_arrays();

// Releases the tables of the module (end of a sample).
void release_sims_tables();

// Test seam: called with a table's name before that table is sized; a hook that throws
// std::bad_alloc makes the sizing fail as an exhausted memory would. Empty: no hook.
extern std::function<void(std::string_view name)> sims_alloc_hook;

// The depth grid of SIMS_CALC for a profiled thickness T (nm) at the module's step and
// resolution: h bins of the surface kernel above the surface, o bins over T, a + 1 bins of
// the deepest kernel below it, nbin bins in all (at most kSimsBinsMax). All 0 without a
// positive step.
struct SimsGrid {
    std::int32_t h = 0;
    std::int32_t o = 0;
    std::int32_t a = 0;
    std::int32_t nbin = 0;
};
SimsGrid sims_grid(float T);

// Mean concentration over the depth bins [b D, (b + 1) D], b = 0 .. nbins - 1, into out[b]:
// each of the layers 1..L (thick_sims, conc_sims read from their first element) counts with
// its overlap with the bin; depths below layer L count with concentration 0.
void sims_bin_means(const float* thick_sims, const float* conc_sims, std::int32_t L, float D,
                    std::int32_t nbins, float* out);

// thick_sims(1..sims_ilast) layer thicknesses (nm), conc_sims(1..sims_ilast) concentrations;
// sigma_x / sigma_y the response table (1..sims_nresp). All vectors are read from their first
// element. Sets sims_npts, fills yield_sims(2, sims_npts) and aux_y.
void SIMS_CALC(const float* thick_sims, const float* conc_sims, const float* sigma_x,
               const float* sigma_y);

// data_sims(1..sims_npts) measured values; fills invsigma_x, invsigma_y and
// yield_sims(1, sims_npts) with the concentration of each value.
void SIMS_PLINKET(const float* data_sims, const float* sigma_x, const float* sigma_y);

// Reorders index(1..n) so that x(index(1)) <= x(index(2)) <= ... (a diminishing-gap insertion
// sort with gaps of powers of 5). x is read 1-based from x[0]; index holds 1-based numbers.
void SORT(std::int32_t n, const float* x, std::int32_t* index);

}  // namespace qvr
