#pragma once
// Geometry file names: the ".geo" ending in any letter case.

#include <string>

#include "frontend/main/mod_text.hpp"

namespace Mod {

// Whether a file name ends in ".geo" (any case), and the name without that ending.
inline bool hasGeoExtension(const std::string& name) {
    return name.size() > 4 && UpperText(name.substr(name.size() - 4)) == ".GEO";
}
inline std::string withoutGeoExtension(const std::string& name) {
    return hasGeoExtension(name) ? name.substr(0, name.size() - 4) : name;
}

}  // namespace Mod
