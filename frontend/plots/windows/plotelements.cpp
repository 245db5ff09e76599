// The elemental-profile plot: its load, layout and commands, the drawing of the curves, axes,
// legend and RoI rectangles, the mouse, printing and its menus.

#include "frontend/plots/windows/plotelements.hpp"

#include <algorithm>
#include <cmath>

#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/plots/elem_curves.hpp"
#include "frontend/plots/elem_profiles.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/curve_details.hpp"
#include "frontend/plots/windows/plot_canvas.hpp"
#include "frontend/plots/windows/roiel.hpp"
#include "frontend/plots/windows/rotated_text.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/window_place.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/tools/windows/file_picker_windows.hpp"
#include "frontend/tools/windows/info_windows.hpp"

namespace {

namespace E = Mod::PlotElements;

constexpr const char* kCaption = "QVR plot - Elemental Profiles";
constexpr const char* kNoPrinter = "Printer error:  probably no printer defined";

Mod::WindowRectRec& place() {
    return Mod::WindowRect(Mod::Win::plotelements);
}

// Any non-zero value, not just 1, goes to 0, so the box ends up either 0 or 1.
void toggle(forms::CheckBox& box) {
    box.setValue(box.Value() == 0 ? 1 : 0);
}

// Turns the spacing setting into "a symbol at every n-th point". The settings 2, 3 and 4 are codes
// for 2, 5 and 10; 1 or less gives 1, which also keeps zero and negative settings from reaching
// the counter in drawit, and 5 or more is used as it stands.
int symbolSpacing() {
    const int s = Mod::ElemAxes.SymbolSpacing;
    switch (s) {
        case 2: return 2;
        case 3: return 5;
        case 4: return 10;
        default: return s <= 1 ? 1 : s;
    }
}

// The window's own symbol: the shared shapes, with the target's line width given back.
void drawsymbol(forms::Canvas& object, float x, float y, forms::Color colour, int width,
                int symbol) {
    const int before = object.DrawWidth();
    object.setDrawWidth(std::max(width, 1));
    plotcanvas::drawsymbol(object, std::lround(x), std::lround(y), colour, width, symbol);
    object.setDrawWidth(before);
}

// Null while the RoI window is not loaded. Code that just wants to update an open window asks here
// first, because forms::the would bring the window up.
ROIel* roiWindow() {
    return forms::isLoaded<ROIel>() ? &forms::the<ROIel>() : nullptr;
}

}  // namespace

