/*
 * Builds and runs the dialogs that edit the curve styles and axes settings of a plot. One form
 * class serves five windows, each handing it a family that supplies the styles, texts and small
 * differences in behaviour. A choice goes from a button through details_, and drawform reads the
 * style back into the previews and buttons. Selecting an entry in Combo1 decides which curve is
 * edited, so Form_Load fills the list before it selects the first one. Where a window sets
 * family.redraw, it flips a check box on the plot window, provided that window is loaded.
 */
#include "frontend/plots/windows/curve_details.hpp"

#include <algorithm>

#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/windows/plot_canvas.hpp"
#include "frontend/plots/windows/best_structure.hpp"
#include "frontend/plots/windows/plotelements.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace {

// The previews' scale: 0 to 1000 across, 0 to 1400 down; rows 250 apart from 100.
constexpr float kPreviewWidth = 1000;
constexpr float kPreviewHeight = 1400;
constexpr float kRow0 = 100;
constexpr float kRowStep = 250;
// The pictures and options in twips inside their frames.
constexpr float kPictureTop = 240;
constexpr float kPictureHeight = 1960;
// 1960 twips over 1400 units make 1.4 twips to a unit.
constexpr float kTwipsPerUnit = kPictureHeight / kPreviewHeight;

float OptionTop(int k) {
    // Puts button k level with preview row k; the 120 is about half the button's height of 255.
    // Button 0 is at 240 + 140 - 120 = 260 and button 1 at 240 + 490 - 120 = 610.
    return kPictureTop + (kRow0 + kRowStep * static_cast<float>(k)) * kTwipsPerUnit - 120;
}

void PreviewFrame(forms::Frame& frame, forms::PictureBox& picture,
                  forms::ControlArray<forms::OptionButton>& options, const char* caption, float left,
                  float top, const std::function<void(int)>& chosen) {
    frame.Move(left, top, 2000, 2300);
    frame.setCaption(caption);
    picture.Move(120, kPictureTop, 1250, kPictureHeight);
    picture.setAutoRedraw(true);
    picture.setBackColor(forms::vbWhite);
    for (int k = 0; k < 6; ++k) {
        forms::OptionButton& o = options.add(k);
        o.Move(1450, OptionTop(k), 400, 255);
        o.setCaption("");
        // k and chosen are captured by value, because the handler runs long after this function
        // and its arguments are gone.
        o.Click = [k, chosen] { chosen(k); };
    }
}

// The number passed to chosen is the text's place in the list, so the order of the texts decides
// which setting is stored: "5" in the tic spacing list is 2.
void TextOptions(forms::Frame& frame, forms::ControlArray<forms::OptionButton>& options,
                 const char* caption, const std::vector<const char*>& texts, float left, float top,
                 float width, float optionWidth, const std::function<void(int)>& chosen) {
    frame.Move(left, top, width, 1400);
    frame.setCaption(caption);
    for (int k = 0; k < static_cast<int>(texts.size()); ++k) {
        forms::OptionButton& o = options.add(k);
        o.Move(120, 280 + 260 * static_cast<float>(k), optionWidth, 255);
        o.setCaption(texts[static_cast<std::size_t>(k)]);
        o.Click = [k, chosen] { chosen(k); };
    }
}

void Select(forms::ControlArray<forms::OptionButton>& options, int k) {
    // A value with no button, such as -1 from a stored 0, leaves the buttons as they are.
    if (k >= 0 && k < options.Count()) options(k).setValue(true);
}

void Clear(forms::PictureBox& p) {
    p.Cls();
    // The previews are drawn in these units and not in twips, so the scale has to be set before
    // the first line.
    p.Scale(0, 0, kPreviewWidth, kPreviewHeight);
}

}  // namespace

