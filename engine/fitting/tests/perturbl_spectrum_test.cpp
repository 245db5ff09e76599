// Linearised updates of spectrum parameters and of the sampled cross section on toy spectra
// linear in each parameter.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/fitting/latent_diff.hpp"
#include "engine/fitting/perturbl.hpp"
#include "engine/fitting/tests/perturbl_fixture.hpp"
#include "engine/input/readms.hpp"

using namespace qvr;

namespace {

using qvr::testing::Steps4;
using Limit3Call = std::tuple<float, int, int, float>;  // v, k, g and the value in force

class PerturblSpectra : public qvr::testing::PerturblToy {
  protected:
    std::vector<Limit3Call> limit3;
    float saved_chms = 0.0f;

    void SetUp() override {
        PerturblToy::SetUp();
        saved_chms = chmspoly;
        fit_seam().LIMIT3 = [this](float v, std::int32_t k, std::int32_t g) {
            limit3.emplace_back(v, k, g, exp_par(k, g));
        };
    }
    void TearDown() override {
        chmspoly = saved_chms;
        PerturblToy::TearDown();
    }

    // Spectrum parameter k of every spectrum enters its spectrum with the ramp times `gain`.
    void parameter(std::int32_t k, float gain) {
        terms.push_back({[k] { return exp_par(k, iong); },
                         [gain](std::int32_t c, std::int32_t g) { return gain * ramp(c, g); }});
    }

    // The line "par ", k, value, update, width of the console, last one first.
    std::vector<std::vector<double>> par_lines() const {
        std::vector<std::vector<double>> v;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) {
            std::istringstream f(line);
            std::string w;
            f >> w;
            if (w != "par") continue;
            std::vector<double> n(4);
            f >> n[0] >> n[1] >> n[2] >> n[3];
            v.push_back(n);
        }
        return v;
    }
};

// The toy's simulation makes every spectrum from its own parameters: it is kept current by
// evaluating iong, so CALC_FUNCTION_IONG alone changes a spectrum.
TEST_F(PerturblSpectra, ExperimentalParameterStepsLimitsAndWidth) {
    sample(2, 1);
    pixeflag(2) = true;
    for (int g = 1; g <= 2; ++g) {
        exp_par(1, g) = 2.0f;
        xparx(g, 1, 1) = 1.9f;
        xparx(g, 1, 2) = 2.1f;
        xparx(g, 1, 3) = 2.0f;
        for (int k : {1, 3, 4}) flag4par_iong(k, g) = true;
    }
    parameter(1, 1.0f);
    make_data();
    std::vector<Steps4> steps;
    on_simulation = [&] {
        steps.push_back({ls().dp_minus, ls().dp_plus, ls().dp_min, ls().dp_max, exp_par(1, iong)});
    };
    PERTURBL_PAR();
    EXPECT_EQ(calc_all, 0);
    ASSERT_EQ(steps.size(), 3u);  // parameter 1 of spectrum 1 only
    EXPECT_NEAR(steps[0].hm, 0.01f, 1e-7);
    EXPECT_NEAR(steps[0].hp, 0.01f, 1e-7);
    EXPECT_NEAR(steps[0].lo, -0.05f, 1e-7);
    EXPECT_NEAR(steps[0].hi, 0.05f, 1e-7);
    EXPECT_FLOAT_EQ(steps[0].value, 1.99f);
    EXPECT_FLOAT_EQ(steps[1].value, 2.01f);
    EXPECT_EQ(steps[2].value, 2.0f);
    // Limits before every evaluation, with the value before the move.
    ASSERT_EQ(limit3.size(), 3u);
    for (const auto& [v, k, g, now] : limit3) {
        EXPECT_EQ(v, 2.0f);
        EXPECT_EQ(k, 1);
        EXPECT_EQ(g, 1);
    }
    EXPECT_FLOAT_EQ(std::get<3>(limit3[0]), 1.99f);
    // A perfect fit: no update, the width floor 0.0001 v.
    EXPECT_EQ(dl_par(1, 1), 0.0f);
    EXPECT_NEAR(
        sl_par(1, 1),
        std::min(
            std::max(static_cast<float>(sigma_of([](int k, int g) { return ramp(k, g); }, {1})),
                     0.0002f),
            0.2f / 3.0f),
        1e-5);
    EXPECT_EQ(dl_par(1, 3), 0.0f);
    EXPECT_EQ(sl_par(1, 3), 0.0f);
    EXPECT_EQ(sl_par(1, 4), 0.0f);
    EXPECT_EQ(sl_par(2, 1), 0.0f);
    const auto lines = par_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0][0], 1.0);
    EXPECT_NEAR(lines[0][1], 2.0, 1e-6);
    EXPECT_NEAR(lines[0][3], sl_par(1, 1), 1e-6);
}

