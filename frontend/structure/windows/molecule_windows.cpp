// The molecule data base editors and the matrix restrictions window of the element-selection
// editor.

#include "frontend/structure/windows/molecule_windows.hpp"

#include <cstdlib>
#include <exception>

#include "frontend/main/element_data.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/registry.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_selection.hpp"
#include "frontend/structure/molecule_parser.hpp"
#include "frontend/structure/pickers.hpp"
#include "frontend/structure/structure_record.hpp"
#include "frontend/structure/windows/selection_windows.hpp"

namespace CB = Mod::CompoundBase;

namespace Mod {
// Number of the LEtable entry that the matrix window edits, counted from 1. Combo1_Click sets it
// from the chosen formula, and the links at the end of the file put it back to 1. It can point
// past the table when entries are removed, so read it through matrixEntry().
std::int16_t MatrixLE = 1;
}  // namespace Mod

namespace {

// Form heights without and with the data base picker. The picker row starts at 3045, just below
// the collapsed height of 3015.
constexpr float kCollapsed = 3015, kExpanded = 3900;

// Finds an element by its symbol, ignoring blanks around the argument. Table entries without a
// symbol are skipped so that an empty argument matches nothing. The result points into
// ElementData, or is null, for instance for a molecule formula.
const Mod::ElementRec* elementNamed(const std::string& symbol) {
    for (const Mod::ElementRec& e : Mod::ElementData)
        if (!e.Symbol.empty() && e.Symbol == Mod::Trim(symbol)) return &e;
    return nullptr;
}

void markStructure1Unsaved(const std::string& separator) {
    Mod::StructureUnsavedMark = " (Unsaved)";
    if (forms::isLoaded<Structure1>())
        forms::the<Structure1>().setCaption("Select Matrix Elements " + separator +
                                            Mod::StructureName + " (Unsaved)");
}

// The engine directory looked up again: PATHQVR, else the settings value "path".
std::string engineDirectory() {
    // An environment variable that is set but empty counts as unset. "Not Found" is the text the
    // registry lookup gives for a missing value, and it is turned into an empty string so that
    // callers need only one test.
    const char* env = std::getenv("PATHQVR");
    if (env && *env) return env;
    const std::string value = EllReg::GetRegValue(EllReg::HKEY_CURRENT_USER, EllReg::TalvoKey, "path");
    return value == "Not Found" ? std::string() : value;
}

}  // namespace

// ---- the molecule editors ----

MoleculeEditorForm::MoleculeEditorForm(const char* name, bool edit)
    : Form(name, true),
      Combo1(*this, "Combo1",
             [this](forms::Container& c, const std::string& n) {
                 // The factories place a new control inside nextParent_ when it is set, and
                 // otherwise in the container they are given. The constructor switches nextParent_
                 // between add() calls to spread one control array over several frames.
                 return std::make_unique<forms::ComboBox>(nextParent_ ? *nextParent_ : c, n, 2);
             }),
      Text1(*this, "Text1",
            [this](forms::Container& c, const std::string& n) {
                return std::make_unique<forms::TextBox>(nextParent_ ? *nextParent_ : c, n);
            }),
      Text4(*this, "Text4",
            [this](forms::Container& c, const std::string& n) {
                return std::make_unique<forms::TextBox>(nextParent_ ? *nextParent_ : c, n);
            }),
      edit_(edit) {
    setCaption(edit ? "Edit Molecule" : "Add Molecule");
    Move(0, 0, 9180, kCollapsed);
    for (int k = 0; k < 10; ++k) {
        forms::Frame& f = Frame1.add(k);
        f.Move(60 + 900.0f * k, 60, 870, 1260);
        f.setCaption("element " + std::to_string(k + 1));
        f.setFontSize(7.5f);
        // Must come before the three add() calls below, or the row's controls would land on the
        // form instead of in its frame.
        nextParent_ = &f;
        Combo1.add(k).Move(60, 270, 750, 315);
        forms::TextBox& a = Text1.add(k);
        a.Move(60, 630, 750, 285);
        a.setToolTipText("type in relative amount of element here. Use ? if unknown");
        forms::TextBox& iso = Text4.add(k);
        iso.Move(60, 960, 750, 285);
        iso.setToolTipText("Enter specific Isotope or leave blank");
        iso.setText("");
    }
    // From here on controls belong to the form again. The two Text3 density boxes added below
    // depend on this.
    nextParent_ = nullptr;
    Label1.Move(60, 1350, 9000, 240);
    Label1.setCaption(
        "Double click relative amount box to delete element from molecule           Use ? if "
        "unknown amount");
    NameLabel.Move(60, 1680, 600, 240);
    NameLabel.setCaption("Name:");
    Text2.Move(660, 1650, 2640, 285);
    MassLabel.Move(3420, 1680, 1300, 240);
    MassLabel.setCaption("Density (g/cc)");
    AtomLabel.Move(5800, 1680, 1390, 240);
    AtomLabel.setCaption("Density (atm/cc)");
    for (int k = 0; k < 2; ++k) Text3.add(k).Move(k == 0 ? 4740 : 7200, 1650, 1000, 285);
    UnitLabel.Move(8240, 1680, 700, 240);
    UnitLabel.setCaption("x1E22");
    const std::pair<forms::CommandButton*, const char*> buttons[] = {
        {&SelectButt, "Pick from Data Base"}, {&AddButt, "Add to Data Base"}, {&Donebutt, "Accept"},
        {&cancelbutt, edit ? "cancel" : "Cancel"}, {&quitbutt, "Quit"}, {&Command2, "Help"}};
    // Buttons are laid out from left to right, with captions longer than eight characters getting
    // the wide size. The first starts at 60, the second at 60 + 1800 + 90 = 1950 and "Accept" at
    // 3840.
    float left = 60;
    for (const auto& [b, caption] : buttons) {
        const float w = std::string(caption).size() > 8 ? 1800 : 1000;
        b->Move(left, 2040, w, 345);
        b->setCaption(caption);
        left += w + 90;
    }
    PickLabel.Move(60, 3090, 600, 240);
    PickLabel.setCaption("Name:");
    Combo2.Move(660, 3060, 4000, 315);
    Command1.Move(4800, 3045, 1000, 345);
    Command1.setCaption("Select");

    Combo1.onLoad([this](forms::ComboBox& c) {
        c.Change = [this, &c] {
            // Enabled doubles as a mute switch: code that fills a control disables it first, so
            // only a user's change triggers a recalculation. The same test guards the density
            // boxes.
            if (c.Enabled()) UpdateDensities(2);
        };
    });
    Text1.onLoad([this](forms::TextBox& t) { t.DblClick = [this, &t] { DeleteRow(t.Index()); }; });
    Text3.onLoad([this](forms::TextBox& t) {
        t.Change = [this, &t] {
            // The box index plus 1 is the mode: a change in box 0 (g/cc) gives mode 1, a change in
            // box 1 (atm/cc) gives mode 2.
            if (t.Enabled()) UpdateDensities(t.Index() + 1);
        };
    });
    SelectButt.Click = [this] { SelectButt_Click(); };
    Command1.Click = [this] { Command1_Click(); };
    AddButt.Click = [this] { AddButt_Click(); };
    Donebutt.Click = [this] { Donebutt_Click(); };
    // Only closes the picker row and keeps what was entered. Leaving the window is the job of
    // quitbutt.
    cancelbutt.Click = [this] { showPick(false); };
    quitbutt.Click = [this] { Unload(); };
    Command2.Click = [] {
        vb::MsgBox("If Country Code not set to US or UK then use integers only for ?= format");
    };
    Load = [this] { Form_Load(); };
}

