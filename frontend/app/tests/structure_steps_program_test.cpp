// Steps of the structure file editor and the logical element editor, reached from the running
// program's toolbar on folders our engine wrote. After each structure save our engine runs on
// the folder, and its report must hold the structure and the profile as edited.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/structure/element_list_parser.hpp"
#include "frontend/structure/windows/structure3.hpp"
#include "frontend/structure/windows/structure4.hpp"
#include "frontend/structure/windows/structure5.hpp"

namespace {

namespace fs = std::filesystem;
using talvo_program::ProgramTest;

// One layer of the engine's report: its thickness and the amount of each logical element (in
// percent), by the element's name in the report's layer table.
struct ReportLayer {
    double thickness = 0;
    std::map<std::string, double> amount;
    double of(const std::string& name) const {
        const auto it = amount.find(name);
        return it == amount.end() ? -1 : it->second;
    }
};

class StructureStepsTest : public ProgramTest {
  protected:
    std::string file(const std::string& name) const {
        return platform::readText((fs::path(data) / name).string()).value_or("");
    }
    void shot(forms::Form& f, const std::string& name) {
        EXPECT_FALSE(forms::testkit::saveScreenshot(f, name).empty()) << name;
    }
    std::string engineOutput() const {
        return platform::readText((root / "engine-output.txt").string()).value_or("");
    }
    // The structure editor from the main window's toolbar key.
    Structure4& openStructureEditor() {
        EXPECT_TRUE(forms::the<Talvo_MDI>().pressButton("Samp"));
        vb::DoEvents();
        EXPECT_TRUE(forms::isLoaded<Structure4>()) << boxesSince();
        return forms::the<Structure4>();
    }

    // The values of each layer line of a profile file (thickness first), after its count line.
    static std::vector<std::vector<double>> profileRows(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        std::getline(in, line);
        const int n = static_cast<int>(vb::Val(line));
        std::vector<std::vector<double>> rows;
        for (int k = 0; k < n && std::getline(in, line); ++k) {
            std::istringstream items(line);
            std::vector<double> v;
            for (std::string w; items >> w;) v.push_back(vb::Val(w));
            rows.push_back(v);
        }
        return rows;
    }
    // The first layer table of the report.
    static std::vector<ReportLayer> layers(const std::string& report) {
        std::istringstream in(report);
        std::vector<ReportLayer> out;
        std::vector<std::string> names;
        for (std::string line; std::getline(in, line);) {
            if (names.empty()) {
                const std::size_t head = line.find("r(1e22at/cm3)");
                if (line.rfind("Layer  t", 0) != 0 || head == std::string::npos) continue;
                std::istringstream words(line.substr(head + 13));
                for (std::string w; words >> w;) names.push_back(w);
                continue;
            }
            std::istringstream words(line);
            std::vector<double> v;
            for (std::string w; words >> w;) v.push_back(vb::Val(w));
            if (v.size() != names.size() + 4) break;
            ReportLayer l;
            l.thickness = v[1];
            for (std::size_t k = 0; k < names.size(); ++k) l.amount[names[k]] = v[k + 4];
            out.push_back(l);
        }
        return out;
    }
    // The report's densities of the LEs (1e22 at/cm3), in order.
    static std::vector<double> densities(const std::string& report) {
        const std::size_t at = report.find("density (1e22at/cm3):");
        std::vector<double> v;
        if (at == std::string::npos) return v;
        std::istringstream words(report.substr(at + 21, report.find('\n', at) - at - 21));
        for (std::string w; words >> w;) v.push_back(vb::Val(w));
        return v;
    }
    // The density of layer k (from 1) in the report's first layer table.
    static double layerDensity(const std::string& report, int k) {
        std::istringstream in(report);
        bool table = false;
        for (std::string line; std::getline(in, line);) {
            if (!table) {
                table = line.rfind("Layer  t", 0) == 0;
                continue;
            }
            std::istringstream words(line);
            std::vector<double> v;
            for (std::string w; words >> w;) v.push_back(vb::Val(w));
            if (v.size() > 3 && static_cast<int>(v[0]) == k) return v[3];
        }
        return -1;
    }
    // The logical elements the report names, in order.
    static std::vector<std::string> elements(const std::string& report) {
        std::istringstream in(report);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) {
            const std::size_t colon = line.find(": ");
            if (line.find("  Element ") != 0 || colon == std::string::npos) continue;
            out.push_back(Mod::Trim(line.substr(colon + 2)));
        }
        return out;
    }
};

