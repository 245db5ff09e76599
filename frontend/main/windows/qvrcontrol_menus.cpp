// The main window's menu bar, its label clicks and its list handlers. An entry whose window
// has not landed yet stays disabled until that window's hook is set.

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/associations.hpp"
#include "frontend/main/batch_file.hpp"
#include "frontend/main/batch_model.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/main/startup.hpp"
#include "frontend/main/syntax_detection.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/qvrcontrol_associations.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/plots/windows/plot_pixe.hpp"
#include "frontend/run/batch_comments.hpp"
#include "frontend/run/console_text.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/qvr_ord.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/chngedir.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/setup_windows.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/runtime/viewer.hpp"
#include "frontend/structure/structure_file.hpp"
#include "frontend/tools/machine_import.hpp"

namespace {

using MainWindows::hooks;
using Handler = std::function<void()>;

// The entries that open a window of their own: wired while that window's hook is set.
const std::map<std::string, Handler MainWindows::Hooks::*>& hookedEntries() {
    using H = MainWindows::Hooks;
    // The map stores pointers to members, not the handlers, so a hook assigned after the map is
    // built is still found at the next lookup. Two entries may share a hook, as mnuAddFiles and
    // mnuSwallow do with rbsFiles. Entries with a handler of their own are listed too, because
    // MenuWired uses the same map to decide whether they are enabled.
    static const std::map<std::string, Handler H::*> m = {
        {"mnu_bsPRFcopy", &H::copyBsPRFdialog},
        {"mnuAddFiles", &H::rbsFiles},          {"mnuSwallow", &H::rbsFiles},
        {"mnuAddNullSpectrum", &H::addNullSpec}, {"mnuChangeCharge", &H::charge},
        {"mnuNewStruc", &H::structure4},        {"mnuReplStruc", &H::structure1Open},
        {"mnuEditStructure", &H::structure4},   {"mnuAddGeom", &H::geomFiles},
        {"mnuQVRPRF_ORD", &H::setupPrfOrd},
        {"mnuSimulate", &H::simpleSim},         {"mnuDataNFit", &H::plotFit},
        {"mnuBestStruct", &H::plotStructure},   {"mnuEleProfs", &H::plotElements},
        {"mnuPRFeditor", &H::prfRoughness},     {"mnuviewresults", &H::textResults},
        {"mnuCopyBSprf", &H::copyBSprf},        {"mnuHelpSample", &H::aboutSample},
        {"mnuhelpbatch", &H::aboutBatch},       {"mnuAbout", &H::splash},
        {"mnuStepByStep", &H::stepByStep},
    };
    return m;
}

// These names must match those given to addEntries, since findEntry and RefreshMenus look entries
// up by them. The last case leaves the switch, so the final return serves it and the function ends
// with a name on every path.
const char* menuName(Mod::MenuId id) {
    switch (id) {
        case Mod::MenuId::mnuAddGeom: return "mnuAddGeom";
        case Mod::MenuId::mnuCreateGeom: return "mnuCreateGeom";
        case Mod::MenuId::mnuAddFiles: return "mnuAddFiles";
        case Mod::MenuId::mnuRemoveFile: return "mnuRemoveFile";
        case Mod::MenuId::mnuRemoveGeometry: break;
    }
    return "mnuRemoveGeometry";
}

// Asks each top-level menu in turn and gives nullptr when none knows the name, for example before
// InstallMenus has built the bar. Callers have to test the result.
forms::Menu* findEntry(QVRcontrol& w, const std::string& name) {
    for (auto& m : w.menus())
        if (forms::Menu* found = m->find(name)) return found;
    return nullptr;
}

// Tells the user when no batch is named, so a caller just stops on false. Putting it first in a
// condition keeps the hook after it from running.
bool needsBatch() {
    if (!Mod::BatchName.empty()) return true;
    vb::MsgBox("Create or Read Batch File first!", vb::vbExclamation, "Ooops!");
    return false;
}

// ---- samples ----

void stepSamples(int step) {
    QVRcontrol& w = forms::the<QVRcontrol>();
    const int n = w.Combo1.ListCount();
    if (n < 1) return;
    // The step wraps at both ends. With 5 samples, index 4 and step 1 give 5, and 5 % 5 selects
    // index 0; index 0 and step -1 give -1, which becomes 4.
    int index = w.Combo1.ListIndex() + step;
    while (index < 0) index += n;
    w.Combo1.setListIndex(index % n);
}

void mnuNextSample_Click() { stepSamples(1); }
void mnuPrevSample_Click() { stepSamples(-1); }

// qvr.ord's items of the samples before the new one, one a line, and a last line "0": the new
// sample is not selected. An open selection editor holds the selection of the samples before
// the new one: its marks are the items, and it closes.
void ordAddUnselected() {
    const std::string ord = platform::joinPath(Mod::FilePath, "qvr.ord");
    // Without a qvr.ord the selection editor is opened, so that its list can supply the marks
    // below.
    if (!platform::fileExists(platform::resolveCase(ord))) RunWindows::ShowQVRordEditor();
    std::vector<std::string> lines;
    if (forms::isLoaded<QVRordEditor>()) {
        QVRordEditor& editor = forms::the<QVRordEditor>();
        // The marks have to be copied before Command2_Click closes the editor, because they are
        // read straight from its list.
        for (int i = 0; i < editor.List1.ListCount(); ++i) lines.push_back(editor.List1.Selected(i) ? "1" : "0");
        editor.Command2_Click(1);
    } else if (auto text = platform::readText(platform::resolveCase(ord))) {
        std::istringstream in(*text);
        // Reading by white space accepts items on one line or on several.
        for (std::string item; in >> item;) lines.push_back(item);
    }
    // NumSamples already counts the new sample, so the earlier ones number NumSamples - 1. The
    // resize cuts surplus items and fills missing ones with "0": with NumSamples 4 and a file
    // holding "1 0", the lines become 1, 0, 0, and the push below adds the new sample's 0.
    lines.resize(static_cast<std::size_t>(std::max(0, Mod::NumSamples - 1)), "0");
    lines.push_back("0");
    platform::writeLines(ord, lines);
    // The selection no longer is the current (new) sample alone.
    std::vector<bool> marks;
    for (const std::string& l : lines) marks.push_back(l == "1");
    Mod::ORDfollows = Mod::OnlyCurrentMarked(marks, Mod::CurSample);
}

void mnuaddsample_Click() {
    QVRcontrol& w = forms::the<QVRcontrol>();
    // A caption containing "SPX" marks the batch as the .spx kind, as List6's MouseDown also reads
    // it. The button's left press is run first, before any count or record changes.
    if (w.Command7.Caption().find("SPX") != std::string::npos)
        Mod::QVRcontrol::Command7_MouseDown(1, 0, 0, 0);
    // A batch not saved or read yet counts no sample, while the selector shows sample 1 with
    // whatever the user gave it: that sample is kept, and the new one comes after it.
    if (Mod::NumSamples < 1) Mod::NumSamples = 1;
    // The clamp needs an upper bound of at least 1, which the line before the count guarantees. p
    // is the sample the new one takes its structure and geometries from; a CurSample of 0 gives p
    // = 1.
    const std::int16_t p = std::clamp<std::int16_t>(Mod::CurSample, 1, Mod::NumSamples);
    ++Mod::NumSamples;
    // The selector is disabled while the item is added, since its Click handler counts only while
    // it is enabled: adding a line must not be taken for the user choosing a sample.
    w.Combo1.setEnabled(false);
    w.Combo1.AddItem(" " + std::to_string(Mod::NumSamples));
    w.Combo1.setEnabled(true);
    // Samples is indexed from 1 and slot 0 is not a sample, so NumSamples = 3 needs a size of 4.
    // The resize must come before the references below are taken, because growing the vector would
    // leave them dangling.
    if (static_cast<int>(Mod::Samples.size()) <= Mod::NumSamples)
        Mod::Samples.resize(static_cast<std::size_t>(Mod::NumSamples) + 1);
    const Mod::SampleRec& from = Mod::Samples[static_cast<std::size_t>(p)];
    Mod::SampleRec& added = Mod::Samples[static_cast<std::size_t>(Mod::NumSamples)];
    // The slot may already have existed with old contents, so it is reset first. From sample p it
    // then takes the structure file's name and the number of spectra, with at least one spectrum;
    // the spectra themselves start blank.
    added = Mod::SampleRec{};
    added.Spectra.resize(static_cast<std::size_t>(std::max<int>(from.NumSpectra, 1)));
    added.StructFile = from.StructFile;
    Mod::QVRcontrol::SampleClickArmed = true;
    const bool shown = Mod::WarningsShown;
    // Warnings are silenced while the selector moves to the new sample, and the user's own setting
    // is put back afterwards. A new early return between the two calls would leave them off.
    Mod::SetWarningsShown(false);
    // Showing the new sample must not move the run's selection to it: qvr.ord keeps the
    // samples it selects, and the new one is added unselected below.
    const bool follows = Mod::ORDfollows;
    Mod::ORDfollows = false;
    // Sample p stays current until the selector leaves it, so that the files its lists hold
    // and no association uses are kept as sample p's own: the new sample starts with none.
    Mod::CurSample = p;
    // List positions start at 0 and sample numbers at 1, so sample 4 is selected with index 3.
    // With nothing selected in the list the move is skipped, and the assignment below still makes
    // the new sample current.
    if (w.Combo1.ListIndex() >= 0) w.Combo1.setListIndex(Mod::NumSamples - 1);
    Mod::CurSample = Mod::NumSamples;
    Mod::ORDfollows = follows;
    Mod::Samples[static_cast<std::size_t>(Mod::NumSamples)].AllDataAssociated = false;
    Mod::SetWarningsShown(shown);
    // Sample p is looked up again instead of reusing the earlier reference: selecting the new
    // sample runs handlers, and a change in the size of Samples there would invalidate it.
    const Mod::SampleRec& source = Mod::Samples[static_cast<std::size_t>(p)];
    // Offers the geometries of sample p in the new sample's list, each name once: spectra using
    // "a", "a" and "b" add two lines to an empty list. Both limits are tested because NumSpectra
    // is a separate count from the vector's size.
    for (int i = 0; i < source.NumSpectra && i < static_cast<int>(source.Spectra.size()); ++i) {
        const std::string& geo = source.Spectra[static_cast<std::size_t>(i)].GeoFile;
        if (geo.empty()) continue;
        bool held = false;
        for (int k = 0; k < w.List2.ListCount() && !held; ++k) held = w.List2.List(k) == geo;
        if (!held) w.List2.AddItem(geo);
    }
    // Keeps the record's count equal to the lines in List2, including names that were there before
    // the loop.
    Mod::Samples[static_cast<std::size_t>(Mod::NumSamples)].NumGeoFiles =
        static_cast<std::int16_t>(w.List2.ListCount());
    std::int16_t onlyIfPresent = 1;
    Mod::WriteBatchComments(onlyIfPresent);
    Mod::SetBatchCaption(false);
    // Comes last because it relies on NumSamples and CurSample already standing for the new
    // sample.
    ordAddUnselected();
}

void mnuDeleteSample_Click() {
    QVRcontrol& w = forms::the<QVRcontrol>();
    // The second button, No, is the default, so pressing Enter at the question deletes nothing.
    const int style = vb::vbYesNo | vb::vbExclamation | vb::vbDefaultButton2;
    // Deleting sample 1 is handled as starting a new batch, so a Yes goes to mnuNew_Click and none
    // of the steps below run.
    if (Mod::CurSample == 1) {
        if (vb::MsgBox("This will delete the whole batch file! Do you want to continue?", style,
                       "mnuDeleteSample warning") == vb::vbYes)
            Mod::QVRcontrol::mnuNew_Click();
        return;
    }
    // The question is put when samples follow the current one. The last sample goes without it, as
    // the && skips the box.
    if (Mod::CurSample < Mod::NumSamples &&
        vb::MsgBox("This will delete this sample and the whole of the rest of the batch file! Do "
                   "you want to continue?",
                   style, "mnuDeleteSample warning") != vb::vbYes)
        return;
    // The selector's click handling is disarmed while records, counts and list lines disagree.
    // Each branch below arms it again just before setListIndex, so that the final selection is
    // acted on.
    Mod::QVRcontrol::SampleClickArmed = false;
    // The bounds test protects the erase from a current sample that has no record yet. Records
    // after the erased one move down by one place.
    if (Mod::CurSample >= 1 && Mod::CurSample < static_cast<int>(Mod::Samples.size()))
        Mod::Samples.erase(Mod::Samples.begin() + Mod::CurSample);
    if (Mod::NumSamples < 2) {
        w.Combo1.Clear();
        w.Combo1.AddItem("1");
        Mod::QVRcontrol::SampleClickArmed = true;
        w.Combo1.setListIndex(0);
    } else {
        --Mod::NumSamples;
        Mod::QVRcontrol::SampleClickArmed = true;
        // Works with the number of the sample before the deleted one, which is also the deleted
        // one's list position. Deleting sample 3 of 3 makes CurSample 2, removes the line at index
        // 2, the third, and selects index 1, which is sample 2.
        if (Mod::CurSample > 1) --Mod::CurSample;
        if (Mod::CurSample < w.Combo1.ListCount()) w.Combo1.RemoveItem(Mod::CurSample);
        w.Combo1.setListIndex(Mod::CurSample - 1);
    }
    // Restores the rule that Samples has a slot for each number up to NumSamples, for the case
    // where the erase left it short.
    if (static_cast<int>(Mod::Samples.size()) < Mod::NumSamples + 1)
        Mod::Samples.resize(static_cast<std::size_t>(Mod::NumSamples) + 1);
    std::int16_t onlyIfPresent = 1;
    Mod::WriteBatchComments(onlyIfPresent);
    Mod::SetBatchCaption(false);
}

// ---- settings files ----

const char* const kIniFilter = "Talvo.INI Files (*.ini)|*.ini|All Files (*.*)|*.*|";
// These values are bits of the file dialog's flags and are combined with |, so hiding the
// read-only box and keeping the current directory together give 0xC.
constexpr int kCreatePrompt = 0x2000;
constexpr int kHideReadOnly = 0x4;
constexpr int kNoChangeDir = 0x8;

void mnuOpenIniAs_Click() {
    vb::FileDialogSpec spec;
    spec.filter = kIniFilter;
    spec.filterIndex = 1;
    spec.initDir = Mod::FilePath;
    spec.flags = kCreatePrompt;
    // A cancelled dialog gives no answer and a confirmed one may still carry an empty name; in
    // both cases the settings in use stay as they are.
    if (auto answer = vb::dialogs().fileDialog(spec); answer && !answer->fileName.empty())
        Mod::LoadIni(answer->fileName);
}

void mnuSaveIniAs_Click() {
    vb::FileDialogSpec spec;
    spec.dialogTitle = "Save Talvo.INI";
    spec.filter = kIniFilter;
    spec.filterIndex = 1;
    spec.initDir = Mod::FilePath;
    spec.flags = kCreatePrompt;
    auto answer = vb::dialogs().fileDialog(spec);
    if (!answer || answer->fileName.empty()) return;
    std::string path = answer->fileName;
    // A bare file name is placed in the data directory. Otherwise the overwrite test and the save
    // would work against the process's current directory.
    if (platform::folderOf(path).empty()) path = platform::joinPath(Mod::FilePath, path);
    // The dialog's default extension: a name typed without one is a settings file.
    if (platform::nameOf(path).find('.') == std::string::npos) path += ".ini";
    // The name is taken from path again because ".ini" may just have been added: typing "fit"
    // gives "fit.ini" here, so the extension question below does not appear.
    const std::string name = platform::nameOf(path);
    const auto dot = name.find('.');
    std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    // Lower case makes "INI" and "ini" equal for the test below. The cast to unsigned char is
    // required, since tolower is undefined for negative values, which a plain char can hold for
    // accented letters.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != "ini" &&
        vb::MsgBox("Do you really want to save an initialisation file with an extension <> INI?",
                   vb::vbYesNo, "Save Talvo initialisation file as: " + name) == vb::vbNo)
        return;
    // Both questions come before the write, so answering No to either leaves the disk untouched.
    if (platform::fileExists(path) &&
        vb::MsgBox("Do you want to overwrite file " + path + "?", vb::vbYesNo,
                   "Talvo initialisation file overwrite check") == vb::vbNo)
        return;
    Mod::SaveIni(path, false);
}

