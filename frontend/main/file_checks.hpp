#pragma once
// Whether a file or folder exists, reported in the way the caller chooses; opening a file in
// the user's own editor; padding a text with blanks.

#include <cstdint>
#include <string>

namespace platform {
class UserViewer;
}

namespace Mod {

// mode 10: a box with OK and Cancel, Cancel sets mode to 0; 0: a warning box; another
// positive mode: a box with OK; negative: nothing. A bare name is looked up in FilePath,
// which becomes the current directory. A path ending in a separator asks for a folder.
// While StartingUp is set every call runs with mode -1 (written back).
bool FileExists(const std::string& path, std::int16_t& mode);
inline bool FileExists(const std::string& path, int mode) {
    std::int16_t m = static_cast<std::int16_t>(mode);
    return FileExists(path, m);
}

// 0 no such drive, 1 not ready, 2 ready, 3 the path names no drive: always 3 here, where
// paths have no drives.
std::int16_t DriveState(const std::string& path);

// Starts the editor named by the settings value `editor` ("notepad", "wordpad",
// "notepadplus"; trimmed in place), else the user's viewer, on the file without waiting.
// True when it was started.
bool OpenIn(const std::string& file, std::string& editor);
// What follows the failure of OpenIn's box when none of the user's viewers could be started:
// each one tried and why it failed, and how to name one.
std::string ViewerFailureText(const platform::UserViewer& viewer, const std::string& editor,
                              const std::string& settingsFile);
bool OpenInNotepad(const std::string& file);
bool OpenInWordpad(const std::string& file);
bool OpenInNotepadPlus(const std::string& file);
// The glossary of the engine directory in the "wordpad" editor.
void ShowGlossary();

// Blanks added in front (left) or behind until the text is width long.
std::string PadText(const std::string& text, int width, bool left);

// True for "\" and "/", the separators of names read from files.
inline bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}
// The position of the last separator, npos when none.
std::size_t LastSeparator(const std::string& path);

}  // namespace Mod
