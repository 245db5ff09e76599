// The straggling and DEPTH frames of the advanced geometry window: the standard straggling
// model, its factor and shape, the energy spreading and low-energy yield correction, the
// DEPTH program with its parameter file, elements, straggle corrections and DPerror.

#include <algorithm>
#include <sstream>

#include "frontend/geometry/advanced_geometry.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_reader.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/outside_programs.hpp"
#include "frontend/geometry/straggling_options.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_list.hpp"

namespace {

using namespace Mod;

const std::string kFactorTip =
    "QVR Manual 12.4. Chu and Bohr are not accurate, so a fudge factor is allowed";

bool ticked(const forms::CheckBox& box) {
    return box.Value() == forms::vbChecked;
}

}  // namespace

void Geometry2Form::wireStraggling() {
    Combo3.Click = [this] { Combo3_Click(); };
    Text7.KeyPress = [this](int& key) { Text7_KeyPress(key); };
    Check11.Click = [this] { Check11_Click(); };
    Combo8.onLoad([this](forms::ComboBox& c) { c.Click = [this, &c] { Combo8_Click(c.Index()); }; });
    List4.Click = [this] { List4_Click(); };
    Combo9.Click = [this] { Combo9_Click(); };
    Check12.Click = [this] { Check12_Click(); };
    Check13.Click = [this] { Check13_Click(); };
    Check14.Click = [this] { Check14_Click(); };
    Check15.Click = [this] { Check15_Click(); };
    Check16.Click = [this] { Check16_Click(); };
    Check7.Click = [this] { Check7_Click(); };
    Text22.KeyPress = [this](int& key) { Text22_KeyPress(key); };
    // The four boxes share one handler, which tells them apart by address.
    for (forms::TextBox* t : {&Text8, &Text9, &Text17, &Text18}) {
        t->Change = [this, t] { DepthText_Change(*t); };
        t->KeyPress = [this](int& key) { Keycheck(key); };
    }
    Text11.Change = [this] {
        // Text that reaches the box while it is disabled is not taken as a file name.
        if (!Text11.Enabled()) return;
        MDepthParams.ParFile = Text11.Text();
        // DEPTH's results are the elements' correction files: the name typed is theirs.
        if (MDepthParams.MDepth == 3) useDepthFile(Trim(Text11.Text()));
        markUnsaved();
        KeyOK = 0;
    };
    Text11.KeyPress = [this](int& key) {
        Keycheck(key);
        if (key != 13) return;
        // A DEPTH correction file is no parameter file: it is checked as the files the
        // engine reads for the elements.
        if (MDepthParams.MDepth == 3)
            CheckDEPTH();
        else
            CheckMdepthParOK(Text11.Text(), MDepthParams.ParData);
    };
}

// ---- the standard straggling ----

void Geometry2Form::Combo3_Click() {
    if (!Combo3.Enabled()) return;
    const int entry = Combo3.ListIndex();
    // The model is stored first because commitStragFactor, called at the end, reads
    // Geometry.StragModel to find the entry that fits the factor.
    Geometry.StragModel = StragModelOf(entry);
    const int pile = advgeompileup.syntax;
    // Entry 0 is treated like 1 and 2 only under pile-up syntax 2. With syntax 1, for instance,
    // entry 0 hides the factor box and its companions.
    const bool asBohr = entry == 1 || entry == 2 || (entry == 0 && pile == 2);
    forms::Control* spread[] = {&Label6(0), &Label6(1), &Combo8(0), &Combo8(1)};
    if (asBohr) {
        for (forms::Control* c : std::initializer_list<forms::Control*>{&Text7, &Label15, &Check11})
            c->setVisible(true);
        for (forms::Control* c : spread) c->setVisible(true);
        // The controls are shown in each of these cases, and the syntax decides which can be used:
        // none under 0, all under 2 and -1, and the four spreading controls without Check11 under
        // 1 and -2.
        if (pile == 0) {
            Check11.setEnabled(false);
            for (forms::Control* c : spread) c->setEnabled(false);
        } else if (pile == 2 || pile == -1) {
            Check11.setEnabled(true);
            for (forms::Control* c : spread) c->setEnabled(true);
        } else if (pile == 1 || pile == -2) {
            Check11.setEnabled(false);
            for (forms::Control* c : spread) c->setEnabled(true);
        }
    } else {
        for (forms::Control* c : std::initializer_list<forms::Control*>{&Text7, &Check11, &Label15})
            c->setVisible(false);
        // The DEPTH options use the spreading controls too, so they are hidden only while Combo9
        // stands on its first entry.
        if (Combo9.ListIndex() == 0)
            for (forms::Control* c : spread) c->setVisible(false);
    }
    if (entry == 0 || entry == 3 || entry == 4) {
        // The factor box takes 1 or 0 as if it were entered (not while it commits itself).
        if (Text7.Enabled()) {
            // Entry 0 commits a factor of 1, entries 3 and 4 a factor of 0.
            Text7.setText(entry == 0 ? "1" : "0");
            commitStragFactor();
        }
    }
    markUnsaved();
}

