/*
 * Draws the PIXE result of the current sample as horizontal bars, a red one for the measured and a
 * cyan one for the fitted area of a line, above a linear or log axis. Choosing a result, Refresh
 * and the tick label go through Command4_Click(0), which reads the file, builds the arrays, sets
 * the range and calls draw_pixe; resizing and the layout and scale buttons go to draw_pixe
 * directly. Line data, range and layout are state shared with the Mod chart functions, which work
 * out bar lengths and the read-out. DrawReady gates all drawing and must be false while code
 * changes sizes, since a resize ends in draw_pixe.
 */
#include "frontend/plots/windows/plot_pixe.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "frontend/main/file_checks.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/pixe_chart.hpp"
#include "frontend/plots/pixe_result.hpp"
#include "frontend/plots/windows/fit_plot_view.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/dialogs.hpp"

using namespace Mod;

namespace {

constexpr int kSlots = 35;  // bar and name slots 0 to 35; slot 0 is never shown
// Colours hold blue in the high byte and red in the low one, so 0x0000FF is red and 0xFFFF00 is
// cyan.
constexpr forms::Color kRed = 0x0000FF;
constexpr forms::Color kCyan = 0xFFFF00;
constexpr forms::Color kLightCyan = 0xFFFF80;
const forms::FontSpec kSmallSerif{"Times New Roman", 8};
// The read-out's headings sit 960 to 1200 twips apart.
const forms::FontSpec kReadOutSerif{"Times New Roman", 7.5f};
// The narrowest picture that still holds the axis margins and a little axis, and the
// lowest that holds the axis line and its numbers.
constexpr float kLeastPictureWidth = 2300;
constexpr float kLeastPictureHeight = 900;

// A chart without lines keeps the height of one line, so that the column of scale controls
// right of the chart stays clear of the buttons below it.
float windowHeight(int lines) {
    return std::max(PIXEWindowHeight(lines), PIXEWindowHeight(1));
}

// A bar is a solid rectangle without a border, so its visible length is exactly the width
// draw_pixe gives it.
void barDesign(forms::Shape& s, forms::Color c) {
    s.setFillStyle(0);
    s.setFillColor(c);
    s.setBorderStyle(0);
    s.setBackStyle(1);
    s.setBackColor(c);
}

// The chart's picture: the window's render cut to the picture box, bars and names included.
vb::Picture pictureArea(forms::Form& form, const forms::PictureBox& p) {
    // Bars and names are controls of their own, not part of what Line and Print draw in the
    // picture box, so the whole form is rendered and then cut.
    const vb::Picture whole = forms::snapshot(form);
    const int x0 = static_cast<int>(std::lround(p.Left() / forms::TwipsPerPixel));
    const int y0 = static_cast<int>(std::lround(p.Top() / forms::TwipsPerPixel));
    // The cut is limited to what was rendered: a box reaching past the window's edge gives a
    // narrower picture instead of reads beyond the end of a pixel row.
    const int w = std::min(whole.width - x0,
                           static_cast<int>(std::lround(p.Width() / forms::TwipsPerPixel)));
    const int h = std::min(whole.height - y0,
                           static_cast<int>(std::lround(p.Height() / forms::TwipsPerPixel)));
    vb::Picture cut;
    // With nothing left to cut, the result is an empty picture with no pixels.
    if (w <= 0 || h <= 0) return cut;
    cut.width = w;
    cut.height = h;
    cut.pixels.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            cut.pixels.push_back(
                whole.pixels[static_cast<std::size_t>(y + y0) * static_cast<std::size_t>(whole.width) +
                             static_cast<std::size_t>(x + x0)]);
    return cut;
}

}  // namespace