// rbs-multilayer with spherical inclusions saved: qvr.prf has the six LE columns and the
// inclusion's two (fraction, flag). "Delete logical element" on the inclusion LE takes the two
// columns out of the working profile at once; the save makes it qvr.prf, and the engine reads
// the six elements in the profile's order with the layers as the example gives them. Spheres
// added again before the save give the profile two new inclusion columns of zeros.
TEST_F(StructureStepsTest, DeletingTheInclusionLETakesItsColumnsOutOfTheProfile) {
    for (const bool addedAgain : {false, true}) {
        SCOPED_TRACE(addedAgain ? "spheres added again" : "inclusions deleted");
        user.keepWarnings = true;
        if (!addedAgain) {
            copyExampleRun("rbs-multilayer");
            start();
        } else {
            for (const char* f : {"mlay.str", "qvr.prf", "qvrprf.ord"})
                fs::copy_file(fs::path(exampleRuns()) / "rbs-multilayer" / f, fs::path(data) / f,
                              fs::copy_options::overwrite_existing);
        }
        openBatch("mlay.spc");
        const std::vector<std::vector<double>> before = profileRows(file("qvr.prf"));
        ASSERT_EQ(before.size(), 3u);
        ASSERT_EQ(before[0].size(), 7u);
        Structure4& editor = openStructureEditor();
        const auto addSpheres = [&] {
            driver.click(editor.Command1(6));
            ASSERT_TRUE(forms::isLoaded<Structure3>());
            Structure3& window = forms::the<Structure3>();
            driver.select(window.Combo2, 1);
            ASSERT_EQ(window.Combo2.List(1), "SPHERES");
            driver.click(window.Command1(1));
        };
        addSpheres();
        driver.click(editor.Command1(2));
        ASSERT_NE(Mod::LowerText(file("mlay.str")).find("sphere"), std::string::npos) << file("mlay.str");
        for (const auto& row : profileRows(file("qvr.prf"))) ASSERT_EQ(row.size(), 9u) << file("qvr.prf");

        // The inclusion LE is the seventh.
        for (int k = 0; k < 6; ++k) driver.click(editor.Command4(1));
        ASSERT_EQ(editor.LElt, 7);
        ASSERT_EQ(editor.Command3(3).Caption(), "Edit Inclusions or Roughness");
        const std::size_t from = user.shown.size();
        driver.click(editor.Command3(2));
        EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
        EXPECT_EQ(Mod::STRedit.HasIncl, 0);
        EXPECT_EQ(Mod::STRedit.LEcount, 6);
        EXPECT_NE(editor.Caption().find(" (Unsaved)"), std::string::npos) << editor.Caption();
        // The working profile, before any save: the layers with their six LE columns.
        const std::vector<std::vector<double>> working = profileRows(file("temporaryQVR.PRF"));
        ASSERT_EQ(working.size(), 3u) << file("temporaryQVR.PRF");
        for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(working[k], before[k]) << file("temporaryQVR.PRF");
        // Until a save, qvr.prf still fits the structure file with its spheres.
        for (const auto& row : profileRows(file("qvr.prf"))) EXPECT_EQ(row.size(), 9u) << file("qvr.prf");
        if (addedAgain) addSpheres();
        shot(editor, addedAgain ? "structure-steps-inclusion-added-again.png"
                                : "structure-steps-inclusion-deleted.png");
        driver.click(editor.Command1(2));
        EXPECT_EQ(Mod::LowerText(file("mlay.str")).find("sphere") != std::string::npos, addedAgain)
            << file("mlay.str");
        const std::vector<std::vector<double>> after = profileRows(file("qvr.prf"));
        ASSERT_EQ(after.size(), 3u) << file("qvr.prf");
        for (std::size_t k = 0; k < 3; ++k) {
            std::vector<double> expected = before[k];
            if (addedAgain) expected.insert(expected.end(), {0, 0});
            EXPECT_EQ(after[k], expected) << file("qvr.prf");
        }
        driver.click(editor.Command1(1));

        ASSERT_EQ(runEngineWithExampleArgs(), 0) << engineOutput();
        EXPECT_EQ(engineOutput().find("Error while reading prf file"), std::string::npos) << engineOutput();
        const std::string report = file("mla01.res");
        EXPECT_EQ(elements(report), (std::vector<std::string>{"Au", "Ag", "Ti", "O", "N", "Si"}))
            << report;
        const std::vector<ReportLayer> profile = layers(report);
        ASSERT_EQ(profile.size(), 3u) << report;
        // The amounts are the profile's fractions in percent.
        const char* const names[] = {"Au", "Ag", "Ti", "O", "N", "Si"};
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(profile[k].thickness, before[k][0], 1e-3);
            for (std::size_t j = 0; j < 6; ++j)
                EXPECT_NEAR(profile[k].of(names[j]), 100 * before[k][j + 1], 1e-3) << names[j];
        }
    }
}

