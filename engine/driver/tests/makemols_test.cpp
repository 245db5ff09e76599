#include "engine/driver/makemols.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/structure_state.hpp"
#include "engine/input/tests/structure_fixture.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {
namespace {

using Makemols = testing::StructureTest;

// Builds the molecules of the given definitions with room for `elements` elements.
void build(Makemols& t, const std::vector<std::string>& defs, int elements = 6) {
    t.allocate(1, static_cast<std::int32_t>(defs.size()), elements);
    for (std::size_t k = 0; k < defs.size(); ++k)
        molname(static_cast<std::int32_t>(k + 1)) = defs[k];
    MAKEMOLS();
}

TEST_F(Makemols, SingleSubMolecules) {
    struct Case {
        std::string def;
        std::vector<std::string> names;
        std::vector<float> stoichiometry;
        float density;  // 0: computed from the elements
    };
    const Case cases[] = {
        {"Si", {"Si"}, {1.0f}, 0.0f},
        {"Si 2.33", {"Si"}, {1.0f}, 2.33f},
        {"Si 1 O 2 2.2", {"Si", "O"}, {1.0f / 3, 2.0f / 3}, 2.2f},
        {"Si 1 O ?=2", {"Si", "O"}, {1.0f / 3, 2.0f / 3}, 0.0f},
        {"Si 1 O ?", {"Si", "O"}, {0.5f, 0.5f}, 0.0f},
        {"D 1 O 1", {"2H", "O"}, {0.5f, 0.5f}, 0.0f},
        {"t 3 si 1", {"3H", "Si"}, {0.75f, 0.25f}, 0.0f},
        {"SI\t1  o 2", {"Si", "O"}, {1.0f / 3, 2.0f / 3}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def);
        build(*this, {c.def});
        EXPECT_EQ(molnsub(1), 1);
        EXPECT_FALSE(flag_molnsub(1));
        ASSERT_EQ(molnats(1, 1), static_cast<std::int32_t>(c.names.size()));
        for (std::size_t a = 0; a < c.names.size(); ++a) {
            const auto p = static_cast<std::int32_t>(a + 1);
            EXPECT_EQ(molfull(1, 1, p).trimmed(), c.names[a]);
            EXPECT_FLOAT_EQ(molcomp(1, 1, p), c.stoichiometry[a]);
        }
        EXPECT_EQ(f_calc_molatrho(1, 1), c.density == 0.0f);
        EXPECT_FLOAT_EQ(molatrho(1, 1), c.density);
        EXPECT_EQ(molsubcomp(1, 1), 1.0f);
    }
}

TEST_F(Makemols, FittedValuesAreListedOncePerMolecule) {
    build(*this, {"Si 1 O ?=2", "Al ?=2 O ? 3.9", "Au ?=19.3"});
    EXPECT_EQ(nmolcomp_var, 2);
    EXPECT_EQ(i_molcomp_var(1), 1);
    EXPECT_EQ(nj_molcomp_var(1, 1), 1);
    EXPECT_EQ(j_molcomp_var(1, 1, 1), 2);
    EXPECT_EQ(i_molcomp_var(2), 2);
    EXPECT_EQ(nj_molcomp_var(2, 1), 2);
    EXPECT_EQ(j_molcomp_var(2, 1, 1), 1);
    EXPECT_EQ(j_molcomp_var(2, 1, 2), 2);
    EXPECT_FLOAT_EQ(molcomp(2, 1, 1), 2.0f / 3);
    EXPECT_EQ(nmoldens_var, 1);
    EXPECT_EQ(i_moldens_var(1), 3);
    EXPECT_EQ(nj_moldens_var(1), 1);
    EXPECT_EQ(j_moldens_var(1, 1), 1);
    EXPECT_FLOAT_EQ(molatrho(3, 1), 19.3f);
    EXPECT_EQ(nmolsubcomp_var, 0);
}

TEST_F(Makemols, BracketedSubMolecules) {
    build(*this, {"( Si 1 O 2 ) 0.6 ( Al 2 O 3 ) ?=0.2"});
    EXPECT_EQ(molnsub(1), 2);
    EXPECT_TRUE(flag_molnsub(1));
    EXPECT_FLOAT_EQ(molsubcomp(1, 1), 0.75f);
    EXPECT_FLOAT_EQ(molsubcomp(1, 2), 0.25f);
    EXPECT_EQ(molfull(1, 2, 1).trimmed(), "Al");
    EXPECT_FLOAT_EQ(molcomp(1, 2, 1), 0.4f);
    EXPECT_EQ(nmolsubcomp_var, 1);
    EXPECT_EQ(i_molsubcomp_var(1), 1);
    EXPECT_EQ(nj_molsubcomp_var(1), 1);
    EXPECT_EQ(j_molsubcomp_var(1, 1), 2);
    // Si and O of group 1 are shared by group 2.
    EXPECT_EQ(nels, 3);
    EXPECT_EQ(molflag(1, 2, 2), 2);

    build(*this, {"( Si 2.33 ) 1 ( O ) 3"});
    EXPECT_FLOAT_EQ(molatrho(1, 1), 2.33f);
    EXPECT_TRUE(f_calc_molatrho(1, 2));
    EXPECT_FLOAT_EQ(molsubcomp(1, 2), 0.75f);
}

TEST_F(Makemols, WrongDefinitionsStop) {
    struct Case {
        std::string def, stop;
    };
    const std::string zero = "Molecule with stoichiometry 0 in a structure file";
    const std::string comp = "Molecule composition wrong in a structure file";
    const std::string dens = "Molecule density wrong in a structure file";
    const Case cases[] = {
        {"Si 0 O 0", zero},
        {"", zero},
        {"( ) 1", zero},
        {"( Si ) 0 ( O ) 0", comp},
        {"Silicn 1 O 2", "Element name in structure file with more than 5 characters"},
        {"Si 1 O ?=", comp},
        {"Si 1 O ?x", comp},
        {"Si 1 O x", comp},
        {"Si 1 O 2 x", dens},
        {"Si 1 O 2 ?=x", dens},
        {"Si x", dens},
        {"( Si ) ?=x", comp},
        {"( Si ) 1 ( O", comp},
        {"Si ?", " Read error in file s.str, molecule 1: ?"},
        {"( Si ) x", " Read error in file s.str, molecule 1: x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def);
        EXPECT_EQ(stop_text([&] { build(*this, {c.def}); }), c.stop);
    }
}

TEST_F(Makemols, AtMostTwentySubMolecules) {
    std::string def;
    for (int i = 0; i < 20; ++i) def += "( Si ) 1 ";
    build(*this, {def});
    EXPECT_EQ(molnsub(1), 20);
    EXPECT_FLOAT_EQ(molsubcomp(1, 20), 0.05f);

    def += "( O ) 1";
    EXPECT_EQ(stop_text([&] { build(*this, {def}); }), "");
    EXPECT_NE(console_text().find(" The maximum number of sub-molecules in a given molecule is 20"),
              std::string::npos);
}

TEST_F(Makemols, ElementListSharesElementsOfOrdinaryMolecules) {
    build(*this, {"Si 1 O 2", "Al 2 O 3"});
    EXPECT_EQ(nels, 3);
    EXPECT_EQ(namefull(1).trimmed(), "Si");
    EXPECT_EQ(namefull(2).trimmed(), "O");
    EXPECT_EQ(namefull(3).trimmed(), "Al");
    EXPECT_EQ(molflag(2, 1, 1), 3);
    EXPECT_EQ(molflag(2, 1, 2), 2);
    for (int j = 1; j <= 3; ++j) EXPECT_FALSE(auxel(j));
}

TEST_F(Makemols, FormulaAndExtraMoleculesGetElementsOfTheirOwn) {
    allocate(1, 3, 6);
    molname(1) = "Si 1 O 2";
    molname(2) = "Al 2 O 3";
    molname(3) = "13C";
    flag_molextra(3) = true;
    flagformula = true;
    imol_formula = 2;
    MAKEMOLS();
    EXPECT_EQ(nels, 5);
    const char* names[] = {"Si", "O", "Al", "O", "13C"};
    const bool apart[] = {false, false, true, true, true};
    for (int j = 1; j <= 5; ++j) {
        EXPECT_EQ(namefull(j).trimmed(), names[j - 1]);
        EXPECT_EQ(auxel(j), apart[j - 1]);
    }
    EXPECT_EQ(molflag(2, 1, 2), 4);
    EXPECT_EQ(mol_extra_el(3), 5);
    EXPECT_EQ(mol_extra_el(1), 0);
}

TEST_F(Makemols, MoreElementsThanCountedStop) {
    const std::string text = stop_text([&] { build(*this, {"Si 1 O 2", "Al 1 N 1"}, 3); });
    EXPECT_NE(text.find("more than 3 elements"), std::string::npos);
    EXPECT_NE(text.find("s.str"), std::string::npos);
}

TEST_F(Makemols, MoleculeOrderOfTheChainWhenItIsWanted) {
    allocate(1, 2, 4);
    molname(1) = "Si";
    molname(2) = "O";
    verbosity(1) = 2;
    imol.allocate(2);
    MAKEMOLS();
    EXPECT_TRUE(flagnewb);
    EXPECT_EQ(imol(1), 1);
    EXPECT_EQ(imol(2), 2);
    imol.deallocate();
    flagnewb = false;
}

}  // namespace
}  // namespace qvr
