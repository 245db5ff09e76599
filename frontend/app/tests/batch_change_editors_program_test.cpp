// Windows left open while the toolbar's Open Batch opens another example's batch. Every
// window that holds a file or values of the first batch either takes the new batch or closes;
// its Save, pressed where it can still be pressed, writes nothing into either batch's folder.
// The plots left open draw the new batch's spectra over their whole range, and the spectra
// RoIs count the channels their boxes show.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/plots/windows/rois.hpp"
#include "frontend/profile/windows/prf_windows.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/simulation/simple_sim.hpp"
#include "frontend/simulation/windows/simple_sim.hpp"
#include "frontend/simulation/windows/simulate2.hpp"
#include "frontend/simulation/windows/simulation_window.hpp"

namespace {

namespace fs = std::filesystem;
constexpr int kReturn = 0x01000004;  // Qt::Key_Return

class BatchChangeBase : public talvo_program::ProgramTest {
  protected:
    BatchChangeBase() { user.keepWarnings = true; }

  public:
    void menu(const std::string& window, const std::string& entry) {
        EXPECT_TRUE(chooseMenu(window, entry)) << window << " " << entry;
    }
    void button(const std::string& window, const std::string& caption) {
        EXPECT_TRUE(clickCaption(window, caption)) << window << " " << caption;
    }
    // Presses where the window is still there to press; a closed window is not pressed.
    void pressIfOpen(const std::string& window, const std::string& caption) {
        clickCaption(window, caption);
    }
    void menuIfOpen(const std::string& window, const std::string& entry) {
        chooseMenu(window, entry);
    }
    void controlClick(const std::string& window, const std::string& name) {
        EXPECT_TRUE(clickControl(window, name)) << window << " " << name;
    }
    void toolbar(const std::string& key) { press(key); }