plotelements::plotelements() : Form("plotelements", /*mdiChild=*/true) {
    setCaption(kCaption);
    Picture1.setBackColor(forms::vbWhite);
    Picture1.setAutoRedraw(true);
    for (int k = 0; k < 6; ++k) plotcanvas::RoIShapeDesign(Shape1.add(k));
    Command10.setCaption("(nm)");
    Label6.setCaption("change X-units to");
    Command9.setCaption("Refresh");
    Command7.setCaption("Exit");
    Frame1.setCaption("");
    const char* names[] = {"Xmax", "Xmin", "Ymax", "Ymin"};
    forms::TextBox* boxes[] = {&Text1, &Text2, &Text3, &Text4};
    // Each box holds a number text of seven figures with its sign blank and point.
    for (int i = 0; i < 4; ++i) {
        // Names and boxes pair by index: even ones take the top row, odd ones the bottom, and the
        // first two the left column. Index 2, Ymax, therefore lands at 1430, 90.
        const float left = i < 2 ? 40 : 1430, top = i % 2 == 0 ? 90 : 420;
        forms::Label& l = Label5.add(i);
        l.setCaption(names[i]);
        l.Move(left, top + 30, 510, 255);
        boxes[i]->setText("0");
        boxes[i]->Move(left + 510, top, 870, 285);
    }
    Command8.setCaption("Apply");
    Command8.Move(2820, 90, 525, 615);
    const char* buttons[] = {"x->", "<-x", "y/2", "y*2", "x/2", "x*2"};
    forms::CommandButton* zoom[] = {&Command1, &Command2, &Command3, &Command4, &Command5, &Command6};
    for (int i = 0; i < 6; ++i) {
        zoom[i]->setCaption(buttons[i]);
        // ShiftZoom gets the button number counted from 1, so the order of this array is part of
        // its contract: 3 and 4 must stay the two vertical buttons.
        zoom[i]->Click = [this, i] { ShiftZoom(i + 1); };
    }
    Label1.setCaption("Depth");
    Label2.setCaption("Counts");
    Label3.setCaption("0");
    Label4.setCaption("0");
    Label10.setCaption("C");
    Label10.setToolTipText("Left: the RoI table; right: the table of the selected samples");
    // The three boxes are never seen by the user but still serve as switches: code changes their
    // value and the Click handlers below do the work.
    for (forms::CheckBox* b : {&Check1, &Check2, &Check4}) b->setVisible(false);

    Check1.Click = [this] { ShowRoIShapes(); };
    Check2.Click = [this] { Check2_Click(); };
    Check4.Click = [this] { redraw(); };
    Command9.Click = [this] { Command9_Click(); };
    Command7.Click = [this] { Command7_Click(); };
    Command8.Click = [this] { Command8_Click(); };
    Command10.Click = [this] { Command10_Click(); };
    Combo1.Click = [this] { Combo1_Click(); };
    Label10.MouseDown = [this](int button, int, float, float) { Label10_MouseDown(button); };
    Picture1.MouseMove = [this](int, int, float x, float y) { Picture1_MouseMove(x, y); };
    Picture1.MouseDown = [this](int button, int, float x, float y) {
        Picture1_MouseDown(button, x, y);
    };

    forms::Menu& file = menu("mnuFile", "&File");
    file.add("mnuOpen", "&Open").Click = [] { ToolWindows::ShowElemFiles(); };
    file.add("mnuprint", "Print &Setup").Click = [] { ToolWindows::ShowPrintLayout(); };
    file.add("mnuprintpage", "&Print").Click = [this] { mnuprintpage_Click(); };
    file.add("mnuCopy", "&Copy", "Ctrl+C").Click = [this] { mnuCopy_Click(); };
    file.add("mnuOpenIni", "Open Talvo.&INI").Click = [] { Mod::LoadIni("talvo.ini"); };
    file.add("mnuSaveIni", "Save &Talvo.INI", "Ctrl+W").Click = [] {
        Mod::SaveIni("talvo.ini", false);
    };
    forms::Menu& options = menu("mnuOptions", "&Options");
    options.add("mnuFont", "&Font").Click = [this] { mnufont_Click(); };
    options.add("mnuplot", "&Plot").Click = [] { ShowPlotelemdetails(); };
    forms::Menu& tools = menu("mnuTools", "&Tools");
    tools.add("mnuROIs", "&ROIs").Click = [] {
        ShowROIel();
        if (forms::isLoaded<ROIel>()) forms::the<ROIel>().setWindowState(forms::vbNormal);
    };
    menu("mnuWindow", "&Window").setWindowList(true);

    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    Unloaded = [this](int&) { Form_Unload(); };
    Mod::setElementsPlot(this);
}

plotelements::~plotelements() {
    // The registration is cleared only if it still points here, so destroying this window cannot
    // drop another one that has registered since.
    if (Mod::elementsPlot() == this) Mod::setElementsPlot(nullptr);
}

// ---------------------------------------------------------------- load and layout

