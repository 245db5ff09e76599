// The simple simulator's layer and structure editors: what they show of the working copy,
// when the boxes are enabled and marked as changed, and the entry of typed values, with the
// profile's writes counted on disk.

#include <gtest/gtest.h>

#include "frontend/simulation/windows/tests/simple_sim_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using sim_test::SimpleSimEditorTest;

constexpr forms::Color kChanged = forms::RGB(255, 128, 128);
constexpr forms::Color kWhite = forms::RGB(255, 255, 255);

TEST_F(SimpleSimEditorTest, TheEditorsShowTheChosenLayerAndLE) {
    SimpleSim& w = openEditors();
    EXPECT_EQ(w.Frame1(0).Caption(), "Layer Editor : layer 1 of 3; from 0 to 100 TFU");
    EXPECT_EQ(w.Text1(0).Text(), "100");
    EXPECT_EQ(w.Text1(2).Text(), "1 1 2");
    EXPECT_EQ(w.Text1(5).Text(), "25 25 50");
    EXPECT_FALSE(w.Text1(1).Visible()) << "no roughness";
    EXPECT_FALSE(w.Text1(6).Visible()) << "no inclusions";
    ASSERT_EQ(w.Combo2->ListCount(), 3);
    EXPECT_EQ(w.Combo2->List(2), "O");
    driver.select(*w.Combo1, 2);
    EXPECT_EQ(w.Frame1(0).Caption(), "Layer Editor : layer 3 of 3; from 300 to 600 TFU");
    EXPECT_EQ(w.Text1(2).Text(), "1 0 0");
    driver.select(*w.Combo1, 1);
    driver.select(*w.Combo2, 1);
    // Silicon: 1/4 of 100, 1/2 of 200 and none of 300 TFU.
    EXPECT_EQ(w.Frame1(1).Caption(),
              "Structure Editor : logical element (LE) # 2 of 3; Total TFU = 125");
    EXPECT_EQ(w.Frame1(1).ToolTipText(),
              "Current structure file is ausi.str. 'LE' means 'logical element' (which can be a "
              "molecule).");
    EXPECT_EQ(w.Text1(3).Text(), "1");
    EXPECT_EQ(w.Text1(4).Text(), "50");
    EXPECT_EQ(w.Label2(4).ToolTipText(), "mol% of logical element shown; number of sig.figs. = 0");
    // Hovering over the composition shows every column.
    w.editors().Text1_MouseMove(2);
    EXPECT_EQ(w.Text1(2).ToolTipText(), "0 1 1 (including all extra columns)");
    w.editors().Text1_MouseMove(5);
    EXPECT_EQ(w.Text1(5).ToolTipText(),
              "0 50 50 (rounded to 0 significant figures of decimals: use S button to change)");
}

TEST_F(SimpleSimEditorTest, TypingMarksABoxAndCodeDoesNot) {
    SimpleSim& w = openEditors();
    EXPECT_EQ(w.Text1(0).BackColor(), kWhite);
    driver.type(w.Text1(0), "5");
    EXPECT_EQ(w.Text1(0).BackColor(), kChanged);
    EXPECT_FALSE(w.editors().NoPendingEdits());
    w.editors().SetBoxEnabled(100, false);
    w.Text1(3).setText("7");
    EXPECT_EQ(w.Text1(3).BackColor(), kWhite);
    w.editors().SetBoxEnabled(-1, true);
    // The typed box the window did not rewrite keeps its edit pending.
    EXPECT_EQ(w.Text1(0).BackColor(), kChanged);
    EXPECT_FALSE(w.editors().NoPendingEdits());
    // Rewritten by the window, it shows a value held again.
    w.editors().SetBoxEnabled(100, false);
    w.Text1(0).setText("10");
    w.editors().SetBoxEnabled(-1, true);
    for (int i = 0; i <= 6; ++i) {
        EXPECT_EQ(w.Text1(i).BackColor(), kWhite) << i;
        EXPECT_TRUE(w.Text1(i).Enabled()) << i;
    }
    EXPECT_TRUE(w.editors().NoPendingEdits());
    // A hidden box never counts as pending.
    w.Text1(1).setBackColor(kChanged);
    EXPECT_TRUE(w.editors().NoPendingEdits());
    // The layer list takes no typing.
    driver.type(*w.Combo1, "x");
    EXPECT_EQ(w.Combo1->ListIndex(), 0);
    EXPECT_EQ(w.Combo1->Text(), "Layer 1");
}

