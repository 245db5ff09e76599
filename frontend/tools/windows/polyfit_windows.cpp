// The polynomial coefficient and fit windows of the spectra viewer and of the fit plot.

#include "frontend/tools/windows/polyfit_windows.hpp"

#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/file_math.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/filemath.hpp"
#include "frontend/plots/windows/filemath_fit.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/plots/windows/roifit.hpp"
#include "frontend/plots/windows/rois.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/tools/spectrum_dialogs.hpp"
#include "frontend/tools/spectrum_writer.hpp"

namespace {

// Fits a polynomial, or for the viewer a pile-up estimate, to a chosen spectrum, then shows the
// curve, saves it as a spectrum or sends it to the geometry editor. Two parallel sets share base
// classes: the viewer's keeps its coefficients in Mod::PolyCoef, the fit plot's in
// Mod::FitPolyCoef, and each has its own style slot. A fit gathers the points of the ticked RoIs,
// stores the coefficients in the shared array, writes them into the coefficient window's boxes and
// runs that window's Apply, which shows the curve. The coefficient window must be loaded before
// the array is filled.
constexpr int kViewerPolySlot = 22;
constexpr int kFitPolySlot = 42;
constexpr int kViewerMathSlot = 21;
constexpr int kFitMathSlot = 41;

// The viewer drawn again from a clear picture: its legend names the overlay curve anew, and a
// redraw over the old picture would print the new name over the old one.
void redrawViewer() {
    // forms::the loads a window that isn't there, so callers test isLoaded first.
    Plotspectra& w = forms::the<Plotspectra>();
    w.Picture1.Cls();
    w.GraphUpdate();
    // The RoI shading is drawn last, because Cls has wiped it along with the graph.
    w.ShowRoIShapes();
}

// Sets a hidden check box and clears it again, so that its click runs (the RoI shading).
void pulse(forms::CheckBox& box) {
    // An unticked box goes to 1 and back to 0, a ticked one only to 0. Either way it ends clear
    // and its value has changed at least once.
    if (box.Value() == 0) box.setValue(1);
    if (box.Value() != 0) box.setValue(0);
}

// The Poly Fit curve offered as an operand of a File Math window.
void polyOperand(forms::OptionButton& first, forms::OptionButton& second) {
    for (forms::OptionButton* o : {&first, &second}) {
        o->setCaption("Polynomial Fit");
        o->setEnabled(true);
    }
}

int associations() {
    // List3 has one "data ==> geometry" entry for each association.
    return Mod::qvrcontrol().listCount(Mod::ListId::List3);
}

}  // namespace

// ---------------------------------------------------------------- coefficients

