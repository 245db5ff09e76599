#pragma once
// The open-file dialog as the geometry windows show it: a title, a folder, no flags, and
// Cancel raising the error that ends the choice.

#include <string>

#include "frontend/forms/dialogs.hpp"

namespace GeometryWindows {

// Shows the dialog; false when it was cancelled. FileName and FileTitle hold the choice.
inline bool chooseOpenFile(forms::CommonDialog& d, const std::string& title,
                           const std::string& folder, const std::string& filter = "",
                           int filterIndex = 1) {
    d.DialogTitle = title;
    if (!filter.empty()) {
        d.Filter = filter;
        d.FilterIndex = filterIndex;
    }
    d.InitDir = folder;
    d.Flags = 0;
    d.CancelError = true;
    d.FileName.clear();
    d.FileTitle.clear();
    try {
        d.ShowOpen();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace GeometryWindows
