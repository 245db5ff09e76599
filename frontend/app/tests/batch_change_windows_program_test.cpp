// Windows open on a batch when another batch is opened, and a plot window opened again after
// a zoom: each shows the batch and the range it draws, never values left from before.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/canvas_recording.hpp"
#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/best_structure.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/windows/best_structure.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/plots/windows/roif.hpp"

namespace {

namespace fs = std::filesystem;
using talvo_canvas::Recording;
constexpr int kReturn = 0x01000004;  // Qt::Key_Return

class BatchChangeWindows : public talvo_program::ProgramTest {
  protected:
    BatchChangeWindows() { user.keepWarnings = true; }
    // Two examples the engine has run, side by side in one data folder (the second's files of
    // the same name are left out).
    void copyBoth() {
        for (const char* example : {"rbs-au-si", "ni-au-on-si"})
            for (const auto& e : fs::directory_iterator(exampleRuns() + "/" + example))
                if (!fs::exists(fs::path(data) / e.path().filename()))
                    fs::copy(e.path(), fs::path(data) / e.path().filename());
    }
    // The molecule names the head of a profile table lists after its "molecules n" line.
    std::vector<std::string> moleculesOf(const std::string& name) const {
        std::ifstream in(fs::path(data) / name);
        std::vector<std::string> out;
        int n = -1;
        for (std::string line; std::getline(in, line);) {
            std::istringstream s(line);
            std::string a, b;
            s >> a >> b;
            if (n < 0) {
                if (a == "molecules") n = std::stoi(b);
                continue;
            }
            if (static_cast<int>(out.size()) == n) break;
            out.push_back(b);
        }
        return out;
    }
    // The rows of a profile table by molecules: depth, then one concentration a curve.
    std::vector<std::vector<double>> table(const std::string& name) const {
        std::ifstream in(fs::path(data) / name);
        std::vector<std::vector<double>> rows;
        for (std::string line; std::getline(in, line);) {
            std::istringstream s(line);
            std::vector<double> v;
            for (double x; s >> x;) v.push_back(x);
            if (!v.empty() && line.find_first_not_of(" \t0123456789.eE+-") == std::string::npos)
                rows.push_back(v);
        }
        return rows;
    }
};

TEST_F(BatchChangeWindows, TheBestStructurePlotAndItsRoIsFollowTheNewBatch) {
    // Each example in a folder of its own, as they are shipped.
    copyExampleRun("rbs-au-si");
    const std::string other = "ni-au-on-si";
    fs::create_directories(fs::path(data) / other);
    for (const auto& e : fs::directory_iterator(exampleRuns() + "/ni-au-on-si"))
        fs::copy(e.path(), fs::path(data) / other / e.path().filename());
    start();
    openBatch("ausi.spc");
    ASSERT_EQ(Mod::BatchName, "ausi");
    press("Struc-Mol");
    ASSERT_TRUE(forms::isLoaded<plotstructure>());
    plotstructure& plot = forms::the<plotstructure>();
    plot.findMenu("mnuTools")->find("mnuROIs")->choose();
    vb::DoEvents();
    ROIf& rois = forms::the<ROIf>();
    ASSERT_TRUE(rois.Visible());
    // rbs-au-si's profile has gold and silicon; no RoI is ticked.
    std::vector<std::string> headBefore;
    for (int k = 0; k < 6; ++k) headBefore.push_back(rois.Label4(4 + k).Caption());
    EXPECT_EQ(headBefore[0], "Au");
    EXPECT_EQ(headBefore[1], "Si");
    const int curvesBefore = plot.State.NumCurves;
    const std::vector<std::string> molecules = moleculesOf(other + "/niap01.dat");
    ASSERT_EQ(molecules, (std::vector<std::string>{"Ni", "Au", "Si"}));

    const std::size_t from = user.shown.size();
    Recording r(plot.Picture1);
    openBatch(other + "/nias.spc");
    ASSERT_EQ(Mod::BatchName, "nias");
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    ASSERT_TRUE(forms::isLoaded<plotstructure>()) << "the plot is refreshed, not closed";
    EXPECT_EQ(plot.State.NumCurves, 3) << "was " << curvesBefore;
    // The picture drawn anew, with the new profile's third curve.
    EXPECT_FALSE(
        r.of(forms::Primitive::Line, static_cast<forms::Color>(Mod::StructStyles(2).Colour))
            .empty());
    // The RoI window, open all along, heads its columns with the new profile's molecules.
    ASSERT_TRUE(forms::isLoaded<ROIf>());
    for (int e = 0; e < 3; ++e)
        EXPECT_EQ(rois.Label4(4 + e).Caption(), molecules[static_cast<std::size_t>(e)]) << e;
    EXPECT_EQ(rois.Label4(7).Caption(), headBefore[3]) << "no fourth molecule";
    EXPECT_NE(rois.Caption().find("Sample 1"), std::string::npos);

    // A RoI of 0 to 600 ticked now holds the new profile's amounts: 600 times the first
    // layer's concentrations.
    driver.click(rois.Check3(0));
    rois.Text4(1).setText("600");
    driver.key(rois.Text4(1), kReturn, 0, "\r");
    vb::DoEvents();
    const std::vector<std::vector<double>> t = table(other + "/niap01.dat");
    ASSERT_GE(t.size(), 3u);
    ASSERT_GT(t[2][0], 600);
    for (int e = 0; e < 3; ++e)
        EXPECT_NEAR(std::stod(rois.Label5(e).Caption()),
                    600 * t[2][static_cast<std::size_t>(e) + 1] / 100, 0.01)
            << "element " << e;
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    EXPECT_FALSE(forms::testkit::saveScreenshot(plot, "batch-change-plotstructure.png").empty());
    EXPECT_FALSE(forms::testkit::saveScreenshot(rois, "batch-change-rois.png").empty());
}

TEST_F(BatchChangeWindows, TheSpectraPlotOpenedAgainShowsTheRangeItDraws) {
    copyExampleRun("ni-au-on-si");
    start();
    openBatch("nias.spc");
    press("spec");
    ASSERT_TRUE(forms::isLoaded<Plotspectra>());
    Plotspectra& w = forms::the<Plotspectra>();
    w.Text2.setText("250");
    w.Text1.setText("700");
    driver.click(w.Command8);
    vb::DoEvents();
    ASSERT_FLOAT_EQ(Mod::Xmin, 250);
    ASSERT_FLOAT_EQ(Mod::Xmax, 700);
    driver.click(w.Command9);  // Exit
    vb::DoEvents();
    ASSERT_FALSE(forms::isLoaded<Plotspectra>());
    press("spec");
    ASSERT_TRUE(forms::isLoaded<Plotspectra>());
    Plotspectra& again = forms::the<Plotspectra>();
    Recording r(again.Picture1);
    again.Check4_Click();
    EXPECT_TRUE(r.hasText(" 250")) << "the axis starts at 250";
    EXPECT_EQ(vb::Val(again.Text2.Text()), 250) << again.Text2.Text();
    EXPECT_EQ(vb::Val(again.Text1.Text()), 700) << again.Text1.Text();
    EXPECT_FALSE(
        forms::testkit::saveScreenshot(again, "batch-change-spectra-reopened.png").empty());
}

}  // namespace
