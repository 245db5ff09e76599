// The element-selection structure editor (a periodic table of element boxes over LEtable,
// its molecules and inclusion settings, and its own structure-file writer) and the target
// isotopes window it opens.

#include <cmath>
#include <exception>

#include "frontend/main/element_data.hpp"
#include "frontend/main/element_table.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/profile/prf_edits.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/window_place.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_selection.hpp"
#include "frontend/structure/pickers.hpp"
#include "frontend/structure/structure_file.hpp"
#include "frontend/structure/structure_record.hpp"
#include "frontend/structure/windows/selection_windows.hpp"

namespace ES = Mod::ElementSelection;

namespace {

// Looks an element up by atomic number, counted from 1, so 1 reads ElementData[0]. A number below
// 1 or above kElementCount gives null, which the caller has to test.
const Mod::ElementRec* element(int z) {
    if (z < 1 || z > Mod::kElementCount) return nullptr;
    return &Mod::ElementData[static_cast<std::size_t>(z) - 1];
}

std::string blankForm(float v) {
    return vb::Str(v);
}

// The current sample, or null when CurSample is negative or past the end of Samples. The pointer
// leads into Mod::Samples itself, so writing through it changes the stored sample.
Mod::SampleRec* sample() {
    if (Mod::CurSample < 0 || static_cast<std::size_t>(Mod::CurSample) >= Mod::Samples.size())
        return nullptr;
    return &Mod::Samples[static_cast<std::size_t>(Mod::CurSample)];
}

// The name an entry goes by in lists and comparisons: its Formula, or its Name when the Formula is
// empty. The window loaders compare this text with box and label captions, so changing the rule
// changes which boxes come up ticked.
std::string entryName(const Mod::LogEltRec& e) {
    return e.Formula.empty() ? e.Name : e.Formula;
}

}  // namespace

namespace StructureWindows {

// One instance lives for the whole run and its functions start out empty. The handlers in this
// file test a function before calling it, because calling an empty std::function throws.
SelectionCompanions& selectionCompanions() {
    static SelectionCompanions c;
    return c;
}

void ShowStructure1() {
    Structure1& w = forms::the<Structure1>();
    w.Show();
    w.setWindowState(0);
}

void ReplaceStructure() {
    ShowStructure1();
    forms::the<Structure1>().mnuFileOPen_Click();
}

}  // namespace StructureWindows

// ---- target isotopes ----

Target_Isotopes::Target_Isotopes() : Form("Target_Isotopes", true) {
    setCaption("Isotopes");
    // Tall enough for "OK" below the seven isotopes.
    Move(0, 0, 3300, 4200);
    Label1.Move(120, 120, 3000, 330);
    Label1.setFontBold(true);
    Label1.setFontSize(13.8f);
    Check2.Move(120, 540, 255, 255);
    Label6.Move(420, 555, 600, 240);
    Label7.Move(1080, 555, 1500, 240);
    Label7.setCaption("Average/All");
    Label2.Move(420, 900, 900, 240);
    Label2.setCaption("Isotope");
    Label3.Move(1500, 900, 1200, 240);
    Label3.setCaption("Abundance");
    for (int i = 0; i < 7; ++i) {
        // The rows are 300 twips apart. The seventh, i = 6, starts at 3000 and its box ends at
        // 3255, just above the OK button at 3360.
        const float top = 1200 + 300.0f * i;
        Check1.add(i).Move(120, top, 255, 255);
        Label4.add(i).Move(420, top + 15, 900, 240);
        Label5.add(i).Move(1500, top + 15, 1200, 240);
    }
    Check1.onLoad([this](forms::CheckBox& b) { b.Click = [this, &b] { Check1_Click(b.Index()); }; });
    Check2.Click = [this] { Check2_Click(); };
    Command1.Move(1080, 3360, 1080, 345);
    Command1.setCaption("OK");
    Command1.setDefault(true);
    // OK has nothing to commit: the click handlers have already added or removed the entries by
    // the time the window closes.
    Command1.Click = [this] { Unload(); };
    Load = [this] { Form_Load(); };
}

