// The hand-shake window driven as a user and the Simulation window would: its commands and
// indicators, the three steps of the timer on the test clock, the read-only check boxes, the
// file-error box, and whole repeat-mode runs against the stand-in engine and the real one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "frontend/main/session.hpp"
#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/process.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/tests/engine_fixture.hpp"
#include "frontend/runtime/viewer.hpp"
#include "frontend/simulation/hand_shake.hpp"
#include "frontend/simulation/tests/sim_fixture.hpp"
#include "frontend/simulation/windows/simulate2.hpp"
#include "frontend/simulation/windows/tests/sim_run.hpp"

namespace {

namespace fs = std::filesystem;
using Simulation::Lbl2Cap;

class Simulate2Test : public run_test::EngineTest {
  protected:
    void SetUp() override {
        Mod::BeginSession();
        EngineTest::SetUp();
        config = std::make_unique<sim_test::ScopedConfigHome>((root / "config").string());
        Simulation::setSimulationLink(&link);
        Simulation::plotfit().Show = [this] { ++plotShows; };
        Simulation::plotfit().Command7_Click = [this] { ++refreshes; };
        Simulation::ElapsedClockMs = [this] { return user.clock().now(); };
        previousViewer = vb::setViewer(&viewer);
        Mod::BatchName = "abc";
        Mod::NumSamples = 1;
        Mod::CurSample = 1;
        Mod::Samples.resize(2);
        Mod::Techen.FromQVRprf = -1;
    }
    void TearDown() override {
        forms::Forms::reset();
        EXPECT_TRUE(user.boxes.done()) << "a scripted answer was not used";
        Mod::StopAllEngineProcesses();
        Simulation::setSimulationLink(nullptr);
        Simulation::plotfit() = {};
        Simulation::ElapsedClockMs = [] { return platform::monotonicMs(); };
        vb::setViewer(previousViewer);
        config.reset();
        EngineTest::TearDown();
    }

    Simulate2& window() { return forms::the<Simulate2>(); }
    // An engine process of this front end that runs until the test ends.
    std::int32_t startIdleEngine() {
        const std::string program = writeStandIn({{}, false, false, true});
        const std::int32_t pid = Mod::StartEngineProcess({program}, data, data + "/QVRDOS.out");
        EXPECT_NE(pid, 0);
        return pid;
    }
    int rsc(const std::string& name, int mode) { return window().RSCArchiveBit1(name, mode); }
    std::string steps() {
        Simulate2& w = window();
        return w.Label4(1).Caption() + "|" + w.Label4(2).Caption() + "|" + w.Label4(3).Caption();
    }
    // Ticks the timer (and lets the engine run) until the condition holds, within a bound.
    template <class F>
    bool tickUntil(F condition, int ms = 20000) {
        return sim_test::tickUntil(user, condition, ms);
    }
    void shot(forms::Form& f, const std::string& name) {
        EXPECT_FALSE(forms::testkit::saveScreenshot(f, name).empty()) << name;
    }

