// The logical element editor's window: opening on a copy of STRedit, the LE, molecule and
// sub-molecule lists, the element and sub-molecule views, the rebuild of the molecule text,
// the value boxes, the text tools, the check and the ways out.

#include "frontend/structure/windows/structure5.hpp"
#include "frontend/structure/windows/molecule_tools.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/window_place.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_id.hpp"
#include "frontend/structure/element_list_parser.hpp"
#include "frontend/structure/le_editor.hpp"
#include "frontend/structure/molecule_parser.hpp"
#include "frontend/structure/molecule_text.hpp"
#include "frontend/structure/structure_compare.hpp"
#include "frontend/structure/structure_editor.hpp"
#include "frontend/structure/windows/structure4.hpp"

namespace LE = Mod::LogicalElementEditor;

namespace Mod {
// One pointer shared by the whole program and handed out by reference, so whoever provides the
// picker assigns through this call. It starts as null, and Command3_Click tests it before opening.
ElementPickerLink*& elementPicker() {
    static ElementPickerLink* picker = nullptr;
    return picker;
}
}  // namespace Mod

namespace {

// Marks text that is edited but not yet accepted. Text1_Change and the Change handler of the value
// boxes set it; a rebuild or a passed check puts the window colour back.
constexpr forms::Color kChanged = Mod::StructureEditor::kChangedColour;
// The window's height: its bottom row of buttons below the note, inside its client area.
constexpr float kHeight = 5800;

std::string shortForm(float v) {
    return vb::ShortText(v);
}
std::string fullForm(float v) {
    return vb::PlainText(v);
}
// Lets RebuildMolecule compare the text box with the LE list entry without regard to letter case
// or extra blanks.
std::string lowerSqueezed(const std::string& t) {
    return Mod::SqueezeBlanks(Mod::LowerText(t));
}
// The window's test for what an entry is: more than 2 items makes a molecule, 2 or fewer a single
// element. Text1_KeyPress sorts the LEs by it and Text1_MouseUp uses it to offer deletion.
int itemCount(const std::string& t) {
    std::string sep;
    return Mod::NumItems(t, sep);
}

}  // namespace

namespace StructureWindows {
void ShowStructure5() {
    Structure5& w = forms::the<Structure5>();
    w.Show();
    w.setWindowState(0);
    w.SetFocus();
}
}  // namespace StructureWindows

int Structure5::StepIndex(int cur, bool forward, int count, bool skipBlank) {
    return LE::StepIndex(cur, forward, count, skipBlank);
}

std::string Structure5::LabelNumber(const std::string& label, int n) {
    return LE::LabelNumber(label, n);
}

Structure5::Structure5()
    : Form("Structure5", true),
      Combo2(*this, "Combo2", 2),
      Combo1(*this, "Combo1", 2),
      List1(Frame2, "List1",
            [this](forms::Container& c, const std::string& n) {
                // The style is read when an element is added, not when the array is constructed,
                // so layOut must set nextListStyle_ before each List1.add.
                return std::make_unique<forms::ListBox>(c, n, false, 0, nextListStyle_);
            }),
      Command4(*this, "Command4", [this](forms::Container& c, const std::string& n) {
          return std::make_unique<forms::CommandButton>(nextParent_ ? *nextParent_ : c, n);
      }) {
    setCaption("Edit Element in Logical Element List");
    Move(0, 0, 6500, kHeight);
    layOut();
    // Zeroing the key swallows typing, so the entries can only be picked. The handlers rely on
    // this because they use the entry's index to look up ElList, MolList or a sub-molecule number.
    for (forms::ComboBox* c : {&Combo1, &Combo2, &Combo3}) c->KeyPress = [](int& key) { key = 0; };
    Combo1.Click = [this] { Combo1_Click(); };
    Combo2.Click = [this] { Combo2_Click(); };
    Combo3.Click = [this] { Combo3_Click(); };
    List1.onLoad([this](forms::ListBox& l) { l.Click = [this, &l] { List1_Click(l.Index()); }; });
    Command4.onLoad(
        [this](forms::CommandButton& b) { b.Click = [this, &b] { Command4_Click(b.Index()); }; });
    // Handlers are attached after layOut has filled the boxes with placeholder text, so that
    // filling does not run the Change handler.
    Text2.onLoad([this](forms::TextBox& b) {
        b.Change = [&b] { b.setBackColor(kChanged); };
        b.KeyPress = [this, &b](int& key) { Text2_KeyPress(b.Index(), key); };
    });
    Command3.onLoad(
        [this](forms::CommandButton& b) { b.Click = [this, &b] { Command3_Click(b.Index()); }; });
    Label7.onLoad([this](forms::Label& l) { l.Click = [this, &l] { Label7_Click(l.Index()); }; });
    Command2.onLoad(
        [this](forms::CommandButton& b) { b.Click = [this, &b] { Command2_Click(b.Index()); }; });
    Frame1.onLoad([this](forms::Frame& f) {
        // The handlers here switch the combo boxes off while changing them, and a box that is off
        // ignores its Click. A click on either frame switches both on again.
        f.Click = [this] {
            Combo1.setEnabled(true);
            Combo2.setEnabled(true);
        };
        f.DblClick = [] { vb::MsgBox("Help", vb::vbOKOnly, "Structure5.LogicalElementFrame Help"); };
    });
    Label2.Click = [this] { Label2_Click(); };
    Text1.Change = [this] { Text1_Change(); };
    Text1.KeyPress = [this](int& key) { Text1_KeyPress(key); };
    Text1.MouseDown = [this](int, int, float, float) { Text1_MouseDown(); };
    Text1.MouseUp = [this](int button, int, float, float) { Text1_MouseUp(button); };
    Command1.Click = [this] { Command1_Click(); };
    Command5.Click = [this] { Command5_Click(); };
    Load = [this] { Form_Load(); };
    Unloaded = [this](int& cancel) { Form_Unload(cancel); };
}

