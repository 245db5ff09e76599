// The data-and-fit window driven headless: its opening and Refresh on samples of fitted
// spectra, the choosers and modes, the PIXE chooser, the separated spectra, Exit, resizing,
// and its picture on the two spectra of a sample.

#include "frontend/plots/windows/plotfit.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/clipboard_tables.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/fit_plot_links.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/pixe_chart.hpp"
#include "frontend/plots/pixe_result.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/roifit.hpp"
#include "frontend/plots/windows/tests/plotfit_test_setup.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/tools/windows/polyfit_windows.hpp"
#include "frontend/tools/windows/spectrum_file_dialogs.hpp"

namespace {

using namespace Mod;
using festate_test::StateTest;

enum Kind { P, X, G };  // particle, PIXE, PIGE

std::string fittedFile(int lines, int scale) {
    std::ostringstream out;
    out << "QVR v9.6i run 19/12/2026 Filename: x\nbatch run5.spc\nstr s\nfile f\ngeo g\n"
           " channel data fit\n";
    for (int k = 1; k <= lines; ++k) out << "  " << k << "  " << scale * k << "  " << scale * k + 1 << "\n";
    return out.str();
}

class PlotfitWindow : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        plotfittest::start(data, drawings);
    }
    void TearDown() override {
        EXPECT_TRUE(user.boxes.done()) << "a scripted box was not shown";
        plotfittest::end();
        StateTest::TearDown();
    }
    // Sample 3 with these spectra, as the sample display leaves it; each particle spectrum k
    // has a fitted file of `lines` lines (counts k x 10 x channel).
    void sample(const std::vector<Kind>& kinds, int lines = 100, std::vector<int> sizes = {}) {
        CurSample = 3;
        Samples.assign(4, SampleRec{});
        SampleRec& s = Samples[3];
        s.NumSpectra = static_cast<std::int16_t>(kinds.size());
        view.listClear(ListId::List1);
        view.listClear(ListId::List5);
        int particles = 0;
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            SpectrumRec r;
            r.DataFile = "meas" + std::to_string(i + 1) + ".dat";
            r.Charge = 2.5f * static_cast<float>(i + 1);
            r.IsPIXE = kinds[i] == X;
            r.IsPIGE = kinds[i] == G;
            s.HasPIXE = s.HasPIXE || r.IsPIXE;
            s.HasPIGE = s.HasPIGE || r.IsPIGE;
            s.Spectra.push_back(r);
            view.listAdd(ListId::List1, r.DataFile);
            view.listAdd(ListId::List5, vb::Str(r.Charge));
            if (kinds[i] == P) {
                ++particles;
                const int n = i < sizes.size() ? sizes[i] : lines;
                write(PlotFit::FitFileName(3, static_cast<int>(i) + 1),
                      fittedFile(n, 10 * (static_cast<int>(i) + 1)));
            }
        }
        s.Spectra.push_back(SpectrumRec{});
        NSpec = static_cast<std::int16_t>(kinds.size());
        NumFitSpectra = static_cast<std::int16_t>(particles);
        FitSpectra.ReDim(0, NSpec);
        if (ShowFlagsSize < NSpec) ShowFlagsSize = NSpec;
        PlotFit::GrowFitSlots(std::max<int>(NSpec, 21));
    }
    plotfit& open() {
        OpenPlotfit();
        return forms::the<plotfit>();
    }

    int drawings = 0;
    forms::testkit::Driver user;
};

// Unloaded or dropped without its unload (the end of the program, a test's end), the window
// leaves no link to itself for the other plots and tables to call.
TEST_F(PlotfitWindow, ClosingLeavesNoLinksBehind) {
    for (bool unload : {true, false}) {
        SCOPED_TRACE(unload ? "unloaded" : "dropped");
        sample({P, P});
        open();
        ASSERT_NE(Mod::dataFitPlot(), nullptr);
        ASSERT_NE(Mod::pixeChartServices().PlotfitCombo3(), nullptr);
        ASSERT_TRUE(Mod::clipboardTableWindows().fitRefresh);
        if (unload)
            forms::Unload<plotfit>();
        else
            forms::Forms::reset();
        EXPECT_EQ(Mod::dataFitPlot(), nullptr);
        EXPECT_TRUE(Mod::fitPlots().empty());
        EXPECT_EQ(Mod::pixeChartServices().PlotfitCombo3(), nullptr);
        EXPECT_FALSE(Mod::clipboardTableWindows().fitRefresh);
        EXPECT_FALSE(Mod::clipboardTableWindows().fitSSUMode);
    }
}

