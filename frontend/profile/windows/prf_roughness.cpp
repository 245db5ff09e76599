// The tabular profile editor: PRFfile as a list of layers (or the structure's logical
// elements), its selections, the row editor, the change boxes and the save controls.

#include <algorithm>
#include <exception>

#include "frontend/main/file_checks.hpp"
#include "frontend/main/file_helpers.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/profile/number_entry.hpp"
#include "frontend/profile/prf_edits.hpp"
#include "frontend/profile/prf_flags.hpp"
#include "frontend/profile/windows/prf_windows.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/window_place.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/structure/densities.hpp"
#include "frontend/structure/structure_file.hpp"
#include "frontend/structure/windows/structure4.hpp"

namespace PT = Mod::PrfTable;

namespace {

constexpr int kLeft = 1, kRight = 2;
// The entry boxes tell their state by colour: yellow for text typed but not stored, white for text
// that matches the record, red for text refused because it is no number.
constexpr forms::Color kWhite = forms::RGB(255, 255, 255);
constexpr forms::Color kYellow = forms::RGB(255, 255, 0);
constexpr forms::Color kRefused = forms::RGB(255, 0, 0);

std::string samplePRF() {
    // Local copies are passed, so the call cannot change Mod::CurSample.
    std::int16_t length = 3, sample = Mod::CurSample;
    return Mod::SamplePRFname(length, sample);
}

// The LE selection entry of a row of the LE list: the inclusion row stands for the last LE.
std::size_t leEntry(int row, int rows) {
    // With inclusions, 5 rows and numLE = 7, row 4 gives entry 7 while row 2 gives entry 3.
    // Without inclusions row 4 gives entry 5. Entry 0 is not used, as the elements count from 1.
    const bool inclusionRow = Mod::STRfile.HasIncl && row + 1 == rows;
    return inclusionRow ? static_cast<std::size_t>(Mod::PRFfile.numLE)
                        : static_cast<std::size_t>(row) + 1;
}

// A control as designed: caption, tool tip and place.
template <class C>
C& designed(C& b, const char* caption, const char* tip, float left, float top, float width,
            float height) {
    b.setCaption(caption);
    b.setToolTipText(tip);
    b.Move(left, top, width, height);
    return b;
}

int selectedLEs(const PRFroughness& w) {
    int n = 0;
    // Limited by both the structure's count and the vector's size, because the structure can be
    // read again while LESelected still has the size of the last ReadPRF.
    for (int j = 1; j <= Mod::STRfile.LEcount && j < static_cast<int>(w.LESelected.size()); ++j)
        if (w.LESelected[static_cast<std::size_t>(j)]) ++n;
    return n;
}

// Where the window opens and how tall it is: "Read, Save and Exit" whole, and the window
// whole in the frame of a 1280x800 screen.
constexpr float kPlaceLeft = 1000, kPlaceTop = 1000, kHeight = 8400;

}  // namespace

