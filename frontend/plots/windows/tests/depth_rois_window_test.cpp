// The depth regions-of-interest windows driven as a user would: ROIf over the best-structure
// table our engine wrote for the demo's gold-on-silicon sample, its twin ROIfr, and ROIel over
// small elemental profiles; typed bounds, ticks, the buttons, the scroll bars, the exports,
// Copy, Help, and a screenshot of each.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/depth_rois.hpp"
#include "frontend/plots/windows/plotelements.hpp"
#include "frontend/plots/windows/roiel.hpp"
#include "frontend/plots/windows/best_structure.hpp"
#include "frontend/plots/windows/roif.hpp"
#include "frontend/plots/windows/tests/best_structure_fixture.hpp"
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

// The window over a recording plot and hand-made records, for what the engine's examples do
// not hold: more logical elements than the table shows at once.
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

// The windows as a user reaches them: the best-structure plot by its toolbar key on the
// engine's example, its Tools > ROIs.
class DepthRoIProgram : public beststructure_test::BestStructureFixture {
  protected:
    template <class W>
    void enter(W& w, int k, const std::string& text) {
        w.Text4(k).setText("");
        driver.type(w.Text4(k), text);
        driver.key(w.Text4(k), kReturn);
    }
};

TEST_F(DepthRoIProgram, StructureRoIsOnTheEngineTable) {
    plotstructure& plot = logical();
    ASSERT_EQ(Mod::StructPlot.LastPoint, 4);
    ASSERT_TRUE(choose(plot, "mnuROIs"));
    ROIf* rois = &forms::the<ROIf>();
    ROIf& w0 = *rois;
    EXPECT_EQ(w0.Caption(), "Regions of Interest (Structure, LogElts):  Sample 1");
    ROIf& w = w0;
    EXPECT_FLOAT_EQ(w.Width(), 8310);
    EXPECT_FLOAT_EQ(w.Height(), 3150);
    EXPECT_TRUE(Mod::WindowRect(Mod::Win::ROIf).Open);
    EXPECT_EQ(w.Label4(4).Caption(), "Au");
    EXPECT_EQ(w.Label4(5).Caption(), "Si");
    EXPECT_EQ(w.Label4(6).Caption(), "");

    // The whole sample: 10e15 Au atoms/cm2 and 10000e15 Si atoms/cm2, as it was built.
    driver.click(w.Check3(0));
    EXPECT_EQ(Mod::RoIfOn(0), -1);
    enter(w, 1, "20000");
    enter(w, 0, "0");
    EXPECT_NEAR(vb::Val(w.Label5(0).Caption()), 10, 1e-3);
    EXPECT_NEAR(vb::Val(w.Label5(1).Caption()), 10000, 0.2);
    EXPECT_FLOAT_EQ(Mod::RoIfDepths(2), 10010);  // cut at the deepest boundary

    // Inside the gold only, in nm (the plot's depth-unit button, twice): 1.694 nm of gold are
    // 10e15 atoms/cm2. The change shows the RoI window again.
    driver.click(plot.Command10(0));
    driver.click(plot.Command10(0));
    ASSERT_EQ(plot.Command10(0).Caption(), "nm");
    rois = &forms::the<ROIf>();
    ROIf& n = *rois;
    driver.click(n.Check3(1));
    enter(n, 3, "1.694");
    EXPECT_NEAR(vb::Val(n.Label5(6).Caption()), 10, 1e-3);
    EXPECT_NEAR(vb::Val(n.Label5(7).Caption()), 0, 1e-6);
    // A reversed pair typed into the first box is put in order, the caret in the last box.
    enter(n, 2, "5");
    EXPECT_FLOAT_EQ(Mod::RoIfDepths(3), 1.694f);
    EXPECT_FLOAT_EQ(Mod::RoIfDepths(4), 5);
    EXPECT_DOUBLE_EQ(vb::Val(n.Text4(3).Text()), 5);
    EXPECT_EQ(n.Text4(3).SelStart(), static_cast<int>(n.Text4(3).Text().size()));

    // Double click makes a box the next one the plot fills.
    driver.doubleClick(n.Text4(5));
    EXPECT_EQ(Mod::RoIfNextBound, 6);
    EXPECT_EQ(n.Text4(5).BackColor(), forms::vbYellow);
    EXPECT_EQ(n.Text4(0).BackColor(), forms::vbWhite);

    // The exports and Copy.
    int sample = 1, offset = 0;
    EXPECT_EQ(n.GetRoIfTitle(sample, offset), "ROI\tFirst\tLast\tAu\tSi\t\t\t\t\t");
    const std::string values = n.GetRoIfValues(sample, "\t");
    EXPECT_EQ(values.substr(0, 2), "0\t");
    EXPECT_NE(values.find("\n\t1\t"), std::string::npos);
    EXPECT_EQ(values.back(), '\n');
    n.findMenu("mnuEdit")->find("mnuCopy")->choose();
    const std::string copied = clipboard.getText();
    EXPECT_EQ(copied.substr(0, 23), "ROI\tFirst\tLast\tAu\tSi\t\t\t");
    EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), 3);

    EXPECT_FALSE(forms::testkit::saveScreenshot(n, "roif.png").empty());

    // "I" inverts the ticks, "C" clears them, "RS" empties the boxes.
    driver.click(n.Command1(2));
    EXPECT_EQ(n.Check3(0).Value(), 0);
    EXPECT_EQ(n.Check3(2).Value(), 1);
    driver.click(n.Command1(1));
    for (int r = 0; r < 6; ++r) EXPECT_EQ(Mod::RoIfOn(r), 0) << r;
    driver.click(n.Check3(4));
    driver.click(n.Command1(3));
    for (int k = 1; k <= 12; ++k) EXPECT_FLOAT_EQ(Mod::RoIfDepths(k), 0) << k;
    EXPECT_DOUBLE_EQ(vb::Val(n.Label5(24).Caption()), 0);
    EXPECT_FALSE(n.Label5(24).Caption().empty());
    EXPECT_EQ(n.Label5(0).Caption(), "");

    // Closing keeps the stores and clears the open flag.
    n.setLeft(345);
    forms::Unload<ROIf>();
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::ROIf).Open);
    EXPECT_EQ(Mod::WindowRect(Mod::Win::ROIf).Left, 345);
    EXPECT_EQ(Mod::RoIfOn(4), -1);
}

