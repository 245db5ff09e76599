// The report's molecule section and layer tables.

#include "engine/output/report_structure.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/tests/sample_arrays.hpp"

namespace {

using namespace qvr;

// Splits the report into lines without their trailing blanks, since the report pads names to fixed
// widths. A line of blanks becomes an empty string, and the final line end adds no extra element.
std::vector<std::string> stripped_lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// Molecule 1 "Si" (density 5.0) and molecule 2 "Si 1 O ?=3 6.6" with O fitted.
class ReportStructure : public ::testing::Test {
  protected:
    // As a member it is constructed before `SetUp` fills the arrays and destroyed after
    // `TearDown`, so each test starts with fresh ones.
    qvr::testing::SampleArrays arrays{1, 2, 2, true};

    void SetUp() override {
        namefull(1) = "Si";
        namefull(2) = "O";
        molname(1) = "Si";
        molnsub(1) = 1;
        molnats(1, 1) = 1;
        molfull(1, 1, 1) = "Si";
        molatrho(1, 1) = 5.0f;
        molsubcomp(1, 1) = 1.0f;
        molcomp(1, 1, 1) = 1.0f;

        molname(2) = "Si 1 O ?=3 6.6";
        molnsub(2) = 1;
        molnats(2, 1) = 2;
        molfull(2, 1, 1) = "Si";
        molfull(2, 1, 2) = "O";
        molatrho(2, 1) = 6.6f;
        molsubcomp(2, 1) = 1.0f;
        // The name gives 1 Si to 3 O, which as fractions is 1/4 and 3/4.
        molcomp(2, 1, 1) = 0.25f;
        molcomp(2, 1, 2) = 0.75f;
        // Naming molecule 2 in this list is what makes the report call its stoichiometry variable.
        nmolcomp_var = 1;
        i_molcomp_var(1) = 2;
        nmolsubcomp_var = 0;
    }
    // The counts are globals, and one left at 1 would mark a molecule as fitted in a later test.
    void TearDown() override {
        nmolcomp_var = 0;
        nmolsubcomp_var = 0;
    }

