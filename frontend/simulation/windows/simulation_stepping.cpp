// The Simulation window's editing commands: the step buttons with their fix and direction
// switches, the link lists and their ":=" shortcuts, the layer commands (delete, add, split,
// join), Enter in the five boxes, the unit and step-mode labels, "S" and "99", the clicks in
// the two lists and the Tools menu. The arithmetic is in simulation_steps.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "frontend/main/mod_text.hpp"
#include "frontend/profile/number_entry.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/simulation/profile_arrays.hpp"
#include "frontend/simulation/simulation_rules.hpp"
#include "frontend/simulation/simulation_steps.hpp"
#include "frontend/simulation/windows/simulate2.hpp"
#include "frontend/simulation/windows/simulation_window.hpp"

namespace {

namespace S = Simulation;

// Character code of the Enter key, the one key that Text1_KeyPress acts on. Every other key passes
// through to the box unchanged.
constexpr int kEnter = 13;

const char* const kNoLayers =
    "No items selected, no action! (Increase/Decrease layer thickness warning)";
const char* const kNoElements =
    "No items selected, no action! (Increase/Decrease logical element concentration warning)";
const char* const kNoFix = "Fix not implemented yet";
// This tip and the next one belong to the two states of Label1(6). A click there swaps caption and
// tip together, and the word "mol" in the caption is what later decides how a typed element step
// is read.
const char* const kMolStepTip =
    "Size of step (in mol%) when stoichiometry of layer is changed.  Can be < 0.  Click to "
    "switch to 'raw' values.";
const char* const kRawStepTip =
    "Size of step when stoichiometry of layer is changed.  Can be < 0.  Click to switch to "
    "mol% values.";

void box(const std::string& text) {
    vb::MsgBox(text, vb::vbOKOnly);
}

}  // namespace

