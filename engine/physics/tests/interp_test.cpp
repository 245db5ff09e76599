#include "engine/physics/interp.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using namespace qvr;

TEST(Interp2pts, LineThroughTwoPoints) {
    EXPECT_EQ(INTERP2PTS(5, 2, 5, 4, -100), 3.0f);
    EXPECT_EQ(INTERP2PTS(5, 2, 5, 4, 7), 3.0f);
    EXPECT_FLOAT_EQ(INTERP2PTS(0, 0, 2, 4, 3), 6.0f);     // extrapolated
    EXPECT_FLOAT_EQ(INTERP2PTS(1, 10, 3, 20, 2), 15.0f);  // midpoint
    EXPECT_FLOAT_EQ(INTERP2PTS(1, 10, 3, 20, -1), 0.0f);  // before the first point
}

// y = 10 x on x = 1, 2, 4, 8.
const std::array<float, 4> xi = {1, 2, 4, 8};
const std::array<float, 4> yi = {10, 20, 40, 80};
// The same table in decreasing order of x.
const std::array<float, 4> xd = {8, 4, 2, 1};
const std::array<float, 4> yd = {80, 40, 20, 10};

TEST(InterpTables, BottomUpIncreasing) {
    struct Case {
        float x;
        int pos_in;
        float result;
        int flag;
        int pos_out;
    };
    const std::vector<Case> cases = {
        {1.0f, 1, 10.0f, 0, 1},                           // the first point
        {8.0f, 1, 80.0f, 0, 3},                           // the last point: interval n - 1
        {3.0f, 1, 30.0f, 0, 2},  {6.0f, 2, 60.0f, 0, 3},  // the search goes on from pos
        {0.5f, 3, 10.0f, -1, 3},                          // below the table: pos untouched
        {9.0f, 1, 80.0f, 1, 1},                           // above the table
        {1.5f, 3, 0.0f, 0, 3},                            // pos past the interval of x
    };
    for (const auto& c : cases) {
        int pos = c.pos_in;
        int flag = 99;
        EXPECT_FLOAT_EQ(INTERP_XINCREASE_BOTTOMUP(xi.data(), yi.data(), c.x, pos, 4, flag),
                        c.result)
            << c.x;
        EXPECT_EQ(flag, c.flag) << c.x;
        EXPECT_EQ(pos, c.pos_out) << c.x;
    }
}

TEST(InterpTables, BottomUpDecreasing) {
    struct Case {
        float x;
        int pos_in;
        float result;
        int flag;
        int pos_out;
    };
    const std::vector<Case> cases = {
        {8.0f, 1, 80.0f, 0, 1},  {1.0f, 1, 10.0f, 0, 3}, {3.0f, 1, 30.0f, 0, 2},
        {9.0f, 2, 80.0f, -1, 2}, {0.5f, 2, 10.0f, 1, 2}, {6.0f, 3, 0.0f, 0, 3},
    };
    for (const auto& c : cases) {
        int pos = c.pos_in;
        int flag = 99;
        EXPECT_FLOAT_EQ(INTERP_XDECREASE_BOTTOMUP(xd.data(), yd.data(), c.x, pos, 4, flag),
                        c.result)
            << c.x;
        EXPECT_EQ(flag, c.flag) << c.x;
        EXPECT_EQ(pos, c.pos_out) << c.x;
    }
}

TEST(InterpTables, TopDownIncreasing) {
    struct Case {
        float x;
        int pos_in;
        float result;
        int flag;
        int pos_out;
    };
    const std::vector<Case> cases = {
        {3.0f, 4, 30.0f, 0, 3},  // pos names the upper end of the interval
        {8.0f, 4, 80.0f, 0, 4},  {1.0f, 4, 10.0f, 0, 2},
        {0.5f, 4, 10.0f, -1, 4},  // below the table: the search runs, finds nothing
        {9.0f, 3, 80.0f, 1, 3},  {6.0f, 2, 0.0f, 0, 2},  // x above the interval ending at pos
    };
    for (const auto& c : cases) {
        int pos = c.pos_in;
        int flag = 99;
        EXPECT_FLOAT_EQ(INTERP_XINCREASE_TOPDOWN(xi.data(), yi.data(), c.x, pos, 4, flag), c.result)
            << c.x;
        EXPECT_EQ(flag, c.flag) << c.x;
        EXPECT_EQ(pos, c.pos_out) << c.x;
    }
}

