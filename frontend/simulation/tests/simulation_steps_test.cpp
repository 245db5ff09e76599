// The Simulation window's edits on its profile arrays without the window: steps, links, layer
// copies, deletions and joins, typed values and number formats, checked against values worked
// out by hand from the profile texts.

#include <gtest/gtest.h>

#include <cmath>

#include "frontend/simulation/profile_arrays.hpp"
#include "frontend/simulation/simulation_rules.hpp"
#include "frontend/simulation/simulation_steps.hpp"
#include "frontend/simulation/tests/sim_fixture.hpp"

namespace {

using namespace Simulation;
using sim_test::LE;

// Mean mass 20 and mean density 5 for equal amounts of the two.
const LE kLight{"A", 10.0f, 4.0f};
const LE kHeavy{"B", 30.0f, 6.0f};

class SimulationStepsTest : public sim_test::SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        setStructure({kLight, kHeavy});
    }
    // A profile as the window holds it after reading the file: every field in unit 0.
    void load(const std::string& text) {
        write("qvr.prf", text);
        std::string path = "qvr.prf";
        ReadPRF(path);
        ASSERT_EQ(path, "qvr.prf");
        for (int f = 0; f < 3; ++f) ComputeFieldDisplay(f, 0);
        SelLayer = 1;
        SelLE = 1;
    }
    // Every link its own, every step distinct: thickness step 10 r, element steps r + k / 10.
    void ownLinks() {
        for (int r = 1; r <= NumLayers; ++r) {
            PRFarrEq(r, 0) = PRFarrEq(r, 1) = static_cast<float>(r);
            PRFarrSS(r, 0) = 10.0f * static_cast<float>(r);
            for (int k = 1; k <= NumLE; ++k) {
                if (k >= 2) PRFarrEq(r, k) = static_cast<float>(k);
                PRFarrSS(r, k) = static_cast<float>(r) + static_cast<float>(k) / 10;
            }
        }
    }
};

TEST_F(SimulationStepsTest, StepsNeverGoBelowZeroAndLeaveUncheckedValues) {
    load("3\n100 1 1\n1000 2 2\n300 4 1\n");
    PRFarrSS(1, 0) = 150;
    PRFarrSS(2, 0) = 100;
    StepThickness({1, 2}, StepSign("Decrease Layer Thickness"));
    EXPECT_FLOAT_EQ(PRFarr(1, 0), 0) << "never negative";
    EXPECT_FLOAT_EQ(PRFarr(2, 0), 900);
    StepThickness({2}, StepSign("Increase Layer Thickness"));
    EXPECT_FLOAT_EQ(PRFarr(2, 0), 1000);
    EXPECT_FLOAT_EQ(PRFarr(3, 0), 300) << "not checked";

    // Element 2 of layer 3 up by 3, then down past 0; element 1 untouched; the mean mass
    // follows: amounts 4 and 4 give (10 + 30) / 2.
    PRFarrSS(3, 2) = 3;
    StepContents({3}, {2}, StepSign("Increase Log Elt content"));
    EXPECT_FLOAT_EQ(PRFarr(3, 2), 4);
    EXPECT_FLOAT_EQ(PRFarr(3, 1), 4);
    EXPECT_NEAR(PRFarr(3, 5), 20, 1e-5);
    PRFarrSS(3, 2) = 10;
    StepContents({3}, {2}, -1);
    EXPECT_FLOAT_EQ(PRFarr(3, 2), 0);
    EXPECT_NEAR(PRFarr(3, 5), 10, 1e-5) << "element 1 alone";
    // All amounts stepped to 0: the layer keeps its thickness.
    PRFarrSS(3, 1) = 10;
    StepContents({3}, {1, 2}, -1);
    EXPECT_FLOAT_EQ(PRFarr(3, 1), 0);
    EXPECT_FLOAT_EQ(PRFarr(3, 0), 300);
}

