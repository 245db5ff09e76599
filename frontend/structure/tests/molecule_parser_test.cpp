/*
 * Feeds typed molecule texts to Mod::Parse_Mol and checks its outputs together: the return code,
 * the text argument it rewrites, the number left in P and the filled MoleculeRec. A test queues
 * the boxes it expects before the parse, in the order they will appear, and dialogs.boxes keeps
 * growing over the parses of one test, so titles().back() is the latest box. Positive codes are
 * sums of bits for warnings and faults; zero and the negative codes met here belong to accepted
 * text. SMolConc(0) holds the sum of the amounts, and the sub-molecules themselves start at index
 * 1.
 */
#include "frontend/structure/molecule_parser.hpp"

#include "frontend/main/element_table.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/structure/element_list_parser.hpp"
#include "frontend/structure/tests/parser_fixture.hpp"

namespace {

using namespace parser_test;

class ParseMol : public ParserTest {
  protected:
    // The text goes through a member because Parse_Mol rewrites it, and M is cleared so that no
    // field survives from the parse before. P is not reset: a later parse in the same test starts
    // with the value the last one left.
    std::int32_t parse(const std::string& t) {
        text = t;
        M = Mod::MoleculeRec{};
        return Mod::Parse_Mol(text, M, P);
    }
    std::string text;
    Mod::MoleculeRec M;
    // No test expects -9, so a P of 0 after the first parse shows that the parser has set it.
    std::int16_t P = -9;
};

// Atomic densities are averaged by number of atoms: SiO2 gives (4.977 + 2 * 5.368) / 3 = 5.238 and
// Al2O3 gives (2 * 6.031 + 3 * 5.368) / 5 = 5.633.
const double kSiO2Density = (kDensitySi + 2 * kDensityO) / 3;
const double kAl2O3Density = (2 * kDensityAl + 3 * kDensityO) / 5;

TEST_F(ParseMol, ElementListsAreOneSubMolecule) {
    EXPECT_EQ(parse("  Si  1 O 2 "), 0);  // the element list's -4 is not passed on
    EXPECT_EQ(text, "Si 1 O 2");
    EXPECT_EQ(M.nSMol, 1);
    // The formula of a plain list has two blanks after O, since a one-letter symbol fills two
    // columns there, while the rewritten text has one. Grouped molecules below keep single blanks
    // in Formula.
    EXPECT_EQ(M.Formula, "Si 1 O  2");
    EXPECT_EQ(M.Text, "Si 1 O  2");
    EXPECT_EQ(M.Name, "");
    EXPECT_EQ(M.SMol(1).Name, "");
    EXPECT_EQ(P, 0);
    EXPECT_NEAR(M.Density, kSiO2Density, 1e-5);
    EXPECT_NEAR(M.AMass, (kMassSi + 2 * kMassO) / 3, 1e-4);
    // With no parentheses the sum is that of the element amounts, 1 + 2 = 3; with groups it is the
    // sum of the group amounts.
    EXPECT_FLOAT_EQ(M.SMolConc(0), 3);
    EXPECT_EQ(M.DensityGiven, 0);

    EXPECT_EQ(parse("Si 1 O 2 2.2"), 0);
    EXPECT_EQ(M.Formula, "Si 1 O  2");
    EXPECT_EQ(M.Text, "Si 1 O  2 2.2");
    EXPECT_NE(M.DensityGiven, 0);
    EXPECT_NE(M.SMol(0).DensityGiven, 0);
    EXPECT_FLOAT_EQ(M.Density, 2.2f);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ParseMol, GroupsInParenthesesAreSubMolecules) {
    EXPECT_EQ(parse("( Si 1 O 2 ) 0.7 ( Al 2 O 3 ) ?=0.3"), 0);
    EXPECT_EQ(M.nSMol, 2);
    EXPECT_FLOAT_EQ(M.SMolConc(0), 1);
    EXPECT_FLOAT_EQ(M.SMolConc(1), 0.7f);
    // An unknown amount is stored negative, but its size counts in the sum and in the mean: 0.7 +
    // 0.3 = 1 at index 0, and a density of 0.7 * 5.238 + 0.3 * 5.633 = 5.356.
    EXPECT_FLOAT_EQ(M.SMolConc(2), -0.3f);
    EXPECT_EQ(P, 1);  // one "?"
    EXPECT_EQ(M.Formula, "( Si 1 O 2 ) 0.7 ( Al 2 O 3 ) ?=0.3");
    EXPECT_EQ(M.Name, M.Formula);
    // The molecule's density is the amount-weighted mean of its sub-molecules'.
    EXPECT_NEAR(M.Density, 0.7 * kSiO2Density + 0.3 * kAl2O3Density, 1e-5);

    // One item in a group is one element: -5; two items are a name and a dropped amount.
    EXPECT_EQ(parse("( Si ) 0.5 ( O ) 0.5"), -5);
    EXPECT_EQ(M.Formula, "( Si 1 ) 0.5 ( O 1 ) 0.5");
    // The formula of the parse before, with the amounts filled in as 1, is itself valid input and
    // comes back unchanged.
    EXPECT_EQ(parse("( Si 1 ) 0.5 ( O 1 ) 0.5"), 0);
    EXPECT_EQ(M.Formula, "( Si 1 ) 0.5 ( O 1 ) 0.5");

    // A density inside a group stays in that group.
    EXPECT_EQ(parse("( Si 1 O 2 2.2 ) 0.5 ( Al 2 O 3 ) 0.5"), 0);
    EXPECT_EQ(M.Formula, "( Si 1 O 2 2.2 ) 0.5 ( Al 2 O 3 ) 0.5");
    // The written 2.2 takes the place of the first group's computed density: 0.5 * 2.2 + 0.5 *
    // 5.633 = 3.917.
    EXPECT_NEAR(M.Density, 0.5 * 2.2 + 0.5 * kAl2O3Density, 1e-5);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ParseMol, SpacingIsCorrectedWithAWarningForEachParenthesis) {
    expectBoxes({"Talvo has corrected", "Talvo has corrected", "Talvo has corrected"});
    // Several corrections still return 1024, because the warning is one bit that is set, not a
    // count.
    EXPECT_EQ(parse("(Si 1 O 2) 0.5 (Al 2 O 3) 0.5"), 1024);
    EXPECT_EQ(text, "( Si 1 O 2 ) 0.5 ( Al 2 O 3 ) 0.5");
    EXPECT_EQ(M.Formula, "( Si 1 O 2 ) 0.5 ( Al 2 O 3 ) 0.5");
    EXPECT_EQ(titles(), std::vector<std::string>(3, "Parse_Mol: parenthesis error"));
    EXPECT_EQ(dialogs.boxes[0].style & vb::vbExclamation, vb::vbExclamation);

    dialogs.boxes.clear();
    // The quoted text ends in the blank that the parser has added behind the last parenthesis. An
    // amount missing at the very end then reads as 0 with a warning, whereas one missing between
    // two groups is refused with code 4.
    expectBoxes({"preceded and followed by a space: error in molecule '( Si 1 ) 0.5 ( O 1 ) '"});
    EXPECT_EQ(parse("( Si 1 ) 0.5 ( O 1 )"), 1024);  // the end of the text is no blank
    EXPECT_FLOAT_EQ(M.SMolConc(2), 0);
}

TEST_F(ParseMol, ParenthesisFaults) {
    // One pair of parentheses: the box only while warnings are shown.
    expectBoxes({"FATAL: One sub-molecule is not allowed: error in molecule '( Si 1 O 2 ) 1'"});
    // The mask picks out the one bit under test, so other bits may be set beside it.
    EXPECT_EQ(parse("( Si 1 O 2 ) 1") & 512, 512);
    // After this fault the text holds only what was still unread behind the group, not the whole
    // line.
    EXPECT_EQ(text, "1");
    Mod::WarningsShown = false;
    EXPECT_EQ(parse("( Si 1 O 2 ) 1") & 512, 512);
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    // Boxes must be on again here, since the cases below wait for theirs.
    Mod::WarningsShown = true;

    expectBoxes({"FATAL: nesting parentheses is not allowed"});
    std::int32_t r = parse("( ( Si 1 ) 1 ) 1");
    // The sign needs its own check: a negative code such as -5 also has bit 256 set in two's
    // complement, so the mask alone would let an accepted text pass as this fault.
    EXPECT_GT(r, 0);
    EXPECT_EQ(r & 256, 256);

    // The three shapes are a single group left open, a second group left open and one closing
    // parenthesis too many.
    for (const char* t : {"( Si 1 O 2", "( Si 1 O 2 ) 0.5 ( Al 2 O 3", "( Si 1 ) ) 0.5 ( O 1 ) 1"}) {
        SCOPED_TRACE(t);
        expectBoxes({"FATAL: unmatched parentheses"});
        r = parse(t);
        EXPECT_GT(r, 0);
        EXPECT_EQ(r & 128, 128);
    }
    EXPECT_EQ(titles().back(), "Parse_Mol: fatal parentheses error");
}

TEST_F(ParseMol, ConcentrationFaults) {
    expectBoxes({"Unrecognised concentration '=2 ) 0.5 ( Al 1 ) 0.5' in molecule "
                 "( Si 1 O =2 ) 0.5 ( Al 1 ) 0.5.  chrpos=10"});
    EXPECT_EQ(parse("( Si 1 O =2 ) 0.5 ( Al 1 ) 0.5"), 4);
    // P counts the "?" marks after a good parse but holds a character position here: "=" is the
    // tenth character of the line. For the "x" behind a group below, the position reported is 0.
    EXPECT_EQ(P, 10);
    EXPECT_EQ(text, "=2 ) 0.5 ( Al 1 ) 0.5");
    EXPECT_EQ(titles().back(), "Parse_Mol: unrecognised concentration");

    expectBoxes({"Unrecognised concentration 'x' in molecule ( Si 1 ) x ( O 1 ) 0.5.  chrpos=0"});
    EXPECT_EQ(parse("( Si 1 ) x ( O 1 ) 0.5"), 4);
    EXPECT_EQ(text, "x");

    expectBoxes({"Unrecognised concentration ''"});
    EXPECT_EQ(parse("( Si 1 ) ( O 1 ) 0.5"), 4);

    // Sub-molecules whose amounts are all zero have no mean: refused.
    expectBoxes({"Cannot calculate density:  sum of concentrations is zero"});
    EXPECT_EQ(parse("( Si 1 ) 0 ( O 1 ) 0"), 4);
    EXPECT_EQ(titles().back(), "CalcMolDensity divisor error");
}

TEST_F(ParseMol, EqualSubMoleculesAreRefused) {
    expectBoxes({"All elements in the molecule ( Si 1 O 2 ) 0.7 ( Si 1 O 2 ) 0.3 are not "
                 "different!"});
    // The second group has an extra blank, yet it counts as equal, so the comparison does not
    // depend on the typed spacing. The differing amounts 0.7 and 0.3 do not make the groups
    // different either.
    EXPECT_EQ(parse("( Si 1 O 2 ) 0.7 ( Si  1 O 2 ) 0.3"), 32);
    EXPECT_EQ(P, 0);
    EXPECT_EQ(titles().back(), "Parse_Mol: elements not unique");
}

TEST_F(ParseMol, BareElements) {
    // A concentration and a density behind one pair: a second, empty, sub-molecule.
    expectBoxes({"WARNING: Bare elements are not allowed", "Empty molecule not allowed",
                 "FATAL: Unrecognised submolecule  in molecule ( Si 1 O 2 ) 0.5 2.2"});
    // 1040 is 1024 for the bare element plus 16 for the sub-molecule that failed. The name in the
    // last box is empty, hence its two blanks in a row.
    EXPECT_EQ(parse("( Si 1 O 2 ) 0.5 2.2"), 1040);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Parse_Mol Warning", "Parse_SMol",
                                                  "Parse_Mol error"}));

    dialogs.boxes.clear();
    expectBoxes({"WARNING: Bare elements are not allowed"});
    EXPECT_EQ(parse("( Si 1 O 2 ) 0.5 Al 0.5"), 1024);
    // The number behind a bare element becomes the amount of its new group, and the element inside
    // gets amount 1.
    EXPECT_EQ(M.Formula, "( Si 1 O 2 ) 0.5 ( Al 1 ) 0.5");
    EXPECT_FLOAT_EQ(M.SMolConc(2), 0.5f);

    expectBoxes({"WARNING: Bare elements are not allowed"});
    EXPECT_EQ(parse("Al 0.5 ( Si 1 O 2 ) 0.5"), 1024);
    EXPECT_EQ(M.Formula, "( Al 1 ) 0.5 ( Si 1 O 2 ) 0.5");

    // More bare pairs than sub-molecules counted: the parse stops, without a crash.
    expectBoxes({"WARNING: Bare elements are not allowed"});
    std::int32_t r = parse("( Si 1 ) 0.5 ( O 1 ) 0.5 Al 1");
    EXPECT_GT(r, 0);
    EXPECT_EQ(r & 1024, 1024);
}

