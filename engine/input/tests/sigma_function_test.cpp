/*
 * Checks how cross section files in function form are recognised, read into the parameter tables
 * and refused. The tests put small texts in place through the shared fixture, call the engine with
 * a file number and compare the return value, the global arrays, or the console and stop texts.
 * The tables are indexed by the current geometry iong and not by the file number, so a later read
 * for the same geometry replaces the earlier one.
 */
#include "engine/input/sigma_function.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/input/tests/sigma_fixture.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {
namespace {

using FunctionForm = testing::SigmaTest;

// The match is a case-blind substring of the first word, so MyFunction passes, while function as a
// second word or on the second line does not count. An empty first line holds no word and gives
// false.
TEST_F(FunctionForm, OnlyTheFirstWordOfTheFirstLineCounts) {
    struct Case {
        std::string text;
        bool function;
    };
    const Case cases[] = {
        {"Function sensitivity of Si\n1 0 1 1\n", true},
        {"functions:\n", true},
        {"MyFunction\n", true},
        {"sensitivity function\n1 0 1 1\n", false},
        {"1000 2.5\n", false},
        {"\n function\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        give(1, "f.fun", c.text);
        EXPECT_EQ(CHECK_FUNCTION_DATA(1), c.function);
    }
}

TEST_F(FunctionForm, ParametersAndTheirCorrections) {
    struct Case {
        std::string name, params;
        // Row k holds the first three numbers expected for parameter k; the fourth number of the
        // input is the flag in fit.
        float p[3][3];
        int fit[3];
        std::string console;
    };
    const std::string positive = " vals_sigma_function 1 and 2 must be positive\n";
    const std::string corrected = " vals_sigma_function 3 corrected\n";
    // With the second parameter at 1, the third may go down to -0.5 * 1: -0.8 is raised to -0.5
    // and -0.2 stays, yet both print the corrected line. A negative second parameter becomes 0,
    // and so does the negative number after it.
    const Case cases[] = {
        {"a negative second parameter",
         "0.5 0 1 1\n-0.2 -1 1 0\n0.1 0 1 1\n",
         {{0.5f, 0, 1}, {0, 0, 1}, {0.1f, 0, 1}},
         {1, 0, 1},
         positive},
        {"a third parameter raised to -0.5 p2",
         "0.5 0 1 1\n1 0 2 0\n-0.8 -1 1 1\n",
         {{0.5f, 0, 1}, {1, 0, 2}, {-0.5f, -1, 1}},
         {1, 0, 1},
         corrected},
        {"a third parameter that may stay",
         "0.5 0 1 1\n1 0 2 0\n-0.2 -1 1 1\n",
         {{0.5f, 0, 1}, {1, 0, 2}, {-0.2f, -1, 1}},
         {1, 0, 1},
         corrected},
        {"values over lines, commas, the rest of a line dropped",
         "0.5, 0\n1, 1 rest\n0.25 0 1 0 9 9 9 9\n0.1 0 1 1\n",
         {{0.5f, 0, 1}, {0.25f, 0, 1}, {0.1f, 0, 1}},
         {1, 0, 1},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_console();
        give(1, "f.fun", "function\n" + c.params);
        READ_SIGMA_FUNCTION(1);
        for (int k = 1; k <= 3; ++k) {
            for (int j = 1; j <= 3; ++j) {
                EXPECT_FLOAT_EQ(vals_sigma_function(1, k, j), c.p[k - 1][j - 1]) << k << j;
            }
            EXPECT_EQ(change_sigma_function(1, k), c.fit[k - 1]) << k;
        }
        EXPECT_EQ(console_text(), c.console);
    }
}

TEST_F(FunctionForm, MissingParametersStop) {
    geoname(1, 1) = "g.geo";
    const std::string message =
        " Non-Rutherford file f.fun in g.geo does not have the required function params\n";
    // Too few sets, a flag of 1.5 that is no integer, a letter in place of a number and no
    // parameters at all end alike: the reason goes to the console and the stop text is a single
    // blank.
    for (const std::string text :
         {"function\n1 0 1 1\n2 0 3 1\n", "function\n1 0 1 1\n2 0 3 1\n1 0 1 1.5\n",
          "function\n1 0 1 1\nx 0 3 1\n1 0 1 1\n", "function\n", ""}) {
        SCOPED_TRACE(text);
        clear_console();
        give(1, "f.fun", text);
        EXPECT_EQ(stop_text([] { READ_SIGMA_FUNCTION(1); }), " ");
        EXPECT_EQ(console_text(), message);
    }
    clear_console();
    filenrut(2, 1, 1) = "none.fun";
    EXPECT_EQ(stop_text([] { READ_SIGMA_FUNCTION(2); }), " ");
    EXPECT_EQ(
        console_text(),
        " Non-Rutherford file none.fun in g.geo does not have the required function params\n");
    clear_console();
    EXPECT_EQ(stop_text([] { CHECK_FUNCTION_DATA(2); }), " ");
    EXPECT_EQ(console_text(), " Non-Rutherford file none.fun in g.geo is missing\n");
}

TEST_F(FunctionForm, TheLastFileOfAGeometryStands) {
    give(1, "a.fun", "function\n1 0 2 1\n2 0 3 1\n3 0 4 1\n");
    give(2, "b.fun", "function\n4 0 5 0\n5 0 6 0\n6 0 7 0\n");
    READ_SIGMA_FUNCTION(1);
    READ_SIGMA_FUNCTION(2);
    for (int k = 1; k <= 3; ++k) {
        // File b gives 4, 5 and 6, so parameter k is k + 3, and its zero flags replace the ones
        // that file a had set to 1.
        EXPECT_EQ(vals_sigma_function(1, k, 1), static_cast<float>(k + 3));
        EXPECT_EQ(change_sigma_function(1, k), 0);
    }
    // Another geometry keeps its own function.
    iong = 2;
    give(1, "c.fun", "function\n7 0 8 1\n8 0 9 1\n9 0 10 1\n");
    READ_SIGMA_FUNCTION(1);
    EXPECT_EQ(vals_sigma_function(1, 1, 1), 4.0f);
    EXPECT_EQ(vals_sigma_function(2, 1, 1), 7.0f);
}

}  // namespace
}  // namespace qvr
