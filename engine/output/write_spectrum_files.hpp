#pragma once
// The fitted-spectrum file of a spectrum (measured data beside the simulated total, in the
// layout of the spectrum's technique) and the partial-spectra file of an RBS spectrum (the
// contribution of every element and the background).

#include <cstdint>
#include <string_view>

namespace qvr {

// Fitted-spectrum file `name` of spectrum ig of the current sample.
void WRITE_FITTED_SPECTRUM(std::int32_t ig, std::string_view name);

// Partial-spectra file `name` of spectrum ig of the current sample.
void WRITE_PARTIAL_SPECTRA(std::int32_t ig, std::string_view name);

}  // namespace qvr
