// The PIGE plot on the resonance example our engine ran: the toolbar's "Fit" brings it back
// in its normal state and in front; its list of the sample's PIGE spectra steps with Ctrl+N
// and Ctrl+P typed on the keyboard, wrapping at its ends, and takes no other key; left open
// while a batch without PIGE spectra is opened, it says so on its picture, with no axes and no
// cursor or read-out left from the other batch.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/app/tests/canvas_recording.hpp"
#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/plot_pige.hpp"
#include "frontend/runtime/events.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kKeyN = 0x4e;                  // Qt::Key_N
constexpr int kKeyP = 0x50;                  // Qt::Key_P
constexpr int kKeyA = 0x41;                  // Qt::Key_A
constexpr int kControl = 0x04000000;         // Qt::ControlModifier

class PIGEPlotKeys : public talvo_program::ProgramTest {
  protected:
    PIGEPlotKeys() { user.keepWarnings = true; }
};

TEST_F(PIGEPlotKeys, ABatchWithoutPIGESpectraLeavesAPictureThatSaysSo) {
    copyExampleRun("nrp-al");
    const std::string other = "ni-au-on-si";
    fs::create_directories(fs::path(data) / other);
    for (const auto& e : fs::directory_iterator(exampleRuns() + "/ni-au-on-si"))
        fs::copy(e.path(), fs::path(data) / other / e.path().filename());
    start();
    openBatch("alm.spc");
    press("Fit");
    ASSERT_TRUE(forms::isLoaded<Plot_PIGE>());
    Plot_PIGE& w = forms::the<Plot_PIGE>();
    // The cursor over the yields: its line and the PIGE entry's read-out show.
    ASSERT_TRUE(w.Picture1.MouseMove);
    w.Picture1.MouseMove(0, 0, 2000, 2500);
    ASSERT_TRUE(w.Line1.Visible());
    ASSERT_NE(w.Label3.Caption(), "Counts");
    ASSERT_TRUE(w.Label10(1).Visible());

    talvo_canvas::Recording r(w.Picture1);
    openBatch(other + "/nias.spc");
    ASSERT_EQ(Mod::BatchName, "nias");
    ASSERT_TRUE(forms::isLoaded<Plot_PIGE>()) << "the window stays open";
    EXPECT_TRUE(r.hasText("Sample 1 has no PIGE or NRP spectrum: there are no yields to draw."));
    EXPECT_TRUE(r.of(forms::Primitive::Line, forms::vbBlack).empty()) << "no axes";
    EXPECT_FALSE(w.Line1.Visible());
    EXPECT_EQ(w.Label10(0).Caption(), "");
    // The channel and value below the picture read as when the window opened.
    EXPECT_EQ(w.Label3.Caption(), "Counts");
    EXPECT_EQ(w.Label4.Caption(), "Counts");
    for (int k = 1; k <= 9; ++k) {
        EXPECT_FALSE(w.Label10(k).Visible()) << k;
        EXPECT_FALSE(w.Label11(k).Visible()) << k;
    }
    EXPECT_EQ(w.Combo3.ListCount(), 0);
    // A cursor over the empty picture brings none of it back.
    w.Picture1.MouseMove(0, 0, 2000, 2500);
    EXPECT_FALSE(w.Line1.Visible());
    EXPECT_EQ(w.Label10(0).Caption(), "");
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "pige-plot-without-pige.png").empty());
}

TEST_F(PIGEPlotKeys, FitBringsTheMinimisedPlotBackInFront) {
    copyExampleRun("nrp-al");
    start();
    openBatch("alm.spc");
    ASSERT_EQ(Mod::BatchName, "alm");
    press("Fit");
    ASSERT_TRUE(forms::isLoaded<Plot_PIGE>());
    Plot_PIGE& w = forms::the<Plot_PIGE>();
    Talvo_MDI& frame = forms::the<Talvo_MDI>();
    EXPECT_EQ(frame.ActiveForm(), &static_cast<forms::Form&>(w));
    // Minimised, and the data-and-fit plot in front of it.
    w.setWindowState(forms::vbMinimized);
    forms::the<plotfit>().SetFocus();
    vb::DoEvents();
    ASSERT_NE(frame.ActiveForm(), &static_cast<forms::Form&>(w));
    press("Fit");
    vb::DoEvents();
    EXPECT_EQ(w.WindowState(), forms::vbNormal);
    EXPECT_EQ(frame.ActiveForm(), &static_cast<forms::Form&>(w));
    EXPECT_TRUE(w.Visible());
}

TEST_F(PIGEPlotKeys, CtrlNAndCtrlPStepThroughTheListAndWrap) {
    copyExampleRun("nrp-al");
    // The same scan measured a second time: a second PIGE spectrum of sample 1, with the
    // engine's result copied under the second spectrum's name.
    const fs::path d(data);
    fs::copy_file(d / "alm.dat", d / "alm2.dat");
    fs::copy_file(d / "almf0101.dat", d / "almf0102.dat");
    {
        std::ofstream spc(d / "alm2.spc");
        spc << "alm.dat 10.0 alm alm\nalm2.dat 10.0 alm\n";
    }
    start();
    openBatch("alm2.spc");
    ASSERT_EQ(Mod::BatchName, "alm2");
    ASSERT_EQ(Mod::Samples[1].NumSpectra, 2);
    press("Fit");
    ASSERT_TRUE(forms::isLoaded<Plot_PIGE>());
    Plot_PIGE& w = forms::the<Plot_PIGE>();
    ASSERT_EQ(w.Combo3.ListCount(), 2);
    EXPECT_EQ(w.Combo3.List(0), "alm.dat");
    EXPECT_EQ(w.Combo3.List(1), "alm2.dat");
    ASSERT_EQ(w.Combo3.ListIndex(), 0);

    struct Step {
        int key, modifiers;
        const char* text;
        int index;
    } steps[] = {
        {kKeyN, kControl, "", 1},  // the next entry
        {kKeyN, kControl, "", 0},  // after the last, the first
        {kKeyP, kControl, "", 1},  // before the first, the last
        {kKeyP, kControl, "", 0},  // the previous entry
        {kKeyA, 0, "a", 0},        // a letter is discarded
        {kKeyN, 0, "n", 0},        // so is N without Ctrl
    };
    for (const Step& s : steps) {
        driver.key(w.Combo3, s.key, s.modifiers, s.text);
        vb::DoEvents();
        EXPECT_EQ(w.Combo3.ListIndex(), s.index) << "key " << s.key << " modifiers " << s.modifiers;
    }
    EXPECT_EQ(w.Combo3.Text(), "alm.dat") << "a typed letter leaves the chosen entry's text";
}

}  // namespace