// Sets the text without starting the density calculation, which would otherwise write to the other
// box and come back here. The box is enabled afterwards whatever its state was before.
void MoleculeEditorForm::setQuietly(forms::TextBox& box, const std::string& text) {
    box.setEnabled(false);
    box.setText(text);
    box.setEnabled(true);
}

// Rebuilds the list as a blank at index 0 followed by the symbols for z = 1 to 92, so a list index
// equals z and 0 means no element. rows() and DeleteRow rely on all ten lists having this same
// order.
void MoleculeEditorForm::clearRow(int k) {
    forms::ComboBox& c = Combo1(k);
    c.setEnabled(false);
    c.Clear();
    c.AddItem("  ");
    c.setListIndex(0);
    for (int z = 1; z <= 92; ++z) c.AddItem(Mod::ElementSymbol(z));
    c.setEnabled(true);
    Text1(k).setText("");
}

void MoleculeEditorForm::Form_Load() {
    for (int k = 0; k < 10; ++k) clearRow(k);
    for (int k = 0; k < 2; ++k) setQuietly(Text3(k), "");
    Text2.setText("");
    if (edit_ && forms::isLoaded<Structure1>()) {
        Structure1& s = forms::the<Structure1>();
        // The edit window starts with the text of the molecule selected in Structure1. Its rows
        // stay blank until they are filled by hand or from the data base.
        if (s.Combo1.ListIndex() >= 0) Text2.setText(s.Combo1.List(s.Combo1.ListIndex()));
    }
    showPick(false);
    // Wide enough for the tenth element's frame.
    setWidth(9180);
}

// Returns all ten rows, including unused ones, in screen order. An unused row has an empty symbol,
// because the blank item at index 0 is not passed on.
std::vector<CB::Row> MoleculeEditorForm::rows() const {
    std::vector<CB::Row> r;
    for (int k = 0; k < 10; ++k) {
        const forms::ComboBox& c = Combo1(k);
        r.push_back({c.ListIndex() >= 1 ? c.List(c.ListIndex()) : std::string(), Text1(k).Text()});
    }
    return r;
}

// Works out one density from the other for the current composition. Mode 1 reads box 0 and writes
// box 1, mode 2 does the reverse. If OtherDensity cannot give a value, the other box keeps its
// text. The result is written quietly, so the two boxes do not keep updating each other.
void MoleculeEditorForm::UpdateDensities(int mode) {
    const double given = vb::Val(Mod::Trim(Text3(mode == 1 ? 0 : 1).Text()));
    double other = 0;
    if (!CB::OtherDensity(rows(), mode, given, other)) return;
    forms::TextBox& box = Text3(mode == 1 ? 1 : 0);
    if (mode == 1)
        setQuietly(box, edit_ ? vb::StrDouble(other) : vb::Str(static_cast<float>(other)));
    else
        setQuietly(box, vb::Str(static_cast<float>(other)));
}

void MoleculeEditorForm::DeleteRow(int k) {
    if (vb::MsgBox("Delete this element from the molecule?", vb::vbYesNo, "Edit Molecule") != vb::vbYes)
        return;
    // Moves the later rows up by one and empties the last: deleting row 3 moves rows 4 to 9 into 3
    // to 8. Copying the list index is enough since all lists hold the same items. The boxes are
    // muted so that no density is calculated from half-moved rows; one calculation follows at the
    // end, keeping the atm/cc value.
    for (int i = k; i < 9; ++i) {
        Combo1(i).setEnabled(false);
        Combo1(i).setListIndex(Combo1(i + 1).ListIndex());
        Combo1(i).setEnabled(true);
        Text1(i).setText(Text1(i + 1).Text());
    }
    clearRow(9);
    UpdateDensities(2);
}

void MoleculeEditorForm::showPick(bool open) {
    setHeight(open ? kExpanded : kCollapsed);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&PickLabel, &Combo2, &Command1})
        c->setVisible(open);
}