CurveDetailsForm::CurveDetailsForm(const char* name, Mod::CurveDetailsFamily& family, const char* menuCaption,
                                   const char* nextName, const char* previousName)
    : Form(name, /*mdiChild=*/true), family_(family), details_(family) {
    Move(0, 0, 8400, 6600);
    Label1.Move(120, 60, 4000, 300);
    Label1.setFontBold(true);
    Label1.setFontSize(10);
    Label2.Move(120, 450, 900, 255);
    Label2.setCaption("File Name:");
    Combo1.Move(1020, 410, 3800, 315);
    Label3.Move(4980, 450, 520, 255);
    Label3.setCaption("Title:");
    Text1.Move(5500, 410, 2640, 315);
    // Empty until a curve gives it its title.
    Text1.setText("");

    Frame1.Move(120, 900, 1500, 2300);
    Frame1.setCaption("Line Colour");
    Picture1.Move(200, 360, 1100, 1000);
    Picture1.setAutoRedraw(true);
    Picture1.setBorderStyle(1);
    Command1.Move(200, 1600, 1100, 375);
    Command1.setCaption("Change");

    auto quiet = [](const std::function<void()>& f) {
        // Failures inside the option handlers are not reported.
        try {
            f();
        } catch (const std::exception&) {
        }
    };
    // quiet is a local of the constructor, so the handlers take a copy. A new line style redraws
    // the form because the thickness samples are drawn in the chosen style.
    PreviewFrame(Frame2, Picture2, Option1, "Line Style", 1720, 900, [this, quiet](int k) {
        quiet([&] {
            details_.setLineStyle(k);
            int s = details_.slot();
            drawform(s);
        });
    });
    PreviewFrame(Frame3, Picture3, Option2, "Line Thickness", 3820, 900, [this, quiet](int k) {
        quiet([&] {
            details_.setLineWidth(k);
            int s = details_.slot();
            drawform(s);
        });
    });
    // A new symbol needs no redraw: the symbol preview shows the same five shapes whichever one is
    // chosen.
    PreviewFrame(Frame4, Picture4, Option3, "Symbol", 5920, 900,
                 [this, quiet](int k) { quiet([&] { details_.setSymbol(k); }); });
    PreviewFrame(Frame5, Picture5, Option4, "Axes Thickness", 120, 3350,
                 [this](int k) { details_.setAxesWidth(k); });
    TextOptions(Frame6, Option5, "Axes Tic Spacing", {"None", "1", "5", "10"}, 2220, 3350, 1500, 840,
                [this](int k) { details_.setTicSpacing(k); });
    TextOptions(Frame7, Option6, "Symbol Spacing", {"All", "every other", "every 5th", "every 10th"},
                3820, 3350, 1900, 1500, [this](int k) { details_.setSymbolSpacing(k); });
    Check1.Move(2320, 4950, 1300, 300);
    Check1.setCaption("Display");
    Check2.Move(3920, 4950, 1300, 300);
    Check2.setCaption("Legend");
    Command2.Move(6200, 3500, 1700, 450);
    Command2.setCaption("Apply");
    Command3.Move(6200, 4200, 1700, 450);
    Command3.setCaption("Done");

    Check1.Click = [this, quiet] {
        // The check box has three values, and 2 is greyed. Some families ignore a click that
        // leaves it greyed. For the rest, shownOnlyWhenTicked decides whether 2 counts as hidden
        // or, like 1, as shown.
        if (Check1.Value() == 2 && family_.ignoresGreyedDisplay()) return;
        quiet([&] { details_.setShown(family_.shownOnlyWhenTicked() ? Check1.Value() == 1 : Check1.Value() != 0); });
    };
    Check2.Click = [this] { details_.setLegend(Check2.Value() != 0); };
    Combo1.Click = [this] { Combo1_Click(); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] {
        details_.apply(Text1.Text());
        paintTitleBox();
    };
    Command3.Click = [this] { Unload(); };
    Text1.Change = [this] {
        // A disabled box marks a change made by the code: Form_Load and drawform disable it around
        // setText, so the title they fill in is not taken for typing.
        if (!Text1.Enabled()) return;
        details_.titleTyped(Text1.Text());
        paintTitleBox();
    };
    Text1.KeyPress = [this](int& key) {
        // 13 is the Enter key, which commits the typed title; other keys pass through to the
        // Change handler.
        if (key != 13 || !Text1.Enabled()) return;
        details_.titleEntered(Text1.Text());
        paintTitleBox();
    };
    forms::Menu& file = menu("mnuFile", menuCaption);
    file.add(nextName, "Next", "Ctrl+N").Click = [this] {
        // details_ moves first and the list then follows to the position it settled on, so the
        // ends of the list are handled in one place.
        details_.next();
        Combo1.setListIndex(details_.position());
    };
    file.add(previousName, "Previous", "Ctrl+P").Click = [this] {
        details_.previous();
        Combo1.setListIndex(details_.position());
    };
    Load = [this] { Form_Load(); };
}

