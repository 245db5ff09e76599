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
        vb::Array<float> a(0, channels);
        for (int c = 0; c <= channels; ++c) a(c) = -7;
        return a;
    }
    struct Result {
        vb::Array<float> data;
        float dmax = -5;
        std::int16_t ddim = 0;
        std::int16_t errflag = 99;
    };
    Result read(const std::string& path, std::int16_t code, int channels) {
        Result r;
        r.data = nominal(channels);
        r.ddim = static_cast<std::int16_t>(channels);
        SpectrumFile::Read01(path, code, r.data, r.dmax, r.ddim, r.errflag);
        return r;
    }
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
    return static_cast<float>(3 * c + 1);
}
std::string vt(int c) {
    return std::to_string(3 * c + 1);
}

TEST_F(SpectrumReader, Code25FillsTheTailWithZeroWhateverTheLineEnds) {
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(end == "\n" ? "LF" : end == "\r" ? "CR" : "CRLF");
        std::string path =
            write("c25.dat", lines(
                                 1, 100, [](int i) { return std::to_string(i); }, end));
        Result r = read(path, 25, 512);
        EXPECT_EQ(r.errflag, 0);
        EXPECT_EQ(r.ddim, 2048);
        EXPECT_EQ(Mod::FileMathChannels, 2048);
        EXPECT_EQ(r.data.UBound(), 2048);
        EXPECT_EQ(Mod::FileMathData.Counts.UBound(), 2048);
        EXPECT_EQ(Mod::FitFileMathCurve.UBound(), 2048);
        EXPECT_FLOAT_EQ(r.dmax, 1.0f);
        for (int c = 0; c < 100; ++c) ASSERT_FLOAT_EQ(r.data(c), c + 1.0f) << c;
        for (int c = 100; c < 2048; ++c) ASSERT_FLOAT_EQ(r.data(c), 0.0f) << c;
    }
}

