// The data-and-fit plot's range rules: the buttons, the boxes taken by "Apply", the maxima
// kept per scale and the normalisation charge box.

#include "frontend/plots/fit_range.hpp"

#include <gtest/gtest.h>

#include "frontend/plots/plot_data.hpp"

namespace {

using namespace Mod::FitRange;

// Runs the range functions on View and Boxes values made inside each test, so no window is needed.
// Apply reads the four texts into the View, mends them and writes the numbers used back into the
// boxes, while the button functions change the View in place. KeepMax files a maximum under the
// scale that LogY selects, and ToggleLog later brings it back into Ymax. The rectangle test works
// on global RoI arrays instead, so it copies them first and puts them back at its end.
TEST(FitRange, ApplyTakesTheBoxesAndMendsThem) {
    // The rows show the mending: an X maximum of 5 over 0 comes back as 10, and 100 over 99 as
    // 101. Reversed bounds are swapped, so 50 and 80 give 80 and 50. An X minimum of -3 becomes 0,
    // and equal Y bounds of 3 open to 4 and 3.
    struct Case {
        Boxes in;
        float xmax, xmin, ymax, ymin;
        Boxes out;
    } cases[] = {
        {{"5", "0", "100", "0"}, 10, 0, 100, 0, {"10", "0", "100", "0"}},
        {{"100", "99", "100", "0"}, 101, 99, 100, 0, {"101", "99", "100", "0"}},
        {{"50", "80", "100", "0"}, 80, 50, 100, 0, {"80", "50", "100", "0"}},
        {{"512", "-3", "100", "0"}, 512, 0, 100, 0, {"512", "0", "100", "0"}},
        {{"512", "0", "3", "3"}, 512, 0, 4, 3, {"512", "0", "4", "3"}},
        {{"512", "0", "2", "8"}, 512, 0, 8, 2, {"512", "0", "8", "2"}},
    };
    for (Case& c : cases) {
        View v;
        Boxes b = c.in;
        // Both callbacks report success, so the flags found false below follow from the text in
        // the boxes and not from a failed scan.
        Apply(v, b, [] { return true; }, [] { return true; });
        EXPECT_FLOAT_EQ(v.Xmax, c.xmax) << c.in.Xmax;
        EXPECT_FLOAT_EQ(v.Xmin, c.xmin) << c.in.Xmin;
        EXPECT_FLOAT_EQ(v.Ymax, c.ymax) << c.in.Ymax;
        EXPECT_FLOAT_EQ(v.Ymin, c.ymin) << c.in.Ymin;
        EXPECT_EQ(b.Xmax, c.out.Xmax);
        EXPECT_EQ(b.Xmin, c.out.Xmin);
        EXPECT_EQ(b.Ymax, c.out.Ymax);
        EXPECT_EQ(b.Ymin, c.out.Ymin);
        EXPECT_FALSE(v.AutoMax);  // the boxes were not blank
        EXPECT_FALSE(v.AutoMin);
    }
}

TEST(FitRange, ABlankMaximumBoxRunsTheAutomaticRange) {
    // The callback runs either way; only its return value decides whether AutoMax is set.
    for (bool scanned : {true, false}) {
        View v;
        Boxes b{"512", "0", "  ", "0"};
        int runs = 0;
        Apply(v, b, [&] { ++runs; return scanned; }, [] { return true; });
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(v.AutoMax, scanned);
        // The minimum box holds "0", which is not blank, so AutoMin stays false although its
        // callback would return true.
        EXPECT_FALSE(v.AutoMin);
        // A blank box reads 0; the span of at least 1 is written back.
        EXPECT_FLOAT_EQ(v.Ymax, 1);
        EXPECT_EQ(b.Ymax, "1");
    }
}

TEST(FitRange, ButtonsShiftZoomAndScale) {
    View v;
    v.Xmin = 0;
    v.Xmax = 100;
    // A shift moves by half the width: 50 for a range of 100.
    ShiftRight(v);
    EXPECT_FLOAT_EQ(v.Xmin, 50);
    EXPECT_FLOAT_EQ(v.Xmax, 150);
    v.Xmin = 10;
    v.Xmax = 110;
    // The centre is 60 and the doubled width 200, which would start at -40. The range is moved up
    // to start at 0 and keeps the full 200.
    ZoomOut(v);
    EXPECT_FLOAT_EQ(v.Xmin, 0);
    EXPECT_FLOAT_EQ(v.Xmax, 200);
    v.Xmin = 400;
    v.Xmax = 500;
    ZoomOut(v);  // about the centre 450
    EXPECT_FLOAT_EQ(v.Xmin, 350);
    EXPECT_FLOAT_EQ(v.Xmax, 550);

    v.Ymax = 1.5f;
    // Half of 1.5 would be 0.75, but the maximum does not go below 1.
    HalveY(v);
    EXPECT_FLOAT_EQ(v.Ymax, 1);
    v.Ymax = 3;
    // Both flags are set first, so that the check below proves the button clears them.
    v.AutoMax = v.AutoMin = true;
    DoubleY(v);
    EXPECT_FLOAT_EQ(v.Ymax, 6);
    EXPECT_FALSE(v.AutoMax || v.AutoMin);
}

TEST(FitRange, ShiftLeftAndZoomInKeepTheirWidthOrCentre) {
    // A shift left moves by half the width but stops at 0 with the width kept: 20 to 120 would
    // start at -30 and becomes 0 to 100. Zooming in halves the width about the centre, 100 to 300
    // giving 150 to 250. Narrow ranges follow another rule: the minimum rises by 1 and the width
    // is 2, so 10 to 11 becomes 11 to 13.
    const struct {
        float xmin, xmax;
        bool left;  // "<-x", else "x/2"
        float newMin, newMax;
    } cases[] = {{500, 700, true, 400, 600},  {20, 120, true, 0, 100},   {0, 100, true, 0, 100},
                 {100, 300, false, 150, 250}, {0, 100, false, 25, 75},   {0, 3, false, 1, 3},
                 {10, 11, false, 11, 13},     {2.5f, 4.5f, false, 3.5f, 5.5f}};
    for (const auto& c : cases) {
        View v;
        v.Xmin = c.xmin;
        v.Xmax = c.xmax;
        (c.left ? ShiftLeft : ZoomIn)(v);
        EXPECT_FLOAT_EQ(v.Xmin, c.newMin) << c.xmin << "-" << c.xmax << " " << c.left;
        EXPECT_FLOAT_EQ(v.Xmax, c.newMax) << c.xmin << "-" << c.xmax << " " << c.left;
    }
}

TEST(FitRange, RoIRectanglesStandOverTheirChannels) {
    const auto keptChannels = Mod::FitRoIChannels;
    const auto keptOn = Mod::FitRoIOn;
    Mod::FitRoIChannels.ReDim(0, 12);
    Mod::FitRoIOn.ReDim(0, 6);
    // RoI 1: channels 100..150, ticked; RoI 2 given in reverse order; RoI 3 not ticked;
    // RoI 4 without width.
    const int edges[][2] = {{100, 150}, {300, 200}, {10, 20}, {40, 40}};
    // Edges sit in pairs from index 1, ticks from index 0: r = 1 fills channels 3 and 4 and tick
    // 1. A ticked RoI is stored as -1.
    for (int r = 0; r < 4; ++r) {
        Mod::FitRoIChannels(2 * r + 1) = static_cast<std::int16_t>(edges[r][0]);
        Mod::FitRoIChannels(2 * r + 2) = static_cast<std::int16_t>(edges[r][1]);
        Mod::FitRoIOn(r) = r == 2 ? 0 : -1;
    }
    // 8 units a channel from channel 50 at x 885.
    const auto rects = FitRoIRects(885, 620, 3900, 8, 50);
    EXPECT_TRUE(rects[0].Visible);
    EXPECT_EQ(rects[0].Left, 885 + 50 * 8);
    EXPECT_EQ(rects[0].Width, 50 * 8);
    // The top rises by 50 and the height grows by the same 50, so the lower edge stays at 620 +
    // 3900 = 4520.
    EXPECT_EQ(rects[0].Top, 620 - 50);
    EXPECT_EQ(rects[0].Height, 3900 + 50);
    EXPECT_TRUE(rects[1].Visible);
    // The left edge comes from the smaller channel, 200, whichever order the pair is stored in.
    EXPECT_EQ(rects[1].Left, 885 + 150 * 8);
    EXPECT_EQ(rects[1].Width, 100 * 8);
    EXPECT_EQ(rects[1].Top, 620 - 100) << "each RoI reaches 50 units higher";
    // Indices count from 0 here: 2 is the unticked RoI, 3 the one without width, and 4 and 5 were
    // not filled by the loop.
    for (int r : {2, 3, 4, 5}) EXPECT_FALSE(rects[static_cast<std::size_t>(r)].Visible) << r;

    // The click lies 83 units from the left edge; 83 / 8 gives 10 whole channels, added to the
    // first channel 50.
    EXPECT_EQ(FitRoIClickChannel(885 + 8 * 10 + 3, 885, 8, 50), 60);
    EXPECT_FALSE(FitRoIClickChannel(900, 885, 0, 50).has_value()) << "no scale yet";
    Mod::FitRoIChannels = keptChannels;
    Mod::FitRoIOn = keptOn;
}

TEST(FitRange, LogSwitchReturnsTheMaximumKeptForEachScale) {
    View v;
    KeepMax(v, "500");  // linear
    v.LogY = true;
    KeepMax(v, "7");
    // Text without a number replaces the kept 7 by 0; it does not leave the old value standing.
    KeepMax(v, "x");
    EXPECT_FLOAT_EQ(v.logYcpc, 0);
    KeepMax(v, "-4");
    EXPECT_FLOAT_EQ(v.logYcpc, 0);  // a negative log maximum is kept as 0
    KeepMax(v, "7");
    v.LogY = false;
    v.Ymin = 2;
    v.AutoMax = true;
    // The returned caption names the scale the next click leads to, so switching to log gives
    // "lin(y)".
    EXPECT_EQ(ToggleLog(v), "lin(y)");
    EXPECT_TRUE(v.LogY);
    EXPECT_FLOAT_EQ(v.Ymax, 7);
    EXPECT_FALSE(v.AutoMax);
    EXPECT_EQ(ToggleLog(v), "log(y)");
    EXPECT_FALSE(v.LogY);
    EXPECT_FLOAT_EQ(v.Ymax, 500);
    EXPECT_FLOAT_EQ(v.Ymin, 2);
}

TEST(FitRange, NormalisationChargeBox) {
    for (const char* t : {"0", "x", "-3", ""}) {
        // The box is passed as a changeable string: text that gives no positive number is replaced
        // by the default of 10, so box and result agree.
        std::string box = t;
        EXPECT_FLOAT_EQ(NormCharge(box), 10) << t;
        EXPECT_EQ(box, "10");
    }
    std::string box = "2.5";
    EXPECT_FLOAT_EQ(NormCharge(box), 2.5f);
    EXPECT_EQ(box, "2.5");
}

}  // namespace
