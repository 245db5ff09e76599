// The spectra plot: the canvas routines on the recording and image canvases, the window's
// load from geometry and data files, its redraw with opened spectra, overlays, RoIs, axes
// and legend, and a screenshot of the gold-on-silicon spectrum our engine's demo run holds
// (ausi.dat, ausi170.geo of data format 8, and the engine's simulated spectrum ausf0101.dat).

#include "frontend/plots/windows/plotspectra.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/layout_check.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/plots/windows/tests/viewer_test_setup.hpp"
#include "frontend/main/element_data.hpp"
#include "frontend/main/element_table.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/plots/windows/plot_canvas.hpp"
#include "frontend/plots/windows/rois.hpp"
#include "frontend/plots/windows/rotated_text.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Mod;
using forms::Primitive;

constexpr forms::Color kRed = forms::RGB(255, 0, 0);

// A recording canvas of 670 x 500 pixels scaled as the plot picture: 10 units a pixel.
std::unique_ptr<forms::Canvas> recordingCanvas() {
    auto c = std::make_unique<forms::Canvas>(std::make_unique<forms::RecordingBackend>(670, 500));
    c->Scale(0, 0, 6700, 5000);
    c->setFontName("Arial");
    c->setFontSize(10);  // fixed metrics: a character 100 units wide, a line 200 high
    return c;
}
const std::vector<Primitive>& items(forms::Canvas& c) {
    return static_cast<forms::RecordingBackend&>(c.backend()).items;
}
std::vector<Primitive> lines(forms::Canvas& c) {
    std::vector<Primitive> out;
    for (const auto& p : items(c))
        if (p.kind == Primitive::Line) out.push_back(p);
    return out;
}
std::vector<Primitive> texts(forms::Canvas& c) {
    std::vector<Primitive> out;
    for (const auto& p : items(c))
        if (p.kind == Primitive::Text) out.push_back(p);
    return out;
}
const Primitive* textOf(forms::Canvas& c, const std::string& s) {
    for (const auto& p : items(c))
        if (p.kind == Primitive::Text && p.text == s) return &p;
    return nullptr;
}

vb::Array<float> flat(int channels, float value) {
    vb::Array<float> a(0, channels);
    for (int i = 0; i <= channels; ++i) a(i) = value;
    return a;
}

CurveStyle style(int lineStyle, int width, int symbol, forms::Color colour = kRed) {
    CurveStyle s;
    s.Colour = static_cast<std::uint32_t>(colour);
    s.LineStyle = static_cast<std::int16_t>(lineStyle);
    s.LineWidth = static_cast<std::int16_t>(width);
    s.Symbol = static_cast<std::int16_t>(symbol);
    s.Shown = true;
    return s;
}

// ---------------------------------------------------------------- curves

TEST(PlotCanvasCurve, FlatSpectrumStepsRisersAndChannelWidth) {
    auto c = recordingCanvas();
    vb::Array<float> data = flat(512, 500);
    float ratio = 1, dmin = 0, dmax = 1000;
    const int w = plotcanvas::drawit(*c, ratio, data, dmin, dmax, 512, style(0, 1, 6), {},
                                     {0, 512, false, 1});
    EXPECT_EQ(w, 8);
    const auto l = lines(*c);
    ASSERT_EQ(l.size(), 2u * 512u);  // a step and a riser per channel, no symbols
    // First step: y = 4540 - 500 x 3800 / 1000; from x(0) to x(1) + 2.
    EXPECT_FLOAT_EQ(l[0].x1, 885);
    EXPECT_FLOAT_EQ(l[0].y1, 2640);
    EXPECT_FLOAT_EQ(l[0].x2, 895);
    EXPECT_FLOAT_EQ(l[0].y2, 2640);
    EXPECT_FLOAT_EQ(l[1].x1, 894);
    EXPECT_FLOAT_EQ(l[1].x2, 894);
    EXPECT_EQ(l[0].color, kRed);
    // The last riser closes the curve down to the frame's bottom edge.
    EXPECT_FLOAT_EQ(l.back().y2, 4540);
    EXPECT_FLOAT_EQ(l.back().x1, 885 + 512 * 8 + 1);
    EXPECT_EQ(c->DrawWidth(), 1);
    EXPECT_EQ(c->DrawStyle(), 0);
}

TEST(PlotCanvasCurve, ChannelWidthFollowsTheWindowAndTheSpectrum) {
    struct Case {
        float xmin, xmax;
        int channels;
        double width;
    };
    // 4096 units over the channels drawn, not rounded (a whole 1 for 0 to 3000 would end the
    // curve at three quarters of the frame, a whole 3 for 0 to 1500 past its edge); a
    // spectrum shorter than its window is spread over the frame (4096/1024). The last step
    // ends on the frame's right edge and its riser drops there.
    for (const Case k : {Case{0, 1024, 2048, 4}, Case{0, 3000, 4096, 4096.0 / 3000},
                         Case{0, 1500, 4096, 4096.0 / 1500}, Case{0, 2048, 1024, 4},
                         Case{250, 1024, 1024, 4096.0 / 774}}) {
        auto c = recordingCanvas();
        vb::Array<float> data = flat(k.channels, 10);
        float ratio = 1, dmin = 0, dmax = 100;
        EXPECT_DOUBLE_EQ(plotcanvas::drawit(*c, ratio, data, dmin, dmax, k.channels, style(0, 1, 6),
                                            {}, {k.xmin, k.xmax, false, 1}),
                         k.width)
            << k.xmax << " on " << k.channels;
        const std::vector<Primitive> l = lines(*c);
        ASSERT_GE(l.size(), 2u);
        const Primitive& lastStep = l[l.size() - 2];
        EXPECT_FLOAT_EQ(lastStep.x2, 885 + 4096 + 2) << k.xmax << " on " << k.channels;
        EXPECT_FLOAT_EQ(l.back().x1, 885 + 4096 + 1) << k.xmax << " on " << k.channels;
        EXPECT_FLOAT_EQ(l[0].x1, 885) << k.xmax << " on " << k.channels;
    }
}