TEST_F(DepthRoIProgram, RealElementTwinUsesItsOwnStoreAndNames) {
    // The gold-on-silica example: its table by real elements holds Au, Si and O.
    plotstruct_RealElts& plot = real();
    ASSERT_TRUE(choose(plot, "mnuROIs"));
    ROIfr& first = forms::the<ROIfr>();
    EXPECT_EQ(first.Caption(), "Regions of Interest (Structure, RealElts):  Sample 1") << "as the plot's Refresh names it";
    EXPECT_EQ(first.Label4(4).Caption(), "Au");
    EXPECT_EQ(first.Label4(6).Caption(), "O");
    // RoI 0 from 5 to 15e15 atoms/cm2 (the last edge first, so that the pair stays in order),
    // then the window closed and shown again.
    driver.click(first.Check3(0));
    enter(first, 1, "15");
    enter(first, 0, "5");
    forms::Unload<ROIfr>();
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::ROIfr).Open);
    ASSERT_TRUE(choose(plot, "mnuROIs"));
    ROIfr& w = forms::the<ROIfr>();
    EXPECT_EQ(w.Caption(), "Regions of Interest (Structure):  Sample 1") << "as its load names it";
    // The load restores the tick and recomputes: 5 of gold above 10, then 5 of silica below
    // it, one third silicon and two thirds oxygen.
    EXPECT_EQ(w.Check3(0).Value(), 1);
    EXPECT_NEAR(vb::Val(w.Label5(0).Caption()), 5, 1e-3);
    EXPECT_NEAR(vb::Val(w.Label5(1).Caption()), 5.0 / 3, 1e-2);
    EXPECT_NEAR(vb::Val(w.Label5(2).Caption()), 10.0 / 3, 1e-2);
    EXPECT_FLOAT_EQ(Mod::RoIfrDepths(1), 5);
    EXPECT_FLOAT_EQ(Mod::RoIfrDepths(2), 15);
    // Its own store: the logical elements' RoIs are untouched, and its plot shows the RoI.
    EXPECT_EQ(Mod::RoIfOn(0), 0);
    EXPECT_TRUE(plot.Shape1(0).Visible());
    EXPECT_TRUE(Mod::WindowRect(Mod::Win::ROIfr).Open);
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::ROIf).Open);
}

// The elemental-profile RoIs over the point-by-point profiles the engine wrote for its
// nickel-gold-on-silicon example, the window reached through the profile plot's Tools > ROIs.
class ElemRoIProgram : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        vb::setClipboard(&clipboard);
    }
    void TearDown() override {
        WindowTest::TearDown();
        vb::setClipboard(nullptr);
    }
    void enter(ROIel& w, int k, const std::string& text) {
        w.Text4(k).setText("");
        driver.type(w.Text4(k), text);
        driver.key(w.Text4(k), kReturn);
    }
    // The amount (1e15 atoms/cm2) of a profile file between two depths, worked out here from
    // its rows (depth, concentration in per cent, ...): each row's concentration holds on the
    // step from the row before to its own depth. The profile records hold points 0 to 400.
    double amount(const std::string& name, double lo, double hi) const {
        std::ifstream in(std::filesystem::path(data) / name);
        std::string line;
        for (int i = 0; i < 7; ++i) std::getline(in, line);
        double sum = 0, before = 0;
        bool first = true;
        for (int point = 0; point <= 400 && std::getline(in, line);) {
            std::istringstream items(line);
            double depth = 0, conc = 0;
            if (!(items >> depth >> conc)) continue;
            ++point;
            if (!first) sum += conc * std::max(0.0, std::min(hi, depth) - std::max(lo, before));
            before = depth;
            first = false;
        }
        return sum / 100;
    }
    vb::MemoryClipboard clipboard;
};