// Creates the stepping controls and connects them to their handlers. Several of these controls
// hold state in their own caption: the step buttons their direction, the "NoFix" buttons their
// switch. The handlers read the captions back, so a change of wording here must be matched where
// the captions are read.
void SimulationForm::buildSteppingControls() {
    struct Button {
        int index;
        const char* caption;
        const char* tip;
        float left, top, width;
    };
    // A designed button array whose clicks go to click with the button's index.
    auto designed = [](forms::ControlArray<forms::CommandButton>& array,
                       std::initializer_list<Button> buttons, std::function<void(int)> click) {
        // The handler captures the button by reference and asks for its index at click time, so
        // the array must keep each button at a fixed address for as long as the window can be
        // clicked. The callback is copied into the lambda because the local helper is gone when
        // the function returns.
        array.onLoad([click](forms::CommandButton& b) { b.Click = [click, &b] { click(b.Index()); }; });
        for (const Button& b : buttons) {
            forms::CommandButton& c = array.add(b.index);
            c.setCaption(b.caption);
            c.setToolTipText(b.tip);
            c.Move(b.left, b.top, b.width, 330);
        }
    };
    // The layer frame: the checks' buttons and "^C", "SJ" beside the list, the delete and add
    // row, then the thickness step row; the element frame ends with the content step row.
    designed(Command2,
             {{0, "Invert", "Invert the checks of the layers", 3360, 300, 700},
              {1, "Clear", "Remove the checks of the layers", 3360, 660, 700},
              {2, "Invert", "Invert the checks of the logical elements", 2100, 5340, 920},
              {3, "Clear", "Remove the checks of the logical elements", 3080, 5340, 920}},
             [this](int i) { Command2_Click(i); });
    Command7.setCaption("^C");
    Command7.setToolTipText("Add and delete act on the checked layers or on the selected one "
                            "(toggle)");
    Command7.Move(3360, 1020, 330, 330);
    Command7.Click = [this] { Command7_Click(); };
    Command8.setCaption("SJ");
    Command8.setToolTipText(
        "Left click splits the selected or checked layers, right click joins checked layers");
    Command8.Move(3720, 1020, 340, 330);
    Command8.Click = [this] { Command8_Click(); };
    Command8.MouseDown = [this](int button, int shift, float x, float y) {
        Command8_MouseDown(button, shift, x, y);
    };

    // The pictures of the switches are signs: the direction a step takes, where a layer goes.
    designed(Command5,
             {{0, "Delete Layer", "Delete selected layer", 180, 1380, 1380},
              {1, "Add Layer Below", "", 1620, 1380, 1680},
              {2, "^", "Layers are added above: click to add them below", 3360, 1380, 330},
              {3, "v", "Layers are added below: click to add them above", 3360, 1380, 330},
              {4, "-", "Thicknesses go down: click to make them go up", 2700, 1740, 330},
              {5, "+", "Thicknesses go up: click to make them go down", 2700, 1740, 330},
              {6, "-", "Amounts go down: click to make them go up", 2700, 5700, 330},
              {7, "+", "Amounts go up: click to make them go down", 2700, 5700, 330}},
             [this](int i) { Command5_Click(i); });
    // Leaves 3, 4 and 6 showing: add below, thicknesses down, amounts down. This agrees with the
    // "Decrease" captions given to the two step buttons below. A different starting direction
    // needs both places changed.
    for (int i : {2, 5, 7}) Command5(i).setVisible(false);
    // The add button was created with an empty tip because its wording depends on the copy and
    // above/below switches, so it is composed here from them.
    Command5(1).setToolTipText(AddDelTip(1));

    // The switch of step button i is button i + 2: 0 goes with 2 for thickness, 1 goes with 3 for
    // contents. Command4_Click relies on this spacing.
    designed(Command4,
             {{0, "Decrease Layer Thickness", "Step the thickness of the checked layers", 180,
               1740, 2460},
              {1, "Decrease Log Elt content",
               "Step the amounts of the checked logical elements in the checked layers", 180,
               5700, 2460},
              {2, "NoFix", "", 3090, 1740, 900},
              {3, "NoFix", "", 3090, 5700, 900}},
             [this](int i) { Command4_Click(i); });
    for (int i : {2, 3}) Command4(i).setToolTipText(S::FixTip(i, "NoFix"));

    // The ":=" shortcuts before their link lists.
    struct Link {
        int index;
        const char* tip;
        float left, top;
    };
    const Link links[] = {
        {4,
         "You can make the step size for this layer equal to the step size for the specified "
         "layer. Left click selects current layer, right click does the same for whole array",
         2700, 2520},
        {10,
         "You can make the step sizes for logical elements in this layer equal to the step "
         "sizes in the specified layer.   Left click selects current layer, right click does "
         "the same for whole array",
         2700, 2880},
        {5,
         "You can make the step size for this logical element equal to the step size for the "
         "specified logical element.   Left click selects current logical element, right click "
         "does the same for whole array",
         2130, 5010}};
    // Labels 4, 10 and 5 act on link lists Combo1(0), Combo1(2) and Combo1(1) in that order. The
    // pairing is made in Label1_MouseDown, not by the numbers themselves.
    for (const Link& l : links) {
        forms::Label& label = Label1.add(l.index);
        label.setCaption(":=");
        label.setToolTipText(l.tip);
        label.Move(l.left, l.top, 240, 255);
    }
    Label1(6).setToolTipText(kMolStepTip);
    Label1.onLoad([this](forms::Label& l) {
        l.MouseDown = [this, &l](int button, int shift, float x, float y) {
            Label1_MouseDown(l.Index(), button, shift, x, y);
        };
    });
    Text1.onLoad([this](forms::TextBox& t) {
        t.KeyPress = [this, &t](int& key) { Text1_KeyPress(t.Index(), key); };
    });
    Combo1.onLoad(
        [this](forms::ComboBox& c) { c.Click = [this, &c] { Combo1_Click(c.Index()); }; });

    Label3.setCaption("S");
    Label3.setToolTipText("Rep-Sim window visible or not (toggle)");
    Label3.setBorderStyle(1);
    Label3.setAlignment(2);
    Label3.Move(2820, 6120, 240, 285);
    Label3.Click = [this] { Label3_Click(); };
    Label4.Click = [this] { Label4_Click(); };
}