TEST_F(SimpleSimEditorTest, TheDecimalsButtonsHaveAFloorButNoCeiling) {
    SimpleSim& w = openEditors();
    driver.select(*w.Combo1, 1);
    driver.rightClick(*w.Command5);
    EXPECT_EQ(Mod::SigFigsLayer, 0);
    for (int k = 0; k < 9; ++k) driver.click(*w.Command5);
    EXPECT_EQ(Mod::SigFigsLayer, 9);
    EXPECT_EQ(w.Command5->ToolTipText(),
              "Significant Figures=9: click to increase, right click to decrease");
    driver.rightClick(*w.Command5);
    EXPECT_EQ(Mod::SigFigsLayer, 8);
    EXPECT_EQ(w.Text1(5).Text(), "0 50 50");
    driver.click(*w.Command6);
    EXPECT_EQ(Mod::SigFigsLE, 1);
    // The setting stays for the run, across openings.
    ASSERT_TRUE(w.closeBox());
    ASSERT_TRUE(open());
    EXPECT_EQ(Mod::SigFigsLayer, 8);
}

TEST_F(SimpleSimEditorTest, EnteredValuesReachTheProfileOnce) {
    SimpleSim& w = openEditors();
    driver.select(*w.Combo1, 1);
    writesSince();
    struct Case {
        int box;
        const char* typed;
        const char* composition;  // layer 2 after the entry
        float thickness;
    };
    const Case cases[] = {
        {2, "2 3", "2 3 0", 200},
        {2, "2 3 4 5", "2 3 4", 200},
        {5, "50 30 20", "50 30 20", 200},
        {0, "250", "50 30 20", 250},
    };
    for (const Case& c : cases) {
        type(c.box, c.typed);
        enter(c.box);
        EXPECT_EQ(w.Text1(2).Text(), c.composition) << c.typed;
        EXPECT_EQ(value(2, 0), c.thickness);
        EXPECT_EQ(writesSince(), 1) << c.typed;
        EXPECT_EQ(w.Text1(c.box).BackColor(), kWhite);
    }
    // The file holds what the editors show.
    EXPECT_EQ(read("qvr.prf"), " 3 \n100 1 1 2 \n250 50 30 20 \n300 1 0 0 \n \n");
}

TEST_F(SimpleSimEditorTest, ATypedNumberIsAcceptedInItsCanonicalForm) {
    SimpleSim& w = openEditors();
    writesSince();
    type(0, "1.50");
    enter(0);
    EXPECT_EQ(w.Text1(0).Text(), "1.5");
    EXPECT_EQ(w.Text1(0).BackColor(), kChanged);
    EXPECT_EQ(value(1, 0), 100);
    EXPECT_EQ(writesSince(), 0);
    enter(0);
    EXPECT_EQ(value(1, 0), 1.5f);
    EXPECT_EQ(w.Text1(0).BackColor(), kWhite);
    EXPECT_EQ(writesSince(), 1);
    // A text without a number is refused, not read as 0: the box shows the layer's value
    // again, in red, and nothing is written; neither is anything for an empty box.
    for (const char* typed : {"abc", "", " - "}) {
        type(0, typed);
        enter(0);
        EXPECT_EQ(w.Text1(0).Text(), "1.5") << typed;
        EXPECT_EQ(w.Text1(0).BackColor(), forms::RGB(255, 0, 0)) << typed;
        EXPECT_EQ(value(1, 0), 1.5f) << typed;
        EXPECT_EQ(writesSince(), 0) << typed;
    }
    type(0, "7");
    enter(0);
    EXPECT_EQ(value(1, 0), 7.0f);
    EXPECT_EQ(w.Text1(0).BackColor(), kWhite);
}

TEST_F(SimpleSimEditorTest, TheLEBoxesGoThroughTheComposition) {
    SimpleSim& w = openEditors();
    driver.select(*w.Combo2, 1);
    writesSince();
    // Layer 1 holds 1 1 2: the raw content of LE 2 becomes 7.
    type(3, "7");
    enter(3);
    EXPECT_EQ(w.Text1(2).Text(), "1 7 2");
    EXPECT_EQ(writesSince(), 1);
    // 50 % of LE 2 in a layer of 1 1 2: the others keep their percentages, 25 and 50.
    write("qvr.prf", kThree);
    w.editors().Command2_Click(0);
    writesSince();
    type(4, "50");
    enter(4);
    EXPECT_EQ(w.Text1(2).Text(), "25 50 50");
    EXPECT_EQ(writesSince(), 1);
    EXPECT_EQ(w.Text1(4).Text(), "40");
}

