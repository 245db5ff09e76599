// The calibration tool on the geometry our engine wrote (4He at 170 degrees, 2000 keV): the
// kinematic factors against the closed form, the least squares through measured edges, the
// channels kept between openings, and the hand-over to the editor, which keeps its own
// geometry.

#include "frontend/geometry/windows/calibration.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/geo_calculators.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/geometry/windows/tests/companion_fixture.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/windows/plotspectra.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Mod;

class CalibrationTest : public geometry_test::CompanionTest {
  protected:
    void SetUp() override {
        CompanionTest::SetUp();
        // A batch of one sample whose spectra 1 and 3 share g1, both copies of the geometry
        // our engine wrote; then the toolbar key "spec" shows its spectra.
        for (const char* f : {"g1.geo", "g2.geo"}) copyInto((fs::path(data) / "ausg0101.geo").string(), f);
        write("cal.spc", "ausi.dat 10.0 g1 ausi\nausi.dat 10.0 g2 (1)\nausi.dat 10.0 g1 (1)\n");
        chooseBatch("cal.spc");
        press("spec");
        ASSERT_TRUE(forms::isLoaded<Plotspectra>());
    }
    // The viewer's spectrum choice (the list opens the tool on a change, the button on the
    // spectrum already chosen).
    CalibrationForm& calibrate(int spectrum) {
        Plotspectra& v = forms::the<Plotspectra>();
        if (v.Combo2.ListIndex() == spectrum)
            driver.click(v.Command13);
        else
            driver.select(v.Combo2, spectrum);
        EXPECT_TRUE(forms::isLoaded<CalibrationForm>());
        return forms::the<CalibrationForm>();
    }
};

TEST_F(CalibrationTest, LoadShowsKinematicsOfTheSpectrumsGeometry) {
    CalibrationForm& c = calibrate(1);
    EXPECT_EQ(c.Label9(1).Caption(), "g2.geo");
    EXPECT_EQ(c.Label0.Caption(), "4He");
    EXPECT_EQ(c.Text1(0).Text(), "2");
    EXPECT_EQ(c.Text1(2).Text(), "2000");
    EXPECT_EQ(c.Command1(2).Caption(), "Quadratic");
    EXPECT_FALSE(c.Text2(2).Visible());
    // The fixture element table's Au: K = ((sqrt(b^2 - sin^2) + cos) / (b + 1))^2 with b = M
    // / 4.0026.
    const double b = c.M[0] / c.M[6];
    const double th = 170 * M_PI / 180;
    const double k =
        std::pow((std::sqrt(b * b - std::sin(th) * std::sin(th)) + std::cos(th)) / (b + 1), 2);
    EXPECT_NEAR(vb::Val(c.Label5(0).Caption()), k, 1e-6);
    EXPECT_NEAR(vb::Val(c.Label6(0).Caption()), 2000 * k, 1e-3);
    // Gain 2, offset 0: the edge at E / 2.
    EXPECT_NEAR(vb::Val(c.Label7(0).Caption()), 1000 * k, 1e-3);
    EXPECT_EQ(c.Text6(0).Text(), c.Label7(0).Caption());
    EXPECT_EQ(c.Text3(4).Text(), "") << "an empty name clears its row";
    EXPECT_TRUE(WindowRect(Win::Calibration).Open);
    EXPECT_FALSE(forms::testkit::saveScreenshot(c, "calibration.png").empty());
}

TEST_F(CalibrationTest, RefreshFitsTheLineThroughTwoTickedRows) {
    CalibrationForm& c = calibrate(0);
    for (int i = 2; i < 6; ++i) c.Check3(i).setValue(0);
    c.Text6(0).setText("900");
    c.Text6(1).setText("700");
    driver.click(c.Command1(3));
    const double e0 = c.E[0], e1 = c.E[1];
    const double gain = (e0 - e1) / 200, offset = e0 - 900 * gain;
    EXPECT_NEAR(c.g, gain, 1e-4);
    EXPECT_NEAR(c.o, offset, 1e-2);
    EXPECT_NEAR(vb::Val(c.Label7(0).Caption()), 900, 1e-2);
    EXPECT_NEAR(vb::Val(c.Label7(1).Caption()), 700, 1e-2);
    // Gain 0 leaves the channels as they were.
    const std::string before = c.Label7(0).Caption();
    c.Text2(0).setText("0");
    int key = 13;
    c.Text2(0).KeyDown(key, 0);
    EXPECT_EQ(c.Label7(0).Caption(), before);
    // A negative quadratic term: the linear channel.
    c.Text2(0).setText("2");
    c.Text2(0).KeyDown(key, 0);
    c.Text2(2).setText("-0.001");
    c.Text2(2).KeyDown(key, 0);
    EXPECT_NEAR(vb::Val(c.Label7(0).Caption()), (c.E[0] - c.o) / 2, 1e-3);

    // A bad name is refused; the channels stay for the next opening.
    c.Text3(2).setText("Xx");
    driver.boxes.answerBox(vb::vbOK, "Xx is not a valid element name!");
    int enter = 13;
    c.Text3(2).KeyPress(enter);
    driver.click(c.Command1(0));
    EXPECT_FLOAT_EQ(CalibChannels[0], 900);
    CalibrationForm& again = calibrate(0);
    EXPECT_EQ(again.Text6(0).Text(), "900.00");
    EXPECT_EQ(again.Text3(1).Text(), "Ni");
}

