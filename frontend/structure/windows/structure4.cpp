// The structure file editor's window: its controls, opening, the list of structure file
// lines, the display of one logical element and the unsaved mark.

#include "frontend/structure/windows/structure4.hpp"
#include "frontend/structure/windows/molecule_tools.hpp"

#include <exception>

#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/window_place.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/structure/element_list_parser.hpp"
#include "frontend/structure/formula_check.hpp"
#include "frontend/structure/molecule_parser.hpp"
#include "frontend/structure/structure_editor.hpp"

namespace SE = Mod::StructureEditor;

namespace {

constexpr forms::Color kChanged = SE::kChangedColour;

const char* const kNormaliseTip = "Press this button to normalise the molecule in the textbox";
const char* const kSubstrateTip =
    "QVR9 Manual section 4.3.2: If this box is checked the fit will assume that the this film "
    "sample is on a substrate of this logical element (only one substrate allowed)";

// The result points into Mod::Samples and is not a copy, so a write through it changes the sample
// itself. A negative CurSample, or one at or past the end, gives null: with three samples 0 to 2
// are accepted and 3 is not. Callers must test for null before they read a field.
Mod::SampleRec* currentSample() {
    if (Mod::CurSample < 0 || static_cast<std::size_t>(Mod::CurSample) >= Mod::Samples.size())
        return nullptr;
    return &Mod::Samples[static_cast<std::size_t>(Mod::CurSample)];
}

}  // namespace

// The elements of Text1 and Label2 live in several frames, so both arrays get a factory that looks
// at nextParent_ at the moment an element is added. nextParent_ is declared ahead of the two
// arrays in the class, so it is already initialised to null when they are built.
Structure4::Structure4()
    : Form("Structure4", true),
      Text1(*this, "Text1",
            [this](forms::Container& c, const std::string& n) {
                return std::make_unique<forms::TextBox>(nextParent_ ? *nextParent_ : c, n);
            }),
      Label2(*this, "Label2", [this](forms::Container& c, const std::string& n) {
          return std::make_unique<forms::Label>(nextParent_ ? *nextParent_ : c, n);
      }) {
    setCaption("Edit Structure File: ");
    Move(0, 0, 9400, 6675);
    Text1.onLoad([this](forms::TextBox& b) {
        // The handler keeps a reference to its own box and asks for the index when the event
        // arrives, so one method serves the whole array. The box has to stay at the same address
        // for as long as it has handlers, which holds because the factory makes each one on the
        // heap.
        b.Change = [this, &b] { Text1_Change(b.Index()); };
        b.KeyDown = [this, &b](int& code, int shift) { Text1_KeyDown(b.Index(), code, shift); };
        b.LostFocus = [this, &b] { leaveRange(b.Index()); };
    });
    Text2.onLoad([this](forms::TextBox& b) {
        b.Change = [this, &b] { Text2_Change(b.Index()); };
        b.KeyPress = [this, &b](int& key) { Text2_KeyPress(b.Index(), key); };
        b.LostFocus = [this, &b] { leaveDensity(b.Index()); };
    });
    Label7.onLoad([this](forms::Label& l) { l.Click = [this, &l] { Label7_Click(l.Index()); }; });
    // This must run before wireCommands, which looks up array elements by number and enables
    // buttons that are created disabled here.
    layOut();
    wireCommands();
    Text3.Change = [this] { Text3_Change(); };
    Text3.KeyPress = [this](int& key) { Text3_KeyPress(key); };
    Text6.KeyPress = [this](int& key) { Text6_KeyPress(key); };
    Label4.Click = [this] { Label4_Click(); };
    Label6.Click = [this] { Label6_Click(); };
    List1.Click = [this] { List1_Click(); };
    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    Unloaded = [this](int& cancel) { Form_Unload(cancel); };
    // From here on the structure lines are taken from this window's list, through count() and
    // item(). The source that was registered before is kept so that the destructor can put it
    // back.
    previousLines_ = Mod::setStructureEditorLines(this);
}

Structure4::~Structure4() {
    // Each editor reinstates the source it found, so editors that overlap in time have to be
    // destroyed in the reverse order of their construction. Otherwise a pointer to a destroyed
    // window would be registered again.
    Mod::setStructureEditorLines(previousLines_);
}

