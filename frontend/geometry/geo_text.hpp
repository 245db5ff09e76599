#pragma once
// Letter case of ASCII texts, as the geometry's keyword and file-name comparisons need it.

#include <string>

namespace Mod {

inline std::string upperText(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

inline std::string lowerText(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace Mod

namespace Mod {

// Whether a file name ends in ".geo" (any case), and the name without that ending.
inline bool hasGeoExtension(const std::string& name) {
    return name.size() > 4 && upperText(name.substr(name.size() - 4)) == ".GEO";
}
inline std::string withoutGeoExtension(const std::string& name) {
    return hasGeoExtension(name) ? name.substr(0, name.size() - 4) : name;
}

}  // namespace Mod
