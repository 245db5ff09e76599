// The technical window: the working settings TCNdummy field by field, a snapshot TCNkeep
// for "Cancel", and "Save TCN", which makes them the active settings and writes the files.

#include "frontend/profile/windows/prf_windows.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/profile/prf_flags.hpp"
#include "frontend/profile/prf_keep.hpp"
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
#include "frontend/tools/windows/save_dialog_windows.hpp"
#include "frontend/platform/files.hpp"

namespace RunWindows {

// The working settings become the active ones first, then go to disk. During start-up they are
// still made active and dlg_FileName is still set, but the function returns before any file is
// written.
void SaveTechnicalFiles() {
    Mod::AssignRunSettings(Mod::Techen, Mod::TCNdummy);
    Mod::dlg_FileName = "qvr.tcn";
    if (Mod::StartingUp) return;
    std::string name;
    Mod::QVRcontrol::writeTCN(name);
    // Speeds 1 to 7 get a second file under their own preset name, the one Form_Load looks for
    // first. With TCNpreset 0, for example, just the one write above takes place.
    if (Mod::TCNpreset >= 1 && Mod::TCNpreset <= 7) {
        std::string preset = Mod::TCNpresetName(std::to_string(Mod::TCNpreset), "");
        Mod::QVRcontrol::writeTCN(preset);
    }
}

}  // namespace RunWindows

namespace {

using Mod::TCNdummy;

constexpr int kEnter = 13;

// One row of the details table. box is the index in Text2 and also the field number given to
// ParameterText and EnterParameter; label is the index in Label2. The two agree up to 20 and part
// after that: box 21 has label 14, while label 21 belongs to box 25.
struct BoxDesign {
    int box;
    int label;
    const char* caption;
    const char* labelTip;
    const char* boxTip;
};

const char* const kAkTip = "(ak,bk) in Eq. (3) of NIMB136-138 (1998) 1157-1162";
const char* const kAlTip = "(aL,bL) in Eq. (3) of NIMB136-138 (1998) 1157-1162";
const char* const kNdpTip = "Flags for NDP background paramters";

// The details in the order they are laid out: first the annealing schedule with its long
// labels, one per row, then the short ones three to a row.
const BoxDesign kBoxes[] = {
    {0, 0, "Fraction of transitions accepted at To",
     "\"pacctms\".  The smaller this number the faster the cooling",
     "Real in ]0, 1[  Recommended values 0.1-0.99"},
    {1, 1, "Cooling Rate (ak)", kAkTip, "]0, 1["},
    {2, 2, "OffCool - bk", kAkTip, "]0, 1["},
    {3, 3, "Max Transitions at each value of T - al", kAlTip, "Integer > 0"},
    {4, 4, "bl", kAlTip, "Integer > 0"},
    {5, 5, "Absolute Max # Transitions at each T", "<=50000", "Integer <=  50000"},
    {6, 6, "error1", "When the change in chisq < error1 the fit switches to local search",
     "real  >  0"},
    {7, 7, "error2", "When the change in chisq < error2 the fit terminates", "real  > 0"},
    {8, 8, "Tminimo", "Local search does not start until this temperature is reached", "Real > 0"},
    {9, 9, "accmax", "Limit on the accepted fraction of transitions at each temperature",
     "Real in ]0, 1[  Recommended values between 0.1, 0.2"},
    {10, 10, "factnlay", "LMDA=100*lambda  in Eq. (1) of NIMB136-138 (1998) 1157-1162",
     "Real in ]0, 2[  Recommended LMDA in ]1, 1.5[. ChiSquared proportional to 1/(1-lambda*Nlays)"},
    {11, 11, "xdmin", "Minimum internal layer thickness in TFU allowed",
     "Real,  in TFU (thin film units:  1e15 atoms/cm2)"},
    {12, 12, "maxthick", "Initial total thickness in TFU",
     "Real,  in TFU (thin film units: 1e15 atoms/cm2)"},
    {13, 13, "nlini", "Initial # layers in fit.  Useful together with f4_nlays", "Integer ]1, 50["},
    {18, 18, "imaxnlays", "Maximum number of internal layers used in the calculation. ",
     "Integer in ]1, 3000["},
    {19, 19, "icross", "Number of cross section values in the internal table used in the calculation.",
     "Integer in ]1, 15000["},
    {20, 20, "innstop", "Number of stopping power values used in the calculation",
     "Integer in ]1, 1000["},
    {21, 14, "f4_nlays", "1 if the number of layers may change during the fit, 0 if not.", "0 or 1"},
    {22, 15, "f4_thick", "1 if the thickness of the layers may change during the fit, 0 if not.",
     "0 or 1"},
    {23, 16, "f4_comp", "1 if the composition of the layers may change during the fit, 0 if not.",
     "0 or 1"},
    {24, 17, "flagndp(1)", kNdpTip, "0 or 1"},
    {25, 21, "flagndp(2)", kNdpTip, "0 or 1"},
};

// The label of a layer-freedom box 21..23 and back.
int labelOfBox(int box) {
    // Box 21 gives label 14 and box 23 gives label 16. The offset of 7 is not a rule for the whole
    // table: box 25 would give 18, which is the label of box 18.
    return box - 7;
}
int boxOfLabel(int label) {
    return label + 7;
}

// The texts of one row of the upper frame. The position in kFreedoms is the index of the row's
// Check1 and Text1, and the index passed to FreedomSwitch and FreedomValue, so the order of the
// five must not change on its own.
struct Freedom {
    const char* caption;
    const char* checkTip;
    const char* boxTip;
};
const Freedom kFreedoms[5] = {
    {"allow gain to vary by (factor)",
     "Detector gain,  the uncertainty in this dominates the accuracy, so great care is required",
     "0.01 (1%) is recommended"},
    {"allow offset to vary by (channels)",
     "Because QVR is so sensitive to edges it is best to let this vary even when you fix the gain.",
     "10 (10 channels) is recommended"},
    {"allow quadratic factor to vary by (factor)",
     "Quadratic part of the electronic gain:  use pulse height defect rather than this - who wants "
     "a non-linear detector?",
     "Recommended never to use this, but use PHD instead (pulse height defect,  in GEO editor: MORE "
     "button)"},
    {"allow charge to vary by (factor)",
     "Spectra often tell you the charge.solid-angle product (if you believe the electronic stopping)",
     "0.3 (30%) is recommended"},
    {"allow \"MS\" polynomial to vary by (factor)",
     "This has 4 parameters for a cubic ad-hoc correction to the scattering cross-section for the "
     "selected real element",
     "0.1 (10%) is recommended"},
};

// Returns a reference, so what Form_Load and Form_Unload assign through it goes into the shared
// record. Its Open flag is also what Check1_Click tests before it accepts a click.
Mod::WindowRectRec& place() {
    return Mod::WindowRect(Mod::Win::Technical);
}

// Lets Form_Load tell a missing speed file, which it replaces by the working file, from other
// names.
bool isPresetFileName(const std::string& name) {
    for (int k = 1; k <= 7; ++k)
        if (name == Mod::TCNpresetName(std::to_string(k), "")) return true;
    return false;
}

}  // namespace