void SimulationForm::buildToolsMenu() {
    forms::Menu& tools = menu("mnuTools", "&Tools");
    tools.add("mnuSigFigsMore", "&More significant figures").Click = [this] {
        mnuSigFigsMore_Click();
    };
    tools.add("mnuSigFigsLess", "&Less significant figures").Click = [this] {
        mnuSigFigsLess_Click();
    };
    tools.add("mnuMoreSpaces", "M&ore Spaces").Click = [this] { mnuMoreSpaces_Click(); };
    tools.add("mnuLessSpaces", "L&ess Spaces").Click = [this] { mnuLessSpaces_Click(); };
    tools.add("mnuSetDefaultTextbox", "Set current Textboxes as defaul").Click = [this] {
        mnuSetDefaultTextbox_Click();
    };
}

// Turns the checks of a list into line numbers counted from 1, as the layer and element functions
// expect, while list rows count from 0. Checks on rows 0 and 2 give {1, 3}. The result is in
// ascending order, which the split command needs when it walks it backwards; with no checks it is
// empty.
std::vector<int> SimulationForm::checkedLines(const forms::ListBox& list) {
    std::vector<int> lines;
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.Selected(i)) lines.push_back(i + 1);
    return lines;
}

// Sets one check without running the list's click handler. List1_Click and List2_Click return at
// once while their list is disabled, so neither the selection nor the copy mode changes here.
void SimulationForm::setCheck(forms::ListBox& list, int i, bool checked) {
    const bool enabled = list.Enabled();
    // The highlighted row is remembered and put back, so that changing a check leaves the
    // highlight where it was. The enabled state is likewise restored to what it was rather than
    // set to true, so a caller that has already disabled the list keeps it disabled.
    const int highlighted = list.ListIndex();
    list.setEnabled(false);
    list.setSelected(i, checked);
    if (highlighted < list.ListCount()) list.setListIndex(highlighted);
    list.setEnabled(enabled);
}

// ---------------------------------------------------------------- steps

void SimulationForm::Command4_Click(int index) {
    if (index == 2 || index == 3) {
        forms::CommandButton& fix = Command4(index);
        const S::FixSwitchState state = S::FixSwitchPress(index, fix.Caption());
        fix.setCaption(state.caption);
        if (state.notImplemented) box(kNoFix);
        fix.setToolTipText(state.tooltip);
        return;
    }
    if (index != 0 && index != 1) return;
    if (!S::HasLayer(S::SelLayer)) return;
    // Direction and switch state are taken from the captions: Command5_Click writes the step
    // button's caption when the direction is changed, and the switch branch above writes "Fix" or
    // its opposite.
    const float sign = S::StepSign(Command4(index).Caption());
    const bool fixed = Command4(index + 2).Caption() == "Fix";
    const std::vector<int> layers = checkedLines(List1);
    if (index == 0) {
        if (layers.empty()) {
            box(kNoLayers);
            return;
        }
        if (fixed) {
            box(kNoFix);
        } else {
            // The highlight is saved before the rows are rewritten and selected again afterwards,
            // so the boxes show the stepped values of the same layer. Layer r is list row r - 1.
            const int highlighted = List1.ListIndex();
            S::StepThickness(layers, sign);
            for (int r : layers) List1.setList(r - 1, S::LayerRowText(r, S::Decimals));
            RefreshField(0);
            int p = highlighted;
            SelList1(p);
        }
    } else {
        const std::vector<int> elements = checkedLines(List2);
        if (elements.empty()) {
            box(kNoElements);
            return;
        }
        if (fixed) {
            box(kNoFix);
        } else if (!layers.empty()) {
            // Contents are stepped for each pairing of checked layers and checked elements, which
            // is why both lists are handed over. The layer rows are rewritten, but it is the
            // element highlight that is restored, since the second list is the one being worked
            // with.
            const int highlighted = List2.ListIndex();
            S::StepContents(layers, elements, sign);
            for (int r : layers) List1.setList(r - 1, S::LayerRowText(r, S::Decimals));
            RefreshField(2);
            int p = highlighted;
            SelList2(p);
        }
    }
    if (Command4(0).BackColor() == kActionColor) Command3_Click(0);
}

