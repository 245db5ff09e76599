// The other-parameters window: the working copy, its controls, the two calculators and the
// save through the editor's writer.

#include "frontend/geometry/windows/geometry3.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "frontend/forms/dialogs.hpp"
#include "frontend/geometry/data_file_checks.hpp"
#include "frontend/geometry/geo_text.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_syntax.hpp"
#include "frontend/geometry/geometry_writer.hpp"
#include "frontend/main/mod_numeric.hpp"
#include "frontend/geometry/windows/box_text.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/run/windows/window_place.hpp"

namespace {

// The window holds the right-hand calculators whole, the thin-film one at the bottom too.
constexpr float kWidth = 6750, kHeight = 6660;

using GeometryWindows::numText;
using GeometryWindows::setQuietly;

// The keyboard to a box a user can reach; a box that cannot take it keeps things as they are.
void giveFocus(forms::TextBox& box) {
    if (box.Visible() && box.acceptsInput()) box.SetFocus();
}

// Background of a variation box whose text has been typed but not yet entered; enterVariation
// turns it white again.
constexpr forms::Color kPending = vb::RGB(255, 192, 128);
constexpr forms::Color kWindow = vb::RGB(255, 255, 255);
constexpr forms::Color kRed = vb::RGB(255, 0, 0);

const char* const kTipVariation =
    "If variation is non-zero,  extra parameters are written in the geo file";
const char* const kTipFlag =
    "If variation is non-zero,  a command is included in the geo file that overrides the "
    "setting in QVR.TCN";
const char* const kTipLinear =
    "Detector resolution =FWHM+g*E where FWHM is set in the main screen,  E is detected energy "
    "(keV) and g is set here";
const char* const kTipEffiFile =
    "File with efficiency as function of energy;  2cols: Energy (keV), efficiency (%)";
const char* const kTitleSave = "Geometry3.Command1 (Save)";

}  // namespace

namespace GeometryWindows {

// The one instance is made at the first call and handed out by reference, so a spectrum table set
// here by a caller is the one Form_Load reads.
Geometry3Seams& geometry3Seams() {
    static Geometry3Seams s;
    return s;
}

void ShowGeometry3() {
    // An open window is closed first, so the load runs again and takes a new working copy of the
    // current geometry.
    forms::Unload<Geometry3Form>();
    Geometry3Form& f = forms::the<Geometry3Form>();
    // syncCalculator unloads the window when the calculator asks for it, also during the load, so
    // there may be nothing left to show.
    if (!forms::isLoaded<Geometry3Form>()) return;
    f.Show();
    f.setWindowState(0);
}

void InstallGeometry3() {
    Companions& c = companions();
    c.showGeometry3 = ShowGeometry3;
    // The earlier handler is kept by value and called first, so installing this window adds to the
    // chain instead of replacing it. With exitOnly set, this window stays open.
    auto previous = c.unloadCompanions;
    c.unloadCompanions = [previous](bool exitOnly) {
        if (previous) previous(exitOnly);
        if (!exitOnly) forms::Unload<Geometry3Form>();
    };
}

}  // namespace GeometryWindows