TEST_F(SimulationStepsTest, SwitchesCaptionsAndTooltips) {
    struct Case {
        int index;
        const char* before;
        const char* after;
        bool box;
        const char* tip;
    };
    const Case cases[] = {
        {2, "NoFix", "Fix", true,
         "Change only the thicknesses of selected layer,  keeping total thickness of checked "
         "layers constant"},
        {2, "Fix", "NoFix", false,
         "Change the thicknesses of checked layers as specified in Step Size window"},
        {3, "NoFix", "Fix", true,
         "Change only the mol% of selected logical element keeping constant the proportion of "
         "checked logical elements taken together"},
        {3, "Fix", "NoFix", false,
         "Change the mol% of checked logical elements adjusting the proportions of unchecked "
         "LogElts as necessary"},
        {3, "", "Fix", true, nullptr}};
    for (const Case& c : cases) {
        const FixSwitchState s = FixSwitchPress(c.index, c.before);
        EXPECT_EQ(s.caption, c.after) << c.index << c.before;
        EXPECT_EQ(s.notImplemented, c.box) << c.index << c.before;
        if (c.tip) {
            EXPECT_EQ(s.tooltip, c.tip);
        }
    }
    struct Direction {
        int index, partner, button;
        const char* caption;
    };
    for (const Direction& d : {Direction{4, 5, 0, "Increase Layer Thickness"},
                               Direction{5, 4, 0, "Decrease Layer Thickness"},
                               Direction{6, 7, 1, "Increase Log Elt content"},
                               Direction{7, 6, 1, "Decrease Log Elt content"}}) {
        const DirectionSwitch s = DirectionSwitchOf(d.index);
        EXPECT_EQ(s.partner, d.partner);
        EXPECT_EQ(s.stepButton, d.button);
        EXPECT_EQ(s.caption, d.caption);
        EXPECT_EQ(StepSign(s.caption), d.caption[0] == 'I' ? 1.0f : -1.0f);
    }
    EXPECT_EQ(DirectionSwitchOf(3).partner, 0);

    struct Label {
        bool copyChecked, above;
        const char* del;
        const char* delTip;
        const char* add;
        const char* addTip;
    };
    const Label labels[] = {
        {false, false, "Delete Layer", "Delete selected layer", "Add Layer Below",
         "Add selected layer below the selected layer.  The added layer is copied from the "
         "selected layer."},
        {true, false, "Delete Layers", "Delete checked layers", "Add Layers Below",
         "Add checked layers below the selected layer.  The added layers are copied from the "
         "checked layers."},
        {true, true, "Delete Layers", "Delete checked layers", "Add Layers Above",
         "Add checked layers above the selected layer.  The added layers are copied from the "
         "checked layers."},
        {false, true, "Delete Layer", "Delete selected layer", "Add Layer Above",
         "Add selected layer above the selected layer.  The added layer is copied from the "
         "selected layer."}};
    for (const Label& l : labels) {
        EXPECT_EQ(AddDelCaption(0, l.copyChecked, l.above), l.del);
        EXPECT_EQ(AddDelTip(0, l.copyChecked, l.above), l.delTip);
        EXPECT_EQ(AddDelCaption(1, l.copyChecked, l.above), l.add);
        EXPECT_EQ(AddDelTip(1, l.copyChecked, l.above), l.addTip);
    }
}

