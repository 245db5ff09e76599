#pragma once
// The logic of the element-selection structure editor and its isotope window: element,
// isotope and molecule entries of LEtable kept with NumEltLE, NumMolLE and the current
// sample's LE names, and the lines of the structure file that the editor's own writer emits.

#include <cstdint>
#include <string>
#include <vector>

namespace Mod {

// The element box whose isotopes the isotope window edits (Z - 1).
extern std::int16_t TargetIsoBox;

namespace ElementSelection {

inline constexpr const char* kTableFull = "A structure holds at most 20 logical elements";

// Entries in use: NumEltLE + NumMolLE.
int UsedEntries();
// A new element or isotope entry after the others (depth 0..0, concentration 0..1); false,
// after the box kTableFull, when LEtable is full. The sample's names follow.
bool AppendElement(const std::string& name, const std::string& symbol, bool isotope);
// Every element or isotope entry of the element (its name or its symbol) removed; returns
// how many went.
int RemoveElement(const std::string& symbol);
// The last entry of that name removed; false when there is none.
bool RemoveLast(const std::string& name);
// Molecule entry k (from 1) removed; the later molecules renumbered, the freed slot cleared.
void RemoveMolecule(int k);

// The structure file lines of the editor's writer: thickness limits, the count (the inclusion
// LE included), each entry's lines ("?" entries left out, a second formula entry written as
// a plain LE), the inclusion block (made of the LE HostLE) and the roughness block. warnings
// gets the texts to show.
std::vector<std::string> WriterLines(std::vector<std::string>& warnings);
// An LE's first line as the structure writers write it: its words with one blank between them,
// as the structure file's own lines are, so that the engine's report echoes the LE as it did
// before a save.
std::string LEline(const std::string& written);
// The print zone rule of the thickness line: the text padded with blanks to the next zone
// of 14 characters.
std::string ToNextZone(const std::string& text);

}  // namespace ElementSelection
}  // namespace Mod