PolyCoefsBase::PolyCoefsBase(const char* name, bool fit) : Form(name, /*mdiChild=*/true), fit_(fit) {
    setCaption("Polynomial Coefficients");
    // The colour tells the two otherwise equal windows apart: yellow for the fit plot, pink for
    // the viewer.
    setBackColor(fit ? vb::RGB(255, 255, 128) : vb::RGB(255, 192, 192));
    // The texts between the boxes make the row read as a0 + a1 X + a2 X² and so on. The gap in the
    // later ones leaves room for the exponent in Label2.
    const char* joins[] = {"+", "X +", "X    +", "X    +", "X"};
    float x = 120;
    for (int i = 0; i < 5; ++i) {
        forms::TextBox& t = Text1.add(i);
        t.setText("");
        t.Move(x, 300, 1000, 315);
        x += 1040;
        forms::Label& l = Label1.add(i);
        l.setCaption(joins[i]);
        l.Move(x, 330, i < 2 ? 360 : 620, 255);
        // Exponents start at 2, so Label2(0) belongs to box 2.
        if (i >= 2) {
            forms::Label& power = Label2.add(i - 2);
            power.setCaption(std::to_string(i));
            power.Move(x + 140, 120, 200, 200);
        }
        x += i < 2 ? 380 : 640;
    }
    Command3.setCaption("Apply");
    Command3.Move(120, 840, 1200, 375);
    Command2.setCaption("Save:");
    Command2.setDefault(true);
    Command2.Move(1440, 840, 1200, 375);
    Text2.setText("");
    Text2.Move(2700, 870, 2400, 315);
    Command1.setCaption("Send to Mult Scat Corr for:");
    Command1.Move(120, 1380, 2520, 375);
    Combo1.Move(2700, 1410, 2400, 315);
    // x has reached 120 + 5 * 1040 + 2 * 380 + 3 * 640 = 8000 by now, which makes the window 8240
    // wide.
    Move(0, 0, std::max(x + 240, 5400.0f), 2280);
    // Hooked after the boxes were blanked above; hooked earlier, the blanking could store zeros
    // over coefficients already in the shared array.
    for (int i = 0; i < 5; ++i) Text1(i).Change = [this, i] { Text1_Change(i); };
    Command3.Click = [this] { Command3_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Command1.Click = [this] { Command1_Click(); };
    Load = [this] {
        Combo1.Clear();
        const Mod::NameListRec& e = Mod::ElementList;
        // The fit window lists the names from entry 0, the viewer's from entry 1. Command1_Click
        // undoes this shift, so the two must change together. Both the element count and the
        // array's bound end the loop.
        for (int k = fit_ ? 0 : 1; k <= e.Nelts && e.Names.dimensioned() && k <= e.Names.UBound(); ++k)
            Combo1.AddItem(e.Names(k));
        if (Combo1.ListCount() > 0) Combo1.setListIndex(0);
    };
}

vb::Array<float>& PolyCoefsBase::coefficients() const {
    // Every access to the coefficients in the base class goes through here, which keeps the two
    // windows from touching each other's array.
    return fit_ ? Mod::FitPolyCoef : Mod::PolyCoef;
}

void PolyCoefsBase::Text1_Change(int Index) {
    vb::Array<float>& a = coefficients();
    // Grown to index 5 although there are only five boxes: the fits store six values, and the
    // sixth has no box.
    if (!a.dimensioned() || a.UBound() < 5) a.ReDimPreserve(5);
    // Val reads a blank box as 0, so the array always holds a number while the user is typing.
    // Whether the text is a proper number is checked later, by PolyCoefs::ReadCoefs.
    a(Index) = static_cast<float>(vb::Val(Text1(Index).Text()));
}

void PolyCoefsBase::Command2_Click() {
    if (!ReadCoefs()) return;
    // An empty name ends the save without a message.
    const std::string name = Mod::Trim(Text2.Text());
    if (name.empty()) return;
    if (!Mod::MayReplace(name)) return;
    const std::string path = Mod::DialogFilePath(name);
    // The layout of the viewer's first associated spectrum.
    if (associations() < 1 || Mod::SpecView.empty()) {
        vb::MsgBox("File write error", vb::vbExclamation);
        return;
    }
    // The format is borrowed from the first associated spectrum, and the charge below from the
    // first entry of List5, so the saved curve is laid out like that spectrum.
    const int code = Mod::SpecView[0].Format;
    if (Mod::PolyLayoutChannels(code) == 0) {
        vb::MsgBox(Mod::UnwritableCodeMessage(code), vb::vbExclamation);
        return;
    }
    std::array<float, 5> a{};
    const vb::Array<float>& c = coefficients();
    // Coefficients missing from the array are written as 0.
    for (int i = 0; i < 5; ++i) a[static_cast<std::size_t>(i)] = c.dimensioned() && i <= c.UBound() ? c(i) : 0.0f;
    const std::string charge =
        Mod::qvrcontrol().listCount(Mod::ListId::List5) > 0 ? Mod::qvrcontrol().listItem(Mod::ListId::List5, 0) : "";
    // savedCurve is the derived window's choice: the viewer may hand over a pile-up estimate, the
    // fit window its polynomial. All lines are made before ReplaceFile is called, so a failed
    // layout leaves an existing file alone.
    const Mod::SpectrumLayout lines = Mod::PolySpectrumLines(code, savedCurve(), a, charge);
    if (lines.status != Mod::LayoutStatus::Ok) {
        vb::MsgBox("File write error", vb::vbExclamation);
        return;
    }
    Mod::ReplaceStage stage = Mod::ReplaceStage::None;
    // ReplaceFile returns an empty text on success; stage only picks which message is shown.
    if (!Mod::ReplaceFile(path, lines.lines, &stage).empty())
        vb::MsgBox(stage == Mod::ReplaceStage::Open ? "File Open Error" : "File write error", vb::vbExclamation);
}

void PolyCoefsBase::Command1_Click() {
    if (!ReadCoefs()) return;
    const int at = Combo1.ListIndex();
    if (at < 0) return;
    // Turns the list row into the element number: row 0 is element 1 in the viewer's list, which
    // starts at entry 1, and 0 in the fit window's.
    const int k = fit_ ? at : at + 1;
    if (Mod::GeoName.empty()) {
        vb::MsgBox("Open the geometry to correct in the geometry editor first", vb::vbExclamation);
        return;
    }
    // The editors are opened again on their geometry: unsaved edits are asked about first.
    if (!Mod::GeoUnsaved.empty() &&
        vb::MsgBox("Geometry unsaved. Continuing will lose changes", vb::vbOKCancel, "Are you Sure?") != vb::vbOK)
        return;
    // The user has agreed to lose the edits, so the mark goes before the editor is opened again on
    // the same geometry.
    Mod::GeoUnsaved.clear();
    GeometryWindows::OpenEditor(Mod::GeoName);
    // Opening may not succeed. Without this test, and the one for Geometry2Form below, forms::the
    // would load an empty editor and the values would go into it.
    if (!forms::isLoaded<Geometry1Form>()) return;
    GeometryWindows::ShowGeometry2();
    if (!forms::isLoaded<Geometry2Form>()) return;
    const vb::Array<float>& c = coefficients();
    // Only a0 to a3 are sent, as the correction is a cubic; a fourth-order coefficient is left
    // behind.
    std::array<float, 4> a{};
    for (int i = 0; i < 4; ++i) a[static_cast<std::size_t>(i)] = c.dimensioned() && i <= c.UBound() ? c(i) : 0.0f;
    Geometry2Form& g = forms::the<Geometry2Form>();
    // The editor's list is indexed by element number, and a number beyond its end leaves the
    // selection as it was.
    if (k < g.Combo1.ListCount()) g.Combo1.setListIndex(k);
    g.Check3(0).setValue(1);
    // The frame switches the correction on and shows the boxes whose changes it stores.
    std::int16_t index = 0, button = 1, shift = 0;
    float x = 0, y = 0;
    g.Check3_MouseUp(index, button, shift, x, y);
    // Shifted by one because box 0 is the cutoff, not a coefficient: a0 goes to Text1(1) and a3 to
    // Text1(4). The cutoff is not changed here.
    for (int i = 0; i < 4; ++i) g.Text1(i + 1).setText(Mod::ChannelText(a[static_cast<std::size_t>(i)]));
    // The coefficients also go straight to the geometry, and the caption is marked unsaved only
    // when that call reports success.
    if (Mod::SendMSCorrection(k, a)) Mod::SetGeometryCaption("(Unsaved)");
}

// The base constructor has already hooked Change, so the text set here goes through Text1_Change
// and overwrites a0 in Mod::PolyCoef. Polyfit::Command1_Click loads this window first for that
// reason.
PolyCoefs::PolyCoefs() : PolyCoefsBase("PolyCoefs", false) {
    // The first box's text counts as a0 from the start.
    Text1(0).setText("200");
}

bool PolyCoefs::ReadCoefs() {
    // Only checks, and stores nothing, since Text1_Change has kept the array up to date. A blank
    // box counts as not numeric, and the first bad box stops the check.
    for (int i = 0; i < 5; ++i) {
        if (vb::IsNumeric(Text1(i).Text())) continue;
        vb::MsgBox("Some coefficients are blank. Please enter values", vb::vbOKOnly, "PolyCoefs - illegal input");
        return false;
    }
    return true;
}

void PolyCoefs::Command3_Click() {
    if (!ReadCoefs()) return;
    const bool viewer = forms::isLoaded<Plotspectra>();
    if (viewer) pulse(forms::the<Plotspectra>().Check1);
    // Apply returns from a pile-up estimate to the polynomial; left true, savedCurve would go on
    // giving the estimate. This and the lines below also run with the viewer closed, so the curve
    // is marked as shown for when it opens.
    Mod::PolyFitFixed = false;
    Mod::SpectraStyles(kViewerPolySlot).Shown = true;
    Mod::PolyFitName = "Poly-Fit";
    if (viewer) redrawViewer();
}

vb::Array<float> PolyCoefs::savedCurve() const {
    // After a pile-up estimate the estimate itself; else the polynomial at every channel.
    return Mod::PolyFitFixed ? Mod::PolyFitCurve : Mod::PolyCurveValues(Mod::PolyCoef);
}

PolyCoefs_Fit::PolyCoefs_Fit() : PolyCoefsBase("PolyCoefs_Fit", true) {}

// No coefficients are read here: Text1_Change has already put them in Mod::FitPolyCoef, and this
// only marks the curve as shown and redraws an open plot.
void PolyCoefs_Fit::Command3_Click() {
    const bool plot = forms::isLoaded<plotfit>();
    if (plot) pulse(forms::the<plotfit>().Check1);
    Mod::FitStyles(kFitPolySlot).Shown = true;
    if (plot) forms::the<plotfit>().GraphUpdate();
}

vb::Array<float> PolyCoefs_Fit::savedCurve() const {
    // There is no pile-up case, because the fit plot's dialog offers no such order.
    return Mod::PolyCurveValues(Mod::FitPolyCoef);
}

// ---------------------------------------------------------------- fits

PolyfitBase::PolyfitBase(const char* name, int sources, int orders) : Form(name, /*mdiChild=*/true) {
    setCaption("Polynomial Fit");
    Frame1.setCaption("File");
    const float rowH = 285;
    Frame1.Move(120, 120, 3600, 300 + rowH * static_cast<float>(sources));
    for (int i = 0; i < sources; ++i) {
        forms::OptionButton& o = Option1.add(i);
        o.setCaption("");
        o.Move(120, 260 + rowH * static_cast<float>(i), 3360, 270);
    }
    Frame2.setCaption("Order");
    Frame2.Move(3840, 120, 1560, 300 + rowH * static_cast<float>(orders));
    // The index is the degree, except that 5 stands for the pile-up estimate. Polyfit_Fit asks for
    // five orders and so stops at "Fourth".
    const char* names[] = {"Zeroth", "First", "Second", "Third", "Fourth", "Pile-Up"};
    for (int i = 0; i < orders; ++i) {
        forms::OptionButton& o = Option2.add(i);
        o.setCaption(names[i]);
        o.Move(120, 260 + rowH * static_cast<float>(i), 1320, 270);
    }
    // The row below the taller of the two frames: seven sources give 120 + 2295 + 120 = 2535,
    // thirteen give 4245. The derived constructor places its own controls from top_.
    top_ = 120 + std::max(300 + rowH * static_cast<float>(sources), 300 + rowH * static_cast<float>(orders)) + 120;
    for (int k = 0; k < 6; ++k) {
        forms::CheckBox& c = Check1.add(k);
        c.setCaption("ROI " + std::to_string(k));
        c.Move(120 + 900.0f * static_cast<float>(k), top_, 860, 270);
    }
    Command1.setCaption("Make Fit");
    Command1.Move(4200, top_ + 400, 1200, 375);
    Move(0, 0, 5640, top_ + 1320);
}

int PolyfitBase::SourceOption() const {
    for (int i = 0; i < Option1.Count(); ++i)
        if (Option1(i).Value()) return i;
    // No source chosen gives -1, so callers must not use the result as an index unchecked.
    return -1;
}

int PolyfitBase::OrderOption() const {
    for (int i = 0; i < Option2.Count(); ++i)
        if (Option2(i).Value()) return i;
    // With nothing chosen the order is third, the same one both Form_Load methods select.
    return 3;
}

void PolyfitBase::EnableSource(int i, const std::string& caption) {
    // Also reached from other windows through polyfitLinks, so an entry outside the list is
    // ignored. The option becomes available but is not selected.
    if (i < 0 || i >= Option1.Count()) return;
    Option1(i).setCaption(caption);
    Option1(i).setEnabled(true);
}

bool PolyfitBase::gather(const vb::Array<std::int16_t>& bounds, const Mod::PolySource& source,
                         std::vector<std::pair<double, double>>& points) {
    // Turns the six boxes into flags for GatherRoIPoints, which fills points. On false the user
    // has had a message, and callers return before they change any coefficient.
    std::array<bool, 6> ticked{};
    for (int k = 0; k < 6; ++k) ticked[static_cast<std::size_t>(k)] = Check1(k).Value() != 0;
    switch (Mod::GatherRoIPoints(bounds, ticked, source, points)) {
        case Mod::PointsStatus::NoRoI:
            vb::MsgBox("Select at least one ROI", vb::vbExclamation, "Oops");
            return false;
        case Mod::PointsStatus::TooMany:
            vb::MsgBox("Too many points in the ticked RoIs", vb::vbExclamation, "Oops");
            return false;
        default:
            return true;
    }
}

Polyfit::Polyfit() : PolyfitBase("Polyfit", 7, 6) {
    Frame3.setCaption("Pile-Up Calculation");
    // Folded to its caption at first; Option2_Click opens it to 1245 for the pile-up order.
    Frame3.Move(120, top_ + 400, 3960, 285);
    Label3.setCaption("LLD");
    Label3.Move(120, 300, 2400, 255);
    Text3.setText("0");
    Text3.setToolTipText("Low Level Discrimination Setting");
    Text3.Move(2640, 270, 1200, 285);
    Label2.setCaption("Factor                      *E-6");
    Label2.Move(120, 600, 2400, 255);
    Text2.setText("");
    Text2.setToolTipText("A fudge factor - 1.2 works for Halvard Data!");
    Text2.Move(2640, 570, 1200, 285);
    Label1.setCaption("LiveTime                   s");
    Label1.Move(120, 900, 2400, 255);
    Text1.setText("");
    Text1.setToolTipText("Live Collection Time");
    Text1.Move(2640, 870, 1200, 285);
    // The height, 2535 + 400 + 1245 + 600 = 4780, already allows for the opened frame, so the
    // window need not grow with it.
    Move(0, 0, 5640, top_ + 400 + 1245 + 600);
    for (int i = 0; i < 6; ++i) Option2(i).Click = [this, i] { Option2_Click(i); };
    Command1.Click = [this] { Command1_Click(); };
    Load = [this] { Form_Load(); };
    // The link set in Form_Load captures this, so it must be dropped on closing, or a later call
    // would reach a window that is gone.
    Unloaded = [](int&) { Mod::polyfitLinks().EnableSource = nullptr; };
}

void Polyfit::RefreshSources() {
    const int chosen = SourceOption();
    // All options are switched off first and only the sources present now are switched on again,
    // so a spectrum that has gone doesn't linger.
    for (int i = 0; i < 7; ++i) {
        Option1(i).setEnabled(false);
        Option1(i).setCaption("");
    }
    // An empty caption means there is no such spectrum, and its option stays disabled.
    for (int i = 0; i < Mod::kMathSpectra; ++i) {
        const std::string caption = Mod::ViewerSourceCaption(i);
        if (!caption.empty()) EnableSource(i, caption);
    }
    // The array's dimension is tested before it is indexed; the File Math curve is offered only
    // while it is shown.
    if (Mod::SpectraStyles.dimensioned() && Mod::SpectraStyles(kViewerMathSlot).Shown)
        EnableSource(Mod::kViewerFileMathOption, Mod::FileMathName);
    // The choice stays while its source is there.
    if (chosen >= 0 && chosen < Option1.Count() && !Option1(chosen).Enabled())
        Option1(0).setValue(true);
}

void Polyfit::Form_Load() {
    RefreshSources();
    Option1(0).setValue(true);
    Option2(3).setValue(true);
    // Lets another window offer a new source while this one is open, without a full refresh.
    Mod::polyfitLinks().EnableSource = [this](int entry, const std::string& caption) {
        EnableSource(entry, caption);
    };
    // Called directly to bring the pile-up fields in line with the order: with third selected they
    // are hidden and the frame is folded.
    Option2_Click(OrderOption());
}

void Polyfit::Option2_Click(int Index) {
    // Both the index and the button's value are tested, so a click that leaves the pile-up order
    // unselected folds the frame.
    const bool pile = Index == 5 && Option2(5).Value();
    Frame3.setHeight(pile ? 1245 : 285);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&Text1, &Text2, &Text3, &Label1, &Label2, &Label3})
        c->setVisible(pile);
    if (!pile) return;
    // Defaults go only into empty boxes, so values the user typed survive a change of order.
    if (Text2.Text().empty()) Text2.setText("1.2");
    const int f = SourceOption();
    // The File Math curve is not one of the spectra, so it gives no live time to fill in.
    if (Text1.Text().empty() && f != Mod::kViewerFileMathOption) {
        const Mod::SpecViewRec* r = Mod::MathSpectrum(f);
        if (r) Text1.setText(vb::Str(r->LiveTime));
    }
}

