// The class modification dialog: choosing files, the kinds of change, the Modify sequence on
// the timer through the main editor, and the line sequence.

#include "frontend/geometry/windows/dlg_geoclassmod.hpp"

#include <cmath>

#include "frontend/geometry/class_mod.hpp"
#include "frontend/geometry/geo_text.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/run/windows/window_place.hpp"

namespace {

// The idle texts, this one and kPressRun, are set when the dialog loads and put back when the
// timer sequence reaches the end of the list or Cancel is clicked; in between, both places report
// on the current file.
const char* const kCaption = "Select Geometry files for Class Modification";
const char* const kPressRun = "Press RUN to do modification sequence";
const char* const kLineTip =
    "This text line will be appended to, deleted from or replaced in each geometry file "
    "selected. ";
const char* const kCaseSensitive =
    "Case Sensitive:  Click to do a case insensitive search in the selected files";
// Shown when fieldBox gives no box although the editor is loaded, which happens when the choice in
// Combo2 has no case in its switch.
const char* const kCodeError = "Code error in DLG_GeoClassMod.Timer1:  Combo2.ListIndex>7";

bool contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

}  // namespace

namespace GeometryWindows {
void ShowClassMod() {
    forms::the<DLG_GeoClassModForm>().Show();
}
}  // namespace GeometryWindows

