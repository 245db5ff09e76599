/*
 * Runs the automatic range functions on small hand-made curves and compares the axis limits they
 * leave in the Mod globals. The spectra plot is driven by a list of SpecCurve entries handed to
 * SetAutoSpec, the fit plot by records and shown flags that SetAutoFit and SetAutoFitMin read from
 * shared state. RoundUpNice is tested alone first, because the fit maxima are rounded by the same
 * rule. Window limits, arrays and record count must be in place before a call, as the results
 * depend on them.
 */
#include "frontend/plots/auto_range.hpp"

#include <cmath>

#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_data.hpp"

namespace {

using festate_test::StateTest;

// FitSpectra and FitCurveOn are dimensioned once here, so record() can be used for indexes 0 to 4;
// record 4 takes flags 8 and 9. Both windows cover channels 0 to 512.
class AutoRange : public StateTest {
  protected:
    // Counts 0..n with a peak value at one channel and 1 elsewhere.
    static vb::Array<float> peak(int n, int channel, float value) {
        // Both bounds are inclusive, so the array holds n + 1 channels, and the peak channel must
        // lie within 0..n.
        vb::Array<float> a(0, n);
        for (int c = 0; c <= n; ++c) a(c) = 1;
        a(channel) = value;
        return a;
    }
    // Fit record i: nchan channels, its data and fit peaks, its charge; both curves shown.
    static void record(int i, int nchan, float dataPeak, float fitPeak, float charge) {
        Mod::FitSpectrumRec& r = Mod::FitSpectra(i);
        r.nchan = static_cast<std::int16_t>(nchan);
        r.Data = peak(nchan, 10, dataPeak);
        r.Fit = peak(nchan, 20, fitPeak);
        r.Charge = charge;
        // Flags come in pairs: 2i shows the data of record i and 2i + 1 its fit. -1 is the Visual
        // Basic True.
        Mod::FitCurveOn(2 * i) = -1;
        Mod::FitCurveOn(2 * i + 1) = -1;
    }
    void SetUp() override {
        StateTest::SetUp();
        Mod::Xmin = 0;
        Mod::Xmax = 512;
        Mod::FitXmin[0] = 0;
        Mod::FitXmax[0] = 512;
        Mod::FitSpectra.ReDim(0, 4);
        Mod::FitCurveOn.ReDim(0, 10);
    }
};

// A number with more digits than asked for is cut to its leading digits, raised by one and scaled
// back: 1234 at two digits gives 12, then 13, then 1300. An exact 1000 is raised too, to 2000.
// With exactly as many digits as asked for, the whole part is kept, so 12 stays 12 and 1234.9 at
// four digits gives 1234.
TEST(RoundUpNice, LeadingDigitsRaisedAtTheValuesMagnitude) {
    struct Case {
        double value;
        std::int16_t digits;
        double result;
        double lead;
    } cases[] = {
        {1234, 1, 2000, 2}, {1000, 1, 2000, 2},    {1234, 2, 1300, 13}, {12, 2, 12, 12},
        {9, 1, 9, 9},       {95, 1, 100, 10},      {5, 2, 6, 6},        {0.7, 1, 0, 0},
        {0, 2, 1, 1},       {56789, 2, 57000, 57}, {1234.9, 4, 1234, 1234},
        // Below 0 the minus is the first character and reads as 0 on its own.
        {-2, 2, -2, -2},    {-1, 2, -1, -1},       {-0.5, 2, -1, -1},   {-25, 2, -10, -1},
        {-40, 1, 100, 1},   {-7, 3, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " " + std::to_string(c.digits));
        // The digit count is passed by reference and can be changed, so each case works on its own
        // copy.
        std::int16_t digits = c.digits;
        double lead = -1;
        EXPECT_DOUBLE_EQ(Mod::RoundUpNice(c.value, digits, &lead), c.result);
        EXPECT_DOUBLE_EQ(lead, c.lead);
        EXPECT_EQ(digits, c.digits);
    }
    // A count of 0 is treated as one digit and written back to the caller as 1. The lead pointer
    // may be left out.
    std::int16_t digits = 0;
    EXPECT_DOUBLE_EQ(Mod::RoundUpNice(1234, digits), 2000);
    EXPECT_EQ(digits, 1);
}

TEST_F(AutoRange, SpectraPlotTakesTheDrawnCurves) {
    // SpecCurve holds pointers to these arrays, so they have to outlive the case table.
    vb::Array<float> thousand = peak(512, 100, 1000);
    vb::Array<float> eightThousand = peak(512, 200, 8000);
    vb::Array<float> half = peak(512, 100, 0.5f);
    for (int c = 0; c <= 512; ++c) half(c) = 0;
    half(100) = 0.5f;
    vb::Array<float> fiveThousand = peak(512, 300, 5000);
    vb::Array<float> outside = peak(1024, 700, 90000);  // beyond the window's 512
    // A curve lists its array, channel count, scale and hidden flag. The linear results are the
    // whole part of 1.3 times the highest scaled value: 8000 * 0.25 = 2000 beats 1000 and gives
    // 2600, while 0.5 gives 0.65 and so 0.
    struct Case {
        const char* what;
        std::vector<Mod::SpecCurve> curves;
        bool log;
        float ymax;
        bool any;
    } cases[] = {
        {"linear", {{&thousand, 512, 1, false}}, false, 1300, true},
        {"log", {{&thousand, 512, 1, false}}, true, 9, true},
        {"half linear", {{&half, 512, 1, false}}, false, 0, true},
        {"half log", {{&half, 512, 1, false}}, true, 0, true},
        {"RoI scales",
         {{&thousand, 512, 1, false}, {&eightThousand, 512, 0.25f, false}},
         false,
         2600,
         true},
        {"opened spectrum",
         {{&thousand, 512, 1, false}, {&fiveThousand, 512, 1, false}},
         false,
         6500,
         true},
        {"no curve", {}, false, 0, false},
        {"only hidden", {{&fiveThousand, 512, 1, true}}, false, 0, false},
        {"without channels",
         {{&fiveThousand, 0, 1, false}, {nullptr, 512, 1, false}},
         false,
         0,
         false},
        {"peak outside the window", {{&outside, 1024, 1, false}}, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Start from a value that no case expects, so a maximum that was not written shows up,
        // also where no curve counts.
        Mod::Ymax = -1.1f;
        EXPECT_EQ(Mod::SetAutoSpec(c.curves, c.log), c.any);
        EXPECT_FLOAT_EQ(Mod::Ymax, c.ymax);
    }
    // A window wider than a curve scans only the curve's channels.
    Mod::Xmin = -2.2f;
    // The limit lies far past the array's last channel, 1024, so the scan has to stop at the
    // curve's own count to stay inside the array.
    Mod::Xmax = 3000;
    vb::Array<float> last = peak(1024, 1023, 100);
    EXPECT_TRUE(Mod::SetAutoSpec({{&last, 1024, 1, false}}, false));
    EXPECT_FLOAT_EQ(Mod::Ymax, 130);
}

TEST_F(AutoRange, FitPlotScalesByChargeAndShownCurves) {
    Mod::NumFitSpectra = 2;
    record(0, 512, 100, 50, 5);
    record(1, 512, 150, 60, 0);
    // The arguments after the charge switch on charge scaling, the logarithmic axis and the
    // unrounded maximum. Record 0 gets the ratio 10 / 5 = 2, so its peak of 100 counts as 200; a
    // charge of 0 cannot be divided by and leaves the ratio at 1.
    EXPECT_TRUE(Mod::SetAutoFit(10, true, false, false));
    EXPECT_FLOAT_EQ(Mod::FitSpectra(0).Ratio, 2);
    EXPECT_FLOAT_EQ(Mod::FitSpectra(1).Ratio, 1);
    EXPECT_FLOAT_EQ(Mod::FitYmax, 300);  // 200 rounded up at its first digit
    EXPECT_TRUE(Mod::SetAutoFit(10, true, false, true));
    EXPECT_FLOAT_EQ(Mod::FitYmax, 200);
    // Without charge scaling the ratio of 2 from the calls before must be set back to 1, which
    // leaves 150 from record 1 as the highest.
    EXPECT_TRUE(Mod::SetAutoFit(10, false, false, true));
    EXPECT_FLOAT_EQ(Mod::FitSpectra(0).Ratio, 1);
    EXPECT_FLOAT_EQ(Mod::FitYmax, 150);

    // Data hidden, fit shown: only the fits count.
    for (int i = 0; i < 2; ++i) Mod::FitCurveOn(2 * i) = 0;
    EXPECT_TRUE(Mod::SetAutoFit(10, false, false, true));
    EXPECT_FLOAT_EQ(Mod::FitYmax, 60);
    // Nothing shown: the records still count, the maximum stays 0.
    for (int i = 0; i < 2; ++i) Mod::FitCurveOn(2 * i + 1) = 0;
    EXPECT_TRUE(Mod::SetAutoFit(10, false, false, false));
    EXPECT_FLOAT_EQ(Mod::FitYmax, 0);
}

TEST_F(AutoRange, FitPlotLogarithmicAndEmptyRanges) {
    Mod::NumFitSpectra = 0;
    // With no records the result is false, but the maximum is still written: 0 on a linear axis, 1
    // on a logarithmic one.
    EXPECT_FALSE(Mod::SetAutoFit(10, false, false, false));
    EXPECT_FLOAT_EQ(Mod::FitYmax, 0);
    EXPECT_FALSE(Mod::SetAutoFit(10, false, true, false));
    EXPECT_FLOAT_EQ(Mod::FitYmax, 1);

    Mod::NumFitSpectra = 1;
    record(0, 512, 5000, 10, 1);
    EXPECT_TRUE(Mod::SetAutoFit(10, false, true, false));
    EXPECT_FLOAT_EQ(Mod::FitYmax, 10);  // Int(ln 5000) + 1 = 9, rounded at two digits
    // Every value below 1/e: Int(ln 0.2) + 1 = -1, and the top stays there.
    for (int c = 0; c <= 512; ++c) Mod::FitSpectra(0).Data(c) = Mod::FitSpectra(0).Fit(c) = 0.1f;
    Mod::FitSpectra(0).Data(10) = 0.2f;
    EXPECT_TRUE(Mod::SetAutoFit(10, false, true, false));
    // Int rounds down, so ln 0.2 = -1.61 becomes -2 before the 1 is added.
    EXPECT_FLOAT_EQ(Mod::FitYmax, -1);
    // The loop above flattened both curves, so the record is built again before the minimum is
    // tested.
    record(0, 512, 5000, 10, 1);

    // Minimum: every channel but the peaks holds 1; then 0.5 and 0.
    for (float low : {0.5f, 0.0f}) {
        Mod::FitSpectra(0).Data(30) = low;
        Mod::FitYmax = 10;
        EXPECT_TRUE(Mod::SetAutoFitMin(10, false, true));
        // On the logarithmic axis 0.5 gives Int(-0.69) = -1. Zero has no logarithm, and the
        // minimum is 0 instead.
        EXPECT_FLOAT_EQ(Mod::FitYmin, low > 0 ? -1 : 0);
        Mod::FitYmax = 10;
        EXPECT_TRUE(Mod::SetAutoFitMin(10, false, false));
        EXPECT_FLOAT_EQ(Mod::FitYmin, low);
    }
}

TEST_F(AutoRange, RecordWithoutChannelsWarnsAndTheScanGoesOn) {
    // Record 0 is counted but never filled, so it has no channels when the scan reaches it.
    Mod::NumFitSpectra = 2;
    record(1, 512, 700, 10, 1);
    // The reply has to be queued before the call that opens the box, one for each scan.
    dialogs.answerBox(vb::vbOK, "Fit spectrum #0 not dimensioned!");
    EXPECT_TRUE(Mod::SetAutoFit(10, false, false, true));
    EXPECT_FLOAT_EQ(Mod::FitYmax, 700);
    dialogs.answerBox(vb::vbOK, "Fit spectrum #0 not dimensioned!");
    EXPECT_TRUE(Mod::SetAutoFitMin(10, false, false));
    EXPECT_FLOAT_EQ(Mod::FitYmin, 1);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    for (const auto& box : dialogs.boxes) {
        EXPECT_EQ(box.title, "SetAutoFit warning");
        // A find at position 0 only tests the beginning, so the prompt may go on after this
        // sentence.
        EXPECT_EQ(box.prompt.rfind("Fit spectrum #0 not dimensioned!", 0), 0u);
    }
    // The fit plot's window past a record's channels scans only the record's own.
    Mod::FitXmax[0] = 4000;
    dialogs.answerBox(vb::vbOK, "Fit spectrum #0 not dimensioned!");
    EXPECT_TRUE(Mod::SetAutoFit(10, false, false, true));
    EXPECT_FLOAT_EQ(Mod::FitYmax, 700);
}

}  // namespace
