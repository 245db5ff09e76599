// The linearised move of the stopping coefficients on a toy whose spectrum is linear in each
// coefficient: sample points, steps and their bounds, widths, the calls it makes, its
// console lines and the bound of every coefficient to its reference.
#include "engine/fitting/perturbl_stop.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/fitting/latent_diff.hpp"
#include "engine/fitting/tests/latent_toy.hpp"
#include "engine/runtime/console.hpp"

namespace qvr {
namespace {

using testing::LatentToy;

class ToyStopping : public ::testing::Test {
  protected:
    std::unique_ptr<LatentToy> toy;
    std::ostringstream out;
    std::ostream* old = nullptr;
    std::array<float, 8> x0{};
    // Coefficient values at each simulation of every spectrum.
    std::vector<std::array<float, 8>> at_sim;

    static float& coeff(std::int32_t i) { return mcoeff(1, 1, 1, i); }

    // One spectrum of 60 channels whose counts are sum_i c_i P_i(ch) over a background;
    // references x0 = 1 + 0.25 i, widths dmcoeff 2.
    void SetUp() override {
        toy = std::make_unique<LatentToy>(1, 1, 1, 60);
        toy->pattern_scale = 0.0f;
        toy->extra = [](std::int32_t, std::int32_t ch) {
            float y = 0.0f;
            for (std::int32_t i = 1; i <= 8; ++i) {
                const float p = 1.0f + 0.5f * std::cos(0.11f * static_cast<float>(ch * i) + i);
                y += coeff(i) * p;
            }
            return y;
        };
        toy->on_all = [this] {
            std::array<float, 8> c{};
            for (std::int32_t i = 1; i <= 8; ++i) c[static_cast<std::size_t>(i - 1)] = coeff(i);
            at_sim.push_back(c);
        };
        fit_stopping = true;
        fit_stop_geom = 1;
        fit_stop_kind = 1;
        istopfit_3 = 1;
        x2_standard = true;
        for (std::int32_t i = 1; i <= 8; ++i) {
            x0[static_cast<std::size_t>(i - 1)] = 1.0f + 0.25f * static_cast<float>(i);
            coeff(i) = x0[static_cast<std::size_t>(i - 1)];
            xmcoeffx(i) = coeff(i);
            dmcoeff(i) = 2.0f;
        }
        old = set_console(&out);
    }
    void TearDown() override {
        set_console(old);
        toy.reset();
    }
    // Data made with coefficient i shifted by `shift`.
    void data_with(std::int32_t i, float shift) {
        coeff(i) += shift;
        toy->take_data();
        coeff(i) -= shift;
    }
};

TEST_F(ToyStopping, StepFollowsTheDataWithinHalfAWidth) {
    struct Case {
        std::int32_t i;
        float shift;
        double moved;
    };
    for (const Case c :
         {Case{1, 0.3f, 0.3}, Case{1, 1.7f, 1.0}, Case{1, -0.3f, -0.3}, Case{1, -1.2f, -1.0}}) {
        SCOPED_TRACE(::testing::Message() << c.i << " " << c.shift);
        for (std::int32_t k = 1; k <= 8; ++k) coeff(k) = x0[static_cast<std::size_t>(k - 1)];
        data_with(c.i, c.shift);
        latent_apply_shift = true;
        PERTURBL_STOP();
        const float start = x0[static_cast<std::size_t>(c.i - 1)];
        EXPECT_NEAR(coeff(c.i), start + c.moved, 1e-4);
        EXPECT_NEAR(dl_mcoeff(1, c.i), c.moved, 1e-4);
        // A step cut at its bound leaves a residual that the later coefficients take up in
        // part; an exact one leaves them where they were.
        if (std::fabs(c.moved) < 1.0) {
            for (std::int32_t k = 1; k <= 8; ++k) {
                if (k != c.i) {
                    EXPECT_NEAR(coeff(k), x0[static_cast<std::size_t>(k - 1)], 1e-4) << k;
                }
            }
        }
    }
}

TEST_F(ToyStopping, PointsCallsAndConsoleLines) {
    data_with(8, 0.3f);
    latent_apply_shift = true;
    latent_diff = 7.0f;
    PERTURBL_STOP();
    ASSERT_EQ(at_sim.size(), 24u);
    EXPECT_EQ(toy->all_calls, 24);
    EXPECT_EQ(toy->recalc_stop_calls, 32);
    EXPECT_EQ(toy->iong_calls, 0);
    // Coefficient i is simulated at x0 - 0.02, x0 + 0.02 and x0 in turn.
    for (std::size_t i = 0; i < 8; ++i) {
        const float offsets[3] = {-0.02f, 0.02f, 0.0f};
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(at_sim[3 * i + k][i], x0[i] + offsets[k], 1e-6) << i << " " << k;
        }
    }
    // The last simulation is the one at x0 of coefficient 8, before its step.
    EXPECT_EQ(at_sim.back()[7], x0[7]);
    EXPECT_GT(std::fabs(dl_mcoeff(1, 8)), 0.01f);
    EXPECT_FLOAT_EQ(coeff(8), x0[7] + dl_mcoeff(1, 8));
    for (std::int32_t ch = 1; ch <= 60; ++ch) EXPECT_EQ(partial(2, ch, 1), totspc(ch, 1));
    EXPECT_FALSE(flagnewb);
    EXPECT_TRUE(recalc_iong(1));
    // The derivative left is that of coefficient 8: its pattern.
    EXPECT_NEAR(latent_diff(10, 1), 1.0 + 0.5 * std::cos(0.11 * 80 + 8), 2e-3);
    // Eight lines: "mcoeff " with i, x0, the step and the width.
    std::istringstream lines(out.str());
    std::string line;
    std::int32_t n = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        std::int32_t i = 0;
        float x = 0.0f, d = 0.0f, s = 0.0f;
        ASSERT_TRUE(words >> word >> i >> x >> d >> s) << line;
        ++n;
        EXPECT_EQ(line.rfind(" mcoeff ", 0), 0u) << line;
        EXPECT_EQ(word, "mcoeff");
        EXPECT_EQ(i, n);
        EXPECT_NEAR(x, x0[static_cast<std::size_t>(i - 1)], 1e-5);
        EXPECT_NEAR(d, dl_mcoeff(1, i), 1e-5 + 1e-5 * std::fabs(d));
        EXPECT_NEAR(s, sl_mcoeff(1, i), 1e-5 * std::fabs(s));
    }
    EXPECT_EQ(n, 8);
}

