// The PIGE plot driven as a user would, on a yield curve our engine wrote for a resonance
// scan: the reload, the automatic range, the drawn axes and curves, Apply and the buttons.

#include "frontend/plots/windows/plot_pige.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/plots/windows/tests/viewer_test_setup.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/fit_plot_links.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/plots/windows/roifit.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/vb.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Mod;

class PlotPIGEWindow : public viewertest::ViewerWindowTest {
  protected:
    void SetUp() override {
        ViewerWindowTest::SetUp();
        // The resonance scan our engine ran: its batch opened as a user opens it. The check of
        // the geometry's cross-section file notes the file's unit keyword; Cancel silences it.
        copyExampleRun("nrp-al");
        driver.boxes.answerFile(vb::FileDialogAnswer{(dir / "alm.spc").string(), 1});
        driver.boxes.answerBox(vb::vbCancel, "Non-Rutherford file starts with mbarn/sr keyword");
        choose(forms::the<::QVRcontrol>(), "mnuOpenBatch");
        // The checks below count the boxes of the steps they test.
        driver.boxes.boxes.clear();
        // The curves' colours and the axes as a user sets them in the style dialogs.
        PIGEStyles(0).Colour = 0x0000FF;  // data red
        PIGEStyles(1).Colour = 0xFF0000;  // fit blue
        FitAxes.AxesWidth = 1;
        FitAxes.SymbolSpacing = 1;
        FitAxes.Legend = true;
    }
    // The data-and-fit key: for a sample with a PIGE spectrum it opens the PIGE plot beside
    // the data-and-fit plot.
    Plot_PIGE& open() {
        press("Fit");
        EXPECT_TRUE(forms::isLoaded<Plot_PIGE>());
        return forms::the<Plot_PIGE>();
    }
    std::vector<forms::Primitive> drawing(Plot_PIGE& w) {
        std::vector<forms::Primitive> items;
        w.Picture1.record(&items);
        w.Picture1.Cls();
        w.GraphUpdate();
        w.Picture1.record(nullptr);
        return items;
    }
};

