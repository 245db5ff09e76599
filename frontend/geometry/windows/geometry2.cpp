// The advanced geometry window: its layout, its load from the geometry records, the syntax
// layout, "Done", and the handlers of the per-element and stopping frames.

#include "frontend/geometry/windows/geometry2.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "frontend/geometry/advanced_geometry.hpp"
#include "frontend/geometry/data_file_checks.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/geometry_syntax.hpp"
#include "frontend/geometry/outside_programs.hpp"
#include "frontend/geometry/straggling_options.hpp"
#include "frontend/geometry/windows/depth_par_file.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/run/change_dir.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/chngedir.hpp"
#include "frontend/run/windows/window_place.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_list.hpp"

namespace {

using namespace Mod;

// The trailing space is part of the text: callers append "section 11.5.1" or a bare "11.8"
// directly, so dropping it would run the words together in the tool tips built from it.
const std::string kManual = "QVR9 Manual ";

// The trim matters beyond looks: Form_Load compares the straggling box with exactly "1", and
// uncommitted() trims both sides before it compares them, so a stray blank around the number would
// break the first test.
std::string trimmedNumber(float v) {
    return Trim(vb::ShortText(v));
}

// The tool tips of the pile-up, DEPTH and straggling frames, set once by the load. The
// energy-spreading and low-energy lists start with these; their handlers give them the tip of
// the entry they take.
void loadToolTips(Geometry2Form& w) {
    // Pile-up.
    w.Check6(0).setToolTipText(
        "Pure_autocorrelation_algorithm. With no PUR this is distorted. "
        "Note: the earlier published autocorrelation treatment did not "
        "correct for lost counts. " +
        kManual + "section 11.5.1");
    const std::string amsel = "the paper of Amsel and co-workers on two-event pile-up";
    w.Check6(1).setToolTipText("Two_event_pile_up_algorithm: fast. See " + amsel + ",  and " +
                               kManual + "section 11.5.2");
    w.Check6(2).setToolTipText("Two_event_pile_up_algorithm: equivalent to QH pileup. See " +
                               amsel + ",  and " + kManual + "section 11.5.2");
    const std::string wg =
        "Slow but very accurate. See the paper of Wielopolski and Gardner "
        "(Nucl. Instrum. Methods, 1976). " +
        kManual + "section 11.5.3";
    w.Check6(3).setToolTipText(wg);
    w.Check6(4).setToolTipText(wg);
    const std::string mg =
        "the paper of Molodtsov and Gurbich on pulse pile-up (Nucl. Instrum. "
        "Methods B, 2009)";
    w.Check6(5).setToolTipText(
        "Molodtsov & Gurbich; with or without PUR (pileup rejection).  "
        "See " +
        mg + ".  Exceptionally accurate,  exceptionally slow");
    w.Check6(6).setToolTipText(
        "Fills in counts below low level discriminator for pileup "
        "calculation. " +
        kManual + "section 11.5.5");
    w.Check6(7).setToolTipText("Only the Amsel algorithm uses this parameter. " + kManual +
                               "section 11.5.2");
    w.Check6(9).setToolTipText("Filter of shaping amplifier given by CR-2RC circuit");
    w.Text10.setToolTipText("default is 0.2 without PUR and 0 with PUR");
    w.Check6(8).setToolTipText(
        "Time for pulse to reach maximum amplitude is f*Tw,  check if you "
        "want something other than the default. " +
        kManual + "section 11.5.4");
    w.Check6(10).setToolTipText(
        "Select pileup syntax depending on which QVR version (7, 8 or 9) "
        "you are using");
    w.Check6(11).setToolTipText(
        "BiModal switch (MG only) for effect of first pulse on second: "
        "check(default),  uncheck if first pulse is lost");
    w.Check6(12).setToolTipText(
        "Force non-compressed calculation of pileup (not recommended).  "
        "See QVR Manual section 11.5.8 for details.");
    w.Text6.setToolTipText("Make this zero for no pileup rejection");
    w.Label4.setToolTipText("Resolving time of PUR (pileup rejection) rejection circuit");
    w.Label13.setToolTipText("Shaping time Tw of the amplifier");
    w.Text14.setToolTipText("channel number whose value is copied to all lower channels");
    w.Text15.setToolTipText("1.9 is behaviour of Ortec 572 etc");
    const std::string r =
        "Pulse width defined by dimensionless parameter R in eq.6 of "
        "Molodtsov & Gurbich, Nucl. Instrum. Methods B (2009).  Default R=1000";
    w.Text23.setToolTipText(r);
    w.Label22.setToolTipText(r);
    w.Label12.setToolTipText(
        "Formats 1,2,12,14,15 have livetime in the datafile:  other formats "
        "must include it at channel 0.  Beware: if this value is wrong very "
        "weird effects may be obtained");
    w.Command9.setToolTipText("Click to get advice on parameters for MG pup");

    // DEPTH.
    const std::string multiplier = kManual +
                                   "section 12.1. DEPTH calculation is good:  use with "
                                   "caution! NB: this is slightly weird since variances "
                                   "add.";
    w.Text8.setToolTipText(multiplier);
    w.Label9.setToolTipText(multiplier);
    const std::string offset = kManual +
                               "section 12.1. DEPTH calculation is good:  use with "
                               "caution!";
    w.Text9.setToolTipText(offset);
    w.Label21.setToolTipText(offset);
    w.Check7.setToolTipText(kManual +
                            "section 12.1. QVR ignores DEPTH where the DEPTH error "
                            "exceeds 3% by default. For low energy yield correction "
                            "this value is critical.");
    w.Text22.setToolTipText(kManual +
                            "section 12.1. 3% by default. To not ignore DEPTH use large "
                            "value eg 1e10");
    w.Label10.setToolTipText(kManual +
                             "section 12.1. For low energy yield correction this value "
                             "is CRITICAL! Use trial and error!");
    // Each factor box shares its label's tip.
    const std::string fudge = "The calculations are not reliable so a fudge factor ";
    for (forms::Control* c :
         std::initializer_list<forms::Control*>{&w.Label23, &w.Text17, &w.Label24, &w.Text18})
        c->setToolTipText(fudge);
    w.Check14.setToolTipText(kManual +
                             "section 11.10.2. Important for EBS sharp resonances "
                             "strongly non-linear with angle. ");
    w.Check15.setToolTipText(kManual +
                             "section 11.10.3. Important when multiple scattering is "
                             "significant. ");
    w.Check16.setToolTipText(kManual +
                             "section 11.10.3. Both angular and pathlength corrections "
                             "are made together,  reasonable since they have the same "
                             "physical cause. ");
    const std::string which = "DEPTH can be applied to specific elements,  or default to all";
    w.Check12.setToolTipText(which);
    w.Check13.setToolTipText(which);
    w.Label7.setToolTipText(
        "Speculative, unpublished corrections. May be unreliable. Only used "
        "with DEPTH,  see " +
        kManual + "section 12");

    // Straggling and corrections.
    w.Combo8(0).setToolTipText(kManual +
                               "11.2. Energy spread before interaction (for EBS: very "
                               "slow). Use NORES for speed.");
    w.Label6(0).setToolTipText(kManual +
                               "11.2. Slow: use NORES to turn off! Use ALLRES for RBS "
                               "where low energy yield is important. ");
    w.List4.setToolTipText(kManual +
                           "11.2. Energy spread correction applied only to selected "
                           "elements!");
    w.Combo8(1).setToolTipText(kManual +
                               "11.6. QVR8 behaves differently!  Use with ALLRES.  This "
                               "is slow: do not use unless you need to!.");
    w.Label6(1).setToolTipText(kManual +
                               "section 11.6.  QVR8 Manual 13.4 behaves differently.  "
                               "Use with \"allres\".  This is slow: do not use unless "
                               "you need to!");
    w.Combo3.setToolTipText(kManual +
                            "12.4. Chu and Bohr are the standard calculations, mostly "
                            "good. They neglect many effects calculated by DEPTH.");
}

}  // namespace

// SSTab1.page(0) is used to build the row arrays, so SSTab1 must be declared before them in the
// class, since members are constructed in declaration order. buildLayout() runs before wire(), so
// the captions and texts it sets cannot run handlers that wire() has yet to assign. The records
// are not read here: that waits for the Load event.
Geometry2Form::Geometry2Form()
    : Form("Geometry2", true),
      // The rows of the stopping tabs: each element goes on the page that nextParent_ names.
      Label18(SSTab1.page(0), "Label18", onPage<forms::Label>()),
      // A dropdown combo: the text "Exit" marks a row for removal.
      Combo2(SSTab1.page(0), "Combo2", onPage<forms::ComboBox>(0)),
      Label19(SSTab1.page(0), "Label19", onPage<forms::Label>()),
      Combo4(SSTab1.page(0), "Combo4", onPage<forms::ComboBox>(2)),
      Combo5(SSTab1.page(0), "Combo5", onPage<forms::ComboBox>(2)),
      Command6(SSTab1.page(0), "Command6", onPage<forms::CommandButton>()) {
    setCaption("Geometry - Further Parameters");
    buildLayout();
    wire();
    forms::Menu& atom = menu("mnuTargetAtom", "Target&Atom");
    atom.add("mnuNextAtom", "&NextAtom", "Ctrl+N").Click = [this] { mnuNextAtom_Click(); };
    atom.add("mnuPreviousAtom", "&PreviousAtom", "Ctrl+P").Click = [this] {
        mnuPreviousAtom_Click();
    };
    Load = [this] { Form_Load(); };
    // The argument of the event is ignored, so this window does not hold up a close; Form_Unload
    // only saves its place and takes back its lock hook.
    Unloaded = [this](int&) { Form_Unload(); };
}

