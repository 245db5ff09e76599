// The foil composition dialog: load from the foil record, the formula and its slots, the
// calculator boxes, the molecule data base, Accept, Quit and close.

#include "frontend/geometry/windows/addfoil.hpp"

#include <cmath>

#include "frontend/forms/dialogs.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/windows/box_text.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/element_data.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/window_place.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/densities.hpp"
#include "frontend/structure/element_list_parser.hpp"

namespace {

using namespace Mod;

// The key code of Return, which the KeyPress handlers compare against and then set to 0 to swallow
// the key.
constexpr int kEnter = 13;
// Tall enough for the name row below the thickness calculator, and for the data-base row
// below that.
constexpr float kHeight = 3570;
constexpr float kHeightWithBase = 3990;
constexpr float kWidth = 7350;
// The slot lists: a blank item, then the 92 elements (position Z), then isotopes.
constexpr int kFirstIsotopeItem = 93;

const char* const kNameLabelTip =
    "Editable molecule name, click on this label to switch to molecule formula";
const char* const kNameBoxTip =
    "This editable window shows the name of the molecule.  To show its formula click on the "
    "label";
const char* const kFormulaLabelTip =
    "Editable molecule formula, click on this label to switch to molecule name";
const char* const kFormulaBoxTip =
    "This editable window shows the formula of the molecule.  Press return to enter an edited "
    "molecule.  To show its name click on the label";

}  // namespace

namespace GeometryWindows {

// Only one foil dialog can be open, and a non-zero addfoiltag is the sign of it. The result is
// true only when the window is shown; a second request or a mode that Form_Load refuses gives
// false.
bool OpenFoilDialog(std::int16_t mode, const std::string& title) {
    if (addfoiltag != 0) {
        vb::MsgBox("You have an add foil window open already.  Please exit this before opening "
                   "another;  addfoiltag = " +
                       std::to_string(addfoiltag),
                   vb::vbOKOnly, title);
        if (forms::isLoaded<AddFoilForm>()) forms::the<AddFoilForm>().SetFocus();
        return false;
    }
    // Form_Load takes its mode from this global and picks the foil record by it, so it is set
    // before the form is reached.
    addfoiltag = mode;
    forms::Unload<AddFoilForm>();
    AddFoilForm& f = forms::the<AddFoilForm>();
    // A mode the load refused: the window closes again.
    if (f.mode() == 0) {
        forms::Unload<AddFoilForm>();
        return false;
    }
    f.Show();
    return true;
}

}  // namespace GeometryWindows

