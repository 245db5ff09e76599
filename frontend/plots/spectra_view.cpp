/*
 * Computes new ranges, label texts and charges from the values passed in, and touches no window;
 * only the calibration links outlive a call. StepChannels and ApplyRanges work on local copies and
 * hand them out after their last check, so a false return leaves the caller's range alone. For the
 * cursor, CursorChannel yields the channel that CursorReadout turns into counts and masses. For
 * the normalisation, RoINormSums yields the sums that ChargesFromRoISums scales the charges by.
 */
#include "frontend/plots/spectra_view.hpp"

#include <algorithm>
#include <cmath>

#include "frontend/main/mod_text.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

// One set for all callers, built at the first call. Its functions start empty, and calling an
// empty std::function throws, so test each before use.
CalibrationLinks& calibrationLinks() {
    static CalibrationLinks links;
    return links;
}

namespace {

// Half to the even neighbour, as the 16-bit conversions round.
double roundEven(double v) {
    return std::nearbyint(v);
}
// A NaN fails both comparisons and is refused, here and in inChannels.
bool holds16(double v) {
    return v >= -32768.0 && v <= kChannelLimit;
}
bool inChannels(float v) {
    return v >= 0 && v <= kChannelLimit;
}

}  // namespace

// Right and Left move by half the width and derive the second bound from the first, so the rounded
// width survives at the edges: 30 to 130 steps left to 0 to 100.
bool StepChannels(ChannelStep step, float& xmin, float& xmax) {
    const double wide = roundEven(static_cast<double>(xmax) - xmin);
    if (!holds16(wide)) return false;
    const float w = static_cast<float>(wide);
    float lo = xmin, hi = xmax;
    switch (step) {
        case ChannelStep::Right:
            hi = std::min(xmax + w / 2, 2048.0f);
            lo = hi - w;
            break;
        case ChannelStep::Left:
            lo = std::max(xmin - w / 2, 0.0f);
            hi = lo + w;
            break;
        case ChannelStep::Halve: {
            // 100 to 300 gives h = 100 and centre 200, hence 150 to 250. The floor of 2 keeps
            // repeated halving from closing the range.
            const float h = std::max(static_cast<float>(roundEven(w / 2)), 2.0f);
            const double centre = roundEven(xmin + h);
            if (!holds16(centre)) return false;
            lo = static_cast<float>(centre) - h / 2;
            hi = lo + h;
            break;
        }
        case ChannelStep::Double: {
            const double centre = roundEven(xmin + w / 2);
            const float W = 2 * w;
            if (!holds16(centre) || !holds16(W)) return false;
            lo = static_cast<float>(centre) - W / 2;
            hi = lo + W;
            // Shifts the range instead of cutting it: 50 to 250 doubles to -50 to 350 and becomes
            // 0 to 400.
            if (lo < 0) {
                lo = 0;
                hi = W;
            }
            break;
        }
    }
    if (!inChannels(lo) || !inChannels(hi)) return false;
    xmin = lo;
    xmax = hi;
    return true;
}

float HalveYmax(float ymax) {
    return std::max(ymax / 2, 2.0f);
}
float DoubleYmax(float ymax) {
    return ymax * 2;
}

// The logarithm is the natural one; the bound of 18 keeps the way back below about 6.6e7.
float ToggleLogYmax(bool nowLog, float ymax) {
    if (nowLog) return ymax > 0 ? std::log(ymax) : 10.0f;
    return std::fabs(ymax) < 18 ? std::exp(ymax) : 1.0f;
}

