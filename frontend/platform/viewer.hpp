#pragma once
// The user's own viewer or editor for showing a file: the program named in the settings
// store, else $VISUAL, else $EDITOR, else xdg-open. The file is always one argument, and no
// file of a data directory can name the program.

#include <string>
#include <vector>

#include "frontend/runtime/viewer.hpp"

namespace platform {

class SettingsStore;

class UserViewer : public vb::Viewer {
  public:
    // `configured`: the program path from the settings store (empty when none).
    explicit UserViewer(std::string configured = {}) : configured_(std::move(configured)) {}
    // The viewer named by the settings value kViewerValue of kViewerKey.
    static UserViewer fromSettings(const SettingsStore& settings);
    // Starts the first viewer that can be started, without waiting for it.
    bool show(const std::string& path) override;
    const std::string& lastError() const { return error_; }

    // Where the viewer named in the settings comes from, as an attempt gives it.
    static constexpr const char* kSettingsSource = "the settings";
    // One viewer the last show() looked at: where it comes from (kSettingsSource, "$VISUAL",
    // "$EDITOR", "xdg-open"), the program ("" when the place names none) and why it was not
    // started ("" for the one that was).
    struct Attempt {
        std::string source, program, failure;
    };
    const std::vector<Attempt>& attempts() const { return attempts_; }

  private:
    std::string configured_;
    std::string error_;
    std::vector<Attempt> attempts_;
};

// The settings value that names the viewer.
inline const char* const kViewerKey = "SOFTWARE\\Talvo\\App";
inline const char* const kViewerValue = "viewer";

}  // namespace platform
