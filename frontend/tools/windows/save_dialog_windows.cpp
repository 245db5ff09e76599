// The save and open dialogs: their lists and name boxes, the extension rule of OK, the
// writers and readers OK starts, and what Cancel leaves in dlg_FileName.

#include "frontend/tools/windows/save_dialog_windows.hpp"

#include "frontend/forms/vb.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/batch_file.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/technical_file.hpp"
#include "frontend/run/windows/setup_windows.hpp"
#include "frontend/run/windows/window_place.hpp"
#include "frontend/structure/structure_file.hpp"
#include "frontend/tools/file_pickers.hpp"
#include "frontend/tools/save_dialogs.hpp"
#include "frontend/tools/windows/dialog_helpers.hpp"
#include "frontend/tools/windows/file_picker_windows.hpp"

namespace {

namespace S = Mod::SaveDialogs;

// Asked by the structure dialog's OK when IsNoStructureName accepts the typed name. Any answer but
// Yes leaves that dialog open.
constexpr const char* kNoStructureName =
    "No file selected, continuing defaults to NULL.STR.  Do you want to continue?";

using ToolWindows::detail::currentSample;
using ToolWindows::detail::noCloseBox;
using ToolWindows::detail::showLoaded;

// Bare file names resolve against the current directory, so this decides where they are read and
// written. With an empty FilePath the directory stays as it was.
void setDataDirectoryCurrent() {
    if (!Mod::FilePath.empty()) platform::setCurrentDirectory(Mod::FilePath);
}

}  // namespace

// ---------------------------------------------------------------- the family

SaveDialog::SaveDialog(const std::string& name, const std::string& caption, bool filter,
                       bool named)
    : Form(name, /*mdiChild=*/true) {
    setCaption(caption);
    Move(0, 0, 4320, 4500);
    Label1.setCaption("Select File:");
    Label1.Move(120, 120, 3960, 255);
    File1.Move(120, 400, 3960, 2160);
    Label3.setCaption("Filter:");
    Label3.Move(120, 2720, 840, 255);
    Text2.Move(1020, 2680, 3060, 315);
    // The filter box is laid out in either case and only hidden here, so a dialog without a filter
    // keeps the same geometry and the gap above the name row.
    Label3.setVisible(filter);
    Text2.setVisible(filter);
    // Only the label depends on named. Text1 stays visible, and the open dialog uses it for its
    // choice under a blank label.
    Label2.setCaption(named ? "Name" : "");
    Label2.Move(120, 3140, 840, 255);
    Text1.Move(1020, 3100, 3060, 315);
    Command1.setCaption("OK");
    Command1.Move(1020, 3540, 1440, 375);
    Command2.setCaption("Cancel");
    Command2.Move(2640, 3540, 1440, 375);
    Text1.setText("");
    Text2.setText("");
    // The default for the family: a click in the list overwrites whatever was typed. A derived
    // constructor may replace this handler, as DLG_Open_TCN does.
    File1.Click = [this] { Text1.setText(File1.FileName()); };
    noCloseBox(*this);
}

// Falls back to the current directory when the folder is empty or does not exist, so the result
// depends on whether the caller has already changed that directory.
void SaveDialog::showFiles(const std::string& folder, const std::string& pattern) {
    const std::string use =
        !folder.empty() && platform::directoryExists(folder) ? folder : platform::currentDirectory();
    try {
        File1.setPattern(pattern);
        File1.setPath(use);
    } catch (const std::exception&) {
        // A folder that cannot be listed leaves the list empty.
    }
}

void SaveDialog::filterTips(const std::string& nameTip, std::string& keptPattern) {
    Text2.setToolTipText("Filter for file list");
    Command2.setToolTipText("Exit with no changes");
    Command1.setToolTipText("Store file to name specified,  and exit");
    Text1.setToolTipText(nameTip);
    Label2.setToolTipText("Names not restricted to DOS for QVR 9.6 and above");
    // keptPattern is captured by reference and written long after this call returns, so it must
    // outlive the dialog. Both callers pass a variable of Mod, which also carries the pattern over
    // to the next time the dialog loads; a local string would dangle.
    Text2.Change = [this, &keptPattern] {
        File1.setPattern(Text2.Text());
        keptPattern = Text2.Text();
    };
}

// Works on the entries File1 holds now, so showFiles has to run first. Without a match the
// selection and the name box are left alone.
void SaveDialog::preselect(const std::string& name) {
    std::vector<std::string> files;
    for (int i = 0; i < File1.ListCount(); ++i) files.push_back(File1.List(i));
    const int found = Mod::Pickers::FindNoCase(files, name);
    if (found >= 0) File1.setListIndex(found);
}

// ---------------------------------------------------------------- DLG_Save_batch

DLG_Save_batch::DLG_Save_batch() : SaveDialog("DLG_Save_batch", "Batch File:", false, true) {
    Command1.setDefault(true);
    // Filled in the constructor, not in a Load handler, so the list shows the directory that was
    // current when the dialog was created.
    showFiles(platform::currentDirectory(), "*.spc");
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
}

