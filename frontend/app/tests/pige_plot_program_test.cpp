// The PIGE plot on the resonance example our engine ran: the toolbar's "Fit" brings it back
// in its normal state and in front; its list of the sample's PIGE spectra steps with Ctrl+N
// and Ctrl+P typed on the keyboard, wrapping at its ends, and takes no other key; left open
// while a batch without PIGE spectra is opened, it says so on its picture, with no axes and no
// cursor or read-out left from the other batch. On yield files of one, two and five points of
// a PIGE batch and on the resonance example, every point of the engine's file, first to last,
// is drawn, read by the cursor and counted in the automatic range at one place.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/canvas_recording.hpp"
#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/pige_plot.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/plot_canvas.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/plot_pige.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/runtime/vb.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kKeyN = 0x4e;                  // Qt::Key_N
constexpr int kKeyP = 0x50;                  // Qt::Key_P
constexpr int kKeyA = 0x41;                  // Qt::Key_A
constexpr int kControl = 0x04000000;         // Qt::ControlModifier

class PIGEPlotKeys : public talvo_program::ProgramTest {
  protected:
    PIGEPlotKeys() { user.keepWarnings = true; }
};

TEST_F(PIGEPlotKeys, ABatchWithoutPIGESpectraLeavesAPictureThatSaysSo) {
    copyExampleRun("nrp-al");
    const std::string other = "ni-au-on-si";
    fs::create_directories(fs::path(data) / other);
    for (const auto& e : fs::directory_iterator(exampleRuns() + "/ni-au-on-si"))
        fs::copy(e.path(), fs::path(data) / other / e.path().filename());
    start();
    openBatch("alm.spc");
    press("Fit");
    ASSERT_TRUE(forms::isLoaded<Plot_PIGE>());
    Plot_PIGE& w = forms::the<Plot_PIGE>();
    // The cursor over the yields: its line and the PIGE entry's read-out show.
    ASSERT_TRUE(w.Picture1.MouseMove);
    w.Picture1.MouseMove(0, 0, 2000, 2500);
    ASSERT_TRUE(w.Line1.Visible());
    ASSERT_NE(w.Label3.Caption(), "Counts");
    ASSERT_TRUE(w.Label10(1).Visible());

    talvo_canvas::Recording r(w.Picture1);
    openBatch(other + "/nias.spc");
    ASSERT_EQ(Mod::BatchName, "nias");
    ASSERT_TRUE(forms::isLoaded<Plot_PIGE>()) << "the window stays open";
    EXPECT_TRUE(r.hasText("Sample 1 has no PIGE or NRP spectrum: there are no yields to draw."));
    EXPECT_TRUE(r.of(forms::Primitive::Line, forms::vbBlack).empty()) << "no axes";
    EXPECT_FALSE(w.Line1.Visible());
    EXPECT_EQ(w.Label10(0).Caption(), "");
    // The channel and value below the picture read as when the window opened.
    EXPECT_EQ(w.Label3.Caption(), "Counts");
    EXPECT_EQ(w.Label4.Caption(), "Counts");
    for (int k = 1; k <= 9; ++k) {
        EXPECT_FALSE(w.Label10(k).Visible()) << k;
        EXPECT_FALSE(w.Label11(k).Visible()) << k;
    }
    EXPECT_EQ(w.Combo3.ListCount(), 0);
    // A cursor over the empty picture brings none of it back.
    w.Picture1.MouseMove(0, 0, 2000, 2500);
    EXPECT_FALSE(w.Line1.Visible());
    EXPECT_EQ(w.Label10(0).Caption(), "");
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "pige-plot-without-pige.png").empty());
}

TEST_F(PIGEPlotKeys, FitBringsTheMinimisedPlotBackInFront) {
    copyExampleRun("nrp-al");
    start();
    openBatch("alm.spc");
    ASSERT_EQ(Mod::BatchName, "alm");
    press("Fit");
    ASSERT_TRUE(forms::isLoaded<Plot_PIGE>());
    Plot_PIGE& w = forms::the<Plot_PIGE>();
    Talvo_MDI& frame = forms::the<Talvo_MDI>();
    EXPECT_EQ(frame.ActiveForm(), &static_cast<forms::Form&>(w));
    // Minimised, and the data-and-fit plot in front of it.
    w.setWindowState(forms::vbMinimized);
    forms::the<plotfit>().SetFocus();
    vb::DoEvents();
    ASSERT_NE(frame.ActiveForm(), &static_cast<forms::Form&>(w));
    press("Fit");
    vb::DoEvents();
    EXPECT_EQ(w.WindowState(), forms::vbNormal);
    EXPECT_EQ(frame.ActiveForm(), &static_cast<forms::Form&>(w));
    EXPECT_TRUE(w.Visible());
}

