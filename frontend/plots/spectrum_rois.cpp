#include "frontend/plots/spectrum_rois.hpp"

#include <algorithm>
#include <cmath>

#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/run/mod_helpers.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

namespace {

constexpr int kLastStoredChannel = 2047;
constexpr int kPolyFitLastChannel = 2048;

int associationCount() { return qvrcontrol().listCount(ListId::List3); }

// The sum of channels lo..hi of values, stopping after its last channel.
template <class T>
double sumChannels(const vb::Array<T>& values, int lo, int hi) {
    if (!values.dimensioned()) return 0;
    double sum = 0;
    const int last = std::min(hi, values.UBound());
    for (int ch = std::max(lo, values.LBound()); ch <= last; ++ch) sum += values(ch);
    return sum;
}

// The integral of curve e over lo..hi as the plot draws it.
double curveIntegral(int e, int lo, int hi) {
    const int a = associationCount();
    if (e < a) {
        const SpecViewRec& r = SpecView.at(static_cast<std::size_t>(e));
        return sumChannels(r.Data, lo, std::min<int>(hi, r.NumChan)) * r.Scale;
    }
    if (e == a) return sumChannels(FileMathData.Counts, lo, hi) * FileMathData.Scale;
    return sumChannels(PolyFitCurve, lo, std::min(hi, kPolyFitLastChannel)) * PolyFitScale;
}

std::string cell(double value) {
    std::int16_t figures = 0;
    return WriteLabel5(value, figures);
}

}  // namespace

RoIsTable::RoIsTable() {
    // Headings stay empty until a recompute names the curves.
    BoundText.fill("0");
}

std::string RoIsCurveName(int e) {
    const int a = associationCount();
    if (e < a) return SpecView.at(static_cast<std::size_t>(e)).Label;
    if (e == a) return FileMathName.empty() ? "File Math" : FileMathName;
    return PolyFitName.empty() ? "Poly Fit" : PolyFitName;
}

namespace {

// A bound as its box shows it: the nearest whole channel, within 0..2047.
int shownBound(const std::string& text) {
    const double v = std::nearbyint(vb::Val(text));
    return static_cast<int>(std::clamp<double>(v, 0, kLastStoredChannel));
}

}  // namespace

void RoIsRecount(RoIsTable& t, int r) {
    if (r < 0 || r > 5) return;
    if (SpecView.empty() || SpecView[0].NumChan == 0) return;
    const int a = associationCount();
    const int m = std::clamp(a - RoIFirstFile + 2, 0, 6);
    // The sums are those of the bounds the two boxes show, however each was entered.
    const int first = shownBound(t.BoundText[static_cast<std::size_t>(2 * r)]);
    const int last = shownBound(t.BoundText[static_cast<std::size_t>(2 * r + 1)]);
    for (int k = 0; k < m; ++k) {
        const int e = RoIFirstFile + k;
        t.Headers[k] = RoIsCurveName(e);
        std::string& value = t.Cells[6 * r + k];
        if (RoIOn(r) == 0) {
            value.clear();
            continue;
        }
        // A bound above association 0's channel count is counted to its last channel but one
        // (a bound equal to the count stays). The bound itself is the user's and stays as
        // the box shows it: a spectrum of fewer channels, in this batch or another, must not
        // shorten the RoI drawn and counted on the next one.
        const int n0 = SpecView[0].NumChan;
        int hi = std::max(first, last);
        const int lo = std::min(first, last);
        if (hi > n0) hi = n0 - 1;
        value = cell(curveIntegral(e, lo, hi));
    }
    for (int k = m; k < 6; ++k) {
        t.Cells[6 * r + k].clear();
        // A column past the last curve is headed by the number a curve there would have.
        t.Headers[k] = "File" + std::to_string(k + RoIFirstFile);
    }
}

RoIsOutcome RoIsText4Change(RoIsTable& t, int box) {
    if (box < 0 || box > 11) return RoIsOutcome::NothingLoaded;
    if (SpecView.empty() || SpecView[0].NumChan == 0) return RoIsOutcome::NothingLoaded;
    const int r = box / 2, c = 2 * r + 1;

    const double v = std::nearbyint(vb::Val(t.BoundText[box]));
    if (v > kLastStoredChannel) {
        t.BoundText[box] = "2047";
        return RoIsOutcome::BoxCorrected;
    }
    if (v < 0) {
        t.BoundText[box] = "0";
        return RoIsOutcome::BoxCorrected;
    }
    RoIChannels(box + 1) = static_cast<std::int16_t>(v);
    // The other bound of the RoI is taken as its box shows it too (typed and left, say,
    // without Return), so that what is stored, drawn and summed is what the window shows.
    const int other = box ^ 1;
    const double w = std::nearbyint(vb::Val(t.BoundText[static_cast<std::size_t>(other)]));
    if (w >= 0 && w <= kLastStoredChannel) RoIChannels(other + 1) = static_cast<std::int16_t>(w);
    for (int s : {c, c + 1})
        RoIChannels(s) = static_cast<std::int16_t>(std::clamp<int>(RoIChannels(s), 0, kLastStoredChannel));
    RoIsRecount(t, r);
    return RoIsOutcome::Recomputed;
}

std::string RoIsCopyText(const RoIsTable& t) {
    std::string text = "ROI\tFirst\tLast";
    for (const std::string& h : t.Headers) text += "\t" + h;
    text += "\n";
    for (int r = 0; r < 6; ++r) {
        if (RoIOn(r) == 0) continue;
        text += std::to_string(r) + "\t" + t.BoundText[2 * r] + "\t" + t.BoundText[2 * r + 1];
        for (int k = 0; k < 6; ++k) text += "\t" + t.Cells[6 * r + k];
        text += "\n";
    }
    return text;
}

}  // namespace Mod