TEST_F(ElemRoIProgram, ElementalProfileRoIs) {
    startOnExample("ni-au-on-si-pointwise", "nias.spc");
    press("ele");
    plotelements& plot = forms::the<plotelements>();
    ASSERT_TRUE(choose(plot, "mnuROIs"));
    ROIel& w = forms::the<ROIel>();
    EXPECT_EQ(w.Caption(), "Regions of Interest (Profiles)");
    EXPECT_FLOAT_EQ(w.Width(), 13960);
    EXPECT_FLOAT_EQ(w.Height(), 3150);
    EXPECT_EQ(w.WindowState(), forms::vbNormal);
    EXPECT_EQ(w.Label4(4).Caption(), "Ni 01 01");
    EXPECT_EQ(w.Label4(5).Caption(), "Au 01 01");
    EXPECT_EQ(w.Label4(6).Caption(), "Si 01 01");
    // The columns past the three profiles are headed by the numbers their profiles would
    // have, counted from 0.
    EXPECT_EQ(w.Label4(7).Caption(), "File3");
    EXPECT_EQ(w.Label4(15).Caption(), "File11");

    // RoI 0 inside the film, 50 to 250e15 atoms/cm2.
    driver.click(w.Check3(0));
    EXPECT_EQ(Mod::ElRoIOn(0), -1);
    enter(w, 1, "250");
    enter(w, 0, "50");
    for (int c = 3; c < 12; ++c) EXPECT_EQ(w.Label4(4 + c).Caption(), "File" + std::to_string(c));
    const char* files[] = {"ni010101.dat", "ni010102.dat", "ni010103.dat"};
    for (int c = 0; c < 3; ++c) {
        const double a = amount(files[c], 50, 250);
        EXPECT_NEAR(vb::Val(w.Label5(c).Caption()), a, 1e-3 * std::max(1.0, a)) << files[c];
    }
    // Typed bounds are rounded half to even into the store; the boxes keep the text.
    driver.click(w.Check3(1));
    enter(w, 3, "13.5");
    enter(w, 2, "12.5");
    EXPECT_FLOAT_EQ(Mod::ElRoIDepths(3), 12);
    EXPECT_FLOAT_EQ(Mod::ElRoIDepths(4), 14);
    EXPECT_EQ(w.Text4(2).Text(), "12.5");
    EXPECT_NEAR(vb::Val(w.Label5(12).Caption()), amount(files[0], 12, 14), 1e-3);
    // RoI 2 over the whole walk: the points the records hold take part (the engine's walks
    // are longer; the deeper points are left out).
    driver.click(w.Check3(2));
    enter(w, 5, "100000");
    enter(w, 4, "-1000");
    for (int c = 0; c < 3; ++c) {
        const double a = amount(files[c], -1000, 100000);
        EXPECT_NEAR(vb::Val(w.Label5(24 + c).Caption()), a, 1e-3 * a) << files[c];
    }

    w.HScroll1.setValue(2);
    EXPECT_EQ(Mod::ElRoIFirstFile, 2);
    EXPECT_EQ(w.Label4(4).Caption(), "Si 01 01");
    EXPECT_EQ(w.Label4(5).Caption(), "File3");
    EXPECT_EQ(w.Label4(15).Caption(), "File13");

    int sample = 1;
    EXPECT_EQ(w.GetRoIelTitle(sample), "ROI\tFirst\tLast\tni010103.dat\n");
    EXPECT_EQ(w.GetRoIelTitle2(sample), "\t\t\tSi 01 01\n");
    ASSERT_TRUE(choose(w, "mnuCopy"));
    const std::string copied = clipboard.getText();
    EXPECT_EQ(copied.rfind("ROI\tFirst\tLast\tni010103.dat\n\n\t\t\tSi 01 01\n\n 0\t50\t250\t" +
                               w.Label5(0).Caption() + "\n 1\t12.5\t13.5\t" + w.Label5(12).Caption() + "\n",
                           0),
              0u)
        << copied;

    driver.boxes.answerBox(vb::vbOK, "This plot DEPENDS on the fit being GOOD to be valid.");
    driver.click(w.Command1(4));
    EXPECT_EQ(driver.boxes.boxes.back().title, "RoIel.Command1: help for PlotElements");

    w.HScroll1.setValue(0);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "roiel.png").empty());

    driver.click(w.Command1(1));
    EXPECT_EQ(w.GetRoIelValues(sample), "");
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::ROIel).Open);  // never set by the window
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

}  // namespace
