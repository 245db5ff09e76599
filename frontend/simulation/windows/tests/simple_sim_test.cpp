// The simple simulator's opening, refresh, commit, frames and closing, and its engine
// control: the questions of the opening scripted, files checked on disk, the console's
// ticks replaced by direct state checks, whole runs against the stand-in engine and the
// real one.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/main/windows/window_links.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/platform/process.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/runtime/events.hpp"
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
    EXPECT_TRUE(exists("abc01.res"));
    EXPECT_EQ(Simulation::simpleSim().TimeThen, Simulation::ReportTime("abc01.res"));
    EXPECT_EQ(w.Combo1->ListCount(), 2);
    EXPECT_EQ(w.Combo2->ListCount(), 2);
    EXPECT_EQ(w.Frame3.Caption(), "QVR Controller : QVR state is not running");
    EXPECT_EQ(w.Frame2.Caption(), "Files : current sample is #1; current STR file is abc.str");
    EXPECT_FALSE(w.Command9.Visible());
}

TEST_F(SimpleSimTest, DecliningToStopTheRunningEngineClosesTheWindow) {
    const std::string program = writeStandIn({{}, false, false, true});
    ASSERT_NE(Mod::StartEngineProcess({program}, data, data + "/QVRDOS.out"), 0);
    user.boxes.answerBox(vb::vbNo, "qvr.exe is running. Do you want to terminate this process?");
    EXPECT_FALSE(open());
    EXPECT_EQ(running(), 1);
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::SimpleSim).Open);
    EXPECT_FALSE(Simulation::simpleSim().Initialising);
    // Yes ends it and the opening goes on.
    user.boxes.answerBox(vb::vbYes, "qvr.exe is running. Do you want to terminate this process?");
    EXPECT_TRUE(open());
    EXPECT_EQ(running(), 0);
}

TEST_F(SimpleSimTest, WithoutABatchNoClosesAndWritesNothing) {
    Mod::BatchName.clear();
    Mod::NumSamples = 0;
    fs::remove(fs::path(data) / "qvr.bat");
    const auto before = listing();
    user.boxes.answerBox(vb::vbNo,
                         "No batch file is currently selected.  Do you want me to create one?");
    EXPECT_FALSE(open());
    EXPECT_EQ(user.boxes.boxes.back().title, "Simple Simulator entry warnings");
    // Only the set-up window's own load wrote its switched-off inference file.
    std::vector<std::string> after = listing();
    std::erase(after, "mcmc.nbi");
    EXPECT_EQ(after, before);
    EXPECT_FALSE(exists("qvr.bat"));
}

