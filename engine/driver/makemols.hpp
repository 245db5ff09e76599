#pragma once
// The molecule builder: turns the definition lines of the structure file (molname) into
// sub-molecules, element names, normalised stoichiometries and amounts, densities, the lists
// of values the fit may vary, and the sample's element list (namefull, nels).
//
// A definition is one sub-molecule, or bracketed groups "( words ) amount". The words of a
// sub-molecule: one element; an element and its density; or element and stoichiometry pairs,
// with a last odd word as the density. A value written "?" or "?=v" is fitted.

namespace qvr {

void MAKEMOLS();

// Stops, naming the structure file and the molecule's line, when a molecule of the sample has
// no atomic density (0, given or from its composition): the thickness of a layer in nm is its
// areal density divided by the layer's density. Runs once the densities are known.
void check_molecule_densities();

}  // namespace qvr
