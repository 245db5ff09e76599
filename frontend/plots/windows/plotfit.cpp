/*
 * Runs the window that draws the current sample's particle spectra with their fits, together with
 * its choosers, menus and mouse readout. Hidden tick boxes carry the work: flipping one raises its
 * click, and that click reads the fits, reads the separated spectra, redraws the plot or shows the
 * region-of-interest shapes. Loading sets the defaults and fills the choosers; a refresh fills
 * them again, rereads the files and redraws. Spectra, range and styles live in the shared Mod
 * records, so reading has to come before drawing. Other windows reach the plot through hooks set
 * on load, which must be gone before the window is.
 */
#include "frontend/plots/windows/plotfit.hpp"

#include "frontend/plots/windows/plotfit_drawing.hpp"
#include "frontend/plots/windows/plot_canvas.hpp"
#include "frontend/plots/spectra_view.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "frontend/forms/vb.hpp"
#include "frontend/main/associations.hpp"
#include "frontend/main/clipboard_tables.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/plots/auto_range.hpp"
#include "frontend/plots/fit_plot_links.hpp"
#include "frontend/plots/fit_roi_tools.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/pige_plot.hpp"
#include "frontend/plots/pixe_chart.hpp"
#include "frontend/plots/pixe_result.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/curve_details.hpp"
#include "frontend/plots/windows/filemath_fit.hpp"
#include "frontend/plots/windows/fit_plot_view.hpp"
#include "frontend/plots/windows/plot_pige.hpp"
#include "frontend/plots/windows/plot_pixe.hpp"
#include "frontend/plots/windows/plotfit_details.hpp"
#include "frontend/plots/windows/roifit.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/simulation/hand_shake.hpp"
#include "frontend/tools/windows/polyfit_windows.hpp"
#include "frontend/tools/windows/spectrum_file_dialogs.hpp"
#include "frontend/tools/windows/file_picker_windows.hpp"
#include "frontend/tools/windows/info_windows.hpp"
#include "frontend/run/windows/window_place.hpp"

namespace {

// These two captions are also state: Label5_Click compares them exactly, doubled spaces included.
// Once the window has loaded, the caption names what the next press will do, so one spectrum is
// drawn while kAllCaption shows, and all are drawn while kOneCaption shows. Combo1_Click looks for
// the word "spectrum", which kOneCaption has and kAllCaption, with "spectra", has not.
const char* const kAllCaption = "Plot all spectra plus fits";
const char* const kOneCaption = "Plot  only  one spectrum plus fit";
const char* const kQVRNames = "QVR names";
const char* const kFileNames = "File names";
const char* const kLoadTitle = "PlotFit.Form_Load";

// The sizes of a minimised child, which are not kept.
constexpr float kMinimisedWidth = 11400;
constexpr float kMinimisedHeight = 1740;

// Str leaves a space where a minus sign would stand, and the trim drops it, so 512 fills a range
// box as "512".
std::string numberText(float v) {
    return Mod::Trim(vb::Str(v));
}

// Returned by reference: what Form_Load, Form_Resize and Form_Unload write goes straight into the
// stored placement.
Mod::WindowRectRec& place() {
    return Mod::WindowRect(Mod::Win::plotfit);
}

// Gives null when CurSample is below 1 or past the end of the list, so callers test the result;
// entry 0 is never returned. The pointer leads into Mod::Samples and has to be fetched again after
// anything that changes that list.
const Mod::SampleRec* currentSample() {
    if (Mod::CurSample < 1 || static_cast<std::size_t>(Mod::CurSample) >= Mod::Samples.size())
        return nullptr;
    return &Mod::Samples[static_cast<std::size_t>(Mod::CurSample)];
}

// The service is a hook that can be empty. The answer is then false, and the PIXE steps that ask
// here are skipped.
bool resultFileExists() {
    const auto& exists = Mod::pixeReaderServices().ResultFileExists;
    return exists && exists(Mod::CurSample);
}

// The next (step 1) or previous (step -1) entry of a chooser, wrapping round.
void stepEntry(forms::ComboBox& box, int step) {
    // C++ remainders keep the sign, hence the second "+ n". With three entries, stepping back from
    // entry 0 gives -1 % 3 = -1, then (-1 + 3) % 3 = 2, the last entry; stepping on from 2 gives 3
    // % 3 = 0.
    const int n = box.ListCount();
    if (n <= 0) return;
    box.setListIndex(((box.ListIndex() + step) % n + n) % n);
}

const char* const kPeaksTip =
    "Show QVR \"peaks\" output file (need verbosity>0);  (right click) put on clipboard for all "
    "selections in qvr.ord";

// The fit RoI window as "RoI refresh" and "SSU" drive it; the window is loaded first.
class RoIWindowRows : public Mod::FitRoIRows {
  public:
    // Looking up ROIfit loads it when it is closed, which can fail, so both users build this
    // object inside their try block.
    RoIWindowRows() : w(forms::the<ROIfit>()) {}
    void setBound(int box, std::int16_t channel) override { w.Text4(box).setText(std::to_string(channel)); }
    void retick(int row, bool on) override {
        forms::CheckBox& tick = w.Check3(row);
        // The old state is read before the box is cleared, because it decides whether clearing was
        // itself a change.
        const bool was = tick.Value() != 0;
        // Clearing first makes the later tick a real change, so the row's click runs even when the
        // box was ticked already.
        tick.setValue(0);
        if (on)
            tick.setValue(1);
        else if (!was)
            w.Text4Change(2 * row);  // no click: the row is recomputed all the same
    }
    void recompute(int box) override { w.Text4Change(box); }
    void show() override { w.Show(); }
    void titled(const std::string& caption) override {
        w.setCaption(caption);
        w.setWindowState(forms::vbNormal);
        w.SetFocus();
    }
    ROIfit& w;
};

// The menu bar: File first, then Options with "&Plot", which the window keeps.
forms::Menu& plotMenu(forms::Form& f) {
    f.menu("mnuFile", "&File");
    return f.menu("mnuOptions", "&Options").add("mnuplot", "&Plot", "Ctrl+D");
}

}  // namespace

// What the other windows reach of the plot while it is loaded.
struct plotfit::Links : Mod::DataFitPlotView, Mod::PIXEChooserView {
    // This holds a plain reference to the window and must not outlive it; removeLinks unhooks and
    // deletes it.
    explicit Links(plotfit& w) : w(w) {}
    void toggleRoIRedraw() override { toggle(w.Check1); }
    void setPicturePointer(int pointer) override { w.Picture1.setMousePointer(pointer); }
    int sepSpecChoice() const override { return w.Combo1.ListIndex(); }
    // The file is read through Check3 before the redraw through Check4, so the drawing starts from
    // the columns just read.
    void sepSpectra() override {
        w.SepSpecOn = true;
        toggle(w.Check3);
        toggle(w.Check4);
    }
    void redraw() override { w.GraphUpdate(); }
    int ListIndex() const override { return w.Combo3.ListIndex(); }
    bool Enabled() const override { return w.Combo3.Enabled(); }
    void setEnabled(bool on) override { w.Combo3.setEnabled(on); }
    void setListIndex(int index) override { w.Combo3.setListIndex(index); }
    plotfit& w;
};