// Fills the picker in the order of CompoundList. The loop stops at the first empty name instead of
// skipping it, because Command1_Click uses the picked position directly as the index into
// CompoundList.
void MoleculeEditorForm::SelectButt_Click() {
    showPick(true);
    Combo2.Clear();
    for (int i = 0; i <= Mod::CompoundListLast && i <= 100; ++i) {
        if (!Mod::CompoundList.dimensioned() || i > Mod::CompoundList.UBound()) break;
        const std::string& name = Mod::CompoundList(i).Name;
        if (name.empty()) break;
        Combo2.AddItem(name);
    }
    if (Combo2.ListCount() > 0) Combo2.setListIndex(0);
}

void MoleculeEditorForm::Command1_Click() {
    showPick(false);
    const int at = Combo2.ListIndex();
    // Nothing is picked when the list is empty, and the index may not go beyond the last compound.
    if (at < 0 || at > Mod::CompoundListLast) return;
    const Mod::SMolRec rec = Mod::CompoundList(at);
    // Record elements count from 1 and rows from 0. Rows past nElt are blanked, so a three-element
    // molecule leaves nothing of a larger one in rows 3 to 9. A symbol that is not in the list
    // leaves its row at the blank item.
    for (int i = 1; i <= 10; ++i) {
        forms::ComboBox& c = Combo1(i - 1);
        c.setEnabled(false);
        int index = 0;
        if (i <= rec.nElt)
            for (int e = 1; e < c.ListCount(); ++e)
                if (c.List(e) == Mod::Trim(rec.Elt(i))) index = e;
        c.setListIndex(index);
        c.setEnabled(true);
        Text1(i - 1).setText(i <= rec.nElt ? vb::Str(rec.conc(i)) : std::string());
    }
    Text2.setText(rec.Name);
    // The density comes after the rows, because the atm/cc value is then calculated from the
    // composition they show.
    setQuietly(Text3(0), vb::Str(rec.Rho));
    UpdateDensities(1);
}

void MoleculeEditorForm::AddButt_Click() {
    const std::vector<CB::Row> r = rows();
    // All input is checked before anything is looked up, asked or changed, so a rejected molecule
    // leaves both the list and the file alone.
    const std::string message = CB::CheckNewMolecule(Text2.Text(), Text3(0).Text(), r);
    if (!message.empty()) {
        vb::MsgBox(message, vb::vbOKOnly, errorTitle());
        return;
    }
    if (edit_) {
        const std::string dir = engineDirectory();
        if (dir.empty()) {
            vb::MsgBox("Engine directory not found: set PATHQVR or the settings value path",
                       vb::vbOKOnly, "Error");
            return;
        }
        // The edit window looks the directory up afresh and stores it for the whole program. The
        // add window writes to the PathQVR that is already set.
        Mod::PathQVR = dir;
    }
    const std::string name = Text2.Text();
    const Mod::SMolRec rec =
        CB::MakeRecord(name, r, static_cast<float>(vb::Val(Mod::Trim(Text3(0).Text()))));
    // A negative result means the name is new and no question is asked. Refusing to overwrite ends
    // the action with the entered rows kept, so only the name needs changing.
    const int existing = CB::FindCompound(name);
    if (existing >= 0 &&
        vb::MsgBox("molecule " + name + " is already in the data base. Do you want to overwrite it?",
                   vb::vbYesNo, "Please Check") != vb::vbYes) {
        vb::MsgBox("Change the molecule name and save again", vb::vbOKOnly,
                   edit_ ? "Hint" : "AddMolecule.AddButt Hint");
        return;
    }
    // A failed write leaves the list as the file is.
    const vb::Array<Mod::SMolRec> before = Mod::CompoundList;
    const std::int16_t last = Mod::CompoundListLast;
    // WriteCompounds is given only the directory, so the record has to be in the list before the
    // write. If the write fails, the list and its last index are put back together, since the
    // picker uses the index to walk the list.
    CB::PutCompound(rec, existing);
    if (!CB::WriteCompounds(Mod::PathQVR)) {
        Mod::CompoundList = before;
        Mod::CompoundListLast = last;
        vb::MsgBox("Sorry - Can't read compound.dat", vb::vbExclamation,
                   edit_ ? "" : "AddMolecule.AddButt  Error");
        return;
    }
    vb::MsgBox("New Molecule added to database", vb::vbOKOnly, edit_ ? "Done" : "AddMolecule.AddButt Done");
    showPick(false);
}

