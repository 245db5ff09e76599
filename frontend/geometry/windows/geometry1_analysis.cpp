// The main geometry editor's analysis type, its derivative frame with the default file, the
// particle buttons and the struck-nucleus list, the PIXE calibration file and the PIXE
// detector filters.

#include <algorithm>

#include "frontend/forms/dialogs.hpp"
#include "frontend/geometry/foil_dialog.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/windows/file_choice.hpp"
#include "frontend/geometry/windows/addfoil.hpp"
#include "frontend/geometry/windows/geometry3.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/run/change_dir.hpp"
#include "frontend/run/windows/chngedir.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_id.hpp"

namespace {

using namespace Mod;

// Indexed by the analysis type, which is also the list index of Combo5. The order here, in
// kTypeTips and in the cases of Combo5_Click must stay the same: entry 4 is PIXE in all three.
const char* const kTypeNames[] = {"RBS",  "ERDA", "NRA",  "NDP",
                                  "PIXE", "PIGE", "SIMS", "Indirection"};

const char* const kTypeTips[] = {
    "RBS and EBS:  detected particle = incident ion ",
    "ERD (ERDA, FRS):  detected particle NOT= incident ion, recoil is detected (must exist in "
    "structure file)  ",
    "NRA (nuclear reaction analysis):  see QVR9 Manual 5.4.3 ",
    "NDP (neutron depth profiling):  see QVR9 Manual 5.4.6 ",
    "PIXE (particle induced X-ray emission):  see QVR9 Manual 5.4.5 ",
    "PIGE or NRP (particle induced gamma-ray emission or nuclear reaction profiling or resonant "
    "NRA):  see QVR9 Manual 5.4.4 ",
    "SIMS or lateral microbeam PIXE :  see QVR9 Manual 5.4.6 ",
    "Set Indirection (READGEO command) :  see QVR9 Manual 5.16 (v9.5b and above) "};

constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kDeleteKey = 46;  // also the character "."
constexpr int kCtrlD = 4;
constexpr int kCtrlMask = 2;
constexpr int kBrowseWaitMs = 100;

const char* const kListWarning = "Geometry1.Command6.MouseDown warning";

// An index outside 0 to 7, such as the -1 of a list with nothing selected, gives an empty name
// instead of a read past the table.
std::string typeName(int type) {
    return type >= 0 && type < 8 ? kTypeNames[type] : "";
}

// The chosen name as the identification normalises it, with its numbers, into the record's
// struck-nucleus fields.
void storeStruck(std::string name) {
    // assignZA hands its results back through these locals, and the type goes in as a copy so that
    // the call cannot alter the record's AnalysisType. Slot 3 of the ion arrays belongs to the
    // struck nucleus because they count from 1 while the buttons count from 0, and the struck
    // nucleus is on button 2.
    std::int16_t Z = 0, A = 0, notFound = 0, type = Geometry.AnalysisType;
    float mass = 0;
    ParticleRec particle;
    assignZA(name, Z, mass, A, notFound, particle, type);
    Geometry.StruckIon = name;
    Geometry.IonZ(3) = Z;
    Geometry.IonMass(3) = mass;
    Geometry.IonA(3) = A;
}

}  // namespace

