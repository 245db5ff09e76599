// The pickers' rules: the selection a run of plain, Ctrl and Shift clicks leaves, the names
// and patterns they hand over, and what OK writes into the batch and the plot records.

#include "frontend/tools/file_pickers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/main/shared_state.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/elem_curves.hpp"
#include "frontend/plots/fit_spectra.hpp"

namespace {

using Names = std::vector<std::string>;
namespace P = Mod::Pickers;

// One click of a scripted run. Both flags default to false, so {b} is a plain click, {b, true} a
// Shift click and {b, false, true} a Ctrl click.
struct Step {
    int index;
    bool shift = false;
    bool ctrl = false;
};

// Each step holds the keys as the user would (pressed before the click, released after).
Names clicks(const std::vector<Step>& steps, const Names& names, P::SelectionState& state) {
    // The selection starts empty on each call, but the state belongs to the caller. A second call
    // with the same state therefore keeps the anchor of the first and loses only its selected
    // names.
    Names selection;
    for (const Step& s : steps) {
        // Click receives no key argument and learns of Shift and Ctrl through the state, so the
        // key has to go down before the click. Releasing it afterwards keeps it from leaking into
        // the next step.
        if (s.shift) P::KeyChange(state, P::kKeyShift, true);
        if (s.ctrl) P::KeyChange(state, P::kKeyCtrl, true);
        P::Click(state, names, s.index, selection);
        if (s.shift) P::KeyChange(state, P::kKeyShift, false);
        if (s.ctrl) P::KeyChange(state, P::kKeyCtrl, false);
    }
    return selection;
}

TEST(PickerSelection, ClicksWithShiftAndCtrl) {
    const Names files = {"a", "b", "c", "d", "e"};
    // The index constants carry the letters of the names they point at, so a row reads like its
    // result: {b} then {d, true} gives b, c, d.
    const int a = 0, b = 1, c = 2, d = 3, e = 4;
    const struct {
        const char* what;
        std::vector<Step> steps;
        Names expected;
    } cases[] = {
        {"plain clicks replace", {{b}, {d}}, {"d"}},
        {"Ctrl adds, then removes", {{b}, {d, false, true}, {b, false, true}}, {"d"}},
        {"Ctrl on an empty selection adds", {{c, false, true}}, {"c"}},
        {"Shift without anchor appends", {{c, true}}, {"c"}},
        {"range from the anchor", {{b}, {d, true}}, {"b", "c", "d"}},
        {"after a range a Shift click starts a new anchor", {{b}, {d, true}, {a, true}},
         {"b", "c", "d", "a"}},
        {"a name can stand twice", {{b}, {d, true}, {c, true}}, {"b", "c", "d", "c"}},
        {"range in list order from either end", {{d}, {b, true}}, {"b", "c", "d"}},
        {"Shift with Ctrl does nothing", {{b}, {c, true, true}}, {"b"}},
        {"Shift with Ctrl on nothing", {{c, true, true}}, {}},
        {"Ctrl keeps the anchor", {{b}, {e, false, true}, {c, true}}, {"b", "c"}},
    };
    for (const auto& t : cases) {
        // A fresh state per row, because an anchor left by the row before would turn "Shift
        // without anchor" into a range.
        P::SelectionState state;
        EXPECT_EQ(clicks(t.steps, files, state), t.expected) << t.what;
    }
}

// Key events of other codes must leave both flags as they were, since the next click would
// otherwise be taken for a Shift or Ctrl click.
TEST(PickerSelection, KeysOtherThanShiftAndCtrlChangeNothing) {
    P::SelectionState state;
    P::KeyChange(state, 65, true);
    P::KeyChange(state, 18, true);
    EXPECT_FALSE(state.ShiftDown);
    EXPECT_FALSE(state.CtrlDown);
    P::KeyChange(state, P::kKeyCtrl, true);
    EXPECT_TRUE(state.CtrlDown);
    P::KeyChange(state, P::kKeyCtrl, false);
    EXPECT_FALSE(state.CtrlDown);
}

TEST(PickerSelection, ShortNamesAreNeverSelected) {
    // "ab.g" and "run" lose everything with their last four characters.
    const Names files = {P::LessExtension("a.geo"), P::LessExtension("ab.g"),
                         P::LessExtension("run.ge"), P::LessExtension("run")};
    // The cut is four characters whatever they are, with no search for a dot: "run.ge" becomes
    // "ru", and names of four characters or fewer become empty.
    EXPECT_EQ(files, (Names{"a", "", "ru", ""}));
    P::SelectionState state;
    EXPECT_EQ(clicks({{1}}, files, state), Names{});
    EXPECT_TRUE(state.AnchorSet) << "the click still sets the anchor";
    // Uses the state of the click before, whose anchor is entry 1. The range covers "", "ru" and
    // "", and the empty names drop out, which leaves "ru" alone.
    EXPECT_EQ(clicks({{3, true}}, files, state), Names{"ru"}) << "a range from entry 1 to 3";
}

TEST(PickerNames, PatternsAndSeparatedSpectraNames) {
    // The element pattern uses at most two characters of the batch name, so the q of "abq" is
    // lost, and asks for a 0 or 1 after them. The fit pattern below keeps all three. An empty
    // batch name gives a pattern without a prefix in both.
    EXPECT_EQ(P::ElemFilesPattern("abq"), "ab0*.dat; ab1*.dat");
    EXPECT_EQ(P::ElemFilesPattern("a"), "a0*.dat; a1*.dat");
    EXPECT_EQ(P::ElemFilesPattern(""), "*.dat");
    EXPECT_EQ(P::DataFitPattern("abq"), "abqf*.dat");
    EXPECT_EQ(P::DataFitPattern("ab"), "abf*.dat");
    EXPECT_EQ(P::DataFitPattern(""), "*f*.dat");

    // The name is built from the first three letters of the batch, an x, then two characters each
    // for sample and spectrum. From 100 on, the first of the two is a letter for the tens above
    // 100: 359 is 25 tens and 9, hence z9, and 100 is a0.
    Mod::BatchName = "abcd";
    const struct {
        std::int16_t sample;
        int spectrum;
        const char* name;
    } names[] = {
        {3, 12, "abcx0312.dat"},
        {12, 1, "abcx1201.dat"},
        {100, 5, "abcxa005.dat"},
        {359, 100, "abcxz9a0.dat"},
    };
    for (const auto& n : names) EXPECT_EQ(P::SepSpecName(n.sample, n.spectrum), n.name);
    // BatchName is global and this test has no fixture to restore it, so it is cleared by hand.
    Mod::BatchName.clear();

    // Two entries match without regard to case and the first in list order wins, even though the
    // later one is spelled exactly alike. As 0 is a valid place, -1 stands for not found.
    EXPECT_EQ(P::FindNoCase({"a.str", "SiO2.STR", "sio2.str"}, "sio2.str"), 1);
    EXPECT_EQ(P::FindNoCase({"SiO2.STR"}, "sio2.str"), 0) << "the first entry counts too";
    EXPECT_EQ(P::FindNoCase({"a.str"}, "b.str"), -1);
}

TEST(PickerNames, ChargeOfTheLastSpectrumWithThatFile) {
    Mod::SampleRec s;
    s.Spectra.resize(4);
    const char* files[] = {"x.dat", "y.dat", "x.dat", "x.dat"};
    const float charges[] = {1.5f, 2, 3, 9};
    for (int i = 0; i < 4; ++i) {
        s.Spectra[static_cast<std::size_t>(i)].DataFile = files[i];
        s.Spectra[static_cast<std::size_t>(i)].Charge = charges[i];
    }
    // Limits the search to three records although four exist: "x.dat" then gives 3 from the third
    // record, not 9 from the fourth and not 1.5 from the first. A file that is not found gives 0.
    s.NumSpectra = 3;  // the fourth record is not one of the sample's spectra
    EXPECT_FLOAT_EQ(P::SepSpecChargeOf(s, "x.dat"), 3);
    EXPECT_FLOAT_EQ(P::SepSpecChargeOf(s, "y.dat"), 2);
    EXPECT_FLOAT_EQ(P::SepSpecChargeOf(s, "X.dat"), 0) << "names compare exactly";
    EXPECT_FLOAT_EQ(P::SepSpecChargeOf(s, "z.dat"), 0);
}

// Gives each delivery test a current sample to write into, next to the recorded lists of the view.
class PickerDelivery : public festate_test::StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        // Samples are addressed by their number, so current sample 1 needs a vector of two
        // entries.
        Mod::Samples.resize(2);
        Mod::CurSample = 1;
    }
    Mod::SampleRec& sample() { return Mod::Samples[1]; }
    Names list(Mod::ListId id) const { return view.list(id).items; }
};

