// The directory chooser driven as a user would: the lists follow each other, a file click in
// mode "2", OK and Cancel in modes "0" and "1", and the place it keeps.

#include "frontend/run/windows/chngedir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/run/change_dir.hpp"
#include "frontend/run/talvo_ini.hpp"

namespace {

namespace fs = std::filesystem;

// Opens the directory chooser in modes "0", "1" and "2" and checks what OK and Cancel leave in the
// shared Mod state. Each test sets that state first, opens the window, then moves Dir1 and clicks
// through the driver. The xs folder holds one .r33 and one .txt file, so a change of pattern shows
// as a different file list. After OK or Cancel the tests drop their reference to the window and
// ask forms::isLoaded or fetch the form again.
class ChngeDirTest : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The example run is copied before the program starts, so the data directory is filled
        // when the first window opens.
        copyExampleRun("rbs-au-si");
        start();
        fs::create_directories(root / "xs");
        // The temporary stream is closed at the end of its statement, so the file is complete
        // before a window lists it.
        std::ofstream(root / "xs" / "c.r33") << "x";
        std::ofstream(root / "xs" / "notes.txt") << "x";
    }
    // Names come back in list order, so the comparisons check the order as well as the content.
    static std::vector<std::string> files(const ChngeDir& c) {
        std::vector<std::string> out;
        for (int i = 0; i < c.File1.ListCount(); ++i) out.push_back(c.File1.List(i));
        return out;
    }
    // A new pattern typed over the old one.
    void retype(ChngeDir& c) {
        // With the whole text selected, the leading backspace removes the old pattern and "*.*" is
        // typed into an empty box.
        c.Text1.setSelStart(0);
        c.Text1.setSelLength(static_cast<int>(c.Text1.Text().size()));
        driver.type(c.Text1, "\b*.*");
    }
    void shot(ChngeDir& c) {
        EXPECT_FALSE(forms::testkit::saveScreenshot(c, "run_chngedir.png").empty());
    }
};

TEST_F(ChngeDirTest, ListsFollowTheDirectoryAndThePattern) {
    // Given without a closing slash: the opening adds it, as the check of EBSFilePath below shows.
    Mod::EBSFilePath = (root / "xs").string();
    RunWindows::ShowChngeDir("1", "Change Directory: EBS cross-section files");
    ChngeDir& c = forms::the<ChngeDir>();
    EXPECT_EQ(c.Caption(), "Change Directory: EBS cross-section files");
    EXPECT_EQ(c.Dir1.Path(), (root / "xs").string());
    EXPECT_EQ(Mod::EBSFilePath, (root / "xs").string() + "/");
    EXPECT_EQ(c.Text1.Text(), "*.R33");
    EXPECT_EQ(files(c), std::vector<std::string>{"c.r33"});
    EXPECT_TRUE(Mod::ChngeDirRect.Open);
    retype(c);
    EXPECT_EQ(files(c), (std::vector<std::string>{"c.r33", "notes.txt"}));
    shot(c);
    c.Dir1.setPath(data);
    EXPECT_EQ(c.File1.Path(), data);
    // A left edge the test chose itself, so the value found in ChngeDirRect and at the next
    // opening must come from this window's unload.
    c.setLeft(600);
    driver.click(c.Command2);
    EXPECT_FALSE(forms::isLoaded<ChngeDir>());
    EXPECT_FALSE(Mod::ChngeDirRect.Open);
    EXPECT_EQ(Mod::ChngeDirRect.Left, 600);
    EXPECT_EQ(Mod::EBSFilePath, (root / "xs").string() + "/") << "Cancel changes nothing";
    RunWindows::ShowChngeDir("1");
    EXPECT_EQ(forms::the<ChngeDir>().Left(), 600);
}

TEST_F(ChngeDirTest, ModeOneInTheDataDirectoryEmptiesTheCrossSectionPath) {
    Mod::EBSFilePath = (root / "xs").string() + "/";
    RunWindows::ShowChngeDir("1");
    ChngeDir& c = forms::the<ChngeDir>();
    c.Dir1.setPath(data);
    driver.click(c.Command1);
    // The data directory is stored as an empty path, not as its full name with a slash.
    EXPECT_EQ(Mod::EBSFilePath, "");
    EXPECT_FALSE(forms::isLoaded<ChngeDir>());
    RunWindows::ShowChngeDir("1");
    EXPECT_EQ(forms::the<ChngeDir>().Dir1.Path(), data) << "the next opening starts there";
}

TEST_F(ChngeDirTest, ModeTwoTakesTheClickedDefaultGeometry) {
    fs::create_directories(root / "geometries");
    std::ofstream(root / "geometries" / "base.geo")
        << "8\n1 1024\n4He 4He\n2000\n15\nIBM\n0 170\n1\n2.0 0\n";
    // The geometry being edited.
    Mod::GeoName = "cmt";
    // Known values, so the checks after the file click can tell that reading base.geo left the
    // edited geometry alone.
    Mod::Geometry.Energy = 1500;
    RunWindows::ShowChngeDir("2");
    ChngeDir& c = forms::the<ChngeDir>();
    EXPECT_EQ(c.Text1.Text(), "*.geo");
    c.Dir1.setPath((root / "geometries").string());
    ASSERT_EQ(files(c), std::vector<std::string>{"base.geo"});
    driver.select(c.File1, 0);
    EXPECT_EQ(c.Text2.Text(), "base.geo");
    // The default file is read at once, beside the geometry being edited: that keeps its
    // name and values.
    EXPECT_EQ(Mod::GeoName, "cmt");
    EXPECT_FLOAT_EQ(Mod::Geometry.Energy, 1500);
    driver.click(c.Command1);
    EXPECT_EQ(Mod::READGEOfilePath, (root / "geometries").string() + "/");
    // OK records the default file by its full name, while READGEOfilePath holds just its directory
    // with a closing slash.
    EXPECT_EQ(Mod::Geometry.Indirection, -1);
    EXPECT_EQ(Mod::Geometry.ReadgeoFile, (root / "geometries" / "base.geo").string());
}

// A click on the main window's directory line.
TEST_F(ChngeDirTest, ModeZeroStartsANewBatchInTheChosenDirectory) {
    chooseBatch("ausi.spc");
    QVRcontrol& w = forms::the<QVRcontrol>();
    // List2 must hold something here, or the later check that it is empty would prove nothing.
    ASSERT_GT(w.List2.ListCount(), 0);
    ASSERT_EQ(w.List6.List(0), data);
    // The answer is queued before the click, because the box comes up while the click is being
    // handled.
    driver.boxes.answerBox(vb::vbNo,
                           "Changing the Directory Will Reset the File and Geometry lists.");
    driver.click(w.List6);
    EXPECT_FALSE(forms::isLoaded<ChngeDir>());
    EXPECT_EQ(driver.boxes.boxes.back().title, "WARNING");
    driver.boxes.answerBox(vb::vbYes, "Do you want to continue?");
    driver.click(w.List6);
    ChngeDir& c = forms::the<ChngeDir>();
    EXPECT_EQ(c.Tag(), "0");
    c.Dir1.setPath((root / "xs").string());
    driver.click(c.Command1);
    EXPECT_EQ(w.List2.ListCount(), 0);
    EXPECT_EQ(Mod::FilePath, (root / "xs").string());
    EXPECT_EQ(w.List6.List(0), Mod::FilePath);
    // Mode "0" also moves the process's current directory, and FilePath here has no closing slash.
    EXPECT_EQ(platform::currentDirectory(), Mod::FilePath);
}

}  // namespace
