// The run set-up window reached through the Setup key, as a user reaches it on the engine's
// example runs and in a new folder: the run it shows is the run its qvr.bat and qvr.tcn give
// the engine, its "PRF editor" opens the profile the run it shows starts from, and its
// captions are whole on the program's screens.

#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/forms/testing/layout_check.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/profile/windows/prf_windows.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/technical_file.hpp"
#include "frontend/run/windows/setup_windows.hpp"

namespace {

namespace fs = std::filesystem;

class RunSetupFiles : public window_test::WindowTest {
  protected:
    qvrsetup& openSetup() {
        EXPECT_TRUE(press("QVRsetup"));
        EXPECT_TRUE(forms::isLoaded<qvrsetup>());
        return forms::the<qvrsetup>();
    }
    // The speed option the window shows selected (-1: none).
    static int shownSpeed(qvrsetup& w) {
        for (int i = 0; i <= 7; ++i)
            if (w.Option1(i).Value()) return i;
        return -1;
    }
    // The engine's arguments that qvr.bat holds (the program left out).
    std::vector<std::string> batArguments() const {
        const auto bat = platform::readLines((fs::path(data) / "qvr.bat").string());
        if (!bat || bat->size() < 2) return {};
        std::vector<std::string> argv = Mod::CommandOfBAT(*bat);
        if (!argv.empty()) argv.erase(argv.begin());
        return argv;
    }
    // The technical file of the data folder as the front end reads it.
    Mod::RunSettings technicalFile() const {
        Mod::RunSettings r = Mod::TCNdummy;
        EXPECT_TRUE(Mod::ReadTCN((fs::path(data) / "qvr.tcn").string(), r)) << "no qvr.tcn";
        return r;
    }
};

// Custom cooling chosen on the fit example, carried to an empty folder: the window shows custom
// cooling there, and the files it writes run the engine's custom annealing from qvr.tcn.
TEST_F(RunSetupFiles, ACustomRunCarriedToAnEmptyFolderIsTheRunShownAndWritten) {
    startOnExample("ni-au-on-si", "nias.spc");
    qvrsetup& w = openSetup();
    driver.click(w.Option1(6));
    EXPECT_TRUE(RunWindows::TechnicalOpen());
    driver.click(w.Command1);
    ASSERT_FALSE(forms::isLoaded<qvrsetup>());
    ASSERT_EQ(batArguments().at(1), "6");

    const fs::path empty = root / "empty";
    fs::create_directories(empty);
    changeDataFolder(empty.string());
    data = empty.string();
    qvrsetup& again = openSetup();
    const int shown = shownSpeed(again);
    EXPECT_EQ(shown, 6) << "the settings carried over are custom cooling";
    EXPECT_FALSE(forms::testkit::saveScreenshot(again, "run_setup_empty_folder.png").empty());
    driver.click(again.Command1);
    ASSERT_FALSE(forms::isLoaded<qvrsetup>());
    const std::vector<std::string> args = batArguments();
    ASSERT_GE(args.size(), 2u);
    EXPECT_EQ(args[1], shown == 0 ? "0" : "6") << "qvr.bat runs what the window showed";
    ASSERT_TRUE(exists("qvr.tcn")) << "the custom run reads its technical file";

    // The engine anneals from the technical file (a fit of the null spectrum the new batch has).
    const std::string console = runEngineOfBat();
    EXPECT_NE(console.find(" Custom cooling"), std::string::npos) << console;
    EXPECT_NE(console.find("Start simulated annealing"), std::string::npos) << console;
}

// In a sample's folder without a technical file (the gold-on-silicon simulation), "Fast speed
// (default)" chosen in Setup alone: qvr.bat runs the engine's custom annealing and qvr.tcn
// holds the fast preset's cooling.
TEST_F(RunSetupFiles, AFastSpeedChosenInAFolderWithoutTechnicalFileWritesIt) {
    startOnExample("rbs-au-si", "ausi.spc");
    ASSERT_FALSE(exists("qvr.tcn"));
    qvrsetup& w = openSetup();
    ASSERT_EQ(w.Caption(), "QVR setup: simulation only");
    ASSERT_EQ(w.Option1(2).Caption(), "Fast speed (default)");
    driver.click(w.Option1(2));
    EXPECT_EQ(w.Caption(), "QVR setup: using technical file QVR.TCN");
    EXPECT_EQ(shownSpeed(w), 2);
    driver.click(w.Command1);
    ASSERT_FALSE(forms::isLoaded<qvrsetup>());
    const std::vector<std::string> args = batArguments();
    ASSERT_GE(args.size(), 2u);
    EXPECT_EQ(args[1], "6");
    ASSERT_TRUE(exists("qvr.tcn"));
    Mod::RunSettings fast;
    Mod::TCNpresetDefaults(2, fast);
    const Mod::RunSettings file = technicalFile();
    EXPECT_EQ(file.ak, fast.ak);
    EXPECT_EQ(file.bk, fast.bk);
    EXPECT_EQ(file.P0, fast.P0);
    EXPECT_EQ(file.Flagoldb, 1) << "annealing";

    const std::string console = runEngineOfBat();
    EXPECT_NE(console.find(" Custom cooling"), std::string::npos) << console;
    EXPECT_NE(console.find("Start simulated annealing"), std::string::npos) << console;
}

// "PRF editor" opens the profile of the start the window shows, reads an open editor again,
// and opens nothing when the profile cannot be read.
TEST_F(RunSetupFiles, ThePrfEditorOpensTheProfileOfTheStartShown) {
    startOnExample("rbs-au-si", "ausi.spc");
    ASSERT_TRUE(exists("aus01.prf")) << "the engine's profile of sample 1";
    qvrsetup& w = openSetup();
    driver.click(w.Command5);
    ASSERT_TRUE(forms::isLoaded<PRFroughness>());
    EXPECT_EQ(Mod::UpperText(forms::the<PRFroughness>().Label1(4).Caption()), "QVR.PRF");

    driver.click(w.Label3(0));  // start from bs.PRF; the editor closes unsaved
    ASSERT_EQ(w.Label3(0).Caption(), "Search from bs.PRF");
    EXPECT_FALSE(forms::isLoaded<PRFroughness>());
    // The editor opened from the main window reads the active settings' profile.
    ASSERT_TRUE(choose(forms::the<QVRcontrol>(), "mnuPRFeditor"));
    ASSERT_TRUE(forms::isLoaded<PRFroughness>());
    driver.click(w.Command5);
    ASSERT_TRUE(forms::isLoaded<PRFroughness>());
    EXPECT_EQ(forms::the<PRFroughness>().Label1(4).Caption(), "aus01.prf");
    EXPECT_EQ(Mod::PRFfile.numLayers, 2);
    forms::the<PRFroughness>().Command2_Click(1);

    // Without the sample's profile the read is cancelled and no editor opens.
    fs::rename(fs::path(data) / "aus01.prf", fs::path(data) / "kept.prf");
    driver.boxes.answerBox(vb::vbYes, "PRF file aus01.prf appears not to exist");
    driver.click(w.Command5);
    EXPECT_FALSE(forms::isLoaded<PRFroughness>());
    fs::rename(fs::path(data) / "kept.prf", fs::path(data) / "aus01.prf");

    // The run written starts from the sample's profile: the engine reads aus01.prf.
    driver.click(w.Command1);
    const std::string console = runEngineOfBat();
    EXPECT_NE(read("aus01.log").find("aus01.prf"), std::string::npos) << console;
}

// The set-up and technical windows whole on both screens of the program, with no design
// name shown as text.
TEST_F(RunSetupFiles, TheSetupWindowsAreWholeOnBothScreens) {
    for (const auto& [width, height] : {std::pair{1600, 1000}, std::pair{1280, 800}}) {
        Talvo_MDI& frame = startOnExample("ni-au-on-si", "nias.spc");
        ASSERT_TRUE(forms::testkit::maximiseOnScreen(frame, width, height));
        qvrsetup& w = openSetup();
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        std::vector<std::string> faults = forms::testkit::screenLayoutFaults(w);
        EXPECT_TRUE(faults.empty()) << size << " qvrsetup:\n" << ::testing::PrintToString(faults);
        driver.click(w.ShowTechSet);
        ASSERT_TRUE(RunWindows::TechnicalOpen());
        Technical& t = forms::the<Technical>();
        faults = forms::testkit::screenLayoutFaults(t);
        EXPECT_TRUE(faults.empty()) << size << " Technical:\n" << ::testing::PrintToString(faults);
        driver.click(t.Command3);  // "More"
        faults = forms::testkit::screenLayoutFaults(t);
        EXPECT_TRUE(faults.empty()) << size << " Technical (More):\n" << ::testing::PrintToString(faults);
        EXPECT_FALSE(forms::testkit::saveScreenshot(t, "run_technical_" + size + ".png").empty());
        EXPECT_FALSE(forms::testkit::saveScreenshot(w, "run_setup_" + size + ".png").empty());
        closeWindows();
        driver.boxes.answerBox(vb::vbNo, "EXIT - Do you want to save Talvo.INI? (Cancel to abort exit)");
        ASSERT_TRUE(press("EXIT"));
        fs::remove_all(data);
        fs::create_directories(data);
    }
}

}  // namespace
