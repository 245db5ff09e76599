// The spectra plot's hand controls on the demo's measured gold-on-silicon spectrum (ausi.dat,
// ausi170.geo) and on flat spectra: zoom, log and Apply, the cursor read-out and surface
// mass, RoI clicks, normalisation to charge and to a RoI with "Set", printing to PDF, copy,
// the font dialog, the kept state, Exit and Refresh, and a screenshot after a zoom.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/geo_calculators.hpp"
#include "frontend/geometry/windows/calibration.hpp"
#include "frontend/main/element_data.hpp"
#include "frontend/main/element_table.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/session.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/plots/spectra_view.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/plots/windows/rois.hpp"
#include "frontend/plots/windows/tests/viewer_test_setup.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/clipboard.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Mod;

class SpectraControls : public viewertest::ViewerWindowTest {
  protected:
    void SetUp() override {
        ViewerWindowTest::SetUp();
        // The demo's run our engine made: its measured spectrum and its structure, which the
        // test's own batches name as well.
        copyExampleRun("rbs-au-si");
        // The plot's font, axes and curve styles as a user sets them in the style dialogs.
        SpectraFont = PlotFont{"DejaVu Sans", 8, false, false, false, false};
        SpectraAxes.Legend = true;
        SpectraAxes.AxesWidth = 2;
        SpectraAxes.SymbolSpacing = 1;
        for (int s = 0; s < 3; ++s) {
            SpectraStyles(s).LineStyle = 0;
            SpectraStyles(s).Symbol = 6;
            SpectraStyles(s).LineWidth = 1;
            SpectraStyles(s).Shown = true;
        }
        SpectraStyles(0).Colour = static_cast<std::uint32_t>(forms::RGB(255, 0, 0));
        SpectraStyles(1).Colour = static_cast<std::uint32_t>(forms::RGB(0, 0, 255));
        forms::Printer().setFileName("");
    }
    void TearDown() override {
        forms::Printer().setFileName("");
        ViewerWindowTest::TearDown();
    }

    // One more spectrum of the batch's one sample (the first line names its structure).
    void associate(const std::string& data, const std::string& geo, float charge) {
        std::ostringstream line;
        line << data << " " << charge << " " << geo << (batch.empty() ? " ausi" : "");
        batch.push_back(line.str());
    }
    void demoSpectrum() { associate("ausi.dat", "ausi170", 10); }
    // A format-0 spectrum of 512 channels holding `value` each.
    void flatSpectrum(const std::string& name, float value, float charge) {
        writeFlatSpectrum(name, value);
        associate(name, "flat", charge);
    }
    // The demo's counts as the file holds them: channel k on line 14 + k.
    std::vector<double> demoCounts() const {
        std::ifstream in(dir / "ausi.dat");
        std::string line;
        std::vector<double> c;
        for (int i = 1; std::getline(in, line); ++i)
            if (i >= 14) c.push_back(std::atof(line.c_str()));
        return c;
    }
    // The batch opened through Batch > OpenBatch (the example's own when it is the demo's
    // spectrum alone) and the plot shown by the toolbar key; later, the key again.
    Plotspectra& open() {
        if (opened) {
            press("spec");
            return forms::the<Plotspectra>();
        }
        opened = true;
        if (batch == std::vector<std::string>{"ausi.dat 10 ausi170 ausi"}) return showExample();
        return showBatch(batch);
    }
    Plotspectra& showExample() {
        chooseBatch("ausi.spc");
        press("spec");
        return forms::the<Plotspectra>();
    }

    std::vector<std::string> batch;
    bool opened = false;
};

