// The layer editor without its window: the layer records read from and written to profile
// files, the layer operations, the bar layout, the hit test and the drag steps in twips, and
// the sample-by-sample sequence with a recording host.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/profile/edit_sequence.hpp"
#include "frontend/profile/layer_geometry.hpp"
#include "frontend/profile/layer_records.hpp"
#include "frontend/profile/tests/layer_fixture.hpp"
#include "frontend/profile/tests/profile_fixture.hpp"
#include "frontend/structure/structure_record.hpp"

namespace {

namespace LE = Mod::LayerEditor;

// Gives the tests short ways to set the layer records, the column names and a laid-out geometry. A
// row is the thickness followed by the amounts, so with two columns it holds three numbers.
class LayerEditorTest : public profile_test::ProfileTest {
  protected:
    static void layers(const std::vector<std::vector<float>>& rows, int columns) {
        profile_test::SetEditLayers(rows, columns);
    }
    static void names(const std::vector<std::string>& n) { profile_test::SetColumnNames(n); }
    // Laid out as a fresh window does: nine bars unless told otherwise.
    static LE::Geometry laidOut(LE::View& v, int bars = 9) {
        // The bar count has to be in the view before LayoutBars reads it. The view belongs to the
        // test, which goes on changing it after the layout.
        v.num_display_layers = static_cast<std::int16_t>(bars);
        LE::Geometry g = LE::DesignGeometry();
        LE::LayoutBars(g, v);
        return g;
    }
};

// ---------------------------------------------------------------- layout

TEST_F(LayerEditorTest, BarsTakeTheirShareOfTheShownThicknessAndBlocksOfTheTotal) {
    // The shown thickness of 400 is spread over 7560 twips, plus a 15 border for each bar: 100
    // gives 1890 + 15 = 1905 and 300 gives 5670 + 15 = 5685. Neighbours share the border, so bar 1
    // starts at 120 + 1905 - 15 = 2010.
    layers({{100, 1, 1}, {300, 1, 1}}, 2);
    LE::View v;
    LE::Geometry g = laidOut(v);
    EXPECT_EQ(g.total, "400.");
    EXPECT_FLOAT_EQ(g.bar[0].block[1].Width, 1905);
    EXPECT_FLOAT_EQ(g.bar[1].block[1].Width, 5685);
    EXPECT_FLOAT_EQ(g.bar[0].block[1].Left, 120);
    EXPECT_FLOAT_EQ(g.bar[1].block[1].Left, 2010);
    EXPECT_FLOAT_EQ(g.bar[1].label.Left, 2010);
    EXPECT_EQ(g.bar[1].caption, " 2");
    // Total 2 of amounts 1 and 1.
    EXPECT_FLOAT_EQ(g.bar[0].block[1].Height, 2895);
    // Heights follow the same pattern with 5760 twips: 5760 x 1 / 2 + 15 = 2895, and block 2
    // starts at 600 + 2895 - 15 = 3480.
    EXPECT_FLOAT_EQ(g.bar[0].block[1].Top, 600);
    EXPECT_FLOAT_EQ(g.bar[0].block[2].Height, 2895);
    EXPECT_FLOAT_EQ(g.bar[0].block[2].Top, 3480);
    EXPECT_TRUE(g.bar[0].block[2].Visible);
    EXPECT_FALSE(g.bar[0].block[3].Visible);
    // Bars without a layer are parked at 7800, 15 wide, hidden.
    EXPECT_FALSE(g.bar[2].block[1].Visible);
    EXPECT_FLOAT_EQ(g.bar[2].block[1].Left, 7800);
    EXPECT_FLOAT_EQ(g.bar[8].label.Width, 15);
}

TEST_F(LayerEditorTest, BarsBeyondTheShownOnesAreLaidOutHiddenWithTheSameSum) {
    std::vector<std::vector<float>> rows;
    for (int i = 1; i <= 20; ++i) rows.push_back({static_cast<float>(10 * i), 1});
    layers(rows, 1);
    LE::View v;
    // first_layer is the number of layers scrolled past, so bar 0 stands for layer 4.
    v.first_layer = 3;
    LE::Geometry g = laidOut(v, 5);
    // Layers 4 to 8 are shown: S = 40 + 50 + 60 + 70 + 80 = 300.
    EXPECT_EQ(g.total, "300.");
    EXPECT_EQ(g.bar[0].caption, " 4");
    EXPECT_FLOAT_EQ(g.bar[0].block[1].Width, 40 * 7560.0f / 300 + 15);
    // Bars 5 to 8 stand for layers 9 to 12, with thicknesses 90 to 120. They are still divided by
    // the 300 of the five shown bars, so bar 5 is 90 x 25.2 + 15 = 2283 wide, and they continue
    // the row of bars with the shared border.
    for (int i = 5; i < 9; ++i) {
        EXPECT_FALSE(g.bar[i].block[1].Visible) << i;
        EXPECT_FLOAT_EQ(g.bar[i].block[1].Width, (40 + 10 * i) * 7560.0f / 300 + 15) << i;
        EXPECT_FLOAT_EQ(g.bar[i].block[1].Left,
                        g.bar[i - 1].block[1].Left + g.bar[i - 1].block[1].Width - 15)
            << i;
    }
}

TEST_F(LayerEditorTest, ZeroThicknessesAndZeroAmountsDrawAsBorders) {
    // The thicknesses add up to 0, and so do the amounts of layer 1. A divisor of 1 takes the
    // place of each zero sum, so widths and heights shrink to the 15 border and nothing is divided
    // by zero.
    layers({{0, 0, 0}, {0, 1, 0}}, 2);
    LE::View v;
    LE::Geometry g = laidOut(v);
    EXPECT_EQ(g.total, "1.");
    EXPECT_FLOAT_EQ(g.bar[0].block[1].Width, 15);
    EXPECT_FLOAT_EQ(g.bar[1].block[1].Width, 15);
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Total, 1) << "a total of 0 becomes 1";
    EXPECT_FLOAT_EQ(g.bar[0].block[1].Height, 15);
    EXPECT_FLOAT_EQ(g.bar[0].block[2].Height, 15);
    // No zero stands before the point, and 12.34567 is rounded to 12.3457; a whole number keeps
    // its point, as in the total above.
    EXPECT_EQ(LE::TotalText(0.5f), ".5");
    EXPECT_EQ(LE::TotalText(12.34567f), "12.3457");
}

