// The structure file editor's logic without its window: the list of lines (read back by the
// structure reader into the same record), the bounding of typed ranges, the normalised and
// joined molecules, the list click and resize arithmetic, and the profile files it keeps.

#include "frontend/structure/structure_editor.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/main/mod_text.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/structure/molecule_parser.hpp"
#include "frontend/structure/structure_compare.hpp"
#include "frontend/structure/structure_file.hpp"
#include "frontend/structure/tests/editor_fixture.hpp"

namespace {

namespace SE = Mod::StructureEditor;

// Hands the reader its lines from memory. The reader is given only a pointer, so the object has to
// outlive its registration. at() throws on an index outside the list, so a wrong index shows as a
// failed test and not as garbage text.
struct VectorLines : Mod::StructureLineSource {
    std::vector<std::string> items;
    int count() const override { return static_cast<int>(items.size()); }
    std::string item(int i) const override { return items.at(static_cast<std::size_t>(i)); }
};

class StructureEditorLogic : public editor_test::EditorTest {
  protected:
    // Works on a copy because Parse_Mol takes its text by non-const reference. A result above 0
    // counts as a parse failure and is reported with the text, yet the record is returned all the
    // same, so later checks may fail as well.
    Mod::MoleculeRec parse(const std::string& text) {
        std::string t = text;
        Mod::MoleculeRec m;
        std::int16_t P = 0;
        EXPECT_LE(Mod::Parse_Mol(t, m, P), 0) << text;
        return m;
    }
};

// The list of each structure is what the reader takes back into an equal record.
TEST_F(StructureEditorLogic, TheListReadsBackIntoTheSameStructure) {
    struct Case {
        const char* what;
        std::vector<std::string> file;
        std::vector<std::string> lines;
    };
    // The list has its own spelling: "0 0.5" becomes " 0  .5" in a range line of an ordinary
    // element but "0 .5" in the cylinder lines, and ROUGH turns into Rough while SURFACE stays.
    // Hence the expected lines are written out beside the file's lines.
    const std::vector<Case> cases = {
        {"molecule with density, element, substrate",
         {"100", "3", "Si 1 O 2 2.2", "0 25000", "0 1", "Ti", "10 20", "0 0.5", "Au", "0 0", "s"},
         {" 100", " 3", "Si 1 O  2 2.2", " 0  25000", " 0  1", "Ti", " 10  20", " 0  .5", "Au",
          " 0  0", "s"}},
        {"maximum thickness, pure layer, sub-molecules",
         {"100 50000", "2", "( Si 1 O 2 ) 0.5 ( Ti 1 N 1 ) 0.5", "0 100", "d", "Au", "0 0", "0 1"},
         {" 100  50000", " 2", "( Si 1 O 2 ) 0.5 ( Ti 1 N 1 ) 0.5", " 0  100", "d", "Au",
          " 0  0", " 0  1"}},
        {"cylinders of LE 1 and both roughness sections",
         {"100", "2", "Si", "0 1000", "0 1", "cylinder", "1", "50 200 2", "0 10", "0 0.5",
          "ROUGH Gamma", "1 0 5", "0.5 1", "10 0", "20 1", "SURFACE", "5 1", "10 0", "1 2"},
         {" 100", " 2", "Si", " 0  1000", " 0  1", "cylinder", "1", "50 200 2", "0 10", "0 .5",
          "Rough  Gamma", "1 0 5", ".5 1", "10 0", "20 1", "SURFACE", "5 1", "10 0", "1  2"}},
    };
    Mod::PRFfile.numLayers = 3;  // the surface section names two layers
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Kept by value, because the second read below fills Mod::STRfile again.
        const Mod::StructureRec read = readFile(c.file);
        EXPECT_EQ(SE::ListLines(read), c.lines);
        VectorLines lines;
        lines.items = SE::ListLines(read);
        // Once the source is registered, reading under the name kEditorLinesName takes these lines
        // and opens no file.
        Mod::setStructureEditorLines(&lines);
        std::string name = Mod::kEditorLinesName;
        // Starts at a value that is neither success (0) nor failure (-1), so a 0 afterwards was
        // set by the reader.
        std::int16_t flag = 99;
        Mod::QVRcontrol::ReadStructureFile(name, flag);
        EXPECT_EQ(flag, 0);
        // Both comparisons are asked because they look at different fields; the true also brings
        // in the Unsaved flag.
        EXPECT_TRUE(Mod::StructuresMatch(Mod::STRfile, read));
        EXPECT_FALSE(Mod::StructuresDiffer(Mod::STRfile, read, true));
        // lines ends with this round of the loop, and a pointer left registered would dangle.
        Mod::setStructureEditorLines(nullptr);
    }
}