void MoleculeEditorForm::Donebutt_Click() {
    const std::vector<CB::Row> r = rows();
    const std::string title = edit_ ? "Error" : "AddMolecule.Done_butt_Click Error";
    if (CB::RowsInUse(r) < 2) {
        vb::MsgBox("Molecule must contain at least 2 elements", vb::vbOKOnly, title);
        return;
    }
    std::string blank;
    const std::string text = edit_ ? Mod::Trim(CB::MoleculeText(r)) : Mod::SqueezeChar(CB::MoleculeText(r), blank);
    // The limit applies to the text after trimming or squeezing, and it differs between the
    // windows: 78 characters when editing, 132 when adding.
    if (static_cast<int>(text.size()) > (edit_ ? 78 : 132)) {
        vb::MsgBox("Molecule too complicated, please make it smaller", vb::vbOKOnly, title);
        return;
    }
    // Parse_Mol works on a copy, so the text stored in the table stays as it was built here. A
    // result above 0 ends the action with the window still open and the table unchanged.
    std::string parsed = text;
    Mod::MoleculeRec m;
    std::int16_t P = 0;
    if (Mod::Parse_Mol(parsed, m, P) > 0) return;
    // The current sample is used only when its index is valid. Otherwise the pointer is null and
    // just the shared table is updated.
    Mod::SampleRec* sample = Mod::CurSample >= 0 && static_cast<std::size_t>(Mod::CurSample) < Mod::Samples.size()
                                 ? &Mod::Samples[static_cast<std::size_t>(Mod::CurSample)]
                                 : nullptr;
    if (edit_) {
        // The position in Structure1's list plus 1 is taken as the molecule number: the first
        // item, index 0, stands for MolIndex 1. All table entries carrying that number get the new
        // text and density.
        const int k = forms::isLoaded<Structure1>() ? forms::the<Structure1>().Combo1.ListIndex() + 1 : 0;
        for (int i = 1; i <= Mod::ElementSelection::UsedEntries(); ++i) {
            Mod::LogEltRec& e = Mod::LEtable(i);
            if (e.MolIndex != k) continue;
            e.Formula = e.Line = e.Name = text;
            e.Density = m.Density;
            e.DensityGiven = m.SMol(0).DensityGiven;
            if (sample) {
                // The texts are stored under the entry number, so the vector grows until that slot
                // exists: entry 3 with only two slots makes it four long. Entries in between stay
                // empty.
                if (sample->MoleculeTexts.size() <= static_cast<std::size_t>(i)) sample->MoleculeTexts.resize(i + 1);
                sample->MoleculeTexts[static_cast<std::size_t>(i)] = text;
            }
        }
        markStructure1Unsaved("");
        Unload();
        return;
    }
    // The table must be tested for room before the molecule count goes up, or a refusal would
    // leave a count without an entry.
    if (Mod::ElementSelection::UsedEntries() >= Mod::kMaxLogicalElements) {
        vb::MsgBox(Mod::ElementSelection::kTableFull, vb::vbExclamation, title);
        return;
    }
    ++Mod::NumMolLE;
    // Read after the count was raised, so it gives the slot of the new entry. The new molecule
    // takes the raised count as its number.
    const int k = Mod::ElementSelection::UsedEntries();
    Mod::LogEltRec e;
    e.MolIndex = Mod::NumMolLE;
    e.DepthMin = 0;
    e.DepthMax = 1500;
    e.ConcMin = 0;
    e.ConcMax = 1;
    e.Formula = e.Line = e.Name = text;
    e.Density = m.Density;
    e.DensityGiven = m.SMol(0).DensityGiven;
    e.Rho = m.Rho;
    e.AMass = m.AMass;
    Mod::LEtable(k) = e;
    if (sample) {
        if (sample->MoleculeTexts.size() <= static_cast<std::size_t>(k)) sample->MoleculeTexts.resize(k + 1);
        sample->MoleculeTexts[static_cast<std::size_t>(k)] = text;
        sample->MoleculeCount = Mod::NumMolLE;
    }
    if (forms::isLoaded<Structure1>()) {
        Structure1& s = forms::the<Structure1>();
        s.Combo1.AddItem(text);
        s.Combo1.setListIndex(0);
    }
    // The other windows are closed because they show the table as it was. Structure2 fills its
    // list from LEtable when it loads, so opening it again shows the new entry. A link that was
    // not installed is simply skipped.
    StructureWindows::SelectionCompanions& c = StructureWindows::selectionCompanions();
    if (c.unloadStructure2) c.unloadStructure2();
    if (c.unloadGeometry2) c.unloadGeometry2();
    markStructure1Unsaved("");
    Unload();
}

// ---- the matrix restrictions window ----

namespace {

// Gives the entry being edited, or null when MatrixLE lies outside the entries in use. The pointer
// goes straight into LEtable, so writing through it changes the structure at once.
Mod::LogEltRec* matrixEntry() {
    const int k = Mod::MatrixLE;
    if (k < 1 || k > Mod::ElementSelection::UsedEntries()) return nullptr;
    return &Mod::LEtable(k);
}

std::string boxText(float v) {
    return vb::Str(v);
}

}  // namespace

namespace {
// The matrix window's height: "Done" below the roughness frame, inside the client area.
constexpr float kStructure2Height = 7300;
}  // namespace

Structure2::Structure2()
    : Form("Structure2", true),
      Text1(*this, "Text1",
            [this](forms::Container& c, const std::string& n) {
                return std::make_unique<forms::TextBox>(nextParent_ ? *nextParent_ : c, n);
            }),
      Label2(*this, "Label2",
             [this](forms::Container& c, const std::string& n) {
                 return std::make_unique<forms::Label>(nextParent_ ? *nextParent_ : c, n);
             }),
      Text2(*this, "Text2",
            [this](forms::Container& c, const std::string& n) {
                return std::make_unique<forms::TextBox>(nextParent_ ? *nextParent_ : c, n);
            }),
      Label3(*this, "Label3", [this](forms::Container& c, const std::string& n) {
          return std::make_unique<forms::Label>(nextParent_ ? *nextParent_ : c, n);
      }) {
    setCaption("Matrix restrictions");
    Move(0, 0, 4095, kStructure2Height);
    layOut();
    Combo1.Click = [this] { Combo1_Click(); };
    // Unlike the other boxes, these have no Enabled test here. Text set by code therefore runs
    // through Text1_Change and is stored in the current entry just like typed text.
    Text1.onLoad([this](forms::TextBox& b) { b.Change = [this, &b] { Text1_Change(b.Index()); }; });
    Text2.onLoad([this](forms::TextBox& b) {
        b.Change = [this, &b] {
            if (b.Enabled()) Text2_Change(b.Index());
        };
    });
    Check1.onLoad([this](forms::CheckBox& b) {
        b.Click = [this, &b] {
            if (b.Enabled()) Check1_Click(b.Index());
        };
    });
    Check2.onLoad([this](forms::CheckBox& b) {
        b.Click = [this, &b] {
            if (b.Enabled()) Check2_Click(b.Index());
        };
    });
    // The roughness values go straight into RoughPar as they are typed. There is no accept step,
    // and "Done" only closes the window.
    Text3.Change = [this] {
        if (Text3.Enabled()) Mod::RoughPar.dq = static_cast<float>(vb::Val(Text3.Text()));
    };
    Text4.Change = [this] {
        if (Text4.Enabled()) Mod::RoughPar.dX = static_cast<float>(vb::Val(Text4.Text()));
    };
    Text5.Change = [this] {
        if (Text5.Enabled()) Mod::RoughPar.L = static_cast<float>(vb::Val(Text5.Text()));
    };
    Check3.Click = [this] { Mod::RoughPar.dqFit = static_cast<std::int16_t>(Check3.Value()); };
    Check4.Click = [this] { Mod::RoughPar.dXFit = static_cast<std::int16_t>(Check4.Value()); };
    Check5.Click = [this] { Mod::RoughPar.LFit = static_cast<std::int16_t>(Check5.Value()); };
    Command1.Click = [this] { Unload(); };
    Load = [this] { Form_Load(); };
}

