// The simple simulator's window: its opening, refresh, commit, frames and closing, and the
// engine control of its frame "QVR Controller". The editors, file tools and geometry frame
// are reached through SimpleSimParts.

#include "frontend/simulation/windows/simple_sim.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <thread>

#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/geometry_syntax.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/associations.hpp"
#include "frontend/main/batch_file.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/file_helpers.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/plots/windows/best_structure.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/profile/prf_checks.hpp"
#include "frontend/profile/prf_edits.hpp"
#include "frontend/profile/prf_flags.hpp"
#include "frontend/run/command_line.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/new_sim_batch.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/setup_rules.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/setup_windows.hpp"
#include "frontend/run/windows/window_place.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/simulation/hand_shake.hpp"
#include "frontend/simulation/sim_files.hpp"
#include "frontend/simulation/simulation_rules.hpp"
#include "frontend/structure/densities.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/element_list_parser.hpp"
#include "frontend/structure/le_list.hpp"
#include "frontend/structure/molecule_parser.hpp"
#include "frontend/structure/structure_file.hpp"

namespace {

namespace S = Simulation;

const char* const kEntryTitle = "Simple Simulator entry warnings";
constexpr forms::Color kWhite = forms::RGB(255, 255, 255);
// Height of the window while neither Frame2 nor Frame4 is unfolded; toggleFrame adds the unfolded
// frame's own height. File tools give 5070 + 1260 = 6330 and geometries 5070 + 2400 = 7470, so
// either frame, set at kFrameTop, ends 510 above that height.
constexpr float kBaseHeight = 5070;
constexpr float kFrameTop = 4560;

// Null means that the window uses its own ownParts_. The pointer is not owned here: whoever
// installs a set keeps it alive until another one, or null, is installed.
Simulation::SimpleSimParts* installedParts = nullptr;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A stem equal to the whole name tells that no extension was split off: "abc" becomes "abc.str",
// while a name that already has an extension comes back unchanged.
std::string withStructureExtension(const std::string& name) {
    std::string extension;
    const std::string stem = Mod::SplitExt(name, extension);
    return stem == name ? name + ".str" : name;
}

// The engine's result batch: the engine names it after the whole batch name (ausi.spc gives
// ausi.spx), where the per-sample names take the batch's first three characters only.
std::string resultBatchName() {
    return Mod::BatchName + ".spx";
}

qvrsetup& setup() {
    return forms::the<qvrsetup>();
}

}  // namespace

namespace SimulationWindows {

// Loading the window runs its whole opening, which can end by unloading it again, for instance
// after a cancelled question. Hence the test before Show.
void ShowSimpleSim() {
    SimpleSim& w = forms::the<SimpleSim>();
    if (w.isLoaded()) w.Show();
}

// Leaves through the Exit button's own handler, so that the simulation is stopped before the
// window goes. While the opening runs nothing happens: the opening itself shows the sample, and a
// window closed from there would be pulled away under openWindow.
void ExitSimpleSim() {
    if (!forms::isLoaded<SimpleSim>() || S::simpleSim().Initialising) return;
    forms::the<SimpleSim>().Command4_Click(0);
}

// Hands the main window's code its ways into this window. Both links test isLoaded first, since
// merely asking for the form could load it and start an opening. With the window closed, the state
// check answers false and leaves engines as the caller set it.
void InstallSimpleSimLinks() {
    Mod::SimpleSimExit = ExitSimpleSim;
    Mod::SimpleSimCheckQVRstate = [](std::int16_t& engines) {
        if (!forms::isLoaded<SimpleSim>()) return false;
        return forms::the<SimpleSim>().CheckQVRstate(engines);
    };
}

// Returns the set that was installed before, so that a caller can put it back afterwards; null
// brings the window's own editors back into use.
Simulation::SimpleSimParts* setSimpleSimParts(Simulation::SimpleSimParts* parts) {
    Simulation::SimpleSimParts* old = installedParts;
    installedParts = parts;
    return old;
}

}  // namespace SimulationWindows

