// The values the geometry and simulation windows show and write, reached as a user reaches
// them in the running program on shipped examples: a calibration term and a charge typed with
// many digits reach the engine whole, the foil dialog shows the foil of the geometry it was
// opened on, the simple simulator's boxes show the layer's values with the digits they need
// and write nothing on an Enter the user did not change, the Simulation window's boxes show
// the layer its list and file hold after a join, and a PIXE head whose calibration file is
// missing is shown and saved as its own.

#include <gtest/gtest.h>

#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/windows/addfoil.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/program_start.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/simulation/windows/simple_sim.hpp"
#include "frontend/simulation/windows/simulation_window.hpp"
#include "frontend/structure/pickers.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kReturn = 0x01000004;  // Qt::Key_Return
constexpr int kBackspace = 0x01000003, kEnd = 0x01000011;

std::vector<std::string> wordsOf(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The numbers of a text as the engine reads them, in single precision.
std::vector<float> singles(const std::string& text) {
    std::vector<float> v;
    for (const std::string& w : wordsOf(text)) v.push_back(std::strtof(w.c_str(), nullptr));
    return v;
}

class WindowValues : public talvo_program::ProgramTest {
  protected:
    void TearDown() override {
        Mod::KillProcess(Mod::kEngineImage);
        ProgramTest::TearDown();
    }
    std::string file(const std::string& name) const {
        return platform::readText(platform::resolveCase((fs::path(data) / name).string())).value_or("");
    }
    void retype(forms::TextBox& box, const std::string& text) {
        clickInto(box);
        driver.key(box, kEnd);
        const std::size_t old = box.Text().size();
        for (std::size_t i = 0; i < old; ++i) driver.key(box, kBackspace, 0, "\b");
        for (char c : text) {
            driver.type(box, std::string(1, c));
            vb::DoEvents();
        }
        EXPECT_EQ(box.Text(), text);
    }
    // The geometry editor on the batch's geometry, opened as a user opens it.
    Geometry1Form& openEditor() {
        forms::Menu* edit = forms::the<QVRcontrol>().findMenu("mnuCreateGeom");
        EXPECT_TRUE(edit && edit->choose());
        vb::DoEvents();
        EXPECT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
        Geometry1Form& g = forms::the<Geometry1Form>();
        driver.activate(g);
        return g;
    }
    // The engine's report line of the calibration ("E = ... ch^2 + ... ch + ... keV").
    std::string calibrationLine() const {
        for (const auto& e : fs::directory_iterator(data)) {
            if (e.path().extension() != ".res") continue;
            for (const std::string& l : linesOf(readFile(e.path())))
                if (l.find("ch^2") != std::string::npos) return l;
        }
        return {};
    }
};

// ---- the calibration and the charge with every digit ----

// The quadratic term typed into the editor, 0.000123456, saved with Ctrl+S: the engine's
// report gives it to its five digits, 0.12346E-03 (a term cut to 0.00012345 gives
// 0.12345E-03), and the box shows the value typed.
TEST_F(WindowValues, TheQuadraticTermTypedIsTheEnginesTerm) {
    copyExampleRun("rbs-multilayer");
    start();
    openBatch("mlay.spc");
    Geometry1Form& g = openEditor();
    retype(g.Text11, "0.0002");
    driver.key(g.Text11, kReturn, 0, "\r");
    retype(g.Text11, "0.000123456");
    driver.key(g.Text11, kReturn, 0, "\r");
    vb::DoEvents();
    EXPECT_EQ(g.Text11.Text(), "0.000123456");
    EXPECT_FALSE(forms::testkit::saveScreenshot(g, "window-values-quad.png").empty());
    forms::Menu* save = g.findMenu("mnuSaveFile");
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->choose());
    vb::DoEvents();
    const std::vector<std::string> head = linesOf(file("mlay170.geo"));
    ASSERT_GT(head.size(), 8u);
    const std::vector<float> calib = singles(head[8]);
    ASSERT_EQ(calib.size(), 3u) << head[8];
    EXPECT_EQ(calib[0], std::strtof("0.000123456", nullptr)) << head[8];
    MainWindows::EndTalvo();

    ASSERT_EQ(runEngineWithExampleArgs(), 0) << readFile(root / "engine-output.txt");
    const std::string line = calibrationLine();
    EXPECT_NE(line.find("0.12346E-03 ch^2"), std::string::npos) << line;
}

