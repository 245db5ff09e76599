// The polynomial windows driven with the spectra viewer showing our engine's demo spectrum
// (ausi.dat with ausi170.geo, format 8, gain 2 keV): fits over ticked RoIs against closed
// forms, the pile-up estimate against its sum rule, the coefficients window's Apply and
// "Save:", and the fit plot's twins on the engine's fitted-spectrum file.

#include "frontend/tools/windows/polyfit_windows.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/geometry/advanced_geometry.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/plots/windows/filemath.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/run/change_dir.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/tools/windows/tests/dialog_test_kit.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Mod;

class PolyWindows : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        copyExampleRun("rbs-au-si");
        start();
        SpectraFont = PlotFont{"Arial", 10, false, false, false, false};
        SpectraAxes.Legend = true;
        SpectraAxes.AxesWidth = 2;
        SpectraAxes.SymbolSpacing = 1;
        // The counts of ausi.dat: one a line after 13 head lines, channel 1 first as the
        // engine numbers them (entry 0 stands for no channel).
        std::ifstream in(fs::path(data) / "ausi.dat");
        std::string l;
        for (int i = 0; i < 13; ++i) std::getline(in, l);
        counts.push_back(0);
        while (std::getline(in, l)) counts.push_back(std::stod(l));
    }
    // The example's batch opened and its spectrum shown by the key "spec".
    Plotspectra& viewer() {
        chooseBatch("ausi.spc");
        press("spec");
        return forms::the<Plotspectra>();
    }
    void roi(int k, int a, int b) {
        RoIChannels(2 * k + 1) = static_cast<std::int16_t>(a);
        RoIChannels(2 * k + 2) = static_cast<std::int16_t>(b);
    }
    // The least-squares line through the counts of channels lo..hi.
    std::pair<double, double> line(int lo, int hi) const {
        double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (int c = lo; c <= hi; ++c) {
            const double y = counts[static_cast<std::size_t>(c)];
            n += 1, sx += c, sy += y, sxx += double(c) * c, sxy += c * y;
        }
        const double b = (n * sxy - sx * sy) / (n * sxx - sx * sx);
        return {(sy - b * sx) / n, b};
    }
    std::vector<std::string> lines(const std::string& name) const {
        std::ifstream in(fs::path(data) / name);
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    std::vector<double> counts;
};

TEST_F(PolyWindows, FitsOverTickedRoIsFromTheViewersMenu) {
    Plotspectra& w = viewer();
    ShowFileMath();
    forms::Menu* entry = w.findMenu("mnuTools")->find("mnupolyfit");
    ASSERT_TRUE(entry->Enabled());
    entry->choose();
    ASSERT_TRUE(forms::isLoaded<Polyfit>());
    Polyfit& p = forms::the<Polyfit>();
    EXPECT_EQ(p.Caption(), "Polynomial Fit");
    EXPECT_EQ(p.Option1(0).Caption(), "ausi.dat");
    EXPECT_TRUE(p.Option1(0).Value());
    for (int i = 1; i <= 6; ++i) EXPECT_FALSE(p.Option1(i).Enabled()) << i;
    EXPECT_TRUE(p.Option2(3).Value()) << "Third at first";
    EXPECT_EQ(p.Option2(5).Caption(), "Pile-Up");
    EXPECT_FLOAT_EQ(p.Frame3.Height(), 285);
    EXPECT_FALSE(p.Text1.Visible());

    driver.boxes.answerBox(vb::vbOK, "Select at least one ROI");
    driver.click(p.Command1);
    EXPECT_EQ(driver.boxes.boxes.back().title, "Oops");
    EXPECT_FALSE(forms::isLoaded<PolyCoefs>()) << "nothing changes";

    // The Si plateau, channels 200 to 300: order 0 gives the mean, order 1 the line.
    roi(0, 300, 200);
    driver.click(p.Check1(0));
    driver.click(p.Option2(0));
    driver.click(p.Command1);
    ASSERT_TRUE(forms::isLoaded<PolyCoefs>());
    double mean = 0;
    for (int c = 200; c <= 300; ++c) mean += counts[static_cast<std::size_t>(c)];
    mean /= 101;
    EXPECT_NEAR(PolyCoef(0), mean, 1e-4 * mean);
    EXPECT_EQ(PolyCoef(1), 0.0f);
    PolyCoefs& coefs = forms::the<PolyCoefs>();
    EXPECT_EQ(coefs.Text1(0).Text(), vb::Str(PolyCoef(0)));
    EXPECT_TRUE(SpectraStyles(22).Shown);
    EXPECT_EQ(PolyFitName, "Poly-Fit");
    EXPECT_FALSE(PolyFitFixed);
    EXPECT_FLOAT_EQ(PolyFitCharge, 10);
    FileMath& math = forms::the<FileMath>();
    EXPECT_EQ(math.Option1(7).Caption(), "Polynomial Fit");
    EXPECT_TRUE(math.Option3(7).Enabled());

    driver.click(p.Option2(1));
    driver.click(p.Command1);
    const auto [a0, a1] = line(200, 300);
    EXPECT_NEAR(PolyCoef(0), a0, 1e-4 * std::fabs(a0));
    EXPECT_NEAR(PolyCoef(1), a1, 1e-4 * std::fabs(a1) + 1e-6);
    EXPECT_EQ(&coefs, &forms::the<PolyCoefs>()) << "the same coefficients window";
    EXPECT_EQ(coefs.Text1(1).Text(), vb::Str(PolyCoef(1)));
    EXPECT_EQ(coefs.Text1(2).Text(), " 0");
    w.Check4_Click();
    EXPECT_FALSE(forms::testkit::saveScreenshot(p, "polyfit-window.png").empty());
    EXPECT_FALSE(forms::testkit::saveScreenshot(coefs, "polycoefs-window.png").empty());
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "polyfit-viewer.png").empty());

    // Exit of the viewer closes both.
    driver.click(w.Command9);
    EXPECT_FALSE(forms::isLoaded<Polyfit>());
    EXPECT_FALSE(forms::isLoaded<PolyCoefs>());
}

