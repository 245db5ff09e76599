#pragma once
// The simple simulator under test: a batch "abc" of one sample (gold on silicon, one spectrum
// with the geometry abc170) in the data directory, the run settings starting from QVR.PRF,
// the data-and-fit and structure plots counted, and the editors, file tools and geometry
// frame recorded.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontend/main/session.hpp"
#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/main/batch_file.hpp"
#include "frontend/main/element_table.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/tests/engine_fixture.hpp"
#include "frontend/simulation/hand_shake.hpp"
#include "frontend/simulation/simple_sim.hpp"
#include "frontend/simulation/simulation_rules.hpp"
#include "frontend/simulation/tests/sim_fixture.hpp"
#include "frontend/simulation/windows/simple_sim.hpp"
#include "frontend/simulation/windows/tests/sim_run.hpp"
#include "frontend/structure/structure_file.hpp"

namespace sim_test {

// Records what the window asks of its editors and file tools; the pending-edits step ends
// with the commit, as the editors' own does when nothing is pending.
class RecordingParts : public Simulation::SimpleSimParts {
  public:
    void SetBoxEnabled(int mode, bool) override { calls.push_back("SetBoxEnabled(" + std::to_string(mode) + ")"); }
    void SyncPRFfile() override {
        calls.push_back("SyncPRFfile");
        const auto& p = Simulation::simpleSimProfile();
        if (p.LayerValues.dimensioned()) Mod::PRFfile.Values = p.LayerValues;
    }
    void WriteComp() override { calls.push_back("WriteComp"); }
    void WriteCompAt() override { calls.push_back("WriteCompAt"); }
    void setFrame1() override { calls.push_back("setFrame1"); }
    void ShowContentRaw() override { calls.push_back("ShowContentRaw"); }
    void ShowContentPct() override { calls.push_back("ShowContentPct"); }
    void FillLEList() override {
        calls.push_back("FillLEList");
        SimpleSim& w = forms::the<SimpleSim>();
        w.Combo2->Clear();
        for (int i = 1; i <= Mod::STRfile.LEcount; ++i) w.Combo2->AddItem(Mod::LEtable(i).Name);
    }
    void Combo1_Click() override {
        calls.push_back("Combo1_Click");
        Simulation::simpleSimProfile().curLayer =
            static_cast<std::int16_t>(forms::the<SimpleSim>().Combo1->ListIndex() + 1);
    }
    void Combo2_Click() override {
        calls.push_back("Combo2_Click");
        Simulation::simpleSimProfile().curLE =
            static_cast<std::int16_t>(forms::the<SimpleSim>().Combo2->ListIndex() + 1);
    }
    void EnterPendingEdits() override {
        calls.push_back("EnterPendingEdits");
        if (!pending) forms::the<SimpleSim>().CommitProfile();
    }
    bool NoPendingEdits() override { return !pending; }
    void Command2_Click(int index) override {
        calls.push_back("Command2_Click(" + std::to_string(index) + ")");
    }
    void Combo3_Click() override {
        calls.push_back("Combo3_Click");
        if (failInGeometryChoice) throw std::runtime_error("injected");
    }
    int count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    std::vector<std::string> calls;
    bool pending = false;
    bool failInGeometryChoice = false;
};

class SimpleSimTest : public run_test::EngineTest {
  protected:
    void SetUp() override {
        Mod::BeginSession();
        EngineTest::SetUp();
        config = std::make_unique<ScopedConfigHome>((root / "config").string());
        Simulation::plotfit().Show = [this] { ++fitShows; };
        Simulation::plotfit().Command7_Click = [this] { ++fitRefreshes; };
        Simulation::plotstructure().Show = [this] { ++structureShows; };
        Simulation::plotstructure().Command9_Click = [this] { ++structureRefreshes; };
        previousParts = SimulationWindows::setSimpleSimParts(&parts);
        SimulationWindows::InstallSimpleSimLinks();
        Mod::ProfileCheck = Mod::CheckProfileFiles;

        // The reference data of the build's engine directory; the tests put an engine beside.
        for (const auto& e : std::filesystem::directory_iterator(TALVO_QVR_HOME))
            if (e.path().filename() != "qvr")
                std::filesystem::create_symlink(e.path(),
                                                std::filesystem::path(eng) / e.path().filename());
        ASSERT_EQ(Mod::ReadIsotopes(), 0);
        ASSERT_EQ(Mod::ReadPscoef(), 0);
        platform::setCurrentDirectory(data);
        const std::string fixtures = std::string(TALVO_TEST_DATA_DIR) + "/ausi/";
        copy(fixtures + "ausi.dat", "abc.dat");
        copy(fixtures + "ausi170.geo", "abc170.geo");
        copy(fixtures + "ausi.str", "abc.str");
        write("qvr.prf", kProfile);
        write("abc.spc", "abc.dat 10.0 abc170 abc\n");
        write("qvr.ord", "1\n");
        std::string batch = "abc.spc";
        ASSERT_TRUE(Mod::QVRcontrol::ReadBatch(batch, true));
        Mod::CurSample = 1;
        Mod::Techen.CMDspeed = "0";
        Mod::Techen.RunBatch = 0;
        Mod::Techen.FromQVRprf = -1;
        Mod::Techen.NotFromSPX = -1;
        Mod::AssignRunSettings(Mod::TCNdummy, Mod::Techen);
        std::int16_t flag = 0;
        ASSERT_TRUE(Mod::WriteBAT(flag));
        Mod::ShowSample(0);
    }
    void TearDown() override {
        forms::Forms::reset();
        EXPECT_TRUE(user.boxes.done()) << "a scripted answer was not used";
        Mod::StopAllEngineProcesses();
        SimulationWindows::setSimpleSimParts(previousParts);
        Mod::SimpleSimExit = nullptr;
        Mod::SimpleSimCheckQVRstate = nullptr;
        Simulation::plotfit() = {};
        Simulation::plotstructure() = {};
        config.reset();
        EngineTest::TearDown();
    }