TEST_F(PlotPIGEWindow, EngineYieldCurveIsReadAndDrawn) {
    Plot_PIGE& w = open();
    EXPECT_EQ(w.Caption(), "QVR PIGE plot - Data Fit:  Sample 1");
    EXPECT_EQ(w.Combo3.ListCount(), 1);
    EXPECT_EQ(w.Combo3.Text(), "alm.dat");
    ASSERT_EQ(FitSpectra(0).nchan, 151);
    EXPECT_EQ(FitSpectra(0).DataLabel, "almf0101.dat.Expt");
    EXPECT_TRUE(w.mnuplot.Enabled());
    // Load's first range 0..512 is cut to the curve's 151 points; the top is the largest
    // value the engine wrote, data or fit.
    float top = 0;
    for (int i = 0; i < 151; ++i) top = std::max({top, FitSpectra(0).Data(i), FitSpectra(0).Fit(i)});
    EXPECT_FLOAT_EQ(FitYmax, top);
    EXPECT_EQ(w.Text3.Text(), Mod::PlotPIGE::BoxText(top));
    const float step = 4096.0f / 151;  // the frame's width over the points drawn
    EXPECT_FLOAT_EQ(w.View.XScale, step);
    const std::vector<forms::Primitive> items = drawing(w);
    std::vector<std::string> texts;
    int dataLines = 0, fitLines = 0;
    for (const auto& p : items) {
        if (p.kind == forms::Primitive::Text) texts.push_back(p.text);
        if (p.kind == forms::Primitive::Line && p.color == 0x0000FF) ++dataLines;
        if (p.kind == forms::Primitive::Line && p.color == 0xFF0000) ++fitLines;
    }
    for (const char* t : {"Channel", " 0", " 151", "almf0101.dat.Expt", "almf0101.dat.Fit"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    EXPECT_GT(fitLines, 2 * 150);  // a step and a riser per point
    EXPECT_GT(dataLines, 150);     // the symbols
    // The cursor over point 40 reads it.
    w.Picture1.MouseMove(0, 0, 885 + step * 40 + 5, 620);
    EXPECT_EQ(w.Label3.Caption(), "40");
    EXPECT_EQ(w.Label4.Caption(), Mod::PlotPIGE::BoxText(std::floor(top)));
    w.Move(0, 2600, 12000, 6900);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plot-pige.png").empty());
}

TEST_F(PlotPIGEWindow, ApplyLogAndZoomRedrawWithTheBoxes) {
    Plot_PIGE& w = open();
    w.Text1.setText("100");
    w.Text2.setText("20");
    w.Text3.setText("50");
    w.Text5.setText("0");
    driver.click(w.Command8);
    EXPECT_FLOAT_EQ(FitXmax[0], 100);
    EXPECT_FLOAT_EQ(FitXmin[0], 20);
    EXPECT_FALSE(w.View.AutoScaleY);
    driver.click(w.Command5);  // x/2
    EXPECT_EQ(w.Text1.Text(), "80");
    EXPECT_EQ(w.Text2.Text(), "40");
    driver.click(w.Command11);
    EXPECT_EQ(w.Command11.Caption(), "lin(y)");
    EXPECT_TRUE(w.View.LogY);
    driver.click(w.Command9);
    EXPECT_FALSE(forms::isLoaded<Plot_PIGE>());
    EXPECT_FALSE(WindowRect(Win::Plot_PIGE).Open);
}

TEST_F(PlotPIGEWindow, PrintsToPdfAndRefusesWithoutPrinter) {
    Plot_PIGE& w = open();
    forms::Printer().setFileName("");
    // No printer chosen: the printer dialog asks for the file, and the user cancels it.
    driver.boxes.answerPrinter(std::nullopt);
    driver.boxes.answerBox(vb::vbOK, "Printer error");
    w.findMenu("mnufile")->find("mnuPrintpage")->choose();
    ASSERT_EQ(driver.boxes.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes.boxes[0].prompt, "Printer error:  probably no printer defined");
    EXPECT_EQ(driver.boxes.boxes[0].title, "PlotPIGE.mnuPrintPage");

    forms::Printer().setFileName((dir / "pige.pdf").string());
    PrintLayout = 5;
    std::vector<forms::Primitive> drawn;
    forms::Printer().record(&drawn);
    w.mnuprintpage_Click();
    forms::Printer().record(nullptr);
    forms::Printer().setFileName("");
    EXPECT_FLOAT_EQ(forms::Printer().ScaleLeft(), -100);
    EXPECT_FLOAT_EQ(forms::Printer().ScaleWidth(), 6200);
    EXPECT_FLOAT_EQ(forms::Printer().ScaleHeight(), 5200);
    int axesLines = 0, fitLines = 0;
    for (const forms::Primitive& p : drawn) {
        if (p.kind == forms::Primitive::Line && p.color == forms::vbBlack && p.drawWidth == 2) ++axesLines;
        if (p.kind == forms::Primitive::Line && p.color == 0xFF0000) ++fitLines;
    }
    EXPECT_GE(axesLines, 12);  // two edges and ten ticks
    EXPECT_GT(fitLines, 300);
    EXPECT_TRUE(fs::exists(dir / "pige.pdf"));
}

TEST_F(PlotPIGEWindow, NoAssociationDrawsNothing) {
    Plot_PIGE& w = open();
    // The association broken in the main window: Spectra > Break Association on it.
    ::QVRcontrol& main = forms::the<::QVRcontrol>();
    driver.select(main.List3, 0);
    choose(main, "mnuRemoveAssociation");
    ASSERT_EQ(main.List3.ListCount(), 0);
    // Warnings on again (the opening's Cancel silenced them): a click on the main window's
    // "Warnings not shown".
    driver.click(main.Label19);
    ASSERT_TRUE(WarningsShown);
    driver.boxes.answerBox(vb::vbOK, "No Associated Spectra");
    EXPECT_TRUE(drawing(w).size() <= 1u);  // at most the clearing
    ASSERT_EQ(driver.boxes.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes.boxes[0].prompt,
              "No Associated Spectra to Plot (press Cancel to silence this message)");
    EXPECT_EQ(driver.boxes.boxes[0].title, "PlotPIGE.GraphUpdate");
}

TEST_F(PlotPIGEWindow, ChangeOfSampleRefreshesTheOpenWindow) {
    // A batch of two samples of the same scan, the second not run yet.
    write("alm2.spc", "alm.dat 10.0 alm alm\nalm.dat 10.0 alm alm\n");
    chooseBatch("alm2.spc");
    Plot_PIGE& w = open();
    EXPECT_EQ(w.Caption(), "QVR PIGE plot - Data Fit:  Sample 1");
    ::QVRcontrol& main = forms::the<::QVRcontrol>();
    ASSERT_EQ(main.Combo1.ListCount(), 2);
    driver.key(main.Combo1, 0x01000013);  // Up: the next sample
    ASSERT_EQ(CurSample, 2);
    EXPECT_EQ(w.Caption(), "QVR PIGE plot - Data Fit:  Sample 2");
}

TEST_F(PlotPIGEWindow, DataFitPlotsReloadReadsThroughTheWindowsReader) {
    open();
    ASSERT_TRUE(PlotFit::ReadPIGE) << "the program's start-up links the window's reader";
    FitSpectra(0).nchan = 0;
    PlotFit::ReadPIGE(FitSpectra(0));
    EXPECT_EQ(FitSpectra(0).nchan, 151);
}

TEST_F(PlotPIGEWindow, PressesOnThePlotSetFitRoIsWhoseRectanglesStandOverIt) {
    Plot_PIGE& w = open();
    // The data-and-fit plot the key opened beside it and the window follow the fit RoIs
    // while open.
    ASSERT_EQ(Mod::fitPlots().size(), 2u);
    Mod::FitRoISSU = true;
    w.findMenu("mnutools")->find("mnuROIs")->Click();
    EXPECT_FALSE(Mod::FitRoISSU);
    ASSERT_TRUE(forms::isLoaded<ROIfit>());
    ROIfit& r = forms::the<ROIfit>();

    // 4096 / 151 units a point from point 0 at x 885: presses over points 20 and 60.
    const float step = 4096.0f / 151;
    const int first = Mod::FitRoINextBound;
    w.Picture1.MouseDown(forms::vbRightButton, 0, 885 + step * 20, 1000);
    EXPECT_EQ(Mod::FitRoINextBound, first) << "only the left button sets an edge";
    w.Picture1.MouseDown(forms::vbLeftButton, 0, 885 + step * 20, 1000);
    const int a = Mod::FitRoINextBound;
    EXPECT_EQ(Mod::FitRoIChannels(a), 20);
    EXPECT_EQ(r.Text4(a - 1).Text(), "20");
    EXPECT_EQ(r.Text4(a % 12).BackColor(), forms::vbYellow) << "the box the next press fills";
    w.Picture1.MouseDown(forms::vbLeftButton, 0, 885 + step * 60 + 4, 1000);
    const int b = Mod::FitRoINextBound;
    ASSERT_EQ(b, a % 12 + 1);
    EXPECT_EQ(Mod::FitRoIChannels(b), 60);
    const int roi = (b - 1) / 2;
    EXPECT_EQ(r.Check3(roi).Value(), 1);

    // The recompute placed the RoI's rectangle over points 20 to 60 of the picture.
    if (a % 2 == 1) {
        ASSERT_TRUE(w.Shape1(roi).Visible());
        const float perUnit = w.Picture1.Width() / w.Picture1.ScaleWidth();
        EXPECT_NEAR(w.Shape1(roi).Left(), (885 + step * 20) * perUnit, 1.5 * perUnit);
        EXPECT_NEAR(w.Shape1(roi).Width(), step * 40 * perUnit, 1.5 * perUnit);
    }
    // Unticked in the RoI window: the rectangle goes.
    r.Check3(roi).setValue(0);
    w.Check1.setValue(!w.Check1.Value());
    EXPECT_FALSE(w.Shape1(roi).Visible());

    w.Unload();
    EXPECT_EQ(Mod::fitPlots().size(), 1u) << "the data-and-fit plot alone";
}

TEST_F(PlotPIGEWindow, CopyAndFontActOnThePicture) {
    vb::MemoryClipboard clipboard;
    vb::setClipboard(&clipboard);
    Plot_PIGE& w = open();
    w.findMenu("mnufile")->find("mnucopy")->Click();
    const vb::Picture& copied = clipboard.picture();
    EXPECT_GT(copied.width, 700) << "the whole picture, in pixels";
    EXPECT_EQ(copied.pixels.size(), static_cast<std::size_t>(copied.width) * copied.height);
    // Cancel keeps the font; a choice goes to the picture and to the fit plots' font record.
    driver.boxes.answerFont(std::nullopt);
    const std::string before = w.Picture1.Font().Name;
    w.findMenu("mnuoptions")->find("mnuFont")->Click();
    EXPECT_EQ(w.Picture1.Font().Name, before);
    vb::FontSpec f;
    f.name = "Courier";
    f.size = 12;
    f.bold = true;
    driver.boxes.answerFont(f);
    w.findMenu("mnuoptions")->find("mnuFont")->Click();
    EXPECT_EQ(w.Picture1.Font().Name, "Courier");
    EXPECT_EQ(FitFont.Name, "Courier");
    EXPECT_EQ(FitFont.Size, 12);
    EXPECT_TRUE(FitFont.Bold);
    vb::setClipboard(nullptr);
}

// The font chosen in the window, Exit, and the key again: the picture and the printer take
// the fit plots' kept font whole, strike-through and underline too.
TEST_F(PlotPIGEWindow, OpeningRestoresTheKeptFontOnPictureAndPrinter) {
    Plot_PIGE& w = open();
    vb::FontSpec f;
    f.name = "DejaVu Serif";
    f.size = 11;
    f.strikethru = true;
    f.underline = true;
    driver.boxes.answerFont(f);
    w.findMenu("mnuoptions")->find("mnuFont")->Click();
    ASSERT_TRUE(FitFont.Strikethru);
    driver.click(w.Command9);
    ASSERT_FALSE(forms::isLoaded<Plot_PIGE>());
    forms::Printer().setFont(forms::FontSpec{});
    Plot_PIGE& again = open();
    for (const forms::FontSpec& shown : {again.Picture1.Font(), forms::Printer().Font()}) {
        EXPECT_EQ(shown.Name, "DejaVu Serif");
        EXPECT_FLOAT_EQ(shown.Size, 11);
        EXPECT_FALSE(shown.Bold);
        EXPECT_TRUE(shown.Strikethru);
        EXPECT_TRUE(shown.Underline);
    }
}

TEST_F(PlotPIGEWindow, TheReadOutShowsThePIGEEntryUnderTheCursor) {
    Plot_PIGE& w = open();
    ASSERT_EQ(FitSpectra(0).nchan, 151);
    // Over point 10 (4096 / 151 units a point): the channel and the entry's own data and fit
    // there.
    const float step = 4096.0f / 151;
    w.Picture1.MouseMove(0, 0, 885 + step * 10 + 13, 2000);
    EXPECT_EQ(w.Label10(0).Caption(), "Chan: 10");
    EXPECT_EQ(w.Label10(1).Caption(), vb::Str(FitSpectra(0).Data(10)));
    EXPECT_EQ(w.Label11(1).Caption(), vb::Str(FitSpectra(0).Fit(10)));
    EXPECT_TRUE(w.Label10(1).Visible());
    EXPECT_FALSE(w.Label10(2).Visible()) << "one PIGE entry, one pair";
    EXPECT_TRUE(w.Line1.Visible());
    // A data slot with neither line nor symbol shows no values.
    PIGEStyles(0).LineStyle = 5;
    PIGEStyles(0).Symbol = 6;
    w.Picture1.MouseMove(0, 0, 885 + step * 10 + 13, 2000);
    EXPECT_EQ(w.Label10(1).Caption(), "");
    // Past the curve's last point: nothing either.
    PIGEStyles(0).Symbol = 4;
    w.Picture1.MouseMove(0, 0, 885 + step * 160 + 5, 2000);
    EXPECT_EQ(w.Label10(0).Caption(), "Chan: 160");
    EXPECT_EQ(w.Label11(1).Caption(), "");
    w.Picture1.MouseMove(0, 0, 885 + step * 75 + 13, 2000);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plot-pige-readout.png").empty());
}

// Curves of our own: 512 points drawn in the window 0 to 512, then 300 points in it.
TEST_F(PlotPIGEWindow, StepsSymbolsTopNumberAndLegendRowsFollowTheirRules) {
    Plot_PIGE& w = open();
    auto setEntry = [](int n) {
        FitSpectrumRec& r = FitSpectra(0);
        r.nchan = n;
        r.Data.ReDim(0, n);
        r.Fit.ReDim(0, n);
        for (int j = 0; j <= n; ++j) {
            r.Data(j) = static_cast<float>(j % 10);
            r.Fit(j) = 10;  // the top of the automatic range: every fit step at the top edge
        }
    };
    setEntry(512);
    FitXmin[0] = 0;
    FitXmax[0] = 512;
    PIGEStyles(0).Colour = 0x0000FF;
    PIGEStyles(0).LineStyle = 5;  // data: symbols only
    PIGEStyles(0).Symbol = 4;
    PIGEStyles(1).Colour = 0xFF0000;
    PIGEStyles(1).LineStyle = 0;  // fit: steps only
    PIGEStyles(1).Symbol = 6;
    FitAxes.SymbolSpacing = 1;
    FitAxes.Legend = false;  // the curves alone first
    std::vector<forms::Primitive> items = drawing(w);
    EXPECT_EQ(w.View.XScale, 8) << "4096 units over 512 points";
    std::vector<forms::Primitive> fit, data;
    for (const auto& p : items) {
        if (p.kind != forms::Primitive::Line) continue;
        if (p.color == 0xFF0000) fit.push_back(p);
        if (p.color == 0x0000FF) data.push_back(p);
    }
    ASSERT_GE(fit.size(), 2u);
    // The first step from 885 to 885 + 8 + 2, its riser one unit before its end; at the top.
    EXPECT_FLOAT_EQ(fit[0].x1, 885);
    EXPECT_FLOAT_EQ(fit[0].x2, 895);
    EXPECT_FLOAT_EQ(fit[0].y1, 620);
    EXPECT_FLOAT_EQ(fit[1].x1, 894);
    EXPECT_EQ(fit.size(), 2u * 512) << "a step and a riser per point, no symbol";
    // The data's symbols (triangles of three lines) centred at 885 + 1 + 8 / 2 + ..., one per
    // point 0 to 511, in the middle of its step: point 512's would stand past the axis's end.
    EXPECT_EQ(data.size(), 3u * 512) << "symbols only, at every point through 511";
    float left = 1e9, right = -1e9;
    for (int k = 0; k < 3; ++k) {
        left = std::min({left, data[k].x1, data[k].x2});
        right = std::max({right, data[k].x1, data[k].x2});
    }
    EXPECT_FLOAT_EQ((left + right) / 2, 890);
    // Every 5th point with spacing 3.
    FitAxes.SymbolSpacing = 3;
    items = drawing(w);
    int symbolLines = 0;
    for (const auto& p : items)
        if (p.kind == forms::Primitive::Line && p.color == 0x0000FF) ++symbolLines;
    EXPECT_EQ(symbolLines, 3 * (513 / 5));

    // 300 points in the window 0 to 512: ends " 0" and " 300", the last step at point 299 drops
    // to the frame's bottom, and no symbol stands past it.
    setEntry(300);
    FitAxes.SymbolSpacing = 1;
    items = drawing(w);
    std::vector<std::string> texts;
    fit.clear();
    symbolLines = 0;
    for (const auto& p : items) {
        if (p.kind == forms::Primitive::Text) texts.push_back(p.text);
        if (p.kind == forms::Primitive::Line && p.color == 0xFF0000) fit.push_back(p);
        if (p.kind == forms::Primitive::Line && p.color == 0x0000FF) ++symbolLines;
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), " 300"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), " 0"), texts.end());
    ASSERT_EQ(fit.size(), 2u * 300);
    EXPECT_FLOAT_EQ(fit.back().y2, 620 + 3900) << "the drop after the last point";
    EXPECT_EQ(symbolLines, 3 * 300);

    // The top number is centred on the frame's top edge; the legend rows stand on their lines
    // from 100 below the top, one text height apart.
    FitAxes.Legend = true;
    items = drawing(w);
    const float th = std::round(w.Picture1.TextHeight("Legend"));
    bool top = false;
    for (const auto& p : items)
        if (p.kind == forms::Primitive::Text && p.text == " 10") top = p.y1 == 620 - w.Picture1.TextHeight(" 10") / 2;
    EXPECT_TRUE(top) << "the number 10 at the axis top";
    std::vector<float> legendLines;
    for (const auto& p : items)
        if (p.kind == forms::Primitive::Line && p.x1 == 4981 - 200 && p.x2 == 4981) legendLines.push_back(p.y1);
    ASSERT_EQ(legendLines.size(), 2u) << "a sample line per row (style 5 draws it unseen)";
    EXPECT_FLOAT_EQ(legendLines[0], 720) << "the data row";
    EXPECT_FLOAT_EQ(legendLines[1], 720 + th) << "the fit row";
}

