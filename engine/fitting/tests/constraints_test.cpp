// The profile constraints on small hand-made profiles: molecules, their ranges and a few
// layers are set through the array table, `LIMIT` (or one class routine) runs once, and the
// thicknesses, amounts and depths are compared with the profile the ranges call for.
#include "engine/fitting/constraints.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/readprf.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/runtime/console.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

using namespace qvr;

namespace {

struct Layer {
    float thick;
    std::vector<float> amounts;
};

class Constraints : public ::testing::Test {
  protected:
    std::vector<std::function<void()>> releases;

    template <class A, class... D>
    void alloc(A& a, D... dims) {
        if (a.allocated()) a.deallocate();
        a.allocate(dims...);
        releases.push_back([&a] { a.deallocate(); });
    }

    // Molecules without ranges, thick_min 1, no substrate, formula or kind-D molecule.
    void molecules(std::int32_t n) {
        for (auto& r : releases) r();
        releases.clear();
        nmols = n;
        alloc(thick, FBounds{0, nlay_max});
        alloc(thick_int, FBounds{0, nlay_max});
        alloc(sl_thick, FBounds{0, nlay_max});
        alloc(flagdx, nlay_max);
        alloc(fvol_sphere, nlay_max);
        alloc(molamnt, nmols, nlay_max);
        alloc(sl_molamnt, nmols, nlay_max);
        alloc(var_molamnt, nmols, nlay_max);
        alloc(mindepth, nmols);
        alloc(maxdepth, nmols);
        alloc(minconc, nmols);
        alloc(maxconc, nmols);
        alloc(flag_conc_limitsindepth, nmols);
        alloc(orddept, nmols);
        alloc(ordconc, nmols);
        alloc(felsd, nmols);
        thick.fill(0.0f);
        thick_int.fill(0.0f);
        molamnt.fill(0.0f);
        var_molamnt.fill(1);
        for (std::int32_t m = 1; m <= nmols; ++m) {
            mindepth(m) = 0.0f;
            maxdepth(m) = 1e32f;
            minconc(m) = 0.0f;
            maxconc(m) = 1.0f;
            flag_conc_limitsindepth(m) = false;
        }
        norddept = 0;
        nordconc = 0;
        nfelsd = 0;
        maxdepth_max = 1e32f;
        thick_min = 1.0f;
        thick_max = 1e32f;
        f_substrate = false;
        flagformula = false;
        flagchain = false;
        flagsphere = false;
        flagcylinder = false;
        flag_prford = false;
        qvr::nlay_fitmax = 100;
        qvr::ivar_nlay = 1;
    }

    void profile(const std::vector<Layer>& layers) {
        driver_state::nlays = static_cast<std::int32_t>(layers.size());
        float depth = 0.0f;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const auto l = static_cast<std::int32_t>(i + 1);
            thick(l) = layers[i].thick;
            depth += layers[i].thick;
            thick_int(l) = depth;
            for (std::int32_t m = 1; m <= nmols; ++m) molamnt(m, l) = layers[i].amounts[m - 1];
        }
    }

    void depth_range(std::int32_t m, float lo, float hi) {
        orddept(++norddept) = m;
        mindepth(m) = lo;
        maxdepth(m) = hi;
    }

    void conc_range(std::int32_t m, float lo, float hi) {
        ordconc(++nordconc) = m;
        minconc(m) = lo;
        maxconc(m) = hi;
    }

    std::vector<float> thicknesses() const {
        std::vector<float> t;
        for (std::int32_t l = 1; l <= driver_state::nlays; ++l) t.push_back(thick(l));
        return t;
    }

    std::vector<float> amounts(std::int32_t l) const {
        std::vector<float> a;
        for (std::int32_t m = 1; m <= nmols; ++m) a.push_back(molamnt(m, l));
        return a;
    }

    // Every layer sums to 1 and thick_int is the running sum of the thicknesses.
    void expect_consistent(const std::string& what) const {
        float depth = 0.0f;
        EXPECT_EQ(thick_int(0), 0.0f) << what;
        for (std::int32_t l = 1; l <= driver_state::nlays; ++l) {
            depth += thick(l);
            EXPECT_FLOAT_EQ(thick_int(l), depth) << what << " layer " << l;
            const auto a = amounts(l);
            EXPECT_NEAR(std::accumulate(a.begin(), a.end(), 0.0f), 1.0f, 1e-5f)
                << what << " layer " << l;
        }
    }