// Builds the controls and wires their events; the foil itself is read later, in Form_Load. The
// slot arrays make their controls through factories that look at nextParent_, so a slot's combo
// and amount box land inside its frame, or on the form when nextParent_ is null.
AddFoilForm::AddFoilForm()
    : Form("AddFoil", true),
      Combo1(*this, "Combo1",
             [this](forms::Container& c, const std::string& n) {
                 return std::make_unique<forms::ComboBox>(nextParent_ ? *nextParent_ : c, n, 0);
             }),
      Text1(*this, "Text1", [this](forms::Container& c, const std::string& n) {
          return std::make_unique<forms::TextBox>(nextParent_ ? *nextParent_ : c, n);
      }) {
    setCaption("Add foil composition\"");
    Move(0, 0, kWidth, kHeight);
    const float slotW = 1420, slotH = 640;
    for (int i = 0; i < 10; ++i) {
        forms::Frame& f = Frame1.add(i);
        f.setCaption("element " + std::to_string(i + 1));
        // Ten frames in two rows of five. Slot 7 is in column 2 of row 1, so it sits at x = 80 +
        // 1420 * 2 = 2920 and y = 40 + 660 = 700.
        f.Move(80 + slotW * (i % 5), 40 + (slotH + 20) * (i / 5), slotW - 40, slotH);
        // Must be set before the two add calls below, which read it, and cleared after them so
        // that it does not point to an old frame.
        nextParent_ = &f;
        forms::ComboBox& c = Combo1.add(i);
        c.Move(80, 250, 700, 315);
        forms::TextBox& t = Text1.add(i);
        t.Move(820, 250, 480, 315);
        // The amount of an element not yet chosen is empty, not the box's design name.
        t.setText("");
        nextParent_ = nullptr;
        c.setToolTipText(
            "Up to 10 isotopic foils are allowed in PIXE.  Talvo does not allow isotopes");
        t.setToolTipText("type relative concentration (real) for this element here");
        c.KeyPress = [this](int&) { markUnsaved(); };
        // FillSlots and Command1_Click disable the box while they fill it, so only changes made
        // while it is enabled mark the geometry as unsaved.
        t.Change = [this, &t] {
            if (t.Enabled()) markUnsaved();
        };
        t.DblClick = [this, i] { Text1_DblClick(i); };
    }

    const float row = 1400;
    const char* unitCaptions[] = {"Density (g/cc)", "Atom Density (e22/cc)", "Foil Thickness",
                                  "nm",             "TFU",                   "ug/cm2"};
    const char* labelTips[] = {
        "Default density (in gms per cubic cm)  is calculated from linear combination of "
        "elemental densities.  This is of dubious accuracy and you may enter your own value!",
        "Density in 10^22 atoms per cubic cm  (units used by QVR)",
        "Calculator to convert thickness units. mg/cm2 are the most accessible, TFU can be very "
        "sensitive to composition (often unknown), nm are determined by density. Click on labels "
        "to change behaviour.",
        "The thickness in nm is affected when the density changes: press return in the TFU "
        "textbox to effect this change. Thin Film Units (10^15 atoms/cm^2) are the units used by "
        "QVR.",
        "Thin Film Units (10^15 atoms/cm^2) are the units used by QVR",
        "The thickness in ug/cm2 is affected when the density changes: press return in the TFU "
        "textbox to effect this change. Thin Film Units (10^15 atoms/cm^2) are the units used by "
        "QVR."};
    const float labelPos[][4] = {{80, row + 40, 1900, 255},   {80, row + 420, 1900, 255},
                                 {3860, row - 20, 1600, 255}, {4900, row + 280, 650, 255},
                                 {4900, row + 640, 650, 255}, {4900, row + 1000, 650, 255}};
    // Labels 0 to 2 are plain captions, while 3 to 5 name the thickness units and can be clicked
    // to choose the held one.
    for (int i = 0; i < 6; ++i) {
        forms::Label& l = Label2.add(i);
        l.setCaption(unitCaptions[i]);
        l.setToolTipText(labelTips[i]);
        l.Move(labelPos[i][0], labelPos[i][1], labelPos[i][2], labelPos[i][3]);
        l.Click = [this, i] { Label2_Click(i); };
    }
    // Bold marks the held unit. It has to agree with held_, which Form_Load starts at TFU.
    Label2(4).setFontBold(true);
    const char* boxTips[] = {
        "This is an arbitrary value that allows one to specify linear thickness (in nm)",
        "These are the units used naturally by QVR",
        "Thickness in nm depends on density and is determined from TFU",
        "Thickness in TFU determines nm thickness  depending on density ",
        "Thickness in TFU determines nm thickness  depending on density "};
    const float boxPos[][2] = {{2000, row}, {2000, row + 380}, {3860, row + 240},
                               {3860, row + 600}, {3860, row + 960}};
    // The boxes are density, atom density, nm, TFU and ug/cm2. The heading label has no box, so
    // from there on box i belongs to label i + 1: the TFU box is 3 and its label is 4.
    for (int i = 0; i < 5; ++i) {
        forms::TextBox& b = Text3.add(i);
        b.setText("0");
        b.setToolTipText(boxTips[i]);
        b.Move(boxPos[i][0], boxPos[i][1], 1000, 315);
        b.KeyPress = [this, i](int& key) { Text3_KeyPress(i, key); };
        // A change leads to a recalculation unless the box is disabled or the last key set
        // typing_, which would otherwise have its half-typed number rewritten.
        b.Change = [this, i, &b] {
            if (!b.Enabled() || typing_) return;
            calculate(i);
        };
        b.MouseDown = [&b](int, int, float, float) { b.SetFocus(); };
    }

    Label4.setCaption("Double click relative amount box to delete element from composition");
    Label4.setWordWrap(true);
    Label4.Move(80, row + 800, 3050, 420);
    Donebutt.setCaption("Accept");
    Donebutt.setToolTipText("Exit,  and add this molecule to the list");
    Donebutt.Move(3080, row + 40, 700, 700);
    quitbutt.setCaption("Quit");
    quitbutt.setToolTipText("Exit discarding changes");
    quitbutt.Move(5560, row - 20, 1650, 400);
    SelectButt.setCaption("Pick from database");
    SelectButt.setToolTipText("Choose a molecule from the database");
    SelectButt.Move(5560, row + 500, 1650, 400);

    Label1.setCaption("Name:");
    Label1.setToolTipText(
        "Molecule name (editable).  Click on this label to show the (editable) formula. ");
    Label1.Move(80, row + 1400, 850, 255);
    Text2.setToolTipText(
        "This (editable) window can show either the formula of the molecule or its name.  To "
        "switch  click on label");
    Text2.Move(950, row + 1360, 6250, 315);

    Label3.setCaption("Name:");
    Label3.Move(80, 3200, 700, 255);
    Combo2.setToolTipText("The database is compounds.dat in the QVR directory (usually C:\\QVR)");
    Combo2.Move(800, 3160, 3400, 315);
    Command1.setCaption("Select");
    Command1.setToolTipText("Choose this molecule and exit back to manual addfoil selection");
    Command1.Move(4350, 3140, 1200, 360);
    cancelbutt.setCaption("Cancel");
    cancelbutt.setToolTipText("Exit back to manual molecule definition ,  ignoring the database");
    cancelbutt.Move(5700, 3140, 1200, 360);

    Label1.Click = [this] { Label1_Click(); };
    // A name goes into comp_ as it is typed. A formula is left as text here and is parsed only on
    // Return or Accept, by ChangeText2.
    Text2.Change = [this] {
        if (!Text2.Enabled()) return;
        if (Label1.Caption() == "Name:") comp_.Name = Text2.Text();
        markUnsaved();
    };
    Text2.KeyPress = [this](int& key) { Text2_KeyPress(key); };
    SelectButt.Click = [this] { SelectButt_Click(); };
    Command1.Click = [this] { Command1_Click(); };
    cancelbutt.Click = [this] { showDataBase(false); };
    // Picking a compound does nothing by itself; Command1_Click reads the choice when Select is
    // pressed.
    Combo2.Click = [] {};
    Donebutt.Click = [this] { Donebutt_Click(); };
    quitbutt.Click = [this] { quitbutt_Click(); };

    Load = [this] { Form_Load(); };
    // The close box drops a filter just added as Quit does, so no empty filter stays counted.
    QueryUnload = [this](int&, int unloadMode) {
        // Mode 0 is the close box. Accept and Quit do their own work before they call Unload, so
        // they need nothing here.
        if (unloadMode == 0) giveUp();
    };
    Unloaded = [this](int&) { Form_Unload(); };
}