void SimulationForm::Command2_Click(int index) {
    // The index carries two choices: below 2 means the layer list, otherwise the element list;
    // even inverts, odd clears. Index 2, for example, inverts the element checks and 3 clears
    // them.
    forms::ListBox& list = index < 2 ? List1 : List2;
    for (int i = 0; i < list.ListCount(); ++i)
        setCheck(list, i, index % 2 == 0 ? !list.Selected(i) : false);
}

// Stores a newly chosen link for the selected layer or element and adapts the step boxes to it. It
// also runs when code moves the list, so code that fills or moves a list without wanting a link
// change disables it first.
void SimulationForm::Combo1_Click(int index) {
    forms::ComboBox& list = Combo1(index);
    const int item = list.ListIndex();
    if (!list.Enabled() || item < 0 || !S::HasLayer(S::SelLayer)) return;
    const S::LinkChange change = S::ChangeLink(index, item);
    // ChangeLink can ask for the list to show item 1 instead of the chosen one. The list is
    // disabled during that move so that this handler does not run a second time, and the count is
    // tested because item 1 may not exist.
    if (change.toFirstItem && list.ListCount() > 1) {
        list.setEnabled(false);
        list.setListIndex(1);
        list.setEnabled(true);
    }
    if (index == 0) {
        // A step box is open for typing only while the step is the layer's or element's own; a
        // linked step is shown but cannot be edited. List 0 governs the thickness step, lists 1
        // and 2 the element step, and list 2 also locks or opens the per-element list 1.
        Text1(1).setEnabled(change.own);
    } else {
        Text1(4).setEnabled(change.own);
        if (index == 2) Combo1(1).setEnabled(change.own);
    }
    // The linked steps in the units their boxes show.
    int unit = -1;
    // UnitLabel supplies the unit in use through its second argument; a value still negative
    // afterwards is treated as unit 0.
    UnitLabel(1, unit);
    S::ComputeFieldDisplay(1, unit < 0 ? 0 : unit);
    showField(1);
    ShowElementStep();
}

// ---------------------------------------------------------------- layer structure

std::string SimulationForm::AddDelCaption(int which) const {
    return S::AddDelCaption(which, copyChecked_, above_);
}

std::string SimulationForm::AddDelTip(int which) const {
    return S::AddDelTip(which, copyChecked_, above_);
}

// Rewrites captions and tips of the delete and add buttons. It has to follow each change of
// copyChecked_ or above_, otherwise the buttons announce a different action from the one a click
// performs.
void SimulationForm::setAddDelButtons() {
    for (int i = 0; i < 2; ++i) {
        Command5(i).setCaption(AddDelCaption(i));
        Command5(i).setToolTipText(AddDelTip(i));
    }
}

void SimulationForm::refreshFields() {
    RefreshField(0);
    RefreshField(1);
}

