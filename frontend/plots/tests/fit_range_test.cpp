// The data-and-fit plot's range rules: the buttons, the boxes taken by "Apply", the maxima
// kept per scale and the normalisation charge box.

#include "frontend/plots/fit_range.hpp"

#include <gtest/gtest.h>

namespace {

using namespace Mod::FitRange;

TEST(FitRange, ApplyTakesTheBoxesAndMendsThem) {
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
    for (bool scanned : {true, false}) {
        View v;
        Boxes b{"512", "0", "  ", "0"};
        int runs = 0;
        Apply(v, b, [&] { ++runs; return scanned; }, [] { return true; });
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(v.AutoMax, scanned);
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
    ShiftRight(v);
    EXPECT_FLOAT_EQ(v.Xmin, 50);
    EXPECT_FLOAT_EQ(v.Xmax, 150);
    v.Xmin = 10;
    v.Xmax = 110;
    ZoomOut(v);
    EXPECT_FLOAT_EQ(v.Xmin, 0);
    EXPECT_FLOAT_EQ(v.Xmax, 200);
    v.Xmin = 400;
    v.Xmax = 500;
    ZoomOut(v);  // about the centre 450
    EXPECT_FLOAT_EQ(v.Xmin, 350);
    EXPECT_FLOAT_EQ(v.Xmax, 550);

    v.Ymax = 1.5f;
    HalveY(v);
    EXPECT_FLOAT_EQ(v.Ymax, 1);
    v.Ymax = 3;
    v.AutoMax = v.AutoMin = true;
    DoubleY(v);
    EXPECT_FLOAT_EQ(v.Ymax, 6);
    EXPECT_FALSE(v.AutoMax || v.AutoMin);
}

TEST(FitRange, LogSwitchReturnsTheMaximumKeptForEachScale) {
    View v;
    KeepMax(v, "500");  // linear
    v.LogY = true;
    KeepMax(v, "7");
    KeepMax(v, "x");
    EXPECT_FLOAT_EQ(v.logYcpc, 0);
    KeepMax(v, "-4");
    EXPECT_FLOAT_EQ(v.logYcpc, 0);  // a negative log maximum is kept as 0
    KeepMax(v, "7");
    v.LogY = false;
    v.Ymin = 2;
    v.AutoMax = true;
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
        std::string box = t;
        EXPECT_FLOAT_EQ(NormCharge(box), 10) << t;
        EXPECT_EQ(box, "10");
    }
    std::string box = "2.5";
    EXPECT_FLOAT_EQ(NormCharge(box), 2.5f);
    EXPECT_EQ(box, "2.5");
}

}  // namespace
