// The best-structure windows driven as a user would, on the profile tables our engine wrote
// for its gold-on-silicon example (and the gold-on-silica one for the window by real
// elements), each reached by its toolbar key: the opening, Refresh, the unit buttons, Apply,
// the zoom buttons, resizing, "P" and "C", and their reports; a screenshot of each window.

#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/plots/best_structure.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/windows/best_structure.hpp"
#include "frontend/plots/windows/roif.hpp"
#include "frontend/plots/windows/tests/best_structure_fixture.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/vb.hpp"

namespace {

namespace fs = std::filesystem;

class BestStructureWindows : public beststructure_test::BestStructureFixture {
  protected:
    void applyBoxes(BestStructureWindow& w, const std::string& xmax, const std::string& xmin, const std::string& ymax) {
        w.Text1.setText(xmax);
        w.Text2.setText(xmin);
        w.Text3.setText(ymax);
        driver.click(w.Command8);
    }

    // The font chosen in the window's "&Font", the window closed by Exit and opened again by
    // its key: the picture and the printer take the kept font, bold and strike-through as
    // chosen (first plain with strike-through, then bold without), every time.
    template <class W>
    void fontFollowsTheKeptRecord(W& first, const std::string& key, const Mod::PlotFont& kept) {
        W* w = &first;
        for (const bool bold : {false, true}) {
            SCOPED_TRACE(bold ? "bold" : "strike-through");
            vb::FontSpec chosen;
            chosen.name = "DejaVu Serif";
            chosen.size = 11;
            chosen.bold = bold;
            chosen.strikethru = !bold;
            chosen.italic = !bold;
            chosen.underline = bold;
            driver.boxes.answerFont(chosen);
            w->findMenu("mnuOptions")->find("mnufont")->choose();
            EXPECT_EQ(kept.Bold, bold);
            EXPECT_EQ(kept.Strikethru, !bold);
            driver.click(w->Command7);
            ASSERT_FALSE(forms::isLoaded<W>());
            // Something else on the printer meanwhile, so that the opening has to set it.
            forms::FontSpec other;
            other.Name = "DejaVu Sans";
            other.Bold = !bold;
            other.Strikethru = bold;
            forms::Printer().setFont(other);

            w = &show<W>(key);
            for (const forms::FontSpec& f : {w->Picture1.Font(), forms::Printer().Font()}) {
                EXPECT_EQ(f.Name, "DejaVu Serif");
                EXPECT_FLOAT_EQ(f.Size, 11);
                EXPECT_EQ(f.Bold, bold);
                EXPECT_EQ(f.Strikethru, !bold);
                EXPECT_EQ(f.Italic, !bold);
                EXPECT_EQ(f.Underline, bold);
            }
        }
    }
};

TEST_F(BestStructureWindows, FirstOpeningReadsTheTableAndLeavesUnitOne) {
    plotstructure& w = logical();
    EXPECT_EQ(w.Caption(), "QVR plot - Best Structure (logical elements):  Sample 1");
    EXPECT_TRUE(Mod::WindowRect(Mod::Win::plotstructure).Open);
    EXPECT_FLOAT_EQ(w.Height(), 7000);
    EXPECT_FLOAT_EQ(w.Top(), 2600);
    // The opening's range, 0 to 10000e15 at/cm2, and the same stretch in ug/cm2 and nm: the
    // engine's table between its rows at 10.0001 (3.271 ug/cm2, 1.694 nm) and 10010
    // (469.6 ug/cm2, 2011 nm), interpolated linearly.
    const double f = (10000 - 10.0001) / (10010 - 10.0001);
    const double ends[] = {10000, 3.271 + f * (469.6 - 3.271), 1.694 + f * (2011 - 1.694)};
    for (int u = 1; u <= 3; ++u) {
        EXPECT_FLOAT_EQ(Mod::StructRange.Xmin[static_cast<std::size_t>(u)], 0) << u;
        EXPECT_NEAR(Mod::StructRange.Xmax[static_cast<std::size_t>(u)], ends[u - 1], 1e-4 * ends[u - 1]) << u;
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
    // The RoI window is loaded with the plot, for its clicks, and shown only when asked for.
    EXPECT_FALSE(forms::the<ROIf>().Visible());
    EXPECT_EQ(forms::the<ROIf>().Text4(0).BackColor(), forms::vbYellow);
    EXPECT_GT(draws, 0);
    EXPECT_EQ(Mod::structurePlot(Mod::StructRoISide::Logical), &w);
    EXPECT_EQ(w.Command1.Caption(), "x->");
    EXPECT_EQ(w.Command6.ToolTipText(), "double x-axis");
    EXPECT_TRUE(w.Command8.Default());
}

TEST_F(BestStructureWindows, ApplyUnitsZoomAndRefresh) {
    plotstructure& w = logical();
    // Apply in unit 1 over the gold, then the depth button to nm: the same stretch in view.
    applyBoxes(w, "10", "0", "120");
    EXPECT_FLOAT_EQ(Mod::StructRange.Xmax[3], 1.694f);  // the row at 10e15 at/cm2 lies at 1.694 nm
    EXPECT_FLOAT_EQ(Mod::StructRange.Ymax, 120);
    driver.click(w.Command10(0));
    driver.click(w.Command10(0));
    EXPECT_EQ(w.Command10(0).Caption(), "nm");
    EXPECT_EQ(w.Text1.Text(), "1.69");
    driver.click(w.Command10(0));
    EXPECT_EQ(w.Command10(0).Caption(), "10^15 atoms/cm^2");
    driver.rightClick(w.Command10(0));
    EXPECT_EQ(w.Command10(0).Caption(), "nm");
    driver.click(w.Command10(0));
    EXPECT_EQ(w.State.DepthUnit, 1);
    // The concentration button: "wt%", then "mol%" again.
    driver.click(w.Command10(1));
    EXPECT_EQ(w.Command10(1).Caption(), "wt%");
    driver.click(w.Command10(1));
    EXPECT_EQ(w.Command10(1).Caption(), "mol%");

    // "Ymax" -1 stores 0, and the plot says it has nothing to draw.
    driver.boxes.answerBox(vb::vbOK, "Ymax=0! Nothing can be plotted!");
    applyBoxes(w, "100", "0", "-1");
    EXPECT_FLOAT_EQ(Mod::StructRange.Ymax, 0);
    EXPECT_EQ(w.Text3.Text(), "0");
    applyBoxes(w, "100", "0", "50");
    // "x->" keeps the boxes; Refresh then keeps the x maximum and takes the x minimum shown.
    driver.click(w.Command1);
    EXPECT_FLOAT_EQ(Mod::StructRange.Xmin[1], 50);
    EXPECT_FLOAT_EQ(Mod::StructRange.Xmax[1], 150);
    EXPECT_EQ(w.Text1.Text(), "100");
    driver.click(w.Command9);
    EXPECT_FLOAT_EQ(Mod::StructRange.Xmax[1], 150);
    EXPECT_FLOAT_EQ(Mod::StructRange.Xmin[1], 0);

    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plotstructure-window.png").empty());

    // A sample without spectra (Batch > "Add &Extra Sample"): Refresh changes nothing, the
    // caption included.
    choose(forms::the<QVRcontrol>(), "mnuaddsample");
    ASSERT_EQ(Mod::CurSample, 2);
    driver.click(w.Command9);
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
    plotstructure& w = logical();
    // "P": the engine's profile aus01.prf, its items tab-separated, each line ended by a return.
    driver.click(w.Label6);
    const std::string profile = clipboard.getText();
    EXPECT_EQ(profile.rfind("2\t\r0.100000E+02\t0.100000E+03\t0.000000E+00\t\r0.100000E+05\t", 0), 0u) << profile;
    EXPECT_NE(profile.find("\rmolecules\t2\t\r"), std::string::npos) << profile;

    ROIf& rois = forms::the<ROIf>();
    driver.click(rois.Check3(0));
    rois.Text4(1).setText("20000");
    driver.key(rois.Text4(1), 0x01000004);
    driver.click(w.Label9);
    const std::string text = clipboard.getText();
    EXPECT_EQ(text.rfind("ROI\tFirst\tLast\tAu\tSi\t", 0), 0u);
    EXPECT_NE(text.find("\n0\t"), std::string::npos);
    EXPECT_NEAR(vb::Val(rois.Label5(0).Caption()), 10, 1e-3);  // the gold of the whole sample

    // The right button with no sample selected leaves the current sample.
    driver.rightClick(w.Label9);
    EXPECT_EQ(Mod::CurSample, 1);

    // Exit closes the window and its RoI window.
    driver.click(w.Command7);
    EXPECT_FALSE(forms::isLoaded<plotstructure>());
    EXPECT_FALSE(forms::isLoaded<ROIf>());
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::plotstructure).Open);
    EXPECT_EQ(Mod::structurePlot(Mod::StructRoISide::Logical), nullptr);
}

