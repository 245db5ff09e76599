#include "frontend/plots/windows/plot_pige.hpp"
#include "frontend/plots/windows/fit_plot_view.hpp"
#include "frontend/plots/windows/plotfit.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/pige_result.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/filemath_fit.hpp"
#include "frontend/plots/windows/plot_canvas.hpp"
#include "frontend/plots/windows/plot_pixe.hpp"
#include "frontend/plots/windows/roifit.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/plots/pixe_chart.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/tools/windows/polyfit_windows.hpp"
#include "frontend/tools/windows/spectrum_file_dialogs.hpp"
#include "frontend/tools/windows/file_picker_windows.hpp"
#include "frontend/tools/windows/info_windows.hpp"
#include "frontend/run/windows/window_place.hpp"

namespace P = Mod::PlotPIGE;

namespace {

Mod::WindowRectRec& place() {
    return Mod::WindowRect(Mod::Win::Plot_PIGE);
}

// The next (step 1) or previous (step -1) entry of the list, wrapping round.
void stepEntry(forms::ComboBox& box, int step) {
    const int n = box.ListCount();
    if (n <= 0) return;
    box.setListIndex(((box.ListIndex() + step) % n + n) % n);
}

const Mod::SampleRec* currentSample() {
    if (Mod::CurSample < 1 || Mod::CurSample >= static_cast<int>(Mod::Samples.size()))
        return nullptr;
    return &Mod::Samples[static_cast<std::size_t>(Mod::CurSample)];
}

// The logarithms a log axis draws: ln of the positive values, 0 elsewhere and at the end.
vb::Array<float> logValues(const vb::Array<float>& a, int nchan) {
    vb::Array<float> out;
    out.ReDim(0, std::max(0, nchan));
    for (int j = 0; j <= nchan && j <= a.UBound(); ++j) out(j) = a(j) > 0 ? std::log(a(j)) : 0.0f;
    return out;
}

// The window as the fit RoI window reaches it while it is open.
class PIGERoIView : public Mod::FitPlotView {
  public:
    explicit PIGERoIView(Plot_PIGE& w) : w_(w) {}
    void toggleRoIRedraw() override { w_.Check1.setValue(!w_.Check1.Value()); }
    void setPicturePointer(int pointer) override { w_.Picture1.setMousePointer(pointer); }

  private:
    Plot_PIGE& w_;
};

// This window's drawing: the fit plots' rules with an unrounded vertical span, the top
// number centred on the frame's edge and the legend rows on their lines.
plotcanvas::Rules pigeRules() {
    plotcanvas::Rules r;
    r.FitPlot = true;
    r.WholeSpan = false;
    r.TopNumberCentred = true;
    r.LegendRowsFromTop = true;
    return r;
}

}  // namespace

void InstallPlotPIGELinks() {
    // A change of sample refreshes the window while it is open.
    Mod::ResultWindowRefresh(Mod::Win::Plot_PIGE).refresh = [] {
        if (forms::isLoaded<Plot_PIGE>()) forms::the<Plot_PIGE>().Command7_Click();
    };
    Mod::PlotFit::ReadPIGE = [](Mod::FitSpectrumRec& rec) {
        bool plotOn = false;
        P::ReadPIGE(rec, plotOn);
        if (plotOn && forms::isLoaded<Plot_PIGE>()) forms::the<Plot_PIGE>().mnuplot.setEnabled(true);
    };
}

void OpenPlotPIGE() {
    InstallPlotPIGELinks();
    Plot_PIGE& w = forms::the<Plot_PIGE>();
    if (!forms::isLoaded<Plot_PIGE>()) return;
    // In its normal state and in front, so that the yields just fitted are seen at once.
    w.setWindowState(forms::vbNormal);
    w.Show();
    w.SetFocus();
    w.Command7_Click();
}

