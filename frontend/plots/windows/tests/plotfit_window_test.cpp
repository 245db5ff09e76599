// The data-and-fit window driven as a user would, opened by the toolbar key "Fit" on the
// engine's gold-on-silicon fit (one sample, or the same measurement as several spectra of it):
// its opening and Refresh, the choosers and modes, the separated spectra, Exit, resizing, and
// its picture on the two spectra of a sample; then the arrangements of PIXE and PIGE spectra
// over records set by hand.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/clipboard_tables.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/main/windows/program_start.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/plots/fit_plot_links.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/pixe_chart.hpp"
#include "frontend/plots/pixe_result.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/best_structure.hpp"
#include "frontend/plots/windows/plot_pige.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/roifit.hpp"
#include "frontend/plots/windows/tests/plotfit_test_setup.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/tools/windows/polyfit_windows.hpp"
#include "frontend/tools/windows/spectrum_file_dialogs.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Mod;
using festate_test::StateTest;

class PlotfitWindow : public plotfittest::PlotfitProgram {};

// Unloaded, or dropped without its unload at the end of the program, the window leaves no link
// to itself for the other plots and tables to call.
TEST_F(PlotfitWindow, ClosingLeavesNoLinksBehind) {
    startOnSpectra({"10.0", "5.0"});
    for (bool unload : {true, false}) {
        SCOPED_TRACE(unload ? "unloaded" : "dropped");
        openFit();
        ASSERT_NE(Mod::dataFitPlot(), nullptr);
        ASSERT_NE(Mod::pixeChartServices().PlotfitCombo3(), nullptr);
        ASSERT_TRUE(Mod::clipboardTableWindows().fitRefresh);
        if (unload)
            forms::Unload<plotfit>();
        else
            MainWindows::EndTalvo();
        EXPECT_EQ(Mod::dataFitPlot(), nullptr);
        EXPECT_TRUE(Mod::fitPlots().empty());
        EXPECT_EQ(Mod::pixeChartServices().PlotfitCombo3(), nullptr);
        EXPECT_FALSE(Mod::clipboardTableWindows().fitRefresh);
        EXPECT_FALSE(Mod::clipboardTableWindows().fitSSUMode);
    }
}

