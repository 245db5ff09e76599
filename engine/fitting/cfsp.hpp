#pragma once
// Weighted cubic smoothing spline with prescribed third derivatives at both ends.
//
// Nodes x(0) < ... < x(N); on [x(i), x(i+1)] the spline is a(i) + b(i) t + c(i) t^2 + d(i) t^3,
// t = x - x(i). At every node the data value minus the spline value equals the jump of the
// third derivative there divided by the node's weight (outside the nodes the third derivative
// counts as 0): a large weight pulls the spline onto the data, a small one lets it smooth.
//
// a is filled for 0..N, b for 0..N-1, c for 0..N, d for 0..N-1. B, C and D also serve as work
// space. status 0: success; 1: the banded system is numerically singular; -1: N < 5, more than
// 4224 intervals, or an array too short for N; unless the status is 0, A keeps its values.
// The work storage is fixed (4224 entries per array); nothing is allocated.

#include <cstdint>
#include <span>

namespace qvr {

inline constexpr std::int32_t cfsp_capacity = 4224;

void CFSP3D(std::int32_t n, std::span<const float> x, std::span<const float> f,
            std::span<const float> w, float third0, float thirdn, std::span<float> a,
            std::span<float> b, std::span<float> c, std::span<float> d, std::int32_t& status);

// The same operation under the name the smoothing calls.
void CFSPNP(std::int32_t n, std::span<const float> x, std::span<const float> f,
            std::span<const float> w, float third0, float thirdn, std::span<float> a,
            std::span<float> b, std::span<float> c, std::span<float> d, std::int32_t& status);

}  // namespace qvr
