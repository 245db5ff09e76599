/*
 * Turns shared fit-plot state into what the PIGE window shows, and changes that state on its
 * buttons and boxes. Entries run from FirstEntry up to but not including EndEntry, and entry i
 * owns two style slots: 2i for its data and 2i + 1 for its fit. AutoRange rewrites the vertical
 * range while AutoScaleY is set, so Apply and the two y buttons clear that flag to make their own
 * values last. It also sets the Ratio by which ReadoutValues later multiplies. While LogY is set,
 * FitYmax holds a natural logarithm.
 */
#include "frontend/plots/pige_plot.hpp"

#include <algorithm>
#include <cmath>

#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/fit_range.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/pige_result.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod::PlotPIGE {

namespace {

// The rounding of the window's Integers: the nearest, a tie to the even one.
int cint(double v) {
    // 2.5 gives 2 and 3.5 gives 4. nearbyint follows the current rounding mode, so this relies on
    // the default one.
    return static_cast<int>(std::nearbyint(v));
}

float boxValue(const std::string& text) {
    return static_cast<float>(vb::Val(text));
}

void setStyle(int slot, bool shown, std::int16_t line, std::int16_t symbol) {
    // The bounds test lets LoadStyles name fixed slots up to 42 and two per entry without knowing
    // the array's size.
    if (!PIGEStyles.dimensioned() || slot < PIGEStyles.LBound() || slot > PIGEStyles.UBound())
        return;  // slots the array does not hold are skipped
    CurveStyle& s = PIGEStyles(slot);
    s.Shown = shown;
    s.LineStyle = line;
    s.LineWidth = 1;
    s.Symbol = symbol;
}

// A reversed range swapped, a range narrower than least widened from its bottom; the boxes
// show what changed.
void orderRange(float& hi, float& lo, float least, std::string& hiText, std::string& loText) {
    // The swap comes first so that the width test sees a difference that is not negative. With
    // least 2, hi 100 and lo 300 become 300 and 100, while hi 5 and lo 5 become 7 and 5.
    if (hi < lo) {
        std::swap(hi, lo);
        hiText = BoxText(hi);
        loText = BoxText(lo);
    }
    if (hi - lo < least) {
        hi = lo + least;
        hiText = BoxText(hi);
    }
}

}  // namespace

int FirstEntry() {
    return NumFitSpectra;
}
int EndEntry() {
    // With NSpec 7, NumFitSpectra 3 and NumPIXESpectra 2 the end is 5, so the PIGE entries are 3
    // and 4. When both ends are equal the loops over the entries do nothing.
    return NSpec - NumPIXESpectra;
}

std::string BoxText(float v) {
    return Trim(vb::Str(v));
}

void Apply(View& v, RangeBoxes& b) {
    // These are references to the shared range, so each assignment below takes effect on the
    // plots' own values at once.
    float& xmax = FitXmax[0];
    float& xmin = FitXmin[0];
    xmax = boxValue(b.Xmax);
    if (xmax > 2048) {
        xmax = 2048;
        b.Xmax = "2048";
    } else if (xmax < 10) {
        xmax = 10;
        b.Xmax = "10";
    }
    xmin = boxValue(b.Xmin);
    if (xmin > 1014) {
        xmin = 1014;
        b.Xmin = "1014";
    } else if (xmin < 0) {
        xmin = 0;
        b.Xmin = "0";
    }
    // Clamping first keeps the result in bounds: the lower of the two is at most 1014, so widening
    // cannot pass 1016. Boxes of 3 and 500 clamp to 10 and 500, then swap to a maximum of 500 and
    // a minimum of 10.
    orderRange(xmax, xmin, 2, b.Xmax, b.Xmin);
    FitYmax = boxValue(b.Ymax);
    v.AutoScaleY = false;
    FitYmin = boxValue(b.Ymin);
    orderRange(FitYmax, FitYmin, 1, b.Ymax, b.Ymin);
}

// The caption returned names the scale the next press brings, not the one just set. A maximum of
// 1000 becomes about 6.91 and exp brings it back.
std::string ToggleLog(View& v) {
    if (v.LogY) {
        v.LogY = false;
        FitYmax = std::exp(FitYmax);
        return "log(y)";
    }
    v.LogY = true;
    if (FitYmax > 0) FitYmax = std::log(FitYmax);
    return "lin(y)";
}

