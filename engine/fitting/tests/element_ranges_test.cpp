// Technique element ranges and the shuffled visiting orders, with the draws scripted through
// the fitting seam.
#include "engine/fitting/element_ranges.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/physics/random.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

using namespace qvr;

namespace {

// Checks which elements a technique loops over and how the layer and molecule orders are shuffled,
// with all inputs and results held in global state. SetUp allocates that state afresh for each
// test and TearDown releases it. Draws reach the shuffles through the seam's R, which either
// counts real random numbers or replays a script. The layer order restarts from 1..nlay on each
// call, while the molecule order carries on from what imol already holds.
class ElementRanges : public ::testing::Test {
  protected:
    int draws = 0;

    void SetUp() override {
        is = 1;
        ngeom.allocate(1);
        ngeom(1) = 1;
        for (auto* f : {&rbsflag, &erdaflag, &nraflag, &nrpflag, &pixeflag, &simsflag}) {
            f->allocate(1);
            (*f)(1) = false;
        }
        erdaelem.allocate(1);
        nraelem.allocate(1);
        // Allocated once at full size, so a test can change nlays between calls without
        // reallocating.
        jlay.allocate(nlay_max);
        iong = 1;
        nels = 7;
        // Elements 3 and 5 differ from each other and from both ends of 1..7, so a range taken
        // from the wrong array shows up in the technique table.
        erdaelem(1) = 3;
        nraelem(1) = 5;
        restore_fit_seam();
        // The wrapper passes on real random numbers, so the order stays unpredictable while the
        // number of draws can be checked exactly.
        fit_seam().R = [this] {
            ++draws;
            return R();
        };
    }

    void TearDown() override {
        // The installed hook captures the fixture or a test's local variables, so it must be
        // dropped before they go out of use.
        restore_fit_seam();
        for (auto* f : {&rbsflag, &erdaflag, &nraflag, &nrpflag, &pixeflag, &simsflag}) {
            f->deallocate();
        }
        erdaelem.deallocate();
        nraelem.deallocate();
        jlay.deallocate();
        // Only the molecule test allocates imol.
        if (imol.allocated()) imol.deallocate();
        ngeom.deallocate();
    }
};

TEST_F(ElementRanges, TechniqueTable) {
    struct Case {
        std::string name;
        bool rbs, erda, nra, nrp, pixe;
        std::int32_t first, last;
    };
    // The rows with several flags set fix the precedence: RBS wins over ERDA, and ERDA over NRA.
    const std::vector<Case> cases = {
        {"RBS", true, false, false, false, false, 1, 7},
        {"RBS with ERDA also set", true, true, false, false, false, 1, 7},
        {"RBS with NRA also set", true, false, true, false, false, 1, 7},
        {"ERDA", false, true, false, false, false, 3, 3},
        {"ERDA with NRA also set", false, true, true, false, false, 3, 3},
        {"NRA", false, false, true, false, false, 5, 5},
        {"NRP", false, false, false, true, false, 5, 5},
        {"NRA and NRP", false, false, true, true, false, 5, 5},
        {"PIXE keeps the caller's values", false, false, false, false, true, 1, 0},
        {"SIMS keeps the caller's values", false, false, false, false, false, 1, 0},
    };
    for (const auto& c : cases) {
        rbsflag(1) = c.rbs;
        erdaflag(1) = c.erda;
        nraflag(1) = c.nra;
        nrpflag(1) = c.nrp;
        pixeflag(1) = c.pixe;
        // The range 1..0 is empty and no technique in the table yields it, so finding it again
        // shows that the arguments were left untouched.
        std::int32_t first = 1;
        std::int32_t last = 0;
        TECHNIQUE_EL(first, last);
        EXPECT_EQ(first, c.first) << c.name;
        EXPECT_EQ(last, c.last) << c.name;
    }
}

TEST_F(ElementRanges, LayerOrderIsAPermutationWithTwoDrawsPerTransposition) {
    struct Case {
        std::int32_t nlay;
        int transpositions;
    };
    // The expected count is nlay / 3 in integer arithmetic, but at least 1: 5 gives 1, 50 gives 16
    // and 100 gives 33.
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{5, 1}, Case{6, 2}, Case{9, 3}, Case{50, 16},
                         Case{100, 33}}) {
        for (int rep = 0; rep < 20; ++rep) {
            driver_state::nlays = c.nlay;
            draws = 0;
            RANDOM_NLAY();
            EXPECT_EQ(draws, 2 * c.transpositions) << c.nlay;
            std::vector<std::int32_t> order;
            for (std::int32_t i = 1; i <= c.nlay; ++i) order.push_back(jlay(i));
            // Sorting removes the random order, so comparing with 1..nlay exposes a lost or
            // repeated layer.
            std::sort(order.begin(), order.end());
            std::vector<std::int32_t> expect(static_cast<std::size_t>(c.nlay));
            std::iota(expect.begin(), expect.end(), 1);
            EXPECT_EQ(order, expect) << c.nlay;
        }
    }
    driver_state::nlays = 1;
    RANDOM_NLAY();
    EXPECT_EQ(jlay(1), 1);
}

