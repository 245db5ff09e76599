// The main random move and its blocks: the profile it leaves after every call of a long run
// with every switch on, the exact state of the two constraint passes when nothing is fitted,
// the bounds each block keeps over many calls, how often the layer-composition move runs, its
// message on a partial whole-layer molecule, and the reproducibility of a run from its seeds.
#include "engine/fitting/transit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/fitting/tests/transit_fixture.hpp"
#include "engine/physics/random.hpp"
#include "engine/runtime/console.hpp"

using namespace qvr;
using qvr::testing::Lay;

namespace {


// Runs the main move TRANSIT, its chain variant TRANSIT_MCMC and the single blocks, and checks the
// global arrays they leave. Long runs on the engine generator test bounds and rates; scripted
// draws pin one step to a value worked out by hand. Every test starts from make(), which turns
// each fit off, and then enables only what it examines, while full_profile() enables them
// together. The foreign rebuilds are recorders, so their counters show when a move asks for a
// rebuild. A test that measures a rate restores the start values before each call, whereas a test
// of bounds lets the changes accumulate.
class Transit : public qvr::testing::TransitSample {
  public:
    // Five molecules: 1 plain with a fitted composition, 2 with a maximum depth and fitted
    // part amounts and densities, 3 with a concentration cap, 4 of kind D without a depth
    // range, 5 the substrate; a fitted stopping curve, cross-section table and formula
    // values; every switch on.
    void full_profile() {
        // Has to come first: it allocates new arrays and sets the list counts norddept and
        // nordconc to 0, which the ++ below relies on.
        make(5);
        thick_min = 5.0f;
        nlay_fitmax = 12;
        molamnt_min = 1000.0f;
        molamnt_max = 1e6f;
        f_substrate = true;
        substrate_mol = 5;
        orddept(++norddept) = 2;
        maxdepth(2) = 3000.0f;
        ordconc(++nordconc) = 3;
        maxconc(3) = 0.4f;
        kind_d({4});
        // The start already meets the limits: molecule 2 is last present in layer 3, which ends at
        // 500 + 800 + 1200 = 2500, above its maximum depth of 3000, and molecule 3 is at most at
        // its cap of 0.4.
        profile({{500, {0.5f, 0.3f, 0.2f, 0, 0}},
                 {800, {0, 0, 0, 1, 0}},
                 {1200, {0.2f, 0.4f, 0.4f, 0, 0}},
                 {900, {0.7f, 0, 0.3f, 0, 0}},
                 {20000, {0, 0, 0, 0, 1}}});
        // Each molecule begins as one part with one atom, a valid composition that sums to 1;
        // molecules 1 and 2 then get the second entries a move needs to shift amounts between.
        for (std::int32_t m = 1; m <= 5; ++m) {
            molnsub(m) = 1;
            molnats(m, 1) = 1;
            molcomp(m, 1, 1) = 1.0f;
            molsubcomp(m, 1) = 1.0f;
            molatrho(m, 1) = 5.0f;
        }
        molnats(1, 1) = 2;
        molcomp(1, 1, 1) = molcomp(1, 1, 2) = 0.5f;
        nmolcomp_var = 1;
        i_molcomp_var(1) = 1;
        nj_molcomp_var(1, 1) = 2;
        j_molcomp_var(1, 1, 1) = 1;
        j_molcomp_var(1, 1, 2) = 2;
        molnsub(2) = 2;
        molsubcomp(2, 1) = molsubcomp(2, 2) = 0.5f;
        molatrho(2, 2) = 8.0f;
        nmolsubcomp_var = 1;
        i_molsubcomp_var(1) = 2;
        nj_molsubcomp_var(1) = 2;
        j_molsubcomp_var(1, 1) = 1;
        j_molsubcomp_var(1, 2) = 2;
        nmoldens_var = 1;
        i_moldens_var(1) = 2;
        nj_moldens_var(1) = 2;
        j_moldens_var(1, 1) = 1;
        j_moldens_var(1, 2) = 2;
        // The reference values are taken once the start values are complete. The density move
        // keeps its results between half and twice moldensi, so an earlier copy would give the
        // wrong bounds.
        molcompi = molcomp;
        molsubcompi = molsubcomp;
        moldensi = molatrho;
        ivar_nlay = 1;
        ivar_thick = 1;
        ivar_comp = 1;
        fit_dens = true;
        fit_stopping = true;
        for (std::int32_t k = 1; k <= 8; ++k) {
            xmcoeffx(k) = static_cast<float>(k);
            dmcoeff(k) = 0.5f * static_cast<float>(k);
            mcoeff(1, 1, 1, k) = static_cast<float>(k);
        }
        // One negative coefficient, with a reference of the same sign, so that the long run covers
        // the reversed interval too.
        xmcoeffx(2) = -2.0f;
        mcoeff(1, 1, 1, 2) = -2.0f;
        fit_sigma = true;
        cross_section(30, 1.0f);
        // The table reaches 3000 keV, so its points 26 to 30 lie above the beam energy.
        e0max = 2500.0f;
        flagformula = true;
        nvals_formula = 4;
        for (std::int32_t k = 1; k <= 11; ++k) vals_formula(k) = static_cast<float>(k);
        var_move = 0.5f;
    }