// A charge of 12.3456789012 in the batch file, Batch > Save: the charge written is the one
// the engine reads from the file as it was (single precision), not 12.34568.
TEST_F(WindowValues, BatchSaveKeepsTheChargeTheEngineReads) {
    copyExampleRun("rbs-multilayer");
    std::ofstream(fs::path(data) / "mlay.spc") << "mlay.dat 12.3456789012 mlay170 mlay\n";
    start();
    openBatch("mlay.spc");
    forms::Menu* save = forms::the<QVRcontrol>().findMenu("mnuSave");
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->choose());
    vb::DoEvents();
    const std::vector<std::string> words = wordsOf(file("mlay.spc"));
    ASSERT_GE(words.size(), 2u) << file("mlay.spc");
    EXPECT_EQ(std::strtof(words[1].c_str(), nullptr), std::strtof("12.3456789012", nullptr))
        << file("mlay.spc");
}

// ---- the foil dialog on the geometry it was opened on ----

class FoilDialogRecord : public WindowValues {
  protected:
    // Whether "More" offers the dead layer's "Set composition" before its box is ticked, and
    // what that button's dialog shows (formula and densities); then the dead layer ticked and
    // the dialog of the composition it gets.
    std::vector<std::string> deadLayerDialog() {
        Geometry1Form& g = openEditor();
        driver.click(g.Command1);
        vb::DoEvents();
        EXPECT_TRUE(forms::isLoaded<Geometry2Form>()) << boxesSince();
        if (!forms::isLoaded<Geometry2Form>()) return {};
        Geometry2Form& a = forms::the<Geometry2Form>();
        a.Topics.setTab(3);
        vb::DoEvents();
        std::vector<std::string> shown;
        auto dialog = [&] {
            driver.click(a.Command3);
            vb::DoEvents();
            EXPECT_TRUE(forms::isLoaded<AddFoilForm>()) << boxesSince();
            if (!forms::isLoaded<AddFoilForm>()) return;
            AddFoilForm& d = forms::the<AddFoilForm>();
            shown.push_back(d.Text2.Text());
            for (int i = 0; i < 4; ++i) shown.push_back(d.Text3(i).Text());
            EXPECT_FALSE(forms::testkit::saveScreenshot(d, "window-values-dead-layer.png").empty());
            driver.click(d.quitbutt);
            vb::DoEvents();
        };
        EXPECT_EQ(a.Check17.Value(), 0) << "the geometry has no dead layer";
        shown.push_back(a.Command3.Visible() ? "offered unticked" : "not offered unticked");
        if (a.Command3.Visible()) dialog();
        driver.click(a.Check17);
        vb::DoEvents();
        EXPECT_TRUE(a.Command3.Visible());
        dialog();
        forms::Unload<Geometry2Form>();
        forms::Unload<Geometry1Form>();
        vb::DoEvents();
        return shown;
    }
};

// rbs-multilayer's geometry with a dead layer of gold read first, then ni-au-on-si's, which
// has none: "More" and the dead layer's dialog show what they show when that geometry is the
// first the program reads; no "Set composition" of a dead layer the geometry does not have
// shows gold's density under an empty formula.
TEST_F(FoilDialogRecord, TheDeadLayerOfTheGeometryReadBeforeIsNotShown) {
    copyExamples({"rbs-multilayer", "ni-au-on-si"});
    {
        const fs::path geo = fs::path(data) / "rbs-multilayer" / "mlay170.geo";
        std::ofstream(geo, std::ios::app) << "dead 80\nAu 1\n";
    }
    start();
    openBatch("ni-au-on-si/nias.spc");
    const std::vector<std::string> fresh = deadLayerDialog();
    ASSERT_EQ(fresh.size(), 6u);
    MainWindows::EndTalvo();

    start();
    openBatch("rbs-multilayer/mlay.spc");
    {
        Geometry1Form& g = openEditor();
        driver.click(g.Command1);
        vb::DoEvents();
        ASSERT_TRUE(forms::isLoaded<Geometry2Form>());
        Geometry2Form& a = forms::the<Geometry2Form>();
        a.Topics.setTab(3);
        vb::DoEvents();
        ASSERT_NE(a.Check17.Value(), 0) << "rbs-multilayer's dead layer is read";
        forms::Unload<Geometry2Form>();
        forms::Unload<Geometry1Form>();
        vb::DoEvents();
    }
    openBatch("ni-au-on-si/nias.spc");
    const std::vector<std::string> after = deadLayerDialog();
    EXPECT_EQ(after, fresh);
}