TEST_F(ElementRanges, ScriptedDrawsSwapTheChosenLayers) {
    // nlay 6: two transpositions, (int(6 * 0.1) + 1, int(6 * 0.9) + 1) = (1, 6), then
    // (3, 3) which changes nothing.
    const std::vector<float> script = {0.1f, 0.9f, 0.4f, 0.4f};
    std::size_t next = 0;
    // at() throws if the shuffle asks for more draws than scripted; the check on next catches
    // fewer.
    fit_seam().R = [&] { return script.at(next++); };
    driver_state::nlays = 6;
    RANDOM_NLAY();
    EXPECT_EQ(next, 4u);
    const std::vector<std::int32_t> expect = {6, 2, 3, 4, 5, 1};
    for (std::int32_t i = 1; i <= 6; ++i) EXPECT_EQ(jlay(i), expect[i - 1]) << i;
    // A fresh call starts again from 1..nlay.
    next = 0;
    // Both positions become int(6 * 0.5) + 1 = 4, so no layer moves, and the result can only be
    // 1..6 if the previous order was discarded.
    fit_seam().R = [&] { return 0.5f; };
    RANDOM_NLAY();
    for (std::int32_t i = 1; i <= 6; ++i) EXPECT_EQ(jlay(i), i) << i;
}

TEST_F(ElementRanges, MoleculeOrderKeepsShuffling) {
    nmols = 4;
    imol.allocate(nmols);
    // RANDOM_NMOLS permutes whatever imol contains, so the starting order has to be filled in
    // here.
    for (std::int32_t i = 1; i <= 4; ++i) imol(i) = i;
    // Transpositions (1, 2), (1, 1), (1, 1), (1, 1): the order becomes 2 1 3 4.
    std::vector<float> script = {0.1f, 0.3f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
    std::size_t next = 0;
    fit_seam().R = [&] { return script.at(next++); };
    RANDOM_NMOLS();
    EXPECT_EQ(next, 8u);
    EXPECT_EQ(imol(1), 2);
    EXPECT_EQ(imol(2), 1);
    // The next call starts from that order, not from 1..nmols: (3, 4) then no-ops.
    script = {0.6f, 0.9f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
    // The hook holds script and next by reference, so resetting them is enough to replay. With 4
    // molecules, 0.6 picks int(2.4) + 1 = 3 and 0.9 picks int(3.6) + 1 = 4.
    next = 0;
    RANDOM_NMOLS();
    const std::vector<std::int32_t> expect = {2, 1, 4, 3};
    for (std::int32_t i = 1; i <= 4; ++i) EXPECT_EQ(imol(i), expect[i - 1]) << i;

    // Unscripted: still a permutation, 2 nmols draws.
    fit_seam().R = [this] {
        ++draws;
        return R();
    };
    draws = 0;
    RANDOM_NMOLS();
    EXPECT_EQ(draws, 8);
    std::vector<std::int32_t> order;
    for (std::int32_t i = 1; i <= 4; ++i) order.push_back(imol(i));
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<std::int32_t>{1, 2, 3, 4}));

    // A single molecule still costs one transposition, hence two draws, and it can only swap with
    // itself.
    nmols = 1;
    imol.deallocate();
    imol.allocate(1);
    imol(1) = 1;
    draws = 0;
    RANDOM_NMOLS();
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(imol(1), 1);
}

}  // namespace
