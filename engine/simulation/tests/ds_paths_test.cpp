// Slabs and energies of the incoming, intermediate and exit paths of double scattering, on a
// sample of two layers (100 and 200) with one constant stopping for every element and
// particle, so that every energy is a straight line in the areal density crossed.

#include "engine/simulation/ds_paths.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/simulation/tests/ds_fixture.hpp"

namespace qvr::dstest {
namespace {

class DsPaths : public DsFixture {
  protected:
    static constexpr float S = 50.0f;
    static constexpr std::int32_t K = 7;  // grid cell of the intermediate direction
    void SetUp() override {
        make_ds(2, 2);
        layer(1, 100.0f, 1);
        layer(2, 200.0f, 2);
        flat_stopping(S);
        xdmin(1) = 10.0f;
        xdmin_ds(1) = 1.0f;
        xdmin_ds_iion(1, 1) = 10.0f;
        xdmin_ds_iion(1, 2) = 10.0f;
        cinc(1) = 1.0f;
        factg1(1) = 0.001f;
        factg2(1) = 0.00125f;
        exp_par(6, 1) = 2000.0f;
        exp_par(1, 1) = 1.0f;  // lowest energy of the paths: 5 keV
        exp_par(2, 1) = 0.0f;
        eminedou(1) = 1.0f;
        for (std::int32_t e = 1; e <= 2; ++e) {
            recoi1(e, K) = 0.5f + 0.1f * static_cast<float>(e);
            recoi2(e, K) = 0.7f + 0.1f * static_cast<float>(e);
        }
        cinc2(K) = 2.0f;
        LAYERM_IN();
    }
    // Areal density the exit path from slab s of the intermediate path crosses.
    static double exit_crossing(std::int32_t s) {
        double x = ntot1_2(s);
        for (std::int32_t m = 2; m < nlays1layer2(s); ++m) x += ntot1(m);
        return x;
    }
};

TEST_F(DsPaths, IncomingPathSlabsAndCumulativeLengths) {
    EXPECT_EQ(nslab1, 32);
    double sum = 0;
    for (std::int32_t j = 2; j <= 31; ++j) {
        const bool first = j <= 11;
        EXPECT_EQ(ntot1(j), 10.0f) << j;
        EXPECT_EQ(reallayer1(j), first ? 1 : 2) << j;
        const double left = first ? 100.0 - 10.0 * (j - 2) : 200.0 - 10.0 * (j - 12);
        EXPECT_EQ(thickleft1(j), left) << j;
        EXPECT_EQ(cp1(j, 1), first ? 1.0f : 0.0f);
        EXPECT_EQ(cp1(j, 2), first ? 0.0f : 1.0f);
        sum += 10.0;
        EXPECT_NEAR(p_in(j), sum, 1e-4);
        EXPECT_NEAR(p_out(j), 1.25 * sum, 1e-4);
        const double e = 2000.0 - 0.001 * S * 10.0 * (j - 2);
        EXPECT_NEAR(ein1(j), e, 1e-6 * 2000) << j;
    }
    EXPECT_EQ(reallayer1(1), 0);
    EXPECT_EQ(ntot1(32), 0.0f);
}

TEST_F(DsPaths, ThinLayerStillGetsTwoSlabsAndTheSlabLimitHolds) {
    struct Case {
        const char* name;
        float thick1;
        std::int32_t max_slabs;
        std::int32_t nslab1;
        float first_slab;
    };
    const std::vector<Case> cases = {
        {"layer of 15", 15.0f, 2000, 2 + 2 + 20, 7.5f},
        {"layer of 3", 3.0f, 2000, 2 + 2 + 20, 1.5f},
        {"limit of 8 slabs", 100.0f, 8, 8, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        thick(1) = c.thick1;
        nslab1_max = c.max_slabs;
        LAYERM_IN();
        EXPECT_EQ(nslab1, c.nslab1);
        EXPECT_EQ(ntot1(2), c.first_slab);
        EXPECT_EQ(ntot1(3), c.first_slab);
        EXPECT_EQ(ntot1(c.nslab1), 0.0f);  // nothing past the path
    }
}

TEST_F(DsPaths, OutwardPathCrossesTheLayersAboveTheFirstEvent) {
    // Slab 21 is the tenth of layer 2: 90 of the layer lie above it, 180 along cinc2 = 2.
    LAYERM_SAMPLE(21, false, K);
    EXPECT_EQ(nslab2, 40);
    for (std::int32_t s = 2; s <= 39; ++s) {
        EXPECT_EQ(ntot2(s), 10.0f) << s;
        EXPECT_EQ(reallayer2(s), s <= 19 ? 2 : 1) << s;
        EXPECT_EQ(cp2(s, 2), s <= 19 ? 1.0f : 0.0f) << s;
        EXPECT_EQ(p_sample(21, s), 10.0f * static_cast<float>(s - 1)) << s;
    }
    EXPECT_EQ(ntot2(40), 0.0f);
    EXPECT_EQ(nlays1layer2(2), 20);  // the slab above the first event, whole
    EXPECT_EQ(ntot1_2(2), 10.0f);
    for (std::int32_t s = 2; s <= 40; ++s) {
        EXPECT_EQ(exit_crossing(s), 190.0 - 5.0 * (s - 2)) << s;
    }
}

TEST_F(DsPaths, EnergiesAlongTheIntermediateAndExitPaths) {
    LAYERM_SAMPLE(21, false, K);
    ELOSS_SAMPLE(21, K);
    EXPECT_EQ(nslab2, 40);
    for (std::int32_t e = 1; e <= 2; ++e) {
        for (std::int32_t s = 2; s <= 40; ++s) {
            const double travelled = s == 2 ? 0.0 : p_sample(21, s - 1);
            const double want = recoi1(e, K) * ein1(21) - 0.001 * S * travelled;
            EXPECT_NEAR(ein2(s, e), want, 1e-6 * want) << e << " " << s;
        }
        EXPECT_EQ(layzero_ds(e), 40);
    }
    ELOSS_OUT(1, K);
    for (std::int32_t e2 = 1; e2 <= 2; ++e2) {
        for (std::int32_t s = 2; s <= 40; ++s) {
            const double want =
                recoi2(e2, K) * ein2(s, 1) - S * factg2(1) * (190.0 - 5.0 * (s - 2));
            EXPECT_NEAR(eout2(s, e2), want, 1e-5 * want) << e2 << " " << s;
        }
        EXPECT_EQ(layzero_ds(e2), 40);
        // Each slab nearer the surface: 0.4 keV more lost inside, 0.3125 keV less on the way out.
        EXPECT_FALSE(f_increasing(e2));
        EXPECT_EQ(i_incr(e2), 1);
    }
    EXPECT_EQ(ds_trend_falling, 2);
    EXPECT_EQ(ds_trend_rising, 0);
    EXPECT_EQ(ds_trend_turning, 0);
    EXPECT_EQ(nlays2_el(1), 40);
}

TEST_F(DsPaths, InwardPathWithinOneStepOfTheStraightLine) {
    // First event in slab 5 (layer 1, 70 left below its top), down to the deepest layer.
    const float c2 = 1.5f;
    cinc2(K) = c2;
    LAYERM_SAMPLE(5, true, K);
    // 70 * 1.5 = 105 -> 10 slabs of 10.5; 200 * 1.5 = 300 -> 30 slabs of 10; closing slab.
    EXPECT_EQ(nslab2, 2 + 10 + 30);
    EXPECT_FLOAT_EQ(ntot2(2), 10.5f);
    EXPECT_FLOAT_EQ(ntot2(12), 10.0f);
    EXPECT_EQ(ntot2(42), 0.0f);
    ELOSS_SAMPLE(5, K);
    ELOSS_OUT(2, K);
    double depth = 30.0;  // the top of slab 5
    for (std::int32_t s = 2; s <= 41; ++s) {
        const double step = (s <= 11 ? 10.5 : 10.0) / c2;
        // The exit crossing lies between the near and the far end of the slab.
        const double near_end = recoi2(1, K) * ein2(s, 2) - S * factg2(1) * depth;
        EXPECT_LE(eout2(s, 1), near_end + 1e-3) << s;
        EXPECT_GE(eout2(s, 1), near_end - S * factg2(1) * step - 1e-3) << s;
        depth += step;
    }
}

TEST_F(DsPaths, PathsThatStartAtTheSurfaceOrAtALayerTop) {
    // The top slab of layer 1 outward: nothing above it.
    LAYERM_SAMPLE(2, false, K);
    EXPECT_EQ(nslab2, 2);
    EXPECT_EQ(p_sample(2, 2), 0.0f);
    ELOSS_SAMPLE(2, K);
    ELOSS_OUT(1, K);
    EXPECT_FLOAT_EQ(eout2(2, 1), recoi2(1, K) * recoi1(1, K) * ein1(2));
    // The top slab of layer 2: the path starts in layer 1.
    LAYERM_SAMPLE(12, false, K);
    EXPECT_EQ(nslab2, 2 + 20);
    EXPECT_EQ(reallayer2(2), 1);
    EXPECT_EQ(exit_crossing(2), 100.0);
}

TEST_F(DsPaths, ShorterPathLeavesNothingOfALongerOne) {
    LAYERM_SAMPLE(21, false, K);
    ELOSS_SAMPLE(21, K);
    ASSERT_EQ(nslab2, 40);
    LAYERM_SAMPLE(12, false, K);
    ELOSS_SAMPLE(12, K);
    ASSERT_EQ(nslab2, 22);
    for (std::int32_t s = 23; s <= 41; ++s) {
        EXPECT_EQ(nlays1layer2(s), 0) << s;
        EXPECT_EQ(ntot2(s), 0.0f) << s;
        EXPECT_EQ(ntot1_2(s), 0.0f) << s;
        EXPECT_EQ(ein2(s, 1), 0.0f) << s;
        EXPECT_EQ(ein2(s, 2), 0.0f) << s;
    }
}

TEST_F(DsPaths, LongPathIsCutAtTheSlabLimit) {
    nslab2_max = 15;
    // From the bottom slab of layer 2 outward: 190 above, 380 along the path, 38 steps.
    LAYERM_SAMPLE(31, false, K);
    EXPECT_EQ(nslab2, 15);
    for (std::int32_t s = 2; s <= 15; ++s) EXPECT_EQ(ntot2(s), 10.0f) << s;  // no closing slab
    EXPECT_EQ(ntot2(16), 0.0f);
    // A limit the path does not reach keeps its closing slab.
    nslab2_max = 50;
    LAYERM_SAMPLE(21, false, K);
    EXPECT_EQ(nslab2, 40);
    EXPECT_EQ(ntot2(40), 0.0f);
}

class DsExitTrend : public DsPaths {
  protected:
    // Energies on the intermediate path given directly; no exit path, unit kinematic factor.
    void sequence(const std::vector<float>& e) {
        nslab2 = static_cast<std::int32_t>(e.size()) + 1;
        for (std::int32_t s = 1; s <= 2501; ++s) {
            ein2(s, 1) = 0.0f;
            nlays1layer2(s) = 0;
        }
        for (std::size_t i = 0; i < e.size(); ++i) ein2(static_cast<std::int32_t>(i) + 2, 1) = e[i];
        nels1(2) = nels2(2) = 1;
        recoi2(1, K) = 1.0f;
        ds_trend_rising = ds_trend_falling = ds_trend_turning = 0;
    }
};

TEST_F(DsExitTrend, TurningSequenceBecomesAStraightLine) {
    sequence({1000, 990, 980, 970, 975, 985, 990, 995, 998, 999, 1001});
    ELOSS_OUT(1, K);
    EXPECT_EQ(layzero_ds(1), 12);
    EXPECT_EQ(ds_trend_falling, 1);
    EXPECT_EQ(ds_trend_turning, 1);
    for (std::int32_t i = 2; i <= 12; ++i) {
        EXPECT_NEAR(eout2(i, 1), 1000.0 + (i - 2) * (1001.0 - 1000.0) / 10.0, 1e-4) << i;
    }
    EXPECT_TRUE(f_increasing(1));
    EXPECT_EQ(i_incr(1), -1);
}

TEST_F(DsExitTrend, TurnAtTheLastKeptSlabIsTakenBack) {
    const std::vector<float> e = {1000, 990, 980, 970, 960, 950, 955};
    sequence(e);
    ELOSS_OUT(1, K);
    EXPECT_EQ(layzero_ds(1), 8);
    EXPECT_EQ(ds_trend_turning, 0);
    for (std::size_t i = 0; i < e.size(); ++i)
        EXPECT_EQ(eout2(static_cast<std::int32_t>(i) + 2, 1), e[i]);
    EXPECT_FALSE(f_increasing(1));
    EXPECT_EQ(i_incr(1), 1);
}

TEST_F(DsExitTrend, RiseAtTheSlabAfterThePathIsNoTurn) {
    sequence({1000, 990, 980, 970});
    ein2(6, 1) = 1500.0f;  // the slab after the last of the path
    ELOSS_OUT(1, K);
    EXPECT_EQ(ds_trend_turning, 0);
    EXPECT_EQ(layzero_ds(1), 5);
    EXPECT_EQ(eout2(3, 1), 990.0f);
}

TEST_F(DsExitTrend, DetectorFoilLossAndEnergiesBelowItsTable) {
    ffoil(1) = true;
    afoil(1) = 1.0f;
    bfoil(1) = 100.0f;
    ithick_active = 1;
    for (std::int32_t i = 0; i <= 2000; ++i)
        deltfoil(i, 1, 1) = 10.0f + 0.001f * static_cast<float>(i);
    eminedou(1) = 20.0f;
    struct Case {
        const char* name;
        bool nra;
        std::int32_t layzero;
        std::vector<float> out;  // s = 2..6 after the foil
    };
    const std::vector<Case> cases = {
        {"backscattering ends at the table's first point",
         false,
         4,
         {5000 - 12.0f, 400 - 10.3f, 300 - 10.2f, 0, 80}},
        {"reaction spectrum goes on", true, 6, {5000 - 12.0f, 400 - 10.3f, 300 - 10.2f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nraflag(1) = c.nra;
        sequence({5000, 400, 300, 90, 80});
        ELOSS_OUT(1, K);
        EXPECT_EQ(layzero_ds(1), c.layzero);
        for (std::size_t i = 0; i < c.out.size(); ++i) {
            EXPECT_NEAR(eout2(static_cast<std::int32_t>(i) + 2, 1), c.out[i], 1e-3) << i;
        }
        EXPECT_EQ(nlays2_el(1), c.layzero);
    }
}

}  // namespace
}  // namespace qvr::dstest
