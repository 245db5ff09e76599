// The data-and-fit picture, the window opened by its toolbar key on the engine's
// gold-on-silicon fit: one curve's steps and symbols at the places the counts and the frame
// give, the log scale and the charge scale, the axes' numbers, titles and legend, and the
// window drawing the engine's fit.

#include "frontend/plots/windows/plotfit_drawing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/plots/fit_range.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/roifit.hpp"
#include "frontend/plots/windows/tests/plotfit_test_setup.hpp"
#include "frontend/run/talvo_ini.hpp"

namespace {

using namespace Mod;
using forms::Primitive;

constexpr forms::Color kRed = forms::RGB(255, 0, 0);
constexpr forms::Color kBlue = forms::RGB(0, 0, 255);

std::unique_ptr<forms::Canvas> recordingCanvas() {
    auto c = std::make_unique<forms::Canvas>(std::make_unique<forms::RecordingBackend>(670, 500));
    c->Scale(0, 0, 6700, 5000);
    c->setFontName("Arial");
    c->setFontSize(10);  // fixed metrics: a character 100 units wide, a line 200 high
    return c;
}
std::vector<Primitive> of(forms::Canvas& c, Primitive::Kind kind) {
    std::vector<Primitive> out;
    for (const Primitive& p : static_cast<forms::RecordingBackend&>(c.backend()).items)
        if (p.kind == kind) out.push_back(p);
    return out;
}
bool hasText(forms::Canvas& c, const std::string& t) {
    for (const Primitive& p : of(c, Primitive::Text))
        if (p.text == t) return true;
    return false;
}
vb::Array<float> counts(const std::vector<float>& v) {
    vb::Array<float> a(0, static_cast<int>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) a(static_cast<int>(i)) = v[i];
    return a;
}

class PlotfitDrawing : public plotfittest::PlotfitProgram {
  protected:
    // The test's curve styles: spectra in blue, fits in red, every slot but the overlays
    // shown, each symbol drawn (the user's settings of the details window).
    void slots() {
        PlotFit::GrowFitSlots(23);
        for (int s = 0; s <= FitStyles.UBound(); ++s) {
            FitStyles(s) = CurveStyle{static_cast<std::uint32_t>(s % 2 ? kRed : kBlue), 0, 1, 6, s < 41};
            FitCurveOn(s) = -1;
        }
        FitAxes.SymbolSpacing = 1;
    }
    // The window opened by its key on the engine's gold-on-silicon run, then the test's
    // curves switched on.
    plotfit& window() {
        startOnExample("rbs-au-si", "ausi.spc");
        plotfit& w = openFit();
        slots();
        return w;
    }
};

TEST_F(PlotfitDrawing, StepsRisersAndTheDropFollowTheFrameAndTheCounts) {
    plotfit& w = window();
    auto c = recordingCanvas();
    float ratio = 1;
    // 50 halfway, 200 above the range, -5 below it, 100 on the top.
    plotfitdraw::drawit(w, *c, ratio, counts({50, 200, -5, 100, 0}), 4, 0, 4, 0, 100, 0);
    EXPECT_EQ(w.ChanStep, 1024);
    const std::vector<Primitive> l = of(*c, Primitive::Line);
    ASSERT_EQ(l.size(), 8u);
    const float y[] = {2570, 620, 4520, 620, 4520};
    for (int j = 0; j < 4; ++j) {
        const Primitive& step = l[2 * j];
        const Primitive& riser = l[2 * j + 1];
        EXPECT_FLOAT_EQ(step.x1, j * 1024 + 885) << j;
        EXPECT_FLOAT_EQ(step.x2, (j + 1) * 1024 + 887) << j;
        EXPECT_FLOAT_EQ(step.y1, y[j]) << j;
        EXPECT_FLOAT_EQ(step.y2, y[j]) << j;
        EXPECT_FLOAT_EQ(riser.x1, step.x2 - 1) << j;
        EXPECT_FLOAT_EQ(riser.y1, y[j]) << j;
        EXPECT_FLOAT_EQ(riser.y2, j == 3 ? 4520 : y[j + 1]) << j;  // the last drops to the axis
        EXPECT_EQ(step.color, kBlue);
    }
}

TEST_F(PlotfitDrawing, ZeroSpanSymbolsNegativeEndsAndSwitchedOffSlots) {
    plotfit& w = window();
    float ratio = 1;
    {
        auto c = recordingCanvas();
        plotfitdraw::drawit(w, *c, ratio, counts({0, 3, 7, 0, 0}), 4, 0, 4, 5, 5, 0);
        for (const Primitive& p : of(*c, Primitive::Line))
            if (p.y1 == p.y2) {
                EXPECT_FLOAT_EQ(p.y1, 620);
            }
    }
    {
        // Every 5th channel of 0..12, symbols only.
        FitAxes.SymbolSpacing = 3;
        FitStyles(0).LineStyle = 5;
        FitStyles(0).Symbol = 1;
        auto c = recordingCanvas();
        plotfitdraw::drawit(w, *c, ratio, counts(std::vector<float>(13, 50)), 12, 0, 12, 0, 100, 0);
        EXPECT_TRUE(of(*c, Primitive::Line).empty());
        const std::vector<Primitive> circles = of(*c, Primitive::Circle);
        ASSERT_EQ(circles.size(), 2u);
        const double step = 4096.0 / 12;  // the frame's width over the 12 channels
        EXPECT_FLOAT_EQ(w.ChanStep, static_cast<float>(step));
        for (int k : {0, 1}) {
            const double centre = ((k == 0 ? 4 : 9) + 0.5) * step + 885 + 1;
            EXPECT_NEAR(circles[k].x1, centre, 2) << k;
            EXPECT_FLOAT_EQ(circles[k].y1, 2570);
        }
    }
    for (auto [xa, slotOn] : {std::pair{-1.0f, true}, std::pair{0.0f, false}}) {
        FitCurveOn(0) = slotOn ? -1 : 0;
        auto c = recordingCanvas();
        plotfitdraw::drawit(w, *c, ratio, counts({1, 2, 3, 4, 5}), 4, xa, 4, 0, 10, 0);
        EXPECT_TRUE(of(*c, Primitive::Line).empty() && of(*c, Primitive::Circle).empty()) << xa;
    }
}

TEST_F(PlotfitDrawing, LogScaleAndChargeScale) {
    plotfit& w = window();
    // Normalised to 10 uC, a spectrum of 5 uC doubles: 25 counts lie halfway up 0..100.
    float ratio = plotfitdraw::ScaleFactor(true, 10, 5);
    EXPECT_FLOAT_EQ(ratio, 2);
    EXPECT_FLOAT_EQ(plotfitdraw::ScaleFactor(true, 10, 0), 1);
    EXPECT_FLOAT_EQ(plotfitdraw::ScaleFactor(false, 10, 5), 1);
    {
        auto c = recordingCanvas();
        plotfitdraw::drawit(w, *c, ratio, counts({25, 0}), 1, 0, 1, 0, 100, 0);
        EXPECT_FLOAT_EQ(of(*c, Primitive::Line).at(0).y1, 2570);
    }
    // On the log scale a zero count (its logarithm taken as 0) lies at ln 2 of 0..10.
    w.LogY = true;
    auto c = recordingCanvas();
    plotfitdraw::drawit(w, *c, ratio, counts({0, 0}), 1, 0, 1, 0, 10, 0);
    EXPECT_FLOAT_EQ(of(*c, Primitive::Line).at(0).y1,
                    std::nearbyint(620 + 3900 * (1 - std::log(2.0) / 10)));
    struct {
        bool log, norm;
        const char* title;
    } titles[] = {{true, true, "Ln(Norm.Counts)"}, {true, false, "Ln(Counts)"},
                  {false, true, "Norm.Counts"}, {false, false, "Counts"}};
    for (const auto& t : titles) EXPECT_EQ(plotfitdraw::YTitle(t.log, t.norm), t.title);
}

TEST_F(PlotfitDrawing, AxesNumbersTitleAndLegendRows) {
    // Two spectra of the sample, their legends as the reader names them.
    startOnSpectra({"10.0", "5.0"});
    plotfit& w = openFit();
    slots();
    const std::string d1 = "ausf0101.data", f1 = "ausf0101.fit", d2 = "ausf0102.data", f2 = "ausf0102.fit";
    ASSERT_EQ(FitSpectra(1).FitLabel, f2);
    FitCurveOn(2) = 0;  // spectrum 2's data switched off (its "Display" box): its row stays empty
    FitFileMathName = "File Math";
    FitPolyFitName = "Poly Fit";
    FitAxes.Legend = true;
    auto textY = [](forms::Canvas& c, const std::string& t) {
        for (const Primitive& p : of(c, Primitive::Text))
            if (p.text == t) return p.y1;
        return -1.0f;
    };
    constexpr float kRow = 200, kFirst = 620 + 100;
    for (bool fileMath : {true, false}) {
        FitStyles(41).Shown = fileMath;
        FitStyles(42).Shown = true;
        auto c = recordingCanvas();
        plotfitdraw::axes(w, *c, "Channel", 0, 512, "Counts", 0, 2500000);
        EXPECT_TRUE(hasText(*c, " 0") && hasText(*c, " 512") && hasText(*c, "2.50E+06"));
        // " 512" is 4 characters of 100 units, centred on the right end of the axis.
        for (const Primitive& p : of(*c, Primitive::Text))
            if (p.text == " 512") {
                EXPECT_FLOAT_EQ(p.x1, 885 + 4096 - 200);
            }
        EXPECT_TRUE(hasText(*c, d1) && hasText(*c, f1) && hasText(*c, f2));
        EXPECT_FALSE(hasText(*c, d2));
        EXPECT_FLOAT_EQ(textY(*c, f2), kFirst + 3 * kRow);
        EXPECT_FLOAT_EQ(textY(*c, "Poly Fit"), kFirst + (fileMath ? 5 : 4) * kRow);
        if (fileMath) {
            EXPECT_FLOAT_EQ(textY(*c, "File Math"), kFirst + 4 * kRow);
        }
        int rotated = 0;
        for (const Primitive& p : of(*c, Primitive::Text))
            if (p.angle == 90) {
                ++rotated;
                EXPECT_EQ(p.text, "Counts");
            }
        EXPECT_EQ(rotated, 1);
    }
    FitAxes.Legend = false;
    auto c = recordingCanvas();
    plotfitdraw::axes(w, *c, "Channel", 0, 512, "Counts", 0, 999999);
    EXPECT_TRUE(hasText(*c, " 999999"));
    for (const std::string& t : {d1, f1, f2, std::string("File Math"), std::string("Poly Fit")})
        EXPECT_FALSE(hasText(*c, t)) << t;
}

// The counts of a fitted-spectrum file, read here on their own: line L of the table holds
// channel L, as the engine numbers it (entry 0 stands for no channel and holds 0).
std::vector<float> column(const std::string& path, int col) {
    std::ifstream in(path);
    std::string line;
    std::vector<float> out{0.0f};
    while (std::getline(in, line) && line.find("channel") == std::string::npos) {}
    while (std::getline(in, line)) {
        std::istringstream s(line);
        float v[3];
        if (!(s >> v[0] >> v[1] >> v[2])) break;
        out.push_back(v[col]);
    }
    return out;
}

TEST_F(PlotfitDrawing, TheWindowDrawsTheEnginesGoldOnSiliconFit) {
    startOnExample("rbs-au-si", "ausi.spc");
    const std::string file = (std::filesystem::path(data) / "ausf0101.dat").string();
    // The user's plot settings.
    FitAxes.Legend = true;
    FitAxes.AxesWidth = 1;
    FitStyles(1).LineWidth = 2;
    FitFont.Name = "DejaVu Sans";
    FitFont.Size = 8;
    FitStyles(0) = CurveStyle{kBlue, 0, 1, 6, true};  // the data as a line of steps
    plotfit& w = openFit();
    ASSERT_GT(FitSpectra(0).nchan, 1000);
    ASSERT_GT(FitYmax, 0);

    // The same curves onto a recording: the highest data count and its step where the
    // frame and the file put them.
    const std::vector<float> data = column(file, 1);
    std::size_t top = 0;
    for (std::size_t j = 0; j < data.size(); ++j)
        if (data[j] > data[top]) top = j;
    auto c = recordingCanvas();
    float ratio = 1;
    const float xmin = FitXmin[0], xmax = std::min<float>(FitXmax[0], FitSpectra(0).nchan);
    plotfitdraw::drawit(w, *c, ratio, FitSpectra(0).Data, FitSpectra(0).nchan, xmin, xmax,
                        FitYmin, FitYmax, 0);
    const int step = w.ChanStep;
    EXPECT_EQ(step, std::lround(4096.0 / (std::lround(xmax) - std::lround(xmin))));
    const float x1 = std::nearbyint((static_cast<float>(top) - xmin) * step + 885);
    const float y = std::nearbyint(620 + 3900 * (1 - (data[top] - FitYmin) / (FitYmax - FitYmin)));
    bool found = false;
    for (const Primitive& p : of(*c, Primitive::Line))
        if (p.x1 == x1 && p.y1 == p.y2 && p.y1 == y) found = true;
    EXPECT_TRUE(found) << "channel " << top << " at " << x1 << ", " << y;
    EXPECT_GE(data[top], FitYmax / 10);  // the automatic maximum is one rounded step above

    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plotfit-drawing.png").empty());

    // The buttons drive the range through the window's boxes.
    EXPECT_EQ(w.Text3.Text(), FitRange::BoxText(FitYmax));
    driver.click(w.Command1);  // "x->" on 0..512
    EXPECT_EQ(w.Text1.Text(), "768");
    EXPECT_EQ(w.Text2.Text(), "256");
    // "<-x": half a width (256) down; "x/2": half the width (256) about its centre 256.
    driver.click(w.Command2);
    EXPECT_EQ(w.Text1.Text(), "512");
    EXPECT_EQ(w.Text2.Text(), "0");
    driver.click(w.Command5);
    EXPECT_EQ(w.Text1.Text(), "384");
    EXPECT_EQ(w.Text2.Text(), "128");
    EXPECT_EQ(w.ChanStep, 16) << "4096 units over 256 channels";

    // Presses over channels 150 and 200 set the next two fit RoI edges; the RoI's rectangle
    // then stands over those channels of the picture.
    ASSERT_TRUE(choose(w, "mnuROIs"));
    ASSERT_TRUE(forms::isLoaded<ROIfit>());
    ROIfit& rois = forms::the<ROIfit>();
    const auto xOf = [](int channel) { return 885.0f + static_cast<float>((channel - 128) * 16); };
    w.Picture1.MouseDown(forms::vbRightButton, 0, xOf(150), 1000);
    const int first = FitRoINextBound;
    w.Picture1.MouseDown(forms::vbLeftButton, 0, xOf(150), 1000);
    const int a = FitRoINextBound;
    EXPECT_NE(a, first);
    EXPECT_EQ(FitRoIChannels(a), 150);
    w.Picture1.MouseDown(forms::vbLeftButton, 0, xOf(200), 1000);
    const int b = FitRoINextBound;
    EXPECT_EQ(FitRoIChannels(b), 200);
    const int roi = (b - 1) / 2;
    EXPECT_EQ(rois.Check3(roi).Value(), 1);
    if (a % 2 == 1) {
        ASSERT_TRUE(w.Shape1(roi).Visible());
        const float perUnit = w.Picture1.Width() / w.Picture1.ScaleWidth();
        EXPECT_NEAR(w.Shape1(roi).Left(), xOf(150) * perUnit, 1.5 * perUnit);
        EXPECT_NEAR(w.Shape1(roi).Width(), 50 * 16 * perUnit, 1.5 * perUnit);
    }
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plotfit-roi.png").empty());
    forms::Unload<ROIfit>();
    const float linearMax = FitYmax;  // the last maximum shown on the linear scale
    driver.click(w.Command11);  // "log(y)": the log maximum kept so far is 0
    EXPECT_TRUE(w.LogY);
    EXPECT_EQ(w.Command11.Caption(), "lin(y)");
    EXPECT_FALSE(w.AutoMax);
    driver.click(w.Command11);
    EXPECT_EQ(w.Command11.Caption(), "log(y)");
    EXPECT_FLOAT_EQ(FitYmax, linearMax);
    w.Text4.setText("x");
    driver.click(w.Command10);  // "Normalise:" and a redraw reading the charge box
    EXPECT_TRUE(w.Normalised);
    EXPECT_EQ(w.Command10.Caption(), "Raw Data");
    EXPECT_EQ(w.Text4.Text(), "10");
    EXPECT_FLOAT_EQ(FitSpectra(0).Ratio, 1);  // 10 uC normalised to 10 uC
}

}  // namespace