TEST_F(PickerDelivery, GeometriesAreAddedOnceEach) {
    view.listAdd(Mod::ListId::List2, "b");
    // The count has to agree with the one name already in List2, because delivery adds to it: 1 +
    // 3 new names gives 4. The flag is set so that its clearing can be seen.
    sample().NumGeoFiles = 1;
    sample().AllGeoAssociated = true;
    EXPECT_EQ(P::DeliverGeometries({"b", "c", "d", "c", "B"}), 3);
    EXPECT_EQ(list(Mod::ListId::List2), (Names{"b", "c", "d", "B"}))
        << "a name added in the same OK counts; case tells names apart";
    EXPECT_EQ(sample().NumGeoFiles, 4);
    EXPECT_FALSE(sample().AllGeoAssociated);

    sample().AllGeoAssociated = true;
    // With no new name the return value is 0 and neither the count nor the flag may move, so
    // pressing OK on known geometries does not undo a finished association.
    EXPECT_EQ(P::DeliverGeometries({"c", "d"}), 0);
    EXPECT_EQ(sample().NumGeoFiles, 4);
    EXPECT_TRUE(sample().AllGeoAssociated) << "nothing new, nothing cleared";
}

TEST_F(PickerDelivery, StructureOnlyWithASelection) {
    view.listAdd(Mod::ListId::List4, "old");
    sample().StructFile = "old";
    EXPECT_FALSE(P::DeliverStructure({}));
    EXPECT_EQ(list(Mod::ListId::List4), Names{"old"});
    EXPECT_EQ(sample().StructFile, "old");
    // A chosen structure replaces the entry in List4 instead of joining it, and the sample record
    // follows. An empty choice returns false and leaves both alone.
    EXPECT_TRUE(P::DeliverStructure({"SiO2"}));
    EXPECT_EQ(list(Mod::ListId::List4), Names{"SiO2"});
    EXPECT_EQ(sample().StructFile, "SiO2");
}