PRFroughness::PRFroughness() : Form("PRFroughness", true) {
    setCaption("Profile file editor");
    Move(kPlaceLeft, kPlaceTop, 4100, kHeight);

    designed(Label1.add(0), "Profile file is :-",
             "The QVR button will read this file,  but the SIM button always uses QVR.PRF", 120, 60,
             1400, 255);
    Label1.add(4).setCaption("QVR.PRF");
    Label1(4).Move(1560, 60, 2280, 255);
    Label1.add(1).setCaption("Number of layers in profile file is ");
    Label1(1).Move(120, 330, 3780, 225);
    Label1.add(2).setCaption("Number of logical elements in profile file is ");
    Label1(2).Move(120, 570, 3780, 225);

    designed(Frame1.add(1), "Structure file is XXX.STR",
             "The profile file needs the structure file to be interpreted ", 60, 820, 3900, 1000);
    Label1.add(5).setCaption("There are no inclusions for this structure file");
    Label1(5).Move(120, 1060, 3780, 225);
    Check1.setCaption("There is no roughness variation column");
    Check1.setToolTipText("Only Roughness models 1 or 4 affect the profile file");
    Check1.Move(120, 1300, 3780, 255);
    // Over the frame it shows in, which was made after it.
    Check1.ZOrder(0);
    designed(Command7.add(0), "AddLE",
             "LeftClick: add logical element below; RightClick: add logical element above "
             "currently selected logical element",
             120, 1570, 900, 225);
    designed(Command7.add(1), "DelLE", "Delete currently selected logical element", 1080, 1570, 900,
             225);
    // They change nothing, so they are not offered.
    Command7(0).setEnabled(false);
    Command7(1).setEnabled(false);

    Frame1.add(0).setCaption("Profile file layer selection and change");
    Frame1(0).Move(60, 1860, 3900, 1440);
    Label1.add(3).setCaption("Change checked layers by (TFU) :-");
    Label1(3).Move(120, 2100, 3100, 255);
    // The border is more than looks: Label1_Click reacts only to labels that have one.
    Label1(3).setBorderStyle(1);
    Text1.add(0).Move(3240, 2085, 660, 285);
    Label1.add(6).setCaption("Change checked LE by (%) :-");
    Label1(6).Move(120, 2420, 3100, 255);
    Label1(6).setBorderStyle(1);
    Text1.add(1).Move(3240, 2405, 660, 285);
    const char* const layerCaptions[] = {"AddLayer", "DelLayer", "Join", "Split"};
    const char* const layerTips[] = {
        "LeftClick: add layer below; RightClick: add layer above currently selected layer ",
        "Delete currently selected layer",
        "LeftClick: join selected layer to layer below; RightClick: join selected layer to layer "
        "above ",
        "Split selected layer into two equal parts"};
    for (int i = 0; i < 4; ++i) {
        forms::CommandButton& b = Command6.add(i);
        b.setCaption(layerCaptions[i]);
        b.setToolTipText(layerTips[i]);
        b.Move(120 + 945 * i, 2740, 900, 255);
        b.Click = [this, i] { Command6_Click(i); };
    }
    Command6(2).setEnabled(false);
    Command6(3).setEnabled(false);
    designed(Command5.add(0), "NoSave", "Carriage Return in text boxes does not save *.PRF", 120,
             3030, 900, 225);
    designed(Command5.add(1), "C", "Copy bs.PRF to QVR.PRF (right click to copy QVR.PRF to bs.PRF)",
             1065, 3030, 420, 225);

    List1.setToolTipText(
        "Left click selects layers,  right click selects roughness variation (if STR file has "
        "roughness)");
    List1.Move(60, 3340, 3900, 1360);

    Frame3.setCaption("List, Selections and Help");
    Frame3.Move(60, 4740, 3900, 1800);
    Text2.setToolTipText(
        "You can edit the selected layer directly from this textbox (press Enter to store).");
    Text2.Move(60, 240, 3780, 285);
    designed(Command4.add(0), "<", "Select previous list item (^P)", 60, 570, 330, 255);
    designed(Command4.add(1), ">", "Select next list item (^N)", 420, 570, 330, 255);
    designed(Command3.add(0), "Invert Selection", "Toggle checking. Try it and see!", 810, 570,
             1470, 255);
    designed(Command3.add(1), "Clear Selection", "Toggle checking. Try it and see!", 2340, 570,
             1500, 255);
    Command1.setCaption("Show Var flags");
    Command1.setToolTipText(
        "Show the matrix that controls fitting variation,  including fine variation");
    Command1.Move(60, 880, 1470, 285);
    for (const char* item : {"Help", "Help (TFU)", "Help (Roughness)", "Help (Inclusions)"})
        List2.AddItem(item);
    List2.setToolTipText("Helpful description of the Profile file editor");
    // The four help entries whole, with no row cut by the list's bottom.
    List2.Move(1590, 860, 2250, 880);

    Frame2.setCaption("Read, Save and Exit");
    Frame2.Move(60, 6580, 3900, 1000);
    Command8.add(0).setCaption("Read PRF");
    Command8(0).setToolTipText(
        "Read structure file and qvr.prf again (right click to open qvr.prf in Notepad)");
    Command8.add(1).setCaption("Read STR");
    Command8(1).setToolTipText(
        "Read structure file again (right click to open structure file  in StructureFile Editor)");
    Command2.add(0).setCaption("Save");
    Command2(0).setToolTipText(
        "Store PRFfile with variation column,  no exit. If QVR is in rep-mode it will simulate "
        "spectra for this structure.");
    Command2.add(1).setCaption("Cancel");
    Command2(1).setToolTipText("Exit,  no save");
    Command2.add(2).setCaption("Save and  Exit");
    Command2(2).setToolTipText("Store PRFfile with variation column and exit window");
    forms::CommandButton* row[] = {&Command8(0), &Command8(1), &Command2(0), &Command2(1),
                                   &Command2(2)};
    // Two rows: reading, then saving and leaving.
    row[0]->Move(60, 240, 1200, 315);
    row[1]->Move(1320, 240, 1200, 315);
    row[2]->Move(60, 600, 1000, 315);
    row[3]->Move(1120, 600, 1000, 315);
    row[4]->Move(2180, 600, 1660, 315);

    // The same steps as the "<" and ">" buttons; both go through NextItem, which wraps at the ends
    // of the list.
    forms::Menu& list = menu("mnuListSelection", "&List Selection");
    list.add("mnuNextItem", "&Next list item", "Ctrl+N").Click = [this] { NextItem(1); };
    list.add("mnuPreviousItem", "&Previous list item", "Ctrl+P").Click = [this] { NextItem(-1); };

    Command1.Click = [] { ProfileWindows::ShowVariationMatrix(); };
    List2.Click = [this] { List2_Click(); };
    // Any change of the text marks the box as edited. Code that fills it must therefore set the
    // white colour after the text, not before.
    Text2.Change = [this] { Text2.setBackColor(kYellow); };
    Text2.KeyPress = [this](int& key) { Text2_KeyPress(key); };
    Command4(0).Click = [this] { NextItem(-1); };
    Command4(1).Click = [this] { NextItem(1); };
    Command3(0).Click = [this] { Command3_Click(0); };
    Command3(1).Click = [this] { Command3_Click(1); };
    for (int i = 0; i < 2; ++i) {
        // These buttons listen to MouseDown because their left and right buttons act differently.
        Command8(i).MouseDown = [this, i](int b, int, float, float) { Command8_MouseDown(i, b); };
        Command5(i).MouseDown = [this, i](int b, int, float, float) { Command5_MouseDown(i, b); };
        Frame1(i).MouseMove = [this, i](int, int, float, float) { Frame1_MouseMove(i); };
        Text1(i).Change = [this, i] { Text1(i).setBackColor(kYellow); };
        Text1(i).GotFocus = [this, i] { Text1_GotFocus(i); };
        Text1(i).KeyPress = [this, i](int& key) { Text1_KeyPress(i, key); };
    }
    for (int i = 0; i < 3; ++i) Command2(i).Click = [this, i] { Command2_Click(i); };
    // Each of the seven labels gets the handler, and Label1_Click sorts out which respond: numbers
    // 3, 4 and 6, and those only while they have a border. Labels 0 to 6 must all have been added
    // by this point.
    for (int i = 0; i <= 6; ++i) Label1(i).Click = [this, i] { Label1_Click(i); };
    Check1.Click = [this] { Check1_Click(); };
    // By the time the button is released the list has changed its selection, so List1_MouseUp
    // reads the new state.
    List1.MouseUp = [this](int b, int, float, float) { List1_MouseUp(b); };
    Load = [this] { Form_Load(); };
    Unloaded = [this](int&) {
        RunWindows::storePlace(*this, Mod::WindowRect(Mod::Win::PRFroughness), false);
        // The variation matrix works on the same Mod::PRFfile, so it is closed together with the
        // editor.
        if (forms::isLoaded<VariationMatrix>()) forms::Unload<VariationMatrix>();
    };
}