void Structure2::layOut() {
    MaterialLabel.Move(120, 120, 1500, 240);
    MaterialLabel.setCaption("Matrix material");
    Combo1.Move(120, 360, 3720, 315);
    const char* const marks[] = {"Substrate", "Pure layer", "Formula"};
    for (int i = 0; i < 3; ++i) {
        forms::CheckBox& c = Check1.add(i);
        c.Move(240 + 1215.0f * i, 780, 1215, 285);
        c.setCaption(marks[i]);
    }
    Check1(1).setToolTipText("(Kronecker) Delta Layer: layer is pure, if it exists");
    Check1(2).setToolTipText(
        "See QVR Manual 3.4. Select to make this element obey a concentration formula given in "
        "the filename - note not available for moelcules and only for a single element, see "
        "further restrictions in manual");
    Shape1.Move(120, 720, 3720, 765);
    Text6.Move(240, 1110, 3480, 285);
    const std::pair<forms::Frame*, const char*> frames[] = {
        {&DepthFrame, "Depth Range (1015atm/cm2)"},
        {&ConcFrame, "Relative Concentration"},
        {&ThickFrame, "Layer Thickness Range"}};
    const char* const labels[] = {"Minimum Value", "Maximum Value", "Minimum Value", "Maximum Value",
                                  "Minimum (1015atm/cm2)", "Maximum (1015atm/cm2)"};
    for (int f = 0; f < 3; ++f) {
        frames[f].first->Move(120, 1530 + 810.0f * f, 3720, 780);
        frames[f].first->setCaption(frames[f].second);
        nextParent_ = frames[f].first;
        for (int k = 0; k < 2; ++k) {
            // The box number tells Text1_Change what it holds: 0 and 1 are the depth range, 2 and
            // 3 the concentration, 4 and 5 the layer thickness. The last box has f = 2 and k = 1,
            // giving 5.
            const int i = 2 * f + k;
            Label2.add(i).Move(90, 255 + 255.0f * k, 2280, 240);
            Label2(i).setCaption(labels[i]);
            Text1.add(i).Move(2400, 225 + 255.0f * k, 1200, 255);
        }
    }
    AtomFrame.Move(120, 3990, 1800, 780);
    AtomFrame.setCaption("density atms/cc");
    MassFrame.Move(2040, 3990, 1800, 780);
    MassFrame.setCaption("g/cc");
    forms::Frame* densityFrames[] = {&AtomFrame, &MassFrame};
    for (int k = 0; k < 2; ++k) {
        nextParent_ = densityFrames[k];
        // Wide enough for a density of eight digits (0.07148898 g/cc for hydrogen).
        Text2.add(k).Move(120, 240, 1050, 285);
        // Each density frame owns two labels: the even number is the unit and the odd one the hint
        // about 0.
        Label3.add(2 * k).Move(1170, 270, 600, 240);
        Label3(2 * k).setCaption(k == 0 ? "x1E22" : "");
        Label3.add(2 * k + 1).Move(120, 540, 1560, 210);
        Label3(2 * k + 1).setCaption("(0 takes default)");
    }
    nextParent_ = nullptr;
    RoughFrame.Move(120, 4830, 3720, 1650);
    RoughFrame.setCaption("Roughness");
    const char* const tips[] = {"Inhomogenious layers", "deformed substrate surface",
                                "Rough substrate surface", "rough/intermixed interface", ""};
    for (int i = 0; i < 5; ++i) {
        forms::CheckBox& c = Check2.add(i);
        // Three boxes to a row: box 4 has column 1 and row 1, so it sits at 1300, 510.
        c.Move(120 + 1180.0f * (i % 3), 240 + 270.0f * (i / 3), 1120, 255);
        c.setCaption("model " + std::to_string(i + 1));
        c.setToolTipText(tips[i]);
    }
    forms::Label* names[] = {&Label10, &Label11, &Label12};
    forms::TextBox* boxes[] = {&Text3, &Text4, &Text5};
    forms::CheckBox* fits[] = {&Check3, &Check4, &Check5};
    const char* const captions[] = {"dq", "dX", "L"};
    const char* const boxTips[] = {"Initial value of dtheta ", "initial value of dX",
                                   "Correlation Length - the order of magnitude of the size of "
                                   "surface structures in model 3"};
    for (int i = 0; i < 3; ++i) {
        names[i]->Move(120, 855 + 270.0f * i, 360, 240);
        names[i]->setCaption(captions[i]);
        boxes[i]->Move(540, 840 + 270.0f * i, 1200, 255);
        boxes[i]->setToolTipText(boxTips[i]);
        boxes[i]->setText("");
        fits[i]->Move(1860, 840 + 270.0f * i, 1740, 255);
        fits[i]->setCaption("vary during fit");
    }
    Label10.setFontName("Symbol");
    Label9.Move(120, 1500, 3480, 240);
    Label9.setCaption("See Manual for Discussion of models and parameters");
    Label9.setVisible(false);
    Command1.Move(1500, 6510, 1080, 300);
    Command1.setCaption("Done");
}