DLG_GeoClassModForm::DLG_GeoClassModForm() : Form("DLG_GeoClassMod", true) {
    buildLayout();
    // File1.Click carries no modifier state, so the key events of File1 keep it in two flags that
    // File1_Click reads. 16 and 17 are the Windows virtual key codes of Shift and Ctrl.
    File1.KeyDown = [this](int& code, int) {
        if (code == 16) ShiftDown = true;
        if (code == 17) CtrlDown = true;
    };
    File1.KeyUp = [this](int& code, int) {
        if (code == 16) ShiftDown = false;
        if (code == 17) CtrlDown = false;
    };
    File1.Click = [this] { File1_Click(); };
    Label9.Click = [this] { Label9_Click(); };
    Label10.Click = [this] { Label10_Click(); };
    Text1.KeyPress = [this](int& key) {
        // The filter takes effect on Enter only. The key is set to 0 so that the text box does not
        // handle it as well, and the pattern is kept in Mod::ClassModPattern, from which Form_Load
        // fills the box next time.
        if (key != 13) return;
        key = 0;
        File1.setPattern(Text1.Text());
        Label2.setCaption(std::to_string(File1.ListCount()) + " Selectable Files");
        Mod::ClassModPattern = Text1.Text();
    };
    Command1.Click = [this] { Command1_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Command2.Click = [this] { Unload(); };
    Timer1.Tick = [this] { Timer1_Timer(); };
    Load = [this] { Form_Load(); };
    Unloaded = [this](int&) { Form_Unload(); };
}

// Creates the control array elements and places everything. The elements of Label7 are 0 the kind
// of change, 1 "From", 2 "To" and 3 the copy or case button; those of Text2 are 0 the From text
// and 1 the To text. An element has to be added before it is used by index.
void DLG_GeoClassModForm::buildLayout() {
    Move(7040, 0, 6200, 4300);
    Label4.setCaption("Directory:");
    Label4.Move(120, 60, 900, 240);
    Label3.Move(1040, 60, 5000, 240);
    Label5.setCaption("Filter:");
    Label5.Move(120, 360, 600, 240);
    Text1.Move(740, 330, 1500, 285);
    const char* filterTip = "Show selected list of files  (must be readable as Geometry files!)";
    Label5.setToolTipText(filterTip);
    Text1.setToolTipText(filterTip);
    Label9.setCaption("Select All");
    Label9.setBorderStyle(1);
    Label9.setToolTipText(
        "Clicking this button puts all the Selectable Files on the Selected Files list");
    Label9.Move(2340, 345, 1000, 255);
    Label2.Move(120, 680, 2900, 240);
    File1.Move(120, 940, 2900, 1500);
    File1.setToolTipText(
        "Select files with Click,  or Shift-Click (for contiguous group),  or Crtl-Click for "
        "non-contiguous-group (usual Windows convention)");
    Label1.setCaption("Selected Files:");
    Label1.Move(3140, 680, 2900, 240);
    List1.Move(3140, 940, 2900, 1500);
    List1.setToolTipText(
        "This list will be modified one by one according to the criterion specified");

    Label7.add(0).setCaption("Modify");
    Label7(0).setBorderStyle(1);
    Label7(0).setToolTipText(
        "Select parameter to modify in the whole class, click to append lines to geo file");
    Label7(0).Move(120, 2560, 900, 255);
    Combo2.Move(1080, 2530, 1900, 315);
    Combo2.setToolTipText(
        "Select parameter to modify in the whole class:  this list can easily be extended");
    // The order is binding: fieldBox turns the list index into an editor box, so "Beam Energy" at
    // index 2 is its case 2. A new item goes at the end here and needs its own case there.
    for (const char* item :
         {"Lower RoI1", "Upper RoI1", "Beam Energy", "Resolution", "Scattering Angle",
          "Incidence Angle", "Solid Angle", "Gain", "Offset"})
        Combo2.AddItem(item);
    const char* fromTip =
        "If this text is specified then the geometry file will be presented for modification "
        "only if the current value matches the text (Val(Text) is compared) (a final  \"#\" "
        "will ignore subsequent characters)";
    Label7.add(1).setCaption("From: ");
    Label7(1).setToolTipText(fromTip);
    Label7(1).Move(3080, 2560, 600, 255);
    Text2.add(0).Move(3700, 2530, 1500, 285);
    Text2(0).setToolTipText(fromTip);
    Text2(0).KeyPress = [this](int& key) { Text2_KeyPress(0, key); };
    Label7.add(3).setCaption("=");
    Label7(3).setBorderStyle(1);
    Label7(3).setAlignment(2);
    Label7(3).setToolTipText("Click to copy the value from the selected file");
    Label7(3).Move(5280, 2545, 500, 255);
    const char* toTip = "The field value is changed to this text for each geo file in the list";
    Label7.add(2).setCaption("To:  ");
    Label7(2).setToolTipText(toTip);
    Label7(2).Move(3080, 2900, 600, 255);
    Text2.add(1).Move(3700, 2870, 1500, 285);
    Text2(1).setToolTipText(toTip);
    Text2(1).KeyPress = [this](int& key) { Text2_KeyPress(1, key); };
    // This runs after all four add calls, since it indexes each element. Label7_Click acts on 0
    // and 3 and ignores the other two.
    for (int i : {0, 1, 2, 3}) Label7(i).Click = [this, i] { Label7_Click(i); };

    Label10.setCaption("Q");
    Label10.setBorderStyle(1);
    Label10.setAlignment(2);
    Label10.setToolTipText(
        "Click to toggle between Q and NQ.  \"NQ\" (\"no query\") means that modified files are "
        "saved automatically");
    Label10.Move(120, 2900, 500, 255);
    Command1.setCaption("ContinueNQ");
    Command1.Move(120, 3260, 1500, 400);
    Command3.setCaption("Cancel");
    Command3.setToolTipText(
        "Each file in the list must be saved by the user,  and executing \"Cancel\" will exit "
        "the sequence");
    Command3.Move(1740, 3260, 1200, 400);
    Command2.setCaption("Exit");
    Command2.setToolTipText("Interrupts the sequence at any time and exits from the window.");
    Command2.Move(3060, 3260, 1200, 400);
    Label8.setCaption("Press OK to do modification sequence");
    Label8.Move(120, 3720, 5900, 240);
    // From here down the controls lie at or below 4300, the normal height of the form, so they are
    // out of view until lineSequence raises the height to 8500.
    Label11.setCaption("Current geometry filename");
    Label11.Move(120, 4300, 5900, 240);
    List2.Move(120, 4580, 5900, 3000);
    Label12.Move(120, 7660, 5900, 240);
}

// Brings the dialog to its idle state: window place, file list, first parameter chosen, both texts
// empty and the button on "RUN". Cancel starts disabled because no sequence is under way.
void DLG_GeoClassModForm::Form_Load() {
    using namespace Mod;
    setTop(0);
    setLeft(7040);
    WindowRectRec& place = WindowRect(Win::DLG_GeoClassMod);
    RunWindows::applyPlace(*this, place, false);
    place.Open = true;
    ShiftDown = CtrlDown = AnchorSet = false;
    Label3.setCaption(FilePath);
    Text1.setText(ClassModPattern);
    File1.setPath(FilePath);
    // The count in the next statement is right only after both the path and the pattern have been
    // set.
    File1.setPattern(Text1.Text());
    Label2.setCaption(std::to_string(File1.ListCount()) + " Selectable Files");
    Combo2.setListIndex(0);
    // An editor with unsaved edits stays open: the dialog loses nothing by opening.
    if (GeoUnsaved.empty()) geoEditor().unload();
    Text2(0).setText("");
    Text2(1).setText("");
    Command3.setEnabled(false);
    setCaption(kCaption);
    Label8.setCaption(kPressRun);
    SetRunCaption("RUN");
}

// Closing can happen in the middle of a sequence, so besides storing the window place this stops
// the timer, asks a running lineSequence to end and enables the main window's list again, which
// Command1_Click disabled.
void DLG_GeoClassModForm::Form_Unload() {
    Timer1.setEnabled(false);
    Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::DLG_GeoClassMod);
    place.Left = static_cast<std::int32_t>(std::lround(Left()));
    place.Top = static_cast<std::int32_t>(std::lround(Top()));
    place.Open = false;
    // lineSequence may be waiting in a DoEvents call further up the stack; it tests this flag when
    // control returns to it.
    cancelRequested_ = true;
    setMainList(true);
}