// Handles the whole button row: 4 to 7 switch step directions, 2 and 3 switch where layers go, 0
// deletes and 1 adds. The switches work without a selected layer; deleting and adding do not.
void SimulationForm::Command5_Click(int index) {
    if (index >= 4 && index <= 7) {
        const S::DirectionSwitch d = S::DirectionSwitchOf(index);
        Command5(index).setVisible(false);
        Command5(d.partner).setVisible(true);
        Command4(d.stepButton).setCaption(d.caption);
        return;
    }
    if (index == 2 || index == 3) {
        Command5(index).setVisible(false);
        Command5(index == 2 ? 3 : 2).setVisible(true);
        // Pressing "v" (3) means the user wants layers above from now on, so above_ becomes true
        // and "^" appears in its place; pressing "^" (2) does the reverse.
        above_ = index == 3;
        setAddDelButtons();
        return;
    }
    if (!S::HasLayer(S::SelLayer)) return;
    if (index == 0) {
        if (S::NumLayers == 1) {
            box("Can't delete the last layer!");
            return;
        }
        if (copyChecked_) {
            const int remembered = S::SelLayer;
            // Works from the bottom up because each removal renumbers the layers below it. With 2
            // and 4 checked, 4 goes first and 2 is still number 2 when its turn comes. The
            // selected number is kept aside, since DeleteLayer changes S::SelLayer on each pass.
            for (int i = S::NumLayers; i >= 1; --i)
                if (List1.Selected(i - 1)) DeleteLayer(i, true);
            int p = remembered - 1;
            SelList1(p);
        } else {
            DeleteLayer(S::SelLayer, above_);
        }
        return;
    }
    if (index != 1) return;
    if (!copyChecked_) {
        CopyLayer(S::SelLayer);
        return;
    }
    // Copies of the checked layers, in their order, below or above the selected layer, which
    // stays selected.
    const std::vector<int> sources = checkedLines(List1);
    // All source rows are taken before the first insertion, because inserting shifts the numbers
    // of the layers that follow and a later source would then be read from the wrong place.
    // Without checks there is nothing to copy and the loop does not run.
    std::vector<S::LayerRows> rows;
    for (int r : sources) rows.push_back(S::TakeLayerRows(r));
    int selected = S::SelLayer;
    // Example with layer 2 selected and 1 and 4 checked. Below: the copies become layers 3 and 4
    // and the selection stays 2. Above: they become 2 and 3, while the selection moves 2, 3, 4
    // along with its layer. In both cases the copies keep the order of their sources.
    int at = above_ ? selected : selected + 1;
    for (const S::LayerRows& row : rows) {
        S::InsertLayerRows(row, at);
        // The list is disabled while it receives the row so that List1_Click does not take the
        // insertion for a user's choice and change the selection or copy mode.
        List1.setEnabled(false);
        List1.AddItem(S::LayerRowText(at, 0), at - 1);
        List1.setEnabled(true);
        if (above_) ++selected;
        ++at;
        refreshFields();
        int p = selected - 1;
        SelList1(p);
        Command6_Click(4);
    }
}

// Puts a copy of layer p directly below it, as p + 1; numbers under 1 are taken as 1. At the end
// it reselects S::SelLayer, not p, so a caller copying another layer must set S::SelLayer first,
// as the split command does.
void SimulationForm::CopyLayer(int p) {
    if (p < 1) p = 1;
    if (!S::HasLayer(p)) return;
    S::InsertLayerRows(S::TakeLayerRows(p), p + 1);
    const std::string text = S::LayerRowText(p, 0);
    List1.setEnabled(false);
    // The original's row is rewritten too, since the split command halves the thickness just
    // before calling and the old text would still show the full one. In AddItem the zero-based
    // position p is the line after the original.
    List1.setList(p - 1, text);
    List1.AddItem(text, p);
    List1.setListIndex(p - 1);
    List1.setEnabled(true);
    refreshFields();
    reselectLayer();
    Command6_Click(4);
}

// Removes layer p from the data first and leaves the list alone if that is refused, so both keep
// the same number of rows.
void SimulationForm::DeleteLayer(int p, bool above) {
    if (!S::DeleteLayerRows(p)) return;
    List1.setEnabled(false);
    List1.setSelected(p - 1, false);
    List1.RemoveItem(p - 1);
    List1.setEnabled(true);
    Command6_Click(4);
    // With above set, the selection moves one layer up; otherwise it keeps its number and so lands
    // on the layer that moved up into the gap. Deleting the selected layer 3 gives layer 2 in the
    // first case and the former layer 4 in the second.
    int s = S::SelLayer;
    if (above) --s;
    S::SelLayer = static_cast<std::int16_t>(s);
    int position = s - 1;
    SelList1(position);
}

void SimulationForm::Command7_Click() {
    copyChecked_ = !copyChecked_;
    setAddDelButtons();
}