// Builds all controls once and connects their events; no settings are read here. The handlers of
// Check1, Text1, Text2 and Label2 are registered with onLoad ahead of the add calls, so that every
// element gets its own as it is created, with its index at hand.
Technical::Technical() : Form("Technical", true) {
    setCaption("Technical Setup");
    Move(5610, 1960, 4760, 4500);

    Frame1.setCaption("Technical Setup");
    Frame1.Move(60, 0, 4560, 3180);
    const char* modes[] = {"SimAnn & Local Search", "SimAnn Only", "LocalSearch Only",
                           "Simulate Only", "SimAnn from Profile!"};
    // The order of the entries counts twice: Form_Load attaches a mode number to each position,
    // and Combo1_Click switches on the position.
    for (const char* m : modes) Combo1.AddItem(m);
    Combo1.Move(120, 220, 2520, 315);
    Combo1.Click = [this] { Combo1_Click(); };
    Combo1.Change = [this] { Combo1_Click(); };
    Command8.setCaption("R");
    Command8.setToolTipText("Reset hard-coded defaults for selected speed in QVR");
    Command8.Move(2700, 220, 375, 315);
    Command8.Click = [this] { resetDefaults(); };

    Check1.onLoad([this](forms::CheckBox& c) { c.Click = [this, &c] { Check1_Click(c.Index()); }; });
    Text1.onLoad([this](forms::TextBox& t) {
        t.Change = [this, &t] { Text1_Change(t.Index()); };
        // Of the upper boxes just number 5, the stop value, waits for Enter; boxes 0 to 4 are
        // taken over by Text1_Change as they are typed. Setting key to 0 swallows the keystroke,
        // and -1 tells parameterEnter that the second view of error2 is meant.
        t.KeyPress = [this, &t](int& key) {
            if (key == kEnter && t.Index() == 5) {
                key = 0;
                parameterEnter(-1);
            }
        };
    });
    for (int i = 0; i < 5; ++i) {
        forms::CheckBox& c = Check1.add(i);
        c.setCaption(kFreedoms[i].caption);
        c.setToolTipText(kFreedoms[i].checkTip);
        c.Move(120, 580 + 300.0f * i, 3660, 270);
        forms::TextBox& t = Text1.add(i);
        t.setToolTipText(kFreedoms[i].boxTip);
        t.Move(3800, 570 + 300.0f * i, 660, 270);
    }
    Check1.add(5).Move(120, 2220, 4300, 285);
    captionProfileCheck(true);
    // Box 6 lies exactly on top of box 5. SimpleProfileConditions and ComplexProfileConditions
    // show one and hide the other, so the two positions have to be kept equal.
    Check1.add(6).Move(120, 2220, 4300, 285);
    Check1(6).setCaption("Complex profile conditions (toggle to simplify)");
    Check1(6).setToolTipText(
        "Ony one or two of (#layers, thickness, composition) flags are set.  Click to set them all.");
    Check1(6).setVisible(false);
    Label5.setCaption("Local fitting stops at (error2)");
    Label5.Move(360, 2535, 3300, 255);
    Text1.add(5).Move(3800, 2520, 660, 270);
    Text1(5).setToolTipText("0.00001 is a small change");

    Combo2.Move(120, 2820, 1440, 300);
    Combo2.Click = [this] { Combo2_Click(); };
    Check4.setCaption("(Fix)");
    Check4.setToolTipText(
        "Fix drop-down menu selection when changing samples (see Glossary for QVRPRF.ORD)");
    Check4.Move(1590, 2835, 705, 270);
    // This goes straight into PRFfile, not into TCNdummy. -1 stands for fixed and 0 for free;
    // Form_Load tests the flag for being non-zero.
    Check4.Click = [this] { Mod::PRFfile.fixFL = Check4.Value() == forms::vbChecked ? -1 : 0; };
    Command5.setCaption("Show QVRPRF.ORD matrix");
    Command5.setToolTipText(
        "This reserved file is for fine fitting control (in local search).  See QVR9 Manual 7.5.7 "
        "and Glossary.");
    // Its caption with room to spare in every face the desktop may give it.
    Command5.Move(2310, 2820, 2190, 300);
    Command5.Click = [this] { Command5_Click(); };

    Frame2.setCaption("More Details (hard-coded QVR default values)");
    Frame2.setToolTipText("This window gives access to all of QVR's facilities");
    Frame2.Move(60, 3800, 4980, 4330);
    // Shown by "More": the small window would show only the top of it.
    Frame2.setVisible(false);
    Text2.onLoad([this](forms::TextBox& t) {
        // Red marks text that has not been taken into TCNdummy yet. The handler does not ask who
        // changed the text, so code that fills one of these boxes has to paint it white
        // afterwards.
        t.Change = [&t] { t.setBackColor(forms::vbRed); };
        t.KeyPress = [this, &t](int& key) {
            if (key != kEnter) return;
            key = 0;
            parameterEnter(t.Index());
        };
    });
    // Every label gets this handler, but Label2_Click acts on 14 to 16 alone.
    Label2.onLoad([this](forms::Label& l) { l.Click = [this, &l] { Label2_Click(l.Index()); }; });
    int row = 0;
    for (const BoxDesign& d : kBoxes) {
        float left, top, labelWidth;
        // Boxes 0 to 10 take one row each, 240 apart, in table order. They must stay the first
        // eleven entries, because the branch below counts its positions from entry 11.
        if (d.box <= 10) {
            left = 120;
            top = 210 + 240.0f * row++;
            labelWidth = 3780;
        } else {
            // The place in the grid comes from the position in the table, not from the box number.
            // innstop is entry 16, so k is 5: column 2, row 1, which gives left 3320 and top 3155.
            // Inserting or moving an entry shifts all those after it.
            const int k = static_cast<int>(&d - &kBoxes[11]);
            left = 120 + 1600.0f * (k % 3);
            top = 2900 + 255.0f * (k / 3);
            labelWidth = 960;
        }
        forms::Label& l = Label2.add(d.label);
        l.setCaption(d.caption);
        l.setToolTipText(d.labelTip);
        l.Move(left, top + 15, labelWidth - 40, 225);
        forms::TextBox& t = Text2.add(d.box);
        t.setToolTipText(d.boxTip);
        t.Move(left + labelWidth, top, d.box <= 10 ? 960 : 560, 240);
    }
    // The three layer-freedom boxes cannot be typed into. They change through their labels,
    // through the profile check boxes or through a refresh, which keep the flags, tool tips and
    // check boxes in step.
    for (int b = 21; b <= 23; ++b) Text2(b).setEnabled(false);
    Command7.setCaption("Reset Defaults");
    Command7.setToolTipText("Reset hard-coded defaults for selected speed in QVR");
    Command7.Move(120, 3940, 1400, 330);
    Command7.Click = [this] { resetDefaults(); };
    Label3.setCaption("Refer to QVR9.6d manual section 9 for full details");
    Label3.setWordWrap(true);
    Label3.Move(1600, 3930, 3300, 390);
    Label4.setCaption("    Help");
    Label4.setToolTipText("Click this button for description of ak, bk, al, bl");
    Label4.Move(3400, 3680, 900, 225);
    Label4.Click = [this] { helpBox(); };

    const struct {
        forms::CommandButton* button;
        const char* caption;
        const char* tip;
        float left, top, width;
    } buttons[] = {
        {&Command1, "Save TCN", "Save qvr.tcn and exit", 60, 3220, 1500},
        {&Command2, "Cancel", "Exit without saving qvr.tcn", 1620, 3220, 1440},
        {&Command3, "More", "Allows you to adjust values in TCN file (see QVR Manual)", 3120, 3220,
         1500},
        {&Command4, "SaveAs",
         "QVR.TCN saved by default.  Use this button only if you want to save to any other name",
         60, 3510, 1500},
        {&Command6, "COPY file>>QVR.TCN",
         "QVR.TCN loaded by default.  Use this button only if you want to COPY another tcn file to "
         "QVR.TCN (EXITS)",
         1620, 3510, 3000},
    };
    for (const auto& b : buttons) {
        b.button->setCaption(b.caption);
        b.button->setToolTipText(b.tip);
        b.button->Move(b.left, b.top, b.width, 270);
    }
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Command4.Click = [this] { Command4_Click(); };
    Command6.Click = [] { ToolWindows::ShowOpenTCN(); };

    Check2.setVisible(false);
    Check2.Click = [] { Mod::Technical::Check2_Click(); };
    Check3.setVisible(false);
    Check3.Click = [this] { Check3_Click(); };

    forms::Menu& file = menu("mnuFile", "&File");
    file.add("mnuOpen", "&Open", "Ctrl+O").Click = [] { ToolWindows::ShowOpenTCN(); };
    file.add("mnuSave", "&Save", "Ctrl+S").Click = [this] { mnuSave_Click(); };
    file.add("mnuSaveAs", "Save &As", "Ctrl+T").Click = [] { ToolWindows::ShowSaveTCN(); };
    menu("mnuWindow", "&Window");

    // The number boxes hold no design text: until the load's refresh fills them from the
    // settings they are empty.
    for (int i = 0; i <= 5; ++i) Text1(i).setText("");
    for (const BoxDesign& d : kBoxes) Text2(d.box).setText("");

    // The window's many labels need the smaller face to fit its fixed size.
    for (forms::Control* c : allControls()) c->setFontSize(7.5f);

    Load = [this] { Form_Load(); };
    Unloaded = [this](int&) { Form_Unload(); };
}

