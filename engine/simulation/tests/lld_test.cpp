// The discriminator channel when it is fixed, switched off or out of reach.
#include "engine/simulation/lld.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/fitting/fit_seam.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/tests/sample_arrays.hpp"

using namespace qvr;

namespace {

TEST(MakeLld, NothingHappensWhenFixedOffOrAboveATenth) {
    qvr::testing::SampleArrays arrays{1, 1, 1, true};
    iong = 1;
    nchcompr(1) = 100;
    struct Case {
        const char* name;
        bool fixed, off;
        float start;
        bool derived;
        std::int32_t lld_after;
    };
    // With 100 channels the limit is 100 / 10 = 10, so a start of 10.5 is turned away while 10.0
    // still passes. There channel 10 alone is empty and counted, giving 10 + 1 = 11.
    for (const Case& c :
         {Case{"fixed", true, false, 3.0F, false, 7},
          Case{"switched off", false, true, 3.0F, false, 7},
          Case{"above a tenth", false, false, 10.5F, false, 7},
          Case{"to be derived from an empty spectrum", false, false, 10.0F, true, 11}}) {
        SCOPED_TRACE(c.name);
        f_lld(1) = c.fixed;
        f_lld_off(1) = c.off;
        // None of the derived results here equals 7, so finding it again shows that the channel
        // was left alone.
        lld(1) = 7;
        float start = c.start;
        data = 0.0F;
        MAKE_LLD(start);
        EXPECT_EQ(lld(1), c.lld_after);
        // The flag ends up set on two paths: it was set beforehand, or a successful derivation set
        // it.
        EXPECT_EQ(f_lld(1), c.fixed || c.derived);
    }
}

// The smoothing reaches the discriminator through the fitting seam; the shipped entry is this
// routine.
TEST(MakeLld, FittingSeamReachesIt) {
    qvr::testing::SampleArrays arrays{1, 1, 1, true};
    iong = 1;
    nchcompr(1) = 100;
    restore_fit_seam();
    float start = 3.0F;
    f_lld_off(1) = true;
    fit_seam().MAKE_LLD(start);
    EXPECT_FALSE(f_lld(1));
    f_lld_off(1) = false;
    data = 0.0F;
    fit_seam().MAKE_LLD(start);
    EXPECT_TRUE(f_lld(1));
    // Channels 3 to 10 are empty, so eight are counted: 3 + 8 = 11.
    EXPECT_EQ(lld(1), 11);
}

}  // namespace

namespace {

class DiscriminatorChannel : public ::testing::Test {
  protected:
    qvr::testing::SampleArrays arrays{1, 1, 1, false};
    void SetUp() override {
        nchcompr_max = 1000;
        inlays = 20;
        icross = 10;
        innstop = 10;
        nch_original_max = 1000;
        nnrp_geom = 0;
        nnrp_e0 = 0;
        // The call takes no arguments, so the shared sizes above have to be in place before it.
        ALLOC_VARS_2();
        iong = 1;
        nchcompr(1) = 1000;
        f_lld(1) = false;
        f_lld_off(1) = false;
        data = 200.0F;
    }
};

TEST_F(DiscriminatorChannel, CountsLowOrRisingChannelsOfTheFirstTenth) {
    struct Case {
        const char* name;
        float start;
        std::function<float(std::int32_t)> counts;
        std::int32_t expected;
    };
    // The expected channel is the whole part of the start plus the number of channels counted from
    // there up to 1000 / 10 = 100. Empty-looking data count all 91 channels from 10 on, 10 + 91 =
    // 101; a falling spectrum counts none and stays at 10; the 6 % step counts once, at channel
    // 50, giving 11.
    for (const Case& c : {
             Case{"at most five counts", 10.7F, [](std::int32_t) { return 3.0F; }, 101},
             Case{"falling", 10.7F, [](std::int32_t m) { return 1000.0F - m; }, 10},
             // 5 / 100 in double lies below 0.05 in single precision; 6 / 100 does not.
             Case{"step of 5 %", 10.7F, [](std::int32_t m) { return m < 50 ? 100.0F : 105.0F; },
                  10},
             Case{"step of 6 %", 10.7F, [](std::int32_t m) { return m < 50 ? 100.0F : 106.0F; },
                  11},
         }) {
        SCOPED_TRACE(c.name);
        // A successful derivation sets this flag, and a set flag means fixed: without the reset
        // the next row would keep the previous row's channel.
        f_lld(1) = false;
        for (std::int32_t m = 1; m <= 1000; ++m) data(m, 1) = c.counts(m);
        float start = c.start;
        MAKE_LLD(start);
        EXPECT_TRUE(f_lld(1));
        EXPECT_EQ(lld(1), c.expected);
    }
    f_lld(1) = false;
    lld(1) = 0;
    // 100.5 lies just above the limit of 100. A NaN makes every ordered comparison false, so it
    // needs its own check that it is refused too.
    for (float start : {100.5F, std::nanf("")}) {
        MAKE_LLD(start);
        EXPECT_FALSE(f_lld(1)) << start;
        EXPECT_EQ(lld(1), 0);
    }
}

TEST_F(DiscriminatorChannel, ExtendsTheWorkingSpectrumBelowTheChannel) {
    struct Case {
        const char* name;
        std::int32_t l;
        float v10, v11, v12;
        std::function<float(std::int32_t)> expected;
    };
    // In the falling row the net counts 30, 20, 10 lose 10 per channel, so the line gives 130 - 10
    // * 10 = 30 at channel 10 and 120 at channel 1.
    for (const Case& c : {
             Case{"falling: the line continued", 10, 30, 20, 10,
                  [](std::int32_t m) { return 130.0F - 10.0F * m; }},
             Case{"rising: flat at the channel", 10, 10, 20, 30,
                  [](std::int32_t) { return 10.0F; }},
             Case{"no channel: nothing written", 0, 30, 20, 10, [](std::int32_t) { return -1.0F; }},
         }) {
        SCOPED_TRACE(c.name);
        // Refilled for each row, so values from the row before cannot pass for a result; the
        // extended values expected here are all positive.
        aux2_1024 = -1.0F;
        pup = 0.0F;
        // The net counts count: the pile-up estimate is taken off.
        pup(11) = 5.0F;
        data(10, 1) = c.v10;
        data(11, 1) = c.v11 + 5.0F;
        data(12, 1) = c.v12;
        lld(1) = c.l;
        EXTEND_LLD_AUX2_1024();
        for (std::int32_t m = 1; m <= 10; ++m) {
            EXPECT_NEAR(aux2_1024(m), c.expected(m), 1e-4F) << m;
        }
        // The extension ends at the discriminator channel itself; the one above keeps its fill
        // value.
        EXPECT_EQ(aux2_1024(11), -1.0F);
    }
}

}  // namespace
