// Where the spectrum plots put a channel: with the range typed into their boxes (Xmin 250,
// Xmax 1024) on the engine's nickel-gold example, the data-and-fit plot and the spectra plot
// draw their curves to the end of the channel axis, place a typed RoI's rectangle where the
// axis puts its channels, and read under the mouse the channel the axis gives there. The
// positions are found in the picture rendered to an image and against the axis's own numbers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "frontend/forms/picture.hpp"
#include "frontend/forms/testing/driver.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/plots/windows/roifit.hpp"
#include "frontend/plots/windows/tests/plotfit_test_setup.hpp"
#include "frontend/plots/windows/rois.hpp"
#include "frontend/runtime/clipboard.hpp"

namespace {

constexpr int kReturn = 0x01000004;  // Qt::Key_Return
constexpr float kFirst = 250, kLast = 1024;

// A picture rendered to an image, in the picture's own units.
class Rendered {
  public:
    explicit Rendered(forms::PictureBox& p) : pic(p), img(forms::pictureOf(p)) {}
    int px(float x) const { return static_cast<int>(std::lround(pic.toPxX(x))); }
    int py(float y) const { return static_cast<int>(std::lround(pic.toPxY(y))); }
    std::uint32_t at(int x, int y) const {
        return img.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                          static_cast<std::size_t>(x)] &
               0xFFFFFFu;
    }
    // The right-most black pixel in the rows from y1 to y2.
    int rightMostBlack(float y1, float y2) const { return rightMost(0, y1, y2); }
    // The right-most pixel of a curve's colour (red in its low byte) in the rows y1 to y2.
    int rightMostOf(std::uint32_t colour, float y1, float y2) const {
        return rightMost(((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF), y1, y2);
    }
    // The pixels a symbol of this line width reaches right of its centre.
    double symbolReach(int lineWidth) const { return pic.toPxX(10.0f * lineWidth + 10) - pic.toPxX(0); }
    // Picture units to the twips in which controls on the picture stand.
    float twips(float x) const { return (x - pic.ScaleLeft()) * pic.Width() / pic.ScaleWidth(); }
    float pixelTwips() const { return pic.Width() / static_cast<float>(img.width); }
    int width() const { return img.width; }

  private:
    int rightMost(std::uint32_t rgb, float y1, float y2) const {
        int right = -1;
        for (int y = std::max(0, py(y1)); y <= std::min(img.height - 1, py(y2)); ++y)
            for (int x = 0; x < img.width; ++x)
                if (at(x, y) == rgb) right = std::max(right, x);
        return right;
    }
    forms::PictureBox& pic;
    vb::Picture img;
};

// The place of a channel on an axis from kFirst at left to kLast at left + width.
float onAxis(float channel, float left, float width) {
    return left + (channel - kFirst) / (kLast - kFirst) * width;
}

class ChannelAxis : public window_test::WindowTest {
  protected:
    void retype(forms::TextBox& box, const std::string& text) {
        box.setText("");
        driver.type(box, text);
    }
    void typeRange(forms::TextBox& xmin, forms::TextBox& xmax, forms::CommandButton& apply) {
        retype(xmin, "250");
        retype(xmax, "1024");
        driver.click(apply);
        vb::DoEvents();
    }
    // A RoI's two bounds typed into a RoI window's boxes 0 and 1, each with Return, and the
    // RoI ticked.
    template <class RoIWindow>
    void typeRoI(RoIWindow& r, const std::string& first, const std::string& last) {
        for (const auto& [box, text] : {std::pair{0, first}, std::pair{1, last}}) {
            retype(r.Text4(box), text);
            driver.key(r.Text4(box), kReturn, 0, "\r");
        }
        if (!r.Check3(0).Value()) driver.click(r.Check3(0));
        vb::DoEvents();
    }
    // The end of a frame's channel axis, the end of a curve drawn to it, and a typed RoI's
    // rectangle over it. The frame: left, top, width, height in picture units.
    void curveEndsAtTheAxisEnd(const Rendered& img, const Mod::CurveStyle& style, float left, float top,
                               float width, float height, const char* what) {
        const float axis = top + height;
        // The tick at the axis's end stands below it, above the numbers.
        const int tick = img.rightMostBlack(axis + 30, axis + 80);
        ASSERT_NEAR(tick, img.px(left + width), 1) << what << ": the tick at the axis's end";
        // In the frame's lower half: the legend stands in its top rows, and past the gold the
        // counts lie on the axis.
        const int right = img.rightMostOf(style.Colour, top + height / 2, axis);
        ASSERT_GE(right, 0) << what << ": the curve is drawn";
        const double reach = style.Symbol < 6 ? img.symbolReach(style.LineWidth) : 0;
        // The last point stands on the last channel shown, the middle of whose step lies
        // within one channel of the axis's end; none lies past the end.
        const double channel = (img.px(left + width) - img.px(left)) / (kLast - kFirst);
        EXPECT_LE(right - reach, tick + 1) << what << ": no point past the axis's end";
        EXPECT_GE(right - reach, tick - channel - 1)
            << what << ": its last point at the axis's end";
    }
    void rectangleOnTheAxis(const Rendered& img, forms::Shape& s, float left, float width, const char* what) {
        ASSERT_TRUE(s.Visible()) << what;
        EXPECT_NEAR(s.Left(), img.twips(onAxis(850, left, width)), 1.5f * img.pixelTwips()) << what;
        EXPECT_NEAR(s.Left() + s.Width(), img.twips(onAxis(900, left, width)), 1.5f * img.pixelTwips())
            << what;
    }
    // The mouse at the middle of channel 900 on the axis reads 900, to the channels a pixel
    // spans here.
    void cursorReadsTheAxis(forms::PictureBox& pic, const forms::Label& channel, float left, float top,
                            float width, float height, const char* what) {
        plotfittest::MoveOver(pic, onAxis(900.5f, left, width), top + height / 2);
        const double perPixel = (kLast - kFirst) / width * (pic.fromPxX(1) - pic.fromPxX(0));
        EXPECT_NEAR(std::stod(channel.Caption()), 900, perPixel + 1) << what;
    }
};

TEST_F(ChannelAxis, TheDataAndFitPlotPutsChannelsWhereItsAxisDoes) {
    startOnExample("ni-au-on-si", "nias.spc");
    press("Fit");
    ASSERT_TRUE(forms::isLoaded<plotfit>());
    plotfit& w = forms::the<plotfit>();
    typeRange(w.Text2, w.Text1, w.Command8);
    ASSERT_FLOAT_EQ(Mod::FitXmin[0], kFirst);
    ASSERT_FLOAT_EQ(Mod::FitXmax[0], kLast);
    const Rendered img(w.Picture1);
    curveEndsAtTheAxisEnd(img, Mod::FitStyles(1), w.PlotLeft, w.PlotTop, w.PlotWidth, w.PlotHeight, "fit");
    curveEndsAtTheAxisEnd(img, Mod::FitStyles(0), w.PlotLeft, w.PlotTop, w.PlotWidth, w.PlotHeight, "data");
    cursorReadsTheAxis(w.Picture1, w.Label3, w.PlotLeft, w.PlotTop, w.PlotWidth, w.PlotHeight, "fit plot");

    ASSERT_TRUE(w.findMenu("mnuTools")->find("mnuROIs")->choose());
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<ROIfit>());
    typeRoI(forms::the<ROIfit>(), "850", "900");
    rectangleOnTheAxis(img, w.Shape1(0), w.PlotLeft, w.PlotWidth, "fit RoI");
}