// Prepares a fresh session: default place, then the stored one over it, change modes back to their
// defaults, and empty entry boxes, all before ReadPRF fills the list and the labels.
void PRFroughness::Form_Load() {
    Move(kPlaceLeft, kPlaceTop, 4100, kHeight);
    RunWindows::applyPlace(*this, Mod::WindowRect(Mod::Win::PRFroughness), false);
    Mod::WindowRect(Mod::Win::PRFroughness).Open = true;
    modes = {};
    for (int i = 0; i < 2; ++i) {
        Text1(i).setText("");
        Text1(i).setBackColor(kWhite);
    }
    ReadPRF();
    // "Help" selected without its text: the list is off while it changes.
    List2.setEnabled(false);
    List2.setListIndex(0);
    List2.setEnabled(true);
}

// Reads the profile into a local record and hands it to the shared Mod::PRFfile once it is
// complete. It then takes the reference copy, resets the selections and rebuilds the display. It
// serves the opening of the window, the "Read PRF" button and ShowPRFroughnessOn.
void PRFroughness::ReadPRF() {
    Mod::PRFrec read;
    // The current flag settings are carried into the new record, so that replacing Mod::PRFfile
    // does not lose them.
    read.QVRPRFordFL = Mod::PRFfile.QVRPRFordFL;
    read.fixFL = Mod::PRFfile.fixFL;
    // A name given by ShowPRFroughnessOn wins over the run's profile. The step to the sample's own
    // file below applies only when no name was given.
    std::string name = ProfileName.empty() ? Mod::RunPRFname() : ProfileName;
    // A fit that started without a common profile leaves none: the sample's own profile,
    // which the engine wrote, is then the one to edit (and the one saved).
    std::int16_t length = 3, sample = Mod::CurSample, quiet = -1;
    const std::string own = Mod::SamplePRFname(length, sample);
    if (ProfileName.empty() && !Mod::FileExists(name, quiet) && own != name &&
        Mod::FileExists(own, quiet = -1))
        name = own;
    quiet = -1;
    // Three outcomes: a missing file gives an empty profile under that name, an unreadable one
    // gives a message and leaves the shared record and the display as they were, and a good one
    // goes on to the steps below.
    if (!Mod::FileExists(name, quiet)) {
        // No profile yet (a batch not simulated or fitted): the editor starts from an empty
        // one of the structure, and the file is written once a layer is added and saved.
        Mod::EmptyPRFrec(name, read);
        vb::MsgBox("The profile file " + name +
                       " does not exist yet: the editor shows an empty profile. Add a layer "
                       "(AddLayer) and save to write it.",
                   vb::vbInformation, "PRFroughness.Form");
    } else if (!Mod::LoadPRFrec(name, read)) {
        vb::MsgBox("Unexpected errorin PRFfile read", vb::vbInformation, "PRFroughness.Form");
        return;
    }
    Mod::AssignPRF(Mod::PRFfile, read);
    Mod::ReadPRFord(Mod::PRFfile, 0);
    Mod::NormalisePRF(Mod::PRFfile);
    // The copy is taken after the flags are read and the record is normalised. Taken earlier,
    // those two steps would count as edits in HasUnsavedEdits.
    kept_ = Mod::PRFfile;
    // One entry per layer plus the unused entry 0, so 8 layers need 9 entries. resize keeps the
    // marks of layers that were selected before a new read, while the logical elements' marks in
    // the next line are all cleared.
    LaySelected.resize(static_cast<std::size_t>(Mod::PRFfile.numLayers) + 1, false);
    LESelected.assign(static_cast<std::size_t>(std::max<int>(Mod::STRfile.LEcount, 0)) + 1, false);
    // With ShowLayers on, rememberSelLay takes its layer branch and makes row 0 the current layer.
    ShowLayers = true;
    rememberSelLay(0);
    rememberSelLay(0);
    // With both flags off, each of the two calls below sees a change of view and rebuilds the
    // list, first with the elements and then with the layers. The order leaves the window on the
    // layers.
    ShowLayers = ShowLEs = false;
    Frame1_MouseMove(1);
    Frame1_MouseMove(0);

    if (Mod::PRFfile.roughFL) {
        // roughVarFL holds vb::vbTrue or vb::vbFalse, while the box wants 1 or 0, hence the
        // conversion. Without roughness in the profile the box is disabled.
        Check1.setValue(Mod::PRFfile.roughVarFL ? 1 : 0);
        Check1.setEnabled(true);
        Check1.setCaption(Mod::PRFfile.roughVarFL ? "Roughness (models 1 or 4), with variation"
                                                  : "Roughness (models 1 or 4), no variation");
    } else {
        Check1.setEnabled(false);
        Check1.setCaption("There is no roughness (models 1 or 4)");
    }
    Label1(4).setCaption(Mod::PRFfile.PRFname);
    // A profile other than QVR.PRF gets a border, which lets Label1_Click react, and italics. The
    // italics are part of the state: SaveTarget reads them together with the name to decide where
    // a save goes.
    const bool common = Mod::UpperText(Mod::PRFfile.PRFname) == "QVR.PRF";
    Label1(4).setBorderStyle(common ? 0 : 1);
    Label1(4).setFontItalic(!common);
    showCounts();
    SetChangeCaptions();
}

