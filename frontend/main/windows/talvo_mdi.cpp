// The frame: its toolbar keys, the fit run and the exit sequence.

#include "frontend/main/windows/talvo_mdi.hpp"

#include <algorithm>
#include <cmath>

#include "frontend/main/batch_file.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/main/startup.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/qvrcontrol_associations.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/plots/auto_range.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/profile/prf_flags.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/run/command_line.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/setup_rules.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/setup_windows.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/simulation/windows/simulate2.hpp"
#include "frontend/structure/structure_file.hpp"

namespace {

struct ButtonSpec {
    const char* key;
    const char* caption;
    const char* toolTip;
    // The desktop's own picture for what the key does ("SP_DialogOpenButton"), else a
    // drawing of ours in icons/ (its name without ".png").
    const char* standardPicture;
    const char* picture;
};

// The bar's buttons in their order: caption and tool tip (a key with one text has only the
// tool tip), and picture.
const ButtonSpec kButtons[] = {
    {"batch", "Open Batch", "Open Batch File (*.SPC)", "SP_DialogOpenButton", ""},
    {"savebatch", "", "Save Batch File (*.SPC)", "SP_DialogSaveButton", ""},
    {"ctrl", "Talvo Control Box", "Display Talvo control window", "", "control"},
    {"spec", "Plot Spectra", "Plot Spectra (using data files)", "", "spectra"},
    {"Fit", "Plot Fit", "Plot Fit (using file bXsf.DAT)", "", "fit"},
    {"fit-layer", "PlotFit (layers)", "Plot Fit in layers (using files bEsfel.DAT)", "", "fit-layers"},
    {"Struc-Mol", "Plot Best Structure (Mol)", "Plot fitted structure (logical elts using bPs.DAT)", "",
     "structure-molecules"},
    {"Struc-Elt", "Plot Best Structure (Elt)", "Plot fitted structure (real elts using bPEs.DAT)", "",
     "structure-elements"},
    {"ele", "Plot Elemental Profiles", "Plot Elemental Profiles (using files bsfe.DAT)", "", "elemental-profiles"},
    {"Geo", "Geometry Editor", "Geometry Editor (file bsf.GEO)", "", "geometry"},
    {"Samp", "Structure Editor", "Structure Editor (structure file bs.STR)", "", "structure-editor"},
    {"log", "ViewLog", "View Log file (bs.LOG)", "SP_FileDialogContentsView", ""},
    {"ord", "Display qvr.ord", "Open QVR.ORD editor", "SP_FileDialogListView", ""},
    {"Results", "ViewResults", "View Results File (bs.RES)", "SP_FileDialogInfoView", ""},
    {"QVRsetup", "Setup", "Setup QVR:  write QVR.BAT and write/edit QVR.TCN", "", "setup"},
    {"RunSim", "", "Run simulation: change QVR[.ORD, .BAT, .TCN]", "", "run-simulation"},
    {"RunQvr", "", "Run QVR (execute existing QVR.BAT)", "SP_MediaPlay", ""},
    {"RunSimB", "", "Run plain simulation (QVR rep-mode)", "", "run-plain-simulation"},
    {"EXIT", "", "EXIT Talvo", "SP_DialogCloseButton", ""},
};

// The keys whose window has not landed yet: the hook that opens it.
const std::function<void()>* buttonHook(const std::string& key) {
    auto& h = MainWindows::hooks();
    if (key == "spec") return &QVRcontrolAssoc::ShowPlotspectra;
    if (key == "Fit") return &h.plotFit;
    if (key == "Struc-Mol") return &h.plotStructure;
    if (key == "Struc-Elt") return &h.plotStructRealElts;
    if (key == "ele") return &h.plotElements;
    if (key == "Samp") return &h.structure4;
    if (key == "Results") return &h.textResults;
    if (key == "RunSim") return &h.simpleSim;
    return nullptr;
}

bool engineRunning() {
    return Mod::Module2::GetProcesses(Mod::kEngineImage) > 0;
}

void askToStopEngine() {
    if (vb::MsgBox("qvr.exe is running. Do you want to terminate this process?", vb::vbYesNo) ==
        vb::vbYes)
        Mod::KillProcess(Mod::kEngineImage);
}

void runHook(const std::function<void()>& hook) {
    if (hook) hook();
}

}  // namespace