// Sets a box without its click handler acting on it. Check1_Click and Check2_Click return at once
// for a disabled box, so disabling it around setValue keeps a change made by the program from
// adding or removing entries. The box is left enabled whatever it was before.
void Target_Isotopes::setQuietly(forms::CheckBox& box, bool on) {
    box.setEnabled(false);
    box.setValue(on ? forms::vbChecked : forms::vbUnchecked);
    box.setEnabled(true);
}

// Rebuilds the window for the element in TargetIsoBox, a box index counted from 0, so box 13
// stands for atomic number 14. The ticks come from the entries now in LEtable, not from an earlier
// showing of the window.
void Target_Isotopes::Form_Load() {
    const int z = Mod::TargetIsoBox + 1;
    const Mod::ElementRec* e = element(z);
    if (!e || e->Name.empty()) {
        vb::MsgBox("Can't Find Isotopes.dat file");
        return;
    }
    Label1.setCaption(Mod::Trim(e->Name));
    for (int i = 0; i < 7; ++i) {
        const bool shown = i < e->nIso;
        Check1(i).setVisible(shown);
        Label4(i).setVisible(shown);
        Label5(i).setVisible(shown);
        if (!shown) continue;
        // The isotope arrays are read from position 1, so row 0 shows IsoA[1] and IsoAbund[1]. The
        // caption built here is also a key: Check1_Click passes it on as the entry's name, and the
        // loop below compares it with entry names.
        Label4(i).setCaption(std::to_string(e->IsoA[static_cast<std::size_t>(i) + 1]) + e->Symbol);
        Label5(i).setCaption(vb::ShortText(e->IsoAbund[static_cast<std::size_t>(i) + 1]));
        setQuietly(Check1(i), false);
    }
    const std::string symbol = Mod::ElementSymbol(z);
    Label6.setCaption(symbol);
    setQuietly(Check2, false);
    for (int j = 1; j <= ES::UsedEntries(); ++j) {
        const Mod::LogEltRec& le = Mod::LEtable(j);
        // Entries that belong to a molecule are passed over, so an element present only inside a
        // molecule leaves these boxes unticked.
        if (le.MolIndex >= 1) continue;
        // An entry named by the bare symbol is the "Average/All" one. Isotope entries share the
        // symbol but carry the Isotope flag and their own name, so this box and isotope boxes can
        // be ticked together.
        if (entryName(le) == symbol) setQuietly(Check2, true);
        if (le.Symbol == symbol && le.Isotope)
            for (int i = 0; i < 7; ++i)
                if (Check1(i).Visible() && Label4(i).Caption() == entryName(le)) setQuietly(Check1(i), true);
    }
}

// Ticking appends the isotope under its caption, with the element's symbol and the isotope flag.
// If AppendElement refuses, the tick is taken back quietly, since an ordinary untick would go on
// to RemoveLast for an entry that was not added.
void Target_Isotopes::Check1_Click(int index) {
    forms::CheckBox& box = Check1(index);
    if (!box.Enabled()) return;
    if (box.Value() == forms::vbChecked) {
        if (!ES::AppendElement(Label4(index).Caption(), Label6.Caption(), true)) setQuietly(box, false);
    } else {
        ES::RemoveLast(Label4(index).Caption());
    }
}

// Works like Check1_Click for the element as a whole: the symbol is the entry's name, the second
// argument is empty and the isotope flag is false, the same form of call that the editor's own
// element boxes make.
void Target_Isotopes::Check2_Click() {
    if (!Check2.Enabled()) return;
    if (Check2.Value() == forms::vbChecked) {
        if (!ES::AppendElement(Label6.Caption(), "", false)) setQuietly(Check2, false);
    } else {
        ES::RemoveLast(Label6.Caption());
    }
}

// ---- the element-selection editor ----

namespace {
// The element table's cells are wider than the 375 twips of the pickers' arrangement, so that
// a two-letter symbol fits its button: the table is drawn larger by this factor, and what lies
// below it moves down by as much as the table grew.
constexpr float kCell = 1.2f;
// Room for the table's growth: the button row's top moves from 2640 to 2640 * 1.2 = 3168, which is
// 528 lower, and 540 covers that. The two frames and the window height add the same amount, so a
// change to kCell calls for a new value here.
constexpr float kBelowTable = 540;
constexpr float kWidth = 8100, kHeight = 6910 + kBelowTable;
}  // namespace

