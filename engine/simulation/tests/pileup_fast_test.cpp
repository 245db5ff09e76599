// The fast pile-up algorithms against the closed form of a single line: N counts in channel c
// pile up with themselves into channel 2c with the pair probability P = e^-x (1 - e^-x),
// x = T_eff r, and a third pulse carries a pair into channel 3c.
#include "engine/simulation/pileup_fast.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "engine/simulation/pileup.hpp"
#include "engine/simulation/tests/pileup_fixture.hpp"

using namespace qvr;

namespace {

using Fast = qvr::testing::PileupFixture;

constexpr double kN = 1e5;
constexpr double kLive = 100.0;
constexpr double kT1 = 1.9e-6;
const double kTeff = std::sqrt(2.0) * kT1;

double pair_p(double x) {
    return std::exp(-x) * (1.0 - std::exp(-x));
}
double triple_p(double x) {
    return std::exp(-x) * std::pow(1.0 - std::exp(-x), 2);
}

// The single line's pile-up in one iteration from `a` counts left in the line (double
// precision): loss in the line, pair gains and triple gains. `tpur` 0 means no rejector. The
// triple term starts from the measured counts minus the pair losses of this iteration.
struct LineResult {
    double line, pair, triple;
};
LineResult line_iteration(double a, double tpur) {
    const double x = kTeff * a / kLive;
    const double pl = pair_p(x);
    const double pg = tpur > 0 ? pair_p(tpur * a / kLive) : pl;
    const double n3 = kN + 2.0 * pl * a;
    const double x3 = kTeff * n3 / kLive;
    const double p3 = triple_p(x3);
    const double p3g = tpur > 0 ? triple_p(tpur * n3 / kLive) : p3;
    return {-2.0 * pl * a - n3 * p3, a * pg * (1.0 - p3), a * pg * p3g};
}

void expect_rel(double got, double want, double rel) {
    EXPECT_NEAR(got, want, rel * std::fabs(want)) << "want " << want;
}

TEST_F(Fast, SingleLineFollowsTheClosedForm) {
    struct Case {
        const char* name;
        float gain, offset, tpur;
        std::int32_t pair_channel, triple_channel;
    };
    for (const Case& c : {Case{"1 keV per channel", 1.0F, 0.0F, 0.0F, 200, 300},
                          Case{"offset 20 keV, gain 2", 2.0F, 20.0F, 0.0F, 210, 320},
                          Case{"rejector of 1 us", 1.0F, 0.0F, 1e-6F, 200, 300}}) {
        SCOPED_TRACE(c.name);
        single_line(1, 512, 100, static_cast<float>(kN), 1);
        exp_par(1, 1) = c.gain;
        exp_par(2, 1) = c.offset;
        pur(1) = c.tpur;
        pile_pur(1) = c.tpur > 0;
        XPILEUP();
        const LineResult want = line_iteration(kN, c.tpur);
        expect_rel(back(100, 1), want.line, 1e-4);
        expect_rel(back(c.pair_channel, 1), want.pair, 1e-4);
        expect_rel(back(c.triple_channel, 1), want.triple, 1e-4);
        double total = 0.0;
        for (std::int32_t i = 1; i <= 512; ++i) {
            total += back(i, 1);
            if (i != 100 && i != c.pair_channel && i != c.triple_channel) {
                ASSERT_EQ(back(i, 1), 0.0F) << "channel " << i;
            }
        }
        if (c.tpur == 0.0F) expect_rel(total, -pair_p(kTeff * kN / kLive) * kN, 3e-3);
    }
}

TEST_F(Fast, ProbabilityLineOfThePureSimulation) {
    single_line(1, 512, 100, static_cast<float>(kN), 1);
    XPILEUP();
    EXPECT_NE(
        console_text().find(
            " prob of losing/gaining counts to pileup in geo  1 is  0.2676E-02  0.2676E-02\n"),
        std::string::npos)
        << console_text();
    EXPECT_NE(console_text().find(" calculate pile-up with Tarrow and/or amsel algorithm: fast!"),
              std::string::npos);
}

// Without a pure simulation every iteration starts from the counts the one before left in the
// line; the probability line reports the last iteration only.
TEST_F(Fast, FiveIterationsFromTheCountsLeftBefore) {
    pure_simulation = false;
    single_line(1, 512, 100, static_cast<float>(kN), 1);
    XPILEUP();
    LineResult r{0, 0, 0};
    for (int it = 0; it < 5; ++it) r = line_iteration(std::max(0.0, kN - r.line), 0.0);
    expect_rel(back(100, 1), r.line, 1e-4);
    expect_rel(back(200, 1), r.pair, 1e-4);
    expect_rel(back(300, 1), r.triple, 1e-4);
    const std::string text = console_text();
    const std::string line = " prob of losing/gaining counts to pileup in geo  1 is";
    const auto first = text.find(line);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find(line, first + 1), std::string::npos);
}

