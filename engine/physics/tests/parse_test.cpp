/*
 * Checks the line parser through its shared state: set_a78 or read_a78 stores a line in the
 * fixed-width buffer a78, PARSE splits it, and the words, their lengths and their count are then
 * read from parts, lparts and nparts. These globals outlive a call, so a test stores its own line
 * before it parses. The later tests cover the case conversions and the joining of molecule texts,
 * which leaves its own parse results in the same globals.
 */
#include "engine/physics/parse.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/tests/sample_arrays.hpp"

namespace {

using namespace qvr;

// Takes a plain function pointer, so a lambda passed here must capture nothing and works on
// globals such as a78. If body returns normally, the test is marked as failed and an empty text
// comes back.
std::string stop_text_of(void (*body)()) {
    try {
        body();
    } catch (const StopRun& s) {
        return s.text();
    }
    ADD_FAILURE() << "expected the run to stop";
    return {};
}

using qvr::testing::SampleArrays;

// Slots count from 1 and reflect the latest parse; trimmed() drops the blank padding of the
// fixed-width slots.
std::vector<std::string> words() {
    std::vector<std::string> w;
    for (int k = 1; k <= nparts; ++k) w.emplace_back(parts(k).trimmed());
    return w;
}

TEST(Parse, SplitsOnBlanksAndTabsOnly) {
    struct Case {
        std::string line;
        std::vector<std::string> words;
        std::vector<int> lengths;
    };
    // Commas, quotes, brackets and slashes stay inside words, so a quoted blank still splits: 'a
    // b' gives two words of 2 characters.
    const std::vector<Case> cases = {
        {"  ebsfiles   a.r33\tb.r33 ", {"ebsfiles", "a.r33", "b.r33"}, {8, 5, 5}},
        {"1,2,3", {"1,2,3"}, {5}},
        {"x = 5", {"x", "=", "5"}, {1, 1, 1}},
        {"'a b' (c;d)/e", {"'a", "b'", "(c;d)/e"}, {2, 2, 7}},
        {"\t\tword\t", {"word"}, {4}},
        {"", {}, {}},
        {"        ", {}, {}},
    };
    for (const auto& c : cases) {
        set_a78(c.line, "test.geo");
        // Taken from the buffer rather than from c.line, because the stored line is padded with
        // blanks to the full width.
        const std::string before = a78.str();
        PARSE();
        EXPECT_EQ(words(), c.words) << c.line;
        for (std::size_t k = 0; k < c.lengths.size(); ++k) {
            EXPECT_EQ(lparts(static_cast<int>(k) + 1), c.lengths[k]) << c.line;
        }
        EXPECT_EQ(a78.str(), before) << "the line itself is left alone";
    }
    set_a78("  ebsfiles   a.r33\tb.r33 ", "x");
    PARSE();
    // Counting from 0, two blanks, eight letters, three blanks and five characters fill 0 to 17,
    // so the tab must still stand at 18.
    EXPECT_EQ(a78[18], '\t');
}

TEST(Parse, LongWordKeepsItsFirst132CharactersAndFullLength) {
    std::string word;
    for (int i = 0; i < 150; ++i) word.push_back(static_cast<char>('a' + i % 26));
    set_a78("  " + word + " tail", "f");
    PARSE();
    ASSERT_EQ(nparts, 2);
    EXPECT_EQ(parts(1).str(), word.substr(0, 132));
    // The length is the one in the line, not in the slot: 150 against 132 stored characters. Code
    // that indexes a slot by lparts must allow for this.
    EXPECT_EQ(lparts(1), 150);
    EXPECT_EQ(parts(2).trimmed(), "tail");
}

TEST(Parse, WordFillingTheWholeLineEndsAtItsLastCharacter) {
    // The buffer holds 1000 characters, so the 15 after the x's are cut off and no blank follows
    // the word to close it.
    set_a78(std::string(1000, 'x') + "beyond the line", "f");
    PARSE();
    ASSERT_EQ(nparts, 1);
    EXPECT_EQ(lparts(1), 1000);
    EXPECT_EQ(parts(1).str(), std::string(132, 'x'));

    set_a78(std::string(990, ' ') + "0123456789", "f");
    PARSE();
    ASSERT_EQ(nparts, 1);
    EXPECT_EQ(lparts(1), 10);
    EXPECT_EQ(parts(1).trimmed(), "0123456789");
}

TEST(Parse, BlankLineClearsEverySlotOfALongerLine) {
    std::string line;
    for (int k = 1; k <= 92; ++k) line += "w" + std::to_string(k) + " ";
    set_a78(line, "f");
    PARSE();
    ASSERT_EQ(nparts, 92);
    EXPECT_EQ(parts(92).trimmed(), "w92");
    EXPECT_EQ(lparts(92), 3);

    set_a78("", "f");
    PARSE();
    EXPECT_EQ(nparts, 0);
    // Resetting the count is not enough: slots beyond nparts must read as blanks, not as words of
    // the previous line.
    for (int k = 1; k <= 92; ++k) {
        EXPECT_EQ(parts(k).str(), std::string(132, ' ')) << k;
    }

    set_a78("one two", "f");
    PARSE();
    EXPECT_EQ(nparts, 2);
    EXPECT_EQ(parts(3).str(), std::string(132, ' '));
}

TEST(Parse, ViewWithoutStorageStoresABlankLine) {
    set_a78("leftover words", "f");
    const std::string_view nothing;  // no storage behind it: its data pointer is null
    ASSERT_EQ(nothing.data(), nullptr);
    // An empty view counts as a line of its own: the old words must vanish and the file name must
    // still change.
    set_a78(nothing, "g");
    EXPECT_EQ(a78.str(), std::string(a78_length, ' '));
    EXPECT_EQ(a78_file, "g");
    PARSE();
    EXPECT_EQ(nparts, 0);
}

TEST(Parse, MoreThan92WordsStopsNamingTheFile) {
    std::string line;
    // 93 one-letter words take 186 columns, well within the buffer, so the word count alone causes
    // the stop.
    for (int k = 1; k <= 93; ++k) line += "v ";
    set_a78(line, "sample.str");
    const std::string text = stop_text_of([] { PARSE(); });
    EXPECT_EQ(text, " More than 92 words on a line of file sample.str: " + line.substr(0, 59));
}

TEST(Parse, ReadA78TakesTheLineAndRemembersTheFile) {
    TextFile f = TextFile::from_string("batch.spc", "first line\r\n" + std::string(1200, 'y'));
    ASSERT_TRUE(read_a78(f));
    EXPECT_EQ(a78.trimmed(), "first line");
    EXPECT_EQ(a78_file, "batch.spc");
    ASSERT_TRUE(read_a78(f));
    EXPECT_EQ(a78.str(), std::string(1000, 'y'));
    // At the end of the input the buffer keeps the last line, so a caller that ignored the result
    // would process that line twice.
    EXPECT_FALSE(read_a78(f));
    EXPECT_EQ(a78.str(), std::string(1000, 'y'));
}

TEST(Parse, KeywordLineComesOutInLowerCase) {
    set_a78("MSTAR Elstop ZBL_00 Ä", "f");
    STANDARD_A132();
    PARSE();
    EXPECT_EQ(words(), (std::vector<std::string>{"mstar", "elstop", "zbl_00", "Ä"}));

    // '@' and '[' are the ASCII neighbours of 'A' and 'Z', so they test both ends of the converted
    // range.
    std::string s = "AbC-Z[@]";
    STANDARD_A(s);
    EXPECT_EQ(s, "abc-z[@]");
}

TEST(Parse, StandardGivesElementSymbolCase) {
    // A letter at the start or after a digit or sign becomes upper case, and letters after a
    // letter become lower case; hence "sIO2" gives "Sio2", not the formula's "SiO2".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"si", "Si"}, {"SI", "Si"},     {"4HE", "4He"}, {"12c", "12C"},
        {"d", "D"},   {"sIO2", "Sio2"}, {"  ", "  "},   {"3-h", "3-H"},
    };
    for (const auto& [in, out] : cases) {
        FText<5> name(in);
        STANDARD(name);
        EXPECT_TRUE(name == out) << in;
        std::string s = in;
        STANDARD(s);
        EXPECT_EQ(s, out) << in;
    }
    FText<5> n = "4HE";
    EXPECT_EQ(STANDARD(n), 3);
}

