// The engine console while a run goes: started through the run command of the running program,
// it shows the engine's lines as they come and starts each run empty.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/elem_curves.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/command_line.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/setup_windows.hpp"

namespace {

namespace fs = std::filesystem;
using talvo_program::ProgramTest;

bool engineRunning() {
    return Mod::Module2::GetProcesses(Mod::kEngineImage) > 0;
}

class EngineConsole : public ProgramTest {
  protected:
    EngineConsole() { user.keepWarnings = true; }
    void TearDown() override {
        Mod::KillProcess(Mod::kEngineImage);
        ProgramTest::TearDown();
    }

    // Real time passes (and the window timers' clock with it) until the condition holds or the
    // time is up; whether it held.
    bool waitFor(const std::function<bool()>& condition, int ms) {
        const std::int64_t until = platform::monotonicMs() + ms;
        while (!condition()) {
            if (platform::monotonicMs() > until) return false;
            platform::sleepMs(20);
            driver.advance(20);
            vb::DoEvents();
        }
        return true;
    }
    static std::string shown() { return forms::the<QVRDOS>().RichTextBox1.Text(); }

    // The engine program of the engine directory replaced by a script (after the start-up's
    // version probe has read the real engine's banner).
    void standInEngine(const std::string& script) {
        const fs::path program = fs::path(engine) / "qvr";
        fs::remove(program);
        std::ofstream(program) << "#!/bin/sh\n" << script;
        ::chmod(program.c_str(), 0755);
    }

    // The toolbar's Run QVR key.
    void runQvr() {
        ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("RunQvr"));
        vb::DoEvents();
    }
};

TEST_F(EngineConsole, ShowsTheLinesOfASlowEngineWhileItRunsAndStartsEachRunEmpty) {
    copyExampleRun("rbs-au-si");
    // What the last run left: its output, shown by the console with its end caption.
    std::ofstream(fs::path(data) / "QVRDOS.out") << " old run line\n QVR FINISHED long ago\n";
    start();
    openBatch("ausi.spc");
    RunWindows::ShowQVRDOS();
    vb::DoEvents();
    ASSERT_NE(shown().find("old run line"), std::string::npos);
    ASSERT_EQ(forms::the<QVRDOS>().Caption().rfind("QVR FINISHED!", 0), 0u);

    standInEngine("echo ' first line of the run'\nsleep 2\necho ' second line'\nsleep 2\n");
    const std::size_t from = user.shown.size();
    runQvr();
    ASSERT_TRUE(engineRunning()) << boxesSince(from);
    // At once: nothing of the last run, and a caption of a running engine.
    EXPECT_EQ(shown().find("old run line"), std::string::npos) << shown();
    EXPECT_EQ(forms::the<QVRDOS>().Caption().find("QVR FINISHED"), std::string::npos);
    // The first line comes while the engine still runs; the second follows.
    ASSERT_TRUE(waitFor([] { return shown().find("first line of the run") != std::string::npos; }, 3000))
        << shown();
    EXPECT_TRUE(engineRunning());
    EXPECT_EQ(shown().find("second line"), std::string::npos);
    EXPECT_NE(forms::the<QVRDOS>().Caption().find("QVR still running"), std::string::npos);
    ASSERT_TRUE(waitFor([] { return shown().find("second line") != std::string::npos; }, 5000)) << shown();
    // The end: the console says so.
    ASSERT_TRUE(waitFor([] { return forms::the<QVRDOS>().Caption().rfind("QVR FINISHED!", 0) == 0; }, 8000))
        << forms::the<QVRDOS>().Caption();
    // The only boxes: the warnings that the folder had no qvr.bat yet, which the run writes.
    for (std::size_t i = from; i < user.shown.size(); ++i)
        EXPECT_EQ(user.shown[i].text, "File qvr.bat does not exist. (press Cancel to silence this message)");
}

// The shipped fit example run from the front end as its README says: the set-up's settings of
// its command line written to qvr.bat, then Run QVR; the engine's lines are in the console
// before the engine has ended.
TEST_F(EngineConsole, TheRealEngineFittingNiAuOnSiShowsItsLinesBeforeItEnds) {
    copyExampleRun("ni-au-on-si");
    if (!fs::exists(fs::path(data) / "qvr.prf")) GTEST_SKIP() << "the fit example ships no starting profile";
    start();
    openBatch("nias.spc");
    ASSERT_EQ(Mod::BatchName, "nias");
    // The settings of `qvr nias 6 0 1 0 0 1 n 1 0`, written by the set-up window.
    const auto tcnBefore = platform::readLines(fs::path(data) / "qvr.tcn");
    useFitExampleRunSettings();
    ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("QVRsetup"));
    forms::the<qvrsetup>().Command1_Click();
    const auto bat = platform::readLines(fs::path(data) / "qvr.bat");
    ASSERT_TRUE(bat && bat->size() >= 2);
    const std::vector<std::string> argv = Mod::CommandOfBAT(*bat);
    EXPECT_EQ(std::vector<std::string>(argv.begin() + (argv.empty() ? 0 : 1), argv.end()),
              (std::vector<std::string>{"nias", "6", "0", "1", "0", "0", "1", "n", "1", "0"}))
        << (*bat)[1];

    // The custom run keeps the example's technical file (the set-up's technical window shows
    // and saves the file it read): the engine fits, not a simulation of default values.
    const auto tcnAfter = platform::readLines(fs::path(data) / "qvr.tcn");
    ASSERT_TRUE(tcnBefore && tcnAfter && !tcnAfter->empty());
    EXPECT_EQ(std::stoi(tcnAfter->front()), std::stoi(tcnBefore->front())) << "line 1: the annealing mode";

    const std::size_t from = user.shown.size();
    runQvr();
    ASSERT_TRUE(engineRunning()) << boxesSince(from);
    bool linesWhileRunning = false;
    waitFor([&] {
        if (!engineRunning()) return true;
        linesWhileRunning = shown().find("QVR v") != std::string::npos;
        return linesWhileRunning;
    }, 120000);
    EXPECT_TRUE(linesWhileRunning) << "the console stayed without engine lines until the engine ended:\n"
                                   << shown();
    ASSERT_TRUE(waitFor([] { return !engineRunning(); }, 300000));
    ASSERT_TRUE(waitFor([] { return forms::the<QVRDOS>().Caption().rfind("QVR FINISHED!", 0) == 0; }, 5000));
    EXPECT_NE(shown().find("QVR v"), std::string::npos) << shown();
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);

    // The set-up wrote point-by-point profiles on into the technical file the fit reads, so the
    // fit wrote the elemental profiles: Plot Elemental Profiles draws them without a box.
    const auto tcn = platform::readLines(fs::path(data) / "qvr.tcn");
    ASSERT_TRUE(tcn && tcn->size() >= 22);
    EXPECT_EQ(std::stoi((*tcn)[21]), 1) << "line 22: point-by-point profiles";
    const std::size_t plotted = user.shown.size();
    ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("ele"));
    vb::DoEvents();
    EXPECT_EQ(boxCount(plotted), 0u) << boxesSince(plotted);
    EXPECT_EQ(Mod::NumElemCurves, 3) << "Ni, Au and Si";
}

}  // namespace