// Builds the controls and connects their handlers. Several captions set here are only
// placeholders, because formLoad writes them again to match the state it starts with.
Plot_PIXE::Plot_PIXE() : Form("Plot_PIXE", /*mdiChild=*/true) {
    setCaption("Plot_PIXE");
    Move(0, 0, kPIXELoadWidth, PIXEWindowHeight(3));
    Picture1.setBackColor(forms::vbWindowBackground);
    Picture1.setAutoRedraw(true);
    Picture1.setBorderStyle(0);

    // The bound is inclusive, so indices run from 0 to 35 and line i of the spectrum can use slot
    // i directly, lines being counted from 1.
    for (int i = 0; i <= kSlots; ++i) {
        barDesign(Shape1.add(i), kRed);
        barDesign(Shape2.add(i), kCyan);
        forms::Label& l = Label1.add(i);
        l.setBackStyle(0);
        l.setFont(kSmallSerif);
        l.Move(240, PIXEDataBarTop(i), 500, 225);
        l.setCaption("");
        // Bars and names show as the drawing lays them out.
        for (forms::Control* c : std::initializer_list<forms::Control*>{&Shape1(i), &Shape2(i), &l})
            c->setVisible(false);
    }
    barDesign(Shape3, kRed);
    barDesign(Shape4, kLightCyan);
    for (int i : {0, 1}) {
        forms::Label& l = Label5.add(i);
        l.setBackStyle(0);
        l.setFont(kSmallSerif);
        l.setCaption(i == 0 ? "Expt" : "Fit");
    }

    Combo1.setToolTipText("All the PIXE fits for this sample.  ^P & ^N to run up and down");
    Command1.setCaption("Combine");
    Command2.setCaption("Linear Scale");
    Command2.setToolTipText("Click to display data on a log or linear scale,  whatever is shown");
    Command3.setCaption("Auto scale");
    Command3.setToolTipText("Click to select Ymax manually or automatically,  whatever is shown");
    const char* captions[] = {"Refresh", "Exit", "View File", "CopyI", "CopyF"};
    const char* tips[] = {"Reads QVR output file again and refreshes display", "",
                          "Open the input data file in Notepad", "Copy image to clipboard",
                          "Copy data to clipboard as tab separated file to dump in Excel"};
    for (int i = 0; i < 5; ++i) {
        forms::CommandButton& b = Command4.add(i);
        b.setCaption(captions[i]);
        b.setToolTipText(tips[i]);
    }
    // The boxes stay empty until a chart gives them its range; what they hold is their tip.
    Text1.add(0).setText("");
    Text1(0).setToolTipText("Maximum displayed value (counts)");
    Text1.add(1).setText("");
    Text1(1).setToolTipText("Minimum displayed value (counts)");
    const char* axisLabels[] = {"Ymax", "Ymin", "Number of X ticks"};
    for (int i = 0; i < 3; ++i) Label2.add(i).setCaption(axisLabels[i]);
    Label2(2).setToolTipText("Click to increment, right click to decrement number of ticks");
    // The first heading names the line under the mouse; before that it reads "Line".
    const char* heads[] = {"Line", "Fit", "Error %of data", "Fit/Data"};
    const char* valueTips[] = {
        "Displays area in counts for this line in the PIXE spectrum (input data for QVR) ",
        "Displays calculated area in counts for this line (output data for QVR)",
        "Displays statistical uncertainty of data for this line (input data for QVR)",
        "Displays ratio of fit/data"};
    const float lefts[] = {2880, 3840, 4800, 6000};
    // The last column ends before the buttons right of the chart.
    const float widths[] = {900, 900, 1200, 800};
    for (int i = 0; i < 4; ++i) {
        forms::Label& h = Label3.add(i);
        h.setCaption(heads[i]);
        h.setFont(kReadOutSerif);
        h.setToolTipText("To display these data put the mouse over the appropriate line");
        h.Move(lefts[i], 0, widths[i], 240);
        forms::Label& v = Label4.add(i);
        v.setCaption("");
        v.setFont(kReadOutSerif);
        v.setToolTipText(valueTips[i]);
        v.Move(lefts[i], 0, widths[i], 240);
    }

    Load = [this] { formLoad(); };
    Resize = [this] { formResize(); };
    Unloaded = [this](int&) { formUnload(); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Command4.onLoad([this](forms::CommandButton& b) {
        // The handler keeps a reference to its own button and asks for the index at the click, so
        // one Command4_Click serves all five buttons.
        b.Click = [this, &b] { Command4_Click(b.Index()); };
    });
    Combo1.Click = [this] { Combo1_Click(); };
    Combo1.KeyPress = [this](int& k) { Combo1_KeyPress(k); };
    fitplotview::CtrlStepKeys(Combo1, [this](int& k) { Combo1_KeyPress(k); });
    Text1.onLoad([this](forms::TextBox& t) {
        t.Change = [this, &t] { Text1_Change(t.Index()); };
        t.KeyPress = [this](int& k) {
            // Typing only changes the range, through Text1_Change; the chart is redrawn when Enter
            // (13) is pressed.
            if (k == 13) draw_pixe(Picture1);
        };
    });
    Label2.onLoad([this](forms::Label& l) {
        l.MouseDown = [this, &l](int button, int, float, float) {
            Label2_MouseDown(l.Index(), button);
        };
    });
    Picture1.MouseUp = [this](int button, int, float, float) {
        if (button == forms::vbLeftButton) Picture1_Click();
    };
    Picture1.MouseMove = [this](int, int, float, float y) { Picture1_MouseMove(y); };
}

namespace {

// The result files of the current sample's PIXE spectra, in the order of its fit records.
std::vector<std::string> sampleResults() {
    // Positions in this list count PIXE spectra only, not fit records: with records 0 and 2 PIXE
    // and record 1 not, the list has positions 0 and 1. Combo1 and the data-and-fit plot's chooser
    // exchange such positions, so the order matters.
    std::vector<std::string> names;
    int spectra = 0;
    if (CurSample >= 0 && static_cast<std::size_t>(CurSample) < Samples.size())
        spectra = Samples[static_cast<std::size_t>(CurSample)].NumSpectra;
    if (!FitSpectra.dimensioned()) return names;
    // The sample's count may exceed the records at hand: with 5 spectra and an upper bound of 2,
    // only records 0 to 2 are read.
    spectra = std::min(spectra, FitSpectra.UBound() + 1);
    for (int i = 0; i < spectra; ++i)
        if (FitSpectra(i).IsPIXE != 0) names.push_back(FitSpectra(i).FileName);
    return names;
}

}  // namespace

// Brings Combo1 up to date with the sample's results. The list is rebuilt only when its length or
// a name at some position differs, so an unchanged list keeps its selection.
void Plot_PIXE::listSampleResults() {
    PIXEReaderServices& reader = pixeReaderServices();
    if (!reader.ResultFileExists || !reader.ResultFileExists(CurSample)) return;
    const std::vector<std::string> names = sampleResults();
    bool same = static_cast<int>(names.size()) == Combo1.ListCount();
    for (int i = 0; same && i < Combo1.ListCount(); ++i)
        same = Combo1.List(i) == names[static_cast<std::size_t>(i)];
    if (same) return;
    Combo1.Clear();
    for (const std::string& name : names) Combo1.AddItem(name);
}

// A negative position, such as that of a chooser with nothing selected, becomes 0; a position past
// the end leaves the selection as it is. The list is refreshed first so that the position is
// checked against the current sample.
void Plot_PIXE::chooseListedResult(int position) {
    listSampleResults();
    const int index = std::max(0, position);
    if (index < Combo1.ListCount()) Combo1.setListIndex(index);
}

void Plot_PIXE::readPIXE() {
    // The qualifier is needed: without it the name would find this member and the call would
    // recurse without end.
    Mod::readPIXE();
}

// True means there is nothing to draw; draw_pixe and Command4_Click then show the message of
// sayWhatIsMissing.
bool Plot_PIXE::initPIXEarray() {
    return Mod::initPIXEarray();
}

// Sets the height and the axis position together. xaxis draws at axisLine_, so changing the
// picture's height any other way would leave the axis at its old place. A height of 500 is raised
// to 900 before the axis is placed.
void Plot_PIXE::setPictureHeight(float height) {
    height = std::max(height, kLeastPictureHeight);
    Picture1.setHeight(height);
    axisLine_ = height - kPIXEAxisAbove;
}

// A box's text set by code, its change handler kept quiet.
void Plot_PIXE::setBoxText(int index, const std::string& text) {
    // Text1_Change returns at once for a disabled box, so disabling it keeps the new text from
    // being taken back as a typed limit.
    Text1(index).setEnabled(false);
    Text1(index).setText(text);
    Text1(index).setEnabled(true);
}

// Stays silent during start-up and while no result file is chosen, when having no lines is normal.
// formLoad calls it after a failed load as well as after a completed one.
void Plot_PIXE::showLoadWarning() {
    if (PIXEi <= 0 && !CurPIXESpectrum.FileName.empty() && !StartingUp)
        ShowWarning("Unexpected error loading Plot_PIXE:  PIXEi (NLines,  or number of lines in "
                    "the PIXE spectrum) = " +
                        std::to_string(PIXEi),
                    "Plot_PIXE error");
}

void Plot_PIXE::formLoad() {
    PIXEChartServices& services = pixeChartServices();
    try {
        PIXEWindowRect& place = services.PlotPIXERect();
        // A stored 0 counts as no stored place and leaves the position the constructor gave.
        if (place.Left != 0) setLeft(place.Left);
        if (place.Top != 0) setTop(place.Top);
        place.Open = true;
        PIXEShown = true;
        DrawReady = true;
        NTicks = 4;
        // Other windows can refresh the chart through this hook. It captures this, so formUnload
        // has to clear it before the window goes.
        services.Refresh = [this] { Command4_Click(0); };

        // No drawing until the load is through: sizes set here raise Resize.
        DrawReady = false;
        const float pictureWidth = std::max(Width() - kPIXEWidthMargin, kLeastPictureWidth);
        // The axis keeps the same margin at both ends, hence twice the origin. This must be set
        // before drawing, as xaxis spaces its ticks by it.
        PIXEXLength = pictureWidth - 2 * kPIXEAxisOrigin;
        // At most 35 lines are drawn, so no more are given room.
        setHeight(windowHeight(PIXENLines));
        Picture1.Move(0, 0, pictureWidth, Picture1.Height());
        setPictureHeight(Height() - kPIXEHeightMargin);

        // Each load starts with the combined layout, the log scale and the automatic range. The
        // buttons name the state a click leads to, not the present one: layout 2 shows "Separate"
        // and the log scale shows "Linear".
        PIXELayout = 2;
        Command1.setCaption("Separate");
        PIXELog = true;
        Command2.setCaption("Linear");
        PIXEAuto = true;
        Command3.setCaption("Manual Scale");
        setCaption("Plot_PIXE (PIXE data): " + CurPIXESpectrum.FileName);

        if (PIXEi > 0) {
            PIXELoadRange();
            Text1(0).setEnabled(false);
            Text1(1).setEnabled(false);
            Text1(0).setText(PIXEBoxText(PIXEYmax));
            // A log axis cannot start at 0, whose logarithm does not exist, so its lower limit is
            // 1.
            Text1(1).setText(PIXELog ? "1" : "0");
            Text1(0).setEnabled(true);
            Text1(1).setEnabled(true);
            setWidth(kPIXELoadWidth);
            PIXEReaderServices& reader = pixeReaderServices();
            if (reader.ResultFileExists && reader.ResultFileExists(CurSample)) {
                Command1.setVisible(false);
                Combo1.Clear();
                for (const std::string& name : sampleResults()) Combo1.AddItem(name);
                if (Combo1.ListCount() > 0) {
                    PIXEChooserView* plotfit = services.PlotfitCombo3();
                    // Drawing is allowed before the selection is made, because Combo1_Click ends
                    // in draw_pixe, which does nothing while DrawReady is false.
                    DrawReady = true;
                    if (plotfit) Combo1.setListIndex(plotfit->ListIndex());
                }
            }
        }
        DrawReady = true;
        formResize();
        showLoadWarning();
    } catch (const std::exception&) {
        // The flag must be restored after a failure too, or every later draw_pixe would return
        // without drawing.
        DrawReady = true;
        showLoadWarning();
    }
}

// Lays out everything from the window's width and the picture's present height. The height itself
// follows the number of lines and is set in draw_pixe, which this calls last.
void Plot_PIXE::formResize() {
    const float pw = std::max(Width() - kPIXEWidthMargin, kLeastPictureWidth);
    Picture1.setWidth(pw);
    PIXEXLength = pw - 2 * kPIXEAxisOrigin;
    const float ph = Picture1.Height();

    // The column right of the chart.
    Label2(0).Move(pw + 105, 60, 510, 255);
    Text1(0).Move(pw + 645, 30, 1215, 300);
    Label2(1).Move(pw + 105, 390, 510, 255);
    Text1(1).Move(pw + 645, 360, 1215, 300);
    Command2.Move(pw + 105, 700, 720, 315);
    // This button reaches furthest right, to pw + 885 + 1155 = pw + 2040 twips; the window must be
    // at least that wide to show the column whole.
    Command3.Move(pw + 885, 700, 1155, 315);
    Label2(2).Move(pw + 105, 1075, 1700, 225);
    Combo1.Move(pw + 105, 1330, 1700, 315);
    // Below the chart.
    Command1.Move(pw + 105, ph + 105, 1000, 315);
    Command4(1).Move(pw + 105, ph + 460, 1000, 315);
    Command4(0).Move(120, ph + 105, 1200, 315);
    Command4(2).Move(1440, ph + 105, 1200, 315);
    Command4(3).Move(120, ph + 460, 1200, 315);
    Command4(4).Move(1440, ph + 460, 1200, 315);
    for (int i = 0; i < 4; ++i) {
        Label3(i).setTop(ph + 105);
        Label4(i).setTop(ph + 350);
    }

    for (int i = 1; i <= PIXELinesShown(); ++i) {
        Shape1(i).setLeft(kPIXEAxisOrigin);
        Shape2(i).setLeft(kPIXEAxisOrigin);
    }
    Shape3.Move(pw - 640, 195, 135, 135);
    Shape4.Move(pw - 640, 360, 135, 135);
    // Each legend text beside its square, within the chart and clear of the other.
    Label5(0).Move(pw - 460, 135, 435, 210);
    Label5(1).Move(pw - 460, 345, 435, 210);
    draw_pixe(Picture1);
}

void Plot_PIXE::formUnload() {
    PIXEChartServices& services = pixeChartServices();
    PIXEWindowRect& place = services.PlotPIXERect();
    // The place is kept in whole twips, so the position is rounded before it is stored.
    place.Left = static_cast<std::int32_t>(std::lround(Left()));
    place.Top = static_cast<std::int32_t>(std::lround(Top()));
    place.Open = false;
    services.Refresh = nullptr;
}

// Replaces the chart with the first reason that applies, from the outermost inwards: no sample, no
// PIXE spectrum in it, no result chosen, no lines read. It also hides the read-out, which
// draw_pixe shows again once there is data.
void Plot_PIXE::sayWhatIsMissing(forms::PictureBox& object) {
    object.Cls();
    std::string why;
    const SampleRec* sample = CurSample >= 1 && static_cast<std::size_t>(CurSample) < Samples.size()
                                  ? &Samples[static_cast<std::size_t>(CurSample)]
                                  : nullptr;
    bool hasPIXE = false;
    if (sample)
        for (int i = 0;
             i < sample->NumSpectra && static_cast<std::size_t>(i) < sample->Spectra.size(); ++i)
            hasPIXE = hasPIXE || sample->Spectra[static_cast<std::size_t>(i)].IsPIXE;
    const std::string number = std::to_string(CurSample);
    if (!sample)
        why = "No sample is shown: there are no PIXE results to draw.";
    else if (!hasPIXE)
        why = "Sample " + number + " has no PIXE spectrum: there are no PIXE results to draw.";
    else if (CurPIXESpectrum.FileName.empty())
        why = "No PIXE result of sample " + number + " is chosen.";
    else
        why = "No X-ray lines read from " + CurPIXESpectrum.FileName +
              ": the engine has not written the PIXE results of sample " + number + ".";
    const PIXEPlotFontRec font = pixeChartServices().PlotFont();
    if (!font.Name.empty()) object.setFontName(font.Name);
    object.setForeColor(forms::vbBlack);
    object.setCurrentX(kPIXEAxisOrigin / 2);
    object.setCurrentY(kPIXERowPitch);
    object.Print(why);
    for (int i = 0; i < 4; ++i) {
        Label3(i).setVisible(false);
        Label4(i).setVisible(false);
    }
}

// Redraws the whole chart from the shared arrays without reading the file. The picture's height
// has to be settled before xaxis runs, because the axis position depends on it.
void Plot_PIXE::draw_pixe(forms::PictureBox& object) {
    if (!DrawReady) return;
    if (PIXEi <= 0 || Mod::initPIXEarray()) {
        sayWhatIsMissing(object);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        Label3(i).setVisible(true);
        Label4(i).setVisible(true);
    }
    object.Cls();
    Shape1(0).setVisible(false);
    Shape2(0).setVisible(false);
    Label1(0).setVisible(false);
    const int n = PIXELinesShown();
    for (int i = 1; i <= n; ++i) {
        Shape1(i).setVisible(true);
        Shape2(i).setVisible(true);
        Label1(i).setVisible(true);
    }
    for (int i = 0; i <= n; ++i) {
        Shape1(i).Move(kPIXEAxisOrigin, PIXEDataBarTop(i), PIXEBarLength(PIXEShowData(i)),
                       kPIXEBarHeight);
        Shape2(i).Move(kPIXEAxisOrigin, PIXEFitBarTop(i), PIXEBarLength(PIXEShowFit(i)),
                       kPIXEBarHeight);
        if (PIXELayout == 2) {
            Label1(i).Move(240, PIXEDataBarTop(i), 500, 225);
            const vb::Array<std::string>& names = CurPIXESpectrum.LineNames;
            // The name is taken only if the index lies within both the line count and the array;
            // otherwise the label keeps its earlier caption.
            if (i <= CurPIXESpectrum.nchan && names.dimensioned() && i <= names.UBound())
                Label1(i).setCaption(names(i));
        }
    }

    const float H = PIXEWindowHeight(n);
    // Setting the height can raise Resize, and formResize calls draw_pixe again; with the flag off
    // that inner call returns at once instead of recursing.
    DrawReady = false;
    // Only a window in its normal state is given a new height. Otherwise the picture is sized from
    // the computed H, so the chart still fits its lines.
    if (WindowState() == forms::vbNormal) setHeight(H);
    setPictureHeight((WindowState() == forms::vbNormal ? Height() : H) - kPIXEHeightMargin);
    setCaption("Plot_PIXE (PIXE data): " + CurPIXESpectrum.FileName);
    DrawReady = true;
    // Slots left from a longer spectrum are hidden: with 10 lines shown, slots 11 to 35 go.
    for (int i = n + 1; i <= kSlots; ++i) {
        Shape1(i).setVisible(false);
        Shape2(i).setVisible(false);
        Label1(i).setVisible(false);
    }
    // The controls below the chart follow its new height.
    const float ph = Picture1.Height();
    Command1.setTop(ph + 105);
    for (int i : {0, 2}) Command4(i).setTop(ph + 105);
    for (int i : {1, 3, 4}) Command4(i).setTop(ph + 460);
    for (int i = 0; i < 4; ++i) {
        Label3(i).setTop(ph + 105);
        Label4(i).setTop(ph + 350);
    }

    // The end numbers come from the text boxes, not from PIXEYmin and PIXEYmax. Val reads an empty
    // box as 0.
    xaxis(object, PIXELog ? "Log(Line Area)" : "Line Area",
          static_cast<float>(vb::Val(Text1(1).Text())), static_cast<float>(vb::Val(Text1(0).Text())));
}

void Plot_PIXE::xaxis(forms::PictureBox& object, const std::string& xxlabel, float xxmin,
                      float xxmax) {
    const PIXEPlotFontRec font = pixeChartServices().PlotFont();
    if (font.Name.empty()) return;
    // The tick distance is rounded to whole twips, so the last tick can miss the axis end
    // slightly: a length of 5001 with 4 ticks gives 1250, and the last tick stands at 5000.
    const float s = NTicks > 0 ? static_cast<float>(vb::CLng(PIXEXLength / NTicks)) : 0.0f;
    object.setFontName(font.Name);
    object.setFontBold(font.Bold);
    object.setFontSize(font.Size);
    const float y = axisLine_;
    object.Line(kPIXEAxisOrigin, y, kPIXEAxisOrigin + PIXEXLength, y, forms::vbBlack);
    // NTicks counts intervals, so 4 gives five marks, one at the origin included. Only the two
    // ends carry numbers.
    for (int k = 0; k <= NTicks; ++k) {
        const float x = kPIXEAxisOrigin + static_cast<float>(k) * s;
        object.Line(x, y, x, y + kPIXETick, forms::vbBlack);
    }
    object.setForeColor(forms::vbBlack);
    auto centred = [&](const std::string& text, float x) {
        object.setCurrentX(x - object.TextWidth(text) / 2);
        object.setCurrentY(y + kPIXETick);
        object.Print(text);
    };
    centred(vb::ShortText(xxmax), kPIXEAxisOrigin + PIXEXLength);
    centred(vb::ShortText(xxmin), kPIXEAxisOrigin);
    centred(xxlabel, kPIXEAxisOrigin + PIXEXLength / 2);
}

void Plot_PIXE::Command4_Click(int index) {
    switch (index) {
        case 0:
            Picture1.Cls();
            if (CurPIXESpectrum.FileName.empty()) return sayWhatIsMissing(Picture1);
            // The order matters: the arrays are built from the lines just read, the range from the
            // arrays, and the drawing uses all of them.
            Mod::readPIXE();
            if (Mod::initPIXEarray()) return sayWhatIsMissing(Picture1);
            if (PIXEAuto) PIXERefreshRange(NTicks);
            setBoxText(0, PIXEBoxText(PIXEYmax));
            // In manual mode the lower box is left alone, so a typed minimum survives a refresh.
            if (PIXEAuto) setBoxText(1, PIXEBoxText(PIXEYmin));
            draw_pixe(Picture1);
            return;
        case 1:
            PIXEShown = false;
            Unload();
            return;
        case 2:
            OpenInNotepad(
                platform::resolveCase(platform::joinPath(FilePath, CurPIXESpectrum.FileName)));
            return;
        case 3:
            vb::clipboard().clear();
            vb::clipboard().setPicture(pictureArea(*this, Picture1));
            return;
        case 4:
            vb::clipboard().clear();
            vb::clipboard().setText(PIXETableText());
            return;
        default:
            return;
    }
}

void Plot_PIXE::Command1_Click() {
    PIXELayout = PIXELayout == 2 ? 1 : 2;
    Command1.setCaption(PIXELayout == 2 ? "Separate" : "Combine");
    draw_pixe(Picture1);
}

void Plot_PIXE::Command2_Click() {
    PIXELog = !PIXELog;
    if (!PIXELog) {
        Command2.setCaption("Log");
        // Only the default lower limit is exchanged, 1 for 0 and back; a typed limit such as 5
        // stays when the scale changes.
        if (Text1(1).Text() == "1") Text1(1).setText("0");
    } else {
        Command2.setCaption("Linear");
        if (Text1(1).Text() == "0") Text1(1).setText("1");
    }
    draw_pixe(Picture1);
}

void Plot_PIXE::Command3_Click() {
    PIXEAuto = !PIXEAuto;
    if (!PIXEAuto) {
        Command3.setCaption("Auto Scale");
        Text1(0).setEnabled(true);
        Text1(1).setEnabled(true);
        // An upper limit below 2, which includes an empty box, is replaced by the present maximum
        // before manual scaling takes it over.
        if (vb::Val(Text1(0).Text()) < 2) Text1(0).setText(PIXEBoxText(PIXEYmax));
        PIXETakeYmax(Text1(0).Text());
    } else {
        Command3.setCaption("Manual Scale");
        // The boxes are disabled before the new maximum is written, so Text1_Change does not take
        // the automatic value for a typed one.
        Text1(0).setEnabled(false);
        Text1(1).setEnabled(false);
        PIXEAutoRange();
        Text1(0).setText(PIXEBoxText(PIXEYmax));
    }
    draw_pixe(Picture1);
}

void Plot_PIXE::Text1_Change(int index) {
    forms::TextBox& box = Text1(index);
    if (!box.Enabled()) return;
    if (index == 0)
        PIXETakeYmax(box.Text());
    else
        PIXETakeYmin(box.Text());
}

void Plot_PIXE::Label2_MouseDown(int index, int button) {
    if (index != 2) return;
    if (button == forms::vbLeftButton) ++NTicks;
    if (button == forms::vbRightButton) --NTicks;
    // At least one interval remains: a right click at 1 gives 0, which is put back to 1. The full
    // refresh follows because the automatic range depends on the tick count.
    if (NTicks < 1) NTicks = 1;
    Command4_Click(0);
}

void Plot_PIXE::Combo1_Click() {
    const int index = Combo1.ListIndex();
    if (index < 0) return;
    CurPIXESpectrum.FileName = Combo1.List(index);
    if (PIXEChooserView* plotfit = pixeChartServices().PlotfitCombo3()) {
        // Disabled while it is set, the data-and-fit plot does not act on the change.
        plotfit->setEnabled(false);
        // The same index is valid in both choosers only as long as they list the sample's PIXE
        // results in the same order.
        plotfit->setListIndex(index);
        plotfit->setEnabled(true);
    }
    Command4_Click(0);
}

void Plot_PIXE::Combo1_KeyPress(int& KeyAscii) {
    const int count = Combo1.ListCount();
    const int index = Combo1.ListIndex();
    if (index < 0 || count == 0) return;
    // Ctrl+N is code 14 and Ctrl+P is code 16, and both wrap around: with three results, next from
    // position 2 goes to 0 and previous from 0 goes to 2.
    if (KeyAscii == 14) Combo1.setListIndex(index + 1 < count ? index + 1 : 0);
    if (KeyAscii == 16) Combo1.setListIndex(index > 0 ? index - 1 : count - 1);
    // Clearing the code swallows every key while a result is selected, so typing cannot alter the
    // name shown.
    KeyAscii = 0;
}

void Plot_PIXE::Picture1_Click() {
    Command4_Click(3);
    vb::MsgBox("Picture copied to Clipboard", vb::vbOKOnly);
}

void Plot_PIXE::Picture1_MouseMove(float y) {
    // The read-out is given only while the two line counts agree and are not zero.
    if (PIXENLines != PIXEi || PIXENLines == 0) return;
    try {
        const PIXEReadOut r = PIXEReadOutAt(y);
        Label3(0).setCaption(r.Name);
        Label4(0).setCaption(r.Data);
        Label4(1).setCaption(r.Fit);
        Label4(2).setCaption(r.Error);
        Label4(3).setCaption(r.Ratio);
    } catch (const std::exception&) {
        // An error must not leave a mouse handler, so it is noted in the caption; the next
        // completed drawing writes the caption afresh.
        setCaption(Caption() + "error in MouseMove");
    }
}

void OpenPlotPIXE() {
    forms::the<Plot_PIXE>().Show();
}