TEST_F(PerturblSpectra, WidthIsCappedAtAThirdOfTheRangeAndTheUpdateApplied) {
    sample(1, 1);
    exp_par(1, 1) = 2.0f;
    xparx(1, 1, 1) = 1.9f;
    xparx(1, 1, 2) = 2.1f;
    xparx(1, 1, 3) = 2.0f;
    flag4par_iong(1, 1) = true;
    parameter(1, 0.001f);  // weak response: a wide linearised width
    exp_par(1, 1) = 2.03f;
    make_data();
    exp_par(1, 1) = 2.0f;
    ls().latent_apply_shift = true;
    PERTURBL_PAR();
    EXPECT_NEAR(sl_par(1, 1), 0.2f / 3.0f, 1e-6);
    EXPECT_NEAR(exp_par(1, 1), 2.03f, 2e-3);
    // The move itself is limited too.
    ASSERT_EQ(limit3.size(), 4u);
    EXPECT_EQ(std::get<0>(limit3[3]), 2.0f);
    // At its set-up value on the lower limit it cannot be lowered.
    limit3.clear();
    xparx(1, 1, 1) = 2.0f;
    xparx(1, 1, 3) = 2.0f;
    exp_par(1, 1) = 2.0f;
    for (int k = 1; k <= kChannels; ++k) mcmcdata(k, 1) = 0.0f;  // data want it lower
    std::vector<Steps4> steps;
    on_simulation = [&] {
        steps.push_back({ls().dp_minus, ls().dp_plus, ls().dp_min, ls().dp_max, exp_par(1, 1)});
    };
    PERTURBL_PAR();
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].hm, 0.0f);
    EXPECT_EQ(steps[0].lo, 0.0f);
    EXPECT_EQ(steps[0].value, 2.0f);
    EXPECT_GE(exp_par(1, 1), 2.0f);
    EXPECT_TRUE(std::isfinite(dl_par(1, 1)) && std::isfinite(sl_par(1, 1)));
}

TEST_F(PerturblSpectra, ChargeUpdateIsAnalyticAndBoundedAfterwards) {
    struct Case {
        float q, truth, lo, hi;
        float want_q, want_update;
    };
    const std::vector<Case> cases = {
        {10.0f, 11.0f, 1.0f, 100.0f, 11.0f, 1.0f},  // not clamped to any step bound
        {10.0f, 30.0f, 1.0f, 12.0f, 12.0f, 20.0f},  // above the upper limit: the limit
        {10.0f, 0.5f, 1.0f, 100.0f, 1.0f, -9.5f},   // below the lower: the lower
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.truth);
        TearDown();
        terms.clear();
        releases.clear();
        limit3.clear();
        calc_all = 0;
        SetUp();
        sample(2, 1);
        background = 0.0f;
        pixeflag(2) = true;  // charges of PIXE spectra are fitted too
        for (int g = 1; g <= 2; ++g) {
            flag4par_iong(4, g) = true;
            xparx(g, 4, 1) = c.lo;
            xparx(g, 4, 2) = c.hi;
        }
        parameter(4, 1.0f);
        for (int g = 1; g <= 2; ++g) exp_par(4, g) = c.truth;
        make_data();
        for (int g = 1; g <= 2; ++g) exp_par(4, g) = c.q;
        ls().latent_apply_shift = true;
        PERTURBL_CHARGE();
        EXPECT_EQ(calc_all, 1);
        for (int g = 1; g <= 2; ++g) {
            EXPECT_NEAR(dl_par(g, 4), c.want_update, 1e-4 * std::abs(c.want_update));
            EXPECT_NEAR(exp_par(4, g), c.want_q, 1e-4 * c.want_q);
        }
        ASSERT_EQ(limit3.size(), 2u);
        EXPECT_EQ(std::get<0>(limit3[0]), 0.0f);
        EXPECT_EQ(std::get<1>(limit3[0]), 4);
        EXPECT_EQ(std::get<3>(limit3[0]), c.want_q);
    }
}

