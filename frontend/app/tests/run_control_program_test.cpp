// The run control as a user meets it in the running program, on folders our engine wrote: the
// engine console through every way a run starts, the sample log across a batch change, the
// output check's report and the syntax label's box, the geometry editor's first opening, the
// Simulation window's first Simulate and the DEPTH parameter editor's number boxes. The
// program is started through its own start-up and each window reached by its menu, key or
// button; pictures go to build/test-artifacts/.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/windows/depth_par_file.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/setup_windows.hpp"
#include "frontend/simulation/hand_shake.hpp"
#include "frontend/simulation/windows/simulate2.hpp"
#include "frontend/simulation/windows/simulation_window.hpp"

namespace {

namespace fs = std::filesystem;
using talvo_program::ProgramTest;

class RunControl : public ProgramTest {
  protected:
    RunControl() { user.keepWarnings = true; }
    void TearDown() override {
        Mod::KillProcess(Mod::kEngineImage);
        ProgramTest::TearDown();
    }

    std::string file(const std::string& name) const {
        std::ifstream in(fs::path(data) / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // An entry of the main window's menus chosen.
    void choose(const std::string& name) {
        forms::Menu* entry = forms::the<QVRcontrol>().findMenu(name);
        ASSERT_NE(entry, nullptr) << name;
        ASSERT_TRUE(entry->choose()) << name;
        vb::DoEvents();
    }
    void shot(forms::Form& f, const std::string& name) {
        EXPECT_FALSE(forms::testkit::saveScreenshot(f, name).empty()) << name;
    }
    static QVRDOS& console() { return forms::the<QVRDOS>(); }
    static bool finishedCaption() {
        return forms::isLoaded<QVRDOS>() && console().Caption().rfind("QVR FINISHED!", 0) == 0;
    }
    // A box emptied and typed into, as a user does.
    void retype(forms::TextBox& box, const std::string& text) {
        box.setSelStart(0);
        box.setSelLength(static_cast<int>(box.Text().size()));
        driver.type(box, "\b" + text);
    }
};

// ---- the engine console ----

// Run QVR > Run QVR.BAT on the fit example, set up as its README says: the console, open on
// the last run's end, follows the new run from its first engine line to its end, and ends on
// the finished caption; started from the menu with no console open, the console opens and
// does the same.
TEST_F(RunControl, TheConsoleFollowsARunOfTheMenusRunQvrBatToItsEnd) {
    copyExampleRun("ni-au-on-si");
    start();
    openBatch("nias.spc");
    ASSERT_EQ(Mod::BatchName, "nias");
    // The settings of the README's command line `qvr nias 6 0 1 0 0 1 n 1 0`, written to
    // qvr.bat by the set-up window.
    useFitExampleRunSettings();
    ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("QVRsetup"));
    forms::the<qvrsetup>().Command1_Click();
    ASSERT_TRUE(fs::exists(fs::path(data) / "qvr.bat"));
    // Warnings off, as the user had them.
    Mod::SetWarningsShown(false);

    // The console on the output of a run that has ended: its watch has stopped.
    std::ofstream(fs::path(data) / "QVRDOS.out") << " old run line\n";
    choose("mnuQVRDOS");
    ASSERT_TRUE(forms::isLoaded<QVRDOS>());
    ASSERT_TRUE(runUntil([] { return finishedCaption() && !console().Timer1.Enabled(); }, 10000))
        << console().Caption();

    const std::size_t from = user.shown.size();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "console open" : "console closed");
        if (round == 1) {
            forms::Unload<QVRDOS>();
            vb::DoEvents();
            ASSERT_FALSE(forms::isLoaded<QVRDOS>());
        }
        choose("mnuExecuteQVR");
        ASSERT_TRUE(engineRuns()) << boxesSince(from);
        ASSERT_TRUE(forms::isLoaded<QVRDOS>() && console().Visible());
        EXPECT_EQ(console().RichTextBox1.Text().find("old run line"), std::string::npos);
        bool linesWhileRunning = false;
        runUntil(
            [&] {
                linesWhileRunning = linesWhileRunning ||
                                    (engineRuns() && console().RichTextBox1.Text().find("QVR v") !=
                                                         std::string::npos);
                return !engineRuns();
            },
            300000);
        ASSERT_FALSE(engineRuns());
        EXPECT_TRUE(linesWhileRunning) << "no engine line while the engine ran:\n"
                                       << console().RichTextBox1.Text();
        ASSERT_TRUE(runUntil(finishedCaption, 10000)) << console().Caption();
        // The whole output of the run, as the engine wrote it.
        EXPECT_EQ(console().RichTextBox1.Text().find("QVR v") != std::string::npos, true);
        const std::string out = file("QVRDOS.out");
        ASSERT_FALSE(out.empty());
        std::string lastLine = out.substr(0, out.find_last_not_of("\r\n") + 1);
        lastLine = lastLine.substr(lastLine.find_last_of('\n') + 1);
        EXPECT_NE(console().RichTextBox1.Text().find(Mod::ConsoleLines(lastLine).front()),
                  std::string::npos)
            << console().RichTextBox1.Text();
        shot(console(),
             round == 0 ? "run-control-console-open.png" : "run-control-console-opened.png");
        std::ofstream(fs::path(data) / "QVRDOS.out") << " old run line\n";
    }
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
}

