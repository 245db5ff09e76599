#pragma once
// Where each element's cross section of a geometry comes from, and the energy grids on which
// the geometry's cross-section and stopping tables are tabulated. In order of precedence: the
// element's own file named in the geometry, an entry of the geometry's cross-section list in
// the engine's sigmacalc folder, an evaluated table found there by name, and the technique's
// built-in model (Rutherford with screening, a constant, or unit values).

namespace qvr {

// Sets the grids and the source and tables of every element of the current geometry iong.
void INONRUT();

// Fills the element slots of the current geometry that still name no file from the
// geometry's list file in the engine's sigmacalc folder.
void CHECK_EBSFILE();

}  // namespace qvr
