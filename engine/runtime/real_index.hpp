#pragma once
// A computed real turned into an array index. The conversion truncates toward zero, as a
// plain cast would; a value that is not finite, or whose index lies outside the array's bounds,
// stops the run with the bounds check's text whether those checks are compiled in or not. A
// cast of such a value is undefined and in practice lands near INT_MIN, far outside any array.

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/runtime/farray.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

[[noreturn]] inline void fail_real_index(const std::string& name, int dim, double x, FIndex lower,
                                         FIndex upper) {
    std::string shown;
    if (std::isnan(x)) {
        shown = "NaN";
    } else if (std::isinf(x)) {
        shown = x > 0 ? "Infinity" : "-Infinity";
    } else {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.0f", std::trunc(x));
        shown = buf;
    }
    stop(" Index out of bounds: " + name + ", dimension " + std::to_string(dim) + ", index " +
         shown + ", bounds " + std::to_string(lower) + ":" + std::to_string(upper));
}

// The index of x within lower..upper of dimension `dim` of the array called `name`.
inline FIndex real_index(double x, FIndex lower, FIndex upper, const std::string& name,
                         int dim = 1) {
    const double t = std::trunc(x);
    if (!(t >= static_cast<double>(lower) && t <= static_cast<double>(upper)))
        fail_real_index(name, dim, x, lower, upper);
    return static_cast<FIndex>(t);
}

// The same against the bounds the array has now.
template <class A>
FIndex real_index(double x, const A& array, int dim = 1) {
    return real_index(x, array.lbound(dim), array.ubound(dim), array.name(), dim);
}

// The index of x truncated and held within lower..upper, for a computed value that may lie past
// either end of a table whose end entries stand for everything beyond them; only a value that
// is not finite has no entry and stops the run as above.
inline FIndex held_index(double x, FIndex lower, FIndex upper, std::string_view name,
                         int dim = 1) {
    if (!std::isfinite(x)) fail_real_index(std::string(name), dim, x, lower, upper);
    if (!(x > static_cast<double>(lower))) return lower;
    if (!(x < static_cast<double>(upper))) return upper;
    return static_cast<FIndex>(std::trunc(x));
}

// A real that must be finite before it is turned into an index or compared as one.
template <class A>
void require_finite_index(double x, const A& array, int dim = 1) {
    if (!std::isfinite(x)) fail_real_index(array.name(), dim, x, array.lbound(dim), array.ubound(dim));
}

}  // namespace qvr
