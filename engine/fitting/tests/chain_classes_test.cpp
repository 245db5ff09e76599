// The proposal, save and revert routines of the chain's parameter classes, with scripted draws
// and the foreign rebuilds recorded through the fitting seam.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <tuple>
#include <vector>

#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/perturbl.hpp"
#include "engine/fitting/save_revert_latent.hpp"
#include "engine/fitting/sl_sub.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/fitting/tests/chain_fixture.hpp"
#include "engine/fitting/transit.hpp"
#include "engine/fitting/transit_latent.hpp"
#include "engine/simulation/edout.hpp"

namespace qvr::testing {
namespace {

// Runs the chain's proposal, save, revert and increment routines, then whole sweeps, on small
// hand-filled samples, and compares the arrays with values worked out by hand. SetUp puts lambdas
// into the fitting seam: draws come from the queues us and gs, while the rebuild and limit
// routines write to a log instead of doing work. A test calls make() first, fills arrays and
// queues, runs a routine, then reads the arrays and the log. ChainSweep builds on this with
// constant draws and an objective that also logs, so the order of a full TRANSIT_LATENT sweep can
// be compared entry by entry.
class ChainClasses : public ChainSample {
  public:
    // Scripts of uniform and normal draws, taken from the front, so the order of the numbers in a
    // test is the order in which the routine must ask. An empty script fails the test but still
    // returns 0.5 or 0, which lets the routine run to its end.
    std::deque<float> us, gs;
    std::vector<std::string> calls;
    // Arguments of LIMIT3: a value, the parameter number, the spectrum. A proposal passes the
    // value held before its step, a revert passes 0.
    std::vector<std::tuple<float, std::int32_t, std::int32_t>> limit3;

