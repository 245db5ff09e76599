#pragma once
// Run-wide scalars of the engine: the identity texts, the standard sizes the technical file may
// change, the fixed limits that size the arrays, the physical and numeric constants, the
// pile-up model coefficients, and the run options taken from the command line and the
// technical file. `FUNDAMENTAL` (engine/driver/fundamental.hpp) sets the built-in values once
// at start-up; `READTCN` (engine/input/readtcn.hpp) sets the run options.
//
// The initial values below are the built-in ones too, so code that runs before FUNDAMENTAL
// (tests of single readers, for instance) sees the same limits.
//
// Types: a 4-byte real is `float`, an integer `std::int32_t`, a logical `bool`; the 0/1
// switches are integers.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/runtime/ftext.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

// A small array of fixed size, indexed from 1 as the numerical code indexes it: `ord(5)` is
// the selection of sample 5. Indices are checked when QVR_CHECK_BOUNDS is defined.
template <class T, std::size_t N>
struct StaticArray {
    T v[N]{};

    static constexpr std::size_t size() { return N; }
    T& operator()(std::ptrdiff_t i) { return v[checked(i)]; }
    const T& operator()(std::ptrdiff_t i) const { return v[checked(i)]; }
    void fill(const T& value) {
        for (auto& e : v) e = value;
    }
    T* begin() { return v; }
    T* end() { return v + N; }
    const T* begin() const { return v; }
    const T* end() const { return v + N; }

  private:
    static std::size_t checked(std::ptrdiff_t i) {
#ifdef QVR_CHECK_BOUNDS
        if (i < 1 || i > static_cast<std::ptrdiff_t>(N)) {
            stop(" Index out of bounds: fixed array of " + std::to_string(N) + ", index " +
                 std::to_string(i));
        }
#endif
        return static_cast<std::size_t>(i - 1);
    }
};

// ---- identity texts (banner, time stamps of the result files) ----
extern FText<3> prog_name;      // "QVR"
extern FText<4> prog_version;   // "9.6i"
extern FText<7> prog_date;      // build date
extern FText<7> prog_revision;  // revision date

// ---- standard sizes; the technical file may replace the first three ----
extern std::int32_t inlays_std;   // internal layers of the depth grid (also inlays_standard)
extern std::int32_t icross_std;   // cross-section table points (also icross_standard)
extern std::int32_t innstop_std;  // stopping-power table points (also innstop_standard)
extern std::int32_t icross_max;   // largest icross the per-sample sizing allows

// ---- fixed limits ----
extern std::int32_t nlay_max;          // layers of a structure or profile
extern std::int32_t nexp_par;          // experimental parameters of a spectrum
extern std::int32_t niso_max;          // isotopes of an element
extern std::int32_t nfoil_max;         // layers of a foil, beam foil, dead or active layer
extern std::int32_t nsub_max;          // sub-molecules of one molecule
extern std::int32_t nfoilstep_max;     // energy steps of the foil tables (from 0; nfoilstep)
extern std::int32_t ncross_max;        // points of a tabulated cross section (from 0; nnr_max)
extern std::int32_t nstopfile_max;     // points of a stopping table read from a file
extern std::int32_t ngamma_max;        // points of one gamma-distributed parameter
                                       // (n_recursive_max); the structure reader may change it
extern std::int32_t ngamma_total_max;  // largest product of the gamma point counts of a sample
extern std::int32_t nseg_max;          // segments of a thickness distribution
extern std::int32_t ndelta_max;        // delta entries of a thickness distribution
extern std::int32_t nzeta_max;         // points of the straggling zeta tables
extern std::int32_t nscreen_max;       // points of a screening-correction table
extern std::int32_t ndepth_nrp_max;    // depth points of the straggling of a resonance spectrum
extern std::int32_t nrough_par;        // roughness parameters of a layer
extern std::int32_t nlini_max;         // moves per temperature step of the annealing
extern std::int32_t nel_max;           // elements of the element tables (H to U)

// Samples a batch may hold, and so the length of the selection `ord`.
inline constexpr std::int32_t nsample_max = 359;

// ---- constants (single precision) ----
extern float pi;
extern float sqrt2pi;
extern float echarge;  // elementary charge, C
extern float avogadro;
extern float emass_u;         // electron mass in atomic mass units
extern float ruth_pref;       // Rutherford yield prefactor (also cruth)
extern float ruth_pref2;      // (e^2/(4 pi eps0)/4)^2 in keV^2 cm^2 (also cruth0)
extern float log_cutoff_std;  // the cut-off value that is not reported (also log_cutoff0_std)
extern float bes_min;         // beam energy spread FWHM, keV, when a spectrum gives none
                              // (also fwhm_beam0)
extern float gamma_tail;      // quantile at which a gamma distribution is cut

