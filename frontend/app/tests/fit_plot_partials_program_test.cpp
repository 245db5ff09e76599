// The data-and-fit plot of the fitted ni-au-on-si keeps its separated (partial) spectra when
// the user ticks the box beside "Sep Spectra": Refresh draws them again as long as the box is
// ticked, and no longer once it is unticked; "Sep Spectra" alone shows them until the next
// Refresh.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "frontend/app/tests/canvas_recording.hpp"
#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/plotfit.hpp"

namespace {

namespace fs = std::filesystem;
using forms::Primitive;
using talvo_canvas::Recording;

class FitPlotPartials : public talvo_program::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        copyExampleRun("ni-au-on-si");
        start();
        openBatch("nias.spc");
        ASSERT_EQ(Mod::BatchName, "nias");
        press("Fit");
        ASSERT_TRUE(forms::isLoaded<plotfit>());
    }

    // The segments the last action drew in the colour of separated spectrum k.
    static std::size_t partialSegments(const Recording& r, int k) {
        return r.of(Primitive::Line, static_cast<forms::Color>(Mod::SepSpecStyles(k).Colour)).size();
    }

    // Refresh pressed; the segments drawn meanwhile in the colour of each of the three
    // elements' separated spectra.
    std::array<std::size_t, 3> refreshDrawing() {
        plotfit& w = forms::the<plotfit>();
        Recording r(w.Picture1);
        driver.click(w.Command7);
        vb::DoEvents();
        return {partialSegments(r, 1), partialSegments(r, 2), partialSegments(r, 3)};
    }
};

TEST_F(FitPlotPartials, TheBoxBesideSepSpectraKeepsThemThroughRefresh) {
    plotfit& w = forms::the<plotfit>();
    const std::size_t from = user.shown.size();
    // The box stands beside the button, with its hover text, for the user to tick.
    ASSERT_TRUE(w.Check5.Visible());
    EXPECT_TRUE(w.Check5.Enabled());
    EXPECT_EQ(w.Check5.ToolTipText(), "Check this box to always plot the partial spectra");
    EXPECT_EQ(w.Check5.Value(), 0);

    // Refresh without partials: the curves drawn in their colours are the data and fit alone
    // (whatever shares a colour with them).
    ASSERT_FALSE(w.SepSpecOn);
    const std::array<std::size_t, 3> plain = refreshDrawing();

    // "Sep Spectra" shows them, and the next Refresh takes them away again.
    driver.click(w.Command13);
    vb::DoEvents();
    EXPECT_TRUE(w.SepSpecOn);
    // The engine's partial-spectra file: channel, Ni, Au, Si and the background.
    EXPECT_EQ(Mod::SepSpecCols, 5);
    EXPECT_EQ(refreshDrawing(), plain);
    EXPECT_FALSE(w.SepSpecOn);

    // Ticked: drawn at once, and again at every Refresh, one segment or more per channel of
    // the engine's 1024.
    driver.click(w.Check5);
    vb::DoEvents();
    ASSERT_EQ(w.Check5.Value(), 1);
    EXPECT_TRUE(w.SepSpecOn);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("refresh " + std::to_string(round + 1));
        const std::array<std::size_t, 3> kept = refreshDrawing();
        EXPECT_TRUE(w.SepSpecOn);
        EXPECT_EQ(Mod::SepSpecCols, 5);
        for (std::size_t k = 0; k < 3; ++k) EXPECT_GE(kept[k], plain[k] + 1000) << "element " << k + 1;
    }

    // Unticked: Refresh draws the plot without them.
    driver.click(w.Check5);
    vb::DoEvents();
    ASSERT_EQ(w.Check5.Value(), 0);
    EXPECT_FALSE(w.SepSpecOn);
    EXPECT_EQ(refreshDrawing(), plain);
    EXPECT_EQ(boxesSince(from), "");
}

// The simulated demo batch: the engine wrote no separated spectra for it.
class FitPlotWithoutPartials : public talvo_program::ProgramTest {
  protected:
    FitPlotWithoutPartials() { user.keepWarnings = true; }

    void SetUp() override {
        ProgramTest::SetUp();
        copyExampleRun("rbs-demo");
        start();
        openBatch("demo.spc");
        ASSERT_EQ(Mod::BatchName, "demo");
        press("Fit");
        ASSERT_TRUE(forms::isLoaded<plotfit>());
    }

