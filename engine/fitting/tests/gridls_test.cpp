// One sweep of the local search on hand-made samples with toy figures of merit: the line search
// of one value (its walk, parabola, step rescaling and undo), the rules of the parameter
// classes, the linked-spectra marks and the stopping-data figure of merit.
#include "engine/fitting/gridls.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/tests/oldbag_fixture.hpp"

using namespace qvr;

namespace {

// Collects the spectra currently flagged for recomputation as a set, so that expectations can name
// them directly.
std::set<std::int32_t> marked() {
    std::set<std::int32_t> s;
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        if (recalc_iong(g)) s.insert(g);
    }
    return s;
}

// Drops consecutive repeats.
std::vector<std::set<std::int32_t>> runs(const std::vector<std::set<std::int32_t>>& v) {
    std::vector<std::set<std::int32_t>> r;
    for (const auto& s : v) {
        // Only neighbours are compared: a set that returns after a different one is listed again.
        // This makes the expectations independent of how many figures one line search needs.
        if (r.empty() || r.back() != s) r.push_back(s);
    }
    return r;
}

// One layer and one molecule with nothing fitted yet; each test then switches on a single
// parameter, so every counted call belongs to its line search.
class GridlsTest : public qvr::testing::LocalSearchSample {
  protected:
    void SetUp() override {
        make(1, 2, 1);
        profile({100.0f}, {{1.0f}});
    }
};

TEST_F(GridlsTest, LineSearchOfOneValue) {
    struct Case {
        const char* name;
        float (*x2)(float);
        float start, step;
        // The stored step is the starting step times the number of moves over 4: five moves turn
        // 0.25 into 0.3125, eight turn it into 0.5, and one leaves 0.0625.
        float p, stored, x2_end;
        long calls;  // start, probe, the walk's moves, final point
    };
    // First case: the probe at 2.25 improves, the walk goes 2.5, 2.75, 3.0, 3.25, and the worse
    // figure at 3.25 ends it. Second case: the probe at 4.25 is worse, so the walk runs 3.75, 3.5,
    // 3.25, 3.0 and, with the step doubled, 2.5. The parabola assumes equal spacing, so with a
    // last step of 0.5 after one of 0.25 it ends at 2.5 + 1.3 x 0.5 = 3.15 and not at the minimum,
    // 3.
    const Case cases[] = {
        {"parabola hits the minimum after four moves",
         [](float p) { return (p - 3) * (p - 3) + 1; }, 2.0f, 0.25f, 3.0f, 0.25f, 1.0f, 3 + 4},
        {"reversal, doubling before the fifth move", [](float p) { return (p - 3) * (p - 3) + 1; },
         4.0f, 0.25f, 3.15f, 0.3125f, 1.0225f, 3 + 5},
        {"eight-move walk doubles the step", [](float p) { return (p - 4.9f) * (p - 4.9f) + 1; },
         2.0f, 0.25f, 4.9f, 0.5f, 1.0f, 3 + 8},
        {"level figure: back to the middle point", [](float) { return 2.0f; }, 2.0f, 0.25f, 2.0f,
         0.0625f, 2.0f, 3 + 1},
        {"zero step", [](float p) { return p * p; }, 2.0f, 0.0f, 2.0f, 0.0f, 4.0f, 3 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls = 0;
        fit_parameter(1, 1, c.start, c.step);
        auto f = c.x2;
        // The figure reads the parameter at the time of the call, so it follows each change the
        // search makes.
        x2_of = [f] { return f(exp_par(1, 1)); };
        // A value that no figure here can give, so the check fails if GRIDLS leaves X2 unwritten.
        float x2 = -1.0f;
        GRIDLS(x2);
        EXPECT_NEAR(exp_par(1, 1), c.p, 2e-5f);
        EXPECT_FLOAT_EQ(vpar(1, 1), c.stored);
        EXPECT_NEAR(x2, c.x2_end, 2e-5f);
        // The exact count pins the number of moves, which the end point alone would not show.
        EXPECT_EQ(calls, c.calls);
    }
}

// Figures handed out in order, whatever the state; the last is the restored state's.
TEST_F(GridlsTest, EndWorseThanStartIsUndone) {
    // Comparisons with NaN are false, so a test for "above the start" alone would keep the end of
    // the second case.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<float> script;
    };
    // start, probe, two walk moves, final point, restored state
    for (const Case& c : {Case{"end above the start", {5.0f, 4.0f, 3.0f, 3.5f, 6.0f, 5.0f}},
                          Case{"end not finite", {5.0f, 4.0f, 3.0f, 3.5f, nan, 5.0f}}}) {
        SCOPED_TRACE(c.name);
        calls = 0;
        fit_parameter(1, 1, 10.0f, 1.0f);
        std::vector<float> limit3_before;
        // Records the value before each change and applies no limits. For both cases the list is
        // 10, 11, 12, 13 and then the parabola's point near 12.17.
        fit_seam().LIMIT3 = [&](float v, std::int32_t, std::int32_t) {
            limit3_before.push_back(v);
        };
        std::size_t next = 0;
        // Figures past the end of the script are large, and the call count below reports them.
        x2_of = [&] { return next < c.script.size() ? c.script[next++] : 99.0f; };
        float x2 = 0.0f;
        GRIDLS(x2);
        EXPECT_EQ(calls, 6);
        EXPECT_FLOAT_EQ(exp_par(1, 1), 10.0f);
        // The sixth figure, computed again after the restore, not the rejected end's figure.
        EXPECT_FLOAT_EQ(x2, 5.0f);
        // Walk of two moves: the step is halved and kept.
        EXPECT_FLOAT_EQ(vpar(1, 1), 0.5f);
        // Probe, two moves, final point and the restore; the restore's previous value is the
        // final point: 13 less the parabola's 1 / (1 / 0.5 + 1) + 0.5 steps.
        ASSERT_EQ(limit3_before.size(), 5u);
        EXPECT_NEAR(limit3_before[4], 13.0f - (1.0f / 3.0f + 0.5f), 1e-5f);
    }
}