// Switches List2 of the main window, not the List2 of this dialog. It is off while a sequence
// works through the files.
void DLG_GeoClassModForm::setMainList(bool on) {
    Mod::qvrcontrol().setEnabled(Mod::ListId::List2, on);
}

// The button caption is also the state of the sequence: "RUN" in it means start from the first
// file, otherwise go on, and "NQ" means store without asking. For example "Continue" with Label10
// on "NQ" gives "ContinueNQ". Command1_Click, Timer1_Timer and Label10_Click search the caption
// for these words, so changing the wording changes the behaviour.
void DLG_GeoClassModForm::SetRunCaption(const std::string& word) {
    const bool query = Label10.Caption() == "Q";
    Command1.setCaption(word + (query ? "" : "NQ"));
    Command1.setToolTipText(
        "Click to " + word + " the class modification sequence,  " +
        (query ? "you have to store modified files" : "modified files are stored automatically"));
}

// Compares with the two flags that Text2_KeyPress also hands to Mod::EnterFromValue. The second
// argument is a non-const reference, so a caller that still needs its value passes a copy.
bool DLG_GeoClassModForm::MatchesValue(const std::string& value, std::string& current) {
    return Mod::MatchesValue(value, current, FromHasHash, FromHasExp);
}

// Builds List1 the way Windows lists select. A plain click leaves one file and sets the anchor,
// Ctrl adds or removes the file, and Shift takes the range from the anchor. With both keys down
// the list stays as it is. Example: a click on 2 and a Shift-click on 5 select the four files 2 to
// 5.
void DLG_GeoClassModForm::File1_Click() {
    const int clicked = File1.ListIndex();
    if (clicked < 0) return;
    const std::string name = File1.List(clicked);
    auto indexIn1 = [this](const std::string& n) {
        for (int i = 0; i < List1.ListCount(); ++i)
            if (List1.List(i) == n) return i;
        return -1;
    };
    if (!ShiftDown && !CtrlDown) {
        List1.Clear();
        List1.AddItem(name);
        AnchorIndex = std::to_string(clicked);
        AnchorSet = true;
    } else if (CtrlDown && !ShiftDown) {
        const int at = indexIn1(name);
        if (at >= 0)
            List1.RemoveItem(at);
        else
            List1.AddItem(name);
    } else if (ShiftDown && !CtrlDown) {
        // Shift without an anchor adds the file and makes it the anchor, so the next Shift-click
        // closes a range.
        if (!AnchorSet) {
            List1.AddItem(name);
            AnchorIndex = std::to_string(clicked);
            AnchorSet = true;
        } else {
            List1.Clear();
            const int anchor = std::stoi(AnchorIndex);
            // min and max let the range run in either direction from the anchor; both ends are
            // included.
            for (int i = std::min(anchor, clicked); i <= std::max(anchor, clicked); ++i)
                List1.AddItem(File1.List(i));
            // The anchor is used up by the range, so a further Shift-click begins a new one by
            // adding its file to the list.
            AnchorSet = false;
        }
    }
    Label1.setCaption(std::to_string(List1.ListCount()) + " Selected Files");
}

