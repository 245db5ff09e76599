// The uncertainty profiles: their file names, the reader on hand-made files in the engine's
// layout (four numbers a line), the read error and its box, the automatic y maximum, the
// list of a window and the depths carried into the unit shown.

#include "frontend/plots/mcmc_profiles.hpp"

#include "frontend/main/shared_state.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/best_structure.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/structure_record.hpp"

namespace {

using festate_test::StateTest;
using Mod::StructRoISide;

// Writes small profile files into the test's data folder and reads them back through Readmcmc and
// BuildMcmcList. Readmcmc fills the entry of McmcProfiles at index McmcCount without raising the
// count; BuildMcmcList looks for one file per element, reads those it finds and sets the count.
// The side argument picks the window, and with it the Y range that may change and the title of an
// error box. All of this is global state, so SetUp gives each test a known start and tests that
// call the reader repeatedly set the count back themselves.
class McmcProfiles : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        Mod::FilePath = data;
        Mod::BatchName = "ab";
        Mod::CurSample = 1;
        Mod::McmcCount = 0;
        // Positive maxima count as set by hand, so reading a file leaves them alone unless a test
        // puts in a negative one.
        Mod::StructRange.Ymax = 100;
        Mod::StructRERange.Ymax = 100;
    }
    // Fills the logical and the real element list. Both count from 1, so entry i of a vector goes
    // to index i + 1 and index 0 stays unused.
    static void elements(const std::vector<std::string>& logical, const std::vector<std::string>& real) {
        Mod::STRfile.LEcount = static_cast<std::int16_t>(logical.size());
        Mod::LEtable.ReDim(0, 21);
        for (std::size_t i = 0; i < logical.size(); ++i) {
            Mod::LEtable(static_cast<int>(i) + 1).Formula = logical[i];
            // A formula of more than one element stands for a molecule of the list.
            Mod::LEtable(static_cast<int>(i) + 1).MolIndex = logical[i].size() > 2 ? 1 : -1;
        }
        Mod::ElementList.Nelts = static_cast<std::int16_t>(real.size());
        Mod::ElementList.Names.ReDim(0, 21);
        for (std::size_t i = 0; i < real.size(); ++i) Mod::ElementList.Names(static_cast<int>(i) + 1) = real[i];
    }
};

TEST_F(McmcProfiles, FileNamesCarryTheSampleCodeAndTwoDigitElement) {
    // Sample and element take two characters each. From 100 on the tens become a letter: 105 is
    // ten tens and 5, written "a5".
    const struct {
        int sample, element;
        const char* name;
    } cases[] = {{3, 2, "mcmc0302.dat"}, {105, 2, "mcmca502.dat"}, {3, 12, "mcmc0312.dat"}, {1, 1, "mcmc0101.dat"},
                 {42, 20, "mcmc4220.dat"}};
    for (const auto& c : cases) EXPECT_EQ(Mod::McmcFileName(c.sample, c.element), c.name) << c.sample << " " << c.element;
}

TEST_F(McmcProfiles, ReaderSplitsEachLineIntoDepthMeanLowerUpper) {
    const struct {
        const char* text;
        // The index of the last point, counted from 0, so a file of one line gives 0.
        int lastPoint;
        std::vector<float> depth, mean, lower, upper;
    } cases[] = {
        // the engine's layout: exponent notation, each number followed by a blank
        {"1.000000E+01 5.000000E+01 4.500000E+01 5.500000E+01 \n2.000000E+01 4.000000E+01 3.000000E+01 5.000000E+01 \n",
         1, {10, 20}, {50, 40}, {45, 30}, {55, 50}},
        // two items: the mean stands for both bounds
        {"10 5\n", 0, {10}, {5}, {5}, {5}},
        // items after the fourth are ignored; surrounding blanks are trimmed
        {"  10 5 4 6 99 98  \n20 7 6 8\n30 9 8 10\n", 2, {10, 20, 30}, {5, 7, 9}, {4, 6, 8}, {6, 8, 10}},
        // a number is the leading number of its item, 0 when there is none
        {"10 5x 4 abc\n", 0, {10}, {5}, {4}, {0}},
    };
    for (const auto& c : cases) {
        write("mcmc0101.dat", c.text);
        // The reader writes to the slot the count names, so this keeps each case in slot 0, where
        // the checks look.
        Mod::McmcCount = 0;
        EXPECT_TRUE(Mod::Readmcmc("mcmc0101.dat", StructRoISide::Logical)) << c.text;
        const Mod::McmcProfileRec& p = Mod::McmcProfiles[0];
        EXPECT_EQ(p.LastPoint, c.lastPoint) << c.text;
        // Stops the test if the number of points is wrong, since the loop below indexes the
        // vectors by it.
        ASSERT_EQ(p.points(), c.lastPoint + 1) << c.text;
        for (int i = 0; i <= c.lastPoint; ++i) {
            const auto k = static_cast<std::size_t>(i);
            EXPECT_FLOAT_EQ(p.Depth[k], c.depth[k]) << c.text << " point " << i;
            EXPECT_FLOAT_EQ(p.Mean[k], c.mean[k]) << c.text << " point " << i;
            EXPECT_FLOAT_EQ(p.Lower[k], c.lower[k]) << c.text << " point " << i;
            EXPECT_FLOAT_EQ(p.Upper[k], c.upper[k]) << c.text << " point " << i;
        }
        EXPECT_EQ(Mod::McmcCount, 0) << "the reader leaves the count to the list";
    }
}

