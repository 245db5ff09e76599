// A spectrum added to a fitted sample, as a user adds one: the fit example the engine ran,
// a machine file imported through Spectra > Add Spectra and stored with its geometry and
// association, then the result windows looked at. The new spectrum has no results yet: the
// plots draw it with what it has, every list names it, and no box reports a fault of the
// program.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/canvas_recording.hpp"
#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/layout_check.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/tools/windows/dlg_rbsfiles.hpp"
#include "frontend/tools/windows/polyfit_windows.hpp"
#include "frontend/tools/windows/tools_windows.hpp"

namespace {

namespace fs = std::filesystem;
using forms::Primitive;
using talvo_canvas::Recording;

constexpr int kReturn = 0x01000004;  // Qt::Key_Return

class AddedSpectrum : public talvo_program::ProgramTest {
  protected:
    AddedSpectrum() { user.keepWarnings = true; }

    void SetUp() override {
        ProgramTest::SetUp();
        copyExampleRun("ni-au-on-si");
        // A Durham machine file of the example's counts: live and real time 1000 s, 15.5 uC.
        fs::copy(fs::path(TALVO_SOURCE_DIR) / "frontend/app/tests/data/durham1.dur",
                 fs::path(data) / "durham1.dur");
        start();
        openBatch("nias.spc");
        ASSERT_EQ(Mod::BatchName, "nias");
    }


    // Spectra > Add Spectra, the Durham type, the file clicked, the angles the file does not
    // give typed, 1024 channels, and "Store file and geo file, and associate". The window's
    // boxes, as the file filled them, are kept in `read`.
    void importDurham() {
        forms::Menu* add = forms::the<QVRcontrol>().findMenu("mnuAddFiles");
        ASSERT_NE(add, nullptr);
        ASSERT_TRUE(add->choose());
        vb::DoEvents();
        ASSERT_TRUE(forms::isLoaded<DLG_RBSFiles>());
        DLG_RBSFiles& d = forms::the<DLG_RBSFiles>();
        driver.select(d.Combo1, d.DurhamIndex);
        d.Text1.setText("*.dur");
        driver.key(d.Text1, kReturn);
        int at = -1;
        for (int i = 0; i < d.File1.ListCount(); ++i)
            if (d.File1.List(i) == "durham1.dur") at = i;
        ASSERT_GE(at, 0);
        driver.select(d.File1, at);
        for (int i = 0; i < 22; ++i) read[static_cast<std::size_t>(i)] = d.Text2(i).Text();
        readFaults = forms::testkit::layoutFaults(d);
        EXPECT_FALSE(forms::testkit::saveScreenshot(d, "added-spectrum-import.png").empty());
        d.Text2(9).setText("165");
        d.Text2(10).setText("0");
        // Down in the list of channels to use: 1024.
        driver.key(d.Combo2(0), 0x01000015);
        ASSERT_EQ(d.Combo2(0).List(d.Combo2(0).ListIndex()), "1024");
        // The checks the association runs on a sample whose results predate the spectrum: the
        // two result files of the new spectrum are not there yet, and the check of the output
        // files offers the report (No).
        user.boxAnswers.assign({vb::vbOK, vb::vbOK, vb::vbNo});
        importFrom = user.shown.size();
        driver.click(d.Command5);
        vb::DoEvents();
        user.boxAnswers.clear();
        ASSERT_EQ(Mod::Samples[1].NumSpectra, 2) << boxesSince();
        ASSERT_EQ(Mod::Samples[1].Spectra[1].DataFile, "durham1.nec");
        d.Unload();
        vb::DoEvents();
    }

    // The boxes shown since `from` whose texts are not among `allowed` (each a part of the
    // text), one a line.
    std::string otherBoxes(std::size_t from, const std::vector<std::string>& allowed) const {
        std::string s;
        for (std::size_t i = from; i < user.shown.size(); ++i) {
            const talvo_program::Shown& b = user.shown[i];
            if (b.kind != "box") continue;
            const bool ok = std::any_of(allowed.begin(), allowed.end(), [&](const std::string& a) {
                return b.text.find(a) != std::string::npos;
            });
            if (!ok) s += "[" + b.title + "] " + b.text + "\n";
        }
        return s;
    }

    // The counts of the example's data file by line (entry k is line k + 1, channel k + 1).
    std::vector<double> dataFileCounts() const {
        std::ifstream in(fs::path(data) / "nias.dat");
        std::vector<double> out;
        for (double v; in >> v;) out.push_back(v);
        return out;
    }

