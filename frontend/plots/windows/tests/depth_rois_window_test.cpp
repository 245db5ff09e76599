// The depth regions-of-interest windows driven as a user would: ROIf over the best-structure
// table our engine wrote for the demo's gold-on-silicon sample, its twin ROIfr, and ROIel over
// small elemental profiles; typed bounds, ticks, the buttons, the scroll bars, the exports,
// Copy, Help, and a screenshot of each.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/depth_rois.hpp"
#include "frontend/plots/windows/roiel.hpp"
#include "frontend/plots/windows/roif.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/structure_record.hpp"

namespace {

using festate_test::StateTest;
using Mod::StructRoISide;

constexpr int kReturn = 0x01000004;  // Qt::Key_Return

// The engine's table by position: depth (1e15 atoms/cm2), the concentrations, nm, density,
// ug/cm2, after the seven head lines of a two-molecule table.
Mod::DepthProfileTable ReadEngineTable(const std::string& path, int curves) {
    std::ifstream in(path);
    std::string line;
    Mod::DepthProfileTable t;
    t.Conc.resize(static_cast<std::size_t>(curves));
    for (int i = 0; i < 7 + curves - 2 && std::getline(in, line); ++i) {
    }
    int rows = 0;
    while (std::getline(in, line)) {
        std::istringstream items(line);
        std::vector<double> v;
        for (double x; items >> x;) v.push_back(x);
        if (v.size() < static_cast<std::size_t>(curves) + 4) continue;
        t.Depth[0].push_back(static_cast<float>(v[0]));
        for (int c = 0; c < curves; ++c) t.Conc[static_cast<std::size_t>(c)].push_back(static_cast<float>(v[static_cast<std::size_t>(1 + c)]));
        t.Depth[2].push_back(static_cast<float>(v[static_cast<std::size_t>(1 + curves)]));
        t.Depth[1].push_back(static_cast<float>(v[static_cast<std::size_t>(3 + curves)]));
        ++rows;
    }
    t.LastPoint = rows - 1;
    return t;
}

class DepthRoIWindows : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        forms::testkit::ensureApplication();
        Mod::CurSample = 3;
        Mod::WindowRect(Mod::Win::ROIf) = {};
        Mod::WindowRect(Mod::Win::ROIfr) = {};
        Mod::WindowRect(Mod::Win::ROIel) = {};
        Mod::setStructurePlot(StructRoISide::Logical, &plot);
        Mod::setStructurePlot(StructRoISide::Real, &realPlot);
        Mod::setElementsPlot(&elemPlot);
        vb::setClipboard(&clipboard);
        Mod::STRfile.LEcount = 2;
        Mod::LEtable.ReDim(0, 21);
        Mod::LEtable(1).Formula = "Au";
        Mod::LEtable(2).Formula = "Si";
        plot.Table = ReadEngineTable(std::string(TALVO_TEST_DATA_DIR) + "/ausp01.dat", 2);
    }
    void TearDown() override {
        forms::Forms::reset();
        vb::setClipboard(nullptr);
        Mod::setStructurePlot(StructRoISide::Logical, nullptr);
        Mod::setStructurePlot(StructRoISide::Real, nullptr);
        Mod::setElementsPlot(nullptr);
        StateTest::TearDown();
    }
    template <class W>
    void enter(W& w, int k, const std::string& text) {
        w.Text4(k).setText("");
        user.type(w.Text4(k), text);
        user.key(w.Text4(k), kReturn);
    }

    Mod::RecordingDepthRoIPlot plot, realPlot;
    Mod::RecordingElemRoIPlot elemPlot;
    vb::MemoryClipboard clipboard;
    forms::testkit::Driver user;
};