// Stores the factor shown in Text7 and moves Combo3 when another entry suits that factor. Moving
// it runs Combo3_Click again, and Text7 stays disabled until then: that is what keeps the handler
// from overwriting the factor with 1 or 0 and calling back here.
void Geometry2Form::commitStragFactor() {
    Text7.setFontItalic(false);
    Label15.setFontItalic(false);
    Text7.setToolTipText(kFactorTip);
    Label15.setToolTipText(kFactorTip);
    Text7.setEnabled(false);
    Geometry.StragFactor = static_cast<float>(vb::Val(Text7.Text()));
    const int to = StragEntryForFactor(Geometry.StragFactor, Geometry.StragModel, Combo3.ListIndex());
    // Setting the entry only when it differs avoids a needless second pass through Combo3_Click.
    if (to != Combo3.ListIndex()) Combo3.setListIndex(to);
    Text7.setEnabled(true);
    markUnsaved();
}

// A typed factor is pending until Enter: the other keys only turn the box and its label italic and
// extend the tip, and commitStragFactor takes both back when it stores the number.
void Geometry2Form::Text7_KeyPress(int& KeyAscii) {
    if (!Text7.Enabled()) return;
    const bool numeric = (KeyAscii >= '0' && KeyAscii <= '9') || KeyAscii == '.' || KeyAscii == 8 ||
                         KeyAscii == 13;
    KeyChar = static_cast<std::int16_t>(numeric ? KeyAscii : 0);
    if (KeyAscii == 13) {
        // The key is set to 0 so that the box does not process Enter itself.
        KeyAscii = 0;
        commitStragFactor();
        return;
    }
    Text7.setFontItalic(true);
    Label15.setFontItalic(true);
    Text7.setToolTipText(kFactorTip + " (hit the Enter key to enter this value)");
    Label15.setToolTipText(Text7.ToolTipText());
}

// Check11 works as a button that steps through the straggle shapes, and its caption is the state
// from which NextStraggleShape finds the next one. The tick is set quietly, since another click
// would step on once more.
void Geometry2Form::Check11_Click() {
    if (!Check11.Enabled()) return;
    const StraggleShape s = NextStraggleShape(Check11.Caption());
    // Record 0 may not exist, and indexing it must wait for this test.
    if (HasAdvGeomRecord(0)) AdvGeomElements(0).Straggle = s.straggle;
    Check11.setCaption(s.caption);
    setQuiet(Check11, s.ticked);
    Check11.setToolTipText(s.tip);
}

// ---- energy spreading and the low-energy yield correction ----