TEST_F(PolyWindows, PileUpEstimateKeepsItsSumRule) {
    viewer();
    ToolsWindows::ShowPolyfit();
    Polyfit& p = forms::the<Polyfit>();
    PolyCoefs& boxes = forms::the<PolyCoefs>();
    const char* texts[] = {"200", "7", "0", "0", "0"};
    for (int i = 0; i < 5; ++i) boxes.Text1(i).setText(texts[i]);
    driver.click(p.Option2(5));
    EXPECT_FLOAT_EQ(p.Frame3.Height(), 1245);
    EXPECT_TRUE(p.Text1.Visible());
    EXPECT_EQ(p.Text3.Text(), "0");
    EXPECT_EQ(p.Text2.Text(), "1.2");
    EXPECT_EQ(p.Text1.Text(), vb::Str(SpecView[0].LiveTime));
    EXPECT_FLOAT_EQ(SpecView[0].LiveTime, 1000);
    EXPECT_FALSE(forms::testkit::saveScreenshot(p, "polyfit-pileup-window.png").empty());
    driver.click(p.Command1);
    ASSERT_TRUE(PolyFitFixed);
    EXPECT_EQ(PolyFitName, "Pile-Up");
    EXPECT_EQ(PolyCoef(1), 7.0f) << "the coefficients are not touched";
    // Sum over channels of YSum/LT x F 1e-6 (r conv - y) with r = YSum / (2 ConvSum):
    // -F 1e-6 YSum^2 / (2 LT), YSum the counts of the spectrum.
    double ySum = 0;
    for (double y : counts) ySum += y;
    double total = 0;
    for (int c = 0; c <= 2048; ++c) total += PolyFitCurve(c);
    const double want = -1.2e-6 * ySum * ySum / (2 * 1000);
    EXPECT_NEAR(total, want, 1e-4 * std::fabs(want));

    // Save writes the estimate; Apply gives the polynomial back.
    PolyCoefs& coefs = forms::the<PolyCoefs>();
    coefs.Text2.setText("pile.dat");
    coefs.Command2_Click();
    const auto saved = lines("pile.dat");
    ASSERT_EQ(saved.size(), 5u + 8u + 2048u) << "code 8 of the viewer's spectrum";
    EXPECT_EQ(saved[0], "coef 0   200");
    // The file's first value is channel 1.
    EXPECT_NEAR(vb::Val(saved[13 + 100]), PolyFitCurve(101), 1e-6 * std::fabs(PolyFitCurve(101)) + 1e-12);
    coefs.Text1(1).setText("0");
    for (int i = 2; i < 5; ++i) coefs.Text1(i).setText("0");
    coefs.Command3_Click();
    EXPECT_FALSE(PolyFitFixed);
    EXPECT_EQ(PolyFitName, "Poly-Fit");

    // Refusals.
    p.Text1.setText("");
    driver.boxes.answerBox(vb::vbOK, "Live Time must be > 0");
    driver.click(p.Command1);
    EXPECT_EQ(driver.boxes.boxes.back().title, "Pile-Up Failed");
    p.Text1.setText("300");
    p.Text2.setText("x");
    driver.boxes.answerBox(vb::vbOK, "Factor must be a number");
    driver.click(p.Command1);
    EXPECT_FALSE(PolyFitFixed) << "nothing changed";
}

