// The fit plots' spectrum arithmetic window driven as a user would: the operands it offers,
// the charges, Apply and Save As.

#include "frontend/plots/windows/filemath_fit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/fit_plot_links.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/tests/fit_fixture.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/roifit.hpp"
#include "frontend/plots/windows/tests/viewer_test_setup.hpp"

namespace {

using festate_test::StateTest;

class FileMathFitWindow : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        forms::testkit::ensureApplication();
        fitfixture::standardSample(view);
        Mod::FilePath = data;
        Mod::setDataFitPlot(&plot);
        Mod::setFitPolyFitSources(&sources);
    }
    // Windows are closed while the plot and sources are still registered. The links are cleared
    // afterwards because they point at members of this fixture, which die with it. The RoI
    // window's rectangle is global too, so it is reset to keep one test's state out of the next.
    void TearDown() override {
        forms::Forms::reset();
        Mod::setDataFitPlot(nullptr);
        Mod::setFitPolyFitSources(nullptr);
        Mod::ROIfitRect() = Mod::FitRoIWindowRect{};
        StateTest::TearDown();
    }
    FileMath_Fit& open() {
        ShowFileMathFit();
        return forms::the<FileMath_Fit>();
    }
    // A click on the option's round mark.
    void choose(forms::OptionButton& o) { user.clickAt(o, 6, static_cast<int>(o.Height() / 30)); }
    // Gives the index of the first option that is set, or -1 when none is.
    int selected(forms::ControlArray<forms::OptionButton>& options) {
        for (const auto& [i, o] : options)
            if (o->Value()) return i;
        return -1;
    }

    Mod::RecordingDataFitPlot plot;
    Mod::RecordingPolyFitSources sources;
    forms::testkit::Driver user;
};

TEST_F(FileMathFitWindow, LoadOffersTheUnlinkedSpectra) {
    // Linking spectrum 0 takes it off the list, so slot 0 starts at the second spectrum. Two
    // spectra remain and fill slots 0 to 3, which is why 3 is enabled and 4 is not.
    Mod::Samples[1].Spectra[0].LinkNum = 2;
    FileMath_Fit& w = open();
    EXPECT_EQ(w.Caption(), "File Math");
    EXPECT_EQ(w.Option1(0).Caption(), "tstf0102.dat expt");
    EXPECT_EQ(w.Option3(1).Caption(), "tstf0102.dat fit");
    EXPECT_TRUE(w.Option1(3).Enabled());
    EXPECT_FALSE(w.Option1(4).Enabled());
    EXPECT_FALSE(w.Option1(12).Enabled()) << "no File Math curve shown";
    EXPECT_TRUE(w.Option1(14).Enabled());
    // A is the second spectrum's data, B the PIXE entry's (the second offered).
    EXPECT_EQ(selected(w.Option1), 0);
    EXPECT_EQ(selected(w.Option3), 2);
    EXPECT_EQ(w.Text4.Text(), " 10");  // charge 5, drawn twice its counts
    // B's charge is 5 and the default operator adds, so the combined box shows 10 + 5 = 15. The
    // leading blank is the sign position of a positive number.
    EXPECT_EQ(w.Text5.Text(), " 5");
    EXPECT_EQ(w.Text6.Text(), " 15");
    EXPECT_EQ(w.Command3.Caption(), "Save As:");
}

