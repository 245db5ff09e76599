// The data-and-fit plot's label "PIXE spectra and fits" on a PIXE sample our engine ran: with
// the PIXE chart open, whether the main window's Spectra menu opened it before the plot or the
// label itself did, a click selects in the chart the PIXE result chosen in the plot, and the
// chart draws that result's X-ray lines, with no box. The PIGE plot's label "PIGE yield and
// fits" on the resonance example, with the PIXE chart open (on the batch itself, or left open
// from a PIXE batch): a click takes the PIGE list's position only where the chart's chooser
// holds it, and shows no box.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/pixe_chart.hpp"
#include "frontend/plots/windows/plot_pige.hpp"
#include "frontend/plots/windows/plot_pixe.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/runtime/events.hpp"

namespace {

namespace fs = std::filesystem;

// The X-ray lines of the engine's PIXE result file, as it names them ("Fe K").
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> names;
    std::istringstream in(text);
    bool body = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("element", 0) == 0) {
            body = true;
            continue;
        }
        const std::size_t colon = line.find(':');
        if (body && colon != std::string::npos) names.push_back(line.substr(0, colon));
    }
    return names;
}

struct LabelRow {
    const char* name;
    bool chartFromMenu;  // Spectra > "Plot Pi&xe Spectra" before the toolbar's "Fit"
};

class PIXELabel : public talvo_program::ProgramTest, public ::testing::WithParamInterface<LabelRow> {
  protected:
    PIXELabel() { user.keepWarnings = true; }
};

TEST_P(PIXELabel, SelectsThePlotsPIXEResultInTheChart) {
    // A small PIXE sample of iron, titanium and silicon, simulated by our engine.
    copyFolder(TALVO_SOURCE_DIR "/tests/e2e/fixtures/pixe-fesi");
    std::ofstream(fs::path(data) / "args.txt") << "fesi\n0\n0\n1\n0\n0\n0\nn\n1\n0\n";
    ASSERT_EQ(runEngineWithExampleArgs(), 0) << readFile(root / "engine-output.txt");
    const std::vector<std::string> lines = linesOf(readFile(fs::path(data) / "fesf0101.dat"));
    ASSERT_EQ(lines.size(), 3u);
    start();
    openBatch("fesi.spc");
    ASSERT_EQ(Mod::BatchName, "fesi");
    const std::size_t from = user.shown.size();

    if (GetParam().chartFromMenu) {
        chooseEntry(forms::the<QVRcontrol>(), "mnuPlotPixe");
        ASSERT_TRUE(forms::isLoaded<Plot_PIXE>());
    }
    press("Fit");
    ASSERT_TRUE(forms::isLoaded<plotfit>());
    plotfit& fit = forms::the<plotfit>();
    ASSERT_EQ(fit.Combo3.ListCount(), 1);
    ASSERT_TRUE(fit.Label13.Enabled());
    if (!GetParam().chartFromMenu) {
        driver.click(fit.Label13);  // the chart is not open: the label opens it
        vb::DoEvents();
        ASSERT_TRUE(forms::isLoaded<Plot_PIXE>());
    }
    Plot_PIXE& chart = forms::the<Plot_PIXE>();
    ASSERT_TRUE(Mod::PlotPIXEOpen());

    driver.click(fit.Label13);
    vb::DoEvents();
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    ASSERT_EQ(chart.Combo1.ListCount(), 1);
    EXPECT_EQ(chart.Combo1.ListIndex(), fit.Combo3.ListIndex());
    EXPECT_EQ(chart.Combo1.Text(), "fesf0101.dat");
    EXPECT_EQ(Mod::CurPIXESpectrum.FileName, "fesf0101.dat");
    EXPECT_EQ(chart.Caption(), "Plot_PIXE (PIXE data): fesf0101.dat");
    ASSERT_TRUE(chart.Visible());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        EXPECT_TRUE(chart.Label1(row).Visible()) << lines[i];
        EXPECT_EQ(chart.Label1(row).Caption(), lines[i]);
        EXPECT_GT(chart.Shape1(row).Width(), 0) << lines[i] << ": its measured area's bar";
        EXPECT_GT(chart.Shape2(row).Width(), 0) << lines[i] << ": its fitted area's bar";
    }
    EXPECT_FALSE(
        forms::testkit::saveScreenshot(chart, std::string("pixe-label-") + GetParam().name + ".png").empty());
}