void Geometry1Form::wireAnalysis() {
    Combo5.Click = [this] { Combo5_Click(); };
    Combo3.Click = [this] { Combo3_Click(); };
    Combo2.Click = [this] { Combo2_Click(); };
    Command6.onLoad([this](forms::CommandButton& b) {
        b.MouseDown = [this, &b](int button, int, float, float) {
            Command6_MouseDown(b.Index(), button);
        };
    });
    // Delete and Ctrl+D reach the list as key codes; they act as the characters 46 and 4.
    List1.KeyDown = [this](int& keyCode, int shift) {
        // Any other key maps to 0 and leaves the handler with its code untouched, so arrow keys
        // and the like still work in the list. The two handled keys are consumed by setting the
        // code to 0.
        int key = keyCode == kDeleteKey                    ? kDeleteKey
                  : keyCode == 'D' && (shift & kCtrlMask) ? kCtrlD
                                                           : 0;
        if (key == 0) return;
        List1_KeyPress(key);
        keyCode = 0;
    };
    List1.KeyPress = [this](int& key) { List1_KeyPress(key); };
    List1.DblClick = [this] { List1_DblClick(); };
    Text14.DblClick = [this] { Text14_DblClick(); };
    Text14.MouseDown = [this](int button, int, float, float) { Text14_MouseDown(button); };
    Text14.setToolTipText(
        "Default geometry file: double click to open it, right click to see it in the text "
        "viewer");
    Timer1.setEnabled(false);
    Timer1.setInterval(kBrowseWaitMs);
    // Polls every 100 ms while the chooser is open. The first tick that finds it closed stops the
    // timer before opening anything, so one browse leads to one opening.
    Timer1.Tick = [this] {
        if (ChngeDirRect.Open) return;
        Timer1.setEnabled(false);
        // What the chooser chose: nothing to open when no default file was ever named.
        if (!Geometry.ReadgeoFile.empty()) Geometry1::OpenDerivative(GeoName);
    };
}

// ---- analysis type ----

void Geometry1Form::showTypeControls(int buttons, int lastLabel) {
    for (int i = 0; i < 5; ++i) Command6(i).setVisible(i < buttons);
    for (int i = 0; i < 8; ++i) Label5(i).setVisible(i <= lastLabel);
}

// Acts when the geometry holds the format in DataFormatCode[1] and the default in
// DataFormatCode[0] is below MaxFormatCode; any other format the user chose is left alone. The
// format changes even when warnings are off, as that setting governs just the message.
void Geometry1Form::switchToParticleFormat() {
    if (Geometry.FileFormat != DataFormatCode[1] || DataFormatCode[0] >= MaxFormatCode) return;
    const std::int16_t code = DataFormatCode[0];
    Geometry.FileFormat = code;
    if (WarningsShown)
        vb::MsgBox("Changing fileformat to default (=" + std::to_string(code) +
                       ").  Doubleclick to set default.",
                   vb::vbOKOnly, "Geometry1.Combo5");
    selectFormat(code);
}

