// The logical element editor as a user reaches it on the shipped multilayer (the batch opened,
// Structure > "&Edit Structure", "Edit Molecule"), driven by clicks and keys on its lists: a
// row of a value list clicked shows its value and moves the names, Enter in the value box
// changes that row only, and the structure saved is the one our engine then reports.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/forms/testing/layout_check.hpp"
#include "frontend/forms/testing/list_check.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/platform/process.hpp"
#include "frontend/structure/windows/structure4.hpp"
#include "frontend/structure/windows/structure5.hpp"

namespace {

namespace fs = std::filesystem;
constexpr int kReturn = 0x01000004;  // the Enter key's Qt code

class Structure5OnExample : public window_test::WindowTest {
  protected:
    // The multilayer's batch, its structure editor and, from it, this window on the LE the
    // editor shows.
    Structure5& openOnMultilayer() {
        startOnExample("rbs-multilayer", "mlay.spc");
        EXPECT_TRUE(choose(forms::the<QVRcontrol>(), "mnuEditStructure"));
        EXPECT_TRUE(forms::isLoaded<Structure4>());
        driver.click(forms::the<Structure4>().Command3(3));  // "Edit Molecule"
        EXPECT_TRUE(forms::isLoaded<Structure5>());
        return forms::the<Structure5>();
    }
    // The LE of the entry of the LE list, its molecule text typed over and taken with Enter.
    void makeMolecule(Structure5& w, int le, const std::string& text) {
        driver.select(w.Combo2, le);
        ASSERT_EQ(w.Combo2.ListIndex(), le);
        w.Text1.setSelStart(0);
        w.Text1.setSelLength(static_cast<int>(w.Text1.Text().size()));
        driver.type(w.Text1, text);
        driver.key(w.Text1, kReturn, 0, "\r");
    }
    void overtype(forms::TextBox& box, const std::string& text) {
        box.setSelStart(0);
        box.setSelLength(static_cast<int>(box.Text().size()));
        driver.type(box, text);
    }
    static std::vector<std::string> rows(const forms::ListBox& l) {
        std::vector<std::string> out;
        for (int i = 0; i < l.ListCount(); ++i) out.push_back(l.List(i));
        return out;
    }
    static std::vector<std::vector<std::string>> lineWords(const std::string& text) {
        std::vector<std::vector<std::string>> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            out.emplace_back();
            for (std::string w; words >> w;) out.back().push_back(w);
        }
        return out;
    }
    // Our engine on the data folder with the example's own arguments; its report.
    std::string runEngine() {
        EXPECT_EQ(runEngineWithExampleArgs(), 0);
        return read("mla01.res");
    }
    // The lines of the report's entry for LE n ("Element  n: ..." or "Molecule  n: ..." up to
    // the blank line after it).
    static std::string reportEntry(const std::string& report, int n) {
        std::istringstream in(report);
        std::string out;
        bool inside = false;
        for (std::string line; std::getline(in, line);) {
            const std::string tag = " " + std::to_string(n) + ": ";
            if (!inside && (line.rfind("  Element " + tag, 0) == 0 || line.rfind("  Molecule " + tag, 0) == 0))
                inside = true;
            else if (inside && line.find_first_not_of(" \r") == std::string::npos)
                break;
            if (inside) out += line.substr(0, line.find_last_not_of(" \r") + 1) + "\n";
        }
        return out;
    }
    // The at.% the report gives an element of an entry.
    static double atomicPercent(const std::string& entry, const std::string& symbol) {
        std::istringstream in(entry);
        for (std::string line; std::getline(in, line);) {
            std::istringstream row(line);
            std::string s, colon;
            double v = 0;
            if (row >> s >> colon >> v && s == symbol && colon == ":") return v;
        }
        return -1;
    }
};