namespace {

class PlotfitOverlays : public PlotfitDrawing {
  protected:
    // A range of channels 0..4 over 0..100 counts, both overlays shown.
    plotfit& setUp() {
        plotfit& w = window();
        FitXmin[0] = 0;
        FitXmax[0] = 4;
        FitYmin = 0;
        FitYmax = 100;
        FitNchan = 4;
        FitStyles(41).Shown = FitStyles(42).Shown = true;
        return w;
    }
    static std::vector<float> stepHeights(forms::Canvas& c) {
        std::vector<float> out;
        for (const Primitive& p : of(c, Primitive::Line))
            if (p.y1 == p.y2 && p.x2 > p.x1) out.push_back(p.y1);
        return out;
    }
};

TEST_F(PlotfitOverlays, PolyFitIsClippedAtZeroAndScaledByItsOwnCharge) {
    plotfit& w = setUp();
    // p(i) = 50 - 25 i: 50, 25, 0, -25 (drawn on 0), -50.
    FitPolyCoef.ReDim(0, 5);
    FitPolyCoef(0) = 50;
    FitPolyCoef(1) = -25;
    FitPolyFitCharge = 0;
    w.Normalised = true;
    auto c = recordingCanvas();
    plotfitdraw::plotPolyFit(w, *c);
    EXPECT_FLOAT_EQ(FitPolyFitScale, 1);  // no charge: unscaled
    EXPECT_EQ(stepHeights(*c), (std::vector<float>{2570, 3545, 4520, 4520}));
    FitPolyFitCharge = 20;  // normalised to 10: halved
    auto h = recordingCanvas();
    plotfitdraw::plotPolyFit(w, *h);
    EXPECT_FLOAT_EQ(FitPolyFitScale, 0.5f);
    // 12.5 counts lie at 4032.5, rounded to the even unit.
    EXPECT_EQ(stepHeights(*h), (std::vector<float>{3545, 4032, 4520, 4520}));
    FitStyles(42).Shown = false;
    auto off = recordingCanvas();
    plotfitdraw::plotPolyFit(w, *off);
    EXPECT_TRUE(of(*off, Primitive::Line).empty());
}

TEST_F(PlotfitOverlays, FileMathFollowsItsBufferAndSwitchesOffWhenShort) {
    plotfit& w = setUp();
    FitFileMathCurve.ReDim(0, 4);
    for (int i = 0; i <= 4; ++i) FitFileMathCurve(i) = 25.0 * i;
    auto c = recordingCanvas();
    plotfitdraw::plotFileMath(w, *c);
    EXPECT_EQ(stepHeights(*c), (std::vector<float>{4520, 3545, 2570, 1595}));
    FitStyles(41).Shown = false;
    auto off = recordingCanvas();
    plotfitdraw::plotFileMath(w, *off);
    EXPECT_TRUE(of(*off, Primitive::Line).empty());
    // A buffer short of the shown range: the curve goes off without a box.
    FitStyles(41).Shown = true;
    FitFileMathCurve.ReDim(0, 2);
    auto shortOne = recordingCanvas();
    plotfitdraw::plotFileMath(w, *shortOne);
    EXPECT_FALSE(FitStyles(41).Shown);
    EXPECT_TRUE(of(*shortOne, Primitive::Line).empty());
}

}  // namespace

