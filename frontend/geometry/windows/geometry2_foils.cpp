// The advanced geometry window's foils (ERD range foil, dead layer with NIL, beam foil), its
// double-scattering frame and its screening list.

#include <algorithm>

#include "frontend/forms/dialogs.hpp"
#include "frontend/geometry/advanced_foils.hpp"
#include "frontend/geometry/advanced_geometry.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/windows/file_choice.hpp"
#include "frontend/geometry/windows/addfoil.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_list_parser.hpp"
#include "frontend/structure/structure_record.hpp"

namespace {

using namespace Mod;

constexpr int kReturn = 13;
constexpr int kBackspace = 8;

const char* const kCompositionTip = "Atomic composition of foil,  so eg silica is Si 1 O 2";

// The unsaved marker with the editor's caption as these handlers write it.
void markUnsavedCaption(bool withGeo) {
    // Writes the same marker to two places, the shared GeoUnsaved text and the editor's caption.
    // With GeoName "a", withGeo true gives "Geometry a.geo(Unsaved)" and false gives "Geometry
    // a(Unsaved)".
    GeoUnsaved = "(Unsaved)";
    geoEditor().setCaption("Geometry " + GeoName + (withGeo ? ".geo" : "") + "(Unsaved)");
}

// The formula is kept in entry 0 of EltName. The bounds are tested first because a composition may
// not be dimensioned that far; such a foil reads as having no formula, which is the case
// defaultComposition fills in.
std::string formulaOf(const FoilRec& f) {
    const SMolRec& c = f.Composition;
    if (c.EltName.LBound() > 0 || c.EltName.UBound() < 0) return "";
    return c.EltName(0);
}

// A composition without entries: nothing of the old formula is left to be written.
void clearComposition(FoilRec& f) {
    // Its name and densities go with it: the foil dialog would show them for the next one.
    f.Composition = SMolRec{};
    // Dimensioning has to follow the reset, since assigning a fresh SMolRec would replace whatever
    // DimSMol had set up.
    DimSMol(f.Composition, 0);
}

// The formula text becomes the foil's composition (a text that does not parse leaves none).
void parseComposition(FoilRec& f, const std::string& formula) {
    // The parser works on a copy of the text and on a local record, so the foil keeps its old
    // composition until the return code is known.
    std::string text = formula;
    std::int16_t p = 0;
    SMolRec r;
    // The codes that still leave a composition (a lone element's amount taken as 1).
    const std::int32_t code = Parse_SMol(text, r, p);
    if (code == 0 || code == -1 || code == -4 || code == -5) {
        f.Composition = r;
    } else {
        clearComposition(f);
    }
}

// A foil switched on without a formula gets the default one; its list is shown.
void defaultComposition(FoilRec& f, forms::ListBox& list, const char* formula) {
    // A formula the foil already has is kept, and the list is then only made visible, not
    // refilled. Only an empty entry 0 brings in the default, written to the list and to the
    // composition alike so that the two agree.
    if (formulaOf(f).empty()) {
        list.Clear();
        list.AddItem(formula);
        parseComposition(f, formula);
    }
    list.setVisible(true);
}

void showAll(std::initializer_list<forms::Control*> controls, bool on) {
    for (forms::Control* c : controls) c->setVisible(on);
}

}  // namespace