// Replaces the selection with what File1 lists under the current filter; files selected earlier
// under another filter drop out.
void DLG_GeoClassModForm::Label9_Click() {
    List1.Clear();
    for (int i = 0; i < File1.ListCount(); ++i) List1.AddItem(File1.List(i));
    Label1.setCaption(std::to_string(List1.ListCount()) + " Selected Files");
}

// Element 0 steps the kind of change through Modify, Append, Delete, Replace and back to Modify.
// Its caption is the only record of the kind, and Command1_Click, Text2_KeyPress and lineSequence
// read it there. Each branch sets only what differs from the kind before it, so the order of the
// steps cannot be changed without going over every branch.
void DLG_GeoClassModForm::Label7_Click(int index) {
    if (index == 0) {
        const std::string kind = Label7(0).Caption();
        const char* fromTip =
            "If this text is specified then the geometry file will be presented for "
            "modification only if the current value matches the text (Val(Text) is compared) "
            "(a final  '#' will ignore subsequent characters)";
        if (kind == "Modify") {
            Label7(0).setCaption("Append");
            Combo2.setVisible(false);
            Label7(1).setToolTipText(kLineTip);
            Text2(0).setToolTipText(kLineTip);
            Label7(3).setVisible(false);
            Label7(2).setVisible(false);
            Text2(1).setVisible(false);
            Label7(0).setToolTipText(
                "Append 'From' line to the end of the geometry file for the whole class; click to "
                "Delete lines in geo file");
        } else if (kind == "Append") {
            // Combo2 and the To controls stay hidden from the Append step, and the line tips set
            // there stay in force. Only the case button comes back, now as "CS" in place of "=".
            Label7(0).setCaption("Delete");
            Label7(3).setVisible(true);
            Label7(3).setCaption("CS");
            Label7(3).setToolTipText(kCaseSensitive);
            Label7(0).setToolTipText(
                "Find line specified in 'From' textbox for each geometry file in the class and "
                "delete it; click to Replace lines to geo file");
        } else if (kind == "Delete") {
            Label7(0).setCaption("Replace");
            // Each step to Replace starts case sensitive again, even if "CI" was chosen under
            // Delete.
            Label7(3).setCaption("CS");
            Label7(3).setToolTipText(kCaseSensitive);
            Label7(2).setVisible(true);
            Text2(1).setVisible(true);
            Label7(0).setToolTipText(
                "Find line specified in 'From' textbox for each geometry file in the class and "
                "Replace it with the line specified in the 'To' textbox; click to Modify "
                "parameters in geo file");
        } else {
            // Undoes what the three line kinds changed: the parameter list, the From tips and the
            // "=" button return.
            Label7(0).setCaption("Modify");
            Combo2.setVisible(true);
            Label7(1).setToolTipText(fromTip);
            Text2(0).setToolTipText(fromTip);
            Label7(3).setVisible(true);
            Label7(3).setCaption("=");
            Label7(3).setToolTipText("Click to copy the value from the selected file");
            Label7(2).setVisible(true);
            Text2(1).setVisible(true);
            Label7(0).setToolTipText(
                "Select parameter to modify in the whole class; click to Append lines to geo "
                "file");
        }
        return;
    }
    if (index != 3) return;
    // One label serves two purposes, told apart by its caption: "CS" and "CI" swap with each other
    // for the line kinds, and "=" copies a value for Modify.
    const std::string cap = Label7(3).Caption();
    if (cap == "CS") {
        Label7(3).setCaption("CI");
        Label7(3).setToolTipText(
            "Case Insensitive:  Click to do a case sensitive search in the selected files");
    } else if (cap == "CI") {
        Label7(3).setCaption("CS");
        Label7(3).setToolTipText(kCaseSensitive);
    } else {
        copyValue();
    }
}

