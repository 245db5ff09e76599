// The hand-shake window as a user meets it: the program started on rbs-au-si our engine ran,
// the Simulation window opened by "SimTool" (which loads the hand-shake hidden and starts its
// timer) and the hand-shake shown by that window's "S". Its commands and indicators, the
// steps of its timer while the build's engine simulates in repeat mode, the read-only check
// boxes and the file-error box.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/main/shared_state.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/simulation/hand_shake.hpp"
#include "frontend/simulation/windows/simulate2.hpp"
#include "frontend/simulation/windows/simulation_window.hpp"
#include "frontend/simulation/windows/tests/sim_window_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using Simulation::Lbl2Cap;

class Simulate2Test : public sim_test::SimulationWindowTest {
  protected:
    // The hand-shake window shown by the Simulation window's "S".
    Simulate2& handShake(SimulationForm& w) {
        driver.click(w.Label3);
        vb::DoEvents();
        EXPECT_TRUE(forms::isLoaded<Simulate2>() && forms::the<Simulate2>().Visible());
        return forms::the<Simulate2>();
    }
    Simulate2& window() { return forms::the<Simulate2>(); }
    int rsc(const std::string& name, int mode) { return window().RSCArchiveBit1(name, mode); }
    std::string steps() {
        Simulate2& w = window();
        return w.Label4(1).Caption() + "|" + w.Label4(2).Caption() + "|" + w.Label4(3).Caption();
    }
    // The timer stopped by its label, as the user stops it, so that nothing moves on its own.
    void stopTimer(Simulate2& h) {
        if (h.Timer1.Enabled()) driver.click(h.Label1);
        ASSERT_FALSE(h.Timer1.Enabled());
    }
};

TEST_F(Simulate2Test, ShownByTheSimulationWindowWithTheWatchedFiles) {
    SimulationForm& sim = openSimulation();
    ASSERT_TRUE(forms::isLoaded<Simulate2>());
    EXPECT_FALSE(window().Visible()) << "loaded hidden";
    Simulate2& w = handShake(sim);
    // What the indicators say a tick after the Simulation window wrote its letter.
    driver.advance(200);
    vb::DoEvents();
    EXPECT_EQ(w.Caption(), "Simulation Window");
    EXPECT_TRUE(Mod::WindowRect(Mod::Win::Simulate2).Open);
    EXPECT_EQ(w.WatchedFile(), "qvr.prf");
    EXPECT_EQ(w.ResultFile(), "aus01.res");
    EXPECT_EQ(w.Label3.Caption(), "qvr.prf exists");
    EXPECT_EQ(w.Label5(0).Caption(), "talk.w exists: 'r'") << "the Simulation window's letter";
    EXPECT_EQ(w.Label5(1).Caption(), "talk.n does not exist");
    EXPECT_EQ(w.Label5(2).Caption(), "aus01.res exists");
    EXPECT_EQ(w.Label4(0).Caption(), "Timer running");
    EXPECT_TRUE(w.Label4(0).Font().Bold);
    EXPECT_TRUE(w.Timer1.Enabled());
    EXPECT_EQ(w.Command1(1).Caption(), "Start Simulation");
    EXPECT_EQ(w.Command2(0).ToolTipText(),
              "Write talk.w with \"w\" in (QVR executes if qvr.prf write time changes)");
    shot(w, "simulate2.png");

    // "S" again hides it; shown again it is the same window.
    driver.click(sim.Label3);
    EXPECT_FALSE(w.Visible());
    handShake(sim);

    // Its own close stores the place; "S" loads it anew where the user left it.
    w.Move(2000, 1100, w.Width(), w.Height());
    driver.click(w.Command1(0));
    vb::DoEvents();
    EXPECT_FALSE(forms::isLoaded<Simulate2>());
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::Simulate2).Open);
    EXPECT_EQ(Mod::WindowRect(Mod::Win::Simulate2).Left, 2000);
    EXPECT_EQ(Mod::WindowRect(Mod::Win::Simulate2).Top, 1100);
    Simulate2& again = handShake(sim);
    EXPECT_FLOAT_EQ(again.Left(), 2000);
    EXPECT_FLOAT_EQ(again.Top(), 1100);
    EXPECT_EQ(again.Label4(0).Caption(), "Timer stopped") << "a new load starts stopped";
}

