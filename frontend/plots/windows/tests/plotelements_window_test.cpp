// The elemental-profile plot driven as a user would over the point-by-point profiles the
// engine wrote for its nickel-gold-on-silicon example, opened by the toolbar key "ele":
// opening and Refresh, the element choice, the depth unit, Apply, the re-read of files chosen
// in the picker, the drawing on a recording canvas, the mouse and the regions of interest,
// the "C" tables, printing, Exit and the layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/forms/canvas.hpp"
#include "frontend/forms/picture.hpp"
#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/layout_check.hpp"
#include "frontend/plots/windows/tests/viewer_test_setup.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/plots/depth_rois.hpp"
#include "frontend/plots/elem_curves.hpp"
#include "frontend/plots/elem_profiles.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/plotelements.hpp"
#include "frontend/plots/windows/roiel.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/tools/windows/file_picker_windows.hpp"

namespace {

namespace fs = std::filesystem;
using forms::Primitive;

constexpr const char* kExample = "ni-au-on-si-pointwise";

class PlotElementsWindow : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        vb::setClipboard(&clipboard);
        forms::Printer().EndDoc();
        forms::Printer().setFileName("");
    }
    void TearDown() override {
        WindowTest::TearDown();
        vb::setClipboard(nullptr);
    }
    // The key "ele" on the open batch.
    plotelements& show() {
        press("ele");
        EXPECT_TRUE(forms::isLoaded<plotelements>());
        return forms::the<plotelements>();
    }
    plotelements& open() {
        startOnExample(kExample, "nias.spc");
        return show();
    }
    // The points of one of the engine's profiles: its lines after the seven head lines.
    int points(const std::string& name) const {
        std::ifstream in(fs::path(data) / name);
        std::string line;
        int n = 0;
        for (int i = 0; std::getline(in, line); ++i) n += i >= 7 && !line.empty();
        return n;
    }
    static std::unique_ptr<forms::Canvas> recording() {
        auto c = std::make_unique<forms::Canvas>(std::make_unique<forms::RecordingBackend>(670, 500));
        c->Scale(0, 0, 6700, 5000);
        c->setFontName("Arial");
        c->setFontSize(10);
        return c;
    }
    static const std::vector<Primitive>& items(forms::Canvas& c) {
        return static_cast<forms::RecordingBackend&>(c.backend()).items;
    }
    vb::MemoryClipboard clipboard;
};

TEST_F(PlotElementsWindow, OpensOnTheEnginesProfilesAndChoosesElements) {
    plotelements& w = open();
    EXPECT_TRUE(Mod::WindowRect(Mod::Win::plotelements).Open);
    // The sample's three profiles, Ni, Au and Si.
    ASSERT_EQ(Mod::NumElemCurves, 3);
    EXPECT_EQ(Mod::ElemCurves[0].NumPoints, points("ni010101.dat")) << "the engine's walk is read whole";
    EXPECT_EQ(w.Caption(), "QVRplot - Elemental Profiles:  Sample 1; files: bsfe.DAT = ni01fe.DAT");
    EXPECT_EQ(w.Combo1.ListCount(), 4);
    EXPECT_EQ(w.Combo1.List(3), "Si");
    EXPECT_EQ(w.Text1.Text(), vb::Str(Mod::ElemXmax));
    EXPECT_EQ(Mod::PrintLayout, 5);
    EXPECT_GT(forms::testkit::inkPixels(w.Picture1), 500) << "axes and curves are drawn";
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plotelements-window.png").empty());

    driver.select(w.Combo1, 3);
    ASSERT_EQ(Mod::NumElemCurves, 1);
    EXPECT_EQ(Mod::ElemCurves[0].Title, "Si 01 01");
    driver.select(w.Combo1, 0);
    EXPECT_EQ(Mod::NumElemCurves, 3);
}

TEST_F(PlotElementsWindow, DepthUnitApplyAndLayout) {
    plotelements& w = open();
    // The user's range (the boxes' Apply).
    Mod::ElemXmin = 0;
    Mod::ElemXmax = 5000;
    driver.click(w.Command10);
    EXPECT_EQ(w.Command10.Caption(), "10^15 atoms/cm^2");
    EXPECT_EQ(w.Label1.Caption(), "Depth");
    driver.click(w.Command10);
    EXPECT_EQ(w.Command10.Caption(), "(nm)");
    EXPECT_FLOAT_EQ(Mod::ElemXmax, std::nearbyint(Mod::ElemXmax)) << "back in whole numbers";
    EXPECT_NEAR(Mod::ElemXmax, 5000, 10);

    w.Text1.setText("5");
    w.Text3.setText("0");
    w.Text4.setText("3");
    driver.click(w.Command8);
    EXPECT_EQ(w.Text1.Text(), "10");
    EXPECT_FLOAT_EQ(Mod::ElemYmax, 1);
    EXPECT_FLOAT_EQ(Mod::ElemYmin, 0) << "the bottom keeps a span of 1 below the top";
    EXPECT_FALSE(w.AutoMax);

    const float top = w.Command7.Top();
    w.setHeight(3900);
    EXPECT_FLOAT_EQ(w.Command7.Top(), top) << "no layout at 4000 twips or less";
    w.setHeight(8000);
    // The bottom row just above the bottom of the client area, the range frame 830 above it.
    EXPECT_LE(w.Command7.Top() + w.Command7.Height(), w.ScaleHeight());
    EXPECT_GE(w.Command7.Top() + w.Command7.Height(), w.ScaleHeight() - 600);
    EXPECT_FLOAT_EQ(w.Frame1.Top(), w.Command7.Top() - 830);
}

