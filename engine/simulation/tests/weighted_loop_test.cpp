/*
 * Checks that a calculation repeated over several weighted passes ends as the weighted sum of
 * those passes. Each test calls `two_passes` first, then changes flags or installs hooks, and only
 * then calls `NONRECURSIVE_CALC_FUNCTION_IONG`, which works on the shared arrays. The hooks feed
 * in values that depend on the pass number, so the expected sums can be worked out by hand.
 */
#include "engine/simulation/weighted_loop.hpp"

#include <gtest/gtest.h>

#include "engine/simulation/dispatch.hpp"
#include "engine/simulation/tests/sim_fixture.hpp"

namespace qvr::simtest {
namespace {

using stopping_state::iong;

class WeightedLoop : public SimFixture {
  protected:
    // One spectrum of 100 channels, regions of interest 20..40 and 50..80.
    void two_passes(float w1, float w2) {
        make_sample(1, 100);
        nrois(1) = 2;
        xini(1, 1) = 20;
        xfin(1, 1) = 40;
        xini(1, 2) = 50;
        xfin(1, 2) = 80;
        loop_function(1) = true;
        loop_deltfoil_n(1) = 2;
        p_thick_active(1, 1) = w1;
        p_thick_active(1, 2) = w2;
        // Pass p writes channel ich as p x 1000 + ich.
        value = [](std::int32_t, std::int32_t p, std::int32_t ich) {
            return static_cast<float>(p * 1000 + ich);
        };
        // The calculation takes no argument: the spectrum it works on is chosen here.
        iong = 1;
    }
};

TEST_F(WeightedLoop, WeightedSumChannelByChannel) {
    two_passes(0.25f, 0.75f);
    NONRECURSIVE_CALC_FUNCTION_IONG();
    for (std::int32_t ich = 20; ich <= 80; ++ich) {
        // Channel 20 gives 0.25 x 1020 + 0.75 x 2020 = 1770; with the weights swapped it would be
        // 1270. The loop also crosses the gap 41..49 between the regions.
        const float expected = 0.25f * (1000 + ich) + 0.75f * (2000 + ich);
        EXPECT_NEAR(totspc(ich, 1), expected, 1e-3f) << ich;
    }
}

TEST_F(WeightedLoop, ChannelsKeptByTechnique) {
    struct Case {
        const char* technique;
        FArray<bool, 1>* flag;
        bool keeps_every_channel;
    };
    for (const Case c : {Case{"rbs", &rbsflag, false}, Case{"erda", &erdaflag, false},
                         Case{"nra", &nraflag, false}, Case{"sims", &simsflag, true},
                         Case{"nrp", &nrpflag, true}}) {
        two_passes(0.5f, 0.5f);
        // Cleared before the case's own flag is set: in the other order the "rbs" case would run
        // with its flag off.
        rbsflag(1) = false;
        (*c.flag)(1) = true;
        NONRECURSIVE_CALC_FUNCTION_IONG();
        // Both ends of the spectrum and the channels just outside the window 20..80.
        for (std::int32_t ich : {1, 19, 81, 100}) {
            const float expected = c.keeps_every_channel ? 1500.0f + ich : 0.0f;
            EXPECT_FLOAT_EQ(totspc(ich, 1), expected) << c.technique << " channel " << ich;
        }
        EXPECT_FLOAT_EQ(totspc(45, 1), 1545.0f) << c.technique;  // between the regions
    }
}

TEST_F(WeightedLoop, OnePassOfWeightOneIsTheUnloopedSpectrum) {
    two_passes(1.0f, 0.0f);
    loop_deltfoil_n(1) = 1;
    NONRECURSIVE_CALC_FUNCTION_IONG();
    FArray<float, 2> looped = totspc;
    loop_function(1) = false;
    // Zeroed so that the comparison can't pass on values left by the looped run.
    totspc = 0.0f;
    NONRECURSIVE_CALC_FUNCTION_IONG();
    for (std::int32_t ich = 20; ich <= 80; ++ich) EXPECT_FLOAT_EQ(looped(ich, 1), totspc(ich, 1));
}

TEST_F(WeightedLoop, ThicknessesComeBack) {
    two_passes(0.5f, 0.5f);
    thick(1) = 123.0f;
    thick(2) = 456.0f;
    // Spoils both thicknesses during the calculation, so the values checked below must have been
    // put back by it.
    after_technique = [] { thick(1) = thick(2) = -1.0f; };
    NONRECURSIVE_CALC_FUNCTION_IONG();
    EXPECT_FLOAT_EQ(thick(1), 123.0f);
    EXPECT_FLOAT_EQ(thick(2), 456.0f);
}

TEST_F(WeightedLoop, PartialSpectraAndContributionRanges) {
    two_passes(0.25f, 0.75f);
    flagfinal = true;
    alloc(b_ijk, G, nels, nlay_max, NCH);
    alloc(b_ijk_loop, G, nels, nlay_max, NCH);
    alloc(k_ij, G, nels, nlay_max, 4);
    alloc(k_ij_loop, G, nels, nlay_max, 4);
    after_technique = [this] {
        const bool first = iloop == 1;
        for (std::int32_t k = 1; k <= nels; ++k) {
            for (std::int32_t ich = 1; ich <= NCH; ++ich) {
                partial(k, ich, 1) = first ? 4.0f : 8.0f;
                b_ijk(1, k, 1, ich) = first ? 1.0f : 2.0f;
            }
            // The passes report 40..80 and 35..70. The result is their union, 35..80, not a
            // weighted mean, which would put the low end at 36.25.
            k_ij(1, k, 1, 1) = first ? 40 : 35;
            k_ij(1, k, 1, 2) = first ? 80 : 70;
        }
    };
    NONRECURSIVE_CALC_FUNCTION_IONG();
    for (std::int32_t k = 1; k <= nels; ++k) {
        EXPECT_EQ(k_ij(1, k, 1, 1), 35);
        EXPECT_EQ(k_ij(1, k, 1, 2), 80);
        EXPECT_FLOAT_EQ(partial(k, 30, 1), 0.25f * 4.0f + 0.75f * 8.0f);
        EXPECT_FLOAT_EQ(b_ijk(1, k, 1, 30), 0.25f + 1.5f);
        // The hook filled this channel too, so the zero shows that it was cleared.
        EXPECT_FLOAT_EQ(partial(k, 10, 1), 0.0f);  // outside the regions of interest
    }
}

TEST_F(WeightedLoop, PixeFitRecords) {
    two_passes(0.25f, 0.75f);
    rbsflag(1) = false;
    pixeflag(1) = true;
    alloc(PIXERESULTS, nels);
    pixe_fake = [] {
        for (FIndex i = 1; i <= PIXERESULTS.ubound(1); ++i) {
            for (int p = 0; p < 49; ++p) PIXERESULTS(i).d[p] = 100.0 * iloop + p;
        }
    };
    PIXEFIT(1, 1).pixarea[0] = 42.0;  // not a yield position: left alone
    NONRECURSIVE_CALC_FUNCTION_IONG();
    // Position p takes result entry p + 1: for p = 1, 0.25 x 102 + 0.75 x 202 = 177.
    for (const int p : {1, 2, 3, 9, 10, 11, 13, 14, 15, 17, 18, 19, 21, 22, 23}) {
        EXPECT_DOUBLE_EQ(PIXEFIT(1, 2).pixarea[p], 0.25 * (100 + p + 1) + 0.75 * (200 + p + 1));
    }
    EXPECT_DOUBLE_EQ(PIXEFIT(1, 1).pixarea[0], 42.0);
}

}  // namespace
}  // namespace qvr::simtest
