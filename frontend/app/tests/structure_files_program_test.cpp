// The structure-side editors reached as a user reaches them in the running program, on folders
// our engine wrote: after each save the engine runs on the folder, and its report (the layers
// it read and the logical elements it names) must hold what the user entered.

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
#include "frontend/platform/process.hpp"
#include "frontend/simulation/simple_sim.hpp"
#include "frontend/simulation/windows/simple_sim.hpp"
#include "frontend/structure/pickers.hpp"
#include "frontend/structure/windows/selection_windows.hpp"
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
    // -1 for an element the table does not have.
    double of(const std::string& name) const {
        const auto it = amount.find(name);
        return it == amount.end() ? -1 : it->second;
    }
};

class StructureFilesProgramTest : public ProgramTest {
  protected:
    std::string file(const std::string& name) const {
        return platform::readText((fs::path(data) / name).string()).value_or("");
    }
    bool exists(const std::string& name) const { return fs::exists(fs::path(data) / name); }
    bool choose(const std::string& name) {
        forms::Menu* entry = forms::the<QVRcontrol>().findMenu(name);
        if (!entry || !entry->choose()) return false;
        vb::DoEvents();
        return true;
    }
    void retype(forms::TextBox& box, const std::string& text) {
        box.setEnabled(false);
        box.setText("");
        box.setEnabled(true);
        driver.type(box, text + "\r");
    }
    void shot(forms::Form& f, const std::string& name) {
        EXPECT_FALSE(forms::testkit::saveScreenshot(f, name).empty()) << name;
    }

    int runEngine() { return runEngineWithExampleArgs(); }
    std::string engineOutput() const {
        return platform::readText((root / "engine-output.txt").string()).value_or("");
    }

    // The report's "Partial chisquared" value.
    static double chiSquare(const std::string& report) {
        const std::size_t at = report.find("Partial chisquared");
        return at == std::string::npos ? -1 : vb::Val(report.substr(at + 18, 20));
    }
    // The first layer table of the report: the names after the density heading, then one
    // line per layer (number, thickness, nm, density, amounts).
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
    // The logical elements the report names, in order.
    static std::vector<std::string> elements(const std::string& report) {
        std::istringstream in(report);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) {
            const std::size_t at = line.find("  Element ");
            const std::size_t colon = line.find(": ");
            if (at != 0 || colon == std::string::npos) continue;
            out.push_back(Mod::Trim(line.substr(colon + 2)));
        }
        return out;
    }
    bool anyBoxWith(const std::string& text, std::size_t from) const {
        for (std::size_t i = from; i < user.shown.size(); ++i)
            if (user.shown[i].kind == "box" && user.shown[i].text.find(text) != std::string::npos)
                return true;
        return false;
    }
};