int LastShownPoint() {
    int n = cint(FitXmax[0]);
    const int first = FirstEntry();
    // The order of the tests matters: the array must exist and hold an entry at first before its
    // nchan is read. With nchan 300, a FitXmax of 512 gives 300 and one of 200 stays 200.
    if (FitSpectra.dimensioned() && first <= FitSpectra.UBound() && first < EndEntry() &&
        FitXmax[0] > FitSpectra(first).nchan)
        n = FitSpectra(first).nchan;
    return n;
}

void AutoRange(const View& v, int n) {
    if (!v.AutoScaleY) return;
    FitYmax = 0;
    for (int i = FirstEntry(); i < EndEntry() && FitSpectra.dimensioned() && i <= FitSpectra.UBound();
         ++i) {
        FitSpectrumRec& r = FitSpectra(i);
        if (r.nchan < 1 || !r.IsPIGE) break;
        r.Ratio = 1;
        // An entry shorter than the first is scanned to its own points.
        const int last = std::min(n - 1, static_cast<int>(r.Data.UBound()));
        // Point p lies at index p - 1, so the scan ends at n - 1, and a negative FitXmin must not
        // become an index.
        for (int j = std::max(0, cint(FitXmin[0])); j <= last; ++j) {
            FitYmax = std::max(FitYmax, r.Data(j) * r.Ratio);
            FitYmax = std::max(FitYmax, r.Fit(j) * r.Ratio);
        }
    }
    if (v.LogY) {
        // Rounds up to a whole logarithm unless the fraction is below 0.1: 1000 has 6.91 and gives
        // 7, 1200 has 7.09 and also gives 7. Zero is kept apart because its logarithm is not
        // finite.
        FitYmax = FitYmax != 0 ? std::floor(std::log(FitYmax) + 0.9f) : 0;
        FitYmin = 0;
    }
}

void Zoom(View& v, int button) {
    float& xmax = FitXmax[0];
    float& xmin = FitXmin[0];
    const float w = xmax - xmin;
    switch (button) {
        case 0: {  // "x->"
            // Moves right by half the rounded width: 0 to 512 becomes 256 to 768. At the top limit
            // the width is kept, so 1900 to 2000 becomes 1948 to 2048.
            const int w2 = cint(w);
            xmax = std::min(2048.0f, xmax + static_cast<float>(w2) / 2);
            xmin = xmax - static_cast<float>(w2);
            break;
        }
        case 1:  // "<-x"
        case 4: {  // "x/2"
            FitRange::View range;
            range.Xmin = xmin;
            range.Xmax = xmax;
            (button == 1 ? FitRange::ShiftLeft : FitRange::ZoomIn)(range);
            xmin = range.Xmin;
            xmax = range.Xmax;
            break;
        }
        case 2:
            v.AutoScaleY = false;
            FitYmax = std::max(1.0f, FitYmax / 2);
            break;
        case 3:
            v.AutoScaleY = false;
            FitYmax *= 2;
            break;
        case 5: {  // "x*2"
            // Doubles about the middle, then slides back inside 0 to 2048 without losing width: 0
            // to 200 gives -100 to 300, then 0 to 400. Capping w2 at 2048 keeps the second
            // correction from pushing xmin below 0.
            const float m = xmin + w / 2;
            const float w2 = std::min(2048.0f, 2 * w);
            xmin = m - w2 / 2;
            xmax = xmin + w2;
            if (xmin < 0) {
                xmin = 0;
                xmax = w2;
            }
            if (xmax > 2048) {
                xmax = 2048;
                xmin = 2048 - w2;
            }
            break;
        }
        default:
            break;
    }
}

int CursorChannel(const View& v, float x) {
    // With PlotLeft 885, XScale 8 and FitXmin 0, x = 1685 gives channel 100. A zero scale would
    // divide by zero, so it falls back to the lower end.
    int c = v.XScale != 0 ? static_cast<int>(std::floor((x - v.PlotLeft) / v.XScale + FitXmin[0]))
                          : 0;
    if (c < FitXmin[0]) c = cint(FitXmin[0]);
    return c;
}