TEST_F(Fast, LowestTwoChannelsNeverPileUpWithoutDiscriminator) {
    single_line(1, 512, 100, static_cast<float>(kN), 1);
    data(1, 1) = 5e4F;
    data(2, 1) = 5e4F;
    XPILEUP();
    for (std::int32_t ch : {3, 4, 101, 102, 103}) EXPECT_EQ(back(ch, 1), 0.0F) << ch;
    EXPECT_GT(back(200, 1), 0.0F);
}

TEST_F(Fast, PairProbabilityOfACountTotal) {
    single_line(1, 512, 100, static_cast<float>(kN), 1);
    const double want = std::exp(-0.001) * (1.0 - std::exp(-0.001));
    expect_rel(PILE_PROB(1e5F), want, 1e-4);
}

// The partial-amplitude spread keeps the pair total and moves its centroid to the rule's mean
// of s over [1 - gamma, 1] with the weight 1 / sqrt(1 - s).
TEST_F(Fast, AmplitudeSpreadKeepsTheGainsAndShiftsTheirCentroid) {
    single_line(1, 512, 100, static_cast<float>(kN), 2);
    gamma_amsel(1) = 0.3F;
    XPILEUP();
    const double g = 0.3;
    double ws = 0, w = 0;
    for (int q = 1; q <= 48; ++q) {
        const double s = q / 49.0 * g + (1.0 - g);
        double wq = 1.0;
        if (q == 1 || q == 48) wq = 55.0 / 24.0;
        if (q == 2 || q == 47) wq = -1.0 / 6.0;
        if (q == 3 || q == 46) wq = 11.0 / 8.0;
        ws += wq * s / std::sqrt(1.0 - s);
        w += wq / std::sqrt(1.0 - s);
    }
    double gains = 0, moment = 0;
    for (std::int32_t i = 101; i <= 512; ++i) {
        if (back(i, 1) > 1e-3F) {
            ASSERT_GE(i, 140);
            ASSERT_LE(i, 201);
        }
        if (i <= 250) {
            gains += back(i, 1);
            moment += back(i, 1) * i;
        }
    }
    // Channel i holds the positions between i - 1 and i.
    const LineResult want = line_iteration(kN, 0.0);
    expect_rel(gains, want.pair, 1e-4);
    EXPECT_NEAR(moment / gains, 200.0 * ws / w, 0.05);
    EXPECT_NEAR(200.0 * ws / w, 178.817, 0.01);
}

TEST_F(Fast, NoAmplitudeSpreadIsTheSameAsTheFirstMethod) {
    single_line(1, 512, 100, static_cast<float>(kN), 1);
    data(150, 1) = 2e4F;
    data(40, 1) = 3e4F;
    XPILEUP();
    std::vector<float> first(513);
    for (std::int32_t i = 1; i <= 512; ++i) first[i] = back(i, 1);
    const auto keep = [](std::int32_t i) { return data(i, 1); };
    const float d150 = keep(150), d40 = keep(40);
    single_line(1, 512, 100, static_cast<float>(kN), 2);
    data(150, 1) = d150;
    data(40, 1) = d40;
    gamma_amsel(1) = 0.0F;
    XPILEUP();
    for (std::int32_t i = 1; i <= 512; ++i) ASSERT_EQ(back(i, 1), first[i]) << i;
}

TEST_F(Fast, EmptyPairSpectrumSwitchesTheCorrectionOff) {
    single_line(1, 1024, 1, 700.0F, 2);
    data(2, 1) = 300.0F;
    exp_par(2, 1) = 3.0F;
    f_lld(1) = false;
    XPILEUP();
    EXPECT_NE(console_text().find(" pileup factor corrected to 0.\n"), std::string::npos);
    EXPECT_EQ(pilupfct(1), 0.0F);
    for (std::int32_t i = 1; i <= 1024; ++i) {
        ASSERT_EQ(back(i, 1), 0.0F);
        ASSERT_EQ(pup(i), 0.0F);
    }
    EXPECT_FALSE(exists("abcu0101.dat"));
    EXPECT_EQ(nchcompr(1), 1024);
    EXPECT_EQ(data(1, 1), 700.0F);
    EXPECT_EQ(data(2, 1), 300.0F);
    EXPECT_EQ(data(3, 1), 0.0F);
    EXPECT_EQ(exp_par(1, 1), 1.0F);
    EXPECT_EQ(exp_par(2, 1), 3.0F);
    EXPECT_EQ(xcmprfct(1), 1.0F);
    // A later call leaves the spectrum alone.
    XPILEUP();
    EXPECT_EQ(back(1, 1), 0.0F);
}

}  // namespace