void Structure5::layOut() {
    // Frame1 index 1 holds the LE list and index 0 the molecule list; the click handlers address
    // the frames by these numbers.
    forms::Frame& les = Frame1.add(1);
    les.Move(120, 60, 3000, 720);
    les.setCaption("Logical Element List");
    les.setToolTipText(
        "The list of logical element names appears in the order of the structure file. Double "
        "click frame for further help.  ");
    forms::Frame& mols = Frame1.add(0);
    mols.Move(3240, 60, 3120, 720);
    mols.setCaption("Molecule List");
    // The lists live in their frames; the combo boxes were made on the form.
    Combo2.Move(3240 + 120, 60 + 270, 2280, 315);
    Combo1.Move(120 + 120, 60 + 270, 2160, 315);
    // The combo boxes are children of the form, so the frame's origin is added to the inner
    // offset: 120 + 120 = 240 across and 60 + 270 = 330 down for the frame at 120, 60.
    Combo2.Move(120 + 120, 60 + 270, 2160, 315);
    Combo1.Move(3240 + 120, 60 + 270, 2280, 315);
    // Over the frames they show in, which were made after them.
    Combo1.ZOrder(0);
    Combo2.ZOrder(0);
    const char* const tips[] = {"Select next molecule",           "Select previous molecule",
                                "Select next element",            "Select previous element",
                                "Select next logical element",    "Select previous logical element",
                                "Select next sub-molecule",       "Select previous sub-molecule"};
    const char* const arrows[] = {">", "<", ">", "<", ">", "<", ">", "<"};
    // Buttons come in pairs, even for next and odd for previous, and index / 2 names the list;
    // Command4_Click decodes the same scheme. Button 5 lands at 120 + 2340 + 300 = 2760, the
    // second of the LE pair.
    for (int i = 0; i < 8; ++i) {
        float left = 0, top = 0;
        if (i < 2) {
            left = 3240 + 2460 + 300.0f * i;
            top = 330;
        } else if (i < 4) {
            left = 4980 + 300.0f * (i - 2);
            top = 840 + 1230;
        } else if (i < 6) {
            left = 120 + 2340 + 300.0f * (i - 4);
            top = 330;
        } else {
            left = 4980 + 300.0f * (i - 6);
            top = 840 + 2100;
        }
        forms::CommandButton& b = Command4.add(i);
        b.Move(left, top, 285, 300);
        b.setCaption(arrows[i]);
        b.setToolTipText(tips[i]);
    }

    Frame2.Move(120, 840, 6240, 3600);
    Frame2.setCaption("Sub-Molecules for Logical Element ");
    Text1.Move(120, 270, 5400, 285);
    Label4.Move(5580, 300, 540, 240);
    Label4.setCaption("132");
    Label4.setToolTipText("Displays number of characters in the logical element name (132 max!)");
    StructureWindows::AddMoleculeTools(Label7, 120, 630, 330, 270);
    const char* const commands3[] = {"Edit Element", "Delete Element", "Add Element"};
    const char* const tips3[] = {
        "Replaces highlighted selection with element (or molecule if more than one element is "
        "highlighted)",
        "Deletes selected element(s)", "Adds element or sub-molecule at the cursor"};
    for (int i = 0; i < 3; ++i) {
        forms::CommandButton& b = Command3.add(i);
        // Buttons 0 and 1 share the place at 1140 because button 0 stays hidden; button 2 follows
        // at 1140 + 1500 = 2640.
        b.Move(1140 + 1500.0f * (i == 0 ? 0 : i - 1), 600, 1440, 315);
        b.setCaption(commands3[i]);
        b.setToolTipText(tips3[i]);
    }
    // "Edit Element" has no action here.
    Command3(0).setVisible(false);
    Label5.Move(4260, 630, 900, 240);
    Label5.setCaption("Label5");
    Label5.setToolTipText("Cursor position, for debug purposes");
    const char* const captions1[] = {"Sub-Molecule list", "Concentration list", "Density list"};
    const char* const tipsList[] = {
        "",
        "Relative concentration of each element  (checked values are fitted with the initial "
        "value given)",
        "Density of each submolecule in 1e22 atoms/cc (unchecked values are defaults)"};
    // The value columns take a number of seven digits beside its check mark whole.
    const float lefts[] = {120, 1920, 3480};
    const float widths[] = {1740, 1500, 1380};
    // Two lines for each caption: "Element list for sub-mol #12" is wider than its list.
    for (int i = 0; i < 3; ++i) {
        forms::Label& l = Label1.add(i);
        l.Move(lefts[i], 990, widths[i] + 60, 450);
        l.setWordWrap(true);
        l.setCaption(captions1[i]);
        // Must precede the add below, whose factory reads it. The name list takes style 0; the
        // amount and density lists take style 1, as their rows carry check marks.
        nextListStyle_ = i == 0 ? 0 : 1;
        forms::ListBox& list = List1.add(i);
        list.Move(lefts[i], 1455, widths[i], 1275);
        list.setToolTipText(tipsList[i]);
    }
    // Boxes 1 and 2 edit the lists of the same index, so there is no Text2(0); Combo3 takes the
    // place under the name list.
    for (int i = 1; i <= 2; ++i) {
        forms::TextBox& t = Text2.add(i);
        t.Move(lefts[i], 2790, widths[i], 285);
        t.setText("Text2");
    }
    Combo3.Move(lefts[0], 2790, widths[0], 315);
    Label2.Move(4980, 1620, 1140, 480);
    Label2.setWordWrap(true);
    Label2.setBorderStyle(1);
    Label2.setCaption("Show sub-molecules");
    Command5.Move(4980, 2790, 300, 285);
    Command5.setCaption("D");
    Command5.setToolTipText("Press this button to get the default density");

    Label3.Move(120, 4500, 6240, 420);
    Label3.setWordWrap(true);
    Label3.setCaption(
        "LE# is logical element number,  as listed in the \"Edit Structure File\" window");
    Command1.Move(120, 4980, 1000, 345);
    Command1.setCaption("Check");
    Command1.setToolTipText("Check the structure for legality - warns if illegal");
    forms::CommandButton& cancel = Command2.add(0);
    cancel.Move(5280, 4980, 1080, 345);
    cancel.setCaption("Cancel");
    cancel.setToolTipText("Exit without doing anything (Esc key)");
    cancel.setCancel(true);
    forms::CommandButton& save = Command2.add(1);
    save.Move(3960, 4980, 1260, 345);
    save.setCaption("Save and Exit");
    save.setToolTipText(
        "Exit, saving the new structure file into the structure file editor (Check: if problem "
        "don't exit)");
}

// ---- helpers ----

bool Structure5::parses(std::string text, Mod::MoleculeRec& m) const {
    // A probe of the text as it stands (a click into it, a list command): a text that does not
    // parse is the check's to report, once, when the user asks for it.
    std::int16_t P = 0;
    // The held messages go to a local list that is dropped and the text is a copy, so a probe
    // shows nothing and leaves the caller's string alone. A code of zero or below counts as
    // success.
    std::vector<Mod::MoleculeBox> held;
    return Mod::Parse_MolHeld(text, m, P, held) <= 0;
}

