// The data-and-fit plot's file names, its two readers (hand-made files and the files our
// engine wrote for the shipped Au on Si example), its curve slots and shown flags, and the
// reading of every spectrum of a sample.

#include "frontend/plots/plot_fit.hpp"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Mod;
using namespace Mod::PlotFit;

// Six lines: the engine's name first, the column heading last. Data lines therefore start at the
// seventh line of a file.
const std::string kHead =
    "QVR v9.6i run 19/12/2026 16:10:43 Filename: runf0301.dat\n"
    "batch run5.spc\nstr run5.str\nfile run.dat\ngeo run.geo\n channel data fit\n";

std::string dataLines(int n) {
    std::ostringstream out;
    for (int k = 1; k <= n; ++k) out << "  " << k << "  " << 10 * k << "  " << 10 * k + 1 << "\n";
    return out.str();
}

// Batch run5 and sample 3 go into the file names. The arrays d and f have no bounds until a read
// or presetArrays gives them some.
class PlotFitFiles : public festate_test::StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        FilePath = data;
        BatchName = "run5";
        CurSample = 3;
    }
    // Arrays that a read must leave alone.
    void presetArrays() {
        d.ReDim(0, 2);
        f.ReDim(0, 2);
        d(1) = 7;
        f(1) = 8;
        // Two different counts, so that a check tells which of them a read has touched.
        nchan = 99;
        FitNchan = 98;
    }
    void expectPreset() {
        ASSERT_EQ(d.UBound(), 2);
        EXPECT_FLOAT_EQ(d(1), 7);
        EXPECT_FLOAT_EQ(f(1), 8);
    }
    vb::Array<float> d, f;
    std::int16_t nchan = 0;
};

// A name is up to three letters of the batch, f, two characters for the sample, two for the
// spectrum. From 100 on a letter stands for the tens: 105 is a5 and 100 is a0. The batch ab is
// shorter than three letters and is used whole.
TEST_F(PlotFitFiles, NamesFollowTheEnginesCodes) {
    struct Case {
        std::string batch;
        std::int16_t sample;
        int spectrum;
        std::string fitted;
    };
    for (const Case& c : {Case{"run5", 3, 10, "runf0310.dat"}, Case{"run5", 12, 1, "runf1201.dat"},
                          Case{"run5", 105, 2, "runfa502.dat"}, Case{"run5", 3, 100, "runf03a0.dat"},
                          Case{"run5", 100, 1, "runfa001.dat"}, Case{"ab", 1, 1, "abf0101.dat"}}) {
        BatchName = c.batch;
        EXPECT_EQ(FitFileName(c.sample, c.spectrum), c.fitted) << c.sample << " " << c.spectrum;
    }
    BatchName = "run5";
    EXPECT_EQ(SepSpecFileName(3, 10), "runX0310.dat");
    // The engine writes the letter in lower case; the data directory finds it.
    write("runx0310.dat", "x");
    EXPECT_EQ(DataPath(SepSpecFileName(3, 10)), data + "/runx0310.dat");

    FitSpectrumRec rec;
    rec.FileName = FitFileName(3, 1);
    // The same record gets two sets of labels: on opening, the whole file name with .Expt or .Fit
    // behind it; after a reload, names ending in .data and .fit.
    OpeningLabels(rec);
    EXPECT_EQ(rec.DataLabel, "runf0301.dat.Expt");
    EXPECT_EQ(rec.FitLabel, "runf0301.dat.Fit");
    ReloadLabels(rec, 3, 1);
    EXPECT_EQ(rec.DataLabel, "runf0301.data");
    EXPECT_EQ(rec.FitLabel, "runf0301.fit");
}

