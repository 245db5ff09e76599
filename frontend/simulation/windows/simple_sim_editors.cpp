// The simple simulator's two editors. Every display step runs with the boxes disabled, so
// that only the user's typing marks a box as changed; an entered value goes into the
// working copy (or the structure record) and ends with the window's commit.

#include "frontend/simulation/windows/simple_sim_editors.hpp"

#include <cmath>
#include <exception>
#include <utility>

#include "frontend/main/mod_numeric.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/profile/number_entry.hpp"
#include "frontend/profile/prf_edits.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/structure/structure_file.hpp"
#include "frontend/structure/structure_record.hpp"
#include "frontend/simulation/windows/simple_sim.hpp"

namespace {

namespace S = Simulation;

// Edits one layer and one logical element (LE) of a simulated profile through numbered text boxes,
// whose background colour records whether a typed text still waits to be entered. Picking a layer
// or an LE turns boxes 0 to 6 off, rewrites them from the working copy and turns them on again.
// Enter on a changed box parses its text and stores it. Entries in boxes 3 to 6 are first made
// into a whole composition and entered through box 2, where the fractions are worked out anew
// before the commit. Boxes 7 to 9 go to the structure record and its file instead.
constexpr forms::Color kChanged = forms::RGB(255, 128, 128);
// White is a state as well as a look: enter() takes a white box as untouched and returns at once,
// so code that wants a box entered has to mark it changed first.
constexpr forms::Color kWhite = forms::RGB(255, 255, 255);
// A typed text that holds no number; not the changed colour, so nothing waits on it.
constexpr forms::Color kRefused = forms::RGB(255, 0, 0);
const char* const kContentNote =
    "Note that QVR ignores this value since all this LE is in inclusions: see QVRmanual "
    "sect.13.5.3";

S::SimpleSimProfile& work() {
    return S::simpleSimProfile();
}

// Rows are layers from 1. Column 0 is the thickness, columns 1 to numLEcols the LE amounts, and
// with inclusions the column after those holds the fitting-variation flag. A cell outside the
// array reads as 0, so callers may ask for a column the profile does not have.
float value(int row, int column) {
    const auto& v = work().LayerValues;
    return v.contains(row, column) ? v(row, column) : 0.0f;
}

// Row 0 is not a layer: setFrame1 shows its cells as the total TFU of an LE. In the rows from 1 a
// cell is a part of 1, which the display multiplies by 100.
float fraction(int row, int column) {
    const auto& f = work().LayerFractions;
    return f.contains(row, column) ? f(row, column) : 0.0f;
}

// A write outside the array is dropped without a word. The fractions are not touched here and stay
// those of the old values until SyncPRFfile has run.
void setValue(int row, int column, float v) {
    auto& values = work().LayerValues;
    if (values.contains(row, column)) values(row, column) = v;
}

// The entry's own text of cell (row, column) kept beside the value it gave, so that the profile
// is written with the digits typed (a single cannot carry them all); a value the entry left as
// it was keeps the text the file held.
void keepTyped(int row, int column, const std::string& item, float before) {
    // The caller must read before ahead of its setValue call, since the comparison is with the old
    // value. A float carries about seven digits, so a typed 0.123456789 would be written back as
    // roughly 0.1234568 without this text.
    const std::string text = Mod::Trim(item);
    if (text.empty() || static_cast<float>(vb::Val(text)) == before) return;
    if (Mod::PRFfile.Values.contains(row, column)) Mod::SetTypedValue(Mod::PRFfile, row, column, text);
}

bool inclusions() {
    return Mod::STRfile.HasIncl != 0;
}

// The molecule text of LE k (from 1).
std::string leText(int k) {
    // The structure's own LE list is asked first and the general LE table second, and within an
    // entry the formula goes before the name. When neither list reaches k the text is empty, and
    // FillLEList still adds a line for it, which keeps list positions equal to LE numbers.
    const Mod::TargetRecList& trl = Mod::STRfile.TRL;
    if (k >= 1 && k <= trl.nLE && k <= trl.LogElt.UBound()) {
        const Mod::LogEltRec& le = trl.LogElt(k);
        return Mod::Trim(le.Formula.empty() ? le.Name : le.Formula);
    }
    if (k >= 1 && k <= Mod::LEtable.UBound()) {
        const Mod::LogEltRec& le = Mod::LEtable(k);
        return Mod::Trim(le.Formula.empty() ? le.Name : le.Formula);
    }
    return {};
}

// The place of an item in the text is its column number when the composition is read back, so
// items should not be empty: "" followed by "5" gives "5", which then stands for column 1.
std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& i : items) text += (text.empty() ? "" : " ") + i;
    return text;
}