TEST_F(PlotElementsWindow, ChosenFilesAreReadAgainAndAFailedOneDropped) {
    plotelements& w = open();
    ASSERT_TRUE(w.Visible());
    ASSERT_TRUE(choose(w, "mnuOpen"));
    ASSERT_TRUE(forms::isLoaded<DLG_ElemFiles>());
    DLG_ElemFiles& d = forms::the<DLG_ElemFiles>();
    ASSERT_EQ(d.File1.ListCount(), 3);
    // The first of two chosen files gone before OK: the plot reads one curve.
    fs::remove(fs::path(data) / "ni010101.dat");
    driver.select(d.File1, 0);
    d.File1_KeyDown(Mod::Pickers::kKeyCtrl);
    driver.select(d.File1, 1);
    d.File1_KeyUp(Mod::Pickers::kKeyCtrl);
    driver.boxes.answerBox(vb::vbOK, "Error reading file ni010101.dat");
    driver.click(d.Command1);
    ASSERT_EQ(Mod::NumElemCurves, 1);
    EXPECT_EQ(Mod::ElemCurves[0].FileName, "ni010102.dat");
    EXPECT_EQ(Mod::ElemCurves[0].Title, "Au 01 01");
    EXPECT_EQ(Mod::ElemStyles(0).LineStyle, 5);
}

TEST_F(PlotElementsWindow, DrawingOnARecordingCanvas) {
    plotelements& w = open();
    // A small curve of the test's own in place of the engine's, drawn by hand below.
    Mod::NumElemCurves = 1;
    Mod::ElemCurve& c = Mod::ElemCurves[0];
    c.DepthTFU.ReDim(0, 11);
    c.DepthNm.ReDim(0, 11);
    c.Conc.ReDim(0, 11);
    for (int i = 0; i < 12; ++i) {
        c.DepthTFU(i) = static_cast<float>(10 * i);
        c.Conc(i) = i == 11 ? 500.0f : 2.0f;  // the last point far above the top
    }
    c.NumPoints = 12;
    c.Title = "X 01 01";
    Mod::ElemXmin = 0;
    Mod::ElemXmax = 100;
    Mod::ElemAxes.SymbolSpacing = 3;
    Mod::ElemAxes.Legend = true;
    Mod::CurveStyle& s = Mod::ElemStyles(0);
    s.LineStyle = 0;
    s.LineWidth = 1;
    s.Symbol = 2;
    s.Shown = true;
    s.Colour = 0x0000FF;
    auto canvas = recording();
    w.drawit(*canvas, 0, 10, 1);
    std::vector<Primitive> curve;
    for (const Primitive& p : items(*canvas))
        if (p.color == 0x0000FF) curve.push_back(p);
    ASSERT_FALSE(curve.empty());
    // The segment to the point at depth 110 and value 500 ends on the frame's corner.
    float maxX = 0, minY = 1e9f;
    for (const Primitive& p : curve) {
        maxX = std::max({maxX, p.x1, p.x2});
        minY = std::min({minY, p.y1, p.y2});
    }
    EXPECT_FLOAT_EQ(maxX, w.PlotLeft + w.PlotWidth);
    EXPECT_FLOAT_EQ(minY, w.PlotTop);
    // Square symbols on points 4 and 9 only (every fifth point).
    int boxes = 0;
    for (const Primitive& p : curve)
        if (p.kind == Primitive::Box) ++boxes;
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(canvas->DrawWidth(), 1) << "the width is given back after the symbols";

    s.Shown = false;
    auto hidden = recording();
    w.drawit(*hidden, 0, 10, 1);
    for (const Primitive& p : items(*hidden)) EXPECT_NE(p.color, 0x0000FF) << "no line, no symbol";
    w.axes(*hidden, "Depth 10^15 at/cm2", 0, 100, "Atomic %", 0, 10);
    bool legend = false;
    for (const Primitive& p : items(*hidden))
        legend = legend || (p.kind == Primitive::Text && p.text == "X 01 01" && p.color == 0x0000FF);
    EXPECT_TRUE(legend) << "the legend keeps the hidden curve in its colour";

    auto empty = recording();
    w.drawit(*empty, 5, 5, 1);
    EXPECT_TRUE(items(*empty).empty()) << "an empty vertical range draws nothing";
    Mod::ElemXmax = Mod::ElemXmin;
    w.drawit(*empty, 0, 10, 1);
    EXPECT_FLOAT_EQ(w.XScale, w.PlotWidth);
}

