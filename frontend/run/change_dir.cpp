// The directory chooser's choices (see the header).

#include "frontend/run/change_dir.hpp"

#include "frontend/geometry/data_file_checks.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_reader.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/geometry_snapshot.hpp"
#include "frontend/main/batch_model.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/run/talvo_ini.hpp"

namespace Mod {

// Empty until the pickers are installed, and calling an empty std::function throws, so OK tests it
// first.
std::function<void(const std::string&)> ShowDataPathInPickers;
WindowRectRec ChngeDirRect;

namespace {

// Not owned: a host must outlive its installation here. Null means that no window is installed.
AdvGeomBrowseHost* installedBrowse = nullptr;

// Stops at one character, so the root "/" survives, while "/data//" becomes "/data".
std::string trimmedFolder(std::string folder) {
    while (folder.size() > 1 && IsSeparator(folder.back())) folder.pop_back();
    return folder;
}

std::string withSeparator(const std::string& folder) {
    return !folder.empty() && IsSeparator(folder.back()) ? folder : folder + "/";
}

// Compares the text of the two paths, trailing separators aside: "/data/" matches "/data", but
// another spelling of the same directory, such as a link to it, does not.
bool isDataFolder(const std::string& folder) {
    return trimmedFolder(folder) == trimmedFolder(FilePath);
}

std::string fullName(const std::string& folder, const std::string& file) {
    return withSeparator(trimmedFolder(folder)) + file;
}

void toDataFolder() {
    platform::setCurrentDirectory(FilePath);
}

}  // namespace

// Falls back to a do-nothing host, so callers need no null test; its element index of -1 keeps OK
// from touching AdvGeomElements.
AdvGeomBrowseHost& advGeomBrowse() {
    static AdvGeomBrowseHost idle;
    return installedBrowse ? *installedBrowse : idle;
}

// Returns the host it replaces, which lets a caller put that one back later; null brings back the
// idle host.
AdvGeomBrowseHost* setAdvGeomBrowse(AdvGeomBrowseHost* host) {
    AdvGeomBrowseHost* old = installedBrowse;
    installedBrowse = host;
    return old;
}

namespace ChngeDir {

std::string StartFolder() {
    // The shared setting itself is rewritten. A blank one must be skipped, since withSeparator
    // would turn it into "/".
    if (!EBSFilePath.empty()) EBSFilePath = withSeparator(EBSFilePath);
    if (!EBSFilePath.empty() && FileExists(EBSFilePath, -1)) return trimmedFolder(EBSFilePath);
    return FilePath;
}

// The name comes back unchanged in every mode; the modes differ only in the check or read done on
// the way.
std::string FileClick(const std::string& mode, const std::string& folder, const std::string& file) {
    if (file.empty()) return file;
    const std::string full = fullName(folder, file);
    if (mode == "1") {
        bool error = false;
        CheckNonRFile(full, error, GeoName);
    } else if (mode == "2") {
        const std::string name = isDataFolder(folder) ? file : full;
        geoEditor().setIndirectText(name);
        // The default file of a derivative, read as the reader reads a READGEO file, so that
        // the reader says what is wrong with it. It is read beside the geometry being edited,
        // which keeps its name and values: saved, it must not take the default file's name.
        const std::int16_t nested = ReadgeoNested;
        // Shared with the reader, so the earlier value is put back on both ways out, the normal
        // return and the exception.
        ReadgeoNested = -1;
        std::int16_t failed = 0;
        GeoRec chosen;
        try {
            ReadGeometryInto(name, chosen, failed);
        } catch (...) {
            ReadgeoNested = nested;
            throw;
        }
        ReadgeoNested = nested;
    }
    return file;
}

void OK(const std::string& mode, const std::string& folder, const std::string& file) {
    if (mode == "0") {
        QVRcontrol::mnuNew_Click();
        FilePath = trimmedFolder(folder);
        if (ShowDataPathInPickers) ShowDataPathInPickers(FilePath);
        qvrcontrol().listSetItem(ListId::List6, 0, FilePath);
        // Must follow the assignment of FilePath, which toDataFolder reads.
        toDataFolder();
    } else if (mode == "1") {
        // Blank stands for the data directory. With FilePath "/data", picking "/data/" stores ""
        // and picking "/data/ebs" stores "/data/ebs/".
        EBSFilePath = isDataFolder(folder) ? std::string() : withSeparator(trimmedFolder(folder));
        toDataFolder();
        const std::string chosen = fullName(folder, file);
        // The directory change above stays even when this test ends the call. With no file picked,
        // the name tested is the folder with its separator.
        if (!FileExists(chosen, 0)) return;
        AdvGeomBrowseHost& adv = advGeomBrowse();
        adv.setBrowseToolTip("Directory for EBS cross-section files is " + EBSFilePath +
                             " (click to change)");
        adv.setFileText(file);
        const int k = adv.elementIndex();
        // Guards the array access: the index is -1 when no element is shown.
        const bool inRange = k >= AdvGeomElements.LBound() && k <= AdvGeomElements.UBound();
        if (inRange && !file.empty()) {
            AdvGeomElements(k).NonRuthFile = chosen;
            AdvGeomElements(k).NonRuth = -1;
            adv.setNonRChecked(true);
        } else if (inRange) {
            // OK without a file switches the element's flag off but leaves its NonRuthFile as it
            // was.
            AdvGeomElements(k).NonRuth = 0;
            adv.setNonRChecked(false);
        }
        adv.showFileControls();
    } else if (mode == "2") {
        // Unlike EBSFilePath, this holds the full path even for the data directory.
        READGEOfilePath = withSeparator(trimmedFolder(folder));
        toDataFolder();
        // Without a file the chosen name would be the folder itself: only the folder changes.
        if (file.empty()) return;
        const std::string chosen = fullName(folder, file);
        if (!FileExists(chosen, 0)) return;
        // The indirection gets the full path, though the editor shows the bare name for a file in
        // the data directory.
        SetGeoIndirection(0, chosen);
        GeoEditorHost& editor = geoEditor();
        editor.setBrowseToolTip("Directory for indirected GEO files is " + READGEOfilePath +
                                " (click to change)");
        editor.setIndirectText(isDataFolder(folder) ? file : chosen);
    }
}

}  // namespace ChngeDir

}  // namespace Mod
