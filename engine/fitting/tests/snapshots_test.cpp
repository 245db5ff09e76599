// The fitted-state snapshots on a small hand-made sample: two spectra, two elements, two
// molecules, three layers. Every case saves, changes the live state by hand and restores, and
// compares element by element with what was there at the save.
#include "engine/fitting/snapshots.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/simulation/ntesksim.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

using namespace qvr;

namespace {

// Several probes share one name, for instance the eight "molamnt" entries, so a name stands for a
// whole group while the position in the table identifies a single element.
struct Probe {
    std::string name;
    // Looks the element up at each call instead of holding an address, so one probe serves to
    // fill, to read back and to compare.
    std::function<float&()> live;
    bool listed;  // inside the copied ranges when every switch is on
};

// SetUp builds a state in which every switch is on, and the tests then turn single switches off.
// The arrays and options are globals of the engine, so whatever a test changes must be put back in
// TearDown or it leaks into the next test.
class Snapshots : public ::testing::Test {
  protected:
    // One closure per alloc call. Each holds a reference to its array, which works because the
    // arrays are globals and outlive the fixture.
    std::vector<std::function<void()>> releases;
    // Log of the seam hooks in call order. The rebuild test compares it as a whole, so a missing,
    // extra or reordered call shows up.
    std::vector<std::string> calls;

    // Frees an array that is already allocated before giving it the new bounds, which lets SetUp
    // run again without a TearDown in between. Since the array is captured by reference, a local
    // array must not be passed here.
    template <class A, class... D>
    void alloc(A& a, D... dims) {
        if (a.allocated()) a.deallocate();
        a.allocate(dims...);
        releases.push_back([&a] { a.deallocate(); });
    }