TEST_F(SimulationStepsTest, LinkListsRelinkAndShareStepSizes) {
    setStructure({kLight, kHeavy, {"C", 12, 3}});
    load("4\n100 1 1 1\n200 1 1 1\n300 1 1 1\n400 1 1 1\n");
    ownLinks();

    // Layer 4 uses layer 3's thickness step; linking layer 3 to layer 1 takes layer 4 along.
    PRFarrEq(4, 0) = 3;
    SelLayer = 3;
    LinkChange c = ChangeLink(0, 1);
    EXPECT_FALSE(c.own);
    EXPECT_FALSE(c.toFirstItem);
    EXPECT_FLOAT_EQ(PRFarrEq(3, 0), 1);
    EXPECT_FLOAT_EQ(PRFarrEq(4, 0), 1);
    EXPECT_FLOAT_EQ(PRFarrSS(4, 0), 10) << "layer 1's step";
    EXPECT_FLOAT_EQ(PRFarrEq(2, 0), 2) << "earlier layers keep theirs";
    // Its own again: only layer 3; layer 4 stays with layer 1, layer 3 keeps the copied step.
    c = ChangeLink(0, 3);
    EXPECT_TRUE(c.own);
    EXPECT_FLOAT_EQ(PRFarrEq(4, 0), 1);

    // "All Eq This" in the thickness list: every layer on layer 1's step, whichever is selected.
    SelLayer = 2;
    c = ChangeLink(0, 0);
    EXPECT_TRUE(c.toFirstItem);
    EXPECT_FALSE(c.own);
    for (int r = 1; r <= 4; ++r) {
        EXPECT_FLOAT_EQ(PRFarrEq(r, 0), 1) << r;
        EXPECT_FLOAT_EQ(PRFarrSS(r, 0), 10) << r;
    }
    SelLayer = 1;
    EXPECT_TRUE(ChangeLink(0, 0).own) << "layer 1 links to itself";

    // The element list while element 1 is selected changes no link.
    ownLinks();
    SelLayer = 2;
    SelLE = 1;
    vb::Array2D<float> before = PRFarrEq;
    c = ChangeLink(1, 1);
    EXPECT_TRUE(c.own);
    for (int k = 0; k <= 3; ++k) EXPECT_FLOAT_EQ(PRFarrEq(2, k), before(2, k)) << k;
    // Element 3 on element 2's step, then element 2 on element 1's: element 3 follows.
    SelLE = 3;
    c = ChangeLink(1, 2);
    EXPECT_FALSE(c.own);
    EXPECT_FLOAT_EQ(PRFarrSS(2, 3), PRFarrSS(2, 2));
    SelLE = 2;
    ChangeLink(1, 1);
    EXPECT_FLOAT_EQ(PRFarrEq(2, 3), 1);
    EXPECT_FLOAT_EQ(PRFarrSS(2, 3), PRFarrSS(2, 1));
    EXPECT_NEAR(PRFarrSS(2, 1), 2.1, 1e-6);

    // The group link: layer 3's elements step by layer 2's, and so do layer 4's, which stepped
    // by layer 3's.
    PRFarrEq(4, 1) = 3;
    SelLayer = 3;
    c = ChangeLink(2, 2);
    EXPECT_FALSE(c.own);
    EXPECT_NEAR(PRFarrSS(3, 1), 2.1, 1e-6);
    EXPECT_NEAR(PRFarrSS(3, 2), 2.1, 1e-6) << "layer 2's element 2, linked to its element 1";
    EXPECT_NEAR(PRFarrSS(4, 1), 2.1, 1e-6) << "layer 4 was on layer 3's and follows it";
    // "All Eq This" in the group list: every layer's every element on layer 1's element 1.
    c = ChangeLink(2, 0);
    EXPECT_TRUE(c.toFirstItem);
    for (int r = 1; r <= 4; ++r)
        for (int k = 1; k <= 3; ++k) EXPECT_NEAR(PRFarrSS(r, k), 1.1, 1e-6) << r << k;
}