Geometry3Form::Geometry3Form()
    : Form("Geometry3", true),
      Text2(FrameVar, "Text2",
            [this](forms::Container& c, const std::string& n) {
                // An element goes into the frame nextParent_ points to, or into the array's own
                // frame when it is null. This lets one array span several frames: Text5(0) sits in
                // FrameNDP and Text5(2) in FrameExit.
                return std::make_unique<forms::TextBox>(nextParent_ ? *nextParent_ : c, n);
            }),
      Label10(FrameVar, "Label10",
              [this](forms::Container& c, const std::string& n) {
                  return std::make_unique<forms::Label>(nextParent_ ? *nextParent_ : c, n);
              }),
      Text5(FrameNDP, "Text5",
            [this](forms::Container& c, const std::string& n) {
                return std::make_unique<forms::TextBox>(nextParent_ ? *nextParent_ : c, n);
            }),
      Label16(FrameNDP, "Label16", [this](forms::Container& c, const std::string& n) {
          return std::make_unique<forms::Label>(nextParent_ ? *nextParent_ : c, n);
      }) {
    setCaption("Geometry: other parameters & functions");
    Text2.onLoad([this](forms::TextBox& b) {
        b.Change = [this, &b] {
            // A change while the box is disabled is not typing, so it does not get the pending
            // colour.
            if (b.Enabled()) b.setBackColor(kPending);
        };
        b.KeyPress = [this, &b](int& key) { Text2_KeyPress(b.Index(), key); };
        // A variation typed is taken however the box is left, not only by Return.
        b.LostFocus = [this, &b] {
            // The focus can also be lost while the window closes, hence the isLoaded test. The
            // false argument skips a box whose text was not changed.
            if (b.Enabled() && isLoaded()) enterVariation(b.Index(), false);
        };
    });
    Label10.onLoad([this](forms::Label& l) { l.Click = [this, &l] { Label10_Click(l.Index()); }; });
    Text5.onLoad([this](forms::TextBox& b) {
        b.Change = [this, &b] {
            const int i = b.Index();
            // The two NDP numbers reach the working copy at each change. Boxes 2 and 3 are the
            // tilts and start a calculation, while box 4 is its result and does nothing here.
            if (i == 0) work.NDPBackA = static_cast<float>(vb::Val(b.Text()));
            if (i == 1) work.NDPBackB = static_cast<float>(vb::Val(b.Text()));
            if ((i == 2 || i == 3) && b.Enabled()) {
                const int caret = b.SelStart();
                exitAngleChange();
                // The caret back where it was, and the box keeps the keyboard.
                b.setSelStart(std::min<int>(caret, static_cast<int>(b.Text().size())));
                if (!loading_) giveFocus(b);
            }
        };
    });
    Label16.onLoad([this](forms::Label& l) { l.Click = [this] { Label16_Click(); }; });
    Text1.onLoad([this](forms::TextBox& b) {
        b.Change = [this, &b] {
            if (!b.Enabled()) return;
            const int i = b.Index();
            // The mark and the text left of the caret are taken before calc.Edit, since
            // syncCalculator may then rewrite this very box.
            const bool fixed = calc.fixed[static_cast<std::size_t>(i)];
            const std::string text = b.Text();
            const std::string left = text.substr(
                0, std::min<std::size_t>(static_cast<std::size_t>(b.SelStart()), text.size()));
            calc.text[i] = text;
            calc.Edit(i);
            syncCalculator();
            // syncCalculator may just have unloaded the form, so the box is not touched again in
            // that case.
            if (fixed || calc.closeRequested || !isLoaded()) return;
            // The box edited keeps the keyboard, its caret after the text that was left of it.
            giveFocus(b);
            const std::string now = b.Text();
            // The caret is found again by its left-hand text. With the caret after "12" and the
            // box rewritten as "12.00", the match at 0 puts it at 2; if it became "3.5" there is
            // no match, and the smaller of 2 and 3 gives 2.
            const std::size_t at = left.empty() ? std::string::npos : now.find(left);
            const std::size_t caret =
                at == std::string::npos ? std::min(left.size(), now.size()) : at + left.size();
            b.setSelStart(static_cast<int>(caret));
        };
        b.KeyPress = [this, &b](int& key) {
            const int i = b.Index();
            // Setting key to 0 swallows the keystroke, so a character the calculator refuses does
            // not reach the box.
            if (!calc.KeyAllowed(i, key)) {
                key = 0;
                return;
            }
            if (key == 13) {
                key = 0;
                calc.ReturnKey();
                syncCalculator();
                if (calc.closeRequested || !isLoaded()) return;
                // Every box rewritten, each with its caret at the end; the keyboard stays.
                for (int k = 0; k < 5; ++k)
                    Text1(k).setSelStart(static_cast<int>(Text1(k).Text().size()));
                giveFocus(b);
            }
        };
    });
    Label8.onLoad([this](forms::Label& l) {
        l.Click = [this, &l] {
            calc.FixClick(l.Index());
            syncCalculator();
        };
        l.MouseDown = [this, &l](int button, int, float, float) {
            // The switch between radius and diameter has a meaning only for the first label and a
            // circular detector; for a rectangle that row holds a side.
            if (l.Index() != 0 || button != forms::vbRightButton || !calc.circular) return;
            calc.RadiusSwitch();
            syncCalculator();
        };
    });
    Command1.onLoad(
        [this](forms::CommandButton& b) { b.Click = [this, &b] { Command1_Click(b.Index()); }; });
    // The array handlers above are registered before this call, because buildLayout adds the
    // elements that they wire.
    buildLayout();

    // The calculator reports through this callback, which leaves the message box to the window.
    calc.message = [](const std::string& m, const std::string& t) {
        vb::MsgBox(m, vb::vbOKOnly, t);
    };
    Check4.Click = [this] { Check4_Click(); };
    Check3.Click = [this] {
        // The handler both stores the flag and shows the depth box, so Form_Load gets the box
        // shown just by setting the check.
        work.ActiveGiven = vb::CBoolInt(Check3.Value() == 1);
        Text4.setVisible(Check3.Value() == 1);
    };
    Text4.Change = [this] {
        // Red stays while the text is not a number, although Val still stores its leading part:
        // "12x" stores 12 and remains red. Return then writes the stored number back, and the
        // Change it raises turns the box white.
        Text4.setBackColor(kRed);
        work.ActiveThickness = static_cast<float>(vb::Val(Text4.Text()));
        if (vb::IsNumeric(Text4.Text())) Text4.setBackColor(kWindow);
    };
    Text4.KeyPress = [this](int& key) {
        if (key != 13) return;
        key = 0;
        Text4.setText(numText(work.ActiveThickness));
    };
    Text3.KeyPress = [this](int& key) { Text3_KeyPress(key); };
    Command2.Click = [this] { Command2_Click(); };
    FrameNDP.Click = [this] { FrameNDP_Click(); };
    Combo1.Click = [this] { Combo1_Click(); };
    Check1.Click = [this] { Check1_Click(); };
    Label7.Click = [this] {
        calc.ShapeSwitch();
        shapeLayout();
        syncCalculator();
    };
    // One handler serves both the note and the frame around it, so a click on either changes the
    // number of figures; the left button is passed as true.
    auto figures = [this](int button, int, float, float) {
        calc.FiguresClick(button == forms::vbLeftButton);
        showFigures();
        syncCalculator();
    };
    Label5.MouseDown = figures;
    FrameSolid.MouseDown = figures;

    Load = [this] { Form_Load(); };
    Unloaded = [this](int&) { Form_Unload(); };
}

// These captions are also the state that Label10_Click reads to find the next setting, so the
// texts here and there must stay the same.
std::string Geometry3Form::FlagVarCap(int flag) {
    switch (flag) {
        case 0:
            return "OFF";
        case 1:
            return "ON";
        case -1:
            return "N/A";
        default:
            return "";
    }
}