TEST_F(PolyWindows, CoefficientsWindowChecksAndSavesThePolynomialAtEveryChannel) {
    viewer();
    forms::the<Plotspectra>().findMenu("mnuTools")->find("mnuaddpoly")->choose();
    ASSERT_TRUE(forms::isLoaded<PolyCoefs>());
    PolyCoefs& c = forms::the<PolyCoefs>();
    EXPECT_EQ(c.Caption(), "Polynomial Coefficients");
    EXPECT_EQ(c.BackColor(), vb::RGB(255, 192, 192));
    EXPECT_EQ(c.Text1(0).Text(), "200");
    EXPECT_FLOAT_EQ(PolyCoef(0), 200) << "the first box counts from the start";
    c.Text2.setText("poly.dat");
    driver.boxes.answerBox(vb::vbOK, "Some coefficients are blank. Please enter values");
    driver.click(c.Command2);
    EXPECT_EQ(driver.boxes.boxes.back().title, "PolyCoefs - illegal input");
    EXPECT_FALSE(exists("poly.dat"));
    c.Text1(1).setText("-2");
    c.Text1(2).setText(".5");
    c.Text1(3).setText("0");
    c.Text1(4).setText("abc");
    driver.boxes.answerBox(vb::vbOK, "Some coefficients are blank");
    driver.click(c.Command3);
    c.Text1(4).setText("1E-10");
    driver.click(c.Command3);
    EXPECT_TRUE(SpectraStyles(22).Shown);
    // Only part of the spectrum in view: the file still holds the polynomial everywhere.
    Xmin = 100;
    Xmax = 400;
    forms::the<Plotspectra>().Check4_Click();
    driver.click(c.Command2);
    auto saved = lines("poly.dat");
    ASSERT_EQ(saved.size(), 5u + 8u + 2048u);
    EXPECT_EQ(saved[1], "coef 1  -2");
    EXPECT_EQ(saved[4], "coef 4   1E-10");
    for (int ch : {0, 50, 100, 401, 1500, 2047}) {
        const double x = ch + 1;  // the file's first value is channel 1
        const double want = 200 - 2 * x + 0.5 * x * x + 1e-10 * x * x * x * x;
        EXPECT_NEAR(vb::Val(saved[13 + static_cast<std::size_t>(ch)]), want, 1e-6 * std::fabs(want)) << ch;
    }
    // An existing file is asked about.
    driver.boxes.answerBox(vb::vbCancel, "Over write poly.dat?");
    driver.click(c.Command2);
    EXPECT_EQ(driver.boxes.boxes.back().title, "Please Check");
}

TEST_F(PolyWindows, NoAssociatedSpectrumLeavesNoFile) {
    ToolsWindows::ShowPolyCoefs();
    PolyCoefs& c = forms::the<PolyCoefs>();
    for (int i = 1; i < 5; ++i) c.Text1(i).setText("0");
    c.Text2.setText("none.dat");
    driver.boxes.answerBox(vb::vbOK, "File write error");
    driver.click(c.Command2);
    EXPECT_FALSE(exists("none.dat"));
}

TEST_F(PolyWindows, FitPlotTwinsOnTheEnginesFittedSpectrum) {
    // The example's data and fit plot, from the key "Fit".
    chooseBatch("ausi.spc");
    press("Fit");
    ASSERT_EQ(NumFitSpectra, 1);
    ToolsWindows::ShowPolyfitFit();
    Polyfit_Fit& p = forms::the<Polyfit_Fit>();
    EXPECT_EQ(p.Option1(0).Caption(), "ausf0101.dat expt");
    EXPECT_EQ(p.Option1(1).Caption(), "ausf0101.dat fit");
    EXPECT_FALSE(p.Option1(2).Enabled());
    EXPECT_FALSE(p.Option1(12).Enabled());
    EXPECT_EQ(p.Option2.Count(), 5);
    FitRoIChannels(1) = 250;
    FitRoIChannels(2) = 200;
    driver.click(p.Check1(0));
    p.Option1(1).setValue(true);
    driver.click(p.Option2(0));
    ASSERT_EQ(p.SourceOption(), 1);
    ASSERT_EQ(p.OrderOption(), 0);
    driver.click(p.Command1);
    const std::vector<float> fit = toolstest::engineFit((fs::path(data) / "ausf0101.dat").string());
    double mean = 0;
    for (int c = 200; c <= 250; ++c) mean += fit[static_cast<std::size_t>(c) - 1];  // line c: channel c
    mean /= 51;
    EXPECT_NEAR(FitPolyCoef(0), mean, 1e-4 * mean);
    EXPECT_FLOAT_EQ(FitPolyFitCharge, 10);
    EXPECT_TRUE(FitStyles(42).Shown);
    ASSERT_TRUE(forms::isLoaded<PolyCoefs_Fit>());
    PolyCoefs_Fit& c = forms::the<PolyCoefs_Fit>();
    EXPECT_EQ(c.BackColor(), vb::RGB(255, 255, 128));
    EXPECT_EQ(c.Text1(0).Text(), vb::Str(FitPolyCoef(0)));
    ASSERT_EQ(c.Combo1.ListCount(), 3) << "the empty all-elements entry first";
    EXPECT_EQ(c.Combo1.List(0), "");
    EXPECT_EQ(c.Combo1.List(1), "Au");
    ToolsWindows::ShowPolyCoefs();
    ASSERT_EQ(forms::the<PolyCoefs>().Combo1.ListCount(), 2);
    EXPECT_EQ(forms::the<PolyCoefs>().Combo1.List(0), "Au");
    EXPECT_FALSE(forms::testkit::saveScreenshot(c, "polycoefs-fit-window.png").empty());
}

