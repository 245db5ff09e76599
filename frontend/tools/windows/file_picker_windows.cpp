// The file pickers: their lists and labels, the multi-selection of the file list, and what
// OK, a double click and Cancel deliver.

#include "frontend/tools/windows/file_picker_windows.hpp"

#include "frontend/tools/windows/dialog_helpers.hpp"

#include <cstdint>

#include "frontend/forms/vb.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/window_place.hpp"

namespace {

namespace P = Mod::Pickers;

// The structure picker's place lives as long as the program; the settings file keeps none.
Mod::WindowRectRec g_strFilesRect;

using ToolWindows::detail::currentSample;
using ToolWindows::detail::noCloseBox;
using ToolWindows::detail::showLoaded;

}  // namespace

// ---------------------------------------------------------------- the family

PickerDialog::PickerDialog(const std::string& name, const std::string& caption, bool multi,
                           bool fullNames, bool filter, bool closeBox)
    : Form(name, /*mdiChild=*/true), fullNames_(fullNames) {
    setCaption(caption);
    // Both columns are 2520 wide with a gap of 120: the left one runs from 120 to 2640, the right
    // one from 2760 to 5280. Label3 (1080 + 4200) and Cancel (4080 + 1200) end at 5280 too, so
    // changing one width means changing the others.
    Move(0, 0, 5520, 5100);
    Label1.setCaption(multi ? "Select Files:" : "Select File:");
    Label1.Move(120, 120, 2520, 255);
    File1.Move(120, 400, 2520, 2700);
    Label2.setCaption(multi ? "Selected Files:" : "Selected File:");
    Label2.Move(2760, 120, 2520, 255);
    List1.Move(2760, 400, 2520, 2700);
    Label4.setCaption("Directory:");
    Label4.Move(120, 3220, 900, 255);
    // A long folder shows both its ends, and its tool tip the whole.
    Label3.setElideMiddle(true);
    Label3.Move(1080, 3220, 4200, 255);
    Label5.setCaption("Filter:");
    Label5.Move(120, 4040, 900, 255);
    Text1.Move(1080, 4000, 1560, 315);
    Text1.setText("");
    // The filter controls exist in every picker and are only hidden where the filter is not
    // wanted, so code may still read or set Text1.
    Label5.setVisible(filter);
    Text1.setVisible(filter);
    Command1.setCaption("OK");
    Command1.Move(2760, 3970, 1200, 375);
    Command2.setCaption("Cancel");
    Command2.Move(4080, 3970, 1200, 375);

    // Only the handlers common to the pickers are set here. A derived constructor runs afterwards
    // and may replace them, as DLG_StrFiles does with File1.Click; it must also supply
    // Command1.Click, and File1.DblClick if a double click is to deliver.
    File1.Click = [this] { File1_Click(); };
    File1.KeyDown = [this](int& code, int) { File1_KeyDown(code); };
    File1.KeyUp = [this](int& code, int) { File1_KeyUp(code); };
    Command2.Click = [this] { Command2_Click(); };
    if (!closeBox) noCloseBox(*this);
}

// List1 itself holds the choice, so this copy is the one source for what OK hands over, in the
// order shown.
std::vector<std::string> PickerDialog::selected() const {
    std::vector<std::string> out;
    for (int i = 0; i < List1.ListCount(); ++i) out.push_back(List1.List(i));
    return out;
}

// Gives one name for each row of File1, in row order and without dropping duplicates, so that
// File1.ListIndex() is also a valid index into the result. File1_Click depends on that.
std::vector<std::string> PickerDialog::handedNames() const {
    std::vector<std::string> out;
    for (int i = 0; i < File1.ListCount(); ++i)
        out.push_back(fullNames_ ? File1.List(i) : P::LessExtension(File1.List(i)));
    return out;
}

// Replaces the whole content of List1, so a caller that wants to keep earlier names must pass them
// again.
void PickerDialog::setSelection(const std::vector<std::string>& names) {
    List1.Clear();
    for (const std::string& n : names) List1.AddItem(n);
}