TEST_F(LayerEditorTest, ColumnsDecideTheShownBlocks) {
    struct Case {
        int columns;
        int lastShown;
    };
    // A bar has 16 blocks, so a profile of 18 columns shows the first 16 and the other counts show
    // one block for each column.
    for (Case c : {Case{1, 1}, Case{18, 16}, Case{5, 5}}) {
        // One element more than there are columns, because element 0 is the thickness.
        std::vector<float> row(static_cast<std::size_t>(c.columns + 1), 1.0f);
        layers({row}, c.columns);
        LE::View v;
        LE::Geometry g = laidOut(v);
        for (int k = 1; k <= 16; ++k)
            EXPECT_EQ(g.bar[0].block[k].Visible, k <= c.lastShown) << c.columns << " " << k;
    }
}

TEST_F(LayerEditorTest, ThePressPicksTheBarItFallsIn) {
    layers({{100, 1}, {300, 1}}, 1);
    LE::View v;
    LE::Geometry g = laidOut(v);
    // Bar 0 spans 120 to 2025 and bar 1 spans 2010 to 7695. A press at 7700 gives index 2, the
    // first parked bar, and one at 7900 gives 9, one past the last bar index, so a caller must not
    // use the result as an index unchecked.
    EXPECT_EQ(LE::BarUnderPress(g, 500), 0);
    EXPECT_EQ(LE::BarUnderPress(g, 3000), 1);
    EXPECT_EQ(LE::BarUnderPress(g, 7700), 2) << "right of the last laid-out bar";
    EXPECT_EQ(LE::BarUnderPress(g, 7900), 9) << "right of the parked bars";
}

// ---------------------------------------------------------------- hit test

TEST_F(LayerEditorTest, HitTestFindsBarEdgesFirstThenBlockTops) {
    layers({{100, 1, 1}, {300, 1, 1}, {100, 1, 1}}, 2);
    LE::View v;
    LE::Geometry g = laidOut(v);
    // The edge lies at 120 + 100 x 7560 / 500 + 15 = 1647. The cases step around it and around the
    // top of block 2 to pin down how far a hit reaches.
    const float R0 = g.bar[0].block[1].Right();
    const float top2 = g.bar[1].block[2].Top;
    const float mid1 = g.bar[1].block[1].Left + 500;
    struct Case {
        float x, y;
        LE::Pointer pointer;
        int layer, column, lay;
    };
    // The reach is less than 50 twips. A bar edge answers on both sides, at 49 but not at 50, even
    // above the bars; a block top answers only from below, at 1 and 49 but not at 0 or 50.
    const Case cases[] = {
        {R0 - 49, 2000, LE::Pointer::LeftRight, 0, -1, -1},
        {R0 + 49, 2000, LE::Pointer::LeftRight, 0, -1, -1},
        {R0 + 50, 2000, LE::Pointer::Default, -1, -1, -1},
        {R0 - 50, 2000, LE::Pointer::Default, -1, -1, -1},
        {R0 + 10, 100, LE::Pointer::LeftRight, 0, -1, -1},  // above the bars
        {mid1, top2 + 1, LE::Pointer::UpDown, -1, 2, 1},
        {mid1, top2 + 49, LE::Pointer::UpDown, -1, 2, 1},
        {mid1, top2, LE::Pointer::Default, -1, -1, 1},  // lay kept from the last hit
        {mid1, top2 + 50, LE::Pointer::Default, -1, -1, 1},
        {mid1, 601, LE::Pointer::UpDown, -1, 1, 1},
    };
    // One view runs through all cases, so their order counts: lay is -1 until the first block hit
    // and stays 1 after it, while layer and HitColumn fall back to -1 on a miss.
    for (const Case& c : cases) {
        EXPECT_EQ(LE::HitTest(g, v, c.x, c.y), c.pointer) << c.x << "," << c.y;
        EXPECT_EQ(v.layer, c.layer) << c.x << "," << c.y;
        EXPECT_EQ(v.HitColumn, c.column) << c.x << "," << c.y;
        EXPECT_EQ(v.lay, c.lay) << c.x << "," << c.y;
    }
    // A bar edge within a block band wins.
    v = LE::View{};
    // The point is 20 left of bar 0's edge and 1 below the top of block 1, so both tests could
    // claim it.
    EXPECT_EQ(LE::HitTest(g, v, R0 - 20, 601), LE::Pointer::LeftRight);
    EXPECT_EQ(v.layer, 0);
    EXPECT_EQ(v.HitColumn, -1);
    // Two edges within reach: the lower bar index.
    g.bar[1].block[1].Width = g.bar[0].block[1].Right() + 30 - g.bar[1].block[1].Left;
    // Bar 1 now ends 30 to the right of bar 0, so this x is 15 away from both edges.
    EXPECT_EQ(LE::HitTest(g, v, R0 + 15, 3000), LE::Pointer::LeftRight);
    EXPECT_EQ(v.layer, 0);
}