// Fills the list again from Mod::PRFfile and from the marks kept in LaySelected or LESelected,
// depending on the view. The list is disabled meanwhile, and List1_MouseUp ignores a disabled
// list, so a half-filled one is never taken for the user's choice.
void PRFroughness::MouseMoveRebuild() {
    try {
        List1.setEnabled(false);
        List1.Clear();
        const Mod::PRFrec& p = Mod::PRFfile;
        if (ShowLayers) {
            // Both figures are counted again from the marks. Layers count from 1 and list rows
            // from 0, so layer 4 is row 3; FirstSelLay stays 0 when no layer is marked.
            SelLayCount = FirstSelLay = 0;
            for (int r = 1; r <= p.numLayers; ++r) {
                List1.AddItem(PT::LayerRow(p, r));
                if (r < static_cast<int>(LaySelected.size()) &&
                    LaySelected[static_cast<std::size_t>(r)]) {
                    List1.setSelected(r - 1, true);
                    ++SelLayCount;
                    if (FirstSelLay == 0) FirstSelLay = r;
                }
            }
            // Scroll position and current row are put back only after the rows exist, and only if
            // they still lie within the list, which may have become shorter.
            if (LayTopIndex < List1.ListCount()) List1.setTopIndex(LayTopIndex);
            if (LayListIndex >= 0 && LayListIndex < List1.ListCount())
                List1.setListIndex(LayListIndex);
            SetChangeCaptions();
        } else if (ShowLEs) {
            const std::vector<std::string> rows = PT::LERows(p, Mod::STRfile);
            for (std::size_t j = 0; j < rows.size(); ++j) {
                List1.AddItem(rows[j]);
                // The row's mark is looked up through leEntry because the inclusion row stands for
                // the last element, not for its own position.
                const std::size_t entry =
                    leEntry(static_cast<int>(j), static_cast<int>(rows.size()));
                if (entry < LESelected.size() && LESelected[entry])
                    List1.setSelected(static_cast<int>(j), true);
            }
            if (LEListIndex >= 0 && LEListIndex < List1.ListCount())
                List1.setListIndex(LEListIndex);
        }
        if (List1.ListIndex() < 0) {
            // No row to edit: an empty box, not one marked as being edited.
            Text2.setText("");
            Text2.setBackColor(kWhite);
        } else {
            ShowRowInText2();
        }
        List1.setEnabled(true);
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error writing PRF file in List1", vb::vbCritical,
                   "PRFroughness.MouseMove");
    }
}

// Switches the list between layers (0) and logical elements (1) as the pointer passes over a
// frame. It runs on each movement, so it returns or does little when the view is already right.
// ReadPRF and the change boxes call it too, to force a view.
void PRFroughness::Frame1_MouseMove(int index) {
    if (index == 0) {
        // Already on the layers with an unchanged number of selected rows: there is nothing to
        // update.
        if (ShowLayers && List1.SelCount() == SelLayCount) return;
        // Must be read before the flags change. Coming from the elements, the list is refilled;
        // otherwise only the count of selected rows is taken over.
        const bool wasLEs = !ShowLayers;
        ShowLayers = true;
        ShowLEs = false;
        if (wasLEs)
            MouseMoveRebuild();
        else
            SelLayCount = List1.SelCount();
        SetChangeCaptions();
    } else if (!ShowLEs) {
        ShowLEs = true;
        ShowLayers = false;
        MouseMoveRebuild();
    }
}

