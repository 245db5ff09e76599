/*
 * Checks how structure records are sized, emptied, copied and reset, and what a copy leaves behind
 * when its source is damaged. The tests build lists by hand, pass them to the Mod functions and
 * compare whole records through text(), with single fields checked where a rule matters. Failure
 * cases queue the answer to a message box before the call, since the box opens inside it, and then
 * read the last box shown. The records are mostly local, but the current sample, its read flags
 * and the session variables are shared in Mod, so a test that depends on them sets them first.
 */
#include "frontend/structure/structure_record.hpp"

#include <utility>
#include <vector>

#include "frontend/main/session.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/structure/element_id.hpp"
#include "frontend/structure/tests/structure_fixture.hpp"

namespace {

using structure_test::molecule;
using structure_test::smol;
using structure_test::StructureTest;
using structure_test::text;

// Both helpers return new values, so a test can damage the list it was given without changing the
// input of another test.
class StructureRecord : public StructureTest {
  protected:
    static Mod::LogEltRec le(const std::string& name, int molIndex) {
        Mod::LogEltRec e;
        e.Name = e.Formula = e.Line = name;
        e.MolIndex = static_cast<std::int16_t>(molIndex);
        e.DepthMax = 1000;
        e.ConcMax = 1;
        return e;
    }
    // A list built by hand: LEs in order, molecules numbered in LE order.
    static Mod::TargetRecList list(const std::vector<std::pair<std::string, bool>>& les) {
        // Keeps the links between LEs and molecules consistent in both directions. For Si, Si 1 O
        // 2 (a molecule), O the MolIndex values are -1, 1, -1, LEindex(1) is 2, nLE is 3, nMol is
        // 1 and nElt is 2. Molecules are counted first because the arrays are sized before they
        // are filled.
        Mod::TargetRecList t;
        const int n = static_cast<int>(les.size());
        int mols = 0;
        for (const auto& e : les) mols += e.second ? 1 : 0;
        t.LogElt.ReDim(0, n);
        t.MRL.Mol.ReDim(0, mols);
        t.MRL.LEindex.ReDim(0, mols);
        int m = 0;
        for (int i = 1; i <= n; ++i) {
            const auto& [name, isMol] = les[static_cast<std::size_t>(i) - 1];
            if (isMol) {
                ++m;
                // Every molecule gets the same two submolecules whatever its name says, so within
                // one list only Formula tells two molecules apart in a text() comparison.
                t.MRL.Mol(m) =
                    molecule({{smol({{14, 1}, {8, 2}}), 1}, {smol({{13, 2}, {8, 3}}), 2}});
                t.MRL.Mol(m).Formula = name;
                t.MRL.LEindex(m) = static_cast<std::int16_t>(i);
            }
            t.LogElt(i) = le(name, isMol ? m : -1);
        }
        t.nLE = static_cast<std::int16_t>(n);
        t.MRL.nMol = static_cast<std::int16_t>(mols);
        t.nElt = static_cast<std::int16_t>(n - mols);
        return t;
    }
};

TEST_F(StructureRecord, DimSMolSizesTheElementArrays) {
    struct Case {
        int n, upper;
        bool eltName0Cleared;
    };
    // Sizes below 1 end up as 1, so even an empty submolecule has an element 1 that can be read.
    for (const Case c : {Case{0, 1, false}, Case{-2, 1, false}, Case{3, 3, true}}) {
        Mod::SMolRec s = smol({{14, 1}, {8, 2}});
        Mod::DimSMol(s, c.n);
        for (int u : {s.Elt.UBound(), s.EltName.UBound(), s.A.UBound(), s.Z.UBound(),
                      s.AMASS.UBound(), s.conc.UBound()})
            EXPECT_EQ(u, c.upper) << c.n;
        EXPECT_EQ(s.EltName.LBound(), 0);
        EXPECT_EQ(s.EltName(0), "") << c.n;
        EXPECT_EQ(s.conc(1), 0.0f) << "contents are lost";
        // The record came from smol() with two elements. Redimensioning to 3 still leaves 2 here,
        // so a caller has to set the count itself.
        EXPECT_EQ(s.nElt, 2) << "nElt is not set";
    }
}

TEST_F(StructureRecord, EmptyMolIgnoresTheCountsItIsGiven) {
    Mod::MoleculeRec m = molecule({{smol({{14, 1}, {8, 2}}), 1}});
    m.Density = 5;
    vb::Array<std::int16_t> counts(0, 2);
    // A count of 3 for submolecule 1 must neither size its arrays nor be overwritten: below, conc
    // ends at 1 and counts(1) is still 3.
    counts(1) = 3;
    Mod::EmptyMol(m, 2, counts);
    EXPECT_EQ(counts(1), 3) << "the caller's counts stay";
    EXPECT_EQ(m.nSMol, 2);
    EXPECT_EQ(m.Name, "");
    EXPECT_EQ(m.Formula, "");
    EXPECT_EQ(m.Density, 0.0f);
    EXPECT_EQ(m.SMolConc.UBound(), 2);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(m.SMol(i).nElt, 0);
        EXPECT_EQ(m.SMol(i).Name, "");
        EXPECT_EQ(m.SMol(i).conc.UBound(), 1);
        EXPECT_EQ(m.SMol(i).EltName.UBound(), 1);
    }
}

