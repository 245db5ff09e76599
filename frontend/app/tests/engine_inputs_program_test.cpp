// The engine's own input files as the running program reads and shows them, on folders our
// engine wrote: the technical file taken as the engine takes it (a value the engine stops on
// is no value), a Bayesian estimate of a few steps, which the engine runs, shown and kept, and
// a zero typed into a seed box shown as the clock's seeds the engine then takes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/technical_file.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/setup_windows.hpp"

namespace {

namespace fs = std::filesystem;
using talvo_program::ProgramTest;

class EngineInputs : public ProgramTest {
  protected:
    EngineInputs() { user.keepWarnings = true; }
    std::string file(const std::string& name) const {
        return platform::readText((fs::path(data) / name).string()).value_or("");
    }
    std::vector<std::string> lines(const std::string& name) const {
        std::vector<std::string> out;
        std::istringstream in(file(name));
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    void writeLines(const std::string& name, const std::vector<std::string>& text) {
        std::ofstream out(fs::path(data) / name);
        for (const std::string& l : text) out << l << "\n";
    }
    void choose(const std::string& name) {
        forms::Menu* entry = forms::the<QVRcontrol>().findMenu(name);
        ASSERT_NE(entry, nullptr) << name;
        ASSERT_TRUE(entry->choose()) << name;
        vb::DoEvents();
    }
    void retype(forms::TextBox& box, const std::string& text) {
        box.setSelStart(0);
        box.setSelLength(static_cast<int>(box.Text().size()));
        driver.type(box, "\b" + text);
    }
    std::string engineOutput() const {
        return platform::readText((root / "engine-output.txt").string()).value_or("");
    }
};

// ni-au-on-si's technical file, which the engine runs for the README fit, with one value the
// engine cannot read put in: the engine stops on it, and the program's reader refuses the file
// as well (it reads the shipped file).
TEST_F(EngineInputs, TheTechnicalFileIsReadAsTheEngineReadsIt) {
    copyExampleRun("ni-au-on-si");
    std::ofstream(fs::path(data) / "args.txt") << "nias\n6\n0\n1\n0\n0\n1\nn\n1\n0\n";
    const std::vector<std::string> shipped = lines("qvr.tcn");
    ASSERT_GE(shipped.size(), 22u);
    start();
    openBatch("nias.spc");
    Mod::RunSettings r = Mod::Techen;
    ASSERT_TRUE(Mod::ReadTCN((fs::path(data) / "qvr.tcn").string(), r));
    const struct {
        std::size_t line;
        const char* text;
    } refused[] = {{1, "2.5"}, {1, "x"}, {17, "10.5"}, {10, "x 2"}, {7, "abc"}};
    for (const auto& c : refused) {
        std::vector<std::string> changed = shipped;
        changed[c.line - 1] = c.text;
        writeLines("qvr.tcn", changed);
        EXPECT_NE(runEngineWithExampleArgs(), 0) << c.line << ": " << c.text;
        EXPECT_NE(engineOutput().find("Read error in file"), std::string::npos) << engineOutput();
        Mod::RunSettings t = Mod::Techen;
        EXPECT_FALSE(Mod::ReadTCN((fs::path(data) / "qvr.tcn").string(), t)) << c.line << ": " << c.text;
    }
}

// A Bayesian estimate of five steps, which the engine runs: the run set-up shows it on without
// a word, and "Write qvr.bat and EXIT" keeps the file's values.
TEST_F(EngineInputs, AShortChainIsShownAndKept) {
    copyExampleRun("rbs-au-si");
    std::ofstream(fs::path(data) / "mcmc.bi") << " 5  1  0  1 ";
    start();
    openBatch("ausi.spc");
    const std::size_t from = user.shown.size();
    ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("QVRsetup"));
    qvrsetup& setup = forms::the<qvrsetup>();
    EXPECT_TRUE(setup.Option17(0).Value());
    EXPECT_EQ(setup.Text1.Text(), "5");
    EXPECT_EQ(boxesSince(from).find("mcmc.bi"), std::string::npos) << boxesSince(from);
    EXPECT_TRUE(forms::testkit::saveScreenshot(setup, "engine-inputs-short-chain.png").size() > 0);
    driver.click(setup.Command1);
    vb::DoEvents();
    std::istringstream in(file("mcmc.bi"));
    std::vector<int> v;
    for (int x; in >> x;) v.push_back(x);
    EXPECT_EQ(v, (std::vector<int>{5, 1, 0, 1})) << file("mcmc.bi");
    EXPECT_EQ(boxesSince(from).find("Illegal"), std::string::npos) << boxesSince(from);
}

// The seed window from its menu entry: "Custom", then a 0 typed into the first box. The engine
// takes its seeds from the clock when a seed is 0, and the window says "Random"; a seed typed
// over it brings "Custom" back. "Save" writes what the window shows.
TEST_F(EngineInputs, AZeroSeedShowsTheClocksSeeds) {
    copyExampleRun("rbs-au-si");
    start();
    openBatch("ausi.spc");
    choose("mnuSeed");
    ASSERT_TRUE(forms::isLoaded<RanNumSeed>());
    RanNumSeed& w = forms::the<RanNumSeed>();
    driver.click(w.Option1(2));
    ASSERT_TRUE(w.Option1(2).Value());
    ASSERT_TRUE(w.Text1(0).Enabled());
    retype(w.Text1(0), "0");
    EXPECT_TRUE(w.Option1(1).Value()) << "a zero seed: the engine takes the clock's";
    EXPECT_FALSE(w.Option1(2).Value());
    EXPECT_TRUE(w.Text1(1).Enabled()) << "the boxes stay open";
    forms::testkit::saveScreenshot(w, "engine-inputs-zero-seed.png");
    retype(w.Text1(0), "7");
    EXPECT_TRUE(w.Option1(2).Value());
    retype(w.Text1(1), "0");
    EXPECT_TRUE(w.Option1(1).Value());
    driver.click(w.Command1(2));
    vb::DoEvents();
    EXPECT_EQ(file("ISEED"), "7,0\n");
    // "Load" of another seed file: the window shows its seeds, and "Save" writes them.
    std::ofstream(fs::path(data) / "run2.seed") << "11,13\n";
    choose("mnuSeed");
    RanNumSeed& again = forms::the<RanNumSeed>();
    retype(again.Text1(2), "run2.seed");
    driver.click(again.Command1(4));
    EXPECT_EQ(again.Text1(0).Text(), "11");
    EXPECT_EQ(again.Text1(1).Text(), "13");
    EXPECT_TRUE(again.Option1(2).Value());
    driver.click(again.Command1(2));
    vb::DoEvents();
    EXPECT_EQ(file("ISEED"), "11,13\n");
    std::ofstream(fs::path(data) / "ISEED") << "7,0\n";
    // Opened again, the window shows the file as the engine runs it.
    choose("mnuSeed");
    EXPECT_TRUE(forms::the<RanNumSeed>().Option1(1).Value());
    forms::Unload<RanNumSeed>();
}

// rbs-demo with the command file as the engine is run by hand (`qvr demo 2 4 1 0 0 0 x 1 0`):
// the program starts on it without a box about it, and the command it keeps in qvr.bat, at
// the start and at EXIT, is the same run.
TEST_F(EngineInputs, TheProgramStartsAndEndsOnTheEnginesOwnCommandFile) {
    copyExampleRun("rbs-demo");
    const std::vector<std::string> run = {"demo", "2", "4", "1", "0", "0", "0", "x", "1", "0"};
    std::ofstream(fs::path(data) / "qvr.bat") << "qvr demo 2 4 1 0 0 0 x 1 0\n";
    auto command = [&] {
        const auto bat = platform::readLines((fs::path(data) / "qvr.bat").string());
        std::vector<std::string> argv = bat ? Mod::CommandOfBAT(*bat) : std::vector<std::string>{};
        if (!argv.empty()) argv.erase(argv.begin());
        return argv;
    };
    start();
    EXPECT_EQ(boxesSince().find("qvr.bat"), std::string::npos) << boxesSince();
    EXPECT_EQ(boxesSince().find("unknown error"), std::string::npos) << boxesSince();
    EXPECT_EQ(Mod::BatchName, "demo");
    EXPECT_EQ(command(), run);
    user.boxAnswers.push_back(vb::vbNo);  // "EXIT - Do you want to save Talvo.INI?"
    ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("EXIT"));
    vb::DoEvents();
    EXPECT_EQ(command(), run);
}

// A cut-off of the figure of merit between the list's whole numbers (`... n 1 2.5`): the run
// set-up shows it as it is, and "Write qvr.bat and EXIT" keeps it, so that the engine runs
// the same cut-off.
TEST_F(EngineInputs, ACutoffBetweenTheListsNumbersIsKept) {
    copyExampleRun("rbs-au-si");
    std::ofstream(fs::path(data) / "qvr.bat") << "qvr ausi 0 0 1 0 0 0 n 1 2.5\n";
    start();
    openBatch("ausi.spc");
    ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("QVRsetup"));
    qvrsetup& setup = forms::the<qvrsetup>();
    EXPECT_EQ(setup.Combo1.Text(), "2.5");
    driver.click(setup.Command1);
    vb::DoEvents();
    const auto bat = platform::readLines((fs::path(data) / "qvr.bat").string());
    ASSERT_TRUE(bat);
    const std::vector<std::string> argv = Mod::CommandOfBAT(*bat);
    ASSERT_FALSE(argv.empty());
    EXPECT_EQ(argv.back(), "2.5") << (*bat)[1];
}

}  // namespace