// Connects the controls of the foil, double-scattering and screening frames to their handlers and
// sets their help texts. The Change handlers of the number boxes act only while KeyOK is nonzero
// and reset it, so each box has its KeyPress connected to Keycheck as well.
void Geometry2Form::wireFoils() {
    Check4.Click = [this] { Check4_Click(); };
    Check17.Click = [this] { Check17_Click(); };
    Check18.Click = [this] { Check18_Click(); };
    Check19.Click = [this] { Check19_Click(); };
    // Ticking this box changes no record by itself. Check17_Click reads its value when the dead
    // layer is switched off, to decide whether NIL goes off with it.
    Check22.Click = [] {};
    // The spread box is not shown together with the thickness box. A click on this label brings it
    // up, and leaving it with a spread of 0 hides it again.
    Label16.Click = [this] { Text3(1).setVisible(true); };
    Label16.setToolTipText(
        "Foil inhomgeneity (standard deviation,  in TFU). Click to enter a value.");
    Check17.setToolTipText("Add adsorber foil between detector and sample");
    Check19.setToolTipText("Add adsorber foil between beam and sample");
    Check18.setToolTipText(
        "NIL option.  Nuclear energy loss in detector calculated with Lennard's algorithm (for "
        "ERD the foil can include the dead layer, then you may want NIL separately)");
    Check22.setToolTipText(
        "For range foil ERD the dead layer can be included in the foil, then you want NIL "
        "without PHD");
    Text24.setToolTipText(
        "NIL is a complex function of beam Z.  This scaling constant can be set independently "
        "(<0.7, >0.3, see QVR Manual sect.5.13).");
    Check22.setVisible(false);
    Text24.setVisible(false);
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &List1, &List2, &List3, &Command2, &Command3, &Command4})
        c->setToolTipText(kCompositionTip);
    // "Set composition": the foil composition dialog on the range foil, the dead layer or the
    // beam foil; refused while it is open on another foil, which Accept would overwrite.
    Command2.Click = [] { GeometryWindows::OpenFoilDialog(kFoilERD, "AddFoil multiple open error"); };
    Command3.Click = [] {
        GeometryWindows::OpenFoilDialog(kFoilDeadLayer, "AddFoil multiple open error");
    };
    Command4.Click = [] { GeometryWindows::OpenFoilDialog(kFoilBeam, "AddFoil multiple open error"); };
    // Box 0 is the foil's thickness and box 1 its spread. The index is captured by value, so each
    // box keeps its own number after the loop has ended.
    for (int i : {0, 1}) {
        Text3(i).KeyPress = [this](int& key) { Keycheck(key); };
        Text3(i).Change = [this, i] { Text3_Change(i); };
    }
    // A spread of 0 is no spread: its box goes once the user has left it (not while the box
    // is cleared to type a new value).
    Text3(1).LostFocus = [this] {
        if (ERDFoil.Spread == 0) Text3(1).setVisible(false);
    };
    Text19.KeyPress = [this](int& key) { Keycheck(key); };
    Text20.KeyPress = [this](int& key) { Keycheck(key); };
    Text19.Change = [this] { FoilBox_Change(DeadLayerFoil, Text19); };
    Text20.Change = [this] { FoilBox_Change(BeamFoil, Text20); };

    Check21.setToolTipText(
        "Tick to switch on double scattering - warning will take a long time - refer to QVR9 "
        "Manual section 12.2");
    Combo7.setToolTipText(
        "See QVR9 Manual section 11.4 for details - Normal will be slow; precise will be "
        "slower; full will be slowest");
    // Copies the tip Label30(1) has at this moment; a later change of the label's tip reaches the
    // box only when Text21_KeyPress copies it again.
    Text16.setToolTipText(Label30(1).ToolTipText());
    Check21.Click = [this] { Check21_Click(); };
    Check20.Click = [this] {
        // The Enabled test lets setQuiet show the stored option without this handler writing
        // DSNoLow back. The flag is -1 for on and 0 for off.
        if (Check20.Enabled()) DSNoLow = Check20.Value() != 0 ? -1 : 0;
    };
    Combo7.Click = [this] { Combo7_Click(); };
    Combo11.Click = [this] { Combo11_Click(); };
    Text16.KeyPress = [this](int& key) { Text16_KeyPress(key); };
    Text21.KeyPress = [this](int& key) { Text21_KeyPress(key); };
    Check9.Click = [] {};
    // The double-scattering details start hidden and come into view through Check21_Click and
    // Combo7_Click.
    showAll({&Combo7, &Check20, &Label30(0), &Label30(1), &Text21, &Text16}, false);
}