// The file's "nores" line with element words, which the reader keeps as written (the
// engine switches the sharp-resonance calculation off for those elements only): its place in
// the kept lines, 0 when there is none.
int Geometry2Form::keptNoresLine() const {
    const auto& lines = Geometry.GeoLines;
    // An array that was not dimensioned has no bounds to loop over.
    if (!lines.dimensioned()) return 0;
    // The search starts no lower than 1 because 0 is the answer for no line found.
    for (int i = std::max(1, lines.LBound()); i <= lines.UBound(); ++i) {
        std::istringstream words(LowerText(lines(i)));
        std::string first, more;
        // A second word is required: "NORES Si" is found, while a bare "nores" is passed over. The
        // line was lowered first, so its case does not matter.
        if (words >> first && first.rfind("nores", 0) == 0 && words >> more) return i;
    }
    return 0;
}

// The energy-spreading list shows such a line as an entry of its own, the line's words.
void Geometry2Form::showKeptNores() {
    forms::ComboBox& box = Combo8(0);
    const int at = keptNoresLine();
    // The entry is shown only while the record's own choice is the default, 0, and the list
    // already holds its regular entries.
    if (at == 0 || AdvGeomEnergySpread != 0 || box.ListCount() < 2) return;
    // The words are joined again with single blanks and keep their case: "NORES  Si   O" is listed
    // as "NORES Si O".
    std::istringstream words(Geometry.GeoLines(at));
    std::string text, w;
    while (words >> w) text += (text.empty() ? "" : " ") + w;
    // The entry stands last in the list, so looking there is enough to avoid adding it twice when
    // this method runs again.
    if (LowerText(box.List(box.ListCount() - 1)).rfind("nores ", 0) != 0) box.AddItem(text);
    // The selection is quiet because Combo8_Click calls this method, and a raised click would lead
    // straight back here.
    selectQuiet(box, box.ListCount() - 1);
    Label6(0).setCaption("EBS sharp res off");
    box.setToolTipText("EBS sharp resonance: the NORES option for the elements named: OK when "
                       "EBS cross-sections vary only slowly");
}

// Index 0 is the energy-spreading list and index 1 the low-energy yield correction. Both end in
// markUnsaved unless a branch returns early.
void Geometry2Form::Combo8_Click(int Index) {
    forms::ComboBox& box = Combo8(Index);
    if (!box.Enabled()) return;
    // The element list is hidden on each click and shown again below only for entry 3 of the first
    // list.
    List4.setVisible(false);
    const int entry = box.ListIndex();
    if (Index == 0 && entry >= 0 && LowerText(box.List(entry)).rfind("nores ", 0) == 0) {
        // The file's own line: the record's choice stays the default beside it.
        AdvGeomEnergySpread = 0;
        showKeptNores();
        return;
    }
    // Selections made while the window loads or a syntax is applied are not the user's, and they
    // must not delete the file's line.
    if (Index == 0 && !loading_ && !applyingSyntax_) {
        // Another choice of the user replaces the file's line with element words.
        if (const int at = keptNoresLine()) {
            // The line is emptied, not taken out, so the other kept lines stay at their indexes.
            Geometry.GeoLines(at).clear();
            const int last = box.ListCount() - 1;
            if (last > entry && LowerText(box.List(last)).rfind("nores ", 0) == 0) {
                // Disabled during the removal, the box ignores a click that the change of the list
                // might raise.
                box.setEnabled(false);
                box.RemoveItem(last);
                box.setEnabled(true);
            }
        }
    }
    if (Index == 0) {
        // With nothing selected ListIndex is -1, which is stored as 0.
        AdvGeomEnergySpread = static_cast<std::int16_t>(std::max(0, entry));
        if (entry == 3) List4.setVisible(true);
        // Whether record 0 is marked NonRuth changes the caption and tip for the same entry.
        const bool nonR = HasAdvGeomRecord(0) && AdvGeomElements(0).NonRuth != 0;
        const SpreadText t = EnergySpreadText(entry, nonR);
        Label6(0).setCaption(t.caption);
        Combo8(0).setToolTipText(t.tip);
    } else {
        const int s = Geometry.Syntax;
        if (s == 0) {
            // Under syntax 0 both lists and their labels are hidden, and nothing is stored or
            // marked unsaved.
            for (int i : {0, 1}) {
                Combo8(i).setVisible(false);
                Label6(i).setVisible(false);
            }
            return;
        }
        if (s != 1 && s != -2 && s != 2) {
            vb::MsgBox("Code error in Geometry2.Combo8_Click, illegal value: Geometry.Syntax = " +
                       vb::Str(s));
            return;
        }
        const LowEnergyChoice c = LowEnergyChoiceFor(static_cast<std::int16_t>(s), entry);
        if (c.valid) {
            AdvGeomLowEnergy = c.code;
            Label6(1).setCaption(c.caption);
            Combo8(1).setToolTipText(c.tip);
            // Such a choice also moves the energy-spreading list to entry 2. That raises a click
            // for index 0, which stores 2 in AdvGeomEnergySpread and drops a kept "nores" line
            // with element words.
            if (c.allres && !loading_ && !applyingSyntax_) Combo8(0).setListIndex(2);
        }
    }
    markUnsaved();
}

