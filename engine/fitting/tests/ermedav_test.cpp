// The chain sums: depth-grid walk, layer sums with the molecule totals, and the other sampled
// quantities, each only where its switch is on.
#include "engine/fitting/ermedav.hpp"

#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/erfinal.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/fitting/tests/chain_fixture.hpp"

namespace qvr::testing {
namespace {

// Builds states whose amounts encode their layer number, so a sum read back from ERMEDAV shows
// which layer it was taken from. The tests fill the state, switch on the quantity they check and
// call ERMEDAV directly, relying on make to start the sums from zero.
class ChainSums : public ChainSample {
  public:
    // Grid 0, 10, 20, ...; molecule 1 has the amount l / 10 in layer l.
    void grid_sample(const std::vector<float>& t) {
        make(1, 1, 2);
        grid_mode();
        std::vector<std::vector<float>> a;
        // The two amounts add up to 1 in each layer, for example 0.2 and 0.8 in layer 2. With the
        // two or three layers used here neither is zero, so a zero sum can only mean that the
        // point was left out.
        for (std::size_t l = 1; l <= t.size(); ++l) {
            const float x = static_cast<float>(l) / 10.0f;
            a.push_back({x, 1.0f - x});
        }
        layers(t, a);
        // The last of the 500 points lies at 4990, the depth that decides the check of point 500.
        for (int p = 1; p <= 500; ++p) xerc(p) = 10.0f * static_cast<float>(p - 1);
    }
};

TEST_F(ChainSums, GridPointsFollowTheLayersOfTheState) {
    struct Case {
        const char* what;
        std::vector<float> layers;
        std::vector<int> layer_of;  // the layer of points 1, 2, ...; 0 = not counted
    };
    // In the first case the boundaries are at 15 and 30. The points at 0 and 10 fall in layer 1
    // and the point at 20 in layer 2; the point at 30 lies exactly on a boundary and still belongs
    // to layer 2, the layer above it.
    const Case cases[] = {
        {"15, 15, 100", {15, 15, 100}, {1, 1, 2, 2, 3, 3}},
        // Two boundaries between points 2 and 3: the point goes to the first following layer.
        {"15, 3, 100", {15, 3, 100}, {1, 1, 2, 3, 3}},
        // A state thinner than a point's depth leaves that point out.
        {"total 25", {15, 10}, {1, 1, 2, 0, 0}},
        // The last layer reaches below the grid: every point counts.
        {"deeper than the grid", {15, 5000}, {1, 1, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid_sample(c.layers);
        // Adding the same state twice tells a running sum from a plain assignment: count and sum
        // double, and the sum of squares becomes 2 x x rather than the square of the sum.
        ERMEDAV();
        ERMEDAV();
        for (std::size_t i = 0; i < c.layer_of.size(); ++i) {
            const auto p = static_cast<std::int32_t>(i + 1);
            const int l = c.layer_of[i];
            SCOPED_TRACE(p);
            // A point below the state's bottom adds neither to the sum nor to the count, so its
            // mean has to be taken over ercount and not over ermedav_count.
            if (l == 0) {
                EXPECT_EQ(ercount(p), 0.0);
                EXPECT_EQ(erc(p, 1), 0.0);
                continue;
            }
            // Computed in float first and widened afterwards, so the expected value carries the
            // same rounding as the stored amount.
            const double x = static_cast<float>(l) / 10.0f;
            const double y = 1.0f - static_cast<float>(l) / 10.0f;
            EXPECT_EQ(ercount(p), 2.0);
            EXPECT_DOUBLE_EQ(erc(p, 1), 2 * x);
            EXPECT_DOUBLE_EQ(erc2(p, 1), 2 * x * x);
            EXPECT_DOUBLE_EQ(erc(p, 2), 2 * y);
        }
        EXPECT_EQ(ermedav_count, 2);
        // Only the state of 15 + 5000 reaches 4990. Point 500 then lies in layer 2, whose amount
        // is 0.2.
        const double reached = c.layers.size() == 2 && c.layers[1] > 4990.0f ? 2.0 : 0.0;
        EXPECT_EQ(ercount(500), reached);
        EXPECT_DOUBLE_EQ(erc(500, 1), reached * static_cast<double>(0.2f));
    }
}

TEST_F(ChainSums, LayerModeSumsLayersAndMoleculeTotals) {
    // One layer count on each side of 50, because row 51 holds the totals only while the layers do
    // not need it.
    for (const int n : {3, 60}) {
        SCOPED_TRACE(n);
        make(1, 1, 2);
        layer_mode();
        // Two states: layer l of thickness 10 l, then 10 l + 5; molecule 1 at 0.2 then 0.6.
        const double amount[2] = {0.2f, 0.6f};
        double total1[2] = {0, 0};
        double total2[2] = {0, 0};
        for (int s = 0; s < 2; ++s) {
            std::vector<float> t;
            std::vector<std::vector<float>> a;
            for (int l = 1; l <= n; ++l) {
                t.push_back(10.0f * static_cast<float>(l) + 5.0f * static_cast<float>(s));
                a.push_back({static_cast<float>(amount[s]), 1.0f - static_cast<float>(amount[s])});
                // A state's total is thickness times amount over its layers. For three layers that
                // is 60 x 0.2 = 12 in the first state and 75 x 0.6 = 45 in the second.
                total1[s] += static_cast<double>(t.back()) * amount[s];
                total2[s] += static_cast<double>(t.back()) * a.back()[1];
            }
            layers(t, a);
            ERMEDAV();
        }
        for (int l = 1; l <= n; ++l) {
            SCOPED_TRACE(l);
            const double t0 = 10.0 * l;
            const double t1 = 10.0 * l + 5.0;
            EXPECT_DOUBLE_EQ(erc(l, 1), amount[0] + amount[1]);
            EXPECT_DOUBLE_EQ(erc2(l, 1), amount[0] * amount[0] + amount[1] * amount[1]);
            // Column 3, one past the two molecules, sums the layer thickness.
            EXPECT_DOUBLE_EQ(erc(l, 3), t0 + t1);
            EXPECT_DOUBLE_EQ(erc2(l, 3), t0 * t0 + t1 * t1);
        }
        EXPECT_NEAR(erc_total(1), total1[0] + total1[1], 1e-9 * total1[1]);
        // The squares are those of whole-state totals, 12 x 12 + 45 x 45 = 2169 for three layers,
        // not a sum of squares over single layers.
        EXPECT_NEAR(erc2_total(1), total1[0] * total1[0] + total1[1] * total1[1],
                    1e-9 * total1[1] * total1[1]);
        EXPECT_NEAR(erc_total(2), total2[0] + total2[1], 1e-9 * total2[1]);
        // daux1 holds the total of the latest state alone, 45 and not 57 for three layers.
        EXPECT_NEAR(daux1(1), total1[1], 1e-9 * total1[1]);
        if (n <= 50) {
            // Row 51 carries the totals while it is not a layer row.
            EXPECT_NEAR(erc(51, 1), total1[0] + total1[1], 1e-9 * total1[1]);
            EXPECT_NEAR(erc(51, 2), total2[0] + total2[1], 1e-9 * total2[1]);
        }
        EXPECT_EQ(ercount(1), 0.0);  // no grid in layer mode
    }
}

TEST_F(ChainSums, NeitherProfileModeAddsNoProfile) {
    make(1, 1, 1);
    layers({100});
    mcmc_kind = 0;
    ERMEDAV();
    EXPECT_EQ(erc(1, 1), 0.0);
    EXPECT_EQ(erc(1, 2), 0.0);
    EXPECT_EQ(ercount(1), 0.0);
    // The call is counted even when no profile is summed.
    EXPECT_EQ(ermedav_count, 1);
}

TEST_F(ChainSums, StoppingCurveOfTheSampledParticle) {
    for (const std::int32_t kind : {1, 2}) {
        SCOPED_TRACE(kind);
        make(2, 2, 1, 20);
        fit_stopping = true;
        fit_stop_geom = 2;
        fit_stop_kind = kind;
        istopfit_3 = 3;
        // The neighbouring entries get negative values, so reading the wrong kind or the wrong
        // particle changes the sums. Entry 0 is set to 1 as well, which makes its zero sum prove
        // that it is skipped.
        for (std::int32_t e = 0; e <= innstop; ++e) {
            nnstop(3, e, 2, kind) = 1.0f + static_cast<float>(e);
            nnstop(3, e, 2, 3 - kind) = -7.0f;
            nnstop(2, e, 2, kind) = -9.0f;
        }
        ERMEDAV();
        ERMEDAV();
        EXPECT_EQ(erc_stop(0), 0.0);  // entry 0 is not sampled
        for (std::int32_t e = 1; e <= innstop; ++e) {
            const double s = 1.0 + e;
            EXPECT_DOUBLE_EQ(erc_stop(e), 2 * s) << e;
            EXPECT_DOUBLE_EQ(erc2_stop(e), 2 * s * s) << e;
        }
    }
}

TEST_F(ChainSums, CrossSectionRoughnessAndFormula) {
    make(2, 3, 1);
    layer_mode();
    layers({10, 20, 30});
    fit_sigma = true;
    fit_sigma_index = 2;
    fit_sigma_geom = 2;
    nnr(2, 2) = 3;
    // Five points are filled but nnr admits three, so points 4 and 5 must stay out of the sums.
    for (int k = 1; k <= 5; ++k) ynr(k, 2, 2) = 0.5f * static_cast<float>(k);
    f_rough = true;
    rough_sw(1) = 1;
    rough_npar(1) = 1;  // set to the layer count first
    rough_sw(3) = 1;
    rough_npar(3) = 2;
    // Filled beyond both parameter counts and also for kind 2, which is not switched on, so that
    // limits and switches are tested against values other than zero.
    for (int l = 1; l <= 4; ++l) {
        for (int r = 1; r <= 4; ++r) roughpar(r, l) = static_cast<float>(10 * r + l);
    }
    nvals_formula = 4;
    change_formula(2) = 1;
    change_formula(3) = 0;
    change_formula(4) = 1;
    // Entries 5 to 11 hold values too, but lie beyond nvals_formula and must stay at zero.
    for (int c = 1; c <= 11; ++c) vals_formula(c) = static_cast<float>(c);
    ERMEDAV();
    EXPECT_EQ(rough_npar(1), 3);
    for (int k = 1; k <= 5; ++k) EXPECT_DOUBLE_EQ(erc_xnr(k), k <= 3 ? 0.5 * k : 0.0) << k;
    for (int l = 1; l <= 4; ++l) {
        SCOPED_TRACE(l);
        EXPECT_EQ(erc_rough(1, l), l <= 3 ? 10.0 + l : 0.0);
        EXPECT_EQ(erc_rough(2, l), 0.0);
        EXPECT_EQ(erc_rough(3, l), l <= 2 ? 30.0 + l : 0.0);
        EXPECT_EQ(erc2_rough(3, 1), 31.0 * 31.0);
    }
    for (int c = 1; c <= 11; ++c) {
        const double want = c == 2 || c == 4 ? c : 0.0;
        EXPECT_EQ(erc_formula(c), want) << c;
        EXPECT_EQ(erc2_formula(c), want * want) << c;
    }
}

TEST_F(ChainSums, CompositionsPartsAndDensitiesOfTheListedMolecules) {
    make(1, 3, 3);
    layer_mode();
    layers({10});
    fit_dens = true;
    for (int m = 1; m <= 3; ++m) {
        molnsub(m) = 2;
        for (int j = 1; j <= 2; ++j) {
            // Part j has j atoms. Of the three stored entries only the first j count: 222 is
            // summed for molecule 2, part 2, while 223 is not.
            molnats(m, j) = j;
            molsubcomp(m, j) = 0.1f * static_cast<float>(m + j);
            molatrho(m, j) = 5.0f * static_cast<float>(m) + static_cast<float>(j);
            for (int k = 1; k <= 3; ++k)
                molcomp(m, j, k) = static_cast<float>(100 * m + 10 * j + k);
        }
    }
    nmolcomp_var = 1;
    i_molcomp_var(1) = 2;
    nmolsubcomp_var = 1;
    i_molsubcomp_var(1) = 3;
    nmoldens_var = 1;
    // Densities are listed by molecule and part, so only molecule 1, part 2 is summed: 5 + 2 = 7.
    i_moldens_var(1) = 1;
    nj_moldens_var(1) = 1;
    j_moldens_var(1, 1) = 2;
    ERMEDAV();
    for (int m = 1; m <= 3; ++m)
        for (int j = 1; j <= 2; ++j) {
            SCOPED_TRACE(10 * m + j);
            for (int k = 1; k <= 3; ++k) {
                const bool on = m == 2 && k <= j;
                EXPECT_EQ(erc_comp(m, j, k), on ? 100.0 * m + 10 * j + k : 0.0) << k;
            }
            EXPECT_EQ(erc_subcomp(m, j), m == 3 ? static_cast<double>(molsubcomp(m, j)) : 0.0);
            EXPECT_EQ(erc_moldens(m, j), m == 1 && j == 2 ? 7.0 : 0.0);
            EXPECT_EQ(erc2_moldens(m, j), m == 1 && j == 2 ? 49.0 : 0.0);
        }

    // Switched off, nothing of it is added.
    ivar_comp = 0;
    fit_dens = false;
    ERMEDAV();
    // Still the value of a single call; another addition would give 422 here and 14 for the
    // density.
    EXPECT_EQ(erc_comp(2, 1, 1), 211.0);
    EXPECT_EQ(erc_moldens(1, 2), 7.0);
}

}  // namespace
}  // namespace qvr::testing

namespace qvr::testing {
namespace {

TEST_F(ChainSums, OneLayerChainFromStartToReport) {
    make(1, 1, 1);
    grid_mode();
    layers({1000.0f});
    MCMC_INI_MCMC();
    // Must hold before the test goes on, since the next state is made by changing the second
    // layer.
    ASSERT_EQ(driver_state::nlays, 2);  // 600 + 600: the grid's last point 1197.6 lies inside
    ERMEDAV();
    // The last point lies at 0.998 x 1200 = 1197.6: a state a little thinner misses it.
    thick(2) = 597.5f;
    // This state is 600 + 597.5 = 1197.5 thick, 0.1 short of the last point.
    ERMEDAV();
    for (int p = 1; p <= 499; ++p) ASSERT_EQ(ercount(p), 2.0) << p;
    EXPECT_EQ(ercount(500), 1.0);
    ERFINAL();
    const auto lines = read_lines("mcmc0101.dat");
    ASSERT_EQ(lines.size(), 500u);
    // The last row still reports 100 although one of the two states missed this depth; dividing by
    // the number of states would halve it.
    EXPECT_EQ(lines.back(), " 0.119760E+04  0.100000E+03  0.100000E+03  0.100000E+03");
    MCMC_END_MCMC();
    EXPECT_EQ(nlay_fitmax, 100);
    EXPECT_FLOAT_EQ(thick_min, 1e30f);
}

}  // namespace
}  // namespace qvr::testing
