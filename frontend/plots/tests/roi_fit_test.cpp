// The counts of the fit regions of interest, checked against closed-form sums of a small
// sample and against the column sums our engine wrote under its separated spectra.

#include "frontend/plots/roi_fit.hpp"

#include <algorithm>
#include <cmath>

#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/fit_plot_links.hpp"
#include "frontend/plots/tests/fit_fixture.hpp"
#include "frontend/run/mod_helpers.hpp"
#include "frontend/runtime/vb.hpp"

namespace {

using festate_test::StateTest;
using fitfixture::sumJ;

// Recomputes the RoI table on a standard sample and compares its cells as text. Each test changes
// the shared Mod state first and then calls the recompute, which reads that state and fills t. The
// plot records redraws and pointer changes, so tests can count them.
class RoIfit : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        fitfixture::standardSample(view);
        Mod::setDataFitPlot(&plot);
    }
    // The plot is a member of this fixture, so the global pointer to it is cleared before the
    // fixture goes away.
    void TearDown() override {
        Mod::setDataFitPlot(nullptr);
        StateTest::TearDown();
    }
    // RoI r ticked with bounds a, b, recomputed as the window does.
    void tick(int r, int a, int b) {
        Mod::FitRoIChannels(2 * r + 1) = static_cast<std::int16_t>(a);
        Mod::FitRoIChannels(2 * r + 2) = static_cast<std::int16_t>(b);
        Mod::FitRoIOn(r) = -1;
        Mod::RoIfitText4Change(t, 2 * r, false);
    }
    // Cells lie row after row, 12 to a row, so row 2 begins at index 24.
    std::string cell(int r, int c) const { return t.Cells[12 * r + c].Caption; }
    std::string head(int c) const { return t.Headers[c].Caption; }
    // Expected numbers go through the same formatter as the table, so cells can be compared as
    // exact strings.
    static std::string num(double v) {
        std::int16_t f = 0;
        return Mod::WriteLabel5(v, f);
    }

    Mod::RoIfitTable t;
    Mod::RecordingDataFitPlot plot;
};

TEST_F(RoIfit, NormalViewShowsEveryShownCurveInPairs) {
    tick(0, 10, 20);
    EXPECT_EQ(head(0), "tstf0101.dat expt");
    EXPECT_EQ(head(1), "tstf0101.dat fit");
    // Channel j holds j counts and both bounds are included, so channels 10 to 20 sum to 165; the
    // fit holds twice that, 330.
    EXPECT_EQ(cell(0, 0), num(sumJ(10, 20)));
    EXPECT_EQ(cell(0, 1), num(2 * sumJ(10, 20)));
    // The second spectrum is drawn twice its counts (Ratio 2).
    EXPECT_EQ(head(2), "tstf0102.dat expt");
    // 3 counts in each of 11 channels, drawn at ratio 2, give 66. The fit holds j squared:
    // channels 10 to 20 sum to 2870 - 285 = 2585, doubled to 5170.
    EXPECT_EQ(cell(0, 2), num(2 * 3 * 11));
    EXPECT_EQ(cell(0, 3), num(2 * (20.0 * 21 * 41 - 9.0 * 10 * 19) / 6));
    EXPECT_EQ(head(4), "File Math");
    EXPECT_EQ(head(5), "Poly Fit");
    // Over the 11 channels File Math adds 10 per channel and Poly Fit 4.
    EXPECT_EQ(cell(0, 4), "110");
    EXPECT_EQ(cell(0, 5), "44");
    // Channel j is line j + 1 of the table, whose Si column holds j.
    EXPECT_EQ(head(6), "SS - Si");
    EXPECT_EQ(head(7), "SS - O");
    EXPECT_EQ(cell(0, 6), num(sumJ(10, 20)));
    EXPECT_EQ(cell(0, 7), "11");
    EXPECT_EQ(head(8), "SS - C");
    // Compared as numbers: 11 channels of 1e-9 each. Such a small sum still shows in this view,
    // whereas the uncertainty in the separated view treats it as 0.
    EXPECT_EQ(vb::Val(cell(0, 8)), vb::Val("1.10E-08"));
    EXPECT_EQ(head(9), "");
    EXPECT_EQ(cell(0, 9), "");
    EXPECT_EQ(t.Cells[9].ToolTip, "No further elements for this spectrum)");
    EXPECT_EQ(t.Headers[9].ToolTip, "No further elements");
    EXPECT_EQ(t.Cells[0].ToolTip, "Integrated counts in this RoI for this collected spectrum)");
    // The PIXE spectrum is not shown: the last pair keeps its headers, empty as the window opens.
    EXPECT_EQ(head(10), "");
    EXPECT_EQ(head(11), "");
    EXPECT_EQ(plot.roiRedraws, 1);
    EXPECT_EQ(plot.pointers.back(), Mod::kPointerCross);
}

