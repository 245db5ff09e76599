// Tabulated cross sections on the grid: extensions below the table, the interval index, the
// mean over a step against exact piecewise-linear areas, and the factor pair of the spectrum
// builders.

#include "engine/physics/nonrutcs.hpp"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "engine/physics/tests/screening_fixture.hpp"

namespace qvr {
namespace {

class Tables : public testing::ScreeningState {
  protected:
    void SetUp() override { make(2, 1000, 10.0f); }

    static void table(const std::vector<std::pair<float, float>>& pts, int iel = 1) {
        nnr(iel, 1) = static_cast<int>(pts.size());
        for (std::size_t i = 0; i < pts.size(); ++i) {
            xnr(static_cast<FIndex>(i + 1), iel, 1) = pts[i].first;
            ynr(static_cast<FIndex>(i + 1), iel, 1) = pts[i].second;
        }
        f_nonruth(iel, 1) = true;
        MAKE_NONRUTCS(iel, 1);
    }
    static float mean(float e1, float e2) { return INTEGRATE_CROSSSECTION(1, e1, e2); }
};

TEST_F(Tables, BelowTheFirstPointScatteringAndReactionDiffer) {
    table({{1000.0f, 1.3f}});
    EXPECT_FLOAT_EQ(nonrutcs(1, 50, 1), 1.15f);
    EXPECT_FLOAT_EQ(yintnr(1, 1, 1), 1150.0f);
    EXPECT_FLOAT_EQ(nonrutcs(1, 0, 1), 1.0f);

    rbsflag(1) = false;
    nraflag(1) = true;
    table({{1000.0f, 1.3f}});
    EXPECT_FLOAT_EQ(nonrutcs(1, 50, 1), 1.3f);
    EXPECT_FLOAT_EQ(yintnr(1, 1, 1), 650.0f);
    // The mean below the first point follows the running integral's line from 0.
    EXPECT_NEAR(mean(0.0f, 1000.0f), 0.65f, 1e-6f);
}

TEST_F(Tables, MeanOverSteps) {
    table({{1000.0f, 1.0f}, {2000.0f, 2.0f}, {3000.0f, 2.0f}});
    struct Case {
        float e1, e2, expected;
    };
    const Case cases[] = {
        {1500, 2500, 1.875f}, {2500, 1500, 1.875f},  // exact trapezoid area / width
        {1200, 1400, 1.3f},   {1300, 1300, 1.3f},    // one interval: value at the midpoint
        {2500, 3500, 2.0f},   {3200, 3400, 2.0f},    // held at y(n) above the table
        {-5, 100, 0.0f},      {9000, 10020, 0.0f},   // below 0; beyond the grid top
        {2500, 10020, 0.0f},                         // starts on the grid, ends beyond it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.e1) + " " + std::to_string(c.e2));
        EXPECT_NEAR(mean(c.e1, c.e2), c.expected, 1e-6f);
    }
    // 500..1000 at ratio 1, 1000..1500 from 1 to 1.5: (500 + 625) / 1000.
    EXPECT_NEAR(mean(500.0f, 1500.0f), 1.125f, 1e-6f);
}

TEST_F(Tables, IndexOfEveryGridPoint) {
    table({{1000.0f, 1.0f}, {2000.0f, 2.0f}, {3000.0f, 2.0f}});
    for (int j = 0; j <= 1000; ++j) {
        const float e = 10.0f * j;
        const int expected = e <= 1000 ? 0 : e <= 2000 ? 1 : e <= 3000 ? 2 : 3;
        ASSERT_EQ(indexnr(j, 1, 1), expected) << j;
    }
}

TEST_F(Tables, NeutronDepthProfilingGivesItsFixedValue) {
    table({{1000.0f, 1.0f}, {2000.0f, 2.0f}});
    nraflag(1) = true;
    ndpflag(1) = true;
    sigmandp(1) = 3.25f;
    EXPECT_EQ(mean(-50.0f, 1e7f), 3.25f);
    EXPECT_EQ(mean(1500.0f, 1600.0f), 3.25f);
}

TEST_F(Tables, EqualEnergiesTakeTheirMean) {
    table({{2000.0f, 1.0f}, {2000.0f, 3.0f}, {3000.0f, 3.0f}});
    EXPECT_FLOAT_EQ(nonrutcs(1, 200, 1), 2.0f);
    EXPECT_FLOAT_EQ(nonrutcs(1, 250, 1), 3.0f);
}

TEST_F(Tables, TableAboveTheGridTop) {
    table({{20000.0f, 1.5f}, {30000.0f, 2.0f}});
    for (int j = 0; j <= 1000; ++j) {
        ASSERT_EQ(indexnr(j, 1, 1), 0) << j;
        ASSERT_FLOAT_EQ(nonrutcs(1, j, 1), 1.0f + 10.0f * j * 0.5f / 20000.0f) << j;
    }
}

TEST_F(Tables, DoubleScatteringCopy) {
    ds_flag(1) = true;
    table({{1000.0f, 1.0f}, {4000.0f, 2.5f}, {7000.0f, 0.5f}});
    for (int j = 0; j <= 1000; ++j) ASSERT_EQ(nonrutcs_ds(1, j, 1), nonrutcs(1, j, 1)) << j;
}

TEST_F(Tables, RandomTableAgainstExactIntegral) {
    std::mt19937 gen(12345);
    std::uniform_real_distribution<double> gap(5.0, 55.0), val(0.2, 3.0), energy(0.0, 10000.0);
    std::vector<std::pair<float, float>> pts;
    double x = 30.0;
    for (int i = 0; i < 300; ++i) {
        pts.emplace_back(static_cast<float>(x), static_cast<float>(val(gen)));
        x += gap(gen);
    }
    table(pts);
    // Cumulative area of the table as the reader extends it: from (0, 1) to the first point,
    // then piecewise linear, then held at the last value.
    auto area_to = [&](double e) {
        double px = 0.0, py = 1.0, a = 0.0;
        for (const auto& [xf, yf] : pts) {
            const double qx = xf, qy = yf;
            if (e <= qx) return a + (e - px) * (py + py + (e - px) * (qy - py) / (qx - px)) / 2;
            a += (qx - px) * (py + qy) / 2;
            px = qx;
            py = qy;
        }
        return a + (e - px) * py;
    };
    for (int k = 0; k < 1000; ++k) {
        const float e1 = static_cast<float>(energy(gen));
        const float e2 = static_cast<float>(energy(gen));
        if (e1 == e2) continue;
        const double lo = std::min(e1, e2), hi = std::max(e1, e2);
        const double exact = (area_to(hi) - area_to(lo)) / (hi - lo);
        ASSERT_NEAR(mean(e1, e2), exact, 1e-5 * exact) << e1 << " " << e2;
    }
}

TEST_F(Tables, FactorAndScreening) {
    table({{1000.0f, 1.0f}, {2000.0f, 2.0f}, {3000.0f, 2.0f}});
    for (int j = 0; j <= 1000; ++j) screenin(2, j, 1) = static_cast<float>(j);
    float factor = 0, screening = 0;
    CROSSSECTION_SCREENING(1, 1500.0f, 2500.0f, factor, screening);
    EXPECT_NEAR(factor, 1.875f, 1e-6f);
    EXPECT_EQ(screening, 1.0f);

    struct Case {
        float e1, e2, expected;
    };
    const Case cases[] = {{100, 116, 11}, {100, 108, 10}, {20000, 20000, 1000}, {-300, -100, 0}};
    for (const Case& c : cases) {
        CROSSSECTION_SCREENING(2, c.e1, c.e2, factor, screening);
        EXPECT_EQ(factor, 1.0f);
        EXPECT_EQ(screening, c.expected) << c.e1 << " " << c.e2;
    }
    f_screen(1) = "n";
    CROSSSECTION_SCREENING(2, 100.0f, 116.0f, factor, screening);
    EXPECT_EQ(factor, 1.0f);
    EXPECT_EQ(screening, 1.0f);
}

TEST_F(Tables, ScreeningColumnReadsTheTablesFactor) {
    // Factor j at point j: the middle of the step, in steps of the grid, rounded down after
    // adding a half, held to points 0 .. 1000; taken apart once or read through the table.
    for (int j = 0; j <= 1000; ++j) screenin(2, j, 1) = static_cast<float>(j);
    const ScreeningColumn taken(2, true);
    const ScreeningColumn through(2, false);
    struct Case {
        float e1, e2, expected;
    };
    const Case cases[] = {{100, 116, 11},   {116, 100, 11}, {100, 108, 10}, {0, 0, 0},
                          {9990, 10010, 1000}, {20000, 20000, 1000}, {-300, -100, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(taken.at(c.e1, c.e2), c.expected) << c.e1 << " " << c.e2;
        EXPECT_EQ(through.at(c.e1, c.e2), c.expected) << c.e1 << " " << c.e2;
        EXPECT_EQ(taken.at(c.e1, c.e2), SCREENING_AT(2, c.e1, c.e2));
    }
}

}  // namespace
}  // namespace qvr