TEST(PlotCanvasCurve, RangeEdgesAndClipping) {
    auto c = recordingCanvas();
    vb::Array<float> data(0, 4);
    data(0) = 2000;  // above the range: on the top edge
    data(1) = -50;   // below: on the bottom edge
    data(2) = 5.5f;
    float ratio = 1, dmin = 5, dmax = 5;  // an empty range becomes 5 to 6
    plotcanvas::drawit(*c, ratio, data, dmin, dmax, 4, style(0, 1, 6), {}, {0, 3, false, 1});
    EXPECT_FLOAT_EQ(dmax, 6);
    const auto l = lines(*c);
    EXPECT_FLOAT_EQ(l[0].y1, 740);
    EXPECT_FLOAT_EQ(l[2].y1, 4540);
    EXPECT_FLOAT_EQ(l[4].y1, 4540 - 0.5f * 3800);
}

TEST(PlotCanvasCurve, SymbolsEveryFifthChannel) {
    auto c = recordingCanvas();
    vb::Array<float> data = flat(512, 500);
    float ratio = 1, dmin = 0, dmax = 1000;
    plotcanvas::drawit(*c, ratio, data, dmin, dmax, 512, style(5, 1, 2), {}, {0, 512, false, 3});
    std::vector<Primitive> boxes;
    for (const auto& p : items(*c))
        if (p.kind == Primitive::Box) boxes.push_back(p);
    ASSERT_EQ(boxes.size(), 512u / 5u);
    // Channels 4, 9, 14 ...: centre x(c + 0.5) + 1, half-size 10 x 1 + 10.
    for (int i = 0; i < 3; ++i) {
        const float centre = 885 + (4 + 5 * i + 0.5f) * 8 + 1;
        EXPECT_FLOAT_EQ((boxes[i].x1 + boxes[i].x2) / 2, centre);
        EXPECT_FLOAT_EQ(boxes[i].x2 - boxes[i].x1, 40);
        EXPECT_FLOAT_EQ(boxes[i].y1, 2640 - 20);
    }
    EXPECT_FLOAT_EQ(boxes[0].x1, 922 - 20);
    EXPECT_TRUE(lines(*c).empty());  // line style 5: no steps
}

TEST(PlotCanvasCurve, LogarithmsAndTheDisplayScale) {
    auto c = recordingCanvas();
    vb::Array<float> logs(0, 2);  // a channel of 0 counts holds 0
    float ratio = 0.5f, dmin = -1, dmax = 1;
    plotcanvas::drawit(*c, ratio, logs, dmin, dmax, 2, style(0, 1, 6), {}, {0, 2, true, 1});
    const float y = static_cast<float>(std::nearbyint(4540 - (std::log(0.5) + 1) * 3800 / 2.0));
    EXPECT_FLOAT_EQ(lines(*c)[0].y1, y);

    // A scale of 0 has no logarithm: nothing is drawn and the caller hears of it.
    auto d = recordingCanvas();
    float zero = 0;
    EXPECT_THROW(plotcanvas::drawit(*d, zero, logs, dmin, dmax, 2, style(0, 1, 6), {}, {0, 2, false, 1}),
                 vb::RuntimeError);
    EXPECT_TRUE(lines(*d).empty());
}

TEST(PlotCanvasSymbols, ShapesAndSizes) {
    struct Case {
        int symbol, width;
        std::size_t lines, boxes, circles;
        float half;
    };
    for (const Case k : {Case{1, 1, 0, 0, 1, 20}, Case{2, 6, 0, 1, 0, 70}, Case{3, 1, 3, 0, 0, 20},
                         Case{4, 2, 3, 0, 0, 30}, Case{5, 1, 4, 0, 0, 20}, Case{6, 1, 0, 0, 0, 0}}) {
        auto c = recordingCanvas();
        plotcanvas::drawsymbol(*c, 1000, 2000, kRed, k.width, k.symbol);
        std::size_t l = 0, b = 0, ci = 0;
        float extent = 0;
        for (const auto& p : items(*c)) {
            if (p.kind == Primitive::Line) ++l, extent = std::max(extent, std::abs(p.x1 - 1000));
            if (p.kind == Primitive::Box) ++b, extent = std::abs(p.x1 - 1000);
            if (p.kind == Primitive::Circle) ++ci, extent = p.radius;
        }
        EXPECT_EQ(l, k.lines) << k.symbol;
        EXPECT_EQ(b, k.boxes) << k.symbol;
        EXPECT_EQ(ci, k.circles) << k.symbol;
        EXPECT_FLOAT_EQ(extent, k.half) << k.symbol;
        EXPECT_EQ(c->DrawWidth(), 1);
    }
    // Triangle 3 points down: its apex is below the centre.
    auto c = recordingCanvas();
    plotcanvas::drawsymbol(*c, 1000, 2000, kRed, 1, 3);
    EXPECT_FLOAT_EQ(lines(*c)[1].y2, 2020);
}

// ---------------------------------------------------------------- images

// The image canvas's pixels as 0xAARRGGBB.
vb::Picture pixels(forms::Canvas& c) {
    return forms::toPicture(static_cast<forms::ImageBackend&>(c.backend()).image());
}
std::uint32_t pixel(const vb::Picture& p, int x, int y) {
    return p.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                    static_cast<std::size_t>(x)];
}
bool dark(std::uint32_t argb) {
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return r + g + b < 3 * 128;
}