// Copies the state of the list into the members from which MouseMoveRebuild restores it. A row
// number stores that row's mark; -1, as Command3_Click passes, means that no single row is
// concerned.
void PRFroughness::rememberSelLay(int index) {
    try {
        if (ShowLayers) {
            ShowLEs = false;
            LayListIndex = index;
            SelLayCount = List1.SelCount();
            // The number is a layer number, so list row 3 gives 4. It stays 0 if no row is
            // selected.
            FirstSelLay = 0;
            for (int i = 0; i < List1.ListCount(); ++i)
                if (List1.Selected(i)) {
                    FirstSelLay = i + 1;
                    break;
                }
            // With a row, the present scroll position is remembered; with -1 the remembered
            // position is put back into the list.
            if (index < 0) {
                if (LayTopIndex < List1.ListCount()) List1.setTopIndex(LayTopIndex);
            } else {
                LayTopIndex = List1.TopIndex();
            }
            if (index >= 0 && index < List1.ListCount() &&
                index + 1 < static_cast<int>(LaySelected.size()))
                LaySelected[static_cast<std::size_t>(index) + 1] = List1.Selected(index);
            Frame1(0).setCaption("Profile file: " + std::to_string(SelLayCount) +
                                 " sel.lays - 1st is #" + std::to_string(FirstSelLay));
        } else if (ShowLEs) {
            ShowLayers = false;
            LEListIndex = index;
            if (index >= 0 && index < List1.ListCount()) {
                const std::size_t entry = leEntry(index, List1.ListCount());
                if (entry < LESelected.size()) LESelected[entry] = List1.Selected(index);
            }
            ShowStructureInfo();
        }
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error", vb::vbInformation, "PRFroughness.rememberSelLay");
    }
}

// Needs a current row in the list, so callers check that first. The white colour comes last
// because filling the box marks it yellow.
void PRFroughness::ShowRowInText2() {
    Text2.setEnabled(false);
    Text2.setText(PT::RowWithoutNumber(List1.List(List1.ListIndex())));
    Text2.setEnabled(true);
    Text2.setBackColor(kWhite);
}

// Both buttons first record the clicked row. The left one then shows it for editing; the right one
// sets roughness variation from the selected rows, which needs roughness in the profile and the
// layer view.
void PRFroughness::List1_MouseUp(int button) {
    if (!List1.Enabled()) return;
    rememberSelLay(List1.ListIndex());
    if (button == kLeft) {
        Text2.setText(PT::RowWithoutNumber(List1.List(List1.ListIndex())));
        Text2.setBackColor(kWhite);
    } else if (button == kRight) {
        Mod::PRFrec& p = Mod::PRFfile;
        if (!p.roughFL || !ShowLayers) return;
        // If the first row is selected, a right click does nothing but unselect it, in the list
        // and in LaySelected alike, so that a later rebuild does not bring the mark back.
        if (List1.ListCount() > 0 && List1.Selected(0)) {
            List1.setSelected(0, false);
            if (LaySelected.size() > 1) LaySelected[1] = false;
            return;
        }
        // The selection is copied now because Check1_Click refills the list, and
        // MarkRoughVariation needs the rows as they were at the click.
        std::vector<bool> rows;
        for (int i = 0; i < List1.ListCount(); ++i) rows.push_back(List1.Selected(i));
        for (int i = 1; i < List1.ListCount(); ++i)
            if (rows[static_cast<std::size_t>(i)]) p.roughVarFL = vb::vbTrue;
        if ((Check1.Value() == 1) != (p.roughVarFL != 0)) Check1_Click();
        if (p.roughVarFL) {
            // The record grows its variation column when it had none.
            Mod::PRFrec grown = p;
            // The source is a separate copy, so the record is not read and resized at the same
            // time.
            Mod::AssignPRF(p, grown);
            PT::MarkRoughVariation(p, rows);
        }
    }
    MouseMoveRebuild();
}

// Enter (13) stores the typed row in Mod::PRFfile; the file itself is not written here. Other keys
// pass through untouched. Setting key to 0 swallows the Enter.
void PRFroughness::Text2_KeyPress(int& key) {
    if (key != 13) return;
    key = 0;
    // Only layer rows can be edited this way. In the element view, or with no current row, the
    // Enter has no effect.
    if (!Text2.Enabled() || !ShowLayers || List1.ListIndex() < 0) return;
    const int row = List1.ListIndex();
    const int k = row + 1;
    // A row with an item that is no number changes nothing: it stays red to be corrected.
    if (!Mod::HoldsNumbers(Text2.Text())) {
        Text2.setBackColor(kRefused);
        return;
    }
    // The row is formatted again from the record after storing, so the list and the box show what
    // was really stored and not the text as typed.
    PT::TypeRow(Mod::PRFfile, k, Text2.Text());
    // The selection is noted before the row's text is replaced and set again afterwards, so
    // editing a layer does not change whether it is selected.
    const bool was = List1.Selected(row);
    List1.setEnabled(false);
    List1.setList(row, PT::LayerRow(Mod::PRFfile, k));
    List1.setSelected(row, was);
    List1.setListIndex(row);
    List1.setEnabled(true);
    ShowRowInText2();
}

