// The run set-up window: the speed of the next run, the profile it starts from, the engine's
// command-line switches and the Bayesian-inference frame; "Write qvr.bat and EXIT" makes
// the working settings TCNdummy the active ones and writes the files the engine reads.

#include "frontend/profile/windows/prf_windows.hpp"
#include <cmath>

#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/geometry_syntax.hpp"
#include "frontend/main/batch_file.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/profile/prf_flags.hpp"
#include "frontend/run/command_line.hpp"
#include "frontend/run/mcmc_file.hpp"
#include "frontend/run/qvrsetup_view.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/setup_rules.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/technical_file.hpp"
#include "frontend/run/windows/setup_windows.hpp"
#include "frontend/run/windows/window_place.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/runtime/vb.hpp"

namespace {

using Mod::TCNdummy;

constexpr int kLeft = 1, kRight = 2, kShift = 1;
constexpr int kEnter = 13, kBackspace = 8;

// Returns a reference into the shared window records, so assigning through it changes the stored
// place itself.
Mod::WindowRectRec& place() {
    return Mod::WindowRect(Mod::Win::qvrsetup);
}

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The window counts as open only when the form is loaded and its shared record says Open. The load
// test comes first, so the record is not consulted for a form that is not loaded.
bool technicalOpen() {
    return forms::isLoaded<Technical>() && Mod::WindowRect(Mod::Win::Technical).Open;
}

// Selects an entry of the technical window's mode list. It does nothing while that window is
// closed, so callers need not test first.
void technicalMode(int index) {
    if (technicalOpen()) forms::the<Technical>().Combo1.setListIndex(index);
}

// Uses the VB window states: 1 minimises the technical window, 0 restores it. A closed window is
// left alone.
void technicalState(int state) {
    if (technicalOpen()) forms::the<Technical>().setWindowState(state);
}

// The text of the control window's Command7. The code below searches it for "SPX" or "SPC" to
// decide whether that button has to be pressed to agree with the chosen start profile.
std::string displayCaption() {
    return Mod::qvrcontrol().labelCaption(Mod::LabelId::Command7);
}

const char* const kOldEngine =
    "Cannot fit from b.SPX for QVRv9.5h and below:  please upgrade your QVR (changing QVR.BAT "
    "command line)";
const char* const kRefreshTitle = "QVRsetup.UpdateQVRsetupForm";

// A flag label's pair of captions: the "off" text turns the flag on.
struct FlagPair {
    const char* off;
    const char* on;
};
// Indexed by the Label3 element number. Entries 0 and 1 are blank because those labels are not
// two-state flags. Label3_MouseDown compares these texts in full, and assignBAT looks for
// "default" and "No" in the captions, so a change of wording here must be carried into both, and
// into the label table of the constructor.
const FlagPair kFlags[7] = {
    {"", ""},
    {"", ""},
    {"No Poisson noise", "Poisson noise"},
    {"Don't Convolute FWHM", "Convolute FWHM (default)"},
    {"Don't use Isotopes", "Use Isotopes (default)"},
    {"Don't smooth data (default)", "Smooth data"},
    {"No point-by-point profiles", "Point-by-point profiles (default)"},
};

// Maps a Label3 index to its setting and returns a reference, so callers can both read and write
// it. Index 6, like any value outside 3 to 5, gives pointbypoint, so callers must keep to 3 to 6.
std::int32_t& flagField(int index) {
    switch (index) {
        case 3: return TCNdummy.fwhm;
        case 4: return TCNdummy.isotopes;
        case 5: return TCNdummy.smoothing;
        default: return TCNdummy.pointbypoint;
    }
}

// Titles and texts share the Label3 index. Slot 1 is blank because Label3_MouseDown shows no help
// for the qvr.bat label.
const char* const kHelpTitles[7] = {
    "QVRsetup (help for QVR or BS flag)",   "",
    "QVRsetup (help for Poisson noise)",    "QVRsetup (help for FWHM convolution)",
    "QVRsetup (help for isotopes)",         "QVRsetup (help for smooth)",
    "QVRsetup (help for Point-by-Point profiles)"};
const char* const kHelpTexts[7] = {
    "QVR.PRF: every sample starts from the common profile QVR.PRF.\n"
    "bs.PRF: each sample starts from its own best-fit profile (batch prefix b, sample code s).\n"
    "b.SPX: the samples start from the result batch of the last run.",
    "",
    "With Poisson noise the simulated or fitted spectra carry the noise that the collected\n"
    "charge given in the geometry implies; without it they are the noiseless expectation.",
    "The simulated spectra are convoluted with the detector resolution (FWHM) of the geometry.\n"
    "Switch it off only to see the unconvoluted spectrum.",
    "The natural isotopes of each element are calculated separately.  Switching them off is\n"
    "faster but edges of heavy elements are less accurate.",
    "The data are smoothed before fitting.  Normally the raw data are fitted.",
    "The depth profiles are also written point by point (element concentration against depth)."};

}  // namespace