    void TearDown() override {
        for (auto& r : releases) r();
        releases.clear();
        flagchain = false;
        flagformula = false;
        f_substrate = false;
        qvr::nlay_fitmax = 100;
        qvr::ivar_nlay = 1;
    }
};

void expect_near(const std::vector<float>& got, const std::vector<float>& want,
                 const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << what << i;
}

TEST_F(Constraints, DepthRangeOfOneMoleculeAcrossTwoLayers) {
    struct Case {
        std::string name;
        std::int32_t cap;
        bool chain;
        std::int32_t fit_nlay;
        std::vector<float> thick;
        std::vector<std::vector<float>> amounts;
    };
    const std::vector<Case> cases = {
        {"split", 100, false, 1, {100, 50, 50}, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}}},
        {"cap reached: trim", 2, false, 1, {100, 50}, {{0.5f, 0.5f}, {0.5f, 0.5f}}},
        {"chain: no split", 100, true, 1, {100, 100}, {{0.5f, 0.5f}, {0, 1}}},
        {"layer count fixed", 100, false, 0, {100, 100}, {{0.5f, 0.5f}, {0, 1}}},
    };
    for (const auto& c : cases) {
        molecules(2);
        depth_range(1, 0.0f, 150.0f);
        profile({{100, {0.5f, 0.5f}}, {100, {0.5f, 0.5f}}});
        qvr::nlay_fitmax = c.cap;
        flagchain = c.chain;
        qvr::ivar_nlay = c.fit_nlay;
        LIMIT();
        expect_near(thicknesses(), c.thick, c.name);
        for (std::size_t l = 0; l < c.amounts.size(); ++l) {
            expect_near(amounts(static_cast<std::int32_t>(l + 1)), c.amounts[l], c.name);
        }
        expect_consistent(c.name);
    }
    molecules(2);
    depth_range(1, 0.0f, 150.0f);
    profile({{100, {0.5f, 0.5f}}, {100, {0.5f, 0.5f}}});
    LIMIT();
    expect_near({thick_int(0), thick_int(1), thick_int(2), thick_int(3)}, {0, 100, 150, 200},
                "thick_int");
}

TEST_F(Constraints, ChainLimitsTravelWithTheirLayer) {
    molecules(2);
    flagchain = true;
    qvr::nlay_fitmax = 2;
    profile({{100, {0.5f, 0.5f}}, {30, {1, 0}}, {60, {0, 1}}});
    sl_thick(3) = 7.0f;
    sl_molamnt(2, 3) = 9.0f;
    LIMIT();
    ASSERT_EQ(driver_state::nlays, 2);
    EXPECT_EQ(sl_thick(2), 7.0f);
    EXPECT_EQ(sl_molamnt(2, 2), 9.0f);
}

TEST_F(Constraints, LayerCountThicknessBoundsAndEmptyLayers) {
    // Layer cap: the shallower of two equal thinnest layers goes.
    molecules(2);
    qvr::nlay_fitmax = 2;
    profile({{100, {1, 0}}, {30, {0.25f, 0.75f}}, {30, {0.75f, 0.25f}}});
    LIMIT();
    expect_near(thicknesses(), {100, 30}, "cap");
    expect_near(amounts(2), {0.75f, 0.25f}, "cap");

    // The last layer above thick_max, without a substrate.
    molecules(2);
    thick_max = 500.0f;
    profile({{800, {1, 0}}, {800, {0.5f, 0.5f}}});
    LIMIT();
    expect_near(thicknesses(), {500, 500}, "no substrate");

    // With a substrate: its own bounds, and the substrate molecule alone.
    molecules(2);
    thick_max = 500.0f;
    f_substrate = true;
    substrate_mol = 2;
    qvr::molamnt_min = 50.0f;
    qvr::molamnt_max = 300.0f;
    profile({{800, {1, 0}}, {800, {0.5f, 0.5f}}});
    LIMIT();
    expect_near(thicknesses(), {500, 300}, "substrate above");
    expect_near(amounts(2), {0, 1}, "substrate above");
    profile({{800, {1, 0}}, {10, {0.5f, 0.5f}}});
    LIMIT();
    expect_near(thicknesses(), {500, 50}, "substrate below");

    // Two adjacent empty layers are removed when thick_min is 0, raised otherwise.
    molecules(2);
    thick_min = 0.0f;
    profile({{100, {1, 0}}, {0, {1, 0}}, {0, {0, 1}}, {50, {0, 1}}});
    LIMIT();
    expect_near(thicknesses(), {100, 50}, "empty removed");
    expect_consistent("empty removed");
    molecules(2);
    thick_min = 5.0f;
    profile({{100, {1, 0}}, {0, {1, 0}}, {0, {0, 1}}, {50, {0, 1}}});
    LIMIT();
    expect_near(thicknesses(), {100, 5, 5, 50}, "empty raised");
}

