/*
 * Checks the vb conversions between text, numbers, colours and dates against fixed expected
 * values. The larger tests loop over a table of inputs and results and print the input when a row
 * fails, so a new case is one more row. Date checks go both ways: parts are joined into a serial
 * number, split again, printed and parsed back. The tests share no data, but the last one replaces
 * the platform's clock source and has to put the old one back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/platform/system.hpp"
#include "frontend/runtime/clock.hpp"
#include "frontend/runtime/vb.hpp"

namespace {

// Blanks inside the number are skipped, so "1 2" reads as 12 and "3 e 2" as 300, but a carriage
// return does not count as a blank and "\r5" gives 0. An exponent without digits is dropped, so
// "1e+" is 1.
TEST(Val, LeadingNumber) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {{" 12.5abc", 12.5}, {"1 2", 12},      {"-.5e2", -50}, {"1D3", 1000},
                 {"abc", 0},         {"", 0},          {"\t\n7", 7},   {"1e", 1},
                 {"1e+", 1},         {"2.5E-1x", .25}, {"- 3", -3},    {".", 0},
                 {"+4", 4},          {"1.2.3", 1.2},   {"\r5", 0},     {"3 e 2", 300}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(vb::Val(c.text), c.value) << c.text;
    // Text beyond the range of a double does not throw: too large gives infinity with its sign,
    // too small gives 0.
    EXPECT_TRUE(std::isinf(vb::Val("1e400")));
    EXPECT_LT(vb::Val("-1e400"), 0);
    EXPECT_EQ(vb::Val("1e-400"), 0);
    // A huge integer part reads as the nearest double, not as an error.
    EXPECT_DOUBLE_EQ(vb::Val(std::string(30, '9')), 1e30);
}

// Stricter than Val: "1 2" and "1e", which Val reads as far as it can, fail here, and spaces are
// trimmed at the ends but tabs are not.
TEST(IsNumeric, OneNumberAndBlanks) {
    struct Case {
        const char* text;
        bool numeric;
    } cases[] = {{"12", true},     {" -1.5e3 ", true}, {".5", true},  {"5.", true},
                 {"1D2", true},    {"1e", false},      {"", false},   {"   ", false},
                 {".", false},     {"1 2", false},     {"a", false},  {"\t1", false},
                 {"+.5E-2", true}, {"1e+", false},     {"--1", false}};
    for (const auto& c : cases) EXPECT_EQ(vb::IsNumeric(c.text), c.numeric) << c.text;
}

TEST(Rounding, HalfToEvenAndTruncation) {
    EXPECT_EQ(vb::CInt(2.5), 2);
    EXPECT_EQ(vb::CInt(3.5), 4);
    EXPECT_EQ(vb::CInt(-2.5), -2);
    EXPECT_EQ(vb::CInt(-2.6), -3);
    EXPECT_EQ(vb::CLng(1e9 + 0.5), 1000000000);
    EXPECT_EQ(vb::Int(-2.5), -3);
    EXPECT_EQ(vb::Fix(-2.5), -2);
    EXPECT_EQ(vb::Int(2.5), 2);
    // The range applies to the rounded value: 32767.4 becomes 32767 and fits, -32768.5 ties to the
    // even -32768, while 32767.5 becomes 32768 and overflows.
    EXPECT_EQ(vb::CInt(32767.4), 32767);
    EXPECT_EQ(vb::CInt(-32768.5), -32768);
    for (double bad : {32767.5, -32768.6, 1e10, double(NAN), double(INFINITY)}) {
        try {
            vb::CInt(bad);
            // Reached only when CInt returns; without it, a value that fails to throw would pass
            // unnoticed.
            ADD_FAILURE() << bad;
        } catch (const vb::RuntimeError& e) {
            EXPECT_EQ(e.Number(), vb::errOverflow);
        }
    }
    EXPECT_THROW(vb::CLng(3e9), vb::RuntimeError);
}

// Exponents from -4 to 6 stay in plain notation: 0.0001f and 1234567 do, 0.00001f and 10000000 do
// not.
TEST(ShortText, SevenDigitsAndExponentForm) {
    struct Case {
        float v;
        const char* text;
    } cases[] = {{0.5f, ".5"},
                 {-0.25f, "-.25"},
                 {1.0f / 3, ".3333333"},
                 {12345678.f, "1.234568E+07"},
                 {0.00001f, "1E-05"},
                 {0.0001f, ".0001"},
                 {0, "0"},
                 {1000, "1000"},
                 {1234567.f, "1234567"},
                 {10000000.f, "1E+07"},
                 {2.5f, "2.5"},
                 {-1.5e-7f, "-1.5E-07"},
                 {3e38f, "3E+38"},
                 {0.02f, ".02"},
                 {75000, "75000"}};
    for (const auto& c : cases) EXPECT_EQ(vb::ShortText(c.v), c.text) << c.v;
    EXPECT_EQ(vb::Str(1.5f), " 1.5");
    EXPECT_EQ(vb::Str(-1.5f), "-1.5");
    EXPECT_EQ(vb::Str(0.0f), " 0");
    EXPECT_EQ(vb::Str(40), " 40");
    EXPECT_EQ(vb::Str(-1), "-1");
    EXPECT_EQ(vb::StrDouble(0.1), " .1");
    EXPECT_EQ(vb::PlainText(0.5f), "0.5");
    EXPECT_EQ(vb::PlainText(-0.25f), "-0.25");
    EXPECT_EQ(vb::PlainText(1500), "1500");
    EXPECT_EQ(vb::PlainText(1e-5f), "1E-05");
    EXPECT_EQ(vb::PlainTextDouble(-0.125), "-0.125");
    EXPECT_EQ(vb::ShortTextDouble(1.0 / 3), ".333333333333333");
    EXPECT_EQ(vb::ShortTextDouble(1e15), "1E+15");
}

// Format rounds halves away from zero, so 2.5 gives 3 here where CInt gives 2. The double nearest
// 2.675 lies slightly below it, yet the row expects 2.68 because rounding works on 15 decimal
// digits.
TEST(Format, Pictures) {
    struct Case {
        double v;
        const char* picture;
        const char* text;
    } cases[] = {
        {0.5, "######.0", ".5"},
        {0, "########", ""},
        {2.675, "0.00", "2.68"},
        {1234.5, "0.00E+00", "1.23E+03"},
        {1234.5, "scientific", "1.23E+03"},
        {-1234.5, "Scientific", "-1.23E+03"},
        {3.2, "scientific", "3.20E+00"},
        {9.995, "0.00E+00", "1.00E+01"},
        {0.000123, "0.00e+00", "1.23e-04"},
        {5, "0.00e+00", "5.00e+00"},
        {1.25, "0.0000e+00", "1.2500e+00"},
        {123456789, "0.00E+00", "1.23E+08"},
        {0, "0.00E+00", "0.00E+00"},
        {12.5, "0.00E-00", "1.25E01"},
        {0.001, "0.00", "0.00"},
        {-0.001, "0.00", "0.00"},
        {0.006, "0.00", "0.01"},
        {0.0005, "0.00", "0.00"},
        {9.996, "0.00", "10.00"},
        {12.345, "#####.00", "12.35"},
        {99999.5, "#####.00", "99999.50"},
        {0.5, "####.000", ".500"},
        {7, "#0", "7"},
        {7, "#0.", "7."},
        {3, "######.#", "3."},
        {1.5, "##.######", "1.5"},
        {5, "000", "005"},
        {1234567, "#,##0.00", "1,234,567.00"},
        {-3.5, "0.0", "-3.5"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {1e20, "0", "100000000000000000000"},
        {0.25, "0%", "25%"},
        {1.5, "0.0;(0.0)", "1.5"},
        {-1.5, "0.0;(0.0)", "(1.5)"},
        {0, "0.0;(0.0);\"zero\"", "zero"},
        {5.5, "", "5.5"},
        {-0.25, "", "-0.25"},
        {0.5, "General Number", "0.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vb::Format(c.v, c.picture), c.text) << c.v << " " << c.picture;
}

TEST(Colours, RgbAndQBColor) {
    EXPECT_EQ(vb::RGB(255, 0, 0), vb::vbRed);
    // Red is the low byte and blue the high one: 18 is 0x12, 183 is 0xB7 and 255 is 0xFF.
    EXPECT_EQ(vb::RGB(255, 183, 18), 0x12B7FFu);
    EXPECT_EQ(vb::RedOf(vb::RGB(1, 2, 3)), 1);
    EXPECT_EQ(vb::BlueOf(vb::RGB(1, 2, 3)), 3);
    EXPECT_EQ(vb::QBColor(12), vb::vbRed);
    EXPECT_EQ(vb::QBColor(15), vb::vbWhite);
    EXPECT_THROW(vb::QBColor(16), vb::RuntimeError);
}

TEST(Dates, SerialNumbersAndTexts) {
    EXPECT_DOUBLE_EQ(vb::DateSerial(1899, 12, 30), 0);
    EXPECT_DOUBLE_EQ(vb::DateSerial(1900, 1, 1), 2);
    EXPECT_DOUBLE_EQ(vb::DateSerial(2016, 3, 3), 42432);
    // Month 13 carries into January of the next year, and day 0 is the last day of the month
    // before.
    EXPECT_DOUBLE_EQ(vb::DateSerial(2016, 13, 1), vb::DateSerial(2017, 1, 1));
    EXPECT_DOUBLE_EQ(vb::DateSerial(2016, 3, 0), vb::DateSerial(2016, 2, 29));
    vb::Date d = vb::MakeDate({2016, 3, 3, 9, 5, 7});
    // 9:05:07 is 32707 seconds, and 32707 / 86400 is 0.378553.
    EXPECT_NEAR(d, 42432.378553, 1e-6);
    vb::DateParts p = vb::SplitDate(d);
    EXPECT_EQ(p.year, 2016);
    EXPECT_EQ(p.month, 3);
    EXPECT_EQ(p.day, 3);
    EXPECT_EQ(p.hour, 9);
    EXPECT_EQ(p.minute, 5);
    EXPECT_EQ(p.second, 7);
    EXPECT_EQ(vb::DateText(d), "03/03/2016 09:05:07");
    EXPECT_EQ(vb::DateText(42432), "03/03/2016");
    EXPECT_EQ(vb::DateText(0.5), "12:00:00");
    vb::Date back = 0;
    ASSERT_TRUE(vb::ParseDate("03/03/2016 09:05:07", back));
    EXPECT_NEAR(back, d, 1e-9);
    ASSERT_TRUE(vb::ParseDate("2016-03-03", back));
    EXPECT_DOUBLE_EQ(back, 42432);
    for (const char* bad :
         {"", "31/02/2016", "12:61:00", "1/2", "abc", "01/01/2016 25:00", "1:2:3:4"})
        EXPECT_FALSE(vb::ParseDate(bad, back)) << bad;
}

TEST(Dates, NowAndTimerFollowTheClock) {
    platform::LocalTime t;
    t.year = 2016;
    t.month = 3;
    t.day = 3;
    t.hour = 9;
    t.minute = 5;
    t.second = 7;
    t.millisecond = 250;
    // The lambda refers to the local t, so the old source must return before t goes out of scope.
    // EXPECT checks do not leave the test early, which keeps the restoring line reachable.
    auto old = platform::setClockSource([&] { return t; });
    // The 250 milliseconds are 2.9e-6 of a day, more than the tolerance, so Now has to leave them
    // out while Timer keeps them as .25.
    EXPECT_NEAR(vb::Now(), 42432.378553, 1e-6);
    EXPECT_DOUBLE_EQ(vb::Timer(), 32707.25);
    platform::setClockSource(old);
}

}  // namespace
