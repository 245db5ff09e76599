// The Simulation window. The profile lives in the arrays of the namespace Simulation; the
// window keeps only its three file names and the engine's task id, and shows the rest in its
// controls: the units in the captions of Label1, the run state in the run switch's caption.

#include "frontend/simulation/windows/simulation_window.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

#include "frontend/forms/timer.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/registry.hpp"
#include "frontend/main/file_helpers.hpp"
#include "frontend/main/mod_numeric.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/mod_helpers.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/platform/viewer.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/viewer.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/simulation/plot_table.hpp"
#include "frontend/simulation/profile_arrays.hpp"
#include "frontend/simulation/sim_files.hpp"
#include "frontend/simulation/simulation_rules.hpp"
#include "frontend/simulation/windows/simulate2.hpp"
#include "frontend/structure/structure_record.hpp"

namespace SimulationWindows {

void ShowSimulation() {
    forms::the<SimulationForm>().Show();
}

}  // namespace SimulationWindows

namespace {

namespace S = Simulation;

constexpr forms::Color kLightRed = SimulationForm::kActionColor;
// The height of the buttons under the status line.
constexpr float kRowHeight = 300;
constexpr forms::Color kLightOrange = SimulationForm::kEntryActiveColor;
const char* const kCommonProfile = "QVR.PRF";
const char* const kRawStepTip =
    "Size of step when stoichiometry of layer is changed.  Can be < 0.  Click to switch to "
    "mol% values.";

// The current structure's file: its name with ".str".
std::string structureFile() {
    // The last four characters are compared without regard to case, and the length test comes
    // first because substr would throw on a name shorter than four. "abc.STR" comes back
    // unchanged, "abc" becomes "abc.str", and an empty name gives ".str".
    const std::string& name = Mod::STRfile.FileName;
    if (name.size() >= 4 && Mod::LowerText(name.substr(name.size() - 4)) == ".str") return name;
    return name + ".str";
}

// The profile shown in the user's own viewer beside the window. The window shows it in full
// itself, so a desktop without a viewer is no reason for a box.
void showBeside(const std::string& path) {
    // The installed viewer is learned by swapping in a null one and putting the result back at
    // once. The two calls belong together: without the second, an installed viewer would be lost
    // after the first profile shown. With none installed, the viewer from the user's settings is
    // used.
    vb::Viewer* installed = vb::setViewer(nullptr);
    vb::setViewer(installed);
    if (installed) {
        installed->show(path);
        return;
    }
    platform::UserViewer::fromSettings(EllReg::Store()).show(path);
}

}  // namespace