    void SetUp() override {
        ChainSample::SetUp();
        // keep copies the value at the moment of the call, so it has to come before the assignment
        // further down; the base TearDown writes the copies back in reverse order.
        keep(ngeom_cbrt);
        keep(chain_flags::move_made);
        keep(fit_sigma_emax);
        // Proposal steps are divided by this number. With 2 instead of 1 the division shows in the
        // results: a draw of -10 with step size 1 moves a value by -5.
        ngeom_cbrt = 2.0f;
        // These lambdas hold a pointer to the fixture, so they must not outlive it;
        // restore_fit_seam in the base TearDown removes them.
        FitSeam& fs = fit_seam();
        fs.R = [this] {
            EXPECT_FALSE(us.empty()) << "an unscripted uniform draw";
            if (us.empty()) return 0.5f;
            const float u = us.front();
            us.pop_front();
            return u;
        };
        fs.RGAUSS = [this] {
            EXPECT_FALSE(gs.empty()) << "an unscripted normal draw";
            if (gs.empty()) return 0.0f;
            const float g = gs.front();
            gs.pop_front();
            return g;
        };
        fs.RECALC_NONRUTCS = [this] { calls.push_back("RECALC_NONRUTCS"); };
        fs.RECALC_STOP = [this](std::int32_t j) {
            calls.push_back("RECALC_STOP " + std::to_string(j));
        };
        fs.CHECK_RECALC_IONG = [this](std::int32_t g) {
            calls.push_back("CHECK_RECALC_IONG " + std::to_string(g));
        };
        // The constraint pass is recorded but changes nothing, so a floor or clip seen in a test
        // comes from the routine under test itself.
        fs.LIMIT = [this] { calls.push_back("LIMIT"); };
        fs.LIMIT3 = [this](float v, std::int32_t k, std::int32_t g) {
            limit3.emplace_back(v, k, g);
            calls.push_back("LIMIT3");
        };
        fs.NORM_MOLDENS = [this](std::int32_t m, std::int32_t p) {
            calls.push_back("NORM_MOLDENS " + std::to_string(m) + " " + std::to_string(p));
        };
        fs.LIMITMS = [this](std::int32_t e, std::int32_t g) {
            calls.push_back("LIMITMS " + std::to_string(e) + " " + std::to_string(g));
        };
    }
};

TEST_F(ChainClasses, CrossSectionMovesByTheirFormulas) {
    // make() frees and allocates the arrays again and turns the switches off, so anything set
    // before it would be lost.
    make(2, 1, 1);
    const std::int32_t el = 1, g = 1;
    fit_sigma_index = el;
    fit_sigma_geom = g;
    fit_sigma_emax = 1e32f;
    nnr(el, g) = 6;
    for (std::int32_t p = 1; p <= 6; ++p) {
        innr(p) = p;
        xnr(p, el, g) = 1000.0f + 100.0f * p;
        ynr(p, el, g) = 10.0f * p;
        // Step sizes differ from point to point (0.5, 1, 1.5, ...), so a move that used the wrong
        // neighbour would give a different sum.
        sl_ynr(p, el, g) = 0.5f * p;
    }
    // Marks spectrum 2 as a user of cross-section point 4. The move of that point must carry the
    // mark over to recalc_iong(2).
    recalc_iong_xnr(4, 2) = true;
    // Block 2..5. Point 2 (the first): u 0.85, a pair move with the next point (it never pairs
    // with the point before). Point 3: u 0.95, pair with the previous one. Point 4: u 0.77, a
    // three-point bump. Point 5 (the last): u 0.85 gives a single move.
    us = {0.85f, 0.2f, 0.4f, 0.95f, 0.6f, 0.8f, 0.77f, 0.1f, 0.3f, 0.85f};
    // One normal draw per move, whether it touches one, two or three points. The uniform draws go
    // by kind: three for a pair or a bump (the choice and two widths), one for a single move.
    gs = {1.0f, -2.0f, 3.0f, 0.5f};
    std::vector<double> y = {0, 10, 20, 30, 40, 50, 60};
    auto s = [](int p) { return 0.5 * p; };
    const double cb = 2.0;
    {
        // Pair move: the normal draw times the sum of both step sizes, (1 + 1.5) / 2 = 1.25. Point
        // 2 rises by 1.25 / 1.1 = 1.136 and point 3 falls by 1.25 / 1.2 = 1.042; each side has its
        // own uniform draw, so the two changes need not cancel.
        const double d = 1.0 * (s(2) + s(3)) / cb;
        y[2] += d / (1 + 0.5 * 0.2f);
        y[3] -= d / (1 + 0.5 * 0.4f);
    }
    {
        // The same formula with the previous point as partner: d = -2 * 2.5 / 2 = -2.5. The moved
        // point 3 takes the plus sign and the first width draw, point 2 the minus sign and the
        // second.
        const double d = -2.0 * (s(3) + s(2)) / cb;
        y[3] += d / (1 + 0.5 * 0.6f);
        y[2] -= d / (1 + 0.5 * 0.8f);
    }
    {
        // The bump uses the mean step size of its three points: (1.5 + 2 + 2.5) / 3 = 2, so d = 3
        // * 2 / 2 = 3. The centre gains half of it, 1.5, and the neighbours gain 3 / 3.2 = 0.9375
        // and 3 / 3.6 = 0.833, all in the same direction.
        const double d = 3.0 * ((s(3) + s(4) + s(5)) / 3.0) / cb;
        y[4] += 0.5 * d;
        y[3] += d / (3 + 2 * 0.1f);
        y[5] += d / (3 + 2 * 0.3f);
    }
    // The last point has no partner inside the block, so 0.85, which meant a pair for point 2,
    // gives a plain step here: 0.5 * 2.5 / 2 = 0.625.
    y[5] += 0.5 * s(5) / cb;
    SL_SUB_YNR(2, 5);
    for (std::int32_t p = 1; p <= 6; ++p) EXPECT_NEAR(ynr(p, el, g), y[p], 1e-4) << p;
    EXPECT_TRUE(chain_flags::move_made);
    // Empty scripts prove that the routine drew exactly as often as planned; a leftover number
    // would mean that a move took another branch.
    EXPECT_TRUE(us.empty());
    EXPECT_TRUE(gs.empty());
    // Only spectrum 2 uses point 4; the linked spectra are asked for once, then one rebuild.
    EXPECT_FALSE(recalc_iong(1));
    EXPECT_TRUE(recalc_iong(2));
    EXPECT_EQ(calls, (std::vector<std::string>{"CHECK_RECALC_IONG 2", "RECALC_NONRUTCS"}));
}

TEST_F(ChainClasses, CrossSectionBlockEdgesClipsAndEnergyCut) {
    make(1, 1, 1);
    fit_sigma_index = 1;
    fit_sigma_geom = 1;
    nnr(1, 1) = 4;
    for (std::int32_t p = 1; p <= 4; ++p) {
        innr(p) = p;
        xnr(p, 1, 1) = 100.0f * p;
        ynr(p, 1, 1) = 1.0f;
        sl_ynr(p, 1, 1) = 1.0f;
    }
    // A one-point block only ever moves alone, whatever u says; a large step clips at 0.
    fit_sigma_emax = 1e32f;
    // The step is -10 * 1 / 2 = -5, which would take the value from 1 to -4. Points 2 and 4 lie
    // outside the block and must stay at 1 although 0.99 would otherwise ask for a pair.
    us = {0.99f};
    gs = {-10.0f};
    SL_SUB_YNR(3, 3);
    EXPECT_EQ(ynr(3, 1, 1), 0.0f);
    EXPECT_EQ(ynr(2, 1, 1), 1.0f);
    EXPECT_EQ(ynr(4, 1, 1), 1.0f);
    // Points above the sampled window are skipped: no draw, no move.
    fit_sigma_emax = 250.0f;
    // Points 3 and 4 lie at 300 and 400, above the cut of 250. The normal script is used up by
    // now, so a normal draw would fail the test, and the flag must read false although the call
    // before this one moved a point.
    SL_SUB_YNR(3, 4);
    EXPECT_FALSE(chain_flags::move_made);
    EXPECT_EQ(ynr(4, 1, 1), 1.0f);
}

TEST_F(ChainClasses, CorrelatedCalibrationKeepsTheEnergyOfTheChosenChannel) {
    make(1, 1, 1);
    iong = 1;
    // The channel is drawn between the start of the first region and the end of the last: 100 +
    // 0.5 * (900 - 100) = 500.
    nrois(1) = 2;
    xini(1, 1) = 100;
    xfin(1, 2) = 900;
    flag4par_iong(1, 1) = true;
    flag4par_iong(2, 1) = true;
    exp_par(1, 1) = 2.0f;   // keV per channel
    exp_par(2, 1) = 50.0f;  // keV
    // Mind the index order: sl_par takes the spectrum first and the parameter second, exp_par the
    // other way round. Here the offset gets step size 1 and the gain 0.01.
    sl_par(1, 2) = 1.0f;
    sl_par(1, 1) = 0.01f;
    // Every uniform draw 0.5: f = 0.8 + 0.4 u = 1, and the chosen channel is 500 for both moves.
    us = std::deque<float>(8, 0.5f);
    gs = {1.0f, -1.0f};
    const double x = 500.0;
    // Energy of channel 500 at the start: 2 * 500 + 50 = 1050 keV. A change of the gain by some
    // amount must be met by a change of the offset of -500 times that amount, and the reverse for
    // the offset move.
    const double before = exp_par(1, 1) * x + exp_par(2, 1);
    SL_SUB_PAR_IONG_CORR();
    EXPECT_TRUE(chain_flags::move_made);
    EXPECT_NE(exp_par(1, 1), 2.0f);
    EXPECT_NE(exp_par(2, 1), 50.0f);
    EXPECT_NEAR(exp_par(1, 1) * x + exp_par(2, 1), before, 1e-4 * before);
    // LIMIT3 after the main step and after each compensation, with the values before them.
    ASSERT_EQ(limit3.size(), 4u);
    // The four calls run gain, offset, offset, gain: first the gain steps and the offset makes up
    // for it, then the offset steps and the gain makes up for it.
    EXPECT_EQ(std::get<1>(limit3[0]), 1);
    EXPECT_FLOAT_EQ(std::get<0>(limit3[0]), 2.0f);
    EXPECT_EQ(std::get<1>(limit3[1]), 2);
    EXPECT_FLOAT_EQ(std::get<0>(limit3[1]), 50.0f);
    EXPECT_EQ(std::get<1>(limit3[2]), 2);
    EXPECT_EQ(std::get<1>(limit3[3]), 1);
    EXPECT_EQ(ithick_active, 1);
}

TEST_F(ChainClasses, StoppingCoefficientBoundsAreOrderedIntervals) {
    make(1, 1, 1);
    struct Case {
        // For a negative reference the quotient is the upper bound: -2 / 1000 = -0.002 lies above
        // -2 * 1000 = -2000. Bounds used without ordering them would form an empty interval, which
        // the two negative cases would expose.
        float ref, g, low, high;
    };
    // SL_SUB_MCOEFF keeps [x / 1000, 1000 x]; DL (like SL) [x / 50, 50 x].
    const Case cases[] = {{2.0f, 1e9f, 0.002f, 2000.0f},
                          {2.0f, -1e9f, 0.002f, 2000.0f},
                          {-2.0f, 1e9f, -2000.0f, -0.002f},
                          {-2.0f, -1e9f, -2000.0f, -0.002f}};
    for (const Case& c : cases) {
        xmcoeffx(3) = c.ref;
        // The value is set back to its reference for each case because the case before left it at
        // a bound; the interval itself is built around xmcoeffx.
        mcoeff(1, 1, 1, 3) = c.ref;
        sl_mcoeff(1, 3) = 1.0f;
        gs = {c.g};
        us = {0.5f};
        SL_SUB_MCOEFF(3);
        const float v = mcoeff(1, 1, 1, 3);
        EXPECT_TRUE(v == c.low || v == c.high) << c.ref << " " << c.g << " " << v;
        EXPECT_EQ(v, c.g > 0 ? std::max(c.low, c.high) : std::min(c.low, c.high));
    }
    EXPECT_EQ(calls.back(), "RECALC_STOP 1");
    // DL needs this switch to move the coefficients, while SL_SUB_MCOEFF above was called directly
    // and moved them with the switch off.
    fit_stopping = true;
    for (const Case& c : cases) {
        for (std::int32_t k = 1; k <= 8; ++k) {
            xmcoeffx(k) = c.ref;
            mcoeff(1, 1, 1, k) = c.ref;
            dl_mcoeff(1, k) = c.g;
        }
        DL();
        // With a reference of 2 the interval is 0.04 to 100, with -2 it is -100 to -0.04. The
        // increment of 1e9 overshoots either one, so the result is exactly a bound.
        const float low = std::min(c.ref / 50.0f, c.ref * 50.0f);
        const float high = std::max(c.ref / 50.0f, c.ref * 50.0f);
        EXPECT_EQ(mcoeff(1, 1, 1, 5), c.g > 0 ? high : low);
    }
}

TEST_F(ChainClasses, LayerMoveFloorsAndEmptiedLayers) {
    make(1, 1, 2);
    layers({10.0f, 20.0f}, {{0.4f, 0.6f}, {0.5f, 0.5f}});
    ivar_thick = 1;
    ivar_comp = 1;
    thick_min = 3.0f;
    sl_thick(1) = 1.0f;
    sl_molamnt(1, 1) = sl_molamnt(2, 1) = 1.0f;
    // The thickness draw comes first, then one draw per molecule. The thickness would fall to 10 -
    // 50 = -40 and is held at thick_min; both amounts would fall to 0.4 - 2.5 and 0.6 - 2.5, which
    // leaves the layer with nothing in it.
    gs = {-100.0f, -5.0f, -5.0f};
    SL_SUB_LAYER(1, 1);
    EXPECT_EQ(thick(1), 3.0f);
    // An emptied layer gets equal shares, 1 / 2 for two molecules. Since it started as 0.4 and
    // 0.6, a value of 0.5 cannot be the old composition kept by accident.
    EXPECT_EQ(molamnt(1, 1), 0.5f);
    EXPECT_EQ(molamnt(2, 1), 0.5f);
    EXPECT_EQ(thick(2), 20.0f);
    EXPECT_EQ(calls, std::vector<std::string>{"LIMIT"});
}

TEST_F(ChainClasses, DensityMoveBoundsEveryMovedPart) {
    make(1, 1, 1);
    nmoldens_var = 1;
    i_moldens_var(1) = 1;
    // The list names parts 1 and 3 of molecule 1, so list position 2 stands for part 3. Code that
    // passed the position instead of the entry would log "1 2".
    nj_moldens_var(1) = 2;
    j_moldens_var(1, 1) = 1;
    j_moldens_var(1, 2) = 3;
    molatrho(1, 1) = 5.0f;
    molatrho(1, 3) = 6.0f;
    // Draws of 0 leave the densities as they are, and the normalisation is still expected once for
    // each listed part.
    gs = {0.0f, 0.0f};
    SL_SUB_MOLDENS(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"NORM_MOLDENS 1 1", "NORM_MOLDENS 1 3"}));
}