// "P" writes a start profile with one amount for each logical element of the structure.
TEST_F(Simulate2Test, StartProfileHasOneAmountPerLogicalElement) {
    struct Case {
        const char* example;
        const char* batch;
        const char* profile;
    };
    for (const Case& c : {Case{"rbs-au-si", "ausi.spc", "1\n25000 1 1\n"},
                          Case{"ni-au-on-si", "nias.spc", "1\n25000 1 1 1\n"}}) {
        SCOPED_TRACE(c.example);
        Simulate2& w = handShake(openSimulation(c.example, c.batch));
        stopTimer(w);
        driver.click(w.Command2(4));
        EXPECT_EQ(read("qvr.prf"), c.profile);
        MainWindows::EndTalvo();
        fs::remove_all(data);
        fs::create_directories(data);
    }
}

// A whole run from the hand-shake's own "Start Simulation": the engine starts once on the
// watched profile, the timer walks its three steps for each change the user saves, the plot
// holds the spectrum the engine wrote each time, and "t" ends the engine, which leaves talk.n.
TEST_F(Simulate2Test, TheTimerWalksTheStepsWhileTheEngineSimulates) {
    SimulationForm& sim = openSimulation();
    Simulate2& w = handShake(sim);
    driver.click(w.Command1(1));
    EXPECT_EQ(w.Command1(1).Caption(), "QVR running");
    EXPECT_EQ(sim.Label2.Caption(), Lbl2Cap(1));
    const std::int32_t engine = sim.QVRprocNumber();
    ASSERT_NE(engine, 0) << read("QVRDOS.out");
    // A second press while it runs starts nothing.
    driver.click(w.Command1(1));
    EXPECT_EQ(sim.QVRprocNumber(), engine);
    EXPECT_EQ(Mod::Module2::GetProcesses(Mod::kEngineImage), 1);

    ASSERT_TRUE(runUntil([&] {
        return w.Command1(1).Caption() == "QVR Running" && sim.Label2.Caption() == Lbl2Cap(3) &&
               plotHolds("ausf0101.dat");
    })) << steps() << "\n" << read("QVRDOS.out");
    EXPECT_EQ(steps(), "Old profile file qvr.prf|Simulation finished|Results plotted");

    for (const char* thickness : {"20", "40"}) {
        SCOPED_TRACE(thickness);
        waitForNextSecond("qvr.prf");
        const auto since = fs::file_time_type::clock::now();
        enter(sim.Text1(0), thickness);
        // Each step of the hand-shake in its order, as the timer shows them.
        std::vector<std::string> seen;
        ASSERT_TRUE(runUntil([&] {
            if (seen.empty() || seen.back() != steps()) seen.push_back(steps());
            return written("ausf0101.dat") > since && sim.Label2.Caption() == Lbl2Cap(3) &&
                   plotHolds("ausf0101.dat");
        })) << steps() << "\n" << read("QVRDOS.out");
        const std::vector<std::string> order = {
            "Profile file qvr.prf saved.|Demand new simulation|Simulation pending",
            "Profile file qvr.prf saved+.|New simulation demanded|Simulation in progress",
            "Old profile file qvr.prf|Simulation finished|Results plotted"};
        // The timer shows each step at its next tick after the step began, so a step the
        // engine passes between two ticks (a quick engine, a loaded machine) can be left out;
        // what is shown after the last plot comes in this order and ends with the new plot.
        auto at = seen.begin();
        while (at != seen.end() && *at == order.back()) ++at;
        ASSERT_NE(at, seen.end()) << "no step shown after the save";
        std::size_t last = 0;
        for (; at != seen.end(); ++at) {
            const auto it = std::find(order.begin(), order.end(), *at);
            if (it == order.end()) continue;
            const auto k = static_cast<std::size_t>(it - order.begin());
            EXPECT_GE(k, last) << *at << " after " << order[last];
            last = std::max(last, k);
        }
        EXPECT_EQ(seen.back(), order.back());
        // The time from the demand to the plot, in milliseconds.
        const std::string elapsed = w.Label2.Caption();
        EXPECT_FALSE(elapsed.empty());
        EXPECT_TRUE(std::all_of(elapsed.begin(), elapsed.end(), [](char ch) {
            return std::isdigit(static_cast<unsigned char>(ch));
        })) << elapsed;
    }
    EXPECT_EQ(sim.QVRprocNumber(), engine) << "one engine all along";

    driver.click(w.Command2(2));
    ASSERT_TRUE(runUntil([] { return !engineRuns(); }, 30000)) << read("QVRDOS.out");
    EXPECT_EQ(read("talk.n"), "n\n");
    driver.advance(200);
    vb::DoEvents();
    EXPECT_EQ(w.Command1(1).Caption(), "Start Simulation");
    EXPECT_EQ(w.Label5(1).Caption(), "talk.n exists");
}