// Builds the controls in code. Where a control array needs handlers, its onLoad is given before
// the first add, so that each element is wired as it is made. The index an element gets here is
// what the click and key handlers switch on, so the order of the tables below cannot change
// without them.
SimpleSim::SimpleSim()
    : Form("SimpleSim", true), ownParts_(std::make_unique<SimpleSimEditors>(*this)) {
    setCaption("Simple Simulator");
    Move(0, 0, 12480, 5000);

    forms::Frame& layers = Frame1.add(0);
    layers.setCaption("Layer Editor");
    layers.Move(120, 60, 5900, 2700);
    forms::Frame& les = Frame1.add(1);
    les.setCaption("Structure Editor");
    les.Move(6120, 60, 6240, 2700);
    Combo1 = std::make_unique<forms::ComboBox>(layers, "Combo1", 2);
    Combo1->Move(1560, 240, 1800, 315);
    // parts() is looked up at each click and not once here, so a set installed after the window
    // was built still gets the clicks.
    Combo1->Click = [this] { parts().Combo1_Click(); };
    Combo1->KeyPress = [this](int& key) { editors().Combo1_KeyPress(key); };
    Combo2 = std::make_unique<forms::ComboBox>(les, "Combo2", 0);
    Combo2->Move(1560, 240, 3000, 315);
    Combo2->Click = [this] { parts().Combo2_Click(); };
    Combo2->KeyPress = [this](int& key) { Combo2_KeyPress(key); };
    // Lets the editors enter a typed LE as if the user had pressed Enter in the combo box. The key
    // needs a variable of its own because Combo2_KeyPress takes it by reference and sets it to 0.
    editors().Combo2Enter = [this] {
        int enterKey = 13;
        Combo2_KeyPress(enterKey);
    };

    // The handlers hold a reference to the box and ask for its index when they run, so the array
    // must keep its elements at fixed addresses for as long as the window lives.
    Text1.onLoad([this](forms::TextBox& t) {
        t.Change = [this, &t] { editors().Text1_Change(t.Index()); };
        t.KeyPress = [this, &t](int& key) { editors().Text1_KeyPress(t.Index(), key); };
        t.MouseMove = [this, &t](int, int, float, float) { editors().Text1_MouseMove(t.Index()); };
    });
    Label2.onLoad([this](forms::Label& l) { l.Click = [this, &l] { editors().Label2_Click(l.Index()); }; });
    struct Box {
        int frame;
        const char* label;
        float top;
    };
    // The place in this table is the index in both Text1 and Label2, whichever frame the box
    // stands in. Other methods rely on it: 5 is the composition in at% and 6 the inclusions, which
    // are hidden when the structure has none.
    const Box boxes[] = {{0, "Thickness TFU", 600},  {0, "Roughness%", 930},
                         {0, "Composition raw", 1260}, {1, "Content (raw)", 600},
                         {1, "Content (mol%)", 930},  {0, "Composition at%", 1590},
                         {0, "Inclusions", 1920},     {1, "Grough SD", 1260},
                         {1, "Grough Sep", 1590},     {1, "Grough #lay", 1920}};
    for (int i = 0; i < 10; ++i) {
        // Set before the two adds, because it names the frame that the next label and box are put
        // into.
        boxParent_ = &Frame1(boxes[i].frame);
        forms::Label& l = Label2.add(i);
        l.setCaption(boxes[i].label);
        l.Move(120, 30 + boxes[i].top, 1440, 255);
        forms::TextBox& t = Text1.add(i);
        t.setText("");
        // The widths leave room for the buttons at the right: in the layer frame a box ends at
        // 1560 + 2640 = 4200 and the buttons start at 4320, in the LE frame it ends at 4560 and
        // they start at 4680.
        t.Move(1560, boxes[i].top, boxes[i].frame == 0 ? 2640.0f : 3000.0f, 315);
    }
    Label2(6).setToolTipText("Volume fraction of inclusions");
    boxParent_ = &layers;
    const char* const edits[] = {"Split", "Join", "Undo", "Redo"};
    for (int i = 0; i < 4; ++i) {
        forms::CommandButton& b = Command7.add(i);
        b.setCaption(edits[i]);
        b.Move(1560 + 700.0f * i, 2280, 660, 315);
        // No action of their own.
        b.setEnabled(false);
    }
    // The layer buttons beside the layer editor's boxes, the LE buttons beside the LE's.
    const char* const moves[] = {"Previous Layer", "Next Layer",   "Add Layer Above",
                                 "Add Layer Below", "Delete Layer", "Delete LE",
                                 "Add LE Below",    "Add LE Above", "Next LE",
                                 "Previous LE"};
    Command1.onLoad(
        [this](forms::CommandButton& b) { b.Click = [this, &b] { Command1_Click(b.Index()); }; });
    // Indices 0 to 4 act on layers and 5 to 9 on LEs, which is how Command1_Click tells them
    // apart. i % 5 restarts the rows for the second frame: button 7 stands in row 2, at 240 + 2 *
    // 330 = 900.
    for (int i = 0; i < 10; ++i) {
        boxParent_ = &Frame1(i < 5 ? 0 : 1);
        forms::CommandButton& b = Command1.add(i);
        b.setCaption(moves[i]);
        b.Move(i < 5 ? 4320.0f : 4680.0f, 240 + 330.0f * (i % 5), i < 5 ? 1500.0f : 1440.0f, 315);
    }
    // The controls from here on name their frame themselves, so no stale parent may be left behind
    // for a later add.
    boxParent_ = nullptr;
    Command8 = std::make_unique<forms::CommandButton>(layers, "Command8");
    Command8->setCaption("TFU?");
    Command8->Move(4320, 1920, 720, 315);
    Command8->Click = [this] { Command8_Click(); };
    Command10 = std::make_unique<forms::CommandButton>(layers, "Command10");
    Command10->setCaption("PRFed");
    Command10->Move(5100, 1920, 720, 315);
    Command10->Click = [this] { Command10_Click(); };
    // Disabled while the profile file editor is not there.
    Command10->setEnabled(bool(S::prfRoughness));
    Command5 = std::make_unique<forms::CommandButton>(layers, "Command5");
    Command5->setCaption("S");
    Command5->Move(120, 2280, 420, 315);
    Command5->MouseUp = [this](int button, int, float, float) { editors().Command5_MouseUp(button); };
    Command6 = std::make_unique<forms::CommandButton>(les, "Command6");
    Command6->setCaption("S");
    Command6->Move(120, 2280, 420, 315);
    Command6->MouseUp = [this](int button, int, float, float) { editors().Command6_MouseUp(button); };
    for (forms::CommandButton* b : {Command5.get(), Command6.get()})
        b->setToolTipText("Significant Figures=0: click to increase, right click to decrease");
    forms::Menu& tools = menu("mnuTools", "Tools");
    tools.add("mnuVar", "Variation", "Ctrl+V").Click = [this] { editors().mnuVar_Click(); };

    Frame3.setCaption(S::Frame3Caption(0));
    Frame3.Move(120, 2820, 7380, 960);
    Command3.onLoad(
        [this](forms::CommandButton& b) { b.Click = [this, &b] { Command3_Click(b.Index()); }; });
    Command3.add(0).setCaption("Simulate");
    Command3(0).Move(240, 300, 3360, 495);
    Command3.add(1).setCaption("Stop Simulation");
    Command3(1).Move(3780, 300, 3360, 495);

    Command4.onLoad(
        [this](forms::CommandButton& b) { b.Click = [this, &b] { Command4_Click(b.Index()); }; });
    const char* const captions[] = {"Exit", "Show File Tools", "Show Geometries", "Accept"};
    const float places[][2] = {{10740, 3340}, {9000, 2900}, {10740, 2900}, {9000, 3340}};
    for (int i = 0; i < 4; ++i) {
        forms::CommandButton& b = Command4.add(i);
        b.setCaption(captions[i]);
        b.Move(places[i][0], places[i][1], 1620, 375);
    }
    // Stays hidden until openWindow finds that the simulation does not start from QVR.PRF; in the
    // other case the button would have nothing to switch to.
    Command9.setCaption("Sim from QVR.PRF");
    Command9.Move(9000, 3780, 3360, 315);
    Command9.setVisible(false);
    Command9.Click = [this] { Command9_Click(); };

    Command2.onLoad(
        [this](forms::CommandButton& b) { b.Click = [this, &b] { Command2_Click(b.Index()); }; });
    const char* const fileTools[] = {"Load QVR.PRF",     "Load bs.PRF",      "Load *.PRF ...",
                                 "Save QVR.PRF",     "Saveas *.PRF ...", "Load current STR",
                                 "Load *.STR ...",   "Save STR",         "Saveas   *.STR ...",
                                 "Show QVR.PRF",     "Show current STR"};
    for (int i = 0; i < 11; ++i) {
        forms::CommandButton& b = Command2.add(i);
        b.setCaption(fileTools[i]);
        // Profiles on the first row, structures on the second, each with its viewer last.
        const int row = i < 5 || i == 9 ? 0 : 1;
        // The two viewers, 9 and 10, share the last column, 5. The structure tools 5 to 8 start
        // again at column 0: index 7 gives column 2 in row 1, so left 4120 and top 780.
        const int column = i < 5 ? i : i == 9 ? 5 : i == 10 ? 5 : i - 5;
        b.Move(120 + 2000.0f * column, 300 + 480.0f * row, 1920, 375);
    }
    Frame2.setCaption("Files : current sample is #");
    Frame2.Move(120, kFrameTop, 12240, 1260);
    Frame2.setVisible(false);
    Frame4.setCaption("Other Data : Geometry");
    Frame4.Move(120, kFrameTop, 12240, 2400);
    Frame4.setVisible(false);
    Combo3.Move(240, 300, 2400, 315);
    Text2.onLoad([this](forms::TextBox& t) {
        t.Change = [this, &t] { Text2_Change(t.Index()); };
        t.KeyPress = [this, &t](int& key) { Text2_KeyPress(t.Index(), key); };
    });
    struct Value {
        const char* label;
        float left, top;
    };
    // The order is the index order of Text2. The list of shown values in Combo3_Click and the list
    // of editor boxes in Text2_KeyPress follow the same order, so a new value has to go into all
    // three at the same place.
    const Value values[] = {{"Charge (uC)", 240, 780},        {"Gain (keV/ch)", 3600, 720},
                            {"Offset (keV)", 3600, 1110},      {"Solid Angle (msr)", 240, 1170},
                            {"Detector Resolution", 3600, 1500}, {"Beam", 3600, 1890},
                            {"Exit", 7440, 720},               {"Incident", 7440, 1110},
                            {"Scattering", 7440, 1500}};
    for (int i = 0; i < 9; ++i) {
        forms::Label& l = Label3.add(i);
        l.setCaption(values[i].label);
        l.Move(values[i].left, values[i].top + 30, 1740, 255);
        forms::TextBox& t = Text2.add(i);
        t.setText("(unset)");
        t.Move(values[i].left + 1800, values[i].top, 1200, 315);
    }
    // Labels 9 and 10 are headings over two of the columns and have no text box; the loops over
    // Text2 therefore stop at 8.
    Label3.add(9).setCaption("Angles (degrees)");
    Label3(9).Move(7440, 330, 3000, 255);
    Label3.add(10).setCaption("Energies (keV)");
    Label3(10).Move(3600, 330, 3000, 255);
    Combo3.Click = [this] { parts().Combo3_Click(); };

    Load = [this] { Form_Load(); };
    Unloaded = [this](int&) { Form_Unload(); };
}

// The installed set goes first, the window's own is the fallback. The result should not be stored,
// as setSimpleSimParts can change it at any time.
Simulation::SimpleSimParts& SimpleSim::parts() {
    return installedParts ? *installedParts : *ownParts_;
}

// Nothing ties the frame to QVRstate, so code that changes the state has to call this afterwards
// for the caption and the tooltip to follow.
void SimpleSim::showState() {
    const std::int16_t code = S::simpleSim().QVRstate;
    Frame3.setCaption(S::Frame3Caption(code));
    Frame3.setToolTipText(S::Frame3TTT(code));
}

// The opening may have unloaded the window before something threw, hence the test in the handler.
// Unloading runs Form_Unload, which also ends the Initialising state that the broken opening left
// set.
void SimpleSim::Form_Load() {
    try {
        openWindow();
    } catch (const std::exception&) {
        // Every file of the opening is closed by the helper that opened it.
        vb::MsgBox("Unexpected error", vb::vbCritical | vb::vbInformation, "SimpleSim code error");
        if (isLoaded()) Unload();
    }
}