void DLG_GeoClassModForm::Label10_Click() {
    // The toggle comes first because SetRunCaption reads Label10. The word on the button is kept,
    // so "Continue" becomes "ContinueNQ" and a paused sequence does not start over.
    Label10.setCaption(Label10.Caption() == "Q" ? "NQ" : "Q");
    SetRunCaption(contains(Command1.Caption(), "RUN") ? "RUN" : "Continue");
}

// Gives the editor box for the parameter chosen in Combo2, or null when the editor is not loaded
// or the index has no case. The boxes belong to Geometry1Form, not to this dialog, whose own Text1
// and Text2 have the same names. The pointer must not be kept beyond the life of that form, so
// callers ask anew.
forms::TextBox* DLG_GeoClassModForm::fieldBox() {
    if (!forms::isLoaded<Geometry1Form>()) return nullptr;
    Geometry1Form& g = forms::the<Geometry1Form>();
    switch (Combo2.ListIndex()) {
        case 0:
            return &g.Text1(0);
        case 1:
            return &g.Text2(0);
        case 2:
            return &g.Text3;
        case 3:
            return &g.Text4;
        case 4:
            return &g.Text5;
        case 5:
            return &g.Text6;
        case 6:
            return &g.Text7;
        case 7:
            return &g.Text8;
        case 8:
            return &g.Text9;
        default:
            return nullptr;
    }
}

// True when the editor may be unloaded: it is not loaded, nothing is unsaved, or the user accepts
// the loss. Accepting empties GeoUnsaved, so the same edits are not asked about twice; refusing
// changes nothing and the caller must stop.
bool DLG_GeoClassModForm::editorMayClose() {
    if (!Mod::geoEditor().loaded() || Mod::GeoUnsaved.empty()) return true;
    if (vb::MsgBox("Geometry unsaved. Continuing will lose changes", vb::vbOKCancel,
                   "Are you Sure?") != vb::vbOK)
        return false;
    Mod::GeoUnsaved.clear();
    return true;
}

// Fills the From box with the chosen parameter's value as read from a selected file: the
// highlighted one in List1, or the first if none is. The file is opened in the editor to get the
// value, and the editor stays open afterwards.
void DLG_GeoClassModForm::copyValue() {
    if (List1.ListCount() == 0) {
        vb::MsgBox("Please select some files!", vb::vbOKOnly);
        return;
    }
    if (!editorMayClose()) return;
    const int at = List1.ListIndex() < 0 ? 0 : List1.ListIndex();
    List1.setListIndex(at);
    Mod::geoEditor().unload();
    Mod::GeoName = List1.List(at);
    GeometryWindows::ShowEditor();
    forms::TextBox* box = fieldBox();
    if (!box) {
        // An editor that did not load is no error in the choice, so the message is left out then;
        // the From box is emptied in both cases.
        if (forms::isLoaded<Geometry1Form>()) vb::MsgBox(kCodeError, vb::vbOKOnly);
        Text2(0).setText("");
        return;
    }
    Text2(0).setText(box->Text());
}

