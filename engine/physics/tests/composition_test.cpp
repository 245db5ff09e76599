/*
 * Checks how densities and fractions of molecules, sub-molecules and layers are worked out and
 * brought back into range after a move. The tests describe molecules in global arrays through sub,
 * and those about normalising or bounds call MOL_DENSITY first, because it stores the reference
 * values that the later corrections use. They then change single entries and call a normaliser.
 * MOLLAYERM turns the molecule amounts of each layer into element fractions, after adjusting the
 * amounts for filled inclusions. As the state is global, the fixture allocates it before each test
 * and frees it afterwards.
 */
#include "engine/physics/composition.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/simulation/sim_entry_points.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {
namespace {

// Three elements of densities 2, 4 and 6; molecules are set up per test.
class Composition : public ::testing::Test {
  protected:
    void SetUp() override {
        nels = 3;
        nmols = 3;
        driver_state::nlays = 2;
        alloc(atrho, nels);
        alloc(molnsub, nmols);
        alloc(molnats, nmols, nsub_max);
        alloc(molflag, nmols, nsub_max, nels);
        for (auto* a : {&molcomp, &molcompi}) alloc(*a, nmols, nsub_max, nels);
        for (auto* a : {&molsubcomp, &molsubcompi, &molatrho, &moldensi})
            alloc(*a, nmols, nsub_max);
        alloc(f_calc_molatrho, nmols, nsub_max);
        alloc(molamnt, nmols, nlay_max);
        alloc(amnt, nels, nlay_max);
        alloc(fvol_sphere, nlay_max);
        atrho(1) = 2.0f;
        atrho(2) = 4.0f;
        atrho(3) = 6.0f;
        // Densities are calculated from the elements unless a test clears the flag of a
        // sub-molecule, which marks its density as given.
        f_calc_molatrho = true;
        flagsphere = flagcylinder = false;
        f_void = false;
        incl_mol = 0;
    }

    void TearDown() override {
        // A test that calls SetUp again has each array in this list more than once, so deallocate
        // has to accept an array that is already free.
        for (auto& r : releases) r();
        restore_sim_entry_points();
        driver_state::nlays = 0;
        flagsphere = false;
    }

    // Sub-molecule isub of imol: elements with fractions.
    void sub(std::int32_t imol, std::int32_t isub, std::vector<std::pair<std::int32_t, float>> els,
             float share = 1.0f) {
        // Keeps the highest index seen, so sub-molecules may be filled in any order.
        molnsub(imol) = std::max(molnsub(imol), isub);
        molnats(imol, isub) = static_cast<std::int32_t>(els.size());
        for (std::size_t l = 0; l < els.size(); ++l) {
            molflag(imol, isub, l + 1) = els[l].first;
            molcomp(imol, isub, l + 1) = els[l].second;
        }
        molsubcomp(imol, isub) = share;
    }