// ---------------------------------------------------------------- thickness drags

// Two bars of the given drawn widths and thicknesses, the rest laid out after them.
static LE::Geometry twoBars(LE::View& v, float w0, float w1) {
    LE::Geometry g = LE::DesignGeometry();
    v.num_display_layers = 9;
    LE::LayoutBars(g, v);
    // The widths are forced after the layout to give the drag sums round numbers. All 16 blocks of
    // a bar get the same width, since they are drawn as one bar. Bars 2 and up stay where
    // LayoutBars put them.
    for (int k = 1; k <= 16; ++k) {
        g.bar[0].block[k].Width = w0;
        g.bar[1].block[k].Left = g.bar[0].block[k].Right() - 15;
        g.bar[1].block[k].Width = w1;
    }
    g.bar[0].label.Width = w0;
    g.bar[1].label.Left = g.bar[1].block[1].Left;
    g.bar[1].label.Width = w1;
    return g;
}

TEST_F(LayerEditorTest, RightButtonThicknessDragScalesOneLayerAndMovesTheLaterBars) {
    layers({{50, 1}, {60, 1}, {70, 1}}, 1);
    LE::View v;
    LE::Geometry g = twoBars(v, 1500, 1000);
    // layer is the index of the bar whose right edge is held, counted from 0, and ButtonUp = false
    // says that the button is down.
    v.layer = 0;
    v.ButtonUp = false;
    // Remembered after twoBars has run, because the test checks only by how much the later bars
    // shift.
    const float left2 = g.bar[2].block[1].Left;
    const LE::MoveResult r = LE::PointerMove(g, v, LE::kRightButton, g.bar[0].block[1].Right() + 300, 0);
    EXPECT_TRUE(r.changed);
    EXPECT_TRUE(r.refreshDetails);
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Thick, 60) << "50 x 1800 / 1500";
    EXPECT_FLOAT_EQ(Mod::EditLayers(2).Thick, 60);
    EXPECT_FLOAT_EQ(g.bar[0].block[7].Width, 1800);
    EXPECT_FLOAT_EQ(g.bar[2].block[1].Left, left2 + 300);
    EXPECT_FLOAT_EQ(g.bar[2].label.Left, left2 + 300);
    // The neighbour keeps its width and thickness: with the right button the profile as a whole
    // grows, here by 10.
    EXPECT_FLOAT_EQ(g.bar[1].block[1].Width, 1000);
}

TEST_F(LayerEditorTest, LeftButtonThicknessDragSharesTwoLayersByTheirWidths) {
    layers({{40, 1}, {60, 1}, {70, 1}}, 1);
    LE::View v;
    LE::Geometry g = twoBars(v, 1500, 1000);
    v.layer = 0;
    v.ButtonUp = false;
    // The new widths 1800 and 700 divide the joint thickness of 40 + 60: 100 x 1800 / 2500 = 72,
    // which leaves 28. The old split of 40 to 60 plays no part, only the sum does.
    const float x = g.bar[0].block[1].Right() + 300;
    EXPECT_TRUE(LE::ThicknessDrag(g, v, LE::kLeftButton, x));
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Thick, 72);
    EXPECT_FLOAT_EQ(Mod::EditLayers(2).Thick, 28);
    EXPECT_FLOAT_EQ(Mod::EditLayers(3).Thick, 70);
    // Bar 1 now starts at the pointer itself, and its width has lost the 300 that bar 0 gained.
    EXPECT_FLOAT_EQ(g.bar[1].block[16].Left, x);
    EXPECT_FLOAT_EQ(g.bar[1].block[16].Width, 700);
}

TEST_F(LayerEditorTest, ThicknessDragOfAScrolledViewEditsTheShownLayers) {
    layers({{10, 1}, {10, 1}, {10, 1}, {10, 1}, {20, 1}, {10, 1}}, 1);
    LE::View v;
    // Bar 0 is layer 4 and bar 1 is layer 5. A drag that forgot first_layer would change layers 1
    // and 2, which the last check would show.
    v.first_layer = 3;
    LE::Geometry g = laidOut(v, 3);
    v.layer = 0;
    v.ButtonUp = false;
    EXPECT_TRUE(LE::ThicknessDrag(g, v, LE::kLeftButton, g.bar[0].block[1].Right() + 100));
    EXPECT_GT(Mod::EditLayers(4).Thick, 10);
    EXPECT_LT(Mod::EditLayers(5).Thick, 20);
    // The left button only moves thickness between the two layers, so 10 + 20 must stay 30
    // whatever the exact split.
    EXPECT_FLOAT_EQ(Mod::EditLayers(4).Thick + Mod::EditLayers(5).Thick, 30);
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Thick, 10);
}

