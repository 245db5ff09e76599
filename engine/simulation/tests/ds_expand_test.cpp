#include "engine/simulation/ds_expand.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/simulation/tests/ds_calc_fixture.hpp"

namespace qvr {
namespace {

// One intermediate path of n = L = 21 slabs: slabs 2..20 hold 10 units of the second-event
// element each, the detected energy after a second event falls by 2 keV per slab from
// 1000 keV (or rises towards it), the particle arrives with 1000 keV at every slab; 1 keV
// channels from 0, w1 = 1, sig2 = 1e6, no path factor, no screening, cross-section ratio 1.
class DsExpandTest : public dstest::DsCalcFixture {
  protected:
    static constexpr std::int32_t kN = 21;
    static constexpr std::int32_t kJ = 2, kE1 = 1, kE2 = 1, kK = 1;

    void SetUp() override {
        make_calc(1, 1, 1100);
        element(1, 14, dstest::kMassSi);
        ds_nco(1) = true;
        nlays2_el(kE1) = kN;
        layzero_ds(kE2) = kN;
        sig2(kE2, kK) = 1.0e6f;
        ein1(kJ) = 1000.0f;
        w1_ds = 1.0f;
        path(false, 1000.0f);
        clear_counts();
    }

    // Falling (the default) or rising detected energies, incoming energy e_in at every slab.
    void path(bool rising, float e_in) {
        f_increasing(kE2) = rising;
        i_incr(kE2) = rising ? -1 : 1;
        for (std::int32_t s = 1; s <= kN + 1; ++s) {
            scater_ds(s) = s >= 2 && s <= 20 ? 10.0f : 0.0f;
            const float drop = 2.0f * static_cast<float>(s - 2);
            evals_ds(s) = rising ? 962.0f + drop : 1000.0f - drop;
            ein2(s, kE1) = e_in;
        }
        evals_ds(kN + 1) = evals_ds(kN);
    }