    forms::testkit::Driver user;
    Simulation::RecordingSimulationLink link;
    vb::RecordingViewer viewer;
    vb::Viewer* previousViewer = nullptr;
    int plotShows = 0, refreshes = 0;
    std::unique_ptr<sim_test::ScopedConfigHome> config;
};

TEST_F(Simulate2Test, LoadShowsTheWatchedFilesAndTheStoppedTimer) {
    Mod::WindowRect(Mod::Win::Simulate2).Left = 1500;
    Mod::WindowRect(Mod::Win::Simulate2).Top = 900;
    write("qvr.prf", "1\n1000 1\n");
    Simulate2& w = window();
    EXPECT_EQ(w.Caption(), "Simulation Window");
    EXPECT_TRUE(Mod::WindowRect(Mod::Win::Simulate2).Open);
    EXPECT_FLOAT_EQ(w.Left(), 1500);
    EXPECT_FLOAT_EQ(w.Top(), 900);
    EXPECT_EQ(w.WatchedFile(), "qvr.prf");
    EXPECT_EQ(w.ResultFile(), "abc01.res");
    EXPECT_EQ(w.Label3.Caption(), "qvr.prf exists");
    EXPECT_EQ(w.Label5(0).Caption(), "talk.w does not exist");
    EXPECT_EQ(w.Label5(1).Caption(), "talk.n does not exist");
    EXPECT_EQ(w.Label5(2).Caption(), "abc01.res does not exist");
    EXPECT_EQ(w.Label4(0).Caption(), "Timer stopped");
    EXPECT_FALSE(w.Label4(0).Font().Bold);
    EXPECT_EQ(steps(), "||");
    EXPECT_FALSE(w.Timer1.Enabled());
    EXPECT_EQ(w.Command1(1).Caption(), "Start Simulation");
    EXPECT_EQ(w.Check1(0).Value(), forms::vbChecked) << "a profile never cleared is changed";
    EXPECT_EQ(w.Check1(1).Value(), forms::vbUnchecked) << "a missing file is unchecked";
    EXPECT_EQ(w.Command2(0).ToolTipText(),
              "Write talk.w with \"w\" in (QVR executes if qvr.prf write time changes)");
    shot(w, "simulate2.png");

    w.Move(2000, 1100, w.Width(), w.Height());
    w.Command1_Click(0);
    EXPECT_FALSE(forms::isLoaded<Simulate2>());
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::Simulate2).Open);
    EXPECT_EQ(Mod::WindowRect(Mod::Win::Simulate2).Left, 2000);
    EXPECT_EQ(Mod::WindowRect(Mod::Win::Simulate2).Top, 1100);
}

TEST_F(Simulate2Test, StartProfileAndTheNamesOfASample) {
    Mod::Samples[1].MatrixCount = 2;
    Mod::Samples[1].MoleculeCount = 1;
    user.click(window().Command2(4));
    EXPECT_EQ(read("qvr.prf"), "1\n25000 1 1 1\n");
    Mod::Samples[1].MatrixCount = 1;
    Mod::Samples[1].MoleculeCount = 0;
    user.click(window().Command2(4));
    EXPECT_EQ(read("qvr.prf"), "1\n25000 1\n");

    Mod::CurSample = 2;  // outside the batch
    user.boxes.answerBox(vb::vbOK, "Unknown error (filename=talk.w or qvr.prf)");
    user.click(window().Command2(4));
    EXPECT_EQ(user.boxes.boxes.back().title, "Simulate2.Command2");
    forms::Forms::reset();

    Mod::BatchName = "abcdef";
    Mod::NumSamples = 100;
    Mod::Samples.resize(101);
    Mod::CurSample = 100;
    Mod::Techen.FromQVRprf = 0;
    EXPECT_EQ(window().WatchedFile(), "abca0.prf");
    EXPECT_EQ(window().ResultFile(), "abca0.res");
    forms::Forms::reset();
    Mod::Techen.FromQVRprf = -1;
    EXPECT_EQ(window().WatchedFile(), "qvr.prf");
}

TEST_F(Simulate2Test, ThreeTicksWalkTheHandShakeSteps) {
    write("qvr.prf", "1\n1000 1\n");
    write("talk.w", "r\n");
    write("abc01.res", "report\n");
    link.procNumber = startIdleEngine();
    link.caption = Lbl2Cap(4);
    Simulate2& w = window();
    EXPECT_EQ(w.Command1(1).Caption(), "QVR Running");
    user.click(w.Label1);
    ASSERT_TRUE(w.Timer1.Enabled());

    user.advance(200);
    EXPECT_EQ(steps(), "Profile file qvr.prf saved.|Demand new simulation|Simulation pending");
    EXPECT_EQ(read("talk.w"), "r\n");
    EXPECT_EQ(rsc("qvr.prf", 0), 0) << "the profile's mark cleared";
    EXPECT_EQ(link.caption, Lbl2Cap(4));
    EXPECT_TRUE(w.Timer1.Enabled()) << "enabled again after the tick";

    user.advance(200);
    EXPECT_EQ(steps(),
              "Profile file qvr.prf saved+.|New simulation demanded|Simulation in progress");
    EXPECT_EQ(rsc("talk.w", 0), 0);
    EXPECT_EQ(link.caption, Lbl2Cap(1));
    EXPECT_EQ(refreshes, 0);

    user.advance(200);
    EXPECT_EQ(steps(), "Old profile file qvr.prf|Simulation finished|Results plotted");
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(plotShows, 1);
    EXPECT_EQ(w.Label2.Caption(), "400");
    EXPECT_EQ(link.caption, Lbl2Cap(3));
    EXPECT_EQ(rsc("abc01.res", 0), 0);
    shot(w, "simulate2_steps.png");

    user.advance(200);
    EXPECT_EQ(refreshes, 1) << "nothing changed since";
    EXPECT_EQ(link.caption, Lbl2Cap(3));
}