TEST_F(StructureRecord, AssignMolCopiesEveryField) {
    const Mod::MoleculeRec src = molecule({{smol({{14, 1}, {8, 2}}), 1}, {smol({{22, 1}}), 2}});
    // The target starts with one submolecule of three elements and the source has two, so the
    // arrays have to be resized, not just overwritten.
    Mod::MoleculeRec dst = molecule({{smol({{1, 1}, {6, 1}, {7, 1}}), 1}});
    ASSERT_TRUE(Mod::AssignMol(dst, src));
    EXPECT_EQ(dst.SMol.UBound(), 2);
    EXPECT_EQ(dst.SMolConc.UBound(), 2);
    EXPECT_EQ(text(dst), text(src));

    // A source without its arrays is a failure, not a crash.
    Mod::MoleculeRec broken;
    broken.nSMol = 2;
    EXPECT_FALSE(Mod::AssignMol(dst, broken));
}

TEST_F(StructureRecord, AssignTRLCopiesAListWithItsMolecules) {
    const Mod::TargetRecList src = list({{"Si", false}, {"Si 1 O 2", true}, {"O", false}});
    Mod::TargetRecList dst;
    Mod::AssignTRL(dst, src);
    EXPECT_EQ(dst.nLE, 3);
    EXPECT_EQ(dst.nElt, 2);
    EXPECT_EQ(dst.MRL.nMol, 1);
    EXPECT_EQ(dst.MRL.LEindex(1), 2);
    EXPECT_EQ(dst.LogElt(2).MolIndex, 1);
    // list() fills from LE 1 upwards, so this -1 is the value of an untouched entry 0 and not one
    // written by le().
    EXPECT_EQ(dst.LogElt(0).MolIndex, -1);
    EXPECT_EQ(text(dst), text(src));
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(StructureRecord, AssignTRLStopsAtAnLEWhoseMoleculeIsMissing) {
    Mod::TargetRecList src = list({{"Si", false}, {"Si 1 O 2", true}, {"O", false}});
    src.LogElt(2).MolIndex = 3;  // the list holds one molecule
    Mod::TargetRecList dst;
    dialogs.answerBox(vb::vbOK, "Code Error for TargetRecList at logical element Si 1 O 2");
    Mod::AssignTRL(dst, src);
    EXPECT_EQ(dialogs.boxes.back().title, "AssignTRL error");
    EXPECT_EQ(dialogs.boxes.back().style, vb::vbCritical);
    // LE 1 is a plain element and is copied. LE 2 points to molecule 3 of 1 and fails, so the
    // count stays at the last complete LE and no molecule is counted.
    EXPECT_EQ(dst.nLE, 1) << "the copy stops at the failing LE";
    EXPECT_EQ(dst.MRL.nMol, 0);

    // With neither Line nor Name the message falls back to the position of the LE. Formula still
    // holds Si 1 O 2 here but is not used for the message.
    src.LogElt(2).Line.clear();
    src.LogElt(2).Name.clear();
    Mod::TargetRecList again;
    dialogs.answerBox(vb::vbOK);
    Mod::AssignTRL(again, src);
    const std::string& prompt = dialogs.boxes.back().prompt;
    ASSERT_GE(prompt.size(), 11u);
    // The compared tail is 11 characters long: "2nd", two spaces and "target".
    EXPECT_EQ(prompt.substr(prompt.size() - 11), "2nd  target");
    EXPECT_EQ(prompt.rfind("Code Error for TargetRecList at logical element ", 0), 0u);
}

TEST_F(StructureRecord, PutMolInMRL) {
    Mod::MoleculeRecList L;
    const Mod::MoleculeRec m = molecule({{smol({{14, 1}, {8, 2}}), 1}});
    // Place 0 is accepted and reported as success, yet nothing is stored and the arrays stay
    // undimensioned.
    EXPECT_TRUE(Mod::PutMolInMRL(L, m, 0, 4));
    EXPECT_FALSE(L.Mol.dimensioned());
    EXPECT_EQ(L.nMol, 0);

    EXPECT_TRUE(Mod::PutMolInMRL(L, m, 2, 5));
    EXPECT_EQ(L.nMol, 2);
    EXPECT_EQ(L.LEindex(2), 5);
    EXPECT_EQ(L.LEindex(1), 0);
    EXPECT_EQ(L.Mol(1).nSMol, 0) << "entry 1 stays empty";
    EXPECT_FALSE(L.Mol(1).SMol.dimensioned());
    EXPECT_EQ(text(L.Mol(2)), text(m));

    // Storing at a lower place cuts the count; an entry of the list itself may be stored.
    EXPECT_TRUE(Mod::PutMolInMRL(L, L.Mol(2), 1, 7));
    // The source was a reference into the list being changed, so its contents must survive the
    // drop from two entries to one.
    EXPECT_EQ(L.nMol, 1);
    EXPECT_EQ(text(L.Mol(1)), text(m));
}

TEST_F(StructureRecord, AppendTargetBuildsAListEntryByEntry) {
    const Mod::TargetRecList src = list({{"Al 2 O 3", true}, {"Ti", false}, {"Si 1 O 2", true}});
    Mod::TargetRecList whole;
    whole.nLE = -1;  // about to be filled
    // Entry 0 is copied as well, which is why the count starts at -1: after entry 0 it has to be
    // 0, and after entry 3 it has to be 3.
    for (int i = 0; i <= src.nLE; ++i) ASSERT_TRUE(Mod::AppendTarget(whole, src, i)) << i;
    EXPECT_EQ(text(whole), text(src));
    EXPECT_FALSE(Mod::AppendTarget(whole, src, 4)) << "past the source's last LE";

    Mod::TargetRecList part;
    // Leaving out source LE 1 renumbers the rest. Source LE 3 with molecule 2 becomes LE 2 with
    // molecule 1, and both MolIndex and LEindex must follow.
    for (int i : {0, 2, 3}) ASSERT_TRUE(Mod::AppendTarget(part, src, i)) << i;
    EXPECT_EQ(part.nLE, 2);
    EXPECT_EQ(part.nElt, 1);
    EXPECT_EQ(part.MRL.nMol, 1);
    EXPECT_EQ(part.LogElt(2).Name, "Si 1 O 2");
    EXPECT_EQ(part.LogElt(2).MolIndex, 1);
    EXPECT_EQ(part.MRL.LEindex(1), 2);
    EXPECT_EQ(text(part.MRL.Mol(1)), text(src.MRL.Mol(2)));
}

TEST_F(StructureRecord, AssignStructureWaitsForTheReaderAndKeepsBaseName) {
    Mod::StructureRec src;
    src.FileName = "sio2.str";
    src.BaseName = "from-src";
    src.MinThick = 5;
    src.MaxThick = 9000;
    src.LEcount = 4;
    src.MolCount = 1;
    src.EltCount = 2;
    src.HasIncl = -1;
    src.RoughOn = -1;
    src.Unsaved = -1;
    src.TRL = list({{"Si", false}, {"Si 1 O 2", true}, {"O", false}});
    src.Incl.InclType = 2;
    src.Incl.HostLE = 1;
    src.Rough.LayerModel = 4;
    src.Rough.SurfSD = 3;

    Mod::StructureRec dst;
    dst.BaseName = "mine";
    dst.FileName = "old.str";
    Mod::CurSample = 1;
    // The flag is looked up through CurSample, so the sample has to be chosen before the flag
    // means anything to AssignStructure.
    Mod::Samples[1].ReadFlags[2] = 1;
    Mod::AssignStructure(dst, src);
    EXPECT_EQ(dst.FileName, "old.str") << "nothing while the structure is being read";
    EXPECT_EQ(dst.TRL.nLE, 0);

    Mod::Samples[1].ReadFlags[2] = 0;
    Mod::AssignStructure(dst, src);
    EXPECT_EQ(dst.BaseName, "mine");
    EXPECT_EQ(dst.FileName, "sio2.str");
    EXPECT_EQ(dst.Unsaved, -1);
    EXPECT_EQ(dst.MinThick, 5.0f);
    EXPECT_EQ(dst.MaxThick, 9000.0f);
    EXPECT_EQ(dst.LEcount, 4);
    EXPECT_EQ(dst.MolCount, 1);
    EXPECT_EQ(dst.EltCount, 2);
    EXPECT_EQ(dst.HasIncl, -1);
    EXPECT_EQ(dst.RoughOn, -1);
    EXPECT_EQ(dst.Incl.InclType, 2);
    EXPECT_EQ(dst.Incl.HostLE, 1);
    // The source never sets Radius, so 100 is the start value of the inclusion record surviving
    // the copy.
    EXPECT_EQ(dst.Incl.Radius, 100.0f);
    EXPECT_EQ(dst.Rough.LayerModel, 4);
    EXPECT_EQ(dst.Rough.SurfSD, 3.0f);
    EXPECT_EQ(text(dst.TRL), text(src.TRL));
    EXPECT_TRUE(dialogs.boxes.empty());

    // Single elements only: a list without molecules, as the reader leaves it, copies whole.
    Mod::StructureRec elements;
    elements.LEcount = 2;
    elements.TRL = list({{"Si", false}, {"Au", false}});
    // list() dimensions the molecule arrays even when there are no molecules. Replacing the list
    // with a fresh one gives arrays that were never dimensioned, which must not count as a missing
    // molecule.
    elements.TRL.MRL = Mod::MoleculeRecList{};
    Mod::StructureRec copy;
    Mod::AssignStructure(copy, elements);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(copy.TRL.nLE, 2);
    EXPECT_EQ(copy.TRL.LogElt(2).Formula, "Au");
    EXPECT_EQ(copy.LEcount, 2);

    // A source whose molecule is missing: the box, and what was copied stays.
    src.TRL.MRL.Mol.ReDim(0, 0);
    Mod::StructureRec partial;
    dialogs.answerBox(vb::vbOK, "Code Error");
    Mod::AssignStructure(partial, src);
    EXPECT_EQ(dialogs.boxes.back().title, "AssignStructure error");
    EXPECT_EQ(dialogs.boxes.back().style, vb::vbInformation);
    // The LE array already has its full size when the molecule fails, while FileName is still
    // empty, so the file name is not set before the list has been copied.
    EXPECT_EQ(partial.TRL.LogElt.UBound(), 3);
    EXPECT_EQ(partial.FileName, "");
}

TEST_F(StructureRecord, AssignMRL) {
    const Mod::TargetRecList t = list({{"Si 1 O 2", true}, {"Ti", false}, {"Al 2 O 3", true}});
    Mod::MoleculeRecList dst = list({{"C 1 O 2", true}}).MRL;
    const std::string before = text(dst.Mol(1));
    Mod::MoleculeRecList empty;
    Mod::AssignMRL(dst, empty);
    EXPECT_EQ(dst.nMol, 1);
    EXPECT_EQ(text(dst.Mol(1)), before) << "an empty source changes nothing";

    Mod::AssignMRL(dst, t.MRL);
    EXPECT_EQ(dst.nMol, 2);
    EXPECT_EQ(dst.LEindex(2), 3);
    EXPECT_EQ(text(dst.Mol(2)), text(t.MRL.Mol(2)));

    Mod::MoleculeRecList broken = t.MRL;
    broken.Mol(2) = Mod::MoleculeRec{};
    // Claiming one submolecule without an SMol array makes the copy of this molecule fail. Its
    // Formula is set because the message names the molecule by it.
    broken.Mol(2).nSMol = 1;
    broken.Mol(2).Formula = "(Al 2 O 3)";
    dialogs.answerBox(vb::vbOK, "Code Error for MoleculeRecList (Al 2 O 3)");
    Mod::AssignMRL(dst, broken);
    EXPECT_EQ(dialogs.boxes.back().title, "AssignMRL error");
    EXPECT_EQ(dialogs.boxes.back().style, vb::vbCritical);
}

TEST_F(StructureRecord, ResetGivesStartValues) {
    // Each variable gets a value that differs from its start value, otherwise a reset that skipped
    // it would go unnoticed.
    Mod::STRfile.FileName = "a.str";
    EXPECT_EQ(Mod::CurrentStructFileName(), "a.str");
    Mod::STRedit.TRL.nLE = 3;
    Mod::LEtable(20).Name = "x";
    Mod::StructureUnsavedMark = " (Unsaved)";
    Mod::NumEltLE = 2;
    Mod::NumMolLE = 1;
    Mod::MinThickness = 3;
    Mod::StructureName = "s";
    Mod::RoughPar.RoughDist = 2;
    Mod::InclPar.Radius = 7;
    Mod::CompoundList.ReDim(0, 3);
    Mod::CompoundListLast = 2;
    Mod::CurParticle.Button = 99;
    Mod::BeginSession();
    EXPECT_EQ(Mod::STRfile.FileName, "");
    EXPECT_EQ(Mod::CurrentStructFileName(), "");
    EXPECT_EQ(Mod::STRedit.TRL.nLE, 0);
    EXPECT_EQ(Mod::LEtable.LBound(), 1);
    EXPECT_EQ(Mod::LEtable.UBound(), 20);
    EXPECT_EQ(Mod::LEtable(20).Name, "");
    EXPECT_EQ(Mod::StructureUnsavedMark, "");
    EXPECT_EQ(Mod::NumEltLE, 0);
    EXPECT_EQ(Mod::NumMolLE, 0);
    EXPECT_EQ(Mod::MinThickness, 0.0f);
    EXPECT_EQ(Mod::StructureName, "");
    EXPECT_EQ(Mod::RoughPar.RoughDist, 1);
    EXPECT_EQ(Mod::InclPar.Radius, 100.0f);
    EXPECT_FALSE(Mod::CompoundList.dimensioned());
    // The last index is -1 when there are no compounds, because 0 is a valid first entry.
    EXPECT_EQ(Mod::CompoundListLast, -1);
    EXPECT_EQ(Mod::CurParticle.Button, 0);
}

}  // namespace

