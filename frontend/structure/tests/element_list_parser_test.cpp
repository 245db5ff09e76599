/*
 * Feeds element lists such as "Si 1 O 2 2.2" to Mod::Parse_SMol and checks the status, the filled
 * record and the dialogs. An accepted list gives a status of zero or below and leaves the text
 * alone; a refused one gives a positive sum of error bits and puts the failing part into the text.
 * Names are resolved through assignZA, whose own warning can come before the parser's. Later tests
 * cover the compound name lookup, which reads the shared CompoundList, and the helpers that turn
 * status numbers into values and phrases, squeeze blanks and find repeated names.
 */
#include "frontend/structure/element_list_parser.hpp"

#include "frontend/main/shared_state.hpp"
#include "frontend/structure/element_id.hpp"
#include "frontend/structure/tests/parser_fixture.hpp"

namespace {

using parser_test::ParserTest;
using namespace parser_test;

class ParseSMol : public ParserTest {};

// One accepted list with its expected record. Index 0 of the record's arrays holds the totals:
// conc0 is the sum of the amounts, amass0 the mean mass per atom and eltName0 the normalised text.
struct Accepted {
    const char* text;
    std::int32_t result;
    int nElt;
    float conc0;
    double amass0;
    double density;
    bool densityGiven;
    const char* eltName0;
};

TEST_F(ParseSMol, AcceptedListsGiveTheirStatusTotalsAndDensities) {
    // Means per atom, weighted by the amounts: one Si and two O divided by three. Without a
    // density in the text, the record gets the mean of the elements' densities, computed the same
    // way.
    const double siO2Mass = (kMassSi + 2 * kMassO) / 3;
    const double siO2Density = (kDensitySi + 2 * kDensityO) / 3;
    // The status adds -1 for a single element and -4 for a missing density: "Si" gives -5, "Si
    // 2.33" gives -1, "Si 1 o 2" gives -4 and "Si 1 O 2 2.2" gives 0. In the normalised text a
    // one-letter symbol is padded to two characters, hence the double blank in "O  2".
    const Accepted cases[] = {
        {"Si", -5, 1, 1, kMassSi, kDensitySi, false, "Si"},
        {"Si 2.33", -1, 1, 1, kMassSi, 2.33, true, "Si"},
        {"Si 1", -1, 1, 1, kMassSi, 1, true, "Si"},  // a density, not an amount
        {"Si 1 o 2", -4, 2, 3, siO2Mass, siO2Density, false, "Si 1 O  2"},
        {"Si 1 O 2 2.2", 0, 2, 3, siO2Mass, 2.2, true, "Si 1 O  2"},
        {"  Si  1 O ?=2 ", -4, 2, 3, siO2Mass, siO2Density, false, "Si 1 O  ?=2"},
        // The mean mass is summed as the density conversion sums it, so that they agree.
        {"O 2 Al 3", -4, 2, 5, (2 * kMassO + 3 * kMassAl) / 5,
         (2 * kDensityO + 3 * kDensityAl) / 5, false, "O  2 Al 3"},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        Mod::SMolRec r;
        // Starts away from 0 to show that a successful parse resets the position.
        std::int16_t P = 7;
        EXPECT_EQ(Mod::Parse_SMol(text, r, P), c.result);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(P, 0);
        EXPECT_EQ(r.nElt, c.nElt);
        EXPECT_FLOAT_EQ(r.conc(0), c.conc0);
        EXPECT_NEAR(r.AMASS(0), c.amass0, 1e-4);
        EXPECT_NEAR(r.Density, c.density, 1e-5);
        EXPECT_EQ(r.DensityGiven != 0, c.densityGiven);
        EXPECT_EQ(r.EltName(0), c.eltName0);
        EXPECT_NEAR(r.Rho, r.Density * c.amass0 * kAmu, 1e-5);
        // A lone element gets the amount 1 although none was written; in "Si 2.33" the number went
        // to the density.
        if (c.nElt == 1) {
            EXPECT_FLOAT_EQ(r.conc(1), 1);
            EXPECT_EQ(r.Elt(1), "Si");
        }
    }
    EXPECT_TRUE(dialogs.boxes.empty());

    std::string text = "Si 1 O ?=2";
    Mod::SMolRec r;
    std::int16_t P = 0;
    Mod::Parse_SMol(text, r, P);
    // An amount written "?=2" is stored negative as its mark, while the total above counts its
    // size: 1 + 2 = 3. Code that reads conc must allow for the sign.
    EXPECT_FLOAT_EQ(r.conc(2), -2);
    EXPECT_EQ(r.Elt(2), "O");
    EXPECT_EQ(r.EltName(2), "O ");
    EXPECT_EQ(r.Z(2), 8);
}

// One refused list. The prompt may be just a fragment of the message, and after is what remains in
// the text argument: the part that failed.
struct Refused {
    const char* text;
    std::int32_t result;
    const char* after;  // the text argument afterwards
    int P;
    const char* prompt;
    const char* title;
};

TEST_F(ParseSMol, RefusedListsNameTheFailingPart) {
    const Refused cases[] = {
        {"Si 1 Si 2", 32, "2", 0, "All elements in the molecule Si 1 Si 2 are not different!",
         "Parse_SMol: elements not unique"},
        {"Si 1 O x", 4, "x", 8, "Unrecognised concentration 'x' in molecule Si 1 O x.  chrpos=8",
         "Parse_SMol: unrecognised concentration"},
        {"Si 1 O ?=y", 4, "?=y", 8, "Unrecognised concentration '?=y' in molecule Si 1 O ?=y.",
         "Parse_SMol: unrecognised concentration"},
        {"Si 0 O 0", 4, "0", 10, "Unrecognised concentration '0' in molecule Si 0 O 0.  chrpos=10",
         "Parse_SMol: unrecognised concentration"},
        {"Si x", 8, "x", 0, "Unrecognised density x in molecule Si x",
         "Parse_SMol: unrecognised density"},
        {"Si 1 O 2 x", 8, "x", 10, "Unrecognised density x in molecule Si 1 O 2 x",
         "Parse_SMol: unrecognised density"},
        {"Si 1 Qq 2", 3, "Qq", 8,
         "Unrecognised element name or isotope not on stable isotope list: Qq",
         "Parse_SMol: unrecognised name"},
        // Particles that are no element: a neutron, an X-ray, the "MB" of SIMS.
        {"Si 1 nn 1", 1, "NN", 8, "isotope list: NN", "Parse_SMol: unrecognised name"},
        {"x", 1, "X", 0, "isotope list: X", "Parse_SMol: unrecognised name"},
        {"O 1 MB 1", 1, "MB", 8, "isotope list: MB", "Parse_SMol: unrecognised name"},
        {"Np 1 O 1", 3, "Np", 3, "isotope list: Np", "Parse_SMol: unrecognised name"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.text);
        // Emptied for each case, because the test demands exactly one box per refused list.
        dialogs.boxes.clear();
        expectBoxes({c.prompt});
        std::string text = c.text;
        Mod::SMolRec r;
        std::int16_t P = -3;
        EXPECT_EQ(Mod::Parse_SMol(text, r, P), c.result);
        EXPECT_EQ(text, c.after);
        // The position is not compared for repeated elements, so the 0 in that row has no meaning.
        if (c.result != 32) {
            EXPECT_EQ(P, c.P);
        }
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].title, c.title);
        EXPECT_GT(Mod::MolStatusValue(c.result), 0);
    }
}

