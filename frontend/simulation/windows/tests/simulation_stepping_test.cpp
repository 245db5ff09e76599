// The Simulation window's editing commands driven as a user would, on rbs-au-si's gold and
// silicon with profiles of the test's own in place of the example's qvr.prf: steps and their
// switches, link lists, layer commands, Enter in the boxes, labels and the Tools menu, with the
// profile file's writes counted, and one step simulated by the engine in repeat mode.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "frontend/simulation/profile_arrays.hpp"
#include "frontend/simulation/windows/simulate2.hpp"
#include "frontend/simulation/windows/simulation_window.hpp"
#include "frontend/simulation/windows/tests/sim_run.hpp"
#include "frontend/simulation/windows/tests/sim_window_fixture.hpp"

namespace {

namespace fs = std::filesystem;
namespace S = Simulation;

// The mean atomic mass (u) and mean atomic density (1e22 atoms/cm3, from the bulk densities
// 19.32 and 2.329 g/cm3) of equal amounts of gold and silicon.
constexpr double kAuMass = 196.96657, kSiMass = 28.0855;
constexpr double kMeanMass = (kAuMass + kSiMass) / 2;
constexpr double kMeanDensity = (19.32 * 6.02214 / kAuMass * 10 + 2.329 * 6.02214 / kSiMass * 10) / 2;

const char* const kNoLayers =
    "No items selected, no action! (Increase/Decrease layer thickness warning)";
const char* const kNoElements =
    "No items selected, no action! (Increase/Decrease logical element concentration warning)";

class SteppingTest : public sim_test::SimulationWindowTest {
  protected:
    // The window on this profile, the profile's writes counted from then on.
    SimulationForm& open(const std::string& profile) {
        SimulationForm& w = openOnProfile(profile);
        countWrites();
        return w;
    }
    // Another profile in qvr.prf, read by the window's "qvr.prf" button as a user reads a
    // file changed outside; the writes counted afresh.
    void reopen(SimulationForm& w, const std::string& profile) {
        write("qvr.prf", profile);
        driver.click(w.Command1(1));
        writes = 0;
    }
    // Ticks layer lines as the user does (each tick also selects that line).
    void check(forms::ListBox& list, std::initializer_list<int> lines, bool on = true) {
        for (int i : lines) list.setSelected(i - 1, on);
    }
    std::vector<float> thicknesses() const {
        std::vector<float> t;
        for (int r = 1; r <= S::NumLayers; ++r) t.push_back(S::PRFarr(r, 0));
        return t;
    }
};

TEST_F(SteppingTest, ThicknessAndContentSteps) {
    SimulationForm& w = open("3\n100 1 1\n1000 1 1\n300 1 0\n");
    // Every layer steps by layer 1's thickness step when the file has no links.
    enter(w.Text1(1), "150");
    check(w.List1, {1});
    EXPECT_TRUE(w.CopyChecked());
    driver.click(w.Command4(0));
    EXPECT_EQ(thicknesses(), (std::vector<float>{0, 1000, 300})) << "never negative";
    EXPECT_EQ(w.List1.List(0), "0  1  1");

    driver.click(w.Command5(4));
    EXPECT_FALSE(w.Command5(4).Visible());
    EXPECT_TRUE(w.Command5(5).Visible());
    EXPECT_EQ(w.Command4(0).Caption(), "Increase Layer Thickness");
    check(w.List1, {1}, false);
    check(w.List1, {2});
    // Layer 2 on a step of its own (the left ":="), of 100.
    driver.click(w.Label1(4));
    enter(w.Text1(1), "100");
    driver.click(w.Command4(0));
    EXPECT_FLOAT_EQ(S::PRFarr(2, 0), 1100);
    EXPECT_EQ(w.List1.List(1), "1100  1  1");
    EXPECT_TRUE(w.List1.Selected(1)) << "still checked";
    EXPECT_EQ(w.List1.ListIndex(), 1);
    EXPECT_EQ(w.Text1(0).Text(), "1100");
    EXPECT_EQ(writes, 0) << "stopped: no simulation";
    shot(w, "simulation_step.png");
    driver.click(w.Command5(5));
    EXPECT_EQ(w.Command4(0).Caption(), "Decrease Layer Thickness");
    EXPECT_TRUE(w.Command5(4).Visible());

    // Nothing checked: the box, nothing changes.
    check(w.List1, {2}, false);
    driver.boxes.answerBox(vb::vbOK, kNoLayers);
    driver.click(w.Command4(0));
    EXPECT_EQ(thicknesses(), (std::vector<float>{0, 1100, 300}));
    // Layers checked, no element: its box.
    check(w.List1, {3});
    driver.boxes.answerBox(vb::vbOK, kNoElements);
    driver.click(w.Command4(1));
    // Element 1 up by its step in layer 3: layer 1's, 10 mol% of its amounts 1 + 1, 0.2 raw.
    check(w.List2, {1});
    driver.click(w.Command5(6));
    EXPECT_EQ(w.Command4(1).Caption(), "Increase Log Elt content");
    driver.click(w.Command4(1));
    EXPECT_FLOAT_EQ(S::PRFarr(3, 1), 1.2f);
    EXPECT_FLOAT_EQ(S::PRFarr(3, 2), 0) << "not checked";
    EXPECT_EQ(w.List1.List(2), "300  1.20  0");
    for (const auto& b : driver.boxes.boxes) EXPECT_EQ(b.title, "Talvo") << "no title of their own";

    // Invert and clear act on their own list.
    driver.click(w.Command2(0));
    EXPECT_TRUE(w.List1.Selected(0));
    EXPECT_FALSE(w.List1.Selected(2));
    EXPECT_TRUE(w.List2.Selected(0)) << "the element checks stay";
    EXPECT_EQ(w.List1.ListIndex(), 2) << "the highlight stays";
    driver.click(w.Command2(1));
    EXPECT_EQ(w.List1.SelCount(), 0);
    EXPECT_EQ(w.List2.SelCount(), 1);
    driver.click(w.Command2(2));
    EXPECT_FALSE(w.List2.Selected(0));
    EXPECT_TRUE(w.List2.Selected(1));
    driver.click(w.Command2(3));
    EXPECT_EQ(w.List2.SelCount(), 0);
}

TEST_F(SteppingTest, FixSwitchesAndTheActiveState) {
    SimulationForm& w = open("2\n100 1 1\n1000 1 1\n");
    EXPECT_EQ(w.Command4(2).Caption(), "NoFix");
    EXPECT_EQ(w.Command4(2).ToolTipText(),
              "Change the thicknesses of checked layers as specified in Step Size window");
    driver.boxes.answerBox(vb::vbOK, "Fix not implemented yet");
    driver.click(w.Command4(2));
    EXPECT_EQ(w.Command4(2).Caption(), "Fix");
    EXPECT_EQ(w.Command4(2).ToolTipText(),
              "Change only the thicknesses of selected layer,  keeping total thickness of "
              "checked layers constant");
    driver.boxes.answerBox(vb::vbOK, "Fix not implemented yet");
    driver.click(w.Command4(3));
    EXPECT_EQ(w.Command4(3).Caption(), "Fix");
    EXPECT_EQ(w.Command4(3).ToolTipText(),
              "Change only the mol% of selected logical element keeping constant the proportion "
              "of checked logical elements taken together");

    // Active: a fixed step changes nothing but still simulates once.
    driver.click(w.Command3(3));
    ASSERT_EQ(w.Command4(0).BackColor(), SimulationForm::kActionColor);
    check(w.List1, {2});
    driver.boxes.answerBox(vb::vbOK, "Fix not implemented yet");
    driver.click(w.Command4(0));
    EXPECT_EQ(thicknesses(), (std::vector<float>{100, 1000}));
    EXPECT_EQ(writes, 1) << "Simulate wrote the profile";
    EXPECT_EQ(read("talk.w"), "r\n");

    driver.click(w.Command4(2));
    EXPECT_EQ(w.Command4(2).Caption(), "NoFix");
    driver.click(w.Command4(3));
    // Elements checked, no layer: nothing changes, no box, and Simulate runs.
    check(w.List1, {2}, false);
    check(w.List2, {2});
    driver.click(w.Command4(1));
    EXPECT_EQ(writes, 2);
    EXPECT_FLOAT_EQ(S::PRFarr(2, 2), 1);
}

TEST_F(SteppingTest, LinkListsAndTheirShortcuts) {
    SimulationForm& w = open(
        "3\n100 1 1\n200 1 1\n300 1 1\n \nPRFarrSS:  the step size array\n10 1 2\n20 3 4\n30 5 "
        "6\n \nPRFarrEq:  the flags array for linking array element step sizes\n1 1 2\n2 2 2\n3 "
        "3 2\n");
    int p = 2;
    w.SelList1(p);
    ASSERT_EQ(w.Combo1(0).ListIndex(), 3);
    ASSERT_TRUE(w.Text1(1).Enabled());
    // "All Eq This": every layer on layer 1's step, layer 3's box closed.
    driver.select(w.Combo1(0), 0);
    EXPECT_EQ(w.Combo1(0).ListIndex(), 1);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_FLOAT_EQ(S::PRFarrEq(r, 0), 1) << r;
        EXPECT_FLOAT_EQ(S::PRFarrSS(r, 0), 10) << r;
    }
    EXPECT_FALSE(w.Text1(1).Enabled());
    EXPECT_EQ(w.Text1(1).Text(), "10");
    // The left ":=": layer 3 on its own step again; the right one: every layer on its own.
    driver.click(w.Label1(4));
    EXPECT_FLOAT_EQ(S::PRFarrEq(3, 0), 3);
    EXPECT_FLOAT_EQ(S::PRFarrEq(2, 0), 1);
    EXPECT_EQ(S::SelLayer, 3);
    EXPECT_TRUE(w.Text1(1).Enabled());
    p = 1;
    w.SelList1(p);
    driver.rightClick(w.Label1(4));
    for (int r = 1; r <= 3; ++r) EXPECT_FLOAT_EQ(S::PRFarrEq(r, 0), r) << r;
    EXPECT_EQ(S::SelLayer, 2) << "the remembered layer";
    EXPECT_EQ(w.List1.ListIndex(), 1);