  protected:
    // The menu entry of a loaded window, chosen as a user chooses it.
    bool chooseMenu(const std::string& window, const std::string& menu) {
        forms::Form* f = forms::Forms::find(window);
        if (!f) return false;
        forms::Menu* entry = f->findMenu(menu);
        if (!entry || !entry->choose()) return false;
        vb::DoEvents();
        return true;
    }
    // The button of that caption of a loaded window, clicked.
    bool clickCaption(const std::string& window, const std::string& caption) {
        forms::Form* f = forms::Forms::find(window);
        if (!f) return false;
        for (forms::Control* c : f->allControls())
            if (auto* b = dynamic_cast<forms::CommandButton*>(c);
                b && b->Caption() == caption && b->Visible() && b->Enabled()) {
                driver.click(*b);
                vb::DoEvents();
                return true;
            }
        return false;
    }
    bool clickControl(const std::string& window, const std::string& name) {
        forms::Form* f = forms::Forms::find(window);
        forms::Control* c = f ? f->control(name) : nullptr;
        if (!c) return false;
        driver.click(*c);
        vb::DoEvents();
        return true;
    }
    void enter(forms::TextBox& box, const std::string& text) {
        box.setText("");
        driver.type(box, text);
        driver.key(box, kReturn);
        vb::DoEvents();
    }
    // The counts of a spectrum file of one count a line.
    std::vector<double> countsOf(const std::string& path) const {
        std::ifstream in(fs::path(data) / path);
        std::vector<double> v;
        for (double x; in >> x;) v.push_back(x);
        return v;
    }
};

// ---------------------------------------------------------------- the editors and dialogs

class BatchChangeEditors;
struct EditorRow {
    const char* name;
    const char* a;  // "example/batch.spc": the batch the window is opened on
    const char* b;  // the batch opened next
    // Opens the window on the first batch through the program's menus and buttons.
    std::function<void(BatchChangeEditors&)> open;
    // The windows that hold the first batch's file or values.
    std::vector<const char*> windows;
    // The window's main buttons, in the order a user presses them.
    std::function<void(BatchChangeEditors&)> press;
};

class BatchChangeEditors : public BatchChangeBase,
                           public ::testing::WithParamInterface<EditorRow> {};

const std::string kMlay = "rbs-multilayer/mlay.spc", kNias = "ni-au-on-si/nias.spc",
                  kAusi = "rbs-au-si/ausi.spc", kAlm = "nrp-al/alm.spc",
                  kDemo = "rbs-demo/demo.spc";

void editGeometry(BatchChangeEditors& t) {
    t.menu("QVRcontrol", "mnuCreateGeom");
}

const EditorRow kEditorRows[] = {
    {"GeometryEditorCtrlS", kMlay.c_str(), kNias.c_str(), editGeometry, {"Geometry1"},
     [](BatchChangeEditors& t) { t.menuIfOpen("Geometry1", "mnuSaveFile"); }},
    {"ProfileEditorSave", kMlay.c_str(), kDemo.c_str(),
     [](BatchChangeEditors& t) { t.menu("QVRcontrol", "mnuPRFeditor"); },
     {"PRFroughness"},
     [](BatchChangeEditors& t) { t.pressIfOpen("PRFroughness", "Save"); }},
    {"TechnicalSaveTCN", kNias.c_str(), kAusi.c_str(),
     [](BatchChangeEditors& t) {
         t.toolbar("QVRsetup");
         t.button("qvrsetup", "Tech Setup");
     },
     {"Technical"},
     [](BatchChangeEditors& t) { t.pressIfOpen("Technical", "Save TCN"); }},
    {"VariationMatrixSave", kMlay.c_str(), kAusi.c_str(),
     [](BatchChangeEditors& t) {
         t.menu("QVRcontrol", "mnuQVRPRF_ORD");
         t.button("setupQVRprfOrd", "Open QVRPRF.ORD editor");
     },
     {"VariationMatrix", "setupQVRprfOrd"},
     [](BatchChangeEditors& t) { t.pressIfOpen("VariationMatrix", "Save"); }},
    {"LayerEditorSave", kMlay.c_str(), kAusi.c_str(),
     [](BatchChangeEditors& t) {
         t.menu("QVRcontrol", "mnuORD");
         t.button("QVRordEditor", "Layer editor");
     },
     {"Edit_layer", "QVRordEditor"},
     [](BatchChangeEditors& t) { t.pressIfOpen("Edit_layer", "Save"); }},
    {"ClassModificationRun", kMlay.c_str(), kAusi.c_str(),
     [](BatchChangeEditors& t) { t.controlClick("QVRcontrol", "Label18"); },
     {"DLG_GeoClassMod"},
     [](BatchChangeEditors& t) {
         if (!forms::Forms::find("DLG_GeoClassMod")) return;
         t.controlClick("DLG_GeoClassMod", "Label9");
         t.pressIfOpen("DLG_GeoClassMod", "RUN");
         t.menuIfOpen("Geometry1", "mnuSaveFile");
     }},
    {"GeometryMoreDoneThenSave", kAlm.c_str(), kAusi.c_str(),
     [](BatchChangeEditors& t) {
         editGeometry(t);
         t.button("Geometry1", "More");
     },
     {"Geometry1", "Geometry2"},
     [](BatchChangeEditors& t) {
         t.pressIfOpen("Geometry2", "Done");
         t.menuIfOpen("Geometry1", "mnuSaveFile");
     }},
    {"GeometryMorePlusSaveAndExit", kAusi.c_str(), kAlm.c_str(),
     [](BatchChangeEditors& t) {
         editGeometry(t);
         t.button("Geometry1", "More+");
     },
     {"Geometry1", "Geometry3"},
     [](BatchChangeEditors& t) {
         t.pressIfOpen("Geometry1", "Save");
         t.pressIfOpen("Geometry1", "Save + Exit");
     }},
};

std::string folderOf(const std::string& batch) {
    return batch.substr(0, batch.find('/'));
}

TEST_P(BatchChangeEditors, AWindowLeftOpenWritesNothingIntoEitherBatch) {
    const EditorRow& row = GetParam();
    const std::vector<std::string> folders{folderOf(row.a), folderOf(row.b)};
    copyExamples(folders);
    start();
    openBatch(row.a);
    const std::string first = fs::path(row.a).stem().string();
    ASSERT_EQ(Mod::BatchName, first);
    row.open(*this);
    for (const char* w : row.windows) ASSERT_NE(forms::Forms::find(w), nullptr) << w << "\n" << boxesSince();
    const auto before = snapshot(folders);

    openBatch(row.b);
    const std::string second = fs::path(row.b).stem().string();
    ASSERT_EQ(Mod::BatchName, second);
    // The windows of the first batch are gone: none shows it under the new batch.
    for (const char* w : row.windows) {
        forms::Form* f = forms::Forms::find(w);
        EXPECT_EQ(f, nullptr) << w << " still open: \"" << (f ? f->Caption() : "") << "\"";
    }
    const std::size_t from = user.shown.size();
    row.press(*this);
    EXPECT_EQ(differences(before, snapshot(folders)), "") << boxesSince(from);
}

void PrintTo(const EditorRow& row, std::ostream* os) {
    *os << row.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, BatchChangeEditors, ::testing::ValuesIn(kEditorRows),
                         [](const auto& info) { return std::string(info.param.name); });

// An editor with unsaved edits asks once; Yes writes them to its own file, in the folder of
// the batch it was opened on, and the new batch's files stay as they were.
TEST_F(BatchChangeBase, TheGeometryEditorsUnsavedEditGoesToItsOwnFileOnYes) {
    const std::vector<std::string> folders{"rbs-multilayer", "ni-au-on-si"};
    copyExamples(folders);
    start();
    openBatch(kMlay);
    ASSERT_TRUE(chooseMenu("QVRcontrol", "mnuCreateGeom"));
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>());
    Geometry1Form& g = forms::the<Geometry1Form>();
    const double energy = vb::Val(g.Text3.Text());
    ASSERT_GT(energy, 100);
    // One more figure in the beam energy: ten times the energy, a change no rounding hides.
    driver.click(g.Text3);
    g.Text3.setSelStart(static_cast<int>(g.Text3.Text().size()));
    driver.type(g.Text3, "0");
    driver.key(g.Text3, kReturn);
    vb::DoEvents();
    ASSERT_FALSE(Mod::GeoUnsaved.empty()) << g.Caption();
    const auto before = snapshot(folders);
    const std::string own = "rbs-multilayer/mlay170.geo";