TEST_F(ParseSMol, PseudoParticlesLeaveThePickerAndAnalysisAlone) {
    // A particle chosen beforehand in the shared record. Parsing names such as "nn" and "g" must
    // not overwrite it.
    Mod::CurParticle.Name = "4He";
    Mod::CurParticle.A = 4;
    expectBoxes({"NN", "G"});
    std::string text = "Si 1 nn 1";
    Mod::SMolRec r;
    std::int16_t P = 0;
    EXPECT_EQ(Mod::Parse_SMol(text, r, P), 1);
    text = "g";
    EXPECT_EQ(Mod::Parse_SMol(text, r, P), 1);
    EXPECT_EQ(Mod::CurParticle.Name, "4He");
    EXPECT_EQ(Mod::CurParticle.A, 4);
}

TEST_F(ParseSMol, AnUnlistedIsotopeWarnsThenFails) {
    // Two boxes in this order: assignZA reports the isotope, then the parser refuses the name. The
    // status is 1, whereas a name with an unknown symbol, such as Qq, gives 3.
    expectBoxes({"Isotope 99 in element Si not found", "isotope list: 99Si"});
    std::string text = "99Si 1 O 1";
    Mod::SMolRec r;
    std::int16_t P = 0;
    EXPECT_EQ(Mod::Parse_SMol(text, r, P), 1);
    EXPECT_EQ(text, "99Si");
    EXPECT_EQ(titles(), (std::vector<std::string>{"assignZA: Isotope not found",
                                                  "Parse_SMol: unrecognised name"}));
}

