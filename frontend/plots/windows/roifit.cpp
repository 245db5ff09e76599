/*
 * Lays out and drives a table of six regions by twelve value columns over fit data. A Return in a
 * bound box, a tick, a scroll, the pile-up button or a plot click leads to Text4Change, which
 * copies the controls into table_, has Mod::RoIfitText4Change work on it and writes the table back
 * to the controls. Ticks, bounds, column offset and next bound are held in Mod, so the window's
 * code and Mod work on the same values; Form_Load fills the controls from them. The export
 * functions at the end read the same table_, refreshed from the controls first.
 */
#include "frontend/plots/windows/roifit.hpp"

#include <algorithm>

#include "frontend/main/shared_state.hpp"
#include "frontend/plots/fit_plot_links.hpp"
#include "frontend/plots/fit_roi_tools.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/windows/roi_window_parts.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"

namespace {

constexpr forms::Color kRoIfitColour = forms::RGB(255, 255, 128);
const char* const kOnTip =
    "This is the value of the offset (Roifs_file_offset) determined by the horizontal "
    "scrollbar at the bottom of this window";
const char* const kRowTip = "Region of interest number column";
const char* const kBoundHeaderTip =
    "Enter RoI directly: 'Enter' will update;  or click on the picture to enter next RoI (in "
    "yellow)";
// The fit table is laid out wider and taller than the depth tables: its columns hold sums of
// six figures and more, and its headers two lines, the result file's name over "expt" or
// "fit"; the bound boxes take a four-figure channel.
constexpr float kShift = 300;  // the second header line
constexpr float kHeadHeight = roiwindow::kHeaderHeight + kShift;
constexpr float kCellsLeft = 2010;
constexpr float kCellStep = 1275;
constexpr float kCellWidth = 1260;
// Eleven steps reach the left edge of the twelfth column, 2010 + 11 * 1275 = 16035; the cell's
// 1260 and a margin of 180 make 17475.
constexpr float kWidth = kCellsLeft + 11 * kCellStep + kCellWidth + 180;
constexpr float kHeight = roiwindow::kWindowHeight + kShift;
// Rows move down by the same amount as the header grows, so the first row stays clear of the
// second header line.
float RowTop(int row) { return roiwindow::RowTop(row) + kShift; }

void Cell(forms::Label& l, float left, float top, float width, float height,
          const std::string& caption) {
    l.Move(left, top, width, height);
    l.setCaption(caption);
    l.setBackColor(forms::vbWindowBackground);
    l.setBorderStyle(1);
}

}  // namespace

