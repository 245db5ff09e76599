#pragma once
// The technical file as the front end writes and reads it: 30 lines of numbers (the mode,
// the calibration fit freedoms, the annealing schedule and a few run switches). The working
// copy is "qvr.tcn" of the data directory; each speed has its preset file ("Normal.TCN" ...).

#include <string>
#include <vector>

#include "frontend/run/run_settings.hpp"

namespace Mod {

// The 30 lines of the file for a record (without line ends).
std::vector<std::string> TechnicalFileLines(const RunSettings& record);

// Reads the file at path (relative to the current directory) into the record, field by field.
// True when lines 1 to 22 were read; lines 23 to 30 are read as far as they go. A failed read
// leaves the fields of the lines before the failure changed. Tells the run set-up window the
// compression read and flips its FWHM, isotopes and smoothing labels where the values read
// differ from TCNdummy's.
bool ReadTCN(const std::string& path, RunSettings& record);

namespace QVRcontrol {
// Writes Techen as a technical file. An empty name stands for dlg_FileName, and an empty
// dlg_FileName for the preset file of TCNpreset (the name chosen is written back); a name
// without a folder goes into the data directory, one without an extension gets ".tcn".
// Failures are reported in boxes and leave an earlier file as it was.
void writeTCN(std::string& TCNname);
}  // namespace QVRcontrol

namespace Technical {
// The technical file last read into the technical window.
extern std::string TCNfile;
// Reads the file named by dlg_FileName (empty: the preset file of TCNpreset) into TCNdummy;
// a working file "qvr.tcn" that cannot be read gives the built-in fallback values.
void Check2_Click();
}  // namespace Technical

}  // namespace Mod