void Geometry3Form::buildLayout() {
    Move(0, 0, kWidth, kHeight);
    auto place = [](forms::Control& c, float l, float t, float w, float h) { c.Move(l, t, w, h); };

    FrameVar.setCaption("Geometry File Variation");
    FrameVar.setToolTipText(
        "Various parameters can be varied,  including overriding QVR.TCN. See QVR9 Manual "
        "section 5.12.2");
    place(FrameVar, 60, 0, 3200, 3300);
    LabelValue.setCaption("Value");
    place(LabelValue, 1500, 220, 800, 220);
    LabelVariation.setCaption("Variation");
    place(LabelVariation, 2350, 220, 780, 220);
    const char* rows[] = {
        "Beam energy", "Scattering angle", "Incidence angle", "Exit angle", "FWHM", "Charge",
        "Quad",        "Conversion gain",  "Offset"};
    // Set before the first add, since the factories of Text2 and Label10 read it while making an
    // element.
    nextParent_ = &FrameVar;
    for (int i = 0; i < 9; ++i) {
        // Rows are 280 apart, so row 4 starts at 470 + 1120 = 1590. Rows 0 to 4 get a text box for
        // the variation and rows 5 to 8 a label to click, each with its row number as index.
        const float top = 470 + 280.0f * i;
        forms::Label& r = Label9.add(i);
        r.setCaption(rows[i]);
        r.setToolTipText(i < 5 ? kTipVariation : kTipFlag);
        place(r, 100, top + 30, 1400, 220);
        forms::Label& v = Label12.add(i);
        place(v, 1500, top + 30, 820, 220);
        if (i < 5) {
            forms::TextBox& t = Text2.add(i);
            t.setToolTipText(kTipVariation);
            place(t, 2350, top, 780, 270);
        } else {
            forms::Label& f = Label10.add(i);
            f.setCaption("N/A");
            f.setToolTipText(kTipFlag);
            f.setBorderStyle(1);
            f.setAlignment(2);
            place(f, 2350, top + 15, 780, 240);
        }
    }
    place(Label13, 100, 3020, 2900, 220);

    FrameLin.setCaption("FWHM linear term");
    FrameLin.setToolTipText(kTipLinear);
    place(FrameLin, 60, 3330, 3200, 760);
    LabelLinear.setCaption("Linear Term:");
    LabelLinear.setToolTipText(kTipLinear);
    place(LabelLinear, 100, 280, 1300, 220);
    nextParent_ = &FrameLin;
    // Index 6 holds the linear term itself and stands in the value column; index 5 holds its
    // variation and stands to the right, in line with the variations above.
    for (int i : {6, 5}) {
        forms::TextBox& t = Text2.add(i);
        t.setToolTipText(kTipLinear);
        place(t, i == 6 ? 1500 : 2350, 250, i == 6 ? 800 : 780, 270);
    }
    place(Label14, 100, 520, 2900, 220);

    FrameDet.setCaption("Detector; QVR9:5.11");
    FrameDet.setToolTipText(
        "Can give energy dependent detector efficiency,  and partially depleted detector");
    place(FrameDet, 60, 4120, 3200, 1440);
    Check4.setCaption("Detector Efficiency");
    Check4.setToolTipText("Check to introduce command for detector efficiency");
    place(Check4, 100, 250, 2000, 255);
    Command2.setCaption("Browse");
    Command2.setToolTipText(kTipEffiFile);
    place(Command2, 2150, 220, 950, 300);
    Text3.setToolTipText(kTipEffiFile);
    place(Text3, 100, 560, 3000, 285);
    Check3.setCaption("Partially Depleted Detector");
    Check3.setToolTipText("Check to introduce command for partially depleted detector");
    place(Check3, 100, 880, 3000, 255);
    Text4.setToolTipText("Enter depletion depth in TFU of Si detector");
    place(Text4, 400, 1130, 1200, 285);

    // The index carries the meaning: Command1_Click takes 0 as cancel and any other as save.
    Command1.add(1).setCaption("Save and Exit");
    Command1(1).setToolTipText(
        "Save changes in existing Geo file and exit (cannot change name, sorry!)");
    place(Command1(1), 60, 5660, 1600, 400);
    Command1.add(0).setCaption("Cancel");
    Command1(0).setToolTipText("Abandon changes and exit");
    place(Command1(0), 1760, 5660, 1200, 400);

    FrameSolid.setCaption("Solid Angle Calculator");
    FrameSolid.setToolTipText(
        "Detector solid angle in milli-steradians depends on detector size and distance from "
        "the sample");
    place(FrameSolid, 3330, 0, 3120, 2700);
    const char* caps[] = {"Radius", "Height", "Area (mm2)", "Distance ", "Solid Angle (msr)"};
    const char* tips[] = {
        "Radius or diameter in mm (right click to select) of detector aperture. Click to fix.",
        "Height in mm of detector aperture  projected onto the detector surface. Click to fix.",
        "Area of the projection onto the detector surface of the detector aperture ",
        "Distance between sample and detector surface (mm). Click to fix.",
        "millisteradians:  underestimated for detectors > 50msr.  Click to fix."};
    for (int i = 0; i < 5; ++i) {
        forms::Label& l = Label8.add(i);
        l.setCaption(caps[i]);
        l.setToolTipText(tips[i]);
        forms::TextBox& t = Text1.add(i);
        const float top = 255 + 300.0f * i;
        place(l, 120, top + 15, 1550, 220);
        place(t, 1700, top, 1300, 285);
    }
    Label7.setCaption("Circular Detector");
    Label7.setToolTipText("Click to switch between rectangular or circular detectors");
    Label7.setBorderStyle(1);
    place(Label7, 120, 1780, 2000, 270);
    Label5.setCaption(
        "NB:  linear approx for small detectors over- estimates solid angle for large detectors");
    Label5.setWordWrap(true);
    place(Label5, 120, 2070, 2900, 600);
    Label1.setToolTipText("Recursion stack value (debug only)");
    place(Label1, 2400, 1800, 500, 220);

    FrameExit.setCaption("Exit Angle Calculator");
    place(FrameExit, 3330, 2740, 3120, 1080);
    Label3.add(0);
    place(Label3(0), 120, 800, 2900, 220);

    FrameNDP.setCaption("NDP background");
    place(FrameNDP, 3330, 3860, 1420, 900);
    nextParent_ = &FrameNDP;
    const char* ndpTips[] = {
        "Pre-exponent of NDP background:  see QVR Manual 5.4.7,  and use NDPflags in TCN",
        "Exponent of NDP background:  see QVR Manual 5.4.7,  and use NDPflags in TCN"};
    for (int i = 0; i < 2; ++i) {
        forms::Label& l = Label16.add(i);
        l.setCaption(i == 0 ? "a" : "k");
        l.setToolTipText(ndpTips[i]);
        place(l, 100, 270 + 320.0f * i, 200, 220);
        forms::TextBox& t = Text5.add(i);
        t.setToolTipText(ndpTips[i]);
        place(t, 330, 240 + 320.0f * i, 1000, 285);
    }
    // From here the same two arrays continue in another frame, with indexes 2 to 4. The column is
    // i - 2, so index 4 lands at 120 + 1960 = 2080.
    nextParent_ = &FrameExit;
    const char* exitCaps[] = {"PHI tilt", "TH tilt", "Exit"};
    const char* exitTips[] = {
        "Angle to normal in direction of a Cornell detector",
        "Angle to normal in direction of an IBM detector",
        "Resultant angle to normal in the direction of the detector (click to copy to main "
        "screen)"};
    for (int i = 2; i <= 4; ++i) {
        forms::Label& l = Label16.add(i);
        l.setCaption(exitCaps[i - 2]);
        l.setToolTipText(exitTips[i - 2]);
        place(l, 120 + 980.0f * (i - 2), 260, 900, 220);
        forms::TextBox& t = Text5.add(i);
        t.setToolTipText(i < 4 ? "Tilt angle from normal in degrees"
                               : "Resultant tilt angle from normal in degrees");
        place(t, 120 + 980.0f * (i - 2), 480, 900, 285);
    }
    // The designed text runs no calculation: computed now, from an empty tilt, it would write
    // an incidence angle of 0 into the editor before the window has even loaded.
    setQuietly(Text5(2), "0");

    FrameXML.setCaption("XML output ");
    FrameXML.setToolTipText(
        "This is a directive which generates XML output of various types to facilitate "
        "communication with other programs");
    place(FrameXML, 4780, 3860, 1800, 1760);
    // The order of the items is the value stored in XMLOption, 0 to 3, and also the index into
    // xmlTips_.
    for (const char* item : {"(none)", "(data)", "fit", "onlyfit"}) Combo1.AddItem(item);
    place(Combo1, 100, 240, 1450, 315);
    Check1.setCaption("No XML output");
    Check1.setToolTipText(
        "XML is a universal format: QVR can also provide this output format in addition to all "
        "its other outputs");
    place(Check1, 100, 600, 1640, 255);
    nextParent_ = &FrameXML;
    // This note shares the array of the flag labels, but its index lies outside 5 to 8, so a click
    // on it changes no flag.
    forms::Label& note = Label10.add(0);
    note.setCaption("NB: include in ONLY ONE geo file!");
    note.setToolTipText("This potential error is not yet trapped");
    note.setWordWrap(true);
    place(note, 100, 900, 1500, 580);
    // Back to null, so an element added later falls into its array's own frame and not into this
    // one.
    nextParent_ = nullptr;
    place(Label2, 40, 1500, 1740, 220);

    FrameThin.setCaption("Thin Film Thickness Calculator");
    FrameThin.setToolTipText(
        "For now use the calculator in the geo file editor (eg. ERD Foil button)");
    place(FrameThin, 3330, 5660, 3120, 500);
    LabelThin.setCaption("Not implemented yet");
    place(LabelThin, 120, 220, 2800, 220);
}