// Builds the controls and wires their events, but reads no profile or structure; that waits for
// Form_Load. Controls are addressed by index elsewhere in the class, so the order of the caption
// tables below fixes what each button does.
SimulationForm::SimulationForm() : Form("Simulation", true) {
    setCaption("Simulation from: ");
    Move(0, 0, 4300, 8750);

    Frame1.setCaption("Layer Structure");
    Frame1.Move(60, 60, 4060, 2100);
    List1.Move(120, 240, 3120, 1020);
    List1.setToolTipText("Layers of the profile: click to select, tick to check");
    List1.Click = [this] { List1_Click(); };

    Frame3.setCaption("Current Layer Selection");
    Frame3.Move(60, 2220, 4060, 1740);
    Frame2.setCaption("Logical Element list");
    Frame2.Move(60, 4020, 4060, 2070);
    List2.Move(120, 240, 1800, 1320);
    List2.setToolTipText("Logical elements of the structure: click to select, tick to check");
    List2.Click = [this] { List2_Click(); };

    // The unit labels and fields of the selected layer, over the frames they belong to.
    struct Place {
        int index;
        float left, top, width;
    };
    const Place labels[] = {{0, 180, 2520, 1380},
                            {1, 180, 2880, 1380},
                            {2, 180, 3240, 600},
                            {3, 180, 3600, 700},
                            {6, 2100, 4290, 1900}};
    // The indices have a gap, 0 to 3 and then 6, because they are names used by the other methods.
    // For fields 0, 1 and 2 the label and the text box share the number; label 3 goes with
    // roughness and label 6 with the element step in Text1(4).
    for (const Place& p : labels) {
        forms::Label& l = Label1.add(p.index);
        l.Move(p.left, p.top, p.width, 255);
    }
    Label1(3).setCaption("Rough%");
    Label1(3).setToolTipText("Roughness of the selected layer in percent of its thickness");
    // ShowElementStep looks for "mol" in this caption to choose between percent and raw steps, so
    // this text is also the starting mode. Rewording it without "mol" would open the window in raw
    // steps.
    Label1(6).setCaption("Step Sixe mol%");
    const Place texts[] = {{0, 1620, 2490, 1020},
                           {1, 1620, 2850, 1020},
                           {2, 840, 3210, 3160},
                           {3, 900, 3570, 900},
                           {4, 2100, 4590, 1900}};
    for (const Place& p : texts) {
        forms::TextBox& t = Text1.add(p.index);
        t.Move(p.left, p.top, p.width, 315);
    }
    Text1(0).setText("1000");
    Text1(1).setText("100");
    Text1(3).setText("0");
    Text1(4).setText("10");
    Text1(0).setToolTipText("Thickness of the selected layer");
    Text1(1).setToolTipText("Thickness step of the selected layer");
    Text1(2).setToolTipText("Composition of the selected layer, one value per logical element");
    Text1(3).setToolTipText("Roughness of the selected layer in percent of its thickness");
    Text1(4).setToolTipText("Step of the selected logical element in the selected layer");
    // Boxes 0 and 2 link the selected layer to other layers and are filled by SelList1; box 1
    // links the selected element to other elements and is filled by SelList2.
    const Place combos[] = {{0, 2940, 2490, 1120}, {2, 2940, 2850, 1120}, {1, 2400, 4980, 1600}};
    for (const Place& p : combos) {
        forms::ComboBox& c = Combo1.add(p.index);
        c.Move(p.left, p.top, p.width, 315);
    }
    Combo1(0).setToolTipText("Thickness step link of the selected layer");
    Combo1(2).setToolTipText("Group link of the selected layer's element steps");
    Combo1(1).setToolTipText("Step link of the selected logical element");

    Label2.setCaption("No control, timer stopped");
    Label2.setToolTipText("State of the simulation");
    Label2.setBorderStyle(1);
    Label2.Move(60, 6120, 2700, 285);
    // Only a starting text: Form_Load replaces it with the count of running engine processes.
    Label4.setCaption("99");
    Label4.setToolTipText(
        "Number of instances of QVR.EXE currently running in memory (click to update)");
    Label4.setBorderStyle(1);
    Label4.setAlignment(2);
    Label4.Move(3120, 6120, 1000, 285);

    struct Design {
        const char* caption;
        const char* tip;
    };
    // The row number is the index that Command3_Click switches on. Row 3, the run switch, has no
    // tip here because Form_Load presses it once through Command3_MouseDown, which sets its
    // caption, tip and colour.
    const Design command3[] = {{"Simulate", "Write the profile and run a new simulation"},
                               {"Help", "How to use this window"},
                               {"Exit", "Stop QVR and close this window"},
                               {"Pause", ""},
                               {"Reload Structure File", "Read the structure file again"},
                               {"Undo ^Z", "Undo the last change"}};
    // The handlers are registered before the loop below adds the buttons. They hold a reference to
    // the button itself, so a button must keep its address for as long as it can raise events.
    Command3.onLoad([this](forms::CommandButton& b) {
        b.Click = [this, &b] { Command3_Click(b.Index()); };
        b.MouseDown = [this, &b](int button, int shift, float x, float y) {
            Command3_MouseDown(b.Index(), button, shift, x, y);
        };
    });
    // Simulate, Help and Exit above; the run switch, Undo and the long Reload below. The five
    // rows of buttons under the status line are packed so that the last one still fits in the
    // window's 8750 twips beneath its caption and menu bar.
    const float command3Place[][3] = {{60, 6420, 1320}, {1420, 6420, 1320}, {2780, 6420, 1340},
                                      {60, 6730, 960},  {2100, 6730, 2020}, {1080, 6730, 960}};
    for (int i = 0; i < 6; ++i) {
        forms::CommandButton& b = Command3.add(i);
        b.setCaption(command3[i].caption);
        b.setToolTipText(command3[i].tip);
        b.Move(command3Place[i][0], command3Place[i][1], command3Place[i][2], kRowHeight);
    }

    const Design command6[] = {{"Prev Lay", "Previous Layer (Ctrl+P)"},
                               {"Next Lay", "Next Layer (Ctrl+N)"},
                               {"Prev LE", "Previous Logical Element (Ctrl+U)"},
                               {"Next LE", "Next Logical Element (Ctrl+D)"},
                               {"S", "Save the profile file and redraw the structure plot"},
                               {"C", "Create the default profile of the structure"}};
    Command6.onLoad(
        [this](forms::CommandButton& b) { b.Click = [this, &b] { Command6_Click(b.Index()); }; });
    for (int i = 0; i < 6; ++i) {
        forms::CommandButton& b = Command6.add(i);
        b.setCaption(command6[i].caption);
        b.setToolTipText(command6[i].tip);
        // Buttons 0 to 3 are wide and lie 900 twips apart, at 60, 960, 1860 and 2760. Buttons 4
        // and 5 are narrow and continue the row at 3660 and 3900.
        const bool wide = i < 4;
        b.Move(
            wide ? 60 + 900.0f * static_cast<float>(i) : 3660 + 240.0f * static_cast<float>(i - 4),
            7040, wide ? 870 : 220, kRowHeight);
    }

    // The captions of rows 0 and 3 are completed in Form_Load, once the name of the sample's
    // profile file is known.
    const Design command1[] = {{"Open", "Read the sample's profile file"},
                               {"Open qvr.prf", "Read qvr.prf"},
                               {"Open ...", "Read a profile file of your choice"},
                               {"Copy", ""},
                               {"Copy qvr.prf", ""},
                               {"SaveAs...", ""}};
    Command1.onLoad(
        [this](forms::CommandButton& b) { b.Click = [this, &b] { Command1_Click(b.Index()); }; });
    for (int i = 0; i < 6; ++i) {
        forms::CommandButton& b = Command1.add(i);
        b.setCaption(command1[i].caption);
        b.setToolTipText(command1[i].tip);
        // Three buttons to a row: i % 3 gives the column and i / 3 the row. Button 4 lands in
        // column 1 of row 1, at left 1420 and top 7660.
        b.Move(60 + 1360.0f * static_cast<float>(i % 3), 7350 + 310.0f * static_cast<float>(i / 3),
               1320, kRowHeight);
    }

    // The step, layer and link controls, and the Tools menu after the others.
    buildSteppingControls();

    forms::Menu& file = menu("mnuFile", "&File");
    file.add("mnuReloadSTR", "&Reload Structure File").Click = [this] { mnuReloadSTR_Click(); };
    forms::Menu& layer = menu("mnuLayer", "&Layer");
    layer.add("mnuPrevLay", "&Previous Layer", "Ctrl+P").Click = [this] { mnuPrevLay_Click(); };
    layer.add("mnuNextLay", "&Next Layer", "Ctrl+N").Click = [this] { mnuNextLay_Click(); };
    forms::Menu& le = menu("mnuLogElt", "LogElt");
    le.add("mnuPrevLE", "&Previous Logical Element", "Ctrl+U").Click = [this] {
        mnuPrevLE_Click();
    };
    le.add("mnuNextLE", "&Next Logical Element", "Ctrl+D").Click = [this] { mnuNextLE_Click(); };
    forms::Menu& run = menu("mnuRun", "&Run");
    run.add("mnuUndo", "&Undo Change", "Ctrl+Z").Click = [this] { mnuUndo_Click(); };
    buildToolsMenu();

    Load = [this] { Form_Load(); };
    Unloaded = [this](int&) { Form_Unload(); };
    // The window keeps its layout whatever its size.
    Resize = [] {};
}