// ---- files shown in the viewer ----

const char* const kAnyFileTitle = "WARNING! Changing Files this way WILL lead to inconsistencies in Talvo";

// Shared by the viewer commands. A cancel and an empty name both come back as nullopt, so callers
// need a single test. The dialog is told not to change the current directory, which the program
// may depend on for relative paths.
std::optional<std::string> chooseFile(const std::string& title, const std::string& filter,
                                      int index) {
    vb::FileDialogSpec spec;
    spec.dialogTitle = title;
    spec.filter = filter;
    spec.filterIndex = index;
    spec.initDir = Mod::FilePath;
    spec.flags = kHideReadOnly | kNoChangeDir;
    auto answer = vb::dialogs().fileDialog(spec);
    if (!answer || answer->fileName.empty()) return std::nullopt;
    return answer->fileName;
}

void mnunotepad_Click() {
    const std::string filter =
        "Batch files (*.spc;*.spx)|*.spc;*.spx|Geometry Files *.geo|*.geo|Structure Files "
        "*.str|*.str|Profile Files *.prf|*.prf|QVR output files *.dat|*.dat|Technical Files "
        "*.tcn|*.tcn|Log Files *.log|*.log|Results Files *.res|*.res|Selection Files "
        "*.ord|*.ord|Bayesian Inference Control (*.bi;*.nbi)|*.bi;*.nbi|Report Files "
        "Report*.txt|Report*.txt|All files *.*|*.*";
    if (auto file = chooseFile(kAnyFileTitle, filter, 1)) Mod::OpenInNotepad(*file);
}

