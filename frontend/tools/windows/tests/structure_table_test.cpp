// The "S" table and the fitted structure written back: structures read by our structure reader,
// report sections in the engine's layout, and the label on the results viewer.

#include "frontend/tools/structure_table.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/platform/files.hpp"
#include "frontend/structure/structure_file.hpp"
#include "frontend/structure/structure_record.hpp"
#include "frontend/tools/windows/tests/tools_window_fixture.hpp"
#include "frontend/tools/windows/tools_windows.hpp"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
namespace TR = Mod::TextResults;

// The structure section of a report: the logical elements, then the molecules' blocks.
Strings reportWith(const Strings& molecules) {
    Strings r = {"QVR v9.6i", "Logical elements present in calculation:", "", "  Element  1: x"};
    r.insert(r.end(), molecules.begin(), molecules.end());
    return r;
}

class StructureTableTest : public tools_window_test::ToolsWindowTest {
  protected:
    void SetUp() override {
        ToolsWindowTest::SetUp();
        // A batch of one sample with one spectrum, the structure ab.
        Mod::BatchName = "abcd";
        Mod::Samples.assign(2, Mod::SampleRec{});
        Mod::SpectrumRec spectrum;
        spectrum.DataFile = "a.dat";
        spectrum.GeoFile = "g";
        spectrum.Charge = 10;
        Mod::Samples[1].Spectra = {spectrum};
        Mod::Samples[1].NumSpectra = 1;
        Mod::Samples[1].StructFile = "ab";
        Mod::NumSamples = 1;
        Mod::CurSample = 1;
    }
    // The structure file read as the current structure.
    void readStructure(const std::string& text) {
        write("ab.str", text);
        std::string name = "ab";
        std::int16_t failed = 0;
        Mod::QVRcontrol::ReadStructureFile(name, failed);
        ASSERT_EQ(failed, 0);
    }
};

TEST_F(StructureTableTest, RowsOfElementsMoleculesAndAnInclusion) {
    readStructure("1 100000\n2\nSi\n0 0\n0 1\nO\n0 0\n0 1\n");
    TR::StructureTable t = TR::BuildStructureTable(Mod::STRfile, reportWith({"  Molecule never read"}), "ab01.res", 1);
    EXPECT_EQ(t.text, "Sample\tStructure\tLE1,1\tLE2,1\t\r\n\t\tSMol0\tSMol0\t\r\n1\tab.str\tSi\tO\t\r\n"
                      "1\tab01.res\t1\t1\t\r\n");
    EXPECT_EQ(t.notWritable, "");

    readStructure("1 100000\n2\nSi ?=1 O 2\n0 0\n0 1\nAu\n0 0\n0 1\n");
    t = TR::BuildStructureTable(Mod::STRfile,
                                reportWith({"  Molecule  1: SiO2", "  has variable stoichiometry, final is:",
                                            "    Si   :  40.000000 at.%", "    O    :  60.000000 at.%"}),
                                "ab01.res", 1);
    EXPECT_EQ(t.text, "Sample\tStructure\tLE1,1\t\t\tLE2,1\t\r\n\t\tSMol1\tSi\tO\tSMol0\t\r\n"
                      "1\tab.str\t0\t1\t2\tAu\t\r\n1\tab01.res\t0\t40.000000\t60.000000\t1\t\r\n");

    // Two sub-molecules: each mol% text and its elements' at.% texts.
    readStructure("1 100000\n2\n( Si 1 O 2 ) 0.7 ( Al 2 O 3 ) ?=0.3\n0 0\n0 1\nAu\n0 0\n0 1\n");
    t = TR::BuildStructureTable(
        Mod::STRfile,
        reportWith({"  Molecule  1: x", "  has fixed stoichiometry:",
                    "  Sub-molecule  1  6.6 e22at/cm3 mol%: 70.000000", "    Si   :  33.333333 at.%",
                    "    O    :  66.666667 at.%", "  Sub-molecule  2  9.4 e22at/cm3 mol%: 30.000000",
                    "    Al   :  40.000000 at.%", "    O    :  60.000000 at.%"}),
        "ab01.res", 1);
    EXPECT_NE(t.text.find("\r\n1\tab01.res\t70.000000\t33.333333\t66.666667\t30.000000\t40.000000\t60.000000\t1\t\r\n"),
              std::string::npos);
    // Written back: each sub-molecule's share and its elements' shares, the fitted share of the
    // second kept fitted.
    EXPECT_EQ(t.notWritable, "");
    const Mod::MoleculeRec& m = t.fitted.TRL.MRL.Mol(1);
    EXPECT_EQ(m.SMolConc(1), 70.0f);
    EXPECT_EQ(m.SMolConc(2), -30.0f);
    EXPECT_EQ(m.SMol(1).EltName(0), "Si 33.33333 O 66.66666");
    EXPECT_EQ(m.SMol(2).EltName(0), "Al 40 O 60");

    // A cylinder inclusion: its lines after row 4, each number with its leading blank.
    readStructure("1 100000\n3\nSi\n0 0\n0 1\nO\n0 0\n0 1\nCYLINDER\n2\n5 10 .5\n0 100\n0 1\n");
    ASSERT_NE(Mod::STRfile.HasIncl, 0);
    t = TR::BuildStructureTable(Mod::STRfile, reportWith({}), "ab01.res", 1);
    EXPECT_EQ(t.text.substr(0, t.text.find("\r\n")), "Sample\tStructure\tLE1,1\tLE2,1\t")
        << "the inclusion element has no column";
    EXPECT_EQ(t.text.substr(t.text.find("CYLINDER")), "CYLINDER\r\n 5\t 10\t .5\r\n 2\r\n 0\t 100\r\n 0\t 1\r\n");
}

