/*
 * Builds the profile RoI window and keeps its controls in step with the RoI settings held in Mod.
 * An edit, tick or scroll ends in Text4Change, which copies the controls into table_ with pull,
 * lets Mod::ElemRoIText4Change work on the table, and shows the resulting cells and headers with
 * push. Tick flags, first shown profile and next bound are written to Mod before the recompute or
 * repaint that follows. Edit > Copy joins two title lines and the value rows into one clipboard
 * text.
 */
#include "frontend/plots/windows/roiel.hpp"

#include <algorithm>

#include "frontend/main/shared_state.hpp"
#include "frontend/plots/windows/roi_window_parts.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"

namespace {

constexpr forms::Color kRoIelColour = forms::RGB(255, 192, 128);
const char* const kBoundTip =
    "Enter RoI directly: 'Enter' will update;  or click on the picture to enter next RoI (in "
    "yellow). Units: TFU or nm";
// The value columns start after both bound boxes and their 15-twip gaps: 720 + 2 * (960 + 15) =
// 2670.
constexpr float kColumnLeft = 720 + 2 * (roiwindow::kDepthBoundWidth + 15);
// Eleven steps reach the twelfth column, which then adds its own width: 2670 + 11 * 915 + 900 +
// 325 = 13960.
constexpr float kWidth = kColumnLeft + 11 * roiwindow::kAmountStep + roiwindow::kAmountWidth + 325;

Mod::WindowRectRec& ROIelRect() {
    return Mod::WindowRect(Mod::Win::ROIel);
}

}  // namespace

ROIel::ROIel() : Form("ROIel", /*mdiChild=*/true) {
    setCaption("Regions of Interest (Profiles)");
    setBackColor(kRoIelColour);
    using namespace roiwindow;
    Move(0, 0, kWidth, kWindowHeight);

    // "R" sits in the row of the other buttons: at the top left it would cover the "On" header.
    roiwindow::AddButtons(
        Command1,
        {{"R", 1980, kBottomRowTop, 255, "Refresh all RoIs"},
         {"C", 600, kBottomRowTop, 255, "Clear all RoIs"},
         {"I", 960, kBottomRowTop, 255, "Invert all RoIs"},
         {"RS", 0, kBottomRowTop, 495, "Reset all RoIs"},
         {"Help", 1320, kBottomRowTop, 600,
          "This plot is a little complicated: click for a definition of what we are doing"}},
        [this](int i) { Command1_Click(i); });
    const char* heads[4] = {"On", "ROI", "First", "Last"};
    const float headLeft[4] = {30, 360, 720, 720 + kDepthBoundWidth + 15};
    const float headWidth[4] = {300, 330, kDepthBoundWidth, kDepthBoundWidth};
    for (int i = 0; i < 4; ++i) {
        forms::Label& l = Label4.add(i);
        l.Move(headLeft[i], kHeaderTop, headWidth[i], kHeaderHeight);
        l.setCaption(heads[i]);
    }
    Label4(1).setToolTipText("Region of interest number column");
    Label4(3).setToolTipText(kBoundTip);
    for (int c = 0; c < 12; ++c) {
        // Label4 is shared by three groups: 0 to 3 are the fixed headings, 4 to 15 the profile
        // headers, 16 to 21 the row numbers. push writes to 4 + c, so a shift here must be made
        // there too.
        forms::Label& l = Label4.add(4 + c);
        l.Move(kColumnLeft + kAmountStep * static_cast<float>(c), kHeaderTop, kAmountWidth, kHeaderHeight);
        l.setCaption("");
        l.setToolTipText("Column showing integrals in RoI  in the profile for this real element signal in this spectrum");
    }
    for (int r = 0; r < 6; ++r) {
        const float top = RowTop(r);
        forms::CheckBox& tick = Check3.add(r);
        tick.Move(75, top, 240, kRowHeight);
        tick.setBackColor(kRoIelColour);
        // A bare tick box: the "On" heading above says what it does.
        tick.setCaption("");
        tick.setToolTipText("Select/unselect RoI");
        forms::Label& number = Label4.add(16 + r);
        number.Move(360, top, 330, kRowHeight);
        number.setCaption("  " + std::to_string(r));
        number.setToolTipText("Region of interest number column");
        // Row r owns boxes 2 * r (first) and 2 * r + 1 (last), so row 3 has boxes 6 and 7. The
        // handlers use 2 * r to name a whole row.
        for (int s = 0; s < 2; ++s)
            BoundBox(Text4.add(2 * r + s), headLeft[2 + s], top, kDepthBoundWidth, kBoundTip);
        for (int c = 0; c < 12; ++c) {
            // Cells run row by row, twelve to a row: row 2, column 5 is Label5(29). table_.Cells
            // has the same order, as push copies it index by index.
            ValueCell(Label5.add(12 * r + c), kColumnLeft + kAmountStep * static_cast<float>(c), top, kAmountWidth,
                      "RoI integral (first to last inclusive)  in profile,  thin film units");
        }
        Check1.add(r).setVisible(false);
    }
    ColumnScroll(HScroll1, kColumnLeft, kScrollTop, kAmountStep * 11 + kAmountWidth, 29);
    roiwindow::EditAndWindowMenus(*this, [this] { mnuCopy_Click(); });

    roiwindow::WireRows(Check3, Check1, Text4,
                        {[this](int r, bool ticked) {
                             // The flag is stored as -1 for on, the Visual Basic True, while the
                             // check box itself uses 1. Form_Load therefore tests for non-zero
                             // instead of copying the number.
                             Mod::ElRoIOn(r) = static_cast<std::int16_t>(ticked ? -1 : 0);
                             Text4Change(2 * r);
                         },
                         [this](int r) { Text4Change(2 * r); }, [this](int box) { Text4Change(box); },
                         [this](int box) {
                             // The number kept is one less than the box's 1-based number, wrapping
                             // at the start: box 5 gives 5, box 0 gives 12. The structure windows
                             // keep box + 1 instead, so the two conventions must not be mixed.
                             Mod::ElRoINextBound = static_cast<std::int16_t>(box == 0 ? 12 : box);
                             paintNextBound(box);
                         }});
    HScroll1.Change = [this] {
        // The new first profile has to be stored before the loop, so that the six recomputes run
        // with it.
        Mod::ElRoIFirstFile = static_cast<std::int16_t>(HScroll1.Value());
        for (int r = 0; r < 6; ++r) Text4Change(2 * r);
    };
    Load = [this] { Form_Load(); };
    Unloaded = [this](int&) {
        ROIelRect().Left = static_cast<std::int32_t>(Left());
        ROIelRect().Top = static_cast<std::int32_t>(Top());
    };
}

