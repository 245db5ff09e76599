// The Simulation window's "S" and the simple simulator's "Accept" write the profile the engine
// simulates: opened from the main window on the shipped examples our engine ran, either with
// no edit leaves that profile as the engine reads it, so that our engine, run on the folder
// again, writes the same report and the same spectra; a thickness typed into the Simulation
// window is what the engine's report holds.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/structure/structure_record.hpp"
#include "frontend/main/windows/program_start.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/simulation/windows/simple_sim.hpp"
#include "frontend/simulation/windows/simulation_window.hpp"

namespace {

namespace fs = std::filesystem;
using talvo_program::ProgramTest;

struct Example {
    const char* folder;
    const char* batch;
    // The first layer row of the profile the window simulates, as the engine reads it.
    std::vector<double> firstLayer;
};

void PrintTo(const Example& e, std::ostream* os) {
    *os << e.folder;
}

// The numbers of each line of a text.
std::vector<std::vector<double>> numbers(const std::string& text) {
    std::vector<std::vector<double>> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<double> v;
        for (std::string w; words >> w;) v.push_back(vb::Val(w));
        out.push_back(v);
    }
    return out;
}

class SimulationWindowSave : public ProgramTest {
  protected:
    SimulationWindowSave() { user.keepWarnings = true; }
    void TearDown() override {
        Mod::KillProcess(Mod::kEngineImage);
        ProgramTest::TearDown();
    }

    std::string file(const std::string& name) const {
        return platform::readText(platform::resolveCase((fs::path(data) / name).string()))
            .value_or("");
    }

    // The engine's reports and the spectra it wrote, without the lines that stamp the time
    // of the run. The hand-shake files of the window are taken away first: the engine run
    // here is the example's own, not the window's repeat mode.
    std::map<std::string, std::string> engineRun() {
        for (const char* talk : {"talk.w", "talk.n"})
            fs::remove(platform::resolveCase((fs::path(data) / talk).string()));
        EXPECT_EQ(runEngineWithExampleArgs(), 0)
            << platform::readText((root / "engine-output.txt").string()).value_or("");
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(data)) {
            const std::string name = Mod::LowerText(e.path().filename().string());
            const std::string ext = e.path().extension().string();
            const bool spectrum = ext == ".dat" && (name.find("f01") != std::string::npos ||
                                                    name.find("x01") != std::string::npos);
            if (ext != ".res" && !spectrum) continue;
            std::istringstream in(platform::readText(e.path().string()).value_or(""));
            std::string kept;
            for (std::string line; std::getline(in, line);)
                if (line.find(" run ") == std::string::npos &&
                    line.find("date and time") == std::string::npos)
                    kept += line + "\n";
            out[name] = kept;
        }
        return out;
    }

    // SimTool, as a user opens the window on the batch.
    SimulationForm& openWindow(const Example& e) {
        start();
        openBatch(e.batch);
        // The batch's own notes on opening are not the window's.
        from = user.shown.size();
        driver.click(forms::the<QVRcontrol>().Command5);
        vb::DoEvents();
        EXPECT_TRUE(forms::isLoaded<SimulationForm>()) << boxesSince(from);
        return forms::the<SimulationForm>();
    }
    // Run QVR > Simulate Sample, as a user opens the simple simulator on the batch.
    void openSimpleSimulator(const Example& e) {
        start();
        openBatch(e.batch);
        from = user.shown.size();
        forms::Menu* entry = forms::the<QVRcontrol>().findMenu("mnuSimulate");
        ASSERT_TRUE(entry && entry->choose());
        vb::DoEvents();
    }
    // Our engine run on the folder again writes every report and spectrum it wrote before.
    void expectRunAsBefore(const std::map<std::string, std::string>& before) {
        const auto after = engineRun();
        for (const auto& [name, text] : before) {
            ASSERT_TRUE(after.count(name)) << name;
            EXPECT_EQ(after.at(name), text) << name;
        }
    }
    std::string simulatedFile(SimulationForm& w) const {
        const std::string lead = "Simulation from: ";
        const std::string caption = w.Caption();
        return caption.rfind(lead, 0) == 0 ? caption.substr(lead.size()) : std::string();
    }
    void exitWindow(SimulationForm& w) {
        driver.click(w.Command3(2));
        vb::DoEvents();
        MainWindows::EndTalvo();
    }
    std::size_t from = 0;
};

class SaveWithNoEdit : public SimulationWindowSave,
                       public ::testing::WithParamInterface<Example> {};