// Reads the technical file into TCNdummy, fills the window and then takes the copies for undoing.
// loading_ holds back the simulation warning and the Unload in Check1_Click meanwhile, so each way
// out of this function has to clear it.
void Technical::Form_Load() {
    loading_ = true;
    Show();
    Move(5610, 1960, 4760, 4500);
    RunWindows::applyPlace(*this, place(), false);
    // Set before the controls are filled, since Check1_Click treats a closed record as a reason to
    // ignore the click or unload the window.
    place().Open = true;

    Mod::dlg_FileName = "qvr.tcn";
    // The file of the current speed is preferred. A speed outside 1 to 7, or one whose preset name
    // is empty, leaves qvr.tcn as the name.
    if (Mod::TCNpreset >= 1 && Mod::TCNpreset <= 7) {
        Mod::dlg_FileName = Mod::TCNpresetName(std::to_string(Mod::TCNpreset), "");
        if (Mod::dlg_FileName.empty()) Mod::dlg_FileName = "qvr.tcn";
    }
    if (Mod::FileExists(Mod::dlg_FileName, -1)) {
        Mod::ReadTCN(platform::joinPath(Mod::FilePath, Mod::dlg_FileName), TCNdummy);
    } else if (isPresetFileName(Mod::dlg_FileName)) {
        Mod::dlg_FileName = "qvr.tcn";
        // Without the speed's own file the window shows the working file: its "Save TCN"
        // writes what the window holds over qvr.tcn, which must not be values never read.
        // Neither exists (a folder where no technical file was written yet, as at a start-up
        // that restores the window): the window opens on the values a new folder's technical
        // file gets, which its "Save TCN" writes.
        if (!Mod::FileExists(Mod::dlg_FileName, -1))
            Mod::TechnicalFileFallback(TCNdummy);
        else
            Mod::ReadTCN(platform::joinPath(Mod::FilePath, Mod::dlg_FileName), TCNdummy);
    }

    // The Flagoldb value for each list position. The numbers do not follow the positions: "SimAnn
    // & Local Search" at position 0 stores 1, and "Simulate Only" at position 3 stores -1. A
    // change to the list in the constructor needs the same change here.
    const int data[] = {1, 0, 2, -1, 3};
    for (int i = 0; i < 5; ++i) Combo1.setItemData(i, data[i]);
    if (Combo1.ListCount() > 5) {
        vb::MsgBox("Code Error:  Combo1.ListCount>4", vb::vbOKOnly, "Technical.frm");
        loading_ = false;
        return;
    }
    UpdateTechnicalForm();
    // Taken after the refresh, so that anything the refresh and the handlers it sets off write
    // into TCNdummy is in both copies and does not count as an edit when "Cancel" compares them.
    Mod::AssignRunSettings(Mod::TCNkeep, TCNdummy);
    Text1(5).setText(Text2(7).Text());
    Text1(5).setBackColor(forms::vbWhite);
    Check1(6).setTop(2220);
    profileConditionsBySum();

    // The profile as it was on opening. Command4_Click puts it back into PRFfile before saving
    // under another name.
    Mod::AssignPRF(PRFatOpen, Mod::PRFfile);
    // While the list is disabled, Combo2_Click updates the tool tip and returns, so filling the
    // list and selecting the entry do not alter PRFfile.
    Combo2.setEnabled(false);
    Combo2.Clear();
    for (const char* item : {"(default)", "Zeros vary", "Manual fits"}) Combo2.AddItem(item);
    if (PRFatOpen.fixFL != 0) {
        // With the choice fixed, the stored flag itself selects the entry, reduced to the three
        // modes: 4 gives 1, "Zeros vary", and 6 gives 0, "(default)". A negative remainder selects
        // nothing.
        const int mode = PRFatOpen.QVRPRFordFL % 3;
        if (mode >= 0) Combo2.setListIndex(mode);
        Check4.setValue(forms::vbChecked);
    } else {
        // Without the fix the mode is worked out from the profile, and a result that has no entry
        // in the list leaves the selection alone.
        const int mode = Mod::GetQVRPRFordFl(PRFatOpen);
        if (mode >= 0 && mode < Combo2.ListCount()) Combo2.setListIndex(mode);
        Check4.setValue(forms::vbUnchecked);
    }
    Combo2.setEnabled(true);
    loading_ = false;
}