void InstallPlotfitLinks() {
    // These hooks hold no window. They look up plotfit when called, which loads it if it is
    // closed, so they can stay in place after the window goes and be installed again without harm.
    Mod::ResultWindowRefresh(Mod::Win::plotfit).refresh = [] {
        forms::the<plotfit>().Command7_Click();
    };
    Simulation::plotfit().Show = [] { forms::the<plotfit>().Show(); };
    Simulation::plotfit().Command7_Click = [] { forms::the<plotfit>().Command7_Click(); };
}

void OpenPlotfit() {
    InstallPlotfitLinks();
    plotfit& w = forms::the<plotfit>();
    // The opening may have closed the window again (a sample it cannot show).
    if (!forms::isLoaded<plotfit>()) return;
    w.Show();
    w.Command7_Click();
}

// The menu is built in the initialiser list because mnuplot needs its item there; installMenus
// later finds the File and Options menus made by the same call.
plotfit::plotfit() : Form("plotfit", /*mdiChild=*/true), mnuplot(plotMenu(*this)) {
    InstallPlotfitLinks();
    setCaption("QVR plot - Data Fit");
    Picture1.setBackColor(forms::vbWindowBackground);
    Picture1.setAutoRedraw(true);
    Combo2.add(0);
    Combo2.add(1);
    Label5.add(0).setCaption(kAllCaption);
    Label5.add(1).setCaption(kQVRNames);
    for (int i : {0, 1}) {
        Label5(i).setBorderStyle(1);
        Label5(i).setAlignment(2);
    }
    Label13.setCaption("PIXE spectra and fits");
    Command7.setCaption("Refresh");
    Command9.setCaption("Exit");
    Frame1.setCaption("");
    XLabel.add(0).setCaption("Xmax");
    XLabel.add(1).setCaption("Xmin");
    // These boxes are triggers, not settings: code flips them through toggle to raise their Click,
    // and the handlers here do not look at which value results.
    for (forms::CheckBox* b : {&Check1, &Check2, &Check3, &Check4}) b->setVisible(false);
    // The one box of the five a user ticks: beside "Sep Spectra", it keeps the separated
    // spectra drawn through Refresh and every other sample shown.
    Check5.setCaption("");
    Check5.setToolTipText("Check this box to always plot the partial spectra");

    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    Unloaded = [this](int&) { Form_Unload(); };
    Command7.Click = [this] { Command7_Click(); };
    Command9.Click = [this] { Command9_Click(); };
    Check2.Click = [this] { Check2_Click(); };
    Check3.Click = [this] { Check3_Click(); };
    Check1.Click = [this] { plotfitdraw::ShowRoIShapes(*this); };
    // A left press on the plot sets the next edge of the fit RoI window.
    fitplotview::MakeRoIShapes(Shape1);
    Picture1.MouseDown = [this](int button, int, float x, float) {
        fitplotview::RoIClick(plotfitdraw::RoISurface(*this), button, x);
    };
    Picture1.MouseMove = [this](int, int, float x, float y) { Picture1_MouseMove(x, y); };
    installReadout();
    Check4.Click = [this] { Check4_Click(); };
    Check5.Click = [this] {
        // This is set before the refresh, since the refresh picks an entry of Combo1 again, and
        // Combo1_Click reads the separated spectra when SepSpecOn is true.
        SepSpecOn = Check5.Value() != 0;
        Command7_Click();
    };
    // A drawing function that is already set is kept; the default goes in when Drawing is empty.
    if (!Drawing) Drawing = plotfitdraw::GraphUpdate;
    installMenus();
    Command12.setCaption("RoI refresh");
    Command12.setToolTipText("Refresh and display region-of-interest window");
    Command13.setCaption("Sep Spectra");
    Command13.setToolTipText(
        "Press this button to show separated spectra bXsf.DAT  for spectrum displayed  in pick list "
        "below.  Check box to make it persist.");
    Command14.setCaption("SSU");
    Command14.setToolTipText(
        "Press this button to make the RoI window show the separated spectral RoIs with "
        "uncertainties from counting statistics");
    Label12.setCaption("C");
    Label12.setToolTipText(
        "Put all RoI values on the clipboard;  (right click) do same for all selections in qvr.ord");
    Label14.setCaption("P");
    Label14.setToolTipText(kPeaksTip);
    for (forms::Label* l : {&Label12, &Label14}) {
        l->setBorderStyle(1);
        l->setAlignment(2);
    }
    Command12.Click = [this] { Command12_Click(); };
    Command13.Click = [this] { Command13_Click(); };
    Command14.Click = [this] { Command14_Click(); };
    Label12.MouseDown = [this](int button, int shift, float, float) { Label12_MouseDown(button, shift); };
    Label14.MouseDown = [this](int button, int shift, float, float) { Label14_MouseDown(button, shift); };
    plotfitdraw::InstallRangeControls(*this);
    Combo1.Click = [this] { Combo1_Click(); };
    Combo3.Click = [this] { Combo3_Click(); };
    Combo3.Change = [this] { Combo3_Click(); };
    Combo2.onLoad([this](forms::ComboBox& b) {
        b.Click = [this, &b] { Combo2_Click(b.Index()); };
        b.KeyPress = [this, &b](int& k) { Combo2_KeyPress(b.Index(), k); };
        fitplotview::CtrlStepKeys(b, [this, &b](int& k) { Combo2_KeyPress(b.Index(), k); });
    });
    Label5.onLoad([this](forms::Label& l) { l.Click = [this, &l] { Label5_Click(l.Index()); }; });
    // Dropping the key here and its code in KeyDown keeps the keyboard from changing Combo1, so
    // its choice moves by mouse or by code.
    Combo1.KeyPress = [this](int& k) { Combo1_KeyPress(k); };
    Combo1.KeyDown = [](int& code, int) { code = 0; };
    Combo3.KeyPress = [this](int& k) { Combo3_KeyPress(k); };
    fitplotview::CtrlStepKeys(Combo3, [this](int& k) { Combo3_KeyPress(k); });
    Label13.MouseDown = [this](int button, int shift, float, float) {
        Label13_MouseDown(button, shift);
    };
}

void plotfit::installMenus() {
    // The result is used without a test, so this must run after plotMenu has made the File and
    // Options menus.
    forms::Menu& file = *findMenu("mnuFile");
    file.add("mnuOpenFile", "&Open....").Click = [] { ToolWindows::ShowDataFitFiles(); };
    file.add("mnuSepSpec", "Open S&eparated Spectra....").Click = [] { ToolWindows::ShowSepSpecFiles(); };
    file.add("mnuPrint", "Print &Setup...").Click = [] { ToolWindows::ShowPrintLayout(); };
    file.add("mnuPrintPage", "&Print").Click = [this] { plotfitdraw::mnuPrintPage(*this); };
    // The settings file of the data directory (the current directory).
    file.add("mnuOpenIni", "Open Talvo.&INI").Click = [] { Mod::LoadIni("talvo.ini"); };
    file.add("mnuSaveIni", "Save &Talvo.INI", "Ctrl+W").Click = [] { Mod::SaveIni("talvo.ini", false); };
    file.add("mnuSaveFit", "Save &Fit to File").Click = [] { ToolsWindows::ShowSaveFitFile(); };
    file.add("mnuCopy", "&Copy", "Ctrl+C").Click = [this] { fitplotview::CopyPicture(Picture1); };
    findMenu("mnuOptions")->add("mnufont", "&Font").Click = [this] {
        if (fitplotview::ChooseFont(Picture1)) GraphUpdate();
    };
    mnuplot.Click = [] { ShowPlotfitdetails(); };
    findMenu("mnuOptions")->add("mnuplotSS", "Plot&SepSpec").Click = [] { ShowPlotfitSepSpecdetails(); };
    // The fit regions of interest and the fit-spectrum arithmetic open from here.
    forms::Menu& tools = menu("mnuTools", "&Tools");
    tools.add("mnuROIs", "&ROIs").Click = [] {
        // The SSU mode ends; the rows stay as they are.
        Mod::FitRoISSU = false;
        ShowROIfit();
    };
    tools.add("mnufilemath", "file&math").Click = [] { ShowFileMathFit(); };
    tools.add("mnuaddpoly", "&addpoly").Click = [] { ToolsWindows::ShowPolyCoefsFit(); };
    tools.add("mnupolyfit", "poly&fit").Click = [] { ToolsWindows::ShowPolyfitFit(); };
}

