#pragma once
// The simple simulator as a user reaches it: the program started on a copy of the example
// run our engine made of gold on silicon (batch ausi, one sample, one spectrum with the
// geometry ausi170), the batch opened through Batch > OpenBatch, and the window opened with
// the frame's key "RunSim". The build's engine is the engine directory's. The refreshes of
// the program's own plot windows are counted on the way to them, and the editors, file
// tools and geometry frame the window calls can be recorded through its parts seam.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/main/batch_file.hpp"
#include "frontend/main/element_table.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/tests/talvo_frame_fixture.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/run/command_line.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/tests/stand_in_engine.hpp"
#include "frontend/simulation/hand_shake.hpp"
#include "frontend/simulation/simple_sim.hpp"
#include "frontend/simulation/simulation_rules.hpp"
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

class SimpleSimTest : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        vb::setDialogs(&strict);
        if (onExample) copyExampleRun("rbs-au-si");
        prepare();
        start();
        if (onExample) {
            chooseBatch("ausi.spc");
            ASSERT_EQ(Mod::BatchName, "ausi");
            ASSERT_EQ(Mod::CurSample, 1);
        }
        countPlots();
        previousParts = SimulationWindows::setSimpleSimParts(recordParts ? &parts : nullptr);
    }
    void TearDown() override {
        // The engines first: the console asks before it closes on a running one.
        Mod::StopAllEngineProcesses();
        closeWindows();
        SimulationWindows::setSimpleSimParts(previousParts);
        WindowTest::TearDown();
        vb::setDialogs(&driver.boxes);
    }

    // The test's own edits of the example's files, before the program starts on them.
    virtual void prepare() {}
    // The sample's profile of the given layers, with the header line of the one our engine
    // wrote in its run (which names the run the file belongs to).
    void writeSampleProfile(const std::string& layers) {
        std::istringstream engineFile(read("aus01.prf"));
        std::string line, header;
        while (std::getline(engineFile, line))
            if (line.find("Filename:") != std::string::npos) header = line;
        ASSERT_FALSE(header.empty()) << read("aus01.prf");
        write("aus01.prf", layers + header + "\n");
    }
    // The set-up window's choices as its OK leaves them in qvr.bat (plain assignments of the
    // two user settings: driving the set-up window here would hide what the test is about):
    // the profiles from the sample's own file instead of QVR.PRF, or from the engine's result
    // batch.
    void simulateFromSampleProfile() { runSettings(0, Mod::Techen.NotFromSPX); }
    void simulateFromResultBatch() { runSettings(Mod::Techen.FromQVRprf, 0); }
    void runSettings(std::int16_t fromQVRprf, std::int16_t notFromSPX) {
        Mod::Techen.FromQVRprf = fromQVRprf;
        Mod::Techen.NotFromSPX = notFromSPX;
        Mod::AssignRunSettings(Mod::TCNdummy, Mod::Techen);
        std::int16_t flag = 0;
        ASSERT_TRUE(Mod::WriteBAT(flag));
    }
    // Edited files read again as a user does: the batch opened anew.
    void reopenBatch() { chooseBatch("ausi.spc"); }

    // The frame's key "RunSim"; false when its opening closed the window again.
    bool open() {
        press("RunSim");
        return forms::isLoaded<SimpleSim>();
    }
    SimpleSim& window() { return forms::the<SimpleSim>(); }
    QVRcontrol& mainWindow() { return forms::the<QVRcontrol>(); }
    std::int16_t& state() { return Simulation::simpleSim().QVRstate; }
    void shot(forms::Form& f, const std::string& name) {
        EXPECT_FALSE(forms::testkit::saveScreenshot(f, name).empty()) << name;
    }
    void remove(const std::string& name) const { std::filesystem::remove(std::filesystem::path(data) / name); }
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(data)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // An engine of the test's own that never answers the hand-shake and runs until it is
    // stopped, for the window's reactions to an engine that goes its own way.
    std::string silentEngine() const { return run_test::writeStandIn({{}, false, false, true}, engine, data); }
    static std::int16_t running() { return run_test::runningEngines(); }
    static bool alive(int pid) { return run_test::alive(pid); }
    template <class F>
    static bool eventually(F condition, int ms = 5000) {
        return run_test::eventually(condition, ms);
    }

    // Gold over silicon, as the example's qvr.prf has them.
    static constexpr const char* kProfile = "2\n10 1 0\n10000 0 1\n";

    RecordingParts parts;
    // Whether the program starts on the example (false: on an empty folder, as a first start).
    bool onExample = true;
    // Whether the window works with the recording parts (false: its own editors).
    bool recordParts = true;
    Simulation::SimpleSimParts* previousParts = nullptr;
    int fitShows = 0, fitRefreshes = 0, structureShows = 0, structureRefreshes = 0;

    // The program's plot windows stay what they are; their shows and refreshes are counted
    // on the way to them. The data-and-fit plot puts its own links back when it opens: they
    // are counted again after that.
    void countPlots() {
        Simulation::PlotfitSeam& fit = Simulation::plotfit();
        count(fit.Show, fitShows);
        count(fit.Command7_Click, fitRefreshes);
        Simulation::PlotstructureSeam& structure = Simulation::plotstructure();
        count(structure.Show, structureShows);
        count(structure.Command9_Click, structureRefreshes);
    }

  private:
    struct Counted {
        std::function<void()> next;
        int* count;
        void operator()() const {
            ++*count;
            if (next) next();
        }
    };
    static void count(std::function<void()>& f, int& n) {
        if (!f.target<Counted>()) f = Counted{f, &n};
    }
};

}  // namespace sim_test

namespace sim_test {

// The editors on a sample of three layers (100, 200, 300 TFU) over three LEs (the example's
// structure with oxygen added), with the window's own editors and file tools.
class SimpleSimEditorTest : public SimpleSimTest {
  protected:
    void SetUp() override {
        recordParts = false;
        SimpleSimTest::SetUp();
    }
    void prepare() override {
        write("ausi.str", "1 100000\n3\nAu\n0 0\n0 1\nSi\n0 0\n0 1\nO\n0 0\n0 1\n");
        write("qvr.prf", kThree);
    }
    // Opens the window and counts the profile's writes from then on.
    SimpleSim& openEditors() {
        EXPECT_TRUE(open());
        writesSince();
        return window();
    }
    // "Simulate": the engine started on the three LEs. The structure plot shown with it meets
    // the best-layer file of the example's run, made for two LEs, and says so (twice: on its
    // showing and on its first drawing).
    void simulateOnThreeLEs() {
        for (int i = 0; i < 2; ++i)
            driver.boxes.answerBox(vb::vbOK, "conflicts with current structure file, should reload");
        driver.click(window().Command3(0));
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
        std::string name = "ausi.str";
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
        driver.type(box, text);
    }
    void type(int box, const std::string& text) { retype(window().Text1(box), text); }
    void enter(int box) { driver.type(window().Text1(box), "\r"); }
    float value(int row, int column) {
        return Simulation::simpleSimProfile().LayerValues(row, column);
    }

    static constexpr const char* kThree = "3\n100 1 1 2\n200 0 1 1\n300 1 0 0\n";
    int counted = 0;
};

}  // namespace sim_test
