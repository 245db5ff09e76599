// The layer editor of the running program (Setup > QVR.ORD > "Layer editor") on the
// multilayer example our engine has run: it edits the profile the engine reads for the sample
// in the run the set-up wrote, the sample's own mla01.prf when the run starts each sample from
// its own profile, the common qvr.prf otherwise. After Save the engine runs through Run QVR
// and its report gives the layer as the user typed it.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/profile/layer_records.hpp"
#include "frontend/profile/windows/layer_windows.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/setup_windows.hpp"

namespace {

namespace fs = std::filesystem;
using talvo_program::ProgramTest;

struct Case {
    const char* name;
    bool ownProfiles;     // the set-up's start profile clicked to "bs.PRF"
    const char* edited;   // the profile the editor opens
    const char* reported; // the report's words for the profile the engine read
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class LayerEditorProgram : public ProgramTest, public ::testing::WithParamInterface<Case> {
  protected:
    LayerEditorProgram() { user.keepWarnings = true; }
    void TearDown() override {
        Mod::KillProcess(Mod::kEngineImage);
        ProgramTest::TearDown();
    }
    std::string read(const std::string& name) const {
        std::ifstream in(fs::path(data) / name);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_P(LayerEditorProgram, SavesTheProfileTheEngineReadsForTheSample) {
    const Case& c = GetParam();
    copyExampleRun("rbs-multilayer");
    fs::remove(fs::path(data) / "mla01.res");
    start();
    openBatch("mlay.spc");
    ASSERT_EQ(Mod::BatchName, "mlay");
    Talvo_MDI& frame = forms::the<Talvo_MDI>();

    // The set-up: a simulation, from the common or from the sample's own profile.
    std::size_t from = user.shown.size();
    ASSERT_TRUE(frame.pressButton("QVRsetup"));
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<qvrsetup>());
    qvrsetup& setup = forms::the<qvrsetup>();
    if (c.ownProfiles) {
        driver.click(setup.Label3(0));
        ASSERT_EQ(setup.Label3(0).Caption(), "Search from bs.PRF");
    }
    driver.click(setup.Option1(0));
    driver.click(setup.Command1);
    vb::DoEvents();
    ASSERT_FALSE(forms::isLoaded<qvrsetup>()) << boxesSince(from);

    // Setup > QVR.ORD, "Layer editor".
    ASSERT_TRUE(forms::the<QVRcontrol>().findMenu("mnuORD")->choose());
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<QVRordEditor>());
    driver.click(forms::the<QVRordEditor>().Command4);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Edit_layer>()) << boxesSince(from);
    Edit_layer& e = forms::the<Edit_layer>();
    EXPECT_EQ(e.Caption(), std::string("Layer Editor - ") + c.edited);
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    const int layers = Mod::EditLayerCount;
    ASSERT_GE(layers, 1);

    // Layer 1 shown in the details window; its thickness typed.
    driver.doubleClick(e.Label1(0));
    Layer_Details& d = forms::the<Layer_Details>();
    ASSERT_TRUE(d.Visible());
    d.Text2.setText("");
    driver.type(d.Text2, "345");
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Thick, 345);
    EXPECT_FALSE(forms::testkit::saveScreenshot(e, std::string("layer-editor-program-") + c.name + ".png").empty());
    driver.click(e.Command1);  // Done: saved, and the batch's one sample was the last
    vb::DoEvents();
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    const std::string saved = read(c.edited);
    ASSERT_FALSE(saved.empty()) << c.edited;

    // The engine through Run QVR: its report names the profile and gives the typed layer.
    from = user.shown.size();
    ASSERT_TRUE(frame.pressButton("RunQvr"));
    vb::DoEvents();
    ASSERT_TRUE(runUntil([] { return !engineRuns(); }, 120000));
    ASSERT_TRUE(runUntil([this] { return fs::exists(fs::path(data) / "mla01.res"); }, 5000))
        << read("QVRDOS.out");
    const std::string report = read("mla01.res");
    const std::string head = std::string("No fit. Simulation of a spectrum from ") + c.reported + " with " +
                             (layers < 10 ? " " : "") + std::to_string(layers) + " layers:";
    const std::size_t at = report.find(head);
    ASSERT_NE(at, std::string::npos) << head << "\n" << report;
    // The layer table after it: layer number, thickness, ...; layer 1 as typed.
    std::istringstream table(report.substr(at + head.size()));
    bool typed = false;
    for (std::string line; std::getline(table, line) && !typed;) {
        std::istringstream words(line);
        std::string layer, thickness;
        words >> layer >> thickness;
        typed = layer == "1" && thickness == "345.000";
    }
    EXPECT_TRUE(typed) << "layer 1 of 345e15 at/cm2\n" << report;
}

INSTANTIATE_TEST_SUITE_P(Runs, LayerEditorProgram,
                         ::testing::Values(Case{"common", false, "qvr.prf", "QVR.PRF"},
                                           Case{"own", true, "mla01.prf", "mla01.prf"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