TEST_F(ChainClasses, RevertOfSpectrumParametersReachesEveryLaterSpectrum) {
    make(3, 1, 1);
    for (std::int32_t j = 1; j <= 3; ++j) {
        flag4par_iong(3, j) = true;
        exp_par(3, j) = 1.0f * j;
        chig(j) = 10.0f * j;
    }
    // Saving from spectrum 2 on covers the parameters of spectra 2 and 3. The values written below
    // are recognisable, so it shows which entries the revert reaches.
    SAVE_PAR_IONG_1(2);
    for (std::int32_t j = 1; j <= 3; ++j) {
        exp_par(3, j) = 99.0f;
        chig(j) = 0.0f;
    }
    // The revert copies the figures of all three spectra, the first included, from chi_iongx. The
    // test therefore supplies the one for spectrum 1 by hand.
    chi_iongx(1) = 10.0f;
    REVERT_PAR_IONG_1(2);
    EXPECT_EQ(exp_par(3, 1), 99.0f);  // before the spectrum moved: not saved, not restored
    EXPECT_EQ(exp_par(3, 2), 2.0f);
    EXPECT_EQ(exp_par(3, 3), 3.0f);
    for (std::int32_t j = 1; j <= 3; ++j) EXPECT_EQ(chig(j), 10.0f * j) << j;
    ASSERT_EQ(limit3.size(), 2u);
    EXPECT_EQ(limit3[0], std::make_tuple(0.0f, 3, 2));
    EXPECT_EQ(limit3[1], std::make_tuple(0.0f, 3, 3));
}

