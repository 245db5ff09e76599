#pragma once
// Screened-potential scattering (module VANTOREL) and the screening rows it gives for the
// letters b (Bohr), l (Lenz-Jensen), m (Moliere) and u (universal), with their curve cache in
// the folder scr of the engine directory.
//
// VANTOREL computes in double precision and atomic units: lengths in Bohr radii, energies in
// hartree, so that the Coulomb term is Z1 Z2 / r.

#include <cstdint>
#include <functional>
#include <string>

namespace qvr {

namespace vantorel {
// The module's constants and state of the last calculation.
inline constexpr double pi = 3.141592654;
inline constexpr std::int32_t ntab = 500000;  // table intervals N
inline constexpr double rmax = 10.0;          // table range in Bohr radii
inline constexpr std::int32_t nscan = 500;    // impact parameters of the scan
inline constexpr double pmax = 1.0;           // largest impact parameter
inline constexpr std::int32_t nmehler_max = 1024;

struct State {
    double z1 = 0, m1 = 0, z2 = 0, m2 = 0;
    double a = 0;        // screening length
    double e = 0;        // centre-of-mass energy
    double p = 0;        // impact parameter
    double r0 = 0;       // closest approach
    std::int32_t n = 0;  // Mehler order
    double x[nmehler_max + 1] = {};
    double w[nmehler_max + 1] = {};
};
State& state();
// PHI_PG(f), f = 0..N.
double phi_pg(std::int32_t f);

// Squared effective-charge fraction of the beam particle at E_lab keV in element jel. The
// shipped entry is EFFECTIVE_CHARGE_STATE(E, jel, 1).
using Gamma2Entry = std::function<float(float e_lab, std::int32_t jel)>;
Gamma2Entry& gamma2_entry();
// A screening function that replaces the letter's own in PREPARE_PHI_SCALING; empty in the
// engine (tests use it to switch screening off).
std::function<double(double)>& phi_override();
void restore_entries();
}  // namespace vantorel

double V_POT(double r);
double V_POT_PRIME(double r);
void PREPARE_PHI_SCALING(char letter);
void MEHLER(std::int32_t n);
void GET_RO();
void SCATTERING(double& theta);
void SCAN_B(double theta0, double dtheta, std::int32_t ntheta, double* cross_ratio);
double FUN(double u);
// Ratio of the screened to the Rutherford cross section for the beam of geometry iong on
// element iel (charge state from element jel) at E_lab keV and theta radians.
void GET_CROSS_RATIO(std::int32_t iel, std::int32_t jel, float e_lab, float theta, float& ratio,
                     char letter);

// ---- the screening row and its cache ----

// The ratio routine the row is built from (GET_CROSS_RATIO in the engine; tests pass fakes).
using CrossRatioEntry =
    std::function<float(std::int32_t iel, std::int32_t jel, float e_lab, float theta, char letter)>;
CrossRatioEntry& cross_ratio_entry();
void restore_cross_ratio_entry();

// The cache file name of a curve and its parts; empty when the name would not be safe or
// too long, or K lies outside 0..25 (the curve is then computed on the grid).
std::int32_t screen_range_index(float top_energy);
std::int32_t screen_angle_code(float theta);
std::string screen_file_name(std::int32_t iel, std::int32_t jel, float theta, std::int32_t k,
                             char letter);

// Reads a cache file into s_screenfile; status 0 when 250 values were read, else -1.
void READ_SCREEN(const std::string& name, std::int32_t& status);
// Writes s_screenfile(1..250) under name (through a temporary file); false when it could not.
bool WRITE_SCREEN(const std::string& name);

// Fills screenin(iel, 0:icross, iong) at the per-sample set-up: reads the profile file,
// applies the constraints and averages the curves of every element with the mean
// composition.
void POTENTIAL_SCREENING(std::int32_t iel);
// The same inside a fit: the mean composition comes from the layer compositions in memory
// and the profile is left as it is.
void POTENTIAL_SCREENING_FIT(std::int32_t iel);

}  // namespace qvr