void Polyfit::Command1_Click() {
    const int f = SourceOption();
    const int d = OrderOption();
    // Pile-up needs no ticked RoI and no coefficients, so it branches off before the points are
    // gathered.
    if (d == 5) {
        pileUp();
        return;
    }
    std::vector<std::pair<double, double>> points;
    const Mod::PolySource source = Mod::ViewerPolySource(f);
    if (!gather(Mod::RoIChannels, source, points)) return;
    const std::array<float, 6> a = Mod::FitCoefficients(points, d);
    // ReDim drops the old contents, which is harmless as all six values are assigned below.
    if (!Mod::PolyCoef.dimensioned() || Mod::PolyCoef.UBound() < 5) Mod::PolyCoef.ReDim(0, 5);
    // Charge and scale of the source are kept with the curve, and set before Apply redraws it.
    Mod::PolyFitCharge = source.Charge;
    Mod::PolyFitScale = source.Scale;
    // Loaded first: its load sets the first box, which would overwrite a0.
    PolyCoefs& coefs = forms::the<PolyCoefs>();
    for (int i = 0; i <= 5; ++i) Mod::PolyCoef(i) = a[static_cast<std::size_t>(i)];
    // Each setText runs Text1_Change, which writes the coefficient back from its text. Boxes and
    // array therefore agree when Apply checks them.
    for (int i = 0; i < 5; ++i) coefs.Text1(i).setText(vb::Str(Mod::PolyCoef(i)));
    coefs.Command3_Click();
    finish();
}