    void SetUp() override {
        is = 1;
        // ngeom has to exist before its element is set, and nels and nmols must have their values
        // before the allocations below use them as extents.
        alloc(ngeom, 1);
        ngeom(1) = 2;
        nels = 2;
        nmols = 2;
        driver_state::nlays = 3;
        alloc(chig, 2);
        alloc(chi_iongx, 2);
        alloc(chig0x, 2);
        alloc(molnsub, nmols);
        alloc(molnats, nmols, nsub_max);
        alloc(molcomp, nmols, nsub_max, nels);
        alloc(molcompr, nmols, nsub_max, nels);
        alloc(molcompx, nmols, nsub_max, nels);
        alloc(molsubcomp, nmols, nsub_max);
        alloc(molsubcompr, nmols, nsub_max);
        alloc(molsubcompx, nmols, nsub_max);
        alloc(i_molcomp_var, nmols);
        alloc(i_molsubcomp_var, nmols);
        alloc(i_moldens_var, nmols);
        alloc(molatrho, nmols, nsub_max);
        alloc(moldensr, nmols, nsub_max);
        alloc(moldensx, nmols, nsub_max);
        alloc(molamnt, nmols, nlay_max);
        alloc(atconcr, nmols, nlay_max);
        alloc(atconcx, nmols, nlay_max);
        alloc(sl_molamnt, nmols, nlay_max);
        alloc(sl_molamntr, nmols, nlay_max);
        // FBounds gives the lower and upper index, so thick and sl_thick also have an element 0. A
        // plain extent counts from 1, as for thickr and thickx.
        alloc(thick, FBounds{0, nlay_max});
        alloc(thickr, nlay_max);
        alloc(thickx, nlay_max);
        alloc(sl_thick, FBounds{0, nlay_max});
        alloc(sl_thickr, FBounds{0, nlay_max});
        alloc(roughpar, nrough_par, nlay_max);
        alloc(roughparr, nrough_par, nlay_max);
        alloc(roughparx, nrough_par, nlay_max);
        alloc(exp_par, nexp_par, 2);
        alloc(exp_parr, nexp_par, 2);
        alloc(exp_parx, nexp_par, 2);
        alloc(flag4par_iong, nexp_par, 2);
        alloc(ndpback, 2);
        alloc(mspoly, nels, 4, 2);
        alloc(mspolyr, nels, 4, 2);
        alloc(mspolyx, nels, 4, 2);
        alloc(flagmsfit, nels, 2);
        alloc(pixeflag, 2);
        alloc(mcoeff, 2, 2, 3, 8);
        alloc(mcoeffr, 8);
        alloc(mcoeffx, 8);
        // ynr holds a curve per element and spectrum, but ynrr and ynrx have a single dimension
        // and so have room for one curve. That is the one chosen by fit_sigma_index and
        // fit_sigma_geom below.
        alloc(ynr, FBounds{0, ncross_max}, nels, 2);
        alloc(ynrr, ncross_max);
        alloc(ynrx, ncross_max);
        alloc(nnr, nels, 2);

        // Molecule 2 has one part of two atoms with a fitted stoichiometry, a fitted part
        // amount and a fitted density; molecule 1 is fixed.
        molnsub(1) = 1;
        molnsub(2) = 1;
        molnats(1, 1) = 1;
        molnats(2, 1) = 2;
        nmolcomp_var = 1;
        i_molcomp_var(1) = 2;
        nmolsubcomp_var = 1;
        i_molsubcomp_var(1) = 2;
        nmoldens_var = 1;
        i_moldens_var(1) = 2;
        // Spectrum 1 fits parameters 2 and 5, spectrum 2 parameter 3; spectrum 2 is PIXE.
        flag4par_iong.fill(false);
        flag4par_iong(2, 1) = true;
        flag4par_iong(5, 1) = true;
        flag4par_iong(3, 2) = true;
        pixeflag(1) = false;
        pixeflag(2) = true;
        flagmsfit.fill(0);
        flagmsfit(2, 1) = 1;
        // The flag is set on purpose although spectrum 2 is PIXE: the probes mspoly(1,c,2) are
        // unlisted and fail if a snapshot goes by this flag alone and ignores pixeflag.
        flagmsfit(1, 2) = 1;  // a PIXE spectrum has no polynomial
        nnr.fill(0);
        // Four points for element 1 in spectrum 2, so ynr(1..4,1,2) is copied and the probe at
        // point 5 lies just past the end.
        nnr(1, 2) = 4;
        f_rough = true;
        rough_sw.fill(0);
        rough_sw(1) = 1;
        rough_npar.fill(0);
        // Values 2 to 4 are copied. Probe 1 lies below that range and probe 5 above it, so an
        // error at either end is caught.
        nvals_formula = 4;

        ivar_comp = 1;
        ivar_thick = 1;
        fit_dens = true;
        fit_spec_now = true;
        flagchain = true;
        fit_stopping = true;
        // These three indexes pick the coefficient row mcoeff(2,1,3,1..8). The probes on
        // mcoeff(1,1,3,c) differ in the first index alone and must stay as changed.
        fit_stop_geom = 2;
        fit_stop_kind = 1;
        istopfit_3 = 3;
        fit_sigma = true;
        fit_sigma_index = 1;
        fit_sigma_geom = 2;
        flagformula = true;
        // Weight of the layer count in the penalty that restoring the best slot recomputes: with
        // three layers it gives 100 - 2 x 3 = 94.
        factnlay = 2.0f;

        // The reset comes before the recording hooks go in, because afterwards it would remove
        // them again.
        restore_fit_seam();
        // Records the value passed in and also what exp_par holds at that moment. The pair shows
        // whether the parameter was already restored when its bound was called.
        fit_seam().LIMIT3 = [this](float v, std::int32_t k, std::int32_t g) {
            calls.push_back("LIMIT3 " + std::to_string(v) + " " + std::to_string(k) + " " +
                            std::to_string(g) + " now " + std::to_string(exp_par(k, g)));
        };
        fit_seam().RECALC_STOP = [this](std::int32_t j) {
            calls.push_back("RECALC_STOP " + std::to_string(j));
        };
        fit_seam().RECALC_NONRUTCS = [this] { calls.push_back("RECALC_NONRUTCS"); };
    }

    // The hooks capture this fixture, so the seam is reset before the fixture goes away. The
    // closures stay in the list after they have run, hence the explicit clear in the test that
    // calls TearDown by hand.
    void TearDown() override {
        restore_fit_seam();
        for (auto& r : releases) r();
        ivar_comp = 1;
        ivar_thick = 1;
        fit_dens = false;
        fit_spec_now = false;
        flagchain = false;
        fit_stopping = false;
        fit_sigma = false;
        flagformula = false;
        f_rough = false;
    }