// The designed controls, their captions, tool tips and places (twips).
void Structure4::layOut() {
    List1.Move(120, 120, 5895, 3060);

    Text3.Move(120, 3240, 5895, 315);
    Text3.setToolTipText("This is an editable textbox containing the current logical element");
    StructureWindows::AddMoleculeTools(Label7, 120, 3600, 360, 300);
    Label1.Move(5175, 3600, 840, 255);
    Label1.setAlignment(1);
    Label1.setCaption("999");
    Label1.setToolTipText("Number of characters in the string:  max allowed is 132");
    Label6.Move(6240, 3240, 300, 315);
    Label6.setAlignment(2);
    Label6.setBorderStyle(1);
    Label6.setCaption("N");

    Frame2.Move(120, 3900, 5895, 660);
    Frame2.setCaption("Layer Thickness Limits (TFU)");
    Frame2.setToolTipText("Limits the layer thicknesses allowed in the fit");
    // Text1 and Label2 elements added from here on become children of Frame2, and their
    // coordinates count from that frame. The pointer has to be changed before each group of adds,
    // because a control takes its container when it is made.
    nextParent_ = &Frame2;
    Text1.add(4).Move(120, 270, 600, 285);
    Text1(4).setText("0");
    Text1(4).setToolTipText("Usually 100 for 2MeV He or 1000 for 3MeV H");
    Label2.add(4).Move(780, 300, 2160, 240);
    Label2(4).setCaption("Minimum (1e15atm/cm2)");
    Label2(4).setToolTipText("RBS does not normally have energy resolution better than 100TFU");
    Text1.add(5).Move(2940, 270, 765, 285);
    Text1(5).setText("0");
    Text1(5).setToolTipText("Optional value:  switch off by entering zero");
    Label2.add(5).Move(3720, 300, 2160, 240);
    Label2(5).setCaption("Maximum (1e15atm/cm2)");
    Label2(5).setToolTipText("Use when you want to force the fit to have many layers");
    // The button lies over the place of Text1(5) and Label2(5). ReDrawStructure4 shows either the
    // button or that pair, depending on whether the structure has a maximum thickness.
    Command2.Move(3000, 240, 2820, 330);
    Command2.setCaption("Add maximum layer thickness ...");
    Command2.setToolTipText("Use only if you want to force the fit to have many layers");

    // The logical element's frame and its inner frames.
    LogElt.Move(6600, 60, 2580, 4740);
    LogElt.setCaption("Logical Element (LE)");
    LogElt.setToolTipText("This box interprets the conditions for this logical element");
    Frame3.Move(90, 240, 2400, 870);
    Frame3.setCaption("Depth Range (TFU)");
    Frame1.Move(90, 1140, 2400, 870);
    Frame1.setCaption("Relative Concentration");
    forms::Frame* rangeFrames[] = {&Frame3, &Frame1};
    for (int f = 0; f < 2; ++f) {
        nextParent_ = rangeFrames[f];
        for (int k = 0; k < 2; ++k) {
            // Numbers 0 and 1 are the depth minimum and maximum in Frame3, 2 and 3 the
            // concentration minimum and maximum in Frame1. For f = 1 and k = 0 this gives 2, the
            // concentration minimum, at the top of Frame1. DisplayLE relies on this numbering when
            // it fills the boxes.
            const int i = 2 * f + k;
            Label2.add(i).Move(90, 285 + 300.0f * k, 1395, 210);
            Label2(i).setCaption(k == 0 ? "Minimum Value" : "Maximum Value");
            Text1.add(i).Move(1530, 240 + 300.0f * k, 780, 285);
        }
    }
    // With null the factories fall back to the container the array hands them, so a later add does
    // not land in Frame1 by accident.
    nextParent_ = nullptr;

    Density.Move(90, 2040, 2400, 855);
    Density.setCaption("Density");
    Density.setToolTipText(
        "QVR defaults to a linear combination of atomic densities,  but user can override with "
        "his own value.");
    const char* const units[] = {"1e22atm/cc", "g/cc"};
    const char* const densityTips[] = {
        "Values entered here will be converted to mass density. Press Return to enter value in "
        "file, \"D\" to revert to default density.",
        "Values entered here will be converted to atomic density. Press Return to enter value "
        "in file, \"D\" to revert to default density."};
    // Element 0 is the atomic density and element 1 the mass density, in boxes, labels and tips
    // alike. DisplayLE fills them from Density and Rho in the same order.
    for (int i = 0; i < 2; ++i) {
        Text2.add(i).Move(90, 240 + 300.0f * i, 900, 285);
        Text2(i).setToolTipText(densityTips[i]);
        Label5.add(i).Move(1035, 285 + 300.0f * i, 1005, 210);
        Label5(i).setCaption(units[i]);
        Label5(i).setToolTipText("QVR uses atomic density,  but user can use mass density units");
    }
    Command5.Move(2040, 240, 270, 285);
    Command5.setCaption("D");
    Command5.setToolTipText("Press this button to get the default density");

    Frame4.Move(90, 2925, 2400, 1800);
    Frame4.setCaption("Special Layer Type");
    Frame4.setToolTipText("For regular layers none of these boxes are checked.");
    const char* const marks[] = {"Substrate", "Pure layer", "Formula", "Inclusions", "Roughness"};
    const std::string inclusionTip =
        "QVR9 Manual section 13.2: If this box is checked the logical element is";
    const std::string roughnessTip =
        "QVR9 Manual section 13.1, 13.3: If this box is checked the logical element is";
    // The tick box gets the substrate tip without its closing remark in brackets: rfind finds the
    // last " (" and the text is cut there. The label's tip keeps the remark. The brackets
    // therefore have to stay at the end of kSubstrateTip if its wording changes.
    const std::string checkTips[] = {
        std::string(kSubstrateTip).substr(0, std::string(kSubstrateTip).rfind(" (")),
        "QVR9 Manual section 4.3.2: If this box is checked there is a (Kronecker) Delta Layer: "
        "layer is pure, if it exists",
        "See QVR9 Manual section 4.4. Select to make this element obey a concentration formula "
        "given in the filename - note available for only one element (not molecules), see "
        "further restrictions in QVR Manual",
        inclusionTip, roughnessTip};
    const std::string labelTips[] = {kSubstrateTip, kSubstrateTip, kSubstrateTip, inclusionTip,
                                     roughnessTip};
    // Box and label share the index, and DisplayLE addresses the marks by these numbers: 0
    // substrate, 1 pure layer, 2 formula, 3 inclusions, 4 roughness. A change in the order of the
    // captions needs the same change there.
    for (int i = 0; i < 5; ++i) {
        forms::CheckBox& c = Check1.add(i);
        c.Move(120, 240 + 240.0f * i, 255, 240);
        // A bare tick box: the label beside it names the layer type.
        c.setCaption("");
        c.setToolTipText(checkTips[i]);
        c.setEnabled(false);
        forms::Label& l = Label3.add(i);
        l.Move(420, 255 + 240.0f * i, 1050, 210);
        l.setCaption(marks[i]);
        l.setToolTipText(labelTips[i]);
    }
    // The shape label stands at the right of the Inclusions row, whose box starts at 240 + 3 * 240
    // = 960. DisplayLE shows it for the inclusion entry and hides it for the others.
    Label4.Move(1500, 930, 780, 270);
    Label4.setCaption("SphIncl");
    Label4.setBorderStyle(1);
    Label4.setAlignment(2);
    Label4.setToolTipText(
        "Click to switch between spherical and cylindrical inclusions.  Voids are empty "
        "inclusions");
    Text6.Move(120, 1455, 2160, 285);
    // The box shows a file name or an inclusion only; it is empty until it has one.
    Text6.setText("");
    Text6.setToolTipText(
        "Press Return to look for the file,  see file syntax in QVR9 Manual section 4.4.  "
        "Maximum of 250chars & 10 fittable parameters.");

    // The step and move buttons between the list and the LE frame; their pictures are
    // arrows drawn as text.
    const char* const arrows[] = {"^", "v", "^", "v", "^^", "vv"};
    const float arrowTops[] = {120, 480, 1200, 1560, 2280, 2640};
    const char* const arrowTips[] = {"Select previous logical element",
                                     "Select next logical element",
                                     "Select previous logical element",
                                     "Select next logical element",
                                     "Move selected logical element up",
                                     "Move selected logical element down"};
    for (int i = 0; i < 6; ++i) {
        forms::CommandButton& b = Command4.add(i);
        b.Move(6240, arrowTops[i], 345, 330);
        b.setCaption(arrows[i]);
        b.setToolTipText(arrowTips[i]);
        b.setEnabled(false);
    }

    // Captions and tips are listed by button index, the number Command1_Click receives, and not by
    // position on the window. The order table below turns a position into an index.
    const char* const commands[] = {"Add roughness ...", "Exit", "Save ^S", "SaveAs ...",
                                    "Check", " TFU?", "Add inclusions ...", "Revert ...",
                                    "Add high-roughness .."};
    const std::string roughTip =
        "Opens new window to enter or edit roughness, voids  and  inclusions details (see QVR9 "
        "Manual section 13)";
    const std::string commandTips[] = {
        roughTip,
        "Exit doing nothing else (no query).  Any changes you have already made stay.  (Escape)",
        "Exit, saving changes in current structure file (no query)",
        "Save changes in new structure file, query overwrite",
        "Does a syntax check on current file:  no response means file is legal",
        "Press to get an explanation of TFU (thin film units)",
        roughTip,
        "Exit allowing revert, leaving structure file as when it was last saved (query unsaved "
        "changes)",
        roughTip};
    // Three rows: the roughness and inclusion windows, check and help, the ways out. The
    // last column is the widest, for "Add high-roughness ..", in the width of the list.
    const int order[] = {0, 6, 8, 4, 5, 2, 3, 7, 1};
    const float columnLeft[] = {120, 1965, 3810};
    const float columnWidth[] = {1800, 1800, 2205};
    for (int k = 0; k < 9; ++k) {
        const int i = order[k];
        forms::CommandButton& b = Command1.add(i);
        // k is the position, counted along the rows, and i the button that goes there. For k = 5
        // the button is 2, "Save ^S", in the third column (5 % 3 = 2) and second row (5 / 3 = 1):
        // left 3810, top 4650 + 390 = 5040, width 2205. The division must stay an integer one, or
        // the buttons would not line up in rows.
        b.Move(columnLeft[k % 3], 4650 + 390.0f * (k / 3), columnWidth[k % 3], 345);
        b.setCaption(commands[i]);
        b.setToolTipText(commandTips[i]);
        b.setEnabled(false);
    }

    const char* const leCommands[] = {"Add new LE...", "", "Delete logical element", "Edit Molecule"};
    const char* const leTips[] = {
        "Adds new pure element above current logical element (use the double arrow buttons to "
        "change LE order)",
        "", "Deletes current logical element", "Edits the elements in the  logical element list"};
    // Element 1 is not created, so Command3(1) must not be used; the empty strings in the tables
    // keep the other indices in step. The tops come out as 4875, 5220 and 5565 for 0, 2 and 3, and
    // Command6 continues the same spacing of 345 at 5910.
    for (int i : {0, 2, 3}) {
        forms::CommandButton& b = Command3.add(i);
        b.Move(6240, 4875 + 345.0f * (i == 0 ? 0 : i - 1), i == 2 ? 2040 : 1815, 330);
        b.setCaption(leCommands[i]);
        b.setToolTipText(leTips[i]);
    }
    Command3(0).setEnabled(false);
    Command3(3).setEnabled(false);
    // The last button ends inside the client area of the framed window.
    Command6.Move(6240, 5910, 1815, 330);
    Command6.setCaption("QVR.PRF  follows");
    Command6.setToolTipText(
        "The profile file follows the structure file by default,  but you can switch this off.  "
        "Click toggles.");
    Command6.setEnabled(false);
    Command2.setEnabled(false);
    Command5.setEnabled(false);
}