void CurveDetailsForm::Form_Load() {
    for (forms::PictureBox* p : {&Picture2, &Picture3, &Picture4, &Picture5}) Clear(*p);
    Picture1.Cls();
    Combo1.Clear();
    // No title of a curve listed before stays in the title box: the curve selected below
    // shows its own, where it has one.
    Text1.setEnabled(false);
    Text1.setText("");
    Text1.setEnabled(true);
    // When nothing can be loaded the form stays with an empty list, blank previews and its old
    // labels.
    if (!details_.load()) return;
    for (const Mod::CurveDetailsEntry& e : details_.entries()) Combo1.AddItem(e.Text);
    if (Combo1.ListCount() > 0) Combo1.setListIndex(0);
    // This comes after the first curve is selected, so a family that gives a starting value
    // overrides the tick taken from that curve, and the curve is set to match. With no value both
    // are left alone.
    if (std::optional<bool> shown = family_.displayAtLoad()) {
        Check1.setValue(*shown ? 1 : 0);
        details_.setShown(*shown);
    }
    Label1.setCaption(family_.heading());
    Label2.setCaption(family_.listLabel());
    // The box shows the plot's current setting, where the member does so.
    if (family_.legendAtLoad()) Check2.setValue(details_.axes().Legend ? 1 : 0);
}

void CurveDetailsForm::paintTitleBox() {
    // Yellow while a typed title waits to be committed.
    Text1.setBackColor(details_.titlePending() ? forms::vbYellow : forms::vbWhite);
}

void CurveDetailsForm::Combo1_Click() {
    const int p = Combo1.ListIndex();
    // The list index is -1 while nothing is selected.
    if (p < 0) return;
    details_.select(p);
    showSelected();
}

void CurveDetailsForm::showSelected() {
    int s = details_.slot();
    drawform(s);
    // The slot is checked again because drawform returns without a word on a slot the family does
    // not hold, and reading its style here would go outside the array.
    if (s >= 0 && family_.holdsSlot(s)) Check1.setValue(details_.style().Shown ? 1 : 0);
}

void CurveDetailsForm::Command1_Click() {
    CommonDialog1.Flags = forms::cdlCCRGBInit;
    // Cancel leads to the early return below only when CancelError is on.
    CommonDialog1.CancelError = family_.colourCancels();
    try {
        CommonDialog1.ShowColor();
    } catch (const std::exception&) {
        return;  // Cancel keeps the colour
    }
    details_.setColour(static_cast<std::uint32_t>(CommonDialog1.Color));
    int s = details_.slot();
    drawform(s);
}

void CurveDetailsForm::drawPreviews(const Mod::CurveStyle& style) {
    const forms::Color colour = static_cast<forms::Color>(style.Colour);
    Picture1.setBackColor(colour);
    // Rows 0 to 4 show the five line patterns, and the word "None" takes the place of a sixth.
    // Choosing that button gives style 5, for which the structure plots draw no line.
    for (int k = 0; k < 5; ++k) {
        Picture2.setDrawStyle(k);
        Picture2.Line(0, kRow0 + kRowStep * static_cast<float>(k), 800, kRow0 + kRowStep * static_cast<float>(k), colour);
    }
    Picture2.setDrawStyle(0);
    Picture2.setForeColor(forms::vbBlack);
    Picture2.setCurrentX(0);
    Picture2.setCurrentY(1200);
    Picture2.Print("None");
    // A curve with no line still needs visible thickness samples, so any style outside 0 to 4 is
    // shown solid.
    Picture3.setDrawStyle(style.LineStyle >= 0 && style.LineStyle <= 4 ? style.LineStyle : 0);
    // Row k is drawn k + 1 wide, so the buttons 0 to 5 stand for widths 1 to 6; drawform subtracts
    // the 1 again when it selects one.
    for (int k = 0; k < 6; ++k) {
        Picture3.setDrawWidth(k + 1);
        Picture3.Line(0, kRow0 + kRowStep * static_cast<float>(k), 800, kRow0 + kRowStep * static_cast<float>(k), colour);
    }
    Picture3.setDrawWidth(1);
    Picture3.setDrawStyle(0);
    // The samples at the left of the preview, half-size 40; the circle sits 5 units further
    // left than the other shapes.
    for (int k = 0; k < 5; ++k)
        plotcanvas::drawsymbol(Picture4, k == 0 ? 50 : 55, static_cast<long>(kRow0 + kRowStep * static_cast<float>(k)), colour,
                               3, k + 1);
}