TEST_F(PlotFitFiles, Read01TakesTheKthDataLineAsChannelK) {
    // A short curve with one value in it: the read must lengthen it to the new channels without
    // losing the 5.
    FitFileMathCurve.ReDim(0, 3);
    FitFileMathCurve(2) = 5;
    write("a.dat", kHead + dataLines(512));
    ASSERT_TRUE(Read01("a.dat", d, f, nchan));
    // Data line k (from 1) is channel k, as the engine numbers it; channel 0 and the one
    // after the last hold 0.
    EXPECT_EQ(nchan, 512);
    EXPECT_EQ(FitNchan, 512);
    // The upper bound is the channel count plus one, 512 + 1.
    ASSERT_EQ(d.UBound(), 513);
    ASSERT_EQ(f.UBound(), 513);
    EXPECT_FLOAT_EQ(d(0), 0);
    EXPECT_FLOAT_EQ(f(0), 0);
    EXPECT_FLOAT_EQ(d(1), 10);
    EXPECT_FLOAT_EQ(f(1), 11);
    EXPECT_FLOAT_EQ(d(512), 5120);
    EXPECT_FLOAT_EQ(d(513), 0);
    EXPECT_FLOAT_EQ(f(513), 0);
    EXPECT_EQ(FileMathChannels, 512);
    EXPECT_EQ(FitFileMathCurve.UBound(), 513);
    EXPECT_DOUBLE_EQ(FitFileMathCurve(2), 5);  // kept
    EXPECT_EQ(FileMathData.Counts.UBound(), 513);
}

// The header is skipped when the first line bears an engine's name, in capitals. Otherwise the
// first line is channel 1 already: "qvr v1 run" counts as data, and its words v1 and run read as
// 0. A missing or unreadable number is 0 too, and its line still counts as a channel.
TEST_F(PlotFitFiles, Read01HeaderCases) {
    struct Case {
        std::string what, text;
        int nchan;
        // Expected at index 1, the first channel, in spite of the 0 in the names.
        float d0, f0;
    };
    const Case cases[] = {
        {"no header: first line is channel 1", " 1 3 4\n 2 5 6\n", 2, 3, 4},
        {"the name in lower case only is data", "qvr v1 run\n 2 5 6\n", 2, 0, 0},
        {"a data line with one number", kHead + "  7 12\n  8\n", 2, 12, 0},
        {"a comma in the batch line shifts nothing",
         "QVR v1\nbatch a,b.spc\nstr s\nfile f\ngeo g\n channel data fit\n 1 5 6\n", 1, 5, 6},
        {"the other engine's header and a bad number",
         "IBA Morvessa 2\nb\ns\nf\ng\nh\n1 1.5e2 x\n", 1, 150, 0},
        {"CRLF line ends", "QVR\r\nb\r\ns\r\nf\r\ng\r\nh\r\n 1 2 3\r\n", 1, 2, 3},
    };
    for (const Case& c : cases) {
        write("c.dat", c.text);
        ASSERT_TRUE(Read01("c.dat", d, f, nchan)) << c.what;
        EXPECT_EQ(nchan, c.nchan) << c.what;
        EXPECT_FLOAT_EQ(d(1), c.d0) << c.what;
        EXPECT_FLOAT_EQ(f(1), c.f0) << c.what;
    }
    // A data line "7 12": the second line of the case above holds "8" alone.
    write("c.dat", kHead + " 7 12\n");
    ASSERT_TRUE(Read01("c.dat", d, f, nchan));
    EXPECT_FLOAT_EQ(d(1), 12);
    EXPECT_FLOAT_EQ(f(1), 0);
    EXPECT_TRUE(dialogs.boxes.empty());
}