void Structure2::setCaption1() {
    if (forms::isLoaded<Structure1>())
        forms::the<Structure1>().setCaption("Select Matrix Elements - " + Mod::StructureName + " (Unsaved)");
}

// Changes the tick without running the click handler, which would change the entry and could open
// the file dialog. The box ends up enabled in any case, so this must not be used on one that
// should stay locked.
void Structure2::setBoxQuietly(forms::CheckBox& box, bool on) {
    box.setEnabled(false);
    box.setValue(on ? forms::vbChecked : forms::vbUnchecked);
    box.setEnabled(true);
}

void Structure2::setTextQuietly(forms::TextBox& box, const std::string& text) {
    box.setEnabled(false);
    box.setText(text);
    box.setEnabled(true);
}

// Changes only the display. The caller sets IsFormula itself.
void Structure2::formulaShown(bool on) {
    Text6.setVisible(on);
    Shape1.setHeight(on ? 1125 : 765);
}

void Structure2::Form_Load() {
    setHeight(5535);
    setWidth(4095);
    Combo1.Clear();
    for (int i = 1; i <= Mod::ElementSelection::UsedEntries(); ++i) Combo1.AddItem(Mod::LEtable(i).Formula);
    formulaShown(false);
    // A minimum of 0 is taken as not set and becomes 100, in the shared value as well as on
    // screen.
    if (Mod::MinThickness == 0) Mod::MinThickness = 100;
    Text1(4).setText(boxText(Mod::MinThickness));
    Text1(5).setText(boxText(Mod::MaxThickness));
    // A copy, so that handlers running while the boxes are filled cannot alter the values still to
    // be shown.
    const Mod::RoughnessRec r = Mod::RoughPar;
    setBoxQuietly(Check2(0), r.LayerModel == 1);
    setBoxQuietly(Check2(3), r.LayerModel == 4);
    setBoxQuietly(Check2(1), r.Model2 == 1);
    setBoxQuietly(Check2(2), r.Model35 == 1);
    setBoxQuietly(Check2(4), r.Model35 == 5);
    // A zero value leaves its box empty, so an unset parameter is not shown as 0.
    if (r.dq != 0) setTextQuietly(Text3, boxText(r.dq));
    if (r.dX != 0) setTextQuietly(Text4, boxText(r.dX));
    if (r.L != 0) setTextQuietly(Text5, boxText(r.L));
    Check3.setValue(r.dqFit ? forms::vbChecked : forms::vbUnchecked);
    Check4.setValue(r.dXFit ? forms::vbChecked : forms::vbUnchecked);
    Check5.setValue(r.LFit ? forms::vbChecked : forms::vbUnchecked);
    setWidth(4095);
    setHeight(kStructure2Height);
}

void Structure2::Combo1_Click() {
    const std::string text = Combo1.ListIndex() >= 0 ? Combo1.List(Combo1.ListIndex()) : std::string();
    // The entry is found by its formula text. If two entries have the same formula the later one
    // is chosen, and without a match the previous entry stays current.
    for (int i = 1; i <= Mod::ElementSelection::UsedEntries(); ++i)
        if (Mod::LEtable(i).Formula == text) Mod::MatrixLE = static_cast<std::int16_t>(i);
    Mod::LogEltRec* e = matrixEntry();
    if (!e) return;
    // Copied because filling the Text1 boxes runs their handler, which writes into the same table
    // entry. The values shown below are thus those the entry had when it was picked.
    const Mod::LogEltRec entry = *e;
    Text1(0).setText(boxText(entry.DepthMin));
    Text1(1).setText(boxText(entry.DepthMax));
    formulaShown(false);
    // Everything is unlocked first and then locked again as this entry requires, otherwise the
    // locks of a previous pure or formula entry would remain.
    DepthFrame.setEnabled(true);
    ConcFrame.setEnabled(true);
    for (int i = 0; i <= 3; ++i) Text1(i).setEnabled(true);
    setBoxQuietly(Check1(0), entry.Substrate != 0);
    setBoxQuietly(Check1(1), entry.PureLayer != 0);
    if (entry.PureLayer) {
        ConcFrame.setEnabled(false);
        for (int i = 2; i <= 3; ++i) Text1(i).setEnabled(false);
    }
    setBoxQuietly(Check1(2), entry.IsFormula != 0);
    if (entry.IsFormula) {
        formulaShown(true);
        Text6.setText(entry.FormulaFile);
        DepthFrame.setEnabled(false);
        ConcFrame.setEnabled(false);
    }
    // Text1_Change ignores both concentration boxes while box 2 is disabled. It is enabled just
    // for the filling and then put back, so a pure layer stays locked.
    const bool concOn = Text1(2).Enabled();
    Text1(2).setEnabled(true);
    Text1(2).setText(boxText(entry.ConcMin));
    Text1(3).setText(boxText(entry.ConcMax));
    Text1(2).setEnabled(concOn);
    showDensities();
}

