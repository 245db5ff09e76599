#pragma once
// Logical-element list operations of the module Mod: a new single-element LE inserted into
// STRfile, an LE deleted from it, and a parsed molecule put into an entry of a target list.
// Every change rebuilds the list so that the LEs keep their order, the molecules are numbered
// 1, 2, ... in LE order and nElt = nLE - nMol.

#include <cstdint>

#include "frontend/structure/structure_record.hpp"

namespace Mod {

// le becomes a single-element LE of the first element symbol of ElementData that is no LE's
// Formula in list (depth range, ConcMin and FormulaFile kept). False, after the box
// "Crashed at i=93", when every symbol is taken.
bool MakeNewLE(LogEltRec& le, const TargetRecList& list);

// A new LE at position pos (1..nLE + 1) of STRfile's list; the LEs from pos on move up.
bool LEnew(int pos);
// Deletes LE pos of STRfile's list (0: nothing deleted).
bool LEdel(int pos);

// mol, parsed again from its own Formula, becomes the molecule of entry i of list and gives
// the entry its texts and densities. A text the parser refuses is reported and leaves list as
// it was; both return True. False after a run-time failure ("Code Error").
bool LEinsertMol(MoleculeRec& mol, TargetRecList& list, int i);

// The counts of s from its list: LEcount (the inclusion LE counted), MolCount, EltCount.
void SetLECounts(StructureRec& s);

// The molecule mol becomes the molecule of LE le of list: molecule 1 + the molecule LEs in
// front of le, the later molecules moving up.
void InsertMoleculeOfLE(TargetRecList& list, int le, const MoleculeRec& mol);
// LE le of list loses its molecule (it becomes a single-element LE); the later molecules
// move down.
void RemoveMoleculeOfLE(TargetRecList& list, int le);

}  // namespace Mod
