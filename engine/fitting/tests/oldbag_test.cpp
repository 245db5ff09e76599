// The local search of one sample on hand-made samples with toy figures of merit: its initial
// steps, the sweeps until X2 settles, the joining of equal layers, a sweep that ends higher and
// the sweep limit.
#include "engine/fitting/oldbag.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/gridls.hpp"
#include "engine/fitting/tests/oldbag_fixture.hpp"

using namespace qvr;

namespace {

// A final newline adds no empty entry, so back() is the last line printed. Empty text gives an
// empty vector, on which front() and back() must not be called.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

std::vector<float> x2_lines(const std::vector<std::string>& lines) {
    std::vector<float> v;
    for (const auto& l : lines) {
        // Matches only at the start of a line and is case-sensitive, so the " x2 increased"
        // message is not taken for a figure. The 5 skips the prefix, and stof passes over the
        // blanks before the number but throws if no number follows.
        if (l.rfind(" X2 =", 0) == 0) v.push_back(std::stof(l.substr(5)));
    }
    return v;
}

long count_of(const std::vector<std::string>& lines, const std::string& line) {
    long n = 0;
    // Compares whole lines, so the leading blank of a message counts.
    for (const auto& l : lines) n += l == line ? 1 : 0;
    return n;
}

class OldbagTest : public qvr::testing::LocalSearchSample {
  protected:
    std::string log_path;