// Gives null for the blank entry (0), an LE number out of range, or an LE that is a single
// element, whose MolIndex is -1. The pointer leads into STRwork's molecule array, which
// Text1_KeyPress resizes, so do not keep it across a check.
const Mod::MoleculeRec* Structure5::moleculeOfLE(int le) const {
    const Mod::TargetRecList& t = STRwork.TRL;
    if (le < 1 || le > t.nLE) return nullptr;
    const int m = t.LogElt(le).MolIndex;
    if (m < 1 || m > t.MRL.nMol) return nullptr;
    return &t.MRL.Mol(m);
}

// Entry 0 of Combo1 is blank, so the list index is itself the molecule number and 0 means none
// chosen.
int Structure5::selectedMolecule() const {
    const int b = Combo1.ListIndex();
    return b >= 1 && b <= STRwork.TRL.MRL.nMol ? b : 0;
}

// With disable set, the lists also stay off while they are refilled, and List1_Click returns at
// once for a list that is off. The caller must follow with enableLists(true).
void Structure5::clearLists(bool disable) {
    for (int i = 0; i <= 2; ++i) {
        List1(i).Clear();
        if (disable) List1(i).setEnabled(false);
    }
}

void Structure5::enableLists(bool on) {
    for (int i = 0; i <= 2; ++i) List1(i).setEnabled(on);
}

void Structure5::addRow(int list, const std::string& text, bool checked) {
    forms::ListBox& l = List1(list);
    l.AddItem(text);
    // The new row is the last one, hence ListCount() - 1. The mark set here is what
    // RebuildMolecule reads back through Selected.
    if (checked) l.setSelected(l.ListCount() - 1, true);
}

// The sign of an amount carries the check mark: a negative value means checked, and the list shows
// its magnitude. An amount of -2 becomes the row 2 with a mark, and 2 the same row without one.
void Structure5::elementView(const Mod::SMolRec& s, bool names, bool fullAmounts, bool fullDensity) {
    for (int i = 1; i <= s.nElt; ++i) {
        addRow(0, Mod::Trim(names ? s.EltName(i) : s.Elt(i)), false);
        const float c = s.conc(i);
        addRow(1, fullAmounts ? fullForm(std::fabs(c)) : shortForm(std::fabs(c)), c < 0);
    }
    // One density row for the whole sub-molecule, however many elements it has. A sub-molecule of
    // 3 elements gives lists of 3, 3 and 1 rows, and List1_Click uses that difference.
    addRow(2, fullDensity ? fullForm(s.Density) : shortForm(s.Density), s.DensityGiven != 0);
}

// Each sub-molecule gives one row in all three lists, so a row number means the same sub-molecule
// in each. Amounts use the same sign rule as in elementView.
void Structure5::subMoleculeView(const Mod::MoleculeRec& m, bool fullAmounts) {
    for (int i = 1; i <= m.nSMol; ++i) {
        addRow(0, m.SMol(i).EltName(0), false);
        const float c = m.SMolConc(i);
        addRow(1, fullAmounts ? fullForm(std::fabs(c)) : shortForm(std::fabs(c)), c < 0);
        addRow(2, shortForm(m.SMol(i).Density), m.SMol(i).DensityGiven != 0);
    }
}

// The caption doubles as state: a '#' in it tells Combo3_Click and RebuildMolecule that the lists
// show the elements of one sub-molecule, and the number after it says which. With n = 12 it ends
// in "#12", and the rebuild reads 12 back. Changing the wording must keep that form.
void Structure5::SetListCaptions(bool hasSub, int n) {
    if (hasSub) {
        Label1(0).setCaption(n <= 0 ? "Sub-molecule list"
                                    : "Element list for sub-mol #" + std::to_string(n));
    } else {
        Label1(0).setCaption("Element list");
    }
    // The toggle, the sub-molecule box and its two step buttons make sense only for an LE with
    // several sub-molecules, so they appear and vanish together.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&Label2, &Combo3, &Command4(6), &Command4(7)})
        c->setVisible(hasSub);
}

// ---- opening and closing ----

void Structure5::Form_Load() {
    try {
        setHeight(kHeight);
        setWidth(6500);
        Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::Structure5);
        RunWindows::applyPlace(*this, place, false);
        place.Open = true;
        setCaption("Edit Logical Elements in structure file: " + Mod::StructureName +
                   Mod::StructureUnsavedMark);
        // The window can be loaded again after closing, so a lock or depth left from an earlier
        // use must not suppress the first rebuild.
        RebuildLock = RebuildLockSaved = ListClickDepth = 0;
        // Work goes on in a private copy. Cancel just drops it, and STRedit changes only when
        // Command2_Click copies it back.
        Mod::AssignStructure(STRwork, Mod::STRedit);
        const Mod::TargetRecList& t = STRwork.TRL;
        Combo2.Clear();
        // The blank first entry makes the list index equal to the LE number, counted from 1.
        Combo2.AddItem("");
        for (int i = 1; i <= t.nLE; ++i) Combo2.AddItem(t.LogElt(i).Line);
        // Setting the index raises Click, and Combo2_Click ignores a box that is off. The blank
        // entry is therefore chosen here without running the handler; Combo1 is treated the same
        // way below.
        Combo2.setEnabled(false);
        Combo2.setListIndex(0);
        Combo2.setEnabled(true);
        Combo1.Clear();
        Combo1.AddItem("");
        for (int i = 1; i <= t.MRL.nMol; ++i) Combo1.AddItem(t.MRL.Mol(i).Formula);
        Combo1.setEnabled(false);
        Combo1.setListIndex(0);
        Combo1.setEnabled(true);
        ElList.assign(static_cast<std::size_t>(t.nLE) + 1, 0);
        MolList.assign(static_cast<std::size_t>(t.MRL.nMol) + 1, 0);
        std::size_t k = 0;
        for (int j = 1; j <= t.nLE; ++j) {
            ElList[static_cast<std::size_t>(j)] = static_cast<std::int16_t>(j);
            // MolList[k] is the LE that owns the k-th molecule, counted in LE order. With
            // molecules at LEs 1 and 3 and an element at LE 2, it becomes 0, 1, 3. The size test
            // stops writing when more LEs name a molecule than the list has room for.
            if (t.LogElt(j).MolIndex >= 1 && ++k < MolList.size())
                MolList[k] = static_cast<std::int16_t>(j);
        }
        Command5.setVisible(false);
        Show();
        setWindowState(0);
        // Selecting the first LE with the box switched on runs Combo2_Click, which fills the lists
        // and the text. It has to come after ElList and MolList are built.
        if (Combo2.ListCount() > 1) Combo2.setListIndex(1);
    } catch (const std::exception&) {
        // The failure may have struck while a box was off, and then no later selection would have
        // been answered.
        Combo1.setEnabled(true);
        Combo2.setEnabled(true);
        if (Combo2.ListCount() > 1) Combo2.setListIndex(1);
    }
}