TEST(InterpTables, StridedTablesReadEveryNthValue) {
    // Two interleaved columns: x in even slots, y in odd ones.
    const std::array<float, 8> t = {1, 10, 2, 20, 4, 40, 8, 80};
    int pos = 1;
    int flag = 0;
    EXPECT_FLOAT_EQ(INTERP_XINCREASE_BOTTOMUP(t.data(), t.data() + 1, 5.0f, pos, 4, flag, 2, 2),
                    50.0f);
    EXPECT_EQ(pos, 3);
}

TEST(Linreg, ExactLineAndNoisyPoints) {
    const std::array<float, 3> x = {1, 2, 3};
    const std::array<float, 3> y = {3, 5, 7};
    float slope = 0, intercept = 0;
    LINREG(x.data(), y.data(), 3, slope, intercept);
    EXPECT_NEAR(slope, 2.0f, 1e-6);
    EXPECT_NEAR(intercept, 1.0f, 1e-6);

    // Symmetric noise around y = -0.5 x + 4 leaves the fitted line unchanged.
    const std::array<float, 4> x2 = {0, 1, 2, 3};
    const std::array<float, 4> y2 = {4.1f, 3.4f, 3.1f, 2.4f};
    LINREG(x2.data(), y2.data(), 4, slope, intercept);
    EXPECT_NEAR(slope, -0.54f, 1e-5);
    EXPECT_NEAR(intercept, 4.06f, 1e-5);
}

TEST(Linreg, DegenerateInputGivesAFlatLine) {
    const std::array<float, 3> x = {2, 2, 2};
    const std::array<float, 3> y = {1, 2, 6};
    float slope = 9, intercept = 9;
    LINREG(x.data(), y.data(), 3, slope, intercept);
    EXPECT_EQ(slope, 0.0f);
    EXPECT_FLOAT_EQ(intercept, 3.0f);
    LINREG(x.data(), y.data(), 0, slope, intercept);
    EXPECT_EQ(slope, 0.0f);
    EXPECT_EQ(intercept, 0.0f);
}

TEST(Shell, SortsTheIndexVectorOnly) {
    {
        const std::array<float, 3> a = {3, 1, 2};
        std::array<int, 3> idx = {1, 2, 3};
        SHELL(3, a.data(), idx.data());
        EXPECT_EQ(idx, (std::array<int, 3>{2, 3, 1}));
        EXPECT_EQ(a, (std::array<float, 3>{3, 1, 2}));
    }
    {
        const std::array<float, 1> a = {5};
        std::array<int, 1> idx = {1};
        SHELL(1, a.data(), idx.data());
        EXPECT_EQ(idx[0], 1);
    }
    // A longer table with ties: the keys come out in order and idx stays a permutation.
    std::vector<float> a;
    for (int i = 0; i < 57; ++i) a.push_back(static_cast<float>((i * 37) % 23));
    std::vector<int> idx(a.size());
    for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i) + 1;
    SHELL(static_cast<int>(a.size()), a.data(), idx.data());
    for (std::size_t i = 1; i < idx.size(); ++i) {
        EXPECT_LE(a[static_cast<std::size_t>(idx[i - 1] - 1)],
                  a[static_cast<std::size_t>(idx[i] - 1)]);
    }
    std::vector<int> sorted = idx;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i], static_cast<int>(i) + 1);
}

}  // namespace