TEST_F(BestStructureWindows, OpeningRestoresTheKeptFontOfEachWindow) {
    fontFollowsTheKeptRecord(logical(), "Struc-Mol", Mod::StructFont);
}

TEST_F(BestStructureWindows, RealElementWindowRestoresItsOwnKeptFont) {
    fontFollowsTheKeptRecord(real(), "Struc-Elt", Mod::StructREFont);
}

// A range that shows nothing of the engine's profile (it ends at 10010e15 at/cm2), closed
// with the window and opened again by the key: the window opens on its first range.
TEST_F(BestStructureWindows, KeptRangeShowingNothingGivesWayToTheFirstRange) {
    struct Case {
        const char *xmax, *xmin, *ymax;
    };
    plotstructure* w = &logical();
    const std::vector<std::pair<float, float>> first = {{Mod::StructRange.Xmin[1], Mod::StructRange.Xmax[1]},
                                                        {Mod::StructRange.Xmin[3], Mod::StructRange.Xmax[3]}};
    ASSERT_FLOAT_EQ(first[0].second, 10000);
    for (const Case& c : {Case{"30000", "20000", "120"}, Case{"100", "0", "0"}}) {
        SCOPED_TRACE(std::string(c.xmin) + ".." + c.xmax + ", top " + c.ymax);
        if (std::string(c.ymax) == "0") driver.boxes.answerBox(vb::vbOK, "Ymax=0! Nothing can be plotted!");
        applyBoxes(*w, c.xmax, c.xmin, c.ymax);
        EXPECT_FLOAT_EQ(Mod::StructRange.Xmin[1], vb::Val(c.xmin));
        EXPECT_FLOAT_EQ(Mod::StructRange.Ymax, vb::Val(c.ymax));
        driver.click(w->Command7);
        ASSERT_FALSE(forms::isLoaded<plotstructure>());
        w = &show<plotstructure>("Struc-Mol");
        EXPECT_FLOAT_EQ(Mod::StructRange.Xmin[1], first[0].first);
        EXPECT_FLOAT_EQ(Mod::StructRange.Xmax[1], first[0].second);
        EXPECT_FLOAT_EQ(Mod::StructRange.Xmin[3], first[1].first);
        EXPECT_FLOAT_EQ(Mod::StructRange.Xmax[3], first[1].second);
        EXPECT_FLOAT_EQ(Mod::StructRange.Ymax, 100);
        EXPECT_EQ(w->Text2.Text(), "0");
        EXPECT_GT(forms::testkit::inkPixels(w->Picture1), 500) << "the profile is drawn";
    }
}

