#pragma once
// What the two depth regions-of-interest windows build and wire alike: the button row, the
// value cells, the handlers of the On boxes, the hidden boxes and the bound boxes, the tick
// buttons and the yellow mark of the next bound.

#include <functional>
#include <vector>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"

namespace roiwindow {

// The grid every RoI window lays its table on (twips): a row of headers, six rows of tick
// box, RoI number, bounds and value cells, each a pixel clear of the next so that no box is
// drawn over its neighbour, then a row of buttons and the scroll bar over the value columns.
constexpr float kHeaderTop = 60;
constexpr float kHeaderHeight = 240;
constexpr float kRowHeight = 285;
constexpr float kCellStep = 810;
constexpr float kCellWidth = 795;
// The depth tables' bound boxes hold a depth such as "100000.00", their cells an amount such
// as "10.00000": both wider than the grid's cells.
constexpr float kDepthBoundWidth = 960;
constexpr float kAmountStep = 915;
constexpr float kAmountWidth = 900;
constexpr float kBottomRowTop = 2145;
constexpr float kButtonHeight = 255;
// The scroll bar, level with the middle of the buttons.
constexpr float kScrollTop = kBottomRowTop + 60;
// Tall enough for the caption, the menu bar and the bottom row in the frame.
constexpr float kWindowHeight = 3150;
inline float RowTop(int row) { return 300 + 300 * static_cast<float>(row); }

struct ButtonSpec {
    const char* caption;
    float left, top, width;
    const char* tip;
};
// Buttons 0, 1, ... of the array, bold, each clicking click(index).
void AddButtons(forms::ControlArray<forms::CommandButton>& buttons, const std::vector<ButtonSpec>& specs,
                const std::function<void(int)>& click);

// A bound box showing "0".
void BoundBox(forms::TextBox& box, float left, float top, float width, const char* tip);
// The scroll bar over the value columns, from 0 to max.
void ColumnScroll(forms::HScrollBar& bar, float left, float top, float width, int max);
// Edit > "&Copy" (Ctrl+C) running copy, and the "&Window" list of the frame's windows.
void EditAndWindowMenus(forms::Form& form, const std::function<void()>& copy);

// A value cell: bordered, white, in a small font.
void ValueCell(forms::Label& cell, float left, float top, float width, const char* tip);

struct RowHandlers {
    std::function<void(int roi, bool ticked)> tick;  // an enabled On box changed
    std::function<void(int roi)> hidden;             // a hidden box toggled
    std::function<void(int box)> enter;              // Enter in a bound box
    std::function<void(int box)> doubleClick;        // double click on a bound box
};
void WireRows(forms::ControlArray<forms::CheckBox>& Check3, forms::ControlArray<forms::CheckBox>& Check1,
              forms::ControlArray<forms::TextBox>& Text4, const RowHandlers& h);

// "C" unticks every On box, "I" inverts them (each change runs its handler).
void ClearTicks(forms::ControlArray<forms::CheckBox>& Check3);
void InvertTicks(forms::ControlArray<forms::CheckBox>& Check3);
// The bound box the next plot click fills yellow, the other eleven white.
void PaintNextBound(forms::ControlArray<forms::TextBox>& Text4, int box);

}  // namespace roiwindow