// A name that SplitExt gives back unchanged is taken to have no extension, so "sample" becomes
// "sample.str" while "sample.str" stays as it is.
std::string structureFileName() {
    std::string extension;
    const std::string& name = Mod::STRfile.FileName;
    return Mod::SplitExt(name, extension) == name ? name + ".str" : name;
}

}  // namespace

// ---- enabled states and colours ----

bool SimpleSimEditors::changed(int index) const {
    // An index without a box counts as unchanged. A box in the refused colour does too, so a text
    // without a number does not hold up NoPendingEdits.
    return w_.Text1.exists(index) && w_.Text1(index).BackColor() == kChanged;
}

void SimpleSimEditors::markChanged(int index) {
    w_.Text1(index).setBackColor(kChanged);
}

void SimpleSimEditors::white(int index) {
    w_.Text1(index).setBackColor(kWhite);
}

// Mode 100 turns boxes 0 to 6 off, a mode from 0 to 6 sets that one box to v, and mode -1 turns
// them all on and ends the rewriting. The flag v counts for the single-box modes alone. Boxes 7 to
// 9 are outside this scheme and are switched by the code that writes them.
void SimpleSimEditors::SetBoxEnabled(int mode, bool v) {
    // The boxes are turned off while the window rewrites them, and turned back on white: a
    // box rewritten shows a value held. A box the window left as the user typed it keeps its
    // changed colour, so that its value is still entered by Enter, Simulate or Accept.
    if (mode == 100 && !heldTexts_) {
        // Calls with 100 can nest, as when Combo1_Click calls WriteComp. The first one takes the
        // typed texts; a later one must not, because some boxes may already have been rewritten by
        // then.
        std::array<std::optional<std::string>, 7> held;
        for (int i = 0; i <= 6; ++i)
            if (changed(i)) held[static_cast<std::size_t>(i)] = w_.Text1(i).Text();
        heldTexts_ = held;
    }
    // Taking the held texts out also empties the member, so that the next call with 100 records
    // afresh instead of comparing with texts from an earlier rewrite.
    const auto held = mode == -1 ? std::exchange(heldTexts_, std::nullopt) : std::nullopt;
    for (int i = 0; i <= 6; ++i) {
        if (mode == -1) {
            BoxEnabled[static_cast<std::size_t>(i)] = true;
            const auto& typed = held ? (*held)[static_cast<std::size_t>(i)] : std::nullopt;
            // If "12.5" was typed and the box still reads "12.5", its colour stays and the entry
            // is still waiting. If the display step has put "10" there, the typed text is gone and
            // the box turns white.
            if (!typed || *typed != w_.Text1(i).Text()) white(i);
        } else if (mode == i) {
            BoxEnabled[static_cast<std::size_t>(i)] = v;
        } else if (mode == 100) {
            BoxEnabled[static_cast<std::size_t>(i)] = false;
        }
    }
    const S::SimpleSimProfile& p = work();
    // The engine ignores the material LE's content in a layer that holds inclusions.
    const bool materialLocked = mode == -1 && inclusions() &&
                                w_.Combo2->ListIndex() + 1 == Mod::STRfile.Incl.HostLE &&
                                fraction(p.curLayer, p.numLEcols) != 0;
    for (int i = 0; i <= 6; ++i) {
        // The lock on the two content boxes is applied to the control and not to BoxEnabled, so
        // the stored state still says on and the lock is decided anew at the next mode -1.
        bool on = BoxEnabled[static_cast<std::size_t>(i)];
        if ((i == 3 || i == 4) && materialLocked) on = false;
        w_.Text1(i).setEnabled(on);
    }
}

// ---- the working copy and the profile record ----

void SimpleSimEditors::SyncPRFfile() {
    // Call it after the new amounts are in the working copy and before anything shows percentages.
    // The values are copied cell by cell into an array of the record's size, with 0 where the
    // working copy has no cell; the record is then normalised and its fractions are copied back,
    // so both sides agree.
    S::SimpleSimProfile& p = work();
    Mod::PRFrec& rec = Mod::PRFfile;
    const int rows = rec.numLayers;
    vb::Array2D<float> values(rows, p.numCols);
    for (int r = 0; r <= rows; ++r)
        for (int j = 0; j <= p.numCols; ++j) values(r, j) = value(r, j);
    rec.Values = values;
    rec.Fractions.ReDim(rows, p.numCols);
    Mod::NormalisePRF(rec);
    p.LayerFractions = rec.Fractions;
}

