// Which layers are simulated as distributed thicknesses, and the one-point grid of a smooth
// sample.
#include "engine/simulation/gamma_layers.hpp"

#include <gtest/gtest.h>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/tests/sample_arrays.hpp"

using namespace qvr;

namespace {

// Three layers of thickness 100, 200 and 300 are shared by the tests through global engine arrays.
// Each test sets roughness inputs, runs INITIALISERECURS to choose the layers and, where point
// counts matter, CALC_NPTS_GAMMA after it.
class GammaLayers : public ::testing::Test {
  protected:
    qvr::testing::SampleArrays arrays{1, 1, 1, true};
    void SetUp() override {
        driver_state::nlays = 3;
        for (std::int32_t l = 1; l <= 3; ++l) {
            thick(l) = 100.0F * static_cast<float>(l);
            // Neither -1 nor 9 is an expected result for a smooth layer, so a value that was not
            // rewritten shows up as a failure.
            thick0(l) = -1.0F;
            npts_gamma(l) = 9;
        }
        rough_model1 = 1;
        f_gauss_rough = false;
        f_gamma_rough = false;
    }
    void TearDown() override {
        // These switches are globals that outlive the fixture, so they are put back for whichever
        // test runs next.
        rough_model1 = 0;
        f_gauss_rough = false;
        f_gamma_rough = false;
    }
};

TEST_F(GammaLayers, RecursiveAndGammaLayers) {
    struct Case {
        const char* name;
        std::int32_t model;
        bool gauss, gamma;
        float r;  // first roughness parameter of layer 1 (thickness 100)
        bool recursive;
        std::int32_t n_gamma;
    };
    // The limit is strict: with thickness 100, r = 20 is exactly a fifth and stays out, while 21
    // gets in. Imposing gamma lifts that limit but still needs a nonzero r, and imposing gauss
    // keeps out even r = 21.
    for (const Case& c : {Case{"no layer roughness model", 4, false, false, 50.0F, false, 0},
                          Case{"r at a fifth of the layer", 1, false, false, 20.0F, false, 0},
                          Case{"r at a fifth, gamma imposed", 1, false, true, 20.0F, true, 1},
                          Case{"r above a fifth", 1, false, false, 21.0F, true, 1},
                          Case{"r above a fifth, gauss imposed", 1, true, false, 21.0F, false, 0},
                          Case{"smooth, gamma imposed", 1, false, true, 0.0F, false, 0}}) {
        SCOPED_TRACE(c.name);
        rough_model1 = c.model;
        f_gauss_rough = c.gauss;
        f_gamma_rough = c.gamma;
        roughpar = 0.0F;
        roughpar(1, 1) = c.r;
        // Both flags start true for all layers, so the expected false values show that the
        // selection clears old flags as well as setting new ones.
        roughness_recursive = true;
        roughness_flag_gamma = true;
        INITIALISERECURS();
        EXPECT_EQ(roughness_recursive(1), c.recursive);
        EXPECT_EQ(roughness_flag_gamma(1), c.recursive);
        EXPECT_FALSE(roughness_recursive(2));
        EXPECT_FALSE(roughness_flag_gamma(3));
        EXPECT_EQ(n_gamma_layers, c.n_gamma);
    }
}

TEST_F(GammaLayers, DistributionFileLayerIsRecursiveButNotGamma) {
    for (const bool gauss : {false, true}) {
        SCOPED_TRACE(gauss);
        f_gauss_rough = gauss;
        npts_gamma(2) = 9;
        roughness_flag_roughdist(2) = true;
        // 150 on a thickness of 200 is far above a fifth, so without the distribution flag this
        // layer would qualify as gamma. With the flag it stays recursive, even when gauss is
        // imposed.
        roughpar(1, 2) = 150.0F;
        INITIALISERECURS();
        EXPECT_TRUE(roughness_recursive(2));
        EXPECT_FALSE(roughness_flag_gamma(2));
        EXPECT_EQ(n_gamma_layers, 0);
        for (std::int32_t l = 1; l <= 3; ++l) EXPECT_EQ(thick0(l), thick(l));
        CALC_NPTS_GAMMA();
        EXPECT_EQ(npts_gamma(1), 1);
        EXPECT_EQ(npts_gamma(2), 9);  // a distribution file keeps its own points
        EXPECT_TRUE(roughness_recursive(2));
    }
}

TEST_F(GammaLayers, SmoothSampleHasOnePointPerLayer) {
    for (const bool gauss : {false, true}) {
        SCOPED_TRACE(gauss);
        f_gauss_rough = gauss;
        roughness_recursive = false;
        roughness_flag_gamma = false;
        for (std::int32_t l = 1; l <= 3; ++l) npts_gamma(l) = 9;
        // The starting values are restored on each pass; otherwise the second one would find the
        // results of the first already in place.
        thick0 = -1.0F;
        INITIALISERECURS();
        CALC_NPTS_GAMMA();
        for (std::int32_t l = 1; l <= 3; ++l) {
            EXPECT_EQ(npts_gamma(l), 1);
            EXPECT_FALSE(roughness_recursive(l));
            EXPECT_FALSE(roughness_flag_gamma(l));
            EXPECT_EQ(thick0(l), thick(l));
        }
    }
}

}  // namespace
