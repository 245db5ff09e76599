// The depth regions of interest: amounts of the best-structure and elemental profiles checked
// against closed-form integrals of small staircase profiles, the ordering of a RoI's bounds,
// the element columns, and the export texts.

#include "frontend/plots/depth_rois.hpp"

#include <algorithm>
#include <cmath>

#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/structure_record.hpp"

namespace {

using festate_test::StateTest;
using Mod::StructRoISide;

// Layers ending at 100, 300 and 600 (1e15 atoms/cm2) or 20, 60, 120 ug/cm2 or 10, 40, 100 nm;
// curve 0 at 50 % in the second layer and c3 % in the third.
Mod::DepthProfileTable Staircase(float c3 = 0, int curves = 1) {
    // The same index is the same depth in all three units. Inner boundaries appear twice so that
    // the concentration can jump there: point 2 ends the first layer and point 3 starts the
    // second. LastPoint is the last index, not the number of points.
    Mod::DepthProfileTable t;
    t.LastPoint = 6;
    t.Depth[0] = {0, 0, 100, 100, 300, 300, 600};
    t.Depth[1] = {0, 0, 20, 20, 60, 60, 120};
    t.Depth[2] = {0, 0, 10, 10, 40, 40, 100};
    // Further curves stay at 0 throughout. At least one curve is needed, because curve 0 is filled
    // next.
    t.Conc.assign(static_cast<std::size_t>(curves), std::vector<float>(7, 0));
    t.Conc[0] = {0, 0, 0, 50, 50, c3, c3};
    return t;
}

// Registers a recording plot for each window, so a test can change the table or unit between calls
// and count redraws afterwards. The edited text, ticks and result cells live in t, the stored
// bounds in the Mod globals.
class StructRoIs : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        Mod::setStructurePlot(StructRoISide::Logical, &plot);
        Mod::setStructurePlot(StructRoISide::Real, &realPlot);
        logicalElements({"Si"});
        plot.Table = Staircase();
    }
    void TearDown() override {
        // The registered plots are members of this fixture, so the pointers are cleared before the
        // members go away.
        Mod::setStructurePlot(StructRoISide::Logical, nullptr);
        Mod::setStructurePlot(StructRoISide::Real, nullptr);
        StateTest::TearDown();
    }
    static void logicalElements(const std::vector<std::string>& names) {
        Mod::STRfile.LEcount = static_cast<std::int16_t>(names.size());
        Mod::LEtable.ReDim(0, 21);
        // Table entries count from 1, the names from 0.
        for (std::size_t i = 0; i < names.size(); ++i) Mod::LEtable(static_cast<int>(i) + 1).Formula = names[i];
    }
    // RoI r ticked with its last depth b stored, then a typed into its first box (Enter).
    void roi(int r, double a, double b, StructRoISide side = StructRoISide::Logical) {
        // The store gives access to the arrays of the chosen window, so what is written here lands
        // in the RoIf or RoIfr globals.
        Mod::StructRoIStore store = Mod::structRoIStore(side);
        store.On(r) = -1;
        // Stored depths count from 1 and text boxes from 0: RoI 2 has depths 5 and 6 but boxes 4
        // and 5. The last depth goes in first, because the change handler orders the typed bound
        // against the stored one.
        store.Depths(2 * r + 2) = static_cast<float>(b);
        t.Tick[static_cast<std::size_t>(r)] = 1;
        t.BoundText[static_cast<std::size_t>(2 * r)] = vb::StrDouble(a);
        Mod::StructRoIText4Change(side, t, 2 * r, false);
    }
    // Each RoI takes six cells in a row, so RoI 2 starts at cell 12.
    double amount(int r, int k = 0) const { return vb::Val(t.Cells[static_cast<std::size_t>(6 * r + k)]); }

    Mod::RecordingDepthRoIPlot plot, realPlot;
    Mod::StructRoITable t;
};