    // The warnings since `from` that the separated-spectra file of the first spectrum,
    // demX0101.dat by the engine's naming, cannot be read.
    int missingFileWarnings(std::size_t from) const {
        int n = 0;
        for (std::size_t i = from; i < user.shown.size(); ++i)
            n += user.shown[i].kind == "box" && user.shown[i].title == "PlotFit.Read02 error" &&
                 user.shown[i].text.find("Can 't Open demX0101.dat") != std::string::npos;
        return n;
    }
};

TEST_F(FitPlotWithoutPartials, EachAskForTheMissingPartialsWarnsOnce) {
    plotfit& w = forms::the<plotfit>();
    ASSERT_FALSE(fs::exists(fs::path(data) / "demX0101.dat"));
    ASSERT_FALSE(fs::exists(fs::path(data) / "demx0101.dat"));
    const std::size_t start = user.shown.size();

    std::size_t from = user.shown.size();
    driver.click(w.Command13);
    vb::DoEvents();
    EXPECT_EQ(missingFileWarnings(from), 1) << boxesSince(from);
    EXPECT_EQ(Mod::SepSpecCols, 0);

    // Refresh ends them: nothing is read.
    from = user.shown.size();
    driver.click(w.Command7);
    vb::DoEvents();
    EXPECT_EQ(missingFileWarnings(from), 0) << boxesSince(from);

    // Kept by the box: once when it is ticked, once at each Refresh.
    from = user.shown.size();
    driver.click(w.Check5);
    vb::DoEvents();
    EXPECT_EQ(missingFileWarnings(from), 1) << boxesSince(from);
    for (int round = 0; round < 2; ++round) {
        from = user.shown.size();
        driver.click(w.Command7);
        vb::DoEvents();
        EXPECT_EQ(missingFileWarnings(from), 1) << "refresh " << round + 1 << "\n" << boxesSince(from);
    }
    // Nothing but those warnings; the data are drawn as before.
    EXPECT_EQ(boxCount(start), static_cast<std::size_t>(missingFileWarnings(start))) << boxesSince(start);
    EXPECT_EQ(Mod::SepSpecCols, 0);
}

// The engine fitted neither spectrum of the demo batch: the plot draws their measured counts
// and no fit curve, on the screen and on the printed page alike.
TEST_F(FitPlotWithoutPartials, NeitherScreenNorPrintDrawsAFitTheEngineDidNotWrite) {
    plotfit& w = forms::the<plotfit>();
    ASSERT_EQ(Mod::NumFitSpectra, 2);
    ASSERT_FALSE(fs::exists(fs::path(data) / "demf0101.dat"));
    ASSERT_FALSE(fs::exists(fs::path(data) / "demf0102.dat"));
    user.printTo = (root / "demo-fit.pdf").string();
    const std::size_t from = user.shown.size();
    for (const bool printed : {false, true}) {
        SCOPED_TRACE(printed ? "printed" : "screen");
        Recording r(printed ? static_cast<forms::Canvas&>(forms::Printer()) : w.Picture1);
        if (printed)
            w.findMenu("mnuFile")->find("mnuPrintPage")->choose();
        else
            driver.click(w.Command7);
        vb::DoEvents();
        for (int spectrum : {0, 1}) {
            const auto colour = [](int slot) { return static_cast<forms::Color>(Mod::FitStyles(slot).Colour); };
            const int dataSlot = Mod::PlotFit::FitSlot(spectrum, false);
            const int fitSlot = Mod::PlotFit::FitSlot(spectrum, true);
            // The fit's colour is its own among the curves drawn.
            for (int other : {0, 1, 2, 3})
                if (other != fitSlot) {
                    ASSERT_NE(colour(fitSlot), colour(other)) << other;
                }
            // Each data file's 512 channels carry a symbol (every point, by default).
            EXPECT_GE(r.of(Primitive::Circle, colour(dataSlot)).size(), 512u) << "spectrum " << spectrum;
            // No step of a channel in the fit's colour (the second fit shares black with the
            // axes, whose lines and ticks are longer than three channels).
            int steps = 0;
            for (const Primitive* p : r.of(Primitive::Line, colour(fitSlot)))
                steps += p->y1 == p->y2 && p->x2 - p->x1 >= w.ChanStep / 2 && p->x2 - p->x1 <= 3 * w.ChanStep;
            EXPECT_EQ(steps, 0) << "spectrum " << spectrum;
        }
    }
    EXPECT_TRUE(fs::exists(root / "demo-fit.pdf"));
    EXPECT_EQ(boxesSince(from), "");
}

}  // namespace
