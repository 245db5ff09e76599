/*
 * Writes small spectrum files into the fixture's data folder, has SpectrumFile::Read01 read them
 * under different layout codes, and checks what comes back. A read answers through its arguments
 * (counts, maximum, channel count, error flag) and also through shared state in Mod, such as
 * FileMathChannels, so several tests look at both. Message boxes are answered from the fixture's
 * dialogs: the answer has to be set before the read that raises the box. Mod::WarningsShown and
 * Mod::StartingUp decide whether a box appears, so tests that change them set them again before
 * the next read.
 */
#include "frontend/plots/spectrum_reader.hpp"

#include <functional>

#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/runtime/files.hpp"

namespace {

using festate_test::StateTest;

constexpr const char* kTitle = "PlotSpectra.Read01";
constexpr const char* kSuffix = " (Press 'Cancel' to avoid this message)";

class SpectrumReader : public StateTest {
  protected:
    // A counts array of the nominal size, filled with a value no layout writes.
    static vb::Array<float> nominal(int channels) {
        // Both bounds belong to the array, so it has channels + 1 elements and the fill loop runs
        // up to and including channels.
        vb::Array<float> a(0, channels);
        for (int c = 0; c <= channels; ++c) a(c) = -7;
        return a;
    }
    // The starting values are ones the tests do not expect from a finished read, so an argument
    // the reader left alone shows up as -5 or 99.
    struct Result {
        vb::Array<float> data;
        float dmax = -5;
        std::int16_t ddim = 0;
        std::int16_t errflag = 99;
    };
    Result read(const std::string& path, std::int16_t code, int channels) {
        Result r;
        r.data = nominal(channels);
        // ddim goes both ways: the nominal channel count goes in, and the count the reader settled
        // on comes out.
        r.ddim = static_cast<std::int16_t>(channels);
        SpectrumFile::Read01(path, code, r.data, r.dmax, r.ddim, r.errflag);
        return r;
    }
    // The end text follows every line, the last one included, so lines(0, 2, vt) gives "1\n4\n".
    static std::string lines(int first, int count, const std::function<std::string(int)>& line,
                             const std::string& end = "\n") {
        std::string s;
        for (int i = first; i < first + count; ++i) s += line(i) + end;
        return s;
    }
    static std::string heads(int count) {
        return lines(0, count, [](int i) { return "head line " + std::to_string(i); });
    }
};

// Value of channel c in the fixtures below.
float v(int c) {
    // Never 0, so a stored count cannot be mistaken for an unfilled channel. The largest value
    // used, 3 * 32767 + 1 = 98302, is still exact in a float.
    return static_cast<float>(3 * c + 1);
}
std::string vt(int c) {
    return std::to_string(3 * c + 1);
}

TEST_F(SpectrumReader, LineEndsOfEveryKindReadAlike) {
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(end == "\n" ? "LF" : end == "\r" ? "CR" : "CRLF");
        std::string path = write("c25.dat", lines(0, 2048, vt, end));
        Result r = read(path, 25, 512);
        EXPECT_EQ(r.errflag, 0);
        EXPECT_EQ(r.ddim, 2048);
        EXPECT_EQ(Mod::FileMathChannels, 2048);
        EXPECT_EQ(r.data.UBound(), 2048);
        EXPECT_EQ(Mod::FileMathData.Counts.UBound(), 2048);
        EXPECT_EQ(Mod::FitFileMathCurve.UBound(), 2048);
        // For this code the expected maximum is 1, not the largest count, v(2047) = 6142. The
        // tests for codes 1 and 31 expect the largest count instead.
        EXPECT_FLOAT_EQ(r.dmax, 1.0f);
        for (int c = 0; c < 2048; ++c) ASSERT_FLOAT_EQ(r.data(c + 1), v(c)) << c;
        EXPECT_FLOAT_EQ(r.data(0), 0.0f);  // channel 0 holds nothing
    }
}

TEST_F(SpectrumReader, AShortFileKeepsWhatItHoldsInTheCodesChannels) {
    // 100 lines of a 2048-channel code: the count is the code's, the rest of the channels 0.
    const std::string path = write("c25.dat", lines(0, 100, vt));
    // The number after "i=" is the reader's counter where the file ended: 100 lines were stored in
    // channels 1 to 100, and channels 101 to 2048 stay 0.
    dialogs.answerBox(vb::vbOK, "Problem with reading file " + path + ":  i= 100" + kSuffix);
    Result r = read(path, 25, 512);
    EXPECT_EQ(r.errflag, -1);
    EXPECT_EQ(r.ddim, 2048);
    for (int c = 0; c < 100; ++c) ASSERT_FLOAT_EQ(r.data(c + 1), v(c)) << c;
    for (int c = 101; c <= 2048; ++c) ASSERT_FLOAT_EQ(r.data(c), 0.0f) << c;
}