Structure1::Structure1()
    : Form("Structure1", true),
      Text4(*this, "Text4", [this](forms::Container& c, const std::string& n) {
          // Builds each Text4 box inside the container nextParent_ points to, or in the form when
          // it is null. This lets one control array spread over two frames. nextParent_ is
          // declared before Text4 so that it is initialised first.
          return std::make_unique<forms::TextBox>(nextParent_ ? *nextParent_ : c, n);
      }) {
    setCaption("Select Matrix Elements");
    Move(0, 0, kWidth, kHeight);
    layOut();
    Check1.onLoad([this](forms::CheckBox& b) {
        b.Click = [this, &b] { Check1_Click(b.Index()); };
        b.MouseDown = [this, &b](int button, int, float, float) { Check1_MouseDown(b.Index(), button); };
    });
    Combo1.KeyDown = [](int&, int) {};
    Combo2.Click = [this] { Combo2_Click(); };
    Combo3.Click = [this] { Combo3_Click(); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Command4.Click = [this] { Command4_Click(); };
    Command5.Click = [this] { Command5_Click(); };
    Command6.Click = [this] { Command6_Click(); };
    Command7.Click = [this] { mnuSaveStruct_Click(); };
    Check3.Click = [this] { Check3_Click(); };
    const auto number = [](forms::TextBox& b) { return static_cast<float>(vb::Val(b.Text())); };
    // Typing goes straight into the shared InclPar, without waiting for Save. Text set by the
    // program can reach these handlers too, which is why the methods that fill the boxes work from
    // a copy of InclPar.
    Text1.Change = [this, number] { Mod::InclPar.Radius = number(Text1); };
    Text2.Change = [this, number] { Mod::InclPar.Height = number(Text2); };
    Text3.Change = [this, number] { Mod::InclPar.OrgFactor = number(Text3); };
    Text4.onLoad([number](forms::TextBox& b) {
        b.Change = [&b, number] {
            // The box index selects the field: 0 and 1 are the depth limits, 2 and 3 the
            // concentration limits. layOut numbers the boxes and Combo2_Click fills them in this
            // same order, so the three places must change together.
            float* fields[] = {&Mod::InclPar.DepthMin, &Mod::InclPar.DepthMax, &Mod::InclPar.ConcMin,
                               &Mod::InclPar.ConcMax};
            *fields[b.Index()] = number(b);
        };
    });
    forms::Menu& file = menu("mnuFile", "&File");
    file.add("mnuFileOpen", "&Open File....", "Ctrl+O").Click = [this] { mnuFileOPen_Click(); };
    file.add("mnuSaveStruct", "Save &As ....", "Ctrl+A").Click = [this] { mnuSaveStruct_Click(); };
    file.add("mnuSave", "&Save", "Ctrl+S").Click = [this] { mnuSave_Click(); };
    menu("mnuwindow", "&Window").setWindowList(true);
    Load = [this] { Form_Load(); };
    Activate = [] { Mod::WindowRect(Mod::Win::Structure1).Open = true; };
    Unloaded = [this](int& cancel) { Form_Unload(cancel); };
}

void Structure1::layOut() {
    // Boxes 0 to 91 stand for atomic numbers 1 to 92, and box 92 is the "?" box. BoxPlace is asked
    // for the first 92 only; the last keeps the starting position of left 0, top 2640. The
    // captions set here are later used as element names, not just as display text.
    for (int i = 0; i <= 92; ++i) {
        forms::CheckBox& c = Check1.add(i);
        float left = 0, top = 2640;
        if (i < 92) Mod::Pickers::BoxPlace(i, left, top);
        c.Move(left * kCell, top * kCell, 420, 345);
        c.setStyle(1);
        c.setCaption(i < 92 ? Mod::ElementSymbol(i + 1) : "?");
    }
    Check1(92).setToolTipText("Unknown Element");
    Label2.Move(840 * kCell, 0, 3540 * kCell, 1050 * kCell);
    Label2.setWordWrap(true);
    Label2.setCaption(
        "Select Matrix Elements that make up your target, then fill in the depth and "
        "concentration restriction chart using the Matrix Restrictions button. Use right mouse "
        "click to set isotopes.");
    const char* const buttons[] = {"Matrix Restrictions", "Close", "Save", "Save As"};
    forms::CommandButton* commands[] = {&Command1, &Command2, &Command6, &Command7};
    for (int i = 0; i < 4; ++i) commands[i]->setCaption(buttons[i]);
    // The buttons under the table, after the actinides.
    Command1.Move(3120, 2640 * kCell, 1620, 345);
    Command2.Move(4800, 2640 * kCell, 780, 345);
    Command6.Move(5640, 2640 * kCell, 780, 345);
    Command7.Move(6480, 2640 * kCell, 900, 345);

    Frame1.Move(240, 3000 + kBelowTable, 6255, 1095);
    Frame1.setCaption("Molecules");
    Label1.Move(120, 330, 600, 240);
    Label1.setCaption("Name:");
    Combo1.Move(780, 270, 5340, 315);
    Command3.Move(120, 660, 1800, 345);
    Command3.setCaption("New Molecule");
    Command4.Move(2040, 660, 1800, 345);
    Command4.setCaption("Edit Molecule");
    Command5.Move(3960, 660, 1800, 345);
    Command5.setCaption("Delete Molecule");

    Frame7.Move(240, 4140 + kBelowTable, 6255, 2055);
    Frame7.setCaption("Voids and Inclusions");
    Label3.Move(120, 330, 600, 240);
    Label3.setCaption("Type");
    Combo2.Move(780, 270, 1500, 315);
    Label7.Move(2400, 330, 900, 240);
    Label7.setCaption("Made of:");
    Combo3.Move(3360, 270, 2760, 315);
    forms::Label* labels[] = {&Label4, &Label5, &Label6};
    forms::TextBox* boxes[] = {&Text1, &Text2, &Text3};
    const char* const captions[] = {"Radius", "Height", "Organisation Factor"};
    for (int i = 0; i < 3; ++i) {
        labels[i]->Move(120, 720 + 360.0f * i, 1680, 240);
        labels[i]->setCaption(captions[i]);
        boxes[i]->Move(1860, 690 + 360.0f * i, 960, 285);
    }
    Frame3.Move(3000, 630, 3120, 660);
    Frame3.setCaption("Depth Range (1015atm/cm2)");
    Frame2.Move(3000, 1320, 3120, 660);
    Frame2.setCaption("Relative Concentration");
    forms::Frame* frames[] = {&Frame3, &Frame2};
    for (int f = 0; f < 2; ++f) {
        // Directs the next two boxes into this frame. With f = 0 the indexes 2 * f + k are 0 and 1
        // in Frame3, with f = 1 they are 2 and 3 in Frame2.
        nextParent_ = frames[f];
        for (int k = 0; k < 2; ++k) {
            forms::TextBox& t = Text4.add(2 * f + k);
            t.Move(120 + 1500.0f * k, 270, 1380, 285);
            t.setToolTipText(k == 0 ? "Minimum Value" : "Maximum Value");
        }
    }
    // Back to null, so that a box added later would go to the form and not into the last frame.
    nextParent_ = nullptr;
    Check3.setVisible(false);
}

// StructureUnsavedMark is caption text and state flag in one: empty means saved, and Form_Load,
// Command2_Click and SaveEdits test it for that. Code that sets it should call this afterwards so
// that the title agrees.
void Structure1::refreshCaption() {
    setCaption("Select Matrix Elements " + Mod::StructureName + Mod::StructureUnsavedMark);
}

void Structure1::Form_Load() {
    setWidth(kWidth);
    setHeight(kHeight);
    Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::Structure1);
    RunWindows::applyPlace(*this, place, false);
    place.Open = true;
    andquit = false;
    // The editor starts from the structure file as it is now, not from the copy an earlier
    // reading or edit left in memory (the file may have been saved since by another editor or
    // changed outside): its save writes what the file holds plus the user's choices here. Edits
    // not yet saved are the user's and stay.
    if (Mod::StructureUnsavedMark.empty() && !Mod::StructureName.empty() &&
        platform::fileExists(platform::resolveCase(
            platform::joinPath(Mod::FilePath, Mod::StructureName + ".str")))) {
        std::string name = Mod::StructureName;
        std::int16_t error = 0;
        Mod::QVRcontrol::ReadStructureFile(name, error);
    }
    refreshCaption();
    if (Mod::NumEltLE > 0) {
        // Sorts the entries into two displays: molecules go to Combo1 in table order, the others
        // tick their element's box. Command5_Click relies on that order when it turns a list
        // position into a molecule number.
        for (int c = 1; c <= ES::UsedEntries(); ++c) {
            const Mod::LogEltRec& e = Mod::LEtable(c);
            if (e.MolIndex >= 1) {
                Combo1.AddItem(entryName(e));
                Combo1.setListIndex(0);
                continue;
            }
            for (int i = 0; i <= 91; ++i) {
                const std::string caption = Check1(i).Caption();
                // The second comparison lets an isotope entry, whose name differs from the plain
                // symbol, tick the box of its element.
                if (caption == entryName(e) || caption == e.Symbol) {
                    // Without this guard the tick could run Check1_Click, which would append the
                    // entry a second time and mark the structure unsaved.
                    SkipCheckClick = true;
                    Check1(i).setValue(forms::vbChecked);
                    SkipCheckClick = false;
                    break;
                }
            }
        }
    }
    try {
        // The first element's symbol shows whether the element data is already in memory. If not,
        // both tables are read, and a nonzero result from either jumps to the message below,
        // leaving the two inclusion lists unfilled.
        if (Mod::ElementData[0].Symbol != Check1(0).Caption()) {
            if (Mod::ReadIsotopes() != 0 || Mod::ReadPscoef() != 0)
                throw std::runtime_error("element data");
        }
        Combo2.Clear();
        for (const char* t : {"NONE", "SPHERE", "CYLINDER"}) Combo2.AddItem(t);
        // List positions are the InclType values themselves: 0 NONE, 1 SPHERE, 2 CYLINDER. The
        // order of the texts above must therefore stay as it is.
        Combo2.setListIndex(Mod::InclPar.InclType);
        // The made-of list names the LEs, so that its position is the host LE number.
        Combo3.Clear();
        // "Voids" takes position 0, which puts entry c at position c. A HostLE outside the list
        // selects nothing.
        Combo3.AddItem("Voids");
        for (int c = 1; c <= ES::UsedEntries(); ++c) Combo3.AddItem(entryName(Mod::LEtable(c)));
        if (Mod::InclPar.HostLE >= 0 && Mod::InclPar.HostLE < Combo3.ListCount())
            Combo3.setListIndex(Mod::InclPar.HostLE);
    } catch (const std::exception&) {
        vb::MsgBox("Can't find data files, no default densities", vb::vbOKOnly, "Error");
    }
}

