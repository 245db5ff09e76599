/*
 * Places, styles and wires the controls of a regions-of-interest table for the window that passes
 * them in. Nothing is stored here: the caller owns the controls, and its callbacks are copied into
 * the control handlers. ClearTicks and InvertTicks only set box values, so storing the flag and
 * recomputing are left to the tick handler that WireRows attaches.
 */
#include "frontend/plots/windows/roi_window_parts.hpp"

namespace roiwindow {

void AddButtons(forms::ControlArray<forms::CommandButton>& buttons, const std::vector<ButtonSpec>& specs,
                const std::function<void(int)>& click) {
    for (int i = 0; i < static_cast<int>(specs.size()); ++i) {
        const ButtonSpec& s = specs[static_cast<std::size_t>(i)];
        forms::CommandButton& b = buttons.add(i);
        b.Move(s.left, s.top, s.width, kButtonHeight);
        b.setCaption(s.caption);
        b.setToolTipText(s.tip);
        b.setFontBold(true);
        // Copies of click and i are captured, since the reference parameter and the loop counter
        // are gone by the time the button is pressed.
        b.Click = [click, i] { click(i); };
    }
}

void BoundBox(forms::TextBox& box, float left, float top, float width, const char* tip) {
    box.Move(left, top, width, kRowHeight);
    box.setText("0");
    box.setToolTipText(tip);
}

void ColumnScroll(forms::HScrollBar& bar, float left, float top, float width, int max) {
    bar.Move(left, top, width, 135);
    bar.setMin(0);
    bar.setMax(max);
}

void EditAndWindowMenus(forms::Form& form, const std::function<void()>& copy) {
    form.menu("mnuEdit", "&Edit").add("mnuCopy", "&Copy", "Ctrl+C").Click = [copy] { copy(); };
    form.menu("mnuWindow", "&Window").setWindowList(true);
}

void ValueCell(forms::Label& cell, float left, float top, float width, const char* tip) {
    cell.Move(left, top, width, kRowHeight);
    cell.setBorderStyle(1);
    cell.setFontSize(7.5f);
    cell.setBackColor(forms::vbWhite);
    cell.setToolTipText(tip);
    // Empty until its RoI is ticked and counted.
    cell.setCaption("");
}

void WireRows(forms::ControlArray<forms::CheckBox>& Check3, forms::ControlArray<forms::CheckBox>& Check1,
              forms::ControlArray<forms::TextBox>& Text4, const RowHandlers& h) {
    Check3.onLoad([h](forms::CheckBox& b) {
        b.Click = [h, &b] {
            // A disabled box changes without calling tick. StructRoIWindow::Form_Load uses this to
            // restore its six ticks without a recompute for each.
            if (!b.Enabled()) return;
            h.tick(b.Index(), b.Value() != 0);
        };
    });
    Check1.onLoad([h](forms::CheckBox& b) { b.Click = [h, &b] { h.hidden(b.Index()); }; });
    Text4.onLoad([h](forms::TextBox& t) {
        t.KeyDown = [h, &t](int& key, int) {
            if (key == 13) h.enter(t.Index());
        };
        t.DblClick = [h, &t] { h.doubleClick(t.Index()); };
    });
}

void ClearTicks(forms::ControlArray<forms::CheckBox>& Check3) {
    for (int r = 0; r < Check3.Count(); ++r) Check3(r).setValue(0);
}

void InvertTicks(forms::ControlArray<forms::CheckBox>& Check3) {
    // Any non-zero value counts as ticked, so the new value is 0 or 1.
    for (int r = 0; r < Check3.Count(); ++r) Check3(r).setValue(Check3(r).Value() ? 0 : 1);
}

void PaintNextBound(forms::ControlArray<forms::TextBox>& Text4, int box) {
    // A box outside the array's range, such as -1, matches no k and leaves the whole set white.
    for (int k = 0; k < Text4.Count(); ++k) Text4(k).setBackColor(k == box ? forms::vbYellow : forms::vbWhite);
}

}  // namespace roiwindow