TEST_F(SpectrumReader, TheCountFollowsTheFileWhereTheCodeCountsIt) {
    // Code 12: the pairs to the end of the file, far more than the nominal 512.
    Result r = read(
        write("c12.dat", lines(0, 5000, [](int i) { return std::to_string(i) + "\t" + vt(i); })),
        12, 512);
    EXPECT_EQ(r.errflag, 0);
    EXPECT_EQ(r.ddim, 5000);
    EXPECT_EQ(r.data.UBound(), 5000);
    EXPECT_EQ(Mod::FileMathChannels, 5000);
    EXPECT_FLOAT_EQ(r.data(5000), v(4999));

    // Code 35: one channel a line whatever else the line holds.
    r = read(write("c35.dat", "5 6 7\n8\n\n9,10\n"), 35, 512);
    EXPECT_EQ(r.errflag, 0);
    EXPECT_EQ(r.ddim, 3);
    EXPECT_FLOAT_EQ(r.data(1), 5);
    EXPECT_FLOAT_EQ(r.data(2), 8);
    EXPECT_FLOAT_EQ(r.data(3), 9);

    // Code 1: 512 x the nearest whole number of ten counts a line over 512 after the "-" line.
    std::string rows;
    // 102 rows of ten counts and one of four make exactly 1024 counts. The reader's estimate is
    // 103 rows x 10 = 1030, and 1030 / 512 is nearest to 2, hence 2 x 512 = 1024 channels.
    for (int row = 0; row < 103; ++row) {
        rows += "0000 | ";
        for (int k = 0; k < (row < 102 ? 10 : 4); ++k) rows += " " + vt(10 * row + k);
        rows += "\n";
    }
    r = read(write("c1.dat", "LCharge=10uC, Ltime 100 secs\n--------\n" + rows), 1, 512);
    EXPECT_EQ(r.errflag, 0);
    EXPECT_EQ(r.ddim, 1024);
    EXPECT_FLOAT_EQ(r.dmax, v(1023));
    for (int c = 0; c < 1024; ++c) ASSERT_FLOAT_EQ(r.data(c + 1), v(c)) << c;
}

TEST_F(SpectrumReader, Code31HoldsAll32768ChannelsUnderA16BitCount) {
    Result r = read(write("c31.dat", lines(0, 32768, vt)), 31, 512);
    EXPECT_EQ(r.errflag, 0);
    // 32768 is one more than a signed 16-bit number can hold, so the count stops at 32767 while
    // the array keeps the last channel.
    EXPECT_EQ(r.ddim, 32767);
    EXPECT_EQ(Mod::FileMathChannels, 32767);
    ASSERT_EQ(r.data.UBound(), 32768);
    EXPECT_FLOAT_EQ(r.data(32768), v(32767));
    EXPECT_FLOAT_EQ(r.dmax, v(32767));
}

TEST_F(SpectrumReader, AResonanceScanIsItsCountsPointByPoint) {
    // Code 32: a beam energy and its count a line, as the engine reads a resonance scan.
    std::string path = write("scan.dat", "990.0 1\n990.2 4\n990.4 0\n990.6 7\n");
    Result r = read(path, 32, 512);
    EXPECT_EQ(r.errflag, 0);
    ASSERT_EQ(r.ddim, 4);
    // The point with a count of 0 is still a point, so four lines give four channels.
    const float counts[] = {1, 4, 0, 7};
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(r.data(c + 1), counts[c]) << c;

    // No point at all is a read problem.
    path = write("scan.dat", "no points\n");
    dialogs.answerBox(vb::vbOK, "Problem with reading file " + path + ":  i= 0" + kSuffix);
    r = read(path, 32, 512);
    EXPECT_EQ(r.errflag, -1);
    EXPECT_EQ(r.ddim, 0);
}

TEST_F(SpectrumReader, BinaryFilesShorterThanTheirCodeAreAReadProblem) {
    std::string s(32, '\0');
    // The length 4 is needed: built from the literal alone, the string would end at the first zero
    // byte. The file comes to 32 + 100 x 4 = 432 bytes.
    for (int j = 0; j < 100; ++j) s += std::string("\x01\x00\x00\x00", 4);
    const std::string path = write("c15.dat", s);
    dialogs.answerBox(vb::vbOK, "Problem with reading file " + path + ":  i= 0" + kSuffix);
    Result r = read(path, 15, 1024);
    EXPECT_EQ(r.errflag, -1);
    EXPECT_EQ(r.ddim, 1024);
    // 0 rather than the -7 of nominal(): the counts were reset before the read failed.
    EXPECT_FLOAT_EQ(r.data(0), 0);
}