Plot_PIGE::Plot_PIGE() : Form("Plot_PIGE", /*mdiChild=*/true), mnuplot([this]() -> forms::Menu& {
    forms::Menu& file = menu("mnufile", "&File");
    file.add("mnuOpenFile", "&Open....").Click = [] { ToolWindows::ShowDataFitFiles(); };
    file.add("mnuSepSpec", "Open S&eparated Spectra....").Click = [] {
        ToolWindows::ShowSepSpecFiles();
    };
    file.add("mnuPrint", "Print &Setup...").Click = [] { ToolWindows::ShowPrintLayout(); };
    file.add("mnuPrintpage", "&Print");
    file.add("mnuSaveFit", "Save &Fit to File").Click = [] { ToolsWindows::ShowSaveFitFile(); };
    file.add("mnucopy", "&copy").Click = [this] { fitplotview::CopyPicture(Picture1); };
    forms::Menu& options = menu("mnuoptions", "&Options");
    options.add("mnuFont", "&Font").Click = [this] {
        if (!fitplotview::ChooseFont(Picture1)) return;
        Picture1.Cls();
        GraphUpdate();
    };
    // The styles of the window's own curves, and the polynomial fit of the fit records it
    // shares with the data-and-fit plot.
    forms::Menu& plot = options.add("mnuplot", "&Plot");
    plot.Click = [] { ShowPlotPIGEdetails(); };
    forms::Menu& tools = menu("mnutools", "&Tools");
    tools.add("mnuaddpoly", "&addpoly").Click = [] { ToolsWindows::ShowPolyCoefsFit(); };
    tools.add("mnupolyfit", "poly&fit").Click = [] { ToolsWindows::ShowPolyfitFit(); };
    tools.add("mnufilemath", "file&math").Click = [] { ShowFileMathFit(); };
    tools.add("mnuROIs", "&ROIs");
    menu("mnuwindow", "&Window").setWindowList(true);
    return plot;
}()) {
    InstallPlotPIGELinks();
    setCaption(P::kCaption);
    Picture1.setBackColor(forms::vbWindowBackground);
    Picture1.setAutoRedraw(true);
    Label13.setCaption("PIGE yield and fits");
    const char* names[] = {"Xmax", "Xmin", "Ymax", "Ymin"};
    for (int i = 0; i < 4; ++i) RangeLabel.add(i).setCaption(names[i]);
    for (forms::TextBox* t : {&Text1, &Text2, &Text3, &Text5}) t->setText("0");
    fitplotview::RangeBoxKeys(Text1, false);
    fitplotview::RangeBoxKeys(Text2, false);
    fitplotview::RangeBoxKeys(Text3, true);
    fitplotview::RangeBoxKeys(Text5, true);
    Frame1.setCaption("");
    Command8.setCaption("Apply");
    Command7.setCaption("Refresh");
    Command9.setCaption("Exit");
    Command11.setCaption("log(y)");
    Label1.setCaption("Channel");
    for (forms::Label* l : {&Label2, &Label3, &Label4}) l->setCaption("Counts");
    const std::array<forms::CommandButton*, 6> zoom{&Command1, &Command2, &Command3,
                                                    &Command4, &Command5, &Command6};
    const char* captions[] = {"x->", "<-x", "y/2", "y*2", "x/2", "x*2"};
    for (int i = 0; i < 6; ++i) {
        zoom[static_cast<std::size_t>(i)]->setCaption(captions[i]);
        zoom[static_cast<std::size_t>(i)]->Click = [this, i] { zoomClick(i); };
    }

    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    Unloaded = [this](int&) { Form_Unload(); };
    Command7.Click = [this] { Command7_Click(); };
    Command8.Click = [this] { Command8_Click(); };
    Command9.Click = [this] { Command9_Click(); };
    Command11.Click = [this] { Command11_Click(); };
    Combo3.KeyPress = [this](int& k) { Combo3_KeyPress(k); };
    fitplotview::CtrlStepKeys(Combo3, [this](int& k) { Combo3_KeyPress(k); });
    Label13.MouseDown = [this](int button, int shift, float, float) {
        Label13_MouseDown(button, shift);
    };
    if (forms::Menu* m = findMenu("mnutools")->find("mnuROIs"))
        m->Click = [] {
            Mod::FitRoISSU = false;
            ShowROIfit();
        };
    Picture1.MouseMove = [this](int, int, float x, float y) { Picture1_MouseMove(x, y); };
    Picture1.MouseDown = [this](int button, int, float x, float) {
        fitplotview::RoIClick(roiSurface(), button, x);
    };
    fitplotview::MakeRoIShapes(Shape1);
    // The read-out along the picture's top, above the frame: the channel, then per entry its
    // data over its fit.
    Label10.add(0).Move(60, 20, 1100, 240);
    Label10(0).setCaption("");  // the channel shows once the mouse is over the plot
    for (int k = 1; k <= 9; ++k) {
        const float left = 2400 + 1050.0f * static_cast<float>(k - 1);
        Label10.add(k).Move(left, 20, 1000, 240);
        Label11.add(k).Move(left, 270, 1000, 240);
        Label10(k).setVisible(false);
        Label11(k).setVisible(false);
    }
    for (int k = 0; k <= 9; ++k) Label10(k).setBackStyle(0);
    for (int k = 1; k <= 9; ++k) Label11(k).setBackStyle(0);
    Line1.setVisible(false);
    for (forms::CheckBox* c : {&Check1, &Check4}) c->setVisible(false);
    Check1.Click = [this] { ShowRoIShapes(); };
    Check4.Click = [this] {
        Picture1.Cls();
        GraphUpdate();
    };
    findMenu("mnufile")->find("mnuPrintpage")->Click = [this] { mnuprintpage_Click(); };
}