    // A table of n points at 100, 200, ... keV, all of value y.
    static void cross_section(std::int32_t n, float y) {
        nnr(1, 1) = n;
        for (std::int32_t k = 1; k <= n; ++k) {
            xnr(k, 1, 1) = 100.0f * static_cast<float>(k);
            ynr(k, 1, 1) = y;
        }
    }

    // Values the state of the cross section, stopping and formula blocks.
    static std::vector<float> fitted_values() {
        std::vector<float> v;
        for (std::int32_t k = 1; k <= 8; ++k) v.push_back(mcoeff(1, 1, 1, k));
        for (std::int32_t k = 1; k <= nnr(1, 1); ++k) v.push_back(ynr(k, 1, 1));
        for (std::int32_t k = 1; k <= 11; ++k) v.push_back(vals_formula(k));
        // The first entry of each kind stands for the molecule; second atoms, parts and densities
        // are not recorded.
        for (std::int32_t m = 1; m <= nmols; ++m) {
            v.push_back(molcomp(m, 1, 1));
            v.push_back(molsubcomp(m, 1));
            v.push_back(molatrho(m, 1));
        }
        return v;
    }
};

TEST_F(Transit, EveryCallLeavesAnAdmissibleProfile) {
    full_profile();
    // The profile is not restored between calls, so the run wanders through many layer counts and
    // a small error would build up until an assertion catches it.
    for (int c = 0; c < 10000; ++c) {
        TRANSIT();
        const std::int32_t n = driver_state::nlays;
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 12);
        float depth = 0.0f;
        for (std::int32_t l = 1; l <= n; ++l) {
            ASSERT_GE(thick(l), thick_min) << "call " << c << " layer " << l;
            depth += thick(l);
            // The stored depths must be the running sum of the thicknesses. The tolerance is
            // relative because float rounding grows with depth: 0.2 at a depth of 20000.
            ASSERT_NEAR(thick_int(l), depth, 1e-5f * depth) << "call " << c;
            float sum = 0.0f;
            for (std::int32_t m = 1; m <= nmols; ++m) sum += molamnt(m, l);
            ASSERT_NEAR(sum, 1.0f, 1e-4f) << "call " << c << " layer " << l;
            ASSERT_TRUE(molamnt(4, l) == 0.0f || molamnt(4, l) == 1.0f)
                << "call " << c << " layer " << l << " " << molamnt(4, l);
        }
        // The substrate must stay the last layer and whole, and its thickness is held to
        // molamnt_min and molamnt_max, here 1000 and 1e6.
        ASSERT_EQ(molamnt(5, n), 1.0f);
        ASSERT_GE(thick(n), 1000.0f);
        ASSERT_LE(thick(n), 1e6f);
        // The loop above does not look at the depth range of molecule 2 or the cap of molecule 3;
        // this takes the verdict of CONSTRA on the very profile the call left.
        CONSTRA();
        ASSERT_EQ(constraints_violated, 0) << "call " << c;
    }
    // With the stopping curve and the cross sections fitted, each call asks for both rebuilds
    // exactly once.
    EXPECT_EQ(recalc_stop, 10000);
    EXPECT_EQ(recalc_nonrut, 10000);
}