    std::vector<std::string> molecules() {
        std::ostringstream os;
        report_molecules(os);
        return stripped_lines(os.str());
    }
};

// A molecule of one part with one atom is reported as an element, with its density and no
// composition. The other one lists its atoms in percent, so the fraction 0.25 becomes 25.000000.
TEST_F(ReportStructure, MoleculeSectionOfAnElementAndAFittedMolecule) {
    const std::vector<std::string> expected = {
        "Logical elements present in calculation:",
        "",
        "  Element  1: Si",
        "  Density (1e22at/cm3): 5.00000",
        "",
        "  Molecule  2: Si 1 O ?=3 6.6",
        "  has variable stoichiometry, final is:",
        "    Si   :  25.000000 at.%",
        "    O    :  75.000000 at.%",
        "  Density (1e22at/cm3): 6.60000",
        "",
    };
    EXPECT_EQ(molecules(), expected);
}

TEST_F(ReportStructure, MoleculeNameIsTheWholeItem) {
    std::ostringstream os;
    report_molecules(os);
    // The name is written at its full width of 1000: 2 characters and 998 blanks. The other tests
    // strip these blanks, so this is the place where the width is checked.
    const std::string element_line = "  Element  1: Si" + std::string(998, ' ') + "\n";
    EXPECT_NE(os.str().find(element_line), std::string::npos);
}

// The chain's mean and spread are scaled to percent like the fraction itself: 0.015625 becomes
// 1.562500. O has no chain values and keeps the plain form, so the choice is made for each atom.
TEST_F(ReportStructure, ChainSpreadGivesTheBayesianVariantOfAnAtomLine) {
    mcm_comp(2, 1, 1) = 0.25f;
    mcs_comp(2, 1, 1) = 0.015625f;
    const auto lines = molecules();
    EXPECT_EQ(lines.at(7), "    Si   :  25.000000 BI:  25.000000(  1.562500) at.%");
    EXPECT_EQ(lines.at(8), "    O    :  75.000000 at.%");
}

// The density is not a percentage, so mean and spread appear unscaled, with five decimals.
TEST_F(ReportStructure, ChainSpreadOfTheDensity) {
    mcm_moldens(2, 1) = 6.5f;
    mcs_moldens(2, 1) = 0.125f;
    EXPECT_EQ(molecules().at(9), "  Density (1e22at/cm3): 6.60000 BI:  6.50000( 0.12500)");
}

TEST_F(ReportStructure, MoleculeWithoutFittedValuesHasFixedStoichiometry) {
    nmolcomp_var = 0;
    EXPECT_EQ(molecules().at(6), "  has fixed stoichiometry:");
}

// The list of fitted atoms is empty here; an entry for molecule 2 in the list of part amounts is
// enough.
TEST_F(ReportStructure, FittedPartAmountsAlsoMakeTheStoichiometryVariable) {
    nmolcomp_var = 0;
    nmolsubcomp_var = 1;
    i_molsubcomp_var(1) = 2;
    EXPECT_EQ(molecules().at(6), "  has variable stoichiometry, final is:");
}

TEST_F(ReportStructure, TwoPartMoleculeListsItsSubMolecules) {
    molname(2) = "( Si 2.33 ) 0.75 ( O 4.0 ) ?=0.25";
    molnsub(2) = 2;
    molnats(2, 1) = 1;
    molnats(2, 2) = 1;
    molfull(2, 1, 1) = "Si";
    molfull(2, 2, 1) = "O";
    molatrho(2, 1) = 2.33f;
    molatrho(2, 2) = 4.0f;
    molsubcomp(2, 1) = 0.75f;
    molsubcomp(2, 2) = 0.25f;
    molcomp(2, 1, 1) = 1.0f;
    molcomp(2, 2, 1) = 1.0f;
    nmolcomp_var = 0;
    nmolsubcomp_var = 1;
    i_molsubcomp_var(1) = 2;
    const std::vector<std::string> expected = {
        "  Molecule  2: ( Si 2.33 ) 0.75 ( O 4.0 ) ?=0.25",
        "  has variable stoichiometry, final is:",
        "  Sub-molecule  1 density:  2.33000 e22at/cm3 mol%: 75.000000",
        "    Si   : 100.000000 at.%",
        "  Sub-molecule  2 density:  4.00000 e22at/cm3 mol%: 25.000000",
        "    O    : 100.000000 at.%",
        "  Density (1e22at/cm3): 2.74750",
        "",
    };
    const auto lines = molecules();
    // The first five lines are the heading, a blank line and the three lines of element 1; the
    // two-part molecule starts at index 5.
    ASSERT_EQ(lines.size(), 5u + expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.end()), expected);
}

// Density and amount each get their own chain values on the same line. The amount is scaled to
// percent, 0.5 to 50.000000 and 0.125 to 12.500000, while the density stays as it is.
TEST_F(ReportStructure, SubMoleculeBayesianVariants) {
    molnsub(2) = 2;
    molnats(2, 1) = 1;
    molnats(2, 2) = 1;
    molfull(2, 2, 1) = "O";
    molatrho(2, 1) = 2.33f;
    molatrho(2, 2) = 4.0f;
    molsubcomp(2, 1) = 0.75f;
    molsubcomp(2, 2) = 0.25f;
    mcm_moldens(2, 1) = 2.5f;
    mcs_moldens(2, 1) = 0.25f;
    mcm_subcomp(2, 1) = 0.5f;
    mcs_subcomp(2, 1) = 0.125f;
    const auto lines = molecules();
    EXPECT_EQ(lines.at(7),
              "  Sub-molecule  1 density:  2.33000 BI:  2.50000( 0.25000) e22at/cm3 "
              "mol%: 75.000000 BI:  50.000000( 12.500000)");
}

