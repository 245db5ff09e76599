/*
 * Checks small helpers for brackets, number texts and file dates against tables of inputs and
 * expected results. DecimalFormat and WriteLabel5 also change the argument they are given, so
 * their rows hold both the returned text and the value left behind, and each row passes a fresh
 * variable.
 */
#include "frontend/run/mod_helpers.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "frontend/platform/files.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/runtime/scripted_dialogs.hpp"

namespace fs = std::filesystem;

namespace {

// The whole text must be one opening bracket. A doubled bracket, a closing one or a blank in front
// gives kind 0 and no closing bracket.
TEST(Brackets, LinkKindAndCloseBracket) {
    struct Case {
        const char* text;
        int kind;
        const char* close;
    } cases[] = {{"(", 1, ")"}, {"[", 2, "]"}, {"{", 3, "}"}, {"<", 4, ">"},
                 {"((", 0, ""}, {")", 0, ""},  {"", 0, ""},   {" (", 0, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(Mod::LinkKind(c.text), c.kind) << c.text;
        EXPECT_EQ(Mod::CloseBracket(c.text), c.close) << c.text;
    }
}

// Leading zeros go, even the one before the point, while trailing decimals stay and set the zeros
// of the pattern: 0.250 becomes .250 with #0.000. An empty text turns into 0, and -0 keeps its
// sign.
TEST(DecimalFormat, PatternAndNormalisedText) {
    struct Case {
        const char* in;
        const char* text;
        const char* pattern;
    } cases[] = {{"-0012.50", "-12.50", "#0.00"},
                 {"007", "7", "#0"},
                 {"123", "123", "#000"},
                 {".5", ".5", "#0.0"},
                 {"", "0", "#0"},
                 {"-0", "-0", "#0"},
                 {"000", "0", "#0"},
                 {"0.250", ".250", "#0.000"}};
    for (const auto& c : cases) {
        std::string t = c.in;
        EXPECT_EQ(Mod::DecimalFormat(t), c.pattern) << c.in;
        EXPECT_EQ(t, c.text) << c.in;
    }
}

// With q at -1 the helper chooses the decimals by size and hands them back: 63.9 gets 5, 64 gets
// 4, 1000.5 gets 3 and 5000.5 gets 0. A given q is left alone. Large values change to exponent
// form, as does 3.2 when q is 0, though whole numbers such as 7 stay plain. A q of 9 gives one
// decimal.
TEST(WriteLabel5, ChosenAndGivenDecimals) {
    struct Case {
        double x;
        int qIn;
        int qOut;
        const char* text;
    } cases[] = {
        {0, -1, 5, "0.00000"},
        {12.345, -1, 5, "12.34500"},
        {100.25, -1, 4, "100.2500"},
        {1000.5, -1, 3, "1000.500"},
        {5000.5, -1, 0, "5000.5"},
        {-700.5, -1, 4, "-700.5000"},
        {7, 0, 0, "7"},
        {0, 0, 0, ""},
        {3.2, 0, 0, "3.20E+00"},
        {123456789, 0, 0, "1.23E+08"},
        {0.001, 2, 2, "0.00"},
        {-123456.7, 2, 2, "-1.23E+05"},
        {99999.5, 2, 2, "99999.50"},
        {999999.5, 2, 2, "1.00E+06"},
        {1000000.5, 2, 2, "1.00E+06"},
        {0.5, 3, 3, ".500"},
        {-5, 0, 0, "-5"},
        {-12345678, 0, 0, "-1.23E+07"},
        {63.9, -1, 5, "63.90000"},
        {64, -1, 4, "64.0000"},
        {-0.5, -1, 5, "-.50000"},
        {-10000.5, -1, 0, "-10000.5"},
        {-100000.5, -1, 0, "-1.00E+05"},
        {0.04, 7, 7, ".0400000"},
        {0.00000001, 7, 7, ".0000000"},
        {2.25, 9, 9, "2.3"},
        {0.01, 9, 9, "0.0"},
    };
    for (const auto& c : cases) {
        std::int16_t q = static_cast<std::int16_t>(c.qIn);
        EXPECT_EQ(Mod::WriteLabel5(c.x, q), c.text) << c.x << " q " << c.qIn;
        EXPECT_EQ(q, c.qOut) << c.x;
    }
}

// A value that is not a number gives an empty text and one message box instead of a label.
TEST(WriteLabel5, FailureIsReported) {
    vb::ScriptedDialogs script;
    script.answerBox(vb::vbOK, "Unknown error, WriteLabel5");
    std::int16_t q = -1;
    EXPECT_EQ(Mod::WriteLabel5(std::nan(""), q), "");
    EXPECT_TRUE(script.done());
    EXPECT_EQ(script.boxes[0].title, "Talvo");
}

TEST(FileDate, LocalStampAndMissingFile) {
    // The process id in the name keeps test runs at the same time apart.
    fs::path dir = fs::temp_directory_path() / ("talvo_filedate_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string file = (dir / "Stamp.DAT").string();
    std::ofstream(file) << "x";
    platform::LocalTime t;
    t.year = 2016;
    t.month = 3;
    t.day = 3;
    t.hour = 9;
    t.minute = 5;
    t.second = 7;
    // Part of a second in the stamp does not show in the date.
    ASSERT_TRUE(platform::setFileTime(file, platform::momentOf(t) + 250000000));
    // The date is a count of days with the time as its fraction: 3 March 2016 is day 42432, and
    // 09:05:07 is 32707 of 86400 seconds, or 0.378553. The quarter second added to the stamp would
    // be about 0.000003 days, more than the tolerance.
    EXPECT_NEAR(Mod::FileDate(file), 42432.378553, 1e-6);
    EXPECT_NEAR(Mod::FileDate(file), 42432 + (9 * 3600 + 5 * 60 + 7) / 86400.0, 1e-9);
    EXPECT_NEAR(Mod::FileDate((dir / "stamp.dat").string()), 42432.378553, 1e-6);
    // Zero stands for a file that does not exist; no error is raised.
    EXPECT_EQ(Mod::FileDate((dir / "missing.dat").string()), 0);
    fs::remove_all(dir);
}

}  // namespace