TEST(PlotCanvasImage, FlatSpectrumInRed) {
    forms::testkit::ensureApplication();
    forms::Canvas c(std::make_unique<forms::ImageBackend>(670, 500));
    c.Scale(0, 0, 6700, 5000);
    vb::Array<float> data = flat(512, 500);
    float ratio = 1, dmin = 0, dmax = 1000;
    plotcanvas::drawit(c, ratio, data, dmin, dmax, 512, style(0, 1, 6), {}, {0, 512, false, 1});
    const vb::Picture img = pixels(c);
    auto red = [&img](int x, int y) { return pixel(img, x, y) == 0xFFFF0000u; };
    for (int x = 89; x <= 498; ++x) EXPECT_TRUE(red(x, 264)) << x;
    // A line leaves out its end pixel, as the screen's lines do: the riser ends above the
    // frame's bottom edge at row 454.
    for (int y = 264; y <= 453; ++y) EXPECT_TRUE(red(498, y)) << y;
    int elsewhere = 0;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 670; ++x)
            if (pixel(img, x, y) != 0xFFFFFFFFu && !(y == 264 && x >= 88 && x <= 499) &&
                !(x == 498 && y >= 264 && y <= 454))
                ++elsewhere;
    EXPECT_EQ(elsewhere, 0);
}

TEST(RotatedText, ReadsUpward) {
    forms::testkit::ensureApplication();
    forms::Canvas c(std::make_unique<forms::ImageBackend>(400, 400));
    c.setFontName("DejaVu Sans");
    c.setFontSize(14);
    Rtextbas::PrintRotatedText(90, c, "ignored", 99, 1500, 4500, "Counts");
    EXPECT_EQ(c.FontRotation(), 0);  // the turned font is not left selected
    const vb::Picture img = pixels(c);
    int x0 = 400, x1 = -1, y0 = 400, y1 = -1;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            if (dark(pixel(img, x, y))) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    ASSERT_GE(x1, x0);
    EXPECT_GE(y1 - y0 + 1, 3 * (x1 - x0 + 1));
    // Turned counter-clockwise about its start (100, 300) in pixels, the text runs up from
    // there with its tops to the left: the ink lies above row 300 and right of column 100
    // (turned the other way it would lie below and to the left).
    EXPECT_LE(y1, 300);
    EXPECT_GE(x0, 100 - 2);
    EXPECT_LT(y0, 300 - 30);
}

// ---------------------------------------------------------------- axes

struct AxesFixture : ::testing::Test {
    std::unique_ptr<forms::Canvas> c = recordingCanvas();
    plotcanvas::AxesText font{"Arial", 10};
    void draw(float ymax, const std::vector<plotcanvas::LegendRow>* legend = nullptr) {
        plotcanvas::axes(*c, {}, font, "Channel", 0, 1024, "Counts", 0, ymax, legend);
    }
};

TEST_F(AxesFixture, EndNumbersTicksAndTitles) {
    draw(1300);
    const Primitive* x0 = textOf(*c, " 0");
    const Primitive* x1 = textOf(*c, " 1024");
    ASSERT_TRUE(x0 && x1);
    EXPECT_FLOAT_EQ(x0->x1, 885 - 100);  // centred under the axis ends, 100 below
    EXPECT_FLOAT_EQ(x0->y1, 4640);
    EXPECT_FLOAT_EQ(x1->x1 + 250, 4981);
    EXPECT_FLOAT_EQ(x1->y1, 4640);
    // The vertical numbers end at x 785; the upper one stands on the frame's top edge.
    std::vector<Primitive> zeros;
    for (const auto& p : texts(*c))
        if (p.text == " 0") zeros.push_back(p);
    ASSERT_EQ(zeros.size(), 2u);
    EXPECT_FLOAT_EQ(zeros[1].x1 + 200, 785);
    EXPECT_FLOAT_EQ(zeros[1].y1 + 100, 4540);
    const Primitive* y1 = textOf(*c, " 1300");
    ASSERT_TRUE(y1);
    EXPECT_FLOAT_EQ(y1->x1 + 500, 785);
    EXPECT_FLOAT_EQ(y1->y1 + 200, 740);
    const Primitive* xt = textOf(*c, "Channel");
    ASSERT_TRUE(xt);
    EXPECT_FLOAT_EQ(xt->x1, 885 + 2048 - 350);

    int yTicks = 0, xTicks = 0;
    for (const auto& p : lines(*c)) {
        if (p.x1 == 885 && p.x2 == 785 && p.y1 == p.y2) ++yTicks;
        if (p.y1 == 4540 && p.y2 == 4640 && p.x1 == p.x2) ++xTicks;
    }
    EXPECT_EQ(yTicks, 5);
    EXPECT_EQ(xTicks, 5);

    // The turned title starts six ticks left of the frame, centred on its middle height.
    const Primitive* yt = textOf(*c, "Counts");
    ASSERT_TRUE(yt);
    EXPECT_FLOAT_EQ(yt->angle, 90);
    EXPECT_FLOAT_EQ(yt->x1, 285);
    EXPECT_FLOAT_EQ(yt->y1 - 300, 2640);  // half of its 600-unit width below the middle
    EXPECT_EQ(c->FontRotation(), 0);
}

TEST_F(AxesFixture, ScientificAndTooWideUpperNumbers) {
    draw(2500000);
    EXPECT_TRUE(textOf(*c, "2.50E+06"));
    c = recordingCanvas();
    font.FontSize = 12;  // 8 characters of 120 units: wider than 785
    draw(12345678);
    const Primitive* t = textOf(*c, "1.23E+07");
    ASSERT_TRUE(t);
    EXPECT_FLOAT_EQ(t->x1, 0);
}