TEST_F(ChainClasses, ThicknessRevertAfterAJoinRestoresTheLayerCount) {
    make(1, 1, 1);
    layers({10.0f, 20.0f, 30.0f});
    SAVE_THICK();
    SAVE_MOLAMNT();
    // Acts out a join of layers 1 and 2: 10 + 20 = 30 in slot 1, the old third layer moved up to
    // slot 2, and the count lowered. Reverting the thicknesses without the count would leave the
    // third layer out of the profile.
    driver_state::nlays = 2;
    thick(1) = 30.0f;
    thick(2) = 30.0f;
    REVERT_THICK();
    REVERT_MOLAMNT();
    EXPECT_EQ(driver_state::nlays, 3);
    EXPECT_EQ(thick(1), 10.0f);
    EXPECT_EQ(thick(2), 20.0f);
    EXPECT_EQ(thick(3), 30.0f);
}

TEST_F(ChainClasses, PolynomialSaveCopiesTheFiguresOfItsSpectraOnly) {
    make(3, 2, 1);
    flagmsfit(2, 2) = 1;
    pixeflag(3) = true;
    flagmsfit(1, 3) = 1;  // a PIXE spectrum takes no part
    for (std::int32_t j = 1; j <= 3; ++j) {
        chig(j) = 5.0f * j;
        // -1 cannot be confused with a figure copied from chig (5, 10, 15), so entries still at -1
        // afterwards were not touched by the save.
        chi_iongx(j) = -1.0f;
    }
    mspoly(2, 4, 2) = 7.0f;
    SAVE_MSPOLY();
    EXPECT_EQ(chi_iongx(1), -1.0f);
    EXPECT_EQ(chi_iongx(2), 10.0f);
    EXPECT_EQ(chi_iongx(3), -1.0f);
    EXPECT_EQ(mspolyr(2, 4, 2), 7.0f);
    mspoly(2, 4, 2) = 0.0f;
    chig(2) = 0.0f;
    REVERT_MSPOLY();
    EXPECT_EQ(mspoly(2, 4, 2), 7.0f);
    EXPECT_EQ(chig(2), 10.0f);
}