// Shows one row from TCNdummy without writing back. Check1_Click and Text1_Change both ignore a
// disabled control, so the disabling must surround the assignments. An unchecked row shows an
// empty box, but its value stays in TCNdummy and reappears when the row is checked again.
void Technical::setFreedomCheck(int i, bool checked) {
    Check1(i).setEnabled(false);
    Text1(i).setEnabled(false);
    Check1(i).setValue(checked ? forms::vbChecked : forms::vbUnchecked);
    Text1(i).setText(checked ? vb::ShortText(Mod::FreedomValue(TCNdummy, i)) : std::string());
    Check1(i).setEnabled(true);
    Text1(i).setEnabled(true);
}

// Refreshes everything shown from TCNdummy, and the set-up window too if it is loaded. The order
// matters: the detail texts come first, because the stop value and the tool tips are read from
// them, and the white backgrounds come after the texts, because filling a box turns it red.
void Technical::UpdateTechnicalForm() {
    for (int i = 0; i < Combo1.ListCount(); ++i) {
        // The entry is found by its mode number, not its position: a Flagoldb of 2 selects
        // position 2, but 3 selects position 4. A value that no entry carries leaves the old
        // selection standing.
        if (Combo1.ItemData(i) == TCNdummy.Flagoldb) {
            Combo1.setListIndex(i);
            break;
        }
    }
    for (int i = 0; i < 5; ++i) setFreedomCheck(i, Mod::FreedomSwitch(TCNdummy, i) == 1);
    for (const BoxDesign& d : kBoxes) Text2(d.box).setText(Mod::ParameterText(TCNdummy, d.box));
    // The frame's stop value shows error2 as the details do, after every change of the values
    // (a speed chosen in the set-up window among them), not only at load.
    Text1(5).setEnabled(false);
    // Disabled around this assignment so that Text1_Change does not mark the copied value as an
    // edit.
    Text1(5).setText(Text2(7).Text());
    Text1(5).setEnabled(true);
    for (int label = 14; label <= 16; ++label) SetFreedomToolTip(label);
    for (const BoxDesign& d : kBoxes) Text2(d.box).setBackColor(forms::vbWhite);
    Text1(5).setBackColor(forms::vbWhite);

    if (forms::isLoaded<qvrsetup>()) {
        qvrsetup& setup = forms::the<qvrsetup>();
        if (TCNdummy.compression >= 0 && TCNdummy.compression < setup.Combo2.ListCount())
            setup.Combo2.setListIndex(TCNdummy.compression);
        const struct {
            int label;
            std::int32_t value;
            const char* zero;
            const char* one;
        } flags[] = {{3, TCNdummy.fwhm, "Don't Convolute FWHM", "Convolute FWHM (default)"},
                     {4, TCNdummy.isotopes, "Don't use Isotopes", "Use Isotopes (default)"},
                     {5, TCNdummy.smoothing, "Don't smooth data (default)", "Smooth data"}};
        // Values other than 0 and 1 leave the caption as it is.
        for (const auto& f : flags) {
            if (f.value == 0) setup.Label3(f.label).setCaption(f.zero);
            if (f.value == 1) setup.Label3(f.label).setCaption(f.one);
        }
    }
    const std::int16_t k = Mod::TCNpreset;
    // The flag is brought up to date before the captions are set. The range check guards the array
    // index, as the speed is used directly as the position.
    if (k >= 0 && k <= 7)
        Mod::TCNpresetIsDefault[static_cast<std::size_t>(k)] = Mod::IsPresetTCN(k, TCNdummy);
    SetDetailsCaption(k);
    if (forms::isLoaded<qvrsetup>()) forms::the<qvrsetup>().SetOption1Cap(k);
}