TEST_F(ParseMol, AFailingSubMoleculeIsNamed) {
    expectBoxes({"isotope list: Qq",
                 "FATAL: Unrecognised submolecule Si 1 Qq 2 in molecule ( Si 1 Qq 2 ) 0.5 ( O 1 ) 0.5"});
    // The sub-molecule's own parser shows its box first; Parse_Mol then adds one that quotes both
    // the failing group and the whole molecule.
    EXPECT_EQ(parse("( Si 1 Qq 2 ) 0.5 ( O 1 ) 0.5"), 3);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Parse_SMol: unrecognised name",
                                                  "Parse_Mol error"}));
}

// A molecule that is a compound name of the data base, as compound.dat holds it.
TEST_F(ParseMol, ACompoundNameStandsForItsElementsAndDensity) {
    Mod::CompoundList.ReDim(0, 1);
    Mod::CompoundList(0) =
        Mod::ReadCompoundText({"\"Al2O3\"", "2", "\"Al\" 2", "\"O\" 3", "11.724"});
    Mod::DimSMol(Mod::CompoundList(1), 0);
    // This is the index of the last entry in use, so 0 means one compound, at index 0; entry 1 is
    // merely dimensioned.
    Mod::CompoundListLast = 0;
    // The whole text is compared trimmed and in any case; the text stays as written.
    for (const char* written : {"Al2O3", "al2o3", " AL2O3 "}) {
        SCOPED_TRACE(written);
        EXPECT_LE(parse(written), 0);
        const std::string kept = Mod::Trim(written);
        EXPECT_EQ(text, kept);
        EXPECT_EQ(M.Formula, kept);
        EXPECT_EQ(M.Text, kept);
        // Name takes the spelling of the data base, while Formula and Text keep the typed one:
        // "al2o3" gives the Name "Al2O3".
        EXPECT_EQ(M.Name, "Al2O3");
        ASSERT_EQ(M.nSMol, 1);
        const Mod::SMolRec& s = M.SMol(1);
        ASSERT_EQ(s.nElt, 2);
        EXPECT_EQ(s.Elt(1), "Al");
        EXPECT_EQ(s.Elt(2), "O");
        EXPECT_FLOAT_EQ(s.conc(1), 2);
        EXPECT_FLOAT_EQ(s.conc(2), 3);
        EXPECT_FLOAT_EQ(M.Density, 11.724f);
        // Atomic density times mean atomic mass, with kAmu turning 1e22 amu/cm3 into g/cm3: 11.724
        // * 20.392 * 0.016605 = 3.97.
        EXPECT_NEAR(M.Rho, 11.724 * (2 * kMassAl + 3 * kMassO) / 5 * kAmu, 1e-3);
        EXPECT_EQ(M.DensityGiven, 0);  // the line itself gives none
    }
    EXPECT_TRUE(dialogs.boxes.empty());

    // Only the whole line is looked up: a name with a density, or a name as a sub-molecule,
    // is read as element names.
    expectBoxes({"isotope list: Al2O3", "FATAL: Unrecognised submolecule Al2O3 3.9"});
    EXPECT_GT(parse("Al2O3 3.9") & Mod::kMolNameBit, 0);
    expectBoxes({"isotope list: Al2O3", "FATAL: Unrecognised submolecule Al2O3 in molecule"});
    EXPECT_GT(parse("( Al2O3 ) 0.5 ( Si 1 O 2 ) 0.5") & Mod::kMolNameBit, 0);
}

TEST_F(ParseMol, LongMoleculesWarnForOldEngines) {
    // Nine characters and 124 zeros make 133, one over the limit, and the zeros leave the amount
    // at 2.
    std::string t = "Si 1 O 2." + std::string(124, '0');
    ASSERT_EQ(t.size(), 133u);
    Mod::QVRverNum = 9504;
    expectBoxes({"exceeds 132 characters.  Length = 133"});
    EXPECT_EQ(parse(t), 1024);
    EXPECT_EQ(titles().back(), "Parse_Mol: fatal length error for QVR versions below 9.5e");
    // 9505 is the number for 9.5e, the first version without the limit; the same text now passes
    // and the box count stays at 1.
    Mod::QVRverNum = 9505;
    EXPECT_EQ(parse(t), 0);
    EXPECT_EQ(dialogs.boxes.size(), 1u);
}

}  // namespace
