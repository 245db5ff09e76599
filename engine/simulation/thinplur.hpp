#pragma once
// Thin-film plural-scattering background of the current spectrum `iong`: a plateau up to an
// element's low channel and a parabola falling to zero at its high channel, added to `back`.
// An element whose low channel `clpstf` is 0 asks for nothing; PIXE, SIMS and resonance
// spectra are left alone.

namespace qvr {

void THINPLUR();

}  // namespace qvr