ROIfit::ROIfit() : Form("ROIfit", /*mdiChild=*/true) {
    setCaption("Regions of Interest (Fit)");
    setBackColor(kRoIfitColour);
    using roiwindow::kBottomRowTop, roiwindow::kButtonHeight, roiwindow::kHeaderTop,
        roiwindow::kRowHeight, roiwindow::kScrollTop;
    Move(0, 0, kWidth, kHeight);

    // The white column behind the tick boxes.
    Label6.Move(30, RowTop(0), 375, RowTop(5) + kRowHeight - RowTop(0));
    Label6.setBackColor(forms::vbWindowBackground);
    Label6.setCaption("");

    const char* heads[4] = {"On", "ROI", "First", "Last"};
    const float headLeft[4] = {30, 420, 885, 1440};
    const float headWidth[4] = {375, 450, 540, 540};
    for (int i = 0; i < 4; ++i) Cell(Label4.add(i), headLeft[i], kHeaderTop, headWidth[i], kHeadHeight, heads[i]);
    Label4(0).setToolTipText(kOnTip);
    Label4(1).setToolTipText(kRowTip);
    Label4(2).setToolTipText(kBoundHeaderTip);
    Label4(3).setToolTipText(kBoundHeaderTip);
    // Label4 holds three groups: 0 to 3 are the fixed headings, 4 to 15 the column headers and 16
    // to 21 the row labels. push() addresses the last two groups by these offsets.
    for (int c = 0; c < 12; ++c) {
        Cell(Label4.add(4 + c), kCellsLeft + kCellStep * static_cast<float>(c), kHeaderTop, kCellWidth,
             kHeadHeight, "");
        Label4(4 + c).setWordWrap(true);
    }
    for (int r = 0; r < 6; ++r) {
        const float top = RowTop(r);
        Cell(Label4.add(16 + r), headLeft[1], top, headWidth[1], kRowHeight, "");
        auto& tick = Check3.add(r);
        tick.Move(90, top, 240, kRowHeight);
        tick.setBackColor(kRoIfitColour);
        // A bare tick box: the "On" heading above says what it does.
        tick.setCaption("");
        tick.setToolTipText(kOnTip);
        for (int side = 0; side < 2; ++side) {
            // The first bound of RoI r is box 2r and the last is 2r + 1, so boxes 6 and 7 belong
            // to RoI 3 and an integer division by 2 gives the row back.
            auto& box = Text4.add(2 * r + side);
            box.Move(headLeft[2 + side], top, headWidth[2 + side], kRowHeight);
            box.setText("0");
        }
        for (int c = 0; c < 12; ++c)
            Cell(Label5.add(12 * r + c), kCellsLeft + kCellStep * static_cast<float>(c), top, kCellWidth, kRowHeight,
                 "");
        // Never shown: PlotClick flips this box to make its Click handler recompute the row.
        Check1.add(r).setVisible(false);
    }
    Command2.Move(0, kBottomRowTop + kShift, 1120, kButtonHeight);
    Command2.setCaption("PUPcorrected");
    Command3.Move(1190, kBottomRowTop + kShift, 180, kButtonHeight);
    Command3.setCaption("I");
    Command3.setToolTipText("Invert selected RoIs");
    Command4.Move(1440, kBottomRowTop + kShift, 200, kButtonHeight);
    Command4.setCaption("C");
    Command4.setToolTipText("Unselect all RoIs");
    HScroll1.Move(kCellsLeft, kScrollTop + kShift, kCellStep * 11 + kCellWidth, 135);
    HScroll1.setMin(0);
    HScroll1.setMax(14);
    // Brings the controls in line with the fresh table_ before the handlers below are attached, so
    // these changes cannot start a recompute.
    push();

    menu("mnuEdit", "&Edit").add("mnuCopy", "&Copy", "Ctrl+C").Click = [this] { mnuCopy_Click(); };
    menu("mnuWindow", "&Window").setWindowList(true);

    Check3.onLoad([this](forms::CheckBox& b) {
        b.Click = [this, &b] {
            // push() disables the box while it sets the tick; without this test that write would
            // come back here and start another recompute from within the first.
            if (!b.Enabled()) return;
            // On is stored as -1, not 1, and Form_Load compares with exactly -1.
            Mod::FitRoIOn(b.Index()) = b.Value() ? -1 : 0;
            Text4Change(2 * b.Index());
        };
    });
    Check1.onLoad([this](forms::CheckBox& b) { b.Click = [this, &b] { Text4Change(2 * b.Index()); }; });
    Text4.onLoad([this](forms::TextBox& t) {
        t.KeyDown = [this, &t](int& key, int) {
            if (key == 13) Text4Change(t.Index());
        };
        t.DblClick = [this, &t] { Text4_DblClick(t.Index()); };
    });
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] {
        // A changed value runs the box's Click handler, which stores the tick and recomputes the
        // row, so nothing more is needed here or in the next button.
        for (int r = 0; r < 6; ++r) Check3(r).setValue(Check3(r).Value() ? 0 : 1);
    };
    Command4.Click = [this] {
        for (int r = 0; r < 6; ++r) Check3(r).setValue(0);
    };
    HScroll1.Change = [this] { HScroll1_Change(); };
    // While the bar is dragged only the number in the first heading follows; the columns wait for
    // HScroll1_Change.
    HScroll1.Scroll = [this] { Label4(0).setCaption(vb::Str(HScroll1.Value())); };
    Load = [this] { Form_Load(); };
    Unloaded = [this](int&) {
        auto& rect = Mod::ROIfitRect();
        rect.Left = static_cast<std::int32_t>(Left());
        rect.Top = static_cast<std::int32_t>(Top());
        rect.Open = false;
    };
}

void ROIfit::Form_Load() {
    auto& rect = Mod::ROIfitRect();
    // A stored size smaller than the table would cut its rows or columns off.
    setHeight(std::max<float>(rect.Height, kHeight));
    // Unloaded keeps the position but not the size, so a width or height can only come from what
    // rect already held.
    setWidth(std::max<float>(rect.Width, kWidth));
    // Zero counts as no stored position, and the form then keeps its own on that axis.
    if (rect.Left) setLeft(rect.Left);
    if (rect.Top) setTop(rect.Top);
    rect.Open = true;
    // Bounds do not outlast the window.
    for (int k = 1; k <= 12; ++k) Mod::FitRoIChannels(k) = 0;

    std::string title = "Regions of Interest (Fit)";
    if (Mod::FitRoISSU) {
        if (Mod::DataFitPlotView* plot = Mod::dataFitPlot()) plot->sepSpectra();
        title = "Regions of Interest (Fit: Separated Spectra with Uncertainties)";
    }
    setCaption(title + ":  Sample " + std::to_string(Mod::CurSample));

    // Setting the scroll bar can run HScroll1_Change and with it six recomputes; with the flag
    // down they do not take over box texts that are yet to be refreshed.
    BoxInputActive = false;
    // The limits are those of the scroll bar: a stored offset of 20 is shown as 14.
    HScroll1.setValue(std::clamp<int>(Mod::Roifs_file_offset, 0, 14));
    BoxInputActive = true;
    pileupCaption(false);
    for (int i = 0; i < 12; ++i) {
        // At step i only boxes 0 to i are refilled, while RoI i owns boxes 2i and 2i + 1. The tick
        // of RoI 3 fires before boxes 6 and 7 have their texts, so the flag must be down during
        // the click.
        BoxInputActive = false;
        // Channels count from 1 and boxes from 0: box 0 shows FitRoIChannels(1).
        Text4(i).setText(vb::Str(Mod::FitRoIChannels(i + 1)));
        if (i < 6) {
            // Cleared, then set again, so that a ticked RoI's click recomputes its row.
            const bool ticked = Mod::FitRoIOn(i) == -1;
            // The Click this can cause stores 0 in FitRoIOn, which is why the tick was read
            // beforehand.
            Check3(i).setValue(0);
            if (ticked) Check3(i).setValue(1);
        }
        BoxInputActive = true;
    }
    // The value is the bound filled last, 1 to 12. Starting at 12 makes the first plot click wrap
    // to bound 1, the box painted yellow below.
    Mod::FitRoINextBound = 12;
    paintNextBound(0);
}