// Records the window's position, rounded to whole units, in the same record that Form_Load
// applies, so the editor reopens where it was closed.
void Structure1::Form_Unload(int&) {
    if (auto& u = StructureWindows::selectionCompanions().unloadStructure2) u();
    Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::Structure1);
    place.Left = static_cast<std::int32_t>(std::lround(Left()));
    place.Top = static_cast<std::int32_t>(std::lround(Top()));
    place.Open = false;
}

// Carries a tick or untick into LEtable and then into the windows that depend on it. Changes made
// by the program set SkipCheckClick and stop at the first line.
void Structure1::Check1_Click(int index) {
    if (SkipCheckClick) return;
    StructureWindows::SelectionCompanions& c = StructureWindows::selectionCompanions();
    const std::string caption = Check1(index).Caption();
    Mod::StructureUnsavedMark = " (Unsaved)";
    if (Check1(index).Value() == forms::vbChecked) {
        // A refused element is unticked under the guard; otherwise the untick would be handled as
        // a removal. The return also skips the updates of the other windows.
        if (!ES::AppendElement(caption, "", false)) {
            SkipCheckClick = true;
            Check1(index).setValue(forms::vbUnchecked);
            SkipCheckClick = false;
            return;
        }
        if (c.addStructure2Entry) c.addStructure2Entry(caption);
    } else {
        ES::RemoveElement(caption);
        if (c.removeStructure2Entry) c.removeStructure2Entry(caption);
    }
    refreshCaption();
    // The ranges come from the first entry, so they are sent only while one exists. After the last
    // element is unticked, LEtable(1) is not read.
    if (c.setStructure2Ranges && ES::UsedEntries() >= 1) {
        const Mod::LogEltRec& e = Mod::LEtable(1);
        c.setStructure2Ranges({blankForm(e.DepthMin), blankForm(e.DepthMax), blankForm(e.ConcMin),
                               blankForm(e.ConcMax)});
    }
    Mod::qvrcontrol().setMenuEnabled(Mod::MenuId::mnuCreateGeom, Mod::NumEltLE > 0);
    if (c.unloadPolyCoefs) c.unloadPolyCoefs();
    if (c.unloadGeometry2) c.unloadGeometry2();
}