// rbs-multilayer's Au80Ag20 layer: in the element-selection editor the user chooses 107Ag in
// place of natural silver. The saved structure names 107Ag, and the engine reads it in layer 1
// with the amounts silver had; the simulation differs from the natural silver of the measured
// spectrum only by the isotope's mass.
TEST_F(StructureFilesProgramTest, AnIsotopeChosenForAnElementKeepsTheElementsAmounts) {
    user.keepWarnings = true;
    copyExampleRun("rbs-multilayer");
    const double chiBefore = chiSquare(file("mla01.res"));
    ASSERT_GT(chiBefore, 0);
    start();
    openBatch("mlay.spc");
    const std::size_t from = user.shown.size();
    ASSERT_TRUE(choose("mnuReplStruc"));
    ASSERT_TRUE(forms::isLoaded<Structure1>());
    // The structure-file chooser that comes with it is left alone.
    Structure1& editor = forms::the<Structure1>();
    forms::CheckBox& silver = editor.Check1(46);
    ASSERT_EQ(silver.Caption(), "Ag");
    ASSERT_EQ(silver.Value(), forms::vbChecked);
    driver.rightClick(silver);
    ASSERT_TRUE(forms::isLoaded<Target_Isotopes>());
    Target_Isotopes& isotopes = forms::the<Target_Isotopes>();
    ASSERT_EQ(isotopes.Check2.Value(), forms::vbChecked) << "natural silver is an LE";
    driver.click(isotopes.Check2);
    int row = -1;
    for (int i = 0; i < 7; ++i)
        if (isotopes.Label4(i).Caption() == "107Ag") row = i;
    ASSERT_GE(row, 0);
    driver.click(isotopes.Check1(row));
    shot(isotopes, "structure-files-isotopes-107Ag.png");
    driver.click(isotopes.Command1);
    user.boxAnswers.push_back(vb::vbOK);  // "Over write mlay.str?"
    driver.click(editor.Command6);
    EXPECT_TRUE(anyBoxWith("Over write", from)) << boxesSince(from);
    EXPECT_NE(file("mlay.str").find("107Ag"), std::string::npos) << file("mlay.str");

    ASSERT_EQ(runEngine(), 0) << engineOutput();
    const std::string report = file("mla01.res");
    const std::vector<std::string> les = elements(report);
    EXPECT_NE(std::find(les.begin(), les.end(), "107Ag"), les.end()) << report;
    const std::vector<ReportLayer> profile = layers(report);
    ASSERT_EQ(profile.size(), 3u) << report;
    // The layers as the example's qvr.prf gives them, each element with its own amounts.
    EXPECT_NEAR(profile[0].thickness, 200, 1e-3);
    EXPECT_NEAR(profile[0].of("Au"), 80, 1e-3);
    EXPECT_NEAR(profile[0].of("107Ag"), 20, 1e-3);
    EXPECT_NEAR(profile[0].of("Ti"), 0, 1e-3);
    EXPECT_NEAR(profile[1].thickness, 1500, 1e-3);
    EXPECT_NEAR(profile[1].of("Ti"), 33.3333, 1e-3);
    EXPECT_NEAR(profile[1].of("O"), 53.3333, 1e-3);
    EXPECT_NEAR(profile[1].of("N"), 13.3334, 1e-3);
    EXPECT_NEAR(profile[1].of("107Ag"), 0, 1e-3);
    EXPECT_NEAR(profile[2].of("Si"), 100, 1e-3);
    // Pure 107Ag moves the half of the silver signal that natural silver has at mass 109 by
    // two mass units: the simulation stays close to the measured spectrum (a column read as
    // another element's gives a chi-square of order 1e5).
    EXPECT_LT(chiSquare(report), 1.5 * chiBefore) << report;
    // The same files with natural silver in 107Ag's place: the run before, to its chi-square.
    std::string structure = file("mlay.str");
    structure.replace(structure.find("107Ag"), 5, "Ag");
    std::ofstream(fs::path(data) / "mlay.str", std::ios::binary) << structure;
    ASSERT_EQ(runEngine(), 0) << engineOutput();
    EXPECT_NEAR(chiSquare(file("mla01.res")), chiBefore, 0.01 * chiBefore);
}

// The simple simulator on rbs-au-si: the user simulates, types 30 for the gold layer and adds
// an LE below gold. The profile keeps the user's two layers and gets a zero column for the new
// element; no question offers to replace it, and the engine simulates the layers typed.
TEST_F(StructureFilesProgramTest, AnLEAddedInTheSimpleSimulatorKeepsTheUsersLayers) {
    user.keepWarnings = true;
    copyExampleRun("rbs-au-si");
    start();
    openBatch("ausi.spc");
    const std::size_t from = user.shown.size();
    ASSERT_TRUE(choose("mnuSimulate"));
    ASSERT_TRUE(forms::isLoaded<SimpleSim>()) << boxesSince(from);
    SimpleSim& w = forms::the<SimpleSim>();
    driver.click(w.Command3(0));
    ASSERT_TRUE(runUntil([] { return Simulation::simpleSim().QVRstate == 3; }))
        << Simulation::simpleSim().QVRstate;
    ASSERT_EQ(w.Text1(0).Text(), "10");
    retype(w.Text1(0), "30");
    ASSERT_EQ(w.Combo2->List(0), "Au");
    driver.select(*w.Combo2, 0);
    driver.click(w.Command1(6));
    ASSERT_EQ(w.Combo2->ListCount(), 3);
    const std::string added = w.Combo2->List(1);
    shot(w, "structure-files-simple-simulator-le-added.png");
    driver.click(w.Command4(0));
    ASSERT_TRUE(runUntil([] { return !engineRuns(); }, 30000));
    EXPECT_FALSE(anyBoxWith("does not match", from)) << boxesSince(from);
    EXPECT_FALSE(exists("QVRkeep.PRF")) << "nothing was replaced";

    ASSERT_EQ(runEngine(), 0) << engineOutput();
    const std::string report = file("aus01.res");
    const std::vector<std::string> les = elements(report);
    ASSERT_EQ(les.size(), 3u) << report;
    EXPECT_EQ(les[0], "Au");
    EXPECT_EQ(les[1], added);
    EXPECT_EQ(les[2], "Si");
    const std::vector<ReportLayer> profile = layers(report);
    ASSERT_EQ(profile.size(), 2u) << report;
    EXPECT_NEAR(profile[0].thickness, 30, 1e-3);
    EXPECT_NEAR(profile[0].of("Au"), 100, 1e-3);
    EXPECT_NEAR(profile[0].of(added), 0, 1e-3);
    EXPECT_NEAR(profile[1].thickness, 10000, 1e-3);
    EXPECT_NEAR(profile[1].of(added), 0, 1e-3);
    EXPECT_NEAR(profile[1].of("Si"), 100, 1e-3);
}