TEST_F(Transit, NothingFittedIsTwoConstraintPassesWithoutADraw) {
    make(3);
    thick_min = 20.0f;
    f_substrate = true;
    substrate_mol = 3;
    // The start breaks the rules on purpose: layer 1 is thinner than thick_min, and the last layer
    // is not the substrate molecule.
    profile({{5, {0.5f, 0.5f, 0}}, {300, {0.2f, 0.3f, 0.5f}}, {800, {0.5f, 0.5f, 0}}});
    maxdepth_max = 1e32f;
    std::vector<float> formula_before;
    for (std::int32_t k = 1; k <= 11; ++k) formula_before.push_back(vals_formula(k));
    LIMIT();
    LIMIT();
    const auto expected = state();
    profile({{5, {0.5f, 0.5f, 0}}, {300, {0.2f, 0.3f, 0.5f}}, {800, {0.5f, 0.5f, 0}}});
    // Guards the comparison below: if LIMIT left this profile as it is, a TRANSIT that did nothing
    // would pass as well.
    ASSERT_NE(state(), expected);
    // Uniform draws go to the engine generator here, so unchanged seeds prove that none was taken.
    const auto s1 = seed1;
    const auto s2 = seed2;
    TRANSIT();
    EXPECT_EQ(state(), expected);
    EXPECT_EQ(seed1, s1);
    EXPECT_EQ(seed2, s2);
    EXPECT_EQ(recalc_stop + recalc_nonrut + oldbag, 0);
}

TEST_F(Transit, StoppingCoefficientsStayInTheOrderedInterval) {
    struct Case {
        float reference, start;
    };
    // A coefficient of 0 has no relative step: it is only brought into the interval.
    for (const Case& c :
         {Case{2.0f, 2.0f}, Case{-2.0f, -2.0f}, Case{2.0f, 0.0f}, Case{-2.0f, 0.0f}}) {
        SCOPED_TRACE(std::to_string(c.reference) + " from " + std::to_string(c.start));
        make(1);
        fit_stopping = true;
        var_move = 1.0f;
        profile({{100, {1}}});
        for (std::int32_t k = 1; k <= 8; ++k) {
            xmcoeffx(k) = c.reference;
            // A step of 20 on a reference of 2 is a relative step of 10, large enough to reach the
            // ends of the interval within the run.
            dmcoeff(k) = 20.0f;
            mcoeff(1, 1, 1, k) = c.start;
        }
        // Ordering the ends matters for a negative reference: for 2 the interval is 0.04 to 100,
        // for -2 it is -100 to -0.04.
        const float lo = std::min(c.reference / 50, c.reference * 50);
        const float hi = std::max(c.reference / 50, c.reference * 50);
        bool at_far_bound = false;
        for (int n = 0; n < 10000; ++n) {
            TRANSIT();
            for (std::int32_t k = 1; k <= 8; ++k) {
                const float x = mcoeff(1, 1, 1, k);
                ASSERT_TRUE(std::isfinite(x)) << k;
                // A coefficient still at its start of 0 has not been drawn yet.
                if (x == 0.0f && c.start == 0.0f) continue;
                ASSERT_GE(x, lo) << k;
                ASSERT_LE(x, hi) << k;
                // The comparison is exact because a step past the end is set to the end itself,
                // 100 or -100.
                at_far_bound = at_far_bound || x == 50 * c.reference;
            }
        }
        EXPECT_TRUE(at_far_bound);
        EXPECT_EQ(recalc_stop, 10000);
        EXPECT_EQ(oldbag, 0);
    }
}

TEST_F(Transit, StoppingMoveOfANegativeCoefficientStaysNearIt) {
    make(1);
    fit_stopping = true;
    var_move = 1.0f;
    profile({{100, {1}}});
    xmcoeffx(1) = -2.0f;
    dmcoeff(1) = 0.1f;
    mcoeff(1, 1, 1, 1) = -2.0f;
    // One change of coefficient 1: a relative step of 0.05, C = 1.05, the factor halfway
    // between 1/C and C.
    scripted({0.1f, 0.01f, 0.5f, 0.3f, 0.5f, 0.9f});
    TRANSIT();
    const double cc = 1.05;
    // 1 / 1.05 = 0.95238, and half the way to 1.05 gives a factor of 1.00119. The coefficient
    // becomes -2.00238: it keeps its sign and stays close to its start.
    EXPECT_NEAR(mcoeff(1, 1, 1, 1), -2.0 * (1 / cc + 0.5 * (cc - 1 / cc)), 1e-5);
    EXPECT_EQ(next, 6u);
}