void Structure2::showDensities() {
    const Mod::LogEltRec* e = matrixEntry();
    if (!e) return;
    float atomic = e->Density, mass = e->Rho;
    // A molecule entry shows its own densities; an element without its own the bulk ones.
    if (e->MolIndex < 1 && e->Density == 0) {
        // Looks up the symbol, or the formula if there is none, and tries the formula again if the
        // symbol is unknown. The bulk values are only displayed: the boxes are set quietly, and
        // the entry keeps its density of 0.
        const Mod::ElementRec* el = elementNamed(e->Symbol.empty() ? e->Formula : e->Symbol);
        if (!el) el = elementNamed(e->Formula);
        atomic = el ? el->Density : 0;
        mass = el ? el->Rho : 0;
    }
    setTextQuietly(Text2(0), boxText(atomic));
    setTextQuietly(Text2(1), boxText(mass));
}

// Stores one typed limit and keeps each depth and concentration pair in order. A value outside 0
// to 100000 changes nothing. The thickness boxes work without a current entry, since they belong
// to the whole structure.
void Structure2::Text1_Change(int k) {
    Mod::LogEltRec* e = matrixEntry();
    const float v = static_cast<float>(vb::Val(Text1(k).Text()));
    if (v >= 0 && v <= 100000) {
        if (k <= 1 && e) {
            if (k == 0) {
                e->DepthMin = v;
                // A minimum above the maximum takes the maximum along: with a range of 0 to 1000,
                // entering 1200 as minimum makes both 1200. The field is set before the box, so
                // the nested call sees equal values and stops there.
                if (e->DepthMin > e->DepthMax) {
                    e->DepthMax = v;
                    Text1(1).setText(boxText(v));
                }
            } else {
                e->DepthMax = v;
                if (e->DepthMax < e->DepthMin) {
                    e->DepthMin = v;
                    Text1(0).setText(boxText(v));
                }
            }
        } else if (k <= 3 && e) {
            if (!Text1(2).Enabled()) return;
            // A substrate or pure layer has no free concentration, so the entry is left alone and
            // the minimum box shows 0. Disabling box 2 makes the nested call return at the test
            // above.
            if (e->Substrate || e->PureLayer) {
                Text1(2).setEnabled(false);
                Text1(2).setText("0");
                Text1(2).setEnabled(true);
                return;
            }
            if (v <= 1) {
                if (k == 2) {
                    e->ConcMin = v;
                    if (e->ConcMin > e->ConcMax) {
                        e->ConcMax = v;
                        Text1(3).setText(boxText(v));
                    }
                } else {
                    e->ConcMax = v;
                    if (e->ConcMax < e->ConcMin) {
                        e->ConcMin = v;
                        Text1(2).setText(boxText(v));
                    }
                }
            } else {
                // A concentration above 1 is refused by putting the stored value back in the box.
                Text1(k).setText(boxText(k == 2 ? e->ConcMin : e->ConcMax));
            }
        } else if (k >= 4 && v <= 20000) {
            (k == 4 ? Mod::MinThickness : Mod::MaxThickness) = v;
        }
    }
    setCaption1();
}

// Stores a typed density. A molecule keeps its two densities independent and ignores 0, whereas
// for an element each value is converted into the other and 0 returns to the bulk values.
void Structure2::Text2_Change(int k) {
    Mod::LogEltRec* e = matrixEntry();
    if (!e) return;
    const float v = static_cast<float>(vb::Val(Text2(k).Text()));
    if (e->MolIndex >= 1) {
        if (v != 0) (k == 1 ? e->Rho : e->Density) = v;
    } else if (v >= 0 && v <= 100) {
        const Mod::ElementRec* el = elementNamed(e->Formula);
        const float mass = el ? el->AMass : 0;
        if (k == 1) {
            e->Rho = v;
            if (v != 0) {
                // Converts g/cc to units of 1E22 atoms/cc: 2.33 g/cc at a mass of 28.09 gives 2.33
                // * 60.22 / 28.09, about 5.0. An unknown mass gives 0 instead of a division by
                // zero. The other branch applies the inverse.
                e->Density = mass != 0 ? static_cast<float>(v * 60.22 / mass) : 0;
                setTextQuietly(Text2(0), boxText(e->Density));
            }
        } else {
            e->Density = v;
            if (v != 0) {
                e->Rho = static_cast<float>(mass * v / 60.22);
                setTextQuietly(Text2(1), boxText(e->Rho));
            }
        }
        e->DensityGiven = vb::CBoolInt(v != 0);
        // Density 0 is what showDensities takes as "use the bulk value", so 0 is stored while the
        // boxes show the element's own figures. They are set quietly so that these are not stored
        // as given values.
        if (v == 0) {
            e->Density = 0;
            setTextQuietly(Text2(0), boxText(el ? el->Density : 0));
            setTextQuietly(Text2(1), boxText(el ? el->Rho : 0));
        }
    }
    setCaption1();
}