TEST_F(SimpleSimEditorTest, RoughnessIsEnteredInPercentOfTheLayer) {
    SimpleSim& w = openEditors();
    Mod::STRfile.RoughOn = -1;
    Mod::STRfile.Rough.ModelsOn = -1;
    Mod::STRfile.Rough.LayerModel = 1;
    // Roughness without its fit column: the last LE's amount must stay what it is.
    reload("3\n100 1 1 2 0\n200 0 1 1 20\n300 1 0 0 0\n");
    driver.select(*w.Combo1, 1);
    EXPECT_TRUE(w.Text1(1).Visible());
    EXPECT_EQ(w.Text1(1).Text(), "10");
    EXPECT_EQ(w.Label2(1).Caption(), "Roughness%");
    struct Case {
        const char* typed;
        bool warned;
        float stored;  // TFU
        const char* shown;
    };
    const Case cases[] = {{"49", false, 98, "24.5"}, {"50", true, 100, "25"}, {"100", true, 100, "50"}};
    for (const Case& c : cases) {
        const std::size_t boxes = driver.boxes.boxes.size();
        if (c.warned)
            driver.boxes.answerBox(vb::vbOK, "QVR does not accept values >50%. Values >20% give "
                                           "increasing inaccuracy.");
        type(1, c.typed);
        enter(1);
        EXPECT_EQ(driver.boxes.boxes.size(), boxes + (c.warned ? 1 : 0)) << c.typed;
        if (c.warned) {
            EXPECT_EQ(driver.boxes.boxes.back().title, "SimpleSim warning");
        }
        EXPECT_EQ(value(2, 4), c.stored) << c.typed;
        EXPECT_EQ(value(2, 3), 1) << "the last LE keeps its amount";
    }
    EXPECT_EQ(w.Text1(1).Text(), "50");
    EXPECT_EQ(w.Text1(1).BackColor(), kChanged) << "100 % is refused";
    EXPECT_EQ(read("qvr.prf"), " 3 \n100 1 1 2 0 \n200 0 1 1 100 \n300 1 0 0 0 \n \n");

    // Density variation: a fraction, limited to 1.
    Mod::STRfile.Rough.LayerModel = 6;
    reload("3\n100 1 1 2 0\n200 0 1 1 .3\n300 1 0 0 0\n");
    driver.select(*w.Combo1, 1);
    EXPECT_EQ(w.Text1(1).Text(), ".3");
    EXPECT_EQ(w.Label2(1).Caption(), "DensityVar%");
    driver.boxes.answerBox(vb::vbOK, "QVR does not accept values >50%.");
    type(1, ".5");
    enter(1);
    EXPECT_EQ(value(2, 4), 0.5f);
    driver.boxes.answerBox(vb::vbOK, "QVR does not accept values >50%.");
    type(1, "1");
    enter(1);
    EXPECT_EQ(w.Text1(1).Text(), ".5");
    EXPECT_EQ(value(2, 4), 0.5f);
    // A layer of 0.001 TFU or less shows no roughness and keeps the label.
    reload("3\n.001 1 1 2 .0004\n200 0 1 1 .3\n300 1 0 0 0\n");
    driver.select(*w.Combo1, 0);
    EXPECT_EQ(w.Text1(1).Text(), "0");
    EXPECT_EQ(w.Label2(1).Caption(), "DensityVar%");
}

