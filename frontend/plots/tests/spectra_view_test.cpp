// The spectra plot's hand controls without a window: zoom steps, the log toggle, Apply, the
// cursor and its read-out with the surface mass, and the RoI sums and the charges of "Set".

#include "frontend/plots/spectra_view.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Mod;

TEST(SpectraViewZoom, ChannelButtons) {
    struct Case {
        ChannelStep step;
        float xmin, xmax, newMin, newMax;
    };
    for (const Case k :
         {Case{ChannelStep::Right, 0, 2048, 0, 2048}, Case{ChannelStep::Right, 100, 300, 200, 400},
          Case{ChannelStep::Halve, 100, 101, 101, 103}, Case{ChannelStep::Halve, 0, 1000, 250, 750},
          Case{ChannelStep::Double, 0, 2048, 0, 4096},
          Case{ChannelStep::Double, 400, 600, 300, 700},
          Case{ChannelStep::Left, 500, 700, 400, 600}, Case{ChannelStep::Left, 50, 250, 0, 200}}) {
        float lo = k.xmin, hi = k.xmax;
        EXPECT_TRUE(StepChannels(k.step, lo, hi));
        EXPECT_FLOAT_EQ(lo, k.newMin) << static_cast<int>(k.step) << " " << k.xmin;
        EXPECT_FLOAT_EQ(hi, k.newMax) << static_cast<int>(k.step) << " " << k.xmin;
    }
    // A doubled width beyond the 16-bit channels changes nothing.
    float lo = 0, hi = 20000;
    EXPECT_FALSE(StepChannels(ChannelStep::Double, lo, hi));
    EXPECT_FLOAT_EQ(lo, 0);
    EXPECT_FLOAT_EQ(hi, 20000);
}

TEST(SpectraViewZoom, CountsAndLogarithm) {
    EXPECT_FLOAT_EQ(HalveYmax(3), 2);
    EXPECT_FLOAT_EQ(HalveYmax(1000), 500);
    EXPECT_FLOAT_EQ(DoubleYmax(2), 4);
    EXPECT_FLOAT_EQ(ToggleLogYmax(true, 0), 10);
    EXPECT_FLOAT_EQ(ToggleLogYmax(true, 1000), std::log(1000.0f));
    EXPECT_FLOAT_EQ(ToggleLogYmax(false, 20), 1);
    EXPECT_FLOAT_EQ(ToggleLogYmax(false, 2), std::exp(2.0f));
}

TEST(SpectraViewApply, BoxesToRange) {
    auto apply = [](RangeBoxes b, float ymaxNow = 500, bool autoResult = true) {
        RangeApplied r;
        EXPECT_TRUE(ApplyRanges(
            b, ymaxNow,
            [autoResult](float& y) {
                y = 650;
                return autoResult;
            },
            r));
        return r;
    };
    RangeApplied r = apply({"0", "0", "100", "0"});
    EXPECT_FLOAT_EQ(r.Xmax, 1);
    EXPECT_EQ(r.Text1, "1");
    r = apply({"100", "3000", "100", "0"});
    EXPECT_FLOAT_EQ(r.Xmin, 100);
    EXPECT_FLOAT_EQ(r.Xmax, 2560);
    EXPECT_EQ(r.Text1, " 2560");
    EXPECT_EQ(r.Text2, " 100");
    r = apply({"512", "0", "  ", "0"}, 500, true);
    EXPECT_TRUE(r.AutoRange);
    EXPECT_FLOAT_EQ(r.Ymax, 650);
    EXPECT_EQ(r.Text3, "650");
    r = apply({"512", "0", "0", "0"});
    EXPECT_FALSE(r.AutoRange);
    EXPECT_FLOAT_EQ(r.Ymax, 1);
    EXPECT_EQ(r.Text3, " 1");
    r = apply({"512", "0", "12abc", "0"});
    EXPECT_FLOAT_EQ(r.Ymax, 12);
    r = apply({"512", "0", "10", "30.6"});
    EXPECT_FLOAT_EQ(r.Ymax, 30.6f);
    EXPECT_FLOAT_EQ(r.Ymin, 10);
    // A channel beyond 16 bits: nothing is taken.
    RangeApplied none;
    EXPECT_FALSE(ApplyRanges({"99999", "0", "1", "0"}, 5, {}, none));
}