// The same molecules; layer 1 is 1000 of molecule 1, layer 2 is 500 of molecule 2.
class ReportLayers : public ReportStructure {
  protected:
    // Builds on the two molecules and sets the switches the layer tables look at. One test calls
    // it again for each of its cases, so it must work on state that is already set up.
    void SetUp() override {
        ReportStructure::SetUp();
        runtype = 3;
        pure_simulation = false;
        prf_per_sample = false;
        constraints_violated = 0;
        flagsphere = false;
        flagcylinder = false;
        rough_sw.fill(0);
        rough_model1 = 1;
        f4_comp = 0;
        flagchain = false;
        driver_state::nlays = 2;
        // Released before it is allocated, so that a repeated call starts from a new array.
        thick_nm.deallocate();
        thick_nm.allocate(nlay_max);
        thick(1) = 1000.0f;
        thick(2) = 500.0f;
        thick_nm(1) = 200.0f;
        // Thickness in nm is the areal amount over the density, because 1e15 over 1e22 per cm is 1
        // nm: 1000 / 5.0 gives 200 and 500 / 6.6 gives 75.758.
        thick_nm(2) = 500.0f / 6.6f;
        molamnt(1, 1) = 1.0f;
        molamnt(2, 2) = 1.0f;
        // Amounts by element, matching the molecule amounts above: layer 1 is pure Si, layer 2
        // holds 0.25 Si and 0.75 O.
        amnt(1, 1) = 1.0f;
        amnt(1, 2) = 0.25f;
        amnt(2, 2) = 0.75f;
    }
    void TearDown() override {
        runtype = 0;
        constraints_violated = 0;
        flagsphere = false;
        rough_sw.fill(0);
        flagchain = false;
        f4_comp = 0;
        driver_state::nlays = 0;
        thick_nm.deallocate();
        // Some tests put their own density function in this entry; left there, it would supply the
        // densities of later tests.
        restore_dens_void_entry();
        ReportStructure::TearDown();
    }
    // The profile name matters for simulations, whose first line quotes it; the fit's first line
    // does not show it.
    std::vector<std::string> layers(std::string_view profile = "ab01.prf") {
        std::ostringstream os;
        report_layers(os, profile);
        return stripped_lines(os.str());
    }
};

// The first table is by molecule, the second by element. Totals add thickness times fraction: Si
// has 1000 + 500 * 0.25 = 1125 and O has 500 * 0.75 = 375. Without the last layer Si keeps 1000
// and O none. Column titles drop the blanks of the name and stop at eight characters, so "Si 1 O
// ?=3 6.6" becomes Si1O?=36.
TEST_F(ReportLayers, BothTablesWithTheirTotals) {
    const std::vector<std::string> expected = {
        "The fit assigned  2 layers. The composition was:",
        "",
        "                 density (1e22at/cm3):     5.00000  6.60000",
        "Layer  t (1e15at/cm2) t (nm) r(1e22at/cm3)  Si        Si1O?=36",
        "   1     1000.000      200.000  5.000     100.0000    0.0000",
        "   2      500.000       75.758  6.600       0.0000  100.0000",
        "     Total amount (1e15at/cm2):           0.1000E+04  0.5000E+03",
        "     Not considering last layer:          0.1000E+04  0.0000E+00",
        "",
        "",
        "Layer  t (1e15at/cm2) t (nm) r(1e22at/cm3)     Si        O",
        "   1     1000.000      200.000  5.000     100.0000    0.0000",
        "   2      500.000       75.758  6.600      25.0000   75.0000",
        "     Total amount (1e15at/cm2):           0.1125E+04  0.3750E+03",
        "     Not considering last layer:          0.1000E+04  0.0000E+00",
    };
    EXPECT_EQ(layers(), expected);
}

// With a single layer nothing would remain once the last is left out, so that total is dropped
// from both tables.
TEST_F(ReportLayers, OneLayerHasNoLinesWithoutTheLastLayer) {
    driver_state::nlays = 1;
    const auto lines = layers();
    for (const auto& line : lines) EXPECT_EQ(line.find("Not considering"), std::string::npos);
    EXPECT_EQ(lines.at(0), "The fit assigned  1 layers. The composition was:");
}

