// The sample selection editor: one check line per sample of the batch, kept in step with
// qvr.ord of the data directory, and the flag that lets the selection follow the current
// sample.

#include <exception>

#include "frontend/main/shared_state.hpp"
#include "frontend/profile/windows/layer_windows.hpp"
#include "frontend/run/qvr_ord.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/window_place.hpp"

// Builds a window with one row per sample of the batch and keeps its marks in step with the stored
// selection through Mod::ReadQvrOrd and Mod::WriteQvrOrd. Loading fills the rows first and then
// reads the marks. Clicks and the selection buttons change only the rows and the follow label, and
// nothing is stored until one of the save buttons is pressed. Mod::ORDfollows is shared with the
// rest of the program and is set here on load and after a successful save, so unsaved edits leave
// it alone.
QVRordEditor::QVRordEditor() : Form("QVRordEditor", true) {
    setCaption("QVR.ORD Editor");
    Move(0, 4000, 3650, 5040);
    Command1.setCaption("Help");
    Command1.Move(120, 120, 700, 375);
    // The hook is set before the add() calls below create the buttons; each handler passes on its
    // own index, which Command2_Click uses to choose the action.
    Command2.onLoad([this](forms::CommandButton& b) {
        b.Click = [this, &b] { Command2_Click(b.Index()); };
    });
    Command3.onLoad([this](forms::CommandButton& b) {
        b.Click = [this, &b] { Command3_Click(b.Index()); };
    });
    struct Design {
        const char* caption;
        const char* tip;
    };
    // The order here fixes the indices that Command2_Click tests: 0 saves, 1 leaves, 2 saves and
    // leaves, 3 reads again.
    const Design save[] = {{"Save", "Save modified qvr.ord,  no exit"},
                           {"Cancel", "Exit,  no save"},
                           {"Save and  Exit", "Store qvr.ord and exit window"},
                           {"O", "Read qvr.ord again"}};
    const float saveLeft[] = {120, 840, 1620, 3120};
    const float saveWidth[] = {680, 740, 1460, 380};
    for (int i = 0; i < 4; ++i) {
        forms::CommandButton& b = Command2.add(i);
        b.setCaption(save[i].caption);
        b.setToolTipText(save[i].tip);
        b.Move(saveLeft[i], 4080, saveWidth[i], 375);
    }
    Command2(1).setCancel(true);
    Command2(2).setDefault(true);
    const char* selections[] = {"Invert Selection", "Clear Selection", "Select This Sample"};
    for (int i = 0; i < 3; ++i) {
        forms::CommandButton& b = Command3.add(i);
        b.setCaption(selections[i]);
        b.setToolTipText("Try it and see!");
        // The tops come to 1300, 1780 and 2260; at 400 high the last button ends at 2660, clear of
        // the follow label at 2800.
        b.Move(1830, 1300 + 480 * i, 1700, 400);
    }
    List1.Move(120, 600, 1620, 3360);
    List1.setToolTipText("The file qvr.ord is read and its meaning displayed here!");
    const char* labelTips[] = {
        "Current value of speed: change with QVRsetup",
        "Current value of custom speed, change with QVRsetup (custom)",
        "Sample selected in QVR.ORD will follow Sample Number in batch (only for This Sample "
        "Selected)"};
    for (int i = 0; i < 3; ++i) {
        forms::Label& l = Label1.add(i);
        l.setToolTipText(labelTips[i]);
        l.setWordWrap(true);
    }
    Label1(0).Move(900, 120, 2600, 285);
    Label1(1).Move(900, 420, 2600, 285);
    Label1(2).Move(1830, 2800, 1700, 700);
    Label1(2).setCaption("QVR.ORD follows Sample Number");
    Label1(2).setVisible(false);
    Command4.setCaption("Layer editor");
    Command4.setToolTipText("Edit the samples' starting profiles one after another");
    Command4.Move(1830, 3560, 1700, 400);
    Command4.Click = [] { ProfileWindows::StartLayerEditing(); };

    Command1.Click = [] {
        vb::MsgBox(
            "Click to change.\n\nQVR.ORD is a simple text file with as many lines as there are "
            "samples in the batch.\nA '1' on the line means that the sample will be fitted when "
            "QVR is run, '0' means that it won't.\nQVR.ORD is ignored for a Run Batch command.  "
            "So Run Samples with all '1's in qvr.ord is the same as Run Batch.\n\n\n",
            vb::vbOKOnly, "QVRordEditor(help for QVR.ORD)");
    };
    List1.Click = [this] {
        // setMarks disables the list while it works, so marks set by code do not get past this
        // test; only the user's clicks refresh the label.
        if (List1.Enabled()) SetORDfollows();
    };
    QueryUnload = [this](int&, int) { storePlace(); };
    Load = [this] { Form_Load(); };
}

void QVRordEditor::Form_Load() {
    forms::DoEvents();
    Move(0, 4000, 3650, 5040);
    RunWindows::applyPlace(*this, Mod::WindowRect(Mod::Win::QVRordEditor), false);
    Mod::WindowRect(Mod::Win::QVRordEditor).Open = true;
    // The rows must exist before readOrd runs, because setMarks ignores marks beyond the end of
    // the list.
    List1.Clear();
    for (int k = 1; k <= Mod::NumSamples; ++k) List1.AddItem("Sample " + std::to_string(k));
    Label1(0).setCaption(Mod::OrdSpeedCaption(Mod::Techen));
    const bool custom = Mod::Techen.CMDspeed == "6";
    Label1(1).setVisible(custom);
    if (custom) Label1(1).setCaption(Mod::OrdCustomCaption(Mod::Techen.Flagoldb));
    // The read's own label update would say the same as the one below.
    readOrd(false);
    forms::DoEvents();
    // Needs the marks just read; before that the rows would not yet show the stored selection.
    Mod::ORDfollows = SetORDfollows();
    forms::DoEvents();
}