// ---- the sample log across a batch change ----

// Batch > OpenBatch of another batch while View Log is open: the log window shows the log of
// the new batch's sample, or, when the engine has not run that sample yet, no lines under the
// new log's name; no box.
TEST_F(RunControl, TheLogWindowFollowsABatchChangeWithoutABox) {
    // Three batches in one folder: two the engine ran, one it never ran (rbs-demo).
    for (const char* example : {"rbs-au-si", "rbs-multilayer", "rbs-demo"})
        for (const auto& e : fs::directory_iterator(exampleRuns() + "/" + example))
            fs::copy(e.path(), fs::path(data) / e.path().filename(),
                     fs::copy_options::skip_existing);
    ASSERT_FALSE(fs::exists(fs::path(data) / "dem01.log"));
    const auto logLines = [this](const std::string& name) {
        std::vector<std::string> out;
        std::string text = file(name);
        for (const std::string& l : Mod::ConsoleLines(text, false)) out.push_back(l);
        return out;
    };
    const auto shownLines = [] {
        std::vector<std::string> out;
        TextLog& log = forms::the<TextLog>();
        for (int i = 0; i < log.List1.ListCount(); ++i) out.push_back(log.List1.List(i));
        return out;
    };
    start();
    openBatch("ausi.spc");
    choose("mnuviewlog");
    ASSERT_TRUE(forms::isLoaded<TextLog>());
    ASSERT_EQ(shownLines(), logLines("aus01.log"));
    ASSERT_FALSE(shownLines().empty());

    const std::size_t from = user.shown.size();
    openBatch("mlay.spc");
    ASSERT_EQ(Mod::BatchName, "mlay");
    ASSERT_TRUE(forms::isLoaded<TextLog>());
    EXPECT_EQ(forms::the<TextLog>().Caption(), "QVR Log - mla01.log");
    EXPECT_EQ(shownLines(), logLines("mla01.log"));

    openBatch("demo.spc");
    ASSERT_EQ(Mod::BatchName, "demo");
    ASSERT_TRUE(forms::isLoaded<TextLog>());
    EXPECT_EQ(forms::the<TextLog>().Caption(), "QVR Log - dem01.log");
    EXPECT_EQ(shownLines(), std::vector<std::string>{}) << "the lines of another batch's log";
    shot(forms::the<TextLog>(), "run-control-log-batch-change.png");
    for (std::size_t i = from; i < user.shown.size(); ++i)
        EXPECT_NE(user.shown[i].text, "Error with log file") << boxesSince(from);

    // Refresh, pressed by the user on a sample without a log, says so.
    const std::size_t pressed = user.shown.size();
    driver.click(forms::the<TextLog>().Command1);
    ASSERT_EQ(boxCount(pressed), 1u);
    EXPECT_EQ(user.shown.back().text, "Error with log file");
}

