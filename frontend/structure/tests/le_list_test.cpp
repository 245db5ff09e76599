/*
 * Edits the logical elements (LEs) of a structure record and checks that its linked tables still
 * agree. An LE is either one element, with MolIndex -1, or refers to a molecule whose LEindex
 * entry points back to it. Inserting, deleting or reassigning an LE therefore has to renumber
 * molecules, move the back references and adjust several counts, which expectInvariants verifies
 * after the edits. LEnew and LEdel work on the shared Mod::STRfile, whereas LEinsertMol,
 * AssignElementList and AssignLE2Target receive their record as an argument. AssignElementList in
 * turn fills the shared Mod::ElementList with the distinct element names.
 */
#include "frontend/structure/le_list.hpp"

#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/element_list_parser.hpp"
#include "frontend/structure/molecule_parser.hpp"
#include "frontend/structure/tests/parser_fixture.hpp"

namespace {

using namespace parser_test;
using structure_test::text;

class LogicalElements : public ParserTest {
  protected:
    // AssignElementList leaves its result in shared state, which is emptied here so that no later
    // test finds old names.
    void TearDown() override {
        Mod::ElementList = Mod::NameListRec{};
        ParserTest::TearDown();
    }

    // Parse_Mol may alter the text it is given, hence the copy. A status of zero or below means
    // accepted, so a mistyped molecule in a test is reported with its text.
    static Mod::MoleculeRec parsed(const std::string& t) {
        std::string copy = t;
        Mod::MoleculeRec m;
        std::int16_t P = 0;
        EXPECT_LE(Mod::Parse_Mol(copy, m, P), 0) << t;
        return m;
    }

    // A structure whose LEs are the given molecule texts, as the structure reader builds it:
    // one element an element LE, anything else a molecule LE.
    static Mod::StructureRec structure(const std::vector<std::string>& texts,
                                       bool inclusion = false) {
        Mod::StructureRec s;
        Mod::TargetRecList& t = s.TRL;
        // Slot 0 exists but is unused; LEs and molecules are numbered from 1, and the arrays grow
        // by one as each is added.
        t.LogElt.ReDim(0, 0);
        t.MRL.Mol.ReDim(0, 0);
        t.MRL.LEindex.ReDim(0, 0);
        for (const std::string& x : texts) {
            Mod::MoleculeRec m = parsed(x);
            t.nLE = static_cast<std::int16_t>(t.nLE + 1);
            t.LogElt.ReDimPreserve(t.nLE);
            // Taken after the array has grown, since resizing could move the elements and leave an
            // earlier reference dangling.
            Mod::LogEltRec& e = t.LogElt(t.nLE);
            std::string blank = " ";
            // Reduces runs of blanks to one: the parser's "Si 1 O  2" becomes "Si 1 O 2". Line
            // keeps the parser's text, which is why the two fields differ in the tests below.
            e.Formula = Mod::SqueezeChar(m.Formula, blank);
            e.Line = m.Text;
            e.Name = m.Name;
            e.ConcMax = 1;
            // A single sub-molecule with a single element is stored in the LE itself and gets no
            // entry in the molecule list.
            if (m.nSMol == 1 && m.SMol(1).nElt == 1) {
                e.MolIndex = -1;
                e.Z = m.SMol(1).Z(1);
                e.Symbol = m.SMol(1).Elt(1);
            } else {
                Mod::MoleculeRecList& L = t.MRL;
                L.nMol = static_cast<std::int16_t>(L.nMol + 1);
                L.Mol.ReDimPreserve(L.nMol);
                L.LEindex.ReDimPreserve(L.nMol);
                Mod::AssignMol(L.Mol(L.nMol), m);
                // The back reference. It and the MolIndex set next must always be changed
                // together.
                L.LEindex(L.nMol) = t.nLE;
                e.MolIndex = L.nMol;
            }
        }
        t.nElt = static_cast<std::int16_t>(t.nLE - t.MRL.nMol);
        s.HasIncl = vb::CBoolInt(inclusion);
        s.MolCount = t.MRL.nMol;
        s.EltCount = t.nElt;
        // The inclusion counts as one more LE here but not in nLE. For SiO2, Ti and Al2O3 with an
        // inclusion, nLE is 3, nMol 2, nElt 1 and LEcount 4.
        s.LEcount = static_cast<std::int16_t>(t.nLE + (inclusion ? 1 : 0));
        return s;
    }