SimulationForm::~SimulationForm() {
    // The link is cleared only while it still points to this window, so that destroying an old
    // window does not cut off one that has registered itself since. Form_Unload makes the same
    // test; this one covers a window destroyed without being unloaded.
    if (&S::simulationLink() == this) S::setSimulationLink(nullptr);
}

// Fills the window in an order that matters: flags from the structure first, then units, file
// names and elements, then the profile itself, and last the lists that are drawn from it. Each
// stage reads what an earlier one has stored in the namespace or in a caption.
void SimulationForm::Form_Load() {
    S::setSimulationLink(this);
    // 1. Size and place.
    setEnabled(false);
    Move(Left(), Top(), 4300, 8750);
    Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::Simulation);
    // A stored value of 0 means that nothing has been saved yet. With Width stored as 5000 the
    // window is set to 5000; with 0 stored and a current width of 4300, the window stays as it is
    // and 4300 is stored.
    auto take = [](std::int32_t& stored, float current, auto apply) {
        if (stored != 0) {
            apply(static_cast<float>(stored));
        } else {
            stored = static_cast<std::int32_t>(std::lround(current));
        }
    };
    take(place.Left, Left(), [this](float v) { setLeft(v); });
    take(place.Top, Top(), [this](float v) { setTop(v); });
    take(place.Height, Height(), [this](float v) { setHeight(v); });
    setEnabled(true);
    take(place.Width, Width(), [this](float v) { setWidth(v); });
    place.Open = true;

    // 2. Flags and formats.
    S::RoughFitFlag = false;
    // Needed before FillLayerList, which uses this flag to decide whether the layer rows have a
    // roughness column and whether the roughness field is visible.
    S::RoughFlag = Mod::HasProfileRoughness(Mod::STRfile);
    S::NumLE = Mod::STRfile.LEcount;
    S::Decimals = 3;
    S::Separator = "  ";
    // 3.-5. Status, run switch, engine count.
    Label2.setCaption(S::Lbl2Cap(0));
    // Presses the run switch from code with the left button, starting from its "Pause" caption.
    // This one call brings the button colours, the Simulate button and the state held by Simulate2
    // into agreement.
    Command3_MouseDown(3, forms::vbLeftButton, 0, 0, 0);
    Label4.setCaption(vb::PlainText(Mod::Module2::GetProcesses(Mod::kEngineImage)));
    // 6.-7. Defaults and units.
    Text1(2).setText(S::DefaultAmountsText());
    // Taken after the default amounts have been put into Text1(2), so that the stored texts
    // include them.
    for (int i = 0; i < 5; ++i) S::DefaultTexts[static_cast<std::size_t>(i)] = Text1(i).Text();
    // A unit of 0 or more makes UnitLabel write the caption. This must happen before
    // FillLayerList, because ThicknessType finds the current unit by reading that caption back.
    for (int f = 0; f < 3; ++f) {
        int unit = 0;
        UnitLabel(f, unit);
    }
    // 8.-9. Files and elements.
    SetFileNames();
    Command1(0).setCaption("Open " + sampleFile_);
    Command1(3).setCaption("Copy " + sampleFile_);
    Command1(5).setToolTipText("Save current profile file " + simulatedFile_ +
                               " to user specified filename");
    FillElementList();

    // 10.-11. The profile: the other file when the simulated one holds nothing, else a default.
    const std::int16_t simulatedLines = Mod::CountLines(S::DataPath(simulatedFile_));
    const std::int16_t otherLines = Mod::CountLines(S::DataPath(otherFile_));
    // A file of at most one line counts as holding no profile. With 1 line in the simulated file
    // and 12 in the other, the other is copied over it; the destination is the first argument.
    // With 1 and 0, a default profile is made and written, so that ReadPRF below has something to
    // read.
    if (simulatedLines <= 1) {
        if (otherLines > 1) {
            bool ask = false;
            std::int16_t code = 0;
            Mod::CopyFiles(S::DataPath(simulatedFile_), S::DataPath(otherFile_), ask, code);
        } else {
            S::DefaultProfile();
            S::writePRFs(simulatedFile_);
        }
    }
    S::ReadPRF(simulatedFile_);
    // The name is tested after the read. When it is empty, the load ends here and the lists stay
    // unfilled, the viewer unopened and Simulate2 uncalled.
    if (simulatedFile_.empty()) return;
    // 12.-15. Lists, viewer, marks, hand-shake.
    FillLayerList();
    showBeside(S::DataPath(simulatedFile_));
    Simulate2& hand = forms::the<Simulate2>();
    hand.RSCArchiveBit1(structureFile(), 2);
    // Samples are addressed from 1, so a CurSample of 0 means no sample and is passed over, as is
    // one beyond the end of the array. The spectra inside a sample are bounded both by NumSpectra
    // and by the real size of their array.
    if (Mod::CurSample >= 1 && static_cast<std::size_t>(Mod::CurSample) < Mod::Samples.size()) {
        const Mod::SampleRec& sample = Mod::Samples[static_cast<std::size_t>(Mod::CurSample)];
        // Every spectrum of the sample has its geometry file, counted from 0.
        for (int i = 0;
             i < sample.NumSpectra && static_cast<std::size_t>(i) < sample.Spectra.size(); ++i) {
            const std::string& geo = sample.Spectra[static_cast<std::size_t>(i)].GeoFile;
            if (!geo.empty()) hand.RSCArchiveBit1(geo + ".geo", 2);
        }
    }
    hand.Label1_Click();
    hand.Command2_Click(0);
}