void Geometry1Form::Combo5_Click() {
    if (!Combo5.Enabled()) return;
    auto& c = GeometryWindows::companions();
    // The picker was opened for the type and button of that moment, so it is closed before the
    // type changes under it.
    if (c.unloadParticlePicker) c.unloadParticlePicker();
    forms::Unload<Geometry3Form>();
    SetPIXEControls(false);
    Combo2.setVisible(false);
    Label23.setVisible(true);
    GeoRec& g = Geometry;
    Label22.setCaption("Analysis type is " + typeName(g.AnalysisType) + ": (" + g.IncidentIon +
                       "," + g.DetectedIon + ")");
    // Caption and tip are reset for every type first, because NDP replaces the caption further
    // down. Without the reset, the cross section caption would stay after leaving NDP.
    Label8.setCaption("Ion Energy (keV):");
    Label8.setToolTipText(
        "Note that accurate beam energy is critical for many EBS and NRA spectra. Click for "
        "var=10");
    const int type = Combo5.ListIndex();
    // Kept because the record is overwritten right below, before the user may be asked about
    // unsaved changes. The cancel branches of case 7 restore from these two.
    const std::int16_t previousType = g.AnalysisType;
    const std::int16_t previousIndirection = g.Indirection;
    g.AnalysisType = static_cast<std::int16_t>(type);
    g.Indirection = 0;
    int buttons = 0, lastLabel = 0;
    switch (type) {
        case 0:
        case 1:
            // RBS gives 1 and 1, ERDA gives 2 and 2: the detected particle gets its own button
            // from ERDA on, since in RBS it is the incident ion.
            buttons = lastLabel = type + 1;
            Text10.setVisible(false);
            switchToParticleFormat();
            break;
        case 2:
        case 3:
            buttons = 5, lastLabel = 7;
            Text10.setVisible(true);
            if (type == 3) Label8.setCaption("NDP Xsection (mb)");
            switchToParticleFormat();
            break;
        case 4:
            buttons = 2, lastLabel = 3;
            Text10.setVisible(false);
            SetPIXEControls(true);
            break;
        case 5:
            buttons = 3, lastLabel = 3;
            Text10.setVisible(false);
            // The photon's "G" is written straight onto the detected-particle button. The check
            // near the end of this method recognises it when the user later moves to a type that
            // needs a real particle.
            Command6(1).setCaption("G");
            Label5(2).setCaption("Detected photon: ");
            // A list of one entry or none counts as having no structure file; Combo2_Click applies
            // the same limit.
            if (Combo2.ListCount() > 1)
                Combo2.setVisible(true);
            else
                vb::MsgBox("There appears to be no structure file! (Geometry1.Combo6)",
                           vb::vbOKOnly, "");
            break;
        case 6:
            buttons = lastLabel = 2;
            Text10.setVisible(false);
            break;
        case 7:
            if (!g.ReadgeoFile.empty() && FileExists(g.ReadgeoFile, -1)) {
                // The question is skipped when nothing is unsaved. Both outcomes leave the method
                // at the return below, so the shared steps after the switch do not run for a
                // derivative whose default file exists.
                if (GeoUnsaved.empty() ||
                    vb::MsgBox("Geometry unsaved. Continuing will lose changes", vb::vbOKCancel,
                               "Are you Sure?") == vb::vbOK) {
                    // Answered already: opening the default file asks no second time.
                    GeoUnsaved.clear();
                    Geometry1::OpenDerivative(GeoName);
                } else if (previousIndirection != 0) {
                    // Cancelled on a derivative: it stays one, of the type its default has.
                    g.AnalysisType = previousType;
                    g.Indirection = previousIndirection;
                } else if (previousType >= 0 && previousType < 7) {
                    // Cancelled: the geometry stays the type it was. Left at "Indirection"
                    // without a default file read, it would be saved with no particle line,
                    // which the engine cannot read.
                    Combo5.setListIndex(previousType);
                }
                return;
            }
            // Reached when no default file is named or the named one does not exist. The frame for
            // choosing one appears, and since both counts are still 0 the steps after the switch
            // hide all five particle buttons.
            SetGeoIndirection(0, "");
            showReadgeoFrame(true);
            break;
        default:
            break;
    }
    if (type >= 0 && type < 8) Combo5.setToolTipText(kTypeTips[type]);
    SetLabel18Cap();
    showTypeControls(buttons, lastLabel);
    // With the flag set, the controls above are laid out for the type, but the geometry is not
    // marked as changed and no picker opens. AcceptReaction relies on this.
    if (SkipTypeUpdate) return;
    markUnsaved();
    // ERDA, NRA and NDP need a detected particle. Coming from PIGE the button still reads "G", so
    // it is blanked and the picker opens for button 1. A particle already named there is kept.
    const std::string detected = particleOn(1);
    if ((detected == "X" || detected == "G" || detected.empty()) && type >= 1 && type <= 3) {
        showParticle(1, "");
        pickParticle(1);
    }
    EnableGeoOptions(g.Indirection == 0, "");
}

// The type list of the derivative frame. Picking a real type returns to the normal frame and
// passes the choice to Combo5; picking Indirection again just refreshes the tip, as the geometry
// is already in that state.
void Geometry1Form::Combo3_Click() {
    const int type = Combo3.ListIndex();
    if (type < 0) return;
    if (type == 7) {
        Combo3.setToolTipText(kTypeTips[7]);
        return;
    }
    Frame7.setVisible(false);
    Frame4.setVisible(true);
    // Setting a list to the index it already has raises no Click, so in that case the handler is
    // called directly. Otherwise the change of index runs it.
    if (Combo5.ListIndex() == type)
        Combo5_Click();
    else
        Combo5.setListIndex(type);
}

void Geometry1Form::mnuOpenDerivativeFile_Click() {
    if (Combo5.ListIndex() == 7)
        Combo5_Click();
    else
        Combo5.setListIndex(7);
}

// ---- the default file of a derivative ----

