#pragma once
// The check of a formula file, the depth profile of a logical element marked "f": line 1 is a
// formula in the depth t and the parameters a0 to a9, the lines after it one control line per
// parameter used (starting value, lower limit, upper limit, flag). The engine evaluates the
// file; the front end checks it first so that the user learns of its faults before a run.

#include <cstdint>
#include <string>

namespace Mod {

// Checks the formula file name (in the data directory, found without regard to case; a name
// with a folder part counts as missing). Every fault is shown in a box of its own; True when
// the file passed or is missing (a warning), False after any fault or a Cancel. Within one
// action of the user the same file, unchanged, is reported once: a second check gives the
// first one's answer without its boxes; `anew` checks it again all the same (after the user
// has had the file in an editor).
bool checkFormula(const std::string& name, bool anew = false);

// The class of one formula item, which is folded to lower case in place: -1 unrecognised or
// empty, 0 a number, 1 "+" "-", 2 "*" "/" "^", 3 a function name, 4 a0..a9, 5 "t", 6 "(",
// 7 ")".
std::int16_t ParseFormula(std::string& item);

}  // namespace Mod