TEST_F(BestStructureWindows, RealElementWindowFallsBackToTheSecondName) {
    // A batch "abcxyz" of seven samples of the gold-on-silica example, with the engine's table
    // by real elements under the second of the names the window tries for sample 7.
    copyExampleRun("rbs-au-sio2");
    std::string batch;
    for (int k = 0; k < 7; ++k) batch += "ausi.dat 10.0 ausi170 ausi\n";
    write("abcxyz.spc", batch);
    fs::rename(fs::path(data) / "auspe01.dat", fs::path(data) / "abcp0e7.dat");
    start();
    chooseBatch("abcxyz.spc");
    QVRcontrol& main = forms::the<QVRcontrol>();
    ASSERT_EQ(main.Combo1.ListCount(), 7);
    for (int k = 1; k < 7; ++k) choose(main, "mnuNextSample");
    ASSERT_EQ(Mod::CurSample, 7);
    // The opening reads the missing table without a word; its Refresh takes the second name,
    // under which the engine wrote the table, also without a word.
    const std::size_t before = driver.boxes.boxes.size();
    plotstruct_RealElts& w = show<plotstruct_RealElts>("Struc-Elt");
    EXPECT_EQ(driver.boxes.boxes.size(), before);
    EXPECT_EQ(Mod::StructREPlot.FileName, "abcp0e7.dat");
    EXPECT_EQ(Mod::StructREPlot.LastPoint, 4);
    EXPECT_EQ(w.Caption(), "QVR plot - Best Structure (Real Elements):  Sample 7");
    EXPECT_FALSE(w.Label6.Visible());
    EXPECT_EQ(w.Label9.ToolTipText(),
              "Put all RoI values on the clipboard;  (right click) do same for all selections in qvr.orf");

    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plotstruct-re-window.png").empty());

    // A failure in a unit button is always reported.
    Mod::WarningsShown = false;
    BestStructureWindow::GraphUpdate = [](BestStructureWindow&) { throw vb::RuntimeError(5, "injected"); };
    driver.boxes.answerBox(vb::vbOK, "Unexpected error");
    driver.click(w.Command10(0));
    EXPECT_EQ(driver.boxes.boxes.back().title, "PlotStructureRE.Command10_Click");
}

}  // namespace