// The opening is one long sequence in which later steps use what earlier ones settled: batch, run
// settings, structure, profile, geometry, lists, and last the editors. An answer that ends it
// calls Unload and returns at once. Form_Unload then does the undoing, so a new early exit needs
// nothing more than these two.
void SimpleSim::openWindow() {
    S::SimpleSimState& st = S::simpleSim();
    auto& view = Mod::qvrcontrol();
    using Mod::ListId;

    // 1, 2. the start-profile mode; a running engine the user keeps closes the window
    st.LoadCancelled = false;
    // Set before anything can show a sample, since ExitSimpleSim looks at it; it falls again at
    // the very end or in Form_Unload.
    st.Initialising = true;
    settingsChanged_ = false;
    // The set-up window's load reads qvr.bat, which this opening writes in any case.
    if (!forms::isLoaded<qvrsetup>()) Mod::EnsureRunFile();
    // Read before the preset further down changes the set-up window, so that closing can put the
    // user's mode back. The same value steers the commits: 0 or less works on qvr.prf alone, a
    // higher mode on the sample's own profile, and 2 on the structure and geometries of the result
    // batch too.
    st.StartProfileMode = static_cast<std::int16_t>(setup().GetPBSmode());
    if (Mod::StopEngine()) {
        Unload();
        return;
    }

    // 3 to 5. placement, the reference copy, the boxes disabled
    Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::SimpleSim);
    RunWindows::applyPlace(*this, place, false, true);
    place.Open = true;
    setHeight(5000);
    Show();
    Mod::AssignPRF(st.PRFfileRef, Mod::PRFfile);
    // The boxes stay locked until SetBoxEnabled(-1, true) near the end, because until readPRF has
    // run there is no working profile behind them to take an entry.
    parts().SetBoxEnabled(100, false);

    // 6. qvr.ord selects the current sample alone, which is shown again
    if (Mod::NumSamples > 0) {
        QVRordEditor& editor = forms::the<QVRordEditor>();
        editor.Command3_Click(2);
        editor.Command2_Click(2);
        Mod::ShowSample(0);
    }

    // 7. a batch
    if (Mod::BatchName.empty()) {
        if (vb::MsgBox("No batch file is currently selected.  Do you want me to create one?",
                       vb::vbYesNo, kEntryTitle) != vb::vbYes) {
            Unload();
            return;
        }
        Mod::NewSimBatchProcedure();
        Mod::ShowSample(0);
        Mod::SetBatchCaption(true);
    }

    // 8 to 11. the simulation-only preset, the profile to simulate from, qvr.bat
    settingsChanged_ = true;
    setup().Option1_Click(0);
    std::string name = "QVR.PRF";
    std::int16_t length = 0, sample = 0;
    if (Mod::TCNdummy.FromQVRprf == 0 || Mod::TCNdummy.NotFromSPX == 0) {
        name = Mod::SamplePRFname(length, sample);
        // CopyFiles takes the target first: the present QVR.PRF is kept as QVRkeep.PRF before
        // copyBS2prf brings the sample's profile into its place. In the other order the user's
        // profile would be lost.
        bool ask = false;
        std::int16_t code = 0;
        Mod::CopyFiles("QVRkeep.PRF", "QVR.PRF", ask, code);
        bool failed = false;
        Mod::copyBS2prf(failed);
    }
    // The run flags hold 0 for no and -1 for yes, so this reads as "from the result batch". It
    // decides below which structure file is used, how the geometries are named and which batch is
    // displayed.
    const bool resultBatch = Mod::TCNdummy.NotFromSPX == 0;
    std::string kind;
    if (resultBatch) {
        std::string caption = "Simple Simulator: using " + Mod::SamplePRFname(length, sample) +
                              ", " + resultBatchName();
        // kind is set anew before each SPXname call, here and in the other methods, so that
        // nothing depends on what the call leaves in the variable.
        kind = "str";
        caption += ", " + Mod::SPXname(kind, Mod::CurSample, 0) + " and bGsf.GEO";
        setCaption(caption);
        // Every commit in this mode copies the best-fit files over the user's own; the
        // first copy of each keeps the original beside it as .bak.
        st.BackedUp.clear();
    } else {
        setCaption("Simple Simulator: simulating from " + name);
    }
    // The user's choice is remembered before the flag is overwritten. The engine reads QVR.PRF in
    // either case, as that file now holds the chosen profile, so the flag is forced to yes before
    // Command1_Click writes the settings.
    st.FromQVRPRF = Mod::TCNdummy.FromQVRprf != 0;
    Mod::TCNdummy.FromQVRprf = -1;
    setup().Command1_Click();
    Command9.setVisible(!st.FromQVRPRF);

    // 12, 13. a structure file
    if (Mod::STRfile.FileName.empty()) {
        const int answer =
            vb::MsgBox("No structure file is currently selected.  Do you want me to create one?",
                       vb::vbYesNoCancel, kEntryTitle);
        if (answer == vb::vbCancel) {
            Unload();
            return;
        }
        if (answer == vb::vbYes) {
            Mod::STRfile.FileName = "null";
            Mod::MakeNullStructure();
        }
    }
    // Taken after the question above, so that a structure just created as "null" is looked for as
    // "null.str". If the user answered No, the name is still empty and the test below skips the
    // second question.
    const std::string structureFile = withStructureExtension(Mod::STRfile.FileName);
    if (!Mod::STRfile.FileName.empty() && !Mod::FileExists(structureFile, -1)) {
        const int answer = vb::MsgBox("The currently selected structure file " +
                                          Mod::STRfile.FileName +
                                          " apparently does not exist. Do you want me to create it?",
                                      vb::vbYesNoCancel, kEntryTitle);
        if (answer == vb::vbCancel) {
            Unload();
            return;
        }
        if (answer == vb::vbYes) Mod::WriteStructureFile(structureFile);
    }

    // 14, 15. the structure the window works with
    st.StructFileInUse = Mod::STRfile.FileName;
    // With a result batch the window works on the structure the engine wrote for this sample. If
    // there is none yet, the sample's own structure file is copied under that name as the starting
    // point.
    if (resultBatch) {
        kind = "str";
        st.StructFileInUse = Mod::SPXname(kind, Mod::CurSample, 0);
        if (!Mod::FileExists(st.StructFileInUse, -1)) {
            bool ask = false;
            std::int16_t code = 0;
            Mod::CopyFiles(st.StructFileInUse, withStructureExtension(Mod::STRfile.FileName), ask,
                           code);
        }
    }
    {
        // A copy goes into the reader, so that StructFileInUse keeps its value whatever happens to
        // the argument.
        std::string read = st.StructFileInUse;
        std::int16_t error = 0;
        Mod::QVRcontrol::ReadStructureFile(read, error);
    }
    Frame2.setCaption("Files : current sample is #" + vb::PlainText(Mod::CurSample) +
                      "; current STR file is " + st.StructFileInUse);

    // 16. the profile the engine simulates from
    if (!Mod::FileExists("qvr.prf", -1)) {
        const int answer =
            vb::MsgBox("QVR.PRF apparently does not exist. Do you want me to create it?",
                       vb::vbYesNoCancel, kEntryTitle);
        if (answer == vb::vbCancel) {
            Unload();
            return;
        }
        // Unlike the structure question, No ends the opening as well: without a profile there is
        // nothing to simulate, and the user is told so.
        if (answer == vb::vbNo) {
            Mod::ShowWarning("Need QVR.PRF to run the simulator (we have to simulate something!)",
                             "SimpleSim warning");
            Unload();
            return;
        }
        Mod::WritePRFandORD("qvr.prf");
    }

    // 17 to 19. a geometry, found and associated
    if (Mod::Geometry.FileName.empty()) {
        const int answer = vb::MsgBox("The geometry is not specified. Do you want me to create it?",
                                      vb::vbYesNoCancel, kEntryTitle);
        if (answer == vb::vbCancel) {
            Unload();
            return;
        }
        if (answer == vb::vbYes) Mod::CreateGeometry("null", 0);
    }
    const std::string geometry = Mod::Geometry.FileName;
    if (!Mod::FileExists(geometry, 0)) {
        const int answer =
            vb::MsgBox(geometry + " apparently does not exist. Do you want to look for one?",
                       vb::vbYesNoCancel, kEntryTitle);
        if (answer == vb::vbCancel) {
            Unload();
            return;
        }
        if (answer == vb::vbYes) {
            auto& show = GeometryWindows::companions().showGeomFiles;
            if (show) show();
            // The dialog is never modal: window events (the console's ticks among them) run
            // until it has closed.
            while (Mod::WindowRect(Mod::Win::DLG_GeomFiles).Open) {
                vb::DoEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            // The events handled in the loop may have closed this window. Form_Unload has then run
            // already, so the opening just stops.
            if (!isLoaded()) return;
        }
    }
    // Cuts at the first dot: "abc.geo" gives "abc". Without a dot, find returns npos and substr
    // keeps the whole name.
    const std::string g = geometry.substr(0, geometry.find('.'));
    int found = -1;
    for (int i = 0; i < view.listCount(ListId::List3); ++i)
        if (contains(view.listItem(ListId::List3, i), g)) {
            found = i;
            break;
        }
    if (found < 0) {
        const int answer = vb::MsgBox(geometry + " is not associated. Shall I do this for you?",
                                      vb::vbYesNoCancel, kEntryTitle);
        if (answer == vb::vbCancel) {
            Unload();
            return;
        }
        // Pairs the geometry with the first entry of List1 and then takes the last line of List3
        // as the new association. With List1 empty there is nothing to pair it with, and the
        // opening goes on without an association.
        if (answer == vb::vbYes && view.listCount(ListId::List1) > 0) {
            view.setListIndex(ListId::List1, 0);
            Mod::QVRcontrol::Command1_Click();
            view.setListIndex(ListId::List3, view.listCount(ListId::List3) - 1);
        }
    } else {
        view.setListIndex(ListId::List3, found);
    }

    // 20, 21. the geometry list and the batch display
    Combo3.Clear();
    for (int j = 0; j < view.listCount(ListId::List2); ++j) {
        if (!resultBatch) {
            Combo3.AddItem(view.listItem(ListId::List2, j));
        } else {
            // Result geometries are numbered from 1 and list entries from 0, so entry 0 stands for
            // number 1. The extension is dropped because Combo3_Click passes the bare name on and
            // adds ".geo" for its caption.
            kind = "geo";
            std::string extension;
            Combo3.AddItem(Mod::SplitExt(
                Mod::SPXname(kind, Mod::CurSample, static_cast<std::int16_t>(j + 1)), extension));
        }
    }
    if (view.listCount(ListId::List2) > 0) Combo3.setListIndex(0);
    const std::string display = view.labelCaption(Mod::LabelId::Command7);
    // Command7 switches the batch display, so it is clicked only while its label still names the
    // other kind: with a result batch when it says SPC, otherwise when it says SPX.
    if (contains(display, resultBatch ? "SPC" : "SPX")) Mod::QVRcontrol::Command7_Click();

    // 22. the watched report, created empty when missing
    const std::string report = S::ResultFileName();
    // CheckQVRstate compares the report's time with TimeThen. Creating the missing file before
    // that time is first read keeps the creation itself from looking like a result of the engine.
    // A failure to create it is thrown to Form_Load, which closes the window.
    if (!Mod::FileExists(report, -1)) {
        const std::string why = Mod::ReplaceFile(S::DataPath(report), std::string_view());
        if (!why.empty()) throw std::runtime_error(why);
    }
    st.ResultFile = report;
    st.TimeThen = S::ReportTime(report);

    // 23, 24. the profile and the editors
    if (!readPRF("qvr", Mod::PRFfile, "")) {
        Unload();
        return;
    }
    S::SimpleSimProfile& p = S::simpleSimProfile();
    parts().SyncPRFfile();
    Combo1->Clear();
    for (int i = 1; i <= p.numLayers; ++i) Combo1->AddItem("Layer " + std::to_string(i));
    if (Combo1->ListCount() > 0) Combo1->setListIndex(0);
    parts().FillLEList();
    if (Combo2->ListCount() > 0) Combo2->setListIndex(0);
    const bool inclusions = Mod::STRfile.HasIncl != 0;
    Label2(6).setVisible(inclusions);
    Text1(6).setVisible(inclusions);
    if (inclusions) Text1(6).setEnabled(true);
    showVariationEntry();
    // What the boxes hold now came from the profile and not from the user, so nothing counts as a
    // pending edit, and the colour of a changed box is taken away below.
    p.EnteringPending = false;
    parts().SetBoxEnabled(-1, true);
    for (int i = 0; i <= 5; ++i) Text1(i).setBackColor(kWhite);
    Combo2->setBackColor(kWhite);

    // 25 to 28. the state, the charge links, done
    showState();
    // Samples are counted from 1, so index 0 is not accepted as the current sample. Without a
    // valid one a single factor of 0 is stored, and SetCharge also takes 0 for any row beyond the
    // list.
    if (Mod::CurSample >= 1 && Mod::CurSample < static_cast<int>(Mod::Samples.size()))
        st.ChargeLinkFactor =
            S::ChargeLinkFactors(Mod::Samples[static_cast<std::size_t>(Mod::CurSample)]);
    else
        st.ChargeLinkFactor.assign(1, 0.0f);
    if (st.LoadCancelled) {
        Unload();
        return;
    }
    // The mode steps show the sample again, and a sample shown while the window is no longer
    // opening closes the window: the opening ends after them.
    setup().SetPRFmode();
    st.Initialising = false;
}

