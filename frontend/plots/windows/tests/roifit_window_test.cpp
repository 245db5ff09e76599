// The fit RoI window driven as a user would: its load, ticks, bound boxes, buttons, scroll
// bar and copy, on a small sample and on the spectrum our engine fitted.

#include "frontend/plots/windows/roifit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/fit_plot_links.hpp"
#include "frontend/plots/tests/fit_fixture.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/tests/viewer_test_setup.hpp"
#include "frontend/runtime/clipboard.hpp"

namespace {

using festate_test::StateTest;

class ROIfitWindow : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        forms::testkit::ensureApplication();
        fitfixture::standardSample(view);
        Mod::CurSample = 3;
        Mod::ROIfitRect() = Mod::FitRoIWindowRect{};
        Mod::setDataFitPlot(&plot);
        vb::setClipboard(&clipboard);
    }
    void TearDown() override {
        forms::Forms::reset();
        vb::setClipboard(nullptr);
        Mod::setDataFitPlot(nullptr);
        Mod::ROIfitRect() = Mod::FitRoIWindowRect{};
        StateTest::TearDown();
    }
    ROIfit& open() {
        ShowROIfit();
        return forms::the<ROIfit>();
    }
    // Types a bound into box k and presses Enter.
    void enter(ROIfit& w, int k, const std::string& text) {
        w.Text4(k).setText("");
        user.type(w.Text4(k), text);
        user.key(w.Text4(k), 0x01000004 /* Qt::Key_Return */);
    }

    Mod::RecordingDataFitPlot plot;
    vb::MemoryClipboard clipboard;
    forms::testkit::Driver user;
};

TEST_F(ROIfitWindow, FirstLoad) {
    ROIfit& w = open();
    EXPECT_EQ(w.Caption(), "Regions of Interest (Fit):  Sample 3");
    // Twelve columns of 1275 twips after the bounds, and a header row of two lines.
    EXPECT_FLOAT_EQ(w.Width(), 17475);
    EXPECT_FLOAT_EQ(w.Height(), 3450);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(w.Text4(k).Text(), " 0") << k;
    EXPECT_EQ(w.Text4(0).BackColor(), forms::vbYellow);
    EXPECT_EQ(w.Text4(1).BackColor(), forms::vbWhite);
    EXPECT_EQ(w.Text4(0).ToolTipText(), Mod::kRoIfitNextBoundTip);
    EXPECT_EQ(w.Text4(3).ToolTipText(), Mod::kRoIfitBoundTip);
    EXPECT_EQ(Mod::FitRoINextBound, 12);
    EXPECT_TRUE(Mod::ROIfitOpen());
    EXPECT_EQ(w.Command2.Caption(), "PUPcorr");
    EXPECT_EQ(w.Command2.ToolTipText(), "Raw data and fit RoIs are shown, click for pileup corrected");
    EXPECT_EQ(w.BackColor(), forms::RGB(255, 255, 128));
    EXPECT_EQ(w.Label4(4).ToolTipText(), "Column showing integrals in RoI for data files");
    EXPECT_EQ(w.Label5(13).ToolTipText(), "RoI integral (first to last inclusive)  in fit file");
}

TEST_F(ROIfitWindow, SeparatedViewLoadRunsSepSpectraOnce) {
    Mod::FitRoISSU = true;
    ROIfit& w = open();
    EXPECT_EQ(w.Caption(),
              "Regions of Interest (Fit: Separated Spectra with Uncertainties):  Sample 3");
    EXPECT_EQ(plot.sepSpectraRuns, 1);
}

TEST_F(ROIfitWindow, ReopeningKeepsTicksAndResetsBounds) {
    ROIfit& w = open();
    enter(w, 2, "10");
    enter(w, 3, "20");
    user.click(w.Check3(1));
    EXPECT_EQ(Mod::FitRoIOn(1), -1);
    EXPECT_EQ(w.Label5(12).Caption(), "165");
    w.Move(600, 450, 11700, 2700);
    forms::Unload<ROIfit>();
    EXPECT_FALSE(Mod::ROIfitOpen());
    EXPECT_EQ(Mod::ROIfitRect().Left, 600);

    ROIfit& again = open();
    EXPECT_EQ(again.Check3(1).Value(), 1);
    EXPECT_EQ(Mod::FitRoIOn(1), -1);
    EXPECT_EQ(again.Text4(2).Text(), " 0");
    EXPECT_EQ(Mod::FitRoIChannels(3), 0);
    EXPECT_FLOAT_EQ(again.Left(), 600);
}