// Changes the marker in the geometry caption at once. The marker found on opening stays in
// savedMarker_, which lets giveUp put it back.
void AddFoilForm::markUnsaved() {
    edited_ = true;
    SetGeometryCaption("(Unsaved)");
}

// The caret goes to the end because calculate also rewrites the box being typed in, and typing has
// to carry on after the last character.
void AddFoilForm::setQuiet(forms::TextBox& box, const std::string& text) {
    GeometryWindows::setQuietly(box, text);
    box.setSelStart(static_cast<int>(text.size()));
}

// Sets up the slot lists, copies the foil into the working fields, then fills the boxes and slots
// from the copy. An unknown mode ends with mode_ at 0, which OpenFoilDialog reads as a refusal.
void AddFoilForm::Form_Load() {
    WindowRectRec& place = WindowRect(Win::AddFoil);
    RunWindows::applyPlace(*this, place, false);
    place.Open = true;
    // Comes after applyPlace, so the height and width are fixed whatever the stored place holds.
    setHeight(kHeight);
    setWidth(kWidth);
    mode_ = addfoiltag;
    // Taken before any box is filled, since it is what the end of the load and giveUp restore.
    savedMarker_ = GeoUnsaved;
    edited_ = false;
    held_ = HeldUnit::TFU;
    typing_ = false;

    // Each list gets a blank item and then the elements in order, so an element's list index
    // equals its Z. FillSlots depends on this when it selects by e.Z.
    for (int i = 0; i < 10; ++i) {
        forms::ComboBox& c = Combo1(i);
        c.Clear();
        c.AddItem("  ");
        for (const ElementRec& e : ElementData) c.AddItem(Trim(e.Symbol));
        c.setListIndex(0);
        c.setToolTipText(Combo1(0).ToolTipText());
        Text1(i).setToolTipText(Text1(0).ToolTipText());
    }
    setQuiet(Text2, "");
    for (int i = 0; i < 4; ++i) setQuiet(Text3(i), "0");

    FoilRec* foil = FoilOfMode(mode_, FoilNumber);
    if (!foil) {
        vb::MsgBox("Code problem,  tag not known: addfoiltag = " + std::to_string(mode_),
                   vb::vbOKOnly, "AddFoil code problem");
        addfoiltag = 0;
        mode_ = 0;
        return;
    }
    // From here on the dialog edits its own composition and thickness. The foil record is written
    // only in Donebutt_Click, so Quit has nothing to undo in an existing foil.
    AssignSMol(comp_, foil->Composition);
    thickness_ = foil->Thickness;

    setQuiet(Text2, comp_.Name);
    showDataBase(false);

    setQuiet(Text3(kBoxRho), FoilNumberText(comp_.Rho));
    setQuiet(Text3(kBoxAtomDensity), FoilNumberText(comp_.Density));
    // Follows the two density boxes because calculate passes the texts of all the boxes to
    // FoilCalculate together.
    Text3(kBoxTFU).setText(vb::ShortTextDouble(thickness_));
    calculate(kBoxTFU);

    std::string formula = CompositionFormula(comp_);
    // A new filter has no formula yet: there is nothing to parse, and nothing to complain of.
    if (!formula.empty()) {
        std::string text = formula;
        std::int16_t p = 0;
        // The parser is given a copy of the formula, as it may change its text argument. Codes
        // below 1 count as success; an error is reported only for an existing item, not for one
        // just being added.
        const std::int32_t code = Parse_SMol(text, comp_, p);
        if (code < 1) {
            FillSlots();
        } else if (AddFoilNewItem == 0) {
            vb::MsgBox("Error " + std::to_string(code) + " found in molecule " + formula,
                       vb::vbOKOnly, "AddFoil error");
        }
    }
    setCaption(FoilDialogCaption(mode_, AddFoilVerb, FoilNumber));
    Donebutt.setToolTipText(FoilAcceptToolTip(mode_, AddFoilVerb, FoilNumber));
    // The label of a newly built form reads "Name:", so this switch makes the dialog open on the
    // formula.
    Label1_Click();
    // Opening the dialog is not an edit, so the marker found on entry is put back after all the
    // filling.
    SetGeometryCaption(savedMarker_);
}

