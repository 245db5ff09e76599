/*
 * Runs the two best-structure RoI windows with one class, where side_ picks the settings store,
 * the saved window position and the captions. Text4Change is the centre: pull copies the controls
 * into table_, Mod::StructRoIText4Change works on it, and push shows the cells, headers and bound
 * texts that come back. Ticks, scrolling, Enter and the buttons all lead there, as does loading
 * the form. The export functions and Edit > Copy call pull first and then format table_, without
 * recomputing.
 */
#include "frontend/plots/windows/roif.hpp"

#include <algorithm>

#include "frontend/main/shared_state.hpp"
#include "frontend/plots/windows/roi_window_parts.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"

namespace {

constexpr forms::Color kRoIfColour = forms::RGB(255, 192, 128);
const char* const kBoundTip =
    "Enter RoI directly: 'Enter' will update;  or click on the picture to enter next RoI (in "
    "yellow). Units: TFU or nm";
constexpr float kCellsLeft = 720 + 2 * (roiwindow::kDepthBoundWidth + 15);
// Five steps reach the sixth column, which then adds its own width: 2670 + 5 * 915 + 900 + 165 =
// 8310.
constexpr float kWidth = kCellsLeft + 5 * roiwindow::kAmountStep + roiwindow::kAmountWidth + 165;

}  // namespace

StructRoIWindow::StructRoIWindow(const char* name, Mod::StructRoISide side, const char* designCaption)
    : Form(name, /*mdiChild=*/true), side_(side) {
    using namespace roiwindow;
    // This caption lasts until Form_Load replaces it with one that names the sample.
    setCaption(designCaption);
    setBackColor(kRoIfColour);
    Move(0, 0, kWidth, kWindowHeight);

    // "R" sits in the row of the other buttons: at the top left it would cover the "On" header.
    roiwindow::AddButtons(Command1,
                          {{"R", 1320, kBottomRowTop, 255, "Refresh all RoIs"},
                           {"C", 600, kBottomRowTop, 255, "Clear all RoIs"},
                           {"I", 960, kBottomRowTop, 255, "Invert all RoIs"},
                           {"RS", 0, kBottomRowTop, 495, "Reset all RoIs"}},
                          [this](int i) { Command1_Click(i); });
    const char* heads[4] = {"On", "ROI", "First", "Last"};
    const float headLeft[4] = {30, 360, 720, 720 + kDepthBoundWidth + 15};
    const float headWidth[4] = {300, 345, kDepthBoundWidth, kDepthBoundWidth};
    const char* headTips[4] = {"Checked boxes in this column are on", "Region of interest number column",
                               kBoundTip, kBoundTip};
    for (int i = 0; i < 4; ++i) {
        forms::Label& l = Label4.add(i);
        l.Move(headLeft[i], kHeaderTop, headWidth[i], kHeaderHeight);
        l.setCaption(heads[i]);
        l.setToolTipText(headTips[i]);
    }
    for (int k = 0; k < 6; ++k) {
        // Label4 holds the headings at 0 to 3, the element headers at 4 to 9 and the row numbers
        // at 10 to 15. push overwrites 4 to 9 with table_.Headers, so "Ele 1" and the rest are
        // only starting texts.
        forms::Label& l = Label4.add(4 + k);
        l.Move(kCellsLeft + kAmountStep * static_cast<float>(k), kHeaderTop, kAmountWidth, kHeaderHeight);
        l.setCaption("Ele " + std::to_string(k + 1));
        l.setToolTipText("Column showing integrals in RoI for this logical element in the profile");
    }
    for (int r = 0; r < 6; ++r) {
        const float top = RowTop(r);
        forms::CheckBox& tick = Check3.add(r);
        tick.Move(75, top, 240, kRowHeight);
        tick.setBackColor(kRoIfColour);
        // A bare tick box: the "On" heading above says what it does.
        tick.setCaption("");
        tick.setToolTipText("Checked boxes in this column are on");
        forms::Label& number = Label4.add(10 + r);
        number.Move(360, top, 345, kRowHeight);
        number.setCaption("  " + std::to_string(r));
        number.setToolTipText("Region of interest number column");
        for (int s = 0; s < 2; ++s)
            BoundBox(Text4.add(2 * r + s), headLeft[2 + s], top, kDepthBoundWidth, kBoundTip);
        for (int k = 0; k < 6; ++k) {
            // Six cells to a row: row 2, column 3 is Label5(15), the same index as in
            // table_.Cells.
            ValueCell(Label5.add(6 * r + k), kCellsLeft + kAmountStep * static_cast<float>(k), top, kAmountWidth,
                      "RoI integral (first to last inclusive)  in profile,  thin film units");
        }
        Check1.add(r).setVisible(false);
    }
    ColumnScroll(HScroll1, kCellsLeft, kScrollTop, kAmountStep * 5 + kAmountWidth, 15);
    roiwindow::EditAndWindowMenus(*this, [this] { mnuCopy_Click(); });

    roiwindow::WireRows(Check3, Check1, Text4,
                        {[this](int r, bool ticked) {
                             Mod::structRoIStore(side_).On(r) = static_cast<std::int16_t>(ticked ? -1 : 0);
                             // Passing true keeps the pair in the order typed: switching a RoI on
                             // or off should not swap its bounds. The other handlers pass false.
                             Text4Change(2 * r, true);
                         },
                         [this](int r) { Text4Change(2 * r, false); },
                         [this](int box) { Text4Change(box, false); },
                         [this](int box) {
                             // Bounds are numbered from 1 in the store, so box 0 is kept as 1 and
                             // box 11 as 12.
                             Mod::structRoIStore(side_).NextBound = static_cast<std::int16_t>(box + 1);
                             paintNextBound(box);
                         }});
    HScroll1.Change = [this] {
        // Stored before the loop, so that the six recomputes already use the new first column.
        Mod::structRoIStore(side_).FirstCol = static_cast<std::int16_t>(HScroll1.Value());
        for (int r = 0; r < 6; ++r) Text4Change(2 * r, false);
    };
    Load = [this] { Form_Load(); };
    Unloaded = [this](int&) {
        rect().Left = static_cast<std::int32_t>(Left());
        rect().Top = static_cast<std::int32_t>(Top());
        // Clearing the flag makes the next GetRoIfTitle show the window again.
        rect().Open = false;
    };
}

