#pragma once
// The spectra plot's hand controls without a window: the channel and count steps of its
// zoom buttons, the log toggle, the range boxes' Apply, the cursor's channel, value and
// read-out column with the surface mass, the sums of the normalisation RoI, the charges that
// "Set" derives from them, and the link to the calibration tool.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontend/main/shared_state.hpp"

namespace Mod {

// Channels and rounded bounds are 16-bit: a step whose result leaves 0 to 32767 is refused.
inline constexpr float kChannelLimit = 32767;

enum class ChannelStep { Right, Left, Halve, Double };
// The new channel range of a zoom button; false (range unchanged) when it would leave the
// 16-bit channels.
bool StepChannels(ChannelStep step, float& xmin, float& xmax);
// "y/2": half, at least 2. "y*2": double.
float HalveYmax(float ymax);
float DoubleYmax(float ymax);
// "log(y)" with the new LogY: the logarithm (10 for Ymax 0 or less), or back (1 when the
// logarithm is 18 or more in size).
float ToggleLogYmax(bool nowLog, float ymax);

// "Apply": the four boxes' texts in, the range and the boxes' new texts out (an empty
// optional leaves the box). autoRange runs the automatic vertical range, sets Ymax and
// returns the new AutoRange.
struct RangeBoxes {
    std::string Xmax, Xmin, Ymax, Ymin;  // Text1, Text2, Text3, Text5
};
struct RangeApplied {
    float Xmin = 0, Xmax = 0, Ymin = 0, Ymax = 0;
    bool AutoRange = false;
    std::optional<std::string> Text1, Text2, Text3, Text5;
};
// False when a value would leave the 16-bit channels: nothing is to change.
bool ApplyRanges(const RangeBoxes& boxes, float ymaxNow,
                 const std::function<bool(float&)>& autoRange, RangeApplied& out);

// The cursor: the channel under picture x (rounded down; left of Xmin the rounded Xmin;
// 0 when chanWidth is 0) and the value under picture y.
int CursorChannel(float x, int plotLeft, float chanWidth, float xmin);
long CursorValue(float y, int plotTop, int plotHeight, float ymin, float ymax);
// The value under picture y before its rounding: the whole part of the frame's fraction of
// the range, plus ymin; 0 when plotHeight is 0.
double CursorLevel(float y, float plotTop, float plotHeight, float ymin, float ymax);

// A curve of the read-out: its record and whether it takes part (shown, drawn with a line or
// a symbol, curve index 8 or less).
struct ReadoutCurve {
    const SpecViewRec* Rec = nullptr;
    bool TakesPart = false;
};
bool TakesPartInReadout(int curve, std::int16_t lineStyle, std::int16_t symbol, bool shown);
// Label10 and Label12, elements 0 to 9; an empty optional keeps the label's text.
struct Readout {
    std::string Channel;
    std::array<std::optional<std::string>, 10> Counts;
    std::array<std::optional<std::string>, 10> Mass;
};
// The associations from curve 0, then the opened files.
Readout CursorReadout(int channel, float xmin, const std::vector<ReadoutCurve>& associations,
                      const std::vector<ReadoutCurve>& opened);
// The mass of a target atom that scatters the projectile elastically into the energy of
// channel n (the constant 3.14159 for the angle); empty when the energy ratio is not
// between 0 and 1.
std::optional<float> SurfaceMass(float n, const SpecViewRec& r);

// The raw counts of channels min(b, c) to max(b, c) of the first `count` records, each at
// least 1e-7. Empty when a record lacks those channels.
std::optional<std::vector<double>> RoINormSums(const std::vector<SpecViewRec>& recs, int count,
                                               int b, int c);
// "Set": the charges (R(i) / R(0)) x Q(0), with every sum at least 1e-7.
std::vector<float> ChargesFromRoISums(const std::vector<double>& sums,
                                      const std::vector<float>& charges);

// The calibration tool, as the spectra plot drives it; nothing is done while none is
// installed.
struct CalibrationLinks {
    // Unloads a loaded tool and opens it on that spectrum of the sample, in the normal state.
    std::function<void(int spectrum)> Show;
    // The unrounded channel into the tool's next ticked row (the tool opens when closed).
    std::function<void(double channel)> RightClick;
    std::function<void()> Unload;
};
CalibrationLinks& calibrationLinks();

}  // namespace Mod
