// The data-and-fit plot of the fitted ni-au-on-si keeps its separated (partial) spectra when
// the user ticks the box beside "Sep Spectra": Refresh draws them again as long as the box is
// ticked, and no longer once it is unticked; "Sep Spectra" alone shows them until the next
// Refresh.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "frontend/app/tests/canvas_recording.hpp"
#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/plotfit.hpp"

namespace {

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

}  // namespace
