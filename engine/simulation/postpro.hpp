#pragma once
// Post-processing of one spectrum after the final calculation (current sample `is`, spectrum
// `iong`): the measured partial spectrum of every element the spectrum sees, its signal areas
// and the point-by-point depth profiles written from it. Only backscattering, recoil and
// nuclear-reaction spectra are post-processed; the final calculation calls it only when
// point-by-point profiles or a verbosity of 1 or more ask for it.

namespace qvr {

// Returns at once for a spectrum that is not post-processed (another technique, a
// transmission geometry, an inverse-energy reaction spectrum). The post-processing itself is
// not built yet: a spectrum that needs it stops with " POSTPRO is not available in this
// version".
void POSTPRO();

}  // namespace qvr