TEST_F(Transit, LocalSearchFollowsOnlyAFullStoppingMove) {
    make(1);
    fit_stopping = true;
    // At a probability of 1 a local search follows whenever a move qualifies, so the rate of 1/3
    // measured below is the share of calls that make a full stopping move.
    p_local_search = 1.0f;
    profile({{100, {1}}});
    for (std::int32_t k = 1; k <= 8; ++k) {
        xmcoeffx(k) = dmcoeff(k) = mcoeff(1, 1, 1, k) = 1.0f;
    }
    const int calls = 30000;
    for (int n = 0; n < calls; ++n) TRANSIT();
    EXPECT_NEAR(oldbag / double(calls), 1.0 / 3, 0.015);
}

TEST_F(Transit, CrossSectionMoveSkipsPointsOutsideTheBeamAndTheWindow) {
    struct Case {
        std::string name;
        std::int32_t points;
        float e0, emin, emax;
        std::vector<float> draws;
        // The two flags differ because a point that is drawn but refused still leads to a rebuild.
        // Only a table too short to draw from skips it.
        bool changes, rebuilds;
    };
    // A 30-point table at 100 keV steps: u picks point int(18 u) + 11.
    const std::vector<Case> cases = {
        {"point 28 above the beam energy", 30, 2000, 1e-32f, 1e32f, {0.99f}, false, true},
        {"point 11 below the window", 30, 1e32f, 1500, 1e32f, {0.01f}, false, true},
        {"point 20 above the window", 30, 2500, 1e-32f, 1200, {0.5f}, false, true},
        {"point 20 inside", 30, 2500, 1000, 2000, {0.5f, 0.5f, 0.9f, 0.9f}, true, true},
        {"a table of 12 points", 12, 1e32f, 1e-32f, 1e32f, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(1);
        var_move = 0.25f;
        cross_section(c.points, 1.0f);
        e0max = c.e0;
        fit_sigma_emin = c.emin;
        fit_sigma_emax = c.emax;
        scripted(c.draws);
        gauss_always(1.0f);
        TRANSIT_XNR();
        EXPECT_EQ(next, c.draws.size());
        EXPECT_EQ(recalc_nonrut, c.rebuilds ? 1 : 0);
        for (std::int32_t k = 1; k <= c.points; ++k) {
            // Only the drawn point moves when no neighbour draw is below 0.5: by
            // sqrt(0.25) times 0.02 of a flat table.
            const float expected = c.changes && k == 20 ? 1.01f : 1.0f;
            EXPECT_FLOAT_EQ(ynr(k, 1, 1), expected) << k;
        }
    }
}

TEST_F(Transit, CrossSectionValuesNeverDropBelowTheFloor) {
    make(1);
    var_move = 1.0f;
    cross_section(120, 1.0f);
    // Odd points start only a factor of ten above the floor of 1e-20, next to neighbours of 1. A
    // step scaled by such neighbours could carry them far below zero if nothing held them up.
    for (std::int32_t k = 1; k <= 120; k += 2) ynr(k, 1, 1) = 1e-19f;
    bool moved = false;
    for (int n = 0; n < 10000; ++n) {
        TRANSIT_XNR();
        for (std::int32_t k = 1; k <= 120; ++k) {
            ASSERT_GE(ynr(k, 1, 1), 1e-20f) << k;
            ASSERT_TRUE(std::isfinite(ynr(k, 1, 1)));
        }
        moved = moved || ynr(60, 1, 1) != 1.0f;
    }
    // The drawn points start at 11, and even with their neighbours they do not reach down to point
    // 8.
    for (std::int32_t k = 1; k <= 8; ++k) {
        EXPECT_EQ(ynr(k, 1, 1), k % 2 == 1 ? 1e-19f : 1.0f) << "the first points never move";
    }
    EXPECT_TRUE(moved);
}

TEST_F(Transit, FormulaMoveKeepsToTheFittedValues) {
    make(1);
    flagformula = true;
    nvals_formula = 4;
    profile({{100, {1}}});
    // Start values of 11 to 21 are distinct and far from 0, so a change in any position shows up.
    for (std::int32_t k = 1; k <= 11; ++k) vals_formula(k) = 10.0f + static_cast<float>(k);
    std::vector<bool> moved(12, false);
    for (int n = 0; n < 10000; ++n) {
        // Alternating the two entries covers the block both as part of the main move and on its
        // own.
        if (n % 2 == 0) {
            TRANSIT();
        } else {
            TRANSIT_FORMULA();
        }
        for (std::int32_t k = 1; k <= 11; ++k) moved[k] = moved[k] || vals_formula(k) != 10.0f + k;
    }
    // With four fitted values only 2 to 4 may change: the first is fixed, and those from 5 on lie
    // beyond nvals_formula.
    EXPECT_FALSE(moved[1]);
    for (std::int32_t k = 2; k <= 4; ++k) EXPECT_TRUE(moved[k]) << k;
    for (std::int32_t k = 5; k <= 11; ++k) EXPECT_FALSE(moved[k]) << k;
    // The largest uniform deviate still picks the last fitted value; a lone depth value
    // has nothing to move and takes no draw.
    scripted({random_uniform(2147483562)});
    gauss_always(1.0f);
    TRANSIT_FORMULA();
    EXPECT_NE(vals_formula(4), 14.0f);
    EXPECT_EQ(vals_formula(5), 15.0f);
    nvals_formula = 1;
    scripted({});
    TRANSIT_FORMULA();
}

TEST_F(Transit, RoughnessStaysInItsRange) {
    make(1);
    var_move = 1.0f;
    profile({{100, {1}}, {40, {1}}, {900, {1}}});
    for (std::int32_t k = 1; k <= 4; ++k) {
        rough_sw(k) = 1;
        rough_npar(k) = 2;
        for (std::int32_t l = 1; l <= 3; ++l) roughvar(k, l) = 1;
    }
    // Kind 1 is bounded by half the thickness of its own layer, so it starts at 0.3 of it: for the
    // layer of 40 that is 12, under a limit of 20.
    for (std::int32_t l = 1; l <= 3; ++l) roughpar(1, l) = 0.3f * thick(l);
    for (std::int32_t k = 2; k <= 4; ++k) roughpar(k, 1) = roughpar(k, 2) = 0.01f;
    roughpar(2, 3) = -7.0f;  // beyond the kind's values: never touched
    for (int n = 0; n < 10000; ++n) {
        TRANSIT_ROUGH();
        // Kind 1 is checked in all three layers although rough_npar is 2, since its values belong
        // to layers; the other kinds have two values each, which must stay above 0.
        for (std::int32_t l = 1; l <= 3; ++l) {
            ASSERT_GE(roughpar(1, l), 0.0f) << l;
            ASSERT_LE(roughpar(1, l), 0.5f * thick(l)) << l;
        }
        for (std::int32_t k = 2; k <= 4; ++k) {
            ASSERT_GT(roughpar(k, 1), 0.0f) << k;
            ASSERT_GT(roughpar(k, 2), 0.0f) << k;
        }
    }
    EXPECT_EQ(roughpar(2, 3), -7.0f);
    EXPECT_NE(roughpar(3, 2), 0.01f);
}

TEST_F(Transit, DensitiesStayWithinHalfAndTwiceTheirReference) {
    make(2);
    var_move = 1.0f;
    molnsub(1) = 2;
    molatrho(1, 1) = 4.0f;
    molatrho(1, 2) = 9.0f;
    // The references 4 and 9 are set before the first move, so the bounds stay at 2 to 8 and 4.5
    // to 18 however far the densities wander.
    moldensi = molatrho;
    nmoldens_var = 1;
    i_moldens_var(1) = 1;
    nj_moldens_var(1) = 2;
    j_moldens_var(1, 1) = 1;
    j_moldens_var(1, 2) = 2;
    bool low = false, high = false;
    for (int n = 0; n < 10000; ++n) {
        TRANSIT_MOLDENS();
        for (std::int32_t p = 1; p <= 2; ++p) {
            const float r = moldensi(1, p);
            ASSERT_GE(molatrho(1, p), 0.5f * r);
            ASSERT_LE(molatrho(1, p), 2.0f * r);
            // Exact equality shows that a step past a bound ends on the bound; the run has to meet
            // both ends.
            low = low || molatrho(1, p) == 0.5f * r;
            high = high || molatrho(1, p) == 2.0f * r;
        }
    }
    EXPECT_TRUE(low);
    EXPECT_TRUE(high);
}

TEST_F(Transit, EachFittedEntryMovesInOneCallInFive) {
    struct Case {
        std::string name;
        void (*move)();
    };
    for (const Case& c : {Case{"atoms", TRANSIT_MOLCOMP}, Case{"parts", TRANSIT_MOLSUBCOMP},
                          Case{"densities", TRANSIT_MOLDENS}}) {
        SCOPED_TRACE(c.name);
        make(2);
        // Molecule 1: two parts of two atoms each; only atom 2 of part 1, part 2 and the
        // density of part 2 are fitted. Molecule 2 is fitted in nothing.
        for (std::int32_t m = 1; m <= 2; ++m) {
            molnsub(m) = 2;
            for (std::int32_t p = 1; p <= 2; ++p) {
                molnats(m, p) = 2;
                for (std::int32_t a = 1; a <= 2; ++a) molcomp(m, p, a) = 0.5f;
                molsubcomp(m, p) = 0.5f;
                molatrho(m, p) = 5.0f;
            }
        }
        molcompi = molcomp;
        molsubcompi = molsubcomp;
        moldensi = molatrho;
        nmolcomp_var = nmolsubcomp_var = nmoldens_var = 1;
        i_molcomp_var(1) = i_molsubcomp_var(1) = i_moldens_var(1) = 1;
        nj_molcomp_var(1, 1) = 1;
        j_molcomp_var(1, 1, 1) = 2;
        nj_molsubcomp_var(1) = nj_moldens_var(1) = 1;
        j_molsubcomp_var(1, 1) = j_moldens_var(1, 1) = 2;
        const int calls = 100000;
        int changed = 0;
        for (int n = 0; n < calls; ++n) {
            // Each call starts again from the same values. Without this an entry that moved once
            // would count as changed in all later calls.
            molcomp(1, 1, 1) = molcomp(1, 1, 2) = 0.5f;
            molsubcomp(1, 1) = molsubcomp(1, 2) = 0.5f;
            molatrho(1, 2) = 5.0f;
            c.move();
            // One test serves the three moves, because each changes only its own array and leaves
            // the other two comparisons false.
            const bool moved =
                molcomp(1, 1, 2) != 0.5f || molsubcomp(1, 2) != 0.5f || molatrho(1, 2) != 5.0f;
            changed += moved ? 1 : 0;
        }
        EXPECT_NEAR(changed / double(calls), 0.2, 0.01);
        // Molecule 2 is in no list of fitted entries, and the density of part 1 of molecule 1 is
        // not listed either, so these must keep their exact start values.
        for (std::int32_t p = 1; p <= 2; ++p) {
            EXPECT_EQ(molsubcomp(2, p), 0.5f);
            EXPECT_EQ(molatrho(2, p), 5.0f);
            for (std::int32_t a = 1; a <= 2; ++a) EXPECT_EQ(molcomp(2, p, a), 0.5f);
        }
        EXPECT_EQ(molatrho(1, 1), 5.0f);
    }
}

TEST_F(Transit, ThicknessMoveTouchesOneLayerAndItsNeighbours) {
    make(1);
    ivar_thick = 1;
    thick_min = 1.0f;
    std::vector<Lay> start(14, Lay{100, {1}});
    int with_neighbours = 0;
    for (int n = 0; n < 10000; ++n) {
        profile(start);
        TRANSIT();
        std::vector<std::int32_t> changed;
        for (std::int32_t l = 1; l <= 14; ++l) {
            if (thick(l) != 100.0f) changed.push_back(l);
        }
        // A move may change the chosen layer and the one on either side. The span of at most 2
        // rules out three layers scattered over the profile.
        ASSERT_LE(changed.size(), 3u);
        if (!changed.empty()) {
            ASSERT_LE(changed.back() - changed.front(), 2);
        }
        with_neighbours += changed.size() > 1 ? 1 : 0;
    }
    // The standard error over 10000 calls is 0.004, a fifth of the tolerance.
    EXPECT_NEAR(with_neighbours / 10000.0, 0.2, 0.02);
    // The last layer: it and the one above.
    profile(start);
    gauss_always(1.0f);
    scripted({0.1f, 0.99f, 0.5f, 0.9f, 0.5f});
    TRANSIT();
    EXPECT_EQ(next, 5u);
    for (std::int32_t l = 1; l <= 12; ++l) EXPECT_EQ(thick(l), 100.0f) << l;
    // With var_move = 0.25 and a Gaussian of 1 the step is 0.25^0.7 * 100 = 37.89. Layer 14 grows
    // to 137.89, layer 13 gives up half the step and ends at 81.05, and the total rises to
    // 1418.95.
    const double d = std::pow(0.25, 0.7) * 100;
    EXPECT_NEAR(thick(14), 100 + d, 1e-3);
    EXPECT_NEAR(thick(13), 100 - d / 2.0, 1e-3);
    EXPECT_NEAR(thick_int(14), 1400 + d / 2.0, 1e-2);
}

// With every molecule of kind D, a layer whose molecule is emptied has no plain molecule to fill
// it, so the move must still leave exactly one at 1. A count of 0 would be an empty layer, a count
// of 2 one that sums to 2.
TEST_F(Transit, LayerCompositionWithOnlyKindDMoleculesKeepsOneAlone) {
    make(3);
    kind_d({1, 2, 3});
    var_move = 1.0f;
    profile({{100, {1, 0, 0}}, {100, {0, 1, 0}}, {100, {0, 0, 1}}, {100, {0, 0, 1}}});
    std::vector<int> seen(4, 0);
    for (int n = 0; n < 10000; ++n) {
        TRANSIT_LAYCOMP();
        for (std::int32_t l = 1; l <= 4; ++l) {
            int ones = 0;
            for (std::int32_t m = 1; m <= 3; ++m) {
                ASSERT_TRUE(molamnt(m, l) == 0.0f || molamnt(m, l) == 1.0f);
                ones += molamnt(m, l) == 1.0f ? 1 : 0;
                if (molamnt(m, l) == 1.0f) ++seen[m];
            }
            ASSERT_EQ(ones, 1) << "layer " << l;
        }
    }
    for (std::int32_t m = 1; m <= 3; ++m) EXPECT_GT(seen[m], 0) << m;
}

TEST_F(Transit, LayerCompositionEmptiedOfItsMoleculeBecomesAMixture) {
    make(3);
    kind_d({1});
    var_move = 1.0f;
    profile({{100, {1, 0, 0}}});
    // One move on layer 1: molecule 1 picked and emptied; the others start from 0, so a
    // multiplicative step keeps them there and they end in equal shares.
    gauss_always(0.3f);
    scripted({0.1f, 0.5f, 0.1f, 0.01f, 0.2f, 0.2f});
    TRANSIT_LAYCOMP();
    EXPECT_EQ(next, 6u);
    EXPECT_EQ(molamnt(1, 1), 0.0f);
    // Molecules 2 and 3 both stay at 0, so there is no sum to scale by and the layer is shared out
    // as 1/2 each.
    EXPECT_FLOAT_EQ(molamnt(2, 1), 0.5f);
    EXPECT_FLOAT_EQ(molamnt(3, 1), 0.5f);
}

TEST_F(Transit, PartialKindDMoleculeIsSaidAndMadeWhole) {
    make(2);
    kind_d({2});
    profile({{100, {0.5f, 0.5f}}});
    std::ostringstream out;
    auto* old = set_console(&out);
    const std::string log = ::testing::TempDir() + "transit_partial.log";
    ASSERT_TRUE(samplelog::open(log));
    // One move, layer 1, molecule 2 picked.
    scripted({0.1f, 0.5f, 0.1f, 0.01f});
    TRANSIT_LAYCOMP();
    // The log is closed before it is read back, so that its text is complete in the file, and the
    // console is given back before the local stream goes out of scope.
    samplelog::close();
    set_console(old);
    EXPECT_EQ(molamnt(2, 1), 1.0f);
    EXPECT_EQ(molamnt(1, 1), 0.0f);
    std::ifstream in(log);
    std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The console and the log must carry the same single line: a blank, the word, a blank, then
    // the amount found before the molecule was made whole, here 0.5.
    for (const std::string& text : {out.str(), logged}) {
        ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_EQ(text.substr(0, 10), " partialD ") << text;
        std::istringstream words(text);
        std::string word;
        float value = 0;
        words >> word >> value;
        EXPECT_EQ(word, "partialD");
        EXPECT_FLOAT_EQ(value, 0.5f);
    }
    std::remove(log.c_str());
}

TEST_F(Transit, HowOftenTheLayerCompositionMoveRuns) {
    struct Case {
        std::string name;
        bool chain, rare;
        double fraction;
    };
    // The rare switch lowers the rate only in annealing, from every call to one in ten; the chain
    // is at one in ten either way.
    for (const Case& c :
         {Case{"annealing", false, false, 1.0}, Case{"annealing, rare", false, true, 0.1},
          Case{"chain", true, false, 0.1}, Case{"chain, rare", true, true, 0.1}}) {
        SCOPED_TRACE(c.name);
        make(3);
        ivar_comp = 1;
        laycomp_rare = c.rare;
        const std::vector<Lay> start = {{100, {0.3f, 0.3f, 0.4f}}};
        // A move that runs in every call needs few calls to show it. A rate of 0.1 needs 100000,
        // which brings its standard error to about 0.001.
        const int calls = c.fraction == 1.0 ? 1000 : 100000;
        int changed = 0;
        for (int n = 0; n < calls; ++n) {
            profile(start);
            if (c.chain) {
                TRANSIT_MCMC();
            } else {
                TRANSIT();
            }
            // A layer-composition move is recognised by its effect on molecule 3, so the start
            // profile has to be laid down again before each call.
            changed += molamnt(3, 1) != 0.4f ? 1 : 0;
        }
        EXPECT_NEAR(changed / double(calls), c.fraction, 0.01);
    }
}

TEST_F(Transit, ChainMoveStartsWithTheRoughness) {
    make(1);
    profile({{100, {1}}});
    rough_sw(2) = 1;
    rough_npar(2) = 1;
    roughvar(2, 1) = 1;
    roughpar(2, 1) = 0.5f;
    // The same settings go through both entries: the main move leaves the roughness alone although
    // its switch is on, and a single chain move changes it.
    TRANSIT();
    EXPECT_EQ(roughpar(2, 1), 0.5f);
    TRANSIT_MCMC();
    EXPECT_NE(roughpar(2, 1), 0.5f);
}

TEST_F(Transit, SameSeedsSameMoves) {
    auto run = [this](std::int32_t s1, std::int32_t s2) {
        // full_profile() calls make(), which sets its own seeds and clears rgauss_saved, so the
        // seeds of this run have to be set afterwards.
        full_profile();
        seed1 = s1;
        seed2 = s2;
        std::vector<std::pair<qvr::testing::ProfileState, std::vector<float>>> states;
        for (int n = 0; n < 1000; ++n) {
            TRANSIT();
            states.emplace_back(state(), fitted_values());
        }
        return states;
    };
    const auto a = run(12345, 67890);
    const auto b = run(12345, 67890);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t n = 0; n < a.size(); ++n) {
        // The states are compared exactly, without a tolerance: the same seeds must give the same
        // floats after each of the 1000 calls.
        ASSERT_EQ(a[n].first, b[n].first) << "call " << n;
        ASSERT_EQ(a[n].second, b[n].second) << "call " << n;
    }
    const auto c = run(54321, 67890);
    // The other seed must show in the profile after the first call, and in the fitted values by
    // the last; otherwise equal runs would prove nothing about the seeds.
    EXPECT_NE(a.front().first, c.front().first);
    EXPECT_NE(a.back().second, c.back().second);
}

}  // namespace
