// Resonance yield kernels: window means of a tabulated cross section, the averages over the
// beam's energy distribution, the slab mean, the numerics and the slab yield sum, each against
// values computed here in double precision (closed forms, the normal distribution function,
// the gamma function of the C library).
#include "engine/simulation/nrp_yield.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/console.hpp"

using namespace qvr;

namespace {

// A cross-section table of (energy keV, sigma mb/sr) points with its running integral and a
// lookup index of 2-keV bins up to `top` keV.
struct TestTable {
    std::vector<float> e, s, integral;
    std::vector<std::int32_t> index;
    float w = 2.0f;
    // The view holds raw pointers into the vectors, so the TestTable has to stay alive and
    // unchanged while the view is in use. Its two counts are last indices, not sizes: three points
    // give 2, and 3001 index entries give 3000.
    NrpTable view() const {
        return NrpTable{e.data(),
                        s.data(),
                        integral.data(),
                        static_cast<std::int32_t>(e.size()) - 1,
                        index.data(),
                        w,
                        static_cast<std::int32_t>(index.size()) - 1};
    }
};

// The running integral is a trapezoid sum kept in double and rounded to float only when stored, so
// rounding does not pile up from point to point. The points must come in ascending energy, because
// the bin search stops at the first higher one.
TestTable make_table(const std::vector<std::pair<double, double>>& pts, double top = 6000.0) {
    TestTable t;
    double run = 0.0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (i > 0)
            run += (pts[i].first - pts[i - 1].first) * (pts[i].second + pts[i - 1].second) / 2;
        t.e.push_back(static_cast<float>(pts[i].first));
        t.s.push_back(static_cast<float>(pts[i].second));
        t.integral.push_back(static_cast<float>(run));
    }
    const auto bins = static_cast<std::int32_t>(top / t.w);
    const auto n = static_cast<std::int32_t>(pts.size()) - 1;
    for (std::int32_t k = 0; k <= bins; ++k) {
        // The last interval whose lower point lies at or below the bin's start.
        std::int32_t i = 0;
        while (i < n && t.e[i + 1] <= k * t.w) ++i;
        // For the points 0, 1000 and 3000, bin 499 starts at 998 and stores 0, bin 500 starts at
        // exactly 1000 and stores 1, and bins from 1500 on store 2, the last point itself.
        t.index.push_back(i);
    }
    return t;
}

