// The frame's keys and the main window's commands that act on other windows, as a user meets
// them on the engine's example runs: the fit key with the engine console and the plot's kept
// maxima, the places of the open windows kept over an exit and a new start, a new sample
// added with the selection editor open, and a change of the data folder with result windows
// and the geometry editor open.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/run/engine_run.hpp"
#include "frontend/run/windows/chngedir.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/setup_windows.hpp"

namespace {

namespace fs = std::filesystem;

class SessionWindows : public window_test::WindowTest {
  protected:
    // The largest data or fit count of the engine's fit file over the channels lo..hi.
    double fileMaximum(const std::string& name, double lo, double hi) const {
        std::istringstream in(read(name));
        double top = 0;
        for (std::string line; std::getline(in, line);) {
            std::istringstream row(line);
            double channel = 0, counts = 0, fit = 0;
            if (!(row >> channel >> counts >> fit)) continue;
            if (channel < lo || channel > hi) continue;
            top = std::max({top, counts, fit});
        }
        return top;
    }
    // A box's text replaced by typing, as a user does.
    void retype(forms::TextBox& box, const std::string& text) {
        box.setSelStart(0);
        box.setSelLength(static_cast<int>(box.Text().size()));
        driver.type(box, text);
    }
};

// The key shows the engine console with the plot; on an open plot it raises the kept maxima
// to the automatic range again, after the user typed a smaller maximum.
TEST_F(SessionWindows, FitKeyShowsTheConsoleAndKeepsThePlotsMaximaAboveItsData) {
    startOnExample("ni-au-on-si", "nias.spc");
    ASSERT_TRUE(press("Fit"));
    ASSERT_TRUE(forms::isLoaded<QVRDOS>());
    EXPECT_TRUE(forms::the<QVRDOS>().Visible());
    EXPECT_EQ(forms::the<QVRDOS>().WindowState(), 0);
    ASSERT_TRUE(forms::isLoaded<plotfit>());
    plotfit& w = forms::the<plotfit>();
    const double top = fileMaximum("niaf0101.dat", Mod::FitXmin[0], Mod::FitXmax[0]);
    ASSERT_GT(top, 100) << "the engine's fit file holds the gold signal";

    retype(w.Text3, "5");
    EXPECT_EQ(w.Ycpc, 5.0f) << "the typed maximum is kept";
    ASSERT_TRUE(press("Fit"));
    EXPECT_GE(w.Ycpc, top);
    EXPECT_LE(w.Ycpc, 2 * top) << "the automatic range rounds up to one leading digit";
    EXPECT_EQ(w.logYcpc, std::floor(std::log(w.Ycpc)) + 1);
    // The log scale then starts on the kept logarithmic maximum.
    driver.click(w.Command11);
    EXPECT_EQ(Mod::FitYmax, w.logYcpc);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "main_fit_key.png").empty());
}

// A moved fit plot is stored in Talvo.INI by the exit and opens there on the next start.
TEST_F(SessionWindows, TheExitKeepsThePlacesOfTheOpenWindows) {
    startOnExample("ni-au-on-si", "nias.spc");
    ASSERT_TRUE(press("Fit"));
    ASSERT_TRUE(forms::isLoaded<plotfit>());
    forms::the<plotfit>().Move(1230, 870, forms::the<plotfit>().Width(), forms::the<plotfit>().Height());
    ASSERT_TRUE(press("Results"));
    forms::Form* results = forms::Forms::find("TextResults");
    ASSERT_NE(results, nullptr);
    results->Move(2460, 1650, results->Width(), results->Height());
    driver.boxes.answerBox(vb::vbYes, "EXIT - Do you want to save Talvo.INI? (Cancel to abort exit)");
    ASSERT_TRUE(press("EXIT"));
    ASSERT_FALSE(forms::isLoaded<Talvo_MDI>());
    ASSERT_TRUE(exists("talvo.ini"));

    start();
    ASSERT_EQ(Mod::BatchName, "nias") << "the batch of qvr.bat";
    ASSERT_TRUE(press("Fit"));
    ASSERT_TRUE(forms::isLoaded<plotfit>());
    EXPECT_EQ(forms::the<plotfit>().Left(), 1230);
    EXPECT_EQ(forms::the<plotfit>().Top(), 870);
    ASSERT_TRUE(press("Results"));
    results = forms::Forms::find("TextResults");
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->Left(), 2460);
    EXPECT_EQ(results->Top(), 1650);
}