bool ApplyRanges(const RangeBoxes& boxes, float ymaxNow,
                 const std::function<bool(float&)>& autoRange, RangeApplied& out) {
    RangeApplied r;
    r.Xmax = static_cast<float>(vb::Val(boxes.Xmax));
    if (r.Xmax < 1) {
        r.Xmax = 1;
        r.Text1 = "1";
    }
    r.Xmin = static_cast<float>(vb::Val(boxes.Xmin));
    if (r.Xmin > 2560) {
        r.Xmin = 2560;
        r.Text2 = "2560";
    } else if (r.Xmin < 0) {
        r.Xmin = 0;
        r.Text2 = "0";
    }
    if (!inChannels(r.Xmax)) return false;
    if (r.Xmax < r.Xmin) {
        // The old maximum is rounded as it becomes the lower bound: Xmax 100.5 with Xmin 300 gives
        // 100 to 300.
        const float oldMax = r.Xmax;
        r.Xmax = r.Xmin;
        r.Xmin = static_cast<float>(roundEven(oldMax));
        r.Text1 = vb::Str(r.Xmax);
        r.Text2 = vb::Str(r.Xmin);
    }
    r.Ymax = ymaxNow;
    if (Trim(boxes.Ymax).empty()) {
        // autoRange starts from the current Ymax, which therefore stays when no function is given.
        r.AutoRange = autoRange ? autoRange(r.Ymax) : false;
    } else {
        r.AutoRange = false;
        r.Ymax = static_cast<float>(vb::Val(boxes.Ymax));
    }
    r.Text3 = Trim(vb::Str(r.Ymax));
    r.Ymin = static_cast<float>(vb::Val(boxes.Ymin));
    if (r.Ymax < r.Ymin) {
        if (!holds16(roundEven(r.Ymax))) return false;
        const float oldMax = r.Ymax;
        r.Ymax = r.Ymin;
        r.Ymin = static_cast<float>(roundEven(oldMax));
        r.Text3 = vb::Str(r.Ymax);
        r.Text5 = vb::Str(r.Ymin);
    }
    // Also catches a swap whose rounding lifted Ymin above Ymax: Ymax 4.6 with Ymin 4.8 swaps to
    // 4.8 and 5, and Ymax becomes 6.
    if (r.Ymax - r.Ymin < 1) {
        r.Ymax = r.Ymin + 1;
        r.Text3 = vb::Str(r.Ymax);
    }
    out = r;
    return true;
}

int CursorChannel(float x, int plotLeft, float chanWidth, float xmin) {
    // Without a channel width the position stands for channel 0.
    const float c = chanWidth == 0
                        ? 0.0f
                        : (x - static_cast<float>(plotLeft)) / chanWidth + xmin;
    int n = static_cast<int>(std::floor(c));
    // Rounding down can also undershoot a fractional xmin at the left edge: 100.6 gives 100, which
    // becomes 101.
    if (static_cast<float>(n) < xmin) n = static_cast<int>(roundEven(xmin));
    return n;
}

long CursorValue(float y, int plotTop, int plotHeight, float ymin, float ymax) {
    return static_cast<long>(roundEven(CursorLevel(y, static_cast<float>(plotTop),
                                                   static_cast<float>(plotHeight), ymin, ymax)));
}

// Picture y grows downward, hence the 1 minus: top 20, height 200, range 0 to 1000 and y 70 give
// 0.75, so 750.
double CursorLevel(float y, float plotTop, float plotHeight, float ymin, float ymax) {
    if (plotHeight == 0) return 0;
    return std::floor((1.0 - (static_cast<double>(y) - plotTop) / plotHeight) *
                      (static_cast<double>(ymax) - ymin)) +
           ymin;
}

// Only line style 5 together with symbol 6 counts as undrawn. Curve k fills label k + 1, so curve
// 8 takes the last one, 9.
bool TakesPartInReadout(int curve, std::int16_t lineStyle, std::int16_t symbol, bool shown) {
    return (lineStyle != 5 || symbol != 6) && shown && curve <= 8;
}

std::optional<float> SurfaceMass(float n, const SpecViewRec& r) {
    if (r.Energy == 0) return std::nullopt;
    const float K = (n * r.Gain + r.Offset) / r.Energy;
    // K is the scattered energy over the beam energy; K = 1 would divide by zero below, and the
    // negated test refuses NaN as well. Ion mass 4, K = 0.25 and 180 degrees give 4 x 2.25 / 0.75
    // = 12.
    if (!(K > 0 && K < 1)) return std::nullopt;
    const float theta = r.Angle * 3.14159f / 180.0f;
    return r.IonMass * (K - 2 * std::sqrt(K) * std::cos(theta) + 1) / (1 - K);
}