// The command buttons and the special layer boxes.
void Structure4::wireCommands() {
    Command1.onLoad(
        [this](forms::CommandButton& b) { b.Click = [this, &b] { Command1_Click(b.Index()); }; });
    Command3.onLoad(
        [this](forms::CommandButton& b) { b.Click = [this, &b] { Command3_Click(b.Index()); }; });
    Command4.onLoad(
        [this](forms::CommandButton& b) { b.Click = [this, &b] { Command4_Click(b.Index()); }; });
    Check1.onLoad([this](forms::CheckBox& b) { b.Click = [this, &b] { Check1_Click(b.Index()); }; });
    Command2.Click = [this] { Command2_Click(); };
    Command5.Click = [this] { Command5_Click(); };
    Command6.Click = [this] { Command6_Click(); };
    // "Exit" answers the Escape key.
    Command1(1).setCancel(true);
    const Mod::StructureEditorLinks& links = Mod::structureEditorLinks();
    // The roughness window is reached through a link that may be null. The three buttons that need
    // it, 0, 6 and 8, follow that link, and this has to come after the loop that enables the whole
    // row.
    const bool rough = links.roughness != nullptr;
    for (int i = 0; i <= 8; ++i) Command1(i).setEnabled(true);
    for (int i : {0, 6, 8}) Command1(i).setEnabled(rough);
    // Saving under a new name needs both functions to be set and the second to report that a
    // dialog is available; the short-circuit keeps an unset function from being called. The links
    // are read while the window is being constructed, so they have to be installed before that.
    Command1(3).setEnabled(links.showSaveDialog && links.saveDialogAvailable &&
                           links.saveDialogAvailable());
    for (int i = 0; i <= 5; ++i) Command4(i).setEnabled(true);
    Command3(0).setEnabled(true);
    Command2.setEnabled(true);
    Command5.setEnabled(true);
    Command6.setEnabled(true);
}