// Ordinary elements take the first numbers, then comes the inclusion entry if there is one, then
// the roughness entry. A number past the last entry gives None.
TEST_F(StructureEditorLogic, EntriesAreNumberedAfterTheOrdinaryLogicalElements) {
    struct Case {
        const char* what;
        std::vector<std::string> file;
        std::vector<std::pair<int, SE::Entry>> entries;  // n asked, kind
        // Index into ListLines, counted from 0. It is -1 in rows without a roughness entry, where
        // it is not looked at.
        int roughnessLine;                               // line selected for the rough entry
    };
    const auto O = SE::Entry::Ordinary, I = SE::Entry::Inclusion, R = SE::Entry::Roughness,
               X = SE::Entry::None;
    // With one element the list holds thickness, count and three element lines, indexes 0 to 4, so
    // Rough stands at 5. Five sphere lines in between push it to 10, and its entry number from 2
    // to 3.
    const std::vector<Case> cases = {
        {"plain", {"100", "2", "Si", "0 1", "0 1", "Au", "0 0", "0 1"}, {{0, O}, {2, O}, {3, X}},
         -1},
        {"roughness", {"100", "1", "Si", "0 1", "0 1", "ROUGH", "1 0 0", "0.5 1", "10 0", "20 1"},
         {{1, O}, {2, R}, {3, X}}, 5},
        {"inclusions", {"100", "2", "Si", "0 1", "0 1", "sphere", "0", "100 1", "0 10", "0 1"},
         {{1, O}, {2, I}, {3, X}}, -1},
        {"inclusions and roughness",
         {"100", "2", "Si", "0 1", "0 1", "sphere", "1", "100 1", "0 10", "0 1", "ROUGH",
          "1 0 0", "0.5 1", "10 0", "20 1"},
         {{1, O}, {2, I}, {3, R}, {4, X}}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Mod::StructureRec s = readFile(c.file);
        for (auto [n, kind] : c.entries) {
            // EntryOf takes the number by reference and corrects it: 0 comes back as 1, numbers
            // from 1 up unchanged. The copy leaves n for the checks that follow.
            int k = n;
            EXPECT_EQ(SE::EntryOf(s, k), kind) << n;
            EXPECT_EQ(k, std::max(n, 1));
            if (kind == R) {
                EXPECT_EQ(SE::SelectedLine(s, k), c.roughnessLine);
                EXPECT_EQ(SE::ListLines(s).at(static_cast<std::size_t>(c.roughnessLine)).substr(0, 5),
                          "Rough");
            }
        }
    }
}

TEST_F(StructureEditorLogic, TypedRangesAreBoundedAndOrdered) {
    struct Case {
        // Even boxes hold the lower end of a pair and odd ones the upper end: 0 with 1, 2 with 3,
        // 4 with 5.
        int box;
        const char* typed;
        // The pair before the entry. BoundRange returns the typed value separately and changes
        // only the other end, so typing 30 in box 0 over 10 to 20 gives value 30, min still 10 and
        // max 31.
        float min, max;  // stored pair
        const char* text;
        float value, newMin, newMax;
        const char* partner;  // "" when the partner stays
    };
    // A partner that would be passed moves 1 beyond the new value, or 0.1 in boxes 2 and 3, within
    // the limits: 0.5 pushes a maximum of 0.5 to 0.6, but 1 pushes 0.95 only to 1, and a maximum
    // of 0.5 pulls the minimum 10 to 0, not to -0.5. Values are bounded too: 5e12 becomes 1E+10, 7
    // in box 3 becomes 1, and -0.3 loses its sign.
    const std::vector<Case> cases = {
        {0, "30", 10, 20, "30", 30, 10, 31, "31"},
        {0, "2.50", 10, 20, "2.5", 2.5f, 10, 20, ""},
        {5, "0.5", 100, 50000, "0", 0, 100, 50000, ""},
        {5, "1.001", 1, 50000, "1.001", 1.001f, 1, 50000, ""},
        {5, "50", 100, 50000, "50", 50, 49, 50000, "49"},
        {4, "0.0001", 100, 0, ".001", 0.001f, 100, 0, ""},
        {0, "5e12", 0, 0, "1E+10", 1e10f, 0, 0, ""},
        {2, "-0.3", 0, 1, ".3", 0.3f, 0, 1, ""},
        {3, "7", 0, 0.5f, "1", 1, 0, 0.5f, ""},
        {2, "0.5", 0, 0.5f, ".5", 0.5f, 0, 0.6f, ".6"},
        {2, "1", 0, 0.95f, "1", 1, 0, 1, "1"},
        {1, "5", 10, 20, "5", 5, 4, 20, "4"},
        {1, "0.5", 10, 20, ".5", 0.5f, 0, 20, "0"},
        {1, "0", 10, 20, "0", 0, 10, 20, ""},  // no maximum
        {0, "0", 0, 20, "0", 0, 0, 20, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + " " + c.typed);
        const SE::RangeEntry r = SE::BoundRange(c.box, c.typed, c.min, c.max);
        EXPECT_EQ(r.text, c.text);
        EXPECT_FLOAT_EQ(r.value, c.value);
        EXPECT_FLOAT_EQ(r.min, c.newMin);
        EXPECT_FLOAT_EQ(r.max, c.newMax);
        // An empty partner in the table means two things at once: partnerMoved is false and
        // partnerText is empty.
        EXPECT_EQ(r.partnerMoved, *c.partner != 0);
        EXPECT_EQ(r.partnerText, c.partner);
    }
}

// A value typed as users write it is taken at once: with the zero before its decimal point
// that the plain form leaves out, or just as the plain form writes it.
TEST_F(StructureEditorLogic, TypedRangesInTheirOwnFormAreTakenAsTyped) {
    // A needless zero, as in "0.50" or "00.8", is enough to make the text differ from the plain
    // form. "7" and "-0.3" fail for another reason: bounding changes their value, to 1 and 0.3.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"0.8", true}, {".8", true}, {"1", true}, {"0.50", false}, {"00.8", false},
        {"0.80", false}, {"7", false}, {"-0.3", false}};
    for (auto [typed, asTyped] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(SE::BoundRange(3, typed, 0, 1).asTyped, asTyped);
    }
}