// Rebuilds the low-energy list for the current syntax and selects the entry for the stored code.
// Problems 3 and 2 leave the list empty, while problem 1 still fills it and only gives a message.
void Geometry2Form::LowEoptionSet() {
    forms::ComboBox& box = Combo8(1);
    box.Clear();
    const std::int16_t s = Geometry.Syntax;
    const LowEnergyEntries e = LowEnergyEntriesFor(s, AdvGeomLowEnergy);
    const std::string values = "AdvGeomLowEnergy = " + vb::Str(AdvGeomLowEnergy) +
                               "; Geometry.Syntax = " + vb::Str(s);
    if (e.problem == 3) {
        std::int32_t buttons = vb::vbExclamation + vb::vbOKCancel;
        std::string suffix;
        // The button set and the suffix are passed as named variables, as they are for the second
        // warning below.
        ShowWarning("CODE ERROR: Geometry file Syntax illegal!", "Geometry2.LowEoptionSet error",
                    buttons, suffix);
        return;
    }
    if (e.problem == 2) {
        std::int32_t buttons = vb::vbExclamation + vb::vbYesNoCancel;
        std::string suffix;
        ShowWarning(values + "; (AdvGeomLowEnergy should have value 0,1 for QVR9 syntax)",
                    "Code Error: Geometry2.LowEoptionSet", buttons, suffix);
        return;
    }
    for (const std::string& item : e.items) box.AddItem(item);
    if (e.problem == 1 && WarningsShown) {
        const int answer = vb::MsgBox(
            values + (AdvGeomLowEnergy == 1 ? " (AdvGeomLowEnergy has value for QVR9 syntax,  not "
                                              "current QVR8 syntax)"
                                            : ""),
            vb::vbExclamation + vb::vbOKCancel, "Code Error: Geometry2.LowEoptionSet");
        // Cancel switches further warnings off, and this message is then skipped on later calls
        // while they stay off.
        if (answer == vb::vbCancel) SetWarningsShown(false);
    }
    if (e.chosen < 0) return;
    // Our engine switches the correction on for any "low_e" line, its word ignored, so the
    // older forms "low_e off" and "low_e all" show the entry of a correction on in every
    // layer. The code stays as read: the file's own line is written back on a save with no
    // edit; only a choice of the user stores an entry's code.
    const std::int16_t read = AdvGeomLowEnergy;
    // With syntax 1 and a code of 2 read from the file, entry 2 is selected. The selection runs
    // Combo8_Click, which stores that entry's own code, so the value read is put back afterwards.
    const bool onAsRun = (s == 1 || s == -2) && (read == 2 || read == 3);
    box.setListIndex(onAsRun ? 2 : e.chosen);
    if (onAsRun) AdvGeomLowEnergy = read;
}