// Add Extra Sample with the selection editor open: one line per sample, the selection kept;
// the engine then runs the sample that stays selected.
TEST_F(SessionWindows, AddedSamplesAreUnselectedLinesOfQvrOrd) {
    startOnExample("ni-au-on-si", "nias.spc");
    ASSERT_EQ(Mod::NumSamples, 1);
    // A simulation of the selected samples, written by the set-up window.
    ASSERT_TRUE(press("QVRsetup"));
    qvrsetup& setup = forms::the<qvrsetup>();
    driver.click(setup.Option1(0));
    if (setup.Label2(0).Caption() != "Run Sample(s)") driver.click(setup.Label2(0));
    driver.click(setup.Command1);
    ASSERT_FALSE(forms::isLoaded<qvrsetup>());

    ASSERT_TRUE(press("ord"));
    ASSERT_TRUE(forms::isLoaded<QVRordEditor>());
    QVRordEditor& editor = forms::the<QVRordEditor>();
    driver.click(editor.Command3(2));  // "Select This Sample"
    driver.click(editor.Command2(0));  // "Save"
    ASSERT_EQ(read("qvr.ord"), "1\n");

    ASSERT_TRUE(choose(forms::the<QVRcontrol>(), "mnuaddsample"));
    EXPECT_EQ(Mod::NumSamples, 2);
    EXPECT_EQ(read("qvr.ord"), "1\n0\n");
    ASSERT_TRUE(choose(forms::the<QVRcontrol>(), "mnuaddsample"));
    EXPECT_EQ(read("qvr.ord"), "1\n0\n0\n");

    // The batch file on disk holds the one sample; the engine runs it because it stays
    // selected, and writes its report anew.
    fs::remove(fs::path(data) / "nia01.res");
    const std::string console = runEngineOfBat();
    ASSERT_TRUE(exists("nia01.res")) << console;
    EXPECT_NE(read("nia01.res").find("nias.spc"), std::string::npos);
}

// After a change of the data folder no window shows the old folder's files; a batch of the
// new folder then fills them with its own.
TEST_F(SessionWindows, AFolderChangeClosesTheWindowsOfTheOldFolder) {
    startOnExample("rbs-au-si", "ausi.spc");
    ASSERT_TRUE(press("spec"));
    ASSERT_TRUE(press("Results"));
    ASSERT_TRUE(press("Geo"));
    for (const char* name : {"Plotspectra", "TextResults", "Geometry1"})
        ASSERT_NE(forms::Forms::find(name), nullptr) << name;

    const fs::path other = root / "other";
    fs::create_directories(other);
    for (const auto& e : fs::directory_iterator(exampleRuns() + "/ni-au-on-si"))
        fs::copy(e.path(), other / e.path().filename(), fs::copy_options::recursive);
    changeDataFolder(other.string());
    EXPECT_EQ(Mod::FilePath, other.string());
    for (const char* name : {"Plotspectra", "TextResults", "Geometry1"})
        EXPECT_EQ(forms::Forms::find(name), nullptr) << name << " still shows the old folder";

    driver.boxes.answerFile(vb::FileDialogAnswer{(other / "nias.spc").string(), 1});
    ASSERT_TRUE(choose(forms::the<QVRcontrol>(), "mnuOpenBatch"));
    ASSERT_EQ(Mod::BatchName, "nias");
    ASSERT_TRUE(press("Results"));
    forms::Form* results = forms::Forms::find("TextResults");
    ASSERT_NE(results, nullptr);
    EXPECT_NE(results->Caption().find("nia01.res"), std::string::npos) << results->Caption();
}

}  // namespace