TEST_F(SpectrumReader, FixedLayoutsPutEachValueInItsChannel) {
    auto secondColumn = [](int i) { return std::to_string(i) + " " + vt(i); };
    auto fourPerLine = [](int l) {
        return vt(4 * l) + " " + vt(4 * l + 1) + " " + vt(4 * l + 2) + " " + vt(4 * l + 3);
    };
    auto tenPerLine = [](int l) {
        std::string s;
        for (int k = 0; k < 10; ++k) s += (k ? " " : "") + vt(10 * l + k);
        return s;
    };
    struct Case {
        std::int16_t code;
        int nominal;
        int channels;
        std::string text;
    } cases[] = {
        {3, 512, 512, heads(14) + lines(0, 512, vt)},
        {5, 512, 512, lines(0, 512, secondColumn)},
        {5, 512, 512, lines(0, 512, [](int i) { return std::to_string(i) + "\t" + vt(i); })},
        {7, 1024, 1024, lines(0, 256, fourPerLine)},
        {8, 1024, 1024, heads(13) + lines(0, 1024, vt)},
        {9, 256, 256, heads(13) + lines(0, 256, secondColumn)},
        {13, 256, 256, heads(13) + lines(0, 256, secondColumn)},
        {10, 256, 256, lines(0, 64, fourPerLine)},
        {16, 1024, 1024,
         heads(5) + lines(0, 1024, [](int i) { return std::to_string(i) + " " + vt(i) + " 9"; })},
        {18, 512, 512, heads(512) + lines(0, 512, secondColumn)},
        {19, 1024, 1024, lines(0, 1024, secondColumn)},
        {21, 1024, 1020, heads(11) + lines(0, 102, tenPerLine)},
        // The last value without a line end is kept too.
        {21, 1024, 1020, heads(11) + lines(0, 101, tenPerLine) + tenPerLine(101)},
        {4, 1024, 1024,
         lines(0, 128,
               [](int l) {
                   std::string s;
                   for (int k = 0; k < 8; ++k) s += vt(8 * l + k) + (k == 3 ? "\n" : ",");
                   return s;
               })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        Result r = read(write("fixed.dat", c.text), c.code, c.nominal);
        EXPECT_EQ(r.errflag, 0);
        EXPECT_EQ(r.ddim, c.nominal);
        EXPECT_EQ(r.data.UBound(), c.nominal);
        for (int ch = 0; ch < c.channels; ++ch) ASSERT_FLOAT_EQ(r.data(ch), v(ch)) << ch;
        for (int ch = c.channels; ch <= c.nominal; ++ch) ASSERT_FLOAT_EQ(r.data(ch), -7) << ch;
    }
}

TEST_F(SpectrumReader, Code5LastLine) {
    std::string five = lines(0, 511, [](int i) { return std::to_string(i) + " 1"; }) + "511 5678";
    Result r = read(write("c5.dat", five), 5, 512);
    EXPECT_EQ(r.errflag, 0);
    EXPECT_FLOAT_EQ(r.data(511), 5678);
    EXPECT_FLOAT_EQ(r.data(510), 1);
}

TEST_F(SpectrumReader, Code20SpreadsEachLineOverFourChannels) {
    // The first line counts the head lines, itself included.
    for (const std::string head : {"1\n", "3\nx\nx\n"}) {
        SCOPED_TRACE(head);
        std::string twenty = head + lines(0, 128, [](int i) {
                                 return std::to_string(i) + " " + std::to_string(8 * i + 4);
                             });
        // The nominal count of the code is 128: the array grows to the 512 channels.
        Result r = read(write("c20.dat", twenty), 20, 128);
        EXPECT_EQ(r.errflag, 0);
        EXPECT_EQ(r.ddim, 512);
        EXPECT_EQ(r.data.UBound(), 512);
        EXPECT_EQ(Mod::FileMathChannels, 512);
        for (int i = 0; i < 128; ++i)
            for (int k = 0; k < 4; ++k) ASSERT_FLOAT_EQ(r.data(4 * i + k), (8 * i + 4) / 4.0f) << i;
    }
}

TEST_F(SpectrumReader, Code0TakesEveryItemAndKeepsTheLastDigit) {
    for (const std::string text : {"5 6 7", "5 6 7\n", "  5\t6\r\n\r\n7\r\n"}) {
        SCOPED_TRACE(text);
        Result r = read(write("c0.dat", text), 0, 512);
        EXPECT_EQ(r.errflag, 0);
        EXPECT_EQ(r.ddim, 3);
        EXPECT_EQ(r.data.UBound(), 3);
        EXPECT_EQ(Mod::FileMathChannels, 3);
        EXPECT_FLOAT_EQ(r.data(0), 5);
        EXPECT_FLOAT_EQ(r.data(1), 6);
        EXPECT_FLOAT_EQ(r.data(2), 7);
    }
}

TEST_F(SpectrumReader, Code0BeyondSixteenBitsIsAReadProblem) {
    std::string path = write("big.dat", lines(0, 32768, [](int) { return std::string("1"); }));
    dialogs.answerBox(vb::vbOK, "Problem with reading file " + path + ":  i= 32767" + kSuffix);
    Result r = read(path, 0, 512);
    EXPECT_EQ(r.errflag, -1);
}

TEST_F(SpectrumReader, Codes1And2ReadTheRowsAfterTheSeparator) {
    std::string rows;
    float largest = 0;
    for (int row = 0; row < 11; ++row) {
        rows += "|";
        for (int k = 0; k < 10; ++k) {
            int c = 10 * row + k;
            rows += " " + vt((c * 37) % 110);
            largest = std::max(largest, v((c * 37) % 110));
        }
        rows += "\n";
    }
    const std::string head = "LCharge=10uC, Ltime=100secs\n--------\n";
    for (std::int16_t code : {1, 2}) {
        SCOPED_TRACE(code);
        Result r = read(write("c1.dat", head + rows), code, 512);
        EXPECT_EQ(r.errflag, 0);
        EXPECT_EQ(r.ddim, 110);
        EXPECT_EQ(r.data.UBound(), 110);
        EXPECT_EQ(Mod::FileMathChannels, 110);
        EXPECT_FLOAT_EQ(r.dmax, largest);
        for (int c = 0; c < 110; ++c) ASSERT_FLOAT_EQ(r.data(c), v((c * 37) % 110)) << c;
    }
    // Without a separator the rows are searched from the start of the file.
    Result r = read(write("c1.dat", rows), 1, 512);
    EXPECT_EQ(r.ddim, 110);

    std::string path = write("short.dat", "head\n--------\n" + std::string(80, '1'));
    dialogs.answerBox(vb::vbOK, "Error reading file " + path + kSuffix);
    r = read(path, 1, 512);
    EXPECT_EQ(r.errflag, -1);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].prompt, "Error reading file " + path + kSuffix);
    EXPECT_EQ(dialogs.boxes[0].title, kTitle);
}

