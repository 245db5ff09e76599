/*
 * Answers whether a path exists and starts an outside program to show a file. FileExists
 * normalises the path text, looks it up through the platform layer and reports a miss in the way
 * its mode asks for. OpenIn picks a viewer, checks the file with FileExists, and on failure builds
 * its message with ViewerFailureText; the OpenIn... functions and ShowGlossary are short ways into
 * it. The state shared with the rest of the program is FilePath, the current directory, which a
 * bare name changes, and StartingUp, which silences reports of missing files.
 */
#include "frontend/main/file_checks.hpp"

#include <exception>

#include "frontend/main/mod_text.hpp"
#include "frontend/main/registry.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/platform/settings.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/platform/viewer.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/viewer.hpp"

namespace Mod {

namespace {

const char* const kTitle = "FileExists warning";

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool quoted(const std::string& s) {
    return s.size() >= 2 && s.front() == '"' && s.back() == '"';
}

// The listing of a file path: true when its first entry is the name (compared in lower
// case); a name with wildcards is true only when the first match is written the same way.
bool fileListed(const std::string& folder, const std::string& name) {
    // An empty name would otherwise look up the folder itself.
    if (name.empty()) return false;
    if (name.find_first_of("*?") != std::string::npos) {
        auto entries = platform::listFolder(folder.empty() ? "." : folder, name);
        return !entries.empty() && lower(entries.front()) == lower(name);
    }
    // resolveCase finds the spelling used on disk, so a name that differs in case still counts as
    // present.
    return platform::fileExists(platform::resolveCase(platform::joinPath(folder, name)));
}

void reportNull(std::int16_t mode) {
    const std::string text = "Directory containing data for previous session is 'null'";
    if (mode == 0) {
        ShowWarning(text, kTitle);
    } else if (mode < 0) {
        vb::MsgBox(text, vb::vbOKOnly, kTitle);
    }
}

// Cancel in mode 10 is passed back by setting mode to 0. A caller that wants to see it has to hand
// FileExists a std::int16_t variable; the overload taking an int changes a local copy and the
// answer is lost. Negative modes fall through all branches and stay silent.
void reportMissing(const std::string& path, std::int16_t& mode) {
    if (mode == 10) {
        if (vb::MsgBox("File " + path + " does not exist (Cancel to abort routine)", vb::vbOKCancel,
                       kTitle) == vb::vbCancel)
            mode = 0;
    } else if (mode == 0) {
        ShowWarning("File " + path + " does not exist.", kTitle);
    } else if (mode > 0) {
        vb::MsgBox("File " + path + " does not exist", vb::vbOKOnly, kTitle);
    }
}

// setViewer returns the viewer it replaces, so null is put in to learn what was there. The second
// call must follow at once, or the installed viewer would be lost.
bool viewerInstalled() {
    vb::Viewer* previous = vb::setViewer(nullptr);
    vb::setViewer(previous);
    return previous != nullptr;
}

}  // namespace

// Accepts both kinds of separator, even mixed: for a\b/c the result is 3, the position of the
// slash.
std::size_t LastSeparator(const std::string& path) {
    return path.find_last_of("\\/");
}

std::int16_t DriveState(const std::string&) {
    return 3;
}

bool FileExists(const std::string& path, std::int16_t& mode) {
    // Done before the empty-name test, so that mode is written back during start-up even when no
    // lookup follows.
    if (StartingUp) mode = -1;
    // No name names no file: there is nothing to look up or to report.
    if (Trim(path).empty() || Trim(path) == "\"\"") return false;
    try {
        if (DriveState(path) < 2) {
            ShowWarning("Something wrong with drive in pathname: [" + path +
                            "]: no drive, or no media on drive",
                        "FileExists warning: filename " + path);
            return false;
        }
        std::string p = Trim(path);
        // Quotes may enclose the whole path or just the file name: both "data/a b.dat" and data/"a
        // b.dat" become data/a b.dat.
        if (quoted(p)) p = p.substr(1, p.size() - 2);
        std::size_t sep = LastSeparator(p);
        if (sep != std::string::npos) {
            std::string name = p.substr(sep + 1);
            if (quoted(name)) p = p.substr(0, sep + 1) + name.substr(1, name.size() - 2);
        }
        sep = LastSeparator(p);
        // A trailing separator asks for a folder: for data/ the part before it, data, must be a
        // directory. For data/x the folder is data and x is looked up in it.
        const bool folderCheck = !p.empty() && IsSeparator(p.back());
        bool found = false;
        if (sep != std::string::npos) {
            std::string folder = platform::normalizeSeparators(p.substr(0, sep));
            // For a path such as /x the text before the separator is empty, which here means the
            // root and not the current directory.
            if (folder.empty()) folder = "/";
            if (folderCheck) {
                found = platform::directoryExists(platform::resolveCase(folder));
            } else {
                found = fileListed(folder, p.substr(sep + 1));
            }
        } else {
            if (FilePath.empty()) {
                reportNull(mode);
                return false;
            }
            // The directory change outlasts the call. Later work on the same bare name depends on
            // it, as in CopyFiles, which checks its source here and then opens it by the name it
            // was given.
            if (!platform::setCurrentDirectory(FilePath)) {
                ShowWarning("Something wrong with directory: [" + FilePath + "]",
                            "FileExists warning: filename " + path);
                return false;
            }
            found = fileListed(FilePath, p);
        }
        if (!found) reportMissing(path, mode);
        return found;
    } catch (const std::exception&) {
        ShowWarning("Unexpected error for filepath " + FilePath + " and filename " + path, kTitle);
        return false;
    }
}

bool OpenIn(const std::string& file, std::string& editor) {
    if (file.empty()) return false;
    // The trimmed name is both the settings value to look up and part of the messages below.
    editor = Trim(editor);
    vb::Viewer* use = nullptr;
    // Declared at function level because use may point to it until the end, and the failure text
    // reads its list of attempts.
    platform::UserViewer own;
    std::string settingsFile;
    // An installed viewer takes precedence, and the settings are then not consulted at all.
    if (viewerInstalled()) {
        use = &vb::viewer();
    } else {
        // The program comes from the user's settings, never from a file of the data folder.
        auto& store = EllReg::Store();
        settingsFile = store.file();
        std::string program = store.getString(platform::kViewerKey, editor).value_or(std::string());
        program = Trim(program);
        // A program given with a slash is a path and can be checked beforehand. A bare command
        // name is not checked here; if it cannot be started, that shows up when show fails.
        if (program.find('/') != std::string::npos && !platform::fileExists(program)) {
            ShowWarning(
                program + " not found. Please amend the settings value " + editor + " manually",
                "Notepad & Wordpad editors not all found: Warning");
            return false;
        }
        // Without a program under the editor's own name, the viewer is chosen from the general
        // settings.
        own = program.empty() ? platform::UserViewer::fromSettings(store)
                              : platform::UserViewer(program);
        use = &own;
    }
    if (!FileExists(file, 0)) return false;
    if (!use->show(file)) {
        std::string text = editor + " command failed,  opening " + file;
        // The list of attempts belongs to own, so it is added just when that viewer was the one
        // used.
        if (use == &own) text += ViewerFailureText(own, editor, settingsFile);
        vb::MsgBox(text, vb::vbExclamation, "OpenIn" + editor + " fatal error");
        return false;
    }
    return true;
}

std::string ViewerFailureText(const platform::UserViewer& viewer, const std::string& editor,
                              const std::string& settingsFile) {
    const std::string place = std::string(platform::kViewerKey) + " in " + settingsFile;
    // Begins with a full stop because the text is appended to the unfinished sentence of OpenIn's
    // box.
    std::string text = ".\n\nTried, in this order:";
    for (const platform::UserViewer::Attempt& a : viewer.attempts()) {
        std::string source = a.source;
        if (source == platform::UserViewer::kSettingsSource)
            source = "the editor of the settings (value \"" + editor + "\", else \"" +
                     platform::kViewerValue + "\", under " + place + ")";
        text += "\n  " + source + ": ";
        // An attempt without a program has just its reason to show. One with a program but no
        // failure text is listed as started.
        if (a.program.empty())
            text += a.failure;
        else
            text += a.program + " - " + (a.failure.empty() ? std::string("started") : a.failure);
    }
    text += "\n\nPlease name a viewer: give its program as the value \"" +
            std::string(platform::kViewerValue) + "\" under " + place +
            " (a line: key, value name, SZ and the program, separated by tabs), or set $VISUAL "
            "or $EDITOR before starting talvo, or install xdg-open.";
    return text;
}

bool OpenInNotepad(const std::string& file) {
    // OpenIn trims its argument in place, so it needs a variable and cannot take the literal.
    std::string editor = "notepad";
    return OpenIn(file, editor);
}

bool OpenInWordpad(const std::string& file) {
    std::string editor = "wordpad";
    return OpenIn(file, editor);
}

bool OpenInNotepadPlus(const std::string& file) {
    std::string editor = "notepadplus";
    return OpenIn(file, editor);
}

void ShowGlossary() {
    OpenInWordpad(platform::joinPath(PathQVR, "Glossary.rtf"));
}

std::string PadText(const std::string& text, int width, bool left) {
    // Text that is already long enough is returned whole, never cut. Comparing as int also lets a
    // negative width return here instead of wrapping round in the unsigned subtraction below. For
    // example, 7.5 padded on the left to width 6 gets three blanks in front.
    if (static_cast<int>(text.size()) >= width) return text;
    std::string blanks(static_cast<std::size_t>(width) - text.size(), ' ');
    return left ? blanks + text : text + blanks;
}

}  // namespace Mod