TEST_F(ROIfitWindow, TypedBoundsWithEnter) {
    ROIfit& w = open();
    user.click(w.Check3(0));
    const int before = plot.roiRedraws;
    enter(w, 1, "3000");
    EXPECT_EQ(w.Text4(1).Text(), "2047");
    EXPECT_EQ(Mod::FitRoIChannels(2), 0);
    EXPECT_EQ(plot.roiRedraws, before);
    user.key(w.Text4(1), 0x01000004);
    EXPECT_EQ(Mod::FitRoIChannels(2), 2047);
    enter(w, 0, "-5");
    EXPECT_EQ(w.Text4(0).Text(), "0");
    EXPECT_EQ(Mod::FitRoIChannels(1), 0);
    EXPECT_EQ(plot.roiRedraws, before + 2);
    EXPECT_EQ(w.MousePointer(), forms::vbDefault);
}

TEST_F(ROIfitWindow, DoubleClickChoosesTheBoxTheNextPlotClickFills) {
    ROIfit& w = open();
    user.doubleClick(w.Text4(5));
    EXPECT_EQ(Mod::FitRoINextBound, 5);
    EXPECT_EQ(w.Text4(5).BackColor(), forms::vbYellow);
    EXPECT_EQ(w.Text4(0).BackColor(), forms::vbWhite);
    w.PlotClick(40);
    EXPECT_EQ(w.Text4(5).Text(), "40");
    EXPECT_EQ(Mod::FitRoIChannels(6), 40);
    EXPECT_EQ(Mod::FitRoIOn(2), -1);
    EXPECT_EQ(w.Text4(6).BackColor(), forms::vbYellow);
    // Box 0 first after a double click on it; a click beyond 2048 is clamped.
    user.doubleClick(w.Text4(0));
    EXPECT_EQ(Mod::FitRoINextBound, 12);
    // The click stores 2048; the recomputes that follow take the box as typed, which
    // refuses 2048 and shows 2047, then stores it.
    w.PlotClick(5000);
    EXPECT_EQ(w.Text4(0).Text(), "2047");
    EXPECT_EQ(Mod::FitRoIChannels(1), 2047);
}

TEST_F(ROIfitWindow, ClearAndInvertTicks) {
    ROIfit& w = open();
    for (int r : {0, 2, 4}) user.click(w.Check3(r));
    int before = plot.roiRedraws;
    user.click(w.Command4);
    EXPECT_EQ(plot.roiRedraws - before, 3) << "each ticked RoI recomputed once";
    for (int r = 0; r < 6; ++r) EXPECT_EQ(Mod::FitRoIOn(r), 0);
    for (int r : {0, 2, 4}) user.click(w.Check3(r));
    user.click(w.Command3);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(Mod::FitRoIOn(r), r % 2 ? -1 : 0) << r;
}

TEST_F(ROIfitWindow, ScrollDragShowsTheOffsetAndReleaseRecomputes) {
    ROIfit& w = open();
    user.click(w.Check3(0));
    const int before = plot.roiRedraws;
    // The bar in pixels of 15 twips: the thumb sits just right of the left arrow.
    const int height = static_cast<int>(w.HScroll1.Height() / 15);
    const int width = static_cast<int>(w.HScroll1.Width() / 15);
    user.drag(w.HScroll1, height + 7, height / 2, width / 3, height / 2);
    // Six recomputes at the release; the moves of the drag changed the "On" header alone.
    EXPECT_EQ(plot.roiRedraws - before, 6);
    EXPECT_EQ(w.Label5(0).Caption(), "") << "pair 0 now shows the separated spectra";
    EXPECT_GT(w.HScroll1.Value(), 0);
    EXPECT_EQ(w.Label4(0).Caption(), vb::Str(w.HScroll1.Value()));
    EXPECT_EQ(Mod::Roifs_file_offset, w.HScroll1.Value());
}

