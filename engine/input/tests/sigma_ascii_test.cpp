/*
 * Checks the reader of text cross-section tables by writing small files through the fixture's
 * give(), reading them, and comparing the global arrays, the console, the log and the stop texts.
 * The same reader is run in two ways. READ_SIGMA_ASCII is the sizing pass, which ends a table
 * quietly at a data line it can't read, while read_sigma_ascii_columns with SigmaReading::set_up
 * stops the run if that would lose points. Both fill the same arrays, so a test that loops over
 * cases rewrites file 1 and reads it again, and any flag or limit it depends on must be set before
 * the read.
 */
#include "engine/input/sigma_ascii.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/input/tests/sigma_fixture.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {
namespace {

using TwoColumn = testing::SigmaTest;
using P = std::vector<std::pair<float, float>>;

// The layout expected here is an optional scale line, an optional units line, then data. The
// column count comes from the line after the units line or, without one, from the line after the
// first data line. That is why "mb" with one data line gives a point, while "1000 2.5" alone gives
// none.
TEST_F(TwoColumn, HeadersAndColumns) {
    struct Case {
        std::string name, text;
        P points;
        // Expected flag_cs values 1 to 3 after the read. The units line only clears them: "Total"
        // clears the first, "mb" the third, "mb cm" the second and third, and "t c m" all three.
        bool differential, lab, ratio;
    };
    // The scale multiplies the values and not the energies: with scale 2.5 the line "2000 4"
    // becomes (2000, 10). A first line of five words is taken as data, so it clears no flag, and
    // since it doesn't read as a point the table ends there, empty.
    const Case cases[] = {
        {"a first line of numbers is data",
         "1000 2.5\n2000 3.0\n3000 3.5\n",
         {{1000, 2.5f}, {2000, 3}, {3000, 3.5f}},
         true,
         true,
         true},
        {"one data line and no header", "1000 2.5\n", {}, true, true, true},
        {"scale and units",
         "scale 2.5\nmb cm\n1000 2\n2000 4\n",
         {{1000, 5}, {2000, 10}},
         true,
         false,
         false},
        {"header words in any letter case",
         "SCALE 2\nTotal\n1000 2\n2000 4\n",
         {{1000, 4}, {2000, 8}},
         false,
         true,
         true},
        {"every letter of the units line",
         "t c m\n1000 2\n2000 4\n",
         {{1000, 2}, {2000, 4}},
         false,
         false,
         false},
        {"a units line and one data line", "mb\n1000 2\n", {{1000, 2}}, true, true, false},
        {"five words are no units line", "mb cm x y z\n1000 2\n2000 3\n", {}, true, true, true},
        {"four columns", "1000 2 1 1\n2000 3 1 1\n", {}, true, true, true},
        {"data end at a line of text",
         "1000 2\n2000 3\nend of table\n3000 4\n",
         {{1000, 2}, {2000, 3}},
         true,
         true,
         true},
        {"a switch with a decimal point ends the data",
         "1000 2 1\n2000 3 1.0\n3000 4 0\n",
         {{1000, 2}},
         true,
         true,
         true},
        {"blank lines among the data are passed over",
         "1000 2\n2000 3\n\n3000 4\n",
         {{1000, 2}, {2000, 3}, {3000, 4}},
         true,
         true,
         true},
        {"a blank probe line gives no column count", "1000 2\n\n2000 3\n", {}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Flags keep their values from one case to the next, so all three are raised before each
        // read; a false afterwards can only come from this file's units line.
        for (int f = 1; f <= 3; ++f) flag_cs(1, 1, f) = true;
        give(1, "f.txt", c.text);
        READ_SIGMA_ASCII(1);
        EXPECT_EQ(table(1), c.points);
        EXPECT_EQ(flag_cs(1, 1, 1), c.differential);
        EXPECT_EQ(flag_cs(1, 1, 2), c.lab);
        EXPECT_EQ(flag_cs(1, 1, 3), c.ratio);
    }
}

// The set-up's reading fills the table the simulation uses. A line that does not read ends the
// table only when no later line reads as a point; a typo followed by more points, and a table
// left without a point, stop the run with the line and what is wrong with it. The sizing
// passes read the same files as above: they only count.
TEST_F(TwoColumn, TheSetUpReadingStopsWhereALineCutsTheTable) {
    struct Case {
        std::string name, text;
        P points;          // read when `stop` is empty
        std::string stop;  // the stop's text
    };
    const std::string f = " Cross section file f.txt";
    const Case cases[] = {
        {"a letter in a value, then more points",
         "mb\n1000 2\n2000 3O\n3000 4\n",
         {},
         f + ", line 3: 2000 3O - 3O does not read as a number, and more points follow from line "
             "4 on"},
        {"a line of text, then more points",
         "1000 2\n2000 3\nend of table\n3000 4\n",
         {},
         f + ", line 3: end of table - end does not read as a number, and more points follow from "
             "line 4 on"},
        {"the bad line after the last point",
         "1000 2\n2000 3\n3000 abc\n",
         {{1000, 2}, {2000, 3}},
         ""},
        {"trailing text with no number line after it",
         "1000 2\n2000 3\n\nend of table\nsee the notes\n",
         {{1000, 2}, {2000, 3}},
         ""},
        {"blank lines among the data are passed over",
         "1000 2\n2000 3\n\n3000 4\n",
         {{1000, 2}, {2000, 3}, {3000, 4}},
         ""},
        {"a point over two lines, the second one bad",
         "mb\n1000 2\n2000\nx 3\n3000 4\n",
         {},
         f + ", line 4: x 3 - x does not read as a number, and more points follow from line 5 on"},
        {"a fit switch with a decimal point, then more points",
         "1000 2 1\n2000 3 1.0\n3000 4 0\n",
         {},
         f + ", line 2: 2000 3 1.0 - the fit switch 1.0 is not a whole number, and more points "
             "follow from line 3 on"},
        {"a fit switch with a decimal point on the last line",
         "1000 2 1\n2000 3 0\n3000 4 1.0\n",
         {{1000, 2}, {2000, 3}},
         ""},
        {"a first line that does not read, the second does",
         "500 4O\n5000 220\n",
         {},
         f + ", line 1: 500 4O - 4O does not read as a number, and more points follow from line 2 "
             "on"},
        {"five words are no units line",
         "mb cm x y z\n1000 2\n2000 3\n",
         {},
         f + ", line 1: mb cm x y z - mb does not read as a number, and more points follow from "
             "line 2 on"},
        {"no line reads",
         "mb\n1000 2x\n2000 3x\n",
         {},
         f + ", line 2: 1000 2x - 2x does not read as a number; the table holds no point"},
        {"a blank probe line",
         "500 40\n\n5000 220\n",
         {},
         f + ", line 2 is blank - the number of columns is read from it, so the table holds no "
             "point"},
        {"four columns",
         "1000 2 1 1\n2000 3 1 1\n",
         {},
         f + ", line 2: 2000 3 1 1 - the number of columns is read from this line, and its 4 words "
             "are neither 2 nor 3 columns, so the table holds no point"},
        {"one data line and no header",
         "1000 2.5\n",
         {},
         f + " ends at line 1: the number of columns is read from the line after it, so the "
             "table holds no point"},
        {"a one-point table", "mb\n1000 2\n", {{1000, 2}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        give(1, "f.txt", c.text);
        // Declared inside the loop so that it starts empty for each case. An empty text stands for
        // no stop, so the one comparison below catches a missing stop as well as an unexpected
        // one.
        std::string stopped;
        try {
            read_sigma_ascii_columns(1, nullptr, SigmaReading::set_up);
        } catch (const StopRun& s) {
            stopped = s.text();
        }
        EXPECT_EQ(stopped, c.stop);
        if (c.stop.empty()) {
            EXPECT_EQ(table(1), c.points);
        }
        // The sizing passes count what they can and never stop on these.
        READ_SIGMA_ASCII(1);
    }
}

// The third column goes point by point into change_sigma_function, and a file with that column
// raises the fit flag. The flag is checked before the read too, so the later true is known to come
// from the file.
TEST_F(TwoColumn, ThreeColumnsCarryFitSwitches) {
    give(1, "f.txt", "1000 2 1\n2000 3 0\n3000 4 1\n");
    EXPECT_FALSE(flag_fit_sigma_data(1));
    READ_SIGMA_ASCII(1);
    EXPECT_EQ(table(1), (P{{1000, 2}, {2000, 3}, {3000, 4}}));
    EXPECT_EQ(change_sigma_function(1, 1), 1);
    EXPECT_EQ(change_sigma_function(1, 2), 0);
    EXPECT_EQ(change_sigma_function(1, 3), 1);
    EXPECT_TRUE(flag_fit_sigma_data(1));
    // A later two-column file of the geometry never clears it.
    give(2, "g.txt", "1000 2\n2000 3\n");
    READ_SIGMA_ASCII(2);
    EXPECT_TRUE(flag_fit_sigma_data(1));
}

TEST_F(TwoColumn, FallingEnergiesAreReportedAndKept) {
    ASSERT_TRUE(samplelog::open((dir_ / "s.log").string()));
    give(1, "f.txt", "1000 1\n900 2\n");
    READ_SIGMA_ASCII(1);
    EXPECT_EQ(table(1), (P{{1000, 1}, {900, 2}}));
    // The file name is padded to 40 characters, here 5 for "f.txt" and 35 blanks. The same line
    // must reach both the console and the log.
    const std::string line =
        " Check point #  2 energy     900.00 keV in file f.txt" + std::string(35, ' ');
    EXPECT_EQ(console_text(), line + "\n");
    samplelog::close();
    EXPECT_EQ(read_file(dir_ / "s.log"), line + "\n");
}

// The work-table size cuts the file without a word: the sizing reads files before it makes the
// tables large enough for them. The caller learns of the cut and reports it where it stands.
TEST_F(TwoColumn, TheWorkTableSizeCutsTheFileQuietly) {
    struct Case {
        int lines;
        std::int32_t icross;
        std::int32_t kept;
        bool cut;
    };
    // The second case sits on the limit: 1000 lines in a table of 1000 is not a cut. The last case
    // must stay last, because the message checked after the loop takes its 2000 from the icross it
    // leaves behind.
    const Case cases[] = {
        {1500, 1000, 1000, true},
        {1000, 1000, 1000, false},
        {1500, 2000, 1500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        SCOPED_TRACE(c.icross);
        std::string text;
        for (int i = 1; i <= c.lines; ++i) text += std::to_string(i) + " 1\n";
        give(1, "f.txt", text);
        icross = c.icross;
        clear_console();
        READ_SIGMA_ASCII(1);
        EXPECT_EQ(nnr(1, 1), c.kept);
        // Line i holds energy i, so the last kept energy equals the count only if the kept points
        // are the first ones of the file, in order.
        EXPECT_EQ(xnr(c.kept, 1, 1), static_cast<float>(c.kept));
        EXPECT_EQ(console_text(), "");

        // Starts as the opposite of the expected answer, so the check fails unless the reader
        // writes the value in both the cut and the uncut case.
        bool cut = !c.cut;
        EXPECT_EQ(read_sigma_ascii_columns(1, &cut), 2);
        EXPECT_EQ(nnr(1, 1), c.kept);
        EXPECT_EQ(cut, c.cut);
        EXPECT_EQ(console_text(), "");
    }
    say_sigma_cut(1);
    EXPECT_EQ(console_text(),
              " File f.txt has more than  2000 cross section entries, only  2000 actually read\n");
}

TEST_F(TwoColumn, TheTableCapacityCutsTheFileWithAMessage) {
    ASSERT_TRUE(samplelog::open((dir_ / "s.log").string()));
    std::string text;
    for (int i = 1; i <= 5001; ++i) text += std::to_string(i) + " 1\n";
    give(1, "f.txt", text);
    // Set above the 5000 points the table can hold, so that this capacity and not the work-table
    // size is the limit reached. The file has one line more than fits, the smallest excess that
    // brings the message.
    icross = 6000;
    READ_SIGMA_ASCII(1);
    EXPECT_EQ(nnr(1, 1), 5000);
    const std::vector<std::string> lines = console_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind(" Maximum n points in non-Ruth file is ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].substr(lines[0].size() - 4), "5000");
    EXPECT_EQ(lines[1], " File f.txt has  5001 cross section entries, only  5000 actually read");
    samplelog::close();
    // Only the first of the two console lines goes to the log as well.
    EXPECT_EQ(read_file(dir_ / "s.log"), lines[0] + "\n");
}

TEST_F(TwoColumn, FaultsStop) {
    struct Case {
        std::string name, text, stop;
    };
    const Case cases[] = {
        {"empty file", "", " Read error in file f.txt, line 1: "},
        {"only a scale line", "scale 2\n", " Read error in file f.txt, line 2: "},
        {"a scale line without its number", "scale\n1000 2\n2000 3\n",
         " Read error in file f.txt, line 1: scale"},
        {"a scale line with text", "scale x\n1000 2\n2000 3\n",
         " Read error in file f.txt, line 1: scale x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        give(1, "f.txt", c.text);
        EXPECT_EQ(stop_text([] { READ_SIGMA_ASCII(1); }), c.stop);
    }
}

TEST_F(TwoColumn, AMissingFileStops) {
    // The names are set by hand and give() is not called, so the path leads to no file. The
    // explanation goes to the console, and the stop itself carries just a blank.
    geoname(1, 1) = "g.geo";
    filenrut(1, 1, 1) = "f.txt";
    EXPECT_EQ(stop_text([] { READ_SIGMA_ASCII(1); }), " ");
    EXPECT_EQ(console_text(), " Non-Rutherford file f.txt in g.geo is missing\n");
}

}  // namespace
}  // namespace qvr