    user.boxAnswers.push_back(vb::vbYes);
    const std::size_t from = user.shown.size();
    openBatch(kNias);
    ASSERT_EQ(Mod::BatchName, "nias");
    EXPECT_FALSE(forms::isLoaded<Geometry1Form>());
    ASSERT_GE(boxCount(from), 1u) << "the editor asks about its edit";
    EXPECT_NE(boxesSince(from).find("mlay170.geo"), std::string::npos) << boxesSince(from);
    auto after = snapshot(folders);
    ASSERT_NE(after[own], before.at(own)) << "the edit was saved";
    // The saved energy: the first number of the file's energy line is ten times the old one.
    EXPECT_NE(after[own].find(std::to_string(std::lround(energy * 10))), std::string::npos) << after[own];
    after[own] = before.at(own);
    EXPECT_EQ(differences(before, after), "") << "nothing else is written";
}

// The profile editor the same way: a layer's thickness changed, Yes at the batch change, and
// the profile it was opened on, in the first batch's folder, holds the new thickness.
TEST_F(BatchChangeBase, TheProfileEditorsUnsavedEditGoesToItsOwnFileOnYes) {
    const std::vector<std::string> folders{"rbs-multilayer", "rbs-au-si"};
    copyExamples(folders);
    start();
    openBatch(kMlay);
    ASSERT_TRUE(chooseMenu("QVRcontrol", "mnuPRFeditor"));
    ASSERT_TRUE(forms::isLoaded<PRFroughness>());
    PRFroughness& p = forms::the<PRFroughness>();
    const std::string target = p.SaveTarget();
    driver.select(p.List1, 0);
    forms::TextBox& box = p.Text1(0);
    ASSERT_TRUE(box.Enabled());
    box.setText("");
    driver.type(box, "250\r");
    vb::DoEvents();
    ASSERT_FLOAT_EQ(Mod::PRFfile.Values(1, 0), 250);
    ASSERT_TRUE(p.HasUnsavedEdits());
    const auto before = snapshot(folders);

    user.boxAnswers.push_back(vb::vbYes);
    const std::size_t from = user.shown.size();
    openBatch(kAusi);
    ASSERT_EQ(Mod::BatchName, "ausi");
    EXPECT_FALSE(forms::isLoaded<PRFroughness>());
    ASSERT_GE(boxCount(from), 1u);
    EXPECT_NE(boxesSince(from).find(target), std::string::npos) << boxesSince(from);
    auto after = snapshot(folders);
    // Only files of the first batch's folder changed, and its profile starts with the layer
    // of 250.
    std::string own;
    for (auto& [name, text] : after)
        if (before.count(name) && before.at(name) != text) {
            EXPECT_EQ(name.rfind("rbs-multilayer/", 0), 0u) << name;
            if (fs::path(name).filename().string() == target ||
                Mod::LowerText(fs::path(name).filename().string()) == Mod::LowerText(target))
                own = text;
        }
    ASSERT_FALSE(own.empty()) << target << " was not saved\n" << differences(before, after);
    std::istringstream lines(own);
    std::string head, first;
    std::getline(lines, head);
    std::getline(lines, first);
    double thickness = 0;
    std::istringstream(first) >> thickness;
    EXPECT_EQ(thickness, 250.0) << own;
    for (const auto& [name, text] : after)
        if (name.rfind("rbs-au-si/", 0) == 0 && before.count(name)) {
            EXPECT_EQ(text, before.at(name)) << name;
        }
}

