#pragma once
// The structure's list of real elements and the store of a re-typed logical element.

#include <cstdint>
#include <string>

#include "frontend/runtime/array.hpp"
#include "frontend/structure/structure_record.hpp"

namespace Mod {

// A list of names: Names(1..Nelts) the names, Names(0) and Names(Nelts + 1) empty.
struct NameListRec {
    vb::Array<std::string> Names;
    std::int16_t Nelts = 0;
};

// The distinct real element and isotope names of the current structure, as written in its
// molecules (Si and 28Si are two entries); it sizes the per-element lists of the geometry
// editors, plots and results.
extern NameListRec ElementList;

// ElementList rebuilt from LEs 1..list.nLE of LE and the molecules: a molecule LE (one that
// some molecules.LEindex names) adds its sub-molecules' element names, any other LE its
// Formula. Logical elements that are equal whatever their blanks and letter case draw one
// warning each (title "AssignElementList"). A run-time failure leaves ElementList unchanged.
void AssignElementList(const vb::Array<LogEltRec>& LE, const TargetRecList& list,
                       const MoleculeRecList& molecules);

// dst gets src's count and its names 0..count (Names re-dimensioned 0..count + 1).
void AssignNameList(NameListRec& dst, const NameListRec& src);

// Stores the parsed molecule mol as logical element le of s (mode 0 replaces; no other mode
// is provided: "Code Error", s unchanged). An element LE given several elements becomes a
// molecule LE and a molecule LE given one element an element LE, the molecules renumbered in
// LE order; the inclusion LE (le = LEcount with HasIncl) takes incl.
void AssignLE2Target(MoleculeRec& mol, StructureRec& s, int le, const InclusionRec& incl,
                     int mode);

}  // namespace Mod