// Sets up the fixed part of the window once, from the constructor. Whatever depends on the
// geometry, such as which boxes show, which entries a list offers and which values are filled in,
// is settled later by Form_Load and its load functions, so a visibility set here is a starting
// state.
void Geometry2Form::buildLayout() {
    Move(0, 0, 9840, 8920);
    // L and W are the left edge and width shared by the frames of the left column. The topic pages
    // start 30 past that column, at 60 + 6000 + 30 = 6090, and are 3600 wide, so they end at 9690,
    // inside the window width of 9840. Widening W means widening the window here and in Form_Load,
    // which sets the size again.
    const float L = 60, W = 6000;

    // ---- "Real Element Corrections" ----
    Frame12.setCaption("Real Element Corrections");
    Frame12.setToolTipText("Fitting is in terms of the logical elements of the structure file,  "
                           "but QVR's simulator is of course in terms of the real elements");
    Frame12.Move(L, 60, W, 2700);
    Label1.setCaption("Target Atom:");
    Label1.setToolTipText("List of elements in the order they appear in the structure file");
    Label1.Move(120, 330, 1250, 255);
    Combo1.setToolTipText("List of elements in the order they appear in the structure file; ^N & "
                          "^P to increment & decrement");
    Combo1.Move(1400, 290, 2200, 315);
    Label17.setCaption("Help");
    Label17.setToolTipText("Click for help on this frame");
    Label17.setFontUnderline(true);
    Label17.Move(5300, 330, 500, 255);
    Check1.setCaption("Non Rutherford Correction");
    Check1.Move(120, 720, 3200, 255);
    Check23.setCaption("MCMCcross");
    Check23.setToolTipText("This flag is for Bayesian Inference fitting of EBS cross-sections (see "
                           "QVRmanual 16.1)");
    Check23.Move(3500, 720, 1600, 255);
    Label3.setCaption("File:");
    Label3.Move(120, 1110, 500, 255);
    Text5.setToolTipText("Use the BROWSE button to treewalk. Press return to enter.  File is "
                         "checked when entered.");
    Text5.Move(640, 1070, 3700, 315);
    Command8.setCaption("Browse");
    Command8.Move(4500, 1050, 1200, 360);
    Combo10.Move(120, 1480, 2400, 315);
    // The position of an entry is the value stored in AutoLayer: the Click handler writes the list
    // index to record 0 and loadRealElements selects the entry by that number. Reordering the
    // entries would change what stored geometries mean.
    for (const char* item : {"Default AUTOL", "AUTOL ON", "AUTOL OFF"}) Combo10.AddItem(item);
    Check8.setCaption("EBS: sharp resonance defaults on");
    Check8.Move(2700, 1510, 3200, 255);
    Check2.setCaption("Stopping Power Correction, incident ion");
    Check2.Move(120, 1900, 4400, 255);
    Text2.setToolTipText("factor for incident ion correction");
    Text2.Move(4600, 1860, 900, 315);
    Check5.setCaption("Stopping Power Correction, exit ion");
    Check5.Move(120, 2260, 4400, 255);
    Text4.setToolTipText("factor for exit ion correction");
    Text4.Move(4600, 2220, 900, 315);

    // ---- "Yield Corrections" ----
    Frame10.setCaption("Yield Corrections");
    Frame10.setToolTipText("Ad hoc corrections for  channelling  or \"multiple scattering\" "
                           "(could be low energy tail of thin film signal)");
    Frame10.Move(L, 2820, W, 1560);
    // Index 0 is the multiple scattering and channelling box and index 1 the thin film box;
    // loadYield, Form_Load and lock() address them by these numbers.
    Check3.add(0).setCaption("MS and channelling correction");
    Check3(0).Move(120, 300, 3270, 255);
    Check3.add(1).setCaption("Thin Film ");
    Check3(1).Move(3400, 300, 1500, 255);
    Command10.setCaption("W");
    Command10.setToolTipText("Help for \"Brel's trick\" (QVR Manual sect.11.7.6).  This is "
                             "supported by Talvo but you have to enter values yourself.");
    Command10.Move(5300, 260, 500, 330);
    Frame11.Move(120, 620, 5760, 460);
    const char* options[] = {"Cutoff + cubic coeffs", "Dirtier trick", "Thin Film"};
    const float optLeft[] = {60, 2500, 4100};
    const float optWidth[] = {2400, 1500, 1500};
    for (int i = 0; i < 3; ++i) {
        Option1.add(i).setCaption(options[i]);
        Option1(i).Move(optLeft[i], 150, optWidth[i], 255);
    }
    Option1(0).setToolTipText("Enter polynomial coefficients in boxes below, cutoff channel in "
                              "left most box.");
    // Box 0 is the cutoff channel and boxes 1 to 4 are the coefficients of x^0 to x^3, so the
    // power of x is the box index less one.
    const char* tips[] = {"The correction is applied below this channel number",
                          "constant coefficient", "x^1 coefficient", "x^2 coefficient",
                          "x^3 coefficient"};
    for (int i = 0; i < 5; ++i) {
        Text1.add(i).setToolTipText(tips[i]);
        // The cutoff channel is short; the coefficients are written as "-0.10000E-05".
        if (i == 0) {
            Text1(i).Move(120, 1150, 600, 315);
        } else {
            // The four coefficient boxes are 1230 wide at steps of 1290. Box 1 starts at 780 and
            // box 4 at 780 + 3 * 1290 = 4650, which ends at 5880, flush with the right edge of
            // Frame11 above (120 + 5760).
            Text1(i).Move(780 + (i - 1) * 1290.0f, 1150, 1230, 315);
            Text1(i).setFontSize(6.75f);
        }
    }
    Label5.setCaption("Both MS and thin film corrections are in use: please right click on "
                      "checkbox to show coefs");
    // This label occupies the same strip as the coefficient boxes, so it starts hidden; showing it
    // together with them would draw one over the other.
    Label5.setVisible(false);
    Label5.Move(120, 1150, 5760, 255);

    // ---- "Stopping Powers" ----
    Frame4.setCaption("Stopping Powers");
    Frame4.Move(L, 4440, W, 2400);
    SSTab1.Move(120, 300, 5760, 1500);
    SSTab1.setTabCaption(0, "Default");
    SSTab1.setTabCaption(1, "Xcept'n1");
    for (int k = 2; k <= 4; ++k) SSTab1.setTabCaption(k, "xcept'n" + std::to_string(k));
    // The index k is at once the tab page, the element of the control arrays and the stopping row:
    // 0 is the default table, 1 to 4 are the exceptions. showStopRow and the handlers rely on the
    // three being equal.
    for (int k = 0; k <= 4; ++k) {
        // This has to be set before the first add of the pass, because a row element is created on
        // the page that nextParent_ points to at that moment. Moving it below an add would put
        // that control on the page of the previous row.
        nextParent_ = &SSTab1.page(k);
        Label18.add(k).setCaption("Use");
        Label18(k).Move(120, 540, 400, 255);
        Combo2.add(k).setToolTipText("SRIM2003 is correct to 0.6% for 1.5MeV He in Si:  see "
                                     "Ziegler, Nucl. Instr. Meth. B 219 (2004) 1027");
        Combo2(k).Move(560, 500, 1300, 315);
        Label19.add(k).setCaption("for                   in");
        Label19(k).Move(2320, 260, 2400, 240);
        Combo4.add(k).Move(2320, 500, 1000, 315);
        Combo5.add(k).Move(3660, 500, 1000, 315);
        // Row 0 has a wide "Exception" button that starts at 4200, over the place of the element
        // list (3660 to 4660). That works because loadStopping hides the ion and element lists of
        // row 0. In rows 1 to 4 the lists are in use, so the small "X" button starts clear of them
        // at 4900.
        Command6.add(k).setCaption(k == 0 ? "Exception" : "X");
        if (k == 0)
            Command6(k).Move(4200, 480, 1300, 375);
        else
            Command6(k).Move(4900, 480, 495, 375);
        Command6(k).setToolTipText(k == 0 ? "If any elements have special stopping add them here. "
                                            "Double click to delete"
                                          : "Double click to delete");
    }
    // The page pointer is meant for the adds of the loop alone; clearing it keeps a later add from
    // landing on the last exception page by accident.
    nextParent_ = nullptr;
    Command5.setCaption("Show user defined elemental and molecular stopping powers ");
    Command5.Move(120, 1900, 5760, 380);

    Command1.setCaption("Done");
    // The left edge is worked out from the column, 60 + 6000 - 1300 = 4760, so that the button
    // ends level with the frames above it.
    Command1.Move(L + W - 1300, 7000, 1300, 420);

    // ---- the topic pages ----
    Topics.Move(L + W + 30, 60, 3600, 8100);
    Topics.setTabCaption(0, "Straggling");
    Topics.setTabCaption(1, "Pile-up");
    Topics.setTabCaption(2, "DS");
    Topics.setTabCaption(3, "Foils");
    // PW is the width of a frame on a topic page and CW that of a control filling the frame: 3180
    // from a left edge of 120 ends at 3300, which leaves 120 on the right of the 3420 as well.
    const float PW = 3420, CW = 3180;

    Frame1.setCaption("Straggling and corrections");
    Frame1.setToolTipText("Straggling is critical for accurate IBA.  Therefore many tools are "
                          "provided.");
    Frame1.Move(60, 60, PW, 2840);
    Label6.add(0).setCaption("Energy spreading.");
    Label6(0).Move(120, 300, 1700, 255);
    Combo8.add(0).Move(1850, 260, 1450, 315);
    // The positions are the codes of AdvGeomEnergySpread: 0 default, 1 nores, 2 allres for all
    // elements, 3 allres for the selected ones. Form_Load, ApplySyntax and "Done" test for 2 and 3
    // by number, so new entries can go at the end only with those places checked.
    for (const char* item : {"default", "nores", "allres all", "allres sel"})
        Combo8(0).AddItem(item);
    List4.Move(120, 640, CW, 700);
    Label6.add(1).setCaption("Low energy yield correction");
    Label6(1).Move(120, 1420, CW, 255);
    Combo8.add(1).Move(120, 1700, 2600, 315);
    for (const char* item : {"default low_e off", "low_e off", "low_e all"})
        Combo8(1).AddItem(item);
    Label14.setCaption("Type");
    Label14.Move(120, 2140, 450, 255);
    Combo3.Move(580, 2100, 1600, 315);
    // Entry 0 is a placeholder: loadStraggling and ApplySyntax overwrite its text according to the
    // syntax. Entry 0 also stands for "no model chosen" in the tests that show or hide the
    // spreading lists, so the models must stay behind it.
    for (const char* item : {"Default Chu off", "Bohr", "Chu", "None (Bohr)", "None (Chu)"})
        Combo3.AddItem(item);
    Label15.setCaption("Factor");
    Label15.Move(2250, 2140, 550, 255);
    Text7.setText("1");
    Text7.Move(2800, 2100, 500, 315);
    Check11.setCaption("Default straggle");
    Check11.Move(120, 2480, CW, 255);

    Frame6.setCaption("Straggling - WDEPTH, MDEPTH, DEPTH");
    Frame6.setToolTipText("WDEPTH is recommended for QVR9 (MDEPTH for QVR8). DEPTH is obsolete");
    Frame6.Move(60, 2980, PW, 4620);
    Combo9.Move(120, 290, 1300, 315);
    Command7.setCaption("Edit/Create");
    Command7.setToolTipText("Edit or create the Mdepth or Wdepth Parameter file");
    Command7.Move(1550, 270, 1300, 360);
    Label20.setCaption("Parameter File:");
    Label20.setToolTipText("Click to browse for file");
    Label20.Move(120, 720, 1300, 255);
    Text11.setToolTipText("Double click or return to edit or create a parameter file");
    Text11.Move(1450, 680, 1850, 315);
    Label9.setCaption("multiplier");
    Label9.Move(120, 1100, 850, 255);
    Text8.setText("1");
    Text8.Move(980, 1060, 550, 315);
    Label21.setCaption("offset, keV");
    Label21.Move(1650, 1100, 1000, 255);
    Text9.setText("0");
    Text9.Move(2700, 1060, 600, 315);
    Check7.setCaption("DEPTH error  \"DPerror\" %");
    Check7.Move(120, 1480, CW, 255);
    Label10.setCaption("DPerror value");
    Label10.Move(120, 1820, 1300, 255);
    Text22.setText("3");
    Text22.Move(1450, 1780, 600, 315);
    Label7.setCaption("Corrections important for EBS and multiple scattering.          " +
                      kManual + "11.10");
    Label7.setWordWrap(true);
    Label7.Move(120, 2160, CW, 720);
    Check14.setCaption("angular straggle");
    Check14.Move(120, 2940, 1900, 255);
    Label23.setCaption("factor");
    Label23.Move(2050, 2940, 550, 255);
    Text17.setText("1");
    Text17.Move(2650, 2900, 600, 315);
    Check15.setCaption("pathlength straggle");
    Check15.Move(120, 3300, 1900, 255);
    Label24.setCaption("factor");
    Label24.Move(2050, 3300, 550, 255);
    Text18.setText("1");
    Text18.Move(2650, 3260, 600, 315);
    Check16.setCaption("both of above");
    Check16.Move(120, 3660, CW, 255);
    Check12.setCaption("Use with all elements");
    Check12.Move(120, 3960, CW, 255);
    Check13.setCaption("Use with this element");
    Check13.Move(120, 4260, CW, 255);

    Frame3.setCaption("Pile-up:  QVR9 and above");
    Frame3.Move(60, 60, PW, 6500);
    Frame3.setFontSize(7.5f);  // the error caption is long
    const char* pile[] = {"QH Pile-up + PUR", "Amsel Pile-up without PUR", "Amsel Pile-up with PUR",
                          "WG,  no PUR", "WG,  with PUR", "MG,  with/without PUR", "LLD", "Gamma",
                          "f", "MG filter:  CR-2RC", "Switch version syntax", "BMS",
                          "PileSpeed (sect.11.5.8)"};
    // The index fixes the role of a box throughout the window. Boxes 0 to 5 are the algorithms and
    // match advgeompileup.model, 6 is LLD, 7 gamma, 8 the f factor, 9 the MG filter, 10 the syntax
    // switch, 11 BMS and 12 PileSpeed. The order of the captions must follow that numbering.
    for (int i = 0; i <= 12; ++i) Check6.add(i).setCaption(pile[i]);
    // The algorithms go down the frame in steps of 330: box 5 starts at 300 + 5 * 330 = 1950 and
    // ends at 2205, above the Tpur box at 2340. A further algorithm would not fit without moving
    // the rows below.
    for (int i = 0; i <= 5; ++i) Check6(i).Move(120, 300 + i * 330.0f, CW, 255);
    Text6.Move(120, 2340, 600, 315);
    Label4.setCaption("PUR time resolution Tpur (usecs)");
    Label4.setWordWrap(true);
    Label4.Move(800, 2320, 2500, 480);
    Text13.Move(120, 2880, 600, 315);
    Label13.setCaption("Shaping time constant Tw (usecs)");
    Label13.setWordWrap(true);
    Label13.Move(800, 2860, 2500, 480);
    Check6(6).Move(120, 3440, 700, 255);
    Text14.Move(820, 3400, 500, 315);
    Check6(7).Move(1420, 3440, 900, 255);
    Text10.Move(2320, 3400, 500, 315);
    Check6(8).Move(120, 3800, 500, 255);
    Text15.Move(620, 3760, 500, 315);
    Check6(9).Move(120, 4160, CW, 255);
    Label22.setCaption("MG: R value");
    Label22.Move(120, 4520, 1150, 255);
    Text23.Move(1300, 4480, 700, 315);
    Command9.setCaption("MG help");
    Command9.Move(2100, 4470, 1100, 360);
    Check6(10).Move(120, 4900, CW, 255);
    Check6(12).Move(120, 5240, CW, 255);
    Label12.setCaption("First value in spectrum must be livetime (secs)");
    Label12.setWordWrap(true);
    Label12.Move(120, 5580, CW, 480);
    Check6(11).Move(120, 6100, 2415, 255);
    // The MG model's filter box and the label of its R box appear with that model.
    Check6(9).setVisible(false);
    Label22.setVisible(false);

    Frame9.setCaption("Double Scattering");
    Frame9.Move(60, 60, PW, 1800);
    Check21.setCaption("Include  DS");
    Check21.Move(120, 300, 1500, 255);
    Combo7.Move(1700, 260, 1500, 315);
    // The order counts here: ApplySyntax removes "fast" by its position 4 for the older syntaxes,
    // appends it again for syntax 2, and treats entries 3 and 4 as the ones that have a scaling
    // factor.
    for (const char* item : {"normal", "precise", "full", "filename", "fast"}) Combo7.AddItem(item);
    Check20.setCaption("Ignore Low Energies");
    Check20.Move(120, 660, CW, 255);
    Label30.add(0).setCaption("File");
    Label30(0).Move(120, 1040, 400, 255);
    Text21.Move(560, 1000, 2740, 315);
    Label30.add(1).setCaption("X");
    Label30(1).setToolTipText("DS read from file can be modified by a scaling factor");
    Label30(1).Move(120, 1400, 200, 255);
    Text16.Move(360, 1360, 700, 315);
    Frame7.setCaption("Screening");
    Frame7.setToolTipText("For \"RBS\" the electron screening reduces the effective cross-section "
                          "from Rutherford.   Always calculated by default!");
    Frame7.Move(60, 1920, PW, 1100);
    // Its long caption in the narrow page: a narrow face, in the smallest size that reads.
    Frame7.setFontName("Arial Narrow");
    Frame7.setFontSize(7.5f);
    Combo11.Move(120, 300, 2400, 315);
    for (const char* item : {"Andersen (default)", "L'Ecuyer", "No Screening", "Universal",
                             "Moliere", "Lenz-Jensen", "Bohr"})
        Combo11.AddItem(item);
    Label25.setCaption("RBS assumes bare point charges!");
    Label25.setToolTipText(Frame7.ToolTipText());
    Label25.Move(120, 700, CW, 255);
    Frame5.setCaption("Double Scattering");
    Frame5.Move(60, 3100, PW, 1400);
    Frame5.setVisible(false);
    Check9.setCaption("Include  DS");
    Check9.Move(120, 300, 1500, 255);
    Combo6.Move(1700, 260, 1500, 315);
    for (const char* item : {"normal", "precise", "full", "file"}) Combo6.AddItem(item);
    Check10.setCaption("Ignore Low Energies");
    Check10.Move(120, 660, CW, 255);
    Label2.setCaption("File:");
    Label2.Move(120, 1040, 400, 255);
    Text12.Move(560, 1000, 2740, 315);

    Frame8.setCaption("Detector pulse height defect (PHD) and beamfoil");
    Frame8.setToolTipText("Beware: the apparent energy calibration (keV/ch) of the detector "
                          "changes with beam energy due to the energy lost to displacements and "
                          "to the dead layer.");
    Frame8.Move(60, 60, PW, 4400);
    Frame8.setFontName("Arial Narrow");
    Frame8.setFontSize(7.5f);
    Check17.setCaption("PHD");
    Check17.Move(120, 300, 800, 255);
    List2.Move(960, 280, 2340, 360);
    Command3.setCaption("Set composition");
    Command3.Move(120, 700, 1600, 340);
    Label27.setCaption("Dead layer thickness (TFU):");
    Label27.Move(120, 1120, 2300, 255);
    Text19.Move(2450, 1080, 850, 315);
    Check18.setCaption("Non ionising energy loss");
    Check18.Move(120, 1480, 2400, 255);
    Text24.Move(2550, 1440, 750, 315);
    Check22.setCaption("Independent NIL");
    Check22.Move(120, 1820, 2400, 255);
    Check19.setCaption("beamfoil");
    Check19.Move(120, 2180, 1100, 255);
    List3.Move(1260, 2160, 2040, 360);
    Command4.setCaption("Set composition");
    Command4.Move(120, 2580, 1600, 340);
    Label29.setCaption("Foil thickness (TFU):");
    Label29.Move(120, 3000, 2300, 255);
    Text20.Move(2450, 2960, 850, 315);
    Label28.setCaption("Note:  see " + kManual + "section 5.13 for PHD and 5.14 for foil between "
                       "beam and sample.  TFU=10^15 at/cm2");
    Label28.setWordWrap(true);
    Label28.Move(120, 3340, CW, 960);
    Frame2.setCaption("ERD Range Foil");
    Frame2.Move(60, 4540, PW, 1560);
    Check4.setCaption("Foil");
    Check4.setToolTipText("Add adsorber foil");
    Check4.Move(120, 300, 700, 255);
    List1.Move(860, 280, 2440, 360);
    Command2.setCaption("Set composition");
    Command2.Move(120, 700, 1600, 340);
    Label8.setCaption("Thickness (TFU):");
    Label8.setToolTipText("Foil thickness in TFU (thin film units:  10^15 atoms/cm^2)");
    Label8.Move(120, 1140, 1400, 255);
    // Text3(0) is the foil thickness and Text3(1) its spread. The spread box is designed with "0",
    // and loadFoils writes to it only for a spread above 0, so that text is what a foil without
    // one shows.
    Text3.add(0).Move(1550, 1100, 800, 315);
    Label16.setCaption("SD");
    Label16.Move(2400, 1140, 300, 255);
    Text3.add(1).setText("0");
    Text3(1).Move(2700, 1100, 600, 315);
    Label11.setCaption("SD");
    Label11.setVisible(false);

    // Text boxes start empty unless designed with a text.
    for (forms::TextBox* t : {&Text2, &Text4, &Text5, &Text6, &Text10, &Text11, &Text12, &Text13,
                              &Text14, &Text15, &Text16, &Text19, &Text20, &Text21, &Text23, &Text24,
                              &Text3(0)})
        t->setText("");
    for (int i = 0; i < 5; ++i) Text1(i).setText("");
    Frame11.setCaption("");
}

