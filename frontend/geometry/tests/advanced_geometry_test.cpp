// The advanced geometry window's own logic: the check of two-column cross-section files, the
// stopping exceptions, the stopping factors, the key filter and the layouts by syntax.

#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/geometry/advanced_geometry.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "geometry_fixture.hpp"

namespace {

using namespace Mod;

// Fixture with three elements, Au, Si and O as numbers 1 to 3, and a freshly initialised Geometry.
// EBSFilePath outlives a test, so it is cleared before and after each one; a folder left in it
// would change where the next test looks for bare file names.
class AdvancedGeometryTest : public geometry_test::GeometryTest {
  protected:
    void SetUp() override {
        GeometryTest::SetUp();
        setElements({"Au", "Si", "O"});
        InitGeometry(Geometry);
        EBSFilePath.clear();
    }
    void TearDown() override {
        EBSFilePath.clear();
        GeometryTest::TearDown();
    }
};

TEST_F(AdvancedGeometryTest, TwoColumnFilesAreCheckedLineByLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"100 1.2\n200 1.1\n300 1.5\n",
         "x.txt checks OK. There are  3 lines, energies from  100 to  300 keV,  and values "
         "relative to Rutherford between  1.1 and  1.5"},
        {"100\t1.2\r\n200\t0.9\r\n", "x.txt checks OK. There are  2 lines, energies from  100 to  "
                                     "200 keV,  and values relative to Rutherford between  .9 and "
                                     " 1.2"},
        {"0 1.2\n200 1.1\n", "Problem at line number  1.  Energy must increase monotonically."},
        {"100 1.2\n100 1.1\n", "Problem at line number  2.  Energy must increase monotonically."},
        {"E sigma\n100 1.2\n",
         "Energy E keV or non-R cross-section sigma is not numeric:  Line number is  1"},
        {"100 1.2\n200 -1\n", "Non-R crossection -1 should not be negative:  Line number is  2"},
        {"", "x.txt checks OK. There are  0 lines, energies from  0 to  0 keV,  and values "
             "relative to Rutherford between  0 and  0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write("x.txt", c.text);
        EXPECT_EQ(CheckTwoColumnNonRFile("x.txt"), c.message);
    }
}

TEST_F(AdvancedGeometryTest, TheCheckLooksForABareNameInTheCrossSectionFolder) {
    std::filesystem::create_directories(std::filesystem::path(data) / "ebs");
    write("ebs/Si.txt", "500 1\n600 2\n");
    // With EBSFilePath empty the ebs folder is not searched, although the file is there.
    EXPECT_EQ(CheckTwoColumnNonRFile("Si.txt"), "File Si.txt appears not to exist.");
    EBSFilePath = "ebs/";
    // The name is matched without regard to case, and the message repeats it as typed. The first
    // 16 characters are exactly "si.TXT checks OK", so the line count and ranges are left out of
    // the comparison.
    EXPECT_EQ(CheckTwoColumnNonRFile("si.TXT").substr(0, 16), "si.TXT checks OK");
    EXPECT_EQ(CheckTwoColumnNonRFile("none.txt"), "File ebs/none.txt appears not to exist.");
}

