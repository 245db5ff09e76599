// The random move of the spectrum parameters with scripted draws: the gain move and the
// compensation of the offset it draws, the old values handed to the bounds, and a background
// move that leaves the data without a guess.
#include "engine/fitting/transit_calib.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/signal_edges.hpp"
#include "engine/fitting/simann.hpp"
#include "engine/input/readgeo.hpp"
#include "engine/runtime/console.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/tests/sample_arrays.hpp"

using namespace qvr;

namespace {

// Replaces both random generators by scripted lists and the bound by a recorder, so that each move
// has a result that can be worked out by hand. The script must match the draws in number and
// order, because one draw more or less shifts the meaning of those after it.
class TransitCalib : public ::testing::Test {
  public:
    std::unique_ptr<qvr::testing::SampleArrays> arrays;
    std::vector<float> us, gs;
    // Positions of the next uniform and normal draw. The tests compare them with the list lengths
    // to detect draws that were never taken.
    std::size_t nu = 0, ng = 0;
    // Arguments of each LIMIT3 call: value, parameter, spectrum.
    std::vector<std::tuple<float, std::int32_t, std::int32_t>> limits;

    // One spectrum: gain 2 (step 0.05) and offset 50 fitted, window 100 .. 900, wide bounds.
    void SetUp() override {
        arrays = std::make_unique<qvr::testing::SampleArrays>(1, 2, 1, true);
        var_move = 1.0f;
        // Starts with no parameter fitted and a step of 1 throughout, so a test has to set just
        // the parameters it wants moved.
        for (std::int32_t k = 1; k <= nexp_par; ++k) {
            flag4par_iong(k, 1) = false;
            chpar(k, 1) = 1.0f;
        }
        exp_par(1, 1) = 2.0f;
        exp_par(2, 1) = 50.0f;
        exp_par(6, 1) = 2000.0f;
        chpar(1, 1) = 0.05f;
        flag4par_iong(1, 1) = flag4par_iong(2, 1) = true;
        xini(1, 1) = 100;
        nrois(1) = 1;
        xfin(1, 1) = 900;
        ndpflag(1) = false;
        for (std::int32_t i = 1; i <= nels; ++i) flagmsfit(i, 1) = 0;
        fit_seam().R = [this] {
            // Running out of draws is reported without stopping the test. The substitute 0.5 lets
            // the move finish instead of reading past the end of the list, and the normal hook
            // returns 0 for the same reason.
            if (nu >= us.size()) {
                ADD_FAILURE() << "more uniform draws than scripted";
                return 0.5f;
            }
            return us[nu++];
        };
        fit_seam().RGAUSS = [this] {
            if (ng >= gs.size()) {
                ADD_FAILURE() << "more normal draws than scripted";
                return 0.0f;
            }
            return gs[ng++];
        };
        // Records and does not clamp, so the tests see the parameters exactly as the move left
        // them.
        fit_seam().LIMIT3 = [this](float v, std::int32_t k, std::int32_t g) {
            limits.emplace_back(v, k, g);
        };
    }
    // The hooks point into this fixture and are removed first, then the arrays are freed.
    void TearDown() override {
        restore_fit_seam();
        arrays.reset();
    }
    // Also rewinds both positions, so a test can run several scripts in turn.
    void script(std::vector<float> u, std::vector<float> g) {
        us = std::move(u);
        gs = std::move(g);
        nu = ng = 0;
    }
};

// The draw v decides what happens to the other parameters when the gain moves. At 0.5 the offset
// compensates, at 0.8 the beam energy does, and at 0.3, 0.7 and 0.95 the gain moves alone.
TEST_F(TransitCalib, GainMoveAndTheOffsetItDraws) {
    struct Case {
        std::string name;
        bool offset_fitted, energy_fitted;
        std::vector<float> u, g;
        float offset, energy;
    };
    // u: exponent, block 1 spectrum, block 2 spectrum, v [, a, b | u], then the offset block
    // (spectrum [, v]), charge, beam energy (spectrum [, v]), three angles, resolution, and
    // the polynomials (exponent, branch, one spectrum per element). G = 1 in the gain block
    // makes the gain 2 (1 + 0.4 x 0.05) = 2.04; G = 0 moves nothing else.
    const std::vector<float> tail = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    auto draws = [&](std::vector<float> head, std::vector<float> middle) {
        head.insert(head.end(), middle.begin(), middle.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // In the first case the gain change is 0.04 and the channel is 500, the middle of the window
    // 100 to 900, so the offset becomes 50 - 0.5 x 500 x 0.04 = 40. In the last one r = 0.04 / 2 =
    // 0.02 and u = 0.5, so the energy becomes 1.01 x 2000 - 0.02 x 50 = 2019.
    const std::vector<Case> cases = {
        {"v 0.5: offset -= w ch delta",
         true,
         false,
         draws({0.5f, 0.5f, 0.5f, 0.5f, 0.25f, 0.5f}, {0.5f, 0.95f, 0.5f, 0.5f}),
         {1, 0},
         50 - 0.5f * 500 * 0.04f,
         2000},
        {"v 0.5, offset not fitted: nothing drawn",
         false,
         false,
         draws({0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}),
         {1},
         50,
         2000},
        {"v 0.3",
         true,
         false,
         draws({0.5f, 0.5f, 0.5f, 0.3f}, {0.5f, 0.95f, 0.5f, 0.5f}),
         {1, 0},
         50,
         2000},
        {"v 0.7",
         true,
         false,
         draws({0.5f, 0.5f, 0.5f, 0.7f}, {0.5f, 0.95f, 0.5f, 0.5f}),
         {1, 0},
         50,
         2000},
        {"v 0.95",
         true,
         false,
         draws({0.5f, 0.5f, 0.5f, 0.95f}, {0.5f, 0.95f, 0.5f, 0.5f}),
         {1, 0},
         50,
         2000},
        {"v 0.8, beam energy fitted: (1 + u r) E0 - r offset",
         true,
         true,
         draws({0.5f, 0.5f, 0.5f, 0.8f, 0.5f}, {0.5f, 0.95f, 0.5f, 0.5f, 0.95f}),
         {1, 0, 0},
         50,
         1.01f * 2000 - 0.02f * 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left the gain at 2.04 and may have moved the others, and the expected
        // numbers hold for these starting values alone.
        exp_par(1, 1) = 2.0f;
        exp_par(2, 1) = 50.0f;
        exp_par(6, 1) = 2000.0f;
        flag4par_iong(2, 1) = c.offset_fitted;
        flag4par_iong(6, 1) = c.energy_fitted;
        limits.clear();
        script(c.u, c.g);
        TRANSIT_CALIB();
        // The hook catches draws beyond the script and this catches a script not used up, so
        // together they fix the exact number.
        EXPECT_EQ(nu, c.u.size());
        EXPECT_EQ(ng, c.g.size());
        EXPECT_FLOAT_EQ(exp_par(1, 1), 2.04f);
        EXPECT_FLOAT_EQ(exp_par(2, 1), c.offset);
        EXPECT_FLOAT_EQ(exp_par(6, 1), c.energy);
        // Every fitted parameter of the spectrum is bounded once, in order.
        std::vector<std::int32_t> ks;
        // A fitted parameter is bounded even when its own block did not change it, as with the
        // offset at v = 0.3.
        for (const auto& [v, k, g] : limits) {
            ks.push_back(k);
            EXPECT_EQ(g, 1);
        }
        std::vector<std::int32_t> expected = {1};
        if (c.offset_fitted) expected.push_back(2);
        if (c.energy_fitted) expected.push_back(6);
        EXPECT_EQ(ks, expected);
    }
}

// The bound receives the old value 20 although exp_par already holds 20.5. Parameter 11 is fitted
// too but takes no normal draw here, and it is still bounded, with its unchanged 0.3.
TEST_F(TransitCalib, ResolutionBoundsGetTheValueBeforeTheMove) {
    flag4par_iong(1, 1) = flag4par_iong(2, 1) = false;
    flag4par_iong(10, 1) = flag4par_iong(11, 1) = true;
    exp_par(10, 1) = 20.0f;
    exp_par(11, 1) = 0.3f;
    // Only the resolution block finds its parameter fitted: G = 1 adds 0.5.
    script({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
           {1});
    TRANSIT_CALIB();
    EXPECT_FLOAT_EQ(exp_par(10, 1), 20.5f);
    // Fatal on purpose, because the next two lines index into the list.
    ASSERT_EQ(limits.size(), 2u);
    EXPECT_EQ(limits[0], std::make_tuple(20.0f, 10, 1));
    EXPECT_EQ(limits[1], std::make_tuple(0.3f, 11, 1));
}

TEST_F(TransitCalib, BackgroundPolynomialMoves) {
    struct Case {
        std::string name;
        // Goes into free_mspoly: 2 moves the four coefficients independently, 1 leaves p4 out of
        // this branch and calls the band bound.
        std::int32_t free;
        float branch;
        std::vector<float> g;
        std::vector<float> expected;  // p1 .. p4 after the move
        int bounded;                  // calls of the band bound
    };
    // var_move 1 and chmspoly 0.5: each G = 1 multiplies a coefficient by 1.1.
    const std::vector<Case> cases = {
        {"all four free", 2, 0.5f, {1, 1, 1, 1}, {1.1f, 2.2f, 3.3f, 4.4f}, 0},
        {"tied to the cut-off: three, then the bound",
         1,
         0.5f,
         {1, 1, 1},
         {1.1f, 2.2f, 3.3f, 4},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        flag4par_iong(1, 1) = flag4par_iong(2, 1) = false;
        chmspoly = 0.5f;
        flagmsfit(1, 1) = 1;
        flagmsfit(2, 1) = 0;
        free_mspoly(1, 1) = c.free;
        for (std::int32_t k = 1; k <= 4; ++k) mspoly(1, k, 1) = static_cast<float>(k);
        int bounded = 0;
        // Counts into a variable of the current pass, so the hook is installed afresh for each
        // case.
        fit_seam().LIMITMS = [&](std::int32_t iel, std::int32_t g) {
            EXPECT_EQ(iel, 1);
            EXPECT_EQ(g, 1);
            ++bounded;
        };
        // Exponent, 9 block spectra, polynomial exponent, branch, one spectrum per element.
        std::vector<float> u(10, 0.5f);
        u.insert(u.end(), {0.5f, c.branch, 0.5f, 0.5f});
        script(u, c.g);
        TRANSIT_CALIB();
        EXPECT_EQ(nu, u.size());
        EXPECT_EQ(ng, c.g.size());
        for (std::int32_t k = 1; k <= 4; ++k) {
            EXPECT_FLOAT_EQ(mspoly(1, k, 1), c.expected[k - 1]) << k;
        }
        EXPECT_EQ(bounded, c.bounded);
    }
}

// Moving p3 and p4 would shift the whole curve. The move solves for p1 and p2 again so that the
// curve keeps its value at the first channel, 100, and at the cut-off, 500.
TEST_F(TransitCalib, BackgroundPolynomialKeepsItsFirstChannelAndCutOff) {
    flag4par_iong(1, 1) = flag4par_iong(2, 1) = false;
    // A wide band, so that the re-tied p1 and p2 stay inside it.
    chmspoly = 5.0f;
    flagmsfit(1, 1) = 1;
    flagmsfit(2, 1) = 0;
    free_mspoly(1, 1) = 1;
    const double p[4] = {1.0, 0.01, 1e-4, 1e-7};
    for (std::int32_t k = 1; k <= 4; ++k) {
        mspoly(1, k, 1) = xmspolyx(1, k, 1) = static_cast<float>(p[k - 1]);
    }
    // Reads the live coefficients at each call, so the same function gives the curve before and
    // after the move.
    auto f = [](double x) {
        return mspoly(1, 1, 1) + mspoly(1, 2, 1) * x + mspoly(1, 3, 1) * x * x +
               mspoly(1, 4, 1) * x * x * x;
    };
    mscutoff(1, 1) = 500;
    // The curve at the cut-off is 1 + 5 + 25 + 12.5 = 43.5, and at channel 100 it is 1 + 1 + 1 +
    // 0.1 = 3.1. Both are taken before the move, as the reference for the checks at the end.
    val_cutoff(1, 1) = static_cast<float>(f(500));
    const double y = f(100);
    // The second branch moves p3 and p4 and ties the curve to channel xini = 100 again.
    std::vector<float> u(10, 0.5f);
    u.insert(u.end(), {0.5f, 0.8f, 0.5f, 0.5f});
    // A draw of 0.1 with chmspoly 5 has the same product as a draw of 1 with 0.5 in the test
    // above, so the factor is again 1.1 and p4 becomes 1.1e-7.
    script(u, {0.1f, 0.1f});
    TRANSIT_CALIB();
    EXPECT_FLOAT_EQ(mspoly(1, 4, 1), 1.1e-7f);
    // With p3 and p4 changed, an unchanged p2 would mean that the curve was not tied again.
    EXPECT_NE(mspoly(1, 2, 1), 0.01f);
    EXPECT_NEAR(f(100), y, 1e-4 * y);
    EXPECT_NEAR(f(500), val_cutoff(1, 1), 1e-4 * val_cutoff(1, 1));
}

// The second background value starts at -0.001 and is pushed above zero, which calls for a guess
// from the data. When none can be made, both values must be as they were before the move, and the
// console gets a message.
TEST_F(TransitCalib, BackgroundWithoutAGuessKeepsItsValues) {
    flag4par_iong(1, 1) = flag4par_iong(2, 1) = false;
    ndpflag(1) = true;
    ndp_iong = 1;
    nchcompr(1) = 16;
    for (std::int32_t k = 1; k <= 16; ++k) data(k, 1) = 0.0f;
    flagndp(1) = 0;
    flagndp(2) = 1;
    chndp(2) = 1.0f;
    ndpback(1) = 100.0f;
    ndpback(2) = -0.001f;
    // Clears any guess held from before, which could otherwise stand in for the one that has to
    // fail here.
    ndp_guess = NdpGuess{};
    std::ostringstream out;
    auto* old = set_console(&out);
    // G = -10 turns the exponent positive; all-zero counts support no guess.
    script({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
           {-10});
    TRANSIT_CALIB();
    // The stream is local to this test, so the console must not point to it once the test ends.
    set_console(old);
    EXPECT_EQ(ndpback(1), 100.0f);
    EXPECT_EQ(ndpback(2), -0.001f);
    EXPECT_NE(out.str().find("NDP background could not be guessed"), std::string::npos)
        << out.str();
}

// Runs without the fixture, with the real generators and the real bound. Each move starts from the
// result of the last, so the 10000 rounds wander through the permitted range for two spectra at
// once.
TEST(TransitCalibBounds, EveryFittedParameterEndsWithinItsBounds) {
    qvr::testing::SampleArrays arrays(2, 2, 1, true);
    restore_fit_seam();
    var_move = 1.0f;
    const std::int32_t fitted[] = {1, 2, 4, 5, 6};
    for (std::int32_t g = 1; g <= 2; ++g) {
        exp_par(1, g) = 2.0f;
        exp_par(2, g) = 50.0f;
        exp_par(4, g) = 1.0f;
        exp_par(5, g) = 1e-4f;
        exp_par(6, g) = 2000.0f;
        nchcompr(g) = 16;
        nrois(g) = 1;
        xini(g, 1) = 2;
        xfin(g, 1) = 15;
        for (std::int32_t k : fitted) {
            flag4par_iong(k, g) = true;
            // Large steps, so that the bounds are reached often.
            chpar(k, g) = 0.5f * std::fabs(exp_par(k, g));
            // The index order differs from exp_par: spectrum, parameter, then 1 for the lower and
            // 2 for the upper bound. The factors 0.8 and 1.2 give them in that order because the
            // starting values are positive.
            xparx(g, k, 1) = 0.8f * exp_par(k, g);
            xparx(g, k, 2) = 1.2f * exp_par(k, g);
        }
    }
    bool at_bound = false;
    for (int n = 0; n < 10000; ++n) {
        TRANSIT_CALIB();
        for (std::int32_t g = 1; g <= 2; ++g) {
            for (std::int32_t k : fitted) {
                ASSERT_GE(exp_par(k, g), xparx(g, k, 1)) << k << " " << g;
                ASSERT_LE(exp_par(k, g), xparx(g, k, 2)) << k << " " << g;
                // Exact equality with the upper bound means that a move was cut off there. Without
                // this the test could pass with moves too small to reach a bound.
                at_bound = at_bound || exp_par(k, g) == xparx(g, k, 2);
            }
        }
    }
    EXPECT_TRUE(at_bound);
    restore_fit_seam();
}

}  // namespace
