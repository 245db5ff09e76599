// The periodic-table picker in its two modes (the reaction of the geometry editor, an element
// for the logical element editor's molecule text) and its isotope window.

#include <cmath>

#include "frontend/main/element_data.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/window_place.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_id.hpp"
#include "frontend/structure/pickers.hpp"
#include "frontend/structure/windows/selection_windows.hpp"
#include "frontend/structure/windows/structure5.hpp"

namespace P = Mod::Pickers;

namespace {

// The table's cells are wider than the 375 twips of the pickers' arrangement, so that a
// two-letter symbol fits its button: the table is drawn larger by this factor, and what lies
// below it moves down by as much as the table grew.
constexpr float kCell = 1.2f;
constexpr float kBelowTable = 630;
// The window's heights grow by more: the note and the buttons below the table fit whole.
constexpr float kTaller = kBelowTable + 360;
constexpr float kWidth = 8100;

// Takes an atomic number counted from 1, while the data array counts from 0, so 14 reads entry 13.
// Anything outside 1 to kElementCount gives nullptr, and each caller has to test for it.
const Mod::ElementRec* element(int z) {
    if (z < 1 || z > Mod::kElementCount) return nullptr;
    return &Mod::ElementData[static_cast<std::size_t>(z) - 1];
}

// The boxes' states as the table sets them; a click on a box does not toggle it by itself.
std::array<int, 100> desired{};
// True while code writes a box's value, so that a Click raised by that write returns at once
// instead of writing the value again.
bool settingBox = false;

// The element picker of the logical element editor.
class TablePicker : public Mod::ElementPickerLink {
  public:
    // Expects CurParticle.Button to be 99 already, because Form_Load and the click handlers ask
    // elementPicking() which mode they are in and nothing here sets it. An open table is unloaded
    // first so that no reaction layout is carried over.
    void openForElements() override {
        if (forms::isLoaded<PeriodicTableForm>()) forms::Unload<PeriodicTableForm>();
        PeriodicTableForm& t = forms::the<PeriodicTableForm>();
        t.Show();
        t.setWindowState(0);
        // Has to follow loading: Form_Load sets the height to 3975 + kTaller, and this layout then
        // replaces it with 4080 + kTaller.
        t.ElementPickingLayout();
        t.SetFocus();
    }
};

}  // namespace

// ---- the module procedures ----

namespace Mod {

// Redraws the table for the selected button and reaction state, then copies the result into
// CurParticle and the window caption. The validity argument works both ways: the caller's text
// stands unless CheckReaction returns a text of its own, which replaces it.
void UpdateParticleButtons(int button, const std::string& name, int state, std::string& validity) {
    if (!forms::isLoaded<PeriodicTableForm>()) return;
    PeriodicTableForm& t = forms::the<PeriodicTableForm>();
    // All five buttons are enabled first, since the branch below only disables; without this,
    // buttons 2 to 4 would stay disabled after a change to state 2 or 3.
    for (int i = 0; i < 5; ++i) {
        t.Command6(i).setFontBold(i == button);
        t.Command6(i).setEnabled(true);
    }
    // These states use only buttons 0 and 1, so the other three are disabled and the two notes
    // hidden. The window is then 3975 + 990 = 4965 twips high, against 5615 in states 2 and 3,
    // where the notes need room.
    if (state == 0 || state == 1 || state == 4 || state == 5) {
        t.setHeight(3975 + kTaller);
        t.Check1(P::kToggle).setCaption(state <= 1 ? "Q=0" : "A=0");
        for (int i = 2; i <= 4; ++i) t.Command6(i).setEnabled(false);
        for (int i = 0; i < 2; ++i) t.Label2(i).setVisible(false);
    } else if (state == 2 || state == 3) {
        t.setHeight(4625 + kTaller);
        t.Check1(P::kToggle).setCaption(state == 2 ? "Q<>0" : "Z=0");
        // The check reads the particles back from the button captions, so a new particle must be
        // on its button before this procedure is called.
        const P::Validity v = P::CheckReaction(t.buttons(), state);
        for (int i = 0; i < 2; ++i) t.Label2(i).setVisible(true);
        t.Label2(0).setFontBold(v.detectedNote);
        t.Label2(1).setFontBold(v.massNote);
        if (!v.text.empty()) validity = v.text;
    }
    ParticleRec& p = CurParticle;
    // Without a registered host the role and technique stay empty, and the caption shows just the
    // particle and the validity text.
    ReactionPickerHost* host = reactionPickerHost();
    p.Role = host ? host->RoleCaption(button) : std::string();
    p.Particle = Trim(name);
    p.Technique = host ? host->TechniqueText(state) : std::string();
    p.Validity = validity;
    // Command1_Click searches this caption for the word INVALID, so the validity text must remain
    // part of it.
    t.setCaption(p.Role + p.Particle + ";  " + p.Technique + p.Validity);
}

// Puts a named particle on the current button, as the isotope window does after OK. The name is
// resolved by assignZA first; the button is touched only if its index is 0 to 4 and the table is
// loaded.
void SetParticleButton(const std::string& name) {
    ParticleRec& p = CurParticle;
    std::string n = name;
    std::int16_t Z = 0, A = 0, notFound = 0, type = p.State;
    float mass = 0;
    assignZA(n, Z, mass, A, notFound, p, type);
    if (p.Button < 0 || p.Button > 4 || !forms::isLoaded<PeriodicTableForm>()) return;
    PeriodicTableForm& t = forms::the<PeriodicTableForm>();
    t.showParticle(p.Button, n);
    const std::array<std::string, 5> b = t.buttons();
    // Button 0 holds the incident ion and button 1 the detected particle. Equal names give state
    // 0, two empty ones included; different names lift state 0 to 1 and leave the other states as
    // they are.
    if (b[1] == b[0])
        p.State = 0;
    else if (p.State == 0)
        p.State = 1;
    std::string validity;
    UpdateParticleButtons(p.Button, p.Name, p.State, validity);
}

}  // namespace Mod

