// The simple simulator's geometry frame: a sample of three spectra with the geometries g1 to
// g3, the second linked to the first by "(" and the third by "[", their values shown and
// entered through the geometry editor, and the charges passed down the links.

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
    void SetUp() override {
        SimpleSimEditorTest::SetUp();
        GeometryWindows::Install();
        const std::string geometry = read("abc170.geo");
        write("g1.geo", geometry);
        // g2 differs in its beam energy, g3 in its scattering geometry.
        std::string g2 = geometry;
        g2.replace(g2.find("\n2000\n"), 6, "\n2500\n");
        write("g2.geo", g2);
        std::string g3 = geometry;
        g3.replace(g3.find("IBM"), 3, "CORNELL");
        write("g3.geo", g3);
        write("abc.spc", "abc.dat 5.0 g1 abc\nabc.dat 4.0 g2 (1)\nabc.dat 6.0 g3 [1]\n");
        std::string batch = "abc.spc";
        ASSERT_TRUE(Mod::QVRcontrol::ReadBatch(batch, true));
        Mod::CurSample = 1;
        Mod::ShowSample(0);
    }
    void TearDown() override {
        forms::Forms::reset();
        Mod::setGeoEditor(nullptr);
        Simulation::chargeDialog = nullptr;
        SimpleSimEditorTest::TearDown();
    }
    void typeInto(int box, const std::string& text) { retype(window().Text2(box), text); }
    void enterBox(int box) { user.type(window().Text2(box), "\r"); }
    std::vector<std::string> charges() {
        std::vector<std::string> c;
        for (int i = 0; i < view.listCount(ListId::List5); ++i)
            c.push_back(view.listItem(ListId::List5, i));
        return c;
    }
};

TEST_F(SimpleSimGeometryTest, TheChosenGeometryIsShownFromItsRecord) {
    SimpleSim& w = openEditors();
    ASSERT_EQ(w.Combo3.ListCount(), 3);
    EXPECT_EQ(w.Frame4.Caption(), "Other Data : Geometry g1.geo");
    user.select(w.Combo3, 1);
    EXPECT_EQ(w.Frame4.Caption(), "Other Data : Geometry g2.geo");
    EXPECT_EQ(w.Text2(0).Text(), "4");
    EXPECT_EQ(w.Text2(5).Text(), "2500");
    EXPECT_EQ(w.Text2(8).Text(), "170");
    EXPECT_EQ(w.Text2(6).Text(), "10") << "IBM: 180 - 170 + 0";
    EXPECT_FALSE(w.Text2(6).Enabled());
    for (int i = 0; i <= 8; ++i) EXPECT_EQ(w.Text2(i).BackColor(), kWhite) << i;
    // A key in the disabled exit box does nothing.
    user.type(w.Text2(6), "5");
    EXPECT_EQ(w.Text2(6).Text(), "10");
    EXPECT_EQ(w.Text2(6).BackColor(), kWhite);
    user.click(w.Command4(2));
    shot(w, "simplesim-geometry.png");
}

TEST_F(SimpleSimGeometryTest, AGeometryWithoutAssociationIsReported) {
    SimpleSim& w = openEditors();
    // In the geometry list, with its file, but in no association.
    write("g9.geo", read("g1.geo"));
    view.list(ListId::List2).items.push_back("g9");
    w.Combo3.AddItem("g9");
    user.boxes.answerBox(vb::vbOK, "This geometry is not found associated - code error!");
    user.select(w.Combo3, 3);
    EXPECT_EQ(user.boxes.boxes.back().title, "SimpleSim Error");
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
    EXPECT_EQ(read("g1.geo"), read("abc170.geo"));
    enterBox(1);
    EXPECT_EQ(w.Text2(1).BackColor(), kWhite);
    EXPECT_EQ(forms::the<Geometry1Form>().Text8.Text(), "1.5");
    EXPECT_NE(read("g1.geo"), read("abc170.geo")) << "the geometry file is saved";
    std::int16_t failed = 0;
    std::string g1 = "g1";
    Mod::ReadGeometry(g1, failed);
    EXPECT_EQ(failed, 0);
    EXPECT_FLOAT_EQ(Mod::Geometry.Gain, 1.5f);
}

TEST_F(SimpleSimGeometryTest, TheExitAngleFollowsTheEnteredAngles) {
    SimpleSim& w = openEditors();
    typeInto(7, "10");
    enterBox(7);
    EXPECT_EQ(w.Text2(6).Text(), "20") << "IBM: 180 - 170 + 10";
    // CORNELL: the exit angle whose cosine is cos(180 - 170) cos(10).
    user.select(w.Combo3, 2);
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
    std::string batch = "abc.spc";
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
    std::string batch = "abc.spc";
    ASSERT_TRUE(Mod::QVRcontrol::ReadBatch(batch, true));
    EXPECT_FLOAT_EQ(Mod::Samples[1].Spectra[0].Charge, 10.0f) << "saved once, after the chain";
    EXPECT_FLOAT_EQ(Mod::Samples[1].Spectra[2].Charge, 12.0f);
}

TEST_F(SimpleSimGeometryTest, TheResultBatchShowsTheBestFitGeometries) {
    Mod::QVRverNum = 9600;
    Mod::Techen.NotFromSPX = 0;
    Mod::AssignRunSettings(Mod::TCNdummy, Mod::Techen);
    std::int16_t flag = 0;
    ASSERT_TRUE(Mod::WriteBAT(flag));
    write("abc.spx", read("abc.spc"));
    write("abc01.prf", kThree);
    for (int j = 1; j <= 3; ++j) {
        std::string best = read("g1.geo");
        best.replace(best.find("\n2000\n"), 6, "\n" + std::to_string(3000 + j) + "\n");
        write("abcG010" + std::to_string(j) + ".geo", best);
    }
    SimpleSim& w = openEditors();
    ASSERT_EQ(w.Combo3.ListCount(), 3);
    EXPECT_EQ(w.Combo3.List(1), "abcG0102");
    user.select(w.Combo3, 1);
    EXPECT_EQ(w.Frame4.Caption(), "Other Data : Geometry abcG0102.geo");
    EXPECT_EQ(w.Text2(5).Text(), "3002") << "the geometry editor read the best-fit file";
    EXPECT_EQ(w.Text2(0).Text(), "4") << "the charge of the second association";
}

TEST_F(SimpleSimGeometryTest, AChargeThatCannotBeStoredClosesTheWindow) {
    SimpleSim& w = openEditors();
    writeStandIn({{}, false, false, true});
    user.click(w.Command3(0));
    ASSERT_EQ(running(), 1);
    // The associations changed outside the window: g1 is in none of them.
    view.list(ListId::List3).items = {"abc.dat ==> g2", "abc.dat ==> g3"};
    typeInto(0, "10");
    user.boxes.answerBox(vb::vbOK,
                         "Code error: Geometry file not found (probably changing file outside "
                         "SimpleSim)!");
    enterBox(0);
    EXPECT_EQ(user.boxes.boxes.back().title, "SimpleSim warning");
    EXPECT_FALSE(forms::isLoaded<SimpleSim>());
    // Closed through "Exit", which tells the starting engine to end.
    EXPECT_EQ(read("talk.w"), "t\n");
    Mod::StopAllEngineProcesses();
}

}  // namespace