TEST_F(SimpleSimTest, AMissingStructureIsWrittenFromTheRecord) {
    fs::remove(fs::path(data) / "abc.str");
    // The sample display, showing the sample again, misses the file first.
    user.boxes.answerBox(vb::vbOK, "File abc.str does not exist.");
    user.boxes.answerBox(vb::vbOK, "Unexpected error: structure file abc");
    user.boxes.answerBox(vb::vbYes,
                         "The currently selected structure file abc.str apparently does not "
                         "exist. Do you want me to create it?");
    ASSERT_TRUE(open());
    ASSERT_TRUE(exists("abc.str"));
    // What was written is the structure the window shows: two LEs, gold and silicon.
    std::string name = "abc.str";
    std::int16_t error = 0;
    Mod::QVRcontrol::ReadStructureFile(name, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(Mod::STRfile.LEcount, 2);
    EXPECT_EQ(window().Combo2->ListCount(), 2);
}

TEST_F(SimpleSimTest, WithoutAStructureNameCancelClosesAndYesWritesTheDefault) {
    // No structure in the record, and the sample is not shown again (which would read its own).
    Mod::NumSamples = 0;
    Mod::STRfile.FileName.clear();
    user.boxes.answerBox(vb::vbCancel,
                         "No structure file is currently selected.  Do you want me to create one?");
    EXPECT_FALSE(open());
    EXPECT_FALSE(exists("null.str"));

    Mod::STRfile.FileName.clear();
    user.boxes.answerBox(vb::vbYes, "No structure file is currently selected.");
    ASSERT_TRUE(open());
    EXPECT_EQ(read("null.str"), "100\n1\nSi\n0 25000\n0 1\n");
    EXPECT_EQ(Mod::STRfile.LEcount, 1);
    EXPECT_EQ(window().Combo2->ListCount(), 1);
    EXPECT_EQ(Simulation::simpleSim().StructFileInUse, Mod::STRfile.FileName);
}

TEST_F(SimpleSimTest, WithoutQvrPrfNoWarnsAndYesWritesTheDefault) {
    fs::remove(fs::path(data) / "qvr.prf");
    user.boxes.answerBox(vb::vbNo, "QVR.PRF apparently does not exist. Do you want me to create it?");
    user.boxes.answerBox(vb::vbOK,
                         "Need QVR.PRF to run the simulator (we have to simulate something!)");
    EXPECT_FALSE(open());
    EXPECT_EQ(user.boxes.boxes.back().title, "SimpleSim warning");
    EXPECT_FALSE(exists("qvr.prf"));

    user.boxes.answerBox(vb::vbYes, "QVR.PRF apparently does not exist.");
    ASSERT_TRUE(open());
    // One layer per logical element, and the flag file beside it.
    EXPECT_TRUE(exists("QVRPRF.ORD"));
    EXPECT_EQ(Mod::PRFfile.numLayers, 2);
    EXPECT_EQ(window().Combo1->ListCount(), 2);
}

TEST_F(SimpleSimTest, AMissingReportIsCreatedEmptyAndWatchedFromTheStart) {
    ASSERT_FALSE(exists("abc01.res"));
    ASSERT_TRUE(open());
    EXPECT_EQ(read("abc01.res"), "");
    EXPECT_EQ(Simulation::simpleSim().ResultFile, "abc01.res");
    EXPECT_EQ(Simulation::simpleSim().TimeThen, Simulation::ReportTime("abc01.res"));
    EXPECT_NE(Simulation::simpleSim().TimeThen, 0);
}

TEST_F(SimpleSimTest, OwnProfileModeSimulatesTheSamplesProfileThroughQvrPrf) {
    write("abc01.prf", "2\n20 1 0\n10000 0 1\n");
    Mod::Techen.FromQVRprf = 0;
    Mod::AssignRunSettings(Mod::TCNdummy, Mod::Techen);
    std::int16_t flag = 0;
    ASSERT_TRUE(Mod::WriteBAT(flag));
    ASSERT_TRUE(open());
    SimpleSim& w = window();
    EXPECT_EQ(w.Caption(), "Simple Simulator: simulating from abc01.prf");
    EXPECT_EQ(read("QVRkeep.PRF"), kProfile);
    EXPECT_EQ(read("qvr.prf"), read("abc01.prf"));
    EXPECT_TRUE(w.Command9.Visible());
    EXPECT_EQ(Simulation::simpleSim().StartProfileMode, 1);
    EXPECT_EQ(Mod::PRFfile.Values(1, 0), 20.0f);

    // A commit writes the sample's profile and copies it over QVR.PRF, the one file qvr.prf.
    Simulation::simpleSimProfile().LayerValues(1, 0) = 30;
    w.CommitProfile();
    EXPECT_EQ(read("abc01.prf").substr(0, 7), " 2 \n30 ");
    EXPECT_EQ(read("qvr.prf"), read("abc01.prf"));
    EXPECT_FALSE(exists("QVR.PRF")) << "one file under two spellings";
    EXPECT_EQ(state(), -2);
    EXPECT_EQ(w.Frame3.Caption(), "QVR Controller : QVR state is commanded to run");

    // "Sim from QVR.PRF": the window simulates from the common profile again.
    write("qvr.prf", kProfile);
    user.click(w.Command9);
    EXPECT_FALSE(w.Command9.Visible());
    EXPECT_EQ(w.Caption(), "Simple Simulator: simulating from QVR.PRF");
    EXPECT_EQ(read("QVRkeep.PRF"), kProfile);
    EXPECT_EQ(parts.count("Command2_Click(0)"), 1);
    EXPECT_TRUE(Simulation::simpleSim().FromQVRPRF);

    // Closing puts the set-up back into the sample's-profile mode in qvr.bat.
    ASSERT_TRUE(w.closeBox());
    Mod::RunSettings back;
    flag = 0;
    ASSERT_TRUE(Mod::ReadBAT(back, flag));
    EXPECT_EQ(back.FromQVRprf, 0);
    EXPECT_NE(back.NotFromSPX, 0);
}

TEST_F(SimpleSimTest, ResultBatchModeKeepsTheOriginalsAndLeavesUnchangedCopiesAlone) {
    // The result batch is a start of engines from 9509 on.
    Mod::QVRverNum = 9600;
    Mod::Techen.NotFromSPX = 0;
    Mod::AssignRunSettings(Mod::TCNdummy, Mod::Techen);
    std::int16_t flag = 0;
    ASSERT_TRUE(Mod::WriteBAT(flag));
    // The engine's result batch, best-fit geometry and profile.
    write("abc01.prf", kProfile);
    write("abc.spx", "abc.dat 12.0 abc170 abc\n");
    write("abcG0101.geo", read("abc170.geo") + "\n");
    const std::string spc = read("abc.spc");
    ASSERT_TRUE(open());
    SimpleSim& w = window();
    EXPECT_EQ(w.Caption(),
              "Simple Simulator: using abc01.prf, abc.spx, abcS01.str and bGsf.GEO");
    // The best-fit structure did not exist: it is the sample's structure.
    EXPECT_EQ(read("abcS01.str"), read("abc.str"));
    const std::string structure = read("abc.str");
    w.CommitProfile();
    EXPECT_EQ(read("abc.spc"), "abc.dat 12.0 abc170 abc\n");
    EXPECT_EQ(read("abc.spc.bak"), spc);
    EXPECT_EQ(read("abc170.geo.bak") + "\n", read("abc170.geo"));
    // The best-fit structure held what the sample's did: nothing was overwritten or kept.
    EXPECT_EQ(read("abc.str"), structure);
    EXPECT_FALSE(fs::exists(fs::path(data) / "abc.str.bak"));
    // A second commit finds the copies in place: the geometry keeps its time stamp, so an
    // engine in repeat mode does not simulate again for it.
    const auto stamp = fs::last_write_time(fs::path(data) / "abc170.geo");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    w.CommitProfile();
    EXPECT_EQ(fs::last_write_time(fs::path(data) / "abc170.geo"), stamp);
    EXPECT_EQ(read("abc.spc.bak"), spc) << "the first original is kept";
}

TEST_F(SimpleSimTest, AnIllegalProfileCancelledClosesTheWindow) {
    write("qvr.prf", "0\n10 1 0\n");
    user.boxes.answerBox(vb::vbCancel, "QVR.PRF is not legal. Do you want me to create a valid file?");
    EXPECT_FALSE(open());
    EXPECT_EQ(user.boxes.boxes.back().title, "SimpleSim.readPRF warnings");
    EXPECT_TRUE(Simulation::simpleSim().LoadCancelled);
}

TEST_F(SimpleSimTest, AProfileNotMatchingTheStructureIsReplacedByAMatchingDefault) {
    write("qvr.prf", "1\n100 1\n");
    // The check names the fault, then the window offers a default.
    user.boxes.answerBox(vb::vbOK, "Number of elements in profile file qvr.prf does not match");
    user.boxes.answerBox(vb::vbYes, "QVR.PRF does not match the current structure file.");
    ASSERT_TRUE(open());
    EXPECT_EQ(Mod::PRFfile.numLayers, 2);
    EXPECT_TRUE(Mod::PRFfitsStructure(data + "/qvr.prf", Mod::STRfile));
}

TEST_F(SimpleSimTest, ARunTimeErrorOfTheOpeningClosesTheWindow) {
    parts.failInGeometryChoice = true;
    user.boxes.answerBox(vb::vbOK, "Unexpected error");
    EXPECT_FALSE(open());
    EXPECT_EQ(user.boxes.boxes.back().title, "SimpleSim code error");
    EXPECT_EQ(user.boxes.boxes.back().style, vb::vbCritical | vb::vbInformation);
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
    user.boxes.answerBox(vb::vbOK, "y.prf");
    EXPECT_FALSE(window().readPRF("y", Mod::PRFfile, "prf"));
    EXPECT_EQ(Mod::PRFfile.numLayers, 1);
}

TEST_F(SimpleSimTest, AGeometryIsCreatedFoundAndAssociated) {
    // No geometry named: "null" is made for RBS.
    Mod::Geometry.FileName.clear();
    Mod::NumSamples = 0;  // the sample is not shown again
    Mod::Samples[1].NumSpectra = 0;
    Mod::Samples[1].Spectra.clear();
    // The structure's reading reads the geometries of the main window's list.
    view.list(Mod::ListId::List2).items.clear();
    // The geometry editor writes it.
    GeometryWindows::Install();
    user.boxes.answerBox(vb::vbYes, "The geometry is not specified. Do you want me to create it?");
    user.boxes.answerBox(vb::vbNo, "null.geo is not associated. Shall I do this for you?");
    const bool opened = open();
    Mod::setGeoEditor(nullptr);
    ASSERT_TRUE(opened) << user.boxes.boxes.back().prompt;
    EXPECT_TRUE(exists("null.geo"));
    EXPECT_EQ(Mod::Geometry.FileName, "null.geo");
    // An RBS geometry, as the engine reads it: the data format on its first line.
    EXPECT_EQ(read("null.geo").substr(0, 3), " 0\n");
}

TEST_F(SimpleSimTest, AMissingGeometryWaitsForTheGeometryDialogWithTheTimerRunning) {
    // The geometry record names a file gone since; the sample is not shown again.
    fs::remove(fs::path(data) / "abc170.geo");
    Mod::NumSamples = 0;
    view.list(Mod::ListId::List2).items.clear();
    int shown = 0, ticks = 0, waiting = 0;
    bool stillOpening = false;
    GeometryWindows::companions().showGeomFiles = [&] {
        ++shown;
        Mod::WindowRect(Mod::Win::DLG_GeomFiles).Open = true;
    };
    // The console's tick while the opening waits; the user closes the dialog on the third.
    auto previous = vb::setDoEventsHook([&] {
        if (Mod::WindowRect(Mod::Win::SimpleSim).Open && Mod::SimpleSimCheckQVRstate) {
            std::int16_t engines = 0;
            Mod::SimpleSimCheckQVRstate(engines);
            ++ticks;
            if (Mod::WindowRect(Mod::Win::DLG_GeomFiles).Open) ++waiting;
        }
        if (waiting == 3 && Mod::WindowRect(Mod::Win::DLG_GeomFiles).Open) {
            stillOpening = Simulation::simpleSim().Initialising;
            Mod::WindowRect(Mod::Win::DLG_GeomFiles).Open = false;
        }
    });
    user.boxes.answerBox(vb::vbOK, "abc170.geo");
    user.boxes.answerBox(vb::vbYes,
                         "abc170.geo apparently does not exist. Do you want to look for one?");
    const bool opened = open();
    vb::setDoEventsHook(previous);
    GeometryWindows::companions().showGeomFiles = nullptr;
    EXPECT_TRUE(opened);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(waiting, 3);
    EXPECT_TRUE(stillOpening) << "the opening waited while the dialog was open";
    EXPECT_FALSE(Simulation::simpleSim().Initialising);
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::DLG_GeomFiles).Open);
}

