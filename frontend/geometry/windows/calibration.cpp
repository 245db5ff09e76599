// The calibration tool: kinematic factors, particle energies, calculated channels, the least
// squares over the ticked rows and the hand-over to the main editor.

#include "frontend/geometry/windows/calibration.hpp"

#include <cmath>
#include <utility>

#include "frontend/geometry/geo_calculators.hpp"
#include "frontend/geometry/geo_text.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_snapshot.hpp"
#include "frontend/geometry/windows/box_text.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/element_data.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/run/mod_helpers.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_id.hpp"
#include "frontend/run/windows/window_place.hpp"

namespace {

using GeometryWindows::numText;
using GeometryWindows::setQuietly;

// Yellow marks the Text6 box of the row in Mod::CalibRow, where the search for the next right
// click's row starts.
constexpr forms::Color kYellow = vb::RGB(255, 255, 0);
constexpr forms::Color kWhite = vb::RGB(255, 255, 255);

std::string fixed(double v, std::int16_t figures) {
    return Mod::Trim(Mod::WriteLabel5(v, figures));
}
// assignZA on a copy of the name; notFound -1 when no element or isotope.
bool identify(std::string& name, std::int16_t& z, float& mass) {
    // name, z and mass are references, so the lookup writes straight into what the caller passes.
    // AssignElement therefore passes locals and copies them into the row on success, while
    // Form_Load passes the row's own entries and clears the row on failure.
    std::int16_t a = 0, notFound = 0, type = 0;
    Mod::ParticleRec particle;
    Mod::assignZA(name, z, mass, a, notFound, particle, type);
    return notFound != -1;
}

}  // namespace

namespace GeometryWindows {

// The old form is unloaded first so that Form_Load runs afresh, and CalibSpectrum is set before
// the form is asked for again, because Form_Load reads it to find the spectrum and its geometry
// file.
void ShowCalibration(int selectedSpectrum) {
    forms::Unload<CalibrationForm>();
    Mod::CalibSpectrum = selectedSpectrum;
    CalibrationForm& f = forms::the<CalibrationForm>();
    f.Show();
    f.setWindowState(0);
}

// CalibSpectrum is not touched here, so a tool opened by the right click loads the spectrum that
// was set last.
void CalibrationRightClick(double channel) {
    if (!Mod::WindowRect(Mod::Win::Calibration).Open) forms::the<CalibrationForm>().Show();
    CalibrationForm& f = forms::the<CalibrationForm>();
    if (Mod::CalibRow > 5) Mod::CalibRow = 0;
    // The row to fill is the first ticked one from the yellow row down to the last; a click
    // with none ticked there fills nothing, even when a row above is ticked.
    int row = -1;
    for (int i = Mod::CalibRow; i <= 5; ++i) {
        if (f.Check3(i).Value() == 1) {
            row = i;
            break;
        }
    }
    if (row < 0) return;
    std::int16_t figures = 2;
    // The channel goes into the box alone. Mod::CalibChannels takes it over when Refresh_Click
    // reads the boxes, and the fit is not redone before that.
    f.Text6(row).setText(Mod::WriteLabel5(channel, figures));
    f.Text6(row).setBackColor(kWhite);
    // The search starts below the filled row and wraps round. With rows 0 to 3 ticked and row 3
    // just filled, k = 1 and 2 try rows 4 and 5, and k = 3 gives row 0. At k = 6 it reaches the
    // filled row itself, so a single ticked row turns yellow again; that is why the box is
    // whitened before the loop.
    for (int k = 1; k <= 6; ++k) {
        const int i = (row + k) % 6;
        if (f.Check3(i).Value() == 1) {
            Mod::CalibRow = i;
            f.Text6(i).setBackColor(kYellow);
            break;
        }
    }
}

}  // namespace GeometryWindows