// P::Click works out the new choice from three things: the key state kept in Selection, the
// clicked row, and a copy of the present choice, which it edits in place. The copy is then written
// back to List1.
void PickerDialog::File1_Click() {
    std::vector<std::string> list = selected();
    P::Click(Selection, handedNames(), File1.ListIndex(), list);
    setSelection(list);
}

// Delivers the row under the cursor alone and ignores what List1 has gathered. With no row current
// the index is negative and nothing happens.
void PickerDialog::File1_DblClick() {
    if (File1.ListIndex() >= 0) deliver({File1.FileName()});
}

// Key presses and releases are both recorded in Selection, which the next click consults. The two
// handlers belong together: without the release, a key would still count as held down.
void PickerDialog::File1_KeyDown(int keyCode) {
    P::KeyChange(Selection, keyCode, true);
}

void PickerDialog::File1_KeyUp(int keyCode) {
    P::KeyChange(Selection, keyCode, false);
}

// Label3 gets the folder as passed, while File1 lists it only if it exists and otherwise lists the
// current directory. Callers that want another text in Label3 must set it after this call.
void PickerDialog::showFolder(const std::string& folder) {
    Label3.setCaption(folder);
    const std::string use = platform::directoryExists(folder) ? folder : platform::currentDirectory();
    try {
        File1.setPath(use);
    } catch (const std::exception&) {
        // A folder that cannot be listed leaves the list empty.
    }
}

// ---------------------------------------------------------------- DLG_StrFiles

DLG_StrFiles::DLG_StrFiles()
    : PickerDialog("DLG_StrFiles", "Select Structure file", false, false, true, true) {
    Text1.setToolTipText("Use Enter to filter the file select list ");
    Command2.setToolTipText("Exit doing nothing (Esc defaults)");
    Command1.setToolTipText("Load the selected structure file into QVRcontrol");
    List1.setToolTipText(
        "This will be the structure file for this sample when OK is pressed (but NB: the batch "
        "file will be UNSAVED)");
    Label4.setToolTipText("Current directory");
    Command2.setCancel(true);
    // One file only: a click replaces the selection.
    File1.Click = [this] { setSelection({P::LessExtension(File1.FileName())}); };
    // Here the list follows the box at each change, and the pattern is kept in Mod::AddStrPattern
    // so that the next Form_Load starts from it.
    Text1.Change = [this] {
        File1.setPattern(Text1.Text());
        Mod::AddStrPattern = Text1.Text();
    };
    Command1.Click = [this] { Command1_Click(); };
    Load = [this] { Form_Load(); };
    Unloaded = [this](int&) { Form_Unload(); };
}

void DLG_StrFiles::Form_Load() {
    // The place is read from g_strFilesRect here and written back in Form_Unload, which lets the
    // window reopen where it was left during the same run.
    RunWindows::applyPlace(*this, g_strFilesRect, false);
    g_strFilesRect.Open = true;
    showFolder(Mod::FilePath);
    const std::string pattern = Mod::AddStrPattern.empty() ? "*.str" : Mod::AddStrPattern;
    Text1.setText(pattern);
    File1.setPattern(Text1.Text());
    // The rows are collected only after the pattern is set, because the index found below must
    // refer to the filtered list.
    std::vector<std::string> files;
    for (int i = 0; i < File1.ListCount(); ++i) files.push_back(File1.List(i));
    // The first entry of List4 is taken as a name without extension: for "abc" the row looked for
    // is "abc.str". An empty entry, or no matching row, leaves File1 without a preset row.
    const std::string current = Mod::qvrcontrol().listItem(Mod::ListId::List4, 0);
    if (current.empty()) return;
    const int found = P::FindNoCase(files, current + ".str");
    if (found >= 0) File1.setListIndex(found);
}

void DLG_StrFiles::Command1_Click() {
    // The click handler stores whatever File1.FileName() returns, so a blank entry is possible and
    // is dropped here. An empty list still goes to DeliverStructure, and the window closes either
    // way.
    std::vector<std::string> names;
    for (const std::string& n : selected())
        if (!n.empty()) names.push_back(n);
    P::DeliverStructure(names);
    Unload();
}

void DLG_StrFiles::Form_Unload() {
    RunWindows::storePlace(*this, g_strFilesRect, false);
}

// ---------------------------------------------------------------- DLG_GeomFiles