// Three outcomes: a missing file returns false without a box; a header without data returns true
// with no channels and leaves the arrays; a file that ends inside its header returns false with a
// box and leaves the counts as well.
TEST_F(PlotFitFiles, Read01LeavesTheRecordOnFailures) {
    presetArrays();
    EXPECT_FALSE(Read01("missing.dat", d, f, nchan));
    expectPreset();
    EXPECT_EQ(nchan, 99);
    EXPECT_TRUE(dialogs.boxes.empty());

    write("h.dat", kHead);
    EXPECT_TRUE(Read01("h.dat", d, f, nchan));
    expectPreset();
    EXPECT_EQ(nchan, 0);  // no channel

    // Needed again because the header-only read has just set the count to 0.
    presetArrays();
    write("short.dat", "QVR v1\nbatch b\nstr s\n");
    dialogs.answerBox(vb::vbOK);
    EXPECT_FALSE(Read01("short.dat", d, f, nchan));
    expectPreset();
    EXPECT_EQ(nchan, 99);
    EXPECT_EQ(FitNchan, 98);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].prompt,
              "Can't Open short.dat (press Cancel to not show this warning)");
    EXPECT_EQ(dialogs.boxes[0].title, "PlotFit.Read01 error");
    // The low three bits of a message box style choose its buttons; the mask drops the icon and
    // other flags.
    EXPECT_EQ(dialogs.boxes[0].style & 7, vb::vbOKCancel);
    EXPECT_TRUE(WarningsShown);
    // Cancel switches warnings off, so the failure after it still returns false but adds no third
    // box.
    dialogs.answerBox(vb::vbCancel);
    EXPECT_FALSE(Read01("short.dat", d, f, nchan));
    EXPECT_FALSE(WarningsShown);
    EXPECT_FALSE(Read01("short.dat", d, f, nchan));  // no box while warnings are off
    EXPECT_EQ(dialogs.boxes.size(), 2u);
}

// The text starts after the column heading. The column count is the number of elements plus two,
// for channel and background: 2 + 2 = 4.
TEST_F(PlotFitFiles, Read02KeepsTheDataLinesAndTheSums) {
    write("runx0301.dat", "QVR v1\nbatch b\nstr s\nfile f\ngeo g\nelements  2\n Au Si\n"
                          " Channel elements... background\n 1 0.5 0.25 0\n 2 1 2 3\nsum 1.5 2.25 3\n");
    std::string text = "old";
    std::int16_t cols = 7;
    Read02(SepSpecFileName(3, 1), text, cols);
    // Leading blanks skipped, as items; the closing line of sums is kept.
    EXPECT_EQ(text, "1 0.5 0.25 0\n2 1 2 3\nsum 1.5 2.25 3\n");
    EXPECT_EQ(cols, 4);
    EXPECT_TRUE(dialogs.boxes.empty());

    // The engine's name in small letters is not accepted. The column count goes to 0, which tells
    // the caller that there is nothing to show, while the text keeps its earlier lines.
    write("bad.dat", "qvr\n channel\n 1 2\n");
    dialogs.answerBox(vb::vbOK);
    Read02("bad.dat", text, cols);
    EXPECT_EQ(text, "1 0.5 0.25 0\n2 1 2 3\nsum 1.5 2.25 3\n");  // left as it was
    EXPECT_EQ(cols, 0);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].prompt,
              "filetype for file bad.dat not recognised as Separated Spectra type");

    // A file that ends before its column heading and a file that does not exist give the same
    // warning.
    for (const char* name : {"nohead.dat", "missing.dat"}) {
        write("nohead.dat", "QVR v1\n 1 2 3\n");
        dialogs.answerBox(vb::vbOK);
        cols = 5;
        Read02(name, text, cols);
        EXPECT_EQ(cols, 0);
        EXPECT_EQ(dialogs.boxes.back().title, "PlotFit.Read02 error");
        // rfind from position 0 tests how the prompt begins; the rest of its text is left open.
        EXPECT_EQ(dialogs.boxes.back().prompt.rfind(std::string("Can 't Open ") + name, 0), 0u);
    }
}

