// Linearised updates of the depth profile on toy spectra linear in each quantity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/fitting/latent_diff.hpp"
#include "engine/fitting/perturbl.hpp"
#include "engine/fitting/tests/perturbl_fixture.hpp"
#include "engine/input/structure_state.hpp"

using namespace qvr;

namespace {

// Toy whose spectra are linear in each layer thickness, so a linearised update can be checked
// against an exact answer.
class PerturblThickness : public qvr::testing::PerturblToy {
  protected:
    // Layer L adds thick(L) x (its own ramp) to every spectrum.
    void layers(std::int32_t n, std::int32_t spectra = 1) {
        sample(spectra, n);
        // The slope grows with the layer number, 0.01 for layer 1 and 0.03 for layer 3, so layers
        // differ in how strongly they act on a spectrum.
        for (std::int32_t L = 1; L <= n; ++L) {
            terms.push_back({[L] { return thick(L); },
                             [L](std::int32_t k, std::int32_t g) {
                                 return 0.01f * static_cast<float>(L) * ramp(k, g);
                             }});
        }
    }
};

// Checks the evaluation steps and the update bounds in three regimes: well above the minimum,
// exactly on it, and at zero thickness.
TEST_F(PerturblThickness, StepsAndBoundsFollowTheThicknessAndTheMinimum) {
    struct Case {
        float t, tmin;
        float hp, hm, lo, hi;
    };
    // At 100 the steps are 0.005 x 100 = 0.5 and the bounds half the thickness, 50. On the minimum
    // of 10 the upward pair keeps that rule, 0.05 and 5, while the downward step and bound are
    // both 0.2, so the lower evaluation is at 9.8, just below the minimum. At zero everything is
    // zero.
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
        // Raising the data keeps them off the fit, so an update is wanted while the steps are
        // recorded.
        for (int k = kFirst; k <= kLast; ++k) mcmcdata(k, 1) += 1.0f;
        std::vector<float> seen;
        on_simulation = [&] { seen.push_back(thick(1)); };
        ls().latent_apply_shift = true;
        PERTURBL_THICKNESS();
        EXPECT_FLOAT_EQ(ls().dp_plus, c.hp);
        EXPECT_FLOAT_EQ(ls().dp_minus, c.hm);
        EXPECT_FLOAT_EQ(ls().dp_min, c.lo);
        EXPECT_FLOAT_EQ(ls().dp_max, c.hi);
        // Three simulations per layer: lowered, raised, and restored. The third sees exactly the
        // starting value although applying is switched on, so the move comes after the restore and
        // is not simulated here.
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_FLOAT_EQ(seen[0], c.t - c.hm);
        EXPECT_FLOAT_EQ(seen[1], c.t + c.hp);
        EXPECT_EQ(seen[2], c.t);
        // With both steps zero, a difference quotient would have a zero denominator. Comparing
        // with exact zeros also rejects NaN in the update, the width or the thickness.
        if (c.t == 0.0f) {
            EXPECT_EQ(dl_thick(1), 0.0f);
            EXPECT_EQ(sl_thick(1), 0.0f);
            EXPECT_EQ(thick(1), 0.0f);
        }
        // The hook refers to this iteration's seen vector and must go before that vector does.
        // TearDown comes before SetUp so that the state is released before it is built again, and
        // the last SetUp pairs with the framework's own TearDown. Since layers() appends to terms,
        // a leftover entry would count layer 1 twice.
        on_simulation = nullptr;
        TearDown();
        SetUp();
        terms.clear();
    }
}

// The data are made at 103 and the fit starts at 100. The spectra are linear and the wanted step
// of 3 is well inside the bound of 50, so a single update must land on 103.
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
    // The expected width sums the response over both spectra; using one of them alone would give a
    // larger value.
    const double s =
        sigma_of([](std::int32_t k, std::int32_t g) { return 0.01 * ramp(k, g); }, {1, 2});
    EXPECT_NEAR(sl_thick(1), s, 1e-3 * s);
}