// ---- the table ----

PeriodicTableForm::PeriodicTableForm() : Form("PeriodicTableForm", true) {
    setCaption("PeriodicTable:  nothing selected");
    Move(0, 0, kWidth, 3975 + kTaller);
    // Box i stands for atomic number i + 1 up to box 91. Boxes from kPseudoFirst on carry special
    // particles, and the last one, kToggle, switches the kind of reaction.
    for (int i = 0; i <= P::kToggle; ++i) {
        forms::CheckBox& c = Check1.add(i);
        float left = 0, top = 0;
        P::BoxPlace(i, left, top);
        const bool pseudo = i >= P::kPseudoFirst;
        // A 375-twip cell becomes 450 twips wide at this scale, so a 420-twip button leaves a gap
        // of 30 to its neighbour.
        c.Move(left * kCell, top * kCell, pseudo ? 900 : 420, 345);
        // Box and symbol do not both fit a 375-twip cell: the box is a button face.
        c.setStyle(1);
        c.setCaption(pseudo ? P::PseudoCaption(i) : Mod::ElementSymbol(i + 1));
        c.setToolTipText(pseudo ? "" : "right mouse click to set isotopes");
        // Selection happens on mouse down, which also tells the right button from the left. The
        // Click that follows only puts the box back to its recorded state.
        c.MouseDown = [this, i](int button, int, float, float) { Check1_MouseDown(i, button); };
        c.MouseMove = [this, i](int, int, float, float) { Check1_MouseMove(i); };
        c.Click = [this, i] {
            if (settingBox) return;
            // The table decides the box's state; the click's own toggle is undone.
            settingBox = true;
            Check1(i).setValue(desired[static_cast<std::size_t>(i)]);
            settingBox = false;
        };
    }
    // These texts last until the mouse moves over the box, when Check1_MouseMove replaces them
    // with the tip for the current state.
    Check1(92).setToolTipText("Deuterium");
    Check1(93).setToolTipText("Tritium: write it as 3H in names");
    Check1(96).setToolTipText("Neutrons (for NDP): write them as nn in names");
    Check1(97).setToolTipText("X-rays (for PIXE): write them as x in names");
    Check1(98).setToolTipText("gamma rays (for PIGE): write them as g in names");
    Check1(P::kToggle).setToolTipText("Click to toggle NRA");
    desired.fill(0);
    Label3.Move(870, 60, 3600 * kCell, 255);
    Label3.setCaption("   Incid        Struck        Det        Res1       Res2");
    Label3.setToolTipText("You can set the reaction entirely within this window");
    Label3.setFontSize(7.5f);
    // Maps screen position to button index: the second place from the left, under Struck, is
    // button 2, and the third, under Det, is button 1. Other code addresses buttons by index, so
    // position must not be used in its place.
    const int order[] = {0, 2, 1, 3, 4};
    const char* const tips[] = {"Click to select incident ion ",
                                "Click to select detected particle (should be one of the resultants!)",
                                "Click to select target nucleus", "Click to select 2nd resultant particle",
                                "Click to select 1st resultant particle"};
    for (int k = 0; k < 5; ++k) Command6.add(order[k]);
    for (int k = 0; k < 5; ++k) {
        forms::CommandButton& b = Command6(order[k]);
        // The step is 720 * 1.2 = 864 twips, so the buttons start at 870, 1734, 2598, 3462 and
        // 4326, each 840 wide.
        b.Move(870 + 720.0f * kCell * k, 360, 700 * kCell, 600);
        b.setFontName("Courier New");
        b.setToolTipText(tips[order[k]]);
        const int index = order[k];
        b.Click = [this, index] { Command6_Click(index); };
    }
    Label1.Move(120, 3420 + kBelowTable, 4440, 420);
    Label1.setWordWrap(true);
    Label1.setCaption("Click item to select. Right click an element button to select isotope and info.");
    Label2.add(0).Move(120, 3900 + kBelowTable, 6400, 240);
    Label2(0).setCaption("Please note: the detected ion should be one of the resultants (res1, res2). ");
    Label2.add(1).Move(120, 4140 + kBelowTable, 6400, 240);
    Label2(1).setCaption("Please also note: incident+struck mass should = res1+res2 mass");
    for (int i = 0; i < 2; ++i) Label2(i).setVisible(false);
    Command1.Move(4680, 3420 + kBelowTable, 840, 345);
    Command1.setCaption("OK");
    Command1.setToolTipText("Saves current particle and exits");
    Command2.Move(5640, 3420 + kBelowTable, 840, 345);
    Command2.setCaption("Cancel");
    Command2.setToolTipText("Exits without saving.  Form lostfocus also exits.");
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Load = [this] { Form_Load(); };
    // Only the position is stored, because Form_Load sets the size itself. The isotope window
    // works on this table's selection and is closed along with it.
    Unloaded = [this](int&) {
        Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::PeriodicTableForm);
        place.Left = static_cast<std::int32_t>(Left());
        place.Top = static_cast<std::int32_t>(Top());
        if (forms::isLoaded<Isotope_Form>()) forms::Unload<Isotope_Form>();
    };
}