// ---- the geometry editor's first opening ----

// nrp-al: the toolbar's Geometry Editor pressed once after the batch is opened opens the
// editor on alm.geo; the check of its cross-section file says its two notes once.
TEST_F(RunControl, TheGeometryKeyOpensTheEditorAtItsFirstPressOnNrpAl) {
    copyExampleRun("nrp-al");
    start();
    openBatch("alm.spc");
    ASSERT_EQ(Mod::BatchName, "alm");
    const std::size_t from = user.shown.size();
    ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("Geo"));
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince(from);
    EXPECT_TRUE(forms::the<Geometry1Form>().Visible());
    EXPECT_NE(forms::the<Geometry1Form>().Caption().find("alm"), std::string::npos)
        << forms::the<Geometry1Form>().Caption();
    std::size_t notes = 0;
    for (std::size_t i = from; i < user.shown.size(); ++i)
        if (user.shown[i].title.rfind("VerifyNonRFile (alres.dat)", 0) == 0) ++notes;
    EXPECT_LE(notes, 2u) << boxesSince(from);
    shot(forms::the<Geometry1Form>(), "run-control-geometry-first-press.png");
}

// ---- the Simulation window's first Simulate ----

// rbs-au-si, SimTool: the run switch to Go, a thickness typed and Enter, then Simulate: the
// structure plot that Enter draws does not cover the window's Simulate, whose first press
// starts the engine, which simulates.
TEST_F(RunControl, TheSimulationWindowsFirstSimulateStartsTheEngine) {
    copyExampleRun("rbs-au-si");
    start();
    openBatch("ausi.spc");
    const std::size_t from = user.shown.size();
    driver.click(forms::the<QVRcontrol>().Command5);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<SimulationForm>());
    SimulationForm& w = forms::the<SimulationForm>();
    ASSERT_EQ(w.Command3(3).Caption(), "Stop");
    driver.click(w.Command3(3));
    ASSERT_EQ(w.Command3(3).Caption(), "Go");
    retype(w.Text1(0), "20");
    driver.type(w.Text1(0), "\r");
    vb::DoEvents();
    // Enter drew the structure plot; the user's next press lands on what shows at Simulate.
    const auto simulateShows = [&w](const char* when) {
        QWidget* simulate = w.Command3(0).widget();
        QWidget* shown = QApplication::widgetAt(simulate->mapToGlobal(simulate->rect().center()));
        ASSERT_NE(shown, nullptr) << when;
        EXPECT_TRUE(shown == simulate || simulate->isAncestorOf(shown))
            << when << ": Simulate lies under " << shown->window()->windowTitle().toStdString()
            << " / " << shown->metaObject()->className();
    };
    simulateShows("after Enter");
    shot(w, "run-control-simulation-after-enter.png");
    driver.click(w.Command3(0));
    vb::DoEvents();
    EXPECT_TRUE(engineRuns()) << w.Label2.Caption() << boxesSince(from);
    EXPECT_NE(w.Label2.Caption(), Simulation::Lbl2Cap(0));
    EXPECT_TRUE(runUntil([&] { return w.Label2.Caption() == Simulation::Lbl2Cap(3); }, 60000))
        << w.Label2.Caption();
    // The simulation drawn in the fit plot, which opens over the window too.
    ASSERT_TRUE(forms::isLoaded<plotfit>());
    simulateShows("after the simulation was drawn");
    driver.click(w.Command3(2));
    runUntil([] { return !engineRuns(); }, 30000);
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
}

// ---- the output check's report ----