    std::array<std::string, 22> read;
    std::vector<std::string> readFaults;
    std::size_t importFrom = 0;
};


TEST_F(AddedSpectrum, TheImportShowsWholeValuesAndThePlotsDrawTheNewSpectrumWithWhatItHas) {
    // The result windows and the two fit windows open while the spectrum is added.
    press("spec");
    ToolsWindows::ShowPolyfit();
    press("Fit");
    ToolsWindows::ShowPolyfitFit();
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Plotspectra>());
    ASSERT_TRUE(forms::isLoaded<plotfit>());
    const std::size_t before = user.shown.size();
    importDurham();

    // The import window showed the machine file's values whole: 1023 counts from the file's
    // second value on, the names after the file.
    const std::vector<double> counts = dataFileCounts();
    ASSERT_EQ(counts.size(), 1024u);
    double total = 0;
    for (std::size_t k = 1; k < counts.size(); ++k) total += counts[k];
    EXPECT_EQ(read[17], std::to_string(static_cast<long long>(total)));
    EXPECT_EQ(read[15], "1024");
    EXPECT_EQ(read[19], "durham1");
    EXPECT_EQ(read[20], "durham1");
    EXPECT_EQ(read[14], "15.5");
    std::string faults;
    for (const std::string& f : readFaults) faults += f + "\n";
    EXPECT_TRUE(readFaults.empty()) << faults;
    // A spectrum without results is one the engine has not fitted yet: no box says so.
    EXPECT_EQ(otherBoxes(before, {}), "");

    // The viewer, open all along, names the new spectrum and its fit window lists it.
    ASSERT_GE(Mod::SpecView.size(), 2u);
    EXPECT_EQ(Mod::SpecView[1].Label, "durham1.nec");
    Polyfit& viewerFit = forms::the<Polyfit>();
    EXPECT_EQ(viewerFit.Option1(1).Caption(), "durham1.nec");
    EXPECT_TRUE(viewerFit.Option1(1).Enabled());
    {
        Plotspectra& p = forms::the<Plotspectra>();
        Recording r(p.Picture1);
        p.Check4_Click();
        EXPECT_TRUE(r.hasText("durham1.nec")) << "the legend row of the new spectrum";
        EXPECT_FALSE(forms::testkit::saveScreenshot(p, "added-spectrum-viewer.png").empty());
    }

    // The fit plot: its measured counts alone, over the whole spectrum, and no box.
    const std::size_t from = user.shown.size();
    press("Fit");
    plotfit& w = forms::the<plotfit>();
    EXPECT_EQ(otherBoxes(from, {}), "");
    ASSERT_EQ(Mod::NumFitSpectra, 2);
    ASSERT_EQ(w.Combo1.ListCount(), 2);
    EXPECT_EQ(w.Combo1.List(1), "durham1.nec");
    {
        w.Text1.setText("1024");
        w.Text2.setText("0");
        w.Text3.setText("");
        Recording r(w.Picture1);
        driver.click(w.Command8);
        vb::DoEvents();
        EXPECT_EQ(otherBoxes(from, {}), "");
        // Its curve is named by its data file, not by the engine's file it has not got.
        EXPECT_TRUE(r.hasText("durham1.nec"));
        EXPECT_FALSE(r.hasText("niaf0102.data"));
        EXPECT_FALSE(r.hasText("niaf0102.fit")) << "no fit to name";
        // The new spectrum's symbols: at channel k the file's count of channel k (line k), as
        // the engine numbers it and the fitted files do, where spectrum 1's data stand too.
        const int slot = Mod::PlotFit::FitSlot(1, false);
        const forms::Color colour = static_cast<forms::Color>(Mod::FitStyles(slot).Colour);
        const float step = w.ChanStep;
        const double span = std::lround(Mod::FitYmax - Mod::FitYmin);
        int checked = 0, wrong = 0;
        for (const Primitive* p : r.of(Primitive::Circle, colour)) {
            if (p->x1 == w.PlotLeft + w.PlotWidth - 100) continue;  // the legend's symbol
            const long c = std::lround((p->x1 - 1 - w.PlotLeft) / step - 0.5 + Mod::FitXmin[0]);
            ASSERT_GE(c, 0);
            ASSERT_LE(static_cast<std::size_t>(c), counts.size());
            // No channel 0: it is drawn at 0.
            const double v = c == 0 ? 0.0
                                    : std::min<double>(counts[static_cast<std::size_t>(c) - 1], Mod::FitYmax);
            const double drawn = Mod::FitYmin + (1 - (p->y1 - w.PlotTop) / w.PlotHeight) * span;
            ++checked;
            if (std::abs(drawn - v) > 1.5 * span / w.PlotHeight + 0.5) ++wrong;
        }
        EXPECT_GT(checked, 1000);
        EXPECT_EQ(wrong, 0) << "of " << checked;
        // No fit curve of the new spectrum: no step in its fit colour.
        const int fitSlot = Mod::PlotFit::FitSlot(1, true);
        const forms::Color fitColour = static_cast<forms::Color>(Mod::FitStyles(fitSlot).Colour);
        int fitSteps = 0;
        for (const Primitive* p : r.of(Primitive::Line, fitColour))
            fitSteps += p->y1 == p->y2 && p->x2 > p->x1 && p->x2 - p->x1 < 3 * step;
        EXPECT_EQ(fitSteps, 0);
    }
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "added-spectrum-fit.png").empty());
    // The fit plot's fit window lists the measured counts of the new spectrum, and no fit.
    Polyfit_Fit& fitFit = forms::the<Polyfit_Fit>();
    EXPECT_EQ(fitFit.Option1(2).Caption(), "durham1.nec expt");
    EXPECT_TRUE(fitFit.Option1(2).Enabled());
    EXPECT_FALSE(fitFit.Option1(3).Enabled());
}

