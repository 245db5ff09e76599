/*
 * Averages a piecewise-linear table over [a, b] by adding one trapezoid for each interval it
 * touches. Two forward searches, started from the caller's hints, find the points that bound a and
 * b, and the sum runs between them. When a search fails, or a lies in the first interval, one
 * interpolated value at the midpoint is returned instead.
 */
#include "engine/physics/interp_area.hpp"

#include <algorithm>

namespace qvr {

namespace {

float midpoint_value(std::span<const float> x, std::span<const float> y, std::int32_t n, float c) {
    auto X = [&](std::int32_t i) { return x[static_cast<std::size_t>(i - 1)]; };
    auto Y = [&](std::int32_t i) { return y[static_cast<std::size_t>(i - 1)]; };
    if (c < X(1)) return Y(1);
    if (c > X(n)) return Y(n);
    for (std::int32_t i = 2; i <= n; ++i) {
        if (X(i - 1) <= c && c <= X(i)) {
            // Two points at the same x form a step: the mean of both sides is taken, which also
            // avoids a division by zero.
            if (X(i) == X(i - 1)) return 0.5f * (Y(i) + Y(i - 1));
            return Y(i - 1) + (c - X(i - 1)) * (Y(i) - Y(i - 1)) / (X(i) - X(i - 1));
        }
    }
    return n == 1 ? Y(1) : 0.0f;
}

}  // namespace

float INTERP_AREA(std::span<const float> x, std::span<const float> y, float a, float b,
                  std::int32_t& i0, std::int32_t& i1, std::int32_t n, std::int32_t& flag) {
    n = std::min<std::int32_t>(n, static_cast<std::int32_t>(std::min(x.size(), y.size())));
    const float c = (a + b) / 2.0f;
    if (n < 1) {
        flag = -1;
        return 0.0f;
    }
    auto X = [&](std::int32_t i) { return x[static_cast<std::size_t>(i - 1)]; };
    auto Y = [&](std::int32_t i) { return y[static_cast<std::size_t>(i - 1)]; };

    // The hints may point before the table's first interval; the search starts inside it.
    std::int32_t ia = 0;
    // The search only moves forward and leaves out the last interval, so an a below the starting
    // interval or past point n - 1 stays unbracketed.
    for (std::int32_t i = std::max(i0, 2); i <= n - 1; ++i) {
        if (X(i - 1) <= a && a <= X(i)) {
            ia = i;
            break;
        }
    }
    if (ia == 0) {
        flag = -1;
        return midpoint_value(x, y, n, c);
    }
    std::int32_t lb = 0;
    for (std::int32_t l = std::max(i1, 1); l <= n; ++l) {
        if (b <= X(l)) {
            lb = l;
            break;
        }
    }
    if (lb == 0) {
        flag = 1;
        return midpoint_value(x, y, n, c);
    }
    if (ia - 1 <= 1) {
        i0 = 2;
        flag = -1;
        return midpoint_value(x, y, n, c);
    }
    // Storing ia - 1 starts the next search one interval early, so a slightly smaller a is still
    // found.
    i0 = ia - 1;
    i1 = lb;
    flag = 0;
    if (!(b > a)) return midpoint_value(x, y, n, c);
    double area = 0.0;
    // With x = 0, 1, 2, 3 and y = 0, 1, 4, 9, the range [1.5, 2.5] adds 0.5 * 3.25 and 0.5 * 5.25,
    // a mean of 4.25.
    for (std::int32_t k = ia - 1; k <= lb - 1; ++k) {
        const double xa = X(k), xb = X(k + 1);
        const double lo = std::max<double>(xa, a), hi = std::min<double>(xb, b);
        if (hi <= lo || xb == xa) continue;
        auto v = [&](double e) { return Y(k) + (e - xa) * (Y(k + 1) - Y(k)) / (xb - xa); };
        area += (hi - lo) * (v(lo) + v(hi)) / 2.0;
    }
    return static_cast<float>(area / (double(b) - a));
}

}  // namespace qvr
