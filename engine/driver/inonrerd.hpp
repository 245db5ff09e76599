#pragma once
// Built-in recoil cross sections of hydrogen and deuterium under a helium-4 beam, as ratios
// to the Rutherford recoil cross section over beam energy and recoil angle, and the writer of
// an element's table file.

#include <cstdint>

namespace qvr {

// Rebuilds the recoil element's table of the current ERDA geometry iong from the current
// beam energy and recoil angle. Keeps no state between calls and allocates nothing.
void INONRERD();

// Writes the table of element iel (slot 1 or 2) of the current geometry to its file.
void INONRERD_WRITEX(std::int32_t iel, std::int32_t slot);

}  // namespace qvr