TEST_F(RoIfit, BoundsInEitherOrderAndASingleChannel) {
    tick(1, 20, 10);
    EXPECT_EQ(cell(1, 0), num(sumJ(10, 20)));
    EXPECT_EQ(cell(1, 6), num(sumJ(10, 20)));
    // Equal bounds still cover one channel: 15 counts, a fit of 30, and 2 * 225 = 450 for the
    // second fit.
    tick(1, 15, 15);
    EXPECT_EQ(cell(1, 0), "15");
    EXPECT_EQ(cell(1, 1), "30");
    EXPECT_EQ(cell(1, 3), num(2 * 225));
    EXPECT_EQ(cell(1, 6), "15");
    EXPECT_EQ(plot.roiRedraws, 2);
}

TEST_F(RoIfit, TypedBounds) {
    Mod::FitRoIOn(0) = -1;
    struct Case {
        const char* typed;
        const char* boxAfter;
        int stored;
    };
    // Above 2047 only the box changes; the next Enter stores 2047. Below 0 stores 0.
    for (const Case& c : {Case{"3000", "2047", 0}, Case{"2047", "2047", 2047},
                          Case{"-5", "0", 0}, Case{" 12.5", " 12.5", 12}, Case{"13.5", "13.5", 14},
                          Case{"abc", "abc", 0}}) {
        // Box 1 is the upper bound of RoI 0, stored as channel 2. Passing true takes the bound
        // from the typed text. The cases run in order on the same state, so a refused value leaves
        // whatever was stored before it.
        t.BoundText[1] = c.typed;
        int before = plot.roiRedraws;
        Mod::RoIfitText4Change(t, 1, true);
        EXPECT_EQ(t.BoundText[1], c.boxAfter) << c.typed;
        // Halves round to the even neighbour: 12.5 is stored as 12 and 13.5 as 14. The box keeps
        // the text as typed, and text that is no number is stored as 0.
        EXPECT_EQ(Mod::FitRoIChannels(2), c.stored) << c.typed;
        EXPECT_EQ(plot.roiRedraws - before, std::string(c.typed) == "3000" ? 0 : 1) << c.typed;
        EXPECT_EQ(plot.pointers.back(), Mod::kPointerCross);
    }
    // The refused value recomputed nothing: the row was empty before it.
    t = Mod::RoIfitTable{};
    t.BoundText[1] = "3000";
    Mod::RoIfitText4Change(t, 1, true);
    EXPECT_EQ(cell(0, 0), "");
    EXPECT_EQ(head(0), "");
}

TEST_F(RoIfit, BoundBeyondTheSpectrumIsClippedForTheSumsOnly) {
    // The spectrum ends at channel 100, so the sum stops there at 5050 - 45 = 5005, while the
    // stored bound stays at 150.
    tick(0, 10, 150);
    EXPECT_EQ(cell(0, 0), num(sumJ(10, 100)));
    EXPECT_EQ(Mod::FitRoIChannels(2), 150);
}