// The value 99 in CurParticle.Button marks the element mode. It lies outside the button range,
// which is why code that indexes Command6 by that field tests for 0 to 4 first.
bool PeriodicTableForm::elementPicking() const {
    return Mod::CurParticle.Button == 99;
}

// Gathers the five particles from the captions, ordered by button index and not by screen
// position.
std::array<std::string, 5> PeriodicTableForm::buttons() const {
    std::array<std::string, 5> b;
    for (int i = 0; i < 5; ++i) b[static_cast<std::size_t>(i)] = Mod::Trim(particleOn(i));
    return b;
}

// The caption is where the table keeps a button's particle: particleOn reads it back through the
// matching P function, so a caption written in another form may not be read correctly.
void PeriodicTableForm::showParticle(int button, const std::string& name) {
    Command6(button).setCaption(P::ParticleCaption(name));
}

std::string PeriodicTableForm::particleOn(int button) const {
    return P::ParticleOnButton(Command6(button).Caption());
}

// The way for code to change a box. The wanted state is recorded before the box is written, since
// the Click handler restores boxes from that record. Indexes outside 0 to kToggle, such as the -1
// for no selection, are ignored.
void PeriodicTableForm::setChecked(int box, bool on) {
    if (box < 0 || box > P::kToggle) return;
    desired[static_cast<std::size_t>(box)] = on ? forms::vbChecked : forms::vbUnchecked;
    settingBox = true;
    Check1(box).setValue(desired[static_cast<std::size_t>(box)]);
    settingBox = false;
}