    // Frees the array first if needed, so that SetUp can run again within one test. The release
    // keeps a reference, so the array has to outlive the fixture, as the global ones do.
    template <class A, class... D>
    void alloc(A& a, D... dims) {
        if (a.allocated()) a.deallocate();
        a.allocate(dims...);
        releases.push_back([&a] { a.deallocate(); });
    }
    std::vector<std::function<void()>> releases;
};

TEST_F(Composition, DensitiesAndReferenceCopies) {
    sub(1, 1, {{1, 0.5f}, {2, 0.5f}}, 0.25f);  // 3
    sub(1, 2, {{3, 1.0f}}, 0.75f);             // 6
    f_calc_molatrho(1, 2) = false;
    molatrho(1, 2) = 7.0f;  // given in the structure file
    sub(2, 1, {}, 1.0f);    // no elements: density 0
    // An old value that must be replaced by 0, since this density is calculated and there are no
    // elements to add up.
    molatrho(2, 1) = 5.0f;
    MOL_DENSITY();
    EXPECT_FLOAT_EQ(molatrho(1, 1), 3.0f);
    EXPECT_FLOAT_EQ(molatrho(1, 2), 7.0f);
    EXPECT_FLOAT_EQ(molatrho(2, 1), 0.0f);
    EXPECT_FLOAT_EQ(moldensi(1, 1), 3.0f);
    EXPECT_FLOAT_EQ(moldensi(1, 2), 7.0f);
    EXPECT_FLOAT_EQ(molcompi(1, 1, 2), 0.5f);
    EXPECT_FLOAT_EQ(molsubcompi(1, 2), 0.75f);
    EXPECT_FLOAT_EQ(MOLATRHO_FULL(1), 0.25f * 3.0f + 0.75f * 7.0f);
    // A layer of 40 % molecule 1 and 60 % molecule 2 (density 0).
    molamnt(1, 1) = 0.4f;
    molamnt(2, 1) = 0.6f;
    // Molecule 1 has 0.25 x 3 + 0.75 x 7 = 6, and molecule 2 adds 0.6 x 0, so the layer has 2.4.
    EXPECT_FLOAT_EQ(DENS(1), 0.4f * 6.0f);
}

TEST_F(Composition, NormaliseElementFractions) {
    struct Case {
        float a, b;  // fractions after a move
        float expect_a, expect_b;
    };
    // Reference 0.6 / 0.4: a deficit is filled in proportion to it, an excess divided out.
    for (const Case c : {Case{0.5f, 0.3f, 0.62f, 0.38f}, Case{0.75f, 0.5f, 0.6f, 0.4f},
                         Case{-0.1f, 0.9f, 0.02f, 0.98f}, Case{0.6f, 0.4f, 0.6f, 0.4f}}) {
        // Each pass sets the fractions again because the normaliser overwrote them, and
        // MOL_DENSITY then takes them as the reference. For 0.5 and 0.3 the missing 0.2 is shared
        // 0.6 to 0.4, giving 0.62 and 0.38. A negative fraction is not cut first: -0.1 + 0.2 x 0.6
        // = 0.02.
        sub(1, 1, {{1, 0.6f}, {2, 0.4f}});
        MOL_DENSITY();
        molcomp(1, 1, 1) = c.a;
        molcomp(1, 1, 2) = c.b;
        NORM_MOLCOMP(1, 1);
        EXPECT_NEAR(molcomp(1, 1, 1), c.expect_a, 1e-6f) << c.a << " " << c.b;
        EXPECT_NEAR(molcomp(1, 1, 2), c.expect_b, 1e-6f);
        EXPECT_NEAR(molatrho(1, 1), 2.0f * c.expect_a + 4.0f * c.expect_b, 1e-5f);
    }
}

TEST_F(Composition, NormaliseSubMoleculeFractions) {
    sub(1, 1, {{1, 1.0f}}, 0.5f);
    sub(1, 2, {{2, 1.0f}}, 0.5f);
    f_calc_molatrho(1, 2) = false;
    molatrho(1, 2) = 9.0f;
    MOL_DENSITY();
    molsubcomp(1, 1) = -0.1f;  // set to 0 before the sum
    molsubcomp(1, 2) = 0.7f;
    molcomp(1, 1, 1) = 0.5f;  // a fraction change the density rule follows
    NORM_MOLSUBCOMP(1);
    // With -0.1 cut to 0 the sum is 0.7, and the missing 0.3 is split evenly by the reference: 0 +
    // 0.15 and 0.7 + 0.15. Unlike here, the element normaliser keeps the negative value in its
    // sum.
    EXPECT_NEAR(molsubcomp(1, 1), 0.15f, 1e-6f);
    EXPECT_NEAR(molsubcomp(1, 2), 0.85f, 1e-6f);
    EXPECT_FLOAT_EQ(molatrho(1, 1), 1.0f);
    EXPECT_FLOAT_EQ(molatrho(1, 2), 9.0f);  // given density kept
    molsubcomp(1, 1) = 0.75f;
    molsubcomp(1, 2) = 0.5f;
    NORM_MOLSUBCOMP(1);
    EXPECT_NEAR(molsubcomp(1, 1), 0.6f, 1e-6f);
    EXPECT_NEAR(molsubcomp(1, 2), 0.4f, 1e-6f);

    // The element normaliser keeps a given density too.
    molcomp(1, 2, 1) = 0.5f;
    // The fraction goes back to 1, for which the rule would give 4, but the given 9 has to stay.
    NORM_MOLCOMP(1, 2);
    EXPECT_FLOAT_EQ(molatrho(1, 2), 9.0f);
}

TEST_F(Composition, DensityBoundsFollowTheReference) {
    sub(1, 1, {{1, 0.5f}, {2, 0.5f}});
    f_calc_molatrho(1, 1) = false;
    molatrho(1, 1) = 1.0f;
    MOL_DENSITY();
    // The density is held between half and twice the reference of 1. The second pass shows that
    // the limits do not move with the density: half of the 2 reached before would be 1, not 0.5.
    for (const auto& [moved, held] : {std::pair{3.0f, 2.0f}, {0.3f, 0.5f}, {1.7f, 1.7f}}) {
        molatrho(1, 1) = moved;
        NORM_MOLDENS(1, 1);
        EXPECT_FLOAT_EQ(molatrho(1, 1), held) << moved;
    }
}

TEST_F(Composition, LayerFractionsAddOverMolecules) {
    sub(1, 1, {{1, 1.0f}});
    sub(2, 1, {{1, 0.5f}, {2, 0.5f}});
    sub(3, 1, {{3, 1.0f}});
    molamnt(1, 1) = 0.4f;
    molamnt(2, 1) = 0.6f;
    molamnt(3, 2) = 1.0f;
    // Filled with a value no sum gives, so that leftovers in the two used layers show, as does a
    // write beyond them.
    amnt = 9.0f;
    MOLLAYERM();
    // Element 1 collects 0.4 x 1 from molecule 1 and 0.6 x 0.5 from molecule 2.
    EXPECT_FLOAT_EQ(amnt(1, 1), 0.7f);
    EXPECT_FLOAT_EQ(amnt(2, 1), 0.3f);
    EXPECT_FLOAT_EQ(amnt(3, 1), 0.0f);
    EXPECT_FLOAT_EQ(amnt(3, 2), 1.0f);
    EXPECT_FLOAT_EQ(amnt(1, 3), 9.0f);  // beyond the profile's layers
}

class Inclusions : public Composition {
  protected:
    void SetUp() override {
        Composition::SetUp();
        sub(1, 1, {{1, 1.0f}});
        sub(2, 1, {{2, 1.0f}});
        sub(3, 1, {{3, 1.0f}});
        flagsphere = true;
        incl_mol = 3;
        driver_state::nlays = 1;
        molamnt(1, 1) = 0.2f;
        molamnt(2, 1) = 0.6f;
        molamnt(3, 1) = 0.2f;
        fvol_sphere(1) = 0.25f;
        // Fixed densities stand in for the matrix and inclusion calculations, so the expected
        // shares can be worked out by hand. The base TearDown puts the entry points back.
        sim_entry_points().DENS_NONSPHERE = [](std::int32_t) { return 5.0f; };
        sim_entry_points().DENS_SPHERE = [] { return 8.0f; };
    }
};

TEST_F(Inclusions, FilledInclusionsTakeTheirAtomicShare) {
    MOLLAYERM();
    // Matrix atoms 0.75 x 5 = 3.75, inclusion atoms 0.25 x 8 = 2 per volume.
    EXPECT_NEAR(molamnt(3, 1), 2.0f / 5.75f, 1e-6f);
    EXPECT_NEAR(molamnt(3, 1), 0.347826f, 1e-6f);
    // The matrix molecules are scaled by a common factor, which keeps their ratio of 0.6 to 0.2.
    EXPECT_NEAR(molamnt(2, 1) / molamnt(1, 1), 3.0f, 1e-5f);
    EXPECT_NEAR(molamnt(1, 1) + molamnt(2, 1), 3.75f / 5.75f, 1e-6f);
    EXPECT_NEAR(amnt(1, 1) + amnt(2, 1) + amnt(3, 1), 1.0f, 1e-6f);
    EXPECT_NEAR(amnt(3, 1), molamnt(3, 1), 1e-7f);
}

TEST_F(Inclusions, AmountsUnchangedWithoutFilledInclusions) {
    struct Case {
        const char* what;
        std::function<void()> set;
    };
    const std::vector<Case> cases = {
        {"no inclusion volume", [] { fvol_sphere(1) = 0.0f; }},
        {"voids", [] { f_void = true; }},
        {"empty matrix", [] { molamnt(1, 1) = molamnt(2, 1) = 0.0f; }},
        {"no atoms",
         [] {
             sim_entry_points().DENS_NONSPHERE = [](std::int32_t) { return 0.0f; };
             sim_entry_points().DENS_SPHERE = [] { return 0.0f; };
         }},
    };
    for (const Case& c : cases) {
        // Starts each case from the same amounts, flags and densities, since the case before may
        // have changed them.
        SetUp();
        c.set();
        // Read after the case is set, because the empty matrix case changes the amounts itself.
        const float a1 = molamnt(1, 1), a2 = molamnt(2, 1), a3 = molamnt(3, 1);
        MOLLAYERM();
        EXPECT_FLOAT_EQ(molamnt(1, 1), a1) << c.what;
        EXPECT_FLOAT_EQ(molamnt(2, 1), a2) << c.what;
        EXPECT_FLOAT_EQ(molamnt(3, 1), a3) << c.what;
    }
    // Voids never reach the inclusion densities, so their stubs are never called.
    SetUp();
    // Has to follow SetUp, which installs the replacement densities again.
    restore_sim_entry_points();
    f_void = true;
    EXPECT_NO_THROW(MOLLAYERM());
}

}  // namespace
}  // namespace qvr
