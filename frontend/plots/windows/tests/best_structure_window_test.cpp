// The best-structure windows driven as a user would, on the profile table our engine wrote for
// the demo's gold-on-silicon sample: the opening, Refresh, the unit buttons, Apply, the
// zoom buttons, resizing, "P" and "C", and their reports; a screenshot of each window.

#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/best_structure.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/windows/best_structure.hpp"
#include "frontend/plots/windows/roif.hpp"
#include "frontend/plots/windows/tests/best_structure_fixture.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/structure_record.hpp"

namespace {

namespace fs = std::filesystem;

class BestStructureWindows : public beststructure_test::BestStructureFixture {
  protected:
    void SetUp() override {
        BestStructureFixture::SetUp();
        BestStructureWindow::GraphUpdate = [this](BestStructureWindow&) { ++draws; };
    }
    void applyBoxes(BestStructureWindow& w, const std::string& xmax, const std::string& xmin, const std::string& ymax) {
        w.Text1.setText(xmax);
        w.Text2.setText(xmin);
        w.Text3.setText(ymax);
        user.click(w.Command8);
    }

    int draws = 0;
};

TEST_F(BestStructureWindows, FirstOpeningReadsTheTableAndLeavesUnitOne) {
    plotstructure& w = forms::the<plotstructure>();
    EXPECT_EQ(w.Caption(), "QVR plot - Best Structure (logical elements):  Sample 1");
    EXPECT_TRUE(Mod::WindowRect(Mod::Win::plotstructure).Open);
    EXPECT_FLOAT_EQ(w.Height(), 7000);
    EXPECT_FLOAT_EQ(w.Top(), 2600);
    for (int u = 1; u <= 3; ++u) {
        EXPECT_FLOAT_EQ(Mod::StructRange.Xmin[static_cast<std::size_t>(u)], 0) << u;
        EXPECT_FLOAT_EQ(Mod::StructRange.Xmax[static_cast<std::size_t>(u)], 10000) << u;
    }
    EXPECT_FLOAT_EQ(Mod::StructRange.Ymax, 100);
    EXPECT_EQ(Mod::StructPlot.FileName, "ausp01.dat");
    EXPECT_EQ(w.State.NumCurves, 2);
    EXPECT_EQ(Mod::StructPlot.LastPoint, 4);
    EXPECT_EQ(w.State.DepthUnit, 1);
    EXPECT_EQ(w.State.ConcUnit, 1);
    EXPECT_EQ(w.Command10(0).Caption(), "10^15 atoms/cm^2");
    EXPECT_EQ(w.Command10(1).Caption(), "mol%");
    EXPECT_EQ(Mod::PrintLayout, 5);
    EXPECT_EQ(Mod::RoIfNextBound, 1);
    ASSERT_TRUE(forms::isLoaded<ROIf>());
    EXPECT_EQ(forms::the<ROIf>().WindowState(), forms::vbMinimized);
    EXPECT_EQ(forms::the<ROIf>().Text4(0).BackColor(), forms::vbYellow);
    EXPECT_GT(draws, 0);
    EXPECT_EQ(Mod::structurePlot(Mod::StructRoISide::Logical), &w);
    EXPECT_EQ(w.Command1.Caption(), "x->");
    EXPECT_EQ(w.Command6.ToolTipText(), "double x-axis");
    EXPECT_TRUE(w.Command8.Default());
}

TEST_F(BestStructureWindows, ApplyUnitsZoomAndRefresh) {
    OpenPlotStructure();
    plotstructure& w = forms::the<plotstructure>();
    // Apply in unit 1 over the gold, then the depth button to nm: the same stretch in view.
    applyBoxes(w, "10", "0", "120");
    EXPECT_FLOAT_EQ(Mod::StructRange.Xmax[3], 1.694f);  // the row at 10e15 at/cm2 lies at 1.694 nm
    EXPECT_FLOAT_EQ(Mod::StructRange.Ymax, 120);
    user.click(w.Command10(0));
    user.click(w.Command10(0));
    EXPECT_EQ(w.Command10(0).Caption(), "nm");
    EXPECT_EQ(w.Text1.Text(), "1.69");
    user.click(w.Command10(0));
    EXPECT_EQ(w.Command10(0).Caption(), "10^15 atoms/cm^2");
    user.rightClick(w.Command10(0));
    EXPECT_EQ(w.Command10(0).Caption(), "nm");
    user.click(w.Command10(0));
    EXPECT_EQ(w.State.DepthUnit, 1);
    // The concentration button: "wt%", then "mol%" again.
    user.click(w.Command10(1));
    EXPECT_EQ(w.Command10(1).Caption(), "wt%");
    user.click(w.Command10(1));
    EXPECT_EQ(w.Command10(1).Caption(), "mol%");

    // "Ymax" -1 stores 0.
    applyBoxes(w, "100", "0", "-1");
    EXPECT_FLOAT_EQ(Mod::StructRange.Ymax, 0);
    EXPECT_EQ(w.Text3.Text(), "0");
    applyBoxes(w, "100", "0", "50");
    // "x->" keeps the boxes; Refresh then keeps the x maximum and takes the x minimum shown.
    user.click(w.Command1);
    EXPECT_FLOAT_EQ(Mod::StructRange.Xmin[1], 50);
    EXPECT_FLOAT_EQ(Mod::StructRange.Xmax[1], 150);
    EXPECT_EQ(w.Text1.Text(), "100");
    user.click(w.Command9);
    EXPECT_FLOAT_EQ(Mod::StructRange.Xmax[1], 150);
    EXPECT_FLOAT_EQ(Mod::StructRange.Xmin[1], 0);

    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plotstructure-window.png").empty());

    // A sample without spectra: Refresh changes nothing, the caption included.
    Mod::Samples.resize(3);
    Mod::CurSample = 2;
    user.click(w.Command9);
    EXPECT_EQ(w.Caption(), "QVR plot - Best Structure (logical elements):  Sample 1");

    // The bottom row stands above the bottom of the client area at any height; resizing to
    // 6980 wide keeps the layout.
    const float top = w.Command7.Top();
    w.setHeight(8000);
    const float at8000 = w.Command7.Top();
    EXPECT_LE(at8000 + w.Command7.Height(), w.ScaleHeight());
    EXPECT_GE(at8000 + w.Command7.Height(), w.ScaleHeight() - 600);
    w.setWidth(6980);
    w.setHeight(9000);
    EXPECT_FLOAT_EQ(w.Command7.Top(), at8000);
    EXPECT_NE(top, w.Command7.Top());
}

TEST_F(BestStructureWindows, ProfileAndRoIsOnTheClipboard) {
    OpenPlotStructure();
    plotstructure& w = forms::the<plotstructure>();
    write("aus01.prf", "1 2 3\n");
    user.click(w.Label6);
    EXPECT_EQ(clipboard.getText(), "1\t2\t3\t\r");

    ROIf& rois = forms::the<ROIf>();
    user.click(rois.Check3(0));
    rois.Text4(1).setText("20000");
    user.key(rois.Text4(1), 0x01000004);
    user.click(w.Label9);
    const std::string text = clipboard.getText();
    EXPECT_EQ(text.rfind("ROI\tFirst\tLast\tAu\tSi\t", 0), 0u);
    EXPECT_NE(text.find("\n0\t"), std::string::npos);
    EXPECT_NEAR(vb::Val(rois.Label5(0).Caption()), 10, 1e-3);  // the gold of the whole sample

    // The right button with no sample selected leaves the current sample.
    user.rightClick(w.Label9);
    EXPECT_EQ(Mod::CurSample, 1);

    // Exit closes the window and its RoI window.
    user.click(w.Command7);
    EXPECT_FALSE(forms::isLoaded<plotstructure>());
    EXPECT_FALSE(forms::isLoaded<ROIf>());
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::plotstructure).Open);
    EXPECT_EQ(Mod::structurePlot(Mod::StructRoISide::Logical), nullptr);
}

