// The PIGE plot's redraw on the resonance example our engine ran, reached by the toolbar's
// "Fit": the hourglass while it draws and the user's pointer after it; a curve that cannot be
// drawn ends alone, with its warning, and the other curves are drawn; a redraw that fails
// outside the curves lays the window out again at its first size; and in a sample that holds
// a particle spectrum before its PIGE spectrum, the legend keeps the particle spectrum's rows
// free above the PIGE rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/app/tests/canvas_recording.hpp"
#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/pige_plot.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/plot_pige.hpp"
#include "frontend/runtime/events.hpp"

namespace {

namespace fs = std::filesystem;
using talvo_canvas::Recording;
namespace P = Mod::PlotPIGE;

class PIGERedraw : public talvo_program::ProgramTest {
  protected:
    PIGERedraw() { user.keepWarnings = true; }
    // The toolbar's "Fit" on the batch: the PIGE plot, or nullptr when it did not open.
    Plot_PIGE* fit(const std::string& spc) {
        start();
        openBatch(spc);
        press("Fit");
        return forms::isLoaded<Plot_PIGE>() ? &forms::the<Plot_PIGE>() : nullptr;
    }
    std::size_t warnings(const std::string& title, std::size_t from = 0) const {
        std::size_t n = 0;
        for (std::size_t i = from; i < user.shown.size(); ++i) n += user.shown[i].title == title;
        return n;
    }
};

TEST_F(PIGERedraw, ACurveThatCannotBeDrawnEndsAloneUnderTheHourglass) {
    copyExampleRun("nrp-al");
    Plot_PIGE* shown = fit("alm.spc");
    ASSERT_NE(shown, nullptr);
    Plot_PIGE& w = *shown;
    const int entry = P::FirstEntry();
    ASSERT_LT(entry, P::EndEntry());
    Mod::FitSpectrumRec& r = Mod::FitSpectra(entry);
    ASSERT_GT(r.nchan, 20);
    // The fit curve in a colour of its own, as the curve details would set it, so that its
    // lines are told from the axes and the data curve's symbols.
    const forms::Color fitColour = forms::RGB(0, 0, 255);
    Mod::PIGEStyles(2 * entry + 1).Colour = static_cast<std::uint32_t>(fitColour);
    ASSERT_NE(static_cast<forms::Color>(Mod::PIGEStyles(2 * entry).Colour), fitColour);
    const int pointer = w.MousePointer();
    ASSERT_NE(pointer, forms::vbHourglass);

    // A whole redraw ("y*2"): the fit curve's lines as they are drawn.
    std::size_t whole = 0;
    {
        Recording rec(w.Picture1);
        driver.click(w.Command4);
        whole = rec.of(forms::Primitive::Line, fitColour).size();
    }
    ASSERT_GT(whole, 0u);
    ASSERT_EQ(warnings("PlotPIGE.Drawit"), 0u);

    // The data curve's counts end before its points do: its drawing fails.
    r.Data.ReDim(0, r.nchan / 2);
    int pointerDuring = -1;
    user.onBox = [&](const talvo_program::Shown& s) {
        if (s.title == "PlotPIGE.Drawit") pointerDuring = w.MousePointer();
    };
    const std::size_t from = user.shown.size();
    Recording rec(w.Picture1);
    driver.click(w.Command3);  // "y/2": the same points, half the height
    user.onBox = nullptr;
    EXPECT_EQ(warnings("PlotPIGE.Drawit", from), 1u) << boxesSince(from);
    EXPECT_EQ(rec.of(forms::Primitive::Line, fitColour).size(), whole)
        << "the fit curve after the failed data curve is drawn whole";
    EXPECT_EQ(pointerDuring, forms::vbHourglass) << "the hourglass while the plot is drawn";
    EXPECT_EQ(w.MousePointer(), pointer) << "the user's pointer after it";
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "pige-plot-curve-error.png").empty());
}

TEST_F(PIGERedraw, ARedrawThatFailsOutsideTheCurvesLaysTheWindowOutAgain) {
    copyExampleRun("nrp-al");
    Plot_PIGE* shown = fit("alm.spc");
    ASSERT_NE(shown, nullptr);
    Plot_PIGE& w = *shown;
    w.Move(w.Left(), w.Top(), 11800, 6600);
    vb::DoEvents();
    ASSERT_FLOAT_EQ(w.Width(), 11800);
    const int pointer = w.MousePointer();
    // The automatic range reads the fit beyond what it holds: the redraw fails before any
    // curve.
    Mod::FitSpectrumRec& r = Mod::FitSpectra(P::FirstEntry());
    r.Fit.ReDim(0, 10);
    const std::size_t from = user.shown.size();
    driver.click(w.Command11);  // "log(y)", automatic range on
    vb::DoEvents();
    EXPECT_FLOAT_EQ(w.Width(), 12000);
    EXPECT_FLOAT_EQ(w.Height(), 7000);
    EXPECT_TRUE(w.Enabled());
    EXPECT_EQ(w.MousePointer(), pointer);
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
}

TEST_F(PIGERedraw, ThePIGERowsOfTheLegendStandBelowTheParticleSpectrumsRows) {
    // The resonance example with the gold-on-silicon example's RBS spectrum as the first
    // spectrum of its sample, as our engine runs it.
    copyExampleRun("nrp-al");
    for (const char* f : {"ausi.dat", "ausi170.geo"})
        fs::copy_file(fs::path(exampleRuns()) / "rbs-au-si" / f, fs::path(data) / f);
    fs::copy_file(fs::path(data) / "alm.str", fs::path(data) / "mix.str");
    {
        std::ofstream spc(fs::path(data) / "mix.spc");
        spc << "ausi.dat 10.0 ausi170 mix\nalm.dat 10.0 alm\n";
    }
    {
        std::string args = readFile(fs::path(data) / "args.txt");
        args.replace(0, args.find('\n'), "mix");
        std::ofstream(fs::path(data) / "args.txt") << args;
    }
    ASSERT_EQ(runEngineWithExampleArgs(), 0) << readFile(root / "engine-output.txt");
    ASSERT_TRUE(fs::exists(fs::path(data) / "mixf0102.dat"));
    Plot_PIGE* shown = fit("mix.spc");
    ASSERT_NE(shown, nullptr) << boxesSince();
    Plot_PIGE& w = *shown;
    const int entry = P::FirstEntry();
    ASSERT_EQ(entry, 1) << "one particle spectrum before the PIGE spectrum";
    ASSERT_TRUE(Mod::FitAxes.Legend);

    Recording rec(w.Picture1);
    driver.click(w.Command7);  // Refresh
    const Mod::FitSpectrumRec& r = Mod::FitSpectra(entry);
    const float right = static_cast<float>(w.View.PlotLeft + w.View.PlotWidth);
    const float th = static_cast<float>(vb::CInt(w.Picture1.TextHeight("Legend")));
    // Row k of the legend has its text centred on PlotTop + 100 + k TH.
    auto rowOf = [&](const std::string& label) {
        for (const forms::Primitive& p : rec.items)
            if (p.kind == forms::Primitive::Text && p.text == label && p.x1 == right + 100)
                return (p.y1 + th / 2 - 100 - static_cast<float>(w.View.PlotTop)) / th;
        return -1.0f;
    };
    ASSERT_FALSE(r.DataLabel.empty());
    EXPECT_FLOAT_EQ(rowOf(r.DataLabel), 2.0f * static_cast<float>(entry));
    EXPECT_FLOAT_EQ(rowOf(r.FitLabel), 2.0f * static_cast<float>(entry) + 1);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "pige-plot-legend-after-particles.png").empty());
}

}  // namespace
