#include "frontend/simulation/windows/batch_leaving.hpp"

#include <cstdint>
#include <string>

#include "frontend/forms/form.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/simulation/hand_shake.hpp"
#include "frontend/simulation/profile_arrays.hpp"
#include "frontend/simulation/simple_sim.hpp"
#include "frontend/simulation/windows/simple_sim.hpp"
#include "frontend/simulation/windows/simulate2.hpp"
#include "frontend/simulation/windows/simulation_window.hpp"

namespace SimulationWindows {

namespace {

// How long an engine in repeat mode is given to read the "t" of the Exit and end by itself,
// writing its last results and its end mark, before it is stopped.
constexpr std::int64_t kEngineEndMs = 5000;

// Whether the engine of that id (0: any engine the program started) still runs.
bool engineRuns(std::int32_t pid) {
    std::int16_t found = 0;
    const std::int16_t count = Mod::Module2::GetProcesses(Mod::kEngineImage, pid, found);
    return pid != 0 ? found != 0 : count > 0;
}

// The engine the closed window started ends before the other batch opens: no engine keeps
// writing the old batch's results, or simulating its files again, after its window is gone.
void endEngine(std::int32_t pid) {
    const std::int64_t until = platform::monotonicMs() + kEngineEndMs;
    while (engineRuns(pid) && platform::monotonicMs() < until) platform::sleepMs(20);
    if (!engineRuns(pid)) return;
    if (pid != 0)
        Mod::StopEngineProcess(pid);
    else
        Mod::KillProcess(Mod::kEngineImage);
}

void leaveSimulationWindow() {
    if (!forms::isLoaded<SimulationForm>()) return;
    SimulationForm& window = forms::the<SimulationForm>();
    const std::int32_t pid = window.QVRprocNumber();
    // Values changed in the window and not yet in the profile it simulates from (a step size
    // entered, a step taken while the run switch stood at Stop).
    std::string file = window.SimulatedFile();
    if (Simulation::ProfileUnsaved(file) &&
        vb::MsgBox(file + " has unsaved changes. Save them to " + file +
                       " before the other batch opens? (No drops them.)",
                   vb::vbYesNo + vb::vbQuestion, "Simulation") == vb::vbYes)
        Simulation::writePRFs(file);
    // Exit: "t" into talk.w, the hand-shake window closed, the window unloaded.
    window.Command3_Click(2);
    if (forms::isLoaded<SimulationForm>()) forms::Unload<SimulationForm>();
    endEngine(pid);
}

void leaveHandShake() {
    if (!forms::isLoaded<Simulate2>()) return;
    Simulate2& window = forms::the<Simulate2>();
    const std::int32_t pid = Simulation::simulationLink().QVRprocNumber();
    // The window's own Exit leaves the engine running; its "t" ends the repeat mode.
    if (pid != 0 && engineRuns(pid)) window.Command2_Click(2);
    window.Command1_Click(0);
    if (forms::isLoaded<Simulate2>()) forms::Unload<Simulate2>();
    endEngine(pid);
}

void leaveSimpleSim() {
    // An opening without a batch makes the simulation batch it then works on.
    if (!forms::isLoaded<SimpleSim>() || Simulation::simpleSim().Initialising) return;
    SimpleSim& window = forms::the<SimpleSim>();
    if (!window.editors().NoPendingEdits() &&
        vb::MsgBox("The Simple Simulator has values typed that are not entered yet. Enter them "
                   "into the sample's files before the other batch opens? (No drops them.)",
                   vb::vbYesNo + vb::vbQuestion, "Simple Simulator") == vb::vbYes)
        window.Command4_Click(3);
    if (!forms::isLoaded<SimpleSim>()) return;
    // The window's engine runs, or has run, while its state is not 0.
    const bool started = Simulation::simpleSim().QVRstate != 0;
    // Exit: the engine stopped or told "t", the window unloaded, qvr.bat back in the start
    // mode the window found.
    window.Command4_Click(0);
    if (forms::isLoaded<SimpleSim>()) forms::Unload<SimpleSim>();
    if (started) endEngine(0);
}

}  // namespace

void LeaveBatch() {
    const bool engineRan = engineRuns(0);
    leaveSimulationWindow();
    leaveHandShake();
    leaveSimpleSim();
    // The console reads the engine's output in the data folder, which is the new batch's from
    // here on: its tick now, while the old folder is still there, shows how the run ended.
    if (engineRan && forms::isLoaded<QVRDOS>()) forms::the<QVRDOS>().Timer1_Timer();
}

}  // namespace SimulationWindows