namespace {

TEST_F(PlotfitDrawing, PrintingPlacesThePlotByTheLayoutAndEndsEachDocument) {
    plotfit& w = window();
    // The user's range over the first channels of the engine's spectrum.
    FitXmin[0] = 0;
    FitXmax[0] = 4;
    FitYmin = 0;
    FitYmax = 50;
    FitAxes.AxesWidth = 2;
    forms::PrinterDevice& printer = forms::Printer();

    printer.setFileName("");
    // No printer chosen: the printer dialog asks for the file, and the user cancels it.
    driver.boxes.answerPrinter(std::nullopt);
    driver.boxes.answerBox(vb::vbOK, "Printer error:  probably no printer defined");
    plotfitdraw::mnuPrintPage(w);
    EXPECT_EQ(driver.boxes.boxes.back().title, "PlotFit.mnuPrintPage");

    struct {
        int layout;
        float left, top, right, bottom;
    } layouts[] = {{1, -100, -100, 13100, 10100},
                   {2, -6600, -100, 6600, 10100},
                   {3, -100, -5100, 13100, 5100},
                   {4, -6600, -5100, 6600, 5100},
                   {5, -100, -100, 6100, 5100}};
    for (const auto& l : layouts) {
        PrintLayout = static_cast<std::int16_t>(l.layout);
        w.LogY = l.layout == 5;  // the last print on the log scale
        const std::string pdf = root.string() + "/print" + std::to_string(l.layout) + ".pdf";
        printer.setFileName(pdf);
        plotfitdraw::mnuPrintPage(w);
        EXPECT_FLOAT_EQ(printer.ScaleLeft(), l.left) << l.layout;
        EXPECT_FLOAT_EQ(printer.ScaleTop(), l.top) << l.layout;
        EXPECT_FLOAT_EQ(printer.ScaleLeft() + printer.ScaleWidth(), l.right) << l.layout;
        EXPECT_FLOAT_EQ(printer.ScaleTop() + printer.ScaleHeight(), l.bottom) << l.layout;
        EXPECT_FALSE(printer.printing()) << "each print is one document";
        std::ifstream in(pdf, std::ios::binary);
        std::string head(5, '\0');
        in.read(head.data(), 5);
        EXPECT_EQ(head, "%PDF-") << l.layout;
    }
    printer.setFileName("");
    PrintLayout = 0;
}

}  // namespace