TEST_F(RoIfit, SpectraOfDifferentLengthsAreReportedAndClipped) {
    // The second spectrum now has 90 channels against 100 in the first. The shorter length limits
    // both sums, so channels 91 to 95 drop out of the first one too, although it has them.
    fitfixture::setSpectrum(1, "tstf0102.dat", 90, 1, [](int j) { return float(j); },
                            [](int) { return 0.0f; });
    // The answer is queued before the recompute because the box comes up during that call.
    dialogs.answerBox(vb::vbOK,
                      "Dimension of  2nd  spectrum ( 90) is different from zeroth ( 100)");
    tick(0, 10, 95);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].title, "ROIfit.Text4Change (code error?)");
    EXPECT_EQ(cell(0, 0), num(sumJ(10, 90)));
    EXPECT_EQ(cell(0, 2), num(sumJ(10, 90)));
}

TEST_F(RoIfit, PileupCorrectedLowersEveryDataAndFitCellBySameP) {
    Mod::FitRoIPileupCorrected = true;
    tick(0, 10, 20);
    const double P = 11;  // the pile-up column holds 1 on every line
    // The pile-up sum of 11 comes off data and fit alike: 165 - 11 = 154 and 330 - 11 = 319.
    EXPECT_EQ(cell(0, 0), num(sumJ(10, 20) - P));
    EXPECT_EQ(cell(0, 1), num(2 * sumJ(10, 20) - P));
    // The correction is taken before the ratio is applied: 2 * (33 - 11) = 44, not 66 - 11 = 55.
    EXPECT_EQ(cell(0, 2), num(2 * (33 - P)));
    EXPECT_EQ(head(4), "PUP");
    EXPECT_EQ(cell(0, 4), "11");
    EXPECT_EQ(cell(0, 5), "");  // 0 as WriteLabel5 writes it
    // The File Math scale also multiplies the pile-up column shown in that pair: 2 * 11 = 22.
    Mod::FitFileMathScale = 2;
    tick(0, 10, 20);
    EXPECT_EQ(cell(0, 4), "22");
}

TEST_F(RoIfit, NothingHappensWhileASpectrumHasNoChannels) {
    // Only the second spectrum is emptied, yet the whole recompute stops: no cells or headers for
    // the first one, and no redraw.
    Mod::FitSpectra(1).nchan = 0;
    tick(0, 10, 20);
    EXPECT_EQ(cell(0, 0), "");
    EXPECT_EQ(head(0), "");
    EXPECT_EQ(plot.roiRedraws, 0);
}

TEST_F(RoIfit, UntickedRoIEmptiesItsCellsAndKeepsHeaders) {
    tick(2, 10, 20);
    Mod::FitRoIOn(2) = 0;
    // Box 4 is the lower bound of RoI 2. Unticking still redraws the plot, hence two redraws in
    // all, and the headers stay because they serve the other rows too.
    Mod::RoIfitText4Change(t, 4, false);
    for (int c = 0; c < 10; ++c) EXPECT_EQ(cell(2, c), "") << c;
    EXPECT_EQ(head(0), "tstf0101.dat expt");
    EXPECT_EQ(head(6), "SS - Si");
    EXPECT_EQ(t.Cells[24].ToolTip, "RoI not selected");
    EXPECT_EQ(t.Headers[0].ToolTip, "Counts per RoI in this collected spectrum in this column");
    EXPECT_EQ(t.Tick[2], 0);
    EXPECT_EQ(plot.roiRedraws, 2);
}

TEST_F(RoIfit, AFailureShowsTheCodeErrorBox) {
    // The curve ends at 15, so summing channels 10 to 20 fails at File Math, after the data and
    // fit cells have been written. The pointer must return to the cross even then.
    Mod::FitFileMathCurve.ReDim(0, 15);  // shorter than the RoI
    dialogs.answerBox(vb::vbOK, "Unknown error");
    tick(0, 10, 20);
    EXPECT_EQ(dialogs.boxes.at(0).title, "RoIfit.Text4Change CODE ERROR");
    EXPECT_EQ(cell(0, 0), num(sumJ(10, 20))) << "the cells before the failure stay";
    EXPECT_EQ(plot.pointers.back(), Mod::kPointerCross);
}

