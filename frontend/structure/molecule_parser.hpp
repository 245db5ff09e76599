#pragma once
// The molecule parser of the module Mod: a molecule text, an element list or groups
// "( ELEMENT-LIST ) CONC" of at least two sub-molecules, into a MoleculeRec. It corrects what
// it can (blanks beside parentheses, runs of blanks), says in boxes what is wrong and returns
// the bit set of the element-list parser (above 0 not accepted).

#include <cstdint>
#include <string>

#include "frontend/structure/structure_record.hpp"

namespace Mod {

// text: on success normalised (single blanks, parentheses spaced); on a failure the part that
// failed. P: on success the number of "?" of a text with parentheses, else 0; the position
// of a "=" that does not follow "?"; otherwise 0.
std::int32_t Parse_Mol(std::string& text, MoleculeRec& M, std::int16_t& P);

}  // namespace Mod