// Index 0 inverts each row, index 1 clears them. The marks are then copied for the whole list,
// because rememberSelLay stores no more than one row and is called here with none.
void PRFroughness::Command3_Click(int index) {
    LayTopIndex = List1.TopIndex();
    List1.setEnabled(false);
    for (int i = 0; i < List1.ListCount(); ++i)
        List1.setSelected(i, index == 0 ? !List1.Selected(i) : false);
    List1.setEnabled(true);
    if (ShowLayers) {
        for (int i = 0; i < List1.ListCount(); ++i)
            if (i + 1 < static_cast<int>(LaySelected.size()))
                LaySelected[static_cast<std::size_t>(i) + 1] = List1.Selected(i);
    } else {
        for (int i = 0; i < List1.ListCount(); ++i) {
            const std::size_t entry = leEntry(i, List1.ListCount());
            if (entry < LESelected.size()) LESelected[entry] = List1.Selected(i);
        }
    }
    rememberSelLay(-1);
    SetChangeCaptions();
}

// Moves the current row and wraps at both ends: with 5 rows, 4 + 1 = 5 becomes 0, and 0 - 1 = -1
// becomes 4. With no current row (-1), a step forward gives row 0. It does not set or clear
// selection marks.
void PRFroughness::NextItem(int step) {
    const int n = List1.ListCount();
    if (n == 0) return;
    int i = List1.ListIndex() + step;
    if (i >= n) i = 0;
    if (i < 0) i = n - 1;
    List1.setListIndex(i);
    ShowRowInText2();
}

void PRFroughness::Command6_Click(int index) {
    if (index > 1) return;
    // The layer number, counted from 1; with no current row it is 0. For adding it goes in as the
    // third argument of EditPRFrec, for deleting as the second, with -1 in the other place.
    const int k = List1.ListIndex() + 1;
    bool ok = false;
    try {
        // A false result and an exception are treated alike: one message, and the lists and counts
        // are left as they are.
        ok = index == 0 ? Mod::EditPRFrec(Mod::PRFfile, -1, k, true)
                        : Mod::EditPRFrec(Mod::PRFfile, k, -1, true);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        vb::MsgBox("Unexpected error in Profile File Editor", vb::vbExclamation,
                   std::string("PRFroughness: ") + (index == 0 ? "Add" : "Delete") + " button");
        return;
    }
    LaySelected.resize(static_cast<std::size_t>(Mod::PRFfile.numLayers) + 1, false);
    // The list and the count show the new layers at once, with the row that was current.
    if (ShowLayers) {
        // After deleting the last of 6 layers, k - 1 is 5 but the highest row is 4, and min picks
        // 4. When no layer is left the result is -1, and the rebuild then shows an empty edit box.
        LayListIndex = std::min(k - 1, Mod::PRFfile.numLayers - 1);
        MouseMoveRebuild();
    }
    showCounts();
}

void PRFroughness::showCounts() {
    Label1(1).setCaption("Number of layers in profile file is " +
                         std::to_string(Mod::PRFfile.numLayers));
    Label1(2).setCaption("Number of logical elements in profile file is " +
                         std::to_string(Mod::PRFfile.numLE));
}

// Takes the box's value into the record. A profile without roughness has no variation column, so
// the click is then ignored.
void PRFroughness::Check1_Click() {
    Mod::PRFrec& p = Mod::PRFfile;
    if (!p.roughFL) return;
    const bool on = Check1.Value() == 1;
    Check1.setCaption(on ? "There is a roughness variation column"
                         : "There is no roughness variation column");
    p.roughVarFL = on ? vb::vbTrue : vb::vbFalse;
    // Assigning from a copy lets the record's arrays follow the changed flag without source and
    // target being the same object.
    Mod::PRFrec same = p;
    Mod::AssignPRF(p, same);
    MouseMoveRebuild();
}

// Compares the shared record with kept_, which ReadPRF and a successful save renew. Since the
// contents are compared and no "changed" flag is kept, typing the old numbers back counts as no
// edit.
bool PRFroughness::HasUnsavedEdits() const {
    const Mod::PRFrec& now = Mod::PRFfile;
    if (now.numLayers != kept_.numLayers || now.roughVarFL != kept_.roughVarFL) return true;
    auto differs = [](const auto& a, const auto& b) {
        // Dimensions and bounds are compared before the elements, so both arrays can be indexed
        // with the same subscripts in the loops below.
        if (a.dimensioned() != b.dimensioned()) return true;
        if (!a.dimensioned()) return false;
        for (int k : {1, 2})
            if (a.LBound(k) != b.LBound(k) || a.UBound(k) != b.UBound(k)) return true;
        for (int i = a.LBound(1); i <= a.UBound(1); ++i)
            for (int j = a.LBound(2); j <= a.UBound(2); ++j)
                if (a(i, j) != b(i, j)) return true;
        return false;
    };
    return differs(now.Values, kept_.Values) || differs(now.VarFlags, kept_.VarFlags);
}