// The controls are created before the Load handler is set, since Form_Load indexes the control
// arrays that buildLayout fills.
CalibrationForm::CalibrationForm() : Form("Calibration", true) {
    setCaption("Electronics Calibration Tool (RBS)");
    buildLayout();
    Load = [this] { Form_Load(); };
    Unloaded = [this](int&) { Form_Unload(); };
}

void CalibrationForm::buildLayout() {
    Move(0, 0, 7300, 4500);
    Label9.add(0).Move(120, 60, 7000, 240);
    Label9(0).setCaption("");
    Label9(0).setToolTipText(
        "This spectrum uses the geometry file that is referred to by the form");
    Label9.add(1).Move(120, 320, 7000, 240);
    Label9(1).setCaption("");
    Label9(1).setToolTipText(
        "Form is set up from this geometry file,  and may be used to modify it.  Exit the form "
        "to use another geo file");
    struct Cap {
        const char* text;
        const char* tip;
        float left, top, width;
    };
    // Entries 0 to 7 head the beam and calibration boxes, 8 to 14 the element columns. The order
    // matters: Quadratic_Click hides Caption(7), the "Quad" entry. The loop below counts to 15, so
    // a new entry needs a new bound too.
    const Cap caps[] = {
        {"Ion", "", 120, 640, 700},
        {"  Z", "", 880, 640, 500},
        {" Mass", "Integral atomic weight (amu) of incident ion (real value is used)", 1440, 640,
         900},
        {"Beam keV", "Energy of incident ion", 2400, 640, 1000},
        {"Scattering", "Scattering angle (degrees)", 3460, 640, 1000},
        {"Gain", "Electronic gain g, kev/channel: E=o+g*C+q*C^2", 4520, 640, 1000},
        {"Offset", "Electronics offset o, keV: E=o+g*C+q*C^2", 5580, 640, 900},
        {"Quad", "Quadratic term q in channel:energy conversion: E=o+g*C+q*C^2", 6540, 640, 650},
        {"Elt", "Element symbol", 120, 1300, 700},
        {"  Z", "Element atomic number", 880, 1300, 500},
        {"  Mass", "Element mass (amu)", 1440, 1300, 900},
        {"KinFactor", "Kinematical Factors", 2400, 1300, 1000},
        {"PartE keV", "Energy of the scattered particle (keV):  surface signals", 3460, 1300, 1000},
        {"CalcChan", "Channel# calculated from the given gain & offset for these elements", 4520,
         1300, 1000},
        {"  Chan", "Channel number of surface signal from these masses", 5580, 1300, 900},
    };
    for (int i = 0; i < 15; ++i) {
        forms::Label& l = Caption.add(i);
        l.setCaption(caps[i].text);
        l.setToolTipText(caps[i].tip);
        l.Move(caps[i].left, caps[i].top, caps[i].width, 240);
    }
    Label0.Move(120, 900, 700, 240);
    const float beamLeft[] = {880, 1440, 2400, 3460};
    const float beamWidth[] = {500, 900, 1000, 1000};
    for (int k = 0; k < 4; ++k) {
        forms::TextBox& t = Text1.add(k);
        // Each box takes its whole column: a mass shows with seven digits.
        t.Move(beamLeft[k], 880, beamWidth[k], 285);
        // A typed beam value takes effect on Return (13). Setting key to 0 swallows the key so
        // that the box does not process it as well.
        t.KeyPress = [this, k](int& key) {
            if (key != 13) return;
            key = 0;
            Text1_Return(k);
        };
    }
    const float calLeft[] = {4520, 5580, 6540};
    const float calWidth[] = {1000, 900, 650};
    for (int k = 0; k < 3; ++k) {
        forms::TextBox& t = Text2.add(k);
        t.Move(calLeft[k], 880, calWidth[k] - 60, 285);
        t.setToolTipText("Press return to recalculate the CalcChan column from the ParE column");
        t.KeyDown = [this, k](int& code, int) {
            if (code != 13) return;
            Text2_Return(k);
        };
    }
    // These names stand until Form_Load replaces them with those of Mod::CalibElements, clearing
    // the rows that have none. They stay if Form_Load returns early because the spectrum window is
    // closed.
    const char* names[] = {"Au", "Ni", "Si", "O", "", ""};
    for (int i = 0; i < 6; ++i) {
        // Row 5 starts at 1560 + 5 * 330 = 3210 and its boxes end at 3495, which leaves them clear
        // of the buttons at 3660. A seventh row would not fit without moving the buttons.
        const float top = 1560 + 330.0f * i;
        forms::TextBox& name = Text3.add(i);
        name.Move(120, top, 700, 285);
        name.setText(names[i]);
        name.KeyPress = [this, i](int& key) {
            if (key != 13) return;
            key = 0;
            AssignElement(i);
        };
        forms::TextBox& z = Text4.add(i);
        z.Move(880, top, 500, 285);
        // Unlike the name and mass boxes, which wait for Return, this one reacts to each change of
        // its text. Code that fills it must therefore use setQuietly or disable the box first, or
        // the row is reassigned from the atomic number.
        z.Change = [this, i] { Text4_Change(i); };
        forms::TextBox& m = Text5.add(i);
        m.Move(1440, top, 900, 285);
        m.KeyPress = [this, i](int& key) {
            if (key != 13) return;
            key = 0;
            Text5_Return(i);
        };
        // Empty until the row names an element.
        const std::pair<forms::ControlArray<forms::Label>*, float> columns[] = {
            {&Label5, 2400}, {&Label6, 3460}, {&Label7, 4520}};
        for (const auto& [column, left] : columns) {
            forms::Label& l = column->add(i);
            l.Move(left, top + 30, 1000, 240);
            l.setCaption("");
        }
        forms::TextBox& ch = Text6.add(i);
        // Room for a channel with four decimals, as the calculated channel shows it.
        ch.Move(5580, top, 900, 285);
        ch.DblClick = [this, i] { Text6_DblClick(i); };
        forms::CheckBox& c = Check3.add(i);
        c.Move(6540, top, 300, 285);
        c.setValue(i < 4 ? 1 : 0);
    }
    // Tips are set on row 0 here, and Form_Load copies those of the name, number, mass, channel
    // and label columns to the other five rows.
    Text3(0).setToolTipText("");
    Text4(0).setToolTipText("Atomic number of element (enter this to select element)");
    Text5(0).setToolTipText(
        "Mass of element in amu. Enter this directly to set kinematical factor");
    Text6(0).setToolTipText(
        "Yellow box is next to get value from right click on spectrum,  double click to set "
        "yellow");
    Check3(0).setToolTipText("Check to include this line in linear regression");
    Label5(0).setToolTipText("Kinematical Factor for this mass");
    Label6(0).setToolTipText("Energy of the scattered particle (keV):  surface signal");
    Label7(0).setToolTipText("Channel# calculated from the given gain & offset for this element");

    // The index decides what a button does, while left[] decides where it stands: Refresh has
    // index 3 but is placed leftmost. The caption of button 2 is also state, because
    // Quadratic_Click reads it to know whether the quadratic box is showing.
    const char* buttons[] = {"Cancel", "Save gain+offset in Geometry File", "No Quadratic",
                             "Refresh"};
    const float left[] = {6000, 1440, 4520, 120};
    const float width[] = {1100, 2980, 1380, 1220};
    for (int k = 0; k < 4; ++k) {
        forms::CommandButton& b = Command1.add(k);
        b.setCaption(buttons[k]);
        b.Move(left[k], 3660, width[k], 400);
    }
    Command1(3).setToolTipText(
        "Redo calculation (linear regression) of gain & offset, with given masses & channel "
        "numbers:  also updates columns (left first)");
    Command1(0).Click = [this] { Unload(); };
    Command1(1).Click = [this] { Save_Click(); };
    Command1(2).Click = [this] { Quadratic_Click(); };
    Command1(3).Click = [this] { Refresh_Click(); };
}