Plot_PIGE::~Plot_PIGE() {
    // A window dropped without its unload (the end of the program) leaves no link behind.
    if (roiView_) Mod::removeFitPlot(roiView_.get());
}

void Plot_PIGE::Form_Load() {
    if (!Enabled()) {
        Unload();
        return;
    }
    vb::DoEvents();
    setEnabled(false);
    Move(0, 2600, 12000, 6900);
    Mod::WindowRectRec& rect = place();
    RunWindows::applyPlace(*this, rect, true);
    setEnabled(true);
    rect.Open = true;
    // Every recompute of a fit RoI places its rectangle here too while the window is open.
    roiView_ = std::make_unique<PIGERoIView>(*this);
    Mod::addFitPlot(roiView_.get());
    setCaption(Caption() + ":  Sample " + std::to_string(Mod::CurSample));
    View = P::View{};
    Mod::FitRoIPileupCorrected = false;
    mnuplot.setEnabled(false);
    P::InitialRanges();
    Text1.setText(P::BoxText(Mod::FitXmax[0]));
    Text2.setText(P::BoxText(Mod::FitXmin[0]));
    plotcanvas::RestoreFont(Picture1, Mod::FitFont);
    fillCombo();
    if (!Mod::BatchName.empty()) P::LoadStyles();
    vb::DoEvents();
}

void Plot_PIGE::Form_Resize() {
    if (!Enabled()) return;
    try {
        Mod::WindowRectRec& rect = place();
        const float w = Width(), h = Height();
        if (w > 11400) rect.Width = static_cast<std::int32_t>(std::lround(w));
        if (h > 1740) rect.Height = static_cast<std::int32_t>(std::lround(h));
        if (w <= 11400 || h <= 1740) return;
        const float W = static_cast<float>(rect.Width);
        // The panel under the plot keeps its place above the bottom of the client area.
        const float H = RunWindows::panelHeight(*this, static_cast<float>(rect.Height), 630);
        Picture1.Move(0, 0, std::min(W - 15, ScaleWidth()), H - 1860);
        Picture1.Scale(0, 0, 6700, 5000);
        const float row1 = H - 1740, row2 = H - 1380, row3 = H - 1020;
        Command1.Move(120, row1, 600, 315);
        Command2.Move(780, row1, 600, 315);
        Command3.Move(1440, row1, 600, 315);
        Command4.Move(2100, row1, 600, 315);
        Command5.Move(120, row2, 600, 315);
        Command6.Move(780, row2, 600, 315);
        Command11.Move(1440, row2, 1260, 315);
        Label1.Move(2880, row1, 1000, 285);
        Label3.Move(3960, row1, 1000, 285);
        Label2.Move(2880, row2, 1000, 285);
        Label4.Move(3960, row2, 1000, 285);
        Label13.Move(5160, row1, 2000, 285);
        Command7.Move(120, row3, 1000, 375);
        Command9.Move(1200, row3, 1000, 375);
        Combo3.Move(5160, row3, 2400, 315);
        Frame1.Move(7800, H - 1850, 3960, 1200);
        RangeLabel(0).Move(120, 240, 540, 255);
        Text1.Move(660, 210, 1000, 315);
        RangeLabel(1).Move(120, 600, 540, 255);
        Text2.Move(660, 570, 1000, 315);
        RangeLabel(2).Move(1740, 240, 540, 255);
        Text3.Move(2280, 210, 1000, 315);
        RangeLabel(3).Move(1740, 600, 540, 255);
        Text5.Move(2280, 570, 1000, 315);
        Command8.Move(3340, 210, 560, 675);
        Picture1.Cls();
        GraphUpdate();
    } catch (const std::exception&) {
    }
}