void plotelements::Form_Load() {
    // The window is disabled while it is placed because Form_Resize returns at once when disabled.
    // Otherwise a resize raised by the Move would store 7100 by 7000 in the place record before
    // applyPlace has read the remembered size from it.
    if (!Enabled()) return;
    Mod::PlotElements::ForgetMissingFiles();
    setEnabled(false);
    Move(8000, 2600, 7100, 7000);
    Mod::WindowRectRec& r = place();
    RunWindows::applyPlace(*this, r, true);
    setEnabled(true);
    r.Open = true;
    // During program start just the placing and the Open mark are done; the ranges, the element
    // list and the first drawing below are skipped.
    if (Mod::StartingUp) return;

    PlotLeft = 885;
    PlotTop = 365;
    PlotHeight = 4096;
    PlotWidth = 4096;
    // A starting value of 4096 / 200 = 20.48 picture units per depth unit. drawit replaces it from
    // the shown depth range on the first GraphUpdate.
    XScale = PlotWidth / 200;
    Mod::NumElemCurves = 0;
    AutoMax = true;
    Mod::PrintLayout = 5;
    Text3.setText("10");
    plotcanvas::RestoreFont(Picture1, Mod::ElemFont);
    try {
        // The six regions start switched off, both in the shared flags and in the boxes of the RoI
        // window, which is brought up minimized. An exception in this block is swallowed, so the
        // plot still opens without that window.
        if (Mod::ElRoIOn.dimensioned())
            for (int k = 0; k < 6 && k <= Mod::ElRoIOn.UBound(); ++k) Mod::ElRoIOn(k) = 0;
        ROIel& roi = forms::the<ROIel>();
        for (int k = 0; k < 6; ++k)
            if (roi.Check3.exists(k)) roi.Check3(k).setValue(0);
        roi.setWindowState(forms::vbMinimized);
    } catch (const std::exception&) {
    }
    showRanges();
    fillElementChoice();
    Picture1.Cls();
    GraphUpdate();
}

void plotelements::fillElementChoice() {
    Combo1.Clear();
    Combo1.AddItem("All");
    for (int k = 1; k <= Mod::ElementList.Nelts; ++k) Combo1.AddItem(Mod::ElementList.Names(k));
    // This must stay the last step: choosing an entry runs Combo1_Click and with it
    // Command9_Click, which compares the list with the structure. With the list still incomplete,
    // that check would fail and start the filling again.
    Combo1.setListIndex(0);
}

bool plotelements::elementChoiceIsCurrent() const {
    // The one extra entry is "All" at index 0, so element k sits at list index k. Comparing the
    // counts first also keeps the loop below within the list.
    if (Combo1.ListCount() != Mod::ElementList.Nelts + 1) return false;
    for (int k = 1; k <= Mod::ElementList.Nelts; ++k)
        if (Combo1.List(k) != Mod::ElementList.Names(k)) return false;
    return true;
}

void plotelements::Form_Resize() {
    if (!Enabled()) return;
    const float W = Width(), outer = Height();
    // Each size is remembered only above 4000, so a minimized or very small window does not
    // overwrite the last useful one. The layout then needs both sizes above that limit.
    if (W > 4000) place().Width = static_cast<std::int32_t>(W);
    if (outer > 4000) place().Height = static_cast<std::int32_t>(outer);
    if (W <= 4000 || outer <= 4000) return;
    // The panel under the plot keeps its place above the bottom of the client area, whatever
    // the frame draws around it.
    const float H = RunWindows::panelHeight(*this, outer, 660);
    try {
        Picture1.Move(0, 0, std::min(W - 15, ScaleWidth()), H - 1860);
        // Fixes the picture's own units at 6700 by 5000 whatever the window size. The plot box,
        // from 885 to 4981 across and 365 to 4461 down, therefore always fits, with the legend to
        // its right, and the mouse handlers can use the same numbers as the drawing.
        Picture1.Scale(0, 0, 6700, 5000);
        const float row1 = H - 1740, row2 = H - 1380, row3 = H - 1020;
        forms::CommandButton* zoom[] = {&Command1, &Command2, &Command3, &Command4};
        // The range frame, wide enough for its numbers, fits beside the buttons and the
        // read-out in the window's first width.
        for (int i = 0; i < 4; ++i) zoom[i]->Move(120 + 505.0f * i, row1, 480, 315);
        Command5.Move(120, row2, 480, 315);
        Command6.Move(625, row2, 480, 315);
        Label1.Move(2140, row1 + 30, 620, 255);
        Label3.Move(2760, row1 + 30, 820, 255);
        Label2.Move(2140, row2 + 30, 620, 255);
        Label4.Move(2760, row2 + 30, 820, 255);
        // Keeps the frame at the right edge but never left of 3590, just clear of the read-outs
        // that end at 2760 + 820 = 3580. A width of 7100 gives at most 3620.
        Frame1.Move(std::max(3590.0f, std::min(W - 3480, ScaleWidth() - 3420)), H - 1850, 3375, 800);
        Command7.Move(120, row3, 700, 345);
        Command9.Move(880, row3, 900, 345);
        Label6.Move(1840, row3 + 45, 1500, 255);
        Command10.Move(3360, row3, 1400, 345);
        Label10.Move(4840, row3 + 45, 200, 255);
        Combo1.Move(5100, row3, 1400, 315);
        Picture1.Cls();
        GraphUpdate();
    } catch (const std::exception&) {
        // Falls back to a workable size after a failed layout. The width changes while the window
        // is disabled, so Form_Resize ignores it; the height changes after enabling, when both new
        // sizes are in place for a fresh layout.
        setEnabled(false);
        setWidth(12000);
        setEnabled(true);
        setHeight(7000);
    }
}

