#pragma once
// The DEPTH parameter file editor's reckoning: its own record of the file (kept from one
// opening to the next), the detector area and solid angle of the detector aperture, and the
// distance that gives a solid angle. The window (DepthParFile) shows and edits the record.

#include <cstdint>
#include <string>

#include "frontend/geometry/geometry_record.hpp"

namespace Mod {

// The editor's record: empty texts, zeros, a rectangular spot and aperture, Bohr straggling
// until the first file is read.
extern DepthParRec DepthParEditorRec;

namespace DepthParEditor {

// The detector area in mm^2: pi/4 d^2 for a circular aperture, width x height else.
float DetectorArea(const DepthParRec& rec);
// The solid angle in msr, area x 1000 / distance^2; 0 while the distance is not above 1e-18.
float SolidAngle(const DepthParRec& rec);
// A solid angle above 1e-18 moves the distance so that the aperture meets it; true then.
bool SetSolidAngle(DepthParRec& rec, float solidAngle);
// The program word of a DEPTH choice (0 "", 1 "Wdepth", 2 "Mdepth", 3 "Depth"); false for any
// other choice.
bool ProgramWord(std::int16_t mdepth, std::string& word);
// The value box k of the editor (1 to 11) stands for.
float* Field(DepthParRec& rec, int box);

}  // namespace DepthParEditor

}  // namespace Mod
