// The simple simulator's geometry frame: the example's data in a batch of three spectra with
// the geometries g1 to g3 made from the example's, the second linked to the first by "(" and
// the third by "[", their values shown and entered through the geometry editor, and the
// charges passed down the links.

#include <gtest/gtest.h>

#include <cmath>

#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_reader.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/simulation/simple_sim.hpp"
#include "frontend/simulation/windows/tests/simple_sim_fixture.hpp"
#include "frontend/tools/windows/tools_windows.hpp"

namespace {

namespace fs = std::filesystem;
using Mod::ListId;

constexpr forms::Color kChanged = forms::RGB(255, 128, 128);
constexpr forms::Color kWhite = forms::RGB(255, 255, 255);

class SimpleSimGeometryTest : public sim_test::SimpleSimEditorTest {
  protected:
    // Three spectra of the example's data with geometries made from the example's: g2 differs
    // in its beam energy, g3 in its scattering geometry.
    void prepare() override {
        SimpleSimEditorTest::prepare();
        // The engine's report is of the example's batch of one spectrum, not of this one.
        remove("aus01.res");
        const std::string geometry = read("ausi170.geo");
        write("g1.geo", geometry);
        std::string g2 = geometry;
        g2.replace(g2.find("\n2000\n"), 6, "\n2500\n");
        write("g2.geo", g2);
        std::string g3 = geometry;
        g3.replace(g3.find("IBM"), 3, "CORNELL");
        write("g3.geo", g3);
        write("ausi.spc", "ausi.dat 5.0 g1 ausi\nausi.dat 4.0 g2 (1)\nausi.dat 6.0 g3 [1]\n");
    }
    void typeInto(int box, const std::string& text) { retype(window().Text2(box), text); }
    void enterBox(int box) { driver.type(window().Text2(box), "\r"); }
    std::vector<std::string> charges() {
        std::vector<std::string> c;
        for (int i = 0; i < view().listCount(ListId::List5); ++i)
            c.push_back(view().listItem(ListId::List5, i));
        return c;
    }
};

TEST_F(SimpleSimGeometryTest, TheChosenGeometryIsShownFromItsRecord) {
    SimpleSim& w = openEditors();
    ASSERT_EQ(w.Combo3.ListCount(), 3);
    EXPECT_EQ(w.Frame4.Caption(), "Other Data : Geometry g1.geo");
    driver.select(w.Combo3, 1);
    EXPECT_EQ(w.Frame4.Caption(), "Other Data : Geometry g2.geo");
    EXPECT_EQ(w.Text2(0).Text(), "4");
    EXPECT_EQ(w.Text2(5).Text(), "2500");
    EXPECT_EQ(w.Text2(8).Text(), "170");
    EXPECT_EQ(w.Text2(6).Text(), "10") << "IBM: 180 - 170 + 0";
    EXPECT_FALSE(w.Text2(6).Enabled());
    for (int i = 0; i <= 8; ++i) EXPECT_EQ(w.Text2(i).BackColor(), kWhite) << i;
    // A key in the disabled exit box does nothing.
    driver.type(w.Text2(6), "5");
    EXPECT_EQ(w.Text2(6).Text(), "10");
    EXPECT_EQ(w.Text2(6).BackColor(), kWhite);
    driver.click(w.Command4(2));
    shot(w, "simplesim-geometry.png");
}

TEST_F(SimpleSimGeometryTest, AGeometryWithoutAssociationIsReported) {
    SimpleSim& w = openEditors();
    // In the geometry list, with its file, but in no association.
    write("g9.geo", read("g1.geo"));
    // Added to the main window's geometry list as Setup > Geometries > "&Add Geometry" adds it.
    view().listAdd(ListId::List2, "g9");
    w.Combo3.AddItem("g9");
    driver.boxes.answerBox(vb::vbOK, "This geometry is not found associated - code error!");
    driver.select(w.Combo3, 3);
    EXPECT_EQ(driver.boxes.boxes.back().title, "SimpleSim Error");
    EXPECT_EQ(w.Text2(1).Text(), "(unset)");
    const std::string caption = w.Frame4.Caption();
    EXPECT_EQ(caption.substr(caption.size() - 6), "??.geo");
}

TEST_F(SimpleSimGeometryTest, AnEnteredValueGoesThroughTheGeometryEditorIntoTheFile) {
    SimpleSim& w = openEditors();
    typeInto(1, "1.50");
    enterBox(1);
    EXPECT_EQ(w.Text2(1).Text(), "1.5");
    EXPECT_EQ(w.Text2(1).BackColor(), kChanged);
    EXPECT_EQ(read("g1.geo"), read("ausi170.geo"));
    enterBox(1);
    EXPECT_EQ(w.Text2(1).BackColor(), kWhite);
    EXPECT_EQ(forms::the<Geometry1Form>().Text8.Text(), "1.5");
    EXPECT_NE(read("g1.geo"), read("ausi170.geo")) << "the geometry file is saved";
    std::int16_t failed = 0;
    std::string g1 = "g1";
    Mod::ReadGeometry(g1, failed);
    EXPECT_EQ(failed, 0);
    EXPECT_FLOAT_EQ(Mod::Geometry.Gain, 1.5f);
}

TEST_F(SimpleSimGeometryTest, AfterTheGeometryIsSavedTheKeyboardIsBackInTheBox) {
    SimpleSim& w = openEditors();
    driver.activate(w);
    // The geometry editor holds the keyboard, as after the user looked at it.
    Geometry1Form& editor = forms::the<Geometry1Form>();
    editor.Text8.SetFocus();
    vb::DoEvents();
    ASSERT_TRUE(driver.hasKeyboard(editor.Text8));
    typeInto(5, "2100");
    enterBox(5);
    EXPECT_EQ(w.Text2(5).BackColor(), kWhite);
    EXPECT_NE(read("g1.geo"), read("ausi170.geo")) << "the geometry file is saved";
    EXPECT_TRUE(driver.hasKeyboard(w.Text2(5))) << "the next value can be typed at once";
    EXPECT_EQ(w.Text2(5).SelStart(), 4);
}

TEST_F(SimpleSimGeometryTest, TheExitAngleFollowsTheEnteredAngles) {
    SimpleSim& w = openEditors();
    typeInto(7, "10");
    enterBox(7);
    EXPECT_EQ(w.Text2(6).Text(), "20") << "IBM: 180 - 170 + 10";
    // CORNELL: the exit angle whose cosine is cos(180 - 170) cos(10).
    driver.select(w.Combo3, 2);
    typeInto(7, "10");
    enterBox(7);
    const double cornell =
        std::acos(std::cos(10 * M_PI / 180) * std::cos(10 * M_PI / 180)) * 180 / M_PI;
    EXPECT_NEAR(vb::Val(w.Text2(6).Text()), cornell, 1e-4);
    EXPECT_NEAR(cornell, 14.10604, 1e-5);
    // GENERAL: the exit angle is the user's and keeps its value.
    Mod::Geometry.GeoType = "GENERAL";
    const std::string exit = w.Text2(6).Text();
    typeInto(8, "150");
    enterBox(8);
    EXPECT_EQ(w.Text2(6).Text(), exit);
}

TEST_F(SimpleSimGeometryTest, AChargeRunsDownTheLinkedSpectraAndTheBatchIsSaved) {
    SimpleSim& w = openEditors();
    EXPECT_EQ(charges(), (std::vector<std::string>{"5", "4", "6"}));
    EXPECT_EQ(Simulation::simpleSim().ChargeLinkFactor, (std::vector<float>{0, 1, 1, 0}));
    typeInto(0, "10");
    enterBox(0);
    // 10/5 of 4 and of 6.
    EXPECT_EQ(charges(), (std::vector<std::string>{"10", "8", "12"}));
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(Mod::Samples[1].Spectra[static_cast<std::size_t>(k)].Charge,
                        10.0f * (k == 0 ? 1.0f : k == 1 ? 0.8f : 1.2f));
    EXPECT_EQ(w.Combo3.ListIndex(), 0) << "the entry's own geometry is shown again";
    EXPECT_EQ(w.Text2(0).Text(), "10");
    // The batch file holds the new charges.
    std::string batch = "ausi.spc";
    ASSERT_TRUE(Mod::QVRcontrol::ReadBatch(batch, true));
    EXPECT_FLOAT_EQ(Mod::Samples[1].Spectra[1].Charge, 8.0f);
    EXPECT_FLOAT_EQ(Mod::Samples[1].Spectra[2].Charge, 12.0f);
}

// With the program's charge dialog connected, the entry's own charge is typed into it and its
// OK stores it; the linked spectra follow by the same ratio as before.
TEST_F(SimpleSimGeometryTest, TheEntrysOwnChargeGoesThroughTheChargeDialog) {
    std::vector<std::string> handed;
    Simulation::chargeDialog = [&handed](const std::string& text) {
        handed.push_back(text);
        ToolsWindows::HandChargeToDialog(text);
    };
    openEditors();
    typeInto(0, "10");
    enterBox(0);
    EXPECT_EQ(handed, (std::vector<std::string>{"10"})) << "the changed spectrum only";
    EXPECT_FALSE(forms::isLoaded<DLG_Charge>()) << "its OK closed it";
    EXPECT_EQ(charges(), (std::vector<std::string>{"10", "8", "12"}));
    EXPECT_FLOAT_EQ(Mod::Samples[1].Spectra[0].Charge, 10.0f);
    std::string batch = "ausi.spc";
    ASSERT_TRUE(Mod::QVRcontrol::ReadBatch(batch, true));
    EXPECT_FLOAT_EQ(Mod::Samples[1].Spectra[0].Charge, 10.0f) << "saved once, after the chain";
    EXPECT_FLOAT_EQ(Mod::Samples[1].Spectra[2].Charge, 12.0f);
}

TEST_F(SimpleSimGeometryTest, TheResultBatchShowsTheBestFitGeometries) {
    simulateFromResultBatch();
    write("ausi.spx", read("ausi.spc"));
    write("aus01.prf", kThree);
    for (int j = 1; j <= 3; ++j) {
        std::string best = read("g1.geo");
        best.replace(best.find("\n2000\n"), 6, "\n" + std::to_string(3000 + j) + "\n");
        write("ausg010" + std::to_string(j) + ".geo", best);
    }
    SimpleSim& w = openEditors();
    ASSERT_EQ(w.Combo3.ListCount(), 3);
    EXPECT_EQ(w.Combo3.List(1), "ausG0102");
    driver.select(w.Combo3, 1);
    EXPECT_EQ(w.Frame4.Caption(), "Other Data : Geometry ausG0102.geo");
    EXPECT_EQ(w.Text2(5).Text(), "3002") << "the geometry editor read the best-fit file";
    EXPECT_EQ(w.Text2(0).Text(), "4") << "the charge of the second association";
}

TEST_F(SimpleSimGeometryTest, AChargeThatCannotBeStoredClosesTheWindow) {
    openEditors();
    // The associations changed outside the window: g1 is in none of them.
    view().listClear(ListId::List3);
    for (const char* a : {"ausi.dat ==> g2", "ausi.dat ==> g3"}) view().listAdd(ListId::List3, a);
    typeInto(0, "10");
    driver.boxes.answerBox(vb::vbOK,
                           "Code error: Geometry file not found (probably changing file outside "
                           "SimpleSim)!");
    enterBox(0);
    EXPECT_EQ(driver.boxes.boxes.back().title, "SimpleSim warning");
    EXPECT_FALSE(forms::isLoaded<SimpleSim>());
    // Closed through "Exit", which tells an engine to end.
    EXPECT_EQ(read("talk.w"), "t\n");
}

}  // namespace