// Button 2 is the right button. The isotope window opens only for a box that is already ticked,
// and the "?" box at index 92 is left out because it has no element to look up.
void Structure1::Check1_MouseDown(int index, int button) {
    if (button != 2 || index >= 92 || Check1(index).Value() != forms::vbChecked) return;
    Mod::TargetIsoBox = static_cast<std::int16_t>(index);
    // An open isotope window still shows the previous element. Unloading it first makes Show load
    // it afresh, so that Form_Load reads the TargetIsoBox just set.
    if (forms::isLoaded<Target_Isotopes>()) forms::Unload<Target_Isotopes>();
    forms::the<Target_Isotopes>().Show();
}

void Structure1::rangeBoxes(bool cylinder) {
    // A copy, because setText may set off the Change handlers, which write to InclPar while the
    // boxes are still being filled.
    const Mod::InclusionRec in = Mod::InclPar;
    Text1.setText(blankForm(in.Radius));
    if (cylinder) Text2.setText(blankForm(in.Height));
    Text3.setText(blankForm(in.OrgFactor));
}

void Structure1::Combo2_Click() {
    if (!Combo2.Enabled()) return;
    try {
        const int a = Combo2.ListIndex();
        // Covers NONE at 0 and also -1, when nothing is selected. Only InclType is reset; the
        // radius, height and limits keep their values and reappear when a shape is chosen again.
        if (a <= 0) {
            for (forms::Control* c : std::initializer_list<forms::Control*>{
                     &Label4, &Label5, &Label6, &Label7, &Text1, &Text2, &Text3, &Frame2, &Frame3})
                c->setVisible(false);
            Mod::InclPar.InclType = 0;
            return;
        }
        for (forms::Control* c : std::initializer_list<forms::Control*>{
                 &Label4, &Label6, &Label7, &Text1, &Text3, &Frame2, &Frame3, &Combo3})
            c->setVisible(true);
        // Height applies to the cylinder alone, so its label and box show for position 2 and are
        // hidden for the sphere.
        Label5.setVisible(a == 2);
        Text2.setVisible(a == 2);
        Mod::InclPar.InclType = static_cast<std::int16_t>(a);
        const Mod::InclusionRec in = Mod::InclPar;
        rangeBoxes(a == 2);
        if (a == 2 && (in.HostLE < 0 || in.HostLE >= Combo3.ListCount())) return;
        if (Combo3.ListCount() > 0 && in.HostLE >= 0 && in.HostLE < Combo3.ListCount())
            Combo3.setListIndex(in.HostLE);
        Text4(0).setText(blankForm(in.DepthMin));
        Text4(1).setText(blankForm(in.DepthMax));
        Text4(2).setText(blankForm(in.ConcMin));
        Text4(3).setText(blankForm(in.ConcMax));
    } catch (const std::exception&) {
    }
}

