// The fit RoI rectangles over a range narrower than the RoI, on the engine's results: the
// data-and-fit plot of the nickel-gold fit as it opens (channels 0 to 512) and with Xmin 250,
// and the PIGE plot of the resonance scan (151 points), each with RoIs typed into the fit RoI
// window. A RoI reaching past the range shown ends at the frame's edge, one beside the range
// is not drawn, no rectangle leaves the picture, and a plot without a frame shows none.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/layout_check.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/windows/plot_pige.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/roifit.hpp"

namespace {

constexpr int kReturn = 0x01000004;  // Qt::Key_Return

// Where a RoI's rectangle should stand, in picture units; hidden when `shown` is false.
struct Expected {
    int roi;
    std::string first, last;
    bool shown;
    float left, right;
};

class FitRoIRectangles : public window_test::WindowTest {
  protected:
    void retype(forms::TextBox& box, const std::string& text) {
        box.setText("");
        driver.type(box, text);
    }
    // RoI `roi`'s bounds typed into its two boxes, each taken with Return, and the RoI ticked.
    void typeRoI(ROIfit& r, int roi, const std::string& first, const std::string& last) {
        for (const auto& [box, text] : {std::pair{2 * roi, first}, std::pair{2 * roi + 1, last}}) {
            retype(r.Text4(box), text);
            driver.key(r.Text4(box), kReturn, 0, "\r");
        }
        if (!r.Check3(roi).Value()) driver.click(r.Check3(roi));
        vb::DoEvents();
    }
    ROIfit& roiWindow(forms::Form& plot, const std::string& tools) {
        EXPECT_TRUE(plot.findMenu(tools)->find("mnuROIs")->choose());
        vb::DoEvents();
        EXPECT_TRUE(forms::isLoaded<ROIfit>());
        return forms::the<ROIfit>();
    }
    // Each RoI typed, then each rectangle against where it should stand (to a pixel and a
    // half, the rounding of units to twips to pixels), inside the picture; and the layout
    // check finds no rectangle out of place.
    void check(forms::Form& plot, forms::PictureBox& pic, forms::ControlArray<forms::Shape>& shapes,
               ROIfit& r, const std::vector<Expected>& cases) {
        for (const Expected& e : cases) typeRoI(r, e.roi, e.first, e.last);
        const float perUnit = pic.Width() / pic.ScaleWidth();
        const float pixel = perUnit / static_cast<float>(pic.toPxX(1) - pic.toPxX(0));
        auto twips = [&](float x) { return (x - pic.ScaleLeft()) * perUnit; };
        for (const Expected& e : cases) {
            SCOPED_TRACE("RoI " + std::to_string(e.roi) + ": " + e.first + " to " + e.last);
            forms::Shape& s = shapes(e.roi);
            ASSERT_EQ(s.Visible(), e.shown);
            if (!e.shown) continue;
            EXPECT_NEAR(s.Left(), twips(e.left), 1.5f * pixel);
            EXPECT_NEAR(s.Left() + s.Width(), twips(e.right), 1.5f * pixel);
            EXPECT_GE(s.Left(), 0);
            EXPECT_LE(s.Left() + s.Width(), pic.Width());
        }
        for (const std::string& fault : forms::testkit::layoutFaults(plot))
            EXPECT_EQ(fault.rfind("Shape1", 0), std::string::npos) << fault;
    }
};

TEST_F(FitRoIRectangles, TheDataAndFitPlotDrawsARoIOnlyOverTheRangeShown) {
    startOnExample("ni-au-on-si", "nias.spc");
    press("Fit");
    ASSERT_TRUE(forms::isLoaded<plotfit>());
    plotfit& w = forms::the<plotfit>();
    ASSERT_FLOAT_EQ(Mod::FitXmin[0], 0);
    ASSERT_FLOAT_EQ(Mod::FitXmax[0], 512);
    const float L = w.PlotLeft, R = w.PlotLeft + w.PlotWidth;
    ROIfit& r = roiWindow(w, "mnuTools");
    // As opened: the whole spectrum's RoI spans the frame, one inside it keeps its channels.
    check(w, w.Picture1, w.Shape1, r,
          {{0, "0", "1023", true, L, R}, {1, "128", "256", true, L + w.PlotWidth / 4, L + w.PlotWidth / 2}});

    // Xmin 250: a RoI from channel 0 starts at the axis, one below 250 is not drawn, one from
    // 300 starts at its channel and ends at the frame's end.
    retype(w.Text2, "250");
    retype(w.Text1, "1024");
    driver.click(w.Command8);
    vb::DoEvents();
    ASSERT_FLOAT_EQ(Mod::FitXmin[0], 250);
    ASSERT_FLOAT_EQ(Mod::FitXmax[0], 1024);
    const float at300 = L + (300.0f - 250) / (1024 - 250) * w.PlotWidth;
    check(w, w.Picture1, w.Shape1, r,
          {{0, "0", "2000", true, L, R}, {1, "100", "200", false, 0, 0}, {2, "300", "2000", true, at300, R}});
}

TEST_F(FitRoIRectangles, ThePIGEPlotDrawsARoIOnlyOverItsPoints) {
    copyExampleRun("nrp-al");
    start();
    // The check of the geometry's cross-section file notes the file's unit keyword; Cancel
    // silences it.
    driver.boxes.answerFile(vb::FileDialogAnswer{(std::filesystem::path(data) / "alm.spc").string(), 1});
    driver.boxes.answerBox(vb::vbCancel, "Non-Rutherford file starts with mbarn/sr keyword");
    choose(forms::the<QVRcontrol>(), "mnuOpenBatch");
    press("Fit");
    ASSERT_TRUE(forms::isLoaded<Plot_PIGE>());
    Plot_PIGE& w = forms::the<Plot_PIGE>();
    ASSERT_EQ(Mod::FitSpectra(0).nchan, 151);
    const float L = static_cast<float>(w.View.PlotLeft), W = static_cast<float>(w.View.PlotWidth);
    ROIfit& r = roiWindow(w, "mnutools");
    check(w, w.Picture1, w.Shape1, r,
          {{0, "0", "1023", true, L, L + W}, {1, "200", "300", false, 0, 0}});
    // The data-and-fit plot the key opened beside it has no particle spectrum to draw, no
    // frame, and no rectangle.
    ASSERT_TRUE(forms::isLoaded<plotfit>());
    plotfit& f = forms::the<plotfit>();
    for (int k = 0; k < 6; ++k) EXPECT_FALSE(f.Shape1(k).Visible()) << k;
}

}  // namespace