Talvo_MDI::Talvo_MDI() : MDIForm("Talvo_MDI") {
    setCaption(Mod::kFrameDesignCaption);
    Move(0, 0, 12000, 9000);
    // The bar wraps on a frame too narrow for one row, so that every caption stays readable.
    for (const ButtonSpec& b : kButtons) {
        if (*b.standardPicture)
            addStandardImage(b.key, b.standardPicture);
        else
            addImage(b.key, std::string(":/pictures/main/windows/icons/") + b.picture + ".png");
        addButton(b.key, b.caption, b.toolTip, b.key);
    }
    ButtonClick = [this](const std::string& key) { Toolbar1_ButtonClick(key); };
    Load = [this] { MDIForm_Load(); };
    QueryUnload = [this](int& cancel, int mode) { MDIForm_QueryUnload(cancel, mode); };
    refreshButtons();
}

void Talvo_MDI::refreshButtons() {
    for (const ButtonSpec& b : kButtons)
        if (const auto* hook = buttonHook(b.key)) setButtonEnabled(b.key, bool(*hook));
}

void Talvo_MDI::Toolbar1_ButtonClick(const std::string& key) {
    if (key == "RunSim") {
        // A failure of the simple simulation's window is of no consequence here.
        try {
            runHook(MainWindows::hooks().simpleSim);
        } catch (const std::exception&) {
        }
        return;
    }
    try {
        auto& h = MainWindows::hooks();
        if (key == "fit-layer") {
            vb::MsgBox(key + " not implemented yet");
        } else if (key == "EXIT") {
            MainWindows::RememberWindows();
            if (forms::isLoaded<QVRDOS>()) {
                QVRDOS& console = forms::the<QVRDOS>();
                console.Timer1.setInterval(0);
                console.Timer1.setEnabled(false);
            }
            std::int16_t flag = 0;
            Mod::WriteBAT(flag);
            Unload();
        } else if (key == "savebatch") {
            Mod::QVRcontrol::mnuSaveBatch_Click();
        } else if (key == "batch") {
            Mod::QVRcontrol::mnuOpenBatch_Click();
        } else if (key == "ctrl") {
            MainWindows::ShowQVRcontrol();
        } else if (key == "spec") {
            runHook(QVRcontrolAssoc::ShowPlotspectra);
        } else if (key == "Fit") {
            // The engine's console comes first, so that a running fit is seen beside its plot.
            RunWindows::ShowQVRDOS();
            if (forms::the<QVRDOS>().WindowState() != 0) forms::the<QVRDOS>().setWindowState(0);
            runHook(h.plotFit);
            keepFitMaximum();
            const bool pige = Mod::CurSample >= 1 &&
                              Mod::CurSample < static_cast<int>(Mod::Samples.size()) &&
                              Mod::Samples[static_cast<std::size_t>(Mod::CurSample)].HasPIGE;
            if (pige) runHook(h.plotPIGE);
        } else if (key == "Struc-Mol") {
            runHook(h.plotStructure);
        } else if (key == "Struc-Elt") {
            runHook(h.plotStructRealElts);
        } else if (key == "ele") {
            runHook(h.plotElements);
        } else if (key == "Geo") {
            // Loaded afresh, so that it shows the geometry of the sample shown now.
            GeometryWindows::EditGeometry();
        } else if (key == "Samp") {
            structureEditor();
        } else if (key == "log") {
            RunWindows::ShowTextLog();
        } else if (key == "ord") {
            MainWindows::mnuORD_Click();
        } else if (key == "Results") {
            runHook(h.textResults);
        } else if (key == "QVRsetup") {
            setupKey();
        } else if (key == "Simulate") {
            MainWindows::mnuSimulate_click();
            SimulationWindows::ShowSimulate2();
        } else if (key == "RunSample") {
            vb::MsgBox("This button is disabled for now as too confusing");
        } else if (key == "RunQvr") {
            RunQVR();
        } else if (key == "RunSimB") {
            runPlainSimulation();
        } else {
            vb::MsgBox("Button key " + key + " not found");
        }
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error:  Code error,  please report to Halvard", vb::vbOKOnly,
                   "Talvo_MDI.Toolbar1 warning");
    }
}

