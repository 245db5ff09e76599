/*
 * Feeds short texts held in memory through a ListReader on top of a TextFile, and checks the
 * status, the values stored and the values left alone. Table-driven tests build a new file and
 * reader for each case, so no position carries over from one case to the next. Other tests keep
 * one reader through several calls, because there the position between reads is what matters.
 * Variables hold a known value before a read, which tells an untouched variable from an assigned
 * one. The last test uses read, which throws StopRun where try_read returns a status.
 */
#include "engine/runtime/listread.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "engine/runtime/farray.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/stop.hpp"

using qvr::ListReader;
using qvr::ReadStatus;
using qvr::TextFile;

namespace {

// Stands for "not assigned" in the expected columns, for a null value as well as for an item the
// read never reached. No input may contain this number, or a stored value would look like an
// untouched one.
constexpr std::int32_t kUnset = -777;
constexpr double kUnsetReal = -777.0;

// Lets a failed comparison print "End" or "Error" instead of a bare enum value. The switch has no
// default; "?" is returned only for a value outside the three cases.
const char* status_name(ReadStatus s) {
    switch (s) {
        case ReadStatus::Ok:
            return "Ok";
        case ReadStatus::End:
            return "End";
        case ReadStatus::Error:
            return "Error";
    }
    return "?";
}

// The values expected after the read, whatever the status: items stored before an error or the end
// of the text keep their new values, so "1 x 3" expects 1 in a.
struct IntCase {
    const char* input;
    ReadStatus status;
    std::int32_t a, b, c;
};

struct RealCase {
    const char* input;
    ReadStatus status;
    double a, b, c;
};

}  // namespace

// A comma with blanks around it is one separator, and two commas with nothing between them give a
// null value that leaves its variable alone. In "2*4 9 10" the repeat fills a and b with 4, c
// takes 9, and 10 is not used. "2* 9" is two nulls and then 9. A slash ends the read early and
// still gives Ok, while "1 2" runs out of text and gives End.
TEST(ListRead, ThreeIntegers) {
    const IntCase cases[] = {
        {"1 2,3", ReadStatus::Ok, 1, 2, 3},
        {"  1 ,  2 ,3  rest of line", ReadStatus::Ok, 1, 2, 3},
        {"1\t2\t3", ReadStatus::Ok, 1, 2, 3},
        {"-2 +7 0", ReadStatus::Ok, -2, 7, 0},
        {"1,,3", ReadStatus::Ok, 1, kUnset, 3},
        {",,3", ReadStatus::Ok, kUnset, kUnset, 3},
        {"1 , , 3", ReadStatus::Ok, 1, kUnset, 3},
        {"1,2,,", ReadStatus::Ok, 1, 2, kUnset},
        {"1 /", ReadStatus::Ok, 1, kUnset, kUnset},
        {"1,2/3", ReadStatus::Ok, 1, 2, kUnset},
        {"/ 1 2 3", ReadStatus::Ok, kUnset, kUnset, kUnset},
        {"3*4", ReadStatus::Ok, 4, 4, 4},
        {"2*4 9 10", ReadStatus::Ok, 4, 4, 9},
        {"2* 9", ReadStatus::Ok, kUnset, kUnset, 9},
        {"1 2*", ReadStatus::Ok, 1, kUnset, kUnset},
        {"5*1", ReadStatus::Ok, 1, 1, 1},
        {"1\n2\n3\n4", ReadStatus::Ok, 1, 2, 3},
        {"\n   \n1 2\n\n3", ReadStatus::Ok, 1, 2, 3},
        {"1\n,2\n3", ReadStatus::Ok, 1, 2, 3},  // the comma still separates 1 from 2
        {"1,\n,3", ReadStatus::Ok, 1, kUnset, 3},
        {"1 2\r\n3", ReadStatus::Ok, 1, 2, 3},
        {"1 2\r3\r", ReadStatus::Ok, 1, 2, 3},
        {"2147483647 -2147483648 0", ReadStatus::Ok, 2147483647, -2147483647 - 1, 0},
        {"", ReadStatus::End, kUnset, kUnset, kUnset},
        {"\n\n", ReadStatus::End, kUnset, kUnset, kUnset},
        {"1 2", ReadStatus::End, 1, 2, kUnset},
        {"1 x 3", ReadStatus::Error, 1, kUnset, kUnset},
        {"1 2.5 3", ReadStatus::Error, 1, kUnset, kUnset},
        {"1 2e3 3", ReadStatus::Error, 1, kUnset, kUnset},
        {"1 '2' 3", ReadStatus::Error, 1, kUnset, kUnset},
        {"2147483648", ReadStatus::Error, kUnset, kUnset, kUnset},
        {"0*3 1 2", ReadStatus::Error, kUnset, kUnset, kUnset},
        {"- 1 2", ReadStatus::Error, kUnset, kUnset, kUnset},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        TextFile f = TextFile::from_string("ints.txt", c.input);
        ListReader r(f);
        std::int32_t a = kUnset, b = kUnset, cc = kUnset;
        // The read itself happens inside this check, so the checks of a, b and cc have to come
        // after it.
        EXPECT_STREQ(status_name(r.try_read(a, b, cc)), status_name(c.status));
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
        EXPECT_EQ(cc, c.c);
    }
}

