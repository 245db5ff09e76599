// What the plots draw at their edges and in their legends, on the fit example our engine ran:
// the PIXE chart of a sample without PIXE results says so, a new overlay's legend name is not
// printed over the old one, and a zoomed fit plot draws nothing past its channel axis.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/app/tests/canvas_recording.hpp"
#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/plot_pixe.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/tools/windows/polyfit_windows.hpp"

namespace {

using forms::Primitive;
using talvo_canvas::Recording;

class PlotMarks : public talvo_program::ProgramTest {
  protected:
    PlotMarks() { user.keepWarnings = true; }
    void SetUp() override {
        ProgramTest::SetUp();
        copyExampleRun("ni-au-on-si");
        start();
        openBatch("nias.spc");
        ASSERT_EQ(Mod::BatchName, "nias");
        from = user.shown.size();
    }
    std::size_t from = 0;
};

TEST_F(PlotMarks, ThePIXEChartOfASampleWithoutPIXEResultsSaysSo) {
    forms::Menu* entry = nullptr;
    for (auto& m : forms::the<QVRcontrol>().menus())
        if ((entry = m->find("mnuPlotPixe"))) break;
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->choose());
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Plot_PIXE>());
    Plot_PIXE& w = forms::the<Plot_PIXE>();
    ASSERT_TRUE(w.Visible());
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    // The picture as it shows holds the message, not a blank.
    EXPECT_GT(forms::testkit::inkPixels(w.Picture1), 100);
    Recording r(w.Picture1);
    driver.click(w.Command4(0));  // Refresh
    vb::DoEvents();
    EXPECT_TRUE(r.hasText("Sample 1 has no PIXE spectrum: there are no PIXE results to draw."));
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    // No read-out heading stands over a chart without lines.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(w.Label3(i).Visible()) << i;
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plot-marks-pixe-empty.png").empty());
}

TEST_F(PlotMarks, APileUpEstimateNamesItsCurveOnAClearPicture) {
    press("spec");
    ASSERT_TRUE(forms::isLoaded<Plotspectra>());
    Plotspectra& w = forms::the<Plotspectra>();
    // A polynomial applied: its curve is named "Poly-Fit" in the legend.
    ToolsWindows::ShowPolyCoefs();
    vb::DoEvents();
    PolyCoefs& coefs = forms::the<PolyCoefs>();
    const char* texts[] = {"200", "0", "0", "0", "0"};
    for (int i = 0; i < 5; ++i) coefs.Text1(i).setText(texts[i]);
    {
        Recording r(w.Picture1);
        driver.click(coefs.Command3);
        vb::DoEvents();
        EXPECT_TRUE(r.hasText("Poly-Fit"));
    }
    // The pile-up estimate of the same spectrum: its name alone in that row.
    ToolsWindows::ShowPolyfit();
    vb::DoEvents();
    Polyfit& p = forms::the<Polyfit>();
    driver.click(p.Option2(5));
    Recording r(w.Picture1);
    driver.click(p.Command1);
    vb::DoEvents();
    ASSERT_EQ(Mod::PolyFitName, "Pile-Up");
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    ASSERT_FALSE(r.items.empty());
    EXPECT_EQ(r.items.front().kind, Primitive::Cls) << "the redraw starts from a clear picture";
    EXPECT_TRUE(r.hasText("Pile-Up"));
    EXPECT_FALSE(r.hasText("Poly-Fit"));
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plot-marks-pileup-legend.png").empty());
}

TEST_F(PlotMarks, AZoomedFitPlotDrawsNothingPastItsChannelAxis) {
    press("Fit");
    ASSERT_TRUE(forms::isLoaded<plotfit>());
    plotfit& w = forms::the<plotfit>();
    const float left = w.PlotLeft, right = w.PlotLeft + w.PlotWidth;
    // The lines and symbols of the data and fit curves lie within the axis; each step runs
    // 2 units into the next, the last one so into its drop at the axis's end.
    auto check = [&](const Recording& r, const std::string& what) {
        int points = 0;
        for (int slot : {0, 1}) {
            const forms::Color colour = static_cast<forms::Color>(Mod::FitStyles(slot).Colour);
            for (const Primitive* c : r.of(Primitive::Circle, colour)) {
                if (c->x1 == right - 100) continue;  // the legend's symbol
                ++points;
                EXPECT_GE(c->x1, left) << what << ": a point left of the axis";
                EXPECT_LE(c->x1, right) << what << ": a point past the axis's end";
            }
            for (const Primitive* l : r.of(Primitive::Line, colour)) {
                if (l->y1 == l->y2 && l->x1 == right - 200) continue;  // the legend's line
                EXPECT_GE(std::min(l->x1, l->x2), left) << what << ": a step left of the axis";
                EXPECT_LE(std::max(l->x1, l->x2), right + 2)
                    << what << ": a step past the axis's end";
            }
        }
        EXPECT_GE(points, 4) << what;
    };
    w.Text2.setText("250");
    w.Text1.setText("260");
    {
        Recording r(w.Picture1);
        driver.click(w.Command8);  // Apply
        vb::DoEvents();
        ASSERT_FLOAT_EQ(Mod::FitXmin[0], 250);
        ASSERT_FLOAT_EQ(Mod::FitXmax[0], 260);
        check(r, "250 to 260");
    }
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plot-marks-fit-zoom.png").empty());
    {
        // x/2: 252.5 to 257.5, ends between channels.
        Recording r(w.Picture1);
        driver.click(w.Command5);
        vb::DoEvents();
        ASSERT_FLOAT_EQ(Mod::FitXmin[0], 252.5f);
        check(r, "252.5 to 257.5");
    }
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
}

}  // namespace