TEST_F(StructureEditorLogic, NormalisedMoleculesAreInPercent) {
    struct Case {
        const char* text;
        const char* formula;  // squeezed
        // Left at 0 where there is a single sub-molecule; the check below skips those rows.
        float total;          // SMolConc(0) after, with sub-molecules
    };
    // Amounts are divided by their sum and multiplied by 100: 1 and 3 become 25 and 75. Each
    // sub-molecule is brought to 100 by itself, and then the amounts of the sub-molecules are: 1
    // and 1 become 50 and 50. The ?= mark and a density at the end are carried over.
    const std::vector<Case> cases = {
        {"Si 1 O 3", "Si 25 O 75", 0},
        {"Si 1 O ?=3", "Si 25 O ?=75", 0},
        {"Si 1 O 2 2.2", "Si 33.33333 O 66.66666 2.2", 0},
        {"( Si 1 O 2 ) 1 ( Ti 1 N 1 ) 1", "( Si 33.33333 O 66.66666 ) 50 ( Ti 50 N 50 ) 50", 100},
        {"( Si 1 ) 3 ( Al 1 ) ?=1", "( Si 100 ) 75 ( Al 100 ) ?=25", 100},
    };
    std::string blank;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Mod::MoleculeRec m = parse(c.text);
        SE::NormaliseMolecule(m);
        EXPECT_EQ(Mod::SqueezeChar(m.Formula, blank), c.formula);
        // Name has to follow the new Formula; otherwise the molecule would go on under its old
        // text.
        EXPECT_EQ(m.Name, m.Formula);
        if (m.nSMol > 1) {
            EXPECT_FLOAT_EQ(m.SMolConc(0), c.total);
        }
        // The normalised text parses to the same proportions.
        Mod::MoleculeRec again = parse(m.Formula);
        // Each amount is taken as a share of conc(0), so the scale drops out: 25 of 100 equals 1
        // of 4. The tolerance covers the digits lost in text such as 33.33333.
        for (int j = 1; j <= m.nSMol; ++j)
            for (int i = 1; i <= m.SMol(j).nElt; ++i)
                EXPECT_NEAR(again.SMol(j).conc(i) / again.SMol(j).conc(0),
                            parse(c.text).SMol(j).conc(i) / parse(c.text).SMol(j).conc(0), 1e-6);
    }
}