TEST(Parse, CapGivesTheDepthProgramSymbol) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"si", "SI"}, {"C", "C "}, {"4H", " H"}, {"  ", "  "}, {"Au", "AU"},
    };
    for (const auto& [in, out] : cases) {
        // Prefilled so that a character CAP left unwritten would show up as an x.
        FText<2> result = "xx";
        CAP(result, in);
        EXPECT_EQ(result.str(), out) << in;
    }
}

TEST(Parse, MolblankJoinsTheWordsOfAMoleculeText) {
    FText<1000> text = "Si 1  O 2";
    MOLBLANK_TEXT(text);
    EXPECT_EQ(text.trimmed(), "Si1O2");
    EXPECT_EQ(text.str().size(), 1000u);

    FText<1000> tabs = "\tTi\t0.5 N 0.5 ";
    MOLBLANK_TEXT(tabs);
    EXPECT_EQ(tabs.trimmed(), "Ti0.5N0.5");
    EXPECT_EQ(nparts, 4);  // the parse of the last text stays behind
}

TEST(Parse, MolblankRewritesEveryMoleculeText) {
    SampleArrays arrays(1, 3, 2);
    molname(1) = "Si 1  O 2";
    molname(2) = " Ti\t0.3 N 0.7";
    // The blank in this text would be lost if MOLBLANK processed this slot too.
    molname(3) = "left alone";
    MOLBLANK();
    EXPECT_TRUE(molname(1) == "Si1O2");
    EXPECT_TRUE(molname(2) == "Ti0.3N0.7");
    EXPECT_TRUE(molname(3) == "left alone");
    EXPECT_EQ(nparts, 4);
    EXPECT_EQ(parts(1).trimmed(), "Ti");
}

TEST(Parse, NumberGivesTheDigit) {
    for (int n = 0; n <= 9; ++n) EXPECT_EQ(NUMBER(n), static_cast<char>('0' + n));
}

}  // namespace
