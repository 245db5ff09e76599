/*
 * Checks a bare file name, asks before overwriting and passes the text to ReplaceFile, with the
 * hourglass showing from the existence check until the write ends.
 */
#include "frontend/plots/windows/buffer_file.hpp"

#include "frontend/forms/form.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/runtime/dialogs.hpp"

bool SaveFileMathBuffer(forms::Form& window, const std::string& name, std::string_view text) {
    // The ".." test matches anywhere in the name, so "run..1" is refused too.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos) {
        vb::MsgBox("Please give a filename to save result", vb::vbExclamation, "Oops");
        return false;
    }
    const int pointer = window.MousePointer();
    window.setMousePointer(forms::vbHourglass);
    const std::string path = platform::joinPath(Mod::FilePath, name);
    if (platform::fileExists(platform::resolveCase(path)) &&
        vb::MsgBox("Over write " + name + "?", vb::vbOKCancel + vb::vbExclamation, "Please Check") != vb::vbOK) {
        window.setMousePointer(pointer);
        return false;
    }
    const std::string failure = Mod::ReplaceFile(path, text);
    // The pointer goes back before the result is looked at, so a failure message does not appear
    // under the hourglass.
    window.setMousePointer(pointer);
    if (!failure.empty()) {
        vb::MsgBox("Could not save " + name + ": " + failure, vb::vbExclamation, "Oops");
        return false;
    }
    return true;
}
