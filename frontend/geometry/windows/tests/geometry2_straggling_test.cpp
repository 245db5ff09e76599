// The straggling and DEPTH frames of the advanced geometry window driven as a user would, on
// the geometry our engine read: the straggling type and factor, the straggle shape, the
// energy spreading and low-energy yield correction by syntax, the elements of the selective
// spreading, the DEPTH program and its dialog, its element and straggle options, DPerror, a
// factor of 1 at load, and the DEPTH list and its parameter editor on a new geometry.

#include <gtest/gtest.h>

#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_reader.hpp"
#include "frontend/geometry/windows/depth_par_file.hpp"
#include "frontend/geometry/windows/tests/editor_window_fixture.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/change_dir.hpp"

namespace {

using namespace Mod;

class StragglingFrames : public geometry_test::EditorWindowTest {
  protected:
    void TearDown() override {
        setAdvGeomBrowse(nullptr);
        EditorWindowTest::TearDown();
    }
    Geometry2Form& on(const std::string& keywords) {
        write("strag.geo", read("ausi170.geo") + keywords);
        return more("strag");
    }
    void clickBox(forms::CheckBox& box) { driver.clickAt(box, 8, 8); }
    static bool ticked(const forms::CheckBox& box) { return box.Value() == forms::vbChecked; }
    // Enter typed after the text.
    void enter(forms::TextBox& box, const std::string& text) {
        retype(box, text);
        driver.type(box, "\r");
    }
    // A save that wrote nothing would make every word look absent: it fails the test.
    bool savedHas(const std::string& word) {
        if (!writeGeo("saved.geo")) {
            ADD_FAILURE() << "saved.geo was not written";
            return false;
        }
        return LowerText(read("saved.geo")).find(word) != std::string::npos;
    }
};

TEST_F(StragglingFrames, TheTypeAndItsFactor) {
    // Under the Qvr9 pile-up syntax the default type shows the factor and the shape box.
    Geometry2Form& w = on("PILE GA 1e-6\n");
    driver.select(w.Combo3, 1);
    driver.select(w.Combo3, 0);
    EXPECT_EQ(Geometry.StragModel, "");
    EXPECT_FLOAT_EQ(Geometry.StragFactor, 1);
    EXPECT_TRUE(w.Text7.Visible());
    EXPECT_TRUE(w.Check11.Visible());

    enter(w.Text7, "0.5");
    EXPECT_FLOAT_EQ(Geometry.StragFactor, 0.5f);
    EXPECT_EQ(w.Combo3.Text(), "Chu");
    EXPECT_EQ(Geometry.StragModel, "Chu");
    EXPECT_FALSE(w.Text7.Font().Italic);

    driver.select(w.Combo3, 1);  // Bohr
    driver.type(w.Text7, "x");
    EXPECT_TRUE(w.Text7.Font().Italic) << "pending until Enter";
    enter(w.Text7, "0");
    EXPECT_EQ(w.Combo3.Text(), "None (Bohr)");
    EXPECT_FALSE(w.Text7.Visible());
    EXPECT_FLOAT_EQ(Geometry.StragFactor, 0);
    EXPECT_EQ(Geometry.StragModel, "Bohr");

    driver.select(w.Combo3, 4);
    EXPECT_EQ(Geometry.StragModel, "Chu");
    EXPECT_FLOAT_EQ(Geometry.StragFactor, 0);

    // The shape box cycles through three states.
    w.Topics.setTab(0);
    const std::pair<const char*, std::int16_t> shapes[] = {
        {"Gauss straggle", 1}, {"Gamma function", 2}, {"Default straggle", 0}};
    driver.select(w.Combo3, 2);
    for (const auto& [caption, straggle] : shapes) {
        clickBox(w.Check11);
        EXPECT_EQ(w.Check11.Caption(), caption);
        EXPECT_EQ(AdvGeomElements(0).Straggle, straggle);
        EXPECT_EQ(ticked(w.Check11), straggle != 0);
    }
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "geometry2-straggling-frame.png").empty());
}