void PeriodicTableForm::Form_Load() {
    Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::PeriodicTableForm);
    RunWindows::applyPlace(*this, place, false);
    setHeight(3975 + kTaller);
    setWidth(kWidth);
    desired.fill(0);
    // In element mode there is no reaction to show, and CurParticle.Button is no valid button
    // index.
    if (elementPicking()) return;
    Mod::ReactionPickerHost* host = Mod::reactionPickerHost();
    // The captions must be filled before Command6_Click below, which reads the particle from the
    // button it selects.
    for (int i = 0; i < 5; ++i) showParticle(i, host ? host->ButtonCaption(i) : std::string());
    if (Mod::CurParticle.CheckIndex >= 0) setChecked(Mod::CurParticle.CheckIndex, true);
    if (Mod::CurParticle.Button >= 0 && Mod::CurParticle.Button <= 4) Command6_Click(Mod::CurParticle.Button);
}

// Turns the loaded table into the element picker: the reaction buttons, special boxes and notes
// are hidden, and button 2 is widened to serve as a hint. The emptied heading matters too, because
// Command1_Click recognises the mode by it.
void PeriodicTableForm::ElementPickingLayout() {
    Label3.setCaption("");
    for (int i = 0; i < 5; ++i) Command6(i).setVisible(false);
    forms::CommandButton& wide = Command6(2);
    wide.Move(1040, 360, 3400, 650);
    wide.setCaption("Add sub-molecules with 'S' button");
    wide.setToolTipText("Use the 'S', 'J' and 'U' buttons to modify sub-molecules, as in the main STR editor");
    wide.setEnabled(true);
    wide.setVisible(true);
    for (int i = P::kPseudoFirst; i <= P::kToggle; ++i) Check1(i).setVisible(false);
    for (int i = 0; i < 2; ++i) Label2(i).setVisible(false);
    setHeight(4080 + kTaller);
}

// Makes a button the current one and moves the tick to the box of its particle. In element mode a
// click only shows the hint and hides the button.
void PeriodicTableForm::Command6_Click(int index) {
    if (elementPicking()) {
        vb::MsgBox("Use the 'S', 'J' and 'U' buttons to modify sub-molecules, as in the main STR editor",
                   vb::vbOKOnly, "PeriodicTableForm.Command6 (called from Structure5)");
        Command6(index).setVisible(false);
        return;
    }
    Mod::ParticleRec& p = Mod::CurParticle;
    p.Button = static_cast<std::int16_t>(index);
    // Neutrons, box 96, can be chosen only as the incident ion, and X-rays and gamma rays, boxes
    // 97 and 98, only as the detected particle.
    for (int i = 96; i <= 98; ++i) Check1(i).setEnabled(false);
    if (index == 0) Check1(96).setEnabled(true);
    if (index == 1) {
        Check1(97).setEnabled(true);
        Check1(98).setEnabled(true);
    }
    std::string name = Mod::Trim(particleOn(index));
    if (name.empty()) name = "not assigned";
    std::string validity;
    Mod::UpdateParticleButtons(index, name, p.State, validity);
    // Kept because IdentifyQuietly receives the whole record and may change CheckIndex; the old
    // box could not be unticked afterwards. The tick moves only when both indexes are valid and
    // differ.
    const std::int16_t before = p.CheckIndex;
    P::IdentifyQuietly(name, p);
    if (before >= 0 && p.CheckIndex >= 0 && p.CheckIndex != before) {
        setChecked(before, false);
        setChecked(p.CheckIndex, true);
    }
}

void PeriodicTableForm::Check1_MouseMove(int index) {
    Check1(index).setToolTipText(P::BoxTip(index, Mod::CurParticle.State));
}

