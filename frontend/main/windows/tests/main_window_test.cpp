// The main window driven as a user would, on a batch of our own engine's example run: the
// batch read into the window, a sample shown, the selection following the sample, the
// syntax label, and the batch procedures writing through the window.

#include <gtest/gtest.h>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/geometry_syntax.hpp"
#include "frontend/main/batch_file.hpp"
#include "frontend/main/batch_model.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/run/qvr_ord.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/run_windows.hpp"

namespace {

namespace fs = std::filesystem;

// Sample 1 is the engine's own run (its report and output files are there); sample 2 holds
// a second spectrum linked to its first.
const char* const kBatch =
    "ausi.dat 10.0 ausi170 ausi\n"
    "ausi.dat 10.0 ausi170 auss01 1\n"
    "ausi.dat 5.0 ausi170 {1}\n";

class MainWindow : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        copyExampleRun("rbs-au-si");
        write("ausi2.spc", kBatch);
        start();
        window = &forms::the<QVRcontrol>();
        window->Combo1Click = [this] { ++selectorClicks; };
    }
    std::vector<std::string> items(const forms::ListBox& l) {
        std::vector<std::string> out;
        for (int i = 0; i < l.ListCount(); ++i) out.push_back(l.List(i));
        return out;
    }

    QVRcontrol* window = nullptr;
    int selectorClicks = 0;
};

TEST_F(MainWindow, ShowsTheEnginesBatch) {
    chooseBatch("ausi2.spc");
    QVRcontrol& w = *window;
    EXPECT_EQ(&Mod::qvrcontrol(), static_cast<Mod::QVRcontrolView*>(&w));
    // Reading shows the current sample: the engine's own files agree with its report.
    EXPECT_EQ(Mod::CurSample, 1);
    EXPECT_TRUE(driver.boxes.boxes.empty());
    EXPECT_EQ(items(w.List3), (std::vector<std::string>{"ausi.dat ==> ausi170"}));
    EXPECT_EQ(w.Combo1.ListCount(), 2);
    EXPECT_EQ(w.Combo1.ListIndex(), 0);
    EXPECT_FLOAT_EQ(Mod::Samples[1].Spectra[0].LiveTime, 1000) << "line 15 of the format-8 file";
    EXPECT_EQ(Mod::Samples[1].Spectra[0].Format, 8);
    EXPECT_EQ(read("Report01.txt").find('\n'), read("Report01.txt").size() - 1)
        << "no problem lines: " << read("Report01.txt");

    Mod::BatchTitle = "Gold on silicon, our engine's example";
    Mod::Samples[2].Comment = "the second spectrum linked to the first";
    Mod::ShowSample(2);
    EXPECT_EQ(items(w.List1), (std::vector<std::string>{"ausi.dat", "ausi.dat"}));
    EXPECT_EQ(items(w.List2), (std::vector<std::string>{"ausi170"}));
    EXPECT_EQ(items(w.List3),
              (std::vector<std::string>{"ausi.dat ==> ausi170", "ausi.dat ==> ausi170 {1}"}));
    EXPECT_EQ(items(w.List4), (std::vector<std::string>{"auss01"}));
    EXPECT_EQ(items(w.List5), (std::vector<std::string>{"10", "5"}));
    EXPECT_EQ(w.Label12.Caption(), "Sample: the second spectrum linked to the first");
    EXPECT_EQ(w.Label13.Caption(), "Batch: Gold on silicon, our engine's example");
    EXPECT_EQ(w.Combo1.ListIndex(), 1);
    EXPECT_EQ(w.Combo3.ListIndex(), 1);
    EXPECT_EQ(w.Combo3.Text(), "1 EleProfs");
    EXPECT_EQ(selectorClicks, 0) << "the selector's Click stays quiet while it is set";
    EXPECT_EQ(w.Caption(), window_test::mainCaption() + " - ausi2.SPC");

    EXPECT_EQ(w.Width(), 6950);
    EXPECT_EQ(w.Height(), 5210);
    w.Show();
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "main-window.png").empty());
}

TEST_F(MainWindow, SelectionFollowsTheShownSample) {
    chooseBatch("ausi2.spc");
    Mod::ORDfollows = true;
    Mod::ShowSample(2);
    std::vector<bool> marks(2, true);
    Mod::ReadQvrOrd(marks);
    EXPECT_EQ(marks, (std::vector<bool>{false, true}));
    EXPECT_FALSE(forms::isLoaded<QVRordEditor>()) << "saved and closed";
    Mod::ShowSample(1);
    Mod::ReadQvrOrd(marks);
    EXPECT_EQ(marks, (std::vector<bool>{true, false}));
}

TEST_F(MainWindow, OpenLogIsRefreshed) {
    chooseBatch("ausi2.spc");
    TextLog& log = forms::the<TextLog>();
    log.Show();
    ASSERT_TRUE(Mod::WindowRect(Mod::Win::TextLog).Open);
    log.List1.Clear();
    Mod::ShowSample(1);
    bool found = false;
    for (int i = 0; i < log.List1.ListCount(); ++i) found = found || !log.List1.List(i).empty();
    EXPECT_TRUE(found) << "the sample's log was read again";
}

TEST_F(MainWindow, SyntaxLabelClick) {
    chooseBatch("ausi2.spc");
    QVRcontrol& w = *window;
    // The start-up has read the syntax from the engine's report already.
    EXPECT_EQ(w.Label14.Caption(), "QVR v9.6i");
    driver.boxes.answerBox(vb::vbOK, "This sample has a result file with first line :- \nQVRv9.6i");
    driver.click(w.Label14);
    EXPECT_EQ(Mod::SyntaxVersion, 9);
    EXPECT_EQ(w.Label14.Caption(), "QVR v9.6i");
    EXPECT_NE(w.Label14.ToolTipText().find("Running Doridi"), std::string::npos);
}

TEST_F(MainWindow, BatchProceduresWriteThroughTheWindow) {
    QVRcontrol& w = *window;
    chooseBatch("ausi2.spc");
    // The batch file as the open dialog names it.
    EXPECT_EQ(w.Picture1.ToolTipText(), "QVRcontrol (main) window: batch file is " + data + "/ausi2.spc");
    EXPECT_EQ(w.Label15.Caption(), "Verbosity: per sample");
    // The label switches the warnings.
    if (Mod::WarningsShown) driver.click(w.Label19);
    EXPECT_EQ(w.Label19.Caption(), "Warnings not shown");
    EXPECT_TRUE(w.Label19.Font().Bold);
    driver.click(w.Label19);
    EXPECT_EQ(w.Label19.Caption(), "Warnings shown");
    EXPECT_FALSE(w.Label19.Font().Bold);
    Mod::SetBatchCaption(false);
    EXPECT_EQ(w.Caption(), window_test::mainCaption() + " - ausi2.SPC - Unsaved");

    // The hidden check box runs the batch writer.
    Mod::dlg_FileName = "copy.spc";
    w.Check1.setValue(1);
    EXPECT_TRUE(exists("copy.spc"));

    Mod::ClearBatch(true);
    EXPECT_EQ(w.List1.ListCount(), 0);
    EXPECT_EQ(w.List3.ListCount(), 0);
    EXPECT_EQ(w.Combo1.ListCount(), 1) << "one new sample";
    EXPECT_EQ(w.Combo1.ListIndex(), 0);
    EXPECT_EQ(selectorClicks, 0);
}

}  // namespace
