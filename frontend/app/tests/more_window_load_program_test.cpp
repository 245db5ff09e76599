// The editor's "More+" window (other parameters and calculators) opened on a geometry whose
// sample is tilted: opening it changes nothing of the geometry, and its "Save and Exit" with
// no edit saves a file that our engine runs exactly as the file it was opened on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/windows/geometry3.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/shared_state.hpp"

namespace {

namespace fs = std::filesystem;

class MoreWindowLoad : public talvo_program::ProgramTest {
  protected:
    using Run = EngineRun;
    Run runEngine() { return runEngineFor("mla01.res", "mlaf0101.dat"); }
};

TEST_F(MoreWindowLoad, OpeningItLeavesATiltedGeometryAsItWas) {
    copyExampleRun("rbs-multilayer");
    // The example's angle line "0 170" with the sample tilted by 10 degrees (IBM geometry).
    const fs::path geo = fs::path(data) / "mlay170.geo";
    std::string text = readFile(geo);
    const std::size_t at = text.find("\n0 170\n");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 7, "\n10 170\n");
    std::ofstream(geo, std::ios::binary) << text;
    const Run before = runEngine();
    ASSERT_EQ(before.status, 0);

    start();
    openBatch("mlay.spc");
    forms::Menu* edit = forms::the<QVRcontrol>().findMenu("mnuCreateGeom");
    ASSERT_NE(edit, nullptr);
    edit->choose();
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
    Geometry1Form& g = forms::the<Geometry1Form>();
    ASSERT_FLOAT_EQ(Mod::Geometry.IncAngle, 10.0f);
    ASSERT_EQ(Mod::GeoUnsaved, "");
    const std::string incidence = g.Text6.Text(), exit = g.Text13.Text();

    ASSERT_EQ(g.Command7.Caption(), "More+");
    driver.click(g.Command7);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry3Form>()) << boxesSince();
    Geometry3Form& w = forms::the<Geometry3Form>();
    EXPECT_FLOAT_EQ(Mod::Geometry.IncAngle, 10.0f);
    // IBM: exit = 180 - 170 + 10.
    EXPECT_FLOAT_EQ(Mod::Geometry.ExitAngle, 20.0f);
    EXPECT_EQ(g.Text6.Text(), incidence);
    EXPECT_EQ(g.Text13.Text(), exit);
    EXPECT_EQ(Mod::GeoUnsaved, "") << "the load is no change to the geometry";
    EXPECT_EQ(w.Label12(2).Caption(), "10");
    EXPECT_EQ(w.Text5(2).Text(), "0");
    EXPECT_EQ(w.Text5(3).Text(), "10");
    EXPECT_EQ(w.Text5(4).Text(), "20");
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "more-window-tilted.png").empty());

    // "Save and Exit" with no edit: the saved file runs as the file opened.
    ASSERT_EQ(w.Command1(1).Caption(), "Save and Exit");
    driver.click(w.Command1(1));
    vb::DoEvents();
    EXPECT_FALSE(forms::isLoaded<Geometry3Form>()) << boxesSince();
    const std::string saved = readFile(geo);
    const Run after = runEngine();
    ASSERT_EQ(after.status, 0) << saved;
    EXPECT_TRUE(after.report == before.report) << saved;
    EXPECT_TRUE(after.spectrum == before.spectrum) << saved;
}

}  // namespace