TEST_F(Simulate2Test, TickWithoutAnOpenHandShakeOnlyAdvancesTheStatus) {
    struct Case {
        const char* what;
        bool talkW, talkN, engine;
    };
    const Case cases[] = {{"talk.w missing", false, false, true},
                          {"talk.n present", true, true, true},
                          {"no engine", true, false, false}};
    const std::int32_t engine = startIdleEngine();
    for (const Case& c : cases) {
        fs::remove(fs::path(data) / "talk.w");
        fs::remove(fs::path(data) / "talk.n");
        if (c.talkW) write("talk.w", "r\n");
        if (c.talkN) write("talk.n", "n\n");
        write("qvr.prf", "1\n1000 1\n");
        write("abc01.res", "report\n");
        link.procNumber = c.engine ? engine : 0;
        Simulate2& w = window();
        w.Label1_Click();
        const std::pair<std::int16_t, std::int16_t> moves[] = {{4, 1}, {3, 2}, {0, 0}, {1, 2}};
        for (auto [from, to] : moves) {
            link.caption = Lbl2Cap(from);
            user.advance(200);
            EXPECT_EQ(link.caption, Lbl2Cap(to)) << c.what << " from " << from;
        }
        EXPECT_EQ(steps(), "||") << c.what;
        EXPECT_EQ(refreshes, 0) << c.what;
        forms::Forms::reset();
    }
}

TEST_F(Simulate2Test, CommandsWriteDeleteAndRefuseAStartWhileRunning) {
    Simulate2& w = window();
    for (const char* caption : {"QVR running", "QVR Running"}) {
        w.Command1(1).setCaption(caption);
        user.click(w.Command1(1));
        EXPECT_EQ(w.Command1(1).Caption(), caption);
        EXPECT_EQ(running(), 0) << caption;
        EXPECT_EQ(link.captionsSet, 0) << caption;
    }
    user.click(w.Command2(3));  // "D" without talk.w: no box
    EXPECT_FALSE(exists("talk.w"));
    const char* letters[] = {"r", "n", "t"};
    for (int i = 0; i < 3; ++i) {
        user.click(w.Command2(i));
        EXPECT_EQ(read("talk.w"), std::string(letters[i]) + "\n");
    }
    user.click(w.Command2(0));
    w.CheckFiles4Sim();
    EXPECT_EQ(w.Label5(0).Caption(), "talk.w exists: 'r'");
    EXPECT_EQ(w.Label5(0).ToolTipText(),
              "This box will show the state of Talvo: when QVR finishes, Talvo will display the "
              "result");
    user.click(w.Command2(3));
    EXPECT_FALSE(exists("talk.w"));
}

