#pragma once
// Natural cubic interpolating splines and the banded solvers under them: symmetric positive
// definite tridiagonal systems (TRDSY) and general five-diagonal systems (FDIAG), each with a
// factorisation and a solution step of its own. All in single precision.
//
// Arrays are spans; an array the numerical code indexes from 0 (x(0:n)) maps index i to
// element i, one it indexes from 1 (dm(1:n)) maps index i to element i - 1.

#include <cstdint>
#include <span>
#include <vector>

namespace qvr {

// ISPL2D mode 2 reuses the factors and step widths of the last successful mode-1 call.
extern std::int32_t ispl2d_n;  // number of intervals of those factors; 0: none kept
extern std::vector<float> ispl2d_h;
extern std::vector<float> ispl2d_dm;
extern std::vector<float> ispl2d_du;

// True when x > 1; the factorisations find the machine precision through it.
bool MACHPD(float x);

// Coefficients of the natural cubic spline through (x(i), y(i)), i = 0..n:
// s(t) = y(i) + b(i) (t - x(i)) + c(i) (t - x(i))^2 + d(i) (t - x(i))^3 on [x(i), x(i+1)].
// x, y, c hold n + 1 values, b and d n. mode 1: new abscissae; 2: those of the last mode-1 call.
// mark 0 success; -1 too few points (mode 1 needs at least five); -3 abscissae not strictly
// increasing; -5 mode not 1 or 2, or mode 2 without factors of a mode-1 call with the same n;
// 1 the spline system is numerically singular or not positive definite.
void ISPL2D(std::int32_t n, std::span<const float> x, std::span<const float> y, std::int32_t mode,
            std::span<float> b, std::span<float> c, std::span<float> d, std::int32_t& mark);

// Symmetric positive definite tridiagonal system: diagonal dm, off-diagonal du (du(i) couples
// rows i and i + 1; du(n) is set to 0). mark 1 success; 0 numerically singular; -1 not
// positive definite; -2 n < 3. dm, du and rs are overwritten.
void TRDSY(std::int32_t n, std::span<float> dm, std::span<float> du, std::span<float> rs,
           std::span<float> x, std::int32_t& mark);
// Factorisation A = L D L^T in place (same marks).
void TRDSYP(std::int32_t n, std::span<float> dm, std::span<float> du, std::int32_t& mark);
// Solution from the factors of TRDSYP; rs is overwritten.
void TRDSYS(std::int32_t n, std::span<const float> dm, std::span<const float> du,
            std::span<float> rs, std::span<float> x);

// Five-diagonal system: row i holds ld2(i), ld1(i), d(i), ud1(i), ud2(i) in columns
// i - 2 .. i + 2. mark 1 success; 0 numerically singular; -1 n < 4 (arrays untouched).
// All bands and rs are overwritten.
void FDIAG(std::int32_t n, std::span<float> ld2, std::span<float> ld1, std::span<float> d,
           std::span<float> ud1, std::span<float> ud2, std::span<float> rs, std::span<float> x,
           std::int32_t& mark);
// LU factorisation without pivoting, in place (marks 1, 0, -1).
void FDIAGP(std::int32_t n, std::span<float> ld2, std::span<float> ld1, std::span<float> d,
            std::span<float> ud1, std::span<float> ud2, std::int32_t& mark);
// Solution from the factors of FDIAGP; rs is overwritten.
void FDIAGS(std::int32_t n, std::span<const float> ld2, std::span<const float> ld1,
            std::span<const float> d, std::span<const float> ud1, std::span<const float> ud2,
            std::span<float> rs, std::span<float> x);

}  // namespace qvr