// Entry 0 of the list stands for all elements, and entries from 1 on are the elements with their
// own Allres flags. Choosing all, none or entry 0 is the same as entry 2 of the energy-spreading
// list, which also hides this list.
void Geometry2Form::List4_Click() {
    if (!List4.Enabled()) return;
    const int clicked = List4.ListIndex();
    if (clicked < 0) return;
    if (clicked == 0 && List4.Selected(0)) {
        Combo8(0).setListIndex(2);
        return;
    }
    if (HasAdvGeomRecord(clicked)) AdvGeomElements(clicked).Allres = List4.Selected(clicked) ? -1 : 0;
    // The list is disabled while its entries are set by code, so that the clicks this raises
    // return at the top.
    List4.setEnabled(false);
    // Entry 0 and its record are switched on first and off again as soon as one element is found
    // selected, so "all" stays on only when none is picked.
    List4.setSelected(0, true);
    if (HasAdvGeomRecord(0)) AdvGeomElements(0).Allres = -1;
    // Entry 0 is no element, hence the minus one. The smaller number keeps the loop inside both
    // the list and the element count.
    const int n = std::min<int>(ElementList.Nelts, List4.ListCount() - 1);
    int selected = 0;
    for (int k = 1; k <= n; ++k) {
        if (!List4.Selected(k)) continue;
        ++selected;
        List4.setSelected(0, false);
        if (HasAdvGeomRecord(0)) AdvGeomElements(0).Allres = 0;
    }
    List4.setListIndex(clicked);
    List4.setEnabled(true);
    // With three elements, one or two picked keep the per-element list, while none or all three
    // move Combo8(0) to entry 2.
    if (selected == 0 || selected == n) Combo8(0).setListIndex(2);
}

// ---- the DEPTH program ----

void Geometry2Form::showDepthOptions(bool on) {
    // The DEPTH options are shown or hidden together. The spreading controls come along when
    // shown, but are hidden only if Combo3 is at entry 0, because the other entries may be using
    // them.
    forms::Control* options[] = {&Check12, &Check13, &Check14, &Check15, &Check16, &Label7,
                                 &Label9,  &Label20, &Label21, &Label23, &Label24, &Text8,
                                 &Text9,   &Text11,  &Text17,  &Text18};
    for (forms::Control* c : options) c->setVisible(on);
    if (on) {
        for (int i : {0, 1}) {
            Combo8(i).setVisible(true);
            Label6(i).setVisible(true);
        }
    } else if (Combo3.ListIndex() == 0) {
        for (int i : {0, 1}) {
            Combo8(i).setVisible(false);
            Label6(i).setVisible(false);
        }
    }
}

// Stores the chosen program, then asks for its file. The first entry clears the DEPTH settings, a
// cancelled dialog falls back to that entry, and an error ends the handler before the geometry is
// marked unsaved.
void Geometry2Form::Combo9_Click() {
    if (!Combo9.Enabled()) return;
    // The code depends on the length of the list as well as on the entry, so adding or removing an
    // entry affects this mapping.
    const std::int16_t program =
        static_cast<std::int16_t>(DepthProgramCode(Combo9.ListIndex(), Combo9.ListCount() == 4));
    MDepthParams.MDepth = program;
    Combo9.setToolTipText(DepthProgramTip(program));
    Command7.setVisible(false);
    if (program == 0) {
        // Check16 is the first box cleared below because its handler also clears and unlocks
        // Check14 and Check15, which are disabled while it is ticked.
        showDepthOptions(false);
        for (forms::CheckBox* box : {&Check16, &Check14, &Check15})
            if (ticked(*box)) box->setValue(0);
        // "none" runs no DEPTH correction: the elements' correction files go too.
        for (int i = 1; i <= ElementList.Nelts && HasAdvGeomRecord(i); ++i)
            AdvGeomElements(i).DepthOn = 0;
        markUnsaved();
        return;
    }
    showDepthOptions(true);
    Command7.setVisible(program != 3);
    try {
        vb::FileDialogSpec spec;
        spec.kind = vb::FileDialogKind::Open;
        spec.dialogTitle = DepthProgramName(program) + " Parameter File";
        spec.initDir = FilePath;
        auto answer = vb::dialogs().fileDialog(spec);
        if (answer && !answer->fileName.empty()) {
            // Only the name is kept, without the folder, and the box is filled quietly, so the
            // Change handler of Text11 does not run and useDepthFile has to be called here.
            MDepthParams.ParFile = platform::nameOf(answer->fileName);
            setTextQuiet(Text11, MDepthParams.ParFile);
            // A file dialog can leave the working directory where the user browsed, so it is set
            // back to FilePath before CheckDEPTH runs.
            platform::setCurrentDirectory(FilePath);
            // DEPTH's own results are read per element: the file chosen is the correction
            // file of the element chosen in the selector, or of every element.
            if (program == 3) useDepthFile(MDepthParams.ParFile);
            CheckDEPTH();
        } else {
            MDepthParams.MDepth = 0;
            // A quiet selection, since a click would start this handler a second time.
            selectQuiet(Combo9, 0);
            showDepthOptions(false);
            Command7.setVisible(false);
        }
    } catch (const std::exception&) {
        vb::MsgBox("Error opening file,  or file not specified", vb::vbOKOnly, "File Error");
        return;
    }
    markUnsaved();
}

