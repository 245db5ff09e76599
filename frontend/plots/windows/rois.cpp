/*
 * Shows the sums of six regions of interest over the plotted spectra in six value columns. Ticks,
 * Return in a bound box, the scroll bar and "R" go through Text4Change, which pulls the bound
 * texts into table_, lets Mod::RoIsText4Change work on it and pushes the result to the labels.
 * Releasing a key takes the lighter path through Recount, which leaves the plot window alone.
 * Ticks, bounds, first file and next bound are held in Mod, and Form_Load refills the controls
 * from there.
 */
#include "frontend/plots/windows/rois.hpp"

#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/plots/windows/roi_window_parts.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"

namespace {

constexpr forms::Color kROIsColour = forms::RGB(255, 192, 192);
// A bound box holds a channel of up to five figures.
constexpr float kBoundWidth = 630;
// With bound boxes of 630 and gaps of 15 the second box starts at 735 + 645 = 1380 and the cells
// at 2025, so a change of kBoundWidth moves everything to its right.
constexpr float kLastLeft = 735 + kBoundWidth + 15;
constexpr float kCellsLeft = kLastLeft + kBoundWidth + 15;
constexpr float kWidth = kCellsLeft + 5 * roiwindow::kCellStep + roiwindow::kCellWidth + 165;

Mod::WindowRectRec& place() { return Mod::WindowRect(Mod::Win::ROIs); }

}  // namespace

ROIs::ROIs() : Form("ROIs", /*mdiChild=*/true) {
    using namespace roiwindow;
    setCaption("Regions of Interest (Spectra)");
    setBackColor(kROIsColour);
    Move(0, 0, kWidth, kWindowHeight);

    // "R" stands under the tick column, beside the scroll bar, so that the title "On" shows.
    Command1.Move(45, kBottomRowTop, 270, kButtonHeight);
    Command1.setCaption("R");
    Command1.setToolTipText("Refresh all values with this button");
    const char* heads[4] = {"On", "ROI", "First", "Last"};
    const float headLeft[4] = {30, 360, 735, kLastLeft}, headWidth[4] = {330, 360, kBoundWidth, kBoundWidth};
    for (int i = 0; i < 4; ++i) {
        forms::Label& l = Label4.add(i);
        l.Move(headLeft[i], kHeaderTop, headWidth[i], kHeaderHeight);
        l.setCaption(heads[i]);
    }
    for (int k = 0; k < 6; ++k) {
        // Label4 indices 4 to 9 are the column headers and 10 to 15 the RoI numbers; push() and
        // mnuCopy_Click count on the offset 4.
        forms::Label& l = Label4.add(4 + k);
        l.Move(kCellsLeft + kCellStep * static_cast<float>(k), kHeaderTop, kCellWidth, kHeaderHeight);
        l.setCaption("");
    }
    for (int r = 0; r < 6; ++r) {
        const float top = RowTop(r);
        forms::CheckBox& tick = Check3.add(r);
        tick.Move(75, top, 240, kRowHeight);
        tick.setBackColor(kROIsColour);
        // A bare tick box: the "On" heading above says what it does.
        tick.setCaption("");
        forms::Label& number = Label4.add(10 + r);
        number.Move(360, top, 330, kRowHeight);
        number.setCaption("  " + std::to_string(r));
        for (int side = 0; side < 2; ++side) {
            forms::TextBox& box = Text4.add(2 * r + side);
            box.Move(headLeft[2 + side], top, kBoundWidth, kRowHeight);
            box.setText("0");
        }
        for (int k = 0; k < 6; ++k) {
            // Cells run row by row: RoI 2, column 3 is label 15.
            forms::Label& cell = Label5.add(6 * r + k);
            cell.Move(kCellsLeft + kCellStep * static_cast<float>(k), top, kCellWidth, kRowHeight);
            cell.setBackColor(forms::vbWindowBackground);
            cell.setBorderStyle(1);
            // Empty until the RoI is ticked and counted.
            cell.setCaption("");
        }
        // Hidden; a change of its value recomputes RoI r without touching the tick.
        Check1.add(r).setVisible(false);
    }
    HScroll1.Move(kCellsLeft, kScrollTop, kCellStep * 5 + kCellWidth, 150);
    HScroll1.setMin(0);
    HScroll1.setMax(15);

    menu("mnuEdit", "&Edit").add("mnuCopy", "&Copy", "Ctrl+C").Click = [this] { mnuCopy_Click(); };
    menu("mnuWindow", "&Window").setWindowList(true);

    Command1.Click = [this] { RoIrefresh(); };
    Check3.onLoad([this](forms::CheckBox& b) {
        b.Click = [this, &b] {
            // The tick is stored before the recompute, and unticking takes the same way, so the
            // row is brought up to date in both cases.
            Mod::RoIOn(b.Index()) = b.Value() ? -1 : 0;
            Text4Change(2 * b.Index());
        };
    });
    Check1.onLoad([this](forms::CheckBox& b) { b.Click = [this, &b] { Text4Change(2 * b.Index()); }; });
    Text4.onLoad([this](forms::TextBox& t) {
        t.KeyDown = [this, &t](int& key, int) {
            if (key == 13) Text4Change(t.Index());
        };
        // The sums follow a bound as it is typed; Return (or R, or the tick) takes it.
        t.KeyUp = [this, &t](int&, int) { Recount(t.Index() / 2); };
        t.DblClick = [this, &t] { Text4_DblClick(t.Index()); };
    });
    HScroll1.Change = [this] {
        // Stored ahead of the loop so that the recomputes find the new first file; steps of 2
        // visit each RoI once.
        Mod::RoIFirstFile = static_cast<std::int16_t>(HScroll1.Value());
        for (int box = 0; box < 12; box += 2) Text4Change(box);
    };
    Load = [this] { Form_Load(); };
    Unloaded = [this](int&) {
        Mod::WindowRectRec& rect = place();
        rect.Left = static_cast<std::int32_t>(Left());
        rect.Top = static_cast<std::int32_t>(Top());
        rect.Open = false;
    };
}