void Plot_PIGE::Form_Unload() {
    Mod::WindowRectRec& rect = place();
    rect.Left = static_cast<std::int32_t>(std::lround(Left()));
    rect.Top = static_cast<std::int32_t>(std::lround(Top()));
    rect.Height = static_cast<std::int32_t>(std::lround(Height()));
    rect.Width = static_cast<std::int32_t>(std::lround(Width()));
    rect.Open = false;
    if (forms::isLoaded<PlotPIGEdetails>()) forms::Unload<PlotPIGEdetails>();
    if (roiView_) Mod::removeFitPlot(roiView_.get());
    roiView_.reset();
}

void Plot_PIGE::updatecursor() {
    const int c = P::CursorChannel(View, cursorX_);
    Label10(0).setCaption("Chan: " + std::to_string(c));
    const std::vector<P::ReadoutRow> rows = P::ReadoutValues(c);
    for (int k = 1; k <= 9; ++k) {
        const bool used = k <= static_cast<int>(rows.size());
        Label10(k).setVisible(used);
        Label11(k).setVisible(used);
        if (!used) continue;
        const P::ReadoutRow& r = rows[static_cast<std::size_t>(k - 1)];
        Label10(k).setCaption(r.Data);
        Label11(k).setCaption(r.Fit);
    }
}

fitplotview::Surface Plot_PIGE::roiSurface() {
    return {Picture1,
            Shape1,
            static_cast<float>(View.PlotLeft),
            static_cast<float>(View.PlotTop),
            static_cast<float>(View.PlotWidth),
            static_cast<float>(View.PlotHeight),
            View.XScale,
            Mod::FitXmin[0]};
}

void Plot_PIGE::ShowRoIShapes() {
    fitplotview::ShowRoIShapes(roiSurface());
}

void Plot_PIGE::Picture1_MouseMove(float x, float y) {
    // No cursor over a sample without yields.
    const Mod::SampleRec* sample = currentSample();
    if (!sample || !sample->HasPIGE) return;
    try {
        // The cursor line in the picture's twips, at x over the frame's height.
        const float sx = Picture1.ScaleWidth() != 0 ? Picture1.Width() / Picture1.ScaleWidth() : 1;
        const float sy =
            Picture1.ScaleHeight() != 0 ? Picture1.Height() / Picture1.ScaleHeight() : 1;
        cursorX_ = x;
        Line1.setX1((x - Picture1.ScaleLeft()) * sx);
        Line1.setX2((x - Picture1.ScaleLeft()) * sx);
        Line1.setY1((static_cast<float>(View.PlotTop) - Picture1.ScaleTop()) * sy);
        Line1.setY2((static_cast<float>(View.PlotTop + View.PlotHeight) - Picture1.ScaleTop()) * sy);
        Line1.setVisible(true);
        Label3.setCaption(std::to_string(P::CursorChannel(View, x)));
        Label4.setCaption(std::to_string(P::CursorValue(View, y)));
        updatecursor();
    } catch (const std::exception&) {
        std::int32_t buttons = vb::vbOKCancel;
        std::string suffix;
        Mod::ShowWarning("Unexpected error,  probably overflow:  press Cancel to avoid this message",
                         "PlotPIGE.MouseMove", buttons, suffix);
    }
}