TEST_F(PolyWindows, SendTakesTheCorrectionIntoTheAdvancedEditor) {
    // The example's sample shown: gold and silicon, the geometry ausi170.
    chooseBatch("ausi.spc");
    ASSERT_EQ(ElementList.Nelts, 2);
    ToolsWindows::ShowPolyCoefs();
    PolyCoefs& c = forms::the<PolyCoefs>();
    ASSERT_EQ(c.Combo1.ListCount(), 2);
    const char* texts[] = {"1.5", "-2", "0.25", "1E-05", "7"};
    for (int i = 0; i < 5; ++i) c.Text1(i).setText(texts[i]);
    driver.select(c.Combo1, 0);
    driver.click(c.Command1);
    ASSERT_TRUE(forms::isLoaded<Geometry2Form>());
    const AdvGeomElement& au = AdvGeomElements(1);
    EXPECT_EQ(au.MSCorr, -1);
    EXPECT_FLOAT_EQ(au.MSValues(1), 1.5f);
    EXPECT_FLOAT_EQ(au.MSValues(2), -2);
    EXPECT_FLOAT_EQ(au.MSValues(3), 0.25f);
    EXPECT_FLOAT_EQ(au.MSValues(4), 1e-5f) << "a4 is not sent";
    EXPECT_EQ(AdvGeomElements(2).MSCorr, 0) << "element 1 only";
    EXPECT_EQ(GeoUnsaved, "(Unsaved)");
    Geometry2Form& g = forms::the<Geometry2Form>();
    EXPECT_EQ(g.Combo1.ListIndex(), 1);
    EXPECT_EQ(g.Check3(0).Value(), 1);
    EXPECT_EQ(g.Text1(1).Text(), " 1.5");
    EXPECT_EQ(g.Text1(4).Text(), " 1E-05");
    // The yield frame itself shows gold's correction: its box bold, the four coefficient boxes
    // visible.
    EXPECT_TRUE(g.Check3(0).Font().Bold);
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(g.Text1(i).Visible()) << i;

    // Unsaved edits: Cancel keeps them.
    AdvGeomElements(2).StopFactorIn = 3;
    c.Text1(0).setText("9");
    driver.boxes.answerBox(vb::vbCancel, "Geometry unsaved. Continuing will lose changes");
    driver.select(c.Combo1, 1);
    driver.click(c.Command1);
    EXPECT_FLOAT_EQ(AdvGeomElements(2).StopFactorIn, 3);
    EXPECT_EQ(AdvGeomElements(2).MSCorr, 0);
    EXPECT_EQ(GeoUnsaved, "(Unsaved)");

    // The fit plot's empty entry stands for all elements.
    ToolsWindows::ShowPolyCoefsFit();
    PolyCoefs_Fit& f = forms::the<PolyCoefs_Fit>();
    ASSERT_EQ(f.Combo1.ListCount(), 3);
    for (int i = 0; i < 5; ++i) f.Text1(i).setText(std::to_string(i + 1));
    driver.select(f.Combo1, 0);
    driver.boxes.answerBox(vb::vbOK, "Geometry unsaved");
    driver.click(f.Command1);
    EXPECT_EQ(AdvGeomElements(0).MSCorr, -1);
    EXPECT_FLOAT_EQ(AdvGeomElements(0).MSValues(1), 1);
    EXPECT_FLOAT_EQ(AdvGeomElements(0).MSValues(4), 4);
}

}  // namespace