TEST_F(RoIfit, SeparatedViewWithUncertainties) {
    Mod::FitRoISSU = true;
    // In this view the combo picks the one spectrum to show. Rows 0 to 2 hold element sums, and
    // rows 3 to 5 the percent uncertainty of the row three above.
    plot.Combo1 = 0;
    tick(0, 10, 20);
    const double N = sumJ(10, 20);
    EXPECT_EQ(head(0), "SS - Si");
    EXPECT_EQ(head(1), "SS - O");
    EXPECT_EQ(head(2), "SS - C");
    // Columns past the elements have no heading.
    EXPECT_EQ(head(3), "");
    EXPECT_EQ(cell(0, 0), num(sumJ(10, 20)));
    EXPECT_EQ(cell(0, 1), "11");
    // The uncertainty is the square root of the total data counts over the element's own sum:
    // sqrt(165) is about 12.85, giving 7.8 % for Si and 117 % for O.
    EXPECT_NEAR(vb::Val(cell(3, 0)), 100 * std::sqrt(N) / sumJ(10, 20), 0.01);
    EXPECT_NEAR(vb::Val(cell(3, 1)), 100 * std::sqrt(N) / 11, 0.1);
    EXPECT_EQ(cell(3, 2), "") << "a separated integral of 1e-7 or less gives 0";
    EXPECT_EQ(t.RowLabels[3], "  0");
    EXPECT_EQ(t.RowLabels[5], "  2");
    // Boxes 6 to 11 and the ticks from 3 on belong to the uncertainty rows, which take no input.
    for (int k = 6; k < 12; ++k) EXPECT_FALSE(t.BoundVisible[k] || t.BoundEnabled[k]);
    EXPECT_FALSE(t.TickVisible[3]);
    EXPECT_EQ(t.Cells[40].ToolTip,
              "% uncertainty from counting statistics of fitted partial spectrum 3 rows up");
    // Over channels 60..70 the C column is 1000 + j and the fit counts when data are 0.
    Mod::FitSpectra(0).Data.ReDim(0, 100);
    tick(1, 60, 70);
    // The fit over 60 to 70 sums to 2 * 715 = 1430 and the C column to 11000 + 715 = 11715, so the
    // cell shows about 0.32 %.
    const double fitN = 2 * sumJ(60, 70);
    EXPECT_NEAR(vb::Val(cell(4, 2)), 100 * std::sqrt(fitN) / (11000 + sumJ(60, 70)), 0.01);
}

TEST_F(RoIfit, SeparatedViewWithoutAChosenSpectrumWarns) {
    Mod::FitRoISSU = true;
    plot.Combo1 = -1;
    dialogs.answerBox(vb::vbOK, "Please select a file for which to display separated spectra");
    tick(0, 10, 20);
    EXPECT_EQ(dialogs.boxes.at(0).title, "RoIfit.Text4Change warning");
    // An unticked RoI still gets its element headers.
    t = Mod::RoIfitTable{};
    Mod::FitRoIOn(1) = 0;
    Mod::RoIfitText4Change(t, 2, false);
    EXPECT_EQ(head(2), "SS - C");
    EXPECT_EQ(dialogs.boxes.size(), 1u);
}

TEST_F(RoIfit, FifteenElementsShowTheFirstTwelve) {
    std::vector<std::string> names;
    std::vector<double (*)(int)> cols;
    for (int e = 1; e <= 15; ++e) names.push_back("E" + std::to_string(e));
    fitfixture::setElements(names);
    // Each column holds 2 on every line, so the ten channels 0 to 9 give 20 in all twelve cells.
    // Elements 13 to 15 have no column in the table.
    for (int e = 0; e < 16; ++e) cols.push_back([](int) { return 2.0; });
    fitfixture::setTable(100, cols);
    Mod::FitRoISSU = true;
    plot.Combo1 = 1;
    tick(2, 0, 9);
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(head(c), "SS - E" + std::to_string(c + 1));
        EXPECT_EQ(cell(2, c), "20");
    }
}