TEST_F(ChannelAxis, TheSpectraPlotPutsChannelsWhereItsAxisDoes) {
    startOnExample("ni-au-on-si", "nias.spc");
    press("spec");
    ASSERT_TRUE(forms::isLoaded<Plotspectra>());
    Plotspectra& w = forms::the<Plotspectra>();
    typeRange(w.Text2, w.Text1, w.Command8);
    ASSERT_FLOAT_EQ(Mod::Xmin, kFirst);
    ASSERT_FLOAT_EQ(Mod::Xmax, kLast);
    const plotcanvas::Frame& f = w.Plot;
    const float left = static_cast<float>(f.Left), top = static_cast<float>(f.Top);
    const float width = static_cast<float>(f.Width), height = static_cast<float>(f.Height);
    const Rendered img(w.Picture1);
    curveEndsAtTheAxisEnd(img, Mod::SpectraCurveStyle(0), left, top, width, height, "spectrum");
    cursorReadsTheAxis(w.Picture1, w.Label3, left, top, width, height, "spectra plot");

    ASSERT_TRUE(w.findMenu("mnuTools")->find("mnuROIs")->choose());
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<ROIs>());
    typeRoI(forms::the<ROIs>(), "850", "900");
    rectangleOnTheAxis(img, w.Shape1(0), left, width, "spectrum RoI");
}

}  // namespace