// ---- foils ----

void Geometry2Form::Check4_Click() {
    if (ERDFoil.Composition.nElt < 1) DimSMol(ERDFoil.Composition, 0);
    if (Check4.Value() != 0) {
        // The visible thickness box serves as the sign that the foil is already on. A click that
        // finds it showing leaves thickness and composition alone, so values already entered are
        // not replaced by defaults.
        if (!Text3(0).Visible()) {
            ERDFoil.Thickness = DefaultFoilThickness(false, ERDFoil.Thickness);
            // Set quietly because Text3_Change would otherwise be able to take the text as typed
            // input and store it back into the record.
            setTextQuiet(Text3(0), Trim(vb::StrDouble(ERDFoil.Thickness)));
            showAll({&Text3(0), &Label8, &Command2, &Label16}, true);
            defaultComposition(ERDFoil, List1, "Au");
        }
    } else {
        // Switching off drops the composition but not the thickness or the spread. The old
        // thickness is handed to DefaultFoilThickness when the foil is switched on again.
        showAll({&Text3(0), &Text3(1), &Label8, &Label16, &Command2, &List1}, false);
        clearComposition(ERDFoil);
    }
    markUnsavedCaption(false);
}

void Geometry2Form::Check17_Click() {
    if (Check17.Value() != 0) {
        if (!Text19.Visible()) {
            DeadLayerFoil.Thickness = DefaultFoilThickness(true, DeadLayerFoil.Thickness);
            setTextQuiet(Text19, vb::StrDouble(DeadLayerFoil.Thickness));
            showAll({&Text19, &Label27, &Command3}, true);
            // Check18 has to be enabled before its value is set and its handler called, because
            // Check18_Click returns at once for a disabled box and NIL would then not reach the
            // record.
            Check18.setVisible(true);
            Check18.setEnabled(true);
            Check22.setEnabled(true);
            Check18.setValue(1);
            Check18_Click();  // a value already ticked fires no click
            std::string formula = formulaOf(DeadLayerFoil);
            std::string sep = " ";
            // A lone element is given the amount 1: "Au" counts as one item, becomes "Au 1" and is
            // parsed again. It then has two items and passes the parity test below.
            if (!formula.empty() && NumItems(formula, sep) == 1) {
                formula += " 1";
                parseComposition(DeadLayerFoil, formula);
            }
            sep = " ";
            // Elements and amounts come in pairs, so the number of items must be even. "Si 1 O"
            // has three: the message appears, the composition is cleared, and the call after this
            // block puts the default in where no formula is left.
            if (!formula.empty() && NumItems(formula, sep) % 2 == 1) {
                vb::MsgBox("illegal composition:  you must include the element proportion",
                           vb::vbOKOnly, "");
                clearComposition(DeadLayerFoil);
            }
            defaultComposition(DeadLayerFoil, List2, "Au 1");
        }
    } else {
        showAll({&Text19, &Label27, &Command3, &List2}, false);
        // With Check22 ticked, NIL outlives the dead layer. Otherwise Check18 is disabled before
        // it is unticked, which keeps Check18_Click from acting, and the flag in record 0 is
        // therefore cleared directly here.
        if (Check22.Value() == 0) {
            Check18.setEnabled(false);
            Check22.setEnabled(false);
            Check18.setValue(0);
            if (HasAdvGeomRecord(0)) AdvGeomElements(0).NIL = 0;
        }
        clearComposition(DeadLayerFoil);
    }
    markUnsavedCaption(false);
}