TEST_F(PlotfitWindow, OpensReadsAndShowsTwoSpectra) {
    sample({P, P});
    for (int w = 0; w <= 42; ++w) FitStyles(w).Shown = w < 4;
    plotfit& w = open();
    EXPECT_EQ(w.Caption(), "QVR plot - Data Fit:  Sample 3");
    EXPECT_TRUE(WindowRect(Win::plotfit).Open);
    EXPECT_FLOAT_EQ(w.Left(), 0);
    EXPECT_FLOAT_EQ(w.Top(), 2600);
    EXPECT_FLOAT_EQ(w.Width(), 12000);
    EXPECT_FLOAT_EQ(w.Height(), 6900);
    EXPECT_EQ(w.Label5(0).Caption(), "Plot  only  one spectrum plus fit");
    EXPECT_EQ(w.Label5(0).ToolTipText(), "Press this button to plot  only  one spectrum plus fit");
    EXPECT_EQ(w.Label5(1).Caption(), "File names");
    EXPECT_FALSE(w.Label5(1).Visible());
    EXPECT_EQ(w.Label13.Caption(), "PIXE spectra and fits");
    EXPECT_EQ(w.Command7.Caption(), "Refresh");
    EXPECT_EQ(w.Command9.Caption(), "Exit");
    EXPECT_EQ(w.Text1.Text(), "512");
    EXPECT_EQ(w.Text2.Text(), "0");
    EXPECT_TRUE(w.mnuplot.Enabled());
    ASSERT_EQ(w.Combo1.ListCount(), 2);
    EXPECT_EQ(w.Combo1.List(1), "meas2.dat");
    for (int i : {0, 1}) {
        const FitSpectrumRec& r = FitSpectra(i);
        EXPECT_EQ(r.nchan, 99);
        EXPECT_FLOAT_EQ(r.Data(4), 10.0f * (i + 1) * 5);  // line 5 is channel 4
        EXPECT_FLOAT_EQ(r.Charge, 2.5f * (i + 1));
    }
    EXPECT_EQ(FitSpectra(0).DataLabel, "runf0301.data");
    EXPECT_EQ(FitSpectra(1).FitLabel, "runf0302.fit");
    EXPECT_EQ(NumFitSpectra, 2);
    EXPECT_EQ(FitCurveOn(0), -1);
    EXPECT_EQ(FitCurveOn(3), -1);
    EXPECT_GT(drawings, 0);
    EXPECT_FALSE(FitStyles(42).Shown);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plotfit-window.png").empty());

    // Tools opens the fit regions of interest.
    ASSERT_NE(w.findMenu("mnuTools"), nullptr);
    ASSERT_TRUE(w.findMenu("mnuTools")->find("mnuROIs")->choose());
    EXPECT_TRUE(forms::isLoaded<ROIfit>());
    // "Save &Fit to File" offers the fit of each particle spectrum.
    ASSERT_TRUE(w.findMenu("mnuFile")->find("mnuSaveFit")->choose());
    ASSERT_TRUE(forms::isLoaded<DLG_SaveFitFile>());
    DLG_SaveFitFile& save = forms::the<DLG_SaveFitFile>();
    ASSERT_EQ(save.Combo1.ListCount(), 2);
    EXPECT_EQ(save.Combo1.List(1), FitSpectra(1).FileName + " Fit");
    // Tools opens the polynomial fit and its coefficients; Exit closes them.
    ASSERT_TRUE(w.findMenu("mnuTools")->find("mnupolyfit")->choose());
    ASSERT_TRUE(forms::isLoaded<Polyfit_Fit>());
    EXPECT_EQ(forms::the<Polyfit_Fit>().Option1(3).Caption(), FitSpectra(1).FileName + " fit");
    ASSERT_TRUE(w.findMenu("mnuTools")->find("mnuaddpoly")->choose());
    ASSERT_TRUE(forms::isLoaded<PolyCoefs_Fit>());
    w.Command9_Click();
    EXPECT_FALSE(forms::isLoaded<Polyfit_Fit>());
    EXPECT_FALSE(forms::isLoaded<PolyCoefs_Fit>());
}

TEST_F(PlotfitWindow, ParticleSpectraMustComeFirst) {
    sample({P, P, X, P});
    user.boxes.answerBox(vb::vbOK, "Code error:  #particle spectra (3) incorrect, spectrum 3 is either PIGE or PIXE");
    OpenPlotfit();
    EXPECT_EQ(user.boxes.boxes.back().title, "PlotFit.Form_Load");
    EXPECT_FALSE(forms::isLoaded<plotfit>());
    EXPECT_FALSE(WindowRect(Win::plotfit).Open);
}

