/*
 * Checks the text helpers that cut lines into items, count, join and locate them, recognise
 * element symbols, and read or format numbers. Many of these functions take the separator or the
 * text by reference and write back what they chose or what is left, so the tests check the changed
 * arguments as well as the results. Most tests run a table of cases through one function. The
 * element tests also fill a global symbol table and put the old one back afterwards.
 */
#include "frontend/main/mod_text.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "frontend/main/element_data.hpp"
#include "frontend/runtime/scripted_dialogs.hpp"

namespace {

// Splits a text the way a reader does: items until the rest is empty.
std::vector<std::string> items(std::string text, std::string separator, bool quotes = false) {
    // At least one item comes back, so an empty text gives one empty string. The separator is this
    // function's own copy and passes from call to call, so a change made by NextItem affects the
    // items after it. The limit of 20 ends the loop if a call fails to shorten the text.
    std::vector<std::string> out;
    for (int guard = 0; guard < 20; ++guard) {
        out.push_back(Mod::NextItem(text, separator, quotes));
        if (text.empty()) break;
    }
    return out;
}

using Items = std::vector<std::string>;

// An empty separator selects the default mode. A run of spaces parts two items once, while two
// tabs enclose an empty item. A minus starts a new item after a complete exponent, so
// "1.0e5-2.0e-3" splits into two numbers, but "3-4" and the sign in "1e-5" stay whole.
TEST(NextItem, DefaultMode) {
    struct Case {
        const char* text;
        Items expected;
    } cases[] = {
        {"  a  b ", {"a", "b"}},
        {"a\t\tb", {"a", "", "b"}},
        {"1.5 2.5", {"1.5", "2.5"}},
        {"1.0e5-2.0e-3", {"1.0e5", "-2.0e-3"}},
        {"1.0e-5-2.0e-3", {"1.0e-5-2.0e-3"}},
        {"3-4", {"3-4"}},
        {"2.0E+3-4", {"2.0E+3", "-4"}},
        {"-5 6", {"-5", "6"}},
        {"1e-5", {"1e-5"}},
        {"1e5-3", {"1e5", "-3"}},
        {"1-3", {"1-3"}},
        {"x\r\ny", {"x\r", "y"}},
        // A minus inside a name stays there, whatever else the line holds.
        {"run-2.dat 5 geo2", {"run-2.dat", "5", "geo2"}},
        {"a-b 1e5", {"a-b", "1e5"}},
        {"", {""}},
    };
    for (const auto& c : cases) EXPECT_EQ(items(c.text, ""), c.expected) << c.text;
}

TEST(NextItem, TextKeepsTheRest) {
    std::string text = "  a  b ", sep;
    EXPECT_EQ(Mod::NextItem(text, sep), "a");
    // The blank behind the last item went with the first call, so the text is empty after the
    // second one and a reader's loop ends without an extra empty item.
    EXPECT_EQ(text, "b");
    EXPECT_EQ(Mod::NextItem(text, sep), "b");
    EXPECT_EQ(text, "");
    EXPECT_EQ(sep, "");
}

TEST(NextItem, GivenSeparatorsAndQuotes) {
    std::string text = "x\r\ny", sep = "\r";
    EXPECT_EQ(Mod::NextItem(text, sep), "x");
    // Only the given separator is consumed; the line feed stays at the front of the rest.
    EXPECT_EQ(text, "\ny");

    text = "\"C:\\My Data\\a.dat\" 5";
    sep = " ";
    EXPECT_EQ(Mod::NextItem(text, sep, true), "C:\\My Data\\a.dat");
    EXPECT_EQ(text, "5");
    // A quoted item leaves the quote character in the separator, so a caller that wants the space
    // again must set it before the next call.
    EXPECT_EQ(sep, "\"");

    // Without a closing quote the item runs to the end of the text.
    text = "\"open ended";
    sep = ",";
    EXPECT_EQ(Mod::NextItem(text, sep, true), "open ended");
    EXPECT_EQ(text, "");

    text = "\"q\" 1";  // quotes off: the quote is part of the item
    sep = " ";
    EXPECT_EQ(Mod::NextItem(text, sep, false), "\"q\"");
    EXPECT_EQ(sep, " ");

    text = "a,b , c";
    sep = ",";
    EXPECT_EQ(items(text, ","), (Items{"a", "b", "c"}));
}

// The word TAB as separator selects a mode of its own, in which control characters and the byte E9
// part the items and a line end adds no empty item.
TEST(NextItem, TabMode) {
    EXPECT_EQ(items("abc", "TAB"), (Items{"abc"}));
    EXPECT_EQ(items("  12\t34\r\n", "TAB"), (Items{"12", "34"}));
    // The literal is in two pieces because a hex escape takes every hex digit that follows, and b
    // is one.
    EXPECT_EQ(items("a\xE9"
                    "b",
                    "TAB"),
              (Items{"a", "b"}));
    EXPECT_EQ(items("\t\r\n", "TAB"), (Items{""}));
    std::string text = "  12\t34\r\n", sep = "TAB";
    Mod::NextItem(text, sep);
    // The line end stays in the rest until the next call takes the item before it.
    EXPECT_EQ(text, "34\r\n");
}

// Blanks inside a field are kept; those at the ends of the field and of the rest are removed.
TEST(NextTabField, SplitsAtTheFirstTab) {
    std::string text = " a b \t c\td ";
    EXPECT_EQ(Mod::NextTabField(text), "a b");
    EXPECT_EQ(text, "c\td");
    EXPECT_EQ(Mod::NextTabField(text), "c");
    EXPECT_EQ(Mod::NextTabField(text), "d");
    EXPECT_EQ(text, "");
}

// An empty separator lets the function choose one and report it. In "a b\tc" the space wins, so
// the count is 2 with "b\tc" as one item. Runs and outer separators add nothing: "a\t\tb" counts 2
// here, although NextItem finds an empty item between the tabs.
TEST(NumItems, CountsAndChoosesTheSeparator) {
    struct Case {
        const char* text;
        const char* sepIn;
        int count;
        const char* sepOut;
    } cases[] = {
        {"a b\tc", "", 2, " "},      {"a\t\tb", "", 2, "\t"}, {"   ", "", 0, ""},
        {"abc", "", 1, " "},         {"a\rb\r", "", 2, "\r"}, {"a   b  c ", " ", 3, " "},
        {"\ta\tb\t", "\t", 2, "\t"}, {"", "\t", 0, "\t"},
    };
    for (const auto& c : cases) {
        std::string sep = c.sepIn;
        EXPECT_EQ(Mod::NumItems(c.text, sep), c.count) << c.text;
        EXPECT_EQ(sep, c.sepOut) << c.text;
    }
}

TEST(StripSeparators, Modes) {
    std::string sep;
    EXPECT_EQ(Mod::StripSeparators("  a ", sep), "a");
    // An empty separator is replaced by a space, but only when there is text: the last case of
    // this test leaves it empty.
    EXPECT_EQ(sep, " ");
    sep = "\t";
    // With a tab given, only tabs go and the blanks next to the letter remain.
    EXPECT_EQ(Mod::StripSeparators("\t\t a \t", sep), " a ");
    sep = "TAB";
    EXPECT_EQ(Mod::StripSeparators(" \t\x01x y", sep), "x y");
    EXPECT_EQ(Mod::StripSeparators(" \t ", sep), "");
    sep = "";
    EXPECT_EQ(Mod::StripSeparators("", sep), "");
    EXPECT_EQ(sep, "");
}

// Empty separators become space and tab, and a count of 0 means all items and returns their
// number. Each item is followed by the new separator, the last one too, so three items end in a
// tab.
TEST(JoinItems, DefaultsAreWrittenBack) {
    std::string sep, newSep;
    std::int16_t count = 0;
    EXPECT_EQ(Mod::JoinItems("a  b c", sep, newSep, count), "a\tb\tc\t");
    EXPECT_EQ(sep, " ");
    EXPECT_EQ(newSep, "\t");
    EXPECT_EQ(count, 3);
    newSep = ",";
    count = 2;
    EXPECT_EQ(Mod::JoinItems("a  b c", sep, newSep, count), "a,b,");
    std::string none, tab;
    std::int16_t zero = 0;
    EXPECT_EQ(Mod::JoinItems("", none, tab, zero), "");
}

// Positions count from 1 and the result is the position of the item's last character. A blank
// belongs to the item before it: position 3 in "ab cd" gives "ab" with end 2. The offset then
// moves by whole items. Past the end the item is empty and the end is the text length; before the
// start the end is 0.
TEST(ItemAtPos, FindsTheItemUnderThePosition) {
    struct Case {
        const char* text;
        int position, offset;
        int end;
        const char* item;
    } cases[] = {
        {"ab cd", 3, 0, 2, "ab"},    {"ab cd", 4, 0, 5, "cd"},    {"ab cd", 1, 1, 5, "cd"},
        {"ab cd", 9, 0, 5, ""},      {"ab cd", 0, 0, 0, ""},      {"  ab  cd", 3, 0, 4, "ab"},
        {"  ab  cd", 6, 0, 4, "ab"}, {"  ab  cd", 7, 0, 8, "cd"}, {"ab cd", 4, -1, 2, "ab"},
        {"ab cd", 1, -5, 0, ""},     {"", 1, 0, 0, ""},
    };
    for (const auto& c : cases) {
        // A non-empty start value shows that the item is cleared when nothing is found.
        std::string item = "old";
        EXPECT_EQ(Mod::ItemAtPos(c.text, c.position, c.offset, item), c.end)
            << c.text << " " << c.position << " " << c.offset;
        EXPECT_EQ(item, c.item) << c.text << " " << c.position << " " << c.offset;
    }
}

TEST(ItemAt, ItemsAndBrackets) {
    int pos = 4;
    bool bracket = true;
    EXPECT_EQ(Mod::ItemAt("Si ( O 2 ) 3", pos, bracket), "(");
    EXPECT_TRUE(bracket);
    EXPECT_EQ(Mod::NextItemAt("Si ( O 2 ) 3", pos, bracket), "O");
    EXPECT_FALSE(bracket);
    // Looking at the following item does not move the position; an empty text sets it to -1.
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(Mod::ItemAt("", pos, bracket), "");
    EXPECT_EQ(pos, -1);
    EXPECT_FALSE(bracket);
    pos = 2;
    EXPECT_EQ(Mod::NextItemAt("", pos, bracket), "");
    EXPECT_EQ(pos, -1);
}

// Position 4 lies on the "1", so the insert goes behind that item. Position 0 puts it in front of
// the text and a position past the end puts it last, each with an extra blank on the outer side.
TEST(InsertAfterItem, PutsTheInsertBehindTheItem) {
    EXPECT_EQ(Mod::InsertAfterItem("Si 1 O 2", 4, "Fe 1"), "Si 1 Fe 1 O 2");
    EXPECT_EQ(Mod::InsertAfterItem("Si 1 O 2", 0, "Fe 1"), " Fe 1 Si 1 O 2");
    EXPECT_EQ(Mod::InsertAfterItem("Si 1 O 2", 99, "Fe 1"), "Si 1 O 2 Fe 1 ");
}

// Fills the global element table with the symbols of Z 1 to 92 for each test and restores the
// saved table afterwards, so that tests relying on the earlier contents do not depend on the order
// of running.
class IsElement : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = Mod::ElementData;
        const std::string symbols =
            "H HeLiBeB C N O F NeNaMgAlSiP S ClArK CaScTiV CrMnFeCoNiCuZnGaGeAsSeBrKrRbSrY "
            "ZrNbMoTcRuRhPdAgCdInSnSbTeI XeCsBaLaCePrNdPmSmEuGdTbDyHoErTmYbLuHfTaW ReOsIrPtAuHgTlPb"
            "BiPoAtRnFrRaAcThPaU ";
        for (int z = 1; z <= 92; ++z) {
            // Each symbol takes two characters, padded with a blank: Z = 14 starts at offset 26
            // and gives "Si". The table index is Z - 1.
            std::string s = symbols.substr(2 * (z - 1), 2);
            if (s[1] == ' ') s.pop_back();
            Mod::ElementData[z - 1].Symbol = s;
        }
    }
    void TearDown() override { Mod::ElementData = saved; }
    std::array<Mod::ElementRec, Mod::kElementCount> saved;
};

