/*
 * Checks READDATA for the data layouts chosen by format code. one() takes a code and the text of
 * the data file and leaves the channel count set, so a test can look at it, clear the console or
 * change the file before READDATA fills dataorig. Most data are a ramp in which channel k holds k,
 * so a lost, doubled or shifted number shows up as a mismatch. A bad file has one of two outcomes:
 * a warning on the console with the values read so far kept, or a stop whose text names the line
 * or record. Where times or point lists matter, pile_type is set to 1 before reading.
 */
#include "engine/input/data_formats.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/input/readdata.hpp"
#include "engine/input/tests/readdata_fixture.hpp"

namespace qvr {
namespace {

using testing::columns;
using testing::lines;
using testing::numbers;
using testing::ramp;
using testing::records;
using Formats = testing::ReadDataTest;

const std::string warning_d1 =
    " WARNING: Problem with data file d1.dat                         CHECK IT\n";

// The layouts made of header lines and reads of k numbers. Each read's numbers are channel
// values, or, where only the last number of a read is kept, 7777s followed by the value.
TEST_F(Formats, LayoutsOfHeaderLinesAndReads) {
    struct Case {
        std::int32_t code;
        std::int32_t header_lines;
        std::int32_t reads;
        std::int32_t per_read;
        bool last_only;
    };
    // Channels are reads times numbers per read, so code 4 has 128 * 8 = 1024, but just the number
    // of reads where only the last number is kept: code 5 has 512, not 1024.
    const std::vector<Case> cases = {
        {0, 0, 512, 1, false},    {3, 13, 512, 1, false},   {4, 0, 128, 8, false},
        {5, 0, 512, 2, true},     {6, 0, 1024, 1, false},   {7, 0, 256, 4, false},
        {8, 13, 1024, 1, false},  {9, 13, 256, 2, true},    {10, 0, 64, 4, false},
        {11, 0, 2048, 2, true},   {13, 13, 256, 2, true},   {19, 0, 1024, 2, true},
        {25, 0, 512, 4, false},   {29, 0, 64, 16, false},   {30, 0, 256, 1, false},
        {31, 0, 32768, 1, false}, {21, 10, 102, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        std::string text = lines(c.header_lines, "header 1 2 3");
        std::int32_t value = 1;
        for (std::int32_t j = 0; j < c.reads; ++j) {
            for (std::int32_t i = 0; i < c.per_read; ++i) {
                // The 7777 never belongs in a channel, so a reader that keeps the wrong column is
                // caught at once.
                if (c.last_only && i + 1 < c.per_read) {
                    text += "7777 ";
                } else {
                    text += std::to_string(value++) + (i + 1 < c.per_read ? " " : "");
                }
            }
            text += "\n";
        }
        // value is already one past the last number written.
        const std::int32_t channels = value - 1;
        // Code 21 has 102 lines of ten and then this line of two: 1022 numbers for 1024 channels.
        // The two channels without a number must not bring a warning.
        if (c.code == 21) text += "1021 1022\n";
        one(std::to_string(c.code), text);
        clear_console();
        READDATA();
        const std::int32_t expected = c.code == 21 ? 1024 : channels;
        EXPECT_EQ(nch_original(1), expected);
        EXPECT_EQ(channel_mismatches(1, ramp(c.code == 21 ? 1022 : channels)), 0);
        EXPECT_EQ(console_text(), "");
        EXPECT_FLOAT_EQ(livetime(1), 1.0f);
        EXPECT_FLOAT_EQ(realtime(1), 2.0f);
    }
}

TEST_F(Formats, FreeFormReadsOverLines) {
    // 2048 numbers in one column, four to a line, or with a first line of six numbers.
    const std::string six = "1 2 3 4 900 901\n" + numbers(2044, 4, 5);
    for (const std::string& text : {numbers(2048, 1), numbers(2048, 4), six}) {
        one("25", text);
        READDATA();
        EXPECT_EQ(nch_original(1), 2048);
        EXPECT_EQ(channel_mismatches(1, ramp(2048)), 0);
    }
    // A pair line of one number takes the next line's first number as its count: shifted.
    one("5", "1 10\n2\n3 30\n" + numbers(1018, 2, 100));
    READDATA();
    // Read 2 takes the 2, then the 3 from the next line, and drops the 30 left there. Read 3
    // starts on a fresh line, 100 101, and is in step again.
    EXPECT_FLOAT_EQ(dataorig(1, 1), 10.0f);
    EXPECT_FLOAT_EQ(dataorig(2, 1), 3.0f);
    EXPECT_FLOAT_EQ(dataorig(3, 1), 101.0f);
}

TEST_F(Formats, ShortFilesWarnOnceAndKeepWhatWasRead) {
    one("0", numbers(300, 1));
    clear_console();
    READDATA();
    const std::string out = console_text();
    EXPECT_EQ(out.substr(0, warning_d1.size()), warning_d1);
    // The search starts at 10, past the first WARNING, so a hit would mean a second one. Only the
    // start of the output was compared above, which leaves room for other text after the warning.
    EXPECT_EQ(out.find("WARNING", 10), std::string::npos);
    EXPECT_EQ(channel_mismatches(1, ramp(300)), 0);
    // The count stays at the 512 of the layout although just 300 values were there.
    EXPECT_EQ(nch_original(1), 512);

    // Text where a number is expected ends the file there.
    one("6", numbers(10, 1) + "abc\n" + numbers(20, 1));
    clear_console();
    READDATA();
    EXPECT_EQ(console_text().substr(0, warning_d1.size()), warning_d1);
    EXPECT_EQ(channel_mismatches(1, ramp(10)), 0);
}

TEST_F(Formats, TeskLayouts) {
    const std::string label = "0000123";  // dropped: the numbers start in column 8
    const auto data_lines = [&](std::int32_t full, std::int32_t last) {
        std::string s;
        std::int32_t v = 1;
        for (std::int32_t j = 0; j < full; ++j) {
            s += label;
            for (int i = 0; i < 10; ++i) s += " " + std::to_string(v++);
            s += "\n";
        }
        s += label;
        for (std::int32_t i = 0; i < last; ++i) s += " " + std::to_string(v++);
        return s + "\n";
    };
    struct Case {
        std::string name;
        std::int32_t code;
        std::string text;
        std::int32_t channels;
        std::int32_t filled;
        float live, real;
        bool warning;
    };
    // Both times are found by their word anywhere in a line, after blanks or other text, and the
    // unit behind the number is ignored.
    const std::string raw_head = "title\n  Ltime 95.5 s\nx RTime 100\n";
    // The last data line is partly filled: 102 * 10 + 4 = 1024 and 51 * 10 + 2 = 512. In the
    // normalised case the second line starts with a dash and still belongs to the header. Code 27
    // finds no real time here and gives 0, while the normalised layout leaves the times at 1 and
    // 2.
    const std::vector<Case> cases = {
        {"raw, 103 data lines", 1, raw_head + "-----\n" + data_lines(102, 4), 1024, 1024, 95.5f,
         100.0f, false},
        {"raw, 52 data lines", 1, raw_head + "-\n" + data_lines(51, 2), 512, 512, 95.5f, 100.0f,
         false},
        {"raw, no dash line", 1, raw_head + "1 2 3\n", 0, 0, 95.5f, 100.0f, true},
        {"normalised", 2, "a\n-b\nc\n-----\n" + data_lines(51, 2), 512, 512, 1.0f, 2.0f, false},
        {"1024 layout", 27, "t\nLtime 300.5\n-\n" + data_lines(102, 4), 1024, 1024, 300.5f, 0.0f,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        one(std::to_string(c.code), c.text);
        clear_console();
        pile_type(1) = 1;  // the times as the layout gives them
        READDATA();
        EXPECT_EQ(nch_original(1), c.channels);
        EXPECT_EQ(channel_mismatches(1, ramp(c.filled)), 0);
        EXPECT_FLOAT_EQ(livetime(1), c.live);
        EXPECT_FLOAT_EQ(realtime(1), c.real);
        EXPECT_EQ(console_text().find("WARNING") != std::string::npos, c.warning);
    }
}

TEST_F(Formats, TeskRawCountsBeyondItsChannelCountAreDropped) {
    // 76 data lines round down to 512 channels while they hold 760 counts.
    std::string text = "Ltime 90\nRTime 100\n-\n";
    std::int32_t v = 1;
    for (int j = 0; j < 76; ++j) {
        text += "0000000";
        for (int i = 0; i < 10; ++i) text += " " + std::to_string(v++);
        text += "\n";
    }
    one("1", text);
    // The count is fixed before READDATA runs, so the 248 counts beyond it have no channel to go
    // to and bring the warning.
    ASSERT_EQ(nch_original(1), 512);
    clear_console();
    READDATA();
    EXPECT_EQ(nch_original(1), 512);
    EXPECT_EQ(channel_mismatches(1, ramp(512)), 0);
    const std::string out = console_text();
    EXPECT_EQ(out, warning_d1);
}

TEST_F(Formats, TeskRawTimeWithoutNumberStops) {
    // The counting inside one() gets past this header; only READDATA needs the number after Ltime
    // and stops with the line as its text.
    one("1", "Ltime none\n-\n0000000 1 2 3 4 5 6 7 8 9 10\n");
    const std::string text = stop_text([] { READDATA(); });
    EXPECT_EQ(text, " Read error in file d1.dat, line 1: Ltime none");
}

TEST_F(Formats, HeaderCountLayouts) {
    // Line 1 counts the header lines, itself included; the third number of a line is kept.
    std::string text = "3\nsecond\nthird\n";
    for (int j = 1; j <= 128; ++j) text += "7 8 " + std::to_string(j) + "\n";
    one("20", text);
    READDATA();
    EXPECT_EQ(nch_original(1), 128);
    EXPECT_EQ(channel_mismatches(1, ramp(128)), 0);

    text = "1\n";
    for (int j = 1; j <= 512; ++j) text += "7 8 " + std::to_string(j) + "\n";
    one("24", text);
    READDATA();
    EXPECT_EQ(channel_mismatches(1, ramp(512)), 0);

    // Without a readable count the start of the data is unknown, so this stops instead of warning.
    one("20", "header\n1 2 3\n");
    const std::string stopped = stop_text([] { READDATA(); });
    EXPECT_EQ(stopped, " Read error in file d1.dat, line 1: header");
}

TEST_F(Formats, PnlLiveTimeColumns) {
    // Four more header lines, then 2048 numbers in pairs, which make 1024 channels because one
    // number of each pair is kept.
    const std::string rest = lines(4) + numbers(2048, 2);
    struct Case {
        std::string field;
        float live;
        bool warning;
    };
    // The live time is the six columns 38 to 43. Blanks inside it are skipped, so "1 2  3" reads
    // as 123, and a field of blanks is a valid 0. A letter makes the field unreadable, which gives
    // 0 with a warning.
    for (const Case& c : std::vector<Case>{{"   123", 123.0f, false},
                                           {"1 2  3", 123.0f, false},
                                           {"      ", 0.0f, false},
                                           {"  12x3", 0.0f, true}}) {
        SCOPED_TRACE(c.field);
        one("16", columns({{1, "PNL spectrum"}, {38, c.field}, {44, " end"}}) + rest);
        clear_console();
        pile_type(1) = 1;  // the times as read
        READDATA();
        EXPECT_FLOAT_EQ(livetime(1), c.live);
        EXPECT_EQ(console_text().find("WARNING") != std::string::npos, c.warning);
        if (!c.warning) {
            std::vector<float> even(1024);
            // The second number of each pair is kept: the lines "1 2" and "3 4" give 2 and 4.
            for (int i = 0; i < 1024; ++i) even[static_cast<std::size_t>(i)] = 2.0f * (i + 1);
            EXPECT_EQ(channel_mismatches(1, even), 0);
        }
    }
}

TEST_F(Formats, Code18DropsItsFirst512Numbers) {
    // The 512 lines of 7777 are passed over one number each. The 1024 numbers after them are 512
    // pairs, of which the second is kept.
    one("18", lines(512, "7777") + numbers(1024, 2));
    READDATA();
    std::vector<float> even(512);
    for (int i = 0; i < 512; ++i) even[static_cast<std::size_t>(i)] = 2.0f * (i + 1);
    EXPECT_EQ(channel_mismatches(1, even), 0);
}

TEST_F(Formats, Code36TakesItsLastTwoChannelsFromLine55) {
    std::string text = lines(3) + numbers(510, 10);
    text += "511 512\n";
    one("36", text);
    READDATA();
    EXPECT_EQ(nch_original(1), 512);
    EXPECT_EQ(channel_mismatches(1, ramp(512)), 0);
}

TEST_F(Formats, OrtecBinaryLayouts) {
    for (const auto& [code, n] : std::vector<std::pair<std::int32_t, std::int32_t>>{
             {14, 512}, {15, 1024}, {22, 2048}, {23, 2048}}) {
        SCOPED_TRACE(code);
        std::vector<std::int32_t> recs = {0x00010002, 7, 8, 6000, 0x41424344, 0, 9, 0};
        // Eight records come before the channels. The live time of 120 matches the fourth, 6000,
        // divided by 50. Multiples of 70000 do not fit in 16 bits and the -3 needs a sign, so the
        // channels have to be read as signed 32-bit numbers.
        for (std::int32_t j = 1; j <= n; ++j) recs.push_back(j == 5 ? -3 : 70000 * j);
        one(std::to_string(code), records(recs));
        pile_type(1) = 1;
        READDATA();
        EXPECT_EQ(nch_original(1), n);
        EXPECT_FLOAT_EQ(livetime(1), 120.0f);
        EXPECT_FLOAT_EQ(realtime(1), 0.0f);
        std::vector<float> want(static_cast<std::size_t>(n));
        for (std::int32_t j = 1; j <= n; ++j)
            want[static_cast<std::size_t>(j - 1)] = j == 5 ? -3.0f : 70000.0f * j;
        EXPECT_EQ(channel_mismatches(1, want), 0);
    }
    // One record short.
    std::vector<std::int32_t> recs(8 + 1023, 1);
    one("15", records(recs));
    EXPECT_EQ(stop_text([] { READDATA(); }), " Read error in file d1.dat, record 1032: ");
}

TEST_F(Formats, PointLists) {
    std::string text;
    float emax = 0.0f;
    for (int j = 1; j <= 40; ++j) {
        // 13 and 40 share no factor, so the 40 points take each of the 40 energies once, out of
        // order. The highest, 1000 + 7 * 39 = 1273, comes at point 3, so neither the first nor the
        // last point can pass for the maximum.
        const float e = 1000.0f + 7.0f * ((j * 13) % 40);
        emax = std::max(emax, e);
        text += std::to_string(e) + " " + std::to_string(j) + "\n";
    }
    // The text line ends the list, and the pair after it must not become point 41.
    text += "end of data\n5 5\n";
    for (std::int32_t code : {32, 33, 34}) {
        SCOPED_TRACE(code);
        one(std::to_string(code), text);
        clear_console();
        pile_type(1) = 1;
        READDATA();
        EXPECT_EQ(nch_original(1), 40);
        EXPECT_EQ(console_text(), "");
        EXPECT_EQ(channel_mismatches(1, ramp(40)), 0);
        EXPECT_FLOAT_EQ(e0_nrp(1, 7), 1000.0f + 7.0f * ((7 * 13) % 40));
        EXPECT_FLOAT_EQ(emaxnrp(1), emax);
        EXPECT_EQ(nrpflag(1), code == 32);
        EXPECT_EQ(simsflag(1), code != 32);
        EXPECT_EQ(simslog(1), code == 33);
    }
    // No point at all.
    one("32", "none\n");
    clear_console();
    READDATA();
    EXPECT_EQ(nch_original(1), 0);
    // With no point the search for the highest energy keeps its starting value, the lowest float,
    // so emaxnrp is usable only when the count is above 0.
    EXPECT_FLOAT_EQ(emaxnrp(1), -std::numeric_limits<float>::max());
    EXPECT_EQ(console_text().substr(0, warning_d1.size()), warning_d1);
}

// A count that no fit can use, or a point list's beam energy outside what a beam has, stops
// the reading with the read error of its line; the largest usable count still reads.
TEST_F(Formats, ValuesNoFitCanUseStopAtTheirLine) {
    // Fills the file up past 1024 numbers, so the case that reads is not cut short and the others
    // can stop only for their bad value.
    const std::string ramp_1023 = [] {
        std::string t;
        for (int j = 1; j <= 1023; ++j) t += std::to_string(j) + "\n";
        return t;
    }();
    struct Case {
        const char* code;
        std::string text;
        std::string stop;  // empty: reads
    };
    // The limit on counts holds for both signs: 1e15 and -1e15 read, while -1e16 and 1e20 stop, as
    // do inf and nan. 1e38 would fit in a float and is still refused, both as a count and as an
    // energy. Code 32 also refuses an energy of 0, whereas code 34 accepts -10 in its first
    // column.
    const Case cases[] = {
        {"6", "1\n2\n1e38\n" + ramp_1023, " Read error in file d1.dat, line 3: 1e38"},
        {"6", "1\n2\n-1e16\n" + ramp_1023, " Read error in file d1.dat, line 3: -1e16"},
        {"6", "1\n2\ninf\n" + ramp_1023, " Read error in file d1.dat, line 3: inf"},
        {"6", "1\n2\n1e15\n" + ramp_1023, ""},
        {"32", "1000 5\n1001 inf\n1002 5\n", " Read error in file d1.dat, line 2: 1001 inf"},
        {"32", "1000 5\n1001 nan\n", " Read error in file d1.dat, line 2: 1001 nan"},
        {"32", "1000 5\n1e38 5\n", " Read error in file d1.dat, line 2: 1e38 5"},
        {"32", "1000 5\n0 5\n", " Read error in file d1.dat, line 2: 0 5"},
        {"33", "10 5\n-inf 5\n", " Read error in file d1.dat, line 2: -inf 5"},
        {"34", "10 5\n20 1e20\n", " Read error in file d1.dat, line 2: 20 1e20"},
        {"34", "-10 5\n20 -1e15\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 30));
        one(c.code, c.text);
        pile_type(1) = 1;
        if (c.stop.empty()) {
            READDATA();
        } else {
            EXPECT_EQ(stop_text([] { READDATA(); }), c.stop);
        }
    }
}

TEST_F(Formats, CountedListAndOpenPairs) {
    one("35", numbers(700, 1));
    READDATA();
    EXPECT_EQ(nch_original(1), 700);
    EXPECT_EQ(channel_mismatches(1, ramp(700)), 0);
    // The count is set right-aligned in five columns, so 700 has two more blanks before it than a
    // five-digit count.
    EXPECT_EQ(data_format_label(35, nch_original(1)),
              ": Single column universal format,   700 channels.");

    // Code 12 reads pairs to the first that does not read, without a warning.
    one("12", numbers(200, 2) + "x y\n1 2\n");
    clear_console();
    pile_type(1) = 1;
    READDATA();
    EXPECT_EQ(nch_original(1), 100);
    std::vector<float> even(100);
    for (int i = 0; i < 100; ++i) even[static_cast<std::size_t>(i)] = 2.0f * (i + 1);
    EXPECT_EQ(channel_mismatches(1, even), 0);
    EXPECT_EQ(console_text(), "");
}

TEST_F(Formats, ListsThatGrewAfterTheyWereCounted) {
    // Stored up to the room the arrays were made with, the rest dropped with one warning.
    for (std::int32_t code : {35, 12, 32}) {
        SCOPED_TRACE(code);
        const bool pairs = code != 35;
        // Code 35 has one number a line and the others two, so 100 and 200 numbers both count as
        // 100 points, and the longer files written next hold 150.
        one(std::to_string(code), pairs ? numbers(200, 2) : numbers(100, 1));
        ASSERT_EQ(nch_original(1), 100);
        write("d1.dat", pairs ? numbers(300, 2) : numbers(150, 1));
        clear_console();
        pile_type(1) = 1;
        READDATA();
        EXPECT_EQ(nch_original(1), 100);
        EXPECT_EQ(console_text(), warning_d1);
        // The pair files keep the second number of each line, which gives 2, 4, 6 and not the
        // ramp, so their values are left out here.
        if (!pairs) {
            EXPECT_EQ(channel_mismatches(1, ramp(100)), 0);
        }
    }
}

TEST_F(Formats, CodesThatReadNothing) {
    struct Case {
        std::int32_t code;
        std::string console;
    };
    for (const Case& c : std::vector<Case>{{17, " Format 17 - PNL binary - not implemented\n"},
                                           {40, warning_d1},
                                           {-1, warning_d1}}) {
        SCOPED_TRACE(c.code);
        // The file holds 1024 good numbers, so empty channels show that the code, not the data,
        // kept them from being read.
        one(std::to_string(c.code), numbers(1024, 1));
        clear_console();
        pile_type(1) = 1;
        READDATA();
        EXPECT_EQ(console_text(), c.console);
        EXPECT_EQ(channel_mismatches(1, {}), 0);
        EXPECT_EQ(nch_original(1), 0);
    }
}

TEST_F(Formats, MissingDataFileIsNeitherCreatedNorFatal) {
    for (std::int32_t code : {6, 15, 20, 35, 32, 26}) {
        SCOPED_TRACE(code);
        fresh(1);
        // The geometry is set up step by step with nullptr in place of the data text, so there is
        // no d1.dat. The codes cover fixed, binary, header-count, counted and point list layouts.
        geometry(1, std::to_string(code), nullptr);
        prepare();
        clear_console();
        pile_type(1) = 1;
        READDATA();
        EXPECT_EQ(console_text().substr(0, warning_d1.size()), warning_d1);
        EXPECT_EQ(console_text().find("WARNING", 10), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(dir_ / "d1.dat"));
        // A format that counts its channels from the data finds none in a missing file, so
        // dataorig may have no first channel to compare.
        if (dataorig.ubound(1) >= 1) {
            EXPECT_EQ(channel_mismatches(1, {}), 0);
        }
    }
}

TEST_F(Formats, ReportLabels) {
    EXPECT_EQ(data_format_label(0, 0), ": 512 ch single col.");
    EXPECT_EQ(data_format_label(24, 0), ": header, 512 ch 3 cols: 3rd is read");
    EXPECT_EQ(data_format_label(26, 0), ": PIXE AXIL output format.");
    EXPECT_EQ(data_format_label(32, 0),
              ": NRP: two columns, 1st is beam energy, 2nd is measured yield.");
    // The count passed in appears in the text of code 35; a code without a label gives an empty
    // text instead of stopping.
    EXPECT_EQ(data_format_label(35, 32768), ": Single column universal format, 32768 channels.");
    EXPECT_EQ(data_format_label(36, 0), ": 512 channels in 10 columns.");
    EXPECT_EQ(data_format_label(37, 0), "");
    EXPECT_EQ(data_format_label(-1, 0), "");
}

}  // namespace
}  // namespace qvr