// The factor is the share of the beam energy that the scattered ion keeps, so callers multiply it
// by E0. M[6] is the mass of the beam, and theta is in degrees.
double CalibrationForm::KinematicalFactor(int i) const {
    return Mod::KinematicalFactor(M[i], M[6], theta);
}

// Finds the channel C at which E = o + g*C + q*C^2 gives the row's energy. With q = 0, g = 2 and o
// = 100, an energy of 1100 keV belongs to channel 500. E[i] must be up to date before the call;
// Unchanged leaves the caption as it was.
void CalibrationForm::WriteChannel(int i) {
    double channel = 0;
    switch (Mod::CalcChannel(E[i], g, o, q, channel)) {
        case Mod::ChannelKind::Clear:
            Label7(i).setCaption("");
            break;
        case Mod::ChannelKind::Unchanged:
            break;
        case Mod::ChannelKind::Value:
            Label7(i).setCaption(fixed(channel, 4));
            break;
        case Mod::ChannelKind::Failed:
            vb::MsgBox("Unexpected error", vb::vbOKOnly, "Calibration.WriteChannel");
            break;
    }
}

// The boxes are written quietly because an empty Text4 reads as 0, which Text4_Change would answer
// with a message. Mod::CalibElements and Mod::CalibChannels keep their entries for the row.
void CalibrationForm::clearRow(int m) {
    for (forms::TextBox* t : {&Text3(m), &Text4(m), &Text5(m), &Text6(m)}) setQuietly(*t, "");
    for (forms::Label* l : {&Label5(m), &Label6(m), &Label7(m)}) l->setCaption("");
    Z[m] = 0;
    M[m] = 0;
    E[m] = 0;
}