    // Every element the table lists, and a few neighbours outside the listed ranges.
    std::vector<Probe> probes() {
        std::vector<Probe> p;
        // The lambdas passed in return std::ref because a plain return would deduce float and hand
        // back a copy, which cannot serve as the float& that the probe needs for writing.
        auto add = [&](std::string n, std::function<float&()> f, bool listed) {
            p.push_back({std::move(n), std::move(f), listed});
        };
        add(
            "chig(1)", [] { return std::ref(chig(1)); }, true);
        add(
            "chig(2)", [] { return std::ref(chig(2)); }, true);
        add(
            "molcomp(2,1,1)", [] { return std::ref(molcomp(2, 1, 1)); }, true);
        add(
            "molcomp(2,1,2)", [] { return std::ref(molcomp(2, 1, 2)); }, true);
        add(
            "molcomp(1,1,1)", [] { return std::ref(molcomp(1, 1, 1)); }, false);
        add(
            "molsubcomp(2,1)", [] { return std::ref(molsubcomp(2, 1)); }, true);
        add(
            "molsubcomp(1,1)", [] { return std::ref(molsubcomp(1, 1)); }, false);
        // Runs one layer past nlays = 3, so layer 4 shows whether a copy goes too far. The amounts
        // are listed for both molecules, although just molecule 2 has fitted parts.
        for (int l = 1; l <= 4; ++l) {
            for (int m = 1; m <= 2; ++m) {
                add(
                    "molamnt", [m, l] { return std::ref(molamnt(m, l)); }, l <= 3);
                add(
                    "sl_molamnt", [m, l] { return std::ref(sl_molamnt(m, l)); }, l <= 3);
            }
            add(
                "thick", [l] { return std::ref(thick(l)); }, l <= 3);
            add(
                "sl_thick", [l] { return std::ref(sl_thick(l)); }, l <= 3);
            add(
                "roughpar(1,l)", [l] { return std::ref(roughpar(1, l)); }, l <= 3);
        }
        add(
            "molatrho(2,1)", [] { return std::ref(molatrho(2, 1)); }, true);
        add(
            "molatrho(1,1)", [] { return std::ref(molatrho(1, 1)); }, false);
        add(
            "exp_par(2,1)", [] { return std::ref(exp_par(2, 1)); }, true);
        add(
            "exp_par(5,1)", [] { return std::ref(exp_par(5, 1)); }, true);
        add(
            "exp_par(3,2)", [] { return std::ref(exp_par(3, 2)); }, true);
        // Parameter 3 is fitted in spectrum 2 but not in spectrum 1, so this neighbour reveals a
        // flag looked up for the wrong spectrum.
        add(
            "exp_par(3,1)", [] { return std::ref(exp_par(3, 1)); }, false);
        add(
            "ndpback(1)", [] { return std::ref(ndpback(1)); }, true);
        add(
            "ndpback(2)", [] { return std::ref(ndpback(2)); }, true);
        for (int c = 1; c <= 4; ++c) {
            add(
                "mspoly(2,c,1)", [c] { return std::ref(mspoly(2, c, 1)); }, true);
            add(
                "mspoly(1,c,1)", [c] { return std::ref(mspoly(1, c, 1)); }, false);
            add(
                "mspoly(1,c,2)", [c] { return std::ref(mspoly(1, c, 2)); }, false);
        }
        for (int c = 1; c <= 8; ++c) {
            add(
                "mcoeff(2,1,3,c)", [c] { return std::ref(mcoeff(2, 1, 3, c)); }, true);
            add(
                "mcoeff(1,1,3,c)", [c] { return std::ref(mcoeff(1, 1, 3, c)); }, false);
        }
        for (int n = 1; n <= 5; ++n) {
            add(
                "ynr(n,1,2)", [n] { return std::ref(ynr(n, 1, 2)); }, n <= 4);
            add(
                "ynr(n,2,2)", [n] { return std::ref(ynr(n, 2, 2)); }, false);
        }
        for (int v = 1; v <= 5; ++v) {
            add(
                "vals_formula", [v] { return std::ref(vals_formula(v)); }, v >= 2 && v <= 4);
        }
        return p;
    }

