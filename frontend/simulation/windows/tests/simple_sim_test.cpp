// The simple simulator reached through the frame's key on our engine's example run: its
// opening, refresh, commit, frames and closing, and its engine control, with the questions
// of the opening scripted, files checked on disk and whole sessions run by the build's
// engine, whose re-simulated spectra are checked against its own example run.

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/platform/process.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/plots/windows/best_structure.hpp"
#include "frontend/run/windows/setup_windows.hpp"
#include "frontend/simulation/windows/tests/simple_sim_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using sim_test::SimpleSimTest;

TEST_F(SimpleSimTest, ACompleteOpeningPreparesTheFilesTheEngineSimulatesFrom) {
    write("qvr.ord", "0\n");
    ASSERT_TRUE(open());
    SimpleSim& w = window();
    EXPECT_EQ(w.Caption(), "Simple Simulator: simulating from QVR.PRF");
    EXPECT_FALSE(Simulation::simpleSim().Initialising);
    EXPECT_TRUE(Mod::WindowRect(Mod::Win::SimpleSim).Open);
    EXPECT_EQ(read("qvr.ord").substr(0, 1), "1") << read("qvr.ord");
    EXPECT_TRUE(exists("aus01.res"));
    EXPECT_EQ(Simulation::simpleSim().TimeThen, Simulation::ReportTime("aus01.res"));
    EXPECT_EQ(w.Combo1->ListCount(), 2);
    EXPECT_EQ(w.Combo2->ListCount(), 2);
    EXPECT_EQ(w.Frame3.Caption(), "QVR Controller : QVR state is not running");
    EXPECT_EQ(w.Frame2.Caption(), "Files : current sample is #1; current STR file is ausi.str");
    EXPECT_FALSE(w.Command9.Visible());
}

TEST_F(SimpleSimTest, DecliningToStopTheRunningEngineClosesTheWindow) {
    // The engine started from the window, which its close box leaves running.
    ASSERT_TRUE(open());
    driver.click(window().Command3(0));
    ASSERT_EQ(running(), 1) << read("QVRDOS.out");
    ASSERT_TRUE(window().closeBox());
    driver.boxes.answerBox(vb::vbNo, "qvr.exe is running. Do you want to terminate this process?");
    EXPECT_FALSE(open());
    EXPECT_EQ(running(), 1);
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::SimpleSim).Open);
    EXPECT_FALSE(Simulation::simpleSim().Initialising);
    // Yes ends it and the opening goes on.
    driver.boxes.answerBox(vb::vbYes, "qvr.exe is running. Do you want to terminate this process?");
    EXPECT_TRUE(open());
    EXPECT_EQ(running(), 0);
}

TEST_F(SimpleSimTest, WithoutABatchNoClosesAndWritesNothing) {
    // Batch > New: no batch.
    ASSERT_TRUE(choose(mainWindow(), "mnuNew"));
    ASSERT_TRUE(Mod::BatchName.empty());
    const std::string bat = read("qvr.bat");
    const auto before = listing();
    driver.boxes.answerBox(vb::vbNo,
                           "No batch file is currently selected.  Do you want me to create one?");
    EXPECT_FALSE(open());
    EXPECT_EQ(driver.boxes.boxes.back().title, "Simple Simulator entry warnings");
    EXPECT_EQ(listing(), before);
    EXPECT_EQ(read("qvr.bat"), bat);
    EXPECT_TRUE(Mod::BatchName.empty());
}