// The structure editor on rbs-au-si: layer roughness (model 1, dX 50) or spherical inclusions
// added and saved. qvr.prf gets the columns the structure now asks for at that save, keeping
// its layers, and the engine runs on it.
TEST_F(StructureFilesProgramTest, RoughnessOrInclusionsSavedGiveTheProfileTheirColumns) {
    for (const bool roughness : {true, false}) {
        SCOPED_TRACE(roughness ? "roughness" : "inclusions");
        if (roughness) {
            copyExampleRun("rbs-au-si");
            start();
            openBatch("ausi.spc");
        } else {
            // The second case on the same sample with its own files back.
            for (const char* f : {"ausi.str", "qvr.prf", "qvrprf.ord"})
                fs::copy_file(fs::path(exampleRuns()) / "rbs-au-si" / f, fs::path(data) / f,
                              fs::copy_options::overwrite_existing);
            openBatch("ausi.spc");
        }
        const std::size_t from = user.shown.size();
        ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("Samp"));
        vb::DoEvents();
        ASSERT_TRUE(forms::isLoaded<Structure4>()) << boxesSince(from);
        Structure4& editor = forms::the<Structure4>();
        driver.click(editor.Command1(roughness ? 0 : 6));
        ASSERT_TRUE(forms::isLoaded<Structure3>());
        Structure3& window = forms::the<Structure3>();
        if (roughness) {
            driver.click(window.Check2(0));
            retype(window.Text6(1), "50");
        } else {
            driver.select(window.Combo2, 1);
            ASSERT_EQ(window.Combo2.List(1), "SPHERES");
        }
        shot(window, roughness ? "structure-files-roughness.png" : "structure-files-inclusions.png");
        driver.click(window.Command1(1));
        driver.click(editor.Command1(2));
        const std::string structure = file("ausi.str");
        EXPECT_NE(Mod::LowerText(structure).find(roughness ? "rough" : "sphere"), std::string::npos)
            << structure;
        driver.click(editor.Command1(1));

        // Two more columns on each layer, the layers as they were.
        std::istringstream prf(file("qvr.prf"));
        std::string line;
        std::getline(prf, line);
        EXPECT_EQ(vb::Val(line), 2);
        for (const double t : {10.0, 10000.0}) {
            std::getline(prf, line);
            std::istringstream items(line);
            std::vector<double> v;
            for (std::string w; items >> w;) v.push_back(vb::Val(w));
            ASSERT_EQ(v.size(), 5u) << file("qvr.prf");
            EXPECT_EQ(v[0], t);
        }
        ASSERT_EQ(runEngine(), 0) << engineOutput();
        EXPECT_EQ(engineOutput().find("Error while reading prf file"), std::string::npos);
        const std::vector<ReportLayer> profile = layers(file("aus01.res"));
        ASSERT_EQ(profile.size(), 2u) << file("aus01.res");
        EXPECT_NEAR(profile[0].thickness, 10, 1e-3);
        EXPECT_NEAR(profile[0].of("Au"), 100, 1e-3);
        EXPECT_NEAR(profile[1].of("Si"), 100, 1e-3);
    }
}