void Geometry1Form::Text14_DblClick() {
    if (!GeoUnsaved.empty() && vb::MsgBox("Geometry unsaved. Continuing will lose changes",
                                          vb::vbOKCancel, "Are you Sure?") != vb::vbOK)
        return;
    // A copy, because opening another geometry replaces the record this name comes from.
    std::string name = Geometry.ReadgeoFile;
    if (name.empty()) return;
    // The extension is removed whatever its case, so "abc.GEO" becomes "abc". A name of just
    // ".geo" is kept, as stripping it would leave nothing.
    if (name.size() > 4 && LowerText(name.substr(name.size() - 4)) == ".geo")
        name.resize(name.size() - 4);
    auto& c = GeometryWindows::companions();
    if (c.unloadCompanions) c.unloadCompanions(false);
    // Answered already: the opening asks no second time.
    GeoUnsaved.clear();
    OpenGeometryEditor(name);
}

void Geometry1Form::Text14_MouseDown(int button) {
    if (button != kRight || Geometry.ReadgeoFile.empty()) return;
    OpenInNotepad(Geometry.ReadgeoFile);
}

// The chooser's result is picked up by Timer1, not here. The timer starts after the chooser is
// shown; a tick that came earlier would find it closed and stop.
void Geometry1Form::browseDefaultFile() {
    RunWindows::ShowChngeDir("2");
    Timer1.setEnabled(true);
}

// ---- particles ----

void Geometry1Form::showParticle(int button, const std::string& name) {
    Command6(button).setCaption(Mod::Pickers::ParticleCaption(name));
}

// Reverses the caption made by showParticle, so the button itself holds the current name.
std::string Geometry1Form::particleOn(int button) const {
    return Mod::Pickers::ParticleOnButton(Command6(button).Caption());
}

// Passes the button, its name and the type to the picker through shared variables, which must be
// set before the picker is shown. An open picker is unloaded first so that it starts again with
// the new button's values. The geometry record is not changed here.
void Geometry1Form::pickParticle(int index) {
    auto& c = GeometryWindows::companions();
    PickParticleIndex = static_cast<std::int16_t>(index);
    PickParticleName = particleOn(index);
    PickAnalysisType = static_cast<std::int16_t>(Combo5.ListIndex());
    std::int16_t Z = 0, A = 0, notFound = 0, type = PickAnalysisType;
    float mass = 0;
    assignZA(PickParticleName, Z, mass, A, notFound, CurParticle, type);
    if (c.unloadParticlePicker) c.unloadParticlePicker();
    if (c.showParticlePicker) c.showParticlePicker();
}

// Takes the struck nucleus from the drop-down list to both the button and the record, then hides
// the list. With nothing selected the list is hidden and the record stays as it was.
void Geometry1Form::Combo2_Click() {
    if (!Combo2.Enabled()) return;
    if (Combo2.ListCount() <= 1) {
        vb::MsgBox("There appears to be no structure file! (Geometry1.Combo2)", vb::vbOKOnly, "");
    } else if (Combo2.ListIndex() >= 0) {
        const std::string name = Combo2.List(Combo2.ListIndex());
        showParticle(2, name);
        storeStruck(name);
        markUnsaved();
    }
    Combo2.setVisible(false);
}

// One handler serves the whole button array. Right clicks do nothing except on button 5, where
// they insert a filter above the selected one instead of below. The struck nucleus, button 2, uses
// the Combo2 list and not the picker.
void Geometry1Form::Command6_MouseDown(int index, int button) {
    if (button == kRight) {
        if (index == 5) addFilter(true);
        return;
    }
    if (button != kLeft) return;
    switch (index) {
        case 0:
        case 1:
        case 3:
        case 4:
            pickParticle(index);
            break;
        case 2:
            Combo2.setVisible(true);
            break;
        case 5:
            addFilter(false);
            break;
        case 6:
            browseCalibrationFile();
            break;
        case 7:
            editFilter("AddFoil multiple open error, edit foil");
            break;
        case 8:
            browseDefaultFile();
            break;
        default:
            break;
    }
}

// ---- the PIXE calibration file ----