// Switches the correction on for the chosen elements and gives each the file name with the current
// multiplier and offset. With Check12 off and entry 2 of Combo1 selected only record 2 is changed;
// entry 0 or no selection means every element. The loop ends at the first record that does not
// exist.
void Geometry2Form::useDepthFile(const std::string& name) {
    const int k = Combo1.ListIndex();
    const bool all = ticked(Check12) || k < 1;
    for (int i = 1; i <= ElementList.Nelts && HasAdvGeomRecord(i); ++i) {
        AdvGeomElement& e = AdvGeomElements(i);
        if (!all && i != k) continue;
        e.DepthOn = -1;
        e.DepthFile = name;
        e.DepthMultiplier = MDepthParams.Multiplier;
        e.DepthOffset = MDepthParams.Offset;
    }
}

// Ticked, it puts all records in use, record 0 included. Unticked, it clears them all and then
// puts the one selected in Combo1 back in use, with Check13 ticked to match.
void Geometry2Form::Check12_Click() {
    if (!Check12.Enabled()) return;
    const bool on = ticked(Check12);
    for (int k = 0; k <= ElementList.Nelts && HasAdvGeomRecord(k); ++k)
        AdvGeomElements(k).DepthUse = on ? -1 : 0;
    MDepthParams.AllElements = on ? -1 : 0;
    if (on) return;
    const int k = Combo1.ListIndex();
    if (k >= 0 && HasAdvGeomRecord(k)) {
        AdvGeomElements(k).DepthUse = -1;
        setQuiet(Check13, true);
    }
}

void Geometry2Form::Check13_Click() {
    if (!Check13.Enabled()) return;
    const int k = Combo1.ListIndex();
    if (k < 0 || !HasAdvGeomRecord(k)) return;
    if (ticked(Check13)) {
        AdvGeomElements(k).DepthUse = -1;
        return;
    }
    AdvGeomElements(k).DepthUse = 0;
    if (ticked(Check12)) {
        // Taking one element out ends "all elements". The box is cleared quietly, because
        // Check12_Click would clear DepthUse on every record and then switch the selected one on
        // again.
        setQuiet(Check12, false);
        MDepthParams.AllElements = 0;
    }
}

void Geometry2Form::Check14_Click() {
    MDepthParams.Angular = ticked(Check14) ? -1 : 0;
}

void Geometry2Form::Check15_Click() {
    MDepthParams.Pathlength = ticked(Check15) ? -1 : 0;
}