TEST_F(ChainClasses, IncrementsMoveEveryClass) {
    make(1, 1, 1);
    layers({100.0f});
    ivar_thick = 1;
    ivar_comp = 0;
    // make() sets thick_min to 1e30; lowered to 0, it cannot act as a floor that hides the
    // increment.
    thick_min = 0.0f;
    dl_thick(1) = 5.0f;
    flag4par_iong(2, 1) = true;
    exp_par(2, 1) = 50.0f;
    dl_par(1, 2) = -3.0f;
    flagmsfit(1, 1) = 1;
    free_mspoly(1, 1) = 2;
    for (std::int32_t k = 1; k <= 4; ++k) {
        mspoly(1, k, 1) = 1.0f;
        dl_mspoly(1, k, 1) = 0.25f * k;
    }
    // Increments are applied in full, without the division used for proposals: 100 + 5 = 105
    // although ngeom_cbrt is 2. Both scripts are empty, so a random draw in DL would fail the
    // test.
    DL();
    EXPECT_EQ(thick(1), 105.0f);
    EXPECT_EQ(exp_par(2, 1), 47.0f);
    for (std::int32_t k = 1; k <= 4; ++k) EXPECT_EQ(mspoly(1, k, 1), 1.0f + 0.25f * k) << k;
    EXPECT_EQ(calls, (std::vector<std::string>{"LIMIT", "LIMIT3", "LIMITMS 1 1"}));
}