void Geometry1Form::browseCalibrationFile() {
    if (!GeometryWindows::chooseOpenFile(CommonDialog1, "PIXE Calibration File", FilePath))
        return;  // cancelled: nothing changes
    const std::string title = Trim(CommonDialog1.FileTitle);
    // Just the file's title goes into the box, without its folder. A blank title keeps the earlier
    // entry.
    if (!title.empty()) Text12.setText(title);
}

// ---- the PIXE detector filters ----

bool Geometry1Form::filterInHand(const char* noneText) {
    // True means there is at least one filter and it is clear which one is meant. A single filter
    // needs no selection, so ListIndex may still be -1 on success; callers turn that into row 0
    // with std::max.
    const int count = List1.ListCount();
    if (count > 1 && List1.ListIndex() < 0) {
        vb::MsgBox("select a foil by clicking on it", vb::vbOKOnly, kListWarning);
        return false;
    }
    if (count == 0) {
        vb::MsgBox(noneText, vb::vbOKOnly, kListWarning);
        return false;
    }
    return true;
}

void Geometry1Form::addFilter(bool above) {
    // A non-zero tag means the foil dialog is already in use. The call goes to that dialog under
    // its own tag, and no row or record is added.
    if (addfoiltag != 0) {
        GeometryWindows::OpenFoilDialog(addfoiltag, "AddFoil multiple open error");
        return;
    }
    const int count = List1.ListCount();
    // p is the 0-based row for the new filter. With three filters and row 1 selected, above gives
    // 1 and below gives 2; with none selected, below gives 3, the end of the list.
    int p = 0;
    if (above) {
        if (!filterInHand("there are no foils to insert above")) return;
        p = std::max(0, List1.ListIndex());
    } else {
        p = List1.ListIndex() >= 0 ? List1.ListIndex() + 1 : count;
    }
    // Checked before the list is touched, so a refusal leaves rows and records equal in number.
    if (PIXEfoil.nfoil >= kMaxPIXEFilters) {
        vb::MsgBox("There can be at most " + std::to_string(kMaxPIXEFilters) + " detector foils",
                   vb::vbOKOnly, kListWarning);
        return;
    }
    // A blank row holds the place until the dialog supplies the foil. Row and record must be
    // inserted at the same position, because List1_KeyPress uses the row index as the record
    // index.
    List1.AddItem(" ", p);
    List1.setListIndex(p);
    InsertFilterRecord(p, List1.ListCount());
    AddFoilVerb = "Add ";
    // Foil numbers count from 1, list rows from 0.
    FoilNumber = static_cast<std::int16_t>(p + 1);
    // Set for the opening call alone: it is back to 0 as soon as OpenFoilDialog returns, so a
    // later edit does not start with the value of an addition.
    AddFoilNewItem = above ? 0 : -1;
    GeometryWindows::OpenFoilDialog(kFoilPIXE, "AddFoil multiple open error");
    AddFoilNewItem = 0;
}

void Geometry1Form::editFilter(const std::string& title) {
    if (addfoiltag != 0) {
        GeometryWindows::OpenFoilDialog(addfoiltag, title);
        return;
    }
    if (!filterInHand("there are no foils to edit")) return;
    AddFoilVerb = "Edit ";
    // Row 2 selected gives foil 3. A lone filter with no selection gives max(0, -1) + 1, which is
    // foil 1.
    FoilNumber = static_cast<std::int16_t>(std::max(0, List1.ListIndex()) + 1);
    GeometryWindows::OpenFoilDialog(kFoilPIXE, title);
}

void Geometry1Form::List1_DblClick() {
    editFilter("AddFoil multiple open error, edit foil");
}