// Saves the geometry that Form_Load applies at the next opening, then closes Simulate2 together
// with this window. Its timer is stopped first, so that no tick arrives while it is being
// unloaded.
void SimulationForm::Form_Unload() {
    Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::Simulation);
    place.Left = static_cast<std::int32_t>(std::lround(Left()));
    place.Top = static_cast<std::int32_t>(std::lround(Top()));
    place.Height = static_cast<std::int32_t>(std::lround(Height()));
    place.Width = static_cast<std::int32_t>(std::lround(Width()));
    place.Open = false;
    if (Mod::WindowRect(Mod::Win::Simulate2).Open && forms::isLoaded<Simulate2>())
        forms::the<Simulate2>().Timer1.setInterval(0);
    forms::Unload<Simulate2>();
    if (&S::simulationLink() == this) S::setSimulationLink(nullptr);
}

// Decides which of the two profile files is simulated and which is the fallback. With FromQVRprf
// nonzero the common file is simulated and the sample's file is the other; with 0 the roles are
// swapped. It runs again before each plot sequence, so a changed setting takes effect without
// reopening the window.
void SimulationForm::SetFileNames() {
    std::int16_t length = 0, sample = 0;
    sampleFile_ = Mod::LowerText(Mod::SamplePRFname(length, sample));
    if (Mod::Techen.FromQVRprf != 0) {
        simulatedFile_ = kCommonProfile;
        otherFile_ = sampleFile_;
    } else {
        simulatedFile_ = sampleFile_;
        otherFile_ = kCommonProfile;
    }
    setCaption("Simulation from: " + simulatedFile_);
}