TEST_F(SimpleSimTest, AMissingStructureIsWrittenFromTheRecord) {
    fs::remove(fs::path(data) / "ausi.str");
    // The sample display, showing the sample again, misses the file first.
    driver.boxes.answerBox(vb::vbOK, "File ausi.str does not exist.");
    driver.boxes.answerBox(vb::vbOK, "Unexpected error: structure file ausi");
    driver.boxes.answerBox(vb::vbYes,
                         "The currently selected structure file ausi.str apparently does not "
                         "exist. Do you want me to create it?");
    ASSERT_TRUE(open());
    ASSERT_TRUE(exists("ausi.str"));
    // What was written is the structure the window shows: two LEs, gold and silicon.
    std::string name = "ausi.str";
    std::int16_t error = 0;
    Mod::QVRcontrol::ReadStructureFile(name, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(Mod::STRfile.LEcount, 2);
    EXPECT_EQ(window().Combo2->ListCount(), 2);
}

TEST_F(SimpleSimTest, WithoutQvrPrfNoWarnsAndYesWritesTheDefault) {
    remove("qvr.prf");
    remove("qvrprf.ord");
    driver.boxes.answerBox(vb::vbNo, "QVR.PRF apparently does not exist. Do you want me to create it?");
    driver.boxes.answerBox(vb::vbOK,
                         "Need QVR.PRF to run the simulator (we have to simulate something!)");
    EXPECT_FALSE(open());
    EXPECT_EQ(driver.boxes.boxes.back().title, "SimpleSim warning");
    EXPECT_FALSE(exists("qvr.prf"));

    driver.boxes.answerBox(vb::vbYes, "QVR.PRF apparently does not exist.");
    ASSERT_TRUE(open());
    // One layer per logical element, and the flag file beside it.
    EXPECT_TRUE(exists("QVRPRF.ORD"));
    EXPECT_EQ(Mod::PRFfile.numLayers, 2);
    EXPECT_EQ(window().Combo1->ListCount(), 2);
}

TEST_F(SimpleSimTest, AMissingReportIsCreatedEmptyAndWatchedFromTheStart) {
    remove("aus01.res");
    ASSERT_TRUE(open());
    EXPECT_EQ(read("aus01.res"), "");
    EXPECT_EQ(Simulation::simpleSim().ResultFile, "aus01.res");
    EXPECT_EQ(Simulation::simpleSim().TimeThen, Simulation::ReportTime("aus01.res"));
    EXPECT_NE(Simulation::simpleSim().TimeThen, 0);
}

TEST_F(SimpleSimTest, OwnProfileModeSimulatesTheSamplesProfileThroughQvrPrf) {
    writeSampleProfile("2\n20 1 0\n10000 0 1\n");
    simulateFromSampleProfile();
    ASSERT_TRUE(open());
    SimpleSim& w = window();
    EXPECT_EQ(w.Caption(), "Simple Simulator: simulating from aus01.prf");
    EXPECT_EQ(read("QVRkeep.PRF"), kProfile);
    EXPECT_EQ(read("qvr.prf"), read("aus01.prf"));
    EXPECT_TRUE(w.Command9.Visible());
    EXPECT_EQ(Simulation::simpleSim().StartProfileMode, 1);
    EXPECT_EQ(Mod::PRFfile.Values(1, 0), 20.0f);

    // A commit writes the sample's profile and copies it over QVR.PRF, the one file qvr.prf.
    Simulation::simpleSimProfile().LayerValues(1, 0) = 30;
    w.CommitProfile();
    EXPECT_EQ(read("aus01.prf").substr(0, 7), " 2 \n30 ");
    EXPECT_EQ(read("qvr.prf"), read("aus01.prf"));
    EXPECT_FALSE(exists("QVR.PRF")) << "one file under two spellings";
    EXPECT_EQ(state(), -2);
    EXPECT_EQ(w.Frame3.Caption(), "QVR Controller : QVR state is commanded to run");

    // "Sim from QVR.PRF": the window simulates from the common profile again.
    write("qvr.prf", kProfile);
    driver.click(w.Command9);
    EXPECT_FALSE(w.Command9.Visible());
    EXPECT_EQ(w.Caption(), "Simple Simulator: simulating from QVR.PRF");
    EXPECT_EQ(read("QVRkeep.PRF"), kProfile);
    EXPECT_EQ(parts.count("Command2_Click(0)"), 1);
    EXPECT_TRUE(Simulation::simpleSim().FromQVRPRF);

    // Closing puts the set-up back into the sample's-profile mode in qvr.bat.
    ASSERT_TRUE(w.closeBox());
    Mod::RunSettings back;
    std::int16_t flag = 0;
    ASSERT_TRUE(Mod::ReadBAT(back, flag));
    EXPECT_EQ(back.FromQVRprf, 0);
    EXPECT_NE(back.NotFromSPX, 0);
}

// Closing shows the sample again, whose profile the commit rewrote without the engine's
// header line: the output check cannot match it with the run and counts it as an
// inconsistency of the sample's files.
void closeAfterResultBatchCommit(forms::testkit::Driver& driver) {
    driver.boxes.answerBox(vb::vbNo, "0 errors and 1 inconsistencies have been found");
    ASSERT_TRUE(forms::the<SimpleSim>().closeBox());
    EXPECT_EQ(driver.boxes.boxes.back().title.rfind("Check QVR output files for sample", 0), 0u)
        << driver.boxes.boxes.back().title;
}

// The engine's run left its result batch, best-fit geometry, structure and profile (ausi.spx,
// ausg0101.geo, auss01.str, aus01.prf), each written in its own number format.
TEST_F(SimpleSimTest, ResultBatchModeKeepsTheOriginalsAndLeavesUnchangedCopiesAlone) {
    simulateFromResultBatch();
    const std::string spc = read("ausi.spc"), geometry = read("ausi170.geo"),
                      structure = read("ausi.str");
    const std::string spx = read("ausi.spx"), bestGeometry = read("ausg0101.geo"),
                      bestStructure = read("auss01.str");
    ASSERT_TRUE(open());
    SimpleSim& w = window();
    EXPECT_EQ(w.Caption(), "Simple Simulator: using aus01.prf, ausi.spx, ausS01.str and bGsf.GEO");
    // A commit copies the best-fit files over the user's own and keeps each original once.
    w.CommitProfile();
    EXPECT_EQ(read("ausi.spc"), spx);
    EXPECT_EQ(read("ausi.spc.bak"), spc);
    EXPECT_EQ(read("ausi170.geo"), bestGeometry);
    EXPECT_EQ(read("ausi170.geo.bak"), geometry);
    EXPECT_EQ(read("ausi.str"), bestStructure);
    EXPECT_EQ(read("ausi.str.bak"), structure);
    // A second commit finds the copies in place: the geometry keeps its time stamp, so an
    // engine in repeat mode does not simulate again for it.
    const auto stamp = fs::last_write_time(fs::path(data) / "ausi170.geo");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    w.CommitProfile();
    EXPECT_EQ(fs::last_write_time(fs::path(data) / "ausi170.geo"), stamp);
    EXPECT_EQ(read("ausi.spc.bak"), spc) << "the first original is kept";
    closeAfterResultBatchCommit(driver);
}

TEST_F(SimpleSimTest, ResultBatchModeWithoutABestFitStructureTakesTheSamplesOwn) {
    simulateFromResultBatch();
    remove("auss01.str");
    const std::string structure = read("ausi.str");
    ASSERT_TRUE(open());
    // The best-fit structure is a copy of the sample's: nothing is overwritten or kept.
    EXPECT_EQ(read("ausS01.str"), structure);
    window().CommitProfile();
    EXPECT_EQ(read("ausi.str"), structure);
    EXPECT_FALSE(exists("ausi.str.bak"));
    closeAfterResultBatchCommit(driver);
}

TEST_F(SimpleSimTest, AnIllegalProfileCancelledClosesTheWindow) {
    write("qvr.prf", "0\n10 1 0\n");
    driver.boxes.answerBox(vb::vbCancel, "QVR.PRF is not legal. Do you want me to create a valid file?");
    EXPECT_FALSE(open());
    EXPECT_EQ(driver.boxes.boxes.back().title, "SimpleSim.readPRF warnings");
    EXPECT_TRUE(Simulation::simpleSim().LoadCancelled);
}

TEST_F(SimpleSimTest, AProfileNotMatchingTheStructureIsReplacedByAMatchingDefault) {
    write("qvr.prf", "1\n100 1\n");
    // The check names the fault, then the window offers a default.
    driver.boxes.answerBox(vb::vbOK, "Number of elements in profile file qvr.prf does not match");
    driver.boxes.answerBox(vb::vbYes, "QVR.PRF does not match the current structure file.");
    ASSERT_TRUE(open());
    EXPECT_EQ(Mod::PRFfile.numLayers, 2);
    EXPECT_TRUE(Mod::PRFfitsStructure(data + "/qvr.prf", Mod::STRfile));
    // The user's profile is kept before the default replaces it, and the question said where.
    EXPECT_EQ(read("QVRkeep.PRF"), "1\n100 1\n");
    bool said = false;
    for (const auto& b : driver.boxes.boxes)
        said = said || b.prompt.find("The present QVR.PRF is kept as QVRkeep.PRF.") != std::string::npos;
    EXPECT_TRUE(said);
}

TEST_F(SimpleSimTest, ARunTimeErrorOfTheOpeningClosesTheWindow) {
    parts.failInGeometryChoice = true;
    driver.boxes.answerBox(vb::vbOK, "Unexpected error");
    EXPECT_FALSE(open());
    EXPECT_EQ(driver.boxes.boxes.back().title, "SimpleSim code error");
    EXPECT_EQ(driver.boxes.boxes.back().style, vb::vbCritical | vb::vbInformation);
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::SimpleSim).Open);
}