TEST_F(StructRoIs, AmountsAreTheIntegralOfTheStaircase) {
    struct Case {
        const char* unit;
        double lo, hi;
        float c3;
        double expected;  // 1e15 atoms/cm2
    };
    // Whatever unit the bounds are in, the amount is in 1e15 atoms/cm2 (TFU): the part of each
    // layer inside the bounds times its concentration. Between 30 and 50 ug/cm2 lie 20 of the
    // second layer's 40 ug, half of its 200 TFU, so 100 * 50 % = 50.
    const Case cases[] = {
        {"10^15 atoms/cm^2", 200, 400, 0, 100 * 0.5},   // half of layer 2, half of layer 3
        {"10^15 atoms/cm^2", 150, 250, 0, 100 * 0.5},   // inside layer 2
        {"10^15 atoms/cm^2", 0, 600, 0, 200 * 0.5},     // the whole profile
        {"10^15 atoms/cm^2", 450, 500, 30, 50 * 0.30},  // inside the deepest layer
        {"10^15 atoms/cm^2", -50, 100, 30, 0},          // above the surface adds nothing
        {"10^15 atoms/cm^2", 600, 800, 30, 0},          // starts at the deepest boundary
        {"ug/cm^2", 30, 50, 0, 50},                     // 20 ug of layer 2 x 5 TFU/ug x 50 %
        {"nm", 5, 25, 0, 100 * 0.5},                    // 15 of layer 2's 30 nm: 100 TFU
    };
    for (const Case& c : cases) {
        // The unit text selects the depth column in which the bounds are looked up.
        plot.Unit = c.unit;
        plot.Table = Staircase(c.c3);
        roi(0, c.lo, c.hi);
        EXPECT_NEAR(amount(0), c.expected, 1e-4) << c.unit << " " << c.lo << ".." << c.hi;
        EXPECT_EQ(t.Headers[0], "Si");
    }
}

TEST_F(StructRoIs, RangeStopsAtTheDeepestBoundary) {
    roi(0, 200, 900);
    EXPECT_NEAR(amount(0), 50, 1e-4);  // 100 x 50 % from layer 2, nothing below 600
    // The stored bound is cut to the last depth, while the box keeps the 900 that was typed.
    EXPECT_FLOAT_EQ(Mod::RoIfDepths(2), 600);
    EXPECT_DOUBLE_EQ(vb::Val(t.BoundText[1]), 900);

    plot.Table = Staircase(40);
    roi(1, 450, 900);
    EXPECT_NEAR(amount(1), 150 * 0.40, 1e-4);
    // With 40 % in the deepest layer the stored bound stays at 900, yet the amount only counts the
    // 150 from 450 to 600.
    EXPECT_FLOAT_EQ(Mod::RoIfDepths(4), 900);
}

TEST_F(StructRoIs, TypedBoundsAreOrderedUnlessATickRecomputes) {
    // box is the box typed into and other the stored depth of its partner; first, last and caret
    // are what must be found afterwards.
    struct Case {
        int box;
        double typed, other;
        float first, last;
        int caret;
    };
    // Typing 500 into the first box while the last is 300, and 100 into the last while the
    // first is 300: the pair is exchanged and the caret follows the typed value.
    for (const Case c : {Case{0, 500, 300, 300, 500, 1}, Case{1, 100, 300, 100, 300, 0},
                         Case{0, 100, 300, 100, 300, 0}}) {
        Mod::RoIfDepths(1) = Mod::RoIfDepths(2) = 0;
        // The partner of box 0 is stored depth 2, and that of box 1 is stored depth 1.
        Mod::RoIfDepths(c.box == 0 ? 2 : 1) = static_cast<float>(c.other);
        t.BoundText[static_cast<std::size_t>(c.box)] = vb::StrDouble(c.typed);
        Mod::StructRoIText4Change(StructRoISide::Logical, t, c.box, false);
        EXPECT_FLOAT_EQ(Mod::RoIfDepths(1), c.first) << c.box << " " << c.typed;
        EXPECT_FLOAT_EQ(Mod::RoIfDepths(2), c.last);
        EXPECT_DOUBLE_EQ(vb::Val(t.BoundText[0]), c.first);
        EXPECT_DOUBLE_EQ(vb::Val(t.BoundText[1]), c.last);
        EXPECT_EQ(t.CaretBox, c.caret);
    }
    // A tick keeps a reversed pair as it is.
    Mod::RoIfDepths(2) = 150;
    t.BoundText[0] = "350";
    // Amounts are only filled in for a RoI that is on; the ordering cases above did not need it.
    Mod::RoIfOn(0) = -1;
    // The last argument marks a recompute caused by a tick, which must not exchange the bounds.
    Mod::StructRoIText4Change(StructRoISide::Logical, t, 0, true);
    EXPECT_FLOAT_EQ(Mod::RoIfDepths(1), 350);
    EXPECT_FLOAT_EQ(Mod::RoIfDepths(2), 150);
    EXPECT_NEAR(amount(0), 150 * 0.5, 1e-4);  // the amount between 150 and 350 all the same
}