TEST_F(SimulationStepsTest, InsertDeleteAndJoinRows) {
    load("3\n100 1 1\n200 1 0\n300 0 1\n");
    ownLinks();
    // A copy of layer 2 below it: rows, steps and links equal, the layers below move down.
    InsertLayerRows(TakeLayerRows(2), 3);
    ASSERT_EQ(NumLayers, 4);
    EXPECT_FLOAT_EQ(PRFarr(0, 0), 4);
    for (int c = 0; c <= 2; ++c) {
        EXPECT_FLOAT_EQ(PRFarr(3, c), PRFarr(2, c)) << c;
        EXPECT_FLOAT_EQ(PRFarrSS(3, c), PRFarrSS(2, c)) << c;
        EXPECT_FLOAT_EQ(PRFarrEq(3, c), PRFarrEq(2, c)) << c;
    }
    EXPECT_FLOAT_EQ(PRFarr(4, 0), 300);
    EXPECT_FLOAT_EQ(PRFarr(0, 2), kHeavy.mass) << "the masses kept";
    EXPECT_EQ(DisplayArr.UBound(1), 4);
    EXPECT_EQ(LayerSumArr.UBound(1), 4);

    // Deleting the first: the others move up; one layer cannot go.
    EXPECT_TRUE(DeleteLayerRows(1));
    ASSERT_EQ(NumLayers, 3);
    EXPECT_FLOAT_EQ(PRFarr(1, 0), 200);
    EXPECT_FLOAT_EQ(PRFarr(3, 0), 300);
    EXPECT_FLOAT_EQ(PRFarrSS(1, 0), 20);
    EXPECT_FALSE(DeleteLayerRows(4));
    for (int p : {3, 2}) EXPECT_TRUE(DeleteLayerRows(p));
    EXPECT_FALSE(DeleteLayerRows(1));
    EXPECT_EQ(NumLayers, 1);

    // The run a join takes.
    struct Run {
        std::vector<bool> checked;
        int first, last, refusal;
    };
    const Run runs[] = {{{true, false, false}, 0, 0, 1},
                        {{true, false, true}, 0, 0, 2},
                        {{false, true, true, false}, 2, 3, 0},
                        {{true, false, true, true}, 3, 4, 0},
                        {{true, true, true, false, true, true}, 1, 3, 0},
                        {{}, 0, 0, 1}};
    for (const Run& r : runs) {
        const JoinRun j = FindJoinRun(r.checked);
        EXPECT_EQ(j.refusal, r.refusal);
        EXPECT_EQ(j.first, r.first);
        EXPECT_EQ(j.last, r.last);
    }
}

TEST_F(SimulationStepsTest, JoinWeighsMolPercentByThickness) {
    // Layer 2 of 100 TFU at 50 : 50, layer 3 of 300 TFU at 100 : 0 (raw 5 0): 87.5 and 12.5
    // whatever the display shows.
    for (int unit = 0; unit < 3; ++unit) {
        load("4\n10 1 1\n100 1 1\n300 5 0\n50 0 1\n");
        ComputeFieldDisplay(2, unit);
        JoinLayers(2, 3);
        EXPECT_FLOAT_EQ(PRFarr(2, 0), 400) << unit;
        EXPECT_FLOAT_EQ(PRFarr(2, 1), 87.5f) << unit;
        EXPECT_FLOAT_EQ(PRFarr(2, 2), 12.5f) << unit;
        EXPECT_NEAR(PRFarr(2, 5), (87.5 * 10 + 12.5 * 30) / 100, 1e-4) << "the mean mass";
    }
    // Two layers of thickness 0: thickness 0, amounts 0.
    load("2\n0 1 1\n0 3 0\n");
    JoinLayers(1, 2);
    EXPECT_FLOAT_EQ(PRFarr(1, 0), 0);
    EXPECT_FLOAT_EQ(PRFarr(1, 1), 0);
    EXPECT_FLOAT_EQ(PRFarr(1, 2), 0);
}