// Unlike SyncPRFfile this copies the two arrays as they stand and normalises nothing, so the
// fractions must already belong to the values.
void SimpleSimEditors::StorePRFarrays() {
    Mod::PRFfile.Values = work().LayerValues;
    Mod::PRFfile.Fractions = work().LayerFractions;
}

// Goes through the window's own buttons, so the window may be gone on return. Combo1_Click asks
// isLoaded after WriteComp for this reason.
void SimpleSimEditors::StopAndExit() {
    w_.Command3_Click(1);
    w_.Command4_Click(0);
}

// ---- display ----

void SimpleSimEditors::Combo1_Click() {
    try {
        S::SimpleSimProfile& p = work();
        SetBoxEnabled(100, false);
        // The list counts from 0 and layers from 1. The current layer has to be set before the
        // display steps below, since all of them read it from the working copy.
        p.curLayer = static_cast<std::int16_t>(w_.Combo1->ListIndex() + 1);
        const float thickness = value(p.curLayer, 0);
        w_.Text1(0).setText(vb::ExactText(thickness));
        const int model = Mod::STRfile.Rough.LayerModel;
        if (Mod::STRfile.RoughOn != 0 && model > 0) {
            float shown = 0;
            // A layer of next to no thickness shows 0, which also keeps the division below away
            // from zero.
            if (thickness > 0.001f) {
                const float rough = value(p.curLayer, S::RoughnessColumn(Mod::PRFfile));
                if (model == 6) {
                    shown = rough;
                    w_.Label2(1).setCaption("DensityVar%");
                    w_.Label2(1).setToolTipText(
                        "The (normalised) density variation is specified per layer. <0.5 (>0.2 "
                        "is inaccurate)");
                } else {
                    // The record holds the variation in TFU and the box shows it as a percentage
                    // of the thickness: 5 TFU in a layer of 50 gives 5 / 50 * 100 = 10. Model 6
                    // above holds a plain number and is shown without conversion.
                    shown = rough / thickness * 100;
                    w_.Label2(1).setCaption("Roughness%");
                    w_.Label2(1).setToolTipText(
                        "Thickness variation (shown as a %) is specified per layer. <50% (>20% "
                        "is inaccurate)");
                }
            }
            w_.Text1(1).setText(vb::ShortText(shown));
            w_.Text1(1).setToolTipText(w_.Label2(1).ToolTipText());
            w_.Text1(1).setVisible(true);
            w_.Label2(1).setVisible(true);
        } else {
            w_.Text1(1).setVisible(false);
            w_.Label2(1).setVisible(false);
        }
        WriteComp();
        if (!w_.isLoaded()) return;
        WriteCompAt();
        ShowContentRaw();
        ShowContentPct();
        setFrame1();
        SetBoxEnabled(-1, true);
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error", vb::vbOKOnly, "SimpleSim.Combo1_Click code error");
        if (Mod::WindowRect(Mod::Win::SimpleSim).Open && w_.isLoaded()) w_.Unload();
    }
}

void SimpleSimEditors::Combo2_Click() {
    // Of the text boxes, this rewrites the two content boxes alone. A text typed into another box
    // and not yet entered is unchanged at the closing SetBoxEnabled call, so it keeps its colour
    // and can still be entered for the current layer.
    try {
        S::SimpleSimProfile& p = work();
        SetBoxEnabled(100, false);
        // White here also takes back a pending retyped molecule text, because NoPendingEdits and
        // EnterPendingEdits read the list's colour.
        w_.Combo2->setBackColor(kWhite);
        p.curLE = static_cast<std::int16_t>(w_.Combo2->ListIndex() + 1);
        setFrame1();
        w_.Frame1(1).setToolTipText("Current structure file is " + S::simpleSim().StructFileInUse +
                                    ". 'LE' means 'logical element' (which can be a molecule).");
        ShowContentRaw();
        ShowContentPct();
        SetBoxEnabled(-1, true);
    } catch (const std::exception&) {
        vb::MsgBox("Code error", vb::vbCritical, "SimpleSim.Combo2_Click");
    }
}