void CalibrationForm::Form_Load() {
    using namespace Mod;
    // Without the spectrum window nothing is loaded and place.Open is not set here, which
    // Form_Unload checks before it stores a position.
    if (!WindowRect(Win::Plotspectra).Open) return;
    WindowRectRec& place = WindowRect(Win::Calibration);
    RunWindows::applyPlace(*this, place, false);
    place.Open = true;
    CalibRow = 0;
    Text6(0).setBackColor(kYellow);
    // buildLayout captions the button "No Quadratic", so this first toggle hides the quadratic box
    // and its heading. The tool thus starts without them.
    Quadratic_Click();

    spectrum = CalibSpectrum;
    std::string geoFile;
    // Sample 0 is not accepted, whereas spectra count from 0. If either index is out of range,
    // geoFile stays empty and the values of InitGeometry are used.
    if (CurSample > 0 && CurSample < static_cast<int>(Samples.size()) && spectrum >= 0 &&
        spectrum < static_cast<int>(Samples[CurSample].Spectra.size())) {
        const SpectrumRec& s = Samples[CurSample].Spectra[spectrum];
        Label9(0).setCaption(s.DataFile);
        geoFile = s.GeoFile + ".geo";
        Label9(1).setCaption(geoFile);
    }
    // The tool's own record: the editors' geometry stays as it is.
    InitGeometry(geo);
    if (!geoFile.empty()) {
        std::int16_t failed = 0;
        ReadGeometryInto(geoFile, geo, failed);
    }
    g = geo.Gain;
    o = geo.Offset;
    // Remembering the loaded values makes HasUnsavedEdits false until gain or offset changes. The
    // quadratic term is not part of that comparison.
    handedGain_ = g;
    handedOffset_ = o;
    q = geo.CalQuad;
    E0 = geo.Energy;
    E[6] = E0;
    theta = geo.ScatAngle;
    setQuietly(Text2(0), numText(g));
    setQuietly(Text2(1), numText(o));
    setQuietly(Text2(2), numText(q));
    setQuietly(Text1(2), numText(E0));
    setQuietly(Text1(3), numText(theta));
    std::string ion = geo.IncidentIon;
    Label0.setCaption(ion);
    // ion is a local copy, so the lookup can rewrite the name without altering geo. The results go
    // into entry 6, which belongs to the beam.
    identify(ion, Z[6], M[6]);
    CalibElements[6] = ion;
    setQuietly(Text1(0), std::to_string(Z[6]));
    setQuietly(Text1(1), numText(M[6]));

    for (int m = 1; m < 6; ++m) {
        Text3(m).setToolTipText(Text3(0).ToolTipText());
        Text4(m).setToolTipText(Text4(0).ToolTipText());
        Text5(m).setToolTipText(Text5(0).ToolTipText());
        Text6(m).setToolTipText(Text6(0).ToolTipText());
        Label5(m).setToolTipText(Label5(0).ToolTipText());
        Label6(m).setToolTipText(Label6(0).ToolTipText());
        Label7(m).setToolTipText(Label7(0).ToolTipText());
    }
    // Disabled boxes make Text4_Change return at once. Otherwise writing 14 for a row named 28Si
    // would replace the name with the plain symbol and the isotope's mass with the element's table
    // mass. setQuietly restores the state it found, so clearRow does not switch the boxes back on
    // in the middle of the fill.
    for (int m = 0; m < 6; ++m)
        for (forms::TextBox* t : {&Text3(m), &Text4(m), &Text5(m), &Text6(m)}) t->setEnabled(false);
    for (int m = 0; m < 6; ++m) {
        std::string name = CalibElements[m];
        if (name.empty() || !identify(name, Z[m], M[m])) {
            clearRow(m);
            continue;
        }
        Text3(m).setText(name);
        Text4(m).setText(fixed(Z[m], 0));
        Text5(m).setText(fixed(M[m], 4));
        const double k = KinematicalFactor(m);
        Label5(m).setCaption(fixed(k, 7));
        E[m] = static_cast<float>(E0 * k);
        Label6(m).setCaption(fixed(E[m], 4));
        // A stored channel of 0 means that none was measured. The row then shows the calculated
        // channel, which needs E[m] from above and the caption that WriteChannel has just set.
        // Refresh_Click reads that text like a measured channel if the row is ticked.
        if (CalibChannels[m] != 0) {
            Text6(m).setText(fixed(CalibChannels[m], 2));
        } else {
            WriteChannel(m);
            Text6(m).setText(Label7(m).Caption());
        }
    }
    for (int m = 0; m < 6; ++m)
        for (forms::TextBox* t : {&Text3(m), &Text4(m), &Text5(m), &Text6(m)}) t->setEnabled(true);
}

