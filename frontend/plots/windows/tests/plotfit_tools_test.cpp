// The data-and-fit window's tools driven as a user would, on the engine's gold-on-silicon run
// with the window opened by the toolbar key "Fit": its menus and the windows they
// open, "Sep Spectra", "SSU" and "RoI refresh" with the RoI window, the clipboard label "C",
// the peaks label "P", and the curve details window "Plot Fit Details" with its previews.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "frontend/forms/canvas.hpp"
#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/clipboard_tables.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/pixe_result.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/curve_details.hpp"
#include "frontend/plots/windows/filemath_fit.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/plotfit_details.hpp"
#include "frontend/plots/windows/plotfit_drawing.hpp"
#include "frontend/plots/windows/roifit.hpp"
#include "frontend/plots/windows/tests/plotfit_test_setup.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/viewer.hpp"
#include "frontend/tools/windows/file_picker_windows.hpp"
#include "frontend/tools/windows/polyfit_windows.hpp"
#include "frontend/tools/windows/spectrum_file_dialogs.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Mod;
using forms::Primitive;

class PlotfitTools : public plotfittest::PlotfitProgram {
  protected:
    void SetUp() override {
        PlotfitProgram::SetUp();
        vb::setClipboard(&clip);
    }
    void TearDown() override {
        PlotfitProgram::TearDown();
        vb::setClipboard(nullptr);
    }
    forms::Menu& entry(plotfit& w, const char* menu, const char* item) {
        forms::Menu* m = w.findMenu(menu);
        EXPECT_NE(m, nullptr) << menu;
        forms::Menu* e = m ? m->find(item) : nullptr;
        EXPECT_NE(e, nullptr) << item;
        return *e;
    }
    // RoI r spans first..last and is ticked, as typed into the RoI window.
    void roi(ROIfit& r, int k, int first, int last) {
        r.Text4(2 * k).setText(std::to_string(first));
        r.Text4(2 * k + 1).setText(std::to_string(last));
        r.Text4Change(2 * k);
        r.Text4Change(2 * k + 1);
        if (!r.Check3(k).Value()) driver.click(r.Check3(k));
    }
    // The sum of a column of one of the engine's files over the channels first..last of the
    // window (channel i stands on the file's row i + 1), read without the window's readers.
    double engineSum(const std::string& name, int head, int column, int first, int last) const {
        std::ifstream in(fs::path(data) / name);
        std::string line;
        for (int i = 0; i < head; ++i) std::getline(in, line);
        double sum = 0;
        // Channels first to last: data line i (from 0) is the engine's channel i + 1.
        for (int i = 0; std::getline(in, line); ++i) {
            if (i + 1 < first || i + 1 > last) continue;
            std::istringstream items(line);
            double v = 0;
            for (int c = 0; c <= column; ++c) items >> v;
            sum += v;
        }
        return sum;
    }

    vb::MemoryClipboard clip;
};