// ---- opening ----

void Structure4::Form_Load() {
    Mod::SampleRec* sample = currentSample();
    // With no current sample, or one without a structure file name, this is false and no file is
    // looked for. Form_Load then falls back to loadFileLines, as it also does when the sample's
    // ReadFlags[2] is 1.
    const bool exists =
        sample && !sample->StructFile.empty() && Mod::FileExists(sample->StructFile + ".str", -1);
    Show();
    if ((sample && sample->ReadFlags[2] == 1) || !exists) loadFileLines();
    PRFfollows = true;
    // Three separate records start from STRfile: STRedit takes the edits, STRkeep holds the
    // structure as opened, and runProfilesFit the one the other profiles fit. loadFileLines may
    // change the name in STRfile, so the copies have to come after it.
    Mod::AssignStructure(Mod::STRedit, Mod::STRfile);
    Mod::AssignStructure(STRkeep, Mod::STRfile);
    Mod::AssignStructure(runProfilesFit, Mod::STRfile);
    InclShapeNames = {"SphIncl", "CylIncl"};
    Mod::RoughnessWindowLink* rough = Mod::structureEditorLinks().roughness;
    if (Mod::STRedit.HasIncl) {
        Label4.setCaption("CylIncl");
        if (rough) {
            // The roughness window is loaded just for the length of Label4_Click and stays
            // disabled meanwhile, then it is unloaded again. Label4_Click runs whether or not such
            // a window is linked.
            rough->load();
            rough->setEnabled(false);
        }
        Label4_Click();
        if (rough) {
            rough->setEnabled(true);
            rough->unload();
        }
    }
    setHeight(6675);
    setWidth(9400);
    Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::Structure4);
    RunWindows::applyPlace(*this, place, false);
    // A stored width of 0 means that none has been kept yet, and the designed 9400 stands.
    // Form_Unload stores left, top and width but no height, which is why the height is set to its
    // designed value on each opening.
    if (place.Width != 0) setWidth(static_cast<float>(place.Width));
    place.Open = true;
    // Called directly so that the list and the right-hand controls fit the width just restored
    // before the first entry is drawn.
    Form_Resize();
    setCaption("Edit Structure File: " + Mod::STRedit.FileName);
    // True means failure here. The window then closes at once, before the working profiles are
    // opened for a structure that could not be shown.
    if (ReDrawStructure4()) {
        Unload();
        return;
    }
    windowColours();
    SE::OpenWorkingProfiles(Mod::STRedit);
}