TEST_F(IsElement, NamesAndMassNumbers) {
    struct Case {
        const char* word;
        bool element;
        int Z;
        const char* after;
    } cases[] = {
        {"4he", true, 2, "4He"}, {" 28si ", true, 14, "28Si"}, {"FE", true, 26, "Fe"},
        {"u", true, 92, "U"},    {"12", false, 0, "12"},       {"Xx", false, 0, "Xx"},
        {"", false, 0, ""},      {"np", false, 0, "np"},       {"  o", true, 8, "O"},
    };
    for (const auto& c : cases) {
        std::string w = c.word;
        // Z starts at a value that no case expects, so a call that fails to set it to 0 for a
        // non-element is noticed. The word is rewritten too: trimmed, with its letter case
        // corrected and its mass number kept when it is an element.
        std::int16_t Z = 77;
        EXPECT_EQ(Mod::IsElement(w, Z), c.element) << c.word;
        EXPECT_EQ(Z, c.Z) << c.word;
        EXPECT_EQ(w, c.after) << c.word;
    }
}

// Uses no fixture, because it needs the table without any symbols in it.
TEST(IsElementEmptyTable, NothingIsAnElement) {
    std::string w = "Si";
    std::int16_t Z = 1;
    EXPECT_FALSE(Mod::IsElement(w, Z));
    EXPECT_EQ(Z, 0);
}