// Builds the controls and connects their events; no settings are read until Form_Load. Each
// control array gets its onLoad hook before its elements are added, so that every element receives
// its handler. The handlers keep references to the elements, which must therefore stay in place as
// long as the window does.
qvrsetup::qvrsetup() : Form("qvrsetup", true) {
    setCaption("QVR Setup");
    Move(0, 2600, 5720, 6900);

    Frame1.setCaption("Speed");
    Frame1.Move(60, 0, 2400, 2000);
    Option1.onLoad([this](forms::OptionButton& o) { o.Click = [this, &o] { Option1_Click(o.Index()); }; });
    for (int i = 0; i <= 7; ++i) {
        forms::OptionButton& o = Option1.add(i);
        // Rows are 210 apart, the height of a button: button 7 starts at 200 + 7 * 210 = 1670 and
        // ends at 1880, inside the frame's height of 2000.
        o.Move(100, 200 + 210.0f * i, 2290, 210);
    }
    Option1(0).setCaption("Sim from QVR.PRF");
    for (int i = 1; i <= 5; ++i) Option1(i).setCaption(Mod::SpeedCaption(i));
    Option1(6).setCaption("Custom cooling");
    Option1(7).setCaption("Search from QVR.PRF");

    Label3.onLoad([this](forms::Label& l) {
        l.MouseDown = [this, &l](int b, int s, float x, float y) { Label3_MouseDown(l.Index(), b, s, x, y); };
    });
    Label2.onLoad([this](forms::Label& l) {
        l.MouseDown = [this, &l](int b, int s, float x, float y) { Label2_MouseDown(l.Index(), b, s, x, y); };
    });
    // The flag labels in rows 195 apart, which is also their height (30, 225, 420 and so on to
    // 1200). The second and third rows hold a Label3 on the left and a Label2 on the right. The
    // captions are working state, not decoration: the click handlers read them to find the current
    // setting.
    const struct {
        bool isLabel3;
        int index;
        const char* caption;
        float left, top, width;
    } flags[] = {
        {true, 0, "Search from QVR.PRF", 2520, 30, 3060},
        {true, 1, "No qvr.bat file", 2520, 225, 1400},
        {false, 0, "Run Sample(s)", 3960, 225, 1640},
        {true, 2, "No Poisson noise", 2520, 420, 1400},
        {false, 1, "Sim PUP from data", 3960, 420, 1640},
        {true, 3, "Convolute FWHM (default)", 2520, 615, 3060},
        {true, 4, "Use Isotopes (default)", 2520, 810, 3060},
        {true, 5, "Don't smooth data (default)", 2520, 1005, 3060},
        {true, 6, "Point-by-point profiles (default)", 2520, 1200, 3060},
    };
    for (const auto& f : flags) {
        forms::Label& l = f.isLabel3 ? Label3.add(f.index) : Label2.add(f.index);
        l.setCaption(f.caption);
        l.Move(f.left, f.top, f.width, 195);
        l.setForeColor(vb::RGB(0, 0, 160));
    }
    Label3(1).setToolTipText("Click to look for qvr.bat, right click to view it");
    Label3(2).setToolTipText(
        "Simulated or fitted spectra calculated with apparently infinite collected charge (click to "
        "add Poisson noise, shift click for help)");

    // The position in this list is the value stored in TCNdummy.compression, so entries must not
    // be reordered or inserted: "512 channels" is stored as 3.
    const char* compressions[] = {"No compression", "128 channels",  "256 channels",
                                  "512 channels",   "1024 channels", "2048 channels",
                                  "4096 channels",  "8192 channels", "16384 channels",
                                  "32768 channels!"};
    for (const char* c : compressions) Combo2.AddItem(c);
    Combo2.setToolTipText("Compression of the spectra in the fit");
    // Wide enough for "No compression" and its arrow in the window's small face.
    Combo2.Move(2520, 1420, 1740, 315);
    Combo2.Click = [this] { Combo2_Click(); };
    // The dash is entry 0 and a whole number n is entry n + 1, which Form_Load relies on when it
    // turns a cut-off into a list position. Other values are appended after these.
    for (const char* c : {"-", "0", "1", "2", "3", "4", "5", "6"}) Combo1.AddItem(c);
    Combo1.setToolTipText("Robustified cut-off of the figure of merit (- for none)");
    Combo1.Move(4290, 1420, 540, 315);
    Combo1.Click = [this] { Combo1_Click(); };
    Combo1.KeyPress = [this](int& key) {
        if (key != kEnter) return;
        // The key is cleared so that Enter is used up here and not processed further by the
        // control.
        key = 0;
        Combo1_Enter();
    };
    Command4.onLoad([this](forms::CommandButton& b) { b.Click = [this, &b] { Command4_Click(b.Index()); }; });
    Command4.add(0).setCaption("W");
    Command4(0).setToolTipText("Write qvr.bat");
    Command4(0).Move(5250, 1420, 330, 315);
    Command4.add(1).setCaption("Nd");
    Command4(1).Move(4860, 1420, 360, 315);

    ShowTechSet.setCaption("Tech Setup");
    ShowTechSet.setToolTipText("Show the technical settings (QVR.TCN)");
    ShowTechSet.Move(2520, 1760, 1380, 270);
    ShowTechSet.Click = [] { RunWindows::ShowTechnical(); };
    Command5.setCaption("PRF editor");
    Command5.setToolTipText("Edit the profile the run starts from");
    Command5.Move(3960, 1760, 1200, 270);
    Command5.Click = [this] { Command5_Click(); };
    Command3.setCaption("Customise");
    Command3.setToolTipText("Custom cooling with the values of the chosen speed");
    Command3.Click = [this] { Command3_Click(); };
    // Two lines, as a button too narrow for its caption wraps it.
    Command1.setCaption("Write qvr.bat\nand EXIT");
    Command1.setToolTipText(
        "Exit and write qvr.bat file (with 7 parameters):  see QVR9 Manual section 6");
    Command1.Click = [this] { Command1_Click(); };
    Command2.setCaption("Cancel");
    Command2.setToolTipText("Exit without writing qvr.bat file");
    Command2.Click = [this] { Command2_Click(); };

    Frame6.setCaption("Bayesian Inference Output");
    Frame6.setToolTipText(
        "QVR will run BI iff mcmc.bi exists.  Right click for help. See QVR9 Manual section 14");
    Option17.onLoad([this](forms::OptionButton& o) { o.Click = [this, &o] { Option17_Click(o.Index()); }; });
    Option17.add(0).setCaption("Yes");
    Option17(0).Move(120, 240, 700, 255);
    Option17.add(1).setCaption("No");
    Option17(1).Move(900, 240, 600, 255);
    Label4.setCaption("mcmc.bi");
    Label4.setToolTipText(
        "If this file exists then QVR will run BI.  Click to write, right click to view.");
    Label4.Move(1560, 270, 700, 225);
    Label4.setForeColor(vb::RGB(0, 0, 160));
    Label4.MouseDown = [this](int b, int, float, float) { Label4_MouseDown(b); };
    Label1.setCaption("Length of Markov Chain");
    Label1.Move(120, 630, 2000, 255);
    Text1.setText("10000");
    Text1.Move(2300, 600, 1300, 285);
    // Only digits, Backspace and Enter pass; other keys are cancelled by setting them to 0. The
    // two members tell Text1_Change whether the user has typed at all and whether the last key was
    // accepted, so text set by the program before the first key press is not taken as an entry.
    Text1.KeyPress = [this](int& key) {
        lastKeyPermitted_ = (key >= '0' && key <= '9') || key == kBackspace || key == kEnter;
        if (!lastKeyPermitted_) key = 0;
        chainKeyTyped_ = true;
    };
    Text1.Change = [this] { Text1_Change(); };

    Frame7.setCaption("output type");
    Frame7.Move(120, 900, 3495, 940);
    const char* types[] = {"fixed profile", "depth profile search", "thickness and composition search"};
    const char* typeTips[] = {"MCMC will not vary profile (use for finding gain/offset variation)",
                              "MCMC will give +sigma and -sigma uncertainty on mean profile",
                              "MCMC will give uncertainty on given layer structure"};
    // The estimate's settings live in TCNdummy.BI: element 0 is the chain length, 1 the output
    // type, 2 the data treatment and 3 the error treatment. Each option group writes its button
    // index straight into its element.
    Option19.onLoad([](forms::OptionButton& o) {
        o.Click = [&o] { TCNdummy.BI[1] = o.Index(); };
    });
    for (int k = 0; k < 3; ++k) {
        forms::OptionButton& o = Option19.add(k);
        o.setCaption(types[k]);
        o.setToolTipText(typeTips[k]);
        o.Move(120, 200 + 230.0f * k, k == 2 ? 3240 : 1950, 225);
    }
    Frame8.setCaption("Data treatment");
    Frame8.Move(120, 1870, 3495, 700);
    Option20.onLoad([](forms::OptionButton& o) { o.Click = [&o] { TCNdummy.BI[2] = o.Index(); }; });
    Option20.add(0).setCaption("raw data (recommended)");
    Option20.add(1).setCaption("fit is correct");
    Frame9.setCaption("Error Treatment");
    Frame9.Move(120, 2600, 3495, 700);
    Option21.onLoad([](forms::OptionButton& o) { o.Click = [&o] { TCNdummy.BI[3] = o.Index(); }; });
    Option21.add(0).setCaption("error from misfit");
    Option21.add(1).setCaption("Poisson Noise (recommended)");
    for (int k = 0; k < 2; ++k) {
        Option20(k).Move(120, 200 + 230.0f * k, 2700, 225);
        Option21(k).Move(120, 200 + 230.0f * k, 2700, 225);
    }

    Label5.setWordWrap(true);
    Label5.Move(3960, 2860, 1640, 800);
    Label6.Move(3960, 3680, 1640, 210);
    Label7.setWordWrap(true);
    Label7.Move(120, 3340, 3495, 700);

    menu("mnuGlossary", "&Glossary").add("mnuGlossaryShow", "&Glossary", "F1").Click = [] {
        Mod::ShowGlossary();
    };

    // The window's fixed size holds its captions only in the smaller face.
    for (forms::Control* c : allControls()) c->setFontSize(7.5f);

    Load = [this] { Form_Load(); };
    Unloaded = [this](int&) { Form_Unload(); };
}