TEST_F(SimpleSimTest, ReadingAProfileTakesTheProfileExtension) {
    ASSERT_TRUE(open());
    write("x.prf", "1\n500 1 1\n");
    write("x.txt", "not a profile\n");
    EXPECT_TRUE(window().readPRF("x.txt", Mod::PRFfile, ""));
    EXPECT_EQ(Mod::PRFfile.numLayers, 1);
    EXPECT_EQ(Simulation::simpleSimProfile().LayerValues(1, 0), 500.0f);
    // A missing file: its own message, nothing read.
    driver.boxes.answerBox(vb::vbOK, "y.prf");
    EXPECT_FALSE(window().readPRF("y", Mod::PRFfile, "prf"));
    EXPECT_EQ(Mod::PRFfile.numLayers, 1);
}

TEST_F(SimpleSimTest, AGeometryWithoutAssociationAndNoDataFileIsLeftAsItIs) {
    // Setup > "&Break Association" on the sample's one association: shown again, the sample
    // has no spectrum, so no data file to associate either.
    QVRcontrol& m = mainWindow();
    ASSERT_EQ(m.List3.ListCount(), 1);
    driver.select(m.List3, 0);
    ASSERT_TRUE(choose(m, "mnuRemoveAssociation"));
    ASSERT_EQ(m.List3.ListCount(), 0);
    driver.boxes.answerBox(vb::vbYes, "ausi170.geo is not associated. Shall I do this for you?");
    ASSERT_TRUE(open());
    EXPECT_EQ(m.List1.ListCount(), 0);
    EXPECT_EQ(view().listCount(Mod::ListId::List3), 0) << "nothing associated";
    EXPECT_FALSE(Simulation::simpleSim().Initialising) << "the opening went on";
}