void Technical::SetDetailsCaption(int k) {
    Frame2.setCaption(Mod::DetailsCaption(k));
}

// The preset flag of the current speed, the details caption and the speed's caption in the
// set-up window after a change of the values.
void Technical::afterAccepted() {
    const std::int16_t k = Mod::TCNpreset;
    bool atDefaults = false;
    if (k >= 0 && k <= 7) {
        atDefaults = Mod::IsPresetTCN(k, TCNdummy);
        Mod::TCNpresetIsDefault[static_cast<std::size_t>(k)] = atDefaults;
    }
    // The speed number is passed on just when the values equal its defaults; edited values, or a
    // speed outside 0 to 7, pass -1 instead.
    SetDetailsCaption(atDefaults ? k : -1);
    if (forms::isLoaded<qvrsetup>()) forms::the<qvrsetup>().SetOption1Cap(k);
}

// Takes a label number but judges by the text of the box belonging to it: label 14 reads box 21.
// The box must therefore be filled before this is called.
void Technical::SetFreedomToolTip(int label) {
    Label2(label).setToolTipText(
        Mod::FreedomToolTip(label, Text2(boxOfLabel(label)).Text() == "0"));
}

// Decides which of the two overlaid check boxes is shown. With flags of 0 or 1, a sum of 1 or 2
// means they differ, as 1, 0, 1 does with 2, and one check mark could not describe them. Sums 0
// and 3 mean all three agree.
void Technical::profileConditionsBySum() {
    const int sum = TCNdummy.f4_nlays + TCNdummy.f4_thick + TCNdummy.f4_comp;
    if (sum == 1 || sum == 2)
        ComplexProfileConditions();
    else
        SimpleProfileConditions(false);
}