void Structure2::Check1_Click(int k) {
    Mod::LogEltRec* e = matrixEntry();
    if (!e) return;
    const bool on = Check1(k).Value() == forms::vbChecked;
    // Locks or unlocks the boxes together with their frames, as Text1_Change looks at the box and
    // not at the frame.
    const auto frames = [this](bool depth, bool conc) {
        DepthFrame.setEnabled(depth);
        ConcFrame.setEnabled(conc);
        for (int i = 0; i <= 1; ++i) Text1(i).setEnabled(depth);
        for (int i = 2; i <= 3; ++i) Text1(i).setEnabled(conc);
    };
    if (on && k == 0) {
        // Only one entry may be the substrate, so the mark is cleared in the whole table before
        // this entry gets it. The three marks also exclude each other within an entry, and -1 is
        // true here.
        for (int i = 1; i <= Mod::ElementSelection::UsedEntries(); ++i) Mod::LEtable(i).Substrate = 0;
        e->Substrate = -1;
        e->PureLayer = e->IsFormula = 0;
        setBoxQuietly(Check1(1), false);
        setBoxQuietly(Check1(2), false);
        formulaShown(false);
        frames(true, true);
    } else if (on && k == 1) {
        e->Substrate = e->IsFormula = 0;
        e->PureLayer = -1;
        setBoxQuietly(Check1(0), false);
        setBoxQuietly(Check1(2), false);
        formulaShown(false);
        // A pure layer may still be limited in depth, but its concentration is locked.
        frames(true, false);
    } else if (on && k == 2) {
        e->Substrate = e->PureLayer = 0;
        e->IsFormula = -1;
        setBoxQuietly(Check1(0), false);
        setBoxQuietly(Check1(1), false);
        formulaShown(true);
        frames(false, false);
        CommonDialog1.DialogTitle = "Elemental Concentration Formula File - see QVR manual Section 3.4";
        CommonDialog1.Flags = forms::cdlOFNHideReadOnly | forms::cdlOFNNoChangeDir | forms::cdlOFNFileMustExist;
        // Makes a cancelled dialog raise an error, which is caught below and counts as no choice.
        CommonDialog1.CancelError = true;
        bool chosen = true;
        try {
            CommonDialog1.ShowOpen();
        } catch (const forms::VbError&) {
            chosen = false;
        }
        std::string title = CommonDialog1.FileTitle;
        // Without a title the name is taken from the path, after the last separator of either
        // kind: "dir/si.txt" gives "si.txt".
        if (title.empty() && !CommonDialog1.FileName.empty()) {
            const std::size_t slash = CommonDialog1.FileName.find_last_of("\\/");
            title = slash == std::string::npos ? CommonDialog1.FileName : CommonDialog1.FileName.substr(slash + 1);
        }
        if (chosen && !title.empty()) {
            e->FormulaFile = title;
            Text6.setText(title);
        } else {
            // Without a file there is no formula: the tick and flag set above are withdrawn and
            // both ranges can be edited again.
            setBoxQuietly(Check1(2), false);
            e->IsFormula = 0;
            frames(true, true);
            formulaShown(false);
        }
        platform::setCurrentDirectory(Mod::FilePath);
    } else if (k == 0) {
        e->Substrate = 0;
    } else if (k == 1) {
        e->PureLayer = 0;
        frames(true, true);
    } else {
        e->IsFormula = 0;
        frames(true, true);
        formulaShown(false);
    }
    setCaption1();
}

void Structure2::Check2_Click(int k) {
    // Boxes 0 and 3 exclude each other, as do 2 and 4, while box 1 is independent. The box just
    // clicked wins: ticking 3 while 0 is on clears 0 and gives LayerModel 4. The three settings
    // are then rebuilt from all five boxes, so an unticked pair gives 0.
    const int partner = k == 0 ? 3 : k == 3 ? 0 : k == 2 ? 4 : k == 4 ? 2 : -1;
    if (partner >= 0 && Check2(k).Value() == forms::vbChecked && Check2(partner).Value() == forms::vbChecked)
        setBoxQuietly(Check2(partner), false);
    const auto on = [this](int i) { return Check2(i).Value() == forms::vbChecked; };
    Mod::RoughnessRec& r = Mod::RoughPar;
    r.LayerModel = on(0) ? 1 : on(3) ? 4 : 0;
    r.Model2 = on(1) ? 1 : 0;
    r.Model35 = on(2) ? 1 : on(4) ? 5 : 0;
}

// ---- links ----

namespace StructureWindows {

// Fills in the links through which the element-selection editor reaches these windows. They must
// be installed before that editor uses them.
void InstallMoleculeWindows() {
    SelectionCompanions& c = selectionCompanions();
    c.showAddMolecule = [] { forms::the<AddMolecule>().Show(); };
    c.showEditMolecule = [] { forms::the<EditMolecule>().Show(); };
    c.showStructure2 = [] {
        Structure2& w = forms::the<Structure2>();
        // The list is rebuilt here because a window that is already loaded does not run its load
        // code again. Clearing it first avoids double entries when it has just been loaded.
        w.Combo1.Clear();
        for (int i = 1; i <= Mod::ElementSelection::UsedEntries(); ++i) w.Combo1.AddItem(Mod::LEtable(i).Formula);
        Mod::MatrixLE = 1;
        // Selecting the first item displays entry 1, and an empty table leaves nothing selected.
        if (w.Combo1.ListCount() > 0) w.Combo1.setListIndex(0);
        w.Show();
        w.setWindowState(0);
    };
    c.addStructure2Entry = [](const std::string& name) {
        // A closed window needs no update, since it reads the table when it is next loaded.
        if (forms::isLoaded<Structure2>()) forms::the<Structure2>().Combo1.AddItem(name);
    };
    c.removeStructure2Entry = [](const std::string& name) {
        if (!forms::isLoaded<Structure2>()) return;
        forms::ComboBox& list = forms::the<Structure2>().Combo1;
        for (int i = 0; i < list.ListCount(); ++i)
            if (list.List(i) == name) {
                // Only the first match goes, so a second entry with the same formula stays listed.
                list.RemoveItem(i);
                break;
            }
    };
    c.setStructure2Ranges = [](const std::array<std::string, 4>& ranges) {
        if (!forms::isLoaded<Structure2>()) return;
        // Set before the boxes, because their handler stores each text in the current entry. The
        // four texts are minimum and maximum depth, then minimum and maximum concentration.
        Mod::MatrixLE = 1;
        Structure2& w = forms::the<Structure2>();
        for (int i = 0; i < 4; ++i) w.Text1(i).setText(ranges[static_cast<std::size_t>(i)]);
    };
    c.unloadStructure2 = [] { forms::Unload<Structure2>(); };
    c.unloadMoleculeEditors = [] {
        forms::Unload<AddMolecule>();
        forms::Unload<EditMolecule>();
    };
}

}  // namespace StructureWindows
