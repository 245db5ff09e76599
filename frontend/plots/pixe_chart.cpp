/*
 * Turns PIXE line values into an axis range, bar positions and lengths, a text table and a mouse
 * read-out. A range function or a range box first sets an axis end together with its base-10
 * logarithm; PIXEBarLength then uses the linear or the logarithmic pair, as PIXELog says, and
 * scales it to PIXEXLength. PIXELoadRange takes its values from the PIXEShow arrays, while the
 * later ranges, the table and the read-out go to CurPIXESpectrum itself. While PIXEXLength is 0,
 * bars have no length.
 */
#include "frontend/plots/pixe_chart.hpp"

#include <algorithm>
#include <cmath>

#include "frontend/plots/auto_range.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/pixe_result.hpp"
#include "frontend/run/mod_helpers.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

float PIXEYmax = 0, PIXEYmin = 0;
float PIXELogYmax = 0, PIXELogYmin = 0;
float PIXEXLength = 0;
std::int16_t PIXELayout = 2;
bool PIXELog = true;
bool PIXEAuto = true;
bool PIXEShown = false;

namespace {

PIXEWindowRect& storedPlace() {
    return WindowRect(Win::Plot_PIXE);
}

// The spectrum viewer's font; an empty record as Talvo.INI writes it back.
PIXEPlotFontRec viewerFont() {
    PIXEPlotFontRec f;
    f.Name = SpectraFont.Name.empty() ? "Arial" : SpectraFont.Name;
    f.Size = SpectraFont.Size == 0 ? 16.0f : static_cast<float>(SpectraFont.Size);
    f.Bold = SpectraFont.Bold;
    return f;
}

// Half to the even neighbour at the given decimals, as Round does.
double roundTo(double v, int decimals) {
    // 2.25 at one decimal is scaled to 22.5, goes to the even 22 and comes back as 2.2.
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(v * scale) / scale;
}

float logMin(float ymin) {
    // A minimum below 1 starts the logarithmic axis at 0, the logarithm of one count, as zero has
    // no finite logarithm.
    return ymin >= 1 ? static_cast<float>(std::log10(ymin)) : 0.0f;
}

// The largest of start and the data and fit values of the record's entries 0 to nchan.
float largestOfRecord(float start) {
    const FitSpectrumRec& r = CurPIXESpectrum;
    // start is a floor for the result, which keeps the callers' log10 finite. Each array is tested
    // against its own bound because it may be shorter than nchan or not dimensioned.
    float m = start;
    for (int i = 0; i <= r.nchan; ++i) {
        if (r.Data.dimensioned() && i <= r.Data.UBound()) m = std::max(m, r.Data(i));
        if (r.Fit.dimensioned() && i <= r.Fit.UBound()) m = std::max(m, r.Fit(i));
    }
    return m;
}

template <class T>
int upper(const vb::Array<T>& a) {
    // The -1 for an undimensioned array makes PIXETableText write its heading without rows.
    return a.dimensioned() ? a.UBound() : -1;
}

std::string labelText(double v) {
    std::int16_t figures = 0;
    return WriteLabel5(v, figures);
}

}  // namespace

PIXEChartServices& pixeChartServices() {
    // Created on the first call and handed out by reference, so a window that installs its own
    // functions changes them for later callers too. Refresh starts empty and has to be tested
    // before it is called.
    static PIXEChartServices s{viewerFont, storedPlace,
                               [] { return static_cast<PIXEChooserView*>(nullptr); }, nullptr};
    return s;
}

bool PlotPIXEOpen() {
    return pixeChartServices().PlotPIXERect().Open;
}

void RefreshPIXEChartIfOpen() {
    PIXEChartServices& s = pixeChartServices();
    if (PlotPIXEOpen() && s.Refresh) s.Refresh();
}

std::string PIXEBoxText(float v) {
    return vb::ShortText(v);
}

int PIXELinesShown() {
    return std::clamp<int>(PIXENLines, 0, kPIXEMostShown);
}

float PIXEWindowHeight(int lines) {
    return kPIXERowPitch * static_cast<float>(std::clamp(lines, 0, kPIXEMostShown)) + 2800;
}

float PIXEBarLength(float v) {
    float length = 0;
    if (PIXELog) {
        const float span = PIXELogYmax - PIXELogYmin;
        const float kg = span > 1e-10f ? PIXEXLength / span : 0.0f;
        // With log ends 0 and 3 and PIXEXLength 6000, a value of 100 gives 4000. Values up to
        // PIXEYmin + 2 get no bar, which also keeps zero and negative values away from log10 while
        // PIXEYmin is not negative.
        if (v > PIXEYmin + 2) length = (static_cast<float>(std::log10(v)) - PIXELogYmin) * kg;
    } else {
        const float span = PIXEYmax - PIXEYmin;
        float kl = span > 1e-10f ? PIXEXLength / span : 0.0f;
        if (kl < 0) kl = 0;
        length = (v - PIXEYmin) * kl;
    }
    // There is no upper cut: a value above the axis maximum gives a bar longer than the axis.
    return length < 0 ? 0.0f : length;
}