TEST_F(FileMathFitWindow, EightSpectraOfferSixAndOneSpectrumDefaultsBToSlotOne) {
    for (int i = 0; i < 5; ++i) view.listAdd(Mod::ListId::List3, "more ==> g");
    Mod::FitSpectra.ReDim(0, 8);
    Mod::Samples[1].Spectra.resize(8);
    for (int i = 0; i < 8; ++i)
        fitfixture::setSpectrum(i, "s" + std::to_string(i) + ".dat", 100, 1,
                                [](int) { return 1.0f; }, [](int) { return 1.0f; });
    // Styles 41 and 42 stand for the File Math and Poly Fit curves; slots 12 and 13 are checked
    // for their captions once these are shown.
    Mod::FitStyles(41).Shown = true;
    Mod::FitStyles(42).Shown = true;
    FileMath_Fit& w = open();
    // Six spectra at two slots each use up slots 0 to 11, so s6 and s7 are not offered. Slot 10 is
    // 2 * 5, the data of s5.
    for (int k = 0; k < 12; ++k) EXPECT_TRUE(w.Option3(k).Enabled()) << k;
    EXPECT_EQ(w.Option1(10).Caption(), "s5.dat expt");
    EXPECT_EQ(w.Option1(12).Caption(), "File Math");
    EXPECT_EQ(w.Option1(13).Caption(), "Poly Fit");
    EXPECT_EQ(w.Option1(14).Caption(), "Constant");
    forms::Unload<FileMath_Fit>();

    view.listClear(Mod::ListId::List3);
    view.listAdd(Mod::ListId::List3, "one ==> g");
    FileMath_Fit& one = open();
    // With a single spectrum there is no slot 2 to default to, so B falls back to slot 1, that
    // spectrum's own fit.
    EXPECT_EQ(selected(one.Option3), 1);
    EXPECT_TRUE(one.Option3(1).Enabled());
    forms::Unload<FileMath_Fit>();

    view.listClear(Mod::ListId::List3);
    ShowFileMathFit();
    EXPECT_FALSE(forms::isLoaded<FileMath_Fit>()) << "no association: the window closes";
}

TEST_F(FileMathFitWindow, ApplyNeedsARoI) {
    FileMath_Fit& w = open();
    // A short curve with a marker value: a refused Apply must leave both its bounds and its
    // contents alone, whereas a successful one would resize it to 0..2047.
    Mod::FitFileMathCurve.ReDim(0, 3);
    Mod::FitFileMathCurve(2) = 9;
    user.boxes.answerBox(vb::vbOK, "Select at least one ROI");
    user.click(w.Command1);
    EXPECT_EQ(user.boxes.boxes.at(0).title, "Oops");
    EXPECT_EQ(Mod::FitFileMathCurve.UBound(), 3);
    EXPECT_EQ(Mod::FitFileMathCurve(2), 9);
    EXPECT_EQ(plot.redraws, 0);
}

TEST_F(FileMathFitWindow, ApplyMakesTheFileMathCurve) {
    ShowROIfit();
    ROIfit& roi = forms::the<ROIfit>();
    // Boxes 4 and 5 are the two bounds of RoI 2, typed here in reverse as 30 and 20. Apply must
    // still cover channels 20 to 30, and the store must keep the 30 in its first place.
    for (int k : {4, 5}) {
        roi.Text4(k).setText(k == 4 ? "30" : "20");
        user.key(roi.Text4(k), 0x01000004 /* Qt::Key_Return */);
    }
    user.click(roi.Check3(2));
    FileMath_Fit& w = open();
    choose(w.Option1(1));   // fit of spectrum 0: 2j
    choose(w.Option3(2));   // data of spectrum 1: 3, drawn as 6
    choose(w.Option2(1));   // "-"
    user.click(w.Check1(2));
    // Typing the bounds and ticking the RoI may already have redrawn it, so only the difference
    // across Apply is counted.
    const int roiBefore = plot.roiRedraws;
    user.click(w.Command1);
    EXPECT_EQ(Mod::FitFileMathCurve.LBound(), 0);
    EXPECT_EQ(Mod::FitFileMathCurve.UBound(), 2047);
    EXPECT_EQ(Mod::FileMathChannels, 2047);
    // Channels 19 and 31 lie just outside the RoI, and 0 and 2047 are the ends of the curve;
    // everything outside the ticked RoI is 0.
    for (int k : {0, 19, 31, 2047}) EXPECT_EQ(Mod::FitFileMathCurve(k), 0) << k;
    for (int k : {20, 25, 30}) EXPECT_EQ(Mod::FitFileMathCurve(k), 2.0 * k - 6) << k;
    EXPECT_EQ(Mod::FitRoIChannels(5), 30);
    EXPECT_TRUE(Mod::FitStyles(41).Shown);
    EXPECT_EQ(w.Option1(12).Caption(), "File Math Data");
    EXPECT_TRUE(w.Option3(12).Enabled());
    ASSERT_EQ(sources.enabled.size(), 1u);
    EXPECT_EQ(sources.enabled[0], (std::pair<int, std::string>{12, "File Math Data"}));
    EXPECT_EQ(plot.redraws, 1);
    EXPECT_EQ(plot.roiRedraws - roiBefore, 1) << "the ticked fit RoI recomputed";
    // The RoI window now counts the curve: sum of 2k - 6 over 20..30, File Math scale 1.
    EXPECT_EQ(roi.Label5(24 + 4).Caption(), "484");
    // Combined charge 5 - 12 = -7 is stored as 0.
    EXPECT_EQ(w.Text6.Text(), "-5");
    // The box shows the signed difference of the drawn charges, 5 - 10 = -5, but a negative result
    // is stored as 0.
    EXPECT_EQ(Mod::FitFileMathCharge, 0);
}

