// The spectra plot's hand controls: the cursor read-out, the zoom and range controls, the
// mouse clicks that set RoI bounds and calibration channels, Refresh and Exit, the
// normalisation buttons and "Set", the calibration choice, printing, copying, the font, the
// settings file, the menus and the tool links, and what the window keeps when it closes.

#include <algorithm>
#include <cmath>

#include "frontend/forms/dialogs.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/tools/windows/polyfit_windows.hpp"
#include "frontend/tools/windows/stand_alone_dialogs.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/plots/auto_range.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/plots/spectra_view.hpp"
#include "frontend/plots/windows/curve_details.hpp"
#include "frontend/plots/windows/filemath.hpp"
#include "frontend/plots/windows/fit_plot_view.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/plots/windows/rois.hpp"
#include "frontend/plots/windows/save_spec.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/tools/windows/info_windows.hpp"

using namespace Mod;

namespace {

constexpr const char* kNormTip = "normalise spectra to specific charge or present as raw data";
constexpr const char* kToRoITip =
    "All the spectra will be displayed normalised to the selected RoI and collected charge of "
    "the first spectrum";
constexpr const char* kToChargeTip =
    "All the spectra will be displayed as though they have been collected with the given charge";

// Returns a reference into the shared window records, so the changes Form_Unload makes through it
// are kept after the form is gone. Command10_Click reads its Open flag to choose between showing
// the window and loading it.
WindowRectRec& place() {
    return WindowRect(Win::Plotspectra);
}

// Samples counts from 1 here: CurSample 0 or below, or one past the end, gives nullptr, and
// callers must test for it. The pointer goes straight into Samples, so take it anew in each
// handler instead of keeping it.
SampleRec* currentSample() {
    if (CurSample < 1 || static_cast<std::size_t>(CurSample) >= Samples.size()) return nullptr;
    return &Samples[static_cast<std::size_t>(CurSample)];
}

// The main window asks the viewer to reload and redraw while it is open.
const bool kRefreshRegistered = [] {
    // The hook is set during static initialisation, before any window exists. It looks the form up
    // when it is called, so it holds no pointer that could outlive the window.
    ResultWindowRefresh(Win::Plotspectra).refresh = [] {
        forms::the<Plotspectra>().Command10_Click();
    };
    return true;
}();

}  // namespace

