// The main window driven as a user would, on a batch of our own engine's example run: the
// batch read into the window, a sample shown, the selection following the sample, the
// syntax label, and the batch procedures writing through the window.

#include <gtest/gtest.h>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/geometry_syntax.hpp"
#include "frontend/main/batch_file.hpp"
#include "frontend/main/batch_model.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/main/tests/show_sample_fixture.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/run/qvr_ord.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/run_windows.hpp"

namespace {

namespace fs = std::filesystem;

const std::string kBanner = "QVR v9.6i 30Riz16 rev 30Riz16";

// Sample 1 is the engine's own run (its report and output files are there); sample 2 holds
// a second spectrum linked to its first.
const char* const kBatch =
    "ausi.dat 10.0 ausi170 ausi\n"
    "ausi.dat 10.0 ausi170 auss01 1\n"
    "ausi.dat 5.0 ausi170 {1}\n";

class MainWindow : public show_sample_test::ShowSampleTest {
  protected:
    void SetUp() override {
        ShowSampleTest::SetUp();
        const std::string dir = TALVO_TEST_DATA_DIR;
        const std::string demo =
            dir.substr(0, dir.rfind("/frontend/")) + "/frontend/main/tests/data/ausi";
        for (const auto& e : fs::directory_iterator(demo))
            fs::copy_file(e.path(), fs::path(data) / e.path().filename());
        write("ausi2.spc", kBatch);
        Mod::QVRverSyn = 9;
        Mod::QVRver = "9.6i";
        Mod::QVRlongver = kBanner;
        Mod::ORDfollows = false;
        for (auto& r : Mod::WindowRects) r.Open = false;
        window = &forms::the<QVRcontrol>();
        window->Combo1Click = [this] { ++selectorClicks; };
        window->setCaption("Talvo Control");
        Mod::ControlCaptionLength = static_cast<std::int16_t>(window->Caption().size());
    }
    void TearDown() override {
        forms::Forms::reset();
        for (auto& r : Mod::WindowRects) r.Open = false;
        Mod::ORDfollows = false;
        EXPECT_TRUE(user.boxes.done()) << "a scripted answer was not used";
        ShowSampleTest::TearDown();
    }
    std::vector<std::string> items(const forms::ListBox& l) {
        std::vector<std::string> out;
        for (int i = 0; i < l.ListCount(); ++i) out.push_back(l.List(i));
        return out;
    }
    bool readBatch(const std::string& name) {
        std::string file = name;
        return Mod::QVRcontrol::ReadBatch(file, false);
    }

    QVRcontrol* window = nullptr;
    int selectorClicks = 0;
    forms::testkit::Driver user;
};

TEST_F(MainWindow, ShowsTheEnginesBatch) {
    ASSERT_TRUE(readBatch("ausi2.spc"));
    QVRcontrol& w = *window;
    EXPECT_EQ(&Mod::qvrcontrol(), static_cast<Mod::QVRcontrolView*>(&w));
    // Reading shows the current sample: the engine's own files agree with its report.
    EXPECT_EQ(Mod::CurSample, 1);
    EXPECT_TRUE(user.boxes.boxes.empty());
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
    EXPECT_EQ(w.Caption(), "Talvo Control - ausi2.SPC");

    EXPECT_EQ(w.Width(), 6950);
    EXPECT_EQ(w.Height(), 5210);
    w.List6.AddItem(data);  // the start-up's entry: the data directory
    w.Show();
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "main-window.png").empty());
}

TEST_F(MainWindow, SelectionFollowsTheShownSample) {
    ASSERT_TRUE(readBatch("ausi2.spc"));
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
    ASSERT_TRUE(readBatch("ausi2.spc"));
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
    ASSERT_TRUE(readBatch("ausi2.spc"));
    QVRcontrol& w = *window;
    w.Show();
    EXPECT_EQ(w.Label14.Caption(), "Syntax not set");
    user.boxes.answerBox(vb::vbOK, "This sample has a result file with first line :- \nQVRv9.6i");
    user.click(w.Label14);
    EXPECT_EQ(Mod::SyntaxVersion, 9);
    EXPECT_EQ(w.Label14.Caption(), "QVR 9.6i");
    EXPECT_NE(w.Label14.ToolTipText().find("Running Doridi"), std::string::npos);
}

TEST_F(MainWindow, BatchProceduresWriteThroughTheWindow) {
    QVRcontrol& w = *window;
    ASSERT_TRUE(readBatch("ausi2.spc"));
    EXPECT_EQ(w.Picture1.ToolTipText(), "QVRcontrol (main) window: batch file is ausi2.spc");
    EXPECT_EQ(w.Label15.Caption(), "Verbosity: per sample");
    Mod::SetWarningsShown(false);
    EXPECT_EQ(w.Label19.Caption(), "Warnings not shown");
    EXPECT_TRUE(w.Label19.Font().Bold);
    Mod::SetWarningsShown(true);
    EXPECT_EQ(w.Label19.Caption(), "Warnings shown");
    EXPECT_FALSE(w.Label19.Font().Bold);
    Mod::SetBatchCaption(false);
    EXPECT_EQ(w.Caption(), "Talvo Control - ausi2.SPC - Unsaved");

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
