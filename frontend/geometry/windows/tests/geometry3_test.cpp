// The other-parameters window opened from the editor on the geometry our engine wrote: what
// its load shows and leaves alone, the flags, the XML choice, the efficiency checks of "Save
// and Exit", the calculators, and a save that keeps the editor's own edits.

#include "frontend/geometry/windows/geometry3.hpp"

#include <gtest/gtest.h>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/geometry/windows/tests/companion_fixture.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/run/talvo_ini.hpp"

namespace {

using namespace Mod;

class Geometry3Test : public geometry_test::CompanionTest {
  protected:
    // The editor on a geometry from the main window's list, then "More+".
    Geometry3Form& plus(const std::string& name = "ausg0101") {
        Geometry1Form& g = open(name);
        EXPECT_TRUE(g.Command7.Enabled()) << "\"More+\" is enabled now the window exists";
        driver.click(g.Command7);
        EXPECT_TRUE(forms::isLoaded<Geometry3Form>());
        return forms::the<Geometry3Form>();
    }
    void enter(forms::TextBox& box, const std::string& text) {
        box.setText(text);
        int key = 13;
        box.KeyPress(key);
    }
};

TEST_F(Geometry3Test, LoadShowsTheGeometryAndChangesNothing) {
    Geometry3Form& w = plus();
    const GeoRec before = Geometry;
    EXPECT_EQ(w.Caption(), "Geometry: other parameters & functions");
    EXPECT_EQ(w.Label12(0).Caption(), "2000");
    EXPECT_EQ(w.Label12(1).Caption(), "170");
    EXPECT_EQ(w.Label12(5).Caption(), "10") << "no spectrum table: the default charge";
    EXPECT_EQ(w.Label12(7).Caption(), "2");
    EXPECT_EQ(w.Label10(5).Caption(), "N/A");
    EXPECT_FALSE(w.Text2(3).Enabled()) << "exit-angle variation only for GENERAL";
    EXPECT_TRUE(w.Text2(2).Enabled());
    EXPECT_EQ(w.Text5(4).Text(), "10");
    EXPECT_EQ(GeoUnsaved, "");
    EXPECT_TRUE(WindowRect(Win::Geometry3).Open);
    // 1 msr: the default aperture at sqrt(50 / 0.001) = 223.6 mm.
    EXPECT_NEAR(vb::Val(w.Text1(3).Text()), 223.6, 0.1);
    EXPECT_EQ(Geometry.IncAngle, before.IncAngle);
    EXPECT_EQ(Geometry.SolidAngle, before.SolidAngle);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "geometry3.png").empty());

    // An unsaved geometry stays marked.
    driver.closeBox(w);
    ASSERT_FALSE(forms::isLoaded<Geometry3Form>());
    retype(forms::the<Geometry1Form>().Text3, "1900");
    ASSERT_EQ(GeoUnsaved, "(Unsaved)");
    driver.click(forms::the<Geometry1Form>().Command7);
    ASSERT_TRUE(forms::isLoaded<Geometry3Form>());
    EXPECT_EQ(GeoUnsaved, "(Unsaved)");
}

TEST_F(Geometry3Test, FlagsXmlAndCancel) {
    Geometry3Form& w = plus();
    const GeoRec before = Geometry;
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        driver.click(w.Label10(6));
        seen.push_back(w.work.FlagVarQuad);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 0, -1}));
    EXPECT_EQ(w.Label10(6).Caption(), "N/A");
    driver.click(w.Label10(8));
    EXPECT_EQ(w.work.FlagVarOffset, 1);
    EXPECT_NE(w.work.FlagVarCalib, 0) << "the derived flags follow";

    ASSERT_EQ(w.Combo1.ListIndex(), 0);
    driver.click(w.Check1);
    EXPECT_EQ(w.Combo1.ListIndex(), 1);
    EXPECT_EQ(w.work.XMLOption, 1);
    driver.click(w.Check1);
    EXPECT_EQ(w.Combo1.ListIndex(), 0);
    EXPECT_EQ(w.work.XMLOption, 0);

    w.FrameNDP_Click();
    EXPECT_TRUE(w.Text5(0).Visible());
    w.Text5(0).setText("3.5");
    EXPECT_FLOAT_EQ(w.work.NDPBackA, 3.5f);
    enter(w.Text2(0), "25");
    EXPECT_FLOAT_EQ(w.work.EnergyVar, 25);
    driver.click(w.Command1(0));
    EXPECT_FALSE(forms::isLoaded<Geometry3Form>());
    EXPECT_EQ(Geometry.FlagVarOffset, before.FlagVarOffset);
    EXPECT_EQ(Geometry.NDPBack, before.NDPBack);
    EXPECT_EQ(Geometry.EnergyVar, before.EnergyVar);
}

// The nuclear-reaction example: its geometry is a PIGE (NRP) one.
using Geometry3OnNrp = geometry_test::OnNrp<Geometry3Test>;