// The first structure of the main window's list, when the sample's own cannot be used.
void Structure4::loadFileLines() {
    Mod::QVRcontrolView& view = Mod::qvrcontrol();
    // An empty main list gives an empty name, which skips the read below and leaves numLines at 0.
    // That is the same outcome as a missing file: the structure is named "New".
    const std::string name =
        view.listCount(Mod::ListId::List4) > 0 ? view.listItem(Mod::ListId::List4, 0) : "";
    const std::string path = platform::joinPath(Mod::FilePath, name + ".str");
    vb::Array<std::string> lines;
    std::int16_t numLines = 0, maxLen = 0;
    if (!name.empty() && platform::fileExists(path)) Mod::QVRcontrol::ReadInFile(name + ".str", lines, numLines, maxLen);
    if (numLines == 0) {
        Mod::STRfile.FileName = "New";
        return;
    }
    // The molecule line of each LE goes through the parser, whose messages may appear.
    const int count = numLines > 1 ? static_cast<int>(vb::Val(lines(1))) : 0;
    for (int k = 1; k <= count && 3 * k - 1 < numLines; ++k) {
        std::string text = lines(3 * k - 1);
        const std::string head = Mod::LowerText(text.substr(0, 3));
        // An entry that starts with "sph" or "cyl", in either case, describes inclusions and is no
        // molecule, so the parser must not see it. The loop ends there and does not go on to later
        // entries.
        if (head == "sph" || head == "cyl") break;
        Mod::MoleculeRec m;
        std::int16_t P = 0;
        Mod::Parse_Mol(text, m, P);
    }
    Mod::STRfile.FileName = name;
}

// Puts the ordinary background back on the editable boxes. It runs after opening and after each
// entry that DisplayLE manages to select, so a colour set on a box does not carry over to the next
// entry.
void Structure4::windowColours() {
    for (int i = 0; i <= 5; ++i) Text1(i).setBackColor(forms::vbWindowBackground);
    for (int i = 0; i <= 1; ++i) Text2(i).setBackColor(forms::vbWindowBackground);
    Text3.setBackColor(forms::vbWindowBackground);
}

// ---- the list ----

bool Structure4::ReDrawStructure4() {
    try {
        const Mod::StructureRec& s = Mod::STRedit;
        List1.Clear();
        for (const std::string& line : SE::ListLines(s)) List1.AddItem(line);
        LElt = 1;
        // The list is disabled while code moves the selection, here and in DisplayLE. The enabling
        // call has to follow on the normal path, or the user could no longer choose a line.
        List1.setEnabled(false);
        if (List1.ListCount() > 2) List1.setListIndex(2);
        List1.setEnabled(true);
        // A maximum of 0 means there is no limit. Then the button that offers to add one is
        // visible; for a value such as 1000 the box and its label take its place.
        const bool hasMax = s.MaxThick != 0;
        Command2.setVisible(!hasMax);
        Label2(5).setVisible(hasMax);
        Text1(5).setVisible(hasMax);
        Text1(4).setVisible(true);
        if (Mod::RoughnessWindowLink* rough = Mod::structureEditorLinks().roughness;
            rough && (SE::HasInclusions(s) || s.Rough.RoughAny)) {
            rough->show();
            rough->enableSurfaceBox(s.Rough.SurfaceOn != 0);
        }
        // LElt is passed by reference, so if DisplayLE settles on another entry number the member
        // follows. An exception thrown in there is also caught below and reported as a failed
        // redraw.
        DisplayLE(LElt);
        return false;
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error in structure file editor,  sorry.", vb::vbOKOnly,
                   "ReDrawStructure4");
        return true;
    }
}