    // The element list with element 1 selected links nothing.
    int e = 0;
    w.SelList2(e);
    const vb::Array2D<float> before = S::PRFarrEq;
    forms::ComboBox& elementLink = w.Combo1(1);
    ASSERT_TRUE(elementLink.Enabled());
    elementLink.setEnabled(false);
    elementLink.setListIndex(0);
    elementLink.setEnabled(true);
    elementLink.setListIndex(1);
    for (int k = 0; k <= 2; ++k) EXPECT_FLOAT_EQ(S::PRFarrEq(2, k), before(2, k)) << k;
    struct Tip {
        int index;
        const char* start;
    };
    for (const Tip t :
         {Tip{4, "You can make the step size for this layer equal"},
          Tip{10, "You can make the step sizes for logical elements in this layer equal"},
          Tip{5, "You can make the step size for this logical element equal"}}) {
        EXPECT_EQ(w.Label1(t.index).Caption(), ":=");
        EXPECT_TRUE(w.Label1(t.index).ToolTipText().starts_with(t.start)) << t.index;
    }
}

TEST_F(SteppingTest, DeleteAndAdd) {
    const char* five = "5\n100 1 1\n200 1 1\n300 1 1\n400 1 1\n500 1 1\n";
    SimulationForm& w = open(five);
    int p = 2;
    w.SelList1(p);
    driver.click(w.Command5(0));
    EXPECT_EQ(thicknesses(), (std::vector<float>{100, 200, 400, 500}));
    EXPECT_EQ(S::SelLayer, 3) << "the old layer 4";
    EXPECT_EQ(w.List1.ListCount(), 4);
    EXPECT_EQ(w.List1.List(2), "400  1  1");
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(read("qvr.prf").substr(0, 2), "4\n");

    // Above: the layer above is selected.
    driver.click(w.Command5(3));
    EXPECT_TRUE(w.Above());
    EXPECT_EQ(w.Command5(1).Caption(), "Add Layer Above");
    EXPECT_EQ(w.Command5(0).Caption(), "Delete Layer");
    EXPECT_TRUE(w.Command5(2).Visible());
    EXPECT_FALSE(w.Command5(3).Visible());
    driver.click(w.Command5(0));
    EXPECT_EQ(thicknesses(), (std::vector<float>{100, 200, 500}));
    EXPECT_EQ(S::SelLayer, 2);

    // Copy-checked delete of layers 2 and 4 of 5, from the bottom up.
    driver.click(w.Command5(2));
    reopen(w, five);
    SimulationForm& v = w;
    check(v.List1, {2, 4});
    EXPECT_EQ(v.Command5(0).Caption(), "Delete Layers");
    EXPECT_EQ(v.Command5(0).ToolTipText(), "Delete checked layers");
    driver.click(v.Command5(0));
    EXPECT_EQ(thicknesses(), (std::vector<float>{100, 300, 500}));
    EXPECT_EQ(writes, 2);
    // Every layer checked: the first stays.
    check(v.List1, {1, 2, 3});
    driver.click(v.Command5(0));
    EXPECT_EQ(thicknesses(), (std::vector<float>{100}));
    driver.boxes.answerBox(vb::vbOK, "Can't delete the last layer!");
    driver.click(v.Command5(0));
    EXPECT_EQ(S::NumLayers, 1);

    // Add on one layer: two equal layers, the upper selected.
    check(v.List1, {1}, false);
    EXPECT_FALSE(v.CopyChecked());
    EXPECT_EQ(v.Command5(1).Caption(), "Add Layer Below");
    writes = 0;
    driver.click(v.Command5(1));
    EXPECT_EQ(thicknesses(), (std::vector<float>{100, 100}));
    EXPECT_EQ(v.List1.ListCount(), 2);
    EXPECT_EQ(v.List1.List(1), "100  1  1");
    EXPECT_EQ(S::SelLayer, 1);
    EXPECT_EQ(writes, 1);

    // "^C" on its own.
    driver.click(v.Command7);
    EXPECT_EQ(v.Command5(0).Caption(), "Delete Layers");
    EXPECT_EQ(v.Command5(1).Caption(), "Add Layers Below");
    EXPECT_EQ(v.Command5(1).ToolTipText(),
              "Add checked layers below the selected layer.  The added layers are copied from "
              "the checked layers.");
    driver.click(v.Command7);
    EXPECT_EQ(v.Command5(0).Caption(), "Delete Layer");
    EXPECT_EQ(v.Command5(0).ToolTipText(), "Delete selected layer");
}