// Lists the elements so that row i - 1 stands for element i. A missing name is replaced by the
// formula, and failing that by the name of the molecule. The text found is written back to the
// record, so the structure in memory carries it from then on.
void SimulationForm::FillElementList() {
    Mod::TargetRecList& t = Mod::STRfile.TRL;
    S::NumLE = Mod::STRfile.LEcount;
    List2.Clear();
    for (int i = 1; i <= S::NumLE; ++i) {
        std::string text;
        // The count in S::NumLE can exceed the elements held in the record. With LEcount 4 and nLE
        // 3, the fourth row is the inclusions. The array is asked whether it is dimensioned before
        // its upper bound is taken.
        if (i <= t.nLE && t.LogElt.dimensioned() && i <= t.LogElt.UBound()) {
            Mod::LogEltRec& le = t.LogElt(i);
            text = le.Name;
            if (text.empty()) text = le.Formula;
            if (text.empty() && le.MolIndex > 0 && t.MRL.Mol.dimensioned() &&
                le.MolIndex <= t.MRL.Mol.UBound())
                text = t.MRL.Mol(le.MolIndex).Name;
            le.Name = text;
        } else {
            // The inclusions, which the list of logical elements does not hold.
            const int material = Mod::STRfile.Incl.HostLE;
            text = material == 0 ? "Inclusions: voids"
                                 : "Inclusions: logical element " + std::to_string(material);
        }
        List2.AddItem(text);
    }
    S::RoughFlag = Mod::HasProfileRoughness(Mod::STRfile);
}

// Rebuilds the layer rows after a profile has been read. Column 0 is followed by the m element
// columns and, with roughness on, one more: for m = 3 the row shows columns 0 to 3, or 0 to 4. The
// units are stepped before SelList1 runs, because ThicknessType fills the DisplayArr that SelList1
// shows.
void SimulationForm::FillLayerList() {
    const int m = S::NumLE;
    List1.Clear();
    for (int r = 1; r <= S::NumLayers; ++r)
        List1.AddItem(Mod::Row2Str(S::PRFarr, r, 0, m + (S::RoughFlag ? 1 : 0), S::Separator, 0));
    Label1(3).setVisible(S::RoughFlag);
    Text1(3).setVisible(S::RoughFlag);
    for (int f = 0; f < 3; ++f) ThicknessType(f, 1);
    int first = 0;
    SelList1(first);
}

// Works both ways, because the caption is where the unit is kept. A negative unit asks for the
// current one, which is returned through the reference; 0 or more writes the caption and tip for
// that unit. A caption that UnitOfCaption does not know would lose the unit. The label is field %
// 3, so field 4 would use label 1.
void SimulationForm::UnitLabel(int field, int& unit) {
    forms::Label& label = Label1(field % 3);
    if (unit < 0) {
        unit = S::UnitOfCaption(field, label.Caption());
        return;
    }
    std::string caption, tip;
    S::UnitLabelText(field, unit, caption, tip);
    label.setCaption(caption);
    label.setToolTipText(tip);
}

// Unit 0 is shown without decimals and the other units with the number passed in. With 3 decimals,
// unit 0 gives 0 and unit 1 gives 3.
int SimulationForm::FieldDecimals(int field, std::int16_t decimals) {
    int unit = -1;
    UnitLabel(field, unit);
    return unit == 0 ? 0 : decimals;
}

void SimulationForm::showField(int field) {
    const int s = S::SelLayer, m = S::NumLE;
    // A layer selected in a longer profile than the one just read is shown again only when a
    // layer of this one is selected.
    if (s > S::NumLayers) return;
    const int d = S::Decimals;
    switch (field) {
        case 0:
            Text1(0).setText(Mod::Row2Str(S::DisplayArr, s, 0, 0, S::Separator, d));
            break;
        case 1:
            // In DisplayArr the element values take columns 1 to m, and the thickness step lies at
            // m + 5: for m = 3, columns 1 to 3 and column 8. SelList1 reads the same places.
            Text1(1).setText(Mod::Row2Str(S::DisplayArr, s, m + 5, m + 5, S::Separator, d));
            break;
        case 2:
            Text1(2).setText(
                Mod::Row2Str(S::DisplayArr, s, 1, m, S::Separator, FieldDecimals(2, S::Decimals)));
            break;
        default:
            break;
    }
}

// Moves a field to another unit. The new caption is written before the text is shown, because
// showField reads the unit of field 2 back from it to choose the decimals. DisplayArr is
// recomputed before showField for the same reason: the text comes from there.
void SimulationForm::ThicknessType(int field, int mode) {
    try {
        int unit = -1;
        UnitLabel(field, unit);
        unit = S::NextUnit(unit, mode);
        UnitLabel(field, unit);
        S::ComputeFieldDisplay(field, unit);
        showField(field);
    } catch (const std::exception&) {
        vb::MsgBox("ThicknessType exited prematurely", vb::vbOKOnly);
    }
}

