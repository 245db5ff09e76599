#include "engine/simulation/se.hpp"

#include <gtest/gtest.h>

#include "engine/physics/istop.hpp"
#include "engine/simulation/tests/slab_fixture.hpp"

namespace qvr::slabtest {
namespace {

class SeTest : public SlabFixture {
  protected:
    void SetUp() override {
        make_sample(2, 2, 50, 10, 2.0f);
        // Element 1 has stopping k, element 2 stopping 2k at grid point k.
        for (std::int32_t k = 0; k <= innstop; ++k) {
            for (std::int32_t p = 1; p <= 2; ++p) {
                nnstop(1, k, 1, p) = static_cast<float>(k);
                nnstop(2, k, 1, p) = 2.0f * static_cast<float>(k);
            }
        }
        amnt(1, 1) = 0.25f;
        amnt(2, 1) = 0.75f;
        reallayer(2) = 1;
    }
};

TEST_F(SeTest, NearestGridPointAndBraggSum) {
    struct Case {
        float e;
        float expected;
    };
    const Case cases[] = {
        {2.9f, 1.75f}, {3.0f, 3.5f}, {-5.0f, 0.0f}, {0.99f, 0.0f}, {1.0e9f, 17.5f}, {19.0f, 17.5f},
    };
    for (const auto& c : cases) {
        for (std::int32_t p = 1; p <= 2; ++p)
            EXPECT_FLOAT_EQ(slab::SE(c.e, 2, p), c.expected) << c.e;
    }
}

TEST_F(SeTest, EntryOfNoLayer) {
    reallayer(3) = 0;
    EXPECT_FLOAT_EQ(slab::SE(5.0f, 3, 1), 1.0e-6f);
    EXPECT_FLOAT_EQ(slab::SE(-5.0f, 3, 2), 1.0e-6f);
}

TEST_F(SeTest, ReactionProductGrid) {
    nraflag(1) = true;
    onnstop(1) = 500.0f;
    cnnstop(1) = 1.0f;
    EXPECT_EQ(slab::stopping_point(499.0f, 2), 0);
    EXPECT_EQ(slab::stopping_point(510.4f, 2), 10);
    EXPECT_FLOAT_EQ(slab::SE(510.4f, 2, 2), 0.25f * 10.0f + 0.75f * 20.0f);
    // The beam keeps the common grid.
    EXPECT_EQ(slab::stopping_point(6.0f, 1), 3);
}

TEST_F(SeTest, NegativeAmountsClampAtZero) {
    amnt(1, 1) = -1.0f;
    amnt(2, 1) = 0.1f;
    EXPECT_EQ(slab::SE(10.0f, 2, 1), 0.0f);
}

TEST_F(SeTest, MoleculesAgainstElementSum) {
    // SiO2 as one molecule of one part against the same element fractions.
    stop_mol(1) = true;
    nmols = 1;
    molamnt(1, 1) = 1.0f;
    molnsub(1) = 1;
    molsubcomp(1, 1) = 1.0f;
    molnats(1, 1) = 2;
    molflag(1, 1, 1) = 1;
    molflag(1, 1, 2) = 2;
    molcomp(1, 1, 1) = 1.0f / 3.0f;
    molcomp(1, 1, 2) = 2.0f / 3.0f;
    const float mol = slab::SE(7.0f, 2, 1);
    stop_mol(1) = false;
    amnt(1, 1) = 1.0f / 3.0f;
    amnt(2, 1) = 2.0f / 3.0f;
    const float el = slab::SE(7.0f, 2, 1);
    EXPECT_NEAR(mol, el, 1e-6f * el);
    // The molecule's own table when it has one.
    stop_mol(1) = true;
    f_stop_mol_iz1(1, 1, 1) = true;
    nnstop(nelstot_final + 1, 4, 1, 1) = 42.0f;
    EXPECT_FLOAT_EQ(slab::SE(7.0f, 2, 1), 42.0f);
    // A part without atoms adds nothing; no molecules at all give 0.
    f_stop_mol_iz1(1, 1, 1) = false;
    molnats(1, 1) = 0;
    EXPECT_EQ(slab::SE(7.0f, 2, 1), 0.0f);
    nmols = 0;
    EXPECT_EQ(slab::SE(7.0f, 2, 1), 0.0f);
}

TEST_F(SeTest, EpsilAndDeEpsil) {
    EIN(1, 2) = 6.0f;  // grid point 3: stopping 0.25*3 + 0.75*6 = 5.25
    recoi(1, 1) = 0.5f;
    factg1(1) = 0.002f;
    factg2(1) = 0.003f;
    // Detected energy 3 keV: point 2 (rounded from 1.5 + 0.5), stopping 3.5.
    EXPECT_FLOAT_EQ(EPSIL(2, 1), 0.5f * 5.25f * 0.002f + 3.5f * 0.003f);
    EXPECT_FLOAT_EQ(DE_EPSIL(2), 5.25f * 0.002f);
    // Reactions: Q(E) = 3000 keV from b = 3, far beyond the grid; recoi still on the way in.
    nraflag(1) = true;
    anra(1) = 0.0f;
    bnra(1) = 3.0f;
    cnra(1) = 0.0f;
    onnstop(1) = 0.0f;
    cnnstop(1) = 2.0f;
    EXPECT_FLOAT_EQ(EPSIL(2, 1), 0.5f * 5.25f * 0.002f + 17.5f * 0.003f);
}

TEST_F(SeTest, EngineWideEntryReachesTheTables) {
    EXPECT_FLOAT_EQ(SE(3.0f, 2, 1), 3.5f);
}

}  // namespace
}  // namespace qvr::slabtest
