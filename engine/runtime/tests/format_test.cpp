/*
 * Pins down, character for character, the text that Fortran style formats and list-directed output
 * produce. Two tables carry most of the cases, one for explicit formats and one for list output,
 * and blanks in their expected texts count. The other tests cover what the tables do not: C++
 * argument types and containers, reuse and caching of compiled formats, and stream output. The
 * last group expects a FormatError, either from a malformed format or from a value that its
 * descriptor cannot take.
 */
#include "engine/runtime/format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

namespace qvr {
namespace {

struct Case {
    const char* format;
    // The C++ type of a value matters as well as its size: 1.5f and 1.5 print with different
    // numbers of digits under G0 and in list output.
    std::vector<FValue> values;
    // No newline follows the last record, so one at the end means an empty final record: (I3/I3)
    // with a single value gives the number, a newline and nothing more.
    const char* expected;  // records joined by '\n'
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A number that does not fit its width becomes asterisks, after an optional leading zero has been
// dropped: 0.5 in F4.3 is .500, but -0.5 has no room left. Exact halves go to the even digit, so
// 0.125 gives 0.12 and 0.375 gives 0.38. An exponent of three digits takes the place of the letter
// E, as in 0.100+101. G chooses its form after rounding: at three digits 999.4 becomes 999. and
// stays fixed, while 999.6 becomes 1000 and is written as 0.100E+04.
const Case kCases[] = {
    // I
    {"(I3)", {1234}, "***"},
    {"(I5)", {-42}, "  -42"},
    {"(I5)", {0}, "    0"},
    {"(I5.3,'|',I5.0,'|',I3.0,'|')", {7, 0, 1}, "  007|     |  1|"},
    {"(I0,'|',I0)", {-17, 0}, "-17|0"},
    {"(I11)", {std::numeric_limits<int32_t>::min()}, "-2147483648"},
    {"(I20)", {int64_t{-9223372036854775807 - 1}}, "-9223372036854775808"},
    {"(I2)", {-5}, "-5"},
    {"(I2)", {-10}, "**"},
    // F
    {"(F10.4)", {3.14159}, "    3.1416"},
    {"(F5.3)", {0.5}, "0.500"},
    {"(F4.3)", {0.5}, ".500"},
    {"(F4.3)", {-0.5}, "****"},
    {"(F5.2,'|',F5.2)", {0.125, 0.375}, " 0.12| 0.38"},
    {"(F3.0)", {2.5}, " 2."},
    {"(F5.0)", {0.4}, "   0."},
    {"(F1.0)", {0.2}, "*"},
    {"(F8.4)", {-0.00001}, " -0.0000"},
    {"(F8.4)", {-0.0}, " -0.0000"},
    {"(F6.2)", {999.999}, "******"},
    {"(F10.3)", {1.0e-3f}, "     0.001"},
    {"(F0.2,'|',F0.0,'|',F0.1,'|',F0.3,'|',F0.2)",
     {0.5, 0.0, -0.0, 12.5, -0.5},
     ".50|0.|-.0|12.500|-.50"},
    {"(F0.2)", {3.14159}, "3.14"},
    {"(1PF12.3)", {1.234}, "      12.340"},
    {"(F8.2)", {1.0e30}, "********"},
    // E, D, ES, EN
    {"(E10.3)", {20.0}, " 0.200E+02"},
    {"(E8.3)", {20.0}, ".200E+02"},
    {"(E9.3)", {-20.0}, "-.200E+02"},
    {"(E10.3)", {-0.0}, "-0.000E+00"},
    {"(E10.3)", {0.99996}, " 0.100E+01"},
    {"(E12.3)", {1.0e100}, "   0.100+101"},
    {"(E12.3)", {1.0e-100}, "   0.100E-99"},
    {"(E12.3E1)", {1.0e10}, "************"},
    {"(E12.3E4)", {1.0e10}, " 0.100E+0011"},
    {"(E10.3E1)", {1.0e-5}, "  0.100E-4"},
    {"(2PE12.3)", {1.234}, "   12.34E-01"},
    {"(-2PE12.3)", {1.234}, "   0.001E+03"},
    {"(E12.5,'|',ES12.5,'|')", {0.000123f, 0.000123f}, " 0.12300E-03| 1.23000E-04|"},
    {"(ES12.5)", {0.000123}, " 1.23000E-04"},
    {"(ES10.3)", {9.9996}, " 1.000E+01"},
    {"(ES8.1,'|',E7.1)", {1.0, 0.5}, " 1.0E+00|0.5E+00"},
    {"(ES14.6,'|',EN14.6)", {0.0f, 0.0f}, "  0.000000E+00|  0.000000E+00"},
    {"(EN12.3,'|',EN12.3,'|',EN12.3)",
     {12345.0, 0.0012345, 999.9996},
     "  12.345E+03|   1.234E-03|   1.000E+03"},
    {"(EN12.3,'|',EN12.3)", {-0.5, 1.0}, "-500.000E-03|   1.000E+00"},
    // rounding that carries: a digit more in the group, or the next group
    {"(EN10.3,'|',EN10.1,'|',EN10.1,'|',EN12.3)",
     {999999.6, 999.96, 9.96, 9999.5},
     " 1.000E+06|   1.0E+03|  10.0E+00|  10.000E+03"},
    {"(E14.6,'|',E14.6)", {3.14159f, 1.0e38f}, "  0.314159E+01|  0.100000E+39"},
    {"(D12.4)", {1.5}, "  0.1500D+01"},
    {"(I6,2E14.6)", {12, 1.5f, 2.5e-7}, "    12  0.150000E+01  0.250000E-06"},
    // Infinity and NaN
    {"(F10.4,'|',F4.1,'|',F9.1,'|',F8.1,'|',F3.1,'|',F2.1,'|',E12.4)",
     {-kInf, -kInf, -kInf, kInf, kInf, kInf, kInf},
     " -Infinity|-Inf|-Infinity|Infinity|Inf|**|    Infinity"},
    {"(F10.4,'|',F3.1)", {kNaN, kNaN}, "       NaN|NaN"},
    // G
    {"(G10.3)", {0.0}, "  0.00    "},
    {"(G10.3)", {0.09996}, " 0.100    "},
    {"(G10.3)", {0.0999}, " 0.999E-01"},
    {"(G10.3)", {999.4}, "  999.    "},
    {"(G10.3)", {999.6}, " 0.100E+04"},
    {"(G10.3)", {1.5}, "  1.50    "},
    {"(G12.3E3)", {1.5}, "   1.50     "},
    {"(G14.6,'|',G14.6)", {123456.7f, 1234567.0f}, "   123457.    |  0.123457E+07"},
    {"(G10.3,'|',G5.3,'|',G8.3)", {7, true, "abc"}, "         7|    T|     abc"},
    {"(G0,'|',G0,'|',G0,'|',G0)", {12, 1.5f, 1.5, "abc"}, "12|1.50000000|1.5000000000000000|abc"},
    {"(G0,'|',G0,'|',G0,'|',G0)",
     {1.0e20f, 1.0e200, 1.0e-200, 0.0f},
     "0.100000002E+21|0.99999999999999997E+200|0.99999999999999998E-200|0.00000000"},
    {"(G0,'|',G0)", {1.0e9, -2.5e-3}, "1000000000.0000000|-0.25000000000000001E-2"},
    // the F-or-E limit is taken in the value's own precision
    {"(G10.1,'|',G6.1)", {0.095f, 0.095f}, "   0.1    |.1    "},
    {"(1PG12.4,'|',2PG12.4)", {0.0123, 12.5}, "  1.2300E-02|   12.50    "},
    // A and L
    {"(A5)", {"abcdefg"}, "abcde"},
    {"(A5,'|',A2,'|')", {"ab", "abcd"}, "   ab|ab|"},
    {"(A)", {""}, ""},
    {"(L2)", {true}, " T"},
    {"(L1,L3)", {false, true}, "F  T"},
    {"(L,'|',2L2)", {true, true, false}, "T| T F"},
    // literals, X and tabs
    {"(1X,A,I2)", {"n=", 7}, " n= 7"},
    {"(A,\"|\")", {"x"}, "x|"},
    {"('it''s',\"say \"\"hi\"\"\")", {}, "it'ssay \"hi\""},
    {"(A,5X)", {"ab"}, "ab"},
    {"(A,5X,'|')", {"ab"}, "ab     |"},
    {"(13X,A)", {"x"}, "             x"},
    {"(A,T10,A,TL4,A)", {"abc", "def", "X"}, "abc     Xdef"},
    {"(A,TL2,A)", {"abc", "X"}, "aXc"},
    {"(A,T3,A)", {"abcdef", "X"}, "abXdef"},
    {"(T5,A,T1,A)", {"x", "y"}, "y   x"},
    {"(A,TR2,A)", {"a", "b"}, "a  b"},
    // groups, reversion, records and the end of the values
    {"(3I3)", {1, 2, 3, 4, 5}, "  1  2  3\n  4  5"},
    {"(1X,3(I2,1X))", {1, 2, 3, 4, 5, 6, 7}, "  1  2  3\n 4  5  6\n 7"},
    {"(1X,I2,2(F6.1,I2))",
     {1, 1.0, 2, 3.0, 4, 5.0, 6, 7.0, 8},
     "  1   1.0 2   3.0 4\n   5.0 6   7.0 8"},
    {"(I3,3(I2,I1))", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "  1 23 45 67\n 8910"},
    {"(2(2(I2)),I3)", {1, 2, 3, 4, 5, 6, 7}, " 1 2 3 4  5\n 6 7"},
    {"(5(1X,E12.5))", {1.0, 2.0}, "  0.10000E+01  0.20000E+01"},
    {"(I3/I3)", {1}, "  1\n"},
    {"(2(I2,/))", {1, 2}, " 1\n 2\n"},
    {"('a'/)", {}, "a\n"},
    {"(I3,2X)", {1, 2}, "  1\n  2"},
    {"(3X)", {}, ""},
    {"(I5)", {}, ""},
    {"(I3,' keV',I4,' end')", {1}, "  1 keV"},
    {"(I3,:,' keV')", {1}, "  1"},
    {"(I3,2/,I3)", {1, 2}, "  1\n\n  2"},
    {"( 1x , a , i 3 )", {"v", 5}, " v  5"},
    {"(i3,f6.2,es10.2e1)", {1, 2.5, 300.0}, "  1  2.50   3.00E+2"},
};

// When values remain at the end of the format, a new record starts and control returns to the last
// top-level group with its repeat count, or to the start if there is none. In (1X,I2,2(F6.1,I2))
// the second record therefore has neither the 1X nor the first I2. When the values run out, output
// stops at the next descriptor that needs one, so the literal ' keV' after the last number is
// still written unless a colon comes before it. Blanks from X or a tab appear only if something is
// written after them.
TEST(FormatTest, TableOfCases) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(fmt(c.format, c.values), c.expected);
    }
}

TEST(FormatTest, VariadicValuesAndContainers) {
    EXPECT_EQ(fmt("(1X,A,I3,2F10.4,E12.5)", "x", 7, 1.5, 2.25f, 20.0),
              " x  7    1.5000    2.2500 0.20000E+02");
    const std::vector<float> spectrum{1.0f, 2.0f, 3.0f};
    // A container supplies its elements one after another. The string takes A, two elements fill
    // the group, and the third starts a new record at the group, not at A.
    EXPECT_EQ(fmt("(A,(2F5.1))", std::string("s"), spectrum), "s  1.0  2.0\n  3.0");
    // The value needs more than 32 bits, so it shows whether the width of the element type is
    // kept.
    const std::vector<int64_t> big{5000000000LL};
    EXPECT_EQ(fmt("(I12)", big), "  5000000000");
    // Narrow and unsigned integers are accepted too. The format has one descriptor, so the second
    // value goes to a record of its own.
    EXPECT_EQ(fmt("(I4)", static_cast<short>(-3), static_cast<unsigned>(12)), "  -3\n  12");
}

TEST(FormatTest, CompiledFormatIsReusable) {
    const Format f("(I6,2E14.6)");
    EXPECT_EQ(f(1, 1.0, 2.0), "     1  0.100000E+01  0.200000E+01");
    // The second call must start from the beginning of the format, with nothing left over from the
    // first.
    EXPECT_EQ(f(2, 3.0, 4.0), "     2  0.300000E+01  0.400000E+01");
    // Addresses are compared, not texts: equal format strings must yield the same cached object,
    // whether they come as a literal or as a std::string.
    EXPECT_EQ(&Format::cached("(I6)"), &Format::cached(std::string("(I6)")));
    std::string out;
    const FArg args[] = {FArg(1), FArg(2)};
    Format::cached("(I2)").write(out, args);
    // Unlike fmt, write ends the last record with a newline as well.
    EXPECT_EQ(out, " 1\n 2\n");
}

TEST(FormatTest, StreamWritersEndEveryRecord) {
    std::ostringstream os;
    write_fmt(os, "(I2/A)", 4, "x");
    write_list(os, 1);
    // A format whose first descriptor finds no value gives an empty record, which still ends in a
    // newline; this is the blank line at the end of the expected text.
    write_fmt(os, "(I2)");
    EXPECT_EQ(os.str(), " 4\nx\n           1\n\n");
}

TEST(FormatTest, BadFormatsAreRejected) {
    const char* bad[] = {
        "I3",      "(I3", "(I3))", "(Q3)",      "(F10)",  "(E0.3)", "(I)",  "('abc)", "(0I3)",
        "(2'ab')", "(T)", "(3T4)", "(E10.3E0)", "(F10.)", "(-2I3)", "(A0)", "(L0)",   "(G10)",
    };
    for (const char* f : bad) {
        SCOPED_TRACE(f);
        // The constructor does the parsing, so a malformed format fails before any value is looked
        // at.
        EXPECT_THROW(Format{f}, FormatError);
    }
}

TEST(FormatTest, ValuesOfTheWrongTypeAreRejected) {
    // Integers and reals are not converted into each other to suit a descriptor; G is the one that
    // takes numbers, logicals and text alike, as the table above shows.
    EXPECT_THROW(fmt("(I3)", 1.5), FormatError);
    EXPECT_THROW(fmt("(F6.2)", 3), FormatError);
    EXPECT_THROW(fmt("(A)", 3), FormatError);
    EXPECT_THROW(fmt("(L2)", 1), FormatError);
    EXPECT_THROW(fmt("(E10.3)", "x"), FormatError);
    // values left over with nothing in the format to take them
    EXPECT_THROW(fmt("('x')", 1), FormatError);
    // I3 takes the 1, and control then returns to the group ('x') for the 2. That group takes no
    // value, so repeating it would never end, and the leftover must be an error.
    EXPECT_THROW(fmt("(I3,('x'))", 1, 2), FormatError);
}

struct ListCase {
    std::vector<FValue> values;
    const char* expected;
};

// A 32-bit integer fills 12 columns. Single reals show 9 significant digits and doubles 17, and
// the fixed form leaves blank the 4 or 5 columns where an exponent would stand. The form follows
// the stored value: 999999999.0f is held as 1.0e9 and goes to exponent form, and 0.099999999f is
// held as 0.1 and stays fixed. Adjacent texts join without a blank, so "a", "b" gives " ab", but a
// number or logical between texts separates them.
const ListCase kListCases[] = {
    {{7}, "           7"},
    {{std::numeric_limits<int32_t>::min()}, " -2147483648"},
    {{int64_t{123}}, "                  123"},
    {{3.14159f}, "   3.14159012    "},
    {{0.1f}, "  0.100000001    "},
    {{1.0e10f}, "   1.00000000E+10"},
    {{1.0e9f}, "   1.00000000E+09"},
    {{999999999.0f}, "   1.00000000E+09"},
    {{0.001f}, "   1.00000005E-03"},
    {{0.0f}, "   0.00000000    "},
    {{-0.0f}, "  -0.00000000    "},
    {{-1.5f}, "  -1.50000000    "},
    {{1.0e-30f}, "   1.00000000E-30"},
    {{12345678.0f, 123456789.0f, 0.09999f, 0.099999999f},
     "   12345678.0       123456792.       9.99900028E-02  0.100000001    "},
    {{3.14159}, "   3.1415899999999999     "},
    {{0.1}, "  0.10000000000000001     "},
    {{1.0e20}, "   1.0000000000000000E+020"},
    {{0.0}, "   0.0000000000000000     "},
    {{-0.0}, "  -0.0000000000000000     "},
    {{1.0e-300}, "   1.0000000000000000E-300"},
    {{0.5, 1.0e16, 1.0e15, 123456789.0},
     "  0.50000000000000000        10000000000000000.        1000000000000000.0     "
     "   123456789.00000000     "},
    {{0.1 * 3}, "  0.30000000000000004     "},
    {{-kInf, kInf, std::numeric_limits<float>::quiet_NaN()},
     "                 -Infinity                  Infinity              NaN"},
    {{std::numeric_limits<float>::infinity()}, "         Infinity"},
    {{true, false}, " T F"},
    {{"n=", 7}, " n=           7"},
    {{"a", "b"}, " ab"},
    {{7, "x", 8}, "           7 x           8"},
    {{1.5f, 2.5f}, "   1.50000000       2.50000000    "},
    {{"ab", true, "c"}, " ab T c"},
    {{"hello world"}, " hello world"},
    {{}, ""},
};

TEST(FormatTest, ListDirectedOutput) {
    for (const ListCase& c : kListCases) {
        SCOPED_TRACE(c.expected);
        // The rows hold their values in a vector, so the arguments are built at run time and
        // passed as a sequence; the variadic list_out is tried separately below.
        std::vector<FArg> args(c.values.begin(), c.values.end());
        EXPECT_EQ(list_out_args(args), c.expected);
    }
    EXPECT_EQ(list_out("Smoothing the data"), " Smoothing the data");
    EXPECT_EQ(list_out(1, 2.5f), "           1   2.50000000    ");
}

}  // namespace
}  // namespace qvr