TEST_F(StructRoIs, ColumnsFollowTheScrolledElementsAndTheTick) {
    logicalElements({"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7"});
    // Eight curves against six columns, so the table has to scroll to show them all.
    plot.Table = Staircase(0, 8);
    roi(0, 0, 600);
    EXPECT_EQ(t.Headers[0], "A0");
    EXPECT_EQ(t.Headers[5], "A5");
    EXPECT_NEAR(amount(0, 0), 100, 1e-4);
    // The first column now shows curve 2, so the six columns end exactly at the last curve, A7.
    Mod::RoIfFirstCol = 2;
    Mod::StructRoIText4Change(StructRoISide::Logical, t, 0, false);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(t.Headers[static_cast<std::size_t>(k)], "A" + std::to_string(k + 2));
    EXPECT_DOUBLE_EQ(amount(0, 0), 0);  // A2 holds nothing
    // An element with nothing in the range still gets a number; an empty cell means there is no
    // result.
    EXPECT_FALSE(t.Cells[5].empty());

    // Four elements remain from here on, so the last two headers are blank. Turning the RoI off
    // empties its cells but the headers still follow the scroll.
    Mod::RoIfFirstCol = 4;
    Mod::RoIfOn(0) = 0;
    Mod::StructRoIText4Change(StructRoISide::Logical, t, 0, false);
    EXPECT_EQ(t.Headers[0], "A4");
    EXPECT_EQ(t.Headers[3], "A7");
    EXPECT_EQ(t.Headers[4], "");
    for (int k = 0; k < 6; ++k) EXPECT_EQ(t.Cells[static_cast<std::size_t>(k)], "");
    EXPECT_EQ(plot.pointers.back(), 2);
    // Three changes were handled, each of which must have redrawn the regions.
    EXPECT_GE(plot.roiRedraws, 3);
}

TEST_F(StructRoIs, ExportRowsOfTheTickedRoIs) {
    roi(0, 200, 400);
    roi(3, 0, 600);
    t.Tick[3] = 1;
    const std::string values = Mod::StructRoIValues(t, "\t");
    // A row is the RoI number, both bounds and six cells, each cell followed by the separator,
    // which gives six tabs after the only filled one. Rows after the first begin with a separator.
    const std::string row0 = "0\t" + t.BoundText[0] + "\t" + t.BoundText[1] + "\t" + t.Cells[0] + "\t\t\t\t\t\t\n";
    const std::string row3 = "3\t" + t.BoundText[6] + "\t" + t.BoundText[7] + "\t" + t.Cells[18] + "\t\t\t\t\t\t\n";
    EXPECT_EQ(values, row0 + "\t" + row3);
    EXPECT_EQ(Mod::StructRoIValues(Mod::StructRoITable{}, "\t"), "");
    EXPECT_EQ(Mod::StructRoITitle(t), "ROI\tFirst\tLast\tSi\t\t\t\t\t\t");
    // The copied text has no separator after the last column: the seven characters cut off are six
    // tabs and the line end, and five tabs replace them. Its second row has no leading tab either.
    EXPECT_EQ(Mod::StructRoICopy(t), "ROI\tFirst\tLast\tSi\t\t\t\t\t\n" + row0.substr(0, row0.size() - 7) +
                                         "\t\t\t\t\t\n" + row3.substr(0, row3.size() - 7) + "\t\t\t\t\t\n");
}

TEST_F(StructRoIs, RealElementWindowHasItsOwnStoreAndColumns) {
    Mod::ElementList.Nelts = 2;
    Mod::ElementList.Names.ReDim(0, 3);
    Mod::ElementList.Names(1) = "Si";
    Mod::ElementList.Names(2) = "O";
    realPlot.Table = Staircase(0, 2);
    // Oxygen fills the deepest layer alone, 300 TFU at 100 %, so a mix-up of the two columns would
    // show.
    realPlot.Table.Conc[1] = {0, 0, 0, 0, 0, 100, 100};
    roi(2, 0, 600, StructRoISide::Real);
    EXPECT_EQ(t.Headers[0], "Si");
    EXPECT_EQ(t.Headers[1], "O");
    EXPECT_NEAR(amount(2, 0), 100, 1e-4);
    EXPECT_NEAR(amount(2, 1), 300, 1e-4);
    // The last depth of RoI 2 is entry 6. It may only change in this window's store, and only this
    // window's plot is redrawn.
    EXPECT_FLOAT_EQ(Mod::RoIfrDepths(6), 600);
    EXPECT_FLOAT_EQ(Mod::RoIfDepths(6), 0);
    EXPECT_EQ(realPlot.roiRedraws, 1);
    EXPECT_EQ(plot.roiRedraws, 0);
}

