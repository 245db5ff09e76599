#pragma once
// The data-and-fit plot's range rules, away from the window: the horizontal shift and zoom,
// the vertical halving, doubling and log switch with the maxima kept per scale, the range
// boxes taken by "Apply", and the normalisation charge box.

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace Mod::FitRange {

// The ranges and the vertical scale state the buttons change.
struct View {
    float Xmin = 0, Xmax = 0, Ymin = 0, Ymax = 0;
    bool LogY = false;
    bool AutoMax = true, AutoMin = false;
    float Ycpc = 0;     // the last maximum shown on the linear scale
    float logYcpc = 0;  // and on the logarithmic scale
};

// The four range boxes: Text1 Xmax, Text2 Xmin, Text3 Ymax, Text5 Ymin.
struct Boxes {
    std::string Xmax, Xmin, Ymax, Ymin;
};

// A value as a box shows it: its number text without the leading blank.
std::string BoxText(float v);

// "x->": half a (whole) width to the right.
void ShiftRight(View& v);
// "x*2": twice the width about the centre, not left of channel 0.
void ZoomOut(View& v);
// "<-x": half a width to the left, not left of channel 0, the width kept.
void ShiftLeft(View& v);
// "x/2": half the width (at least 2) about the centre.
void ZoomIn(View& v);
// "y/2" (not below 1) and "y*2"; both switch the automatic ends off.
void HalveY(View& v);
void DoubleY(View& v);
// "log(y)": the other scale with the maximum last shown on it; returns the button's new
// caption, which names the scale the next click selects.
std::string ToggleLog(View& v);
// Every change of the maximum box keeps its value for the scale shown (log: not below 0).
void KeepMax(View& v, const std::string& text);

// ---- the fit regions of interest over a fit plot ----

// Where the rectangle of a fit RoI stands in picture units.
struct RoIRect {
    bool Visible = false;
    int Left = 0, Top = 0, Width = 0, Height = 0;
};
// The six rectangles of the fit RoI store (FitRoIChannels, FitRoIOn) over a plot frame whose
// channel xmin is at plotLeft, xscale units per channel: RoI k (1 to 6) reaches 50k units
// above the frame, so nested RoIs stay apart; a RoI not ticked or without width is hidden.
std::array<RoIRect, 6> FitRoIRects(float plotLeft, float plotTop, float plotHeight,
                                   float xscale, float xmin);
// The channel under x; none while the plot has no scale.
std::optional<int> FitRoIClickChannel(float x, float plotLeft, float xscale, float xmin);

// "Apply": the boxes into the ranges (the boxes rewritten where a rule changed a value).
// autoMax and autoMin run the automatic ranges when their box is blank and say whether they
// found a curve.
void Apply(View& v, Boxes& b, const std::function<bool()>& autoMax,
           const std::function<bool()>& autoMin);

// The normalisation charge of the box; a value not above 0 becomes 10 and the box "10".
float NormCharge(std::string& text);

}  // namespace Mod::FitRange
