// The simple simulator's rules without a window: the engine-state machine and its captions,
// the charge links, the working copy taken from a profile record, and the copies over the
// user's files that keep their originals.

#include <gtest/gtest.h>

#include "frontend/platform/files.hpp"
#include "frontend/simulation/simple_sim.hpp"
#include "frontend/simulation/tests/sim_fixture.hpp"

namespace {

namespace S = Simulation;

// Codes -1 and -2 are the commands that lead to states 1 and 2. Codes outside -3 to 4, here 7 and
// -4, have an empty word and tooltip, but the caption keeps its fixed beginning.
TEST(SimpleSimState, EveryCodeHasItsWordAndTooltip) {
    struct Case {
        std::int16_t code;
        const char* word;
        const char* tip;
    };
    const Case cases[] = {
        {0, "not running", "QVR is not running"},
        {1, "initialising", "QVR is initialising its internal arrays:  this may take many seconds"},
        {2, "running", "QVR has initialised its internal arrays and is running a new simulation "},
        {3, "waiting",
         "QVR has initialised its internal arrays and is waiting for instructions to simulate "
         "again"},
        {4, "terminated", "QVR has been given the command to terminate"},
        {-1, "commanded to initialise",
         "QVR is commanded to initialise its internal arrays:  this may take many seconds"},
        {-2, "commanded to run",
         "QVR has initialised its internal arrays and is is commanded to run a new simulation "},
        {-3, "exited in error", "QVR has found some problem and has exited prematurely"},
        {7, "", ""},
        {-4, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S::Frame3Caption(c.code), std::string("QVR Controller : QVR state is ") + c.word)
            << c.code;
        EXPECT_EQ(S::Frame3TTT(c.code), c.tip) << c.code;
    }
}

// The number of running engines is looked at first: with none, even a new report cannot save a
// working state from -3. With at least one, a new report gives 3 whatever the state was; without
// one, -1 becomes 1, -2 becomes 2 and -3 becomes 3.
TEST(SimpleSimState, TheCheckMovesTheStateByEngineAndReport) {
    struct Case {
        std::int16_t before;
        std::int16_t engines;
        bool changed;
        std::int16_t after;
    };
    const Case cases[] = {
        // The engine vanished while it worked or before it obeyed a command.
        {1, 0, false, -3}, {-1, 0, false, -3}, {2, 0, true, -3}, {-2, 0, false, -3},
        // It was not working: simply not running.
        {0, 0, false, 0}, {3, 0, true, 0}, {4, 0, false, 0}, {-3, 0, false, 0},
        // Running, no new report: a command counts as obeyed.
        {-1, 1, false, 1}, {-2, 1, false, 2}, {3, 1, false, 3}, {-3, 2, false, 3},
        // Running with a new report: a simulation has finished.
        {-2, 1, true, 3}, {0, 1, true, 3}, {1, 1, true, 3}, {4, 1, true, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S::CheckedState(c.before, c.engines, c.changed), c.after)
            << c.before << " " << c.engines << " " << c.changed;
    // Only 0, 1 and 4 make a stop end the process. The commanded states -1 and -2 do not, although
    // -1 leads to 1, which does.
    for (std::int16_t s : {0, 1, 4}) EXPECT_TRUE(S::StopEndsProcess(s)) << s;
    for (std::int16_t s : {2, 3, -1, -2, -3}) EXPECT_FALSE(S::StopEndsProcess(s)) << s;
}

TEST(SimpleSimState, ChargeLinksFollowTheBrackets) {
    Mod::SampleRec sample;
    const char* const links[] = {"(", "<", "[", "{", " ", ""};
    for (const char* l : links) {
        Mod::SpectrumRec s;
        s.LinkChar = l;
        sample.Spectra.push_back(s);
    }
    sample.NumSpectra = 6;
    // Entries run from 0 to NumSpectra, each for the record of the same index: "(", "<" and "["
    // give 1, while "{", a blank and no character give 0. Entry 6 lies past the six records and is
    // 0 too.
    const std::vector<float> expected = {1, 1, 1, 0, 0, 0, 0};
    EXPECT_EQ(S::ChargeLinkFactors(sample), expected);
    // Fewer records than spectra: the missing ones count as unlinked.
    sample.NumSpectra = 8;
    // Entries 0 to 8 make nine, so the result's size follows NumSpectra and not the number of
    // records. A default record still gives entry 0.
    EXPECT_EQ(S::ChargeLinkFactors(sample).size(), 9u);
    EXPECT_EQ(S::ChargeLinkFactors(Mod::SampleRec{}), std::vector<float>{0});
}

TEST(SimpleSimEditorTexts, DecimalsAndInclusionTexts) {
    EXPECT_EQ(S::DecimalsFormat(0), "#0");
    // A negative number of decimals is taken as none.
    EXPECT_EQ(S::DecimalsFormat(-2), "#0");
    EXPECT_EQ(S::DecimalsFormat(2), "#0.00");
    struct Case {
        float v;
        int n;
        const char* text;
    };
    // The number is rounded to n decimals and then loses its trailing zeros and a bare point: 0.04
    // at one decimal is "0", 2.5 at three stays "2.5". Halves go away from zero, -1.25 to "-1.3".
    // The zero before the point stays, unlike in CanonicalEntry.
    const Case cases[] = {{0.04f, 1, "0"},   {2.5f, 3, "2.5"},    {12.6f, 0, "13"},
                          {0.0f, 2, "0"},    {33.333f, 2, "33.33"}, {-1.25f, 1, "-1.3"},
                          {100.0f, 2, "100"}, {0.125f, 3, "0.125"}};
    for (const Case& c : cases) EXPECT_EQ(S::DecimalsText(c.v, c.n), c.text) << c.v << " " << c.n;
    EXPECT_EQ(S::InclusionText(1, "Voids"), "Spherical inclusions (Voids)");
    EXPECT_EQ(S::InclusionText(2, "Si"), "Cylindrical inclusions (Si)");
    EXPECT_EQ(S::InclusionText(0, ""), "No inclusions");
    // An unknown kind gives no word, but the material still follows in its brackets.
    EXPECT_EQ(S::InclusionText(7, "x"), " (x)");
}

// The text is rewritten in place, number by number, and the result tells whether what was typed
// already had that form. Extra blanks are removed without refusal ("  2   3 "), but "1.50" and
// "0.5" are refused for their spelling alone. "3x" keeps its leading 3, a word without a number
// becomes 0, and an empty text stays empty and is accepted.
TEST(SimpleSimEditorTexts, TypedTextsAreAcceptedOnlyInTheirCanonicalForm) {
    struct Case {
        const char* typed;
        const char* shown;
        bool accepted;
    };
    const Case cases[] = {
        {"1.5", "1.5", true},   {"1.50", "1.5", false}, {"abc", "0", false},
        {"0", "0", true},       {"", "", true},         {"  2   3 ", "2 3", true},
        {"0.5", ".5", false},   {".5", ".5", true},     {"2 3x 4", "2 3 4", false},
        {"1e3", "1000", false}, {"-7", "-7", true},
        // The form shown keeps every digit the single needs.
        {"123456.789", "123456.79", false}, {"123456.79", "123456.79", true},
        {"1.23456e-6", "1.23456E-06", false}, {"16777215", "1.6777215E+07", false},
    };
    for (const Case& c : cases) {
        std::string text = c.typed;
        EXPECT_EQ(S::CanonicalEntry(text), c.accepted) << c.typed;
        EXPECT_EQ(text, c.shown) << c.typed;
    }
}

// The warning starts at half the limit and the entry is refused at the whole of it. In percent, 49
// of 200 stores 98 silently, 50 stores 100 with a warning, and 100 stores nothing and offers "50".
// Model 6 stores the typed number itself, so there 0.5 warns and 1 is refused in favour of ".5".
TEST(SimpleSimEditorTexts, RoughnessEntryAgainstItsLimit) {
    struct Case {
        float typed;
        int model;
        bool warn, store;
        float value;
        const char* replacement;
    };
    // A layer of 200 TFU: percent of it, or the density variation itself for model 6.
    const Case cases[] = {
        {49, 2, false, true, 98, ""}, {50, 2, true, true, 100, ""}, {100, 2, true, false, 0, "50"},
        {120, 1, true, false, 0, "50"}, {0.5f, 6, true, true, 0.5f, ""},
        {0.3f, 6, false, true, 0.3f, ""}, {1, 6, true, false, 0, ".5"},
    };
    for (const Case& c : cases) {
        const S::RoughnessEntry e = S::RoughnessEntryOf(c.typed, c.model, 200);
        EXPECT_EQ(e.warn, c.warn) << c.typed;
        EXPECT_EQ(e.store, c.store) << c.typed;
        EXPECT_FLOAT_EQ(e.value, c.value) << c.typed;
        EXPECT_EQ(e.replacement, c.replacement) << c.typed;
    }
}

TEST(SimpleSimEditorTexts, CompositionsFlagsAndLayerCounts) {
    // The list always has the asked length: missing items become 0 and surplus ones are dropped.
    EXPECT_EQ(S::CompositionItems("2 3", 3), (std::vector<float>{2, 3, 0}));
    EXPECT_EQ(S::CompositionItems("2 3 4 5", 3), (std::vector<float>{2, 3, 4}));
    EXPECT_EQ(S::CompositionItems("", 2), (std::vector<float>{0, 0}));
    std::string rebuilt;
    // Only the last item, the inclusions, turns from percent into a fraction, 25 into .25. The
    // number of items must match exactly; one too few or too many is refused.
    EXPECT_TRUE(S::PercentWithInclusions("60 40 25", 3, rebuilt));
    EXPECT_EQ(rebuilt, "60 40 .25");
    EXPECT_FALSE(S::PercentWithInclusions("60 40", 3, rebuilt));
    EXPECT_FALSE(S::PercentWithInclusions("60 40 25 5", 3, rebuilt));
    struct Flag {
        // For 0 and 1 this is a plain switch. In between, 1.5 + 1 = 2.5 rounds to 2 and gives 0,
        // while 1.6 + 1 = 2.6 rounds to 3 and gives 1.
        float before, after;
    };
    // (v + 1) rounded with halves to the even neighbour, modulo 2.
    for (const Flag f : {Flag{0.4f, 1}, Flag{1.6f, 1}, Flag{1.5f, 0}, Flag{0, 1}, Flag{1, 0},
                         Flag{0.5f, 0}, Flag{2, 1}})
        EXPECT_EQ(S::ToggledFlag(f.before), f.after) << f.before;
    // The fraction is cut off, not rounded, and the result is held between 1 and the number of
    // layers.
    EXPECT_EQ(S::SurfaceLayers(0, 3), 1);
    EXPECT_EQ(S::SurfaceLayers(2.7f, 3), 2);
    EXPECT_EQ(S::SurfaceLayers(9, 3), 3);
}

TEST(SimpleSimEditorTexts, TheRoughnessColumnFollowsTheRecordsFlags) {
    Mod::PRFrec rec;
    rec.numLE = 3;
    // -1 stands for no roughness column. In the record's flags, by contrast, -1 means set.
    EXPECT_EQ(S::RoughnessColumn(rec), -1);
    rec.roughFL = -1;
    // With or without the roughness-fit column after it, the roughness is column N + 1.
    for (std::int16_t fit : {0, -1}) {
        rec.roughVarFL = fit;
        EXPECT_EQ(S::RoughnessColumn(rec), 4) << fit;
    }
    // The inclusion column comes before the roughness and moves it on by one: 3 + 1 + 1 = 5.
    rec.inclFL = -1;
    EXPECT_EQ(S::RoughnessColumn(rec), 5);
}

TEST(SimpleSimLayers, CopiesAndDeletionsMoveTheRows) {
    // Rows 1..3 hold 100, 200, 300 in column 0 and 1, 2, 3 in column 1.
    const auto matrix = [] {
        // The arguments are upper bounds, so there is also a row 0, which is not a layer.
        vb::Array2D<float> v(3, 1);
        for (int r = 1; r <= 3; ++r) {
            v(r, 0) = 100.0f * r;
            v(r, 1) = static_cast<float>(r);
        }
        return v;
    };
    // Reads up to the array's own bound, so comparing the result checks the number of rows as well
    // as their values.
    const auto column = [](const vb::Array2D<float>& v, int j) {
        std::vector<float> c;
        for (int r = 1; r <= v.UBound(1); ++r) c.push_back(v(r, j));
        return c;
    };
    // Row p is copied to position at, and the rows from there on move down by one. p counts as
    // before the insertion: copying 3 to 1 puts 300 on top although the source row itself ends up
    // as row 4. Position 4, one past the last layer, appends.
    struct Copy {
        int p, at;
        std::vector<float> thicknesses;
    };
    const Copy copies[] = {{2, 2, {100, 200, 200, 300}}, {2, 3, {100, 200, 200, 300}},
                           {3, 4, {100, 200, 300, 300}}, {1, 1, {100, 100, 200, 300}},
                           {3, 1, {300, 100, 200, 300}}};
    for (const Copy& c : copies) {
        vb::Array2D<float> v = matrix();
        ASSERT_TRUE(S::CopyLayerRow(v, 3, 1, c.p, c.at)) << c.p << " " << c.at;
        EXPECT_EQ(column(v, 0), c.thicknesses) << c.p << " " << c.at;
        // Column 1 held each row's own number, so it shows that the whole row was copied and not
        // just its thickness.
        EXPECT_EQ(v(c.at, 1), static_cast<float>(c.p));
    }
    vb::Array2D<float> v = matrix();
    // A source row that does not exist or a negative position is refused, and the array keeps its
    // three rows.
    EXPECT_FALSE(S::CopyLayerRow(v, 3, 1, 5, 1));
    EXPECT_FALSE(S::CopyLayerRow(v, 3, 1, 1, -1));
    EXPECT_EQ(v.UBound(1), 3);
    ASSERT_TRUE(S::DeleteLayerRow(v, 3, 1, 1));
    EXPECT_EQ(column(v, 0), (std::vector<float>{200, 300}));
    // The layer count passed in must follow each deletion. Of the rows left, 200 and 300, the
    // second goes, and the survivor is the former row 2.
    ASSERT_TRUE(S::DeleteLayerRow(v, 2, 1, 2));
    EXPECT_EQ(column(v, 1), (std::vector<float>{2}));
    EXPECT_FALSE(S::DeleteLayerRow(v, 1, 1, 1)) << "the last layer stays";
}

TEST(SimpleSimCharges, AChangedChargeRunsDownTheLinkedSpectra) {
    using L = S::ChargeLink;
    struct Case {
        const char* name;
        // Each entry gives the charge, the spectrum it is linked to (counted from 1, 0 for none)
        // and 1 or 0 for whether the charge follows that link.
        std::vector<L> spectra;
        std::vector<float> after;
    };
    // Spectrum 1 at 5 uC is set to 10.
    const Case cases[] = {
        {"( to 1", {{5, 0, 0}, {4, 1, 1}}, {10, 8}},
        {"{ to 1", {{5, 0, 0}, {4, 1, 0}}, {10, 4}},
        {"( and [ to 1", {{5, 0, 0}, {4, 1, 1}, {6, 1, 1}}, {10, 8, 12}},
        {"( to 1, ( to 2", {{5, 0, 0}, {4, 1, 1}, {2, 2, 1}}, {10, 8, 4}},
        {"old charge 0", {{0, 0, 0}, {4, 1, 1}}, {10, 4}},
        {"not linked", {{5, 0, 0}, {4, 0, 1}}, {10, 4}},
    };
    // Taken by value, because ChainCharges changes the spectra in place. The index it is given
    // counts from 0, unlike the links. Going from 5 to 10 doubles 4 to 8, and that change in turn
    // doubles 2 to 4 in the spectrum linked to 2. An old charge of 0 gives no ratio, so the linked
    // one stays at 4.
    for (Case c : cases) {
        S::ChainCharges(c.spectra, 0, 10);
        std::vector<float> got;
        for (const L& s : c.spectra) got.push_back(s.charge);
        EXPECT_EQ(got, c.after) << c.name;
    }
    // The ratio of charges linked by "(" stays what it was.
    std::vector<L> s = {{5, 0, 0}, {4, 1, 1}, {2, 2, 1}};
    // The result lists the changed spectra by index from 0, the edited one included. 4 to 6 is a
    // factor of 1.5, so the third goes from 2 to 3; spectrum 1 keeps its 5, since changes do not
    // run up the links.
    EXPECT_EQ(S::ChainCharges(s, 1, 6), (std::vector<int>{1, 2}));
    EXPECT_FLOAT_EQ(s[2].charge / s[1].charge, 0.5f);
    EXPECT_EQ(s[0].charge, 5);
}

class SimpleSimFiles : public sim_test::SimTest {};

TEST_F(SimpleSimFiles, TheFirstCopyOverAFileKeepsItsOriginal) {
    write("abcS01.str", "best fit\n");
    write("abc.STR", "mine\n");
    // The same set goes into every call, so that an original is saved once per target. A second
    // saving would put the first best fit over the user's own file in the .bak.
    std::set<std::string> backed;
    EXPECT_EQ(S::CopyKeepingOriginal("abc.str", "abcS01.str", backed), "");
    // The file the name means without regard to case is the one replaced.
    EXPECT_EQ(read("abc.STR"), "best fit\n");
    // A new file under the lower-case name would leave two files that differ only in case.
    EXPECT_FALSE(exists("abc.str"));
    EXPECT_EQ(read("abc.STR.bak"), "mine\n");
    // A second copy keeps the first original.
    write("abcS01.str", "better fit\n");
    EXPECT_EQ(S::CopyKeepingOriginal("abc.str", "abcS01.str", backed), "");
    EXPECT_EQ(read("abc.STR"), "better fit\n");
    EXPECT_EQ(read("abc.STR.bak"), "mine\n");
    // No best-fit file: nothing copied, nothing lost.
    EXPECT_EQ(S::CopyKeepingOriginal("abc170.geo", "abcG0101.geo", backed), "");
    EXPECT_FALSE(exists("abc170.geo"));
    // A target not there before has no original to keep.
    write("abcG0101.geo", "geometry\n");
    // The empty text means no error; the call above gave it too, when there was no source file to
    // copy.
    EXPECT_EQ(S::CopyKeepingOriginal("abc170.geo", "abcG0101.geo", backed), "");
    EXPECT_EQ(read("abc170.geo"), "geometry\n");
    EXPECT_FALSE(exists("abc170.geo.bak"));
}

TEST_F(SimpleSimFiles, TheReportTimeIsTheFilesStampInNanoseconds) {
    // A missing file has time 0 and is no error.
    EXPECT_EQ(S::ReportTime("abc01.res"), 0);
    const std::string path = write("abc01.res", "");
    ASSERT_TRUE(platform::setFileTime(path, 1'700'000'000'123'456'789LL));
    // The name is matched without regard to case. Equality to the last digit needs whole numbers
    // throughout: at this size a double steps by 256 ns.
    EXPECT_EQ(S::ReportTime("ABC01.RES"), 1'700'000'000'123'456'789LL);
}

TEST_F(SimpleSimFiles, TheWorkingCopyHasTheRecordsShape) {
    Mod::PRFrec rec;
    rec.numLayers = 2;
    rec.numLE = 3;
    rec.roughFL = -1;
    // A record read with one column fewer than its flags ask for: the missing column is 0.
    rec.Values.ReDim(2, 3);
    for (int r = 0; r <= 2; ++r)
        for (int j = 0; j <= 3; ++j) rec.Values(r, j) = static_cast<float>(10 * r + j);
    // The shape comes from the flags, not from the array: three elements and the roughness make
    // column 4, which Values does not have yet.
    S::TakeWorkingCopy(rec);
    const S::SimpleSimProfile& p = S::simpleSimProfile();
    EXPECT_EQ(p.numLayers, 2);
    EXPECT_EQ(p.numLEcols, 3);
    EXPECT_EQ(p.numCols, 4);
    ASSERT_TRUE(p.LayerValues.contains(2, 4));
    // Rows end at numLayers, 2; only the columns were widened.
    EXPECT_FALSE(p.LayerValues.contains(3, 0));
    // 10 * 2 + 3 = 23: the values already there survive the widening.
    EXPECT_EQ(p.LayerValues(2, 3), 23.0f);
    EXPECT_EQ(p.LayerValues(2, 4), 0.0f);
    // The record passed in is widened as well, not only the working copy.
    EXPECT_TRUE(rec.Values.contains(2, 4));
}

}  // namespace