void plotfit::installReadout() {
    Line1.setBorderColor(forms::RGB(128, 128, 128));
    Line1.setVisible(false);
    // Along the picture's top, above the frame and clear of the number at the top of the
    // vertical axis, which stands just above the frame's corner: first the values under the
    // mouse, then the cursor's channel and a column per spectrum, its data over its fit.
    Label1.Move(60, 20, 450, 240);
    Label3.Move(530, 20, 650, 240);
    Label2.Move(1230, 20, 380, 240);
    Label4.Move(1630, 20, 720, 240);
    Label10.add(0).Move(2400, 20, 1000, 240);
    // Columns are 900 wide at steps of 940. Column 1 starts at 3450 and column 9 at 3450 + 8 * 940
    // = 10970, ending at 11870, just inside the default window width of 12000.
    for (int k = 1; k <= 9; ++k) {
        const float left = 3450 + 940.0f * static_cast<float>(k - 1);
        Label10.add(k).Move(left, 20, 900, 240);
        Label11.add(k).Move(left, 270, 900, 240);
    }
    for (int k = 0; k <= 9; ++k) {
        Label10(k).setCaption("");
        Label10(k).setBackStyle(0);
        // Label11 has no element 0: the first column shows the cursor's channel in Label10 alone.
        if (k == 0) continue;
        Label11(k).setCaption("");
        Label11(k).setBackStyle(0);
    }
    Label1.setCaption("Chan");
    Label2.setCaption("Cts");
    for (forms::Label* l : {&Label1, &Label2, &Label3, &Label4}) l->setBackStyle(0);
    Label3.setCaption("0");
    Label4.setCaption("0");
    Label3.setToolTipText("Channel under the cursor");
    Label4.setToolTipText("Counts under the cursor");
}

void plotfit::Picture1_MouseMove(float X, float Y) {
    try {
        // Stored first, because cursorChannel works from CursorX, and both the channel label and
        // updatecursor below depend on it.
        CursorX = X;
        plotcanvas::PlaceInPicture(Picture1, Line1, X, PlotTop, 0, PlotHeight);
        Line1.setVisible(true);
        Label3.setCaption(std::to_string(cursorChannel()));
        // No level is worked out while the plot has no height, as before Form_Load has set the
        // geometry.
        if (PlotHeight != 0)
            Label4.setCaption(std::to_string(
                vb::CLng(Mod::CursorLevel(Y, PlotTop, PlotHeight, Mod::FitYmin, Mod::FitYmax))));
        updatecursor();
    } catch (const std::exception&) {
        // Moves come in quick succession, so one lasting error would bring box after box. Cancel
        // clears the shared WarningsShown flag, which also silences the warning in Check2_Click.
        if (Mod::WarningsShown &&
            vb::MsgBox("Unexpected error,  probably overflow:  press Cancel to avoid this message",
                       vb::vbOKCancel, "PlotFit.MouseMove") == vb::vbCancel)
            Mod::SetWarningsShown(false);
    }
}

// Works from the X stored at the last mouse move, so a caller needs no mouse event at hand.
int plotfit::cursorChannel() const {
    return Mod::CursorChannel(CursorX, static_cast<int>(PlotLeft), ChanStep, Mod::FitXmin[0]);
}

void plotfit::updatecursor() {
    // The line is hidden until the mouse first moves over the picture; until then there is no
    // position to report.
    if (!Line1.Visible()) return;
    const int c = cursorChannel();
    Label10(0).setCaption("Chan: " + std::to_string(c));
    const std::vector<Mod::PlotFit::ReadoutRow> rows = Mod::PlotFit::CursorReadout(c);
    // Rows count from 0 and labels from 1. With two rows, labels 1 and 2 take rows 0 and 1 while
    // labels 3 to 9 are emptied and hidden; a tenth row would have no column.
    for (int k = 1; k <= 9; ++k) {
        const bool used = k <= static_cast<int>(rows.size());
        Label10(k).setVisible(used);
        Label11(k).setVisible(used);
        Label10(k).setCaption(used ? rows[static_cast<std::size_t>(k - 1)].Data : "");
        Label11(k).setCaption(used ? rows[static_cast<std::size_t>(k - 1)].Fit : "");
    }
}

// The shapes follow the redraw, so they are set against the plot as it now stands.
void plotfit::Check4_Click() {
    GraphUpdate();
    plotfitdraw::ShowRoIShapes(*this);
}

void plotfit::Command12_Click() {
    try {
        RoIWindowRows rows;
        Mod::FitRoIRefresh(rows);
    } catch (const std::exception&) {
        vb::MsgBox(Mod::FitRoIRefreshError(0), vb::vbOKOnly, "PlotFit.Command12 warning");
    }
}

void plotfit::Command13_Click() {
    // The click of Check3 reads the file and may report it missing; the redraw comes after. Unless
    // Check5 is ticked, the next refresh clears SepSpecOn again.
    toggle(Check3);
    SepSpecOn = true;
    // The whole plot again, so that the legend lists the separated spectra with the curves.
    Check4_Click();
}

void plotfit::Command14_Click() {
    try {
        RoIWindowRows rows;
        Mod::FitRoISSUTable(rows);
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error", vb::vbOKOnly, "PlotFit.Command14");
    }
}

void plotfit::Label12_MouseDown(int button, int) {
    try {
        if (button == forms::vbLeftButton) {
            // Looking up ROIfit loads it when it is closed, so the left click also works before
            // the RoI window has been opened.
            const int offset = forms::the<ROIfit>().HScroll1.Value();
            Mod::CopyFitRoITable(::GetRoIfitTitle, offset, ::GetRoIfitValues);
        } else if (button == forms::vbRightButton) {
            Mod::CopyRoIfitTable();
        }
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error", vb::vbOKOnly, "PlotFit.Label12_MouseDown");
    }
}

void plotfit::Label14_MouseDown(int button, int) {
    if (button == forms::vbLeftButton) {
        std::int16_t current = 0;
        // The existence warning comes from the opener; nothing starts without the file.
        Mod::OpenInNotepad(Mod::PeakFileName(current));
    } else if (button == forms::vbRightButton) {
        Mod::PutOnClipboardPeaks();
    }
}

// Flipping, rather than setting a fixed value, makes every call a change, and it is the change
// that raises the box's Click.
void plotfit::toggle(forms::CheckBox& box) {
    box.setValue(box.Value() ? 0 : 1);
}