// With set true all three flags are forced to 1 first; with false the values stay as they are and
// just the check box is brought into line.
void Technical::SimpleProfileConditions(bool set) {
    if (set) {
        for (int b = 21; b <= 23; ++b) Text2(b).setText("1");
        // Has to compare before the assignment below, after which the three flags are 1 and the
        // difference could no longer be seen.
        if (TCNdummy.f4_nlays != 1 || TCNdummy.f4_thick != 1 || TCNdummy.f4_comp != 1)
            Mod::HoldTailLine(TCNdummy, 28);
        TCNdummy.f4_nlays = TCNdummy.f4_thick = TCNdummy.f4_comp = 1;
        for (int b = 21; b <= 23; ++b) Text2(b).setBackColor(forms::vbWhite);
        for (int label = 14; label <= 16; ++label) SetFreedomToolTip(label);
        afterAccepted();
    }
    Check1(6).setVisible(false);
    Check1(5).setVisible(true);
    // One box is enough here, since this is reached when the three flags agree.
    const bool varies = vb::Val(Text2(21).Text()) == 1;
    // Disabled so that setting the check mark does not come back through Check1_Click as a user's
    // choice.
    Check1(5).setEnabled(false);
    Check1(5).setValue(varies ? forms::vbChecked : forms::vbUnchecked);
    captionProfileCheck(varies);
    Check1(5).setEnabled(true);
}

void Technical::captionProfileCheck(bool varies) {
    Check1(5).setCaption(varies ? "Profile varies (uncheck to fix)"
                                : "Profile invariant (check to let vary)");
    Check1(5).setToolTipText(
        varies ? "During fitting the number of layers and their thickness and composition can change"
               : "During fitting the number of layers and their thickness and composition CANNOT "
                 "change");
}

void Technical::ComplexProfileConditions() {
    Check1(6).setVisible(true);
    Check1(5).setVisible(false);
}

// Handles both the five freedom rows and the two profile boxes. A disabled box means the program
// is setting it, and nothing is taken over.
void Technical::Check1_Click(int i) {
    forms::CheckBox& c = Check1(i);
    if (!c.Enabled()) return;
    // Any click counts, whichever way the mark went: this box is a button that sets all three
    // flags.
    if (i == 6) {
        SimpleProfileConditions(true);
        return;
    }
    if (!place().Open) {
        if (!loading_) Unload();
        return;
    }
    const bool checked = c.Value() == forms::vbChecked;
    if (i == 5) {
        // The flags are taken one at a time, so the mixed state appears on the way. Unchecking
        // from 1, 1, 1 passes sums 2 and 1, which show box 6, and ends at 0, which brings box 5
        // back. EnterParameter works on a copy of the text because it may rewrite it.
        for (int b = 21; b <= 23; ++b) {
            Text2(b).setText(checked ? "1" : "0");
            std::string text = Text2(b).Text();
            Mod::EnterParameter(TCNdummy, b, text);
            Text2(b).setBackColor(forms::vbWhite);
            profileConditionsBySum();
            SetFreedomToolTip(labelOfBox(b));
            afterAccepted();
        }
        captionProfileCheck(checked);
        return;
    }
    // FreedomSwitch gives access to the field itself, so this assignment changes TCNdummy. The
    // value beside it is not touched by unchecking.
    Mod::FreedomSwitch(TCNdummy, i) = checked ? 1 : 0;
    Text1(i).setEnabled(false);
    Text1(i).setText(checked ? vb::ShortText(Mod::FreedomValue(TCNdummy, i)) : std::string());
    Text1(i).setEnabled(true);
}

void Technical::Text1_Change(int i) {
    forms::TextBox& t = Text1(i);
    // The stop value is a second view of error2 and needs an Enter, so a change just marks it. A
    // disabled box is being filled by the program.
    if (i == 5) {
        if (t.Enabled()) t.setBackColor(forms::vbRed);
        return;
    }
    // Each keystroke is stored, so typing 0.01 passes through the values of "0", "0." and "0.0"
    // first. Requiring the check mark keeps the emptied box of an unchecked row from overwriting
    // the stored value.
    if (t.Enabled() && Check1(i).Value() == forms::vbChecked)
        Mod::FreedomValue(TCNdummy, i) = static_cast<float>(vb::Val(t.Text()));
}

// Takes the text of a box into TCNdummy on Enter. A negative box means Text1(5), which stands for
// field 7, error2; otherwise box and field number are the same.
void Technical::parameterEnter(int box) {
    const bool second = box < 0;
    forms::TextBox& t = second ? Text1(5) : Text2(box);
    if (!t.Enabled()) return;
    const int field = second ? 7 : box;
    std::string text = t.Text();
    const std::string typed = text;
    const Mod::EnterResult result = Mod::EnterParameter(TCNdummy, field, text);
    t.setText(text);
    // The replaced text is left in the box without the white background, so it still needs an
    // Enter of its own before the steps below are carried out.
    if (result == Mod::EnterResult::Rewritten) return;
    t.setBackColor(forms::vbWhite);
    // Nothing was accepted, so the other view of error2, the preset flag and the captions stay as
    // they were.
    if (result == Mod::EnterResult::NotTaken) return;
    // Both views of error2 have to agree. Whichever was entered is copied to the other, which is
    // then painted white because the copying itself turns it red.
    if (second) {
        Text2(7).setText(typed);
        Text2(7).setBackColor(forms::vbWhite);
        t.SetFocus();
    } else if (box == 7) {
        Text1(5).setText(text);
        Text1(5).setBackColor(forms::vbWhite);
    }
    if (field >= 21 && field <= 23) {
        profileConditionsBySum();
        for (int label = 14; label <= 16; ++label) SetFreedomToolTip(label);
    }
    afterAccepted();
}