std::string resultPattern(std::int16_t length, const std::string& letter) {
    // A local copy is passed, so CurSample keeps its value even if the callee changes its
    // argument.
    std::int16_t sample = Mod::CurSample;
    return Mod::SampleFileName(length, sample, letter) + "*.dat";
}

bool ViewResultFiles(int filterIndex) {
    // The order of these pairs is fixed by the ViewQVRoutput menu, which passes filterIndex
    // counted from 1: 1 is F files, 2 .spc, 3 .spx, 4 X files, 5 P files, 6 elemental files and 7
    // everything. Moving a pair means changing the numbers in InstallMenus as well.
    const std::string filter = "Fit files bFsf.DAT|" + resultPattern(3, "F") +
                               "|Batch Files b.SPC|*.spc|Alternate Batch Files b.SPX|*.spx|"
                               "SepSpectra Files bXsf.DAT|" + resultPattern(3, "X") +
                               "|BestLayer Files bPsf.DAT|" + resultPattern(3, "P") +
                               "|ElementalSpectra Files bsfe.DAT|" + resultPattern(2, "") +
                               "|All files *.*|*.*";
    auto file = chooseFile(kAnyFileTitle, filter, filterIndex);
    // False covers both a cancelled dialog and a viewer that did not open the file.
    return file && Mod::OpenInNotepad(*file);
}