// "S" with no edit: the layer rows of the profile hold the values the engine wrote (an
// amount of 0.333333 among them where the example has one), and the engine's run on the
// folder is the same as before.
TEST_P(SaveWithNoEdit, TheEngineRunsAsBefore) {
    const Example& e = GetParam();
    copyExampleRun(e.folder);
    const auto before = engineRun();
    ASSERT_FALSE(before.empty());

    SimulationForm& w = openWindow(e);
    ASSERT_TRUE(forms::isLoaded<SimulationForm>());
    const std::string profile = simulatedFile(w);
    ASSERT_FALSE(profile.empty()) << w.Caption();
    const std::vector<std::vector<double>> rows = numbers(file(profile));
    ASSERT_GE(rows.size(), 2u) << file(profile);
    const std::size_t layers = static_cast<std::size_t>(rows[0].at(0));

    driver.click(w.Command6(4));
    vb::DoEvents();
    const std::vector<std::vector<double>> saved = numbers(file(profile));
    ASSERT_GT(saved.size(), layers) << file(profile);
    EXPECT_EQ(saved[0], rows[0]);
    // Each value read as the engine reads it, in single precision.
    for (std::size_t r = 1; r <= layers; ++r) {
        ASSERT_EQ(saved[r].size(), rows[r].size()) << "layer " << r << "\n" << file(profile);
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            EXPECT_EQ(static_cast<float>(saved[r][c]), static_cast<float>(rows[r][c]))
                << "layer " << r << " column " << c << "\n" << file(profile);
    }
    ASSERT_EQ(saved[1].size(), e.firstLayer.size());
    for (std::size_t c = 0; c < e.firstLayer.size(); ++c)
        EXPECT_FLOAT_EQ(static_cast<float>(saved[1][c]), static_cast<float>(e.firstLayer[c]));
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    exitWindow(w);

    expectRunAsBefore(before);
}

// The simple simulator, Run QVR > Simulate Sample, and its "Accept" with no edit: the profile
// it commits holds the values the engine wrote, and the engine's run on the folder is the same
// as before.
TEST_P(SaveWithNoEdit, TheSimpleSimulatorsAcceptRunsAsBefore) {
    const Example& e = GetParam();
    copyExampleRun(e.folder);
    const auto before = engineRun();
    ASSERT_FALSE(before.empty());
    const std::vector<std::vector<double>> rows = numbers(file("qvr.prf"));
    ASSERT_GE(rows.size(), 2u);

    openSimpleSimulator(e);
    ASSERT_TRUE(forms::isLoaded<SimpleSim>()) << boxesSince(from);
    SimpleSim& w = forms::the<SimpleSim>();
    driver.click(w.Command4(3));
    vb::DoEvents();
    const std::vector<std::vector<double>> saved = numbers(file("qvr.prf"));
    const std::size_t layers = static_cast<std::size_t>(rows[0].at(0));
    ASSERT_GT(saved.size(), layers) << file("qvr.prf");
    for (std::size_t r = 1; r <= layers; ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            ASSERT_LT(c, saved[r].size()) << file("qvr.prf");
            EXPECT_EQ(static_cast<float>(saved[r][c]), static_cast<float>(rows[r][c]))
                << "layer " << r << " column " << c << "\n" << file("qvr.prf");
        }
    // Each showing of nrp-al's sample notes its cross-section file (the main window's notes,
    // which the opening's showings of the sample bring); no other box appears.
    std::size_t others = 0;
    for (std::size_t i = from; i < user.shown.size(); ++i)
        others += user.shown[i].kind == "box" && user.shown[i].title.rfind("VerifyNonRFile", 0) != 0;
    EXPECT_EQ(others, 0u) << boxesSince(from);
    driver.click(w.Command4(0));
    vb::DoEvents();
    MainWindows::EndTalvo();

    expectRunAsBefore(before);
}

// The simple simulator's geometry frame: "Show Geometries", the gain box entered as it stands
// (Enter on its own value); the geometry file it saves runs in the engine as before.
TEST_P(SaveWithNoEdit, TheSimpleSimulatorsGeometryEntryRunsAsBefore) {
    const Example& e = GetParam();
    copyExampleRun(e.folder);
    const auto before = engineRun();
    ASSERT_FALSE(before.empty());

    openSimpleSimulator(e);
    ASSERT_TRUE(forms::isLoaded<SimpleSim>()) << boxesSince(from);
    SimpleSim& w = forms::the<SimpleSim>();
    driver.click(w.Command4(2));
    vb::DoEvents();
    ASSERT_TRUE(w.Frame4.Visible());
    forms::TextBox& gain = w.Text2(1);
    const std::string shown = gain.Text();
    ASSERT_NE(shown, "(unset)");
    const fs::path geometry =
        platform::resolveCase((fs::path(data) / Mod::Geometry.FileName).string());
    ASSERT_TRUE(fs::exists(geometry)) << geometry;
    const auto written = fs::last_write_time(geometry);
    driver.type(gain, "\r");
    vb::DoEvents();
    EXPECT_GT(fs::last_write_time(geometry), written) << "the geometry file is saved";
    EXPECT_EQ(gain.Text(), shown);
    EXPECT_EQ(gain.BackColor(), forms::RGB(255, 255, 255));
    driver.click(w.Command4(0));
    vb::DoEvents();
    MainWindows::EndTalvo();

    expectRunAsBefore(before);
}