namespace {

TEST_F(PlotfitDrawing, SeparatedSpectraStandAtTheChannelEachLineNames) {
    plotfit& w = window();
    // Eight lines: the channel, then 10 x line number, 200 (above the range) and 5; then the
    // closing line of sums, which is not drawn.
    SepSpecText.clear();
    for (int line = 1; line <= 8; ++line)
        SepSpecText += "  " + std::to_string(line) + "  " + std::to_string(10 * line) + "  200  5\n";
    SepSpecText += "sum 360 1600 40\n";
    SepSpecCols = 3;
    SepSpecCharge = 0;
    SepSpecStyles.ReDim(0, 3);
    const forms::Color colours[] = {0, kRed, kBlue, forms::RGB(0, 128, 0)};
    for (int k = 1; k <= 3; ++k)
        SepSpecStyles(k) = CurveStyle{static_cast<std::uint32_t>(colours[k]), 0, static_cast<std::int16_t>(k == 1 ? 0 : 1), 6, true};
    w.ChanStep = 100;
    FitXmax[0] = 10;
    FitYmin = 0;
    FitYmax = 100;
    for (float xmin : {0.0f, 1.0f, 5.0f}) {
        FitXmin[0] = xmin;
        auto c = recordingCanvas();
        plotfitdraw::plotSepSpectra(w, *c);
        // Channel L (the line's first item, the engine's numbering) in the middle of its
        // step, as the data's symbols: x = (L + 0.5 - xmin) x step + left, plus 1.
        const int first = std::max(1, static_cast<int>(xmin)), last = 8;
        auto x = [&](int ch) { return std::lround((ch + 0.5 - xmin) * 100 + 885) + 1.0f; };
        for (int k = 1; k <= 3; ++k) {
            std::vector<Primitive> seg;
            for (const Primitive& p : of(*c, Primitive::Line))
                if (p.color == colours[k]) seg.push_back(p);
            ASSERT_EQ(seg.size(), static_cast<std::size_t>(last - first + 1)) << xmin << " " << k;
            EXPECT_FLOAT_EQ(seg[0].x1, x(first));  // rising from the axis to the first point
            EXPECT_FLOAT_EQ(seg[0].y1, 4520);
            for (int i = first; i <= last; ++i) {
                const Primitive& p = seg[static_cast<std::size_t>(i - first)];
                EXPECT_FLOAT_EQ(p.x2, x(i));
                const float want = k == 1 ? 620 + (1 - 10.0f * i / 100) * 3900
                                          : k == 2 ? 620 : 620 + (1 - 0.05f) * 3900;
                EXPECT_NEAR(p.y2, want, 0.01) << xmin << " " << k << " channel " << i;
            }
        }
        EXPECT_EQ(SepSpecStyles(1).LineWidth, 1);  // a width of 0 becomes 1 and stays
    }
}

}  // namespace