// The chosen file in the user's viewer, as one argument: no program path of ours.
void mnuSpreadsheet_Click() {
    vb::FileDialogSpec spec;
    spec.dialogTitle = "Open Excel File";
    spec.filter = "Excel files *.|*.xls|All files *.*|*.*";
    spec.filterIndex = 1;
    spec.initDir = Mod::FilePath;
    if (auto answer = vb::dialogs().fileDialog(spec); answer && !answer->fileName.empty())
        vb::viewer().show(answer->fileName);
}

// The console window on QVRDOS.out (or QVRDOS1.out) as plain lines.
void showConsoleFile(const std::string& name) {
    // The window is shown before the file is read, so a missing or unreadable file gives an empty
    // console instead of the text of an earlier run.
    RunWindows::ShowQVRDOS();
    QVRDOS& console = forms::the<QVRDOS>();
    std::string shown;
    if (auto text = platform::readText(platform::resolveCase(platform::joinPath(Mod::FilePath, name)))) {
        for (const std::string& line : Mod::ConsoleLines(*text)) shown += line + "\r\n";
    }
    console.RichTextBox1.setText(shown);
    // Puts the caret after the last character, so the position is at the newest output. The size
    // already counts both characters of every line end.
    console.RichTextBox1.setSelStart(static_cast<int>(shown.size()));
}

// ---- help boxes ----

void mnuHelp_Click() {
    vb::MsgBox(
        "Morvessa is made of two programs: QVR, the computation engine, and Talvo, this "
        "graphical front end.\n\nTalvo is the graphical interface to QVR, which has its own "
        "manual (QVR9 Manual, in the QVR directory).\n\nFurther help comes from the Help menu "
        "(the Glossary above all), from special buttons in the windows, and above all from the "
        "tool tips that every window component carries: rest the mouse on a control to read "
        "it.",
        vb::vbOKCancel, "The Ion Beam Analysis Morvessa Help Window");
}

void mnuRunHelp_Click() {
    vb::MsgBox(
        "QVR looks for its selection (QVR.ORD), profile (QVR.PRF) and technical (QVR.TCN) files "
        "in the current directory.\n\nThe run commands use the parameters of the QVRsetup "
        "window, and the existing QVR.TCN when fitting is selected.\n\n\"Run local fitting\" "
        "ticks the option \"Local Min from QVR.PRF\" of QVRsetup.\n\nQVRsetup writes both "
        "QVR.BAT and QVR.TCN.",
        vb::vbOKCancel, std::string("QVRcontrol  Help  (see QVR9 Manual sections ") + "2.2" +
                            " & " + "9" + ")");
}

void mnuCurrentCodes_Click() {
    vb::MsgBox("'QVR.EXE' is " + Mod::SyntaxEngineVersion + "\n'Talvo.EXE' is " + "Doridi" +
                   Mod::TalvoVersion() + "\n\nThe compilation comment for Talvo is: \n'" +
                   Mod::kTalvoComments + "'\n\n" + MainWindows::GlossaryVersion() + "\n ",
               vb::vbOKCancel, "Morvessa Help : various code details");
}

// ---- run ----

void mnuLocalFit_Click() {
    // The order matters: the local-fit option is set first, then the setup window's Command1 is
    // run so that the choice takes effect, and the engine is started last. Starting it earlier
    // would use the settings of the previous setup.
    qvrsetup& setup = forms::the<qvrsetup>();
    setup.Option1(7).setValue(true);
    setup.Command1_Click();
    forms::the<Talvo_MDI>().RunQVR();
}

void notImplemented() { vb::MsgBox("Not implemented yet!"); }

// A window the user had minimised comes back in its normal size, in front, with the focus.
template <class W>
void restoreAndFocus() {
    // The caller has just asked for the window to be shown, but showing it may not leave it
    // loaded, so that is tested before the window is touched.
    if (!forms::isLoaded<W>()) return;
    W& w = forms::the<W>();
    w.setWindowState(0);
    w.SetFocus();
}

void mnuSetupQvr_Click() {
    RunWindows::ShowQVRsetup();
    restoreAndFocus<qvrsetup>();
}

void mnuSeed_Click() {
    RunWindows::ShowRanNumSeed();
    restoreAndFocus<RanNumSeed>();
}

// ---- labels ----

void Label15_Click() {
    // Work is needed just when the setting is about to be switched on. The size test covers the
    // 1-based index: with 4 samples the loops read Samples[4], so at least 5 slots must exist.
    if (!Mod::VerbosityAllSame && Mod::NumSamples >= 1 &&
        static_cast<int>(Mod::Samples.size()) > Mod::NumSamples) {
        const std::int16_t first = Mod::Samples[1].Verbosity;
        // k counts the samples that differ from sample 1: verbosities 1, 2, 1, 3 give k = 2, the
        // number shown in the warning's title. With k at 0 nothing would change, and no question
        // is asked.
        int k = 0;
        for (int i = 2; i <= Mod::NumSamples; ++i)
            if (Mod::Samples[static_cast<std::size_t>(i)].Verbosity != first) ++k;
        if (k > 0) {
            const int answer = Mod::ShowWarning(
                "Caution: this command sets Verbosity of all samples in Batch to " +
                    std::to_string(first) + "! Do you really want to change the batch file?",
                "Verbosity warning: " + std::to_string(k) + " samples will be changed!",
                vb::vbYesNoCancel | vb::vbExclamation);
            if (answer == vb::vbNo) return;
            for (int i = 2; i <= Mod::NumSamples; ++i)
                Mod::Samples[static_cast<std::size_t>(i)].Verbosity = first;
        }
    }
    // Reached when switching off as well, and then no sample's verbosity is altered. The label is
    // refreshed after the flag has its new value.
    Mod::VerbosityAllSame = !Mod::VerbosityAllSame;
    Mod::QVRcontrol::SetVerbosityLabel();
}

