// Changes of the number of layers: how often each kind of change happens on a five-layer
// profile of distinct layers, classified from the layer structure the call leaves, and the
// edge cases with scripted draws.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/fitting/tests/transit_fixture.hpp"
#include "engine/fitting/transit_latent.hpp"

using namespace qvr;
using qvr::testing::Lay;

namespace {

// Drives the moves that change the number of layers, through TRANSIT_JOINSPLIT and, for a layer
// given by the caller, TRANSIT_JOIN, and judges them by the profile arrays they leave. Each test
// calls make() before it touches an array, since that allocates the arrays and resets the global
// switches, which one case would otherwise hand to the next. The frequency test runs on the engine
// generator and sorts the outcomes by their layer structure. The others script the uniform draws,
// so the resulting thicknesses, amounts and limits can be worked out by hand.
class JoinSplit : public qvr::testing::TransitSample {};

// The tolerance of 1e-6 lets a whole layer still count after its amounts were rescaled in float
// arithmetic.
bool pure(std::int32_t l, std::int32_t m) {
    return std::fabs(molamnt(m, l) - 1.0f) < 1e-6f;
}

// Molecules of layer l with an amount of about one half.
std::vector<std::int32_t> halves(std::int32_t l) {
    std::vector<std::int32_t> h;
    for (std::int32_t m = 1; m <= nmols; ++m) {
        // Numbers are collected in ascending order, so of two entries h[1] is the higher; the
        // frequency test relies on this to find the substrate, molecule 5, in second place. A
        // layer of 0.5 of molecule 4 and 0.5 of molecule 5 gives {4, 5}.
        if (std::fabs(molamnt(m, l) - 0.5f) < 1e-6f) h.push_back(m);
    }
    return h;
}

// No two neighbours of the start profile share a molecule, so each change leaves a mark of its
// own: a layer fewer, two equal pure neighbours, or a half-and-half layer. The generator runs on
// from the seeds of make(), so the counts repeat. With 100000 calls the standard error of a rate
// of 0.5 is about 0.0016, a sixth of the tolerance.
TEST_F(JoinSplit, FrequenciesOfTheFourChanges) {
    make(5);
    nlay_fitmax = 10;
    f_substrate = true;
    substrate_mol = 5;
    var_move = 0.25f;
    const std::vector<Lay> start = {{100, {1, 0, 0, 0, 0}},
                                    {200, {0, 1, 0, 0, 0}},
                                    {300, {0, 0, 1, 0, 0}},
                                    {400, {0, 0, 0, 1, 0}},
                                    {5000, {0, 0, 0, 0, 1}}};
    const int calls = 100000;
    int joins = 0, splits = 0, inserts = 0, substrate = 0, non_join = 0;
    for (int c = 0; c < calls; ++c) {
        // Every call starts from the same five layers; changes that piled up could no longer be
        // told apart by the layer count.
        profile(start);
        TRANSIT_JOINSPLIT();
        std::int32_t n = driver_state::nlays;
        if (n == 4) {
            ++joins;
            continue;
        }
        // Joins have left the loop by now, so the substrate rate is taken over the other calls,
        // about 50000 of the 100000.
        ++non_join;
        ASSERT_TRUE(pure(n, 5));
        // A new layer above the substrate is half the substrate molecule.
        const auto h = halves(n - 1);
        // A substrate layer can come on top of a split or an insert in the same call. Dropping it
        // from n lets the rest be judged alone: a split plus a substrate layer has seven layers
        // and is checked as six.
        if (h.size() == 2 && h[1] == 5) {
            ++substrate;
            --n;
        }
        bool split = false;
        bool insert = false;
        for (std::int32_t l = 1; l < n; ++l) {
            // A split of layer 2 leaves the molecules 1, 2, 2, 3, 4, 5, and the pair 2, 2 gives it
            // away. Molecule 5 stays out of the search because it marks the substrate.
            for (std::int32_t m = 1; m <= 4; ++m) split = split || (pure(l, m) && pure(l + 1, m));
            const auto hl = halves(l);
            // An insert between layers 2 and 3 shows as the halves {2, 3}; a pair that holds
            // molecule 5 belongs to the substrate count.
            insert = insert || (hl.size() == 2 && hl[1] != 5);
        }
        ASSERT_EQ(n, split || insert ? 6 : 5);
        splits += split ? 1 : 0;
        inserts += insert ? 1 : 0;
    }
    EXPECT_NEAR(joins / double(calls), 0.50, 0.01);
    EXPECT_NEAR(splits / double(calls), 0.10, 0.01);
    EXPECT_NEAR(inserts / double(calls), 0.40, 0.01);
    EXPECT_NEAR(substrate / double(non_join), 0.05, 0.005);
}

// One scripted call: setup runs after make(), and check gets the profile as it stood between setup
// and the call.
struct EdgeCase {
    std::string name;
    std::int32_t molecules;
    std::function<void(JoinSplit&)> setup;
    // Must list exactly the draws the call takes: one too many fails in the scripted generator,
    // one too few in the comparison of next with the size.
    std::vector<float> draws;
    std::function<void(const qvr::testing::ProfileState& before)> check;
};

TEST_F(JoinSplit, EdgeCases) {
    const std::vector<EdgeCase> cases = {
        {"two layers, a join draw: nothing, one draw",
         2,
         [](JoinSplit& t) {
             // The draw of 0.3 is below 0.5 and asks for a join, but here the lower of the two
             // layers is the substrate. The call gives up before it draws a position.
             t.profile({{100, {1, 0}}, {200, {0, 1}}});
             f_substrate = true;
             substrate_mol = 2;
         },
         {0.3f},
         [](const auto& before) {
             EXPECT_EQ(JoinSplit::state(), before);
             EXPECT_FALSE(chain_flags::move_made);
         }},
        {"at the cap, a split and a substrate draw: nothing",
         2,
         [](JoinSplit& t) {
             t.profile({{100, {1, 0}}, {200, {0.5f, 0.5f}}, {300, {0, 1}}});
             // The cap equals the present three layers. The draws of 0.1 and 0.001 would grant a
             // split and a substrate layer, yet neither is made and no position or thickness is
             // drawn.
             nlay_fitmax = 3;
             f_substrate = true;
             substrate_mol = 2;
         },
         {0.7f, 0.1f, 0.001f},
         [](const auto& before) {
             EXPECT_EQ(JoinSplit::state(), before);
             EXPECT_FALSE(chain_flags::move_made);
         }},
        {"join onto a kind-D layer: that molecule alone",
         3,
         [](JoinSplit& t) {
             t.kind_d({2, 3});
             // The plain mean of layers 1 and 2 would be half molecule 1 and half molecule 3.
             // Molecule 3 is of kind D and cannot be partial, so it takes the whole layer.
             t.profile({{100, {1, 0, 0}}, {100, {0, 0, 1}}, {100, {1, 0, 0}}});
         },
         {0.1f, 0.1f},
         [](const auto&) {
             ASSERT_EQ(driver_state::nlays, 2);
             EXPECT_EQ(molamnt(3, 1), 1.0f);
             EXPECT_EQ(molamnt(1, 1), 0.0f);
             EXPECT_EQ(thick(1), 200.0f);
             EXPECT_TRUE(chain_flags::move_made);
         }},
        {"join of two kind-D layers: the first of the list, not the lowest number",
         3,
         [](JoinSplit& t) {
             // Both kind-D molecules have a mean of 0.5, so only their order in the list decides,
             // and 3 stands before 2.
             t.kind_d({3, 2});
             t.profile({{100, {0, 1, 0}}, {100, {0, 0, 1}}, {100, {1, 0, 0}}});
         },
         {0.1f, 0.1f},
         [](const auto&) {
             EXPECT_EQ(molamnt(3, 1), 1.0f);
             EXPECT_EQ(molamnt(2, 1), 0.0f);
         }},
        {"join: thickness-weighted means, deeper layers move up",
         2,
         [](JoinSplit& t) {
             // The means are (20 + 180) / 400 = 0.5 for molecule 1 and (80 + 120) / 400 = 0.5 for
             // molecule 2. The limits follow the same weights: (100 + 1500) / 400 = 4 for the
             // thickness.
             t.profile({{100, {0.2f, 0.8f}}, {300, {0.6f, 0.4f}}, {700, {0, 1}}});
             sl_thick(1) = 1.0f;
             sl_thick(2) = 5.0f;
             sl_thick(3) = 9.0f;
             sl_molamnt(1, 1) = 0.01f;
             sl_molamnt(1, 2) = 0.05f;
             sl_molamnt(2, 3) = 0.07f;
         },
         {0.1f, 0.1f},
         [](const auto&) {
             ASSERT_EQ(driver_state::nlays, 2);
             EXPECT_FLOAT_EQ(thick(1), 400.0f);
             EXPECT_FLOAT_EQ(molamnt(1, 1), (0.2 * 100 + 0.6 * 300) / 400);
             EXPECT_FLOAT_EQ(molamnt(2, 1), (0.8 * 100 + 0.4 * 300) / 400);
             EXPECT_FLOAT_EQ(sl_thick(1), (1.0 * 100 + 5.0 * 300) / 400);
             EXPECT_FLOAT_EQ(sl_molamnt(1, 1), (0.01 * 100 + 0.05 * 300) / 400);
             EXPECT_FLOAT_EQ(thick(2), 700.0f);
             EXPECT_FLOAT_EQ(sl_thick(2), 9.0f);
             EXPECT_FLOAT_EQ(sl_molamnt(2, 2), 0.07f);
         }},
        {"split: both parts at least thick_min, their sum above the old layer",
         2,
         [](JoinSplit& t) {
             thick_min = 10.0f;
             // The share of 0.999 gives the lower part 999 and leaves 1 for the upper, which is
             // raised to thick_min = 10. The sum is then 1009, and the limit of 50 is divided by
             // the final thicknesses into 0.5 and 49.95.
             t.profile({{100, {1, 0}}, {1000, {0.3f, 0.7f}}, {200, {0, 1}}, {300, {1, 0}}});
             sl_thick(2) = 50.0f;
         },
         {0.7f, 0.1f, 0.5f, 0.999f},
         [](const auto&) {
             ASSERT_EQ(driver_state::nlays, 5);
             EXPECT_FLOAT_EQ(thick(2), 10.0f);
             EXPECT_NEAR(thick(3), 999.0f, 1e-3f);
             EXPECT_GT(thick(2) + thick(3), 1000.0f);
             EXPECT_NEAR(sl_thick(2), 50.0 * 10 / 1000, 1e-5);
             EXPECT_NEAR(sl_thick(3), 50.0 * 999 / 1000, 1e-3);
             EXPECT_EQ(molamnt(1, 3), 0.3f);
             EXPECT_EQ(thick(4), 200.0f);
             EXPECT_EQ(thick(5), 300.0f);
             EXPECT_TRUE(chain_flags::move_made);
         }},
        {"substrate alone: a first layer of 1 to 5 thick_min",
         3,
         [](JoinSplit& t) {
             thick_min = 10.0f;
             f_substrate = true;
             substrate_mol = 3;
             // The last draw of 0.5 gives (4 * 0.5 + 1) * 10 = 30. With no layer above to copy,
             // the new layer is the mean of the substrate and an equal mixture of all three
             // molecules: 1/6, 1/6 and 2/3. Its limits are a hundredth of its values.
             t.profile({{5000, {0, 0, 1}}});
         },
         {0.7f, 0.5f, 0.01f, 0.5f},
         [](const auto&) {
             ASSERT_EQ(driver_state::nlays, 2);
             EXPECT_FLOAT_EQ(thick(1), 30.0f);
             EXPECT_FLOAT_EQ(sl_thick(1), 0.3f);
             EXPECT_FLOAT_EQ(molamnt(1, 1), (0 + 1.0 / 3) / 2);
             EXPECT_FLOAT_EQ(molamnt(3, 1), (1 + 1.0 / 3) / 2);
             EXPECT_FLOAT_EQ(sl_molamnt(3, 1), (1 + 1.0 / 3) / 200);
             EXPECT_EQ(thick(2), 5000.0f);
             EXPECT_EQ(molamnt(3, 2), 1.0f);
         }},
        {"split, then a new layer above the substrate from the layer above it",
         2,
         [](JoinSplit& t) {
             f_substrate = true;
             substrate_mol = 2;
             // The split halves layer 1 into 200 and 200. The lower half is then the layer above
             // the substrate, so the last draw of 0.6 gives 1.3 * 200 = 260 and a limit of 1.3 * 4
             // = 5.2.
             t.profile({{400, {1, 0}}, {5000, {0, 1}}});
             sl_thick(1) = 8.0f;
             sl_molamnt(1, 1) = 0.02f;
         },
         {0.7f, 0.1f, 0.3f, 0.5f, 0.01f, 0.6f},
         [](const auto&) {
             ASSERT_EQ(driver_state::nlays, 4);
             EXPECT_FLOAT_EQ(thick(2), 200.0f);
             EXPECT_FLOAT_EQ(sl_thick(2), 4.0f);
             // (1.75 u + 0.25) times the layer above, its limit in proportion.
             EXPECT_FLOAT_EQ(thick(3), 260.0f);
             EXPECT_FLOAT_EQ(sl_thick(3), 5.2f);
             EXPECT_FLOAT_EQ(molamnt(1, 3), 0.5f);
             EXPECT_FLOAT_EQ(molamnt(2, 3), 0.5f);
             EXPECT_FLOAT_EQ(sl_molamnt(1, 3), 0.02f);
             EXPECT_EQ(thick(4), 5000.0f);
             EXPECT_EQ(molamnt(2, 4), 1.0f);
         }},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets whatever the previous case changed, such as nlay_fitmax = 3 or the kind-D list,
        // so it has to come before setup.
        make(c.molecules);
        c.setup(*this);
        const auto before = state();
        scripted(c.draws);
        TRANSIT_JOINSPLIT();
        EXPECT_EQ(next, c.draws.size());
        c.check(before);
    }
}

// The new layer gets max((0.49 f * f + 0.01) * thinner, thick_min), and each neighbour gives up
// half of it but stays at thick_min or more. For 300 and 300 with f = 0.5 that is 0.1325 * 300 =
// 39.75, and both neighbours end at 280.125.
TEST_F(JoinSplit, InsertTakesItsThicknessFromTheThinnerNeighbour) {
    struct Case {
        float above, below, f;
    };
    // The thinner neighbour above or below, the smallest and largest share, and a neighbour
    // that thick_min holds up.
    for (const Case& c : {Case{200, 800, 0.0001f}, Case{200, 800, 0.9999f}, Case{900, 300, 0.9999f},
                          Case{12, 800, 0.9999f}, Case{300, 300, 0.5f}}) {
        SCOPED_TRACE(std::to_string(c.above) + " " + std::to_string(c.below) + " " +
                     std::to_string(c.f));
        make(3);
        thick_min = 10.0f;
        profile(
            {{500, {1, 0, 0}}, {c.above, {0, 1, 0}}, {c.below, {0, 0.2f, 0.8f}}, {999, {1, 0, 0}}});
        sl_thick(2) = 4.0f;
        sl_thick(3) = 6.0f;
        sl_molamnt(2, 2) = 0.1f;
        sl_molamnt(2, 3) = 0.3f;
        // Not a join, an insert, after layer 2 (v = 1).
        scripted({0.7f, 0.5f, 0.75f, c.f});
        TRANSIT_JOINSPLIT();
        ASSERT_EQ(driver_state::nlays, 5);
        const double thinner = std::min(c.above, c.below);
        const double m = thick(3);
        EXPECT_GE(m, thick_min);
        EXPECT_GE(m, 0.01 * thinner * (1 - 1e-5));
        EXPECT_LE(m, std::max(0.5 * thinner, double(thick_min)) * (1 + 1e-5));
        EXPECT_NEAR(m, std::max((0.49 * c.f * c.f + 0.01) * thinner, 10.0), 1e-3);
        // For the neighbour of 12 the new layer is 10, so 12 - 5 = 7 is raised to 10 and the total
        // thickness grows.
        const double t1 = std::max(c.above - m / 2, 10.0);
        const double t3 = std::max(c.below - m / 2, 10.0);
        EXPECT_NEAR(thick(2), t1, 1e-3);
        EXPECT_NEAR(thick(4), t3, 1e-3);
        EXPECT_NEAR(sl_thick(2), 4.0 * t1 / c.above, 1e-4);
        EXPECT_NEAR(sl_thick(4), 6.0 * t3 / c.below, 1e-4);
        // Limits are averaged with weights 1/t, so the thinner neighbour counts more. The
        // thickness limit is averaged relative to each thickness, then scaled by m: for 300 and
        // 300 the relative limits 4/300 and 6/300 give 39.75 / 60 = 0.6625.
        const double w = 1 / t1 + 1 / t3;
        EXPECT_NEAR(sl_thick(3), m * (sl_thick(2) / (t1 * t1) + sl_thick(4) / (t3 * t3)) / w, 1e-4);
        EXPECT_NEAR(sl_molamnt(2, 3), (0.1 / t1 + 0.3 / t3) / w, 1e-6);
        // The amounts are a plain mean whatever the thicknesses: (1 + 0.2) / 2 = 0.6 and (0 + 0.8)
        // / 2 = 0.4.
        EXPECT_FLOAT_EQ(molamnt(2, 3), 0.6f);
        EXPECT_FLOAT_EQ(molamnt(3, 3), 0.4f);
        EXPECT_EQ(thick(5), 999.0f);
        EXPECT_TRUE(chain_flags::move_made);
    }
}

TEST_F(JoinSplit, JoinOfAGivenLayer) {
    struct Case {
        std::int32_t a;
        bool merged;
    };
    // Layer a is merged with the one below it, so of four layers the last has no partner, and 0 is
    // no layer at all.
    for (const Case& c : {Case{2, true}, Case{3, true}, Case{4, false}, Case{0, false}}) {
        SCOPED_TRACE(c.a);
        make(2);
        kind_d({2});
        profile({{100, {1, 0}}, {100, {1, 0}}, {300, {0.4f, 0.6f}}, {500, {0, 1}}});
        // A partial kind-D amount in the merged layer still makes it that molecule alone.
        molamnt(1, 3) = 1.0f;
        // Layer 3 is now molecule 1 alone, so joining layers 2 and 3 involves no kind-D molecule
        // and tests the plain means.
        molamnt(2, 3) = 0.0f;
        sl_thick(2) = 2.0f;
        sl_thick(3) = 6.0f;
        sl_thick(4) = 7.0f;
        const auto before = state();
        // An empty script makes any uniform draw a failure: the layer is given, so the join has
        // nothing to choose.
        scripted({});
        std::int32_t a = c.a;
        TRANSIT_JOIN(a);
        EXPECT_EQ(chain_flags::move_made, c.merged);
        if (!c.merged) {
            EXPECT_EQ(state(), before);
            continue;
        }
        ASSERT_EQ(driver_state::nlays, 3);
        if (c.a == 2) {
            EXPECT_FLOAT_EQ(thick(2), 400.0f);
            EXPECT_FLOAT_EQ(sl_thick(2), (2.0 * 100 + 6.0 * 300) / 400);
            EXPECT_FLOAT_EQ(molamnt(1, 2), 1.0f);
            EXPECT_FLOAT_EQ(thick(3), 500.0f);
            EXPECT_FLOAT_EQ(sl_thick(3), 7.0f);
        } else {
            // Molecule 2 has a mean of 500 / 800 = 0.625 here and is still made whole.
            EXPECT_FLOAT_EQ(thick(3), 800.0f);
            EXPECT_EQ(molamnt(2, 3), 1.0f);
            EXPECT_EQ(molamnt(1, 3), 0.0f);
        }
    }
}

}  // namespace