TEST_F(AxesFixture, LegendRowsAndNoFont) {
    std::vector<plotcanvas::LegendRow> rows{
        {style(0, 1, 6), "a.dat"}, {style(5, 1, 2), "b.dat"}, {style(5, 1, 6), "blank"}};
    draw(1300, &rows);
    const float h = 200;
    // First row: its line sample at 840 + h/2 from right edge - 200 to the right edge.
    bool sample = false;
    for (const auto& p : lines(*c))
        if (p.x1 == 4781 && p.x2 == 4981 && p.y1 == 840 + h / 2) sample = true;
    EXPECT_TRUE(sample);
    const Primitive* a = textOf(*c, "a.dat");
    const Primitive* b = textOf(*c, "b.dat");
    ASSERT_TRUE(a && b);
    EXPECT_FLOAT_EQ(a->x1, 5081);
    EXPECT_FLOAT_EQ(a->y1, 840);
    EXPECT_FLOAT_EQ(b->y1, 840 + h);
    EXPECT_EQ(a->color, kRed);
    EXPECT_FALSE(textOf(*c, "blank"));  // no line and no symbol: the row stays blank

    // No plot font: everything is drawn in the surface's own font.
    c = recordingCanvas();
    const std::string own = c->Font().Name;
    font.FontName.clear();
    draw(1300, &rows);
    const Primitive* t = textOf(*c, " 1300");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->font.Name, own);
}

// ---------------------------------------------------------------- the window

class PlotspectraWindow : public viewertest::ViewerWindowTest {
  protected:
    void SetUp() override {
        ViewerWindowTest::SetUp();
        // The demo's measured spectrum, geometry and structure as our engine's run holds them
        // (the test's own batches name its structure); none of the run's results.
        for (const char* f : {"ausi.dat", "ausi170.geo", "ausi.str"})
            copyInto(exampleRuns() + "/rbs-au-si/" + f, f);
        // The plot's font and axes as a user sets them in the style dialogs.
        SpectraFont = PlotFont{"Arial", 10, false, false, false, false};
        SpectraAxes.Legend = true;
        SpectraAxes.AxesWidth = 2;
        SpectraAxes.SymbolSpacing = 1;
    }

    SampleRec& sample() { return Samples[static_cast<std::size_t>(CurSample)]; }
    void writeGeo(const std::string& name, int format) {
        std::ofstream(dir / (name + ".geo")) << format
                                             << "\n1 1024\n4He 4He\n2000\n15\nIBM\n0 170\n1\n2.0 0\n";
    }
    // A file of format 0: every item a count.
    void writeCounts(const std::string& name, const std::vector<float>& counts) {
        std::ofstream out(dir / name);
        for (float v : counts) out << v << "\n";
    }
    // An association of the batch's one sample: a line of the batch file.
    void associate(const std::string& data, const std::string& geo, float charge = 10,
                   const std::string& link = "") {
        std::ostringstream line;
        line << data << " " << charge << " " << geo;
        if (batch.empty()) line << " ausi";
        if (!link.empty()) line << " " << link;
        batch.push_back(line.str());
    }
    // A data file of the sample without association, as the main window's Add Spectra leaves
    // it: added to the sample once its batch is open.
    void unassociated(const std::string& data, int format, float charge = 10) {
        SpectrumRec s;
        s.DataFile = data;
        s.Format = static_cast<std::int16_t>(format);
        s.Charge = charge;
        pending.push_back(s);
    }
    void flatAssociation(const std::string& data = "flat.dat", float value = 500) {
        writeGeo("flat", 0);
        writeCounts(data, std::vector<float>(512, value));
        associate(data, "flat");
    }
    // The batch written and opened through Batch > OpenBatch (once).
    void openBatch() {
        if (batchOpen) return;
        batchOpen = true;
        std::ofstream out(dir / "own.spc");
        for (const std::string& l : batch) out << l << "\n";
        out.close();
        chooseBatch("own.spc");
        // The data files without association follow the associations in the sample's list.
        for (const SpectrumRec& s : pending) {
            SampleRec& smp = sample();
            const std::size_t slot = static_cast<std::size_t>(smp.NumSpectra + smp.PendingDataFiles);
            if (smp.Spectra.size() < slot + 1) smp.Spectra.resize(slot + 1);
            smp.Spectra[slot] = s;
            ++smp.PendingDataFiles;
            view().listAdd(ListId::List1, s.DataFile);
        }
    }
    // The plot shown by the toolbar key, the batch opened first.
    Plotspectra& open() {
        openBatch();
        press("spec");
        return forms::the<Plotspectra>();
    }
    // The primitives of one redraw.
    std::vector<Primitive> redraw(Plotspectra& w) {
        std::vector<Primitive> out;
        w.Picture1.record(&out);
        w.Check4_Click();
        w.Picture1.record(nullptr);
        return out;
    }
    static std::vector<std::string> printed(const std::vector<Primitive>& p) {
        std::vector<std::string> t;
        for (const auto& x : p)
            if (x.kind == Primitive::Text) t.push_back(x.text);
        return t;
    }
    static std::size_t linesIn(const std::vector<Primitive>& p, forms::Color colour) {
        return static_cast<std::size_t>(std::count_if(p.begin(), p.end(), [colour](const Primitive& x) {
            return x.kind == Primitive::Line && x.color == colour;
        }));
    }

    std::vector<std::string> batch;
    std::vector<SpectrumRec> pending;
    bool batchOpen = false;
};

TEST_F(PlotspectraWindow, PlaceFromTheWindowRecord) {
    flatAssociation();
    Plotspectra& w = open();
    EXPECT_FLOAT_EQ(w.Left(), 6000);
    EXPECT_FLOAT_EQ(w.Top(), 0);
    EXPECT_FLOAT_EQ(w.Width(), 9000);
    EXPECT_FLOAT_EQ(w.Height(), 6900);
    EXPECT_TRUE(WindowRect(Win::Plotspectra).Open);
    forms::Unload<Plotspectra>();
    EXPECT_FALSE(WindowRect(Win::Plotspectra).Open);

    WindowRect(Win::Plotspectra).Top = 300;
    Plotspectra& again = open();
    EXPECT_FLOAT_EQ(again.Top(), 300);
    EXPECT_FLOAT_EQ(again.Left(), 6000);
}