// Reads qvr.bat into TCNdummy, selects the matching speed, copies the result to Techen and then
// sets the cut-off entry, whose click handler refreshes the rest of the window. The order matters:
// the speed buttons overwrite TCNdummy with preset values, so the values that were read are saved
// and put back around them where they must survive.
void qvrsetup::Form_Load() {
    // The load's own selections are not the user's choices.
    struct Loading {
        // Raises loading_ for the length of the load. The destructor lowers it on every way out,
        // including the early return below and an exception, so later clicks are again treated as
        // the user's own.
        bool& flag;
        explicit Loading(bool& f) : flag(f) { flag = true; }
        ~Loading() { flag = false; }
    } loading(loading_);
    Move(0, 2600, 5720, 6900);
    RunWindows::applyPlace(*this, place(), false);
    place().Open = true;

    Label6.setCaption("QVR9 sect.7.3.2");
    Label5.setCaption("READ and UNDERSTAND the QVR9 MANUAL sect.14");
    std::string note;
    if (Mod::Geometry.CrossGiven != 0) {
        note = "MCMC will search for the best fit to the EBS cross-section for element " +
               Mod::Geometry.CrossElement;
        if (Mod::Geometry.CrossHasValues != 0)
            note += " in the energy range " + vb::PlainText(Mod::Geometry.CrossValue1) + " to " +
                    vb::PlainText(Mod::Geometry.CrossValue2) + " keV.";
    }
    Label7.setCaption(note);

    KeepOptionSAprf = false;
    KeepOptionSAonly = false;
    if (Mod::WarningsAutoOn) Mod::SetWarningsShown(true);

    Mod::RunSettings kept;
    // The active settings are the fallback: when qvr.bat is not found or not usable, TCNdummy is
    // filled from this copy, which also discards whatever the attempt to read may have changed in
    // it.
    Mod::AssignRunSettings(kept, Mod::Techen);
    std::int16_t flag = 0;
    batFound_ = Mod::ReadBAT(TCNdummy, flag) && flag != 0;
    if (!batFound_) Mod::AssignRunSettings(TCNdummy, kept);
    Command5.setVisible(true);

    // A copy, not a reference: the button presses below change TCNdummy.CMDspeed while this chain
    // of cases is still being worked through.
    const std::string speed = TCNdummy.CMDspeed;
    // Speed "6" is custom cooling and has its own branch. Speed "0" only simulates, so the
    // technical window is minimised; any other digit goes through the custom button.
    if (speed.size() == 1 && speed[0] >= '0' && speed[0] <= '9' && speed != "6") {
        if (speed != "0")
            Command3_Click();
        else
            technicalState(1);
    } else if (speed == "6") {
        const std::int16_t mode = TCNdummy.Flagoldb;
        if (mode < -1 || mode > 3) {
            vb::MsgBox("QVRsetup.Load, unexpected error with Techen.Flagoldb = " +
                       std::to_string(Mod::Techen.Flagoldb));
            // Leaves before the settings are copied to Techen, so an unexpected mode does not
            // reach the active settings, and the frame, cut-off and caption steps below are not
            // run either.
            return;
        }
        if (mode != -1) {
            // Preset 6 means custom and so names no speed, and a value outside 0 to 7 is not a
            // preset. In both cases the nearest speed is worked out from the cooling rate ak.
            if (Mod::TCNpreset == 6 || Mod::TCNpreset < 0 || Mod::TCNpreset > 7)
                Mod::TCNpreset = Mod::PresetFromCoolingRate(TCNdummy.ak);
            Mod::RunSettings copy;
            // Command3_Click and Check2_Click both load settings into TCNdummy. The copy taken
            // here is put back after them, so the window shows the chosen speed while the values
            // stay those of the custom run.
            Mod::AssignRunSettings(copy, TCNdummy);
            Command3_Click();
            selectQuietly(mode == 2 ? 7 : Mod::TCNpreset);
            Mod::dlg_FileName = "QVR.TCN";
            Mod::Technical::Check2_Click();
            Mod::AssignRunSettings(TCNdummy, copy);
        }
    } else if (speed == "p") {
        selectQuietly(0);
        technicalState(1);
    } else if (speed == "x") {
        selectQuietly(7);
        technicalMode(2);
    } else {
        vb::MsgBox("QVRsetup.Load:  unexpected error,  TCNdummy.CMDspeed = " + speed);
    }

    // From here the active and the working settings agree; the later steps start from this common
    // state.
    Mod::AssignRunSettings(Mod::Techen, TCNdummy);
    SetBIframe();

    // The cut-off entry; its click stores it and refreshes the window.
    // A cut-off between the whole numbers of the list is shown (and kept) as the engine runs
    // it, not rounded to one of them.
    const float cut = TCNdummy.LogCutoff;
    // A cut-off of 2 equals its rounded value and is whole; 2.5 rounds to 2, differs, and so is
    // handled as text. A value that is not finite takes 0 here only to keep the rounding defined,
    // and is never counted as whole.
    const double i = std::isfinite(cut) ? std::nearbyint(static_cast<double>(cut)) : 0.0;
    const bool whole = std::isfinite(cut) && static_cast<double>(cut) == i;
    int entry = -1;
    // Whole cut-offs from -1 to 5 map directly to entries 0 to 6, so 3 selects entry 4. Everything
    // else, 6 included, is looked up by its text and appended if the list does not hold it.
    if (whole && i >= -1 && i <= 5) {
        entry = static_cast<int>(i) + 1;
    } else {
        const std::string text = whole ? vb::ShortTextDouble(i) : vb::ShortText(cut);
        for (int k = 0; k < Combo1.ListCount() && entry < 0; ++k)
            if (Combo1.List(k) == text) entry = k;
        if (entry < 0) {
            Combo1.AddItem(text);
            entry = Combo1.ListCount() - 1;
        }
    }
    // If the entry is already the selected one, the handler is called directly, so that the
    // cut-off is stored and the window refreshed in either case.
    if (Combo1.ListIndex() == entry)
        Combo1_Click();
    else
        Combo1.setListIndex(entry);

    setCaption(Mod::Techen.CMDspeed == "0" || Mod::Techen.CMDspeed == "p"
                   ? "QVR setup: simulation only"
                   : "QVR setup: using technical file QVR.TCN");

    // Custom cooling is still selected, so no named speed has been chosen yet. The closest preset
    // is looked up, its file is loaded if there is one, and the technical window is opened and
    // refreshed before the speed button is set without its click.
    if (Option1(6).Value()) {
        presetMatching();
        const std::string name = Mod::TCNpresetName(std::to_string(Mod::TCNpreset), "");
        if (!name.empty() && Mod::FileExists(name, -1)) {
            Mod::dlg_FileName = name;
            Mod::Technical::Check2_Click();
        }
        RunWindows::ShowTechnical();
        forms::the<Technical>().UpdateTechnicalForm();
        selectQuietly(Mod::TCNpreset);
    }
    const std::int16_t k = Mod::TCNpreset;
    // TCNpreset is also an array index here, so the range is checked before the element is
    // written.
    if (k >= 0 && k <= 7)
        Mod::TCNpresetIsDefault[static_cast<std::size_t>(k)] = Mod::IsPresetTCN(k, TCNdummy);
    SetOption1Cap(k);
}