// The exponent letter may be e, d or q in the forms listed, or be missing when a sign follows:
// "1.5+3" is 1.5 times 10^3, so 1500, and "2-1" is 0.2. A number needs a digit before its
// exponent, so "." and "e5" are errors. Overflow and underflow differ: 1e999 is refused, while
// 1e-400 is accepted as zero.
TEST(ListRead, ThreeReals) {
    const double inf = std::numeric_limits<double>::infinity();
    const RealCase cases[] = {
        {"2*5.0 /", ReadStatus::Ok, 5.0, 5.0, kUnsetReal},
        {"1.5d3 .5 5.", ReadStatus::Ok, 1500.0, 0.5, 5.0},
        {"1e-3 -2 +4", ReadStatus::Ok, 1e-3, -2.0, 4.0},
        {"1.5D+3 2.5E-1 3e2", ReadStatus::Ok, 1500.0, 0.25, 300.0},
        {"1.5+3 2-1 -.5", ReadStatus::Ok, 1500.0, 0.2, -0.5},
        {"1.5q1 7d0 0.", ReadStatus::Ok, 15.0, 7.0, 0.0},
        {"1e-400 2 3", ReadStatus::Ok, 0.0, 2.0, 3.0},  // too small becomes zero
        {"inf -Infinity 1", ReadStatus::Ok, inf, -inf, 1.0},
        {"1,,3.25", ReadStatus::Ok, 1.0, kUnsetReal, 3.25},
        {"2*, 3", ReadStatus::Ok, kUnsetReal, kUnsetReal, 3.0},
        {"1.0\n\n2.0 3.0", ReadStatus::Ok, 1.0, 2.0, 3.0},
        {"1.0 2.0", ReadStatus::End, 1.0, 2.0, kUnsetReal},
        {"x1", ReadStatus::Error, kUnsetReal, kUnsetReal, kUnsetReal},
        {"1 . 3", ReadStatus::Error, 1.0, kUnsetReal, kUnsetReal},
        {"1 1e 3", ReadStatus::Error, 1.0, kUnsetReal, kUnsetReal},
        {"1 1.5.2 3", ReadStatus::Error, 1.0, kUnsetReal, kUnsetReal},
        {"1 1e5x 3", ReadStatus::Error, 1.0, kUnsetReal, kUnsetReal},
        {"1 e5 3", ReadStatus::Error, 1.0, kUnsetReal, kUnsetReal},
        {"1 1e999 3", ReadStatus::Error, 1.0, kUnsetReal, kUnsetReal},
        {"1 0x10 3", ReadStatus::Error, 1.0, kUnsetReal, kUnsetReal},
        {"1 '2' 3", ReadStatus::Error, 1.0, kUnsetReal, kUnsetReal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        TextFile f = TextFile::from_string("reals.txt", c.input);
        ListReader r(f);
        double a = kUnsetReal, b = kUnsetReal, cc = kUnsetReal;
        EXPECT_STREQ(status_name(r.try_read(a, b, cc)), status_name(c.status));
        // The comparison is exact, with no tolerance, so a result one rounding step away from the
        // literal fails. Equal infinities compare equal, which the "inf" case relies on.
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
        EXPECT_EQ(cc, c.c);
    }
}

// Going from text to double and then to float can round twice, so the expected values are the
// floats nearest to the decimal text. 1.00000006 lies just above the midpoint, about 1.0000000596,
// between 1 and the next float, and must round up. 1e-45 is nearer to the smallest denormal, about
// 1.4e-45, than to zero.
TEST(ListRead, SinglePrecisionRoundsOnceFromTheText) {
    TextFile f = TextFile::from_string("f.txt", "0.1 1.00000006 3.4028235e38 1e-45\n");
    ListReader r(f);
    float a = 0, b = 0, c = 0, d = 0;
    ASSERT_EQ(r.try_read(a, b, c, d), ReadStatus::Ok);
    EXPECT_EQ(a, 0.1f);
    EXPECT_EQ(b, 1.00000006f);
    EXPECT_EQ(c, std::numeric_limits<float>::max());
    EXPECT_EQ(d, std::numeric_limits<float>::denorm_min());

    // The range follows the type of the variable: a double could hold this number, but a float
    // ends near 3.4028e38.
    TextFile g = TextFile::from_string("f.txt", "3.5e38\n");
    ListReader rg(g);
    EXPECT_EQ(rg.try_read(a), ReadStatus::Error);  // does not fit a float
}

// Inside quotes, blanks, commas and slashes are plain text, and a doubled quote of the enclosing
// kind stands for one. Without quotes a text ends at a separator: "abc/def 3" stores "abc", then
// the slash ends the read, so n stays unset. An expected "keep" means that s was not assigned.
TEST(ListRead, TextsAndLogicals) {
    struct Case {
        const char* input;
        ReadStatus status;
        const char* text;
        std::int32_t n;
    };
    const Case cases[] = {
        {"'a b' 3", ReadStatus::Ok, "a b", 3},
        {"\"a b\",3", ReadStatus::Ok, "a b", 3},
        {"'it''s' 3", ReadStatus::Ok, "it's", 3},
        {"\"say \"\"hi\"\"\" 3", ReadStatus::Ok, "say \"hi\"", 3},
        {"\"it's\" 3", ReadStatus::Ok, "it's", 3},
        {"'' 3", ReadStatus::Ok, "", 3},
        {"'a,b/c' 3", ReadStatus::Ok, "a,b/c", 3},
        {"si.r33 3", ReadStatus::Ok, "si.r33", 3},
        {"C:\\data\\x.spc,3", ReadStatus::Ok, "C:\\data\\x.spc", 3},
        {"abc/def 3", ReadStatus::Ok, "abc", kUnset},
        {"'ab\ncd' 3", ReadStatus::Ok, "abcd", 3},  // a quoted text goes on over the line end
        {",3", ReadStatus::Ok, "keep", 3},
        {"'ab'c 3", ReadStatus::Error, "keep", kUnset},
        {"'open", ReadStatus::End, "keep", kUnset},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        TextFile f = TextFile::from_string("t.txt", c.input);
        ListReader r(f);
        std::string s = "keep";
        std::int32_t n = kUnset;
        EXPECT_STREQ(status_name(r.try_read(s, n)), status_name(c.status));
        EXPECT_EQ(s, c.text);
        EXPECT_EQ(n, c.n);
    }

    TextFile f = TextFile::from_string("l.txt", "T .false. .TRUE. f true 2*F\nx\n");
    ListReader r(f);
    // Each element starts as the opposite of the value expected for it, so one that the read skips
    // is noticed. Five single items and 2*F make up the seven.
    bool l[7] = {false, true, false, true, false, true, true};
    ASSERT_EQ(r.try_read_n(l, 7), ReadStatus::Ok);
    EXPECT_TRUE(l[0]);
    EXPECT_FALSE(l[1]);
    EXPECT_TRUE(l[2]);
    EXPECT_FALSE(l[3]);
    EXPECT_TRUE(l[4]);
    EXPECT_FALSE(l[5]);
    EXPECT_FALSE(l[6]);
    // The next read takes the second line, where x is not a logical, and the error must leave b
    // true.
    bool b = true;
    EXPECT_EQ(r.try_read(b), ReadStatus::Error);
    EXPECT_TRUE(b);
}

// The first text loses "fg" to fit five characters, and the second is filled up with three blanks.
// After ab the first comma is the separator and the second one makes the null value for c, whose
// own "keep" was already padded.
TEST(ListRead, FixedWidthTextsAreCutOrPadded) {
    TextFile f = TextFile::from_string("t.txt", "'abcdefg' ab ,,\n");
    ListReader r(f);
    qvr::FText<5> a, b, c("keep");
    ASSERT_EQ(r.try_read(a, b, c), ReadStatus::Ok);
    EXPECT_EQ(a.str(), "abcde");
    EXPECT_EQ(b.str(), "ab   ");
    EXPECT_EQ(c.str(), "keep ");  // null value: unchanged
}

TEST(ListRead, EveryReadStartsOnAFreshLine) {
    TextFile f = TextFile::from_string("seq.txt", "1 2\n3 4\n5\n");
    ListReader r(f);
    std::int32_t a = 0, b = 0, c = 0, d = kUnset;
    // The read needs three values, so it takes 1 and 2 from the first line and goes on to the
    // second for 3.
    ASSERT_EQ(r.try_read(a, b, c), ReadStatus::Ok);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    ASSERT_EQ(r.try_read(d), ReadStatus::Ok);
    EXPECT_EQ(d, 5);  // 4 was dropped with the rest of its line
    EXPECT_EQ(r.try_read(d), ReadStatus::End);
    EXPECT_EQ(d, 5);
    EXPECT_EQ(r.try_read(d), ReadStatus::End);  // and stays at the end

    // The same rule holds on a last line without a line end: the unread 4 is dropped, so the next
    // read finds the end.
    TextFile g = TextFile::from_string("seq.txt", "1 2\n3 4");
    ListReader rg(g);
    ASSERT_EQ(rg.try_read(a, b, c), ReadStatus::Ok);
    EXPECT_EQ(rg.try_read(d), ReadStatus::End);

    // A repeat that is not used up, a slash and a read with no variables all end with their line.
    TextFile h = TextFile::from_string("seq.txt", "3*7\n8 / 9\nskipped\n10\n");
    ListReader rh(h);
    ASSERT_EQ(rh.try_read(a), ReadStatus::Ok);
    EXPECT_EQ(a, 7);
    ASSERT_EQ(rh.try_read(a, b), ReadStatus::Ok);
    EXPECT_EQ(a, 8);
    // The slash ended the read before b, which still holds the 2 stored through rg.
    EXPECT_EQ(b, 2);
    ASSERT_EQ(rh.try_skip(), ReadStatus::Ok);
    ASSERT_EQ(rh.try_read(a), ReadStatus::Ok);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(rh.try_skip(), ReadStatus::End);
}

TEST(ListRead, ReadsUntilEndOfFile) {
    TextFile f = TextFile::from_string("spc.dat", "1 10.5\r\n2 20.5\r\n\r\n3 30.5\r\n");
    ListReader r(f);
    std::vector<std::int32_t> ch;
    std::vector<float> counts;
    std::int32_t c = 0;
    float y = 0;
    ReadStatus st;
    // The status is kept in st because the loop stops on an error as well as at the end; the check
    // after it tells the two apart.
    while ((st = r.try_read(c, y)) == ReadStatus::Ok) {
        ch.push_back(c);
        counts.push_back(y);
    }
    EXPECT_EQ(st, ReadStatus::End);
    // The blank line is passed over by the second read, which then takes "3 30.5".
    EXPECT_EQ(ch, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(counts, (std::vector<float>{10.5f, 20.5f, 30.5f}));
}

// Containers are given their size before the read, and each element counts as one item of the
// list.
TEST(ListRead, ArraysAndRanges) {
    TextFile f = TextFile::from_string("arr.txt", "1 2 3\n4*0.5 /\n1 2 3 4 5 6\n");
    ListReader r(f);
    std::vector<std::int32_t> v(3, 0);
    ASSERT_EQ(r.try_read(v), ReadStatus::Ok);
    EXPECT_EQ(v, (std::vector<std::int32_t>{1, 2, 3}));

    // The repeat fills d[0] to d[3]; the slash then leaves the last two elements at 9.
    double d[6] = {9, 9, 9, 9, 9, 9};
    ASSERT_EQ(r.try_read(std::span<double>(d, 6)), ReadStatus::Ok);
    EXPECT_EQ(d[3], 0.5);
    EXPECT_EQ(d[4], 9.0);

    // The repeat covers two elements and c the third. The second comma makes a null value, so the
    // fourth keeps its old text.
    std::vector<std::string> words(4, "keep");
    TextFile w = TextFile::from_string("w.txt", "2*'a b' c,,\n");
    ListReader rw(w);
    ASSERT_EQ(rw.try_read(words), ReadStatus::Ok);
    EXPECT_EQ(words, (std::vector<std::string>{"a b", "a b", "c", "keep"}));

    qvr::FArray<float, 1> a;
    a.allocate({1, 6});
    // The reader r goes on at the third line of arr.txt; the read through rw used a file of its
    // own.
    ASSERT_EQ(r.try_read(a), ReadStatus::Ok);
    EXPECT_EQ(a.data()[0], 1.0f);
    EXPECT_EQ(a.data()[5], 6.0f);
}

TEST(ListRead, StoppingReadNamesFileAndLine) {
    struct Case {
        const char* input;
        int reads;  // reads of one real before the failing one
        const char* message;
    };
    const Case cases[] = {
        {"x1", 0, " Read error in file in.dat, line 1: x1"},
        {"1.0\n\n 2 , x1 3\n", 1, " Read error in file in.dat, line 3:  2 , x1 3"},
        {"1.0\r\n2.0\r\n", 2, " Read error in file in.dat, line 3: "},
        {"", 0, " Read error in file in.dat, line 1: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        TextFile f = TextFile::from_string("in.dat", c.input);
        ListReader r(f);
        float x = 0;
        // These reads stand outside the try blocks, so a stop here is not mistaken for the
        // expected one.
        for (int i = 0; i < c.reads; ++i) r.read(x);
        if (c.reads == 1) {
            // the second read takes two values: the first is fine, the second is not
            try {
                r.read(x, x);
                ADD_FAILURE() << "no stop";
            } catch (const qvr::StopRun& e) {
                EXPECT_EQ(e.text(), c.message);
            }
            continue;
        }
        try {
            r.read(x);
            ADD_FAILURE() << "no stop";
        } catch (const qvr::StopRun& e) {
            EXPECT_EQ(e.text(), c.message);
        }
    }
}