// The batch's structure file is gone: the toolbar's Structure Editor says so as a missing file
// is said, opens no editor and writes no structure or profile in its place.
TEST_F(StructureFilesProgramTest, AMissingStructureFileIsSaidAndNothingIsWritten) {
    copyExampleRun("rbs-multilayer");
    start();
    openBatch("mlay.spc");
    const std::string profile = file("qvr.prf");
    fs::rename(fs::path(data) / "mlay.str", root / "mlay.str");
    const std::size_t from = user.shown.size();
    ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("Samp"));
    vb::DoEvents();
    ASSERT_EQ(boxCount(from), 1u) << boxesSince(from);
    EXPECT_EQ(user.shown.back().text, "File mlay.str does not exist");
    EXPECT_EQ(user.shown.back().title, "FileExists warning");
    EXPECT_FALSE(forms::isLoaded<Structure4>());
    EXPECT_FALSE(exists("New.str"));
    EXPECT_FALSE(exists("mlay.str"));
    EXPECT_EQ(file("qvr.prf"), profile);
    // The file back, the engine runs the batch as before.
    fs::rename(root / "mlay.str", fs::path(data) / "mlay.str");
    ASSERT_EQ(runEngine(), 0) << engineOutput();
    EXPECT_EQ(layers(file("mla01.res")).size(), 3u);
}

// Right after the start the user opens the periodic table from the LE editor's "Add Element"
// and right-clicks N: the isotope window opens for nitrogen; its 15N goes into the molecule,
// the structure saved names it and the engine reads it.
TEST_F(StructureFilesProgramTest, TheFirstRightClickOnThePeriodicTableOpensTheIsotopeWindow) {
    copyExampleRun("rbs-au-si");
    start();
    openBatch("ausi.spc");
    ASSERT_TRUE(forms::the<Talvo_MDI>().pressButton("Samp"));
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Structure4>());
    Structure4& editor = forms::the<Structure4>();
    driver.click(editor.Command3(3));
    ASSERT_TRUE(forms::isLoaded<Structure5>());
    Structure5& le = forms::the<Structure5>();
    driver.click(le.Command3(2));
    ASSERT_TRUE(forms::isLoaded<PeriodicTableForm>());
    PeriodicTableForm& table = forms::the<PeriodicTableForm>();
    driver.rightClick(table.Check1(6));
    ASSERT_TRUE(forms::isLoaded<Isotope_Form>()) << table.Caption();
    EXPECT_EQ(table.Caption(), "Periodic Table: 14N");
    Isotope_Form& iso = forms::the<Isotope_Form>();
    shot(iso, "structure-files-isotopes-of-nitrogen.png");
    int row = -1;
    for (int i = 0; i < 8; ++i)
        if (iso.Option1(i + 1).Visible() && iso.Label4(i).Caption().find("15") != std::string::npos)
            row = i + 1;
    ASSERT_GE(row, 1);
    driver.click(iso.Option1(row));
    driver.click(iso.Command1);
    EXPECT_FALSE(forms::isLoaded<Isotope_Form>());
    EXPECT_EQ(table.Caption(), "Periodic Table: 15N");
    // The table's OK puts it into the LE's molecule; the LE editor and the structure editor
    // save it, and the engine reads gold with 15N in the first LE, on the profile as it was.
    driver.click(table.Command1);
    ASSERT_NE(le.Text1.Text().find("15N"), std::string::npos) << le.Text1.Text();
    driver.type(le.Text1, "\r");
    driver.click(le.Command2(1));
    driver.click(editor.Command1(2));
    ASSERT_EQ(runEngine(), 0) << engineOutput();
    const std::string report = file("aus01.res");
    EXPECT_NE(report.find("Molecule  1: Au 1 15n"), std::string::npos) << report;
    const std::vector<ReportLayer> profile = layers(report);
    ASSERT_EQ(profile.size(), 2u) << report;
    EXPECT_NEAR(profile[0].thickness, 10, 1e-3);
    EXPECT_NEAR(profile[1].of("Si"), 100, 1e-3);
}

}  // namespace
