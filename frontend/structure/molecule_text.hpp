#pragma once
// Molecule text helpers of the module Mod: the text cursor of a molecule box mapped onto the
// parsed molecule, the split of a sub-molecule at the cursor, and concentration texts.
// A cursor position is the number of characters in front of the text cursor.

#include <cstdint>
#include <string>

#include "frontend/structure/structure_record.hpp"

namespace Mod {

// The cursor in the text as the parser normalises it: the length of the first cursor
// characters without their leading blanks and with each run of blanks reduced to one.
std::int16_t TrimmedCursorPos(const std::string& text, int cursor);

// The sub-molecule of the parsed molecule M that holds the cursor (in M.Formula): k with
// inside True: inside sub-molecule k's parentheses; k with inside False: behind sub-molecule
// k (0: in front of the first). A formula without parentheses is sub-molecule 1, inside, when
// M has one; -1 otherwise.
std::int16_t SMolAtCursor(const MoleculeRec& M, int cursor, std::int16_t& inside);

// Splits the sub-molecule at the cursor into two at the element under the cursor, each part
// taking the sum of its own amounts as concentration. True when the text changed; a text that
// does not parse or a one-element sub-molecule leaves it unchanged (False). The new text is
// not normalised: the caller's next parse does that.
bool MakeSMolAtCursor(std::string& text, int cursor);

// The magnitude in general format, "?=" in front of an unknown (negative) value.
std::string ConcText(float value);

}  // namespace Mod