// Runs for both ways out and keeps only the window's place; saving the structure is done before
// Unload, in Command2_Click.
void Structure5::Form_Unload(int&) {
    RunWindows::storePlace(*this, Mod::WindowRect(Mod::Win::Structure5), false);
}

// ---- lists ----

void Structure5::Combo2_Click() {
    if (!Combo2.Enabled() || Combo2.ListCount() == 0) return;
    try {
        const int i = Combo2.ListIndex();
        // The blank entry and an index outside ElList both give LE 0, for which moleculeOfLE
        // returns null and the lists stay empty.
        const int le = i >= 0 && static_cast<std::size_t>(i) < ElList.size() ? ElList[static_cast<std::size_t>(i)] : 0;
        Frame1(1).setCaption("LE list:" + LabelNumber(" LE# = ", le));
        clearLists(false);
        const Mod::MoleculeRec* m = moleculeOfLE(le);
        SetListCaptions(m && m->nSMol > 1, 0);
        CurLE = static_cast<std::int16_t>(i);
        List1(1).setVisible(true);
        Text2(1).setVisible(true);
        // A single element has one name row and one density row but no amount, so the amount
        // column is hidden. List1_Click checks that visibility to decide which list to follow.
        if (le >= 1 && !m) {
            const Mod::LogEltRec& e = STRwork.TRL.LogElt(le);
            Frame2.setCaption("Elements" + LabelNumber(" in Logical Element ", le));
            addRow(0, e.Formula, false);
            List1(1).setVisible(false);
            Text2(1).setVisible(false);
            addRow(2, fullForm(e.Density), e.DensityGiven != 0);
            Text2(2).setText(List1(2).List(0));
            RebuildLock = 0;
        } else if (m) {
            Frame2.setCaption("Sub-Molecules" + LabelNumber(" for Logical Element ", le));
            Frame1(0).setEnabled(true);
            Combo1.setEnabled(true);
            // Going through the blank entry first makes the next line a change of selection even
            // when this molecule was already chosen, so Combo1_Click runs and refills the lists.
            Combo1.setListIndex(0);
            Combo1.setListIndex(STRwork.TRL.LogElt(le).MolIndex);
        }
        RebuildMolecule();
        // Emptying the text coloured it as changed; with no LE chosen there is nothing to accept,
        // so the plain colour returns.
        if (i == 0) Text1.setBackColor(forms::vbWindowBackground);
    } catch (const std::exception&) {
        vb::MsgBox("Code error,  probably undimensioned ElList", vb::vbOKOnly,
                   "Structure5.Combo2 error");
    }
}

void Structure5::Combo1_Click() {
    if (!Combo1.Enabled()) return;
    try {
        // Releases the rebuild lock so that the rebuild at the end of this handler is carried out.
        RebuildLock = 0;
        const int b = Combo1.ListIndex();
        if (b <= 0) {
            Frame1(0).setCaption("Molecule List:");
            Text1.setBackColor(forms::vbWindowBackground);
            return;
        }
        const Mod::MoleculeRecList& L = STRwork.TRL.MRL;
        if (L.nMol < 1 || b > L.nMol) return;
        const int le = L.LEindex(b);
        CurLE = static_cast<std::int16_t>(le);
        clearLists(true);
        // While the depth is above zero List1_Click skips its own rebuild, so half-filled lists
        // are not turned into text.
        ++ListClickDepth;
        const Mod::MoleculeRec& m = L.Mol(b);
        // The owner comes from MolList; the structure's own LEindex stands in when the molecule
        // number is beyond that list.
        const int owner = static_cast<std::size_t>(b) < MolList.size() ? MolList[static_cast<std::size_t>(b)] : le;
        if (m.nSMol == 1) {
            elementView(m.SMol(1), true, true, false);
            Text2(2).setText(List1(2).List(0));
            Frame2.setCaption("Elements" + LabelNumber(" in Logical Element ", owner));
            SetListCaptions(false, 0);
        } else {
            subMoleculeView(m, true);
            Text2(2).setText(List1(2).List(0));
            Frame2.setCaption("Sub-Molecules" + LabelNumber(" for Logical Element ", owner));
            Label2.setVisible(true);
            // The caption names the view a click leads to and is also the state Label2_Click
            // tests, so it must match what the lists show now.
            Label2.setCaption("Show elements");
            // Has to come before Combo3 is set below. That selection runs Combo3_Click, and a '#'
            // left over from an earlier view would make it replace the sub-molecule rows with the
            // elements of one of them.
            SetListCaptions(m.nSMol >= 2, 0);
            Combo3.Clear();
            for (int i = 0; i < List1(0).ListCount(); ++i) Combo3.AddItem(List1(0).List(i));
            Combo3.setListIndex(0);
        }
        --ListClickDepth;
        enableLists(true);
        Frame1(0).setCaption("Molecule List:" + LabelNumber(" LE#", owner));
        if (List1(0).ListCount() > 0) {
            // The lists are on again, so this selection runs List1_Click and lines up the other
            // columns and the value boxes. The raised depth holds back its rebuild, which is done
            // once below.
            ++ListClickDepth;
            List1(0).setListIndex(0);
            --ListClickDepth;
            // The owner is shown with the box off; otherwise Combo2_Click would select the
            // molecule again and lead straight back here.
            Combo2.setEnabled(false);
            Combo2.setListIndex(owner);
            Combo2.setEnabled(true);
            Frame1(1).setCaption("LE list:" + LabelNumber(" LE# = ", owner));
            RebuildMolecule();
        }
    } catch (const std::exception&) {
        vb::MsgBox("Code error,  probably undimensioned MolList", vb::vbOKOnly, "Combo1 error");
    }
}