namespace {

// While the window simulates from QVR.PRF that file is the user's own profile: before a
// default replaces it, it is kept in the window's keep file, which the question names. In the
// other modes QVR.PRF is a copy of the sample's own profile, which stays.
bool ownProfileInQVRPRF() {
    return S::simpleSim().StartProfileMode <= 0 && Mod::FileExists("qvr.prf", -1);
}
// Uses the same test as keepUsersProfile, so the sentence appears in the question just when a copy
// will be attempted after a Yes.
std::string keptAs() {
    return ownProfileInQVRPRF() ? " (The present QVR.PRF is kept as QVRkeep.PRF.)" : "";
}
// True in both cases, so that it can stand in readPRF's && chains between the user's Yes and the
// writing of the default. Its place in the chain matters: after the writing it would keep the
// default instead of the user's profile.
bool keepUsersProfile() {
    if (!ownProfileInQVRPRF()) return true;
    bool ask = false;
    std::int16_t code = 0;
    Mod::CopyFiles("QVRkeep.PRF", "QVR.PRF", ask, code);
    return true;
}

}  // namespace

// Reads a profile into Mod::PRFfile, lets the user replace one that is illegal or does not fit the
// structure, and then gives the editors their working copy. An extension in name is exchanged for
// ext, or for ".prf" when ext is empty: "qvr" and "qvr.prf" both read qvr.prf. False means
// missing, cancelled or failed, and the working copy has then not been renewed.
bool SimpleSim::readPRF(const std::string& name, Mod::PRFrec& record, const std::string& ext) {
    S::SimpleSimState& st = S::simpleSim();
    st.LoadCancelled = false;
    std::string extension = ext.empty() ? ".prf" : ext;
    if (extension.front() != '.') extension = "." + extension;
    std::string old;
    const std::string stem = Mod::SplitExt(name, old);
    const std::string file = stem + extension;
    const char* const title = "SimpleSim.readPRF warnings";
    try {
        if (!Mod::FileExists(file, 1)) return false;
        // A default is written to qvr.prf whatever file was asked for, so reading again under this
        // name can only bring the default in when the two are the same file.
        const bool common = Mod::LowerText(file) == "qvr.prf";
        if (!Mod::ReadPRFrec(stem, extension, true)) {
            const int answer =
                vb::MsgBox("QVR.PRF is not legal. Do you want me to create a valid file?" + keptAs(),
                           vb::vbYesNoCancel, title);
            if (answer == vb::vbCancel) {
                st.LoadCancelled = true;
                return false;
            }
            // The default is read at once, so that the editors never show the illegal file.
            if (answer == vb::vbYes && keepUsersProfile() && Mod::WritePRFandORD("qvr.prf") && common)
                Mod::ReadPRFrec(stem, extension, true);
        }
        // Comes after the test for a legal file, so that a default just written is checked against
        // the structure too. After a No the profile is used as it was read.
        if (!Mod::CheckProfileFiles(0, false)) {
            const int answer = vb::MsgBox(
                "QVR.PRF does not match the current structure file. Do you want me to create one "
                "that does?" + keptAs(),
                vb::vbYesNoCancel, title);
            if (answer == vb::vbCancel) return false;
            if (answer == vb::vbYes && keepUsersProfile() && Mod::WritePRFandORD("qvr.prf") && common)
                Mod::ReadPRFrec(stem, extension, true);
        }
        // Reading fills Mod::PRFfile, so a caller's other record gets a copy; comparing the
        // addresses spares copying the record onto itself.
        if (&record != &Mod::PRFfile) Mod::AssignPRF(record, Mod::PRFfile);
        S::TakeWorkingCopy(record);
        return true;
    } catch (const std::exception&) {
        if (vb::MsgBox(file + " is corrupt. Talvo has tried to create a useful *.PRF file",
                       vb::vbOKCancel, "SimpleSim Warning: structure file " + Mod::STRfile.FileName) ==
            vb::vbCancel)
            st.LoadCancelled = true;
        return false;
    }
}

void SimpleSim::showVariationEntry() {
    // The entry sets the inclusions' variation flag: a profile without inclusions offers none.
    if (forms::Menu* entry = findMenu("mnuVar")) entry->setEnabled(Mod::PRFfile.inclFL != 0);
}

// Redraws the window from the working profile without writing any file. The profile record is
// synchronised first, because the composition and content boxes are filled after it.
void SimpleSim::RefreshWindow() {
    S::SimpleSimProfile& p = S::simpleSimProfile();
    // A structure read since the opening may have brought inclusions or taken them away.
    const bool inclusions = Mod::STRfile.HasIncl != 0;
    Label2(6).setVisible(inclusions);
    Text1(6).setVisible(inclusions);
    showVariationEntry();
    parts().SyncPRFfile();
    parts().WriteComp();
    parts().WriteCompAt();
    Text1(5).setBackColor(kWhite);
    parts().setFrame1();
    parts().ShowContentRaw();
    parts().ShowContentPct();

    // The layer is remembered before the list is emptied and filled, since selecting an item runs
    // the click handler, which may change curLayer. The same holds for the LE below.
    const int layer = p.curLayer;
    Combo1->Clear();
    for (int i = 1; i <= p.numLayers; ++i) Combo1->AddItem("Layer " + std::to_string(i));
    // Layers count from 1 and list items from 0. The selection is held inside the new list: layer
    // 5 in a list that now has 3 items gives index 4, cut to 2. The test for an empty list is
    // needed because std::clamp requires an upper bound not below the lower one.
    if (Combo1->ListCount() > 0)
        Combo1->setListIndex(std::clamp(layer - 1, 0, Combo1->ListCount() - 1));
    const int le = p.curLE;
    parts().FillLEList();
    if (Combo2->ListCount() > 0)
        Combo2->setListIndex(std::clamp(le - 1, 0, Combo2->ListCount() - 1));

    Frame2.setCaption("Files : current sample is #" + vb::PlainText(Mod::CurSample) +
                      "; current STR file is " + Mod::STRfile.FileName);
    std::int16_t length = 0, sample = 0;
    const std::string sampleFile = Mod::SampleFileName(length, sample, "");
    // The button follows the existence of the very file that Command2_Click(1) would read, so both
    // must build the name in the same way.
    if (Command2.exists(1)) Command2(1).setEnabled(Mod::FileExists(sampleFile + ".prf", -1));
    if (Command2.exists(1))
        Command2(1).setToolTipText("Load last calculation for this sample (" + sampleFile + ".PRF)");
    if (Command2.exists(5))
        Command2(5).setToolTipText("Load current structure file (" + sampleFile +
                                   ".STR: adjusts QVR.PRF as necessary)");
    if (Command2.exists(10))
        Command2(10).setToolTipText("Open current structure file in Notepad(" +
                                    Mod::STRfile.FileName + ")");
}

// Writes the working profile for the engine, unless an entry is still unfinished; then just the
// display is refreshed and the files and QVRstate stay as they are.
void SimpleSim::CommitProfile() {
    S::SimpleSimState& st = S::simpleSim();
    // Asked before the refresh, whose display turns every box white again.
    const bool pending = S::simpleSimProfile().EnteringPending || !parts().NoPendingEdits();
    RefreshWindow();
    // The window is tested again because the refresh runs handlers, and one of them may have
    // closed it.
    if (pending || !isLoaded()) return;
    writeWorkingProfile();
    st.QVRstate = -2;
    showState();
}

