// Stopping a run and the checks of the run set-up, as a user meets them in the running program
// on folders our engine wrote: the README fit of ni-au-on-si stopped from the toolbar leaves the
// folder's result batch as the last finished run wrote it, and the Setup key in a folder
// without qvr.bat says so once.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/windows/setup_windows.hpp"

namespace {

namespace fs = std::filesystem;
using talvo_program::ProgramTest;

class RunStop : public ProgramTest {
  protected:
    RunStop() { user.keepWarnings = true; }
    void TearDown() override {
        Mod::KillProcess(Mod::kEngineImage);
        ProgramTest::TearDown();
    }
    std::string file(const std::string& name) const {
        return platform::readText((fs::path(data) / name).string()).value_or("");
    }
    void choose(const std::string& name) {
        forms::Menu* entry = forms::the<QVRcontrol>().findMenu(name);
        ASSERT_NE(entry, nullptr) << name;
        ASSERT_TRUE(entry->choose()) << name;
        vb::DoEvents();
    }
    std::size_t warningsLike(const std::string& text, std::size_t from) const {
        std::size_t n = 0;
        for (std::size_t i = from; i < Mod::WarningLog.size(); ++i)
            n += Mod::WarningLog[i].find(text) != std::string::npos;
        return n;
    }
};

// The README's fit of ni-au-on-si, run from Run QVR > Run QVR.BAT and stopped with the toolbar's
// Run QVR key while the engine grows its result batch: only the engine the program started
// ends, no partial result batch is left, and the result batch is the one the last finished run
// wrote.
TEST_F(RunStop, AStoppedFitLeavesNoPartialResultBatch) {
    copyExampleRun("ni-au-on-si");
    const std::string spx = file("nias.spx");
    ASSERT_FALSE(spx.empty());
    start();
    openBatch("nias.spc");
    ASSERT_EQ(Mod::BatchName, "nias");
    useFitExampleRunSettings();
    ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("QVRsetup"));
    forms::the<qvrsetup>().Command1_Click();
    ASSERT_NE(file("qvr.bat").find("'nias' 6"), std::string::npos) << file("qvr.bat");
    choose("mnuExecuteQVR");
    ASSERT_TRUE(engineRuns()) << boxesSince();
    const fs::path partial = fs::path(data) / "nias.spx.part";
    ASSERT_TRUE(runUntil([&] { return fs::exists(partial) || !engineRuns(); }, 120000));
    ASSERT_TRUE(engineRuns()) << "the fit ended before it could be stopped";
    ASSERT_TRUE(fs::exists(partial));
    // "qvr.exe is running. Do you want to terminate this process?"
    user.boxAnswers.push_back(vb::vbYes);
    ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("RunQvr"));
    vb::DoEvents();
    EXPECT_NE(boxesSince().find("terminate this process"), std::string::npos) << boxesSince();
    EXPECT_FALSE(engineRuns());
    EXPECT_FALSE(fs::exists(partial));
    EXPECT_EQ(file("nias.spx"), spx);
}

// The Setup key in a folder the engine ran without qvr.bat: the warnings page says once that
// the file is missing, and no check is made of a file with no name.
TEST_F(RunStop, SetupInAFolderWithoutTheCommandFileWarnsOnce) {
    copyExampleRun("rbs-au-si");
    start();
    openBatch("ausi.spc");
    fs::remove(fs::path(data) / "qvr.bat");
    const std::size_t from = Mod::WarningLog.size();
    ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("QVRsetup"));
    vb::DoEvents();
    EXPECT_EQ(warningsLike("File qvr.bat does not exist.", from), 1u);
    EXPECT_EQ(warningsLike("File  does not exist.", from), 0u);
    // A name that is no name is not looked up, and not reported.
    std::int16_t mode = 0;
    EXPECT_FALSE(Mod::FileExists("", mode));
    EXPECT_FALSE(Mod::FileExists("  ", mode));
    EXPECT_EQ(warningsLike("does not exist", from), 1u);
    forms::Unload<qvrsetup>();
}

}  // namespace
