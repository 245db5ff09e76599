// The Simulation window's editing commands driven as a user would: steps and their switches,
// link lists, layer commands, Enter in the boxes, labels and the Tools menu, with the profile
// file's writes counted, and one step simulated by the repeat-mode fake engine.

#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/simulation/profile_arrays.hpp"
#include "frontend/simulation/windows/simulate2.hpp"
#include "frontend/simulation/windows/simulation_window.hpp"
#include "frontend/simulation/windows/tests/sim_run.hpp"
#include "frontend/simulation/windows/tests/sim_window_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using sim_test::LE;
namespace S = Simulation;

using sim_test::Structures;

// Mean mass 20 and mean density 5 for equal amounts.
const LE kLight{"A", 10.0f, 4.0f};
const LE kHeavy{"B", 30.0f, 6.0f};

const char* const kNoLayers =
    "No items selected, no action! (Increase/Decrease layer thickness warning)";
const char* const kNoElements =
    "No items selected, no action! (Increase/Decrease logical element concentration warning)";

class SteppingTest : public sim_test::SimulationWindowTest {
  protected:
    void SetUp() override {
        SimulationWindowTest::SetUp();
        Structures::setStructure({kLight, kHeavy});
    }

    // The window on this profile, the profile's writes counted from then on.
    SimulationForm& open(const std::string& profile) {
        write("QVR.PRF", profile);
        SimulationForm& w = forms::the<SimulationForm>();
        countWrites();
        return w;
    }
    // Counts the writes of the profile file (the same writer writes the structure-plot table).
    void countWrites() {
        S::PRFWriter = [this](const std::string& path, std::string_view text, bool& atOpen) {
            if (fs::path(path).extension() == ".PRF" || fs::path(path).extension() == ".prf")
                ++writes;
            return S::ReplaceWriter(path, text, atOpen);
        };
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
    void enter(forms::TextBox& box, const std::string& text) {
        box.setText(text);
        user.key(box, 0x01000004 /* Qt::Key_Return */, 0, "\r");
    }
    int writes = 0;
};

TEST_F(SteppingTest, ThicknessAndContentSteps) {
    SimulationForm& w = open("3\n100 1 1\n1000 1 1\n300 1 0\n");
    // Every layer steps by layer 1's thickness step when the file has no links.
    S::PRFarrSS(1, 0) = 150;
    check(w.List1, {1});
    EXPECT_TRUE(w.CopyChecked());
    user.click(w.Command4(0));
    EXPECT_EQ(thicknesses(), (std::vector<float>{0, 1000, 300})) << "never negative";
    EXPECT_EQ(w.List1.List(0), "0  1  1");

    user.click(w.Command5(4));
    EXPECT_FALSE(w.Command5(4).Visible());
    EXPECT_TRUE(w.Command5(5).Visible());
    EXPECT_EQ(w.Command4(0).Caption(), "Increase Layer Thickness");
    check(w.List1, {1}, false);
    check(w.List1, {2});
    S::PRFarrSS(2, 0) = 100;
    user.click(w.Command4(0));
    EXPECT_FLOAT_EQ(S::PRFarr(2, 0), 1100);
    EXPECT_EQ(w.List1.List(1), "1100  1  1");
    EXPECT_TRUE(w.List1.Selected(1)) << "still checked";
    EXPECT_EQ(w.List1.ListIndex(), 1);
    EXPECT_EQ(w.Text1(0).Text(), "1100");
    EXPECT_EQ(writes, 0) << "stopped: no simulation";
    shot(w, "simulation_step.png");
    user.click(w.Command5(5));
    EXPECT_EQ(w.Command4(0).Caption(), "Decrease Layer Thickness");
    EXPECT_TRUE(w.Command5(4).Visible());

    // Nothing checked: the box, nothing changes.
    check(w.List1, {2}, false);
    user.boxes.answerBox(vb::vbOK, kNoLayers);
    user.click(w.Command4(0));
    EXPECT_EQ(thicknesses(), (std::vector<float>{0, 1100, 300}));
    // Layers checked, no element: its box.
    check(w.List1, {3});
    user.boxes.answerBox(vb::vbOK, kNoElements);
    user.click(w.Command4(1));
    // Element 1 up by its step in layer 3: layer 1's, 10 mol% of its amounts 1 + 1, 0.2 raw.
    check(w.List2, {1});
    user.click(w.Command5(6));
    EXPECT_EQ(w.Command4(1).Caption(), "Increase Log Elt content");
    user.click(w.Command4(1));
    EXPECT_FLOAT_EQ(S::PRFarr(3, 1), 1.2f);
    EXPECT_FLOAT_EQ(S::PRFarr(3, 2), 0) << "not checked";
    EXPECT_EQ(w.List1.List(2), "300  1.20  0");
    for (const auto& b : user.boxes.boxes) EXPECT_EQ(b.title, "Talvo") << "no title of their own";

    // Invert and clear act on their own list.
    user.click(w.Command2(0));
    EXPECT_TRUE(w.List1.Selected(0));
    EXPECT_FALSE(w.List1.Selected(2));
    EXPECT_TRUE(w.List2.Selected(0)) << "the element checks stay";
    EXPECT_EQ(w.List1.ListIndex(), 2) << "the highlight stays";
    user.click(w.Command2(1));
    EXPECT_EQ(w.List1.SelCount(), 0);
    EXPECT_EQ(w.List2.SelCount(), 1);
    user.click(w.Command2(2));
    EXPECT_FALSE(w.List2.Selected(0));
    EXPECT_TRUE(w.List2.Selected(1));
    user.click(w.Command2(3));
    EXPECT_EQ(w.List2.SelCount(), 0);
}

TEST_F(SteppingTest, FixSwitchesAndTheActiveState) {
    SimulationForm& w = open("2\n100 1 1\n1000 1 1\n");
    EXPECT_EQ(w.Command4(2).Caption(), "NoFix");
    EXPECT_EQ(w.Command4(2).ToolTipText(),
              "Change the thicknesses of checked layers as specified in Step Size window");
    user.boxes.answerBox(vb::vbOK, "Fix not implemented yet");
    user.click(w.Command4(2));
    EXPECT_EQ(w.Command4(2).Caption(), "Fix");
    EXPECT_EQ(w.Command4(2).ToolTipText(),
              "Change only the thicknesses of selected layer,  keeping total thickness of "
              "checked layers constant");
    user.boxes.answerBox(vb::vbOK, "Fix not implemented yet");
    user.click(w.Command4(3));
    EXPECT_EQ(w.Command4(3).Caption(), "Fix");
    EXPECT_EQ(w.Command4(3).ToolTipText(),
              "Change only the mol% of selected logical element keeping constant the proportion "
              "of checked logical elements taken together");

    // Active: a fixed step changes nothing but still simulates once.
    user.click(w.Command3(3));
    ASSERT_EQ(w.Command4(0).BackColor(), SimulationForm::kActionColor);
    writeStandIn({{}, false, false, true});
    check(w.List1, {2});
    user.boxes.answerBox(vb::vbOK, "Fix not implemented yet");
    user.click(w.Command4(0));
    EXPECT_EQ(thicknesses(), (std::vector<float>{100, 1000}));
    EXPECT_EQ(writes, 1) << "Simulate wrote the profile";
    EXPECT_EQ(read("talk.w"), "r\n");

    user.click(w.Command4(2));
    EXPECT_EQ(w.Command4(2).Caption(), "NoFix");
    user.click(w.Command4(3));
    // Elements checked, no layer: nothing changes, no box, and Simulate runs.
    check(w.List1, {2}, false);
    check(w.List2, {2});
    user.click(w.Command4(1));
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
    user.select(w.Combo1(0), 0);
    EXPECT_EQ(w.Combo1(0).ListIndex(), 1);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_FLOAT_EQ(S::PRFarrEq(r, 0), 1) << r;
        EXPECT_FLOAT_EQ(S::PRFarrSS(r, 0), 10) << r;
    }
    EXPECT_FALSE(w.Text1(1).Enabled());
    EXPECT_EQ(w.Text1(1).Text(), "10");
    // The left ":=": layer 3 on its own step again; the right one: every layer on its own.
    user.click(w.Label1(4));
    EXPECT_FLOAT_EQ(S::PRFarrEq(3, 0), 3);
    EXPECT_FLOAT_EQ(S::PRFarrEq(2, 0), 1);
    EXPECT_EQ(S::SelLayer, 3);
    EXPECT_TRUE(w.Text1(1).Enabled());
    p = 1;
    w.SelList1(p);
    user.rightClick(w.Label1(4));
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
    user.click(w.Command5(0));
    EXPECT_EQ(thicknesses(), (std::vector<float>{100, 200, 400, 500}));
    EXPECT_EQ(S::SelLayer, 3) << "the old layer 4";
    EXPECT_EQ(w.List1.ListCount(), 4);
    EXPECT_EQ(w.List1.List(2), "400  1  1");
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(read("QVR.PRF").substr(0, 2), "4\n");

