#pragma once
// The first step of the program's start: every record the windows share at the value a
// starting program gives it. The window start-up (MainWindows::StartTalvo) begins with it;
// tests of the logic without windows begin with it too, so that they meet the state the
// program really starts from.

namespace Mod {

// The batch, the structure, profile and geometry records, the plots' and fit plots' arrays
// dimensioned, the simulation windows' records, the run settings and the Talvo.INI settings
// at their start values. The engine and data directories are left empty: the main window's
// load sets them.
void BeginSession();

}  // namespace Mod
