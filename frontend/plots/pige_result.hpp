#pragma once
// The reader of the engine's PIGE (nuclear resonance profiling) result file of one spectrum:
// per beam energy the measured and the fitted yield, into one FitSpectra record.

#include <cstdint>
#include <string>

#include "frontend/plots/fit_spectra.hpp"
#include "frontend/runtime/array.hpp"

namespace Mod::PlotPIGE {

// "PlotPIGEFit.ReadPIGE error", the title of the reader's warning.
inline constexpr const char* kReadTitle = "PlotPIGEFit.ReadPIGE error";

// Reads fileName of the data directory. After the heading (the first line holding "energy";
// the first line compared in lower case, later ones as they stand; behind the engine's first
// line and its four name lines), each line is one point. Three items on the first data line
// mean the engine's layout (energy, data, fit; points numbered 1, 2, ... here); four or more
// mean a numbered layout (point, energy, data, fit). Point p goes to index p - 1 of Energy,
// Data and Fit, which end at the last point number (that last element holds 0); nchan
// becomes that number and plotEnabled true. A missing file, no heading, a point number below 1 or beyond the arrays warns "Can't
// Open <name> (press Cancel to not show this warning)" and leaves nchan as it was (the arrays
// keep what was read). The File Math buffers grow to the points read, never shrink.
void ReadPIGE(const std::string& fileName, vb::Array<float>& Data, vb::Array<float>& Fit,
              vb::Array<float>& Energy, std::int16_t& nchan, bool& plotEnabled);
// The same on one record (its FileName, Data, Fit, Extra, nchan).
void ReadPIGE(FitSpectrumRec& rec, bool& plotEnabled);

}  // namespace Mod::PlotPIGE