TEST_F(PlotfitWindow, OpensReadsAndShowsTwoSpectra) {
    startOnSpectra({"10.0", "5.0"});
    const plotfittest::FittedColumns engine = engineFit("ausf0101.dat");
    ASSERT_EQ(engine.data.size(), 1024u);
    // The user's choice of curves shown (the details window's "Display" boxes).
    for (int w = 0; w <= 42; ++w) FitStyles(w).Shown = w < 4;
    plotfit& w = openFit();
    EXPECT_EQ(w.Caption(), "QVR plot - Data Fit:  Sample 1");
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
    EXPECT_TRUE(w.mnuplot.Enabled());
    ASSERT_EQ(w.Combo1.ListCount(), 2);
    EXPECT_EQ(w.Combo1.List(1), "ausi.dat");
    const float charges[] = {10, 5};
    for (int i : {0, 1}) {
        const FitSpectrumRec& r = FitSpectra(i);
        EXPECT_EQ(r.nchan, 1024) << "channels 1 to 1024";
        // Channel c stands on line c of the file, as the engine numbers it.
        for (int c : {0, 4, 500, 1023}) {
            EXPECT_FLOAT_EQ(r.Data(c + 1), engine.data[static_cast<std::size_t>(c)]) << i << " " << c;
            EXPECT_FLOAT_EQ(r.Fit(c + 1), engine.fit[static_cast<std::size_t>(c)]) << i << " " << c;
        }
        EXPECT_FLOAT_EQ(r.Charge, charges[i]);
    }
    EXPECT_EQ(FitSpectra(0).DataLabel, "ausf0101.data");
    EXPECT_EQ(FitSpectra(1).FitLabel, "ausf0102.fit");
    EXPECT_EQ(NumFitSpectra, 2);
    EXPECT_EQ(FitCurveOn(0), -1);
    EXPECT_EQ(FitCurveOn(3), -1);
    EXPECT_GT(drawings, 0);
    EXPECT_FALSE(FitStyles(42).Shown);
    EXPECT_GT(forms::testkit::inkPixels(w.Picture1), 1000) << "the two spectra and their fits";
    shot(w, "plotfit-window.png");

    // Tools opens the fit regions of interest.
    ASSERT_TRUE(choose(w, "mnuROIs"));
    EXPECT_TRUE(forms::isLoaded<ROIfit>());
    // "Save &Fit to File" offers the fit of each particle spectrum.
    ASSERT_TRUE(choose(w, "mnuSaveFit"));
    ASSERT_TRUE(forms::isLoaded<DLG_SaveFitFile>());
    DLG_SaveFitFile& save = forms::the<DLG_SaveFitFile>();
    ASSERT_EQ(save.Combo1.ListCount(), 2);
    EXPECT_EQ(save.Combo1.List(1), FitSpectra(1).FileName + " Fit");
    // Tools opens the polynomial fit and its coefficients; Exit closes them.
    ASSERT_TRUE(choose(w, "mnupolyfit"));
    ASSERT_TRUE(forms::isLoaded<Polyfit_Fit>());
    EXPECT_EQ(forms::the<Polyfit_Fit>().Option1(3).Caption(), FitSpectra(1).FileName + " fit");
    ASSERT_TRUE(choose(w, "mnuaddpoly"));
    ASSERT_TRUE(forms::isLoaded<PolyCoefs_Fit>());
    driver.click(w.Command9);
    EXPECT_FALSE(forms::isLoaded<Polyfit_Fit>());
    EXPECT_FALSE(forms::isLoaded<PolyCoefs_Fit>());
}

TEST_F(PlotfitWindow, DifferentDimensionsWarnAndGoOn) {
    // The second spectrum's fitted file cut to its first 512 channels.
    copyExampleRun("rbs-au-si");
    write("ausi.spc", "ausi.dat 10.0 ausi170 ausi\nausi.dat 5.0 ausi170\n");
    std::ifstream in(fs::path(data) / "ausf0101.dat");
    std::string cut, line;
    for (int i = 0; i < 6 + 512 && std::getline(in, line); ++i) cut += line + "\n";
    write("ausf0102.dat", cut);
    copyInto((fs::path(data) / "ausx0101.dat").string(), "ausx0102.dat");
    start();
    chooseBatch("ausi.spc");
    driver.boxes.answerBox(vb::vbOK, "Warning: spectrum #1 has different dimension (512)from spectrum 0 (1024)");
    plotfit& w = openFit();
    EXPECT_EQ(driver.boxes.boxes[0].title, "PlotFit.Form_Load");
    EXPECT_EQ(FitSpectra(1).nchan, 512);
    EXPECT_TRUE(w.Visible());
}

TEST_F(PlotfitWindow, OneSpectrumModeAndBack) {
    startOnSpectra(std::vector<std::string>(23, "10.0"));
    for (int w = 0; w <= 42; ++w) FitStyles(w).Shown = false;
    plotfit& w = openFit();
    FitCurveOn(41) = -1;
    FitCurveOn(42) = 0;
    driver.select(w.Combo1, 21);
    driver.click(w.Label5(0));
    EXPECT_EQ(w.Label5(0).Caption(), "Plot all spectra plus fits");
    EXPECT_TRUE(w.Label5(1).Visible());
    EXPECT_TRUE(w.Combo2(1).Visible());
    EXPECT_EQ(w.Combo2(1).ListIndex(), 21);
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ(FitCurveOn(PlotFit::FitSlot(i, true)), i == 21 ? -1 : 0) << i;
    EXPECT_EQ(FitCurveOn(41), -1);
    EXPECT_EQ(FitCurveOn(42), 0);
    // The other chooser lists the result names.
    driver.click(w.Label5(1));
    EXPECT_EQ(w.Label5(1).Caption(), "QVR names");
    EXPECT_EQ(w.Combo2(0).List(22), "ausf0123.dat");
    driver.click(w.Label5(0));
    EXPECT_EQ(w.Label5(0).Caption(), "Plot  only  one spectrum plus fit");
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(FitCurveOn(PlotFit::FitSlot(i, false)), -1) << i;
        EXPECT_EQ(FitCurveOn(PlotFit::FitSlot(i, true)), -1) << i;
    }
    EXPECT_EQ(FitCurveOn(41), -1);
    EXPECT_EQ(FitCurveOn(42), 0);
    EXPECT_FALSE(w.Combo2(0).Visible());
}