TEST_F(BestStructureWindows, RealElementWindowFallsBackToTheSecondName) {
    Mod::BatchName = "abcxyz";
    Mod::CurSample = 7;
    Mod::Samples.resize(8);
    Mod::Samples[7].NumSpectra = 1;
    // The engine's table by real elements: one line of element symbols after the count.
    std::string table = read("ausp01.dat");
    const std::size_t molecules = table.find("molecules");
    table.replace(molecules, 9, "elements");
    const std::size_t au = table.find('\n', molecules) + 1;
    const std::size_t titles = table.find("total_thick");
    table.replace(au, titles - au, " Au Si\n");
    write("abcp0e7.dat", table);
    // The opening reads the missing table without a word; Refresh warns once and takes the
    // second name.
    user.boxes.answerBox(vb::vbOK, "File abcpe07.dat does not exist.");
    plotstruct_RealElts& w = forms::the<plotstruct_RealElts>();
    w.Show();
    w.Command9_Click();
    EXPECT_EQ(Mod::StructREPlot.FileName, "abcp0e7.dat");
    EXPECT_EQ(Mod::StructREPlot.LastPoint, 4);
    EXPECT_EQ(w.Caption(), "QVR plot - Best Structure (Real Elements):  Sample 7");
    EXPECT_FALSE(w.Label6.Visible());
    EXPECT_EQ(w.Label9.ToolTipText(),
              "Put all RoI values on the clipboard;  (right click) do same for all selections in qvr.orf");

    // A failure in a unit button is always reported.
    Mod::WarningsShown = false;
    BestStructureWindow::GraphUpdate = [](BestStructureWindow&) { throw vb::RuntimeError(5, "injected"); };
    user.boxes.answerBox(vb::vbOK, "Unexpected error");
    user.click(w.Command10(0));
    EXPECT_EQ(user.boxes.boxes.back().title, "PlotStructureRE.Command10_Click");
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plotstruct-re-window.png").empty());
}

}  // namespace
