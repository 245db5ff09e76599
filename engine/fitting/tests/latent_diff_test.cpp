// The shared machinery of the linearised moves: the three-point derivative (on channels and on
// PIXE lines), the sample point store, the weighted sums with the logarithmic cut-off, and
// the selection of spectra, windows and lines that take part.
#include "engine/fitting/latent_diff.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/fitting/tests/latent_toy.hpp"

namespace qvr {
namespace {

using testing::LatentToy;
// Follows the linearised step from simulation to result on hand-filled toy samples. DIF_LIMITS_K
// simulates and stores one of three sample points, MAKE_LATENT_DIFF turns the three into a
// derivative per channel and per PIXE line, and LATENT_FUNCTION_1 weighs derivatives against
// residuals to give delta_latent and sigma_latent. The stages hand over through global arrays, so
// a test can fill the input of one stage directly and skip those before it. Numbers that cannot
// result, such as -1, 7 or -9, are written beforehand to show which entries a call leaves alone.
constexpr int Ka = pixe::cell::Ka12;
constexpr int La = pixe::cell::La12;
constexpr int Ma = pixe::cell::Ma;

// Stores a measured line. The yield also decides whether the line is fitted: in these tests a line
// of 0.5 is left out, while lines of 5 and more take part.
void measure(std::int32_t g, std::int32_t el, int c, double yield, double sigma) {
    PIXEDATA(g, el).pixarea[static_cast<std::size_t>(c)] = yield;
    PIXEDATA(g, el).pixsigma[static_cast<std::size_t>(c)] = sigma;
}

// y1, y2 and y3 are the values at the lower, middle and upper sample point; hm and hp are the
// distances from the middle to its neighbours. The expected number is the derivative at the middle
// point.
struct RuleCase {
    float y1, y2, y3, hm, hp;
    double expected;
};

// Values worked out by hand from the rule: a straight line gives its slope, a middle value
// equal to one neighbour a sixth of the other slope, an extremum or a flat triple 0.
const RuleCase rule_cases[] = {
    {1, 2, 3, 1, 1, 1.0},       {1, 2, 4, 1, 1, 1.388889}, {1, 1, 3, 1, 1, 1.0 / 3.0},  // s+ / 6
    {1, 3, 3, 1, 1, 1.0 / 3.0},                                                         // s- / 6
    {1, 3, 2, 1, 1, 0.0},       {3, 1, 2, 1, 1, 0.0},      {2, 2, 2, 1, 1, 0.0},
    {-2, 0, 1, 2, 1, 1.0},  // a straight line with unequal steps
    // A parameter at a limit: no room on one side, two points on one place.
    {1, 1, 3, 0, 1, 1.0 / 3.0},  // s+ / 6
    {1, 3, 3, 1, 0, 1.0 / 3.0},  // s- / 6
};

// Puts each triple through three routes that must agree: the rule called directly, a channel of
// spectrum 1 and a PIXE line of spectrum 2. For {1, 2, 4} the slopes are 1 and 2; two thirds of
// their harmonic mean 4/3 plus a third of their plain mean 3/2 is 1.388889. The same blend gives s
// / 6 when one slope is 0.
TEST(LatentThreePoint, RuleOnChannelsAndOnPixeLines) {
    LatentToy toy(2, 1, 1, 20, 1);
    // Without a measured yield the line would not count as fitted and its derivative would not be
    // renewed.
    measure(2, 1, Ka, 100.0, 10.0);
    for (const RuleCase& c : rule_cases) {
        SCOPED_TRACE(::testing::Message() << c.y1 << " " << c.y2 << " " << c.y3);
        EXPECT_NEAR(latent_three_point(c.y1, c.y2, c.y3, c.hm, c.hp), c.expected, 1e-6);
        dp_minus = c.hm;
        dp_plus = c.hp;
        partial(1, 7, 1) = c.y1;
        partial(2, 7, 1) = c.y2;
        partial(3, 7, 1) = c.y3;
        PIXERESULTS_total(2, 1, 1).line(Ka) = c.y1;
        PIXERESULTS_total(2, 1, 2).line(Ka) = c.y2;
        PIXERESULTS_total(2, 1, 3).line(Ka) = c.y3;
        MAKE_LATENT_DIFF();
        EXPECT_NEAR(latent_diff(7, 1), c.expected, 1e-6);
        EXPECT_NEAR(b_ijk_PIXEtotal(2, 1).line(Ka), c.expected, 1e-6);
    }
}

TEST(LatentThreePoint, ChannelsOutsideTheFitRangeAndSpectraOutsideTheSelectionStayAlone) {
    LatentToy toy(3, 1, 1, 60, 1);
    // Spectrum 1: windows 10..20 and 30..40; spectrum 2 a SIMS spectrum over 5..8.
    nrois(1) = 2;
    xini(1, 1) = 10;
    xfin(1, 1) = 20;
    xini(1, 2) = 30;
    xfin(1, 2) = 40;
    rbsflag(2) = false;
    simsflag(2) = true;
    xini(2, 1) = 5;
    xfin(2, 1) = 8;
    measure(3, 1, Ka, 100.0, 10.0);
    dp_minus = dp_plus = 1.0f;
    for (std::int32_t g = 1; g <= 2; ++g) {
        for (std::int32_t ch = 1; ch <= 60; ++ch) {
            // The values 1, 2, 3 at unit steps have slope 1, so a renewed entry reads 1 and an
            // untouched one keeps the 7 set below.
            partial(1, ch, g) = 1.0f;
            partial(2, ch, g) = 2.0f;
            partial(3, ch, g) = 3.0f;
        }
    }
    for (std::int32_t k = 1; k <= 3; ++k) PIXERESULTS_total(3, 1, k).line(Ka) = k;
    struct Case {
        bool sims_only;
        bool first_changed, sims_changed, pixe_changed;
    };
    // Normally all three spectra are renewed. With sims_only on, just the SIMS spectrum is, and
    // the backscattering channels and the PIXE line keep their old derivatives.
    for (const Case c : {Case{false, true, true, true}, Case{true, false, true, false}}) {
        SCOPED_TRACE(c.sims_only);
        latent_diff = 7.0f;
        b_ijk_PIXEtotal(3, 1).line(Ka) = 7.0;
        sims_only = c.sims_only;
        iong = 0;
        MAKE_LATENT_DIFF();
        // iong is the global spectrum counter and ends one past the last of the 3 spectra, even
        // when sims_only skips some of them.
        EXPECT_EQ(iong, 4);
        for (std::int32_t ch = 1; ch <= 60; ++ch) {
            const bool inside = ch >= 10 && ch <= 40;  // the gap between windows included
            EXPECT_EQ(latent_diff(ch, 1), inside && c.first_changed ? 1.0f : 7.0f) << ch;
            const bool sims_inside = ch >= 5 && ch <= 8;
            EXPECT_EQ(latent_diff(ch, 2), sims_inside && c.sims_changed ? 1.0f : 7.0f) << ch;
        }
        EXPECT_EQ(b_ijk_PIXEtotal(3, 1).line(Ka), c.pixe_changed ? 1.0 : 7.0);
    }
}

TEST(LatentThreePoint, OnlyFittedPixeLinesAreRewritten) {
    LatentToy toy(1, 1, 1, 10, 1);
    measure(1, 1, Ka, 100.0, 10.0);
    measure(1, 1, La, 0.5, 1.0);
    measure(1, 1, Ma, 50.0, 5.0);
    dp_minus = dp_plus = 0.5f;
    for (const int c : {Ka, La, Ma}) {
        // The line values 2, 4, 6 at steps of 0.5 give a slope of 2 / 0.5 = 4.
        for (std::int32_t k = 1; k <= 3; ++k) PIXERESULTS_total(1, 1, k).line(c) = 2.0 * k;
        b_ijk_PIXEtotal(1, 1).line(c) = -9.0;
    }
    // MAKE_LATENT_DIFF_PIXETOTAL takes its spectrum from the global iong, so this has to be set
    // before the call.
    iong = 1;
    MAKE_LATENT_DIFF_PIXETOTAL();
    EXPECT_NEAR(b_ijk_PIXEtotal(1, 1).line(Ka), 4.0, 1e-6);
    EXPECT_EQ(b_ijk_PIXEtotal(1, 1).line(La), -9.0);
    EXPECT_NEAR(b_ijk_PIXEtotal(1, 1).line(Ma), 4.0, 1e-6);
}

// Above the cut-off the variance is enlarged until r^2 / v equals c2 + ln(r^2 / v - c2 + 1). For r
// = -6 and v = 2 the ratio 18 becomes 5 + ln 14 = 7.64. Up to the cut-off, or with x2_standard on,
// the ratio stays as it was.
TEST(LatentCutOff, WeightFollowsTheFigureOfMerit) {
    struct Case {
        float r, v, c2;
        bool plain;
        double contribution;  // r^2 / v afterwards
    };
    const Case cases[] = {
        {std::sqrt(14.0f), 1.0f, 5.0f, false, 5.0 + std::log(10.0)},
        {std::sqrt(5.0f), 1.0f, 5.0f, false, 5.0},  // at the cut-off: unchanged
        {std::sqrt(14.0f), 1.0f, 5.0f, true, 14.0},
        {-6.0f, 2.0f, 5.0f, false, 5.0 + std::log(18.0 - 5.0 + 1.0)},
        {0.0f, 3.0f, 5.0f, false, 0.0},
    };
    LatentToy toy(1, 1, 1, 4);
    for (const Case& c : cases) {
        x2_standard = c.plain;
        log_cutoff_sq = c.c2;
        float r = c.r;
        float v = c.v;
        CALCULATE_ERROR_LATENT(r, v);
        // Only the variance may change. The residual keeps its size and sign, which the sums for
        // the step still need.
        EXPECT_EQ(r, c.r);
        EXPECT_NEAR(static_cast<double>(r) * r / v, c.contribution, 1e-5) << c.r;
        if (c.contribution == static_cast<double>(c.r) * c.r / c.v) {
            EXPECT_EQ(v, c.v);
        }
    }
}

// One particle spectrum with window 1..n and the given derivative, residual and variance.
void one_window(const std::vector<float>& b, const std::vector<float>& r, float var) {
    const auto n = static_cast<std::int32_t>(b.size());
    nrois(1) = 1;
    xini(1, 1) = 1;
    xfin(1, 1) = n;
    // No shift of the window start, so all n channels enter the sums.
    ifwhmx2(1) = 0;
    recalc_iong(1) = true;
    for (std::int32_t ch = 1; ch <= n; ++ch) {
        latent_diff(ch, 1) = b[static_cast<std::size_t>(ch - 1)];
        // Simulation 10 and data 10 + r make the residual, data minus simulation, equal to the r
        // passed in.
        partial(2, ch, 1) = 10.0f;
        mcmcdata(ch, 1) = 10.0f + r[static_cast<std::size_t>(ch - 1)];
        mcmcvar(ch, 1) = var;
    }
}

// In the first case sum rb = 60 and sum b^2 = 30, so the step is 2, and the width is sqrt(4 / 20)
// = 0.447. A limit of 1 cuts the step but not the width. When all b are equal the denominator Sbb
// S1 - Sb^2 is 0 and the width is reported as 0; when all b are 0 the step is 0 too.
TEST(LatentFunction, StepAndWidthFromTheSums) {
    struct Case {
        std::vector<float> b, r;
        bool plain;
        float lo, hi;
        double delta, sigma;
    };
    const float s14 = std::sqrt(14.0f);
    // Weighted least squares by hand: delta = sum rb / sum b^2 (bounded), sigma =
    // sqrt(S1 / (Sbb S1 - Sb^2)); the point beyond the cut-off weighs 1 / (14 / (5 + ln 10)).
    const double w = (5.0 + std::log(10.0)) / 14.0;
    const Case cases[] = {
        {{1, 2, 3, 4}, {2, 4, 6, 8}, true, -10, 10, 2.0, std::sqrt(4.0 / (30.0 * 4 - 100))},
        {{1, 2, 3, 4}, {2, 4, 6, 8}, true, -10, 1, 1.0, std::sqrt(4.0 / (30.0 * 4 - 100))},
        {{1, 2, 3, 4}, {-2, -4, -6, -8}, true, -0.5, 10, -0.5, std::sqrt(4.0 / 20)},
        {{1, 1}, {s14, 0}, false, -10, 10, std::sqrt(14.0) * w / (w + 1.0), 0.0},
        {{1, 1}, {s14, 0}, true, -10, 10, std::sqrt(14.0) / 2.0, 0.0},
        {{0, 0, 0}, {1, 2, 3}, true, -10, 10, 0.0, 0.0},
    };
    LatentToy toy(1, 1, 1, 10);
    log_cutoff_sq = 5.0f;
    for (const Case& c : cases) {
        one_window(c.b, c.r, 1.0f);
        x2_standard = c.plain;
        // The step is held between dp_min and dp_max, so both must be set before the call.
        dp_min = c.lo;
        dp_max = c.hi;
        LATENT_FUNCTION_1();
        EXPECT_NEAR(delta_latent, c.delta, 1e-5);
        EXPECT_NEAR(sigma_latent, c.sigma, 1e-5);
        EXPECT_EQ(iong, 2);
    }
    // The published figures of the cut-off case.
    EXPECT_NEAR(w, 0.521613, 1e-6);
    EXPECT_NEAR(std::sqrt(14.0) * w / (w + 1.0), 1.282651, 1e-6);
}

// Spectrum 1 alone gives 48 / 30 = 1.6 and spectrum 2 alone gives -5000 / 250 = -20. The two are
// so far apart that any leak from a spectrum left out would show at once.
TEST(LatentFunction, SpectraThatDoNotTakePartAddNothing) {
    LatentToy toy(2, 1, 1, 10);
    x2_standard = true;
    dp_min = -100.0f;
    dp_max = 100.0f;
    const std::vector<float> b = {1, 2, 3, 4};
    const std::vector<float> r = {2, 4, 6, 5};
    one_window(b, r, 1.0f);
    // Spectrum 2 holds data that would change the step a lot.
    nrois(2) = 1;
    xini(2, 1) = 1;
    xfin(2, 1) = 10;
    for (std::int32_t ch = 1; ch <= 10; ++ch) {
        latent_diff(ch, 2) = 5.0f;
        partial(2, ch, 2) = 0.0f;
        mcmcdata(ch, 2) = -100.0f;
        mcmcvar(ch, 2) = 1.0f;
    }
    sims_only = false;
    // A spectrum not marked in recalc_iong is left out of the sums, although its arrays are
    // filled.
    recalc_iong(2) = false;
    LATENT_FUNCTION_1();
    const double alone = (2.0 + 8 + 18 + 20) / 30.0;
    EXPECT_NEAR(delta_latent, alone, 1e-6);
    // While only SIMS spectra count, spectrum 1 (backscattering) drops out too; with spectrum 2
    // a SIMS spectrum it alone counts.
    recalc_iong(2) = true;
    simsflag(2) = true;
    rbsflag(2) = false;
    sims_only = true;
    LATENT_FUNCTION_1();
    EXPECT_NEAR(delta_latent, (-100.0 * 5 * 10) / (25.0 * 10), 1e-5);
    // Now no spectrum is of the SIMS kind while sims_only is still on. The results must drop to 0
    // rather than keep the -20 of the previous call.
    simsflag(2) = false;
    LATENT_FUNCTION_1();
    EXPECT_EQ(delta_latent, 0.0f);
    EXPECT_EQ(sigma_latent, 0.0f);
}

// ifwhmx2 moves the start of the first window from 10 to 10 + 8 = 18, and no later window may
// start before that. The second window would begin at 15, so it starts at 18 as well, not at 15 +
// 8.
TEST(LatentFunction, WindowStartsAreShiftedAndShared) {
    LatentToy toy(1, 1, 1, 40);
    x2_standard = true;
    // Limits this wide keep the step from being cut, so it can be compared with the plain quotient
    // of the sums.
    dp_min = -1e6f;
    dp_max = 1e6f;
    nrois(1) = 2;
    xini(1, 1) = 10;
    xfin(1, 1) = 20;
    xini(1, 2) = 15;
    xfin(1, 2) = 30;
    ifwhmx2(1) = 8;
    recalc_iong(1) = true;
    for (std::int32_t ch = 1; ch <= 40; ++ch) {
        latent_diff(ch, 1) = 1.0f + 0.1f * static_cast<float>(ch);
        partial(2, ch, 1) = 0.0f;
        mcmcdata(ch, 1) = static_cast<float>(ch);
        mcmcvar(ch, 1) = 1.0f;
    }
    LATENT_FUNCTION_1();
    EXPECT_EQ(xinir(1, 1), 18);
    EXPECT_EQ(xinir(1, 2), 18);
    double srb = 0.0, sbb = 0.0;
    // Channels 18 to 20 lie in both windows and enter the sums twice, once for each window.
    for (const auto& [a, z] : {std::pair{18, 20}, std::pair{18, 30}}) {
        for (int ch = a; ch <= z; ++ch) {
            const double bb = 1.0 + 0.1 * ch;
            srb += ch * bb;
            sbb += bb * bb;
        }
    }
    EXPECT_NEAR(delta_latent, srb / sbb, 1e-5);
    // A first window shifted beyond its end adds nothing; the second starts no earlier.
    ifwhmx2(1) = 12;
    LATENT_FUNCTION_1();
    srb = sbb = 0.0;
    for (int ch = 22; ch <= 30; ++ch) {
        const double bb = 1.0 + 0.1 * ch;
        srb += ch * bb;
        sbb += bb * bb;
    }
    EXPECT_NEAR(delta_latent, srb / sbb, 1e-5);
}

// The residual is the measured minus the fitted yield and the variance is sigma squared. Ka and Ma
// give srb = 0.4 + 0.2 = 0.6 and sbb = 0.04 + 0.04 = 0.08, so the step is 7.5. La has the largest
// derivative, but with a yield of 0.5 it must not enter.
TEST(LatentFunction, PixeLinesCountWhenMeasured) {
    LatentToy toy(1, 1, 1, 10, 1);
    x2_standard = true;
    dp_min = -100.0f;
    dp_max = 100.0f;
    measure(1, 1, Ka, 100.0, 10.0);
    measure(1, 1, La, 0.5, 1.0);
    measure(1, 1, Ma, 50.0, 5.0);
    PixeFit& fit = PIXEFIT(1, 1);
    fit.pixarea[Ka] = 80.0;
    fit.pixarea[La] = 0.0;
    fit.pixarea[Ma] = 45.0;
    b_ijk_PIXEtotal(1, 1).line(Ka) = 2.0;
    b_ijk_PIXEtotal(1, 1).line(La) = 3.0;
    b_ijk_PIXEtotal(1, 1).line(Ma) = 1.0;
    // Ka: b 2, r 20, v 100; Ma: b 1, r 5, v 25.
    const double srb = 2.0 * 20 / 100 + 1.0 * 5 / 25;
    const double sbb = 4.0 / 100 + 1.0 / 25;
    const double sb = 2.0 / 100 + 1.0 / 25;
    const double s1 = 1.0 / 100 + 1.0 / 25;
    struct Case {
        bool marked, sims_only;
        LatentPixe pixe;
        bool counts;
    };
    const Case cases[] = {
        {false, false, LatentPixe::all, true},      // whatever recalc_iong says
        {false, false, LatentPixe::marked, false},  // an update the spectrum does not see
        {true, false, LatentPixe::marked, true},    // one it depends on
        {true, true, LatentPixe::all, false},       // line derivatives not renewed then
        {true, true, LatentPixe::marked, false},
    };
    // With LatentPixe::all the lines count whether or not the spectrum is marked, and with
    // LatentPixe::marked only if it is. sims_only overrides both.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.marked << c.sims_only << static_cast<int>(c.pixe));
        recalc_iong(1) = c.marked;
        sims_only = c.sims_only;
        // Starting from 9 shows that the call writes zeros when nothing counts, instead of leaving
        // an old step in place.
        delta_latent = sigma_latent = 9.0f;
        LATENT_FUNCTION_1(c.pixe);
        if (c.counts) {
            EXPECT_NEAR(delta_latent, srb / sbb, 1e-5);
            EXPECT_NEAR(sigma_latent, std::sqrt(s1 / (sbb * s1 - sb * sb)), 1e-4);
        } else {
            EXPECT_EQ(delta_latent, 0.0f);
            EXPECT_EQ(sigma_latent, 0.0f);
        }
    }
    sims_only = false;
}

TEST(LatentFunction, NoSpectraLeaveNoStep) {
    LatentToy toy(1, 1, 1, 10);
    delta_latent = sigma_latent = 3.0f;
    // With no spectra the loops end where they begin: iong is left at 1 and the step and width are
    // cleared.
    ngeom(1) = 0;
    iong = 9;
    LATENT_FUNCTION_1();
    EXPECT_EQ(delta_latent, 0.0f);
    EXPECT_EQ(sigma_latent, 0.0f);
    EXPECT_EQ(iong, 1);
    MAKE_LATENT_DIFF();
    EXPECT_EQ(iong, 1);
    // Puts back the number of spectra the toy was built with.
    ngeom(1) = 1;
}

TEST(LatentPoints, StoreKeepsTheFitRangeAndTheMeasuredLines) {
    LatentToy toy(2, 2, 1, 30, 1);
    xini(1, 1) = 10;
    xfin(1, 1) = 20;
    measure(2, 1, Ka, 100.0, 10.0);
    measure(2, 1, La, 0.5, 1.0);  // not fitted
    measure(2, 1, Ma, 5.0, 2.0);
    measure(2, 2, Ka, 30.0, 5.0);
    measure(2, 2, La, 20.0, 5.0);
    measure(2, 2, Ma, 10.0, 3.0);
    for (std::int32_t k = 1; k <= 3; ++k) {
        partial = -1.0f;
        for (std::int32_t el = 1; el <= 2; ++el) {
            for (const int c : {Ka, La, Ma}) PIXERESULTS_total(2, el, k).line(c) = -1.0;
        }
        // The fractions run 0.3/0.7, 0.4/0.6, 0.5/0.5 for k = 1 to 3. They always sum to 1, and
        // each sample point is simulated from a different layer.
        toy.set_layer(1,
                      {0.2f + 0.1f * static_cast<float>(k), 0.8f - 0.1f * static_cast<float>(k)});
        const long before = toy.all_calls;
        DIF_LIMITS_K(k);
        // Each sample point costs exactly one simulation.
        EXPECT_EQ(toy.all_calls, before + 1);
        for (std::int32_t ch = 1; ch <= 30; ++ch) {
            // totspc still holds the simulation just run, so it can serve as the expected value.
            // Outside the window 10 .. 20 the store keeps its -1.
            EXPECT_EQ(partial(k, ch, 1), ch >= 10 && ch <= 20 ? totspc(ch, 1) : -1.0f) << ch;
        }
        for (std::int32_t el = 1; el <= 2; ++el) {
            for (const int c : {Ka, La, Ma}) {
                const bool fitted = !(el == 1 && c == La);
                const double want = fitted ? PIXEFIT(2, el).pixarea[c] : -1.0;
                EXPECT_EQ(PIXERESULTS_total(2, el, k).line(c), want) << el << " " << c;
            }
        }
    }
    // Without spectra only the simulation runs.
    ngeom(1) = 0;
    partial = -1.0f;
    const long before = toy.all_calls;
    DIF_LIMITS_K(2);
    EXPECT_EQ(toy.all_calls, before + 1);
    EXPECT_EQ(partial(2, 15, 1), -1.0f);
    ngeom(1) = 2;
}

// The layer derivative uses two points only: (12 - 10) / 0.5 = 4. La is not fitted and keeps its
// 7.
TEST(LatentPoints, LayerDerivativeOfPixeLines) {
    LatentToy toy(1, 1, 2, 10, 1);
    measure(1, 1, Ka, 100.0, 10.0);
    measure(1, 1, La, 0.5, 1.0);
    measure(1, 1, Ma, 50.0, 5.0);
    iong = 1;
    for (const int c : {Ka, La, Ma}) {
        PIXERESULTS_nlay(1, 2, 1).line(c) = 10.0;
        PIXERESULTS_nlay(1, 2, 2).line(c) = 12.0;
        b_ijk_PIXElay(1, 1, 2).line(c) = 7.0;
    }
    MAKE_LATENT_DIFF_PIXELAY(1, 2, 0.5f);
    EXPECT_EQ(b_ijk_PIXElay(1, 1, 2).line(Ka), 4.0);
    EXPECT_EQ(b_ijk_PIXElay(1, 1, 2).line(La), 7.0);
    EXPECT_EQ(b_ijk_PIXElay(1, 1, 2).line(Ma), 4.0);
    // A step of 0 leaves nothing to divide by, so the derivative is set to 0. This also clears La,
    // which the call with a real step left alone.
    MAKE_LATENT_DIFF_PIXELAY(1, 2, 0.0f);
    for (const int c : {Ka, La, Ma}) EXPECT_EQ(b_ijk_PIXElay(1, 1, 2).line(c), 0.0) << c;
    EXPECT_EQ(b_ijk_PIXElay(1, 1, 1).line(Ka), 0.0);  // another layer: never touched
}

}  // namespace
}  // namespace qvr