// Recomputes a field in the unit it already has, and then the composition, field 2, as well. An
// unknown unit is treated as unit 0. For field 2 itself the same work is simply done twice.
void SimulationForm::RefreshField(int field) {
    if (field < 0 || field >= 3) return;
    try {
        for (int f : {field, 2}) {
            int unit = -1;
            UnitLabel(f, unit);
            S::ComputeFieldDisplay(f, unit < 0 ? 0 : unit);
            showField(f);
        }
    } catch (const std::exception&) {
        vb::MsgBox("ThicknessType exited prematurely", vb::vbOKOnly);
    }
}

// Makes a layer the selected one and shows its values. The position counts from 0 and is wrapped
// into the list, and the caller gets the wrapped value back; S::SelLayer counts from 1. Row 2 is
// therefore layer 3. DisplayArr must already be computed for the current units. An empty list
// leaves the old selection in place.
void SimulationForm::SelList1(int& position) {
    const int e0 = S::SelLE;
    if (List1.ListCount() == 0) return;
    position = S::WrapPosition(position, List1.ListCount());
    List1.setEnabled(false);
    List1.setListIndex(position);
    List1.setEnabled(true);
    const int s = position + 1;
    S::SelLayer = static_cast<std::int16_t>(s);
    try {
        const int m = S::NumLE;
        Text1(0).setText(
            Mod::Row2Str(S::DisplayArr, s, 0, 0, S::Separator, FieldDecimals(0, S::Decimals)));
        Text1(1).setText(Mod::Row2Str(S::DisplayArr, s, m + 5, m + 5, S::Separator,
                                      FieldDecimals(1, S::Decimals)));
        Text1(2).setText(
            Mod::Row2Str(S::DisplayArr, s, 1, m, S::Separator, FieldDecimals(2, S::Decimals)));
        const float q = S::LimitRoughness(s);
        // WriteLabel5 is given a copy, so that S::Decimals keeps its value whatever happens to the
        // argument.
        std::int16_t d = S::Decimals;
        Text1(3).setText(Mod::WriteLabel5(q, d));
        Frame1.setCaption("Layer structure (layer " + std::to_string(s) + " selected)");
        Frame3.setCaption("Current Layer Selection: layer " + std::to_string(s));
        // Box 0 takes its link from column 0 of PRFarrEq and box 2 from column 1. The items stop
        // at the layer itself, so a layer can be linked only to itself or to one above it. For
        // layer 3 they are "All Eq This" and Layers 1 to 3, where item 3 means that it has its own
        // step.
        for (int list : {0, 2}) {
            forms::ComboBox& c = Combo1(list);
            c.Clear();
            c.setEnabled(false);
            c.AddItem("All Eq This");
            for (int k = 1; k <= s; ++k) c.AddItem("Layer " + std::to_string(k));
            c.setListIndex(S::LinkItem(S::PRFarrEq(s, list == 0 ? 0 : 1), s));
            c.setEnabled(true);
        }
        // Shows the element that was selected on entry, now with the values of the new layer. This
        // must come before the two lines below: SelList2 sets the state of Combo1(1) too, and
        // after a change of layer the group link has the last word.
        int e = e0 - 1;
        SelList2(e);
        // A thickness step can be edited only where it is the layer's own. Layer 3 linked to Layer
        // 1 has item 1 selected, 1 differs from 3, and the field is disabled; layer 1 stays
        // editable whatever its link.
        Text1(1).setEnabled(Combo1(0).ListIndex() == s || s == 1);
        Combo1(1).setEnabled(Combo1(2).ListIndex() == s || s == 1);
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error in SelList1, probably PRF arrays not dimensioned properly",
                   vb::vbOKOnly);
    }
}

// Makes an element the selected one within the selected layer. It reads S::SelLayer, so SelList1
// sets that before calling here. The position is wrapped and handed back in the same way as there.
void SimulationForm::SelList2(int& position) {
    if (List2.ListCount() == 0) return;
    position = S::WrapPosition(position, List2.ListCount());
    List2.setEnabled(false);
    List2.setListIndex(position);
    List2.setEnabled(true);
    const int e = position + 1;
    S::SelLE = static_cast<std::int16_t>(e);
    const int s = S::SelLayer;
    Frame2.setCaption("Logical Element list: " + Mod::OrdinalText(static_cast<std::int16_t>(e)) +
                      " selected");
    forms::ComboBox& link = Combo1(1);
    link.Clear();
    link.AddItem("All Eq This");
    for (int k = 1; k <= e; ++k) link.AddItem("LogEl " + std::to_string(k));
    link.setEnabled(false);
    try {
        // Element 1 is shown as linked to itself without reading the array, because column 1 of
        // PRFarrEq holds the layer's group link. From element 2 on, column e holds the element's
        // own link.
        link.setListIndex(e == 1 ? 1 : S::LinkItem(S::PRFarrEq(s, e), e));
        const bool own = link.ListIndex() == e;
        // The link box is open when the element has its own step or the layer's group is linked to
        // itself. For element 2 linked to element 1 in such a layer, the step field is closed but
        // the link can still be changed.
        if (own || S::PRFarrEq(s, 1) == static_cast<float>(s)) {
            Text1(4).setEnabled(own);
            link.setEnabled(true);
        } else {
            Text1(4).setEnabled(e == 1);
            link.setEnabled(s == 1);
        }
        ShowElementStep();
    } catch (const std::exception&) {
        link.setEnabled(false);
        vb::MsgBox("Unexpected error in SelList2, probably PRF arrays not dimensioned properly",
                   vb::vbOKOnly);
    }
}