DLG_GeomFiles::DLG_GeomFiles()
    : PickerDialog("DLG_GeomFiles", "Select Geometry files", true, false, true, true) {
    Text1.setToolTipText("Use Enter to filter the file select list ");
    Command2.setToolTipText("Exit doing nothing (Esc defaults)");
    Command1.setToolTipText("Put the selected files into the Geometries list in QVRcontrol");
    Command2.setCancel(true);
    // Unlike the structure picker, this one filters and remembers the pattern only on Enter (key
    // 13), so a half-typed pattern has no effect. Setting key to 0 uses up the keystroke.
    Text1.KeyPress = [this](int& key) {
        if (key != 13) return;
        File1.setPattern(Text1.Text());
        Mod::AddGeomPattern = Text1.Text();
        key = 0;
    };
    Command1.Click = [this] { Command1_Click(); };
    Load = [this] { Form_Load(); };
    Unloaded = [this](int&) { Form_Unload(); };
}

void DLG_GeomFiles::Form_Load() {
    // This is a reference into the shared window records, so setting Open changes the record
    // itself, and Form_Unload stores the place into the same one.
    Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::DLG_GeomFiles);
    RunWindows::applyPlace(*this, place, false);
    place.Open = true;
    showFolder(Mod::FilePath);
    Selection = {};
    Text1.setText(Mod::AddGeomPattern.empty() ? "*.geo" : Mod::AddGeomPattern);
    File1.setPattern(Text1.Text());
}

void DLG_GeomFiles::Command1_Click() {
    P::DeliverGeometries(selected());
    Unload();
}

void DLG_GeomFiles::Form_Unload() {
    RunWindows::storePlace(*this, Mod::WindowRect(Mod::Win::DLG_GeomFiles), false);
}

// ---------------------------------------------------------------- DLG_ElemFiles

DLG_ElemFiles::DLG_ElemFiles()
    : PickerDialog("DLG_ElemFiles", "Select Element file", true, true, false, false) {
    Command1.setDefault(true);
    Command1.Click = [this] { deliver(selected()); };
    File1.DblClick = [this] { File1_DblClick(); };
    Load = [this] { Form_Load(); };
}

void DLG_ElemFiles::Form_Load() {
    Selection = {};
    showFolder(platform::currentDirectory());
    // Must follow showFolder, which writes the listed directory into Label3; in the other order
    // Mod::FilePath would be overwritten.
    Label3.setCaption(Mod::FilePath);
    File1.setPattern(P::ElemFilesPattern(Mod::BatchName));
}

// OK and a double click both end here, OK with all of List1, possibly empty, and a double click
// with one name. The names are delivered before the plot's box is toggled, since the toggle makes
// the plot read them.
void DLG_ElemFiles::deliver(const std::vector<std::string>& names) {
    P::DeliverElemFiles(names);
    // The profile plot reads the files and redraws; nothing happens while it is not open.
    ToolWindows::ToggleHiddenBox("plotelements", "Check2");
    Unload();
}


// ---------------------------------------------------------------- DLG_DataFitFiles

DLG_DataFitFiles::DLG_DataFitFiles()
    : PickerDialog("DLG_DataFitFiles", "Select Data Fit files", true, true, true, false) {
    Text1.setText("*.*");
    // Enter in the filter box filters; on the lists it is OK. (A default button would take
    // Enter from the filter box too.)
    Text1.KeyPress = [this](int& key) {
        if (key != 13) return;
        File1.setPattern(Text1.Text());
        key = 0;
    };
    // The cast gives both entries the same pointer type, which the braced list needs. The key is
    // cleared before deliver, because deliver closes the window.
    for (forms::ListBox* l : {static_cast<forms::ListBox*>(&File1), &List1})
        l->KeyPress = [this](int& key) {
            if (key != 13) return;
            key = 0;
            deliver(selected());
        };
    Command1.Click = [this] { deliver(selected()); };
    File1.DblClick = [this] { File1_DblClick(); };
    Load = [this] { Form_Load(); };
}

void DLG_DataFitFiles::Form_Load() {
    Selection = {};
    showFolder(platform::currentDirectory());
    Label3.setCaption(Mod::FilePath);
    File1.setPattern(P::DataFitPattern(Mod::BatchName));
}