TEST_F(PlotspectraWindow, FirstLoadOfOneAssociation) {
    flatAssociation();
    Plotspectra& w = open();
    EXPECT_FLOAT_EQ(Xmax, 512);
    EXPECT_FLOAT_EQ(Xmin, 0);
    EXPECT_FLOAT_EQ(Ymin, 0);
    EXPECT_TRUE(w.AutoRange);
    EXPECT_EQ(w.ChanWidth, 8);
    EXPECT_EQ(PrintLayout, 5);
    EXPECT_EQ(w.Text4.Text(), "10");
    EXPECT_EQ(RoINextBound, 12);
    EXPECT_EQ(NSpec, 1);
    const SpecViewRec& r = SpecView[0];
    EXPECT_EQ(r.Label, "flat.dat");
    EXPECT_EQ(sample().Spectra[0].PlotLabel, "flat.dat");
    EXPECT_EQ(r.NumChan, 512);
    EXPECT_EQ(r.FormatChans, 512);
    EXPECT_FLOAT_EQ(r.Data(100), 500);
    // The geometry's values.
    EXPECT_FLOAT_EQ(r.Energy, 2000);
    EXPECT_FLOAT_EQ(r.FWHM, 15);
    EXPECT_FLOAT_EQ(r.Angle, 170);
    EXPECT_FLOAT_EQ(r.Gain, 2);
    EXPECT_FLOAT_EQ(r.Offset, 0);
    // The automatic range from the redraw: Int(1.3 x 500).
    EXPECT_FLOAT_EQ(Ymax, 650);
    EXPECT_EQ(LastOpened, -1);
    EXPECT_EQ(w.Caption(), "QVRplot - Spectra Plots:  Sample 1");
    // The range boxes show the range drawn.
    EXPECT_EQ(w.Text1.Text(), " 512");
    EXPECT_EQ(w.Text2.Text(), " 0");
}

TEST_F(PlotspectraWindow, LoadWithoutAutoRangeKeepsTheMarksDefaults) {
    flatAssociation();
    SpecPlotKeep.AutoRange = false;
    Plotspectra& w = open();
    // The load switches automatic ranging on whenever it holds an association.
    EXPECT_TRUE(w.AutoRange);
    EXPECT_FLOAT_EQ(Ymax, 650);
}

TEST_F(PlotspectraWindow, BatchLegendSecondLoadAndRangeBoxes) {
    flatAssociation();
    openBatch();
    sample().Spectra[0].PlotLabel = "film A";
    Xmax = 1024;  // the range is set: the marks are not there
    Xmin = 0;
    Ymax = 1000;
    Ymin = 0;
    Plotspectra& w = open();
    EXPECT_EQ(SpecView[0].Label, "film A");
    EXPECT_EQ(sample().Spectra[0].PlotLabel, "film A");
    EXPECT_EQ(w.Text1.Text(), " 1024");

    // A zoom, then a second load: the range stays.
    Xmin = 100;
    Xmax = 300;
    w.Form_Load();
    EXPECT_FLOAT_EQ(Xmin, 100);
    EXPECT_FLOAT_EQ(Xmax, 300);
}

TEST_F(PlotspectraWindow, FontPassReadsNothing) {
    flatAssociation();
    openBatch();
    PlotFormsReady = false;
    Plotspectra& w = forms::the<Plotspectra>();
    EXPECT_FLOAT_EQ(w.Left(), 6000);
    EXPECT_TRUE(WindowRect(Win::Plotspectra).Open);
    EXPECT_EQ(SpecView[0].NumChan, 0);
    EXPECT_FLOAT_EQ(Xmax, -1.1f);
}

TEST_F(PlotspectraWindow, TwoAssociationsFillTheCalibrationChoice) {
    flatAssociation("one.dat", 100);
    writeCounts("two.dat", std::vector<float>(512, 200));
    associate("two.dat", "flat");
    openBatch();
    std::array<std::string, 4> elements;
    std::int16_t row = -1;
    spectraPlotLinks().SetCalibrationStart = [&](const std::array<std::string, 4>& e, std::int16_t r) {
        elements = e;
        row = r;
    };
    int comboClicks = 0;
    bool enabledAtClick = true;
    Plotspectra& w = forms::the<Plotspectra>();
    w.Combo2.Click = [&] {
        ++comboClicks;
        enabledAtClick = w.Combo2.Enabled();
    };
    w.Form_Load();
    ASSERT_EQ(w.Combo2.ListCount(), 2);
    EXPECT_EQ(w.Combo2.List(0), "one.dat");
    EXPECT_EQ(w.Combo2.List(1), "two.dat");
    EXPECT_EQ(w.Combo2.ListIndex(), 0);
    EXPECT_TRUE(w.Combo2.Enabled());
    EXPECT_FALSE(enabledAtClick);  // its handler sees it disabled and opens no tool
    EXPECT_EQ(comboClicks, 1);
    EXPECT_EQ(elements, (std::array<std::string, 4>{"Au", "Ni", "Si", "O"}));
    EXPECT_EQ(row, 0);
}

