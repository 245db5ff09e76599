/*
 * Feeds short molecule definitions to MAKEMOLS and checks the global tables it fills:
 * sub-molecules, normalised stoichiometries, densities, fitted values and the common element list.
 * build() sizes the tables, stores the definitions in molname and runs the builder; tests that
 * need extra flags do these steps themselves, setting the flags between allocation and the run.
 * Bad definitions end in a stop whose text is compared word for word or searched.
 * check_molecule_densities is a separate step after the build.
 */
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
    // Allocation comes first, because molname is written straight afterwards. The last argument is
    // a real limit: a run that needs more elements than this stops.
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
    // Amounts are divided by their sum, so 1 and 2 become 1/3 and 2/3. A number left over after
    // the last pair is the density, and a single element may be followed directly by it. A bare ?
    // counts as amount 1 and ?=2 starts from 2. Case, tabs and repeated blanks do not matter, and
    // D and T become 2H and 3H.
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
        // A definition with no density leaves molatrho at 0 and sets the flag, so the flag tells a
        // density still to be computed from a 0 that was written out.
        EXPECT_EQ(f_calc_molatrho(1, 1), c.density == 0.0f);
        EXPECT_FLOAT_EQ(molatrho(1, 1), c.density);
        EXPECT_EQ(molsubcomp(1, 1), 1.0f);
    }
}

TEST_F(Makemols, FittedValuesAreListedOncePerMolecule) {
    build(*this, {"Si 1 O ?=2", "Al ?=2 O ? 3.9", "Au ?=19.3"});
    // Counts molecules, not fitted values: molecule 2 has two fitted amounts but takes one entry.
    // In that entry nj_molcomp_var gives the number of fitted amounts in a sub-molecule, and
    // j_molcomp_var their positions in it.
    EXPECT_EQ(nmolcomp_var, 2);
    EXPECT_EQ(i_molcomp_var(1), 1);
    EXPECT_EQ(nj_molcomp_var(1, 1), 1);
    EXPECT_EQ(j_molcomp_var(1, 1, 1), 2);
    EXPECT_EQ(i_molcomp_var(2), 2);
    EXPECT_EQ(nj_molcomp_var(2, 1), 2);
    EXPECT_EQ(j_molcomp_var(2, 1, 1), 1);
    EXPECT_EQ(j_molcomp_var(2, 1, 2), 2);
    // The bare ? of O counts as 1 beside the 2 of Al, hence 2 / 3; the 3.9 after it is the
    // density.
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
    // Sub-molecule amounts are normalised like stoichiometries: 0.6 and 0.2 sum to 0.8, giving
    // 0.75 and 0.25. Inside the second bracket Al is 2 of 5, or 0.4.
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
    // molflag leads from molecule, sub-molecule and position to the element list; the O of the
    // second bracket points to the entry made by the first.
    EXPECT_EQ(molflag(1, 2, 2), 2);

    build(*this, {"( Si 2.33 ) 1 ( O ) 3"});
    // A density inside a bracket belongs to that sub-molecule alone, so the second one is still
    // marked for computing.
    EXPECT_FLOAT_EQ(molatrho(1, 1), 2.33f);
    EXPECT_TRUE(f_calc_molatrho(1, 2));
    EXPECT_FLOAT_EQ(molsubcomp(1, 2), 0.75f);
}

