#include "frontend/run/folder_settings.hpp"

#include "frontend/main/file_checks.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/command_line.hpp"
#include "frontend/run/qvrsetup_view.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/technical_file.hpp"

namespace Mod {

void ReadFolderRunSettings() {
    // The readers tell the set-up window what they read; that window opens afresh on the new
    // folder's files, so it hears nothing now.
    RecordingQVRsetupView quiet;
    QVRsetupView* const window = setQVRsetup(&quiet);
    // As a first start in the folder: the generation of the last batch's geometries says
    // nothing of this one's, which are read after.
    ResetRunSettings(-1);
    RunSettings record = Techen;
    std::int16_t silent = -1;
    if (FileExists("qvr.bat", silent)) {
        silent = -1;
        ReadBAT(record, silent);
    }
    const std::string tcn = platform::resolveCase(platform::joinPath(FilePath, "qvr.tcn"));
    // A failed read leaves the lines before the failure read: the fallback replaces them all.
    if (!platform::fileExists(tcn) || !ReadTCN(tcn, record)) TechnicalFileFallback(record);
    AssignRunSettings(Techen, record);
    AssignRunSettings(TCNdummy, record);
    AssignRunSettings(TCNkeep, record);
    setQVRsetup(window);
}

bool RunReadsTechnicalFile(const std::vector<std::string>& argv) {
    if (argv.size() < 3 || argv[2].empty()) return false;
    return argv[2][0] == '6' || argv[2][0] == '9';
}

}  // namespace Mod