TEST_F(LayerEditorTest, ThicknessDragsThatWouldCrossAnEdgeOrLackALayerAreRefused) {
    std::vector<std::vector<float>> rows;
    for (int i = 0; i < 12; ++i) rows.push_back({100, 1});
    layers(rows, 1);
    LE::View v;
    LE::Geometry g = laidOut(v);
    v.ButtonUp = false;
    v.layer = 0;
    const float R = g.bar[0].block[1].Right();
    // The three moves are the exact limits: no move at all, back by the full width of bar 0, and
    // on by the full width of bar 1. Each is refused with both buttons.
    for (float d : {0.0f, -g.bar[0].block[1].Width, g.bar[1].block[1].Width}) {
        for (int button : {LE::kLeftButton, LE::kRightButton})
            EXPECT_FALSE(LE::ThicknessDrag(g, v, button, R + d)) << d;
    }
    // Layer 10 exists, but bar 8 is the last bar, so there is no neighbouring bar for the drag to
    // work on.
    v.layer = 8;  // no bar after it
    EXPECT_FALSE(LE::ThicknessDrag(g, v, LE::kRightButton, g.bar[8].block[1].Right() + 5));
    // The last layer's bar and a bar without a layer.
    layers({{100, 1}, {100, 1}}, 1);
    v = LE::View{};
    g = laidOut(v);
    v.ButtonUp = false;
    // Bar 1 shows the last of the two layers and has no layer after it; bar 2 shows none. Both
    // must be refused before a thickness is touched.
    for (int bar : {1, 2}) {
        v.layer = static_cast<std::int16_t>(bar);
        for (int button : {LE::kLeftButton, LE::kRightButton})
            EXPECT_FALSE(LE::ThicknessDrag(g, v, button, g.bar[bar].block[1].Right() - 5)) << bar;
    }
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Thick, 100);
    EXPECT_FLOAT_EQ(Mod::EditLayers(2).Thick, 100);
    // A press with nothing held only refreshes the details.
    v.layer = -1;
    v.HitColumn = -1;
    const LE::MoveResult r = LE::PointerMove(g, v, LE::kLeftButton, 500, 500);
    EXPECT_FALSE(r.changed);
    EXPECT_TRUE(r.refreshDetails);
}

// ---------------------------------------------------------------- composition drags

// One bar whose blocks have the given drawn heights, stacked from 600.
static LE::Geometry stacked(LE::View& v, const std::vector<float>& heights) {
    LE::Geometry g = LE::DesignGeometry();
    v.num_display_layers = 9;
    LE::LayoutBars(g, v);
    // Blocks share the 15 border as in the layout: heights of 1000 and 500 give tops of 600 and
    // 1585.
    float top = 600;
    for (std::size_t k = 0; k < heights.size(); ++k) {
        LE::Box& b = g.bar[0].block[static_cast<int>(k) + 1];
        b.Top = top;
        b.Height = heights[k];
        top += heights[k] - 15;
    }
    // lay names the bar of the held block. With layer at -1 no bar edge is held, so PointerMove
    // takes the composition drag and the tests have only HitColumn left to set.
    v.lay = 0;
    v.layer = -1;
    v.ButtonUp = false;
    return g;
}

TEST_F(LayerEditorTest, RightButtonBlockDragChangesOneAmountAndTheTotal) {
    layers({{100, 1, 2, 1, 1}}, 4);
    LE::View v;
    LE::Geometry g = stacked(v, {1500, 2000, 1500, 1500});
    // The drag turns twips into an amount at 4 / 5760 for each twip. The 4 agrees with the column
    // count and not with the sum of the amounts, which is 5. Down by 1440 takes 1 from the amount
    // of 2, and the total falls from 5 to 4.
    v.HitColumn = 2;
    const float top2 = g.bar[0].block[2].Top;
    const float height1 = g.bar[0].block[1].Height;
    EXPECT_TRUE(LE::PointerMove(g, v, LE::kRightButton, 0, top2 + 1440).changed);
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Amount(2), 1.0f) << "2 - 1440 x 4 / 5760";
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Total, 4.0f);
    EXPECT_FLOAT_EQ(g.bar[0].block[2].Top, top2 + 1440);
    // Block 2 shrinks from 2000 to 560 while block 1 grows by the same 1440, so the blocks below
    // need not move.
    EXPECT_FLOAT_EQ(g.bar[0].block[2].Height, 560);
    EXPECT_FLOAT_EQ(g.bar[0].block[1].Height, height1 + 1440);

    // An amount below what the move takes stops at 0.
    layers({{100, .5f, .5f, .5f, .5f}}, 4);
    g = stacked(v, {1500, 2000, 1500, 1500});
    v.HitColumn = 2;
    // The move asks for 1 but the amount is only 0.5. The total therefore drops by the 0.5 really
    // taken, from 2 to 1.5.
    EXPECT_TRUE(LE::CompositionDragRight(g, v, g.bar[0].block[2].Top + 1440));
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Amount(2), 0.0f);
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Total, 1.5f);

    // Block 1 goes up however far; only it changes.
    layers({{100, 1, 1, 1, 1}}, 4);
    g = stacked(v, {1500, 1500, 1500, 1500});
    v.HitColumn = 1;
    // The pointer ends at -2400, far above the top at 600. No block lies over block 1 to limit it,
    // so its height grows from 1500 to 4500.
    EXPECT_TRUE(LE::CompositionDragRight(g, v, 600 - 3000));
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Amount(1), 1 + 3000 * 4 / 5760.0f);
    EXPECT_FLOAT_EQ(g.bar[0].block[1].Height, 4500);
    EXPECT_FLOAT_EQ(g.bar[0].block[2].Height, 1500);
}