TEST_F(ParseSMol, AnEmptyListIsReportedOnlyWhileWarningsAreShown) {
    expectBoxes({"Empty molecule not allowed"});
    std::string text = "   ";
    Mod::SMolRec r;
    std::int16_t P = 0;
    EXPECT_EQ(Mod::Parse_SMol(text, r, P), 16);
    EXPECT_EQ(text, "");
    EXPECT_EQ(titles(), std::vector<std::string>{"Parse_SMol"});
    Mod::WarningsShown = false;
    // With warnings off the status is still 16, so callers can rely on it when no box appears.
    text = "";
    EXPECT_EQ(Mod::Parse_SMol(text, r, P), 16);
    EXPECT_EQ(dialogs.boxes.size(), 1u);
}

TEST_F(ParseSMol, IsotopesAndElementsAreDistinctNames) {
    std::string text = "28Si 1 Si 1 c 1 13C 2";
    Mod::SMolRec r;
    std::int16_t P = 0;
    EXPECT_EQ(Mod::Parse_SMol(text, r, P), -4);
    EXPECT_EQ(r.EltName(0), "28Si 1 Si 1 C  1 13C  2");
    EXPECT_EQ(r.A(1), 28);
    EXPECT_EQ(r.A(2), 0);  // the natural element
    EXPECT_EQ(r.A(4), 13);
    EXPECT_EQ(r.Elt(1), "Si");
    EXPECT_NEAR(r.AMASS(1), 27.976927, 1e-5);
    text = "D 1 T 1";  // deuterium and tritium are isotopes of hydrogen
    EXPECT_EQ(Mod::Parse_SMol(text, r, P), -4);
    EXPECT_EQ(r.A(1), 2);
    EXPECT_EQ(r.A(2), 3);
    EXPECT_EQ(r.Elt(2), "H");
    // Names are compared after normalising: "c" and "C" both become "C " and count as repeated.
    expectBoxes({"are not different!"});
    text = "c 1 C 2";
    EXPECT_EQ(Mod::Parse_SMol(text, r, P), 32);
}

