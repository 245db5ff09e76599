// Mean of a piecewise-linear table over an interval, with its search hints and flags.

#include "engine/physics/interp_area.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace qvr {
namespace {

const std::vector<float> kX = {1, 2, 3, 4, 5};
const std::vector<float> kY = {2, 4, 6, 8, 4};

TEST(InterpArea, Cases) {
    struct Case {
        float a, b;
        std::int32_t i0, i1;
        float expected;
        std::int32_t flag, i0_after, i1_after;
    };
    const Case cases[] = {
        {2.5f, 3.5f, 1, 1, 6.0f, 0, 2, 4},    // integrated over two intervals
        {2.5f, 4.5f, 2, 2, 6.625f, 0, 2, 5},  // (2.75 + 7 + 3.5) / 2
        {1.2f, 1.6f, 1, 1, 2.8f, -1, 2, 1},   // a in the first interval: midpoint value
        {0.2f, 0.6f, 1, 1, 2.0f, -1, 1, 1},   // a below the table: y(1)
        {3.5f, 9.0f, 1, 1, 4.0f, 1, 1, 1},    // b above the table: midpoint above x(n) is y(n)
        {3.0f, 3.0f, 1, 1, 6.0f, 0, 2, 3},    // zero width: the value at a
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
        std::int32_t i0 = c.i0, i1 = c.i1, flag = 99;
        const float v = INTERP_AREA(kX, kY, c.a, c.b, i0, i1, 5, flag);
        EXPECT_NEAR(v, c.expected, 1e-5f);
        EXPECT_EQ(flag, c.flag);
        EXPECT_EQ(i0, c.i0_after);
        EXPECT_EQ(i1, c.i1_after);
    }
}

}  // namespace
}  // namespace qvr