// The fit plot of a backscattering sample with its lower end moved to channel 250, then the
// resonance scan's batch opened in the same folder and its plot opened by the same key: the
// kept range starts past the scan's 151 points, so the plot opens as the first time did, on
// the curve.
class KeptRangePastTheSpectrum : public viewertest::ViewerWindowTest {
  protected:
    // The resonance scan's run copied over the folder, its batch opened.
    void openTheScan() {
        for (const auto& e : fs::directory_iterator(fs::path(exampleRuns()) / "nrp-al"))
            fs::copy(e.path(), dir / e.path().filename(),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        driver.boxes.answerFile(vb::FileDialogAnswer{(dir / "alm.spc").string(), 1});
        driver.boxes.answerBox(vb::vbCancel, "Non-Rutherford file starts with mbarn/sr keyword");
        choose(forms::the<::QVRcontrol>(), "mnuOpenBatch");
    }
    // The fit plots' first range, 0 to 512 (to the spectrum's last point when it ends
    // before, as the plot draws it), in place and in the boxes; returns the largest data or
    // fit value of the first spectrum's points 0 to points - 1.
    static float firstRangeShown(forms::TextBox& xmax, forms::TextBox& xmin, int points) {
        const int right = std::min(points, 512);
        EXPECT_FLOAT_EQ(FitXmin[0], 0);
        EXPECT_FLOAT_EQ(FitXmax[0], static_cast<float>(right));
        EXPECT_EQ(xmin.Text(), "0");
        EXPECT_EQ(xmax.Text(), std::to_string(right));
        float top = 0;
        for (int i = 0; i < points; ++i) top = std::max({top, FitSpectra(0).Data(i), FitSpectra(0).Fit(i)});
        EXPECT_GT(top, 0);
        return top;
    }
};

TEST_F(KeptRangePastTheSpectrum, KeptRangePastTheScanGivesWayToTheFirstOpeningRange) {
    copyExampleRun("rbs-au-si");
    chooseBatch("ausi.spc");
    press("Fit");
    ASSERT_TRUE(forms::isLoaded<plotfit>());
    plotfit& fit = forms::the<plotfit>();
    fit.Text2.setText("250");
    driver.click(fit.Command8);
    ASSERT_FLOAT_EQ(FitXmin[0], 250);
    ASSERT_GT(FitSpectra(0).nchan, 250) << "the RBS spectrum shows from 250";

    openTheScan();
    PIGEStyles(1).Colour = 0xFF0000;  // the fit blue, as a user sets it
    FitAxes.AxesWidth = 1;
    press("Fit");
    ASSERT_TRUE(forms::isLoaded<Plot_PIGE>());
    Plot_PIGE& w = forms::the<Plot_PIGE>();
    ASSERT_EQ(FitSpectra(0).nchan, 151);
    EXPECT_FLOAT_EQ(FitYmax, firstRangeShown(w.Text1, w.Text2, 151));

    // The engine's fitted yield in the fit colour inside the frame (885, 620, 4096 x 3900 of
    // the 6700 x 5000 picture).
    w.Picture1.Cls();
    w.GraphUpdate();
    const vb::Picture pic = forms::pictureOf(w.Picture1);
    const auto px = [&](float u, float span, int size) { return static_cast<int>(size * u / span); };
    const int x0 = px(885, 6700, pic.width) + 2, x1 = px(885 + 4096, 6700, pic.width) - 2;
    const int y0 = px(620, 5000, pic.height) + 2, y1 = px(620 + 3900, 5000, pic.height) - 2;
    int blue = 0, columns = 0;
    for (int x = x0; x <= x1; ++x) {
        bool any = false;
        for (int y = y0; y <= y1; ++y) {
            const std::uint32_t p = pic.pixels[static_cast<std::size_t>(y * pic.width + x)];
            if ((p & 0xFF) > 200 && ((p >> 8) & 0xFF) < 80 && ((p >> 16) & 0xFF) < 80) {
                ++blue;
                any = true;
            }
        }
        columns += any;
    }
    EXPECT_GT(blue, 100);
    // The curve runs over the scan's 151 of the 512 channels: more than a quarter of the frame.
    EXPECT_GT(columns, (x1 - x0) / 4);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plot-pige-after-rbs.png").empty());
}

// The spectra plot of the backscattering sample with its lower end at channel 600, closed;
// the scan's batch opened and its spectra shown by the key: its 151 points from 0.
TEST_F(KeptRangePastTheSpectrum, SpectraPlotOfTheScanOpensOnItsPoints) {
    Plotspectra& rbs = showExample("rbs-au-si", "ausi.spc");
    rbs.Text1.setText("1000");
    rbs.Text2.setText("600");
    driver.click(rbs.Command8);
    ASSERT_FLOAT_EQ(Xmin, 600);
    driver.click(rbs.Command9);
    ASSERT_FALSE(forms::isLoaded<Plotspectra>());

    openTheScan();
    press("spec");
    ASSERT_TRUE(forms::isLoaded<Plotspectra>());
    Plotspectra& w = forms::the<Plotspectra>();
    // The engine reads the scan's 151 points as 151 channels, 0 to 150 here.
    ASSERT_EQ(SpecView.at(0).NumChan, 151);
    EXPECT_FLOAT_EQ(Xmin, 0);
    EXPECT_FLOAT_EQ(Xmax, 151);
    EXPECT_EQ(vb::Val(w.Text2.Text()), 0);
    EXPECT_EQ(vb::Val(w.Text1.Text()), 151);
    // The vertical range follows the scan's counts (the file's largest count, raised by the
    // automatic range), and the curve is drawn.
    float top = 0;
    for (int i = 0; i <= 150; ++i) top = std::max(top, SpecView.at(0).Data(i));
    ASSERT_GT(top, 0);
    EXPECT_GE(Ymax, top);
    EXPECT_GT(forms::testkit::inkPixels(w.Picture1), 500);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plotspectra-after-rbs.png").empty());
}

// The data-and-fit plot with a range past the spectrum's 1024 channels, closed and opened
// again by its key: it opens on channels 0 to 512 of the engine's fit.
TEST_F(KeptRangePastTheSpectrum, FitPlotWithARangePastItsSpectrumOpensOnItsFirstRange) {
    copyExampleRun("rbs-au-si");
    chooseBatch("ausi.spc");
    press("Fit");
    plotfit& before = forms::the<plotfit>();
    before.Text1.setText("1500");
    before.Text2.setText("1200");
    driver.click(before.Command8);
    ASSERT_FLOAT_EQ(FitXmin[0], 1200);
    driver.click(before.Command9);
    ASSERT_FALSE(forms::isLoaded<plotfit>());

    press("Fit");
    ASSERT_TRUE(forms::isLoaded<plotfit>());
    plotfit& w = forms::the<plotfit>();
    EXPECT_GE(FitYmax, firstRangeShown(w.Text1, w.Text2, 512));
    EXPECT_GT(forms::testkit::inkPixels(w.Picture1), 500);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plotfit-after-range-past-spectrum.png").empty());
}

}  // namespace