TEST_F(Constraints, ConcentrationRangesAndWholeLayerMolecules) {
    // A above its maximum: the excess goes to B.
    molecules(2);
    conc_range(1, 0.0f, 0.4f);
    profile({{100, {0.6f, 0.4f}}});
    LIMIT();
    expect_near(amounts(1), {0.4f, 0.6f}, "excess");

    // A (marked for layers that hold it, absent here, minimum 0.2), B above its maximum 0.5:
    // the excess goes to C, A stays 0.
    molecules(3);
    conc_range(1, 0.2f, 1.0f);
    flag_conc_limitsindepth(1) = true;
    conc_range(2, 0.0f, 0.5f);
    profile({{100, {0, 1, 0}}});
    LIMIT();
    expect_near(amounts(1), {0, 0.5f, 0.5f}, "marked molecule");

    // A kind-D molecule inside its range takes the whole layer.
    molecules(2);
    felsd(++nfelsd) = 1;
    profile({{100, {0.5f, 0.5f}}});
    LIMIT();
    expect_near(amounts(1), {1, 0}, "kind D");

    // Outside its range it leaves the layer to the others.
    molecules(2);
    felsd(++nfelsd) = 1;
    mindepth(1) = 500.0f;
    profile({{100, {0.5f, 0.5f}}});
    LIMIT();
    expect_near(amounts(1), {0, 1}, "kind D outside");
}

TEST_F(Constraints, NoRemainingTotalGivesTheUniformLayer) {
    // Both molecules are capped at 0: nothing can take the excess, and the layer gets the
    // uniform composition rather than amounts that sum to 0.
    molecules(2);
    conc_range(1, 0.0f, 0.0f);
    conc_range(2, 0.0f, 0.0f);
    profile({{100, {1, 0}}});
    LIMIT_AMNT_LAY(1, 0.0f, 100.0f);
    expect_near(amounts(1), {0.5f, 0.5f}, "LIMIT_AMNT_LAY");

    molecules(2);
    profile({{100, {-0.5f, 0}}});
    LIMIT2(1, 1);
    expect_near(amounts(1), {0.5f, 0.5f}, "LIMIT2");
}

TEST_F(Constraints, Limit2Cases) {
    // Changed molecule clamped to 0: no redistribution, renormalised by the sum.
    molecules(2);
    profile({{100, {-0.2f, 0.5f}}});
    LIMIT2(1, 1);
    expect_near(amounts(1), {0, 1}, "clamped");
    // A raised amount: the shortfall is taken from the molecules in order, the changed one
    // included.
    molecules(2);
    maxconc(1) = 0.7f;
    profile({{100, {0.9f, 0.3f}}});
    LIMIT2(1, 1);
    expect_near(amounts(1), {0.7f, 0.3f}, "raised");
}

