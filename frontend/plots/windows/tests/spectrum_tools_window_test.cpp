// The spectra plot's RoI window and its File Math window driven as a user would, over the
// demo run's gold-on-silicon spectrum (ausi.dat, data format 8, 1024 channels) and, as the
// second association, the engine's simulated spectrum of it (the fit column of
// ausf0101.dat, written in the same layout). Sums are checked against the files' own lines.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/session.hpp"
#include "frontend/plots/windows/tests/viewer_test_setup.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/main/element_data.hpp"
#include "frontend/main/element_table.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/file_math.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/plots/windows/filemath.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/plots/windows/rois.hpp"
#include "frontend/run/mod_helpers.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Mod;

constexpr int kReturn = 0x01000004;  // the Enter key's Qt code

class SpectrumTools : public viewertest::ViewerWindowTest {
  protected:
    void SetUp() override {
        ViewerWindowTest::SetUp();
        const std::string data = exampleRuns() + "/rbs-au-si";
        previousClipboard = vb::setClipboard(&clip);
        // The plot's font and axes as a user sets them in the style dialogs.
        SpectraFont = PlotFont{"Arial", 10, false, false, false, false};
        SpectraAxes.Legend = true;
        SpectraAxes.AxesWidth = 2;
        SpectraAxes.SymbolSpacing = 1;

        // The demo's measured spectrum, geometry and structure from our engine's run, and its
        // simulated spectrum (the third column of the fitted-spectrum file) as a spectrum
        // file of the same layout.
        for (const char* f : {"ausi.dat", "ausi170.geo", "ausi.str"})
            copyInto(data + "/" + f, f);
        std::ifstream in(fs::path(data) / "ausf0101.dat");
        std::ofstream out(dir / "aussim.dat");
        std::string line;
        for (int i = 0; i < 13; ++i) out << "head\n";
        for (int i = 0; i < 6; ++i) std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream row(line);
            double channel = 0, d = 0, fit = 0;
            if (row >> channel >> d >> fit) out << fit << "\n";
        }
    }
    void TearDown() override {
        vb::setClipboard(previousClipboard);
        ViewerWindowTest::TearDown();
    }

    // The sample of the demo's spectrum and, as its second association, the simulated one
    // (charge 20): a batch of the test's own opened through Batch > OpenBatch, and the plot
    // shown by the toolbar key.
    Plotspectra& plot(int associations = 2) {
        std::string lines = "ausi.dat 10 ausi170 ausi\n";
        if (associations > 1) lines += "aussim.dat 20 ausi170\n";
        write("ausi.spc", lines);
        chooseBatch("ausi.spc");
        press("spec");
        return forms::the<Plotspectra>();
    }
    // Channel ch of a format-8 file, as the engine numbers it: line 13 + ch (no channel 0).
    std::vector<double> counts(const std::string& name) {
        std::ifstream in(dir / name);
        std::string line;
        std::vector<double> c{0.0};
        for (int i = 0; std::getline(in, line); ++i)
            if (i >= 13) c.push_back(std::stod(line));
        return c;
    }
    static double sum(const std::vector<double>& c, int lo, int hi) {
        double s = 0;
        for (int ch = lo; ch <= hi; ++ch) s += c[static_cast<std::size_t>(ch)];
        return s;
    }
    // The cell text of an independent sum, through the table's number formatter.
    static std::string cell(double v) {
        std::int16_t figures = 0;
        return WriteLabel5(v, figures);
    }
    void enter(forms::TextBox& box, const std::string& text) {
        box.setText("");
        driver.type(box, text);
        driver.key(box, kReturn);
    }
    void choose(forms::OptionButton& o) { driver.clickAt(o, 6, static_cast<int>(o.Height() / 30)); }

    vb::MemoryClipboard clip;
    vb::Clipboard* previousClipboard = nullptr;
};

// ---------------------------------------------------------------- ROIs