TEST_F(PlotfitTools, MenusShowTheirWindows) {
    // The example's run before its fitted file is there.
    copyExampleRun("rbs-au-si");
    fs::rename(fs::path(data) / "ausf0101.dat", fs::path(root) / "ausf0101.dat");
    start();
    // Batch > OpenBatch: a spectrum without its fitted file is one the engine has not fitted
    // yet, which the check of the engine's files passes over without a box.
    driver.boxes.answerFile(vb::FileDialogAnswer{(fs::path(data) / "ausi.spc").string(), 1});
    choose(forms::the<::QVRcontrol>(), "mnuOpenBatch");
    // The plot opens on the measured spectrum alone, without a box.
    plotfit& w = openFit();
    // "&Plot" waits for the first fitted file.
    forms::Menu& plot = entry(w, "mnuOptions", "mnuplot");
    EXPECT_EQ(plot.Caption(), "&Plot");
    EXPECT_EQ(plot.Shortcut(), "Ctrl+D");
    EXPECT_FALSE(plot.Enabled());
    fs::rename(fs::path(root) / "ausf0101.dat", fs::path(data) / "ausf0101.dat");
    driver.click(w.Command7);
    EXPECT_TRUE(plot.Enabled());

    // Without separated spectra "Plot&SepSpec" opens nothing.
    ASSERT_EQ(SepSpecCols, 0);
    driver.boxes.answerBox(vb::vbOK, "no separated spectra visible");
    EXPECT_TRUE(entry(w, "mnuOptions", "mnuplotSS").choose());
    EXPECT_EQ(driver.boxes.boxes.back().title, "PlotFit - separated spectra");
    EXPECT_FALSE(forms::isLoaded<PlotfitSepSpecdetails>());

    struct Case {
        const char* menu;
        const char* item;
        const char* caption;
        std::function<bool()> loaded;
    };
    const std::vector<Case> cases = {
        {"mnuFile", "mnuOpenFile", "&Open....", [] { return forms::isLoaded<DLG_DataFitFiles>(); }},
        {"mnuFile", "mnuSepSpec", "Open S&eparated Spectra....", [] { return forms::isLoaded<DLG_SepSpecFiles>(); }},
        {"mnuFile", "mnuSaveFit", "Save &Fit to File", [] { return forms::isLoaded<DLG_SaveFitFile>(); }},
        {"mnuOptions", "mnuplot", "&Plot", [] { return forms::isLoaded<Plotfitdetails>(); }},
        {"mnuTools", "mnuaddpoly", "&addpoly", [] { return forms::isLoaded<PolyCoefs_Fit>(); }},
        {"mnuTools", "mnupolyfit", "poly&fit", [] { return forms::isLoaded<Polyfit_Fit>(); }},
        {"mnuTools", "mnufilemath", "file&math", [] { return forms::isLoaded<FileMath_Fit>(); }},
        {"mnuTools", "mnuROIs", "&ROIs", [] { return forms::isLoaded<ROIfit>(); }},
    };
    for (const Case& c : cases) {
        forms::Menu& e = entry(w, c.menu, c.item);
        EXPECT_EQ(e.Caption(), c.caption);
        EXPECT_FALSE(c.loaded()) << c.item;
        EXPECT_TRUE(e.choose()) << c.item;
        EXPECT_TRUE(c.loaded()) << c.item;
    }
    // The details window closes with the plot.
    driver.click(w.Command9);
    EXPECT_FALSE(forms::isLoaded<Plotfitdetails>());
}