TEST_F(Geometry3OnNrp, PigeEfficiencyIsCappedAndQuestioned) {
    Geometry3Form& w = plus("alm");
    ASSERT_EQ(w.work.AnalysisType, 5);
    driver.click(w.Check4);
    ASSERT_EQ(w.work.EffiGiven, vb::vbTrue);
    const std::string msg = "Illegal value of detector efficiency for PIGE (NRP): must be %";
    for (const char* typed : {"150", "50%"}) {
        SCOPED_TRACE(typed);
        w.Text3.setText(typed);
        driver.boxes.answerBox(vb::vbCancel, msg);
        w.Command1_Click(1);
        EXPECT_TRUE(forms::isLoaded<Geometry3Form>()) << "Cancel keeps the window";
        EXPECT_EQ(driver.boxes.boxes.back().title, "Geometry3.Command1 (Save)");
        EXPECT_EQ(w.Text3.Text(), std::string(typed) == "150" ? "100" : "50");
    }
    EXPECT_EQ(Geometry.Efficiency, 100) << "nothing saved yet";
    EXPECT_EQ(read("alm.geo").find("ffi"), std::string::npos);
}

TEST_F(Geometry3Test, SaveKeepsTheEditorsEditsAndSavesTheCalculatorsSolidAngle) {
    Geometry3Form& w = plus();
    Geometry1Form& g = forms::the<Geometry1Form>();
    // Meanwhile in the editor: a new beam energy, written as other windows write its boxes.
    g.numkey = true;
    g.Text3.setText("1600");
    ASSERT_FLOAT_EQ(Geometry.Energy, 1600);
    enter(w.Text2(1), "2.5");
    w.Text1(3).setText("100");  // a new distance: 50 mm2 at 100 mm = 5 msr
    ASSERT_TRUE(w.calc.computedSolidAngle);
    // An efficiency file named with a folder part is not found; OK saves it as typed.
    driver.click(w.Check4);
    w.Text3.setText("sub/effi.dat");
    driver.boxes.answerBox(vb::vbOK, "Warning: detector efficiency file sub/effi.dat not found");
    // The reader's own warning, when the editor reads the file again and when we do.
    driver.boxes.answerBox(vb::vbOK, "detector efficiency file sub/effi.dat not found");
    driver.boxes.answerBox(vb::vbOK, "detector efficiency file sub/effi.dat not found");
    w.Command1_Click(1);
    EXPECT_FALSE(forms::isLoaded<Geometry3Form>());
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>()) << "the editor shows the saved file again";
    ASSERT_EQ(readGeo("ausg0101"), 0) << "the saved file reads back";
    EXPECT_FLOAT_EQ(Geometry.Energy, 1600);
    EXPECT_FLOAT_EQ(Geometry.ScatAngleVar, 2.5f);
    EXPECT_NEAR(Geometry.SolidAngle, 5.0, 0.01);
    EXPECT_EQ(Geometry.EffiFile, "sub/effi.dat");
}

TEST_F(Geometry3Test, ExitCalculatorWritesIntoTheEditor) {
    Geometry3Form& w = plus();
    Geometry1Form& g = forms::the<Geometry1Form>();
    w.Text5(3).setText("10");
    EXPECT_EQ(w.Text5(4).Text(), "0");  // |180 - 170 - 10|
    EXPECT_EQ(vb::Val(g.Text6.Text()), 10) << "TH goes into the incidence box";
    w.Text5(2).setText("60");
    EXPECT_EQ(g.Combo4.ListIndex(), 2) << "a PHI tilt makes the geometry general";
    driver.click(w.Label16(4));
    EXPECT_EQ(g.Text13.Text(), w.Text5(4).Text());
}

TEST_F(Geometry3Test, PixeHidesTheDetectorFrame) {
    write("PIXE.dcl", "detector calibration\n");
    write("p.geo", "26\n1 1024\n1H X\n2000\n15\nIBM\n0 170\n1\nPIXE.dcl\n");
    Geometry3Form& w = plus("p");
    ASSERT_EQ(w.work.AnalysisType, 4);
    EXPECT_FALSE(w.FrameDet.Visible());
    EXPECT_EQ(w.work.EffiGiven, 0);
}

}  // namespace

namespace {

// The fitted nickel-gold example: its batch gives the spectrum a charge of 15.5 uC.
class Geometry3OnFit : public Geometry3Test {
  protected:
    std::string example() const override { return "ni-au-on-si"; }
    std::string batch() const override { return "nias.spc"; }
    void TearDown() override {
        GeometryWindows::geometry3Seams() = {};
        Geometry3Test::TearDown();
    }
};

TEST_F(Geometry3OnFit, ChargeOfTheFirstSpectrumUsingTheGeometry) {
    Geometry3Form& w = plus("nias");
    EXPECT_EQ(w.Label12(5).Caption(), "15.5") << "the batch's charge";
    closeWindows();
    // A geometry the sample's spectra do not use: the default charge.
    EXPECT_EQ(plus("niag0101").Label12(5).Caption(), "10");
    closeWindows();
    // A table shorter than the sample's spectra: only its own rows count.
    GeometryWindows::geometry3Seams().spectrumTable = [] {
        return std::vector<std::pair<std::string, float>>{{"other", 3}};
    };
    EXPECT_EQ(plus("nias").Label12(5).Caption(), "10");
}

}  // namespace