void SimpleSimEditors::FillLEList() {
    const Mod::StructureRec& s = Mod::STRfile;
    w_.Combo2->Clear();
    // LEcount includes the inclusions, which come last. With LEcount 4 and inclusions the list
    // gets three molecules and then the inclusion text as its fourth line, so ListIndex + 1
    // remains the LE number and also the column in the profile.
    const int real = s.LEcount - (inclusions() ? 1 : 0);
    for (int k = 1; k <= real; ++k) w_.Combo2->AddItem(leText(k));
    if (inclusions())
        w_.Combo2->AddItem(
            S::InclusionText(s.Incl.InclType, s.Incl.HostLE == 0 ? "Voids" : leText(s.Incl.HostLE)));
    const bool surface = s.RoughOn != 0 && s.Rough.SurfaceOn != 0;
    const float surfaceValues[] = {s.Rough.SurfSD, s.Rough.SurfSep,
                                   static_cast<float>(s.Rough.SurfLayers)};
    for (int i = 7; i <= 9; ++i) {
        forms::TextBox& t = w_.Text1(i);
        if (surface) {
            // SetBoxEnabled does not reach boxes 7 to 9, so each is turned off here while its text
            // is set. Otherwise Text1_Change would mark the shown value as typed.
            t.setEnabled(false);
            t.setText(vb::ShortText(surfaceValues[i - 7]));
            t.setBackColor(kWhite);
            t.setEnabled(true);
        }
        t.setVisible(surface);
        w_.Label2(i).setVisible(surface);
    }
}

void SimpleSimEditors::WriteComp() {
    S::SimpleSimProfile& p = work();
    // A profile that no longer fits the structure is not shown.
    if (p.numLEcols < Mod::STRfile.LEcount) {
        StopAndExit();
        return;
    }
    // The enabled states are saved and put back one by one instead of turning everything on.
    // Inside a caller's own rewriting they were all off, and they must stay off until that caller
    // ends with mode -1.
    BoxEnabledSaved = BoxEnabled;
    SetBoxEnabled(100, false);
    try {
        std::vector<std::string> items;
        for (int j = 1; j <= p.numLEcols; ++j)
            items.push_back(S::BoxValueText(value(p.curLayer, j), Mod::SigFigsLayer));
        w_.Text1(2).setText(joined(items));
        if (inclusions()) ShowInclusions();
    } catch (const std::exception&) {
        vb::MsgBox("Code error", vb::vbCritical, "SimpleSim.WriteComp warning");
        return;
    }
    for (int i = 0; i <= 6; ++i) SetBoxEnabled(i, BoxEnabledSaved[static_cast<std::size_t>(i)]);
}

// Percentages come from the profile record's fractions, not from the working copy, so SyncPRFfile
// must have run after a change of amounts. The inclusions column is left out because it is a
// volume fraction and no share of the LEs: 0.25 and 0.75 are shown as 25 and 75.
void SimpleSimEditors::WriteCompAt() {
    try {
        const S::SimpleSimProfile& p = work();
        const Mod::PRFrec& rec = Mod::PRFfile;
        const int last = p.numLEcols - (rec.inclFL ? 1 : 0);
        std::vector<std::string> items;
        for (int j = 1; j <= last; ++j)
            items.push_back(S::BoxValueText(100 * rec.Fractions(p.curLayer, j), Mod::SigFigsLayer));
        w_.Text1(5).setText(joined(items));
    } catch (const std::exception&) {
        vb::MsgBox("Code error", vb::vbCritical, "SimpleSim.WriteCompAt warning");
    }
}

void SimpleSimEditors::ShowInclusions() {
    const S::SimpleSimProfile& p = work();
    const int n = p.numLEcols;
    // The flag must be exactly 1 to count as set, which is why mnuVar_Click rounds it before
    // copying it to the other layers.
    const bool varied = value(p.curLayer, n + 1) == 1.0f;
    w_.Label2(6).setCaption(varied ? "Inclusions + var" : "Inclusions");
    w_.Label2(6).setToolTipText(
        std::string("Volume fraction of inclusions (sensitive to real density): ") +
        (varied ? "with" : "no") +
        " fitting variation (click to change, ctrlV to toggle 'variation' on/off for all "
        "layers).");
    w_.Text1(6).setText(S::BoxValueText(value(p.curLayer, n), Mod::SigFigsLayer + 2));
}