    // Above: the layer above is selected.
    user.click(w.Command5(3));
    EXPECT_TRUE(w.Above());
    EXPECT_EQ(w.Command5(1).Caption(), "Add Layer Above");
    EXPECT_EQ(w.Command5(0).Caption(), "Delete Layer");
    EXPECT_TRUE(w.Command5(2).Visible());
    EXPECT_FALSE(w.Command5(3).Visible());
    user.click(w.Command5(0));
    EXPECT_EQ(thicknesses(), (std::vector<float>{100, 200, 500}));
    EXPECT_EQ(S::SelLayer, 2);

    // Copy-checked delete of layers 2 and 4 of 5, from the bottom up.
    user.click(w.Command5(2));
    forms::Forms::reset();
    writes = 0;
    SimulationForm& v = open(five);
    check(v.List1, {2, 4});
    EXPECT_EQ(v.Command5(0).Caption(), "Delete Layers");
    EXPECT_EQ(v.Command5(0).ToolTipText(), "Delete checked layers");
    user.click(v.Command5(0));
    EXPECT_EQ(thicknesses(), (std::vector<float>{100, 300, 500}));
    EXPECT_EQ(writes, 2);
    // Every layer checked: the first stays.
    check(v.List1, {1, 2, 3});
    user.click(v.Command5(0));
    EXPECT_EQ(thicknesses(), (std::vector<float>{100}));
    user.boxes.answerBox(vb::vbOK, "Can't delete the last layer!");
    user.click(v.Command5(0));
    EXPECT_EQ(S::NumLayers, 1);

