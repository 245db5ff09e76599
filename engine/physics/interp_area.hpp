#pragma once
// Mean of a piecewise-linear table over an interval, with search hints kept between calls.

#include <cstdint>
#include <span>

namespace qvr {

// x, y: points 1..n as x[0..n-1], ascending x. i0 and i1 are the search starts for the
// intervals holding a and b, read and updated. flag: 0 the mean over [a, b] was integrated,
// -1 or 1 the value at the midpoint was returned instead (a not bracketed or lying in the
// first interval; b above the table). An interval of zero width gives the value at a.
float INTERP_AREA(std::span<const float> x, std::span<const float> y, float a, float b,
                  std::int32_t& i0, std::int32_t& i1, std::int32_t n, std::int32_t& flag);

}  // namespace qvr
