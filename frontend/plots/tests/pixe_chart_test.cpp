// The PIXE chart's arithmetic: bar lengths on both axes, bar places in both layouts, the
// window height, the three automatic ranges, CopyF's table and the read-out.

#include "frontend/plots/pixe_chart.hpp"

#include <cmath>

#include "frontend/main/session.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/pixe_result.hpp"

namespace {

using namespace Mod;

// The chart's limits, layout and line arrays are globals. The session is started before the base's
// set-up and again after its tear-down, so no test hands its changes on to the next.
class PIXEChart : public festate_test::StateTest {
  protected:
    void SetUp() override {
        Mod::BeginSession();
        StateTest::SetUp();
    }
    void TearDown() override {
        StateTest::TearDown();
        Mod::BeginSession();
    }
    // The record as a read of these lines leaves it, with its display copies.
    void lines(const std::vector<std::tuple<std::string, float, float, float>>& ls) {
        const int n = static_cast<int>(ls.size());
        CurPIXESpectrum.Data.ReDim(0, n);
        CurPIXESpectrum.Fit.ReDim(0, n);
        CurPIXESpectrum.Extra.ReDim(0, n);
        CurPIXESpectrum.LineNames.ReDim(0, n);
        for (int i = 1; i <= n; ++i) {
            const auto& [name, d, f, e] = ls[static_cast<std::size_t>(i - 1)];
            CurPIXESpectrum.LineNames(i) = name;
            CurPIXESpectrum.Data(i) = d;
            CurPIXESpectrum.Fit(i) = f;
            CurPIXESpectrum.Extra(i) = e;
        }
        CurPIXESpectrum.nchan = static_cast<std::int16_t>(n);
        // Takes the display copies from the record; without this call they would still hold the
        // lines of the previous call.
        ASSERT_FALSE(initPIXEarray());
    }
};

TEST_F(PIXEChart, BarLengthsOnBothAxes) {
    const float w = 7165;  // the picture of a window 9090 wide
    PIXEXLength = w - 2000;
    PIXELog = false;
    PIXETakeYmin("0");
    PIXETakeYmax("2000");
    // Linear bars are v / Ymax of the length 7165 - 2000 = 5165: a value of 500 with Ymax 2000
    // gives 1291.25.
    for (float v : {1200.0f, 1100.0f, 500.0f, 3.0f, 0.0f})
        EXPECT_NEAR(PIXEBarLength(v), v * (w - 2000) / 2000, 1e-2) << v;
    PIXETakeYmin("600");
    EXPECT_FLOAT_EQ(PIXEBarLength(500), 0);  // at or below Ymin: no bar
    EXPECT_FLOAT_EQ(PIXEBarLength(600), 0);

    PIXELog = true;
    PIXETakeYmin("1");
    PIXETakeYmax("10000");
    // The log limits are 0 and 4 here, so log10 of 1000 fills three quarters of the length,
    // 3873.75.
    EXPECT_NEAR(PIXEBarLength(1000), 3.0f / 4.0f * (w - 2000), 1e-1);
    EXPECT_FLOAT_EQ(PIXEBarLength(3), 0);  // 3 or less: no bar with Ymin 1
    EXPECT_FLOAT_EQ(PIXEBarLength(2), 0);
    EXPECT_GT(PIXEBarLength(3.01f), 0);

    // Equal limits leave a span of zero to divide by; both scales must answer with no bar.
    for (bool log : {false, true}) {
        PIXELog = log;
        PIXETakeYmin("500");
        PIXETakeYmax("500");
        EXPECT_FLOAT_EQ(PIXEBarLength(1200), 0) << log;
    }
}

// In layout 2 line i has its data bar at 120 + 240 i and its fit bar 120 below that. In layout 1
// the data bars are 120 apart and the fit bars form a block of their own further down.
TEST_F(PIXEChart, BarPlacesAndWindowHeight) {
    PIXELayout = 2;
    EXPECT_FLOAT_EQ(PIXEDataBarTop(1), 360);
    EXPECT_FLOAT_EQ(PIXEFitBarTop(1), 480);
    EXPECT_FLOAT_EQ(PIXEDataBarTop(3), 840);
    PIXELayout = 1;
    EXPECT_FLOAT_EQ(PIXEDataBarTop(3), 480);
    EXPECT_FLOAT_EQ(PIXEFitBarTop(3), 4800);

    // The height is 2800 plus 240 a line: 3 lines give 3520. It stops growing at 35 lines, 2800 +
    // 8400 = 11200, and the largest 16-bit count must not overflow on the way.
    EXPECT_FLOAT_EQ(PIXEWindowHeight(3), 3520);
    EXPECT_FLOAT_EQ(PIXEWindowHeight(40), 11200);
    EXPECT_FLOAT_EQ(PIXEWindowHeight(32767), 11200);
    PIXENLines = 40;
    EXPECT_EQ(PIXELinesShown(), 35);
}

TEST_F(PIXEChart, AutomaticRanges) {
    struct Case {
        float largest;
        bool log;
        float ymax, ymin;
        int ticks;
    };
    // The top is rounded up: 1234 to 2000, 56789 to 57000, 12 to 20. In these rows the bottom is
    // the top divided by ten to the power of ticks, as 57000 / 1000 = 57. A top of 5 gives a
    // bottom of 0 on the linear scale but 1 on the log scale.
    const Case cases[] = {
        {1234, true, 2000, 2, 3},   {1234, false, 2000, 2, 3}, {56789, true, 57000, 57, 3},
        {5, false, 5, 0, 1},        {5, true, 5, 1, 1},        {0.5f, true, 1, 1, 1},
        {12, true, 20, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.largest);
        // The largest value stands in the fit, with half of it in the data, so both columns must
        // be searched. In the 0.5 case the second line's 1 is the largest, hence a top of 1.
        lines({{"Fe K", c.largest * 0.5f, c.largest, 1}, {"Si K", 1, 1, 1}});
        PIXELog = c.log;
        std::int16_t ticks = 4;
        PIXERefreshRange(ticks);
        EXPECT_FLOAT_EQ(PIXEYmax, c.ymax);
        EXPECT_FLOAT_EQ(PIXEYmin, c.ymin);
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_NEAR(PIXELogYmax, std::log10(c.ymax), 1e-6);
        EXPECT_NEAR(PIXELogYmin, c.ymin >= 1 ? std::log10(c.ymin) : 0, 1e-6);
    }

    // These two ranges take the largest value unrounded, 1200 and not 2000, and put the bottom at
    // 0. They differ for small values: PIXEAutoRange keeps the top at 2 or more, while
    // PIXELoadRange accepts 1.
    lines({{"Fe K", 1200, 1100, 34}, {"O K", 3, 2, 1}});
    PIXELoadRange();
    EXPECT_FLOAT_EQ(PIXEYmax, 1200);
    EXPECT_FLOAT_EQ(PIXEYmin, 0);
    PIXEYmin = 7;
    PIXEAutoRange();
    EXPECT_FLOAT_EQ(PIXEYmax, 1200);
    EXPECT_FLOAT_EQ(PIXEYmin, 0);
    lines({{"O K", 1, 0.5f, 1}});
    PIXEAutoRange();
    EXPECT_FLOAT_EQ(PIXEYmax, 2);
    PIXELoadRange();
    EXPECT_FLOAT_EQ(PIXEYmax, 1);
    EXPECT_FLOAT_EQ(PIXELogYmax, 0);
}

TEST_F(PIXEChart, BoxesTakeTheirLimits) {
    PIXETakeYmax("1.5");
    EXPECT_FLOAT_EQ(PIXEYmax, 2);
    PIXETakeYmax("300 counts");
    EXPECT_FLOAT_EQ(PIXEYmax, 300);
    PIXETakeYmin("-4");
    EXPECT_FLOAT_EQ(PIXEYmin, 0);
    PIXETakeYmin("0.5");
    EXPECT_FLOAT_EQ(PIXELogYmin, 0);
    PIXETakeYmin("100");
    EXPECT_FLOAT_EQ(PIXELogYmin, 2);
}

TEST_F(PIXEChart, CopyFTable) {
    lines({{"Fe K", 1200, 1100, 34}});
    EXPECT_EQ(PIXETableText(), "LineName\tData\tFit\tError\nFe K\t1200\t1100\t34\n");
    // Data loses its decimals, the fit shows one here, and a data value of 0 leaves its cell
    // empty.
    lines({{"Si K", 1000.7f, 950.25f, 31.6228f}, {"O L", 0, 2, 0.5f}});
    EXPECT_EQ(PIXETableText(),
              "LineName\tData\tFit\tError\nSi K\t1000\t950.2\t31.6228\nO L\t\t2\t0.5\n");
    CurPIXESpectrum.nchan = 5;  // more than the arrays hold: the rows they hold
    EXPECT_EQ(PIXETableText(),
              "LineName\tData\tFit\tError\nSi K\t1000\t950.2\t31.6228\nO L\t\t2\t0.5\n");
}

TEST_F(PIXEChart, ReadOut) {
    lines({{"Fe K", 1200, 1100, 34}, {"Si K", 0, 3, 2}});
    PIXEReadOut r = PIXEReadOutAt(240 + 10);
    EXPECT_EQ(r.Name, "Fe K");
    EXPECT_EQ(r.Data, "1200");
    EXPECT_EQ(r.Fit, "1100");
    EXPECT_DOUBLE_EQ(std::stod(r.Error), 2.8);
    EXPECT_DOUBLE_EQ(std::stod(r.Ratio), 0.917);

    r = PIXEReadOutAt(100);
    EXPECT_EQ(r.Name, "");
    EXPECT_EQ(r.Data, "");  // entry 0 holds no line; WriteLabel5 writes 0 as an empty text

    r = PIXEReadOutAt(9000);  // below the last line: the last line
    EXPECT_EQ(r.Name, "Si K");
    // Data of 0 is replaced by 0.0001 as the divisor, so the ratio is 3 / 0.0001 = 30000.
    EXPECT_DOUBLE_EQ(std::stod(r.Error), 2 / (0.0001 / 100));
    EXPECT_DOUBLE_EQ(std::stod(r.Ratio), 30000);
    EXPECT_EQ(PIXEReadOutAt(-50).Name, "");
}

}  // namespace