// The position is stored and the window marked closed when the load got as far as setting Open; a
// load that returned early leaves the stored place untouched.
void CalibrationForm::Form_Unload() {
    Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::Calibration);
    if (!place.Open) return;
    place.Left = static_cast<std::int32_t>(std::lround(Left()));
    place.Top = static_cast<std::int32_t>(std::lround(Top()));
    place.Open = false;
}

// The caption names what the next click will do, so "No Quadratic" means that the box is visible
// now. Hiding it does not change q, and WriteChannel goes on using the value.
void CalibrationForm::Quadratic_Click() {
    const bool show = Command1(2).Caption() != "No Quadratic";
    Command1(2).setCaption(show ? "No Quadratic" : "Quadratic");
    Caption(7).setVisible(show);
    Text2(2).setVisible(show);
}

// An empty name leaves the row alone, which lets a mass entered directly survive Refresh_Click. An
// unknown name reports itself and leaves Z, M and the stored name as they were. The factor, energy
// and channel columns are not updated here.
void CalibrationForm::AssignElement(int i) {
    std::string name = Text3(i).Text();
    if (name.empty()) return;
    std::int16_t z = 0;
    float mass = 0;
    if (!identify(name, z, mass)) {
        vb::MsgBox(name +
                       " is not a valid element name! Please give standard symbol with isotope "
                       "if required (as 28Si).",
                   vb::vbOKOnly);
        return;
    }
    Z[i] = z;
    M[i] = mass;
    Mod::CalibElements[i] = name;
    setQuietly(Text3(i), name);
    setQuietly(Text4(i), std::to_string(z));
    setQuietly(Text5(i), numText(mass));
}

