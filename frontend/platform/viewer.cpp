/*
 * Opens a file in the first program that can be started from an ordered list: the configured one,
 * $VISUAL, $EDITOR, then xdg-open. Each show() call starts with a fresh error text and attempt
 * list and records every candidate it reaches. Success means only that the program was started.
 */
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
            // Runs of blanks yield no empty words, so a blank variable gives an empty list, which
            // show() records as "not set".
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
    attempts_.clear();
    if (path.empty()) {
        error_ = "no file to show";
        return false;
    }
    // A name that starts with "-" would read as an option of the viewer.
    std::string file = path[0] == '-' ? "./" + path : path;
    struct Candidate {
        std::string source;
        std::vector<std::string> argv;
    };
    std::vector<Candidate> candidates;
    // The configured value stays a single argument, so its path may contain blanks.
    candidates.push_back({kSettingsSource, configured_.empty() ? std::vector<std::string>{}
                                                              : std::vector<std::string>{configured_}});
    for (const char* var : {"VISUAL", "EDITOR"}) candidates.push_back({std::string("$") + var, words(getEnv(var))});
    candidates.push_back({"xdg-open", {"xdg-open"}});
    for (Candidate& c : candidates) {
        if (c.argv.empty()) {
            attempts_.push_back({c.source, "", "not set"});
            continue;
        }
        const std::string program = c.argv.front();
        // The file goes after any options from the variable.
        c.argv.push_back(file);
        ProcessSpec spec;
        spec.argv = c.argv;
        std::string why;
        if (auto p = Process::start(spec, &why)) {  // left running, reaped later
            attempts_.push_back({c.source, program, ""});
            return true;
        }
        attempts_.push_back({c.source, program, why});
        // Failures accumulate, so lastError() can hold text even when a later candidate starts and
        // show() returns true.
        error_ += (error_.empty() ? "" : "; ") + why;
    }
    return false;
}

}  // namespace platform
