// The main window's association buttons and sample selector driven as a user would, on the
// files of our own engine's example run: an association made with the mouse, Associate All
// by a left and a right press, and the selector switching samples with the keys.

#include <gtest/gtest.h>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/associations.hpp"
#include "frontend/main/tests/show_sample_fixture.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/qvrcontrol_associations.hpp"
#include "frontend/run/setup_rules.hpp"
#include "frontend/run/talvo_ini.hpp"

namespace {

namespace fs = std::filesystem;

class AssociationWindow : public show_sample_test::ShowSampleTest {
  protected:
    void SetUp() override {
        ShowSampleTest::SetUp();
        const std::string dir = TALVO_TEST_DATA_DIR;
        const std::string demo =
            dir.substr(0, dir.rfind("/frontend/")) + "/frontend/main/tests/data/ausi";
        for (const auto& e : fs::directory_iterator(demo))
            fs::copy_file(e.path(), fs::path(data) / e.path().filename());
        // New spectra have no results yet: the report goes, so the output check stays quiet.
        fs::remove(fs::path(data) / "aus01.res");
        // A second geometry of the same detector at another angle.
        fs::copy_file(fs::path(data) / "ausi170.geo", fs::path(data) / "ausi165.geo");
        fs::copy_file(fs::path(data) / "ausi.dat", fs::path(data) / "ausi2.dat");
        // The engine that wrote the example's results.
        Mod::QVRverSyn = 9;
        Mod::QVRver = "9.6i";
        Mod::QVRlongver = "QVR v9.6i 30Riz16 rev 30Riz16";
        for (auto& r : Mod::WindowRects) r.Open = false;
        window = &forms::the<QVRcontrol>();
        window->setCaption("Talvo Control");
        Mod::ControlCaptionLength = static_cast<std::int16_t>(window->Caption().size());
        Mod::BatchName = "ausi";
        Mod::Samples.assign(3, Mod::SampleRec{});
        Mod::Samples[1].StructFile = "ausi";
        Mod::Samples[2].StructFile = "auss01";
        Mod::NumSamples = 2;
        Mod::CurSample = 1;
        window->Combo1.setEnabled(false);
        window->Combo1.AddItem("1");
        window->Combo1.AddItem("2");
        window->Combo1.setListIndex(0);
        window->Combo1.setEnabled(true);
        Mod::QVRcontrol::SampleClickArmed = true;
        window->Show();
    }
    void TearDown() override {
        forms::Forms::reset();
        for (auto& r : Mod::WindowRects) r.Open = false;
        EXPECT_TRUE(user.boxes.done()) << "a scripted answer was not used";
        ShowSampleTest::TearDown();
    }
    std::vector<std::string> items(const forms::ListBox& l) {
        std::vector<std::string> out;
        for (int i = 0; i < l.ListCount(); ++i) out.push_back(l.List(i));
        return out;
    }
    // Data files and geometries waiting in the lists.
    void listFiles(const std::vector<std::string>& dataFiles, const std::vector<std::string>& geos) {
        for (const auto& d : dataFiles) window->List1.AddItem(d);
        for (const auto& g : geos) window->List2.AddItem(g);
        Mod::Samples[Mod::CurSample].PendingDataFiles = static_cast<std::int16_t>(dataFiles.size());
    }