// The target depends on the label's text and its italics, so it changes at once when the user
// clicks the label.
std::string PRFroughness::SaveTarget() const {
    return PT::SaveTarget(Label1(4).Caption(), Label1(4).Font().Italic);
}

// SetChangeCaptions calls this as its last step, so the tips and the title name the current target
// whenever the label, the save mode or the selection changes.
void PRFroughness::UpdateSaveTips() {
    const PT::SaveTips t = PT::SaveTipTexts(Label1(4).Caption(), SaveTarget(), saveMode(),
                                            Mod::PRFroughColumns(), samplePRF());
    Label1(4).setToolTipText(t.label);
    Command2(0).setToolTipText(t.save);
    Command2(2).setToolTipText(t.saveExit);
    Command5(0).setToolTipText(t.mode);
    setCaption(t.caption);
}

void PRFroughness::ShowStructureInfo() {
    Frame1(1).setCaption(PT::StructureCaption(Mod::STRfile, selectedLEs(*this)));
    Label1(5).setCaption(Mod::STRfile.HasIncl ? "This structure file contains inclusions"
                                              : "There are no inclusions for this structure file");
}

// Index 0 saves, 1 cancels and 2 saves and leaves. Text1_KeyPress uses 0 to save after each entry,
// and ClosePRFroughness uses 1 to close the window.
void PRFroughness::Command2_Click(int index) {
    try {
        if (index == 0 || index == 2) {
            // A profile without layers is no profile for the engine: nothing is written.
            if (Mod::PRFfile.numLayers < 1) {
                vb::MsgBox("The profile has no layers: nothing is written. Add a layer "
                           "(AddLayer) first.",
                           vb::vbInformation, "QVR.PRF editor");
                return;
            }
            // If the save fails the function returns before kept_ is renewed, so the edits still
            // count as unsaved and "Save and Exit" does not close the window.
            if (!PT::SaveProfile(Mod::PRFfile, SaveTarget())) return;
            kept_ = Mod::PRFfile;
        }
        // The edits were made directly in the shared record, so leaving without saving means
        // putting the reference copy back, flags included.
        if (index == 1) Mod::AssignPRFwithFlags(Mod::PRFfile, kept_);
        if (index >= 1) Unload();
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error", vb::vbOKOnly, "QVR.PRF editor");
        Unload();
    }
}

void PRFroughness::Command5_MouseDown(int index, int button) {
    if (index == 0) {
        // The button's own caption holds the state: anything other than "Save" switches to "Save",
        // and the next press goes back. Any mouse button does this. The texts that depend on the
        // mode are renewed at once.
        const bool toSave = Command5(0).Caption() != "Save";
        Command5(0).setCaption(toSave ? "Save" : "NoSave");
        Command5(0).setFontBold(toSave);
        SetChangeCaptions();
        return;
    }
    bool ask = false;
    std::int16_t code = 0;
    if (button == kLeft) Mod::CopyFiles("QVR.PRF", samplePRF(), ask, code);
    if (button == kRight) Mod::CopyFiles(samplePRF(), "QVR.PRF", ask, code);
}

void PRFroughness::Command8_MouseDown(int index, int button) {
    if (button == kLeft) {
        if (index == 0) {
            // Replaces the shared record by the file's contents, so edits not yet saved are lost.
            ReadPRF();
            return;
        }
        Mod::QVRcontrolView& view = Mod::qvrcontrol();
        std::string name =
            view.listCount(Mod::ListId::List4) > 0 ? view.listItem(Mod::ListId::List4, 0) : "";
        // Keeps the name as it stood before the read, for use in the warning.
        const std::string shown = name;
        std::int16_t error = 0;
        Mod::QVRcontrol::ReadStructureFile(name, error);
        if (error != 0)
            Mod::ShowWarning("Structure file " + shown + " has a problem",
                             "PRFroughness: show structure file");
        SetChangeCaptions();
    } else if (button == kRight) {
        if (index == 1) {
            StructureWindows::ShowStructure4();
        } else if (!Mod::OpenInNotepad(Label1(4).Caption())) {
            vb::MsgBox("Unexpected errorin PRFfile read", vb::vbInformation, "PRFroughness.Form");
        }
    }
}

void PRFroughness::List2_Click() {
    // Form_Load selects the first entry while the list is off, and this test keeps that from
    // opening a help window.
    if (!List2.Enabled()) return;
    struct Help {
        void (*show)(const std::string&);
        const char* caller;
        const char* tip;
    };
    // The entries follow the order in which the constructor fills List2, since the row number is
    // the index here. A new help text needs a line in both places and a wider range check below.
    static const Help helps[] = {
        {Mod::ShowPRFFileHelp, "", "Helpful description of the Profile file editor"},
        {Mod::ShowTFUHelp, "PRF editor", "Help for TFU ('thin film units')"},
        {Mod::ShowPRFRoughnessHelp, "PRF editor",
         "Helpful comments on use of roughness in PRF files"},
        {Mod::ShowPRFInclusionsHelp, "PRF editor",
         "Helpful comments on use of inclusions in PRF files"}};
    const int i = List2.ListIndex();
    if (i < 0 || i > 3) return;
    helps[i].show(helps[i].caller);
    List2.setToolTipText(helps[i].tip);
}