    // Add on one layer: two equal layers, the upper selected.
    check(v.List1, {1}, false);
    EXPECT_FALSE(v.CopyChecked());
    EXPECT_EQ(v.Command5(1).Caption(), "Add Layer Below");
    writes = 0;
    user.click(v.Command5(1));
    EXPECT_EQ(thicknesses(), (std::vector<float>{100, 100}));
    EXPECT_EQ(v.List1.ListCount(), 2);
    EXPECT_EQ(v.List1.List(1), "100  1  1");
    EXPECT_EQ(S::SelLayer, 1);
    EXPECT_EQ(writes, 1);

    // "^C" on its own.
    user.click(v.Command7);
    EXPECT_EQ(v.Command5(0).Caption(), "Delete Layers");
    EXPECT_EQ(v.Command5(1).Caption(), "Add Layers Below");
    EXPECT_EQ(v.Command5(1).ToolTipText(),
              "Add checked layers below the selected layer.  The added layers are copied from "
              "the checked layers.");
    user.click(v.Command7);
    EXPECT_EQ(v.Command5(0).Caption(), "Delete Layer");
    EXPECT_EQ(v.Command5(0).ToolTipText(), "Delete selected layer");
}

TEST_F(SteppingTest, CopyCheckedAddBelowAndAbove) {
    const char* three = "3\n100 1 0\n200 1 1\n300 0 1\n";
    for (bool above : {false, true}) {
        forms::Forms::reset();
        SimulationForm& w = open(three);
        if (above) user.click(w.Command5(3));
        check(w.List1, {1, 3});
        user.select(w.List1, 1);
        ASSERT_EQ(S::SelLayer, 2);
        ASSERT_TRUE(w.CopyChecked());
        writes = 0;
        user.click(w.Command5(1));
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
    S::PRFarrEq(2, 0) = 1;
    user.click(w.Command8);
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
    user.boxes.answerBox(vb::vbOK, "You must have more than one checked layers to join!");
    user.rightClick(w.Command8);
    check(w.List1, {3});
    user.boxes.answerBox(vb::vbOK,
                         "You must have at least one pair of contiguous checked layers to join!");
    user.rightClick(w.Command8);
    EXPECT_EQ(S::NumLayers, 5);
    check(w.List1, {3}, false);
    check(w.List1, {4, 5});
    p = 4;
    w.SelList1(p);
    w.ThicknessType(2, 0);
    w.ThicknessType(2, 0);
    ASSERT_EQ(w.Label1(2).Caption(), "wt%");
    writes = 0;
    user.rightClick(w.Command8);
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
    user.click(w.Command8);
    EXPECT_EQ(thicknesses(), (std::vector<float>{25, 25, 500, 250, 250, 400}));
    EXPECT_EQ(S::SelLayer, 6);
    EXPECT_EQ(w.List1.SelCount(), 0);
}

TEST_F(SteppingTest, EntryInTheBoxes) {
    Mod::STRfile.RoughOn = -1;
    Mod::STRfile.Rough.ModelsOn = -1;
    Mod::STRfile.Rough.LayerModel = 1;
    SimulationForm& w = open("3\n1000 1 1 0\n500 1 1 0\n200 1 1 0\n");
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
    EXPECT_NE(read("QVR.PRF").find("\n2000  1  1  0"), std::string::npos);
    // Any other key: only the box's text.
    user.type(w.Text1(0), "5");
    EXPECT_EQ(w.Text1(0).Text(), "20005");
    EXPECT_FLOAT_EQ(S::PRFarr(3, 0), 2000);
    EXPECT_EQ(writes, 1);

    // In ug/cm2 at mean mass 20; the step in nm at density 5 reaches layer 3, linked to it.
    int p = 1;
    w.SelList1(p);
    user.click(w.Label1(0));
    EXPECT_EQ(w.Label1(0).Caption(), "Thickness ug");
    enter(w.Text1(0), "2000");
    EXPECT_FLOAT_EQ(S::PRFarr(2, 0), static_cast<float>(2000 / 0.0166053886 / 20 * 10));
    S::PRFarrEq(2, 0) = 2;
    S::PRFarrEq(3, 0) = 2;
    w.SelList1(p);
    user.rightClick(w.Label1(1));
    EXPECT_EQ(w.Label1(1).Caption(), "Step Size nm");
    writes = 0;
    enter(w.Text1(1), "2");
    EXPECT_FLOAT_EQ(S::PRFarrSS(2, 0), 10);
    EXPECT_FLOAT_EQ(S::PRFarrSS(3, 0), 10);
    EXPECT_EQ(writes, 0) << "a step is not written";

    // Composition in mol%, then all zeros; wt% with a massless element stores nothing.
    user.click(w.Label1(2));
    EXPECT_EQ(w.Label1(2).Caption(), "mol%");
    enter(w.Text1(2), "60 40");
    EXPECT_FLOAT_EQ(S::PRFarr(2, 1), 60);
    EXPECT_FLOAT_EQ(S::PRFarr(2, 2), 40);
    EXPECT_EQ(w.List1.List(1).substr(w.List1.List(1).find(' ')), " 60 40 0 0");
    enter(w.Text1(2), "0 0");
    EXPECT_FLOAT_EQ(S::PRFarr(2, 0), 0);
    EXPECT_EQ(w.Text1(0).Text(), "0");
    user.click(w.Label1(2));
    S::PRFarr(0, 2) = 0;
    p = 2;
    w.SelList1(p);
    enter(w.Text1(2), "30 70");
    EXPECT_FLOAT_EQ(S::PRFarr(3, 1), 1);
    EXPECT_EQ(w.Text1(2).Text(), "100  0") << "rewritten from the arrays, the massless at 0 wt%";

    // Field 4 in mol%: 5 mol% of a layer whose amounts sum to 200 is 10 raw.
    S::PRFarr(3, 1) = 150;
    S::PRFarr(3, 2) = 50;
    S::LayerAverages(3);
    int e = 0;
    w.SelList2(e);
    ASSERT_TRUE(w.Text1(4).Enabled());
    enter(w.Text1(4), "5");
    EXPECT_FLOAT_EQ(S::PRFarrSS(3, 1), 10);
    user.click(w.Label1(6));
    EXPECT_EQ(w.Label1(6).Caption(), "Step Size: raw");
    EXPECT_EQ(w.Text1(4).Text(), "10");
    user.click(w.Label1(6));
    EXPECT_EQ(w.Label1(6).Caption(), "Step Size: mol%");
    EXPECT_EQ(w.Label1(6).ToolTipText(),
              "Size of step (in mol%) when stoichiometry of layer is changed.  Can be < 0.  "
              "Click to switch to 'raw' values.");
}

TEST_F(SteppingTest, UnitLabelsCycle) {
    SimulationForm& w = open("1\n1000 1 1\n");
    for (int i = 0; i < 3; ++i) user.click(w.Label1(0));
    EXPECT_EQ(w.Label1(0).Caption(), "Thickness TFU");
    user.rightClick(w.Label1(0));
    EXPECT_EQ(w.Label1(0).Caption(), "Thickness nm");
    EXPECT_EQ(w.Text1(0).Text(), "200") << "1000 TFU at density 5";
}

TEST_F(SteppingTest, EnterWithoutAProfileDoesNothing) {
    Mod::Techen.FromQVRprf = 0;
    fs::create_directories(fs::path(data) / "abc01.prf" / "inside");
    user.boxes.answerBox(vb::vbOK, "writePRFs error for filename 'abc01.prf");
    user.boxes.answerBox(vb::vbOK, "ReadPRF error in file ' '");
    SimulationForm& w = forms::the<SimulationForm>();
    for (int i = 0; i < 5; ++i) enter(w.Text1(i), "7");
    user.click(w.Command4(0));
    user.click(w.Command5(1));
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
    // 5000 TFU at density 5 is 1000 nm: plain from d = 1 down, then exponent form.
    user.rightClick(w.Label1(0));
    ASSERT_EQ(w.Label1(0).Caption(), "Thickness nm");
    ASSERT_TRUE(tools->find("mnuSigFigsMore")->choose());
    EXPECT_EQ(S::Decimals, 4);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(tools->find("mnuSigFigsLess")->choose());
    EXPECT_EQ(S::Decimals, 1);
    ASSERT_TRUE(tools->find("mnuSigFigsLess")->choose());
    EXPECT_EQ(S::Decimals, 0);
    EXPECT_EQ(w.Text1(0).Text(), "1000");
    ASSERT_TRUE(tools->find("mnuSigFigsLess")->choose());
    EXPECT_EQ(w.Text1(0).Text(), "1.e+03");
    // Spaces: the composition box in mol% takes the new separator.
    user.click(w.Label1(2));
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
    user.click(w.Command6(5));
    EXPECT_FLOAT_EQ(S::PRFarr(1, 0), 777);

    // "S" shows and hides the hand-shake window; "99" counts the engines started here.
    EXPECT_EQ(w.Label3.ToolTipText(), "Rep-Sim window visible or not (toggle)");
    ASSERT_FALSE(forms::the<Simulate2>().Visible());
    user.click(w.Label3);
    EXPECT_TRUE(forms::the<Simulate2>().Visible());
    user.click(w.Label3);
    EXPECT_FALSE(forms::the<Simulate2>().Visible());
    EXPECT_EQ(w.Label4.ToolTipText(),
              "Number of instances of QVR.EXE currently running in memory (click to update)");
    writeStandIn({{}, false, false, true});
    user.click(w.Command3(3));
    user.click(w.Command3(0));
    ASSERT_NE(w.QVRprocNumber(), 0);
    w.Label4.setCaption("99");
    user.click(w.Label4);
    EXPECT_EQ(w.Label4.Caption(), "1");
}

class SteppingRunTest : public SteppingTest {};

TEST_F(SteppingRunTest, OneActiveStepSimulatesOnce) {
    fs::copy_file(TALVO_FAKE_QVR, fs::path(eng) / "qvr");
    write("qvr.prf", "1\n1000 1 1\n");
    SimulationForm& w = forms::the<SimulationForm>();
    countWrites();
    user.click(w.Command3(3));
    check(w.List1, {1});
    user.click(w.Command5(4));
    user.click(w.Command4(0));
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(read("qvr.prf").substr(0, 8), "1\n1100  ");
    ASSERT_NE(w.QVRprocNumber(), 0) << read("QVRDOS.out");
    ASSERT_TRUE(sim_test::tickUntil(user, [&] { return fitRefreshes >= 1; })) << read("QVRDOS.out");
    int ticks = 0;
    sim_test::tickUntil(user, [&] { return ++ticks > 10; });
    EXPECT_EQ(fitRefreshes, 1) << "one simulation";
    user.click(w.Command3(2));
    ASSERT_TRUE(eventually([] { return running() == 0; }, 20000)) << read("QVRDOS.out");
}

}  // namespace