TEST_F(PlotspectraWindow, AFailureEndsTheLoadWithItsCounter) {
    flatAssociation("one.dat", 100);
    writeCounts("two.dat", std::vector<float>(512, 200));
    associate("two.dat", "flat");
    openBatch();
    spectraPlotLinks().SetCalibrationStart = [](const std::array<std::string, 4>&, std::int16_t) {
        throw vb::RuntimeError(9, "Subscript out of range");
    };
    driver.boxes.answerBox(vb::vbOK, "(PlotSpec) Unexpected Error");
    forms::the<Plotspectra>();
    ASSERT_EQ(driver.boxes.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes.boxes[0].prompt,
              "(PlotSpec) Unexpected Error: current number of associations = 2 and number of "
              "unassociated files = 0");
    EXPECT_EQ(driver.boxes.boxes[0].title, "PlotSpectra error:  i=1");  // the last list item
    EXPECT_EQ(driver.boxes.boxes[0].style & 0x30, vb::vbExclamation);
}

TEST_F(PlotspectraWindow, AnErrorInTheRedrawStopsIt) {
    flatAssociation("a.dat");
    Plotspectra& w = open();
    // RoI normalisation over a RoI past the spectrum's last channel: its sums cannot be
    // taken and stay 0, so there is nothing to divide by.
    SpecView[0].RoISum = 0;
    RoIChannels(1) = 0;
    RoIChannels(2) = 30000;
    if (forms::isLoaded<ROIs>()) {
        forms::the<ROIs>().Text4(0).setText("0");
        forms::the<ROIs>().Text4(1).setText("30000");
    }
    w.Normflag = true;
    w.NormToRoI = true;
    driver.boxes.answerBox(vb::vbCancel, "Unknown error.");
    w.setCaption("before");
    redraw(w);
    ASSERT_EQ(driver.boxes.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes.boxes[0].title, "PlotSpectra.GraphUpdate");
    EXPECT_FALSE(WarningsShown);
    EXPECT_EQ(w.Caption(), "before");
}

TEST_F(PlotspectraWindow, FitRecordsAreLeftAlone) {
    flatAssociation();
    openBatch();
    FitSpectra(0).nchan = 3;
    FitSpectra(0).Fit.ReDim(0, 3);
    FitSpectra(0).Fit(2) = 77;
    open();
    EXPECT_EQ(FitSpectra(0).nchan, 3);
    EXPECT_FLOAT_EQ(FitSpectra(0).Fit(2), 77);
}

TEST_F(PlotspectraWindow, UnassociatedFilesBecomeOpenedSpectra) {
    flatAssociation();
    // Code 3: the live time is the first item of line 15; the count read fails (too short)
    // and the file is dropped again.
    {
        std::ofstream out(dir / "short.dat");
        for (int i = 1; i <= 14; ++i) out << "head\n";
        out << "123.5 x\n";
    }
    unassociated("short.dat", 3);
    // Format 0 with live time in line 1.
    writeCounts("extra.dat", std::vector<float>(512, 40));
    unassociated("extra.dat", 0, 20);
    openBatch();
    driver.boxes.answerBox(vb::vbOK, "Problem with reading file");
    open();
    EXPECT_EQ(LastOpened, 0);
    ASSERT_GE(SpecViewAux.size(), 1u);
    EXPECT_EQ(SpecViewAux[0].DataFile, "extra.dat");
    EXPECT_FLOAT_EQ(SpecViewAux[0].LiveTime, 40);
    EXPECT_FLOAT_EQ(SpecViewAux[0].RealTime, 40);
    EXPECT_FLOAT_EQ(SpecViewAux[0].Charge, 20);
    EXPECT_EQ(SpecViewAux[0].NumChan, 512);
}

TEST_F(PlotspectraWindow, OpenedSpectraDrawnOnceInTheirSlotsWithLegendRows) {
    flatAssociation("a.dat", 500);
    writeCounts("b.dat", std::vector<float>(512, 300));
    writeCounts("c.dat", std::vector<float>(512, 200));
    unassociated("b.dat", 0);
    unassociated("c.dat", 0);
    for (int s : {0, 1, 2}) {
        SpectraStyles(s) = style(0, 1, 6, forms::RGB(10 * (s + 1), 0, 0));
    }
    SpectraStyles(21).Shown = true;
    FileMathName = "File Math";
    Plotspectra& w = open();
    ASSERT_EQ(LastOpened, 1);
    const auto p = redraw(w);
    for (int s : {0, 1, 2}) EXPECT_EQ(linesIn(p, forms::RGB(10 * (s + 1), 0, 0)), 2u * 512u + 1u) << s;
    const auto t = printed(p);
    auto at = [&t](const std::string& s) { return std::find(t.begin(), t.end(), s) - t.begin(); };
    ASSERT_NE(at("a.dat"), static_cast<long>(t.size()));
    EXPECT_LT(at("a.dat"), at("b.dat"));
    EXPECT_LT(at("b.dat"), at("c.dat"));
    EXPECT_LT(at("c.dat"), at("File Math"));
    EXPECT_EQ(at("Poly Fit"), static_cast<long>(t.size()));  // not shown
}

TEST_F(PlotspectraWindow, LinkedSpectrumIsNotDrawn) {
    flatAssociation("a.dat");
    writeCounts("b.dat", std::vector<float>(512, 300));
    associate("b.dat", "flat", 10, "(1)");  // summed with the first spectrum
    SpectraStyles(0) = style(0, 1, 6, forms::RGB(1, 0, 0));
    SpectraStyles(1) = style(0, 1, 6, forms::RGB(2, 0, 0));
    Plotspectra& w = open();
    const auto p = redraw(w);
    EXPECT_GT(linesIn(p, forms::RGB(1, 0, 0)), 0u);
    EXPECT_EQ(linesIn(p, forms::RGB(2, 0, 0)), 0u);
}

