// The starting proposal widths of a sampled stopping curve, against toy tables built from the
// coefficients through the fitting seam.
#include "engine/fitting/determine_dmcoeff.hpp"

#include <array>
#include <cmath>
#include <cstring>

#include "engine/fitting/tests/chain_fixture.hpp"
#include "engine/physics/random.hpp"

namespace qvr::testing {
namespace {

class StoppingWidths : public ChainSample {
  public:
    std::array<float, 9> c0{};  // coefficients before the search, 1..8
    // d(c): the table's sensitivity to coefficient c; S(E) = base(E) * prod(1 + d(c) (a_c - c0_c)).
    std::array<double, 9> d{};
    std::int32_t particle = 1;  // the table the toy builds from the coefficients
    std::int32_t slot = 1;

    float base(std::int32_t e) const { return 10.0f + 0.01f * static_cast<float>(e); }

    void install() {
        fit_seam().RECALC_STOP = [this](std::int32_t j) {
            ++recalc_calls;
            ASSERT_EQ(j, slot);
            const std::int32_t p = fit_stop_kind;
            const std::int32_t g = fit_stop_geom;
            for (std::int32_t e = 0; e <= innstop; ++e) {
                double f = 1.0;
                for (int c = 1; c <= 8; ++c) f *= 1.0 + d[c] * (mcoeff(g, p, j, c) - c0[c]);
                nnstop(j, e, g, particle) = static_cast<float>(base(e) * f);
                // The other particle's table never follows the coefficients.
                nnstop(j, e, g, 3 - particle) = base(e);
            }
        };
    }