TEST_F(SpectrumReader, Codes6And11SizeTheArray) {
    Result r = read(write("c6.dat", lines(0, 1024, vt)), 6, 512);
    EXPECT_EQ(r.errflag, 0);
    EXPECT_EQ(r.ddim, 1024);
    EXPECT_EQ(r.data.UBound(), 1024);
    for (int c = 0; c < 1024; ++c) ASSERT_FLOAT_EQ(r.data(c), v(c)) << c;

    r = read(write("c11.dat", "0\t10\n1  11\r\n2\t 12\n3 13\n4 14\n\n"), 11, 2048);
    EXPECT_EQ(r.errflag, 0);
    EXPECT_EQ(r.ddim, 4);
    EXPECT_EQ(r.data.UBound(), 4);
    for (int c = 0; c <= 4; ++c) EXPECT_FLOAT_EQ(r.data(c), 10.0f + c);
}

std::string binary(int headCount, int words) {
    std::string s(64, '\0');
    s[61] = static_cast<char>(headCount & 255);
    s[62] = static_cast<char>(headCount >> 8);
    for (int i = 0; i < words; ++i) {
        s += static_cast<char>(i & 255);
        s += static_cast<char>((i * 7) & 255);
        s += static_cast<char>(i % 3);
        s += static_cast<char>(0xFF);
    }
    return s;
}
float word(int i) {
    return static_cast<float>((i & 255) + 256 * ((i * 7) & 255) + 65536 * (i % 3));
}

TEST_F(SpectrumReader, BinaryCodesReadTheWordsTheHeadAnnounces) {
    Mod::Xmax = 4096;  // the plot's range has no say
    Result r = read(write("c14.dat", binary(300, 300)), 14, 512);
    EXPECT_EQ(r.errflag, 0);
    EXPECT_EQ(r.ddim, 512);
    for (int i = 0; i < 300; ++i) ASSERT_FLOAT_EQ(r.data(i), word(i)) << i;
    EXPECT_FLOAT_EQ(r.data(300), -7);

    // A head count above the code's cap is capped.
    r = read(write("c15.dat", binary(5000, 1100)), 15, 1024);
    EXPECT_EQ(r.errflag, 0);
    EXPECT_FLOAT_EQ(r.data(1023), word(1023));
    EXPECT_FLOAT_EQ(r.data(1024), -7);

    std::string path = write("c22.dat", binary(4000, 100));
    dialogs.answerBox(vb::vbOK, "Problem with reading file " + path + ":  i= 100" + kSuffix);
    r = read(path, 22, 4096);
    EXPECT_EQ(r.errflag, -1);
    for (int i = 0; i < 100; ++i) ASSERT_FLOAT_EQ(r.data(i), word(i)) << i;
    EXPECT_FLOAT_EQ(r.data(100), -7);
}

TEST_F(SpectrumReader, Code30GrowsTheArrayTo2560) {
    Result r = read(write("c30.dat", lines(0, 2561, vt)), 30, 2048);
    EXPECT_EQ(r.errflag, 0);
    EXPECT_EQ(r.data.UBound(), 2560);
    EXPECT_EQ(r.ddim, 2560);
    for (int c = 0; c <= 2560; ++c) ASSERT_FLOAT_EQ(r.data(c), v(c)) << c;

    r = read(write("c30.dat", lines(0, 100, vt)), 30, 2048);
    EXPECT_EQ(r.errflag, 0);
    for (int c = 0; c < 100; ++c) ASSERT_FLOAT_EQ(r.data(c), v(c)) << c;
    for (int c = 100; c <= 2560; ++c) ASSERT_FLOAT_EQ(r.data(c), 0) << c;
}

