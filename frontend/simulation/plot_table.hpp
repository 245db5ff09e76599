#pragma once
// The structure-plot table of the profile being edited: the file the engine writes as the
// fitted profile table of the sample, written at once from the Simulation window's arrays
// so that the structure plot follows every edit.

#include <cstdint>

namespace Simulation {

// The front end's own version, written into the table's first line.
struct VersionNumbers {
    std::int16_t Major = 1;
    std::int16_t Minor = 0;
    std::int16_t Revision = 0;
};
extern VersionNumbers TalvoVersion;

// Writes the current sample's table of the logical elements (Mod::BestStructName) from the
// arrays, replacing the former one. The argument selects nothing. A failure is reported.
void WritePlotStructure(int which);

}  // namespace Simulation