void ROIel::Form_Load() {
    setWidth(kWidth);
    setHeight(roiwindow::kWindowHeight);
    // A stored 0 counts as no saved position and leaves the window where it is; Unloaded fills
    // these values in.
    if (ROIelRect().Left) setLeft(static_cast<float>(ROIelRect().Left));
    if (ROIelRect().Top) setTop(static_cast<float>(ROIelRect().Top));
    // The texts go in before the ticks, because a tick that changes runs its handler, and that
    // reads the bound boxes through pull. Depths count from 1 and boxes from 0, so Text4(0) shows
    // depth 1.
    for (int i = 0; i < 12; ++i) Text4(i).setText(vb::Str(Mod::ElRoIDepths(i + 1)));
    for (int r = 0; r < 6; ++r) Check3(r).setValue(Mod::ElRoIOn(r) != 0 ? 1 : 0);
    Mod::ElRoIFirstFile = 0;
}

void ROIel::paintNextBound(int box) {
    roiwindow::PaintNextBound(Text4, box);
}

// Reading the controls afresh on each call picks up text that was typed but not confirmed with
// Enter. The bound boxes are not written back, so they keep what the user typed.
void ROIel::Text4Change(int index) {
    pull();
    Mod::ElemRoIText4Change(table_, index, [this](int p) { setMousePointer(p); });
    push();
}

void ROIel::Command1_Click(int index) {
    switch (index) {
        case 0:
            for (int r = 0; r < 6; ++r) {
                Text4Change(2 * r);
                Text4Change(2 * r + 1);
            }
            break;
        case 1:
            // No recompute is called here: each box that changes runs the tick handler, which
            // stores its flag and updates its row.
            roiwindow::ClearTicks(Check3);
            break;
        case 2:
            roiwindow::InvertTicks(Check3);
            break;
        case 3:
            // Depths and boxes are both cleared before the refresh, which reads the boxes again.
            // The ticks stay as they are.
            for (int k = 1; k <= 12; ++k) Mod::ElRoIDepths(k) = 0;
            for (int k = 0; k < 12; ++k) Text4(k).setText("");
            Command1_Click(0);
            break;
        case 4:
            vb::MsgBox(Mod::ElemRoIHelpText(), vb::vbOKOnly, "RoIel.Command1: help for PlotElements");
            break;
        default:
            break;
    }
}

// Cells and headers are not read back, so table_ keeps those of the last recompute.
void ROIel::pull() {
    for (int k = 0; k < 12; ++k) table_.BoundText[static_cast<std::size_t>(k)] = Text4(k).Text();
    for (int r = 0; r < 6; ++r) table_.Tick[static_cast<std::size_t>(r)] = Check3(r).Value();
}

void ROIel::push() {
    for (int k = 0; k < 72; ++k) Label5(k).setCaption(table_.Cells[static_cast<std::size_t>(k)]);
    for (int c = 0; c < 12; ++c) Label4(4 + c).setCaption(table_.Headers[static_cast<std::size_t>(c)]);
}

std::string ROIel::GetRoIelTitle(int& sample) {
    try {
        Mod::CurSample = static_cast<std::int16_t>(sample);
        if (!ROIelRect().Open) {
            setWindowState(forms::vbNormal);
            Show();
        }
        return Mod::ElemRoITitle();
    } catch (const std::exception&) {
        // The caller gets an empty string after the message, so a copy still goes on with an empty
        // line in this place.
        vb::MsgBox("Unknown error", vb::vbOKOnly, "RoIel.GetRoItitle warning");
        return {};
    }
}

std::string ROIel::GetRoIelTitle2(int& sample) {
    try {
        Mod::CurSample = static_cast<std::int16_t>(sample);
        return Mod::ElemRoITitle2();
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error", vb::vbOKOnly, "RoIel.GetRoItitle2 warning");
        return {};
    }
}

std::string ROIel::GetRoIelValues(int&) {
    try {
        // Brings the ticks and bounds in table_ up to date; the amounts are still those of the
        // last recompute.
        pull();
        return Mod::ElemRoIValues(table_);
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error", vb::vbOKOnly, "RoIel.GetRoIvalues warning");
        return {};
    }
}

void ROIel::mnuCopy_Click() {
    // The export functions take an int by reference, so the current sample is first copied to a
    // local. The clipboard is cleared only once the whole text has been built.
    int sample = Mod::CurSample;
    const std::string text = GetRoIelTitle(sample) + "\n" + GetRoIelTitle2(sample) + "\n" + GetRoIelValues(sample);
    vb::clipboard().clear();
    vb::clipboard().setText(text);
}

void ShowROIel() {
    ROIel& w = forms::the<ROIel>();
    w.setWindowState(forms::vbNormal);
    w.Show();
}