void Geometry2Form::Check18_Click() {
    // NIL is a setting of the whole window, kept in record 0 whichever element is selected.
    // Without that record there is nowhere to store it and the click has no effect.
    if (!Check18.Enabled() || !HasAdvGeomRecord(0)) return;
    AdvGeomElement& d = AdvGeomElements(0);
    if (Check18.Value() == 0) {
        d.NIL = 0;
        return;
    }
    d.NIL = -1;
    float f = static_cast<float>(vb::Val(Text24.Text()));
    // Only factors from 0 to 1 are kept. A typed 0.5 is stored and shown again, while 1.2 is
    // stored as 0, and a stored 0 is shown as an empty box.
    if (f < 0 || f > 1) f = 0;
    d.NILFactor = f;
    setTextQuiet(Text24, f == 0 ? std::string() : Trim(vb::ShortText(f)));
}

void Geometry2Form::Check19_Click() {
    if (Check19.Value() != 0) {
        if (!Text20.Visible()) {
            // Works as for the range foil, on BeamFoil and its own controls: defaults are filled
            // in only while the thickness box is hidden, and clearing the tick drops the
            // composition but keeps the thickness.
            BeamFoil.Thickness = DefaultFoilThickness(false, BeamFoil.Thickness);
            setTextQuiet(Text20, vb::StrDouble(BeamFoil.Thickness));
            showAll({&Text20, &Label29, &Command4}, true);
            defaultComposition(BeamFoil, List3, "Au");
        }
    } else {
        showAll({&Text20, &Label29, &Command4, &List3}, false);
        clearComposition(BeamFoil);
    }
    markUnsavedCaption(true);
}

void Geometry2Form::Text3_Change(int index) {
    forms::TextBox& box = Text3(index);
    // KeyOK must be nonzero for a change to count as typed, and it is reset at once so that one
    // accepted key covers one change. The Enabled test stops the handler from answering its own
    // rewriting of the text below.
    if (!box.Enabled() || KeyOK == 0) return;
    KeyOK = 0;
    box.setEnabled(false);
    const ERDBoxEntry e = ReadERDBox(box.Text());
    (index == 0 ? ERDFoil.Thickness : ERDFoil.Spread) = e.value;
    // The text is rewritten only if ReadERDBox returned a different one. Rewriting can move the
    // caret, so it is put at the end for typing to go on; an unchanged text leaves the caret where
    // the user had it.
    if (box.Text() != e.text) {
        box.setText(e.text);
        box.setSelStart(static_cast<int>(box.Text().size()));
    }
    box.setEnabled(true);
    markUnsavedCaption(false);
}

void Geometry2Form::FoilBox_Change(FoilRec& foil, forms::TextBox& box) {
    // Shared by the dead layer and the beam foil. Unlike Text3_Change it never rewrites the box,
    // so it needs no disabling against calling itself.
    if (KeyOK == 0) return;
    KeyOK = 0;
    foil.Thickness = vb::Val(box.Text());
    markUnsavedCaption(false);
}

// ---- double scattering ----

void Geometry2Form::showDSFileBoxes(bool on) {
    for (forms::Control* c :
         std::initializer_list<forms::Control*>{&Label30(0), &Label30(1), &Text21, &Text16})
        c->setVisible(on);
}

void Geometry2Form::showFileAndFactor() {
    showDSFileBoxes(true);
    setTextQuiet(Text16, Trim(vb::ShortText(DSFactor)));
}

