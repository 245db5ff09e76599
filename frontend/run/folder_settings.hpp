#pragma once
// The run, technical and seed settings that belong to the folder of a batch: read anew when
// another batch is opened, so that no run, save or exit writes one folder's settings into
// another's.

#include <string>
#include <vector>

namespace Mod {

// Techen, TCNdummy and TCNkeep from the data folder: the command line of its qvr.bat over the
// start-up values (a simulation of the batch where there is none), the technical values of its
// qvr.tcn, or the technical file's fallback values where there is none. The speed's presets
// start at their defaults. Nothing is written and no window is driven.
void ReadFolderRunSettings();

// True when a run of this command (program, batch, speed, ...) reads the technical file: the
// custom cooling speeds 6 and 9.
bool RunReadsTechnicalFile(const std::vector<std::string>& argv);

}  // namespace Mod
