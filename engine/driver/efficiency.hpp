#pragma once
// Detector efficiency of the current geometry iong: the file effi_file (one energy in keV and
// one efficiency per record, increasing energies) sampled every half channel over the energy
// range the spectrum can cover into effi(0 .. 2 nchcompr + 1), with effi_emin, effi_step and
// effi_npts. A resonance-profiling geometry has one efficiency value instead (effi(1), 1 when
// it is 0). Stops the run when the file cannot be opened or its first record cannot be read.

namespace qvr {

void EFFICIENCY();

}  // namespace qvr