TEST_F(SimpleSimTest, ChargeLinksOfTheSampleAreTakenWhenTheWindowOpens) {
    // Four spectra of the example's data, the last three linked to the first.
    write("ausi.spc", "ausi.dat 10.0 ausi170 ausi\nausi.dat 10.0 ausi170 (1)\n"
                      "ausi.dat 10.0 ausi170 {1}\nausi.dat 10.0 ausi170 <1>\n");
    // The engine's report is of the example's batch of one spectrum, not of this one.
    remove("aus01.res");
    reopenBatch();
    ASSERT_EQ(Mod::Samples[1].NumSpectra, 4);
    ASSERT_TRUE(open());
    EXPECT_EQ(Simulation::simpleSim().ChargeLinkFactor, (std::vector<float>{0, 1, 0, 1, 0}));
}

TEST_F(SimpleSimTest, ACommitWritesOnlyWhenNothingIsPending) {
    ASSERT_TRUE(open());
    SimpleSim& w = window();
    const std::string before = read("qvr.prf");
    Simulation::simpleSimProfile().LayerValues(1, 0) = 15;
    parts.pending = true;
    parts.calls.clear();
    w.CommitProfile();
    EXPECT_EQ(read("qvr.prf"), before);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(parts.count("SyncPRFfile"), 1) << "the window is refreshed all the same";
    EXPECT_EQ(parts.count("FillLEList"), 1);

    parts.pending = false;
    w.CommitProfile();
    // Mode 0: qvr.prf with the edited thickness, the flag files beside it.
    EXPECT_EQ(read("qvr.prf"), " 2 \n15 1 0 \n10000 0 1 \n \n");
    EXPECT_EQ(state(), -2);
    EXPECT_EQ(w.Frame3.Caption(), "QVR Controller : QVR state is commanded to run");
    EXPECT_EQ(w.Frame3.ToolTipText(), Simulation::Frame3TTT(-2));
    // The lists are refilled and the layer kept.
    w.Combo1->setListIndex(1);
    w.RefreshWindow();
    EXPECT_EQ(w.Combo1->ListIndex(), 1);
    Simulation::simpleSimProfile().curLayer = 9;
    w.RefreshWindow();
    EXPECT_EQ(w.Combo1->ListIndex(), 1) << "a layer beyond the list selects the last";

    // "Accept" enters the pending edits, which commit.
    parts.calls.clear();
    driver.click(w.Command4(3));
    EXPECT_EQ(parts.count("EnterPendingEdits"), 1);
}

