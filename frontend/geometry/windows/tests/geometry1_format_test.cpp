// The editor's data-format list and its default-format label, driven on the geometries our
// engine read and wrote; the chosen format is written and read back.

#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/forms/testing/layout_check.hpp"
#include "frontend/geometry/data_formats.hpp"
#include "frontend/geometry/windows/tests/editor_window_fixture.hpp"

namespace {

using namespace Mod;

class Geometry1FormatTest : public geometry_test::EditorWindowTest {
  protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        DataFormatCode = {1, 28};
    }
};

TEST_F(Geometry1FormatTest, TheListShowsTheEnginesFormatsAndItsChoiceIsSaved) {
    Geometry1Form& g = open("ausi170");
    ASSERT_EQ(g.Combo1.ListCount(), 37);
    for (int k = 0; k < 37; ++k) EXPECT_EQ(g.Combo1.List(k), DataFormatCaptions[k]) << k;
    EXPECT_EQ(g.Combo1.List(28), "28: GUPIX PIXE input");
    EXPECT_EQ(g.Combo1.List(35), "35: 1 col,  any number of channels");
    EXPECT_EQ(g.Combo1.List(36), "36: 3ln head, 512ch x 10col");
    EXPECT_TRUE(g.Combo1.Enabled());
    EXPECT_EQ(GeoUnsaved, "");
    driver.select(g.Combo1, 6);
    EXPECT_EQ(Geometry.FileFormat, 6);
    EXPECT_EQ(GeoUnsaved, "(Unsaved)");
    ASSERT_TRUE(g.mnuSaveFile_Click());
    EXPECT_EQ(readGeo("ausi170"), 0);
    EXPECT_EQ(Geometry.FileFormat, 6);
}

// Whichever format is chosen, the closed list shows it whole, clear of the controls around it.
TEST_F(Geometry1FormatTest, TheListShowsEveryChosenFormatWhole) {
    Geometry1Form& g = open("ausi170");
    ASSERT_EQ(g.Combo1.ListCount(), 37);
    for (int k = 0; k < 37; ++k) {
        driver.select(g.Combo1, k);
        ASSERT_EQ(g.Combo1.Text(), DataFormatCaptions[k]);
        EXPECT_EQ(forms::testkit::layoutFaults(g), std::vector<std::string>{}) << k;
    }
}

// The groups under the format list in each state the editor takes: every analysis type (PIXE
// with its filter list and calibration file), a geometry with variations, and a derivative's
// frame in place of the analysis group.
TEST_F(Geometry1FormatTest, EveryStateOfTheEditorIsLaidOutClear) {
    Geometry1Form& g = open("ausi170");
    const std::vector<std::string> none;
    EXPECT_EQ(forms::testkit::layoutFaults(g), none) << "as opened";
    // The format switches of the particle and PIXE types are told without a box.
    SetWarningsShown(false);
    for (int type : {1, 2, 3, 4, 5, 6}) {
        driver.select(g.Combo5, type);
        EXPECT_FALSE(forms::testkit::saveScreenshot(g, "geometry1-type" + std::to_string(type) + ".png").empty());
        EXPECT_EQ(forms::testkit::layoutFaults(g), none) << g.Combo5.Text();
    }
    g.Label19.setVisible(true);
    EXPECT_EQ(forms::testkit::layoutFaults(g), none) << "the note on variations";

    write("d.geo", "READGEO ausi170.geo\n" + read("ausi170.geo"));
    driver.boxes.answerBox(vb::vbOK, "Geometry unsaved. Continuing will lose changes");
    Geometry1Form& d = open("d");
    ASSERT_TRUE(d.Frame7.Visible());
    EXPECT_FALSE(forms::testkit::saveScreenshot(d, "geometry1-derivative.png").empty());
    EXPECT_EQ(forms::testkit::layoutFaults(d), none) << "a derivative";
}

TEST_F(Geometry1FormatTest, TheDefaultLabelSetsTheDefaultOfTheKind) {
    Geometry1Form& g = open("ausg0101");
    driver.select(g.Combo1, 6);
    driver.click(g.Label18);
    EXPECT_EQ(Geometry.FileFormat, 1);
    EXPECT_EQ(g.Combo1.ListIndex(), 1);
    EXPECT_EQ(g.Label18.Caption(), "Default file format = 1");

    // The highest ordinary code is not below itself: the caption names 0.
    DataFormatCode[0] = MaxFormatCode;
    driver.click(g.Label18);
    EXPECT_EQ(g.Label18.Caption(), "Default file format = 0");
    EXPECT_EQ(Geometry.FileFormat, MaxFormatCode);

    // A special default asks first; Cancel changes nothing.
    DataFormatCode[0] = static_cast<std::int16_t>(MaxFormatCode + 5);
    driver.select(g.Combo1, 6);
    driver.boxes.answerBox(vb::vbCancel, "Current default filetype is a (Durham or Israel) special.");
    driver.click(g.Label18);
    EXPECT_EQ(Geometry.FileFormat, 6);
    driver.boxes.answerBox(vb::vbOK, "Current default filetype is a (Durham or Israel) special.");
    driver.click(g.Label18);
    EXPECT_EQ(Geometry.FileFormat, MaxFormatCode + 5) << "not in the list, still the default";
    EXPECT_EQ(g.Label18.Caption(), "Default file format = 0");

    // A default of 36 is the import window's Durham type, not the geometry's 10-column code 36.
    DataFormatCode[0] = 36;
    driver.select(g.Combo1, 7);
    ASSERT_EQ(Geometry.FileFormat, 7);
    driver.boxes.answerBox(vb::vbOK, "Current default filetype is a (Durham or Israel) special.");
    driver.click(g.Label18);
    EXPECT_EQ(Geometry.FileFormat, 7);
    EXPECT_EQ(g.Combo1.ListIndex(), 7);
}

TEST_F(Geometry1FormatTest, ADerivativeTakesItsFormatFromTheDefaultFile) {
    write("d.geo", "READGEO ausi170.geo\n" + read("ausi170.geo"));
    Geometry1Form& g = open("d");
    EXPECT_FALSE(g.Combo1.Enabled());
    const std::string caption = g.Label18.Caption();
    driver.click(g.Label18);
    EXPECT_EQ(g.Label18.Caption(), caption) << "the label does nothing while the list is locked";
}

}  // namespace