// ---------------------------------------------------------------------------------------------
// One sweep with every class on: the foreign calls and objective calls of each class, in order.

class ChainSweep : public ChainClasses {
  public:
    void SetUp() override {
        ChainClasses::SetUp();
        keep(chain_flags::acc_any);
        keep(flagformula);
        // With a divisor of 1 and a normal draw of 0.1, a single move is simply a tenth of its
        // step size.
        ngeom_cbrt = 1.0f;
        FitSeam& fs = fit_seam();
        fs.R = [] { return 0.5f; };
        fs.RGAUSS = [] { return 0.1f; };
        // Logs the spectra marked for recalculation at the moment of the call, which shows how
        // much work a proposal asked for. The figure returned always equals the starting 100, so
        // proposals are neither better nor worse and get accepted.
        fs.NTESKSIM = [this](float& x2) {
            std::string m = "NTESKSIM";
            for (std::int32_t g = 1; g <= ngeom(is); ++g) {
                if (recalc_iong(g)) m += " " + std::to_string(g);
            }
            calls.push_back(m);
            x2 = 100.0f;
        };
        fs.LIMIT3 = [this](float, std::int32_t k, std::int32_t g) {
            calls.push_back("LIMIT3 " + std::to_string(k) + " " + std::to_string(g));
        };
        fs.NORM_MOLCOMP = [this](std::int32_t m, std::int32_t p) {
            calls.push_back("NORM_MOLCOMP " + std::to_string(m) + " " + std::to_string(p));
        };
        fs.NORM_MOLSUBCOMP = [this](std::int32_t m) {
            calls.push_back("NORM_MOLSUBCOMP " + std::to_string(m));
        };
        fs.LIMITROUGH = [this](std::int32_t k, std::int32_t l) {
            calls.push_back("LIMITROUGH " + std::to_string(k) + " " + std::to_string(l));
        };
    }

    void TearDown() override {
        // A test may install lambdas that refer to its own local variables; they are removed here,
        // before the base class takes down the sample.
        restore_perturbl_entry_points();
        ChainClasses::TearDown();
    }

    void every_class() {
        make(2, 2, 2);
        layers({100.0f, 200.0f}, {{0.5f, 0.5f}, {0.5f, 0.5f}});
        fit_sigma = true;
        fit_sigma_index = 1;
        fit_sigma_geom = 1;
        fit_sigma_emax = 1e32f;
        nnr(1, 1) = 10;
        for (std::int32_t p = 1; p <= 10; ++p) {
            innr(p) = p;
            xnr(p, 1, 1) = 100.0f * p;
            ynr(p, 1, 1) = 1.0f;
            sl_ynr(p, 1, 1) = 1.0f;
        }
        fit_stopping = true;
        for (std::int32_t k = 1; k <= 8; ++k) {
            xmcoeffx(k) = mcoeff(1, 1, 1, k) = 1.0f;
            sl_mcoeff(1, k) = 0.1f;
        }
        stop_mol(1) = true;
        ivar_thick = 1;
        ivar_comp = 1;
        thick_min = 0.0f;
        nmolcomp_var = 1;
        i_molcomp_var(1) = 1;
        molnsub(1) = 1;
        molnats(1, 1) = 1;
        nj_molcomp_var(1, 1) = 1;
        j_molcomp_var(1, 1, 1) = 1;
        nmolsubcomp_var = 1;
        i_molsubcomp_var(1) = 2;
        molnsub(2) = 1;
        nj_molsubcomp_var(1) = 1;
        j_molsubcomp_var(1, 1) = 1;
        fit_dens = true;
        nmoldens_var = 1;
        i_moldens_var(1) = 1;
        nj_moldens_var(1) = 1;
        j_moldens_var(1, 1) = 1;
        f_rough = true;
        rough_sw(2) = 1;
        rough_npar(2) = 1;
        roughvar(2, 1) = 1;
        flagformula = true;
        nvals_formula = 2;
        change_formula(2) = 1;
        // Column 1 holds the value, columns 2 and 3 its lower and upper bound; bounds this wide
        // leave the move of the formula value unclipped.
        vals_formula(2, 2) = -1e30f;
        vals_formula(2, 3) = 1e30f;
        // Spectrum 1 fits only its gain and parameter 7, spectrum 2 gain and offset.
        flag4par_iong(1, 1) = true;
        flag4par_iong(7, 1) = true;
        flag4par_iong(1, 2) = true;
        flag4par_iong(2, 2) = true;
        for (std::int32_t g = 1; g <= 2; ++g) {
            exp_par(1, g) = 2.0f;
            exp_par(2, g) = 50.0f;
            nrois(g) = 1;
            xini(g, 1) = 10;
            xfin(g, 1) = 100;
        }
        flagmsfit(1, 2) = 1;
    }
};