void Geometry3Form::shapeLayout() {
    Label8(0).setCaption(calc.Caption0());
    Label8(0).setToolTipText(
        "Radius or diameter in mm (right click to select) of detector aperture. Click to fix.");
    // A circle needs one row, set a little lower at 360; a rectangle needs two, at 270 and 570.
    // Each text box sits 15 above its label.
    if (calc.circular) {
        Label7.setCaption("Circular Detector");
        Label8(0).setTop(360);
        Text1(0).setTop(345);
    } else {
        Label7.setCaption("Rectangular Detector");
        Label8(0).setTop(270);
        Text1(0).setTop(255);
    }
    // The rectangle's height takes the row under the width.
    Label8(1).setVisible(!calc.circular);
    Text1(1).setVisible(!calc.circular);
    if (!calc.circular) {
        Label8(1).setTop(570);
        Text1(1).setTop(555);
    }
}

// After a figures click (the load ends with one): the figures, and the tip that says how
// the clicks change them.
void Geometry3Form::showFigures() {
    Label1.setCaption(std::to_string(calc.figures));
    // Str puts a space in front of a number that is not negative, and Trim takes it off so that
    // the figure follows the equals sign.
    const std::string tip =
        "NB: Clicking on the frame will change the number of significant figures after the "
        "decimal point. Leftclick increments, rightclick decrements. SigFigs =" +
        Mod::Trim(vb::Str(static_cast<int>(calc.figures)));
    Label5.setToolTipText(tip);
    Label1.setToolTipText(tip);
}

// Called after the calculator has changed, to bring the controls in line with it. The calculator
// holds the truth; the boxes only show it.
void Geometry3Form::syncCalculator() {
    for (int k = 0; k < 5; ++k) {
        forms::TextBox& b = Text1(k);
        // Written quietly, because a normal change would run calc.Edit again from inside its own
        // update. A box that already shows the right text is left alone.
        if (b.Text() != calc.text[k]) setQuietly(b, calc.text[k]);
        // A box is open only if the calculator allows it and the geometry is not locked, so a
        // recalculation does not undo a lock.
        b.setEnabled(calc.enabled[k] && optionsEnabled_);
        Label8(k).setFontItalic(calc.fixed[k]);
        b.setFontItalic(calc.fixed[k]);
    }
    Label8(0).setCaption(calc.Caption0());
    if (calc.depthShown) Label1.setCaption(std::to_string(*calc.depthShown));
    // Closing comes last, after the final use of the controls. Callers that go on afterwards have
    // to test closeRequested or isLoaded.
    if (calc.closeRequested) Unload();
}