TEST_F(PIGEPlotKeys, CtrlNAndCtrlPStepThroughTheListAndWrap) {
    copyExampleRun("nrp-al");
    // The same scan measured a second time: a second PIGE spectrum of sample 1, with the
    // engine's result copied under the second spectrum's name.
    const fs::path d(data);
    fs::copy_file(d / "alm.dat", d / "alm2.dat");
    fs::copy_file(d / "almf0101.dat", d / "almf0102.dat");
    {
        std::ofstream spc(d / "alm2.spc");
        spc << "alm.dat 10.0 alm alm\nalm2.dat 10.0 alm\n";
    }
    start();
    openBatch("alm2.spc");
    ASSERT_EQ(Mod::BatchName, "alm2");
    ASSERT_EQ(Mod::Samples[1].NumSpectra, 2);
    press("Fit");
    ASSERT_TRUE(forms::isLoaded<Plot_PIGE>());
    Plot_PIGE& w = forms::the<Plot_PIGE>();
    ASSERT_EQ(w.Combo3.ListCount(), 2);
    EXPECT_EQ(w.Combo3.List(0), "alm.dat");
    EXPECT_EQ(w.Combo3.List(1), "alm2.dat");
    ASSERT_EQ(w.Combo3.ListIndex(), 0);

    struct Step {
        int key, modifiers;
        const char* text;
        int index;
    } steps[] = {
        {kKeyN, kControl, "", 1},  // the next entry
        {kKeyN, kControl, "", 0},  // after the last, the first
        {kKeyP, kControl, "", 1},  // before the first, the last
        {kKeyP, kControl, "", 0},  // the previous entry
        {kKeyA, 0, "a", 0},        // a letter is discarded
        {kKeyN, 0, "n", 0},        // so is N without Ctrl
    };
    for (const Step& s : steps) {
        driver.key(w.Combo3, s.key, s.modifiers, s.text);
        vb::DoEvents();
        EXPECT_EQ(w.Combo3.ListIndex(), s.index) << "key " << s.key << " modifiers " << s.modifiers;
    }
    EXPECT_EQ(w.Combo3.Text(), "alm.dat") << "a typed letter leaves the chosen entry's text";
}

// ---- every point of the engine's yield file ----

using forms::Primitive;
using talvo_canvas::Recording;

// A yield file of the engine: after the line " energy data fit", per point the beam energy,
// the measured and the fitted yield.
struct Yields {
    std::vector<float> energy, data, fit;
};
Yields yieldsOf(const std::string& text) {
    Yields y;
    std::istringstream in(text);
    bool body = false;
    for (std::string line; std::getline(in, line);) {
        if (line.find("energy data fit") != std::string::npos) {
            body = true;
            continue;
        }
        double e = 0, d = 0, f = 0;
        if (body && std::istringstream(line) >> e >> d >> f) {
            y.energy.push_back(static_cast<float>(e));
            y.data.push_back(static_cast<float>(d));
            y.fit.push_back(static_cast<float>(f));
        }
    }
    return y;
}

struct PointsRow {
    const char* name;
    // The beam energies and measured yields of a PIGE scan of a thin 19F film; empty: the
    // resonance example as shipped.
    std::vector<int> energies, counts;
};