// Without an engine at work (none started, talk.w deleted by "D", or the end mark talk.n an
// engine left), a tick only moves the Simulation window's status on and plots nothing.
TEST_F(Simulate2Test, TickWithoutAnOpenHandShakeOnlyAdvancesTheStatus) {
    struct Case {
        const char* what;
        bool deleteTalkW, talkN;
    };
    const Case cases[] = {{"no engine", false, false},
                          {"talk.w deleted", true, false},
                          {"talk.n present", false, true}};
    SimulationForm& sim = openSimulation();
    Simulate2& w = handShake(sim);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driver.click(w.Command2(0));
        fs::remove(fs::path(data) / "talk.n");
        if (c.deleteTalkW) driver.click(w.Command2(3));
        if (c.talkN) write("talk.n", "n\n");
        ASSERT_TRUE(w.Timer1.Enabled());
        const std::pair<std::int16_t, std::int16_t> moves[] = {{4, 1}, {3, 2}, {0, 0}, {1, 2}};
        for (auto [from, to] : moves) {
            sim.Label2.setCaption(Lbl2Cap(from));
            driver.advance(200);
            vb::DoEvents();
            EXPECT_EQ(sim.Label2.Caption(), Lbl2Cap(to)) << "from " << from;
        }
        EXPECT_FALSE(forms::isLoaded<plotfit>()) << "nothing plotted";
    }
}

TEST_F(Simulate2Test, CommandsWriteAndDeleteTheLetters) {
    Simulate2& w = handShake(openSimulation());
    stopTimer(w);
    driver.click(w.Command2(3));
    EXPECT_FALSE(exists("talk.w"));
    driver.click(w.Command2(3));  // "D" without talk.w: no box
    const char* letters[] = {"r", "n", "t"};
    for (int i = 0; i < 3; ++i) {
        driver.click(w.Command2(i));
        EXPECT_EQ(read("talk.w"), std::string(letters[i]) + "\n");
    }
    driver.click(w.Command2(0));
    w.CheckFiles4Sim();
    EXPECT_EQ(w.Label5(0).Caption(), "talk.w exists: 'r'");
    EXPECT_EQ(w.Label5(0).ToolTipText(),
              "This box will show the state of Talvo: when QVR finishes, Talvo will display the "
              "result");
    driver.click(w.Command2(3));
    EXPECT_FALSE(exists("talk.w"));
    EXPECT_EQ(Mod::Module2::GetProcesses(Mod::kEngineImage), 0) << "no engine started";
}

