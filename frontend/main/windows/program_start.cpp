#include "frontend/main/windows/program_start.hpp"

#include <memory>

#include "frontend/geometry/geo_calculators.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/associations.hpp"
#include "frontend/main/clipboard_tables.hpp"
#include "frontend/main/session.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/qvrcontrol_associations.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/main/windows/window_links.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/plots/spectra_view.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/new_sim_batch.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/setup_windows.hpp"
#include "frontend/simulation/simulation_rules.hpp"

namespace {

std::unique_ptr<RunWindows::FormIniFrame>& iniFrame() {
    static std::unique_ptr<RunWindows::FormIniFrame> frame;
    return frame;
}

// The connections InstallWindowLinks and the windows' own installs made, undone, so that a
// program started again in the same process makes them afresh (some installs chain onto
// what they find).
void forgetWindowLinks() {
    QVRcontrolAssoc::ShowPlotspectra = nullptr;
    QVRcontrolAssoc::ShowSimulation = nullptr;
    QVRcontrolAssoc::ShowBatchCreationTool = nullptr;
    Mod::associationWindows().showLinks = nullptr;
    Mod::associationWindows().keepList3Index = nullptr;
    Mod::LinksWindowUpdate = nullptr;
    Mod::EngineRunStarted = nullptr;
    MainWindows::hooks() = MainWindows::Hooks{};
    GeometryWindows::companions() = GeometryWindows::Companions{};
    Mod::SaveGeometryUnseen = nullptr;
    Mod::calibrationLinks() = Mod::CalibrationLinks{};
    Mod::spectraPlotLinks() = Mod::SpectraPlotLinks{};
    Mod::clipboardTableWindows() = Mod::ClipboardTableWindows{};
    Simulation::plotstructure() = Simulation::PlotstructureSeam{};
    Mod::PlotFit::ReadPIGE = nullptr;
    for (Mod::Win w : {Mod::Win::plotstructure, Mod::Win::plotstruct_RealElts})
        Mod::ResultWindowRefresh(w) = Mod::ResultRefresh{};
}

}  // namespace

namespace MainWindows {

Talvo_MDI& StartTalvo() {
    // The shared state first: it clears the engine and data directories that the main
    // window's load then sets.
    Mod::BeginSession();
    Talvo_MDI& frame = forms::the<Talvo_MDI>();
    // Talvo.INI places this frame; every warning goes to the warnings page.
    iniFrame() = std::make_unique<RunWindows::FormIniFrame>(frame);
    Mod::setIniFrame(iniFrame().get());
    RunWindows::InstallWarningsPage();
    RunWindows::InstallConsole();
    RunWindows::InstallSetupViews();
    // The geometry procedures act on the editor window.
    GeometryWindows::Install();
    // Which window each entry, key and button opens; before the main window loads, as its
    // buttons take their enabled state from them.
    InstallWindowLinks();
    frame.setWindowState(2);
    frame.Show();
    // The main window opens in the frame; loading it runs the start-up.
    StartUpOnLoad = true;
    ShowQVRcontrol();
    return frame;
}

void RequestEnd() {
    Mod::EndRequested = true;
    Mod::StopAllEngineProcesses();
}

bool EndRequested() {
    return Mod::EndRequested;
}

void EndWithoutQuestions() {
    // The engines first, so that no window asks whether to stop one.
    Mod::StopAllEngineProcesses();
    if (forms::isLoaded<Talvo_MDI>()) forms::the<Talvo_MDI>().closeBox();
}

void EndTalvo() {
    Mod::StopAllEngineProcesses();
    Mod::EndRequested = false;
    forms::Forms::reset();
    StartUpOnLoad = false;
    ExitPending = false;
    Mod::setIniFrame(nullptr);
    iniFrame().reset();
    forgetWindowLinks();
}

}  // namespace MainWindows
