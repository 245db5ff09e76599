// The solid-angle and exit-angle calculators of the editor's "More+" window, driven through
// their boxes as a user types: the box typed in keeps the keyboard with its caret where the
// typing left it, Return puts every caret at the end, and the exit angle follows the tilts.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/windows/geometry3.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/shared_state.hpp"

namespace {

constexpr int kReturn = 0x01000004;  // the Return key

class GeometryCalculators : public talvo_program::ProgramTest {
  protected:
    // rbs-multilayer's geometry: scattering angle 170, incidence 0, solid angle 1 msr.
    Geometry3Form& open() {
        copyExampleRun("rbs-multilayer");
        start();
        openBatch("mlay.spc");
        forms::Menu* edit = forms::the<QVRcontrol>().findMenu("mnuCreateGeom");
        EXPECT_NE(edit, nullptr);
        if (edit) edit->choose();
        vb::DoEvents();
        EXPECT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
        Geometry1Form& g = forms::the<Geometry1Form>();
        EXPECT_EQ(g.Command7.Caption(), "More+");
        driver.click(g.Command7);
        vb::DoEvents();
        EXPECT_TRUE(forms::isLoaded<Geometry3Form>());
        Geometry3Form& w = forms::the<Geometry3Form>();
        driver.activate(w);
        return w;
    }
};

// Typing a digit into the distance box: the solid angle follows (A / d^2 with the aperture's
// area), and the distance box keeps the keyboard with its caret after the digit typed.
TEST_F(GeometryCalculators, AnEditedBoxKeepsTheKeyboardAndItsCaret) {
    Geometry3Form& w = open();
    ASSERT_TRUE(forms::isLoaded<Geometry3Form>());
    forms::TextBox& distance = w.Text1(3);
    // 1 msr for an area of pi * 3.9894^2 = 50 mm^2: sqrt(50 / 0.001) = 223.6 mm.
    ASSERT_EQ(distance.Text(), "223.6");
    driver.click(w.Text1(2));
    distance.setSelStart(1);
    driver.type(distance, "1");  // "2123.6" mm
    vb::DoEvents();
    EXPECT_EQ(distance.Text(), "2123.6");
    const double area = 3.14159265358979 * 3.9894 * 3.9894;
    const double msr = 1000.0 * area / (2123.6 * 2123.6);
    EXPECT_NEAR(vb::Val(w.Text1(4).Text()), msr, 0.05);
    EXPECT_TRUE(driver.hasKeyboard(distance));
    EXPECT_EQ(distance.SelStart(), 2);
    EXPECT_EQ(boxCount(), 0u) << boxesSince();
}

// Return rewrites the five boxes and puts each caret at its end; the box keeps the keyboard.
TEST_F(GeometryCalculators, ReturnPutsEveryCaretAtTheEnd) {
    Geometry3Form& w = open();
    ASSERT_TRUE(forms::isLoaded<Geometry3Form>());
    forms::TextBox& area = w.Text1(2);
    driver.click(area);
    for (int k = 0; k < 5; ++k)
        if (w.Text1(k).Visible()) w.Text1(k).setSelStart(1);
    driver.key(area, kReturn, 0, "\r");
    vb::DoEvents();
    for (int k = 0; k < 5; ++k) {
        if (!w.Text1(k).Visible()) continue;
        EXPECT_EQ(w.Text1(k).SelStart(), static_cast<int>(w.Text1(k).Text().size()))
            << "box " << k << " holds " << w.Text1(k).Text();
    }
    EXPECT_TRUE(driver.hasKeyboard(area));
    EXPECT_EQ(boxCount(), 0u) << boxesSince();
}

// Tilts typed into the exit-angle calculator: the exit angle is acos(cos(phi) cos(s - t)) with
// s = 180 - 170 degrees; the incidence of the tilted sample reaches the editor, and the tilt box typed in keeps the
// keyboard with its caret after the digit typed.
TEST_F(GeometryCalculators, ATiltTypedKeepsTheKeyboardAndGivesTheExitAngle) {
    Geometry3Form& w = open();
    ASSERT_TRUE(forms::isLoaded<Geometry3Form>());
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "geometry-calculators.png").empty());
    struct Case {
        int box;            // 2 PHI tilt, 3 TH tilt
        const char* typed;  // after the box's text is cleared
        double phi, th;
    };
    const Case cases[] = {{3, "25", 0, 25}, {2, "60", 60, 25}};
    for (const Case& k : cases) {
        forms::TextBox& tilt = w.Text5(k.box);
        driver.click(tilt);
        tilt.setText("");
        driver.type(tilt, k.typed);
        vb::DoEvents();
        const double rad = 3.14159265358979 / 180.0;
        const double s = (180.0 - 170.0) * rad;
        const double beta = std::acos(std::cos(k.phi * rad) * std::cos(s - k.th * rad)) / rad;
        EXPECT_NEAR(vb::Val(w.Text5(4).Text()), beta, 0.01) << k.typed;
        // Tilted by PHI too, the beam meets the normal at acos(cos(phi) cos(t)).
        const double incidence =
            k.phi == 0 ? k.th : std::acos(std::cos(k.phi * rad) * std::cos(k.th * rad)) / rad;
        EXPECT_NEAR(vb::Val(forms::the<Geometry1Form>().Text6.Text()), incidence, 1e-3);
        EXPECT_TRUE(driver.hasKeyboard(tilt)) << "box " << k.box;
        EXPECT_EQ(tilt.SelStart(), 2) << "box " << k.box;
    }
    EXPECT_EQ(boxCount(), 0u) << boxesSince();
}

}  // namespace