// Finds the preset file that best fits the current settings and leaves the answer in TCNpreset.
// Each file found is loaded into TCNdummy itself, because that is where Check2_Click puts it, and
// is scored against the saved copy, which is restored at the end. Mod::dlg_FileName is not
// restored and keeps the last file tried.
void qvrsetup::presetMatching() {
    Mod::RunSettings kept;
    Mod::AssignRunSettings(kept, TCNdummy);
    int best = 0;
    int lastWinner = 0;
    for (int k = 1; k <= 7; ++k) {
        const std::string name = Mod::TCNpresetName(std::to_string(k), "");
        if (!Mod::FileExists(name, -1)) continue;
        Mod::dlg_FileName = name;
        Mod::Technical::Check2_Click();
        const int score = Mod::PresetScore(TCNdummy, kept);
        // A score must beat the best so far, so a tie keeps the earlier preset, but a 10 is always
        // accepted and the last 10 wins. With scores 4, 10 and 10 for presets 1, 2 and 3 the
        // winner is 3. A preset that scores 0 never wins.
        if (score > best || score == 10) {
            best = score;
            // The custom file raises the score to beat but is not itself a winner. If preset 2
            // scores 5, preset 6 scores 8 and preset 7 scores 7, the result is still 2.
            if (k != 6) lastWinner = k;
        }
    }
    Mod::AssignRunSettings(TCNdummy, kept);
    // Without a matching speed file the values are the custom ones: the window stays on
    // custom cooling, the run it writes (not on the simulation option).
    if (lastWinner != 0)
        Mod::TCNpreset = static_cast<std::int16_t>(kept.Flagoldb == 2 ? 7 : lastWinner);
    else
        Mod::TCNpreset = 6;
}

// Selects a speed button without running its action: Option1_Click returns at once for a disabled
// button, so the button is disabled during the change and then given back its earlier state. An
// index with no button is ignored.
void qvrsetup::selectQuietly(int i) {
    if (!Option1.exists(i)) return;
    forms::OptionButton& o = Option1(i);
    const bool enabled = o.Enabled();
    o.setEnabled(false);
    o.setValue(true);
    o.setEnabled(enabled);
}

// Brings the captions, tooltips, lists and option buttons into line with TCNdummy. It is not
// purely a display step: it also corrects settings that do not go together, and some selections
// run their click handlers. Where a handler must not run, the control is disabled for the moment
// of the change.
void qvrsetup::UpdateQVRsetupForm(bool batFound) {
    try {
        // A reference, so the later test for "p" sees the speed as the button clicks just below
        // have left it, not as it was on entry.
        const std::string& speed = TCNdummy.CMDspeed;
        if (speed.size() == 1 && speed[0] >= '0' && speed[0] <= '6')
            Option1(speed[0] - '0').setValue(true);
        else if (speed == "p")
            Option1(0).setValue(true);
        else if (speed == "x")
            Option1(7).setValue(true);

        Option1(0).setCaption("Sim from QVR.PRF");
        Option1(7).setCaption("Search from QVR.PRF");
        // An engine numbered 9508 or lower cannot start from b.SPX. The settings then fall back to
        // the sample's own profile, bs.PRF, and because FromQVRprf is tested after this block, the
        // captions follow the fallback.
        if (TCNdummy.NotFromSPX == 0) {
            if (Mod::QVRverNum > 9508) {
                Option1(0).setCaption("Sim from b.SPX");
                Option1(7).setCaption("Search from b.SPX");
            } else {
                TCNdummy.NotFromSPX = -1;
                TCNdummy.FromQVRprf = 0;
                vb::MsgBox(kOldEngine, vb::vbOKOnly, kRefreshTitle);
            }
        }
        if (TCNdummy.FromQVRprf == 0) {
            Option1(0).setCaption("Sim from bs.PRF");
            Option1(7).setCaption("Search from bs.PRF");
        }

        Label3(0).setCaption("Search from QVR.PRF");
        Label3(0).setToolTipText(
            "Sets flag to do local minimisation from profile QVR.PRF (click to change, shift click "
            "for help, right click to view QVR.PRF)");
        // Command7 is pressed only when its caption disagrees with the start profile, so repeated
        // refreshes do not keep switching it.
        if (TCNdummy.NotFromSPX != 0 && contains(displayCaption(), "SPX"))
            Mod::QVRcontrol::Command7_Click();
        if (TCNdummy.NotFromSPX == 0) {
            if (Mod::QVRverNum > 9508) {
                Label3(0).setCaption("Search from b.SPX");
                Label3(0).setToolTipText(
                    "Sets flag to do local minimisation from profile b.SPX (click to change, shift "
                    "click for help, right click to view b.SPX (" +
                    SPXname(0) + "), shift right click to view selected bGsf.GEO (" + SPXname(3) + "))");
                if (contains(displayCaption(), "SPC")) Mod::QVRcontrol::Command7_Click();
            } else {
                TCNdummy.NotFromSPX = -1;
                TCNdummy.FromQVRprf = 0;
                vb::MsgBox(kOldEngine, vb::vbOKOnly, kRefreshTitle);
            }
        }
        if (TCNdummy.FromQVRprf == 0) {
            Label3(0).setCaption("Search from bs.PRF");
            Label3(0).setToolTipText(
                "Sets flag to do local minimisation from profile bs.PRF (click to change, shift click "
                "for help, right click to view bs.PRF (" +
                SPXname(1) + "), shift right click to view bSs.STR (" + SPXname(2) + "))");
        }

        // An index outside the list is not selected. For a valid one, Combo2_Click may still lower
        // the selection to what the geometry version allows.
        if (TCNdummy.compression >= 0 && TCNdummy.compression < Combo2.ListCount())
            Combo2.setListIndex(TCNdummy.compression);

        if (TCNdummy.RunBatch != 0) {
            Label2(0).setCaption("Run Batch");
            Label2(0).setToolTipText(
                "Flag to run batch: do not use qvr.ord (click to change, shift click for help)");
        } else {
            Label2(0).setCaption("Run Sample(s)");
            Label2(0).setToolTipText(
                "Flag to run selected samples in the batch: use qvr.ord (click to change, shift "
                "click for help)");
        }
        // The pile-up source follows the speed here: "p" means it is taken from the simulated
        // spectrum, and every other speed resets it to the data.
        if (speed == "p") {
            Label2(1).setCaption("Sim PUP from sim");
            Label2(1).setToolTipText("Flag for simulation: calculate pileup from the simulated spectrum");
            TCNdummy.SimPUPfromSim = -1;
        } else {
            Label2(1).setCaption("Sim PUP from data");
            Label2(1).setToolTipText("Flag for simulation: calculate pileup from the data");
            TCNdummy.SimPUPfromSim = 0;
        }
        Label3(1).setCaption(batFound ? "qvr.bat exists" : "No qvr.bat file");

        if (Mod::QVRverNum > 9508) {
            Label3(2).setEnabled(true);
        } else {
            // The warning depends on the label still being enabled. As the label is disabled
            // straight afterwards, later refreshes do not repeat the message.
            if (Label3(2).Enabled() && TCNdummy.PoissonNoise != 0)
                vb::MsgBox(
                    "Poisson noise flag in QVR.BAT not valid for QVRv9.5h and below.  Please "
                    "update QVR.",
                    vb::vbOKOnly, kRefreshTitle);
            Label3(2).setEnabled(false);
        }
        const bool saysNo = contains(Label3(2).Caption(), "No Poisson");
        // The caption is corrected by a simulated left click, which changes caption, setting and
        // tooltip together. With the caption "No Poisson noise" and PoissonNoise at -1, the click
        // sets the caption to "Poisson noise" and the setting stays -1. When both already agree
        // there is no click, as it would reverse them.
        if ((!saysNo && TCNdummy.PoissonNoise == 0) || (saysNo && TCNdummy.PoissonNoise != 0))
            Label3_MouseDown(2, kLeft, 0, 0, 0);

        // These flags count as on only when they are exactly 1; any other value shows the "off"
        // text.
        for (int k = 3; k <= 6; ++k)
            Label3(k).setCaption(flagField(k) == 1 ? kFlags[k].on : kFlags[k].off);

        // The engine runs the estimate exactly while mcmc.bi exists and reads: the window shows
        // that, with the file's values, and showing it switches no file.
        const bool estimate = Mod::McmcFileExists("mcmc.bi") && Mod::ReadMcmcBi();
        TCNdummy.BayesOn = estimate ? -1 : 0;
        // Option17_Click ignores a disabled button. That is what keeps this selection from
        // switching the mcmc files or changing the speed.
        for (int i = 0; i < 2; ++i) Option17(i).setEnabled(false);
        Option17(estimate ? 0 : 1).setValue(true);
        for (int i = 0; i < 2; ++i) Option17(i).setEnabled(true);
        if (estimate) initBI();

        // The default normalisation gives way to the explicit one as soon as a cut-off is in use:
        // with X2norm at -1 and a cut-off of 3, the button changes from "Nd" to "N". A cut-off of
        // -1 leaves the default in place.
        if (TCNdummy.X2norm == -1 && TCNdummy.LogCutoff > -1) TCNdummy.X2norm = 1;
        showNorm();
        selectCutoff();
        SetBIframe();
    } catch (const std::exception&) {
        // A failing step ends the refresh; the window stays usable.
    }
}