// A layer-freedom label flips its box and takes it as an Enter would.
void Technical::Label2_Click(int j) {
    if (j < 14 || j > 16) return;
    const int box = boxOfLabel(j);
    // Any text other than "1" becomes "1", so an empty box is switched on as well.
    Text2(box).setText(Text2(box).Text() == "1" ? "0" : "1");
    std::string text = Text2(box).Text();
    // Called directly because parameterEnter returns at once for a disabled box, and boxes 21 to
    // 23 are disabled. It must come before profileConditionsBySum, which adds up the flags in
    // TCNdummy and not the texts.
    Mod::EnterParameter(TCNdummy, box, text);
    Text2(box).setBackColor(forms::vbWhite);
    profileConditionsBySum();
    SetFreedomToolTip(j);
    afterAccepted();
}

// Stores the mode number attached to the chosen entry and adjusts the matching choices in the
// set-up window. The cases are list positions, not mode numbers: position 3 is the one that stores
// -1.
void Technical::Combo1_Click() {
    const int i = Combo1.ListIndex();
    // Without a selected entry there is no mode number to read, and TCNdummy keeps its mode.
    if (i < 0 || i > 4) return;
    TCNdummy.Flagoldb = static_cast<std::int16_t>(Combo1.ItemData(i));
    const bool setupLoaded = forms::isLoaded<qvrsetup>();
    switch (i) {
        // Choosing both stages clears both kept options. Positions 1 and 4 set their own option
        // and leave the other, and positions 2 and 3 change neither.
        case 0:
            if (setupLoaded) {
                forms::the<qvrsetup>().KeepOptionSAprf = false;
                forms::the<qvrsetup>().KeepOptionSAonly = false;
            }
            break;
        case 1:
            if (setupLoaded) forms::the<qvrsetup>().KeepOptionSAonly = true;
            break;
        case 4:
            if (setupLoaded) forms::the<qvrsetup>().KeepOptionSAprf = true;
            break;
        case 3:
            // The load's refresh shows the file's mode; only a choice of the user's is warned.
            if (!Mod::StartingUp && !loading_)
                Mod::ShowWarning("This is interpreted as choosing the Simulate option in QVRsetup",
                                 "Simulation from QVR.TCN disabled");
            break;
        default:
            break;
    }
}

void Technical::SETcombo2TTT() {
    const int i = Combo2.ListIndex();
    const std::string text = i >= 0 ? Combo2.List(i) : std::string();
    // Where no tip is returned, the previous one stays.
    if (const auto tip = Mod::FineControlToolTip(i, text)) Combo2.setToolTipText(*tip);
}

// Changes how PRFfile treats QVRPRF.ORD. The old flag and the mode derived from the profile are
// read at the start, because the branch for "Zeros vary" may replace the record before they are
// checked further down.
void Technical::Combo2_Click() {
    SETcombo2TTT();
    if (!Combo2.Enabled()) return;
    Mod::PRFrec& prf = Mod::PRFfile;
    const int f = Mod::GetQVRPRFordFl(prf);
    const int s = Combo2.ListIndex();
    const int before = prf.QVRPRFordFL;
    // Entered for "Zeros vary" unless both the derived mode and the stored flag already say so; a
    // stored 4 counts as 1 here.
    if (s == 1 && (f != 1 || before % 3 != 1)) {
        // A kept copy whose flag is below 1 is replaced by the current profile without asking.
        // Otherwise the user decides: "Yes" makes the current profile the kept one, "No" goes on
        // with the older copy, and Cancel leaves the profile unchanged.
        if (Mod::PRFkeep.QVRPRFordFL < s) {
            Mod::AssignPRF(Mod::PRFkeep, prf);
        } else {
            const int answer = vb::MsgBox(
                "You have already modified how you treat QVRPRF.ORD. Do you want to fix ('Yes') or "
                "replace ('No') this mod?",
                vb::vbYesNoCancel, "Technical.Combo2: Fine fitting with QVRPRF.ORD");
            if (answer == vb::vbCancel) return;
            if (answer == vb::vbYes) Mod::AssignPRF(Mod::PRFkeep, prf);
        }
        // The profile from the kept copy, its flags those of the chosen mode.
        Mod::PRFrec chosen;
        Mod::AssignPRF(chosen, Mod::PRFkeep);
        chosen.QVRPRFordFL = static_cast<std::int16_t>(s);
        Mod::AssignPRFwithFlags(prf, chosen);
    }
    // The choice is stored if the old flag lay in 0 to 6 and its base mode matched the one derived
    // from the profile. If they disagree, the flag is reported and falls back to 0, not to the
    // choice.
    if (before >= 0 && before <= 6 && f == Mod::BaseFineMode(before)) {
        prf.QVRPRFordFL = static_cast<std::int16_t>(s);
    } else {
        vb::MsgBox("Unexpected error: PRFfile.QVRPRFordFL = " + std::to_string(f), vb::vbExclamation,
                   "Technical.Combo2");
        prf.QVRPRFordFL = 0;
    }
}