float PIXEDataBarTop(int i) {
    return PIXELayout == 1 ? 120.0f * static_cast<float>(i) + 120
                           : kPIXERowPitch * static_cast<float>(i) + 120;
}

float PIXEFitBarTop(int i) {
    return PIXELayout == 1 ? 120.0f * static_cast<float>(i) + 4440
                           : kPIXERowPitch * static_cast<float>(i) + 240;
}

void PIXELoadRange() {
    float m = 1;
    // PIXENLines can run ahead of the arrays while a file is being read; PIXEi is their real upper
    // index, and -1 skips the loop.
    for (int i = 1; i <= PIXENLines && i <= PIXEi; ++i)
        m = std::max({m, PIXEShowData(i), PIXEShowFit(i)});
    PIXEYmax = m;
    PIXELogYmax = std::max(0.0f, static_cast<float>(std::log10(m)));
    PIXEYmin = 0;
    PIXELogYmin = 0;
}

void PIXERefreshRange(std::int16_t& NTicks) {
    const float m = largestOfRecord(1);
    std::int16_t digits = vb::ShortText(m).size() > 4 ? 2 : 1;
    double lead = 0;
    const double top = RoundUpNice(m, digits, &lead);
    PIXEYmax = static_cast<float>(top);
    // Below 10 the lead is the maximum itself: the axis then starts at its own origin.
    PIXEYmin = lead < top ? static_cast<float>(lead) : (PIXELog ? 1.0f : 0.0f);
    PIXELogYmax = static_cast<float>(std::log10(PIXEYmax));
    PIXELogYmin = logMin(PIXEYmin);
    // The difference in text length stands for the decades: a top of four characters over a lead
    // of one gives 3 ticks.
    const int ticks = static_cast<int>(vb::ShortTextDouble(top).size()) -
                      static_cast<int>(vb::ShortTextDouble(lead).size());
    NTicks = static_cast<std::int16_t>(std::max(1, ticks));
}

void PIXEAutoRange() {
    PIXEYmin = 0;
    PIXELogYmin = 0;
    // Starting from 2 keeps the maximum above the minimum and its logarithm above 0, even for a
    // record without counts.
    PIXEYmax = largestOfRecord(2);
    PIXELogYmax = static_cast<float>(std::log10(PIXEYmax));
}

void PIXETakeYmax(const std::string& text) {
    // The value is not compared with PIXEYmin; on a reversed range PIXEBarLength gives 0.
    PIXEYmax = std::max(2.0f, static_cast<float>(vb::Val(text)));
    PIXELogYmax = static_cast<float>(std::log10(PIXEYmax));
}

void PIXETakeYmin(const std::string& text) {
    PIXEYmin = std::max(0.0f, static_cast<float>(vb::Val(text)));
    PIXELogYmin = logMin(PIXEYmin);
}

std::string PIXETableText() {
    const FitSpectrumRec& r = CurPIXESpectrum;
    std::string t = "LineName\tData\tFit\tError\n";
    // A record copied in from elsewhere may hold fewer entries than its count.
    int last = r.nchan;
    for (int ub : {upper(r.Data), upper(r.Fit), upper(r.Extra), upper(r.LineNames)})
        last = std::min(last, ub);
    // Rows start at 1 because the reader stores its first line there and leaves index 0 without
    // one.
    for (int i = 1; i <= last; ++i) {
        t += r.LineNames(i) + "\t" + labelText(vb::Int(r.Data(i))) + "\t" +
             labelText(roundTo(r.Fit(i), 1)) + "\t" + vb::PlainText(r.Extra(i)) + "\n";
    }
    return t;
}

PIXEReadOut PIXEReadOutAt(float y) {
    const FitSpectrumRec& r = CurPIXESpectrum;
    const int row = std::clamp(static_cast<int>(vb::Int(y / kPIXERowPitch)), 0,
                               std::max<int>(0, r.nchan));
    PIXEReadOut out;
    out.Name = r.LineNames(row);
    const double data = r.Data(row), fit = r.Fit(row), error = r.Extra(row);
    out.Data = labelText(vb::Int(data));
    out.Fit = labelText(roundTo(fit, 1));
    // The floor keeps a line without counts from dividing by zero. Error is a percentage of the
    // data and Ratio is fit over data: data 200, fit 210 and error 10 give 5 and 1.05.
    const double d = std::max(data, 0.0001);
    out.Error = vb::PlainTextDouble(roundTo(error / (d / 100), 1));
    out.Ratio = vb::PlainTextDouble(roundTo(fit / d, 3));
    return out;
}

void ResetPIXEChart() {
    // These are the values the globals are defined with; the installed services and the spectrum
    // record stay as they are.
    PIXEYmax = PIXEYmin = PIXELogYmax = PIXELogYmin = 0;
    PIXEXLength = 0;
    PIXELayout = 2;
    PIXELog = true;
    PIXEAuto = true;
    PIXEShown = false;
}

}  // namespace Mod
