#include "engine/runtime/real_index.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using qvr::FArray;
using qvr::FIndex;
using qvr::StopRun;

namespace {

std::string stop_text(const std::function<void()>& f) {
    try {
        f();
    } catch (const StopRun& s) {
        return s.text();
    }
    ADD_FAILURE() << "expected a stop";
    return {};
}

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Computed reals as indices of a table 0..100: truncated toward zero like a cast inside the
// bounds; outside them, or not finite, the bounds check's own text whatever the build.
TEST(RealIndex, TruncatesInsideTheBoundsAndStopsOutside) {
    FArray<float, 2> table{"table"};
    table.allocate(3, {0, 100});
    const struct {
        double x;
        FIndex index;  // -1: a stop
        const char* text;
    } cases[] = {
        {0.0, 0, ""},
        {-0.5, 0, ""},
        {99.99, 99, ""},
        {100.0, 100, ""},
        {-1.0, -1, " Index out of bounds: table, dimension 2, index -1, bounds 0:100"},
        {101.5, -1, " Index out of bounds: table, dimension 2, index 101, bounds 0:100"},
        {1e300, -1, " Index out of bounds: table, dimension 2, index 1000"},
        {nan, -1, " Index out of bounds: table, dimension 2, index NaN, bounds 0:100"},
        {inf, -1, " Index out of bounds: table, dimension 2, index Infinity, bounds 0:100"},
        {-inf, -1, " Index out of bounds: table, dimension 2, index -Infinity, bounds 0:100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        if (c.index >= 0) {
            EXPECT_EQ(qvr::real_index(c.x, table, 2), c.index);
        } else {
            const std::string text = stop_text([&] { (void)qvr::real_index(c.x, table, 2); });
            EXPECT_EQ(text.rfind(c.text, 0), 0u) << text;
        }
    }
}

// A table whose end entries stand for everything beyond them: finite values are held to the
// ends, only a value that is not a number or infinite stops.
TEST(RealIndex, HeldIndexKeepsFiniteValuesAtTheEnds) {
    const struct {
        double x;
        FIndex index;
    } cases[] = {{-1e30, 2}, {1.9, 2}, {2.0, 2}, {7.99, 7}, {40.0, 40}, {40.5, 40}, {1e30, 40}};
    for (const auto& c : cases) EXPECT_EQ(qvr::held_index(c.x, 2, 40, "grid"), c.index) << c.x;
    for (const double x : {nan, inf, -inf}) {
        const std::string text = stop_text([&] { (void)qvr::held_index(x, 2, 40, "grid", 3); });
        EXPECT_EQ(text.rfind(" Index out of bounds: grid, dimension 3, index ", 0), 0u) << text;
        EXPECT_NE(text.find(", bounds 2:40"), std::string::npos) << text;
    }
}

}  // namespace
