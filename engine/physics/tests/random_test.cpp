/*
 * Checks the random number source, in which two congruential streams, seed1 and seed2, are
 * combined into one integer that random_uniform maps to a float between 0 and 1. Normal and
 * Poisson deviates draw from that same stream, so the order and number of draws affect everything
 * after them. The state is global and includes one saved normal deviate. The early tests pin exact
 * steps and draw counts; the later ones check ranges, whole numbers and moments.
 */
#include "engine/physics/random.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/state/random_state.hpp"

namespace qvr {
namespace {

class RandomStream : public ::testing::Test {
  protected:
    void SetUp() override { reset(); }
    static void reset() {
        seed1 = 12345;
        seed2 = 67890;
        // Resetting the seeds alone would not repeat a sequence: with the flag set, the next
        // RGAUSS would return an old deviate without drawing.
        rgauss_saved = false;
        rgauss_next = 0.0f;
    }
};

// Both seeds after a step, the combined integer and its uniform value. In the first step 40014 *
// 12345 = 493972830 is s1; s1 - s2 is -121123651, and adding 2147483562 to the negative difference
// gives z = 2026359911.
struct Step {
    std::int32_t s1, s2, z;
    float u;
};

// The first five steps of the combined generator from seeds 12345 and 67890, worked out by
// hand from the two congruences.
const Step kFirstSteps[] = {
    {493972830, 615096481, 2026359911, 0.9435974f},
    {390105768, 586989507, 1950599823, 0.9083188f},
    {1781664868, 1466655166, 315009702, 0.1466878f},
    {1526187241, 420873263, 1105313978, 0.5147019f},
    {866180343, 2142194370, 871469535, 0.4058096f},
};

TEST_F(RandomStream, GeneratorStepsFollowTheTwoCongruences) {
    for (const Step& s : kFirstSteps) {
        const std::int32_t z = random_step();
        EXPECT_EQ(seed1, s.s1);
        EXPECT_EQ(seed2, s.s2);
        EXPECT_EQ(z, s.z);
        EXPECT_NEAR(random_uniform(z), s.u, 1e-7f);
    }
    reset();
    for (const Step& s : kFirstSteps) EXPECT_NEAR(R(), s.u, 1e-7f);
}

TEST_F(RandomStream, UniformStaysInsideTheOpenInterval) {
    EXPECT_FLOAT_EQ(random_uniform(1), 4.656613e-10f);
    // The largest z divided by 2147483563 would round to exactly 1 in single precision, so the
    // result must stop at the largest float below 1.
    const float top = random_uniform(2147483562);
    EXPECT_FLOAT_EQ(top, 0.99999994f);
    EXPECT_LT(top, 1.0f);
    EXPECT_GT(random_uniform(1), 0.0f);
    for (int i = 0; i < 20000; ++i) {
        const float u = R();
        ASSERT_GT(u, 0.0f);
        ASSERT_LT(u, 1.0f);
    }
}

TEST_F(RandomStream, NormalDeviatesComeInPairsFromTheSharedStream) {
    // Steps 1 and 2 give r >= 1 and are rejected; steps 3 and 4 make the pair.
    EXPECT_NEAR(RGAUSS(), 0.04893871f, 2e-6f);
    // With v = 2u - 1, the first pair 0.8872 and 0.8166 has r = 1.454. The second, -0.7066 and
    // 0.0294, has r = 0.5002 and the factor sqrt(-2 ln r / r) = 1.664. The second member is
    // returned first, 0.0489, and the first is saved, -1.176.
    EXPECT_TRUE(rgauss_saved);
    const std::int32_t s1 = seed1;
    EXPECT_NEAR(RGAUSS(), -1.176082f, 2e-6f);
    EXPECT_FALSE(rgauss_saved);
    EXPECT_EQ(seed1, s1) << "the saved deviate draws nothing";
    // This is the fifth uniform of the table, so the two normal deviates used four steps.
    EXPECT_NEAR(R(), 0.4058096f, 1e-7f);
}

TEST_F(RandomStream, PoissonDeviatesAdvanceTheSameStream) {
    struct Case {
        float mean;
        float deviate;
        float next_uniform;
    };
    // The next uniform reveals how many draws were made. For mean 1 the running products 0.9436,
    // 0.8571 and 0.1257 are compared with exp(-1) = 0.3679; the third falls below, so the deviate
    // is 2.
    const Case cases[] = {
        {1.0f, 2.0f, 0.5147019f},   // product method, three draws
        {0.0f, 0.0f, 0.9083188f},   // one draw
        {-3.0f, 0.0f, 0.9083188f},  // a negative mean also draws once
    };
    for (const Case& c : cases) {
        reset();
        EXPECT_EQ(RPOISSON(c.mean), c.deviate) << "mean " << c.mean;
        EXPECT_NEAR(R(), c.next_uniform, 1e-7f) << "mean " << c.mean;
    }
}

TEST_F(RandomStream, MeansThatAreNotFiniteDrawNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Such a mean comes straight back as the result, with both seeds untouched.
    EXPECT_TRUE(std::isnan(RPOISSON(nan)));
    EXPECT_EQ(RPOISSON(inf), inf);
    EXPECT_EQ(seed1, 12345);
    EXPECT_EQ(seed2, 67890);
}

TEST_F(RandomStream, MeansBeyondTheIntegerRangeGiveWholeNumbers) {
    // The truncation must not pass through a 32-bit integer.
    const float m = 3.0e9f;
    for (int i = 0; i < 50; ++i) {
        const float k = RPOISSON(m);
        ASSERT_TRUE(std::isfinite(k));
        EXPECT_EQ(k, std::trunc(k));
        EXPECT_GE(k, 0.0f);
    }
    const float k = RPOISSON(m);
    // The standard deviation is about 54800, so a deviate near 3e9 stays far above the 32-bit
    // limit, where a cast would overflow.
    EXPECT_GT(static_cast<double>(k), 2147483647.0);
}

TEST_F(RandomStream, MeansBeyondTheRejectionRangeStillGiveADeviate) {
    // Single precision cannot hold the rejection's log-ratio for such means; the deviates
    // must still come, whole, not negative, and within ten standard deviations of the mean.
    for (const float m : {2.0e7f, 1.0e12f, 1.0e38f, 3.4e38f}) {
        reset();
        // Summed in double, because 200 deviates near 3.4e38 would overflow a float.
        double sum = 0.0;
        constexpr int kDraws = 200;
        for (int i = 0; i < kDraws; ++i) {
            const float k = RPOISSON(m);
            ASSERT_TRUE(std::isfinite(k)) << m;
            EXPECT_EQ(k, std::trunc(k)) << m;
            // The second term is half the float spacing. It dominates for huge means: at 1e38 ten
            // standard deviations are 1e20, while neighbouring floats lie about 1e31 apart.
            EXPECT_NEAR(static_cast<double>(k), m, 10.0 * std::sqrt(double(m)) + 0.5 * double(m) * 1.2e-7) << m;
            sum += k;
        }
        // The mean of the draws: within five standard errors (and the float spacing).
        EXPECT_NEAR(sum / kDraws, m, 5.0 * std::sqrt(double(m) / kDraws) + double(m) * 1.2e-7) << m;
    }
}

TEST_F(RandomStream, SameSeedsGiveTheSameMixedSequence) {
    auto run = [] {
        std::vector<float> out;
        // Two RGAUSS calls in every five, with Poisson draws between them, make the saved deviate
        // wait while the stream moves on. The means 3.5 and 40 take different Poisson methods.
        for (int i = 0; i < 1000; ++i) {
            switch (i % 5) {
                case 0:
                    out.push_back(R());
                    break;
                case 1:
                    out.push_back(RGAUSS());
                    break;
                case 2:
                    out.push_back(RPOISSON(3.5f));
                    break;
                case 3:
                    out.push_back(RPOISSON(40.0f));
                    break;
                default:
                    out.push_back(RGAUSS());
                    break;
            }
        }
        return out;
    };
    const std::vector<float> first = run();
    reset();
    const std::vector<float> second = run();
    EXPECT_EQ(first, second);
}

TEST_F(RandomStream, PoissonMomentsOnBothSidesOfTheBranch) {
    struct Case {
        float mean;
        double mean_tol;
        double var_tol;
    };
    // 12 and 11.99 lie on either side of the change of method, so a jump between the two would
    // show. The tolerances are about five standard errors: for mean 50, sqrt(50 / 20000) = 0.05
    // against 0.25.
    const Case cases[] = {{50.0f, 0.25, 2.5}, {12.0f, 0.12, 0.6}, {11.99f, 0.12, 0.6}};
    constexpr int kDraws = 20000;
    for (const Case& c : cases) {
        reset();
        double sum = 0.0, sum2 = 0.0;
        int at_mean = 0;
        for (int i = 0; i < kDraws; ++i) {
            const float k = RPOISSON(c.mean);
            ASSERT_GE(k, 0.0f);
            ASSERT_EQ(k, std::trunc(k));
            sum += k;
            sum2 += static_cast<double>(k) * k;
            if (k == 50.0f) ++at_mean;
        }
        const double mean = sum / kDraws;
        const double var = (sum2 - kDraws * mean * mean) / (kDraws - 1);
        EXPECT_NEAR(mean, c.mean, c.mean_tol) << "mean " << c.mean;
        // A Poisson distribution has its variance equal to its mean, so the same number is
        // expected twice.
        EXPECT_NEAR(var, c.mean, c.var_tol) << "mean " << c.mean;
        if (c.mean == 50.0f) {
            // Poisson probability of 50 at mean 50: e^-50 50^50 / 50!
            const double p50 = std::exp(50.0 * std::log(50.0) - 50.0 - std::lgamma(51.0));
            EXPECT_NEAR(p50, 0.05633, 1e-5);
            // About 1127 hits are expected with a scatter of about 33, so a tenth is more than
            // three standard errors.
            EXPECT_NEAR(static_cast<double>(at_mean) / kDraws, p50, 0.1 * p50);
        }
    }
}

TEST_F(RandomStream, NormalMoments) {
    double sum = 0.0, sum2 = 0.0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        const double g = RGAUSS();
        sum += g;
        sum2 += g * g;
    }
    const double mean = sum / kDraws;
    EXPECT_NEAR(mean, 0.0, 0.03);  // 4 standard errors
    // The variance of 20000 normal draws has a standard error of sqrt(2 / 20000) = 0.01, so this
    // too allows four.
    EXPECT_NEAR(sum2 / kDraws - mean * mean, 1.0, 0.04);
}

}  // namespace
}  // namespace qvr
