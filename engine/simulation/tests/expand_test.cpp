// Internal-layer yields to channels on hand-made grids: a beam energy of 1000 keV everywhere
// and a normalisation of 1e6, so that every piece gives its weight as counts.

#include "engine/simulation/expand.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/physics/resolution.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/simulation/tests/spectrum_fixture.hpp"

namespace qvr::spectest {
namespace {

constexpr float unit_factor = 1.0e6f;  // factor / Em^2 = 1 at 1000 keV

class Expand : public SpectrumFixture {
  protected:
    void SetUp() override { make_spectrum(1, 1, 120, 10.0f, 1000.0f); }

    // Internal layers 2 .. 1 + weights.size() with the given weights; tops at the detected
    // energies `tops` (one more entry than weights: the bottom of the last one).
    void grid(const std::vector<float>& weights, const std::vector<float>& tops) {
        const auto n = static_cast<std::int32_t>(weights.size());
        nsub = n + 2;
        for (std::int32_t j = 1; j <= nsub + 1; ++j) {
            EIN(1, j) = 1000.0f;
            reallayer(j) = j == 1 ? 0 : 1;
            cp(j, 1) = 1.0f;
            scater(j) = 0.0f;
        }
        for (std::int32_t i = 0; i < n; ++i) scater(i + 2) = weights[i];
        for (std::size_t i = 0; i < tops.size(); ++i)
            evals(static_cast<std::int32_t>(i) + 2) = tops[i];
        // The deepest entry is the closing one: it carries no weight.
        layzero(1, 1) = n + 2;
        evals(n + 3) = tops.back() - 1.0f;
    }

    void clear_counts() {
        for (std::int32_t c = 1; c <= NCH; ++c) counts(c) = 0.0f;
    }
    std::vector<float> channels() const {
        std::vector<float> v(static_cast<std::size_t>(NCH) + 1, 0.0f);
        for (std::int32_t c = 1; c <= NCH; ++c) v[c] = counts(c);
        return v;
    }
};

TEST_F(Expand, PerLayerWalkSharesAWeightByItsPositionInterval) {
    struct Case {
        const char* what;
        float top, bottom;                                     // keV, gain 10 keV per channel
        std::vector<std::pair<std::int32_t, float>> expected;  // channel, counts
    };
    const std::vector<Case> cases = {
        {"inside one channel", 57.0f, 52.0f, {{6, 1.0f}}},
        {"no width", 43.0f, 43.0f, {{5, 1.0f}}},
        {"over three channels", 75.0f, 55.0f, {{6, 0.25f}, {7, 0.5f}, {8, 0.25f}}},
        {"straddles channel 1", 15.0f, 5.0f, {}},
        {"straddles the last channel", 1205.0f, 1195.0f, {}},
    };
    for (const Case& c : cases) {
        grid({1.0f}, {c.top, c.bottom});
        clear_counts();
        EXPANDAUTOL(unit_factor, 1, 1);
        std::vector<float> want(static_cast<std::size_t>(NCH) + 1, 0.0f);
        for (const auto& [ch, v] : c.expected) want[ch] = v;
        const std::vector<float> got = channels();
        for (std::int32_t ch = 1; ch <= NCH; ++ch)
            EXPECT_NEAR(got[ch], want[ch], 1e-5f) << c.what << " channel " << ch;
    }
}

TEST_F(Expand, OneChannelFromBelowTheDeepestYieldToAboveTheSurfaceTakesItAll) {
    exp_par(1, 1) = 5000.0f;
    xfinel(1, 1) = 1;
    grid({1.0f, 2.0f, 3.0f}, {900.0f, 800.0f, 700.0f, 600.0f});
    clear_counts();
    EXPAND(unit_factor, 1, 1);
    EXPECT_NEAR(counts(1), 6.0f, 1e-5f);
    for (std::int32_t c = 2; c <= NCH; ++c) EXPECT_EQ(counts(c), 0.0f);
}

// Ten internal layers of weight 1, 90 keV each, whose detected energies run from 1000 down to
// 100 keV: 1/9 counts per 10-keV channel.
TEST_F(Expand, BelowTheDetectionLimitTheWalkStartsAtTheFirstComputedChannelFromEmin) {
    struct Case {
        std::int32_t first_window_channel;
        std::int32_t first_counted;  // the channel that holds the lowest counted energy
        float first_counts;
    };
    // emin 300 keV: channel 31 (300 .. 310 keV) is the first one above it; a window starting
    // above emin begins with a whole channel's share, nothing piles up below it.
    const Case cases[] = {{10, 31, 1.0f / 9.0f}, {50, 50, 1.0f / 9.0f}};
    for (const Case& c : cases) {
        std::vector<float> tops;
        for (int i = 0; i <= 10; ++i) tops.push_back(1000.0f - 90.0f * i);
        grid(std::vector<float>(10, 1.0f), tops);
        layzero(1, 1) = 12;
        evals(12) = 100.0f;
        emin(1) = 300.0f;
        flag_lowe(1) = false;
        xini(1, 1) = c.first_window_channel;
        clear_counts();
        EXPAND(unit_factor, 1, 1);
        for (std::int32_t ch = 1; ch < c.first_counted; ++ch) EXPECT_EQ(counts(ch), 0.0f) << ch;
        EXPECT_NEAR(counts(c.first_counted), c.first_counts, 1e-4f);
        // Channels wholly inside the signal hold their share of the weight.
        for (std::int32_t ch = c.first_counted + 1; ch <= 100; ++ch) {
            EXPECT_NEAR(counts(ch), 1.0f / 9.0f, 1e-4f) << ch;
        }
        for (std::int32_t ch = 101; ch <= NCH; ++ch) EXPECT_EQ(counts(ch), 0.0f) << ch;
    }
}

TEST_F(Expand, ResonanceRatioMultipliesTheCountsOfBothWalks) {
    for (bool per_layer : {false, true}) {
        for (float ratio : {1.0f, 2.0f}) {
            grid({1.0f, 1.0f}, {555.0f, 535.0f, 515.0f});
            f_resonance(1, 1) = true;
            res_nonrutcs = ratio;
            clear_counts();
            if (per_layer) {
                EXPANDAUTOL(unit_factor, 1, 1);
            } else {
                EXPAND(unit_factor, 1, 1);
            }
            float sum = 0.0f;
            for (std::int32_t ch = 1; ch <= NCH; ++ch) sum += counts(ch);
            EXPECT_NEAR(sum, 2.0f * ratio, 1e-4f) << per_layer;
        }
    }
}

TEST_F(Expand, FixedWidthSmearingOnlyWhenTheSpectrumHasDepthDependentSpread) {
    // A detector of 50 keV: smearing would carry counts below the signal's lowest channel.
    resolution(50.0f);
    for (std::int32_t spread_mode : {1, 2}) {
        flagfwhm(1) = spread_mode;
        grid({1.0f, 1.0f}, {555.0f, 535.0f, 515.0f});
        clear_counts();
        EXPAND(unit_factor, 1, 1);
        if (spread_mode == 1) {
            EXPECT_EQ(counts(50), 0.0f);
            EXPECT_NEAR(counts(53), 0.5f, 1e-4f);
        } else {
            EXPECT_GT(counts(50), 0.01f);
        }
    }
}

}  // namespace
}  // namespace qvr::spectest
