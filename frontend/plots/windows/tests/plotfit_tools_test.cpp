// The data-and-fit window's tools driven as a user would: its menus and the windows they
// open, "Sep Spectra", "SSU" and "RoI refresh" with the RoI window, the clipboard label "C",
// the peaks label "P", and the curve details window "Plot Fit Details" with its previews.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "frontend/forms/canvas.hpp"
#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/clipboard_tables.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/pixe_result.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/tests/fit_fixture.hpp"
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

using namespace Mod;
using festate_test::StateTest;
using forms::Primitive;

// A fitted-spectrum file as the engine writes it: header, heading, one line per channel.
std::string fittedFile(int channels, float data, float fit) {
    std::ostringstream out;
    out << "QVR v9.6i run 19/12/2026 Filename: x\nbatch run5.spc\nstr s\nfile f\ngeo g\n channel data fit\n";
    for (int k = 0; k < channels; ++k) out << "  " << k << "  " << data << "  " << fit << "\n";
    return out.str();
}

class PlotfitTools : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        plotfittest::start(data, drawings);
        previousClipboard = vb::setClipboard(&clip);
        previousViewer = vb::setViewer(&viewer);
    }
    void TearDown() override {
        EXPECT_TRUE(user.boxes.done()) << "a scripted box was not shown";
        plotfittest::end();
        clipboardTableWindows() = ClipboardTableWindows{};
        vb::setClipboard(previousClipboard);
        vb::setViewer(previousViewer);
        StateTest::TearDown();
    }
    // Sample 3 of `count` particle spectra, each with a fitted file of 40 channels holding 40
    // counts of data and 41 of fit per channel unless written is false.
    void sample(int count, bool written = true) {
        CurSample = 3;
        NumSamples = 3;
        Samples.assign(4, SampleRec{});
        SampleRec& s = Samples[3];
        s.NumSpectra = static_cast<std::int16_t>(count);
        view.listClear(ListId::List1);
        for (int i = 0; i < count; ++i) {
            SpectrumRec r;
            r.DataFile = "meas" + std::to_string(i + 1) + ".dat";
            r.Charge = 10;
            s.Spectra.push_back(r);
            view.listAdd(ListId::List1, r.DataFile);
            view.listAdd(ListId::List3, r.DataFile + " ==> g");
            view.listAdd(ListId::List5, " 10");
            if (written) write(PlotFit::FitFileName(3, i + 1), fittedFile(40, 40, 41));
        }
        s.Spectra.push_back(SpectrumRec{});
        NSpec = static_cast<std::int16_t>(count);
        NumFitSpectra = static_cast<std::int16_t>(count);
        FitSpectra.ReDim(0, NSpec);
        if (ShowFlagsSize < NSpec) ShowFlagsSize = NSpec;
        PlotFit::GrowFitSlots(std::max(count, 21));
    }
    plotfit& open() {
        OpenPlotfit();
        return forms::the<plotfit>();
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
        if (!r.Check3(k).Value()) user.click(r.Check3(k));
    }

    int drawings = 0;
    forms::testkit::Driver user;
    vb::MemoryClipboard clip;
    vb::Clipboard* previousClipboard = nullptr;
    vb::RecordingViewer viewer;
    vb::Viewer* previousViewer = nullptr;
};

TEST_F(PlotfitTools, MenusShowTheirWindows) {
    sample(1, false);
    user.boxes.answerBox(vb::vbOK, "not dimensioned");
    plotfit& w = open();
    // "&Plot" waits for the first fitted file.
    forms::Menu& plot = entry(w, "mnuOptions", "mnuplot");
    EXPECT_EQ(plot.Caption(), "&Plot");
    EXPECT_EQ(plot.Shortcut(), "Ctrl+D");
    EXPECT_FALSE(plot.Enabled());
    write(PlotFit::FitFileName(3, 1), fittedFile(40, 40, 41));
    user.click(w.Command7);
    EXPECT_TRUE(plot.Enabled());

    // Without separated spectra "Plot&SepSpec" opens nothing.
    SepSpecCols = 0;
    user.boxes.answerBox(vb::vbOK, "no separated spectra visible");
    EXPECT_TRUE(entry(w, "mnuOptions", "mnuplotSS").choose());
    EXPECT_EQ(user.boxes.boxes.back().title, "PlotFit - separated spectra");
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
    user.click(w.Command9);
    EXPECT_FALSE(forms::isLoaded<Plotfitdetails>());
}