void Plot_PIGE::fillCombo() {
    Combo3.Clear();
    for (const std::string& f : P::PIGEDataFiles()) Combo3.AddItem(f);
    if (Combo3.ListCount() > 0) Combo3.setListIndex(0);
}

void Plot_PIGE::Check2_Click() {
    if (!Mod::BatchName.empty()) {
        fillCombo();
        bool plotOn = false;
        if (!P::ReloadEntries(plotOn)) return;
        if (plotOn) mnuplot.setEnabled(true);
        const int first = P::FirstEntry();
        if (first < P::EndEntry() && first <= Mod::FitSpectra.UBound())
            Mod::PlotFit::RangeOnSpectrum(Mod::FitSpectra(first).nchan);
        // The boxes show the range drawn on the spectra just read, whichever plot set it; the
        // data-and-fit plot shares the range.
        Text1.setText(P::BoxText(Mod::FitXmax[0]));
        Text2.setText(P::BoxText(Mod::FitXmin[0]));
        if (forms::isLoaded<plotfit>()) {
            plotfit& fit = forms::the<plotfit>();
            fit.Text1.setText(P::BoxText(Mod::FitXmax[0]));
            fit.Text2.setText(P::BoxText(Mod::FitXmin[0]));
        }
    }
    Picture1.Cls();
    GraphUpdate();
    // The curve-details window lists the yields just read, of this sample and batch.
    if (forms::isLoaded<PlotPIGEdetails>()) forms::the<PlotPIGEdetails>().relist();
}

void Plot_PIGE::Command7_Click() {
    setCaption(P::RefreshCaption(Caption(), Mod::CurSample));
    Check2_Click();
}

void Plot_PIGE::Command8_Click() {
    P::RangeBoxes b{Text1.Text(), Text2.Text(), Text3.Text(), Text5.Text()};
    P::Apply(View, b);
    Text1.setText(b.Xmax);
    Text2.setText(b.Xmin);
    Text3.setText(b.Ymax);
    Text5.setText(b.Ymin);
    Picture1.Cls();
    GraphUpdate();
}

void Plot_PIGE::Command9_Click() {
    Unload();
}

void Plot_PIGE::Command11_Click() {
    Command11.setCaption(P::ToggleLog(View));
    Picture1.Cls();
    GraphUpdate();
}

void Plot_PIGE::zoomClick(int button) {
    P::Zoom(View, button);
    showRanges();
    Picture1.Cls();
    GraphUpdate();
}

void Plot_PIGE::showRanges() {
    Text1.setText(P::BoxText(Mod::FitXmax[0]));
    Text2.setText(P::BoxText(Mod::FitXmin[0]));
    Text3.setText(P::BoxText(Mod::FitYmax));
}

void Plot_PIGE::Combo3_KeyPress(int& KeyAscii) {
    if (KeyAscii == 14) stepEntry(Combo3, 1);
    else if (KeyAscii == 16) stepEntry(Combo3, -1);
    KeyAscii = 0;
}

void Plot_PIGE::Label13_MouseDown(int button, int shift) {
    try {
        if (button == forms::vbLeftButton && shift == 0) {
            if (Mod::PlotPIXEOpen() && forms::isLoaded<Plot_PIXE>()) {
                // The chart's chooser lists the current sample's PIXE results, not this plot's
                // PIGE spectra, so the position chosen here is taken only where the chart holds
                // one: a chart opened before the sample's records were named, or on another
                // batch, lists them now, and a position past its end leaves it as it is.
                forms::the<Plot_PIXE>().chooseListedResult(Combo3.ListIndex());
            } else {
                Mod::dlg_FileName = Combo3.Text();
                OpenPlotPIXE();
            }
        } else if (button == forms::vbLeftButton && shift == forms::vbShiftMask) {
            stepEntry(Combo3, 1);
        } else if (button == forms::vbRightButton && shift == forms::vbShiftMask) {
            stepEntry(Combo3, -1);
        }
    } catch (const std::exception&) {
        vb::MsgBox("Unknown error", vb::vbOKOnly, "PlotPIGE.Label13_MouseDown");
    }
}

