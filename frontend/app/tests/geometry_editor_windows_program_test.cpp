// The geometry editor's windows on the rbs-multilayer example as a user opens them: the save
// dialog closes with the editor, the solid-angle calculator's depth label and figures tip,
// the advanced window's syntax switch (the oldest syntax's one pile-up algorithm, energy
// spreading for some elements offered again), and what its load shows of the NIL constant
// and the pile-up f box.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/geometry/windows/geometry3.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/tools/windows/save_dialog_windows.hpp"

namespace {

namespace fs = std::filesystem;

const char* const kGeometry = "mlay170.geo";

class GeometryEditorWindows : public talvo_program::ProgramTest {
  protected:
    // The example's geometry with its keyword lines (after the nine head lines) replaced.
    void writeKeywords(const std::string& keywords) {
        std::istringstream in(readFile(fs::path(data) / kGeometry));
        std::string text, line;
        for (int i = 0; i < 9 && std::getline(in, line); ++i) text += line + "\n";
        std::ofstream(fs::path(data) / kGeometry, std::ios::binary) << text << keywords;
    }
    // The program on the example (keyword lines replaced when given), the batch opened and
    // Geometry > "&Edit Geometry".
    Geometry1Form& openEditor(const std::string* keywords = nullptr) {
        copyExampleRun("rbs-multilayer");
        if (keywords) writeKeywords(*keywords);
        start();
        openBatch("mlay.spc");
        forms::Menu* edit = forms::the<QVRcontrol>().findMenu("mnuCreateGeom");
        EXPECT_NE(edit, nullptr);
        if (edit) edit->choose();
        vb::DoEvents();
        EXPECT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
        return forms::the<Geometry1Form>();
    }
    // The editor's "More".
    Geometry2Form& openAdvanced(const std::string& keywords) {
        Geometry1Form& g = openEditor(&keywords);
        EXPECT_EQ(g.Command1.Caption(), "More");
        driver.click(g.Command1);
        vb::DoEvents();
        EXPECT_TRUE(forms::isLoaded<Geometry2Form>()) << boxesSince();
        return forms::the<Geometry2Form>();
    }
    // A click on a check box itself: a short caption leaves the middle of the control empty.
    void tick(forms::CheckBox& box) {
        driver.clickAt(box, 8, 8);
        vb::DoEvents();
    }
    static bool ticked(const forms::CheckBox& box) { return box.Value() == forms::vbChecked; }
};

// "SaveAs ..." opens the "Geometry File:" dialog; the editor's Cancel closes both, so that no
// OK is left to save a geometry no longer edited.
TEST_F(GeometryEditorWindows, TheSaveDialogClosesWithTheEditor) {
    Geometry1Form& g = openEditor();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>());
    EXPECT_EQ(g.Command4.Caption(), "SaveAs ...");
    driver.click(g.Command4);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<DLG_Save_Geom>());
    EXPECT_TRUE(forms::the<DLG_Save_Geom>().Visible());
    const std::string before = readFile(fs::path(data) / kGeometry);
    driver.click(g.Command2);
    vb::DoEvents();
    EXPECT_FALSE(forms::isLoaded<Geometry1Form>());
    EXPECT_FALSE(forms::isLoaded<DLG_Save_Geom>());
    EXPECT_EQ(readFile(fs::path(data) / kGeometry), before);
    EXPECT_EQ(boxCount(), 0u) << boxesSince();
}

// The calculator's load ends with a figures click: the depth label shows the figures, and it
// and the note tell how the clicks change them. An edit shows the box handler's depth: a
// radius typed rewrites the area (depth 2), which rewrites the solid angle (depth 3); the
// distance box stays disabled meanwhile, so the nesting stops there.
TEST_F(GeometryEditorWindows, TheSolidAngleCalculatorShowsItsFiguresTipAndTheEditDepth) {
    Geometry1Form& g = openEditor();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>());
    driver.click(g.Command7);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry3Form>());
    Geometry3Form& w = forms::the<Geometry3Form>();
    driver.activate(w);
    const std::string tip =
        "NB: Clicking on the frame will change the number of significant figures after the "
        "decimal point. Leftclick increments, rightclick decrements. SigFigs =";
    EXPECT_EQ(w.Label1.Caption(), "1");
    EXPECT_EQ(w.Label1.ToolTipText(), tip + "1");
    EXPECT_EQ(w.Label5.ToolTipText(), tip + "1");

    forms::TextBox& radius = w.Text1(0);
    ASSERT_EQ(radius.Text(), "4.0");  // 3.9894 mm with one figure
    driver.click(radius);
    radius.setSelStart(1);
    driver.type(radius, "0");  // "40.0" mm
    vb::DoEvents();
    ASSERT_EQ(radius.Text(), "40.0");
    // The area and the solid angle follow: pi 40^2 mm2 at the distance of 1 msr for 50 mm2.
    const double area = 3.14159265358979 * 40 * 40;
    EXPECT_NEAR(vb::Val(w.Text1(2).Text()), area, 0.1);
    EXPECT_EQ(w.Label1.Caption(), "3");

    // A right click on the note steps the figures down, and the tip says so.
    driver.rightClick(w.Label5);
    vb::DoEvents();
    EXPECT_EQ(w.Label1.Caption(), "0");
    EXPECT_EQ(w.Label5.ToolTipText(), tip + "0");
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "geometry-calculator-depth.png").empty());
    EXPECT_EQ(boxCount(), 0u) << boxesSince();
}