TEST_F(PlotfitTools, SSUTableAndRoIRefresh) {
    sample(1);
    // The separated spectra of the spectrum: 10 counts of Si per channel.
    std::string sep = "QVR\nb\ns\nf\ng\nelements 1\n Si\n channel Si background\n";
    for (int k = 1; k <= 40; ++k) sep += " " + std::to_string(k) + " 10 1\n";
    write("runX0301.dat", sep + "sum 400 40\n");
    fitfixture::setElements({"Si"});
    plotfit& w = open();
    EXPECT_EQ(w.Command12.Caption(), "RoI refresh");
    EXPECT_EQ(w.Command12.ToolTipText(), "Refresh and display region-of-interest window");
    EXPECT_EQ(w.Command13.Caption(), "Sep Spectra");
    EXPECT_EQ(w.Command14.Caption(), "SSU");
    EXPECT_EQ(w.Label14.ToolTipText(),
              "Show QVR \"peaks\" output file (need verbosity>0);  (right click) put on clipboard for all selections in qvr.ord");
    user.click(w.Command13);
    EXPECT_TRUE(w.SepSpecOn);
    EXPECT_EQ(SepSpecCols, 3);

    ASSERT_TRUE(entry(w, "mnuTools", "mnuROIs").choose());
    ROIfit& r = forms::the<ROIfit>();
    // Channels 10 to 19: data 10 x 40 = 400, separated Si 10 x 10 = 100.
    roi(r, 0, 10, 19);
    roi(r, 2, 30, 35);
    user.click(w.Command14);
    EXPECT_TRUE(FitRoISSU);
    EXPECT_EQ(r.Caption(), "Regions of Interest (Fit:  Separated Spectra with Uncertainties):  Sample 3");
    EXPECT_EQ(r.Label4(4).Caption(), "SS - Si");
    EXPECT_DOUBLE_EQ(vb::Val(r.Label5(36).Caption()), 100 * std::sqrt(400.0) / 100);  // 20 %
    EXPECT_DOUBLE_EQ(vb::Val(r.Label5(0).Caption()), 100 * SepSpecRatio);
    // RoI 2 moved into row 1; row 2 is unticked.
    EXPECT_EQ(r.Text4(2).Text(), "30");
    EXPECT_EQ(r.Check3(1).Value(), 1);
    EXPECT_EQ(r.Check3(2).Value(), 0);
    // Row 1 (channels 30 to 35): data 6 x 40, separated 6 x 10.
    EXPECT_NEAR(vb::Val(r.Label5(48).Caption()), 100 * std::sqrt(240.0) / 60, 0.05);
    EXPECT_FALSE(forms::testkit::saveScreenshot(r, "roifit-separated-spectra.png").empty());

    // "C": heading, one row per ticked row of the separated-spectra table.
    user.click(w.Label12);
    const std::string text = clip.getText();
    const std::size_t lf = text.find('\n');
    ASSERT_NE(lf, std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.begin() + static_cast<long>(lf), '\t'), 3 + 12 + 1 + 12);
    EXPECT_EQ(text.substr(lf + 1, 8), " 0\t10\t19");
    EXPECT_EQ(text.substr(text.find('\n', lf + 1) + 1, 8), " 1\t30\t35");

    user.click(w.Command12);
    EXPECT_FALSE(FitRoISSU);
    EXPECT_EQ(r.Caption(), "Regions of Interest (Fit): Sample 3");
    EXPECT_EQ(r.Text4(2).Text(), "0");
    EXPECT_EQ(r.Text4(4).Text(), "30");
    EXPECT_EQ(r.Check3(0).Value(), 1);
    EXPECT_EQ(r.Check3(1).Value(), 0);
    EXPECT_EQ(r.Check3(2).Value(), 1);
    EXPECT_DOUBLE_EQ(vb::Val(r.Label5(0).Caption()), 400);  // the data column again

    // "C" with the right button and no sample selected: the heading line only.
    clipboardTableWindows().roiFitTitle = [](int& offset) { return GetRoIfitTitle(offset); };
    user.rightClick(w.Label12);
    const std::string all = clip.getText();
    EXPECT_EQ(all.substr(0, 19), "Sample\tROI\tFirst\tLa");
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 1);
    EXPECT_EQ(CurSample, 3);
}

