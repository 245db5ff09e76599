// The detected energy mapped back to an internal layer: which layer is taken, how an energy on
// a layer end is moved, and what a miss leaves alone.

#include "engine/simulation/chinterp.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/simulation/tests/slab_fixture.hpp"

namespace qvr::slabtest {
namespace {

class Chinterp : public SlabFixture {
  protected:
    // Internal layers 2.. get the detected energies `e`, beam energies 2000 - 10 (j - 2) and
    // depths 100 (j - 2); layzero is the last of them.
    void grid(const std::vector<float>& e) {
        make_sample(1, 1, 20);
        alloc(scint, FBounds{1, 21});
        for (std::size_t k = 0; k < e.size(); ++k) {
            const auto j = static_cast<std::int32_t>(k + 2);
            eout(1, j, 1) = e[k];
            EIN(1, j) = 2000.0f - 10.0f * static_cast<float>(j - 2);
            scint(j) = 100.0f * static_cast<float>(j - 2);
        }
        layzero(1, 1) = static_cast<std::int32_t>(e.size()) + 1;
    }
};

TEST_F(Chinterp, FirstEnclosingLayerOfEitherOrder) {
    struct Case {
        const char* what;
        std::vector<float> eout;  // from internal layer 2 on
        float e;
        std::int32_t layer;  // i found
        float f;             // fraction inside it
        float e_after;       // the energy as written back
    };
    const std::vector<Case> cases = {
        {"falling", {100, 90, 80, 70}, 85, 3, 0.5f, 85},
        {"rising", {10, 20, 30, 40}, 25, 3, 0.5f, 25},
        // 85 lies in 90..80 (layer 3) and again in 80..90 (layer 4): the first is taken.
        {"falling then rising", {100, 90, 80, 90, 100}, 85, 3, 0.5f, 85},
        {"rising then falling", {10, 20, 30, 20}, 25, 3, 0.5f, 25},
        // On the upper end of a rising layer: moved 0.01 inside.
        {"on a rising start", {10, 20, 30}, 10, 2, 0.001f, 10.01f},
        // On the far end of the first enclosing layer: moved 0.01 back.
        {"on a rising end", {10, 20, 30}, 20, 2, 0.999f, 19.99f},
        {"on a falling end", {100, 90, 80}, 90, 2, 1.001f, 89.99f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        grid(c.eout);
        float e = c.e;
        float ein = -1.0f;
        float depth = -1.0f;
        std::int32_t flag = 0;
        CHINTERP(1, e, ein, depth, flag);
        EXPECT_EQ(flag, 0);
        EXPECT_FLOAT_EQ(e, c.e_after);
        EXPECT_NEAR(frac_chinterp, c.f, 1e-4f);
        const auto i = static_cast<float>(c.layer - 2);
        EXPECT_NEAR(ein, 2000.0f - 10.0f * (i + c.f), 1e-3f);
        EXPECT_NEAR(depth, 100.0f * (i + c.f), 1e-2f);
        TearDown();
    }
}

TEST_F(Chinterp, MissSetsTheFlagAndLeavesTheResults) {
    struct Case {
        const char* what;
        std::vector<float> eout;
        float e;
    };
    const std::vector<Case> cases = {
        {"above the surface", {100, 90, 80}, 120},
        {"on the surface of a falling grid", {100, 90, 80}, 100},
        {"below the last layer", {100, 90, 80}, 50},
        // layzero 2: no layer below the surface entry to search.
        {"one entry only", {100}, 100},
        // layzero 3 searches layer 2 alone.
        {"outside the only layer", {100, 90}, 95.5f + 10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        grid(c.eout);
        float e = c.e;
        float ein = -7.0f;
        float depth = -8.0f;
        std::int32_t flag = 0;
        CHINTERP(1, e, ein, depth, flag);
        EXPECT_EQ(flag, -1);
        EXPECT_EQ(e, c.e);
        EXPECT_EQ(ein, -7.0f);
        EXPECT_EQ(depth, -8.0f);
        TearDown();
    }
}

TEST_F(Chinterp, FoundNeverClearsASetFlag) {
    grid({100, 90, 80});
    float e = 85.0f;
    float ein = 0.0f;
    float depth = 0.0f;
    std::int32_t flag = -1;
    CHINTERP(1, e, ein, depth, flag);
    EXPECT_EQ(flag, -1);
    EXPECT_NEAR(depth, 150.0f, 1e-3f);
}

}  // namespace
}  // namespace qvr::slabtest
