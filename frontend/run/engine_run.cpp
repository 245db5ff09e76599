#include "frontend/run/engine_run.hpp"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/platform/process.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/profile/prf_checks.hpp"
#include "frontend/run/command_line.hpp"
#include "frontend/run/folder_settings.hpp"
#include "frontend/run/qvr_ord.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/events.hpp"

namespace Mod {

std::int32_t EngineTaskId = 0;
std::int16_t OSgeneration = 7;
std::function<bool(std::int16_t, bool)> ProfileCheck = CheckProfileFiles;
std::function<bool(std::int16_t&)> SimpleSimCheckQVRstate;
std::function<void()> EngineRunStarted;
bool EndRequested = false;

namespace {

// How long a stop waits for the polite signal before it forces the end.
constexpr int kStopGraceMs = 1000;

struct EngineProcess {
    platform::Process process;
    std::string image;  // upper case
    // The result batch the engine grows beside the batch of its working folder while it runs
    // (its batch name + ".spx.part"); empty for a run without a batch.
    std::string partial;
};

// Stops one engine the program started; the result batch it was growing goes with it, so
// that a stopped run leaves the folder's result batch as the last finished run wrote it.
void stopEngine(EngineProcess& e, int graceMs) {
    const bool wasRunning = e.process.running();
    e.process.stop(graceMs);
    if (wasRunning && !e.partial.empty()) platform::deleteFile(platform::resolveCase(e.partial));
}

// The partial result batch of a run of argv in workDir.
std::string partialResultBatch(const std::vector<std::string>& argv, const std::string& workDir) {
    if (argv.size() < 2 || Trim(argv[1]).empty()) return {};
    const std::string batch = Trim(argv[1]);
    if (batch.find_first_of("/\\") != std::string::npos) return {};
    return platform::joinPath(workDir.empty() ? std::string(".") : workDir, batch + ".spx.part");
}

// The engine processes this front end started, oldest first. The program's engines end with
// it also where it ends without its end routine: an exit on the loss of the display, say.
struct EngineList {
    std::vector<std::unique_ptr<EngineProcess>> list;
    ~EngineList() {
        for (auto& e : list) stopEngine(*e, kStopGraceMs);
    }
};

std::vector<std::unique_ptr<EngineProcess>>& engines() {
    static EngineList engines;
    return engines.list;
}

// Ended processes are forgotten (and reaped) at the next question.
void forgetEnded() {
    auto& list = engines();
    for (std::size_t i = 0; i < list.size();) {
        if (!list[i]->process.running()) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

std::vector<std::string> engineEnvironment() {
    return {"PATHQVR=" + PathQVR};
}

std::optional<platform::Process> startProcess(const std::vector<std::string>& argv,
                                              const std::string& workDir, const std::string& output,
                                              std::string* error) {
    platform::ProcessSpec spec;
    spec.argv = argv;
    spec.workDir = workDir.empty() ? std::string(".") : workDir;
    spec.outputFile = output;
    spec.environment = engineEnvironment();
    return platform::Process::start(spec, error);
}

}  // namespace

std::int32_t StartEngineProcess(const std::vector<std::string>& argv, const std::string& workDir,
                                const std::string& output, const std::string& image,
                                std::string* error) {
    forgetEnded();
    auto process = startProcess(argv, workDir, output, error);
    if (!process) return 0;
    const std::int32_t pid = process->pid();
    engines().push_back(std::make_unique<EngineProcess>(EngineProcess{
        std::move(*process), UpperText(Trim(image)), partialResultBatch(argv, workDir)}));
    return pid;
}

void StopAllEngineProcesses() {
    for (auto& e : engines()) stopEngine(*e, kStopGraceMs);
    engines().clear();
    EngineTaskId = 0;
}

namespace Module2 {

std::int16_t GetProcesses(const std::string& image, std::int32_t pid, std::int16_t& found) {
    found = 0;
    forgetEnded();
    const std::string wanted = UpperText(Trim(image));
    std::int16_t count = 0;
    for (auto& e : engines()) {
        if (e->image == wanted) ++count;
        if (pid != 0 && e->process.pid() == pid) found = -1;
    }
    return count;
}

}  // namespace Module2

void DOSpathname(const std::string& path) {
    if (OSgeneration > 5) return;
    const std::string a = path.find(' ') != std::string::npos
                              ? "QVR does not run if there are spaces in the pathname"
                              : "";
    const std::string b = path.find('(') != std::string::npos
                              ? "QVR does not run if there are brackets in the pathname"
                              : "";
    if (a.empty() && b.empty()) return;
    ShowWarning(a + "\r\n" + b, "Executing QVR error (DOSpathname)", vb::vbOKCancel);
}

void KillProcess(const std::string& image) {
    const std::string wanted = UpperText(Trim(image));
    auto& list = engines();
    for (std::size_t i = 0; i < list.size();) {
        if (list[i]->image == wanted) {
            stopEngine(*list[i], kStopGraceMs);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void StopEngineProcess(std::int32_t pid) {
    if (pid <= 0) return;
    auto& list = engines();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->process.pid() == pid) {
            stopEngine(*list[i], kStopGraceMs);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

bool StopEngine() {
    if (Module2::GetProcesses(kEngineImage) == 0) return false;
    const int answer = vb::MsgBox(
        "qvr.exe is running. Do you want to terminate this process? (No does not look for QVR "
        "version#)",
        vb::vbYesNo, "GetQVRintVersion");
    if (answer == vb::vbNo) return true;
    KillProcess(kEngineImage);
    return false;
}

void ClearFortFiles() {}

std::int16_t VersionOfBanner(const std::string& banner) {
    const std::size_t v = banner.find('v');
    if (v == std::string::npos) return 0;
    std::int32_t n = 0;
    std::size_t i = v + 1;
    for (; i < banner.size() && banner[i] >= '0' && banner[i] <= '9' && n < 10000; ++i)
        n = n * 10 + (banner[i] - '0');
    return static_cast<std::int16_t>(n);
}

std::int16_t GetQVRintVersion(std::string& banner, int probeLimitMs) {
    banner.clear();
    if (StopEngine()) return 0;
    const std::string program = EngineProgram();
    if (!platform::fileExists(program)) {
        vb::MsgBox("There is no QVR.EXE available in path " + PathQVR +
                       ", you cannot run any simulations or fits without QVR!",
                   vb::vbExclamation, "GetQVRintVersion");
        return -1;
    }

    // The engine deletes talk.n of its working folder when it starts, and its output must not
    // go into the engine directory: it runs in a folder of its own.
    std::error_code ec;
    const auto base = std::filesystem::temp_directory_path(ec);
    std::string pattern =
        ((ec ? std::filesystem::path("/tmp") : base) / "talvo_probe_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return -1;
    const std::string folder = pattern;
    const std::string output = platform::joinPath(folder, "QVRDOS.out");

    // The banner line of the output so far; empty while there is none.
    auto bannerLine = [&output]() -> std::string {
        if (auto lines = platform::readLines(output))
            for (const std::string& line : *lines)
                if (line.find("QVR v") != std::string::npos) return Trim(line);
        return {};
    };
    std::int16_t result = -1;
    auto process = startProcess({program}, folder, output, nullptr);
    if (process) {
        // The engine prints blank lines before its banner, so the wait is for the banner
        // itself; an engine that ends or never prints one ends the wait too.
        const std::int64_t until = platform::monotonicMs() + probeLimitMs;
        while (process->running() && bannerLine().empty() && platform::monotonicMs() < until &&
               !EndRequested) {
            vb::DoEvents();
            platform::sleepMs(10);
        }
        process->stop(kStopGraceMs);
        banner = bannerLine();
        result = VersionOfBanner(banner);
    }
    std::filesystem::remove_all(folder, ec);
    return result;
}

namespace {

// Starts the engine on `argv` in the data folder, its console into QVRDOS.out, after writing the
// sample selection the run reads where none is there yet; each failure is told in a warning.
// Returns the process id, 0 when nothing started.
std::int32_t StartEngineRun(const std::vector<std::string>& argv) {
    if (const std::string why = WriteSelectionRunReads(argv); !why.empty())
        ShowWarning("Can't write qvr.ord: " + why, "RunStub warning");
    const std::int32_t pid =
        argv.empty()
            ? 0
            : StartEngineProcess(argv, FilePath, platform::joinPath(FilePath, "QVRDOS.out"));
    if (pid == 0) ShowWarning("QVR failed to execute", "RunStub warning");
    if (pid != 0 && EngineRunStarted) EngineRunStarted();
    return pid;
}

}  // namespace

void RunStub(const RunSettings& record) {
    const std::string& speed = Techen.CMDspeed;
    const bool fromProfile = speed == "x" || speed == "p" || speed == "0";
    const bool custom = speed == "6";
    const bool localMode = Techen.Flagoldb == 3 || Techen.Flagoldb == 2 || Techen.Flagoldb == -1;
    const bool refused = (!ProfileCheck(CurSample, false) && fromProfile) ||
                         (!ProfileCheck(CurSample, false) && custom && localMode);
    if (refused) {
        ShowWarning("Bad PRF file for sample number  " + std::to_string(CurSample),
                    "RunStub error");
        return;
    }
    std::string line;
    try {
        line = MakeCommandLine();
        if (line.empty()) {
            vb::MsgBox("Something wrong with command", vb::vbExclamation, "RunStub error");
            AssignRunSettings(Techen, record);
            return;
        }
        DOSpathname(FilePath);
        const std::vector<std::string> argv = MakeCommandArgv();
        EngineTaskId = StartEngineRun(argv);
        ClearFortFiles();
        AssignRunSettings(Techen, record);
    } catch (const std::exception&) {
        ShowWarning("Can't run command " + line, "RunStub error");
    }
}

std::vector<std::string> CommandOfBAT(const std::vector<std::string>& lines) {
    std::size_t at = 0;
    if (!lines.empty()) {
        const std::vector<std::string> first = ShellWords(lines[0]);
        if (!first.empty() && first[0] == "cd") at = 1;
    }
    if (at >= lines.size()) return {};
    std::vector<std::string> argv = ShellWords(lines[at]);
    if (argv.empty()) return {};
    // The engine word of the file only names the engine; the engine of PathQVR is run.
    argv[0] = EngineProgram();
    return argv;
}

namespace {

// The selection word of qvr.bat's command line turned from the samples' own profiles ("p") to
// the common one ("x"), in the arguments and in the file.
void UseCommonProfile(const std::string& bat, const std::vector<std::string>& lines,
                      std::vector<std::string>& argv) {
    constexpr std::size_t kSelection = 8;  // engine, batch, speed, five flags, then the selection
    if (argv.size() <= kSelection || argv[kSelection] != "p") return;
    argv[kSelection] = "x";
    std::vector<std::string> kept = lines;
    std::size_t at = 0;
    if (!kept.empty() && !ShellWords(kept[0]).empty() && ShellWords(kept[0])[0] == "cd") at = 1;
    std::string line;
    for (std::size_t i = 0; i < argv.size(); ++i)
        line += (i < 2 ? ShellQuote(argv[i]) : argv[i]) + " ";
    if (at < kept.size()) kept[at] = line;
    const std::string why = ReplaceFile(platform::resolveCase(bat), kept);
    if (!why.empty()) ShowWarning("Can't write QVR.BAT: " + why, "RunStub warning");
}

}  // namespace

namespace QVRcontrol {

void mnuExecuteQVR_Click() {
    const std::string bat = platform::joinPath(FilePath, "qvr.bat");
    DOSpathname(bat);
    if (!FileExists(bat, 0)) {
        vb::MsgBox(bat + " not found.  Please use the QVRsetup button or command to create it.",
                   vb::vbOKOnly, "Talvo_MDI error opening qvr.bat");
        return;
    }
    const bool skipCheck = vb::Val(Techen.CMDspeed) == 6 && Techen.Flagoldb == 1;
    const bool common = Techen.FromQVRprf != 0;
    if (!skipCheck && !ProfileCheck(0, false)) return;

    const auto lines = platform::readLines(platform::resolveCase(bat));
    std::vector<std::string> argv = lines ? CommandOfBAT(*lines) : std::vector<std::string>{};
    // The check switched the run to the common profile (a selected sample has none of its
    // own): the engine is told so, and qvr.bat says what ran.
    if (lines && !common && Techen.FromQVRprf != 0) UseCommonProfile(bat, *lines, argv);
    // The engine stops at once on a custom run without its technical file, and says so only
    // in its console: the user hears it here, before anything starts.
    if (RunReadsTechnicalFile(argv) && !FileExists("qvr.tcn", -1)) {
        vb::MsgBox(platform::joinPath(FilePath, "qvr.tcn") +
                       " not found: the run of qvr.bat (speed " + argv[2] +
                       ", custom cooling) reads its technical settings from it, and QVR would stop "
                       "at once. Write it with Setup > Tech Setup > Save TCN, or choose another "
                       "speed in Setup. QVR was not started.",
                   vb::vbOKOnly + vb::vbExclamation, "Run QVR");
        return;
    }
    StartEngineRun(argv);
    ClearFortFiles();
    EngineTaskId = 0;
}

}  // namespace QVRcontrol

}  // namespace Mod