void SimpleSimEditors::ShowContentRaw() {
    const S::SimpleSimProfile& p = work();
    const int n = p.numLEcols;
    try {
        w_.Text1(3).setText(vb::ExactText(value(p.curLayer, p.curLE)));
    } catch (const std::exception&) {
    }
    // The ordinary caption and tip are set first on each call, so the special ones do not linger
    // when the user moves from the inclusions or their host LE to another LE.
    w_.Label2(3).setCaption("Content (raw)");
    w_.Label2(3).setToolTipText("quantity of logical element as shown in *.PRF file");
    if (!inclusions()) return;
    if (p.curLE == Mod::STRfile.Incl.HostLE && fraction(p.curLayer, n) > 0) {
        w_.Label2(3).setCaption("(Content)");
        w_.Label2(3).setToolTipText(kContentNote);
    } else if (p.curLE == n) {
        w_.Label2(3).setCaption("Content (VF)");
        w_.Label2(3).setToolTipText("Volume fraction of inclusions (0<VF<1; real density is important!)");
    }
}

void SimpleSimEditors::ShowContentPct() {
    const S::SimpleSimProfile& p = work();
    const int n = p.numLEcols;
    const int sig = Mod::SigFigsLE;
    w_.Label2(4).setCaption("Content (mol%)");
    w_.Label2(4).setToolTipText("mol% of logical element shown; number of sig.figs. = " +
                                std::to_string(sig));
    try {
        w_.Text1(4).setText(S::BoxValueText(100 * fraction(p.curLayer, p.curLE), sig));
    } catch (const std::exception&) {
    }
    if (!inclusions()) return;
    if (p.curLE == Mod::STRfile.Incl.HostLE && fraction(p.curLayer, n) > 0) {
        w_.Label2(4).setCaption("(Content)");
        w_.Label2(4).setToolTipText(kContentNote);
    } else if (p.curLE == n) {
        // The inclusions' share is written a second time with one more digit than an LE's, and the
        // tip names that higher number.
        w_.Text1(4).setText(S::BoxValueText(100 * fraction(p.curLayer, n), sig + 1));
        w_.Label2(4).setCaption("Content (VF%)");
        w_.Label2(4).setToolTipText(
            "Volume fraction of inclusions (as %: real density is important!); number of "
            "sig.figs. = " +
            std::to_string(sig + 1));
    }
}

void SimpleSimEditors::setFrame1() {
    try {
        const S::SimpleSimProfile& p = work();
        float from = 0;
        // The depth is the sum of the layers before the current one. With thicknesses 100, 250 and
        // 50 and layer 3 chosen, the caption runs from 350 to 400.
        for (int k = 1; k < p.curLayer; ++k) from += value(k, 0);
        const float to = from + value(p.curLayer, 0);
        w_.Frame1(0).setCaption("Layer Editor : layer " + std::to_string(p.curLayer) + " of " +
                                std::to_string(p.numLayers) + "; from " + vb::ShortText(from) +
                                " to " + vb::ShortText(to) + " TFU");
        w_.Frame1(1).setCaption("Structure Editor : logical element (LE) # " +
                                std::to_string(p.curLE) + " of " +
                                std::to_string(Mod::STRfile.LEcount) + "; Total TFU = " +
                                vb::ShortText(fraction(0, p.curLE)));
    } catch (const std::exception&) {
        vb::MsgBox("Code error", vb::vbInformation, "SimpleSim.setFrame1");
    }
}

void SimpleSimEditors::Text1_MouseMove(int index) {
    const S::SimpleSimProfile& p = work();
    if (index == 2) {
        std::string tip;
        // The tip goes on to numCols and not to numLEcols, so it also lists the columns after the
        // amounts, which the box leaves out.
        for (int j = 1; j <= p.numCols; ++j) tip += vb::ShortText(value(p.curLayer, j)) + " ";
        w_.Text1(2).setToolTipText(tip + "(including all extra columns)");
    } else if (index == 5) {
        w_.Text1(5).setToolTipText(w_.Text1(5).Text() + " (rounded to " +
                                   std::to_string(Mod::SigFigsLayer) +
                                   " significant figures of decimals: use S button to change)");
    }
}

namespace {

// The number does not go below 0, and another button than left or right just renews the tip. The
// setting is a shared one passed by reference, so the change holds for later displays too.
void stepDecimals(std::int16_t& setting, int button, forms::CommandButton& b) {
    if (button == forms::vbLeftButton) ++setting;
    if (button == forms::vbRightButton && setting > 0) --setting;
    b.setToolTipText("Significant Figures=" + std::to_string(setting) +
                     ": click to increase, right click to decrease");
}

}  // namespace