// ---- lists ----

void List1_MouseDown(QVRcontrol& w, int button, int shift) {
    if (!w.List1.Enabled() || w.List1.ListCount() == 0) return;
    // A press with nothing selected selects the first line, so the right-button commands below
    // have a file name to work with.
    if (w.List1.ListIndex() < 0) w.List1.setListIndex(0);
    if (button != 2) return;
    const std::string file = w.List1.List(w.List1.ListIndex());
    // In the shift argument 1 is Shift and 2 is Ctrl. The combination has to be tested first,
    // since a value of 3 would also satisfy the Shift test below.
    if ((shift & 3) == 3) {
        Mod::ShowWarning("No action programmed for ctrl+shift-rightclick",
                         "List1: Ctrl+Shift-RightClick");
    } else if (shift & 1) {
        Mod::OpenInWordpad(file);
    } else if (shift & 2) {
        Mod::OpenInNotepadPlus(file);
    } else {
        Mod::OpenInNotepad(file);
    }
}

// A click in one of the associations' lists selects the same line in the others.
void followIndex(QVRcontrol& w, forms::ListBox& from) {
    const int i = from.ListIndex();
    if (i < 0) return;
    for (forms::ListBox* l : {&w.List1, &w.List2, &w.List3, &w.List5})
        if (l != &from && l->ListCount() > i) l->setListIndex(i);
}

void VScroll1_Change(QVRcontrol& w) {
    // Changes made while the bar is disabled are ignored. The recentring below depends on this, as
    // it sets the value from inside this same handler.
    if (!w.VScroll1.Enabled()) return;
    vb::DoEvents();
    // Set before the selection moves, because the selector puts the result window's picture on the
    // clipboard while this flag is set.
    Mod::QVRcontrol::Combo1Clipboard = true;
    const int value = w.VScroll1.Value();
    // The bar serves as an endless stepper, and what counts is the direction, not the distance: a
    // value lower than the last one goes to the next sample, otherwise to the previous one.
    const int step = value < w.LastScrollValue ? 1 : -1;
    const int n = w.Combo1.ListCount();
    if (n < 1) return;
    w.LastScrollValue = static_cast<std::int16_t>(value);
    // Keeps the value between n and 3n so there is room to move both ways. With 5 samples a value
    // of 4 or 16 is set back to 10. LastScrollValue must be set to 10 as well, or the next
    // movement would be compared with the old position and could step the wrong way.
    if (value > 3 * n || value < n) {
        w.VScroll1.setEnabled(false);
        w.VScroll1.setValue(2 * n);
        w.VScroll1.setEnabled(true);
        w.LastScrollValue = static_cast<std::int16_t>(2 * n);
    }
    int index = w.Combo1.ListIndex() + step;
    // Wraps a step back from the first sample to the last; the % n below wraps a step forward from
    // the last to the first.
    if (index < 0) index += n;
    w.Combo1.setListIndex(index % n);
    vb::DoEvents();
}

// The strings are kept as plain pointers, so they have to outlive the entry; InstallMenus passes
// literals.
struct Entry {
    const char* name;
    const char* caption;
    const char* shortcut;
    Handler run;  // empty: the hook of hookedEntries
};

void addEntries(forms::Menu& menu, const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
        forms::Menu& m = menu.add(e.name, e.caption, e.shortcut);
        // The name is copied into a string that the handler below owns, because the entries are
        // temporaries that are gone once the menu is built.
        const std::string name = e.name;
        if (e.run) {
            m.Click = e.run;
        } else {
            // The hook is looked up at the click, not captured now, so a window that installs its
            // hook after the menus are built is still reached. A name without a map entry, or one
            // whose hook is empty, does nothing.
            m.Click = [name] {
                auto it = hookedEntries().find(name);
                if (it != hookedEntries().end()) {
                    const Handler& h = hooks().*(it->second);
                    if (h) h();
                }
            };
        }
    }
}

void mnuAddFiles_Click() {
    try {
        if (hooks().rbsFiles) hooks().rbsFiles();
        // Newly added spectra have no association yet, so the sample is no longer fully
        // associated. at() throws when CurSample has no record, and the catch below turns that
        // into a message.
        Mod::Samples.at(static_cast<std::size_t>(Mod::CurSample)).AllDataAssociated = false;
        Mod::SetBatchCaption(false);
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error", vb::vbOKOnly, "QVRcontrol.mnuAddFiles_Click");
    }
}

// The caption is updated after the handler returns, and also when the hook is empty or the user
// changed nothing in the window.
void markUnsavedAfter(const Handler& h) {
    if (h) h();
    Mod::SetBatchCaption(false);
}

// "&Change Charge": the first charge when none is selected, its association, the dialog.
void mnuChangeCharge_Click() {
    QVRcontrol& w = forms::the<QVRcontrol>();
    if (w.List5.ListCount() == 0) return;
    if (w.List5.ListIndex() < 0) w.List5.setListIndex(0);
    // The association on the same line is selected before the dialog opens, so both lists point at
    // the same spectrum. The test covers a charge list longer than the association list.
    if (w.List5.ListIndex() < w.List3.ListCount()) w.List3.setListIndex(w.List5.ListIndex());
    markUnsavedAfter(hooks().charge);
}

// "&New": the default structure New.str (written when the data directory has none) read and
// shown in the structure file editor.
void mnuNewStruc_Click() {
    QVRcontrol& w = forms::the<QVRcontrol>();
    if (w.List4.ListCount() > 0)
        w.List4.setList(0, "New");
    else
        w.List4.AddItem("New");
    // The default contents are written when the file is absent; a New.str the user has edited
    // earlier is read as it stands.
    if (!platform::fileExists(platform::joinPath(Mod::FilePath, "New.str")))
        Mod::ReplaceFile(platform::joinPath(Mod::FilePath, "New.str"),
                         std::vector<std::string>{"100", "1", "Si", "0 25000", "0 1"});
    std::string name = "New";
    std::int16_t error = 0;
    // The structure is read before the editor hook runs, so that the editor opens on New and not
    // on the structure held before.
    Mod::QVRcontrol::ReadStructureFile(name, error);
    markUnsavedAfter(hooks().structure4);
}

