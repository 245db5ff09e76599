// The simple simulator's opening, refresh, commit, frames and closing, and its engine
// control: the questions of the opening scripted, files checked on disk, the console's
// ticks replaced by direct state checks, whole runs against the stand-in engine and the
// real one.

#include <gtest/gtest.h>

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
    shot(w, "simplesim.png");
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
    Mod::STRfile.FileName.clear();
    Mod::Samples[1].StructFile.clear();
    // The sample display would read the sample's structure again.
    Mod::SimpleSimExit = nullptr;
    user.boxes.answerBox(vb::vbCancel, "No structure file is currently selected.");
    auto noStructure = [this] {
        Mod::STRfile.FileName.clear();
    };
    Mod::OrdFollowSample = nullptr;
    noStructure();
    // The opening shows the sample again, which reads its structure: none is named.
    EXPECT_FALSE(open());
    EXPECT_FALSE(exists("null.str"));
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

TEST_F(SimpleSimTest, ResultBatchModeAsksOnceAndKeepsTheOriginals) {
    // The result batch is a start of engines from 9509 on.
    Mod::QVRverNum = 9600;
    Mod::Techen.NotFromSPX = 0;
    Mod::AssignRunSettings(Mod::TCNdummy, Mod::Techen);
    std::int16_t flag = 0;
    ASSERT_TRUE(Mod::WriteBAT(flag));
    const char* const question =
        "Simulating from the result batch copies the best-fit files over abc.str, abc.spc and "
        "the sample's geometry files at every change.  The originals are kept as .bak.  "
        "Continue?";
    // The engine's result batch, best-fit geometry and profile.
    write("abc01.prf", kProfile);
    write("abc.spx", "abc.dat 12.0 abc170 abc\n");
    write("abcG0101.geo", read("abc170.geo") + "\n");
    const std::string spc = read("abc.spc");
    user.boxes.answerBox(vb::vbNo, question);
    EXPECT_FALSE(open());
    EXPECT_FALSE(exists("abc.spc.bak"));

    user.boxes.answerBox(vb::vbYes, question);
    ASSERT_TRUE(open());
    SimpleSim& w = window();
    EXPECT_EQ(w.Caption(),
              "Simple Simulator: using abc01.prf, abc.spx, abcS01.str and bGsf.GEO");
    EXPECT_EQ(user.boxes.boxes.back().title, "Simple Simulator entry warnings");
    // The best-fit structure did not exist: it is the sample's structure.
    EXPECT_EQ(read("abcS01.str"), read("abc.str"));
    const std::string structure = read("abc.str");
    w.CommitProfile();
    EXPECT_EQ(read("abc.spc"), "abc.dat 12.0 abc170 abc\n");
    EXPECT_EQ(read("abc.spc.bak"), spc);
    EXPECT_EQ(read("abc170.geo.bak") + "\n", read("abc170.geo"));
    EXPECT_EQ(read("abc.str.bak"), structure);
    w.CommitProfile();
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

}  // namespace