void Structure1::Combo3_Click() {
    // The list position is stored directly as the host number. With nothing selected that is -1,
    // which the range tests before setListIndex reject.
    if (Combo3.Enabled()) Mod::InclPar.HostLE = static_cast<std::int16_t>(Combo3.ListIndex());
}

void Structure1::Command1_Click() {
    StructureWindows::SelectionCompanions& c = StructureWindows::selectionCompanions();
    if (ES::UsedEntries() < 1 || !c.showStructure2) return;
    c.showStructure2();
}

// Answering No keeps everything open. Answering Yes closes the windows but touches neither the
// entries nor the unsaved mark, so Form_Load sees the mark next time and does not read the file
// over those edits.
void Structure1::Command2_Click() {
    if (!Mod::StructureUnsavedMark.empty() &&
        vb::MsgBox("Structure file unsaved - do you want to continue?", vb::vbYesNo, "Warning") == vb::vbNo)
        return;
    StructureWindows::SelectionCompanions& c = StructureWindows::selectionCompanions();
    if (c.unloadStructure2) c.unloadStructure2();
    if (c.unloadMoleculeEditors) c.unloadMoleculeEditors();
    if (forms::isLoaded<Target_Isotopes>()) forms::Unload<Target_Isotopes>();
    Unload();
}