void Geometry3Form::Form_Load() {
    using namespace Mod;
    // While this is set, exitAngleChange writes nothing into the main editor and no box asks for
    // the keyboard.
    loading_ = true;
    // Taken before the controls are filled, because Combo1_Click and Check1_Click set the caption
    // to unsaved. The caption set near the end uses this value, so opening the window does not by
    // itself count as an edit.
    const std::string marker = GeoUnsaved;
    setWidth(kWidth);
    setHeight(kHeight);
    WindowRectRec& place = WindowRect(Win::Geometry3);
    RunWindows::applyPlace(*this, place, false);
    place.Open = true;
    // Edits go to this copy and reach the shared geometry through copyBack, which is why Cancel
    // can just unload. The exit angle calculator is the exception: it writes straight into the
    // main editor's boxes.
    work = Geometry;

    xmlTips_[0] =
        "XML output file will include the data OR data + simulation + fit parameters OR "
        "simulation + fit parameters";
    xmlTips_[1] = "QVR includes only the data in the output file";
    xmlTips_[2] =
        "QVR includes the data, the simulated spectrum, and fit parameters in the output file";
    xmlTips_[3] = "QVR includes only the simulated spectrum and fit parameters in the output file";
    Label3(0).setCaption("(QVR9 Manual 5.8.2)");
    Label3(0).setToolTipText("For general geometry,  see QVR9 Manual section 5.8.2");
    Label2.setCaption("(QVR9 Manual 8.2.7)");
    Label13.setCaption("(QVR9 Manual 7.5)");
    Label13.setToolTipText(
        "You can fit these parameters as well as the depth profile, see: QVR9 Manual section 7.5");
    Label14.setCaption("(QVR9 Manual 5.6)");
    Label14.setToolTipText(kTipLinear);
    Combo1.setToolTipText(
        "XML output file will include only the data OR data + simulation + fit parameters OR "
        "simulation + fit parameters ");

    // The calculator (its figures click included: it changes nothing of the record).
    calc.Load(work.SolidAngle);
    shapeLayout();
    showFigures();
    syncCalculator();

    Combo1.setListIndex(work.XMLOption >= 0 && work.XMLOption <= 3 ? work.XMLOption : -1);
    // Set after the list, so that Check1_Click finds an index above 0 and keeps it. With a stored
    // option of 2 the list stays at 2 and is not moved to 1.
    Check1.setValue(work.XMLOption > 0 ? 1 : 0);

    // The charge of the first spectrum of the sample that uses this geometry.
    float charge = 10;
    {
        // Without a table of the viewer's, the sample's own spectra, which that table shows:
        // else a run's charge never reached this window.
        auto& table = GeometryWindows::geometry3Seams().spectrumTable;
        std::vector<std::pair<std::string, float>> rows;
        if (table) {
            rows = table();
        } else if (CurSample > 0 && CurSample < static_cast<int>(Samples.size())) {
            for (const SpectrumRec& s : Samples[CurSample].Spectra) rows.emplace_back(s.GeoFile, s.Charge);
        }
        int n = 0;
        if (CurSample > 0 && CurSample < static_cast<int>(Samples.size()))
            n = Samples[CurSample].NumSpectra;
        // The count and the rows can come from different sources, so the smaller one is used: 5
        // spectra with 3 rows give 3 passes.
        n = std::min(n, static_cast<int>(rows.size()));
        for (int i = 0; i < n; ++i)
            if (rows[i].first == GeoName) {
                charge = rows[i].second;
                break;
            }
    }
    const float values[9] = {work.Energy, work.ScatAngle, work.IncAngle, work.ExitAngle, work.FWHM,
                             charge,      work.CalQuad,   work.Gain,     work.Offset};
    for (int i = 0; i < 9; ++i) Label12(i).setCaption(numText(values[i]));
    // The order is that of the Text2 indexes. The field lists in enterVariation and
    // HasUnsavedEdits repeat it, so all three must change together.
    const float vars[7] = {work.EnergyVar, work.ScatAngleVar, work.IncAngleVar, work.ExitAngleVar,
                           work.FWHMVarA,  work.FWHMVarB,     work.FWHMb};
    for (int i = 0; i < 7; ++i) setQuietly(Text2(i), numText(vars[i]));

    setQuietly(Text4, numText(work.ActiveThickness));
    // Hidden first; the handler of Check3 shows it again on the next line if the depth is given.
    Text4.setVisible(false);
    if (work.ActiveGiven != 0) Check3.setValue(1);
    const std::int16_t flags[4] = {work.FlagVarCharge, work.FlagVarQuad, work.FlagVarConv,
                                   work.FlagVarOffset};
    for (int i = 0; i < 4; ++i) Label10(5 + i).setCaption(FlagVarCap(flags[i]));

    // Read before the check box is touched, because Check4_Click overwrites work.EffiGiven with
    // each change.
    const bool effi = work.EffiGiven != 0;
    // Going on and then off makes sure that the value changes, so Check4_Click runs and hides the
    // file controls even if the box was off from the start.
    Check4.setValue(1);
    Check4.setValue(0);
    if (effi) Check4.setValue(1);
    // The same box holds a percentage for type 5 and a file name for the others. Type 4 has no
    // detector settings: its check goes off and the whole frame is hidden.
    if (work.AnalysisType == 5) {
        Text3.setToolTipText("Detector efficiency as %");
        Text3.setText(numText(work.Efficiency));
    } else if (work.AnalysisType == 4) {
        Check4.setValue(0);
        FrameDet.setVisible(false);
    } else {
        Text3.setToolTipText(kTipEffiFile);
        Text3.setText(work.EffiFile);
    }
    for (int i = 0; i < 7; ++i) {
        Text2(i).setBackColor(kWindow);
        Text2(i).setEnabled(true);
    }
    // The variation of the exit angle can be typed for a general geometry only. The save,
    // TakeEdits and HasUnsavedEdits all skip a disabled box.
    if (UpperText(work.GeoType) != "GENERAL") Text2(3).setEnabled(false);

    // The exit calculator starts from the geometry's angles.
    Text5(3).setText(numText(work.IncAngle));
    setQuietly(Text5(4), numText(work.ExitAngle));

    ShowNDPback();
    setQuietly(Text5(0), numText(work.NDPBackA));
    setQuietly(Text5(1), numText(work.NDPBackB));

    SetGeometryCaption(marker);
    // The callback looks the form up at each call instead of holding a pointer to it, and
    // Form_Unload removes the entry again.
    RegisterGeoLock("Geometry3", [](bool enabled) {
        if (forms::isLoaded<Geometry3Form>()) forms::the<Geometry3Form>().lockOptions(enabled);
    });
    loading_ = false;
    EnableGeoOptions(work.Indirection == 0, "");
}

