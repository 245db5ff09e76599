// The spectra plot's RoI integrals and its File Math arithmetic on records with closed-form
// counts: spectrum 0 holds ch at channel ch, spectrum 1 holds 2 everywhere but channel 15
// (0), both with channels 0..N and channel N holding 0.

#include <gtest/gtest.h>

#include "frontend/geometry/geometry_record.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/session.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/file_math.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/plots/spectrum_rois.hpp"

namespace {

using namespace Mod;

// Every test starts with its own recording view installed and a sample of two spectra. The records
// sit in SpecView and in Samples[1].Spectra, the names and charges in List1, List3 and List5, and
// one position stands for the same file in all five. A test that changes one of them must keep the
// others in step, unless the mismatch is what it checks.
class SpectrumMath : public ::testing::Test {
  protected:
    // The order matters: addSpectrum writes to Samples[1] and appends to SpecView, so both must be
    // sized or cleared before the two calls at the end of the list setup.
    void SetUp() override {
        Mod::BeginSession();
        // The former view is kept so that TearDown can put it back.
        previous = setQVRcontrol(&view);
        Samples.assign(2, SampleRec{});
        SpecView.clear();
        CurSample = 1;
        addSpectrum("a.dat", 1024, [](int ch) { return static_cast<float>(ch); });
        addSpectrum("b.dat", 1024, [](int ch) { return ch == 15 ? 0.0f : 2.0f; });
        FileMathChannels = 1024;
        FileMathData.Counts.ReDim(0, 1024);
        FileMathData.Scale = 1;
        PolyFitScale = 1;
    }
    // The view is a member of the fixture, so the former pointer is restored before the fixture is
    // destroyed; otherwise the global pointer would outlive the object it names.
    void TearDown() override {
        setQVRcontrol(previous);
        Mod::BeginSession();
    }
    // Both bounds of ReDim are inclusive, so n channels give n + 1 elements, and the loop leaves
    // the last one alone. The generator is a plain function pointer, so a lambda passed here can't
    // capture anything.
    void addSpectrum(const std::string& name, int n, float (*f)(int), float charge = 10) {
        SpecViewRec r;
        r.DataFile = name;
        r.Label = name;
        r.NumChan = static_cast<std::int16_t>(n);
        r.Data.ReDim(0, n);
        for (int ch = 0; ch < n; ++ch) r.Data(ch) = f(ch);
        r.Charge = charge;
        r.LiveTime = 100;
        r.Gain = 2;
        r.Offset = 7;
        SpecView.push_back(r);
        // The sample holds its own copy of the record: a Scale or NumChan changed later in
        // SpecView doesn't reach it, and a charge has to be written to both.
        Samples[1].Spectra.push_back(r);
        ++Samples[1].NumSpectra;
        view.listAdd(ListId::List1, name);
        view.listAdd(ListId::List3, name + " ==> g");
        view.listAdd(ListId::List5, "10");
    }
    // Sum of ch over lo..hi.
    static double triangle(int lo, int hi) { return (hi * (hi + 1.0) - (lo - 1.0) * lo) / 2; }