void Structure1::Command3_Click() {
    if (auto& show = StructureWindows::selectionCompanions().showAddMolecule) show();
}

void Structure1::Command4_Click() {
    StructureWindows::SelectionCompanions& c = StructureWindows::selectionCompanions();
    // With no molecule in the list there is nothing to edit, so the button opens the add window
    // instead.
    auto& show = Combo1.ListCount() > 0 ? c.showEditMolecule : c.showAddMolecule;
    if (show) show();
}

void Structure1::Command5_Click() {
    if (Combo1.ListCount() == 0) return;
    // The position is read before RemoveItem, which can change the selection. List positions count
    // from 0 and RemoveMolecule is given a count from 1: the third name, k = 2, removes molecule
    // 3.
    const int k = Combo1.ListIndex();
    if (k < 0) return;
    Combo1.RemoveItem(k);
    if (Combo1.ListCount() > 0 && Combo1.ListIndex() < 0) Combo1.setListIndex(0);
    ES::RemoveMolecule(k + 1);
    if (auto& u = StructureWindows::selectionCompanions().unloadGeometry2) u();
    Mod::StructureUnsavedMark = " (Unsaved)";
    refreshCaption();
}

void Structure1::Command6_Click() {
    // Asks Check3_Click to close the editor once the file is written. The flag stays set while the
    // save dialog is used, because the writing happens later in that case.
    andquit = true;
    if (!Mod::StructureName.empty())
        mnuSave_Click();
    else
        mnuSaveStruct_Click();
}

void Structure1::mnuSave_Click() {
    std::string name = Mod::StructureName;
    // The extension is searched for without regard to case: "abc" becomes "abc.str", while
    // "ABC.STR" stays as it is. The result goes through dlg_FileName, which is where Check3_Click
    // takes its name from.
    if (Mod::LowerText(name).find(".str") == std::string::npos) name += ".str";
    Mod::dlg_FileName = name;
    Check3_Click();
}

// Runs the normal save with the overwrite question switched off, and switches it on again
// afterwards so that later saves ask. The result is read from the unsaved mark, which Check3_Click
// clears only after the write has succeeded.
bool Structure1::SaveEdits() {
    if (Mod::StructureName.empty()) return false;
    replaceAgreed_ = true;
    mnuSave_Click();
    replaceAgreed_ = false;
    return Mod::StructureUnsavedMark.empty();
}

void Structure1::mnuSaveStruct_Click() {
    Mod::qvrcontrol().showSaveStructureDialog();
}

void Structure1::mnuFileOPen_Click() {
    if (auto& show = StructureWindows::selectionCompanions().showStrFiles) show();
}

