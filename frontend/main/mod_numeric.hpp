#pragma once
// Numeric helpers of the module Mod.

#include <cstdint>
#include <string>
#include <utility>

#include "frontend/runtime/array.hpp"

namespace Mod {

inline constexpr double kPi = 3.14159265358979;

// On equal values the first argument is returned; the result has the type of the one returned.
template <class A, class B>
auto Max(A a, B b) -> std::common_type_t<A, B> {
    return b > a ? b : a;
}
template <class A, class B>
auto Min(A a, B b) -> std::common_type_t<A, B> {
    return b < a ? b : a;
}

template <class T>
void SwapValues(T& a, T& b) {
    std::swap(a, b);
}

double ArcCos(double x);
double RadToDeg(double x);
double DegToRad(double x);
// " 1st ", " 2nd ", " 3rd ", " 11th ", " 21th ", "-2th ".
std::string OrdinalText(std::int16_t n);

// The destination's elements (i, j), 0 <= i <= R, 0 <= j <= C, become the source's where
// i <= SR and j <= SC, else 0; SR or SC 0 means R or C (written back). Destination and source
// may be the same array. Any failure ends the copy silently.
void CopyArray2D(vb::Array2D<float>& destination, const vb::Array2D<float>& source, int R, int C,
                 int& SR, int& SC);

}  // namespace Mod
