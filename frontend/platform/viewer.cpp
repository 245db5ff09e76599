#include "frontend/platform/viewer.hpp"

#include <vector>

#include "frontend/platform/process.hpp"
#include "frontend/platform/settings.hpp"
#include "frontend/platform/system.hpp"

namespace platform {

namespace {

// $VISUAL and $EDITOR may hold a program and its options, separated by blanks.
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::string w;
    for (char c : s) {
        if (c == ' ' || c == '\t') {
            if (!w.empty()) out.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty()) out.push_back(w);
    return out;
}

}  // namespace

UserViewer UserViewer::fromSettings(const SettingsStore& settings) {
    return UserViewer(settings.getString(kViewerKey, kViewerValue).value_or(std::string()));
}

bool UserViewer::show(const std::string& path) {
    error_.clear();
    if (path.empty()) {
        error_ = "no file to show";
        return false;
    }
    // A name that starts with "-" would read as an option of the viewer.
    std::string file = path[0] == '-' ? "./" + path : path;
    std::vector<std::vector<std::string>> candidates;
    if (!configured_.empty()) candidates.push_back({configured_});
    for (const char* var : {"VISUAL", "EDITOR"}) {
        auto w = words(getEnv(var));
        if (!w.empty()) candidates.push_back(w);
    }
    candidates.push_back({"xdg-open"});
    for (auto& argv : candidates) {
        argv.push_back(file);
        ProcessSpec spec;
        spec.argv = argv;
        std::string why;
        if (auto p = Process::start(spec, &why)) return true;  // left running, reaped later
        error_ += (error_.empty() ? "" : "; ") + why;
    }
    return false;
}

}  // namespace platform
