// The short local search inside the chain on hand-made samples: how many sweeps it runs, when
// it ends early, what it gives back and which steps it leaves.
#include "engine/fitting/oldbag_mcmc.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/gridls.hpp"
#include "engine/fitting/oldbag.hpp"
#include "engine/fitting/tests/oldbag_fixture.hpp"

using namespace qvr;

namespace {

class OldbagMcmcTest : public qvr::testing::LocalSearchSample {
  protected:
    // One straggling refresh per sweep marks where each sweep starts: thicknesses may change,
    // none is fitted, and the spectrum's resolution comes from straggling.
    void count_sweeps_by_straggling() {
        make(1, 2, 1);
        profile({100.0f}, {{1.0f}});
        ivar_thick = 1;
        flagfwhm(1) = 2;
    }
    long sweeps() const { return std::count(foreign.begin(), foreign.end(), "STRAGGLING"); }
};

TEST_F(OldbagMcmcTest, TwoToSixSweeps) {
    count_sweeps_by_straggling();
    // Each sweep's figure is far below the one before, so no sweep ends the call early.
    x2_of = [this] { return 1e6f / static_cast<float>(calls); };
    std::mt19937 gen(2024);
    std::uniform_real_distribution<float> uni(1e-7f, 1.0f - 1e-7f);
    fit_seam().R = [&] { return uni(gen); };
    std::set<long> seen;
    for (int i = 0; i < 1000; ++i) {
        calls = 0;
        foreign.clear();
        OLDBAG_MCMC();
        seen.insert(sweeps());
        EXPECT_EQ(calls, 1 + sweeps());
    }
    EXPECT_EQ(seen, (std::set<long>{2, 3, 4, 5, 6}));
    struct Case {
        float r;
        long sweeps;
    };
    for (const Case& c : {Case{1e-7f, 2}, Case{0.2f, 3}, Case{0.99999994f, 6}}) {
        calls = 0;
        foreign.clear();
        fit_seam().R = [&c] { return c.r; };
        OLDBAG_MCMC();
        EXPECT_EQ(sweeps(), c.sweeps) << c.r;
    }
}

TEST_F(OldbagMcmcTest, SmallFirstSweepEndsTheCall) {
    struct Case {
        float error2, first;
        long sweeps;
    };
    // From 100: 0.5 % is within the floor of 1 %; 3 % is within 5 % but not within 1 %.
    for (const Case& c : {Case{0.005f, 99.5f, 1}, Case{0.005f, 97.0f, 6}, Case{0.0001f, 99.5f, 1},
                          Case{0.05f, 97.0f, 1}}) {
        count_sweeps_by_straggling();
        error2 = c.error2;
        fit_seam().R = [] { return 0.999f; };
        x2_of = [this, &c] {
            if (calls == 1) return 100.0f;
            if (calls == 2) return c.first;
            return c.first / static_cast<float>(calls);
        };
        OLDBAG_MCMC();
        EXPECT_EQ(sweeps(), c.sweeps) << c.error2 << " " << c.first;
        TearDown();
    }
}

TEST_F(OldbagMcmcTest, GivesTheStoppingStepsBackAndLeavesTheCrossSection) {
    make(1, 2, 1);
    profile({100.0f}, {{1.0f}});
    fit_stopping = true;
    for (std::int32_t c = 1; c <= 8; ++c) {
        mcoeff(1, 1, 1, c) = 1.0f;
        dmcoeff(c) = 0.1f * static_cast<float>(c);
    }
    fit_sigma = true;
    ls_nonrut = true;
    nnr(1, 1) = 3;
    for (std::int32_t i = 1; i <= 3; ++i) {
        xnr(i, 1, 1) = 100.0f * static_cast<float>(i);
        ynr(i, 1, 1) = 1.0f;
        dynr(i, 1) = 0.5f;
    }
    exp_par(6, 1) = 1000.0f;
    x2_of = [] {
        const float d = mcoeff(1, 1, 1, 1) - 2.0f;
        const float y = ynr(2, 1, 1) - 3.0f;
        return 1.0f + d * d + y * y;
    };
    fit_seam().R = [] { return 0.5f; };
    OLDBAG_MCMC();
    for (std::int32_t c = 1; c <= 8; ++c)
        EXPECT_FLOAT_EQ(dmcoeff(c), 0.1f * static_cast<float>(c)) << c;
    EXPECT_NEAR(mcoeff(1, 1, 1, 1), 2.0f, 0.05f);
    for (std::int32_t i = 1; i <= 3; ++i) EXPECT_EQ(ynr(i, 1, 1), 1.0f) << i;
    EXPECT_FALSE(ls_nonrut);
    EXPECT_EQ(std::count(foreign.begin(), foreign.end(), "RECALC_NONRUTCS"), 0);
    EXPECT_EQ(std::count(foreign.begin(), foreign.end(), "WRITE"), 0);
}

TEST_F(OldbagMcmcTest, StepsItDoesNotSet) {
    struct Case {
        const char* name;
        std::int32_t steps_sample;  // sample whose steps the local search set
        float inclusion, distribution, rough_unused;
    };
    const Case cases[] = {
        {"local search not run for this sample: its initial values", 0, 0.01f, 1.0f, 0.0f},
        {"local search ran: left as they were", 1, 7.0f, 7.0f, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(1, 2, 1);
        profile({100.0f, 40.0f}, {{1.0f}, {1.0f}});
        oldbag_steps::sample = c.steps_sample;
        flagsphere = true;
        fvol_sphere_var(1) = 1;
        fvol_sphere(1) = 0.0f;
        vfvol_sphere(1) = 7.0f;
        f_rough = true;
        rough_sw(1) = 1;
        roughness_flag_roughdist(2) = true;
        npts_gamma(2) = 1;
        p_thick_lay_roughdist(2, 1) = 40.0f;
        v_roughdist(2, 1) = 7.0f;
        vrough(1, 2) = 7.0f;
        vthick(1) = 3.0f;
        fit_seam().R = [] { return 0.5f; };
        OLDBAG_MCMC();
        EXPECT_FLOAT_EQ(vfvol_sphere(1), c.inclusion);
        EXPECT_FLOAT_EQ(v_roughdist(2, 1), c.distribution);
        EXPECT_FLOAT_EQ(vrough(1, 2), c.rough_unused);
        // A step of its own classes is always fresh.
        EXPECT_FLOAT_EQ(vthick(1), 10.0f);
        TearDown();
    }
}

}  // namespace