TEST_F(PerturblSpectra, ChargeWidthIsTheLinearisedOneWithinItsFloorAndCap) {
    sample(1, 1);
    background = 0.0f;
    flag4par_iong(4, 1) = true;
    exp_par(4, 1) = 10.0f;
    xparx(1, 4, 1) = 0.0f;
    xparx(1, 4, 2) = 1000.0f;
    parameter(4, 1.0f);
    make_data();
    PERTURBL_CHARGE();
    const double s = sigma_of([](int k, int g) { return ramp(k, g); }, {1});
    EXPECT_NEAR(sl_par(1, 4), std::max(s, 0.001), 1e-4 * s);
    EXPECT_EQ(exp_par(4, 1), 10.0f);
    // A narrow range caps the width at a third of it.
    xparx(1, 4, 1) = 9.99f;
    xparx(1, 4, 2) = 10.02f;
    terms.back().basis = [](int k, int g) { return 0.001f * ramp(k, g); };
    make_data();
    PERTURBL_CHARGE();
    EXPECT_NEAR(sl_par(1, 4), 0.01f, 1e-5);
    const auto lines = par_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1][0], 4.0);
    EXPECT_NEAR(lines[1][1], 10.0, 1e-5);
}

TEST_F(PerturblSpectra, PolynomialCoefficientsStepFromTheirReference) {
    sample(2, 1, 2);
    pixeflag(2) = true;
    chmspoly = 0.5f;
    make(mspoly, 2, 4, 2);
    make(xmspolyx, 2, 4, 2);
    make(dl_mspoly, 2, 4, 2);
    make(sl_mspoly, 2, 4, 2);
    make(flagmsfit, 2, 2);
    make(free_mspoly, 2, 2);
    flagmsfit(2, 1) = 1;
    flagmsfit(2, 2) = 1;  // a PIXE spectrum: never treated
    free_mspoly(2, 1) = 2;
    for (int j = 1; j <= 4; ++j) xmspolyx(2, j, 1) = 2.0f;
    mspoly(2, 1, 1) = 0.0f;
    for (int j = 2; j <= 4; ++j) mspoly(2, j, 1) = 1.0f;
    for (int j = 1; j <= 4; ++j) {
        terms.push_back({[j] { return mspoly(2, j, iong); },
                         [j](int k, int g) { return static_cast<float>(j) * ramp(k, g); }});
    }
    make_data();
    std::vector<std::string> order;
    fit_seam().MOLLAYERM = [&] { order.push_back("MOLLAYERM"); };
    std::vector<std::pair<int, int>> limits;
    fit_seam().LIMITMS = [&](std::int32_t el, std::int32_t g) { limits.push_back({el, g}); };
    std::vector<Steps4> steps;
    on_simulation = [&] {
        if (order.size() == 1) order.push_back("simulation");
        steps.push_back({ls().dp_minus, ls().dp_plus, ls().dp_min, ls().dp_max, mspoly(2, 1, 1)});
    };
    PERTURBL_MSPOLY();
    EXPECT_EQ(order, (std::vector<std::string>{"MOLLAYERM", "simulation"}));
    ASSERT_EQ(steps.size(), 12u);  // four coefficients of one element of one spectrum
    EXPECT_NEAR(steps[0].hm, 0.001f, 1e-8);
    EXPECT_NEAR(steps[0].hp, 0.001f, 1e-8);
    EXPECT_NEAR(steps[0].hi, 0.3f, 1e-7);
    EXPECT_NEAR(steps[0].lo, -0.3f, 1e-7);
    EXPECT_FLOAT_EQ(steps[0].value, -0.001f);
    // c = 1, r = 2: h = max(min(0.005, 0.1), 0.001), reach 0.3 x 0.5 x 2.
    EXPECT_NEAR(steps[3].hm, 0.005f, 1e-8);
    EXPECT_NEAR(steps[3].hi, 0.3f, 1e-7);
    EXPECT_EQ(limits, (std::vector<std::pair<int, int>>(4, {2, 1})));
    EXPECT_EQ(mspoly(2, 1, 1), 0.0f);
    EXPECT_EQ(calc_all, 0);
}