TEST_F(AdvancedGeometryTest, RemovingExceptionsMovesOnlyTheirThreeFields) {
    const char* rows[][3] = {{"SR03", "4He", "Si"}, {"MSTAR", "4He", "O"}, {"ZBL00", "1H", "Au"}};
    for (int k = 1; k <= 3; ++k) {
        AdvGeomElements(k).StopTable = rows[k - 1][0];
        AdvGeomElements(k).StopIon = rows[k - 1][1];
        AdvGeomElements(k).StopTarget = rows[k - 1][2];
        AdvGeomElements(k).Element = ElementList.Names(k);
        // The factors 1.5, 3 and 4.5 differ by row, so a removal that moved whole records instead
        // of the three Stop fields would show up in the last loop.
        AdvGeomElements(k).StopFactorIn = 1.5f * k;
    }
    NumStopExceptions = 3;
    // Marks are indexed by exception number, so the third place marks number 2, MSTAR. ZBL00 then
    // moves from row 3 to row 2 and row 3 is blanked.
    std::array<bool, 5> marked{false, false, true, false, false};
    RemoveMarkedStopExceptions(marked);
    EXPECT_EQ(NumStopExceptions, 2);
    EXPECT_EQ(AdvGeomElements(1).StopTable, "SR03");
    EXPECT_EQ(AdvGeomElements(2).StopTable, "ZBL00");
    EXPECT_EQ(AdvGeomElements(2).StopIon, "1H");
    EXPECT_EQ(AdvGeomElements(2).StopTarget, "Au");
    EXPECT_EQ(AdvGeomElements(3).StopTable, "") << "no longer an exception";
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(AdvGeomElements(k).Element, ElementList.Names(k));
        EXPECT_FLOAT_EQ(AdvGeomElements(k).StopFactorIn, 1.5f * k);
    }

    // Two marks side by side: the row that moves into a removed place is examined again.
    NumStopExceptions = 2;
    // The rows left are SR03 and ZBL00, both marked. Removing row 1 brings ZBL00 into its place,
    // and a loop that simply stepped on would leave it there with a count of 1.
    marked = {false, true, true, false, false};
    RemoveMarkedStopExceptions(marked);
    EXPECT_EQ(NumStopExceptions, 0);
    EXPECT_EQ(AdvGeomElements(1).StopTable, "");
}

TEST_F(AdvancedGeometryTest, TheTabsFollowTheNumberOfExceptions) {
    StopTabs t = StopTabsFor(0);
    EXPECT_TRUE(t.exceptionButton);
    EXPECT_FALSE(t.rows[1].shown);
    t = StopTabsFor(1);
    EXPECT_FALSE(t.exceptionButton);
    // A lone exception carries both letters on one button; with two, the first row keeps "D" and
    // the last gets "X".
    EXPECT_EQ(t.rows[1].button, "XD");
    EXPECT_EQ(t.rows[1].tabCaption, "Xcept'n1");
    EXPECT_FALSE(t.rows[2].shown);
    t = StopTabsFor(2);
    EXPECT_EQ(t.rows[1].button, "D");
    EXPECT_EQ(t.rows[2].button, "X");
    t = StopTabsFor(4);
    EXPECT_EQ(t.rows[4].button, "X");
    EXPECT_EQ(t.rows[4].toolTip, "Use Notepad to generate further exceptions.");
    // A fifth exception adds no row to these checks: row 4 changes its button from "X" to "M" and
    // keeps its caption.
    t = StopTabsFor(5);
    EXPECT_EQ(t.rows[4].button, "M");
    EXPECT_EQ(t.rows[3].button, "D");
    EXPECT_EQ(t.rows[4].tabCaption, "Xcept'n4");
    EXPECT_EQ(StopTableIndex("zbl90"), 0) << "compared exactly";
    EXPECT_EQ(StopTableIndex("SR03"), 4);
}

TEST_F(AdvancedGeometryTest, StoppingFactorsAndTheirSummary) {
    AdvGeomElements(2).StopFactorIn = 0;
    AdvGeomElements(2).StopFactorOut = 0;
    // With both stored factors at 0 the texts differ by direction: "1" for true and " 1.1" for
    // false.
    EXPECT_EQ(StopFactorOn(2, true), "1");
    EXPECT_EQ(StopFactorOn(2, false), " 1.1");
    UpdateStopSummary(true);
    // Element 0 holds the summary of the elements, with -1 as the true value. It is already on
    // here, before any factor has been typed.
    EXPECT_EQ(AdvGeomElements(0).StopCorrIn, -1);
    EXPECT_FLOAT_EQ(AdvGeomElements(0).StopFactorIn, 1.0f);
    // No UpdateStopSummary call stands between this line and the checks of element 0, so storing a
    // typed factor must refresh the summary itself.
    StoreTypedFactor(2, "1", true);
    EXPECT_EQ(AdvGeomElements(2).StopCorrIn, 0) << "a factor of 1 is no correction";
    EXPECT_EQ(AdvGeomElements(0).StopCorrIn, 0);
    EXPECT_FLOAT_EQ(AdvGeomElements(0).StopFactorIn, 0.0f);
    // Only the leading number counts: "1.05x" is stored as 1.05.
    StoreTypedFactor(2, "1.05x", true);
    EXPECT_FLOAT_EQ(AdvGeomElements(2).StopFactorIn, 1.05f);
    EXPECT_EQ(AdvGeomElements(2).StopCorrIn, -1);

    AdvGeomElements(1).NonRuth = -1;
    AdvGeomElements(1).StopCorrOut = -1;
    FirstSelection(1, "Au");
    EXPECT_EQ(AdvGeomElements(1).Element, "Au");
    EXPECT_EQ(AdvGeomElements(1).NonRuth, 0);
    EXPECT_EQ(AdvGeomElements(1).StopCorrOut, 0);
    // The flag is set again by hand so that the second call, with a name the element already has,
    // can be seen to leave it alone.
    AdvGeomElements(1).NonRuth = -1;
    FirstSelection(1, "Au");
    EXPECT_EQ(AdvGeomElements(1).NonRuth, -1) << "only the first selection clears";
}

