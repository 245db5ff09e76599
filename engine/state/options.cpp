/*
 * Defines the storage behind the run-wide settings, which other code reads and changes directly as
 * globals. Limits, constants and pile-up coefficients start with usable values, while most run
 * options start at zero or false until the command line or technical file is read. The numeric
 * scalars have constant initialisers, so they are valid before any dynamic initialisation in the
 * program.
 */
#include "engine/state/options.hpp"

namespace qvr {

FText<3> prog_name = "QVR";
FText<4> prog_version = "9.6i";
FText<7> prog_date = "30Riz16";
FText<7> prog_revision = "30Riz16";

std::int32_t inlays_std = 2000;
std::int32_t icross_std = 1000;
std::int32_t innstop_std = 1000;
std::int32_t icross_max = 4999;

std::int32_t nlay_max = 100;
std::int32_t nexp_par = 11;
std::int32_t niso_max = 10;
// The foil prescan accepts 10 layers and stops at 11; its message spells out the 10, so change
// both together.
std::int32_t nfoil_max = 10;
std::int32_t nsub_max = 20;
std::int32_t nfoilstep_max = 2000;
std::int32_t ncross_max = 5000;
std::int32_t nstopfile_max = 5000;
std::int32_t ngamma_max = 100;
// This bounds the product, not each count: 100 points times 10 just reaches it, while 100 times 11
// gives 1100 and exceeds it.
std::int32_t ngamma_total_max = 1000;
std::int32_t nseg_max = 50;
std::int32_t ndelta_max = 50;
std::int32_t nzeta_max = 500;
std::int32_t nscreen_max = 250;
std::int32_t ndepth_nrp_max = 250;
std::int32_t nrough_par = 4;
std::int32_t nlini_max = 100;
// The sizing scans stop when a 93rd element entry is to be added.
std::int32_t nel_max = 92;

float pi = 3.1415927f;
float sqrt2pi = 2.5066283f;
float echarge = 1.6021765e-19f;
float avogadro = 6.0221417e23f;
float emass_u = 5.4858e-4f;
float ruth_pref = 8088.5957f;
float ruth_pref2 = 1.2959356e-21f;
float log_cutoff_std = 10.0f;
float bes_min = 0.01f;
float gamma_tail = 1.0e-4f;

// With b positive and c negative, functions 1 to 3 vanish at x = 0 and grow without bound as x
// nears 1, so x must stay below 1. Entry 5 gives 0 because its factor a is 0.
StaticArray<float, 5> pileup_a{{0.35513693f, 0.15274353f, 0.14870599f, -0.51740748f, 0.0f}};
StaticArray<float, 5> pileup_b{{0.17153287f, 0.10105515f, 0.093670778f, 0.21323866f, 0.0f}};
StaticArray<float, 5> pileup_c{{-0.57870758f, -0.082833089f, -0.18135656f, 0.072162211f, 0.0f}};
StaticArray<float, 5> pileup_d{{0.8923533f, 0.90200865f, 0.16535719f, 1.2089304f, 0.0f}};

std::int32_t npileup_ch = 256;
std::int32_t ipilespeed = 0;

FText<200> enginedir;

FText<132> namebatch;
// Zero-initialised, so no sample is selected until the run control sets entries to 1.
StaticArray<std::int32_t, nsample_max> ord;
std::int32_t runtype = 0;
bool pure_simulation = false;
bool poisson_noise = false;
bool local_search = false;
std::int32_t fit_method = 0;
bool x2_normalised = false;
bool x2_standard = false;
// Zero lies below the permitted minimum of 1, so it only stands until the options are set.
float log_cutoff0 = 0.0f;
float log_cutoff = 0.0f;
float log_cutoff_sq = 0.0f;
bool prf_per_sample = false;
bool files_per_sample = false;
std::int32_t maxchannels = 0;
std::int32_t convolute_fwhm = 0;
std::int32_t use_isotopes = 0;
std::int32_t smooth_data = 0;
std::int32_t pbp_profile = 0;
std::int32_t pbp_element = 0;
FText<12> pbp_file;
std::int32_t pbp_skip_low = 0;
std::int32_t pbp_skip_high = 0;

std::int32_t flagoldb = 0;
bool simann_prf = false;
StaticArray<std::int32_t, 11> flag4par;
float chconv = 0.0f;
float choff = 0.0f;
float chsolcha = 0.0f;
float chquad = 0.0f;
std::int32_t flagmsfit_standard = 0;
float chmspoly = 0.0f;
float xacc0 = 0.0f;
float ak = 0.0f;
float bk = 0.0f;
std::string tcn_cooling_source;
float al = 0.0f;
float bl = 0.0f;
std::int32_t maxtrans = 0;
float error1 = 0.0f;
float error2 = 0.0f;
float Tminimo = 0.0f;
float accmax = 0.0f;
float factnlay = 0.0f;
float xdminx_ref = 100.0f;
float xdminx = 100.0f;
float maxthick = 0.0f;
float maxthick_tcn = 0.0f;
std::int32_t nlini = 0;
std::int32_t f4_nlays = 0;
std::int32_t f4_thick = 0;
std::int32_t f4_comp = 0;
StaticArray<std::int32_t, 2> flagndp;
StaticArray<float, 2> chndp;

float p_local_search = 0.0f;

float anneal_t0 = 0.0f;
float anneal_cool = 0.0f;
std::int32_t anneal_moves = 0;

}  // namespace qvr