TEST_F(SimulationStepsTest, TypedThicknessesAndStepsInTheirUnits) {
    load("3\n1000 1 1\n500 1 1\n200 1 1\n");
    ownLinks();
    // 2000 ug/cm2 at mean mass 20.
    ASSERT_NEAR(PRFarr(1, 5), 20, 1e-5);
    EXPECT_TRUE(EnterThickness(1, 1, 2000));
    EXPECT_FLOAT_EQ(PRFarr(1, 0), static_cast<float>(2000 / 0.0166053886 / 20 * 10));
    EXPECT_FLOAT_EQ(DisplayArr(1, 0), 2000);
    // 30 nm at mean density 5.
    EXPECT_TRUE(EnterThickness(2, 2, 30));
    EXPECT_FLOAT_EQ(PRFarr(2, 0), 150);
    EXPECT_TRUE(EnterThickness(3, 0, 250));
    EXPECT_FLOAT_EQ(PRFarr(3, 0), 250);

    // A step of 2 nm on layer 2, whose own step layer 3 uses: 10 TFU for both.
    PRFarrEq(3, 0) = 2;
    NormaliseLinks(0);
    EXPECT_TRUE(EnterThicknessStep(2, 2, 2));
    EXPECT_FLOAT_EQ(PRFarrSS(2, 0), 10);
    EXPECT_FLOAT_EQ(PRFarrSS(3, 0), 10);
    EXPECT_FLOAT_EQ(DisplayArr(2, 7), 2) << "the step as shown";
    // Typed on layer 3, the step goes to layer 2, which it uses.
    EXPECT_TRUE(EnterThicknessStep(3, 0, 7));
    EXPECT_FLOAT_EQ(PRFarrSS(2, 0), 7);
    EXPECT_FLOAT_EQ(PRFarrSS(3, 0), 7);
    EXPECT_FLOAT_EQ(PRFarrSS(1, 0), 10) << "layer 1 its own";

    // A layer without amounts has no mass or density to convert with: nothing stored.
    load("1\n1000 1 1\n");
    PRFarr(1, 5) = PRFarr(1, 6) = 0;
    for (int unit : {1, 2}) {
        EXPECT_FALSE(EnterThickness(1, unit, 50)) << unit;
        EXPECT_FALSE(EnterThicknessStep(1, unit, 50)) << unit;
    }
    EXPECT_FLOAT_EQ(PRFarr(1, 0), 1000);
}

TEST_F(SimulationStepsTest, TypedCompositions) {
    load("2\n1000 1 3\n500 2 2\n");
    // Raw: as typed; mol%: to 100.
    EXPECT_EQ(EnterComposition(1, 0, "2 5"), CompositionEntry::Stored);
    EXPECT_FLOAT_EQ(PRFarr(1, 1), 2);
    EXPECT_FLOAT_EQ(PRFarr(1, 2), 5);
    EXPECT_EQ(EnterComposition(1, 1, "60 40"), CompositionEntry::Stored);
    EXPECT_FLOAT_EQ(PRFarr(1, 1), 60);
    EXPECT_FLOAT_EQ(PRFarr(1, 2), 40);
    EXPECT_EQ(EnterComposition(1, 1, "1  3"), CompositionEntry::Stored);
    EXPECT_FLOAT_EQ(PRFarr(1, 1), 25);
    EXPECT_FLOAT_EQ(PRFarr(1, 2), 75);
    EXPECT_NEAR(PRFarr(1, 5), 25, 1e-5) << "the mean mass of the new amounts";

    // wt%: the shown values back give amounts in the old proportions, adding up to 100.
    ComputeFieldDisplay(2, 2);
    const std::string shown =
        vb::PlainText(DisplayArr(1, 1)) + " " + vb::PlainText(DisplayArr(1, 2));
    EXPECT_EQ(EnterComposition(1, 2, shown), CompositionEntry::Stored);
    EXPECT_NEAR(PRFarr(1, 1), 25, 1e-4);
    EXPECT_NEAR(PRFarr(1, 2), 75, 1e-4);
    // 10 wt% of mass 10 and 90 wt% of mass 30: 1 : 3 in atoms.
    EXPECT_EQ(EnterComposition(1, 2, "10 90"), CompositionEntry::Stored);
    EXPECT_NEAR(PRFarr(1, 1), 25, 1e-4);

    // All zeros: the layer's thickness goes to 0 (raw, mol%); in wt% nothing is stored.
    EXPECT_EQ(EnterComposition(2, 0, "0 0"), CompositionEntry::ThicknessZeroed);
    EXPECT_FLOAT_EQ(PRFarr(2, 0), 0);
    EXPECT_FLOAT_EQ(PRFarr(2, 1), 0);
    load("2\n1000 1 3\n500 2 2\n");
    EXPECT_EQ(EnterComposition(2, 1, "0"), CompositionEntry::ThicknessZeroed);
    EXPECT_FLOAT_EQ(PRFarr(2, 2), 0);
    EXPECT_EQ(EnterComposition(1, 2, "0 0"), CompositionEntry::Refused);
    EXPECT_FLOAT_EQ(PRFarr(1, 0), 1000);
    EXPECT_FLOAT_EQ(PRFarr(1, 2), 3);
    // wt% with an element of mass 0.
    PRFarr(0, 2) = 0;
    EXPECT_EQ(EnterComposition(1, 2, "50 50"), CompositionEntry::Refused);
    EXPECT_FLOAT_EQ(PRFarr(1, 1), 1);
}

