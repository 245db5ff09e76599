#pragma once
// Detector efficiency of one channel of a spectrum, shared by the spectrum builders of every
// technique.

#include <cstdint>

namespace qvr {

// effi(k, g) with k = trunc((CHANNEL2E(n) - effi_emin(g)) / effi_step(g) + 0.5) held to the
// table's bounds; the first entry for a table of zero step. CHANNEL2E reads the calibration of
// the current geometry iong, which must be g.
float channel_efficiency(std::int32_t g, std::int32_t n);

}  // namespace qvr