TEST_F(PerturblSpectra, PolynomialUpdateReachesTheDataAndIsLimitedAfterwards) {
    sample(1, 1, 1);
    chmspoly = 1.0f;
    make(mspoly, 1, 4, 1);
    make(xmspolyx, 1, 4, 1);
    make(dl_mspoly, 1, 4, 1);
    make(sl_mspoly, 1, 4, 1);
    make(flagmsfit, 1, 1);
    make(free_mspoly, 1, 1);
    flagmsfit(1, 1) = 1;
    for (int j = 1; j <= 3; ++j) {
        xmspolyx(1, j, 1) = 1.0f;
        mspoly(1, j, 1) = 1.0f;
        terms.push_back({[j] { return mspoly(1, j, iong); },
                         [j](int k, int g) { return j == 2 ? 3.0f * ramp(k, g) : 0.0f; }});
    }
    mspoly(1, 2, 1) = 1.04f;
    make_data();
    mspoly(1, 2, 1) = 1.0f;
    fit_seam().MOLLAYERM = [] {};
    std::vector<float> at_limit;
    fit_seam().LIMITMS = [&](std::int32_t, std::int32_t) { at_limit.push_back(mspoly(1, 2, 1)); };
    ls().latent_apply_shift = true;
    PERTURBL_MSPOLY();
    EXPECT_NEAR(mspoly(1, 2, 1), 1.04f, 1e-4);
    EXPECT_NEAR(dl_mspoly(1, 2, 1), 0.04f, 1e-4);
    const double s = sigma_of([](int k, int g) { return 3.0 * ramp(k, g); }, {1});
    EXPECT_NEAR(sl_mspoly(1, 2, 1), s, 1e-3 * s);
    // Three coefficients, each limited once after its own update.
    ASSERT_EQ(at_limit.size(), 3u);
    EXPECT_NEAR(at_limit[1], 1.04f, 1e-4);
    EXPECT_EQ(calc_one, 9);
}

class PerturblSigma : public qvr::testing::PerturblToy {
  protected:
    bool saved_fit = false;
    std::int32_t saved_index = 0, saved_geom = 0;
    float saved_emax = 0.0f;
    std::vector<std::vector<int>> point_spectra;  // spectra evaluated for each point
    int nonrut_all = 0;
    std::vector<int> linked;