TEST_F(StructRoIs, FailureNamesTheBox) {
    // An array without dimensions makes the handler fail at its first access, which it must report
    // in a box that gives the index of the text box.
    Mod::RoIfrDepths = vb::Array<float>{};
    dialogs.answerBox(vb::vbOK);
    t.BoundText[3] = "5";
    Mod::StructRoIText4Change(StructRoISide::Real, t, 3, false);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].prompt, "Unknown error,  index = 3");
    EXPECT_EQ(dialogs.boxes[0].title, "Roifr.Text4Change code warning");
}

// ---- elemental profiles ----

// Points at 0, 100, 200, 300 TFU (0, 10, 10, 30 nm: the second step has no nm width),
// concentrations 10, 20, 40 % on the three steps.
Mod::ElemRoIProfile Steps(const std::string& name, bool withNm = true) {
    // Each concentration belongs to the step that ends at its point, so 20 % covers 100 to 200
    // TFU. NumPoints is a count here, one more than the last index. Without nm depths that column
    // is all zeros.
    Mod::ElemRoIProfile p;
    p.DepthTFU = {0, 100, 200, 300};
    p.DepthNm = withNm ? std::vector<float>{0, 10, 10, 30} : std::vector<float>(4, 0);
    p.Conc = {0, 10, 20, 40};
    p.NumPoints = 4;
    p.FileName = name + ".dat";
    p.Title = name;
    return p;
}

class ElemRoIs : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        Mod::setElementsPlot(&plot);
    }
    void TearDown() override {
        // The plot is a member of the fixture, so it is unregistered before it is destroyed.
        Mod::setElementsPlot(nullptr);
        StateTest::TearDown();
    }
    void roi(int r, const std::string& a, const std::string& b) {
        Mod::ElRoIOn(r) = -1;
        t.Tick[static_cast<std::size_t>(r)] = 1;
        // Both texts are in place before either handler call, and then each box is reported on its
        // own.
        t.BoundText[static_cast<std::size_t>(2 * r)] = a;
        t.BoundText[static_cast<std::size_t>(2 * r + 1)] = b;
        Mod::ElemRoIText4Change(t, 2 * r);
        Mod::ElemRoIText4Change(t, 2 * r + 1);
    }
    // A row has twelve cells here, one for each file column, so row 1 column 2 is cell 14.
    double cell(int r, int c) const { return vb::Val(t.Cells[static_cast<std::size_t>(12 * r + c)]); }

    Mod::RecordingElemRoIPlot plot;
    Mod::ElemRoITable t;
};

TEST_F(ElemRoIs, AmountsOverTheSteps) {
    struct Case {
        const char* unit;
        const char *lo, *hi;
        bool withNm;
        double expected;  // TFU
    };
    // With the "(nm)" text the bounds run along DepthTFU, with "10^15 atoms/cm^2" along DepthNm.
    // From 5 to 20 in DepthNm takes 5 of the first step's 10 and 10 of the last step's 20, half of
    // 100 TFU each time: 50 * 0.10 + 50 * 0.40 = 25.
    const Case cases[] = {
        {"(nm)", "120", "170", true, 50 * 0.20},                    // inside one step
        {"(nm)", "170", "120", true, 50 * 0.20},                    // reversed
        {"(nm)", "50", "250", true, 50 * 0.10 + 100 * 0.20 + 50 * 0.40},
        {"(nm)", "12.5", "13.5", true, 2 * 0.10},                   // stored 12 and 14
        {"10^15 atoms/cm^2", "0", "30", true, 100 * 0.10 + 100 * 0.40},  // the 0-nm step adds nothing
        {"10^15 atoms/cm^2", "5", "20", true, 50 * 0.10 + 50 * 0.40},  // half of two 100-TFU steps
        {"10^15 atoms/cm^2", "0", "30", false, 0},                  // no nm depths
    };
    for (const Case& c : cases) {
        plot.Unit = c.unit;
        plot.Curves = {Steps("Si 01 01", c.withNm)};
        roi(1, c.lo, c.hi);
        EXPECT_NEAR(cell(1, 0), c.expected, 1e-4) << c.unit << " " << c.lo << ".." << c.hi;
    }
    EXPECT_FLOAT_EQ(Mod::ElRoIDepths(3), 0);
    plot.Unit = "(nm)";
    roi(0, "12.5", "13.5");
    // Stored bounds are whole numbers, with halves going to the even neighbour: 12.5 becomes 12
    // and 13.5 becomes 14. The boxes keep what was typed.
    EXPECT_FLOAT_EQ(Mod::ElRoIDepths(1), 12);
    EXPECT_FLOAT_EQ(Mod::ElRoIDepths(2), 14);
    EXPECT_EQ(t.BoundText[0], "12.5");
    EXPECT_EQ(t.BoundText[1], "13.5");
}

