#include "frontend/geometry/outside_programs.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "frontend/geometry/depth_par_editor.hpp"
#include "frontend/geometry/geo_text.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/files.hpp"
#include "frontend/structure/element_list.hpp"

namespace Mod {

namespace {

// A path below an existing folder whose components are each found without regard to case
// (a folder "WDEPTH" finds "wdepth"); the components as given where nothing matches.
std::string resolveComponents(const std::string& folder, const std::vector<std::string>& parts) {
    std::string path = folder;
    for (const std::string& part : parts) path = platform::resolveCase(platform::joinPath(path, part));
    return path;
}

// The engine directory as a folder to join names to: blank means the working directory.
std::string engineFolder() {
    return PathQVR.empty() ? std::string(".") : PathQVR;
}

// The number text of the parameter file: at most seven significant digits, no trailing zeros.
std::string generalText(float v) {
    return vb::PlainText(v);
}
// A size line: a blank (or the minus sign), the number, a trailing blank.
std::string sizeText(float v) {
    return (v < 0 ? "-" : " ") + vb::PlainText(std::fabs(v)) + " ";
}

// The DEPTH program word of the parameter-file check.
std::string programWord(std::int16_t mdepth) {
    std::string word;
    DepthParEditor::ProgramWord(mdepth, word);
    return word;
}

// Closes an input file when a check leaves it, whichever way it leaves.
class OpenFile {
  public:
    explicit OpenFile(const std::string& path) : n_(vb::FreeFile()) { vb::Open(path, vb::OpenMode::Input, n_); }
    ~OpenFile() { vb::Close(n_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int number() const { return n_; }

  private:
    int n_;
};

}  // namespace

void WriteDepthPar(const DepthParRec& rec) {
    if (rec.ParFileName.empty()) {
        vb::MsgBox("No filename for DEPTH parameter file,  please supply one", vb::vbOKOnly,
                   "WriteDepthPar error");
        return;
    }
    std::vector<std::string> lines;
    lines.push_back(rec.DirPath);
    lines.push_back(generalText(rec.Temperature));
    lines.push_back(generalText(rec.FoilInhomogeneity));
    lines.push_back(generalText(rec.Qreaction));
    lines.push_back(generalText(rec.ReactionLevel));
    lines.push_back(rec.CircularBeam ? "C" : "R");
    lines.push_back(sizeText(rec.BeamWidth));
    if (!rec.CircularBeam) lines.push_back(sizeText(rec.BeamHeight));
    lines.push_back(rec.CircularAperture ? "C" : "R");
    lines.push_back(sizeText(rec.ApertureWidth));
    if (!rec.CircularAperture) lines.push_back(sizeText(rec.ApertureHeight));
    lines.push_back(sizeText(rec.DetectorDistance));
    lines.push_back(sizeText(rec.EnergySpread));
    lines.push_back(sizeText(rec.Divergence));
    lines.push_back(rec.ChuStraggling ? "C" : "B");

    // A failed write leaves the old file as it was.
    const std::string path = platform::joinPath(FilePath, rec.ParFileName);
    const std::string temporary = path + ".tmp";
    if (!platform::writeLines(temporary, lines) || !platform::renameFile(temporary, path)) {
        platform::deleteFile(temporary);
        vb::MsgBox("Unexpected error", vb::vbOKOnly, "WriteDepthPar warning");
    }
}

bool CheckMdepthParOK(const std::string& name, DepthParRec& rec) {
    bool ok = true;
    rec.ParFileName = name;
    rec.ParsedOK = 0;
    const std::string P = FilePath + "/" + name;
    const std::string N = programWord(MDepthParams.MDepth);
    const std::string X = N + ".exe";
    auto title = [&](int n) {
        return "Check Mdepth: error in parameter file " + P + " at line " + std::to_string(n);
    };

    // 1. only a bare name of the data directory
    const bool bare = !name.empty() && LastSeparator(name) == std::string::npos;
    const std::string found = bare ? platform::resolveCase(platform::joinPath(FilePath, name)) : "";
    if (!bare || !platform::fileExists(found) ||
        LowerText(platform::nameOf(found)) != LowerText(name)) {
        if (WarningsShown)
            vb::MsgBox(N + " parameter file " + P + " appears not to exist", vb::vbExclamation,
                       "Check Mdepth ParOK error");
        return false;
    }

    try {
        OpenFile file(found);
        const int f = file.number();
        // 2. The folder of the program's own folder. Paths name no drives here, so the
        // drive checks and the question about the engine's drive never arise.
        std::string L1 = vb::LineInput(f);

        // 4. the program
        const std::string program = resolveComponents(Trim(L1), {N, X});
        if (!platform::fileExists(program) ||
            UpperText(platform::nameOf(program)) != UpperText(X)) {
            std::int32_t buttons = vb::vbExclamation;
            std::string suffix;
            ShowWarning(N + " executable " + X + " specified in parameter file appears not to exist",
                        title(1), buttons, suffix);
            ok = false;
        }
        // 5.
        rec.DirPath = L1;

        // 6. the values, the line counter running on
        int n = 1;
        std::string line;
        auto fail = [&](const std::string& message) {
            if (WarningsShown)
                vb::MsgBox(line + message, vb::vbOKOnly + vb::vbExclamation, title(n));
            return false;
        };
        auto number = [&](float& field, const char* message) {
            line = vb::LineInput(f);
            ++n;
            if (!vb::IsNumeric(line)) return fail(message);
            field = static_cast<float>(vb::Val(line));
            return true;
        };
        auto shape = [&](std::int16_t& circular, const char* message) {
            line = vb::LineInput(f);
            ++n;
            if (line != "C" && line != "c" && line != "R" && line != "r") return fail(message);
            circular = vb::CBoolInt(line == "C" || line == "c");
            return true;
        };
        if (!number(rec.Temperature, " should be a temperature in K (illegal entry)")) return false;
        if (!number(rec.FoilInhomogeneity,
                    " should be a foil thickness inhomogeneity in microns (illegal entry)"))
            return false;
        if (!number(rec.Qreaction, " should be Q for reaction in MeV (probably zero) (illegal entry)"))
            return false;
        if (!number(rec.ReactionLevel,
                    " should be energy level for reaction (probably zero) (illegal entry)"))
            return false;
        const char* const shapeText = " should be 'C' or 'R' for shape of beam spot (illegal entry)";
        if (!shape(rec.CircularBeam, shapeText)) return false;
        if (rec.CircularBeam) {
            if (!number(rec.BeamWidth, " should be the diameter of beamspot (illegal entry)"))
                return false;
        } else {
            if (!number(rec.BeamWidth, " should be the width of beamspot (illegal entry)")) return false;
            if (!number(rec.BeamHeight, " should be the height of beamspot (illegal entry)"))
                return false;
        }
        if (!shape(rec.CircularAperture, shapeText)) return false;
        if (rec.CircularAperture) {
            if (!number(rec.ApertureWidth,
                        " should be the diameter of detector aperture (illegal entry)"))
                return false;
        } else {
            if (!number(rec.ApertureWidth, " should be the width of detector aperture (illegal entry)"))
                return false;
            if (!number(rec.ApertureHeight,
                        " should be the height of detector aperture (illegal entry)"))
                return false;
        }
        if (!number(rec.DetectorDistance, " should be sample - detector distance in mm (illegal entry)"))
            return false;
        if (!number(rec.EnergySpread, " should be beam energy spread in keV (illegal entry)"))
            return false;
        if (!number(rec.Divergence, " should be angular divergence of beam in degrees (illegal entry)"))
            return false;

        // 7. the straggling model
        line = vb::LineInput(f);
        ++n;
        const std::string model = UpperText(Trim(line));
        if (model.empty() || (model[0] != 'C' && model[0] != 'B'))
            return fail(" should be 'C' or 'B' for Chu or Bohr straggling (illegal entry)");
        rec.ChuStraggling = vb::CBoolInt(model[0] == 'C');
        rec.ParsedOK = -1;
        return ok;
    } catch (const std::exception&) {
        // 8. a file that ends early or cannot be read
        if (WarningsShown)
            vb::MsgBox("Unknown error with Mdepth parameter file " + P + " appears not to exist",
                       vb::vbExclamation, "Check Mdepth ParOK error");
        return false;
    }
}

void CheckSRIM() {
    // The engine directory holds our stopping module, its version file and the coefficient
    // tables the module computes the stopping from.
    struct Needed {
        const char* name;
        std::int64_t minimum;
        bool program;
    };
    const Needed needed[] = {{"SRModule.exe", 0, true},
                             {"version", 0, false},
                             {"scoef.95a", 0, false},
                             {"scoef.95b", 0, false}};
    std::string list;
    bool allPassed = true;
    for (const Needed& need : needed) {
        const std::string path =
            platform::resolveCase(platform::joinPath(engineFolder(), need.name));
        std::int16_t mode = 0;
        std::int64_t length = 0;
        bool passed = false;
        if (FileExists(path, mode)) {
            length = platform::fileSize(path).value_or(0);
            passed = length > need.minimum && (!need.program || ::access(path.c_str(), X_OK) == 0);
        }
        if (!passed) {
            allPassed = false;
            list += std::string(need.name) + " suspected corrupt (length(=" + std::to_string(length) +
                    ")<" + std::to_string(need.minimum) + ")\n";
        }
    }
    SRIMfilesOK = vb::CBoolInt(allPassed);
    if (allPassed) return;
    const std::string text =
        "SRIM03 stopping powers have been requested but these files cannot be found (or are "
        "suspected of corruption) in the path " +
        PathQVR + ":\n\n" + list +
        "\n\n"
        "The stopping module is built with this suite and installed by the build into the "
        "engine directory:\n"
        "\tbuilding the suite again puts 'SRModule.exe' and 'version' back in place\n"
        "\n"
        "To call the stopping module from a program you need 'SRModule.exe' \n"
        "\tObviously,  the stopping coefficient tables in 'scoef.95a' and 'scoef.95b' are also "
        "essential\n"
        "\tYou also need the version number in the file 'version': \n"
        "\t\tif this is not present the stopping tables cannot be made\n\n";
    vb::MsgBox(text, vb::vbOKOnly, "ReadGeometry: SRIM installation error");
}

void CheckDEPTH() {
    const std::int16_t mdepth = MDepthParams.MDepth;
    if (mdepth == 3) {
        // Each element's own input file, looked for as the engine opens it, once for each
        // element that names it; an element given none keeps the engine's straggling and has
        // nothing to look for.
        const int last = std::min<int>(ElementList.Nelts, AdvGeomElements.UBound());
        for (int i = 1; i <= last; ++i) {
            const std::string& name = AdvGeomElements(i).DepthFile;
            if (Trim(name).empty()) continue;
            std::int16_t mode = 0;
            if (!FileExists(name, mode))
                ShowWarning("Dornbek's DEPTH straggle calculations have been requested but the "
                            "DEPTH input file " +
                                FilePath + name + "cannot be found\n",
                            "ReadGeometry: DEPTH output file not found error");
        }
        return;
    }
    if (mdepth <= 0) return;
    if (mdepth >= 4) {
        vb::MsgBox("Code error: MDepthParams.MDEPTH = " + std::to_string(mdepth), vb::vbCritical,
                   "Module1.CheckDEPTH warning");
        return;
    }
    const std::string program = mdepth == 1 ? "WDEPTH" : "MDEPTH";
    if (mdepth == 2)
        ShowWarning("Note that " + program +
                        " is obsolete 16bit code that runs very slow on 32bit machines.  Use "
                        "WDEPTH instead",
                    "Module1.CheckDEPTH warning");
    std::int16_t mode = 0;
    if (!FileExists(MDepthParams.ParFile, mode)) {
        ShowWarning("DEPTH problem:  location of executable could not be determined since "
                    "parameter file " +
                        MDepthParams.ParFile + " could not be found\n",
                    "ReadGeometry DEPTH setup error");
        return;
    }
    std::string first;
    try {
        const std::string name = LastSeparator(MDepthParams.ParFile) == std::string::npos
                                     ? platform::joinPath(FilePath, MDepthParams.ParFile)
                                     : MDepthParams.ParFile;
        // The first item of line 1: the quoted text of a quoted line, else the line up to a
        // comma. An empty line (the program beside the data, as the editor writes it) is the
        // folder: it is not skipped for the next line's item.
        OpenFile file(name);
        const std::string line = Trim(vb::LineInput(file.number()));
        if (!line.empty() && line[0] == '"') {
            const std::size_t close = line.find('"', 1);
            first = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        } else {
            first = line.substr(0, line.find(','));
        }
    } catch (const std::exception&) {
        first.clear();
    }
    // Every generation takes the folder that line 1 names; paths name no drives here.
    if (QVRverSyn < 7 || QVRverSyn > 9) {
        ShowWarning("Code error: QVRverSyn =" + std::to_string(QVRverSyn) +
                        ";  cannot check for presence of DEPTH executable.",
                    "Module1.CheckDEPTH");
        return;
    }
    const std::string folder = Trim(first);
    const std::string exe = resolveComponents(folder, {program, program + ".EXE"});
    mode = 0;
    if (FileExists(exe, mode)) return;
    ShowWarning("Dornbek's DEPTH straggle calculations have been requested but the executable " +
                    program + "cannot be found (full pathname not found is: " + exe + ")\n" +
                    "You can correct this by using the More button in the geometry file "
                    "editor,  then the DEPTH edit button",
                "ReadGeometry " + program + " installation error");
}

}  // namespace Mod