// Selects a name in a slot's list, adding it at the end if it is missing. With appendToAll the
// search starts after the elements and a new name is added to all ten lists; without it the whole
// list is searched and only this slot's list grows, so the lists can come to differ.
void AddFoilForm::selectSlot(int slot, const std::string& name, bool appendToAll) {
    forms::ComboBox& c = Combo1(slot);
    for (int k = appendToAll ? kFirstIsotopeItem : 0; k < c.ListCount(); ++k) {
        if (c.List(k) == name) {
            c.setListIndex(k);
            return;
        }
    }
    if (appendToAll) {
        for (int i = 0; i < 10; ++i) Combo1(i).AddItem(name);
    } else {
        c.AddItem(name);
    }
    c.setListIndex(c.ListCount() - 1);
}

// Shows the composition in the ten slots, working from its formula. Unknown entries get the blank
// item, isotopes are selected by name and elements by Z. Entries after the tenth have no slot, and
// slots left over are blanked.
void AddFoilForm::FillSlots() {
    const std::vector<FoilSlotEntry> plan = FoilSlotPlan(CompositionFormula(comp_));
    for (int i = 0; i < 10; ++i) {
        forms::TextBox& amount = Text1(i);
        amount.setEnabled(false);
        if (i < static_cast<int>(plan.size())) {
            const FoilSlotEntry& e = plan[static_cast<std::size_t>(i)];
            amount.setText(e.amount);
            if (!e.known)
                Combo1(i).setListIndex(0);
            else if (e.isotope)
                selectSlot(i, e.name, true);
            else
                Combo1(i).setListIndex(e.Z);
        } else {
            Combo1(i).setListIndex(0);
            amount.setText(" ");
        }
        amount.setEnabled(true);
    }
}

