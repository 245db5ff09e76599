// The annealing on toy problems through the fitting seam: the formulas of its schedule, and a
// two-molecule profile whose figure of merit has a known minimum of 1 at a total thickness of
// 5000 with 0.3 of the first molecule everywhere.
#include "engine/fitting/simann.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/output/report_run.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/runtime/console.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/tests/sample_arrays.hpp"

using namespace qvr;

namespace {

TEST(SimannFormulas, NewvarFollowsItsPolynomial) {
    struct Case {
        float x2, acc, expected;
    };
    for (const Case& c :
         {Case{10.0F, 1.0F, 0.68675F}, Case{1000.0F, 0.25F, 0.441667F}, Case{1.0F, 0.0F, 0.05F}}) {
        NEWVAR(c.x2, c.acc);
        EXPECT_NEAR(var_move, c.expected, 2e-5F) << c.x2 << " " << c.acc;
    }
}

TEST(SimannFormulas, LayerCapFollowsTheAcceptance) {
    struct Case {
        float acc;
        std::int32_t expected;
    };
    for (const Case& c : {Case{0.2F, 46}, Case{0.49F, 35}, Case{0.5F, 34}, Case{0.7F, 28},
                          Case{0.9F, 22}, Case{1.0F, 22}}) {
        EXPECT_EQ(simann_layer_cap(c.acc, 20, 100), c.expected) << c.acc;
    }
    EXPECT_EQ(simann_layer_cap(0.0F, 200, 100), 100);
}

TEST(SimannFormulas, CoolingRuleOfEachBand) {
    anneal_cool = 0.8F;
    const float c = 0.8F;
    // Draws: the first is compared with 0.1; 0.5 never reheats.
    fit_seam().R = [] { return 0.5F; };
    struct Case {
        float best, cur, hist3, factor;
    };
    for (const Case& k : {Case{1.0F, 20.0F, 1.0F, std::sqrt(c)},
                          Case{1.0F, 6.0F, 1.0F, std::pow(c, 0.7F)}, Case{1.0F, 1.01F, 1.0F, c * c},
                          Case{1.0F, 1.01F, 2.0F, c}, Case{1.0F, 1.05F, 1.0F, std::pow(c, 1.3F)},
                          Case{1.0F, 1.05F, 2.0F, std::pow(c, 1.3F) / std::pow(c, 0.2F)},
                          Case{1.0F, 2.0F, 1.0F, c}}) {
        float t = 100.0F;
        float hist[3] = {7.0F, 8.0F, k.hist3};
        UPDATE_T(t, k.best, k.cur, hist);
        EXPECT_NEAR(t, 100.0F * k.factor, 1e-3F) << k.cur << " " << k.hist3;
        EXPECT_EQ(hist[0], 8.0F);
        EXPECT_EQ(hist[1], k.hist3);
        EXPECT_EQ(hist[2], k.cur);
    }
    // A draw below 0.1 reheats by 1 + 1.5 r near the best, by 1 + r a little above it.
    std::vector<float> draws{0.05F, 0.4F, 0.05F, 0.4F};
    std::size_t n = 0;
    fit_seam().R = [&] { return draws[n++]; };
    float t = 100.0F;
    float hist[3] = {1.0F, 1.0F, 1.0F};
    UPDATE_T(t, 1.0F, 1.0F, hist);
    EXPECT_NEAR(t, 100.0F * c * c * 1.6F, 1e-3F);
    t = 100.0F;
    UPDATE_T(t, 1.0F, 1.05F, hist);
    EXPECT_NEAR(t, 100.0F * std::pow(c, 1.3F) * 1.4F, 1e-3F);
    restore_fit_seam();
}

// The toy sample: two molecules in nlay layers, moves by a seeded stream.
class SimannToy : public ::testing::Test {
  protected:
    qvr::testing::SampleArrays arrays{1, 2, 2, true};
    std::mt19937 gen;
    std::uniform_real_distribution<float> uni{1e-6F, 1.0F - 1e-6F};
    std::normal_distribution<float> gauss{0.0F, 1.0F};
    long calls = 0;
    std::vector<float> bests;
    std::vector<float> temps;
    std::ostringstream out;
    std::ostream* old_console = nullptr;

    static float toy_x2() {
        float total = 0.0F;
        float penalty = 0.0F;
        for (std::int32_t l = 1; l <= driver_state::nlays; ++l) {
            total += thick(l);
            const float d = molamnt(1, l) - 0.3F;
            penalty += thick(l) * d * d / 100.0F;
        }
        const float e = (total - 5000.0F) / 100.0F;
        return 1.0F + e * e + penalty;
    }