// Enter in the From box hands the text and both comparison flags to Mod::EnterFromValue, and the
// box is rewritten only if the result differs. Other keys, the To box and the line kinds pass
// through untouched.
void DLG_GeoClassModForm::Text2_KeyPress(int index, int& key) {
    if (key != 13 || index != 0 || !Text2(0).Enabled() || Label7(0).Caption() != "Modify") return;
    if (Combo2.ListIndex() < 0) Combo2.setListIndex(0);
    const std::string t = Mod::EnterFromValue(Text2(0).Text(), FromHasHash, FromHasExp);
    if (t != Text2(0).Text()) Text2(0).setText(t);
}

// Starts or continues a sequence over List1. Modify goes through the editor, one file per timer
// tick, while the line kinds run to the end inside lineSequence. The checks that can refuse come
// before any button or list is switched.
void DLG_GeoClassModForm::Command1_Click() {
    using namespace Mod;
    // lineSequence calls DoEvents, so a click can arrive while it is still running; lineRunning_
    // keeps a second sequence from starting inside the first.
    if (!Command1.Enabled() || lineRunning_) return;
    if (!editorMayClose()) return;
    geoEditor().unload();
    vb::DoEvents();
    const bool modify = Label7(0).Caption() == "Modify";
    if (List1.ListCount() == 0) {
        Timer1.setEnabled(false);
        SetRunCaption("RUN");
        vb::MsgBox("No geometry files are selected to modify - nothing to do!", vb::vbOKOnly);
        return;
    }
    // Modify tests the To box, the line kinds the From box, which holds their line. "No" is the
    // default button, so a hasty Enter does not start a run with an empty text.
    if (Trim(Text2(modify ? 1 : 0).Text()).empty() &&
        vb::MsgBox("There is no text in the 'Modify To' textbox,  do you want to continue?",
                   vb::vbYesNo + vb::vbDefaultButton2, "DLG_GeoClassMod.Command1") != vb::vbYes)
        return;
    Command1.setEnabled(false);
    Command3.setEnabled(true);
    setMainList(false);
    // -1 makes both ways begin at file 0. Without "RUN" the index stays: the timer goes on with
    // the file after it, while lineSequence takes the file at the index again.
    if (contains(Command1.Caption(), "RUN")) List1.setListIndex(-1);
    if (modify) {
        Timer1.setInterval(250);
        Timer1.setEnabled(true);
        setHeight(4300);
    } else {
        lineSequence();
        // The dialog may have been closed while lineSequence was handling events.
        if (forms::isLoaded<DLG_GeoClassModForm>()) setHeight(4300);
    }
}