    void SetUp() override {
        PerturblToy::SetUp();
        saved_fit = fit_sigma;
        saved_index = fit_sigma_index;
        saved_geom = fit_sigma_geom;
        saved_emax = fit_sigma_emax;
        fit_sigma = true;
        fit_sigma_index = 1;
        fit_sigma_geom = 1;
        fit_sigma_emax = 1e9f;
        fit_seam().RECALC_NONRUTCS_IONG = [] {};
        fit_seam().RECALC_NONRUTCS = [this] { ++nonrut_all; };
        fit_seam().CHECK_RECALC_IONG = [this](std::int32_t g) { linked.push_back(g); };
        // Points at 1000, 1500, .. 3000 keV; spectrum 1 needs only point 3 (beam 1600 keV,
        // lowest energy 2200 keV), spectrum 2 every point (beam 3000 keV).
        sample(2, 1);
        make(nnr, 1, 2);
        make(innr, 10);
        make(xnr, FBounds{0, 10}, 1, 2);
        make(ynr, FBounds{0, 10}, 1, 2);
        make(dl_ynr, 10, 1, 2);
        make(sl_ynr, 10, 1, 2);
        make(recalc_iong_xnr, 10, 2);
        nnr(1, 1) = 5;
        for (int k = 1; k <= 5; ++k) {
            innr(k) = k;
            xnr(k, 1, 1) = 500.0f * static_cast<float>(k + 1);
            ynr(k, 1, 1) = static_cast<float>(k);
            dl_ynr(k, 1, 1) = sl_ynr(k, 1, 1) = -9.0f;
        }
        exp_par(6, 1) = 1600.0f;
        e0min(1) = 2200.0f;
        exp_par(6, 2) = 3000.0f;
        e0min(2) = 0.0f;
        for (int k = 2; k <= 5; ++k) {
            terms.push_back({[k] { return ynr(k, 1, 1); },
                             [k](int c, int g) {
                                 if (g == 1) return k == 3 ? 2.0f * ramp(c, g) : 0.0f;
                                 return static_cast<float>(k) * 0.5f * ramp(c, g);
                             }});
        }
        on_simulation = [this] {
            if (point_spectra.empty()) return;
            auto& v = point_spectra.back();
            if (v.empty() || v.back() != iong) v.push_back(iong);
        };
    }
    void TearDown() override {
        fit_sigma = saved_fit;
        fit_sigma_index = saved_index;
        fit_sigma_geom = saved_geom;
        fit_sigma_emax = saved_emax;
        PerturblToy::TearDown();
    }
};

TEST_F(PerturblSigma, EachPointUsesOnlyTheSpectraThatDependOnIt) {
    // Spectrum 2's data want point 5 higher by 0.02; spectrum 1's data are far off, but it
    // does not depend on point 5.
    ynr(4, 1, 1) = 0.0f;  // a point of value 0 cannot move
    ynr(5, 1, 1) = 5.02f;
    make_data();
    ynr(5, 1, 1) = 5.0f;
    for (int c = 1; c <= kChannels; ++c) mcmcdata(c, 1) += 50.0f;
    fit_seam().NTESKSIM = [](float&) { ADD_FAILURE() << "X2 evaluated without the modes"; };
    // The spectra evaluated for each point (the points have distinct values 2, 3, 0, 5).
    int points = 0;
    std::vector<float> values;
    on_simulation = [&] {
        if (values.empty() || values.back() != ls().p_latent) {
            values.push_back(ls().p_latent);
            point_spectra.push_back({});
            ++points;
        }
        auto& v = point_spectra.back();
        if (v.empty() || v.back() != iong) v.push_back(iong);
    };
    float x2 = 7.0f;
    PERTURBL_SIGMA(x2);
    EXPECT_EQ(x2, 7.0f);
    EXPECT_EQ(points, 4);
    EXPECT_EQ(point_spectra, (std::vector<std::vector<int>>{{2}, {1, 2}, {2}, {2}}));
    EXPECT_EQ(dl_ynr(1, 1, 1), -9.0f);  // point 1 is never treated
    EXPECT_EQ(dl_ynr(4, 1, 1), 0.0f);
    EXPECT_EQ(sl_ynr(4, 1, 1), 0.0f);
    EXPECT_NEAR(dl_ynr(5, 1, 1), 0.02f, 1e-4);
    // Which spectra depend on which point.
    EXPECT_TRUE(recalc_iong_xnr(3, 1));
    EXPECT_FALSE(recalc_iong_xnr(2, 1));
    EXPECT_FALSE(recalc_iong_xnr(5, 1));
    EXPECT_TRUE(recalc_iong_xnr(5, 2));
    EXPECT_EQ(linked, (std::vector<int>{2, 1, 2, 2, 2}));
    EXPECT_EQ(nonrut_all, 4);
    EXPECT_EQ(ynr(5, 1, 1), 5.0f);
    EXPECT_TRUE(recalc_iong(1) && recalc_iong(2));
    EXPECT_FALSE(flagnewb);
    EXPECT_NE(out.str().find(" perturbl_sigma xnr(k,mcmc_xnr_el,iong_xnr).ge.mcmc_xnr_emin"),
              std::string::npos);
}