TEST_F(SteppingTest, CopyCheckedAddBelowAndAbove) {
    const char* three = "3\n100 1 0\n200 1 1\n300 0 1\n";
    SimulationForm& w = open(three);
    for (bool above : {false, true}) {
        reopen(w, three);
        if (above) driver.click(w.Command5(3));
        check(w.List1, {1, 3});
        driver.select(w.List1, 1);
        ASSERT_EQ(S::SelLayer, 2);
        ASSERT_TRUE(w.CopyChecked());
        writes = 0;
        driver.click(w.Command5(1));
        const std::vector<float> expected = above ? std::vector<float>{100, 100, 300, 200, 300}
                                                  : std::vector<float>{100, 200, 100, 300, 300};
        EXPECT_EQ(thicknesses(), expected) << above;
        EXPECT_EQ(writes, 2);
        EXPECT_FLOAT_EQ(S::PRFarr(above ? 3 : 4, 1), 0) << "the copy of layer 3";
        EXPECT_EQ(S::SelLayer, above ? 4 : 2) << "the layer the copies went beside";
        ASSERT_EQ(w.List1.ListCount(), 5);
        for (int r = 1; r <= 5; ++r)
            EXPECT_EQ(w.List1.List(r - 1).substr(0, 3), std::to_string(int(expected[r - 1])));
    }
}