void Plot_PIGE::GraphUpdate() {
    if (Mod::qvrcontrol().listCount(Mod::ListId::List3) < 1) {
        std::int32_t buttons = 0;
        std::string suffix;
        Mod::ShowWarning("No Associated Spectra to Plot", "PlotPIGE.GraphUpdate", buttons, suffix);
        return;
    }
    // The hourglass while the plot is drawn; every way out gives the user's pointer back.
    struct PointerBack {
        forms::Form& w;
        int pointer;
        ~PointerBack() { w.setMousePointer(pointer); }
    } pointerBack{*this, MousePointer()};
    setMousePointer(forms::vbHourglass);
    const Mod::SampleRec* sample = currentSample();
    if (!sample || !sample->HasPIGE) {
        // No yields of this sample to range: the vertical boxes, like the horizontal ones,
        // show the range shared with the data-and-fit plot, which has drawn this sample's
        // spectra, not the range of the yields drawn before.
        Text3.setText(P::BoxText(Mod::FitYmax));
        Text5.setText(P::BoxText(Mod::FitYmin));
        sayWhatIsMissing(sample != nullptr);
        return;
    }
    try {
        const int n = P::LastShownPoint();
        P::AutoRange(View, n);
        Text3.setText(P::BoxText(Mod::FitYmax));
        Text5.setText(P::BoxText(Mod::FitYmin));
        Picture1.setDrawWidth(std::max<int>(1, Mod::FitAxes.AxesWidth));
        drawAll(Picture1);
        ShowRoIShapes();
    } catch (const std::exception&) {
        relayoutAfterError();
    }
}

void Plot_PIGE::relayoutAfterError() {
    // A relayout whose own redraw fails again ends there.
    if (relayingOut_) return;
    relayingOut_ = true;
    try {
        setEnabled(false);
        setWidth(12000);
        setEnabled(true);
        setHeight(7000);
    } catch (const std::exception&) {
    }
    setEnabled(true);
    relayingOut_ = false;
}

void Plot_PIGE::sayWhatIsMissing(bool sampleShown) {
    // Nothing of another sample's yields stays over the empty plot: the cursor and the
    // read-out go with them.
    Line1.setVisible(false);
    Label3.setCaption("Counts");
    Label4.setCaption("Counts");
    Label10(0).setCaption("");
    for (int k = 1; k <= 9; ++k) {
        Label10(k).setVisible(false);
        Label11(k).setVisible(false);
    }
    const std::string why =
        sampleShown ? "Sample " + std::to_string(Mod::CurSample) +
                          " has no PIGE or NRP spectrum: there are no yields to draw."
                    : "No sample is shown: there are no yields to draw.";
    Picture1.setForeColor(forms::vbBlack);
    Picture1.setCurrentX(static_cast<float>(View.PlotLeft));
    Picture1.setCurrentY(static_cast<float>(View.PlotTop));
    Picture1.Print(why);
}

