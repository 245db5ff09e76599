// The two windows that start a new batch from the current results: the profile copier with
// its overwrite warnings, and the dialog that copies profiles, structures and geometries to
// another prefix without questions.

#include "frontend/main/shared_state.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/tools/result_copy.hpp"
#include "frontend/tools/windows/tool_windows.hpp"

namespace {

// Two windows copy the results of the current batch under a new batch name, both for the samples
// selected in the sample-selection window. CopyBSprf keeps two pieces of state: accepted_, which
// says whether the typed name was confirmed with Return, and the caption of Command3, which says
// whether overwriting is asked about. Both go to CopyProfiles together with the old and new names.
// DLG_Copy_bsPRF takes the name of an existing batch file from a list or as typed and hands it to
// CopyToBatch. The copying itself and its outcome belong to Mod::ResultCopy.
constexpr const char* kWarnCaption = "Overwrite:  warnings given";
constexpr const char* kNoWarnCaption = "Overwrite:  no warning given";

// The samples the sample-selection window chooses for the engine, from sample 1.
std::vector<bool> chosenSamples() {
    QVRordEditor& editor = forms::the<QVRordEditor>();
    std::vector<bool> chosen;
    // Unselected rows are stored as false instead of being left out, so position k keeps standing
    // for sample k + 1.
    for (int k = 0; k < editor.List1.ListCount(); ++k) chosen.push_back(editor.List1.Selected(k));
    return chosen;
}

}  // namespace

CopyBSprf::CopyBSprf() : Form("CopyBSprf", true) {
    setCaption("Copy bs.PRF to new batch *.SPC");
    Move(0, 0, 7380, 4200);
    Label1.setCaption(
        "We frequently want to make a new batch to redo the fits in a different way:  then the "
        "existing fit results bs.PRF should be renamed for the new batch filename.  This utility "
        "does this.");
    Label1.setWordWrap(true);
    Label1.Move(120, 120, 7020, 660);
    Label3.setCaption("Old Batch filename:");
    Label3.Move(120, 930, 1800, 255);
    Text2.Move(1980, 900, 2460, 315);
    Label5.setCaption("New Batch filename:");
    Label5.Move(120, 1380, 1800, 255);
    Text1.Move(1980, 1350, 2460, 315);
    Text1.setToolTipText("Press Return to accept the name");
    Command3.setCaption(kWarnCaption);
    Command3.setToolTipText("Click to toggle. If the copy exists the user can abort the copying.");
    Command3.Move(4560, 900, 2580, 420);
    Command1.setCaption("Copy files");
    Command1.Move(4560, 1380, 1260, 420);
    Command2.setCaption("Exit");
    Command2.Move(5880, 1380, 1260, 420);
    Label2.Move(120, 1920, 7020, 255);
    Label4.setWordWrap(true);
    Label4.setBorderStyle(1);
    Label4.Move(120, 2340, 7020, 1200);

    // An edit withdraws the acceptance and turns the box yellow until Return is pressed in it.
    Text1.Change = [this] { setAccepted(false); };
    Text1.KeyPress = [this](int& key) {
        if (key != 13) return;
        key = 0;
        setAccepted(true);
    };
    Command3.Click = [this] { Command3_Click(); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Unload(); };
    // The samples may have been changed in the other window meanwhile, so the batch line is worked
    // out afresh when this window becomes active.
    Activate = [this] { ShowBatchInfo(); };
    Load = [this] { Form_Load(); };
}

void CopyBSprf::Form_Load() {
    // Opened first because ShowBatchInfo reads the sample list of that window.
    RunWindows::ShowQVRordEditor();
    ShowBatchInfo();
    Text1.setText("");
    // Must follow the clearing of the box: the change event of setText would otherwise leave the
    // name unaccepted and yellow.
    setAccepted(true);
    Label4.setCaption("No files written so far");
    Text2.setText(Mod::BatchName);
}

void CopyBSprf::setAccepted(bool on) {
    accepted_ = on;
    Text1.setBackColor(on ? forms::vbWhite : forms::vbYellow);
}

// The caption is the one place where the mode is kept, so a caption set elsewhere must be one of
// the two constants.
bool CopyBSprf::WarningsGiven() const {
    return Command3.Caption() == kWarnCaption;
}

void CopyBSprf::ShowBatchInfo() {
    Label2.setCaption(Mod::ResultCopy::BatchInfo(chosenSamples()));
}

void CopyBSprf::Command3_Click() {
    if (WarningsGiven()) {
        Command3.setCaption(kNoWarnCaption);
        Command3.setToolTipText("Click to toggle. A new copy is made even if a copy exists.");
    } else {
        Command3.setCaption(kWarnCaption);
        Command3.setToolTipText("Click to toggle. If the copy exists the user can abort the copying.");
    }
}

// ask and message are handed over as variables and read back afterwards, since CopyProfiles may
// change them. The old text of Label4 goes in as the starting message.
void CopyBSprf::Command1_Click() {
    bool ask = WarningsGiven();
    std::string message = Label4.Caption();
    Mod::ResultCopy::CopyProfiles(accepted_, Text2.Text(), Text1.Text(), chosenSamples(), ask, message);
    Label4.setCaption(message);
    // When the copying has changed the mode, the toggle is run as if clicked, so the caption and
    // its tool tip follow together.
    if (ask != WarningsGiven()) Command3_Click();
}

DLG_Copy_bsPRF::DLG_Copy_bsPRF() : Form("DLG_Copy_bsPRF", true) {
    setCaption("Copy bs.PRF to batch:");
    Move(0, 0, 4500, 4260);
    Label1.setCaption("QVR.ORD used, no query");
    Label1.setFontBold(true);
    Label1.Move(120, 120, 4140, 255);
    Label2.setCaption("Select File:");
    Label2.Move(120, 480, 1500, 255);
    File1.Move(120, 780, 2580, 2700);
    File1.setPattern("*.spc");
    Label3.setCaption("Name");
    Label3.Move(2820, 780, 1440, 255);
    Text1.Move(2820, 1080, 1440, 315);
    // Empty until a batch file is chosen in the list.
    Text1.setText("");
    Command1.setCaption("OK");
    Command1.setDefault(true);
    Command1.Move(2820, 2580, 1440, 375);
    Command2.setCaption("Cancel");
    Command2.setCancel(true);
    Command2.Move(2820, 3060, 1440, 375);

    File1.Click = [this] { Text1.setText(File1.FileName()); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    // The folder is read at load time, so a window opened after a change of directory lists the
    // batch files of the new one.
    Load = [this] { File1.setPath(platform::currentDirectory()); };
}

void DLG_Copy_bsPRF::Command1_Click() {
    using Mod::ResultCopy::Outcome;
    const Outcome outcome = Mod::ResultCopy::CopyToBatch(Text1.Text(), chosenSamples());
    // With no samples there is nothing a different name could mend, and after a copy the work is
    // done. Other outcomes leave the window open so the name can be changed.
    if (outcome == Outcome::NoSamples || outcome == Outcome::Copied) Unload();
}

void DLG_Copy_bsPRF::Command2_Click() {
    // Cancel also empties the shared file name; the unload after OK does not touch it here.
    Mod::dlg_FileName.clear();
    Unload();
}