TEST_F(PlotfitWindow, DifferentDimensionsWarnAndGoOn) {
    sample({P, P}, 0, {512, 1024});
    user.boxes.answerBox(vb::vbOK, "Warning: spectrum #1 has different dimension (1023)from spectrum 0 (511)");
    plotfit& w = open();
    EXPECT_EQ(user.boxes.boxes[0].title, "PlotFit.Form_Load");
    EXPECT_EQ(FitSpectra(1).nchan, 1023);
    EXPECT_TRUE(w.Visible());
}

TEST_F(PlotfitWindow, ChoosersListTheirKinds) {
    sample({P, P, X, G});
    write("runf0303.dat", " QVR\nbatch b\nstr s\nfile f\ngeo g\nelement data error fit\nSi K: 5 1 4\n");
    plotfit& w = open();
    ASSERT_EQ(w.Combo1.ListCount(), 2);
    ASSERT_EQ(w.Combo3.ListCount(), 1);
    EXPECT_EQ(w.Combo3.List(0), "meas3.dat");
    EXPECT_TRUE(w.Combo3.Enabled());
    EXPECT_TRUE(w.Label13.Enabled());
    // The PIXE result is read; the PIGE one has no reader yet and is left empty.
    EXPECT_EQ(FitSpectra(2).nchan, 1);
    EXPECT_EQ(NumPIXESpectra, 1);
    EXPECT_EQ(FitSpectra(3).nchan, -1);
    EXPECT_EQ(NumFitSpectra, 2);
    forms::Forms::reset();

    sample({P, G});
    plotfit& v = open();
    EXPECT_EQ(v.Combo1.ListCount(), 1);
    EXPECT_EQ(v.Combo3.ListCount(), 0);
    EXPECT_FALSE(v.Combo3.Enabled());
    EXPECT_FALSE(v.Label13.Enabled());
}

TEST_F(PlotfitWindow, OneSpectrumModeAndBack) {
    std::vector<Kind> kinds(23, P);
    sample(kinds, 20);
    for (int w = 0; w <= 42; ++w) FitStyles(w).Shown = false;
    plotfit& w = open();
    FitCurveOn(41) = -1;
    FitCurveOn(42) = 0;
    w.Combo1.setListIndex(21);
    user.click(w.Label5(0));
    EXPECT_EQ(w.Label5(0).Caption(), "Plot all spectra plus fits");
    EXPECT_TRUE(w.Label5(1).Visible());
    EXPECT_TRUE(w.Combo2(1).Visible());
    EXPECT_EQ(w.Combo2(1).ListIndex(), 21);
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ(FitCurveOn(PlotFit::FitSlot(i, true)), i == 21 ? -1 : 0) << i;
    EXPECT_EQ(FitCurveOn(41), -1);
    EXPECT_EQ(FitCurveOn(42), 0);
    // The other chooser lists the result names.
    user.click(w.Label5(1));
    EXPECT_EQ(w.Label5(1).Caption(), "QVR names");
    EXPECT_EQ(w.Combo2(0).List(22), "runf0323.dat");
    user.click(w.Label5(0));
    EXPECT_EQ(w.Label5(0).Caption(), "Plot  only  one spectrum plus fit");
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(FitCurveOn(PlotFit::FitSlot(i, false)), -1) << i;
        EXPECT_EQ(FitCurveOn(PlotFit::FitSlot(i, true)), -1) << i;
    }
    EXPECT_EQ(FitCurveOn(41), -1);
    EXPECT_EQ(FitCurveOn(42), 0);
    EXPECT_FALSE(w.Combo2(0).Visible());
}