TEST(Association, CopyIsWholeAndIndependentOfTheSource) {
    Mod::FitSpectrumRec src;
    src.FileName = "ausf0101.dat";
    src.DataLabel = "data";
    src.FitLabel = "fit";
    src.nchan = 3;
    for (auto* a : {&src.Data, &src.Fit, &src.Extra}) a->ReDim(0, 3);
    // Each array follows its own formula, so a mix-up between them shows: Fit(3) is 10 * 3 + 1 =
    // 31 and Extra(2) is -2.
    for (int i = 0; i <= 3; ++i) {
        src.Data(i) = 10.0f * i;
        src.Fit(i) = 10.0f * i + 1;
        src.Extra(i) = -1.0f * i;
    }
    src.LineNames.ReDim(0, 1);
    src.LineNames(1) = "FeK";
    src.IsPIXE = -1;
    src.Charge = 2.5f;
    src.Ratio = 0.5f;

    Mod::FitSpectrumRec dst;
    dst.Data.ReDim(0, 100);  // a longer old record must not leave channels behind
    Mod::AssignAssociation(src, dst);
    EXPECT_EQ(dst.nchan, 3);
    for (auto* a : {&dst.Data, &dst.Fit, &dst.Extra}) {
        EXPECT_EQ(a->LBound(), 0);
        EXPECT_EQ(a->UBound(), 3);
    }
    EXPECT_EQ(dst.Fit(3), 31.0f);
    EXPECT_EQ(dst.Extra(2), -2.0f);
    EXPECT_EQ(dst.LineNames(1), "FeK");
    EXPECT_EQ(dst.FileName, "ausf0101.dat");
    EXPECT_EQ(dst.IsPIXE, -1);
    EXPECT_EQ(dst.Charge, 2.5f);

    src.Data(1) = 99;
    EXPECT_EQ(dst.Data(1), 10.0f) << "the copy shares no values with its source";
    // Source and target are the same record here, so clearing the target before reading the source
    // would lose the channels.
    Mod::AssignAssociation(dst, dst);
    EXPECT_EQ(dst.Data(3), 30.0f);
}
