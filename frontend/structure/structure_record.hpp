#pragma once
// The structure model's records: a structure file in memory with its logical elements (LEs),
// their molecules and sub-molecules, the inclusion and roughness sections; the shared
// instances of them; and the operations that dimension, empty and copy them.
//
// Integer fields are 16-bit, Single fields float, Boolean fields 16-bit holding -1 or 0.
// Every array runs from index 0 to its count; entry 0 is a placeholder or a total.

#include <cstdint>
#include <string>

#include "frontend/plots/fit_spectra.hpp"
#include "frontend/runtime/array.hpp"

namespace Mod {

// A list of elements with amounts (a sub-molecule, a foil or a compound of the data base).
struct SMolRec {
    std::int16_t nElt = 0;           // elements 1..nElt of the arrays below
    vb::Array<std::string> Elt;      // symbols as the element table spells them
    vb::Array<std::string> EltName;  // names as identified; entry 0 the element text
    vb::Array<std::int16_t> A;       // mass number of an isotope; 0 or less: natural
    vb::Array<std::int16_t> Z;       // atomic numbers
    vb::Array<float> AMASS;          // amu; entry 0 the concentration-weighted mean
    vb::Array<float> conc;           // concentrations; entry 0 their sum
    std::string Name;
    std::string Formula;
    float Density = 0;  // 1e22 atoms/cm3
    std::int16_t DensityGiven = 0;
    float Rho = 0;  // g/cm3
};

// A parsed molecule: sub-molecules with amounts.
struct MoleculeRec {
    std::int16_t nSMol = 0;
    vb::Array<SMolRec> SMol;    // entry 0 carries only DensityGiven (OR of the rest)
    vb::Array<float> SMolConc;  // amounts; entry 0 the sum of magnitudes; < 0 unknown
    std::string Name;
    float Density = 0;
    std::int16_t DensityGiven = 0;
    float Rho = 0;
    float AMass = 0;
    std::string Formula;  // sub-molecules in parentheses
    std::string Text;     // the formula and the density when one is given
};

struct MoleculeRecList {
    vb::Array<MoleculeRec> Mol;  // 0..nMol; entry 0 holds no molecule
    std::int16_t nMol = 0;
    vb::Array<std::int16_t> LEindex;  // the LE number each molecule belongs to
};

// One logical element (also LErec; its AtomDensity, MassDensity, IsIsotope and Kind are
// Density, Rho, Isotope and MolIndex).
struct LogEltRec {
    std::string Name;
    std::string Line;                  // the molecule line as read
    std::string Formula;               // the molecule text as the parser normalised it
    float DepthMin = 0, DepthMax = 0;  // TFU
    float ConcMin = 0, ConcMax = 0;
    // The LE's molecule in the list (1 or more); -1 a single element. A fresh entry is a
    // single element, so that an entry never names a molecule by accident.
    std::int16_t MolIndex = -1;
    std::int16_t Substrate = 0;
    std::int16_t PureLayer = 0;
    std::int16_t IsFormula = 0;
    // The concentration line's third word "d": the limits hold only in the layers that hold
    // the LE. The engine reads it so; the line is written back with it.
    std::int16_t ConcInDepth = 0;
    std::string FormulaFile;
    float Density = 0;  // 1e22 atoms/cm3
    std::int16_t DensityGiven = 0;
    float Rho = 0;  // g/cm3
    std::int16_t Isotope = 0;
    std::int16_t Z = 0;
    std::string Symbol;
    float AMass = 0;
};

// LEs with their molecules. nLE -1 marks a list about to be filled, 0 an empty one.
struct TargetRecList {
    std::int16_t nLE = 0;
    vb::Array<LogEltRec> LogElt;  // 0..nLE; entry 0 a blank placeholder
    MoleculeRecList MRL;
    std::int16_t nElt = 0;  // nLE - MRL.nMol
};

struct InclusionRec {
    std::int16_t InclType = 0;  // 0 none, 1 spheres, 2 cylinders (also Type)
    std::int16_t HostLE = 0;    // the LE number the inclusions are made of; 0 voids (MadeOf)
    float Radius = 100;         // nm
    float Height = 1000;        // nm
    float OrgFactor = 1;
    float DepthMax = 0;  // TFU
    float DepthMin = 0;
    float ConcMin = 0;
    float ConcMax = 1;
    std::int16_t Spare = 0;
};

struct RoughnessRec {
    std::int16_t LayerModel = 0;  // 0, 1, 4 or 6 (also Model1)
    std::int16_t Model2 = 0;      // 0 or 1
    std::int16_t Model35 = 0;     // 0, 1 or 5 (also Model3)
    float dq = 0;
    std::int16_t dqFit = 0;  // 1 varies in the fit (also dqVary; dXVary, LVary likewise)
    float dX = 0;
    std::int16_t dXFit = 0;
    float L = 0;
    std::int16_t LFit = 0;
    std::int16_t Spare = 0;
    std::int16_t RoughAny = 0;
    std::int16_t ModelsOn = 0;
    std::int16_t RoughDist = 1;  // 0 none, 1 Gauss, 2 Gamma
    std::int16_t GammaCount = 0;  // the gamma distribution's point count; 0 none given
    std::int16_t SurfaceOn = 0;
    float SurfSD = 0;   // nm
    float SurfSep = 0;  // nm
    std::int16_t SurfSDFit = 0;
    std::int16_t SurfSepFit = 0;
    std::int16_t SurfLayers = 0;
};

// The point count after "Gamma" on the roughness line (" 50"), empty when none was given.
inline std::string GammaCountText(const RoughnessRec& r) {
    return r.GammaCount > 0 ? " " + std::to_string(r.GammaCount) : std::string();
}

struct StructureRec {
    std::string FileName;
    std::string BaseName;  // the last file read that is not a fitted structure
    std::int16_t Unsaved = 0;
    float MinThick = 0;        // TFU
    float MaxThick = 0;        // TFU; 0 none
    std::int16_t LEcount = 0;  // declared LEs, the inclusion LE included
    std::int16_t MolCount = 0;
    std::int16_t EltCount = 0;
    std::int16_t HasIncl = 0;
    std::int16_t RoughOn = 0;
    TargetRecList TRL;  // without the inclusion LE
    InclusionRec Incl;
    RoughnessRec Rough;
};

inline constexpr int kMaxLogicalElements = 20;

// ---- shared instances ----
// The structure file as last read or written (also CurrentStructure).
extern StructureRec STRfile;
extern StructureRec STRedit;  // the structure file editor's working copy
// Entries 1..20, the inclusion LE after the others (also LogElementList).
extern vb::Array<LogEltRec> LEtable;
extern RoughnessRec RoughPar;      // also RoughSettings
extern InclusionRec InclPar;       // also InclusionSettings
extern float MinThickness;         // also ThickMin
extern float MaxThickness;         // also ThickMax
extern std::string StructureName;  // shown in the structure windows' captions (StructName)
// The compound data base (compound.dat): entries 0..CompoundListLast, one empty entry after.
extern vb::Array<SMolRec> CompoundList;
extern std::int16_t CompoundListLast;  // also called CompoundCount

// The instances above back to their start values; ResetSharedState calls it.
void ResetStructureState();

// ---- dimensioning and copying ----
// The six element arrays to 0..max(n, 1), contents lost; EltName(0) empty when n > 0.
// nElt is not set.
void DimSMol(SMolRec& s, int n);
// SMol and SMolConc to 0..n; counts to 0..n, all 0; every sub-molecule's arrays to 0..1.
// nSMol is not set.
void DimMol(MoleculeRec& m, int n, vb::Array<std::int16_t>& counts);
// m becomes an empty molecule of n sub-molecules; the caller's counts are not changed.
void EmptyMol(MoleculeRec& m, int n, const vb::Array<std::int16_t>& counts);
void AssignSMol(SMolRec& dst, const SMolRec& src);
// False when src lacks an array the copy needs; dst is then partly copied.
bool AssignMol(MoleculeRec& dst, const MoleculeRec& src);
// Copies all but BaseName; does nothing while the current sample's structure is being read.
void AssignStructure(StructureRec& dst, const StructureRec& src);
void AssignMRL(MoleculeRecList& dst, const MoleculeRecList& src);
// dst is started afresh, then every entry of src appended in order.
void AssignTRL(TargetRecList& dst, const TargetRecList& src);
// Molecule M at place i of L for LE le (i 0 changes nothing); L.nMol becomes i.
bool PutMolInMRL(MoleculeRecList& L, const MoleculeRec& M, int i, int le);
// Entry i of S, with its molecule, appended to D (entry 0 only starts D).
bool AppendTarget(TargetRecList& D, const TargetRecList& S, int i);
// One spectrum's plot-association record of the fit plot copied whole: dst's measured, fitted
// and extra values come out sized 0 to src's count, equal to src's.
void AssignAssociation(const FitSpectrumRec& src, FitSpectrumRec& dst);

}  // namespace Mod