// Parses the text of Text2 as a formula and makes it the working composition, so the box must be
// showing the formula and not the name. It returns false on a parse error or Cancel, and comp_ is
// then unchanged.
bool AddFoilForm::ChangeText2() {
    std::string text = Text2.Text();
    SMolRec parsed;
    std::int16_t p = 0;
    const std::int32_t code = Parse_SMol(text, parsed, p);
    double shown = 0;
    // These two codes need no question: the density is calculated from the parsed composition.
    if (code == -5 || code == -4) {
        shown = CalcDensity(parsed);
    } else if (code == -1 || code == 0) {
        const std::string what = code == -1 ? "an element" : "a molecule";
        const int answer =
            vb::MsgBox("You appear to have entered " + what +
                           " with a density.  Shall I interpret it as a density (atoms/cc)?",
                       vb::vbYesNoCancel, "AddFoil data entry checks");
        if (answer == vb::vbCancel) return false;
        // Yes keeps the typed number as the atom density; No replaces it with the calculated one.
        shown = answer == vb::vbYes ? parsed.Density : CalcDensity(parsed);
    } else {
        // After a failure the parser has left the offending word in text and its position in p.
        vb::MsgBox("Molecule does not parse.  Offending word is " + text, vb::vbOKOnly,
                   "AddFoil (PIXE) molecule parse error");
        if (Text2.Visible()) Text2.SetFocus();
        // The position is held to the length of the text: a p of 20 in a formula of 12 characters
        // puts the caret at 12.
        Text2.setSelStart(std::min(static_cast<int>(p), static_cast<int>(Text2.Text().size())));
        return false;
    }
    comp_ = parsed;
    // The parsed formula is preferred, with its blanks tidied; one is built from the composition
    // only when that is empty.
    setQuiet(Text2, comp_.Formula.empty() ? CompositionFormula(comp_) : SingleBlanks(comp_.Formula));
    FillSlots();
    forms::TextBox& n = Text3(kBoxAtomDensity);
    n.setText(FoilNumberText(shown));
    n.setSelStart(static_cast<int>(n.Text().size()));
    // The same text raises no change: the calculation still follows the new composition.
    calculate(kBoxAtomDensity);
    return true;
}

// Recalculates the boxes from the one given. FoilCalculate gets all five texts, the composition
// and the held unit, and changes the texts in place; they go back through setQuiet so that the
// results do not start further calculations.
void AddFoilForm::calculate(int box) {
    std::array<std::string, 5> texts;
    for (int i = 0; i < 5; ++i) texts[i] = Text3(i).Text();
    FoilCalculate(box, texts, comp_, held_);
    for (int i = 0; i < 5; ++i) setQuiet(Text3(i), texts[i]);
    // During Form_Load the window is not shown yet, so the focus is left alone then.
    if (Text3(box).Visible() && Visible()) Text3(box).SetFocus();
}

// Runs before the key changes the text, and so decides whether the Change that follows will
// calculate. Return calculates at once, even if earlier keys were deferred.
void AddFoilForm::Text3_KeyPress(int box, int& key) {
    typing_ = false;
    forms::TextBox& b = Text3(box);
    if (key == kEnter) {
        calculate(box);
        key = 0;
        return;
    }
    const bool atEnd = b.SelStart() >= static_cast<int>(b.Text().size());
    // The flag lasts until the next key press in one of these boxes, which clears it and decides
    // again.
    if (FoilKeyDefers(key, b.Text(), atEnd)) typing_ = true;
}

void AddFoilForm::Text2_KeyPress(int& key) {
    const bool formula = Label1.Caption() == "Formula:";
    const std::size_t length = Text2.Text().size();
    // The warning starts at 131 characters and does not stop the key.
    if (formula && length > 130)
        vb::MsgBox("Maximum length of molecule string is 132 characters.  You are now at " +
                       std::to_string(length) + "  characters",
                   vb::vbOKOnly, "AddFoil Text2 entry warning");
    if (key != kEnter) return;
    // Return is swallowed in both views, but only the formula view parses; the name view explains
    // how to switch.
    key = 0;
    if (Label1.Caption() != "Name:")
        ChangeText2();
    else
        vb::MsgBox("I think you are trying to enter a name as a formula.  Click on the ''Name:'' "
                   "label to switch to displaying the formula",
                   vb::vbOKOnly, "KeyPress warning");
}