TEST_F(PlotfitTools, PeaksLabelOpensThePeaksFile) {
    sample(1);
    plotfit& w = open();
    user.boxes.answerBox(vb::vbOK);  // the existence warning
    user.click(w.Label14);
    EXPECT_TRUE(viewer.shown.empty());
    write("runpeak03.pe", "Spectrum   1\n");
    user.click(w.Label14);
    ASSERT_EQ(viewer.shown.size(), 1u);
    EXPECT_EQ(std::filesystem::path(viewer.shown[0]).filename(), "runpeak03.pe");
}

class PlotfitDetailsWindow : public PlotfitTools {
  protected:
    Plotfitdetails& details(plotfit& w) {
        EXPECT_TRUE(entry(w, "mnuOptions", "mnuplot").choose());
        return forms::the<Plotfitdetails>();
    }
};

TEST_F(PlotfitDetailsWindow, OneSpectrumListStylesTitlesAndDisplay) {
    sample(1);
    for (int s = 0; s <= 42; ++s) FitStyles(s) = CurveStyle{0, 0, 1, 1, true};
    plotfit& w = open();
    FitAxes.Legend = true;
    Plotfitdetails& d = details(w);
    EXPECT_EQ(d.Caption(), "Plot Fit Details");
    EXPECT_EQ(d.Label1.Caption(), "Spectra Plots");
    EXPECT_EQ(d.Check2.Value(), 0);  // "Legend" only writes
    const std::vector<std::pair<std::string, int>> expected = {
        {"runf0301.dat Expt.", 0}, {"runf0301.dat Fit", 1}, {"File Math", 41}, {"Poly Fit", 42}};
    ASSERT_EQ(d.Combo1.ListCount(), 4);
    for (std::size_t p = 0; p < expected.size(); ++p) {
        EXPECT_EQ(d.Combo1.List(static_cast<int>(p)), expected[p].first);
        EXPECT_EQ(d.details().entries()[p].Slot, expected[p].second);
    }
    forms::Menu& files = *d.findMenu("mnuFile");
    EXPECT_EQ(files.Caption(), "Files");
    files.find("mnuPrevious")->choose();
    EXPECT_EQ(d.Combo1.ListIndex(), 0);
    user.select(d.Combo1, 3);
    files.find("mnuNext")->choose();
    EXPECT_EQ(d.Combo1.ListIndex(), 3);

    // Thickness previews at once; a symbol is stored without a preview.
    user.select(d.Combo1, 0);
    std::vector<Primitive> drawn;
    d.Picture3.record(&drawn);
    user.click(d.Option2(2));
    EXPECT_EQ(FitStyles(0).LineWidth, 3);
    EXPECT_FALSE(drawn.empty());
    drawn.clear();
    d.Picture4.record(&drawn);
    user.click(d.Option3(1));
    EXPECT_EQ(FitStyles(0).Symbol, 2);
    EXPECT_TRUE(drawn.empty());
    d.Picture3.record(nullptr);
    d.Picture4.record(nullptr);

    // A title typed on the " Expt." entry is the data legend; the plot redraws at "Apply".
    d.Text1.setText("");
    user.type(d.Text1, "Gold");
    EXPECT_EQ(FitSpectra(0).DataLabel, "Gold");
    const int before = drawings;
    user.click(d.Command2);
    EXPECT_EQ(drawings, before + 1);

    // "Display" of the fit entry switches the plot's flag with the style.
    user.select(d.Combo1, 1);
    EXPECT_EQ(d.Check1.Value(), 1);
    user.click(d.Check1);
    EXPECT_EQ(FitCurveOn(1), 0);
    EXPECT_FALSE(FitStyles(1).Shown);
    EXPECT_EQ(FitCurveOn(0), -1);

    // "Change": red is stored; closed without a choice the dialog's own colour is stored.
    user.boxes.answerColor(0x0000FF);
    user.click(d.Command1);
    EXPECT_EQ(FitStyles(1).Colour, 0x0000FFu);  // RGB(255, 0, 0)
    user.select(d.Combo1, 2);
    user.boxes.answerColor(std::nullopt);
    user.click(d.Command1);
    EXPECT_EQ(FitStyles(41).Colour, 0x0000FFu);

    EXPECT_FALSE(forms::testkit::saveScreenshot(d, "plotfitdetails-window.png").empty());
    user.click(d.Command3);
    EXPECT_FALSE(forms::isLoaded<Plotfitdetails>());
}

