/*
 * Draws the data-and-fit plot on the screen picture or the printer and runs the buttons and boxes
 * that change its range and scale. GraphUpdate reads the charge, auto-ranges, draws the axes, then
 * the spectra through drawit, and after them the separated spectra, RoI rectangles and the two
 * overlays. drawit leaves the channel step in ChanStep, which the separated spectra and the
 * rectangles are placed by, so the data curves come first. The range buttons copy the shared
 * limits into a FitRange::View, let a rule change it, store it back and redraw. With LogY set, the
 * shared vertical limits are logarithms too.
 */
#include "frontend/plots/windows/plotfit_drawing.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <vector>

#include "frontend/forms/picture.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/plots/auto_range.hpp"
#include "frontend/plots/fit_range.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/plot_canvas.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/plots/windows/filemath_fit.hpp"
#include "frontend/plots/windows/fit_plot_view.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/roifit.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"

namespace plotfitdraw {

using namespace Mod;

namespace {

// Style slots of the two overlays. drawit tells an overlay from a spectrum's curve by these
// numbers, so no spectrum's FitSlot may fall on them.
constexpr int kFileMathSlot = 41;
constexpr int kPolyFitSlot = 42;
constexpr int kLegendSpectra = 21;
constexpr int kOverlayChannels = 2048;  // the picture holds no more rows

// The dimensioned test must stay first, since the bounds and the element are read only when it
// holds. A slot outside the array counts as off.
bool slotOn(int slot) {
    return FitCurveOn.dimensioned() && slot >= FitCurveOn.LBound() && slot <= FitCurveOn.UBound() &&
           FitCurveOn(slot) != 0;
}

// Hands back a reference, to the shared record or to one static default style, so the result
// outlives the call even when the slot has no record.
const CurveStyle& styleOf(int slot) {
    static const CurveStyle none{};
    if (!FitStyles.dimensioned() || slot > FitStyles.UBound()) return none;
    return FitStyles(slot);
}

plotcanvas::Frame frameOf(const plotfit& w) {
    plotcanvas::Frame f;
    f.Left = static_cast<int>(w.PlotLeft);
    f.Top = static_cast<int>(w.PlotTop);
    f.Width = static_cast<int>(w.PlotWidth);
    f.Height = static_cast<int>(w.PlotHeight);
    return f;
}

plotcanvas::Rules fitRules() {
    plotcanvas::Rules r;
    r.FitPlot = true;
    return r;
}

// The loop is bounded by the spectrum count and by the array, so a count ahead of the array's size
// reads nothing past its end. With no spectra the answer is false.
bool particleSpectrumLoaded() {
    for (int i = 0; i < NumFitSpectra && i <= FitSpectra.UBound(); ++i)
        if (!FitSpectra(i).IsPIXE && !FitSpectra(i).IsPIGE) return true;
    return false;
}

// The logarithms of a curve, 0 where the count is not positive.
vb::Array<float> logsOf(const vb::Array<float>& a, int nchan) {
    // At least element 0 exists, even for a negative nchan. A count of 100 becomes 4.605, while
    // counts of 0 and 1 both give 0 and so stand at the same height.
    vb::Array<float> out(0, std::max(nchan, 0));
    for (int c = 0; c <= nchan && c <= a.UBound(); ++c)
        if (a(c) > 0) out(c) = std::log(a(c));
    return out;
}

}  // namespace

// Multiplies counts measured at one charge up or down to the common charge: with normCharge 10 and
// a charge of 4 the factor is 2.5. A charge of 0 would divide by zero, so such a spectrum keeps
// its raw counts.
float ScaleFactor(bool normalised, float normCharge, float charge) {
    return normalised && charge != 0 ? normCharge / charge : 1.0f;
}

std::string YTitle(bool logY, bool normalised) {
    if (logY) return normalised ? "Ln(Norm.Counts)" : "Ln(Counts)";
    return normalised ? "Norm.Counts" : "Counts";
}

// Draws one curve and is the common path of data, fit and overlays, for screen and printer alike.
// The slot in pltdtls picks both the style and the test of whether the curve is shown. A failure
// inside stays here, so the curves after it are still drawn.
void drawit(plotfit& w, forms::Canvas& object, float& Ratio, const vb::Array<float>& data,
            int ddim, float Xa, float Xb, float dmin, float dmax, int pltdtls) {
    if (Xa < 0 || Xb < 0) return;
    // An overlay is shown by its style's Display, which its tool window switches on.
    const bool overlay = pltdtls == kFileMathSlot || pltdtls == kPolyFitSlot;
    if (overlay ? !styleOf(pltdtls).Shown : !slotOn(pltdtls)) return;
    try {
        // Hands over the LogY state, but the caller must already have put logarithms into data:
        // GraphUpdate, mnuPrintPage and the overlays all convert before calling.
        plotcanvas::Window win{Xa, Xb, w.LogY, FitAxes.SymbolSpacing};
        // Kept for the code that follows: plotSepSpectra and RoISurface turn channels into picture
        // units with this step. A curve that returns early above leaves the previous step
        // standing.
        w.ChanStep = static_cast<float>(plotcanvas::drawit(
            object, Ratio, data, dmin, dmax, ddim, styleOf(pltdtls), frameOf(w), win, fitRules()));
    } catch (const std::exception&) {
        // The failed call may have left a dash pattern or a thick pen on the canvas, which the
        // next drawing would inherit.
        object.setDrawStyle(0);
        object.setDrawWidth(1);
        if (WarningsShown &&
            vb::MsgBox("Unknown error,  probably overflow.  Please continue. (Press Cancel to silence this message.)",
                       vb::vbOKCancel, "Plotfit.Drawit") == vb::vbCancel)
            SetWarningsShown(false);
    }
}

// Builds the legend, when it is switched on, and passes everything to the common axes drawing. Row
// order carries meaning: a data row and a fit row for each spectrum, then the overlays, then the
// separated spectra.
void axes(plotfit& w, forms::Canvas& object, const std::string& xxlabel, float xxmin,
          float xxmax, const std::string& yylabel, float yymin, float yymax) {
    std::vector<plotcanvas::LegendRow> rows;
    if (FitAxes.Legend) {
        const int n = std::min<int>(NumFitSpectra, kLegendSpectra);
        for (int i = 0; i < n && i <= FitSpectra.UBound(); ++i) {
            const FitSpectrumRec& r = FitSpectra(i);
            for (bool fit : {false, true}) {
                const int s = PlotFit::FitSlot(i, fit);
                plotcanvas::LegendRow row{styleOf(s), fit ? r.FitLabel : r.DataLabel};
                // A curve that is off, or a fit that does not exist, still takes its row, so the
                // rows of later spectra keep their places.
                row.Empty = !slotOn(s) || (fit && r.DataOnly);
                rows.push_back(row);
            }
        }
        // The overlay rows follow the spectra's rows.
        rows.resize(2 * static_cast<std::size_t>(std::max<int>(NumFitSpectra, 0)),
                    plotcanvas::LegendRow{{}, {}, true});
        // With 25 spectra the loop fills 42 rows and the resize adds 8 empty ones, so the first
        // overlay shown stands at index 50, after two rows for every spectrum.
        if (styleOf(kFileMathSlot).Shown) rows.push_back({styleOf(kFileMathSlot), FitFileMathName});
        if (styleOf(kPolyFitSlot).Shown) rows.push_back({styleOf(kPolyFitSlot), FitPolyFitName});
        // The separated spectra drawn, by the names the engine's file gives them.
        if (w.SepSpecOn && !SepSpecText.empty() && SepSpecCols > 0) {
            // Styles are numbered from 1 and names from 0, hence the k - 1 below. A column without
            // a name gets no row, and one without a style gets the default style.
            for (int k = 1; k <= SepSpecCols && k <= static_cast<int>(SepSpecNames.size()); ++k) {
                const CurveStyle style = k <= SepSpecStyles.UBound() ? SepSpecStyles(k) : CurveStyle{};
                rows.push_back({style, SepSpecNames[static_cast<std::size_t>(k) - 1]});
            }
        }
    }
    const std::string font = object.Font().Name;
    plotcanvas::axes(object, frameOf(w), {font.empty() ? "Arial" : font, object.Font().Size},
                     xxlabel, xxmin, xxmax, yylabel, yymin, yymax, FitAxes.Legend ? &rows : nullptr,
                     fitRules());
}

// Evaluates the polynomial channel by channel into the shared FitPolyFitCurve and draws that as an
// overlay. The values depend on the range, on LogY and on FitYmax, so they are worked out anew at
// each redraw.
void plotPolyFit(plotfit& w, forms::Canvas& object) {
    const float xmin = FitXmin[0], xmax = FitXmax[0];
    // The curve stops at the nearest of three ends: the range shown, the fitted channels and the
    // room in the array. With a maximum of 3000 and 1024 channels the last one evaluated is 1024.
    const int last = std::min<int>({vb::CInt(xmax), FitNchan, kOverlayChannels});
    if (!styleOf(kPolyFitSlot).Shown) return;
    FitPolyFitScale = ScaleFactor(w.Normalised, w.NormCharge, FitPolyFitCharge);
    if (!FitPolyFitCurve.dimensioned()) FitPolyFitCurve.ReDim(0, kOverlayChannels);
    // Coefficients the fit did not supply read as 0, so a polynomial of lower degree passes
    // through the same fourth-degree formula.
    auto a = [](int k) {
        return FitPolyCoef.dimensioned() && k <= FitPolyCoef.UBound() ? FitPolyCoef(k) : 0.0f;
    };
    // From the first channel drawn, so that its step is the polynomial's too.
    for (int i = std::max<int>(0, vb::CInt(xmin)); i <= last && i <= FitPolyFitCurve.UBound(); ++i) {
        const float x = static_cast<float>(i);
        // Horner's form, from the highest power down. With a(0)=5, a(1)=2, a(2)=1 and the rest 0,
        // x = 3 gives (1 * 3 + 2) * 3 + 5 = 20.
        float p = (((a(4) * x + a(3)) * x + a(2)) * x + a(1)) * x + a(0);
        if (w.LogY) p = p > 0 ? std::log(p) : 0.0f;
        // A polynomial can run far off between or beyond its points; both limits keep the stored
        // values from 0 to FitYmax. On the log scale p is a logarithm by now, and so is FitYmax.
        if (p < 0) p = 0;
        if (p > FitYmax) p = FitYmax;
        FitPolyFitCurve(i) = p;
    }
    drawit(w, object, FitPolyFitScale, FitPolyFitCurve, FitNchan, xmin, xmax, FitYmin, FitYmax,
           kPolyFitSlot);
}

// Draws the stored file-math result over the spectra. The scale is set before the test of Shown,
// so it follows the charge even while the curve is hidden. The logarithms go into a work array,
// which leaves the stored curve in counts for a later return to the linear scale.
void plotFileMath(plotfit& w, forms::Canvas& object) {
    FitFileMathScale = ScaleFactor(w.Normalised, w.NormCharge, FitFileMathCharge);
    if (!styleOf(kFileMathSlot).Shown) return;
    const float xmin = FitXmin[0], xmax = FitXmax[0];
    vb::Array<float> work(0, kOverlayChannels);
    for (int i = std::max<int>(0, vb::CInt(xmin)); i <= vb::CInt(xmax); ++i) {
        // A result that does not reach the shown range switches the curve off, silently.
        if (i > kOverlayChannels || !FitFileMathCurve.dimensioned() || i > FitFileMathCurve.UBound()) {
            // Changes the shared style itself, so the curve stays off in later redraws and in the
            // legend until something sets Shown again.
            FitStyles(kFileMathSlot).Shown = false;
            return;
        }
        const double v = FitFileMathCurve(i);
        work(i) = static_cast<float>(w.LogY ? (v > 0 ? std::log(v) : 0.0) : v);
    }
    drawit(w, object, FitFileMathScale, work, FitNchan, xmin, xmax, FitYmin, FitYmax,
           kFileMathSlot);
}

// Parses the separated-spectra text and draws its columns as joined lines, one column to a
// spectrum. It does its own scaling instead of going through drawit, and needs ChanStep from a
// data curve drawn before it on the same range.
void plotSepSpectra(plotfit& w, forms::Canvas& object) {
    if (SepSpecText.empty() || SepSpecCols <= 0) return;
    // Each line starts with its channel as the engine numbers it (the fitted spectra's
    // numbering); the point of a channel sits in the middle of its step in the data curve, as
    // the data's symbols do. The closing line of sums has no channel and is not drawn.
    struct Row {
        int channel;
        std::vector<double> values;
    };
    std::vector<Row> rows;
    for (std::size_t at = 0; at < SepSpecText.size();) {
        const std::size_t lf = SepSpecText.find('\n', at);
        std::istringstream items(SepSpecText.substr(at, lf == std::string::npos ? std::string::npos : lf - at));
        std::string channel;
        // A line counts only if its first word begins with a digit, which drops blank lines,
        // headings and the sums together.
        if (items >> channel && !channel.empty() &&
            std::isdigit(static_cast<unsigned char>(channel.front()))) {
            Row r{static_cast<int>(vb::Val(channel)), {}};
            for (std::string item; items >> item;) r.values.push_back(vb::Val(item));
            rows.push_back(std::move(r));
        }
        if (lf == std::string::npos) break;
        at = lf + 1;
    }
    const int cols = SepSpecCols;
    // Makes room for a style per column before SepSpecStyles(k) is indexed below. Styles already
    // set are kept.
    if (SepSpecStyles.UBound() < cols) SepSpecStyles.ReDimPreserve(cols);
    const double step = w.ChanStep;
    const double left = w.PlotLeft, top = w.PlotTop, height = w.PlotHeight;
    SepSpecRatio = ScaleFactor(w.Normalised, w.NormCharge, SepSpecCharge);
    // On the log scale the charge factor is added, since ln(v * R) = ln(v) + ln(R). The factor 2.5
    // lifts every point by 0.916.
    const double lnRatio = std::log(static_cast<double>(SepSpecRatio));
    const float xmin = FitXmin[0];
    const double span = FitYmax - FitYmin;
    const int first = std::max<int>(0, vb::CInt(xmin)), last = vb::CInt(FitXmax[0]);
    bool started = false;
    double prevX = 0;
    // One height per column, with index 0 unused because columns count from 1. All start on the
    // axis, at the bottom of the frame.
    std::vector<double> prevY(static_cast<std::size_t>(cols) + 1, top + height);
    for (const Row& row : rows) {
        if (row.channel < first || row.channel > last) continue;
        // Half a channel puts the point in mid-step. With xmin 0, a step of 8 and a left edge of
        // 885, channel 10 gives 10.5 * 8 + 885 = 969, and the added unit makes 970.
        const double x = std::lround((row.channel + 0.5 - xmin) * step + left) + 1;
        // Each curve rises from the axis to its first point.
        if (!started) prevX = x;
        // A short line may hold fewer values than there are columns; the missing ones are left out
        // of this channel.
        for (int k = 1; k <= cols && k <= static_cast<int>(row.values.size()); ++k) {
            try {
                CurveStyle& st = SepSpecStyles(k);
                // Written through the reference, so a style with no width keeps the width 1 from
                // here on.
                if (st.LineWidth == 0) st.LineWidth = 1;
                object.setDrawStyle(st.LineStyle);
                object.setDrawWidth(st.LineWidth);
                const double v = row.values[static_cast<std::size_t>(k) - 1];
                const double shown = w.LogY ? (v > 0 ? std::log(v) : 0.0) + lnRatio : v * SepSpecRatio;
                // Picture y grows downwards, hence the 1 - share. For limits 0 and 1000, a top of
                // 620 and a height of 3900, the value 250 lands at 620 + 0.75 * 3900 = 3545.
                // Values above the maximum are held at the frame's top, and an empty span goes
                // there too instead of dividing by zero.
                const double y = shown > FitYmax || span == 0 ? top : top + (1 - (shown - FitYmin) / span) * height;
                const forms::Color colour = static_cast<forms::Color>(st.Colour);
                object.Line(static_cast<float>(prevX), static_cast<float>(prevY[static_cast<std::size_t>(k)]),
                            static_cast<float>(x), static_cast<float>(y), colour);
                if (st.Symbol < 6 && st.Shown) {
                    // Symbols are outlined with a thin solid pen. The next column sets its own
                    // style and width again before its line.
                    object.setDrawWidth(1);
                    object.setDrawStyle(0);
                    plotcanvas::drawsymbol(object, std::lround(x), std::lround(y), colour, st.LineWidth,
                                           st.Symbol);
                }
                prevY[static_cast<std::size_t>(k)] = y;
            } catch (const std::exception&) {
                // A bad value leaves this point out; the drawing goes on.
            }
        }
        started = true;
        prevX = x;
    }
    object.setDrawStyle(0);
}

// Prints the plot with the limits, scale and curve styles now in use, without ranging anew. Each
// spectrum's Ratio is taken as it stands in its record; GraphUpdate is where it is worked out.
void mnuPrintPage(plotfit& w) {
    try {
        forms::PrinterDevice& printer = forms::Printer();
        // One quarter of the sheet (1 to 4) or the whole of it (5); the frame keeps its numbers.
        switch (PrintLayout) {
            // The quarters span 13200 by 10200 units, and a negative start moves the frame right,
            // down or both: from -6600 to 6600, x = 0 falls in mid-sheet. Layout 5 spans 6200 by
            // 5200, so the same frame comes out about twice as large.
            case 1: printer.Scale(-100, -100, 13100, 10100); break;
            case 2: printer.Scale(-6600, -100, 6600, 10100); break;
            case 3: printer.Scale(-100, -5100, 13100, 5100); break;
            case 4: printer.Scale(-6600, -5100, 6600, 5100); break;
            case 5: printer.Scale(-100, -100, 6100, 5100); break;
            default: break;
        }
        printer.setDrawWidth(2 * FitAxes.AxesWidth);
        const float xmin = FitXmin[0], xmax = FitXmax[0];
        // What the screen shows: on the log scale the logarithms under the screen's title.
        axes(w, printer, "Channel", xmin, xmax, YTitle(w.LogY, w.Normalised), FitYmin, FitYmax);
        for (int i = 0; i < NumFitSpectra && i <= FitSpectra.UBound(); ++i) {
            FitSpectrumRec& r = FitSpectra(i);
            // Ends the loop rather than skipping the record, so a particle spectrum is drawn only
            // if it stands before the first PIXE one. GraphUpdate does the same.
            if (r.IsPIXE) break;
            // A spectrum the engine wrote no fit file for has no channels: nothing to print,
            // as the screen shows none.
            if (r.nchan <= 0) continue;
            for (bool fit : {false, true}) {
                // Measured counts alone (no fitted file): no fit curve, as on the screen.
                if (fit && r.DataOnly) continue;
                const vb::Array<float>& stored = fit ? r.Fit : r.Data;
                const vb::Array<float> logs = w.LogY ? logsOf(stored, r.nchan) : vb::Array<float>{};
                drawit(w, printer, r.Ratio, w.LogY ? logs : stored, r.nchan, xmin, xmax, FitYmin,
                       FitYmax, PlotFit::FitSlot(i, fit));
            }
        }
        plotSepSpectra(w, printer);
        printer.EndDoc();
    } catch (const std::exception&) {
        vb::MsgBox("Printer error:  probably no printer defined", vb::vbOKOnly, "PlotFit.mnuPrintPage");
    }
}

// Runs the change handler of Text4(2 * k) for each ticked RoI, so k = 3 uses box 6. Nothing
// happens while the RoI window is not loaded.
void RefreshRoIs() {
    if (!forms::isLoaded<ROIfit>()) return;
    ROIfit& r = forms::the<ROIfit>();
    for (int k = 0; k < 6; ++k)
        if (r.Check3(k).Value()) r.Text4Change(2 * k);
}

// An installed RoIShapes hook takes over completely, including the case of no particle spectrum.
// Without one the rectangles are placed from RoISurface.
void ShowRoIShapes(plotfit& w) {
    if (RoIShapes) {
        RoIShapes(w);
        return;
    }
    // With PIGE or PIXE spectra only the plot draws no frame (their own plots show them), and
    // no rectangle stands over the empty picture.
    if (!particleSpectrumLoaded()) {
        for (int k = 0; k < 6 && w.Shape1.exists(k); ++k) w.Shape1(k).setVisible(false);
        return;
    }
    fitplotview::ShowRoIShapes(RoISurface(w));
}

// Describes the frame, the channel step and the first channel as they are at the call. Call it
// after the curves are drawn, or ChanStep belongs to the previous range.
fitplotview::Surface RoISurface(plotfit& w) {
    return {w.Picture1, w.Shape1, w.PlotLeft, w.PlotTop, w.PlotWidth, w.PlotHeight,
            w.ChanStep, FitXmin[0]};
}

namespace {

// Gathers the limits, which are shared, and the scale flags, which belong to the form, into one
// value a rule can work on. store is its counterpart: a field added to one must be added to the
// other, or a rule's change to it is lost.
FitRange::View viewOf(const plotfit& w) {
    FitRange::View v;
    v.Xmin = FitXmin[0];
    v.Xmax = FitXmax[0];
    v.Ymin = FitYmin;
    v.Ymax = FitYmax;
    v.LogY = w.LogY;
    v.AutoMax = w.AutoMax;
    v.AutoMin = w.AutoMin;
    v.Ycpc = w.Ycpc;
    v.logYcpc = w.logYcpc;
    return v;
}

void store(plotfit& w, const FitRange::View& v) {
    FitXmin[0] = v.Xmin;
    FitXmax[0] = v.Xmax;
    FitYmin = v.Ymin;
    FitYmax = v.Ymax;
    w.LogY = v.LogY;
    w.AutoMax = v.AutoMax;
    w.AutoMin = v.AutoMin;
    w.Ycpc = v.Ycpc;
    w.logYcpc = v.logYcpc;
}

// A horizontal button: the rule, the two boxes, the redraw.
void horizontal(plotfit& w, void (*rule)(FitRange::View&)) {
    FitRange::View v = viewOf(w);
    rule(v);
    store(w, v);
    w.Text1.setText(FitRange::BoxText(FitXmax[0]));
    w.Text2.setText(FitRange::BoxText(FitXmin[0]));
    w.GraphUpdate();
}

// The state is stored before Text3 is set, because that box's change handler builds its own view
// from the stored state and would otherwise start from the old limits.
void vertical(plotfit& w, void (*rule)(FitRange::View&)) {
    FitRange::View v = viewOf(w);
    rule(v);
    store(w, v);
    w.Text3.setText(FitRange::BoxText(FitYmax));
    w.GraphUpdate();
}

// Applies all four boxes at once. FitRange::Apply gets the two auto-range functions as callbacks
// to use when it needs them, and may alter the box texts, which are then written back. Storing v
// comes after that, so its values are the ones that stand.
void apply(plotfit& w) {
    FitRange::View v = viewOf(w);
    FitRange::Boxes b{w.Text1.Text(), w.Text2.Text(), w.Text3.Text(), w.Text5.Text()};
    FitRange::Apply(
        v, b, [&w] { return SetAutoFit(w.NormCharge, w.Normalised, w.LogY, false); },
        [&w] { return SetAutoFitMin(w.NormCharge, w.Normalised, w.LogY); });
    store(w, v);
    w.Text1.setText(b.Xmax);
    w.Text2.setText(b.Xmin);
    w.Text3.setText(b.Ymax);
    w.Text5.setText(b.Ymin);
    w.GraphUpdate();
}

// The redraw must come first: it works out every drawn spectrum's Ratio for the new state, before
// the RoI values and the read-out are brought up to date.
void normalise(plotfit& w) {
    w.Normalised = !w.Normalised;
    w.Command10.setCaption(w.Normalised ? "Raw Data" : "Normalise");
    w.GraphUpdate();
    RefreshRoIs();
    // The read-out follows the new scale.
    w.updatecursor();
    FileMathFitUpdateAll();
}

// The text is made afresh at each mouse move, so a tip names the auto-range state of that moment.
// This takes the control's MouseMove handler, replacing one set earlier.
void tip(forms::Control& c, const std::function<std::string()>& text) {
    c.MouseMove = [&c, text](int, int, float, float) { c.setToolTipText(text()); };
}

}  // namespace

// Sets captions, first texts and handlers of the range controls. The handlers hold w by reference,
// so they must not run after the form is gone. PlaceRangeControls needs the two YLabel elements
// added here.
void InstallRangeControls(plotfit& w) {
    w.Command1.setCaption("x->");
    w.Command2.setCaption("<-x");
    w.Command2.setToolTipText("shift axis left");
    w.Command5.setCaption("x/2");
    w.Command5.setToolTipText("halve x-axis");
    w.Command6.setCaption("x*2");
    w.Command3.setCaption("y/2");
    w.Command4.setCaption("y*2");
    w.Command11.setCaption(w.LogY ? "lin(y)" : "log(y)");
    w.Command10.setCaption(w.Normalised ? "Raw Data" : "Normalise:");
    w.Command8.setCaption("Apply");
    w.YLabel.add(0).setCaption("Ymax");
    w.YLabel.add(1).setCaption("Ymin");
    // GraphUpdate reads the charge back from this box at every redraw, so the box has to hold
    // NormCharge before the first one.
    w.Text4.setText(FitRange::BoxText(w.NormCharge));
    // The vertical range boxes hold "0" until the first drawing shows the plotted range (set
    // before their change handler is in place, so that the kept maxima stay as they are).
    w.Text3.setText("0");
    w.Text5.setText("0");
    w.Command1.Click = [&w] { horizontal(w, FitRange::ShiftRight); };
    w.Command2.Click = [&w] { horizontal(w, FitRange::ShiftLeft); };
    w.Command5.Click = [&w] { horizontal(w, FitRange::ZoomIn); };
    w.Command6.Click = [&w] { horizontal(w, FitRange::ZoomOut); };
    w.Command3.Click = [&w] { vertical(w, FitRange::HalveY); };
    w.Command4.Click = [&w] { vertical(w, FitRange::DoubleY); };
    w.Command11.Click = [&w] {
        FitRange::View v = viewOf(w);
        w.Command11.setCaption(FitRange::ToggleLog(v));
        store(w, v);
        w.GraphUpdate();
    };
    w.Command8.Click = [&w] { apply(w); };
    w.Command10.Click = [&w] { normalise(w); };
    // Only keeps the typed maximum; the plot changes at the next redraw.
    w.Text3.Change = [&w] {
        FitRange::View v = viewOf(w);
        FitRange::KeepMax(v, w.Text3.Text());
        store(w, v);
    };
    fitplotview::RangeBoxKeys(w.Text1, false);
    fitplotview::RangeBoxKeys(w.Text2, false);
    fitplotview::RangeBoxKeys(w.Text3, true);
    fitplotview::RangeBoxKeys(w.Text5, true);
    const std::string off = "Turns off auto-ranging. ";
    tip(w.Command3, [&w, off] { return "Halve maximum y value. " + off + AutoRangeText(w.AutoMax); });
    tip(w.Command4, [&w, off] { return "Double maximum y value. " + off + AutoRangeText(w.AutoMax); });
    tip(w.Command11, [&w, off] {
        return "Toggle between linear and log scales (Y axis). " + off + AutoRangeText(w.AutoMax);
    });
    tip(w.Text3, [&w] {
        return std::string(w.AutoMax ? "Maximum y value. Setting this non-zero turns off auto-ranging. "
                                     : "Maximum y value. Setting this null turns on auto-ranging. ") +
               AutoRangeText(w.AutoMax);
    });
    tip(w.Text5, [&w] {
        return std::string(w.AutoMin ? "Minimum y value. Setting this non-zero turns off auto-ranging. "
                                     : "Minimum y value. Setting this null turns on auto-ranging. ") +
               AutoRangeText(w.AutoMin);
    });
}

// Lays the controls out from left to right, with x as the running edge. The six buttons of 470
// with gaps of 60 bring x from 120 to 3300, where Command11 starts; Command8 ends the row at 8700.
void PlaceRangeControls(plotfit& w, float top) {
    float x = 120;
    auto button = [&x, top](forms::CommandButton& b, float width) {
        b.Move(x, top, width, 330);
        x += width + 60;
    };
    // Six zoom buttons share the row with the boxes, left of the Xmax/Xmin frame.
    for (forms::CommandButton* b : {&w.Command1, &w.Command2, &w.Command5, &w.Command6, &w.Command3,
                                    &w.Command4})
        button(*b, 470);
    button(w.Command11, 700);
    button(w.Command10, 1000);
    w.Text4.Move(x, top, 640, 315);
    x += 780;
    for (int k : {0, 1}) {
        forms::TextBox& box = k == 0 ? w.Text3 : w.Text5;
        w.YLabel(k).Move(x, top + 40, 500, 255);
        box.Move(x + 520, top, 800, 315);
        x += 1400;
    }
    button(w.Command8, 700);
}

// Draws the whole plot into Picture1 without clearing it, which the form's own GraphUpdate does.
// The tests for spectra come before the pointer changes, so those returns leave it alone; every
// later way out puts the old pointer back.
void GraphUpdate(plotfit& w) {
    if (NumFitSpectra <= 0 || !FitSpectra.dimensioned() || FitSpectra(0).nchan == 0) return;
    if (qvrcontrol().listCount(ListId::List3) == 0) {
        if (WarningsShown &&
            vb::MsgBox("No Associated Spectra to Plot (press Cancel to silence this message)",
                       vb::vbOKCancel, "Error") == vb::vbCancel)
            SetWarningsShown(false);
        return;
    }
    const int pointer = w.MousePointer();
    w.setMousePointer(11);
    try {
        std::string charge = w.Text4.Text();
        w.NormCharge = FitRange::NormCharge(charge);
        // NormCharge may alter the text it is given. The box is rewritten only when it did, with
        // the caret put at the end, so ordinary typing is not disturbed.
        if (charge != w.Text4.Text()) {
            w.Text4.setText(charge);
            w.Text4.setSelStart(static_cast<int>(charge.size()));
        }
        if (!particleSpectrumLoaded()) {
            w.setMousePointer(pointer);
            return;
        }
        // Auto-ranging writes the shared limits, so it has to run after the charge is known and
        // before the boxes and axes use them.
        if (w.AutoMax) SetAutoFit(w.NormCharge, w.Normalised, w.LogY, false);
        if (w.AutoMin) SetAutoFitMin(w.NormCharge, w.Normalised, w.LogY);
        w.Text3.setText(FitRange::BoxText(FitYmax));
        w.Text5.setText(FitRange::BoxText(FitYmin));
        forms::PictureBox& pic = w.Picture1;
        pic.setDrawWidth(std::max<int>(FitAxes.AxesWidth, 1));
        const float xmin = FitXmin[0];
        const float xmax = FitXmax[0];
        axes(w, pic, "Channel", xmin, static_cast<float>(vb::CInt(xmax)), YTitle(w.LogY, w.Normalised),
             FitYmin, FitYmax);
        for (int i = 0; i < NumFitSpectra && i <= FitSpectra.UBound(); ++i) {
            FitSpectrumRec& r = FitSpectra(i);
            if (r.IsPIXE) break;
            // Set before the tests below, so a spectrum whose curves are switched off still has a
            // current Ratio.
            r.Ratio = ScaleFactor(w.Normalised, w.NormCharge, r.Charge);
            const int dataSlot = PlotFit::FitSlot(i, false), fitSlot = PlotFit::FitSlot(i, true);
            if (!slotOn(dataSlot) && !slotOn(fitSlot)) continue;
            // A spectrum with neither a fitted nor a readable data file has nothing to draw.
            if (r.nchan < 1 || !r.Data.dimensioned()) continue;
            if (xmin > r.nchan) continue;
            // A range wider than the spectrum is cut at its last channel: with a maximum of 1024
            // and 512 channels the curve ends at 512, while the axis still runs to 1024.
            const float right = std::min<float>(xmax, r.nchan);
            const vb::Array<float> logData = w.LogY ? logsOf(r.Data, r.nchan) : vb::Array<float>{};
            const vb::Array<float> logFit = w.LogY ? logsOf(r.Fit, r.nchan) : vb::Array<float>{};
            drawit(w, pic, r.Ratio, w.LogY ? logData : r.Data, r.nchan, xmin, right, FitYmin,
                   FitYmax, dataSlot);
            // A spectrum the engine has not fitted has its measured counts alone.
            if (!r.DataOnly)
                drawit(w, pic, r.Ratio, w.LogY ? logFit : r.Fit, r.nchan, xmin, right, FitYmin,
                       FitYmax, fitSlot);
        }
        if (w.SepSpecOn) {
            w.rereadSepSpectra();
            plotSepSpectra(w, pic);
        }
        ShowRoIShapes(w);
        plotPolyFit(w, pic);
        plotFileMath(w, pic);
    } catch (const std::exception&) {
        ShowWarning("Unknown error", "PlotFit.GraphUpdate warning");
        // The resize redraws once; a redraw failing again inside it does not resize again.
        static bool resizing = false;
        if (!resizing) {
            resizing = true;
            w.setEnabled(false);
            w.setWidth(12000);
            w.setEnabled(true);
            w.setHeight(7000);
            resizing = false;
        }
    }
    w.setMousePointer(pointer);
}

}  // namespace plotfitdraw