// The normalisation button for X2norm: -1 "Nd", 1 "N", 0 "nN"; another value leaves it.
void qvrsetup::showNorm() {
    forms::CommandButton& b = Command4(1);
    switch (TCNdummy.X2norm) {
        case -1:
            b.setCaption("Nd");
            b.setToolTipText(
                "QVR9 Manual 6.1.8. Normalised chisquared function (default), click to use explicit "
                "normalised or non-normalised");
            break;
        case 1:
            b.setCaption("N");
            b.setToolTipText(
                "QVR9 Manual 6.1.8. Normalised chisquared function (explicit), click to use "
                "non-normalised or default normalised");
            break;
        case 0:
            b.setCaption("nN");
            b.setToolTipText(
                "QVR9 Manual 6.1.8. Non-normalised chisquared function, click to use default or "
                "explicit normalised");
            break;
        default:
            break;
    }
}

// Selects the list entry for the stored cut-off. The list is disabled meanwhile because
// Combo1_Click calls UpdateQVRsetupForm, which calls this method again; with the list enabled, one
// selection could start an endless round of refreshes.
void qvrsetup::selectCutoff() {
    if (TCNdummy.LogCutoff > -1) {
        int found = -1;
        // Entries are compared by value, not by spelling, so an entry typed in another form is
        // still found. A value with no entry is appended.
        for (int k = 0; k < Combo1.ListCount() && found < 0; ++k)
            if (Mod::CutoffValue(Combo1.List(k)) == TCNdummy.LogCutoff) found = k;
        Combo1.setEnabled(false);
        if (found >= 0) {
            Combo1.setListIndex(found);
        } else {
            Combo1.AddItem(vb::ShortText(TCNdummy.LogCutoff));
            Combo1.setListIndex(Combo1.ListCount() - 1);
        }
        Combo1.setEnabled(true);
    } else {
        // Entry 0 is the choice if no dash is found. This branch also takes a cut-off that is not
        // a number, since the comparison above is false for it.
        int dash = 0;
        for (int k = 0; k < Combo1.ListCount(); ++k)
            if (Combo1.List(k) == "-") {
                dash = k;
                break;
            }
        Combo1.setEnabled(false);
        if (Combo1.ListCount() > 0) Combo1.setListIndex(dash);
        Combo1.setEnabled(true);
    }
}

void qvrsetup::Combo1_Click() {
    if (!Combo1.Enabled() || Combo1.ListIndex() < 0) return;
    TCNdummy.LogCutoff = Mod::CutoffValue(Combo1.List(Combo1.ListIndex()));
    UpdateQVRsetupForm(batFound_);
}

// Takes over what is typed in the cut-off box, adding it to the list if it is new. The two write
// buttons call it as well, so a value typed without Enter is not lost. Text that is not a cut-off
// is ignored without a message and the stored value stays.
void qvrsetup::Combo1_Enter() {
    const std::string text = Mod::Trim(Combo1.Text());
    if (!Mod::IsCutoffEntry(text)) return;
    int found = -1;
    for (int k = 0; k < Combo1.ListCount() && found < 0; ++k)
        if (Combo1.List(k) == text) found = k;
    if (found < 0) {
        Combo1.AddItem(text);
        found = Combo1.ListCount() - 1;
    }
    if (Combo1.ListIndex() == found)
        Combo1_Click();
    else
        Combo1.setListIndex(found);
}

void qvrsetup::Combo2_Click() {
    const int index = Combo2.ListIndex();
    if (index < 0) return;
    TCNdummy.compression = static_cast<std::int16_t>(index);
    const std::int16_t allowed =
        Mod::AllowedCompression(static_cast<std::int16_t>(index), Mod::SyntaxVersion);
    // Selecting the permitted entry runs this handler again, which then stores that index. It ends
    // there, because an index that is already permitted causes no further selection.
    if (allowed != index) Combo2.setListIndex(allowed);
}

// Carries out the choice of a speed: opens the technical window if needed, loads the speed's
// preset, and sets the command speed and the technical mode list. For speeds 1 to 5 and for 7 it
// finishes through Command3_Click, which turns the run into a custom one with the preset's values.
// A disabled button means the selection came from selectQuietly, and nothing is done.
void qvrsetup::Option1_Click(int i) {
    if (!Option1(i).Enabled()) return;
    // A speed is run from the technical file that the technical window writes: the user's
    // choice opens it (before the speed's values are taken, which its load would replace), so
    // that qvr.bat and qvr.tcn get the speed the window shows.
    if (!loading_ && i != 0 && !technicalOpen()) {
        // Settings that simulate only take the annealing mode of the speed first, so that the
        // technical window opens on a fit (its mode list's simulate entry would warn).
        if (TCNdummy.Flagoldb == -1)
            TCNdummy.Flagoldb = i == 7 ? 2 : (i == 6 ? 1 : KeepOptionSAprf ? 3 : KeepOptionSAonly ? 0 : 1);
        RunWindows::ShowTechnical();
    }
    // Custom cooling keeps the preset chosen before it, so its values remain. The condition below
    // therefore holds for every other speed, but for 6 only when the preset was 6 already.
    if (i != 6) Mod::TCNpreset = static_cast<std::int16_t>(i);
    if (Mod::TCNpreset == i) {
        const std::string name = Mod::TCNpresetName(std::to_string(i), "");
        // A preset file in the folder takes precedence; the built-in values are used only when
        // there is none.
        if (!name.empty() && Mod::FileExists(name, -1)) {
            Mod::dlg_FileName = name;
            Mod::Technical::Check2_Click();
        } else {
            Mod::TCNpresetDefaults(static_cast<std::int16_t>(i), TCNdummy);
        }
    }
    // The pile-up choice matters only for a simulation, so it is locked here and released again in
    // the branch for speed 0.
    Label2(1).setEnabled(false);
    setCaption("QVR setup: using technical file QVR.TCN");
    if (technicalOpen()) {
        Technical& technical = forms::the<Technical>();
        if (i == 0) {
            // Both values mean simulation: "p" takes the pile-up from the simulated spectrum, "0"
            // takes it from the data.
            TCNdummy.CMDspeed = TCNdummy.SimPUPfromSim != 0 ? "p" : "0";
            technical.setWindowState(1);
            Label2(1).setEnabled(true);
            setCaption("QVR setup: simulation only");
        } else if (i >= 1 && i <= 5) {
            technical.Combo1.setListIndex(KeepOptionSAprf ? 4 : KeepOptionSAonly ? 1 : 0);
        } else if (i == 6) {
            // Read before it is overwritten: coming from "x", the custom run keeps the local
            // search by setting Flagoldb to 2 and choosing entry 2 of the mode list.
            const std::string previous = TCNdummy.CMDspeed;
            TCNdummy.CMDspeed = "6";
            if (previous == "x") {
                TCNdummy.Flagoldb = 2;
                technical.Combo1.setListIndex(2);
            }
            technical.UpdateTechnicalForm();
            technical.setWindowState(0);
        } else if (i == 7) {
            technical.Combo1.setListIndex(2);
            technical.setWindowState(0);
        }
    }
    if ((i >= 1 && i <= 5) || i == 7) Command3_Click();
}