// The data want 5 - 10.1 = -5.1, which the bound cuts to -0.2. That gives 9.9, and the minimum
// lifts it to 10. The stored update remains the bounded -0.2, not the 0.1 actually moved.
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

// With neither applying nor drawing switched on, the call must report updates and widths but leave
// each thickness bit for bit as it was. The data are made at 1.1 times the start, so all three
// updates are positive.
TEST_F(PerturblThickness, WithoutModesOnlyTheStepsAndWidthsChange) {
    layers(3, 2);
    thick_min = 1.0f;
    const float start[] = {50.0f, 80.3f, 12.7f};
    for (int L = 1; L <= 3; ++L) thick(L) = start[L - 1] * 1.1f;
    make_data();
    for (int L = 1; L <= 3; ++L) thick(L) = start[L - 1];
    // These flags start opposite to the values expected at the end, so the checks below can tell
    // that the call set them.
    flagnewb = true;
    for (int g = 1; g <= 2; ++g) recalc_iong(g) = false;
    PERTURBL_THICKNESS();
    for (int L = 1; L <= 3; ++L) {
        EXPECT_EQ(thick(L), start[L - 1]) << L;
        EXPECT_GT(dl_thick(L), 0.0f) << L;
        EXPECT_GT(sl_thick(L), 0.0f) << L;
    }
    // Three layers with three full simulations each give 9. The spectrum index ends at 3, one past
    // the two spectra.
    EXPECT_EQ(calc_all, 9);
    EXPECT_EQ(calc_one, 0);
    EXPECT_FALSE(flagnewb);
    EXPECT_TRUE(recalc_iong(1) && recalc_iong(2));
    EXPECT_EQ(iong, 3);
}

// The layers are visited in a shuffled order, and the normal draws are used up in that order, not
// by layer number. Swapping 1 and 6 and then 3 and 4 turns 1 2 3 4 5 6 into 6 2 4 3 5 1.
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
    // Seven entries, so that the layer number can index them directly; entry 0 is unused.
    std::vector<float> lower(7), before(7);
    for (int L = 1; L <= 6; ++L) before[L] = thick(L);
    on_simulation = [&] {
        // Evaluations come in threes per layer. The first stores all thicknesses and the second
        // finds the one that changed; the third, after the restore, is ignored. An extra or
        // missing simulation would shift this count and spoil the recorded order.
        const int e = evaluation++ % 3;
        for (int L = 1; L <= 6; ++L) {
            if (e == 0) lower[L] = thick(L);
            if (e == 1 && thick(L) != lower[L]) visited.push_back(L);
        }
    };
    latent_draw = true;
    ngeom_cbrt = 2.0f;
    PERTURBL_THICKNESS();
    EXPECT_EQ(visited, (std::vector<int>{6, 2, 4, 3, 5, 1}));
    for (std::size_t i = 0; i < visited.size(); ++i) {
        const int L = visited[i];
        // The shift is the draw times the width, divided by ngeom_cbrt. Layer 2 is visited second
        // and gets the draw -2, so it ends at 22 - 2 x width / 2, one width below its start.
        EXPECT_FLOAT_EQ(thick(L), before[L] + drawn[i] * sl_thick(L) / 2.0f) << L;
    }
    // Both queues must be used up exactly: four uniforms for the shuffle and one normal for each
    // layer.
    EXPECT_TRUE(uniforms.empty());
    EXPECT_TRUE(normals.empty());
}

// The step rule seen at the first evaluation, for the classes other than thicknesses.
struct Steps {
    // The expected steps and upper bounds are zero or more, so a leftover -1 shows that no
    // simulation took place.
    float hm = -1, hp = -1, lo = -1, hi = -1;
};