TEST_F(LayerEditorTest, RightButtonBlockDragRefusesToCloseABlock) {
    layers({{100, 1, 1, 1}}, 3);
    LE::View v;
    LE::Geometry g = stacked(v, {1000, 800, 600});
    v.HitColumn = 2;
    const float top2 = g.bar[0].block[2].Top;
    // A drag that does not move counts as refused, so the caller sees no change.
    EXPECT_FALSE(LE::CompositionDragRight(g, v, top2));
    EXPECT_FALSE(LE::CompositionDragRight(g, v, top2 + 800)) << "down to its own bottom";
    EXPECT_FALSE(LE::CompositionDragRight(g, v, top2 - 1000)) << "up by the block above";
    // One twip less than the limit is accepted and leaves block 1 a height of 1. Its amount is
    // still 1, because the right button changes only the amount of the held column.
    EXPECT_TRUE(LE::CompositionDragRight(g, v, top2 - 999));
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Amount(1), 1.0f);
}

TEST_F(LayerEditorTest, LeftButtonBlockDragTradesTwoAmountsAndKeepsTheTotal) {
    layers({{100, 2, 1, 1}}, 3);
    LE::View v;
    LE::Geometry g = stacked(v, {1000, 500, 800});
    v.HitColumn = 2;
    // The amounts add up to 4, so a total of 7 would be lost if the drag counted it anew.
    Mod::EditLayers(1).Total = 7;  // not touched by the trade
    EXPECT_TRUE(LE::PointerMove(g, v, LE::kLeftButton, 9999, g.bar[0].block[2].Top + 250).changed)
        << "the pointer's x plays no part";
    // The joint amount of 2 + 1 is divided by the new heights 1250 and 250: 3 x 1250 / 1500 = 2.5
    // and 3 x 250 / 1500 = 0.5.
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Amount(1), 2.5f);
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Amount(2), 0.5f);
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Amount(3), 1.0f);
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Total, 7.0f);
    EXPECT_FLOAT_EQ(g.bar[0].block[1].Height, 1250);
    EXPECT_FLOAT_EQ(g.bar[0].block[2].Height, 250);

    // The top edge of a bar does not move with the left button.
    v.HitColumn = 1;
    // The left button trades with the block above, and block 1 has none. The details are refreshed
    // even though nothing changed.
    const LE::MoveResult r = LE::PointerMove(g, v, LE::kLeftButton, 0, 300);
    EXPECT_FALSE(r.changed);
    EXPECT_TRUE(r.refreshDetails);

    // Both amounts 0: the blocks move, the amounts stay 0.
    layers({{100, 0, 0, 1}}, 3);
    g = stacked(v, {1000, 500, 800});
    v.HitColumn = 2;
    // The joint amount is 0, so every split of it is 0 as well; only the drawn height goes from
    // 500 to 400.
    EXPECT_TRUE(LE::CompositionDragLeft(g, v, g.bar[0].block[2].Top + 100));
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Amount(1), 0.0f);
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Amount(2), 0.0f);
    EXPECT_FLOAT_EQ(g.bar[0].block[2].Height, 400);
}

TEST_F(LayerEditorTest, LeftButtonLimitsDependOnTheColumn) {
    std::vector<float> row(17, 1.0f);
    layers({row}, 16);
    struct Case {
        int k;
        bool accepted;
    };
    // Lifting block k by its own height with a taller block above.
    for (Case c : {Case{5, false}, Case{3, true}, Case{12, false}, Case{10, true}}) {
        LE::View v;
        std::vector<float> heights(16, 300);
        // The vector starts with block 1, so index k - 2 is block k - 1, the one above the held
        // block. For k = 5 it is block 4 that becomes 900 high.
        heights[static_cast<std::size_t>(c.k - 2)] = 900;
        LE::Geometry g = stacked(v, heights);
        v.HitColumn = static_cast<std::int16_t>(c.k);
        // The room above is 900 in each case and the lift is 300, the held block's own height.
        // Columns 5 and 12 refuse it, 3 and 10 accept it, so this limit must not be made the same
        // for all columns without changing the expected results.
        EXPECT_EQ(LE::CompositionDragLeft(g, v, g.bar[0].block[c.k].Top - 300), c.accepted) << c.k;
    }
    LE::View v;
    LE::Geometry g = stacked(v, std::vector<float>(16, 300));
    v.HitColumn = 4;
    // With equal heights the moves of 0, +300 and -300 meet the limits exactly, which shows that
    // the limits themselves are already refused.
    const float top = g.bar[0].block[4].Top;
    EXPECT_FALSE(LE::CompositionDragLeft(g, v, top));
    EXPECT_FALSE(LE::CompositionDragLeft(g, v, top + 300)) << "onto its own bottom";
    EXPECT_FALSE(LE::CompositionDragLeft(g, v, top - 300)) << "onto the top of the block above";
}

TEST_F(LayerEditorTest, BlockDragsOutsideTheProfileAreRefused) {
    layers({{100, 1, 1}}, 2);
    LE::View v;
    LE::Geometry g = stacked(v, {1000, 1000, 1000});
    // stacked was given three heights, so block 3 has a drawn size although the layer has two
    // columns. A drawn block is not enough for a drag; the column has to exist in the profile.
    v.HitColumn = 3;  // beyond the columns
    EXPECT_FALSE(LE::CompositionDragRight(g, v, g.bar[0].block[3].Top + 10));
    EXPECT_FALSE(LE::CompositionDragLeft(g, v, g.bar[0].block[3].Top + 10));
    v.HitColumn = 2;
    v.lay = 1;  // a bar without a layer
    EXPECT_FALSE(LE::CompositionDragRight(g, v, g.bar[1].block[2].Top + 10));
    EXPECT_FALSE(LE::CompositionDragLeft(g, v, g.bar[1].block[2].Top + 10));
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Amount(2), 1.0f);
}