// Gives the record in STRedit behind the entry on display, so writes through the pointer are
// edits. Null means there is no such record: the number lies outside 1 to nLE or belongs to the
// inclusion entry. Callers have to check.
Mod::LogEltRec* Structure4::shownLE() {
    Mod::StructureRec& s = Mod::STRedit;
    if (LElt < 1 || LElt > s.TRL.nLE || SE::IsInclusionLE(s, LElt)) return nullptr;
    return &s.TRL.LogElt(LElt);
}

void Structure4::setNormaliseLabel() {
    Label6.setCaption("N");
    Label6.setToolTipText(kNormaliseTip);
}

// Works in a fixed order: captions, a reset of everything an earlier entry may have left, the
// values of this kind of entry, visibility, and last the selection in the list. Because the same
// controls serve ordinary LEs, inclusions and roughness, a control changed for one kind must be
// set back for the others.
void Structure4::DisplayLE(std::int16_t& n) {
    const Mod::StructureRec& s = Mod::STRedit;
    int k = n;
    const SE::Entry kind = SE::EntryOf(s, k);
    // The number goes back to the caller before the check that follows, so the caller's variable
    // can change even when nothing is drawn because the list is too short or the entry does not
    // exist.
    n = static_cast<std::int16_t>(k);
    if (List1.ListCount() < 2 || kind == SE::Entry::None) return;
    const int N = s.LEcount;
    const bool I = SE::HasInclusions(s);
    const bool R = s.Rough.RoughAny != 0;

    // Captions.
    if (kind == SE::Entry::Inclusion) {
        Command3(3).setCaption("Edit Inclusions or Roughness");
        Command3(3).setWidth(2775);
    } else {
        Command3(3).setCaption("Edit Molecule");
        Command3(3).setWidth(1815);
    }
    Command1(6).setCaption(I ? "Edit inclusions" : "Add inclusions ...");
    Command1(0).setCaption(R ? "Delete roughness" : "Add roughness ...");
    LogElt.setCaption("Logical Element " + SE::Padded(static_cast<float>(n)));

    // Reset.
    for (int i = 0; i <= 3; ++i) Text1(i).setEnabled(false);
    for (int i = 0; i <= 1; ++i) Text2(i).setEnabled(false);
    Command5.setCaption("D");
    Command5.setToolTipText("Click to restore default density for logical element");
    Command5.setVisible(true);
    for (int i = 0; i <= 4; ++i) {
        Check1(i).setEnabled(false);
        Check1(i).setValue(forms::vbUnchecked);
    }
    // A formula LE shown before hides the inclusion and roughness marks; they come back here.
    for (int i : {3, 4}) {
        Label3(i).setVisible(true);
        Check1(i).setVisible(true);
    }
    Label6.setVisible(true);
    Label1.setVisible(true);
    Label4.setVisible(false);

    bool substrate = false, pure = false, formula = false, roughness = false;
    std::string formulaFile;
    if (kind == SE::Entry::Ordinary) {
        const Mod::LogEltRec& e = s.TRL.LogElt(n);
        // The two thickness limits belong to the whole structure, unlike the ranges below them,
        // and are refreshed along with each ordinary LE.
        Text1(4).setText(SE::Plain(s.MinThick));
        Text1(5).setText(SE::Plain(s.MaxThick));
        Text1(0).setText(SE::Plain(e.DepthMin));
        Text1(1).setText(SE::Plain(e.DepthMax));
        Text1(2).setText(SE::Plain(e.ConcMin));
        Text1(3).setText(SE::Plain(e.ConcMax));
        Text3.setText(SE::MoleculeLine(e, true));
        // Without a density of its own the LE already uses the default, so there is nothing for
        // the button to restore.
        if (!e.DensityGiven) Command5.setVisible(false);
        Text2(0).setText(SE::Plain(e.Density));
        Text2(1).setText(SE::Plain(e.Rho));
        // A density wider than its box shows its first digits, not its last.
        for (int i : {0, 1}) Text2(i).setSelStart(0);
        // Read back from the box instead of kept from MoleculeLine, so that a later comparison
        // with the box starts out equal even if the control alters the text it is given.
        ShownMolText = Text3.Text();
        setNormaliseLabel();
        Label1.setCaption(SE::Plain(static_cast<float>(Text3.Text().size())));
        Label7(2).setEnabled(false);
        bool subMolecules = false;
        // The index is tested first because Mol() must not be asked for an entry outside 0 to
        // nMol. A single sub-molecule counts as a plain molecule; from two on, the density boxes
        // stay disabled and the density button offers help instead.
        if (e.MolIndex >= 0 && e.MolIndex <= s.TRL.MRL.nMol &&
            s.TRL.MRL.Mol(e.MolIndex).nSMol > 1) {
            subMolecules = true;
            Label7(2).setEnabled(true);
            Command5.setCaption("H");
            Command5.setToolTipText("Sub-molecules present: click for help");
        }
        for (int i = 0; i <= 3; ++i) Text1(i).setEnabled(true);
        if (!subMolecules)
            for (int i = 0; i <= 1; ++i) Text2(i).setEnabled(true);
        // The marks are copied to locals because the layout below runs for each kind of entry, and
        // inclusions and roughness have no LE record to read. Their marks keep the false set at
        // the start.
        substrate = e.Substrate != 0;
        pure = e.PureLayer != 0;
        formula = e.IsFormula != 0;
        formulaFile = e.FormulaFile;
    } else if (kind == SE::Entry::Roughness) {
        Text3.setText("Roughness");
        Label6.setVisible(false);
        Label1.setVisible(false);
        roughness = true;
        ShownMolText = "Roughness";
    } else {
        const Mod::InclusionRec& in = s.Incl;
        Text1(0).setText(SE::Plain(in.DepthMin));
        Text1(1).setText(SE::Plain(in.DepthMax));
        Text1(2).setText(SE::Plain(in.ConcMin));
        Text1(3).setText(SE::Plain(in.ConcMax));
        for (int i = 0; i <= 3; ++i) Text1(i).setEnabled(true);
        // Text3 is hidden for inclusions and keeps its old text. Taking that text as the shown one
        // means the hidden box does not look edited.
        ShownMolText = Text3.Text();
    }

    // Layout for every kind.
    Frame1.setVisible(!(substrate || pure || formula || roughness));
    Density.setVisible(true);
    for (int i = 0; i <= 2; ++i) Label7(i).setVisible(true);
    Command4(4).setVisible(true);
    Command4(5).setVisible(true);
    if (substrate) Check1(0).setValue(forms::vbChecked);
    if (pure) Check1(1).setValue(forms::vbChecked);
    if (formula) {
        // The tick and the file name appear once checkFormula accepts the name. The file name
        // needs the room of the inclusion and roughness rows' controls, so those are hidden, and
        // the depth range goes too.
        if (Mod::checkFormula(formulaFile)) {
            for (int i : {3, 4}) {
                Label3(i).setVisible(false);
                Check1(i).setVisible(false);
            }
            Label4.setVisible(false);
            Check1(2).setValue(forms::vbChecked);
            Text6.setEnabled(false);
            Text6.setText(formulaFile);
            Text6.setEnabled(true);
            Text6.setVisible(true);
            Frame3.setVisible(false);
        }
    } else {
        // This branch also runs for inclusions and roughness. Their own blocks come later on
        // purpose, since they show Text6 again or hide Frame3 again.
        Text6.setVisible(false);
        Frame3.setVisible(true);
    }
    Text3.setVisible(true);
    if (kind == SE::Entry::Inclusion) {
        // Type 2 selects the second shape name and any other value the first, so the index stays
        // within the two names.
        Label4.setCaption(InclShapeNames[s.Incl.InclType == 2 ? 1 : 0]);
        Label4.setVisible(true);
        Check1(3).setValue(forms::vbChecked);
        // A host of 0 stands for empty inclusions and is shown as "Voids". With a host of 3 the
        // box names logical element 3 instead.
        Text6.setText(s.Incl.HostLE == 0 ? std::string("Voids")
                                         : "Inclusions: LogElt " + SE::Plain(s.Incl.HostLE));
        Text6.setVisible(true);
        Text3.setVisible(false);
        Density.setVisible(false);
        for (int i = 0; i <= 2; ++i) Label7(i).setVisible(false);
    }
    if (roughness) {
        Check1(4).setValue(forms::vbChecked);
        Frame3.setVisible(false);
        Density.setVisible(false);
        for (int i = 0; i <= 2; ++i) Label7(i).setVisible(false);
        Command4(4).setVisible(false);
        Command4(5).setVisible(false);
    }
    // The special layer boxes act on an LE record; the inclusion LE and the roughness entry
    // have none.
    if (kind == SE::Entry::Ordinary)
        for (int i = 0; i <= 2; ++i) Check1(i).setEnabled(true);
    const Mod::StructureEditorLinks& links = Mod::structureEditorLinks();
    // The one button opens the roughness window for inclusions and the element editor for an
    // ordinary LE, so it depends on a different link each time. For roughness it stays disabled.
    Command3(3).setEnabled(kind == SE::Entry::Inclusion ? links.roughness != nullptr
                           : kind == SE::Entry::Ordinary ? bool(links.showLogicalElementEditor)
                                                         : false);

    // Selection.
    List1.setEnabled(false);
    // Cleared first so that no old line remains selected if the new one is not in the list. In
    // that case the list also stays disabled, and this method does not assign LElt.
    List1.setListIndex(-1);
    const int line = SE::SelectedLine(s, n);
    if (line >= 0 && line < List1.ListCount()) {
        List1.setListIndex(line);
        List1.setEnabled(true);
        // The last remaining LE cannot be deleted.
        Command3(2).setEnabled(N != 1);
        windowColours();
        LElt = n;
    } else {
        vb::MsgBox("Syntax problem: not all declared logical elements are displayed!",
                   vb::vbExclamation, "DisplayLE problem");
    }
}