TEST_F(PlotspectraWindow, CurvesBeyondTwentyOneTakeSlotsFromTwentyThree) {
    writeGeo("flat", 0);
    for (int i = 0; i < 23; ++i) {
        const std::string name = "s" + std::to_string(i) + ".dat";
        writeCounts(name, std::vector<float>(512, 10.0f + i));
        associate(name, "flat");
    }
    SpectraStyles(20) = style(0, 1, 6, forms::RGB(20, 0, 0));
    SpectraStyles(21) = style(0, 1, 6, forms::RGB(21, 0, 0));
    SpectraStyles(22) = style(0, 1, 6, forms::RGB(22, 0, 0));
    SpectraStyles(21).Shown = SpectraStyles(22).Shown = false;
    // The opened batch sizes the styles for its 23 spectra; the last two curves' styles set
    // as a user sets them in the curve details.
    openBatch();
    EXPECT_GE(SpectraStyles.UBound(), 24);
    SpectraStyles(23) = style(0, 1, 6, forms::RGB(23, 0, 0));
    SpectraStyles(24) = style(0, 1, 6, forms::RGB(24, 0, 0));
    Plotspectra& w = open();
    const auto p = redraw(w);
    EXPECT_GT(linesIn(p, forms::RGB(20, 0, 0)), 0u);
    EXPECT_GT(linesIn(p, forms::RGB(23, 0, 0)), 0u);
    EXPECT_GT(linesIn(p, forms::RGB(24, 0, 0)), 0u);
    EXPECT_EQ(linesIn(p, forms::RGB(21, 0, 0)), 0u);  // the overlays' slots stay theirs
    EXPECT_EQ(linesIn(p, forms::RGB(22, 0, 0)), 0u);
}

TEST_F(PlotspectraWindow, NothingToPlot) {
    // The sample's one association broken in the main window: Spectra > Break Association...
    associate("ausi.dat", "ausi170");
    openBatch();
    ::QVRcontrol& main = forms::the<::QVRcontrol>();
    driver.select(main.List3, 0);
    choose(main, "mnuRemoveAssociation");
    ASSERT_EQ(main.List3.ListCount(), 0);
    // ... and its data file removed: Spectra > Remove spectrum on it.
    driver.select(main.List1, 0);
    choose(main, "mnuRemoveFile");
    ASSERT_EQ(main.List1.ListCount(), 0);
    driver.boxes.boxes.clear();  // the count below is of the plot's boxes
    driver.boxes.answerBox(vb::vbCancel, "No Associated Spectra to Plot");
    open();
    ASSERT_EQ(driver.boxes.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes.boxes[0].prompt,
              "No Associated Spectra to Plot (Cancel to silence this message)");
    EXPECT_EQ(driver.boxes.boxes[0].title, "PlotSpectra Error");
    EXPECT_FALSE(WarningsShown);
}

TEST_F(PlotspectraWindow, TitlesFollowTheMode) {
    flatAssociation();
    Plotspectra& w = open();
    struct Case {
        bool log, norm;
        const char* title;
    };
    for (const Case k : {Case{true, true, "Ln(Norm.Counts)"}, Case{true, false, "Ln(Counts)"},
                         Case{false, true, "Norm. Counts"}, Case{false, false, "Counts"}}) {
        w.LogY = k.log;
        w.Normflag = k.norm;
        const auto t = printed(redraw(w));
        EXPECT_NE(std::find(t.begin(), t.end(), k.title), t.end()) << k.title;
    }
}

TEST_F(PlotspectraWindow, NormalisedCountsAndScaleErrors) {
    writeGeo("flat", 0);
    writeCounts("a.dat", std::vector<float>(512, 500));
    associate("a.dat", "flat", 20);
    SpectraStyles(0) = style(0, 1, 6, kRed);
    Plotspectra& w = open();
    w.AutoRange = false;
    Ymin = 0;
    Ymax = 1000;
    w.Normflag = true;
    auto p = redraw(w);
    // The step of the curve's channel 1, the first the file fills (channel 0 is empty; the
    // legend's red sample line stands right of the frame).
    auto firstRed = [&p]() -> const Primitive* {
        for (const auto& x : p)
            if (x.kind == Primitive::Line && x.color == kRed && x.x1 > 885 && x.x1 < 885 + 20 &&
                x.y1 == x.y2)
                return &x;
        return nullptr;
    };
    ASSERT_TRUE(firstRed());
    EXPECT_FLOAT_EQ(firstRed()->y1, 4540 - 250 * 3.8f);  // 10 uC / 20 uC halves every count
    SpecView[0].Charge = 0;
    p = redraw(w);
    EXPECT_FLOAT_EQ(firstRed()->y1, 4540 - 500 * 3.8f);  // no charge: raw counts

    // A display scale of 0 ends that curve with a box; the next curve is drawn.
    SpecView[0].Charge = -10;  // NormCharge / -10 < 0
    driver.boxes.answerBox(vb::vbOK, "Unknown error.");
    p = redraw(w);
    ASSERT_EQ(driver.boxes.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes.boxes[0].title, "PlotSpectra.Drawit");
    EXPECT_EQ(driver.boxes.boxes[0].prompt, "Unknown error.  (Press cancel to silence this message.)");
    EXPECT_FALSE(firstRed());
    EXPECT_EQ(w.Caption(), "QVRplot - Spectra Plots:  Sample 1");  // the redraw went on
}

TEST_F(PlotspectraWindow, HiddenRedrawTrigger) {
    flatAssociation();
    Plotspectra& w = open();
    w.Check4.setEnabled(false);
    EXPECT_TRUE(redraw(w).empty());
    w.Check4.setEnabled(true);
    EXPECT_FALSE(redraw(w).empty());
}

TEST_F(PlotspectraWindow, WithoutAPlotFontTheAxesTakeThePicturesFont) {
    flatAssociation();
    SpectraStyles(0) = style(0, 1, 6, kRed);
    SpectraFont.Name.clear();
    Plotspectra& w = open();
    const std::string own = w.Picture1.Font().Name;
    const auto p = redraw(w);
    EXPECT_EQ(linesIn(p, kRed), 2u * 512u + 1u) << "the steps and the legend's sample";
    EXPECT_EQ(linesIn(p, forms::vbBlack), 2u + 5u + 5u) << "the frame and its ticks";
    EXPECT_FALSE(printed(p).empty());
    for (const auto& x : p)
        if (x.kind == Primitive::Text && x.angle == 0) {
            EXPECT_EQ(x.font.Name, own) << x.text;
        }
}