TEST_F(SimpleSimTest, TheFrameButtonsShowOneFrameBelowTheControls) {
    ASSERT_TRUE(open());
    SimpleSim& w = window();
    struct Step {
        int button;
        const char* files;
        const char* geometries;
        bool filesShown, geometriesShown;
        float height;  // beyond the 5070 twips of the controls
    };
    const float files = w.Frame2.Height(), geometries = w.Frame4.Height();
    const Step steps[] = {
        {1, "Hide File Tools", "Show Geometries", true, false, files},
        {1, "Show File Tools", "Show Geometries", true, false, 0},
        {2, "Show File Tools", "Hide Geometries", false, true, geometries},
        {1, "Hide File Tools", "Show Geometries", true, false, files},
        {2, "Show File Tools", "Hide Geometries", false, true, geometries},
        {2, "Show File Tools", "Show Geometries", false, true, 0},
    };
    for (const Step& s : steps) {
        driver.click(w.Command4(s.button));
        EXPECT_EQ(w.Command4(1).Caption(), s.files) << s.button;
        EXPECT_EQ(w.Command4(2).Caption(), s.geometries);
        EXPECT_EQ(w.Frame2.Visible(), s.filesShown);
        EXPECT_EQ(w.Frame4.Visible(), s.geometriesShown);
        EXPECT_EQ(w.Height(), 5070 + s.height);
    }
    EXPECT_EQ(w.Frame2.Top(), 4560);
    EXPECT_EQ(w.Frame4.Top(), 4560);
}

class SimpleSimEngineTest : public SimpleSimTest {
  protected:
    // The window open on the sample, with an engine that never answers and runs until it is
    // stopped: the window's hand-shake states are set by the test.
    SimpleSim& openWithSilentEngine() {
        silentEngine();
        EXPECT_TRUE(open());
        return window();
    }
    // The engine started from the window.
    void simulate() {
        SimpleSim& w = window();
        driver.click(w.Command3(0));
        ASSERT_EQ(running(), 1) << read("QVRDOS.out");
        countPlots();
    }
};

TEST_F(SimpleSimEngineTest, SimulateStartsTheEngineOnTheSampleAlone) {
    ASSERT_TRUE(open());
    SimpleSim& w = window();
    write("qvr.ord", "0\n");
    Mod::WarningsShown = false;
    parts.calls.clear();
    simulate();
    EXPECT_EQ(parts.calls.front(), "EnterPendingEdits");
    EXPECT_EQ(read("talk.w"), "r\n");
    EXPECT_EQ(read("qvr.ord").substr(0, 1), "1");
    ASSERT_TRUE(forms::isLoaded<QVRDOS>());
    EXPECT_TRUE(forms::the<QVRDOS>().Timer1.Enabled());
    EXPECT_EQ(forms::the<QVRDOS>().Timer1.Interval(), 500);
    EXPECT_EQ(state(), -1);
    EXPECT_EQ(w.Frame3.Caption(), "QVR Controller : QVR state is commanded to initialise");
    EXPECT_EQ(fitShows, 1);
    EXPECT_EQ(structureShows, 1);
    EXPECT_TRUE(Mod::WindowRect(Mod::Win::plotfit).Open) << "the program's data-and-fit plot";
    EXPECT_FALSE(Mod::WarningsShown) << "the setting is restored";
    // The engine ran in the data directory on the batch of qvr.bat: its report is written
    // anew for the batch and its structure.
    std::int16_t engines = 0;
    ASSERT_TRUE(eventually([&] { return w.CheckQVRstate(engines); }, 60000)) << read("QVRDOS.out");
    EXPECT_NE(read("aus01.res").find("Batch ausi.spc structure ausi.str"), std::string::npos)
        << read("aus01.res");
}