// What is written depends on the mode. Up to 0 it is qvr.prf and nothing else. Above 0 the profile
// goes under the sample's name, and QVR.PRF, which the engine reads, is then copied from the
// sample's profile. In mode 2 the result batch's structure, batch and geometry files also replace
// the user's own.
void SimpleSim::writeWorkingProfile() {
    S::SimpleSimState& st = S::simpleSim();
    std::string kind = "PRF";
    Mod::PRFfile.PRFname =
        st.StartProfileMode <= 0 ? "qvr.prf" : Mod::SPXname(kind, Mod::CurSample, 0);
    // WritePRFrec answers 0 for success, and only such writes are counted.
    if (Mod::WritePRFrec(Mod::PRFfile) == 0) ++st.ProfileWrites;
    if (st.StartProfileMode <= 0) return;
    std::int16_t length = 0, sample = 0;
    bool ask = false;
    std::int16_t code = 0;
    Mod::CopyFiles("QVR.PRF", Mod::SamplePRFname(length, sample), ask, code);
    if (st.StartProfileMode != 2) return;
    if (Mod::CurSample < 1 || Mod::CurSample >= static_cast<int>(Mod::Samples.size())) return;
    const Mod::SampleRec& rec = Mod::Samples[static_cast<std::size_t>(Mod::CurSample)];
    std::vector<std::pair<std::string, std::string>> copies;
    kind = "STR";
    // Each pair is target, then source. With the batch ausi, ausi.spx goes over ausi.spc.
    copies.emplace_back(rec.StructFile + ".STR", Mod::SPXname(kind, Mod::CurSample, 0));
    copies.emplace_back(Mod::BatchName + ".spc", resultBatchName());
    // The loop is bounded by the stated number of spectra and by the size of the vector, in case
    // the two differ. b counts from 1 as the result file names do, so b = 1 takes Spectra[0].
    for (int b = 1; b <= rec.NumSpectra && b <= static_cast<int>(rec.Spectra.size()); ++b) {
        kind = "GEO";
        copies.emplace_back(rec.Spectra[static_cast<std::size_t>(b - 1)].GeoFile + ".geo",
                            Mod::SPXname(kind, Mod::CurSample, static_cast<std::int16_t>(b)));
    }
    for (const auto& [target, source] : copies) {
        // BackedUp is shared by all commits since the opening: a file listed there has its
        // original saved already, and a second commit must not save the replaced file over it. A
        // copy that fails is reported, and the remaining ones are still made.
        const std::string why = S::CopyKeepingOriginal(target, source, st.BackedUp);
        if (!why.empty())
            Mod::ShowWarning("Could not copy " + source + " over " + target + ": " + why,
                             "SimpleSim.CommitProfile");
    }
}

// Exit does what Stop Simulation does before it unloads, so that the engine is told to stop while
// the window and its state still exist.
void SimpleSim::Command4_Click(int index) {
    switch (index) {
        case 0:
            Command3_Click(1);
            Unload();
            break;
        case 1:
        case 2:
            toggleFrame(index);
            break;
        case 3:
            parts().EnterPendingEdits();
            break;
        default:
            break;
    }
}

// The button's caption is the only record of whether its frame is unfolded: while it says Show, a
// click unfolds. Folding only shortens the window and leaves the frame visible. The other button
// is set back to Show each time, because its frame has just been hidden.
void SimpleSim::toggleFrame(int index) {
    forms::Frame& shown = index == 1 ? Frame2 : Frame4;
    forms::Frame& hidden = index == 1 ? Frame4 : Frame2;
    forms::CommandButton& own = Command4(index);
    const char* const showCaption = index == 1 ? "Show File Tools" : "Show Geometries";
    const char* const hideCaption = index == 1 ? "Hide File Tools" : "Hide Geometries";
    shown.setTop(kFrameTop);
    shown.setVisible(true);
    hidden.setVisible(false);
    Command4(index == 1 ? 2 : 1).setCaption(index == 1 ? "Show Geometries" : "Show File Tools");
    if (!contains(own.Caption(), showCaption)) {
        own.setCaption(showCaption);
        setHeight(kBaseHeight);
    } else {
        own.setCaption(hideCaption);
        setHeight(shown.Height() + kBaseHeight);
    }
}

void SimpleSim::Command9_Click() {
    S::simpleSim().FromQVRPRF = true;
    Command9.setVisible(false);
    setCaption("Simple Simulator: simulating from QVR.PRF");
    bool ask = false;
    std::int16_t code = 0;
    Mod::CopyFiles("QVRkeep.PRF", "QVR.PRF", ask, code);
    parts().Command2_Click(0);
}

// Runs at each closing, also when an opening was given up halfway, so it may rely on nothing that
// the later steps of openWindow set up. Initialising is cleared here because those early exits
// leave it set.
void SimpleSim::Form_Unload() {
    S::SimpleSimState& st = S::simpleSim();
    Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::SimpleSim);
    place.Left = static_cast<std::int32_t>(std::lround(Left()));
    place.Top = static_cast<std::int32_t>(std::lround(Top()));
    place.Open = false;
    st.Initialising = false;
    // An opening that ended before it touched the run settings leaves qvr.bat alone.
    if (settingsChanged_) setup().SetPBSmode(st.StartProfileMode);
}

// ---- the engine control ----

void SimpleSim::Command3_Click(int index) {
    // Index 1 stops and index 0 simulates, and the latter has three ways. With no engine running,
    // one is started. With an engine running and "r" in talk.w, it gets the new profile and goes
    // on. With an engine running but no talk.w there is no hand-shake to use, and the user is
    // asked whether to end it.
    S::SimpleSimState& st = S::simpleSim();
    if (index == 1) {
        if (S::StopEndsProcess(st.QVRstate)) {
            // Only the engine this front end started, and only while it still runs.
            if (Mod::Module2::GetProcesses(Mod::kEngineImage) > 0)
                Mod::KillProcess(Mod::kEngineImage);
            st.QVRstate = 0;
        }
        st.QVRstate = 4;
        // talk.w carries the request to the engine: "t" from this button, "r" from Simulate. A
        // later click on Simulate reads it back to see whether the running engine is still meant
        // to simulate.
        const std::string why = S::WriteTalk("t");
        if (!why.empty()) Mod::ShowWarning("Can't write talk.w: " + why, "SimpleSim.Command3");
        showState();
        return;
    }
    if (index != 0) return;
    if (Mod::Module2::GetProcesses(Mod::kEngineImage) == 0) {
        parts().EnterPendingEdits();
        // Both the edits and the "r" have to be in their files before the engine is launched
        // below, since it takes its work from there.
        const std::string why = S::WriteTalk("r");
        if (!why.empty()) Mod::ShowWarning("Can't write talk.w: " + why, "SimpleSim.Command3");
        RunWindows::ShowQVRordEditor();
        if (forms::isLoaded<QVRordEditor>()) {
            QVRordEditor& editor = forms::the<QVRordEditor>();
            editor.Command3_Click(2);
            editor.Command2_Click(0);
        }
        std::int16_t flag = 0;
        // When qvr.bat cannot be read, the set-up window writes it anew and it is read once more;
        // flag is reset so that the second try does not start from the first one's result.
        if (!Mod::ReadBAT(Mod::TCNdummy, flag)) {
            setup().Command1_Click();
            flag = 0;
            if (!Mod::ReadBAT(Mod::TCNdummy, flag))
                vb::MsgBox("Error for ReadBat,  please check", vb::vbOKOnly, "SimSim error warning");
        }
        Mod::AssignRunSettings(Mod::Techen, Mod::TCNdummy);
        const bool shown = Mod::WarningsShown;
        Mod::SetWarningsShown(true);
        Mod::QVRcontrol::mnuExecuteQVR_Click();
        RunWindows::ShowQVRDOS();
        if (forms::isLoaded<QVRDOS>()) {
            QVRDOS& console = forms::the<QVRDOS>();
            console.Timer1.setInterval(500);
            console.Timer1.setEnabled(true);
        }
        // Warnings were switched on for the launch, and the earlier setting comes back now. If
        // they were switched off while the engine was being started, that newer choice is left
        // alone.
        if (Mod::WarningsShown) Mod::SetWarningsShown(shown);
        st.QVRstate = -1;
        // The engine has been started by now, so a plot window that fails to open must not undo or
        // report the run as failed. Plots whose links are not set are left out.
        try {
            if (S::plotfit().Show) S::plotfit().Show();
            if (S::plotstructure().Show) S::plotstructure().Show();
            showState();
        } catch (const std::exception&) {
        }
        return;
    }
    // Its presence shows that the running engine was started with the hand-shake, so a new profile
    // can be passed on without a restart.
    if (S::DataFileExists(S::kTalkW)) {
        if (S::ReadTalkItem() == "r") {
            // The working profile with every pending edit: the engine simulates what the
            // editors show.
            parts().EnterPendingEdits();
            // Edits that could not be entered keep CommitProfile from writing anything. In that
            // case the working profile is synchronised and written directly, so that this click
            // still gives the engine a file.
            if (!parts().NoPendingEdits()) {
                parts().SyncPRFfile();
                writeWorkingProfile();
            }
            st.QVRstate = -2;
        }
    } else {
        if (vb::MsgBox("qvr.exe is running. Do you want to terminate this process?",
                       vb::vbYesNo) == vb::vbYes)
            Mod::KillProcess(Mod::kEngineImage);
        st.QVRstate = 0;
    }
    showState();
}