// The flag reports text that is not wholly a number, while the value is what could be read before
// that point: "2.5x" gives 2.5 and sets the flag. A later good call clears it again. With both
// letters present, ParseNumber splits at the upper-case E and ValExp at the lower-case e.
TEST(Numbers, ParseNumberAndValExp) {
    bool flag = false;
    EXPECT_DOUBLE_EQ(Mod::ParseNumber("1.5e3", flag), 1500);
    EXPECT_FALSE(flag);
    EXPECT_DOUBLE_EQ(Mod::ParseNumber("e5", flag), 0);
    EXPECT_TRUE(flag);
    EXPECT_DOUBLE_EQ(Mod::ParseNumber("2E-1", flag), 0.2);
    EXPECT_FALSE(flag);
    EXPECT_DOUBLE_EQ(Mod::ParseNumber("2.5", flag), 2.5);
    EXPECT_FALSE(flag);
    EXPECT_DOUBLE_EQ(Mod::ParseNumber("2.5x", flag), 2.5);
    EXPECT_TRUE(flag);
    EXPECT_DOUBLE_EQ(Mod::ParseNumber("1e2E3", flag), 1e2 * 1000);  // upper-case E first
    EXPECT_FALSE(flag);
    EXPECT_DOUBLE_EQ(Mod::ParseNumber("2Ex", flag), 2);
    EXPECT_TRUE(flag);

    std::string t = "  2e3";
    EXPECT_DOUBLE_EQ(Mod::ValExp(t), 2000);
    EXPECT_EQ(t, "2e3");
    // Text that is no single number gives 0 and is emptied, so the caller's string changes as
    // well.
    t = "1 2";
    EXPECT_DOUBLE_EQ(Mod::ValExp(t), 0);
    EXPECT_EQ(t, "");
    t = "1E2e1";  // lower-case e first
    EXPECT_DOUBLE_EQ(Mod::ValExp(t), 100 * 10);
    t = "7";
    EXPECT_DOUBLE_EQ(Mod::ValExp(t), 7);
}

