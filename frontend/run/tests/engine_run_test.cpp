// Starting, counting and stopping the engine by the id it was started with, and the version
// probe, against a stand-in engine and the real one.

#include "frontend/run/engine_run.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "frontend/main/shared_state.hpp"
#include "frontend/platform/process.hpp"
#include "frontend/run/command_line.hpp"
#include "frontend/run/tests/engine_fixture.hpp"

namespace {

using run_test::EngineTest;
namespace fs = std::filesystem;
using fs::path;

// A test may end with an engine still running, since the TearDown of EngineTest stops those
// started through Mod.
class EngineRun : public EngineTest {};

TEST_F(EngineRun, RunCommandStartsTheArgumentsOfQvrBatInTheDataDirectory) {
    writeStandIn({{"working"}, true});
    writeBatchAndBat();
    Mod::QVRcontrol::mnuExecuteQVR_Click();
    // The menu command asks for the profile check once, with sample 0, whereas RunStub is tested
    // with a current sample.
    EXPECT_EQ(checks, (std::vector<std::int16_t>{0}));
    ASSERT_TRUE(eventually([&] { return exists("engine.pid"); }));
    EXPECT_EQ(running(), 1);
    // A run from the menu leaves EngineTaskId at 0; RunStub is the one that stores the engine's
    // process id there.
    EXPECT_EQ(Mod::EngineTaskId, 0);
    write("release", "");
    EXPECT_TRUE(eventually([] { return running() == 0; }));
    const std::string out = read("QVRDOS.out");
    EXPECT_NE(out.find("cwd=" + data + "\n"), std::string::npos) << out;
    const auto argv = Mod::MakeCommandArgv();
    std::string args;
    for (std::size_t i = 1; i < argv.size(); ++i) args += (i > 1 ? " " : "") + argv[i];
    EXPECT_NE(out.find("args=" + args + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("oops\nworking\n"), std::string::npos) << "errors go with the output";
}

TEST_F(EngineRun, RunCommandWithoutQvrBatStartsNothing) {
    writeStandIn({});
    // The boxes come in this order: first the missing file, then the hint how to create it. The
    // profile check is not reached, so the list of checks stays empty.
    dialogs.answerBox(vb::vbOK, "File " + data + "/qvr.bat does not exist.")
        .answerBox(vb::vbOK, data + "/qvr.bat not found.  Please use the QVRsetup button or command "
                                    "to create it.");
    Mod::QVRcontrol::mnuExecuteQVR_Click();
    EXPECT_EQ(dialogs.boxes.back().title, "Talvo_MDI error opening qvr.bat");
    EXPECT_TRUE(checks.empty());
    EXPECT_EQ(running(), 0);
    EXPECT_FALSE(exists("QVRDOS.out"));
}

TEST_F(EngineRun, RunCommandSkipsTheProfileCheckOnlyForCustomSpeedWithLocalSearch) {
    writeStandIn({});
    writeBatchAndBat();
    // With a failing check a start proves that the check was skipped, not that it passed.
    checkPasses = false;
    Mod::Techen.CMDspeed = "3";
    Mod::QVRcontrol::mnuExecuteQVR_Click();
    EXPECT_EQ(checks.size(), 1u);
    EXPECT_FALSE(exists("QVRDOS.out")) << "a failing check starts nothing";

    // Speed 6 together with Flagoldb 1 is the pair that goes round the check. The count below
    // stays at the 1 left by the first click.
    Mod::Techen.CMDspeed = "6";
    Mod::Techen.Flagoldb = 1;
    Mod::QVRcontrol::mnuExecuteQVR_Click();
    EXPECT_EQ(checks.size(), 1u) << "no check";
    EXPECT_TRUE(eventually([&] { return exists("engine.pid"); }));
}

// RunStub refuses only when the check fails and the run depends on profiles. It copies the record
// it is given into Techen after that decision, so a refusal leaves Techen as it was.
TEST_F(EngineRun, RunStubRefusesAFailedProfileOnlyForRunsFromProfiles) {
    writeStandIn({});
    Mod::BatchName = "b";
    write("b.spc", "x\n");
    Mod::CurSample = 1;
    checkPasses = false;
    struct Case {
        std::string speed;
        std::int16_t flagoldb;
        bool starts;
    };
    // The check fails in every row, so the last column tells whether the speed heeds it: 3 starts
    // all the same, 0, p and x are refused, and 6 starts with Flagoldb 1 but not with 2.
    const Case cases[] = {{"3", 0, true},  {"0", 0, false}, {"p", 0, false},
                          {"x", 0, false}, {"6", 1, true},  {"6", 2, false}};
    for (const Case& c : cases) {
        // A process id file left by an earlier row would end the wait below before the new engine
        // had started.
        fs::remove(path(data) / "engine.pid");
        Mod::Techen.CMDspeed = c.speed;
        Mod::Techen.Flagoldb = c.flagoldb;
        Mod::Techen.fwhm = 0;
        Mod::RunSettings passed = Mod::Techen;
        passed.fwhm = 7;  // marks the record handed in
        if (!c.starts) dialogs.answerBox(vb::vbOK, "Bad PRF file for sample number  1");
        Mod::RunStub(passed);
        if (c.starts) {
            EXPECT_TRUE(eventually([&] { return exists("engine.pid"); })) << c.speed;
            EXPECT_EQ(Mod::EngineTaskId, pidIn("engine.pid")) << c.speed;
            EXPECT_EQ(Mod::Techen.fwhm, 7) << "Techen becomes the record passed in";
        } else {
            EXPECT_EQ(dialogs.boxes.back().title, "RunStub error") << c.speed;
            EXPECT_NE(Mod::Techen.fwhm, 7) << "Techen unchanged";
        }
        Mod::StopAllEngineProcesses();
    }
    // Without the batch file the command line is empty.
    fs::remove(path(data) / "b.spc");
    // The check passes now, so the only reason left for the refusal is the empty command.
    checkPasses = true;
    Mod::Techen.CMDspeed = "3";
    Mod::RunSettings passed = Mod::Techen;
    passed.fwhm = 5;
    dialogs.answerBox(vb::vbOK, "Something wrong with command");
    Mod::RunStub(passed);
    // Unlike after a failed check, Techen has already become the record passed in when the empty
    // command is noticed.
    EXPECT_EQ(Mod::Techen.fwhm, 5);
    EXPECT_EQ(running(), 0);
}

TEST_F(EngineRun, AProgramStartedElsewhereIsNeitherCountedNorStopped) {
    const std::string program = writeStandIn({{}, false, false, true});
    // The same program is started past Mod, so no engine id is recorded for it. Neither its path
    // nor its name may be enough to count or stop it.
    platform::ProcessSpec spec;
    spec.argv = {program};
    spec.workDir = data;
    auto outside = platform::Process::start(spec);
    ASSERT_TRUE(outside);
    EXPECT_EQ(running(), 0);
    EXPECT_FALSE(Mod::StopEngine()) << "nothing asked";
    Mod::KillProcess("qvr.exe");
    EXPECT_TRUE(outside->running());
    // The fixture's TearDown does not reach this process, so the test ends it itself.
    outside->stop(500);
}

// The program ended by an exit that passes by its end routine (Qt exits so when the display
// goes) stops the engines it started all the same.
TEST_F(EngineRun, AnExitWithoutTheEndRoutineStopsTheEngines) {
    const std::string program = writeStandIn({{}, false, false, true});
    // The program in a process of its own, which starts the engine and exits.
    const pid_t front = ::fork();
    ASSERT_GE(front, 0);
    if (front == 0) {
        // The failure exits use _Exit, which runs no exit handlers, and have codes of their own.
        // The exit with 1 runs the handlers but does not unwind the test, so TearDown cannot be
        // what stops the engine.
        if (Mod::StartEngineProcess({program}, data, data + "/out.txt") == 0) std::_Exit(3);
        if (!eventually([&] { return exists("engine.pid"); })) std::_Exit(4);
        std::exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(front, &status, 0), front);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 1);
    const int engine = pidIn("engine.pid");
    ASSERT_GT(engine, 0);
    EXPECT_TRUE(gone(engine));
    // Clean-up for a failed expectation: the parent's Mod has no record of this engine and would
    // leave it running.
    if (alive(engine)) ::kill(engine, SIGKILL);
}

TEST_F(EngineRun, StopEngineAsksAndStopsTheEngineWithItsChild) {
    writeStandIn({{}, true, true});
    writeBatchAndBat();
    Mod::QVRcontrol::mnuExecuteQVR_Click();
    // Waiting for the child's file matters, as both ids are read next and the stop must be tested
    // on the whole pair.
    ASSERT_TRUE(eventually([&] { return exists("child.pid"); }));
    const int engine = pidIn("engine.pid"), child = pidIn("child.pid");
    std::int16_t found = 0;
    // The name is compared without regard to letter case or outer blanks, but with its extension.
    // The result is the number of matches, and found becomes -1 when the given id is among them.
    EXPECT_EQ(Mod::Module2::GetProcesses(" QVR.EXE ", engine, found), 1);
    EXPECT_EQ(found, -1);
    EXPECT_EQ(Mod::Module2::GetProcesses("qvr", engine, found), 0) << "no extension, no match";

    dialogs.answerBox(vb::vbNo, "qvr.exe is running. Do you want to terminate this process?");
    // True means that an engine is still running, here because the answer was No; after Yes the
    // result is false.
    EXPECT_TRUE(Mod::StopEngine());
    EXPECT_EQ(dialogs.boxes.back().title, "GetQVRintVersion");
    EXPECT_TRUE(alive(engine));

    dialogs.answerBox(vb::vbYes);
    EXPECT_FALSE(Mod::StopEngine());
    EXPECT_EQ(running(), 0);
    EXPECT_TRUE(gone(engine));
    EXPECT_TRUE(gone(child));
}

// Only generation 5 warns. Blanks and round brackets count, square ones do not, and each warning
// has its line break on a different side: after the text for blanks, before it for brackets.
TEST_F(EngineRun, PathWarningsOnlyOnTheOldestSystems) {
    struct Case {
        std::int16_t os;
        std::string path, warning;
    };
    const Case cases[] = {
        {5, "/d a/x", "QVR does not run if there are spaces in the pathname\r\n"},
        {5, "/d(1)", "\r\nQVR does not run if there are brackets in the pathname"},
        {5, "/d[1]/x", ""},
        {7, "/d a(1)", ""},
        {6, "/d a(1)", ""},
    };
    for (const Case& c : cases) {
        Mod::OSgeneration = c.os;
        const std::size_t before = dialogs.boxes.size();
        if (!c.warning.empty()) dialogs.answerBox(vb::vbOK, c.warning);
        Mod::DOSpathname(c.path);
        // Counting the boxes also catches a warning too many, which comparing the last box alone
        // would miss.
        ASSERT_EQ(dialogs.boxes.size(), before + (c.warning.empty() ? 0 : 1)) << c.path;
        if (!c.warning.empty()) {
            // Only the beginning is compared, as long as the expected warning.
            EXPECT_EQ(dialogs.boxes.back().prompt.substr(0, c.warning.size()), c.warning);
            EXPECT_EQ(dialogs.boxes.back().title, "Executing QVR error (DOSpathname)");
        }
    }
}

// The version is the whole number after "QVR v", so v9.4g gives 9 and v10.1 gives 10. The banner
// need not be the first line, and its outer blanks are cut. Neither "qvr v9" nor "QVR 9.4" counts,
// which leaves version 0 and an empty banner.
TEST_F(EngineRun, VersionProbeReadsTheBannerAndLeavesNoFiles) {
    struct Case {
        std::vector<std::string> lines;
        bool sleeps;
        std::int16_t version;
        std::string banner;
    };
    std::vector<std::string> eleven(11, "more");
    std::vector<std::string> withBanner = {"", "QVR v9.4g x "};
    withBanner.insert(withBanner.end(), eleven.begin(), eleven.end());
    const Case cases[] = {
        {withBanner, false, 9, "QVR v9.4g x"},
        {{"QVR v10.1"}, false, 10, "QVR v10.1"},
        {{"qvr v9", "QVR 9.4"}, false, 0, ""},
        {{"QVR v9.6i", "a", "b"}, true, 9, "QVR v9.6i"},
    };
    for (const Case& c : cases) {
        writeStandIn({c.lines, false, false, c.sleeps});
        fs::remove(path(data) / "engine.pid");
        // The engine directory is counted before and after, so a temporary file left there by the
        // probe would show.
        const auto engBefore = std::distance(fs::directory_iterator(eng), fs::directory_iterator());
        // The old text must be replaced even when no banner is found.
        std::string banner = "old";
        EXPECT_EQ(Mod::GetQVRintVersion(banner), c.version) << c.banner;
        EXPECT_EQ(banner, c.banner);
        EXPECT_EQ(std::distance(fs::directory_iterator(eng), fs::directory_iterator()), engBefore);
        EXPECT_EQ(listing(), (std::vector<std::string>{"engine.pid"})) << "only the stand-in's own";
        EXPECT_TRUE(gone(pidIn("engine.pid"))) << "the probe stopped the engine";
    }
    EXPECT_EQ(Mod::VersionOfBanner("x"), 0);
}

TEST_F(EngineRun, VersionProbeWithoutEngine) {
    dialogs.answerBox(vb::vbOK, "There is no QVR.EXE available in path " + eng +
                                    ", you cannot run any simulations or fits without QVR!");
    std::string banner = "old";
    // No engine is -1, distinct from 0 for an engine that printed no usable banner.
    EXPECT_EQ(Mod::GetQVRintVersion(banner), -1);
    EXPECT_EQ(banner, "");
    EXPECT_EQ(dialogs.boxes.back().title, "GetQVRintVersion");
}

TEST_F(EngineRun, VersionProbeOfTheRealEngine) {
    const path real = path(TALVO_BUILD_DIR) / "engine" / "driver" / "qvr";
    ASSERT_TRUE(fs::exists(real)) << real;
    // The link puts the built engine where the probe looks for it, in the test's own engine
    // directory. The engine must have been built before this test runs.
    fs::create_symlink(real, path(eng) / "qvr");
    std::string banner;
    EXPECT_EQ(Mod::GetQVRintVersion(banner), 9);
    EXPECT_EQ(banner, "QVR v9.6i 30Riz16 rev 30Riz16");
}

}  // namespace