// The logical element editor on rbs-multilayer: choosing the LE list's blank entry empties the
// molecule text with the lists; choosing an LE again shows that LE's text.
TEST_F(StructureStepsTest, TheBlankEntryOfTheLEListEmptiesTheMoleculeText) {
    copyExampleRun("rbs-multilayer");
    start();
    openBatch("mlay.spc");
    Structure4& editor = openStructureEditor();
    driver.click(editor.Command3(3));
    ASSERT_TRUE(forms::isLoaded<Structure5>());
    Structure5& le = forms::the<Structure5>();
    ASSERT_EQ(le.Combo2.ListIndex(), 1);
    ASSERT_EQ(Mod::Trim(le.Text1.Text()), "Au");
    driver.select(le.Combo2, 0);
    EXPECT_EQ(le.Text1.Text(), "");
    EXPECT_EQ(le.Label4.Caption(), "0");
    for (int i = 0; i <= 2; ++i) EXPECT_EQ(le.List1(i).ListCount(), 0) << i;
    shot(le, "structure-steps-blank-le.png");
    driver.select(le.Combo2, 2);
    EXPECT_EQ(Mod::Trim(le.Text1.Text()), "Ag");
}

}  // namespace

namespace {

// One LE command of the structure file editor on rbs-multilayer (Au Ag Ti O N Si), and the
// elements the saved structure then has, in order ("*" for the new LE).
struct LECommandCase {
    const char* name;
    int shown;   // the LE shown when the button is pressed
    int button;  // 0 add (Command3), 2 delete (Command3), 4 up, 5 down (Command4)
    std::vector<std::string> after;
};

class StructureLECommands : public StructureStepsTest,
                            public ::testing::WithParamInterface<LECommandCase> {};

// The profile's columns follow the LEs: after the save the engine reads each element with its
// own amounts of the example's profile (a layer's amounts normalised over the elements it
// still has; a new LE has none).
TEST_P(StructureLECommands, TheEngineReadsEachElementWithItsOwnAmounts) {
    const LECommandCase& c = GetParam();
    user.keepWarnings = true;
    copyExampleRun("rbs-multilayer");
    start();
    openBatch("mlay.spc");
    const char* const names[] = {"Au", "Ag", "Ti", "O", "N", "Si"};
    const std::vector<std::vector<double>> before = profileRows(file("qvr.prf"));
    ASSERT_EQ(before.size(), 3u);
    Structure4& editor = openStructureEditor();
    const std::size_t from = user.shown.size();
    for (int k = 1; k < c.shown; ++k) driver.click(editor.Command4(1));
    ASSERT_EQ(editor.LElt, c.shown);
    driver.click(c.button <= 2 ? editor.Command3(c.button) : editor.Command4(c.button));
    std::string added;
    for (std::size_t j = 0; j < c.after.size(); ++j)
        if (c.after[j] == "*") added = Mod::Trim(Mod::STRedit.TRL.LogElt(static_cast<int>(j) + 1).Formula);
    shot(editor, std::string("structure-steps-le-") + c.name + ".png");
    driver.click(editor.Command1(2));
    // The new LE is silicon, which the structure holds already; it is the program's own
    // placeholder, so no box notes that two LEs are silicon.
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    driver.click(editor.Command1(1));

    ASSERT_EQ(runEngineWithExampleArgs(), 0) << engineOutput();
    const std::string report = file("mla01.res");
    std::vector<std::string> expected = c.after;
    for (std::string& e : expected)
        if (e == "*") e = added;
    EXPECT_EQ(elements(report), expected) << report;
    const std::vector<ReportLayer> profile = layers(report);
    ASSERT_EQ(profile.size(), 3u) << report;
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(profile[k].thickness, before[k][0], 1e-3);
        std::map<std::string, double> amount;
        double sum = 0;
        for (std::size_t j = 0; j < 6; ++j)
            if (std::find(c.after.begin(), c.after.end(), names[j]) != c.after.end()) {
                amount[names[j]] = before[k][j + 1];
                sum += before[k][j + 1];
            }
        // A layer left with no amount at all (silicon's, when silicon goes) is the engine's to
        // share out; only its thickness is checked.
        if (sum <= 0) continue;
        for (const std::string& e : expected) {
            const double want = amount.count(e) ? 100 * amount[e] / sum : 0;
            EXPECT_NEAR(profile[k].of(e), want, 2e-3) << "layer " << k + 1 << " " << e;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Examples, StructureLECommands,
    ::testing::Values(
        LECommandCase{"add_before_silver", 2, 0, {"Au", "*", "Ag", "Ti", "O", "N", "Si"}},
        LECommandCase{"delete_silver", 2, 2, {"Au", "Ti", "O", "N", "Si"}},
        LECommandCase{"delete_titanium", 3, 2, {"Au", "Ag", "O", "N", "Si"}},
        LECommandCase{"delete_silicon", 6, 2, {"Au", "Ag", "Ti", "O", "N"}},
        LECommandCase{"silver_up", 2, 4, {"Ag", "Au", "Ti", "O", "N", "Si"}},
        LECommandCase{"titanium_down", 3, 5, {"Au", "Ag", "O", "Ti", "N", "Si"}}),
    [](const ::testing::TestParamInfo<LECommandCase>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// rbs-multilayer's titanium LE made the molecule "Ti 1 O 2" with the density 6.6 typed after
// it: the editor shows and saves the density, and the engine reads the molecule with it; the
// density button then takes it away again.
TEST_F(StructureStepsTest, ADensityTypedWithANewMoleculeIsKept) {
    user.keepWarnings = true;
    copyExampleRun("rbs-multilayer");
    start();
    openBatch("mlay.spc");
    const std::string before = file("mla01.res");
    Structure4& editor = openStructureEditor();
    driver.click(editor.Command4(1));
    driver.click(editor.Command4(1));
    ASSERT_EQ(Mod::Trim(editor.Text3.Text()), "Ti");
    editor.Text3.setText("");
    driver.type(editor.Text3, "Ti 1 O 2 6.6\r");
    const Mod::LogEltRec& ti = Mod::STRedit.TRL.LogElt(3);
    EXPECT_NE(ti.DensityGiven, 0);
    EXPECT_FLOAT_EQ(ti.Density, 6.6f);
    EXPECT_EQ(Mod::SqueezeBlanks(editor.Text3.Text()), "Ti1O26.6") << editor.Text3.Text();
    EXPECT_EQ(editor.Command5.Caption(), "D");
    EXPECT_TRUE(editor.Command5.Visible());
    shot(editor, "structure-steps-molecule-density.png");
    driver.click(editor.Command1(2));
    EXPECT_NE(Mod::SqueezeBlanks(file("mlay.str")).find("Ti1O26.6"), std::string::npos) << file("mlay.str");
    ASSERT_EQ(runEngineWithExampleArgs(), 0) << engineOutput();
    const std::string report = file("mla01.res");
    EXPECT_NE(report.find("Molecule  3: Ti 1 o 2 6.6"), std::string::npos) << report;
    // A layer's density is its LEs' densities weighted by their amounts: the titanium LE of
    // layer 2 (a third of it) now counts 6.6 in place of titanium's density of the run before.
    const std::vector<double> was = densities(before), now = densities(report);
    ASSERT_EQ(was.size(), 6u) << before;
    ASSERT_EQ(now.size(), 6u) << report;
    EXPECT_NEAR(now[2], 6.6, 1e-4);
    EXPECT_NEAR(layerDensity(report, 2), layerDensity(before, 2) + (6.6 - was[2]) / 3, 2e-3);

    driver.click(editor.Command5);
    EXPECT_EQ(Mod::SqueezeBlanks(editor.Text3.Text()), "Ti1O2") << editor.Text3.Text();
    EXPECT_EQ(ti.DensityGiven, 0);
}

}  // namespace

namespace {

// The logical element editor on rbs-demo (LE 1 the molecule Si 1 O 2, LE 2 silicon): a step
// button empties the molecule text and selects the next or previous entry of its list; on a
// list of one entry that is the same entry, whose text comes back.
TEST_F(StructureStepsTest, AStepButtonShowsTheEntryItSelects) {
    struct Step {
        int le;      // the LE list's entry selected first
        int button;  // Command4 index
        int entry;   // the LE list's entry then
        const char* text;
    };
    const Step steps[] = {
        {1, 0, 1, "Si 1 O 2"},  // next molecule: the only one
        {1, 1, 1, "Si 1 O 2"},  // previous molecule
        {2, 2, 2, "Si"},        // next element of an element LE: its only row
        {1, 4, 2, "Si"},        // next LE
        {2, 4, 1, "Si 1 O 2"},  // next LE from the last: the first, not the blank entry
        {1, 5, 2, "Si"},        // previous LE from the first: the last
    };
    copyExampleRun("rbs-demo");
    start();
    openBatch("demo.spc");
    Structure4& editor = openStructureEditor();
    driver.click(editor.Command3(3));
    ASSERT_TRUE(forms::isLoaded<Structure5>());
    Structure5& le = forms::the<Structure5>();
    for (const Step& s : steps) {
        SCOPED_TRACE("LE " + std::to_string(s.le) + ", button " + std::to_string(s.button));
        driver.select(le.Combo2, s.le);
        driver.click(le.Command4(s.button));
        EXPECT_EQ(le.Combo2.ListIndex(), s.entry);
        EXPECT_EQ(le.Text1.Text(), s.text);
    }
    shot(le, "structure-steps-le-editor-step.png");
}

}  // namespace

namespace {

// rbs-multilayer's titanium LE made a molecule of two sub-molecules, the first with the isotope
// 13C. In the LE editor "Show sub-molecules" lists the first one's elements: 13C stays 13C in
// the rebuilt text while the list names the element by its symbol, and after "Save and Exit"
// and a save the engine reads 13C.
TEST_F(StructureStepsTest, TheElementViewKeepsAnIsotopeAsWritten) {
    user.keepWarnings = true;
    copyExampleRun("rbs-multilayer");
    start();
    openBatch("mlay.spc");
    Structure4& editor = openStructureEditor();
    driver.click(editor.Command4(1));
    driver.click(editor.Command4(1));
    ASSERT_EQ(Mod::Trim(editor.Text3.Text()), "Ti");
    editor.Text3.setText("");
    driver.type(editor.Text3, "( 13C 1 O 2 ) 1 ( Si 1 N 1 ) 1\r");
    ASSERT_EQ(editor.Text3.Text(), "( 13C 1 O 2 ) 1 ( Si 1 N 1 ) 1");
    driver.click(editor.Command3(3));
    ASSERT_TRUE(forms::isLoaded<Structure5>());
    Structure5& le = forms::the<Structure5>();
    driver.select(le.Combo2, 3);
    ASSERT_EQ(le.Label2.Caption(), "Show elements");
    driver.click(le.Label2);
    ASSERT_EQ(le.Label2.Caption(), "Show sub-molecules");
    EXPECT_EQ(le.Label1(0).Caption(), "Element list for sub-mol #1");
    ASSERT_EQ(le.List1(0).ListCount(), 2);
    // The list names the element by its symbol; the text keeps the isotope.
    EXPECT_EQ(le.List1(0).List(0), "C");
    EXPECT_EQ(le.List1(0).List(1), "O");
    EXPECT_EQ(le.Text1.Text(), "( 13C 1 O 2 ) 1 ( Si 1 N 1 ) 1");
    shot(le, "structure-steps-le-editor-isotope.png");
    driver.click(le.Command2(1));
    EXPECT_FALSE(forms::isLoaded<Structure5>()) << boxesSince();
    driver.click(editor.Command1(2));
    EXPECT_NE(file("mlay.str").find("13C"), std::string::npos) << file("mlay.str");
    ASSERT_EQ(runEngineWithExampleArgs(), 0) << engineOutput();
    const std::string report = file("mla01.res");
    EXPECT_NE(Mod::LowerText(report).find("molecule  3: ( 13c 1 o 2 ) 1 ( si 1 n 1 ) 1"),
              std::string::npos)
        << report;
}

}  // namespace
