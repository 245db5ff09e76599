#pragma once
// The rules of the save and open dialogs: the extension a typed name gets, the structure
// dialog's "no name" test, the speed option a technical file shows in the run set-up, and
// the checked copy of a chosen technical file onto the working one.

#include <string>

#include "frontend/run/run_settings.hpp"

namespace Mod::SaveDialogs {

// The working technical file of the data directory.
inline constexpr const char* kWorkingTCN = "qvr.tcn";

// The name as typed, with extension (".spc", ".geo", ".tcn", ".str") appended when the
// lower-cased name does not hold it anywhere.
std::string WithExtension(const std::string& name, const std::string& extension);
// The structure dialog takes a name whose part before its last "." is empty as no name.
bool IsNoStructureName(const std::string& name);
// The run set-up's speed option for a technical file's values: 7 for the local search, else
// 1 to 5 for the presets' cooling values (compared exactly in single precision), else 6.
int SpeedOption(const RunSettings& settings);

// What stands against copying a chosen technical file onto the working one.
enum class TCNChoice { Ready, Empty, Missing, Working };
// name is taken in folder (the current directory): empty, a file that is not there, or the
// working file itself (without regard to case) are refused.
TCNChoice CheckTCNChoice(const std::string& name, const std::string& folder);
// The box text of a refused choice (empty for Ready).
std::string TCNChoiceMessage(TCNChoice choice, const std::string& name);
// Copies the chosen file onto the working file of folder (through a temporary file, so a
// failure leaves the working file as it was). True when copied.
bool CopyOntoWorkingTCN(const std::string& name, const std::string& folder);

}  // namespace Mod::SaveDialogs
