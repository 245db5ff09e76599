// The Simulation window's rules without the window: list positions, the roughness limit,
// link items, unit captions, the display of each field in its units (worked out from masses
// and densities by hand), the run switch's states and the help text.

#include <gtest/gtest.h>

#include <sstream>

#include "frontend/main/mod_text.hpp"
#include "frontend/simulation/profile_arrays.hpp"
#include "frontend/simulation/simulation_rules.hpp"
#include "frontend/simulation/tests/sim_fixture.hpp"

namespace {

using namespace Simulation;
using sim_test::LE;

// Name, mass and density. The density is in units where TFU divided by it gives nm directly, which
// the nm checks below rely on.
const LE kSi{"Si", 28.0855f, 4.994f};
const LE kO{"O", 15.999f, 4.28f};

class SimulationRulesTest : public sim_test::SimTest {
  protected:
    // The path goes in as a variable and must come back unchanged. A fatal assertion inside a
    // helper ends only the helper, so a test that calls load carries on after a mismatch here.
    void load(const std::string& text) {
        write("p.prf", text);
        std::string path = "p.prf";
        ReadPRF(path);
        ASSERT_EQ(path, "p.prf");
    }
};

TEST(SimulationRules, PositionsWrapAroundTheList) {
    // Each row is position, list length, expected position. Negative positions count back from the
    // end, by more than one turn if need be: -6 of 5 is -6 + 10 = 4, where the plain C++ remainder
    // would be -1. An empty list has no position and gives -1.
    const int cases[][3] = {{-1, 5, 4}, {7, 5, 2}, {5, 5, 0}, {-6, 5, 4},
                            {0, 1, 0},  {3, 1, 0}, {0, 0, -1}, {-1, 0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(WrapPosition(c[0], c[1]), c[2]) << c[0] << " of " << c[1];
}

TEST(SimulationRules, LinkItemsAreTheWholePartModuloTheListLength) {
    EXPECT_EQ(LinkItem(3.7f, 5), 3);
    // The fraction is cut towards zero and the sign dropped: -2.2 becomes -2, then 2.
    EXPECT_EQ(LinkItem(-2.2f, 5), 2);
    // Item 0 counts as well, so results run from 0 to the length itself: 7 of 3 is 7 mod 4 = 3,
    // and 2 of 2 stays 2.
    EXPECT_EQ(LinkItem(7, 3), 3);
    EXPECT_EQ(LinkItem(0, 1), 0);
    EXPECT_EQ(LinkItem(2, 2), 2);
}

TEST(SimulationRules, UnitCaptionsTooltipsAndTheirReadBack) {
    struct Case {
        int field, unit;
        const char* caption;
        const char* tip;
    };
    const Case cases[] = {
        {0, 0, "Thickness TFU", "Layer thickness  in TFU"},
        {0, 1, "Thickness ug", "Layer thickness  in ug/cm2"},
        {0, 2, "Thickness nm", "Layer thickness using density in structure file, in nm"},
        {1, 0, "Step Size TFU", "Step size (can be <0!)  in TFU"},
        {1, 1, "Step Size ug", "Step size (can be <0!)  in ug/cm2"},
        {1, 2, "Step Size nm", "Step size (can be <0!) using density in structure file, in nm"},
        {2, 0, "raw", "Display relative concentrations raw"},
        {2, 1, "mol%", "Display relative concentrations as mol% (same as atomic %)"},
        {2, 2, "wt%", "Display relative concentrations as wt%"},
    };
    for (const Case& c : cases) {
        std::string caption, tip;
        UnitLabelText(c.field, c.unit, caption, tip);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(tip, c.tip);
        // The caption alone must identify the unit, so captions have to stay distinct within a
        // field.
        EXPECT_EQ(UnitOfCaption(c.field, caption), c.unit) << caption;
        EXPECT_EQ(UnitOfCaption(c.field + 3, caption), c.unit) << "field modulo 3";
    }
    EXPECT_EQ(UnitOfCaption(2, "Thickness TFU"), -1) << "another field's caption";
    EXPECT_EQ(UnitOfCaption(0, "Step Sixe mol%"), -1);
    // Next, previous and first unit, wrapping around.
    EXPECT_EQ(NextUnit(2, 0), 0);
    EXPECT_EQ(NextUnit(0, 0), 1);
    // -1 steps back, so unit 0 wraps round to 2.
    EXPECT_EQ(NextUnit(0, -1), 2);
    EXPECT_EQ(NextUnit(2, 1), 0);
    EXPECT_EQ(NextUnit(1, 3), 2);
}

TEST_F(SimulationRulesTest, RoughnessIsAtMostHalfTheThickness) {
    // With one element, column 0 is the thickness, column 1 the amount and column 2 the roughness.
    setStructure({kSi});
    load("3\n1000 1 600\n1000 1 200\n0 1 0.3\n");
    ASSERT_EQ(NumLayers, 3);
    // The return value is the roughness in percent of the thickness, and the array is corrected as
    // well: 600 on 1000 is cut to 500, which is 50 percent.
    EXPECT_FLOAT_EQ(LimitRoughness(1), 50);
    EXPECT_FLOAT_EQ(PRFarr(1, 2), 500);
    EXPECT_FLOAT_EQ(LimitRoughness(2), 20);
    EXPECT_FLOAT_EQ(PRFarr(2, 2), 200);
    // A layer without thickness counts as one of 1: the roughness times 100.
    EXPECT_FLOAT_EQ(LimitRoughness(3), 30);
    // Counted against a thickness of 1, a roughness of 2 would be 200 percent, so it is cut to
    // 0.5.
    PRFarr(3, 2) = 2;
    EXPECT_FLOAT_EQ(LimitRoughness(3), 50);
    EXPECT_FLOAT_EQ(PRFarr(3, 2), 0.5f);
}

TEST_F(SimulationRulesTest, FieldsInTheirUnits) {
    setStructure({kSi, kO});
    // 1000 TFU of SiO (1:1) and 500 TFU of SiO2, thickness steps 100.
    load("2\n1000 1 1\n500 1 2\n");
    // Mass and density are means per atom, weighted by the amounts: 22.04 and 4.637 for SiO.
    const double siO_mass = (28.0855 + 15.999) / 2, siO_density = (4.994 + 4.28) / 2;
    const double siO2_mass = (28.0855 + 2 * 15.999) / 3;

    ComputeFieldDisplay(0, 0);
    EXPECT_FLOAT_EQ(DisplayArr(1, 0), 1000);
    ComputeFieldDisplay(0, 1);
    // About 36.6 ug/cm2 for 1000 TFU at mean mass 22.04.
    EXPECT_NEAR(DisplayArr(1, 0), 1000 * 0.0166053886 * siO_mass / 10, 1e-3);
    EXPECT_NEAR(DisplayArr(2, 0), 500 * 0.0166053886 * siO2_mass / 10, 1e-3);
    ComputeFieldDisplay(0, 2);
    EXPECT_NEAR(DisplayArr(1, 0), 1000 / siO_density, 1e-3);
    ComputeFieldDisplay(1, 2);
    // The thickness step is shown in column NumLE + 5 and follows the thickness field's unit
    // conversion: 100 / 4.637 is about 21.57 nm.
    EXPECT_NEAR(DisplayArr(1, 2 + 5), 100 / siO_density, 1e-4) << "the thickness step";
    // The mean density sits in column NumLE + 4. A value this small counts as none, and the
    // display shows -1 instead of a huge quotient.
    PRFarr(2, 2 + 4) = 1e-20f;  // no density
    ComputeFieldDisplay(0, 2);
    EXPECT_FLOAT_EQ(DisplayArr(2, 0), -1);

    ComputeFieldDisplay(2, 0);
    EXPECT_FLOAT_EQ(DisplayArr(2, 2), 2);
    ComputeFieldDisplay(2, 1);
    // Amounts 1 and 2 are scaled to add up to 100: 33.33 and 66.67.
    EXPECT_NEAR(DisplayArr(2, 1), 100.0 / 3, 1e-4);
    EXPECT_NEAR(DisplayArr(2, 2), 200.0 / 3, 1e-4);
    ComputeFieldDisplay(2, 2);
    // Mass fractions: 28.0855 / 44.0845 and 15.999 / 44.0845.
    EXPECT_EQ(Mod::Row2Str(DisplayArr, 1, 1, 2, "  ", 3), "63.71  36.29");
    EXPECT_NEAR(DisplayArr(1, 1) + DisplayArr(1, 2), 100, 1e-4);
    // Each amount is weighted by its element's mass, so oxygen's two atoms in three make only
    // about 53.26 percent.
    EXPECT_NEAR(DisplayArr(2, 2), 100 * 2 * 15.999 / (28.0855 + 2 * 15.999), 1e-3);
}

TEST(SimulationRules, RunSwitchStates) {
    const std::string stopTip =
        "Stop QVR running (you will have to exit the DOS shell window).  Also disable red "
        "buttons.  Right click for pause.";
    // The trailing space belongs to the text and stays in the joined tips, as in "button . Click
    // to start."
    const std::string goTip =
        "Show action (red) buttons.  Start QVR running when you press a red button ";
    struct Case {
        const char* caption;
        int button;
        const char* after;
        int letter;
        bool active;
        std::string tip;
    };
    // From Stop the button picks the next state: 2 (right) pauses and offers Cont, 1 and 4 give
    // Go. From Go the next caption is Stop whichever button is pressed, and only the letter
    // differs: 2 for button 1, 1 for button 2, 0 for button 4.
    const Case cases[] = {
        {"Stop", 1, "Go", 0, true, goTip + ". Click to start."},
        {"Stop", 2, "Cont", 0, true, goTip + "(it is currently paused). Click to continue."},
        {"Stop", 4, "Go", 0, true, goTip},
        {"Go", 1, "Stop", 2, false, stopTip},
        {"Go", 2, "Stop", 1, false, stopTip},
        {"Go", 4, "Stop", 0, false, stopTip},
        {"Cont", 1, "Stop", 2, false, stopTip},
        {"Pause", 1, "Stop", 2, false, stopTip},
    };
    for (const Case& c : cases) {
        const RunSwitchState s = RunSwitchPress(c.caption, c.button);
        EXPECT_EQ(s.caption, c.after) << c.caption << " " << c.button;
        EXPECT_EQ(s.letter, c.letter) << c.caption << " " << c.button;
        EXPECT_EQ(s.active, c.active) << c.caption << " " << c.button;
        EXPECT_EQ(s.tooltip, c.tip) << c.caption << " " << c.button;
    }
}

TEST(SimulationRules, HelpTextHasItsSeventeenLinesAndThreeCarriageReturns) {
    const std::string text = HelpText();
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.substr(text.size() - 4), ".\r\r\r");
    std::vector<std::string> lines;
    // The three closing carriage returns are cut off first; otherwise getline would add two empty
    // lines and the count would be 19.
    std::stringstream in(text.substr(0, text.size() - 3));
    for (std::string l; std::getline(in, l, '\r');) lines.push_back(l);
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[0], "Don't be confused by all the buttons:  press some and see what they do!");
    // Blank lines are part of the layout, and getline keeps them as empty strings.
    for (int empty : {2, 5, 7, 13, 14}) EXPECT_EQ(lines[static_cast<std::size_t>(empty)], "");
    EXPECT_EQ(lines[15], "The 'Decrease' buttons use (step size array)*(-1)");
    EXPECT_EQ(lines[16],
              "The AddLayer button copies either the selected layer or (if the ^C button is "
              "toggled) the checked layers.");
    // Lines are separated by a carriage return alone.
    EXPECT_EQ(text.find('\n'), std::string::npos);
}

}  // namespace
