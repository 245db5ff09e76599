/*
 * Holds the two comparisons of structure records, StructuresMatch and StructuresDiffer, to the
 * fields that each looks at. The fixture writes a structure text and its formula file, reads them
 * through ReadStructureFile and keeps the result as base. The tests then alter copies of base, or
 * start from fresh records, and state what both comparisons must return. The two are not
 * opposites: a change may be noticed by both, by one alone or by neither, so each result is
 * expected separately.
 */
#include "frontend/structure/structure_compare.hpp"

#include <cmath>
#include <functional>
#include <vector>

#include "frontend/main/shared_state.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/structure/structure_file.hpp"
#include "frontend/structure/tests/parser_fixture.hpp"

namespace {

using namespace parser_test;

// match and differ are the expected return values, not signs that a change was noticed. A change
// that StructuresMatch alone notices has both false; one that StructuresDiffer alone notices has
// both true.
struct CompareCase {
    const char* what;
    std::function<void(Mod::StructureRec&)> change;
    bool match;
    bool differ;
};

class StructureCompare : public ParserTest {
  protected:
    void SetUp() override {
        ParserTest::SetUp();
        Mod::FilePath = data;
        Mod::CurSample = 1;
        // Must exist before the read, because the second logical element names it and a missing
        // formula file raises a warning box.
        write("f.frm", "a0*t\n0.5 0 1 1\n");
        // Three ordinary logical elements and a sphere entry make up the 4 on the second line.
        // With both roughness sections added, the cases find real values to move, for instance
        // SurfSD from 5 to 6.
        write("s.str", "100 5000\n4\n( Si 1 O 2 2.2 ) ?=0.3 ( Al 2 O 3 ) 0.7\n0 100\n0 1\n"
                       "Ti 1 N 1\nf\nf.frm\n28Si\n0 0\ns\nSPHERE\n1\n50 1\n0 10\n0 1\n"
                       "ROUGH Gauss\n1 0 0\n1 1\n2 0\n3 0\nSURFACE\n5 1\n10 0\n1 1\n");
        std::string name = "s";
        std::int16_t flag = 0;
        // The surface section names 1 layer; a profile with fewer layers would bring up a warning.
        Mod::PRFfile.numLayers = 3;
        Mod::QVRcontrol::ReadStructureFile(name, flag);
        // A fatal failure in SetUp keeps the test body from running, so no test compares a
        // half-read record.
        ASSERT_EQ(flag, 0);
        base = Mod::STRfile;
        // The cases index Mol(1) and Mol(2), which both have to be there.
        ASSERT_EQ(base.TRL.MRL.nMol, 2);
    }
    Mod::StructureRec base;
};

// Gives the next larger float, the smallest change a value can take: 5000 becomes about 5000.0005.
// An unequal result then shows that the comparison allows no tolerance.
float nextBit(float v) {
    return std::nextafter(v, 1e30f);
}

TEST_F(StructureCompare, EachComparisonLooksAtItsOwnFields) {
    // Entry 0 of the arrays is not ignored: changing LE 0 or molecule 0 breaks the match. Derived
    // counts such as MolCount are seen by the match alone, SurfSD and Incl.DepthMin by
    // StructuresDiffer alone.
    const std::vector<CompareCase> cases = {
        {"nothing", [](Mod::StructureRec&) {}, true, false},
        {"Unsaved", [](Mod::StructureRec& s) { s.Unsaved = vb::vbTrue; }, true, false},
        {"BaseName", [](Mod::StructureRec& s) { s.BaseName = "x.str"; }, true, false},
        {"FileName case", [](Mod::StructureRec& s) { s.FileName = "S.str"; }, false, true},
        {"MaxThick last bit", [](Mod::StructureRec& s) { s.MaxThick = nextBit(s.MaxThick); },
         false, true},
        {"an LE's Line", [](Mod::StructureRec& s) { s.TRL.LogElt(2).Line += " "; }, false, false},
        {"an LE's AMass", [](Mod::StructureRec& s) { s.TRL.LogElt(1).AMass += 1; }, false, false},
        {"an LE's name in another case",
         [](Mod::StructureRec& s) { s.TRL.LogElt(3).Name = "28SI"; }, false, true},
        {"LE 0", [](Mod::StructureRec& s) { s.TRL.LogElt(0).Name = "x"; }, false, false},
        {"Incl.DepthMin", [](Mod::StructureRec& s) { s.Incl.DepthMin = 1; }, true, true},
        {"Incl.Spare", [](Mod::StructureRec& s) { s.Incl.Spare = 1; }, true, false},
        {"SurfSD", [](Mod::StructureRec& s) { s.Rough.SurfSD = 6; }, true, true},
        {"SurfLayers", [](Mod::StructureRec& s) { s.Rough.SurfLayers = 2; }, true, true},
        {"RoughDist", [](Mod::StructureRec& s) { s.Rough.RoughDist = 2; }, true, false},
        {"dq", [](Mod::StructureRec& s) { s.Rough.dq = 2; }, false, true},
        {"MolCount", [](Mod::StructureRec& s) { s.MolCount = 1; }, false, false},
        {"EltCount", [](Mod::StructureRec& s) { s.EltCount = 3; }, false, false},
        {"HasIncl", [](Mod::StructureRec& s) { s.HasIncl = 0; }, false, false},
        {"RoughOn", [](Mod::StructureRec& s) { s.RoughOn = 0; }, false, false},
        {"LEindex", [](Mod::StructureRec& s) { s.TRL.MRL.LEindex(1) = 3; }, true, false},
        {"nElt", [](Mod::StructureRec& s) { s.TRL.nElt = 0; }, true, false},
        {"nLE", [](Mod::StructureRec& s) { s.TRL.nLE = 2; }, false, true},
        {"molecule 0", [](Mod::StructureRec& s) { s.TRL.MRL.Mol(0).Name = "x"; }, false, true},
        {"molecule Text", [](Mod::StructureRec& s) { s.TRL.MRL.Mol(1).Text = "x"; }, true, false},
        {"molecule DensityGiven",
         [](Mod::StructureRec& s) { s.TRL.MRL.Mol(1).DensityGiven = 0; }, true, false},
        {"SMolConc 0", [](Mod::StructureRec& s) { s.TRL.MRL.Mol(1).SMolConc(0) = 2; }, false,
         false},
        {"SMolConc 2", [](Mod::StructureRec& s) { s.TRL.MRL.Mol(1).SMolConc(2) = 2; }, false,
         true},
        {"sub-molecule 0",
         [](Mod::StructureRec& s) { s.TRL.MRL.Mol(1).SMol(0).DensityGiven = 0; }, false, false},
        {"sub-molecule Formula",
         [](Mod::StructureRec& s) { s.TRL.MRL.Mol(1).SMol(1).Formula = "x"; }, true, false},
        {"conc(0) last bit",
         [](Mod::StructureRec& s) {
             // Taken by reference, so that the step lands in the record and not in a local copy.
             float& c = s.TRL.MRL.Mol(1).SMol(1).conc(0);
             c = nextBit(c);
         },
         false, true},
        {"an element name's case",
         [](Mod::StructureRec& s) { s.TRL.MRL.Mol(2).SMol(1).EltName(2) = "n "; }, false, true},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each row keeps the changes from adding up.
        Mod::StructureRec other = base;
        c.change(other);
        EXPECT_EQ(Mod::StructuresMatch(other, base), c.match);
        EXPECT_EQ(Mod::StructuresMatch(base, other), c.match);
        // With false as third argument the Unsaved flag is left out, which is why the "Unsaved"
        // row expects false here; the check after the loop passes true and sees it.
        EXPECT_EQ(Mod::StructuresDiffer(other, base, false), c.differ);
    }
    Mod::StructureRec unsaved = base;
    unsaved.Unsaved = vb::vbTrue;
    EXPECT_TRUE(Mod::StructuresDiffer(unsaved, base, true));
    EXPECT_FALSE(Mod::StructuresDiffer(base, base, true));
}

TEST_F(StructureCompare, RecordsWithoutMoleculesCompareWithoutTheirPlaceholders) {
    // Fresh records hold no array at all; they are the same structure.
    Mod::StructureRec a, b;
    EXPECT_TRUE(Mod::StructuresMatch(a, b));
    EXPECT_FALSE(Mod::StructuresDiffer(a, b, true));
    // A molecule entry 0 that only one record holds counts for the revert's comparison only.
    b.TRL.MRL.Mol.ReDim(0, 0);
    EXPECT_TRUE(Mod::StructuresMatch(a, b));
    EXPECT_TRUE(Mod::StructuresDiffer(a, b, false));
    // Two sub-molecules' element entry 0 without elements is not looked at by the match.
    Mod::StructureRec c = base, d = base;
    // One float step in this same conc(0) breaks the match in the table above. With nElt 0 in both
    // records even a 7 is passed over, while StructuresDiffer still sees it.
    c.TRL.MRL.Mol(1).SMol(1).nElt = d.TRL.MRL.Mol(1).SMol(1).nElt = 0;
    d.TRL.MRL.Mol(1).SMol(1).conc(0) = 7;
    EXPECT_TRUE(Mod::StructuresMatch(c, d));
    EXPECT_TRUE(Mod::StructuresDiffer(c, d, false));
}

}  // namespace