TEST_F(SimpleSimEditorTest, SurfaceRoughnessIsAStructureValue) {
    SimpleSim& w = openEditors();
    EXPECT_FALSE(w.Text1(7).Visible());
    surfaceRoughness(kThree);
    for (int i : {7, 8, 9}) {
        EXPECT_TRUE(w.Text1(i).Visible()) << i;
        EXPECT_TRUE(w.Text1(i).Enabled()) << i;
    }
    EXPECT_EQ(w.Text1(7).Text(), "2.5");
    EXPECT_EQ(w.Text1(8).Text(), "40");
    EXPECT_EQ(w.Text1(9).Text(), "2");
    struct Case {
        int box;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {{7, "3", "3"}, {8, "55", "55"}, {9, "0", "1"}, {9, "2.7", "2"}, {9, "9", "3"}};
    for (const Case& c : cases) {
        write("talk.w", "r\n");
        type(c.box, c.typed);
        enter(c.box);
        EXPECT_EQ(w.Text1(c.box).Text(), c.shown) << c.box << " " << c.typed;
        EXPECT_EQ(w.Text1(c.box).BackColor(), kWhite);
        EXPECT_EQ(read("talk.w"), "t\n") << "the engine must start again for a new structure";
    }
    EXPECT_EQ(Mod::STRfile.Rough.SurfSD, 3.0f);
    EXPECT_EQ(Mod::STRfile.Rough.SurfSep, 55.0f);
    EXPECT_EQ(Mod::STRfile.Rough.SurfLayers, 3);
    // The file was written: reading it gives the values back.
    std::string name = "ausi.str";
    std::int16_t error = 0;
    Mod::STRfile.Rough.SurfSep = 0;
    Mod::QVRcontrol::ReadStructureFile(name, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(Mod::STRfile.Rough.SurfSep, 55.0f);
}

TEST_F(SimpleSimEditorTest, PendingEditsAreEnteredBeforeASimulationAndWrittenOnce) {
    SimpleSim& w = openEditors();
    type(0, "150");
    type(2, "3 3 3");
    EXPECT_FALSE(w.editors().NoPendingEdits());
    // A commit while boxes are pending writes nothing.
    w.CommitProfile();
    EXPECT_EQ(writesSince(), 0);
    type(0, "150");
    type(2, "3 3 3");
    simulateOnThreeLEs();
    EXPECT_EQ(running(), 1);
    EXPECT_EQ(writesSince(), 1);
    EXPECT_EQ(read("qvr.prf"), " 3 \n150 3 3 3 \n200 0 1 1 \n300 1 0 0 \n \n");
    EXPECT_TRUE(w.editors().NoPendingEdits());
    Mod::StopAllEngineProcesses();
}

TEST_F(SimpleSimEditorTest, AProfileThatNoLongerFitsTheStructureClosesTheWindow) {
    SimpleSim& w = openEditors();
    simulateOnThreeLEs();
    ASSERT_EQ(running(), 1);
    // A fourth LE in the structure the profile was read for.
    Mod::STRfile.LEcount = 4;
    w.RefreshWindow();
    EXPECT_FALSE(forms::isLoaded<SimpleSim>());
    EXPECT_EQ(running(), 0);
}

class SimpleSimInclusionsTest : public SimpleSimEditorTest {
  protected:
    // Spherical inclusions made of LE material, the structure's fourth LE; the profile's
    // fourth column is their volume fraction and the fifth its variation flag.
    SimpleSim& openWithInclusions(int material, const std::string& profile) {
        SimpleSim& w = openEditors();
        Mod::StructureRec& s = Mod::STRfile;
        s.HasIncl = -1;
        s.Incl.InclType = 1;
        s.Incl.HostLE = static_cast<std::int16_t>(material);
        s.LEcount = 4;
        reload(profile);
        return w;
    }
};

TEST_F(SimpleSimInclusionsTest, TheInclusionsAreTheLastLE) {
    SimpleSim& w = openWithInclusions(2, "2\n100 1 1 2 .125 1\n200 0 1 1 0 .5\n");
    ASSERT_EQ(w.Combo2->ListCount(), 4);
    EXPECT_EQ(w.Combo2->List(3), "Spherical inclusions (Si)");
    EXPECT_TRUE(w.Text1(6).Visible());
    // Two decimals more than the composition, and every digit the value needs: 0.13 would
    // be another fraction.
    EXPECT_EQ(w.Text1(6).Text(), "0.125");
    EXPECT_EQ(w.Label2(6).Caption(), "Inclusions + var");
    EXPECT_NE(w.Label2(6).ToolTipText().find("with fitting variation"), std::string::npos);
    // The composition shows the real LEs' percentages only.
    EXPECT_EQ(w.Text1(5).Text(), "25 25 50");
    // The material LE in a layer that holds inclusions: the engine ignores its content.
    driver.select(*w.Combo2, 1);
    EXPECT_FALSE(w.Text1(3).Enabled());
    EXPECT_FALSE(w.Text1(4).Enabled());
    EXPECT_EQ(w.Label2(3).Caption(), "(Content)");
    EXPECT_EQ(w.Label2(4).Caption(), "(Content)");
    // The inclusions item: the volume fraction, raw and in percent.
    driver.select(*w.Combo2, 3);
    EXPECT_EQ(w.Text1(3).Text(), ".125");
    EXPECT_EQ(w.Label2(3).Caption(), "Content (VF)");
    EXPECT_EQ(w.Text1(4).Text(), "12.5");
    EXPECT_EQ(w.Label2(4).Caption(), "Content (VF%)");
    // A layer without inclusions: the material LE is an LE like the others.
    driver.select(*w.Combo1, 1);
    EXPECT_EQ(w.Label2(6).Caption(), "Inclusions");
    driver.select(*w.Combo2, 1);
    EXPECT_TRUE(w.Text1(3).Enabled());
    EXPECT_EQ(w.Label2(3).Caption(), "Content (raw)");
    // Voids.
    Mod::STRfile.Incl.HostLE = 0;
    w.RefreshWindow();
    EXPECT_EQ(w.Combo2->List(3), "Spherical inclusions (Voids)");
}

TEST_F(SimpleSimInclusionsTest, TheVariationFlagTogglesInTheWorkingCopyOnly) {
    SimpleSim& w = openWithInclusions(0, "3\n100 1 1 2 .1 .4\n200 0 1 1 .2 1.6\n300 1 0 0 .3 1.5\n");
    const struct {
        int layer;
        float after;
        const char* caption;
    } cases[] = {{0, 1, "Inclusions + var"}, {1, 1, "Inclusions + var"}, {2, 0, "Inclusions"}};
    for (const auto& c : cases) {
        driver.select(*w.Combo1, c.layer);
        driver.click(w.Label2(6));
        EXPECT_EQ(value(c.layer + 1, 5), c.after) << c.layer;
        EXPECT_EQ(w.Label2(6).Caption(), c.caption);
    }
    EXPECT_EQ(writesSince(), 0);
    EXPECT_EQ(read("qvr.prf"), "3\n100 1 1 2 .1 .4\n200 0 1 1 .2 1.6\n300 1 0 0 .3 1.5\n");
    // Ctrl+V on the layer whose flag is 0: every layer varies.
    ASSERT_NE(w.findMenu("mnuTools"), nullptr);
    forms::Menu* variation = w.findMenu("mnuTools")->find("mnuVar");
    ASSERT_NE(variation, nullptr);
    EXPECT_EQ(variation->Shortcut(), "Ctrl+V");
    EXPECT_TRUE(variation->choose());
    for (int layer = 1; layer <= 3; ++layer) EXPECT_EQ(value(layer, 5), 1) << layer;
    // The flags reach the file with the next commit.
    w.CommitProfile();
    EXPECT_EQ(read("qvr.prf"), " 3 \n100 1 1 2 .1 1 \n200 0 1 1 .2 1 \n300 1 0 0 .3 1 \n \n");
}

TEST_F(SimpleSimInclusionsTest, EntriesKeepTheVolumeFractionToItsOwnBox) {
    SimpleSim& w = openWithInclusions(0, "2\n100 1 1 2 .1 0\n200 0 1 1 .2 0\n");
    type(2, "4 4 2");
    enter(2);
    EXPECT_EQ(value(1, 4), .1f) << "the composition leaves the volume fraction";
    EXPECT_EQ(value(1, 1), 4);
    EXPECT_EQ(writesSince(), 1);
    type(6, ".25");
    enter(6);
    EXPECT_EQ(value(1, 4), .25f);
    EXPECT_EQ(value(1, 1), 4);
    EXPECT_EQ(value(1, 2), 4);
    EXPECT_EQ(value(1, 3), 2);
    EXPECT_EQ(writesSince(), 1);
    // Atomic percent with the volume fraction after them, in percent.
    type(5, "50 30 20 40");
    enter(5);
    EXPECT_EQ(value(1, 1), 50);
    EXPECT_EQ(value(1, 4), .25f);
    // Not exactly one number after the percentages: nothing stored, still pending.
    type(5, "50 30 20 40 5");
    enter(5);
    EXPECT_EQ(w.Text1(5).BackColor(), kChanged);
    EXPECT_EQ(writesSince(), 1);
}

TEST_F(SimpleSimInclusionsTest, TheEditorsWithInclusionsAndSurfaceRoughness) {
    const char* const profile = "2\n100 1 1 2 .125 1\n200 0 1 1 0 .5\n";
    SimpleSim& w = openWithInclusions(2, profile);
    surfaceRoughness(profile);
    driver.select(*w.Combo2, 3);
    EXPECT_TRUE(w.Text1(9).Visible());
    shot(w, "simplesim-editors.png");
}

TEST_F(SimpleSimEditorTest, WithoutInclusionsTheVariationMenuIsNotOffered) {
    SimpleSim& w = openEditors();
    const float before = value(1, 3);
    forms::Menu* entry = w.findMenu("mnuTools")->find("mnuVar");
    EXPECT_FALSE(entry->Enabled());
    entry->choose();
    EXPECT_EQ(value(1, 3), before);
    EXPECT_EQ(writesSince(), 0);
}

}  // namespace
