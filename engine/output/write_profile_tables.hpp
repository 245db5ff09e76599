#pragma once
// The profile tables of the current sample: the fitted depth profile as a staircase, one row
// at the top and one at the bottom of every layer (depth in 1e15 at/cm2, composition in
// percent, depth in nm, layer density, mass depth in ug/cm2). The table by molecules is always
// written; the table by elements only when some molecule is a compound.

#include <string_view>

namespace qvr {

// Writes the table by molecules to `pdat` (prefix p SS .dat) and, on its condition, the table
// by elements to the same name with "e" before the sample code. Reads the layer thicknesses in
// nm that WRITE computed (thick_nm). Formula layers: their molecule and element
// amounts are replaced by the averages over their sublayers, and `iong` is left at the
// geometry the last one was written from.
void WRITE_PROFILE_TABLES(std::string_view pdat);

// True when some molecule has more than one part or a first part of more than one atom.
bool some_molecule_is_compound();

}  // namespace qvr