TEST_F(SimpleSimTest, AGeometryWithoutAssociationGetsTheFirstDataFile) {
    // The main window's lists as the sample display leaves them, without the association.
    auto& view = this->view;
    Mod::SimpleSimExit = nullptr;
    Mod::OrdFollowSample = nullptr;
    const auto noAssociation = [&] {
        view.list(Mod::ListId::List3).items.clear();
        view.list(Mod::ListId::List3).index = -1;
    };
    noAssociation();
    view.list(Mod::ListId::List2).index = 0;
    Mod::Samples[1].NumSpectra = 0;
    Mod::NumSamples = 0;  // the sample is not shown again
    user.boxes.answerBox(vb::vbYes, "abc170.geo is not associated. Shall I do this for you?");
    ASSERT_TRUE(open());
    ASSERT_EQ(view.listCount(Mod::ListId::List3), 1);
    EXPECT_EQ(view.listItem(Mod::ListId::List3, 0), "abc.dat ==> abc170");
    EXPECT_EQ(view.listIndex(Mod::ListId::List3), 0);
    forms::Forms::reset();

    // Without data files nothing is associated, and the opening goes on.
    noAssociation();
    view.list(Mod::ListId::List1).items.clear();
    user.boxes.answerBox(vb::vbYes, "abc170.geo is not associated.");
    ASSERT_TRUE(open());
    EXPECT_EQ(view.listCount(Mod::ListId::List3), 0);
}