TEST_F(PlotspectraWindow, PolyFitFromChannelOne) {
    flatAssociation();
    Plotspectra& w = open();
    PolyFitFixed = false;
    PolyCoef(0) = 5;
    PolyCoef(1) = 2;
    PolyFitCurve(0) = 123;
    SpectraStyles(22).Shown = true;
    Xmin = 0;
    Xmax = 512;
    auto c = recordingCanvas();
    w.plotPolyFit(*c);
    EXPECT_FLOAT_EQ(PolyFitCurve(0), 123);
    EXPECT_FLOAT_EQ(PolyFitCurve(1), 7);
    EXPECT_FLOAT_EQ(PolyFitCurve(512), 5 + 2 * 512);
    EXPECT_FALSE(items(*c).empty());  // its start-up style: circles
    SpectraStyles(22).Shown = false;
    auto d = recordingCanvas();
    w.plotPolyFit(*d);
    EXPECT_TRUE(items(*d).empty());
}

TEST_F(PlotspectraWindow, RoIRectangles) {
    flatAssociation();
    Plotspectra& w = open();
    Xmin = 0;
    w.ChanWidth = 8;
    RoIChannels(11) = 200;  // RoI 5, bounds in either order
    RoIChannels(12) = 100;
    RoIOn(5) = -1;
    RoIChannels(1) = 50;  // RoI 0: equal bounds
    RoIChannels(2) = 50;
    RoIOn(0) = -1;
    RoIChannels(3) = 10;  // RoI 1: not ticked
    RoIChannels(4) = 90;
    w.Check1_Click();
    const auto& r = w.RoIShapes[5];
    EXPECT_TRUE(r.Visible);
    EXPECT_EQ(r.Left, 1685);
    EXPECT_EQ(r.Width, 800);
    EXPECT_EQ(r.Top, 440);
    EXPECT_EQ(r.Height, 4100);
    EXPECT_TRUE(w.Shape1(5).Visible());
    EXPECT_FALSE(w.RoIShapes[0].Visible);
    EXPECT_FALSE(w.Shape1(0).Visible());
    EXPECT_FALSE(w.RoIShapes[1].Visible);
}

TEST_F(PlotspectraWindow, SmallWindowKeepsItsScale) {
    flatAssociation();
    Plotspectra& w = open();
    w.setHeight(3000);
    EXPECT_FLOAT_EQ(w.Picture1.Height(), 1140);
    EXPECT_FLOAT_EQ(w.Picture1.ScaleWidth(), 6700);
    EXPECT_FLOAT_EQ(w.Picture1.ScaleHeight(), 5000);
    EXPECT_EQ(WindowRect(Win::Plotspectra).Height, 3000);
}

TEST_F(PlotspectraWindow, EngineSpectrumScreenshot) {
    // The demo run's measured spectrum with its geometry (data format 8, 1024 channels) and,
    // opened beside it, the engine's simulated spectrum of the same sample, taken from the
    // third column of its fitted-spectrum file and written in the same layout.
    {
        std::ifstream in(fs::path(exampleRuns()) / "rbs-au-si" / "ausf0101.dat");
        std::ofstream out(dir / "aussim.dat");
        std::string line;
        for (int i = 0; i < 13; ++i) out << "head\n";
        for (int i = 0; i < 6; ++i) std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream row(line);
            double channel = 0, data = 0, fit = 0;
            if (row >> channel >> data >> fit) out << fit << "\n";
        }
    }
    associate("ausi.dat", "ausi170");
    unassociated("aussim.dat", 8);
    SpectraStyles(0) = style(0, 1, 6, forms::RGB(255, 0, 0));
    SpectraStyles(1) = style(0, 2, 6, forms::RGB(0, 0, 255));
    Plotspectra& w = open();
    EXPECT_EQ(SpecView[0].Format, 8);
    EXPECT_EQ(SpecView[0].NumChan, 1024);
    EXPECT_FLOAT_EQ(Xmax, 1024);
    EXPECT_EQ(LastOpened, 0);
    // Format 8 takes its live time from line 15, the file's second count line.
    EXPECT_FLOAT_EQ(SpecViewAux[0].LiveTime, SpecViewAux[0].Data(1));
    // The automatic range: Int(1.3 x the largest count of both curves).
    float peak = 0;
    for (int c = 0; c <= 1024; ++c)
        peak = std::max({peak, SpecView[0].Data(c), SpecViewAux[0].Data(c)});
    EXPECT_FLOAT_EQ(Ymax, std::floor(1.3f * peak));
    const auto p = redraw(w);
    EXPECT_GT(linesIn(p, forms::RGB(0, 0, 255)), 1000u);
    const std::string path = forms::testkit::saveScreenshot(w, "plotspectra.png");
    EXPECT_FALSE(path.empty());
}

// Inside the main frame, as the program shows it, the window's own frame and title take
// room from its client area: the read-out column and the range and normalisation rows
// stay inside it and their captions fit.
TEST_F(PlotspectraWindow, ControlsStayInsideTheFramedWindowAndTheirTextsFit) {
    forms::testkit::showMainFrame();
    associate("ausi.dat", "ausi170");
    Plotspectra& w = open();
    ASSERT_LT(w.ScaleWidth(), w.Width()) << "the window sits in a frame of its own";
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plotspectra_framed.png").empty());
    EXPECT_EQ(forms::testkit::layoutFaults(w), std::vector<std::string>{});
    forms::Unload<Plotspectra>();
}

}  // namespace