    // A sample with the sampled curve in slot 2 of spectrum 2 and starting widths of a tenth.
    void setup(std::int32_t points = 1000, std::int32_t kind = 1) {
        make(2, 2, 1, points);
        fit_stopping = true;
        fit_stop_geom = 2;
        fit_stop_kind = kind;
        particle = kind;
        slot = 2;
        istopfit_3 = slot;
        install();
    }
    void coefficients(const std::array<float, 8>& c) {
        for (int k = 1; k <= 8; ++k) {
            c0[k] = c[k - 1];
            mcoeff(2, fit_stop_kind, slot, k) = c0[k];
            dmcoeff(k) = c0[k] / 10.0f;
        }
        // The table of the start, as the chain start leaves it.
        fit_seam().RECALC_STOP(slot);
        recalc_calls = 0;
    }
};

TEST_F(StoppingWidths, CoefficientsAndTablesAreBitIdenticalAfterwards) {
    setup();
    coefficients({2.5f, 0.45f, 3.1f, 0.2f, 700.0f, 1.3f, 90.0f, 0.02f});
    for (int c = 1; c <= 8; ++c) d[c] = 0.5 / c0[c];  // every coefficient moves the table
    std::vector<float> before;
    for (std::int32_t g = 1; g <= 2; ++g)
        for (std::int32_t p = 1; p <= 2; ++p)
            for (std::int32_t e = 0; e <= innstop; ++e)
                for (std::int32_t s = 1; s <= 3; ++s) before.push_back(nnstop(s, e, g, p));
    long draws = 0;
    fit_seam().R = [&draws] {
        ++draws;
        return R();
    };
    DETERMINE_DMCOEFF();
    std::size_t i = 0;
    for (std::int32_t g = 1; g <= 2; ++g)
        for (std::int32_t p = 1; p <= 2; ++p)
            for (std::int32_t e = 0; e <= innstop; ++e)
                for (std::int32_t s = 1; s <= 3; ++s) {
                    const float now = nnstop(s, e, g, p);
                    ASSERT_EQ(std::memcmp(&now, &before[i++], sizeof now), 0) << s << " " << e;
                }
    for (int c = 1; c <= 8; ++c) {
        const float now = mcoeff(2, 1, slot, c);
        EXPECT_EQ(std::memcmp(&now, &c0[c], sizeof now), 0) << c;
    }
    // One rebuild for the snapshot, one per trial, one after the restore; the eight enlargements
    // and one draw per rejected trial come from R.
    const long trials = recalc_calls - 2;
    EXPECT_GE(trials, 8);
    EXPECT_EQ(draws, 8 + (trials - 8));
}

TEST_F(StoppingWidths, ProportionalTableGivesAWidthInsideTheBand) {
    // S proportional to a1: a width w changes the table by 1 + w / a1, so an accepted width lies
    // in [0.025, 0.1] a1 whatever the draws.
    for (int seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        setup();
        coefficients({4.0f, 0, 0, 0, 0, 0, 0, 0});
        d[1] = 1.0 / c0[1];
        std::uint32_t state = static_cast<std::uint32_t>(seed) * 2654435761u;
        fit_seam().R = [&state] {
            state = state * 1664525u + 1013904223u;
            return (static_cast<float>(state >> 8) + 0.5f) / 16777216.0f;
        };
        DETERMINE_DMCOEFF();
        EXPECT_GE(dmcoeff(1), 0.025f * 4.0f * 0.9999f);
        EXPECT_LE(dmcoeff(1), 0.1f * 4.0f * 1.0001f);
        EXPECT_FLOAT_EQ(mcoeff(2, 1, slot, 1), 4.0f);
        for (int c = 2; c <= 8; ++c) EXPECT_EQ(dmcoeff(c), 0.0f) << c;
    }
}

TEST_F(StoppingWidths, AFirstTrialInsideTheBandIsAcceptedAtOnce) {
    setup();
    coefficients({4.0f, 0, 0, 0, 0, 0, 0, 0});
    // The first trial width is 0.4 (1 + 0.5 u), u = 0.5: 0.5; d = 0.1 makes that a factor 1.05.
    d[1] = 0.1;
    fit_seam().R = [] { return 0.5f; };
    DETERMINE_DMCOEFF();
    EXPECT_EQ(recalc_calls, 3);  // snapshot, the one trial, restore
    EXPECT_FLOAT_EQ(dmcoeff(1), 0.5f);
}

TEST_F(StoppingWidths, AcceptedWidthsAreHeldToTheirLimits) {
    struct Case {
        const char* what;
        float s;      // the coefficient
        float start;  // the width the search starts from (before 1 + 0.5 u)
        float held;   // the width afterwards
    };
    const Case cases[] = {
        {"below 0.5 %", 10.0f, 0.001f * 10.0f, 0.005f * 10.0f},
        {"above half", 10.0f, 0.8f * 10.0f, 0.5f * 10.0f},
        {"above 100", 400.0f, 150.0f, 100.0f},
        {"negative coefficient, small width", -10.0f, -0.001f * 10.0f, -0.005f * 10.0f},
        {"negative coefficient, above 100", -400.0f, -150.0f, 100.0f},
        {"inside the limits", 10.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setup();
        coefficients({c.s, 0, 0, 0, 0, 0, 0, 0});
        dmcoeff(1) = c.start / 1.25f;
        // The first trial (width `start`) changes the table by exactly 1.05.
        d[1] = 0.05 / c.start;
        fit_seam().R = [] { return 0.5f; };
        DETERMINE_DMCOEFF();
        EXPECT_EQ(recalc_calls, 3);
        EXPECT_NEAR(dmcoeff(1), c.held, 1e-6f * std::fabs(c.held));
    }
}

TEST_F(StoppingWidths, SearchesThatCannotSucceedEndWithinTheBound) {
    struct Case {
        const char* what;
        std::int32_t points;
        float s;
        double d;
        long trials;  // RECALC_STOP calls of coefficient 1
        float held;
    };
    const Case cases[] = {
        // A coefficient of 0 gets width 0 without a trial.
        {"coefficient 0", 1000, 0.0f, 1.0, 0, 0.0f},
        // The table does not follow it: the widths only grow, then are held to half.
        {"table independent of it", 1000, 3.0f, 0.0, dmcoeff_max_trials, 1.5f},
        // A short table is compared on all its points and ends in the same way.
        {"30 points", 30, 3.0f, 0.0, dmcoeff_max_trials, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setup(c.points);
        coefficients({c.s, 0, 0, 0, 0, 0, 0, 0});
        d[1] = c.d;
        fit_seam().R = [] { return 0.5f; };
        DETERMINE_DMCOEFF();
        EXPECT_EQ(recalc_calls, 2 + c.trials);
        EXPECT_FLOAT_EQ(dmcoeff(1), c.held);
        EXPECT_FLOAT_EQ(mcoeff(2, 1, slot, 1), c.s);
    }
}

TEST_F(StoppingWidths, ShortTableIsComparedOnAllItsPoints) {
    // Only point 0 follows the coefficient: compared in a 30-point table, left out of a
    // 1000-point one.
    for (const std::int32_t points : {30, 1000}) {
        SCOPED_TRACE(points);
        setup(points);
        coefficients({4.0f, 0, 0, 0, 0, 0, 0, 0});
        fit_seam().RECALC_STOP = [this](std::int32_t j) {
            ++recalc_calls;
            for (std::int32_t e = 0; e <= innstop; ++e)
                nnstop(j, e, 2, 1) = e == 0 ? 1.0f + 0.1f * (mcoeff(2, 1, j, 1) - 4.0f) : 1.0f;
        };
        fit_seam().R = [] { return 0.5f; };
        DETERMINE_DMCOEFF();
        EXPECT_EQ(recalc_calls, points == 30 ? 3 : 2 + dmcoeff_max_trials);
    }
}

TEST_F(StoppingWidths, DetectedParticleComparesItsOwnTable) {
    setup(1000, 2);
    coefficients({4.0f, 0, 0, 0, 0, 0, 0, 0});
    d[1] = 0.1;
    fit_seam().R = [] { return 0.5f; };
    DETERMINE_DMCOEFF();
    // Only particle 2's table follows the coefficients of particle 2: one trial suffices.
    EXPECT_EQ(recalc_calls, 3);
    EXPECT_FLOAT_EQ(dmcoeff(1), 0.5f);
    EXPECT_FLOAT_EQ(mcoeff(2, 2, slot, 1), 4.0f);
}

}  // namespace
}  // namespace qvr::testing