void Geometry2Form::wire() {
    Combo1.Click = [this] { Combo1_Click(); };
    Combo1.KeyPress = [this](int& key) {
        // 14 and 16 are the control codes of Ctrl+N and Ctrl+P. The key is set to 0 even when the
        // selection is already at an end of the list, so the control itself does not get to act on
        // it. With an empty list the index is -1 and the count 0: -1 < -1 is false, so nothing
        // moves.
        if (key == 14) {
            if (Combo1.ListIndex() < Combo1.ListCount() - 1)
                Combo1.setListIndex(Combo1.ListIndex() + 1);
            key = 0;
        } else if (key == 16) {
            if (Combo1.ListIndex() > 0) Combo1.setListIndex(Combo1.ListIndex() - 1);
            key = 0;
        }
    };
    Check1.Click = [this] { Check1_Click(); };
    // The parameter file window is opened with the name in the box as it stands, trimmed, rather
    // than the name held in MDepthParams.
    Command7.Click = [this] { GeometryWindows::ShowDepthParFile(Trim(Text11.Text())); };
    Text5.KeyPress = [this](int& key) { Text5_KeyPress(key); };
    Text5.DblClick = [this] { Text5_DblClick(); };
    Command8.Click = [] {
        RunWindows::ShowChngeDir("1", "Change Directory: EBS cross-section files");
    };
    Combo10.Click = [this] {
        // A disabled list means the change came from the program: selectQuiet switches the box off
        // while it sets the entry. Without this test the load would write back to the record it is
        // reading.
        if (!Combo10.Enabled() || !HasAdvGeomRecord(0)) return;
        // The choice goes to record 0 whichever element is selected, so it holds for the geometry
        // as a whole. The maximum turns the index -1 of an empty selection into 0, the default.
        AdvGeomElements(0).AutoLayer = static_cast<std::int16_t>(std::max(0, Combo10.ListIndex()));
    };
    Check23.Click = [this] { Check23_Click(); };
    // The flag says which stopping correction is meant: true for the incident ion (Check2, Text2),
    // false for the exit ion (Check5, Text4). Tick box and factor box of a pair must pass the same
    // value.
    Check2.Click = [this] { StopFactor_Click(true); };
    Check5.Click = [this] { StopFactor_Click(false); };
    Text2.Change = [this] { StopFactor_Change(true); };
    Text4.Change = [this] { StopFactor_Change(false); };
    // The key filter runs on KeyPress, which comes before Change, so KeyOK already tells the
    // Change handler about the key by the time the new text arrives.
    Text2.KeyPress = [this](int& key) { Keycheck(key); };
    Text4.KeyPress = [this](int& key) { Keycheck(key); };
    Label17.Click = [this] { Label17_Click(); };

    SSTab1.Click = [this](int previous) { SSTab1_Click(previous); };
    // The handler of an array element keeps a reference to its own control and asks for the index
    // when it fires, so one lambda serves the rows without a copy of the loop variable.
    Combo2.onLoad([this](forms::ComboBox& c) { c.Click = [this, &c] { Combo2_Click(c.Index()); }; });
    Combo4.onLoad([this](forms::ComboBox& c) { c.Click = [this, &c] { Combo4_Click(c.Index()); }; });
    Combo5.onLoad([this](forms::ComboBox& c) { c.Click = [this, &c] { Combo5_Click(c.Index()); }; });
    // The exception buttons listen to press and release as well as to the click, so these three
    // handlers share the state of one mouse action and should be changed together.
    Command6.onLoad([this](forms::CommandButton& b) {
        b.Click = [this, &b] { Command6_Click(b.Index()); };
        b.MouseDown = [this, &b](int, int, float, float) { Command6_MouseDown(b.Index()); };
        b.MouseUp = [this, &b](int, int, float, float) { Command6_MouseUp(b.Index()); };
    });
    // The message shows only while the button is held down. The caption of the moment is kept in
    // Command5Caption, as press and release are separate events, and is put back on release.
    Command5.MouseDown = [this](int, int, float, float) {
        Command5Caption = Command5.Caption();
        Command5.setCaption("Show user defined elemental and molecular stopping powers (NOT "
                            "IMPLEMENTED in Talvo,  please use Notepad instead)");
    };
    Command5.MouseUp = [this](int, int, float, float) { Command5.setCaption(Command5Caption); };
    Command1.Click = [this] { Command1_Click(); };
    // The remaining frames connect their handlers in functions of their own; they belong to wire()
    // and, like the rest of it, come after the controls have been given their designed texts.
    wireFoils();
    wirePileUp();
    wireYield();
    wireStraggling();
}