// ---------------------------------------------------------------- records and files

TEST_F(LayerEditorTest, SaveWritesTheProfileFormTheEngineReads) {
    names({"Si", "O"});
    layers({{100, .5f, .5f}, {250, 1, 0}}, 2);
    Mod::EditPRFname = "abc01.prf";
    ASSERT_TRUE(Mod::SaveEditProfile());
    // The count and each row begin with a blank, fractions carry no zero before the point, and the
    // column names follow the bar on each row. The comparison is exact, down to the trailing
    // blanks.
    EXPECT_EQ(read("abc01.prf"),
              " 2\n 100 .5 .5             | Si O  \n 250 1 0             | Si O  \n");
    Mod::EditLayers(1).Amount(1) = -.5f;
    // A third has no finite decimal form, so it shows the rounding: seven digits. The 19
    // characters compared below cover the count line and the three values of layer 1.
    Mod::EditLayers(1).Thick = 1.0f / 3;
    EXPECT_EQ(Mod::EditProfileText().substr(0, 19), " 2\n .3333333 -.5 .5");
    // Without layers the text is the count line alone.
    layers({}, 2);
    EXPECT_EQ(Mod::EditProfileText(), " 0\n");
}

// A save after an edit of one layer writes every other value with the digits the file held,
// and the edited value with the digits typed.
TEST_F(LayerEditorTest, SaveKeepsTheDigitsOfTheFileAndOfTheBoxes) {
    names({"Au", "Si"});
    // 123456.789 has more digits than a float keeps, so it can come back unchanged only when its
    // text is held beside the number.
    write("fine.prf", "2\n10.123456 1 1.23456e-6\n123456.789 0 1\n");
    Mod::EditLEcount = 2;
    ASSERT_TRUE(Mod::ReadEditProfile(data + "/fine.prf"));
    // Reading leaves nothing to save; the two values set next are what turns the answer to true.
    EXPECT_FALSE(Mod::EditProfileUnsaved());
    Mod::SetEditLayerValue(Mod::EditLayers(1), 0, "20.123456");
    // The blank in front is typed on purpose: the saved row must hold the number's text without
    // it.
    Mod::SetEditLayerValue(Mod::EditLayers(1), 2, " 2.5e-7");
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Thick, 20.123456f);
    EXPECT_TRUE(Mod::EditProfileUnsaved());
    Mod::EditPRFname = "fine.prf";
    ASSERT_TRUE(Mod::SaveEditProfile());
    EXPECT_EQ(read("fine.prf"),
              " 2\n 20.123456 1 2.5e-7             | Au Si  \n"
              " 123456.789 0 1             | Au Si  \n");
    // A layer split: the halves are new values, the layer after them keeps its digits.
    ASSERT_TRUE(Mod::SplitEditLayer(1));
    // Half of 20.123456 has no typed text, so it is written from the number in seven digits as
    // 10.06173. The amounts are copied together with their text, so 2.5e-7 appears in both halves.
    EXPECT_EQ(Mod::EditProfileText(),
              " 3\n 10.06173 1 2.5e-7             | Au Si  \n"
              " 10.06173 1 2.5e-7             | Au Si  \n"
              " 123456.789 0 1             | Au Si  \n");
}

TEST_F(LayerEditorTest, AFailedSaveSaysSoAndKeepsTheOldFile) {
    layers({{100, 1}}, 1);
    write("abc01.prf", "old");
    Mod::EditPRFname = "abc01.prf";
    // A folder that does not exist makes the write fail. The old file lies in data itself, where
    // the last check reads it.
    Mod::FilePath = data + "/missing-folder";
    // The answer is set up before the save because the message box comes up inside that call.
    dialogs.answerBox(vb::vbOK, "Can't write abc01.prf");
    EXPECT_FALSE(Mod::SaveEditProfile());
    EXPECT_EQ(dialogs.boxes.back().title, "Edit_layer");
    EXPECT_EQ(read("abc01.prf"), "old");
}

TEST_F(LayerEditorTest, ReadingAProfileSizesTheRecordsAndCountsTheFurtherColumns) {
    // As the engine wrote it.
    write("aus01.prf",
          " 2\n 0.100000E+02  0.100000E+03  0.000000E+00\n 0.100000E+05  0.000000E+00  "
          "0.100000E+03\n thickness(1e15at/cm2), comp_molecules...\n");
    // Set before reading, since it decides which columns are logical elements. Here it equals the
    // two amounts of each row, so no extra column is counted. The line of text after the second
    // layer is not taken as a layer.
    Mod::EditLEcount = 2;
    ASSERT_TRUE(Mod::ReadEditProfile(data + "/aus01.prf"));
    EXPECT_EQ(Mod::EditLayerCount, 2);
    EXPECT_EQ(Mod::EditExtraCount, 0);
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Thick, 10);
    EXPECT_FLOAT_EQ(Mod::EditLayers(2).Total, 100);
    // The array has a record past the last layer, and its amounts reach 16 although the file has
    // two columns; the unused ones read as 0.
    EXPECT_GE(Mod::EditLayers.UBound(), 3);
    EXPECT_EQ(Mod::EditLayers(3).Amount.UBound(), 16);
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Amount(16), 0);

    // Roughness and inclusion columns after the logical elements are kept on saving.
    names({"Si", "O"});
    write("r.prf", "1\n100 1 0 30 1 | Si O\n");
    ASSERT_TRUE(Mod::ReadEditProfile(data + "/r.prf"));
    // EditLEcount is still 2, so 30 and 1 are the extra columns. The total counts them as well: 1
    // + 0 + 30 + 1 = 32.
    EXPECT_EQ(Mod::EditExtraCount, 2);
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Total, 32);
    EXPECT_EQ(Mod::EditProfileText(), " 1\n 100 1 0 30 1             | Si O    \n");

    // Files that are not profiles leave the records as they were.
    for (const char* bad : {"3\n1 1\n", "-1\n", "101\n", "99999999\n"}) {
        // In turn: three layers announced and one given, a negative count, one more than the 100
        // layers allowed, and a count far beyond that. The layer count of 1 checked below is left
        // from r.prf.
        write("bad.prf", bad);
        EXPECT_FALSE(Mod::ReadEditProfile(data + "/bad.prf")) << bad;
        EXPECT_EQ(Mod::EditLayerCount, 1) << bad;
    }
    EXPECT_FALSE(Mod::ReadEditProfile(data + "/none.prf"));
}

