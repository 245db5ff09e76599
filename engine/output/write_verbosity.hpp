#pragma once
// The calculation table of the highest verbosity: for one spectrum, element and isotope, the
// energies, cross section, yield and energy spread of every internal layer from which that
// isotope's share of the spectrum is built, so that a user can follow the calculation.

#include <cstdint>
#include <string>

namespace qvr {

// Writes the table of element q, isotope r of the current spectrum `iong` of sample `is`.
// `factor` is the caller's yield normalisation. Returns the file name.
std::string WRITE_VERBOSITY3(float factor, std::int32_t q, std::int32_t r);

}  // namespace qvr