void Geometry2Form::Check21_Click() {
    if (!Check21.Enabled()) return;
    if (Check21.Value() == 0) {
        DSOn = 0;
        // The list is disabled while it is hidden so that Combo7_Click stays quiet, then enabled
        // again for the next time double scattering is switched on. DSMode and DSFile keep their
        // values.
        Combo7.setEnabled(false);
        Combo7.setVisible(false);
        Combo7.setEnabled(true);
        Check20.setVisible(false);
        showDSFileBoxes(false);
        return;
    }
    DSOn = -1;
    setQuiet(Check20, DSNoLow != 0);
    // Disabled during the selection, because choosing position 3 through an active list would make
    // Combo7_Click open the file dialog just for showing the stored state.
    Combo7.setEnabled(false);
    Combo7.setVisible(true);
    // A negative DSModeIndex selects the file entry: -1 gives position 3, while 1 stays 1. The
    // count test below skips a position the list does not have.
    const int at = DSModeIndex < 0 ? 3 : DSModeIndex;
    if (at < Combo7.ListCount()) Combo7.setListIndex(at);
    Combo7.setEnabled(true);
    Check20.setVisible(true);
    // The file name and factor are shown for -1 (a named file) and 4 (the fast mode). Other modes
    // need neither, so the handler stops here.
    if (DSModeIndex != -1 && DSModeIndex != 4) {
        showDSFileBoxes(false);
        return;
    }
    showFileAndFactor();
    Text21.setText(DSFile);
    // Text21_KeyPress takes the key by reference, hence the variable. Passing Return makes it
    // check the stored file name just as if the user had confirmed it.
    int key = kReturn;
    Text21_KeyPress(key);
    Text21.setEnabled(DSModeIndex != 4);
}

void Geometry2Form::Combo7_Click() {
    if (!Combo7.Enabled()) return;
    const int p = Combo7.ListIndex();
    // Positions 0, 1 and 2 calculate the scattering themselves, so the file boxes go and the
    // Check20 option is offered. A position below 0 matches no branch and only marks the geometry
    // unsaved.
    if (p >= 0 && p <= 2) {
        DSMode = p == 0 ? "NORMAL" : p == 1 ? "PRECISE" : "FULL";
        showDSFileBoxes(false);
        Check20.setVisible(true);
        Check20.setEnabled(true);
    } else if (p == 3) {
        DSMode = "FILE";
        showFileAndFactor();
        Text21.setText(DSFile);
        Text21.setToolTipText("Select a DSsf.DAT file (result of previous DS calculation)");
        Text21.setEnabled(true);
        Check20.setValue(0);
        // Set here as well as through the box, since Check20's handler does nothing when the box
        // is disabled or its value does not change.
        DSNoLow = 0;
        Check20.setVisible(false);
        Check20.setEnabled(false);
        const bool ok = GeometryWindows::chooseOpenFile(CommonDialog1, "Double Scattering File",
                                                        FilePath, "All Files|*.*|DS files|*DS*.*", 2);
        // The name shown before the dialog stays in force when the dialog is cancelled or returns
        // a blank title. Only the title is stored, without its folder; Text21_KeyPress looks for
        // it under FilePath.
        if (ok && !Trim(CommonDialog1.FileTitle).empty()) {
            DSFile = Trim(CommonDialog1.FileTitle);
            Text21.setText(DSFile);
            int key = kReturn;
            Text21_KeyPress(key);
        }
    } else if (p == 4) {
        DSMode = "FAST";
        showFileAndFactor();
        Text21.setEnabled(false);
        // Once trimmed, this text equals the marker 'DSsf.DAT' that Text21_KeyPress tests for.
        // DSFile then keeps the marker, while the box goes on to show the real name worked out for
        // the current sample.
        Text21.setText(" 'DSsf.DAT' ");
        int key = kReturn;
        Text21_KeyPress(key);
        // Set after the simulated Return, because Text21_KeyPress writes a tip of its own that
        // would replace this one.
        Text21.setToolTipText(
            "If there has been a previous DS calculation then the DSsf.DAT file is used,  "
            "otherwise Normal calculation is done");
        Check20.setVisible(false);
        Check20.setEnabled(false);
    }
    markUnsavedCaption(true);
}

void Geometry2Form::Text16_KeyPress(int& key) {
    // A key outside this set is set to 0. The keys let through only edit the text; DSFactor is not
    // changed by this handler until Return.
    const bool passes = key == kBackspace || key == kReturn || key == 'n' || key == '.' ||
                        (key >= '0' && key <= '9');
    if (!passes) {
        key = 0;
        return;
    }
    if (key != kReturn) return;
    commitDSFactor();
}