TEST_F(PlotfitWindow, KeysStepTheChoosersOfOneSpectrum) {
    startOnSpectra({"10.0", "10.0", "10.0"});
    plotfit& w = openFit();
    driver.click(w.Label5(0));
    forms::ComboBox& c2 = w.Combo2(1);
    driver.select(c2, 2);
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
    driver.key(c2, 0x4e /* Qt::Key_N */, 0x04000000 /* Qt::ControlModifier */);
    EXPECT_EQ(c2.ListIndex(), 0);  // after the last the first
    const int before = w.Combo1.ListIndex();
    for (int k : {14, 16, int('x')}) {
        key = k;
        w.Combo1_KeyPress(key);
        EXPECT_EQ(key, 0);
    }
    EXPECT_EQ(w.Combo1.ListIndex(), before);
}

TEST_F(PlotfitWindow, RefreshCaptionAndRoIWindow) {
    startOnSpectra({"10.0", "5.0"});
    plotfit& w = openFit();
    w.setCaption("no colon here");
    driver.click(w.Command7);
    EXPECT_EQ(w.Caption(), "  Sample 1");
    EXPECT_FALSE(forms::isLoaded<ROIfit>());  // a closed RoI window stays closed

    ASSERT_TRUE(choose(w, "mnuROIs"));
    ROIfit& r = forms::the<ROIfit>();
    for (int i = 0; i < 12; ++i) r.Text4(i).setText(std::to_string(10 * (i + 1)));
    driver.click(w.Command7);
    ASSERT_TRUE(forms::isLoaded<ROIfit>());
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(vb::Val(r.Text4(i).Text()), 10 * (i + 1)) << i;
        EXPECT_EQ(FitRoIChannels(i + 1), 10 * (i + 1)) << i;
    }
}

TEST_F(PlotfitWindow, ReloadOnASampleWithoutSpectra) {
    startOnExample("rbs-au-si", "ausi.spc");
    plotfit& w = openFit();
    const int before = drawings;
    // Batch > "Add &Extra Sample": the new sample has no spectra, so the reload has nothing to
    // read and says so; it is not drawn.
    choose(forms::the<::QVRcontrol>(), "mnuaddsample");
    ASSERT_EQ(CurSample, 2);
    driver.boxes.answerBox(vb::vbOK, "Unexpected error, NSpec<0");
    plotfit::toggle(w.Check2);
    EXPECT_EQ(driver.boxes.boxes.back().title, "PlotFit.Check2 code error");
    EXPECT_EQ(drawings, before);
    const std::size_t boxes = driver.boxes.boxes.size();
    SetWarningsShown(false);
    plotfit::toggle(w.Check2);  // no box while warnings are off
    EXPECT_EQ(driver.boxes.boxes.size(), boxes);
}