void Structure5::Combo3_Click() {
    try {
        const int index = Combo3.ListIndex();
        // Without '#' the lists show sub-molecules, so a pick just selects the matching row. With
        // it, the pick swaps in the elements of the chosen sub-molecule.
        if (Label1(0).Caption().find('#') == std::string::npos) {
            if (index >= 0 && index < List1(0).ListCount()) List1(0).setListIndex(index);
            return;
        }
        const int b = selectedMolecule();
        if (!b) return;
        const Mod::MoleculeRec& m = STRwork.TRL.MRL.Mol(b);
        // Entries count from 0 and sub-molecules from 1: the third entry has index 2 and shows
        // sub-molecule 3.
        const int k = index + 1;
        if (k < 1 || k > m.nSMol) return;
        clearLists(true);
        elementView(m.SMol(k), true, false, true);
        enableLists(true);
        // The caption must carry the new number before the row below is selected, because that
        // click ends in RebuildMolecule, which takes the sub-molecule number from the caption.
        SetListCaptions(true, k);
        List1(0).setListIndex(0);
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error: Structure5.Combo3_Click");
    }
}

void Structure5::Label2_Click() {
    if (!Label2.Enabled()) return;
    try {
        const Mod::MoleculeRec* m = moleculeOfLE(Combo2.ListIndex() >= 0 &&
                                                         static_cast<std::size_t>(Combo2.ListIndex()) < ElList.size()
                                                     ? ElList[static_cast<std::size_t>(Combo2.ListIndex())]
                                                     : 0);
        if (!m || m->nSMol < 1) return;
        clearLists(true);
        if (Label2.Caption() != "Show elements") {
            Label2.setCaption("Show elements");
            subMoleculeView(*m, false);
            SetListCaptions(true, 0);
        } else {
            Label2.setCaption("Show sub-molecules");
            // With nothing chosen in Combo3 the index is -1, which gives 0, and the maximum lifts
            // it to sub-molecule 1.
            const int k = std::max(1, Combo3.ListIndex() + 1);
            if (k <= m->nSMol) elementView(m->SMol(k), false, false, false);
            SetListCaptions(true, k);
        }
        // The lists must be on before the first row is selected, or List1_Click would return early
        // and the text would not follow the new view.
        enableLists(true);
        List1(0).setListIndex(0);
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error, Structure5.Label2");
    }
}

void Structure5::List1_Click(int index) {
    forms::ListBox& l = List1(index);
    if (!l.Enabled()) return;
    // Selecting rows in the other lists runs their handlers, which select back into this one.
    // Being off, it ignores that and the chain ends.
    l.setEnabled(false);
    ++ListClickDepth;
    const int c = l.ListIndex();
    // Equal lengths mean that a density row belongs to the same line as a name, as in the
    // sub-molecule view. With 3 elements and 1 density the lengths differ, and the density
    // selection is left alone.
    const bool same = List1(0).ListCount() == List1(2).ListCount();
    if (c >= 0) {
        if (index == 0) {
            // Selecting the amount row runs this handler again for list 1, which in turn moves the
            // density row when the lengths match.
            if (List1(1).Visible()) {
                List1(1).setListIndex(c);
                Text2(1).setText(List1(1).List(c));
            } else {
                // An element LE has no amounts, so its density goes straight to the value box.
                List1(2).setListIndex(0);
                Text2(2).setText(List1(2).List(0));
                if (List1(2).ListCount() > c) List1(2).setListIndex(c);
            }
        } else if (index == 1) {
            List1(0).setListIndex(c);
            Text2(1).setText(List1(1).List(c));
            if (same) List1(2).setListIndex(c);
        } else {
            if (same) List1(0).setListIndex(c);
            Text2(2).setText(List1(2).List(c));
        }
    }
    l.setEnabled(true);
    --ListClickDepth;
    // Only the outermost click gets back to depth 0. One click may pass through depths 1, 2 and 3
    // as the lists follow each other, yet the text is rebuilt once.
    if (ListClickDepth == 0) RebuildMolecule();
}

void Structure5::Command4_Click(int index) {
    if (index < 0 || index > 7) return;
    Text1.setText("");
    // Undoes the pairing used in layOut: index 5 is odd, so backward, and 5 / 2 = 2 picks the LE
    // list.
    const bool forward = index % 2 == 0;
    const int list = index / 2;
    // The step is a selection even when it lands on the entry already selected (a list of
    // one entry): the text emptied above is rebuilt.
    const auto step = [&](auto& box, bool skipBlank) {
        if (box.ListCount() <= 0) return;
        const int was = box.ListIndex();
        const int to = StepIndex(was, forward, box.ListCount(), skipBlank);
        box.setListIndex(to);
        if (to == was && box.Click) box.Click();
    };
    // Blank entries are stepped over in Combo1 and Combo2, the two boxes that start with one.
    if (list == 0) step(Combo1, true);
    if (list == 1) step(List1(0), false);
    if (list == 2) step(Combo2, true);
    if (list == 3) step(Combo3, false);
}

// ---- the rebuild ----

void Structure5::RebuildMolecule() {
    // The value -99 means a rebuild is under way, so a handler set off by it cannot start another.
    // The earlier value is put back at the end, which is reached after an exception too, as the
    // catch lets the code run on.
    if (RebuildLock == -99) return;
    RebuildLockSaved = RebuildLock;
    RebuildLock = -99;
    try {
        std::vector<LE::Row> rows[3];
        for (int i = 0; i <= 2; ++i)
            for (int r = 0; r < List1(i).ListCount(); ++r)
                rows[i].push_back({List1(i).List(r), List1(i).Selected(r)});
        const int i = Combo2.ListIndex();
        const int le = i >= 0 && static_cast<std::size_t>(i) < ElList.size() ? ElList[static_cast<std::size_t>(i)] : 0;
        // A negative MolIndex marks an LE that is a single element; Text1_KeyPress writes -1 for
        // it.
        const bool elementLE = le >= 1 && STRwork.TRL.LogElt(le).MolIndex < 0;
        const Mod::MoleculeRec* m = moleculeOfLE(le);
        const std::string caption = Label1(0).Caption();
        std::string t;
        bool built = true;
        if (elementLE || (m && m->nSMol == 1)) {
            // For an element LE or a lone sub-molecule the rows are elements, whatever the caption
            // says.
            t = LE::ElementText(rows[0], rows[1], rows[2], elementLE);
        } else if (caption.find('#') == std::string::npos) {
            t = LE::SubMoleculeText(rows[0], rows[1], rows[2]);
        } else {
            // Reads the number that SetListCaptions put after '#': "sub-mol #12" gives 12.
            const int k = std::atoi(caption.substr(caption.find('#') + 1).c_str());
            // The rows hold just one sub-molecule, so the rest comes from the formula shown in
            // Combo1. A false result leaves the text box as it is.
            built = LE::OneSubMoleculeText(Combo1.Text(), k, rows[0], rows[1], rows[2], t);
        }
        // The blank entry of the LE list empties the text with the lists.
        if (built && i >= 0) {
            std::string blank;
            Text1.setText(Mod::SqueezeChar(t, blank));
            Label4.setCaption(std::to_string(Text1.Text().size()));
            const std::string entry = Combo2.List(i);
            // Writing the text has coloured it as changed. If it still says the same as the LE's
            // list entry, in squeezed text and in number of items, the plain colour returns;
            // otherwise the colour shows that a check is due.
            if (lowerSqueezed(Text1.Text()) == lowerSqueezed(entry) &&
                itemCount(Text1.Text()) == itemCount(entry))
                Text1.setBackColor(forms::vbWindowBackground);
            Text2(1).setBackColor(forms::vbWindowBackground);
            Text2(2).setBackColor(forms::vbWindowBackground);
            const int r = List1(2).ListIndex();
            // "D" brings back the default density, so it is offered only when the selected density
            // row is checked, that is, given by the user.
            if (r >= 0) Command5.setVisible(List1(2).Selected(r));
        }
    } catch (const std::exception&) {
    }
    RebuildLock = RebuildLockSaved;
}

