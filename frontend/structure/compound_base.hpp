#pragma once
// The logic of the molecule data base editors: the element rows of a molecule, the checks
// before a molecule is stored, the sorted compound list with compound.dat written through the
// front end's write rule, the densities that follow each other, and the molecule text handed
// to the element-selection editor.

#include <string>
#include <vector>

#include "frontend/structure/structure_record.hpp"

namespace Mod::CompoundBase {

// One element row: the chosen symbol (empty: none) and the amount as typed.
struct Row {
    std::string symbol;
    std::string amount;
};
// The rows in use: from row 1 down to the first row without an element.
int RowsInUse(const std::vector<Row>& rows);

// The first failing check before a molecule is stored, or "".
std::string CheckNewMolecule(const std::string& name, const std::string& massDensity,
                             const std::vector<Row>& rows);

// The record as the start-up reader would derive it from compound.dat: the rows in use, their
// amounts, and the atomic density of the mass density given.
SMolRec MakeRecord(const std::string& name, const std::vector<Row>& rows, float massDensity);
// The index of the record of that name (exact, case-sensitive), or -1.
int FindCompound(const std::string& name);
// The record put at index (replacing it), or inserted before the first name that sorts after
// it, or appended; CompoundListLast follows and one empty entry stays after the last.
void PutCompound(const SMolRec& rec, int replace);
// compound.dat's text: name, count, "symbol",amount pairs and the atomic density per record.
std::vector<std::string> CompoundLines();
// Writes compound.dat of the engine directory; false (the list as before) when it failed.
bool WriteCompounds(const std::string& engineDirectory);

// The atomic density (mode 1, from the mass density) or the mass density (mode 2, from the
// atomic density) of the rows in use; false when their amounts or masses sum to 0.
bool OtherDensity(const std::vector<Row>& rows, int mode, double given, double& result);

// The molecule text: symbols and amounts joined by single blanks; "?" becomes "?=1".
std::string MoleculeText(const std::vector<Row>& rows);

}  // namespace Mod::CompoundBase