// The plot itself: a typed legend shows at "Apply", a fit switched off leaves curve and
// legend row at the next redraw.
TEST_F(PlotfitDetailsWindow, ApplyRedrawsWithTheNewLegendAndCurves) {
    sample(1);
    for (int s = 0; s <= 42; ++s) FitStyles(s) = CurveStyle{0, 0, 1, 6, s < 2};
    FitAxes.Legend = true;
    plotfit& w = open();
    plotfit::Drawing = plotfitdraw::GraphUpdate;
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
    // The fit's counts are 41 in every channel: its curve runs flat at that height.
    auto fitLines = [&](const std::vector<Primitive>& items) {
        int n = 0;
        for (const Primitive& p : items) n += p.kind == Primitive::Line && p.color == static_cast<forms::Color>(FitStyles(1).Colour) && p.y1 == p.y2;
        return n;
    };
    FitStyles(1).Colour = 0x00FF00;
    std::vector<Primitive> before = drawn([&] { user.click(d.Command2); });
    EXPECT_EQ(texts(before).count(FitSpectra(0).FitLabel), 1u);
    EXPECT_GT(fitLines(before), 0);

    const std::vector<Primitive> typing = drawn([&] {
        d.Text1.setText("");
        user.type(d.Text1, "Gold");
    });
    EXPECT_TRUE(typing.empty());  // nothing redrawn until "Apply"
    EXPECT_EQ(texts(drawn([&] { user.click(d.Command2); })).count("Gold"), 1u);

    user.select(d.Combo1, 1);
    user.click(d.Check1);
    const std::vector<Primitive> after = drawn([&] { user.click(d.Command2); });
    EXPECT_EQ(texts(after).count(FitSpectra(0).FitLabel), 0u);
    EXPECT_EQ(texts(after).count("Gold"), 1u);
    EXPECT_EQ(fitLines(after), 0);
}

TEST_F(PlotfitDetailsWindow, PreviewsOfLineStylesAndSymbols) {
    sample(1);
    FitStyles(0) = CurveStyle{0xFF0000, 1, 1, 1, true};
    plotfit& w = open();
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
    sample(23);
    plotfit& w = open();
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
    user.type(d.Text1, "late");
    EXPECT_EQ(FitSpectra(20).FitLabel, "late");
    EXPECT_NE(FitFileMathName, "late");
    user.click(d.Option1(3));
    EXPECT_EQ(FitStyles(PlotFit::FitSlot(20, true)).LineStyle, 3);
    EXPECT_NE(FitStyles(41).LineStyle, 3);
}

}  // namespace