// The size is fixed and only the position is restored, where zero means none was stored.
void ROIs::Form_Load() {
    setWidth(kWidth);
    setHeight(roiwindow::kWindowHeight);
    Mod::WindowRectRec& rect = place();
    if (rect.Left) setLeft(static_cast<float>(rect.Left));
    if (rect.Top) setTop(static_cast<float>(rect.Top));
    rect.Open = true;
    // The stored bound runs to 12, and 12 stands for box 0.
    paintNextBound(Mod::RoINextBound % 12);
    // The boxes are filled before the scroll bar and ticks are set, since the handlers of both
    // pull the box texts and would otherwise work on the zeros from the constructor.
    for (int i = 0; i < 12; ++i) Text4(i).setText(std::to_string(Mod::RoIChannels(i + 1)));
    if (HScroll1.Value() != Mod::RoIFirstFile) HScroll1.setValue(Mod::RoIFirstFile);
    for (int r = 0; r < 6; ++r) {
        if (Mod::RoIOn(r) != 0) {
            // 1, 0, 1: the Click handler runs even when the box was ticked already.
            Check3(r).setValue(1);
            Check3(r).setValue(0);
            Check3(r).setValue(1);
        } else {
            Check3(r).setValue(0);
        }
    }
}

void ROIs::paintNextBound(int box) {
    for (int k = 0; k < 12; ++k) Text4(k).setBackColor(k == box ? forms::vbYellow : forms::vbWhite);
}

void ROIs::Text4_DblClick(int index) {
    // Box 0 is kept as 12 and the others as their own index, so that Form_Load's % 12 finds the
    // same box again: 12 gives 0, 5 gives 5.
    Mod::RoINextBound = static_cast<std::int16_t>(index == 0 ? 12 : index);
    paintNextBound(index);
}