// ---- small helpers ----

void Geometry2Form::setTextQuiet(forms::TextBox& box, const std::string& text) {
    // The earlier state is remembered instead of simply enabling the box afterwards: a box that
    // lock() or a syntax layout has switched off must still be off after a quiet write. The same
    // pattern is used in setQuiet and selectQuiet.
    const bool was = box.Enabled();
    box.setEnabled(false);
    box.setText(text);
    box.setEnabled(was);
}

// Ticks or clears a box while it is disabled, which is how handlers in this window tell a change
// by the program from one by the user. Use a plain setValue where the handler is meant to run, as
// the load does for the foil boxes.
void Geometry2Form::setQuiet(forms::CheckBox& box, bool on) {
    const bool was = box.Enabled();
    box.setEnabled(false);
    box.setValue(on ? 1 : 0);
    box.setEnabled(was);
}

void Geometry2Form::selectQuiet(forms::ComboBox& box, int index) {
    const bool was = box.Enabled();
    box.setEnabled(false);
    // An index past the end is ignored and the old selection stays. That can happen since the
    // lists change length with the syntax: the energy spreading list has three entries under
    // syntax 1 and four under syntax 2. The lower end is not tested, so callers limit a possible
    // -1 themselves, as loadDepth does.
    if (index < box.ListCount()) box.setListIndex(index);
    box.setEnabled(was);
}

void Geometry2Form::markUnsaved() {
    // The marker goes through the shared caption function. Because handlers run during the load,
    // Form_Load keeps the marker it found and sets it again at the end, so merely opening the
    // window does not count as an edit.
    SetGeometryCaption("(Unsaved)");
}

void Geometry2Form::Keycheck(int& KeyAscii) {
    // Binds the shared number filter to this window's own KeyOK and KeyChar. commitShownBoxes
    // raises the same KeyOK by hand to run a Change handler as though a key had just been
    // accepted.
    Mod::Keycheck(KeyAscii, KeyOK, KeyChar);
}

// ---- the load ----

