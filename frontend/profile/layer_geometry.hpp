#pragma once
// The drawing of the layer editor as numbers: nine bars of up to sixteen blocks in twips,
// laid out from the layer records, and what a pointer does to them: the bar under a press,
// the hit test of bar and block edges, and one step of the thickness and composition drags.
// The window copies this geometry onto its labels and blocks.

#include <array>
#include <cstdint>
#include <string>

namespace Mod::LayerEditor {

inline constexpr int kBars = 9;
inline constexpr int kBlocks = 16;
inline constexpr float kLeft = 120;        // the first bar's left edge
inline constexpr float kSpan = 7560;       // the shown bars' widths, borders apart
inline constexpr float kTop = 600;         // the bars' top edge
inline constexpr float kBarHeight = 5760;  // a layer's full total
inline constexpr float kBorder = 15;       // neighbouring bars and blocks overlap so much
inline constexpr float kParked = 7800;     // where bars without a layer wait
inline constexpr float kEdgeBand = 50;     // how near an edge the pointer must be

// Button bits of a pointer event.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;

struct Box {
    float Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = true;
    float Right() const { return Left + Width; }
};

struct Bar {
    Box label;                         // the layer number above the bar
    std::string caption;               // " 3"
    std::array<Box, kBlocks + 1> block;  // block[k] of column k; block[0] unused
};

struct Geometry {
    std::array<Bar, kBars> bar;
    std::string total;  // the shown layers' thickness sum, "##.####"
};

// The editor's state besides the geometry (the window's form variables).
struct View {
    std::int16_t layer = -1;       // the bar whose right edge is held, or the bar chosen
    std::int16_t lay = -1;         // the bar of the held block edge
    std::int16_t first_layer = 0;  // bar i shows layer first_layer + i + 1
    std::int16_t num_display_layers = 0;
    std::int16_t HitColumn = -1;   // the column of the held block edge
    bool ButtonUp = true;
    float PressX = 0, PressY = 0;
};

// The design places: bar i at 120 + 840 i, 855 wide, blocks 360 high at the top.
Geometry DesignGeometry();

// The text of a thickness sum: "##.####" (400 reads "400.", 0.5 ".5").
std::string TotalText(float S);

// Lays out the bars from EditLayers (steps of the full redraw after the scroll bar): which
// bars and blocks show, the parked bars, widths from the shown layers' sum, block heights
// from each layer's share. A laid-out layer's Total of exactly 0 becomes 1.
void LayoutBars(Geometry& g, const View& v);

// 1 + the highest bar whose right edge lies left of x, or 0: the bar under a press.
int BarUnderPress(const Geometry& g, float x);

enum class Pointer { Default, LeftRight, UpDown };

// No button held: which edge is under the pointer. Sets layer (bar edges first), HitColumn
// and, on a block hit, lay.
Pointer HitTest(const Geometry& g, View& v, float x, float y);

// Whether bar b shows a layer: laid out and among the bars shown.
bool BarShowsLayer(const View& v, int b);

// One step of a drag; false when the step was refused (nothing changed).
// Bar edge `layer`: with the right button alone the layer alone changes and the later bars
// move; otherwise the edge between it and the next layer moves.
bool ThicknessDrag(Geometry& g, const View& v, int button, float x);
// Block edge HitColumn of bar lay, right button alone: that one amount changes (not below 0)
// and the layer's total with it.
bool CompositionDragRight(Geometry& g, const View& v, float y);
// Any other buttons: the two amounts beside the edge share their sum by their new heights.
bool CompositionDragLeft(Geometry& g, const View& v, float y);

// A pointer move, as the window's handler runs it: the hit test while no button is held,
// else the drag the last hit chose. refreshDetails tells that the details window must show
// the dragged layer now (every move with a button held).
struct MoveResult {
    bool hover = false;
    Pointer pointer = Pointer::Default;
    bool changed = false;
    bool refreshDetails = false;
};
MoveResult PointerMove(Geometry& g, View& v, int button, float x, float y);

}  // namespace Mod::LayerEditor