// Handles at most one file per tick. The file is opened in the editor, and its value is compared
// with From and To; then it is either changed or skipped. The timer stays on between files, so a
// plain return means that the next tick carries on.
void DLG_GeoClassModForm::Timer1_Timer() {
    using namespace Mod;
    // While the editor's window is marked open nothing moves on; this is how a changed file waits
    // for the user to store or cancel it.
    if (WindowRect(Win::Geometry1).Open) return;
    const int next = List1.ListIndex() + 1;
    if (next >= List1.ListCount()) {
        Timer1.setEnabled(false);
        SetRunCaption("RUN");
        Command1.setEnabled(true);
        Command3.setEnabled(false);
        setMainList(true);
        setCaption(kCaption);
        Label8.setCaption(kPressRun);
        geoEditor().setList2AddFile(true);
        return;
    }
    // The index moves before any test, so a file that is skipped or cannot be opened is not tried
    // again on the next tick.
    List1.setListIndex(next);
    const std::string name = List1.List(next);
    // The chosen file itself is read and saved; anything but a geometry file is passed over.
    if (!Mod::hasGeoExtension(name)) {
        Label8.setCaption("Skipping " + name + ": not a geometry file");
        return;
    }
    GeoName = name;
    const std::string from = Text2(0).Text();
    GeometryWindows::ShowEditor();
    if (!forms::isLoaded<Geometry1Form>()) {
        Label8.setCaption("Can't modify " + name);
        return;
    }
    forms::the<Geometry1Form>().setWindowState(0);
    std::string current;
    if (forms::TextBox* box = fieldBox())
        current = box->Text();
    else
        vb::MsgBox(kCodeError, vb::vbOKOnly);
    vb::DoEvents();
    std::string reason = ": From fields don't match";
    // An empty From accepts any value. After that, an empty To or a value that already matches it
    // leaves the file unchanged. For example, with From empty and To "12", only files whose value
    // does not match 12 are altered.
    if (from.empty() || MatchesValue(from, current)) {
        const std::string to = Text2(1).Text();
        // A copy goes into the second comparison, so the value read from the editor is not touched
        // by it.
        std::string now = current;
        if (Trim(to).empty() || MatchesValue(to, now)) {
            reason = ": To fields match";
        } else {
            Geometry1Form& ed = forms::the<Geometry1Form>();
            // Typed as a user types it.
            ed.numkey = true;
            // The box is looked up again because DoEvents has run since the first lookup.
            if (forms::TextBox* box = fieldBox()) box->setText(to);
            ed.List2AddFile = false;
            const std::string shown = name;
            // With "Q" the editor is left open with the new value and later ticks wait for the
            // user. With "NQ" the editor's own Command8_Click is called at once, after the
            // captions have been set.
            if (!contains(Command1.Caption(), "NQ")) {
                setCaption("Geometry file " + shown + " selected:  store or cancel!");
                Label8.setCaption(shown + " is modified but not saved");
            } else {
                setCaption("Geometry file " + shown + " selected and stored");
                Label8.setCaption(shown + " is modified and saved");
                ed.Command8_Click();
            }
            return;
        }
    }
    Label8.setCaption("Skipping " + name + reason);
    // The file was only looked at, so the unsaved mark is emptied before the editor is unloaded;
    // otherwise a later editorMayClose could ask about it.
    GeoUnsaved.clear();
    geoEditor().unload();
}

