#pragma once
// The fitted-structure half of the sample report: the logical elements and molecules with
// their final stoichiometries and densities, and the two layer tables (by molecules and by
// logical elements) with their totals.
//
// Shared names used here: the layer count is the driver's `driver_state::nlays` (also nlay);
// the fitted-stoichiometry lists are the structure reader's `i_molcomp_var`/`nmolcomp_var`
// and `i_molsubcomp_var`/`nmolsubcomp_var`.

#include <ostream>
#include <string_view>

#include "engine/state/options.hpp"

namespace qvr {

// "Logical elements present in calculation:" and one block per molecule, each closed by its
// density line and an empty line.
void report_molecules(std::ostream& report);

// The layer count line (with where a simulation's profile came from: `profile_name` is the
// per-sample profile name, of which the first 9 characters are shown), the constraint warning,
// the formula profile with its coefficients, then MOLBLANK, the molecule density line, the layer
// table by molecules and the layer table by logical elements, each with its totals. The table's
// extra column titles are stored as molname(nmols + 1) and molname(nmols + 2).
void report_layers(std::ostream& report, std::string_view profile_name);

// The whole structure half of the report: the molecule section, the best-fit profile and
// structure files of the sample (named after its profile name prefix + SS + ".prf"), then the
// layer sections.
void REPORT_STRUCTURE(std::ostream& report);

// Puts REPORT_STRUCTURE into report_structure_entry(); the engine's start-up calls it once.
void install_report_structure();

}  // namespace qvr