Readout CursorReadout(int channel, float xmin, const std::vector<ReadoutCurve>& associations,
                      const std::vector<ReadoutCurve>& opened) {
    Readout out;
    int n = channel;
    if (static_cast<float>(n) < xmin) n = static_cast<int>(roundEven(xmin));
    n = std::clamp(n, 0, 2560);
    out.Channel = "Chan: " + vb::Str(n);
    // Rec must point to a record even for a curve that takes no part, since it is read before that
    // test.
    auto counts = [&](const ReadoutCurve& c, int curve) {
        const SpecViewRec& r = *c.Rec;
        if (r.NumChan < 1) return;
        if (n > r.NumChan) n = r.NumChan;  // channels 1 to NumChan, as the engine's
        if (!c.TakesPart || curve + 1 > 9) return;
        const float v = n <= r.Data.UBound() ? r.Data(n) * r.Scale : 0.0f;
        out.Counts[static_cast<std::size_t>(curve + 1)] = vb::Str(v);
    };
    const int nAssoc = static_cast<int>(associations.size());
    for (int i = 0; i < nAssoc; ++i) counts(associations[static_cast<std::size_t>(i)], i);
    for (int j = 0; j < static_cast<int>(opened.size()); ++j)
        counts(opened[static_cast<std::size_t>(j)], nAssoc + j);
    for (int i = 0; i < nAssoc && i + 1 <= 9; ++i) {
        const ReadoutCurve& c = associations[static_cast<std::size_t>(i)];
        if (c.Rec->IonMass == 0 || !c.TakesPart) continue;
        const std::optional<float> m = SurfaceMass(static_cast<float>(n), *c.Rec);
        out.Mass[static_cast<std::size_t>(i + 1)] = m ? vb::Str(*m) : std::string("-");
    }
    for (int j = 0; j < static_cast<int>(opened.size()) && nAssoc + j + 1 <= 9; ++j)
        if (opened[static_cast<std::size_t>(j)].TakesPart)
            out.Mass[static_cast<std::size_t>(nAssoc + j + 1)] = "-";
    return out;
}

// One record without the channels voids the whole result, so sum j always belongs to record j.
std::optional<std::vector<double>> RoINormSums(const std::vector<SpecViewRec>& recs, int count,
                                               int b, int c) {
    const int lo = std::min(b, c), hi = std::max(b, c);
    if (count > static_cast<int>(recs.size()) || lo < 0) return std::nullopt;
    std::vector<double> sums(static_cast<std::size_t>(std::max(count, 0)), 0.0);
    for (int j = 0; j < count; ++j) {
        const SpecViewRec& r = recs[static_cast<std::size_t>(j)];
        if (!r.Data.dimensioned() || hi > r.Data.UBound()) return std::nullopt;
        double s = 0;
        for (int k = lo; k <= hi; ++k) s += r.Data(k);
        sums[static_cast<std::size_t>(j)] = std::max(s, 1e-7);
    }
    return sums;
}

std::vector<float> ChargesFromRoISums(const std::vector<double>& sums,
                                      const std::vector<float>& charges) {
    std::vector<float> out;
    if (sums.empty() || charges.empty()) return out;
    const double r0 = std::max(sums[0], 1e-7);
    for (std::size_t i = 0; i < sums.size() && i < charges.size(); ++i) {
        const float ratio = static_cast<float>(std::max(sums[i], 1e-7) / r0);
        // Only the first charge counts: sums 1000 and 500 with charges 20 and 7 give 20 and 10.
        // The result is as long as the shorter list.
        out.push_back(ratio * charges[0]);
    }
    return out;
}

}  // namespace Mod