// A click on 3 goes round three states: ThickBy off, ThickBy on, ThickBy with ThickPercent, then
// off again. On 4 it toggles the italics and with them the save target, and on 6 the element mode.
// The captions are renewed after a click on any label.
void PRFroughness::Label1_Click(int index) {
    if (Label1(index).BorderStyle() == 1) {
        if (index == 3) {
            if (!modes.ThickBy)
                modes.ThickBy = true;
            else if (!modes.ThickPercent)
                modes.ThickPercent = true;
            else
                modes.ThickBy = modes.ThickPercent = false;
        } else if (index == 4) {
            Label1(4).setFontItalic(!Label1(4).Font().Italic);
        } else if (index == 6) {
            modes.LEByFactor = !modes.LEByFactor;
        }
    }
    SetChangeCaptions();
}

// Brings the change boxes, the frame titles and the save tips in line with the selection and the
// modes. Whatever changes one of these should call it afterwards.
void PRFroughness::SetChangeCaptions() {
    // The four controls go off first and come back only if a row is selected, so no change can be
    // typed with nothing to apply it to.
    for (forms::Control* c :
         std::initializer_list<forms::Control*>{&Label1(3), &Text1(0), &Label1(6), &Text1(1)})
        c->setEnabled(false);
    const int n = List1.SelCount();
    if (n < 1) {
        SelLayCount = 0;
    } else {
        const PT::LabelText thick = PT::ThicknessLabel(modes, n > 1);
        const PT::LabelText le = PT::LELabel(modes, n > 1);
        Label1(3).setCaption(thick.caption);
        Label1(3).setToolTipText(thick.tip);
        Text1(0).setToolTipText(thick.tip);
        Label1(6).setCaption(le.caption);
        Label1(6).setToolTipText(le.tip);
        Text1(1).setToolTipText(le.tip);
        for (forms::Control* c :
             std::initializer_list<forms::Control*>{&Label1(3), &Text1(0), &Label1(6), &Text1(1)})
            c->setEnabled(true);
    }
    if (saveMode()) {
        Frame1(0).setCaption("Profile file: " + std::to_string(SelLayCount) +
                             " sel.lays; edits save *.PRF");
        Frame1(0).setToolTipText(
            "Profile file layer selection and change:  title shows number of selected layers "
            "with first selected; NB: entering values in textboxes saves " +
            SaveTarget());
    } else {
        Frame1(0).setCaption("Profile file: " + std::to_string(SelLayCount) +
                             " sel.lays - 1st is #" + std::to_string(FirstSelLay));
        Frame1(0).setToolTipText(
            "Profile file layer selection and change:  title shows number of selected layers "
            "with first selected; latter can be changed directly");
    }
    ShowStructureInfo();
    const std::string P = samplePRF();
    Command5(1).setToolTipText("Copy " + P + " to QVR.PRF (right click to copy QVR.PRF to " + P +
                               ")");
    UpdateSaveTips();
}

// The change boxes act on selected layers, so the list goes back to the layer view when one of
// them gets the focus.
void PRFroughness::Text1_GotFocus(int index) {
    Text1(index).setBackColor(FocusColour);
    if (ShowLEs) Frame1_MouseMove(0);
}

// Handles Enter in a change box: check the number, bring it to its normal form, apply it to the
// selected layers, rebuild the list and, in save mode, write the profile. Any key marks the box as
// edited first.
void PRFroughness::Text1_KeyPress(int index, int& key) {
    Text1(index).setBackColor(kYellow);
    if (ShowLEs) Frame1_MouseMove(0);
    if (key != 13) return;
    key = 0;
    const std::string typed = Text1(index).Text();
    if (!Mod::HoldsNumber(typed)) {
        Text1(index).setBackColor(kRefused);
        return;
    }
    float x = 0;
    const std::string shown = PT::NormalForm(typed, x);
    Text1(index).setText(shown);
    // If the normal form differs from what was typed, the box shows it and waits: nothing is
    // applied until Enter is pressed again. The user thus sees the number as it was understood
    // before it takes effect.
    if (shown != typed) {
        Text1(index).setBackColor(kYellow);
        return;
    }
    // Box 0 changes the thickness of the marked layers; box 1 changes the marked logical elements,
    // again within the marked layers.
    if (index == 0)
        PT::ApplyThickness(Mod::PRFfile, LaySelected, modes, x, typed);
    else
        PT::ApplyLE(Mod::PRFfile, LaySelected, LESelected, modes, x, typed);
    MouseMoveRebuild();
    // Comes after the change has been applied, so the file receives the new values. It goes
    // through the Save button's handler, with its check for an empty profile.
    if (saveMode()) Command2_Click(0);
    // The rebuild switches the box off and on again, which can cost it the keyboard. The focus is
    // taken back only if the box is enabled and the window visible.
    if (Text1(index).Enabled() && Visible()) Text1(index).SetFocus();
    Text1(index).setSelStart(static_cast<int>(shown.size()));
    // Has to be last, because taking the focus sets FocusColour and setting the text sets yellow.
    Text1(index).setBackColor(kWhite);
}
