/*
 * Turns button clicks and box texts into the ranges of one View, changed in place. ToggleLog takes
 * Ymax from Ycpc or logYcpc, which KeepMax fills from the maximum box, so a change of scale brings
 * back that scale's own maximum. Apply reads all four boxes and repairs ranges that are too low,
 * reversed or too narrow. FitRoIRects and FitRoIClickChannel are the two directions of one linear
 * mapping between channels and picture units.
 */
#include "frontend/plots/fit_range.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "frontend/main/mod_text.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod::FitRange {

std::string BoxText(float v) { return Trim(vb::Str(v)); }

void ShiftRight(View& v) {
    // CLng rounds the width to a whole number: 0 to 100.4 becomes 50.4 to 150.4.
    const float w = static_cast<float>(vb::CLng(v.Xmax - v.Xmin));
    v.Xmax += w / 2;
    v.Xmin = v.Xmax - w;
}

void ZoomOut(View& v) {
    const float w = v.Xmax - v.Xmin;
    const float m = v.Xmin + w / 2;
    v.Xmin = m - w;
    v.Xmax = v.Xmin + 2 * w;
    // From 20 to 120 the centre is 70 and the left end would be -30; the range becomes 0 to 200,
    // so the doubled width survives the clamp.
    if (v.Xmin < 0) {
        v.Xmin = 0;
        v.Xmax = 2 * w;
    }
}

void ShiftLeft(View& v) {
    const float w = v.Xmax - v.Xmin;
    v.Xmin = std::max(0.0f, v.Xmin - w / 2);
    v.Xmax = v.Xmin + w;
}

void ZoomIn(View& v) {
    const float w = std::max(2.0f, (v.Xmax - v.Xmin) / 2);
    v.Xmin += w / 2;
    v.Xmax = v.Xmin + w;
}

std::array<RoIRect, 6> FitRoIRects(float plotLeft, float plotTop, float plotHeight,
                                   float xscale, float xmin) {
    std::array<RoIRect, 6> out{};
    for (int k = 1; k <= 6; ++k) {
        // The edges of RoI k are items 2k - 1 and 2k, its tick is item k - 1; a store too short
        // for them leaves the remaining rectangles hidden.
        if (2 * k > FitRoIChannels.UBound() || k - 1 > FitRoIOn.UBound()) break;
        const int a = FitRoIChannels(2 * k - 1), b = FitRoIChannels(2 * k);
        if (a == b || FitRoIOn(k - 1) == 0) continue;
        const long x1 = std::lround((a - xmin) * xscale + plotLeft);
        const long x2 = std::lround((b - xmin) * xscale + plotLeft);
        RoIRect& r = out[static_cast<std::size_t>(k - 1)];
        r.Visible = true;
        r.Left = static_cast<int>(std::min(x1, x2));
        r.Width = static_cast<int>(std::labs(x2 - x1));
        // Top rises by as much as the height grows, so the lower edge stays on the frame: top 400,
        // height 300 and k = 2 give 300 and 400, still ending at 700.
        r.Top = static_cast<int>(std::lround(plotTop)) - 50 * k;
        r.Height = static_cast<int>(std::lround(plotHeight)) + 50 * k;
    }
    return out;
}

std::optional<int> FitRoIClickChannel(float x, float plotLeft, float xscale, float xmin) {
    if (xscale == 0) return std::nullopt;
    return static_cast<int>(std::lround((x - plotLeft) / xscale + xmin));
}

void HalveY(View& v) {
    v.AutoMax = v.AutoMin = false;
    v.Ymax = std::max(v.Ymax / 2, 1.0f);
}

void DoubleY(View& v) {
    v.AutoMax = v.AutoMin = false;
    v.Ymax *= 2;
}

std::string ToggleLog(View& v) {
    v.AutoMax = v.AutoMin = false;
    if (v.LogY) {
        v.LogY = false;
        v.Ymax = v.Ycpc;
        return "log(y)";
    }
    v.LogY = true;
    v.Ymax = v.logYcpc;
    return "lin(y)";
}

void KeepMax(View& v, const std::string& text) {
    const float value = static_cast<float>(vb::Val(text));
    if (v.LogY)
        v.logYcpc = std::max(value, 0.0f);
    else
        v.Ycpc = value;
}

namespace {

// Swaps a maximum below its minimum, both boxes rewritten.
void inOrder(float& high, float& low, std::string& highBox, std::string& lowBox) {
    if (high >= low) return;
    std::swap(high, low);
    highBox = BoxText(high);
    lowBox = BoxText(low);
}

}  // namespace

void Apply(View& v, Boxes& b, const std::function<bool()>& autoMax,
           const std::function<bool()>& autoMin) {
    v.Xmax = static_cast<float>(vb::Val(b.Xmax));
    // The lower limits come before the swap: Xmax "5" with Xmin "50" first becomes 10 and 50, then
    // 10 to 50 in order.
    if (v.Xmax < 10) {
        v.Xmax = 10;
        b.Xmax = "10";
    }
    v.Xmin = static_cast<float>(vb::Val(b.Xmin));
    if (v.Xmin < 0) {
        v.Xmin = 0;
        b.Xmin = "0";
    }
    inOrder(v.Xmax, v.Xmin, b.Xmax, b.Xmin);
    if (v.Xmax - v.Xmin < 2) {
        v.Xmax = v.Xmin + 2;
        b.Xmax = BoxText(v.Xmax);
    }
    // The callbacks run before the Y boxes are converted, so text a callback puts into its box is
    // what Val reads below. A filled box or an empty callback leaves the flag false.
    v.AutoMax = Trim(b.Ymax).empty() && autoMax && autoMax();
    v.AutoMin = Trim(b.Ymin).empty() && autoMin && autoMin();
    v.Ymax = static_cast<float>(vb::Val(b.Ymax));
    v.Ymin = static_cast<float>(vb::Val(b.Ymin));
    inOrder(v.Ymax, v.Ymin, b.Ymax, b.Ymin);
    if (v.Ymax - v.Ymin < 1) {
        v.Ymax = v.Ymin + 1;
        b.Ymax = BoxText(v.Ymax);
        b.Ymin = BoxText(v.Ymin);
    }
}

float NormCharge(std::string& text) {
    const float charge = static_cast<float>(vb::Val(text));
    if (charge > 0) return charge;
    text = "10";
    return 10;
}

}  // namespace Mod::FitRange