TEST_F(PlotfitWindow, SeparatedSpectraOfTheChosenSpectrum) {
    startOnSpectra({"10.0", "5.0"});
    plotfit& w = openFit();
    driver.select(w.Combo1, 1);
    plotfit::toggle(w.Check3);
    EXPECT_EQ(SepSpecFile, "ausX0102.dat");
    EXPECT_FLOAT_EQ(SepSpecCharge, 5.0f);
    EXPECT_EQ(SepSpecCols, 4);  // channel, Au, Si, background
    // The rows after the head (eight lines), each trimmed to its numbers.
    std::ifstream in(fs::path(data) / "ausx0102.dat");
    std::string line;
    for (int i = 0; i < 9; ++i) std::getline(in, line);
    const std::string expected = line.substr(line.find_first_not_of(' '));
    EXPECT_EQ(SepSpecText.substr(0, SepSpecText.find('\n')), expected);
    EXPECT_EQ(SepSpecStyles.UBound(), 4);
}

TEST_F(PlotfitWindow, DialogNamesAreTheFilesRead) {
    startOnExample("rbs-au-si", "ausi.spc");
    plotfit& w = openFit();
    // A file of the user's: the engine's fitted file cut to its first eight channels.
    std::ifstream in(fs::path(data) / "ausf0101.dat");
    std::string cut, line;
    for (int i = 0; i < 6 + 8 && std::getline(in, line); ++i) cut += line + "\n";
    write("other.dat", cut);
    // As the fit file dialog leaves them.
    FitSpectra(0).FileName = "other.dat";
    w.DialogFitNames = true;
    plotfit::toggle(w.Check2);
    EXPECT_EQ(FitSpectra(0).nchan, 8);
    EXPECT_EQ(FitSpectra(0).FileName, "other.dat");
    plotfit::toggle(w.Check2);  // the next reload builds the rule's name again
    EXPECT_EQ(FitSpectra(0).nchan, 1024);
}

TEST_F(PlotfitWindow, ExitWritesTheShownFlagsBack) {
    startOnSpectra({"10.0", "5.0"});
    plotfit& w = openFit();
    ASSERT_TRUE(choose(w, "mnuROIs"));
    for (int s = 0; s <= 42; ++s) FitCurveOn(s) = -1;
    FitStyles(42).Shown = false;
    driver.click(w.Command9);
    // Every slot of the spectra shown so far (two per spectrum and the first) is written back.
    ASSERT_GE(ShowFlagsSize, 2);
    for (int s = 0; s <= 2 * ShowFlagsSize; ++s) EXPECT_TRUE(FitStyles(s).Shown) << s;
    EXPECT_FALSE(FitStyles(42).Shown);
    EXPECT_FALSE(forms::isLoaded<plotfit>());
    EXPECT_FALSE(forms::isLoaded<ROIfit>());
    EXPECT_FALSE(WindowRect(Win::ROIfit).Open);
    EXPECT_FALSE(WindowRect(Win::plotfit).Open);
    EXPECT_EQ(WindowRect(Win::plotfit).Width, 12000);
}

TEST_F(PlotfitWindow, MinimisedWidthIsNotKept) {
    startOnExample("rbs-au-si", "ausi.spc");
    plotfit& w = openFit();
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
    startOnExample("rbs-au-si", "ausi.spc");
    plotfit& w = openFit();
    EXPECT_EQ(FitSpectra(0).nchan, 1024);  // 1024 engine channels
    EXPECT_FLOAT_EQ(FitSpectra(0).Data(1), 1000);  // the live time in channel 1
    plotfit::toggle(w.Check3);
    EXPECT_EQ(SepSpecFile, "ausX0101.dat");
    EXPECT_EQ(SepSpecCols, 4);  // channel, Au, Si, background
    // Showing the sample again (the main window's sample selector) refreshes the open window.
    FitSpectra(0).nchan = 0;
    choose(forms::the<::QVRcontrol>(), "mnuaddsample");
    choose(forms::the<::QVRcontrol>(), "mnuPrevSample");
    ASSERT_EQ(CurSample, 1);
    EXPECT_EQ(FitSpectra(0).nchan, 1024);
}