TEST_F(SteppingTest, SplitAndJoin) {
    SimulationForm& w = open("4\n50 1 1\n1000 2 1\n100 1 1\n300 5 0\n");
    int p = 1;
    w.SelList1(p);
    driver.click(w.Command8);
    EXPECT_EQ(thicknesses(), (std::vector<float>{50, 500, 500, 100, 300}));
    EXPECT_EQ(S::SelLayer, 3) << "the lower half";
    for (int c = 1; c <= 2; ++c) {
        EXPECT_FLOAT_EQ(S::PRFarr(3, c), S::PRFarr(2, c));
        EXPECT_FLOAT_EQ(S::PRFarrSS(3, c), S::PRFarrSS(2, c));
    }
    EXPECT_FLOAT_EQ(S::PRFarrEq(3, 0), 1);

    // Join with one checked layer, with two apart, then layers 1, 4 and 5: only 4 and 5,
    // whatever the display shows.
    check(w.List1, {1});
    driver.boxes.answerBox(vb::vbOK, "You must have more than one checked layers to join!");
    driver.rightClick(w.Command8);
    check(w.List1, {3});
    driver.boxes.answerBox(vb::vbOK,
                         "You must have at least one pair of contiguous checked layers to join!");
    driver.rightClick(w.Command8);
    EXPECT_EQ(S::NumLayers, 5);
    check(w.List1, {3}, false);
    check(w.List1, {4, 5});
    p = 4;
    w.SelList1(p);
    w.ThicknessType(2, 0);
    w.ThicknessType(2, 0);
    ASSERT_EQ(w.Label1(2).Caption(), "wt%");
    writes = 0;
    driver.rightClick(w.Command8);
    EXPECT_EQ(thicknesses(), (std::vector<float>{50, 500, 500, 400}));
    EXPECT_FLOAT_EQ(S::PRFarr(4, 1), 87.5f);
    EXPECT_FLOAT_EQ(S::PRFarr(4, 2), 12.5f);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(S::SelLayer, 4) << "in the joined layer";
    EXPECT_TRUE(w.List1.Selected(0)) << "the other checks kept";
    EXPECT_FALSE(w.List1.Selected(3));
    EXPECT_EQ(w.List1.List(3), "400  87.5  12.5");

    // Split of checked layers 1 and 3: each in two, the selection on its layer.
    check(w.List1, {3});
    int q = 3;
    w.SelList1(q);
    driver.click(w.Command8);
    EXPECT_EQ(thicknesses(), (std::vector<float>{25, 25, 500, 250, 250, 400}));
    EXPECT_EQ(S::SelLayer, 6);
    EXPECT_EQ(w.List1.SelCount(), 0);
}

