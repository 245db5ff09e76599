/*
 * Computes error functions, gamma functions, the incomplete gamma ratios and their inverse, mostly
 * in single precision, with a few closed formulas at the end. The main routines split the argument
 * range and use a fitted rational, a series or a recurrence on each piece, often writing 1 - x as
 * 0.5 + (0.5 - x) to limit rounding. They build on each other: GAMINV takes a start value, with
 * help from DPNI, DGAMMA or DGAMLN, then refines it with GRATIO and DRCOMP, which rest on the
 * helpers above them. No results are kept between calls, and failures come back as special values
 * or codes.
 */
#include "engine/physics/special_functions.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/runtime/console.hpp"

namespace qvr {

// ============================================================================================
// Machine constants
// ============================================================================================

std::int32_t IPMPAR(std::int32_t i) {
    // These are the usual C limits: cases 1 to 3 describe a 32-bit integer (base, digits, largest
    // value 2^31 - 1), 4 to 7 the base, digits and exponent range of float, and 8 to 10 the same
    // for double. Any other index gives 0.
    switch (i) {
        case 1:
            return 2;
        case 2:
            return 31;
        case 3:
            return 2147483647;
        case 4:
            return 2;
        case 5:
            return 24;
        case 6:
            return -125;
        case 7:
            return 128;
        case 8:
            return 53;
        case 9:
            return -1021;
        case 10:
            return 1024;
        default:
            return 0;
    }
}

float SPMPAR(std::int32_t i) {
    // GRATIO and GAMINV derive their tolerances and error limits from case 1, and GAMINV takes its
    // underflow and overflow values from cases 2 and 3, so a change here moves their stopping
    // tests.
    switch (i) {
        case 1:
            return 1.1920929e-7f;  // 2^-23
        case 2:
            return 1.1754944e-38f;  // 2^-126
        case 3:
            return 3.4028235e38f;
        default:
            return 0.0f;
    }
}

float DPMPAR(std::int32_t i) {
    // The values are those of single precision, so index 1 gives 2^-23 here as well.
    return SPMPAR(i);
}

float EPSLN() {
    // This is ln(2^-23) = -23 ln 2, the logarithm of SPMPAR(1); the two must agree.
    return -15.942385f;
}
float DEPSLN() {
    return EPSLN();
}

float EXPARG(std::int32_t l) {
    // The bounds are the logarithms of the largest float and of 2^-126. DGAMMA uses the first to
    // foresee overflow, DERFC1 the second to foresee underflow.
    return l == 0 ? 88.72284f : -87.33655f;
}
float DXPARG(std::int32_t l) {
    return EXPARG(l);
}

// ============================================================================================
// Elementary helpers
// ============================================================================================

float DREXP(float x) {
    // The result is exp(x) - 1. Near 0 the plain subtraction would cancel the leading digits, so
    // up to |x| = 0.15 a rational is used with x as a factor, which also makes the result exactly
    // 0 at x = 0.
    constexpr float p1 = .914041914819518e-09f, p2 = .238082361044469e-01f;
    constexpr float q1 = -.499999999085958e+00f, q2 = .107141568980644e+00f;
    constexpr float q3 = -.119041179760821e-01f, q4 = .595130811860248e-03f;
    if (std::fabs(x) <= 0.15f) {
        return x * (((p2 * x + p1) * x + 1.0f) / ((((q4 * x + q3) * x + q2) * x + q1) * x + 1.0f));
    }
    const float w = std::exp(x);
    // For x <= 0 the 1 is taken off in two halves. For x > 0 the factor w is pulled out first, as
    // w (1 - 1/w).
    if (x <= 0.0f) return (w - 0.5f) - 0.5f;
    return w * (0.5f + (0.5f - 1.0f / w));
}

float DLNREL(float a) {
    constexpr float p1 = -.129418923021993e+01f, p2 = .405303492862024e+00f;
    constexpr float p3 = -.178874546012214e-01f;
    constexpr float q1 = -.162752256355323e+01f, q2 = .747811014037616e+00f;
    constexpr float q3 = -.845104217945565e-01f;
    // ln(1 + a) equals 2 artanh(t) with t = a / (a + 2), and the rational in t^2 corrects the
    // leading term 2t. At a = 0.375, t is 0.158 and t^2 only 0.025, so a low degree is enough.
    if (std::fabs(a) <= 0.375f) {
        const float t = a / (a + 2.0f);
        const float t2 = t * t;
        const float w =
            (((p3 * t2 + p2) * t2 + p1) * t2 + 1.0f) / (((q3 * t2 + q2) * t2 + q1) * t2 + 1.0f);
        return 2.0f * t * w;
    }
    // The sum is formed in double because 1 + a in single precision would drop the low digits of
    // a. The argument must be above -1.
    return static_cast<float>(std::log(1.0 + static_cast<double>(a)));
}

float DRLOG(float x) {
    constexpr float a = .566749439387324e-01f;
    constexpr float b = .456512608815524e-01f;
    constexpr float p0 = .333333333333333e+00f, p1 = -.224696413112536e+00f;
    constexpr float p2 = .620886815375787e-02f;
    constexpr float q1 = -.127408923933623e+01f, q2 = .354508718369557e+00f;
    // The function is x - 1 - ln(x), which is 0 at x = 1. Outside 0.61 to 1.57 the two parts
    // differ enough to be subtracted directly; inside, the steps below avoid the cancellation.
    if (x < 0.61f || x > 1.57f) {
        const float r = (x - 0.5f) - 0.5f;
        return r - std::log(x);
    }
    float u = 0.0f;
    float w1 = 0.0f;
    if (x < 0.82f) {
        // Writing x = 0.7 (1 + u) splits the result into a - 0.3 u, kept in w1, and u - ln(1 + u).
        // The constant a is the function's value at 0.7, so u stays small down to x = 0.61.
        u = static_cast<float>(static_cast<double>(x) - 0.7) / 0.7f;
        w1 = a - u * 0.3f;
    } else if (x > 1.18f) {
        // The same split with x = (4/3)(1 + u): b is the function's value at 4/3, and u / 3 is
        // what remains of the linear part.
        u = static_cast<float>(0.75 * static_cast<double>(x) - 1.0);
        w1 = b + u / 3.0f;
    } else {
        u = (x - 0.5f) - 0.5f;
    }
    // All three cases end here with u - ln(1 + u), expressed through r = u / (u + 2) so that the
    // small difference is never formed by subtraction.
    const float r = u / (u + 2.0f);
    const float t = r * r;
    const float w = ((p2 * t + p1) * t + p0) / ((q2 * t + q1) * t + 1.0f);
    return 2.0f * t * (1.0f / (1.0f - r) - r * w) + w1;
}

float DSIN1(float x) {
    // Reduce to r in [-1, 1) with sin(pi x) = sin(pi r), exactly for whole and half numbers.
    double r = std::fmod(static_cast<double>(x), 2.0);
    // fmod keeps the sign of x, so r starts between -2 and 2 and one shift by 2 is enough. For x =
    // 1.5, r becomes -0.5 and the result is exactly -1.
    if (r >= 1.0) r -= 2.0;
    if (r < -1.0) r += 2.0;
    if (r == 0.0 || r == -1.0) return 0.0f;
    if (r == 0.5) return 1.0f;
    if (r == -0.5) return -1.0f;
    return static_cast<float>(std::sin(M_PI * r));
}

// ============================================================================================
// Gamma function helpers
// ============================================================================================

float DGAM1(float a) {
    constexpr float p[7] = {.577215664901533e+00f, -.409078193005776e+00f, -.230975380857675e+00f,
                            .597275330452234e-01f, .766968181649490e-02f,  -.514889771323592e-02f,
                            .589597428611429e-03f};
    constexpr float q[5] = {.100000000000000e+01f, .427569613095214e+00f, .158451672430138e+00f,
                            .261132021441447e-01f, .423244297896961e-02f};
    constexpr float r[9] = {-.422784335098468e+00f, -.771330383816272e+00f, -.244757765222226e+00f,
                            .118378989872749e+00f,  .930357293360349e-03f,  -.118290993445146e-01f,
                            .223047661158249e-02f,  .266505979058923e-03f,  -.132674909766242e-03f};
    constexpr float s1 = .273076135303957e+00f, s2 = .559398236957378e-01f;

    // The result is 1/Gamma(a + 1) - 1, for a from -0.5 to 1.5. Above 0.5 the fit works on t = a -
    // 1, so t stays within -0.5 to 0.5. At a = 0 and a = 1 the result is exactly 0, since Gamma is
    // 1 at both 1 and 2.
    float t = a;
    const float d = a - 0.5f;
    if (d > 0.0f) t = d - 0.5f;
    if (t == 0.0f) return 0.0f;
    if (t > 0.0f) {
        const float top =
            (((((p[6] * t + p[5]) * t + p[4]) * t + p[3]) * t + p[2]) * t + p[1]) * t + p[0];
        const float bot = (((q[4] * t + q[3]) * t + q[2]) * t + q[1]) * t + 1.0f;
        const float w = top / bot;
        // With t = a - 1, 1/Gamma(a + 1) is 1/Gamma(t + 1) divided by a. Taking off 1 leaves t (w
        // - 1) / a, which is formed without subtracting nearly equal numbers.
        if (d > 0.0f) return (t / a) * ((w - 0.5f) - 0.5f);
        return a * w;
    }
    const float top =
        (((((((r[8] * t + r[7]) * t + r[6]) * t + r[5]) * t + r[4]) * t + r[3]) * t + r[2]) * t +
         r[1]) *
            t +
        r[0];
    const float bot = (s2 * t + s1) * t + 1.0f;
    const float w = top / bot;
    if (d > 0.0f) return t * w / a;
    return a * ((w + 0.5f) + 0.5f);
}

float DGMLN1(float a) {
    constexpr float p0 = .577215664901533e+00f, p1 = .844203922187225e+00f;
    constexpr float p2 = -.168860593646662e+00f, p3 = -.780427615533591e+00f;
    constexpr float p4 = -.402055799310489e+00f, p5 = -.673562214325671e-01f;
    constexpr float p6 = -.271935708322958e-02f;
    constexpr float q1 = .288743195473681e+01f, q2 = .312755088914843e+01f;
    constexpr float q3 = .156875193295039e+01f, q4 = .361951990101499e+00f;
    constexpr float q5 = .325038868253937e-01f, q6 = .667465618796164e-03f;
    constexpr float r0 = .422784335098467e+00f, r1 = .848044614534529e+00f;
    constexpr float r2 = .565221050691933e+00f, r3 = .156513060486551e+00f;
    constexpr float r4 = .170502484022650e-01f, r5 = .497958207639485e-03f;
    constexpr float s1 = .124313399877507e+01f, s2 = .548042109832463e+00f;
    constexpr float s3 = .101552187439830e+00f, s4 = .713309612391000e-02f;
    constexpr float s5 = .116165475989616e-03f;
    // The result is ln Gamma(1 + a), for a from -0.2 to 1.25. It vanishes at a = 0 and a = 1, so
    // each fit carries its own zero as a factor: a below 0.6, a - 1 above. This keeps the relative
    // precision close to both zeros.
    if (a < 0.6f) {
        const float w = ((((((p6 * a + p5) * a + p4) * a + p3) * a + p2) * a + p1) * a + p0) /
                        ((((((q6 * a + q5) * a + q4) * a + q3) * a + q2) * a + q1) * a + 1.0f);
        return -a * w;
    }
    const float x = (a - 0.5f) - 0.5f;
    const float w = (((((r5 * x + r4) * x + r3) * x + r2) * x + r1) * x + r0) /
                    (((((s5 * x + s4) * x + s3) * x + s2) * x + s1) * x + 1.0f);
    return x * w;
}

float DPDEL(float a) {
    constexpr float c0 = .833333333333333e-01f, c1 = -.277777777760991e-02f;
    constexpr float c2 = .793650666825390e-03f, c3 = -.595202931351870e-03f;
    constexpr float c4 = .837308034031215e-03f, c5 = -.165322962780713e-02f;
    // The result is the correction that Stirling's formula for ln Gamma(a) needs, as a series in
    // 1/a^2 that starts with 1/(12a). The callers here use it for a of 10 and more.
    const float t = (1.0f / a) * (1.0f / a);
    return (((((c5 * t + c4) * t + c3) * t + c2) * t + c1) * t + c0) / a;
}

float DGAMLN(float a) {
    // The value used is (ln(2 pi) - 1) / 2 = 0.4189, because (a - 0.5)(ln a - 1) in the last
    // return already supplies the missing 0.5.
    constexpr float d = .418938533204673f;  // ln(2 pi) / 2
    if (a <= 0.8f) return DGMLN1(a) - std::log(a);
    if (a <= 2.25f) return DGMLN1((a - 0.5f) - 0.5f);
    if (a < 10.0f) {
        // The argument is stepped down by Gamma(a) = (a - 1) Gamma(a - 1) into the range of
        // DGMLN1. For a = 5, n is 3, w becomes 4 * 3 * 2 = 24 and t ends at 2, so the result is ln
        // 24.
        const int n = static_cast<int>(a - 1.25f);
        float t = a;
        float w = 1.0f;
        for (int i = 1; i <= n; ++i) {
            t -= 1.0f;
            w *= t;
        }
        return DGMLN1(t - 1.0f) + std::log(w);
    }
    return (d + DPDEL(a)) + (a - 0.5f) * (std::log(a) - 1.0f);
}

float DGAMMA(float a) {
    constexpr float d = .41893853320467274178f;
    constexpr float p[7] = {.539637273585445e-03f,
                            .261939260042690e-02f,
                            .204493667594920e-01f,
                            .730981088720487e-01f,
                            .279648642639792e+00f,
                            .553413866010467e+00f,
                            1.0f};
    constexpr float q[7] = {-.832979206704073e-03f,
                            .470059485860584e-02f,
                            .225211131035340e-01f,
                            -.170458969313360e+00f,
                            -.567902761974940e-01f,
                            .113062953091122e+01f,
                            1.0f};
    constexpr float r1 = .820756370353826e-03f, r2 = -.595156336428591e-03f;
    constexpr float r3 = .793650663183693e-03f, r4 = -.277777777770481e-02f;
    constexpr float r5 = .833333333333333e-01f;

    float x = a;
    // The result is Gamma(a), or 0 where it has a pole or cannot be represented, so callers must
    // read 0 as a failure.
    if (std::fabs(a) < 15.0f) {
        // Shift the argument into [0, 1) and carry the product of the shifted factors.
        float t = 1.0f;
        // For a = 5.5, m is 4: t collects 4.5 * 3.5 * 2.5 * 1.5 = 59.06 and x ends at 0.5. The
        // rational below gives Gamma(1 + x) = 0.8862, and the product is 52.34.
        int m = static_cast<int>(a) - 1;
        if (m >= 0) {
            for (int j = 1; j <= m; ++j) {
                x -= 1.0f;
                t *= x;
            }
            x -= 1.0f;
        } else {
            // Below 1 the recurrence runs upward and t is a divisor. For a = -0.5, t is -0.5 * 0.5
            // = -0.25 and x is 0.5, giving 0.8862 / -0.25 = -3.545.
            t = a;
            if (a <= 0.0f) {
                m = -m - 1;
                for (int j = 1; j <= m; ++j) {
                    x += 1.0f;
                    t *= x;
                }
                x = (x + 0.5f) + 0.5f;
                t *= x;
                // A factor of exactly 0 means that a is 0 or a negative whole number, where Gamma
                // has a pole.
                if (t == 0.0f) return 0.0f;
            }
            // With t this small, x lies next to 0 or 1, where Gamma(1 + x) is 1, so 1/t is the
            // answer. The inner test returns 0 when 1/t would overflow.
            if (std::fabs(t) < 1.e-30f) {
                if (std::fabs(t) * SPMPAR(3) <= 1.0001f) return 0.0f;
                return 1.0f / t;
            }
        }
        float top = p[0];
        float bot = q[0];
        for (int i = 1; i < 7; ++i) {
            top = p[i] + x * top;
            bot = q[i] + x * bot;
        }
        const float g = top / bot;
        return a < 1.0f ? g / t : g * t;
    }

    if (std::fabs(a) >= 1.e3f) return 0.0f;
    float s = 0.0f;
    if (a <= 0.0f) {
        x = -a;
        const int n = static_cast<int>(x);
        // For negative a, Gamma(-x) = -pi / (x sin(pi x) Gamma(x)). The sine needs only the
        // fraction of x and the parity of n; a fraction above 0.9 is mirrored to 1 - t so that it
        // is taken near 0. The factor s is 0 at the poles.
        float t = x - static_cast<float>(n);
        if (t > 0.9f) t = 1.0f - t;
        s = DSIN1(t) / static_cast<float>(M_PI);
        if (n % 2 == 0) s = -s;
        if (s == 0.0f) return 0.0f;
    }
    const float t = 1.0f / (x * x);
    float g = ((((r1 * t + r2) * t + r3) * t + r4) * t + r5) / x;
    const float lnx = std::log(x);
    g = (d + g) + (x - 0.5f) * (lnx - 1.0f);
    // Gamma(x) must fit in a float before exp is called. Gamma(35) is about 2.95e38 and passes,
    // while Gamma(36) is about 1e40 and gives 0.
    if (g > 0.99999f * EXPARG(0)) return 0.0f;
    float gam = std::exp(g);
    if (a < 0.0f) gam = (1.0f / (gam * s)) / x;
    return gam;
}

float DRCOMP(float a, float x) {
    constexpr float rt2pin = .398942280401433f;  // 1 / sqrt(2 pi)
    // The result is exp(-x) x^a / Gamma(a), the factor shared by the incomplete gamma expansions
    // and also x times the derivative of P(a, x). For a < 1, 1/Gamma(a) is written as a (1 +
    // DGAM1(a)).
    if (a < 20.0f) {
        const float t = a * std::log(x) - x;
        if (a < 1.0f) return (a * std::exp(t)) * (1.0f + DGAM1(a));
        return std::exp(t) / DGAMMA(a);
    }
    const float u = x / a;
    if (u == 0.0f) return 0.0f;
    // For large a, x^a and Gamma(a) would each overflow. Stirling's formula merges them into one
    // exponent, -a (u - 1 - ln u) less the DPDEL correction, which is close to 0 when x is near a.
    const float t1 = -DPDEL(a) - a * DRLOG(u);
    return rt2pin * std::sqrt(a) * std::exp(t1);
}

// ============================================================================================
// Error function helpers
// ============================================================================================

namespace {

constexpr float kErfA[5] = {.771058495001320e-04f, -.133733772997339e-02f, .323076579225834e-01f,
                            .479137145607681e-01f, .128379167095513e+00f};
constexpr float kErfB[3] = {.301048631703895e-02f, .538971687740286e-01f, .375795757275549e+00f};
constexpr float kErfP[8] = {-1.36864857382717e-07f, 5.64195517478974e-01f, 7.21175825088309e+00f,
                            4.31622272220567e+01f,  1.52989285046940e+02f, 3.39320816734344e+02f,
                            4.51918953711873e+02f,  3.00459261020162e+02f};
constexpr float kErfQ[8] = {1.00000000000000e+00f, 1.27827273196294e+01f, 7.70001529352295e+01f,
                            2.77585444743988e+02f, 6.38980264465631e+02f, 9.31354094850610e+02f,
                            7.90950925327898e+02f, 3.00459260956983e+02f};
constexpr float kErfR[5] = {2.10144126479064e+00f, 2.62370141675169e+01f, 2.13688200555087e+01f,
                            4.65807828718470e+00f, 2.82094791773523e-01f};
constexpr float kErfS[4] = {9.41537750555460e+01f, 1.87114811799590e+02f, 9.90191814623914e+01f,
                            1.80124575948747e+01f};
constexpr float kRtPiInv = .564189583547756f;  // 1 / sqrt(pi)

// erf for |x| <= 0.5.
float erf_small(float x) {
    // The fit gives erf(x) / x as a function of x^2, so the sign follows x and small arguments
    // keep their relative precision.
    const float t = x * x;
    const float top =
        ((((kErfA[0] * t + kErfA[1]) * t + kErfA[2]) * t + kErfA[3]) * t + kErfA[4]) + 1.0f;
    const float bot = ((kErfB[0] * t + kErfB[1]) * t + kErfB[2]) * t + 1.0f;
    return x * (top / bot);
}

// exp(x^2) erfc(x) for 0.5 < x <= 4.
float erfc_scaled_mid(float ax) {
    float top = kErfP[0];
    float bot = kErfQ[0];
    // Horner's scheme with the highest power first; numerator and denominator have the same degree
    // and advance together.
    for (int i = 1; i < 8; ++i) {
        top = top * ax + kErfP[i];
        bot = bot * ax + kErfQ[i];
    }
    return top / bot;
}

// exp(x^2) erfc(x) for x > 4.
float erfc_scaled_large(float ax) {
    // The leading term is 1 / (x sqrt(pi)); the rational in 1/x^2 supplies the correction, which
    // fades as x grows.
    const float t = (1.0f / ax) * (1.0f / ax);
    const float top = (((kErfR[0] * t + kErfR[1]) * t + kErfR[2]) * t + kErfR[3]) * t + kErfR[4];
    const float bot = (((kErfS[0] * t + kErfS[1]) * t + kErfS[2]) * t + kErfS[3]) * t + 1.0f;
    return (kRtPiInv - t * top / bot) / ax;
}

// exp(-x^2) with x^2 split into its single-precision part and the rest, so that the rounding
// of x^2 does not enter the exponential.
float exp_minus_square(float x) {
    const double w = static_cast<double>(x) * static_cast<double>(x);
    const float t = static_cast<float>(w);
    const float e = static_cast<float>(w - static_cast<double>(t));
    // The remainder e is tiny, so exp(-e) is replaced by 1 - e.
    return (0.5f + (0.5f - e)) * std::exp(-t);
}

}  // namespace

float DERF(float x) {
    const float ax = std::fabs(x);
    // Above 0.5 erf is formed as 1 - erfc, with the scaled erfc multiplied back by exp(-x^2). The
    // work is done on |x| and the sign is put back at the end.
    if (ax <= 0.5f) return erf_small(x);
    float r = 0.0f;
    if (ax <= 4.0f) {
        r = 0.5f + (0.5f - exp_minus_square(x) * erfc_scaled_mid(ax));
    } else if (ax < 5.8f) {
        r = 0.5f + (0.5f - exp_minus_square(x) * erfc_scaled_large(ax));
    } else {
        // From 5.8 on erfc is below about 3e-16, too little to change 1 in single precision.
        r = 1.0f;
    }
    return x < 0.0f ? -r : r;
}

float DERFC0(float x) {
    // The result is exp(x^2) erfc(x). The scaled form stays moderate where erfc itself would
    // underflow. DERFC1 calls it only with |x| above 0.5, and the larger ranges are fitted for
    // positive x.
    if (x <= 0.5f) {
        const float e = 0.5f + (0.5f - erf_small(x));
        return std::exp(x * x) * e;
    }
    if (x <= 4.0f) return erfc_scaled_mid(x);
    return erfc_scaled_large(x);
}

float DERFC1(std::int32_t ind, float x) {
    // With ind 0 the result is erfc(x), otherwise exp(x^2) erfc(x).
    const float ax = std::fabs(x);
    if (ax <= 0.5f) {
        const float e = 0.5f + (0.5f - erf_small(x));
        return ind != 0 ? std::exp(x * x) * e : e;
    }
    // This far to the left erfc equals 2 to single precision.
    if (x <= -5.6f) return ind != 0 ? 2.0f * std::exp(x * x) : 2.0f;
    // Here exp(-x^2) falls below the smallest normal float: x^2 > 87.34 means x above about 9.35.
    // The test on x > 100 comes first, so a huge x is never squared.
    if (ind == 0 && x > 4.0f && (x > 100.0f || x * x > -EXPARG(1))) return 0.0f;
    const float scaled = DERFC0(ax);
    // Negative arguments use erfc(-x) = 2 - erfc(x), with the 2 scaled by exp(x^2) as well when
    // the scaled form is asked for.
    if (ind != 0) return x < 0.0f ? 2.0f * std::exp(x * x) - scaled : scaled;
    const float e = exp_minus_square(x) * scaled;
    return x < 0.0f ? 2.0f - e : e;
}

namespace {

constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kInvSqrt2Pi = 0.3989422804014327;

// s with upper normal tail probability `tail`, 0 < tail <= 0.5: a rational first guess in
// t = sqrt(-2 ln tail), then Newton steps on the tail function itself.
double upper_normal_quantile(double tail) {
    constexpr double a0 = 2.30753, a1 = 0.27061, b1 = 0.99229, b2 = 0.04481;
    // For tail = 0.5, t is 1.1774 and the fraction below nearly equals it, so the first guess is
    // already close to 0, the exact answer.
    const double t = std::sqrt(-2.0 * std::log(tail));
    double s = t - (a0 + a1 * t) / (1.0 + (b1 + b2 * t) * t);
    for (int k = 0; k < 6; ++k) {
        const double f = 0.5 * std::erfc(s / kSqrt2) - tail;
        const double dens = kInvSqrt2Pi * std::exp(-0.5 * s * s);
        if (dens <= 0.0) break;
        // The tail falls as s grows, with slope -dens, so the Newton step is added: too large a
        // tail moves s up.
        const double step = f / dens;
        s += step;
        if (std::fabs(step) <= 1e-12 * std::max(1.0, std::fabs(s))) break;
    }
    return s;
}

}  // namespace

void DPNI(float p, float q, float /*d*/, float& w, std::int32_t& ierr) {
    // Finds w with normal probability p below it and q above it. On bad input, NaN included, w
    // stays 0 and ierr is 1.
    w = 0.0f;
    // The smaller of p and q is the tail that carries the precision (the other may have
    // rounded to 1).
    if (!(p > 0.0f && q > 0.0f && p <= 1.0f && q <= 1.0f)) {
        ierr = 1;
        return;
    }
    ierr = 0;
    // The quantile routine takes an upper tail of at most 0.5, so a small p is solved by symmetry
    // with the sign turned: p = 0.025 gives w = -1.96.
    if (p <= q) {
        w = static_cast<float>(-upper_normal_quantile(static_cast<double>(p)));
    } else {
        w = static_cast<float>(upper_normal_quantile(static_cast<double>(q)));
    }
}

float DERFI(float p, float q) {
    // p may have rounded to 1 where q still holds the answer.
    if (!(p >= 0.0f && p <= 1.0f && q > 0.0f && q <= 1.0f)) return -1.0f;
    // Newton's stopping test below is relative to x, so p = 0 is answered here. Input outside the
    // ranges has already returned -1, a value the inverse cannot take for p >= 0.
    if (p == 0.0f) return 0.0f;
    if (p < 0.5f) {
        // Small arguments: Newton on erf itself keeps the relative precision of p.
        constexpr double two_over_rtpi = 1.1283791670955126;
        const double pp = static_cast<double>(p);
        // The start value uses the slope of erf at 0. For positive x erf lies below that line, so
        // the start is a little low and the iteration climbs to the root.
        double x = pp / two_over_rtpi;
        for (int k = 0; k < 8; ++k) {
            const double step = (std::erf(x) - pp) / (two_over_rtpi * std::exp(-x * x));
            x -= step;
            if (std::fabs(step) <= 1e-12 * x) break;
        }
        return static_cast<float>(x);
    }
    // erfc(x) = q means that the normal tail beyond x sqrt(2) is q / 2. For q = 0.1 the tail is
    // 0.05, the quantile 1.645 and the result 1.163.
    return static_cast<float>(upper_normal_quantile(0.5 * static_cast<double>(q)) / kSqrt2);
}

// ============================================================================================
// Incomplete gamma ratio
// ============================================================================================

namespace {

// Coefficients of the uniform asymptotic expansion in powers of 1/a.
constexpr float kD0[13] = {.833333333333333e-01f,  -.148148148148148e-01f, .115740740740741e-02f,
                           .352733686067019e-03f,  -.178755144032922e-03f, .391926317852244e-04f,
                           -.218544851067999e-05f, -.185406221071516e-05f, .829671134095309e-06f,
                           -.176659527368261e-06f, .670785354340150e-08f,  .102618097842403e-07f,
                           -.438203601845335e-08f};
// The constant terms of the series are held apart from their tables so that poly can add them
// last, after the smaller terms.
constexpr float kD10 = -.185185185185185e-02f;
constexpr float kD1[12] = {-.347222222222222e-02f, .264550264550265e-02f,  -.990226337448560e-03f,
                           .205761316872428e-03f,  -.401877572016461e-06f, -.180985503344900e-04f,
                           .764916091608111e-05f,  -.161209008945634e-05f, .464712780280743e-08f,
                           .137863344691572e-06f,  -.575254560351770e-07f, .119516285997781e-07f};
constexpr float kD20 = .413359788359788e-02f;
constexpr float kD2[10] = {-.268132716049383e-02f, .771604938271605e-03f, .200938786008230e-05f,
                           -.107366532263652e-03f, .529234488291201e-04f, -.127606351886187e-04f,
                           .342357873409614e-07f,  .137219573090629e-05f, -.629899213838006e-06f,
                           .142806142060642e-06f};
constexpr float kD30 = .649434156378601e-03f;
constexpr float kD3[8] = {.229472093621399e-03f,  -.469189494395256e-03f, .267720632062839e-03f,
                          -.756180167188398e-04f, -.239650511386730e-06f, .110826541153473e-04f,
                          -.567495282699160e-05f, .142309007324359e-05f};
constexpr float kD40 = -.861888290916712e-03f;
constexpr float kD4[6] = {.784039221720067e-03f, -.299072480303190e-03f, -.146384525788434e-05f,
                          .664149821546512e-04f, -.396836504717943e-04f, .113757269706784e-04f};
constexpr float kD50 = -.336798553366358e-03f;
constexpr float kD5[4] = {-.697281375836586e-04f, .277275324495939e-03f, -.199325705161888e-03f,
                          .679778047793721e-04f};
constexpr float kD60 = .531307936463992e-03f;
constexpr float kD6[2] = {-.592166437353694e-03f, .270878209671804e-03f};
constexpr float kD70 = .344367606892378e-03f;

// c0 + z (c[0] + z (c[1] + ... + z c[n-1])): the polynomial with its constant term apart.
float poly(float c0, const float* c, int n, float z) {
    float s = 0.0f;
    // For n = 2 the loop gives (c[1] z + c[0]) z. Passing a smaller n just drops the highest
    // powers, which is how GRATIO shortens the series.
    for (int i = n - 1; i >= 0; --i) s = (s + c[i]) * z;
    return s + c0;
}

constexpr float kThird = .333333333333333f;
constexpr float kRt2Pin = .398942280401433f;  // 1 / sqrt(2 pi)
constexpr float kRtPi = 1.77245385090552f;    // sqrt(pi)
constexpr float kLn10 = 2.30258509299405f;

// Per accuracy request (ind 0, 1, other): the accuracy asked for, the smallest a of the large-a
// forms, the width of the region around x = a that takes the short Temme series, and the x
// from which the asymptotic expansion takes over.
constexpr float kGratioAcc0[3] = {5.e-15f, 5.e-7f, 5.e-4f};
constexpr float kGratioBig[3] = {20.0f, 14.0f, 10.0f};
constexpr float kGratioE00[3] = {.25e-3f, .25e-1f, .14f};
constexpr float kGratioX00[3] = {31.0f, 17.0f, 9.7f};

// The ratio that a method computes directly is stored as it is, and the other is its complement to
// 1. set_p and set_q differ only in which of the two keeps the relative precision.
void set_p(float& ans, float& qans, float p) {
    ans = p;
    qans = 0.5f + (0.5f - p);
}

void set_q(float& ans, float& qans, float q) {
    qans = q;
    ans = 0.5f + (0.5f - q);
}

// Taylor series for P / r, x <= max(a, ln 10).
void gratio_taylor_p(float a, float x, float r, float acc, float& ans, float& qans) {
    float wk[20];
    float apn = a + 1.0f;
    float t = x / apn;
    wk[0] = t;
    int n = 20;
    // Terms above 1e-3 are put aside. For a = 3, x = 2 they are 0.5, 0.2, 0.067, 0.019, 0.0048 and
    // 0.0011; the seventh, 0.0002, ends the loop with n = 7.
    for (int k = 2; k <= 20; ++k) {
        apn += 1.0f;
        t *= x / apn;
        if (t <= 1.e-3f) {
            n = k;
            break;
        }
        wk[k - 1] = t;
    }
    float sum = t;
    const float tol = 0.5f * acc;
    do {
        apn += 1.0f;
        t *= x / apn;
        sum += t;
    } while (t > tol);
    // The large terms join last, smallest first, so the tail is not lost against them. If the loop
    // above ran out at 20, the twentieth term is already in sum and only the first 19 are added.
    for (int k = n - 1; k >= 1; --k) sum += wk[k - 1];
    set_p(ans, qans, (r / a) * (1.0f + sum));
}

// Asymptotic expansion for Q / r, large x.
void gratio_asymptotic_q(float a, float x, float r, float acc, float& ans, float& qans) {
    float wk[20];
    // The terms are (a-1)/x, (a-1)(a-2)/x^2 and so on. They shrink only while |a - k| is below x,
    // so this needs a large x. The large terms are stored and added last, as in the Taylor series.
    float amn = a - 1.0f;
    float t = amn / x;
    wk[0] = t;
    int n = 20;
    for (int k = 2; k <= 20; ++k) {
        amn -= 1.0f;
        t *= amn / x;
        if (std::fabs(t) <= 1.e-3f) {
            n = k;
            break;
        }
        wk[k - 1] = t;
    }
    float sum = t;
    while (std::fabs(t) > acc) {
        amn -= 1.0f;
        t *= amn / x;
        sum += t;
    }
    for (int k = n - 1; k >= 1; --k) sum += wk[k - 1];
    set_q(ans, qans, (r / x) * (1.0f + sum));
}

// Continued fraction for Q / r.
void gratio_continued_fraction(float a, float x, float r, float tol, float& ans, float& qans) {
    float a2nm1 = 1.0f, a2n = 1.0f;
    float b2nm1 = x, b2n = x + (1.0f - a);
    float c = 1.0f;
    float an0 = 0.0f;
    for (;;) {
        // Two successive convergents are advanced per round, am0 and an0, from running numerators
        // and denominators.
        a2nm1 = x * a2n + c * a2nm1;
        b2nm1 = x * b2n + c * b2nm1;
        const float am0 = a2nm1 / b2nm1;
        c += 1.0f;
        const float cma = c - a;
        a2n = a2nm1 + cma * a2n;
        b2n = b2nm1 + cma * b2n;
        an0 = a2n / b2n;
        // The loop ends when the two convergents agree within the relative tolerance. The negated
        // test also ends it on NaN, which would otherwise never compare as converged.
        if (!(std::fabs(an0 - am0) >= tol * an0)) break;
    }
    set_q(ans, qans, r * an0);
}

// Finite sums for Q when a >= 1 and 2a is a whole number.
void gratio_finite_sum(float x, int i, bool whole, float& ans, float& qans) {
    float sum = 0.0f, t = 0.0f, c = 0.0f;
    int n = 0;
    if (whole) {
        // For whole a, Q is exp(-x) times the sum of x^k / k! for k below a. With a = 3 and x = 4
        // that is exp(-4) (1 + 4 + 8) = 0.238.
        sum = std::exp(-x);
        t = sum;
        n = 1;
        c = 0.0f;
    } else {
        // For half-whole a the sum starts from Q(0.5, x) = erfc(sqrt(x)). Starting c at -0.5 makes
        // the divisors 0.5, 1.5 and so on, one for each unit up to a.
        const float rtx = std::sqrt(x);
        sum = DERFC1(0, rtx);
        t = std::exp(-x) / (kRtPi * rtx);
        n = 0;
        c = -0.5f;
    }
    while (n != i) {
        ++n;
        c += 1.0f;
        t = (x * t) / c;
        sum += t;
    }
    set_q(ans, qans, sum);
}

// Taylor series for P(a, x) / x^a, a < 1 and x < 1.1.
void gratio_small_x(float a, float x, float acc, float& ans, float& qans) {
    float an = 3.0f;
    float c = x;
    float sum = x / (a + 3.0f);
    const float tol = 3.0f * acc / (a + 1.0f);
    float t = 0.0f;
    do {
        an += 1.0f;
        c = -c * (x / an);
        t = c / (a + an);
        sum += t;
    } while (std::fabs(t) > tol);
    // j is what the series takes off the leading term: P = x^a (1 - j) / Gamma(a + 1), with g
    // below holding 1 / Gamma(a + 1).
    const float j = a * x * ((sum / 6.0f - 0.5f / (a + 2.0f)) * x + 1.0f / (a + 1.0f));

    const float z = a * std::log(x);
    const float h = DGAM1(a);
    const float g = 1.0f + h;
    // Chooses which ratio to compute directly. Below x = 0.25, P is taken when x^a is at most
    // exp(-0.13394) = 0.875; from there on, when a is at least x / 2.59. Otherwise Q is formed, so
    // that a small Q does not come from 1 - P.
    const bool direct = x < 0.25f ? !(z > -.13394f) : !(a < x / 2.59f);
    if (direct) {
        const float w = std::exp(z);
        set_p(ans, qans, w * g * (0.5f + (0.5f - j)));
        return;
    }
    // With l = x^a - 1 and h = g - 1, 1 - P rearranges to (w j - l) g - h, where the leading 1 has
    // already cancelled.
    const float l = DREXP(z);
    const float w = 0.5f + (0.5f + l);
    const float q = (w * j - l) * g - h;
    // Q cannot be negative, so a result below 0 is rounding and is set to 0.
    if (q < 0.0f) {
        ans = 1.0f;
        qans = 0.0f;
        return;
    }
    set_q(ans, qans, q);
}

}  // namespace

void GRATIO(float a, float x, float& ans, float& qans, std::int32_t ind) {
    const float* const acc0 = kGratioAcc0;
    const float* const big = kGratioBig;
    const float* const e00 = kGratioE00;
    const float* const x00 = kGratioX00;

    const float e = SPMPAR(1);
    // An ans of 2 lies outside 0 to 1 and marks the error. qans is left as the caller had it, so a
    // caller must test ans, or preset qans as GAMINV does.
    auto error = [&] { ans = 2.0f; };
    auto zero_or_one = [&] {
        // The limiting step: P is 0 when x is at or below a and 1 when it is above. It serves zero
        // and infinite arguments and cases where the common factor underflows.
        if (x <= a) {
            ans = 0.0f;
            qans = 1.0f;
        } else {
            ans = 1.0f;
            qans = 0.0f;
        }
    };

    if (!(a >= 0.0f) || !(x >= 0.0f)) return error();  // also a NaN argument
    if (a == 0.0f && x == 0.0f) return error();
    if (a * x == 0.0f) return zero_or_one();
    // Infinite arguments would turn the expansions into NaN: the limits are plain.
    if (std::isinf(a) && std::isinf(x)) return error();
    if (std::isinf(a) || std::isinf(x)) return zero_or_one();

    const int iop = (ind == 0 || ind == 1) ? ind : 2;
    // The request cannot go below the float spacing: ind 0 asks for 5e-15 but gets 1.19e-7, while
    // ind 1 keeps its 5e-7.
    const float acc = std::max(acc0[iop], e);
    const float e0 = e00[iop];
    const float x0 = x00[iop];

    float r = 0.0f;
    if (a < 1.0f) {
        if (a == 0.5f) {
            // P(0.5, x) is erf(sqrt(x)). The branch computes P directly for small x and Q for
            // larger x.
            if (x < 0.25f) {
                set_p(ans, qans, DERF(std::sqrt(x)));
            } else {
                set_q(ans, qans, DERFC1(0, std::sqrt(x)));
            }
            return;
        }
        if (x < 1.1f) return gratio_small_x(a, x, acc, ans, qans);
        const float t1 = a * std::log(x) - x;
        const float u = a * std::exp(t1);
        // The common factor has underflowed with x at least 1.1, so Q is 0 to single precision.
        if (u == 0.0f) {
            ans = 1.0f;
            qans = 0.0f;
            return;
        }
        r = u * (1.0f + DGAM1(a));
        return gratio_continued_fraction(a, x, r, std::max(5.0f * e, acc), ans, qans);
    }

    if (a < big[iop]) {
        // Finite sums are taken only for x >= a, where Q is the ratio worth computing directly,
        // and below x0, where exp(-x) is still well within range.
        if (a <= x && x < x0) {
            const float twoa = a + a;
            const int m = static_cast<int>(twoa);
            if (twoa == static_cast<float>(m)) {
                const int i = m / 2;
                return gratio_finite_sum(x, i, a == static_cast<float>(i), ans, qans);
            }
        }
        r = DRCOMP(a, x);
    } else {
        const float l = x / a;
        if (l == 0.0f) {
            ans = 0.0f;
            qans = 1.0f;
            return;
        }
        const float s = 0.5f + (0.5f - l);
        float z = DRLOG(l);
        // exp(-a z) with a z of 700 or more is 0 in single precision, so the answer is 0 or 1. If
        // x is also within rounding of a, the side cannot be told and the call fails.
        if (z >= 700.0f / a) {
            if (std::fabs(s) <= 2.0f * e) return error();
            return zero_or_one();
        }
        const float y = a * z;
        const float rta = std::sqrt(a);
        if (std::fabs(s) <= e0 / rta || std::fabs(s) <= 0.4f) {
            // Temme's uniform expansion.
            const bool at_one = std::fabs(s) <= e0 / rta;
            // With e = 2^-23 the limit is an a of about 2.3e11. Beyond it, the rounding of x / a
            // near 1 is no longer small against the width of the transition from 0 to 1.
            if (at_one ? a * e * e > 3.28e-3f
                       : (std::fabs(s) <= 2.0f * e && a * e * e > 3.28e-3f)) {
                return error();
            }
            float c = 0.0f;
            float w = 0.0f;
            if (at_one) {
                // Very near x = a, y is tiny, so exp(-y) and exp(y) erfc(sqrt(y)) / 2 are replaced
                // by their first terms. With y = 0 this gives c = 1 and w = 0.5.
                c = 0.5f + (0.5f - y);
                w = (0.5f - std::sqrt(y) * (0.5f + (0.5f - y / 3.0f)) / kRtPi) / c;
            } else {
                c = std::exp(-y);
                w = 0.5f * DERFC1(1, std::sqrt(y));
            }
            const float u = 1.0f / a;
            // The expansion variable is sqrt(2z) with the sign of x - a; the sign must be set
            // before the polynomials are evaluated.
            z = std::sqrt(z + z);
            if (l < 1.0f) z = -z;
            float t = 0.0f;
            const bool short_series = at_one || (iop == 0 && std::fabs(s) <= 1.e-3f);
            // The branches below differ only in how many terms they keep: lower accuracy requests
            // and x closer to a need fewer powers of z and of u = 1/a.
            if (iop == 0 && !short_series) {
                const float c0 = poly(-kThird, kD0, 13, z);
                const float c1 = poly(kD10, kD1, 12, z);
                const float c2 = poly(kD20, kD2, 10, z);
                const float c3 = poly(kD30, kD3, 8, z);
                const float c4 = poly(kD40, kD4, 6, z);
                const float c5 = poly(kD50, kD5, 4, z);
                const float c6 = poly(kD60, kD6, 2, z);
                t = ((((((kD70 * u + c6) * u + c5) * u + c4) * u + c3) * u + c2) * u + c1) * u + c0;
            } else if (iop == 0) {
                const float c0 = poly(-kThird, kD0, 7, z);
                const float c1 = poly(kD10, kD1, 6, z);
                const float c2 = poly(kD20, kD2, 5, z);
                const float c3 = poly(kD30, kD3, 4, z);
                const float c4 = poly(kD40, kD4, 2, z);
                const float c5 = poly(kD50, kD5, 2, z);
                const float c6 = poly(kD60, kD6, 1, z);
                t = ((((((kD70 * u + c6) * u + c5) * u + c4) * u + c3) * u + c2) * u + c1) * u + c0;
            } else if (iop == 1 && !at_one) {
                const float c0 = poly(-kThird, kD0, 6, z);
                const float c1 = poly(kD10, kD1, 4, z);
                const float c2 = poly(kD20, kD2, 1, z);
                t = (c2 * u + c1) * u + c0;
            } else if (iop == 1) {
                const float c0 = poly(-kThird, kD0, 2, z);
                const float c1 = poly(kD10, kD1, 1, z);
                t = (kD20 * u + c1) * u + c0;
            } else if (!at_one) {
                t = poly(-kThird, kD0, 3, z);
            } else {
                t = poly(-kThird, kD0, 1, z);
            }
            // The smaller side is computed directly: Q when x is at or above a, P below it, with
            // the correction term changing sign between them.
            if (l >= 1.0f) {
                set_q(ans, qans, c * (w + kRt2Pin * t / rta));
            } else {
                set_p(ans, qans, c * (w - kRt2Pin * t / rta));
            }
            return;
        }
        const float tt = (1.0f / a) * (1.0f / a);
        // This is the same factor as in DRCOMP, with Stirling's correction written out: -105 /
        // 1260 gives its leading -1/(12a). Since y is already at hand, DRLOG need not be called
        // again.
        float t1 = (((0.75f * tt - 1.0f) * tt + 3.5f) * tt - 105.0f) / (a * 1260.0f);
        t1 -= y;
        r = kRt2Pin * rta * std::exp(t1);
    }

    if (r == 0.0f) return zero_or_one();
    // Up to this bound P is not close to 1: at a = 1, x = ln 10 gives P = 0.9. Above it Q is
    // computed directly, by the continued fraction until x reaches x0 and by the asymptotic series
    // from there.
    if (x <= std::max(a, kLn10)) return gratio_taylor_p(a, x, r, acc, ans, qans);
    if (x < x0) return gratio_continued_fraction(a, x, r, std::max(5.0f * e, acc), ans, qans);
    gratio_asymptotic_q(a, x, r, acc, ans, qans);
}

// ============================================================================================
// Inverse of the incomplete gamma ratio
// ============================================================================================

namespace {

// Says whether the final iteration matches P or Q; the start value branches set it to the smaller
// of the two where they decide by p > 0.5.
enum class Iterate { on_p, on_q, done };

}  // namespace

namespace {

// Asymptotic start value of the inverse for a large argument y = -ln(...), with s = 1 - a as the
// caller computes it and z = ln y. Both initial-approximation branches use the same series.
float gaminv_asymptotic(float a, float s, float z, float y) {
    // Each coefficient belongs to one more power of 1/y, so the series needs a large y. In the a <
    // 1 branch b <= 0.01 ensures y of at least 4.6.
    const float c1 = -s * z;
    const float c2 = -s * (1.0f + c1);
    const float c3 = s * ((0.5f * c1 + (2.0f - a)) * c1 + (2.5f - 1.5f * a));
    const float c4 = -s * (((c1 / 3.0f + (2.5f - 1.5f * a)) * c1 + ((a - 6.0f) * a + 7.0f)) * c1 +
                           ((11.0f * a - 46.0f) * a + 47.0f) / 6.0f);
    const float c5 =
        -s *
        ((((-c1 / 4.0f + (11.0f * a - 17.0f) / 6.0f) * c1 + ((-3.0f * a + 13.0f) * a - 13.0f)) *
              c1 +
          0.5f * (((2.0f * a - 25.0f) * a + 72.0f) * a - 61.0f)) *
             c1 +
         (((25.0f * a - 195.0f) * a + 477.0f) * a - 379.0f) / 12.0f);
    return ((((c5 / y + c4) / y + c3) / y + c2) / y + c1) + y;
}

}  // namespace

void GAMINV(float a, float& x, float x0, float p, float q, std::int32_t& ierr) {
    constexpr float c = .577215664901533f;  // Euler's constant
    constexpr float ln10 = 2.302585f;
    constexpr float tol = 1.e-5f;
    constexpr float eps0[2] = {1.e-10f, 1.e-08f};
    constexpr float amin[2] = {500.0f, 100.0f};
    constexpr float bmin[2] = {1.e-28f, 1.e-13f};
    constexpr float dmin[2] = {1.e-06f, 1.e-04f};
    constexpr float emin[2] = {2.e-03f, 6.e-03f};

    const float e = SPMPAR(1);
    const float xmin = SPMPAR(2);
    const float xmax = SPMPAR(3);

    x = 0.0f;
    // On success ierr ends as the number of iterations used, 0 if a start value or closed form was
    // enough; negative values are errors.
    ierr = 0;
    // The negated comparison also rejects NaN.
    if (!(a > 0.0f)) {
        ierr = -2;
        return;
    }
    if (!(p >= 0.0f) || !(q >= 0.0f) ||
        std::fabs(static_cast<double>(p) + static_cast<double>(q) - 1.0) >
            5.0 * static_cast<double>(e)) {
        ierr = -4;
        return;
    }
    if (p == 0.0f) return;
    if (q == 0.0f) {
        // Q = 0 is reached only at infinity, and the largest float stands for it, with ierr left
        // at 0.
        x = xmax;
        return;
    }
    // Probabilities below the smallest normal number leave nothing to iterate on.
    if (p / e <= 9.86e-32f) {
        ierr = -8;
        return;
    }
    if (q / e <= 9.86e-32f) {
        x = xmax;
        ierr = -8;
        return;
    }
    // For a = 1 the ratio is P = 1 - exp(-x), which inverts exactly. When q is near 1 the
    // logarithm is taken from p, because q has lost the small digits.
    if (a == 1.0f) {
        x = q >= 0.9f ? -DLNREL(-p) : -std::log(q);
        return;
    }

    const float e2 = 2.0f * e;
    // amax comes to about 2800, above which the iteration also checks whether xn and a can still
    // be told apart.
    const float amax = 0.4e-10f / (e * e);
    // SPMPAR(1) is 2^-23, so iop is 1 and the second entry of each table applies, for instance eps
    // = 1e-8 and amin = 100.
    const int iop = e > 1.e-10f ? 1 : 0;
    const float eps = eps0[iop];
    float xn = x0;
    Iterate mode = Iterate::on_p;

    // Failures that leave the current approximation as the answer.
    auto fail_with_xn = [&] {
        x = xn;
        ierr = -8;
    };

    // A positive x0 is used as the start value as it is; 0 or less asks for one to be derived
    // here.
    if (x0 > 0.0f) {
        mode = p > 0.5f ? Iterate::on_q : Iterate::on_p;
    } else if (a <= 1.0f) {
        // Initial approximation for a < 1.
        const float g = DGAMMA(a + 1.0f);
        // g is Gamma(a + 1), so b below is q Gamma(a), the unscaled upper integral. Its size picks
        // the start formula: large b means a small x, small b a large x.
        const float qg = q * g;
        if (qg == 0.0f) {
            x = xmax;
            ierr = -8;
            return;
        }
        const float b = qg / a;
        bool small_p_form = qg > 0.6f * a;
        if (!small_p_form) {
            if (a < 0.30f && b >= 0.35f) {
                // Two rounds of x = t exp(x) started at x = t. For b = 0.4, t is 0.376, u is 0.548
                // and xn is 0.651.
                const float t = std::exp(-(b + c));
                const float u = t * std::exp(t);
                xn = t * std::exp(u);
                mode = p > 0.5f ? Iterate::on_q : Iterate::on_p;
            } else if (b >= 0.45f) {
                small_p_form = true;
            } else {
                if (b == 0.0f) {
                    x = xmax;
                    ierr = -8;
                    return;
                }
                const float y = -std::log(b);
                const float s = 0.5f + (0.5f - a);
                const float z = std::log(y);
                // For large x, Q Gamma(a) is about x^(a-1) exp(-x), so x is about y - s ln(x).
                // Here t is one round of that, and the branches below refine it according to the
                // size of b.
                const float t = y - s * z;
                if (b >= 0.15f) {
                    xn = y - s * std::log(t) - std::log(1.0f + s / (t + 1.0f));
                } else if (b > 0.01f) {
                    const float u = ((t + 2.0f * (3.0f - a)) * t + (2.0f - a) * (3.0f - a)) /
                                    ((t + (5.0f - a)) * t + 2.0f);
                    xn = y - s * std::log(t) - std::log(u);
                } else {
                    xn = gaminv_asymptotic(a, s, z, y);
                    // With b this small the asymptotic value is accepted without iterating.
                    if (b <= bmin[iop]) {
                        x = xn;
                        return;
                    }
                }
                mode = Iterate::on_q;
            }
        }
        if (small_p_form) {
            // For small x, P is about x^a / Gamma(a + 1), so xn is (p g)^(1/a). The first two
            // forms work from q instead, because p near 1 would lose the digits that the division
            // by a magnifies.
            if (b * q <= 1.e-8f) {
                xn = std::exp(-(q / a + c));
            } else if (p > 0.9f) {
                xn = std::exp((DLNREL(-q) + DGMLN1(a)) / a);
            } else {
                xn = std::exp(std::log(p * g) / a);
            }
            // The power has underflowed; x stays 0 and ierr is -3.
            if (xn == 0.0f) {
                ierr = -3;
                return;
            }
            // Dividing by 1 - xn / (a + 1) brings in the next term of the series for P.
            const float t = 0.5f + (0.5f - xn / (a + 1.0f));
            xn /= t;
            mode = p > 0.5f ? Iterate::on_q : Iterate::on_p;
        }
    } else {
        // Initial approximation for a > 1: Cornish-Fisher type expansion about the normal
        // quantile of p.
        const float w = q > 0.5f ? std::log(p) : std::log(q);
        float s = 0.0f;
        std::int32_t pni_err = 0;
        DPNI(p, q, p - q, s, pni_err);
        // The check on p + q lets p or q lie slightly above 1, which DPNI rejects. A direct
        // rational estimate of the quantile then takes over, with its sign turned when p is the
        // small tail.
        if (pni_err != 0) {
            console() << " ** Error in call to PNI from GAMINV **\n";
            const float t = std::sqrt(-2.0f * w);
            s = t - (2.30753f + 0.27061f * t) / (1.0f + (0.99229f + 0.04481f * t) * t);
            if (q > 0.5f) s = -s;
        }
        const float rta = std::sqrt(a);
        const float s2 = s * s;
        // At the median s is 0 and the expression reduces to a - 1/3 + 16 / (810 a): for a = 10 it
        // gives 9.669.
        xn = a + s * rta + (s2 - 1.0f) / 3.0f + s * (s2 - 7.0f) / (36.0f * rta) -
             ((3.0f * s2 + 7.0f) * s2 - 16.0f) / (810.0f * a) +
             s * ((9.0f * s2 + 256.0f) * s2 - 433.0f) / (38880.0f * a * rta);
        xn = std::max(xn, 0.0f);
        bool finished = false;
        // From a = 100 on the expansion is accepted as the answer if it lies within 1e-4 of a,
        // relatively. If not, x keeps this value and the small-p branch may start from it.
        if (a >= amin[iop]) {
            x = xn;
            const float d = 0.5f + (0.5f - x / a);
            finished = std::fabs(d) <= dmin[iop];
        }
        if (finished) return;
        if (p > 0.5f) {
            mode = Iterate::on_q;
            // Far in the upper tail the normal expansion is poor. The start is rebuilt from Q
            // being about x^(a-1) exp(-x) / Gamma(a), with y = -ln(q Gamma(a)).
            if (xn >= 3.0f * a) {
                const float y = -(w + DGAMLN(a));
                const float d = std::max(2.0f, a * (a - 1.0f));
                if (y >= ln10 * d) {
                    const float ss = 1.0f - a;
                    const float z = std::log(y);
                    xn = gaminv_asymptotic(a, ss, z, y);
                } else {
                    const float t = a - 1.0f;
                    // For moderate y, two rounds of the fixed-point form are used, each feeding
                    // the last xn back through the logarithms.
                    xn = y + t * std::log(xn) - DLNREL(-t / (xn + 1.0f));
                    xn = y + t * std::log(xn) - DLNREL(-t / (xn + 1.0f));
                }
            }
        } else {
            mode = Iterate::on_p;
            const float ap1 = a + 1.0f;
            if (xn <= 0.70f * ap1) {
                // wl is ln(p Gamma(a + 1)). The steps below solve a ln(x) - x + ln(1 + x/(a+1) +
                // ...) = wl, the Taylor series of P in logarithmic form.
                const float wl = w + DGAMLN(ap1);
                bool sum_step = xn > 0.15f * ap1;
                if (!sum_step) {
                    const float ap2 = a + 2.0f;
                    const float ap3 = a + 3.0f;
                    // For a below 100, x is still 0 here, so the first round is just exp(wl / a);
                    // the next three take in more terms of the series.
                    float xx = std::exp((wl + x) / a);
                    xx = std::exp((wl + xx - std::log(1.0f + (xx / ap1) * (1.0f + xx / ap2))) / a);
                    xx = std::exp((wl + xx - std::log(1.0f + (xx / ap1) * (1.0f + xx / ap2))) / a);
                    xx = std::exp(
                        (wl + xx -
                         std::log(1.0f + (xx / ap1) * (1.0f + (xx / ap2) * (1.0f + xx / ap3)))) /
                        a);
                    x = xx;
                    xn = xx;
                    if (xn > 1.e-2f * ap1) {
                        sum_step = true;
                    } else if (xn <= emin[iop] * ap1) {
                        return;
                    }
                }
                if (sum_step) {
                    float apn = ap1;
                    float t = xn / apn;
                    float sum = 1.0f + t;
                    do {
                        apn += 1.0f;
                        t *= xn / apn;
                        sum += t;
                    } while (t > 1.e-4f);
                    // With the series summed, what remains is a ln(x) - x = t.
                    t = wl - std::log(sum);
                    xn = std::exp((xn + t) / a);
                    // One Newton step on a ln(x) - x - t, whose derivative is (a - x) / x. xn is
                    // at most about 0.7 (a + 1) when this branch is entered.
                    xn *= 1.0f - (a * std::log(xn) - xn - t) / (a - xn);
                }
            }
        }
    }

    // Schroeder iteration on P (small p) or on Q.
    const bool on_p = mode == Iterate::on_p;
    // A target below about 1.2e-28 is too close to underflow for the ratio to be matched, so the
    // start value is returned with ierr = -8.
    if ((on_p ? p : q) <= 1.e10f * xmin) return fail_with_xn();
    const float am1 = (a - 0.5f) - 0.5f;
    for (;;) {
        if (a > amax) {
            const float d = 0.5f + (0.5f - xn / a);
            // Within 2e of a, xn / a cannot be resolved further in single precision, and GRATIO
            // may fail there for huge a.
            if (std::fabs(d) <= e2) return fail_with_xn();
        }
        // After 20 rounds the search stops with -6, and x holds the latest iterate.
        if (ierr >= 20) {
            ierr = -6;
            return;
        }
        ++ierr;
        float pn = 0.0f;
        float qn = 0.0f;
        GRATIO(a, xn, pn, qn, 0);
        // Besides underflow this catches an error in GRATIO, which sets pn to 2 but leaves qn at
        // its preset 0. The zeros above are therefore needed.
        if (pn == 0.0f || qn == 0.0f) return fail_with_xn();
        const float r = DRCOMP(a, xn);
        if (r == 0.0f) return fail_with_xn();
        // r is x times the derivative of P, so t is the Newton step relative to x. Q falls where P
        // rises, hence the reversed difference.
        const float t = on_p ? (pn - p) / r : (q - qn) / r;
        const float w = 0.5f * (am1 - xn);
        float d = 0.0f;
        float xnew = 0.0f;
        // When the step is small the second derivative is used too: w is half of x P''/P' = a - 1
        // - x, and h adds the term w t^2. Larger steps fall back to plain Newton, since the
        // correction could mislead.
        if (std::fabs(t) <= 0.1f && std::fabs(w * t) <= 0.1f) {
            const float h = t * (1.0f + w * t);
            xnew = xn * (1.0f - h);
            if (xnew <= 0.0f) {
                ierr = -7;
                return;
            }
            // The second-order term is already negligible, so the new value is accepted without
            // another evaluation.
            if (std::fabs(w) >= 1.0f && std::fabs(w) * t * t <= eps) {
                x = xnew;
                return;
            }
            d = std::fabs(h);
        } else {
            xnew = xn * (1.0f - t);
            if (xnew <= 0.0f) {
                ierr = -7;
                return;
            }
            d = std::fabs(t);
        }
        xn = xnew;
        x = xn;
        // The tests run in this order: a step above 1e-5 iterates again, one of at most 1e-8 is
        // accepted, and in between the value passes only if the probability was matched to 1e-5
        // relatively.
        if (d > tol) continue;
        if (d <= eps) return;
        if (on_p ? std::fabs(p - pn) <= tol * p : std::fabs(q - qn) <= tol * q) return;
    }
}

// ============================================================================================
// Closed formulas
// ============================================================================================

float ERFC(float x) {
    const float z = std::fabs(x);
    // t maps |x| from 0 to infinity onto 1 down to 0, so one polynomial in t covers the whole
    // range. At x = 0 the constants add up to nearly 0, giving 1; negative x uses 2 - ans.
    const float t = 1.0f / (1.0f + 0.5f * z);
    const float ans =
        t * std::exp(-z * z - 1.2655122f +
                     t * (1.0000237f +
                          t * (0.37409195f +
                               t * (0.09678418f +
                                    t * (-0.18628806f +
                                         t * (0.27886808f +
                                              t * (-1.135204f +
                                                   t * (1.4885159f + t * (-0.82215226f +
                                                                          t * 0.17087276f)))))))));
    return x >= 0.0f ? ans : 2.0f - ans;
}

float ERF(float x) {
    // This gives absolute precision; DERF keeps the relative precision near 0.
    return 1.0f - ERFC(x);
}

float GAMMLN(float x) {
    // The terms cancel to a few units of the last place of single precision near x = 1 and
    // x = 2, where ln Gamma vanishes; summing them in double keeps the result at the accuracy
    // of the fit itself (about 2e-7).
    const double xd = x;
    // A Lanczos-type formula for x > 0. At x = 1 it gives 0.8658 - 5.65 + 4.7842 = 0.
    const double tmp = xd + 4.65;
    const double ser = 2.5066283 + 225.52559 / xd - 268.29596 / (xd + 1.0) +
                       80.903084 / (xd + 2.0) - 5.0075788 / (xd + 3.0) + 0.01146849 / (xd + 4.0);
    return static_cast<float>((xd - 0.5) * std::log(tmp) - tmp + std::log(ser));
}

float P1(float x) {
    return x;
}
float P2(float x) {
    // P1, P2 and P3 are the first Legendre polynomials; each is 1 at x = 1, a quick check after
    // any change.
    return (3.0f * x * x - 1.0f) / 2.0f;
}
float P3(float x) {
    return (5.0f * x * x * x - 3.0f * x) / 2.0f;
}

void E0S1S2(float mean, float& variance, float m3, float& e0, float& s1, float& s2) {
    if (variance < 0.0f) {
        say("variance<0 in e0s1s2");
        // variance is passed by reference, so the caller's own value is also reset to 0, and both
        // widths are 0.
        variance = 0.0f;
        e0 = mean;
        s1 = 0.0f;
        s2 = 0.0f;
        return;
    }
    // Without a third moment both widths equal the standard deviation. The test on variance also
    // keeps the divisions below from dividing by 0.
    if (m3 == 0.0f || variance == 0.0f) {
        e0 = mean;
        s1 = std::sqrt(variance);
        s2 = s1;
        return;
    }
    constexpr float twopi = 6.2831853f;
    const float c = std::sqrt(twopi) * m3 / (2.0f * variance);
    const float d = std::sqrt((twopi - 0.75f) * c * c + variance);
    s1 = d - c / 2.0f;
    s2 = d + c / 2.0f;
    e0 = mean - m3 / variance;
}

}  // namespace qvr
