/*
 * Exercises the recognition of R33 cross section files and their reading into tables of energies
 * and values, with made-up texts and with library files from disk. CHECK_R33 judges a file by its
 * keywords; READ_SIGMA_R33 applies units and factors and stores the points in xnr and ynr with
 * their number in nnr. Units lines clear entries of the shared flag_cs, so the tests of units and
 * of library files set its three flags to true first. For the library files the expected facts
 * come from a small parser in the test, independent of the engine's reader.
 */
#include "engine/input/sigma_r33.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/sigma_files.hpp"
#include "engine/input/tests/sigma_fixture.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {
namespace {

using R33 = testing::SigmaTest;

// The seven required keywords, the angle and the data keyword of an R33 file.
const std::string complete_head =
    "Comment: hand-made test file\n"
    "Source: none\n"
    "Reaction: 28Si(a,a)28Si\n"
    "Masses: 4.0, 28.0, 4.0, 28.0\n"
    "Zeds: 2, 14, 2, 14\n"
    "Qvalue: 0.0, 0.0, 0.0, 0.0, 0.0\n"
    "Distribution: Energy\n";
// A data line holds the energy, a number the table does not keep, the value, and a fourth number
// that is dropped too; these lines give the points (1000, 2.5) and (2000, 3).
const std::string two_points = "1000.0, 0.0, 2.5, 0.0\n2000.0, 0.0, 3.0, 0.0\nEndData:\n";

std::string not_found(const std::string& keyword) {
    return " keyword \"" + keyword + "\" not found in file f.r33 so it cant be R33";
}

TEST_F(R33, AcceptanceFollowsTheKeywords) {
    const std::string seems = " File seems to be R33:f.r33";
    // Three outcomes are told apart because a refusal takes two forms: CHECK_R33 either returns
    // false or ends the run, and each case settles which one applies.
    enum Result { no, yes, stops };
    struct Case {
        std::string name, text;
        std::vector<std::string> console;
        Result result;
    };
    // A second data keyword or an exclusive pair stops the run, whereas a pair with neither
    // keyword present gives a message and false. Messages are collected before the stop: the case
    // with both pairs expects two lines. Plain number pairs print nothing.
    const Case cases[] = {
        {"plain number pairs", "1000 2.5\n2000 3.0\n", {}, no},
        {"only comment",
         "Comment: x\n1000 2.5\n",
         {seems, not_found("source:"), not_found("reaction:"), not_found("masses:"),
          not_found("zeds:"), not_found("qvalue:"), not_found("distribution:")},
         stops},
        {"complete", complete_head + "Theta: 170.0\nData:\n" + two_points, {seems}, yes},
        {"any letter case",
         "COMMENT: a\nSOURCE: b\nREACTION: c\nMASSES: 1\nZEDS: 1\nQVALUE: 0\n"
         "DISTRIBUTION: e\nTHETA: 170\nNVALUES: 1\n1 0 1\n",
         {seems},
         yes},
        {"data twice",
         complete_head + "Theta: 170.0\nData:\n" + two_points + "Data:\n",
         {seems, " keyword data: found twice in file f.r33 so it cant be R33"},
         stops},
        {"theta and energy",
         complete_head + "Theta: 170.0\nEnergy: 1000\nData:\n" + two_points,
         {seems,
          " mutually exclusive keywords \"theta:\" and \"energy:\" found in file f.r33 so it "
          "cant be R33"},
         stops},
        {"both pairs",
         complete_head + "Theta: 170.0\nEnergy: 1000\nNvalues: 2\nData:\n" + two_points,
         {seems,
          " mutually exclusive keywords \"theta:\" and \"energy:\" found in file f.r33 so it cant "
          "be R33",
          " mutually exclusive keywords \"nvalues:\" and \"data:\" found in file f.r33 so it cant "
          "be R33"},
         stops},
        {"neither nvalues nor data",
         complete_head + "Theta: 170.0\n" + two_points,
         {seems,
          " neither of keywords \"nvalues:\" \"data:\" found in file f.r33 so it cant be R33"},
         no},
        {"neither theta nor energy",
         complete_head + "Data:\n" + two_points,
         {seems,
          " neither of keywords \"theta:\" \"energy:\" found in file f.r33 so it cant be R33"},
         no},
        {"energy in place of theta",
         complete_head + "Energy: 1000\nData:\n" + two_points,
         {seems, " QVR requires keyword theta: which is not found in file f.r33"},
         no},
        {"none of the required seven",
         "Theta: 170\nData:\n" + two_points,
         {seems, not_found("comment:"), not_found("source:"), not_found("reaction:"),
          not_found("masses:"), not_found("zeds:"), not_found("qvalue:"),
          not_found("distribution:")},
         no},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_console();
        give(1, "f.r33", c.text);
        if (c.result == stops) {
            EXPECT_EQ(stop_text([] { CHECK_R33(1); }), " ");
        } else {
            EXPECT_EQ(CHECK_R33(1), c.result == yes);
        }
        EXPECT_EQ(console_lines(), c.console);
    }
}

TEST_F(R33, MissingFilesStop) {
    filenrut(1, 1, 1) = "f.r33";
    EXPECT_EQ(stop_text([] { CHECK_R33(1); }), " ");
    EXPECT_EQ(console_text(), " Non-Rutherford file f.r33 in g1.geo is missing\n");
    clear_console();
    EXPECT_EQ(stop_text([] { READ_SIGMA_R33(1); }), " ");
    // The reader pads both names to a fixed width in its message, while the message of CHECK_R33
    // above prints them unpadded.
    EXPECT_EQ(console_text(),
              " R33 file f.r33                in g1.geo               is missing\n");
}

TEST_F(R33, NamesResolveWithoutRegardToCase) {
    // The disk holds Si.R33 while the geometry asks for si.r33; the console shows the name as
    // asked for, not as found.
    write("Si.R33", complete_head + "Theta: 170.0\nData:\n" + two_points);
    filenrut(1, 1, 1) = "si.r33";
    EXPECT_TRUE(CHECK_R33(1));
    EXPECT_EQ(console_text(), " File seems to be R33:si.r33\n");
}

TEST_F(R33, UnitsClearTheirFlags) {
    struct Case {
        std::string units;
        bool differential, lab, ratio;
    };
    const Case cases[] = {
        {"Units: mb/sr\n", true, true, false},
        {"Units: MB\n", true, true, false},
        {"Units: total\n", false, true, true},
        {"Units: rr\n", true, true, true},
        {"", true, true, true},
        {"Units:\n", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        // The flags go back to true before each case, since one cleared by earlier units would
        // hide what this line does. mb/sr and MB clear the third flag, total clears the first, and
        // rr, an empty value or no units line clear none.
        for (int f = 1; f <= 3; ++f) flag_cs(1, 1, f) = true;
        give(1, "f.r33", complete_head + "Theta: 170\n" + c.units + "Data:\n" + two_points);
        READ_SIGMA_R33(1);
        EXPECT_EQ(flag_cs(1, 1, 1), c.differential);
        EXPECT_EQ(flag_cs(1, 1, 2), c.lab);
        EXPECT_EQ(flag_cs(1, 1, 3), c.ratio);
    }
}

TEST_F(R33, FactorsApplyToTheirOwnFileOnly) {
    give(1, "f.r33",
         complete_head + "Theta: 170\nSigfactors: 2.0 0.0\nEnfactors: 1.0 0.0 5.0 1.0\nData:\n" +
             two_points);
    READ_SIGMA_R33(1);
    using P = std::vector<std::pair<float, float>>;
    // Values: 2.5 * 2 = 5 and 3 * 2 = 6. Energies: 1000 * 1 + 5 = 1005, as the first Enfactors
    // number multiplies and the third is added.
    EXPECT_EQ(table(1), (P{{1005.0f, 5.0f}, {2005.0f, 6.0f}}));
    give(2, "plain.r33", complete_head + "Theta: 170\nData:\n" + two_points);
    READ_SIGMA_R33(2);
    // The factors of file 1 must not linger: this file has no factor lines, so its numbers come
    // through unscaled.
    EXPECT_EQ(table(2), (P{{1000.0f, 2.5f}, {2000.0f, 3.0f}}));
    // The multiplier scales before the offset is added.
    give(3, "m.r33",
         complete_head + "Theta: 170\nEnfactors: 1000.0, 0.0, 10.0, 0.0\nData:\n" +
             "1.5 0 7\n\nEndData:\n");
    READ_SIGMA_R33(3);
    // 1.5 * 1000 + 10 = 1510; adding first would give 11500.
    EXPECT_EQ(table(3), (P{{1510.0f, 7.0f}}));
}

TEST_F(R33, DataLinesAndCounts) {
    using P = std::vector<std::pair<float, float>>;
    struct Case {
        std::string name, data;
        P points;
    };
    // A point needs three numbers and may take the missing ones from the next line; the rest of
    // that line is dropped, as the 0.1 is. A count ends the reading after that many points, and a
    // count of 0 or below gives an empty table without a stop in this reading.
    const Case cases[] = {
        {"third number on the next line",
         "Data:\n1000 0\n2.5\n2000 0 3 0.1\n",
         {{1000, 2.5f}, {2000, 3}}},
        {"commas and blanks", "Data:\n1000,0,2.5\n 2000 , 0 , 3\n", {{1000, 2.5f}, {2000, 3}}},
        {"counted", "Nvalues: 2\n1000 0 2.5\n2000 0 3\n3000 0 4\n", {{1000, 2.5f}, {2000, 3}}},
        {"counted none", "Nvalues: 0\n1000 0 2.5\n", {}},
        {"negative count", "Nvalues: -4\n1000 0 2.5\n", {}},
        {"a keyword line after the data ends them",
         "Data:\n1000 0 2.5\nUnits: mb\n2000 0 3\n",
         {{1000, 2.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        give(1, "f.r33", complete_head + "Theta: 170\n" + c.data);
        READ_SIGMA_R33(1);
        EXPECT_EQ(table(1), c.points);
    }
    // The last case has Units: mb behind its data, and the third flag is still set, so a keyword
    // line that ends the data is not applied.
    EXPECT_TRUE(flag_cs(1, 1, 3));
}

// The set-up's reading of open-ended data: a line that does not read ends them only when no
// point follows it before the next keyword line; a closing keyword ends them wherever it
// stands. The sizing passes read them as before.
TEST_F(R33, TheSetUpReadingStopsWhereALineCutsTheData) {
    using P = std::vector<std::pair<float, float>>;
    struct Case {
        std::string name, data;
        P points;
        std::string stop;
    };
    const Case cases[] = {
        {"a letter in a value, then more points",
         "Data:\n1000 0 2.5\n1500 0 2.O\n2000 0 3\nEndData:\n",
         {},
         " Cross section file f.r33, line 11: 1500 0 2.O - 2.O does not read as a number, and more "
         "points follow from line 12 on"},
        {"the bad line after the last point",
         "Data:\n1000 0 2.5\n2000 0 3\n2500 0 x\nEndData:\n",
         {{1000, 2.5f}, {2000, 3}},
         ""},
        {"a keyword line after the data ends them",
         "Data:\n1000 0 2.5\nUnits: mb\n2000 0 3\n",
         {{1000, 2.5f}},
         ""},
        {"text after the closing keyword",
         "Data:\n1000 0 2.5\nEndData:\nnotes follow\n2000 0 3\n",
         {{1000, 2.5f}},
         ""},
        {"a count of 0",
         "Nvalues: 0\n1000 0 2.5\n",
         {},
         " Cross section file f.r33, line 9: Nvalues: 0 - a count of 0 points, so the table holds "
         "no point"},
        {"the library's layout: four numbers a line",
         "Data:\n1000.0, 0.0, 2.5, 0.1\n2000.0, 0.0, 3.0, 0.1\nEndData:\nComment: end\n\n",
         {{1000, 2.5f}, {2000, 3}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        give(1, "f.r33", complete_head + "Theta: 170\n" + c.data);
        std::string stopped;
        // Some cases finish without a stop; stopped then stays empty and equals the empty expected
        // text.
        try {
            read_sigma_r33(1, SigmaReading::set_up);
        } catch (const StopRun& s) {
            stopped = s.text();
        }
        EXPECT_EQ(stopped, c.stop);
        if (c.stop.empty()) {
            EXPECT_EQ(table(1), c.points);
        }
        // The same texts go through the sizing reading, including those the set-up reading
        // refused; a StopRun escaping from here would fail the test.
        READ_SIGMA_R33(1);
    }
}

TEST_F(R33, BrokenFilesStop) {
    const std::string bad =
        " Could not read well R33 file f.r33                in geo g1.geo              ";
    struct Case {
        std::string name, text, stop, console;
    };
    const Case cases[] = {
        // The data lines: the console line, then the stop says which line ended them and why.
        {"fewer points than counted", "Theta: 170\nNvalues: 3\n1000 0 1\n2000 0 2\n",
         " Cross section file f.r33 ends at line 4 after 2 of the 3 points that line 2 counts",
         bad},
        {"a closing keyword among the counted points",
         "Theta: 170\nNvalues: 2\n1000 0 1\nEndData:\n",
         " Cross section file f.r33, line 4: EndData: - the data end here after 1 of the 2 points "
         "that line 2 counts",
         bad},
        {"a counted point with a letter in a value",
         "Theta: 170\nNvalues: 3\n1000 0 1\n2000 0 2O\n3000 0 3\n",
         " Cross section file f.r33, line 4: 2000 0 2O - 2O does not read as a number", bad},
        {"open-ended data with no point", "Theta: 170\nData:\nEndData:\n",
         " Cross section file f.r33, line 3: EndData: - the data that line 2 opens end here "
         "before their first point",
         bad},
        {"open-ended data whose only line does not read", "Theta: 170\nData:\n1000 0 x\n",
         " Cross section file f.r33, line 3: 1000 0 x - x does not read as a number; the table "
         "holds no point",
         bad},
        {"open-ended data that end with the file at once", "Theta: 170\nData:\n\n",
         " Cross section file f.r33 ends at line 3: the data that line 2 opens hold no point", bad},
        {"no data keyword", "Theta: 170\n1000 0 1\n",
         " Cross section file f.r33 ends at line 2 before the Nvalues: or Data: line that opens "
         "its data",
         bad},
        {"zeds not numbers", "Zeds: a, b\n", " Read error in file f.r33, line 1: Zeds: a, b", ""},
        {"too few enfactors", "Enfactors: 1.0 0.0\nData:\n1 0 1\n",
         " Read error in file f.r33, line 1: Enfactors: 1.0 0.0", ""},
        {"keyword value not from column 1", " Nvalues: 2\n1 0 1\n",
         " Read error in file f.r33, line 1:  Nvalues: 2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_console();
        // READ_SIGMA_R33 does not ask for the seven required keywords, which is the part of
        // CHECK_R33, so these short texts get as far as the line under test.
        give(1, "f.r33", c.text);
        EXPECT_EQ(stop_text([] { READ_SIGMA_R33(1); }), c.stop);
        EXPECT_EQ(console_text(), c.console.empty() ? "" : c.console + "\n");
    }
}

TEST_F(R33, LongTablesAreCutWithABanner) {
    const std::string bar(77, '=');
    // A table keeps 5000 points. Open-ended data expect the banner with 5001 at both lengths,
    // while the counted file further down is reported with its own count of 6000.
    for (const int points : {5200, 5000}) {
        SCOPED_TRACE(points);
        clear_console();
        std::string text = complete_head + "Theta: 170\nData:\n";
        // Point i has energy i, which makes the cut visible: the last point kept must have energy
        // 5000.
        for (int i = 1; i <= points; ++i)
            text += std::to_string(i) + " 0 " + std::to_string(i % 7) + "\n";
        give(1, "f.r33", text);
        READ_SIGMA_R33(1);
        EXPECT_EQ(nnr(1, 1), 5000);
        EXPECT_EQ(xnr(5000, 1, 1), 5000.0f);
        const std::vector<std::string> expected = {
            bar, bar,
            bar, " File f.r33 has  5001 cross section entries, only first  5000 actually read",
            bar, bar,
            bar};
        EXPECT_EQ(console_lines(), expected);
    }
    clear_console();
    give(1, "f.r33", complete_head + "Theta: 170\nNvalues: 6000\n1 0 1\n");
    EXPECT_EQ(stop_text([] { READ_SIGMA_R33(1); }),
              " Cross section file f.r33 ends at line 10 after 1 of the 6000 points that line 9 "
              "counts");
    const std::vector<std::string> lines = console_lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[3],
              " File f.r33 has  6000 cross section entries, only first  5000 actually read");
}

// ---- the real files ----

std::string lower(std::string s) {
    // tolower needs a value that fits unsigned char, so a char that is negative for a non-ASCII
    // byte is converted first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> w;
    std::istringstream in(line);
    std::string s;
    while (in >> s) w.push_back(s);
    return w;
}

// The numbers after a keyword, or of a data line, separated by blanks or commas.
std::vector<double> numbers(std::string text) {
    std::replace(text.begin(), text.end(), ',', ' ');
    std::vector<double> v;
    for (const std::string& w : words(text)) {
        char* end = nullptr;
        const double d = std::strtod(w.c_str(), &end);
        // A word counts only if strtod uses all of it: 2.5x leaves the x over and EndData:
        // converts nothing. Either one ends the list, and the numbers before it are kept.
        if (end == w.c_str() || *end != '\0') break;
        v.push_back(d);
    }
    return v;
}

// What a reader of R33 files should find in a file, worked out here line by line.
struct R33Facts {
    bool theta = false, energy = false;
    std::string units;
    // The defaults stand for a file without factor lines: multiply by 1 and add 0.
    double multiplier = 1, offset = 0, value_factor = 1;
    int points = 0;
    double first_energy = 0, first_value = 0;
};

// Walks the file once: keyword lines fill the facts until data: is met, and from there each line
// is one point until a line that does not begin with a number, such as a blank one. A file that
// uses nvalues: instead leaves points at 0, which the caller refuses.
R33Facts facts_of(const std::filesystem::path& path) {
    R33Facts f;
    std::istringstream in(testing::SigmaTest::read_file(path));
    std::string line;
    bool in_data = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string low = lower(line);
        const std::vector<std::string> w = words(low);
        if (in_data) {
            const std::vector<double> v = numbers(line);
            if (v.empty()) break;
            if (f.points == 0) {
                f.first_energy = v.at(0);
                // at() throws when the first point has fewer than three numbers, so such a file
                // fails the test instead of being read past the end of the vector.
                f.first_value = v.at(2);
            }
            ++f.points;
            continue;
        }
        if (w.empty()) continue;
        // Without a colon find gives npos, npos + 1 wraps to 0, and rest is the whole line.
        const std::string rest = line.substr(line.find(':') + 1);
        if (w[0] == "theta:") f.theta = true;
        if (w[0] == "energy:") f.energy = true;
        if (w[0] == "units:") f.units = w.size() > 1 ? w[1] : "";
        if (w[0] == "enfactors:") {
            const std::vector<double> v = numbers(rest);
            f.multiplier = v.at(0);
            f.offset = v.at(2);
        }
        if (w[0] == "sigfactors:") f.value_factor = numbers(rest).at(0);
        if (w[0] == "data:") in_data = true;
    }
    return f;
}

TEST_F(R33, RealLibraryFiles) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(
             std::filesystem::path(QVR_TEST_DATA_DIR) / "sigma_r33")) {
        if (e.path().extension() == ".r33") files.push_back(e.path());
    }
    // With an empty folder the loop would pass without checking a single file.
    ASSERT_GE(files.size(), 2u);
    for (const auto& path : files) {
        const std::string name = path.filename().string();
        SCOPED_TRACE(name);
        const R33Facts f = facts_of(path);
        ASSERT_GT(f.points, 0);
        std::filesystem::copy_file(path, dir_ / name,
                                   std::filesystem::copy_options::overwrite_existing);
        filenrut(1, 1, 1) = name;
        clear_console();
        // A file without theta: has to be refused. The message about theta: is looked for only
        // when energy: is present, since a file with neither keyword gets a different one.
        if (!f.theta) {
            EXPECT_FALSE(CHECK_R33(1));
            if (f.energy) {
                EXPECT_NE(console_text().find(
                              " QVR requires keyword theta: which is not found in file " + name),
                          std::string::npos);
            }
            continue;
        }
        EXPECT_TRUE(CHECK_R33(1));
        EXPECT_EQ(console_text(), " File seems to be R33:" + name + "\n");

        for (int k = 1; k <= 3; ++k) flag_cs(1, 1, k) = true;
        READ_SIGMA_R33(1);
        EXPECT_EQ(nnr(1, 1), f.points);
        // The factors are narrowed to float before the arithmetic, to round as a 4-byte table
        // does; EXPECT_FLOAT_EQ allows 4 units in the last place on top.
        const float e1 = static_cast<float>(f.first_energy) * static_cast<float>(f.multiplier) +
                         static_cast<float>(f.offset);
        const float y1 = static_cast<float>(f.first_value) * static_cast<float>(f.value_factor);
        EXPECT_FLOAT_EQ(xnr(1, 1, 1), e1);
        EXPECT_FLOAT_EQ(ynr(1, 1, 1), y1);
        // The set-up's reading finds no line that cuts the library's data short.
        read_sigma_r33(1, SigmaReading::set_up);
        EXPECT_EQ(nnr(1, 1), f.points);

        // The whole set-up of the table: a backscattering geometry with a Rutherford factor.
        for (int k = 1; k <= 3; ++k) flag_cs(1, 1, k) = true;
        m1(1, 1) = 4.0f;
        m(1) = 16.0f;
        sigfact(1, 1, 1) = 1.0f;
        prepared.clear();
        READ_SIGMA_DATA(1);
        EXPECT_EQ(prepared.size(), 1u);
        // Energies must rise strictly. The loop starts at 1 and looks at i - 1, so it also
        // requires a point 0 that lies below the first one.
        for (std::int32_t i = 1; i <= nnr(1, 1); ++i) {
            ASSERT_GT(xnr(i, 1, 1), xnr(i - 1, 1, 1)) << "point " << i;
        }
        // rfind from position 0 tests for a prefix: mb and mb/sr both give 0 and expect the flag
        // cleared, while a file without units gives npos and expects it kept.
        EXPECT_EQ(flag_cs(1, 1, 3), f.units.rfind("mb", 0) != 0) << f.units;
    }
}

}  // namespace
}  // namespace qvr
