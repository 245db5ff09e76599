// The best-structure plots' drawing on a recording canvas, every coordinate worked out by hand
// from the frame (885, 365, 4096 x 4096) and the x range, with the window opened by its
// toolbar key: the element curves of the table our engine wrote for its gold-on-silicon
// example and of small hand-made tables, the
// symbol spacing, the uncertainty profiles, the axes and legend, the RoI rectangles; the mouse
// read-out and the edges set by clicks; printing, the font and the picture itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>

#include "frontend/forms/canvas.hpp"
#include "frontend/forms/picture.hpp"
#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/plots/best_structure.hpp"
#include "frontend/plots/depth_rois.hpp"
#include "frontend/plots/mcmc_profiles.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/best_structure.hpp"
#include "frontend/plots/windows/best_structure_drawing.hpp"
#include "frontend/plots/windows/roif.hpp"
#include "frontend/plots/windows/tests/best_structure_fixture.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/structure_record.hpp"

namespace {

namespace fs = std::filesystem;
using forms::Primitive;
namespace bs = beststructure;

constexpr float L = 885, T = 365, W = 4096, H = 4096;

class BestStructureDrawing : public beststructure_test::BestStructureFixture {
  protected:
    void SetUp() override {
        BestStructureFixture::SetUp();
        forms::Printer().EndDoc();
        forms::Printer().setFileName("");
    }
    // The window on the gold-on-silicon example, every curve then drawn as a red line.
    plotstructure& open() { return redLines(logical()); }
    static plotstructure& redLines(plotstructure& w) {
        for (int s = 0; s <= Mod::StructStyles.UBound(); ++s)
            Mod::StructStyles(s) = Mod::CurveStyle{0x0000FF, 0, 1, 6, true};
        return w;
    }
    static std::unique_ptr<forms::Canvas> recording() {
        auto c = std::make_unique<forms::Canvas>(std::make_unique<forms::RecordingBackend>(650, 500));
        c->Scale(0, 0, 6500, 5000);
        c->setFontName("Arial");
        c->setFontSize(10);
        return c;
    }
    static std::vector<Primitive>& items(forms::Canvas& c) {
        return static_cast<forms::RecordingBackend&>(c.backend()).items;
    }
    static std::vector<Primitive> lines(forms::Canvas& c) {
        std::vector<Primitive> out;
        for (const Primitive& p : items(c))
            if (p.kind == Primitive::Line) out.push_back(p);
        return out;
    }
    static std::vector<Primitive> circles(forms::Canvas& c) {
        std::vector<Primitive> out;
        for (const Primitive& p : items(c))
            if (p.kind == Primitive::Circle) out.push_back(p);
        return out;
    }
    // A hand-made table of n points: depth 10 i in every unit, curve 0 at conc(i).
    static void table(plotstructure& w, int n, const std::function<float(int)>& conc) {
        Mod::StructPlotRec& t = Mod::StructPlot;
        t.LastPoint = n - 1;
        t.Conc.assign(1, {});
        for (auto& d : t.Depth) d.clear();
        for (int i = 0; i < n; ++i) {
            for (auto& d : t.Depth) d.push_back(10.0f * static_cast<float>(i));
            t.Conc[0].push_back(conc(i));
        }
        w.State.NumCurves = 1;
        w.State.NumPoints = n;
        w.State.DepthUnit = 1;
        w.State.ConcUnit = 1;
    }
    static void range(float xmin, float xmax, float ymax) {
        Mod::StructRange.Xmin[1] = xmin;
        Mod::StructRange.Xmax[1] = xmax;
        Mod::StructRange.Ymax = ymax;
    }
};

TEST_F(BestStructureDrawing, EngineTableCurvesLieWhereTheirDepthsAndConcentrationsSay) {
    plotstructure& w = open();
    ASSERT_EQ(w.State.NumCurves, 2);
    ASSERT_EQ(Mod::StructPlot.LastPoint, 4);
    range(0, 20, 100);
    auto c = recording();
    bs::drawit(w, *c, 100, 1, Mod::StructPlot.Depth[0]);
    EXPECT_FLOAT_EQ(w.State.XScale, W / 20);
    const std::vector<Primitive> segs = lines(*c);
    ASSERT_EQ(segs.size(), 8u) << "two curves of five points";
    // Au: 100 % down to 10e15 at/cm2 (x = L + W/2), then 0; the last point (10010) on the right side.
    EXPECT_FLOAT_EQ(segs[1].x2, L + W / 2);
    EXPECT_FLOAT_EQ(segs[1].y2, T);
    EXPECT_FLOAT_EQ(segs[2].y2, T + H);
    EXPECT_FLOAT_EQ(segs[3].x2, L + W);
    // Si starts at 0 and is 100 % from 10.0001 on.
    EXPECT_FLOAT_EQ(segs[4].y1, T + H);
    EXPECT_NEAR(segs[6].x2, L + 10.0001 * W / 20, 0.01);
    EXPECT_FLOAT_EQ(segs[7].y2, T);
    for (const Primitive& p : segs) EXPECT_EQ(p.color, 0x0000FF);

    // Concentrations above the top run along it; negative ones go below the axis.
    table(w, 3, [](int i) { return i == 0 ? 150.0f : i == 1 ? 50.0f : -25.0f; });
    c = recording();
    bs::drawit(w, *c, 100, 1, Mod::StructPlot.Depth[0]);
    const std::vector<Primitive> s2 = lines(*c);
    ASSERT_EQ(s2.size(), 2u);
    EXPECT_FLOAT_EQ(s2[0].y1, T);
    EXPECT_FLOAT_EQ(s2[0].y2, T + H / 2);
    EXPECT_FLOAT_EQ(s2[1].y2, T + H * 1.25f);
    // Depths left of the range sit on the left side.
    range(15, 35, 100);
    c = recording();
    bs::drawit(w, *c, 100, 1, Mod::StructPlot.Depth[0]);
    EXPECT_FLOAT_EQ(lines(*c)[0].x1, L);
    EXPECT_FLOAT_EQ(lines(*c)[1].x2, L + 5 * W / 20);
}

TEST_F(BestStructureDrawing, CurveCases) {
    plotstructure& w = open();
    const Mod::CurveStyle line{0xFF, 0, 1, 6, true};
    const struct {
        const char* name;
        int points;
        Mod::CurveStyle style;
        float xmin, xmax, dmax;
        std::size_t segments, symbols;
        float xscale;
    } cases[] = {
        {"one point", 1, line, 0, 100, 100, 0, 0, W / 100},
        {"neither line nor symbol", 12, {0xFF, 5, 1, 6, true}, 0, 100, 100, 0, 0, W / 100},
        {"not shown", 12, {0xFF, 0, 1, 1, false}, 0, 100, 100, 0, 0, W / 100},
        {"line and circles", 12, {0xFF, 0, 1, 1, true}, 0, 100, 100, 11, 11, W / 100},
        {"x range 1e-16", 3, line, 5, 5 + 1e-17f, 100, 2, 0, 1},
        {"reversed x range", 3, line, 50, 10, 100, 2, 0, 1},
        {"top of 0", 3, line, 0, 100, 0, 0, 0, 0},
    };
    for (const auto& k : cases) {
        table(w, k.points, [](int i) { return static_cast<float>(i); });
        Mod::StructStyles(0) = k.style;
        Mod::StructAxes.SymbolSpacing = 1;
        range(k.xmin, k.xmax, 100);
        w.State.XScale = 0;
        auto c = recording();
        bs::drawit(w, *c, k.dmax, 1, Mod::StructPlot.Depth[0]);
        EXPECT_EQ(lines(*c).size(), k.segments) << k.name;
        EXPECT_EQ(circles(*c).size(), k.symbols) << k.name;
        EXPECT_FLOAT_EQ(w.State.XScale, k.xscale) << k.name;
    }
}

TEST_F(BestStructureDrawing, SymbolSpacingLeavesPointZeroBare) {
    plotstructure& w = open();
    const struct {
        int spacing;
        std::vector<int> at;
    } cases[] = {{1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}, {2, {2, 4, 6, 8, 10}}, {3, {5, 10}}, {4, {10}},
                 {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}, {6, {6}}};
    for (const auto& k : cases) {
        table(w, 12, [](int) { return 50.0f; });
        Mod::StructStyles(0) = {0xFF, 5, 1, 1, true};
        Mod::StructAxes.SymbolSpacing = static_cast<std::int16_t>(k.spacing);
        range(0, 110, 100);
        auto c = recording();
        bs::drawit(w, *c, 100, 1, Mod::StructPlot.Depth[0]);
        std::vector<int> at;
        for (const Primitive& p : circles(*c)) at.push_back(static_cast<int>(std::lround((p.x1 - L) / (W / 110) / 10)));
        EXPECT_EQ(at, k.at) << "spacing " << k.spacing;
    }
}

TEST_F(BestStructureDrawing, UncertaintyProfilesAreThreeLinesPlacedByTheirDepth) {
    plotstructure& w = open();
    table(w, 3, [](int) { return 10.0f; });
    range(0, 100, 100);
    Mod::StructStyles(0) = {0xFF, 5, 1, 6, true};
    Mod::StructStyles(1) = {0xFF0000, 0, 1, 2, true};
    Mod::StructStyles(2) = {0x00FF00, 0, 1, 6, true};
    Mod::McmcCount = 2;
    Mod::McmcProfiles[0] = {{8}, {10}, {12}, {20}, 0, "mcmcAu"};               // one point: skipped
    Mod::McmcProfiles[1] = {{40, 20}, {50, 25}, {60, 30}, {20, 80}, 1, "mcmcSi"};  // two points
    auto c = recording();
    bs::drawmcmc(w, *c, 100, 1);
    const std::vector<Primitive> segs = lines(*c);
    ASSERT_EQ(segs.size(), 3u) << "one segment each for mean, upper and lower";
    const float x0 = L + 20 * W / 100, x1 = L + 80 * W / 100;
    const float ys[3][2] = {{50, 25}, {60, 30}, {40, 20}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(segs[static_cast<std::size_t>(k)].x1, x0);
        EXPECT_FLOAT_EQ(segs[static_cast<std::size_t>(k)].x2, x1);
        EXPECT_FLOAT_EQ(segs[static_cast<std::size_t>(k)].y1, T + H * (1 - ys[k][0] / 100));
        EXPECT_FLOAT_EQ(segs[static_cast<std::size_t>(k)].y2, T + H * (1 - ys[k][1] / 100));
        EXPECT_EQ(segs[static_cast<std::size_t>(k)].color, 0x00FF00);
    }
    // A profile's depth is in 1e15 at/cm2: in nm it is carried through the table, 1000 <-> 200.
    Mod::StructPlot.Depth[0] = {0, 1000, 2000};
    Mod::StructPlot.Depth[2] = {0, 200, 400};
    w.State.DepthUnit = 3;
    Mod::StructRange.Xmin[3] = 0;
    Mod::StructRange.Xmax[3] = 400;
    Mod::McmcProfiles[1].Depth = {1000, 2000};
    c = recording();
    bs::drawmcmc(w, *c, 100, 1);
    ASSERT_FALSE(lines(*c).empty());
    EXPECT_FLOAT_EQ(lines(*c)[0].x1, L + 200 * W / 400);
    EXPECT_FLOAT_EQ(lines(*c)[0].x2, L + W);
    // Nothing at all with a top of 0.
    c = recording();
    bs::drawmcmc(w, *c, 0, 1);
    EXPECT_TRUE(items(*c).empty());
}

TEST_F(BestStructureDrawing, TheRealElementWindowDrawsTheSharedListOnlyOverMatchingCurves) {
    // The gold-on-silicon example with the engine's table by logical elements written again
    // by real elements (one line of element symbols after the count), as the engine writes it
    // where a structure has compounds: the two lists then match.
    copyExampleRun("rbs-au-si");
    std::string table = read("ausp01.dat");
    const std::size_t molecules = table.find("molecules");
    table.replace(molecules, 9, "elements");
    const std::size_t au = table.find('\n', molecules) + 1;
    table.replace(au, table.find("total_thick") - au, " Au    Si    \n");
    write("auspe01.dat", table);
    start();
    chooseBatch("ausi.spc");
    plotstruct_RealElts& w = show<plotstruct_RealElts>("Struc-Elt");
    ASSERT_EQ(w.State.NumCurves, 2);
    Mod::StructRERange.Xmin[1] = 0;
    Mod::StructRERange.Xmax[1] = 100;
    w.State.DepthUnit = 1;
    for (int s = 0; s <= Mod::StructREStyles.UBound(); ++s) Mod::StructREStyles(s) = {0xFF, 0, 1, 6, true};
    Mod::McmcCount = 1;
    Mod::McmcProfiles[0] = {{40, 20}, {50, 25}, {60, 30}, {20, 80}, 1, "mcmcAu"};
    const struct {
        const char* first;
        std::int16_t molIndex;
        std::size_t segments;
    } cases[] = {{"Au", -1, 3}, {"SiO2", 1, 0}};
    for (const auto& k : cases) {
        Mod::LEtable(1).Formula = k.first;
        Mod::LEtable(1).MolIndex = k.molIndex;
        auto c = recording();
        bs::drawmcmc(w, *c, 100, 1);
        EXPECT_EQ(lines(*c).size(), k.segments) << k.first;
    }
}

TEST_F(BestStructureDrawing, AxesTicksEndValuesAndLegend) {
    plotstructure& w = open();
    range(0, 20, 100);
    Mod::StructAxes.Legend = true;
    Mod::StructStyles(1).Colour = 0x00FF00;
    auto c = recording();
    bs::axes(w, *c, "10^15 atoms/cm^2", 0, 20, "Mol %", 0, 100);
    const std::vector<Primitive> segs = lines(*c);
    ASSERT_EQ(segs.size(), 12u) << "two edges and five ticks on each";
    EXPECT_FLOAT_EQ(segs[0].x2, L + W);
    EXPECT_FLOAT_EQ(segs[1].y2, T);
    std::vector<std::string> texts;
    const Primitive* legendSi = nullptr;
    for (const Primitive& p : items(*c))
        if (p.kind == Primitive::Text) {
            texts.push_back(p.text);
            if (p.text == "Si") legendSi = &p;
        }
    for (const char* t : {" 20", " 0", "10^15 atoms/cm^2", " 100", "Mol %", "Au", "Si"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    ASSERT_NE(legendSi, nullptr);
    EXPECT_FLOAT_EQ(legendSi->x1, L + W + 400);
    EXPECT_EQ(legendSi->color, 0x00FF00);
    // With no curves the legend is empty.
    w.State.NumCurves = 0;
    c = recording();
    bs::axes(w, *c, "nm", 0, 20, "Mol %", 0, 100);
    for (const Primitive& p : items(*c)) EXPECT_TRUE(p.text != "Au" && p.text != "Si");
}

TEST_F(BestStructureDrawing, RoIRectanglesFollowTheEdges) {
    plotstructure& w = open();
    range(0, 100, 100);
    w.State.XScale = W / 100;
    Mod::StructRoIStore store = Mod::structRoIStore(Mod::StructRoISide::Logical);
    const struct {
        float lo, hi;
        int on;
        bool visible;
    } cases[] = {{20, 60, 1, true}, {60, 20, 1, true}, {30, 30, 1, false}, {20, 60, 0, false}};
    for (const auto& k : cases) {
        store.Depths(1) = k.lo;
        store.Depths(2) = k.hi;
        store.On(0) = static_cast<std::int16_t>(k.on);
        bs::ShowRoIShapes(w);
        EXPECT_EQ(w.Shape1(0).Visible(), k.visible) << k.lo << " " << k.hi << " " << k.on;
        if (!k.visible) continue;
        // The rectangle is placed in the picture's scale of 6500 x 5000.
        const float fx = w.Picture1.Width() / w.Picture1.ScaleWidth(), fy = w.Picture1.Height() / w.Picture1.ScaleHeight();
        EXPECT_NEAR(w.Shape1(0).Left(), (L + 20 * W / 100) * fx, 1);
        EXPECT_NEAR(w.Shape1(0).Width(), 40 * W / 100 * fx, 1);
        EXPECT_NEAR(w.Shape1(0).Top(), (T - 50) * fy, 1);
        EXPECT_NEAR(w.Shape1(0).Height(), (H + 50) * fy, 1);
    }
}

TEST_F(BestStructureDrawing, ClicksSetTheEdgesInTurnAndTheReadOutHasLowerEnds) {
    plotstructure& w = open();
    range(10, 110, 100);
    w.State.XScale = W / 100;
    ROIf& rois = forms::the<ROIf>();
    for (int k = 1; k <= 13; ++k) {
        const int edge = (k - 1) % 12 + 1;
        bs::Picture1_MouseDown(w, 1, L + static_cast<float>(k) * W / 100, T);
        EXPECT_FLOAT_EQ(Mod::RoIfDepths(edge), 10.0f + static_cast<float>(k)) << "click " << k;
        EXPECT_EQ(Mod::RoIfNextBound, edge % 12 + 1) << "click " << k;
        EXPECT_EQ(rois.Text4(edge % 12).BackColor(), forms::vbYellow) << "click " << k;
        EXPECT_EQ(rois.Check3((edge - 1) / 2).Value(), 1);
    }
    // Other buttons set nothing; a click left of the frame sets the lower end.
    bs::Picture1_MouseDown(w, 2, L + W, T);
    EXPECT_EQ(Mod::RoIfNextBound, 2);
    bs::Picture1_MouseDown(w, 1, 0, T);
    EXPECT_FLOAT_EQ(Mod::RoIfDepths(2), 10);
    // Below the axis the concentration reads 0, above the frame more than the top.
    bs::Picture1_MouseMove(w, L + W / 2, T + H + 300);
    EXPECT_EQ(w.Label3.Caption(), " 60");
    EXPECT_EQ(w.Label4.Caption(), " 0");
    bs::Picture1_MouseMove(w, 0, T - H / 2);
    EXPECT_EQ(w.Label3.Caption(), " 10");
    EXPECT_EQ(w.Label4.Caption(), " 150");
}

TEST_F(BestStructureDrawing, PrintingFontAndTheNothingToPlotWarning) {
    plotstructure& w = open();
    range(0, 20, 100);
    Mod::PrintLayout = 4;
    Mod::McmcCount = 1;
    Mod::McmcProfiles[0] = {{8, 8}, {10, 10}, {12, 12}, {2, 8}, 1, "mcmcAu"};
    auto page = recording();
    bs::printOn(w, *page);
    EXPECT_FLOAT_EQ(page->ScaleLeft(), -6600) << "the bottom-right quarter";
    EXPECT_FLOAT_EQ(page->ScaleTop(), -5100);
    EXPECT_EQ(lines(*page).size(), 12u + 8u) << "axes and the two curves, no uncertainty profile";
    EXPECT_EQ(page->DrawWidth(), 4);

    // No printer chosen: the printer dialog asks for the file, and the user cancels it.
    driver.boxes.answerPrinter(std::nullopt);
    driver.boxes.answerBox(vb::vbOK, "Printer error:  probably no printer defined");
    w.findMenu("mnuFile")->find("mnuprintpage")->choose();
    EXPECT_EQ(driver.boxes.boxes.back().title, "PlotStructure.mnuPrintPage");

    const Mod::PlotFont before = Mod::StructFont;
    const std::string name = w.Picture1.Font().Name;
    driver.boxes.answerFont(std::nullopt);
    w.findMenu("mnuOptions")->find("mnufont")->choose();
    EXPECT_EQ(w.Picture1.Font().Name, name);
    EXPECT_EQ(Mod::StructFont.Name, before.Name);

    Mod::StructRange.Ymax = 0;
    driver.boxes.answerBox(vb::vbOK, "Ymax=0! Nothing can be plotted!");
    w.Picture1.Cls();
    bs::GraphUpdate(w);
    EXPECT_EQ(driver.boxes.boxes.back().title, "PlotStructure warning");
    EXPECT_EQ(forms::testkit::inkPixels(w.Picture1), 0);
}

TEST_F(BestStructureDrawing, CopyAndTheRoIWindowFromTheMenus) {
    plotstructure& w = open();
    w.findMenu("mnuFile")->find("mnuCopy")->choose();
    const vb::Picture& copied = clipboard.picture();
    const vb::Picture shown = forms::pictureOf(w.Picture1);
    EXPECT_GT(copied.width, 0);
    EXPECT_EQ(copied.width, shown.width);
    EXPECT_EQ(copied.height, shown.height);
    EXPECT_EQ(copied.pixels, shown.pixels) << "the picture as drawn";
    ROIf& rois = forms::the<ROIf>();
    rois.setWindowState(forms::vbMinimized);  // as the user leaves it
    w.findMenu("mnuTools")->find("mnuROIs")->choose();
    EXPECT_EQ(rois.WindowState(), forms::vbNormal);
    EXPECT_TRUE(rois.Visible());
}

TEST_F(BestStructureDrawing, TheWindowShowsCurvesAndBandsOfTheEnginesTable) {
    // An uncertainty profile of the gold beside the engine's table, read when the window opens.
    std::ofstream(fs::path(data) / "mcmc0101.dat") << "0 80 70 90 \n5 82 72 92 \n10 78 68 88 \n";
    plotstructure& w = open();
    // The user's curve styles (set in the details window); Apply below draws with them.
    Mod::StructStyles(0) = {0x0000FF, 0, 2, 1, true};  // red
    Mod::StructStyles(1) = {0xFF0000, 0, 2, 6, true};  // blue
    Mod::StructStyles(2) = {0x008000, 1, 1, 2, true};  // green, dashed
    Mod::StructAxes = {2, 0, 1, true};
    ASSERT_EQ(Mod::McmcCount, 1);
    EXPECT_EQ(Mod::McmcProfiles[0].Name, "mcmcAu");
    w.Text1.setText("20");
    w.Text2.setText("0");
    w.Text3.setText("120");
    driver.click(w.Command8);
    const vb::Picture pic = forms::pictureOf(w.Picture1);
    // Red pixels inside the frame (ARGB).
    int red = 0;
    const int x0 = static_cast<int>(pic.width * L / 6500), x1 = static_cast<int>(pic.width * (L + W) / 6500);
    const int y0 = static_cast<int>(pic.height * T / 5000), y1 = static_cast<int>(pic.height * (T + H) / 5000);
    for (int y = std::max(0, y0); y <= std::min(pic.height - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(pic.width - 1, x1); ++x) {
            const std::uint32_t p = pic.pixels[static_cast<std::size_t>(y * pic.width + x)];
            if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80) ++red;
        }
    EXPECT_GT(red, 20);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plotstructure-drawing.png").empty());
}

}  // namespace

namespace {

// The engine's fit of the nickel-gold film on silicon with its Bayesian estimate: the profile
// table and the three uncertainty files it wrote beside it.
class EngineUncertaintyProfiles : public BestStructureDrawing {
  protected:
    // The example's run with the uncertainty files of the same fit with the estimate beside
    // its own table, its batch opened and the window shown by its key.
    plotstructure& openOnEstimate() {
        copyExampleRun("ni-au-on-si");
        for (const char* f : {"mcmc0101.dat", "mcmc0102.dat", "mcmc0103.dat"})
            copyInto((fs::path(TALVO_TEST_DATA_DIR) / f).string(), f);
        start();
        chooseBatch("nias.spc");
        return redLines(show<plotstructure>("Struc-Mol"));
    }
    // The file's lines as four numbers each, read without the window's reader.
    static std::vector<std::array<double, 4>> Numbers(const std::string& path) {
        std::vector<std::array<double, 4>> rows;
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream items(line);
            std::array<double, 4> r{};
            items >> r[0] >> r[1] >> r[2] >> r[3];
            rows.push_back(r);
        }
        return rows;
    }
};

TEST_F(EngineUncertaintyProfiles, AreReadWholeAndTheirMeansAddUpToTheWholeAtEveryDepth) {
    plotstructure& w = openOnEstimate();
    ASSERT_EQ(w.State.NumCurves, 3);
    ASSERT_EQ(Mod::McmcCount, 3);
    const char* titles[] = {"mcmcNi", "mcmcAu", "mcmcSi"};
    for (int k = 0; k < 3; ++k) {
        const Mod::McmcProfileRec& p = Mod::McmcProfiles[static_cast<std::size_t>(k)];
        EXPECT_EQ(p.Name, titles[k]);
        const auto rows = Numbers((fs::path(TALVO_TEST_DATA_DIR) / ("mcmc010" + std::to_string(k + 1) + ".dat")).string());
        ASSERT_EQ(p.points(), static_cast<int>(rows.size())) << titles[k];
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_FLOAT_EQ(p.Depth[i], static_cast<float>(rows[i][0])) << titles[k] << " line " << i + 1;
            EXPECT_FLOAT_EQ(p.Mean[i], static_cast<float>(rows[i][1])) << titles[k] << " line " << i + 1;
            EXPECT_FLOAT_EQ(p.Lower[i], static_cast<float>(rows[i][2])) << titles[k] << " line " << i + 1;
            EXPECT_FLOAT_EQ(p.Upper[i], static_cast<float>(rows[i][3])) << titles[k] << " line " << i + 1;
        }
    }
    // Every sample of the chain is a whole structure, so the means of the three elements add
    // up to 100 % wherever the chain has been (the files share their depths); the fitted
    // surface composition lies inside each band.
    const Mod::McmcProfileRec& ni = Mod::McmcProfiles[0];
    int sampled = 0;
    for (int i = 0; i < ni.points(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        ASSERT_FLOAT_EQ(Mod::McmcProfiles[1].Depth[k], ni.Depth[k]);
        const double sum = static_cast<double>(ni.Mean[k]) + Mod::McmcProfiles[1].Mean[k] + Mod::McmcProfiles[2].Mean[k];
        if (sum > 0) {
            EXPECT_NEAR(sum, 100, 0.01) << "depth " << ni.Depth[k];
            ++sampled;
        }
    }
    EXPECT_GT(sampled, 100) << "the chain covers the film and the substrate below it";
    // The surface composition of the fit that wrote the bands (its own table, the second row
    // of numbers: depth, then Ni, Au, Si) lies inside each band.
    std::ifstream estimate(fs::path(TALVO_TEST_DATA_DIR) / "niap01.dat");
    std::string row;
    for (int i = 0; i < 10; ++i) std::getline(estimate, row);
    std::istringstream surface(row);
    double depth = 0, fittedConc[3] = {};
    surface >> depth >> fittedConc[0] >> fittedConc[1] >> fittedConc[2];
    ASSERT_GT(fittedConc[0], 0);
    for (int k = 0; k < 3; ++k) {
        const Mod::McmcProfileRec& p = Mod::McmcProfiles[static_cast<std::size_t>(k)];
        const double fitted = fittedConc[k];
        EXPECT_LE(p.Lower[0], fitted) << titles[k];
        EXPECT_GE(p.Upper[0], fitted) << titles[k];
    }

    // On the screen: the film's three curves with their bands.
    Mod::StructStyles(0) = {0x0000FF, 0, 2, 6, true};
    Mod::StructStyles(1) = {0xC00000, 0, 2, 6, true};
    Mod::StructStyles(2) = {0x008000, 0, 2, 6, true};
    for (int c = 3; c < 6; ++c) Mod::StructStyles(c) = {Mod::StructStyles(c - 3).Colour, 2, 1, 6, true};
    Mod::StructAxes = {2, 0, 1, true};
    w.Text1.setText("800");
    w.Text2.setText("0");
    w.Text3.setText("110");
    driver.click(w.Command8);
    EXPECT_GT(forms::testkit::inkPixels(w.Picture1), 1000);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plotstructure-engine-bands.png").empty());
}

}  // namespace
