// The plots open while another batch is opened: the range boxes of every plot show the range
// it draws on the new batch's spectra, never the range left from the other batch.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/pige_plot.hpp"
#include "frontend/plots/windows/plot_pige.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/runtime/vb.hpp"

namespace {

namespace fs = std::filesystem;

class PlotRangeBatchChange : public talvo_program::ProgramTest {
  protected:
    PlotRangeBatchChange() { user.keepWarnings = true; }
    // The last point of the engine's NRP fit file of the resonance example.
    int lastPoint() const {
        const Mod::FitSpectrumRec& r = Mod::FitSpectra(Mod::PlotPIGE::FirstEntry());
        return r.nchan;
    }
};

TEST_F(PlotRangeBatchChange, ThePIGEPlotsBoxesShowTheNewBatchsRange) {
    // The resonance example here, the fit example in a folder of its own.
    copyExampleRun("nrp-al");
    const std::string other = "ni-au-on-si";
    fs::create_directories(fs::path(data) / other);
    for (const auto& e : fs::directory_iterator(exampleRuns() + "/ni-au-on-si"))
        fs::copy(e.path(), fs::path(data) / other / e.path().filename());
    start();
    openBatch("alm.spc");
    ASSERT_EQ(Mod::BatchName, "alm");
    press("Fit");
    ASSERT_TRUE(forms::isLoaded<Plot_PIGE>());
    ASSERT_TRUE(forms::isLoaded<plotfit>());
    const int points = lastPoint();
    ASSERT_GT(points, 20);

    // The fit example, zoomed to 10 - 880 in its fit plot.
    openBatch(other + "/nias.spc");
    ASSERT_EQ(Mod::BatchName, "nias");
    plotfit& fit = forms::the<plotfit>();
    fit.Text1.setText("880");
    fit.Text2.setText("10");
    driver.click(fit.Command8);
    vb::DoEvents();
    ASSERT_EQ(Mod::FitXmax[0], 880.0f);

    // Back to the resonance example, the plots open all along.
    openBatch("alm.spc");
    ASSERT_EQ(Mod::BatchName, "alm");
    ASSERT_TRUE(forms::isLoaded<Plot_PIGE>());
    Plot_PIGE& pige = forms::the<Plot_PIGE>();
    ASSERT_EQ(lastPoint(), points);
    // The boxes name the range the axis shows: the new batch's whole spectrum, from 0 to its
    // last point; the zoom was the other batch's.
    EXPECT_EQ(vb::Val(pige.Text2.Text()), 0.0);
    EXPECT_EQ(vb::Val(pige.Text1.Text()), static_cast<double>(points));
    EXPECT_EQ(Mod::FitXmax[0], static_cast<float>(points));
    EXPECT_EQ(Mod::PlotPIGE::LastShownPoint(), points);
    // The fit plot, open too, shows the same range in its boxes.
    EXPECT_EQ(vb::Val(fit.Text1.Text()), static_cast<double>(Mod::FitXmax[0]));
    EXPECT_EQ(vb::Val(fit.Text2.Text()), static_cast<double>(Mod::FitXmin[0]));
    EXPECT_FALSE(forms::testkit::saveScreenshot(pige, "batch-change-pige-range.png").empty());
}

TEST_F(PlotRangeBatchChange, TheFitPlotAloneShowsTheNewBatchsRange) {
    copyExampleRun("nrp-al");
    const std::string other = "ni-au-on-si";
    fs::create_directories(fs::path(data) / other);
    for (const auto& e : fs::directory_iterator(exampleRuns() + "/ni-au-on-si"))
        fs::copy(e.path(), fs::path(data) / other / e.path().filename());
    start();
    openBatch(other + "/nias.spc");
    press("Fit");
    plotfit& fit = forms::the<plotfit>();
    ASSERT_FALSE(forms::isLoaded<Plot_PIGE>()) << "no PIGE or NRP spectrum in this batch";
    fit.Text1.setText("880");
    fit.Text2.setText("10");
    driver.click(fit.Command8);
    vb::DoEvents();
    // The resonance example, the data-and-fit plot alone open: its boxes name the whole range
    // of the new batch's spectrum, not the other batch's zoom.
    openBatch("alm.spc");
    ASSERT_EQ(Mod::BatchName, "alm");
    ASSERT_TRUE(forms::isLoaded<plotfit>());
    const int points = lastPoint();
    ASSERT_GT(points, 20);
    EXPECT_EQ(vb::Val(fit.Text1.Text()), static_cast<double>(points));
    EXPECT_EQ(vb::Val(fit.Text2.Text()), 0.0);
    EXPECT_EQ(Mod::FitXmax[0], static_cast<float>(points));
}

}  // namespace
