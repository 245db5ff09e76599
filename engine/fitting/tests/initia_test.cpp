// The annealing schedule from the starting state, on toy objectives through the fitting seam.
#include "engine/fitting/initia.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "engine/driver/entry_points.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/simann.hpp"
#include "engine/output/report_run.hpp"
#include "engine/runtime/console.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/tests/sample_arrays.hpp"

using namespace qvr;

namespace {

class Initia : public ::testing::Test {
  protected:
    qvr::testing::SampleArrays arrays{1, 2, 2, true};
    std::ostringstream out;
    std::ostream* old_console = nullptr;
    long calls = 0;
    long state = 0;  // moves made since the initial guess

    void SetUp() override {
        old_console = set_console(&out);
        restore_fit_seam();
        entry_points().INITIAL_GUESS_PROFILE = [this] { state = 0; };
        fit_seam().TRANSIT = [this] { ++state; };
        fit_seam().R = [] { return 0.5F; };
        for (std::int32_t m = 1; m <= 2; ++m) {
            minconc(m) = 0.0F;
            maxconc(m) = 1.0F;
            mindepth(m) = 0.0F;
            maxdepth(m) = 1e32F;  // a missing depth limit as the structure reader stores it
        }
        // Normal cooling.
        xacc0 = 0.9F;
        ak = 0.28F;
        bk = 0.52F;
        al = 75.0F;
        bl = 200.0F;
        maxtrans = 100000;
        anneal_t0 = 1.0F;
        x2_normalised = false;
        nchan_fit = 0;
    }
    void TearDown() override {
        restore_fit_seam();
        entry_points() = shipped_entry_points();
        set_console(old_console);
    }
};

TEST_F(Initia, Average50OnToyObjectives) {
    struct Case {
        const char* name;
        float step;        // added to x2_0 for states reached by a move
        bool every_other;  // only every other move goes uphill
        float dx2;
        const char* message;
        long calls;
    };
    for (const Case& c : {Case{"constant", 0.0F, false, 1040.61F, "Defined deltae", 151},
                          Case{"+5", 5.0F, false, 1040.61F, "Corrected deltae", 51},
                          Case{"+500", 500.0F, false, 500.0F, "", 51}}) {
        out.str("");
        calls = 0;
        long trial = 0;
        fit_seam().NTESKSIM = [&](float& x2) {
            ++calls;
            x2 = 100.0F;
            if (state > 0) {
                ++trial;
                if (!c.every_other || trial % 2 == 0) x2 += c.step;
            }
        };
        float dx2 = 0.0F;
        AVERAGE_50(dx2);
        EXPECT_NEAR(dx2, c.dx2, 1e-3F) << c.name;
        if (*c.message)
            EXPECT_NE(out.str().find(c.message), std::string::npos) << c.name << out.str();
        else
            EXPECT_EQ(out.str(), "") << c.name;
        // The first call is the starting state.
        EXPECT_EQ(calls, c.calls + (c.every_other ? 50 : 0)) << c.name;
    }
}

TEST_F(Initia, Average50TEndsWhenEveryTrialIsRejected) {
    fit_seam().NTESKSIM = [&](float& x2) {
        ++calls;
        x2 = state > 0 ? 1e6F + 10.0F : 10.0F;
    };
    var_move = 1.0F;
    nchan_fit = 100;
    float dx2 = 0.0F;
    AVERAGE_50T(dx2);
    EXPECT_EQ(calls, 501);
    EXPECT_NE(out.str().find("Defined deltae"), std::string::npos);
    EXPECT_FLOAT_EQ(var_move, 0.2F);
    EXPECT_FLOAT_EQ(dx2, 10.0F / (2.0F * 100.0F / 2.5F));
}

TEST_F(Initia, StartingTemperatureFromTheMeanStep) {
    struct Case {
        float dx2, t0;
    };
    for (const Case& c : {Case{1040.61F, 9876.66F}, Case{500.0F, 4745.61F}})
        EXPECT_NEAR(-c.dx2 / std::log(xacc0), c.t0, 0.05F);
}

TEST_F(Initia, ScheduleOfNormalCooling) {
    struct Case {
        std::int32_t spectra, moves;
    };
    for (const Case& c : {Case{1, 706}, Case{3, 454}}) {
        out.str("");
        ngeom(is) = c.spectra;
        annealing_schedule();
        EXPECT_EQ(anneal_moves, c.moves) << c.spectra;
        EXPECT_EQ(out.str().find("corrected"), std::string::npos);
        if (c.spectra == 1) {
            EXPECT_NEAR(anneal_cool, 0.521977F, 1e-6F);
            EXPECT_NE(out.str().find(" LMarkov =    706\n"), std::string::npos) << out.str();
            EXPECT_NE(out.str().find(" cooling =  0.522\n"), std::string::npos) << out.str();
        }
    }
    ngeom(is) = 1;
}

TEST_F(Initia, MovesAboveTheMaximumAreCappedAndReported) {
    al = 20000.0F;
    bl = 10.0F;
    annealing_schedule();
    EXPECT_EQ(anneal_moves, 100000);
    EXPECT_NE(out.str().find("\n lmarkov =135010 corrected to 100000\n"), std::string::npos)
        << out.str();
    // Exactly the maximum is not reported.
    out.str("");
    maxtrans = 135010;
    annealing_schedule();
    EXPECT_EQ(anneal_moves, 135010);
    EXPECT_EQ(out.str().find("corrected"), std::string::npos);
}

TEST(InitiaFormulas, NoiseFloor) {
    EXPECT_NEAR(noise_floor(3.0F * 3.0F + 4.0F * 4.0F, 2), 0.0515898F, 1e-6F);
    EXPECT_EQ(noise_floor(5.0F, 0), 0.0F);
}

}  // namespace

namespace {

class InitiaProfileStart : public Initia {};

// The mean kept step is fixed by the toy: every trial is uphill by 4, with every draw 0.5
// the Metropolis test keeps it while exp(-4 / T0) > 0.5.
TEST_F(InitiaProfileStart, StopsAtOnceWhenTheFirstRatioIsNearOne) {
    x2_normalised = true;
    nchan_fit = 10;
    x2_0 = 20.0F;
    fit_seam().NTESKSIM = [&](float& x2) { x2 = state > 0 ? 24.0F : 20.0F; };
    profile_start_temperature();
    // T = min(2 x2_0, 5000) = 40; q = 20 / (5 x 4) = 1: T0 = 40 after one iteration.
    EXPECT_FLOAT_EQ(anneal_t0, 40.0F);
    EXPECT_NE(out.str().find(" Determining T0 from .PRF:"), std::string::npos);
    EXPECT_EQ(out.str().find("Too high"), std::string::npos);
}

TEST_F(InitiaProfileStart, StopsOnceTheTrialTemperaturePassesItsLimit) {
    x2_normalised = true;
    x2_0 = 20.0F;
    fit_seam().NTESKSIM = [&](float& x2) { x2 = state > 0 ? 21.0F : 20.0F; };
    profile_start_temperature();
    // q = 20 / 5 = 4 at every trial: the temperature grows fourfold until it passes 1000.
    // 40, 160, 640, 2560: the last is kept.
    EXPECT_FLOAT_EQ(anneal_t0, 2560.0F);
    EXPECT_FLOAT_EQ(var_move, 1.0F);
}

}  // namespace
