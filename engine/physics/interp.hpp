#pragma once
// Small numeric helpers on single-precision tables: the straight line through two points, three
// table interpolators that resume their search where the last call ended, a least-squares line
// and an index sort. Tables are passed as a pointer to their first point and read as xt(1) ..
// xt(n); a stride lets a caller hand over a table that runs along a later array dimension.

#include <cstddef>
#include <cstdint>

namespace qvr {

// The line through (x1, y1) and (x2, y2) at x (extrapolated outside [x1, x2]); the mean of y1
// and y2 when x1 equals x2.
float INTERP2PTS(float x1, float y1, float x2, float y2, float x);

// xt increasing, searched upward from `pos`. flag -1 below xt(1) (returns yt(1)), +1 above
// xt(n) (returns yt(n)), else 0; then pos is the interval found. Returns 0 with pos unchanged
// when x lies below the interval at pos.
float INTERP_XINCREASE_BOTTOMUP(const float* xt, const float* yt, float x, std::int32_t& pos,
                                std::int32_t n, std::int32_t& flag, std::ptrdiff_t xstride = 1,
                                std::ptrdiff_t ystride = 1);
// xt decreasing, searched upward in index from `pos`; flag -1 above xt(1), +1 below xt(n).
float INTERP_XDECREASE_BOTTOMUP(const float* xt, const float* yt, float x, std::int32_t& pos,
                                std::int32_t n, std::int32_t& flag, std::ptrdiff_t xstride = 1,
                                std::ptrdiff_t ystride = 1);
// xt increasing, searched downward from `pos`, which names the upper end of the interval.
// Outside the table the end value is returned and pos is left alone; inside, 0 with pos
// unchanged when x lies above the interval ending at pos.
float INTERP_XINCREASE_TOPDOWN(const float* xt, const float* yt, float x, std::int32_t& pos,
                               std::int32_t n, std::int32_t& flag, std::ptrdiff_t xstride = 1,
                               std::ptrdiff_t ystride = 1);

// Least-squares straight line through (x(i), y(i)), i = 1 .. n, with single-precision sums.
// With no points, or all x alike, the slope is 0 and the intercept the mean of y (0 without
// points).
void LINREG(const float* x, const float* y, std::int32_t n, float& slope, float& intercept);

// Shell's sort of the index vector idx(1..n) so that a(idx(1)) <= a(idx(2)) <= ...; the
// indices in idx count from 1 and the keys are not moved.
void SHELL(std::int32_t n, const float* a, std::int32_t* idx);

}  // namespace qvr