void Polyfit::pileUp() {
    const Mod::PolySource source = Mod::ViewerPolySource(SourceOption());
    // The texts go in as LLD, factor and live time, the reverse of the boxes' numbering. On
    // failure the curve shown before is left untouched.
    Mod::PileUpResult r = Mod::PileUpFromTexts(source, Text3.Text(), Text2.Text(), Text1.Text());
    if (r.status != Mod::PileUpStatus::Ok) {
        vb::MsgBox(Mod::PileUpMessage(r.status), vb::vbOKOnly, "Pile-Up Failed");
        return;
    }
    // Marks the curve as fixed values instead of a polynomial, so Save writes the estimate until
    // Apply is used again.
    Mod::PolyFitFixed = true;
    Mod::PolyFitCurve = std::move(r.curve);
    Mod::PolyFitCharge = source.Charge;
    Mod::SpectraStyles(kViewerPolySlot).Shown = true;
    Mod::PolyFitName = "Pile-Up";
    if (forms::isLoaded<Plotspectra>()) redrawViewer();
    finish();
}

void Polyfit::finish() {
    // The curve is an operand of the arithmetic and enters the RoI sums.
    if (forms::isLoaded<FileMath>()) {
        FileMath& m = forms::the<FileMath>();
        polyOperand(m.Option1(Mod::kMathPolyFit), m.Option3(Mod::kMathPolyFit));
    }
    // Runs after both kinds of fit, and even when no File Math window is open.
    RecomputeTickedROIs();
}

