// The fit plots' shared view operations (see the header).

#include "frontend/plots/windows/fit_plot_view.hpp"

#include "frontend/forms/canvas.hpp"
#include "frontend/forms/dialogs.hpp"
#include "frontend/plots/fit_range.hpp"
#include "frontend/plots/windows/plot_canvas.hpp"
#include "frontend/plots/windows/roifit.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/vb.hpp"

namespace fitplotview {

namespace {

constexpr int kDashed = 2;

// Picture units to twips of the picture, where the rectangles are placed.
void place(forms::PictureBox& p, forms::Control& c, float left, float top, float width,
           float height) {
    const float sx = p.ScaleWidth() != 0 ? p.Width() / p.ScaleWidth() : 1;
    const float sy = p.ScaleHeight() != 0 ? p.Height() / p.ScaleHeight() : 1;
    c.Move((left - p.ScaleLeft()) * sx, (top - p.ScaleTop()) * sy, width * sx, height * sy);
}

}  // namespace

void MakeRoIShapes(forms::ControlArray<forms::Shape>& shapes) {
    for (int k = 0; k < 6; ++k) {
        forms::Shape& s = shapes.exists(k) ? shapes(k) : shapes.add(k);
        s.setBorderStyle(kDashed);
        s.setVisible(false);
    }
}

void ShowRoIShapes(const Surface& s) {
    const auto rects =
        Mod::FitRange::FitRoIRects(s.plotLeft, s.plotTop, s.plotHeight, s.xscale, s.xmin);
    for (int k = 0; k < 6 && s.shapes.exists(k); ++k) {
        forms::Shape& shape = s.shapes(k);
        shape.setVisible(false);
        const Mod::FitRange::RoIRect& r = rects[static_cast<std::size_t>(k)];
        if (!r.Visible) continue;
        place(s.picture, shape, static_cast<float>(r.Left), static_cast<float>(r.Top),
              static_cast<float>(r.Width), static_cast<float>(r.Height));
        shape.setVisible(true);
    }
}

void RoIClick(const Surface& s, int button, float x) {
    if (button != forms::vbLeftButton || !forms::isLoaded<ROIfit>()) return;
    forms::the<ROIfit>().PlotClick(
        Mod::FitRange::FitRoIClickChannel(x, s.plotLeft, s.xscale, s.xmin));
}

void CopyPicture(forms::PictureBox& picture) {
    vb::clipboard().clear();
    vb::clipboard().setPicture(forms::pictureOf(picture));
}

bool ChooseFont(forms::PictureBox& picture) {
    return plotcanvas::ChooseFont(picture, Mod::FitFont);
}

}  // namespace fitplotview