TEST_F(Simulate2Test, TimerLabelCheckBoxesAndTheFileLabels) {
    write("qvr.prf", "1\n1000 1\n");
    Simulate2& w = window();
    // A click on a check box while the timer is stopped keeps what the file says.
    ASSERT_EQ(w.Check1(0).Value(), forms::vbChecked);
    user.click(w.Check1(0));
    EXPECT_EQ(w.Check1(0).Value(), forms::vbChecked);
    user.click(w.Check1(2));
    EXPECT_EQ(w.Check1(2).Value(), forms::vbUnchecked);

    user.click(w.Label1);
    EXPECT_TRUE(w.Timer1.Enabled());
    EXPECT_EQ(w.Timer1.Interval(), 200);
    EXPECT_EQ(w.Label4(0).Caption(), "Timer running");
    EXPECT_TRUE(w.Label4(0).Font().Bold);
    EXPECT_EQ(w.Label1.ToolTipText(), "Click this text to stop the timer running!");
    user.click(w.Label1);
    EXPECT_FALSE(w.Timer1.Enabled());
    EXPECT_EQ(w.Timer1.Interval(), 0);
    EXPECT_EQ(w.Label4(0).Caption(), "Timer stopped");
    EXPECT_FALSE(w.Label4(0).Font().Bold);
    EXPECT_EQ(w.Label1.ToolTipText(), "Click this text to start the timer running!");

    // Right presses show a file, or say it is not there; left presses clear its mark.
    user.boxes.answerBox(vb::vbOK);
    user.rightClick(w.Label5(1));
    ASSERT_EQ(user.boxes.boxes.size(), 1u);
    EXPECT_EQ(user.boxes.boxes[0].prompt, "QVR control file " + data + "/talk.n appears not to exist");
    EXPECT_EQ(user.boxes.boxes[0].title, "Simulate2.label5(0).mousedown warning");
    write("talk.n", "n\n");
    user.rightClick(w.Label5(1));
    ASSERT_EQ(viewer.shown.size(), 1u);
    EXPECT_EQ(fs::path(viewer.shown[0]), fs::path(data) / "talk.n");
    user.boxes.answerBox(vb::vbOK, "Result file " + data + "/abc01.res appears not to exist");
    user.rightClick(w.Label5(2));
    EXPECT_EQ(rsc("talk.n", 0), 1);
    user.click(w.Label5(1));
    EXPECT_EQ(rsc("talk.n", 0), 0);
    user.click(w.Label3);
    EXPECT_EQ(rsc("qvr.prf", 0), 0);
    user.rightClick(w.Label3);
    ASSERT_EQ(viewer.shown.size(), 2u);
    EXPECT_EQ(fs::path(viewer.shown[1]).filename(), "qvr.prf");
}

TEST_F(Simulate2Test, ArchiveBitOfOneFileAndTheFileErrorBox) {
    Simulate2& w = window();
    EXPECT_EQ(rsc("abc01.res", 0), 0) << "missing";
    write("abc01.res", "report\n");
    EXPECT_EQ(rsc("abc01.res", 0), 1);
    EXPECT_EQ(rsc("abc01.res", 2), 0);
    EXPECT_EQ(rsc("abc01.res", 0), 0);
    EXPECT_EQ(rsc("abc01.res", 1), 0);
    EXPECT_EQ(rsc("abc01.res", 0), 1);

    // The platform cannot keep the marks: the store is a folder.
    fs::remove_all(root / "config" / "Talvo");
    fs::create_directories(root / "config" / "Talvo" / "archive");
    w.Label1_Click();
    ASSERT_TRUE(w.Timer1.Enabled());
    user.boxes.answerBox(vb::vbOK,
                         "Some file error has occurred:  filename = abc01.res, Cancel stops timer).");
    EXPECT_EQ(rsc("abc01.res", 2), -1);
    EXPECT_EQ(user.boxes.boxes.back().title, "Simulate2.RSCArchiveBit error");
    EXPECT_TRUE(w.Timer1.Enabled()) << "OK keeps the timer";
    user.boxes.answerBox(vb::vbCancel);
    EXPECT_EQ(rsc("abc01.res", 2), -1);
    EXPECT_FALSE(w.Timer1.Enabled());
    EXPECT_EQ(w.Label1.ToolTipText(), "Click this text to start the timer running!");
    EXPECT_EQ(w.Label4(0).Caption(), "Timer stopped");
    const std::size_t shown = user.boxes.boxes.size();
    Mod::WarningsShown = false;
    EXPECT_EQ(rsc("abc01.res", 1), -1);
    EXPECT_EQ(user.boxes.boxes.size(), shown) << "no box with warnings off";
}

TEST_F(Simulate2Test, OnlyTheEngineThisFrontEndStartedCounts) {
    const std::string program = writeStandIn({{}, false, false, true});
    platform::ProcessSpec spec;
    spec.argv = {program};
    spec.workDir = data;
    auto other = platform::Process::start(spec);
    ASSERT_TRUE(other);
    link.procNumber = other->pid();
    window().CheckFiles4Sim();
    EXPECT_EQ(window().Command1(1).Caption(), "Start Simulation");
    other->stop(1000);
}