// Left button splits, right button joins. In both, t follows the layer that was selected while
// CopyLayer or DeleteLayer change S::SelLayer, and the selection is set from t at the end.
void SimulationForm::Command8_MouseDown(int button, int, float, float) {
    if (!S::HasLayer(S::SelLayer)) return;
    if (button == forms::vbLeftButton) {
        int t = S::SelLayer;
        const std::vector<int> checked = checkedLines(List1);
        if (checked.empty()) {
            // Halving before copying gives two equal layers whose thicknesses add up to the old
            // one; a thickness of 10 becomes 5 and 5. The selection then goes to the lower half.
            S::PRFarr(t, 0) /= 2;
            CopyLayer(t);
            ++t;
        } else {
            // Goes through the checked layers from the bottom, so a split never shifts one that is
            // still waiting.
            for (auto d = checked.rbegin(); d != checked.rend(); ++d) {
                setCheck(List1, *d - 1, false);
                S::SelLayer = static_cast<std::int16_t>(*d);
                S::PRFarr(*d, 0) /= 2;
                CopyLayer(*d);
                // Each split at or above the selected layer pushes it down by one. With 3 selected
                // and 2 and 3 checked, splitting 3 makes t 4 and splitting 2 makes it 5, the lower
                // half of the former layer 3.
                if (t >= *d) ++t;
            }
        }
        int p = t - 1;
        SelList1(p);
        return;
    }
    if (button != forms::vbRightButton) return;
    std::vector<bool> checked;
    for (int i = 0; i < List1.ListCount(); ++i) checked.push_back(List1.Selected(i));
    // The search yields the first and last layer of a run of neighbouring checked layers, or a
    // refusal: 1 for too few checks, 2 when no checked layers touch. Nothing has been altered yet
    // when a refusal returns.
    const S::JoinRun run = S::FindJoinRun(checked);
    if (run.refusal == 1) {
        box("You must have more than one checked layers to join!");
        return;
    }
    if (run.refusal == 2) {
        box("You must have at least one pair of contiguous checked layers to join!");
        return;
    }
    int t = S::SelLayer;
    // The joined values are stored in the first layer of the run, after which the others are
    // deleted from the last upwards so that their numbers stay valid during the loop.
    S::JoinLayers(run.first, run.last);
    setCheck(List1, run.first - 1, false);
    for (int r = run.last; r > run.first; --r) DeleteLayer(r, false);
    // The selection stays on its layer; a joined one is the new layer.
    if (t > run.last) {
        t -= run.last - run.first;
    } else if (t > run.first) {
        t = run.first;
    }
    List1.setList(run.first - 1, S::LayerRowText(run.first, 0));
    // The boxes show the joined layer's sums, as the list and the file hold them.
    refreshFields();
    int p = t - 1;
    SelList1(p);
}

// ---------------------------------------------------------------- entry

bool SimulationForm::EntryIsNumbers(int index, const std::string& text) {
    return index == 2 ? Mod::HoldsNumbers(text) : Mod::HoldsNumber(text);
}

// Normal background of an entry box, also used to remove the refusal colour. Boxes 1 and 4 hold
// step sizes and always have the window colour; the others turn grey while Command3(3) reads
// "Stop".
forms::Color SimulationForm::EntryColor(int index) {
    if (index == 1 || index == 4) return forms::vbWindowBackground;
    return Command3(3).Caption() == "Stop" ? forms::vbButtonFace : kEntryActiveColor;
}

void SimulationForm::SelList1Again() {
    int p = S::SelLayer - 1;
    SelList1(p);
}