TEST_F(SimpleSimTest, ChargeLinksOfTheSampleAreTakenWhenTheWindowOpens) {
    Mod::Samples[1].Spectra.resize(3);
    Mod::Samples[1].Spectra[0].LinkChar = "(";
    Mod::Samples[1].Spectra[1].LinkChar = "{";
    Mod::Samples[1].Spectra[2].LinkChar = "<";
    Mod::Samples[1].NumSpectra = 3;
    Mod::NumSamples = 0;  // keeps these records from being read again
    ASSERT_TRUE(open());
    EXPECT_EQ(Simulation::simpleSim().ChargeLinkFactor, (std::vector<float>{1, 0, 1, 0}));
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
    user.click(w.Command4(3));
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
        user.click(w.Command4(s.button));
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
    // The window open on the sample, with a stand-in engine that runs until it is stopped.
    SimpleSim& openWithStandIn() {
        writeStandIn({{}, false, false, true});
        EXPECT_TRUE(open());
        return window();
    }
    // The engine started from the window.
    void simulate() {
        SimpleSim& w = window();
        user.click(w.Command3(0));
        ASSERT_EQ(running(), 1) << read("QVRDOS.out");
    }
};

TEST_F(SimpleSimEngineTest, SimulateStartsTheEngineOnTheSampleAlone) {
    SimpleSim& w = openWithStandIn();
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
    EXPECT_FALSE(Mod::WarningsShown) << "the setting is restored";
    // The engine ran in the data directory with the batch of qvr.bat.
    ASSERT_TRUE(eventually([&] { return read("QVRDOS.out").find("args=abc") != std::string::npos; }))
        << read("QVRDOS.out");
    EXPECT_NE(read("QVRDOS.out").find("cwd=" + data), std::string::npos);
}