// The structure list's double click: the structure read again and the editor opened on it.
void List4_DblClick(QVRcontrol& w) {
    if (!hooks().structure4 || w.List4.ListCount() == 0) return;
    const std::string name = w.List4.List(0);
    const char* const title = "QVRcontrol: show structure file";
    // A missing file is reported apart from one that fails to read, and before the read is tried.
    // After either warning the editor is left as it was.
    if (!Mod::FileExists(name + ".str", 0)) {
        Mod::ShowWarning("Structure file " + name + " apparently does not exist", title);
        return;
    }
    std::string read = name;
    std::int16_t error = 0;
    Mod::QVRcontrol::ReadStructureFile(read, error);
    if (error != 0) {
        Mod::ShowWarning("Structure file " + name + " has a problem", title);
        return;
    }
    // An editor still open is unloaded first, so that it is opened afresh on the structure just
    // read.
    w.unloadForm(Mod::FormId::Structure4);
    if (hooks().structure4) hooks().structure4();
}

}  // namespace

void QVRcontrol::setMenuEnabled(Mod::MenuId id, bool on) {
    // The flag keeps what the procedure asked for, even when the entry cannot be shown enabled
    // because its hook is empty. RefreshMenus combines the two again later: with the flag true and
    // geomFiles empty, mnuAddGeom stays grey until the hook is set and the menus are refreshed.
    menus_[static_cast<int>(id)] = on;
    const std::string name = menuName(id);
    if (forms::Menu* m = findEntry(*this, name)) m->setEnabled(on && MainWindows::MenuWired(name));
}

