#pragma once
// The outside programs a geometry can ask the engine for: the stopping module (stopping table
// "SR03") and the DEPTH programs WDEPTH, MDEPTH and DEPTH. The front end never runs them; it
// checks that they and their files are in place, and keeps the DEPTH parameter file.

#include <string>

#include "frontend/geometry/geometry_record.hpp"

namespace Mod {

// Writes the DEPTH parameter file FilePath/ParFileName from the record (LF line ends,
// through a temporary file and a rename). No name: a box, nothing written.
void WriteDepthPar(const DepthParRec& rec);
// Reads the parameter file `name` of the data directory into rec (ParFileName becomes the
// name), checks every line and the program named on line 1; True when everything passed.
// Only bare names are accepted. Reads CR LF line ends too.
bool CheckMdepthParOK(const std::string& name, DepthParRec& rec);
// Checks the stopping module of the engine directory (SRModule.exe present and executable,
// version not empty); sets SRIMfilesOK, one box when something fails.
void CheckSRIM();
// Checks what the DEPTH choice of MDepthParams needs: the elements' DEPTH files (DEPTH) or
// the program that the parameter file's first line locates (WDEPTH, MDEPTH).
void CheckDEPTH();

}  // namespace Mod