TEST_F(DepthRoIWindows, StructureRoIsOnTheEngineTable) {
    ASSERT_EQ(plot.Table.LastPoint, 4);
    ShowROIf();
    ROIf& w = forms::the<ROIf>();
    EXPECT_EQ(w.Caption(), "Regions of Interest (Structure, LogElts):  Sample 3");
    EXPECT_FLOAT_EQ(w.Width(), 7500);
    EXPECT_FLOAT_EQ(w.Height(), 3150);
    EXPECT_TRUE(Mod::WindowRect(Mod::Win::ROIf).Open);
    EXPECT_EQ(w.Label4(4).Caption(), "Au");
    EXPECT_EQ(w.Label4(5).Caption(), "Si");
    EXPECT_EQ(w.Label4(6).Caption(), "");

    // The whole sample: 10e15 Au atoms/cm2 and 10000e15 Si atoms/cm2, as it was built.
    user.click(w.Check3(0));
    EXPECT_EQ(Mod::RoIfOn(0), -1);
    enter(w, 1, "20000");
    enter(w, 0, "0");
    EXPECT_NEAR(vb::Val(w.Label5(0).Caption()), 10, 1e-3);
    EXPECT_NEAR(vb::Val(w.Label5(1).Caption()), 10000, 0.2);
    EXPECT_FLOAT_EQ(Mod::RoIfDepths(2), 10010);  // cut at the deepest boundary

    // Inside the gold only, in nm: 1.694 nm of gold are 10e15 atoms/cm2.
    plot.Unit = "nm";
    user.click(w.Check3(1));
    enter(w, 3, "1.694");
    EXPECT_NEAR(vb::Val(w.Label5(6).Caption()), 10, 1e-3);
    EXPECT_NEAR(vb::Val(w.Label5(7).Caption()), 0, 1e-6);
    // A reversed pair typed into the first box is put in order, the caret in the last box.
    enter(w, 2, "5");
    EXPECT_FLOAT_EQ(Mod::RoIfDepths(3), 1.694f);
    EXPECT_FLOAT_EQ(Mod::RoIfDepths(4), 5);
    EXPECT_DOUBLE_EQ(vb::Val(w.Text4(3).Text()), 5);
    EXPECT_EQ(w.Text4(3).SelStart(), static_cast<int>(w.Text4(3).Text().size()));

    // Double click makes a box the next one the plot fills.
    user.doubleClick(w.Text4(5));
    EXPECT_EQ(Mod::RoIfNextBound, 6);
    EXPECT_EQ(w.Text4(5).BackColor(), forms::vbYellow);
    EXPECT_EQ(w.Text4(0).BackColor(), forms::vbWhite);

    // The exports and Copy.
    int sample = 3, offset = 0;
    EXPECT_EQ(w.GetRoIfTitle(sample, offset), "ROI\tFirst\tLast\tAu\tSi\t\t\t\t\t");
    const std::string values = w.GetRoIfValues(sample, "\t");
    EXPECT_EQ(values.substr(0, 2), "0\t");
    EXPECT_NE(values.find("\n\t1\t"), std::string::npos);
    EXPECT_EQ(values.back(), '\n');
    w.findMenu("mnuEdit")->find("mnuCopy")->choose();
    const std::string copied = clipboard.getText();
    EXPECT_EQ(copied.substr(0, 23), "ROI\tFirst\tLast\tAu\tSi\t\t\t");
    EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), 3);

    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "roif.png").empty());

    // "I" inverts the ticks, "C" clears them, "RS" empties the boxes.
    user.click(w.Command1(2));
    EXPECT_EQ(w.Check3(0).Value(), 0);
    EXPECT_EQ(w.Check3(2).Value(), 1);
    user.click(w.Command1(1));
    for (int r = 0; r < 6; ++r) EXPECT_EQ(Mod::RoIfOn(r), 0) << r;
    user.click(w.Check3(4));
    user.click(w.Command1(3));
    for (int k = 1; k <= 12; ++k) EXPECT_FLOAT_EQ(Mod::RoIfDepths(k), 0) << k;
    EXPECT_DOUBLE_EQ(vb::Val(w.Label5(24).Caption()), 0);
    EXPECT_FALSE(w.Label5(24).Caption().empty());
    EXPECT_EQ(w.Label5(0).Caption(), "");

    // Closing keeps the stores and clears the open flag.
    w.setLeft(345);
    forms::Unload<ROIf>();
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::ROIf).Open);
    EXPECT_EQ(Mod::WindowRect(Mod::Win::ROIf).Left, 345);
    EXPECT_EQ(Mod::RoIfOn(4), -1);
}

TEST_F(DepthRoIWindows, ScrollingShowsLaterElements) {
    Mod::STRfile.LEcount = 8;
    for (int e = 1; e <= 8; ++e) Mod::LEtable(e).Formula = "M" + std::to_string(e - 1);
    ROIf& w = forms::the<ROIf>();
    for (int k = 0; k < 6; ++k) EXPECT_EQ(w.Label4(4 + k).Caption(), "M" + std::to_string(k));
    w.HScroll1.setValue(2);
    EXPECT_EQ(Mod::RoIfFirstCol, 2);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(w.Label4(4 + k).Caption(), "M" + std::to_string(k + 2));
}

