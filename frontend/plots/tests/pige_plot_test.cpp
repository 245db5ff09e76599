// The PIGE plot's view logic: Apply's clamps, the log switch, the automatic range, the zoom
// buttons, the load's styles and the reload's captions and legends.

#include "frontend/plots/pige_plot.hpp"

#include <cmath>

#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_styles.hpp"

namespace {

using namespace Mod;
namespace P = Mod::PlotPIGE;

// The limits are globals of Mod, so SetUp sets them again for each test; the view is a member and
// is new each time.
class PIGEPlot : public festate_test::StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        FilePath = data;
        FitXmin = {0, 0, 0};
        FitXmax = {512, 512, 512};
        FitYmin = 0;
        FitYmax = 0;
    }
    // One particle spectrum, then one PIGE entry of the given values.
    void oneEntry(const std::vector<float>& dat, const std::vector<float>& fit) {
        // Entry 0 is the particle spectrum and entry 1 the PIGE one: PIGE entries follow the
        // NumFitSpectra and NumPIXESpectra others, 1 + 0 here, and end at NSpec - 1.
        FitSpectra.ReDim(0, 2);
        NSpec = 2;
        NumFitSpectra = 1;
        NumPIXESpectra = 0;
        FitSpectrumRec& r = FitSpectra(1);
        const int n = static_cast<int>(dat.size());
        // The points fill indices 0 to n - 1 and element n lies one past the last. fit must be at
        // least as long as dat, whose length alone sets the loop.
        r.Data.ReDim(0, n);
        r.Fit.ReDim(0, n);
        for (int i = 0; i < n; ++i) {
            r.Data(i) = dat[static_cast<std::size_t>(i)];
            r.Fit(i) = fit[static_cast<std::size_t>(i)];
        }
        r.nchan = static_cast<std::int16_t>(n);
        r.IsPIGE = -1;
    }
    P::View view;
};

// Row by row: 5000 is cut to 2048 and 1500 to 1014; 3 rises to 10 and -5 to 0; limits in the wrong
// order change places; 99 to 100 is too narrow and becomes 99 to 101; equal y limits of 5 move the
// top to 6; y limits in the wrong order change places too.
TEST_F(PIGEPlot, ApplyClampsAndOrdersTheRanges) {
    struct Case {
        P::RangeBoxes in, shown;
        float xmax, xmin, ymax, ymin;
    } cases[] = {
        {{"5000", "1500", "10", "0"}, {"2048", "1014", "10", "0"}, 2048, 1014, 10, 0},
        {{"3", "-5", "10", "0"}, {"10", "0", "10", "0"}, 10, 0, 10, 0},
        {{"20", "50", "10", "0"}, {"50", "20", "10", "0"}, 50, 20, 10, 0},
        {{"100", "99", "10", "0"}, {"101", "99", "10", "0"}, 101, 99, 10, 0},
        {{"100", "0", "5", "5"}, {"100", "0", "6", "5"}, 100, 0, 6, 5},
        {{"100", "0", "2", "8"}, {"100", "0", "8", "2"}, 100, 0, 8, 2},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.in.Xmax + " " + c.in.Xmin);
        // Set anew for each case, so that the last check of the loop shows Apply itself turning
        // the automatic scale off.
        view.AutoScaleY = true;
        P::RangeBoxes b = c.in;
        P::Apply(view, b);
        EXPECT_FLOAT_EQ(FitXmax[0], c.xmax);
        EXPECT_FLOAT_EQ(FitXmin[0], c.xmin);
        EXPECT_FLOAT_EQ(FitYmax, c.ymax);
        EXPECT_FLOAT_EQ(FitYmin, c.ymin);
        EXPECT_EQ(b.Xmax, c.shown.Xmax);
        EXPECT_EQ(b.Xmin, c.shown.Xmin);
        EXPECT_EQ(b.Ymax, c.shown.Ymax);
        EXPECT_EQ(b.Ymin, c.shown.Ymin);
        EXPECT_FALSE(view.AutoScaleY);
    }
}

// The returned caption names the scale the next press would bring. A top of 0 has no logarithm and
// stays 0; back on the linear scale it becomes e^0 = 1. Then 1000 becomes its natural logarithm,
// about 6.91.
TEST_F(PIGEPlot, LogSwitchConvertsTheTop) {
    FitYmax = 0;
    EXPECT_EQ(P::ToggleLog(view), "lin(y)");
    EXPECT_FLOAT_EQ(FitYmax, 0);
    EXPECT_EQ(P::ToggleLog(view), "log(y)");
    EXPECT_FLOAT_EQ(FitYmax, 1);
    FitYmax = 1000;
    P::ToggleLog(view);
    EXPECT_NEAR(FitYmax, std::log(1000.0f), 1e-5);
}

TEST_F(PIGEPlot, AutomaticRangeTakesTheLargestValue) {
    oneEntry({3, 1000, 5}, {4, 900, 6});
    const int n = P::LastShownPoint();
    EXPECT_EQ(n, 3);  // the window reaches past the entry's points
    P::AutoRange(view, n);
    EXPECT_FLOAT_EQ(FitYmax, 1000);
    FitYmin = 7;
    P::AutoRange(view, n);
    EXPECT_FLOAT_EQ(FitYmin, 7);  // the linear range leaves the bottom
    view.LogY = true;
    // On the log scale the top is the natural logarithm rounded to the nearest whole number: ln
    // 1000 = 6.91 gives 7 and ln 22 = 3.09 gives 3. A largest value of 0 gives 0. The bottom, set
    // to 2 before the call, goes back to 0.
    struct Case { float top, logTop; } cases[] = {{1000, 7}, {22, 3}, {0, 0}};
    for (const Case& c : cases) {
        oneEntry({c.top, 0}, {0, 0});
        FitYmin = 2;
        P::AutoRange(view, P::LastShownPoint());
        EXPECT_FLOAT_EQ(FitYmax, c.logTop) << c.top;
        EXPECT_FLOAT_EQ(FitYmin, 0);
    }
}