TEST_F(SimpleSimEngineTest, SimulateWhileTheEngineRunsFollowsTheHandShakeFile) {
    SimpleSim& w = openWithStandIn();
    simulate();
    // Waiting in repeat mode: the working profile, with the editors' values, is written.
    Simulation::simpleSimProfile().LayerValues(1, 0) = 42;
    state() = 3;
    user.click(w.Command3(0));
    EXPECT_EQ(read("qvr.prf").substr(0, 7), " 2 \n42 ");
    EXPECT_EQ(state(), -2);
    // Told to terminate: nothing but the caption.
    write("talk.w", "t\n");
    state() = 3;
    const std::string profile = read("qvr.prf");
    Simulation::simpleSimProfile().LayerValues(1, 0) = 43;
    user.click(w.Command3(0));
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(read("qvr.prf"), profile);
    EXPECT_EQ(w.Frame3.Caption(), "QVR Controller : QVR state is waiting");
    // No hand-shake file: the engine is not one this window talks to.
    fs::remove(fs::path(data) / "talk.w");
    user.boxes.answerBox(vb::vbNo, "qvr.exe is running. Do you want to terminate this process?");
    user.click(w.Command3(0));
    EXPECT_EQ(user.boxes.boxes.back().title, "Talvo") << "the program's own title";
    EXPECT_EQ(running(), 1);
    EXPECT_EQ(state(), 0);
    user.boxes.answerBox(vb::vbYes, "qvr.exe is running. Do you want to terminate this process?");
    user.click(w.Command3(0));
    EXPECT_EQ(running(), 0);
    EXPECT_EQ(state(), 0);
}