TEST_F(SpectrumReader, Code31TakesTheCalibrationIntoTheGeometry) {
    std::string text = "32 10.5 2.25\n";
    float largest = 0;
    for (int l = 0; l < 2; ++l) {
        text += "x";
        for (int k = 0; k < 16; ++k) {
            int c = 16 * l + k;
            text += " " + vt((c * 5) % 32);
            largest = std::max(largest, v((c * 5) % 32));
        }
        text += "\n";
    }
    Result r = read(write("c31.dat", text), 31, 512);
    EXPECT_EQ(r.errflag, 0);
    EXPECT_EQ(r.ddim, 32);
    EXPECT_EQ(r.data.UBound(), 32);
    EXPECT_EQ(Mod::FileMathChannels, 32);
    EXPECT_FLOAT_EQ(r.dmax, largest);
    for (int c = 0; c < 32; ++c) ASSERT_FLOAT_EQ(r.data(c), v((c * 5) % 32)) << c;
    EXPECT_FLOAT_EQ(Mod::GetGeometryCalibration().Offset, 10.5f);
    EXPECT_FLOAT_EQ(Mod::GetGeometryCalibration().Gain, 2.25f);
}

TEST_F(SpectrumReader, AResonanceScanIsItsCountsPointByPoint) {
    // Code 32: a beam energy and its count a line, as the engine reads a resonance scan.
    std::string path = write("scan.dat", "990.0 1\n990.2 4\n990.4 0\n990.6 7\n");
    Result r = read(path, 32, 512);
    EXPECT_EQ(r.errflag, 0);
    ASSERT_EQ(r.ddim, 3);
    const float counts[] = {1, 4, 0, 7};
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(r.data(c), counts[c]) << c;
}

TEST_F(SpectrumReader, CodesWithoutAReaderStoreNothing) {
    std::string path = write("any.dat", "1\n2\n3\n");
    for (std::int16_t code : {26, 28}) {
        Result r = read(path, code, 512);
        EXPECT_EQ(r.errflag, 0);
        EXPECT_FLOAT_EQ(r.data(0), -7);
        EXPECT_EQ(r.ddim, 512);
    }
    const std::string unknown = std::string("Unknown or un-implemented filetype") + kSuffix;
    for (std::int16_t code : {17, 40, -1}) {
        SCOPED_TRACE(code);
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

    dialogs.answerBox(vb::vbCancel, message);
    r = read(missing, 3, 512);
    EXPECT_EQ(r.errflag, -1);
    EXPECT_FALSE(Mod::WarningsShown);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].prompt, message);
    EXPECT_EQ(dialogs.boxes[1].title, kTitle);

    Mod::WarningsShown = true;
    Mod::StartingUp = true;
    r = read(missing, 3, 512);
    EXPECT_EQ(r.errflag, -1);
    EXPECT_EQ(dialogs.boxes.size(), 2u);

    // A short file ends with the counter where it stopped; what was read stays.
    Mod::StartingUp = false;
    std::string path = write("short3.dat", heads(14) + lines(0, 40, vt));
    dialogs.answerBox(vb::vbOK, "Problem with reading file " + path + ":  i= 40" + kSuffix);
    r = read(path, 3, 512);
    EXPECT_EQ(r.errflag, -1);
    EXPECT_FLOAT_EQ(r.data(39), v(39));
}

TEST_F(SpectrumReader, NamesResolveWithoutCaseAndOtherFilesStayOpen) {
    write("Spec.DAT", lines(0, 10, vt));
    int held = vb::FreeFile();
    std::string other = write("other.txt", "a\nb\n");
    vb::Open(other, vb::OpenMode::Input, held);
    Result r = read(data + "\\spec.dat", 25, 2048);
    EXPECT_EQ(r.errflag, 0);
    EXPECT_FLOAT_EQ(r.data(9), v(9));
    EXPECT_TRUE(vb::IsOpen(held));
    EXPECT_EQ(vb::LineInput(held), "a");
    vb::Close(held);
}

}  // namespace