TEST_F(SimpleSimEngineTest, SimulateWhileTheEngineRunsFollowsTheHandShakeFile) {
    SimpleSim& w = openWithSilentEngine();
    simulate();
    // Waiting in repeat mode: the working profile, with the editors' values, is written.
    Simulation::simpleSimProfile().LayerValues(1, 0) = 42;
    state() = 3;
    driver.click(w.Command3(0));
    EXPECT_EQ(read("qvr.prf").substr(0, 7), " 2 \n42 ");
    EXPECT_EQ(state(), -2);
    // Told to terminate: nothing but the caption.
    write("talk.w", "t\n");
    state() = 3;
    const std::string profile = read("qvr.prf");
    Simulation::simpleSimProfile().LayerValues(1, 0) = 43;
    driver.click(w.Command3(0));
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(read("qvr.prf"), profile);
    EXPECT_EQ(w.Frame3.Caption(), "QVR Controller : QVR state is waiting");
    // No hand-shake file: the engine is not one this window talks to.
    fs::remove(fs::path(data) / "talk.w");
    driver.boxes.answerBox(vb::vbNo, "qvr.exe is running. Do you want to terminate this process?");
    driver.click(w.Command3(0));
    EXPECT_EQ(driver.boxes.boxes.back().title, "Talvo") << "the program's own title";
    EXPECT_EQ(running(), 1);
    EXPECT_EQ(state(), 0);
    driver.boxes.answerBox(vb::vbYes, "qvr.exe is running. Do you want to terminate this process?");
    driver.click(w.Command3(0));
    EXPECT_EQ(running(), 0);
    EXPECT_EQ(state(), 0);
}

TEST_F(SimpleSimEngineTest, StopTellsAWorkingEngineAndEndsAnIdleOne) {
    SimpleSim& w = openWithSilentEngine();
    const std::int16_t told[] = {2, 3, -1, -2};
    for (std::int16_t s : told) {
        simulate();
        state() = s;
        driver.click(w.Command3(1));
        EXPECT_EQ(read("talk.w"), "t\n") << s;
        EXPECT_EQ(running(), 1) << s << ": the engine ends on its own";
        EXPECT_EQ(state(), 4);
        Mod::StopAllEngineProcesses();
        std::int16_t engines = -1;
        w.CheckQVRstate(engines);
        EXPECT_EQ(engines, 0);
        EXPECT_EQ(state(), 0) << s;
    }
    const std::int16_t ended[] = {0, 1, 4};
    for (std::int16_t s : ended) {
        simulate();
        state() = s;
        driver.click(w.Command3(1));
        EXPECT_EQ(running(), 0) << s;
        EXPECT_EQ(read("talk.w"), "t\n");
        EXPECT_EQ(state(), 4);
        EXPECT_EQ(w.Frame3.Caption(), "QVR Controller : QVR state is terminated");
    }
}

TEST_F(SimpleSimEngineTest, OnlyTheEngineThisFrontEndStartedIsStopped) {
    const std::string program = silentEngine();
    ASSERT_TRUE(open());
    platform::ProcessSpec spec;
    spec.argv = {program};
    spec.workDir = data;
    auto other = platform::Process::start(spec);
    ASSERT_TRUE(other);
    state() = 0;
    driver.click(window().Command3(1));
    EXPECT_TRUE(alive(other->pid())) << "a run started elsewhere is left alone";
    EXPECT_EQ(state(), 4);
    other->stop(1000);
}