// The cells the "C" of the results viewer gives a spectrum: ten a spectrum, each ended by a
// tab.
std::vector<std::string> cellsOf(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (std::size_t tab = text.find('\t'); tab != std::string::npos; tab = text.find('\t', at)) {
        out.push_back(text.substr(at, tab - at));
        at = tab + 1;
    }
    return out;
}

TEST_F(AddedSpectrum, TheResultsViewerWarnsOfTheNewSpectrumBeforeItsFitAndGivesItsRowAfter) {
    importDurham();
    press("Results");
    TextResults& t = forms::the<TextResults>();
    std::size_t from = user.shown.size();
    vb::clipboard().setText("before");
    driver.click(t.Label5(0));
    vb::DoEvents();
    // The report does not name the new spectrum: one warning, and an empty text on the
    // clipboard, not a row of the fitted spectrum followed by a part of one.
    EXPECT_EQ(otherBoxes(from, {"could not find spectrum durham1.nec in "}), "");
    std::size_t warnings = 0;
    for (std::size_t i = from; i < user.shown.size(); ++i)
        warnings += user.shown[i].kind == "box" && user.shown[i].title == "TextResults.GetCharges warning" &&
                    user.shown[i].text.rfind("Something wrong:  could not find spectrum durham1.nec in ", 0) == 0;
    EXPECT_EQ(warnings, 1u) << boxesSince(from);
    EXPECT_EQ(vb::clipboard().getText(), "");

    // Saved, fitted by our engine with the example's command line, and the viewer refreshed:
    // the new spectrum's row from its block of the new report.
    forms::Menu* save = forms::the<QVRcontrol>().findMenu("mnuSave");
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->choose());
    vb::DoEvents();
    ASSERT_TRUE(platform::writeText(data + "/args.txt", "nias\n6\n0\n1\n0\n0\n1\nn\n1\n0\n"));
    ASSERT_EQ(runEngineWithExampleArgs(), 0);
    std::ifstream report(fs::path(data) / "nia01.res");
    std::string line, fitted, chisq;
    bool inBlock = false;
    while (std::getline(report, line)) {
        if (line.find("durham1.nec") != std::string::npos) inBlock = true;
        if (!inBlock) continue;
        const std::size_t c = line.find("Charge =");
        if (c != std::string::npos && fitted.empty())
            std::istringstream(line.substr(c + 8)) >> fitted;
        const std::size_t x = line.find("Partial chisquared");
        if (x != std::string::npos && chisq.empty())
            std::istringstream(line.substr(x + 19)) >> chisq;
    }
    ASSERT_FALSE(fitted.empty()) << "the engine's report has a block of durham1.nec";
    from = user.shown.size();
    driver.click(t.Command1);
    vb::DoEvents();
    driver.click(t.Label5(0));
    vb::DoEvents();
    EXPECT_EQ(otherBoxes(from, {}), "");
    const std::vector<std::string> cells = cellsOf(vb::clipboard().getText());
    ASSERT_EQ(cells.size(), 18u) << vb::clipboard().getText();
    EXPECT_EQ(cells[9 + 4], fitted);
    EXPECT_EQ(cells[9 + 3], "15.5");
    EXPECT_EQ(cells[9 + 8], chisq);
    EXPECT_FALSE(forms::testkit::saveScreenshot(t, "added-spectrum-results.png").empty());
}

}  // namespace