void Technical::Command5_Click() {
    if (Mod::PRFfile.numLayers <= 0) {
        vb::MsgBox("Profile file has not been read (or created?) yet");
        return;
    }
    ProfileWindows::ShowSetupPrfOrd();
}

void Technical::Command1_Click() {
    RunWindows::SaveTechnicalFiles();
    Unload();
}

// Compares the two sets as the lines of a technical file, so a difference that does not show in
// those lines does not count as an edit.
bool Technical::HasUnsavedEdits() const {
    return Mod::TechnicalFileLines(Mod::TCNkeep) != Mod::TechnicalFileLines(TCNdummy);
}

// Puts TCNdummy back to the snapshot and closes the window. When warnings are switched off the
// answer stays at "Yes", and changes are discarded without a question.
void Technical::Command2_Click() {
    if (Mod::CompareTCN(Mod::TCNkeep, TCNdummy, 0) != 0) {
        int answer = vb::vbYes;
        if (Mod::WarningsShown)
            answer = vb::MsgBox("Discard changes?", vb::vbYesNo, "Technical_Command2");
        if (answer == vb::vbNo) return;
        Mod::QVRsetupView& setup = Mod::qvrsetup();
        setup.selectCompression(Mod::TCNkeep.compression);
        // The set-up window is turned back by simulated clicks, made only for a setting that
        // differs, since a click on an unchanged one would alter it. This has to precede the final
        // copy, after which no difference would be left to find; the copy also settles whatever
        // the clicks wrote.
        if (Mod::TCNkeep.fwhm != TCNdummy.fwhm) setup.Label3_MouseDown(3, 1, 0, 0, 0);
        if (Mod::TCNkeep.isotopes != TCNdummy.isotopes) setup.Label3_MouseDown(4, 1, 0, 0, 0);
        if (Mod::TCNkeep.smoothing != TCNdummy.smoothing) setup.Label3_MouseDown(5, 1, 0, 0, 0);
        Mod::AssignRunSettings(TCNdummy, Mod::TCNkeep);
    }
    vb::DoEvents();
    Unload();
}

void Technical::Command3_Click() {
    // The caption of the button is the record of whether the details are open, so renaming it
    // means changing the test and both assignments.
    if (Command3.Caption() == "More") {
        setWidth(5200);
        // Tall enough for the details frame below the title bar of a window in the frame.
        setHeight(8900);
        Command3.setCaption("Less");
        Frame2.setVisible(true);
    } else {
        Frame2.setVisible(false);
        setWidth(4760);
        setHeight(4500);
        Command3.setCaption("More");
    }
    // Refilling from TCNdummy drops any text that was typed in the details but not confirmed with
    // Enter.
    UpdateTechnicalForm();
}

// Only TCNdummy is changed. The snapshot stays, so "Cancel" can still bring back the values from
// before the reset.
void Technical::resetDefaults() {
    Mod::TCNpresetDefaults(Mod::TCNpreset, TCNdummy);
    UpdateTechnicalForm();
}

// Undoes the changes made to the profile's flags since the window opened, then makes the working
// settings active before the save dialog appears.
void Technical::Command4_Click() {
    Mod::AssignPRF(Mod::PRFfile, PRFatOpen);
    Mod::AssignRunSettings(Mod::Techen, TCNdummy);
    ToolWindows::ShowSaveTCN();
}

// Saves under the name already in use and asks for one if there is none. Unlike "Save TCN" it
// writes no separate copy for the speed and leaves the window open.
void Technical::mnuSave_Click() {
    if (Mod::Technical::TCNfile.empty()) {
        ToolWindows::ShowSaveTCN();
        return;
    }
    Mod::dlg_FileName = Mod::Technical::TCNfile;
    Mod::AssignRunSettings(Mod::Techen, TCNdummy);
    std::string name;
    Mod::QVRcontrol::writeTCN(name);
}

void Technical::helpBox() {
    vb::MsgBox(
        "Cooling Schedule Help to explain ak, bk, al, bl\n"
        "\n"
        "See: Nucl. Instr. Meth. B 136-138 (1998) 1157-1162\n"
        "\n"
        "The Markov chain length Lm = Min{50000, al*N^2(1+p+2e/3N) + bl}\n"
        "The factor k determines the cooling schedule: T(i+1)=k*T(i)\n"
        "        and k=ak*Lm/50000+bk\n"
        "\n"
        "Where:  \n"
        "        T(i) is the 'temperature' of the i'th Markov chain, \n"
        "        N is the number of layers, \n"
        "        p is the number of peaks in the spectrum,  and \n"
        "        e is the number of logical elements in the structure.",
        vb::vbOKOnly, "Technical setup (cooling schedule help)");
}

void Technical::Form_Unload() {
    // Back to the normal state first, so that the position stored below is that of the ordinary
    // window and not of a minimised or maximised one.
    setWindowState(0);
    place().Left = static_cast<std::int32_t>(Left());
    place().Top = static_cast<std::int32_t>(Top());
    place().Open = false;
}
