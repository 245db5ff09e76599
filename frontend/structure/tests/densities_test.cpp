/*
 * Tests the conversions between atomic density, mass density and layer thickness, and the help
 * boxes that go with them. The Densities tests run on records built by the fixture helpers, whose
 * entry 0 holds the sums and means that the conversions check. A failing conversion returns -1,
 * mostly after a message box, so the answers to the expected boxes are queued before the calls
 * that show them. ShippedElements instead parses element names and compares the result with
 * published atomic weights and bulk densities.
 */
#include "frontend/structure/densities.hpp"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/structure/element_list_parser.hpp"
#include "frontend/structure/tests/parser_fixture.hpp"
#include "frontend/structure/tests/structure_fixture.hpp"

namespace {

using structure_test::molecule;
using structure_test::smol;
using structure_test::StructureTest;

class Densities : public StructureTest {
  protected:
    // Only the last box shown is examined, so this has to follow the call under test directly. The
    // assertion on the empty list leaves the helper before back() is called.
    void expectBox(const std::string& prompt, const std::string& title) {
        ASSERT_FALSE(dialogs.boxes.empty());
        EXPECT_EQ(dialogs.boxes.back().prompt, prompt);
        EXPECT_EQ(dialogs.boxes.back().title, title);
        EXPECT_EQ(dialogs.boxes.back().style, vb::vbOKOnly);
    }
};

TEST_F(Densities, SilicaMassDensity) {
    Mod::SMolRec s = smol({{14, 1}, {8, 2}});
    s.Density = 6.6f;
    const float mass0 = s.AMASS(0), conc0 = s.conc(0);
    // The mean is 60.0843 / 3 = 20.0281 amu, which gives 6.6 x 20.0281 x 0.0166053886 = 2.195
    // g/cm3.
    const double mean = (28.0855 + 2 * 15.9994) / 3;  // the fixture's masses
    const double rho = Mod::Density2Rho(s);
    EXPECT_NEAR(rho, 6.6 * mean * 0.0166053886, 1e-5);
    EXPECT_NEAR(rho, 2.195, 1e-3);
    // The function returns a double and stores the same value rounded to float, hence the exact
    // comparison.
    EXPECT_EQ(s.Rho, static_cast<float>(rho));
    EXPECT_EQ(s.AMASS(0), mass0);
    EXPECT_EQ(s.conc(0), conc0);

    // And back: the atomic density it started from.
    s.Density = 0;
    EXPECT_NEAR(Mod::Rho2Density(s), 6.6, 1e-5);
    EXPECT_NEAR(s.Density, 6.6f, 1e-5);

    // The default density: the concentration-weighted bulk densities.
    EXPECT_NEAR(Mod::CalcDensity(s), (4.996 + 2 * 4.29) / 3, 1e-6);
    EXPECT_NEAR(Mod::CalcDensity(smol({{14, 1}})), 4.996, 1e-6);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(Densities, EntryZeroMustHoldTheSums) {
    // One element counts with weight 1, so conc(0) must be 1.
    Mod::SMolRec s = smol({{14, 1}}, "Si");
    s.conc(0) = 2;
    s.Density = 5;
    // Each of the next two calls shows one box, so two answers are queued.
    dialogs.answerBox(vb::vbOK).answerBox(vb::vbOK);
    EXPECT_EQ(Mod::Density2Rho(s), -1);
    // The prompts are compared whole, spacing included: Density2Rho appends the name directly,
    // while Rho2Density puts a blank before it.
    expectBox("Code error: sum of concs <> conc(0) in moleculeSi", "Density2Rho code error");
    EXPECT_EQ(Mod::Rho2Density(s), -1);
    expectBox("Code error: sum of concs <> conc(0) in molecule Si", "Rho2Density code error");
    EXPECT_EQ(s.Rho, 0.0f);

    // The float just below 1: exact for one, within 1e-7 for the other.
    s.conc(0) = std::nextafter(1.0f, 0.0f);
    ASSERT_EQ(s.conc(0), 0.99999994f);
    s.Rho = 2.33f;
    dialogs.answerBox(vb::vbOK);
    EXPECT_EQ(Mod::Density2Rho(s), -1);
    EXPECT_GT(Mod::Rho2Density(s), 0);
    EXPECT_EQ(s.conc(0), 1.0f);

    Mod::SMolRec m = smol({{14, 1}, {8, 2}}, "SiO2");
    // The concentrations still add up, so the check of the mean mass is the one that fails.
    m.AMASS(0) += 0.01f;
    dialogs.answerBox(vb::vbOK).answerBox(vb::vbOK);
    EXPECT_EQ(Mod::Density2Rho(m), -1);
    expectBox("Code error: average mass <> AMASS(0) in moleculeSiO2", "Density2Rho code error");
    EXPECT_EQ(Mod::Rho2Density(m), -1);
    expectBox("Code error: average mass <> AMASS(0) in molecule SiO2", "Rho2Density code error");

    Mod::SMolRec c = smol({{14, 1}, {8, 2}}, "SiO2");
    // The concentrations add up to 3, not 4.
    c.conc(0) = 4;
    dialogs.answerBox(vb::vbOK);
    EXPECT_EQ(Mod::CalcDensity(c), -1);
    expectBox("Code error: sum of concs <> conc(0) in moleculeSiO2", "CalcDensity code error");
}

TEST_F(Densities, ZeroDivisors) {
    Mod::SMolRec massless = smol({{14, 1}});
    massless.AMASS(0) = 0;
    massless.Rho = 1;
    dialogs.answerBox(vb::vbOK);
    EXPECT_EQ(Mod::Rho2Density(massless), -1);
    expectBox("Cannot calculate density:  average atomic mass is zero",
              "Rho2Density divisor error");

    Mod::SMolRec zero = smol({{14, 1}, {8, 2}});
    // Entry 0 is zeroed along with the others so that the sum check passes and the zero divisor is
    // what gets reported.
    zero.conc(1) = zero.conc(2) = zero.conc(0) = 0;
    const std::string sumZero = "Cannot calculate density:  sum of concentrations is zero";
    dialogs.answerBox(vb::vbOK).answerBox(vb::vbOK).answerBox(vb::vbOK);
    EXPECT_EQ(Mod::Density2Rho(zero), -1);
    expectBox(sumZero, "Density2Rho divisor error");
    EXPECT_EQ(Mod::Rho2Density(zero), -1);
    expectBox(sumZero, "Rho2Density divisor error");
    EXPECT_EQ(Mod::CalcDensity(zero), -1);
    expectBox(sumZero, "CalcDensity divisor error");

    // Empty lists fail without a word.
    Mod::SMolRec empty;
    // The arrays exist with bounds 0..1 here, but nElt is 0, and that makes the list empty.
    Mod::DimSMol(empty, 0);
    EXPECT_EQ(Mod::Density2Rho(empty), -1);
    EXPECT_EQ(Mod::Rho2Density(empty), -1);
    EXPECT_EQ(Mod::CalcDensity(empty), -1);
    Mod::MoleculeRec none;
    EXPECT_EQ(Mod::CalcMolDensity(none), -1);
    // One box came from the massless element and three from the zero concentrations; the empty
    // lists added none.
    EXPECT_EQ(dialogs.boxes.size(), 4u);
}

TEST_F(Densities, MoleculeDensities) {
    Mod::SMolRec silica = smol({{14, 1}, {8, 2}});
    silica.Density = 6.6f;
    silica.Rho = 2.2f;
    Mod::SMolRec titanium = smol({{22, 1}});
    titanium.Density = 5.67f;
    titanium.Rho = 4.5f;

    // One sub-molecule: its values, whatever its amount.
    Mod::MoleculeRec one = molecule({{silica, 0}});
    EXPECT_EQ(Mod::CalcMolDensity(one), static_cast<double>(6.6f));
    EXPECT_EQ(one.Rho, 2.2f);
    EXPECT_EQ(one.AMass, silica.AMASS(0));

    // Magnitudes weigh: amounts 1 and -3 are 1 : 3.
    Mod::MoleculeRec two = molecule({{silica, 1}, {titanium, -3}});
    const double d = Mod::CalcMolDensity(two);
    // The weighted means are 23.61 / 4 = 5.9025 for the atomic density and 15.7 / 4 = 3.925 for
    // the mass density.
    EXPECT_NEAR(d, (6.6 + 3 * 5.67) / 4, 1e-6);
    EXPECT_NEAR(two.Rho, (2.2 + 3 * 4.5) / 4, 1e-6);
    EXPECT_NEAR(two.AMass, (silica.AMASS(0) + 3 * 47.867) / 4, 1e-5);
    EXPECT_EQ(two.SMolConc(0), 4.0f);

    Mod::MoleculeRec zeros = molecule({{silica, 0}, {titanium, 0}});
    // The wrong total of 9 must not hide the zero sum: the function adds up the amounts itself and
    // writes 0 back.
    zeros.SMolConc(0) = 9;
    dialogs.answerBox(vb::vbOK);
    EXPECT_EQ(Mod::CalcMolDensity(zeros), -1);
    expectBox("Cannot calculate density:  sum of concentrations is zero",
              "CalcMolDensity divisor error");
    EXPECT_EQ(zeros.SMolConc(0), 0.0f);

    // A sub-molecule without elements: -1, silently.
    Mod::MoleculeRec hollow = molecule({{silica, 1}, {titanium, 1}});
    hollow.SMol(2).nElt = 0;
    EXPECT_EQ(Mod::CalcMolDensity(hollow), -1);
}

TEST_F(Densities, ThicknessUnits) {
    // Conversions that divide by the density or the mass return -1 for a zero divisor, whereas
    // NmToTFU multiplies and simply yields 0.
    EXPECT_EQ(Mod::TFUToNm(100, 0), -1);
    EXPECT_EQ(Mod::NmToTFU(100, 0), 0);
    EXPECT_EQ(Mod::UgCm2ToTFU(5, 0), -1);
    EXPECT_EQ(Mod::UgCm2ToNm(5, 0), -1);
    EXPECT_EQ(Mod::UgCm2ToNm(5, -1), -1);

    // 100 nm of silicon: 1e-5 cm x 2.33 g/cm3 = 23.3 ug/cm2; x 4.996e22 atoms/cm3 = 499.6 TFU.
    const double rho = 2.33, density = 4.996, M = 28.0855;
    EXPECT_NEAR(Mod::NmToUgCm2(100, rho), 23.3, 1e-12);
    EXPECT_NEAR(Mod::NmToTFU(100, density), 499.6, 1e-12);
    // 1000 TFU = 1e18 atoms/cm2 of mass M x 1.66053886e-24 g.
    EXPECT_NEAR(Mod::TFUToUgCm2(1000, M), 1e18 * M * 1.66053886e-24 * 1e6, 1e-9);

    // Each pair of conversions must undo itself; the tolerance scales with the start value, so
    // thin and thick layers are held to the same relative accuracy.
    for (double start : {0.5, 100.0, 12345.0}) {
        EXPECT_NEAR(Mod::UgCm2ToNm(Mod::NmToUgCm2(start, rho), rho), start, 1e-6 * start);
        EXPECT_NEAR(Mod::UgCm2ToTFU(Mod::TFUToUgCm2(start, M), M), start, 1e-6 * start);
        EXPECT_NEAR(Mod::TFUToNm(Mod::NmToTFU(start, density), density), start, 1e-6 * start);
    }
}

TEST_F(Densities, HelpBoxes) {
    // The first box is answered with Cancel, and the three calls after it must still show theirs.
    dialogs.answerBox(vb::vbCancel).answerBox(vb::vbOK).answerBox(vb::vbOK).answerBox(vb::vbOK);
    Mod::ShowPRFFileHelp("");
    Mod::ShowTFUHelp("");
    Mod::ShowPRFInclusionsHelp("PRF editor");
    Mod::ShowPRFRoughnessHelp("PRF editor");
    ASSERT_EQ(dialogs.boxes.size(), 4u);
    for (const auto& b : dialogs.boxes) EXPECT_EQ(b.style, vb::vbOKCancel);

    // An empty caller name is replaced by a default, QVRsetup here and Structure4 for the TFU
    // help; a name passed in heads the title instead.
    EXPECT_EQ(dialogs.boxes[0].title, "QVRsetup Help: Profile File editor (with Roughness)");
    std::vector<std::string> lines;
    std::string rest = dialogs.boxes[0].prompt;
    // The prompt separates its lines with carriage returns alone. The text after the last one is
    // added below the loop, so 13 lines mean 12 separators.
    for (std::size_t cr; (cr = rest.find('\r')) != std::string::npos; rest.erase(0, cr + 1))
        lines.push_back(rest.substr(0, cr));
    lines.push_back(rest);
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[3], "\t");
    EXPECT_EQ(lines[12], "  ");
    EXPECT_EQ(dialogs.boxes[0].prompt.find('\n'), std::string::npos);

    EXPECT_EQ(dialogs.boxes[1].title, "Structure4 Help:  'TFU' = Thin Film Units");
    // Searching backwards from position 0 can match only at the start, so this checks how the
    // prompt begins.
    EXPECT_EQ(dialogs.boxes[1].prompt.rfind("TFU is thin film units or 10e15 atoms/cm^2\r \r", 0),
              0u);
    EXPECT_EQ(dialogs.boxes[2].title, "PRF editor Help: Profile File editor (Inclusions)");
    EXPECT_EQ(dialogs.boxes[3].title, "PRF editor Help: Profile File editor (with Roughness)");
}

// An element named alone takes its natural atomic weight, so that N atoms/cm3 weigh
// N x M / NA g/cm3 with M the standard atomic weight (CIAAW) and NA the Avogadro constant.
class ShippedElements : public parser_test::ParserTest {};

TEST_F(ShippedElements, MassDensityFollowsTheAtomicWeight) {
    constexpr double kAvogadro = 6.02214076e23;
    const struct {
        const char* name;
        double weight;     // g/mol, CIAAW standard atomic weight
        double bulkRho;    // g/cm3 of the bulk solid, 0 for a gas
    } cases[] = {{"H", 1.0080, 0}, {"Si", 28.085, 2.329}, {"Au", 196.96657, 19.32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 1e22 atoms/cm3, given.
        std::string text = std::string(c.name) + " 1";
        Mod::SMolRec given;
        std::int16_t P = 0;
        ASSERT_LE(Mod::Parse_SMol(text, given, P), 0) << text;
        EXPECT_NEAR(given.AMASS(0), c.weight, 1e-4 * c.weight);
        EXPECT_NEAR(given.Rho, 1e22 * c.weight / kAvogadro, 1e-4 * given.Rho);
        // And back from the mass density.
        given.Density = 0;
        EXPECT_NEAR(Mod::Rho2Density(given), 1.0, 1e-5);
        // The table's own atomic density gives the bulk solid's mass density.
        if (c.bulkRho > 0) {
            text = c.name;
            Mod::SMolRec bulk;
            ASSERT_LE(Mod::Parse_SMol(text, bulk, P), 0) << text;
            EXPECT_NEAR(bulk.Rho, c.bulkRho, 0.01 * c.bulkRho);
        }
    }
    EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