void Geometry2Form::Form_Load() {
    WindowRectRec& place = WindowRect(Win::Geometry2);
    RunWindows::applyPlace(*this, place, false);
    // The unsaved marker and the editor's caption are copied before anything else is filled in,
    // because steps below run real handlers that can change both. The editor is asked for its
    // caption only if it is loaded.
    const std::string unsaved = GeoUnsaved;
    const bool editorOpen = forms::isLoaded<Geometry1Form>();
    const std::string editorCaption = editorOpen ? forms::the<Geometry1Form>().Caption() : "";
    place.Open = true;
    // ApplySyntax reads this flag: while it is set, the low-energy code of the file is not
    // converted to another syntax and the lists hidden by a load step are not brought back. It
    // must stay set until the last handler started by the load has finished.
    loading_ = true;
    setWidth(9840);
    setHeight(8920);
    // No key has been accepted yet, so texts written by the load do not pass for typed input in
    // handlers that look at KeyOK.
    KeyOK = 0;

    // Step 3: the captions and tool tips the load builds.
    Frame4.setToolTipText("Stopping Powers,  see " + kManual + "section " + "10");
    SSTab1.setToolTipText("Different default stopping powers can be selected, see " + kManual +
                          "section " + "10" + ", exceptions can be added, see " + "section " +
                          "10.2");
    Command5.setToolTipText("Explicit molecular stopping powers (avoiding Bragg's Rule) may be "
                            "specified. See " + kManual + "section " + "10.6");
    const std::string nonRTip = "QVR needs EBS cross-sections in a file: see "
                                "www-nds.iaea.org/sigmacalc or www-nds.iaea.org/ibandl. " +
                                kManual + "6.5";
    Check1.setToolTipText(nonRTip);
    Label3.setToolTipText(nonRTip);
    Combo10.setToolTipText(kManual + "11.1.3" + "Accurate, but VERY SLOW: use only for sharp "
                           "resonances. AutoLayer is ON BY DEFAULT only for QVR9.  ");
    const std::string in = "Use a stopping power correction factor for this element and incident "
                           "ion" + kManual + "section 12.1";
    const std::string out = "Use a stopping power correction factor for this element and exit ion" +
                            kManual + "section 12.1";
    Check2.setToolTipText(in);
    Text2.setToolTipText(in);
    Check5.setToolTipText(out);
    Text4.setToolTipText(out);
    Check8.setToolTipText("This is the Allres/Nores option: qvr runs very slow with this option: " +
                          kManual + "11.2");
    Frame3.setToolTipText("Very accurate pileup correction is available,  except at pronounced "
                          "edges.  See the Handbook of Modern Ion Beam Materials Analysis "
                          "(pitfalls chapter) and " + kManual + "section 11.5.4 and note 11.5.6");
    Frame2.setCaption("ERD Range Foil, see " + kManual + "5.12");
    Frame7.setCaption("Electron Screening, see " + kManual + "section 11.3");
    Frame9.setCaption("Double scattering: QVR9 Man.6.8");
    Frame6.setToolTipText(kManual + "section 12" + "Dornbek's excellent program to correctly "
                          "calculate straggling.  Essential for accurate interface analysis.");
    Check11.setToolTipText(kManual + "12.5. Gamma is more correct,  but slower");
    loadToolTips(*this);

    // Step 4: the cross-section folder (empty: the data directory; no longer rewritten).
    const std::string ebs = EBSFilePath.empty() ? std::string() : EBSFilePath;
    // The data folder is the fallback: it stays in place when no cross-section folder is set and
    // also when the one that is set cannot be found. The result goes into the tool tip alone;
    // EBSFilePath is left as it was.
    std::string folder = FilePath + "/";
    if (!ebs.empty()) {
        std::int16_t silent = -1;
        std::string e = ebs;
        // A separator is added only if the path lacks one, so "/data/ebs" becomes "/data/ebs/" and
        // "/data/ebs/" is unchanged. Reading the last character is valid because an empty path
        // does not get into this branch.
        if (!IsSeparator(e.back())) e += "/";
        if (FileExists(e, silent)) folder = e;
    }
    Command8.setToolTipText("Directory for EBS cross-section files is " + folder +
                            " (click to change)");

    // Step 5.
    Check2.setCaption("Stopping Power Correction for incident " + Geometry.IncidentIon);
    // When the detected ion is the incident one there is no separate recoil to correct for, and
    // the second box is hidden. With He in and H detected, for example, the box appears and its
    // caption names H.
    if (Geometry.DetectedIon != Geometry.IncidentIon) {
        Check5.setCaption("Stopping Power Correction for recoil " + Geometry.DetectedIon);
        Check5.setVisible(true);
    } else {
        Check5.setVisible(false);
    }

    // Steps 6 to 8, 10.
    Combo1.setEnabled(false);
    Combo1.Clear();
    List4.setEnabled(false);
    List4.Clear();
    // The count mismatch is reported, but the load goes on. The loop below is therefore bounded by
    // the element count and by the upper bound of the name list, whichever is smaller.
    if (NumParticles != ElementList.Nelts)
        vb::MsgBox("Code error, NumParticles<>ElementList.Nelts ", vb::vbOKOnly, "Geometry2 Error");
    if (NumParticles < 1) vb::MsgBox("It seems no structure file is defined for this geometry");
    // The blank first entry stands for all elements, which is record 0. Thanks to it a list index
    // equals a record number: entry 3 is element 3 and record 3. List4 gets the same blank entry
    // for the same reason.
    Combo1.AddItem("");
    loadYield();
    List4.AddItem("");
    List4.setSelected(0, true);
    for (int k = 1; k <= NumParticles && k <= ElementList.Names.UBound(); ++k) {
        const std::string& name = ElementList.Names(k);
        Combo1.AddItem(name);
        // The names in the records are refreshed from the structure list here. showStopRow fills
        // the element lists of the stopping rows from these records, so loadStopping has to come
        // after this loop.
        if (HasAdvGeomRecord(k)) AdvGeomElements(k).Element = name;
        List4.AddItem(name);
        // List4 starts with its blank entry selected, meaning all elements; the first element
        // flagged for allres replaces that. With Si and O and the flag on O, the entries are
        // blank, Si and O, and O alone ends up selected.
        if (HasAdvGeomRecord(k) && AdvGeomElements(k).Allres != 0) {
            List4.setSelected(k, true);
            List4.setSelected(0, false);
            List4.setListIndex(k);
        }
    }
    Combo1.setEnabled(true);
    List4.setEnabled(true);

    // Step 11.
    Combo9.setEnabled(false);
    Combo9.Clear();
    // The list is filled with the wdepth entry included, whatever the syntax. ApplySyntax takes it
    // out for the older syntaxes, and code that needs to know which form is present checks for
    // four entries.
    for (const std::string& item : DepthProgramItems(true)) Combo9.AddItem(item);
    Combo9.setListIndex(0);
    // Filled with its handler off; the user chooses a program from here on.
    Combo9.setEnabled(true);
    selectQuiet(Combo8(0), 0);

    loadStopping();  // step 12
    loadRealElements();  // step 13

    // Step 14: both yield boxes unticked through their release, with warnings silenced.
    {
        // The user's warning setting is kept and restored around the handler calls, so silencing
        // the load does not switch warnings off for the rest of the session.
        const bool warnings = WarningsShown;
        SetWarningsShown(false);
        for (std::int16_t i : {0, 1}) {
            setQuiet(Check3(i), false);
            std::int16_t index = i, button = 1, shift = 0;
            float x = 0, y = 0;
            Check3_MouseUp(index, button, shift, x, y);
        }
        SetWarningsShown(warnings);
    }

    // Step 15: the energy spreading (its handler comes with the straggling frame).
    if (HasAdvGeomRecord(0)) {
        // Record 0 is worked out afresh from the elements: 0 if at least one element has its own
        // flag, -1 (all elements) if none has. ApplySyntax later reads a 0 here as the sign of a
        // choice by element.
        AdvGeomElements(0).Allres = 0;
        bool any = false;
        for (int k = 1; k <= ElementList.Nelts && HasAdvGeomRecord(k); ++k)
            any = any || AdvGeomElements(k).Allres != 0;
        if (!any) {
            AdvGeomElements(0).Allres = -1;
            // "allres sel" with no element selected has nothing to act on, so code 3 becomes 2,
            // allres for all.
            if (AdvGeomEnergySpread == 3) AdvGeomEnergySpread = 2;
        }
    }
    {
        // The clamp keeps a stored code inside the list. If that entry is already the current one,
        // selecting it again is no change and would not fire the click, so the handler is called
        // directly; in the other case the selection itself runs it. The screening list below is
        // treated the same way.
        const int spread = std::clamp<int>(AdvGeomEnergySpread, 0, Combo8(0).ListCount() - 1);
        if (Combo8(0).ListIndex() == spread) Combo8_Click(0);
        else Combo8(0).setListIndex(spread);
    }
    showKeptNores();
    Combo8(1).setEnabled(true);
    LowEoptionSet();

    // The order of these calls matters: loadDepth decides on the visibility of the spreading lists
    // from the entry that loadStraggling has just selected in Combo3, and it overrides what
    // loadStraggling and loadRealElements set before it.
    loadFoils();        // step 16 (19: the foil boxes)
    loadStraggling();   // steps 17, 18
    if (editorOpen) forms::the<Geometry1Form>().setCaption(editorCaption);  // step 20
    loadDepth();        // step 21
    // Step 22, with the handlers running.
    Check21.setValue(0);
    Check21.setValue(DSOn != 0 ? 1 : 0);
    if (Combo11.ListIndex() == ScreeningModel)
        Combo11_Click();
    else
        Combo11.setListIndex(ScreeningModel);
    loadPileUp();       // step 23

    // Step 24: the element selector shows record 0.
    if (Combo1.ListCount() > 0) Combo1.setListIndex(0);
    // Called directly as well because the selector may already stand at entry 0, where setting the
    // index again changes nothing; the boxes have to be filled from record 0 in either case.
    Combo1_Click();

    // Step 25.
    ExceptionJustAdded = 0;
    // The argument is the tab being left, so the handler runs as if the last exception page had
    // just been closed; after that the default page is brought to the front.
    SSTab1_Click(4);
    SSTab1.setTab(0);

    Check6(11).setWidth(2415);  // step 26
    Check6(11).setVisible(false);

    // Step 27: the model's handler reads the boxes back and settles the syntax; then the
    // option boxes of the record, their handlers running.
    if (advgeompileup.model >= 0 && advgeompileup.model <= 5) Check6_Click(advgeompileup.model);
    if (advgeompileup.LLD != 0) Check6(6).setValue(1);
    if (advgeompileup.fOn != 0) Check6(8).setValue(1);
    if (advgeompileup.gammaOn != 0) Check6(7).setValue(1);

    // Step 28: the straggling factor.
    Text7.setEnabled(false);
    Text7.setText(trimmedNumber(Geometry.StragFactor));
    Text7.setEnabled(true);
    Text7.setVisible(true);
    Label15.setVisible(true);
    // A factor of 1 shows the default entry only where no model is chosen: the engine reads
    // "bohr 1" and "chu 1" as that model's straggling.
    const std::string model = LowerText(Geometry.StragModel);
    // The comparison is on the text that trimmedNumber wrote just above. A stored factor of 1 with
    // an empty model hides the box and its label; "chu" in any mix of cases with factor 1 keeps
    // them, and so does a factor of 1.2 with no model.
    if (Text7.Text() == "1" && model != "bohr" && model != "chu") {
        Text7.setVisible(false);
        Label15.setVisible(false);
        // Entry 1 first, so that the default entry's own click runs: it clears the model
        // and, under the newest pile-up syntax, shows the factor and shape boxes again.
        selectQuiet(Combo3, 1);
        // The list has to be enabled for this one selection, since its click is wanted here; the
        // state it had before is put back afterwards.
        const bool was = Combo3.Enabled();
        Combo3.setEnabled(true);
        Combo3.setListIndex(0);
        Combo3.setEnabled(was);
    }

    // Step 29: shown with the choice stored.
    Check23.setVisible(Check1.Value() != 0 || Geometry.CrossGiven != 0);

    // Step 30: the marker as found, and the editor's caption as it read before the load.
    SetGeometryCaption(unsaved);
    if (editorOpen) forms::the<Geometry1Form>().setCaption(editorCaption);
    // The hook checks that the window is loaded before it asks for it, so a call that arrives
    // without the window does nothing. The name must be the one Form_Unload passes when it takes
    // the hook back.
    Mod::RegisterGeoLock("Geometry2", [](bool enabled) {
        if (forms::isLoaded<Geometry2Form>()) forms::the<Geometry2Form>().lock(enabled);
    });
    // Indirection 0 leaves the options open and another value locks them. The call comes after the
    // hook is registered and after the boxes have been filled, so the lock is the last word on
    // what is enabled.
    EnableGeoOptions(Geometry.Indirection == 0, "");
    loading_ = false;
    Show();
    setWindowState(0);
}

void Geometry2Form::loadYield() {
    // Record 0 holds the yield settings for all elements. Without it the designed state of the
    // frame is kept.
    if (!HasAdvGeomRecord(0)) return;
    const AdvGeomElement& e = AdvGeomElements(0);
    // Either of the two fields is enough to mark the special form of the correction. It changes
    // the tool tip of the first box and hides the five number boxes.
    const bool brel = e.MSBrelTrickValue != 0 || e.MSBrelTrick != 0;
    setQuiet(Check3(0), e.MSCorr != 0);
    Check3(0).setFontBold(e.MSCorr != 0);
    Check3(0).setToolTipText(brel ? "Brel Trick: ad hoc cubic polynomial to modify cross-section "
                                    "for this element - see " + kManual + "section 11.7.6"
                                  : "ad hoc cubic polynomial to modify cross-section for this "
                                    "element - see " + kManual + "section 11.7");
    Check3(1).setToolTipText("ad hoc correction of 'double' scattering etc due to strong thin film "
                             "signal. " + kManual + "11.8");
    // Copied from the thin film box, so this line has to follow the one that sets that tip.
    Option1(2).setToolTipText(Check3(1).ToolTipText());
    Option1(1).setToolTipText("Use three left most boxes for cutoff, a(0), a(cutoff). " + kManual +
                              "11.7.5");
    setQuiet(Check3(1), e.ThinFilm != 0);
    Check3(1).setFontBold(e.ThinFilm != 0);
    for (int i = 0; i < 5; ++i) Text1(i).setVisible(!brel);
}

