#pragma once
// Densities and thickness units of the structure model: the default densities of a molecule
// and of a list of elements, the two conversions between atomic and mass density, the
// conversions between TFU (1e15 atoms/cm2), nm and ug/cm2, and the help boxes on these units
// and on the profile file. Every numeric function returns -1 on failure.

#include <string>

#include "frontend/structure/structure_record.hpp"

namespace Mod {

// The atomic mass unit in grams times 1e22: Rho = Density x M x kAmuDensity.
inline constexpr double kAmuDensity = 0.0166053886;
// A divisor below this counts as zero.
inline constexpr double kDivisorGuard = 1e-18;

// The mean densities and mass of the sub-molecules weighted by their amounts; sets Density,
// Rho, AMass and SMolConc(0).
double CalcMolDensity(MoleculeRec& m);
// The mean bulk atomic density of the elements, weighted by their concentrations.
double CalcDensity(const SMolRec& s);
// The sums that entry 0 of a record holds for the conversions below: S, the sum of the
// concentrations' magnitudes, and T, the sum of magnitude x mass (a list of one element counts
// with weight 1 and the mass of entry 0), the products taken in double precision; so conc(0)
// is S and AMASS(0) is T / S, each in single precision.
void ConcentrationSums(const SMolRec& s, double& S, double& T);
// Rho from Density (sets Rho, AMASS(0), conc(0)); entry 0 must hold the sums exactly.
double Density2Rho(SMolRec& s);
// Density from Rho (sets Density, AMASS(0), conc(0)); entry 0 may be off by 1e-7.
double Rho2Density(SMolRec& s);

double NmToUgCm2(double nm, double rho);
double UgCm2ToNm(double ugcm2, double rho);
double NmToTFU(double nm, double density);
double TFUToNm(double tfu, double density);
double UgCm2ToTFU(double ugcm2, double mass);
double TFUToUgCm2(double tfu, double mass);

// Help boxes (OK and Cancel, the answer ignored); the text starts the title.
void ShowTFUHelp(const std::string& text);
void ShowPRFRoughnessHelp(const std::string& text);
void ShowPRFInclusionsHelp(const std::string& text);
void ShowPRFFileHelp(const std::string& text);

}  // namespace Mod