TEST_F(PlotfitTools, SSUTableAndRoIRefresh) {
    startOnExample("rbs-au-si", "ausi.spc");
    plotfit& w = openFit();
    EXPECT_EQ(w.Command12.Caption(), "RoI refresh");
    EXPECT_EQ(w.Command12.ToolTipText(), "Refresh and display region-of-interest window");
    EXPECT_EQ(w.Command13.Caption(), "Sep Spectra");
    EXPECT_EQ(w.Command14.Caption(), "SSU");
    EXPECT_EQ(w.Label14.ToolTipText(),
              "Show QVR \"peaks\" output file (need verbosity>0);  (right click) put on clipboard for all selections in qvr.ord");
    // The engine's separated spectra of the sample: channel, Au, Si, background.
    driver.click(w.Command13);
    EXPECT_TRUE(w.SepSpecOn);
    EXPECT_EQ(SepSpecCols, 4);

    ASSERT_TRUE(entry(w, "mnuTools", "mnuROIs").choose());
    ROIfit& r = forms::the<ROIfit>();
    // RoI 0 over the silicon edge and plateau, RoI 2 over the gold peak.
    roi(r, 0, 200, 299);
    roi(r, 2, 900, 940);
    driver.click(w.Command14);
    EXPECT_TRUE(FitRoISSU);
    EXPECT_EQ(r.Caption(), "Regions of Interest (Fit:  Separated Spectra with Uncertainties):  Sample 1");
    EXPECT_EQ(r.Label4(4).Caption(), "SS - Au");
    EXPECT_EQ(r.Label4(5).Caption(), "SS - Si");
    // Each cell is the element's counts over the RoI; below it the counting uncertainty of the
    // data in per cent of them.
    const double data0 = engineSum("ausf0101.dat", 6, 1, 200, 299), si0 = engineSum("ausx0101.dat", 8, 2, 200, 299);
    const double data1 = engineSum("ausf0101.dat", 6, 1, 900, 940), au1 = engineSum("ausx0101.dat", 8, 1, 900, 940);
    ASSERT_GT(si0, 0);
    ASSERT_GT(au1, 0);
    EXPECT_NEAR(vb::Val(r.Label5(1).Caption()), SepSpecRatio * si0, 1e-3 * si0);
    EXPECT_NEAR(vb::Val(r.Label5(36 + 1).Caption()), 100 * std::sqrt(data0) / si0, 1e-3);
    EXPECT_DOUBLE_EQ(vb::Val(r.Label5(0).Caption()), 0) << "no gold under the silicon";
    // RoI 2 moved into row 1; row 2 is unticked.
    EXPECT_EQ(r.Text4(2).Text(), "900");
    EXPECT_EQ(r.Check3(1).Value(), 1);
    EXPECT_EQ(r.Check3(2).Value(), 0);
    EXPECT_NEAR(vb::Val(r.Label5(12).Caption()), SepSpecRatio * au1, 1e-3 * au1);
    EXPECT_NEAR(vb::Val(r.Label5(48).Caption()), 100 * std::sqrt(data1) / au1, 0.05);
    shot(r, "roifit-separated-spectra.png");

    // "C": heading, one row per ticked row of the separated-spectra table.
    driver.click(w.Label12);
    const std::string text = clip.getText();
    const std::size_t lf = text.find('\n');
    ASSERT_NE(lf, std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.begin() + static_cast<long>(lf), '\t'), 3 + 12 + 1 + 12);
    EXPECT_EQ(text.substr(lf + 1, 10), " 0\t200\t299");
    EXPECT_EQ(text.substr(text.find('\n', lf + 1) + 1, 10), " 1\t900\t940");

    driver.click(w.Command12);
    EXPECT_FALSE(FitRoISSU);
    EXPECT_EQ(r.Caption(), "Regions of Interest (Fit): Sample 1");
    EXPECT_EQ(r.Text4(2).Text(), "0");
    EXPECT_EQ(r.Text4(4).Text(), "900");
    EXPECT_EQ(r.Check3(0).Value(), 1);
    EXPECT_EQ(r.Check3(1).Value(), 0);
    EXPECT_EQ(r.Check3(2).Value(), 1);
    EXPECT_NEAR(vb::Val(r.Label5(0).Caption()), data0, 1e-3 * data0);  // the data column again

    // "C" with the right button and no sample selected: the heading line only. (Without
    // qvr.ord the engine runs, and the selection holds, every sample.)
    std::ofstream(std::filesystem::path(Mod::FilePath) / "qvr.ord") << "0\n";
    driver.rightClick(w.Label12);
    const std::string all = clip.getText();
    EXPECT_EQ(all.substr(0, 19), "Sample\tROI\tFirst\tLa");
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 1);
    EXPECT_EQ(CurSample, 1);
}

TEST_F(PlotfitTools, PeaksLabelOpensThePeaksFile) {
    // The engine's peaks file of the sample, away at first.
    copyExampleRun("rbs-au-si");
    fs::rename(fs::path(data) / "auspeak01.pe", fs::path(root) / "auspeak01.pe");
    start();
    chooseBatch("ausi.spc");
    plotfit& w = openFit();
    driver.boxes.answerBox(vb::vbOK);  // the existence warning
    driver.click(w.Label14);
    EXPECT_TRUE(viewer.shown.empty());
    fs::rename(fs::path(root) / "auspeak01.pe", fs::path(data) / "auspeak01.pe");
    driver.click(w.Label14);
    ASSERT_EQ(viewer.shown.size(), 1u);
    EXPECT_EQ(std::filesystem::path(viewer.shown[0]).filename(), "auspeak01.pe");
}

class PlotfitDetailsWindow : public PlotfitTools {
  protected:
    Plotfitdetails& details(plotfit& w) {
        EXPECT_TRUE(entry(w, "mnuOptions", "mnuplot").choose());
        return forms::the<Plotfitdetails>();
    }
};