// Runs the custom button's action and then shows the named speed again. Choosing speed 3, for
// example, loads preset 3 and comes here; the custom click sets CMDspeed to "6" without reloading
// anything, since TCNpreset is 3, and button 3 is then selected quietly. The window shows speed 3
// while the run is written as "6".
void qvrsetup::Command3_Click() {
    forms::OptionButton& custom = Option1(6);
    const bool enabled = custom.Enabled();
    custom.setEnabled(true);
    custom.setValue(true);
    if (Mod::TCNpreset >= 0 && Mod::TCNpreset <= 7) selectQuietly(Mod::TCNpreset);
    custom.setEnabled(enabled);
}

void qvrsetup::SetOption1Cap(int speed) {
    if (speed >= 1 && speed <= 5) Option1(speed).setCaption(Mod::SpeedCaption(speed));
}

// The start profile is read from the caption of Label3(0), which acts as the stored state: 0 is
// QVR.PRF, 1 is bs.PRF and 2 is b.SPX, as set by setMode.
int qvrsetup::GetPBSmode() const {
    return Mod::PBSmodeOfCaption(Label3(0).Caption());
}

// Reaches the wanted start by clicking the label through its cycle, then writes the files and
// closes as the exit button does. From 2 to 0 the count is (0 - 2 + 3) % 3 = 1 click. The second
// remainder keeps the count between 0 and 2 for a negative difference, where C++ gives a negative
// remainder.
void qvrsetup::SetPBSmode(int mode) {
    const int clicks = ((mode - GetPBSmode() + 3) % 3 + 3) % 3;
    for (int k = 0; k < clicks; ++k) Label3_MouseDown(0, kLeft, 0, 0, 0);
    Command1_Click();
}

std::string qvrsetup::SPXname(int k) const {
    return Mod::SetupSPXname(k);
}

void qvrsetup::setMode(int mode) {
    // Must be read before the caption changes, because GetPBSmode derives the mode from that
    // caption.
    const int previous = GetPBSmode();
    forms::Label& l = Label3(0);
    if (mode == 0) {
        l.setCaption("Search from QVR.PRF");
        TCNdummy.FromQVRprf = -1;
        TCNdummy.NotFromSPX = -1;
        l.setToolTipText(
            "Sets flag to do local minimisation from profile QVR.PRF (click to change, shift click "
            "for help, right click to view QVR.PRF)");
        Option1(0).setCaption("Simulation from QVR.PRF");
        Option1(7).setCaption("Local min from QVR.PRF");
        if (previous == 2 && !contains(displayCaption(), "SPC")) Mod::QVRcontrol::Command7_Click();
    } else if (mode == 1) {
        l.setCaption("Search from bs.PRF");
        TCNdummy.FromQVRprf = 0;
        TCNdummy.NotFromSPX = -1;
        l.setToolTipText(
            "Sets flag to do local minimisation from profile bs.PRF (click to change, shift click "
            "for help, right click to view bs.PRF, shift right click to view bSs.STR)");
        Option1(0).setCaption("Simulation from bs.PRF");
        Option1(7).setCaption("Local min from bs.PRF");
        // Running the whole batch is offered only from QVR.PRF. Going through the label's click
        // changes the caption, the setting and the exit button's tooltip together.
        if (TCNdummy.RunBatch != 0) Label2_MouseDown(0, kLeft, 0, 0, 0);
    } else {
        l.setCaption("Search from b.SPX");
        TCNdummy.FromQVRprf = -1;
        TCNdummy.NotFromSPX = 0;
        l.setToolTipText(
            "Sets flag to do local minimisation from profile b.SPX (click to change, shift click "
            "for help, right click to view b.SPX, shift right click to view selected bGsf.GEO)");
        Option1(0).setCaption("Simulation from b.SPX");
        Option1(7).setCaption("Local min from b.SPX");
        if (!contains(displayCaption(), "SPX")) Mod::QVRcontrol::Command7_Click();
    }
}

void qvrsetup::help(const std::string& title, const std::string& text) {
    vb::MsgBox("Click to change.\n" + text, vb::vbOKOnly, title);
}

// Handles clicks on the flag labels, from the user as well as from this class, which uses a left
// click to change a setting together with its caption. Shift with the left button only shows help
// and changes nothing. The test is for Shift alone, so a combination with other keys is not taken
// as shifted.
void qvrsetup::Label3_MouseDown(int index, int button, int shift, float, float) {
    const bool shifted = shift == kShift;
    if (button == kLeft && shifted) {
        if (index != 1 && index >= 0 && index <= 6) help(kHelpTitles[index], kHelpTexts[index]);
        return;
    }
    const int mode = GetPBSmode();
    try {
        switch (index) {
            case 0:
                if (button == kLeft) {
                    setMode(Mod::NextPBSmode(mode, Mod::QVRverNum));
                } else if (button == kRight && !shifted) {
                    // The right button opens the file behind the current start: QVR.PRF for mode
                    // 0, SPXname(1) for mode 1 and SPXname(0) for mode 2. With Shift, modes 1 and
                    // 2 open SPXname(2) and SPXname(3), and mode 0 opens nothing.
                    Mod::OpenInNotepad(mode == 0 ? std::string("QVR.PRF") : SPXname(mode == 1 ? 1 : 0));
                } else if (button == kRight && mode > 0) {
                    Mod::OpenInNotepad(SPXname(mode == 1 ? 2 : 3));
                }
                break;
            case 1:
                if (shifted) break;
                if (button == kLeft) {
                    // The file is read into a scratch copy, so checking whether qvr.bat exists
                    // does not replace the settings being edited.
                    Mod::RunSettings scratch;
                    Mod::AssignRunSettings(scratch, TCNdummy);
                    std::int16_t flag = -1;
                    const bool found = Mod::ReadBAT(scratch, flag) && flag != 0;
                    Label3(1).setCaption(found ? "qvr.bat exists" : "No qvr.bat file");
                } else if (button == kRight) {
                    Mod::OpenInNotepad("QVR.BAT");
                }
                break;
            case 2: {
                if (shifted) break;
                const std::string caption = Label3(2).Caption();
                // The whole caption decides the direction of the change; a caption that matches
                // neither text leaves the setting as it is. This flag is stored as -1 or 0, unlike
                // the flags of indexes 3 to 6, which use 1 and 0.
                if (caption == kFlags[2].off) {
                    Label3(2).setCaption(kFlags[2].on);
                    TCNdummy.PoissonNoise = -1;
                    Label3(2).setToolTipText(
                        "Simulated or fitted spectra calculated with Poisson noise expected from "
                        "collected charge specified (click to ignore Poisson noise, shift click for "
                        "help)");
                } else if (caption == kFlags[2].on) {
                    Label3(2).setCaption(kFlags[2].off);
                    TCNdummy.PoissonNoise = 0;
                    Label3(2).setToolTipText(
                        "Simulated or fitted spectra calculated with apparently infinite collected "
                        "charge (click to add Poisson noise, shift click for help)");
                }
                break;
            }
            case 3:
            case 4:
            case 5:
            case 6: {
                if (shifted) break;
                // Showing the "off" text means the click turns the flag on. For index 5, "Don't
                // smooth data (default)" becomes "Smooth data" and smoothing becomes 1.
                const bool on = Label3(index).Caption() == kFlags[index].off;
                Label3(index).setCaption(on ? kFlags[index].on : kFlags[index].off);
                flagField(index) = on ? 1 : 0;
                break;
            }
            default:
                break;
        }
    } catch (const std::exception&) {
        // A failing step is skipped.
    }
    // A new start profile makes the open profile window out of date, so it is closed. This stands
    // outside the try block and so runs even if changing the mode failed part of the way.
    if (index == 0 && button == kLeft) {
        ProfileWindows::ClosePRFroughness();
    }
}