// The position is stored here, while the size was already stored by Form_Resize. The RoI and curve
// detail windows go down with the plot they belong to.
void plotelements::Form_Unload() {
    place().Left = static_cast<std::int32_t>(std::lround(Left()));
    place().Top = static_cast<std::int32_t>(std::lround(Top()));
    place().Open = false;
    if (forms::isLoaded<ROIel>()) forms::Unload<ROIel>();
    if (forms::isLoaded<Plotelemdetails>()) forms::Unload<Plotelemdetails>();
}

// ---------------------------------------------------------------- commands

namespace {

constexpr float kUnsetShownXmax = 10000;

// A negative upper depth is the mark for "not set yet"; shownXmin and shownXmax then give 0 and
// 10000, so the axis and the mapping never work with the marks themselves.
bool rangeUnset() {
    return Mod::ElemXmax < 0;
}

}  // namespace

float plotelements::shownXmin() const {
    return rangeUnset() ? 0.0f : Mod::ElemXmin;
}
float plotelements::shownXmax() const {
    return rangeUnset() ? kUnsetShownXmax : Mod::ElemXmax;
}

void plotelements::showRanges() {
    Text1.setText(vb::Str(shownXmax()));
    Text2.setText(vb::Str(shownXmin()));
}

void plotelements::redraw() {
    Picture1.Cls();
    GraphUpdate();
    ShowRoIShapes();
}

void plotelements::Command9_Click() {
    // Another batch or sample with other elements: the choice lists them, from "All" (its
    // choice runs this Refresh).
    if (!elementChoiceIsCurrent()) {
        fillElementChoice();
        return;
    }
    try {
        // The curves are read before anything is shown, since the read can change the ranges that
        // showRanges and GraphUpdate use. If it throws, the old picture stays, because the
        // clearing comes later.
        E::BuildCurveList(ElementChoice, Visible(), nmShown());
        // The RoI window sums its RoIs over the curves now read (another sample or batch).
        if (ROIel* roi = roiWindow())
            if (roi->Command1.exists(0)) roi->Command1(0).setValue(true);
        showRanges();
        Picture1.Cls();
        GraphUpdate();
        if (forms::isLoaded<Plotelemdetails>()) forms::the<Plotelemdetails>().relist();
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error", vb::vbOKOnly, "PlotElements.Command9_Click");
    }
}

void plotelements::Combo1_Click() {
    // No selection, index -1, counts as 0, "All"; any other index is the element's number in the
    // structure.
    ElementChoice = std::max(Combo1.ListIndex(), 0);
    Command9_Click();
}

void plotelements::Command10_Click() {
    // The unit before the press is taken first, because nmShown reads the button's caption, which
    // names the unit to change to and is swapped below. ConvertRanges needs the old unit.
    const bool nm = nmShown();
    if (Mod::NumElemCurves > 0) {
        E::ConvertRanges(nm);
        showRanges();
    }
    Command10.setCaption(nm ? "(nm)" : "10^15 atoms/cm^2");
    // The RoI window is closed and built again so that it takes up the new unit, which it reads
    // through unitCaption; the caption must therefore already be changed. Its position is saved
    // first because the old object is gone after the unload.
    if (ROIel* roi = roiWindow(); roi && roi->Visible()) {
        const float left = roi->Left(), top = roi->Top();
        forms::Unload<ROIel>();
        ROIel& again = forms::the<ROIel>();
        again.setLeft(left);
        again.setTop(top);
        again.Show();
    }
    redraw();
}

