/*
 * Turns a name into a path below Mod::FilePath in the spelling found on disk, and tests existence
 * through that same path.
 */
#include "frontend/simulation/sim_files.hpp"

#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"

namespace Simulation {

std::string DataPath(const std::string& name) {
    const std::string normal = platform::normalizeSeparators(name);
    if (normal.empty()) return normal;
    // A name starting with a slash is taken as absolute.
    const std::string path =
        normal.front() == '/' ? normal : platform::joinPath(Mod::FilePath, normal);
    return platform::resolveCase(path);
}

bool DataFileExists(const std::string& name) {
    return !name.empty() && platform::fileExists(DataPath(name));
}

}  // namespace Simulation