// Tells whether a running engine has renewed its report since the last call, and puts the number
// of engine processes into engines. Moving TimeThen up at the end makes each new report count
// once. After an exception it returns earlier, so TimeThen stays and the change is still seen at
// the next call.
bool SimpleSim::CheckQVRstate(std::int16_t& engines) {
    S::SimpleSimState& st = S::simpleSim();
    bool changed = false;
    try {
        st.TimeNow = S::ReportTime(st.ResultFile);
        engines = Mod::Module2::GetProcesses(Mod::kEngineImage);
        // A new time counts as a result only while an engine runs, as another program may also
        // touch the report. CheckedState still gets the bare comparison and judges by both values.
        changed = engines > 0 && st.TimeNow != st.TimeThen;
        st.QVRstate = S::CheckedState(st.QVRstate, engines, st.TimeNow != st.TimeThen);
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error", vb::vbOKOnly, "CheckQVRstate");
        return false;
    }
    if (changed) {
        try {
            // Each plot comes to the front with its new curves, so that the user sees both
            // drawn anew before this window takes the focus back.
            if (Mod::WindowRect(Mod::Win::plotfit).Open) {
                if (S::plotfit().Command7_Click) S::plotfit().Command7_Click();
                if (forms::isLoaded<plotfit>()) forms::the<plotfit>().SetFocus();
            }
            if (Mod::WindowRect(Mod::Win::plotstructure).Open) {
                if (forms::isLoaded<plotstructure>()) forms::the<plotstructure>().SetFocus();
                if (S::plotstructure().Command9_Click) S::plotstructure().Command9_Click();
            }
            SetFocus();
        } catch (const std::exception&) {
        }
    }
    showState();
    st.TimeThen = st.TimeNow;
    return changed;
}

// ---- layer and LE buttons ----

bool SimpleSim::writeRecord() {
    // The record goes to the file named in PRFfile.PRFname, so a caller that wants another target
    // sets that name first, as Command2_Click(4) does.
    if (Mod::WritePRFrec(Mod::PRFfile) != 0) return false;
    ++S::simpleSim().ProfileWrites;
    return true;
}

// Works on layer numbers counted from 1: "Copy" inserts a copy of layer p as layer at, "Delete"
// removes layer p and ignores at. The working copy changes first, then the profile record, the
// list and the stored arrays. False means that the caller must not write the profile. The file
// itself is left to the caller, through writeRecord.
bool SimpleSim::PRFlayerEd(const std::string& operation, std::int16_t& p, std::int16_t at) {
    S::SimpleSimProfile& w = S::simpleSimProfile();
    try {
        if (p < 0 || at < 0 || p - 1 > w.numLayers || at - 1 > w.numLayers) return false;
        if (operation == "Copy") {
            // The row function needs the old number of layers, so both counts are raised only
            // after it has succeeded. The two must move together, as the working copy and PRFfile
            // describe the same profile.
            if (!S::CopyLayerRow(w.LayerValues, w.numLayers, w.numCols, p, at)) return false;
            ++w.numLayers;
            ++Mod::PRFfile.numLayers;
            parts().SyncPRFfile();
            Combo1->AddItem("Layer " + std::to_string(w.numLayers));
            Combo1->setListIndex(at - 1);
        } else if (operation == "Delete") {
            if (w.numLayers == 1) return false;
            if (!S::DeleteLayerRow(w.LayerValues, w.numLayers, w.numCols, p)) return false;
            --w.numLayers;
            --Mod::PRFfile.numLayers;
            parts().SyncPRFfile();
            Combo1->Clear();
            for (int i = 1; i <= w.numLayers; ++i) Combo1->AddItem("Layer " + std::to_string(i));
            // After the last layer is deleted, p moves to the new last one: deleting layer 4 of 4
            // leaves p = 3 and selects index 2. As p is a reference, the caller sees the change.
            if (p > Combo1->ListCount()) p = static_cast<std::int16_t>(Combo1->ListCount());
            Combo1->setListIndex(p - 1);
        } else {
            vb::MsgBox("Code Error", vb::vbInformation, "SimpleSim.PRFlayerEd");
            return false;
        }
        editors().StorePRFarrays();
        return true;
    } catch (const std::exception&) {
        vb::MsgBox("Code Error", vb::vbInformation, "SimpleSim.PRFlayerEd");
        return false;
    }
}

// Moves through the layers and LEs, adds and deletes them. The button's work is done first and
// yields target, the list index to show afterwards; a common end then selects it and unlocks the
// boxes. A layer change ends in the profile file, an LE change goes through the structure file as
// well.
void SimpleSim::Command1_Click(int index) {
    S::SimpleSimProfile& w = S::simpleSimProfile();
    // A reference to the live structure, so its values change under LEdel, LEnew and the reading
    // back. That is why the state before a change is taken below as a full copy, and real is
    // worked out in advance.
    const Mod::StructureRec& s = Mod::STRfile;
    // For a new LE the selected LE's text must be readable as a molecule. It is parsed before the
    // boxes are locked or anything is changed, so that a bad text ends here with a warning alone.
    // With nothing selected an empty text is parsed.
    if (index == 6 || index == 7) {
        std::string text = Combo2->ListIndex() >= 0 ? Combo2->List(Combo2->ListIndex()) : "";
        Mod::MoleculeRec molecule;
        std::int16_t position = 0;
        const std::int32_t error = Mod::Parse_Mol(text, molecule, position);
        if (error > 0) {
            Mod::ShowWarning(Mod::MolErrorText(error),
                             "Error in Insert LE Above/Below,  for LE=" + std::to_string(w.curLE));
            return;
        }
    }
    // Locks the editors while lists and arrays are out of step. Any early return added below must
    // unlock them again with SetBoxEnabled(-1, true).
    parts().SetBoxEnabled(100, false);
    if (index >= 0 && index <= 4) {
        const int i = Combo1->ListIndex();
        const int count = Combo1->ListCount();
        int target = i;
        bool done = true;
        std::int16_t p = static_cast<std::int16_t>(i + 1);
        switch (index) {
            case 0:
                // Both directions wrap round: with three layers, Previous goes from index 0 to 2
                // and Next from 2 to 0.
                target = i - 1 < 0 ? count - 1 : i - 1;
                break;
            case 1:
                target = i + 1 >= count ? 0 : i + 1;
                break;
            case 2:
                // The copy goes in at the layer's own place. With layer 2 current, i is 1: the
                // copy becomes layer 2, the old one moves to 3, and target stays at 1, which shows
                // the copy.
                done = PRFlayerEd("Copy", p, static_cast<std::int16_t>(i + 1));
                if (done) {
                    Combo1->setListIndex(i + 1);
                    writeRecord();
                }
                break;
            case 3:
                // Here the copy goes in one place further down: with layer 2 current it becomes
                // layer 3, and target moves on to index 2 to show it.
                done = PRFlayerEd("Copy", p, static_cast<std::int16_t>(i + 2));
                if (done) {
                    writeRecord();
                    target = i + 1;
                }
                break;
            default:
                if (count == 1) {
                    vb::MsgBox("Only one layer - can't delete it!", vb::vbOKOnly, "SimpleSim warning");
                } else {
                    done = PRFlayerEd("Delete", p, 0);
                    if (done) writeRecord();
                }
                break;
        }
        if (!done) {
            vb::MsgBox("Some error detected using the layer buttons", vb::vbOKCancel,
                       "SimpleSim.Command1");
            parts().SetBoxEnabled(-1, true);
            return;
        }
        // numLayers already holds the new count. After deleting layer 3 of 3 the target is 2 and
        // is brought back to 1; a deletion further up leaves the index, which now shows the
        // following layer.
        if (target >= w.numLayers) target = w.numLayers - 1;
        // The index may be the same while the layer behind it is a new one. As choosing an item
        // that is already selected need not raise a click, the handler is then called directly;
        // otherwise the boxes would keep the old layer's values.
        if (Combo1->ListIndex() == target)
            parts().Combo1_Click();
        else
            Combo1->setListIndex(target);
        parts().SetBoxEnabled(-1, true);
        return;
    }
    if (index < 5 || index > 9) return;
    const int j = Combo2->ListIndex();
    const int count = Combo2->ListCount();
    // The inclusions stay the structure's last LE.
    const int real = s.LEcount - (s.HasIncl ? 1 : 0);
    int target = j;
    if (index >= 5 && index <= 7) {
        // The structure qvr.prf was made for, so that its columns can follow the change.
        const Mod::StructureRec before = s;
        if (index == 5) {
            if (count == 1) {
                vb::MsgBox("Only one logical element - can't delete it!", vb::vbOKOnly,
                           "SimpleSim warning");
                parts().SetBoxEnabled(-1, true);
                return;
            }
            // An item number above real is the inclusions' own entry, which cannot be deleted with
            // this button.
            if (s.HasIncl && j + 1 > real) {
                vb::MsgBox("The inclusions are changed in the structure editor", vb::vbOKOnly,
                           "SimpleSim warning");
                parts().SetBoxEnabled(-1, true);
                return;
            }
            if (!Mod::LEdel(j + 1)) {
                parts().SetBoxEnabled(-1, true);
                return;
            }
            --w.numLEcols;
            if (w.curLE > w.numLEcols) w.curLE = w.numLEcols;
        } else {
            // Below asks for the next place and Above for the LE's own, but neither may pass the
            // inclusions. With 3 real LEs and the inclusions selected (j = 3), Below asks for 5
            // and gets 4, which pushes the inclusions to 5.
            const int at = std::min(index == 6 ? j + 2 : j + 1, real + 1);
            if (!Mod::LEnew(at)) {
                parts().SetBoxEnabled(-1, true);
                return;
            }
            ++w.numLEcols;
        }
        // The changed structure has to be in its file before Command2_Click(5) below reads it
        // back; otherwise that reading would bring the old LEs back.
        Command2_Click(7);
        // The profile keeps the user's layers: a new LE gets a zero column, a deleted one
        // takes its column along, before the structure is read back and checked.
        Mod::PRFfollowStructure(before, Mod::STRfile);
        Command2_Click(5);
        // A simulation under way was started with the old set of LEs, so it is stopped.
        Command3_Click(1);
    } else if (index == 8) {
        target = count > 0 ? (j + 1) % count : 0;
    } else if (index == 9) {
        // In C++ the remainder of a negative number is negative, hence the added count: from j = 0
        // with 4 LEs, (-1 % 4 + 4) % 4 is 3, the last one.
        target = count > 0 ? ((j - 1) % count + count) % count : 0;
    }
    // Reading the structure and profile back can bring questions and handlers that close the
    // window.
    if (!isLoaded()) return;
    if (Combo2->ListCount() > 0) {
        // The list may have become shorter. Here the index wraps instead of stopping at the end:
        // after deleting the last of 4 LEs, target 3 becomes 3 % 3 = 0, the first LE.
        target %= Combo2->ListCount();
        if (Combo2->ListIndex() == target)
            parts().Combo2_Click();
        else
            Combo2->setListIndex(target);
    }
    parts().SetBoxEnabled(-1, true);
}