TEST(Numbers, NormaliseAllNumericAndIsNumberItem) {
    std::string t = "2.5 .1 1000";
    EXPECT_TRUE(Mod::NormaliseNumbers(t));
    EXPECT_EQ(t, "2.5 .1 1000");
    // False reports that a number was respelled: the trailing zero of 2.50 and the leading zero of
    // 0.1 are dropped. Replacing a tab by a space, as in the last case, still returns true.
    t = "2.50  0.1";
    EXPECT_FALSE(Mod::NormaliseNumbers(t));
    EXPECT_EQ(t, "2.5 .1");
    t = "";
    EXPECT_TRUE(Mod::NormaliseNumbers(t));
    EXPECT_EQ(t, "");
    t = "1\t2 3";  // mixed separators: no number is lost
    EXPECT_TRUE(Mod::NormaliseNumbers(t));
    EXPECT_EQ(t, "1 2 3");

    EXPECT_TRUE(Mod::AllNumeric("170 0"));
    EXPECT_FALSE(Mod::AllNumeric("IBM 170 0"));
    // Blank text holds no item that could fail, so it counts as numeric.
    EXPECT_TRUE(Mod::AllNumeric("   "));
    EXPECT_TRUE(Mod::AllNumeric("1.0e5-2.0e-3"));

    // An exponent may have decimals and may be marked with D, but it must not be missing: "1.5E"
    // is refused.
    struct Case {
        const char* item;
        bool number;
    } cases[] = {{"1.5E3.5", true}, {"1.5e3.5", true}, {"12", true}, {"e", false},
                 {"1.5E", false},   {"abc", false},    {"", false},  {"1D3", true}};
    for (const auto& c : cases) EXPECT_EQ(Mod::IsNumberItem(c.item), c.number) << c.item;
}

