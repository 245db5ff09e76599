#pragma once
// The reader of the engine's PIXE result file of one spectrum (per X-ray line: the measured
// area, its error and the fitted area) into CurPIXESpectrum, and the display copies the PIXE
// chart draws from. The chart and the data-and-fit plot both use them.

#include <cstdint>
#include <functional>
#include <string>

#include "frontend/plots/fit_spectra.hpp"
#include "frontend/runtime/array.hpp"

namespace Mod {

// Display copies of CurPIXESpectrum's Data, Fit and Extra (the errors), 0 to PIXEi.
extern vb::Array<float> PIXEShowData;
extern vb::Array<float> PIXEShowFit;
extern vb::Array<float> PIXEShowError;
// Lines in the display copies; -1 while unset or after a failed copy.
extern std::int16_t PIXEi;
// While reading, the data lines read so far; after initPIXEarray, CurPIXESpectrum.nchan.
extern std::int16_t PIXENLines;
// True from the start of a read until the read reached the end of the file.
extern bool PIXEReadFailed;

// What the reader asks of other windows' records, installed by them: whether a sample's
// report (.res) exists in the data directory, and the current geometry's analysis type,
// which the element identification may change.
struct PIXEReaderServices {
    std::function<bool(std::int16_t sample)> ResultFileExists;
    std::function<std::int16_t&()> AnalysisType;
};
// The services in use. Until the geometry windows install theirs, the report is looked for
// in FilePath under the lower-cased name of the first three characters of BatchName, the
// sample code and ".res", and the analysis type is a value of its own starting at 0.
PIXEReaderServices& pixeReaderServices();

// Reads the file CurPIXESpectrum.FileName of FilePath into CurPIXESpectrum, then runs
// initPIXEarray. The record changes only when the end of the file was reached (or nchan to
// -1 for a missing file); a rejected line leaves it as it was.
void readPIXE();
// Copies CurPIXESpectrum into the display arrays. True (failure) when it holds no line.
bool initPIXEarray();

// An item of a data line is a number when its whole text is an optional sign, digits with at
// most one point (at least one digit), and an optional exponent E or e with an optional sign
// and digits.
bool IsPIXENumber(const std::string& item);

// The display state back to its start (no lines, PIXEi -1).
void ResetPIXEResult();

}  // namespace Mod