    // RoI k owns boxes 2k (First) and 2k + 1 (Last), the stored bounds RoIChannels(2k + 1) and (2k
    // + 2), and six cells from 6k on. RoI 1, for instance, has boxes 2 and 3, channels 3 and 4,
    // and cells 6 to 11.
    RoIsTable table;
    RecordingQVRcontrolView view;
    QVRcontrolView* previous = nullptr;
};

// ---------------------------------------------------------------- RoI integrals

TEST_F(SpectrumMath, BoundsTypedAreRoundedClampedAndSummedInEitherOrder) {
    // Ticks are stored as -1 for on and 0 for off.
    RoIOn(0) = -1;
    struct Case {
        const char* typed;
        RoIsOutcome outcome;
        const char* box;
        int stored;
    };
    // A bound outside 0 to 2047 corrects the box and stores nothing. A half rounds to the even
    // channel, so 12.5 gives 12 and 13.5 gives 14, while the box keeps the text as typed. Text
    // without a number counts as 0.
    for (const Case& c : {Case{"3000", RoIsOutcome::BoxCorrected, "2047", 0},
                          Case{"-5", RoIsOutcome::BoxCorrected, "0", 0},
                          Case{"12.5", RoIsOutcome::Recomputed, "12.5", 12},
                          Case{"13.5", RoIsOutcome::Recomputed, "13.5", 14},
                          Case{"abc", RoIsOutcome::Recomputed, "abc", 0}}) {
        // Cleared on each pass, since the 14 stored for "13.5" would otherwise still be there when
        // a case expects 0.
        RoIChannels(1) = 0;
        table.BoundText[0] = c.typed;
        EXPECT_EQ(RoIsText4Change(table, 0), c.outcome) << c.typed;
        EXPECT_EQ(table.BoundText[0], c.box) << c.typed;
        EXPECT_EQ(RoIChannels(1), c.stored) << c.typed;
    }
    // A second Enter on the corrected box stores the limit; the ticked RoI's sum counts to
    // the first spectrum's last channel but one, and the bound stays as the box shows it.
    table.BoundText[0] = "2047";
    // Entered once unticked and once ticked, to show that summing over a 1024-channel spectrum
    // doesn't pull the stored 2047 down.
    RoIOn(0) = 0;
    RoIsText4Change(table, 0);
    EXPECT_EQ(RoIChannels(1), 2047);
    RoIOn(0) = -1;
    RoIsText4Change(table, 0);
    EXPECT_EQ(RoIChannels(1), 2047);
    EXPECT_EQ(table.BoundText[0], "2047");

    table.BoundText[0] = "500";
    RoIsText4Change(table, 0);
    // First is now above Last, and the sum runs over 300 to 500 all the same: 80400 for the first
    // spectrum and 201 channels of 2, or 402, for the second. Channel 15 with its 0 lies outside.
    table.BoundText[1] = "300";
    RoIsText4Change(table, 1);
    EXPECT_EQ(table.BoundText[0], "500");
    EXPECT_EQ(table.Cells[0], std::to_string(static_cast<long long>(triangle(300, 500))));
    EXPECT_EQ(table.Cells[1], std::to_string(2 * 201));
    EXPECT_EQ(table.Headers[0], "a.dat");
    EXPECT_EQ(table.Headers[1], "b.dat");
    EXPECT_EQ(table.Headers[2], "File Math");
    EXPECT_EQ(table.Headers[3], "Poly Fit");
    // The columns past the curves are headed by the numbers their curves would have.
    EXPECT_EQ(table.Headers[4], "File4");
    EXPECT_EQ(table.Headers[5], "File5");
    // Zero counts give an empty cell.
    EXPECT_EQ(table.Cells[2], "");
}

TEST_F(SpectrumMath, TheSumsAreThoseOfTheBoundsTheBoxesShow) {
    RoIOn(0) = -1;
    auto sumText = [](int lo, int hi) { return std::to_string(static_cast<long long>(triangle(lo, hi))); };
    // First entered while Last still shows 0: channels 0 to 850.
    table.BoundText[0] = "850";
    ASSERT_EQ(RoIsText4Change(table, 0), RoIsOutcome::Recomputed);
    EXPECT_EQ(table.Cells[0], sumText(0, 850));
    // Last typed, not entered: the sums follow it, nothing is stored yet.
    table.BoundText[1] = "900";
    // A recount reads the box texts, not the stored bounds: Last is still stored as 0 here, yet
    // the sum covers 850 to 900.
    RoIsRecount(table, 0);
    EXPECT_EQ(table.Cells[0], sumText(850, 900));
    EXPECT_EQ(RoIChannels(2), 0);
    // Either box entered takes both bounds as shown.
    table.BoundText[0] = "860";
    ASSERT_EQ(RoIsText4Change(table, 0), RoIsOutcome::Recomputed);
    EXPECT_EQ(RoIChannels(1), 860);
    EXPECT_EQ(RoIChannels(2), 900);
    EXPECT_EQ(table.Cells[0], sumText(860, 900));
    // A bound shown beyond the channels counts to the limit; its box is corrected only when
    // it is itself entered.
    table.BoundText[1] = "3000";
    // The sum stops at channel 1023, the last one below the spectrum's channel count.
    RoIsRecount(table, 0);
    EXPECT_EQ(table.Cells[0], sumText(860, 1023));
    EXPECT_EQ(table.BoundText[1], "3000");
}

TEST_F(SpectrumMath, ABoundBeyondTheFirstSpectrumAndTheDisplayScale) {
    RoIOn(1) = -1;
    // The stored bound and the box text are set to the same value, because entering box 3 reads
    // box 2 as well.
    RoIChannels(3) = 1000;
    table.BoundText[2] = "1000";
    table.BoundText[3] = "2000";
    RoIsText4Change(table, 3);
    EXPECT_EQ(RoIChannels(4), 2000);
    EXPECT_EQ(table.BoundText[3], "2000");
    // The stored bound may lie past the data: Last stays 2000 while the sum ends at 1023, giving
    // 24276.
    EXPECT_EQ(table.Cells[6], std::to_string(static_cast<long long>(triangle(1000, 1023))));

    table.BoundText[3] = "1024";
    // The cells show scaled counts, so the same 24276 becomes 12138.
    SpecView[0].Scale = 0.5f;
    RoIsText4Change(table, 3);
    EXPECT_EQ(RoIChannels(4), 1024);
    EXPECT_EQ(table.Cells[6], std::to_string(static_cast<long long>(triangle(1000, 1023) / 2)));
}

TEST_F(SpectrumMath, UntickedScrolledAndUnloaded) {
    // RoI 2 isn't ticked, so its row, cells 12 to 17, stays empty, but the headers are filled in
    // anyway.
    RoIsText4Change(table, 4);
    for (int k = 12; k < 18; ++k) EXPECT_EQ(table.Cells[k], "");
    EXPECT_EQ(table.Headers[0], "a.dat");
    // Scrolled past the loaded curves, the six columns are headed File15 to File20, and even a
    // ticked row has nothing to show.
    RoIFirstFile = 15;
    RoIOn(2) = -1;
    RoIsText4Change(table, 4);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(table.Headers[k], "File" + std::to_string(15 + k));
    for (int k = 12; k < 18; ++k) EXPECT_EQ(table.Cells[k], "");

    // With no channels in the first spectrum the entry is refused before anything is stored: the
    // box says 77 and the bound stays 0.
    SpecView[0].NumChan = 0;
    table.BoundText[4] = "77";
    EXPECT_EQ(RoIsText4Change(table, 4), RoIsOutcome::NothingLoaded);
    EXPECT_EQ(RoIChannels(5), 0);
}

// A row is the RoI's index, its two bounds and six cells, parted by tabs. Empty cells keep their
// tabs, so the columns line up when pasted. The six column headings are blank here because no
// recount has filled them.
TEST_F(SpectrumMath, CopyHoldsTheHeaderAndTheTickedRows) {
    RoIOn(1) = -1;
    RoIOn(4) = -1;
    table.Cells[6] = " 12";
    const std::string text = RoIsCopyText(table);
    EXPECT_EQ(text,
              "ROI\tFirst\tLast\t\t\t\t\t\t\n"
              "1\t0\t0\t 12\t\t\t\t\t\n"
              "4\t0\t0\t\t\t\t\t\t\n");
}

// ---------------------------------------------------------------- Apply

MathApplyInput twoSpectra(int op, int roi) {
    // Operators 0 to 3 combine A with B, and 4 to 6 work on A alone, so File B is shown for the
    // first group only.
    MathApplyInput in;
    in.A = 0;
    in.B = 1;
    in.Op = op;
    in.Regions[static_cast<std::size_t>(roi)] = true;
    in.FileBShown = op < 4;
    in.Charge = 10;
    in.LiveTime = 100;
    return in;
}

TEST_F(SpectrumMath, OperatorsInsideTheRegionsOnly) {
    // The bounds are swapped on purpose; the region is still 10 to 20.
    RoIChannels(1) = 20;  // last-first
    RoIChannels(2) = 10;
    struct Case {
        int op;
        double (*expected)(int);
    };
    // Channel 12 gives 14, 10, 24, 6, 0 and 12 in turn. At channel 15 B is 0, and the division
    // yields 0 there instead of infinity.
    const Case cases[] = {
        {0, [](int ch) { return ch + (ch == 15 ? 0.0 : 2.0); }},
        {1, [](int ch) { return ch - (ch == 15 ? 0.0 : 2.0); }},
        {2, [](int ch) { return ch * (ch == 15 ? 0.0 : 2.0); }},
        {3, [](int ch) { return ch == 15 ? 0.0 : ch / 2.0; }},
        {5, [](int) { return 0.0; }},
        {6, [](int ch) { return static_cast<double>(ch); }},
    };
    for (const Case& c : cases) {
        // Channel 5 is outside the region, so the 99 must be gone after each Apply: the result
        // replaces the whole buffer, with 0 outside the regions.
        FileMathData.Counts(5) = 99;
        MathApply(twoSpectra(c.op, 0));
        for (int ch = 0; ch <= 1023; ++ch)
            ASSERT_DOUBLE_EQ(FileMathData.Counts(ch), ch >= 10 && ch <= 20 ? c.expected(ch) : 0.0)
                << "op " << c.op << " ch " << ch;
    }
    // The buffer takes over the energy calibration, 2 and 7 in both spectra.
    EXPECT_FLOAT_EQ(FileMathData.Gain, 2);
    EXPECT_FLOAT_EQ(FileMathData.Offset, 7);
}

TEST_F(SpectrumMath, PositiveOnlyFullRangeAndRegionsEndingAtZero) {
    for (int ch = 0; ch < 1024; ++ch) SpecView[0].Data(ch) = ch % 2 ? -1.0f : 3.0f;
    // Operator 4 keeps positive counts and turns negative ones into 0. The full range is written
    // into bound slots 13 and 14 as 0 and the channel count.
    MathApply(twoSpectra(4, kMathFull));
    EXPECT_EQ(RoIChannels(13), 0);
    EXPECT_EQ(RoIChannels(14), 1024);
    for (int ch = 0; ch <= 1023; ++ch) ASSERT_DOUBLE_EQ(FileMathData.Counts(ch), ch % 2 ? 0 : 3);

    // Both bounds 0: channel 0 up to File A's channel count.
    MathApplyInput in = twoSpectra(6, 0);
    // Operator 6 copies A, so a constant A fills every channel of the region with 2.5.
    in.A = kMathConstant;
    in.ConstantA = 2.5;
    MathApply(in);
    for (int ch = 0; ch <= 1023; ++ch) ASSERT_DOUBLE_EQ(FileMathData.Counts(ch), 2.5);
}

TEST_F(SpectrumMath, ChargeCalibrationAndTheChannelCap) {
    MathApplyInput in = twoSpectra(0, kMathFull);
    // A negative charge is stored as 0, while the live time is taken as given.
    in.Charge = -5;
    in.LiveTime = 30;
    FileMathChannels = 2048;
    FileMathData.Counts.ReDim(0, 2048);
    // These two marks sit on either side of the cap of 2047: the first is overwritten by the
    // result, the second must survive.
    FileMathData.Counts(2047) = 41;
    FileMathData.Counts(2048) = 42;
    MathApply(in);
    EXPECT_FLOAT_EQ(FileMathData.Charge, 0);
    EXPECT_FLOAT_EQ(FileMathData.LiveTime, 30);
    EXPECT_EQ(FileMathChannels, 2047);
    // Channels 1 to 2047 are the result; the one beyond the cap is kept.
    EXPECT_DOUBLE_EQ(FileMathData.Counts(1023), 1023 + 2);
    EXPECT_DOUBLE_EQ(FileMathData.Counts(2047), 0);
    EXPECT_DOUBLE_EQ(FileMathData.Counts(2048), 42);
}

TEST_F(SpectrumMath, SumAllTakesRawCountsAndFailsOnAFileWithoutAssociation) {
    // The display scale must not enter the sum: channel 16 gives 16 + 2 = 18, not 8 + 2.
    SpecView[0].Scale = 0.5f;
    MathApplyInput in = twoSpectra(0, kMathFull);
    in.A = kMathBuffer;
    in.B = kMathSumAll;
    MathApply(in);
    EXPECT_DOUBLE_EQ(FileMathData.Counts(15), 15);
    EXPECT_DOUBLE_EQ(FileMathData.Counts(16), 18);

    // "Include FileMath": the sum and the buffer as drawn, over the first spectrum's channels.
    for (int ch = 0; ch <= 1024; ++ch) FileMathData.Counts(ch) = 1;
    FileMathData.Scale = 3;
    // B names a single spectrum, yet the included buffer still brings in the sum over the sample:
    // channel 16 is 16 + 2 plus the buffer's 1 times its scale 3, or 21.
    in.B = 0;
    in.IncludeBuffer = true;
    MathApply(in);
    EXPECT_DOUBLE_EQ(FileMathData.Counts(15), 15 + 3);
    EXPECT_DOUBLE_EQ(FileMathData.Counts(16), 18 + 3);
    in.B = kMathSumAll;
    in.IncludeBuffer = false;

    // A data file of the sample that no association names.
    SpectrumRec loose;
    // The file goes into the sample and List1 but not into List3, so the walk fails at file index
    // 2 with association index -1.
    loose.DataFile = "c.dat";
    Samples[1].Spectra.insert(Samples[1].Spectra.begin() + 2, loose);
    ++Samples[1].NumSpectra;
    view.listAdd(ListId::List1, "c.dat");
    // A mark to show that the failed Apply leaves the buffer's counts as they were.
    FileMathData.Counts(16) = -1;
    try {
        MathApply(in);
        FAIL() << "no error";
    } catch (const MathApplyError& e) {
        EXPECT_EQ(e.message(), "Unexpected error in FileMath.Command1_Click (Apply button).  i,j = (2, -1)");
    }
    EXPECT_DOUBLE_EQ(FileMathData.Counts(16), -1);
}

TEST_F(SpectrumMath, ChoicesAndTheCombinedCharge) {
    // The offered charge is scaled like the curve, 10 times 0.5, but the live time stays at 100.
    SpecView[1].Scale = 0.5f;
    EXPECT_EQ(MathChoiceCharge(1, ""), "5");
    EXPECT_EQ(MathChoiceLiveTime(1), "100");
    EXPECT_EQ(MathChoiceCharge(kMathConstant, " 2.5 "), "2.5");
    EXPECT_EQ(MathChoiceLiveTime(kMathConstant), "300");
    EXPECT_EQ(MathChoiceCharge(4, ""), "0");  // no spectrum behind it

    struct Case {
        int op;
        double QB, LB;
        bool tB;
        const char *charge, *live;
    };
    // Charges and live times go through the same operator. A division gives 0 as soon as B's
    // charge or live time is 0, or when tB is false; an addition with tB false keeps A's 10.
    // Operator 4 hands back the text passed in, hence "10.0" and not "10".
    for (const Case& c : {Case{0, 4, 50, true, "14", "150"}, Case{1, 4, 50, true, "6", "50"},
                          Case{2, 4, 50, true, "40", "5000"}, Case{3, 4, 50, true, "2.5", "2"},
                          Case{3, 0, 50, true, "0", "0"}, Case{3, 4, 0, true, "0", "0"},
                          Case{3, 4, 50, false, "0", "0"}, Case{0, 4, 50, false, "10", "100"},
                          Case{4, 4, 50, true, "10.0", "100.0"}})
        EXPECT_EQ(MathCombine(c.op, 10, c.QB, 100, c.LB, true, c.tB, "10.0", "100.0").Charge, c.charge)
            << c.op;

    // An opened spectrum follows the associations; six positions at most.
    SpecViewRec opened;
    opened.DataFile = "opened.dat";
    opened.Charge = 8;
    opened.Scale = 1;
    SpecViewAux.assign(1, opened);
    // LastOpened is the index of the last opened spectrum, and -1 means there is none.
    LastOpened = 0;
    EXPECT_EQ(MathSpectrumCount(), 3);
    ASSERT_NE(MathSpectrum(2), nullptr);
    EXPECT_EQ(MathSpectrum(2)->DataFile, "opened.dat");
    EXPECT_EQ(MathChoiceCharge(2, ""), "8");
    // Seven associations and one opened spectrum would make eight choices; positions 0 to 5 are
    // the ones left.
    for (int k = 0; k < 5; ++k) view.listAdd(ListId::List3, "more ==> g");
    SpecView.resize(7);
    EXPECT_EQ(MathSpectrumCount(), 6);
    EXPECT_EQ(MathSpectrum(6), nullptr);
    // Back to two associations and no opened spectrum, so that the totals below cover the
    // fixture's files alone.
    view.list(ListId::List3).items.resize(2);
    SpecView.resize(2);
    LastOpened = -1;

    float q = 0, l = 0;
    MathSumTotals(false, q, l);
    // The charges are summed as scaled, 10 + 5, the live times unscaled, 100 + 100.
    EXPECT_FLOAT_EQ(q, 15);
    EXPECT_FLOAT_EQ(l, 200);
    // The second listed file outside the sample ends the walk.
    view.list(ListId::List1).items[1] = "other.dat";
    MathSumTotals(false, q, l);
    EXPECT_FLOAT_EQ(q, 10);
    FileMathData.Charge = 3;
    FileMathData.LiveTime = 7;
    // The buffer's own 3 and 7 are added to what the walk found, 10 and 100.
    MathSumTotals(true, q, l);
    EXPECT_FLOAT_EQ(q, 13);
    EXPECT_FLOAT_EQ(l, 107);
}

// ---------------------------------------------------------------- the buffer's file and the batch

TEST_F(SpectrumMath, FileLinesAndFormatCode) {
    FileMathData.LiveTime = 10;
    // Line c is channel c for the engine; channel 1 carries the live time.
    FileMathData.Counts(2) = 0.5;
    FileMathData.Counts(3) = -2;
    FileMathData.Counts(1) = 77;
    FileMathData.Counts(0) = 78;
    const std::vector<std::string> lines = MathFileLines();
    ASSERT_EQ(lines.size(), 1024u);
    EXPECT_EQ(lines[0], " 10");
    // Numbers have a leading blank where a minus sign would stand, and no zero before the point.
    EXPECT_EQ(lines[1], " .5");
    EXPECT_EQ(lines[2], "-2");
    EXPECT_EQ(lines[3], " 0");
    // The format code follows the channel count: 6 for 1024 channels, 35 for 512.
    EXPECT_EQ(MathFileFormat(), 6);
    FileMathChannels = 512;
    EXPECT_EQ(MathFileFormat(), 35);

    EXPECT_TRUE(IsDosFileName("ausi.dat"));
    EXPECT_TRUE(IsDosFileName("abcdefgh"));
    // A name passes with up to eight characters and an extension of up to three.
    EXPECT_FALSE(IsDosFileName("longfilename.dat"));
    EXPECT_FALSE(IsDosFileName("a.data"));
}

TEST_F(SpectrumMath, AddToSampleAndAssignCharge) {
    FileMathData.Charge = 4;
    Geometry.Syntax = 1;
    std::vector<std::string> warnings;
    // The new file takes the next free place, counted from 0, and waits as pending until it is
    // associated. The long name is only warned about, not refused.
    const int slot = MathAddToSample("longfilename.dat", [&](const std::string& w) { warnings.push_back(w); });
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(Samples[1].PendingDataFiles, 1);
    EXPECT_EQ(Samples[1].Spectra[2].DataFile, "longfilename.dat");
    EXPECT_EQ(Samples[1].Spectra[2].Format, 6);
    EXPECT_FLOAT_EQ(Samples[1].Spectra[2].Charge, 4);
    EXPECT_EQ(Geometry.FileFormat, 6);
    EXPECT_FALSE(Samples[1].AllDataAssociated);
    EXPECT_EQ(view.listItem(ListId::List1, 2), "longfilename.dat");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "longfilename.dat - Non DOS compatible Filenames will cause problems");
    EXPECT_EQ(BatchUnsaved, " - Unsaved");
    // A listed name keeps its place.
    EXPECT_EQ(MathAddToSample("b.dat", {}), 1);

