#pragma once
// The PIXE library's reference data: the built-in symbols, masses and absorption grid, the
// readers of the absorption, fluorescence / Coster-Kronig, line-energy and detector
// calibration files, the detector-curve interpolation and the stopping tables of the ion in
// each element present. All files are read as streams of blank-separated tokens; keywords are
// compared without regard to case.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/pixe/pixe_records.hpp"

namespace qvr::pixe {

constexpr int symbol_count = 110;  // "--" at 0, then H ... Mt (109)
constexpr int mass_max_z = 92;     // the mass table and the data bases end here
extern const std::array<const char*, symbol_count> chemical_symbols;

struct AtomicMass {
    std::int32_t a;  // mass number of the most abundant isotope
    double isotope;  // its mass, u
    double natural;  // natural atomic mass, u
};
extern const std::array<AtomicMass, mass_max_z + 1> atomic_masses;  // index 0 zeros

// Energies (keV) of the absorption data base's coefficients.
constexpr int absorption_points = 34;
extern const std::array<double, absorption_points> absorption_grid;

// Z of a symbol of up to 3 characters, case-blind; an unknown symbol ends the run.
std::int32_t symbol_to_z(std::string_view symbol);

// Mass number of the most abundant isotope of z; `mass` gets the natural mass ('n') or that
// isotope's mass ('m').
std::int32_t Z2mass(std::int32_t z, double& mass, char option);

// One absorption record: [0] Z, [1]-[34] coefficients at the grid energies, [35] unused,
// [36]-[44] edge energies K, L1-L3, M1-M5, [45]-[62] below/above pairs per edge; coefficients
// in cm2 per 1e15 atoms.
using AbsorptionRecord = std::array<double, 63>;
namespace abs_pos {
constexpr int coef = 1;        // first of the 34 coefficients
constexpr int edge = 36;       // first of the nine edge energies
constexpr int edge_pair = 45;  // below, above of edge k at edge_pair + 2k, + 2k + 1
}  // namespace abs_pos

// One fluorescence record: [0] Z, [2]-[10] yields wK, wL1-L3, wM1-M5, [11]-[13] f12, f13, f23
// of L, [14]-[23] the M Coster-Kronig coefficients, [24]-[47] the relative line rates.
using FckRecord = std::array<double, 48>;
namespace fck_pos {
constexpr int yield = 2;
constexpr int l_ck = 11;
constexpr int m_ck = 14;
constexpr int rates = 24;
}  // namespace fck_pos

// One stopping table of the ion in one element (keV, keV per 1e15 atoms/cm2).
struct StoppingTable {
    std::int32_t npoints = 0;
    std::int32_t unused = 0;
    double emax = 0.0;
    double step = 0.0;
    double smax = 0.0;
    std::vector<double> E, S, dSdE;
};

// Readers. `present` has maxz + 1 entries, 1 for an element of the sample.
void read_absorption(const std::string& file, std::int32_t wanted,
                     std::vector<AbsorptionRecord>& table);
void read_fck(const std::string& file, std::int32_t wanted, std::vector<FckRecord>& table);
void read_line_energies(const std::string& file, const std::vector<std::int32_t>& present,
                        std::int32_t maxz, std::vector<LineTable>& energies);
void read_efficiencies(const std::string& file, const std::vector<std::int32_t>& present,
                       std::int32_t maxz, const std::vector<LineTable>& energies,
                       std::vector<LineTable>& efficiencies);

// Detector curve at energy x: 0 outside [e[0], e[n-1]] and for x <= 0, else linear.
double curve_efficiency(std::int32_t n, const double* e, const double* eff, double x);

// Stopping tables of the ion of `setup` in every present element, from "SCOEF.95A" and
// "SCOEF.95B" in `dbpath` (which may end in a separator), 0 ... 1.1 E0 in steps of `step`.
void build_stopping_tables(const std::string& dbpath, const PixeSetup& setup, std::int32_t maxz,
                           const std::vector<std::int32_t>& present, double step,
                           std::vector<StoppingTable>& tables);

}  // namespace qvr::pixe
