// Summing a spectrum onto a coarser axis and spreading pile-up spectra back.
#include "engine/simulation/compression.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/simulation/tests/pileup_fixture.hpp"

using namespace qvr;

namespace {

using Compression = qvr::testing::PileupFixture;

// 1000 channels in blocks of 3 fill 333 sums, and channel 1000 is left over.
TEST_F(Compression, SumsConsecutiveChannelsAndDropsTheRemainder) {
    for (std::int32_t i = 1; i <= 1000; ++i) aux4_512(i) = static_cast<float>(i);
    pilecmpr = 3;
    nchcompr(1) = 333;
    COMPRESSDATA();
    for (std::int32_t i = 1; i <= 333; ++i) {
        ASSERT_EQ(data(i, 1), static_cast<float>(9 * i - 3)) << i;  // (3i-2) + (3i-1) + 3i
    }
    double total = 0.0;
    for (std::int32_t i = 1; i <= 333; ++i) total += data(i, 1);
    // 499500 is the sum of 1 to 999; with channel 1000 included it would be 500500.
    EXPECT_EQ(total, 999.0 * 1000.0 / 2.0);
}

TEST_F(Compression, SpreadsBackLinearlyOrAsAStep) {
    struct Case {
        const char* name;
        std::int32_t factor;
        // Blocks are first divided by the factor. {4, 8} become heights 2 and 4 at the block
        // centres 1.5 and 3.5, so channels 2 and 3 interpolate to 2.5 and 3.5 and the outer ones
        // stay flat. A sign change or a zero neighbour gives flat blocks instead.
        std::vector<float> compressed, expanded;
    };
    for (const Case& c :
         {Case{"rising, factor 2", 2, {4, 8}, {2, 2.5F, 3.5F, 4}},
          Case{"sign change, factor 4", 4, {4, -2}, {1, 1, 1, 1, -0.5F, -0.5F, -0.5F, -0.5F}},
          Case{"step from zero, factor 2", 2, {0, 6}, {0, 0, 3, 3}},
          Case{"both zero, factor 2", 2, {0, 0, 2}, {0, 0, 0, 0, 1, 1}},
          // With an odd factor the channel after the last block belongs to the tail.
          Case{"falling, factor 3", 3, {9, 3}, {3, 8.0F / 3, 2, 4.0F / 3, 1, 1}}}) {
        SCOPED_TRACE(c.name);
        // The 7 marks channels that the expansion must not reach; the check after the loop reads
        // the first of them.
        pup = 7.0F;
        pupgains = 0.0F;
        puplosses = 0.0F;
        const auto n = static_cast<std::int32_t>(c.compressed.size());
        for (std::int32_t i = 1; i <= n; ++i) pup(i) = c.compressed[i - 1];
        nchcompr(1) = n;
        pilecmpr = c.factor;
        RESTOREPILE();
        for (std::int32_t i = 1; i <= n * c.factor; ++i) {
            EXPECT_NEAR(pup(i), c.expanded[i - 1], 1e-6F) << "channel " << i;
        }
        EXPECT_EQ(pup(n * c.factor + 1), 7.0F);
    }
}

// Totals are held for even factors; the factor 3 case above turns 12 into 11.
TEST_F(Compression, EvenFactorsKeepEveryTotal) {
    for (std::int32_t f : {2, 4, 6, 8}) {
        SCOPED_TRACE(f);
        const std::int32_t n = 1000 / f;
        std::vector<float> kept(1001);
        double sums[3] = {0, 0, 0};
        for (std::int32_t i = 1; i <= 1000; ++i) {
            kept[i] = 100.0F + static_cast<float>(i);
            // Values differ from channel to channel, so a shifted tail shows as well as an
            // overwritten one.
            pup(i) = pupgains(i) = puplosses(i) = kept[i];
        }
        for (std::int32_t i = 1; i <= n; ++i) {
            // The sine changes sign and the other two contain zeros, so both interpolated and flat
            // blocks occur.
            pup(i) = std::sin(0.1F * static_cast<float>(i)) * 50.0F;
            pupgains(i) = static_cast<float>(i % 7);
            puplosses(i) = -static_cast<float>((i * i) % 11);
            sums[0] += pup(i);
            sums[1] += pupgains(i);
            sums[2] += puplosses(i);
        }
        nchcompr(1) = n;
        pilecmpr = f;
        RESTOREPILE();
        double after[3] = {0, 0, 0};
        for (std::int32_t i = 1; i <= n * f; ++i) {
            after[0] += pup(i);
            after[1] += pupgains(i);
            after[2] += puplosses(i);
        }
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(after[k], sums[k], 1e-6 * 1000.0 * 50.0) << k;
        // Runs for factor 6 alone, where 166 blocks end at channel 996; factors 2, 4 and 8 fill
        // all 1000.
        for (std::int32_t i = n * f + 1; i <= 1000; ++i) {
            ASSERT_EQ(pup(i), kept[i]);
            ASSERT_EQ(pupgains(i), kept[i]);
            ASSERT_EQ(puplosses(i), kept[i]);
        }
    }
}

}  // namespace