class PIGEPlotPoints : public talvo_program::ProgramTest,
                       public ::testing::WithParamInterface<PointsRow> {
  protected:
    PIGEPlotPoints() { user.keepWarnings = true; }
    // The data folder holds the batch our engine ran; its result file.
    std::string prepare(const PointsRow& row) {
        if (row.energies.empty()) {
            copyExampleRun("nrp-al");
            batch = "alm.spc";
            return "almf0101.dat";
        }
        // 40e15 at/cm2 of 19F under 10 uC of protons, 5 msr: the yield is
        // (Q/e) Omega sigma(E0) n t, rising with the gamma production 40 + (E0 - 500) / 25 mb/sr.
        const fs::path d(data);
        std::ofstream dat(d / "fpg.dat");
        for (std::size_t k = 0; k < row.energies.size(); ++k)
            dat << row.energies[k] << " " << row.counts[k] << "\n";
        dat.close();
        std::ofstream(d / "sig.dat") << "mb\n0 0\n500 40\n5000 220\n";
        std::ofstream(d / "fpg.spc") << "fpg.dat 10.0 fpg fpg\n";
        std::ofstream(d / "fpg.geo") << "32\n1 " << row.energies.size()
                                     << "\n1H 19F\n1000\n1.0\nIBM\n0 135\n5\n1 0\nzbl90\n19F sig.dat\n";
        std::ofstream(d / "fpg.str") << "0 10000\n1\n19F\n0 0\n0 1\n";
        std::ofstream(d / "qvr.prf") << "1\n40 1\n";
        std::ofstream(d / "args.txt") << "fpg\n0\n0\n1\n0\n0\n0\nn\n1\n0\n";
        EXPECT_EQ(runEngineWithExampleArgs(), 0) << readFile(root / "engine-output.txt");
        batch = "fpg.spc";
        return "fpgf0101.dat";
    }
    // The mouse over the picture at a point of its scale, as a user moves it there (the
    // picture's drawing starts inside its 2-pixel border).
    void moveTo(Plot_PIGE& w, float x, float y) {
        const double border = w.Picture1.BorderStyle() ? 2 : 0;
        forms::testkit::Driver::mouse(w.Picture1.widget(), 5 /* QEvent::MouseMove */,
                                      static_cast<int>(std::lround(w.Picture1.toPxX(x) + border)),
                                      static_cast<int>(std::lround(w.Picture1.toPxY(y) + border)),
                                      0, 0, 0);
        vb::DoEvents();
    }
    std::string batch;
};