    void open_log() {
        // Each test its own file: the test runner starts the tests of this suite side by side.
        log_path = ::testing::TempDir() + "oldbag_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(samplelog::open(log_path));
    }
    std::vector<std::string> log_lines() {
        // Closed before reading so that buffered lines reach the file. This ends logging, so call
        // it only after the search.
        samplelog::close();
        std::ifstream in(log_path);
        std::stringstream s;
        s << in.rdbuf();
        return lines_of(s.str());
    }
    void TearDown() override {
        // Needed when a test opened the log but stopped at a failed ASSERT before log_lines()
        // closed it.
        if (samplelog::is_open()) samplelog::close();
        LocalSearchSample::TearDown();
    }
};

// Checks the steps oldbag_initial_steps() derives. The spectrum parameters are handed in with step
// 0, so the non-zero steps expected below must come from that call.
TEST_F(OldbagTest, InitialSteps) {
    make(1, 2, 1);
    profile({100.0f, 40.0f}, {{1.0f}, {1.0f}});
    struct Case {
        const char* name;
        float* step;
        float expected;
    };
    // Spectrum parameters: gain, offset, charge, beam energy with their change scales.
    fit_parameter(1, 1, 2.0f, 0.0f);
    chpar(1, 1) = 0.05f;
    fit_parameter(2, 1, 50.0f, 0.0f);
    chpar(2, 1) = 25.0f;
    fit_parameter(4, 1, 1000.0f, 0.0f);
    chpar(4, 1) = 0.25f;
    fit_parameter(6, 1, 2000.0f, 0.0f);
    chpar(6, 1) = 20.0f;
    flagsphere = true;
    fvol_sphere_var(1) = 1;
    // A zero value is the edge case: a tenth of 0.3 gives the step 0.03, but a tenth of 0 would
    // never move the fraction, so 0.01 is expected instead.
    fvol_sphere(1) = 0.0f;
    fvol_sphere_var(2) = 1;
    fvol_sphere(2) = 0.3f;
    f_rough = true;
    rough_sw(1) = 1;
    roughvar(1, 1) = 1;
    roughpar(1, 1) = 0.02f;
    roughvar(1, 2) = 1;
    roughpar(1, 2) = 8.0f;
    roughness_flag_roughdist(2) = true;
    npts_gamma(2) = 2;
    p_thick_lay_roughdist(2, 1) = 0.0f;
    p_thick_lay_roughdist(2, 2) = 40.0f;
    vrough(1, 3) = 7.0f;  // a layer past the profile: cleared
    oldbag_initial_steps();
    const Case cases[] = {
        {"gain", &vpar(1, 1), 0.0002f},
        {"offset", &vpar(2, 1), 2.5f},
        {"charge", &vpar(4, 1), 12.5f},
        {"beam energy", &vpar(6, 1), 1.0f},
        {"inclusion fraction 0", &vfvol_sphere(1), 0.01f},
        {"inclusion fraction 0.3", &vfvol_sphere(2), 0.03f},
        {"thickness", &vthick(1), 10.0f},
        {"molecule amount", &vamnt(1, 2), 0.1f},
        {"roughness 0.02", &vrough(1, 1), 0.1f},
        {"roughness 8", &vrough(1, 2), 0.2f},
        {"unused roughness entry", &vrough(1, 3), 0.0f},
        {"zero distribution point", &v_roughdist(2, 1), 0.001f},
        {"distribution point 40", &v_roughdist(2, 2), 1.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(*c.step, c.expected) << c.name;
    // make() left this at 0; the 2 agrees with the two roughness entries marked as fitted above.
    EXPECT_EQ(rough_npar(1), 2);
    // OLDBAG_MCMC() relies on this mark: it keeps the steps it finds when they belong to the
    // current sample and sets initial ones otherwise.
    EXPECT_EQ(oldbag_steps::sample, is);
}

// Two layers of two molecules; the minimum of 1 lies at a total thickness of 500 with 0.3 of
// the first molecule in each layer.
float toy_x2() {
    float total = 0.0f;
    float penalty = 0.0f;
    for (std::int32_t l = 1; l <= driver_state::nlays; ++l) {
        total += thick(l);
        const float d = molamnt(1, l) - 0.3f;
        penalty += 10.0f * d * d;
    }
    // Only the total thickness counts, so its split between the layers is free. Layers of 150 and
    // 250 with first amounts 0.6 and 0.1 give e = -10 and a penalty of 0.9 + 0.4, hence 102.3.
    const float e = (total - 500.0f) / 10.0f;
    return 1.0f + e * e + penalty;
}

TEST_F(OldbagTest, SweepsUntilX2Settles) {
    make(1, 2, 2);
    open_log();
    profile({150.0f, 250.0f}, {{0.6f, 0.4f}, {0.1f, 0.9f}});
    ivar_thick = 1;
    ivar_comp = 1;
    var_thick = 1;
    var_molamnt = 1;
    // Checks every state handed to the objective, rejected trials included: amounts still add up
    // to 1 and the cumulative depths follow the thicknesses.
    on_call = [] {
        // The layer count is not fitted here, so it must stay 2; a failure leaves only this
        // function, not the test.
        ASSERT_EQ(driver_state::nlays, 2);
        float depth = 0.0f;
        for (std::int32_t l = 1; l <= 2; ++l) {
            EXPECT_GE(thick(l), thick_min);
            EXPECT_NEAR(molamnt(1, l) + molamnt(2, l), 1.0f, 1e-5f);
            EXPECT_GE(molamnt(1, l), 0.0f);
            EXPECT_GE(molamnt(2, l), 0.0f);
            depth += thick(l);
            EXPECT_NEAR(thick_int(l), depth, 1e-3f * depth);
        }
    };
    x2_of = toy_x2;
    std::vector<float> after_sweep;
    // WRITE is called once after each sweep, which makes it the place to record the figure of the
    // state that sweep left.
    entry_points().WRITE = [&](float& t) {
        EXPECT_EQ(t, 0.0f);
        after_sweep.push_back(toy_x2());
    };
    const float start = toy_x2();
    // OLDBAG() compares its first sweep with the value found here, so the caller has to supply the
    // figure of the starting state.
    x2_best = start;
    OLDBAG();

    const auto console_lines = lines_of(out.str());
    const auto log = log_lines();
    for (const auto* lines : {&console_lines, &log}) {
        ASSERT_FALSE(lines->empty());
        EXPECT_EQ(lines->front(), " Start local grid search");
        EXPECT_EQ(x2_lines(*lines).size(), after_sweep.size());
        EXPECT_EQ(count_of(*lines, " x2 increased, which should not happen: something is wrong!"),
                  0);
    }
    ASSERT_GE(after_sweep.size(), 2u);
    float prev = start;
    for (std::size_t i = 0; i < after_sweep.size(); ++i) {
        EXPECT_LE(after_sweep[i], prev) << i;
        const bool settled = std::fabs(after_sweep[i] - prev) <= error2 * prev;
        // Works both ways: the last sweep must lie within the tolerance, and no earlier one may,
        // or the search would have gone on too long.
        EXPECT_EQ(settled, i + 1 == after_sweep.size()) << i;
        prev = after_sweep[i];
    }
    EXPECT_FLOAT_EQ(x2_best, after_sweep.back());
    // The figure is computed anew from the arrays, so this fails if the search keeps the best
    // value but leaves a rejected trial in the state.
    EXPECT_FLOAT_EQ(x2_best, toy_x2());
    EXPECT_LT(x2_best, 1.5f);
    // What the printed lines say agrees with the states, to their four digits.
    const auto printed = x2_lines(console_lines);
    for (std::size_t i = 0; i < printed.size(); ++i)
        EXPECT_NEAR(printed[i], after_sweep[i], 1e-3f * after_sweep[i]);
    // make() cleared this flag, so the search set it. OLDBAG_MCMC(), in contrast, leaves it false.
    EXPECT_TRUE(ls_nonrut);
}

// With nothing to vary the objective is not called, so x2_best keeps 3.5 rather than the toy
// figure of 1. The change of 0 is within the tolerance, and the one sweep still prints and writes
// its result.
TEST_F(OldbagTest, NothingFittedRunsOneIteration) {
    make(2, 2, 1);
    profile({100.0f}, {{1.0f}});
    x2_best = 3.5f;
    OLDBAG();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(x2_lines(lines_of(out.str())).size(), 1u);
    EXPECT_EQ(x2_best, 3.5f);
    EXPECT_EQ(std::count(foreign.begin(), foreign.end(), "WRITE"), 1);
}

TEST_F(OldbagTest, EqualLayersJoinOnlyWhenTheLayerCountIsFitted) {
    struct Case {
        const char* name;
        std::int32_t fit_nlay, rough1;
        bool profile_only, other_roughness;
        std::vector<float> thick;
    };
    const Case cases[] = {
        {"joined", 1, 0, false, false, {300.0f, 300.0f}},
        {"different roughness, still joined", 1, 0, false, true, {300.0f, 300.0f}},
        {"layer count not fitted", 0, 0, false, false, {100.0f, 200.0f, 300.0f}},
        {"layer roughness on", 1, 1, false, false, {100.0f, 200.0f, 300.0f}},
        {"local search from the profile alone", 1, 0, true, false, {100.0f, 200.0f, 300.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(1, 2, 2);
        // Layers 1 and 2 have the same composition, layer 3 differs. Joining the first two gives
        // 100 + 200 = 300, next to the untouched 300.
        profile({100.0f, 200.0f, 300.0f}, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.2f, 0.8f}});
        ivar_nlay = c.fit_nlay;
        rough_sw(1) = c.rough1;
        local_search = c.profile_only;
        roughpar(1, 1) = 1.0f;
        // Entry 9 against 1 makes the roughness differ while rough_sw(1) is 0, so the difference
        // must not prevent the join.
        roughpar(1, 2) = c.other_roughness ? 9.0f : 1.0f;
        x2_best = 2.0f;
        OLDBAG();
        ASSERT_EQ(driver_state::nlays, static_cast<std::int32_t>(c.thick.size()));
        for (std::size_t i = 0; i < c.thick.size(); ++i)
            EXPECT_EQ(thick(static_cast<std::int32_t>(i + 1)), c.thick[i]) << i;
        // After a join the former layer 3 moves up to index 2 and brings its 0.2; without one,
        // index 2 still holds 0.5.
        EXPECT_EQ(molamnt(1, 2), c.thick.size() == 2 ? 0.2f : 0.5f);
        TearDown();
    }
}

TEST_F(OldbagTest, SweepThatEndsHigherIsReportedAndAccepted) {
    make(1, 2, 1);
    open_log();
    profile({100.0f}, {{1.0f}});
    fit_parameter(1, 1, 2.0f, 0.25f);
    // Has its minimum of 1 at a gain of 3; the start at 2 gives 2.
    x2_of = [] { return (exp_par(1, 1) - 3) * (exp_par(1, 1) - 3) + 1; };
    // The entry value is lower than any state can reach, as after corrections that were
    // refreshed meanwhile.
    x2_best = 0.5f;
    OLDBAG();
    const std::string msg = " x2 increased, which should not happen: something is wrong!";
    const auto console_lines = lines_of(out.str());
    const auto log = log_lines();
    // Exactly one report: the higher figure becomes the reference for the next sweep, which then
    // only falls or settles.
    EXPECT_EQ(count_of(console_lines, msg), 1);
    EXPECT_EQ(count_of(log, msg), 1);
    // The search went on from the higher state and settled there.
    EXPECT_GE(x2_lines(console_lines).size(), 2u);
    EXPECT_NEAR(exp_par(1, 1), 3.0f, 1e-3f);
    EXPECT_NEAR(x2_best, 1.0f, 1e-5f);
}

TEST_F(OldbagTest, SweepLimitEndsASearchThatKeepsImproving) {
    make(1, 2, 1);
    open_log();
    profile({100.0f}, {{1.0f}});
    fit_parameter(1, 1, 2.0f, 0.25f);
    // Set after make(), which restores the seam.
    fit_seam().oldbag_max_sweeps = 2;
    // Every figure lower than the one before.
    x2_of = [this] { return 1e6f / static_cast<float>(calls); };
    x2_best = 2e6f;
    OLDBAG();
    const std::string msg = " Local grid search stopped after 2 sweeps";
    const auto console_lines = lines_of(out.str());
    EXPECT_EQ(x2_lines(console_lines).size(), 2u);
    EXPECT_EQ(count_of(console_lines, msg), 1);
    EXPECT_EQ(count_of(log_lines(), msg), 1);
    EXPECT_EQ(console_lines.back(), msg);
    // A figure below 2500 takes more than 400 objective calls, so within a sweep the search keeps
    // moving the parameter as long as X2 falls; the limit counts sweeps, not calls.
    EXPECT_LT(x2_best, 1e6f / 400.0f);
}

// Each sweep's figure comes from a table by the number of sweeps begun (one straggling
// refresh each: thicknesses may change, none is fitted).
TEST_F(OldbagTest, CorrectionsRefreshOnceX2HasFallenFarEnough) {
    struct Case {
        bool ds, md;
        long double_scatt, mw_depth, calls;
    };
    // From 60: 20 is exactly a third (depth resolution, at least that far), 10 exactly a sixth
    // (double scattering needs more), 9.99 just beyond.
    for (const Case& c : {Case{true, true, 1, 1, 7}, Case{true, false, 1, 0, 7},
                          Case{false, true, 0, 1, 6}, Case{false, false, 0, 0, 6}}) {
        SCOPED_TRACE(std::to_string(c.ds) + std::to_string(c.md));
        make(1, 2, 1);
        profile({100.0f}, {{1.0f}});
        ivar_thick = 1;
        flagfwhm(1) = 2;
        ds_flag(1) = c.ds;
        md_flag(1) = c.md;
        // Tight enough that the step from 10 to 9.99 does not settle the search: 0.01 exceeds
        // 0.0001 * 10. At the default 0.005 it would end one sweep early.
        error2 = 0.0001f;
        // Entry 0 serves calls made before the first sweep. With the fixture's ratios 2 and 5, (60
        // - 20) / 20 is exactly 2 and refreshes the depth resolution after sweep 2; (60 - 10) / 10
        // is exactly 5 and is not enough, while 9.99 gives about 5.006 and refreshes double
        // scattering after sweep 4.
        const std::vector<float> by_sweep{60.0f, 30.0f, 20.0f, 10.0f, 9.99f, 9.99f};
        auto begun = [this] { return std::count(foreign.begin(), foreign.end(), "STRAGGLING"); };
        // at() throws if a sixth sweep begins, instead of reading past the table.
        x2_of = [&] { return by_sweep.at(static_cast<std::size_t>(begun())); };
        std::vector<long> mw_at, ds_at;
        // These replace the recorders from make(), so the two names no longer appear in foreign;
        // the number of sweeps begun is stored instead.
        entry_points().MW_DEPTH = [&] { mw_at.push_back(begun()); };
        entry_points().DOUBLE_SCATT = [&] { ds_at.push_back(begun()); };
        x2_best = 60.0f;
        OLDBAG();
        EXPECT_EQ(begun(), 5);
        // The double scattering refresh costs one more objective call, the depth resolution
        // refresh none.
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(mw_at, c.mw_depth ? std::vector<long>{2} : std::vector<long>{});
        EXPECT_EQ(ds_at, c.double_scatt ? std::vector<long>{4} : std::vector<long>{});
        EXPECT_FLOAT_EQ(x2_best, 9.99f);
        // Takes out the functions that refer to this case's locals before those go out of scope.
        TearDown();
    }
}

TEST_F(OldbagTest, StoppingCurveModeRefreshesNoCorrection) {
    make(1, 2, 1);
    profile({100.0f}, {{1.0f}});
    // The stopping-curve mode always fits the coefficient set.
    driver_state::flagfitsc = true;
    fit_stopping = true;
    ds_flag(1) = true;
    md_flag(1) = true;
    nfitsc = 1;
    s_fitsc(1) = 5.0f;
    error_fitsc(1) = 1.0f;
    // Differs from the curve's value of 1, so a figure taken before RECALC_FITSC has run would
    // rest on a wrong stopping.
    nnstop(1, 1, 1, 1) = 0.0f;
    for (std::int32_t c = 1; c <= 8; ++c) mcoeff(1, 1, 1, c) = 1.0f;
    // The fitted curve's stopping at the measured energy is its first coefficient.
    fit_seam().RECALC_FITSC = [this] {
        // Still records its name, as the check that this rebuild comes first depends on it.
        foreign.push_back("RECALC_FITSC");
        nnstop(1, 1, 1, 1) = mcoeff(1, 1, 1, 1);
    };
    // X2 falls from 1000 to almost 0, far past both refresh ratios, and both correction flags are
    // on, so only the mode itself can hold the refreshes back.
    x2_best = 1e3f;
    OLDBAG();
    // The figure comes from the measured stopping points in this mode, not from the spectrum
    // objective.
    EXPECT_EQ(calls, 0);
    ASSERT_FALSE(foreign.empty());
    EXPECT_EQ(foreign.front(), "RECALC_FITSC");
    for (const char* n : {"MOLLAYERM", "DOUBLE_SCATT", "MW_DEPTH", "LIMIT3"})
        EXPECT_EQ(std::count(foreign.begin(), foreign.end(), n), 0) << n;
    // The steps start at 5 % of the coefficients and the search ends near the measured 5.
    EXPECT_NEAR(mcoeff(1, 1, 1, 1), 5.0f, 0.05f);
    EXPECT_NEAR(x2_best, 0.0f, 0.01f);
}

TEST_F(OldbagTest, ChangeOfExactlyTheToleranceEndsTheSearch) {
    struct Case {
        float first;
        long sweeps;
    };
    // From 100 with a tolerance of a quarter: 75 is exactly at it, 74 beyond.
    for (const Case& c : {Case{75.0f, 1}, Case{74.0f, 2}}) {
        make(1, 2, 1);
        profile({100.0f}, {{1.0f}});
        ivar_thick = 1;
        flagfwhm(1) = 2;
        // 0.25, 75 and 100 are exact in binary floating point, so rounding does not blur the
        // limit: 25 <= 0.25 * 100 holds and ends the search, whereas 26 does not.
        error2 = 0.25f;
        auto begun = [this] { return std::count(foreign.begin(), foreign.end(), "STRAGGLING"); };
        // The figure is constant, so after 74 a second sweep changes nothing and settles the
        // search; hence 2 sweeps.
        x2_of = [&] { return c.first; };
        x2_best = 100.0f;
        OLDBAG();
        EXPECT_EQ(begun(), c.sweeps) << c.first;
        EXPECT_EQ(x2_best, c.first);
        TearDown();
    }
}

}  // namespace