namespace {

TEST_F(PlotfitDrawing, SettingsFileEntriesUseTalvoIniOfTheDataDirectory) {
    plotfit& w = window();
    platform::setCurrentDirectory(data);
    w.mnuplot.setEnabled(true);  // as after a spectrum was read
    forms::Menu* save = w.findMenu("mnuFile")->find("mnuSaveIni");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->Caption(), "Save &Talvo.INI");
    EXPECT_EQ(save->Shortcut(), "Ctrl+W");
    FitAxes.AxesWidth = 5;
    // Saving asks before it shortens the separated spectra's styles.
    driver.boxes.answerBox(vb::vbYes, "Storing redimensions the PlotFit separated spectra details arrays!  Do you want to continue?");
    EXPECT_TRUE(save->choose());
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(data) / "talvo.ini"));
    FitAxes.AxesWidth = 1;
    forms::Menu* open = w.findMenu("mnuFile")->find("mnuOpenIni");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->Caption(), "Open Talvo.&INI");
    EXPECT_TRUE(open->choose());
    EXPECT_EQ(FitAxes.AxesWidth, 5);  // read back from the file just written
}

}  // namespace

namespace {

TEST_F(PlotfitDrawing, TwoSpectraInRedAndBlueStayInsideTheFrame) {
    plotfit& w = window();
    forms::Canvas c(std::make_unique<forms::ImageBackend>(670, 500));
    c.Scale(0, 0, 6700, 5000);
    FitStyles(0).Colour = static_cast<std::uint32_t>(kRed);
    FitStyles(2).Colour = static_cast<std::uint32_t>(kBlue);
    float ratio = 1;
    // Two spectra of 64 channels, the second above the range (on the top edge).
    plotfitdraw::drawit(w, c, ratio, counts(std::vector<float>(65, 40)), 64, 0, 64, 0, 100, 0);
    plotfitdraw::drawit(w, c, ratio, counts(std::vector<float>(65, 500)), 64, 0, 64, 0, 100, 2);
    const vb::Picture img = forms::toPicture(static_cast<forms::ImageBackend&>(c.backend()).image());
    int red = 0, blue = 0, outside = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const std::uint32_t p = img.pixels[static_cast<std::size_t>(y * img.width + x)];
            if (p == 0xFFFFFFFFu) continue;
            // The frame in pixels: 88.5..498 across, 62..452 down, with the 2-unit overlap.
            if (x < 88 || x > 500 || y < 61 || y > 453) ++outside;
            if (p == 0xFFFF0000u) ++red;
            if (p == 0xFF0000FFu) ++blue;
        }
    EXPECT_GT(red, 400);
    EXPECT_GT(blue, 400);
    EXPECT_EQ(outside, 0);
}

}  // namespace

