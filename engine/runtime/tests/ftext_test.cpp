/*
 * Checks text of fixed width, padded with blanks, and the free functions that compare, fold, trim,
 * search and cut it. The tests share a few conventions: trailing blanks carry no meaning in a
 * comparison, only the blank counts as padding, and positions start at 1. Most tests walk a table
 * and trace the input, so a failure names its row.
 */
#include "engine/runtime/ftext.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace std::string_literals;

TEST(FText, StoreAndCutToWidth) {
    struct Case {
        std::string value;
        std::size_t width;
        std::string stored;
    };
    // Bytes are kept as they are, a NUL included.
    const std::vector<Case> cases = {
        {"Si", 5, "Si   "}, {"abcdefg", 5, "abcde"}, {"abcde", 5, "abcde"},  {"", 3, "   "},
        {"  x", 4, "  x "}, {"abc", 0, ""},          {"a\0b"s, 4, "a\0b "s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(qvr::fixed_width(c.value, c.width), c.stored);
    }

    qvr::FText<8> name = "Aluminium";
    // The width is 8 and the word has 9 letters, so the last one is dropped without an error.
    EXPECT_EQ(name.str(), "Aluminiu");
    name = "Au";
    // A shorter value must blank out the rest of the field, or letters of the earlier one would
    // remain behind it.
    EXPECT_EQ(name.str(), "Au      ");
    EXPECT_EQ(name.trimmed(), "Au");
    EXPECT_EQ(name.len_trim(), 2);
    EXPECT_EQ(qvr::FText<3>().str(), "   ");
    static_assert(qvr::FText<12>::width() == 12);
}

TEST(FText, ComparisonIgnoresTrailingBlanks) {
    struct Case {
        std::string a, b;
        bool same;
        int order;  // sign of compare_text(a, b)
    };
    // The shorter text is compared as if filled with blanks. For "ab c" against "ab" the third
    // characters are both blanks and the fourth sets c against a blank, so the first text is
    // greater.
    const std::vector<Case> cases = {
        {"Si", "Si   ", true, 0},  {"", "    ", true, 0},    {"Si", "SI", false, 1},
        {" Si", "Si", false, -1},  {"ab", "abc", false, -1}, {"ab c", "ab", false, 1},
        {"ab\t", "ab", false, -1},  // only blanks are padding, and a tab sorts below one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + "|" + c.b);
        EXPECT_EQ(qvr::same_text(c.a, c.b), c.same);
        EXPECT_EQ(qvr::same_text(c.b, c.a), c.same);
        const int cmp = qvr::compare_text(c.a, c.b);
        // Only the sign of the result is fixed, so it is reduced to -1, 0 or 1 before the
        // comparison.
        EXPECT_EQ((cmp > 0) - (cmp < 0), c.order);
        const int rev = qvr::compare_text(c.b, c.a);
        // Swapping the arguments must reverse the sign, which a sort relies on.
        EXPECT_EQ((rev > 0) - (rev < 0), -c.order);
    }

    qvr::FText<6> a = "Si";
    qvr::FText<2> b = "Si";
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == "Si");
    EXPECT_TRUE("Si" == a);
    EXPECT_TRUE(a == std::string_view("Si  "));
    EXPECT_FALSE(a == "S");
    EXPECT_TRUE(a != "Au");
    EXPECT_TRUE(qvr::FText<4>("Au") < qvr::FText<4>("Si"));
}

TEST(FText, CaseFolding) {
    struct Case {
        std::string in, upper, lower;
    };
    const std::vector<Case> cases = {
        {"Silicon 28", "SILICON 28", "silicon 28"},
        {"", "", ""},
        {"a_Z{}@[`", "A_Z{}@[`", "a_z{}@[`"},     // neighbours of the letter ranges stay
        {"\xe9t\xc9", "\xe9T\xc9", "\xe9t\xc9"},  // bytes above ASCII stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(qvr::to_upper(c.in), c.upper);
        EXPECT_EQ(qvr::to_lower(c.in), c.lower);
    }
    EXPECT_TRUE(qvr::same_text_nocase("Layer", "LAYER  "));
    EXPECT_FALSE(qvr::same_text_nocase("Layer", "Layers"));
    // Blanks in front are part of the text, unlike those at the end.
    EXPECT_FALSE(qvr::same_text_nocase(" Layer", "Layer"));
}

TEST(FText, TrimAndAdjust) {
    struct Case {
        std::string in, rtrim, ltrim, trim, adjustl, adjustr;
        int len_trim;
    };
    // The trim functions shorten the text, while adjustl and adjustr move the blanks to the other
    // end and keep the length: "  ab c  " stays 8 long either way. A tab is not a blank, so it
    // stops the trimming.
    const std::vector<Case> cases = {
        {"  ab c  ", "  ab c", "ab c  ", "ab c", "ab c    ", "    ab c", 6},
        {"abc", "abc", "abc", "abc", "abc", "abc", 3},
        {"    ", "", "", "", "    ", "    ", 0},
        {"", "", "", "", "", "", 0},
        {"\tx ", "\tx", "\tx ", "\tx", "\tx ", " \tx", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.in + "]");
        EXPECT_EQ(qvr::rtrim(c.in), c.rtrim);
        EXPECT_EQ(qvr::ltrim(c.in), c.ltrim);
        EXPECT_EQ(qvr::trim(c.in), c.trim);
        EXPECT_EQ(qvr::adjustl(c.in), c.adjustl);
        EXPECT_EQ(qvr::adjustr(c.in), c.adjustr);
        EXPECT_EQ(qvr::len_trim(c.in), c.len_trim);
    }
}

TEST(FText, IndexIsOneBasedAndZeroWhenAbsent) {
    struct Case {
        std::string s, sub;
        bool back;
        int pos;
    };
    // A backward search still counts from the front and gives the start of the last match,
    // overlaps included: "aa" in "aaa" is found at 2. An empty text matches at 1 going forward and
    // just past the end going backward, 4 for "abc".
    const std::vector<Case> cases = {
        {"ENERGY=2000", "=", false, 7}, {"ENERGY=2000", "E", false, 1},
        {"ENERGY=2000", "E", true, 3},  {"ENERGY=2000", "0", true, 11},
        {"ENERGY=2000", "x", false, 0}, {"ENERGY=2000", "x", true, 0},
        {"abc", "abcd", false, 0},      {"", "a", false, 0},
        {"abc", "", false, 1},          {"abc", "", true, 4},
        {"aaa", "aa", false, 1},        {"aaa", "aa", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s + "|" + c.sub + (c.back ? " back" : ""));
        EXPECT_EQ(qvr::index(c.s, c.sub, c.back), c.pos);
    }
}

TEST(FText, SubstringReadsBlanksOutsideTheText) {
    struct Case {
        std::string s;
        int first, last;
        std::string out;
    };
    // The result is last - first + 1 long whatever the text holds: 5 to 8 of "abcdef" gives "ef"
    // and two blanks, and position 0 reads as a blank. A last position below the first gives an
    // empty text.
    const std::vector<Case> cases = {
        {"abcdef", 1, 3, "abc"},  {"abcdef", 4, 6, "def"}, {"abcdef", 3, 3, "c"},
        {"abcdef", 5, 8, "ef  "}, {"abc", 5, 6, "  "},     {"abc", 0, 2, " ab"},
        {"abc", 3, 2, ""},        {"", 1, 2, "  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s + " " + std::to_string(c.first) + ":" + std::to_string(c.last));
        EXPECT_EQ(qvr::substring(c.s, c.first, c.last), c.out);
    }
}