// A sample change on the main window's sample selector, with the clipboard copy on (as the
// program starts), puts the picture of each open plot on the clipboard after its refresh:
// with the fit plot open its picture, with a best-structure plot opened after it that one's.
TEST_F(PlotfitWindow, ASampleChangePutsTheOpenPlotsPictureOnTheClipboard) {
    // Two samples of the example's measurement, the second with copies of the first's results.
    copyExampleRun("rbs-au-si");
    write("ausi.spc", "ausi.dat 10 ausi170 ausi\nausi.dat 10 ausi170 ausi\n");
    for (const auto& e : fs::directory_iterator(data)) {
        const std::string name = e.path().filename().string();
        const std::size_t at = name.find("01", 3);
        if (name.rfind("aus", 0) != 0 || at == std::string::npos || name == "ausi.dat") continue;
        std::string second = name;
        second.replace(at, 2, "02");
        fs::copy_file(e.path(), fs::path(data) / second, fs::copy_options::overwrite_existing);
    }
    vb::MemoryClipboard clip;
    vb::setClipboard(&clip);
    struct Restore {
        ~Restore() { vb::setClipboard(nullptr); }
    } restore;
    start();
    chooseBatch("ausi.spc");
    ::QVRcontrol& main = forms::the<::QVRcontrol>();
    ASSERT_EQ(main.Combo1.ListCount(), 2);
    plotfit& w = openFit();
    ASSERT_TRUE(Mod::QVRcontrol::Combo1Clipboard) << "as the program starts";

    auto same = [](const vb::Picture& a, const vb::Picture& b) {
        return a.width > 0 && a.width == b.width && a.height == b.height && a.pixels == b.pixels;
    };
    // The selector passes over the one click that follows the batch's opening.
    if (!Mod::QVRcontrol::SampleClickArmed) {
        driver.select(main.Combo1, 1);
        driver.select(main.Combo1, 0);
    }
    clip.setText("the user's");
    driver.select(main.Combo1, 1);
    ASSERT_EQ(CurSample, 2);
    EXPECT_EQ(clip.getText(), "") << "the clipboard is cleared first";
    EXPECT_TRUE(same(clip.picture(), forms::pictureOf(w.Picture1))) << "the fit plot's picture";

    // With a best-structure plot open as well, its picture comes after the fit plot's.
    press("Struc-Mol");
    ASSERT_TRUE(forms::isLoaded<plotstructure>());
    driver.select(main.Combo1, 0);
    ASSERT_EQ(CurSample, 1);
    EXPECT_TRUE(same(clip.picture(), forms::pictureOf(forms::the<plotstructure>().Picture1)));
    EXPECT_FALSE(same(clip.picture(), forms::pictureOf(w.Picture1)));
    shot(w, "plotfit_after_sample_change.png");
}

enum Kind { P, X, G };  // particle, PIXE, PIGE

std::string fittedFile(int lines, int scale) {
    std::ostringstream out;
    out << "QVR v9.6i run 19/12/2026 Filename: x\nbatch run5.spc\nstr s\nfile f\ngeo g\n"
           " channel data fit\n";
    for (int k = 1; k <= lines; ++k) out << "  " << k << "  " << scale * k << "  " << scale * k + 1 << "\n";
    return out.str();
}