TEST_F(AdvancedGeometryTest, KeysCaptionsAndLists) {
    for (int key : {int('0'), int('9'), int('.'), 8, 13}) {
        // Both outputs start at values other than the expected ones, so a Keycheck that left them
        // untouched would fail; the loop below does the same with -1 and 5.
        std::int16_t ok = 0, ch = 0;
        Keycheck(key, ok, ch);
        EXPECT_EQ(ok, -1) << key;
        EXPECT_EQ(ch, key);
    }
    // Signs and exponents are refused along with separators, so a refused key comes back as
    // character 0.
    for (int key : {'-', 'e', 'E', ' ', ','}) {
        std::int16_t ok = -1, ch = 5;
        Keycheck(key, ok, ch);
        EXPECT_EQ(ok, 0) << key;
        EXPECT_EQ(ch, 0);
    }
    EXPECT_EQ(PileUpLayoutFor(5).caption, "Pile-up: ERROR, advgeompileup.syntax= 5");
    EXPECT_FALSE(PileUpLayoutFor(5).valid);
    EXPECT_EQ(PileUpLayoutFor(-1).caption, "Pile-up:  not determined");
    EXPECT_EQ(PileUpLayoutFor(0).check[1], 0);
    EXPECT_EQ(PileUpSyntaxCaption(2), "Pile-up:  QVR9");
    EXPECT_EQ(IllegalSyntaxMessage(3), "Code Error! Illegal value,   Geometry.Syntax = 3");
    EXPECT_EQ(AdvGeomCaption(-1, true), "Geometry - Further Parameters; Syntax=Inconsistent");
    // A known model is found in any case of letters and its entry depends on the factor, 0 giving
    // 3 for Bohr and 1 giving 2 for Chu. An unknown model keeps the entry passed last.
    EXPECT_EQ(StragEntry("BOHR", 0, 0), 3);
    EXPECT_EQ(StragEntry("chu", 1, 0), 2);
    EXPECT_EQ(StragEntry("other", 1, 4), 4);
    for (bool w : {false, true})
        for (int code = 0; code <= 3; ++code) {
            // The shorter list lacks code 1, so its positions and codes differ. For every other
            // code the item must have the same text as in the full list, where position equals
            // code, and the position must convert back to the code.
            const int index = DepthProgramIndex(code, w);
            if (index < 0) {
                EXPECT_TRUE(!w && code == 1);
                continue;
            }
            EXPECT_EQ(DepthProgramItems(w)[static_cast<std::size_t>(index)],
                      DepthProgramItems(true)[static_cast<std::size_t>(code)]);
            EXPECT_EQ(DepthProgramCode(index, w), code);
        }
    EXPECT_EQ(FileTitleOf("C:\\ebs\\Si.r33"), "Si.r33");
    EXPECT_EQ(FolderOf("/d/ebs/Si.r33"), "/d/ebs");
    EXPECT_EQ(FolderOf("Si.r33"), "");
}

}  // namespace