void Geometry2Form::loadRealElements() {
    if (!HasAdvGeomRecord(0)) return;
    const AdvGeomElement& all = AdvGeomElements(0);
    const bool nonR = all.NonRuth != 0;
    setQuiet(Check1, nonR);
    Label3.setVisible(nonR);
    Text5.setVisible(nonR);
    // The file name is written only when the box is shown. For an element set without
    // cross-section file the box is hidden and keeps whatever text it had.
    if (nonR) {
        Text5.setEnabled(false);
        Text5.setText(all.NonRuthFile);
        Text5.setEnabled(true);
    }
    Combo10.setVisible(nonR);
    if (nonR) selectQuiet(Combo10, std::clamp<int>(all.AutoLayer, 0, 2));
    // Before any structure is read the element list has no names at all.
    const bool light = ElementList.Names.dimensioned() && HasLightElement();
    // A light element is enough to offer layering and energy spreading, even though no
    // cross-section file is in use and the file box stays hidden. loadStraggling and loadDepth run
    // later in the load and may still change the visibility of the spreading list.
    if (nonR || light) {
        Combo10.setVisible(true);
        Combo10.setEnabled(true);
        // The list shows the record's layering: a file opened and closed again keeps it (an
        // "autol off" added for a light element would change what the engine runs).
        selectQuiet(Combo10, std::clamp<int>(all.AutoLayer, 0, 2));
        Label6(0).setVisible(true);
        Combo8(0).setVisible(true);
    } else {
        Label6(0).setVisible(false);
        Combo8(0).setVisible(false);
    }
    setQuiet(Check2, all.StopCorrIn != 0);
    Text2.setEnabled(false);
    Text2.setText(vb::ShortText(all.StopFactorIn));
    Text2.setEnabled(true);
    // The factor boxes follow their ticks: a factor is shown only while its correction is on,
    // although the stored number is filled in either way.
    Text2.setVisible(Check2.Value() != 0);
    setQuiet(Check5, all.StopCorrOut != 0);
    Text4.setEnabled(false);
    Text4.setText(vb::ShortText(all.StopFactorOut));
    Text4.setEnabled(true);
    Text4.setVisible(all.StopCorrOut != 0);
}

// Fills the five stopping rows. Row 0 is the default table, which needs no ion or element; rows 1
// to 4 are handed to showStopRow after the marks of an earlier showing have been cleared.
void Geometry2Form::loadStopping() {
    for (int k = 0; k <= 4; ++k) {
        forms::ComboBox& c = Combo2(k);
        c.setEnabled(false);
        c.Clear();
        for (const char* item : StopTableItems) c.AddItem(item);
    }
    // In row 0 the first entry reads "Default", where the exception rows keep the first text of
    // the shared table list. The number of entries is the same, so StopTableIndex fits both.
    Combo2(0).setList(0, "Default");
    Combo2(0).setListIndex(HasAdvGeomRecord(0) ? StopTableIndex(AdvGeomElements(0).StopTable) : 0);
    Combo2(0).setEnabled(true);
    Combo4(0).setEnabled(false);
    Combo4(0).Clear();
    Combo4(0).AddItem("Exit");
    Combo4(0).setListIndex(0);
    // The default table applies to every ion and element, so the ion and element lists of row 0
    // are filled with a single entry and hidden. Their space is used by the "Exception" button.
    Combo4(0).setVisible(false);
    Combo5(0).setEnabled(false);
    Combo5(0).Clear();
    Combo5(0).AddItem("Exit");
    Combo5(0).setListIndex(0);
    Combo5(0).setVisible(false);
    Label18(0).setVisible(false);
    Label19(0).setVisible(false);
    marked_.fill(false);
    for (int k = 1; k <= 4; ++k) showStopRow(k);
    AddExceptionOK = 0;
}

// Row k shows exception k as the records hold it (quietly); a new row's ion and element are
// the first of their lists.
void Geometry2Form::showStopRow(int k) {
    // Exception k is kept in record k, next to the data of element k, although the two have
    // nothing to do with each other. With NumStopExceptions at 2, rows 1 and 2 show their stored
    // table, ion and element, while rows 3 and 4 show an empty table and the first ion and element
    // on offer.
    const bool stored = k <= NumStopExceptions && HasAdvGeomRecord(k);
    forms::ComboBox& table = Combo2(k);
    table.setEnabled(false);
    table.setText(stored ? AdvGeomElements(k).StopTable : std::string());
    forms::ComboBox& ion = Combo4(k);
    ion.setEnabled(false);
    ion.Clear();
    ion.AddItem(Geometry.IncidentIon);
    // The second ion is offered only if it differs, so a geometry that detects the incident ion
    // has a list of one entry instead of the same name twice.
    if (Geometry.DetectedIon != Geometry.IncidentIon) ion.AddItem(Geometry.DetectedIon);
    forms::ComboBox& elt = Combo5(k);
    elt.setEnabled(false);
    elt.Clear();
    for (int e = 1; e <= NumParticles && HasAdvGeomRecord(e); ++e) elt.AddItem(AdvGeomElements(e).Element);
    // Selects a stored value by name. An empty value takes the first entry; a name in the list is
    // selected, the last one if it occurs twice; a name not in the list is appended. A stored "Li"
    // in a list of He and H becomes entry 2 and is selected. An empty list with an empty value is
    // left alone, as there is no entry 0 to select.
    auto pick = [](forms::ComboBox& c, const std::string& value) {
        if (c.ListCount() == 0 && value.empty()) return;
        int at = 0;
        if (!value.empty()) {
            at = -1;
            for (int i = 0; i < c.ListCount(); ++i)
                if (c.List(i) == value) at = i;
            if (at < 0) {
                // A stored value the lists do not offer is still shown, as it is kept.
                c.AddItem(value);
                at = c.ListCount() - 1;
            }
        }
        c.setListIndex(at);
    };
    pick(ion, stored ? AdvGeomElements(k).StopIon : std::string());
    pick(elt, stored ? AdvGeomElements(k).StopTarget : std::string());
    table.setEnabled(true);
    ion.setEnabled(true);
    // Without elements the list would be empty, so it stays disabled. The ion list has at least
    // the incident ion and can always be enabled.
    elt.setEnabled(elt.ListCount() > 0);
}

void Geometry2Form::loadStraggling() {
    Combo3.setEnabled(false);
    // The layout fields have three states: a negative value leaves the control as earlier steps
    // set it, 1 shows it and 0 hides it. An empty caption likewise means no change.
    const StragLayout l = StragLayoutFor(Geometry, MDepthParams);
    if (!l.valid) {
        vb::MsgBox(IllegalSyntaxMessage(Geometry.Syntax));
    } else {
        if (!l.caption.empty()) setCaption(l.caption);
        if (l.shapeBox >= 0) Check11.setVisible(l.shapeBox == 1);
        if (l.spreadList >= 0) {
            Label6(0).setVisible(l.spreadList == 1);
            Combo8(0).setVisible(l.spreadList == 1);
        }
        if (l.lowELabel >= 0) Label6(1).setVisible(l.lowELabel == 1);
        if (l.lowEList >= 0) Combo8(1).setVisible(l.lowEList == 1);
        Combo3.setList(0, l.firstItem);
        // The entry is set before step 18 because StragEntry is given the current index along with
        // the model and the factor.
        Combo3.setListIndex(0);
    }
    // Step 18.
    Combo3.setListIndex(StragEntry(Geometry.StragModel, Geometry.StragFactor, Combo3.ListIndex()));
    Combo3.setEnabled(true);
    const int shape = HasAdvGeomRecord(0) ? AdvGeomElements(0).Straggle : 0;
    const std::string shapeTip = "Gamma function or Gaussian straggle, see " + kManual +
                                 "section 12.5.  ";
    // Shape 0 leaves the choice to the engine and unticks the box; 1 is Gauss and 2 gamma, both
    // with a tick. The caption tells 1 from 2, since a tick alone cannot. Another value leaves box
    // and caption as they are.
    if (shape == 0) {
        Check11.setCaption("Default straggle");
        Check11.setToolTipText(shapeTip + "QVR will default to a good option.");
        setQuiet(Check11, false);
    } else if (shape == 1 || shape == 2) {
        Check11.setCaption(shape == 1 ? "Gauss straggle" : "Gamma function");
        Check11.setToolTipText(shapeTip + "Gamma is more correct,  but slower.  " +
                               (shape == 1 ? "Gauss" : "Gamma") + " is selected");
        setQuiet(Check11, true);
    }
}

void Geometry2Form::loadDepth() {
    // A file's per-element DEPTH lines are the DEPTH program's results, which the engine
    // reads: the list shows that program, with the first element's file.
    if (MDepthParams.MDepth < 1) {
        // This search runs only if the geometry names no DEPTH program of its own. It stops at the
        // first element with a DEPTH line and writes to MDepthParams itself, so from here on the
        // rest of the window sees program 3 as chosen.
        for (int i = 1; i <= ElementList.Nelts && HasAdvGeomRecord(i); ++i) {
            if (AdvGeomElements(i).DepthOn == 0) continue;
            MDepthParams.MDepth = 3;
            MDepthParams.ParFile = AdvGeomElements(i).DepthFile;
            break;
        }
    }
    const MDepthParamsRec& d = MDepthParams;
    // Four entries mean that wdepth is in the list. DepthProgramIndex needs to know, because the
    // programs behind it sit one place further down then.
    const bool withW = Combo9.ListCount() == 4;
    // A program the list does not offer can give a negative index, which selectQuiet does not
    // stop; the maximum turns it into entry 0.
    selectQuiet(Combo9, std::max(0, DepthProgramIndex(d.MDepth, withW)));
    Text11.setText(d.ParFile);
    Text8.setText(trimmedNumber(d.Multiplier));
    Text9.setText(trimmedNumber(d.Offset));
    Text17.setText(trimmedNumber(d.AngularFactor));
    Text18.setText(trimmedNumber(d.PathlengthFactor));
    Text22.setText(trimmedNumber(d.DPerror));
    // There is no separate on/off field: a DPerror above 0 is itself the sign that the limit is in
    // use. The value box and its label follow the same test further down.
    setQuiet(Check7, d.DPerror > 0);
    setQuiet(Check14, d.Angular != 0);
    // A factor can be edited only while its correction is ticked.
    Text17.setEnabled(d.Angular != 0);
    setQuiet(Check15, d.Pathlength != 0);
    Text18.setEnabled(d.Pathlength != 0);
    setQuiet(Check16, d.Both != 0);
    // Both corrections together: the two boxes are locked ticked and the path-length factor
    // hidden, as the box's own handler lays them out (run only then: unticked it would
    // untick the two boxes, and a file's own angular or path-length line would be lost).
    if (d.Both != 0) Check16_Click();
    setQuiet(Check12, d.AllElements != 0);
    setQuiet(Check13, d.AllElements != 0);
    // Without a program the whole set of DEPTH controls is hidden. Text22 is not in the array
    // because it has a second condition, a DPerror above 0, and Label10 copies its visibility.
    const bool none = d.MDepth < 1;
    forms::Control* depthControls[] = {&Check12, &Check13, &Check14, &Check15, &Check16, &Check7,
                                       &Label7,  &Label9,  &Label20, &Label21, &Label23, &Label24,
                                       &Text8,   &Text9,   &Text11,  &Text17,  &Text18};
    for (forms::Control* c : depthControls) c->setVisible(!none);
    Text22.setVisible(!none && d.DPerror > 0);
    Label10.setVisible(Text22.Visible());
    // No DEPTH program, the default straggling entry and an older syntax together hide the energy
    // spreading and low-energy lists; a chosen program shows them. In the cases between, for
    // example Chu without a program, the state set by the earlier steps stands. ApplySyntax uses
    // the reverse of this condition to show them again, so the two must be kept in step.
    if (none && Combo3.ListIndex() == 0 && Geometry.Syntax != 2) {
        Combo8(0).setVisible(false);
        Combo8(1).setVisible(false);
        Label6(0).setVisible(false);
        Label6(1).setVisible(false);
    } else if (!none) {
        Combo8(0).setVisible(true);
        Combo8(1).setVisible(true);
    }
}