// One flag adds the word Pure; the other decides whether the line quotes the name passed in or the
// fixed QVR.PRF. The two work independently, so the four combinations are tried.
TEST_F(ReportLayers, LayerCountLineOfASimulation) {
    struct Case {
        bool pure;
        bool per_sample;
        const char* line;
    };
    const Case cases[] = {
        {true, true, "No fit. Pure simulation of a spectrum from ab01.prf  with  2 layers:"},
        {false, true, "No fit. Simulation of a spectrum from ab01.prf  with  2 layers:"},
        {false, false, "No fit. Simulation of a spectrum from QVR.PRF with  2 layers:"},
        {true, false, "No fit. Pure simulation of a spectrum from QVR.PRF with  2 layers:"},
    };
    for (const auto& c : cases) {
        // Restores the starting state for each case; the run type is then changed from the fit
        // that `SetUp` selects to a simulation.
        SetUp();
        runtype = 0;
        pure_simulation = c.pure;
        prf_per_sample = c.per_sample;
        const auto lines = layers();
        EXPECT_EQ(lines.at(0), c.line);
        EXPECT_EQ(lines.at(1), "");
    }
}

// The name has a field of nine characters: sample0123.prf loses everything from the 3 on, while
// the shorter ab01.prf is padded.
TEST_F(ReportLayers, ProfileNameIsCutToNineCharacters) {
    runtype = 0;
    prf_per_sample = true;
    EXPECT_EQ(layers("sample0123.prf").at(0),
              "No fit. Simulation of a spectrum from sample012 with  2 layers:");
}

TEST_F(ReportLayers, ConstraintWarning) {
    constraints_violated = 1;
    const auto lines = layers();
    // The warning comes after the layer count and its blank line, ahead of the tables.
    EXPECT_EQ(lines.at(2),
              "WARNING: Fit did not respect the depth and concentration range constraints");
}

TEST_F(ReportLayers, LayerRoughnessColumn) {
    rough_sw(1) = 1;
    // The value is set for layer 2, so its row is the one compared; that row has index 5, after
    // the density row, the title row and layer 1.
    roughpar(1, 2) = 5.0f;
    const auto lines = layers();
    EXPECT_EQ(lines.at(3),
              "Layer  t (1e15at/cm2) t (nm) r(1e22at/cm3)  Si        Si1O?=36  roughnes");
    EXPECT_EQ(lines.at(5),
              "   2      500.000       75.758  6.600       0.0000  100.0000  0.500000E+01");
    // The title of the added column is stored in the molecule name table one place after the last
    // molecule, so that table needs room beyond `nmols`.
    EXPECT_EQ(molname(nmols + 1).trimmed(), "roughnes");
}

TEST_F(ReportLayers, DensityVariationIsTitledSigmaOverD) {
    rough_sw(1) = 1;
    // This model number changes the title alone here; the column stays in the same place.
    rough_model1 = 6;
    EXPECT_EQ(layers().at(3),
              "Layer  t (1e15at/cm2) t (nm) r(1e22at/cm3)  Si        Si1O?=36  sigmad/d");
}

TEST_F(ReportLayers, InclusionsWithoutRoughnessEndTheRowWithTheVolumeFraction) {
    flagsphere = true;
    // With inclusions the density column is taken from this function: layer 1 shows 4.500 instead
    // of 5.000. The thickness in nm still comes from the stored 200.
    dens_void_entry() = [](std::int32_t l) { return l == 1 ? 4.5f : 6.0f; };
    fvol_sphere(1) = 0.125f;
    const auto lines = layers();
    EXPECT_EQ(lines.at(3),
              "Layer  t (1e15at/cm2) t (nm) r(1e22at/cm3)  Si        Si1O?=36  Vol.frac");
    EXPECT_EQ(lines.at(4),
              "   1     1000.000      200.000  4.500     100.0000    0.0000    0.1250");
    // Index 11 is layer 1 in the element table, which uses the same changed density but has no
    // volume fraction column.
    EXPECT_EQ(lines.at(11), "   1     1000.000      200.000  4.500     100.0000    0.0000");
}