// ---------------------------------------------------------------- the simulators

// The simple simulator, the Simulation window and its hand-shake window hold the old batch's
// sample, and an engine they started runs in the old batch's folder. At the batch change each
// closes as its own Exit closes it, in the folder of the batch it was opened on, and the
// engine ends with it.
class BatchChangeSimulators;
struct SimulatorRow {
    const char* name;
    const char* a;
    const char* b;
    std::function<void(BatchChangeSimulators&)> open;
    std::vector<const char*> windows;
    // Starts the window's engine and lets it simulate once; empty: no engine at the change.
    std::function<void(BatchChangeSimulators&)> simulate;
    // The window's main buttons, pressed where the window is still there.
    std::function<void(BatchChangeSimulators&)> press;
};

class BatchChangeSimulators : public BatchChangeBase,
                              public ::testing::WithParamInterface<SimulatorRow> {
  public:
    // The engine started, and its first simulation of the sample read in its log.
    void untilSimulated(const std::string& log) {
        EXPECT_TRUE(runUntil(
            [&] { return engineRuns() && profileReadsIn(readFile(fs::path(data) / log)) >= 1; },
            60000))
            << boxesSince();
        // The first simulation written, the engine waits for the next change.
        runUntil([] { return false; }, 1500);
    }
    // The files of a snapshot under one folder.
    static std::map<std::string, std::string> within(const std::map<std::string, std::string>& files,
                                                      const std::string& folder) {
        std::map<std::string, std::string> kept;
        for (const auto& [name, text] : files)
            if (name.rfind(folder + "/", 0) == 0) kept[name] = text;
        return kept;
    }
    void simulationWindowGo() {
        SimulationForm& w = forms::the<SimulationForm>();
        driver.click(w.Command3(3));
        vb::DoEvents();
        ASSERT_EQ(w.Command3(3).Caption(), "Go");
    }
};

void simpleSimulator(BatchChangeSimulators& t) {
    t.menu("QVRcontrol", "mnuSimulate");
}
void simulationWindow(BatchChangeSimulators& t) {
    t.controlClick("QVRcontrol", "Command5");
}
// The Simulation window's label "S" shows its hand-shake window.
void handShakeWindow(BatchChangeSimulators& t) {
    simulationWindow(t);
    t.controlClick("Simulation", "Label3");
}
void pressSimpleSimulator(BatchChangeSimulators& t) {
    t.pressIfOpen("SimpleSim", "Simulate");
    t.pressIfOpen("SimpleSim", "Accept");
    t.pressIfOpen("SimpleSim", "Exit");
}
void pressSimulationWindow(BatchChangeSimulators& t) {
    t.pressIfOpen("Simulation", "S");
    t.pressIfOpen("Simulation", "Simulate");
    t.pressIfOpen("Simulation", "Exit");
}
void pressHandShake(BatchChangeSimulators& t) {
    t.pressIfOpen("Simulate2", "r");
    t.pressIfOpen("Simulate2", "Start Simulation");
    t.pressIfOpen("Simulate2", "Exit");
    pressSimulationWindow(t);
}
void simpleSimulatorSimulates(BatchChangeSimulators& t) {
    t.button("SimpleSim", "Simulate");
    t.untilSimulated("rbs-au-si/aus01.log");
}
void simulationWindowSimulates(BatchChangeSimulators& t) {
    t.simulationWindowGo();
    t.button("Simulation", "Simulate");
    t.untilSimulated("rbs-au-si/aus01.log");
}
void handShakeSimulates(BatchChangeSimulators& t) {
    t.button("Simulate2", "r");
    t.button("Simulate2", "Start Simulation");
    t.untilSimulated("rbs-au-si/aus01.log");
}