// The argument says that the structure has just been saved: true clears the mark, false sets it to
// -1 and adds "(Unsaved)" to the caption.
void Structure4::MarkStr4Unsaved(bool saved) {
    Mod::STRedit.Unsaved = -1;
    if (saved) {
        setCaption("Edit Structure File:  " + Mod::STRedit.FileName);
        Mod::STRedit.Unsaved = 0;
    } else {
        setCaption("Edit Structure File:  " + Mod::STRedit.FileName + " (Unsaved)");
    }
}

// Parses the text twice: first as a whole molecule, to reject errors and sub-molecules, then as a
// single sub-molecule, to fill smol and get the flags. When the first step rejects the text, smol
// is left alone, the result is false and code holds the first parser's answer.
bool Structure4::IsDensityExplicit(Mod::SMolRec& smol, std::int32_t& code, bool showWarnings) {
    const bool shown = Mod::WarningsShown;
    Mod::SetWarningsShown(showWarnings);
    bool result = false;
    const char* const title = "Structure4.IsDensityExplicit unexpected error";
    Mod::MoleculeRec m;
    std::int16_t P = 0;
    std::string text = Text3.Text();
    code = Mod::Parse_Mol(text, m, P);
    if (code > 0) {
        Mod::ShowWarning("Current logical element is not a legal molecule: " +
                             Mod::MolErrorText(code),
                         title);
    } else if (m.nSMol > 1) {
        Mod::ShowWarning("Current logical element has sub-molecules!", title);
    } else {
        // Fetched afresh because the first parse was given this variable to work on, and the
        // second has to start from the full text.
        text = Text3.Text();
        code = Mod::Parse_SMol(text, smol, P);
        // Codes of zero or below carry flags in their negated bits, and a set bit 4 means the
        // density is not stated. So 0 and -3 give true, while -4 and -5 (binary 101) give false.
        result = ((-code) & 4) == 0;
    }
    // The three branches all lead here so that the caller's warning setting comes back. A return
    // added further up would skip it.
    Mod::SetWarningsShown(shown);
    return result;
}