TEST_F(Constraints, Limit2bNormalisesAndBoundsInclusions) {
    molecules(2);
    flagsphere = true;
    profile({{100, {2, 2}}, {100, {0, 0}}});
    fvol_sphere(1) = -0.5f;
    fvol_sphere(2) = 1.5f;
    std::ostringstream out;
    auto* old = set_console(&out);
    LIMIT2B(1);
    LIMIT2B(2);
    set_console(old);
    expect_near(amounts(1), {0.5f, 0.5f}, "sum");
    expect_near(amounts(2), {0.5f, 0.5f}, "empty");
    EXPECT_EQ(fvol_sphere(1), 0.0f);
    EXPECT_EQ(fvol_sphere(2), 1.0f);
    const std::string text = out.str();
    EXPECT_NE(text.find("Inclusion fraction in layer"), std::string::npos);
    EXPECT_NE(text.find(" smaller than 0, corrected to 0"), std::string::npos);
    EXPECT_NE(text.find(" bigger than 1, corrected to 1"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

TEST_F(Constraints, ConstraCases) {
    struct Case {
        std::string name;
        float first_thick;
        float amount;
        float depth_lo, depth_hi;
        int expected;
    };
    const std::vector<Case> cases = {
        {"ends at the maximum depth", 150.0f, 0.3f, 0.0f, 150.0f, 0},
        {"1e-3 deeper", 150.001f, 0.3f, 0.0f, 150.0f, 1},
        {"concentration above, inside the range", 100.0f, 0.41f, 0.0f, 1e32f, 1},
        {"concentration above, layer outside the range", 100.0f, 0.41f, 500.0f, 1e32f, 0},
    };
    for (const auto& c : cases) {
        molecules(2);
        profile({{c.first_thick, {c.amount, 1.0f - c.amount}}});
        if (c.name.find("concentration") == 0) {
            conc_range(1, 0.0f, 0.4f);
            mindepth(1) = c.depth_lo;
            maxdepth(1) = c.depth_hi;
        } else {
            depth_range(1, c.depth_lo, c.depth_hi);
        }
        CONSTRA();
        EXPECT_EQ(qvr::constraints_violated, c.expected) << c.name;
    }
}

TEST_F(Constraints, ConstraSkipsConcentrationOutsideTheDepthRange) {
    molecules(2);
    // Molecule 1 is allowed below 500 only, but has no depth-range entry: only its
    // concentration range is tested, and the layer lies outside that depth range.
    profile({{100, {0.41f, 0.59f}}});
    conc_range(1, 0.0f, 0.4f);
    mindepth(1) = 500.0f;
    CONSTRA();
    EXPECT_EQ(qvr::constraints_violated, 0);
}

TEST_F(Constraints, SmallClassRoutines) {
    molecules(2);
    // LIMIT2VOID without a range entry for the inclusion molecule keeps 0 .. 1.
    fvol_sphere(1) = -1.0f;
    fvol_sphere(2) = 3.0f;
    fvol_sphere(3) = 0.25f;
    LIMIT2VOID(1);
    LIMIT2VOID(2);
    LIMIT2VOID(3);
    EXPECT_EQ(fvol_sphere(1), 0.0f);
    EXPECT_EQ(fvol_sphere(2), 1.0f);
    EXPECT_EQ(fvol_sphere(3), 0.25f);

    vals_formula(3, 1) = 9.0f;
    vals_formula(3, 2) = 1.0f;
    vals_formula(3, 3) = 4.0f;
    LIMIT4(3);
    EXPECT_EQ(vals_formula(3), 4.0f);
    vals_formula(3, 1) = -9.0f;
    LIMIT4(3);
    EXPECT_EQ(vals_formula(3), 1.0f);
}

TEST_F(Constraints, BothDepthLimitsInOneLayer) {
    // Room for both splits: the range 50 .. 150 becomes a layer of its own.
    molecules(2);
    depth_range(1, 50.0f, 150.0f);
    profile({{200, {0.5f, 0.5f}}});
    qvr::nlay_fitmax = 3;
    LIMIT();
    expect_near(thicknesses(), {50, 100, 50}, "two splits");
    expect_near(amounts(1), {0, 1}, "two splits");
    expect_near(amounts(2), {0.5f, 0.5f}, "two splits");
    expect_near(amounts(3), {0, 1}, "two splits");
    // Room for one: the second range is kept by removing the molecule, and no layer is pushed
    // off the end, so the total depth stays.
    molecules(2);
    depth_range(1, 50.0f, 150.0f);
    profile({{200, {0.5f, 0.5f}}});
    qvr::nlay_fitmax = 2;
    LIMIT();
    ASSERT_EQ(driver_state::nlays, 2);
    EXPECT_FLOAT_EQ(thick_int(2), 200.0f);
    for (std::int32_t l = 1; l <= 2; ++l) EXPECT_EQ(molamnt(1, l), 0.0f) << l;
    expect_consistent("one split");
}

TEST_F(Constraints, DeepestDepthUsesTheDepthsOfThePreviousPass) {
    molecules(2);
    maxdepth_max = 150.0f;
    profile({{100, {1, 0}}, {100, {0, 1}}, {100, {0, 1}}});
    // The previous pass left layer 1 ending at 200: the profile ends there, whatever the
    // thicknesses hold now.
    thick_int(1) = 200.0f;
    LIMIT();
    EXPECT_EQ(driver_state::nlays, 1);
    EXPECT_EQ(thick_int(1), 100.0f);
    // No layer of the previous pass reaches the depth: all stay.
    molecules(2);
    maxdepth_max = 1000.0f;
    profile({{100, {1, 0}}, {100, {0, 1}}, {100, {0, 1}}});
    LIMIT();
    EXPECT_EQ(driver_state::nlays, 3);
}

TEST_F(Constraints, CrossSectionAndDistributionRoutines) {
    is = 1;
    alloc(ngeom, 1);
    ngeom(1) = 1;
    nels = 1;
    alloc(vals_sigma_function, 1, 3, 3);
    struct FnCase {
        std::string name;
        float v[3], lo[3], hi[3];
        float want[3];
    };
    const std::vector<FnCase> fn = {
        {"inside", {1, 2, 0.5f}, {0, 0, -5}, {5, 5, 5}, {1, 2, 0.5f}},
        {"bounded", {9, -1, 9}, {0, -5, -5}, {5, 5, 5}, {5, 0, 5}},
        {"third above -p2/2", {1, 4, -5}, {-9, -9, -9}, {9, 9, 9}, {1, 4, -2}},
        {"lower bound first", {-3, 1, 0}, {-1, -9, -9}, {-2, 9, 9}, {0, 1, 0}},
    };
    for (const auto& c : fn) {
        for (int p = 0; p < 3; ++p) {
            vals_sigma_function(1, p + 1, 1) = c.v[p];
            vals_sigma_function(1, p + 1, 2) = c.lo[p];
            vals_sigma_function(1, p + 1, 3) = c.hi[p];
        }
        LIMIT_SIGMA_FUNCTION(1);
        for (int p = 0; p < 3; ++p) {
            EXPECT_FLOAT_EQ(vals_sigma_function(1, p + 1, 1), c.want[p]) << c.name << p;
        }
    }

    alloc(xnr, FBounds{0, 5}, 1, 1);
    alloc(ynr, FBounds{0, 5}, 1, 1);
    alloc(nnr, 1, 1);
    nnr(1, 1) = 4;
    const float x[] = {0, 1, 2, 4, 8};
    const float y[] = {0, 10, 1, 3, 2};
    for (int i = 0; i <= 4; ++i) {
        xnr(i, 1, 1) = x[i];
        ynr(i, 1, 1) = y[i];
    }
    // Point 2: x*y = 2 below its left neighbour's 10: raised to 10 / 2 = 5, then 10 is below
    // the right neighbour's 12, so it stays.
    LIMIT_SIGMA_DATA(2, 1, 1);
    EXPECT_FLOAT_EQ(ynr(2, 1, 1), 5.0f);
    // Point 3: 12 lies between the left neighbour's 10 and the right one's 16: unchanged.
    LIMIT_SIGMA_DATA(3, 1, 1);
    EXPECT_FLOAT_EQ(ynr(3, 1, 1), 3.0f);
    // Point 1 has no left neighbour and equals the right one's 10: unchanged.
    LIMIT_SIGMA_DATA(1, 1, 1);
    EXPECT_FLOAT_EQ(ynr(1, 1, 1), 10.0f);
    // The last point is compared with its left neighbour only.
    ynr(4, 1, 1) = 0.5f;
    LIMIT_SIGMA_DATA(4, 1, 1);
    EXPECT_FLOAT_EQ(ynr(4, 1, 1), 12.0f / 8.0f);
    // For every point the product never falls from one point to the next.
    for (int i = 2; i <= 4; ++i) {
        EXPECT_LE(xnr(i - 1, 1, 1) * ynr(i - 1, 1, 1), xnr(i, 1, 1) * ynr(i, 1, 1) * 1.00001f);
    }

    alloc(npts_gamma, nlay_max);
    alloc(p_thick_lay_roughdist, nlay_max, 10);
    npts_gamma(1) = 4;
    npts_gamma(2) = 0;
    npts_gamma(3) = 2;
    for (int j = 1; j <= 4; ++j) p_thick_lay_roughdist(1, j) = static_cast<float>(j);
    p_thick_lay_roughdist(1, 2) = -3.0f;
    LIMIT_ROUGHDIST(1, 2);
    const float sum = 1 + 0 + 3 + 4;
    const float want[] = {1 / sum, 0, 3 / sum, 4 / sum};
    for (int j = 1; j <= 4; ++j) EXPECT_FLOAT_EQ(p_thick_lay_roughdist(1, j), want[j - 1]) << j;
    p_thick_lay_roughdist(2, 3) = 0.2f;
    LIMIT_ROUGHDIST(2, 3);
    EXPECT_EQ(p_thick_lay_roughdist(2, 3), 1.0f);
    p_thick_lay_roughdist(3, 1) = 0.0f;
    p_thick_lay_roughdist(3, 2) = -1.0f;
    LIMIT_ROUGHDIST(3, 2);
    EXPECT_EQ(p_thick_lay_roughdist(3, 2), 1.0f);
}

}  // namespace