TEST_F(SpectrumTools, TypedBoundsTickAndSums) {
    Plotspectra& p = plot();
    ShowROIs();
    ROIs& w = forms::the<ROIs>();
    EXPECT_EQ(w.Caption(), "Regions of Interest (Spectra)");
    EXPECT_TRUE(WindowRect(Win::ROIs).Open);
    const std::vector<double> a = counts("ausi.dat"), b = counts("aussim.dat");
    ASSERT_EQ(a.size(), 1025u);  // channels 1 to 1024

    enter(w.Text4(0), "500");
    enter(w.Text4(1), "300");
    EXPECT_EQ(RoIChannels(1), 500);
    EXPECT_EQ(RoIChannels(2), 300);
    EXPECT_EQ(w.Label5(0).Caption(), "") << "not ticked yet";
    const int before = p.Check1.Value();
    driver.click(w.Check3(0));
    EXPECT_EQ(RoIOn(0), -1);
    EXPECT_NE(p.Check1.Value(), before) << "the plot's RoI redraw";
    EXPECT_EQ(w.Label5(0).Caption(), cell(sum(a, 300, 500)));
    EXPECT_EQ(w.Label5(1).Caption(), cell(sum(b, 300, 500)));
    EXPECT_EQ(w.Label4(4).Caption(), "ausi.dat");
    EXPECT_EQ(w.Label4(5).Caption(), "aussim.dat");
    EXPECT_EQ(w.Label4(6).Caption(), "File Math");
    EXPECT_EQ(w.Label4(7).Caption(), "Poly Fit");
    // Past the two spectra, File Math and Poly Fit: the numbers of the curves that are not
    // there.
    EXPECT_EQ(w.Label4(8).Caption(), "File4");
    EXPECT_EQ(w.Label4(9).Caption(), "File5");
    EXPECT_EQ(w.Text4(0).Text(), "500");

    // 3000 shows the limit and stores nothing; the second Enter stores it.
    enter(w.Text4(3), "3000");
    EXPECT_EQ(w.Text4(3).Text(), "2047");
    EXPECT_EQ(RoIChannels(4), 0);
    driver.key(w.Text4(3), kReturn);
    EXPECT_EQ(RoIChannels(4), 2047);

    // A double click makes box 0 the next one.
    driver.doubleClick(w.Text4(0));
    EXPECT_EQ(RoINextBound, 12);
    EXPECT_EQ(w.Text4(0).BackColor(), forms::vbYellow);
    EXPECT_EQ(w.Text4(1).BackColor(), forms::vbWhite);

    // Normalised display: the sums follow the scale.
    SpecView[0].Scale = 0.5f;
    driver.click(w.Command1);
    EXPECT_EQ(w.Label5(0).Caption(), cell(sum(a, 300, 500) / 2));

    // The plot's RoI rectangle, and both windows for the eye.
    p.Check4_Click();
    EXPECT_TRUE(p.RoIShapes[0].Visible);
    enter(w.Text4(2), "100");
    enter(w.Text4(3), "200");
    driver.click(w.Check3(1));
    p.Check4_Click();
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "rois.png").empty());
    EXPECT_FALSE(forms::testkit::saveScreenshot(p, "rois_plot.png").empty());
}