// The name is taken from the box before Unload and travels to the writer through dlg_FileName.
// When ToggleHiddenBox returns false, the handler is called directly, so the batch writer does not
// depend on the box being toggled.
void DLG_Save_batch::Command1_Click() {
    Mod::dlg_FileName = S::WithExtension(Text1.Text(), ".spc");
    Unload();
    // The batch writer is the main window's hidden box.
    if (!ToolWindows::ToggleHiddenBox("QVRcontrol", "Check1")) Mod::QVRcontrol::Check1_Click();
}

void DLG_Save_batch::Command2_Click() {
    // An empty dlg_FileName is what a cancelled save leaves behind. The technical file dialog
    // differs and puts the working file's name there.
    Mod::dlg_FileName.clear();
    Unload();
}

// ---------------------------------------------------------------- DLG_Save_Geom

DLG_Save_Geom::DLG_Save_Geom() : SaveDialog("DLG_Save_Geom", "Geometry File:", true, true) {
    Command2.setCancel(true);
    filterTips("Editable box: any filename can be entered here", Mod::StoreGeomPattern);
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Load = [this] { Form_Load(); };
    Unloaded = [this](int&) { Form_Unload(); };
}

void DLG_Save_Geom::Form_Load() {
    Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::DLG_Save_Geom);
    RunWindows::applyPlace(*this, place, false);
    place.Open = true;
    // An empty kept pattern means none has been chosen yet, so the list starts from *.geo. A kept
    // pattern such as a*.geo is used as it stands for both the list and the filter box.
    const std::string pattern = Mod::StoreGeomPattern.empty() ? "*.geo" : Mod::StoreGeomPattern;
    showFiles(Mod::FilePath, pattern);
    Text2.setText(pattern);
    if (!Mod::Geometry.FileName.empty()) preselect(Mod::Geometry.FileName);
    // The writer's bare name lands in the data directory.
    setDataDirectoryCurrent();
}

void DLG_Save_Geom::Command1_Click() {
    Mod::dlg_FileName = S::WithExtension(Text1.Text(), ".geo");
    Unload();
    auto& c = GeometryWindows::companions();
    // The companion hooks may be unset, so each is tested before it is called. An open second
    // geometry window is finished first, ahead of the toggle that starts the writer.
    if (c.geometry2Open && c.geometry2Open() && c.geometry2Done) c.geometry2Done();
    ToolWindows::ToggleHiddenBox("Geometry1", "Check2");
}

void DLG_Save_Geom::Command2_Click() {
    Mod::dlg_FileName.clear();
    Unload();
}

void DLG_Save_Geom::Form_Unload() {
    RunWindows::storePlace(*this, Mod::WindowRect(Mod::Win::DLG_Save_Geom), false);
}

// ---------------------------------------------------------------- DLG_Save_Struc

DLG_Save_Struc::DLG_Save_Struc()
    : SaveDialog("DLG_Save_Struc", "Save Structure File:", true, true) {
    Command1.setDefault(true);
    filterTips("Editable box: any filename can be entered here.  Overwrite queries.",
               Mod::AddStrPattern);
    // Each edit is mirrored at once, so while the dialog is open dlg_FileName holds the raw text.
    // The extension is applied only in Command1_Click.
    Text1.Change = [this] { Mod::dlg_FileName = Text1.Text(); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Load = [this] { Form_Load(); };
    Unloaded = [this](int&) { Form_Unload(); };
}

void DLG_Save_Struc::Form_Load() {
    Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::DLG_Save_Struc);
    RunWindows::applyPlace(*this, place, false);
    place.Open = true;
    // Done before showFiles here, so if the folder cannot be used, the fallback is the directory
    // current after this change.
    setDataDirectoryCurrent();
    const std::string pattern = Mod::AddStrPattern.empty() ? "*.str" : Mod::AddStrPattern;
    showFiles(Mod::FilePath, pattern);
    Text2.setText(pattern);
    if (const Mod::SampleRec* s = currentSample())
        if (!s->StructFile.empty()) preselect(s->StructFile + ".str");
}

void DLG_Save_Struc::Command1_Click() {
    Mod::dlg_FileName = Text1.Text();
    if (S::IsNoStructureName(Mod::dlg_FileName)) {
        if (vb::MsgBox(kNoStructureName, vb::vbYesNo, "SaveStructure warning") != vb::vbYes)
            return;
        // The confirmed default goes through the box and is read back, so box and dlg_FileName
        // agree. From here null.str takes the same path as a typed name.
        Text1.setText("null.str");
        Mod::dlg_FileName = Text1.Text();
    }
    Mod::dlg_FileName = S::WithExtension(Mod::dlg_FileName, ".str");
    Unload();
    Mod::QVRcontrol::WriteStructureFile(Mod::dlg_FileName);
}

void DLG_Save_Struc::Command2_Click() {
    Mod::dlg_FileName.clear();
    Unload();
}

