/*
 * Checks the helpers that edit a molecule's text at a cursor: they map the cursor onto normalised
 * text, write amounts, find the sub-molecule under the cursor, split a list into groups and insert
 * an element. A cursor is the number of characters before it, from 0 to the length of the text.
 * SMolAtCursor needs a parsed record, while the split and the insertion take plain text and report
 * failure by false or an empty string.
 */
#include "frontend/structure/molecule_text.hpp"

#include "frontend/main/mod_text.hpp"
#include "frontend/structure/molecule_parser.hpp"
#include "frontend/structure/tests/parser_fixture.hpp"

namespace {

using namespace parser_test;

class MoleculeText : public ParserTest {
  protected:
    Mod::MoleculeRec parsed(const std::string& t) {
        // Parse_Mol rewrites its argument, so it gets a copy and the caller's text stays as typed.
        std::string copy = t;
        Mod::MoleculeRec m;
        std::int16_t P = 0;
        EXPECT_LE(Mod::Parse_Mol(copy, m, P), 0) << t;
        return m;
    }
};

TEST(TrimmedCursorPos, MapsTheCursorOntoTheNormalisedText) {
    // Of the eight characters before the cursor, the two leading blanks and one of the double
    // blanks vanish, which leaves 5. A cursor past the end, as in the last check, stops at the
    // length.
    EXPECT_EQ(Mod::TrimmedCursorPos("  Si  1 O 2", 8), 5);
    EXPECT_EQ(Mod::TrimmedCursorPos("Si  1 O  2", 6), 5);
    EXPECT_EQ(Mod::TrimmedCursorPos("  Si", 1), 0);  // inside the leading blanks
    for (int c = 0; c <= 8; ++c) EXPECT_EQ(Mod::TrimmedCursorPos("Si 1 O 2", c), c);
    EXPECT_EQ(Mod::TrimmedCursorPos("Si", 9), 2);
}

TEST(ConcText, UnknownAmountsGetTheirMark) {
    EXPECT_EQ(Mod::ConcText(0), "0");
    EXPECT_EQ(Mod::ConcText(0.5f), "0.5");
    // The reverse of parsing: an amount stored as negative is written with "?=" and its size.
    EXPECT_EQ(Mod::ConcText(-2), "?=2");
    EXPECT_EQ(Mod::ConcText(-0.5f), "?=0.5");
}

TEST_F(MoleculeText, SMolAtCursor) {
    const Mod::MoleculeRec two = parsed("( Si 1 O 2 ) 0.5 ( Al 2 O 3 ) 0.5");
    const struct {
        int cursor, k;
        // The edges decide: 11 stands before the first ")" and is inside, 12 stands behind it and
        // is outside. Up to 17, before the second "(", the cursor still belongs to group 1.
        bool inside;
    } cases[] = {{0, 0, false}, {1, 1, true}, {11, 1, true}, {12, 1, false},
                 {17, 1, false}, {18, 2, true}, {33, 2, false}};
    for (const auto& c : cases) {
        // Starting from a nonzero value shows that "outside" is really written as 0; the plain
        // list below starts from 0 for the opposite reason.
        std::int16_t inside = 5;
        EXPECT_EQ(Mod::SMolAtCursor(two, c.cursor, inside), c.k) << c.cursor;
        EXPECT_EQ(inside != 0, c.inside) << c.cursor;
    }
    const Mod::MoleculeRec one = parsed("Si 1 O 2");
    for (int c : {0, 4, 8}) {
        std::int16_t inside = 0;
        // Without parentheses the whole text is sub-molecule 1, both ends included.
        EXPECT_EQ(Mod::SMolAtCursor(one, c, inside), 1);
        EXPECT_NE(inside, 0);
    }
    Mod::MoleculeRec broken = two;
    broken.Formula = "( Si 1 O 2 ) 1";  // fewer parentheses than sub-molecules
    std::int16_t inside = 0;
    EXPECT_EQ(Mod::SMolAtCursor(broken, 30, inside), -1);
}

TEST_F(MoleculeText, MakeSMolAtCursorSplitsAtTheCursor) {
    // Each new group's amount is its number of atoms, so the proportions hold: Si 1 O 2 becomes a
    // group with 3, and Al 3 becomes ( Al 1 ) with 3. An unknown amount counts by its size, 2 + 3
    // = 5. At cursor 0 the split still falls behind the first element, so neither group is empty.
    const struct {
        const char* text;
        int cursor;
        const char* result;  // after the next parse
    } cases[] = {
        {"Si 1 O 2 Al 3", 8, "( Si 1 O 2 ) 3 ( Al 1 ) 3"},
        {"Si 1 O 2 Al 3", 2, "( Si 1 ) 1 ( O 2 Al 3 ) 5"},
        {"Si 1 O 2 Al 3", 0, "( Si 1 ) 1 ( O 2 Al 3 ) 5"},
        {"Si 1 O 2 Al 3", 13, "( Si 1 O 2 ) 3 ( Al 1 ) 3"},  // the last element stays apart
        {"Si 1 O ?=2 Al 3", 3, "( Si 1 ) 1 ( O ?=2 Al 3 ) 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.cursor));
        std::string t = c.text;
        EXPECT_TRUE(Mod::MakeSMolAtCursor(t, c.cursor));
        Mod::MoleculeRec m;
        std::int16_t P = 0;
        // Exactly 0 also means that the split text needs no spacing correction, which would give
        // 1024.
        EXPECT_EQ(Mod::Parse_Mol(t, m, P), 0);
        EXPECT_EQ(m.Formula, c.result);
    }
    std::string t = "Si";
    // A single element cannot be divided, so the call fails and leaves the text alone.
    EXPECT_FALSE(Mod::MakeSMolAtCursor(t, 1));
    EXPECT_EQ(t, "Si");
    t = "Si 1 Qq 2";
    expectBoxes({"isotope list: Qq", "FATAL: Unrecognised submolecule"});
    EXPECT_FALSE(Mod::MakeSMolAtCursor(t, 1));
    EXPECT_EQ(t, "Si 1 Qq 2");
}

TEST_F(MoleculeText, InsertEltAtTheCursor) {
    // Outside the groups the new group goes behind the amount, even at cursor 12 between ")" and
    // 0.5, because that amount must stay with its own parentheses.
    const struct {
        const char* text;
        int cursor;
        const char* result;
    } cases[] = {
        {"Si 1 O 2", 1, "Si 1 Fe 1 O 2"},                    // on an element: after its amount
        {"Si 1 O 2", 4, "Si 1 Fe 1 O 2"},                    // on an amount
        {"Si 1 O 2", 8, "Si 1 O 2 Fe 1"},                    // at the end
        {"( Si 1 O 2 ) 0.5 ( Al 1 ) 0.5", 7, "( Si 1 Fe 1 O 2 ) 0.5 ( Al 1 ) 0.5"},
        {"( Si 1 O 2 ) 0.5 ( Al 1 ) 0.5", 12, "( Si 1 O 2 ) 0.5 ( Fe ) 1 ( Al 1 ) 0.5"},
        {"( Si 1 O 2 ) 0.5 ( Al 1 ) 0.5", 15, "( Si 1 O 2 ) 0.5 ( Fe ) 1 ( Al 1 ) 0.5"},
        {"( Si 1 O 2 ) 0.5 ( Al 1 ) 0.5", 29, "( Si 1 O 2 ) 0.5 ( Al 1 ) 0.5 ( Fe ) 1"},
        {"( Si ) 0.5 ( O ) 0.5", 3, "( Si 1 Fe 1 ) 0.5 ( O ) 0.5"},  // the amount it lacked
        {"( Si ) 0.5 ( O ) 0.5", 1, "( Fe 1 Si 1 ) 0.5 ( O ) 0.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.cursor));
        std::string t = c.text;
        std::string symbol = "fe";
        EXPECT_EQ(Mod::InsertElt(t, c.cursor, symbol), c.result);
        // The symbol is passed by reference and comes back in its proper case.
        EXPECT_EQ(symbol, "Fe");
    }
    EXPECT_TRUE(dialogs.boxes.empty());

    std::string t = "Si 1 O 2";
    std::string symbol = "Qq";
    EXPECT_EQ(Mod::InsertElt(t, 1, symbol), "");
    t = "( Si 1";
    symbol = "Fe";
    expectBoxes({"FATAL: unmatched parentheses"});
    EXPECT_EQ(Mod::InsertElt(t, 3, symbol), "");
    t = "( Si 1 O 2 2.2 ) 0.5 ( Al 1 ) 0.5";  // a sub-molecule with a written density
    EXPECT_EQ(Mod::InsertElt(t, 3, symbol), "");
    // Only the group under the cursor matters: 27 lies behind "Al 1", so the density written in
    // the first group is no obstacle.
    EXPECT_EQ(Mod::InsertElt(t, 27, symbol), "( Si 1 O 2 2.2 ) 0.5 ( Al 1 Fe 1 ) 0.5");
    // The cursor on the closing bracket of a one-word sub-molecule: no place for its amount.
    t = "( Si  ) 0.5 ( O ) 0.5";
    EXPECT_EQ(Mod::InsertElt(t, 7, symbol), "");
    EXPECT_EQ(t, "( Si  ) 0.5 ( O ) 0.5");
}

}  // namespace