    QVRcontrol* window = nullptr;
    forms::testkit::Driver user;
};

TEST_F(AssociationWindow, AssociateWithTheMouse) {
    QVRcontrol& w = *window;
    listFiles({"ausi.dat", "ausi2.dat"}, {"ausi170", "ausi165"});
    user.select(w.List1, 0);
    user.select(w.List2, 0);
    user.click(w.Command1);
    EXPECT_EQ(items(w.List3), std::vector<std::string>{"ausi.dat ==> ausi170"});
    EXPECT_EQ(items(w.List5), std::vector<std::string>{"10"});
    // The data file still waiting is listed again after the sample was shown.
    EXPECT_EQ(items(w.List1), (std::vector<std::string>{"ausi.dat", "ausi2.dat"}));
    EXPECT_EQ(items(w.List2), (std::vector<std::string>{"ausi170", "ausi165"}));
    EXPECT_EQ(Mod::Samples[1].PendingDataFiles, 1);
    EXPECT_EQ(w.Caption(), "Talvo Control - ausi.SPC - Unsaved");
    user.select(w.List1, 1);
    user.select(w.List2, 1);
    user.click(w.Command1);
    EXPECT_EQ(items(w.List3),
              (std::vector<std::string>{"ausi.dat ==> ausi170", "ausi2.dat ==> ausi165"}));
    EXPECT_TRUE(Mod::Samples[1].AllDataAssociated);
    EXPECT_TRUE(user.boxes.boxes.empty());
    forms::testkit::saveScreenshot(w, "qvrcontrol_associated.png");
    // The buttons of windows not yet there are disabled.
    EXPECT_FALSE(w.Command2.Enabled());
    EXPECT_FALSE(w.Command4.Enabled());
    EXPECT_FALSE(w.Command5.Enabled());
    EXPECT_TRUE(static_cast<bool>(Mod::NewSimBatch));
}

TEST_F(AssociationWindow, LeftAndRightPressesOfAssociateAll) {
    QVRcontrol& w = *window;
    listFiles({"ausi.dat", "ausi2.dat"}, {"ausi170", "ausi165"});
    user.click(w.Command3);
    EXPECT_EQ(items(w.List3),
              (std::vector<std::string>{"ausi.dat ==> ausi170", "ausi2.dat ==> ausi165"}));
    EXPECT_TRUE(user.boxes.boxes.empty());
    Mod::SetBatchCaption(true);
    user.select(w.List2, 1);
    user.rightClick(w.Command3);
    EXPECT_EQ(items(w.List3),
              (std::vector<std::string>{"ausi.dat ==> ausi165", "ausi2.dat ==> ausi165"}));
    EXPECT_EQ(Mod::Samples[1].NumSpectra, 2);
    EXPECT_EQ(w.Caption(), "Talvo Control - ausi.SPC");
}

TEST_F(AssociationWindow, SelectorKeepsEachSamplesFiles) {
    QVRcontrol& w = *window;
    listFiles({"ausi.dat", "ausi2.dat"}, {"ausi170"});
    user.select(w.List1, 0);
    user.select(w.List2, 0);
    user.click(w.Command1);
    // Up arrow: the next sample, one key one sample.
    user.key(w.Combo1, 0x01000013 /* Qt::Key_Up */);
    EXPECT_EQ(w.Combo1.ListIndex(), 1);
    EXPECT_EQ(Mod::CurSample, 2);
    EXPECT_TRUE(w.List3.ListCount() == 0);
    EXPECT_TRUE(w.List1.ListCount() == 0);
    EXPECT_EQ(w.Label12.Caption(), "Sample: ");
    EXPECT_EQ(w.Caption(), "Talvo Control - ausi.SPC - Unsaved");
    // The click after the key is disarmed; the next one selects.
    user.select(w.Combo1, 0);
    EXPECT_EQ(Mod::CurSample, 2);
    w.Combo1.setListIndex(1);
    user.select(w.Combo1, 0);
    EXPECT_EQ(Mod::CurSample, 1);
    EXPECT_EQ(items(w.List3), std::vector<std::string>{"ausi.dat ==> ausi170"});
    EXPECT_EQ(items(w.List1), (std::vector<std::string>{"ausi.dat", "ausi2.dat"}));
    EXPECT_EQ(items(w.List2), std::vector<std::string>{"ausi170"});
    EXPECT_TRUE(user.boxes.boxes.empty());
    forms::testkit::saveScreenshot(w, "qvrcontrol_sample_switched.png");
}

TEST_F(AssociationWindow, VerbositySelectorSetsItsToolTip) {
    QVRcontrol& w = *window;
    Mod::VerbosityAllSame = true;
    user.select(w.Combo3, 2);
    EXPECT_EQ(Mod::Samples[1].Verbosity, 2);
    EXPECT_EQ(Mod::Samples[2].Verbosity, 2);
    const std::string tip = w.Combo3.ToolTipText();
    EXPECT_EQ(tip.substr(tip.size() - 27), "See QVR9 Manual section 8.4");
}

}  // namespace