void ROIs::Text4Change(int box) {
    pull();
    Mod::RoIsOutcome outcome = Mod::RoIsOutcome::NothingLoaded;
    // forms::the is called only for a loaded plot, so a recompute does not open the plot window;
    // the pointer is null otherwise.
    Plotspectra* plot = forms::isLoaded<Plotspectra>() ? &forms::the<Plotspectra>() : nullptr;
    try {
        setMousePointer(forms::vbHourglass);
        if (plot) plot->Picture1.setMousePointer(forms::vbHourglass);
        outcome = Mod::RoIsText4Change(table_, box);
    } catch (const std::exception&) {
        push();
        vb::MsgBox("Unexpected error", vb::vbCritical, "ROIs.Text4Change");
        return;
    }
    push();
    // The plot's box is flipped only after a real recompute, and after push(), when the table
    // already shows the new values.
    if (outcome == Mod::RoIsOutcome::Recomputed && plot)
        plot->Check1.setValue(plot->Check1.Value() ? 0 : 1);
    if (plot) plot->Picture1.setMousePointer(forms::vbCrosshair);
    setMousePointer(forms::vbDefault);
}

// Runs on each key released in a bound box, with the box index halved: boxes 4 and 5 recount RoI
// 2. No outcome comes back and neither the plot nor the mouse pointer is changed.
void ROIs::Recount(int r) {
    pull();
    try {
        Mod::RoIsRecount(table_, r);
    } catch (const std::exception&) {
        push();
        vb::MsgBox("Unexpected error", vb::vbCritical, "ROIs.Text4Change");
        return;
    }
    push();
}

void ROIs::RoIrefresh() {
    for (int r = 0; r < 6; ++r) {
        // Unticked RoIs are passed over, so refreshing cannot switch one on.
        if (!Check3(r).Value()) continue;
        Mod::RoIOn(r) = -1;
        Text4Change(2 * r);
    }
}

// Only the bound texts are input; headers and cells are filled by the recompute.
void ROIs::pull() {
    for (int k = 0; k < 12; ++k) table_.BoundText[k] = Text4(k).Text();
}

void ROIs::push() {
    for (int k = 0; k < 6; ++k) Label4(4 + k).setCaption(table_.Headers[k]);
    for (int c = 0; c < 36; ++c) Label5(c).setCaption(table_.Cells[c]);
    // An unchanged box is not rewritten, which matters because push() follows every key the user
    // releases in one.
    for (int k = 0; k < 12; ++k)
        if (Text4(k).Text() != table_.BoundText[k]) Text4(k).setText(table_.BoundText[k]);
}

void ROIs::mnuCopy_Click() {
    // The cells as they stand, whatever the last recompute left.
    for (int k = 0; k < 6; ++k) table_.Headers[k] = Label4(4 + k).Caption();
    for (int c = 0; c < 36; ++c) table_.Cells[c] = Label5(c).Caption();
    pull();
    vb::clipboard().clear();
    vb::clipboard().setText(Mod::RoIsCopyText(table_));
}

void ShowROIs() {
    ROIs& w = forms::the<ROIs>();
    w.setWindowState(forms::vbNormal);
    w.Show();
}

void ShowROIsAgain() {
    // Goes by the stored flag, not by isLoaded, so the window is created if it does not exist yet.
    if (Mod::WindowRect(Mod::Win::ROIs).Open) forms::the<ROIs>().Show();
}

void RecomputeTickedROIs() {
    // Without this test forms::the would load the window just to recompute it.
    if (!forms::isLoaded<ROIs>()) return;
    ROIs& w = forms::the<ROIs>();
    // Reads the stored ticks rather than the boxes on the form.
    for (int r = 0; r < 6; ++r)
        if (Mod::RoIOn(r) != 0) w.Text4Change(2 * r);
}