TEST_F(ParseSMol, CompoundNamesComeFromTheCompoundList) {
    // "Water": H 2 / O 1, as the compound reader stores it.
    Mod::CompoundList.ReDim(0, 1);
    Mod::SMolRec& w = Mod::CompoundList(0);
    Mod::DimSMol(w, 2);
    w.Name = "Water";
    w.nElt = 2;
    w.Elt(1) = "H";
    w.Elt(2) = "O";
    w.conc(1) = 2;
    w.conc(2) = 1;
    // Must be written in the parser's normalised form, with H and O padded to two characters, to
    // equal the text built from "H 2 O 1".
    w.EltName(0) = "H  2 O  1";
    Mod::CompoundListLast = 0;
    // Amounts are compared as they stand, not as ratios: "H 4 O 2" has water's proportions, but
    // its sum is 6 against 3 and it gets no name.
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"H 2 O 1", "Water"},     // the same element text
        {"O 1 H 2", "Water"},     // the same amounts in another order
        {"O 1.01 H 2", "Water"},  // within the tolerance
        {"H 4 O 2", ""},          // the sums differ by 3
        {"H 1 O 2", ""},
        {"H 2 N 1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        Mod::SMolRec r;
        std::int16_t P = 0;
        EXPECT_EQ(Mod::Parse_SMol(text, r, P), -4);
        EXPECT_EQ(r.Name, c.name);
    }
}

TEST(MolErrorText, PhrasesOfTheBitsSet) {
    EXPECT_EQ(Mod::MolErrorText(5), "element not recognised; ;  concentration not recognised; ;");
    EXPECT_EQ(Mod::MolErrorText(0), "");
    EXPECT_EQ(Mod::MolErrorText(-4), "");
    EXPECT_EQ(Mod::MolErrorText(2097152),
              "string too long (>132 characters) after trimming spaces; ;");
    // 1040 is 1024 + 16, and the phrases come out with the lowest bit first.
    EXPECT_EQ(Mod::MolErrorText(1040),
              "buffer1 empty; ;  sub-molecule syntax error: parentheses spaced or bare elts in "
              "molecule, structure file must be corrected; ;");
    // Status marks have no phrase.
    EXPECT_EQ(Mod::MolErrorText(16777216 + 4), "concentration not recognised; ;");
}

TEST(MolStatusValue, MarksBecomeTheStatusValue) {
    EXPECT_EQ(Mod::MolStatusValue(0), 0);
    EXPECT_EQ(Mod::MolStatusValue(16777216), -1);
    EXPECT_EQ(Mod::MolStatusValue(67108864), -4);
    // The two marks above added together, 16777216 + 67108864, just as -1 and -4 make -5. With an
    // error bit present, as in the last line, the number is returned unchanged.
    EXPECT_EQ(Mod::MolStatusValue(83886080), -5);
    EXPECT_EQ(Mod::MolStatusValue(1048576), -8);
    EXPECT_EQ(Mod::MolStatusValue(83886080 + 1024), 83886080 + 1024);
}

TEST(SqueezeBlanks, JoinsTheItems) {
    EXPECT_EQ(Mod::SqueezeBlanks("Si 1 O 2"), "Si1O2");
    EXPECT_EQ(Mod::SqueezeBlanks("  Si  1   O 2 "), "Si1O2");
    EXPECT_EQ(Mod::SqueezeBlanks("Si\t1\nO 2"), "Si1O2");
    EXPECT_EQ(Mod::SqueezeBlanks(""), "");
}

TEST(AllDifferent, FlagAndCount) {
    vb::Array<std::string> t(0, 3);
    t(1) = "Si";
    t(2) = "O";
    t(3) = "Si";
    std::int16_t n = 2, flag = -1;
    EXPECT_EQ(Mod::AllDifferent(n, t, flag), -1);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(flag, -1);

    // The call rewrites n, which went in as 2 and came back as 1, so it has to be set again before
    // the next call.
    n = 3;
    EXPECT_EQ(Mod::AllDifferent(n, t, flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(n, 1);

    t(3) = "si";  // letter case counts
    n = 3;
    flag = -1;
    EXPECT_EQ(Mod::AllDifferent(n, t, flag), 0);
    EXPECT_EQ(flag, -1);
    EXPECT_EQ(n, 3);

    t(2) = "Si";  // a flag already False stays so, whatever the texts
    n = 2;
    flag = 0;
    EXPECT_EQ(Mod::AllDifferent(n, t, flag), 0);
    EXPECT_EQ(n, 2);
}

}  // namespace
