// The PIGE plot on the resonance example our engine ran: the toolbar's "Fit" brings it back
// in its normal state and in front; its list of the sample's PIGE spectra steps with Ctrl+N
// and Ctrl+P typed on the keyboard, wrapping at its ends, and takes no other key.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/app/tests/program_fixture.hpp"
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