void qvrsetup::Label2_MouseDown(int index, int button, int shift, float, float) {
    if (button != kLeft) return;
    if (shift == kShift) {
        if (index == 0)
            help("QVRsetup (Run Batch help)",
                 "Run Batch runs every sample of the batch.\n"
                 "Run batch does not use qvr.ord, Run sample(s) uses qvr.ord to select the samples "
                 "from the batch.");
        else
            help("QVRsetup (Sim pileup help)",
                 "For a simulation the pile-up is calculated from the measured data or from the "
                 "simulated spectrum.");
        return;
    }
    if (index == 0) {
        if (Label2(0).Caption() == "Run Batch") {
            Label2(0).setCaption("Run Sample(s)");
            TCNdummy.RunBatch = 0;
            Command1.setToolTipText(
                "Exit and write qvr.bat file (with 7 parameters):  see QVR9 Manual section 6");
        } else if (GetPBSmode() == 0) {
            Label2(0).setCaption("Run Batch");
            TCNdummy.RunBatch = -1;
            Command1.setToolTipText(
                "Exit and write qvr.bat file (with 6 parameters):  see QVR9 Manual section 6");
        } else {
            vb::MsgBox("You cannot select 'Run Batch' when running from bs.PRF or from b.SPX",
                       vb::vbOKOnly, "QVRsetup warning");
        }
        return;
    }
    const bool fromSim = Label2(1).Caption() == "Sim PUP from data";
    Label2(1).setCaption(fromSim ? "Sim PUP from sim" : "Sim PUP from data");
    TCNdummy.SimPUPfromSim = fromSim ? -1 : 0;
    // The speed letter is changed only if the run is a simulation already, so the pile-up choice
    // cannot turn a fit into a simulation.
    if (TCNdummy.CMDspeed == "0" || TCNdummy.CMDspeed == "p") TCNdummy.CMDspeed = fromSim ? "p" : "0";
}

// Rebuilds the command-line settings from the captions shown. The searches are case-sensitive, and
// this matters for the pile-up label: "Sim PUP from data" contains "Sim" but not "sim", so only
// "Sim PUP from sim" gives -1. The smoothing test is reversed because there the default is off.
void qvrsetup::assignBAT() {
    if (TCNdummy.CMDspeed == "7") TCNdummy.CMDspeed = "x";
    TCNdummy.fwhm = contains(Label3(3).Caption(), "default") ? 1 : 0;
    TCNdummy.isotopes = contains(Label3(4).Caption(), "default") ? 1 : 0;
    TCNdummy.smoothing = contains(Label3(5).Caption(), "default") ? 0 : 1;
    TCNdummy.pointbypoint = contains(Label3(6).Caption(), "No") ? 0 : 1;
    TCNdummy.RunBatch = contains(Label2(0).Caption(), "Batch") ? -1 : 0;
    TCNdummy.SimPUPfromSim = contains(Label2(1).Caption(), "sim") ? -1 : 0;
    TCNdummy.FromQVRprf = contains(Label3(0).Caption(), "QVR") ? -1 : 0;
}

void qvrsetup::Command4_Click(int index) {
    if (index == 1) {
        const std::string now = Command4(1).Caption();
        // The button cycles from "Nd" to "N" to "nN" and back, storing 1, 0 and -1 in turn;
        // showNorm then sets the caption for the new value.
        TCNdummy.X2norm = now == "Nd" ? 1 : now == "N" ? 0 : -1;
        showNorm();
        return;
    }
    // The captions and the typed cut-off are taken into TCNdummy first, then TCNdummy is copied to
    // the active settings, and only then is qvr.bat written. An earlier copy would miss the last
    // edits.
    assignBAT();
    Combo1_Enter();
    Mod::AssignRunSettings(Mod::Techen, TCNdummy);
    std::int16_t flag = -1;
    if (Mod::WriteBAT(flag)) {
        Command2.setCaption("EXIT");
        Command2.setToolTipText("qvr.bat has been saved and the parameter list has been changed");
    } else {
        Mod::ShowWarning("Error: QVR.BAT not written", "QVRsetup.Command4_Click2 (write QVR.BAT)");
    }
}

// Makes the working settings active, writes the estimate's file and the technical files as the run
// needs them, and then writes qvr.bat. The window closes only if qvr.bat was written. Other
// methods call this directly, so the test of Enabled also stops calls that did not come from the
// button.
void qvrsetup::Command1_Click() {
    if (!Command1.Enabled()) return;
    Mod::AssignRunSettings(Mod::Techen, TCNdummy);
    // The existence of mcmc.bi is what makes the engine run the estimate, so it is written only
    // when the estimate is switched on.
    if (Mod::Techen.BayesOn != 0) Mod::WriteMcmcBi("mcmc.bi");
    if (technicalOpen()) {
        forms::the<Technical>().Command1_Click();
        if (Mod::Techen.CMDspeed == "6") {
            // The files are saved with the preset set to custom, and the chosen preset is put back
            // afterwards so that the window's speed is not lost.
            const std::int16_t kept = Mod::TCNpreset;
            Mod::TCNpreset = 6;
            RunWindows::SaveTechnicalFiles();
            Mod::TCNpreset = kept;
        }
        forms::Unload<Technical>();
    } else if (Mod::Techen.CMDspeed == "6" && !Mod::FileExists("qvr.tcn", -1)) {
        // A custom run in a folder without a technical file: the engine reads the one the
        // technical window would have saved.
        RunWindows::SaveTechnicalFiles();
        const std::int16_t kept = Mod::TCNpreset;
        Mod::TCNpreset = 6;
        RunWindows::SaveTechnicalFiles();
        Mod::TCNpreset = kept;
    }
    Combo1_Enter();
    std::int16_t flag = 0;
    bool written = Mod::WriteBAT(flag);
    // A failed write is tried once more. In between, a new simulation batch is made only if no
    // batch is named, the NewSimBatch hook is set and the program is not starting up.
    if (!written) {
        // The start-up presses this button to write qvr.bat back; in a folder without a batch
        // it writes none, rather than a simulation batch the user never asked for.
        if (Mod::BatchName.empty() && Mod::NewSimBatch && !Mod::StartingUp) Mod::NewSimBatch();
        flag = 0;
        written = Mod::WriteBAT(flag);
    }
    if (written) Unload();
}