TEST_F(PlotfitWindow, KeysStepTheChoosers) {
    sample({P, P, P, X, X});
    for (const char* n : {"runf0304.dat", "runf0305.dat"})
        write(n, "QVR\nb\ns\nf\ng\nelement data error fit\nSi K: 5 1 4\n");
    plotfit& w = open();
    user.click(w.Label5(0));
    forms::ComboBox& c2 = w.Combo2(1);
    c2.setListIndex(2);
    int key = 14;
    w.Combo2_KeyPress(1, key);
    EXPECT_EQ(c2.ListIndex(), 0);
    key = 16;
    w.Combo2_KeyPress(1, key);
    EXPECT_EQ(c2.ListIndex(), 2);
    key = 'a';
    w.Combo2_KeyPress(1, key);
    EXPECT_EQ(c2.ListIndex(), 2);
    EXPECT_EQ(key, 0);
    user.key(c2, 0x4e /* Qt::Key_N */, 0x04000000 /* Qt::ControlModifier */);
    EXPECT_EQ(c2.ListIndex(), 0);  // after the last the first
    w.Combo3.setEnabled(false);  // no PIXE read on the steps
    w.Combo3.setListIndex(1);
    key = 14;
    w.Combo3_KeyPress(key);
    EXPECT_EQ(w.Combo3.ListIndex(), 0);
    const int before = w.Combo1.ListIndex();
    for (int k : {14, 16, int('x')}) {
        key = k;
        w.Combo1_KeyPress(key);
        EXPECT_EQ(key, 0);
    }
    EXPECT_EQ(w.Combo1.ListIndex(), before);
    // Shift+click on the PIXE label steps its chooser.
    w.Label13_MouseDown(forms::vbLeftButton, forms::vbShiftMask);
    EXPECT_EQ(w.Combo3.ListIndex(), 1);
    w.Label13_MouseDown(forms::vbRightButton, forms::vbShiftMask);
    EXPECT_EQ(w.Combo3.ListIndex(), 0);
}

TEST_F(PlotfitWindow, RefreshCaptionAndRoIWindow) {
    sample({P, P});
    plotfit& w = open();
    w.setCaption("no colon here");
    w.Command7_Click();
    EXPECT_EQ(w.Caption(), "  Sample 3");
    EXPECT_FALSE(forms::isLoaded<ROIfit>());  // a closed RoI window stays closed

    ShowROIfit();
    ROIfit& r = forms::the<ROIfit>();
    for (int i = 0; i < 12; ++i) r.Text4(i).setText(std::to_string(10 * (i + 1)));
    w.Command7_Click();
    ASSERT_TRUE(forms::isLoaded<ROIfit>());
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(vb::Val(r.Text4(i).Text()), 10 * (i + 1)) << i;
        EXPECT_EQ(FitRoIChannels(i + 1), 10 * (i + 1)) << i;
    }
}

TEST_F(PlotfitWindow, ReloadWithoutBatchOrSpectra) {
    sample({P});
    plotfit& w = open();
    const int before = drawings;
    FitSpectra(0).Data(3) = 77;
    BatchName.clear();
    w.Check2_Click();
    EXPECT_EQ(drawings, before);
    EXPECT_FLOAT_EQ(FitSpectra(0).Data(3), 77);

    BatchName = "run5";
    Samples[3].NumSpectra = 0;
    user.boxes.answerBox(vb::vbOK, "Unexpected error, NSpec<0");
    w.Check2_Click();
    EXPECT_EQ(user.boxes.boxes.back().title, "PlotFit.Check2 code error");
    EXPECT_EQ(drawings, before);
    SetWarningsShown(false);
    w.Check2_Click();  // no box while warnings are off
    EXPECT_EQ(user.boxes.boxes.size(), 1u);
}

TEST_F(PlotfitWindow, MissingPIXEResultStillShowsTheNewSample) {
    sample({P, X});
    user.boxes.answerBox(vb::vbOK, "runf0302.dat appears not to exist.");
    plotfit& w = open();
    EXPECT_EQ(FitSpectra(1).nchan, -1);
    EXPECT_EQ(FitSpectra(0).nchan, 99);
    // The next sample: its particle spectrum is read although its PIXE result is missing.
    write(PlotFit::FitFileName(3, 1), fittedFile(50, 1));
    const int before = drawings;
    user.boxes.answerBox(vb::vbOK, "runf0302.dat appears not to exist.");
    w.Command7_Click();
    EXPECT_EQ(FitSpectra(0).nchan, 49);
    EXPECT_EQ(FitSpectra(1).nchan, -1);
    EXPECT_FALSE(FitSpectra(1).Data.dimensioned());
    EXPECT_EQ(NumFitSpectra, 1);
    EXPECT_GT(drawings, before);
}

TEST_F(PlotfitWindow, StartUpLoadOnlyPlacesTheWindow) {
    sample({P});
    StartingUp = true;
    WindowRect(Win::plotfit).Left = 300;
    plotfit& w = forms::the<plotfit>();
    EXPECT_FLOAT_EQ(w.Left(), 300);
    EXPECT_FLOAT_EQ(w.Height(), 6900);
    EXPECT_TRUE(WindowRect(Win::plotfit).Open);
    EXPECT_EQ(w.Caption(), "QVR plot - Data Fit");
    EXPECT_EQ(FitSpectra(0).nchan, 0);
    StartingUp = false;
}