// Any key marks the text as changed, and Enter takes it over: the molecule is parsed, put into the
// structure and saved, and the running simulation is stopped. Enter is swallowed by setting the
// key to 0. A text that cannot be parsed changes nothing and keeps its colour.
void SimpleSim::Combo2_KeyPress(int& keyAscii) {
    constexpr forms::Color kChanged = forms::RGB(255, 128, 128);
    Combo2->setBackColor(kChanged);
    if (keyAscii != 13) return;
    keyAscii = 0;
    S::SimpleSimProfile& w = S::simpleSimProfile();
    std::string text = Combo2->Text();
    Mod::MoleculeRec molecule;
    std::int16_t position = 0;
    const std::int32_t error = Mod::Parse_Mol(text, molecule, position);
    if (error > 0) {
        Mod::ShowWarning(Mod::MolErrorText(error), "Logical Element modification error (i=" +
                                                       std::to_string(position) + ")");
        // The caret waits where the parser stopped, so that the user mends the text there.
        Combo2->setSelStart(position);
        return;
    }
    // The place comes from curLE and not from ListIndex, since typing in an editable combo box can
    // leave no item selected.
    const int item = w.curLE - 1;
    if (item >= 0 && item < Combo2->ListCount()) Combo2->setList(item, text);
    Mod::AssignLE2Target(molecule, Mod::STRfile, w.curLE, Mod::STRfile.Incl, 0);
    if (Combo2->ListIndex() == item)
        parts().Combo2_Click();
    else
        Combo2->setListIndex(item);
    Mod::WriteStructureFile(withStructureExtension(Mod::STRfile.FileName));
    Command3_Click(1);
}

void SimpleSim::Command8_Click() {
    Mod::ShowTFUHelp("SimpleSim");
}

void SimpleSim::Command10_Click() {
    if (S::prfRoughness) S::prfRoughness();
}

// ---- the file tools ----

std::string SimpleSim::structureFile() const {
    // The one answer to which structure file the tools mean. Reading back, saving and the Notepad
    // view all ask here, so they stay on the same file: the engine's result in mode 2, the
    // structure's own name otherwise.
    if (S::simpleSim().StartProfileMode == 2) {
        std::string kind = "str";
        return Mod::SPXname(kind, Mod::CurSample, 0);
    }
    return Mod::STRfile.FileName;
}

// Returns the chosen name, or an empty string after Cancel, so callers test for empty and then do
// nothing. The old name is cleared first, so that an earlier choice is not handed back.
std::string SimpleSim::fileDialog(bool save, bool profile, const std::string& title, int flags) {
    CommonDialog1.InitDir = Mod::FilePath;
    CommonDialog1.Filter = profile ? "Profile Files *.prf|*.prf|All files *.*|*.*"
                                   : "Structure Files *.str|*.str|All files *.*|*.*";
    CommonDialog1.FilterIndex = 1;
    CommonDialog1.Flags = flags;
    CommonDialog1.CancelError = true;
    CommonDialog1.FileName.clear();
    CommonDialog1.DialogTitle = title;
    try {
        if (save)
            CommonDialog1.ShowSave();
        else
            CommonDialog1.ShowOpen();
    } catch (const forms::VbError& e) {
        // CancelError makes the dialog report Cancel as an error, which is turned into the empty
        // result; any other error goes on to the caller.
        if (e.Number() != forms::errCancel) throw;
        return {};
    }
    return CommonDialog1.FileName;
}

// A newly read structure may no longer fit the profile. Reading qvr.prf again runs readPRF's check
// against the structure and its offer to write a fitting one. The window is refreshed even when
// that fails, because the structure has changed in any case.
void SimpleSim::checkProfileAfterStructure() {
    if (!readPRF("qvr", Mod::PRFfile, ""))
        vb::MsgBox("Code error", vb::vbInformation, "SimpleSim.Command2 (read *.STR)");
    parts().SyncPRFfile();
    RefreshWindow();
}

void SimpleSim::Command2_Click(int index) {
    std::int16_t length = 0, sample = 0;
    switch (index) {
        case 0:
            // A missing qvr.prf is first written from the defaults, so that this button has a file
            // to load; the window is refreshed only if the reading succeeds.
            if (!Mod::FileExists("qvr.prf", 0)) Mod::WritePRFandORD("qvr.prf");
            if (readPRF("qvr.prf", Mod::PRFfile, "")) RefreshWindow();
            break;
        case 1: {
            const std::string f = Mod::SampleFileName(length, sample, "") + ".prf";
            if (!Mod::FileExists(f, 1)) break;
            if (readPRF(f, Mod::PRFfile, "")) RefreshWindow();
            break;
        }
        case 2: {
            const std::string f =
                fileDialog(false, true, "Choose a Profile File (*.PRF) to open", 0);
            if (!f.empty() && readPRF(f, Mod::PRFfile, "")) RefreshWindow();
            break;
        }
        case 3:
        case 4: {
            // Save keeps the name the record has, Saveas puts the chosen one into it. That name
            // stays for further saves until writeWorkingProfile sets its own at the next commit.
            if (index == 4) {
                const std::string f =
                    fileDialog(true, true, "Save the current Profile File (*.PRF)", 2050);
                if (f.empty()) break;
                Mod::PRFfile.PRFname = f;
            }
            if (!writeRecord())
                vb::MsgBox("Profile file " + Mod::PRFfile.PRFname + " could not be written");
            break;
        }
        case 5: {
            std::string name = structureFile();
            std::int16_t error = 0;
            Mod::QVRcontrol::ReadStructureFile(name, error);
            checkProfileAfterStructure();
            break;
        }
        case 6: {
            std::string name =
                fileDialog(false, false, "Choose a Structure File (*.STR) to open", 0);
            if (name.empty()) break;
            std::int16_t error = 0;
            Mod::QVRcontrol::ReadStructureFile(name, error);
            checkProfileAfterStructure();
            break;
        }
        case 7: {
            // The target name travels through dlg_FileName and the argument stays empty, whereas
            // the next case passes the chosen name directly.
            Mod::dlg_FileName = structureFile();
            std::string empty;
            Mod::QVRcontrol::WriteStructureFile(empty);
            break;
        }
        case 8: {
            std::string name = fileDialog(true, false, "Save the Structure File (*.STR)", 0);
            if (!name.empty()) Mod::QVRcontrol::WriteStructureFile(name);
            break;
        }
        case 9:
            Mod::OpenInNotepad("qvr.prf");
            break;
        case 10:
            Mod::OpenInNotepad(structureFile());
            break;
        default:
            break;
    }
}

// ---- the geometry frame ----

namespace {

constexpr forms::Color kChangedColour = forms::RGB(255, 128, 128);

// Finds the first item that holds part anywhere in its text, with upper and lower case told apart;
// -1 means none.
int firstContaining(Mod::ListId list, const std::string& part) {
    auto& view = Mod::qvrcontrol();
    for (int i = 0; i < view.listCount(list); ++i)
        if (contains(view.listItem(list, i), part)) return i;
    return -1;
}

float shownExitAngle() {
    const Mod::GeoRec& g = Mod::Geometry;
    return Mod::ExitAngle(g.GeoType, g.ScatAngle, g.IncAngle, g.ExitAngle);
}

}  // namespace