TEST_F(PickerDelivery, ProfileAndFitFilesUpToTheRecords) {
    Names many;
    for (int i = 0; i < 25; ++i) many.push_back("ab01010" + std::to_string(i) + ".dat");
    P::DeliverElemFiles(many);
    // ElemCurves takes 21 names, at places 0 to 20, so the last four of the 25 are dropped without
    // an error. An empty choice then sets the count back to 0.
    EXPECT_EQ(Mod::NumElemCurves, 21);
    EXPECT_EQ(Mod::ElemCurves[20].FileName, many[20]);
    P::DeliverElemFiles({});
    EXPECT_EQ(Mod::NumElemCurves, 0);

    // The bounds are inclusive, so this makes the three records 0, 1 and 2. The fourth name finds
    // no record, and the return value is the number stored, not the number offered.
    Mod::FitSpectra.ReDim(0, 2);
    EXPECT_EQ(P::DeliverFitFiles({"f1.dat", "f2.dat", "f3.dat", "f4.dat"}), 3);
    EXPECT_EQ(Mod::FitSpectra(2).FileName, "f3.dat");
    EXPECT_EQ(P::DeliverFitFiles({}), 0);
    EXPECT_EQ(Mod::FitSpectra(0).FileName, "f1.dat") << "an empty choice writes no name";
}

}  // namespace