// Changes made while the box is disabled are ignored, which is how setQuietly and Form_Load write
// to it without reassigning the row.
void CalibrationForm::Text4_Change(int i) {
    if (!Text4(i).Enabled()) return;
    const double v = vb::Val(Text4(i).Text());
    const long z = std::lround(v);
    if (z < 1 || z > Mod::kElementCount) {
        vb::MsgBox("Unknown error (Index=" + std::to_string(i) + ")", vb::vbOKOnly,
                   "Calibration.Text4");
        return;
    }
    Z[i] = static_cast<std::int16_t>(z);
    // The number is rounded and the box made to agree: a pasted 7.6 selects element 8 and shows 8.
    // The quiet write keeps this handler from being entered again.
    if (Text4(i).Text() != std::to_string(z)) setQuietly(Text4(i), std::to_string(z));
    // The table starts at 0 with element 1, so silicon, Z = 14, is entry 13. The range check above
    // keeps the index valid.
    const Mod::ElementRec& e = Mod::ElementData[z - 1];
    Mod::CalibElements[i] = e.Symbol;
    M[i] = e.AMass;
    setQuietly(Text3(i), e.Symbol);
    setQuietly(Text5(i), numText(M[i]));
}

// A mass entered by hand no longer has to match the named element, so the name and number boxes
// are emptied. The empty name also makes AssignElement skip the row at the next refresh; with a
// name there, it would put the element's mass back.
void CalibrationForm::Text5_Return(int i) {
    M[i] = static_cast<float>(vb::Val(Text5(i).Text()));
    setQuietly(Text5(i), numText(M[i]));
    Text5(i).setSelStart(static_cast<int>(Text5(i).Text().size()));
    setQuietly(Text3(i), "");
    setQuietly(Text4(i), "");
    ReCalcGain();
}

void CalibrationForm::Text1_Return(int k) {
    forms::TextBox& b = Text1(k);
    const double v = vb::Val(b.Text());
    switch (k) {
        case 0: {
            const long z = std::lround(v);
            // No element has this number: the box keeps the beam it had.
            if (z < 1 || z > Mod::kElementCount) {
                setQuietly(b, std::to_string(Z[6]));
                break;
            }
            Z[6] = static_cast<std::int16_t>(z);
            setQuietly(b, std::to_string(z));
            Mod::CalibElements[6] = Mod::ElementData[z - 1].Symbol;
            Label0.setCaption(Mod::CalibElements[6]);
            break;
        }
        // A beam mass entered by hand clears the ion's number and name on the form, as they may no
        // longer describe it.
        case 1:
            M[6] = static_cast<float>(v);
            setQuietly(b, numText(M[6]));
            setQuietly(Text1(0), "");
            Label0.setCaption("");
            break;
        case 2:
            E0 = static_cast<float>(v);
            E[6] = E0;
            setQuietly(b, numText(E0));
            break;
        default:
            theta = static_cast<float>(v);
            setQuietly(b, numText(theta));
            break;
    }
    b.setSelStart(static_cast<int>(b.Text().size()));
    ReCalcGain();
}

// The nested conditional yields a reference to g, o or q, so the assignment changes the member
// itself. Energies do not depend on these three, and recalculating the channels is enough.
void CalibrationForm::Text2_Return(int k) {
    forms::TextBox& b = Text2(k);
    const float v = static_cast<float>(vb::Val(b.Text()));
    (k == 0 ? g : k == 1 ? o : q) = v;
    setQuietly(b, numText(v));
    b.setSelStart(static_cast<int>(b.Text().size()));
    for (int i = 0; i < 6; ++i) WriteChannel(i);
}

// The choice sets where the search for a ticked row begins. If row i is not ticked, the next right
// click fills the first ticked row below it.
void CalibrationForm::Text6_DblClick(int i) {
    Mod::CalibRow = i;
    for (int k = 0; k < 6; ++k) Text6(k).setBackColor(kWhite);
    Text6(i).setBackColor(kYellow);
}