// Appends, deletes or replaces a line in each file from the current index on, in one call. Lines
// are changed in memory and shown in List2, and the file is written only after the answer.
// DoEvents inside the loop lets Cancel and Exit come in; they only set cancelRequested_, and the
// loop stops at its next test.
void DLG_GeoClassModForm::lineSequence() {
    using namespace Mod;
    lineRunning_ = true;
    cancelRequested_ = false;
    setHeight(8500);
    // The button says "Continue" from the start, so a sequence that is broken off keeps its place
    // for the next click.
    SetRunCaption("Continue");
    Label12.setCaption("");
    const std::string kind = Label7(0).Caption();
    bool allowDuplicate = false;
    if (kind == "Append" &&
        vb::MsgBox("Do you want to append the line if it already exists in the file?",
                   vb::vbYesNo + vb::vbDefaultButton2,
                   "DLG_GeoClassMod.Command1: duplicate append lines?") == vb::vbYes) {
        allowDuplicate = true;
        Label12.setCaption("Duplicating appended line allowed");
    }
    // A new run arrives with -1 and starts at 0; a continued one starts with the file on which it
    // stopped.
    if (List1.ListIndex() < 0) List1.setListIndex(0);
    int modified = 0;
    // Used by Delete and Replace only; AppendLine takes no case flag.
    const bool caseBlind = Label7(3).Caption() == "CI";
    for (int i = List1.ListIndex(); i < List1.ListCount(); ++i) {
        List2.Clear();
        const std::string path = List1.List(i);
        List1.setListIndex(i);
        Label11.setCaption("Current geometry filename: " + path);
        vb::DoEvents();
        std::optional<TextLines> text = ReadTextLines(FilePath + "/" + path);
        if (!text) {
            Label8.setCaption("Can't modify " + path);
            continue;
        }
        // Stays -1 unless Append finds its line already in the file; then it is that line's index,
        // which is highlighted in List2 and decides below whether to ask and store.
        int found = -1;
        if (kind == "Delete") {
            DeleteLines(text->lines, Text2(0).Text(), caseBlind);
        } else if (kind == "Replace") {
            ReplaceLines(text->lines, Text2(0).Text(), Text2(1).Text(), caseBlind);
        } else {
            Label12.setCaption("Line not found in this file");
            found = AppendLine(text->lines, Text2(0).Text(), allowDuplicate);
            if (found >= 0) Label12.setCaption("Line found already in this file");
        }
        for (const std::string& l : text->lines) List2.AddItem(l);
        if (found >= 0) List2.setListIndex(found);
        vb::DoEvents();
        // Tested after the events and before the question, so a cancel that arrives here leaves
        // this file unwritten.
        if (cancelRequested_ || !forms::isLoaded<DLG_GeoClassModForm>()) break;
        bool store = true;
        const bool query = Label10.Caption() == "Q";
        const std::string question = "Would you like to store geometry file " + path + "?";
        int answer = vb::vbYes;
        if (query && found < 0)
            answer = vb::MsgBox(question, vb::vbYesNoCancel,
                                "DLG_GeoClassMod.Command1: modify geo files?");
        else if (!query && found >= 0 && allowDuplicate)
            answer = vb::MsgBox(question + " (duplicate line found)",
                                vb::vbYesNoCancel + vb::vbDefaultButton2,
                                "DLG_GeoClassMod.Command1: modify geo files?");
        else if (query && found >= 0 && !allowDuplicate)
            store = false;  // nothing was added: the file stays as it is
        // Cancel in the question pauses the sequence: this file is not written and the index stays
        // on it, so "Continue" offers it again. lineRunning_ has to be cleared, or Command1_Click
        // would return at its first test.
        if (answer == vb::vbCancel) {
            Command1.setEnabled(true);
            Command3.setEnabled(true);
            lineRunning_ = false;
            return;
        }
        if (answer == vb::vbNo) store = false;
        // Appending nothing changes nothing.
        if (kind == "Append" && found >= 0 && !allowDuplicate) store = false;
        if (store) {
            vb::DoEvents();
            // Only a successful write is counted. A failed one is reported in Label8, and the loop
            // goes on with the next file.
            if (WriteTextLines(FilePath + "/" + path, *text))
                ++modified;
            else
                Label8.setCaption("Can't modify " + path);
        }
        vb::DoEvents();
    }
    lineRunning_ = false;
    // No control is touched before this test, since the loop also ends when the dialog has been
    // closed.
    if (!forms::isLoaded<DLG_GeoClassModForm>()) return;
    if (cancelRequested_) {
        // Command1 was disabled at the start of the run; enabling it lets the user go on from the
        // current index. No count is shown for a broken-off run.
        Command1.setEnabled(true);
        return;
    }
    vb::MsgBox(std::to_string(modified) + " files modified", vb::vbOKOnly);
    SetRunCaption("RUN");
    Command1.setEnabled(true);
    Command3.setEnabled(false);
    setMainList(true);
}

// The first click pauses, the second gives up. During a run Command1 is disabled, so the word is
// "Continue" and the place is kept. Clicked again in the pause, Command1 is enabled, the word
// becomes "RUN" and the next start goes back to the first file.
void DLG_GeoClassModForm::Command3_Click() {
    if (lineRunning_) cancelRequested_ = true;
    Timer1.setEnabled(false);
    std::string word = "Continue";
    // Has to be read before Command1 is enabled below, because its state is what tells a pause
    // from a run.
    if (Command1.Enabled() && !lineRunning_) {
        word = "RUN";
        Command3.setEnabled(false);
    }
    Command1.setEnabled(true);
    SetRunCaption(word);
    setMainList(true);
    setCaption(kCaption);
    Label8.setCaption(kPressRun);
    Mod::geoEditor().setList2AddFile(true);
}