TEST_F(FileMathFitWindow, CombinedChargeFollowsTheTicksAndOperator) {
    FileMath_Fit& w = open();  // A 5, B 10
    struct Case {
        int op;
        bool a, b;
        const char* expected;
    };
    // The operator counts only when both charges are ticked. With one ticked, that charge is shown
    // unchanged, so B alone under "-" gives 10 and not -10; with neither ticked the result is 0.
    for (const Case& c : {Case{0, true, true, " 15"}, Case{1, true, true, "-5"},
                          Case{2, true, true, " 50"}, Case{3, true, true, " .5"},
                          Case{1, true, false, " 5"}, Case{3, true, false, " 5"},
                          Case{1, false, true, " 10"}, Case{0, false, false, " 0"}}) {
        w.Option2(c.op).setValue(true);
        w.Check2.setValue(c.a ? 1 : 0);
        w.Check3.setValue(c.b ? 1 : 0);
        EXPECT_EQ(w.Text6.Text(), c.expected) << c.op << c.a << c.b;
    }
    // "/" with B's included charge 0 gives 0.
    w.Check2.setValue(1);
    w.Check3.setValue(1);
    w.Option2(3).setValue(true);
    // Slot 14, the constant, carries no charge, so "/" would divide by zero here.
    choose(w.Option3(14));
    EXPECT_EQ(w.Text5.Text(), "0.0");
    EXPECT_EQ(w.Text6.Text(), " 0");
}

TEST_F(FileMathFitWindow, UpdateAllFollowsTheDrawingScale) {
    Mod::FitStyles(41).Shown = true;
    Mod::FitFileMathCharge = 4;
    FileMath_Fit& w = open();
    choose(w.Option3(12));
    EXPECT_EQ(w.Text5.Text(), " 4");
    // The plot switched to normalised drawing at 10 uC.
    Mod::FitSpectra(0).Ratio = 2;
    Mod::FitFileMathScale = 2.5;
    FileMathFitUpdateAll();
    EXPECT_EQ(w.Text4.Text(), " 10");
    EXPECT_EQ(w.Text5.Text(), " 10");
    EXPECT_EQ(w.Text6.Text(), " 20");
}