// Shared set-up for the other fitted quantities. It puts back the global counts, flags and tables
// that the tests overwrite, and records the step rule together with the value at each simulation.
class PerturblClasses : public qvr::testing::PerturblToy {
  protected:
    std::int32_t saved_comp = 0, saved_sub = 0, saved_dens = 0, saved_nvals = 0;
    std::int32_t saved_nrough = 0;
    StaticArray<std::int32_t, 11> saved_change{};
    FormulaValues saved_vals{};
    StaticArray<std::int32_t, 4> saved_sw{}, saved_npar{};
    Steps first;
    int evaluation = 0;
    std::vector<float> seen;  // the quantity at each simulation
    // May stay empty; seen is then not filled.
    std::function<float()> quantity;

    void SetUp() override {
        PerturblToy::SetUp();
        saved_comp = nmolcomp_var;
        saved_sub = nmolsubcomp_var;
        saved_dens = nmoldens_var;
        saved_nvals = nvals_formula;
        saved_change = change_formula;
        saved_vals = vals_formula;
        saved_sw = rough_sw;
        saved_npar = rough_npar;
        saved_nrough = nrough_par;
        on_simulation = [this] {
            // Captured at the first evaluation because the step values are overwritten when a
            // later quantity is treated.
            if (evaluation++ == 0) first = {ls().dp_minus, ls().dp_plus, ls().dp_min, ls().dp_max};
            if (quantity) seen.push_back(quantity());
        };
    }
    void TearDown() override {
        nmolcomp_var = saved_comp;
        nmolsubcomp_var = saved_sub;
        nmoldens_var = saved_dens;
        nvals_formula = saved_nvals;
        change_formula = saved_change;
        vals_formula = saved_vals;
        rough_sw = saved_sw;
        rough_npar = saved_npar;
        nrough_par = saved_nrough;
        PerturblToy::TearDown();
    }
    // Starts another case inside one test. TearDown must come first: SetUp copies the globals as
    // the values to restore, and would otherwise save those of the previous case. The quantity
    // function is kept, so a case that watches something else has to set it anew.
    void again() {
        TearDown();
        terms.clear();
        releases.clear();
        evaluation = 0;
        seen.clear();
        first = {};
        SetUp();
    }

    // Molecule 1 with one part of two atoms; atom 1 of the part is fitted.
    void molecule(float c, float gain = 0.01f) {
        sample(1, 1, 2, 1);
        make(molcomp, 1, 1, 2);
        make(molcomp_old, 2);
        make(dl_molcomp, 1, 1, 2);
        make(sl_molcomp, 1, 1, 2);
        make(molnsub, 1);
        make(molnats, 1, 1);
        make(i_molcomp_var, 1);
        make(nj_molcomp_var, 1, 1);
        make(j_molcomp_var, 1, 1, 2);
        molnsub(1) = 1;
        molnats(1, 1) = 2;
        // The index tables select what is fitted: one molecule, number 1, with one fitted atom in
        // its part, atom 1. Atom 2 is changed through normalisation alone.
        nmolcomp_var = 1;
        i_molcomp_var(1) = 1;
        nj_molcomp_var(1, 1) = 1;
        j_molcomp_var(1, 1, 1) = 1;
        molcomp(1, 1, 1) = c;
        molcomp(1, 1, 2) = 0.25f;  // the part's sum is not 1: a restore must not normalise
        quantity = [] { return molcomp(1, 1, 1); };
        // The spectrum depends on atom 1 alone, so filling atom 2 during normalisation does not
        // disturb the linear response.
        terms.push_back(
            {quantity, [gain](std::int32_t k, std::int32_t g) { return gain * ramp(k, g); }});
        // The renormalisation fills the other atom.
        fit_seam().NORM_MOLCOMP = [](std::int32_t m, std::int32_t p) {
            molcomp(m, p, 2) = 1.0f - molcomp(m, p, 1);
        };
    }
};