// The key on the fit plot: the kept vertical maxima (linear and logarithmic) reach at least
// the automatic range of the spectra shown, so that the log toggle and a later auto-range do
// not clip what the plot now holds. The plot's drawn range stays as it is.
void Talvo_MDI::keepFitMaximum() {
    if (!forms::isLoaded<plotfit>() || Mod::NumFitSpectra <= 0) return;
    // A spectrum the plot could not read has told the user so already; there is no range.
    for (int i = 0; i < Mod::NumFitSpectra; ++i)
        if (Mod::FitSpectra(i).nchan <= 0) return;
    plotfit& w = forms::the<plotfit>();
    const float drawn = Mod::FitYmax;
    Mod::SetAutoFit(0, false, false, false);
    w.Ycpc = std::max(w.Ycpc, Mod::FitYmax);
    Mod::FitYmax = drawn;
    if (w.Ycpc > 0) w.logYcpc = static_cast<float>(vb::Int(std::log(static_cast<double>(w.Ycpc))) + 1);
}

// "Samp": the sample's structure, or the default structure New.str when the batch names none.
void Talvo_MDI::structureEditor() {
    QVRcontrol& w = forms::the<QVRcontrol>();
    std::string name = w.List4.ListCount() > 0 ? w.List4.List(0) : std::string();
    // A structure file the batch names but that is gone is said as any missing file is, and
    // no default structure takes its name's place.
    if (!Mod::Trim(name).empty() && !Mod::FileExists(name + ".str", -1)) {
        Mod::FileExists(name + ".str", 1);
        return;
    }
    const bool shown = Mod::WarningsShown;
    Mod::SetWarningsShown(false);
    if (!Mod::FileExists(name + ".str", 0)) {
        name = "New";
        if (w.List4.ListCount() > 0)
            w.List4.setList(0, name);
        else
            w.List4.AddItem(name);
        platform::writeLines(platform::joinPath(Mod::FilePath, "New.str"),
                             {"100", "1", "Si", "0 25000", "0 1"});
    }
    std::int16_t error = 0;
    Mod::QVRcontrol::ReadStructureFile(name, error);
    runHook(MainWindows::hooks().structure4);
    Mod::SetWarningsShown(shown);
}

// "RunSimB": qvr.ord selects the current sample alone (or a simulation batch is made), the
// sample is shown and the batch marked saved.
void Talvo_MDI::runPlainSimulation() {
    if (!Mod::BatchName.empty()) {
        QVRordEditor& editor = forms::the<QVRordEditor>();
        editor.Command3_Click(2);
        editor.Command2_Click(2);
    } else if (Mod::NewSimBatch) {
        Mod::NewSimBatch();
    }
    // The runs read qvr.bat (the set-up window's load among them), which they write in any case.
    Mod::EnsureRunFile();
    qvrsetup& setup = forms::the<qvrsetup>();
    setup.setVisible(false);
    Mod::ShowSample(0);
    Mod::SetBatchCaption(true);
    if (forms::isLoaded<qvrsetup>()) forms::the<qvrsetup>().Command2_Click();
}

// "QVRsetup": the set-up window on the settings of qvr.bat, with warnings held back.
void Talvo_MDI::setupKey() {
    const bool shown = Mod::WarningsShown;
    Mod::SetWarningsShown(false);
    std::int16_t flag = 0;
    // A missing file is the set-up window's to report, once, when it loads.
    std::int16_t quiet = -1;
    if (Mod::FileExists("qvr.bat", quiet) && Mod::ReadBAT(Mod::TCNdummy, flag))
        Mod::AssignRunSettings(Mod::Techen, Mod::TCNdummy);
    RunWindows::ShowQVRsetup();
    Mod::SetWarningsShown(shown);
}

