#pragma once
// The frame Talvo_MDI with its toolbar, the fit run and the way out; the main window's menu
// bar and start-up; and the seams through which the windows that come later enable their
// menu entries, toolbar keys and list actions.

#include <functional>
#include <string>

#include "frontend/forms/form.hpp"

struct QVRcontrol;

struct Talvo_MDI : forms::MDIForm {
    Talvo_MDI();

    void Toolbar1_ButtonClick(const std::string& key);
    // The fit run: the engine on the samples qvr.ord selects, or the question whether to
    // stop the one that runs.
    void RunQVR();
    // Pending window events first, then the frame unloaded by code (the save question).
    void ExitProgram();
    void MDIForm_Load() {}
    void MDIForm_QueryUnload(int& cancel, int unloadMode);
    // Each key whose window has not landed is disabled.
    void refreshButtons();

  private:
    void structureEditor();
    void runPlainSimulation();
    void setupKey();
    void keepFitMaximum();
};

namespace MainWindows {

// The windows that menu entries, keys and list actions open and that land with their own
// work (the spectrum viewer's is QVRcontrolAssoc::ShowPlotspectra, for the key "spec" and
// "&Plot Spectra"). While one is empty, whatever opens it is disabled; a window's code sets its entry
// and calls RefreshEntries.
struct Hooks {
    std::function<void()> plotFit;             // key "Fit", "&Data Fit"
    std::function<void()> plotStructure;       // key "Struc-Mol", "&Best Structure"
    std::function<void()> plotStructRealElts;  // key "Struc-Elt"
    std::function<void()> plotElements;        // key "ele", "&Profiles"
    std::function<void()> textResults;         // key "Results", "&View Results"
    std::function<void()> structure4;          // key "Samp", structure "&New" and "&Edit"
    std::function<void()> structure1Open;      // "Add/&Replace Structure"
    std::function<void()> simpleSim;           // key "RunSim", "S&imulate Sample"
    std::function<void()> closeSimpleSim;      // its "Exit", when it is open
    std::function<void()> prfRoughness;        // "Profile file &Editor"
    std::function<void()> setupPrfOrd;         // "QVR&PRF.ORD"
    std::function<void()> rbsFiles;            // "&Add Spectra", "Add NEC &Swallow spectrum"
    std::function<void()> addNullSpec;         // "Add &Null Spectrum"
    std::function<void()> charge;              // "&Change Charge", List3/List5 double clicks
    std::function<void()> geomFiles;           // "&Add Geometry"
    std::function<void()> copyBsPRFdialog;     // "Copy bs.PRF to [XYZ]s.PRF"
    std::function<void()> copyBSprf;           // "Copy bs.&PRF ..."
    std::function<void()> splash;              // "&About Talvo"
    std::function<void()> closeSplash;         // the start-up's end of the title window
    std::function<void()> aboutSample;         // "About this &Sample", Label12
    std::function<void()> aboutBatch;          // "About this &Batch file", Label13
    std::function<void()> geoClassMod;         // Label18
    std::function<void()> plotPIGE;            // key "Fit" on a sample with PIGE spectra
    std::function<void()> stepByStep;          // Help > "Step-by-step &Guide"
    // The batch save dialog, and the structure save dialog that returns once it has closed;
    // the main window's own handlers, when set, go first.
    std::function<void()> saveBatch;
    std::function<void()> saveStructure;
};
Hooks& hooks();
// Applies the hooks to the menu entries and toolbar buttons of the loaded windows.
void RefreshEntries();

// The menu bar and the handlers of the main window's labels and lists.
void InstallMenus(QVRcontrol& w);
// Whether a menu entry of the main window may be enabled: false while its window is missing.
bool MenuWired(const std::string& name);
// Every entry enabled when it is wired and the batch procedures have not switched it off.
void RefreshMenus(QVRcontrol& w);

// The main window's load: the whole start-up.
void Form_Load();
// Its unload and terminate: the registry values after a Yes to the save question, then the
// other windows unloaded.
void Form_Terminate();
void RememberWindows();
// Set by the exit question.
extern bool SaveSettingsOnExit;

// The menu commands the toolbar shares.
void mnuORD_Click();
void mnuSimulate_click();
// The glossary file's version line, or its path and " not found".
std::string GlossaryVersion();
// Set by the program: loading the main window runs the start-up.
extern bool StartUpOnLoad;
// Set when the start-up was answered with Cancel: the program ends once the main window's
// load has returned (a window cannot be unloaded while it loads).
extern bool ExitPending;

}  // namespace MainWindows