TEST(SpectraViewCursor, ChannelAndValue) {
    EXPECT_EQ(CursorChannel(968, 885, 8, 0), 10);
    EXPECT_EQ(CursorChannel(500, 885, 8, 0), 0);
    EXPECT_EQ(CursorChannel(500, 885, 8, 100.5f), 100);  // left of the frame: Xmin, even
    EXPECT_EQ(CursorChannel(968, 885, 0, 0), 0);
    EXPECT_EQ(CursorValue(740, 740, 3800, 0, 1000), 1000);
    EXPECT_EQ(CursorValue(4540, 740, 3800, 0, 1000), 0);
    EXPECT_EQ(CursorValue(2640, 740, 3800, 10, 1010), 510);
    EXPECT_EQ(CursorValue(2640, 740, 0, 0, 1000), 0);
}

SpecViewRec spectrum(int channels, float value) {
    SpecViewRec r;
    r.NumChan = static_cast<std::int16_t>(channels);
    r.Data.ReDim(0, channels);
    for (int c = 0; c <= channels; ++c) r.Data(c) = value + static_cast<float>(c);
    return r;
}

TEST(SpectraViewCursor, ReadoutColumn) {
    SpecViewRec a = spectrum(4096, 0), b = spectrum(100, 1000), c = spectrum(4096, 0);
    a.Scale = 0.5f;
    a.IonMass = 4.0026f;
    a.Angle = 170;
    a.Energy = 2000;
    a.Gain = 1;
    a.Offset = 0;
    std::vector<ReadoutCurve> assoc{{&a, true}, {&b, true}, {&c, false}};
    Readout r = CursorReadout(1000, 0, assoc, {});
    EXPECT_EQ(r.Channel, "Chan:  1000");
    EXPECT_EQ(r.Counts[1], " 500");  // channel 1000 holds 1000, scaled by 0.5
    // Beyond b's last channel: b and every later curve read channel 100, its last.
    EXPECT_EQ(r.Counts[2], " 1100");
    EXPECT_FALSE(r.Counts[3]);  // not taking part: the label keeps its text
    EXPECT_FALSE(r.Mass[2]);    // no ion mass
    // K = 0.5 at channel 1000: M1 (K - 2 sqrt(K) cos 170 + 1) / (1 - K).
    r = CursorReadout(1000, 0, {{&a, true}}, {});
    ASSERT_TRUE(r.Mass[1]);
    const double K = 0.5, th = 170 * 3.14159 / 180;
    EXPECT_NEAR(std::stod(*r.Mass[1]), 4.0026 * (K - 2 * std::sqrt(K) * std::cos(th) + 1) / (1 - K),
                1e-4);
    EXPECT_NEAR(std::stod(*r.Mass[1]), 23.1569, 1e-4);

    r = CursorReadout(2500, 0, {{&a, true}}, {{&c, true}});
    EXPECT_EQ(r.Mass[1], "-");  // energy above the beam's
    EXPECT_EQ(r.Mass[2], "-");  // opened spectra show no mass
    EXPECT_EQ(CursorReadout(5000, 0, {}, {}).Channel, "Chan:  2560");

    EXPECT_FALSE(TakesPartInReadout(0, 5, 6, true));
    EXPECT_TRUE(TakesPartInReadout(0, 5, 1, true));
    EXPECT_FALSE(TakesPartInReadout(9, 0, 1, true));
    EXPECT_FALSE(TakesPartInReadout(2, 0, 1, false));
}

TEST(SpectraViewNorm, RoISumsAndCharges) {
    std::vector<SpecViewRec> recs{spectrum(10, 0), spectrum(10, 5)};
    // Channels 2 to 4: 2 + 3 + 4 and 7 + 8 + 9, in either order.
    auto s = RoINormSums(recs, 2, 4, 2);
    ASSERT_TRUE(s);
    EXPECT_DOUBLE_EQ((*s)[0], 9);
    EXPECT_DOUBLE_EQ((*s)[1], 24);
    EXPECT_EQ(*RoINormSums(recs, 2, 2, 4), *s);
    // Channel 0 alone of the first spectrum is empty: at least 1e-7.
    EXPECT_DOUBLE_EQ((*RoINormSums(recs, 2, 0, 0))[0], 1e-7);
    EXPECT_FALSE(RoINormSums(recs, 2, 5, 11));
    EXPECT_FALSE(RoINormSums(recs, 3, 0, 1));

    const std::vector<float> q = ChargesFromRoISums({1000, 4000}, {10, 20});
    ASSERT_EQ(q.size(), 2u);
    EXPECT_FLOAT_EQ(q[0], 10);
    EXPECT_FLOAT_EQ(q[1], 40);
}

}  // namespace