// The boxes of a structure with a layer roughness model, on a profile whose third layer
// steps with the second.
TEST_F(SteppingTest, EntryInTheBoxes) {
    copyExampleRun("rbs-au-si");
    write("ausi.str", read("ausi.str") + "roughness gauss\n1 0 0\n0 0\n0 0\n0 0\n");
    write("qvr.prf",
          "3\n1000 1 1 0\n500 1 1 0\n200 1 1 0\n \nPRFarrSS:  the step size array\n100 0.2 0.2\n"
          "100 0.2 0.2\n100 0.2 0.2\n \nPRFarrEq:  the flags array for linking array element "
          "step sizes\n1 1 2\n2 1 2\n2 1 2\n");
    startOn("ausi.spc");
    SimulationForm& w = simTool();
    countWrites();
    ASSERT_TRUE(w.Text1(3).Visible());
    // Roughness 80 % of 1000: 50 %, 500.
    enter(w.Text1(3), "80");
    EXPECT_EQ(w.Text1(3).Text(), "50");
    EXPECT_FLOAT_EQ(S::PRFarr(1, 3), 500);
    EXPECT_EQ(writes, 1);
    // Thickness: the line replaced where it was, selected, written once.
    check(w.List1, {3});
    writes = 0;
    enter(w.Text1(0), "2000");
    EXPECT_FLOAT_EQ(S::PRFarr(3, 0), 2000);
    EXPECT_EQ(w.List1.List(2), "2000  1  1  0");
    EXPECT_EQ(w.List1.ListIndex(), 2);
    EXPECT_TRUE(w.List1.Selected(2));
    EXPECT_EQ(writes, 1);
    EXPECT_NE(read("qvr.prf").find("\n2000  1  1  0"), std::string::npos);
    // Any other key: only the box's text.
    driver.type(w.Text1(0), "5");
    EXPECT_EQ(w.Text1(0).Text(), "20005");
    EXPECT_FLOAT_EQ(S::PRFarr(3, 0), 2000);
    EXPECT_EQ(writes, 1);

    // In ug/cm2 at the mean mass of gold and silicon (1 TFU of mass M u is M/6.022 e-8 g);
    // the step in nm at their mean density reaches layer 3, linked to layer 2.
    int p = 1;
    w.SelList1(p);
    driver.click(w.Label1(0));
    EXPECT_EQ(w.Label1(0).Caption(), "Thickness ug");
    enter(w.Text1(0), "2000");
    EXPECT_NEAR(S::PRFarr(2, 0), 2000 / 0.0166053886 / kMeanMass * 10, 0.5);
    w.SelList1(p);
    driver.rightClick(w.Label1(1));
    EXPECT_EQ(w.Label1(1).Caption(), "Step Size nm");
    writes = 0;
    enter(w.Text1(1), "2");
    EXPECT_NEAR(S::PRFarrSS(2, 0), 2 * kMeanDensity, 0.005 * 2 * kMeanDensity);
    EXPECT_FLOAT_EQ(S::PRFarrSS(3, 0), S::PRFarrSS(2, 0));
    EXPECT_FLOAT_EQ(S::PRFarrSS(1, 0), 100) << "layer 1 steps on its own";
    EXPECT_EQ(writes, 0) << "a step is not written";

    // Composition in mol%, then all zeros; wt% with a massless element stores nothing.
    driver.click(w.Label1(2));
    EXPECT_EQ(w.Label1(2).Caption(), "mol%");
    enter(w.Text1(2), "60 40");
    EXPECT_FLOAT_EQ(S::PRFarr(2, 1), 60);
    EXPECT_FLOAT_EQ(S::PRFarr(2, 2), 40);
    EXPECT_EQ(w.List1.List(1).substr(w.List1.List(1).find(' ')), " 60 40 0 0");
    enter(w.Text1(2), "0 0");
    EXPECT_FLOAT_EQ(S::PRFarr(2, 0), 0);
    EXPECT_EQ(w.Text1(0).Text(), "0");

    // Field 4 in mol%: 5 mol% of a layer whose amounts sum to 200 is 10 raw.
    driver.click(w.Label1(2));
    driver.click(w.Label1(2));
    ASSERT_EQ(w.Label1(2).Caption(), "raw");
    p = 2;
    w.SelList1(p);
    enter(w.Text1(2), "150 50");
    ASSERT_FLOAT_EQ(S::PRFarr(3, 1), 150);
    int e = 0;
    w.SelList2(e);
    ASSERT_TRUE(w.Text1(4).Enabled());
    enter(w.Text1(4), "5");
    EXPECT_FLOAT_EQ(S::PRFarrSS(3, 1), 10);
    driver.click(w.Label1(6));
    EXPECT_EQ(w.Label1(6).Caption(), "Step Size: raw");
    EXPECT_EQ(w.Text1(4).Text(), "10");
    driver.click(w.Label1(6));
    EXPECT_EQ(w.Label1(6).Caption(), "Step Size: mol%");
    EXPECT_EQ(w.Label1(6).ToolTipText(),
              "Size of step (in mol%) when stoichiometry of layer is changed.  Can be < 0.  "
              "Click to switch to 'raw' values.");
}