TEST_F(SpectrumReader, ListingRowsThatBreakOffReportTheirOwnBox) {
    // The row after the dashes ends after three counts. This failure has a message of its own,
    // without the counter "i=".
    const std::string path = write("c2.dat", "a\nb\n--------\n0000 | 1 2 3\n");
    dialogs.answerBox(vb::vbOK, "Error reading file " + path + kSuffix);
    Result r = read(path, 2, 512);
    EXPECT_EQ(r.errflag, -1);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].title, kTitle);
}

TEST_F(SpectrumReader, CodesWithoutAReaderStoreNothing) {
    std::string path = write("any.dat", "1\n2\n3\n");
    // These two codes pass silently: no box is answered here, and the array and ddim come back as
    // they went in.
    for (std::int16_t code : {26, 28}) {
        Result r = read(path, code, 512);
        EXPECT_EQ(r.errflag, 0);
        EXPECT_FLOAT_EQ(r.data(0), -7);
        EXPECT_EQ(r.ddim, 512);
    }
    const std::string unknown = std::string("Unknown or un-implemented filetype") + kSuffix;
    for (std::int16_t code : {17, 40, -1}) {
        SCOPED_TRACE(code);
        // The number of boxes is asserted for each code, so those of the previous round have to
        // go. WarningsShown is set again because each round ends with it off.
        dialogs.boxes.clear();
        Mod::WarningsShown = true;
        dialogs.answerBox(vb::vbOK, unknown);
        Result r = read(path, code, 512);
        EXPECT_EQ(r.errflag, 0);
        EXPECT_FLOAT_EQ(r.data(0), -7);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].prompt, unknown);
        EXPECT_EQ(dialogs.boxes[0].title, kTitle);
        Mod::WarningsShown = false;
        // With warnings off the result is the same but no box is added, so the count stays at 1.
        r = read(path, code, 512);
        EXPECT_EQ(r.errflag, 0);
        EXPECT_EQ(dialogs.boxes.size(), 1u);
    }
}

TEST_F(SpectrumReader, ReadProblemsAndTheirBoxes) {
    const std::string missing = data + "/none.dat";
    // ddim 0: nothing is touched.
    vb::Array<float> counts = nominal(4);
    float dmax = -5;
    std::int16_t ddim = 0, errflag = 3;
    SpectrumFile::Read01(missing, 3, counts, dmax, ddim, errflag);
    EXPECT_FLOAT_EQ(dmax, -5);
    EXPECT_EQ(errflag, 3);

    const std::string message = "Problem with reading file " + missing + ":  i= 0" + kSuffix;
    dialogs.answerBox(vb::vbOK, message);
    Result r = read(missing, 3, 512);
    EXPECT_EQ(r.errflag, -1);
    EXPECT_FLOAT_EQ(r.dmax, 1);
    EXPECT_TRUE(Mod::WarningsShown);

    // The answer matters: OK left WarningsShown on above, while Cancel turns it off for later
    // reads.
    dialogs.answerBox(vb::vbCancel, message);
    r = read(missing, 3, 512);
    EXPECT_EQ(r.errflag, -1);
    EXPECT_FALSE(Mod::WarningsShown);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].prompt, message);
    EXPECT_EQ(dialogs.boxes[1].title, kTitle);

    // Warnings are switched on again so that the missing third box can only come from StartingUp.
    // The error flag is still set.
    Mod::WarningsShown = true;
    Mod::StartingUp = true;
    r = read(missing, 3, 512);
    EXPECT_EQ(r.errflag, -1);
    EXPECT_EQ(dialogs.boxes.size(), 2u);

    // A short file ends with the counter where it stopped; what was read stays.
    Mod::StartingUp = false;
    // The 13 head lines are not counted: the counter stops at 40, the number of counts after them.
    std::string path = write("short3.dat", heads(13) + lines(0, 40, vt));
    dialogs.answerBox(vb::vbOK, "Problem with reading file " + path + ":  i= 40" + kSuffix);
    r = read(path, 3, 512);
    EXPECT_EQ(r.errflag, -1);
    EXPECT_FLOAT_EQ(r.data(40), v(39));
    EXPECT_FLOAT_EQ(r.data(41), 0);
}

TEST_F(SpectrumReader, NamesResolveWithoutCaseAndOtherFilesStayOpen) {
    write("Spec.DAT", lines(0, 2048, vt));
    int held = vb::FreeFile();
    std::string other = write("other.txt", "a\nb\n");
    vb::Open(other, vb::OpenMode::Input, held);
    // The path differs from the written file in case and uses a backslash as separator.
    Result r = read(data + "\\spec.dat", 25, 2048);
    EXPECT_EQ(r.errflag, 0);
    EXPECT_FLOAT_EQ(r.data(10), v(9));
    EXPECT_TRUE(vb::IsOpen(held));
    // Getting the first line shows that the read neither closed this file number nor moved its
    // position.
    EXPECT_EQ(vb::LineInput(held), "a");
    vb::Close(held);
}

}  // namespace