void QVRordEditor::storePlace() {
    RunWindows::storePlace(*this, Mod::WindowRect(Mod::Win::QVRordEditor), false);
}

std::vector<bool> QVRordEditor::marks() const {
    std::vector<bool> m;
    for (int i = 0; i < List1.ListCount(); ++i) m.push_back(List1.Selected(i));
    return m;
}

// Sets the marks with the list disabled, so that they do not count as the user's clicks.
void QVRordEditor::setMarks(const std::vector<bool>& m) {
    const bool was = List1.Enabled();
    List1.setEnabled(false);
    for (std::size_t i = 0; i < m.size() && static_cast<int>(i) < List1.ListCount(); ++i)
        List1.setSelected(static_cast<int>(i), m[i]);
    List1.setEnabled(was);
}

// Compares the rows with a fresh read, both cut or padded to the current number of samples. The
// max keeps a negative count from turning into a huge unsigned size.
bool QVRordEditor::HasUnsavedEdits() const {
    std::vector<bool> shown = marks();
    shown.resize(std::max(0, int{Mod::NumSamples}));
    std::vector<bool> saved(shown.size());
    Mod::ReadQvrOrd(saved);
    return shown != saved;
}

// Samples count from 1 and rows from 0, so sample 3 is row 2; a number outside the list gives
// false.
bool QVRordEditor::marked(int sample) const {
    return sample >= 1 && sample <= List1.ListCount() && List1.Selected(sample - 1);
}

// Starts from the marks on screen, cut to the batch size, and lets Mod::ReadQvrOrd update them.
// The list is enabled afterwards whatever its state was before.
void QVRordEditor::readOrd(bool updateLabel) {
    std::vector<bool> m = marks();
    if (static_cast<int>(m.size()) > Mod::NumSamples) m.resize(std::max(0, int{Mod::NumSamples}));
    Mod::ReadQvrOrd(m);
    setMarks(m);
    List1.setEnabled(true);
    if (updateLabel) SetORDfollows();
}

// Shows or hides the follow label and returns the same answer; storing it in Mod::ORDfollows is
// left to the caller. When a check fails it reports this, returns false and leaves the label as it
// was.
bool QVRordEditor::SetORDfollows() {
    const int n = Mod::NumSamples;
    // Rows are added only on load, so a batch that has grown since then has samples without a row.
    if (List1.ListCount() < n) {
        vb::MsgBox("Unexpected error in QVRordEditor.SetORDfollows");
        return false;
    }
    if (Mod::CurSample >= 1 && n >= 1) {
        std::vector<bool> m = marks();
        // The list has at least n rows here, so this can only drop surplus ones.
        m.resize(n);
        const bool follows = Mod::OnlyCurrentMarked(m, Mod::CurSample);
        Label1(2).setVisible(follows);
        return follows;
    }
    vb::MsgBox("No samples (new batch file?):  cannot open QVR.ORD");
    return false;
}

void QVRordEditor::Command2_Click(int index) {
    if (index == 3) {
        readOrd();
        return;
    }
    if (index == 1) {
        Unload();
        return;
    }
    std::vector<bool> m = marks();
    // A sample without a row is written as unmarked: with 5 rows and 7 samples, the last two
    // become false.
    m.resize(std::max(0, int{Mod::NumSamples}));
    // A non-empty result counts as failure; the window then closes even for plain Save, and
    // Mod::ORDfollows keeps its value.
    if (!Mod::WriteQvrOrd(m).empty()) {
        vb::MsgBox("Unexpected error", vb::vbOKOnly, "QVR.ORD editor");
        Unload();
        return;
    }
    Mod::ORDfollows = SetORDfollows();
    if (index == 2) Unload();
}

void QVRordEditor::Command3_Click(int index) {
    const int n = Mod::NumSamples;
    if (List1.ListCount() < n || n < 1 || Mod::CurSample < 1) {
        vb::MsgBox("Unexpected error in QVRordEditor.Command3_Click");
        return;
    }
    std::vector<bool> m = marks();
    m.resize(n);
    // Index 0 inverts, 1 clears, 2 marks the current sample alone: with 4 samples and current
    // sample 3, only k = 2 becomes true.
    for (int k = 0; k < n; ++k) {
        if (index == 0)
            m[k] = !m[k];
        else
            m[k] = index == 2 && k == Mod::CurSample - 1;
    }
    List1.setEnabled(false);
    setMarks(m);
    List1.setEnabled(true);
    SetORDfollows();
}

namespace RunWindows {

void ShowQVRordEditor() {
    // Loading the window would run into the same condition in SetORDfollows, so it is tested
    // before the window is created.
    if (Mod::CurSample < 1) {
        vb::MsgBox("Empty (new) batch file - cannot open QVR.ORD");
        return;
    }
    forms::the<QVRordEditor>().Show();
}

}  // namespace RunWindows