// Enter confirms what is typed in one of the five boxes for the selected layer. The text is
// checked, then stored; for thickness, composition and roughness (0, 2, 3) the layer's list row is
// rewritten as well. The step boxes 1 and 4 return early because they do not change that row.
void SimulationForm::Text1_KeyPress(int index, int& keyAscii) {
    if (keyAscii != kEnter) return;
    // Clearing the key code consumes the key, so the box does not process Enter itself.
    keyAscii = 0;
    const int s = S::SelLayer;
    if (!S::HasLayer(s) || index < 0 || index > 4) return;
    int unit = -1;
    // Only boxes 0 to 2 have a unit label; roughness and element step go on with unit 0.
    if (index <= 2) UnitLabel(index, unit);
    if (unit < 0) unit = 0;
    forms::TextBox& text = Text1(index);
    if (!EntryIsNumbers(index, text.Text())) {
        // A text that is no number is not taken as 0: the box keeps the value it showed.
        if (index <= 2) {
            RefreshField(index);
        } else if (index == 3) {
            SelList1Again();
        } else {
            ShowElementStep();
        }
        text.setBackColor(kRefusedColor);
        return;
    }
    text.setBackColor(EntryColor(index));
    std::string line;
    switch (index) {
        case 0: {
            const float v = static_cast<float>(vb::Val(text.Text()));
            if (!S::EnterThickness(s, unit, v)) {
                RefreshField(0);
                return;
            }
            // The box is normalised before the row text is built, because ThicknessEntryLine reads
            // the box's text together with the present row.
            text.setText(vb::PlainText(v));
            line = S::ThicknessEntryLine(text.Text(), List1.List(s - 1));
            break;
        }
        case 1: {
            const float v = static_cast<float>(vb::Val(text.Text()));
            if (S::EnterThicknessStep(s, unit, v)) {
                text.setText(vb::PlainText(v));
            } else {
                RefreshField(1);
            }
            return;
        }
        case 2: {
            const S::CompositionEntry entry = S::EnterComposition(s, unit, text.Text());
            if (entry == S::CompositionEntry::Refused) {
                RefreshField(2);
                return;
            }
            // Entering a composition can set the layer's thickness to zero; the thickness box has
            // to follow, as nothing else on this path rewrites it.
            if (entry == S::CompositionEntry::ThicknessZeroed) Text1(0).setText("0");
            line = S::CompositionEntryLine(s);
            break;
        }
        case 3: {
            // The box shows the value that EnterRoughness returns, not the typed text.
            const float p = S::EnterRoughness(s, text.Text());
            text.setText(vb::PlainText(p));
            line = S::RoughnessEntryLine(s);
            break;
        }
        default: {
            const float v = static_cast<float>(vb::Val(text.Text()));
            // The caption of the mode label tells whether the number is in mol% or raw. In mol%
            // mode the typed text stays as it is; in raw mode it is rewritten as a plain number.
            const bool mol = Label1(6).Caption().find("mol") != std::string::npos;
            S::EnterElementStep(s, mol, v);
            if (!mol) text.setText(vb::PlainText(v));
            return;
        }
    }
    // Disabled around the change so that setting the row and highlight does not run List1_Click,
    // which would select the layer again in the middle of the entry.
    List1.setEnabled(false);
    List1.setList(s - 1, line);
    List1.setListIndex(s - 1);
    List1.setEnabled(true);
    Command6_Click(4);
}

// ---------------------------------------------------------------- labels and lists