// The sample arrangements the engine's examples do not have (PIXE and PIGE spectra beside the
// particle spectra, the program's start-up pass), over records set by hand.
class PlotfitRecords : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        plotfittest::start(data, drawings);
        // The PIGE results are read through the PIGE plot's reader, as the program's start-up
        // links it.
        InstallPlotPIGELinks();
    }
    // The PIGE result our engine wrote for its aluminium example (151 energies), under a name.
    void pigeResult(const std::string& as) {
        fs::copy_file(fs::path(TALVO_EXAMPLE_RUNS) / "nrp-al" / "almf0101.dat", fs::path(data) / as,
                      fs::copy_options::overwrite_existing);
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

TEST_F(PlotfitRecords, ParticleSpectraMustComeFirst) {
    sample({P, P, X, P});
    user.boxes.answerBox(vb::vbOK, "Code error:  #particle spectra (3) incorrect, spectrum 3 is either PIGE or PIXE");
    OpenPlotfit();
    EXPECT_EQ(user.boxes.boxes.back().title, "PlotFit.Form_Load");
    EXPECT_FALSE(forms::isLoaded<plotfit>());
    EXPECT_FALSE(WindowRect(Win::plotfit).Open);
}

TEST_F(PlotfitRecords, ChoosersListTheirKinds) {
    sample({P, P, X, G});
    write("runf0303.dat", " QVR\nbatch b\nstr s\nfile f\ngeo g\nelement data error fit\nSi K: 5 1 4\n");
    pigeResult("runf0304.dat");
    plotfit& w = open();
    ASSERT_EQ(w.Combo1.ListCount(), 2);
    ASSERT_EQ(w.Combo3.ListCount(), 1);
    EXPECT_EQ(w.Combo3.List(0), "meas3.dat");
    EXPECT_TRUE(w.Combo3.Enabled());
    EXPECT_TRUE(w.Label13.Enabled());
    // The PIXE result and the PIGE one are read.
    EXPECT_EQ(FitSpectra(2).nchan, 1);
    EXPECT_EQ(NumPIXESpectra, 1);
    EXPECT_EQ(FitSpectra(3).nchan, 151);
    EXPECT_EQ(NumFitSpectra, 2);
    forms::Forms::reset();

    sample({P, G});
    pigeResult("runf0302.dat");
    plotfit& v = open();
    EXPECT_EQ(v.Combo1.ListCount(), 1);
    EXPECT_EQ(v.Combo3.ListCount(), 0);
    EXPECT_FALSE(v.Combo3.Enabled());
    EXPECT_FALSE(v.Label13.Enabled());
}

// The PIXE chooser's keys and label (the particle choosers' keys: KeysStepTheChoosersOfOneSpectrum).
TEST_F(PlotfitRecords, KeysStepThePIXEChooser) {
    sample({P, P, P, X, X});
    for (const char* n : {"runf0304.dat", "runf0305.dat"})
        write(n, "QVR\nb\ns\nf\ng\nelement data error fit\nSi K: 5 1 4\n");
    plotfit& w = open();
    w.Combo3.setEnabled(false);  // no PIXE read on the steps
    w.Combo3.setListIndex(1);
    int key = 14;
    w.Combo3_KeyPress(key);
    EXPECT_EQ(w.Combo3.ListIndex(), 0);
    // Shift+click on the PIXE label steps its chooser.
    w.Label13_MouseDown(forms::vbLeftButton, forms::vbShiftMask);
    EXPECT_EQ(w.Combo3.ListIndex(), 1);
    w.Label13_MouseDown(forms::vbRightButton, forms::vbShiftMask);
    EXPECT_EQ(w.Combo3.ListIndex(), 0);
}

TEST_F(PlotfitRecords, MissingPIXEResultStillShowsTheNewSample) {
    sample({P, X});
    user.boxes.answerBox(vb::vbOK, "runf0302.dat appears not to exist.");
    plotfit& w = open();
    EXPECT_EQ(FitSpectra(1).nchan, -1);
    EXPECT_EQ(FitSpectra(0).nchan, 100);
    // The next sample: its particle spectrum is read although its PIXE result is missing.
    write(PlotFit::FitFileName(3, 1), fittedFile(50, 1));
    const int before = drawings;
    user.boxes.answerBox(vb::vbOK, "runf0302.dat appears not to exist.");
    w.Command7_Click();
    EXPECT_EQ(FitSpectra(0).nchan, 50);
    EXPECT_EQ(FitSpectra(1).nchan, -1);
    EXPECT_FALSE(FitSpectra(1).Data.dimensioned());
    EXPECT_EQ(NumFitSpectra, 1);
    EXPECT_GT(drawings, before);
}

TEST_F(PlotfitRecords, StartUpLoadOnlyPlacesTheWindow) {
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

}  // namespace