TEST_F(McmcProfiles, ALineOfOneItemIsAFormatErrorThatKeepsThePointsBeforeIt) {
    // The third line holds a single item. Reading stops there, so the well-formed fourth line is
    // not taken and the last point is 1.
    write("mcmc0302.dat", "10 5 4 6\n20 7 6 8\n30\n40 1 1 1\n");
    // The same file gives the same points for both windows; only the title of the box differs.
    for (StructRoISide side : {StructRoISide::Logical, StructRoISide::Real}) {
        dialogs.answerBox(vb::vbOK, "Error reading file mcmc0302.dat (Cancel to silence this message)");
        Mod::McmcCount = 0;
        EXPECT_FALSE(Mod::Readmcmc("mcmc0302.dat", side));
        ASSERT_FALSE(dialogs.boxes.empty());
        EXPECT_EQ(dialogs.boxes.back().title, side == StructRoISide::Logical ? "PlotStructure.ReadMCMC file format error"
                                                                              : "PlotStructureRE.ReadMCMC file format error");
        EXPECT_EQ(dialogs.boxes.back().style, vb::vbOKCancel + vb::vbExclamation);
        EXPECT_EQ(Mod::McmcProfiles[0].LastPoint, 1);
        EXPECT_EQ(Mod::McmcProfiles[0].points(), 2);
        // Answering OK leaves the warnings on, so the next error is shown too.
        EXPECT_TRUE(Mod::WarningsShown);
    }
    // Cancel silences the following errors.
    dialogs.answerBox(vb::vbCancel);
    EXPECT_FALSE(Mod::Readmcmc("mcmc0302.dat", StructRoISide::Logical));
    EXPECT_FALSE(Mod::WarningsShown);
    // The number of boxes so far: the next read must fail as before, but without adding a box.
    const std::size_t shown = dialogs.boxes.size();
    EXPECT_FALSE(Mod::Readmcmc("mcmc0302.dat", StructRoISide::Logical));
    EXPECT_EQ(dialogs.boxes.size(), shown);
}

TEST_F(McmcProfiles, AFullListReadsNothing) {
    write("mcmc0101.dat", "10 5 4 6\n20 7 6 8\n");
    // Emptied beforehand, so that any point found in the last slot must come from this read.
    Mod::McmcProfiles[20] = {};
    // Slots 0 to 20 are taken at a count of 21. The read then reports success although it stores
    // nothing.
    Mod::McmcCount = 21;
    EXPECT_TRUE(Mod::Readmcmc("mcmc0101.dat", StructRoISide::Logical));
    EXPECT_TRUE(Mod::McmcProfiles[20].Mean.empty());
    // An empty file name gives true as well, here with the list still full.
    EXPECT_TRUE(Mod::Readmcmc("", StructRoISide::Logical));
}

TEST_F(McmcProfiles, AnAutomaticYMaximumRisesToTheLargestUpperBound) {
    // The largest upper bound, 42.5, belongs to the middle point, so looking at the first or last
    // point alone would not find it.
    write("mcmc0101.dat", "10 30 20 40\n20 35 27.5 42.5\n30 10 5 15\n");
    const struct {
        // A negative maximum marks the range as automatic, whatever its size: -1.1 and -50 both
        // become 42.5. Zero and positive values are kept, even 100, which lies above the data.
        float before, after;
        bool boxShown;
    } cases[] = {{-1.1f, 42.5f, true}, {100, 100, false}, {0, 0, false}, {-50, 42.5f, true}, {50, 50, false}};
    for (const auto& c : cases) {
        Mod::McmcCount = 0;
        Mod::StructRange.Ymax = c.before;
        Mod::StructRERange.Ymax = 7;
        // The text shows whether the box was written: it has to change only when the maximum does.
        std::string box = "unchanged";
        EXPECT_TRUE(Mod::Readmcmc("mcmc0101.dat", StructRoISide::Logical, &box));
        EXPECT_FLOAT_EQ(Mod::StructRange.Ymax, c.after) << c.before;
        EXPECT_EQ(box, c.boxShown ? "42.5" : "unchanged") << c.before;
        EXPECT_FLOAT_EQ(Mod::StructRERange.Ymax, 7) << "the other window's range";
    }
}

