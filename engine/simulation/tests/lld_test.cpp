// The discriminator channel when it is fixed, switched off or out of reach.
#include "engine/simulation/lld.hpp"

#include <gtest/gtest.h>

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
    for (const Case& c : {Case{"fixed", true, false, 3.0F, false, 7},
                          Case{"switched off", false, true, 3.0F, false, 7},
                          Case{"above a tenth", false, false, 10.5F, false, 7},
                          Case{"to be derived from an empty spectrum", false, false, 10.0F, true, 11}}) {
        SCOPED_TRACE(c.name);
        f_lld(1) = c.fixed;
        f_lld_off(1) = c.off;
        lld(1) = 7;
        float start = c.start;
        data = 0.0F;
        MAKE_LLD(start);
        EXPECT_EQ(lld(1), c.lld_after);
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
    EXPECT_EQ(lld(1), 11);
}

}  // namespace