TEST_F(PlotfitWindow, SeparatedSpectraOfTheChosenSpectrum) {
    sample({P, P});
    write("runx0302.dat", "QVR\nb\ns\nf\ng\nelements 1\n Si\n channel elements... background\n"
                          " 1 2 3\n 2 4 5\nsum 6 8\n");
    plotfit& w = open();
    w.Combo1.setListIndex(1);
    plotfit::toggle(w.Check3);
    EXPECT_EQ(SepSpecFile, "runX0302.dat");
    EXPECT_FLOAT_EQ(SepSpecCharge, 5.0f);
    EXPECT_EQ(SepSpecCols, 3);
    EXPECT_EQ(SepSpecText, "1 2 3\n2 4 5\n");
    EXPECT_EQ(SepSpecStyles.UBound(), 3);
}

TEST_F(PlotfitWindow, DialogNamesAreTheFilesRead) {
    sample({P});
    plotfit& w = open();
    write("other.dat", fittedFile(7, 1));
    FitSpectra(0).FileName = "other.dat";
    w.DialogFitNames = true;
    plotfit::toggle(w.Check2);
    EXPECT_EQ(FitSpectra(0).nchan, 6);
    EXPECT_EQ(FitSpectra(0).FileName, "other.dat");
    plotfit::toggle(w.Check2);  // the next reload builds the rule's name again
    EXPECT_EQ(FitSpectra(0).nchan, 99);
}

TEST_F(PlotfitWindow, ExitWritesTheShownFlagsBack) {
    sample({P, P});
    ShowFlagsSize = 20;
    plotfit& w = open();
    ShowROIfit();
    for (int s = 0; s <= 42; ++s) FitCurveOn(s) = -1;
    FitStyles(42).Shown = false;
    w.Command9_Click();
    for (int s = 0; s <= 41; ++s) EXPECT_TRUE(FitStyles(s).Shown) << s;
    EXPECT_FALSE(FitStyles(42).Shown);
    EXPECT_FALSE(forms::isLoaded<plotfit>());
    EXPECT_FALSE(forms::isLoaded<ROIfit>());
    EXPECT_FALSE(WindowRect(Win::ROIfit).Open);
    EXPECT_FALSE(WindowRect(Win::plotfit).Open);
    EXPECT_EQ(WindowRect(Win::plotfit).Width, 12000);
}

TEST_F(PlotfitWindow, MinimisedWidthIsNotKept) {
    sample({P});
    plotfit& w = open();
    const int before = drawings;
    w.Move(w.Left(), w.Top(), 11400, 5000);
    EXPECT_EQ(WindowRect(Win::plotfit).Height, 5000);
    EXPECT_EQ(WindowRect(Win::plotfit).Width, 12000);
    EXPECT_EQ(drawings, before);
    w.Move(w.Left(), w.Top(), 11000, 5000);
    EXPECT_EQ(WindowRect(Win::plotfit).Width, 11000);
    EXPECT_LE(w.Combo1.Top() + w.Combo1.Height(), w.ScaleHeight()) << "laid out for the new size";
    EXPECT_GE(w.Combo1.Top() + w.Combo1.Height(), w.ScaleHeight() - 600);
    EXPECT_GT(drawings, before);
}

TEST_F(PlotfitWindow, EngineFilesAndTheSampleDisplaysRefresh) {
    sample({P});
    BatchName = "ausi";
    CurSample = 1;
    Samples.assign(2, Samples[3]);
    for (const char* n : {"ausf0101.dat", "ausx0101.dat"})
        std::filesystem::copy_file(std::string(TALVO_TEST_DATA_DIR) + "/../../../tests/data/" + n,
                                   data + "/" + n);
    plotfit& w = open();
    EXPECT_EQ(FitSpectra(0).nchan, 1023);  // 1024 engine channels
    EXPECT_FLOAT_EQ(FitSpectra(0).Data(0), 1000);
    plotfit::toggle(w.Check3);
    EXPECT_EQ(SepSpecFile, "ausX0101.dat");
    EXPECT_EQ(SepSpecCols, 4);  // channel, Au, Si, background
    // Showing a sample refreshes the open window.
    FitSpectra(0).nchan = 0;
    RefreshResultWindows();
    EXPECT_EQ(FitSpectra(0).nchan, 1023);
}

}  // namespace
