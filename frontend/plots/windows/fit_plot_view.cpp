// The fit plots' shared view operations (see the header).

#include "frontend/plots/windows/fit_plot_view.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "frontend/forms/canvas.hpp"
#include "frontend/forms/dialogs.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/plots/fit_range.hpp"
#include "frontend/plots/windows/plot_canvas.hpp"
#include "frontend/plots/windows/roifit.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/vb.hpp"

namespace fitplotview {

namespace {

constexpr int kDashed = 2;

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
    // The frame's channels end at its edges: a RoI reaching past the range shown is drawn to
    // the frame's edge, as its curves are, and one wholly beside the range is not drawn, so
    // that no rectangle runs over the axes' numbers, the legend or out of the picture.
    const float frameLeft = std::nearbyint(s.plotLeft);
    const float frameRight = std::nearbyint(s.plotLeft + s.plotWidth);
    for (int k = 0; k < 6 && s.shapes.exists(k); ++k) {
        forms::Shape& shape = s.shapes(k);
        shape.setVisible(false);
        const Mod::FitRange::RoIRect& r = rects[static_cast<std::size_t>(k)];
        const float left = std::max(static_cast<float>(r.Left), frameLeft);
        const float right = std::min(static_cast<float>(r.Left + r.Width), frameRight);
        if (!r.Visible || right <= left) continue;
        plotcanvas::PlaceInPicture(s.picture, shape, left, static_cast<float>(r.Top), right - left,
                                   static_cast<float>(r.Height));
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

void RangeBoxKeys(forms::TextBox& box, bool signedBox) {
    box.KeyPress = [&box, signedBox](int& key) {
        // Return and the other control keys keep their meaning in the box.
        if (key < 32) return;
        // The filter takes no key into a value shown with an exponent; a range box may hold
        // one (a large maximum), and its keys are judged as for a box without it.
        std::string text = box.Text();
        if (text.find_first_of("Ee") != std::string::npos) text.clear();
        const Mod::KeyResult r = Mod::FilterKey(
            signedBox ? Mod::EntryKind::Signed : Mod::EntryKind::Unsigned, key, text,
            box.SelStart() == 0);
        if (!r.accepted) key = 0;
    };
}

void CtrlStepKeys(forms::ComboBox& box, std::function<void(int&)> keyPress) {
    box.KeyDown = [keyPress = std::move(keyPress)](int& code, int shift) {
        if ((shift & 2) == 0 || (code != 'N' && code != 'P')) return;
        int ascii = code == 'N' ? 14 : 16;
        keyPress(ascii);
        code = 0;
    };
}

}  // namespace fitplotview