INSTANTIATE_TEST_SUITE_P(Charts, PIXELabel,
                         ::testing::Values(LabelRow{"chart_from_menu", true},
                                           LabelRow{"chart_from_label", false}),
                         [](const ::testing::TestParamInfo<LabelRow>& info) {
                             return std::string(info.param.name);
                         });

struct PIGELabelRow {
    const char* name;
    bool fromPIXEBatch;  // the chart opened on a PIXE batch, then the PIGE batch opened
};

class PIGELabel : public talvo_program::ProgramTest,
                  public ::testing::WithParamInterface<PIGELabelRow> {
  protected:
    PIGELabel() { user.keepWarnings = true; }
};

TEST_P(PIGELabel, TakesOnlyAPositionTheChartHolds) {
    std::string batch = "alm.spc";
    if (GetParam().fromPIXEBatch) {
        copyFolder(TALVO_SOURCE_DIR "/tests/e2e/fixtures/pixe-fesi");
        std::ofstream(fs::path(data) / "args.txt") << "fesi\n0\n0\n1\n0\n0\n0\nn\n1\n0\n";
        ASSERT_EQ(runEngineWithExampleArgs(), 0) << readFile(root / "engine-output.txt");
        copyExamples({"nrp-al"});
        batch = "nrp-al/alm.spc";
    } else {
        copyExampleRun("nrp-al");
    }
    start();
    if (GetParam().fromPIXEBatch) {
        openBatch("fesi.spc");
        ASSERT_EQ(Mod::BatchName, "fesi");
        press("Fit");  // the data-and-fit plot reads the PIXE result
    } else {
        openBatch(batch);
    }
    chooseEntry(forms::the<QVRcontrol>(), "mnuPlotPixe");
    ASSERT_TRUE(forms::isLoaded<Plot_PIXE>());
    if (GetParam().fromPIXEBatch) openBatch(batch);
    ASSERT_EQ(Mod::BatchName, "alm");
    press("Fit");
    ASSERT_TRUE(forms::isLoaded<Plot_PIGE>());
    Plot_PIGE& plot = forms::the<Plot_PIGE>();
    ASSERT_GE(plot.Combo3.ListCount(), 1);
    ASSERT_TRUE(forms::isLoaded<Plot_PIXE>());
    ASSERT_TRUE(Mod::PlotPIXEOpen());
    // The resonance sample has no PIXE spectrum, so the chart names no result of another batch.
    const std::size_t from = user.shown.size();
    driver.click(plot.Label13);
    vb::DoEvents();
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    ASSERT_TRUE(forms::isLoaded<Plot_PIXE>());
    const Plot_PIXE& chart = forms::the<Plot_PIXE>();
    for (int i = 0; i < chart.Combo1.ListCount(); ++i)
        EXPECT_NE(chart.Combo1.List(i), "fesf0101.dat") << "a result of the batch left";
    EXPECT_LT(chart.Combo1.ListIndex(), std::max(1, chart.Combo1.ListCount()));
    EXPECT_FALSE(forms::testkit::saveScreenshot(plot, std::string("pige-label-") + GetParam().name + ".png")
                     .empty());
}

INSTANTIATE_TEST_SUITE_P(Charts, PIGELabel,
                         ::testing::Values(PIGELabelRow{"chart_on_pige_batch", false},
                                           PIGELabelRow{"chart_from_pixe_batch", true}),
                         [](const ::testing::TestParamInfo<PIGELabelRow>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