TEST_F(StructureEditorLogic, AllZeroAmountsCannotBeNormalised) {
    Mod::MoleculeRec m = parse("Si 1 O 3");
    // The zeros are put into the parsed record by hand, the total in conc(0) included, so that
    // there is no sum left to divide by.
    m.SMol(1).conc(0) = 0;
    m.SMol(1).conc(1) = m.SMol(1).conc(2) = 0;
    const std::string before = m.Formula;
    dialogs.answerBox(vb::vbOK, "Can't normalise this sub-molecule since all concentrations are zero!");
    SE::NormaliseMolecule(m);
    // After the message the text has to stand as it was, with no result of a division by zero in
    // it.
    EXPECT_EQ(m.Formula, before);

    Mod::MoleculeRec two = parse("( Si 1 ) 1 ( Al 1 ) 1");
    // The same for the amounts of the sub-molecules; the elements inside keep theirs, so only the
    // outer step has nothing to divide by.
    two.SMolConc(0) = two.SMolConc(1) = two.SMolConc(2) = 0;
    dialogs.answerBox(vb::vbOK, "Can't normalise molecule  since all concentrations are zero!");
    SE::NormaliseMolecule(two);
    EXPECT_EQ(two.Formula, parse("( Si 1 ) 1 ( Al 1 ) 1").Formula);
}

TEST_F(StructureEditorLogic, JoinedMoleculesMultiplyTheAmounts) {
    struct Case {
        const char* text;
        const char* joined;
    };
    // Each element's amount is multiplied by that of its sub-molecule, without normalising: 2
    // times O 2 gives O 4. A ?= on the sub-molecule passes to each of its elements, so Ti and N
    // both get ?=0.5.
    const std::vector<Case> cases = {
        {"( Si 1 O 2 ) 2 ( Al 1 N 1 ) 1", "Si 2 O 4 Al 1 N 1"},
        {"( Si 1 O 2 ) 0.5 ( Ti 1 N 1 ) ?=0.5", "Si 0.5 O 1 Ti ?=0.5 N ?=0.5"},
    };
    std::string blank;
    for (const Case& c : cases) {
        Mod::MoleculeRec m = parse(c.text);
        EXPECT_EQ(Mod::SqueezeChar(SE::JoinedText(m), blank), c.joined) << c.text;
    }
}