void Geometry3Form::Form_Unload() {
    Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::Geometry3);
    place.Left = static_cast<std::int32_t>(std::lround(Left()));
    place.Top = static_cast<std::int32_t>(std::lround(Top()));
    place.Open = false;
    Mod::UnregisterGeoLock("Geometry3");
}

void Geometry3Form::lockOptions(bool enabled) {
    // Kept so that syncCalculator can apply the lock again after each recalculation.
    optionsEnabled_ = enabled;
    for (forms::Frame* f :
         {&FrameXML, &FrameExit, &FrameSolid, &FrameThin, &FrameLin, &FrameDet, &FrameNDP})
        f->setEnabled(enabled);
    // Unlocking does not open a box that the calculator itself keeps shut.
    for (int k = 0; k < 5; ++k) Text1(k).setEnabled(enabled && calc.enabled[k]);
    // Only indexes 5 and 6 of Text2 are listed, and FrameVar is not among the frames above, so the
    // lock leaves the variations of the first five rows and the four flags open.
    for (forms::Control* c :
         std::initializer_list<forms::Control*>{&Text2(5), &Text2(6), &Text3, &Text5(0), &Text5(1),
                                                &Check1, &Check3, &Check4, &Combo1})
        c->setEnabled(enabled);
    for (int i = 0; i < 9; ++i) Label12(i).setEnabled(enabled);
}

// Each click moves a flag one step round: N/A to ON to OFF and back to N/A, stored as -1, 1, 0 and
// -1. Index 5 is the first field of the array below.
void Geometry3Form::Label10_Click(int index) {
    if (index >= 5 && index <= 8) {
        const std::string cap = Label10(index).Caption();
        std::int16_t flag;
        if (cap == "N/A") {
            Label10(index).setCaption("ON");
            flag = 1;
        } else if (cap == "ON") {
            Label10(index).setCaption("OFF");
            flag = 0;
        } else {
            Label10(index).setCaption("N/A");
            flag = -1;
        }
        std::int16_t* fields[] = {&work.FlagVarCharge, &work.FlagVarQuad, &work.FlagVarConv,
                                  &work.FlagVarOffset};
        *fields[index - 5] = flag;
    }
    Mod::HasGeoVariation(work);
}

void Geometry3Form::Text2_KeyPress(int index, int& key) {
    if (key != 13) return;
    key = 0;
    enterVariation(index, true);
}

// Return passes always as true and enters even an unchanged text; leaving the box, saving and
// TakeEdits pass false.
void Geometry3Form::enterVariation(int index, bool always) {
    if (index < 0 || index > 6) return;
    float* fields[] = {&work.EnergyVar, &work.ScatAngleVar, &work.IncAngleVar, &work.ExitAngleVar,
                       &work.FWHMVarA,  &work.FWHMVarB,     &work.FWHMb};
    forms::TextBox& b = Text2(index);
    // Val reads the leading number, so a text without one counts as 0.
    const float v = static_cast<float>(vb::Val(b.Text()));
    // A box left as it shows the value holds nothing to enter (an angle's variation entered
    // again would switch the angle variations on).
    if (!always && b.Text() == numText(*fields[index])) return;
    // Written quietly, since a normal change would put the pending colour back.
    setQuietly(b, numText(v));
    b.setSelStart(static_cast<int>(b.Text().size()));
    b.setBackColor(kWindow);
    *fields[index] = v;
    // Indexes 1 to 3 are the angles. Energy and the FWHM terms leave this switch as it is.
    if (index >= 1 && index <= 3) work.AngleVar = vb::vbTrue;
}

// Looks a bare file name up in the data directory and returns it, or an empty string if there is
// no such file. An exact match is tried first; then case is ignored and the name on disk is
// returned, so "effi.dat" can find "EFFI.DAT".
std::string Geometry3Form::findInDataDir(const std::string& name) {
    namespace fs = std::filesystem;
    // A name with a path separator is refused, so the search stays inside the one directory.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos) return {};
    std::error_code ec;
    const fs::path dir = Mod::FilePath.empty() ? fs::current_path(ec) : fs::path(Mod::FilePath);
    if (fs::exists(dir / name, ec)) return name;
    const std::string wanted = Mod::UpperText(name);
    // With the error code, a directory that cannot be opened gives an empty loop instead of an
    // exception, and the result is empty.
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (Mod::UpperText(e.path().filename().string()) == wanted)
            return e.path().filename().string();
    return {};
}