TEST_F(SimpleSimEngineTest, StopTellsAWorkingEngineAndEndsAnIdleOne) {
    SimpleSim& w = openWithStandIn();
    const std::int16_t told[] = {2, 3, -1, -2};
    for (std::int16_t s : told) {
        simulate();
        state() = s;
        user.click(w.Command3(1));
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
        user.click(w.Command3(1));
        EXPECT_EQ(running(), 0) << s;
        EXPECT_EQ(read("talk.w"), "t\n");
        EXPECT_EQ(state(), 4);
        EXPECT_EQ(w.Frame3.Caption(), "QVR Controller : QVR state is terminated");
    }
}

TEST_F(SimpleSimEngineTest, OnlyTheEngineThisFrontEndStartedIsStopped) {
    const std::string program = writeStandIn({{}, false, false, true});
    ASSERT_TRUE(open());
    platform::ProcessSpec spec;
    spec.argv = {program};
    spec.workDir = data;
    auto other = platform::Process::start(spec);
    ASSERT_TRUE(other);
    state() = 0;
    user.click(window().Command3(1));
    EXPECT_TRUE(alive(other->pid())) << "a run started elsewhere is left alone";
    EXPECT_EQ(state(), 4);
    other->stop(1000);
}

TEST_F(SimpleSimEngineTest, TheStateCheckWatchesTheReportWhileTheEngineRuns) {
    SimpleSim& w = openWithStandIn();
    simulate();
    const std::string report = data + "/abc01.res";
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
    // plot windows that are open are refreshed.
    Mod::WindowRect(Mod::Win::plotfit).Open = true;
    for (int k = 1; k <= 2; ++k) {
        stamp += 1000;
        ASSERT_TRUE(platform::setFileTime(report, stamp));
        EXPECT_TRUE(w.CheckQVRstate(engines)) << k;
        EXPECT_EQ(state(), 3);
        EXPECT_EQ(fitRefreshes, k);
        EXPECT_EQ(structureRefreshes, 0);
        EXPECT_EQ(Simulation::simpleSim().TimeThen, stamp);
    }
    Mod::WindowRect(Mod::Win::plotstructure).Open = true;
    stamp += 1;
    ASSERT_TRUE(platform::setFileTime(report, stamp));
    EXPECT_TRUE(w.CheckQVRstate(engines));
    EXPECT_EQ(fitRefreshes, 3);
    EXPECT_EQ(structureRefreshes, 1);
    EXPECT_FALSE(w.CheckQVRstate(engines)) << "seen once";
    EXPECT_EQ(w.Frame3.Caption(), "QVR Controller : QVR state is waiting");
    // The engine gone while simulating.
    state() = 2;
    Mod::StopAllEngineProcesses();
    EXPECT_FALSE(w.CheckQVRstate(engines));
    EXPECT_EQ(state(), -3);
    EXPECT_EQ(w.Frame3.ToolTipText(), "QVR has found some problem and has exited prematurely");
    Mod::WindowRect(Mod::Win::plotfit).Open = false;
    Mod::WindowRect(Mod::Win::plotstructure).Open = false;
}