// Coefficients of the four auxiliary functions of the pulse-shape pile-up model
// f_q(x) = a_q x^b_q (1-x)^c_q e^(d_q x): entry q of each group; entry 5 stays 0. The
// pulse-pair timing only reads them.
extern StaticArray<float, 5> pileup_a;
extern StaticArray<float, 5> pileup_b;
extern StaticArray<float, 5> pileup_c;
extern StaticArray<float, 5> pileup_d;

// Channels of the pile-up calculation until the pile-up driver sets it (also npilech).
extern std::int32_t npileup_ch;
// From the file "pilespeed": 0 none, 1 all channels, else a power of two (also pilespeed).
extern std::int32_t ipilespeed;

// ---- engine directory ----
// PATHQVR, 200 positions, blank-padded; blank means the working directory.
extern FText<200> enginedir;

// ---- command line (run control) ----
extern FText<132> namebatch;                        // batch file name with ".spc" (also NAMEBATCH)
extern StaticArray<std::int32_t, nsample_max> ord;  // 1 = process sample s (also isel)
extern std::int32_t runtype;     // option character minus '0'; 0 simulate (also itype, run_type)
extern bool pure_simulation;     // option p (also flagpure, flag_puresim)
extern bool poisson_noise;       // second character p (also flagpoisson)
extern bool local_search;        // local search from a profile file (also flagprf)
extern std::int32_t fit_method;  // 1 simulated annealing
extern bool x2_normalised;       // figure of merit normalised (also flagnorm)
// Plain figure of merit without the logarithmic cut-off; argument 10 "0" or blank
// (also x2_pure, pure_chi2, x2_not_standard; the complement is printed as "standard").
extern bool x2_standard;
extern float log_cutoff0;            // logarithmic cut-off, at least 1
extern float log_cutoff;             // its working copy
extern float log_cutoff_sq;          // square of the cut-off (also log_cutoff2)
extern bool prf_per_sample;          // each sample starts from its own profile file
extern bool files_per_sample;        // the batch is read from an earlier result batch
extern std::int32_t maxchannels;     // channels kept before a spectrum is compressed
extern std::int32_t convolute_fwhm;  // 0/1 (also iconv)
extern std::int32_t use_isotopes;    // 0/1 (also flagiso)
extern std::int32_t smooth_data;     // 0/1 (also ismooth)
extern std::int32_t pbp_profile;     // 0/1 (also ipbp)
extern std::int32_t pbp_element;     // atomic number from non_ruth.cor, 0 without it
extern FText<12> pbp_file;           // stem of the point-by-point file names
extern std::int32_t pbp_skip_low;
extern std::int32_t pbp_skip_high;

// ---- technical file and annealing presets ----
extern std::int32_t flagoldb;  // -1 simulate, 2 local search, 3 annealing from the profile
                               // file; non-zero runs the local search (also imethod)
extern bool simann_prf;        // the annealing starts from the profile file
extern StaticArray<std::int32_t, 11> flag4par;  // fit switches of the experimental parameters
extern float chconv;                            // allowed change of the gain (column 1)
extern float choff;                             // of the offset, channels (column 2)
extern float chsolcha;                          // of charge times solid angle (column 4)
extern float chquad;                            // of the quadratic calibration term (column 5)
extern std::int32_t flagmsfit_standard;         // the multiple-scattering polynomial varies
extern float chmspoly;                          // its allowed change factor
extern float xacc0;
extern float ak;
extern float bk;
// Where `ak` and `bk` were read ("qvr.tcn, line 8"); empty when a preset gave them.
extern std::string tcn_cooling_source;
extern float al;
extern float bl;
extern std::int32_t maxtrans;
extern float error1;
extern float error2;
extern float Tminimo;
extern float accmax;
extern float factnlay;      // (also layer_factor)
extern float xdminx_ref;    // built-in reference of xdminx, 100
extern float xdminx;        // minimum sublayer thickness, 0.1 to 200
extern float maxthick;      // largest total thickness; the stopping set-up may raise it
extern float maxthick_tcn;  // the value of the technical file or preset it starts from
extern std::int32_t nlini;
extern std::int32_t f4_nlays;                 // number of layers varies (copied into flag4par(9))
extern std::int32_t f4_thick;                 // thicknesses vary (flag4par(10))
extern std::int32_t f4_comp;                  // compositions vary (flag4par(11))
extern StaticArray<std::int32_t, 2> flagndp;  // the two NDP background parameters vary
extern StaticArray<float, 2> chndp;           // their allowed change factors

// ---- set by the Bayesian-inference driver for the rest of the run ----
// Probability with which a three-coefficient move of the stopping curve (annealing and chain
// moves) also runs the local search inside the chain; 0 until the first chain of the run, and
// never reset per sample.
extern float p_local_search;

// The annealing schedule of the sample, set by the fit set-up (INITIA) before the annealing
// runs: initial temperature, cooling factor and moves proposed at each temperature.
extern float anneal_t0;
extern float anneal_cool;
extern std::int32_t anneal_moves;

}  // namespace qvr