void Geometry3Form::Text3_KeyPress(int& key) {
    if (key != 13) return;
    key = 0;
    work.EffiGiven = vb::vbTrue;
    if (work.AnalysisType == 5) {
        // A percentage is capped at 100: 120 typed is stored and shown as 100.
        work.Efficiency = std::min(static_cast<float>(vb::Val(Text3.Text())), 100.0f);
        Text3.setText(numText(work.Efficiency));
        return;
    }
    // The typed name is stored before the search and stays stored when the file is not found; the
    // user only gets a warning.
    work.EffiFile = Mod::Trim(Text3.Text());
    const std::string found = findInDataDir(work.EffiFile);
    if (found.empty()) {
        vb::MsgBox("Warning: detector efficiency file " + work.EffiFile + " not found",
                   vb::vbOKOnly);
        return;
    }
    Text3.setText(found);
    const std::int16_t n = Mod::CheckEffiFile(Mod::FilePath + "/" + found, false);
    if (n > 0) vb::MsgBox(Mod::Trim(vb::Str(n)) + " errors found", vb::vbOKOnly);
}

void Geometry3Form::Command2_Click() {
    forms::CommonDialog dlg;
    dlg.InitDir = Mod::FilePath;
    dlg.DialogTitle = "Detector Efficiency File";
    dlg.Flags = 0;
    // A cancelled dialog then arrives as an exception, which the handler below turns into a plain
    // return with the box unchanged.
    dlg.CancelError = true;
    try {
        dlg.ShowOpen();
    } catch (const forms::VbError&) {
        return;
    }
    // FileTitle is the name without its folder, so the file is later looked for in the data
    // directory. The name enters the working copy with Return or at the save.
    Text3.setText(Mod::Trim(dlg.FileTitle));
}

void Geometry3Form::Check4_Click() {
    const bool on = Check4.Value() == 1;
    work.EffiGiven = vb::CBoolInt(on);
    Text3.setVisible(on);
    // For type 5 the box takes a percentage, so there is no file to browse for.
    Command2.setVisible(on && work.AnalysisType != 5);
}

void Geometry3Form::FrameNDP_Click() {
    work.NDPBack = vb::CBoolInt(work.NDPBack == 0);
    ShowNDPback();
}

// Hiding the boxes does not clear them or the two numbers in the working copy, so switching the
// option on again brings the same values back.
void Geometry3Form::ShowNDPback() {
    const bool on = work.NDPBack != 0;
    for (int i = 0; i < 2; ++i) {
        Label16(i).setVisible(on);
        Text5(i).setVisible(on);
    }
    FrameNDP.setToolTipText(
        on ? "NDPBACK parameters can be included in GEO file (click Frame to omit these)"
           : "NDPBACK parameters are not included in GEO file (click Frame to include these)");
}

void Geometry3Form::Combo1_Click() {
    const int i = Combo1.ListIndex();
    // This is the one place where the window changes XMLOption; Check1_Click gets there by moving
    // the list. No selection, -1, is stored as 0.
    work.XMLOption = static_cast<std::int16_t>(std::max(i, 0));
    if (i > 0) Combo1.setToolTipText(xmlTips_[i]);
    Mod::SetGeometryCaption("(Unsaved)");
}

void Geometry3Form::Check1_Click() {
    if (Check1.Value() == 1) {
        Check1.setCaption(" XML output");
        // A choice already made in the list is kept, and only an empty or "(none)" one moves to
        // the first real option.
        if (Combo1.ListIndex() <= 0) Combo1.setListIndex(1);
        Check1.setToolTipText(xmlTips_[std::max(Combo1.ListIndex(), 0)]);
    } else {
        Check1.setCaption("No XML output");
        Check1.setToolTipText(xmlTips_[0]);
        Combo1.setListIndex(0);
    }
    Mod::SetGeometryCaption("(Unsaved)");
}

void Geometry3Form::exitAngleChange() {
    const double phi = vb::Val(Text5(2).Text());
    const double th = vb::Val(Text5(3).Text());
    const double beta = Mod::TiltExitAngle(phi, th, work.ScatAngle);
    setQuietly(Text5(4), numText(static_cast<float>(beta)));
    // The load only shows the geometry's own angles; the editor hears of user edits.
    if (loading_ || !forms::isLoaded<Geometry1Form>()) return;
    Geometry1Form& g = forms::the<Geometry1Form>();
    // Tilted about both axes the geometry is general, and the engine reads its incidence and
    // exit angles as written: the beam meets the normal at arccos(cos phi cos th), not at th,
    // and the exit angle is the one just computed (also when PHI goes back to 0 on a general
    // geometry, whose exit angle no one else works out).
    if (phi != 0) g.Combo4.setListIndex(2);
    const double r = Mod::DegToRad(1.0);
    // For tilts of 30 and 40 degrees the product of the cosines is 0.866 * 0.766 = 0.663, which
    // gives an incidence of about 48.4 degrees instead of 40. The clamp keeps the argument within
    // the range of the arccosine.
    const double incidence =
        phi == 0 ? th
                 : Mod::RadToDeg(
                       Mod::ArcCos(std::clamp(std::cos(phi * r) * std::cos(th * r), -1.0, 1.0)));
    g.numkey = true;
    g.Text6.setText(numText(static_cast<float>(incidence)));
    // For a geometry that is not general, only the incidence angle is handed over.
    if (g.Combo4.ListIndex() != 2) return;
    g.numkey = true;
    g.Text13.setText(numText(static_cast<float>(beta)));
}

void Geometry3Form::Label16_Click() {
    if (!forms::isLoaded<Geometry1Form>()) return;
    Geometry1Form& g = forms::the<Geometry1Form>();
    g.numkey = true;
    g.Text13.setText(Text5(4).Text());
}