TEST_F(SpectraControls, ZoomButtonsLogAndScreenshot) {
    demoSpectrum();
    Plotspectra& w = open();
    Xmin = 0;
    Xmax = 2048;
    driver.click(w.Command1);  // "x->" stops at 2048
    EXPECT_FLOAT_EQ(Xmin, 0);
    EXPECT_FLOAT_EQ(Xmax, 2048);
    driver.click(w.Command6);  // "x*2"
    EXPECT_FLOAT_EQ(Xmax, 4096);
    EXPECT_EQ(w.Text1.Text(), " 4096");
    EXPECT_EQ(w.Text2.Text(), " 0");
    Xmin = 500;
    Xmax = 700;
    driver.click(w.Command2);  // "<-x"
    EXPECT_FLOAT_EQ(Xmin, 400);
    EXPECT_FLOAT_EQ(Xmax, 600);
    Xmin = 0;
    Xmax = 20000;
    driver.click(w.Command6);  // beyond 16-bit channels: unchanged, still usable
    EXPECT_FLOAT_EQ(Xmax, 20000);

    w.AutoRange = true;
    Ymax = 3;
    driver.click(w.Command3);
    EXPECT_FLOAT_EQ(Ymax, 2);
    EXPECT_FALSE(w.AutoRange);
    driver.click(w.Command4);
    EXPECT_FLOAT_EQ(Ymax, 4);
    w.Command3.MouseMove(0, 0, 1, 1);
    const std::string tip = w.Command3.ToolTipText();
    EXPECT_EQ(tip.substr(tip.size() - 23), "Auto-ranging is now OFF");

    Ymax = 0;
    driver.click(w.Command11);
    EXPECT_FLOAT_EQ(Ymax, 10);
    EXPECT_EQ(w.Command11.Caption(), "lin(y)");
    Ymax = 20;
    driver.click(w.Command11);
    EXPECT_FLOAT_EQ(Ymax, 1);
    EXPECT_EQ(w.Command11.Caption(), "log(y)");

    // The gold edge zoomed: channels 600 to 1000 with their own counts range.
    w.AutoRange = false;
    Xmin = 500;
    Xmax = 1100;
    driver.click(w.Command5);  // "x/2": width 300 about channel 800
    EXPECT_FLOAT_EQ(Xmin, 650);
    EXPECT_FLOAT_EQ(Xmax, 950);
    w.Text3.setText("");
    driver.click(w.Command8);  // blank Ymax: auto-ranging over the zoomed window
    EXPECT_TRUE(w.AutoRange);
    double peak = 0;
    const std::vector<double> c = demoCounts();
    for (int k = 650; k <= 950; ++k) peak = std::max(peak, c[static_cast<std::size_t>(k)]);
    EXPECT_FLOAT_EQ(Ymax, static_cast<float>(std::floor(1.3 * peak)));
    w.Picture1_MouseMove(0, 0, 885 + 20.5f * w.ChanWidth, 2000);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plotspectra_zoom.png").empty());
}

TEST_F(SpectraControls, ApplyBoxes) {
    demoSpectrum();
    Plotspectra& w = open();
    w.Text1.setText("100");
    w.Text2.setText("3000");
    w.Text3.setText("0");
    w.Text5.setText("0");
    driver.click(w.Command8);
    EXPECT_FLOAT_EQ(Xmin, 100);
    EXPECT_FLOAT_EQ(Xmax, 2560);
    EXPECT_EQ(w.Text1.Text(), " 2560");
    EXPECT_EQ(w.Text2.Text(), " 100");
    EXPECT_FLOAT_EQ(Ymax, 1);
    EXPECT_FALSE(w.AutoRange);
}