TEST_F(ToyStopping, WithoutDataTheWidthFallsBackToAThousandth) {
    toy->take_data();
    nrois(1) = 0;
    latent_apply_shift = true;
    PERTURBL_STOP();
    for (std::int32_t i = 1; i <= 8; ++i) {
        const float start = x0[static_cast<std::size_t>(i - 1)];
        EXPECT_EQ(dl_mcoeff(1, i), 0.0f);
        EXPECT_FLOAT_EQ(sl_mcoeff(1, i), 0.001f * start);
        EXPECT_EQ(coeff(i), start);
    }
    EXPECT_FLOAT_EQ(sigma_latent, 0.001f * x0[7]);
}

TEST_F(ToyStopping, EveryCoefficientIsBoundedToItsReference) {
    struct Case {
        float value, reference, bounded;
    };
    // The interval runs from a fiftieth to fifty times the reference, its ends in order
    // whatever the reference's sign.
    const Case cases[8] = {
        {60.0f, 1.0f, 50.0f},    {0.01f, 1.0f, 0.02f},   {-200.0f, -2.0f, -100.0f},
        {-0.01f, -2.0f, -0.04f}, {-3.0f, -2.0f, -3.0f},  {5.0f, 2.0f, 5.0f},
        {0.0f, 2.0f, 0.04f},     {120.0f, 2.0f, 100.0f},
    };
    for (std::int32_t i = 1; i <= 8; ++i) {
        coeff(i) = cases[i - 1].value;
        xmcoeffx(i) = cases[i - 1].reference;
    }
    // The data ask for a step everywhere; with the switch clear only the bound acts.
    for (std::int32_t i = 1; i <= 8; ++i) coeff(i) += 0.1f;
    toy->take_data();
    for (std::int32_t i = 1; i <= 8; ++i) coeff(i) -= 0.1f;
    for (std::int32_t i = 1; i <= 8; ++i) coeff(i) = cases[i - 1].value;
    latent_apply_shift = false;
    PERTURBL_STOP();
    for (std::int32_t i = 1; i <= 8; ++i) {
        EXPECT_FLOAT_EQ(coeff(i), cases[i - 1].bounded) << i;
        EXPECT_NE(dl_mcoeff(1, i), 0.0f) << i;
    }
}

TEST_F(ToyStopping, NothingHappensWithoutAFittedCurve) {
    istopfit_3 = 0;
    PERTURBL_STOP();
    EXPECT_EQ(toy->all_calls, 0);
    EXPECT_EQ(toy->recalc_stop_calls, 0);
    EXPECT_TRUE(out.str().empty());
}

}  // namespace
}  // namespace qvr