TEST_F(StructureTableTest, FittedAmountsAreWrittenOnlyAfterACompleteRead) {
    const std::string file = "1 100000\n2\nSi ?=1 O 2\n0 0\n0 1\nAu\n0 0\n0 1\n";
    readStructure(file);
    const std::string before = read("ab.str");
    ToolsWindows::ShowTextResults();
    TextResults& w = forms::the<TextResults>();

    struct Case {
        std::string report;  // empty: no report
        std::string box;
    };
    const Case cases[] = {
        {"", "Structure file not updated: abc01.res apparently doesn't exist"},
        {"Logical elements\n  Molecule  1: SiO2\n  has variable stoichiometry, final is:\n"
         "    Si   :  40.000000 at.%\n",
         "Structure file not updated: Found error in abc01.res"},
        {"Logical elements\n  Molecule  1: SiO2\n  has variable stoichiometry, final is:\n"
         "    Si   :  40.000000 at.%\n    O    :  ***** at.%\n",
         "Structure file not updated: no number in line     O    :  ***** at.%"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(std::filesystem::path(data) / "abc01.res");
        if (c.report.empty()) {
            driver.boxes.answerBox(vb::vbOK, "File abc01.res does not exist.");
        } else {
            write("abc01.res", c.report);
        }
        driver.boxes.answerBox(vb::vbOK, c.box);
        driver.rightClick(w.Label7);
        EXPECT_EQ(driver.boxes.boxes.back().title, "TextResults.Label7");
        EXPECT_EQ(read("ab.str"), before) << c.box;
        EXPECT_EQ(clipboard.getText(), "");
    }

    // A complete read: the fitted Si stays fitted ("?=") with the fitted magnitude, the fixed O
    // takes the fitted value.
    write("abc01.res", "Logical elements\n  Molecule  1: SiO2\n  has variable stoichiometry, final is:\n"
                        "    Si   :  40.000000 at.%\n    O    :  60.000000 at.%\n");
    driver.click(w.Label7);
    EXPECT_NE(clipboard.getText().find("40.000000\t60.000000"), std::string::npos);
    EXPECT_EQ(read("ab.str"), before) << "the left button writes nothing";
    EXPECT_FALSE(w.Label7.Font().Italic) << "the busy look is gone";
    driver.rightClick(w.Label7);
    EXPECT_EQ(clipboard.getText(), "");
    readStructure(read("ab.str"));
    const Mod::SMolRec& sm = Mod::STRfile.TRL.MRL.Mol(1).SMol(1);
    EXPECT_EQ(sm.conc(1), -40.0f);
    EXPECT_EQ(sm.conc(2), 60.0f);
    EXPECT_NE(read("ab.str").find("?=40"), std::string::npos);
    forms::testkit::saveScreenshot(w, "textresults-structure.png");
}

// A molecule of two sub-molecules takes the fitted amounts of the report: each sub-molecule's
// share and its elements' shares, "?=" kept where the fit varies them. Our engine, run on the
// structure written, starts from exactly those shares.
TEST_F(StructureTableTest, AMoleculeOfSubMoleculesTakesTheFittedAmountsTheEngineThenReads) {
    copyExampleRun("rbs-demo");
    write("sio2.str",
          "0 10000\n2\n( Si ?=1 O 2 ) 0.7 ( Al 2 O 3 ) ?=0.3\n0 0\n0 1\nSi\n0 0\n0 1\n");
    chooseBatch("demo.spc");
    ASSERT_EQ(Mod::BatchName, "demo");
    ASSERT_EQ(Mod::STRfile.TRL.MRL.Mol(1).nSMol, 2);
    // The fit's report, in the engine's layout.
    write("dem01.res",
          "Logical elements present in calculation:\n\n"
          "  Molecule  1: ( Si ?=1 O 2 ) 0.7 ( Al 2 O 3 ) ?=0.3\n"
          "  has variable stoichiometry, final is:\n"
          "  Sub-molecule  1 density:  6.60000 e22at/cm3 mol%: 62.500000\n"
          "    Si   :  25.000000 at.%\n    O    :  75.000000 at.%\n"
          "  Sub-molecule  2 density:  9.40000 e22at/cm3 mol%: 37.500000\n"
          "    Al   :  40.000000 at.%\n    O    :  60.000000 at.%\n"
          "  Density (1e22at/cm3): 7.65000\n\n  Element  2: Si\n");
    ToolsWindows::ShowTextResults();
    TextResults& w = forms::the<TextResults>();
    driver.rightClick(w.Label7);
    shot(w, "textresults-submolecules-written.png");
    EXPECT_EQ(clipboard.getText(), "");
    const std::string written = read("sio2.str");
    EXPECT_NE(written.find("( Si ?=25 O 75 ) 62.5 ( Al 40 O 60 ) ?=37.5"), std::string::npos)
        << written;

    // The engine simulates the sample from the structure written.
    write("qvr.ord", "1\n");
    write("qvr.prf", "2\n100 1 0\n10000 0 1\n");
    write("qvr.bat", "cd '" + data + "'\n'" + engine + "/qvr' 'demo' 0 4 1 0 0 0 x 1 0 \n");
    fs::remove(fs::path(data) / "dem01.res");
    runEngineOfBat();
    const auto report = platform::readLines((fs::path(data) / "dem01.res").string());
    ASSERT_TRUE(report) << "the engine's report";
    // The numbers after the keys of the molecule's lines, in order.
    std::vector<double> shares;
    bool inMolecule = false;
    for (const std::string& line : *report) {
        if (line.find("Molecule  1:") != std::string::npos) inMolecule = true;
        if (!inMolecule) continue;
        if (line.find("Density (1e22at/cm3)") != std::string::npos) break;
        const std::size_t mol = line.find("mol%:");
        const std::size_t at = line.find("at.%");
        if (mol != std::string::npos) shares.push_back(std::stod(line.substr(mol + 5)));
        if (at != std::string::npos) shares.push_back(std::stod(line.substr(line.find(':') + 1)));
    }
    const std::vector<double> fitted = {62.5, 25, 75, 37.5, 40, 60};
    ASSERT_EQ(shares.size(), fitted.size())
        << platform::readText((fs::path(data) / "dem01.res").string()).value_or("");
    for (std::size_t i = 0; i < fitted.size(); ++i) EXPECT_NEAR(shares[i], fitted[i], 1e-4) << i;
}

}  // namespace