TEST_F(SteppingTest, UnitLabelsCycle) {
    SimulationForm& w = open("1\n1000 1 1\n");
    for (int i = 0; i < 3; ++i) driver.click(w.Label1(0));
    EXPECT_EQ(w.Label1(0).Caption(), "Thickness TFU");
    driver.rightClick(w.Label1(0));
    EXPECT_EQ(w.Label1(0).Caption(), "Thickness nm");
    EXPECT_NEAR(std::atof(w.Text1(0).Text().c_str()), 1000 / kMeanDensity, 0.005 * 1000 / kMeanDensity)
        << "1000 TFU at the mean density: " << w.Text1(0).Text();
}

// The sample's profile a folder that can be neither written nor read, with the run set-up's
// "profile from the sample's file" (a plain value).
TEST_F(SteppingTest, EnterWithoutAProfileDoesNothing) {
    copyExampleRun("rbs-au-si");
    for (const char* f : {"qvr.prf", "aus01.prf", "aus01.res"}) fs::remove(fs::path(data) / f);
    fs::create_directories(fs::path(data) / "aus01.prf" / "inside");
    startOn("ausi.spc");
    Mod::Techen.FromQVRprf = 0;
    driver.boxes.answerBox(vb::vbOK, "writePRFs error for filename 'aus01.prf");
    driver.boxes.answerBox(vb::vbOK, "ReadPRF error in file ' '");
    SimulationForm& w = simTool();
    for (int i = 0; i < 5; ++i) enter(w.Text1(i), "7");
    driver.click(w.Command4(0));
    driver.click(w.Command5(1));
    EXPECT_EQ(w.List1.ListCount(), 0);
}

