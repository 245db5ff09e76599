// The main window's association buttons and sample selector driven as a user would, on the
// files of our own engine's example run: an association made with the mouse, Associate All
// by a left and a right press, and the selector switching samples with the keys.

#include <gtest/gtest.h>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/associations.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/qvrcontrol_associations.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/run/setup_rules.hpp"
#include "frontend/run/talvo_ini.hpp"

namespace {

namespace fs = std::filesystem;

class AssociationWindow : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        copyExampleRun("rbs-au-si");
        // New spectra have no results yet: the report goes, so the output check stays quiet.
        fs::remove(fs::path(data) / "aus01.res");
        // A second geometry of the same detector at another angle.
        fs::copy_file(fs::path(data) / "ausi170.geo", fs::path(data) / "ausi165.geo");
        fs::copy_file(fs::path(data) / "ausi.dat", fs::path(data) / "ausi2.dat");
        start();
        window = &forms::the<QVRcontrol>();
        // A batch of two samples waiting for their spectra, as the batch tools leave it.
        Mod::BatchName = "ausi";
        Mod::Samples.assign(3, Mod::SampleRec{});
        Mod::Samples[1].StructFile = "ausi";
        Mod::Samples[2].StructFile = "auss01";
        Mod::NumSamples = 2;
        Mod::CurSample = 1;
        window->Combo1.setEnabled(false);
        window->Combo1.Clear();
        window->Combo1.AddItem("1");
        window->Combo1.AddItem("2");
        window->Combo1.setListIndex(0);
        window->Combo1.setEnabled(true);
        Mod::QVRcontrol::SampleClickArmed = true;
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
};

TEST_F(AssociationWindow, AssociateWithTheMouse) {
    QVRcontrol& w = *window;
    listFiles({"ausi.dat", "ausi2.dat"}, {"ausi170", "ausi165"});
    driver.select(w.List1, 0);
    driver.select(w.List2, 0);
    driver.click(w.Command1);
    EXPECT_EQ(items(w.List3), std::vector<std::string>{"ausi.dat ==> ausi170"});
    EXPECT_EQ(items(w.List5), std::vector<std::string>{"10"});
    // The data file still waiting is listed again after the sample was shown.
    EXPECT_EQ(items(w.List1), (std::vector<std::string>{"ausi.dat", "ausi2.dat"}));
    EXPECT_EQ(items(w.List2), (std::vector<std::string>{"ausi170", "ausi165"}));
    EXPECT_EQ(Mod::Samples[1].PendingDataFiles, 1);
    EXPECT_EQ(w.Caption(), window_test::mainCaption() + " - ausi.SPC - Unsaved");
    driver.select(w.List1, 1);
    driver.select(w.List2, 1);
    driver.click(w.Command1);
    EXPECT_EQ(items(w.List3),
              (std::vector<std::string>{"ausi.dat ==> ausi170", "ausi2.dat ==> ausi165"}));
    EXPECT_TRUE(Mod::Samples[1].AllDataAssociated);
    EXPECT_TRUE(driver.boxes.boxes.empty());
    forms::testkit::saveScreenshot(w, "qvrcontrol_associated.png");
    // The buttons of the windows the program connected at its start are enabled.
    EXPECT_TRUE(w.Command2.Enabled());
    EXPECT_TRUE(w.Command4.Enabled());
    EXPECT_TRUE(w.Command5.Enabled());
    EXPECT_TRUE(static_cast<bool>(Mod::NewSimBatch));
}

TEST_F(AssociationWindow, LeftAndRightPressesOfAssociateAll) {
    QVRcontrol& w = *window;
    listFiles({"ausi.dat", "ausi2.dat"}, {"ausi170", "ausi165"});
    driver.click(w.Command3);
    EXPECT_EQ(items(w.List3),
              (std::vector<std::string>{"ausi.dat ==> ausi170", "ausi2.dat ==> ausi165"}));
    EXPECT_TRUE(driver.boxes.boxes.empty());
    Mod::SetBatchCaption(true);
    driver.select(w.List2, 1);
    driver.rightClick(w.Command3);
    EXPECT_EQ(items(w.List3),
              (std::vector<std::string>{"ausi.dat ==> ausi165", "ausi2.dat ==> ausi165"}));
    EXPECT_EQ(Mod::Samples[1].NumSpectra, 2);
    EXPECT_EQ(w.Caption(), window_test::mainCaption() + " - ausi.SPC");
}

TEST_F(AssociationWindow, SelectorKeepsEachSamplesFiles) {
    QVRcontrol& w = *window;
    listFiles({"ausi.dat", "ausi2.dat"}, {"ausi170"});
    driver.select(w.List1, 0);
    driver.select(w.List2, 0);
    driver.click(w.Command1);
    // Up arrow: the next sample, one key one sample.
    driver.key(w.Combo1, 0x01000013 /* Qt::Key_Up */);
    EXPECT_EQ(w.Combo1.ListIndex(), 1);
    EXPECT_EQ(Mod::CurSample, 2);
    EXPECT_TRUE(w.List3.ListCount() == 0);
    EXPECT_TRUE(w.List1.ListCount() == 0);
    EXPECT_EQ(w.Label12.Caption(), "Sample: ");
    EXPECT_EQ(w.Caption(), window_test::mainCaption() + " - ausi.SPC - Unsaved");
    // The click after the key is disarmed; the next one selects.
    driver.select(w.Combo1, 0);
    EXPECT_EQ(Mod::CurSample, 2);
    w.Combo1.setListIndex(1);
    driver.select(w.Combo1, 0);
    EXPECT_EQ(Mod::CurSample, 1);
    EXPECT_EQ(items(w.List3), std::vector<std::string>{"ausi.dat ==> ausi170"});
    EXPECT_EQ(items(w.List1), (std::vector<std::string>{"ausi.dat", "ausi2.dat"}));
    EXPECT_EQ(items(w.List2), std::vector<std::string>{"ausi170"});
    EXPECT_TRUE(driver.boxes.boxes.empty());
    forms::testkit::saveScreenshot(w, "qvrcontrol_sample_switched.png");
}

TEST_F(AssociationWindow, VerbositySelectorSetsItsToolTip) {
    QVRcontrol& w = *window;
    Mod::VerbosityAllSame = true;
    driver.select(w.Combo3, 2);
    EXPECT_EQ(Mod::Samples[1].Verbosity, 2);
    EXPECT_EQ(Mod::Samples[2].Verbosity, 2);
    const std::string tip = w.Combo3.ToolTipText();
    EXPECT_EQ(tip.substr(tip.size() - 27), "See QVR9 Manual section 8.4");
}

// Scrolling the open list of a long sample selector turns the picture copy of the next sample
// change on; it shows no sample.
TEST_F(AssociationWindow, ScrollingTheSampleListTurnsThePictureCopyOn) {
    QVRcontrol& w = *window;
    w.Combo1.setEnabled(false);
    for (int s = 3; s <= 30; ++s) w.Combo1.AddItem(std::to_string(s));
    w.Combo1.setEnabled(true);
    Mod::QVRcontrol::Combo1Clipboard = false;
    driver.scroll(w.Combo1, 4);
    EXPECT_TRUE(Mod::QVRcontrol::Combo1Clipboard);
    EXPECT_EQ(w.Combo1.ListIndex(), 0);
    EXPECT_EQ(Mod::CurSample, 1);
    EXPECT_TRUE(driver.boxes.boxes.empty());
}

}  // namespace
