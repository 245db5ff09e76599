#pragma once
// The fitted-structure half of the sample report: the logical elements and molecules with
// their final stoichiometries and densities, and the two layer tables (by molecules and by
// logical elements) with their totals.
//
// Shared names used here: the layer count is the driver's `driver_state::nlays` (also nlay);
// the fitted-stoichiometry lists are the structure reader's `i_molcomp_var`/`nmolcomp_var`
// and `i_molsubcomp_var`/`nmolsubcomp_var`.

#include <ostream>

namespace qvr {

// "Logical elements present in calculation:" and one block per molecule, each closed by its
// density line and an empty line.
void report_molecules(std::ostream& report);

}  // namespace qvr