TEST_F(Makemols, WrongDefinitionsStop) {
    struct Case {
        std::string def;
        std::string said;  // the builder's own text, written before the stop; empty: none
        std::string what;  // the stop names the file and the molecule, then says this
    };
    const std::string zero = "Molecule with stoichiometry 0 in a structure file";
    const std::string comp = "Molecule composition wrong in a structure file";
    const std::string dens = "Molecule density wrong in a structure file";
    // Sums of 0 must stop because the amounts are divided by them. A fitted value with = needs a
    // number after it, and a value that reads as a number can still be refused for being negative
    // or not finite.
    const Case cases[] = {
        {"Si 0 O 0", zero, "the stoichiometries of a sub-molecule sum to 0"},
        {"", zero, "a sub-molecule names no element"},
        {"( ) 1", zero, "a sub-molecule names no element"},
        {"( Si ) 0 ( O ) 0", comp, "the sub-molecule amounts sum to 0"},
        {"Silicn 1 O 2", "Element name in structure file with more than 5 characters",
         "the element name Silicn has more than 5 characters"},
        {"Si 1 O ?=", comp, "the fitted stoichiometry ?= of O gives no value"},
        {"Si 1 O ?x", comp, "the fitted stoichiometry ?x of O gives no value"},
        {"Si 1 O x", comp, "the stoichiometry x of O is not a number"},
        {"Si 1 O -2", comp, "the stoichiometry -2 of O is negative"},
        {"Si 1 O 2 x", dens, "the density x is not a number"},
        {"Si 1 O 2 ?=x", dens, "the fitted density ?=x is not a number"},
        {"Si x", dens, "the density x is not a number"},
        {"Au -5", dens, "the density -5 is negative"},
        {"Au nan", dens, "the density nan is not finite"},
        {"( Si ) ?=x", comp, "the fitted amount ?=x of sub-molecule 1 is not a number"},
        {"( Si ) 1 ( O", comp, "a \"(\" is not closed by a \")\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def);
        // The console text keeps growing from case to case, so the length before the build marks
        // where this case's message starts.
        const std::size_t before = console_text().size();
        EXPECT_EQ(stop_text([&] { build(*this, {c.def}); }),
                  " Structure file s.str, molecule 1 - " + c.what);
        EXPECT_EQ(console_text().substr(before), c.said + "\n");
    }
    // Values the run time reads: its own read error, with no text of the builder.
    for (const std::string def : {"Si ?", "( Si ) x"}) {
        SCOPED_TRACE(def);
        EXPECT_EQ(stop_text([&] { build(*this, {def}); }),
                  " Read error in file s.str, molecule 1: " + def.substr(def.size() - 1));
    }
}

// A definition read from the structure file is named by its line, as the file holds it.
TEST_F(Makemols, StopsNameTheLineOfTheDefinition) {
    const struct {
        std::string line;
        std::string stop;
    } cases[] = {
        {"Au -5", " Structure file s.str, line 6: Au -5 - the density -5 is negative"},
        {"Au ?", " Read error in file s.str, line 6: Au ?"},
        {"( au ) x", " Read error in file s.str, line 6: ( au ) x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        allocate(1, 2, 6);
        molname(1) = "Si";
        molname(2) = c.line;
        molecule_sources = {{}, {3, "Si"}, {6, c.line + "  "}};
        EXPECT_EQ(stop_text([] { MAKEMOLS(); }), c.stop);
    }
    // The list is global, and while it is filled stops name a line instead of the molecule number
    // that other tests expect.
    molecule_sources.clear();
}

// The thickness of a layer in nm divides by its density: a molecule with none stops the run,
// whether the file gives 0 or the amounts leave only a sub-molecule of density 0.
TEST_F(Makemols, MoleculesWithoutDensityStop) {
    // A sub-molecule of density 0 is accepted as long as another one with a density has an amount
    // above 0. In the third case the Si amount is 0, so just the Au of density 0 is left; with
    // amount 1 the same pair passes.
    const struct {
        std::vector<std::string> defs;
        std::string stop;  // empty: the densities are taken
    } cases[] = {
        {{"Si 2.33", "Au 0"},
         " Structure file s.str, molecule 2 - molecule 2 has an atomic density of 0: a layer of "
         "it would have no thickness in nm"},
        {{"Au 1 Ag 1 0"},
         " Structure file s.str, molecule 1 - molecule 1 has an atomic density of 0: a layer of "
         "it would have no thickness in nm"},
        {{"( Au 0 ) 1 ( Si 2.33 ) 0"},
         " Structure file s.str, molecule 1 - molecule 1 has an atomic density of 0: a layer of "
         "it would have no thickness in nm"},
        {{"( Au 0 ) 1 ( Si 2.33 ) 1"}, ""},
        {{"Si 2.33", "Au 19.3"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.defs.back());
        // The build itself must accept a density of 0; the check afterwards is what stops.
        build(*this, c.defs);
        if (c.stop.empty()) {
            EXPECT_NO_THROW(check_molecule_densities());
        } else {
            EXPECT_EQ(stop_text([] { check_molecule_densities(); }), c.stop);
        }
    }
}

TEST_F(Makemols, AtMostTwentySubMolecules) {
    std::string def;
    // Twenty equal amounts give 1 / 20 = 0.05 each, and the group added below is the twenty-first.
    for (int i = 0; i < 20; ++i) def += "( Si ) 1 ";
    build(*this, {def});
    EXPECT_EQ(molnsub(1), 20);
    EXPECT_FLOAT_EQ(molsubcomp(1, 20), 0.05f);

    def += "( O ) 1";
    EXPECT_EQ(stop_text([&] { build(*this, {def}); }),
              " Structure file s.str, molecule 1 - more than 20 sub-molecules");
    EXPECT_NE(console_text().find(" The maximum number of sub-molecules in a given molecule is 20"),
              std::string::npos);
}

TEST_F(Makemols, ElementListSharesElementsOfOrdinaryMolecules) {
    build(*this, {"Si 1 O 2", "Al 2 O 3"});
    // Four atoms but three elements, listed in order of first appearance: the O of the second
    // molecule reuses entry 2, while Al gets entry 3.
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
    // These settings follow allocate() and precede MAKEMOLS, which reads them while it builds the
    // element list. Molecule 2 is the formula molecule and molecule 3 an extra one.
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
    // The O of molecule 2 points to its own entry 4, although O is already entry 2. For an extra
    // molecule mol_extra_el holds its element, and for an ordinary one 0.
    EXPECT_EQ(molflag(2, 1, 2), 4);
    EXPECT_EQ(mol_extra_el(3), 5);
    EXPECT_EQ(mol_extra_el(1), 0);
}

TEST_F(Makemols, MoreElementsThanCountedStop) {
    // Si, O, Al and N need four entries where there is room for three, so the fourth must stop the
    // run rather than be written past the end.
    const std::string text = stop_text([&] { build(*this, {"Si 1 O 2", "Al 1 N 1"}, 3); });
    EXPECT_NE(text.find("more than 3 elements"), std::string::npos);
    EXPECT_NE(text.find("s.str"), std::string::npos);
}

TEST_F(Makemols, MoleculeOrderOfTheChainWhenItIsWanted) {
    allocate(1, 2, 4);
    molname(1) = "Si";
    molname(2) = "O";
    verbosity(1) = 2;
    // imol needs one place per molecule before MAKEMOLS writes the order into it. The test
    // releases it and resets flagnewb at the end, because both are shared state.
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