// Button 1 moves left by half the width and 0 moves right, 4 narrows and 5 doubles the width. At
// the upper edge the width is kept: 1900 to 2040 doubles to 280 channels and becomes 1768 to 2048.
// A doubled window of 2400 channels does not fit, so 0 to 2048 is shown.
TEST_F(PIGEPlot, ZoomButtons) {
    struct Case {
        int button;
        float xmin, xmax, xmin2, xmax2;
    } cases[] = {
        {0, 1900, 2000, 1948, 2048}, {5, 100, 1300, 0, 2048},  {5, 1500, 1700, 1400, 1800},
        {5, 1900, 2040, 1768, 2048}, {1, 500, 700, 400, 600},  {4, 100, 300, 150, 250},
        {4, 0, 3, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        FitXmin[0] = c.xmin;
        FitXmax[0] = c.xmax;
        P::Zoom(view, c.button);
        EXPECT_FLOAT_EQ(FitXmin[0], c.xmin2);
        EXPECT_FLOAT_EQ(FitXmax[0], c.xmax2);
    }
    FitYmax = 1.5;
    P::Zoom(view, 2);
    EXPECT_FLOAT_EQ(FitYmax, 1);
    P::Zoom(view, 3);
    EXPECT_FLOAT_EQ(FitYmax, 2);
    EXPECT_FALSE(view.AutoScaleY);
}

TEST_F(PIGEPlot, CursorReadsThePointAndTheValue) {
    FitXmin[0] = 100;
    FitYmin = 0;
    FitYmax = 1000;
    EXPECT_EQ(P::CursorChannel(view, 885 + 8 * 10 + 3), 110);
    EXPECT_EQ(P::CursorChannel(view, 100), 100);  // left of the frame: the first point
    EXPECT_EQ(P::CursorValue(view, 620), 1000);
    EXPECT_EQ(P::CursorValue(view, 620 + 3900), 0);
    EXPECT_EQ(P::CursorValue(view, 620 + 1950), 500);
}

TEST_F(PIGEPlot, LoadShowsEveryPIGEEntrysSlots) {
    // One real element, and the PIGE entry at index 2: its slots 4 and 5 are shown anyway.
    PIGEStyles.ReDim(0, 42);
    PIGEStyles(4).Colour = 0x123456;
    // The first PIGE index is 2 + 0, and entry i owns the slots 2i and 2i + 1.
    NSpec = 3;
    NumFitSpectra = 2;
    NumPIXESpectra = 0;
    P::LoadStyles();
    EXPECT_TRUE(PIGEStyles(4).Shown);
    EXPECT_EQ(PIGEStyles(4).LineStyle, 5);
    EXPECT_EQ(PIGEStyles(4).Symbol, 4);
    EXPECT_TRUE(PIGEStyles(5).Shown);
    EXPECT_EQ(PIGEStyles(5).LineStyle, 0);
    EXPECT_EQ(PIGEStyles(5).Symbol, 6);
    EXPECT_EQ(PIGEStyles(4).Colour, 0x123456u);
    for (int s : {0, 1, 3, 6, 41, 42}) EXPECT_FALSE(PIGEStyles(s).Shown) << s;
}

// The text before the sample part is kept and the number replaced. A caption without a sample part
// yields the new part alone.
TEST_F(PIGEPlot, RefreshCaption) {
    EXPECT_EQ(P::RefreshCaption("QVR PIGE plot - Data Fit:  Sample 1", 2),
              "QVR PIGE plot - Data Fit:  Sample 2");
    EXPECT_EQ(P::RefreshCaption("QVR PIGE plot", 2), "  Sample 2");
}

TEST_F(PIGEPlot, ReloadReadsEveryEntryAndNamesTheLegends) {
    FitSpectra.ReDim(0, 3);
    NSpec = 3;
    NumFitSpectra = 1;
    NumPIXESpectra = 0;
    write("a.dat", "energy\n1 1000 25 24.5\n");
    // A spectrum not simulated yet has no file: no box, nothing drawn, and the loop goes on.
    FitSpectra(1).FileName = "missing.dat";
    FitSpectra(2).FileName = "a.dat";
    bool plotOn = false;
    EXPECT_TRUE(P::ReloadEntries(plotOn));
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(FitSpectra(1).nchan, 0);
    EXPECT_EQ(FitSpectra(2).nchan, 1);
    EXPECT_EQ(FitSpectra(2).DataLabel, "a.dat.Expt");
    EXPECT_EQ(FitSpectra(2).FitLabel, "a.dat.Fit");
    EXPECT_TRUE(plotOn);

    // With no spectra the reload shows a box and returns false. The answer to the box has to be
    // set before the call.
    NSpec = 0;
    dialogs.answerBox(vb::vbOK);
    EXPECT_FALSE(P::ReloadEntries(plotOn));
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes.back().prompt, "Unexpected error, NSpec<0");
    EXPECT_EQ(dialogs.boxes.back().title, "PlotPIXE.Check2 code error");
}

}  // namespace