// ---- resize and unload ----

void Structure4::Form_Resize() {
    // Each place is the designed value plus the extra width, not the current place plus a change,
    // so repeated resizing does not add up. With 500 extra the list is 6395 wide and ends at 6515,
    // and the arrow buttons start at 6740, the same gap of 225 as in the design. The constants
    // have to match those in layOut.
    const float e = static_cast<float>(SE::ResizeExtra(Width()));
    LogElt.setLeft(e + 6600);
    for (int i = 0; i <= 3; ++i) Command4(i).setLeft(e + 6240);
    Label6.setLeft(e + 6240);
    List1.setWidth(e + 5895);
    Text3.setWidth(e + 5895);
    if (!Visible()) Show();
}

// The cancel argument is ignored, so this handler does not hold up the closing. The place is
// stored for the next opening, with Open set to false.
void Structure4::Form_Unload(int&) {
    Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::Structure4);
    place.Left = static_cast<std::int32_t>(Left());
    place.Top = static_cast<std::int32_t>(Top());
    place.Width = static_cast<std::int32_t>(Width());
    place.Open = false;
    const Mod::StructureEditorLinks& links = Mod::structureEditorLinks();
    // The windows opened from the editor go with it; each link may be null. They are unloaded
    // before the working profiles are closed.
    if (links.elementSelection) links.elementSelection->unload();
    if (links.roughness) links.roughness->unload();
    if (links.logicalElementEditor) links.logicalElementEditor->unload();
    SE::CloseWorkingProfiles();
}