void SimulationForm::ShowElementStep() {
    const int s = S::SelLayer, e = S::SelLE, m = S::NumLE;
    forms::Label& label = Label1(6);
    if (label.Caption().find("mol") == std::string::npos) {
        label.setCaption("Step Size: raw");
        label.setToolTipText(kRawStepTip);
        Text1(4).setText(Mod::Trim(vb::PlainText(S::PRFarrSS(s, e))));
        return;
    }
    // Percent steps are the raw step divided by column m + 3 of the display row. A divisor below
    // 1e-16 is replaced by 1 to avoid dividing by zero: a raw step of 5 shows as 2 with a divisor
    // of 2.5, and as 5 with a divisor of 0.
    float a = S::DisplayArr(s, m + 3);
    if (a < 1e-16f) a = 1;
    std::int16_t d = S::Decimals;
    Text1(4).setText(Mod::WriteLabel5(S::PRFarrSS(s, e) / a, d));
}

// Saves the profile and redraws the structure plot. The two plot tables need the composition in
// two different units, so field 2 is switched with modes 2 and 3 and a table is written after
// each. False means that there was no file name, and the caller must not start a run.
bool SimulationForm::PlotTableSequence(bool simulate) {
    SetFileNames();
    S::writePRFs(simulatedFile_);
    if (simulatedFile_.empty()) return false;
    int unit = -1;
    UnitLabel(2, unit);
    ThicknessType(2, 2);
    S::WritePlotStructure(1);
    ThicknessType(2, 3);
    S::WritePlotStructure(2);
    // Puts the user's unit back into the caption first, because both branches below read the unit
    // from there.
    UnitLabel(2, unit);
    if (simulate) {
        ThicknessType(2, 1);
    } else {
        RefreshField(2);
    }
    forms::DoEvents();
    S::PlotstructureSeam& plot = S::plotstructure();
    // The plot's handlers are optional and may be unset; calling an empty one would throw.
    if (plot.Show) plot.Show();
    if (plot.Command9_Click) plot.Command9_Click();
    comeToFront();
    return true;
}

// The plots open over this window, on its Simulate and its boxes: the window the user works in
// comes back in front, so that the next press reaches it and not a plot.
void SimulationForm::comeToFront() {
    if (!Visible()) return;
    // After the plot's own showing and activation, which come as events.
    forms::DoEvents();
    SetFocus();
}

// Index 3, the run switch, falls through to the default: it acts on MouseDown, where the mouse
// button is known.
void SimulationForm::Command3_Click(int index) {
    switch (index) {
        case 0: {
            forms::the<Simulate2>().RSCArchiveBit1(structureFile(), 1);
            // Nothing is handed to Simulate2 for a run until the profile and plot tables have been
            // written. When that fails, the status text stays as it was.
            if (!PlotTableSequence(true)) return;
            Label2.setCaption(S::AdvancedStatus(Label2.Caption()));
            Simulate2& hand = forms::the<Simulate2>();
            hand.Command2_Click(0);
            hand.Command1_Click(1);
            break;
        }
        case 1:
            vb::MsgBox(S::HelpText(), vb::vbOKOnly, "Simulation Help");
            break;
        case 2:
            // Simulate2 gets its last commands before Unload, since Form_Unload takes that window
            // away.
            forms::the<Simulate2>().Command2_Click(2);
            forms::the<Simulate2>().Command1_Click(0);
            Unload();
            break;
        case 4:
            mnuReloadSTR_Click();
            break;
        case 5:
            mnuUndo_Click();
            break;
        default:
            break;
    }
}