TEST_F(LayerEditorTest, DefaultProfileIsOneLayerOfEqualAmounts) {
    names({"Si", "O"});
    // Unlike a saved profile, the default text has no blank before the count or the thickness. The
    // argument 2 gives the two amounts of 1.
    EXPECT_EQ(Mod::DefaultEditProfileText(2),
              "1" + std::string(34, ' ') + "| number of layers\n100 1 1              | Si O  \n");
}

TEST_F(LayerEditorTest, SplitAddAndDeleteKeepTheLayersInOrder) {
    layers({{10, 1, 0}, {100, 1, 2}, {30, 0, 1}}, 2);
    // Layer 2 of thickness 100 becomes layers 2 and 3 of 50 with the same amounts, and the former
    // layer 3 moves up to 4.
    ASSERT_TRUE(Mod::SplitEditLayer(2));
    EXPECT_EQ(Mod::EditLayerCount, 4);
    EXPECT_FLOAT_EQ(Mod::EditLayers(2).Thick, 50);
    EXPECT_FLOAT_EQ(Mod::EditLayers(3).Thick, 50);
    EXPECT_FLOAT_EQ(Mod::EditLayers(3).Amount(2), 2);
    EXPECT_FLOAT_EQ(Mod::EditLayers(4).Thick, 30);
    Mod::EditLayers(3).Amount(1) = 9;
    EXPECT_FLOAT_EQ(Mod::EditLayers(2).Amount(1), 1) << "each layer has its own amounts";

    // The added layer follows layer 4 and starts with the same thickness of 30.
    ASSERT_TRUE(Mod::AddEditLayer(4));
    EXPECT_EQ(Mod::EditLayerCount, 5);
    EXPECT_FLOAT_EQ(Mod::EditLayers(5).Thick, 30);

    std::int16_t cur = 5;
    // The current layer number is changed by the call: deleting layer 5, the last, moves it to 4,
    // so it still names a layer. Deleting layer 1 leaves it at 1, which is then the former layer 2
    // of thickness 50.
    ASSERT_TRUE(Mod::DeleteEditLayer(cur));
    EXPECT_EQ(cur, 4);
    EXPECT_EQ(Mod::EditLayerCount, 4);
    cur = 1;
    ASSERT_TRUE(Mod::DeleteEditLayer(cur));
    EXPECT_EQ(cur, 1);
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Thick, 50);

    layers({{10, 1}}, 1);
    cur = 1;
    EXPECT_FALSE(Mod::DeleteEditLayer(cur)) << "the last layer stays";

    // Split and add would both need a 101st layer. Each refusal shows its own box, so two answers
    // are prepared, and the count must still be 100 at the end.
    std::vector<std::vector<float>> many(100, std::vector<float>{1, 1});
    layers(many, 1);
    dialogs.answerBox(vb::vbOK, "A profile holds at most 100 layers");
    dialogs.answerBox(vb::vbOK, "A profile holds at most 100 layers");
    EXPECT_FALSE(Mod::SplitEditLayer(5));
    EXPECT_FALSE(Mod::AddEditLayer(5));
    EXPECT_EQ(Mod::EditLayerCount, 100);
}

// ---------------------------------------------------------------- the sample sequence

class RecordingHost : public Mod::EditSequenceHost {
  public:
    // Stands in for the forms: it answers with a mode the test can change midway, and records the
    // caption and the numbers of calls.
    int editMode() const override { return mode; }
    void setCommand1Caption(const std::string& c) override { caption = c; }
    void unloadSelectionEditor() override { ++unloads; }
    void showEditors() override { ++shows; }
    int mode = Mod::kLayerEditMode;
    std::string caption;
    int unloads = 0, shows = 0;
};