    void SetUp() override {
        old_console = set_console(&out);
        restore_fit_seam();
        driver_state::nlays = 4;
        for (std::int32_t l = 1; l <= 4; ++l) {
            thick(l) = 1000.0F;
            molamnt(1, l) = 0.5F;
            molamnt(2, l) = 0.5F;
        }
        ivar_nlay = 0;
        nlini = 20;
        flagoldb = 1;
        x2_standard = true;
        factnlay = 0.0F;
        anneal_t0 = 500.0F;
        anneal_moves = 200;
        anneal_cool = 0.7F;
        Tminimo = 0.5F;
        error1 = 0.01F;
        error2 = 0.001F;
        accmax = 0.5F;
        ds_recalc_ratio = 5.0F;
        mw_recalc_ratio = 2.0F;
        ms_recalc_ratio = 2.0F;
        entry_points().WRITE = [](float&) {};
        auto& s = fit_seam();
        s.R = [this] { return uni(gen); };
        s.NTESKSIM = [this](float& x2) {
            ++calls;
            for (std::int32_t l = 1; l <= driver_state::nlays; ++l) {
                EXPECT_GE(thick(l), 1.0F);
                EXPECT_NEAR(molamnt(1, l) + molamnt(2, l), 1.0F, 1e-5F);
            }
            x2 = toy_x2();
        };
        s.TRANSIT = [this] {
            const float v = var_move;
            const auto l = 1 + static_cast<std::int32_t>(uni(gen) * driver_state::nlays);
            if (uni(gen) < 0.5F) {
                thick(l) = std::max(1.0F, thick(l) * std::exp(0.2F * v * gauss(gen)));
            } else {
                const float a = std::clamp(molamnt(1, l) + 0.2F * v * gauss(gen), 0.0F, 1.0F);
                molamnt(1, l) = a;
                molamnt(2, l) = 1.0F - a;
            }
        };
        s.TRANSIT_CALIB = [] {};
        s.PRINTFIT = [this](float t, float) {
            temps.push_back(t);
            bests.push_back(x2_best);
        };
    }
    void TearDown() override {
        restore_fit_seam();
        entry_points() = shipped_entry_points();
        set_console(old_console);
    }
};

TEST_F(SimannToy, ReachesTheKnownMinimumAndLeavesTheBestInPlace) {
    gen.seed(12345);
    const float start = toy_x2();
    float t = 0.0F;
    SIMANN(t);
    EXPECT_EQ(out.str().rfind("Start simulated annealing", 0), 0U) << out.str();
    EXPECT_LE(x2_best, 1.5F);
    EXPECT_LE(x2_best, start);
    EXPECT_FLOAT_EQ(toy_x2(), x2_best);
    EXPECT_GE(calls, 1000);
    EXPECT_LE(calls, 60000);
    ASSERT_GE(bests.size(), 2U);
    for (std::size_t i = 1; i < bests.size(); ++i) EXPECT_LE(bests[i], bests[i - 1]) << i;
    // Without the final stage the temperature never climbs by more than the largest reheat.
    for (std::size_t i = 1; i < temps.size(); ++i) EXPECT_LE(temps[i], 2.5F * temps[i - 1]) << i;
}

TEST_F(SimannToy, SameSeedsSameRunOtherSeedsAnother) {
    auto run = [this](unsigned seed) {
        SetUp();
        gen.seed(seed);
        temps.clear();
        bests.clear();
        float t = 0.0F;
        SIMANN(t);
        std::vector<float> r = temps;
        r.insert(r.end(), bests.begin(), bests.end());
        return r;
    };
    const auto a = run(7);
    const auto b = run(7);
    const auto c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(SimannToy, FinalStageReheatsOnceWhenAllowed) {
    gen.seed(99);
    flagoldb = 0;
    float t = 0.0F;
    SIMANN(t);
    int rises = 0;
    for (std::size_t i = 1; i + 1 < temps.size(); ++i)
        if (temps[i] > 2.5F * temps[i - 1]) ++rises;
    EXPECT_EQ(rises, 1);
    EXPECT_LE(x2_best, 1.5F);
}

TEST_F(SimannToy, TemperatureLimitStopsWithTheBestInPlace) {
    gen.seed(3);
    fit_seam().simann_max_temperatures = 5;
    float t = 0.0F;
    SIMANN(t);
    // Five temperatures and the closing line.
    EXPECT_EQ(temps.size(), 6U);
    EXPECT_NE(out.str().find(" Simulated annealing stopped after 5 temperatures"),
              std::string::npos);
    EXPECT_FLOAT_EQ(toy_x2(), x2_best);
}

// An uphill trial of fixed size is kept with probability exp(-dX2 / T): the toy has two levels
// 1 apart, every move flips the level, a rejected move is undone by the snapshot.
TEST_F(SimannToy, UphillAcceptanceFollowsTheBoltzmannFactor) {
    gen.seed(2024);
    const long n = 20000;
    long uphill = 0;
    fit_seam().TRANSIT = [] { thick(1) = thick(1) > 1000.5F ? 1000.0F : 1001.0F; };
    fit_seam().NTESKSIM = [](float& x2) { x2 = thick(1) > 1000.5F ? 11.0F : 10.0F; };
    fit_seam().simann_max_temperatures = 1;
    anneal_t0 = 1.0F;
    anneal_moves = n;
    accmax = 2.0F;
    fit_seam().R = [&] {
        ++uphill;
        return uni(gen);
    };
    float t = 0.0F;
    SIMANN(t);
    // Only uphill trials (and at most two cooling draws) draw; every kept uphill trial is
    // followed by one downhill trial, which draws nothing.
    ASSERT_GT(uphill, 1000);
    const double kept = static_cast<double>(n - uphill);
    EXPECT_NEAR(kept / static_cast<double>(uphill), std::exp(-1.0), 0.015);
}

}  // namespace