bool plotfit::Read01(const std::string& name, vb::Array<float>& Data1, vb::Array<float>& Data2,
                     std::int16_t& nchan) {
    vb::DoEvents();
    const bool read = Mod::PlotFit::Read01(name, Data1, Data2, nchan);
    // A failed read leaves the menu item as it was. Form_Load switches it off, and a successful
    // read turns it on.
    if (read) mnuplot.setEnabled(true);
    return read;
}

void plotfit::Read02(const std::string& name, std::string& buffer, std::int16_t& ncols) {
    Mod::PlotFit::Read02(name, buffer, ncols);
}

// The picture keeps what was drawn on it (AutoRedraw is on), so without the clearing the old
// curves would stay under the new ones. With no drawing function set it is left blank.
void plotfit::GraphUpdate() {
    Picture1.Cls();
    if (Drawing) Drawing(*this);
}

void plotfit::installLinks() {
    // A second call uses the same object again, so hooks already given out keep pointing at
    // something alive.
    if (!links_) links_ = new Links(*this);
    Mod::setDataFitPlot(links_);
    Links* links = links_;
    // The raw pointer is good until removeLinks replaces this hook. The cast picks the
    // PIXEChooserView base of the two that Links has.
    Mod::pixeChartServices().PlotfitCombo3 = [links] {
        return static_cast<Mod::PIXEChooserView*>(links);
    };
    // The buttons the tables of the selected samples press, found by name when pressed.
    Mod::ClipboardTableWindows& tables = Mod::clipboardTableWindows();
    // What is captured is the method, not the window. The loaded test matters because looking up a
    // closed window would open it as a side effect; with the plot closed these buttons do nothing.
    auto pressed = [](void (plotfit::*button)()) {
        return [button] {
            if (forms::isLoaded<plotfit>()) (forms::the<plotfit>().*button)();
        };
    };
    tables.fitRefresh = pressed(&plotfit::Command7_Click);
    tables.fitSepSpectra = pressed(&plotfit::Command13_Click);
    tables.fitRoIRefresh = pressed(&plotfit::Command12_Click);
    tables.fitSSU = pressed(&plotfit::Command14_Click);
    tables.fitSSUMode = [] { return Mod::FitRoISSU; };
    tables.fitWindowsToFront = [] {
        if (const auto& main = Mod::associationWindows().focusMain) main();
        if (forms::isLoaded<plotfit>()) forms::the<plotfit>().ZOrder(0);
        if (forms::isLoaded<ROIfit>()) forms::the<ROIfit>().ZOrder(0);
    };
}

plotfit::~plotfit() {
    // A window dropped without its unload (the end of the program) leaves no link to itself.
    if (links_) removeLinks();
}

void plotfit::removeLinks() {
    // The shared pointer is cleared only if it still names this window's links, so links set by
    // someone else are left alone.
    if (Mod::dataFitPlot() == links_) Mod::setDataFitPlot(nullptr);
    // The hook is replaced by one that answers null instead of being emptied, so it can still be
    // called when no plot is open.
    Mod::pixeChartServices().PlotfitCombo3 = [] { return static_cast<Mod::PIXEChooserView*>(nullptr); };
    Mod::ClipboardTableWindows& tables = Mod::clipboardTableWindows();
    for (auto* hook : {&tables.fitRefresh, &tables.fitSepSpectra, &tables.fitRoIRefresh, &tables.fitSSU,
                       &tables.fitWindowsToFront})
        *hook = nullptr;
    // Cleared apart from the loop because this hook returns a value and has another type.
    tables.fitSSUMode = nullptr;
    // Deleted once the hooks that lead to it are gone; the other order would leave them pointing
    // at freed memory.
    delete links_;
    links_ = nullptr;
}

void plotfit::fillChoosers() {
    Combo1.Clear();
    Combo3.Clear();
    const Mod::SampleRec* sample = currentSample();
    if (!sample) return;
    // The stated count can exceed the records held, so the smaller of the two bounds the loop.
    const int n = std::min<int>(sample->NumSpectra, static_cast<int>(sample->Spectra.size()));
    for (int j = 0; j < n; ++j) {
        const Mod::SpectrumRec& s = sample->Spectra[static_cast<std::size_t>(j)];
        // PIGE spectra go into neither list. A sample with particle, PIXE, PIGE and particle
        // spectra puts the first and last into Combo1 and the second into Combo3.
        if (s.IsPIGE) continue;
        (s.IsPIXE ? Combo3 : Combo1).AddItem(s.DataFile);
    }
}

// The lists of "Plot only one spectrum plus fit", by fit file and by data file, filled while
// the lists are hidden: shown later, they name the spectra read now, not those of a batch
// or sample shown before. Filled disabled, so that no choice is made by the filling.
void plotfit::fillOneSpectrumChoosers() {
    for (int k : {0, 1}) {
        forms::ComboBox& box = Combo2(k);
        // The former state is put back at the end, because Label5_Click reads from it which of the
        // two lists is in use.
        const bool enabled = box.Enabled();
        box.setEnabled(false);
        box.Clear();
        for (int i = 0; i < Mod::NumFitSpectra; ++i)
            box.AddItem(k == 0 ? Mod::PlotFit::FitFileName(Mod::CurSample, i + 1)
                               : Mod::qvrcontrol().listItem(Mod::ListId::List1, i));
        // The remainder keeps the remembered choice inside a shorter list: LastSpectrum 5 with
        // three entries picks entry 2. An empty list is skipped, as the remainder by 0 is
        // undefined.
        if (box.ListCount() > 0) box.setListIndex(LastSpectrum % box.ListCount());
        box.setEnabled(enabled);
    }
}