TEST_F(ROIfitWindow, ScrollValueChangeEmptiesAndRecomputesSixRows) {
    ROIfit& w = open();
    bool scrolled = false;
    w.HScroll1.Scroll = [&] { scrolled = true; };
    user.click(w.Check3(0));
    int before = plot.roiRedraws;
    w.HScroll1.setValue(1);
    EXPECT_EQ(plot.roiRedraws - before, 6);
    EXPECT_EQ(w.Label4(0).Caption(), " 1");
    EXPECT_EQ(w.Label4(4).Caption(), "tstf0102.dat expt") << "pair 0 shows the second spectrum";
    EXPECT_EQ(w.Label5(13).Caption(), "");  // row 1 not ticked: emptied
    EXPECT_FALSE(scrolled);
}

TEST_F(ROIfitWindow, PileupButton) {
    ROIfit& w = open();
    int before = plot.roiRedraws;
    user.click(w.Command2);
    EXPECT_TRUE(Mod::FitRoIPileupCorrected);
    EXPECT_EQ(w.Command2.Caption(), "Raw data");
    EXPECT_EQ(w.Command2.ToolTipText(),
              "Pileup corrected data and fit RoIs are shown, 'filemath' column has pure pileup, "
              "you must show selected spectra (SepSpectra button in DataFit window);  click for raw");
    EXPECT_EQ(plot.roiRedraws - before, 6);
    user.click(w.Command2);
    EXPECT_EQ(w.Command2.Caption(), "PUPcorr");
    EXPECT_EQ(w.Command2.ToolTipText(),
              "Raw data and fit RoIs are shown, click for pileup corrected (which includes double "
              "scattering)");
}

TEST_F(ROIfitWindow, CopyPutsHeaderAndRowsOnTheClipboard) {
    ROIfit& w = open();
    enter(w, 2, "10");
    enter(w, 3, "20");
    user.click(w.Check3(1));
    ASSERT_NE(w.findMenu("mnuEdit"), nullptr);
    auto* copy = w.findMenu("mnuEdit")->find("mnuCopy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Shortcut(), "Ctrl+C");
    copy->choose();
    int offset = 0, lf = 0;
    EXPECT_EQ(clipboard.getText(), GetRoIfitTitle(offset) + "\n" + GetRoIfitValues(lf));
    EXPECT_EQ(clipboard.getText().substr(0, 18), "ROI\tFirst\tLast\ttst");
    EXPECT_NE(clipboard.getText().find("\n 1\t10\t20\t165\t330\t"), std::string::npos);
}

TEST_F(ROIfitWindow, TitleOfAClosedWindowShowsItAtTheOffset) {
    int offset = 1;
    std::string title = GetRoIfitTitle(offset);
    ASSERT_TRUE(forms::isLoaded<ROIfit>());
    ROIfit& w = forms::the<ROIfit>();
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(w.HScroll1.Value(), 1);
    EXPECT_EQ(title.substr(0, 15), "ROI\tFirst\tLast\t");
}

// The demo's spectrum as our engine's run left it, in both views, kept as pictures: the batch
// opened, the data-and-fit plot shown by its key, the window opened from its Tools > ROIs.
class ROIfitOnTheEngineRun : public viewertest::ViewerWindowTest {
  protected:
    // Column `column` of the engine's separated-spectra file summed over channels lo..hi
    // (data line k is channel k + 1).
    double separated(int column, int lo, int hi) const {
        const auto lines = fitfixture::lines((dir / "ausx0101.dat").string());
        double sum = 0;
        for (const std::string& l : lines) {
            std::istringstream in(l);
            double channel = 0;
            std::vector<double> v(3);
            if (!(in >> channel >> v[0] >> v[1] >> v[2])) continue;
            if (channel - 1 >= lo && channel - 1 <= hi) sum += v[static_cast<std::size_t>(column)];
        }
        return sum;
    }
};

TEST_F(ROIfitOnTheEngineRun, BothViews) {
    copyExampleRun("rbs-au-si");
    chooseBatch("ausi.spc");
    press("Fit");
    plotfit& fit = forms::the<plotfit>();
    driver.click(fit.Command13);  // "Sep Spectra": the engine's separated spectra read
    choose(fit, "mnuROIs");
    ASSERT_TRUE(forms::isLoaded<ROIfit>());
    ROIfit& w = forms::the<ROIfit>();
    const int bounds[6] = {0, 1023, 400, 480, 100, 300};
    for (int k = 0; k < 6; ++k) {
        w.Text4(k).setText("");
        driver.type(w.Text4(k), std::to_string(bounds[k]));
        driver.key(w.Text4(k), 0x01000004 /* Qt::Key_Return */);
    }
    for (int r = 0; r < 3; ++r) driver.click(w.Check3(r));
    EXPECT_EQ(w.Label4(8).Caption(), "SS - Au");
    const double au = separated(0, 0, 1023);
    EXPECT_NEAR(vb::Val(w.Label5(4).Caption()), au, 0.5);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "roifit.png").empty());

    Mod::FitRoISSU = true;
    for (int r = 0; r < 3; ++r) w.Text4Change(2 * r);
    EXPECT_EQ(w.Label4(4).Caption(), "SS - Au");
    EXPECT_FALSE(w.Text4(6).Visible());
    EXPECT_EQ(w.Label4(19).Caption(), "  0");
    // Counting statistics of the data over the whole spectrum, against the Au total.
    double N = 0;
    for (int j = 0; j <= 1023; ++j) N += Mod::FitSpectra(0).Data(j);
    EXPECT_NEAR(vb::Val(w.Label5(36).Caption()), 100 * std::sqrt(N) / au, 0.01);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "roifit-ssu.png").empty());
}