void SimpleSimEditors::Command5_MouseUp(int button) {
    stepDecimals(Mod::SigFigsLayer, button, *w_.Command5);
    // The outer pair of calls keeps the boxes off through both rewrites and lets a typed text that
    // was not rewritten keep its mark.
    SetBoxEnabled(100, false);
    WriteComp();
    WriteCompAt();
    SetBoxEnabled(-1, true);
}

void SimpleSimEditors::Command6_MouseUp(int button) {
    stepDecimals(Mod::SigFigsLE, button, *w_.Command6);
    SetBoxEnabled(100, false);
    ShowContentPct();
    SetBoxEnabled(-1, true);
}

// ---- entry ----

void SimpleSimEditors::Text1_Change(int index) {
    // The Enabled test is what tells typing from the window's own writing: a setText on a disabled
    // box passes through here without leaving a mark.
    if (w_.Text1(index).Enabled()) markChanged(index);
}

// An ordinary key marks the box at once. Enter (13) is swallowed by setting the code to 0 and
// starts the entry. A disabled box ignores both, so code that sends an Enter has to enable the box
// first.
void SimpleSimEditors::Text1_KeyPress(int index, int& keyAscii) {
    if (!w_.Text1(index).Enabled()) return;
    if (keyAscii != 13) {
        markChanged(index);
        return;
    }
    keyAscii = 0;
    enter(index);
}

// Both steps before the key are needed: enter() finds the typed digits through the pair stored for
// box 2, which counts only while the box holds exactly this text, and it would skip the box if it
// were still white.
void SimpleSimEditors::enterComposition(const std::string& text, const std::string& typed) {
    w_.Text1(2).setText(text);
    typedBeforeShown_[2] = std::make_pair(typed.empty() ? text : typed, text);
    markChanged(2);
    vb::DoEvents();
    int enterKey = 13;
    Text1_KeyPress(2, enterKey);
}