TEST_F(SimpleSimEngineTest, TheStateCheckWatchesTheReportWhileTheEngineRuns) {
    SimpleSim& w = openWithSilentEngine();
    simulate();
    const std::string report = data + "/aus01.res";
    std::int64_t stamp = Simulation::simpleSim().TimeThen;
    std::int16_t engines = 0;
    // Unchanged report: the command counts as obeyed.
    EXPECT_FALSE(w.CheckQVRstate(engines));
    EXPECT_EQ(engines, 1);
    EXPECT_EQ(state(), 1);
    state() = -2;
    EXPECT_FALSE(w.CheckQVRstate(engines));
    EXPECT_EQ(state(), 2);
    // A rewritten report, twice within one second: each is a finished simulation; only the
    // plot windows that are open are refreshed (the user closed the structure plot that
    // Simulate showed).
    ASSERT_TRUE(Mod::WindowRect(Mod::Win::plotfit).Open);
    forms::Unload<plotstructure>();
    ASSERT_FALSE(Mod::WindowRect(Mod::Win::plotstructure).Open);
    for (int k = 1; k <= 2; ++k) {
        stamp += 1000;
        ASSERT_TRUE(platform::setFileTime(report, stamp));
        EXPECT_TRUE(w.CheckQVRstate(engines)) << k;
        EXPECT_EQ(state(), 3);
        EXPECT_EQ(fitRefreshes, k);
        EXPECT_EQ(structureRefreshes, 0);
        EXPECT_EQ(Simulation::simpleSim().TimeThen, stamp);
    }
    // The frame's key "Struc-Mol" shows it again.
    press("Struc-Mol");
    countPlots();
    ASSERT_TRUE(Mod::WindowRect(Mod::Win::plotstructure).Open);
    structureRefreshes = 1;
    stamp += 1;
    ASSERT_TRUE(platform::setFileTime(report, stamp));
    EXPECT_TRUE(w.CheckQVRstate(engines));
    EXPECT_EQ(fitRefreshes, 3);
    EXPECT_EQ(structureRefreshes, 2);
    EXPECT_FALSE(w.CheckQVRstate(engines)) << "seen once";
    EXPECT_EQ(w.Frame3.Caption(), "QVR Controller : QVR state is waiting");
    // The engine gone while simulating.
    state() = 2;
    Mod::StopAllEngineProcesses();
    EXPECT_FALSE(w.CheckQVRstate(engines));
    EXPECT_EQ(state(), -3);
    EXPECT_EQ(w.Frame3.ToolTipText(), "QVR has found some problem and has exited prematurely");

}

TEST_F(SimpleSimEngineTest, ExitStopsTheEngineAndTheCloseBoxLeavesItRunning) {
    SimpleSim& w = openWithSilentEngine();
    simulate();
    ASSERT_TRUE(w.closeBox());
    EXPECT_FALSE(forms::isLoaded<SimpleSim>());
    EXPECT_EQ(running(), 1);
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::SimpleSim).Open);
    // qvr.bat is back in the set-up's mode.
    Mod::RunSettings back;
    std::int16_t flag = 0;
    ASSERT_TRUE(Mod::ReadBAT(back, flag));
    EXPECT_NE(back.FromQVRprf, 0);
    // Opened again on the running engine: the user keeps it, the window closes.
    driver.boxes.answerBox(vb::vbNo, "qvr.exe is running.");
    EXPECT_FALSE(open());
    Mod::StopAllEngineProcesses();
    ASSERT_TRUE(open());
    simulate();
    state() = 1;
    driver.click(window().Command4(0));
    EXPECT_FALSE(forms::isLoaded<SimpleSim>());
    EXPECT_EQ(running(), 0);
    EXPECT_EQ(read("talk.w"), "t\n");
}

class SimpleSimRunTest : public SimpleSimTest {
  protected:
    // A whole session: open, Simulate, the first simulation seen, a commit simulated again
    // with both plots refreshed, Stop, the engine gone.
    void session(int boundMs) {
        ASSERT_TRUE(open());
        SimpleSim& w = window();
        driver.click(w.Command3(0));
        ASSERT_EQ(running(), 1) << read("QVRDOS.out");
        countPlots();
        struct Stop {
            ~Stop() { Mod::StopAllEngineProcesses(); }
        } stop;
        EXPECT_EQ(state(), -1);
        // Simulate shows the program's two plots, which the simulations then refresh.
        EXPECT_TRUE(Mod::WindowRect(Mod::Win::plotfit).Open);
        EXPECT_TRUE(Mod::WindowRect(Mod::Win::plotstructure).Open);
        std::int16_t engines = 0;
        const auto check = [&] {
            const bool finished = w.CheckQVRstate(engines);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return finished;
        };
        ASSERT_TRUE(eventually(check, boundMs)) << read("QVRDOS.out");
        EXPECT_EQ(state(), 3);
        const int fits = fitRefreshes, structures = structureRefreshes;
        EXPECT_GE(fits, 1);
        firstYield = goldYield();

        // A thicker layer, committed: the engine simulates again.
        Simulation::simpleSimProfile().LayerValues(1, 0) *= 2;
        w.CommitProfile();
        EXPECT_EQ(state(), -2);
        std::vector<std::int16_t> seen;
        ASSERT_TRUE(eventually([&] {
            const bool finished = check();
            seen.push_back(state());
            return finished;
        }, boundMs)) << read("QVRDOS.out");
        for (std::int16_t s : seen) EXPECT_TRUE(s == 2 || s == 3) << s;
        EXPECT_EQ(seen.back(), 3);
        EXPECT_EQ(fitRefreshes, fits + 1);
        EXPECT_EQ(structureRefreshes, structures + 1);
        secondYield = goldYield();

        driver.click(w.Command3(1));
        EXPECT_EQ(state(), 4);
        ASSERT_TRUE(eventually([] { return running() == 0; }, boundMs)) << read("QVRDOS.out");
        // The engine obeyed the "t" of talk.w: it says so in talk.n.
        EXPECT_EQ(read("talk.n"), "n\n");
        w.CheckQVRstate(engines);
        EXPECT_EQ(state(), 0);
        EXPECT_EQ(w.Frame3.Caption(), "QVR Controller : QVR state is not running");
    }
    // The counts of gold's element spectrum in the sample's element spectra file.
    double goldYield() const { return goldYieldOf(read("ausx0101.dat")); }
    static double goldYieldOf(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        double sum = 0;
        bool rows = false;
        while (std::getline(in, line)) {
            if (rows) {
                std::istringstream row(line);
                double channel = 0, gold = 0;
                if (row >> channel >> gold) sum += gold;
            }
            rows = rows || line.find("channel elements") != std::string::npos;
        }
        return sum;
    }
    double firstYield = 0, secondYield = 0;
};

