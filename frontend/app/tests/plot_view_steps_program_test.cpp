// Two view commands of the result plots as a user meets them on the examples our engine ran:
// the spectra plot's legend names the File Math curve "File Math" when the user has cleared
// its title in the curve details, and the elemental-profile plot's "y/2" halves the top of
// the range and leaves the bottom the user set.

#include <gtest/gtest.h>

#include <string>

#include "frontend/app/tests/canvas_recording.hpp"
#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/elem_curves.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/curve_details.hpp"
#include "frontend/plots/windows/plotelements.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/runtime/events.hpp"

namespace {

using talvo_canvas::Recording;

constexpr int kReturn = 0x01000004;     // Qt::Key_Return
constexpr int kEnd = 0x01000011;        // Qt::Key_End
constexpr int kBackspace = 0x01000003;  // Qt::Key_Backspace
constexpr int kFileMathSlot = 21;      // the spectra plot's style of its File Math curve

class PlotViewSteps : public talvo_program::ProgramTest {
  protected:
    PlotViewSteps() { user.keepWarnings = true; }
    void clearByKeys(forms::TextBox& box) {
        driver.key(box, kEnd);
        for (std::size_t n = box.Text().size(); n > 0; --n) driver.key(box, kBackspace);
    }
};

TEST_F(PlotViewSteps, AFileMathCurveWithoutTitleIsNamedFileMathInTheLegend) {
    copyExampleRun("rbs-au-si");
    start();
    openBatch("ausi.spc");
    press("spec");
    ASSERT_TRUE(forms::isLoaded<Plotspectra>());
    Plotspectra& plot = forms::the<Plotspectra>();
    ASSERT_TRUE(plot.findMenu("mnuplot")->choose());
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Plotspecdetails>());
    Plotspecdetails& details = forms::the<Plotspecdetails>();
    int at = -1;
    for (int i = 0; i < details.Combo1.ListCount(); ++i)
        if (details.Combo1.List(i) == "File Math") at = i;
    ASSERT_GE(at, 0);
    driver.select(details.Combo1, at);
    ASSERT_EQ(details.Text1.Text(), "File Math");
    // The title cleared, the curve displayed and the legend on.
    clearByKeys(details.Text1);
    driver.key(details.Text1, kReturn);
    ASSERT_EQ(details.Text1.Text(), "");
    ASSERT_EQ(Mod::FileMathName, "");
    if (details.Check1.Value() != 1) driver.click(details.Check1);
    if (details.Check2.Value() != 1) driver.click(details.Check2);
    ASSERT_TRUE(Mod::SpectraStyles(kFileMathSlot).Shown);
    ASSERT_TRUE(Mod::SpectraAxes.Legend);

    Recording rec(plot.Picture1);
    driver.click(details.Command2);  // "Apply": the plot drawn again
    vb::DoEvents();
    EXPECT_TRUE(rec.hasText("File Math")) << "the legend row of the untitled File Math curve";
    EXPECT_FALSE(forms::testkit::saveScreenshot(plot, "spectra-legend-file-math.png").empty());
}

TEST_F(PlotViewSteps, HalvingTheProfileRangeMovesOnlyItsTop) {
    copyExampleRun("ni-au-on-si");
    start();
    openBatch("nias.spc");
    press("ele");
    ASSERT_TRUE(forms::isLoaded<plotelements>());
    plotelements& w = forms::the<plotelements>();
    // A range from 5 to 10 atomic %, applied.
    w.Text3.setText("10");
    w.Text4.setText("5");
    driver.click(w.Command8);
    ASSERT_FLOAT_EQ(Mod::ElemYmax, 10);
    ASSERT_FLOAT_EQ(Mod::ElemYmin, 5);
    struct Step {
        float top, bottom;
    } steps[] = {{5, 5}, {2.5f, 5}};
    for (const Step& s : steps) {
        driver.click(w.Command3);  // "y/2"
        EXPECT_FLOAT_EQ(Mod::ElemYmax, s.top);
        EXPECT_FLOAT_EQ(Mod::ElemYmin, s.bottom) << "the bottom stays where the user set it";
        EXPECT_FLOAT_EQ(static_cast<float>(vb::Val(w.Text3.Text())), s.top);
    }
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "elemental-profiles-y-half.png").empty());
}

}  // namespace
