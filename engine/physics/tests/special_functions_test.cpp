/*
 * Checks the single-precision special functions against double-precision references: closed forms,
 * the standard library and tabulated values. The incomplete gamma ratio is tested first, and its
 * inverse is then tested partly by feeding the quantile back through that ratio. Tolerances are
 * relative where a result can become tiny and absolute where it passes through zero or stays near
 * 1. Failure cases pin down the exact error codes and marker values, with output variables preset
 * to values that no correct call would leave behind.
 */
#include "engine/physics/special_functions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

#include "engine/runtime/console.hpp"

namespace qvr {
namespace {

// ---- Machine constants -------------------------------------------------------------------

TEST(MachineConstants, IntegerAndRealFormats) {
    // Entries 1 to 3 describe 32-bit integers (base 2, 31 digits, largest value), 4 to 7 the float
    // format and 8 to 10 the double format with 53 digits. Indices 0 and 11 lie outside the table
    // and have to give 0.
    const std::int32_t ints[][2] = {{1, 2},     {2, 31},    {3, 2147483647}, {4, 2},
                                    {5, 24},    {6, -125},  {7, 128},        {8, 53},
                                    {9, -1021}, {10, 1024}, {0, 0},          {11, 0}};
    for (const auto& c : ints) EXPECT_EQ(IPMPAR(c[0]), c[1]) << "IPMPAR(" << c[0] << ")";

    EXPECT_EQ(SPMPAR(1), std::numeric_limits<float>::epsilon());
    EXPECT_EQ(SPMPAR(2), std::numeric_limits<float>::min());
    EXPECT_EQ(SPMPAR(3), std::numeric_limits<float>::max());
    EXPECT_EQ(SPMPAR(4), 0.0f);
    // DPMPAR is expected to return the same single-precision constants as SPMPAR, including the 0
    // for the out-of-range indices 0 and 4.
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(DPMPAR(i), SPMPAR(i));

    EXPECT_NEAR(EPSLN(), std::log(std::numeric_limits<float>::epsilon()), 2e-6);
    EXPECT_EQ(DEPSLN(), EPSLN());
    // Argument 0 selects the largest usable exponent, about 88.72, and 1 the most negative one,
    // about -87.34. DXPARG(7) shows that another nonzero argument also selects the lower limit.
    EXPECT_NEAR(EXPARG(0), std::log(std::numeric_limits<float>::max()), 1e-4);
    EXPECT_NEAR(EXPARG(1), std::log(std::numeric_limits<float>::min()), 1e-4);
    EXPECT_EQ(DXPARG(0), EXPARG(0));
    EXPECT_EQ(DXPARG(7), EXPARG(1));
}

// ---- Incomplete gamma ratio ----------------------------------------------------------------

// Q(n, x) for whole n: e^-x sum_{k<n} x^k / k!.
double q_whole(int n, double x) {
    // Every term comes from the one before, so no power or factorial is formed and nothing
    // overflows. For n = 3 and x = 2 the sum is e^-2 (1 + 2 + 2) = 0.6767. The start e^-x has to
    // stay above the double underflow limit; the largest x used below is 400, which does.
    double term = std::exp(-x), sum = 0.0;
    for (int k = 0; k < n; ++k) {
        sum += term;
        term *= x / (k + 1);
    }
    return sum;
}

// Q(n + 1/2, x): erfc(sqrt x) + e^-x sum_{k=1..n} x^(k-1/2) / Gamma(k + 1/2).
double q_half(int n, double x) {
    double sum = std::erfc(std::sqrt(x));
    // This is the k = 1 term, sqrt(x) e^-x / Gamma(3/2). Multiplying by x / (k + 1/2) gives the
    // next one, because Gamma(k + 3/2) = (k + 1/2) Gamma(k + 1/2). With n = 0 the loop adds
    // nothing and erfc(sqrt x) remains.
    double term = std::exp(-x) * std::sqrt(x) / std::tgamma(1.5);
    for (int k = 1; k <= n; ++k) {
        sum += term;
        term *= x / (k + 0.5);
    }
    return sum;
}

TEST(IncompleteGamma, PublishedAndClosedFormValues) {
    struct Case {
        float a, x;
        double p;
    };
    // For a = 1 the ratio is 1 - e^-x, and for a = 1/2 it is erf(sqrt x), so x = 4 is compared
    // with erf(2). The remaining orders use tabulated values.
    const Case cases[] = {
        {1.0f, 0.5f, 1.0 - std::exp(-0.5)},
        {1.0f, 2.0f, 1.0 - std::exp(-2.0)},
        {0.5f, 1.0f, std::erf(1.0)},
        {0.5f, 4.0f, std::erf(2.0)},
        {0.5f, 0.1f, std::erf(std::sqrt(0.1))},
        {3.0f, 2.674060f, 0.5000000},
        {10.0f, 5.0f, 0.0318281},
        {25.0f, 30.0f, 0.8427580},
        {100.0f, 100.0f, 0.5132988},
        {0.1f, 0.01f, 0.6626213},
    };
    for (const Case& c : cases) {
        float p = 0.0f, q = 0.0f;
        GRATIO(c.a, c.x, p, q, 0);
        EXPECT_NEAR(p, c.p, 2e-6) << "a " << c.a << " x " << c.x;
        EXPECT_NEAR(p + q, 1.0, 2e-6) << "a " << c.a << " x " << c.x;
    }
    // The a = 3 value against its closed form as well.
    const double x = 2.674060;
    EXPECT_NEAR(1.0 - std::exp(-x) * (1.0 + x + x * x / 2.0), 0.5, 1e-6);
}

TEST(IncompleteGamma, WholeAndHalfWholeOrdersOverAllRegions) {
    // Finite sums, the series and continued fraction, the asymptotic expansion and Temme's
    // expansion all meet these closed forms. Single precision near x = a limits the ratio to
    // a few units of 1e-6 (the exponent a ln x - x carries its rounding into r).
    const double ratios[] = {0.05, 0.3, 0.7, 0.9, 0.98, 1.0, 1.02, 1.1, 1.4, 2.0, 3.5};
    // Orders 1 to 25 are taken one by one, then 32, 39, 46, 53 and 60.
    for (int n = 1; n <= 60; n += (n < 25 ? 1 : 7)) {
        for (double r : ratios) {
            // x is rounded to float first and the reference is computed from the rounded value, so
            // the rounding of r * n does not count as an error of GRATIO.
            const float x = static_cast<float>(r * n);
            float p = 0.0f, q = 0.0f;
            GRATIO(static_cast<float>(n), x, p, q, 0);
            const double qx = q_whole(n, x);
            EXPECT_NEAR(q, qx, 3e-6) << "a " << n << " x " << x;
            EXPECT_NEAR(p, 1.0 - qx, 3e-6) << "a " << n << " x " << x;

            const float ah = static_cast<float>(n) + 0.5f;
            const float xh = static_cast<float>(r * ah);
            GRATIO(ah, xh, p, q, 0);
            EXPECT_NEAR(q, q_half(n, xh), 3e-6) << "a " << ah << " x " << xh;
        }
    }
}

TEST(IncompleteGamma, RecurrenceInTheOrderLinksTheRegions) {
    // P(a, x) - P(a + 1, x) = x^a e^-x / Gamma(a + 1): ties orders below 1 (series, continued
    // fraction) to orders above 1, and the large-order forms to each other.
    const float orders[] = {0.1f, 0.3f, 0.7f, 0.9f, 2.3f, 19.6f, 30.3f, 150.7f};
    const double ratios[] = {0.05, 0.5, 1.0, 1.5, 3.0, 8.0, 20.0};
    for (float a : orders) {
        for (double r : ratios) {
            // For orders below 1 the ratio is applied to 1 instead of a. With a = 0.1 the last
            // ratio then reaches x = 20 rather than 2.
            const float x = static_cast<float>(r * std::max(1.0f, a));
            float p0 = 0.0f, q0 = 0.0f, p1 = 0.0f, q1 = 0.0f;
            GRATIO(a, x, p0, q0, 0);
            GRATIO(a + 1.0f, x, p1, q1, 0);
            const double ad = a, xd = x;
            // Formed through logarithms because x^a alone can overflow a double: a = 150.7 with x
            // = 3014 is about 1e524.
            const double ref = std::exp(ad * std::log(xd) - xd - std::lgamma(ad + 1.0));
            EXPECT_NEAR(p0 - p1, ref, 4e-6) << "a " << a << " x " << x;
            // Q grows with the order by the same amount by which P falls, hence the reversed
            // difference.
            EXPECT_NEAR(q1 - q0, ref, 4e-6) << "a " << a << " x " << x;
        }
    }
}

TEST(IncompleteGamma, LowerAccuracyRequests) {
    struct Case {
        std::int32_t ind;
        double tol;
    };
    // The last argument of GRATIO selects the accuracy: 1 is held to 1e-6 and 2 to 5e-4. The value
    // 9 is held to the same bound as 2.
    for (const Case c : {Case{1, 1e-6}, Case{2, 5e-4}, Case{9, 5e-4}}) {
        for (int n : {1, 3, 12, 16, 30, 200}) {
            for (double r : {0.5, 0.95, 1.0, 1.05, 2.0}) {
                const float x = static_cast<float>(r * n);
                float p = 0.0f, q = 0.0f;
                GRATIO(static_cast<float>(n), x, p, q, c.ind);
                EXPECT_NEAR(q, q_whole(n, x), c.tol) << "ind " << c.ind << " a " << n;
            }
        }
    }
}

TEST(IncompleteGamma, ErrorsAndLimits) {
    struct Case {
        float a, x, p, q;  // q < 0: not checked
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // p = 2 marks arguments without a result: a and x both zero, either one negative, or either
    // one NaN. One zero or infinite argument still has a limit, so a = 0 with x = 1 gives p = 1
    // and q = 0. For a = 0.3 and x = 500, Q is far below the float range and has to come out as
    // exactly 0.
    const Case cases[] = {
        {0.0f, 0.0f, 2.0f, -1.0f},  {-1.0f, 1.0f, 2.0f, -1.0f}, {1.0f, -1.0f, 2.0f, -1.0f},
        {nan, 1.0f, 2.0f, -1.0f},   {1.0f, nan, 2.0f, -1.0f},   {0.0f, 1.0f, 1.0f, 0.0f},
        {2.0f, 0.0f, 0.0f, 1.0f},   {3.0f, inf, 1.0f, 0.0f},    {inf, 3.0f, 0.0f, 1.0f},
        {0.3f, 500.0f, 1.0f, 0.0f}, {50.0f, 1e30f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // -7 matches none of the expected results, so an output that GRATIO leaves unset fails the
        // check.
        float p = -7.0f, q = -7.0f;
        GRATIO(c.a, c.x, p, q, 0);
        EXPECT_EQ(p, c.p) << "a " << c.a << " x " << c.x;
        if (c.q >= 0.0f) {
            EXPECT_EQ(q, c.q) << "a " << c.a << " x " << c.x;
        }
    }
}

// ---- Inverse -------------------------------------------------------------------------------

TEST(IncompleteGammaInverse, KnownQuantiles) {
    struct Case {
        float a, p;
        double x;
    };
    // For a = 1 the quantile is -ln(1 - p), so p = 0.99 gives ln 100 = 4.605.
    const Case cases[] = {
        {1.0f, 0.5f, std::log(2.0)},       {1.0f, 0.99f, std::log(100.0)},
        {1.0f, 0.01f, -std::log1p(-0.01)}, {3.0f, 0.5f, 2.674060},
        {100.0f, 0.9f, 113.0105},
    };
    for (const Case& c : cases) {
        float x = -1.0f;
        std::int32_t ierr = -99;
        // The third argument is the starting value; -1 is passed where the caller has none, while
        // StartingValueIsRefined passes 41.
        GAMINV(c.a, x, -1.0f, c.p, 1.0f - c.p, ierr);
        // A result of zero or more counts as success; the failures tested further down are
        // negative.
        EXPECT_GE(ierr, 0) << "a " << c.a << " p " << c.p;
        EXPECT_NEAR(x, c.x, 1e-5 * c.x) << "a " << c.a << " p " << c.p;
    }
}

TEST(IncompleteGammaInverse, RoundTripThroughTheRatio) {
    // The list mixes very small and large orders. With a = 0.05 and p = 0.01 the quantile is near
    // 6e-41, a subnormal float, yet it still has to give p back.
    for (float a : {0.3f, 2.0f, 40.0f, 0.05f, 0.8f, 7.5f, 250.0f}) {
        for (float p : {0.01f, 0.5f, 0.99f, 0.1f, 0.9f}) {
            float x = 0.0f;
            std::int32_t ierr = 0;
            GAMINV(a, x, -1.0f, p, 1.0f - p, ierr);
            ASSERT_GE(ierr, 0) << "a " << a << " p " << p;
            float pp = 0.0f, qq = 0.0f;
            GRATIO(a, x, pp, qq, 0);
            EXPECT_NEAR(pp, p, 2e-6) << "a " << a << " p " << p;
        }
    }
}

TEST(IncompleteGammaInverse, StartingValueIsRefined) {
    float x = 0.0f;
    std::int32_t ierr = 0;
    // 41 is close to the median of order 40 but not equal to it, so returning the starting value
    // unchanged would miss the 2e-6 bound.
    GAMINV(40.0f, x, 41.0f, 0.5f, 0.5f, ierr);
    ASSERT_GE(ierr, 0);
    float p = 0.0f, q = 0.0f;
    GRATIO(40.0f, x, p, q, 0);
    EXPECT_NEAR(p, 0.5f, 2e-6);
}

TEST(IncompleteGammaInverse, Failures) {
    struct Case {
        float a, p, q;
        std::int32_t ierr;
        float x;
    };
    const float xmax = std::numeric_limits<float>::max();
    // The codes are -2 for an order that is not positive, and -4 when p and q do not add up to 1
    // or one is negative. p = 0 and q = 0 are valid ends that give 0 and the largest float. A p or
    // q of 1e-40 is below the smallest normal float and gives -8. For a = 0.01 and p = 0.1 the
    // quantile would be near 6e-101, which no float can hold.
    const Case cases[] = {
        {0.0f, 0.5f, 0.5f, -2, 0.0f},   {-1.0f, 0.5f, 0.5f, -2, 0.0f},
        {2.0f, 0.6f, 0.5f, -4, 0.0f},   {2.0f, -0.1f, 1.1f, -4, 0.0f},
        {2.0f, 0.0f, 1.0f, 0, 0.0f},    {2.0f, 1.0f, 0.0f, 0, xmax},
        {2.0f, 1e-40f, 1.0f, -8, 0.0f}, {2.0f, 1.0f, 1e-40f, -8, xmax},
        {0.01f, 0.1f, 0.9f, -3, 0.0f},
    };
    for (const Case& c : cases) {
        float x = -5.0f;
        std::int32_t ierr = 99;
        GAMINV(c.a, x, -1.0f, c.p, c.q, ierr);
        EXPECT_EQ(ierr, c.ierr) << "a " << c.a << " p " << c.p << " q " << c.q;
        EXPECT_EQ(x, c.x) << "a " << c.a << " p " << c.p << " q " << c.q;
    }
}

// ---- Helpers against the standard library ---------------------------------------------------

TEST(GammaHelpers, AgreeWithTheStandardLibrary) {
    // The step is a power of two, so the loop reaches -0.5, 0, 1 and 1.5 exactly, including the
    // points where the result is 0.
    for (float a = -0.5f; a <= 1.5f; a += 0.0625f) {
        EXPECT_NEAR(DGAM1(a), 1.0 / std::tgamma(a + 1.0) - 1.0, 1e-7) << a;
    }
    for (float a = -0.2f; a <= 1.25f; a += 0.05f) {
        EXPECT_NEAR(DGMLN1(a), std::lgamma(1.0 + a), 1e-7) << a;
    }
    for (float a : {0.01f, 0.3f, 0.8f, 1.0f, 1.7f, 2.25f, 3.3f, 9.99f, 10.0f, 57.0f, 1e4f}) {
        const double ref = std::lgamma(static_cast<double>(a));
        // ln Gamma is zero at 1 and 2, where a purely relative bound would allow no error; max(1,
        // |ref|) makes it absolute there.
        EXPECT_NEAR(DGAMLN(a), ref, 2e-7 * std::max(1.0, std::fabs(ref))) << a;
    }
    for (float a : {-14.5f, -2.5f, -0.5f, 0.02f, 0.5f, 1.0f, 2.0f, 5.5f, 14.9f, 15.0f, 33.3f}) {
        const double ref = std::tgamma(static_cast<double>(a));
        // Beyond 15 the exponential of ln Gamma carries the rounding of ln Gamma itself.
        const double tol =
            (std::fabs(a) < 15.0f ? 5e-7 : 2.4e-7 * std::fabs(std::lgamma(a))) * std::fabs(ref);
        EXPECT_NEAR(DGAMMA(a), ref, tol) << a;
    }
    // Zero is the failure value of DGAMMA: -2 and 0 are poles, and Gamma(2000) is far beyond the
    // largest float.
    EXPECT_EQ(DGAMMA(-2.0f), 0.0f);
    EXPECT_EQ(DGAMMA(0.0f), 0.0f);
    EXPECT_EQ(DGAMMA(2000.0f), 0.0f);
    // DPDEL is what remains of ln Gamma after Stirling's leading terms, roughly 1 / (12 a), or
    // 0.0083 at a = 10. The reference subtracts two much larger numbers, which double precision
    // can afford at this tolerance.
    for (double a : {10.0, 20.0, 100.0}) {
        const double stirling = (a - 0.5) * std::log(a) - a + 0.5 * std::log(2.0 * M_PI);
        const double ref = std::lgamma(a) - stirling;
        EXPECT_NEAR(DPDEL(static_cast<float>(a)), ref, 2e-7 * ref) << a;
    }
    for (double a : {0.4, 3.0, 19.0, 25.0, 300.0}) {
        for (double r : {0.7, 1.0, 1.3}) {
            // Rounded to float before the reference is formed, so that both sides use the same x.
            const double x = static_cast<float>(r * a);
            const double ref = std::exp(-x + a * std::log(x) - std::lgamma(a));
            // The exponent is formed in single precision: its rounding is relative to its size
            // (a ln x - x below a = 20, a (u - 1 - ln u) above, u = x / a rounded first).
            const double expo = a < 20.0 ? a * std::log(x) - x : a * (r - 1.0 - std::log(r));
            // With a = 300 and r = 1.3 the bracket is 2 + 11.3 + 69.2, which allows a relative
            // error of about 2e-5.
            const double tol =
                2.4e-7 * (2.0 + std::fabs(expo) + (a < 20.0 ? 0.0 : a * std::fabs(1.0 - 1.0 / r)));
            EXPECT_NEAR(DRCOMP(static_cast<float>(a), static_cast<float>(x)), ref, tol * ref)
                << a << " " << x;
        }
    }
}

TEST(ElementaryHelpers, AgreeWithTheStandardLibrary) {
    // The bound is relative, so the small arguments matter most: at 1e-5 a float exp(x) - 1 would
    // be wrong by up to about half a percent, because floats near 1 are 1.2e-7 apart.
    for (float x : {-0.5f, -0.15f, -1e-3f, 1e-5f, 0.1f, 0.15f, 0.3f, 3.0f}) {
        EXPECT_NEAR(DREXP(x), std::expm1(x), 2e-7 * std::fabs(std::expm1(x))) << x;
    }
    for (float a : {-0.9f, -0.375f, -1e-4f, 1e-6f, 0.2f, 0.375f, 4.0f}) {
        EXPECT_NEAR(DLNREL(a), std::log1p(a), 2e-7 * std::fabs(std::log1p(a))) << a;
    }
    // Near 1 the result is about (x - 1)^2 / 2, or 5e-7 at 1.001, so subtracting the logarithm in
    // single precision would leave no correct digits.
    for (float x : {0.05f, 0.61f, 0.7f, 0.9f, 0.999f, 1.001f, 1.18f, 1.3f, 1.57f, 8.0f}) {
        const double ref = x - 1.0 - std::log(static_cast<double>(x));
        EXPECT_NEAR(DRLOG(x), ref, 3e-7 * ref) << x;
    }
    for (float x : {-3.25f, -1.0f, -0.5f, 0.0f, 0.1f, 0.5f, 1.0f, 2.0f, 7.3f}) {
        EXPECT_NEAR(DSIN1(x), std::sin(M_PI * static_cast<double>(x)), 2e-7) << x;
    }
    // Whole arguments must give an exact zero, which sin(pi x) with a rounded pi does not.
    EXPECT_EQ(DSIN1(1.0f), 0.0f);
    EXPECT_EQ(DSIN1(-6.0f), 0.0f);
}

TEST(ErrorFunctionHelpers, AgreeWithTheStandardLibrary) {
    for (float x : {-6.0f, -4.5f, -2.0f, -0.6f, -0.1f, 0.0f, 0.2f, 0.5f, 0.7f, 2.0f, 3.9f, 4.5f,
                    5.7f, 7.0f}) {
        const double xd = x;
        EXPECT_NEAR(DERF(x), std::erf(xd), 2e-7) << x;
        const double c = std::erfc(xd);
        // The first argument of DERFC1 selects the form: 0 gives erfc(x), 1 gives e^(x^2) erfc(x).
        // DERFC0 gives the scaled form too and is compared for x >= 0.
        EXPECT_NEAR(DERFC1(0, x), c, 3e-7 * c) << x;
        const double scaled = std::exp(xd * xd) * c;
        EXPECT_NEAR(DERFC1(1, x), scaled, 3e-7 * scaled) << x;
        if (x >= 0.0f) {
            EXPECT_NEAR(DERFC0(x), scaled, 3e-7 * scaled) << x;
        }
    }
    // erfc(200) is far below the float range and becomes 0; erfc(-7) differs from 2 by about 4e-23
    // and rounds to 2.
    EXPECT_EQ(DERFC1(0, 200.0f), 0.0f);
    EXPECT_EQ(DERFC1(0, -7.0f), 2.0f);
}

TEST(InverseErrorFunction, InvertsTheStandardFunctions) {
    // At 4.5, erfc is about 2e-10, so p is exactly 1 as a float and q alone still tells the
    // answer.
    for (double x : {1e-6, 0.01, 0.3, 0.476936, 0.9, 1.8, 3.0, 4.5}) {
        const float p = static_cast<float>(std::erf(x));
        const float q = static_cast<float>(std::erfc(x));
        // Where p has rounded to 1 the answer follows q, which keeps its precision.
        EXPECT_NEAR(DERFI(p, q), x, 2e-6 * x) << x;
    }
    EXPECT_EQ(DERFI(0.0f, 1.0f), 0.0f);
    // A negative result reports failure: here p is negative, and below q = 0 would need an
    // infinite answer.
    EXPECT_LT(DERFI(-0.1f, 1.1f), 0.0f);
    EXPECT_LT(DERFI(1.0f, 0.0f), 0.0f);

    // p and q are the two tails of the normal distribution at w. Their difference is taken in
    // double before rounding, so it stays accurate near w = 0 where p and q almost cancel.
    for (double w : {-12.0, -5.0, -1.0, -0.1, 0.3, 2.0, 6.0}) {
        const double p = 0.5 * std::erfc(-w / std::sqrt(2.0));
        const double q = 0.5 * std::erfc(w / std::sqrt(2.0));
        float got = 0.0f;
        std::int32_t ierr = -1;
        DPNI(static_cast<float>(p), static_cast<float>(q), static_cast<float>(p - q), got, ierr);
        EXPECT_EQ(ierr, 0) << w;
        EXPECT_NEAR(got, w, 1e-6 * std::max(1.0, std::fabs(w))) << w;
    }
    float w = 1.0f;
    std::int32_t ierr = 0;
    // p = 0 belongs to w at minus infinity, so the status must be nonzero.
    DPNI(0.0f, 1.0f, -1.0f, w, ierr);
    EXPECT_NE(ierr, 0);
}

// ---- Closed formulas -----------------------------------------------------------------------

TEST(ErrorFunction, ChebyshevFit) {
    EXPECT_NEAR(ERFC(0.0f), 1.0f, 1e-7f);
    EXPECT_NEAR(ERF(1.0f), 0.8427008f, 3e-7f);
    EXPECT_NEAR(ERF(-0.7f) + ERF(0.7f), 0.0f, 1e-7f);
    for (float x = -4.0f; x <= 4.0f; x += 0.125f) {
        // At x = 4 the bound is 1.2e-7 (1 + 18), about 2.3e-6 of erfc.
        const double ref = std::erfc(static_cast<double>(x));
        // Fractional error of the fit 1.2e-7, plus the rounding of the exponent (about x^2 + 2).
        EXPECT_NEAR(ERFC(x), ref, (1.2e-7 + 1.2e-7 * (x * x + 2.0)) * ref) << x;
        EXPECT_NEAR(ERF(x), std::erf(static_cast<double>(x)), 3e-7) << x;
    }
}

TEST(LogGamma, ShortSeries) {
    struct Case {
        float x;
        double value, tol;
    };
    // Gamma is 1 at both 1 and 2, 24 at 5 and sqrt(pi) at 1/2. At 51 the logarithm is about 148.5,
    // where neighbouring floats are 1.5e-5 apart, hence the wider tolerance.
    const Case cases[] = {{1.0f, 0.0, 2e-7},
                          {2.0f, 0.0, 2e-7},
                          {5.0f, std::log(24.0), 1e-6},
                          {0.5f, 0.5 * std::log(M_PI), 1e-6},
                          {51.0f, std::lgamma(51.0), 2e-5}};
    for (const Case& c : cases) EXPECT_NEAR(GAMMLN(c.x), c.value, c.tol) << c.x;
}

TEST(Legendre, DegreesOneToThree) {
    struct Case {
        float x, p1, p2, p3;
    };
    // At 0.5 the second degree is (0.75 - 1) / 2 = -0.125 and the third (0.625 - 1.5) / 2 =
    // -0.4375.
    const Case cases[] = {{1.0f, 1.0f, 1.0f, 1.0f},
                          {-1.0f, -1.0f, 1.0f, -1.0f},
                          {0.5f, 0.5f, -0.125f, -0.4375f},
                          {0.0f, 0.0f, -0.5f, 0.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(P1(c.x), c.p1);
        EXPECT_FLOAT_EQ(P2(c.x), c.p2);
        EXPECT_FLOAT_EQ(P3(c.x), c.p3);
    }
}

TEST(TwoSidedMoments, DegenerateCases) {
    std::ostringstream out;
    // The console is redirected to catch the warning and put back right after the call, before any
    // check runs.
    std::ostream* old = set_console(&out);
    float variance = -1.0f, e0 = 0.0f, s1 = 9.0f, s2 = 9.0f;
    E0S1S2(3.0f, variance, 0.5f, e0, s1, s2);
    set_console(old);
    EXPECT_NE(out.str().find("variance<0 in e0s1s2"), std::string::npos);
    // variance is passed by reference and a negative value is replaced by 0, so it must be set
    // again before the next call.
    EXPECT_EQ(variance, 0.0f);
    EXPECT_EQ(e0, 3.0f);
    EXPECT_EQ(s1, 0.0f);
    EXPECT_EQ(s2, 0.0f);

    // With a third argument of 0 the two widths are equal, both sqrt(4) = 2, and e0 stays at the
    // mean.
    variance = 4.0f;
    E0S1S2(3.0f, variance, 0.0f, e0, s1, s2);
    EXPECT_EQ(e0, 3.0f);
    EXPECT_EQ(s1, 2.0f);
    EXPECT_EQ(s2, 2.0f);

    // A zero variance gives zero widths even though the third argument is not zero.
    variance = 0.0f;
    E0S1S2(3.0f, variance, 1.0f, e0, s1, s2);
    EXPECT_EQ(e0, 3.0f);
    EXPECT_EQ(s1, 0.0f);
    EXPECT_EQ(s2, 0.0f);
}

}  // namespace
}  // namespace qvr