namespace {

TEST_F(PlotfitDrawing, FailuresGiveTheirBoxesAndTheOtherCurvesAreDrawn) {
    plotfit& w = window();
    // A curve that cannot be drawn gives the curve box; the next curve is still drawn.
    driver.boxes.answerBox(vb::vbOK, "Unknown error,  probably overflow.  Please continue. (Press Cancel to silence this message.)");
    auto c = recordingCanvas();
    float bad = -1, good = 1;
    plotfitdraw::drawit(w, *c, bad, counts({1, 2, 3}), 2, 0, 2, 0, 10, 0);
    EXPECT_EQ(driver.boxes.boxes.back().title, "Plotfit.Drawit");
    plotfitdraw::drawit(w, *c, good, counts({1, 2, 3}), 2, 0, 2, 0, 10, 1);
    EXPECT_FALSE(of(*c, Primitive::Line).empty());

    // No associated spectrum (the main window's Spectra > "&Break Association" on the
    // sample's one association): the box, and Cancel silences the warnings.
    ::QVRcontrol& main = forms::the<::QVRcontrol>();
    driver.select(main.List3, 0);
    ASSERT_TRUE(choose(main, "mnuRemoveAssociation"));
    ASSERT_EQ(main.List3.ListCount(), 0);
    driver.boxes.answerBox(vb::vbCancel, "No Associated Spectra to Plot (press Cancel to silence this message)");
    w.GraphUpdate();
    EXPECT_EQ(driver.boxes.boxes.back().title, "Error");
    EXPECT_FALSE(WarningsShown);
    w.GraphUpdate();  // silenced: no box
}

}  // namespace