// rbs-au-si with the fitted-spectrum file left from a run a minute before the report: opening
// the batch counts one error, and the report the user is offered holds that error under the
// batch's name.
TEST_F(RunControl, TheOutputChecksReportHoldsTheErrorsItCounted) {
    copyExampleRun("rbs-au-si");
    const fs::path fit = fs::path(data) / "ausf0101.dat";
    std::string text = file("ausf0101.dat");
    const std::string stamp = text.substr(text.find(" run ") + 5, 19);  // dd/mm/yyyy hh:mm:ss
    ASSERT_EQ(stamp.size(), 19u);
    const int minute = std::stoi(stamp.substr(14, 2));
    std::string earlier = stamp;
    earlier.replace(
        14, 2,
        (minute == 0 ? std::string("59") : (minute < 11 ? "0" : "") + std::to_string(minute - 1)));
    if (minute == 0) earlier.replace(11, 2, "00");
    text.replace(text.find(stamp), stamp.size(), earlier);
    std::ofstream(fit, std::ios::binary | std::ios::trunc) << text;
    ASSERT_NE(file("aus01.res").find(stamp), std::string::npos);

    start();
    user.boxAnswers.push_back(vb::vbYes);
    const std::size_t from = user.shown.size();
    openBatch("ausi.spc");
    ASSERT_EQ(Mod::BatchName, "ausi");
    std::size_t asked = 0;
    for (std::size_t i = from; i < user.shown.size(); ++i)
        if (user.shown[i].text.rfind("1 errors and 0 inconsistencies", 0) == 0) ++asked;
    ASSERT_GE(asked, 1u) << boxesSince(from);
    ASSERT_FALSE(viewer.shown.empty());
    EXPECT_EQ(fs::path(viewer.shown.back()).filename(), "Report01.txt");
    const auto report = platform::readLines(fs::path(data) / "Report01.txt");
    ASSERT_TRUE(report && report->size() == 2) << file("Report01.txt");
    EXPECT_EQ((*report)[0].rfind("Report for batch ausi, sample number 01.", 0), 0u)
        << (*report)[0];
    EXPECT_NE(Mod::LowerText((*report)[1]).find("ausf0101.dat"), std::string::npos) << (*report)[1];
    EXPECT_NE((*report)[1].find("doesn't match RES file time: " + stamp), std::string::npos)
        << (*report)[1];
}

// A first run in a new folder: Run QVR > Simulate Sample makes a simulation batch; every report
// of the output check names its batch.
TEST_F(RunControl, AFirstRunInANewFolderWritesNoReportWithoutABatchName) {
    start();
    ASSERT_TRUE(Mod::BatchName.empty());
    user.boxAnswers.push_back(vb::vbYes);  // "No batch file is currently selected ..."
    choose("mnuSimulate");
    runUntil([] { return !engineRuns(); }, 60000);
    runUntil([] { return false; }, 2000);
    for (const auto& e : fs::directory_iterator(data)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("Report", 0) != 0 || e.path().extension() != ".txt") continue;
        const std::string first = file(name).substr(0, file(name).find('\n'));
        EXPECT_EQ(first.find("Report for batch ,"), std::string::npos)
            << name << ": " << first << "\n"
            << boxesSince(0);
        EXPECT_EQ(first.rfind("Report for batch " + Mod::BatchName + ",", 0), 0u)
            << name << ": " << first;
    }
}

// ---- the DEPTH parameter editor ----