TEST_F(SimulationStepsTest, TypedRoughnessAndElementSteps) {
    Mod::STRfile.RoughOn = -1;
    RoughFlag = true;
    load("2\n1000 1 1 0 0\n500 150 50 0 0\n");
    ASSERT_TRUE(RoughFitFlag);
    ownLinks();
    struct Case {
        const char* text;
        float percent, roughness;
    };
    for (const Case& c : {Case{"80", 50, 500}, Case{"-20", 20, 200}, Case{"x", 0, 0}}) {
        EXPECT_FLOAT_EQ(EnterRoughness(1, c.text), c.percent) << c.text;
        EXPECT_FLOAT_EQ(PRFarr(1, 3), c.roughness) << c.text;
    }
    EnterRoughness(1, "20");
    PRFarr(1, 4) = 7;
    EXPECT_EQ(RoughnessEntryLine(1), "1000  1 1 200.000 7") << "the roughness by WriteLabel5";
    PRFarr(1, 3) = 12.5f;
    EXPECT_EQ(CompositionEntryLine(1), "1000 1 1 12.5 7");
    EXPECT_EQ(ThicknessEntryLine("2000", "1000  1  1  12.5"), "2000  1  1  12.5");

    // 5 mol% of element 1 in a layer of amounts 150 + 50: 10 raw.
    SelLE = 1;
    EnterElementStep(2, true, 5);
    EXPECT_FLOAT_EQ(PRFarrSS(2, 1), 10);
    // Raw as typed; element 2 of layer 2 linked to element 1 takes it too.
    PRFarrEq(2, 2) = 1;
    EnterElementStep(2, false, 4);
    EXPECT_FLOAT_EQ(PRFarrSS(2, 1), 4);
    EXPECT_FLOAT_EQ(PRFarrSS(2, 2), 4);
    // Typed on a layer whose elements step by layer 1's: layer 1's step, shared.
    PRFarrEq(2, 1) = 1;
    SelLE = 2;
    EnterElementStep(2, false, 3);
    EXPECT_FLOAT_EQ(PRFarrSS(1, 1), 3);
    EXPECT_FLOAT_EQ(PRFarrSS(2, 2), 3);
    EXPECT_NEAR(PRFarrSS(1, 2), 1.2, 1e-6) << "layer 1's element 2 its own";
}

TEST_F(SimulationStepsTest, NumberFormats) {
    struct Figures {
        std::int16_t d, more, less;
    };
    for (const Figures f : {Figures{0, 1, -1}, Figures{3, 4, 2}, Figures{-2, -3, -1},
                            Figures{1, 2, 0}, Figures{-3, -4, -2}, Figures{-1, -2, 0}}) {
        EXPECT_EQ(MoreSigFigs(f.d), f.more) << f.d;
        EXPECT_EQ(LessSigFigs(f.d), f.less) << f.d;
    }
    EXPECT_EQ(MoreSpaces("  "), "   ");
    EXPECT_EQ(MoreSpaces(""), " ");
    EXPECT_EQ(LessSpaces("  "), " ");
    EXPECT_EQ(LessSpaces(" "), "");
    EXPECT_EQ(LessSpaces(""), " ");
    EXPECT_EQ(LessSpaces(", "), ",");
}

}  // namespace