void Plot_PIGE::drawAll(forms::Canvas& object) {
    plotcanvas::Frame frame{View.PlotLeft, View.PlotTop, View.PlotWidth, View.PlotHeight};
    const int n = P::LastShownPoint();
    // The rows are counted over all the sample's fit records: the PIGE entries' rows start
    // below the places of the particle spectra before them.
    std::vector<plotcanvas::LegendRow> rows(static_cast<std::size_t>(2 * std::max(0, P::FirstEntry())),
                                            plotcanvas::LegendRow{Mod::CurveStyle{}, "", true});
    for (int i = P::FirstEntry(); i < P::EndEntry() && i <= Mod::FitSpectra.UBound(); ++i) {
        const Mod::FitSpectrumRec& r = Mod::FitSpectra(i);
        for (int k = 0; k < 2; ++k) {
            const int slot = 2 * i + k;
            // A hidden curve keeps its row's place: the rows follow the entries.
            if (slot > Mod::PIGEStyles.UBound() || !Mod::PIGEStyles(slot).Shown) {
                rows.push_back({Mod::CurveStyle{}, "", true});
                continue;
            }
            rows.push_back({Mod::PIGEStyles(slot), k == 0 ? r.DataLabel : r.FitLabel});
        }
    }
    while (!rows.empty() && rows.back().Empty) rows.pop_back();
    // The File Math and Poly Fit rows, when their slots are there and shown.
    bool fileMathRow = false;
    for (int slot : {41, 42}) {
        if (slot > Mod::PIGEStyles.UBound() || !Mod::PIGEStyles(slot).Shown) continue;
        const int at = 2 * P::EndEntry() + (slot == 42 && fileMathRow ? 1 : 0);
        while (static_cast<int>(rows.size()) < at) rows.push_back({Mod::CurveStyle{}, "", true});
        rows.push_back({Mod::PIGEStyles(slot), slot == 41 ? Mod::FitFileMathName : Mod::FitPolyFitName});
        fileMathRow = fileMathRow || slot == 41;
    }
    plotcanvas::axes(object, frame, {Mod::FitFont.Name.empty() ? "Arial" : Mod::FitFont.Name,
                                     Mod::FitFont.Size > 6 ? static_cast<float>(Mod::FitFont.Size) : 8.25f},
                     "Channel", Mod::FitXmin[0], static_cast<float>(n),
                     View.LogY ? "log(Counts)" : "Counts", Mod::FitYmin, Mod::FitYmax,
                     Mod::FitAxes.Legend ? &rows : nullptr, pigeRules());
    plotcanvas::Window w{Mod::FitXmin[0], Mod::FitXmax[0], View.LogY,
                         Mod::FitAxes.SymbolSpacing};
    for (int i = P::FirstEntry(); i < P::EndEntry() && i <= Mod::FitSpectra.UBound(); ++i) {
        Mod::FitSpectrumRec& r = Mod::FitSpectra(i);
        if (r.IsPIXE) break;
        if (r.nchan < 1) continue;
        r.Ratio = 1;
        for (int k = 0; k < 2; ++k) {
            const int slot = 2 * i + k;
            if (slot > Mod::PIGEStyles.UBound()) continue;
            const vb::Array<float>& values = k == 0 ? r.Data : r.Fit;
            const vb::Array<float> logs = View.LogY ? logValues(values, r.nchan) : vb::Array<float>{};
            float lo = Mod::FitYmin, hi = Mod::FitYmax;
            // A curve that cannot be drawn ends alone: the others are still drawn.
            try {
                View.XScale = static_cast<float>(plotcanvas::drawit(object, r.Ratio, View.LogY ? logs : values, lo,
                                                 hi, r.nchan, Mod::PIGEStyles(slot), frame, w,
                                                 pigeRules()));
            } catch (const std::exception&) {
                std::int32_t buttons = vb::vbOKCancel;
                std::string suffix = " (Press Cancel to silence this message.)";
                Mod::ShowWarning("Unknown error,  probably overflow.  Please continue.", "PlotPIGE.Drawit",
                                 buttons, suffix);
            }
        }
    }
}

void Plot_PIGE::mnuprintpage_Click() {
    forms::PrinterDevice& p = forms::Printer();
    try {
        plotcanvas::PrintScale(p, Mod::PrintLayout);
        p.setDrawWidth(2 * Mod::FitAxes.AxesWidth);
        drawAll(p);
        p.EndDoc();
    } catch (const std::exception&) {
        vb::MsgBox("Printer error:  probably no printer defined", vb::vbOKOnly,
                   "PlotPIGE.mnuPrintPage");
    }
}

PlotPIGEdetails::PlotPIGEdetails() : CurveDetailsForm("PlotPIGEdetails", family, "Files") {
    setCaption(family.caption());
    family.redraw = [] {
        if (!forms::isLoaded<Plot_PIGE>()) return;
        Plot_PIGE& w = forms::the<Plot_PIGE>();
        w.Check4.setValue(w.Check4.Value() ? 0 : 1);
    };
}

void ShowPlotPIGEdetails() {
    PlotPIGEdetails& w = forms::the<PlotPIGEdetails>();
    w.setWindowState(forms::vbNormal);
    w.Show();
}