    double total() const {
        double t = 0.0;
        for (std::int32_t ch = 1; ch <= nchcompr(1); ++ch) t += counts(ch);
        return t;
    }
};

TEST_F(DsExpandTest, FallingPathFillsTheChannelsItCrosses) {
    // y = w1 sig2 dA / E^2 with E = 1000 keV: 5 per 1 keV channel from 962 keV (the deepest
    // slab) up to 1000 keV, the whole 190 units of the path.
    EXPAND_DS(kJ, kE1, kE2, kK);
    for (std::int32_t ch = 1; ch <= nchcompr(1); ++ch) {
        const double expected = ch >= 963 && ch <= 1000 ? 5.0 : 0.0;
        ASSERT_NEAR(counts(ch), expected, 1e-5 * 10.0) << "channel " << ch;
    }
    EXPECT_NEAR(total(), 190.0, 190.0 * 1e-5);
}

TEST_F(DsExpandTest, YieldScalesWithTheInverseSquareOfTheIncomingEnergy) {
    path(false, 500.0f);
    EXPAND_DS(kJ, kE1, kE2, kK);
    EXPECT_NEAR(total(), 4.0 * 190.0, 4.0 * 190.0 * 1e-5);
    EXPECT_NEAR(counts(970), 20.0, 20.0 * 1e-5);
}

TEST_F(DsExpandTest, RisingPathWalksFromTheSurfaceSlab) {
    // Detected energies 962 keV at slab 2 up to 1000 keV at slab 21: the walk starts at
    // 962 keV and takes the whole path, up to the energy of slab L (1000 keV).
    path(true, 1000.0f);
    EXPAND_DS(kJ, kE1, kE2, kK);
    for (std::int32_t ch = 1; ch <= nchcompr(1); ++ch) {
        const double expected = ch >= 963 && ch <= 1000 ? 5.0 : 0.0;
        ASSERT_NEAR(counts(ch), expected, 1e-4) << "channel " << ch;
    }
    EXPECT_NEAR(total(), 190.0, 190.0 * 1e-5);
}

TEST_F(DsExpandTest, PathWithinOneChannelKeepsItsYield) {
    // Channels of 50 keV: the detected energies of the whole path, 962 to 1000 keV, lie in
    // channel 20 (950 to 1000 keV), which receives the path's 190 units; likewise when they
    // straddle one edge, split at it.
    struct Case {
        const char* what;
        float gain;
        bool rising;
        std::vector<std::pair<std::int32_t, double>> expected;
    };
    const std::vector<Case> cases = {
        {"falling, one channel", 50.0f, false, {{20, 190.0}}},
        {"rising, one channel", 50.0f, true, {{20, 190.0}}},
        {"falling across 980 keV", 20.0f, false, {{49, 90.0}, {50, 100.0}}},
        {"rising across 980 keV", 20.0f, true, {{49, 90.0}, {50, 100.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exp_par(1, 1) = c.gain;
        path(c.rising, 1000.0f);
        clear_counts();
        EXPAND_DS(kJ, kE1, kE2, kK);
        for (const auto& [ch, value] : c.expected) EXPECT_NEAR(counts(ch), value, 1e-3) << ch;
        EXPECT_NEAR(total(), 190.0, 190.0 * 1e-5);
    }
}

TEST_F(DsExpandTest, LowestEnergyBelowChannelOne) {
    // Channels of 10 keV with an offset of 980 keV: the lowest detected energy, 962 keV, lies
    // below channel 1 (990 keV), where the walk then starts.
    exp_par(1, 1) = 10.0f;
    exp_par(2, 1) = 980.0f;
    EXPAND_DS(kJ, kE1, kE2, kK);
    // Channel 1 (990 keV): from E(1) = 990 keV, nothing before it; channel 2 (1000 keV) gets
    // the 10 keV up to 1000 keV: 5 slabs of 10 units.
    EXPECT_NEAR(counts(1), 0.0, 1e-6);
    EXPECT_NEAR(counts(2), 50.0, 50.0 * 1e-5);
    EXPECT_NEAR(total(), 50.0, 50.0 * 1e-5);
}

TEST_F(DsExpandTest, EdgesOfEqualDensityAddNothing) {
    // Slabs 10..20 empty: the channels from 964 to the energy of slab 10 (984 keV) have the
    // same cumulative density at both edges.
    for (std::int32_t s = 10; s <= 20; ++s) scater_ds(s) = 0.0f;
    EXPAND_DS(kJ, kE1, kE2, kK);
    for (std::int32_t ch = 963; ch <= 984; ++ch) EXPECT_EQ(counts(ch), 0.0f) << "channel " << ch;
    EXPECT_NEAR(counts(985), 5.0, 5e-5);
    EXPECT_NEAR(total(), 80.0, 80.0 * 1e-5);
}

TEST_F(DsExpandTest, NothingForImpossibleEnergiesOrOutsideTheTable) {
    struct Case {
        const char* what;
        float e_in, e_first, cross_step;
    };
    const Case cases[] = {
        {"no incoming energy", 0.0f, 1000.0f, 10.0f},
        {"negative incoming energy", -5.0f, 1000.0f, 10.0f},
        {"no beam at the first event", 1000.0f, 0.0f, 10.0f},
        {"above the cross-section table", 1000.0f, 1000.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        path(false, c.e_in);
        ein1(kJ) = c.e_first;
        scross(1) = c.cross_step;
        clear_counts();
        EXPAND_DS(kJ, kE1, kE2, kK);
        EXPECT_EQ(total(), 0.0);
    }
}

TEST_F(DsExpandTest, PathFactorTable) {
    struct Case {
        float r;
        double p;
    };
    const double lo = 0.969838, hi = 1.0311, co = 1.5;
    const Case cases[] = {
        {1.2f, (1.2 - hi) / (co - hi)},
        {0.8f, (lo - 0.8) / (lo - 1.0 / co)},
        {1.0f, 0.0},
        {1.03f, 0.0},
        {0.97f, 0.0},
        {1.5f, 1.0},
        {3.0f, 1.0},
        {static_cast<float>(1.0 / 1.5), 1.0},
        {0.2f, 1.0},
    };
    EXPECT_NEAR(cases[0].p, 0.360205, 1e-6);
    EXPECT_NEAR(cases[1].p, 0.560205, 1e-6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        EXPECT_NEAR(ds_path_factor(c.r, 1.5f), c.p, 2e-6);
    }
}

TEST_F(DsExpandTest, PathCellNearSingleScatteringAddsNothing) {
    // A path cell whose paths add up to the single-scattering path of the same depth:
    // ratio 1, factor 0; with ds_nco set the same cell counts fully.
    do_ds_pathj(kK) = true;
    for (std::int32_t s = 1; s <= kN + 1; ++s) {
        nlays1layer2(s) = kJ;
        p_sample(kJ, s) = 0.0f;
    }
    p_in(kJ) = 100.0f;
    p_out(kJ) = 100.0f;
    ds_nco(1) = false;
    EXPAND_DS(kJ, kE1, kE2, kK);
    EXPECT_EQ(total(), 0.0);
    // Intermediate path twice the single-scattering path: ratio 2 >= 1.5, factor 1. Slab 1,
    // where the path starts, has no incoming-path slab below it; the walk reaches it at the
    // top channel.
    for (std::int32_t s = 1; s <= kN + 1; ++s) p_sample(kJ, s) = 200.0f;
    nlays1layer2(1) = 0;
    EXPAND_DS(kJ, kE1, kE2, kK);
    EXPECT_NEAR(total(), 190.0, 190.0 * 1e-5);
    clear_counts();
    for (std::int32_t s = 1; s <= kN + 1; ++s) p_sample(kJ, s) = 0.0f;
    ds_nco(1) = true;
    EXPAND_DS(kJ, kE1, kE2, kK);
    EXPECT_NEAR(total(), 190.0, 190.0 * 1e-5);
}

}  // namespace
}  // namespace qvr