TEST(Formatters, SqueezeTrimZerosTabs) {
    std::string c;
    EXPECT_EQ(Mod::SqueezeChar("  a   b  ", c), "a b");
    EXPECT_EQ(c, " ");
    c = ",";
    EXPECT_EQ(Mod::SqueezeChar(",,a,,,b,", c), "a,b");
    // Zeros go only behind a decimal point, so "100" stays, and the point goes with them when
    // nothing follows it. Text that is no number becomes "0".
    struct Case {
        const char* in;
        const char* out;
    } zeros[] = {{"2.500", "2.5"}, {"3.000", "3"}, {"100", "100"},
                 {"0.000", "0"},   {"abc", "0"},   {"-1.50", "-1.5"}};
    for (const auto& z : zeros) EXPECT_EQ(Mod::TrimZeros(z.in), z.out) << z.in;
    EXPECT_EQ(Mod::Tabs(3), "\t\t\t");
    EXPECT_EQ(Mod::Tabs(0), "");
    EXPECT_EQ(Mod::Tabs(-2), "");
}

// The decimals argument counts significant digits: 2 turns 1.25 into 1.3, and 3 keeps it. Zero
// leaves the value as it is, and a negative count selects exponent form, -3 giving 5.00e+00. A tab
// separator also stands before the first and after the last value.
TEST(Row2Str, DecimalsAndSeparators) {
    vb::Array2D<float> a(1, 2);
    a(1, 1) = 5;
    a(1, 2) = 1.25f;
    struct Case {
        const char* sep;
        int decimals;
        const char* text;
    } cases[] = {{" ", 0, "5 1.25"},       {" ", 3, "5 1.25"}, {" ", -3, "5.00e+00 1.25e+00"},
                 {"\t", 0, "\t5\t1.25\t"}, {" ", 2, "5 1.3"},  {" ", -5, "5.0000e+00 1.2500e+00"}};
    for (const auto& c : cases) EXPECT_EQ(Mod::Row2Str(a, 1, 1, 2, c.sep, c.decimals), c.text);
}

TEST(Row2Str, UndimensionedArrayIsReported) {
    vb::ScriptedDialogs script;
    // The scripted box must be used up by the call, which done() confirms, so a silent empty
    // result would fail.
    script.answerBox(vb::vbOK, "Row2Str error,  probably PRFarr not dimensioned");
    vb::Array2D<float> never;
    EXPECT_EQ(Mod::Row2Str(never, 0, 0, 1, " ", 0), "");
    EXPECT_TRUE(script.done());
}

TEST(SumColumn, SumsOneColumnOfTheTable) {
    const std::string table = "0 1 2\n1 3 4\n2 5 6\n";
    struct Case {
        int first, last, column;
        float sum;
    } cases[] = {
        {1, 2, 1, 4},  // the first word of what is left, not "3 4" read as 34
        {1, 3, 0, 3}, {2, 3, 2, 10}, {1, 3, 1, 9},
        {3, 3, 1, 5}, {1, 5, 1, 9},  // lines beyond the table count nothing
        {4, 6, 1, 0}, {1, 3, 5, 0},  // a column beyond the items
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Mod::SumColumn(table, 3, c.first, c.last, c.column), c.sum)
            << c.first << "-" << c.last << " column " << c.column;
    EXPECT_FLOAT_EQ(Mod::SumColumn("", 3, 1, 2, 1), 0);
    EXPECT_FLOAT_EQ(Mod::SumColumn(table, 0, 1, 2, 1), 0);
    EXPECT_FLOAT_EQ(Mod::SumColumn("0 1 2\n1 3 4\n", 3, 1, 2, 1), 4);
    // A float of this size moves in steps of 1, so the expected literal is itself rounded to
    // 12345678; the case shows that the large value is not shortened on its way through the sum.
    EXPECT_FLOAT_EQ(Mod::SumColumn("0 12345678.5 2\n", 3, 1, 1, 1), 12345678.5f);
}

}  // namespace