TEST_F(SpectraControls, CursorReadoutAndSurfaceMass) {
    demoSpectrum();
    flatSpectrum("short.dat", 7, 10);
    Plotspectra& w = open();
    Xmin = 0;
    Xmax = 512;
    w.ChanWidth = 8;
    w.Picture1_MouseMove(0, 0, 968, 2000);
    EXPECT_EQ(w.Label3.Caption(), " 10");
    EXPECT_EQ(w.Label10(0).Caption(), "Chan:  10");
    const std::vector<double> c = demoCounts();
    EXPECT_FLOAT_EQ(std::stof(w.Label10(1).Caption()), static_cast<float>(c[10]));
    EXPECT_EQ(w.Label10(2).Caption(), " 7");
    w.Picture1_MouseMove(0, 0, 500, 2000);
    EXPECT_EQ(w.Label3.Caption(), " 0");

    // Channel 500 of gain 2 keV is at half the beam energy: K = 0.5.
    w.Picture1_MouseMove(0, 0, 885 + 500 * 8 + 3, 2000);
    EXPECT_EQ(w.Label10(0).Caption(), "Chan:  500");
    const double K = 0.5, th = 170 * 3.14159 / 180;
    const double mass = SpecView[0].IonMass * (K - 2 * std::sqrt(K) * std::cos(th) + 1) / (1 - K);
    EXPECT_NEAR(SpecView[0].IonMass, 4.0026, 1e-3);
    EXPECT_NEAR(std::stod(w.Label12(1).Caption()), mass, 1e-4);
    // Beyond the flat spectrum's 512 channels it reads its last one; the channel stays.
    w.Picture1_MouseMove(0, 0, 885 + 600 * 8 + 3, 2000);
    EXPECT_EQ(w.Label10(0).Caption(), "Chan:  600");
    EXPECT_EQ(w.Label10(2).Caption(), " 7");
    // At channel 1200 the flat spectrum has lowered the channel to its last, 512, for the
    // mass too.
    w.Picture1_MouseMove(0, 0, 885 + 1200 * 8 + 3, 2000);
    const double k511 = 512 * 2.0 / 2000;
    EXPECT_NEAR(std::stod(w.Label12(1).Caption()),
                SpecView[0].IonMass * (k511 - 2 * std::sqrt(k511) * std::cos(th) + 1) / (1 - k511),
                1e-4);
}

TEST_F(SpectraControls, LeftClicksSetRoIBounds) {
    demoSpectrum();
    Plotspectra& w = open();
    Xmin = 0;
    w.ChanWidth = 8;
    w.Picture1_MouseDown(1, 0, 885 + 8 * 100.5f, 2000);  // 100.5: the even neighbour 100
    EXPECT_EQ(RoIChannels(1), 100);
    ROIs& r = forms::the<ROIs>();
    EXPECT_EQ(r.Text4(0).BackColor(), forms::vbWhite);
    EXPECT_EQ(r.Text4(1).BackColor(), forms::vbYellow);
    EXPECT_EQ(r.Text4(0).Text(), "100");
    EXPECT_NE(RoIOn(0), 0);
    w.Picture1_MouseDown(1, 0, 885 + 8 * 3000, 2000);  // right of channel 2048
    EXPECT_EQ(RoINextBound, 2);
    for (int i = 0; i < 10; ++i) w.Picture1_MouseDown(1, 0, 885 + 8 * 50, 2000);
    EXPECT_EQ(RoINextBound, 12);
    w.Picture1_MouseDown(1, 0, 885 + 8 * 77, 2000);  // the thirteenth click: slot 1 again
    EXPECT_EQ(RoINextBound, 1);
    EXPECT_EQ(RoIChannels(1), 77);
    // A real click on the picture, at its middle.
    driver.clickAt(w.Picture1, static_cast<int>(w.Picture1.Width() / 30),
                   static_cast<int>(w.Picture1.Height() / 30));
    EXPECT_EQ(RoINextBound, 2);
}

TEST_F(SpectraControls, RightClickAndCalibrationButtonReachTheTool) {
    demoSpectrum();
    demoSpectrum();  // a second association of the same files
    std::vector<double> channels;
    std::vector<int> shown;
    calibrationLinks().RightClick = [&](double c) { channels.push_back(c); };
    calibrationLinks().Show = [&](int s) { shown.push_back(s); };
    Plotspectra& w = open();
    EXPECT_TRUE(w.Command13.Enabled());
    Xmin = 0;
    w.ChanWidth = 8;
    w.Picture1_MouseDown(2, 0, 885 + 8 * 123.456f, 2000);
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_NEAR(channels[0], 123.456, 1e-3);  // not rounded
    EXPECT_TRUE(shown.empty());               // the load's choice opens nothing
    driver.select(w.Combo2, 1);
    EXPECT_EQ(shown, std::vector<int>{1});
    driver.click(w.Command13);
    EXPECT_EQ(shown, (std::vector<int>{1, 1}));
    calibrationLinks() = CalibrationLinks{};
}