// The table of the nickel-gold fit our engine made, at the program's screen sizes: every
// header tells the data column from the fit column of its file, and every header and value
// is shown whole.
class ROIfitOnTheEngineFit : public viewertest::ViewerWindowTest,
                             public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ROIfitOnTheEngineFit, HeadersAndValuesAreWhole) {
    ASSERT_TRUE(forms::testkit::maximiseOnScreen(forms::the<Talvo_MDI>(), GetParam().first, GetParam().second));
    copyExampleRun("ni-au-on-si");
    chooseBatch("nias.spc");
    press("Fit");
    plotfit& fit = forms::the<plotfit>();
    choose(fit, "mnuROIs");
    ASSERT_TRUE(forms::isLoaded<ROIfit>());
    ROIfit& w = forms::the<ROIfit>();
    // RoI 0 over the whole spectrum, the largest sums of the table.
    const int last = Mod::FitSpectra(0).nchan;
    for (int k = 0; k < 2; ++k) {
        w.Text4(k).setText("");
        driver.type(w.Text4(k), std::to_string(k == 0 ? 0 : last));
        driver.key(w.Text4(k), 0x01000004 /* Qt::Key_Return */);
    }
    driver.click(w.Check3(0));
    EXPECT_EQ(w.Label4(4).Caption(), "niaf0101.dat expt");
    EXPECT_EQ(w.Label4(5).Caption(), "niaf0101.dat fit");
    // The sums of the engine's file over channels 0..last, as the cells show them.
    double data = 0, fitted = 0;
    for (int j = 0; j <= last; ++j) {
        data += Mod::FitSpectra(0).Data(j);
        fitted += Mod::FitSpectra(0).Fit(j);
    }
    ASSERT_GT(data, 100000) << "a value of six figures";
    EXPECT_NEAR(vb::Val(w.Label5(0).Caption()), data, 0.05 * data);
    EXPECT_NEAR(vb::Val(w.Label5(1).Caption()), fitted, 0.05 * fitted);
    w.setWindowState(forms::vbNormal);
    w.Show();
    vb::DoEvents();
    EXPECT_EQ(viewertest::screenFaults(w), "");
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "roifit-nias-" + std::to_string(GetParam().first) + ".png").empty());
}

INSTANTIATE_TEST_SUITE_P(Screens, ROIfitOnTheEngineFit,
                         ::testing::Values(std::pair<int, int>{1600, 1000}, std::pair<int, int>{1280, 800}),
                         [](const auto& info) { return std::to_string(info.param.first); });

}  // namespace