// Ticked, it ticks and locks Check14 and Check15 and hides the path-length factor. Unticked, it
// clears and unlocks them.
void Geometry2Form::Check16_Click() {
    if (!Check16.Enabled()) return;
    const bool on = ticked(Check16);
    // Locked while both are in use; their handlers run, so the flags follow the boxes.
    for (forms::CheckBox* box : {&Check14, &Check15}) {
        // Check14_Click and Check15_Click do not test Enabled, so setting a value on a locked box
        // still updates Angular and Pathlength.
        if (on) {
            box->setEnabled(false);
            box->setValue(1);
        } else {
            box->setValue(0);
            box->setEnabled(true);
        }
    }
    Text18.setVisible(!on);
    Label24.setVisible(!on);
    MDepthParams.Both = on ? -1 : 0;
}

// Like PileText_Change, it acts only while KeyOK is set, so numbers written by code are not
// stored. KeyOK is cleared at the end.
void Geometry2Form::DepthText_Change(forms::TextBox& box) {
    if (KeyOK == 0) return;
    const float v = static_cast<float>(vb::Val(box.Text()));
    // The box's address picks the field below, and Text18 is the remaining case, the path-length
    // factor.
    MDepthParamsRec& d = MDepthParams;
    (&box == &Text8 ? d.Multiplier : &box == &Text9 ? d.Offset : &box == &Text17 ? d.AngularFactor
                                                                                  : d.PathlengthFactor) = v;
    // DEPTH's correction files carry the multiplier and offset on each element's line.
    if (d.MDepth == 3 && (&box == &Text8 || &box == &Text9))
        for (int i = 1; i <= ElementList.Nelts && HasAdvGeomRecord(i); ++i)
            if (AdvGeomElements(i).DepthOn != 0)
                (&box == &Text8 ? AdvGeomElements(i).DepthMultiplier : AdvGeomElements(i).DepthOffset) = v;
    markUnsaved();
    KeyOK = 0;
}

// ---- DPerror ----

// The value never negative, the box rewritten, the caret after the fourth character. The
// flag beside the value goes on only when the value changed, so an untouched window adds no
// line to the file.
void Geometry2Form::showDPerror() {
    const std::string text = Trim(vb::ShortText(MDepthParams.DPerror));
    Text22.setText(text);
    // The caret position is limited to the length of the text: "0" puts it at 1, "0.0125" at 4.
    Text22.setSelStart(static_cast<int>(std::min<std::size_t>(4, text.size())));
}

// Clearing the box sets the value to 0. Going from 0.02 to 0 raises DPerrorGiven, while ticking
// the box with the value at 0 changes nothing and leaves the flag alone.
void Geometry2Form::Check7_Click() {
    const float before = MDepthParams.DPerror;
    const bool on = ticked(Check7);
    Text22.setVisible(on);
    Label10.setVisible(on);
    if (!on) MDepthParams.DPerror = 0;
    // Written as a negated comparison, this also turns a NaN into 0, which a test for less than
    // zero would let through.
    if (!(MDepthParams.DPerror > 0)) MDepthParams.DPerror = 0;
    showDPerror();
    if (MDepthParams.DPerror != before) DPerrorGiven = -1;
}

// Lets through what a number such as 2.5e-2 needs, plus Backspace (8) and Enter (13), and cancels
// other keys by setting them to 0. The record changes only on Enter, when DPerrorOf reads the
// text.
void Geometry2Form::Text22_KeyPress(int& KeyAscii) {
    const bool allowed = (KeyAscii >= '0' && KeyAscii <= '9') || KeyAscii == '.' || KeyAscii == 'e' ||
                         KeyAscii == 'E' || KeyAscii == '+' || KeyAscii == '-' || KeyAscii == 8 ||
                         KeyAscii == 13;
    if (!allowed) {
        KeyAscii = 0;
        return;
    }
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    // The old value is kept for the comparison below: Enter on an unchanged number must not raise
    // DPerrorGiven.
    const float before = MDepthParams.DPerror;
    MDepthParams.DPerror = DPerrorOf(Text22.Text());
    showDPerror();
    if (MDepthParams.DPerror != before) DPerrorGiven = -1;
}