TEST_F(StragglingFrames, EnergySpreadingAndTheLowEnergyCorrectionBySyntax) {
    useStructure({"Au", "Si", "O"});
    Geometry2Form& w = on("PILE GA 1e-6\n");
    ASSERT_EQ(Geometry.Syntax, 2);
    EXPECT_EQ(w.Combo8(1).ListCount(), 2) << "Off, On";
    driver.select(w.Combo8(1), 1);
    EXPECT_EQ(AdvGeomLowEnergy, 1);
    EXPECT_EQ(w.Combo8(0).Text(), "allres all");
    EXPECT_EQ(AdvGeomEnergySpread, 2);
    EXPECT_EQ(w.Label6(1).Caption(), "Low energy yield correction ON");

    // The selective spreading: one of three elements stays selective, all three do not.
    driver.select(w.Combo8(0), 3);
    ASSERT_TRUE(w.List4.Visible());
    driver.select(w.List4, 1);
    EXPECT_EQ(AdvGeomEnergySpread, 3);
    EXPECT_EQ(AdvGeomElements(1).Allres, -1);
    EXPECT_EQ(AdvGeomElements(0).Allres, 0);
    driver.select(w.List4, 2, 2);
    driver.select(w.List4, 3, 2);
    EXPECT_EQ(AdvGeomEnergySpread, 2);
    EXPECT_EQ(w.Combo8(0).Text(), "allres all");
    EXPECT_FALSE(w.List4.Visible());

    // Switched to Qvr8, Qvr9's "On" is the entry the engine runs alike, "low_e all", with no
    // box; back under Qvr9 it is "On" again.
    const std::size_t boxesBefore = driver.boxes.boxes.size();
    std::int16_t qvr8 = 1;
    w.ApplySyntax(qvr8);
    EXPECT_EQ(driver.boxes.boxes.size(), boxesBefore);
    EXPECT_EQ(w.Combo8(1).List(0), "default OnLastLayer");
    EXPECT_EQ(w.Combo8(1).ListIndex(), 2);
    EXPECT_EQ(AdvGeomLowEnergy, 3);
    EXPECT_EQ(w.Label6(1).Caption(), "Low_E yield corr ON in ALL layers");
    driver.select(w.Combo8(1), 0);
    EXPECT_EQ(AdvGeomLowEnergy, 4);
    std::int16_t qvr9 = 2;
    w.ApplySyntax(qvr9);
    EXPECT_EQ(driver.boxes.boxes.size(), boxesBefore);
    EXPECT_EQ(w.Combo8(1).ListIndex(), 0) << "no line: Off";
    EXPECT_EQ(AdvGeomLowEnergy, 0);
}

TEST_F(StragglingFrames, AQvr8GeometryWithoutLowEnergyLineKeepsItsDefault) {
    // The older pile-up directive is not what the installed engine reads: the reader says so
    // and the user declines the details; the save warns again and the user saves with No.
    driver.boxes.answerBox(vb::vbYes, "PileUp . Do you want to AVOID further details?");
    Geometry2Form& w = on("PUP 2e-6\n");
    ASSERT_EQ(Geometry.Syntax, 1);
    EXPECT_EQ(AdvGeomLowEnergy, 4);
    EXPECT_EQ(w.Combo8(1).Text(), "default OnLastLayer");
    driver.click(w.Command1);
    driver.boxes.answerBox(vb::vbNo, "Syntax conflict: do you want to see the problems?");
    EXPECT_FALSE(savedHas("low_e"));
}

TEST_F(StragglingFrames, TheDepthProgramAndItsParameterFile) {
    SetWarningsShown(false);  // the program's own files are not here; their checks stay quiet
    Geometry2Form& w = on("PUP 2e-6\n");
    ASSERT_EQ(w.Combo9.ListCount(), 3) << "no wdepth under Qvr8";
    driver.boxes.answerFile(vb::FileDialogAnswer{platform::joinPath(data, "run.par"), 1});
    driver.select(w.Combo9, 1);
    EXPECT_EQ(driver.boxes.fileDialogs.back().dialogTitle, "MDEPTH Parameter File");
    EXPECT_EQ(MDepthParams.MDepth, 2);
    EXPECT_EQ(MDepthParams.ParFile, "run.par");
    EXPECT_EQ(w.Text11.Text(), "run.par");
    EXPECT_TRUE(w.Check12.Visible());
    EXPECT_TRUE(w.Command7.Visible());

    // Cancelled: back to none, the options hidden.
    driver.boxes.answerFile(std::nullopt);
    driver.select(w.Combo9, 2);
    EXPECT_EQ(MDepthParams.MDepth, 0);
    EXPECT_EQ(w.Combo9.Text(), "none");
    EXPECT_FALSE(w.Check12.Visible());
    EXPECT_FALSE(w.Text8.Visible());
}

// A factor of exactly 1 shows the file's model with its factor: the engine reads "bohr 1" and
// "chu 1" as that model's straggling, not as its default.
TEST_F(StragglingFrames, AFactorOfOneKeepsTheFilesModel) {
    const struct {
        const char* keywords;
        int entry;
        const char* model;
    } cases[] = {{"bohr 1\n", 1, "bohr"}, {"chu 1\nPILE GA 1e-6\n", 2, "chu"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keywords);
        Geometry2Form& w = on(c.keywords);
        EXPECT_EQ(w.Combo3.ListIndex(), c.entry);
        EXPECT_EQ(Geometry.StragModel, c.model);
        EXPECT_FLOAT_EQ(Geometry.StragFactor, 1);
        EXPECT_TRUE(w.Text7.Visible());
        EXPECT_EQ(w.Text7.Text(), "1");
        EXPECT_TRUE(w.Label15.Visible());
        EXPECT_EQ(GeoUnsaved, "") << "the load leaves the marker as it found it";
        closeWindows();
    }
}

