#pragma once
// Filling the element table ElementData from isotopes.dat and pscoef.dat, and the compound
// data base CompoundList from compound.dat, of the engine directory at start-up.

#include <string>
#include <vector>

#include "frontend/structure/structure_record.hpp"

namespace Mod {

// Each returns 0 when the file was read, or is missing (the table then stays as it was), and
// otherwise the answer of the failure box (1 OK, 2 Cancel, which asks to end the program).
// A file that fails leaves the table as it was.
int ReadIsotopes();
int ReadPscoef();

// compound.dat into CompoundList: records of a name, an element count n, n pairs of element
// name and amount, and an atomic density (1e22 atoms/cm3); fields are separated by commas,
// blanks, tabs and line ends, texts may be quoted. One empty entry follows the last record;
// CompoundListLast is the number of records - 1. Returns 0 when the file was read or is
// missing (nothing changes then), else the number of the failure, the list staying as it was;
// file receives the path of compound.dat either way, for the start-up's failure box.
int ReadCompounds(std::string& file);
// One compound record from the lines of its compound.dat form, with the fields the start-up
// reader derives (identities, masses, element text, densities).
SMolRec ReadCompoundText(const std::vector<std::string>& lines);

}  // namespace Mod