void ROIfit::paintNextBound(int box) {
    for (int k = 0; k < 12; ++k) {
        Text4(k).setBackColor(k == box ? forms::vbYellow : forms::vbWhite);
        Text4(k).setToolTipText(k == box ? Mod::kRoIfitNextBoundTip : Mod::kRoIfitBoundTip);
    }
}

// The caption names the state a click leads to, while the tool tip tells what is shown now.
void ROIfit::pileupCaption(bool longTips) {
    if (Mod::FitRoIPileupCorrected) {
        Command2.setCaption("Raw data");
        Command2.setToolTipText(
            longTips ? "Pileup corrected data and fit RoIs are shown, 'filemath' column has pure "
                       "pileup, you must show selected spectra (SepSpectra button in DataFit "
                       "window);  click for raw"
                     : "Pileup corrected data and fit RoIs are shown, click for raw");
    } else {
        Command2.setCaption("PUPcorr");
        Command2.setToolTipText(longTips ? "Raw data and fit RoIs are shown, click for pileup "
                                           "corrected (which includes double scattering)"
                                         : "Raw data and fit RoIs are shown, click for pileup "
                                           "corrected");
    }
}

void ROIfit::Command2_Click() {
    Mod::FitRoIPileupCorrected = !Mod::FitRoIPileupCorrected;
    pileupCaption(true);
    // The flag applies to the whole table, so all six rows are recomputed, each through its first
    // bound box.
    for (int r = 0; r < 6; ++r) Text4Change(2 * r);
}

void ROIfit::HScroll1_Change() {
    Mod::Roifs_file_offset = static_cast<std::int16_t>(HScroll1.Value());
    // The table must be emptied as well as the labels: push() writes all 72 cells after the first
    // recompute and would bring the old columns' values back.
    for (auto& cell : table_.Cells) cell.Caption.clear();
    for (int k = 0; k < 72; ++k) Label5(k).setCaption("");
    for (int r = 0; r < 6; ++r) Text4Change(2 * r);
    // From here on the heading "On" shows the offset instead; push() leaves Label4(0) alone.
    Label4(0).setCaption(vb::Str(HScroll1.Value()));
}

void ROIfit::Text4_DblClick(int index) {
    // Stores the bound before the chosen box, since PlotClick adds one: box 4 stores 4 and the
    // next click fills bound 5, which is box 4. Box 0 has no bound before it and stores 12, which
    // wraps.
    Mod::FitRoINextBound = static_cast<std::int16_t>(index == 0 ? 12 : index);
    paintNextBound(index);
}

// Advances to the next bound, fills it and recomputes its RoI. With next at 7, box 6 takes the
// channel, box 7 turns yellow and RoI 3 is ticked; after bound 12 the yellow returns to box 0.
void ROIfit::PlotClick(std::optional<int> channel) {
    int next = Mod::FitRoINextBound + 1;
    if (next > 12) next = 1;
    Mod::FitRoINextBound = static_cast<std::int16_t>(next);
    paintNextBound(next % 12);
    // Limited before the cast so that a large channel cannot wrap: 40000 becomes 32767 and then
    // 2048 below, whereas a wrapped value would be negative and end as 0.
    if (channel) Mod::FitRoIChannels(next) = static_cast<std::int16_t>(std::clamp(*channel, -32768, 32767));
    // Also runs without a channel, in which case the bound keeps its former value, held to 0 to
    // 2048.
    Mod::FitRoIChannels(next) = static_cast<std::int16_t>(std::clamp<int>(Mod::FitRoIChannels(next), 0, 2048));
    Text4(next - 1).setText(std::to_string(Mod::FitRoIChannels(next)));
    const int r = (next - 1) / 2;
    Check3(r).setValue(1);
    // Ticking above does nothing for a RoI that was ticked already. Flipping the hidden box is a
    // change each time, so the row is recomputed with the new bound in either case.
    Check1(r).setValue(Check1(r).Value() ? 0 : 1);
}