// On a geometry without a pile-up line (no syntax settled yet) the DEPTH program list takes
// the mouse and the keys, and the parameter editor it leads to saves the file it names.
TEST_F(StragglingFrames, TheDepthListTakesMouseAndKeysAndItsParameterFileSaves) {
    SetWarningsShown(false);  // the DEPTH program itself is not installed here
    Geometry2Form& w = on("");
    ASSERT_TRUE(w.Combo9.Enabled());
    ASSERT_EQ(w.Combo9.ListCount(), 4);
    driver.boxes.answerFile(vb::FileDialogAnswer{platform::joinPath(data, "run.par"), 1});
    driver.select(w.Combo9, 2);
    EXPECT_EQ(MDepthParams.MDepth, 2);
    EXPECT_EQ(w.Text11.Text(), "run.par");
    ASSERT_TRUE(w.Command7.Visible());
    driver.click(w.Command7);
    ASSERT_TRUE(forms::isLoaded<DepthParFile>());
    DepthParFile& editor = forms::the<DepthParFile>();
    retype(editor.Text1(1), "293");
    driver.click(editor.Command1(0));
    EXPECT_FALSE(forms::isLoaded<DepthParFile>());
    const std::vector<std::string> saved = lines("run.par");
    ASSERT_GE(saved.size(), 2u) << "no parameter file was written";
    EXPECT_FLOAT_EQ(static_cast<float>(vb::Val(saved[1])), 293);

    // The keys: one up from mdepth is wdepth, whose file is asked for again.
    SetWarningsShown(false);
    driver.boxes.answerFile(vb::FileDialogAnswer{platform::joinPath(data, "w.par"), 1});
    driver.key(w.Combo9, 0x01000013 /* Qt::Key_Up */);
    EXPECT_EQ(w.Combo9.Text(), "wdepth");
    EXPECT_EQ(MDepthParams.MDepth, 1);
    EXPECT_EQ(MDepthParams.ParFile, "w.par");
}

TEST_F(StragglingFrames, DepthElementsStraggleCorrectionsAndDPerror) {
    SetWarningsShown(false);
    Geometry2Form& w = on("PILE GA 1e-6\n");
    driver.boxes.answerFile(vb::FileDialogAnswer{platform::joinPath(data, "run.par"), 1});
    driver.select(w.Combo9, 1);  // wdepth
    ASSERT_EQ(MDepthParams.MDepth, 1);
    clickBox(w.Check12);
    EXPECT_EQ(MDepthParams.AllElements, -1);
    EXPECT_EQ(AdvGeomElements(2).DepthUse, -1);
    driver.select(w.Combo1, 2);
    clickBox(w.Check12);
    EXPECT_EQ(MDepthParams.AllElements, 0);
    EXPECT_EQ(AdvGeomElements(1).DepthUse, 0);
    EXPECT_EQ(AdvGeomElements(2).DepthUse, -1) << "only the chosen element";
    EXPECT_TRUE(ticked(w.Check13));

    clickBox(w.Check16);
    EXPECT_TRUE(ticked(w.Check14) && ticked(w.Check15));
    EXPECT_FALSE(w.Check14.Enabled() || w.Check15.Enabled()) << "locked";
    EXPECT_FALSE(w.Text18.Visible());
    EXPECT_EQ(MDepthParams.Angular, -1);
    EXPECT_EQ(MDepthParams.Pathlength, -1);
    EXPECT_EQ(MDepthParams.Both, -1);
    clickBox(w.Check16);
    EXPECT_FALSE(ticked(w.Check14) || ticked(w.Check15));
    EXPECT_EQ(MDepthParams.Angular, 0);
    clickBox(w.Check14);
    EXPECT_EQ(MDepthParams.Angular, -1);

    // DPerror: never negative, large values enterable, off when unticked.
    // Ticked by the load (DPerror 1) with its box hidden: off, then on again.
    if (ticked(w.Check7)) clickBox(w.Check7);
    clickBox(w.Check7);
    ASSERT_TRUE(w.Text22.Visible());
    enter(w.Text22, "-3");
    EXPECT_FLOAT_EQ(MDepthParams.DPerror, 0);
    enter(w.Text22, "1e10");
    EXPECT_FLOAT_EQ(MDepthParams.DPerror, 1e10f);
    driver.type(w.Text22, "x");
    EXPECT_EQ(w.Text22.Text().find('x'), std::string::npos) << "a letter other than e is refused";
    clickBox(w.Check7);
    EXPECT_FLOAT_EQ(MDepthParams.DPerror, 0);
    EXPECT_FALSE(w.Text22.Visible());

    driver.click(w.Command1);
    EXPECT_TRUE(savedHas("x_as"));
    EXPECT_FALSE(savedHas("s_as"));
    // Read back: the angular box ticked again.
    forms::the<Geometry1Form>().Command2_Click();
    Geometry2Form& back = more("saved");
    EXPECT_TRUE(ticked(back.Check14));
    EXPECT_FALSE(ticked(back.Check15));
}

}  // namespace
