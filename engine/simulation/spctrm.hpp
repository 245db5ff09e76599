#pragma once
// The simulated backscattering (RBS, EBS) or recoil (ERDA) spectrum of the current spectrum
// `iong`, on the grid LAYERM has just cut: slab engine, every isotope of every element in
// channels, the multiple-scattering polynomial below each element's cutoff channel, the
// detector resolution, the detector efficiency and, on request, Poisson noise. The result is
// totspc(., iong) over xini(iong, 1) .. xfin(iong, nrois(iong)), starting from the background
// back(., iong); with flagfinal (the final calculation) each element's smeared spectrum is kept
// in partial(iel, ., iong) of a backscattering spectrum.
//
// Shared names used here: flag_partial is the driver's `flagfinal`; flag_chain is the
// structure reader's `flagchain`; flag_puresim and flag_poisson are `pure_simulation` and
// `poisson_noise`; flagrough is `rough_sw` and flag_anyrough `f_rough`; abun is `ABUN`;
// flag_verb3, which writes each isotope's calculation table (WRITE_VERBOSITY3), is the final
// calculation's `verbose3`.

#include <cstdint>
#include <functional>

#include "engine/driver/parspec.hpp"

namespace qvr {

// The routines of other parts of the engine that the spectrum tests replace with fakes: the
// automatic internal layers and the latent-variable hooks of the Bayesian chain. The shipped
// table holds the real routines.
struct SpectrumEntryPoints {
    std::function<void()> LAYERMAUTO;
    std::function<void()> VERIFY_LATENT;
    std::function<void()> CONV_LATENT;
    std::function<void()> MAKE_LATENT;
};

SpectrumEntryPoints& spectrum_entry_points();
SpectrumEntryPoints shipped_spectrum_entry_points();
void restore_spectrum_entry_points();

// The spectrum of the current geometry iong (rbsflag or erdaflag set).
void SPCTRM();

}  // namespace qvr