// With an empty choice DialogFitNames becomes false. It has to be set before Check2 is toggled, as
// the toggle starts the reload that looks at it.
void DLG_DataFitFiles::deliver(const std::vector<std::string>& names) {
    P::DeliverFitFiles(names);
    if (forms::isLoaded<plotfit>()) {
        plotfit& w = forms::the<plotfit>();
        // The reload reads the names chosen here, not those of the batch.
        w.DialogFitNames = !names.empty();
        plotfit::toggle(w.Check2);
    }
    Unload();
}


// ---------------------------------------------------------------- DLG_SepSpecFiles

DLG_SepSpecFiles::DLG_SepSpecFiles()
    : PickerDialog("DLG_SepSpecFiles", "Separated Spectra", false, true, false, false) {
    // This picker offers the spectra of the current sample instead of files on disk, so File1 is
    // hidden and List1 becomes the list to choose from. File1.Click is emptied below because the
    // inherited handler would rewrite List1.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&Label1, &File1})
        c->setVisible(false);
    Label2.setCaption("Select file to get separated spectra from");
    Label2.Move(120, 120, 5160, 255);
    List1.Move(120, 400, 5160, 2700);
    File1.Click = [] {};
    Command1.setDefault(true);
    Command1.Click = [this] { Command1_Click(); };
    Load = [this] { Form_Load(); };
}

void DLG_SepSpecFiles::Form_Load() {
    Label3.setCaption(Mod::FilePath);
    List1.Clear();
    if (const Mod::SampleRec* s = currentSample()) {
        // The count is limited by both the vector and NumSpectra: 5 entries with NumSpectra 3 give
        // 3 rows. A negative NumSpectra is raised to 0 before the cast, which would otherwise turn
        // it into a huge unsigned number.
        const std::size_t n = std::min(s->Spectra.size(),
                                       static_cast<std::size_t>(std::max<int>(s->NumSpectra, 0)));
        for (std::size_t i = 0; i < n; ++i) List1.AddItem(s->Spectra[i].DataFile);
    }
}

void DLG_SepSpecFiles::Command1_Click() {
    // Spectra are counted from 1 here and rows from 0: the first row gives k = 1, and no selection
    // (-1) gives k = 0, which skips everything but the closing.
    const int k = List1.ListIndex() + 1;
    if (k >= 1) {
        Mod::SepSpecFile = P::SepSpecName(Mod::CurSample, k);
        // Cleared first so that the charge of an earlier choice does not remain when there is no
        // current sample.
        Mod::SepSpecCharge = 0;
        if (const Mod::SampleRec* s = currentSample())
            Mod::SepSpecCharge = P::SepSpecChargeOf(*s, List1.List(k - 1));
        if (forms::isLoaded<plotfit>()) {
            plotfit& w = forms::the<plotfit>();
            w.DialogSepSpecName = true;
            plotfit::toggle(w.Check3);
        }
    }
    Unload();
}

// ---------------------------------------------------------------- openers

namespace ToolWindows {

void ShowStrFiles() {
    showLoaded<DLG_StrFiles>();
}
void ShowGeomFiles() {
    showLoaded<DLG_GeomFiles>();
}
void ShowElemFiles() {
    showLoaded<DLG_ElemFiles>();
}
void ShowDataFitFiles() {
    showLoaded<DLG_DataFitFiles>();
}
void ShowSepSpecFiles() {
    showLoaded<DLG_SepSpecFiles>();
}

// Lets a window be driven by name without knowing its class. False means that the form was not
// found, or that it has no check box of that name; a control of another type counts as missing,
// since the cast then gives null.
bool ToggleHiddenBox(const std::string& form, const std::string& box) {
    forms::Form* f = forms::Forms::find(form);
    if (!f) return false;
    auto* check = dynamic_cast<forms::CheckBox*>(f->control(box));
    if (!check) return false;
    // The value always changes: 0 becomes 1, and anything else, including the greyed state 2,
    // becomes 0.
    check->setValue(check->Value() == 0 ? 1 : 0);
    return true;
}

}  // namespace ToolWindows