TEST_F(GridlsTest, WalkBoundAndFiguresThatAreNotFinite) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<float(float)> x2;
        float p;  // expected end, or NaN for "finite and beyond the start"
        long calls;
    };
    // The first figure falls for ever as p grows, so only the bound can end its walk. In the
    // second case the moves are 1.75, 1.5, 1.25, 1.0 and, with the doubled step, 0.5.
    const Case cases[] = {
        {"asymptote: the walk stops after its bound",
         [](float p) { return 1 / (1 + std::fabs(p)); }, nan, 3 + gridls_max_moves},
        // The probe at 2.25 is not finite: no improvement, so the walk goes down to 0.5 and the
        // parabola through 1.0, 0.5 ... puts the end at 1.15.
        {"probe not finite", [nan](float p) { return p > 2.1f ? nan : (p - 1) * (p - 1); }, 1.15f,
         3 + 5},
        // The second move of the walk is not finite: the walk ends and the value goes back to
        // the last good point, without a parabola.
        {"walk move not finite", [nan](float p) { return p > 2.6f ? nan : 10 - p; }, 2.5f, 3 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls = 0;
        fit_parameter(1, 1, 2.0f, 0.25f);
        auto f = c.x2;
        x2_of = [f] { return f(exp_par(1, 1)); };
        float x2 = 0.0f;
        GRIDLS(x2);
        EXPECT_EQ(calls, c.calls);
        // Neither the parameter nor the returned figure may take over a NaN met on the way.
        EXPECT_TRUE(std::isfinite(exp_par(1, 1)));
        EXPECT_TRUE(std::isfinite(x2));
        if (std::isnan(c.p)) {
            // No exact end is given for the bounded walk; starting from 2 with a step of 0.25, it
            // gets this far because the step grows on the way.
            EXPECT_GT(exp_par(1, 1), 1e6f);
        } else {
            EXPECT_NEAR(exp_par(1, 1), c.p, 1e-5f);
        }
    }
}

// Has no common sample: each case builds its own with make, since the numbers of spectra and
// molecules differ.
class GridlsClasses : public qvr::testing::LocalSearchSample {};