TEST_F(PlotfitDetailsWindow, OneSpectrumListStylesTitlesAndDisplay) {
    startOnExample("rbs-au-si", "ausi.spc");
    // The user's curve styles and legend, as the details window and the settings leave them.
    for (int s = 0; s <= 42; ++s) FitStyles(s) = CurveStyle{0, 0, 1, 1, true};
    plotfit& w = openFit();
    FitAxes.Legend = true;
    Plotfitdetails& d = details(w);
    EXPECT_EQ(d.Caption(), "Plot Fit Details");
    EXPECT_EQ(d.Label1.Caption(), "Spectra Plots");
    EXPECT_EQ(d.Check2.Value(), 0);  // "Legend" only writes
    const std::vector<std::pair<std::string, int>> expected = {
        {"ausf0101.dat Expt.", 0}, {"ausf0101.dat Fit", 1}, {"File Math", 41}, {"Poly Fit", 42}};
    ASSERT_EQ(d.Combo1.ListCount(), 4);
    for (std::size_t p = 0; p < expected.size(); ++p) {
        EXPECT_EQ(d.Combo1.List(static_cast<int>(p)), expected[p].first);
        EXPECT_EQ(d.details().entries()[p].Slot, expected[p].second);
    }
    forms::Menu& files = *d.findMenu("mnuFile");
    EXPECT_EQ(files.Caption(), "Files");
    files.find("mnuPrevious")->choose();
    EXPECT_EQ(d.Combo1.ListIndex(), 0);
    driver.select(d.Combo1, 3);
    files.find("mnuNext")->choose();
    EXPECT_EQ(d.Combo1.ListIndex(), 3);

    // Thickness previews at once; a symbol is stored without a preview.
    driver.select(d.Combo1, 0);
    std::vector<Primitive> drawn;
    d.Picture3.record(&drawn);
    driver.click(d.Option2(2));
    EXPECT_EQ(FitStyles(0).LineWidth, 3);
    EXPECT_FALSE(drawn.empty());
    drawn.clear();
    d.Picture4.record(&drawn);
    driver.click(d.Option3(1));
    EXPECT_EQ(FitStyles(0).Symbol, 2);
    EXPECT_TRUE(drawn.empty());
    d.Picture3.record(nullptr);
    d.Picture4.record(nullptr);

    // A title typed on the " Expt." entry is the data legend; the plot redraws at "Apply".
    d.Text1.setText("");
    driver.type(d.Text1, "Gold");
    EXPECT_EQ(FitSpectra(0).DataLabel, "Gold");
    const int before = drawings;
    driver.click(d.Command2);
    EXPECT_EQ(drawings, before + 1);

    // "Display" of the fit entry switches the plot's flag with the style.
    driver.select(d.Combo1, 1);
    EXPECT_EQ(d.Check1.Value(), 1);
    driver.click(d.Check1);
    EXPECT_EQ(FitCurveOn(1), 0);
    EXPECT_FALSE(FitStyles(1).Shown);
    EXPECT_EQ(FitCurveOn(0), -1);

    // "Change": red is stored; closed without a choice the dialog's own colour is stored.
    driver.boxes.answerColor(0x0000FF);
    driver.click(d.Command1);
    EXPECT_EQ(FitStyles(1).Colour, 0x0000FFu);  // RGB(255, 0, 0)
    driver.select(d.Combo1, 2);
    driver.boxes.answerColor(std::nullopt);
    driver.click(d.Command1);
    EXPECT_EQ(FitStyles(41).Colour, 0x0000FFu);

    EXPECT_FALSE(forms::testkit::saveScreenshot(d, "plotfitdetails-window.png").empty());
    driver.click(d.Command3);
    EXPECT_FALSE(forms::isLoaded<Plotfitdetails>());
}

// The plot itself: a typed legend shows at "Apply", a fit switched off leaves curve and
// legend row at the next redraw.
TEST_F(PlotfitDetailsWindow, ApplyRedrawsWithTheNewLegendAndCurves) {
    startOnExample("rbs-au-si", "ausi.spc");
    // The user's curve styles and legend: the data and the fit of the spectrum only.
    for (int s = 0; s <= 42; ++s) FitStyles(s) = CurveStyle{0, 0, 1, 6, s < 2};
    FitAxes.Legend = true;
    plotfit& w = openFit();
    Plotfitdetails& d = details(w);
    auto drawn = [&](const std::function<void()>& act) {
        std::vector<Primitive> items;
        w.Picture1.record(&items);
        act();
        w.Picture1.record(nullptr);
        return items;
    };
    auto texts = [](const std::vector<Primitive>& items) {
        std::set<std::string> out;
        for (const Primitive& p : items)
            if (p.kind == Primitive::Text) out.insert(p.text);
        return out;
    };
    // The fit's curve is drawn in steps: the level runs of its colour.
    auto fitLines = [&](const std::vector<Primitive>& items) {
        int n = 0;
        for (const Primitive& p : items) n += p.kind == Primitive::Line && p.color == static_cast<forms::Color>(FitStyles(1).Colour) && p.y1 == p.y2;
        return n;
    };
    FitStyles(1).Colour = 0x00FF00;
    std::vector<Primitive> before = drawn([&] { driver.click(d.Command2); });
    EXPECT_EQ(texts(before).count(FitSpectra(0).FitLabel), 1u);
    EXPECT_GT(fitLines(before), 0);

    const std::vector<Primitive> typing = drawn([&] {
        d.Text1.setText("");
        driver.type(d.Text1, "Gold");
    });
    EXPECT_TRUE(typing.empty());  // nothing redrawn until "Apply"
    EXPECT_EQ(texts(drawn([&] { driver.click(d.Command2); })).count("Gold"), 1u);

    driver.select(d.Combo1, 1);
    driver.click(d.Check1);
    const std::vector<Primitive> after = drawn([&] { driver.click(d.Command2); });
    EXPECT_EQ(texts(after).count(FitSpectra(0).FitLabel), 0u);
    EXPECT_EQ(texts(after).count("Gold"), 1u);
    EXPECT_EQ(fitLines(after), 0);
}