// Creates the read-out labels, then ties each control to its handler. The handlers capture this,
// so they hold only as long as the form itself. The elements of Command12 and Label11 are merely
// indexed here, so they must have been added before this runs.
void Plotspectra::wireControls() {
    (void)kRefreshRegistered;
    // The read-out column: the channel and the counts, the surface mass beside them.
    for (int i = 0; i < 10; ++i) {
        // Each row must be added to both arrays before it is indexed, as the heading below,
        // placeReadout and updatecursor do. The row count of ten is repeated in those two methods.
        Label10.add(i).setCaption("");
        Label12.add(i).setCaption("");
    }
    // Row 0 of the mass column is a heading. updatecursor writes masses from row 1 on, so the
    // heading stays.
    Label12(0).setCaption("Surface Mass");

    Command7.setToolTipText(kNormTip);
    Command12(0).setToolTipText(kNormTip);
    Command12(1).setToolTipText(
        "CAUTION!:  Changes the collected charge per spectrum in the main window");
    Text4.setToolTipText("charge to normalise to");
    Label6.setToolTipText("charge to normalise to");
    Combo1.setToolTipText("select and set up one of the six regions of interest");
    Combo2.setToolTipText(
        "Drop down menu to select spectrum for calibration of the electronics gain");
    Command13.setToolTipText(
        "Click to open the electronics calibration tool for the spectrum shown in the drop down "
        "box");

    Picture1.MouseMove = [this](int b, int s, float x, float y) { Picture1_MouseMove(b, s, x, y); };
    Picture1.MouseDown = [this](int b, int s, float x, float y) { Picture1_MouseDown(b, s, x, y); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Command4.Click = [this] { Command4_Click(); };
    Command5.Click = [this] { Command5_Click(); };
    Command6.Click = [this] { Command6_Click(); };
    Command8.Click = [this] { Command8_Click(); };
    Command11.Click = [this] { Command11_Click(); };
    Command10.Click = [this] { Command10_Click(); };
    Command9.Click = [this] { Command9_Click(); };
    // The tooltips of these four controls quote the present auto-range state, so they are rebuilt
    // as the mouse passes over rather than set once here.
    for (forms::Control* c :
         std::initializer_list<forms::Control*>{&Command3, &Command4, &Command11, &Text3})
        c->MouseMove = [this](int, int, float, float) { rangeTooltips(); };
    Command7.Click = [this] { Command7_Click(); };
    Command12(0).Click = [this] { Command12_Click(0); };
    Command12(1).Click = [this] { Command12_Click(1); };
    Combo1.Click = [this] { Combo1_Click(); };
    Combo2.Click = [this] { Combo2_Click(); };
    Command13.Click = [this] { Command13_Click(); };
    // Windows not yet in this version stay disabled.
    Command13.setEnabled(static_cast<bool>(calibrationLinks().Show));

    forms::Menu& file = menu("mnuFile", "&File");
    file.add("mnuOpenFile", "&Open").Click = [] { ToolsWindows::ShowOpenSpec(); };
    file.add("mnuCloseFile", "&Close Spectrum...").Click = [this] { mnuCloseFile_Click(); };
    file.add("mnuSave", "&Save").Click = [] { ShowSave_Spec(); };
    file.add("mnuprint", "Print S&etup").Click = [] { ToolWindows::ShowPrintLayout(); };
    file.add("mnuprintpage", "&Print").Click = [this] { mnuprintpage_Click(); };
    file.add("mnuCopy", "&Copy", "Ctrl+C").Click = [this] { mnuCopy_Click(); };
    file.add("mnuOpenIni", "Open Talvo.&INI").Click = [this] { mnuOpenIni_Click(); };
    file.add("mnuSaveIni", "Save &Talvo.INI", "Ctrl+W").Click = [this] { mnuSaveIni_Click(); };
    forms::Menu& options = menu("mnuOptions", "&Options");
    options.add("mnuFont", "&Font").Click = [this] { mnuFont_Click(); };
    options.add("mnuplot", "&Plot").Click = [] { ShowPlotspecdetails(); };
    forms::Menu& tools = menu("mnuTools", "&Tools");
    tools.add("mnuaddpoly", "&addpoly").Click = [] { ToolsWindows::ShowPolyCoefs(); };
    tools.add("mnupolyfit", "poly&fit").Click = [] { ToolsWindows::ShowPolyfit(); };
    tools.add("mnufilemath", "file&math").Click = [] { ShowFileMath(); };
    tools.add("mnuROIs", "&ROIs").Click = [] { ShowROIs(); };
    menu("mnuWindow", "&Window").setWindowList(true);
    Label11(1).Click = [] { ShowPlotspecdetails(); };
    Label11(2).Click = [this] { mnuFont_Click(); };
    Label11(3).Click = [] { ToolsWindows::ShowPolyfit(); };

    // Runs however the form is unloaded, so the position and display state are kept on every such
    // path and not just by the Exit button.
    Unloaded = [this](int&) { Form_Unload(); };
}

// Both columns fit in kReadoutColumns: the second starts at 1050 and is 1150 wide, which makes
// 2200. Rows are at most 240 high and shrink in a low window: H = 4260 gives (4260 - 1860) / 10 =
// 240, H = 3060 gives 120.
void Plotspectra::placeReadout(float W, float H) {
    const float left = W - 15 - kReadoutColumns;
    const float rowH = std::min(240.0f, (H - 1860) / 10);
    for (int i = 0; i < 10; ++i) {
        Label10(i).Move(left + 30, rowH * static_cast<float>(i), 1000, rowH);
        Label12(i).Move(left + 1050, rowH * static_cast<float>(i), 1150, rowH);
    }
}

// ---------------------------------------------------------------- cursor

void Plotspectra::Picture1_MouseMove(int, int, float X, float Y) {
    // The place is kept so that updatecursor can be run again without a mouse event, as
    // Command7_Click does when the normalisation changes.
    CursorX = X;
    placeInPicture(Line1, X, static_cast<float>(Plot.Top), 0, static_cast<float>(Plot.Height));
    Label3.setCaption(vb::Str(CursorChannel(X, Plot.Left, ChanWidth, Xmin)));
    Label4.setCaption(vb::Str(CursorValue(Y, Plot.Top, Plot.Height, Ymin, Ymax)));
    updatecursor();
}

// Rebuilds the read-out for the kept cursor place from the viewer records. It reads ChanWidth and
// Xmin as the last redraw left them, so after a change of range or normalisation it belongs after
// the redraw.
void Plotspectra::updatecursor() {
    try {
        const int n = CursorChannel(CursorX, Plot.Left, ChanWidth, Xmin);
        // The association count and the number of viewer records can differ, so the smaller one
        // bounds the loop below.
        const int nAssoc = std::min<int>(associations(), static_cast<int>(SpecView.size()));
        const vb::Array<std::int16_t>& shown = SpectraShown;
        // A curve counts as shown when its style says so and its SpectraShown entry is not 0. An
        // undimensioned array, or an index past its end, hides nothing. TakesPartInReadout then
        // decides from the line style, the symbol and this flag.
        auto curve = [&](const SpecViewRec& r, int k) {
            const CurveStyle& s = SpectraCurveStyle(k);
            const bool on =
                s.Shown && (!shown.dimensioned() || k > shown.UBound() || shown(k) != 0);
            return ReadoutCurve{&r, TakesPartInReadout(k, s.LineStyle, s.Symbol, on)};
        };
        std::vector<ReadoutCurve> assoc, opened;
        for (int i = 0; i < nAssoc; ++i)
            assoc.push_back(curve(SpecView[static_cast<std::size_t>(i)], i));
        // LastOpened is an index, not a count, hence <=; a negative value gives no opened spectra.
        // Opened spectra are numbered after the associations: with three associations, the first
        // opened one is curve 3. The styles and the shown flags use the same numbering.
        for (int j = 0; j <= LastOpened && j < static_cast<int>(SpecViewAux.size()); ++j)
            opened.push_back(curve(SpecViewAux[static_cast<std::size_t>(j)], nAssoc + j));
        const Readout r = CursorReadout(n, Xmin, assoc, opened);
        Label10(0).setCaption(r.Channel);
        // Row 0 holds the channel, so curves start at row 1. An entry without a value leaves the
        // caption of its row as it is.
        for (int i = 1; i < 10; ++i) {
            if (r.Counts[static_cast<std::size_t>(i)])
                Label10(i).setCaption(*r.Counts[static_cast<std::size_t>(i)]);
            if (r.Mass[static_cast<std::size_t>(i)])
                Label12(i).setCaption(*r.Mass[static_cast<std::size_t>(i)]);
        }
    } catch (const std::exception&) {
        // An error here closes the whole window after the message, not just the read-out. The
        // Unload goes through Form_Unload, so the display state is still kept.
        vb::MsgBox("Unexpected error", vb::vbExclamation, "Plotspectra.updatecursor");
        Unload();
    }
}

void Plotspectra::rangeTooltips() {
    const std::string a = AutoRangeText(AutoRange);
    Command3.setToolTipText("Halve maximum y value. Turns off auto-ranging. " + a);
    Command4.setToolTipText("Double maximum y value. Turns off auto-ranging. " + a);
    Command11.setToolTipText(
        "Toggle between linear and log scales (Y axis). Turns off auto-ranging. " + a);
    Text3.setToolTipText(
        std::string(AutoRange ? "Maximum y value. Setting this non-zero turns off auto-ranging. "
                              : "Maximum y value. Setting this null turns on auto-ranging. ") +
        a);
}

// ---------------------------------------------------------------- zoom and ranges

void Plotspectra::redrawRange() {
    // The picture is cleared first so that the new curves are not drawn over the old ones. This
    // path leaves the RoI counts alone; Command10_Click is the refresh that recomputes them.
    Picture1.Cls();
    GraphUpdate();
}

// The four channel buttons all come through here. When StepChannels returns false, the boxes and
// the plot stay untouched. Otherwise the new limits are written back to the boxes, since Apply
// reads its ranges from there and would bring back the old ones.
void Plotspectra::stepChannels(int step) {
    if (!StepChannels(static_cast<ChannelStep>(step), Xmin, Xmax)) return;
    Text1.setText(vb::Str(Xmax));
    Text2.setText(vb::Str(Xmin));
    redrawRange();
}

void Plotspectra::Command1_Click() {
    stepChannels(static_cast<int>(ChannelStep::Right));
}
void Plotspectra::Command2_Click() {
    stepChannels(static_cast<int>(ChannelStep::Left));
}
void Plotspectra::Command5_Click() {
    stepChannels(static_cast<int>(ChannelStep::Halve));
}
void Plotspectra::Command6_Click() {
    stepChannels(static_cast<int>(ChannelStep::Double));
}

void Plotspectra::Command3_Click() {
    // Auto-ranging goes off before the redraw, so the halved maximum counts as one set by hand.
    // Text3 gets the same value so that a later Apply starts from it.
    AutoRange = false;
    Ymax = HalveYmax(Ymax);
    Text3.setText(vb::Str(Ymax));
    redrawRange();
}

void Plotspectra::Command4_Click() {
    AutoRange = false;
    Ymax = DoubleYmax(Ymax);
    Text3.setText(vb::Str(Ymax));
    redrawRange();
}

void Plotspectra::Command11_Click() {
    // The flag flips first because the caption, ToggleLogYmax and the redraw all take the new
    // state. The caption names the scale that the next click gives, so it reads "lin(y)" while the
    // plot is logarithmic.
    LogY = !LogY;
    Command11.setCaption(LogY ? "lin(y)" : "log(y)");
    Ymax = ToggleLogYmax(LogY, Ymax);
    Text3.setText(Trim(vb::Str(Ymax)));
    redrawRange();
}

void Plotspectra::Command8_Click() {
    // Handed to ApplyRanges, which decides whether it is needed. It gathers the curves, lets
    // SetAutoSpec work out the range, then passes the shared Ymax back through ymax and returns
    // whether auto-ranging is on.
    auto autoRange = [this](float& ymax) {
        std::vector<SpecCurve> curves;
        const int n = std::min<int>(associations(), static_cast<int>(SpecView.size()));
        const vb::Array<std::int16_t>& shown = SpectraShown;
        auto hidden = [&shown](int k) {
            return shown.dimensioned() && k <= shown.UBound() && shown(k) == 0;
        };
        for (int i = 0; i < n; ++i) {
            SpecViewRec& r = SpecView[static_cast<std::size_t>(i)];
            // The last field keeps a curve out of the range: associated spectra with LinkNum of 1
            // or more, which printing skips as well, and curves hidden through SpectraShown.
            // Opened spectra below are tested for hiding alone.
            curves.push_back({&r.Data, r.NumChan, r.Scale, r.LinkNum >= 1 || hidden(i)});
        }
        for (int j = 0; j <= LastOpened && j < static_cast<int>(SpecViewAux.size()); ++j) {
            SpecViewRec& r = SpecViewAux[static_cast<std::size_t>(j)];
            curves.push_back({&r.Data, r.NumChan, r.Scale, hidden(n + j)});
        }
        const bool on = SetAutoSpec(curves, LogY);
        ymax = Ymax;
        return on;
    };
    RangeApplied r;
    if (!ApplyRanges({Text1.Text(), Text2.Text(), Text3.Text(), Text5.Text()}, Ymax, autoRange, r))
        return;
    // The shared limits are taken over together, after ApplyRanges has accepted the boxes. When it
    // returns false, the function has already left and nothing is redrawn.
    Xmin = r.Xmin;
    Xmax = r.Xmax;
    Ymin = r.Ymin;
    Ymax = r.Ymax;
    AutoRange = r.AutoRange;
    // A text is present just for the boxes that ApplyRanges wants rewritten; the others keep what
    // the user typed.
    if (r.Text1) Text1.setText(*r.Text1);
    if (r.Text2) Text2.setText(*r.Text2);
    if (r.Text3) Text3.setText(*r.Text3);
    Text3.setSelStart(static_cast<int>(Text3.Text().size()));
    if (r.Text5) Text5.setText(*r.Text5);
    redrawRange();
}

// ---------------------------------------------------------------- clicks

void Plotspectra::Picture1_MouseDown(int Button, int, float X, float) {
    if (Button == 1) leftClick(X);
    if (Button == 2) rightClick(X);
}

// Each left click sets the next of twelve RoI bounds. Slots run from 1 to 12, two for each RoI,
// while the boxes of the RoI window run from 0 to 11. Slot s is therefore written to box s - 1,
// and box(s) is the one the next click will fill, with 12 wrapping to 0.
void Plotspectra::leftClick(float X) {
    ROIs& rois = forms::the<ROIs>();
    auto box = [](int slot) { return slot == 12 ? 0 : slot; };
    rois.Text4(box(RoINextBound)).setBackColor(forms::vbWhite);
    // Advances before use and wraps 12 to 1. From 3 it goes to 4: box 3 turns white and receives
    // the channel, box 4 turns yellow, and the RoI is (4 - 1) / 2 = 1.
    RoINextBound = static_cast<std::int16_t>(RoINextBound % 12 + 1);
    rois.Text4(box(RoINextBound)).setBackColor(forms::vbYellow);
    const int slot = RoINextBound;
    // A zero width means no channel can be worked out, so the slot keeps its earlier bound.
    if (ChanWidth != 0) {
        // With Plot.Left 885, ChanWidth 8 and Xmin 0, a click at X = 1685 gives (1685 - 885) / 8 =
        // channel 100. The clamp comes before the cast because a value outside the 16-bit range
        // must not be converted.
        const float c = (X - static_cast<float>(Plot.Left)) / ChanWidth + Xmin;
        const double rounded = std::nearbyint(static_cast<double>(c));
        RoIChannels(slot) = static_cast<std::int16_t>(std::clamp(rounded, 0.0, 2048.0));
    }
    // Also covers the case where no channel was worked out above and the slot still holds an older
    // value.
    RoIChannels(slot) = std::clamp<std::int16_t>(RoIChannels(slot), 0, 2048);
    rois.Text4(slot - 1).setText(std::to_string(RoIChannels(slot)));
    const int k = (slot - 1) / 2;
    // Cleared and set again so that the value changes even if the RoI was already ticked; the box
    // ends up ticked either way.
    rois.Check3(k).setValue(0);
    rois.Check3(k).setValue(1);
    // A moved bound changes the sums that the normalisation rests on, so they are recomputed and
    // the plot is refreshed.
    if (NormToRoI) Combo1_Click();
    rois.RoIrefresh();
}

// Passes the clicked channel to the calibration tool without the rounding and clamping of
// leftClick. A zero ChanWidth gives channel 0, and without a registered RightClick the click does
// nothing.
void Plotspectra::rightClick(float X) {
    // The channel unrounded: the tool takes it to two decimals.
    const double c =
        ChanWidth == 0 ? 0.0
                       : (X - static_cast<float>(Plot.Left)) / ChanWidth + Xmin;
    if (calibrationLinks().RightClick) calibrationLinks().RightClick(c);
}

// ---------------------------------------------------------------- Refresh and Exit

void Plotspectra::Command10_Click() {
    // An open window is shown again and its calibration list refilled; a closed one goes through
    // Form_Load. Both paths then share the clearing, RoI counts and redraw below. Check4, the
    // hidden redraw trigger, stays disabled until Show has returned.
    if (place().Open) {
        setEnabled(false);
        Check4.setEnabled(false);
        setEnabled(true);
        Show();
        Check4.setEnabled(true);
        // The main window refreshes the open plot when it shows another sample.
        fillCalibrationChoice();
    } else {
        Form_Load();
    }
    Picture1.Cls();
    ROIs& rois = forms::the<ROIs>();
    auto recomputeRoIs = [&rois] {
        // Boxes 0, 2, 4, 6, 8 and 10 are the first bounds of the six RoIs, so one call for each
        // recomputes them all.
        for (int box = 0; box <= 10; box += 2) rois.Text4Change(box);
        rois.RoIrefresh();
    };
    // A sample shown since the last redraw has its counts read by this redraw only.
    const bool unread = !SpecView.empty() && associations() > 0 && SpecView[0].NumChan < 1;
    // For spectra already read, this one pass is enough. For a new sample, NumChan is below 1 here
    // and the redraw raises it, which triggers the second pass.
    recomputeRoIs();
    GraphUpdate();
    // The RoI counts are then those of the spectra just read, not of the sample before.
    if (unread && SpecView[0].NumChan >= 1) recomputeRoIs();
    // An open fit window lists the spectra shown now.
    if (forms::isLoaded<Polyfit>()) forms::the<Polyfit>().RefreshSources();
}

void Plotspectra::Command9_Click() {
    try {
        // Copies the shown flags to the fit styles for at most 23 curves: NSpec = 3 copies 0 to 2,
        // NSpec = 40 copies 0 to 22. The loop also stops at the end of either array, and an error
        // is swallowed so that Exit still closes the windows.
        const int last = std::min(22, NSpec - 1);
        const vb::Array<std::int16_t>& shown = SpectraShown;
        for (int i = 0;
             i <= last && shown.dimensioned() && i <= shown.UBound() && i <= FitStyles.UBound();
             ++i)
            FitStyles(i).Shown = shown(i) != 0;
    } catch (const std::exception&) {
    }
    // The tool windows go first and this form last, because its own Unload runs Form_Unload.
    // PolyCoefs, Polyfit and FileMath are unloaded here and not in Form_Unload.
    forms::Unload<ROIs>();
    forms::Unload<PolyCoefs>();
    forms::Unload<Polyfit>();
    forms::Unload<FileMath>();
    forms::Unload<Plotspecdetails>();
    forms::Unload<Save_Spec>();
    Unload();
}

// ---------------------------------------------------------------- normalisation

void Plotspectra::Command7_Click() {
    // The caption names what the next click gives. The flag must flip first, and the redraw comes
    // before the RoI counts, File Math and cursor read-out so that these follow the newly drawn
    // state.
    Normflag = !Normflag;
    Command7.setCaption(Normflag ? "Raw Data" : "Normalise");
    redrawRange();
    RefreshRoIs();
    FileMathUpdateAll();
    updatecursor();
}

void Plotspectra::RefreshRoIs() {
    // Without a loaded RoI window there are no counts to bring up to date. Otherwise each ticked
    // RoI k is recomputed through its first box, 2 * k.
    if (!forms::isLoaded<ROIs>()) return;
    ROIs& rois = forms::the<ROIs>();
    for (int k = 0; k < 6; ++k)
        if (rois.Check3(k).Value()) rois.Text4Change(2 * k);
}

void Plotspectra::Command12_Click(int Index) {
    if (Index == 0) {
        // The caption itself is the state of this toggle, so its two texts must match these
        // comparisons exactly, colon included, and must be kept in step with NormToRoI wherever
        // they are set. Any other caption makes the click do nothing.
        if (Command12(0).Caption() == "Norm to Charge:") {
            Command12(0).setCaption("Norm to RoI:");
            Command12(0).setToolTipText(kToRoITip);
            NormToRoI = true;
            // Going to RoI normalisation needs the sums first, which Combo1_Click computes before
            // it refreshes. Going back to the charge needs just the refresh.
            Combo1_Click();
        } else if (Command12(0).Caption() == "Norm to RoI:") {
            Command12(0).setCaption("Norm to Charge:");
            Command12(0).setToolTipText(kToChargeTip);
            NormToRoI = false;
            Command10_Click();
        }
        return;
    }
    if (Index != 1) return;
    // "Set": the charges from the RoI ratios, only from sums of the RoI chosen now.
    const int n = associations();
    const int chosen = std::max(Combo1.ListIndex(), 0);
    // The sums must belong to the RoI now selected and to the present number of associations, with
    // a viewer record for each. The first sum has to exceed 1e-7 because the scales below divide
    // by it.
    const bool computed = RoISumsRoI == chosen && RoISumsCount == n && n > 0 &&
                          static_cast<int>(SpecView.size()) >= n && SpecView[0].RoISum > 1e-7;
    if (!computed) {
        vb::MsgBox("RoI sums not computed or empty for the chosen RoI: no charge changed",
                   vb::vbOKOnly, "PlotSpectra.Set");
        return;
    }
    std::vector<double> sums;
    std::vector<float> charges;
    for (int i = 0; i < n; ++i) {
        SpecViewRec& r = SpecView[static_cast<std::size_t>(i)];
        // An empty RoI is raised to 1e-7 so that no sum handed to ChargesFromRoISums is zero. The
        // scales are relative to the first spectrum: sums of 2000 and 500 give 1 and 0.25.
        r.RoISum = std::max(r.RoISum, 1e-7);
        r.Scale = static_cast<float>(r.RoISum / SpecView[0].RoISum);
        sums.push_back(r.RoISum);
        charges.push_back(r.Charge);
    }
    // Computed from the complete set of old charges, before the loop below overwrites them.
    const std::vector<float> q = ChargesFromRoISums(sums, charges);
    SampleRec* sample = currentSample();
    for (int i = 0; i < n && i < static_cast<int>(q.size()); ++i) {
        const std::string text = Trim(vb::Str(q[static_cast<std::size_t>(i)]));
        // The charge is kept in three places that must agree: the main window's list, the sample
        // and the viewer record. Without a current sample, the list and the viewer record are
        // still written.
        qvrcontrol().listSetItem(ListId::List5, i, text);
        if (sample && static_cast<std::size_t>(i) < sample->Spectra.size())
            sample->Spectra[static_cast<std::size_t>(i)].Charge = q[static_cast<std::size_t>(i)];
        SpecView[static_cast<std::size_t>(i)].Charge = q[static_cast<std::size_t>(i)];
    }
    // The charges change in the batch in memory alone: no redraw and no mark on the batch's
    // caption; the batch file takes them when the user saves the batch.
}

void Plotspectra::Combo1_Click() {
    // The disabled box serves as a guard against re-entry: a click raised while the refresh below
    // runs returns at once. For the same reason, code that disables Combo1 can change its
    // selection without starting a recalculation.
    if (!Combo1.Enabled()) return;
    CalcRoINorm();
    Combo1.setEnabled(false);
    Command10_Click();
    Combo1.setEnabled(true);
}

// Fills RoISum of the associated spectra for the selected RoI. NSpec is set from the current
// sample on the way, even when the method then leaves without sums.
void Plotspectra::CalcRoINorm() {
    const SampleRec* sample = currentSample();
    NSpec = sample ? sample->NumSpectra : 0;
    const int k = std::max(Combo1.ListIndex(), 0);
    if (Combo1.ListIndex() != k) {
        const bool was = Combo1.Enabled();
        Combo1.setEnabled(false);  // the choice is written, not made
        Combo1.setListIndex(k);
        Combo1.setEnabled(was);
    }
    int b = 0, c = 0;
    // An open RoI window has precedence, so bounds typed there count. Otherwise the stored
    // channels are used, which start at 1: RoI 2 is boxes 4 and 5 but slots 5 and 6.
    if (forms::isLoaded<ROIs>()) {
        ROIs& rois = forms::the<ROIs>();
        b = static_cast<int>(std::nearbyint(vb::Val(rois.Text4(2 * k).Text())));
        c = static_cast<int>(std::nearbyint(vb::Val(rois.Text4(2 * k + 1).Text())));
    } else {
        b = RoIChannels(2 * k + 1);
        c = RoIChannels(2 * k + 2);
    }
    const int n = associations();
    // Leaving here, or below without sums, keeps the old sums together with the RoI and count they
    // belong to, and "Set" checks that pair before it uses them.
    if (n > NSpec + 1) return;
    const std::optional<std::vector<double>> sums = RoINormSums(SpecView, n, b, c);
    if (!sums) return;
    for (int j = 0; j < n; ++j)
        SpecView[static_cast<std::size_t>(j)].RoISum = (*sums)[static_cast<std::size_t>(j)];
    // Recorded after all the sums are stored, because these two values are what marks them as
    // usable for "Set".
    RoISumsRoI = k;
    RoISumsCount = n;
}

void Plotspectra::Combo2_Click() {
    // A disabled box means that code is writing the selection, so the calibration tool is not
    // opened for it.
    if (Combo2.Enabled()) Command13_Click();
}

void Plotspectra::Command13_Click() {
    // No selection (-1) is passed on as the first item. Without a registered Show, nothing
    // happens.
    if (calibrationLinks().Show) calibrationLinks().Show(std::max(Combo2.ListIndex(), 0));
}

// ---------------------------------------------------------------- printing, copy, font

void Plotspectra::mnuprintpage_Click() {
    forms::PrinterDevice& p = forms::Printer();
    try {
        // The page scale is set before anything is drawn, since the axes and curves below share
        // it. All line widths are doubled for paper.
        plotcanvas::PrintScale(p, PrintLayout);
        p.setDrawWidth(2 * SpectraAxes.AxesWidth);
        axes(p, "Channel", Xmin, Xmax, "Counts", Ymin, Ymax);
        auto print = [&](SpecViewRec& r, int curve) {
            // The style lookup maps the curve to its slot itself.
            CurveStyle style = SpectraCurveStyle(curve);
            // style is a local copy, so the doubled width does not reach the curves on the screen.
            style.LineWidth = static_cast<std::int16_t>(2 * style.LineWidth);
            plotcanvas::Window w{Xmin, Xmax, false, SpectraAxes.SymbolSpacing};
            plotcanvas::drawit(p, r.Scale, r.Data, Ymin, Ymax, r.NumChan, style, Plot, w);
        };
        const int nAssoc = std::min<int>(associations(), static_cast<int>(SpecView.size()));
        for (int h = 0; h < nAssoc; ++h) {
            SpecViewRec& r = SpecView[static_cast<std::size_t>(h)];
            // Linked spectra and those without channels are left out but keep their number h, so
            // the printed curves have the same styles as on the screen.
            if (r.LinkNum <= 0 && r.NumChan >= 1) print(r, h);
        }
        for (int j = 0; j <= LastOpened && j < static_cast<int>(SpecViewAux.size()); ++j) {
            SpecViewRec& r = SpecViewAux[static_cast<std::size_t>(j)];
            if (r.NumChan >= 1) print(r, nAssoc + j);
        }
        // Ends the document once everything is drawn. An error on the way skips this and shows the
        // message instead.
        p.EndDoc();
    } catch (const std::exception&) {
        vb::MsgBox("Printer error:  probably no printer defined", vb::vbOKOnly,
                   "PlotSpectra.mnuPrintPage");
    }
}

void Plotspectra::mnuCopy_Click() {
    vb::clipboard().clear();
    vb::clipboard().setPicture(forms::pictureOf(Picture1));
}

void Plotspectra::mnuFont_Click() {
    // The plot is redrawn only if ChooseFont reports true; otherwise the picture is left as it is.
    if (plotcanvas::ChooseFont(Picture1, SpectraFont)) redrawRange();
}

void Plotspectra::mnuCloseFile_Click() {
    ToolsWindows::ShowCloseSpec();
}

void Plotspectra::mnuOpenIni_Click() {
    LoadIni(platform::joinPath(FilePath, "talvo.ini"));
}
void Plotspectra::mnuSaveIni_Click() {
    SaveIni(platform::joinPath(FilePath, "talvo.ini"), false);
}

void Plotspectra::Form_Unload() {
    // The position is rounded to whole units for the record. Clearing Open makes the next
    // Command10_Click go through Form_Load again.
    WindowRectRec& rect = place();
    rect.Left = static_cast<std::int32_t>(std::lround(Left()));
    rect.Top = static_cast<std::int32_t>(std::lround(Top()));
    rect.Open = false;
    // These flags live in the form, so they are copied to the shared record before it goes. The
    // channel and count limits are shared values already and need no copy.
    SpecPlotKeep.LogY = LogY;
    SpecPlotKeep.Normflag = Normflag;
    SpecPlotKeep.NormCharge = NormCharge;
    SpecPlotKeep.NormToRoI = NormToRoI;
    SpecPlotKeep.AutoRange = AutoRange;
    forms::Unload<ROIs>();
    forms::Unload<Plotspecdetails>();
    forms::Unload<Save_Spec>();
    // The calibration tool is reached through a hook that may be unset, hence the test before the
    // call.
    if (calibrationLinks().Unload) calibrationLinks().Unload();
}