TEST_F(PerturblClasses, AtomFractionStepsStayInsideZeroToOne) {
    struct Case {
        float c;
        Steps want;
    };
    // The step is a tenth of the fraction, held between 0.01 and 0.05, and the reach is five
    // steps; both are then cut to the room left in 0 to 1. So 0.3 gives 0.03 and 0.15, while 1.0
    // has its step capped at 0.05 and no room upwards.
    const std::vector<Case> cases = {
        {0.3f, {0.03f, 0.03f, -0.15f, 0.15f}},
        {1.0f, {0.05f, 0.0f, -0.25f, 0.0f}},
        {0.0f, {0.0f, 0.01f, 0.0f, 0.05f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c);
        again();
        molecule(c.c);
        make_data();
        PERTURBL_MOLCOMP();
        EXPECT_NEAR(first.hm, c.want.hm, 1e-6 + 1e-5 * std::abs(c.want.hm));
        EXPECT_NEAR(first.hp, c.want.hp, 1e-6 + 1e-5 * std::abs(c.want.hp));
        EXPECT_NEAR(first.lo, c.want.lo, 1e-6 + 1e-5 * std::abs(c.want.lo));
        EXPECT_NEAR(first.hi, c.want.hi, 1e-6 + 1e-5 * std::abs(c.want.hi));
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_FLOAT_EQ(seen[0], c.c - c.want.hm);
        EXPECT_FLOAT_EQ(seen[1], c.c + c.want.hp);
        // The last evaluation is the saved part, not normalised.
        EXPECT_EQ(seen[2], c.c);
        // Atoms 1 and 2 must both come back as saved. Normalising on restore would turn 0.25 into
        // 1 - c, for example 0.7 in the first case.
        EXPECT_EQ(molcomp(1, 1, 2), 0.25f);
        EXPECT_EQ(molcomp(1, 1, 1), c.c);
    }
}

TEST_F(PerturblClasses, AtomFractionWidthsAreCappedOrFallBack) {
    // No response at all: the fallback width; a weak response: the cap.
    molecule(0.3f, 0.0f);
    make_data();
    PERTURBL_MOLCOMP();
    // Without a response there is no curvature to give a width, so it falls back to 0.05 x 0.3 =
    // 0.015, which is above the 0.01 floor.
    EXPECT_FLOAT_EQ(sl_molcomp(1, 1, 1), std::max(0.05f * 0.3f, 0.01f));
    EXPECT_EQ(dl_molcomp(1, 1, 1), 0.0f);
    again();
    molecule(0.3f, 0.01f);
    const double s =
        sigma_of([](std::int32_t k, std::int32_t g) { return 0.01 * ramp(k, g); }, {1});
    // Makes sure that the linearised width really exceeds 0.5, otherwise the cap would not be
    // tested.
    ASSERT_GT(s, 0.5);
    make_data();
    PERTURBL_MOLCOMP();
    EXPECT_FLOAT_EQ(sl_molcomp(1, 1, 1), 0.5f);
    EXPECT_FLOAT_EQ(ls().sigma, 0.5f);
}

TEST_F(PerturblClasses, AtomFractionUpdateIsAppliedFlooredAndNormalised) {
    molecule(0.3f, 2.0f);
    molcomp(1, 1, 1) = 0.35f;
    make_data();
    molcomp(1, 1, 1) = 0.3f;
    ls().latent_apply_shift = true;
    PERTURBL_MOLCOMP();
    // The wanted 0.05 lies inside the reach of 0.15, so the fraction arrives at 0.35 and
    // normalisation gives the other atom 0.65.
    EXPECT_NEAR(molcomp(1, 1, 1), 0.35f, 1e-4);
    EXPECT_NEAR(molcomp(1, 1, 2), 0.65f, 1e-4);
    // Far below: the bound is -c and the value lands at 0 exactly.
    again();
    molecule(0.3f, 2.0f);
    molcomp(1, 1, 1) = -3.0f;
    make_data();
    molcomp(1, 1, 1) = 0.3f;
    ls().latent_apply_shift = true;
    PERTURBL_MOLCOMP();
    // The data want a step of -3.3, which the reach of five steps of 0.03 holds at -0.15; the
    // fraction therefore ends at 0.3 - 0.15 = 0.15.
    EXPECT_FLOAT_EQ(dl_molcomp(1, 1, 1), -0.15f);
    EXPECT_NEAR(molcomp(1, 1, 1), 0.15f, 1e-6);
}

TEST_F(PerturblClasses, PartAmountsUseTheSameRuleOnTheMolecule) {
    sample(1, 1, 2, 1);
    make(molsubcomp, 1, 3);
    make(molsubcomp_old, 3);
    make(dl_molsubcomp, 1, 3);
    make(sl_molsubcomp, 1, 3);
    make(molnsub, 1);
    make(i_molsubcomp_var, 1);
    make(nj_molsubcomp_var, 1);
    make(j_molsubcomp_var, 1, 3);
    molnsub(1) = 3;
    nmolsubcomp_var = 1;
    i_molsubcomp_var(1) = 1;
    nj_molsubcomp_var(1) = 1;
    j_molsubcomp_var(1, 1) = 2;
    molsubcomp(1, 1) = 0.5f;
    molsubcomp(1, 2) = 0.3f;
    molsubcomp(1, 3) = 0.2f;
    int norms = 0;
    // Part 1 absorbs the change in this normalisation: once part 2 has moved to 0.32 it becomes 1
    // - 0.32 - 0.2 = 0.48.
    fit_seam().NORM_MOLSUBCOMP = [&](std::int32_t m) {
        ++norms;
        molsubcomp(m, 1) = 1.0f - molsubcomp(m, 2) - molsubcomp(m, 3);
    };
    quantity = [] { return molsubcomp(1, 2); };
    terms.push_back({quantity, [](std::int32_t k, std::int32_t g) { return 3.0f * ramp(k, g); }});
    molsubcomp(1, 2) = 0.32f;
    make_data();
    molsubcomp(1, 2) = 0.3f;
    ls().latent_apply_shift = true;
    PERTURBL_MOLSUBCOMP();
    EXPECT_NEAR(first.hm, 0.03f, 1e-6 + 1e-5 * std::abs(0.03f));
    EXPECT_NEAR(first.hi, 0.15f, 1e-6 + 1e-5 * std::abs(0.15f));
    EXPECT_NEAR(molsubcomp(1, 2), 0.32f, 1e-4);
    EXPECT_NEAR(molsubcomp(1, 1), 0.48f, 1e-4);
    // Three calls match the lowered point, the raised point and the applied update; the restore in
    // between adds none.
    EXPECT_EQ(norms, 3);
}

TEST_F(PerturblClasses, DensitiesKeepToTheirOwnBoundsAndOnlySimsSpectraCount) {
    struct Case {
        float d, r;
        Steps want;
    };
    // h = min(max(0.1 d, 0.01), 0.05), bounded by 2r - d above and d - r/2 below.
    const std::vector<Case> cases = {
        {5.0f, 5.0f, {0.05f, 0.05f, -0.25f, 0.25f}},
        {1.5f, 1.0f, {0.05f, 0.05f, -0.25f, 0.25f}},
        {2.0f, 1.0f, {0.05f, 0.0f, -0.25f, 0.0f}},
        {0.52f, 1.0f, {0.02f, 0.05f, -0.02f, 0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        again();
        sample(2, 1, 1, 1);
        simsflag(1) = true;
        make(molatrho, 1, 2);
        make(moldensi, 1, 2);
        make(moldens_old, 2);
        make(dl_moldens, 1, 2);
        make(sl_moldens, 1, 2);
        make(molnsub, 1);
        make(i_moldens_var, 1);
        make(nj_moldens_var, 1);
        make(j_moldens_var, 1, 2);
        molnsub(1) = 2;
        nmoldens_var = 1;
        i_moldens_var(1) = 1;
        nj_moldens_var(1) = 1;
        j_moldens_var(1, 1) = 1;
        moldensi(1, 1) = c.r;
        molatrho(1, 2) = 7.0f;
        fit_seam().NORM_MOLDENS = [](std::int32_t, std::int32_t) {};
        quantity = [] { return molatrho(1, 1); };
        terms.push_back(
            {quantity, [](std::int32_t k, std::int32_t g) { return 2.0f * ramp(k, g); }});
        // The SIMS spectrum's data lie 0.01 above; the other spectrum's far off.
        molatrho(1, 1) = c.d + 0.01f;
        make_data();
        // Spectrum 2 is not flagged as SIMS. If it were counted, this offset would swamp the
        // wanted update of 0.01.
        for (int k = 1; k <= kChannels; ++k) mcmcdata(k, 2) += 100.0f;
        molatrho(1, 1) = c.d;
        PERTURBL_MOLDENS();
        EXPECT_NEAR(first.hm, c.want.hm, 1e-6 + 1e-5 * std::abs(c.want.hm));
        EXPECT_NEAR(first.hp, c.want.hp, 1e-6 + 1e-5 * std::abs(c.want.hp));
        EXPECT_NEAR(first.lo, c.want.lo, 1e-6 + 1e-5 * std::abs(c.want.lo));
        EXPECT_NEAR(first.hi, c.want.hi, 1e-6 + 1e-5 * std::abs(c.want.hi));
        // When the upper bound is zero the wanted rise is blocked, so there is no 0.01 to check.
        if (c.want.hi > 0.0f) {
            EXPECT_NEAR(dl_moldens(1, 1), 0.01f, 1e-3);
        }
        EXPECT_EQ(molatrho(1, 1), c.d);
        EXPECT_EQ(molatrho(1, 2), 7.0f);
        // The restriction to SIMS spectra must be lifted again on return, or later updates would
        // inherit it.
        EXPECT_FALSE(ls().sims_only);
    }
    // One console line per density: molecule, part, value, update, width.
    std::istringstream lines(out.str());
    std::string word;
    int m = 0, part = 0;
    double v = 0, du = 0, w = 0;
    std::string last;
    for (std::string line; std::getline(lines, line);) {
        // A match at position 0 means that the line starts with this label. Keeping the last one
        // selects the final case, density 0.52.
        if (line.rfind(" mol_dens", 0) == 0) last = line;
    }
    std::istringstream fields(last);
    fields >> word >> m >> part >> v >> du >> w;
    EXPECT_EQ(word, "mol_dens");
    EXPECT_EQ(m, 1);
    EXPECT_EQ(part, 1);
    EXPECT_NEAR(v, 0.52, 1e-3);
    EXPECT_NEAR(du, dl_moldens(1, 1), 1e-3);
    EXPECT_NEAR(w, sl_moldens(1, 1), 5e-3 * sl_moldens(1, 1));
}

// The SIMS spectrum wants 0.01. The PIXE line, if counted, would by itself ask for (100 - 10) / 5
// = 18 and also narrow the width.
TEST_F(PerturblClasses, DensitiesLeaveAPixeSpectrumOutOfTheirSums) {
    namespace cell = pixe::cell;
    sample(2, 1, 1, 1);
    simsflag(1) = true;
    pixeflag(2) = true;
    make(molatrho, 1, 2);
    make(moldensi, 1, 2);
    make(moldens_old, 2);
    make(dl_moldens, 1, 2);
    make(sl_moldens, 1, 2);
    make(molnsub, 1);
    make(i_moldens_var, 1);
    make(nj_moldens_var, 1);
    make(j_moldens_var, 1, 2);
    molnsub(1) = 2;
    nmoldens_var = 1;
    i_moldens_var(1) = 1;
    nj_moldens_var(1) = 1;
    j_moldens_var(1, 1) = 1;
    moldensi(1, 1) = 5.0f;
    fit_seam().NORM_MOLDENS = [](std::int32_t, std::int32_t) {};
    terms.push_back({[] { return molatrho(1, 1); },
                     [](std::int32_t k, std::int32_t g) { return 2.0f * ramp(k, g); }});
    molatrho(1, 1) = 5.01f;
    make_data();
    molatrho(1, 1) = 5.0f;
    // The PIXE spectrum has a measured line far from its fit and a line derivative from an
    // earlier update, which this update never renews.
    PIXEDATA(2, 1).pixarea[cell::Ka12] = 100.0;
    PIXEDATA(2, 1).pixsigma[cell::Ka12] = 10.0;
    PIXEFIT(2, 1).pixarea[cell::Ka12] = 10.0;
    b_ijk_PIXEtotal(2, 1).line(cell::Ka12) = 5.0;
    PERTURBL_MOLDENS();
    EXPECT_NEAR(dl_moldens(1, 1), 0.01f, 1e-4);
    const double sigma = std::min(
        sigma_of([](std::int32_t k, std::int32_t g) { return 2.0 * ramp(k, g); }, {1}), 0.5);
    EXPECT_NEAR(sl_moldens(1, 1), sigma, 1e-3 * sigma);
    // The stale derivative must be left as it was, not cleared to keep it out of the sums.
    EXPECT_EQ(b_ijk_PIXEtotal(2, 1).line(cell::Ka12), 5.0);
    EXPECT_FALSE(ls().sims_only);
}

TEST_F(PerturblClasses, FormulaValuesUseTheirRangeAndMayBeNegative) {
    sample(1, 1);
    make(dl_formula, 11);
    make(sl_formula, 11);
    // Deliberately above every formula value used here, so that a thickness minimum applied by
    // mistake would show.
    thick_min = 10.0f;
    nvals_formula = 3;
    change_formula.fill(0);
    change_formula(2) = 1;
    change_formula(3) = 0;
    // Value 3 is not fitted. Its update and width start at 9 to show that the call sets them to
    // zero.
    dl_formula(3) = sl_formula(3) = 9.0f;
    // The entries are value, lower limit and upper limit. Downwards the thickness rule gives 0.005
    // x 2 = 0.01 and a reach of 1. Upwards just 0.005 is left, which becomes the bound, and the
    // step is a hundredth of it.
    vals_formula(2, 1) = 2.0f;
    vals_formula(2, 2) = 0.0f;
    vals_formula(2, 3) = 2.005f;
    quantity = [] { return vals_formula(2, 1); };
    terms.push_back({quantity, [](std::int32_t k, std::int32_t g) { return ramp(k, g); }});
    terms.push_back({[] { return vals_formula(3, 1); },
                     [](std::int32_t k, std::int32_t g) { return 5.0f * ramp(k, g); }});
    make_data();
    PERTURBL_FORMULA();
    EXPECT_NEAR(first.hp, 5e-5f, 1e-6 + 1e-5 * std::abs(5e-5f));
    EXPECT_NEAR(first.hm, 0.01f, 1e-6 + 1e-5 * std::abs(0.01f));
    EXPECT_NEAR(first.hi, 0.005f, 1e-6 + 1e-5 * std::abs(0.005f));
    EXPECT_NEAR(first.lo, -1.0f, 1e-6 + 1e-5 * std::abs(-1.0f));
    EXPECT_EQ(calc_all, 3);  // the unfitted value is never simulated
    EXPECT_EQ(dl_formula(3), 0.0f);
    EXPECT_EQ(sl_formula(3), 0.0f);
    // A negative value keeps its own range, not the thickness floor.
    again();
    sample(1, 1);
    make(dl_formula, 11);
    make(sl_formula, 11);
    thick_min = 10.0f;
    nvals_formula = 2;
    change_formula(2) = 1;
    vals_formula(2, 2) = -1.0f;
    vals_formula(2, 3) = 1.0f;
    terms.push_back({[] { return vals_formula(2, 1); },
                     [](std::int32_t k, std::int32_t g) { return 4.0f * ramp(k, g); }});
    // The data are made at -0.3 and the fit starts at -0.25, both inside -1 to 1, so the applied
    // update must stay negative.
    vals_formula(2, 1) = -0.3f;
    make_data();
    vals_formula(2, 1) = -0.25f;
    ls().latent_apply_shift = true;
    PERTURBL_FORMULA();
    EXPECT_NEAR(vals_formula(2, 1), -0.3f, 1e-4);
}

TEST_F(PerturblClasses, RoughnessStepsAndTheBoundInEveryMode) {
    struct Case {
        std::int32_t kind;
        float p, layer, stop;
        float h, reach, lower_point;
    };
    // The lower evaluation is cut off at zero: 0.2 - 0.5 becomes 0, while 1000 - 25 stays 975. The
    // steps and reach remain symmetric even there, unlike those of the fractions and densities.
    const std::vector<Case> cases = {
        {1, 10.0f, 100.0f, 0.0f, 0.5f, 2.5f, 9.5f},
        {1, 0.2f, 100.0f, 0.0f, 0.5f, 2.5f, 0.0f},
        {2, 0.0f, 100.0f, 1.0f, 5.0f, 12.5f, 0.0f},
        {2, 1000.0f, 100.0f, 1.0f, 25.0f, 125.0f, 975.0f},
    };
    for (const Case& c : cases) {
        // Puts kind and value into one trace number, for example 21000 for kind 2 at 1000.
        SCOPED_TRACE(c.kind * 10000 + c.p);
        again();
        sample(2, 1);
        nrough_par = 4;
        make(roughpar, 4, nlay_max);
        make(roughvar, 4, nlay_max);
        make(dl_roughpar, 4, nlay_max);
        make(sl_roughpar, 4, nlay_max);
        make(stop_factor, 2);
        stop_factor(1) = c.stop;
        stop_factor(2) = -4.0f;
        rough_sw.fill(0);
        rough_sw(c.kind) = 1;
        rough_npar.fill(0);
        rough_npar(c.kind) = 1;
        roughvar(c.kind, 1) = 1;
        thick(1) = c.layer;
        roughpar(c.kind, 1) = c.p;
        std::vector<std::pair<int, int>> limits;
        fit_seam().LIMITROUGH = [&](std::int32_t k, std::int32_t l) { limits.push_back({k, l}); };
        const std::int32_t kind = c.kind;
        quantity = [kind] { return roughpar(kind, 1); };
        terms.push_back({quantity, [](std::int32_t k, std::int32_t g) { return ramp(k, g); }});
        // The data want one unit more, which is inside the smallest reach of 2.5, so the update
        // comes out positive.
        roughpar(c.kind, 1) = c.p + 1.0f;
        make_data();
        roughpar(c.kind, 1) = c.p;
        PERTURBL_ROUGH();
        EXPECT_NEAR(first.hm, c.h, 1e-6 + 1e-5 * std::abs(c.h));
        EXPECT_NEAR(first.hp, c.h, 1e-6 + 1e-5 * std::abs(c.h));
        EXPECT_NEAR(first.lo, -c.reach, 1e-6 + 1e-5 * std::abs(-c.reach));
        EXPECT_NEAR(first.hi, c.reach, 1e-6 + 1e-5 * std::abs(c.reach));
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_FLOAT_EQ(seen[0], c.lower_point);
        // The restore has to use the saved value. Adding the step back to a cut-off lower point
        // would give 0.5 instead of 0.2.
        EXPECT_EQ(roughpar(c.kind, 1), c.p);
        // The limiter runs once for the fitted parameter, even though no update is applied here.
        EXPECT_EQ(limits, (std::vector<std::pair<int, int>>{{c.kind, 1}}));
        // The width is held to at most five times the size of the update; the small term allows
        // for rounding.
        EXPECT_LE(sl_roughpar(c.kind, 1), 5.0f * std::abs(dl_roughpar(c.kind, 1)) + 1e-6f);
        EXPECT_GT(dl_roughpar(c.kind, 1), 0.0f);
    }
}

}  // namespace