// The normal distribution function through erfc, which keeps its precision in the lower tail where
// 1 + erf would cancel. phi(0) is 0.5 and phi(1) about 0.841.
double phi(double x) {
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

// Console lines written while `body` runs.
template <class F>
std::string console_of(F&& body) {
    std::ostringstream out;
    // set_console hands back the stream it replaces. That one is restored before `out` leaves
    // scope, so the console never keeps a pointer to a dead local.
    std::ostream* old = set_console(&out);
    body();
    set_console(old);
    return out.str();
}

// sigma = E / 10 up to 3000 keV, so an expected mean is a tenth of the mean energy. The table is
// static because callers keep only its view, whose pointers must outlast the call.
const TestTable& linear_table() {
    static const TestTable t = make_table({{0, 0}, {1000, 100}, {3000, 300}});
    return t;
}

TEST(InterpSigma, WindowMeans) {
    const NrpTable t = linear_table().view();
    struct Case {
        const char* name;
        float E, width;
        double expected;
    };
    for (const Case& c : {
             // The width is the full one, centred on E: E 1 with width 6 spans [-2, 4], is cut to
             // [0, 4] and has the mean 0.2. A window whose upper end passes the last point yields
             // the last value as a whole, so [2985, 3005] gives 300 and not the 299.4 of a mean
             // with a flat continuation. The sign of the width does not matter.
             Case{"point, no width", 500, 0, 50},
             Case{"window inside one interval", 500, 10, 50},
             Case{"window entirely below zero energy", -10, 4, 0},
             Case{"window cut at zero: mean over [0, 4]", 1, 6, 0.2},
             Case{"window across a table point from the first interval", 995, 20, 99.5},
             Case{"window across a table point higher up", 1990, 40, 199.0},
             Case{"above the table", 3100, 10, 300},
             Case{"reaching above the table", 2995, 20, 300},
             Case{"negative width", 995, -20, 99.5},
         }) {
        SCOPED_TRACE(c.name);
        // The 1 in the tolerance leaves an absolute margin for the case whose expected value is 0.
        EXPECT_NEAR(INTERP_SIGMA(c.E, c.width, t), c.expected, 2e-6 * (1 + c.expected));
    }
}

TEST(InterpSigma, MeanOverAKinkedTable) {
    // sigma rises to 100 at 1000 keV and falls to 20 at 1200 keV: the window [900, 1100]
    // holds a triangle whose mean is computed from its two trapezoids.
    const TestTable tt = make_table({{0, 0}, {1000, 100}, {1200, 20}, {4000, 20}});
    const NrpTable t = tt.view();
    // sigma is 90 at 900 keV and 60 at 1100 keV, so the areas are 9500 and 8000 and the mean is
    // 17500 / 200 = 87.5. A routine that ignored the kink would return something else.
    const double left = 100 * (90 + 100) / 2.0;   // [900, 1000]
    const double right = 100 * (100 + 60) / 2.0;  // [1000, 1100]
    EXPECT_NEAR(INTERP_SIGMA(1000, 200, t), (left + right) / 200, 1e-4);
    // The argument-list form is the same routine.
    EXPECT_EQ(INTERP_SIGMA(1000, tt.e.data(), tt.s.data(), tt.integral.data(), t.n, 200,
                           tt.index.data(), t.w, t.m),
              INTERP_SIGMA(1000, 200, t));
}

TEST(ResonanceSingle, ConstantTableGivesTheConstant) {
    const TestTable tt = make_table({{0, 50}, {6000, 50}});
    const NrpTable t = tt.view();
    struct Case {
        std::int32_t mode;
        float E, s, E0, b;
    };
    // On a constant table the shape of the weights drops out and only their sum is left, so this
    // checks the normalisation. The mode 2 cases cover nominal losses E0 - E of 100, 10 and 0 keV,
    // with and without beam spread.
    for (const Case& c : {Case{1, 1000, 5, 0, 0}, Case{1, 1000, 30, 0, 0}, Case{2, 900, 5, 1000, 2},
                          Case{2, 990, 8, 1000, 0}, Case{2, 1000, 3, 1000, 1}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " E " << c.E);
        EXPECT_NEAR(RESONANCE_NRP_SINGLE(c.E, c.s, c.mode, c.E0, c.b, t), 50.0, 50 * 2e-6);
    }
}

TEST(ResonanceSingle, GaussianOfALinearTableIsItsCentre) {
    const NrpTable t = linear_table().view();
    // Symmetric weights: the average of a straight line is its value at the centre, also
    // across the kink-free table point at 1000 keV.
    EXPECT_NEAR(RESONANCE_NRP_SINGLE(1000, 5, 1, 0, 0, t), 100.0, 100 * 1e-6);
    EXPECT_NEAR(RESONANCE_NRP_SINGLE(2000, 20, 1, 0, 0, t), 200.0, 200 * 1e-6);
}

TEST(ResonanceSingle, GaussianOverAStepIsTheNormalDistribution) {
    const TestTable tt = make_table({{0, 0}, {1000, 0}, {1000.01, 1}, {3000, 1}});
    const NrpTable t = tt.view();
    // The middle of the ramp is taken from the stored floats, since 1000.01 is not exact in float.
    // The ramp is 0.01 keV wide, far below either spread, so it acts as a step: k = 0 gives about
    // 0.5 and k = 2 about 0.977.
    const double centre = (double(tt.e[1]) + double(tt.e[2])) / 2;
    for (const float s : {5.0f, 1.0f}) {
        for (int k = -2; k <= 2; ++k) {
            SCOPED_TRACE(testing::Message() << "s " << s << " k " << k);
            const double E = 1000.005 + k * double(s);
            const double expected = phi((E - centre) / s);
            EXPECT_NEAR(RESONANCE_NRP_SINGLE(static_cast<float>(E), s, 1, 0, 0, t), expected, 5e-4);
        }
    }
}

TEST(ResonanceSingle, NoSpreadInModeOneIsANarrowWindow) {
    const TestTable tt = make_table({{0, 0}, {1000, 0}, {1000.01, 1}, {3000, 1}});
    const NrpTable t = tt.view();
    for (const float s : {0.0f, -1.0f}) {
        // A zero or negative spread cannot scale a Gaussian, so the result has to equal a window
        // mean of width 0.01 bit for bit. That window is [1000, 1000.01], just the ramp, where a
        // different width or position would show.
        EXPECT_EQ(RESONANCE_NRP_SINGLE(1000.005f, s, 1, 0, 0, t),
                  INTERP_SIGMA(1000.005f, 0.01f, t));
    }
}

TEST(ResonanceSingle, GammaLossHasItsMeanAtTheNominalEnergy) {
    const NrpTable t = linear_table().view();
    // sigma = E/10 is linear, so the average is sigma at the mean energy E0 - Q = 900 keV.
    EXPECT_NEAR(RESONANCE_NRP_SINGLE(900, 5, 2, 1000, 2, t), 90.0, 90 * 1e-4);
    EXPECT_NEAR(RESONANCE_NRP_SINGLE(950, 10, 2, 1000, 0, t), 95.0, 95 * 1e-4);
    // Large spread against the loss (shape below 1): the missing probability goes to the
    // smallest loss, the mean stays within the normalisation's reach.
    const float v = RESONANCE_NRP_SINGLE(995, 8, 2, 1000, 0, t);
    // The nominal loss is 5 keV with a spread of 8, so the shape is (5 / 8)^2 = 0.39. The upper
    // bound is sigma at the beam energy: without beam spread no energy lies above 1000 keV.
    EXPECT_GT(v, 98.0f);
    EXPECT_LT(v, 100.0f);
}

TEST(ResonanceSingle, GammaLossOverAStepIsItsDistributionFunction) {
    // A step at 950 keV and a beam of 1000 keV losing Q = 40 keV on average with s = 10 keV:
    // the average is the probability that the loss stays below 50 keV, the gamma
    // distribution function P(a, r x) computed here by summing the density.
    const TestTable tt = make_table({{0, 0}, {950, 0}, {950.001, 1}, {3000, 1}});
    const NrpTable t = tt.view();
    // Shape a = 16 and rate r = 0.4 give the mean a / r = 40 and the variance a / r^2 = 100, which
    // are Q and s squared.
    const double Q = 40, s = 10, a = (Q / s) * (Q / s), r = Q / (s * s);
    double P = 0;
    const int steps = 200000;
    const double top = 50.0;
    for (int i = 0; i < steps; ++i) {
        // Midpoints keep x above 0, where log(x) would be infinite.
        const double x = (i + 0.5) * top / steps;
        P += std::exp(a * std::log(r) + (a - 1) * std::log(x) - r * x - std::lgamma(a)) * top /
             steps;
    }
    EXPECT_NEAR(RESONANCE_NRP_SINGLE(960, 10, 2, 1000, 0, t), P, 2e-3);
}

TEST(ResonanceSingle, SpreadEqualToTheBeamSpreadIsAWindowOfTheBeamSpread) {
    const TestTable tt = make_table({{0, 0}, {1000, 0}, {1000.01, 1}, {3000, 1}});
    const NrpTable t = tt.view();
    // With s equal to b nothing is left for the loss part, sqrt(s^2 - b^2) = 0, and a gamma shape
    // would divide by it. The answer is then a plain window mean of width b, or of width 0.01 when
    // both are 0.
    EXPECT_EQ(RESONANCE_NRP_SINGLE(1000.5f, 2, 2, 1100, 2, t), INTERP_SIGMA(1000.5f, 2, t));
    EXPECT_EQ(RESONANCE_NRP_SINGLE(1000.0f, 0, 2, 1100, 0, t), INTERP_SIGMA(1000.0f, 0.01f, t));
}

TEST(ResonanceSingle, LossGridAtTheIncidentEnergyAndWithoutBeamSpread) {
    const NrpTable t = linear_table().view();
    NrpLossGrid g;
    RESONANCE_NRP_SINGLE(1000, 3, 2, 1000, 0, t, &g);
    // The nominal loss E0 - E is 0 here, and a shape of (Q / s)^2 would vanish with it, so Q comes
    // back as a small positive value. The formula for N used below would then give about three
    // million steps; 500 is what is expected instead.
    EXPECT_EQ(g.Q, 1.0e-4f);
    EXPECT_EQ(g.N, 500);
    EXPECT_EQ(g.K, 0);  // no beam spread: no convolution
    EXPECT_LT(g.V, 0.0f);

    RESONANCE_NRP_SINGLE(900, 5, 2, 1000, 2, t, &g);
    EXPECT_FLOAT_EQ(g.Q, 100.0f);
    const double sl = std::sqrt(25.0 - 4.0);  // the loss part of the spread
    // sl is sqrt(21) = 4.58, so N is 4 + 100 = 104 after the cast drops the fraction.
    EXPECT_EQ(g.N, static_cast<std::int32_t>(100 * sl / 100) + 100);
    EXPECT_NEAR(g.a, (100 / sl) * (100 / sl), 1e-3);
    EXPECT_NEAR(g.r, 100 / (sl * sl), 1e-5);
    EXPECT_FLOAT_EQ(g.V, (g.L - g.U) / static_cast<float>(g.N));
    // V is negative because the grid runs downwards from U to L, hence the fabs. K is at least 1
    // once there is a beam spread and stops at 200.
    EXPECT_EQ(g.K, std::min(static_cast<std::int32_t>(4.798526 * 2 / std::fabs(g.V)) + 1, 200));
}

TEST(ResonanceSingle, InconsistentInputsAreReportedAndGiveZero) {
    const NrpTable t = linear_table().view();
    struct Case {
        const char* name;
        float E, s, E0, b;
        const char* first_line;
    };
    for (const Case& c : {
             // Both cases lack a real solution in mode 2: s^2 - b^2 = 1 - 4 is negative, and a
             // mean energy of 1010 keV from a 1000 keV beam would be a negative loss.
             Case{"spread below the beam spread", 900, 1, 1000, 2,
                  "Something is wrong in resonance_nrp; sigma is smaller than beam energy spread"},
             Case{"mean energy above the incident energy", 1010, 5, 1000, 2,
                  "Something is wrong in resonance_nrp; energy larger than maximum energy"},
         }) {
        SCOPED_TRACE(c.name);
        // Starting from -1 shows that the 0 comes from the call.
        float v = -1;
        const std::string out =
            console_of([&] { v = RESONANCE_NRP_SINGLE(c.E, c.s, 2, c.E0, c.b, t); });
        EXPECT_EQ(v, 0.0f);
        EXPECT_EQ(out, std::string(c.first_line) +
                           "\nWill ignore this energy and continue to next value\n");
    }
    // Modes other than 1 and 2 give 0 even though these inputs are consistent in mode 2.
    EXPECT_EQ(RESONANCE_NRP_SINGLE(900, 5, 3, 1000, 2, t), 0.0f);
    EXPECT_EQ(RESONANCE_NRP_SINGLE(900, 5, 0, 1000, 2, t), 0.0f);
}

// RESONANCE_NRP with a recording stand-in for the averages at the points.
struct Recorder {
    std::vector<std::pair<float, float>> calls;  // (energy, spread)
    std::function<float(float)> value;
    // The returned function captures this recorder by pointer, so the recorder must outlive its
    // use in NrpWork. `value` has to be set before the first call, as an empty std::function
    // throws.
    std::function<float(float, float)> seam() {
        return [this](float E, float s) {
            calls.emplace_back(E, s);
            return value(E);
        };
    }
};

TEST(ResonanceSlab, TableEnergiesSplitTheSlab) {
    const TestTable tt = make_table({{0, 0}, {992, 99.2}, {995, 99.5}, {3000, 300}});
    const NrpTable t = tt.view();
    NrpWork work;
    Recorder rec;
    rec.value = [](float E) { return E / 10; };
    work.single = rec.seam();
    std::int32_t index = t.n;
    // A negative cached value means that none is known yet, so the average at the top of the slab
    // is computed.
    float cached = -1;
    const float v = RESONANCE_NRP(index, 1000, 990, 5, 7, cached, 1, 0, 0, t, 2 * t.n + 3, work);
    // The table energies 995 and 992 cut the slab into three panels. Each panel needs its ends and
    // its middle, and neighbours share an end, which makes 3 * 2 + 1 = 7 points from top to
    // bottom.
    const std::vector<float> points{1000, 997.5, 995, 993.5, 992, 991, 990};
    ASSERT_EQ(rec.calls.size(), points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        EXPECT_FLOAT_EQ(rec.calls[k].first, points[k]);
        // The spread runs linearly from 5 at the top to 7 at the bottom.
        EXPECT_NEAR(rec.calls[k].second, 5 + 2 * (1000 - points[k]) / 10, 1e-5);
    }
    EXPECT_NEAR(v, 99.5, 99.5 * 1e-6);
    EXPECT_EQ(index, 0);
    // The value at the bottom, 990 / 10, is handed back as the top value for the slab below.
    EXPECT_FLOAT_EQ(cached, 99.0f);

    // The same slab with the real Gaussian average.
    work.single = nullptr;
    // Both in-out arguments were changed by the first call and must be reset: an index of 0 would
    // stop the slab from being split, and the cached 99 would be taken as the value at 1000 keV.
    index = t.n;
    cached = -1;
    EXPECT_NEAR(RESONANCE_NRP(index, 1000, 990, 5, 5, cached, 1, 0, 0, t, 9, work), 99.5,
                99.5 * 1e-6);
}

TEST(ResonanceSlab, SimpsonPanelsIntegrateAQuadraticExactly) {
    const TestTable tt = make_table({{0, 0}, {992, 99.2}, {995, 99.5}, {3000, 300}});
    const NrpTable t = tt.view();
    NrpWork work;
    Recorder rec;
    // Simpson's rule is exact for a quadratic, so the mean comes out the same however the slab is
    // split, and only the number of points tells the cases apart.
    rec.value = [](float E) { return (E - 980) * (E - 980); };
    work.single = rec.seam();
    struct Case {
        const char* name;
        std::int32_t index;
        float top, bottom;
        std::size_t points;
    };
    // The index is the highest table point looked at. With 3 both 995 and 992 split the slab, with
    // 1 only 992 does, giving 5 points, and with 0 none does, giving 3.
    for (const Case& c :
         {Case{"both table energies inside", 3, 1000, 990, 7},
          Case{"index bounds the scan", 1, 1000, 990, 5},
          Case{"no table energy inside", 3, 989, 981, 3}, Case{"index 0", 0, 1000, 990, 3}}) {
        SCOPED_TRACE(c.name);
        rec.calls.clear();
        std::int32_t index = c.index;
        float cached = -1;
        const float v = RESONANCE_NRP(index, c.top, c.bottom, 5, 5, cached, 1, 0, 0, t, 9, work);
        EXPECT_EQ(rec.calls.size(), c.points);
        const double a = c.bottom - 980.0, b = c.top - 980.0;
        // For the slab [990, 1000] a is 10 and b is 20, so the mean is 7000 / 3 / 10 = 233.3.
        EXPECT_NEAR(v, (b * b * b - a * a * a) / 3 / (b - a), 1e-4 * (b * b));
        EXPECT_EQ(index, 0);
    }
}

TEST(ResonanceSlab, CachedTopValueIsNotRecomputed) {
    const TestTable tt = make_table({{0, 0}, {992, 99.2}, {995, 99.5}, {3000, 300}});
    const NrpTable t = tt.view();
    NrpWork work;
    Recorder rec;
    rec.value = [](float E) { return E / 10; };
    work.single = rec.seam();
    std::int32_t index = t.n;
    // Deliberately far from the 98.9 the recorder would return at 989 keV, so a recomputed top
    // would change both the call count and the Simpson mean of 102.47.
    float cached = 123;  // taken as the value at the top
    const float v = RESONANCE_NRP(index, 989, 980, 5, 5, cached, 1, 0, 0, t, 9, work);
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_FLOAT_EQ(rec.calls[0].first, 984.5f);
    EXPECT_FLOAT_EQ(rec.calls[1].first, 980.0f);
    EXPECT_FLOAT_EQ(cached, 98.0f);
    EXPECT_NEAR(v, (123 + 4 * 98.45 + 98) / 6, 1e-4);
}

TEST(ResonanceSlab, SlabOfNoThicknessIsThePointValue) {
    const NrpTable t = linear_table().view();
    NrpWork work;
    std::int32_t index = t.n;
    float cached = -1;
    const float v = RESONANCE_NRP(index, 995, 995, 4, 6, cached, 1, 0, 0, t, 9, work);
    // Dividing the integral by the thickness would be 0 / 0 here. The point value is taken with
    // the mean of the two spreads, (4 + 6) / 2 = 5.
    EXPECT_EQ(v, RESONANCE_NRP_SINGLE(995, 5, 1, 0, 0, t));
    EXPECT_EQ(cached, v);
    EXPECT_TRUE(std::isfinite(v));
}

float sine(float x, float, float) {
    return std::sin(x);
}
float power(float x, float p, float) {
    return std::pow(x, p);
}
float gamma_density(float x, float a, float r) {
    return GAMMA_DIST(x, a, r);
}

TEST(Romberg, Integrals) {
    struct Case {
        const char* name;
        RombergFunction f;
        float p1, a, b, step;
        double expected;
    };
    const auto pi = static_cast<float>(std::numbers::pi);
    for (const Case& c :
         {Case{"sin over [0, pi]", sine, 0, 0, pi, 0, 2.0},
          Case{"sin, first step 1 (not a divisor)", sine, 0, 0, pi, 1, 2.0},
          Case{"sin backwards", sine, 0, pi, 0, 0, -2.0},
          Case{"x^4 over [0, 1]", power, 4, 0, 1, 0, 0.2},
          Case{"x^4 over [0, 6], step 2", power, 4, 0, 6, 2, 6.0 * 6 * 6 * 6 * 6 / 5},
          Case{"gamma density a 4, r 0.5, over [0, 60], step 1", gamma_density, 4, 0, 60, 1,
               1.0}}) {
        SCOPED_TRACE(c.name);
        // ROMBERG writes the step it used back through this argument, so each case works on a
        // copy.
        float step = c.step;
        float result = -99;
        const float p2 = c.f == gamma_density ? 0.5f : 0.0f;
        ROMBERG(c.a, c.b, 1e-6f, step, c.f, c.p1, p2, result);
        // The tolerance is relative above 1 and absolute below. The gamma density gets a further
        // 1e-5; the part of it beyond 60 is negligible at a mean of 8.
        EXPECT_NEAR(
            result, c.expected,
            1e-6 * std::max(1.0, std::fabs(c.expected)) + (c.f == gamma_density ? 1e-5 : 0.0));
    }
}

TEST(Romberg, DegenerateCalls) {
    float step = 3;
    float result = 7;
    ROMBERG(2, 2, 1e-6f, step, sine, 0, 0, result);
    // An empty interval clears both outputs, whereas a tolerance of 0 or less returns with the
    // result untouched, which is why it is preset to 7 below.
    EXPECT_EQ(result, 0.0f);
    EXPECT_EQ(step, 0.0f);
    for (const float tol : {0.0f, -1.0f}) {
        step = 3;
        result = 7;
        ROMBERG(0, 1, tol, step, sine, 0, 0, result);
        EXPECT_EQ(result, 7.0f);
    }
    // The first step comes back as used: its whole part, held to the interval.
    step = 2.7f;
    ROMBERG(0, 10, 1e-6f, step, sine, 0, 0, result);
    EXPECT_EQ(step, 2.0f);
    // The requested 50 exceeds the interval's length, so the step becomes the whole interval and
    // takes its sign, as the integration runs downwards.
    step = 50;
    ROMBERG(0, -10, 1e-6f, step, sine, 0, 0, result);
    EXPECT_EQ(step, -10.0f);
    EXPECT_NEAR(result, 1.0 - std::cos(10.0), 1e-5);  // the integral of sin from 0 to -10
}

TEST(GammaDist, DensityAndItsEdges) {
    const double a = 4, r = 0.5;
    for (const double x : {0.5, 3.0, 8.0, 20.0}) {
        const double expected =
            std::pow(r, a) * std::pow(x, a - 1) * std::exp(-r * x) / std::tgamma(a);
        EXPECT_NEAR(GAMMA_DIST(static_cast<float>(x), 4, 0.5f), expected, 2e-6 * expected) << x;
    }
    double total = 0;  // midpoint sum over [0, 60]
    const int steps = 60000;
    for (int i = 0; i < steps; ++i)
        total += GAMMA_DIST((i + 0.5f) * 60.0f / steps, 4, 0.5f) * 60.0 / steps;
    EXPECT_NEAR(total, 1.0, 1e-5);
    EXPECT_EQ(GAMMA_DIST(-0.1f, 4, 0.5f), 0.0f);
    // For a shape below 1 the density grows without bound towards 0, so x = 0 is evaluated as x =
    // 1e-4 and stays finite. Negative x has density 0.
    EXPECT_EQ(GAMMA_DIST(0.0f, 0.5f, 2.0f), GAMMA_DIST(1e-4f, 0.5f, 2.0f));
    EXPECT_GT(GAMMA_DIST(0.0f, 0.5f, 2.0f), 0.0f);
}

TEST(LnGamma, AgainstTheLibrary) {
    struct Case {
        float x;
        double tol;
    };
    // The tolerances are absolute because ln gamma is 0 at 1 and 2, where a relative one would
    // allow no error at all.
    for (const Case& c :
         {Case{0.5f, 1e-6}, Case{1, 1e-6}, Case{2, 1e-6}, Case{3.5f, 2e-6}, Case{10, 3e-6}}) {
        EXPECT_NEAR(LN_GAMMA(c.x), std::lgamma(double(c.x)), c.tol) << c.x;
    }
    EXPECT_NEAR(LN_GAMMA(0.5f), std::log(std::sqrt(std::numbers::pi)), 1e-6);
}

TEST(NrpNpb, SlabYieldSum) {
    const float thickness[] = {10, 10, 10};
    const float cross[] = {100, 100, 100};
    const float flux[] = {1, 1, 1};
    const double k = 0.0062415097;
    EXPECT_NEAR(NRP_NPB(3, thickness, 1, cross, flux, 1, 1), k * 3000, 1e-6 * k * 3000);
    EXPECT_NEAR(NRP_NPB(3, thickness, 2, cross, flux, 1, 1), 2 * k * 3000, 2e-6 * k * 3000);
    const float t2[] = {5, 20, 1};
    const float c2[] = {10, 3, 400};
    const float f2[] = {1, 0.5f, 0.25f};
    // The slabs contribute 50, 30 and 100. The scalar factors multiply the whole sum, so the first
    // check below expects k * 2.4 * 180.
    const double sum = 5 * 10 * 1 + 20 * 3 * 0.5 + 1 * 400 * 0.25;
    EXPECT_NEAR(NRP_NPB(3, t2, 1.5f, c2, f2, 2, 0.8f), k * 1.5 * 2 * 0.8 * sum, 1e-6 * k * sum * 3);
    // A count of 2 must leave out the last slab, whose 100 would more than double the sum.
    EXPECT_NEAR(NRP_NPB(2, t2, 1, c2, f2, 1, 1), k * (50 + 30), 1e-6);
    EXPECT_EQ(NRP_NPB(0, t2, 1, c2, f2, 1, 1), 0.0f);
}

}  // namespace