// The files our engine wrote for examples/rbs-au-si (copies in data/).
TEST_F(PlotFitFiles, EngineFilesOfTheAuOnSiExample) {
    const fs::path src = fs::path(TALVO_TEST_DATA_DIR);
    for (const char* n : {"ausf0101.dat", "ausx0101.dat"}) fs::copy_file(src / n, fs::path(data) / n);
    BatchName = "ausi";
    for (const char* n : {"ausf0101.dat", "ausx0101.dat"}) {
        // Opened as binary, because text mode on Windows would turn CR LF into LF and hide what is
        // being looked for.
        std::ifstream raw(src / n, std::ios::binary);
        // The extra parentheses around the first argument keep this from being parsed as a
        // function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find('\r'), std::string::npos) << n << " has LF line ends";
    }
    // The test reads the file again by itself, so the reader's values are compared with the
    // numbers on disk.
    std::ifstream in(src / "ausf0101.dat");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // More than the six header lines must be there, or the count n and the line indices below
    // would be meaningless.
    ASSERT_GT(lines.size(), 6u);
    ASSERT_TRUE(Read01(FitFileName(1, 1), d, f, nchan));
    const int n = static_cast<int>(lines.size()) - 6;
    EXPECT_EQ(nchan, n);
    // Engine channel c (its first item) is index c; the counts are the file's numbers.
    for (int k : {0, 1, 100, n - 1}) {
        std::istringstream line(lines[6 + static_cast<std::size_t>(k)]);
        // This number hides the fixture's data directory of the same name inside the loop.
        double c = 0, data = 0, fit = 0;
        line >> c >> data >> fit;
        EXPECT_EQ(c, k + 1);
        EXPECT_FLOAT_EQ(d(k + 1), static_cast<float>(data));
        EXPECT_FLOAT_EQ(f(k + 1), static_cast<float>(fit));
    }
    double largest = 0;
    for (int k = 0; k <= nchan; ++k) largest = std::max<double>(largest, f(k));
    EXPECT_GT(largest, 0);  // the fit is there, not only the data

    std::string text;
    std::int16_t cols = 0;
    Read02(SepSpecFileName(1, 1), text, cols);
    EXPECT_EQ(cols, 2 + 2);  // channel, Au, Si, background
    // The data lines, one a channel, then the closing line of sums.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), n + 1);
    // The search starts before the final line feed, so it finds the one that ends the last but one
    // line.
    const std::size_t last = text.rfind('\n', text.size() - 2);
    EXPECT_EQ(text.substr(last + 1, 4), "sum ");
    EXPECT_TRUE(dialogs.boxes.empty());
}

class PlotFitSlots : public festate_test::StateTest {};

// Spectrum i has slots 2i and 2i + 1 up to i = 19. Slots 41 and 42 belong to the overlays, so
// spectrum 20 is split into 40 and 43, and from 21 on the slots are 2i + 2 and 2i + 3.
TEST_F(PlotFitSlots, SlotsStepOverTheOverlays) {
    EXPECT_EQ(FitSlot(0, false), 0);
    EXPECT_EQ(FitSlot(0, true), 1);
    EXPECT_EQ(FitSlot(19, true), 39);
    EXPECT_EQ(FitSlot(20, false), 40);
    EXPECT_EQ(FitSlot(20, true), 43);
    EXPECT_EQ(FitSlot(21, false), 44);
    EXPECT_EQ(FitSlot(21, true), 45);
    std::set<int> seen;
    // insert reports false for a number already in the set, so two curves sharing a slot would
    // fail here.
    for (int i = 0; i < 359; ++i)
        for (bool fit : {false, true}) {
            const int s = FitSlot(i, fit);
            EXPECT_NE(s, 41);
            EXPECT_NE(s, 42);
            EXPECT_TRUE(seen.insert(s).second) << s;
        }
    FitStyles(3).Colour = 0x123456;
    // 23 spectra reach index 22, whose fit is slot 47; styles and both flag arrays must go that
    // far.
    GrowFitSlots(23);
    EXPECT_EQ(FitStyles.UBound(), FitSlot(22, true));
    EXPECT_EQ(FitStyles(46).Colour, 0x123456u);  // (46 - 43) mod 40 = 3
    EXPECT_GE(FitCurveOn.UBound(), 47);
    EXPECT_GE(FitCurveOnSaved.UBound(), 47);
}