// The order in the row is volume fraction, roughness, chain mean and chain spread. The fraction
// now has exponent form, 0.125000E+00, unlike the 0.1250 it has without roughness. The title row
// names the first two of these columns.
TEST_F(ReportLayers, InclusionsRoughnessAndChainStandOnOneRow) {
    flagsphere = true;
    dens_void_entry() = [](std::int32_t) { return 5.0f; };
    rough_sw(1) = 1;
    f4_comp = 1;
    flagchain = true;
    fvol_sphere(1) = 0.125f;
    roughpar(1, 1) = 5.0f;
    mcmrough(1, 1) = 4.0f;
    mcsrough(1, 1) = 0.5f;
    const auto lines = layers();
    EXPECT_EQ(lines.at(3),
              "Layer  t (1e15at/cm2) t (nm) r(1e22at/cm3)  Si        Si1O?=36  Vol.frac  roughnes");
    EXPECT_EQ(lines.at(4),
              "   1     1000.000      200.000  5.000     100.0000    0.0000  "
              "0.125000E+00  0.500000E+01  0.400000E+01  0.500000E+00");
    // Searching backwards from position 0 tests whether the line starts with this text. Finding
    // the total at index 6 shows that the two layers took one row each, even with the extra
    // columns.
    EXPECT_EQ(lines.at(6).rfind("     Total amount", 0), 0u);
}

class ReportFormula : public ReportLayers {
  protected:
    // Adds an equation for the amount of molecule 2 to the layer state. The blanks around the file
    // name are deliberate: the report has to print it without them.
    void SetUp() override {
        ReportLayers::SetUp();
        flagformula = true;
        imol_formula = 2;
        formula_file = "  depth.frm ";
        formula_text = " a0+a1*t ";
        vals_formula.fill(0.0f);
        mcmformula = 0.0f;
        mcsformula = 0.0f;
    }
    void TearDown() override {
        flagformula = false;
        // Goes back to a number that matches no molecule, so later tests see no formula.
        imol_formula = -1;
        nvals_formula = 0;
        ReportLayers::TearDown();
    }
};

TEST_F(ReportFormula, EquationAndCoefficients) {
    // Three values make two coefficients: value 2 is printed as a 0 and value 3 as a 1, and the
    // first value is not listed. Chain values are given for the third alone, so the BI part
    // appears just on the line of a 1.
    nvals_formula = 3;
    vals_formula(2) = 1.5f;
    vals_formula(3) = -2.0f;
    mcmformula(3) = -2.5f;
    mcsformula(3) = 0.25f;
    const auto lines = layers();
    const std::vector<std::string> expected = {
        "Equation for molecule Si 1 O ?=3 6.6 in file depth.frm",
        "  a0+a1*t",
        "  a 0= 0.15000E+01",
        "  a 1=-0.20000E+01  BI= -0.25000E+01 ( 0.25000E+00)",
        "",
        "Matrix composition:",
        "",
        "                 density (1e22at/cm3):     5.00000  6.60000",
    };
    // The block starts after the layer count and its blank line, and its last expected line is the
    // density row that opens the molecule table.
    ASSERT_GE(lines.size(), 2u + expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 2 + expected.size()),
              expected);
}

// A single value is the one that is not listed, so the blank line follows the equation directly
// and the heading of the matrix moves up to index 5.
TEST_F(ReportFormula, OneValueListsNoCoefficientButTheMatrixLine) {
    nvals_formula = 1;
    const auto lines = layers();
    EXPECT_EQ(lines.at(4), "");
    EXPECT_EQ(lines.at(5), "Matrix composition:");
}

}  // namespace