const SimulatorRow kSimulatorRows[] = {
    {"SimpleSimulator", kAusi.c_str(), kNias.c_str(), simpleSimulator, {"SimpleSim"}, nullptr,
     pressSimpleSimulator},
    {"SimpleSimulatorWithItsEngineRunning", kAusi.c_str(), kMlay.c_str(), simpleSimulator,
     {"SimpleSim"}, simpleSimulatorSimulates, pressSimpleSimulator},
    {"SimulationWindow", kAusi.c_str(), kNias.c_str(), simulationWindow,
     {"Simulation", "Simulate2"}, nullptr, pressSimulationWindow},
    {"SimulationWindowWithItsEngineRunning", kAusi.c_str(), kMlay.c_str(), simulationWindow,
     {"Simulation", "Simulate2"}, simulationWindowSimulates, pressSimulationWindow},
    {"HandShakeWindow", kAusi.c_str(), kNias.c_str(), handShakeWindow,
     {"Simulation", "Simulate2"}, nullptr, pressHandShake},
    {"HandShakeWindowWithItsEngineRunning", kAusi.c_str(), kMlay.c_str(), handShakeWindow,
     {"Simulation", "Simulate2"}, handShakeSimulates, pressHandShake},
};

TEST_P(BatchChangeSimulators, ASimulatorLeftOpenClosesWithItsEngineInItsOwnBatch) {
    const SimulatorRow& row = GetParam();
    const std::string a = folderOf(row.a), b = folderOf(row.b);
    copyExamples({a, b});
    start();
    openBatch(row.a);
    ASSERT_EQ(Mod::BatchName, fs::path(row.a).stem().string());
    row.open(*this);
    for (const char* w : row.windows) ASSERT_NE(forms::Forms::find(w), nullptr) << w << "\n" << boxesSince();
    if (row.simulate) {
        ASSERT_NO_FATAL_FAILURE(row.simulate(*this));
        ASSERT_TRUE(engineRuns());
    }
    const auto before = snapshot({a, b});

    const std::size_t changeFrom = user.shown.size();
    openBatch(row.b);
    ASSERT_EQ(Mod::BatchName, fs::path(row.b).stem().string());
    // With nothing changed in it, a window asks nothing as it closes.
    EXPECT_EQ(boxesSince(changeFrom).find("unsaved"), std::string::npos) << boxesSince(changeFrom);
    EXPECT_EQ(boxesSince(changeFrom).find("not entered"), std::string::npos) << boxesSince(changeFrom);
    for (const char* w : row.windows) {
        forms::Form* f = forms::Forms::find(w);
        EXPECT_EQ(f, nullptr) << w << " still open: \"" << (f ? f->Caption() : "") << "\"";
    }
    EXPECT_FALSE(engineRuns()) << "the engine of a closed simulator still runs";
    // The console followed the run in the old folder: it shows the run ended, not running on.
    if (row.simulate && forms::isLoaded<QVRDOS>()) {
        EXPECT_EQ(forms::the<QVRDOS>().Caption().rfind("QVR FINISHED!", 0), 0u) << forms::the<QVRDOS>().Caption();
    }
    const auto left = snapshot({a});
    const std::size_t from = user.shown.size();
    row.press(*this);
    // Time for an engine, were one still there, to write.
    runUntil([] { return false; }, 2000);
    const auto after = snapshot({a, b});
    // The new batch's folder as it was, byte for byte.
    EXPECT_EQ(differences(within(before, b), within(after, b)), "") << boxesSince(from);
    if (row.simulate) {
        // What the engine wrote up to its end is the old batch's own run; from the change on
        // nothing changes there.
        EXPECT_EQ(differences(left, within(after, a)), "") << boxesSince(from);
    } else {
        // What the window's Exit writes, and nothing else: "t" in talk.w, which ends an engine
        // in repeat mode. (The simple simulator's Exit also writes qvr.bat back in the start
        // mode its opening found: the bytes its opening wrote, which the comparison holds to.)
        auto exited = within(after, a);
        const auto was = within(before, a);
        const std::string talk = a + "/talk.w";
        ASSERT_TRUE(exited.count(talk)) << differences(was, exited);
        EXPECT_EQ(exited[talk], "t\n");
        if (was.count(talk))
            exited[talk] = was.at(talk);
        else
            exited.erase(talk);
        EXPECT_EQ(differences(was, exited), "") << boxesSince(from);
    }
}