void plotfit::Form_Load() {
    if (!Enabled()) {
        Unload();
        return;
    }
    // iz counts the stages passed and j the loop position. Both are declared outside the try so
    // that the error box can tell where the load stopped.
    int iz = 0;
    int j = 0;
    try {
        vb::DoEvents();
        // Form_Resize returns at once while the window is disabled. Without this, the default size
        // would be stored over the kept one before applyPlace reads it, and a plot would be drawn
        // before its geometry is set.
        setEnabled(false);
        Move(0, 2600, 12000, 6900);
        Mod::WindowRectRec& rect = place();
        RunWindows::applyPlace(*this, rect, true);
        setEnabled(true);
        rect.Open = true;
        installLinks();
        ++iz;
        // During start-up the window is placed and linked but reads no spectra, and this load sets
        // none of the defaults below.
        if (Mod::StartingUp) return;

        setCaption(Caption() + ":  Sample " + std::to_string(Mod::CurSample));
        // In SSU mode the channels saved earlier have to survive, so they are copied, and the row
        // order is reset to 0 to 5, only outside that mode.
        if (!Mod::FitRoISSU) {
            Mod::RoIChanSaved.ReDim(0, 12);
            for (j = 0; j <= 12 && j <= Mod::FitRoIChannels.UBound(); ++j)
                Mod::RoIChanSaved(j) = Mod::FitRoIChannels(j);
            for (j = 0; j <= 5; ++j) Mod::RoifssuOrder(j) = static_cast<std::int16_t>(j);
        }
        ++iz;
        Normalised = false;
        LogY = false;
        Mod::FitRoIPileupCorrected = false;
        // These use the picture's own 6700 by 5000 units set in Form_Resize, so they hold at any
        // window size: the plot ends at 885 + 4096 = 4981 across and 620 + 3900 = 4520 down.
        // PlotWidth over ChanStep is 4096 / 8 = 512, the same span as the default range below.
        PlotLeft = 885;
        PlotTop = 620;
        PlotHeight = 3900;
        PlotWidth = 4096;
        ChanStep = 8;
        AutoMax = Mod::FitAutoMaxKept;
        mnuplot.setEnabled(false);
        SepSpecOn = false;
        // Written as "not at least 0" so that a NaN gets the default range too; a plain "less than
        // 0" would let it through.
        if (!(Mod::FitXmax[0] >= 0)) {
            Mod::FitXmin[0] = 0;
            Mod::FitXmax[0] = 512;
            Mod::FitYmin = 0;
        }
        NormCharge = 10;
        Text1.setText(numberText(Mod::FitXmax[0]));
        Text2.setText(numberText(Mod::FitXmin[0]));
        ++iz;
        // A font that cannot be set must not end the load, so its errors stop here and the picture
        // goes on with what it has.
        try {
            const Mod::PlotFont& font = Mod::FitFont;
            if (!font.Name.empty()) Picture1.setFontName(font.Name);
            Picture1.setFontBold(font.Bold);
            // Sizes of 6 and below, including an unset 0, are ignored and the picture keeps its
            // own size.
            if (font.Size > 6) Picture1.setFontSize(font.Size);
            Picture1.setFontItalic(font.Italic);
            forms::FontSpec f = Picture1.Font();
            f.Strikethru = font.Strikethru;
            f.Underline = font.Underline;
            Picture1.setFont(f);
            forms::Printer().setFont(Picture1.Font());
        } catch (const std::exception&) {
        }
        ++iz;
        Mod::SepSpecCols = 0;
        Mod::SepSpecText.clear();

        fillChoosers();
        // Combo3_Click returns while the box is disabled, so choosing the first entry below does
        // not start reading a PIXE result.
        Combo3.setEnabled(false);
        if (Combo1.ListCount() > 0) Combo1.setListIndex(0);
        if (Combo3.ListCount() > 0) Combo3.setListIndex(0);
        const Mod::SampleRec* sample = currentSample();
        const bool pixe = sample && sample->HasPIXE;
        Combo3.setEnabled(pixe);
        Label13.setEnabled(pixe);
        ++iz;
        // The first call turns "QVR names" into "File names" and fills that list. The second finds
        // kAllCaption, changes it to kOneCaption and hides both lists, so the window starts with
        // all spectra drawn.
        Label5_Click(1);
        Label5_Click(0);
        ++iz;

        if (!Mod::BatchName.empty()) {
            Mod::PlotFit::PrepareRecords(false);
            // A child window shows as it loads, so its files are read here.
            const bool shown = Visible() || isMdiChild();
            // The first NumFitSpectra records are expected to be particle spectra, and the rest
            // are passed over. With NSpec 4 and NumFitSpectra 3, records 0 to 2 are read and
            // record 3 is not.
            for (j = 0; j < Mod::NSpec; ++j) {
                Mod::FitSpectrumRec& rec = Mod::FitSpectra(j);
                if (j >= Mod::NumFitSpectra || !shown) continue;
                // Another kind of spectrum among the first ones means that the count and the
                // records disagree, so the window closes instead of reading it as a particle
                // spectrum.
                if (rec.IsPIGE || rec.IsPIXE) {
                    Mod::ShowWarning("Code error:  #particle spectra (" +
                                         std::to_string(Mod::NumFitSpectra) +
                                         ") incorrect, spectrum " + std::to_string(j + 1) +
                                         " is either PIGE or PIXE",
                                     kLoadTitle, 0);
                    Unload();
                    return;
                }
                // A record marked DataOnly is still read but does not switch the curve menu on.
                if (Mod::PlotFit::ReadParticleSpectrum(rec, j) && !rec.DataOnly)
                    mnuplot.setEnabled(true);
            }
            // The range once every spectrum is read: a record not yet read would warn.
            if (shown && Mod::NumFitSpectra > 0) {
                keepRangeOnSpectrum();
                Mod::SetAutoFit(0, false, false, false);
                // Ycpc is raised here and not lowered: a value already above FitYmax stays.
                Ycpc = std::max(Ycpc, Mod::FitYmax);
            }
            ++iz;
            Mod::PlotFit::DimensionWarnings();
            Mod::PlotFit::ShownFromStyles();
        }
        ++iz;
        Mod::CurveStyle& poly = Mod::FitStyles(42);
        poly.Shown = false;
        poly.LineStyle = 0;
        poly.LineWidth = 1;
        poly.Symbol = 6;
        vb::DoEvents();
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error (PlotFit.Form_Load): iz= " + std::to_string(iz) +
                       "; j= " + std::to_string(j),
                   vb::vbOKOnly);
        Unload();
    }
}

void plotfit::keepRangeOnSpectrum() {
    // The first spectrum read: a batch of PIGE or NRP spectra alone has no particle spectrum,
    // and its range is the one the PIGE plot draws.
    int last = 0;
    // Stops at the first record with channels: counts of 0, 0 and 1024 give 1024. With no such
    // record last stays 0, and the height is not fitted again below.
    for (int i = 0; i < Mod::NSpec && i <= Mod::FitSpectra.UBound() && last < 1; ++i)
        last = Mod::FitSpectra(i).nchan;
    const bool newBatch = Mod::PlotFit::NewBatchRange();
    Mod::PlotFit::RangeOnSpectrum(last);
    // The height kept from another batch's spectra would clip or flatten these.
    if (newBatch && last >= 1) Mod::SetAutoFit(NormCharge, Normalised, LogY, false);
    // The boxes show the range drawn on the spectra just read, whichever plot set it; the
    // PIGE plot draws the same range.
    Text1.setText(numberText(Mod::FitXmax[0]));
    Text2.setText(numberText(Mod::FitXmin[0]));
    // Tested first, because looking up the PIGE window would otherwise load it just to fill its
    // boxes.
    if (forms::isLoaded<Plot_PIGE>()) {
        Plot_PIGE& pige = forms::the<Plot_PIGE>();
        pige.Text1.setText(Mod::PlotPIGE::BoxText(Mod::FitXmax[0]));
        pige.Text2.setText(Mod::PlotPIGE::BoxText(Mod::FitXmin[0]));
    }
}