// Six spectra take two options each, measured and fitted, which leaves one of the thirteen for the
// File Math curve.
Polyfit_Fit::Polyfit_Fit() : PolyfitBase("Polyfit_Fit", 13, 5) {
    Command1.Click = [this] { Command1_Click(); };
    Load = [this] { Form_Load(); };
}

void Polyfit_Fit::RefreshSources() {
    const int chosen = SourceOption();
    for (int i = 0; i < 13; ++i) {
        Option1(i).setEnabled(false);
        Option1(i).setCaption("");
    }
    // The fit plot's spectra, which it read for the associations of the sample shown.
    const int n = std::min<int>(Mod::NSpec, 6);
    // Spectrum j owns options 2j and 2j + 1, so j = 2 fills 4 with "expt" and 5 with "fit". The
    // limit of six keeps the pairs within 0 to 11.
    for (int j = 0; j < n && Mod::FitSpectra.dimensioned() && j <= Mod::FitSpectra.UBound(); ++j) {
        // A spectrum the engine has not fitted is named by its data file: the fitted file's
        // name would name a file that is not there.
        const Mod::FitSpectrumRec& r = Mod::FitSpectra(j);
        EnableSource(2 * j, (r.DataOnly && !r.DataLabel.empty() ? r.DataLabel : r.FileName) + " expt");
        // A spectrum the engine has not fitted has no fit to take.
        if (!Mod::FitSpectra(j).DataOnly)
            EnableSource(2 * j + 1, Mod::FitSpectra(j).FileName + " fit");
    }
    if (Mod::FitStyles.dimensioned() && Mod::FitStyles(kFitMathSlot).Shown)
        EnableSource(Mod::kFitFileMathOption, Mod::FitFileMathName);
    // If the chosen source has gone, the choice falls back to the first option.
    if (chosen >= 0 && chosen < Option1.Count() && !Option1(chosen).Enabled())
        Option1(0).setValue(true);
}