void SimpleSimEditors::enter(int index) {
    forms::TextBox& box = w_.Text1(index);
    // A box the user did not touch (still white) shows a value the profile holds: Enter on it
    // writes nothing.
    if (box.BackColor() == kWhite) return;
    std::string text = box.Text();
    // The text as typed, also after the box was given its canonical form for a second Enter
    // (both mean the same singles); the profile keeps its digits.
    std::string typed = text;
    if (index >= 0 && static_cast<std::size_t>(index) < typedBeforeShown_.size()) {
        auto& held = typedBeforeShown_[static_cast<std::size_t>(index)];
        // If the user has edited the canonical form since it was shown, the stored text no longer
        // belongs to it and the box's present text counts as typed. The pair is dropped either
        // way, so it serves one Enter.
        if (held && held->second == text) typed = held->first;
        held.reset();
    }
    if (!Mod::HoldsNumbers(text)) {
        // Not read as 0: the window shows the values it holds again, this box in red.
        w_.RefreshWindow();
        // Red is set after the refresh, which rewrites the boxes and could otherwise turn this one
        // white again.
        box.setBackColor(kRefused);
        return;
    }
    if (!S::CanonicalEntry(text)) {
        // Shown in canonical form, still changed: a second Enter takes it.
        if (index >= 0 && static_cast<std::size_t>(index) < typedBeforeShown_.size())
            typedBeforeShown_[static_cast<std::size_t>(index)] = std::make_pair(typed, text);
        box.setText(text);
        markChanged(index);
        return;
    }
    S::SimpleSimProfile& p = work();
    const int n = p.numLEcols;
    const int layer = p.curLayer;
    const float v = static_cast<float>(vb::Val(text));
    const bool wasEnabled = box.Enabled();
    // The box is off while its text is set so that this does not mark it, and then returns to the
    // state it had, which need not be on. White comes before the switch; a branch that cannot take
    // the entry marks the box again.
    box.setEnabled(false);
    box.setText(text);
    box.setEnabled(wasEnabled);
    box.setBackColor(kWhite);
    box.setSelStart(static_cast<int>(text.size()));

    switch (index) {
        case 0: {
            const float before = value(layer, 0);
            setValue(layer, 0, v);
            keepTyped(layer, 0, typed, before);
            w_.CommitProfile();
            break;
        }
        case 1: {
            const S::RoughnessEntry e =
                S::RoughnessEntryOf(v, Mod::STRfile.Rough.LayerModel, value(layer, 0));
            if (e.warn)
                Mod::ShowWarning("QVR does not accept values >50%. Values >20% give increasing "
                                 "inaccuracy.",
                                 "SimpleSim warning");
            // An entry that is not stored is replaced by the text to use instead and stays marked,
            // so the user sees it and a second Enter can take it.
            if (!e.store) {
                box.setText(e.replacement);
                markChanged(index);
                return;
            }
            const int column = S::RoughnessColumn(Mod::PRFfile);
            const float before = value(layer, column);
            setValue(layer, column, e.value);
            // The density variation is stored as typed; a percentage is turned into TFU.
            if (Mod::STRfile.Rough.LayerModel == 6) keepTyped(layer, column, typed, before);
            w_.CommitProfile();
            break;
        }
        case 2: {
            SetBoxEnabled(100, false);
            SetBoxEnabled(2, true);
            const int count = n - (Mod::PRFfile.inclFL ? 1 : 0);
            const std::vector<float> items = S::CompositionItems(text, count);
            std::string rest = typed;
            for (int j = 1; j <= count; ++j) {
                std::string separator;
                // An item is taken from the typed text for each column, also when its digits are
                // not kept; otherwise the following items would be matched to the wrong columns.
                const std::string item = Mod::NextItem(rest, separator);
                const float before = value(layer, j);
                setValue(layer, j, items[static_cast<std::size_t>(j - 1)]);
                if (typedColumn_ == kEveryColumn || typedColumn_ == j)
                    keepTyped(layer, j, item, before);
            }
            SyncPRFfile();
            // A new composition makes waiting texts in these boxes obsolete. They must be whitened
            // here, because the closing mode -1 leaves a box alone when its text is still the one
            // that was held.
            for (int i : {3, 4, 5}) white(i);
            w_.CommitProfile();
            SetBoxEnabled(-1, true);
            break;
        }
        case 3: {
            std::vector<std::string> items, typedItems;
            // The other amounts come from the working copy and not from a box, so rounding for
            // display does not get into them. Amounts 10, 20 and 30 with 25 typed for LE 2 are
            // entered as "10 25 30".
            for (int j = 1; j <= n; ++j) {
                items.push_back(j == p.curLE ? text : vb::ExactText(value(layer, j)));
                typedItems.push_back(j == p.curLE ? typed : items.back());
            }
            enterComposition(joined(items), joined(typedItems));
            w_.RefreshWindow();
            break;
        }
        case 4: {
            std::string amount = text;
            // The other amounts are computed from the fractions: only the typed one keeps its
            // digits, and none where the typed percentage is turned into a volume fraction.
            typedColumn_ = p.curLE;
            if (p.curLE == n && inclusions()) {
                // The box shows the inclusions as a percentage while their column is a fraction of
                // 1, so a typed 12 becomes 0.12.
                amount = vb::ExactText(v / 100);
                typed = amount;
                typedColumn_ = kNoColumn;
            }
            std::vector<std::string> items, typedItems;
            for (int j = 1; j <= n; ++j) {
                if (j == p.curLE)
                    items.push_back(amount);
                else if (j == n)
                    items.push_back(vb::ExactText(inclusions() ? fraction(layer, n)
                                                               : 100 * fraction(layer, n)));
                else
                    items.push_back(vb::ExactText(100 * fraction(layer, j)));
                // The present percentages of the other LEs serve as raw amounts and are not scaled
                // down to make room. With fractions 0.25 and 0.75 and 30 typed for LE 1, the
                // composition entered is "30 75".
                typedItems.push_back(j == p.curLE ? typed : items.back());
            }
            enterComposition(joined(items), joined(typedItems));
            // The member carries the choice through the simulated Enter, which has no parameter
            // for it, and must go back so that the next composition keeps the digits of all its
            // columns.
            typedColumn_ = kEveryColumn;
            w_.RefreshWindow();
            break;
        }
        case 5: {
            std::string composition = text, typedComposition = typed;
            if (inclusions() && (!S::PercentWithInclusions(text, n, composition) ||
                                 !S::PercentWithInclusions(typed, n, typedComposition))) {
                // Not the LE percentages and one volume fraction: left for the user to mend.
                markChanged(index);
                return;
            }
            enterComposition(composition, typedComposition);
            w_.RefreshWindow();
            break;
        }
        case 6: {
            const float before = value(layer, n);
            // Stored ahead of the composition, so that the amounts read back below already include
            // the new one.
            setValue(layer, n, v);
            keepTyped(layer, n, typed, before);
            std::vector<std::string> items;
            for (int j = 1; j <= n; ++j) items.push_back(vb::ExactText(value(layer, j)));
            items.push_back(text);
            enterComposition(joined(items));
            w_.RefreshWindow();
            break;
        }
        case 7:
        case 8:
        case 9: {
            // These three belong to the structure and not to the profile, so they are written to
            // the structure file and no profile commit follows. The number of layers passes
            // through SurfaceLayers first, and the box then shows the number stored, not the one
            // typed.
            Mod::RoughnessRec& r = Mod::STRfile.Rough;
            float shown = v;
            if (index == 7) r.SurfSD = v;
            if (index == 8) r.SurfSep = v;
            if (index == 9) {
                r.SurfLayers = static_cast<std::int16_t>(S::SurfaceLayers(v, Mod::PRFfile.numLayers));
                shown = r.SurfLayers;
            }
            box.setEnabled(false);
            box.setText(vb::ShortText(shown));
            box.setEnabled(true);
            box.setBackColor(kWhite);
            Mod::WriteStructureFile(structureFileName());
            w_.Command3_Click(1);
            break;
        }
        default:
            break;
    }
}