// Handles user clicks and also the call the isotope window makes while it closes. IsotopeFormOpen
// tells them apart: it is 0 for a user's click and -1 during that call.
void PeriodicTableForm::Check1_MouseDown(int index, int button) {
    Mod::ParticleRec& p = Mod::CurParticle;
    // Unloading runs Isotope_Form::Form_Unload, which can call this method again. The mark is then
    // -1, so the nested call skips this line and the recursion ends.
    if (Mod::IsotopeFormOpen == 0 && forms::isLoaded<Isotope_Form>()) forms::Unload<Isotope_Form>();
    if (button == 2 && !elementPicking()) {
        if (index > 91) return;
        // Selects the element for the current button first. The tick is set again afterwards
        // because leftClick clears a box that was already the selected one.
        leftClick(index);
        setChecked(index, true);
        p.ZIndex = static_cast<std::int16_t>(index + 1);
        // Cleared before the isotope window opens, so that closing it by anything but its OK
        // button counts as a cancel.
        p.Chosen = 0;
        Mod::IsotopeFormOpen = 0;
        forms::the<Isotope_Form>().Show();
        return;
    }
    // Element mode: the right click moves the tick to this box without changing any reaction
    // button. Boxes above 91 have no isotope list and are ignored.
    if (button == 2) {
        if (index > 91) return;
        p.ZIndex = static_cast<std::int16_t>(index + 1);
        if (p.CheckIndex >= 0) setChecked(p.CheckIndex, false);
        p.CheckIndex = static_cast<std::int16_t>(index);
        const Mod::ElementRec* e = element(index + 1);
        if (Mod::IsotopeFormOpen != 0) {
            // The isotope window hands its choice back as it closes.
            setChecked(index, false);
            setCaption("Periodic Table: " + p.Name);
        } else {
            setChecked(index, true);
            setCaption("Periodic Table: " + (e ? std::to_string(e->IsoA[0]) + e->Symbol : std::string()));
            p.Chosen = 0;
            Mod::IsotopeFormOpen = 0;
            forms::the<Isotope_Form>().Show();
            return;
        }
        p.Chosen = 0;
        Mod::IsotopeFormOpen = 0;
        return;
    }
    if (button == 1) leftClick(index);
}

// Covers three cases: a new box selects its particle, the selected box clicked again clears the
// button, and the toggle box changes the reaction state. Afterwards the caption and buttons are
// refreshed from the result.
void PeriodicTableForm::leftClick(int index) {
    Mod::ParticleRec& p = Mod::CurParticle;
    const bool picking = elementPicking();
    const auto uncheck = [&](int box) {
        if (desired[static_cast<std::size_t>(box)]) {
            setChecked(box, false);
            if (p.CheckIndex == box) p.CheckIndex = -1;
        }
    };
    // Deuterium and tritium replace hydrogen, box 0, and boxes 94 and 95 likewise replace box 1,
    // so the plain element is unticked when one of them is clicked.
    if (index == 92 || index == 93) uncheck(0);
    if (index == 94 || index == 95) uncheck(1);
    if (index < P::kToggle && index != p.CheckIndex) {
        if (p.CheckIndex >= 0) setChecked(p.CheckIndex, false);
        std::string name = P::BoxName(index);
        P::IdentifyQuietly(name, p);
        p.CheckIndex = static_cast<std::int16_t>(index);
        setChecked(index, true);
        if (!picking && p.Button >= 0 && p.Button <= 4) {
            // Must come before StateAfter, which is given the captions as buttons() reads them and
            // would otherwise judge the previous particle.
            showParticle(p.Button, name);
            p.State = static_cast<std::int16_t>(P::StateAfter(p.State, index, buttons()));
        }
    } else if (index < P::kToggle) {
        if (!picking && p.Button >= 0 && p.Button <= 4) {
            showParticle(p.Button, "");
            setChecked(index, false);
            p.CheckIndex = -1;
        }
    } else {
        // States 0 and 1 go to 2, and 2 goes back to 1 with the incident button selected. Leaving
        // state 3 clears the incident particle and the neutron box; leaving 4 or 5 clears the
        // detected particle and its box, 97 or 98.
        switch (p.State) {
            case 2:
                p.State = 1;
                Command6_Click(0);
                break;
            case 3:
                p.State = 2;
                showParticle(0, "");
                p.CheckIndex = -1;
                setChecked(96, false);
                break;
            case 4:
            case 5:
                setChecked(p.State == 4 ? 97 : 98, false);
                p.State = 1;
                showParticle(1, "");
                p.CheckIndex = -1;
                break;
            case 0:
            case 1: p.State = 2; break;
            default: break;
        }
        // The toggle works as a push button: its effect lives in State and its caption, so it
        // never stays ticked.
        setChecked(P::kToggle, false);
    }
    if (!picking) {
        std::string validity;
        // An emptied button marks the reaction as invalid. The word reaches the window caption
        // through UpdateParticleButtons, where Command1_Click finds it.
        if (p.Button >= 0 && p.Button <= 4 && Mod::Trim(particleOn(p.Button)).empty()) {
            p.Name = "not assigned";
            validity = "  INVALID";
        }
        Mod::UpdateParticleButtons(p.Button, p.Name, p.State, validity);
    } else if (index <= 91) {
        const Mod::ElementRec* e = element(index + 1);
        p.Name = e ? e->Symbol : std::string();
        setCaption("Periodic Table: " + p.Name);
    }
}

