// Linearised updates of the depth profile on toy spectra linear in each quantity.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "engine/fitting/perturbl.hpp"
#include "engine/fitting/tests/perturbl_fixture.hpp"
#include "engine/input/structure_state.hpp"

using namespace qvr;

namespace {

class PerturblThickness : public qvr::testing::PerturblToy {
  protected:
    // Layer L adds thick(L) x (its own ramp) to every spectrum.
    void layers(std::int32_t n, std::int32_t spectra = 1) {
        sample(spectra, n);
        for (std::int32_t L = 1; L <= n; ++L) {
            terms.push_back({[L] { return thick(L); },
                             [L](std::int32_t k, std::int32_t g) {
                                 return 0.01f * static_cast<float>(L) * ramp(k, g);
                             }});
        }
    }
};

TEST_F(PerturblThickness, StepsAndBoundsFollowTheThicknessAndTheMinimum) {
    struct Case {
        float t, tmin;
        float hp, hm, lo, hi;
    };
    const std::vector<Case> cases = {
        {100.0f, 10.0f, 0.5f, 0.5f, -50.0f, 50.0f},
        {10.0f, 10.0f, 0.05f, 0.2f, -0.2f, 5.0f},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        layers(1);
        thick_min = c.tmin;
        thick(1) = c.t;
        make_data();
        for (int k = kFirst; k <= kLast; ++k) mcmcdata(k, 1) += 1.0f;
        std::vector<float> seen;
        on_simulation = [&] { seen.push_back(thick(1)); };
        ls().latent_apply_shift = true;
        PERTURBL_THICKNESS();
        EXPECT_FLOAT_EQ(ls().dp_plus, c.hp);
        EXPECT_FLOAT_EQ(ls().dp_minus, c.hm);
        EXPECT_FLOAT_EQ(ls().dp_min, c.lo);
        EXPECT_FLOAT_EQ(ls().dp_max, c.hi);
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_FLOAT_EQ(seen[0], c.t - c.hm);
        EXPECT_FLOAT_EQ(seen[1], c.t + c.hp);
        EXPECT_EQ(seen[2], c.t);
        if (c.t == 0.0f) {
            EXPECT_EQ(dl_thick(1), 0.0f);
            EXPECT_EQ(sl_thick(1), 0.0f);
            EXPECT_EQ(thick(1), 0.0f);
        }
        on_simulation = nullptr;
        TearDown();
        SetUp();
        terms.clear();
    }
}

TEST_F(PerturblThickness, GaussNewtonStepReachesTheDataOfALinearToy) {
    layers(1, 2);
    thick_min = 10.0f;
    thick(1) = 103.0f;
    make_data();
    thick(1) = 100.0f;
    ls().latent_apply_shift = true;
    PERTURBL_THICKNESS();
    EXPECT_NEAR(thick(1), 103.0f, 1e-4 * 103.0);
    EXPECT_NEAR(dl_thick(1), 3.0f, 1e-3);
    const double s = sigma_of([](std::int32_t k, std::int32_t g) { return 0.01 * ramp(k, g); },
                              {1, 2});
    EXPECT_NEAR(sl_thick(1), s, 1e-3 * s);
}

TEST_F(PerturblThickness, AStepBelowTheBoundStopsAtTheMinimum) {
    layers(1);
    thick_min = 10.0f;
    thick(1) = 5.0f;
    make_data();
    thick(1) = 10.1f;
    ls().latent_apply_shift = true;
    PERTURBL_THICKNESS();
    EXPECT_FLOAT_EQ(dl_thick(1), -0.2f);
    EXPECT_EQ(thick(1), 10.0f);
}

TEST_F(PerturblThickness, WithoutModesOnlyTheStepsAndWidthsChange) {
    layers(3, 2);
    thick_min = 1.0f;
    const float start[] = {50.0f, 80.3f, 12.7f};
    for (int L = 1; L <= 3; ++L) thick(L) = start[L - 1] * 1.1f;
    make_data();
    for (int L = 1; L <= 3; ++L) thick(L) = start[L - 1];
    flagnewb = true;
    for (int g = 1; g <= 2; ++g) recalc_iong(g) = false;
    PERTURBL_THICKNESS();
    for (int L = 1; L <= 3; ++L) {
        EXPECT_EQ(thick(L), start[L - 1]) << L;
        EXPECT_GT(dl_thick(L), 0.0f) << L;
        EXPECT_GT(sl_thick(L), 0.0f) << L;
    }
    EXPECT_EQ(calc_all, 9);
    EXPECT_EQ(calc_one, 0);
    EXPECT_FALSE(flagnewb);
    EXPECT_TRUE(recalc_iong(1) && recalc_iong(2));
    EXPECT_EQ(iong, 3);
}

TEST_F(PerturblThickness, DrawModeAddsTheScaledDrawInTheShuffledOrder) {
    layers(6);
    thick_min = 1.0f;
    for (int L = 1; L <= 6; ++L) thick(L) = 20.0f + static_cast<float>(L);
    make_data();
    // Six layers: two transpositions, (1 6) from draws 0.1, 0.9 and (3 4) from 0.4, 0.6.
    std::deque<float> uniforms = {0.1f, 0.9f, 0.4f, 0.6f};
    fit_seam().R = [&] {
        const float u = uniforms.front();
        uniforms.pop_front();
        return u;
    };
    std::deque<float> normals = {1.0f, -2.0f, 0.5f, 3.0f, -1.0f, 2.0f};
    const std::vector<float> drawn(normals.begin(), normals.end());
    fit_seam().RGAUSS = [&] {
        const float g = normals.front();
        normals.pop_front();
        return g;
    };
    // The visited layer is the one that differs between its lower and upper evaluation.
    std::vector<int> visited;
    int evaluation = 0;
    std::vector<float> lower(7), before(7);
    for (int L = 1; L <= 6; ++L) before[L] = thick(L);
    on_simulation = [&] {
        const int e = evaluation++ % 3;
        for (int L = 1; L <= 6; ++L) {
            if (e == 0) lower[L] = thick(L);
            if (e == 1 && thick(L) != lower[L]) visited.push_back(L);
        }
    };
    perturbl_standin::latent_draw = true;
    perturbl_standin::ngeom_cbrt = 2.0f;
    PERTURBL_THICKNESS();
    EXPECT_EQ(visited, (std::vector<int>{6, 2, 4, 3, 5, 1}));
    for (std::size_t i = 0; i < visited.size(); ++i) {
        const int L = visited[i];
        EXPECT_FLOAT_EQ(thick(L), before[L] + drawn[i] * sl_thick(L) / 2.0f) << L;
    }
    EXPECT_TRUE(uniforms.empty());
    EXPECT_TRUE(normals.empty());
}

}  // namespace