void plotfit::Check2_Click() {
    Mod::SepSpecCols = 0;
    Mod::SepSpecText.clear();
    // The flag serves one refresh. It is cleared before the first return, so that a later refresh
    // goes back to the usual file names.
    const bool dialogNames = DialogFitNames;
    DialogFitNames = false;
    if (Mod::BatchName.empty()) return;
    try {
        fillChoosers();
        const Mod::SampleRec* sample = currentSample();
        const int spectra = sample ? sample->NumSpectra : 0;
        // Picking the entry runs Combo1_Click, which reads the separated spectra again if they are
        // on. The remainder keeps the remembered place inside the new sample's list.
        if (spectra > 0 && Combo1.ListCount() > 0)
            Combo1.setListIndex(LastSpectrum % Combo1.ListCount());
        const bool pixe = sample && sample->HasPIXE;
        Label13.setEnabled(pixe);
        Combo3.setEnabled(pixe);
        if (pixe) Label13.setVisible(true);

        Mod::NSpec = static_cast<std::int16_t>(spectra);
        // Leaves through the handler below, so nothing is read or drawn for a sample without
        // spectra, and the message depends on WarningsShown.
        if (Mod::NSpec < 1) throw vb::RuntimeError(9, "no spectra");
        // The dialog's names are copied out before PrepareRecords and the label clicks, which can
        // write other names into the records, and are put back just before reading.
        std::vector<std::string> kept;
        if (dialogNames)
            for (int i = 0; i < Mod::NSpec && i <= Mod::FitSpectra.UBound(); ++i)
                kept.push_back(Mod::FitSpectra(i).FileName);
        Mod::PlotFit::PrepareRecords(true);
        // The naming label is visible only in one-spectrum mode, which makes it the test for that
        // mode.
        const bool oneSpectrum = Label5(1).Visible();
        if (oneSpectrum) {
            // One click changes to the other naming and the next changes back, so both lists are
            // filled for the new sample and the caption ends as it began.
            Label5_Click(1);
            Label5_Click(1);
        }
        // The names the fit-file dialog chose are the files read.
        for (std::size_t i = 0; i < kept.size(); ++i)
            Mod::FitSpectra(static_cast<int>(i)).FileName = kept[i];
        vb::DoEvents();
        if (Mod::PlotFit::ReadSpectra()) mnuplot.setEnabled(true);
        if (Mod::NSpec > 0) keepRangeOnSpectrum();
        Mod::PlotFit::GrowFitSlots(Mod::NumFitSpectra);
        // In one-spectrum mode the label clicks above have filled these lists already.
        if (!oneSpectrum) fillOneSpectrumChoosers();
        GraphUpdate();
        if (forms::isLoaded<Polyfit_Fit>()) forms::the<Polyfit_Fit>().RefreshSources();
        // The curve-details windows list the curves just read, of this sample and batch.
        if (forms::isLoaded<Plotfitdetails>()) forms::the<Plotfitdetails>().relist();
        if (forms::isLoaded<PlotfitSepSpecdetails>()) forms::the<PlotfitSepSpecdetails>().relist();
        if (oneSpectrum) {
            // The first click goes to all spectra and the second back to one, so the
            // single-spectrum choice is applied to the records just read.
            Label5_Click(0);
            Label5_Click(0);
        }
    } catch (const std::exception&) {
        if (Mod::WarningsShown)
            vb::MsgBox("Unexpected error, NSpec<0", vb::vbOKOnly, "PlotFit.Check2 code error");
    }
}

void plotfit::Command7_Click() {
    const std::string cap = Caption();
    // The text up to the colon is kept and the sample put after it: "QVR plot - Data Fit:  Sample
    // 3" becomes "QVR plot - Data Fit:  Sample 4". Without a colon just the sample part is left.
    const std::size_t colon = cap.find(':');
    setCaption((colon == std::string::npos ? std::string() : cap.substr(0, colon + 1)) +
               "  Sample " + std::to_string(Mod::CurSample));

    const bool roiOpen = Mod::ROIfitOpen() && forms::isLoaded<ROIfit>();
    int roiState = forms::vbNormal;
    // The twelve region edges are taken from the boxes before the files are read again and written
    // back afterwards, so a refresh does not lose the regions.
    std::array<int, 12> edges{};
    if (roiOpen) {
        ROIfit& r = forms::the<ROIfit>();
        roiState = r.WindowState();
        for (int i = 0; i < 12; ++i)
            edges[static_cast<std::size_t>(i)] =
                static_cast<int>(std::lround(vb::Val(r.Text4(i).Text())));
    }
    // Separated spectra shown by the button last until the next refresh; a ticked Check5 carries
    // them past it.
    if (!Check5.Value()) SepSpecOn = false;
    int c = 0;
    const bool pixeKept = Mod::PIXEShown && resultFileExists();
    // Check2_Click clears and refills Combo3, which loses its choice, so the index is noted first.
    // This is done just while the PIXE chart counts as shown, because choosing the entry again
    // reads its result.
    if (pixeKept) c = Combo3.ListIndex();

    Check2_Click();

    if (roiOpen) {
        ROIfit& r = forms::the<ROIfit>();
        r.Show();
        r.setWindowState(roiState);
        // The flag belongs to the RoI window, so its earlier value is put back once the boxes are
        // filled.
        const bool input = r.BoxInputActive;
        r.BoxInputActive = true;
        for (int i = 0; i < 12; ++i) {
            r.Text4(i).setText(vb::Str(edges[static_cast<std::size_t>(i)]));
            r.Text4Change(i);
        }
        r.BoxInputActive = input;
    }
    if (pixeKept && Combo3.ListCount() > 0) {
        // A noted index 2 is picked again in a list of three but falls back to 0 in a list of two;
        // with -1 nothing had been chosen and nothing is picked.
        if (c < Combo3.ListCount() && c >= 0)
            Combo3.setListIndex(c);
        else if (c >= 0)
            Combo3.setListIndex(0);
    }
}

void plotfit::Combo1_Click() {
    // The box is disabled while this handler moves the Combo2 lists, so a click that comes back
    // from them ends here.
    if (!Combo1.Enabled() || Combo1.ListCount() == 0) return;
    // A failure in one step must not stop the next ones, least of all those that enable the boxes
    // again.
    auto quietly = [](auto step) {
        try {
            step();
        } catch (const std::exception&) {
        }
    };
    // With no entry chosen the index is -1, which is stored as 0 so that the later remainders stay
    // valid list positions.
    LastSpectrum = std::max(0, Combo1.ListIndex());
    if (SepSpecOn) {
        quietly([this] { toggle(Check3); });
        quietly([this] { toggle(Check4); });
    }
    // The word is in the caption while all spectra are drawn; the one-spectrum lists are then
    // hidden and need not follow.
    if (Label5(0).Caption().find("spectrum") != std::string::npos) return;
    Combo1.setEnabled(false);
    for (int k : {0, 1}) {
        forms::ComboBox& b = Combo2(k);
        b.setEnabled(false);
        quietly([&] {
            if (b.ListIndex() >= 0) b.setListIndex(Combo1.ListIndex());
        });
        b.setEnabled(true);
    }
    Combo1.setEnabled(true);
}

// Unlike Label5(0), this caption names the list now in use: "File names" goes with Combo2(1),
// filled from List1, and otherwise Combo2(0) holds the fit file names.
int plotfit::chooserInUse() const {
    return Label5(1).Caption() == kFileNames ? 1 : 0;
}

void plotfit::Combo2_Click(int index) {
    forms::ComboBox& box = Combo2(index);
    // A disabled box is one being filled or set by code, so its click is ignored. The same lock
    // ends the round trip when Combo1_Click sets this box.
    if (!box.Enabled()) return;
    try {
        box.setEnabled(false);
        if (Combo1.ListIndex() >= 0) Combo1.setListIndex(box.ListIndex());
        box.setEnabled(true);
        // The index comes from the list in use, which need not be the one whose click is handled
        // here.
        Mod::PlotFit::ShowOnlySpectrum(Combo2(chooserInUse()).ListIndex());
        toggle(Check4);
    } catch (const std::exception&) {
        // The error may have come while the box was disabled, and left so it would ignore further
        // clicks.
        box.setEnabled(true);
        vb::MsgBox("Unexpected Combo2 error");
    }
}