void PeriodicTableForm::Command1_Click() {
    Mod::ParticleRec& p = Mod::CurParticle;
    std::string head = Label3.Caption(), sep;
    // The heading tells the two modes apart: it starts with Incid for a reaction and is empty
    // after ElementPickingLayout. Changing its first word would send OK in reaction mode down the
    // element path.
    if (Mod::NextItem(head, sep) == "Incid") {
        p.Chosen = -1;
        if (Caption().find("INVALID") != std::string::npos) {
            // OK in the message closes the table without calling the host, so the reaction there
            // is not replaced; Cancel returns to the table.
            if (vb::MsgBox("Selection is invalid, OK exits (discarding changes).", vb::vbOKCancel,
                           "INVALID VALUES") == vb::vbCancel)
                return;
            Unload();
            return;
        }
        if (Mod::ReactionPickerHost* host = Mod::reactionPickerHost())
            host->Accept(P::Identify(buttons(), p.State));
        Unload();
        return;
    }
    if (forms::isLoaded<Structure5>()) {
        Structure5& editor = forms::the<Structure5>();
        std::string text = editor.Text1.Text();
        std::string name = p.Name;
        // The element goes in at the end of the selection: a start of 2 and a length of 3 give
        // position 5. An empty result leaves the editor's text as it was.
        const std::string inserted =
            Mod::InsertElt(text, editor.Text1.SelStart() + editor.Text1.SelLength(), name);
        if (!inserted.empty()) editor.Text1.setText(inserted);
    }
    Unload();
}

void PeriodicTableForm::Command2_Click() {
    Mod::CurParticle.Chosen = 0;
    Unload();
}

// ---- the isotope window ----

Isotope_Form::Isotope_Form() : Form("Isotope_Form", true) {
    setCaption("Isotopes");
    Move(0, 0, 3000, 5550);
    Label1.add(0).Move(120, 120, 600, 330);
    Label1(0).setFontBold(true);
    Label1(0).setFontSize(13.8f);
    Label1.add(1).Move(780, 120, 2000, 330);
    Label1(1).setFontBold(true);
    Label1(1).setFontSize(12);
    Label1.add(2).Move(120, 480, 2600, 240);
    MassLabel.Move(120, 810, 1200, 240);
    MassLabel.setCaption("Mass amu");
    DensityLabel.Move(120, 1140, 1200, 240);
    DensityLabel.setCaption("Density g/cc");
    for (int i = 0; i < 2; ++i) {
        forms::TextBox& t = Text1.add(i);
        t.Move(1380, 780 + 330.0f * i, 1320, 285);
        t.setEnabled(false);
    }
    // Option 0 is the natural average and options 1 to 8 are the isotopes, one ahead of the label
    // arrays, which start at 0. The option index thus matches the isotope's place in the IsoA,
    // IsoAbund and IsoMass arrays.
    Option1.add(0).Move(120, 1500, 300, 255);
    AverageLabel.Move(480, 1515, 1500, 240);
    AverageLabel.setCaption("Use average");
    IsotopeHeading.Move(480, 1860, 900, 240);
    IsotopeHeading.setCaption("Isotope");
    AbundanceHeading.Move(1500, 1860, 1200, 240);
    AbundanceHeading.setCaption("Abundance");
    for (int i = 0; i < 8; ++i) {
        const float top = 2160 + 300.0f * i;
        Option1.add(i + 1).Move(120, top, 300, 255);
        Label4.add(i).Move(480, top + 15, 900, 240);
        Label5.add(i).Move(1500, top + 15, 1200, 240);
    }
    Option1.onLoad([this](forms::OptionButton& o) {
        o.Click = [this, &o] { Option1_Click(o.Index()); };
    });
    Command1.Move(240, 4680, 1080, 345);
    Command1.setCaption("OK");
    Command1.setDefault(true);
    Command2.Move(1560, 4680, 1080, 345);
    Command2.setCaption("Cancel");
    // Chosen must be set before Unload, because Form_Unload reads it to decide what to hand back.
    Command1.Click = [this] {
        Mod::CurParticle.Chosen = -1;
        Unload();
    };
    Command2.Click = [this] {
        Mod::CurParticle.Chosen = 0;
        Unload();
    };
    Load = [this] { Form_Load(); };
    Unloaded = [this](int& cancel) { Form_Unload(cancel); };
}