    static std::vector<std::string> formulas(const Mod::TargetRecList& t) {
        std::vector<std::string> f;
        for (int i = 1; i <= t.nLE; ++i) f.push_back(t.LogElt(i).Formula);
        return f;
    }
    // Reads entries 1 to Nelts and so skips the empty slots at both ends of the array.
    static std::vector<std::string> elementNames() {
        std::vector<std::string> n;
        for (int i = 1; i <= Mod::ElementList.Nelts; ++i) n.push_back(Mod::ElementList.Names(i));
        return n;
    }
};

// The structure record's invariants: counts agree, every molecule belongs to the LE that
// names it, molecules are numbered 1, 2, ... in LE order, at most 20 LEs.
void expectInvariants(const Mod::StructureRec& s) {
    SCOPED_TRACE(text(s.TRL));
    const Mod::TargetRecList& t = s.TRL;
    EXPECT_EQ(t.nLE, s.MolCount + s.EltCount);
    EXPECT_EQ(s.LEcount, t.nLE + (s.HasIncl ? 1 : 0));
    EXPECT_EQ(t.nElt, t.nLE - t.MRL.nMol);
    EXPECT_EQ(s.MolCount, t.MRL.nMol);
    EXPECT_LE(s.LEcount, Mod::kMaxLogicalElements);
    int next = 1;
    for (int i = 1; i <= t.nLE; ++i) {
        const int m = t.LogElt(i).MolIndex;
        // An LE without a molecule must hold exactly -1; a 0 would be an error too.
        if (m < 1) {
            EXPECT_EQ(m, -1) << "LE " << i;
            continue;
        }
        // next advances with each molecule met, so a gap, a repeated number or a wrong order fails
        // here.
        EXPECT_EQ(m, next++) << "LE " << i;
        ASSERT_LE(m, t.MRL.nMol) << "LE " << i;
        EXPECT_EQ(t.MRL.LEindex(m), i) << "LE " << i;
    }
    // Catches molecules left in the list that no LE refers to.
    EXPECT_EQ(next - 1, t.MRL.nMol);
}

TEST_F(LogicalElements, LEnewInsertsTheFirstFreeElement) {
    Mod::STRfile = structure({"Si", "O"});
    // The new LE goes in front of the given position and takes the first element, in order of Z,
    // whose symbol no LE uses yet: H here, and He on the next call because H is then taken.
    EXPECT_TRUE(Mod::LEnew(1));
    EXPECT_EQ(formulas(Mod::STRfile.TRL), (std::vector<std::string>{"H", "Si", "O"}));
    const Mod::LogEltRec& h = Mod::STRfile.TRL.LogElt(1);
    EXPECT_EQ(h.Line, "H");
    EXPECT_EQ(h.Z, 1);
    EXPECT_EQ(h.Symbol, "H");
    EXPECT_EQ(h.MolIndex, -1);
    EXPECT_EQ(h.Isotope, 0);
    EXPECT_FLOAT_EQ(h.ConcMax, 1);
    EXPECT_NEAR(h.AMass, 1.008, 1e-6);
    EXPECT_NEAR(h.Density, 4.271, 1e-6);
    expectInvariants(Mod::STRfile);

    EXPECT_TRUE(Mod::LEnew(1));
    EXPECT_EQ(formulas(Mod::STRfile.TRL), (std::vector<std::string>{"He", "H", "Si", "O"}));
    expectInvariants(Mod::STRfile);

    // One past the last LE is a valid position and appends.
    EXPECT_TRUE(Mod::LEnew(Mod::STRfile.TRL.nLE + 1));
    EXPECT_EQ(Mod::STRfile.TRL.LogElt(5).Formula, "Li");
    expectInvariants(Mod::STRfile);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(LogicalElements, LEnewPastTheEndIsACodeError) {
    Mod::STRfile = structure({"Si", "O"});
    expectBoxes({"Code error at logical element LE=3"});
    // With two LEs, position 3 would append; 4 is the first one refused.
    EXPECT_FALSE(Mod::LEnew(4));
    EXPECT_EQ(titles(), std::vector<std::string>{"LEnew error"});
    // The style combines several flags, so the critical one is masked out before comparing.
    EXPECT_EQ(dialogs.boxes[0].style & vb::vbCritical, vb::vbCritical);
}

TEST_F(LogicalElements, LEnewKeepsTheMoleculesInOrder) {
    Mod::STRfile = structure({"Si 1 O 2", "Ti", "Al 2 O 3"}, true);
    // The inserted element has no molecule, so Al2O3 remains molecule 2 while its back reference
    // must move from LE 3 to LE 4.
    EXPECT_TRUE(Mod::LEnew(2));
    const Mod::TargetRecList& t = Mod::STRfile.TRL;
    EXPECT_EQ(formulas(t), (std::vector<std::string>{"Si 1 O 2", "H", "Ti", "Al 2 O 3"}));
    EXPECT_EQ(t.MRL.Mol(2).Formula, "Al 2 O  3");
    EXPECT_EQ(Mod::STRfile.LEcount, 5);  // the inclusion LE counted
    expectInvariants(Mod::STRfile);
}

TEST_F(LogicalElements, LEdel) {
    Mod::STRfile = structure({"Si 1 O 2", "Ti", "Al 2 O 3"});
    // Removes molecule 1 together with its LE. Al2O3 moves from LE 3 to LE 2 and from molecule 2
    // to molecule 1.
    EXPECT_TRUE(Mod::LEdel(1));
    const Mod::TargetRecList& t = Mod::STRfile.TRL;
    EXPECT_EQ(t.nLE, 2);
    EXPECT_EQ(formulas(t), (std::vector<std::string>{"Ti", "Al 2 O 3"}));
    EXPECT_EQ(t.LogElt(2).MolIndex, 1);
    EXPECT_EQ(t.MRL.LEindex(1), 2);
    EXPECT_EQ(t.MRL.Mol(1).Formula, "Al 2 O  3");
    expectInvariants(Mod::STRfile);

    const std::string before = text(Mod::STRfile.TRL);
    // Position 0 is accepted and does nothing, whereas 3, past the two LEs left, is a code error.
    // The text of the whole record is compared to show that neither call changed it.
    EXPECT_TRUE(Mod::LEdel(0));
    EXPECT_EQ(text(Mod::STRfile.TRL), before);
    expectBoxes({"Code error at logical element LE=3"});
    EXPECT_FALSE(Mod::LEdel(3));
    EXPECT_EQ(titles(), std::vector<std::string>{"LEdel error"});
    EXPECT_EQ(text(Mod::STRfile.TRL), before);

    Mod::STRfile = structure({"Si", "O", "Ti"}, true);
    EXPECT_TRUE(Mod::LEdel(2));
    // Down from 4: two LEs remain and the inclusion is still counted.
    EXPECT_EQ(Mod::STRfile.LEcount, 3);
    expectInvariants(Mod::STRfile);
}

TEST_F(LogicalElements, MakeNewLEWithEverySymbolTaken) {
    Mod::TargetRecList all;
    all.nLE = Mod::kElementCount;
    all.LogElt.ReDim(0, all.nLE);
    for (int z = 1; z <= Mod::kElementCount; ++z)
        all.LogElt(z).Formula = Mod::ElementData[z - 1].Symbol;
    all.nElt = all.nLE;
    // The search tries the 92 symbols in turn and gives up at 93.
    expectBoxes({"Crashed at i=93"});
    Mod::LogEltRec le;
    EXPECT_FALSE(Mod::MakeNewLE(le, all));
    EXPECT_EQ(titles(), std::vector<std::string>{"MakeNewLE warning"});

    all.LogElt(92).Formula = "u";  // letter case counts
    // Set beforehand to show that MakeNewLE fills in the element's fields without clearing the
    // rest of the record.
    le.DepthMax = 500;
    EXPECT_TRUE(Mod::MakeNewLE(le, all));
    EXPECT_EQ(le.Formula, "U");
    EXPECT_FLOAT_EQ(le.DepthMax, 500);  // kept
}

TEST_F(LogicalElements, LEinsertMolReportsARefusedMolecule) {
    Mod::StructureRec s = structure({"Si", "O"});
    Mod::MoleculeRec mol;
    mol.Formula = "( Si 1";
    expectBoxes({"FATAL: unmatched parentheses", "sub-molecule syntax error (non-matching"});
    const std::string before = text(s.TRL);
    // The result is true even though the molecule was refused. The refusal shows in the boxes and
    // in the unchanged record, not in the return value.
    EXPECT_TRUE(Mod::LEinsertMol(mol, s.TRL, 2));
    EXPECT_EQ(text(s.TRL), before);
    EXPECT_EQ(titles().back(), "Error in LEinsertMol for LE=2");
}

TEST_F(LogicalElements, LEinsertMolGivesAnElementLEItsMolecule) {
    Mod::StructureRec s = structure({"Si 1 O 2", "Ti", "Al 2 O 3"});
    Mod::MoleculeRec mol = parsed("Ti 1 N 1");
    EXPECT_TRUE(Mod::LEinsertMol(mol, s.TRL, 2));
    // LEinsertMol sees just the target list, so the counts in the surrounding structure record
    // have to be brought up to date by the caller.
    s.MolCount = s.TRL.MRL.nMol;
    s.EltCount = s.TRL.nElt;
    EXPECT_EQ(s.TRL.LogElt(2).MolIndex, 2);
    // The new molecule takes number 2 because its LE lies between the other two, and Al2O3 moves
    // from 2 to 3.
    EXPECT_EQ(s.TRL.LogElt(3).MolIndex, 3);
    EXPECT_EQ(s.TRL.MRL.Mol(2).Formula, "Ti 1 N  1");
    EXPECT_EQ(s.TRL.LogElt(2).Formula, "Ti 1 N 1");
    EXPECT_EQ(s.TRL.LogElt(2).Line, "Ti 1 N  1");
    expectInvariants(s);
}

TEST_F(LogicalElements, AssignElementListWarnsAboutEqualLEs) {
    Mod::StructureRec s = structure({"Si 1 O 2", "Ti"});
    s.TRL.LogElt(2).Formula = "si1 o2";  // an element LE whose text differs by blanks and case
    expectBoxes({"Warning: logical element 1 = logical element 2  (Si1O2)  "});
    Mod::AssignElementList(s.TRL.LogElt, s.TRL, s.TRL.MRL);
    EXPECT_EQ(titles(), std::vector<std::string>{"AssignElementList"});

    dialogs.boxes.clear();
    // Neighbours in the run of equal LEs are reported, 1 with 2 and 2 with 3, but not 1 with 3.
    // Three equal LEs thus give two boxes.
    s = structure({"Si 1 O 2", "O 2 Si 1", "Ti"});
    for (int i = 1; i <= 3; ++i) s.TRL.LogElt(i).Formula = "Si 1 O 2";
    expectBoxes({"logical element 1 = logical element 2", "logical element 2 = logical element 3"});
    Mod::AssignElementList(s.TRL.LogElt, s.TRL, s.TRL.MRL);
    EXPECT_EQ(dialogs.boxes.size(), 2u);
}

TEST_F(LogicalElements, AssignElementListKeepsIsotopesApart) {
    Mod::StructureRec s = structure({"Si", "28Si 1 O 2"});
    Mod::AssignElementList(s.TRL.LogElt, s.TRL, s.TRL.MRL);
    EXPECT_EQ(Mod::ElementList.Nelts, 3);
    // Natural Si and 28Si are separate names, listed in the order in which the LEs mention them.
    EXPECT_EQ(elementNames(), (std::vector<std::string>{"Si", "28Si", "O"}));
    EXPECT_EQ(Mod::ElementList.Names.LBound(), 0);
    // The bounds are 0 and Nelts + 1, here 3 + 1 = 4, with an empty name at either end.
    EXPECT_EQ(Mod::ElementList.Names.UBound(), 4);
    EXPECT_EQ(Mod::ElementList.Names(0), "");
    EXPECT_EQ(Mod::ElementList.Names(4), "");
}

TEST_F(LogicalElements, AssignElementListFailureLeavesTheListAlone) {
    Mod::StructureRec s = structure({"Si", "O"});
    Mod::AssignElementList(s.TRL.LogElt, s.TRL, s.TRL.MRL);
    // Makes the loop read past LogElt. The names from the successful call above must survive, so a
    // failing call may not leave a half-built list behind.
    s.TRL.nLE = 3;  // one LE more than the array holds
    expectBoxes({"Unexpected error in AssignElementList: current LogElt is  3 (False)"});
    Mod::AssignElementList(s.TRL.LogElt, s.TRL, s.TRL.MRL);
    EXPECT_EQ(elementNames(), (std::vector<std::string>{"Si", "O"}));
}

class AssignLE2Target : public LogicalElements {
  protected:
    void SetUp() override {
        LogicalElements::SetUp();
        // Two molecule LEs followed by an element LE, so that a test can change either kind into
        // the other.
        s = structure({"Si 1 O 2", "Al 2 O 3", "Ti"});
    }
    // Mode 0 is the one that carries out the assignment; the last test passes other values.
    void assign(int le, const std::string& t, int mode = 0) {
        Mod::MoleculeRec mol = parsed(t);
        Mod::AssignLE2Target(mol, s, le, incl, mode);
    }
    Mod::StructureRec s;
    Mod::InclusionRec incl;
};

TEST_F(AssignLE2Target, AMoleculeReplacesAMolecule) {
    // Replaced in place: the LE keeps molecule number 2, and the counts and the neighbouring
    // molecule do not change.
    assign(2, "Ga 1 As 1");
    EXPECT_EQ(s.TRL.MRL.Mol(2).Formula, "Ga 1 As 1");
    EXPECT_EQ(s.TRL.LogElt(2).Formula, "Ga 1 As 1");
    EXPECT_EQ(s.TRL.LogElt(2).Line, "Ga 1 As 1");
    EXPECT_EQ(s.TRL.MRL.Mol(1).Formula, "Si 1 O  2");
    EXPECT_EQ(s.TRL.nLE, 3);
    EXPECT_EQ(s.TRL.MRL.nMol, 2);
    expectInvariants(s);
}

TEST_F(AssignLE2Target, AMoleculeLEGivenOneElementLosesItsMolecule) {
    // The LE's molecule has to leave the list as well. Al2O3 then becomes molecule 1, while its LE
    // remains number 2.
    assign(1, "N");
    const Mod::LogEltRec& e = s.TRL.LogElt(1);
    EXPECT_EQ(e.MolIndex, -1);
    EXPECT_EQ(e.Z, 7);
    EXPECT_EQ(e.Symbol, "N");
    EXPECT_EQ(e.Formula, "N");
    EXPECT_EQ(s.TRL.MRL.nMol, 1);
    EXPECT_EQ(s.TRL.LogElt(2).MolIndex, 1);
    EXPECT_EQ(s.TRL.MRL.LEindex(1), 2);
    EXPECT_EQ(s.TRL.MRL.Mol(1).Formula, "Al 2 O  3");
    expectInvariants(s);
    Mod::AssignElementList(s.TRL.LogElt, s.TRL, s.TRL.MRL);
    // Si is gone, since it occurred just in the removed molecule; O stays because of Al2O3.
    EXPECT_EQ(elementNames(), (std::vector<std::string>{"N", "Al", "O", "Ti"}));
}

TEST_F(AssignLE2Target, AnElementLEGivenSeveralElementsGetsAMolecule) {
    // Kept from before the assignment, to show that adding a third molecule leaves the first two
    // untouched.
    const Mod::MoleculeRec si = s.TRL.MRL.Mol(1), al = s.TRL.MRL.Mol(2);
    assign(3, "Ti 1 N 1");
    EXPECT_EQ(s.TRL.MRL.nMol, 3);
    EXPECT_EQ(s.TRL.LogElt(3).MolIndex, 3);
    EXPECT_EQ(s.TRL.MRL.Mol(3).Formula, "Ti 1 N  1");
    EXPECT_EQ(text(s.TRL.MRL.Mol(1)), text(si));
    EXPECT_EQ(text(s.TRL.MRL.Mol(2)), text(al));
    expectInvariants(s);

    // In front of other molecules: they move up.
    s = structure({"Ti", "Si 1 O 2"});
    // LE 1 now needs the first molecule number, so SiO2 moves from 1 to 2 along with its back
    // reference.
    assign(1, "Ti 1 N 1");
    EXPECT_EQ(s.TRL.LogElt(1).MolIndex, 1);
    EXPECT_EQ(s.TRL.LogElt(2).MolIndex, 2);
    EXPECT_EQ(s.TRL.MRL.Mol(2).Formula, "Si 1 O  2");
    expectInvariants(s);

    // An element stays an element.
    assign(2, "Al");
    // 0 marks the natural element; naming an isotope, as with 27Al below, sets another value
    // without turning the LE into a molecule.
    EXPECT_EQ(s.TRL.LogElt(2).Isotope, 0);
    assign(2, "27Al");
    EXPECT_EQ(s.TRL.LogElt(2).MolIndex, -1);
    EXPECT_NE(s.TRL.LogElt(2).Isotope, 0);
    expectInvariants(s);
}

TEST_F(AssignLE2Target, TheInclusionLEIsCountedOnce) {
    s.HasIncl = vb::vbTrue;
    s.LEcount = 4;
    incl.InclType = 1;
    incl.Radius = 50;
    // Position 4, one past the three LEs of the target, is the inclusion's. The assignment is made
    // twice because LEcount already includes it and must stay at 3 + 1 = 4; the inclusion's own
    // data is taken from incl.
    assign(4, "Si");
    assign(4, "Si");
    EXPECT_EQ(s.Incl.InclType, 1);
    EXPECT_FLOAT_EQ(s.Incl.Radius, 50);
    EXPECT_NE(s.HasIncl, 0);
    EXPECT_EQ(s.LEcount, 4);
    expectInvariants(s);
}

TEST_F(AssignLE2Target, OtherModesAreACodeError) {
    const std::string before = text(s.TRL);
    for (int mode : {5, -1, 1}) {
        // One reply is queued for each pass. The boxes are not cleared in between, so three titles
        // have collected by the end.
        expectBoxes({"Code Error"});
        assign(2, "Ga 1 As 1", mode);
    }
    EXPECT_EQ(titles(), std::vector<std::string>(3, "AssignLE2Target error"));
    EXPECT_EQ(text(s.TRL), before);
    expectInvariants(s);
}

}  // namespace