// Shows the chosen geometry and its charge. Outside mode 2 it walks through the main window's
// lists, from the geometry to its association and on to the data file, selecting each on the way,
// so that the main window follows this one. In mode 2 the result geometry is opened by name and
// its index serves directly as the row of the charge.
void SimpleSim::Combo3_Click() {
    if (Combo3.ListCount() == 0) return;
    auto& view = Mod::qvrcontrol();
    using Mod::ListId;
    // Cleared first, so that a return after one of the messages below leaves "(unset)" and not the
    // previous geometry's numbers.
    for (int i = 0; i <= 8; ++i) Text2(i).setText("(unset)");
    Frame4.setCaption("Other Data : Geometry " + Mod::Geometry.FileName + "??.geo");
    const int index = Combo3.ListIndex();
    std::string name;
    int n = index;
    if (S::simpleSim().StartProfileMode != 2) {
        name = view.listItem(ListId::List2, index);
        const int j = firstContaining(ListId::List2, name);
        // The empty name needs its own test: an empty text is contained in every item, so the
        // search would return the first one.
        if (name.empty() || j < 0) {
            vb::MsgBox("This geometry is not found - code error!", vb::vbOKOnly, "SimpleSim Error");
            return;
        }
        view.setListIndex(ListId::List2, j);
        Mod::OpenGeometryEditor(view.listItem(ListId::List2, j));
        const int i = firstContaining(ListId::List3, name);
        if (i < 0) {
            if (view.listCount(ListId::List3) > 0)
                vb::MsgBox("This geometry is not found associated - code error!", vb::vbOKOnly,
                           "SimpleSim Error");
            return;
        }
        view.setListIndex(ListId::List3, i);
        std::string line = view.listItem(ListId::List3, i), separator;
        // The first item of an association line names the data file, by which the entry in List1
        // is found. line is a copy, so taking the item off does not touch the list.
        const std::string data = Mod::NextItem(line, separator);
        const int k = firstContaining(ListId::List1, data);
        if (k < 0) {
            vb::MsgBox("This file is not found associated - code error!", vb::vbOKOnly,
                       "SimpleSim Error");
            return;
        }
        view.setListIndex(ListId::List1, k);
        // List5 holds the charges row by row beside List3, so the association's index is also that
        // of its charge.
        n = i;
    } else {
        name = Combo3.List(index);
        Mod::OpenGeometryEditor(name);
    }
    view.setListIndex(ListId::List5, n);
    const int selected = view.listIndex(ListId::List5);
    const float charge =
        selected >= 0 ? static_cast<float>(vb::Val(view.listItem(ListId::List5, selected))) : 0.0f;
    const Mod::GeoRec& g = Mod::Geometry;
    const float shown[] = {charge,   g.Gain,           g.Offset,      g.SolidAngle, g.FWHM,
                           g.Energy, shownExitAngle(), g.IncAngle,    g.ScatAngle};
    for (int i = 0; i <= 8; ++i) Text2(i).setText(vb::ShortText(shown[i]));
    // The exit angle can be typed for the type "general" alone, whatever its case.
    Text2(6).setEnabled(Mod::LowerText(g.GeoType) == "general");
    // Filling the boxes ran Text2_Change, which colours each enabled box as changed, so the white
    // has to come after the texts.
    for (int i = 0; i <= 8; ++i) Text2(i).setBackColor(kWhite);
    Frame4.setCaption("Other Data : Geometry " + name + ".geo");
}

void SimpleSim::Text2_Change(int index) {
    // Leaving disabled boxes alone gives code a way to set a text without marking it: disable the
    // box, set the text, enable it again, as Text2_KeyPress does.
    if (Text2(index).Enabled()) Text2(index).setBackColor(kChangedColour);
}

// Any key marks the box, and Enter stores the value. The charge belongs to the batch and goes
// through SetCharge. The other values belong to the geometry file and are written into the
// geometry editor's boxes, whose own save command then stores them.
void SimpleSim::Text2_KeyPress(int index, int& keyAscii) {
    forms::TextBox& box = Text2(index);
    if (!box.Enabled()) return;
    box.setBackColor(kChangedColour);
    if (keyAscii != 13) return;
    keyAscii = 0;
    std::string t = box.Text();
    // The check also rewrites the text into its standard form, so t is put back into the box in
    // both cases. A refused entry returns with its colour left on.
    if (!S::CanonicalEntry(t)) {
        box.setText(t);
        return;
    }
    box.setEnabled(false);
    box.setText(t);
    box.setEnabled(true);
    box.setBackColor(kWhite);
    box.setSelStart(static_cast<int>(t.size()));
    if (index == 0) {
        const int x = Combo3.ListIndex();
        // False means that the lists and the batch no longer agree, so the window leaves through
        // Exit instead of going on with wrong rows.
        if (!SetCharge(x, static_cast<float>(vb::Val(t)))) {
            vb::MsgBox("Code error: Geometry file not found (probably changing file outside "
                       "SimpleSim)!",
                       vb::vbInformation, "SimpleSim warning");
            Command4_Click(0);
            return;
        }
        if (Combo3.ListIndex() == x)
            Combo3_Click();
        else
            Combo3.setListIndex(x);
        // Every charge of the chain is in the batch; it is saved once.
        Mod::QVRcontrol::mnuSave_Click();
        return;
    }
    // The boxes stand in Text2's index order. Place 0 is null because the charge has returned
    // above, so index must be 1 to 8 here.
    Geometry1Form& editor = forms::the<Geometry1Form>();
    forms::TextBox* const boxes[] = {nullptr,       &editor.Text8, &editor.Text9,
                                     &editor.Text7, &editor.Text4, &editor.Text3,
                                     &editor.Text13, &editor.Text6, &editor.Text5};
    editor.numkey = true;
    boxes[index]->setText(t);
    editor.numkey = false;
    if (index == 7 || index == 8) {
        const std::string type = Mod::UpperText(Mod::Geometry.GeoType);
        if (type == "IBM" || type == "CORNELL") {
            // For these two types the exit angle follows from the scattering and incident angles,
            // so a change of either shows a new one at once. Its box is disabled around the
            // assignment to keep it unmarked, and on puts back the state it had.
            const float exit =
                Mod::ExitAngle(type, static_cast<float>(vb::Val(Text2(8).Text())),
                               static_cast<float>(vb::Val(Text2(7).Text())), 0);
            const bool on = Text2(6).Enabled();
            Text2(6).setEnabled(false);
            Text2(6).setText(vb::ShortText(exit));
            Text2(6).setEnabled(on);
        }
    }
    editor.mnuSaveFile_Click();
    vb::DoEvents();
    // The geometry editor was written behind the user's back: the keyboard comes back to
    // the box, ready for the next value.
    if (box.acceptsInput() && box.Visible()) box.SetFocus();
    box.setSelStart(static_cast<int>(box.Text().size()));
}

// Finds which entry of Combo3 an association line belongs to, ignoring case: the first entry whose
// name occurs in the line. -1 stands for a row outside the list as well as for no match.
std::int16_t SimpleSim::GeometryOfAssociation(int i) {
    auto& view = Mod::qvrcontrol();
    if (i < 0 || i >= view.listCount(Mod::ListId::List3)) return -1;
    const std::string line = Mod::LowerText(view.listItem(Mod::ListId::List3, i));
    for (int k = 0; k < Combo3.ListCount(); ++k)
        if (contains(line, Mod::LowerText(Combo3.List(k)))) return static_cast<std::int16_t>(k);
    return -1;
}

// Sets the charge of the geometry at index and carries it over to the spectra linked with it.
// False tells that the geometry, its association or the sample was not found. The batch is changed
// in memory here, and the caller saves it.
bool SimpleSim::SetCharge(int index, float charge) {
    auto& view = Mod::qvrcontrol();
    using Mod::ListId;
    if (index < 0 || index >= Combo3.ListCount()) return false;
    // Comes first because selecting an item runs the combo's handler, which moves the selections
    // in the main window's lists; the rows set below would otherwise be overwritten.
    if (Combo3.ListIndex() != index) Combo3.setListIndex(index);
    std::string path = Combo3.List(index), extension;
    std::string bare = Mod::SplitPath(path, false);
    const std::int16_t a = Mod::QVRcontrol::Find_List3Index(Mod::SplitExt(bare, extension));
    if (a < 0) return false;
    view.setListIndex(ListId::List3, a);
    view.setListIndex(ListId::List5, a);
    if (Mod::CurSample < 1 || Mod::CurSample >= static_cast<int>(Mod::Samples.size())) return false;
    Mod::SampleRec& sample = Mod::Samples[static_cast<std::size_t>(Mod::CurSample)];
    const std::vector<float>& factors = S::simpleSim().ChargeLinkFactor;
    std::vector<S::ChargeLink> links;
    // Row i of the charge list, spectrum i of the sample and factor i belong together. A row
    // without a spectrum keeps the default link number, and one without a factor gets 0.
    for (int i = 0; i < view.listCount(ListId::List5); ++i) {
        S::ChargeLink l;
        l.charge = static_cast<float>(vb::Val(view.listItem(ListId::List5, i)));
        if (i < static_cast<int>(sample.Spectra.size()))
            l.linkNum = sample.Spectra[static_cast<std::size_t>(i)].LinkNum;
        l.factor = i < static_cast<int>(factors.size()) ? factors[static_cast<std::size_t>(i)] : 0;
        links.push_back(l);
    }
    // Works out the new charges inside links and returns the rows that changed, so that the loop
    // touches no others.
    const std::vector<int> changed = S::ChainCharges(links, a, charge);
    for (int i : changed) {
        // A linked spectrum whose geometry the list lacks: the batch and the list disagree.
        if (i != a && GeometryOfAssociation(i) < 0) return false;
        const float c = links[static_cast<std::size_t>(i)].charge;
        // The entry's own charge goes through the charge dialog on the association selected
        // above, as a charge typed there would.
        if (i == a && S::chargeDialog) {
            S::chargeDialog(vb::ShortText(c));
            continue;
        }
        // A charge is held in three places, the displayed list, the sample's spectrum and
        // SpecView, and all three must be written or the saved batch and the display drift apart.
        // Each has its own size, hence the separate tests.
        view.listSetItem(ListId::List5, i, vb::ShortText(c));
        if (i < static_cast<int>(sample.Spectra.size()))
            sample.Spectra[static_cast<std::size_t>(i)].Charge = c;
        if (i < static_cast<int>(Mod::SpecView.size()))
            Mod::SpecView[static_cast<std::size_t>(i)].Charge = c;
    }
    Mod::SetBatchCaption(false);
    // The loop and the charge dialog may have moved the selection, so the row whose charge was
    // entered is selected again.
    view.setListIndex(ListId::List5, a);
    vb::DoEvents();
    return true;
}
