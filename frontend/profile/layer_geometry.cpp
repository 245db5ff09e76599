/*
 * Turns the layer records into rectangles, and pointer moves over those rectangles back into
 * thicknesses and amounts. LayoutBars rebuilds the drawing from EditLayers, so it has to run
 * before a hit test or drag can match the records. While ButtonUp is set, PointerMove runs
 * HitTest, which leaves the edge it found in the View; later moves with a button held pass that
 * View to one of the three drags. A drag shifts the rectangles and writes the records in the same
 * step. Bars count from 0, records from 1.
 */
#include "frontend/profile/layer_geometry.hpp"

#include <algorithm>
#include <cmath>

#include "frontend/profile/layer_records.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod::LayerEditor {

namespace {

// Amount k of a record, 0 for a column the record has no entry for.
float amountOf(const LayerRec& rec, int k) {
    if (!rec.Amount.dimensioned() || k < rec.Amount.LBound() || k > rec.Amount.UBound())
        return 0.0f;
    return rec.Amount(k);
}

// Counts the bars that have a record behind them, whether shown or not: 12 layers with first_layer
// 5 give 7, and scrolling past the end gives 0.
int laidOutBars(const View& v) {
    return std::clamp(EditLayerCount - v.first_layer, 0, kBars);
}

bool withinColumns(int k) {
    return k >= 1 && k <= kBlocks && k <= EditColumnCount();
}

// A block edge of a bar that shows a layer, within the layer's columns.
bool heldBlockExists(const View& v) {
    return withinColumns(v.HitColumn) && BarShowsLayer(v, v.lay);
}

}  // namespace

Geometry DesignGeometry() {
    Geometry g;
    for (int i = 0; i < kBars; ++i) {
        Bar& b = g.bar[i];
        const float left = 120.0f + 840.0f * static_cast<float>(i);
        b.label = Box{left, 360, 855, 255, true};
        for (int k = 1; k <= kBlocks; ++k) b.block[k] = Box{left, 0, 855, 360, true};
    }
    g.total = "0.0000";
    return g;
}

std::string TotalText(float S) {
    return vb::Format(S, "##.####");
}

// Takes the -1 of an unset layer or lay and answers false, so the drags can pass those fields
// unchecked.
bool BarShowsLayer(const View& v, int b) {
    return b >= 0 && b < kBars && b < v.num_display_layers && b < laidOutBars(v);
}

void LayoutBars(Geometry& g, const View& v) {
    const int c = EditColumnCount();
    const int laid = laidOutBars(v);
    float S = 0;
    for (int i = 0; i < kBars; ++i) {
        Bar& bar = g.bar[i];
        const bool shown = i < v.num_display_layers && i < EditLayerCount - v.first_layer;
        if (shown) S += EditLayers(v.first_layer + i + 1).Thick;
        bar.label.Visible = shown;
        bar.block[1].Visible = shown;
        for (int k = 2; k <= kBlocks; ++k) bar.block[k].Visible = shown && c >= k;
    }
    // Every bar is parked first, so those the loop below doesn't reach keep no place from an
    // earlier layout.
    for (Bar& bar : g.bar) {
        bar.label.Width = kBorder;
        bar.label.Left = kParked;
        for (int k = 1; k <= kBlocks; ++k) {
            bar.block[k].Width = kBorder;
            bar.block[k].Left = kParked;
        }
    }
    // S divides the widths below, so a zero sum becomes 1.
    if (S == 0) S = 1;
    g.total = TotalText(S);
    float X = kLeft;
    for (int i = 0; i < laid; ++i) {
        Bar& bar = g.bar[i];
        const int L = v.first_layer + i + 1;
        LayerRec& rec = EditLayers(L);
        const float product = rec.Thick * kSpan;
        // Thicknesses 100 and 300 give S = 400 and widths 1905 and 5685. The second bar starts at
        // 120 + 1905 - 15 = 2010 and ends at 7695.
        bar.label.Width = product / S + kBorder;
        bar.caption = vb::Str(L);
        bar.label.Left = X;
        for (int k = 1; k <= kBlocks; ++k) {
            bar.block[k].Width = bar.label.Width;
            bar.block[k].Left = bar.label.Left;
        }
        X = X + bar.block[1].Width - kBorder;
        if (rec.Total == 0) rec.Total = 1;
        for (int k = 1; k <= kBlocks; ++k) {
            const float share = amountOf(rec, k) * kBarHeight;
            // Amounts 30 and 70 of a total of 100 give heights 1743 and 4047, with block 2 at 600
            // + 1743 - 15 = 2328. A column without an amount keeps the 15 of the border.
            bar.block[k].Height = share / rec.Total + kBorder;
        }
        bar.block[1].Top = kTop;
        for (int k = 2; k <= kBlocks; ++k)
            bar.block[k].Top = bar.block[k - 1].Top + bar.block[k - 1].Height - kBorder;
    }
}