TEST_F(Structure5OnExample, ARowOfTheAmountListShowsItsValueAndEnterChangesThatRowOnly) {
    Structure5& w = openOnMultilayer();
    makeMolecule(w, 3, "Ti 1 O 2");
    ASSERT_EQ(rows(w.List1(0)), (std::vector<std::string>{"Ti", "O"}));
    ASSERT_EQ(rows(w.List1(1)), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(w.Text2(1).Text(), "1");

    driver.select(w.List1(1), 1);
    EXPECT_EQ(w.List1(1).ListIndex(), 1);
    EXPECT_EQ(w.Text2(1).Text(), "2") << "the clicked row's value";
    EXPECT_EQ(w.List1(0).ListIndex(), 1) << "the names follow";
    EXPECT_EQ(w.List1(0).Text(), "O");
    EXPECT_EQ(w.Command5.Visible(), w.List1(2).ListIndex() >= 0 && w.List1(2).Selected(w.List1(2).ListIndex()));

    overtype(w.Text2(1), "1.6");
    driver.key(w.Text2(1), kReturn, 0, "\r");
    EXPECT_EQ(rows(w.List1(1)), (std::vector<std::string>{"1", "1.6"})) << "that row only";
    EXPECT_EQ(w.Text1.Text(), "Ti 1 O 1.6");

    // The first row clicked again: its own value, the first name.
    driver.select(w.List1(1), 0);
    EXPECT_EQ(w.Text2(1).Text(), "1");
    EXPECT_EQ(w.List1(0).ListIndex(), 0);

    const std::string before = read("mlay.str");
    driver.click(w.Command2(1));  // "Save and Exit"
    ASSERT_FALSE(forms::isLoaded<Structure5>());
    driver.click(forms::the<Structure4>().Command1(2));  // exit saving the structure file
    const std::string saved = read("mlay.str");
    ASSERT_NE(saved, before);
    // The saved file holds the molecule in place of Ti, every other line as it was (the
    // editor writes its own spacing).
    const std::vector<std::vector<std::string>> was = lineWords(before), now = lineWords(saved);
    ASSERT_EQ(now.size(), was.size());
    for (std::size_t i = 0; i < was.size(); ++i)
        if (was[i] == std::vector<std::string>{"Ti"})
            EXPECT_EQ(now[i], (std::vector<std::string>{"Ti", "1", "O", "1.6"}));
        else
            EXPECT_EQ(now[i], was[i]) << "line " << i + 1;

    const std::string report = runEngine();
    const std::string ti = reportEntry(report, 3);
    EXPECT_EQ(ti.rfind("  Molecule  3: Ti 1 ", 0), 0u) << report;
    // One Ti to 1.6 O: 1/2.6 and 1.6/2.6 of the atoms.
    EXPECT_NEAR(atomicPercent(ti, "Ti"), 100.0 / 2.6, 1e-4) << ti;
    EXPECT_NEAR(atomicPercent(ti, "O"), 160.0 / 2.6, 1e-4) << ti;
    for (auto [n, symbol] : std::vector<std::pair<int, std::string>>{{1, "Au"}, {2, "Ag"}, {4, "O"}, {5, "N"}, {6, "Si"}})
        EXPECT_EQ(reportEntry(report, n).rfind("  Element  " + std::to_string(n) + ": " + symbol + "\n", 0), 0u)
            << report;
}

TEST_F(Structure5OnExample, AClickOnAListFrameLetsTheListsBeChosenAgain) {
    Structure5& w = openOnMultilayer();
    w.Combo1.setEnabled(false);
    w.Combo2.setEnabled(false);
    forms::Frame& les = w.Frame1(1);
    // On the frame below its list box.
    driver.clickAt(les, static_cast<int>(les.Width() / 15 / 2), static_cast<int>(les.Height() / 15) - 5);
    EXPECT_TRUE(w.Combo1.Enabled());
    EXPECT_TRUE(w.Combo2.Enabled());
    driver.select(w.Combo2, 2);
    EXPECT_EQ(w.Combo2.ListIndex(), 2);
}

TEST_F(Structure5OnExample, TheDensityColumnShowsItsValuesWhole) {
    Structure5& w = openOnMultilayer();
    // A default density of seven digits.
    makeMolecule(w, 3, "Ti 1 O 1.6 N 0.4");
    forms::ListBox& densities = w.List1(2);
    ASSERT_EQ(densities.ListCount(), 1);
    ASSERT_EQ(densities.List(0).size(), 8u) << densities.List(0);
    for (auto [width, height] : std::vector<std::pair<int, int>>{{1600, 1000}, {1280, 800}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        ASSERT_TRUE(forms::testkit::maximiseOnScreen(forms::the<Talvo_MDI>(), width, height));
        vb::DoEvents();
        EXPECT_EQ(forms::testkit::rowsShownCut(densities), std::vector<int>{}) << densities.List(0);
        EXPECT_EQ(forms::testkit::rowsShownCut(w.List1(1)), std::vector<int>{});
        EXPECT_EQ(forms::testkit::screenLayoutFaults(w), std::vector<std::string>{});
        EXPECT_FALSE(forms::testkit::saveScreenshot(
                         w, "structure5-densities-" + std::to_string(width) + ".png")
                         .empty());
    }
}

}  // namespace