    // The checks run in order: an empty or unlisted name gives the first message, a listed file
    // without an association the second.
    std::string name = "";
    EXPECT_EQ(MathAssignCharge(name, "7"),
              "Please save file, add to file list, and associate, so that I can write the charge in!");
    name = "nothere.dat";
    EXPECT_EQ(MathAssignCharge(name, "7"),
              "Please save file, add to file list, and associate, so that I can write the charge in!");
    name = "longfilename.dat";
    EXPECT_EQ(MathAssignCharge(name, "7"),
              "Please associate the file with a geometry, so that I can write the charge in!");
    // List1, List3 and SpecView now carry the new name, while the sample's own record 1 still says
    // b.dat; the call ends in the third message.
    view.list(ListId::List3).items[1] = "B2.DAT ==> g";
    view.list(ListId::List1).items.push_back("B2.DAT ");
    name = "b2.dat";
    SpecView[1].DataFile = "B2.DAT";
    view.list(ListId::List1).items[1] = "b2.dat";
    EXPECT_EQ(MathAssignCharge(name, "7"),
              "Unexpected error:  the file to which the association points appears not to exist");
    // The name matches regardless of case and is rewritten as listed. The charge goes into List5
    // as typed, blank included, and as a number into both records; row 1 is then selected in List1
    // and List5.
    name = "B.DAT";
    SpecView[1].DataFile = "b.dat";
    view.list(ListId::List1).items[1] = "b.dat";
    view.list(ListId::List3).items[1] = "b.dat ==> g";
    EXPECT_EQ(MathAssignCharge(name, " 7.5"), "");
    EXPECT_EQ(name, "b.dat");
    EXPECT_EQ(view.listItem(ListId::List5, 1), " 7.5");
    EXPECT_FLOAT_EQ(SpecView[1].Charge, 7.5f);
    EXPECT_FLOAT_EQ(Samples[1].Spectra[1].Charge, 7.5f);
    EXPECT_EQ(view.listIndex(ListId::List5), 1);
    EXPECT_EQ(view.listIndex(ListId::List1), 1);
}

TEST_F(SpectrumMath, ZeroingBothBuffers) {
    FitFileMathCurve.ReDim(0, 1024);
    FileMathData.Counts(3) = 5;
    FitFileMathCurve(1024) = 5;
    FileMathData.Charge = 2;
    FitFileMathCharge = 2;
    // The return value is -1 when both buffers were cleared, otherwise the first channel that
    // couldn't be.
    EXPECT_EQ(MathZeroBuffers(), -1);
    EXPECT_DOUBLE_EQ(FileMathData.Counts(3), 0);
    EXPECT_DOUBLE_EQ(FitFileMathCurve(1024), 0);
    EXPECT_FLOAT_EQ(FileMathData.Charge, 0);
    EXPECT_FLOAT_EQ(FitFileMathCharge, 0);

    // The fit curve now ends at channel 100, so clearing stops at 101, and the charge keeps its 2
    // because charges are reset only after the counts.
    FitFileMathCurve.ReDim(0, 100);
    FileMathData.Charge = 2;
    EXPECT_EQ(MathZeroBuffers(), 101);
    EXPECT_FLOAT_EQ(FileMathData.Charge, 2);
}

}  // namespace
