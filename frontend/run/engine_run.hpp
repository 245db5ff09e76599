#pragma once
// Starting, watching and stopping the engine. The engine is a program the front end started
// itself, by argument vector, in the data directory, with its output and errors in
// QVRDOS.out; it is known only by the process id of that start and stopped only through it,
// never by name. "qvr.exe" is the name the front end's texts and callers use for it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frontend/run/run_settings.hpp"

namespace Mod {

// The name every question about the engine process passes.
inline constexpr const char* kEngineImage = "qvr.exe";

// The process id of the last interactive start; 0 after a run command. The interactive
// simulation reads it.
extern std::int32_t EngineTaskId;
// The system generation of the main window (its OSKind): 5, 6 or 7; always 7 here, where
// paths with blanks and brackets do no harm to an argument vector.
extern std::int16_t OSgeneration;

// The profile check that guards a start (CheckProfileFiles of the profile subsystem; tests
// put a fake here).
extern std::function<bool(std::int16_t sample, bool quiet)> ProfileCheck;

// The interactive simulator's state check (SimpleSim.CheckQVRstate), which the console's
// timer calls while the simulator is open; empty until the simulator is there.
extern std::function<bool(std::int16_t& count)> SimpleSimCheckQVRstate;

// Set when the program has been told to end: the version probe stops waiting.
extern bool EndRequested;

// Called once a run command or the interactive start has started the engine (the console
// drops the last run's text); empty while no console is there.
extern std::function<void()> EngineRunStarted;

// Starts a program as the engine process: its image name is the name the counts and stops
// use, output receives its standard output and errors. The process id on success, 0 when it
// could not be started (error, when given, tells why).
std::int32_t StartEngineProcess(const std::vector<std::string>& argv, const std::string& workDir,
                                const std::string& output, const std::string& image = kEngineImage,
                                std::string* error = nullptr);

// Warns about blanks and "(" in a path while OSgeneration is 5 or less; only warns.
void DOSpathname(const std::string& path);
// Stops every running engine process started under that image name (its process group, so
// its children too) and waits for each, within a limit.
void KillProcess(const std::string& image);
// Stops the one engine process the program started with that id (as KillProcess does);
// nothing when no such process runs.
void StopEngineProcess(std::int32_t pid);
// Asks whether to stop a running engine: true when one runs and the user kept it, false
// otherwise (after stopping it on Yes).
bool StopEngine();
// Nothing to clear: the engine's scratch files belong to a run that may still be going.
void ClearFortFiles();
// Runs the engine once, without arguments and on an empty input, in a temporary folder,
// and reads its major version from the first line holding "QVR v" (banner receives that
// line, trimmed). 0 when the user kept a running engine or no version line came, -1 when
// the engine is missing or could not be started. The probe ends once the banner is there,
// when the engine ends, or after probeLimitMs; then the engine is stopped and the folder
// removed.
std::int16_t GetQVRintVersion(std::string& banner, int probeLimitMs = 5000);
// The leading whole number after the first "v" of a banner; 0 when none.
std::int16_t VersionOfBanner(const std::string& banner);

// The interactive start from Techen; Techen becomes a copy of record after a start and
// after an empty command line.
void RunStub(const RunSettings& record);

namespace Module2 {
// The number of running engine processes started under the image name (compared trimmed and
// without regard to case); found becomes -1 when pid is one of them, else 0.
std::int16_t GetProcesses(const std::string& image, std::int32_t pid, std::int16_t& found);
inline std::int16_t GetProcesses(const std::string& image) {
    std::int16_t found = 0;
    return GetProcesses(image, 0, found);
}
}  // namespace Module2

namespace QVRcontrol {
// The run command "&Run QVR.BAT": starts the engine with the arguments of qvr.bat of the
// data directory, after the profile check of the batch.
void mnuExecuteQVR_Click();
}  // namespace QVRcontrol

// The argument vector of the command line in qvr.bat (the line after its "cd" line), with
// the engine program of PathQVR in front; empty when the file has no command line.
std::vector<std::string> CommandOfBAT(const std::vector<std::string>& lines);

// Stops every engine process and forgets them (the end of the program, a test's clean slate).
void StopAllEngineProcesses();

}  // namespace Mod
