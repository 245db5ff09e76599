// The polynomial tools' arithmetic against closed forms: least-squares coefficients of exact
// polynomials and of means, the points of ticked RoIs, the polynomial by channel, and the
// pile-up estimate of single counts and of pairs.

#include "frontend/tools/poly_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "frontend/main/session.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/plots/plot_data.hpp"

namespace {

using namespace Mod;

// A curve of counts f(c) on channels 0 to last.
PolySource curve(std::function<double(int)> f, int last = 2048) {
    PolySource s;
    s.value = std::move(f);
    s.lastChannel = last;
    return s;
}

vb::Array<std::int16_t> bounds(std::initializer_list<std::pair<int, int>> rois) {
    vb::Array<std::int16_t> b(0, 14);
    int k = 0;
    for (auto [lo, hi] : rois) {
        b(2 * k + 1) = static_cast<std::int16_t>(lo);
        b(2 * k + 2) = static_cast<std::int16_t>(hi);
        ++k;
    }
    return b;
}

TEST(PolyFit, CoefficientsOfExactPolynomialsAndMeans) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> rois;
        std::function<double(int)> f;
        int order;
        std::array<double, 5> a;
    };
    const std::vector<Case> cases = {
        {"one point", {{7, 7}}, [](int c) { return c == 7 ? 40.0 : 3.0; }, 3, {40, 0, 0, 0, 0}},
        {"mean", {{0, 2}}, [](int c) { return 10.0 * (c + 1); }, 0, {20, 0, 0, 0, 0}},
        {"line over two RoIs", {{10, 20}, {100, 120}}, [](int c) { return 2 + 3.0 * c; }, 1, {2, 3, 0, 0, 0}},
        {"parabola", {{0, 40}}, [](int c) { return 1 - c + 0.5 * c * c; }, 2, {1, -1, 0.5, 0, 0}},
        {"bounds walked upwards", {{9, 3}}, [](int c) { return 5.0 - c; }, 1, {5, -1, 0, 0, 0}},
        // Channels 2 to 4 of two overlapping RoIs count twice: (0+1+...+6 + 2+3+4) / 10.
        {"overlap", {{0, 4}, {2, 6}}, [](int c) { return double(c); }, 0, {3.0, 0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::array<bool, 6> ticked{};
        for (std::size_t i = 0; i < k.rois.size(); ++i) ticked[i] = true;
        vb::Array<std::int16_t> b(0, 14);
        for (std::size_t i = 0; i < k.rois.size(); ++i) {
            b(static_cast<int>(2 * i + 1)) = static_cast<std::int16_t>(k.rois[i].first);
            b(static_cast<int>(2 * i + 2)) = static_cast<std::int16_t>(k.rois[i].second);
        }
        std::vector<std::pair<double, double>> points;
        ASSERT_EQ(GatherRoIPoints(b, ticked, curve(k.f), points), PointsStatus::Ok);
        const auto a = FitCoefficients(points, k.order);
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(a[static_cast<std::size_t>(i)], k.a[static_cast<std::size_t>(i)], 1e-5) << i;
        EXPECT_EQ(a[5], 0.0f);
    }
}

TEST(PolyFit, PointsOfTheTickedRoIsOnly) {
    const PolySource s = curve([](int c) { return double(c); }, 511);
    std::vector<std::pair<double, double>> points;
    EXPECT_EQ(GatherRoIPoints(bounds({{1, 5}}), {}, s, points), PointsStatus::NoRoI);
    // RoI 1 ticked, RoI 0 not; RoI 2 reaches past the curve's last channel.
    std::array<bool, 6> ticked{false, true, true, false, false, false};
    ASSERT_EQ(GatherRoIPoints(bounds({{0, 100}, {20, 22}, {509, 600}}), ticked, s, points),
              PointsStatus::Ok);
    const std::vector<std::pair<double, double>> expected = {
        {20, 20}, {21, 21}, {22, 22}, {509, 509}, {510, 510}, {511, 511}};
    EXPECT_EQ(points, expected);
    // More points than the fit has room for.
    std::array<bool, 6> two{true, true, false, false, false, false};
    EXPECT_EQ(GatherRoIPoints(bounds({{0, 2047}, {0, 10}}), two, curve([](int) { return 1.0; }), points),
              PointsStatus::TooMany);
    EXPECT_EQ(GatherRoIPoints(bounds({{0, 2047}, {0, 0}}), two, curve([](int) { return 1.0; }), points),
              PointsStatus::Ok);
    EXPECT_EQ(points.size(), 2049u);
    // No curve behind the option: no points.
    EXPECT_EQ(GatherRoIPoints(bounds({{0, 5}}), {true}, PolySource{}, points), PointsStatus::Ok);
    EXPECT_TRUE(points.empty());
}

TEST(PolyFit, PolynomialAtEveryChannel) {
    vb::Array<float> a(0, 5);
    a(0) = 1.5f;
    a(1) = -2;
    a(2) = 0.25f;
    a(4) = 1e-9f;
    const vb::Array<float> v = PolyCurveValues(a);
    ASSERT_EQ(v.UBound(), 2048);
    for (int c : {0, 1, 100, 400, 2048}) {
        const double x = c;
        EXPECT_NEAR(v(c), 1.5 - 2 * x + 0.25 * x * x + 1e-9 * x * x * x * x,
                    1e-6 * std::max(1.0, std::fabs(0.25 * x * x)))
            << c;
    }
}

TEST(PileUp, SingleCountsAndPairs) {
    // One count of 100 at channel 50: the pile-up peak at 100, the loss at 50.
    std::vector<double> y(2049, 0.0);
    y[50] = 100;
    PileUpResult r = PileUpEstimate(y, 2, 10, 0, 1.2, 300);
    ASSERT_EQ(r.status, PileUpStatus::Ok);
    EXPECT_NEAR(r.curve(100), 1.2e-6 * 100 * 100 / (2 * 300), 1e-9);
    EXPECT_NEAR(r.curve(50), -1.2e-6 * 100 * 100 / 300, 1e-9);
    for (int c = 0; c <= 2048; ++c) {
        if (c == 50 || c == 100) continue;
        ASSERT_EQ(r.curve(c), 0.0f) << c;
    }
    // y(1) = y(2) = 1: the pair enters channel 3 once (conv 1), the squares 2 and 4 once.
    // YSum 2, ConvSum 1 + 1 + 1 = 3, r = 1/3; estimate k (conv/3 - y) with k = 1e-6 x 2 / 1.
    std::vector<double> pair(2049, 0.0);
    pair[1] = pair[2] = 1;
    r = PileUpEstimate(pair, 1, 5, 0, 1, 1);
    ASSERT_EQ(r.status, PileUpStatus::Ok);
    const double k = 1e-6 * 2 / 1;
    EXPECT_NEAR(r.curve(3), k * (1.0 / 3), 1e-12);
    EXPECT_NEAR(r.curve(2), k * (1.0 / 3 - 1), 1e-12);
    EXPECT_NEAR(r.curve(4), k * (1.0 / 3), 1e-12);
    EXPECT_NEAR(r.curve(1), -k, 1e-12);
    // Counts only above channel 1024 have no partner inside the spectrum.
    std::vector<double> high(2049, 0.0);
    high[1500] = 7;
    EXPECT_EQ(PileUpEstimate(high, 2, 10, 0, 1.2, 300).status, PileUpStatus::NoData);
    EXPECT_EQ(PileUpEstimate(y, 2, 10, 0, 1.2, 0).status, PileUpStatus::NoLiveTime);
}

TEST(PileUp, ExtrapolationBelowTheDiscriminator) {
    // Counts 1 at 0, 2 at 1, 4 at 2, 8 at 3; gain 2 keV, offset 10 keV unless said. With
    // factor 1e6 and live time YSum the estimate is conv(c) YSum/(2 ConvSum) - y(c), so the
    // extrapolated y shows at channels where conv is 0 (channel 7 up has no partner).
    const std::vector<double> base = {1, 2, 4, 8};
    struct Case {
        double lld, offset;
        std::vector<double> y;  // expected after the extrapolation, channels 0 to 3
    };
    auto e = [](double g, double o, double c) { return g * c + o; };
    const std::vector<Case> cases = {
        {0, 10, {1, 2, 4, 8}},
        {0.5, 10, {1 * std::pow(e(2, 10, 0.5) / e(2, 10, 0), 2), 2, 4, 8}},
        {2.5, 10,
         {4 * std::pow(e(2, 10, 2.5) / e(2, 10, 0), 2), 4 * std::pow(e(2, 10, 2.5) / e(2, 10, 1), 2),
          4 * std::pow(e(2, 10, 2.5) / e(2, 10, 2), 2), 8}},
        {2, 0, {1, 4 * std::pow(4.0 / 2, 2), 4, 8}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.lld);
        std::vector<double> y(2049, 0.0);
        std::copy(base.begin(), base.end(), y.begin());
        // Recover y from the estimate: the sum of the returned curve is known in closed form
        // only through y, so compare each channel with the formula on the expected y.
        std::vector<double> ey(2049, 0.0);
        std::copy(k.y.begin(), k.y.end(), ey.begin());
        double ySum = 0, convSum = 0;
        std::vector<double> conv(2049, 0.0);
        for (int c = 0; c < 2049; ++c) {
            for (int j = 0; j <= c / 2; ++j) conv[c] += ey[c - j] * ey[j];
            convSum += conv[c];
            ySum += ey[c];
        }
        const PileUpResult r = PileUpEstimate(y, 2, k.offset, k.lld, 1.2, 300);
        ASSERT_EQ(r.status, PileUpStatus::Ok);
        for (int c = 0; c <= 7; ++c) {
            const double want = 1.2e-6 * ySum / 300 * (ySum / (2 * convSum) * conv[c] - ey[c]);
            EXPECT_NEAR(r.curve(c), want, 1e-6 * std::fabs(want) + 1e-12) << c;
        }
    }
}

TEST(PileUp, WindowTextsAreChecked) {
    const PolySource s = curve([](int c) { return c == 50 ? 100.0 : 0.0; }, 1023);
    struct Case {
        const char *lld, *factor, *lt;
        PileUpStatus status;
    };
    for (const Case& k : {Case{"0", "1.2", "300", PileUpStatus::Ok}, Case{"0", "x", "300", PileUpStatus::BadFactor},
                          Case{"0", "", "300", PileUpStatus::BadFactor}, Case{"2049", "1.2", "300", PileUpStatus::BadLLD},
                          Case{"0", "1.2", "", PileUpStatus::NoLiveTime}, Case{"0", "1.2", "x", PileUpStatus::NoLiveTime},
                          Case{"0", "1.2", "0", PileUpStatus::NoLiveTime}, Case{"abc", "1.2", "300", PileUpStatus::Ok}}) {
        SCOPED_TRACE(std::string(k.lld) + "/" + k.factor + "/" + k.lt);
        EXPECT_EQ(PileUpFromTexts(s, k.lld, k.factor, k.lt).status, k.status);
    }
    EXPECT_EQ(PileUpMessage(PileUpStatus::NoData), "Doesn't seem to be any data in file");
    EXPECT_EQ(PileUpMessage(PileUpStatus::NoLiveTime), "Live Time must be > 0");
    EXPECT_EQ(PileUpMessage(PileUpStatus::BadFactor), "Factor must be a number");
    // Channels beyond a short source read as 0.
    EXPECT_NEAR(PileUpFromTexts(s, "0", "1.2", "300").curve(100), 1.2e-6 * 100 * 100 / 600, 1e-9);
}

class PolySources : public festate_test::StateTest {
  protected:
    void TearDown() override {
        SpecViewAux.clear();
        StateTest::TearDown();
    }
    static SpecViewRec record(const std::string& name, float count, int channels = 511) {
        SpecViewRec r;
        r.DataFile = name;
        r.Data.ReDim(0, channels);
        for (int c = 0; c <= channels; ++c) r.Data(c) = count;
        r.NumChan = static_cast<std::int16_t>(channels);
        r.Charge = count / 10;
        return r;
    }
};

TEST_F(PolySources, OptionsAreAssociationsThenStandAloneSpectraThenFileMath) {
    // Two associations and five stand-alone spectra: options 0 to 5 take the first six.
    view.listAdd(ListId::List3, "a ==> g");
    view.listAdd(ListId::List3, "b ==> g");
    SpecView = {record("a.dat", 1), record("b.dat", 2)};
    for (int j = 0; j < 5; ++j) SpecViewAux.push_back(record("s" + std::to_string(j) + ".dat", 10.0f + j));
    LastOpened = 4;
    const char* names[] = {"a.dat", "b.dat", "s0.dat", "s1.dat", "s2.dat", "s3.dat"};
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(ViewerSourceCaption(f), names[f]);
        const PolySource s = ViewerPolySource(f);
        ASSERT_TRUE(s.has());
        const double want = f < 2 ? f + 1 : 10 + (f - 2);
        EXPECT_EQ(s.at(100), want) << "stand-alone spectrum f minus the associations";
        EXPECT_FLOAT_EQ(s.Charge, static_cast<float>(want / 10));
        EXPECT_EQ(s.at(600), 0.0) << "nothing beyond the spectrum";
    }
    EXPECT_EQ(ViewerSourceCaption(6), "");
    // Option 6: the File Math curve times its scale.
    FileMathData.Counts.ReDim(0, 2048);
    FileMathData.Counts(5) = 4;
    FileMathData.Scale = 2.5f;
    EXPECT_EQ(ViewerPolySource(6).at(5), 10.0);
    // The fit plot: measured and fitted values of each spectrum, then its File Math curve.
    FitSpectra.ReDim(0, 2);
    for (int j = 0; j < 2; ++j) {
        FitSpectra(j).Data.ReDim(0, 10);
        FitSpectra(j).Fit.ReDim(0, 10);
        FitSpectra(j).Data(3) = 100.0f * (j + 1);
        FitSpectra(j).Fit(3) = 10.0f * (j + 1);
        FitSpectra(j).Charge = 5.0f * (j + 1);
    }
    NumFitSpectra = 2;
    EXPECT_EQ(FitPolySource(0).at(3), 100);
    EXPECT_EQ(FitPolySource(1).at(3), 10);
    EXPECT_EQ(FitPolySource(2).at(3), 200);
    EXPECT_EQ(FitPolySource(3).at(3), 20);
    EXPECT_FLOAT_EQ(FitPolySource(3).Charge, 10);
    EXPECT_FALSE(FitPolySource(4).has());
}

}  // namespace