// Needs CurParticle.ZIndex set by the table before the window is shown. A number without an
// element closes the window at once.
void Isotope_Form::Form_Load() {
    Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::Isotope);
    RunWindows::applyPlace(*this, place, false);
    setHeight(5550);
    setWidth(3000);
    const int z = Mod::CurParticle.ZIndex;
    const Mod::ElementRec* e = element(z);
    if (!e) {
        Unload();
        return;
    }
    Label1(0).setCaption(std::to_string(z));
    Label1(1).setCaption(e->Name);
    Label1(2).setCaption(e->LatinName);
    Text1(0).setText(vb::ShortText(e->AMass));
    // The mass density, as the caption says.
    Text1(1).setText(vb::ShortText(e->Rho));
    // Rows beyond the element's isotope count are hidden: with nIso equal to 3, rows 0 to 2 show
    // entries 1 to 3.
    for (int i = 0; i < 8; ++i) {
        const bool shown = i < e->nIso;
        Label4(i).setVisible(shown);
        Label5(i).setVisible(shown);
        Option1(i + 1).setVisible(shown);
        if (shown) {
            Label4(i).setCaption(std::to_string(e->IsoA[static_cast<std::size_t>(i) + 1]));
            Label5(i).setCaption(vb::ShortText(e->IsoAbund[static_cast<std::size_t>(i) + 1]));
        }
    }
    // Called directly so that the record holds the average even if the user presses OK without
    // touching an option.
    Option1_Click(0);
    Option1(0).setValue(true);
}

// Writes the choice into CurParticle straight away; OK and Cancel differ only in Chosen. The
// density box keeps the element's value for every isotope.
void Isotope_Form::Option1_Click(int index) {
    const Mod::ElementRec* e = element(Mod::CurParticle.ZIndex);
    if (!e) return;
    Mod::ParticleRec& p = Mod::CurParticle;
    if (index == 0) {
        p.IsoIndex = 0;
        p.Name = e->Symbol;
        Text1(0).setText(vb::ShortText(e->AMass));
    } else {
        const float m = e->IsoMass[static_cast<std::size_t>(index)];
        // The mass number is the isotope's mass rounded to the nearest integer: 28.976 gives 29,
        // and with the symbol Si the name 29Si.
        p.A = static_cast<std::int16_t>(std::lround(m));
        p.IsoIndex = static_cast<std::int16_t>(index);
        p.Name = std::to_string(p.A) + e->Symbol;
        Text1(0).setText(vb::ShortText(m));
    }
}

// Stores the position and hands the choice to the table if that is still loaded. The early returns
// come before the mark is set, so they cannot leave it at -1.
void Isotope_Form::Form_Unload(int&) {
    Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::Isotope);
    place.Left = static_cast<std::int32_t>(Left());
    place.Top = static_cast<std::int32_t>(Top());
    if (!forms::isLoaded<PeriodicTableForm>()) return;
    PeriodicTableForm& t = forms::the<PeriodicTableForm>();
    Mod::ParticleRec& p = Mod::CurParticle;
    const int box = p.ZIndex - 1;
    if (box < 0 || box > 91) return;
    // The hand-back runs the table's right-click handling, which tells it from a user's click
    // by this mark; every way out of the hand-back leaves the table waiting for the user.
    Mod::IsotopeFormOpen = -1;
    if (t.elementPicking()) {
        t.Check1_MouseDown(box, 2);
    } else if (p.Chosen) {
        // OK in reaction mode: the name that Option1_Click composed, such as 29Si, goes on the
        // current button.
        Mod::SetParticleButton(p.Name);
    } else {
        // Cancel in reaction mode selects the plain element again. Without the -1, leftClick would
        // take this as a second click on the selected box and clear the button.
        p.CheckIndex = -1;
        t.Check1_MouseDown(box, 1);
    }
    Mod::IsotopeFormOpen = 0;
}

namespace StructureWindows {
// The picker is created on the first call and lives until the program ends, so the returned
// reference may be kept.
Mod::ElementPickerLink& tablePicker() {
    static TablePicker picker;
    return picker;
}
}  // namespace StructureWindows