TEST_F(LayerEditorTest, TheSequenceOpensEachSampleAndEndsPastTheLast) {
    Mod::BatchName = "abc";
    Mod::NumSamples = 2;
    // Samples are numbered from 1, so two samples need three entries.
    Mod::Samples.resize(3);
    for (int s = 1; s <= 2; ++s) Mod::Samples[s].NumLogicalElements = 2;
    // Only sample 2 has columns counted. The difference decides below whether a sample is selected
    // in the main window when it is opened.
    Mod::Samples[2].MatrixCount = 1;
    names({"Si", "O"});
    view.listAdd(Mod::ListId::Combo1, "1");
    view.listAdd(Mod::ListId::Combo1, "2");
    // The run starts each sample from its own profile (selection letter p).
    Mod::Techen.FromQVRprf = 0;
    Mod::EditSampleNo = 1;
    RecordingHost host;
    // No abc01.prf exists yet, so the default profile is first written to the folder and then read
    // into the records, where its amounts 1 + 1 give the total of 2.
    ASSERT_TRUE(Mod::EditNextSample(host));
    EXPECT_EQ(read("abc01.prf"),
              "1" + std::string(34, ' ') + "| number of layers\n100 1 1              | Si O  \n");
    EXPECT_EQ(Mod::EditPRFname, "abc01.prf");
    EXPECT_EQ(Mod::EditLayerCount, 1);
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Thick, 100);
    EXPECT_FLOAT_EQ(Mod::EditLayers(1).Total, 2);
    EXPECT_EQ(Mod::EditSequenceState, "Undone");
    EXPECT_EQ(host.caption, "Done");
    EXPECT_EQ(host.shows, 1);
    // Sample 1 has no columns counted yet: it is selected in the main window.
    EXPECT_EQ(view.list(Mod::ListId::Combo1).index, 0);

    // Sample 2's profile as the engine wrote it, found whatever its case.
    write("ABC02.PRF", "2\n10 1 0\n10000 0 1\n");
    Mod::EditSampleNo = 2;
    ASSERT_TRUE(Mod::EditNextSample(host));
    // The name is taken as it stands in the folder, capitals included, so a later save goes to the
    // file that was read.
    EXPECT_EQ(Mod::EditPRFname, "ABC02.PRF");
    EXPECT_EQ(Mod::EditLayerCount, 2);
    EXPECT_FLOAT_EQ(Mod::EditLayers(2).Thick, 10000);
    EXPECT_EQ(read("ABC02.PRF"), "2\n10 1 0\n10000 0 1\n") << "read, not replaced";
    // This is still the one click made for sample 1; opening sample 2 added none.
    EXPECT_EQ(view.list(Mod::ListId::Combo1).clicks, 1) << "sample 2 has columns";

    Mod::EditSampleNo = 3;
    // Sample 3 is past NumSamples, so the sequence is over: the button turns to Simulate and the
    // selection editor is unloaded.
    EXPECT_FALSE(Mod::EditNextSample(host));
    EXPECT_EQ(host.caption, "Simulate");
    EXPECT_EQ(host.unloads, 1);

    // Another edit mode opens nothing.
    host.mode = 0;
    Mod::EditSampleNo = 1;
    // Sample 1 exists, so the refusal comes from the mode alone. The count of 2 below is from
    // opening samples 1 and 2.
    EXPECT_FALSE(Mod::EditNextSample(host));
    EXPECT_EQ(host.shows, 2);
}

TEST_F(LayerEditorTest, AProfileThatCannotBeOpenedEndsTheSequence) {
    Mod::BatchName = "abc";
    Mod::NumSamples = 2;
    Mod::Samples.resize(3);
    Mod::Techen.FromQVRprf = 0;
    // A folder with the profile's name makes the name exist while it cannot be opened as a file.
    // The sequence must then unload the selection editor and not show the editors.
    std::filesystem::create_directories(std::filesystem::path(data) / "abc02.prf");
    Mod::EditSampleNo = 2;
    RecordingHost host;
    dialogs.answerBox(vb::vbOK, "Can't open abc02.prf");
    EXPECT_FALSE(Mod::EditNextSample(host));
    EXPECT_EQ(host.unloads, 1);
    EXPECT_EQ(host.shows, 0);
}

// The profile edited is the one the engine reads for the sample: the selection letter of the
// command line (n: batch, p: own profiles, f: own profiles and the result batch, x: qvr.prf)
// decides between the sample's own profile and the common one.
TEST_F(LayerEditorTest, TheEditedProfileIsTheOneTheEngineReadsForTheSample) {
    // Own names take the first three letters of the batch name and two characters for the sample.
    // For sample 123 the tens, 12, appear as the letter c, followed by 3, which keeps the name at
    // five characters.
    Mod::BatchName = "mlay";
    struct Case {
        std::int16_t runBatch, notFromSPX, fromQVRprf, sample;
        const char* name;
    } const cases[] = {
        {0, -1, 0, 1, "mla01.prf"},    {0, -1, 0, 12, "mla12.prf"}, {0, -1, 0, 123, "mlac3.prf"},
        {0, 0, -1, 2, "mla02.prf"},    {0, -1, -1, 1, "qvr.prf"},   {-1, -1, 0, 1, "qvr.prf"},
        {-1, 0, 0, 3, "qvr.prf"},
    };
    // Here -1 means true. The common qvr.prf is expected whenever RunBatch is set, or when
    // NotFromSPX and FromQVRprf are both set. FromQVRprf alone is not enough, as the fourth case
    // shows with mla02.prf.
    for (const Case& c : cases) {
        Mod::Techen.RunBatch = c.runBatch;
        Mod::Techen.NotFromSPX = c.notFromSPX;
        Mod::Techen.FromQVRprf = c.fromQVRprf;
        EXPECT_EQ(Mod::EditProfileName(c.sample), c.name)
            << c.runBatch << " " << c.notFromSPX << " " << c.fromQVRprf << " sample " << c.sample;
    }
    // A short batch name is used whole and not padded, so sample 4 gives two letters and two
    // digits.
    Mod::BatchName = "ab";
    Mod::Techen.RunBatch = 0;
    EXPECT_EQ(Mod::EditProfileName(4), "ab04.prf") << "a batch name shorter than three letters";
}

}  // namespace