void plotelements::Command8_Click() {
    E::RangeBoxes b{Text1.Text(), Text2.Text(), Text3.Text(), Text4.Text()};
    // ApplyRanges can rewrite the texts it is given, so boxes are filled again from b afterwards.
    E::ApplyRanges(b);
    // Without this, GraphUpdate would call AutoRange and replace the vertical range just typed in.
    AutoMax = false;
    Text1.setText(b.Xmax);
    Text3.setText(b.Ymax);
    Text4.setText(b.Ymin);
    Picture1.Cls();
    GraphUpdate();
}

void plotelements::Check2_Click() {
    E::RereadCurves(nmShown());
    showRanges();
    Picture1.Cls();
    GraphUpdate();
}

void plotelements::ShiftZoom(int button) {
    // A zoom before any profile was read starts from the range shown.
    if (rangeUnset() && button != 3 && button != 4) {
        Mod::ElemXmin = shownXmin();
        Mod::ElemXmax = shownXmax();
    }
    // A vertical zoom ends automatic ranging, or the next GraphUpdate would undo it. The
    // horizontal buttons leave AutoMax as it is.
    if (button == 3 || button == 4) AutoMax = false;
    E::ShiftZoom(button);
    if (button == 3 || button == 4) {
        Text3.setText(vb::Str(Mod::ElemYmax));
        Text4.setText(vb::Str(Mod::ElemYmin));
    } else {
        showRanges();
    }
    Picture1.Cls();
    GraphUpdate();
}

// The left button copies the title and values of the current sample, the right one a table with a
// row for each sample selected in the order editor; another button just empties the clipboard
// text. The table is built by making each sample current in turn, so the starting sample and the
// Combo1Clipboard flag are saved here and put back at the end.
void plotelements::Label10_MouseDown(int button) {
    vb::Clipboard& clip = vb::clipboard();
    if (button == 1) {
        int sample = Mod::CurSample;
        ROIel& roi = forms::the<ROIel>();
        const std::string title = roi.GetRoIelTitle(sample);
        clip.clear();
        clip.setText(title + "\n" + roi.GetRoIelValues(sample));
        return;
    }
    if (button != 2) {
        clip.setText("");
        return;
    }
    const std::int16_t start = Mod::CurSample;
    const bool pictures = Mod::QVRcontrol::Combo1Clipboard;
    clip.clear();
    Mod::QVRcontrol::Combo1Clipboard = false;
    if (!forms::isLoaded<QVRordEditor>()) RunWindows::ShowQVRordEditor();
    int sample = Mod::CurSample;
    ROIel& roi = forms::the<ROIel>();
    std::string text = "Filenames\t" + roi.GetRoIelTitle(sample) + "Titles\t" +
                       roi.GetRoIelTitle2(sample) + "Samples\n";
    Mod::QVRcontrolView& view = Mod::qvrcontrol();
    if (forms::isLoaded<QVRordEditor>()) {
        QVRordEditor& ord = forms::the<QVRordEditor>();
        // Samples count from 1 and list rows from 0, so sample s is row s - 1. The second
        // condition guards against an editor list shorter than the number of samples.
        for (int s = 1; s <= Mod::NumSamples && s - 1 < ord.List1.ListCount(); ++s) {
            if (!ord.List1.Selected(s - 1)) continue;
            Mod::CurSample = static_cast<std::int16_t>(s);
            view.setListIndex(Mod::ListId::Combo1, s - 1);
            // The values are computed from the curves in memory, so this sample's profiles must be
            // read before GetRoIelValues is called.
            Command9_Click();
            int current = Mod::CurSample;
            text += vb::Str(s) + "\t" + forms::the<ROIel>().GetRoIelValues(current);
        }
    }
    // The starting sample current again through the main window's selector, as it was.
    Mod::CurSample = start;
    if (view.listIndex(Mod::ListId::Combo1) != start - 1 && start >= 1)
        view.setListIndex(Mod::ListId::Combo1, start - 1);
    Mod::QVRcontrol::Combo1Clipboard = pictures;
    clip.setText(text);
}

void plotelements::toggleRoIRedraw() {
    // The redraw comes from Check1's Click handler, ShowRoIShapes; whether the box ends up 0 or 1
    // has no meaning.
    toggle(Check1);
}