TEST_F(SpectraControls, TheCalibrationButtonOpensTheToolAndARightClickFillsItsRow) {
    demoSpectrum();
    Plotspectra& w = open();
    ASSERT_TRUE(w.Command13.Enabled());
    driver.click(w.Command13);
    ASSERT_TRUE(forms::isLoaded<CalibrationForm>());
    EXPECT_EQ(CalibSpectrum, 0);
    CalibrationForm& tool = forms::the<CalibrationForm>();
    int row = -1;
    for (int i = 0; i < 6 && row < 0; ++i)
        if (tool.Check3(i).Value() == 1) row = i;
    ASSERT_GE(row, 0) << "the tool offers a ticked row";
    Xmin = 0;
    w.ChanWidth = 8;
    w.Picture1_MouseDown(2, 0, 885 + 8 * 250.5f, 2000);
    EXPECT_NEAR(std::stod(tool.Text6(row).Text()), 250.5, 1e-6);
}

TEST_F(SpectraControls, NormaliseToChargeAndToRoIThenSet) {
    flatSpectrum("a.dat", 100, 10);
    flatSpectrum("b.dat", 400, 20);
    Plotspectra& w = open();
    driver.click(w.Command7);
    EXPECT_EQ(w.Command7.Caption(), "Raw Data");
    EXPECT_FLOAT_EQ(SpecView[0].Scale, 1);
    EXPECT_FLOAT_EQ(SpecView[1].Scale, 0.5f);
    driver.click(w.Command7);
    EXPECT_EQ(w.Command7.Caption(), "Normalise");
    EXPECT_FLOAT_EQ(SpecView[1].Scale, 1);
    driver.click(w.Command7);

    // "Set" while the sums are those of RoI 0 (the load's) but RoI 2 is chosen: refused.
    w.Combo1.setEnabled(false);
    w.Combo1.setListIndex(2);
    w.Combo1.setEnabled(true);
    driver.boxes.answerBox(vb::vbOK, "RoI sums not computed");
    driver.click(w.Command12(1));
    ASSERT_EQ(driver.boxes.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes.boxes[0].title, "PlotSpectra.Set");
    EXPECT_FLOAT_EQ(Samples[1].Spectra[1].Charge, 20);

    // RoI 2 over channels 19 to 10 (given in reverse): sums 10 x 100 and 10 x 400.
    RoIChannels(5) = 19;
    RoIChannels(6) = 10;
    driver.click(w.Command12(0));
    EXPECT_EQ(w.Command12(0).Caption(), "Norm to RoI:");
    EXPECT_EQ(
        w.Command12(0).ToolTipText(),
        "All the spectra will be displayed normalised to the selected RoI and collected charge of "
        "the first spectrum");
    EXPECT_DOUBLE_EQ(SpecView[0].RoISum, 1000);
    EXPECT_DOUBLE_EQ(SpecView[1].RoISum, 4000);
    EXPECT_FLOAT_EQ(SpecView[0].Scale, 1);
    EXPECT_FLOAT_EQ(SpecView[1].Scale, 0.25f);

    const std::string before = BatchUnsaved;
    driver.click(w.Command12(1));
    EXPECT_EQ(view().listItem(ListId::List5, 0), "10");
    EXPECT_EQ(view().listItem(ListId::List5, 1), "40");
    EXPECT_FLOAT_EQ(Samples[1].Spectra[1].Charge, 40);
    EXPECT_FLOAT_EQ(SpecView[1].Charge, 40);
    EXPECT_EQ(BatchUnsaved, before);  // the batch is not marked

    // No RoI chosen: RoI 0.
    w.Combo1.setEnabled(false);
    w.Combo1.setListIndex(-1);
    w.Combo1.setEnabled(true);
    w.CalcRoINorm();
    EXPECT_EQ(w.Combo1.Text(), "RoI0");

    w.Text4.setText("abc");
    w.Check4_Click();
    EXPECT_EQ(w.Text4.Text(), "10");
}

