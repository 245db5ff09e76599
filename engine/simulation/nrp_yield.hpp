#pragma once
// Nuclear resonance profiling: the cross section of the resonant element averaged over the
// beam's energy distribution in a slab, and the yield of one beam energy summed over the
// slabs. The beam at mean energy E is either a Gaussian (mode 1) or a gamma-distributed energy
// loss below the incident energy, widened by the incident beam's Gaussian spread (mode 2).
//
// The cross-section table is handed over as plain vectors read from index 0: `ecross`(0..n)
// ascending energies (keV), `cross`(0..n) values (linear between points), `intcross`(0..n) the
// running integral from point 0, and `indexcross`(0..m): for the lookup bin k of width w
// (energies k w .. (k + 1) w) the number of a table interval at or below the bin's start.
// Nothing is kept between calls but the caller's own in/out variables and work lists.

#include <cstdint>
#include <functional>
#include <vector>

namespace qvr {

// The cross-section table of one call.
struct NrpTable {
    const float* ecross = nullptr;
    const float* cross = nullptr;
    const float* intcross = nullptr;
    std::int32_t n = 0;  // number of the last table point
    const std::int32_t* indexcross = nullptr;
    float w = 1.0f;      // width of the lookup bins
    std::int32_t m = 0;  // number of the last lookup bin
};

// Work lists of RESONANCE_NRP (the energy points of one slab and the mean cross section at
// each point). They grow to the table size on first use and are kept by the caller, so a run
// allocates them once per sample rather than once per slab.
struct NrpWork {
    std::vector<float> energy;
    std::vector<float> s;
    // Test seam: when set, stands in for RESONANCE_NRP_SINGLE(E, spread) at every point.
    std::function<float(float E, float spread)> single;
};

// The energy-loss grid of mode 2 at mean energy E with loss spread s (the part of the total
// spread not due to the incident beam) below the incident energy E0: mean loss Q (at least
// 1e-4), gamma shape a and rate r, N + 1 loss bins from U down to L in steps V (negative), and
// K beam-spread bins on each side (set by RESONANCE_NRP_SINGLE).
struct NrpLossGrid {
    float Q = 0.0f;
    float a = 0.0f;
    float r = 0.0f;
    std::int32_t N = 0;
    float U = 0.0f;
    float L = 0.0f;
    float V = 0.0f;
    std::int32_t K = 0;
};
NrpLossGrid nrp_loss_grid(float E, float s, float E0);

// Mean of the table over the window of the given width centred on E; the window is cut at 0
// energy, and the last table value holds at and above the last point.
float INTERP_SIGMA(float E, const float* ecross, const float* cross, const float* intcross,
                   std::int32_t n, float width, const std::int32_t* indexcross, float w,
                   std::int32_t m);
float INTERP_SIGMA(float E, float width, const NrpTable& t);

// The cross section averaged over the beam's energy distribution of mean E. spread: total
// energy spread (one standard deviation) at that depth; E0: incident energy; beam_spread: the
// incident beam's standard deviation; mode 1 (Gaussian) or 2 (gamma-distributed loss); any
// other mode gives 0.
// `observed`, when given, receives the loss grid of a mode-2 call that reaches it.
float RESONANCE_NRP_SINGLE(float E, float spread, std::int32_t mode, float E0, float beam_spread,
                           const NrpTable& t, NrpLossGrid* observed = nullptr);

// Mean over the slab from E_top down to E_bottom of RESONANCE_NRP_SINGLE, by Simpson's rule on
// points that include every table energy inside the slab below table number `index`. On return
// index is 0. `cached`, when not negative, is taken as the value at E_top; it receives the value
// at E_bottom. nwork bounds the energy points of one slab (at least the table size).
float RESONANCE_NRP(std::int32_t& index, float E_top, float E_bottom, float spread_top,
                    float spread_bottom, float& cached, std::int32_t mode, float beam_spread,
                    float E0, const NrpTable& t, std::int32_t nwork, NrpWork& work);

// Integrand of ROMBERG.
using RombergFunction = float (*)(float x, float p1, float p2);

// Romberg integral of f(x, p1, p2) from a to b. step (in/out) is the first step, reduced to its
// whole-number part and held to |b - a| (b - a itself when that part is 0); the first row then
// takes the nearest whole number of steps and stretches them to end exactly at b. tol <= 0
// does nothing (result untouched); a = b gives result 0 and step 0. Stops when a row's last
// two entries differ by less than tol, after at most 20 rows.
void ROMBERG(float a, float b, float tol, float& step, RombergFunction f, float p1, float p2,
             float& result);

// Gamma probability density with shape a and rate r at x: 0 for x < 0, x below 1e-4 taken as
// 1e-4.
float GAMMA_DIST(float x, float a, float r);

// Natural logarithm of the gamma function (a six-term rational approximation, x > 0).
float LN_GAMMA(float x);

// Summed yield of n slabs: 0.0062415097 x path x scale x efficiency x the sum over k = 1..n of
// thickness(k) cross(k) flux(k). The three vectors are read from their first element (k = 1).
float NRP_NPB(std::int32_t n, const float* thickness, float path, const float* cross,
              const float* flux, float scale, float efficiency);

// The slab engine's entries for the current geometry iong (resonance element nraelem(iong),
// its table copied to sigma_nrp_xnr/sigma_nrp_data/sigma_nrp_intdata positions 1..nnrp + 1):
// the mean cross section over internal layer j at beam point inrp, and the yield of the point.
// The spread-table search position runs on from slab to slab and starts again at j = 2; the
// work lists are the module's own, kept for the sample.
extern NrpWork nrp_slab_work;
extern std::int32_t nrp_spread_pos;
float nrp_slab_cross_section(std::int32_t j);
float nrp_slab_yield(std::int32_t n, float cinc, float q, float eff);

}  // namespace qvr
