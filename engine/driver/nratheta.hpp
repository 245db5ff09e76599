#pragma once
// The one built-in reaction cross section: a helium-3 beam on deuterium, D(3He,p)4He, seen
// through the detected alpha particle or the detected proton, tabulated at the geometry's
// angle in the laboratory frame.

#include <cstdint>

namespace qvr {

// For the current NRA geometry iong whose reaction element has no file: builds the table and
// writes it on the cross-section grid to " xn<sample><geometry>.dat".
void INONRUTNRATHETA();

// Fills the table of element e for kind 1 (alpha detected) or 2 (proton detected).
void NRATHETA(std::int32_t kind, std::int32_t e);

}  // namespace qvr