void Geometry2Form::commitDSFactor() {
    DSFactor = static_cast<float>(vb::Val(Text16.Text()));
    // A negative factor becomes 1, so -2 is stored and shown as 1, whereas 0 is kept as it is.
    if (DSFactor < 0) DSFactor = 1.0f;
    setTextQuiet(Text16, Trim(vb::ShortText(DSFactor)));
    Text16.setSelStart(static_cast<int>(Text16.Text().size()));
}

void Geometry2Form::Text21_KeyPress(int& key) {
    // Any key first puts name and label into italic, not bold, the look of an unchecked name.
    // Return then makes them bold, and takes the italics away only if the file is found.
    Text21.setFontItalic(true);
    Text21.setFontBold(false);
    Label30(0).setFontItalic(true);
    Label30(0).setFontBold(false);
    Text21.setToolTipText("Double scattering file may not exist:  to check,  press return");
    if (key != kReturn) return;
    DSFile = Trim(Text21.Text());
    if (DSFile == "'DSsf.DAT'") {
        // The fast mode's result file as the engine names it, for the spectrum this geometry
        // belongs to in the current sample.
        const std::int16_t list2 =
            static_cast<std::int16_t>(qvrcontrol().listIndex(ListId::List2) + 1);
        // The list position is counted from 1 here, with at least 1 passed on: no selection is -1,
        // becomes 0 and is raised to 1, while the third entry (index 2) gives 3.
        const std::int16_t position =
            DSSpectrumPosition(CurSample, GeoName, std::max<std::int16_t>(list2, 1));
        Text21.setText(DSFastFileName(BatchName, CurSample, position));
    }
    Text21.setFontBold(true);
    Label30(0).setFontBold(true);
    const std::string shown = Trim(Text21.Text());
    if (!DSFilePresent(FilePath, shown)) {
        // The message appears only for a negative DSModeIndex and while warnings are on; the tests
        // stand before the call so that no box opens otherwise. Cancel turns the warnings off, and
        // the tip still tells that the file is missing.
        if (DSModeIndex < 0 && WarningsShown &&
            vb::MsgBox("Double scattering file " + Text21.Text() +
                           " appears not to exist (press cancel to silence this message)",
                       vb::vbOKCancel, "Geometry2.Text21_KeyPress") == vb::vbCancel)
            SetWarningsShown(false);
        Text21.setToolTipText("Double scattering file does not exist");
    } else {
        Text21.setFontItalic(false);
        Label30(0).setFontItalic(false);
        Text21.setToolTipText("Double scattering file (existence is checked)");
    }
    Label30(0).setToolTipText(Text21.ToolTipText());
    Text16.setToolTipText(Label30(1).ToolTipText());
    markUnsavedCaption(false);
}

// ---- screening ----

void Geometry2Form::Combo11_Click() {
    const int p = Combo11.ListIndex();
    SetGeometryCaption(" (Unsaved)");
    if (p < 0 || p > 6) {
        vb::MsgBox("Code error: ListIndex=" + vb::StrDouble(p), vb::vbCritical,
                   "Geometry2.combo11 (electron screening)");
        Combo11.setToolTipText("");
    } else {
        Combo11.setToolTipText(ScreeningToolTip(p));
    }
    // The message does not undo the choice. At version 9406 position 2 passes silently and
    // position 3 gives the warning, yet both are stored in ScreeningModel below.
    if (QVRverNum <= 9406 && p > 2)
        vb::MsgBox("Current QVR version is obsolete:  please update QVR to v9.4g or above. "
                   "Screening options below 'no screening' are not supported by this version of "
                   "QVR",
                   vb::vbExclamation, "Geometry2.Combo11 (electron screening)");
    ScreeningModel = static_cast<std::int16_t>(p);
}