// Returns a reference to the shared record of this side, so the handlers can write position and
// open flag through it, even though the method is const.
Mod::WindowRectRec& StructRoIWindow::rect() const {
    return Mod::WindowRect(side_ == Mod::StructRoISide::Logical ? Mod::Win::ROIf : Mod::Win::ROIfr);
}

std::string StructRoIWindow::titlePrefix() const {
    return side_ == Mod::StructRoISide::Logical ? "RoIf" : "Roifr";
}

void StructRoIWindow::Form_Load() {
    setHeight(roiwindow::kWindowHeight);
    setWidth(kWidth);
    // A stored 0 counts as no saved position and leaves the window where it is.
    if (rect().Left) setLeft(static_cast<float>(rect().Left));
    if (rect().Top) setTop(static_cast<float>(rect().Top));
    rect().Open = true;
    // The sample is read here, so the caption names the one that was current when the form loaded.
    const std::string number = std::to_string(Mod::CurSample);
    setCaption(side_ == Mod::StructRoISide::Logical
                   ? "Regions of Interest (Structure, LogElts):  Sample " + number
                   : "Regions of Interest (Structure):  Sample " + number);
    Mod::StructRoIStore store = Mod::structRoIStore(side_);
    for (int i = 0; i < 12; ++i) Text4(i).setText(vb::PlainText(store.Depths(i + 1)));
    for (int r = 0; r < 6; ++r) {
        // Restored quietly: the recompute below covers every RoI.
        Check3(r).setEnabled(false);
        Check3(r).setValue(store.On(r) != 0 ? 1 : 0);
        // Must be enabled again, or the handler from WireRows would ignore the user's own clicks.
        Check3(r).setEnabled(true);
    }
    // Runs after texts and ticks are both in place, since each call reads all of them through
    // pull.
    for (int i = 0; i < 12; ++i) Text4Change(i, false);
}

void StructRoIWindow::paintNextBound(int box) {
    roiwindow::PaintNextBound(Text4, box);
}

void StructRoIWindow::Text4Change(int box, bool noReorder) {
    // Indexes outside the twelve bound boxes are ignored without a message.
    if (box < 0 || box > 11) return;
    pull();
    // Cleared before each call, so that a box named by an earlier recompute does not take the
    // caret again. A value of 0 or more afterwards names the box to receive it.
    table_.CaretBox = -1;
    Mod::StructRoIText4Change(side_, table_, box, noReorder, [this](int p) { setMousePointer(p); });
    push();
    if (table_.CaretBox >= 0) {
        forms::TextBox& caret = Text4(table_.CaretBox);
        // Puts the caret behind the last character, so that typing goes on at the end of the text.
        caret.setSelStart(static_cast<int>(caret.Text().size()));
        // The form can be loaded while hidden, so the focus moves only when both the box and the
        // window are visible.
        if (caret.Visible() && Visible()) caret.SetFocus();
    }
}