// The caption of Label1 is the only record of what Text2 shows, and other methods test it. Each
// switch refills the box from comp_, so a formula edited but not entered with Return is dropped.
void AddFoilForm::Label1_Click() {
    if (Label1.Caption() == "Name:") {
        Label1.setCaption("Formula:");
        Label1.setToolTipText(kFormulaLabelTip);
        setQuiet(Text2, CompositionFormula(comp_));
        Text2.setToolTipText(kFormulaBoxTip);
    } else {
        Label1.setCaption("Name:");
        Label1.setToolTipText(kNameLabelTip);
        setQuiet(Text2, comp_.Name);
        Text2.setToolTipText(kNameBoxTip);
    }
}

// Keeps held_, the bold label and the tips in step. Labels 3 to 5 go with boxes 2 to 4, hence the
// two offsets in the loop.
void AddFoilForm::setHeld(HeldUnit held) {
    held_ = held;
    Label2(3).setFontBold(held == HeldUnit::Nm);
    Label2(4).setFontBold(held == HeldUnit::TFU);
    Label2(5).setFontBold(held == HeldUnit::UgCm2);
    const std::array<std::string, 3> labels = FoilUnitLabelTips(held);
    const std::array<std::string, 3> boxes = FoilUnitBoxTips(held);
    for (int i = 0; i < 3; ++i) {
        Label2(3 + i).setToolTipText(labels[static_cast<std::size_t>(i)]);
        Text3(2 + i).setToolTipText(boxes[static_cast<std::size_t>(i)]);
    }
}

// The bold font serves as the state: clicking the bold unit releases it, leaving none held, and
// clicking another moves the hold. With TFU held, a click on label 5 holds ug/cm2 and label 4
// loses its bold.
void AddFoilForm::Label2_Click(int index) {
    if (index < 3) return;
    if (Label2(index).Font().Bold) {
        setHeld(HeldUnit::None);
        return;
    }
    setHeld(index == 3 ? HeldUnit::Nm : index == 4 ? HeldUnit::TFU : HeldUnit::UgCm2);
}

void AddFoilForm::Text1_DblClick(int index) {
    if (vb::MsgBox("Delete this element from the Composition?", vb::vbYesNo, "Edit Composition") !=
        vb::vbYes)
        return;
    // Closes the gap by moving each later slot down one. Deleting slot 7 copies 8 into 7 and 9
    // into 8, and then slot 9 is blanked. Going upwards means each slot is read before it is
    // overwritten.
    for (int j = index; j < 9; ++j) {
        forms::ComboBox& to = Combo1(j);
        const forms::ComboBox& from = Combo1(j + 1);
        const int same = from.ListIndex();
        // The lists can differ, since selectSlot may add a name to one slot only. An index is
        // reused only if both lists hold the same text there; otherwise the name is looked up, and
        // failing that its text is copied.
        if (same >= 0 && same < to.ListCount() && to.List(same) == from.List(same)) {
            to.setListIndex(same);
        } else if (same >= 0 && from.List(same) == from.Text()) {
            int at = -1;
            for (int k = 0; k < to.ListCount() && at < 0; ++k)
                if (to.List(k) == from.Text()) at = k;
            if (at >= 0)
                to.setListIndex(at);
            else
                to.setText(from.Text());
        } else {
            // The source has text that matches no selected item, such as one typed by hand, so
            // only the text can move.
            to.setText(from.Text());
        }
        Text1(j).setText(Text1(j + 1).Text());
    }
    Combo1(9).setListIndex(0);
    Text1(9).setText("");
}

void AddFoilForm::showDataBase(bool on) {
    setHeight(on ? kHeightWithBase : kHeight);
    // Below the window's edge while it is short; hidden then, so no part of it shows.
    for (forms::Control* c :
         std::initializer_list<forms::Control*>{&Label3, &Combo2, &Command1, &cancelbutt})
        c->setVisible(on);
}