void PrintTo(const SimulatorRow& row, std::ostream* os) {
    *os << row.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, BatchChangeSimulators, ::testing::ValuesIn(kSimulatorRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Run QVR > Simulate Sample with no batch open makes a simulation batch, which the window then
// works on: the new batch, made by its own opening, does not close it.
TEST_F(BatchChangeBase, TheSimpleSimulatorsOwnSimulationBatchKeepsItOpen) {
    start();
    ASSERT_TRUE(Mod::BatchName.empty());
    // "No batch file is currently selected ...", the note that the geometry has no structure,
    // "QVR.PRF apparently does not exist ...".
    for (int answer : {vb::vbYes, vb::vbOK, vb::vbYes}) user.boxAnswers.push_back(answer);
    ASSERT_TRUE(chooseMenu("QVRcontrol", "mnuSimulate"));
    EXPECT_FALSE(Mod::BatchName.empty());
    ASSERT_TRUE(forms::isLoaded<SimpleSim>()) << boxesSince();
    EXPECT_TRUE(forms::the<SimpleSim>().Visible());
    EXPECT_FALSE(Simulation::simpleSim().Initialising);
}

// The simple simulator with a thickness typed and not entered: the batch change asks once;
// Yes enters it into the profile the window simulates from, in the old batch's folder, and No
// drops it. Either way the new batch's folder stays as it was.
class SimpleSimulatorTypedValue : public BatchChangeBase,
                                  public ::testing::WithParamInterface<int> {};

TEST_P(SimpleSimulatorTypedValue, IsAskedAboutAndGoesOnlyToItsOwnProfile) {
    const bool yes = GetParam() == vb::vbYes;
    copyExamples({"rbs-au-si", "ni-au-on-si"});
    start();
    openBatch(kAusi);
    ASSERT_TRUE(chooseMenu("QVRcontrol", "mnuSimulate"));
    ASSERT_TRUE(forms::isLoaded<SimpleSim>()) << boxesSince();
    SimpleSim& w = forms::the<SimpleSim>();
    forms::TextBox& thickness = w.Text1(0);
    ASSERT_EQ(thickness.Text(), "10");
    thickness.setEnabled(false);
    thickness.setText("");
    thickness.setEnabled(true);
    driver.type(thickness, "250");
    vb::DoEvents();
    ASSERT_FALSE(w.editors().NoPendingEdits());
    const auto before = snapshot({"rbs-au-si", "ni-au-on-si"});
    const std::string own = "rbs-au-si/qvr.prf";
    ASSERT_EQ(before.at(own).rfind("2\n10 ", 0), 0u) << before.at(own);

    user.boxAnswers.push_back(GetParam());
    const std::size_t from = user.shown.size();
    openBatch(kNias);
    ASSERT_EQ(Mod::BatchName, "nias");
    EXPECT_FALSE(forms::isLoaded<SimpleSim>());
    EXPECT_EQ(boxCount(from), 1u) << boxesSince(from);
    EXPECT_NE(boxesSince(from).find("Simple Simulator"), std::string::npos) << boxesSince(from);
    auto after = snapshot({"rbs-au-si", "ni-au-on-si"});
    // The Exit's "t" in talk.w, as in the rows above.
    ASSERT_EQ(after["rbs-au-si/talk.w"], "t\n");
    after.erase("rbs-au-si/talk.w");
    if (yes) {
        std::istringstream profile(after[own]);
        int layers = 0;
        double value = 0;
        profile >> layers >> value;
        EXPECT_EQ(layers, 2) << after[own];
        EXPECT_EQ(value, 250.0) << after[own];
        // The entry writes the profile with its variation flags beside it, as Accept does:
        // the common flag file and the sample's own.
        for (const char* file : {"rbs-au-si/qvr.prf", "rbs-au-si/qvrprf.ord", "rbs-au-si/ausPRF01.ORD"}) {
            EXPECT_TRUE(after.count(file)) << file;
            after.erase(file);
            if (before.count(file)) after[file] = before.at(file);
        }
    }
    EXPECT_EQ(differences(before, after), "") << boxesSince(from);
}

INSTANTIATE_TEST_SUITE_P(Answers, SimpleSimulatorTypedValue, ::testing::Values(vb::vbYes, vb::vbNo),
                         [](const auto& info) { return std::string(info.param == vb::vbYes ? "Yes" : "No"); });

// The Simulation window with a thickness step entered, which the window keeps for the next
// save of its profile: the batch change asks once; Yes writes the profile with the step, in the
// old batch's folder, and No drops it.
class SimulationWindowChangedStep : public BatchChangeBase,
                                    public ::testing::WithParamInterface<int> {};

TEST_P(SimulationWindowChangedStep, IsAskedAboutAndGoesOnlyToItsOwnProfile) {
    const bool yes = GetParam() == vb::vbYes;
    copyExamples({"rbs-au-si", "ni-au-on-si"});
    start();
    openBatch(kAusi);
    ASSERT_TRUE(clickControl("QVRcontrol", "Command5"));
    ASSERT_TRUE(forms::isLoaded<SimulationForm>()) << boxesSince();
    SimulationForm& w = forms::the<SimulationForm>();
    ASSERT_EQ(w.SimulatedFile(), "QVR.PRF");
    forms::TextBox& step = w.Text1(1);
    ASSERT_EQ(step.Text(), "100");
    step.setText("");
    driver.type(step, "250\r");
    vb::DoEvents();
    const auto before = snapshot({"rbs-au-si", "ni-au-on-si"});
    const std::string own = "rbs-au-si/qvr.prf";
    ASSERT_EQ(before.at(own).find("250"), std::string::npos) << "the step is not saved yet\n" << before.at(own);

    user.boxAnswers.push_back(GetParam());
    const std::size_t from = user.shown.size();
    openBatch(kNias);
    ASSERT_EQ(Mod::BatchName, "nias");
    EXPECT_FALSE(forms::isLoaded<SimulationForm>());
    EXPECT_EQ(boxCount(from), 1u) << boxesSince(from);
    EXPECT_NE(boxesSince(from).find("QVR.PRF has unsaved changes"), std::string::npos) << boxesSince(from);
    auto after = snapshot({"rbs-au-si", "ni-au-on-si"});
    ASSERT_EQ(after["rbs-au-si/talk.w"], "t\n");
    after["rbs-au-si/talk.w"] = before.at("rbs-au-si/talk.w");
    if (yes) {
        // The step-size block's first row: the layer's thickness step first.
        const std::string& text = after[own];
        const std::size_t block = text.find("PRFarrSS:");
        ASSERT_NE(block, std::string::npos) << text;
        std::istringstream rows(text.substr(text.find('\n', block) + 1));
        double first = 0;
        rows >> first;
        EXPECT_EQ(first, 250.0) << text;
        // The layer rows hold the values they held, in the window's own spacing.
        auto numbers = [](const std::string& rowsText) {
            std::istringstream in(rowsText);
            std::vector<double> v;
            for (double x; in >> x;) v.push_back(x);
            return v;
        };
        EXPECT_EQ(numbers(text.substr(0, block)), numbers(before.at(own))) << text;
        after[own] = before.at(own);
    }
    EXPECT_EQ(differences(before, after), "") << boxesSince(from);
}

INSTANTIATE_TEST_SUITE_P(Answers, SimulationWindowChangedStep, ::testing::Values(vb::vbYes, vb::vbNo),
                         [](const auto& info) { return std::string(info.param == vb::vbYes ? "Yes" : "No"); });

// ---------------------------------------------------------------- the plots

// The spectra RoI window, open over two batch changes, counts on the fit example the
// channels its boxes show, whatever a shorter spectrum in between did.
TEST_F(BatchChangeBase, TheSpectraRoIsCountTheChannelsTheirBoxesShow) {
    copyExamples({"ni-au-on-si", "nrp-al"});
    start();
    openBatch(kNias);
    press("spec");
    ASSERT_TRUE(chooseMenu("Plotspectra", "mnuROIs"));
    ASSERT_TRUE(forms::isLoaded<ROIs>());
    ROIs& rois = forms::the<ROIs>();
    driver.click(rois.Check3(0));
    enter(rois.Text4(0), "850");
    enter(rois.Text4(1), "900");
    const std::vector<double> counts = countsOf("ni-au-on-si/nias.dat");
    ASSERT_EQ(counts.size(), 1024u);
    double expected = 0;
    // The engine reads a format-6 file's first count as channel 1.
    for (int c = 850; c <= 900; ++c) expected += counts[static_cast<std::size_t>(c - 1)];
    ASSERT_GT(expected, 0);
    EXPECT_NEAR(vb::Val(rois.Label5(0).Caption()), expected, 0.5) << rois.Label5(0).Caption();

    // The resonance example's 151 points, its spectra plot and RoIs looked at, then the fit
    // example again.
    for (const std::string& batch : {kAlm, kNias}) {
        openBatch(batch);
        ASSERT_EQ(Mod::BatchName, fs::path(batch).stem().string());
        press("spec");
        ASSERT_TRUE(forms::isLoaded<Plotspectra>());
        if (!forms::isLoaded<ROIs>()) {
            ASSERT_TRUE(chooseMenu("Plotspectra", "mnuROIs"));
        }
        ASSERT_TRUE(forms::isLoaded<ROIs>());
        EXPECT_EQ(forms::the<ROIs>().Text4(1).Text(), "900") << batch;
    }
    ROIs& again = forms::the<ROIs>();
    again.RoIrefresh();
    vb::DoEvents();
    EXPECT_EQ(again.Text4(0).Text(), "850");
    EXPECT_EQ(again.Text4(1).Text(), "900");
    EXPECT_EQ(Mod::RoIChannels(1), 850);
    EXPECT_EQ(Mod::RoIChannels(2), 900);
    EXPECT_NEAR(vb::Val(again.Label5(0).Caption()), expected, 0.5) << again.Label5(0).Caption();
    EXPECT_FALSE(forms::testkit::saveScreenshot(again, "batch-change-spectra-rois.png").empty());
}

// The fit plot, open over a batch change from a batch of a shorter or another spectrum, draws
// the fit example's whole spectrum, and high enough that no point is cut at the top.
class FitPlotBatchChange : public BatchChangeBase,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(FitPlotBatchChange, TheFitPlotDrawsTheNewBatchsWholeSpectrum) {
    const std::string from = GetParam();
    copyExamples({folderOf(from), "ni-au-on-si"});
    start();
    openBatch(from);
    press("Fit");
    ASSERT_TRUE(forms::isLoaded<plotfit>());
    openBatch(kNias);
    ASSERT_EQ(Mod::BatchName, "nias");
    if (!forms::isLoaded<plotfit>()) press("Fit");
    ASSERT_TRUE(forms::isLoaded<plotfit>());
    plotfit& fit = forms::the<plotfit>();
    const std::vector<double> counts = countsOf("ni-au-on-si/nias.dat");
    ASSERT_EQ(counts.size(), 1024u);
    const double highest = *std::max_element(counts.begin(), counts.end());
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(Mod::FitXmin[0], 0.0f);
        EXPECT_GE(Mod::FitXmax[0], 1023.0f) << "the whole of the 1024 channels";
        EXPECT_EQ(vb::Val(fit.Text1.Text()), static_cast<double>(Mod::FitXmax[0]));
        EXPECT_EQ(vb::Val(fit.Text2.Text()), 0.0);
        EXPECT_GE(Mod::FitYmax, highest) << "a point would be cut at the top";
    };
    check("after the batch change");
    driver.click(fit.Command7);  // Refresh
    vb::DoEvents();
    check("after Refresh");
    EXPECT_FALSE(forms::testkit::saveScreenshot(fit, "batch-change-fit-plot.png").empty());
}

INSTANTIATE_TEST_SUITE_P(From, FitPlotBatchChange, ::testing::Values("nrp-al/alm.spc", "rbs-multilayer/mlay.spc"),
                         [](const auto& info) {
                             return std::string(info.index == 0 ? "ResonanceExample" : "MultilayerExample");
                         });

}  // namespace