std::vector<ReadoutRow> ReadoutValues(int channel) {
    std::vector<ReadoutRow> rows;
    for (int i = FirstEntry(); i < EndEntry() && i <= FitSpectra.UBound() && rows.size() < 9;
         ++i) {
        ReadoutRow row;
        const FitSpectrumRec& r = FitSpectra(i);
        const int slot = 2 * i;
        // The data slot decides for both texts; the fit slot is not consulted. A row is added even
        // when it stays empty, so row k keeps belonging to the k-th entry.
        const bool shown = slot <= PIGEStyles.UBound() && PIGEStyles(slot).Shown &&
                           !(PIGEStyles(slot).LineStyle == 5 && PIGEStyles(slot).Symbol == 6);
        // Index c holds point c + 1: the read-out stands where the drawing puts the point.
        if (shown && channel >= 0 && channel < r.nchan && channel <= r.Data.UBound() &&
            channel <= r.Fit.UBound()) {
            const float scale = r.Ratio;
            row.Data = vb::Str(r.Data(channel) * scale);
            row.Fit = vb::Str(r.Fit(channel) * scale);
        }
        rows.push_back(row);
    }
    return rows;
}

long CursorValue(const View& v, float y) {
    if (v.PlotHeight == 0) return 0;
    // y grows downwards, hence the 1 minus. With PlotTop 620, PlotHeight 3900 and a range of 0 to
    // 100, y = 1595 is a quarter of the way down and gives 75.
    const double f = 1.0 - (static_cast<double>(y) - v.PlotTop) / v.PlotHeight;
    return static_cast<long>(std::nearbyint(std::floor(f * (FitYmax - FitYmin)) + FitYmin));
}

void LoadStyles() {
    // Hiding has to come before showing, since an entry's slots can lie among these: entry 3 uses
    // slots 6 and 7.
    for (int v = 0; v <= 20; ++v) {
        setStyle(2 * v, false, 0, 6);
        setStyle(2 * v + 1, false, 0, 6);
    }
    setStyle(42, false, 0, 6);
    for (int i = FirstEntry(); i < EndEntry(); ++i) {
        setStyle(2 * i, true, 5, 4);
        setStyle(2 * i + 1, true, 0, 6);
    }
}

void InitialRanges() {
    // A negative FitXmax marks ranges not yet set; otherwise the range already in use is kept.
    if (FitXmax[0] >= 0) return;
    FitXmin = {0, 0, 0};
    FitXmax = {512, 512, 512};
    FitYmin = 0;
}

std::string RefreshCaption(const std::string& caption, int sample) {
    const std::size_t colon = caption.find(':');
    // "Fit: Sample 2" with sample 5 becomes "Fit:  Sample 5"; without a colon the old text is
    // dropped altogether.
    const std::string head = colon == std::string::npos ? "" : caption.substr(0, colon + 1);
    return head + "  Sample " + std::to_string(sample);
}

std::vector<std::string> PIGEDataFiles() {
    std::vector<std::string> files;
    if (CurSample < 1 || CurSample >= static_cast<int>(Samples.size())) return files;
    const SampleRec& sample = Samples[static_cast<std::size_t>(CurSample)];
    // A negative NumSpectra is raised to 0 before the cast, which would otherwise turn it into a
    // huge unsigned count.
    const std::size_t count =
        std::min(sample.Spectra.size(), static_cast<std::size_t>(std::max<int>(0, sample.NumSpectra)));
    for (std::size_t k = 0; k < count; ++k)
        if (sample.Spectra[k].IsPIGE) files.push_back(sample.Spectra[k].DataFile);
    return files;
}

bool ReloadEntries(bool& plotEnabled) {
    if (NSpec < 1) {
        if (WarningsShown)
            vb::MsgBox("Unexpected error, NSpec<0", vb::vbOKOnly, "PlotPIXE.Check2 code error");
        return false;
    }
    for (int i = FirstEntry(); i < EndEntry() && FitSpectra.dimensioned() && i <= FitSpectra.UBound();
         ++i) {
        FitSpectrumRec& r = FitSpectra(i);
        // A successful read sets plotEnabled and a failed one leaves it alone, so it ends true if
        // one entry was read or it was true before. The legends are set either way.
        ReadPIGE(r, plotEnabled);
        r.DataLabel = r.FileName + ".Expt";
        r.FitLabel = r.FileName + ".Fit";
    }
    return true;
}

}  // namespace Mod::PlotPIGE