TEST_F(RoIfit, EngineSeparatedSpectraSumToTheEngineTotals) {
    // The engine's Au on Si spectrum, 1024 channels; its last line holds the column sums.
    Mod::FitSpectra.ReDim(0, 1);
    view.listClear(Mod::ListId::List3);
    view.listAdd(Mod::ListId::List3, "ausi.dat ==> ausi170");
    fitfixture::readFitFile(TALVO_TEST_DATA_DIR "/ausf0101.dat", 0);
    fitfixture::readSepFile(TALVO_TEST_DATA_DIR "/ausx0101.dat");
    fitfixture::setElements({"Au", "Si"});
    // The plot's reader sizes the File Math curve to the spectrum it read.
    Mod::FitFileMathCurve.ReDim(0, Mod::FitSpectra(0).nchan);
    Mod::FileMathChannels = Mod::FitSpectra(0).nchan;
    // The upper bound lies past the 1024 channels and is clipped, so the whole spectrum is summed.
    // With one spectrum the File Math pair moves to columns 2 and 3 and the elements start at 4.
    tick(0, 0, 2047);
    EXPECT_EQ(head(2), "File Math");
    EXPECT_EQ(head(4), "SS - Au");
    EXPECT_EQ(head(5), "SS - Si");
    EXPECT_NEAR(vb::Val(cell(0, 4)), 0.50360e4, 0.5);
    EXPECT_NEAR(vb::Val(cell(0, 5)), 0.20703e6, 10);
}

TEST_F(RoIfit, ExportOfTickedRows) {
    tick(1, 10, 20);
    tick(4, 15, 15);
    // The export takes its bounds from the box text, so the boxes are filled to match the ticked
    // RoIs 1 and 4.
    t.BoundText = {"0", "0", "10", "20", "0", "0", "0", "0", "15", "15", "0", "0"};
    std::string values = Mod::RoIfitValues(t, false);
    auto row = [&](int r) {
        // Str puts a blank before a number that is not negative, which is why the row for RoI 1
        // starts with a space. Each field, the last included, ends in a tab.
        std::string s = vb::Str(r) + "\t" + t.BoundText[2 * r] + "\t" + t.BoundText[2 * r + 1] + "\t";
        for (int c = 0; c < 12; ++c) s += cell(r, c) + "\t";
        return s;
    };
    EXPECT_EQ(values, row(1) + "\n" + row(4) + "\n");
    EXPECT_EQ(values.substr(0, 3), " 1\t");
    // With true the rows follow one another without line ends.
    EXPECT_EQ(Mod::RoIfitValues(t, true), row(1) + row(4));

    std::string title = "ROI\tFirst\tLast\t";
    for (int c = 0; c < 12; ++c) title += head(c) + "\t";
    EXPECT_EQ(Mod::RoIfitTitle(t), title);

    // Rows are chosen by the table's own ticks, so clearing these is enough to empty the export.
    t.Tick.fill(0);
    EXPECT_EQ(Mod::RoIfitValues(t, false), "");
}

TEST_F(RoIfit, ExportOfTheSeparatedView) {
    Mod::FitRoISSU = true;
    plot.Combo1 = 0;
    tick(0, 10, 20);
    std::string values = Mod::RoIfitValues(t, false);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), '\n');
    // One line holds three RoI fields, 12 sums, one empty field as a gap and 12 uncertainties,
    // which makes 28 tabs. The title follows the same layout.
    EXPECT_EQ(std::count(values.begin(), values.end(), '\t'), 3 + 12 + 1 + 12);
    std::string title = Mod::RoIfitTitle(t);
    EXPECT_EQ(std::count(title.begin(), title.end(), '\t'), 3 + 12 + 1 + 12);
    EXPECT_NE(title.find("SS - C\t"), title.rfind("SS - C\t")) << "two groups of headers";
}

}  // namespace