void AddFoilForm::SelectButt_Click() {
    showDataBase(true);
    Combo2.Clear();
    // Stops at the first empty name instead of skipping it. Combo2 positions therefore equal
    // CompoundList indexes, which Command1_Click relies on. At most 101 compounds, 0 to 100, are
    // listed.
    for (int i = 0; i <= CompoundList.UBound() && i <= 100; ++i) {
        if (CompoundList(i).Name.empty()) break;
        Combo2.AddItem(CompoundList(i).Name);
    }
    if (Combo2.ListCount() > 0) Combo2.setListIndex(0);
    // Sets the name view directly, as Label1_Click would switch away from it if it were already
    // showing.
    Label1.setCaption("Name:");
    Label1.setToolTipText(kNameLabelTip);
    Text2.setToolTipText(kNameBoxTip);
    setQuiet(Text2, comp_.Name);
    markUnsaved();
}

// Takes the chosen compound as the working composition and fills the slots and boxes from it. With
// nothing chosen the data-base row just closes and the composition stays as it was.
void AddFoilForm::Command1_Click() {
    showDataBase(false);
    const int chosen = Combo2.ListIndex();
    if (chosen < 0 || chosen > CompoundList.UBound()) return;
    SMolRec entry;
    AssignSMol(entry, CompoundList(chosen));
    // Entry 0 as the density conversions of the boxes below check it.
    double sum = 0, weighted = 0;
    ConcentrationSums(entry, sum, weighted);
    // Entry 0 holds the totals: the summed concentration and the mean mass. A sum of 3 with a
    // weighted sum of 60 gives a mean of 20; a sum not above the guard gives 0 instead of a
    // division. A single element keeps its stored entry 0.
    if (entry.nElt > 1) {
        entry.conc(0) = static_cast<float>(sum);
        entry.AMASS(0) = sum > kDivisorGuard ? static_cast<float>(weighted / sum) : 0.0f;
    }
    for (int i = 0; i < 10; ++i) {
        Text1(i).setEnabled(false);
        if (i < entry.nElt) {
            // Slots count from 0 and the compound's elements from 1, so slot 0 takes element 1.
            selectSlot(i, entry.Elt(i + 1), false);
            Text1(i).setText(vb::ShortText(entry.conc(i + 1)));
        } else {
            Combo1(i).setListIndex(0);
            Text1(i).setText("");
        }
        Text1(i).setEnabled(true);
    }
    comp_ = entry;
    setQuiet(Text2, comp_.Name);
    // Comes after comp_ is replaced, because the calculation from the density works on comp_. The
    // explicit call covers a density text that is the same as before and so raises no change.
    Text3(kBoxRho).setText(FoilNumberText(comp_.Rho));
    calculate(kBoxRho);
    if (Label1.Caption() == "Formula:") Label1_Click();
    markUnsaved();
}