// The pile-up syntax switch steps 2 -> 0 -> 1 -> 2. Under the oldest syntax a chosen model
// becomes its one algorithm; back under the newest, energy spreading chosen for Au and Ag
// only is offered again for those two (the syntax between offers it for all elements only).
TEST_F(GeometryEditorWindows, TheSyntaxSwitchKeepsWhatEachSyntaxCanWrite) {
    Geometry2Form& a = openAdvanced("zbl90\nbohr 1\nallres au ag\n");
    ASSERT_TRUE(forms::isLoaded<Geometry2Form>());
    // A model chosen writes the pile-up in the newest syntax.
    a.Topics.setTab(1);
    tick(a.Check6(1));
    ASSERT_EQ(Mod::advgeompileup.model, 1);
    ASSERT_EQ(Mod::Geometry.Syntax, 2);
    ASSERT_EQ(a.Combo8(0).ListIndex(), 3);
    ASSERT_EQ(a.Combo8(0).Text(), "allres sel");

    tick(a.Check6(10));
    EXPECT_EQ(Mod::Geometry.Syntax, 0);
    EXPECT_TRUE(ticked(a.Check6(0)));
    EXPECT_FALSE(ticked(a.Check6(1)));
    EXPECT_EQ(Mod::advgeompileup.model, 0);

    tick(a.Check6(10));
    EXPECT_EQ(Mod::Geometry.Syntax, 1);
    EXPECT_EQ(a.Combo8(0).Text(), "allres");
    EXPECT_EQ(Mod::AdvGeomEnergySpread, 2);

    tick(a.Check6(10));
    EXPECT_EQ(Mod::Geometry.Syntax, 2);
    EXPECT_EQ(a.Combo8(0).ListIndex(), 3);
    EXPECT_EQ(a.Combo8(0).Text(), "allres sel");
    EXPECT_EQ(Mod::AdvGeomEnergySpread, 3);
    // Au and Ag (items 1 and 2 of the element list, as in mlay.str) and no other.
    std::vector<int> selected;
    for (int k = 1; k < a.List4.ListCount(); ++k)
        if (a.List4.Selected(k)) selected.push_back(k);
    EXPECT_EQ(selected, (std::vector<int>{1, 2}));
    EXPECT_EQ(a.List4.List(1), "Au");
    EXPECT_EQ(a.List4.List(2), "Ag");
    EXPECT_FALSE(forms::testkit::saveScreenshot(a, "advanced-window-syntax-switch.png").empty());
}

// The load: the NIL constant box is never shown, with or without a dead layer; the pile-up f
// box stays shown, disabled under a syntax that does not write it, when no model's layout
// takes it over.
TEST_F(GeometryEditorWindows, TheLoadShowsNoNilConstantAndKeepsTheFBox) {
    Geometry2Form& a = openAdvanced("zbl90\nbohr 1\ndead 80\nAu 1\nNIL\n");
    ASSERT_TRUE(forms::isLoaded<Geometry2Form>());
    EXPECT_TRUE(a.Check18.Visible());
    EXPECT_TRUE(ticked(a.Check18));
    EXPECT_FALSE(a.Text24.Visible());
    EXPECT_EQ(Mod::advgeompileup.model, -1);
    EXPECT_TRUE(a.Text15.Visible());
    // NIL off and on again: the engine's own constant, and still no box for it.
    a.Topics.setTab(3);
    tick(a.Check18);
    EXPECT_EQ(Mod::AdvGeomElements(0).NIL, 0);
    tick(a.Check18);
    EXPECT_NE(Mod::AdvGeomElements(0).NIL, 0);
    EXPECT_EQ(Mod::AdvGeomElements(0).NILFactor, 0.0f);
    EXPECT_FALSE(a.Text24.Visible());
}

}  // namespace