void SimpleSimEditors::Label2_Click(int index) {
    if (index != 6) return;
    const S::SimpleSimProfile& p = work();
    const int column = p.numLEcols + 1;
    // Changes the flag of the current layer in the working copy and redraws the label. No commit
    // is made here.
    setValue(p.curLayer, column, S::ToggledFlag(value(p.curLayer, column)));
    ShowInclusions();
}

void SimpleSimEditors::mnuVar_Click() {
    if (!Mod::PRFfile.inclFL) return;
    Label2_Click(6);
    const S::SimpleSimProfile& p = work();
    const int column = p.numLEcols + 1;
    const float flag = std::nearbyint(value(p.curLayer, column));
    // The current layer is toggled first and its flag is then copied, so all layers end alike
    // instead of each being turned over. If the current one goes to 0, layers that already held 0
    // stay at 0.
    for (int k = 1; k <= p.numLayers; ++k) setValue(k, column, flag);
}

// Looks at the LE list and at boxes 0 to 5. A hidden box is passed over, as the roughness box may
// still have its colour after it was hidden.
bool SimpleSimEditors::NoPendingEdits() {
    if (w_.Combo2->BackColor() == kChanged) return false;
    for (int i = 0; i <= 5; ++i)
        if (w_.Text1(i).Visible() && changed(i)) return false;
    return true;
}

void SimpleSimEditors::EnterPendingEdits() {
    S::SimpleSimProfile& p = work();
    p.EnteringPending = true;
    // What was typed, taken before the LE list's entry or the first box's refresh rewrites
    // the boxes.
    std::array<bool, 6> pending{};
    std::array<std::string, 6> typed;
    for (int i = 0; i <= 5; ++i) {
        pending[static_cast<std::size_t>(i)] = w_.Text1(i).Visible() && changed(i);
        typed[static_cast<std::size_t>(i)] = w_.Text1(i).Text();
    }
    if (w_.Combo2->BackColor() == kChanged && Combo2Enter) Combo2Enter();
    for (int i = 0; i <= 5; ++i) {
        // An earlier entry may have closed the window, so this is asked again for each box. Boxes
        // are entered in rising order, and a later one builds on the values the earlier ones
        // stored.
        if (!pending[static_cast<std::size_t>(i)] || !w_.isLoaded()) continue;
        forms::TextBox& box = w_.Text1(i);
        // The entry of a previous box may have rewritten, whitened or locked this one. Text,
        // colour and enabled state are all put back, since Text1_KeyPress ignores a disabled box
        // and enter() a white one.
        box.setEnabled(true);
        box.setText(typed[static_cast<std::size_t>(i)]);
        markChanged(i);
        int enterKey = 13;
        Text1_KeyPress(i, enterKey);
    }
    p.EnteringPending = false;
    // An entry that was just put into canonical form or replaced is still marked, and then no
    // commit is made here, so the user can look at it first.
    if (w_.isLoaded() && NoPendingEdits()) w_.CommitProfile();
}

void SimpleSimEditors::Combo3_Click() {
    w_.Combo3_Click();
}

void SimpleSimEditors::Command2_Click(int index) {
    w_.Command2_Click(index);
}