TEST_F(SteppingTest, ToolsMenuAndLabels) {
    SimulationForm& w = open("2\n5000 1 1\n300 1 4\n");
    forms::Menu* tools = w.findMenu("mnuTools");
    ASSERT_NE(tools, nullptr);
    struct Item {
        const char* name;
        const char* caption;
    };
    for (const Item i : {Item{"mnuSigFigsMore", "&More significant figures"},
                         Item{"mnuSigFigsLess", "&Less significant figures"},
                         Item{"mnuMoreSpaces", "M&ore Spaces"}, Item{"mnuLessSpaces", "L&ess Spaces"},
                         Item{"mnuSetDefaultTextbox", "Set current Textboxes as defaul"}})
        EXPECT_EQ(tools->find(i.name)->Caption(), i.caption);
    // 5000 TFU at the mean density of gold and silicon is some 917 nm: plain from d = 1 down,
    // then exponent form with one figure.
    driver.rightClick(w.Label1(0));
    ASSERT_EQ(w.Label1(0).Caption(), "Thickness nm");
    ASSERT_TRUE(tools->find("mnuSigFigsMore")->choose());
    EXPECT_EQ(S::Decimals, 4);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(tools->find("mnuSigFigsLess")->choose());
    EXPECT_EQ(S::Decimals, 1);
    ASSERT_TRUE(tools->find("mnuSigFigsLess")->choose());
    EXPECT_EQ(S::Decimals, 0);
    const double nm = 5000 / kMeanDensity;
    // The program's atomic densities are the published ones to half a percent.
    EXPECT_NEAR(std::atof(w.Text1(0).Text().c_str()), nm, nm * 0.005) << w.Text1(0).Text();
    ASSERT_TRUE(tools->find("mnuSigFigsLess")->choose());
    EXPECT_EQ(w.Text1(0).Text(), std::to_string(static_cast<int>(std::lround(nm / 100))) + ".e+02");
    // Spaces: the composition box in mol% takes the new separator.
    driver.click(w.Label1(2));
    int p = 1;
    w.SelList1(p);
    EXPECT_EQ(w.Text1(2).Text(), "2.e+01  8.e+01");
    ASSERT_TRUE(tools->find("mnuMoreSpaces")->choose());
    EXPECT_EQ(w.Text1(2).Text(), "2.e+01   8.e+01");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(tools->find("mnuLessSpaces")->choose());
    EXPECT_EQ(S::Separator, "");
    ASSERT_TRUE(tools->find("mnuLessSpaces")->choose());
    EXPECT_EQ(S::Separator, " ");
    EXPECT_EQ(w.Text1(2).Text(), "2.e+01 8.e+01");

    // Defaults from the boxes, which "C" then uses (written with plain numbers).
    ASSERT_TRUE(tools->find("mnuSigFigsLess")->choose());
    w.Text1(0).setText("777");
    ASSERT_TRUE(tools->find("mnuSetDefaultTextbox")->choose());
    EXPECT_EQ(S::DefaultTexts[0], "777");
    driver.click(w.Command6(5));
    EXPECT_FLOAT_EQ(S::PRFarr(1, 0), 777);

    // "S" shows and hides the hand-shake window; "99" counts the engines started here.
    EXPECT_EQ(w.Label3.ToolTipText(), "Rep-Sim window visible or not (toggle)");
    ASSERT_FALSE(forms::the<Simulate2>().Visible());
    driver.click(w.Label3);
    EXPECT_TRUE(forms::the<Simulate2>().Visible());
    driver.click(w.Label3);
    EXPECT_FALSE(forms::the<Simulate2>().Visible());
    EXPECT_EQ(w.Label4.ToolTipText(),
              "Number of instances of QVR.EXE currently running in memory (click to update)");
    driver.click(w.Command3(3));
    driver.click(w.Command3(0));
    ASSERT_NE(w.QVRprocNumber(), 0) << read("QVRDOS.out");
    w.Label4.setCaption("99");
    driver.click(w.Label4);
    EXPECT_EQ(w.Label4.Caption(), "1");
}

class SteppingRunTest : public SteppingTest {};

// One step while active starts the engine on the stepped profile, and the engine simulates
// once: its log names one reading of the profile, and the plot holds the spectrum it wrote.
TEST_F(SteppingRunTest, OneActiveStepSimulatesOnce) {
    SimulationForm& w = open("1\n1000 1 1\n");
    driver.click(w.Command3(3));
    check(w.List1, {1});
    driver.click(w.Command5(4));
    driver.click(w.Command4(0));
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(read("qvr.prf").substr(0, 8), "1\n1100  ");
    ASSERT_NE(w.QVRprocNumber(), 0) << read("QVRDOS.out");
    ASSERT_TRUE(runUntil([&] {
        return w.Label2.Caption() == Simulation::Lbl2Cap(3) && plotHolds("ausf0101.dat");
    })) << read("QVRDOS.out");
    // The program left to run a while: nothing more to simulate.
    runUntil([] { return false; }, 3000);
    driver.click(w.Command3(2));
    ASSERT_TRUE(runUntil([] { return !engineRuns(); }, 30000)) << read("QVRDOS.out");
    EXPECT_EQ(profileReads("aus01.log"), 1) << "one simulation";
}

}  // namespace