// The caption of the switch is its state: RunSwitchPress works out the next one from the caption
// and the mouse button. When active, the switch is grey, the action buttons are light red and
// Simulate is enabled; otherwise the colours are reversed and Simulate is disabled.
void SimulationForm::Command3_MouseDown(int index, int button, int, float, float) {
    if (index != 3) return;
    forms::CommandButton& run = Command3(3);
    const S::RunSwitchState state = S::RunSwitchPress(run.Caption(), button);
    run.setCaption(state.caption);
    run.setToolTipText(state.tooltip);
    forms::the<Simulate2>().Command2_Click(state.letter);
    run.setBackColor(state.active ? forms::vbButtonFace : kLightRed);
    const forms::Color action = state.active ? kLightRed : forms::vbButtonFace;
    for (int i = 0; i < 2; ++i) {
        Command4(i).setBackColor(action);
        Command5(i).setBackColor(action);
    }
    Command3(5).setBackColor(action);
    Command3(0).setBackColor(action);
    Command3(0).setEnabled(state.active);
    for (int i : {0, 2, 3})
        Text1(i).setBackColor(state.active ? kLightOrange : forms::vbButtonFace);
}

void SimulationForm::Command6_Click(int index) {
    switch (index) {
        case 0:
            mnuPrevLay_Click();
            break;
        case 1:
            mnuNextLay_Click();
            break;
        case 2:
            mnuPrevLE_Click();
            break;
        case 3:
            mnuNextLE_Click();
            break;
        case 4:
            PlotTableSequence(false);
            break;
        case 5:
            // The default profile is written and then read back, so the lists show what the file
            // holds. The name must be settled first, because both steps use it.
            SetFileNames();
            S::DefaultProfile();
            S::writePRFs(simulatedFile_);
            S::ReadPRF(simulatedFile_);
            FillLayerList();
            break;
        default:
            break;
    }
}

// Returns an empty string when the user cancels and also when the dialog fails, so callers need
// one test only. CancelError turns a cancel into an exception, which is told apart by its number
// and passes without a box. The old file name is cleared so that it does not appear as this time's
// choice.
std::string SimulationForm::profileDialog(bool save) {
    try {
        CommonDialog1.InitDir = Mod::FilePath;
        CommonDialog1.Filter = "Profile Files *.prf|*.prf|All Files|*.*";
        CommonDialog1.FilterIndex = 1;
        CommonDialog1.Flags = 12296;
        CommonDialog1.CancelError = true;
        CommonDialog1.FileName.clear();
        CommonDialog1.DialogTitle =
            save ? "Select file to save current profile to" : "Open profile file for simulation";
        if (save) {
            CommonDialog1.ShowSave();
        } else {
            CommonDialog1.ShowOpen();
        }
        return CommonDialog1.FileName;
    } catch (const forms::VbError& e) {
        if (e.Number() != forms::errCancel) vb::MsgBox("Unexpected error", vb::vbOKOnly);
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error", vb::vbOKOnly);
    }
    return {};
}

void SimulationForm::Command1_Click(int index) {
    switch (index) {
        case 0:
            // Only the arrays and lists change here; simulatedFile_ keeps its name, so a later
            // Simulate writes the profile just read into that file.
            S::ReadPRF(sampleFile_);
            FillLayerList();
            break;
        case 1: {
            std::string name = "qvr.prf";
            S::ReadPRF(name);
            FillLayerList();
            break;
        }
        case 2: {
            // The file chosen is the one read, wherever it lies.
            const std::string chosen = profileDialog(false);
            if (chosen.empty()) return;
            // This name holds until SetFileNames runs again. Simulate and the S button call it
            // before writing, so the profile then goes to the sample's or the common file and the
            // chosen file is left as it was.
            simulatedFile_ = chosen;
            S::ReadPRF(simulatedFile_);
            FillLayerList();
            break;
        }
        case 3:
        case 4:
            vb::MsgBox("Not implemented yet", vb::vbOKOnly);
            break;
        case 5: {
            std::string chosen = profileDialog(true);
            if (chosen.empty()) return;
            S::writePRFs(chosen);
            break;
        }
        default:
            break;
    }
}

// Moves the selection by one and wraps at the ends. With nothing selected ListIndex is -1, so a
// step of +1 gives row 0. SelList1 or SelList2 then stores the selection and refreshes the fields;
// moving the index alone would leave them showing the old row.
void SimulationForm::step(forms::ListBox& list, int by, bool layers) {
    const int count = list.ListCount();
    if (count == 0) return;
    int p = S::WrapPosition(list.ListIndex() + by, count);
    list.setEnabled(false);
    list.setListIndex(p);
    list.setEnabled(true);
    if (layers) {
        SelList1(p);
    } else {
        SelList2(p);
    }
}

void SimulationForm::mnuPrevLay_Click() {
    step(List1, -1, true);
}
void SimulationForm::mnuNextLay_Click() {
    step(List1, 1, true);
}
void SimulationForm::mnuPrevLE_Click() {
    step(List2, -1, false);
}
void SimulationForm::mnuNextLE_Click() {
    step(List2, 1, false);
}
void SimulationForm::mnuReloadSTR_Click() {
    vb::MsgBox("Not implemented yet!", vb::vbOKOnly);
}
void SimulationForm::mnuUndo_Click() {
    vb::MsgBox("Not implemented yet", vb::vbOKOnly);
}