TEST_F(Simulate2Test, TimerLabelCheckBoxesAndTheFileLabels) {
    Simulate2& w = handShake(openSimulation());
    stopTimer(w);
    EXPECT_EQ(w.Label4(0).Caption(), "Timer stopped");
    EXPECT_FALSE(w.Label4(0).Font().Bold);
    EXPECT_EQ(w.Timer1.Interval(), 0);
    EXPECT_EQ(w.Label1.ToolTipText(), "Click this text to start the timer running!");
    // A click on a check box while the timer is stopped keeps what the file says.
    for (int i : {0, 2}) {
        const int before = w.Check1(i).Value();
        driver.click(w.Check1(i));
        EXPECT_EQ(w.Check1(i).Value(), before) << i;
    }

    driver.click(w.Label1);
    EXPECT_TRUE(w.Timer1.Enabled());
    EXPECT_EQ(w.Timer1.Interval(), 200);
    EXPECT_EQ(w.Label4(0).Caption(), "Timer running");
    EXPECT_TRUE(w.Label4(0).Font().Bold);
    EXPECT_EQ(w.Label1.ToolTipText(), "Click this text to stop the timer running!");
    stopTimer(w);

    // Right presses show a file, or say it is not there; left presses clear its mark.
    const std::size_t shown = viewer.shown.size();
    driver.boxes.answerBox(vb::vbOK, "QVR control file " + data + "/talk.n appears not to exist");
    driver.rightClick(w.Label5(1));
    EXPECT_EQ(driver.boxes.boxes.back().title, "Simulate2.label5(0).mousedown warning");
    write("talk.n", "n\n");
    driver.rightClick(w.Label5(1));
    ASSERT_EQ(viewer.shown.size(), shown + 1);
    EXPECT_EQ(fs::path(viewer.shown.back()), fs::path(data) / "talk.n");
    driver.rightClick(w.Label5(2));
    ASSERT_EQ(viewer.shown.size(), shown + 2);
    EXPECT_EQ(fs::path(viewer.shown.back()).filename(), "aus01.res");
    fs::remove(fs::path(data) / "aus01.res");
    driver.boxes.answerBox(vb::vbOK, "Result file " + data + "/aus01.res appears not to exist");
    driver.rightClick(w.Label5(2));
    EXPECT_EQ(rsc("talk.n", 0), 1);
    driver.click(w.Label5(1));
    EXPECT_EQ(rsc("talk.n", 0), 0);
    write("qvr.prf", read("qvr.prf") + " \n");
    driver.click(w.Label3);
    EXPECT_EQ(rsc("qvr.prf", 0), 0);
    driver.rightClick(w.Label3);
    ASSERT_EQ(viewer.shown.size(), shown + 3);
    EXPECT_EQ(fs::path(viewer.shown.back()).filename(), "qvr.prf");
}

TEST_F(Simulate2Test, ArchiveBitOfOneFileAndTheFileErrorBox) {
    Simulate2& w = handShake(openSimulation());
    stopTimer(w);
    // The engine's report, never cleared, counts as changed.
    EXPECT_EQ(rsc("aus01.res", 0), 1);
    EXPECT_EQ(rsc("aus01.res", 2), 0);
    EXPECT_EQ(rsc("aus01.res", 0), 0);
    EXPECT_EQ(rsc("aus01.res", 1), 0);
    EXPECT_EQ(rsc("aus01.res", 0), 1);
    fs::remove(fs::path(data) / "aus01.res");
    EXPECT_EQ(rsc("aus01.res", 0), 0) << "missing";
    write("aus01.res", "report\n");

    // The marks cannot be kept: their store is a folder.
    const fs::path store = root / "xdg" / "Talvo" / "archive";
    fs::remove_all(store);
    fs::create_directories(store / "inside");
    driver.click(w.Label1);
    ASSERT_TRUE(w.Timer1.Enabled());
    driver.boxes.answerBox(vb::vbOK,
                           "Some file error has occurred:  filename = aus01.res, Cancel stops timer).");
    EXPECT_EQ(rsc("aus01.res", 2), -1);
    EXPECT_EQ(driver.boxes.boxes.back().title, "Simulate2.RSCArchiveBit error");
    EXPECT_TRUE(w.Timer1.Enabled()) << "OK keeps the timer";
    driver.boxes.answerBox(vb::vbCancel);
    EXPECT_EQ(rsc("aus01.res", 2), -1);
    EXPECT_FALSE(w.Timer1.Enabled());
    EXPECT_EQ(w.Label1.ToolTipText(), "Click this text to start the timer running!");
    EXPECT_EQ(w.Label4(0).Caption(), "Timer stopped");
    fs::remove_all(store);
}

}  // namespace
