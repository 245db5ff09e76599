#pragma once
// The molecule parser of the module Mod: a molecule text, an element list or groups
// "( ELEMENT-LIST ) CONC" of at least two sub-molecules, into a MoleculeRec. It corrects what
// it can (blanks beside parentheses, runs of blanks), says in boxes what is wrong and returns
// the bit set of the element-list parser (above 0 not accepted).

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/structure/structure_record.hpp"

namespace Mod {

// text: on success normalised (single blanks, parentheses spaced); on a failure the part that
// failed. P: on success the number of "?" of a text with parentheses, else 0; the position
// of a "=" that does not follow "?"; otherwise 0.
std::int32_t Parse_Mol(std::string& text, MoleculeRec& M, std::int16_t& P);

// A box the parser would have shown.
struct MoleculeBox {
    std::string title, prompt;
    int style = 0;
};
// Parse_Mol with its boxes held back (each answered as its default button would be) and its
// warnings kept off the warnings page: for the windows that probe a text as it is being typed
// or clicked in, and for those that report a failed check in one box of their own.
std::int32_t Parse_MolHeld(std::string& text, MoleculeRec& M, std::int16_t& P,
                           std::vector<MoleculeBox>& held);
// Shows the held boxes as the parser would have shown them.
void ShowHeldBoxes(const std::vector<MoleculeBox>& held);
// How a molecule is written, for the reports of a text that does not parse.
extern const char* const kMoleculeForm;
// The report of a molecule text that does not parse: the parser's error text, what its first
// box said about the failing part, and how a molecule is written.
std::string MoleculeReport(const std::string& errorText, const std::vector<MoleculeBox>& held);

}  // namespace Mod
