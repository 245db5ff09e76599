#pragma once
// Pulse pile-up of the current spectrum (geometry `iong` of sample `is`), estimated from the
// measured counts and added to the spectrum's background `back`. The routine returns at once
// for spectra that never carry pile-up (PIXE, SIMS, resonance profiling, a spectrum linked to
// another one by the batch), and clears the pile-up spectrum `pup` without touching anything
// else when the spectrum has no live time or no pulse time. Only a spectrum that asks for a
// correction goes further.

namespace qvr {

void XPILEUP();

}  // namespace qvr