// Returns false when the user presses Cancel on a warning, and Command1_Click then drops the save.
// With OK the save goes on in spite of the warning.
bool Geometry3Form::checkEfficiency() {
    if (work.EffiGiven == 0) return true;
    if (work.AnalysisType == 5) {
        // The capped value is stored before the question is asked, and the box is rewritten after
        // either answer. "120" becomes 100, no longer equals the text, and so brings up the
        // message.
        const float v = std::min(static_cast<float>(vb::Val(Text3.Text())), 100.0f);
        work.Efficiency = v;
        int answer = vb::vbOK;
        if (Mod::Trim(Text3.Text()) != numText(v))
            answer = vb::MsgBox(
                "Illegal value of detector efficiency for PIGE (NRP): must be % (press Cancel to "
                "go back to window and Return in the textbox to validate the value)",
                vb::vbOKCancel, kTitleSave);
        Text3.setText(numText(v));
        return answer != vb::vbCancel;
    }
    work.EffiFile = Mod::Trim(Text3.Text());
    const std::string found = findInDataDir(work.EffiFile);
    if (found.empty())
        return vb::MsgBox("Warning: detector efficiency file " + work.EffiFile +
                              " not found (press Cancel to go back to window and Browse to "
                              "select file)",
                          vb::vbOKCancel, kTitleSave) != vb::vbCancel;
    Text3.setText(found);
    // The name as spelled on disk replaces the typed one, so the geometry is saved with a name
    // that matches the file.
    work.EffiFile = found;
    const std::int16_t n = Mod::CheckEffiFile(Mod::FilePath + "/" + found, false);
    if (n > 0)
        return vb::MsgBox(Mod::Trim(vb::Str(n)) +
                              " errors found in detector efficiency file (press Cancel to go "
                              "back to window and Return in the textbox to validate the value)",
                          vb::vbOKCancel, kTitleSave) != vb::vbCancel;
    return true;
}

namespace {

// The fields of the geometry this window edits, each handed to f as a member pointer: the
// main editor may change the rest while the window is open.
template <class F>
void forEachEditedField(F&& f) {
    using G = Mod::GeoRec;
    f(&G::EnergyVar);
    f(&G::ScatAngleVar);
    f(&G::IncAngleVar);
    f(&G::ExitAngleVar);
    f(&G::AngleVar);
    f(&G::FWHMVarA);
    f(&G::FWHMVarB);
    f(&G::FWHMb);
    f(&G::FlagVarCharge);
    f(&G::FlagVarQuad);
    f(&G::FlagVarConv);
    f(&G::FlagVarOffset);
    f(&G::EffiGiven);
    f(&G::Efficiency);
    f(&G::EffiFile);
    f(&G::ActiveGiven);
    f(&G::ActiveThickness);
    f(&G::NDPBack);
    f(&G::NDPBackA);
    f(&G::NDPBackB);
    f(&G::XMLOption);
}

}  // namespace

void Geometry3Form::copyBack() const {
    Mod::GeoRec& g = Mod::Geometry;
    forEachEditedField([&](auto field) { g.*field = work.*field; });
    // The solid angle is handed over only if the calculator has produced one; otherwise the value
    // in the shared geometry stays untouched.
    if (calc.computedSolidAngle) g.SolidAngle = *calc.computedSolidAngle;
    Mod::HasGeoVariation(g);
}

// Text not yet entered is tested first, by the same comparison that enterVariation uses, and then
// the fields. Nothing is changed, so this can be asked at any time.
bool Geometry3Form::HasUnsavedEdits() const {
    const float* fields[] = {&work.EnergyVar, &work.ScatAngleVar, &work.IncAngleVar, &work.ExitAngleVar,
                             &work.FWHMVarA,  &work.FWHMVarB,     &work.FWHMb};
    // A variation typed and not yet entered.
    for (int i = 0; i < 7; ++i)
        if (Text2(i).Enabled() && Text2(i).Text() != numText(*fields[i])) return true;
    bool differs = false;
    const Mod::GeoRec& g = Mod::Geometry;
    forEachEditedField([&](auto field) { differs = differs || !(g.*field == work.*field); });
    return differs || (calc.computedSolidAngle && *calc.computedSolidAngle != g.SolidAngle);
}

// Moves the edits into the shared geometry without checking the efficiency file and without
// writing anything to disk.
void Geometry3Form::TakeEdits() {
    for (int i = 0; i < 7; ++i)
        if (Text2(i).Enabled()) enterVariation(i, false);
    copyBack();
}

void Geometry3Form::Command1_Click(int index) {
    if (index == 0) {
        Unload();
        return;
    }
    // Variations typed and not yet entered are saved as typed.
    for (int i = 0; i < 7; ++i)
        if (Text2(i).Enabled()) enterVariation(i, false);
    // Checked before copyBack, so a Cancel here leaves the shared geometry as it was and the
    // window open.
    if (!checkEfficiency()) return;
    copyBack();
    Mod::dlg_FileName = Mod::GeoName;
    if (Mod::dlg_FileName.find(".geo") == std::string::npos) Mod::dlg_FileName += ".geo";
    const bool written = Mod::geoEditor().write();
    // A failed write or the writer's wish to stay keeps every window and its edits.
    if (!written || Mod::GeoStayInEditor != 0) return;
    // From here on no member of this form is used, since its window is gone. The remaining calls
    // work on shared state.
    Unload();
    Mod::geoEditor().unload();
    // Lets waiting events run after both windows have been closed and before the editor is shown
    // again.
    vb::DoEvents();
    // The editor opens GeoName as a bare name.
    Mod::GeoName = Mod::withoutGeoExtension(Mod::GeoName);
    GeometryWindows::ShowEditor();
}