void Talvo_MDI::RunQVR() {
    RunWindows::ShowQVRDOS();
    if (!engineRunning()) {
        QVRordEditor& editor = forms::the<QVRordEditor>();
        editor.Show();
        bool any = false;
        for (int i = 0; i < editor.List1.ListCount(); ++i) any = any || editor.List1.Selected(i);
        // An empty list (no batch) has no sample to select, and nothing to save.
        if (!any && editor.List1.ListCount() > 0) {
            editor.Command3_Click(2);
            editor.Command2_Click(0);
        } else if (editor.List1.ListCount() > 0 &&
                   !platform::fileExists(platform::resolveCase(platform::joinPath(Mod::FilePath, "qvr.ord")))) {
            // Without the file the engine runs every sample, as the editor shows: the file
            // written from it says so to the checks before the run.
            editor.Command2_Click(0);
        }
        if (!Mod::BatchName.empty()) Mod::EnsureRunFile();
        std::int16_t flag = 0;
        if (!Mod::ReadBAT(Mod::TCNdummy, flag)) {
            forms::the<qvrsetup>().Command1_Click();
            flag = 0;
            if (!Mod::ReadBAT(Mod::TCNdummy, flag))
                vb::MsgBox("Error for ReadBat,  please check", vb::vbOKOnly,
                           "Main Toolbar error warning");
        }
        Mod::AssignRunSettings(Mod::Techen, Mod::TCNdummy);
        if (Mod::BatchName.empty()) {
            vb::MsgBox("Select a batch file");
            return;
        }
        if (forms::the<QVRcontrol>().List1.ListCount() == 0) {
            vb::MsgBox("Select a valid sample");
            return;
        }
        if (!engineRunning()) {
            const bool shown = Mod::WarningsShown;
            Mod::SetWarningsShown(true);
            Mod::ReadPRFord(Mod::PRFfile, 0);
            Mod::QVRcontrol::mnuExecuteQVR_Click();
            if (engineRunning()) RunWindows::WatchEngineStart();
            if (Mod::WarningsShown) Mod::SetWarningsShown(shown);
            return;
        }
    }
    askToStopEngine();
}

void Talvo_MDI::ExitProgram() {
    vb::DoEvents();
    Unload();
}

void Talvo_MDI::MDIForm_QueryUnload(int& cancel, int unloadMode) {
    Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::Talvo_MDI);
    place.Left = static_cast<std::int32_t>(std::lround(Left()));
    place.Top = static_cast<std::int32_t>(std::lround(Top()));
    place.Height = static_cast<std::int32_t>(std::lround(Height()));
    place.Width = static_cast<std::int32_t>(std::lround(Width()));
    place.Open = false;
    runHook(MainWindows::hooks().closeSimpleSim);
    if (engineRunning()) askToStopEngine();
    if (unloadMode == 1) {
        const int answer = vb::MsgBox("EXIT - Do you want to save Talvo.INI? (Cancel to abort exit)",
                                      vb::vbYesNoCancel, "Exit Talvo");
        if (answer == vb::vbCancel) {
            cancel = -1;
            return;
        }
        if (answer == vb::vbYes) {
            Mod::SaveIni(Mod::FilePath.empty() ? std::string("talvo.ini")
                                               : platform::joinPath(Mod::FilePath, "talvo.ini"),
                         true);
            MainWindows::SaveSettingsOnExit = true;
        } else {
            MainWindows::SaveSettingsOnExit = false;
        }
    } else {
        MainWindows::SaveSettingsOnExit = false;
    }
    forms::Unload<QVRcontrol>();
}

namespace MainWindows {

Hooks& hooks() {
    static Hooks h;
    return h;
}

void RefreshEntries() {
    if (forms::isLoaded<Talvo_MDI>()) forms::the<Talvo_MDI>().refreshButtons();
    if (forms::isLoaded<QVRcontrol>()) RefreshMenus(forms::the<QVRcontrol>());
}

}  // namespace MainWindows