// ---- the simple simulator's boxes ----

// rbs-multilayer's TiON layer (0 0 0.333333 0.533333 0.133334 0), Run QVR > Simulate Sample:
// the composition box shows the amounts the profile holds, not "0 0 0 1 0 0", and a click into
// each box and Enter, with nothing typed, leaves the profile as it was.
TEST_F(WindowValues, TheSimpleSimulatorsBoxesShowTheLayerAndAnEnterWritesNothing) {
    copyExampleRun("rbs-multilayer");
    start();
    openBatch("mlay.spc");
    forms::Menu* entry = forms::the<QVRcontrol>().findMenu("mnuSimulate");
    ASSERT_TRUE(entry && entry->choose());
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<SimpleSim>()) << boxesSince();
    SimpleSim& w = forms::the<SimpleSim>();
    driver.activate(w);
    driver.select(*w.Combo1, 1);
    vb::DoEvents();
    const std::string profile = file("qvr.prf");
    const std::vector<std::string> rows = linesOf(profile);
    ASSERT_GE(rows.size(), 3u);
    std::vector<float> layer = singles(rows[2]);
    ASSERT_EQ(layer.size(), 7u) << rows[2];
    layer.erase(layer.begin());
    EXPECT_EQ(singles(w.Text1(2).Text()), layer) << w.Text1(2).Text();
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "window-values-simple-sim.png").empty());
    // The at% box: the layer's amounts in percent, their sum 100.
    const std::vector<float> percent = singles(w.Text1(5).Text());
    ASSERT_EQ(percent.size(), layer.size()) << w.Text1(5).Text();
    for (std::size_t j = 0; j < layer.size(); ++j)
        EXPECT_NEAR(percent[j], 100 * layer[j], 1e-3) << w.Text1(5).Text();

    for (int box : {2, 3, 4, 5}) {
        forms::TextBox& t = w.Text1(box);
        if (!t.Visible()) continue;
        clickInto(t);
        driver.key(t, kReturn, 0, "\r");
        vb::DoEvents();
        EXPECT_EQ(file("qvr.prf"), profile) << "Enter in box " << box << " showing " << t.Text();
    }
}

// ---- the Simulation window after a join ----

// rbs-multilayer's first two layers (200 and 1500 TFU) checked and joined with "SJ"'s right
// click: the list, the profile file and the "Thickness TFU" box hold 1700, and the captions
// name the highlighted layer.
TEST_F(WindowValues, TheSimulationWindowShowsTheJoinedLayer) {
    copyExampleRun("rbs-multilayer");
    start();
    openBatch("mlay.spc");
    driver.click(forms::the<QVRcontrol>().Command5);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<SimulationForm>()) << boxesSince();
    SimulationForm& w = forms::the<SimulationForm>();
    ASSERT_GE(w.List1.ListCount(), 3);
    driver.select(w.List1, 2);
    vb::DoEvents();
    w.List1.setSelected(0, true);
    w.List1.setSelected(1, true);
    vb::DoEvents();
    driver.rightClick(w.Command8);
    vb::DoEvents();
    ASSERT_EQ(w.List1.ListCount(), 2) << boxesSince();
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "window-values-join.png").empty());
    const std::string lead = "Simulation from: ";
    const std::string profile = w.Caption().substr(w.Caption().rfind(lead, 0) == 0 ? lead.size() : 0);
    const std::vector<std::string> rows = linesOf(file(profile));
    ASSERT_GE(rows.size(), 3u) << profile;
    EXPECT_EQ(singles(rows[1]).at(0), 1700.0f) << rows[1];
    EXPECT_EQ(singles(w.List1.List(0)).at(0), 1700.0f) << w.List1.List(0);

    const int highlighted = w.List1.ListIndex();
    const std::string layer = std::to_string(highlighted + 1);
    EXPECT_EQ(w.Frame1.Caption(), "Layer structure (layer " + layer + " selected)");
    EXPECT_EQ(singles(w.Text1(0).Text()).at(0), singles(w.List1.List(highlighted)).at(0))
        << "box " << w.Text1(0).Text() << ", list " << w.List1.List(highlighted);
    // The joined layer chosen again: its box shows its sum.
    driver.select(w.List1, 0);
    vb::DoEvents();
    EXPECT_EQ(w.Frame1.Caption(), "Layer structure (layer 1 selected)");
    EXPECT_EQ(singles(w.Text1(0).Text()).at(0), 1700.0f) << w.Text1(0).Text();
    driver.click(w.Command3(2));
    vb::DoEvents();
}