TEST_F(StructureEditorLogic, KeysClicksAndWidths) {
    for (char k : std::string("AZaz09 .=?()"))
        EXPECT_TRUE(SE::MoleculeKeyAccepted(k)) << k;
    // Square brackets, signs and the comma are refused although round brackets, the point and "?="
    // pass. Of the control codes tried, only 8 is accepted, in the check below.
    for (int k : std::vector<int>{'[', ']', ',', '+', '*', '-', '/', 3, 22, 9, 27})
        EXPECT_FALSE(SE::MoleculeKeyAccepted(k)) << k;
    EXPECT_TRUE(SE::MoleculeKeyAccepted(8));

    const std::vector<std::pair<int, int>> clicks = {{-1, 1}, {0, 1}, {1, 1}, {4, 1}, {5, 2},
                                                     {7, 2}, {10, 3}, {13, 3}, {30, 3}};
    for (auto [line, le] : clicks) EXPECT_EQ(SE::ListClickLE(line, 3), le) << line;

    // The extra is the width less 9340 and never below 0: 9400 gives 60, 9000 gives 0.
    const std::vector<std::pair<float, int>> widths = {{9000, 0}, {9340, 0}, {9400, 60}, {10340, 1000}};
    for (auto [w, e] : widths) EXPECT_EQ(SE::ResizeExtra(w), e) << w;
}

TEST_F(StructureEditorLogic, WorkingProfilesAreCopiesOfTheProfileThatFits) {
    const Mod::StructureRec s =
        readFile({"100", "2", "Si", "0 1", "0 1", "Au", "0 0", "0 1"});
    struct Case {
        const char* what;
        const char* file;  // "" none
        const char* name;
        // A question is queued only when this is not 0, and the title of the box is checked only
        // then.
        int answer;  // 0 no question
        bool replaced;
    };
    // The structure has two logical elements. The profile line "100 1 1" fits it, while "100 1" is
    // one value short and leads to the question.
    const std::vector<Case> cases = {
        {"fits", "1\n100 1 1\n", "qvr.prf", 0, false},
        {"case-blind name", "1\n100 1 1\n", "QVR.PRF", 0, false},
        {"missing", "", "qvr.prf", 0, true},
        {"misfit kept", "1\n100 1\n", "qvr.prf", vb::vbNo, false},
        {"misfit replaced", "1\n100 1\n", "qvr.prf", vb::vbYes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both spellings are removed, since on a case-sensitive file system qvr.prf and QVR.PRF
        // are two files and one left by an earlier row would be found in the next.
        for (const char* f : {"qvr.prf", "QVR.PRF", "temporaryQVR.PRF", "keepQVR.PRF", "QVRPRF.ORD"})
            std::filesystem::remove(std::filesystem::path(data) / f);
        if (*c.file) write(c.name, c.file);
        if (c.answer)
            dialogs.answerBox(c.answer,
                              "qvr.prf does not fit structure t.str. Replace it by a default profile (the "
                              "present one is kept as keepQVR.PRF)?");
        // Emptied so that the check at the end shows that this call set it.
        Mod::PRFworkName.clear();
        SE::OpenWorkingProfiles(s);
        // Read under the name it was written with; where no file was written, the default profile
        // is expected as qvr.prf.
        const std::string now = read(*c.file ? c.name : "qvr.prf");
        if (c.replaced) {
            EXPECT_TRUE(Mod::PRFfitsStructure("qvr.prf", s));
            EXPECT_NE(now, c.file);
        } else {
            EXPECT_EQ(now, c.file);
        }
        // The working copy equals the profile that stands after the answer, be it the old one or
        // the default.
        EXPECT_EQ(read("temporaryQVR.PRF"), now);
        // The kept copy holds the profile as it was before any replacement. With no file to begin
        // with, it is a copy of the new default.
        EXPECT_EQ(read("keepQVR.PRF"), *c.file ? std::string(c.file) : now);
        EXPECT_EQ(Mod::PRFworkName, "temporaryQVR.PRF");
        if (c.answer) {
            EXPECT_EQ(dialogs.boxes.back().title, "Structure4");
        }
    }
}

}  // namespace