void Polyfit_Fit::Form_Load() {
    RefreshSources();
    Option1(0).setValue(true);
    Option2(3).setValue(true);
}

void Polyfit_Fit::Command1_Click() {
    const Mod::PolySource source = Mod::FitPolySource(SourceOption());
    // Follows the same order as the viewer's fit, but on the fit plot's own RoI bounds,
    // coefficients, charge and scale, so neither fit disturbs the other.
    std::vector<std::pair<double, double>> points;
    if (!gather(Mod::FitRoIChannels, source, points)) return;
    const std::array<float, 6> a = Mod::FitCoefficients(points, OrderOption());
    if (!Mod::FitPolyCoef.dimensioned() || Mod::FitPolyCoef.UBound() < 5) Mod::FitPolyCoef.ReDim(0, 5);
    Mod::FitPolyFitCharge = source.Charge;
    Mod::FitPolyFitScale = source.Scale;
    // Fetched before the array is filled, so that anything its loading does to the coefficients is
    // overwritten by the fit.
    PolyCoefs_Fit& coefs = forms::the<PolyCoefs_Fit>();
    for (int i = 0; i <= 5; ++i) Mod::FitPolyCoef(i) = a[static_cast<std::size_t>(i)];
    for (int i = 0; i < 5; ++i) coefs.Text1(i).setText(vb::Str(Mod::FitPolyCoef(i)));
    // Apply marks the curve as shown and redraws the fit plot, if open, before the windows that
    // use the curve are updated below.
    coefs.Command3_Click();
    if (forms::isLoaded<FileMath_Fit>()) {
        FileMath_Fit& m = forms::the<FileMath_Fit>();
        polyOperand(m.Option1(13), m.Option3(13));
    }
    if (forms::isLoaded<ROIfit>()) {
        ROIfit& r = forms::the<ROIfit>();
        // Each RoI switched on is worked out again with the new curve through its even-numbered
        // entry, for example 6 for RoI 3.
        for (int k = 0; k < 6; ++k)
            if (Mod::FitRoIOn.dimensioned() && Mod::FitRoIOn(k) != 0) r.Text4Change(2 * k);
    }
}

namespace ToolsWindows {

void ShowPolyfit() {
    // Show follows forms::the, which loads the window when needed, so asking again for an open one
    // brings up the same window with its entries.
    forms::the<Polyfit>().Show();
}

void ShowPolyCoefs() {
    forms::the<PolyCoefs>().Show();
}

void ShowPolyfitFit() {
    forms::the<Polyfit_Fit>().Show();
}

void ShowPolyCoefsFit() {
    forms::the<PolyCoefs_Fit>().Show();
}

}  // namespace ToolsWindows