const std::vector<Mod::ElemRoIProfile>& plotelements::curves() const {
    // The list is rebuilt on each call in one member, so the returned reference shows new contents
    // after the next call. A curve without data still gets an entry, which keeps the indices equal
    // to those of ElemCurves.
    profiles_.clear();
    for (int c = 0; c < Mod::NumElemCurves && c < Mod::kElemCurveSlots; ++c) {
        const Mod::ElemCurve& e = Mod::ElemCurves[static_cast<std::size_t>(c)];
        Mod::ElemRoIProfile p;
        p.NumPoints = e.NumPoints;
        p.FileName = e.FileName;
        p.Title = e.Title;
        for (int i = 0; i < e.NumPoints && e.Conc.dimensioned(); ++i) {
            p.Conc.push_back(e.Conc(i));
            p.DepthTFU.push_back(e.DepthTFU(i));
            p.DepthNm.push_back(e.DepthNm(i));
        }
        profiles_.push_back(std::move(p));
    }
    return profiles_;
}

// ---------------------------------------------------------------- drawing

void plotelements::GraphUpdate() {
    // The order matters: AutoRange sets the vertical range that the axes and curves use, and
    // drawit computes the XScale that ShowRoIShapes needs. Nothing is erased here, so callers
    // clear the picture first.
    if (AutoMax) E::AutoRange();
    Text3.setText(vb::Str(Mod::ElemYmax));
    Picture1.setDrawWidth(std::max<int>(Mod::ElemAxes.AxesWidth, 1));
    axes(Picture1, nmShown() ? "Depth nm" : "Depth 10^15 at/cm2", shownXmin(), shownXmax(),
         "Atomic %", Mod::ElemYmin, Mod::ElemYmax);
    drawit(Picture1, Mod::ElemYmin, Mod::ElemYmax, 1);
    ShowRoIShapes();
    setCaption(E::Caption());
}

void plotelements::drawit(forms::Canvas& object, float dmin, float dmax, float wscale) {
    // Set before the early return below, so the mouse read-out and the RoI rectangles have a
    // current scale even when no curve is drawn. A depth range of zero width would divide by zero
    // and uses PlotWidth instead.
    XScale = shownXmax() != shownXmin() ? PlotWidth / (shownXmax() - shownXmin()) : PlotWidth;
    // An empty vertical range has nothing to show.
    if (!(dmax - dmin > 0)) return;
    const bool nm = nmShown();
    auto map = [&](float d, float v, float& x, float& y) {
        x = PlotLeft + XScale * (d - shownXmin());
        // The picture's y grows downwards, hence the 1 minus. In a range of 0 to 100, a value of
        // 25 gives 365 + 4096 * 0.75 = 3437.
        y = static_cast<float>(PlotTop + PlotHeight * (1.0 - (static_cast<double>(v) - dmin) /
                                                                  (static_cast<double>(dmax) - dmin)));
        // Points outside the ranges are moved onto the border, so a curve runs along the edge of
        // the plot box instead of leaving it.
        x = std::clamp(x, PlotLeft, PlotLeft + PlotWidth);
        y = std::clamp(y, PlotTop, PlotTop + PlotHeight);
    };
    for (int c = 0; c < Mod::NumElemCurves && c < Mod::kElemCurveSlots; ++c) {
        const Mod::ElemCurve& curve = Mod::ElemCurves[static_cast<std::size_t>(c)];
        // A curve needs a style and at least one point, because depth(0) and Conc(0) are read
        // below without another check.
        if (c > Mod::ElemStyles.UBound() || curve.NumPoints <= 0 || !curve.Conc.dimensioned())
            continue;
        const Mod::CurveStyle& s = Mod::ElemStyles(c);
        const vb::Array<float>& depth = nm ? curve.DepthNm : curve.DepthTFU;
        const auto colour = static_cast<forms::Color>(s.Colour);
        const int n = std::min<int>(curve.NumPoints, curve.Conc.UBound() + 1);
        // Line styles from 5 up mean no line, and symbols from 6 up no symbol; a curve can have
        // either, both or neither.
        if (s.LineStyle < 5 && s.Shown) {
            object.setDrawStyle(s.LineStyle);
            object.setDrawWidth(std::max(1, static_cast<int>(wscale * s.LineWidth)));
            float px, py;
            map(depth(0), curve.Conc(0), px, py);
            for (int i = 0; i < n; ++i) {
                float x, y;
                map(depth(i), curve.Conc(i), x, y);
                object.Line(px, py, x, y, colour);
                px = x;
                py = y;
            }
            object.setDrawStyle(0);
            object.setDrawWidth(std::max(1, static_cast<int>(wscale)));
        }
        if (s.Symbol < 6 && s.Shown) {
            const int every = symbolSpacing();
            object.setDrawStyle(0);
            int counter = 0;
            for (int i = 0; i < n; ++i) {
                // Counts points since the last symbol: with a spacing of 5 the marks fall on
                // indices 4, 9, 14 and so on, and with 1 on every point.
                if (++counter < every) continue;
                float x, y;
                map(depth(i), curve.Conc(i), x, y);
                drawsymbol(object, x, y, colour, static_cast<int>(wscale * s.LineWidth), s.Symbol);
                counter = 0;
            }
            object.setDrawStyle(0);
            object.setDrawWidth(std::max(1, static_cast<int>(wscale)));
        }
    }
}