// Fills the pile-up frame from the record in two stages: first the values, with the dependent
// boxes hidden, then what the syntax lets the user edit. Which of the hidden boxes appear is
// decided by the model's click handler, which Form_Load calls later.
void Geometry2Form::loadPileUp() {
    const PileUpRec& p = advgeompileup;
    // The boxes of an earlier showing are cleared first. The six algorithms stay visible, while
    // LLD, gamma and f are hidden until the chosen model calls for them.
    for (int i = 0; i <= 8; ++i) {
        setQuiet(Check6(i), false);
        Check6(i).setVisible(i < 6);
    }
    // A model number outside 0 to 5 leaves all six algorithms unticked.
    if (p.model >= 0 && p.model <= 5) setQuiet(Check6(p.model), true);
    setQuiet(Check6(6), p.LLD != 0);
    setQuiet(Check6(7), p.gammaOn != 0);
    setQuiet(Check6(8), p.fOn != 0);
    setQuiet(Check6(12), p.PileSpeed != 0);
    Text6.setText(trimmedNumber(p.Tpur));
    // The box holds the MG model's base-line restoration parameter rather than gamma: the
    // filter box's handler below reads it back, and gamma there would replace the parameter.
    Text10.setText(trimmedNumber(p.model == 5 ? p.BLRpar : p.gamma));
    Text13.setText(trimmedNumber(p.Tw));
    Text14.setText(std::to_string(p.LLDch));
    Text15.setText(trimmedNumber(p.f));
    Text23.setText(trimmedNumber(p.R));
    // The pile-up handlers show the boxes their model uses; the f box stays as it is.
    for (forms::TextBox* t : {&Text6, &Text10, &Text13, &Text14, &Text23}) t->setVisible(false);
    Label12.setVisible(false);
    Label13.setVisible(false);
    Label4.setVisible(false);
    const PileUpLayout l = PileUpLayoutFor(p.syntax);
    // The caption is set before the validity test, so a syntax that has no layout is still
    // announced in the frame title while the rest of the frame stays as it is.
    Frame3.setCaption(l.caption);
    if (!l.valid) return;
    // As in the straggling layout, a negative entry means "leave alone"; 1 enables the box and 0
    // disables it.
    for (int i = 0; i <= 10; ++i)
        if (l.check[static_cast<std::size_t>(i)] >= 0)
            Check6(i).setEnabled(l.check[static_cast<std::size_t>(i)] == 1);
    // The order of this array must match that of the layout's text entries. These have no "leave
    // alone" state: a box is disabled unless its entry is 1.
    forms::TextBox* boxes[] = {&Text6, &Text10, &Text13, &Text14, &Text15};
    for (int i = 0; i < 5; ++i) boxes[i]->setEnabled(l.text[static_cast<std::size_t>(i)] == 1);
    Label4.setEnabled(l.label4);
    Label13.setEnabled(l.label13);
    Label12.setVisible(true);
    // The file's CR-RC filter: the filter box's handler turns the designed CR-2RC over.
    if (p.MGfilter == 1) Check6_Click(9);
}

void Geometry2Form::loadFoils() {
    // A foil counts as present only if it has elements and the first one has a name. The bounds
    // are tested before the name is read, so an empty or oddly based array stops the chain instead
    // of being indexed.
    auto present = [](const FoilRec& f) {
        const SMolRec& c = f.Composition;
        return c.nElt > 0 && c.EltName.UBound() >= 0 && c.EltName.LBound() <= 0 &&
               !c.EltName(0).empty();
    };
    // Reads the name at index 0 without a check, so it may be called only after present() has
    // returned true for the same foil.
    auto first = [](const FoilRec& f) { return f.Composition.EltName(0); };
    const bool erd = present(ERDFoil);
    if (erd) {
        List1.Clear();
        List1.AddItem(first(ERDFoil));
        Text3(0).setText(Trim(vb::StrDouble(ERDFoil.Thickness)));
        // A spread of 0 is not written; the box then keeps the text it has, which is "0" as
        // designed.
        if (ERDFoil.Spread > 0) Text3(1).setText(Trim(vb::StrDouble(ERDFoil.Spread)));
    }
    // Each foil's "Set composition" with its foil: a button left from the geometry shown
    // before would open the dialog on a foil this geometry does not have.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&List1, &Text3(0), &Label8,
                                                                    &Label16, &Text3(1), &Command2})
        c->setVisible(erd);
    const bool dead = present(DeadLayerFoil);
    if (dead) {
        List2.Clear();
        List2.AddItem(first(DeadLayerFoil));
        Text19.setText(Trim(vb::StrDouble(DeadLayerFoil.Thickness)));
    }
    List2.setVisible(dead);
    Command3.setVisible(dead);
    Text19.setVisible(dead);
    Label27.setVisible(dead);
    Check18.setVisible(dead);
    // The NIL constant is never offered: NIL runs with the engine's own constant.
    Text24.setVisible(false);
    // Record 0 is tested first because the NIL flag lives there; without the record the box is
    // unticked.
    setQuiet(Check18, HasAdvGeomRecord(0) && AdvGeomElements(0).NIL != 0);
    const bool beam = present(BeamFoil);
    if (beam) {
        List3.Clear();
        List3.AddItem(first(BeamFoil));
        Text20.setText(Trim(vb::StrDouble(BeamFoil.Thickness)));
    }
    List3.setVisible(beam);
    Command4.setVisible(beam);
    Text20.setVisible(beam);
    Label29.setVisible(beam);
    // Step 19: with their handlers running (a foil already shown keeps what it has).
    Check4.setValue(erd ? 1 : 0);
    Check17.setValue(dead ? 1 : 0);
    Check19.setValue(beam ? 1 : 0);
}

// ---- syntax layout ----

void Geometry2Form::ApplySyntax(std::int16_t& SyntaxValue) {
    // Lays the window out for one input syntax: 0, 1 or 2. Another number is ignored, and neither
    // the records nor the window change.
    const int s = SyntaxValue;
    if (s < 0 || s > 2) return;
    // Setting lists and boxes below can run handlers while the layout is half done, and
    // applyingSyntax_ lets them know. A nested call finds the flag already set and leaves it set;
    // the outermost call alone clears it at the end.
    const bool outer = !applyingSyntax_;
    applyingSyntax_ = true;
    // A syntax the user switches to shows the low-energy choice the engine would run; the
    // load keeps the file's own line so that a save with no edit writes it back.
    if (!loading_ && Geometry.Syntax != SyntaxValue)
        AdvGeomLowEnergy = LowEnergyCodeInSyntax(SyntaxValue, AdvGeomLowEnergy);
    Geometry.Syntax = SyntaxValue;
    // The syntax is kept in two records, and both must change together: loadStraggling reads the
    // one in Geometry, loadPileUp the one in advgeompileup.
    advgeompileup.syntax = SyntaxValue;
    setCaption(AdvGeomCaption(s, false));
    Frame3.setCaption(PileUpSyntaxCaption(s));
    // The oldest syntax knows one pile-up algorithm only: a model chosen becomes that one.
    if (s == 0 && Check6(0).Value() == 0) {
        bool model = false;
        for (int i = 1; i <= 5; ++i) model = model || Check6(i).Value() != 0;
        if (model) Check6(0).setValue(1);
    }
    LowEoptionSet();

    forms::ComboBox& spread = Combo8(0);
    spread.setEnabled(false);
    // Syntax 1 has no "allres sel", so a stored 3 becomes 2 before the three entries are used. The
    // list is enabled before the selection, so its handler sees this one as live. Under syntax 0
    // neither branch runs, and the list stays disabled with its old entries.
    if (s == 1) {
        spread.Clear();
        for (const char* item : {"default", "nores", "allres"}) spread.AddItem(item);
        if (AdvGeomEnergySpread == 3) AdvGeomEnergySpread = 2;
        spread.setEnabled(true);
        spread.setListIndex(std::clamp<int>(AdvGeomEnergySpread, 0, 2));
    } else if (s == 2) {
        spread.Clear();
        for (const char* item : {"default", "nores", "allres all", "allres sel"})
            spread.AddItem(item);
        // Here the entry is selected while the list is still disabled, unlike under syntax 1, so
        // the choice is shown without being taken as a new one.
        spread.setListIndex(std::clamp<int>(AdvGeomEnergySpread, 0, 3));
        spread.setEnabled(true);
        // Energy spreading for some elements only (an older syntax offers it for all only)
        // is offered again with the elements it was chosen for.
        if (spread.ListIndex() == 2 && HasAdvGeomRecord(0) && AdvGeomElements(0).Allres == 0) {
            spread.setListIndex(3);
            AdvGeomEnergySpread = 3;
            const bool listOn = List4.Enabled();
            List4.setEnabled(false);
            // List4 has a blank entry in front, so its last element is at ListCount() - 1. With an
            // empty list that is -1 and the loop does not run.
            const int n = std::min({static_cast<int>(ElementList.Nelts), 21, List4.ListCount() - 1});
            for (int k = 1; k <= n; ++k)
                List4.setSelected(k, HasAdvGeomRecord(k) && AdvGeomElements(k).Allres != 0);
            List4.setEnabled(listOn);
        }
    }

    Combo10.setList(0, s == 2 ? "Default AutoL On" : "Default AutoL Off");
    // The selection is remembered because replacing the text of entry 0 may disturb it, and the
    // list is off meanwhile so that its handler does not take the change for a new model. An index
    // of -1 means nothing was selected, and then nothing is restored.
    const int strag = Combo3.ListIndex();
    Combo3.setEnabled(false);
    Combo3.setList(0, s == 2 ? "Default Chu On" : "Default Off");
    if (strag >= 0) Combo3.setListIndex(strag);
    Combo3.setEnabled(true);

    // The DEPTH list: the program stored stays the program named.
    Combo9.setEnabled(false);
    // The entry count tells whether wdepth is present, so applying the same syntax twice neither
    // removes a second entry nor adds wdepth again.
    if (s < 2 && Combo9.ListCount() == 4) {
        Combo9.RemoveItem(1);
        Frame6.setCaption("Straggling - MDEPTH, DEPTH");
    } else if (s == 2 && Combo9.ListCount() == 3) {
        Combo9.AddItem("wdepth", 1);
        Frame6.setCaption("Straggling - WDEPTH, MDEPTH, DEPTH");
    }
    // The selection is looked up again from the stored program, not from the old index: when
    // wdepth at entry 1 goes, the program at entry 2 moves to 1, and the old index would name a
    // different program.
    Combo9.setListIndex(DepthProgramIndex(MDepthParams.MDepth, Combo9.ListCount() == 4));
    Combo9.setEnabled(true);

    if (s < 2) {
        // "fast" is the fifth entry and exists only under syntax 2; the count shows whether it
        // still has to be removed or added.
        if (Combo7.ListCount() == 5) Combo7.RemoveItem(4);
        Text16.setVisible(false);
        Label30(1).setVisible(false);
    } else {
        if (Combo7.ListCount() == 4) Combo7.AddItem("fast");
        // Entries 3 and 4, the file and "fast", are the ones with a scaling factor; the other
        // modes hide the box and its label.
        const bool factor = Combo7.ListIndex() >= 3;
        Text16.setVisible(factor);
        Label30(1).setVisible(factor);
    }
    Frame8.setVisible(s != 0);
    // The QVR7 layout hides the spreading and low-energy lists; a syntax switched on to one
    // that has them shows them again, as the load shows them for that syntax.
    if (!loading_ && (s == 2 || (s == 1 && (MDepthParams.MDepth >= 1 || Combo3.ListIndex() != 0))))
        for (int i : {0, 1}) {
            Combo8(i).setVisible(true);
            Label6(i).setVisible(true);
        }
    if (outer) applyingSyntax_ = false;
    showKeptNores();
}