// Reads the thickness, parses the formula, then writes the foil and the editor's controls. A
// formula that is refused or cancelled leaves the dialog open and the record untouched.
void AddFoilForm::Donebutt_Click() {
    forms::TextBox& tfu = Text3(kBoxTFU);
    // This value and its text are what gets stored and listed. They are taken before ChangeText2,
    // which calculates again from the atom density.
    const float t = static_cast<float>(ReadFoilNumber(tfu.Text()));
    const std::string tfuText = FoilNumberText(t);
    tfu.setText(tfuText);
    calculate(kBoxTFU);
    thickness_ = t;
    // ChangeText2 reads Text2 as a formula, so a name on show has to be switched away first.
    if (Label1.Caption() == "Name:") Label1_Click();
    if (!ChangeText2()) return;
    const std::string formula = CompositionFormula(comp_);
    FoilRec* foil = FoilOfMode(mode_, FoilNumber);
    // These modes have one foil each. If the Geometry2 window is open its list and thickness box
    // are updated too; if not, only the record is written.
    if (mode_ >= kFoilERD && mode_ <= kFoilBeam && foil) {
        if (forms::isLoaded<Geometry2Form>()) {
            Geometry2Form& g = forms::the<Geometry2Form>();
            forms::ListBox& list = mode_ == kFoilERD ? g.List1 : mode_ == kFoilDeadLayer ? g.List2 : g.List3;
            forms::TextBox& box = mode_ == kFoilERD ? g.Text3(0) : mode_ == kFoilDeadLayer ? g.Text19 : g.Text20;
            list.Clear();
            list.AddItem(formula);
            AssignSMol(foil->Composition, comp_);
            box.setText(tfuText);
        } else {
            AssignSMol(foil->Composition, comp_);
        }
        foil->Thickness = thickness_;
    } else if (mode_ == kFoilPIXE) {
        // Filter n is item n - 1 of the list in Geometry1. Without that window the count is 0, so
        // every number fails the check below and the dialog quits.
        const bool editor = forms::isLoaded<Geometry1Form>();
        const int count = editor ? forms::the<Geometry1Form>().List1.ListCount() : 0;
        if (FoilNumber < 1 || FoilNumber > count || !foil) {
            vb::MsgBox("FoilNumber > Geometry1.List1.ListCount", vb::vbOKOnly,
                       "DoneButt_Click code error");
            quitbutt_Click();
            return;
        }
        forms::ListBox& list = forms::the<Geometry1Form>().List1;
        // Removed and added again at the same position, so the list keeps the order of the filter
        // records.
        list.RemoveItem(FoilNumber - 1);
        list.AddItem(FilterListItem(tfuText, formula), FoilNumber - 1);
        AssignSMol(foil->Composition, comp_);
        foil->Thickness = thickness_;
    } else {
        vb::MsgBox("Code error,  unknown tag = " + std::to_string(mode_), vb::vbOKOnly,
                   "DoneButt error");
        addfoiltag = 0;
        Unload();
        return;
    }
    // mode_ is left set on purpose of the unload: Form_Unload reads it to see whether the filter
    // list must be refreshed.
    markUnsaved();
    addfoiltag = 0;
    Unload();
}

// Drops the dialog's changes and restores the marker. A filter being added already has its list
// item and record, so both are taken out again; an edited one needs nothing, as its record was not
// touched. It ends with mode_ at 0, so a second call does nothing.
void AddFoilForm::giveUp() {
    if (addfoiltag == 0 && mode_ == 0) return;
    addfoiltag = 0;
    // The caption tells a new filter from an edited one.
    if (mode_ == kFoilPIXE && Caption().find("Add") != std::string::npos) {
        if (forms::isLoaded<Geometry1Form>()) {
            forms::ListBox& list = forms::the<Geometry1Form>().List1;
            if (FoilNumber >= 1 && FoilNumber <= list.ListCount()) list.RemoveItem(FoilNumber - 1);
        }
        // Kept because FoilNumber drops before the records move. With 4 filters and number 2 given
        // up, the count becomes 3, records 3 and 4 move to 2 and 3, and record 4 is cleared.
        const int old = FoilNumber;
        if (old >= 1 && old <= PIXEfoil.nfoil) {
            --FoilNumber;
            --PIXEfoil.nfoil;
            for (int k = old; k <= PIXEfoil.nfoil; ++k) PIXEfoil.Foil(k) = PIXEfoil.Foil(k + 1);
            ClearFoil(PIXEfoil.Foil(PIXEfoil.nfoil + 1));
        }
    }
    SetGeometryCaption(savedMarker_);
    mode_ = 0;
}

void AddFoilForm::quitbutt_Click() {
    giveUp();
    Unload();
}

void AddFoilForm::Form_Unload() {
    RunWindows::storePlace(*this, WindowRect(Win::AddFoil), false);
    // After giveUp mode_ is already 0, and the caption is then the only sign of a PIXE filter.
    // Both are read before the fields are cleared.
    const bool pixe = mode_ == kFoilPIXE || Caption().find("PIXE") != std::string::npos;
    addfoiltag = 0;
    mode_ = 0;
    // The editor's filter list and its label follow only a PIXE filter's dialog.
    if (!pixe || !forms::isLoaded<Geometry1Form>()) return;
    Geometry1Form& g = forms::the<Geometry1Form>();
    g.Label5(3).setCaption(FilterCountCaption(PIXEfoil.nfoil));
    g.List1.setEnabled(false);
    // Giving up a new first filter takes FoilNumber to 0, and the check then leaves the selection
    // alone.
    if (FoilNumber >= 1 && FoilNumber <= g.List1.ListCount()) g.List1.setListIndex(FoilNumber - 1);
    g.List1.setEnabled(true);
}