void qvrsetup::Command5_Click() {
    // The profile of the start the window shows, not the one of the active settings.
    std::string name = "qvr.prf";
    // Both other starts, bs.PRF and b.SPX, open the current sample's own profile. If the profile
    // cannot be read, no editor is shown.
    if (GetPBSmode() != 0) {
        std::int16_t length = 3, sample = Mod::CurSample;
        name = Mod::SamplePRFname(length, sample);
    }
    if (!Mod::ReadPRFrec(name, "", false)) return;
    ProfileWindows::ShowPRFroughnessOn(name);
}

// Switches the estimate on or off for the user. Choosing "No", or a failure to switch the files,
// ends here with only the frame and BayesOn changed. Choosing "Yes" also loads the estimate's
// values and moves the run to custom cooling.
void qvrsetup::Option17_Click(int index) {
    if (!Option17(index).Enabled()) return;
    SetBIframe();
    const bool yes = Option17(0).Value();
    TCNdummy.BayesOn = yes ? -1 : 0;
    if (!Mod::SwitchMcmcFiles(yes) || !yes) return;
    initBI();
    selectQuietly(6);
    TCNdummy.CMDspeed = "6";
    // Called explicitly because selectQuietly has just kept the button's own click from running.
    Option1_Click(6);
}

// Shows or hides the estimate's settings according to Option17(0) and fits the window around them.
// That button must therefore be set before this is called.
void qvrsetup::SetBIframe() {
    const bool yes = Option17(0).Value();
    Label1.setEnabled(yes);
    Label1.setVisible(yes);
    Text1.setEnabled(yes);
    Frame7.setEnabled(yes);
    Frame8.setEnabled(yes);
    Frame9.setEnabled(yes);
    // The notes on the estimate sit beside its frame and go with it.
    Label5.setVisible(yes);
    Label6.setVisible(yes);
    Label7.setVisible(yes);
    // The frame ends inside the window in both sizes: 2040 + 4080 = 6120 of 6900 with the
    // estimate, and 2040 + 705 = 2745 of 3600 without it.
    Frame6.Move(60, 2040, yes ? 3735 : 2295, yes ? 4080 : 705);
    // Without the estimate's settings the window is just tall enough for its two buttons.
    setHeight(yes ? 6900 : 3600);
    setWidth(5720);
    Command1.Move(yes ? 3960 : 2520, yes ? 5040 : 2400, yes ? 1640 : 1400, 390);
    Command2.Move(3960, yes ? 4560 : 2520, 1200, 330);
    Command3.Move(3960, yes ? 2500 : 2100, 1200, 300);
}

// Copies the estimate's values from TCNdummy.BI into the controls. An output type outside 0 to 2
// selects no button, which avoids asking for one that does not exist; for the other two groups
// every value but 0 selects the second button.
void qvrsetup::initBI() {
    Text1.setText(std::to_string(TCNdummy.BI[0]));
    if (TCNdummy.BI[1] >= 0 && TCNdummy.BI[1] <= 2) Option19(TCNdummy.BI[1]).setValue(true);
    Option20(TCNdummy.BI[2] != 0 ? 1 : 0).setValue(true);
    Option21(TCNdummy.BI[3] != 0 ? 1 : 0).setValue(true);
}

// Stores the chain length as the user types. If the text has to be shortened or corrected, setting
// it raises this event again, and that second call stores the number. The caret is moved to the
// end, and an empty box counts as 0.
void qvrsetup::Text1_Change() {
    if (!chainKeyTyped_ || !lastKeyPermitted_) return;
    const std::string limited = Mod::LimitChainText(Text1.Text());
    if (limited != Text1.Text()) {
        Text1.setText(limited);
        return;  // the change of the limited text takes it over
    }
    Text1.setSelStart(static_cast<int>(limited.size()));
    TCNdummy.BI[0] = limited.empty() ? 0 : vb::CLng(vb::Val(limited));
}

// A left click writes the file even when the estimate is set to "No"; a right click opens it for
// viewing.
void qvrsetup::Label4_MouseDown(int button) {
    if (button == kLeft)
        Mod::WriteMcmcBi("mcmc.bi");
    else if (button == kRight)
        Mod::OpenInNotepad("mcmc.bi");
}

// Stores the position and marks the window closed before the technical window is unloaded, so
// QVRsetupOpen already answers false while that happens. The technical window does not outlive
// this one.
void qvrsetup::Form_Unload() {
    place().Left = static_cast<std::int32_t>(Left());
    place().Top = static_cast<std::int32_t>(Top());
    place().Open = false;
    vb::DoEvents();
    forms::Unload<Technical>();
}

namespace {

// The set-up window as the run-settings procedures see it. A caption or compression for a
// window that is not loaded is dropped (its load shows TCNdummy); a label flip then changes
// TCNdummy alone.
class SetupWindowView : public Mod::QVRsetupView {
  public:
    void setCaption(const std::string& text) override {
        if (forms::isLoaded<qvrsetup>()) forms::the<qvrsetup>().setCaption(text);
    }
    void selectCompression(std::int16_t index) override {
        if (!forms::isLoaded<qvrsetup>()) return;
        forms::ComboBox& list = forms::the<qvrsetup>().Combo2;
        // The range is tested here because the index comes from a caller that does not know the
        // length of the list.
        if (index >= 0 && index < list.ListCount()) list.setListIndex(index);
    }
    void Label3_MouseDown(std::int16_t index, std::int16_t button, std::int16_t shift, float x,
                          float y) override {
        if (forms::isLoaded<qvrsetup>()) {
            forms::the<qvrsetup>().Label3_MouseDown(index, button, shift, x, y);
        } else if (index >= 3 && index <= 5 && button == kLeft && shift == 0) {
            // With no caption to read, the setting itself is reversed by the same rule the refresh
            // uses: 1 becomes 0 and anything else becomes 1.
            std::int32_t& field = flagField(index);
            field = field == 1 ? 0 : 1;
        }
    }
    void Command1_Click() override { forms::the<qvrsetup>().Command1_Click(); }
};

// The technical window's fine-control list as the profile-flag procedures see it.
class TechnicalWindowView : public Mod::TechnicalOrdView {
  public:
    bool isOpen() const override { return technicalOpen(); }
    void setCombo2Enabled(bool on) override { list().setEnabled(on); }
    void clearCombo2() override { list().Clear(); }
    void addCombo2Item(const std::string& item) override { list().AddItem(item); }
    void setCombo2ListIndex(int index) override {
        // An index of -1 is let through as "nothing selected", the VB convention; an index past
        // the end of the list is ignored.
        if (index >= -1 && index < list().ListCount()) list().setListIndex(index);
    }
    void SETcombo2TTT() override { forms::the<Technical>().SETcombo2TTT(); }

  private:
    static forms::ComboBox& list() { return forms::the<Technical>().Combo2; }
};

}  // namespace

namespace RunWindows {

// Registers the two views by address. They are static so that they still exist whenever the
// registered pointers are used, and calling this again registers the same objects.
void InstallSetupViews() {
    static SetupWindowView setup;
    static TechnicalWindowView technical;
    Mod::setQVRsetup(&setup);
    Mod::setTechnicalOrdView(&technical);
}

void ShowQVRsetup() {
    qvrsetup& w = forms::the<qvrsetup>();
    w.Show();
    // The refresh of the load sizes the window; a load that stopped early still shows it.
}

void ShowTechnical() {
    Technical& w = forms::the<Technical>();
    w.Show();
    // Showing alone does not bring back a minimised window, so state 1 is changed to normal; any
    // other state is kept.
    if (w.WindowState() == 1) w.setWindowState(0);
}

bool TechnicalOpen() {
    return technicalOpen();
}

bool QVRsetupOpen() {
    return forms::isLoaded<qvrsetup>() && place().Open;
}

}  // namespace RunWindows