TEST_F(SpectraControls, PrintsToPdfAndRefusesWithoutPrinter) {
    demoSpectrum();
    Plotspectra& w = open();
    // No printer chosen: the printer dialog asks for the file, and the user cancels it.
    driver.boxes.answerPrinter(std::nullopt);
    driver.boxes.answerBox(vb::vbOK, "Printer error");
    w.mnuprintpage_Click();
    ASSERT_EQ(driver.boxes.boxes.size(), 1u);
    EXPECT_EQ(driver.boxes.boxes[0].prompt, "Printer error:  probably no printer defined");
    EXPECT_EQ(driver.boxes.boxes[0].title, "PlotSpectra.mnuPrintPage");

    const fs::path pdf = dir / "plot.pdf";
    forms::Printer().setFileName(pdf.string());
    PrintLayout = 5;
    w.LogY = true;  // the printout still draws the raw counts
    std::vector<forms::Primitive> drawn;
    forms::Printer().record(&drawn);
    w.findMenu("mnuFile")->find("mnuprintpage")->choose();
    forms::Printer().record(nullptr);
    EXPECT_FLOAT_EQ(forms::Printer().ScaleLeft(), -100);
    EXPECT_FLOAT_EQ(forms::Printer().ScaleTop(), -100);
    EXPECT_FLOAT_EQ(forms::Printer().ScaleWidth(), 6200);
    EXPECT_FLOAT_EQ(forms::Printer().ScaleHeight(), 5200);
    int axesLines = 0, curveLines = 0;
    bool counts = false, logTitle = false;
    for (const forms::Primitive& p : drawn) {
        if (p.kind == forms::Primitive::Line && p.color == forms::vbBlack &&
            p.drawWidth == 2 * SpectraAxes.AxesWidth)
            ++axesLines;
        // Twice the curve's width (the legend's sample keeps the screen's).
        if (p.kind == forms::Primitive::Line && p.color == forms::RGB(255, 0, 0) &&
            p.drawWidth == 2)
            ++curveLines;
        if (p.kind == forms::Primitive::Text && p.text == "Counts") counts = true;
        if (p.kind == forms::Primitive::Text && p.text == "Ln(Counts)") logTitle = true;
    }
    EXPECT_GT(axesLines, 10);
    EXPECT_GT(curveLines, 1000);
    EXPECT_TRUE(counts);
    EXPECT_FALSE(logTitle);
    EXPECT_FALSE(forms::Printer().printing());  // the document was ended
    ASSERT_TRUE(fs::exists(pdf));
    std::ifstream in(pdf, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    const std::string cmd =
        "pdftoppm -r 30 -png '" + pdf.string() + "' '" + (dir / "page").string() + "'";
    if (std::system(cmd.c_str()) == 0) {
        EXPECT_TRUE(fs::exists(dir / "page-1.png") || fs::exists(dir / "page-01.png"));
    }

    PrintLayout = 4;
    w.mnuprintpage_Click();
    EXPECT_FLOAT_EQ(forms::Printer().ScaleLeft(), -6600);
    EXPECT_FLOAT_EQ(forms::Printer().ScaleTop(), -5100);
}

// The printout draws every curve in its own style, the curves after the 21st too (their
// slots lie behind the two overlays' slots).
TEST_F(SpectraControls, ThePrintoutKeepsEachOfManyCurvesStyle) {
    constexpr int kCurves = 25;
    for (int k = 0; k < kCurves; ++k)
        flatSpectrum("flat" + std::to_string(k) + ".dat", 10.0f + 5.0f * static_cast<float>(k), 10);
    std::vector<std::uint32_t> colours;
    for (int k = 0; k < kCurves; ++k) {
        CurveStyle& c = SpectraCurveStyle(k);
        c.Colour = static_cast<std::uint32_t>(forms::RGB(10 * k, 255 - 10 * k, 128));
        c.LineStyle = 0;
        c.Symbol = 1;
        c.LineWidth = 1;
        c.Shown = true;
        colours.push_back(c.Colour);
    }
    Plotspectra& w = open();
    const fs::path pdf = dir / "many.pdf";
    forms::Printer().setFileName(pdf.string());
    std::vector<forms::Primitive> drawn;
    forms::Printer().record(&drawn);
    w.findMenu("mnuFile")->find("mnuprintpage")->choose();
    forms::Printer().record(nullptr);
    std::vector<int> lines(kCurves, 0);
    for (const forms::Primitive& p : drawn) {
        if (p.kind != forms::Primitive::Line || p.drawWidth != 2) continue;
        for (int k = 0; k < kCurves; ++k)
            if (static_cast<unsigned>(p.color) == colours[static_cast<std::size_t>(k)])
                ++lines[static_cast<std::size_t>(k)];
    }
    for (int k = 0; k < kCurves; ++k)
        EXPECT_GT(lines[static_cast<std::size_t>(k)], 100) << "curve " << k + 1;
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "plotspectra_many_curves.png").empty());
}