TEST_F(DepthRoIWindows, RealElementTwinUsesItsOwnStoreAndNames) {
    Mod::ElementList.Nelts = 2;
    Mod::ElementList.Names.ReDim(0, 3);
    Mod::ElementList.Names(1) = "Au";
    Mod::ElementList.Names(2) = "Si";
    realPlot.Table = plot.Table;
    Mod::RoIfrDepths(1) = 5;
    Mod::RoIfrDepths(2) = 15;
    Mod::RoIfrOn(0) = -1;
    ShowROIfr();
    ROIfr& w = forms::the<ROIfr>();
    EXPECT_EQ(w.Caption(), "Regions of Interest (Structure):  Sample 3");
    // The load restores the tick and recomputes: 5 of gold above 10, 5 of silicon below.
    EXPECT_EQ(w.Check3(0).Value(), 1);
    EXPECT_NEAR(vb::Val(w.Label5(0).Caption()), 5, 1e-3);
    EXPECT_NEAR(vb::Val(w.Label5(1).Caption()), 5, 1e-3);
    EXPECT_EQ(Mod::RoIfOn(0), 0);
    EXPECT_GT(realPlot.roiRedraws, 0);
    EXPECT_EQ(plot.roiRedraws, 0);
    EXPECT_TRUE(Mod::WindowRect(Mod::Win::ROIfr).Open);
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::ROIf).Open);
}

// Points 0, 100, 200, 300 TFU with 10, 20 and 40 % on the three steps.
Mod::ElemRoIProfile Steps(const std::string& title) {
    Mod::ElemRoIProfile p;
    p.DepthTFU = {0, 100, 200, 300};
    p.DepthNm = {0, 10, 20, 30};
    p.Conc = {0, 10, 20, 40};
    p.NumPoints = 4;
    p.FileName = title.substr(0, 2) + ".dat";
    p.Title = title;
    return p;
}

TEST_F(DepthRoIWindows, ElementalProfileRoIs) {
    for (const char* t : {"Au 03 01", "Si 03 01", "Au 03 02"}) elemPlot.Curves.push_back(Steps(t));
    Mod::ElRoIDepths(1) = 50;
    Mod::ElRoIDepths(2) = 250;
    ShowROIel();
    ROIel& w = forms::the<ROIel>();
    EXPECT_EQ(w.Caption(), "Regions of Interest (Profiles)");
    EXPECT_FLOAT_EQ(w.Width(), 12400);
    EXPECT_FLOAT_EQ(w.Height(), 3150);
    EXPECT_EQ(w.Text4(0).Text(), " 50");
    EXPECT_EQ(w.Text4(1).Text(), " 250");

    user.click(w.Check3(0));
    EXPECT_EQ(Mod::ElRoIOn(0), -1);
    // 50 TFU at 10 %, 100 at 20 %, 50 at 40 %.
    EXPECT_NEAR(vb::Val(w.Label5(0).Caption()), 45, 1e-3);
    EXPECT_EQ(w.Label4(4).Caption(), "Au 03 01");
    EXPECT_EQ(w.Label4(6).Caption(), "Au 03 02");
    EXPECT_EQ(w.Label4(7).Caption(), "File3");
    EXPECT_EQ(w.Label4(15).Caption(), "File11");
    // Typed bounds are rounded half to even into the store; the boxes keep the text.
    user.click(w.Check3(1));
    enter(w, 2, "12.5");
    enter(w, 3, "13.5");
    EXPECT_FLOAT_EQ(Mod::ElRoIDepths(3), 12);
    EXPECT_FLOAT_EQ(Mod::ElRoIDepths(4), 14);
    EXPECT_EQ(w.Text4(2).Text(), "12.5");
    EXPECT_NEAR(vb::Val(w.Label5(12).Caption()), 0.2, 1e-4);

    w.HScroll1.setValue(2);
    EXPECT_EQ(Mod::ElRoIFirstFile, 2);
    EXPECT_EQ(w.Label4(4).Caption(), "Au 03 02");
    EXPECT_EQ(w.Label4(5).Caption(), "File3");

    int sample = 3;
    EXPECT_EQ(w.GetRoIelTitle(sample), "ROI\tFirst\tLast\tAu.dat\n");
    EXPECT_EQ(w.GetRoIelTitle2(sample), "\t\t\tAu 03 02\n");
    w.findMenu("mnuEdit")->find("mnuCopy")->choose();
    EXPECT_EQ(clipboard.getText(), "ROI\tFirst\tLast\tAu.dat\n\n\t\t\tAu 03 02\n\n 0\t 50\t 250\t" +
                                    w.Label5(0).Caption() + "\n 1\t12.5\t13.5\t" + w.Label5(12).Caption() + "\n");

    user.boxes.answerBox(vb::vbOK, "This plot DEPENDS on the fit being GOOD to be valid.");
    user.click(w.Command1(4));
    EXPECT_EQ(user.boxes.boxes.back().title, "RoIel.Command1: help for PlotElements");

    w.HScroll1.setValue(0);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "roiel.png").empty());

    user.click(w.Command1(1));
    EXPECT_EQ(w.GetRoIelValues(sample), "");
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::ROIel).Open);  // never set by the window
}

}  // namespace