TEST_F(ElemRoIs, ColumnsAndHeadersFollowTheScroll) {
    plot.Curves = {Steps("P0"), Steps("P1"), Steps("P2")};
    roi(0, "0", "300");
    EXPECT_EQ(t.Headers[0], "P0");
    EXPECT_EQ(t.Headers[2], "P2");
    // Columns without a curve are numbered by file position, which is the column plus the first
    // file shown.
    for (int c = 3; c <= 11; ++c) {
        EXPECT_EQ(t.Headers[static_cast<std::size_t>(c)], "File" + std::to_string(c));
        EXPECT_EQ(t.Cells[static_cast<std::size_t>(c)], "");
    }
    Mod::ElRoIFirstFile = 2;
    Mod::ElemRoIText4Change(t, 0);
    EXPECT_EQ(t.Headers[0], "P2");
    EXPECT_EQ(t.Headers[1], "File3") << "counted on from the scroll";
    EXPECT_EQ(t.Headers[11], "File13");
    // The whole of P2 is 100 TFU in each step, at 10, 20 and 40 %.
    EXPECT_NEAR(cell(0, 0), 10 + 20 + 40, 1e-4);
    // An unticked RoI empties its row and still names the columns.
    Mod::ElRoIOn(0) = 0;
    Mod::ElemRoIText4Change(t, 0);
    EXPECT_EQ(t.Cells[0], "");
    EXPECT_EQ(t.Headers[0], "P2");
}

TEST_F(ElemRoIs, ExportNamesTheShownColumns) {
    for (int i = 0; i < 5; ++i) plot.Curves.push_back(Steps("P" + std::to_string(i)));
    // No RoI is ticked yet, so there are no rows to export.
    EXPECT_EQ(Mod::ElemRoIValues(t), "");
    Mod::ElRoIFirstFile = 2;
    roi(1, "0", "100");
    // The first title line takes the file names and the second the curve titles, both starting at
    // the scrolled file, so P0 and P1 are left out.
    EXPECT_EQ(Mod::ElemRoITitle(), "ROI\tFirst\tLast\tP2.dat\tP3.dat\tP4.dat\n");
    EXPECT_EQ(Mod::ElemRoITitle2(), "\t\t\tP2\tP3\tP4\n");
    // Rows start with a space before the RoI number, and unlike the structure export only columns
    // that hold a curve are written.
    EXPECT_EQ(Mod::ElemRoIValues(t), " 1\t0\t100\t" + t.Cells[12] + "\t" + t.Cells[13] + "\t" + t.Cells[14] + "\n");
    EXPECT_NEAR(cell(1, 2), 10, 1e-4);
}

TEST(ElemRoIHelp, LinesEndedByCarriageReturns) {
    const std::string help = Mod::ElemRoIHelpText();
    EXPECT_EQ(help.substr(0, 55), "\rThis plot DEPENDS on the fit being GOOD to be valid.\r\r");
    // The count fixes the number of line ends, so adding or joining lines of the help text has to
    // be matched here.
    EXPECT_EQ(std::count(help.begin(), help.end(), '\r'), 17);
    EXPECT_NE(help.find("        the plots will be inaccurate.  The error can be VERY LARGE for EBS.\r"),
              std::string::npos);
}

}  // namespace