int BarUnderPress(const Geometry& g, float x) {
    int n = 0;
    for (int i = 0; i < kBars; ++i)
        if (g.bar[i].block[1].Right() < x) n = i + 1;
    // Ranges from 0 to kBars; kBars means x is past the last bar's right edge and is no index into
    // g.bar.
    return n;
}

Pointer HitTest(const Geometry& g, View& v, float x, float y) {
    for (int b = 0; b < kBars; ++b) {
        const float R = g.bar[b].block[1].Right();
        if (R - kEdgeBand < x && x < R + kEdgeBand) {
            v.layer = static_cast<std::int16_t>(b);
            return Pointer::LeftRight;
        }
        // A block hit below must return with layer at -1, because PointerMove picks the thickness
        // drag whenever layer is 0 or more.
        v.layer = -1;
    }
    for (int b = 0; b < kBars; ++b) {
        for (int k = 1; k <= kBlocks; ++k) {
            const Box& box = g.bar[b].block[k];
            if (!(box.Left < x && x < box.Right())) {
                v.HitColumn = -1;
                continue;
            }
            // The band lies only below the block's top edge. Where thin blocks crowd together, the
            // lowest column number wins.
            if (box.Top < y && y < box.Top + kEdgeBand) {
                v.HitColumn = static_cast<std::int16_t>(k);
                v.lay = static_cast<std::int16_t>(b);
                return Pointer::UpDown;
            }
        }
    }
    v.layer = -1;
    v.HitColumn = -1;
    return Pointer::Default;
}

bool ThicknessDrag(Geometry& g, const View& v, int button, float x) {
    const int L = v.layer;
    // The edge needs a bar that shows a layer and a following layer laid out beside it.
    if (!BarShowsLayer(v, L) || L + 1 >= laidOutBars(v)) return false;
    Bar& bar = g.bar[L];
    Bar& next = g.bar[L + 1];
    const float d = x - bar.block[1].Right();
    // Neither bar may shrink to nothing, which also keeps the divisors below above zero.
    if (!(std::fabs(d) > 0 && d < next.block[1].Width && d > -bar.block[1].Width)) return false;
    const int A = v.first_layer + L + 1;
    if (button == kRightButton) {
        bar.label.Width += d;
        for (int k = 1; k <= kBlocks; ++k) bar.block[k].Width += d;
        for (int j = L + 1; j < kBars; ++j) {
            g.bar[j].label.Left += d;
            for (int k = 1; k <= kBlocks; ++k) g.bar[j].block[k].Left += d;
        }
        const float W = bar.block[1].Width;
        // W - d is the width before the step: a thickness of 100 at width 1905 dragged by 95
        // becomes 100 * 2000 / 1905, about 105.
        EditLayers(A).Thick = EditLayers(A).Thick * W / (W - d);
        return true;
    }
    bar.label.Width += d;
    next.label.Left = x;
    next.label.Width -= d;
    for (int k = 1; k <= kBlocks; ++k) {
        bar.block[k].Width += d;
        next.block[k].Left = x;
        next.block[k].Width -= d;
    }
    const float T = EditLayers(A).Thick + EditLayers(A + 1).Thick;
    const float W = next.block[1].Width + bar.block[1].Width;
    // The two layers keep their sum T. Thicknesses 100 and 300 at widths 1905 and 5685, dragged by
    // 95, become about 105.4 and 294.6.
    EditLayers(A).Thick = bar.block[1].Width * T / W;
    EditLayers(A + 1).Thick = next.block[1].Width * T / W;
    return true;
}