TEST_P(PIGEPlotPoints, EveryPointIsDrawnReadAndRangedInItsPlace) {
    const PointsRow& row = GetParam();
    const std::string result = prepare(row);
    const Yields file = yieldsOf(readFile(fs::path(data) / result));
    const std::size_t n = row.energies.empty() ? 151 : row.energies.size();
    ASSERT_EQ(file.data.size(), n) << "the engine writes one line a point";
    start();
    openBatch(batch);
    press("Fit");
    ASSERT_TRUE(forms::isLoaded<Plot_PIGE>()) << boxesSince();
    Plot_PIGE& w = forms::the<Plot_PIGE>();
    const int entry = Mod::PlotPIGE::FirstEntry();
    ASSERT_LT(entry, Mod::PlotPIGE::EndEntry());
    ASSERT_EQ(Mod::FitSpectra(entry).nchan, static_cast<int>(n));
    // The fit in a colour of its own, as the curve details would set it.
    const forms::Color fitColour = forms::RGB(0, 0, 255);
    Mod::PIGEStyles(2 * entry + 1).Colour = static_cast<std::uint32_t>(fitColour);
    const forms::Color dataColour = static_cast<forms::Color>(Mod::PIGEStyles(2 * entry).Colour);
    ASSERT_NE(dataColour, fitColour);
    const std::size_t from = user.shown.size();

    Recording r(w.Picture1);
    driver.click(w.Command7);  // Refresh
    vb::DoEvents();
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);

    // The automatic range reaches the largest value of the file, wherever it stands.
    float largest = 0;
    for (std::size_t k = 0; k < n; ++k) largest = std::max({largest, file.data[k], file.fit[k]});
    EXPECT_FLOAT_EQ(Mod::FitYmax, largest);
    EXPECT_FLOAT_EQ(static_cast<float>(vb::Val(w.Text3.Text())), largest);
    EXPECT_FLOAT_EQ(Mod::FitXmin[0], 0);
    EXPECT_FLOAT_EQ(Mod::FitXmax[0], static_cast<float>(n)) << "the axis ends at the last point";

    const plotcanvas::Frame f{w.View.PlotLeft, w.View.PlotTop, w.View.PlotWidth, w.View.PlotHeight};
    const double step = static_cast<double>(f.Width) / static_cast<double>(n);
    ASSERT_NEAR(w.View.XScale, step, 1e-3);
    auto yOf = [&](double v) {
        return std::clamp<double>(std::nearbyint(f.Top + f.Height * (1 - (v - Mod::FitYmin) /
                                                                        (Mod::FitYmax - Mod::FitYmin))),
                                  f.Top, f.bottom());
    };
    // The fit: one flat step a point, point k + 1 from k to k + 1 steps along the axis, at its
    // fitted yield; nothing else.
    std::map<std::size_t, float> steps;
    for (const Primitive* p : r.of(Primitive::Line, fitColour)) {
        // A step runs 2 units into the next one; risers and the legend's line are no steps.
        if (p->y1 != p->y2 || std::abs(p->x2 - p->x1 - (step + 2)) > 1) continue;
        const double k = (p->x1 - f.Left) / step;
        ASSERT_NEAR(k, std::round(k), 0.6 / step) << "a step that starts between two points";
        ASSERT_GE(k, 0);
        ASSERT_LT(k, static_cast<double>(n)) << "a step past the last point";
        steps[static_cast<std::size_t>(std::lround(k))] = p->y1;
    }
    ASSERT_EQ(steps.size(), n) << "one step for each point";
    for (const auto& [k, y] : steps) EXPECT_NEAR(y, yOf(file.fit[k]), 1) << "point " << k + 1;
    // The data: a triangle a point, centred in its step at its measured yield.
    const int symbol = Mod::PIGEStyles(2 * entry).Symbol;
    ASSERT_EQ(symbol, 4) << "a triangle pointing up";
    const double s = 10.0 * Mod::PIGEStyles(2 * entry).LineWidth + 10;
    std::map<std::size_t, float> marks;
    for (const Primitive* p : r.of(Primitive::Line, dataColour)) {
        if (p->y1 != p->y2 || std::abs(p->x2 - p->x1 - 2 * s) > 0.5) continue;  // a flat side
        const double centre = (p->x1 + p->x2) / 2;
        if (std::abs(centre - (f.right() - 100)) < 0.5) continue;  // the legend's symbol
        const double k = (centre - 1 - f.Left) / step - 0.5;
        ASSERT_GE(k, -0.5);
        ASSERT_LT(k, static_cast<double>(n) - 0.5) << "a symbol past the last point";
        marks[static_cast<std::size_t>(std::lround(k))] = static_cast<float>(p->y1 - s);
    }
    ASSERT_EQ(marks.size(), n) << "one symbol for each point";
    for (const auto& [k, y] : marks)
        EXPECT_NEAR(y, std::max<double>(yOf(file.data[k]), f.Top), 1) << "point " << k + 1;

    // The cursor in the middle of each point's step reads that point's yields.
    const float middle = static_cast<float>(f.Top + f.Height / 2);
    for (std::size_t k = 0; k < n; ++k) {
        SCOPED_TRACE("point " + std::to_string(k + 1));
        moveTo(w, static_cast<float>(f.Left + (static_cast<double>(k) + 0.5) * step), middle);
        ASSERT_EQ(w.Label10(0).Caption(), "Chan: " + std::to_string(k));
        EXPECT_EQ(w.Label3.Caption(), std::to_string(k));
        ASSERT_TRUE(w.Label10(1).Visible());
        EXPECT_NEAR(vb::Val(w.Label10(1).Caption()), file.data[k], 1e-6 * std::max(1.0f, file.data[k]));
        EXPECT_NEAR(vb::Val(w.Label11(1).Caption()), file.fit[k], 1e-6 * std::max(1.0f, file.fit[k]));
    }
    // Past the axis's end there is no point to read.
    moveTo(w, static_cast<float>(f.right() + step / 2), middle);
    EXPECT_EQ(w.Label10(1).Caption(), "");
    EXPECT_EQ(w.Label11(1).Caption(), "");
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, std::string("pige-plot-points-") + row.name + ".png").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, PIGEPlotPoints,
    ::testing::Values(PointsRow{"one", {1000}, {700}},
                      PointsRow{"two", {1000, 3000}, {700, 1900}},
                      PointsRow{"five", {1000, 1500, 2000, 2500, 3000}, {700, 900, 1100, 1300, 1500}},
                      PointsRow{"resonance", {}, {}}),
    [](const ::testing::TestParamInfo<PointsRow>& info) { return std::string(info.param.name); });

}  // namespace