class Simulate2RunTest : public Simulate2Test {
  protected:
    // A whole run: start, two saved profiles each simulated and plotted, then "t".
    void runHandShake(const std::string& profile) {
        write("qvr.ord", "1\n");
        Simulate2& w = window();
        user.click(w.Label1);
        user.click(w.Command2(0));
        user.click(w.Command1(1));
        EXPECT_EQ(w.Command1(1).Caption(), "QVR running");
        EXPECT_EQ(link.caption, Lbl2Cap(1));
        const std::int32_t engine = link.procNumber;
        ASSERT_NE(engine, 0) << read("QVRDOS.out");
        struct Stop {
            std::int32_t pid;
            ~Stop() {
                if (pid > 0) Mod::StopAllEngineProcesses();
            }
        } stop{engine};

        // The engine's first report; then every mark starts cleared, as the Simulation
        // window leaves them when it opens, once the report has stopped changing (the engine
        // waits for a change then).
        ASSERT_TRUE(tickUntil([&] { return exists(w.ResultFile()); })) << read("QVRDOS.out");
        ASSERT_TRUE(tickUntil([&] { return w.Command1(1).Caption() == "QVR Running"; }));
        ASSERT_TRUE(tickUntil([&] {
            for (const std::string& f : {w.WatchedFile(), std::string("talk.w"), w.ResultFile()})
                rsc(f, 2);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return rsc(w.ResultFile(), 0) == 0;
        }));
        const int before = refreshes;
        std::vector<std::string> elapsed;
        for (int k = 1; k <= 2; ++k) {
            // A new text with another size, so that the save shows in any stamp; saved whole,
            // as the Simulation window saves it, so that the engine never reads half of it.
            ASSERT_EQ(Mod::ReplaceFile(data + "/" + w.WatchedFile(),
                                       profile + std::string(static_cast<std::size_t>(k), ' ') + "\n"),
                      "");
            ASSERT_TRUE(tickUntil([&] { return refreshes == before + k; }))
                << k << ": " << steps() << "\n" << read("QVRDOS.out");
            EXPECT_EQ(steps(), "Old profile file " + w.WatchedFile() +
                                   "|Simulation finished|Results plotted");
            EXPECT_EQ(link.caption, Lbl2Cap(3));
            elapsed.push_back(w.Label2.Caption());
            EXPECT_GE(std::atoi(elapsed.back().c_str()), 400) << elapsed.back();
        }
        EXPECT_EQ(elapsed.size(), 2u);

        user.click(w.Command2(2));
        ASSERT_TRUE(eventually([] { return running() == 0; }, 20000)) << read("QVRDOS.out");
        EXPECT_EQ(read("talk.n"), "n\n");
        EXPECT_FALSE(exists("talk.w"));
        user.advance(200);
        EXPECT_EQ(w.Command1(1).Caption(), "Start Simulation");
        EXPECT_EQ(w.Label5(1).Caption(), "talk.n exists");
    }
};

TEST_F(Simulate2RunTest, RepeatModeAgainstTheStandInEngine) {
    fs::copy_file(TALVO_FAKE_QVR, fs::path(eng) / "qvr");
    write("abc.spc", "abc.dat 10.0 abc abc\n");
    write("qvr.prf", "1\n1000 1\n");
    runHandShake("1\n1000 1");
}

TEST_F(Simulate2RunTest, RepeatModeAgainstTheEngine) {
    sim_test::linkBuiltEngine(eng);
    for (const auto& e : fs::directory_iterator(std::string(TALVO_TEST_DATA_DIR) + "/ausi"))
        fs::copy_file(e.path(), fs::path(data) / e.path().filename());
    // One layer: silicon with a trace of gold.
    write("qvr.prf", "1\n10000 0.01 1\n");
    Mod::BatchName = "ausi";
    Mod::Techen.CMDspeed = "0";
    Mod::Techen.RunBatch = 0;
    Mod::Techen.NotFromSPX = -1;
    Mod::Techen.FromQVRprf = -1;
    runHandShake("1\n20000 0.01 1");
    EXPECT_TRUE(exists("aus01.res"));
}

}  // namespace