// ---- "Done" and closing ----

namespace {

// Whether a number box shows an edit that its own commit has not taken (the box left by Tab
// or a click, text cut or pasted, a key its filter refused last): a text other than the ones
// the window writes for the stored value, and one that reads as another value.
bool uncommitted(const forms::TextBox& box, double stored, bool single,
                 std::initializer_list<const forms::Control*> around = {}) {
    // A hidden or disabled box cannot hold an edit of the user's, so its text is not taken. The
    // frames passed in around are tested as well, because lock() switches off whole frames while
    // the boxes inside may still report themselves as enabled.
    if (!box.Visible() || !box.Enabled()) return false;
    for (const forms::Control* c : around)
        if (!c->Visible() || !c->Enabled()) return false;
    const std::string text = Trim(box.Text());
    if (single) {
        // The stored number is a float that was widened to double, so the comparison is made in
        // float. A stored 0.1f widens to about 0.1000000015, and a typed "0.1" reads as 0.1 in
        // double: compared as doubles they would differ and report an edit nobody made.
        const float s = static_cast<float>(stored);
        // The text is compared first because the written form may be shorter than the stored value
        // and need not read back as the same number. An unchanged box would otherwise overwrite
        // the stored value with its rounded text. A box changed from "0.2" to "0.20" passes this
        // test but reads as the same value, so it is not an edit either.
        if (text == Trim(vb::ShortText(s)) || text == vb::PlainText(s)) return false;
        return static_cast<float>(vb::Val(text)) != s;
    }
    if (text == Trim(vb::ShortTextDouble(stored)) || text == vb::PlainTextDouble(stored))
        return false;
    return vb::Val(text) != stored;
}

}  // namespace

// Every number box shown is committed as its own handler commits it, so that what "Done"
// (and the save, which runs "Done" first) leaves in the records is what the window shows.
void Geometry2Form::commitShownBoxes() {
    // Runs a Change handler as if a key had just been accepted, by holding KeyOK at 1 for that
    // call. It goes back to 0 at once, so that later writes by the program do not count as typing.
    auto typed = [this](auto&& commit) {
        KeyOK = 1;
        commit();
        KeyOK = 0;
    };
    // Straggling factor (taken on Enter).
    if (uncommitted(Text7, Geometry.StragFactor, true, {&Frame1})) commitStragFactor();
    // Stopping factors of the selected element.
    const int k = Combo1.ListIndex();
    // The list index is the record number here, with 0 for all elements. An index of -1, no
    // selection, has no record to commit to.
    if (k >= 0 && HasAdvGeomRecord(k)) {
        const AdvGeomElement& r = AdvGeomElements(k);
        if (uncommitted(Text2, r.StopFactorIn, true, {&Frame12}))
            typed([this] { StopFactor_Change(true); });
        if (uncommitted(Text4, r.StopFactorOut, true, {&Frame12}))
            typed([this] { StopFactor_Change(false); });
        // The cross-section file name (taken on Return): the name the box shows of it.
        if (k >= 1 && Text5.Visible() && Text5.Enabled() && Frame12.Enabled()) {
            // The box may show the bare name while the record holds the whole path. With
            // "/data/si.r33" stored, both "si.r33" and the full path count as unchanged; another
            // text is entered by passing the code of Return to the box's own key handler.
            const std::string& file = r.NonRuthFile;
            const std::size_t cut = LastSeparator(file);
            const std::string shown = cut == std::string::npos ? file : file.substr(cut + 1);
            if (Trim(Text5.Text()) != Trim(shown) && Trim(Text5.Text()) != Trim(file)) {
                int key = 13;
                Text5_KeyPress(key);
            }
        }
    }
    // Pile-up.
    const PileUpRec& p = advgeompileup;
    if (uncommitted(Text13, p.Tw, true, {&Frame3})) typed([this] { PileText_Change(Text13); });
    if (uncommitted(Text6, p.Tpur, true, {&Frame3})) typed([this] { PileText_Change(Text6); });
    if (uncommitted(Text15, p.f, true, {&Frame3})) typed([this] { PileText_Change(Text15); });
    // The gamma box serves two parameters: gamma for the Amsel models 1 and 2, and the base-line
    // parameter for MG, model 5. The text must be compared with the one it stands for, as
    // loadPileUp filled it. Under the other models the box means neither and is skipped.
    const bool amselModel = p.model == 1 || p.model == 2;
    if ((amselModel || p.model == 5) &&
        uncommitted(Text10, amselModel ? p.gamma : p.BLRpar, true, {&Frame3}))
        typed([this] { PileText_Change(Text10); });
    if (uncommitted(Text14, p.LLDch, false, {&Frame3})) typed([this] { Text14_Change(); });
    if (uncommitted(Text23, p.R, true, {&Frame3})) Text23_Change();
    // DEPTH.
    MDepthParamsRec& d = MDepthParams;
    // Pairs each box with a copy of its stored value. The four share one Change handler, which is
    // given the box and tells them apart by it.
    const std::pair<forms::TextBox*, float> depthBoxes[] = {
        {&Text8, d.Multiplier}, {&Text9, d.Offset}, {&Text17, d.AngularFactor},
        {&Text18, d.PathlengthFactor}};
    for (const auto& entry : depthBoxes) {
        forms::TextBox* box = entry.first;
        if (uncommitted(*box, entry.second, true, {&Frame6}))
            typed([this, box] { DepthText_Change(*box); });
    }
    // The DPerror box is taken on Return, so it is committed by passing key 13 to its handler
    // rather than through a Change.
    if (uncommitted(Text22, d.DPerror, true, {&Frame6})) {
        int key = 13;
        Text22_KeyPress(key);
    }
    // Foils.
    if (uncommitted(Text3(0), ERDFoil.Thickness, false, {&Frame2}))
        typed([this] { Text3_Change(0); });
    if (uncommitted(Text3(1), ERDFoil.Spread, false, {&Frame2})) typed([this] { Text3_Change(1); });
    // The boxes of a missing foil are hidden by loadFoils, so uncommitted() returns false for them
    // and no thickness is written to a foil that does not exist.
    if (uncommitted(Text19, DeadLayerFoil.Thickness, false, {&Frame8}))
        typed([this] { FoilBox_Change(DeadLayerFoil, Text19); });
    if (uncommitted(Text20, BeamFoil.Thickness, false, {&Frame8}))
        typed([this] { FoilBox_Change(BeamFoil, Text20); });
}

void Geometry2Form::Command1_Click() {
    // This comes first because the steps below, and the save that follows, work on the records; an
    // edit still sitting in a box has to be in them by then.
    commitShownBoxes();
    // Step 1: allres for selected elements with none or all of them selected is allres for all.
    if (AdvGeomEnergySpread == 3) {
        // Counts elements only, skipping the blank entry 0. With three elements, 0 or 3 selected
        // turns code 3 into 2, while 1 or 2 selected keeps it. With no elements both counts are 0,
        // which also gives 2. The list is updated quietly, since the code is already stored.
        int selected = 0;
        const int n = std::min<int>(ElementList.Nelts, List4.ListCount() - 1);
        for (int i = 1; i <= n; ++i) selected += List4.Selected(i) ? 1 : 0;
        if (selected == 0 || selected == n) {
            AdvGeomEnergySpread = 2;
            selectQuiet(Combo8(0), 2);
        }
    }
    // Step 2: a factor or file name typed without Return is still taken (the DPerror box is
    // taken above, with double scattering or without).
    if (DSOn != 0) {
        // The double scattering boxes are committed only if they are visible, as a hidden one
        // belongs to a mode that does not use it.
        if (Text16.Visible()) commitDSFactor();
        if (Text21.Visible()) {
            int key = 13;
            Text21_KeyPress(key);
        }
    }
    // The syntax check runs after the commits, so it sees the final records, and before Unload,
    // while the window is still there.
    Geometry1::CheckGeomSyntaxLbl();
    Unload();
}

void Geometry2Form::Form_Unload() {
    WindowRectRec& place = WindowRect(Win::Geometry2);
    // Only the position is saved, rounded to whole units; the load sets width and height to fixed
    // values, so a size would not be used.
    place.Left = static_cast<std::int32_t>(std::lround(Left()));
    place.Top = static_cast<std::int32_t>(std::lround(Top()));
    place.Open = false;
    // Uses the same name as the registration in Form_Load, so later lock changes no longer call on
    // the closed window.
    Mod::UnregisterGeoLock("Geometry2");
}

void Geometry2Form::lock(bool enabled) {
    // A derivative may override per-element corrections: the element selector, the MS box
    // and the yield-correction numbers stay usable, so those two frames are locked control
    // by control; the frames a derivative takes whole from its default file are locked
    // whole.
    Frame4.setEnabled(enabled);
    SSTab1.setEnabled(enabled);
    Combo2(0).setEnabled(enabled);
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &Check1, &Check2, &Check5, &Check8, &Check23, &Combo10, &Text2, &Text4, &Text5,
             &Check3(1)})
        c->setEnabled(enabled);
    // The polynomial options stay usable under a lock; italics mark them as settings that differ
    // from the locked ones around them.
    Option1(0).setFontItalic(!enabled);
    Option1(1).setFontItalic(!enabled);
    for (forms::Frame* f : {&Frame9, &Frame7, &Frame8, &Frame2}) f->setEnabled(enabled);
    Frame3.setEnabled(enabled);
    for (forms::Frame* f : {&Frame1, &Frame6}) f->setEnabled(enabled);
}
