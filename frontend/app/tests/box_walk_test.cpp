// Walks of a user's session past the places where a box used to come without a fault of the
// user's: a batch whose geometry file is missing, a batch opened twice, a wrong molecule
// corrected and checked again, the console closed after the engine ended. The program is
// started through its own start-up on the shipped examples our engine ran; each choice is
// checked as the program walk checks one (a box that the row does not expect is a failure).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "frontend/app/tests/walk_support.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/structure/windows/structure4.hpp"
#include "frontend/structure/windows/structure5.hpp"

namespace {

namespace fs = std::filesystem;
using talvo_walk::Example;

class BoxWalk : public talvo_walk::WalkTest {
  protected:
    BoxWalk() { user.keepWarnings = true; }
    void TearDown() override {
        Mod::KillProcess(Mod::kEngineImage);
        talvo_walk::WalkTest::TearDown();
    }
    void opened(forms::Form& f, const std::string&, const std::function<void()>&) override {
        pictureOnce(f, "walk-boxes-" + testFileName());
    }
    // The boxes a row expects, by title and prompt ("<data>" stands for the data directory).
    bool allowed(const talvo_program::Shown& s) const override {
        const std::string prompt = talvo_walk::replaced(s.text, data, "<data>");
        for (const auto& [title, text] : expected)
            if (s.title == title && prompt == text) return true;
        return false;
    }
    void openTheBatch(const std::string& where) {
        const std::size_t from = user.shown.size();
        openBatch(example.batch);
        checkBoxes(where, from);
        checkShownWindows(where);
    }
    std::vector<std::pair<std::string, std::string>> expected;
};

// rbs-au-si copied without its geometry file ausi170.geo: Batch > OpenBatch gives one box,
// which names the missing geometry; no box blames the data file ausi.dat, which reads. The
// spectrum viewer then opens on what the folder holds without a box either.
TEST_F(BoxWalk, ABatchWhoseGeometryFileIsMissing) {
    example = {"rbs-au-si", "ausi.spc"};
    copyExampleRun("rbs-au-si");
    ASSERT_TRUE(fs::remove(fs::path(data) / "ausi170.geo"));
    expected = {{"ShowSample Error", "Can't Open <data>/ausi170.geo"}};
    start();
    const std::size_t from = user.shown.size();
    openTheBatch("Batch > OpenBatch");
    EXPECT_EQ(boxCount(from), 1u) << boxesSince(from);
    const std::size_t again = user.shown.size();
    openTheBatch("Batch > OpenBatch again");
    EXPECT_EQ(boxCount(again), 1u) << boxesSince(again);
    const std::size_t viewer = user.shown.size();
    step("key spec", [] { forms::mdiFrame()->pressButton("spec"); });
    for (std::size_t i = from; i < user.shown.size(); ++i)
        EXPECT_EQ(user.shown[i].text.find("ausi.dat"), std::string::npos) << user.shown[i].text;
    EXPECT_EQ(boxCount(viewer), 0u) << boxesSince(viewer);
    expectNoFailures();
}

// Batch > OpenBatch twice on the same batch, on each example our engine ran: the second open
// shows no box where the first showed none.
class BatchOpenedTwice : public BoxWalk, public ::testing::WithParamInterface<Example> {};

TEST_P(BatchOpenedTwice, ShowsNoBoxTheFirstOpenDidNotShow) {
    example = GetParam();
    copyExampleRun(example.folder);
    start();
    const std::size_t from = user.shown.size();
    openBatch(example.batch);
    std::set<std::string> first;
    for (std::size_t i = from; i < user.shown.size(); ++i) first.insert(user.shown[i].title + "\n" + user.shown[i].text);
    const std::size_t again = user.shown.size();
    openBatch(example.batch);
    for (std::size_t i = again; i < user.shown.size(); ++i) {
        EXPECT_TRUE(first.count(user.shown[i].title + "\n" + user.shown[i].text))
            << "[" << user.shown[i].title << "] " << user.shown[i].text;
        EXPECT_FALSE(talvo_walk::internalErrorBox(user.shown[i])) << user.shown[i].text;
    }
}

const Example kFitted[] = {
    {"rbs-au-si", "ausi.spc"},
    {"rbs-multilayer", "mlay.spc"},
    {"nrp-al", "alm.spc"},
    {"ni-au-on-si", "nias.spc"},
    {"ni-au-on-si-pointwise", "nias.spc"},
    {"rbs-au-sio2", "ausi.spc"},
    {"rbs-demo", "demo.spc"},
};

INSTANTIATE_TEST_SUITE_P(Examples, BatchOpenedTwice, ::testing::ValuesIn(kFitted), [](const auto& info) {
    std::string n = info.param.folder;
    for (char& c : n)
        if (c == '-') c = '_';
    return n;
});

// The logical-element editor of the structure editor (Edit Molecule) on rbs-demo, whose first
// LE is the molecule "Si 1 O 2": a wrong element typed and checked is reported once, naming
// the bad name and how a molecule is written; the user's later clicks into the text raise
// nothing, the keyboard stays with the text, the text is corrected and checks without a box.
TEST_F(BoxWalk, AWrongMoleculeIsReportedOnceAndCanBeCorrected) {
    example = {"rbs-demo", "demo.spc"};
    copyExampleRun("rbs-demo");
    start();
    openTheBatch("Batch > OpenBatch");
    step("key Samp", [] { forms::mdiFrame()->pressButton("Samp"); });
    ASSERT_TRUE(forms::isLoaded<Structure4>()) << boxesSince();
    Structure4& editor = forms::the<Structure4>();
    step("Structure editor: Edit Molecule", [&] { driver.click(editor.Command3(3)); });
    ASSERT_TRUE(forms::isLoaded<Structure5>()) << boxesSince();
    Structure5& le = forms::the<Structure5>();
    ASSERT_EQ(Mod::Trim(le.Text1.Text()), "Si 1 O 2");
    driver.activate(le);

    le.Text1.setText("");
    driver.type(le.Text1, "Si 1 Xq 2");
    const std::size_t checked = user.shown.size();
    driver.click(le.Command1);
    ASSERT_EQ(boxCount(checked), 1u) << boxesSince(checked);
    const std::string report = user.shown.back().text;
    EXPECT_NE(Mod::UpperText(report).find("XQ"), std::string::npos) << report;
    EXPECT_NE(report.find("Si 1 O 2"), std::string::npos) << "the report names the form of a molecule: " << report;
    EXPECT_TRUE(driver.hasKeyboard(le.Text1)) << "the keyboard left the text after the report";
    EXPECT_EQ(le.Text1.Text(), "Si 1 Xq 2");

    // Clicks into the text to correct it: no box, and what is typed goes to the text.
    const std::size_t clicks = user.shown.size();
    for (int i = 0; i < 3; ++i) driver.click(le.Text1);
    EXPECT_EQ(boxCount(clicks), 0u) << boxesSince(clicks);
    EXPECT_TRUE(driver.hasKeyboard(le.Text1));
    le.Text1.setSelStart(static_cast<int>(le.Text1.Text().find("Xq")));
    le.Text1.setSelLength(2);
    driver.type(le.Text1, "O");
    EXPECT_EQ(le.Text1.Text(), "Si 1 O 2");

    // The same wrong text checked twice more: one report for each check.
    le.Text1.setText("Si 1 Xq 2");
    const std::size_t again = user.shown.size();
    driver.click(le.Command1);
    driver.type(le.Text1, "\r");
    EXPECT_EQ(boxCount(again), 2u) << boxesSince(again);
    le.Text1.setText("Si 1 O 2");
    const std::size_t right = user.shown.size();
    driver.click(le.Command1);
    EXPECT_EQ(boxCount(right), 0u) << boxesSince(right);
    opened(le, "", [] {});

    // The structure editor's own molecule box: "SiO3" is no molecule (nor a compound of the
    // data base, as "SiO2" is); one report, which says how one is written, and the keyboard
    // stays with the box.
    driver.click(le.Command2(0));
    ASSERT_FALSE(forms::isLoaded<Structure5>());
    driver.activate(editor);
    editor.Text3.setText("");
    driver.type(editor.Text3, "SiO3");
    const std::size_t box = user.shown.size();
    driver.type(editor.Text3, "\r");
    ASSERT_EQ(boxCount(box), 1u) << boxesSince(box);
    EXPECT_NE(user.shown.back().text.find("SiO3"), std::string::npos) << user.shown.back().text;
    EXPECT_NE(user.shown.back().text.find("Si 1 O 2"), std::string::npos) << user.shown.back().text;
    EXPECT_TRUE(driver.hasKeyboard(editor.Text3));
    opened(editor, "", [] {});
}

// rbs-au-si run from the front end (Run QVR): once the engine has ended and the console says
// so, its close box closes it without asking whether to stop an engine.
TEST_F(BoxWalk, TheConsoleClosedAfterTheRunEnded) {
    example = {"rbs-au-si", "ausi.spc"};
    copyExampleRun("rbs-au-si");
    // The run writes qvr.bat, which the folder does not hold yet: the existence warning of it.
    expected = {{"FileExists warning", "File qvr.bat does not exist. (press Cancel to silence this message)"}};
    start();
    openTheBatch("Batch > OpenBatch");
    step("key RunQvr", [] { forms::mdiFrame()->pressButton("RunQvr"); });
    ASSERT_TRUE(forms::isLoaded<QVRDOS>());
    QVRDOS& console = forms::the<QVRDOS>();
    ASSERT_TRUE(runUntil([] { return !engineRuns(); }, 120000));
    ASSERT_TRUE(runUntil([&] { return console.Caption().rfind("QVR FINISHED!", 0) == 0; }, 5000)) << console.Caption();
    opened(console, "", [] {});
    const std::size_t from = user.shown.size();
    driver.closeBox(console);
    vb::DoEvents();
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    EXPECT_FALSE(forms::isLoaded<QVRDOS>() && forms::the<QVRDOS>().Visible());
    expectNoFailures();
}

}  // namespace