TEST_F(GridlsClasses, ClassRules) {
    struct Case {
        const char* name;
        // The cases are lambdas without captures, so they reach the sample and its hooks through
        // the argument.
        std::function<void(GridlsClasses&)> run;
    };
    const Case cases[] = {
        {"composition entry driven below 0 is held at 0 and the part renormalised",
         [](GridlsClasses& t) {
             t.make(1, 2, 1);
             t.profile({100.0f}, {{1.0f}});
             ivar_comp = 1;
             molnsub(1) = 1;
             molnats(1, 1) = 2;
             molcomp(1, 1, 1) = 0.1f;
             molcomp(1, 1, 2) = 0.9f;
             molcompi(1, 1, 1) = 0.0f;
             molcompi(1, 1, 2) = 1.0f;
             nmolcomp_var = 1;
             i_molcomp_var(1) = 1;
             nj_molcomp_var(1, 1) = 1;
             j_molcomp_var(1, 1, 1) = 1;
             // From 0.1 a step of 0.5 first probes upwards, which is worse because the figure is
             // the entry itself. The way back would lead to -0.4, which is where the hold at 0
             // takes effect.
             vmolcomp(1, 1, 1) = 0.5f;
             float lowest = 1.0f;
             // Checked at each objective call and not just at the end, because the model must
             // never be computed with a negative entry or a part that does not add up to 1.
             t.on_call = [&lowest] {
                 EXPECT_GE(molcomp(1, 1, 1), 0.0f);
                 EXPECT_NEAR(molcomp(1, 1, 1) + molcomp(1, 1, 2), 1.0f, 1e-6f);
                 lowest = std::min(lowest, molcomp(1, 1, 1));
             };
             t.x2_of = [] { return molcomp(1, 1, 1); };
             float x2 = 0.0f;
             GRIDLS(x2);
             // Exactly 0 shows that the limit was reached; a search that stopped short of it would
             // also pass the checks above.
             EXPECT_EQ(lowest, 0.0f);
             EXPECT_GT(t.calls, 0);
         }},
        {"thickness: reversal held at thick_min, every state above it",
         [](GridlsClasses& t) {
             t.make(1, 2, 1);
             t.profile({3.0f, 4.0f}, {{1.0f}, {1.0f}});
             thick_max = 4.0f;
             ivar_thick = 1;
             var_thick(1) = 1;
             vthick(1) = 5.0f;
             std::vector<float> seen;
             // Keeps the thickness at each objective call, so a value outside the limits shows up
             // even if it is corrected before the end.
             t.on_call = [&seen] { seen.push_back(thick(1)); };
             t.x2_of = [] { return thick(1); };
             float x2 = 0.0f;
             GRIDLS(x2);
             // start; probe 8 cut to 4; the walk from 1 goes below and is lifted to 1; the
             // end 1 + 5 is cut to 4, worse than the start, so the start comes back.
             EXPECT_EQ(seen, (std::vector<float>{3.0f, 4.0f, 1.0f, 1.0f, 4.0f, 3.0f}));
             EXPECT_FLOAT_EQ(thick(1), 3.0f);
             // The second layer has no switch set here and must not move.
             EXPECT_FLOAT_EQ(thick(2), 4.0f);
         }},
        {"a molecule at exactly 1 keeps its layer's amounts and inclusion fraction",
         [](GridlsClasses& t) {
             t.make(1, 2, 2);
             t.profile({100.0f, 100.0f}, {{1.0f, 0.0f}, {0.5f, 0.5f}});
             ivar_comp = 1;
             for (std::int32_t l = 1; l <= 2; ++l) {
                 // All four amounts are switched on, also those of layer 1, so that layer stays
                 // put because of its amount of 1 and not for lack of a switch.
                 for (std::int32_t k = 1; k <= 2; ++k) {
                     var_molamnt(k, l) = 1;
                     vamnt(k, l) = 0.1f;
                 }
             }
             flagsphere = true;
             fvol_sphere_var(1) = 1;
             fvol_sphere(1) = 0.2f;
             vfvol_sphere(1) = 0.05f;
             t.x2_of = [] {
                 // The figure falls when the fraction in layer 1 falls, so a search that touched
                 // it would lower it from 0.2. Layer 2 is drawn from 0.5 towards 0.8 and shows
                 // that the search did run.
                 const float d = molamnt(1, 2) - 0.8f;
                 return 1.0f + d * d + fvol_sphere(1);
             };
             float x2 = 0.0f;
             GRIDLS(x2);
             EXPECT_EQ(molamnt(1, 1), 1.0f);
             EXPECT_EQ(molamnt(2, 1), 0.0f);
             EXPECT_EQ(fvol_sphere(1), 0.2f);
             EXPECT_GT(molamnt(1, 2), 0.5f);
         }},
        {"stopping-curve mode: absolute values, stopping-data figure, nothing else",
         [](GridlsClasses& t) {
             t.make(1, 2, 1);
             t.profile({100.0f}, {{1.0f}});
             driver_state::flagfitsc = true;
             // Thickness and a spectrum parameter are made variable on purpose: in this mode both
             // must keep their values.
             ivar_thick = 1;
             var_thick(1) = 1;
             vthick(1) = 10.0f;
             t.fit_parameter(1, 1, 2.0f, 0.1f);
             nfitsc = 1;
             s_fitsc(1) = 0.4f;
             error_fitsc(1) = 1.0f;
             // Only the first coefficient gets a step; the others run through the search without
             // changing.
             for (std::int32_t c = 1; c <= 8; ++c) {
                 mcoeff(1, 1, 1, c) = 1.0f;
                 dmcoeff(c) = 0.0f;
             }
             mcoeff(1, 1, 1, 1) = 0.2f;
             dmcoeff(1) = 0.5f;
             nnstop(1, 1, 1, 1) = 0.2f;
             std::vector<float> applied;
             // Makes the fitted curve equal to the first coefficient, so the figure is (0.4 -
             // coefficient) squared: 0.04 at the start, 0.09 at the probe, 0.01 and 0.04 on the
             // walk. The parabola is symmetric about 0.3 and its end, one full step back from 0.2,
             // gives 0.09.
             fit_seam().RECALC_FITSC = [&applied] {
                 applied.push_back(mcoeff(1, 1, 1, 1));
                 nnstop(1, 1, 1, 1) = mcoeff(1, 1, 1, 1);
             };
             float x2 = 0.0f;
             GRIDLS(x2);
             EXPECT_EQ(t.calls, 0);
             EXPECT_TRUE(t.foreign.empty());
             EXPECT_FLOAT_EQ(thick(1), 100.0f);
             EXPECT_FLOAT_EQ(exp_par(1, 1), 2.0f);
             // probe 0.7; walk |0.2 - 0.5| = 0.3, |0.3 - 0.5| = 0.2; end |0.2 + 0.5| is worse
             // than the start and undone; then seven coefficients with no step.
             ASSERT_GE(applied.size(), 5u);
             const std::vector<float> first(applied.begin(), applied.begin() + 5);
             const std::vector<float> want{0.7f, 0.3f, 0.2f, 0.7f, 0.2f};
             for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(first[i], want[i], 1e-6f) << i;
             for (float v : applied) EXPECT_GE(v, 0.0f);
             // The figure of the restored start: (0.4 - 0.2) squared over an error of 1.
             EXPECT_NEAR(x2, 0.04f, 1e-6f);
         }},
        {"sampled cross section: points beyond the beam energy or the window stay",
         [](GridlsClasses& t) {
             t.make(1, 2, 1);
             t.profile({100.0f}, {{1.0f}});
             fit_sigma = true;
             ls_nonrut = true;
             // The window opens at 150 and the beam energy is 350. Of the points at 100, 200, 300
             // and 400 only the middle two may move.
             fit_sigma_emin = 150.0f;
             e0max = 350.0f;
             exp_par(6, 1) = 350.0f;
             nnr(1, 1) = 4;
             for (std::int32_t i = 1; i <= 4; ++i) {
                 xnr(i, 1, 1) = 100.0f * static_cast<float>(i);
                 ynr(i, 1, 1) = 1.0f;
                 dynr(i, 1) = 0.1f;
             }
             t.x2_of = [] {
                 float s = 0.0f;
                 // All four points would gain by moving from 1 towards 2, so the outer ones stay
                 // because of the limits alone.
                 for (std::int32_t i = 1; i <= 4; ++i) s += (ynr(i, 1, 1) - 2) * (ynr(i, 1, 1) - 2);
                 return s;
             };
             float x2 = 0.0f;
             GRIDLS(x2);
             EXPECT_EQ(ynr(1, 1, 1), 1.0f);
             EXPECT_EQ(ynr(4, 1, 1), 1.0f);
             EXPECT_GT(ynr(2, 1, 1), 1.5f);
             EXPECT_GT(ynr(3, 1, 1), 1.5f);
         }},
        {"sampled cross section: the second point chooses the spectra of the first three",
         [](GridlsClasses& t) {
             t.make(3, 2, 1);
             t.profile({100.0f}, {{1.0f}});
             fit_sigma = true;
             ls_nonrut = true;
             for (std::int32_t g = 1; g <= 3; ++g)
                 exp_par(6, g) = 50.0f + 100.0f * static_cast<float>(g);
             nnr(1, 1) = 4;
             for (std::int32_t i = 1; i <= 4; ++i) {
                 xnr(i, 1, 1) = 100.0f * static_cast<float>(i);
                 ynr(i, 1, 1) = 1.0f;
                 dynr(i, 1) = 0.1f;
             }
             std::vector<std::set<std::int32_t>> seen;
             t.on_call = [&seen] { seen.push_back(marked()); };
             t.x2_of = [] { return ynr(1, 1, 1) + ynr(2, 1, 1) + ynr(3, 1, 1) + ynr(4, 1, 1); };
             float x2 = 0.0f;
             GRIDLS(x2);
             // The spectra have 150, 250 and 350. Against the second point at 200 this leaves 2
             // and 3 for the first three points; for the last point only spectrum 3 is left.
             // Afterwards all spectra are flagged again, so a later full computation skips none.
             EXPECT_EQ(runs(seen), (std::vector<std::set<std::int32_t>>{{2, 3}, {3}}));
             EXPECT_EQ(marked(), (std::set<std::int32_t>{1, 2, 3}));
         }},
        {"spectrum parameter: only its spectrum and the linked ones are recomputed",
         [](GridlsClasses& t) {
             t.make(3, 2, 1);
             t.profile({100.0f}, {{1.0f}});
             fcalibspec(1, 3) = 1;
             t.fit_parameter(1, 1, 2.0f, 0.1f);
             t.fit_parameter(1, 2, 2.0f, 0.1f);
             std::vector<std::set<std::int32_t>> seen;
             t.on_call = [&seen] { seen.push_back(marked()); };
             t.x2_of = [] {
                 // One parameter has to go up and the other down, so both directions of the search
                 // run with the marks in place.
                 return std::fabs(exp_par(1, 1) - 2.3f) + std::fabs(exp_par(1, 2) - 1.7f);
             };
             float x2 = 0.0f;
             GRIDLS(x2);
             // Spectrum 3 is tied to spectrum 1 through fcalibspec and is flagged with it;
             // spectrum 2 stands alone.
             EXPECT_EQ(runs(seen), (std::vector<std::set<std::int32_t>>{{1, 3}, {2}}));
             EXPECT_NEAR(exp_par(1, 1), 2.3f, 0.05f);
             EXPECT_NEAR(exp_par(1, 2), 1.7f, 0.05f);
         }},
        {"nothing fitted: no objective call, X2 as it was",
         [](GridlsClasses& t) {
             t.make(2, 2, 1);
             t.profile({100.0f}, {{1.0f}});
             // With nothing to vary, X2 is not written, so the caller's value has to be valid
             // beforehand.
             float x2 = 7.5f;
             GRIDLS(x2);
             EXPECT_EQ(t.calls, 0);
             EXPECT_EQ(x2, 7.5f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run(*this);
        // The hook may refer to local variables of the case that has just returned, so it is
        // cleared before anything can call it.
        on_call = nullptr;
        // Called by hand to separate the cases. The test framework calls it once more after the
        // last one, so it has to stand repeated calls.
        TearDown();
    }
}

TEST_F(GridlsClasses, LinkedSpectraAndStoppingDataFigure) {
    make(3, 2, 1);
    fcalibspec(1, 3) = 1;
    struct Case {
        std::int32_t flagged;
        std::set<std::int32_t> expected;
    };
    // A link works both ways: flagging 3, which follows 1, also flags 1.
    for (const Case& c : {Case{1, {1, 3}}, Case{2, {2}}, Case{3, {1, 3}}}) {
        recalc_iong = false;
        recalc_iong(c.flagged) = true;
        CHECK_RECALC_IONG(c.flagged);
        EXPECT_EQ(marked(), c.expected) << c.flagged;
    }
    // A chain of links: 3 follows 2 by its charge, 2 follows 1 by its sum.
    fcalibspec(1, 3) = 0;
    fchargespec(1, 3) = 2;
    fmultspec(1, 2) = 1;
    recalc_iong = false;
    recalc_iong(1) = true;
    // Links are followed through: spectrum 3 has no direct link to 1 and is reached only by way of
    // 2.
    CHECK_RECALC_IONG(1);
    EXPECT_EQ(marked(), (std::set<std::int32_t>{1, 2, 3}));

    struct Fitsc {
        std::vector<float> measured, fitted, errors;
        float x2;
    };
    // The figure is a plain sum of squared deviations over squared errors, not divided by the
    // number of points: 1 / 1 + 4 / 4 = 2. Without points it is 0.
    for (const Fitsc& c :
         {Fitsc{{10.0f, 20.0f}, {9.0f, 22.0f}, {1.0f, 2.0f}, 2.0f}, Fitsc{{}, {}, {}, 0.0f}}) {
        nfitsc = static_cast<std::int32_t>(c.measured.size());
        for (std::size_t k = 0; k < c.measured.size(); ++k) {
            const auto i = static_cast<std::int32_t>(k + 1);
            s_fitsc(i) = c.measured[k];
            nnstop(1, i, 1, 1) = c.fitted[k];
            error_fitsc(i) = c.errors[k];
        }
        // Starts at another value to show that X2_FITSC itself leaves iong at 1; callers cannot
        // count on their own value afterwards.
        iong = 3;
        float x2 = -1.0f;
        X2_FITSC(x2);
        EXPECT_FLOAT_EQ(x2, c.x2);
        EXPECT_EQ(iong, 1);
    }
}

}  // namespace