TEST_F(FileMathFitWindow, SaveAs) {
    FileMath_Fit& w = open();
    // Before any Apply the curve holds channel 0 only: the others are written as 0.
    Mod::FitFileMathCurve.ReDim(0, 1);
    Mod::FitFileMathCurve(1) = 0.5;
    w.Text1.setText("  math.dat ");
    user.click(w.Command3);
    std::string text = read("math.dat");
    // One line for each channel from 0 to 2047, however short the curve array is. The name typed
    // with blanks around it is trimmed before use.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2048);
    EXPECT_EQ(text.substr(0, 9), " 0\n .5\n 0");
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(w.Command3.Caption(), "Saved As:");

    // An existing file, in any letter case, is overwritten only when the user agrees.
    write("Old.DAT", "measured\n");
    w.Text1.setText("old.dat");
    user.boxes.answerBox(vb::vbCancel, "Over write old.dat?");
    user.click(w.Command3);
    EXPECT_EQ(user.boxes.boxes.back().title, "Please Check");
    EXPECT_EQ(read("Old.DAT"), "measured\n");
    user.boxes.answerBox(vb::vbOK, "Over write old.dat?");
    user.click(w.Command3);
    EXPECT_EQ(read("Old.DAT").substr(0, 3), " 0\n");
    // On a file system that ignores case both names exist, and on one that respects it only
    // Old.DAT may; what must not happen is a lone old.dat.
    EXPECT_FALSE(exists("old.dat") && !exists("Old.DAT"));

    // Empty and blank names are refused, and so is a name with either kind of slash, so a save
    // cannot leave the data folder.
    for (const char* bad : {"", "   ", "sub/x.dat", "../x.dat", "a\\b"}) {
        w.Text1.setText(bad);
        user.boxes.answerBox(vb::vbOK, "Please give a filename to save result");
        user.click(w.Command3);
        EXPECT_EQ(user.boxes.boxes.back().title, "Oops") << bad;
    }
    EXPECT_FALSE(exists("../x.dat"));
}

// Data minus fit of the demo's spectrum as our engine's run left it: the batch opened, the
// data-and-fit plot shown by its key, the fit RoI typed in Tools > ROIs and the arithmetic
// window opened from Tools > filemath; kept as a picture.
class FileMathFitOnTheEngineRun : public viewertest::ViewerWindowTest {};

TEST_F(FileMathFitOnTheEngineRun, DataMinusFit) {
    copyExampleRun("rbs-au-si");
    chooseBatch("ausi.spc");
    press("Fit");
    plotfit& fit = forms::the<plotfit>();
    choose(fit, "mnuROIs");
    ROIfit& roi = forms::the<ROIfit>();
    for (const auto& [k, bound] : {std::pair{0, "300"}, std::pair{1, "499"}}) {
        // The box is emptied first so that the typed bound replaces its text instead of joining
        // it.
        roi.Text4(k).setText("");
        driver.type(roi.Text4(k), bound);
        driver.key(roi.Text4(k), 0x01000004 /* Qt::Key_Return */);
    }
    choose(fit, "mnufilemath");
    ASSERT_TRUE(forms::isLoaded<FileMath_Fit>());
    FileMath_Fit& w = forms::the<FileMath_Fit>();
    EXPECT_EQ(w.Option1(0).Caption(), "ausf0101.dat expt");
    EXPECT_TRUE(w.Option1(0).Value());
    EXPECT_TRUE(w.Option3(1).Value()) << "one spectrum: B is its fit";
    driver.clickAt(w.Option2(1), 6, static_cast<int>(w.Option2(1).Height() / 30));  // "-"
    driver.click(w.Check1(0));
    w.Text1.setText("ausm0101.dat");
    driver.click(w.Command1);
    // Channel k is the line of the engine's file whose channel column is k.
    const auto lines = fitfixture::lines((dir / "ausf0101.dat").string());
    const std::size_t first = fitfixture::headerLine(lines) + 1;
    // Rows start at channel 1, so channel k is k - 1 rows past the first: 300 is at first + 299.
    // Channels 300 and 499 are the edges of the RoI, and the channel column is checked to prove
    // the right row was read.
    for (int k : {300, 402, 499}) {
        std::istringstream in(lines[first + static_cast<std::size_t>(k) - 1]);
        double channel, d, f;
        in >> channel >> d >> f;
        EXPECT_EQ(channel, k);
        // The tolerance is relative for counts above 1 and an absolute 1e-6 below that.
        EXPECT_NEAR(Mod::FitFileMathCurve(k), d - f, 1e-6 * std::max(1.0, std::abs(d))) << k;
    }
    // The first channel past the RoI stays 0, so the upper bound 499 is inclusive and nothing
    // spills over it.
    EXPECT_EQ(Mod::FitFileMathCurve(500), 0);
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "filemath-fit.png").empty());
}

}  // namespace