TEST_F(PerturblSigma, APixeSpectrumThatDoesNotDependOnAPointAddsNothingToIt) {
    namespace cell = pixe::cell;
    ynr(5, 1, 1) = 5.02f;
    make_data();
    ynr(5, 1, 1) = 5.0f;
    // Spectrum 1 becomes a PIXE spectrum with a precise measured line far from its fit and a
    // line derivative left from an earlier update.
    pixeflag(1) = true;
    PIXEDATA(1, 1).pixarea[cell::Ka12] = 100.0;
    PIXEDATA(1, 1).pixsigma[cell::Ka12] = 0.5;
    PIXEFIT(1, 1).pixarea[cell::Ka12] = 10.0;
    b_ijk_PIXEtotal(1, 1).line(cell::Ka12) = 5.0;
    b_ijk_PIXEtotal(1, 1).set_atomic_number(29);
    float x2 = 1.0f;
    PERTURBL_SIGMA(x2);
    EXPECT_NEAR(dl_ynr(5, 1, 1), 0.02f, 1e-4);
    // Point 5's width comes from spectrum 2 alone, whose derivative is 2.5 times its ramp.
    const double sigma = sigma_of([](int k, int g) { return 2.5 * ramp(k, g); }, {2});
    EXPECT_NEAR(sl_ynr(5, 1, 1), sigma, 1e-3 * sigma);
    EXPECT_EQ(b_ijk_PIXEtotal(1, 1).atomic_number(), 29);
}

TEST_F(PerturblSigma, WithApplyAndRecalcEachPointIsKeptOnlyWhenX2DoesNotRise) {
    fit_sigma_emax = 2100.0f;  // points 2 and 3 only
    ynr(3, 1, 1) = 3.05f;
    make_data();
    ynr(3, 1, 1) = 3.0f;
    std::map<int, float> kept;
    std::deque<float> x2s = {9.0f, 4.0f};  // point 2 raises X2, point 3 lowers it
    fit_seam().NTESKSIM = [&](float& x2) {
        EXPECT_TRUE(recalc_iong(1) && recalc_iong(2));
        x2 = x2s.front();
        x2s.pop_front();
    };
    std::vector<std::string> calls;
    fit_seam().SAVE_YNR = [&](std::int32_t a, std::int32_t b) {
        calls.push_back("save " + std::to_string(a) + std::to_string(b));
        kept[a] = ynr(a, 1, 1);
    };
    fit_seam().REVERT_YNR = [&](std::int32_t a, std::int32_t b) {
        calls.push_back("revert " + std::to_string(a) + std::to_string(b));
        ynr(a, 1, 1) = kept.at(a);
    };
    ls().latent_apply_shift = true;
    latent_recalc = true;
    float x2 = 5.0f;
    PERTURBL_SIGMA(x2);
    EXPECT_EQ(calls, (std::vector<std::string>{"save 22", "revert 22", "save 33", "save 33"}));
    EXPECT_EQ(x2, 4.0f);
    EXPECT_EQ(ynr(2, 1, 1), 2.0f);
    EXPECT_NEAR(ynr(3, 1, 1), 3.05f, 1e-4);
    // Each point rebuilds the tables after its move, and the reverted one once more.
    EXPECT_EQ(nonrut_all, 3);
}

}  // namespace