TEST_F(ChainSweep, EveryClassInItsOrder) {
    every_class();
    // The driver's working snapshot of the start.
    SAVE();
    // Drops what the setup logged, so that the first entry belongs to the sweep and the comparison
    // can start at index 0.
    calls.clear();
    float x2 = 100.0f;
    chain_console_buffer().clear();
    TRANSIT_LATENT(x2);
    std::vector<std::string> want;
    const std::string all = "NTESKSIM 1 2";
    for (int b = 0; b < 2; ++b) want.insert(want.end(), {"RECALC_NONRUTCS", all});
    for (int k = 0; k < 8; ++k) want.insert(want.end(), {"RECALC_STOP 1", all});
    // The two objective calls at the end belong to different moves: the first judges the
    // roughness, the second the formula value, which has no limit routine in the log.
    want.insert(want.end(), {"NORM_MOLCOMP 1 1", all, "NORM_MOLSUBCOMP 2", all, "NORM_MOLDENS 1 1",
                             all, "LIMIT", all, "LIMIT", all, "LIMITROUGH 2 1", all, all});
    // Parameters 1..5 of each spectrum, then 6.., then the correlated move of spectrum 2 only
    // (spectrum 1 fits the gain alone), then the polynomials.
    want.insert(want.end(), {"LIMIT3 1 1", "NTESKSIM 1", "LIMIT3 1 2", "LIMIT3 2 2", "NTESKSIM 2",
                             "LIMIT3 7 1", "NTESKSIM 1", "LIMIT3 1 2", "LIMIT3 2 2", "LIMIT3 2 2",
                             "LIMIT3 1 2", "NTESKSIM 2", "LIMITMS 1 2", all});
    // Must stop the test on a short log, because the range built in the next statement would
    // otherwise run past the end of calls.
    ASSERT_GE(calls.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + want.size()), want);
    // The end: the saved state back and one objective call with every spectrum marked.
    std::size_t objective_after = 0;
    for (std::size_t i = want.size(); i < calls.size(); ++i) {
        if (calls[i].rfind("NTESKSIM", 0) == 0) ++objective_after;
    }
    EXPECT_EQ(objective_after, 1u);
    EXPECT_EQ(calls.back(), all);
    // Blocks 2..6 and 6..10: point 6 moved twice, point 1 never.
    EXPECT_EQ(ynr(1, 1, 1), 1.0f);
    // A uniform draw of 0.5 gives single moves of 0.1 * 1, so point 6, shared by both blocks, ends
    // at 1 + 0.1 + 0.1.
    EXPECT_FLOAT_EQ(ynr(6, 1, 1), 1.2f);
    for (std::int32_t p : {2, 5, 7, 10}) EXPECT_FLOAT_EQ(ynr(p, 1, 1), 1.1f) << p;
    EXPECT_NE(out.str().find("zbl 1 zbl 2 zbl 3 zbl 4 zbl 5 zbl 6 zbl 7 zbl 8\n"),
              std::string::npos)
        << out.str();
    // One line per whole-sample test; none for the per-spectrum tests.
    std::size_t lines = 0;
    for (char c : chain_console_buffer()) lines += c == '\n' ? 1 : 0;
    // Two cross-section blocks, eight stopping coefficients, then seven sample moves (composition,
    // subcomposition, density, two layers, roughness, formula) and one for the polynomials: 18
    // lines.
    EXPECT_EQ(lines, 2u + 8u + 7u + 1u);
    EXPECT_TRUE(chain_flags::acc_any);
    EXPECT_TRUE(chain_flags::acc_nonrut);
    EXPECT_TRUE(chain_flags::acc_mcoeff);
    EXPECT_TRUE(chain_flags::acc_spec);
    chain_console_buffer().clear();
}