void Structure5::Text1_Change() {
    // Runs for text set by code as well, so a handler that wants the plain colour must set it
    // after setText.
    Text1.setBackColor(kChanged);
    Label4.setCaption(std::to_string(Text1.Text().size()));
    Label5.setCaption(std::to_string(Text1.SelStart()));
}

// ---- value boxes and "D" ----

void Structure5::Text2_KeyPress(int index, int& key) {
    if (key != 13) return;
    forms::TextBox& box = Text2(index);
    const std::string typed = box.Text();
    const std::string value = vb::ShortTextDouble(vb::Val(typed));
    box.setText(value);
    // A number not in its normal form is only rewritten by the first Enter and keeps its changed
    // colour; a second Enter takes it. Typing 02 shows 2 and then waits.
    if (value != typed) return;
    box.setBackColor(forms::vbWindowBackground);
    forms::ListBox& list = List1(index);
    const int r = list.ListIndex();
    if (r < 0) return;
    const bool checked = list.Selected(r);
    // The list is off while its row is rewritten so that List1_Click does not answer the steps in
    // between.
    list.setEnabled(false);
    list.setList(r, value);
    // A typed density counts as given, so its row becomes checked. An amount keeps the mark it
    // had, which was read before the row was replaced.
    list.setSelected(r, index == 2 ? true : checked);
    list.setListIndex(r);
    list.setEnabled(true);
    RebuildMolecule();
}

void Structure5::Command5_Click() {
    forms::ListBox& densities = List1(2);
    const int r = densities.ListIndex();
    densities.setEnabled(false);
    const int row = List1(0).ListIndex();
    // The density is taken from parsing the bare name in the list rather than the whole text, so a
    // density written in the text does not enter into it.
    const std::string s = row >= 0 ? List1(0).List(row) : std::string();
    Mod::MoleculeRec m;
    if (!parses(s, m)) {
        densities.setEnabled(true);
        // A name that does not parse hands over to the full check of the text box, which can
        // report the trouble to the user.
        int enter = 13;
        Text1_KeyPress(enter);
        return;
    }
    if (m.nSMol <= 1 && r >= 0 && densities.Selected(r)) {
        Text2(2).setText(shortForm(m.Density));
        densities.setList(r, Text2(2).Text());
        // The default value goes in and the mark comes off, so the rebuild below treats the
        // density as not given.
        densities.setSelected(r, false);
        Command5.setVisible(false);
        Text2(2).setBackColor(forms::vbWindowBackground);
        densities.setEnabled(true);
        RebuildMolecule();
        return;
    }
    densities.setEnabled(true);
}

// ---- the check and closing ----

void Structure5::Command1_Click() {
    // The Check button is the same as pressing Enter in the text. The key is a variable because
    // the handler takes it by reference.
    int enter = 13;
    Text1_KeyPress(enter);
}