// The columns are worked through from left to right because each needs the one before: names give
// masses, masses give factors and energies, energies and channels give the fit, and the fit gives
// the calculated channels.
void CalibrationForm::Refresh_Click() {
    for (int i = 0; i < 6; ++i) {
        Mod::CalibChannels[i] = static_cast<float>(vb::Val(Text6(i).Text()));
        setQuietly(Text6(i), numText(Mod::CalibChannels[i]));
    }
    // This must come before the masses are read back. The loop below leaves a rounded mass in the
    // box, and for a named row AssignElement first restores the full value.
    for (int i = 0; i < 6; ++i) AssignElement(i);
    for (int i = 0; i < 6; ++i) {
        M[i] = static_cast<float>(vb::Val(Text5(i).Text()));
        setQuietly(Text5(i), fixed(M[i], 1));
        const double k = KinematicalFactor(i);
        Label5(i).setCaption(fixed(k, 5));
        E[i] = static_cast<float>(E0 * k);
        Label6(i).setCaption(fixed(E[i], 1));
    }
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 6; ++i) {
        if (Check3(i).Value() != 1) continue;
        Mod::CalibChannels[i] = static_cast<float>(vb::Val(Text6(i).Text()));
        setQuietly(Text6(i), fixed(Mod::CalibChannels[i], 1));
        // A ticked row with an empty box reads as channel 0 and is left out, so it cannot pull the
        // line towards the origin.
        if (Mod::CalibChannels[i] != 0) points.emplace_back(Mod::CalibChannels[i], E[i]);
    }
    // Channel is x and energy is y, so the slope is the gain and the intercept the offset: points
    // (300, 700) and (500, 1100) give gain 2 and offset 100. Without a result g and o keep their
    // values. The quadratic term takes no part in the fit.
    if (auto fit = Mod::FitLine(points)) {
        g = fit->gain;
        o = fit->offset;
    }
    setQuietly(Text2(0), fixed(g, 5));
    setQuietly(Text2(1), fixed(o, 2));
    for (int i = 0; i < 6; ++i) WriteChannel(i);
}

// Puts gain and offset into the main editor's boxes; saving the geometry file is left to that
// editor. The quadratic term is not handed over.
void CalibrationForm::Save_Click() {
    Mod::QVRcontrolView& view = Mod::qvrcontrol();
    const int count = view.listCount(Mod::ListId::List2);
    // The entry of this geometry by its name; the spectrum's position only when it is not
    // listed (earlier spectra sharing a geometry shift the list against the spectra).
    const std::string wanted = Mod::withoutGeoExtension(Label9(1).Caption());
    int index = -1;
    // Case is ignored, and as the loop runs on after a match, the last of several equal names is
    // taken.
    for (int i = 0; i < count; ++i)
        if (Mod::UpperText(view.listItem(Mod::ListId::List2, i)) == Mod::UpperText(wanted))
            index = i;
    if (index < 0) index = spectrum >= 0 && spectrum < count ? spectrum : 0;
    if (count == 0) return;
    view.setListIndex(Mod::ListId::List2, index);
    const std::string name = view.listItem(Mod::ListId::List2, index);
    Mod::OpenGeometryEditor(name);
    // The user kept the editor's unsaved geometry: nothing is typed into it.
    if (!forms::isLoaded<Geometry1Form>() || Mod::UpperText(Mod::GeoName) != Mod::UpperText(name))
        return;
    Geometry1Form& ed = forms::the<Geometry1Form>();
    // The flag is raised again before the second box, so that write does not depend on what the
    // first one's handler leaves in it.
    ed.numkey = true;
    ed.Text8.setText(numText(g));
    ed.numkey = true;
    ed.Text9.setText(numText(o));
    // Reached after both boxes are written, so HasUnsavedEdits turns false then. The early returns
    // above leave the edits counted as unsaved.
    handedGain_ = g;
    handedOffset_ = o;
}