void CurveDetailsForm::drawform(int& i) {
    // There are three outcomes: a slot the family does not hold changes nothing, a negative slot
    // blanks the curve previews and stops, and a valid slot fills the whole form.
    if (i >= 0 && !family_.holdsSlot(i)) return;
    for (forms::PictureBox* p : {&Picture2, &Picture3, &Picture4}) Clear(*p);
    Picture1.Cls();
    if (i < 0) return;
    Mod::CurveStyle& style = family_.style(i);
    drawPreviews(style);
    Select(Option1, style.LineStyle);
    Select(Option2, style.LineWidth - 1);
    // Symbols 1 to 6 select buttons 0 to 5, and 0 also selects the first. Five samples are drawn,
    // so the sixth button stands beside an empty row.
    Select(Option3, std::max(0, style.Symbol - 1));
    Check1.setValue(style.Shown ? 1 : 0);
    Text1.setEnabled(false);
    Text1.setText(details_.titleText());
    Text1.setEnabled(true);
    paintTitleBox();
    // The axes preview is cleared here and not with the others above, so it keeps its lines when
    // no curve is selected.
    Clear(Picture5);
    for (int k = 0; k < 6; ++k) {
        Picture5.setDrawWidth(k + 1);
        Picture5.Line(0, kRow0 + kRowStep * static_cast<float>(k), 800, kRow0 + kRowStep * static_cast<float>(k), forms::vbBlack);
    }
    Picture5.setDrawWidth(1);
    const Mod::AxesStyle& axes = details_.axes();
    // Width and symbol spacing are stored from 1 but tic spacing from 0, so just the first two are
    // shifted. A symbol spacing of 3 selects button 2, "every 5th", which agrees with
    // SymbolStep(3) = 5.
    Select(Option4, axes.AxesWidth - 1);
    Select(Option5, axes.TicSpacing);
    Select(Option6, axes.SymbolSpacing - 1);
}

Plotspecdetails::Plotspecdetails() : CurveDetailsForm("Plotspecdetails", family, "File") {
    setCaption(family.caption());
    family.redraw = [] {
        if (!forms::isLoaded<Plotspectra>()) return;
        forms::CheckBox& box = forms::the<Plotspectra>().Check4;
        box.setValue(box.Value() ? 0 : 1);
    };
}

PlotfitSepSpecdetails::PlotfitSepSpecdetails() : CurveDetailsForm("PlotfitSepSpecdetails", family, "Files") {
    setCaption(family.caption());
}

namespace {

void ToggleRedraw(forms::CheckBox& box) {
    // The value itself carries no meaning; the change is the signal. Any value but 0, greyed
    // included, becomes 0, and 0 becomes 1, so each call does change the box.
    box.setValue(box.Value() ? 0 : 1);
}

template <class W>
void ShowNormal() {
    W& w = forms::the<W>();
    // Resetting the state brings a minimised window back to normal size instead of showing it
    // still minimised.
    w.setWindowState(forms::vbNormal);
    w.Show();
}

}  // namespace

Plotelemdetails::Plotelemdetails() : CurveDetailsForm("Plotelemdetails", family, "File") {
    setCaption(family.caption());
    family.redraw = [] {
        if (forms::isLoaded<plotelements>()) ToggleRedraw(forms::the<plotelements>().Check4);
    };
}

Plotstrucdetails::Plotstrucdetails()
    : CurveDetailsForm("Plotstrucdetails", family, "File", "mnuNextFile", "mnuPreviousFile") {
    setCaption(family.caption());
    family.redraw = [] {
        if (forms::isLoaded<plotstructure>()) ToggleRedraw(forms::the<plotstructure>().Check4);
    };
}

PlotstrucREdetails::PlotstrucREdetails()
    : CurveDetailsForm("PlotstrucREdetails", family, "File", "mnuNextFile", "mnuPreviousFile") {
    setCaption(family.caption());
    family.redraw = [] {
        if (forms::isLoaded<plotstruct_RealElts>()) ToggleRedraw(forms::the<plotstruct_RealElts>().Check4);
    };
}

void ShowPlotelemdetails() {
    ShowNormal<Plotelemdetails>();
}
void ShowPlotstrucdetails() {
    ShowNormal<Plotstrucdetails>();
}
void ShowPlotstrucREdetails() {
    ShowNormal<PlotstrucREdetails>();
}

void ShowPlotspecdetails() {
    Plotspecdetails& w = forms::the<Plotspecdetails>();
    w.setWindowState(forms::vbNormal);
    w.Show();
}

void ShowPlotfitSepSpecdetails() {
    // With no separated spectra there is no curve to edit, so the user gets a message and the
    // window is not opened.
    if (Mod::SepSpecCols <= 0) {
        vb::MsgBox("no separated spectra visible", vb::vbCritical, "PlotFit - separated spectra");
        return;
    }
    PlotfitSepSpecdetails& w = forms::the<PlotfitSepSpecdetails>();
    w.setWindowState(forms::vbNormal);
    w.Show();
}