void plotelements::axes(forms::Canvas& object, const std::string& xxlabel, float xxmin,
                        float xxmax, const std::string& yylabel, float yymin, float yymax) {
    const float T = PlotTop, L = PlotLeft, H = PlotHeight, W = PlotWidth;
    plotcanvas::depthAxes(object, L, T, W, H, xxlabel, xxmin, xxmax, yylabel, yymin, yymax);
    auto printAt = [&object](float x, float y, const std::string& text) {
        object.setCurrentX(x);
        object.setCurrentY(y);
        object.Print(text);
    };
    if (!Mod::ElemAxes.Legend) return;
    const float h = std::nearbyint(object.TextHeight("Legend"));
    for (int c = 0; c < Mod::NumElemCurves && c < Mod::kElemCurveSlots; ++c) {
        if (c <= Mod::ElemStyles.UBound())
            object.setForeColor(static_cast<forms::Color>(Mod::ElemStyles(c).Colour));
        // Entries stand 400 units right of the plot box, 1.25 text heights apart. With a height of
        // 100 the third one starts at 365 + 100 + 250 = 715. The row follows the curve index, so
        // hidden curves are listed too.
        printAt(L + W + 400, T + 100 + static_cast<float>(c) * 1.25f * h,
                Mod::ElemCurves[static_cast<std::size_t>(c)].Title);
    }
    object.setForeColor(forms::vbBlack);
}

void plotelements::ShowRoIShapes() {
    if (!Mod::ElRoIDepths.dimensioned() || !Mod::ElRoIOn.dimensioned()) return;
    for (int k = 1; k <= 6; ++k) {
        forms::Shape& s = Shape1(k - 1);
        // Hidden first, so a region that is off or has equal bounds stays hidden when the loop
        // moves on.
        s.setVisible(false);
        // Depths are stored as pairs counted from 1, while shapes and flags count from 0: region 3
        // has bounds 5 and 6 but shape and flag 2.
        const float a = Mod::ElRoIDepths(2 * k - 1), b = Mod::ElRoIDepths(2 * k);
        if (a == b || Mod::ElRoIOn(k - 1) == 0) continue;
        const float x1 = std::nearbyint(PlotLeft + (a - shownXmin()) * XScale);
        const float x2 = std::nearbyint(PlotLeft + (b - shownXmin()) * XScale);
        // The bounds may come in either order, as the smaller edge and the absolute width are
        // used. Each region starts 50 units higher than the one before, from 315 for the first to
        // 65 for the sixth, with the same bottom edge, so overlapping ones can be told apart.
        plotcanvas::PlaceInPicture(Picture1, s, std::min(x1, x2), PlotTop - 50.0f * k, std::fabs(x2 - x1),
                       PlotHeight + 50.0f * k);
        s.setVisible(true);
    }
}

// ---------------------------------------------------------------- mouse