// The example's gold film of 10e15 at/cm2 on silicon: simulated again from the same profile,
// the engine writes the gold spectrum of its own example run; the film doubled, a thin film's
// yield doubles with it (its beam loses under 1 % of its energy in the gold).
TEST_F(SimpleSimRunTest, ASessionWithTheEngineOnTheExample) {
    const double example = goldYield();
    ASSERT_GT(example, 0);
    session(60000);
    EXPECT_NEAR(firstYield / example, 1.0, 1e-4);
    EXPECT_NEAR(secondYield / example, 2.0, 0.04);
}

TEST_F(SimpleSimRunTest, ASessionWithTheEngineOnOneLayer) {
    // Silicon with a trace of gold.
    write("qvr.prf", "1\n10000 0.01 1\n");
    session(60000);
    EXPECT_NE(read("aus01.res").size(), 0u);
}

TEST_F(SimpleSimTest, ShowingAnotherSampleClosesTheOpenWindow) {
    // A second sample of the example's data and structure.
    write("ausi.spc", "ausi.dat 10.0 ausi170 ausi\nausi.dat 10.0 ausi170 ausi 2\n");
    reopenBatch();
    ASSERT_EQ(Mod::NumSamples, 2);
    ASSERT_TRUE(open());
    Mod::ShowSample(2);
    EXPECT_EQ(Mod::CurSample, 2);
    EXPECT_FALSE(forms::isLoaded<SimpleSim>());
    EXPECT_EQ(read("talk.w"), "t\n");
}

TEST_F(SimpleSimTest, ReachedFromTheMainWindowsEntryAndClosedWithTheProgram) {
    ASSERT_TRUE(choose(mainWindow(), "mnuSimulate"));
    ASSERT_TRUE(forms::isLoaded<SimpleSim>());
    EXPECT_TRUE(window().Visible());
    EXPECT_TRUE(window().isMdiChild());
    EXPECT_EQ(window().Name(), "SimpleSim");
    driver.click(window().Command4(0));
    EXPECT_FALSE(forms::isLoaded<SimpleSim>());
    // The frame's key; the program's exit closes the window through its "Exit".
    ASSERT_TRUE(open());
    remove("talk.w");
    driver.boxes.answerBox(vb::vbNo, "EXIT - Do you want to save Talvo.INI?");
    press("EXIT");
    EXPECT_FALSE(forms::isLoaded<SimpleSim>());
    EXPECT_FALSE(forms::isLoaded<Talvo_MDI>());
    EXPECT_EQ(read("talk.w"), "t\n");
}

TEST_F(SimpleSimTest, TheOpenedWindowWithItsOwnEditors) {
    SimulationWindows::setSimpleSimParts(nullptr);
    ASSERT_TRUE(open());
    SimpleSim& w = window();
    EXPECT_EQ(w.Text1(0).Text(), "10");
    EXPECT_EQ(w.Text1(2).Text(), "1 0");
    w.Combo1->setListIndex(1);
    EXPECT_EQ(w.Text1(0).Text(), "10000");
    w.Combo1->setListIndex(0);
    shot(w, "simplesim.png");
}

}  // namespace