// The simple simulator's file tools, "Show File Tools", then "Save QVR.PRF" and "Save STR" with
// no edit: the profile and the structure file they write run in the engine as before.
TEST_P(SaveWithNoEdit, TheSimpleSimulatorsFileToolsSaveRunsAsBefore) {
    const Example& e = GetParam();
    copyExampleRun(e.folder);
    const auto before = engineRun();
    ASSERT_FALSE(before.empty());

    openSimpleSimulator(e);
    ASSERT_TRUE(forms::isLoaded<SimpleSim>()) << boxesSince(from);
    SimpleSim& w = forms::the<SimpleSim>();
    driver.click(w.Command4(1));
    vb::DoEvents();
    ASSERT_TRUE(w.Frame2.Visible());
    const fs::path structure = platform::resolveCase(
        (fs::path(data) / Mod::STRfile.FileName).string());
    ASSERT_TRUE(fs::exists(structure)) << structure;
    const auto written = fs::last_write_time(structure);
    driver.click(w.Command2(3));
    vb::DoEvents();
    driver.click(w.Command2(7));
    vb::DoEvents();
    EXPECT_GT(fs::last_write_time(structure), written) << "the structure file is saved";
    std::size_t others = 0;
    for (std::size_t i = from; i < user.shown.size(); ++i)
        others += user.shown[i].kind == "box" && user.shown[i].title.rfind("VerifyNonRFile", 0) != 0;
    EXPECT_EQ(others, 0u) << boxesSince(from);
    driver.click(w.Command4(0));
    vb::DoEvents();
    MainWindows::EndTalvo();

    expectRunAsBefore(before);
}

// The examples' first layers: rbs-multilayer's second layer holds the engine's thirds.
INSTANTIATE_TEST_SUITE_P(
    Examples, SaveWithNoEdit,
    ::testing::Values(Example{"rbs-multilayer", "mlay.spc", {200, 0.8, 0.2, 0, 0, 0, 0}},
                      Example{"rbs-au-si", "ausi.spc", {10, 1, 0}},
                      Example{"nrp-al", "alm.spc", {1000, 1, 0}}),
    [](const auto& info) {
        std::string n = info.param.folder;
        for (char& c : n)
            if (c == '-') c = '_';
        return n;
    });

// An amount the window shows with two decimals, then a thickness typed into the window's box
// and Enter: the engine's report holds the layer as entered, with the other layer's
// composition as the engine had it (33.3333, 53.3333 and 13.3334 mol% of its third to fifth
// logical elements, the thirds of 0.333333, 0.533333 and 0.133334).
TEST_F(SimulationWindowSave, ATypedThicknessIsWhatTheEngineReports) {
    const Example e{"rbs-multilayer", "mlay.spc", {}};
    copyExampleRun(e.folder);
    SimulationForm& w = openWindow(e);
    ASSERT_TRUE(forms::isLoaded<SimulationForm>());
    ASSERT_EQ(simulatedFile(w), "QVR.PRF");

    driver.select(w.List1, 0);
    forms::TextBox& thickness = w.Text1(0);
    thickness.setEnabled(false);
    thickness.setText("");
    thickness.setEnabled(true);
    driver.type(thickness, "250\r");
    vb::DoEvents();
    EXPECT_EQ(w.List1.List(0).substr(0, 5), "250  ") << w.List1.List(0);
    forms::testkit::saveScreenshot(w, "simulation-window-typed-thickness.png");
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    exitWindow(w);

    const auto after = engineRun();
    ASSERT_TRUE(after.count("mla01.res"));
    const std::string report = after.at("mla01.res");
    EXPECT_NE(report.find("   1      250.000 "), std::string::npos) << report;
    EXPECT_NE(report.find("   2     1500.000 "), std::string::npos) << report;
    EXPECT_NE(report.find("   33.3333   53.3333   13.3334 "), std::string::npos) << report;
}

}  // namespace