TEST_F(PlotElementsWindow, ClicksSetTheRegionsOfInterestInTurn) {
    plotelements& w = open();
    Mod::ElemXmin = 0;
    Mod::ElemXmax = 200;
    Mod::ElRoINextBound = 0;
    w.GraphUpdate();  // XScale for the range
    ASSERT_FLOAT_EQ(w.XScale, w.PlotWidth / 200);
    const float x50 = w.PlotLeft + 50 * w.XScale;
    w.Picture1_MouseDown(1, x50, 1000);
    EXPECT_EQ(Mod::ElRoINextBound, 1);
    EXPECT_FLOAT_EQ(Mod::ElRoIDepths(1), 50);
    w.Picture1_MouseDown(1, w.PlotLeft - 300, 1000);
    EXPECT_FLOAT_EQ(Mod::ElRoIDepths(2), 0) << "left of the frame: the range's start";
    ROIel& roi = forms::the<ROIel>();
    EXPECT_EQ(roi.Check3(0).Value(), 1);
    w.Picture1_MouseDown(2, x50, 1000);
    EXPECT_EQ(Mod::ElRoINextBound, 2) << "only the left button";
    Mod::ElRoINextBound = 12;
    w.Picture1_MouseDown(1, x50, 1000);
    EXPECT_EQ(Mod::ElRoINextBound, 1) << "after edge 12 comes edge 1";
}

TEST_F(PlotElementsWindow, TheRoITableOverTheSelectedSamples) {
    // A second sample of the same measurement, its profiles the first one's under its code.
    copyExampleRun(kExample);
    write("nias.spc", "nias.dat 15.5 nias nias\nnias.dat 15.5 nias nias\n");
    for (const char* f : {"ni010101.dat", "ni010102.dat", "ni010103.dat"}) {
        std::string name = f;
        name.replace(2, 2, "02");
        copyInto((fs::path(data) / f).string(), name);
    }
    start();
    chooseBatch("nias.spc");
    ::QVRcontrol& main = forms::the<::QVRcontrol>();
    ASSERT_EQ(main.Combo1.ListCount(), 2);
    plotelements& w = show();
    // Setup > "QVR.&ORD": both samples selected.
    ASSERT_TRUE(choose(main, "mnuORD"));
    ASSERT_TRUE(forms::isLoaded<QVRordEditor>());
    QVRordEditor& ord = forms::the<QVRordEditor>();
    ASSERT_GE(ord.List1.ListCount(), 2);
    for (int i = 0; i < ord.List1.ListCount(); ++i) ord.List1.setSelected(i, i < 2);
    ASSERT_TRUE(Mod::QVRcontrol::Combo1Clipboard) << "as the program starts";
    // A selection that leaves the sample out (without qvr.ord the engine runs every sample).
    write("qvr.ord", "0\n");
    w.Label10_MouseDown(2);
    const std::string table = clipboard.getText();
    const std::size_t rows = table.find("Samples\n");
    ASSERT_NE(rows, std::string::npos);
    const std::string samples = table.substr(rows + 8);
    EXPECT_EQ(samples.rfind(" 1\t", 0), 0u) << samples;
    EXPECT_NE(samples.find(" 2\t"), std::string::npos) << samples;
    EXPECT_EQ(Mod::CurSample, 1) << "the starting sample is current again";
    EXPECT_EQ(main.Combo1.ListIndex(), 0) << "and the main window shows it";
    EXPECT_TRUE(Mod::QVRcontrol::Combo1Clipboard);
}

TEST_F(PlotElementsWindow, ThePrintedPageIsPlacedByTheLayout) {
    plotelements& w = open();
    Mod::PrintLayout = 3;
    auto page = recording();
    w.printOn(*page);
    EXPECT_FLOAT_EQ(page->ScaleLeft(), -100) << "the bottom-left quarter";
    EXPECT_FLOAT_EQ(page->ScaleTop(), -5100);
    bool title = false, screenTitle = false;
    for (const Primitive& p : items(*page)) {
        title = title || p.text == "Depth 10^15 atoms/cm2";
        screenTitle = screenTitle || p.text == "Depth 10^15 at/cm2";
    }
    EXPECT_TRUE(title);
    EXPECT_FALSE(screenTitle) << "the paper spells the unit out";
    EXPECT_EQ(page->DrawWidth(), 4) << "lines four times as wide";
}

