// The report's molecule section and layer tables.

#include "engine/output/report_structure.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/input/structure_state.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/tests/sample_arrays.hpp"

namespace {

using namespace qvr;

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
        molcomp(2, 1, 1) = 0.25f;
        molcomp(2, 1, 2) = 0.75f;
        nmolcomp_var = 1;
        i_molcomp_var(1) = 2;
        nmolsubcomp_var = 0;
    }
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
    const std::string element_line = "  Element  1: Si" + std::string(998, ' ') + "\n";
    EXPECT_NE(os.str().find(element_line), std::string::npos);
}

TEST_F(ReportStructure, ChainSpreadGivesTheBayesianVariantOfAnAtomLine) {
    mcm_comp(2, 1, 1) = 0.25f;
    mcs_comp(2, 1, 1) = 0.015625f;
    const auto lines = molecules();
    EXPECT_EQ(lines.at(7), "    Si   :  25.000000 BI:  25.000000(  1.562500) at.%");
    EXPECT_EQ(lines.at(8), "    O    :  75.000000 at.%");
}

TEST_F(ReportStructure, ChainSpreadOfTheDensity) {
    mcm_moldens(2, 1) = 6.5f;
    mcs_moldens(2, 1) = 0.125f;
    EXPECT_EQ(molecules().at(9), "  Density (1e22at/cm3): 6.60000 BI:  6.50000( 0.12500)");
}

TEST_F(ReportStructure, MoleculeWithoutFittedValuesHasFixedStoichiometry) {
    nmolcomp_var = 0;
    EXPECT_EQ(molecules().at(6), "  has fixed stoichiometry:");
}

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
    ASSERT_EQ(lines.size(), 5u + expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.end()), expected);
}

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

}  // namespace