// rbs-au-si's geometry editor, More, a DEPTH program chosen and Edit/Create: a number box
// refuses the keys that make no number, as the geometry editor's boxes do ("1a00" typed gives
// 100, never 1), a text put in whole that is no number changes nothing and shows red, and
// Save writes the numbers the boxes show.
TEST_F(RunControl, TheDepthEditorsNumberBoxesRefuseWhatIsNoNumber) {
    copyExampleRun("rbs-au-si");
    start();
    openBatch("ausi.spc");
    ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("Geo"));
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>());
    driver.click(forms::the<Geometry1Form>().Command1);
    ASSERT_TRUE(forms::isLoaded<Geometry2Form>());
    Geometry2Form& g = forms::the<Geometry2Form>();
    driver.select(g.Combo9, 1);
    retype(g.Text11, "ausi.par");
    ASSERT_TRUE(g.Command7.Enabled());
    const std::size_t from = user.shown.size();
    driver.click(g.Command7);
    ASSERT_TRUE(forms::isLoaded<DepthParFile>()) << boxesSince(from);
    DepthParFile& w = forms::the<DepthParFile>();

    struct Typed {
        int box;
        const char* keys;
        const char* shown;
    };
    const Typed typed[] = {
        {1, "1a00", "100"},    // temperature
        {2, "0.5.2", "0.52"},  // one point only
        {3, "-2x", "-2"},      // the reaction's Q may be negative
        {6, "-12", "12"},      // an energy spread may not
        {5, "5O", "5"},        // a letter O for a zero
    };
    for (const Typed& t : typed) {
        retype(w.Text1(t.box), t.keys);
        EXPECT_EQ(w.Text1(t.box).Text(), t.shown) << "box " << t.box << " typed " << t.keys;
    }
    // A text put into the box whole, as a paste does: refused, the value stays.
    w.Text1(7).setText("1a00");
    EXPECT_EQ(w.Text1(7).BackColor(), forms::RGB(255, 0, 0));
    shot(w, "run-control-depth-refused.png");
    w.Text1(7).setText("0.25");
    EXPECT_NE(w.Text1(7).BackColor(), forms::RGB(255, 0, 0));
    w.Text1(8).setText("7b");
    driver.click(w.Command1(0));
    ASSERT_FALSE(forms::isLoaded<DepthParFile>());
    const auto lines = platform::readLines(fs::path(data) / "ausi.par");
    ASSERT_TRUE(lines && lines->size() >= 13);
    EXPECT_EQ(vb::Val((*lines)[1]), 100) << "temperature";
    EXPECT_FLOAT_EQ(static_cast<float>(vb::Val((*lines)[2])), 0.52f) << "inhomogeneity";
    EXPECT_EQ(vb::Val((*lines)[3]), -2) << "Q";
    // Spot rectangular: width, height; aperture rectangular: width, height; then the distance,
    // the spread and the divergence.
    EXPECT_EQ((*lines)[5], "R");
    EXPECT_NE(vb::Val((*lines)[6]), 7) << "the spot width kept the value before the refused text";
    EXPECT_EQ(vb::Val((*lines)[lines->size() - 4]), 5) << "distance";
    EXPECT_EQ(vb::Val((*lines)[lines->size() - 3]), 12) << "energy spread";
    EXPECT_FLOAT_EQ(static_cast<float>(vb::Val((*lines)[lines->size() - 2])), 0.25f)
        << "divergence";
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
}

// ---- the syntax label ----

// The syntax label clicked on a sample whose geometry gives syntax 7, in a folder without a
// result file: the box names the sample's syntax once, with no default that contradicts it.
TEST_F(RunControl, TheSyntaxLabelsBoxSaysOneSyntax) {
    copyExampleRun("rbs-au-si");
    for (const auto& e : fs::directory_iterator(data))
        if (e.path().extension() == ".res") fs::remove(e.path());
    start();
    openBatch("ausi.spc");
    ASSERT_GE(Mod::CurSample, 1);
    // The sample's syntax as the sample display sets it for geometries of the seventh
    // version's syntax (and for a sample whose geometries mix syntaxes).
    Mod::Samples[static_cast<std::size_t>(Mod::CurSample)].Syntax = 0;
    const std::size_t from = user.shown.size();
    driver.click(forms::the<QVRcontrol>().Label14);
    ASSERT_EQ(boxCount(from), 1u) << boxesSince(from);
    const std::string text = user.shown.back().text;
    EXPECT_NE(text.find("syntax=7"), std::string::npos) << text;
    EXPECT_EQ(text.find("QVRv9"), std::string::npos) << text;
}

}  // namespace