TEST_F(PlotElementsWindow, CopyTablesPrintingAndExit) {
    plotelements& w = open();
    // No printer chosen: the printer dialog asks for the file, and the user cancels it.
    driver.boxes.answerPrinter(std::nullopt);
    driver.boxes.answerBox(vb::vbOK, "Printer error:  probably no printer defined");
    choose(w, "mnuprintpage");
    EXPECT_EQ(driver.boxes.boxes.back().title, "PlotElements.mnuPrintPage");

    w.Label10_MouseDown(1);
    int sample = 1;
    ROIel& roi = forms::the<ROIel>();
    EXPECT_EQ(clipboard.getText(), roi.GetRoIelTitle(sample) + "\n" + roi.GetRoIelValues(sample));

    ASSERT_TRUE(Mod::QVRcontrol::Combo1Clipboard) << "as the program starts";
    // A selection that leaves the sample out (without qvr.ord the engine runs every sample).
    write("qvr.ord", "0\n");
    w.Label10_MouseDown(2);
    const std::string table = clipboard.getText();
    EXPECT_EQ(table.rfind("Filenames\t", 0), 0u);
    EXPECT_NE(table.find("Titles\t"), std::string::npos);
    EXPECT_EQ(table.substr(table.size() - 8), "Samples\n") << "no sample selected: headings only";
    EXPECT_EQ(Mod::CurSample, 1);
    EXPECT_TRUE(Mod::QVRcontrol::Combo1Clipboard) << "put back as it was";

    ASSERT_TRUE(forms::isLoaded<ROIel>());
    driver.click(w.Command7);
    EXPECT_FALSE(forms::isLoaded<plotelements>());
    EXPECT_FALSE(forms::isLoaded<ROIel>());
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::plotelements).Open);
}

// A range that shows nothing of the engine's profiles, closed with the window and opened
// again by the key: the window opens on the profiles' whole depth, as the first time.
TEST_F(PlotElementsWindow, KeptRangePastTheProfilesGivesWayToTheirWholeDepth) {
    plotelements& w = open();
    // The deepest point of the engine's first profile, the nickel's (first column of its last
    // line): the first range ends there.
    float deepest = 0;
    {
        std::ifstream in(fs::path(data) / "ni010101.dat");
        std::string line, last;
        while (std::getline(in, line))
            if (line.find_first_not_of(' ') != std::string::npos) last = line;
        std::istringstream(last) >> deepest;
    }
    ASSERT_GT(deepest, 10000);
    EXPECT_FLOAT_EQ(Mod::ElemXmax, deepest);
    w.Text1.setText("30000");
    w.Text2.setText("20000");
    driver.click(w.Command8);
    ASSERT_FLOAT_EQ(Mod::ElemXmin, 20000);
    driver.click(w.Command7);
    ASSERT_FALSE(forms::isLoaded<plotelements>());
    plotelements& again = show();
    EXPECT_FLOAT_EQ(Mod::ElemXmin, 0);
    EXPECT_FLOAT_EQ(Mod::ElemXmax, deepest);
    EXPECT_FLOAT_EQ(static_cast<float>(vb::Val(again.Text2.Text())), 0);
    EXPECT_FLOAT_EQ(static_cast<float>(vb::Val(again.Text1.Text())), deepest);
    EXPECT_GT(Mod::ElemYmax, 100) << "the top follows the profiles";
    EXPECT_GT(forms::testkit::inkPixels(again.Picture1), 500);
}

// The range boxes filled from the engine's profiles, at the program's screen sizes: each
// number is shown whole, the top of three figures and three decimals among them.
class PlotElementsOnScreens : public PlotElementsWindow,
                              public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(PlotElementsOnScreens, RangeBoxesShowTheirNumbersWhole) {
    copyExampleRun(kExample);
    Talvo_MDI& frame = start();
    ASSERT_TRUE(forms::testkit::maximiseOnScreen(frame, GetParam().first, GetParam().second));
    chooseBatch("nias.spc");
    plotelements& w = show();
    ASSERT_GT(Mod::ElemYmax, 100);
    EXPECT_FLOAT_EQ(static_cast<float>(vb::Val(w.Text3.Text())), Mod::ElemYmax);
    EXPECT_FLOAT_EQ(static_cast<float>(vb::Val(w.Text1.Text())), Mod::ElemXmax);
    EXPECT_EQ(viewertest::screenFaults(w), "");
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plotelements-" + std::to_string(GetParam().first) + ".png").empty());
}

INSTANTIATE_TEST_SUITE_P(Screens, PlotElementsOnScreens,
                         ::testing::Values(std::pair<int, int>{1600, 1000}, std::pair<int, int>{1280, 800}),
                         [](const auto& info) { return std::to_string(info.param.first); });

}  // namespace