TEST_F(PlotfitDetailsWindow, PreviewsOfLineStylesAndSymbols) {
    startOnExample("rbs-au-si", "ausi.spc");
    FitStyles(0) = CurveStyle{0xFF0000, 1, 1, 1, true};
    plotfit& w = openFit();
    Plotfitdetails& d = details(w);
    std::vector<Primitive> lines, symbols;
    d.Picture2.record(&lines);
    d.Picture4.record(&symbols);
    int slot = 0;
    d.drawform(slot);
    d.Picture2.record(nullptr);
    d.Picture4.record(nullptr);
    // The five line styles, style 1 (dashed) at height 350.
    int dashed = 0;
    for (const Primitive& p : lines)
        if (p.kind == Primitive::Line && p.y1 == 350 && p.y2 == 350) dashed += p.drawStyle == 1;
    EXPECT_EQ(dashed, 1);
    bool circle = false, box = false;
    for (const Primitive& p : symbols) {
        if (p.kind == Primitive::Circle && p.x1 == 50 && p.y1 == 100 && p.radius == 40) circle = true;
        if ((p.kind == Primitive::Box || p.kind == Primitive::FilledBox) && p.x1 == 15 && p.y1 == 310 &&
            p.x2 == 95 && p.y2 == 390)
            box = true;
    }
    EXPECT_TRUE(circle);
    EXPECT_TRUE(box);
    // A slot the style array does not hold is ignored before anything is cleared.
    lines.clear();
    d.Picture2.record(&lines);
    slot = FitStyles.UBound() + 1;
    d.drawform(slot);
    d.Picture2.record(nullptr);
    EXPECT_TRUE(lines.empty());
}

TEST_F(PlotfitDetailsWindow, EveryEntryOfManySpectraHasItsOwnSlot) {
    startOnSpectra(std::vector<std::string>(23, "10.0"));
    plotfit& w = openFit();
    Plotfitdetails& d = details(w);
    ASSERT_EQ(d.Combo1.ListCount(), 2 * 23 + 2);
    std::set<int> slots;
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(d.details().entries()[static_cast<std::size_t>(2 * i)].Slot, PlotFit::FitSlot(i, false));
        EXPECT_EQ(d.details().entries()[static_cast<std::size_t>(2 * i + 1)].Slot, PlotFit::FitSlot(i, true));
    }
    for (const CurveDetailsEntry& e : d.details().entries()) slots.insert(e.Slot);
    EXPECT_EQ(slots.size(), d.details().entries().size());
    // The fit of spectrum 21 (slot 43) takes its own title and style.
    d.Combo1.setListIndex(2 * 20 + 1);
    ASSERT_EQ(d.details().slot(), 43);
    d.Text1.setText("");
    driver.type(d.Text1, "late");
    EXPECT_EQ(FitSpectra(20).FitLabel, "late");
    EXPECT_NE(FitFileMathName, "late");
    driver.click(d.Option1(3));
    EXPECT_EQ(FitStyles(PlotFit::FitSlot(20, true)).LineStyle, 3);
    EXPECT_NE(FitStyles(41).LineStyle, 3);
}

}  // namespace