void Structure5::Text1_KeyPress(int& key) {
    if (key != 13) return;
    try {
        std::string blank;
        std::string u = Text1.Text();
        const int caret = Text1.SelStart();
        Text1.setText(Mod::SqueezeChar(u, blank));
        Mod::MoleculeRec M;
        std::int16_t P = 0;
        std::vector<Mod::MoleculeBox> held;
        // The parser works on u and may rewrite it; that form, not the one in the box, is stored
        // as the LE's line further down. A code above zero is a failure, and nothing has been
        // stored up to then.
        const std::int32_t code = Mod::Parse_MolHeld(u, M, P, held);
        if (code > 0) {
            // One report for the check, naming the failing part and how a molecule is
            // written (unless the user has silenced the warnings); then the text has the
            // keyboard again for the correction.
            if (Mod::WarningsShown)
                vb::MsgBox(Mod::MoleculeReport(Mod::MolErrorText(code), held),
                           vb::vbOKOnly + vb::vbExclamation, "Structure5.Keypress warning: please correct");
            Text1.SetFocus();
            // Squeezing can shorten the text, so the caret is held within it: a caret at 12 in a
            // text now 10 long goes to 10.
            Text1.setSelStart(std::min<int>(caret, static_cast<int>(Text1.Text().size())));
            return;
        }
        Mod::ShowHeldBoxes(held);
        // The last text that passed, which the undo tool in Label7_Click puts back.
        UndoText = Text1.Text();
        TextSMolCount = M.nSMol;
        CursorSMolElts = M.nSMol >= 1 ? M.SMol(1).nElt : 0;
        Text1.setBackColor(forms::vbWindowBackground);
        const int b = Combo2.ListIndex();
        if (b < 1) return;
        const int leB = static_cast<std::size_t>(b) < ElList.size() ? ElList[static_cast<std::size_t>(b)] : b;
        // The checked text as the parser left it stands for the LE.
        Combo2.setEnabled(false);
        Combo2.setList(b, u);
        Combo2.setEnabled(true);

        Mod::TargetRecList& t = STRwork.TRL;
        // Holds each LE's molecule by LE number before any are renumbered. If LE 1 turns from an
        // element into a molecule, it takes number 1 and the former first molecule moves to 2;
        // writing in place would overwrite it before it was moved.
        std::vector<Mod::MoleculeRec> T(static_cast<std::size_t>(t.nLE) + 1);
        for (int i = 1; i <= t.nLE; ++i) {
            const int mi = t.LogElt(i).MolIndex;
            if (mi >= 1 && mi <= t.MRL.nMol) Mod::AssignMol(T[static_cast<std::size_t>(i)], t.MRL.Mol(mi));
        }
        Combo1.setEnabled(false);
        Combo1.Clear();
        Combo1.AddItem("");
        int k = 0;
        MolList.assign(1, 0);
        for (int d = 1; d < Combo2.ListCount() && d <= t.nLE; ++d) {
            Mod::LogEltRec& e = t.LogElt(d);
            // The LEs are gone through in order and those with more than 2 items get the next
            // molecule number, so the molecules, LEindex, MolList and Combo1 share one numbering.
            if (itemCount(Combo2.List(d)) > 2) {
                ++k;
                e.MolIndex = static_cast<std::int16_t>(k);
                t.MRL.Mol.ReDimPreserve(k);
                t.MRL.LEindex.ReDimPreserve(k);
                MolList.resize(static_cast<std::size_t>(k) + 1);
                MolList[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(d);
                t.MRL.LEindex(k) = static_cast<std::int16_t>(d);
                // The edited LE takes the fresh parse, the others the copies saved above.
                Mod::AssignMol(t.MRL.Mol(k), d == leB ? M : T[static_cast<std::size_t>(d)]);
            } else {
                e.MolIndex = -1;
            }
        }
        t.MRL.nMol = static_cast<std::int16_t>(k);
        // An LE that is not a molecule is an element, so with 5 LEs and 2 molecules this is 3.
        t.nElt = static_cast<std::int16_t>(t.nLE - k);
        for (int i = 1; i <= k; ++i) Combo1.AddItem(t.MRL.Mol(i).Formula);
        Combo1.setEnabled(true);

        Mod::LogEltRec& e = t.LogElt(leB);
        e.Line = u;
        e.AMass = M.AMass;
        e.Density = M.Density;
        e.Rho = M.Rho;
        // The LE has a single flag, and it is taken from the first sub-molecule; a parse with none
        // counts as not given.
        e.DensityGiven = M.nSMol >= 1 ? M.SMol(1).DensityGiven : std::int16_t{0};
        if (e.MolIndex < 0 && M.nSMol >= 1 && M.SMol(1).nElt == 1) {
            // A molecule LE that became one element takes the element from the parse.
            const Mod::SMolRec& s = M.SMol(1);
            e.Formula = s.EltName(1);
            e.Symbol = s.Elt(1);
            e.Z = s.Z(1);
            e.Isotope = s.A(1);
        } else {
            e.Formula = M.Formula;
        }
        STRwork.MolCount = static_cast<std::int16_t>(k);
        STRwork.EltCount = t.nElt;
        // Called directly because the selection has not changed and would raise no Click. It
        // refills the lists and the text from the new data, and needs Combo2 to be on again by
        // now.
        Combo2_Click();
        if (const Mod::MoleculeRec* m = moleculeOfLE(leB)) SetListCaptions(m->nSMol > 1, 0);
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error", vb::vbOKOnly, "Structure5.Text1_Keypress");
    }
}

void Structure5::Command2_Click(int index) {
    if (index == 0) {
        Unload();
        return;
    }
    if (index != 1) return;
    int enter = 13;
    // Stores the text in STRwork before saving. The handler returns no result, so the text is
    // parsed once more below, and if that fails the window stays open.
    Text1_KeyPress(enter);
    Mod::MoleculeRec m;
    if (!parses(Text1.Text(), m)) return;
    const int b = Combo2.ListIndex();
    const int le = b >= 1 && static_cast<std::size_t>(b) < ElList.size() ? ElList[static_cast<std::size_t>(b)] : 0;
    if (forms::isLoaded<Structure4>() && le >= 1) {
        // The text goes to the LE edited here, then the whole copy replaces STRedit.
        Structure4& editor = forms::the<Structure4>();
        editor.DisplayLE(le);
        editor.Text3.setText(Text1.Text());
        int key = 13;
        editor.Text3_KeyPress(key);
        // Comes after the editor has handled the text, so that STRwork has the last word. The
        // redraw and the second DisplayLE then show the copied structure.
        Mod::AssignStructure(Mod::STRedit, STRwork);
        editor.ReDrawStructure4();
        editor.DisplayLE(le);
        // The comparison with STRfile must follow the copy, as it decides the mark from STRedit as
        // it now stands.
        editor.MarkStr4Unsaved(Mod::StructuresMatch(Mod::STRedit, Mod::STRfile));
    } else {
        Mod::AssignStructure(Mod::STRedit, STRwork);
    }
    Unload();
}

// ---- text tools ----

void Structure5::Text1_MouseDown() {
    try {
        const std::string u = Text1.Text();
        const int p = Mod::TrimmedCursorPos(u, Text1.SelStart());
        Mod::MoleculeRec M;
        // A text that does not parse leaves the counts from the last good one in place.
        if (!parses(u, M)) return;
        // This count and the one below are noted on the press and used on release and by the
        // delete commands, which choose between removing an element and a sub-molecule.
        TextSMolCount = M.nSMol;
        std::int16_t inside = 0;
        const int k = Mod::SMolAtCursor(M, p, inside);
        CursorSMolElts = k >= 1 && k <= M.nSMol ? M.SMol(k).nElt : 0;
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error", vb::vbOKOnly, "Structure5.Text1.Mousedown");
    }
}

void Structure5::Text1_MouseUp(int button) {
    if (button != 1) return;
    const std::string text = Text1.Text();
    Label5.setCaption(std::to_string(Text1.SelStart()));
    const int p = Mod::TrimmedCursorPos(text, Text1.SelStart());
    Mod::MoleculeRec M;
    if (!parses(text, M)) return;
    std::int16_t inside = 0;
    Mod::SMolAtCursor(M, p, inside);
    // A text of one sub-molecule counts as inside, wherever the cursor is.
    const bool isInside = inside != 0 || M.nSMol <= 1;
    const std::string selected = Text1.SelText();
    const int c = itemCount(selected);
    forms::CommandButton& del = Command3(1);
    // Offers to delete a whole sub-molecule when several items are selected within one, or when
    // the one clicked has a single element. Both cases need at least one other sub-molecule to
    // remain.
    if ((c > 1 && TextSMolCount > 1 && isInside) || (CursorSMolElts == 1 && TextSMolCount > 1)) {
        del.setVisible(true);
        // A selection that takes in a parenthesis is not offered for deletion.
        if (selected.find_first_of("()") != std::string::npos) {
            del.setVisible(false);
            return;
        }
        del.setCaption("Delete Molecule");
        del.setToolTipText("Deletes selected sub-molecule");
        int s = Text1.SelStart();
        int e = s + Text1.SelLength();
        // Grows the selection to the whole sub-molecule and shows it that way, since
        // Command3_Click later cuts out exactly what is selected.
        LE::WidenToSubMolecule(text, s, e);
        Text1.setSelStart(s);
        Text1.setSelLength(e - s);
        return;
    }
    del.setCaption("Delete Element");
    del.setToolTipText("Deletes selected element");
    int start = 0, end = 0;
    // An element can go only if the text has more than 2 items, so the last one cannot be deleted,
    // and only if the cursor stands on one.
    del.setVisible(itemCount(text) > 2 && LE::ElementRange(text, Text1.SelStart(), start, end));
}

void Structure5::Command3_Click(int index) {
    if (index == 0) return;
    try {
        const std::string text = Text1.Text();
        // The button's caption, set by Text1_MouseUp, decides the action: "Delete Molecule"
        // contains "Mol" and "Delete Element" does not.
        if (index == 1 && Command3(1).Caption().find("Mol") == std::string::npos) {
            Command3(1).setVisible(true);
            int s = 0, e = 0;
            if (!LE::ElementRange(text, Text1.SelStart(), s, e)) {
                Command3(1).setVisible(false);
                return;
            }
            Text1.setSelStart(s);
            Text1.setSelLength(e - s);
            std::string result;
            if (!LE::DeleteElementText(text, s, e, CursorSMolElts, TextSMolCount, result)) {
                vb::MsgBox("Unexpected error", vb::vbOKOnly, "Structure5.Command3(1)_Click");
                return;
            }
            // Taking one of two elements from a lone sub-molecule leaves one, and the count
            // follows so that the next command starts from it.
            if (CursorSMolElts <= 2 && TextSMolCount <= 1) CursorSMolElts = 1;
            // Only the text box changes here; the LE itself takes the new text when it is checked.
            Text1.setText(result);
        } else if (index == 1) {
            const int s = Text1.SelStart();
            std::string r = text.substr(0, static_cast<std::size_t>(s)) +
                            text.substr(static_cast<std::size_t>(s + Text1.SelLength()));
            if (TextSMolCount <= 2) {
                // With two sub-molecules one is left, and it is taken by name from the stored
                // molecule instead of from the cut text. A selection starting at 0 removes the
                // first and keeps number 2; one starting at 9 keeps number 1.
                const int keep = s <= 2 ? 2 : 1;
                const int b = selectedMolecule();
                if (b && keep <= STRwork.TRL.MRL.Mol(b).nSMol) r = STRwork.TRL.MRL.Mol(b).SMol(keep).EltName(0);
                TextSMolCount = 1;
            }
            Text1.setText(r);
        } else if (index == 2) {
            Mod::MoleculeRec M;
            std::int16_t P = 0;
            // The parser may change its argument, so it gets a copy and the box's own text is used
            // from there on.
            std::string parsed = text;
            std::vector<Mod::MoleculeBox> held;
            const std::int32_t code = Mod::Parse_MolHeld(parsed, M, P, held);
            if (code > 0) {
                if (Mod::WarningsShown)
                    vb::MsgBox(Mod::MoleculeReport(Mod::MolErrorText(code), held),
                               vb::vbOKOnly + vb::vbExclamation, "Structure5.Command3_Click warning");
                Text1.SetFocus();
                return;
            }
            Mod::ShowHeldBoxes(held);
            const int p = Mod::TrimmedCursorPos(text, Text1.SelStart());
            std::string blank;
            Text1.setText(Mod::SqueezeChar(text, blank));
            // Setting the text can move the caret, so it is put back at the position found before,
            // where the new element is to go.
            Text1.setSelStart(p);
            std::int16_t inside = 0;
            const int k = Mod::SMolAtCursor(M, p, inside);
            if (k < 0) return;
            // An element cannot be added to a sub-molecule with a given density; the user is told
            // to remove it first and the picker stays closed.
            if (inside && k >= 1 && k <= M.nSMol && M.SMol(k).DensityGiven) {
                vb::MsgBox("Please remove all densities from this sub-molecule!");
                return;
            }
            Mod::CurParticle.Button = 99;
            if (Mod::ElementPickerLink* picker = Mod::elementPicker()) picker->openForElements();
        }
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error", vb::vbOKOnly,
                   "Structure5.Command3(" + std::to_string(index) + ")_Click");
    }
}