TEST_F(ChainSweep, NoMergeWithTwoLayers) {
    make(1, 1, 1);
    layers({100.0f, 200.0f});
    ivar_nlay = 1;
    ivar_thick = 1;
    // No join/split (u 0.95), then the merge (u 0): nothing to try with two layers.
    std::deque<float> u = {0.95f, 0.0f};
    // The script covers the choices at the start of the sweep; once it is used up, the constant
    // 0.5 serves the remaining draws.
    fit_seam().R = [&u] {
        const float v = u.empty() ? 0.5f : u.front();
        if (!u.empty()) u.pop_front();
        return v;
    };
    float x2 = 100.0f;
    TRANSIT_LATENT(x2);
    EXPECT_NE(out.str().find("merge layers as possible"), std::string::npos);
    EXPECT_EQ(out.str().find("recalculate thickness"), std::string::npos);
    // Only the two layer moves and the end of the sweep reach the objective.
    std::size_t objective = 0;
    for (const std::string& c : calls) objective += c.rfind("NTESKSIM", 0) == 0 ? 1 : 0;
    EXPECT_EQ(objective, 3u);
    EXPECT_EQ(driver_state::nlays, 2);
    chain_console_buffer().clear();
}

TEST_F(ChainSweep, TransitionsAreRecalculatedOnlyAfterAJoinWithoutLayerMoves) {
    make(1, 1, 1);
    keep(nfelsd);
    // The base fixture does not keep this count, so the test does it itself before changing it.
    nfelsd = 0;  // no pure layers
    layers({100.0f, 200.0f, 300.0f});
    ivar_nlay = 1;
    ivar_thick = 1;
    thick_min = 0.0f;
    int thickness_updates = 0;
    perturbl_entry_points().PERTURBL_THICKNESS = [&] { ++thickness_updates; };
    // make() leaves ivar_comp at 0, so a recalculation of the composition transitions would be an
    // error even when the thickness one is due.
    perturbl_entry_points().PERTURBL_COMP = [] { ADD_FAILURE() << "compositions are not fitted"; };
    SAVE();
    // Draws: no join/split (0.95), the merge (0), then 0.5 for everything else.
    std::deque<float> u;
    fit_seam().R = [&u] {
        const float v = u.empty() ? 0.5f : u.front();
        if (!u.empty()) u.pop_front();
        return v;
    };
    float x2 = 100.0f;
    // A first sweep whose every proposal is rejected leaves no layer move accepted.
    fit_seam().NTESKSIM = [](float& v) { v = 1e9f; };
    // 0.9 as the second draw means no merge is tried. The objective of 1e9 against 100 has the
    // layer moves rejected, which is the state the first case below depends on.
    u = {0.95f, 0.9f};
    TRANSIT_LATENT(x2);
    EXPECT_EQ(out.str().find("merge layers as possible"), std::string::npos);
    x2 = 100.0f;
    fit_seam().NTESKSIM = [](float& v) { v = 100.0f; };
    struct Case {
        bool expect_message;
    };
    // Then a sweep with an accepted join: the transitions are recalculated; in the next one the
    // layer moves of the sweep before were accepted, so not again.
    for (const Case c : {Case{true}, Case{false}}) {
        layers({100.0f, 200.0f, 300.0f});
        // The three layers are put back and saved again, so that the snapshot agrees with the
        // profile before the next join.
        SAVE();
        out.str("");
        u = {0.95f, 0.0f};
        TRANSIT_LATENT(x2);
        EXPECT_NE(out.str().find("merge layers as possible"), std::string::npos);
        EXPECT_EQ(out.str().find("recalculate thickness and composition transitions") !=
                      std::string::npos,
                  c.expect_message)
            << out.str();
        EXPECT_EQ(driver_state::nlays, 2);  // one join, then no join at two layers
    }
    // Counted over all three sweeps: one update, from the sweep that printed the message.
    EXPECT_EQ(thickness_updates, 1);
    chain_console_buffer().clear();
}

}  // namespace
}  // namespace qvr::testing