TEST_F(SpectraControls, CopyFontAndKeptState) {
    demoSpectrum();
    Plotspectra& w = open();
    vb::MemoryClipboard& clip = static_cast<vb::MemoryClipboard&>(vb::clipboard());
    w.mnuCopy_Click();
    const vb::Picture& pic = clip.picture();
    ASSERT_GT(pic.width, 0);
    int red = 0;
    for (std::uint32_t p : pic.pixels)
        if ((p & 0xFFFFFFu) == 0xFF0000u) ++red;
    EXPECT_GT(red, 100);  // the red curve

    driver.boxes.answerFont(std::nullopt);
    w.mnuFont_Click();
    EXPECT_EQ(SpectraFont.Name, "DejaVu Sans");
    vb::FontSpec f;
    f.name = "DejaVu Serif";
    f.size = 14;
    f.bold = true;
    driver.boxes.answerFont(f);
    driver.click(w.Label11(2));
    EXPECT_EQ(SpectraFont.Name, "DejaVu Serif");
    EXPECT_EQ(SpectraFont.Size, 14);
    EXPECT_TRUE(SpectraFont.Bold);
    EXPECT_EQ(w.Picture1.Font().Name, "DejaVu Serif");

    w.LogY = true;
    w.Normflag = true;
    w.NormToRoI = true;
    w.Text4.setText("25");
    w.NormCharge = 25;
    w.AutoRange = false;
    w.setLeft(1234);
    SpectraShown(0) = 0;
    FitStyles(0).Shown = true;
    driver.click(w.Command9);  // Exit
    EXPECT_FALSE(forms::isLoaded<Plotspectra>());
    EXPECT_FALSE(FitStyles(0).Shown);
    EXPECT_FALSE(WindowRect(Win::Plotspectra).Open);
    EXPECT_EQ(WindowRect(Win::Plotspectra).Left, 1234);
    Plotspectra& again = open();
    EXPECT_TRUE(again.LogY);
    EXPECT_TRUE(again.Normflag);
    EXPECT_TRUE(again.NormToRoI);
    EXPECT_FLOAT_EQ(again.NormCharge, 25);
    EXPECT_EQ(again.Command12(0).Caption(), "Norm to RoI:");
}

TEST_F(SpectraControls, RefreshFromTheMainWindowAndMenus) {
    demoSpectrum();
    Plotspectra& w = open();
    ASSERT_TRUE(ResultWindowRefresh(Win::Plotspectra).refresh);
    RefreshResultWindows();
    EXPECT_TRUE(forms::isLoaded<ROIs>());  // the RoI boxes were recomputed
    EXPECT_TRUE(w.Visible());
    // The open-spectrum, save and print-layout dialogs have landed; their entries and the close
    // entry work.
    for (const char* m : {"mnuOpenFile", "mnuCloseFile", "mnuSave", "mnuprint"})
        EXPECT_TRUE(w.findMenu("mnuFile")->find(m)->Enabled()) << m;
    EXPECT_TRUE(w.findMenu("mnuOptions")->find("mnuplot")->Enabled());
    EXPECT_TRUE(w.Label11(1).Enabled());
    EXPECT_EQ(w.findMenu("mnuFile")->find("mnuSaveIni")->Shortcut(), "Ctrl+W");
    w.findMenu("mnuTools")->find("mnuROIs")->choose();
    EXPECT_TRUE(forms::the<ROIs>().Visible());
    // Save, then open the settings file of the data directory.
    driver.boxes.answerBox(vb::vbYes, "Storing redimensions");
    w.mnuSaveIni_Click();
    EXPECT_TRUE(fs::exists(dir / "talvo.ini"));
    SpectraFont.Name = "changed";
    w.mnuOpenIni_Click();
    EXPECT_EQ(SpectraFont.Name, "DejaVu Sans");
}

}  // namespace