void DLG_Save_Struc::Form_Unload() {
    RunWindows::storePlace(*this, Mod::WindowRect(Mod::Win::DLG_Save_Struc), false);
}

// ---------------------------------------------------------------- DLG_Save_TCN

DLG_Save_TCN::DLG_Save_TCN() : SaveDialog("DLG_Save_TCN", "Technical File:", false, true) {
    Command1.setDefault(true);
    showFiles(platform::currentDirectory(), "*.tcn");
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
}

void DLG_Save_TCN::Command1_Click() {
    Mod::dlg_FileName = S::WithExtension(Text1.Text(), ".tcn");
    Unload();
    // Handed over empty: the chosen name reaches the writer in dlg_FileName.
    std::string name;
    Mod::QVRcontrol::writeTCN(name);
}

void DLG_Save_TCN::Command2_Click() {
    // Cancel falls back to the working technical file, so later readers of dlg_FileName still find
    // a name.
    Mod::dlg_FileName = S::kWorkingTCN;
    Unload();
}

// ---------------------------------------------------------------- DLG_Open_TCN

DLG_Open_TCN::DLG_Open_TCN() : SaveDialog("DLG_Open_TCN", "Open Technical File:", false, false) {
    Command1.setDefault(true);
    Command2.setToolTipText("Exit,  do not read any *.tcn files");
    Command1.setToolTipText("Exit if the selected *.tcn file is valid");
    showFiles(platform::currentDirectory(), "*.tcn");
    // A plain change of the selection leaves the name box alone; the mouse fills it.
    File1.Click = [] {};
    File1.MouseUp = [this](int button, int, float, float) { File1_MouseUp(button); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
}

void DLG_Open_TCN::File1_MouseUp(int button) {
    // A click that leaves no entry selected has no file to act on. Otherwise the left button (1)
    // fills the name box and the right button (2) opens the file in Notepad without choosing it.
    if (File1.ListIndex() < 0) return;
    if (button == 1) Text1.setText(File1.FileName());
    if (button == 2) Mod::OpenInNotepad(File1.FileName());
}

// Checks the name, copies the file onto the working technical file, and only then refreshes
// whatever shows its values. A refused name or a failed copy returns before Unload, so the dialog
// stays open for another choice and the later steps do not run.
void DLG_Open_TCN::Command1_Click() {
    Mod::dlg_FileName = Text1.Text();
    const std::string folder = platform::currentDirectory();
    const S::TCNChoice choice = S::CheckTCNChoice(Mod::dlg_FileName, folder);
    if (choice != S::TCNChoice::Ready) {
        vb::MsgBox(S::TCNChoiceMessage(choice, Mod::dlg_FileName), vb::vbOKOnly);
        return;
    }
    if (!S::CopyOntoWorkingTCN(Mod::dlg_FileName, folder)) return;
    Mod::Technical::Check2_Click();
    // The window is touched only when it is both marked open and loaded; the setup window below
    // gets the same double test.
    if (RunWindows::TechnicalOpen() && forms::isLoaded<Technical>())
        forms::the<Technical>().UpdateTechnicalForm();
    if (RunWindows::QVRsetupOpen() && forms::isLoaded<qvrsetup>()) {
        qvrsetup& setup = forms::the<qvrsetup>();
        setup.Command3_Click();
        // Shown as chosen; the option's own click, quiet while it is disabled, applies nothing.
        setup.selectQuietly(S::SpeedOption(Mod::TCNdummy));
    }
    Unload();
}

// ---------------------------------------------------------------- openers

namespace ToolWindows {

void ShowSaveBatch() {
    showLoaded<DLG_Save_batch>();
}
void ShowSaveGeom() {
    showLoaded<DLG_Save_Geom>();
}
void ShowSaveStruc() {
    showLoaded<DLG_Save_Struc>();
}
// Turns the dialog into a blocking question without a modal loop. DoEvents keeps the windows
// responsive and the 10 ms sleep keeps the wait from using a full processor core. The wait relies
// on Form_Load setting Open and ends as soon as the dialog is unloaded or that flag drops.
void ShowSaveStrucAndWait() {
    ShowSaveStruc();
    while (forms::isLoaded<DLG_Save_Struc>() && Mod::WindowRect(Mod::Win::DLG_Save_Struc).Open) {
        vb::DoEvents();
        platform::sleepMs(10);
    }
}
void ShowSaveTCN() {
    showLoaded<DLG_Save_TCN>();
}
void ShowOpenTCN() {
    showLoaded<DLG_Open_TCN>();
}

// Saves through the dialog's own OK handler without showing it, so the extension rule and the
// second geometry window are handled as in a save by hand. The name is set after the dialog is
// obtained, replacing any preselected one, and Command1_Click unloads the dialog again. If it did
// not load, nothing is written.
void SaveGeometryUnseen(const std::string& name) {
    DLG_Save_Geom& d = forms::the<DLG_Save_Geom>();
    if (!forms::isLoaded<DLG_Save_Geom>()) return;
    d.Text1.setText(name);
    d.Command1_Click();
}

}  // namespace ToolWindows