// The tip is built from the caption, so both must be set here together.
void plotfit::labelCaption0(const std::string& caption) {
    Label5(0).setCaption(caption);
    Label5(0).setToolTipText("Press this button to " + Mod::LowerText(caption));
}

void plotfit::Label5_Click(int index) {
    auto quietly = [](auto step) {
        try {
            step();
        } catch (const std::exception&) {
        }
    };
    if (index == 0) {
        const std::string cap = Label5(0).Caption();
        if (cap == kOneCaption) {
            // The user's choice of curves is saved before it is narrowed to one spectrum; the
            // branch for kAllCaption puts it back.
            Mod::FitCurveOnSaved = Mod::FitCurveOn;
            labelCaption0(kAllCaption);
            const int k = Combo2(1).Enabled() ? 1 : 0;
            forms::ComboBox& box = Combo2(k);
            box.setVisible(true);
            box.setEnabled(true);
            if (Check5.Value()) {
                // Two changes of naming fill both lists and leave the caption as it was.
                Label5_Click(1);
                Label5_Click(1);
            }
            quietly([&] {
                if (box.ListCount() > 0) box.setListIndex(Combo1.ListIndex());
            });
            Combo2(1 - k).setVisible(false);
            Combo2(1 - k).setEnabled(false);
            Label5(1).setVisible(true);
            quietly([&] { Mod::PlotFit::ShowOnlySpectrum(box.ListIndex()); });
        } else if (cap == kAllCaption) {
            quietly([] { Mod::FitCurveOn = Mod::FitCurveOnSaved; });
            labelCaption0(kOneCaption);
            Combo2(0).setVisible(false);
            Combo2(1).setVisible(false);
            Label5(1).setVisible(false);
            quietly([] { Mod::PlotFit::ShowAllSpectra(); });
        }
        quietly([this] { toggle(Check4); });
        return;
    }
    // Read before the lists change, since setting a Combo2 entry can move Combo1 through
    // Combo2_Click.
    const int c = Combo1.ListIndex();
    const bool toFileNames = Label5(1).Caption() == kQVRNames;
    if (toFileNames || Label5(1).Caption() == kFileNames) {
        // From "QVR names" the index is 1: the caption turns to "File names", list 1 is shown and
        // list 0 is hidden and disabled. From "File names" it goes the other way; with another
        // caption the list is just refilled.
        const int in = toFileNames ? 1 : 0;
        Label5(1).setCaption(toFileNames ? kFileNames : kQVRNames);
        Combo2(in).setVisible(true);
        Combo2(in).setEnabled(true);
        quietly([&] {
            if (Combo2(in).ListCount() > 0) Combo2(in).setListIndex(c);
        });
        Combo2(1 - in).setVisible(false);
        Combo2(1 - in).setEnabled(false);
    }
    const int k = Combo2(1).Enabled() ? 1 : 0;
    forms::ComboBox& box = Combo2(k);
    box.Clear();
    box.setVisible(true);
    box.setEnabled(true);
    for (int i = 0; i < Mod::NumFitSpectra; ++i) {
        if (k == 0) {
            const std::string name = Mod::PlotFit::FitFileName(Mod::CurSample, i + 1);
            // The fit-file list also writes its names into the records, so filling it decides
            // which files the next read opens. That is why Check2_Click puts names chosen in a
            // dialog back after its label clicks.
            quietly([&] { Mod::FitSpectra(i).FileName = name; });
            box.AddItem(name);
        } else {
            box.AddItem(Mod::qvrcontrol().listItem(Mod::ListId::List1, i));
        }
    }
    quietly([&] {
        if (box.ListCount() > 0) box.setListIndex(LastSpectrum % box.ListCount());
    });
    quietly([&] { Mod::PlotFit::ShowOnlySpectrum(box.ListIndex()); });
    quietly([this] { toggle(Check4); });
}

void plotfit::Combo3_Click() {
    if (!Combo3.Enabled() || !resultFileExists()) return;
    // Both flags are shared with other users of the PIXE reader. They are noted here because the
    // read and the chart's chooser can change them, and put back afterwards.
    const bool pending = Mod::PIXEReadFailed;
    const bool shown = Mod::PIXEShown;
    const bool chartUp = Mod::PlotPIXEOpen() && forms::isLoaded<Plot_PIXE>();
    if (chartUp) {
        Plot_PIXE& chart = forms::the<Plot_PIXE>();
        if (chart.Visible() && chart.WindowState() == forms::vbNormal && Combo3.ListCount() > 0 &&
            chart.Combo1.ListCount() > 0) {
            // With the chart on screen the choice is passed to its own chooser, which takes over
            // from here, so nothing is read twice.
            chart.Combo1.setListIndex(Combo3.ListIndex());
            return;
        }
    }
    if (const Mod::SampleRec* sample = currentSample()) {
        const std::string chosen = Combo3.Text();
        // Combo3 lists PIXE spectra alone, while fit files are numbered over all spectra of the
        // sample. The entry is therefore found by its data file: a match at position 1 gives file
        // number 2.
        for (std::size_t s = 0; s < sample->Spectra.size(); ++s)
            if (sample->Spectra[s].DataFile == chosen) {
                Mod::CurPIXESpectrum.FileName =
                    Mod::PlotFit::FitFileName(Mod::CurSample, static_cast<int>(s) + 1);
                break;
            }
    }
    // The chart's reader; the chart itself is touched only while it is loaded.
    Mod::readPIXE();
    if (!Mod::PIXEReadFailed) {
        // A true result means failure here, so the chart is touched only in the other branch.
        if (Mod::initPIXEarray()) {
            Mod::ShowWarning("Unexpected error initialising PIXE():  PIXEi = " +
                                 std::to_string(Mod::PIXEi),
                             "PlotFit.Combo3 error", 0);
        } else if (forms::isLoaded<Plot_PIXE>()) {
            Plot_PIXE& chart = forms::the<Plot_PIXE>();
            // The chart opened before the records were named lists them now, so that it shows
            // the result just read.
            chart.listSampleResults();
            // Starts at the first result in case none matches the file just read; -1 marks an
            // empty list, from which nothing is chosen.
            int found = chart.Combo1.ListCount() > 0 ? 0 : -1;
            for (int i = 0; i < chart.Combo1.ListCount(); ++i)
                if (chart.Combo1.List(i) == Mod::CurPIXESpectrum.FileName) found = i;
            if (found >= 0) chart.Combo1.setListIndex(found);
            Mod::PIXEShown = shown;
            if (shown) chart.Show();
        }
    }
    // Reached whether the read worked or not, so a failure here does not remain as a failure for
    // others.
    Mod::PIXEReadFailed = pending;
}

void plotfit::Label13_MouseDown(int button, int shift) {
    try {
        if (button == forms::vbLeftButton && shift == 0) {
            if (Mod::PlotPIXEOpen() && forms::isLoaded<Plot_PIXE>()) {
                // A chart opened before this plot named the sample's records has nothing in
                // its chooser yet: it lists them now, so that the label picks the result
                // chosen here (and the chooser's click shows it and chooses it here too). With
                // nothing chosen here (no chart was open when the plot read the sample), the
                // first PIXE result is the one picked.
                forms::the<Plot_PIXE>().chooseListedResult(Combo3.ListIndex());
            } else if (resultFileExists()) {
                // The chosen name is handed over in a shared variable, so it must be set before
                // the chart opens.
                Mod::dlg_FileName = Combo3.Text();
                OpenPlotPIXE();
            }
        } else if (button == forms::vbLeftButton && shift == forms::vbShiftMask) {
            stepEntry(Combo3, 1);
        } else if (button == forms::vbRightButton && shift == forms::vbShiftMask) {
            stepEntry(Combo3, -1);
        }
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error", vb::vbOKOnly, "PlotFit.Label13_MouseDown");
    }
}

