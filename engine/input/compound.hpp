#pragma once
// The two data bases of the engine directory that rewrite a molecule line of a structure file
// before it is stored: compound.dat (a compound name becomes its element list and density) and
// element_extra.dat (a user-defined symbol becomes the element or isotope it stands for).
// Both keep the shared input line a78 as they found it. A missing data base is not an error.

#include <cstdint>

#include "engine/runtime/ftext.hpp"

namespace qvr {

// Replaces a line that consists of a compound name of compound.dat (any case) by a blank and
// the compound's element and amount pairs and its density, separated by single blanks and in
// lower case. A broken entry stops with the run time's read error.
void CHECK_COMPOUND(FText<1000>& line);

// Brings the line into element-symbol case form; when it then equals a symbol of
// element_extra.dat, keeps it in molname_extra(m), replaces it by the symbol's definition and
// sets `flag`.
void CHECK_COMPOUND_EXTRA(FText<1000>& line, std::int32_t m, bool& flag);

}  // namespace qvr