bool CompositionDragRight(Geometry& g, const View& v, float y) {
    if (!heldBlockExists(v)) return false;
    const int k = v.HitColumn;
    auto& blocks = g.bar[v.lay].block;
    const float d = y - blocks[k].Top;
    if (!(std::fabs(d) > 0 && d < blocks[k].Height)) return false;
    if (k >= 2 && !(d > -blocks[k - 1].Height)) return false;
    blocks[k].Top = y;
    blocks[k].Height -= d;
    // The block above only fills the gap in the drawing; its amount stays as it was.
    if (k >= 2) blocks[k - 1].Height += d;
    LayerRec& rec = EditLayers(v.first_layer + v.lay + 1);
    const int n = EditColumnCount();
    const float before = rec.Amount(k);
    // The full bar height counts as n, the number of columns: with 4 columns, 576 twips down take
    // 0.4 off the amount.
    const float change = d * static_cast<float>(n) / kBarHeight;
    // A drag never takes an amount below 0 (one already below stays where it was).
    rec.Amount(k) = std::max(before - change, std::min(before, 0.0f));
    rec.Total = EditLayerSum(v.first_layer + v.lay + 1);
    return true;
}

bool CompositionDragLeft(Geometry& g, const View& v, float y) {
    const int k = v.HitColumn;
    // Column 1 has no block above to share with, so its top edge moves only under
    // CompositionDragRight.
    if (k < 2 || !heldBlockExists(v)) return false;
    auto& blocks = g.bar[v.lay].block;
    const float d = y - blocks[k].Top;
    const float above = blocks[k - 1].Height;
    const float own = blocks[k].Height;
    // Blocks 2, 3, 9 and 10 may be lifted up to the block above; the others by less than
    // their own height only.
    const bool wide = k == 2 || k == 3 || k == 9 || k == 10;
    const bool limit = wide ? d < own : std::fabs(d) < own;
    if (!(std::fabs(d) > 0 && d > -above && limit)) return false;
    blocks[k].Top = y;
    blocks[k].Height = own - d;
    blocks[k - 1].Height = above + d;
    LayerRec& rec = EditLayers(v.first_layer + v.lay + 1);
    const float S = rec.Amount(k) + rec.Amount(k - 1);
    const float T = blocks[k - 1].Height + blocks[k].Height;
    // S is read before either amount is written, so the pair's sum holds and Total needs no new
    // sum. Amounts 30 and 70 at heights 1743 and 4047, dragged down by 100, become about 31.8 and
    // 68.2.
    rec.Amount(k - 1) = blocks[k - 1].Height * S / T;
    rec.Amount(k) = blocks[k].Height * S / T;
    return true;
}

MoveResult PointerMove(Geometry& g, View& v, int button, float x, float y) {
    MoveResult r;
    if (v.ButtonUp) {
        r.hover = true;
        r.pointer = HitTest(g, v, x, y);
        return r;
    }
    // Layer is tested first because a bar edge hit leaves HitColumn at its earlier value.
    if (v.layer >= 0) {
        r.changed = ThicknessDrag(g, v, button, x);
    } else if (v.HitColumn > 0) {
        r.changed = button == kRightButton ? CompositionDragRight(g, v, y)
                                           : CompositionDragLeft(g, v, y);
    }
    r.refreshDetails = true;
    return r;
}

}  // namespace Mod::LayerEditor