// ---- a PIXE geometry whose calibration file is missing ----

// rbs-au-si's RBS geometry shown first, then a batch of the same folder whose geometry is a
// PIXE head naming a calibration file that is not there. The editor shows the PIXE head's own
// values, never the RBS geometry's; the boxes of the batch and the editor name the missing
// file and nothing else; an edit saved with Ctrl+S reaches the file with the head as it was.
// Both with the warnings kept and with the first one answered Cancel, as a user may.
class PixeWithoutCalibration : public WindowValues, public ::testing::WithParamInterface<bool> {};

TEST_P(PixeWithoutCalibration, TheEditorShowsThePixeHeadAndSavesIt) {
    user.keepWarnings = GetParam();
    copyExampleRun("rbs-au-si");
    const std::vector<std::string> head = {"26",  "1 1024", "1H X", "2000",
                                           "0.15", "IBM",   "0 135", "1", "pixecal.dat 0.05"};
    {
        std::ofstream geo(fs::path(data) / "px135.geo");
        for (const std::string& l : head) geo << l << "\n";
        std::ofstream(fs::path(data) / "px.spc") << "ausi.dat 10.0 px135 ausi\n";
    }
    start();
    openBatch("ausi.spc");
    {
        Geometry1Form& g = openEditor();
        ASSERT_EQ(g.Combo5.Text(), "RBS") << boxesSince();
        ASSERT_EQ(g.Text5.Text(), "170.00");
        forms::Unload<Geometry1Form>();
        vb::DoEvents();
    }
    const std::size_t before = user.shown.size();
    openBatch("px.spc");
    Geometry1Form& g = openEditor();
    EXPECT_EQ(g.Caption(), "Geometry px135.geo");
    EXPECT_EQ(g.Combo5.Text(), "PIXE");
    EXPECT_EQ(Mod::Pickers::ParticleOnButton(g.Command6(0).Caption()), "1H");
    EXPECT_EQ(g.Command6(1).Caption(), "X");
    EXPECT_EQ(g.Text5.Text(), "135.00");
    EXPECT_EQ(g.Text3.Text(), "2000");
    EXPECT_EQ(g.Text12.Text(), "pixecal.dat");
    EXPECT_EQ(g.Text16.Text(), "0.05");
    EXPECT_FALSE(g.Text8.Visible() && g.Text8.Text() == "2") << "the RBS geometry's gain";
    for (std::size_t i = before; i < user.shown.size(); ++i) {
        if (user.shown[i].kind != "box") continue;
        EXPECT_NE(user.shown[i].text.find("pixecal.dat does not exist"), std::string::npos)
            << "[" << user.shown[i].title << "] " << user.shown[i].text;
    }
    EXPECT_GE(boxCount(before), GetParam() ? 2u : 1u) << "the missing file is named";
    EXPECT_FALSE(forms::testkit::saveScreenshot(g, "window-values-pixe-head.png").empty());

    retype(g.Text7, "2");
    driver.key(g.Text7, kReturn, 0, "\r");
    vb::DoEvents();
    forms::Menu* save = g.findMenu("mnuSaveFile");
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->choose());
    vb::DoEvents();
    std::vector<std::string> written = linesOf(file("px135.geo"));
    ASSERT_GE(written.size(), head.size()) << file("px135.geo");
    std::vector<std::string> expected = head;
    expected[7] = "2";
    for (std::size_t k = 0; k < head.size(); ++k)
        EXPECT_EQ(wordsOf(written[k]), wordsOf(expected[k])) << "head line " << k + 1;
}

INSTANTIATE_TEST_SUITE_P(Warnings, PixeWithoutCalibration, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? std::string("kept") : std::string("silenced");
                         });

}  // namespace
