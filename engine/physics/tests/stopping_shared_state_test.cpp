// The stopping routines work on the arrays the two allocation stages make: a sample allocated
// through ALLOC_VARS_1 and ALLOC_VARS_2 alone (no array made by hand) gets its element data,
// projectile factors and stopping tables filled in those very arrays, for the geometry that
// the shared index iong names.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/input/structure_state.hpp"
#include "engine/physics/allstoppings.hpp"
#include "engine/physics/charge_nuclear.hpp"
#include "engine/physics/stopping_data.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/physics/tests/stopping_fixture.hpp"
#include "engine/physics/zbl_stopping.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {
namespace {

using namespace qvr::testing;

constexpr std::int32_t kGeometries = 2;
constexpr std::int32_t kPoints = 20;

class StoppingOnAllocatedSample : public ::testing::Test {
  protected:
    void SetUp() override {
        // Whatever earlier tests made by hand goes first: the stages make every array anew.
        release_stopping_state();
        release_vars_2();
        release_vars_1();
        nspec = 1;
        is = 1;
        iong = 1;
        ngeom.allocate(1);
        ngeom(1) = kGeometries;
        verbosity.deallocate();
        verbosity.allocate(1);
        verbosity(1) = 0;
        nels = 1;
        nmols = 0;
        nelstot_final = 1;
        nelstot = 1;
        nthick_active = 1;
        ALLOC_VARS_1();
        inlays = 10;
        icross = 10;
        innstop = kPoints;
        nchcompr_max = 8;
        nch_original_max = 8;
        nnrp_geom = 0;
        nnrp_e0 = 0;
        ALLOC_VARS_2();
        enginedir = engine_home();
        namefull.fill(FText<5>{});
        namefull(1) = "Si";
        flag_fitstop = false;
    }
    void TearDown() override {
        release_vars_2();
        release_vars_1();
        ngeom.deallocate();
        verbosity.deallocate();
        iong = 1;
    }
};

TEST_F(StoppingOnAllocatedSample, ReadersAndBuilderFillTheTableArrays) {
    // The second stage made the element tables with one entry per slot and the stopping
    // tables over 0..innstop.
    ASSERT_EQ(nnstop.lbound(2), 0);
    ASSERT_EQ(nnstop.ubound(2), kPoints);
    ASSERT_EQ(nnstop.ubound(3), kGeometries);
    ASSERT_EQ(ISABUN.ubound(1), nelstot_final + nmols);

    z(1) = 14;
    m(1) = 28.0855f;
    iong = 2;
    DATAIN(z(1), m(1), 1);
    EXPECT_GT(ISABUN(1, 1), 0.9f);  // 28Si is about 92 % of silicon
    EXPECT_NEAR(ISMASS(1, 1), 27.977f, 1e-3f);
    EXPECT_GT(rho(1), 0.0f);
    EXPECT_GT(atrho(1), 0.0f);
    EXPECT_GT(mcoeff(2, 1, 1, 1), 0.0f);
    EXPECT_EQ(mcoeff(1, 1, 1, 1), 0.0f);  // only the current geometry's coefficients

    for (std::int32_t g = 1; g <= kGeometries; ++g) {
        z1(g, 1) = 2;
        m1(g, 1) = 4.002603f;
        z1(g, 2) = 2;
        m1(g, 2) = 4.002603f;
        xnnstop(g) = 100.0f;
        exp_par(6, g) = 2000.0f;
    }
    NDATAIN();
    EXPECT_GT(ambda(1, 1), 0.0f);
    EXPECT_EQ(ambda(2, 2), ambda(1, 1));
    // Every entry starts on the 2000 coefficients, so the table is read.
    ASSERT_EQ(zblmstar(2, 1, 1), 2);
    STOPC00();
    EXPECT_FALSE(scoef_missing);
    EXPECT_NE(stopc(1, 1), 0.0f);

    ALLSTOPPINGS(1);
    for (std::int32_t j = 1; j <= kPoints; ++j) {
        const float e = static_cast<float>(j) * 100.0f;
        float se = 0.0f;
        float sn = 0.0f;
        ZBL00_SE(se, 1, e, 1);
        ZBL_SN(sn, 1, e, 1);
        EXPECT_NEAR(nnstop(1, j, 2, 1), se + sn, 1e-5f * (se + sn)) << j;
        EXPECT_EQ(nnstop(1, j, 1, 1), 0.0f) << j;  // the other geometry is left alone
    }
    EXPECT_EQ(nnstop(1, 0, 2, 1), nnstop(1, 1, 2, 1));
}

TEST_F(StoppingOnAllocatedSample, FormerSpellingNamesTheSameVariables) {
    EXPECT_EQ(&stopping_state::iong, &iong);
    EXPECT_EQ(&stopping_state::is, &is);
    EXPECT_EQ(&stopping_state::nnstop, &nnstop);
    EXPECT_EQ(&stopping_state::geoname, &geoname);
}

}  // namespace
}  // namespace qvr