TEST_F(SpectrumTools, CopyLoadReplayAndReopen) {
    plot();
    RoIOn(1) = -1;
    RoIChannels(3) = 400;
    RoIChannels(4) = 450;
    RoIOn(4) = -1;
    RoIChannels(9) = 700;
    RoIChannels(10) = 600;
    RoINextBound = 5;
    ShowROIs();
    ROIs& w = forms::the<ROIs>();
    const std::vector<double> a = counts("ausi.dat");
    EXPECT_EQ(w.Check3(1).Value(), 1);
    EXPECT_EQ(w.Check3(0).Value(), 0);
    EXPECT_EQ(w.Label5(6).Caption(), cell(sum(a, 400, 450)));
    EXPECT_EQ(w.Label5(24).Caption(), cell(sum(a, 600, 700)));
    EXPECT_EQ(w.Text4(5).BackColor(), forms::vbYellow);

    auto* copy = w.findMenu("mnuEdit")->find("mnuCopy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Shortcut(), "Ctrl+C");
    copy->choose();
    const std::string text = clip.getText();
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(lines[0], "ROI\tFirst\tLast\tausi.dat\taussim.dat\tFile Math\tPoly Fit\tFile4\tFile5");
    EXPECT_EQ(lines[1], "1\t400\t450\t" + cell(sum(a, 400, 450)) + "\t" + w.Label5(7).Caption() + "\t\t\t\t");

    forms::Unload<ROIs>();
    EXPECT_FALSE(WindowRect(Win::ROIs).Open);
    EXPECT_EQ(RoIChannels(3), 400);
    EXPECT_EQ(RoIOn(4), -1);
    EXPECT_EQ(RoINextBound, 5);
    ShowROIs();
    ROIs& again = forms::the<ROIs>();
    EXPECT_EQ(again.Text4(9).Text(), "600");

    // A column whose spectrum the plot has not read: the box, and the cells before it stay.
    SpecView.resize(1);
    driver.boxes.answerBox(vb::vbOK, "Unexpected error").answerBox(vb::vbOK, "Unexpected error");
    driver.click(again.Command1);  // both ticked RoIs
    EXPECT_EQ(driver.boxes.boxes.back().title, "ROIs.Text4Change");
    EXPECT_EQ(again.Label5(6).Caption(), cell(sum(a, 400, 450)));
}

// ---------------------------------------------------------------- FileMath

TEST_F(SpectrumTools, ApplyPlusInARoIRedrawsAndFeedsTheRoIs) {
    Plotspectra& p = plot();
    FileMathChannels = 1024;
    int polyfitOffers = 0;
    polyfitLinks().EnableSource = [&](int entry, const std::string& caption) {
        polyfitOffers += entry == 6 && caption == "File Math Data";
    };
    ShowROIs();
    ROIs& r = forms::the<ROIs>();
    enter(r.Text4(0), "320");
    enter(r.Text4(1), "300");
    driver.click(r.Check3(0));

    driver.click(p.Label11(0));  // "FileMath"
    ASSERT_TRUE(forms::isLoaded<FileMath>());
    FileMath& w = forms::the<FileMath>();
    EXPECT_EQ(w.Option1(0).Caption(), "ausi.dat");
    EXPECT_EQ(w.Option3(1).Caption(), "aussim.dat");
    EXPECT_TRUE(w.Option1(0).Value());
    EXPECT_TRUE(w.Option3(1).Value());
    EXPECT_EQ(w.Text4.Text(), "10");
    EXPECT_EQ(w.Text5.Text(), "20");
    EXPECT_EQ(w.Text6.Text(), "30");
    driver.click(w.Check1(0));
    driver.click(w.Command1);

    const std::vector<double> a = counts("ausi.dat"), b = counts("aussim.dat");
    for (int ch = 0; ch < 1024; ++ch)
        ASSERT_NEAR(FileMathData.Counts(ch), ch >= 300 && ch <= 320 ? a[ch] + b[ch] : 0.0, 1e-3) << ch;
    EXPECT_FLOAT_EQ(FileMathData.Charge, 30);
    EXPECT_FLOAT_EQ(FileMathData.Gain, 2);
    EXPECT_TRUE(w.Option1(6).Enabled());
    EXPECT_EQ(w.Option3(6).Caption(), "File Math Data");
    EXPECT_EQ(polyfitOffers, 1);
    EXPECT_TRUE(SpectraStyles(21).Shown);
    EXPECT_EQ(r.Label5(2).Caption(), cell(sum(a, 300, 320) + sum(b, 300, 320)));
    p.Check4_Click();
    EXPECT_FALSE(forms::testkit::saveScreenshot(p, "filemath_plot.png").empty());
    EXPECT_FALSE(forms::testkit::saveScreenshot(w, "filemath.png").empty());
    polyfitLinks() = PolyfitLinks{};
}

TEST_F(SpectrumTools, OperandsOperatorsAndRegions) {
    plot(1);
    ShowFileMath();
    FileMath& w = forms::the<FileMath>();
    EXPECT_TRUE(w.Option1(0).Enabled());
    EXPECT_TRUE(w.Option3(0).Enabled());
    for (int i = 1; i <= 7; ++i) EXPECT_FALSE(w.Option1(i).Enabled()) << i;

    // A new display scale reaches the boxes through Update_All.
    SpecView[0].Scale = 0.5f;
    FileMathUpdateAll();
    EXPECT_EQ(w.Text4.Text(), "5");
    SpecView[0].Scale = 1;

    choose(w.Option2(4));  // "P"
    EXPECT_FALSE(w.Frame3.Visible());
    EXPECT_EQ(w.Text6.Text(), w.Text4.Text());
    EXPECT_EQ(w.Text7.Text(), w.Text8.Text());
    choose(w.Option2(3));  // "/"
    EXPECT_TRUE(w.Frame3.Visible());
    driver.click(w.Check3);
    EXPECT_EQ(w.Text6.Text(), "0");
    EXPECT_EQ(w.Text7.Text(), "0");

    w.Text2.setText("2.5");
    choose(w.Option1(8));
    EXPECT_EQ(w.Text4.Text(), "2.5");
    EXPECT_EQ(w.Text8.Text(), "300");

    driver.click(w.Check1(6));
    driver.click(w.Check1(2));
    EXPECT_EQ(w.Check1(2).Value(), 1);
    EXPECT_EQ(w.Check1(6).Value(), 0);
    driver.click(w.Check1(6));
    EXPECT_EQ(w.Check1(2).Value(), 0);

    // "Sum all spectra": the second listed file is not the sample's, so the first alone.
    view().listClear(ListId::List1);
    for (const char* listed : {"ausi.dat", "elsewhere.dat"}) view().listAdd(ListId::List1, listed);
    choose(w.Option3(9));
    EXPECT_EQ(w.Text5.Text(), "10");
    EXPECT_EQ(w.Text9.Text(), "1000");
    EXPECT_FALSE(w.Frame1.Enabled());
    EXPECT_FALSE(w.Frame2.Enabled());
    EXPECT_TRUE(w.Option1(6).Value());
    EXPECT_EQ(w.Check2.Value(), 0);
    EXPECT_EQ(w.Check1(6).Value(), 1);

    // A data file of the sample without association: Apply fails and the buffer stays.
    SpectrumRec loose;
    loose.DataFile = "loose.dat";
    SampleRec& sample = Samples[1];
    if (sample.Spectra.size() < static_cast<std::size_t>(sample.NumSpectra) + 1)
        sample.Spectra.resize(static_cast<std::size_t>(sample.NumSpectra) + 1);
    sample.Spectra[static_cast<std::size_t>(sample.NumSpectra)] = loose;
    ++sample.NumSpectra;
    view().listClear(ListId::List1);
    for (const char* listed : {"ausi.dat", "loose.dat"}) view().listAdd(ListId::List1, listed);
    FileMathData.Counts(400) = 7;
    driver.boxes.answerBox(vb::vbOK, "Unexpected error in FileMath.Command1_Click (Apply button).  i,j = (1, -1)");
    driver.click(w.Command1);
    EXPECT_DOUBLE_EQ(FileMathData.Counts(400), 7);

    // Nothing to offer: the window closes at once.
    forms::Unload<FileMath>();
    view().listClear(ListId::List3);
    ShowFileMath();
    EXPECT_FALSE(forms::isLoaded<FileMath>());
}

TEST_F(SpectrumTools, SaveAsZeroFAndAssignCharge) {
    plot();
    ShowFileMath();
    FileMath& w = forms::the<FileMath>();
    FileMathChannels = 1024;
    FileMathData.LiveTime = 10;
    FileMathData.Charge = 3;
    // Line c of the file is channel c; channel 1 carries the live time.
    FileMathData.Counts(2) = 0.5;
    FileMathData.Counts(3) = -2;

    driver.boxes.answerBox(vb::vbOK, "Please give a filename to save result");
    driver.click(w.Command3);
    w.Text1.setText("sub/fm.dat");
    driver.boxes.answerBox(vb::vbOK, "Please give a filename to save result");
    driver.click(w.Command3);

    w.Text1.setText("fm.dat");
    driver.click(w.Command3);
    std::ifstream in(dir / "fm.dat");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1024);
    EXPECT_EQ(text.substr(0, 12), " 10\n .5\n-2\n ");
    EXPECT_EQ(w.Command3.Caption(), "Saved As:");

    // Cancel on the overwrite question keeps the file.
    std::ofstream(dir / "fm.dat") << "old\n";
    driver.boxes.answerBox(vb::vbCancel, "Over write fm.dat?");
    driver.click(w.Command3);
    EXPECT_EQ(w.MousePointer(), forms::vbDefault);
    std::ifstream again(dir / "fm.dat");
    std::string first;
    std::getline(again, first);
    EXPECT_EQ(first, "old");

    // Added to the sample under a name older engines cannot read.
    Geometry.Syntax = 1;
    w.Text1.setText("longfilename.dat");
    driver.click(w.Check4);
    driver.boxes.answerBox(vb::vbOK, "longfilename.dat - Non DOS compatible Filenames will cause problems");
    driver.click(w.Command3);
    EXPECT_EQ(view().listItem(ListId::List1, 2), "longfilename.dat");
    EXPECT_EQ(Samples[1].PendingDataFiles, 1);
    EXPECT_EQ(Samples[1].Spectra[2].Format, 6);
    EXPECT_FLOAT_EQ(Samples[1].Spectra[2].Charge, 3);
    // The open viewer's Refresh redraws what it holds; it reads the new file at its next load.
    EXPECT_EQ(LastOpened, -1);
    forms::Unload<Plotspectra>();
    forms::the<Plotspectra>().Show();
    EXPECT_EQ(LastOpened, 0) << "the viewer read the new file";

    // Assign Charge to an association.
    w.Text1.setText("AUSIM.DAT");
    driver.boxes.answerBox(vb::vbOK, "Please save file, add to file list, and associate");
    driver.click(w.Label5);
    w.Text1.setText("AUSSIM.DAT");
    w.Text6.setText("42");
    driver.click(w.Label5);
    EXPECT_EQ(w.Text1.Text(), "aussim.dat");
    EXPECT_EQ(view().listItem(ListId::List5, 1), "42");
    EXPECT_FLOAT_EQ(Samples[1].Spectra[1].Charge, 42);
    EXPECT_EQ(BatchUnsaved, " - Unsaved");

    // "F" and the zero command.
    view().setListIndex(ListId::List1, -1);
    driver.boxes.answerBox(vb::vbOK, "Please select filename from QVRcontrol,  and try again");
    driver.click(w.Label6);
    view().setListIndex(ListId::List1, 0);
    driver.click(w.Label6);
    EXPECT_EQ(w.Text1.Text(), "ausi.dat");
    driver.click(w.Label4);
    EXPECT_DOUBLE_EQ(FileMathData.Counts(1), 0);
    EXPECT_FLOAT_EQ(FileMathData.Charge, 0);
    EXPECT_EQ(w.Text4.Text(), "0");
}

}  // namespace
