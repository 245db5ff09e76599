#pragma once
// Files of the interactive simulation: every name without a folder is a file of the data
// directory, found there without regard to case.

#include <string>

namespace Simulation {

// The path of a name of the data directory (FilePath; a blank one is the working folder):
// the existing spelling when one differs only in case, else the name as given.
std::string DataPath(const std::string& name);
// Whether the name is an existing file of the data directory (compared without regard to case).
bool DataFileExists(const std::string& name);

}  // namespace Simulation
