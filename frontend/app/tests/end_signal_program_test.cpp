// The end the system asks for (SIGTERM at the end of a desktop session): talvo ends as its
// exit does, without questions and without saving settings, and the engines it started go too.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/platform/process.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/run_settings.hpp"

namespace {

namespace fs = std::filesystem;
using talvo_program::ProgramTest;

bool alive(pid_t pid) {
    return pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH);
}

// The engine program of a folder: a script that notes its process id, then does what it is
// given.
void writeEngine(const fs::path& folder, const std::string& body) {
    const fs::path program = folder / "qvr";
    fs::remove(program);
    std::ofstream(program) << "#!/bin/sh\necho $$ > '" << (folder / "engine.pid").string() << "'\n" << body;
    ::chmod(program.c_str(), 0755);
}

pid_t enginePid(const fs::path& folder, int waitMs) {
    const std::int64_t until = platform::monotonicMs() + waitMs;
    while (platform::monotonicMs() < until) {
        if (auto text = platform::readText((folder / "engine.pid").string()); text && !text->empty())
            return static_cast<pid_t>(std::stol(*text));
        platform::sleepMs(20);
    }
    return 0;
}

// The real program, started offscreen in a copy of an example the engine has run, with an
// engine directory and a settings folder of its own.
class TalvoProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("talvo_end_" + std::to_string(getpid()) + "_" + info->name());
        fs::remove_all(root);
        for (const char* d : {"data", "engine", "config"}) fs::create_directories(root / d);
        for (const auto& e : fs::directory_iterator(std::string(TALVO_EXAMPLE_RUNS) + "/rbs-au-si"))
            fs::copy(e.path(), root / "data" / e.path().filename());
        for (const auto& e : fs::directory_iterator(QVR_HOME_DIR))
            fs::create_symlink(e.path(), root / "engine" / e.path().filename());
    }
    void TearDown() override {
        if (talvo) talvo->stop(1000);
        const pid_t engine = enginePid(root / "engine", 0);
        if (alive(engine)) ::kill(engine, SIGKILL);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void startTalvo() {
        platform::ProcessSpec spec;
        spec.argv = {TALVO_PROGRAM};
        spec.workDir = (root / "data").string();
        spec.outputFile = (root / "talvo.out").string();
        spec.environment = {"QT_QPA_PLATFORM=offscreen", "PATHQVR=" + (root / "engine").string(),
                            "XDG_CONFIG_HOME=" + (root / "config").string()};
        std::string why;
        talvo = platform::Process::start(spec, &why);
        ASSERT_TRUE(talvo) << why;
    }
    // SIGTERM to the program; it must end of itself, normally.
    void terminate() {
        ASSERT_EQ(::kill(talvo->pid(), SIGTERM), 0);
        ASSERT_EQ(talvo->wait(30000), platform::Process::Wait::Exited) << "talvo went on after SIGTERM";
        EXPECT_FALSE(talvo->signalled()) << "talvo was killed by the signal instead of ending";
        EXPECT_EQ(talvo->exitStatus().value_or(-1), 0);
    }
    // Nothing of the exit's saving: no settings file, no registry values.
    void nothingSaved() {
        EXPECT_FALSE(fs::exists(root / "data" / "talvo.ini"));
        for (const auto& e : fs::recursive_directory_iterator(root / "config")) {
            if (!e.is_regular_file()) continue;
            EXPECT_EQ(platform::readText(e.path().string()).value_or("").find("filepath"), std::string::npos)
                << e.path();
        }
    }

    fs::path root;
    std::optional<platform::Process> talvo;
};

// While the start-up waits for the engine's banner, the engine it started is stopped with it.
TEST_F(TalvoProgram, SigtermDuringTheStartUpEndsItAndTheEngineItStarted) {
    writeEngine(root / "engine", "exec sleep 60\n");
    startTalvo();
    const pid_t engine = enginePid(root / "engine", 20000);
    ASSERT_GT(engine, 0) << "the start-up did not start the engine";
    ASSERT_TRUE(alive(engine));
    terminate();
    EXPECT_FALSE(alive(engine)) << "the engine talvo started outlived it";
    nothingSaved();
}

// Idle in its window loop after the start-up: the program ends as its exit does.
TEST_F(TalvoProgram, SigtermInTheWindowLoopEndsItWithoutQuestions) {
    writeEngine(root / "engine", "echo ' QVR v9.6i 30Riz16 rev 30Riz16'\nread x\n");
    startTalvo();
    ASSERT_GT(enginePid(root / "engine", 20000), 0);
    // The start-up over: it wrote its chain settings and probed the engine; the loop runs.
    platform::sleepMs(2000);
    ASSERT_TRUE(talvo->running()) << platform::readText((root / "talvo.out").string()).value_or("");
    terminate();
    nothingSaved();
}

// An engine the program started for the interactive simulation (repeat mode) goes with the
// program's end, and the end asks nothing.
class EndOfProgram : public ProgramTest {
  protected:
    EndOfProgram() { user.keepWarnings = true; }
};

TEST_F(EndOfProgram, TheEndStopsTheRepeatModeEngineAndAsksNothing) {
    copyExampleRun("rbs-au-si");
    start();
    openBatch("ausi.spc");
    writeEngine(engine, "exec sleep 60\n");
    const std::size_t from = user.shown.size();
    Mod::Techen.CMDspeed = "0";
    Mod::RunStub(Mod::Techen);
    const pid_t pid = enginePid(engine, 10000);
    ASSERT_GT(pid, 0) << boxesSince(from);
    ASSERT_GT(Mod::Module2::GetProcesses(Mod::kEngineImage), 0);
    const std::string stored = EllReg::GetRegValue(EllReg::HKEY_CURRENT_USER, EllReg::TalvoKey, "filepath");

    MainWindows::RequestEnd();
    EXPECT_TRUE(MainWindows::EndRequested());
    EXPECT_EQ(Mod::Module2::GetProcesses(Mod::kEngineImage), 0);
    EXPECT_FALSE(alive(pid));
    MainWindows::EndWithoutQuestions();
    EXPECT_FALSE(forms::isLoaded<Talvo_MDI>());
    EXPECT_FALSE(forms::isLoaded<QVRcontrol>());
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    EXPECT_FALSE(fs::exists(fs::path(data) / "talvo.ini"));
    EXPECT_EQ(EllReg::GetRegValue(EllReg::HKEY_CURRENT_USER, EllReg::TalvoKey, "filepath"), stored);
    EXPECT_EQ(EllReg::GetRegValue(EllReg::HKEY_CURRENT_USER, EllReg::TalvoKey, "datafileformat"), "Not Found");
}

}  // namespace
