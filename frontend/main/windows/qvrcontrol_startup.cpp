// The main window's load (the whole start-up), its unload and the recording of the open
// windows' places before an exit.

#include <stdexcept>

#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/geometry_syntax.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/batch_file.hpp"
#include "frontend/main/element_table.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/registry.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/main/startup.hpp"
#include "frontend/main/syntax_detection.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/qvrcontrol_associations.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/pixe_chart.hpp"
#include "frontend/plots/windows/plot_pixe.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/filemath_fit.hpp"
#include "frontend/plots/windows/roifit.hpp"
#include "frontend/profile/windows/layer_windows.hpp"
#include "frontend/run/command_line.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/mcmc_file.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/technical_file.hpp"
#include "frontend/run/windows/chngedir.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/setup_windows.hpp"
#include "frontend/runtime/clock.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/tools/windows/tools_windows.hpp"

namespace {

using EllReg::HKEY_CURRENT_USER;
using EllReg::TalvoKey;
using MainWindows::ExitPending;

// The splash's wait is bounded by real time too, so that a clock that stands still (a test's)
// cannot hold the start-up.
constexpr std::int64_t kSplashLimitMs = 2000;

void splashWait(double shownAt) {
    const std::int64_t start = platform::monotonicMs();
    while (!Mod::SplashWaitOver(shownAt, vb::Timer()) &&
           platform::monotonicMs() - start < kSplashLimitMs) {
        vb::DoEvents();
        platform::sleepMs(10);
    }
}

// Whether the data directory lists a file named talvo.ini in any letter case.
bool dataDirHoldsIni() {
    for (const std::string& name : platform::listFolder(Mod::FilePath, "")) {
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == "talvo.ini") return true;
    }
    return false;
}

void loadSettingsFile() {
    try {
        if (Mod::FilePath != "Not Found" && !Mod::FilePath.empty()) {
            if (!dataDirHoldsIni()) return;
            Mod::dlg_FileName = platform::joinPath(Mod::FilePath, "talvo.ini");
        } else {
            Mod::dlg_FileName = platform::joinPath(Mod::PathQVR, "talvo.ini");
        }
        Mod::LoadIni(Mod::dlg_FileName);
    } catch (const std::exception&) {
        // The settings stay as they were; start-up goes on.
    }
}

// A stored data directory that is no directory (or is written with a closing separator)
// is forgotten without a word.
void useDataDirectory(QVRcontrol& w) {
    const std::string& dir = Mod::FilePath;
    if (dir.empty() || dir.back() == '/' || dir.back() == '\\' || !platform::directoryExists(dir))
        Mod::FilePath.clear();
    if (!Mod::FilePath.empty()) platform::setCurrentDirectory(Mod::FilePath);
    if (w.List6.ListCount() > 0)
        w.List6.setList(0, Mod::FilePath);
    else
        w.List6.AddItem(Mod::FilePath);
}

// Every window place but those the sample display treats as open forgets its open flag.
void clearOpenFlags() {
    using Mod::Win;
    for (int i = 0; i < Mod::kWindowRectCount; ++i) {
        const auto win = static_cast<Win>(i);
        if (win == Win::TextResults || win == Win::plotelements || win == Win::Plot_PIXE ||
            win == Win::Plot_PIGE || win == Win::Talvo_MDI)
            continue;
        Mod::WindowRects[static_cast<std::size_t>(i)].Open = false;
    }
}

void startError(const std::string& datafile) {
    const std::string text = "PathQVR,QVRlongver,Talvo_MDI.Caption,FilePath,dlg_FileName,datafile = " +
                             std::string(" ") + Mod::PathQVR + " " + Mod::QVRlongver + " " +
                             forms::the<Talvo_MDI>().Caption() + " " + Mod::FilePath + " " +
                             Mod::dlg_FileName + " " + datafile;
    Mod::StartingUp = false;
    if (vb::MsgBox(text, vb::vbOKCancel | vb::vbExclamation,
                   "Unexpected Talvo start error (Cancel to exit Talvo)") == vb::vbCancel)
        ExitPending = true;
}

// The custom run of qvr.bat in a folder without a technical file gets the file the technical
// window saves in a new folder (its fallback values with the run's own switches): the engine
// reads it for that run and stops without it. Other runs read no technical file, and the
// folder is left without one. A file that cannot be written leaves the start-up going.
void writeNewTechnicalFile() {
    if (Mod::Techen.CMDspeed != "6" || Mod::FileExists("qvr.tcn", -1)) return;
    Mod::RunSettings record;
    Mod::AssignRunSettings(record, Mod::Techen);
    Mod::TechnicalFileFallback(record);
    Mod::ReplaceFile(platform::joinPath(Mod::FilePath, "qvr.tcn"), Mod::TechnicalFileLines(record));
}

// A reference file that failed: its box gave the answer; Cancel ends the program.
bool referenceFailed(int answer) {
    if (answer == 0) return false;
    if (answer == vb::vbCancel) ExitPending = true;
    Mod::StartingUp = false;
    Mod::ShowSample(0);
    return true;
}

}  // namespace