void StructRoIWindow::Command1_Click(int index) {
    switch (index) {
        case 0:
            for (int r = 0; r < 6; ++r) {
                // The bounds are compared as numbers, not as text. With first 500 and last 200 the
                // first box gets one extra pass, which may reorder the pair, before the usual pass
                // over both boxes.
                if (vb::Val(Text4(2 * r + 1).Text()) < vb::Val(Text4(2 * r).Text())) Text4Change(2 * r, false);
                Text4Change(2 * r, false);
                Text4Change(2 * r + 1, false);
            }
            break;
        case 1:
            roiwindow::ClearTicks(Check3);
            break;
        case 2:
            roiwindow::InvertTicks(Check3);
            break;
        case 3: {
            Mod::StructRoIStore store = Mod::structRoIStore(side_);
            for (int k = 1; k <= 12; ++k) store.Depths(k) = 0;
            // The boxes must be empty before the refresh below, because pull would otherwise hand
            // the old texts back to the recompute.
            for (int k = 0; k < 12; ++k) Text4(k).setText("");
            Command1_Click(0);
            break;
        }
        default:
            break;
    }
}

// Besides texts and ticks, the enabled state of each bound box goes into the table. Cells and
// headers are left as the last recompute set them.
void StructRoIWindow::pull() {
    for (int k = 0; k < 12; ++k) {
        table_.BoundText[static_cast<std::size_t>(k)] = Text4(k).Text();
        table_.BoundEnabled[static_cast<std::size_t>(k)] = Text4(k).Enabled();
    }
    for (int r = 0; r < 6; ++r) table_.Tick[static_cast<std::size_t>(r)] = Check3(r).Value();
}

void StructRoIWindow::push() {
    for (int k = 0; k < 36; ++k) Label5(k).setCaption(table_.Cells[static_cast<std::size_t>(k)]);
    for (int k = 0; k < 6; ++k) Label4(4 + k).setCaption(table_.Headers[static_cast<std::size_t>(k)]);
    // Unlike in the profile window, the recompute can change the bound texts, for example by
    // swapping a pair. Only boxes whose text differs are written, which leaves the others
    // undisturbed.
    for (int k = 0; k < 12; ++k)
        if (Text4(k).Text() != table_.BoundText[static_cast<std::size_t>(k)])
            Text4(k).setText(table_.BoundText[static_cast<std::size_t>(k)]);
}

std::string StructRoIWindow::GetRoIfTitle(int& sample, int& offset) {
    try {
        // Set before Show, because a form that loads at that point puts this sample in its
        // caption.
        Mod::CurSample = static_cast<std::int16_t>(sample);
        if (!rect().Open) {
            Show();
            setWindowState(forms::vbNormal);
            // The offset is held within the bar's range of 0 to 15, so 20 becomes 15. A window
            // that is already open keeps the user's scroll position.
            HScroll1.setValue(std::clamp(offset, HScroll1.Min(), HScroll1.Max()));
        }
        pull();
        return Mod::StructRoITitle(table_);
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error", vb::vbOKOnly, titlePrefix() + ".GetRoItitle warning");
        return {};
    }
}

std::string StructRoIWindow::GetRoIfValues(int&, const std::string& prefix) {
    try {
        // The sample argument is not used; the rows come from table_ with the present ticks and
        // bounds.
        pull();
        return Mod::StructRoIValues(table_, prefix);
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error", vb::vbOKOnly, titlePrefix() + ".GetRoIvalues warning");
        return {};
    }
}

void StructRoIWindow::mnuCopy_Click() {
    // Fills the table from the controls first, so bounds typed without Enter are in it, next to
    // the amounts of the last recompute.
    pull();
    vb::clipboard().clear();
    vb::clipboard().setText(Mod::StructRoICopy(table_));
}

// Each side has its own form type and so its own instance; callers work with either through the
// common base.
StructRoIWindow& StructRoIWindowOf(Mod::StructRoISide side) {
    if (side == Mod::StructRoISide::Logical) return forms::the<ROIf>();
    return forms::the<ROIfr>();
}

void ShowROIf() {
    ROIf& w = forms::the<ROIf>();
    w.setWindowState(forms::vbNormal);
    w.Show();
}

void ShowROIfr() {
    ROIfr& w = forms::the<ROIfr>();
    w.setWindowState(forms::vbNormal);
    w.Show();
}