void SimulationForm::Label1_MouseDown(int index, int button, int, float, float) {
    switch (index) {
        case 0:
        case 1:
        case 2:
            ThicknessType(index, button == forms::vbRightButton ? -1 : 0);
            return;
        case 4:
        case 10: {
            if (!S::HasLayer(S::SelLayer)) return;
            const int remembered = S::SelLayer;
            forms::ComboBox& list = Combo1(index == 4 ? 0 : 2);
            if (button == forms::vbLeftButton) {
                // Moving the list to its last item while it is enabled runs Combo1_Click, and that
                // is what stores the link.
                list.setListIndex(list.ListCount() - 1);
            } else if (button == forms::vbRightButton) {
                // The right button selects each layer in turn and chooses item i for layer i, so
                // that the link is stored for the layer then selected. With three layers, items 1,
                // 2 and 3 are chosen. The count test skips items the list does not have, and the
                // earlier selection is restored afterwards.
                for (int i = 1; i <= S::NumLayers; ++i) {
                    int p = i - 1;
                    SelList1(p);
                    if (i < list.ListCount()) list.setListIndex(i);
                }
            } else {
                return;
            }
            int p = remembered - 1;
            SelList1(p);
            return;
        }
        case 5: {
            if (!S::HasLayer(S::SelLayer) || S::SelLE < 1) return;
            const int remembered = S::SelLE;
            forms::ComboBox& list = Combo1(1);
            if (button == forms::vbLeftButton) {
                list.setListIndex(list.ListCount() - 1);
            } else if (button == forms::vbRightButton) {
                for (int i = 1; i <= S::NumLayers; ++i) {
                    int p = i - 1;
                    SelList1(p);
                    for (int j = 1; j <= S::NumLE; ++j) {
                        int e = j - 1;
                        SelList2(e);
                        // Combo1_Click ignores a disabled list, and a layer linked through list 2
                        // has this one disabled, so it is enabled before each choice. Item j is
                        // chosen for element j in every layer.
                        list.setEnabled(true);
                        if (j < list.ListCount()) list.setListIndex(j);
                    }
                }
            } else {
                return;
            }
            int e = remembered - 1;
            SelList2(e);
            return;
        }
        case 6: {
            forms::Label& mode = Label1(6);
            // The caption itself stores the mode, and Text1_KeyPress searches it for "mol". The
            // new captions must therefore differ in that word. The step box is refreshed only when
            // there is an element whose step it can show.
            if (mode.Caption().find("mol") != std::string::npos) {
                mode.setCaption("Step Size: raw");
                mode.setToolTipText(kRawStepTip);
            } else {
                mode.setCaption("Step Size: mol%");
                mode.setToolTipText(kMolStepTip);
            }
            if (S::HasLayer(S::SelLayer) && S::SelLE >= 1) ShowElementStep();
            return;
        }
        default:
            return;
    }
}

void SimulationForm::Label3_Click() {
    // Whether the window is loaded is tested first, so its visibility is asked only of a window
    // that exists. Hiding leaves it loaded.
    if (forms::isLoaded<Simulate2>() && forms::the<Simulate2>().Visible()) {
        forms::the<Simulate2>().Hide();
    } else {
        SimulationWindows::ShowSimulate2();
    }
}

void SimulationForm::Label4_Click() {
    // The process figure for the engine is fetched at the click and is not updated by this handler
    // in between.
    Label4.setCaption(vb::PlainText(Mod::Module2::GetProcesses(Mod::kEngineImage)));
}

void SimulationForm::List1_Click() {
    // A disabled list means that code, not the user, is changing it; this test is what all the
    // disable and enable pairs around list changes rely on.
    if (!List1.Enabled()) return;
    int p = List1.ListIndex();
    SelList1(p);
    // A click on the list sets the copy mode anew: any check switches add and delete to the
    // checked layers, none switches them back to the selected one. This overrides an earlier
    // choice made with "^C".
    copyChecked_ = List1.SelCount() > 0;
    setAddDelButtons();
}

void SimulationForm::List2_Click() {
    if (!List2.Enabled()) return;
    int p = List2.ListIndex();
    SelList2(p);
}

// ---------------------------------------------------------------- Tools menu

// The selected layer again, so that the boxes take the new format.
void SimulationForm::reselectLayer() {
    int p = S::SelLayer - 1;
    SelList1(p);
}

void SimulationForm::mnuSigFigsMore_Click() {
    S::Decimals = S::MoreSigFigs(S::Decimals);
    reselectLayer();
}

void SimulationForm::mnuSigFigsLess_Click() {
    S::Decimals = S::LessSigFigs(S::Decimals);
    reselectLayer();
}

void SimulationForm::mnuMoreSpaces_Click() {
    S::Separator = S::MoreSpaces(S::Separator);
    reselectLayer();
}

void SimulationForm::mnuLessSpaces_Click() {
    S::Separator = S::LessSpaces(S::Separator);
    reselectLayer();
}

void SimulationForm::mnuSetDefaultTextbox_Click() {
    // Copies the five texts as they stand, including one typed but not yet confirmed with Enter;
    // no number check is made here.
    for (int i = 0; i < 5; ++i) S::DefaultTexts[static_cast<std::size_t>(i)] = Text1(i).Text();
}