    void copy(const std::string& from, const std::string& to) {
        std::filesystem::copy_file(from, std::filesystem::path(data) / to,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Opens the window; false when its opening closed it again.
    bool open() {
        SimulationWindows::ShowSimpleSim();
        return forms::isLoaded<SimpleSim>();
    }
    SimpleSim& window() { return forms::the<SimpleSim>(); }
    std::int16_t& state() { return Simulation::simpleSim().QVRstate; }
    void shot(forms::Form& f, const std::string& name) {
        EXPECT_FALSE(forms::testkit::saveScreenshot(f, name).empty()) << name;
    }

    // Gold over silicon, as the structure file has them.
    static constexpr const char* kProfile = "2\n10 1 0\n10000 0 1\n";

    forms::testkit::Driver user;
    RecordingParts parts;
    Simulation::SimpleSimParts* previousParts = nullptr;
    int fitShows = 0, fitRefreshes = 0, structureShows = 0, structureRefreshes = 0;
    std::unique_ptr<ScopedConfigHome> config;
};

}  // namespace sim_test

namespace sim_test {

// The editors on a sample of three layers (100, 200, 300 TFU) over three LEs, with the
// window's own editors and file tools.
class SimpleSimEditorTest : public SimpleSimTest {
  protected:
    void SetUp() override {
        SimpleSimTest::SetUp();
        SimulationWindows::setSimpleSimParts(nullptr);
        write("abc.str", "1 100000\n3\nAu\n0 0\n0 1\nSi\n0 0\n0 1\nO\n0 0\n0 1\n");
        write("qvr.prf", kThree);
        Mod::ShowSample(0);
    }
    void TearDown() override {
        SimulationWindows::setSimpleSimParts(&parts);
        SimpleSimTest::TearDown();
    }
    // Opens the window and counts the profile's writes from then on.
    SimpleSim& openEditors() {
        EXPECT_TRUE(open());
        writesSince();
        return window();
    }
    // The window's writes of the profile since the last call.
    int writesSince() {
        const int now = Simulation::simpleSim().ProfileWrites;
        const int n = now - counted;
        counted = now;
        return n;
    }
    // The structure record changed and written, and the profile read again with it, as the
    // file tools' "Load QVR.PRF" does.
    void reload(const std::string& profile) {
        std::string name = "abc.str";
        ASSERT_TRUE(Mod::WriteStructureFile(name));
        write("qvr.prf", profile);
        window().editors().Command2_Click(0);
        writesSince();
    }
    // Surface roughness of 2.5 nm over 40 nm in two layers, on the profile given.
    void surfaceRoughness(const std::string& profile) {
        Mod::STRfile.RoughOn = -1;
        Mod::STRfile.Rough.SurfaceOn = -1;
        Mod::STRfile.Rough.SurfSD = 2.5f;
        Mod::STRfile.Rough.SurfSep = 40;
        Mod::STRfile.Rough.SurfLayers = 2;
        reload(profile);
    }
    // The box emptied by code, then the text typed into it.
    void retype(forms::TextBox& box, const std::string& text) {
        box.setEnabled(false);
        box.setText("");
        box.setEnabled(true);
        user.type(box, text);
    }
    void type(int box, const std::string& text) { retype(window().Text1(box), text); }
    void enter(int box) { user.type(window().Text1(box), "\r"); }
    float value(int row, int column) {
        return Simulation::simpleSimProfile().LayerValues(row, column);
    }

    static constexpr const char* kThree = "3\n100 1 1 2\n200 0 1 1\n300 1 0 0\n";
    int counted = 0;
};

}  // namespace sim_test