// The order matters: the recompute sees only table_, so texts and ticks go in first, and the user
// sees its results only after push().
void ROIfit::Text4Change(int Index) {
    pull();
    Mod::RoIfitText4Change(table_, Index, BoxInputActive, [this](int p) { setMousePointer(p); });
    push();
}

// Takes only what the user or the form can change. Captions go one way, from table_ to the labels.
void ROIfit::pull() {
    for (int k = 0; k < 12; ++k) {
        table_.BoundText[k] = Text4(k).Text();
        table_.BoundEnabled[k] = Text4(k).Enabled();
        table_.BoundVisible[k] = Text4(k).Visible();
    }
    for (int r = 0; r < 6; ++r) {
        table_.Tick[r] = static_cast<std::int16_t>(Check3(r).Value());
        table_.TickEnabled[r] = Check3(r).Enabled();
        table_.TickVisible[r] = Check3(r).Visible();
    }
}

void ROIfit::push() {
    for (int k = 0; k < 72; ++k) {
        Label5(k).setCaption(table_.Cells[k].Caption);
        Label5(k).setToolTipText(table_.Cells[k].ToolTip);
    }
    for (int c = 0; c < 12; ++c) {
        Label4(4 + c).setCaption(table_.Headers[c].Caption);
        Label4(4 + c).setToolTipText(table_.Headers[c].ToolTip);
    }
    for (int r = 0; r < 6; ++r) {
        Label4(16 + r).setCaption(table_.RowLabels[r]);
        Label4(16 + r).setToolTipText(kRowTip);
    }
    for (int k = 0; k < 12; ++k) {
        if (Text4(k).Text() != table_.BoundText[k]) Text4(k).setText(table_.BoundText[k]);
        Text4(k).setEnabled(table_.BoundEnabled[k]);
        Text4(k).setVisible(table_.BoundVisible[k]);
    }
    for (int r = 0; r < 6; ++r) {
        Check3(r).setVisible(table_.TickVisible[r]);
        if (Check3(r).Value() != table_.Tick[r]) {
            // A disabled tick box does not react to the change.
            const bool enabled = Check3(r).Enabled();
            Check3(r).setEnabled(false);
            Check3(r).setValue(table_.Tick[r]);
            // Puts back the state found before, so a box that was disabled stays disabled.
            Check3(r).setEnabled(enabled);
        }
    }
}

// RoIoffset counts only when the window was opened for this call; a window already open keeps the
// user's scroll position. On an exception the user gets a message and the caller an empty string.
std::string ROIfit::GetRoIfitTitle(int& RoIoffset) {
    try {
        if (openedForTitle_) {
            // Lowered first, so the offset is applied once and later calls leave the scroll bar
            // alone.
            openedForTitle_ = false;
            setWindowState(forms::vbNormal);
            Show();
            HScroll1.setValue(RoIoffset);
        }
        pull();
        return Mod::RoIfitTitle(table_);
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error", vb::vbExclamation, "RoIfit.GetRoItitle warning");
        return {};
    }
}

std::string ROIfit::GetRoIfitValues(int& NoLineFeed) {
    try {
        pull();
        return Mod::RoIfitValues(table_, NoLineFeed != 0);
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error", vb::vbExclamation, "RoIfit.GetRoIvalues warning");
        return {};
    }
}

void ROIfit::mnuCopy_Click() {
    try {
        // Calls the member directly, with openedForTitle_ down, so copying does not move the
        // scroll bar.
        Mod::CopyFitRoITable([this](int& offset) { return GetRoIfitTitle(offset); }, HScroll1.Value(),
                             [this](int& noLineFeed) { return GetRoIfitValues(noLineFeed); });
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error", vb::vbExclamation, "RoIfit.mnucopy warning");
    }
}

void ShowROIfit() {
    ROIfit& w = forms::the<ROIfit>();
    w.setWindowState(forms::vbNormal);
    w.Show();
}

std::string GetRoIfitTitle(int& RoIoffset) {
    // Must be read before forms::the, which can load the form; Form_Load raises the open flag and
    // the window would then seem to have been open all along.
    const bool wasOpen = Mod::ROIfitOpen() && forms::isLoaded<ROIfit>();
    ROIfit& w = forms::the<ROIfit>();
    w.openedForTitle_ = !wasOpen;
    return w.GetRoIfitTitle(RoIoffset);
}

std::string GetRoIfitValues(int& NoLineFeed) {
    return forms::the<ROIfit>().GetRoIfitValues(NoLineFeed);
}
