/*
 * Holds the name and file checks behind the save and open dialogs. Most functions only judge a
 * name or a setting; CopyOntoWorkingTCN alone changes a file, and it runs CheckTCNChoice first, so
 * a refused choice never reaches the copy.
 */
#include "frontend/tools/save_dialogs.hpp"

#include <cstdint>

#include "frontend/main/file_helpers.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/platform/files.hpp"

namespace Mod::SaveDialogs {

namespace {

std::string inFolder(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : platform::joinPath(folder, name);
}

}  // namespace

std::string WithExtension(const std::string& name, const std::string& extension) {
    // The extension counts wherever it stands: "run.SPC" and "run.spc.bak" stay as typed, while
    // "run" becomes "run.spc".
    if (LowerText(name).find(LowerText(extension)) != std::string::npos) return name;
    return name + extension;
}

bool IsNoStructureName(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    // ".str" and an empty name leave nothing before the point and count as no name; "a.str" leaves
    // "a".
    return (dot == std::string::npos ? name : name.substr(0, dot)).empty();
}

int SpeedOption(const RunSettings& settings) {
    // The local search is tested first, so it gives 7 whatever the cooling value is. Otherwise
    // 0.28 matches at k = 2 and gives option 3.
    if (settings.Flagoldb == 2) return 7;
    const float presets[] = {0.2f, 0.23f, 0.28f, 0.31f, 0.35f};
    for (int k = 0; k < 5; ++k)
        if (settings.ak == presets[k]) return k + 1;
    return 6;
}

TCNChoice CheckTCNChoice(const std::string& name, const std::string& folder) {
    if (name.empty()) return TCNChoice::Empty;
    std::string bare = name;
    const std::size_t cut = bare.find_last_of("/\\");
    if (cut != std::string::npos) bare = bare.substr(cut + 1);
    const std::string path = platform::resolveCase(inFolder(folder, name));
    if (!platform::fileExists(path)) return TCNChoice::Missing;
    const std::string working = platform::resolveCase(inFolder(folder, kWorkingTCN));
    // Two tests, because the resolved paths may differ only in letter case: a name typed without a
    // folder is also compared in lower case with the working name.
    if (path == working || (cut == std::string::npos && LowerText(bare) == kWorkingTCN))
        return TCNChoice::Working;
    return TCNChoice::Ready;
}

std::string TCNChoiceMessage(TCNChoice choice, const std::string& name) {
    switch (choice) {
        case TCNChoice::Empty:
            return "Please select a file";
        case TCNChoice::Missing:
            return "File " + name + " doesn't exist!  QVR.TCN is unchanged";
        case TCNChoice::Working:
            return name + " is the working technical file itself: nothing to copy";
        case TCNChoice::Ready:
            break;
    }
    return {};
}

bool CopyOntoWorkingTCN(const std::string& name, const std::string& folder) {
    if (CheckTCNChoice(name, folder) != TCNChoice::Ready) return false;
    const std::string source = platform::resolveCase(inFolder(folder, name));
    bool ask = false;
    std::int16_t code = 0;
    // The target is the first argument and the source the second; swapping them would overwrite
    // the chosen file.
    CopyFiles(inFolder(folder, kWorkingTCN), source, ask, code);
    return code == 1;
}

}  // namespace Mod::SaveDialogs