TEST_F(CalibrationTest, SavingTypesIntoTheEditorOfTheSpectrumsGeometry) {
    // The editor holds g2 with an unsaved energy.
    Geometry1Form& ed = open("g2");
    retype(ed.Text3, "1700");
    ASSERT_EQ(GeoUnsaved, "(Unsaved)");
    const GeoRec held = Geometry;
    CalibrationForm& c = calibrate(2);
    EXPECT_EQ(c.Label9(1).Caption(), "g1.geo");
    EXPECT_EQ(GeoName, "g2") << "the tool reads into its own record";
    EXPECT_FLOAT_EQ(Geometry.Energy, held.Energy);
    c.g = 1.5f;
    c.o = 42;
    driver.boxes.answerBox(vb::vbCancel, "Geometry unsaved. Continuing will lose changes");
    driver.click(c.Command1(1));
    EXPECT_EQ(GeoName, "g2") << "the user kept the editor's edits";
    EXPECT_FLOAT_EQ(Geometry.Gain, held.Gain);
    driver.boxes.answerBox(vb::vbOK, "Geometry unsaved. Continuing will lose changes");
    driver.click(c.Command1(1));
    EXPECT_EQ(view().listIndex(ListId::List2), 0) << "chosen by name, not by position 2";
    EXPECT_EQ(GeoName, "g1");
    EXPECT_EQ(ed.Text8.Text(), "1.5");
    EXPECT_FLOAT_EQ(Geometry.Gain, 1.5f);
    EXPECT_FLOAT_EQ(Geometry.Offset, 42);
}

TEST_F(CalibrationTest, ClosingTheViewerClosesTheTool) {
    CalibrationForm& c = calibrate(0);
    EXPECT_EQ(c.Text3(0).Text(), "Au");
    driver.closeBox(forms::the<Plotspectra>());
    EXPECT_FALSE(forms::isLoaded<Plotspectra>());
    EXPECT_FALSE(forms::isLoaded<CalibrationForm>());
    EXPECT_FALSE(WindowRect(Win::Calibration).Open);
}

TEST_F(CalibrationTest, RightClickFillsTheYellowBox) {
    CalibrationForm& c = calibrate(0);
    GeometryWindows::CalibrationRightClick(512.25);
    EXPECT_EQ(c.Text6(0).Text(), "512.25");
    EXPECT_EQ(CalibRow, 1);
    c.Check3(2).setValue(0);
    GeometryWindows::CalibrationRightClick(300);
    GeometryWindows::CalibrationRightClick(200);
    EXPECT_EQ(c.Text6(3).Text(), "200.00") << "an unticked row is passed over";
}

TEST_F(CalibrationTest, ARightClickInTheViewerFillsNoRowAboveTheYellowOne) {
    CalibrationForm& c = calibrate(0);
    Plotspectra& v = forms::the<Plotspectra>();
    forms::PictureBox& picture = v.Picture1;
    const int y = static_cast<int>(picture.Height() / 15) / 2;
    const std::string edge = c.Text6(0).Text();
    driver.clickAt(picture, static_cast<int>(picture.Width() / 15) / 2, y, 2);
    EXPECT_NE(c.Text6(0).Text(), edge) << "the first right click fills row 0";
    ASSERT_EQ(CalibRow, 1);
    // Rows 1 to 5 unticked: the yellow row 1 has no ticked row from it to the last.
    for (int i = 1; i <= 5; ++i) c.Check3(i).setValue(0);
    const std::string filled = c.Text6(0).Text();
    driver.clickAt(picture, static_cast<int>(picture.Width() / 15) / 4, y, 2);
    EXPECT_EQ(c.Text6(0).Text(), filled) << "row 0 above the yellow row is not filled again";
    EXPECT_EQ(CalibRow, 1);
    // Only row 5 ticked, the yellow mark on row 0: row 5 is filled and keeps the mark.
    c.Check3(0).setValue(0);
    c.Check3(5).setValue(1);
    CalibRow = 0;
    const std::string row5 = c.Text6(5).Text();
    driver.clickAt(picture, static_cast<int>(picture.Width() / 15) / 3, y, 2);
    EXPECT_NE(c.Text6(5).Text(), row5);
    EXPECT_EQ(CalibRow, 5);
    EXPECT_EQ(c.Text6(5).BackColor(), forms::RGB(255, 255, 0));
    EXPECT_FALSE(forms::testkit::saveScreenshot(c, "calibration-right-clicks.png").empty());
}

}  // namespace