// Works on the selected row and does nothing without one. Ctrl+D clears the selection, after which
// adding below appends at the end. Other keys keep their value and pass through.
void Geometry1Form::List1_KeyPress(int& key) {
    const int selected = List1.ListIndex();
    if (selected < 0) return;
    if (key == kCtrlD) {
        List1.setListIndex(-1);
        key = 0;
        return;
    }
    if (key != kDeleteKey) return;
    key = 0;
    // The row number is about to be used as a record number, which holds only while list and
    // record have the same length. On a mismatch nothing is deleted, as the wrong filter could go.
    if (List1.ListCount() != PIXEfoil.nfoil) {
        vb::MsgBox("List1.ListCount <> PIXEfoil.nfoil", vb::vbOKOnly,
                   "Geometry1.List1_KeyPress code error");
        return;
    }
    // The record goes first and the caption is built last, so that it shows the count after the
    // deletion.
    DeleteFilterRecord(selected);
    List1.RemoveItem(selected);
    Label5(3).setCaption(FilterCountCaption(PIXEfoil.nfoil));
    // The record changed: without the mark "Cancel" would drop the deletion unasked.
    markUnsaved();
}

// ---- the particle picker's reaction mode ----

namespace {

// The record's particle names in the order of the editor's buttons (as its load fills them).
std::string* particleName(int button) {
    // Gives a pointer into the live record, so writing through it changes the geometry. Buttons
    // outside 0 to 4 give a null pointer.
    GeoRec& g = Geometry;
    std::string* names[] = {&g.IncidentIon, &g.DetectedIon, &g.StruckIon, &g.Resultant1,
                            &g.Resultant2};
    return button >= 0 && button < 5 ? names[button] : nullptr;
}

// The label beside each button: Label5(5) names button 3 and Label5(4) button 4.
constexpr int kLabelOfButton[] = {1, 2, 3, 5, 4};

// Lets the reaction picker read and fill the editor without knowing its form. Whatever touches the
// form first checks that it is loaded: queries then answer with an empty string and Accept drops
// the choice. AnalysisType needs no check because it reads the shared record.
class EditorReactionHost : public Mod::ReactionPickerHost {
  public:
    std::string ButtonCaption(int button) const override {
        return open() && button >= 0 && button < 5 ? editor().particleOn(button) : "";
    }
    std::string RoleCaption(int button) const override {
        return open() && button >= 0 && button < 5 ? editor().Label5(kLabelOfButton[button]).Caption()
                                                   : "";
    }
    std::string TechniqueText(int state) const override {
        if (!open()) return "";
        const forms::ComboBox& types = editor().Combo5;
        // The state number is used directly as a row of Combo5, so the picker shows the same type
        // names as the editor.
        return state >= 0 && state < types.ListCount() ? types.List(state) : "";
    }
    std::int16_t AnalysisType() const override { return Geometry.AnalysisType; }
    void Accept(const Mod::ReactionChoice& choice) override {
        if (open()) editor().AcceptReaction(choice);
    }

  private:
    static bool open() { return forms::isLoaded<Geometry1Form>(); }
    static Geometry1Form& editor() { return forms::the<Geometry1Form>(); }
};

}  // namespace

// Writes a whole reaction at once: caption, name, charge, mass and mass number for all five
// particles. The choice and the buttons count from 0 and the record's arrays from 1, so button 4,
// the second resultant, lands in slot 5.
void Geometry1Form::AcceptReaction(const Mod::ReactionChoice& choice) {
    for (int i = 0; i < 5; ++i) {
        const auto k = static_cast<std::size_t>(i);
        showParticle(i, choice.names[k]);
        *particleName(i) = choice.names[k];
        Geometry.IonZ(i + 1) = choice.Z[k];
        Geometry.IonMass(i + 1) = choice.mass[k];
        Geometry.IonA(i + 1) = choice.A[k];
    }
    Geometry.AnalysisType = choice.state;
    // Changing Combo5 runs Combo5_Click, which must lay out the controls but not open the particle
    // picker over the reaction just accepted. The flag is lowered at once so that the user's next
    // change of type is handled in full, and the geometry is marked as changed here instead.
    SkipTypeUpdate = true;
    Combo5.setListIndex(choice.state);
    SkipTypeUpdate = false;
    markUnsaved();
}

namespace GeometryWindows {

Mod::ReactionPickerHost& reactionPicker() {
    // One host is created on the first call and lasts until the program ends, so the returned
    // reference stays valid while the editor is closed and opened again. It keeps no data of its
    // own and looks up the form at each call.
    static EditorReactionHost host;
    return host;
}

}  // namespace GeometryWindows