// Writes the structure named by dlg_FileName and makes it the current one. The order matters:
// questions and name checks come first, then the write, and the names, caption and unsaved mark
// change only after that, so a return on the way leaves the structure marked as unsaved.
void Structure1::Check3_Click() {
    std::string path, fileName;
    try {
        path = Mod::dlg_FileName;
        // Either kind of slash ends the folder part, and only the last part is kept: "sub\abc.str"
        // gives "abc.str". The file goes into Mod::FilePath whatever folder was named.
        const std::size_t slash = path.find_last_of("\\/");
        fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    } catch (const std::exception&) {
        andquit = false;
        return;
    }
    const std::string target = platform::joinPath(Mod::FilePath, fileName);
    const std::string existing = platform::resolveCase(target);
    // The question is asked when a file of the same name, ignoring case, is already there. If the
    // resolved path has no slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole
    // string is compared.
    if (!replaceAgreed_ && platform::fileExists(existing) &&
        Mod::LowerText(existing.substr(existing.find_last_of('/') + 1)) == Mod::LowerText(fileName)) {
        if (vb::MsgBox("Over write " + path + "?", vb::vbOKCancel + vb::vbExclamation, "Please Check") != vb::vbOK)
            return;
    }
    // GeometrySyntax may be unset; -1 then counts as an old syntax and the short-name rule below
    // applies.
    const std::int16_t syntax = Mod::GeometrySyntax ? Mod::GeometrySyntax() : -1;
    if (syntax < 2) {
        const std::size_t dot = path.find('.');
        // The test covers the whole dlg_FileName text and its first dot. "longname.str" has 12
        // characters with the dot at 8, and 12 - 8 = 4 passes; "longnames.str" has 13 and fails.
        // Without a dot, at most four characters are accepted.
        const bool ok = path.find(' ') == std::string::npos && path.size() <= 12 &&
                        (dot == std::string::npos ? path.size() <= 4 : path.size() - dot <= 4);
        if (!ok) {
            vb::MsgBox("Non DOS names not allowed in this version. Please use another name",
                       vb::vbOKOnly, "Error");
            // Offers the save dialog for another name and gives up this attempt; nothing has been
            // written yet.
            mnuSaveStruct_Click();
            return;
        }
    }
    std::vector<std::string> warnings;
    const std::vector<std::string> lines = ES::WriterLines(warnings);
    // Warnings are shown but do not stop the write.
    for (const std::string& w : warnings) vb::MsgBox(w, vb::vbExclamation);
    // Drops the last four characters, taken to be the extension: "abc.str" gives "abc". A name of
    // four characters or fewer is kept whole.
    const std::string shortName = fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : fileName;
    // The structure the profile was made for, before this one replaces it.
    const Mod::StructureRec before = Mod::STRfile;
    // ReplaceFile returns an empty text on success. On failure andquit is cleared, so the editor
    // stays open with its edits.
    if (!Mod::ReplaceFile(target, lines).empty()) {
        vb::MsgBox("Can't Open" + path, vb::vbExclamation, "Please Check");
        andquit = false;
        return;
    }
    // The structure as written becomes the current one, and the profile's columns follow its
    // logical elements, so that the engine reads each element's amounts with that element.
    {
        std::string name = fileName;
        std::int16_t error = 0;
        Mod::QVRcontrol::ReadStructureFile(name, error);
        // The profile is adapted only when the file just written reads back without error, since
        // STRfile is what its columns are matched to.
        if (error == 0) Mod::PRFfollowStructure(before, Mod::STRfile);
    }
    Mod::QVRcontrolView& view = Mod::qvrcontrol();
    view.listClear(Mod::ListId::List4);
    view.listAdd(Mod::ListId::List4, shortName);
    Mod::StructureName = shortName;
    // The sample keeps the short name, while STRfile.FileName below gets the name as it was
    // written, extension included.
    if (Mod::SampleRec* s = sample()) s->StructFile = shortName;
    Mod::STRfile.FileName = fileName;
    // The samples' own profiles of this structure go with it (qvr.prf took its flag file).
    Mod::PRFfollowRunProfiles(before, Mod::STRfile, false);
    setCaption("Select Matrix Elements - " + Mod::StructureName);
    Mod::StructureUnsavedMark.clear();
    for (Mod::MenuId m : {Mod::MenuId::mnuAddGeom, Mod::MenuId::mnuCreateGeom, Mod::MenuId::mnuAddFiles,
                          Mod::MenuId::mnuRemoveFile, Mod::MenuId::mnuRemoveGeometry})
        view.setMenuEnabled(m, true);
    if (andquit) {
        // Cleared before the window unloads, so that the request to close does not carry over to a
        // later save.
        andquit = false;
        Unload();
        return;
    }
    andquit = false;
}