void plotfit::Combo1_KeyPress(int& KeyAscii) {
    KeyAscii = 0;
}

void plotfit::stepChooser(forms::ComboBox& box, int& KeyAscii) {
    // Codes 14 and 16 are the control characters Ctrl+N and Ctrl+P, for the next and previous
    // entry. Any other key is dropped below, so typing cannot change the text.
    if (KeyAscii == 14)
        stepEntry(box, 1);
    else if (KeyAscii == 16)
        stepEntry(box, -1);
    KeyAscii = 0;
}

void plotfit::Combo2_KeyPress(int index, int& KeyAscii) {
    stepChooser(Combo2(index), KeyAscii);
    // The step runs Combo2_Click, which disables the box for a moment, and a disabled control
    // loses the focus; without this the next key would go elsewhere.
    Combo2(index).SetFocus();
}

void plotfit::Combo3_KeyPress(int& KeyAscii) {
    stepChooser(Combo3, KeyAscii);
}

void plotfit::Check3_Click() {
    readSepSpectra(false);
}

void plotfit::rereadSepSpectra() {
    readSepSpectra(true);
}

// A direct request passes false, so a missing file goes on to the reader; rereadSepSpectra passes
// true and a missing file just leaves no columns.
void plotfit::readSepSpectra(bool quietWhenMissing) {
    // Cleared before the return below, so a name chosen in the dialog serves one read and cannot
    // linger to a later one.
    const bool dialogName = DialogSepSpecName;
    DialogSepSpecName = false;
    if (Combo1.ListCount() == 0 || Combo1.ListIndex() < 0) return;
    const int k = Combo1.ListIndex() + 1;
    // With a name from the dialog, the file and the charge stay as they were set; otherwise both
    // follow the spectrum chosen in Combo1, counted from 1.
    if (!dialogName) {
        Mod::SepSpecFile = Mod::PlotFit::SepSpecFileName(Mod::CurSample, k);
        const Mod::SampleRec* sample = currentSample();
        if (sample && static_cast<std::size_t>(k) <= sample->Spectra.size())
            Mod::SepSpecCharge = sample->Spectra[static_cast<std::size_t>(k - 1)].Charge;
    }
    // A missing file was reported when the separated spectra were asked for; every redraw
    // after that draws none, without telling it again.
    if (quietWhenMissing && !platform::fileExists(Mod::PlotFit::DataPath(Mod::SepSpecFile))) {
        Mod::SepSpecCols = 0;
        return;
    }
    Read02(Mod::SepSpecFile, Mod::SepSpecText, Mod::SepSpecCols);
    // A read without columns keeps the separated spectra's styles.
    if (Mod::SepSpecCols > 0) Mod::SepSpecStyles.ReDimPreserve(Mod::SepSpecCols);
}

void plotfit::Form_Resize() {
    if (!Enabled()) return;
    try {
        Mod::WindowRectRec& rect = place();
        const float w = Width();
        const float h = Height();
        // Each side is compared by itself so that a minimised size does not replace the stored
        // one, which the next load restores; the layout below is then left alone.
        if (w != kMinimisedWidth) rect.Width = static_cast<std::int32_t>(std::lround(w));
        if (h != kMinimisedHeight) rect.Height = static_cast<std::int32_t>(std::lround(h));
        if (w == kMinimisedWidth || h == kMinimisedHeight) return;
        // The panel under the plot keeps its place above the bottom of the client area,
        // whatever the frame draws around it.
        const float H = RunWindows::panelHeight(*this, static_cast<float>(rect.Height), 630);
        // The client area is narrower than the window by its borders.
        Picture1.Move(0, 0, std::min(w - 15, ScaleWidth()), std::max(H - 1860, 300.0f));
        // The units stay 6700 by 5000 whatever the size, so the plot geometry and the stored
        // cursor position need no change when the window does.
        Picture1.Scale(0, 0, 6700, 5000);
        // Both rows are measured from the bottom. The picture ends at H - 1860, so the first row
        // starts 120 below it.
        const float row1 = H - 1740, row3 = H - 1020;
        Label5(0).Move(120, row1, 2760, 285);
        Label5(1).Move(2940, row1, 1100, 285);
        Command13.Move(4100, row1 - 15, 1100, 315);
        Check5.Move(5240, row1, 240, 285);
        Command12.Move(5540, row1 - 15, 1000, 315);
        Label12.Move(6580, row1, 200, 285);
        Label14.Move(6820, row1, 200, 285);
        Label13.Move(7060, row1, 1860, 285);
        Command14.Move(8960, row1 - 15, 500, 315);
        Command7.Move(120, row3, 1000, 375);
        Command9.Move(1200, row3, 1000, 375);
        Combo1.Move(2340, row3, 2200, 315);
        // The two lists share one place, as Label5_Click shows one and hides the other.
        Combo2(0).Move(4620, row3, 2200, 315);
        Combo2(1).Move(4620, row3, 2200, 315);
        Combo3.Move(6960, row3, 2200, 315);
        Frame1.Move(9500, H - 1850, 2280, 1200);
        XLabel(0).Move(120, 300, 600, 255);
        Text1.Move(780, 270, 1320, 315);
        XLabel(1).Move(120, 720, 600, 255);
        Text2.Move(780, 690, 1320, 315);
        plotfitdraw::PlaceRangeControls(*this, H - 1420);
        // Drawn last, once the picture has its new size and units.
        GraphUpdate();
    } catch (const std::exception&) {
    }
}

void plotfit::Command9_Click() {
    // The shown curves are written back to the styles first, while the window and its records are
    // still in place; Form_Load reads them from there.
    Mod::PlotFit::ShownToStyles();
    if (Mod::ROIfitOpen()) forms::Unload<ROIfit>();
    forms::Unload<FileMath_Fit>();
    forms::Unload<PolyCoefs_Fit>();
    forms::Unload<Polyfit_Fit>();
    forms::Unload<Plot_PIXE>();
    Mod::ROIfitRect().Open = false;
    // The plot goes last, after the windows that work with it.
    Unload();
}

void plotfit::Form_Unload() {
    // The placement and the automatic-maximum setting are kept here, while the window still has
    // its size, and the next Form_Load takes them up.
    Mod::WindowRectRec& rect = place();
    rect.Left = static_cast<std::int32_t>(std::lround(Left()));
    rect.Top = static_cast<std::int32_t>(std::lround(Top()));
    rect.Height = static_cast<std::int32_t>(std::lround(Height()));
    rect.Width = static_cast<std::int32_t>(std::lround(Width()));
    rect.Open = false;
    Mod::FitAutoMaxKept = AutoMax;
    forms::Unload<ROIfit>();
    forms::Unload<PlotfitSepSpecdetails>();
    forms::Unload<Plotfitdetails>();
    // Removed last, so the links still stand while the dependent windows above unload.
    removeLinks();
}