TEST_F(SimpleSimEngineTest, ExitStopsTheEngineAndTheCloseBoxLeavesItRunning) {
    SimpleSim& w = openWithStandIn();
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
    user.boxes.answerBox(vb::vbNo, "qvr.exe is running.");
    EXPECT_FALSE(open());
    Mod::StopAllEngineProcesses();
    ASSERT_TRUE(open());
    simulate();
    state() = 1;
    user.click(window().Command4(0));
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
        Mod::WindowRect(Mod::Win::plotfit).Open = true;
        Mod::WindowRect(Mod::Win::plotstructure).Open = true;
        user.click(w.Command3(0));
        ASSERT_EQ(running(), 1) << read("QVRDOS.out");
        struct Stop {
            ~Stop() { Mod::StopAllEngineProcesses(); }
        } stop;
        EXPECT_EQ(state(), -1);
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

        user.click(w.Command3(1));
        EXPECT_EQ(state(), 4);
        ASSERT_TRUE(eventually([] { return running() == 0; }, boundMs)) << read("QVRDOS.out");
        // The engine obeyed the "t" of talk.w: it says so in talk.n.
        EXPECT_EQ(read("talk.n"), "n\n");
        w.CheckQVRstate(engines);
        EXPECT_EQ(state(), 0);
        EXPECT_EQ(w.Frame3.Caption(), "QVR Controller : QVR state is not running");
        Mod::WindowRect(Mod::Win::plotfit).Open = false;
        Mod::WindowRect(Mod::Win::plotstructure).Open = false;
    }
};

TEST_F(SimpleSimRunTest, ASessionWithTheStandInEngine) {
    fs::copy_file(TALVO_FAKE_QVR, fs::path(eng) / "qvr");
    session(20000);
}

TEST_F(SimpleSimRunTest, ASessionWithTheEngineOnOneLayer) {
    fs::create_symlink(TALVO_QVR, fs::path(eng) / "qvr");
    // Silicon with a trace of gold.
    write("qvr.prf", "1\n10000 0.01 1\n");
    session(60000);
    EXPECT_NE(read("abc01.res").size(), 0u);
}

TEST_F(SimpleSimTest, ShowingAnotherSampleClosesTheOpenWindow) {
    ASSERT_TRUE(open());
    Mod::ShowSample(0);
    EXPECT_FALSE(forms::isLoaded<SimpleSim>());
    EXPECT_EQ(read("talk.w"), "t\n");
}

TEST_F(SimpleSimTest, ReachedFromTheMainWindowsEntries) {
    MainWindows::InstallWindowLinks();
    EXPECT_TRUE(MainWindows::MenuWired("mnuSimulate"));
    ASSERT_TRUE(MainWindows::hooks().simpleSim);
    MainWindows::mnuSimulate_click();
    ASSERT_TRUE(forms::isLoaded<SimpleSim>());
    EXPECT_TRUE(window().Visible());
    EXPECT_TRUE(window().isMdiChild());
    EXPECT_EQ(window().Name(), "SimpleSim");
    // The frame's way out runs its "Exit".
    MainWindows::hooks().closeSimpleSim();
    EXPECT_FALSE(forms::isLoaded<SimpleSim>());
    MainWindows::hooks() = {};
    for (Mod::Win w : {Mod::Win::plotfit, Mod::Win::Plot_PIGE}) Mod::ResultWindowRefresh(w) = {};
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
    SimulationWindows::setSimpleSimParts(&parts);
}

}  // namespace