TEST_F(PlotFitSlots, SlotsAddedEmptyBeforeTheGrowthGetAStyleAndTheUsersAreKept) {
    // Showing a sample sizes the array to twice 22 with empty records past 42.
    FitStyles(0) = CurveStyle{0x0000FF, 5, 1, 1, true};
    FitStyles(1) = CurveStyle{0xFF0000, 0, 2, 6, true};
    // The array now ends at 44, so growing it to 47 has to fill the empty slots 43 and 44 as well
    // as the new ones. They repeat the styles from slot 0 on: 43 takes slot 0 and 44 takes slot 1.
    FitStyles.ReDimPreserve(44);
    FitStyles(44) = CurveStyle{};
    FitStyles(43) = CurveStyle{};
    GrowFitSlots(23);
    EXPECT_EQ(FitStyles(43).Colour, 0x0000FFu);
    EXPECT_EQ(FitStyles(43).LineWidth, 1);
    EXPECT_EQ(FitStyles(44).Colour, 0xFF0000u);
    EXPECT_EQ(FitStyles(44).LineWidth, 2);
    // A style the user gave such a slot stays.
    FitStyles(44) = CurveStyle{0x00FF00, 1, 3, 2, false};
    GrowFitSlots(23);
    EXPECT_EQ(FitStyles(44).Colour, 0x00FF00u);
    EXPECT_EQ(FitStyles(44).LineWidth, 3);
}

TEST_F(PlotFitSlots, OneSpectrumAndAllLeaveTheOverlaysAlone) {
    NumFitSpectra = 23;
    GrowFitSlots(23);
    // One overlay is on and the other off, so a loop that ran over all slots would change at least
    // one of them.
    FitCurveOn(41) = -1;
    FitCurveOn(42) = 0;
    // Spectrum 21 has slots 44 and 45. Spectrum 20, whose slots lie on either side of the
    // overlays, must go off in both.
    ShowOnlySpectrum(21);
    for (int i = 0; i < 23; ++i) {
        const std::int16_t want = i == 21 ? -1 : 0;
        EXPECT_EQ(FitCurveOn(FitSlot(i, false)), want) << i;
        EXPECT_EQ(FitCurveOn(FitSlot(i, true)), want) << i;
    }
    ShowAllSpectra();
    for (int i = 0; i < 23; ++i) EXPECT_EQ(FitCurveOn(FitSlot(i, true)), -1) << i;
    EXPECT_EQ(FitCurveOn(41), -1);
    EXPECT_EQ(FitCurveOn(42), 0);
}

TEST_F(PlotFitSlots, ShownFlagsComeFromAndGoBackToTheStyles) {
    ShowFlagsSize = 20;
    NumFitSpectra = 2;
    // Every third slot is shown, a pattern that neither all on nor all off can match. All 43 slots
    // are taken, although there are just two spectra.
    for (int w = 0; w <= 42; ++w) FitStyles(w).Shown = w % 3 == 0;
    ShownFromStyles();
    for (int w = 0; w <= 42; ++w) EXPECT_EQ(FitCurveOn(w), w % 3 == 0 ? -1 : 0) << w;
    EXPECT_EQ(FitCurveOnSaved(9), -1);
    for (int w = 0; w <= 42; ++w) FitCurveOn(w) = -1;
    // The flag for slot 42 is on and its style off, so the two disagree and the last check can
    // tell whether the flag was copied.
    FitStyles(42).Shown = false;
    ShownToStyles();
    for (int w = 0; w <= 41; ++w) EXPECT_TRUE(FitStyles(w).Shown) << w;
    EXPECT_FALSE(FitStyles(42).Shown);  // the Poly Fit slot keeps its style value
}

}  // namespace
