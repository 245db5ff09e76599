#pragma once
// Special functions of the engine, all in single precision (the routines whose names begin
// with D too): machine constants, the incomplete gamma ratio and its inverse with their
// helpers, the error function of the roughness models, log-gamma for Poisson deviates and
// gamma densities, the Legendre polynomials P1-P3 and the two-sided moments fit E0S1S2.

#include <cstdint>

namespace qvr {

// ---- Machine constants (the integer, single and double formats; all reals are single) ----

// 1, 4: bases; 2: integer digits; 3: largest integer; 5-7: single digits and exponent range;
// 8-10: double digits and exponent range; anything else 0.
std::int32_t IPMPAR(std::int32_t i);
// 1: epsilon 2^-23; 2: smallest normal; 3: largest; anything else 0.
float SPMPAR(std::int32_t i);
float DPMPAR(std::int32_t i);  // same single-precision values as SPMPAR
float EPSLN();                 // ln(epsilon)
float DEPSLN();
// l = 0: largest w with exp(w) finite; l != 0: most negative w with exp(w) not 0.
float EXPARG(std::int32_t l);
float DXPARG(std::int32_t l);

// ---- Incomplete gamma ratio and its inverse ----

// P = gamma(a, x) / Gamma(a) and Q = 1 - P for a >= 0, x >= 0. ind 0 asks for full single
// precision, 1 for 5e-7, anything else 5e-4. P = 2 marks an error (a < 0, x < 0, a = x = 0,
// or a and x both so large and so nearly equal that the accuracy cannot be reached).
void GRATIO(float a, float x, float& p, float& q, std::int32_t ind);

// x with P(a, x) = p, q = 1 - p; x0 > 0 is a starting value, x0 <= 0 asks for none. ierr >= 0
// counts the iterations; -2 a <= 0, -3 no solution, -4 p, q inconsistent, -6 more than 20
// iterations, -7 an iterate left the positive axis, -8 accuracy not reachable.
void GAMINV(float a, float& x, float x0, float p, float q, std::int32_t& ierr);

// Helpers of the ratio and the inverse.
float DRCOMP(float a, float x);           // exp(-x) x^a / Gamma(a)
float DGAMMA(float a);                    // Gamma(a); 0 where it cannot be computed
float DGAMLN(float a);                    // ln Gamma(a), a > 0
float DGMLN1(float a);                    // ln Gamma(1 + a), -0.2 <= a <= 1.25
float DGAM1(float a);                     // 1/Gamma(a + 1) - 1, -0.5 <= a <= 1.5
float DPDEL(float a);                     // remainder of Stirling's series of ln Gamma, a >= 10
float DERF(float x);                      // erf(x)
float DERFC0(float x);                    // exp(x^2) erfc(x), x >= 0
float DERFC1(std::int32_t ind, float x);  // erfc(x) (ind 0) or exp(x^2) erfc(x)
float DERFI(float p, float q);            // x >= 0 with erf(x) = p, erfc(x) = q; < 0: failure
// w with Phi(w) = p, q = 1 - p, d = p - q; ierr 0 on success, 1 for p or q outside (0, 1].
void DPNI(float p, float q, float d, float& w, std::int32_t& ierr);
float DREXP(float x);   // exp(x) - 1
float DLNREL(float a);  // ln(1 + a)
float DRLOG(float x);   // x - 1 - ln(x)
float DSIN1(float x);   // sin(pi x)

// ---- Closed formulas ----

// erfc by the Chebyshev fit in t = 1/(1 + |x|/2) (fractional error below 1.2e-7).
float ERFC(float x);
float ERF(float x);
// ln Gamma(x), x > 0, by the short rational series.
float GAMMLN(float x);
// Legendre polynomials of degree 1 to 3.
float P1(float x);
float P2(float x);
float P3(float x);
// Centre and the two widths of a two-sided distribution from its mean, variance and third
// central moment. A negative variance is reported on the console and set to 0.
void E0S1S2(float mean, float& variance, float m3, float& e0, float& s1, float& s2);

}  // namespace qvr