void Structure5::Label7_Click(int index) {
    const bool shown = Mod::WarningsShown;
    // The tools try out texts that may not parse, so warnings are off meanwhile. The user's own
    // setting is put back on the last line, after an exception as well.
    Mod::SetWarningsShown(false);
    try {
        const int b = Combo2.ListIndex();
        const int le = b >= 1 && static_cast<std::size_t>(b) < ElList.size() ? ElList[static_cast<std::size_t>(b)] : 0;
        // Taken from STRedit, not the working copy, so the first and third tools start from the
        // formula as it was before the edits in this window.
        const std::string f =
            le >= 1 && le <= Mod::STRedit.TRL.nLE ? Mod::STRedit.TRL.LogElt(le).Formula : std::string();
        bool apply = true;
        if (index == 0) {
            std::string v = f;
            Mod::MoleculeRec M;
            // The tool changes v in place. If no sub-molecule can be made at the cursor, or the
            // result does not parse, the text box is left alone.
            apply = Mod::MakeSMolAtCursor(v, Text1.SelStart()) && parses(v, M);
            if (apply) Text1.setText(v);
        } else if (index == 1) {
            Text1.setText(UndoText);
        } else if (index == 2) {
            Mod::MoleculeRec M;
            apply = parses(f, M);
            if (apply && M.nSMol <= 1) {
                // One sub-molecule has nothing to be joined with, so the tool switches itself off;
                // the text is still checked below.
                Label7(2).setEnabled(false);
            } else if (apply) {
                Text1.setText(Mod::StructureEditor::JoinedText(M));
            }
        }
        if (apply) {
            int enter = 13;
            Text1_KeyPress(enter);
            // Must follow the check, which sets UndoText to the new text. Undo then leads back to
            // the formula held in STRedit.
            UndoText = f;
            Label4.setCaption(std::to_string(Text1.Text().size()));
        }
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error (Label7_click Error1):  do you need to normalise?");
    }
    Mod::SetWarningsShown(shown);
}