void plotelements::Picture1_MouseMove(float x, float y) {
    // The inverse of the mapping in drawit. With depths 0 to 200 shown, x = 2933 gives (2933 -
    // 885) / 20.48 = 100. Left of the axis the depth stays at the shown minimum.
    float depth = XScale != 0 ? (x - PlotLeft) / XScale + shownXmin() : 0;
    depth = std::max(depth, shownXmin());
    Label3.setCaption(vb::Str(depth));
    const float value =
        PlotHeight != 0
            ? Mod::ElemYmin + (1 - (y - PlotTop) / PlotHeight) * (Mod::ElemYmax - Mod::ElemYmin)
            : 0;
    Label4.setCaption(vb::Str(value));
}

void plotelements::Picture1_MouseDown(int button, float x, float) {
    if (button != 1) return;
    if (!Mod::ElRoIDepths.dimensioned()) return;
    ROIel& roi = forms::the<ROIel>();
    int n = Mod::ElRoINextBound;
    // ElRoINextBound holds the bound set last, so it is advanced before use and runs from 1 to 12
    // and round again. Two clicks in a row normally set both edges of one region.
    n = n >= 12 ? 1 : n + 1;
    Mod::ElRoINextBound = static_cast<std::int16_t>(n);
    // The box of the edge the following click sets is marked.
    roi.paintNextBound(n == 12 ? 0 : n);
    if (XScale != 0) Mod::ElRoIDepths(n) = shownXmin() + (x - PlotLeft) / XScale;
    Mod::ElRoIDepths(n) = std::max(Mod::ElRoIDepths(n), shownXmin());
    if (roi.Text4.exists(n - 1)) roi.Text4(n - 1).setText(vb::Str(Mod::ElRoIDepths(n)));
    // Two bounds share one region: bounds 3 and 4 both give index 1.
    const int j = (n - 1) / 2;
    if (roi.Check3.exists(j)) roi.Check3(j).setValue(1);
    if (roi.Check1.exists(j)) toggle(roi.Check1(j));
}

// ---------------------------------------------------------------- printing and menus

void plotelements::printOn(forms::Canvas& p) {
    plotcanvas::PrintScale(p, Mod::PrintLayout);
    p.setFont(Picture1.Font());
    // Widths are enlarged for the page, twice for the axes and four times for the curves. The RoI
    // rectangles are controls on the picture, not part of axes or drawit, so they are not printed.
    p.setDrawWidth(2 * std::max<int>(Mod::ElemAxes.AxesWidth, 1));
    axes(p, nmShown() ? "Depth nm" : "Depth 10^15 atoms/cm2", shownXmin(), shownXmax(),
         "Atomic %", Mod::ElemYmin, Mod::ElemYmax);
    drawit(p, Mod::ElemYmin, Mod::ElemYmax, 4);
}

void plotelements::mnuprintpage_Click() {
    forms::PrinterDevice& p = forms::Printer();
    try {
        printOn(p);
        p.EndDoc();
    } catch (const std::exception&) {
        // Drops the unfinished job, so a failure halfway does not leave a partial page waiting to
        // be printed.
        p.KillDoc();
        vb::MsgBox(kNoPrinter, vb::vbOKOnly, "PlotElements.mnuPrintPage");
    }
}

void plotelements::mnuCopy_Click() {
    vb::clipboard().clear();
    vb::clipboard().setPicture(forms::pictureOf(Picture1));
}

void plotelements::mnufont_Click() {
    if (!plotcanvas::ChooseFont(Picture1, Mod::ElemFont)) return;
    Picture1.Cls();
    GraphUpdate();
}

// ---------------------------------------------------------------- openers

void InstallPlotElementsLinks() {
    Mod::ResultWindowRefresh(Mod::Win::plotelements).refresh = [] {
        // The loaded check comes first because forms::the would otherwise open the plot just to
        // refresh it.
        if (forms::isLoaded<plotelements>()) forms::the<plotelements>().Command9_Click();
    };
}

void OpenPlotElements() {
    InstallPlotElementsLinks();
    plotelements& w = forms::the<plotelements>();
    if (!forms::isLoaded<plotelements>()) return;
    w.Show();
    w.setWindowState(forms::vbNormal);
    // Comes after Show because Command9_Click passes Visible() on to BuildCurveList.
    w.Command9_Click();
}