    // Gives each probe a different value, so an element restored from the wrong place is noticed.
    // Steps of 0.125 are exact in float, which permits EXPECT_EQ: probe 3 gets 1.375 with base 1
    // and 500.375 with base 500. The table has fewer than 100 entries, so the two fills cannot
    // overlap.
    static void fill(std::vector<Probe>& p, float base) {
        for (std::size_t i = 0; i < p.size(); ++i) p[i].live() = base + 0.125f * i;
    }
};

// Unlisted elements are expected to keep the changed value, not merely to be ignored. A snapshot
// that copies too much therefore fails just like one that copies too little.
TEST_F(Snapshots, EveryListedElementComesBackAndNoOther) {
    for (const bool best_slot : {false, true}) {
        auto p = probes();
        fill(p, 1.0f);
        std::vector<float> saved;
        for (auto& q : p) saved.push_back(q.live());
        best_slot ? SAVE_ABSMIN() : SAVE();
        fill(p, 500.0f);
        std::vector<float> changed;
        for (auto& q : p) changed.push_back(q.live());
        driver_state::nlays = 3;
        best_slot ? REVERT_ABSMIN() : REVERT();
        for (std::size_t i = 0; i < p.size(); ++i) {
            // The best slot keeps no per-layer limits.
            bool listed = p[i].listed;
            // rfind with start position 0 can match at the beginning of the name alone, which
            // makes it a prefix test for sl_molamnt and sl_thick.
            if (best_slot && p[i].name.rfind("sl_", 0) == 0) listed = false;
            EXPECT_EQ(p[i].live(), listed ? saved[i] : changed[i])
                << p[i].name << " #" << i << (best_slot ? " best" : " working");
        }
    }
}

// Turns off one switch per case and expects the named groups to keep their changed values while
// the rest still comes back, so a switch that governs too much is caught too.
TEST_F(Snapshots, SwitchesOffLeaveTheirComponentsAlone) {
    struct Case {
        std::string name;
        std::function<void()> set;
        bool best;
        std::vector<std::string> untouched;  // probe names left with the changed values
    };
    // A switch need not act alike on both slots. With fit_spec_now off the working slot skips
    // exp_par, ndpback and mspoly, but the best slot still restores them, so its list is empty.
    // "sl_thick" is absent from the best thickness case because that slot leaves the limits out
    // anyway.
    const std::vector<Case> cases = {
        {"no compositions",
         [] { ivar_comp = 0; },
         false,
         {"molcomp(2,1,1)", "molcomp(2,1,2)", "molsubcomp(2,1)", "molamnt", "sl_molamnt"}},
        {"no spectrum moves, working",
         [] { fit_spec_now = false; },
         false,
         {"exp_par(2,1)", "exp_par(5,1)", "exp_par(3,2)", "ndpback(1)", "ndpback(2)",
          "mspoly(2,c,1)"}},
        {"no spectrum moves, best", [] { fit_spec_now = false; }, true, {}},
        {"no thicknesses, best", [] { ivar_thick = 0; }, true, {"thick"}},
        {"no thicknesses, working", [] { ivar_thick = 0; }, false, {"thick", "sl_thick"}},
        {"no chain", [] { flagchain = false; }, false, {"sl_molamnt", "sl_thick"}},
        {"no densities", [] { fit_dens = false; }, false, {"molatrho(2,1)"}},
        {"no formula", [] { flagformula = false; }, false, {"vals_formula"}},
        {"no stopping fit", [] { fit_stopping = false; }, false, {"mcoeff(2,1,3,c)"}},
        {"no cross-section fit", [] { fit_sigma = false; }, false, {"ynr(n,1,2)"}},
        {"no roughness", [] { f_rough = false; }, false, {"roughpar(1,l)"}},
    };
    for (const auto& c : cases) {
        // Switches everything back on for this case. In the first pass this repeats the SetUp of
        // the test framework, which alloc tolerates.
        SetUp();
        // Has to follow SetUp, which would turn the switch on again, and precede the save, so that
        // the switch is off for both save and restore.
        c.set();
        auto p = probes();
        fill(p, 1.0f);
        std::vector<float> saved;
        for (auto& q : p) saved.push_back(q.live());
        c.best ? SAVE_ABSMIN() : SAVE();
        fill(p, 500.0f);
        std::vector<float> changed;
        for (auto& q : p) changed.push_back(q.live());
        c.best ? REVERT_ABSMIN() : REVERT();
        for (std::size_t i = 0; i < p.size(); ++i) {
            bool listed = p[i].listed;
            if (c.best && p[i].name.rfind("sl_", 0) == 0) listed = false;
            // Matches by name and so clears the whole group: "molamnt" takes out both molecules in
            // all four layers.
            for (const auto& u : c.untouched) {
                if (p[i].name == u) listed = false;
            }
            EXPECT_EQ(p[i].live(), listed ? saved[i] : changed[i]) << c.name << ": " << p[i].name;
        }
        TearDown();
        // TearDown leaves the list filled. Without this the next TearDown, including the one the
        // framework runs after the last case, would go through the same closures again.
        releases.clear();
        calls.clear();
    }
}

// The layer count belongs to the compositions: ivar_thick is still on here, yet the count stays at
// 5 after the restore.
TEST_F(Snapshots, NoCompositionsKeepsTheChangedLayerCount) {
    ivar_comp = 0;
    SAVE();
    driver_state::nlays = 5;
    REVERT();
    EXPECT_EQ(driver_state::nlays, 5);
}

TEST_F(Snapshots, RevertUndoesASplit) {
    for (const bool best_slot : {false, true}) {
        driver_state::nlays = 3;
        for (int l = 1; l <= 3; ++l) {
            thick(l) = 100.0f * l;
            molamnt(1, l) = 0.1f * l;
            molamnt(2, l) = 1.0f - 0.1f * l;
        }
        best_slot ? SAVE_ABSMIN() : SAVE();
        // Layer 2 split into two halves: four layers.
        driver_state::nlays = 4;
        // Layer 3 moves up to 4 before its own place is overwritten by the second half of layer 2,
        // whose 200 becomes 100 + 100.
        thick(4) = thick(3);
        molamnt(1, 4) = molamnt(1, 3);
        molamnt(2, 4) = molamnt(2, 3);
        thick(2) = 100.0f;
        thick(3) = 100.0f;
        // Differs from the 0.3 saved for this layer, so the comparison below cannot pass without a
        // restore.
        molamnt(1, 3) = 0.9f;
        best_slot ? REVERT_ABSMIN() : REVERT();
        EXPECT_EQ(driver_state::nlays, 3);
        for (int l = 1; l <= 3; ++l) {
            EXPECT_EQ(thick(l), 100.0f * l) << l;
            EXPECT_EQ(molamnt(1, l), 0.1f * l) << l;
            EXPECT_EQ(molamnt(2, l), 1.0f - 0.1f * l) << l;
        }
    }
}

// The restore goes through the fitted parameters spectrum by spectrum. For each it puts the saved
// value back first and then calls the bound with the value just replaced.
TEST_F(Snapshots, RestoreRebuildsOneParameterAtATime) {
    exp_par(2, 1) = 10.0f;
    exp_par(5, 1) = 20.0f;
    exp_par(3, 2) = 30.0f;
    SAVE();
    exp_par(2, 1) = 11.0f;
    exp_par(5, 1) = 21.0f;
    exp_par(3, 2) = 31.0f;
    REVERT();
    // In the first entry 11 is the replaced value and 10 the one already restored. The stopping
    // rebuild follows the parameters with 3, the value of istopfit_3, and the cross-section hook
    // comes last.
    const std::vector<std::string> expected = {
        "LIMIT3 11.000000 2 1 now 10.000000", "LIMIT3 21.000000 5 1 now 20.000000",
        "LIMIT3 31.000000 3 2 now 30.000000", "RECALC_STOP 3", "RECALC_NONRUTCS"};
    EXPECT_EQ(calls, expected);
    calls.clear();
    SAVE();
    EXPECT_TRUE(calls.empty());  // saving rebuilds nothing
}

// chig0x is written by the best save and not by the working one, while chig has one saved copy
// that both slots write. Whichever save ran last decides what a restore of either slot brings
// back.
TEST_F(Snapshots, BestSlotFillsTheReportedFiguresAndResetsThePenalty) {
    chig(1) = 3.5f;
    chig(2) = 7.25f;
    chig0x(1) = 0.0f;
    chig0x(2) = 0.0f;
    SAVE_ABSMIN();
    EXPECT_EQ(chig0x(1), 3.5f);
    EXPECT_EQ(chig0x(2), 7.25f);
    SAVE();
    EXPECT_EQ(chig0x(1), 3.5f);
    chig(1) = 1.0f;
    SAVE();  // the working save leaves the reported figures alone
    EXPECT_EQ(chig0x(1), 3.5f);
    driver_state::nlays = 7;
    // A value the formula cannot give for these counts, so the check proves a fresh computation.
    // The result 94 also shows that the restored count of 3 was used, since the changed count of 7
    // would give 86.
    x2_scale = -1.0f;
    REVERT_ABSMIN();
    EXPECT_EQ(driver_state::nlays, 3);
    EXPECT_FLOAT_EQ(x2_scale, 100.0f - 2.0f * 3.0f);
    // Both slots share the figures: after the restore they are those of the later save.
    EXPECT_EQ(chig(1), 1.0f);
}

// Restoring leaves the first value at the changed 40 in both slots, while the second returns to 5.
TEST_F(Snapshots, FirstFormulaValueIsNeverCopied) {
    vals_formula(1) = 4.0f;
    vals_formula(2) = 5.0f;
    SAVE();
    SAVE_ABSMIN();
    vals_formula(1) = 40.0f;
    vals_formula(2) = 50.0f;
    REVERT();
    EXPECT_EQ(vals_formula(1), 40.0f);
    EXPECT_EQ(vals_formula(2), 5.0f);
    // Changed once more because REVERT has already brought back 5, and the check of the best slot
    // would otherwise pass without any copy.
    vals_formula(2) = 50.0f;
    REVERT_ABSMIN();
    EXPECT_EQ(vals_formula(1), 40.0f);
    EXPECT_EQ(vals_formula(2), 5.0f);
}

}  // namespace