namespace MainWindows {

bool StartUpOnLoad = false;
bool ExitPending = false;

void Form_Load() {
    ExitPending = false;
    QVRcontrol& w = forms::the<QVRcontrol>();
    Talvo_MDI& frame = forms::the<Talvo_MDI>();
    std::string datafile;
    try {
        Mod::SetWarningsShown(true);
        Mod::StartingUp = true;
        Mod::PathQVR = platform::getEnv("PATHQVR");
        if (Mod::PathQVR.empty())
            Mod::PathQVR = EllReg::GetRegValue(HKEY_CURRENT_USER, TalvoKey, "path");
        Mod::FilePath = EllReg::GetRegValue(HKEY_CURRENT_USER, TalvoKey, "filepath");
        // No data directory stored yet (a first start): the folder the program was started
        // in, where a user who starts it beside the files means to work.
        if (Mod::FilePath.empty() || Mod::FilePath == "Not Found")
            Mod::FilePath = platform::currentDirectory();
        w.setHeight(5210);
        w.setWidth(6950);
        w.setCaption("Talvo Version" + Mod::TalvoVersion());
        Mod::ControlCaptionLength = static_cast<std::int16_t>(w.Caption().size());
        Mod::READGEOfilePath = Mod::FilePath;

        std::string banner;
        const std::int16_t major = Mod::GetQVRintVersion(banner);
        Mod::ClearFortFiles();
        if (!banner.empty()) {
            Mod::QVRverSyn = major;
            Mod::QVRlongver = banner;
            Mod::QVRver = Mod::EngineVersionItem(banner);
            Mod::QVRverNum = Mod::EngineVersionNumber(Mod::QVRver, Mod::QVRverSyn);
            frame.setCaption(Mod::FrameCaption(Mod::QVRver));
        }

        SaveSettingsOnExit = false;
        Mod::ResetRunSettings(Mod::SyntaxVersion);
        Mod::TCNdummy.CMDspeed = "0";
        Mod::AssignRunSettings(Mod::Techen, Mod::TCNdummy);
        // mcmc.nbi goes into the directory the program was started in.
        const std::string dataDir = Mod::FilePath;
        Mod::FilePath = platform::currentDirectory();
        Mod::WriteMcmcBi("mcmc.nbi");
        Mod::FilePath = dataDir;

        w.Combo1.setEnabled(false);
        w.Combo1.Clear();
        w.Combo1.AddItem("1");
        w.Combo1.setListIndex(0);
        w.Combo1.setEnabled(true);
        Mod::Samples.assign(2, Mod::SampleRec{});
        Mod::Samples[static_cast<std::size_t>(Mod::CurSample < 2 ? Mod::CurSample : 1)]
            .AllDataAssociated = false;
        Mod::ResetPlotStyles();
        Mod::BatchUnsaved.clear();

        if (hooks().splash) hooks().splash();
        const double splashShown = vb::Timer();
        Mod::Geometry.FileFormat = -1;
        Mod::DataFormatCode = {1, 28};

        loadSettingsFile();
        useDataDirectory(w);

        if (referenceFailed(Mod::ReadIsotopes())) return;
        if (referenceFailed(Mod::ReadPscoef())) return;
        if (Mod::ReadCompounds(datafile) != 0)
            throw std::runtime_error("compound.dat");

        splashWait(splashShown);
        if (hooks().closeSplash) hooks().closeSplash();

        Mod::SyntaxVersion = -1;
        Mod::WarningsShown = true;
        if (Mod::FileExists("QVR.BAT", -1)) {
            std::int16_t quiet = -1;
            Mod::ReadBAT(Mod::Techen, quiet);
        }
        // qvr.bat is written back through the set-up window, from qvr.bat or the start values.
        if (!Mod::FilePath.empty() && Mod::FileExists(Mod::FilePath + "/", 1)) {
            writeNewTechnicalFile();
            forms::the<qvrsetup>().Command1_Click();
        } else {
            vb::MsgBox("FilePath " + Mod::FilePath +
                           " apparently doesn't exist!  Not attempting to open QVR.BAT",
                       vb::vbCritical, "QVRcontrol.Form_load");
        }
        if (forms::isLoaded<qvrsetup>()) forms::the<qvrsetup>().Command2_Click();
        Mod::AssignRunSettings(Mod::Techen, Mod::TCNdummy);
        Mod::SetBatchCaption(Mod::BatchUnsaved.find("Unsaved") == std::string::npos);
        Mod::QVRcontrol::Label14_Click();
        w.Command7.setCaption("Display SPC");
        Mod::QVRcontrol::Combo1Clipboard = true;

        std::int16_t flag = 0;
        if (Mod::ReadBAT(Mod::Techen, flag) && !Mod::BatchName.empty()) {
            std::string batch = platform::joinPath(Mod::FilePath, Mod::BatchName + ".spc");
            Mod::QVRcontrol::ReadBatch(batch, false);
        }
        for (int i = 0; i <= Mod::NumSamples && i < static_cast<int>(Mod::Samples.size()); ++i)
            Mod::ShowFlagsSize = std::max(Mod::ShowFlagsSize, Mod::Samples[static_cast<std::size_t>(i)].NumSpectra);
        // Sample 1 is current even while the batch is empty: the selector shows it, and a
        // structure or geometry chosen before the first spectrum belongs to the sample the
        // first association fills (record 0 is no sample of the batch).
        Mod::CurSample = 1;
        clearOpenFlags();
        Mod::StartingUp = false;
        // Without a batch there is no sample to show (its empty record would only give boxes
        // about files that no one named).
        if (Mod::NumSamples > 0) Mod::ShowSample(0);
    } catch (const std::exception&) {
        startError(datafile);
    }
}

void Form_Terminate() {
    if (SaveSettingsOnExit) {
        EllReg::SetRegValue(HKEY_CURRENT_USER, TalvoKey, "filepath", EllReg::REG_SZ, Mod::FilePath);
        const std::string format = std::to_string(Mod::Geometry.FileFormat);
        EllReg::SetRegValue(HKEY_CURRENT_USER, TalvoKey, "datafileformat", EllReg::REG_SZ, format);
        EllReg::SetRegValue(HKEY_CURRENT_USER, TalvoKey, "datafiletype", EllReg::REG_SZ, format);
    }
    // The other windows, in this order, each through its own unload (which stores its place);
    // a window that is not loaded is passed over.
    static const char* const kUnloadOrder[] = {
        "ChngeDir",        "DLG_Charge",     "DLG_DataFitFiles", "DLG_ElemFiles",  "DLG_GeomFiles",
        "DLG_StrFiles",    "DLG_print",      "DLG_RBSFiles",     "DLG_Save_batch", "DLG_Save_Geom",
        "DLG_Save_Struc",  "FileMath",       "FileMath_Fit",     "Geometry1",      "Geometry2",
        "Geometry3",       "qvrsetup",       "Technical",        "Plotelemdetails", "plotelements",
        "plotfit",         "Plotfitdetails", "Plotspecdetails",  "Plotspectra",    "Plotstrucdetails",
        "plotstructure",   "plotstruct_RealElts", "PolyCoefs",   "PolyCoefs_Fit",  "Polyfit",
        "Polyfit_Fit",     "RanNumSeed",     "ROIf",             "ROIfr",          "ROIfit",
        "ROIs",            "Save_Spec",      "Structure1",       "Structure2",     "Structure3",
        "Structure4",      "Structure5",     "TextLog",          "TextResults",    "stepbystep",
        "frmSplash",       "AddMolecule",    "DLG_Links",        "Edit_layer",     "QVRordEditor",
        "AboutSample_disp", "DepthParFile"};
    for (const char* name : kUnloadOrder)
        if (forms::Form* f = forms::Forms::find(name)) f->Unload();
}

namespace {

// The loaded window's button of that caption pressed, as the user presses it; false when the
// window or the button is missing.
bool pressButton(const std::string& window, const std::string& caption) {
    forms::Form* f = forms::Forms::find(window);
    if (!f) return false;
    for (forms::Control* c : f->allControls())
        if (auto* b = dynamic_cast<forms::CommandButton*>(c); b && b->Caption() == caption) {
            b->setValue(true);
            vb::DoEvents();
            return true;
        }
    return false;
}

void runOpener(const std::function<void()>& open) {
    if (open) open();
}

}  // namespace

void RememberWindows() {
    using Mod::Win;
    struct Remembered {
        Win place;
        const char* window;
        const char* closing;
        std::function<void()> reopen;
    };
    const Hooks& h = hooks();
    const Remembered windows[] = {
        {Win::plotfit, "plotfit", "Exit", h.plotFit},
        {Win::TextResults, "TextResults", "Done", h.textResults},
        {Win::plotstructure, "plotstructure", "Exit", h.plotStructure},
        {Win::Plotspectra, "Plotspectra", "Exit", QVRcontrolAssoc::ShowPlotspectra},
        {Win::plotelements, "plotelements", "Exit", h.plotElements},
        {Win::plotstruct_RealElts, "plotstruct_RealElts", "Exit", h.plotStructRealElts},
        {Win::Plot_PIXE, "Plot_PIXE", "Exit", [] { OpenPlotPIXE(); }},
        {Win::Plot_PIGE, "Plot_PIGE", "Exit", h.plotPIGE},
        {Win::Geometry1, "Geometry1", "Cancel", GeometryWindows::EditGeometry},
        {Win::qvrsetup, "qvrsetup", "Cancel", RunWindows::ShowQVRsetup},
        {Win::Structure4, "Structure4", "Exit", h.structure4},
    };
    for (const Remembered& r : windows) {
        if (!Mod::WindowRect(r.place).Open || !forms::Forms::find(r.window)) continue;
        // The PIXE plot is kept only while a PIXE file is loaded in it.
        if (r.place == Win::Plot_PIXE && Mod::CurPIXESpectrum.FileName.empty()) continue;
        if (pressButton(r.window, r.closing)) runOpener(r.reopen);
    }
}

}  // namespace MainWindows