namespace MainWindows {

bool SaveSettingsOnExit = false;

// A name missing from hookedEntries counts as wired, since such an entry has its own handler. A
// new entry that depends on a hook must therefore be added to that map, or it will look enabled
// and do nothing.
bool MenuWired(const std::string& name) {
    if (name == "mnuPlotRBS") return QVRcontrolAssoc::PlotSpectraAvailable();
    auto it = hookedEntries().find(name);
    if (it == hookedEntries().end()) return true;
    return bool(hooks().*(it->second));
}

// Recomputes the Enabled state of the entries from the hooks and the procedures' flags, so it has
// to be run again after a hook is set. It can be repeated freely, as it changes neither of its
// sources.
void RefreshMenus(QVRcontrol& w) {
    std::map<std::string, bool> procedureFlags;
    for (int i = 0; i < Mod::kMenuCount; ++i) {
        const auto id = static_cast<Mod::MenuId>(i);
        procedureFlags[menuName(id)] = w.menuEnabled(id);
    }
    std::vector<forms::Menu*> stack;
    for (auto& m : w.menus()) stack.push_back(m.get());
    while (!stack.empty()) {
        forms::Menu* m = stack.back();
        stack.pop_back();
        // A menu with items is opened up and its own state is left alone, so a submenu stays
        // reachable even when its entries are disabled. The stack takes the place of recursion for
        // nested menus such as mnuSetup and mnuStructure.
        if (!m->items().empty()) {
            for (auto& i : m->items()) stack.push_back(i.get());
            continue;
        }
        auto flag = procedureFlags.find(m->Name());
        // Both conditions must hold. Entries without a flag in Mod::MenuId depend on the wiring
        // alone.
        m->setEnabled(MenuWired(m->Name()) && (flag == procedureFlags.end() || flag->second));
    }
}

std::string GlossaryVersion() {
    return Mod::GlossaryVersionOf(platform::joinPath(Mod::PathQVR, "Glossary.rtf"));
}

void mnuORD_Click() {
    RunWindows::ShowQVRordEditor();
    // Caption, window state and focus are touched when a sample is current and the editor really
    // is loaded; otherwise showing it is all that happens.
    if (Mod::CurSample > 0 && forms::isLoaded<QVRordEditor>()) {
        QVRordEditor& editor = forms::the<QVRordEditor>();
        if (editor.Command2.Count() > 0) editor.Command2(0).setCaption("Save");
        editor.setWindowState(0);
        editor.SetFocus();
    }
}

void ShowStepByStep() {
    if (hooks().stepByStep) hooks().stepByStep();
}

void mnuSimulate_click() {
    if (hooks().simpleSim) hooks().simpleSim();
}

void InstallMenus(QVRcontrol& w) {
    auto& h = hooks();
    // Menus appear in the order they are created here, and an entry given nullptr runs its hook
    // from hookedEntries. The handlers that capture w by reference are stored on the window's own
    // controls and must not be kept beyond its life.
    forms::Menu& batch = w.menu("mnuBatch", "&Batch");
    addEntries(batch, {
        {"mnuNew", "&New", "", [] { Mod::QVRcontrol::mnuNew_Click(); }},
        {"mnuOpenBatch", "&OpenBatch...", "", [] { Mod::QVRcontrol::mnuOpenBatch_Click(); }},
        {"mnuSave", "&Save Batch", "Ctrl+S", [] { Mod::QVRcontrol::mnuSave_Click(); }},
        {"mnuSaveBatch", "Save &Batch as...", "", [] { Mod::QVRcontrol::mnuSaveBatch_Click(); }},
        {"mnuaddsample", "Add &Extra Sample", "Ctrl+E", mnuaddsample_Click},
        {"mnuDeleteSample", "&Delete Current Sample", "", mnuDeleteSample_Click},
        {"mnuNextSample", "Ne&xt Sample", "Ctrl+N", mnuNextSample_Click},
        {"mnuPrevSample", "&Previous Sample", "Ctrl+P", mnuPrevSample_Click},
        {"mnuOpenIni", "Open Talvo.&INI", "", [] { Mod::LoadIni("talvo.ini"); }},
        {"mnuSaveIni", "Save &Talvo.INI", "Ctrl+W",
         [] { Mod::SaveIni(platform::joinPath(Mod::FilePath, "talvo.ini"), false); }},
        {"mnuOpenIniAs", "Open *.INI", "", mnuOpenIniAs_Click},
        {"mnuSaveIniAs", "Save *.INI", "", mnuSaveIniAs_Click},
        {"mnu_bsPRFcopy", "Copy bs.PRF to [XYZ]s.PRF", "",
         [] {
             RunWindows::ShowQVRordEditor();
             if (hooks().copyBsPRFdialog) hooks().copyBsPRFdialog();
         }},
    });
    forms::Menu& spectra = w.menu("mnuSpectra", "&Spectra");
    addEntries(spectra, {
        {"mnuPlotPixe", "Plot Pi&xe Spectra", "Ctrl+X", [] { OpenPlotPIXE(); }},
        {"mnuPlotRBS", "&Plot Spectra", "Ctrl+G", [] { QVRcontrolAssoc::mnuPlotRBS_Click(); }},
        {"mnuAddFiles", "&Add Spectra", "Ctrl+A", mnuAddFiles_Click},
        {"mnuSwallow", "Add NEC &Swallow spectrum", "Ctrl+I",
         [] {
             // The selection window comes up on the machine-file type.
             Mod::SpecialFileType = "Swallow";
             mnuAddFiles_Click();
         }},
        {"mnuAddNullSpectrum", "Add &Null Spectrum", "", nullptr},
        {"mnuRemoveFile", "&Remove spectrum", "", [] { QVRcontrolAssoc::mnuRemoveFile_Click(); }},
        {"mnuRemoveAssociation", "&Break Association", "",
         [] { QVRcontrolAssoc::mnuRemoveAssociation_Click(); }},
        {"mnuChangeCharge", "&Change Charge", "Ctrl+C", mnuChangeCharge_Click},
    });
    forms::Menu& setup = w.menu("mnuSetup", "Se&tup");
    forms::Menu& structure = setup.add("mnuStructure", "&Structure");
    addEntries(structure, {
        {"mnuNewStruc", "&New", "", mnuNewStruc_Click},
        {"mnuReplStruc", "Add/&Replace Structure", "F6",
         [] { markUnsavedAfter(hooks().structure1Open); }},
        {"mnuEditStructure", "&Edit Structure", "", [] { markUnsavedAfter(hooks().structure4); }},
    });
    forms::Menu& geometries = setup.add("mnuGeometries", "&Geometries");
    addEntries(geometries, {
        {"mnuNewGeom", "&New", "", [] { GeometryWindows::NewGeometry(); }},
        {"mnuAddGeom", "&Add Geometry", "F7", [] { markUnsavedAfter(hooks().geomFiles); }},
        {"mnuReplaceGeometry", "&Replace Geometry", "F9", [] { vb::MsgBox("Not implemented yet"); }},
        {"mnuRemoveGeometry", "&Delete Geometry", "",
         [] { QVRcontrolAssoc::mnuRemoveGeometry_Click(); }},
        {"mnuCreateGeom", "&Edit Geometry", "", [] { GeometryWindows::EditGeometry(); }},
    });
    // Added after the two submenus, so these entries stand below Structure and Geometries.
    addEntries(setup, {
        {"mnuSetupQvr2", "&QVRsetup", "", mnuSetupQvr_Click},
        {"mnuORD", "QVR.&ORD", "", mnuORD_Click},
        {"mnuQVRPRF_ORD", "QVR&PRF.ORD", "Ctrl+O", nullptr},
    });
    forms::Menu& run = w.menu("mnuRunQVR", "&Run QVR");
    addEntries(run, {
        {"mnuSimulate", "S&imulate Sample", "", mnuSimulate_click},
        {"mnuLocalFit", "Run local fitting", "Ctrl+L", mnuLocalFit_Click},
        {"mnuRunSim", "R&un Simulation from *.prf", "Ctrl+F2", notImplemented},
        {"mnuRunBatch", "Run &Batch", "", notImplemented},
        {"mnuRunSample", "Run S&ample", "Ctrl+F6", notImplemented},
        {"mnuRunSamples", "Run &Samples", "", [] {}},
        {"mnuExecuteQVR", "&Run QVR.BAT", "", [] { Mod::QVRcontrol::mnuExecuteQVR_Click(); }},
        {"mnuSetupQvr", "&QVRsetup", "", mnuSetupQvr_Click},
        {"mnuSeed", "Random number s&eed", "", mnuSeed_Click},
        {"mnuRunHelp", "&Help", "", mnuRunHelp_Click},
    });
    forms::Menu& view = w.menu("mnuViewQVR", "&View QVR");
    addEntries(view, {
        {"mnuDataNFit", "&Data Fit", "Ctrl+F", nullptr},
        {"mnuBestStruct", "&Best Structure", "", nullptr},
        {"mnuEleProfs", "&Profiles", "", nullptr},
        {"mnuPRFeditor", "Profile file &Editor", "", nullptr},
        {"mnuviewresults", "&View Results", "Ctrl+V",
         [] {
             if (needsBatch() && hooks().textResults) hooks().textResults();
         }},
        {"mnuviewlog", "View &Log", "",
         [] {
             if (needsBatch()) RunWindows::ShowTextLog();
         }},
        {"mnuQVRDOS", "QVR output window (QVRDOS.out)", "", [] { showConsoleFile("QVRDOS.out"); }},
        {"mnuQVRDOS1", "QVR alt output window (QVRDOS1.out)", "",
         [] { showConsoleFile("QVRDOS1.out"); }},
    });
    forms::Menu& windows = w.menu("mnuwindows", "&Window");
    // This menu gets no entries of its own: the window list fills it with the open windows.
    windows.setWindowList(true);
    forms::Menu& tools = w.menu("mnuTools", "T&ools");
    addEntries(tools, {
        {"mnunotepad", "&Notepad", "", mnunotepad_Click},
        {"mnuSpreadsheet", "&Spreadsheet", "", mnuSpreadsheet_Click},
    });
    forms::Menu& output = tools.add("ViewQVRoutput", "ViewQVRoutput");
    // The numbers are filter positions in ViewResultFiles and have to follow its order. They do
    // not run in menu order: the fit files come third here but are filter 1.
    addEntries(output, {
        {"ViewQVRe", "&Batch Files", "", [] { ViewResultFiles(2); }},
        {"ViewQVRf", "&Alternate Batch Files", "", [] { ViewResultFiles(3); }},
        {"ViewQVRa", "&Fit Files", "", [] { ViewResultFiles(1); }},
        {"ViewQVRb", "&Separated Spectra Files", "", [] { ViewResultFiles(4); }},
        {"ViewQVRc", "&Profile Files", "", [] { ViewResultFiles(5); }},
        {"ViewQVRd", "&Elemental Spectra Files", "", [] { ViewResultFiles(6); }},
    });
    addEntries(tools, {{"mnuCopyBSprf", "Copy bs.&PRF ...", "", nullptr}});
    forms::Menu& help = w.menu("mnuHelpMenu", "&Help");
    addEntries(help, {
        {"mnuHelp", "General &Help", "", mnuHelp_Click},
        {"mnuGlossary", "&Glossary", "F1", [] { Mod::ShowGlossary(); }},
        {"mnuStepByStep", "Step-by-step &Guide", "", ShowStepByStep},
        {"mnuHelpSample", "About this &Sample", "", nullptr},
        {"mnuhelpbatch", "About this &Batch file", "", nullptr},
        {"mnuAbout", "&About Talvo", "", nullptr},
        {"mnuCurrentCodes", "About the &current QVR and Talvo codes", "", mnuCurrentCodes_Click},
    });
    (void)h;

    // Labels, lists and buttons.
    w.Label12.Click = [] { if (hooks().aboutSample) hooks().aboutSample(); };
    w.Label13.Click = [] { if (hooks().aboutBatch) hooks().aboutBatch(); };
    w.Label15.Click = Label15_Click;
    w.Label17.Click = [&w] {
        // Runs from the last line to the first, so a removal does not shift the lines still to be
        // visited: three associations are taken as 2, 1, 0. The count is read again on each pass
        // because a removal may shorten the list by more than one line.
        for (int i = w.List3.ListCount() - 1; i >= 0; --i) {
            if (i >= w.List3.ListCount()) continue;
            // The removal takes no argument, so the line is passed to it through the list's
            // selection.
            w.List3.setListIndex(i);
            QVRcontrolAssoc::mnuRemoveAssociation_Click();
        }
    };
    w.Label18.Click = [] { if (hooks().geoClassMod) hooks().geoClassMod(); };
    w.Label19.Click = [] { Mod::SetWarningsShown(!Mod::WarningsShown); };
    w.List1.KeyDown = [](int& key, int) {
        // 46 is the key code of Delete; the same test serves List2 and List3.
        if (key == 46) QVRcontrolAssoc::mnuRemoveFile_Click();
    };
    w.List2.KeyDown = [](int& key, int) {
        if (key == 46) QVRcontrolAssoc::mnuRemoveGeometry_Click();
    };
    w.List3.KeyDown = [](int& key, int) {
        if (key == 46) QVRcontrolAssoc::mnuRemoveAssociation_Click();
    };
    w.List1.MouseDown = [&w](int button, int shift, float, float) { List1_MouseDown(w, button, shift); };
    w.List2.DblClick = [&w] {
        if (w.List2.ListIndex() >= 0) GeometryWindows::OpenEditor(w.List2.List(w.List2.ListIndex()));
    };
    w.List2.MouseDown = [&w](int button, int, float, float) {
        // List2 holds geometry names without their extension, so ".geo" is added for the viewer,
        // as ".str" is for List4.
        if (button == 2 && w.List2.ListIndex() >= 0)
            Mod::OpenInNotepad(w.List2.List(w.List2.ListIndex()) + ".geo");
    };
    w.List3.DblClick = [] { if (hooks().charge) hooks().charge(); };
    w.List5.DblClick = [&w] {
        // Selects the charge's association before the dialog opens, as mnuChangeCharge_Click does,
        // and skips that when List3 has no such line.
        if (w.List5.ListIndex() >= 0 && w.List3.ListCount() > w.List5.ListIndex())
            w.List3.setListIndex(w.List5.ListIndex());
        if (hooks().charge) hooks().charge();
    };
    w.List3.MouseDown = [&w](int, int, float, float) { followIndex(w, w.List3); };
    // The list takes a press after its MouseDown has run, so the clicked position is known
    // only at the release: the other lists and the link window, while open, follow it then.
    w.List3.MouseUp = [&w](int, int, float, float) {
        followIndex(w, w.List3);
        Mod::AssociationWindows& links = Mod::associationWindows();
        // Nothing is passed on without a selected line or while either hook of the link window is
        // empty. The index is stored first and the update called after it, so the window redraws
        // with the new position.
        if (w.List3.ListIndex() < 0 || !links.keepList3Index || !Mod::LinksWindowUpdate) return;
        links.keepList3Index(w.List3.ListIndex());
        Mod::LinksWindowUpdate();
    };
    w.List5.MouseDown = [&w](int, int, float, float) { followIndex(w, w.List5); };
    w.List4.DblClick = [&w] { List4_DblClick(w); };
    w.List4.MouseDown = [&w](int button, int, float, float) {
        if (button == 2 && w.List4.ListCount() > 0) Mod::OpenInNotepad(w.List4.List(0) + ".str");
    };
    // The directory line's click is taken from the left button's press: the toolkit also
    // raises Click when the list first takes the focus and selects its line.
    w.List6.MouseDown = [&w](int button, int, float, float) {
        if (button == 1) {
            RunWindows::ChangeDataDirectory();
            return;
        }
        // The right button opens the batch file itself, which needs a batch name; Command7's
        // caption decides between the .spx and .spc file.
        if (button != 2 || Mod::BatchName.empty()) return;
        const bool spx = w.Command7.Caption().find("SPX") != std::string::npos;
        Mod::OpenInNotepad(Mod::BatchName + (spx ? ".spx" : ".spc"));
    };
    // Element 0 of the button array steps back and element 1 forward, through the same handlers as
    // the menu entries.
    w.Command6(0).Click = mnuPrevSample_Click;
    w.Command6(1).Click = mnuNextSample_Click;
    w.VScroll1.Change = [&w] { VScroll1_Change(w); };
    // Has to follow the building of the menus, since it walks the entries that exist, and it picks
    // up the hooks that were set before this call.
    RefreshMenus(w);
    // The frame is made before the windows are connected: its keys take their state from
    // the connections now, as the menus do.
    if (forms::isLoaded<Talvo_MDI>()) forms::the<Talvo_MDI>().refreshButtons();
}

}  // namespace MainWindows