TEST_F(McmcProfiles, TheListTakesTheFilesThatExistInTheSlotsAfterTheCurves) {
    elements({"Au", "SiO2", "Si"}, {"Au", "Si", "O"});
    write("mcmc0101.dat", "10 5 4 6\n20 7 6 8\n");
    // Element 2 has no file. The third element keeps the number 03 in its file name but moves up
    // to the second place in the list.
    write("mcmc0103.dat", "10 1 0 2\n20 3 2 4\n30 3 2 4\n");
    // All styles are switched off first, so any slot found shown was switched on by the list.
    for (int s = 0; s <= Mod::StructStyles.UBound(); ++s) Mod::StructStyles(s).Shown = false;
    // Three element curves take slots 0 to 2, so the two profiles get slots 3 and 4.
    Mod::BuildMcmcList(StructRoISide::Logical, 3);
    ASSERT_EQ(Mod::McmcCount, 2);
    EXPECT_EQ(Mod::McmcProfiles[0].Name, "mcmcAu");
    EXPECT_EQ(Mod::McmcProfiles[1].Name, "mcmcSi");
    EXPECT_EQ(Mod::McmcProfiles[0].LastPoint, 1);
    EXPECT_EQ(Mod::McmcProfiles[1].LastPoint, 2);
    for (int s = 0; s <= 6; ++s) EXPECT_EQ(Mod::StructStyles(s).Shown, s == 3 || s == 4) << "slot " << s;

    // Another sample without files, or no batch at all: an empty list.
    Mod::CurSample = 2;
    Mod::BuildMcmcList(StructRoISide::Logical, 3);
    EXPECT_EQ(Mod::McmcCount, 0);
    Mod::CurSample = 1;
    // Sample 1 has its files again, so the empty list can only come from the missing batch name.
    Mod::BatchName.clear();
    Mod::BuildMcmcList(StructRoISide::Logical, 3);
    EXPECT_EQ(Mod::McmcCount, 0);
}

TEST_F(McmcProfiles, TheRealElementListNeedsOneRealElementPerLogicalOne) {
    write("mcmc0101.dat", "10 5 4 6\n20 7 6 8\n");
    write("mcmc0102.dat", "10 5 4 6\n20 7 6 8\n");
    // The first row has equal lists and keeps both profiles. In the other two the logical window
    // still finds its two files, but the real elements do not match the logical ones one by one,
    // so their window gets none.
    const struct {
        std::vector<std::string> logical, real;
        int logicalCount, realCount;
    } cases[] = {
        {{"Au", "Si"}, {"Au", "Si"}, 2, 2},
        {{"Au", "Si"}, {"Si", "Au"}, 2, 0},          // another order
        {{"SiO2", "TiN"}, {"Si", "O", "Ti", "N"}, 2, 0},  // two molecules
    };
    for (const auto& c : cases) {
        elements(c.logical, c.real);
        Mod::BuildMcmcList(StructRoISide::Logical, static_cast<int>(c.logical.size()));
        EXPECT_EQ(Mod::McmcCount, c.logicalCount) << c.logical[0];
        // Follows directly on the logical list, so a count of 0 also shows that building starts
        // afresh and does not keep the two entries from before.
        Mod::BuildMcmcList(StructRoISide::Real, static_cast<int>(c.real.size()));
        EXPECT_EQ(Mod::McmcCount, c.realCount) << c.logical[0];
    }
}

TEST_F(McmcProfiles, DepthsAreCarriedThroughTheTableColumns) {
    Mod::DepthProfileTable t;
    // The last row's index, so the three depths of each column are all in use.
    t.LastPoint = 2;
    t.Depth[0] = {0, 1000, 3000};
    t.Depth[1] = {0, 50, 90};
    t.Depth[2] = {0, 200, 400};
    // The depth is placed between two rows of the first column and carried to the same place in
    // column unit - 1. For 2000, halfway from 1000 to 3000, unit 3 gives halfway from 200 to 400,
    // which is 300, and unit 2 gives 70 between 50 and 90. Unit 1 returns the depth itself.
    const struct {
        double depth;
        int unit;
        double expected;
    } cases[] = {{1000, 1, 1000}, {1000, 3, 200}, {500, 3, 100}, {2000, 3, 300}, {2000, 2, 70}, {0, 2, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(Mod::McmcDepthInUnit(c.depth, t, c.unit), c.expected, 1e-9) << c.depth << " unit " << c.unit;
}

}  // namespace
