// The variation-flag source chooser and the variation matrix editor, and how the other
// windows reach the profile editors.

#include <exception>

#include "frontend/main/file_checks.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/profile/prf_flags.hpp"
#include "frontend/profile/windows/prf_windows.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/run/windows/setup_windows.hpp"
#include "frontend/run/windows/window_place.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace {

// Button numbers as a MouseDown handler receives them. Command3_MouseDown compares with these two,
// so a middle click there does nothing.
constexpr int kLeft = 1, kRight = 2;

// Puts a form at its remembered place and marks the record as open. The same sizes value has to go
// to storePlace when the form unloads: false for setupQVRprfOrd, true for VariationMatrix. The
// Open mark is read again when the matrix window closes.
void restore(forms::Form& f, Mod::WindowRectRec& r, bool sizes) {
    RunWindows::applyPlace(f, r, sizes);
    r.Open = true;
}

}  // namespace

// ---- setupQVRprfOrd ----

setupQVRprfOrd::setupQVRprfOrd() : Form("setupQVRprfOrd", true) {
    // Holds only until Refresh, which runs on load and on activation, puts the text of
    // Mod::OrdSource::Caption in its place.
    setCaption("Setup QVRprf.ORD (with help)");
    // Taller than designed, so that the explanation can be read whole.
    Move(48, 432, 5400, 4400);
    Label1.setCaption(
        "This file is used by QVR (v9.5 and above) to determine what to vary in local searches. "
        "If you do nothing then this file is set automatically to do what QVRv9.4 used to do. But "
        "you can explicitly keep specific concentrations in specific layers fixed if you wish. "
        "This is very useful for complex multilayer (and other) samples. (There is a good "
        "QVRprf.ORD editor to facilitate this, but this crashes in Windows8.) See Glossary for "
        "further information.");
    Label1.setToolTipText(
        "Click to change. Local search maintains zero concentrations specified in bs.PRF");
    Label1.setWordWrap(true);
    // The smallest face that still reads; the explanation takes the height it needs in it.
    Label1.setFontSize(8);
    // The rows below depend on this height: the text ends at 60 + 1800 = 1860, the frame runs from
    // 1900 to 2300, the buttons from 2360 to 2675 and the list starts at 2720. A taller text means
    // moving each of them down.
    Label1.Move(60, 60, 5160, 1800);
    Frame1.setCaption("");
    Frame1.Move(60, 1900, 5160, 400);
    Label2.setBorderStyle(1);
    Label2.setFontSize(8);
    Label2.Move(60, 90, 5040, 255);
    Command3.setCaption("Open QVRPRF.ORD editor");
    Command3.setToolTipText(
        "(NB: this crashes in Windows8.) RightClick to open QVRPRF.ORF in Notepad");
    Command3.Move(60, 2360, 2400, 315);
    Command2.setCaption("Exit");
    Command2.setToolTipText("Exit without further ado.");
    Command2.Move(2520, 2360, 900, 315);
    List1.Move(60, 2720, 5160, 1140);

    Label2.Click = [this] { Label2_Click(); };
    // MouseDown instead of Click, because the left and the right button do different things here
    // and Click does not tell which one was used.
    Command3.MouseDown = [this](int b, int, float, float) { Command3_MouseDown(b); };
    Command2.Click = [this] { Unload(); };
    List1.Click = [this] { List1_Click(); };
    // Coming back from the matrix editor or another window of the program activates this form, and
    // the file is then read again, so the list does not keep showing old flags.
    Activate = [this] { Refresh(); };
    Load = [this] { Form_Load(); };
    Unloaded = [this](int&) { RunWindows::storePlace(*this, Mod::SetupPrfOrdRect, false); };
}

// Takes the window through its opening steps in order: place, choice of the flag source, display.
// The display comes last because it only reads the state the earlier steps leave.
void setupQVRprfOrd::Form_Load() {
    restore(*this, Mod::SetupPrfOrdRect, false);
    // The setup window's label is read only when that window is loaded and has a Label3(0).
    // Otherwise the label stays empty, and setupOpen still tells Source whether the window was
    // there.
    const bool setupOpen = forms::isLoaded<qvrsetup>();
    const std::string label = setupOpen && forms::the<qvrsetup>().Label3.exists(0)
                                  ? forms::the<qvrsetup>().Label3(0).Caption()
                                  : std::string();
    // Source makes the choice and Prepare carries it out. This must come before Refresh, which
    // shows the current ORDwrittenByEngine, the lines of QVRPRF.ORD and the caption without
    // changing them.
    Mod::OrdSource::Prepare(Mod::OrdSource::Source(setupOpen, label));
    Refresh();
}

// Brings the mode line, the file's lines and the title up to date together. Form_Load and Activate
// both call it, so it must stay free of side effects on the flags and the file.
void setupQVRprfOrd::Refresh() {
    ShowORDmode();
    ShowORDfile();
    setCaption(Mod::OrdSource::Caption());
}

// Builds the mode line from the shared flag, not from a copy in the window, so a change made
// elsewhere shows at the next Refresh. Label2_Click calls it alone, as the file's lines need not
// be read again for that.
void setupQVRprfOrd::ShowORDmode() {
    Label2.setCaption(Mod::OrdSource::ModeText(Mod::ORDwrittenByEngine));
    Label2.setToolTipText(
        "Click to change. For explanations of \"QVR9.4\" and \"QVR9.5\" see "
        "Glossary:QVRPRF.ORD (on Menu:Help)");
}

// Reads the file afresh on each call and clears the list first, since otherwise every activation
// would add the same lines once more.
void setupQVRprfOrd::ShowORDfile() {
    List1.Clear();
    std::vector<std::string> lines;
    // A file that cannot be read gives one explaining row in the list. A message box would come up
    // again on each activation of the window.
    if (!Mod::ReadProfileLines("QVRPRF.ORD", lines)) {
        List1.AddItem("(QVRPRF.ORD cannot be read)");
        return;
    }
    for (const std::string& line : lines) List1.AddItem(line);
}

// The flag is shared and changes at once; there is no Save or Cancel in this window to confirm or
// undo it. A second click puts it back. The file itself is not written here.
void setupQVRprfOrd::Label2_Click() {
    Mod::ORDwrittenByEngine = !Mod::ORDwrittenByEngine;
    ShowORDmode();
}

// The left button loads the run's profile into the shared Mod::PRFfile and then opens the matrix,
// which works on that record. The right button opens the flag file as plain text and leaves the
// record alone.
void setupQVRprfOrd::Command3_MouseDown(int button) {
    if (button == kLeft) {
        // The flags belong to the profile the run starts from, which the window's opening
        // has put in step with them; the last profile read (a sample's result, say) may
        // have other layers.
        std::string name = Mod::RunPRFname();
        // The run may name no profile, or one that has not been written yet; QVR.PRF is then tried
        // in its place.
        if (name.empty() || !Mod::FileExists(name, 0)) name = "QVR.PRF";
        Mod::PRFrec read;
        // The current flag settings go into the fresh record before the load, so that it does not
        // bring its own defaults into Mod::PRFfile. PRFroughness::ReadPRF does the same.
        read.QVRPRFordFL = Mod::PRFfile.QVRPRFordFL;
        read.fixFL = Mod::PRFfile.fixFL;
        // The file is read into a separate record, and the shared one is replaced only after a
        // successful load. If the load fails, Mod::PRFfile stays as it was and the matrix opens on
        // that.
        if (Mod::LoadPRFrec(name, read)) Mod::AssignPRF(Mod::PRFfile, read);
        ProfileWindows::ShowVariationMatrix();
    } else if (button == kRight) {
        Mod::OpenInNotepad("QVRPRF.ORD");
    }
}

void setupQVRprfOrd::List1_Click() {
    vb::MsgBox("Edit this file with one of the editors (Notepad in Windows8!)");
}

// ---- VariationMatrix ----

namespace {
// The matrix's cells: large enough for a readable face and their flag; the matrix's frame
// grows with them, the commands beside it move right and those below it move down.
constexpr int kCell = 330, kPitch = 345;
constexpr float kCellFont = 8;
// Left edge of the command column: 240 + 10 * 345 + 240 = 3930. The matrix frame ends at 60 + 3810
// = 3870, which leaves a gap of 60.
constexpr int kCommandsLeft = 240 + 10 * kPitch + 240;
// What ten rows gain by a pitch of 345 in place of 240: 10 * 105 = 1050. The controls under the
// matrix add it to their top, so the column arrows sit at 3000 + 1050 = 4050, just below the
// frame's bottom at 3990.
constexpr int kMatrixGrowth = 10 * (kPitch - 240);
}  // namespace

// Creates the controls, places them and ties each handler to its index. The captions of cells and
// headers are left to DisplayMatrix, as they depend on the profile and on how far the window is
// scrolled. Handlers in the loops capture their index by value, because the loop variable is gone
// when they run.
VariationMatrix::VariationMatrix() : Form("VariationMatrix", true) {
    setCaption("QVRPRF.ORD: variation flags");
    Move(0, 0, 5700, 6800);
    Frame1.setCaption("");
    Frame1.Move(60, 60, 240 + 10 * kPitch + 120, 360 + 10 * kPitch + 120);
    // Cell k stands for window row k / 10 and window column k % 10. Cell 37 is row 3, column 7,
    // and so lies at left 240 + 345 * 7 = 2655 and top 360 + 345 * 3 = 1395. DisplayMatrix and
    // ShowFocus rely on the same numbering.
    for (int k = 0; k < 100; ++k) {
        forms::CommandButton& b = Command1.add(k);
        b.Move(240 + kPitch * (k % 10), 360 + kPitch * (k / 10), kCell, kCell);
        b.setFontSize(kCellFont);
        b.Click = [this, k] { Command1_Click(k); };
        // Keeps m.FocusCell and the four text lines in step with the keyboard, also when the focus
        // arrives by Tab or by SetFocus.
        b.GotFocus = [this, k] { ShowFocus(k); };
        b.KeyPress = [this, k](int& key) { KeyPress(k, key); };
    }
    // Row header i has the top of the cells in row i, and column header i has the left edge of the
    // cells in column i, so a change of pitch moves headers and cells together.
    for (int i = 0; i < 10; ++i) {
        forms::CommandButton& r = Command2.add(i);
        r.Move(25, 360 + kPitch * i, 210, kCell);
        r.setFontSize(kCellFont);
        // The click is carried out in m, and the window is then redrawn from it, since one header
        // can change a whole row of cells. An exception ends here in a message and does not leave
        // the handler.
        r.Click = [this, i] {
            try {
                m.rowHeader(i);
                RefreshWindow();
            } catch (const std::exception&) {
                vb::MsgBox("unexpected error", vb::vbExclamation,
                           "Variation Matrix.Command2_Click error");
            }
        };
        forms::CommandButton& c = Command3.add(i);
        c.Move(kPitch * i + 240, 60, kCell, 285);
        c.setFontSize(kCellFont);
        c.Click = [this, i] {
            try {
                m.columnHeader(i);
                RefreshWindow();
            } catch (const std::exception&) {
                vb::MsgBox("unexpected error", vb::vbExclamation,
                           "Variation Matrix.Command3_Click error");
            }
        };
    }
    Command4.setCaption("A");
    Command4.setToolTipText("Selects all cells of matrix; Click to Set/Clear/Invert.");
    Command4.setFontSize(kCellFont);
    Command4.Move(25, 60, 210, 285);
    Command4.Click = [this] {
        try {
            m.all();
            RefreshWindow();
        } catch (const std::exception&) {
            vb::MsgBox("Unexpected error", vb::vbExclamation, "VariationMatrix.Command4");
        }
    };
    const char* const actions[] = {"Set", "Clear", "Invert", "None"};
    const char* const actionTips[] = {
        "Multiples mode: this action is effected if bolded; Immediate mode: selected cells are "
        "bolded",
        "Multiples mode: this action is effected if bolded; Immediate mode: selected cells are "
        "unbolded",
        "Multiples mode: this action is effected if bolded; Immediate mode: bolding is inverted",
        "Used in Immediate mode only to allow selection of cells with no other action"};
    // The order of the captions matters: index i is handed to m.actionButton as the action,
    // Form_Load compares it with VarMatrix::None, and Command7_Click switches off index 3 as
    // "None".
    for (int i = 0; i < 4; ++i) {
        forms::CommandButton& b = Command6.add(i);
        b.setCaption(actions[i]);
        b.setToolTipText(actionTips[i]);
        b.Move(kCommandsLeft, 120 + 345 * i, 780, 315);
        b.Click = [this, i] { Command6_Click(i); };
    }
    // Afterwards only Command7_Click changes this caption, so the text given here has to agree
    // with the mode in which m starts.
    Command7.setCaption("Immediate");
    Command7.setToolTipText("Mode select:  OFF=immediate, ON=delayed");
    Command7.Move(kCommandsLeft, 1560, 1000, 315);
    Command7.Click = [this] { Command7_Click(); };
    const char* const rowArrows[] = {"^", "v", "^^", "vv"};
    const char* const rowTips[] = {"Roll up layers by one", "Roll down layers by one",
                                   "Roll up layers to end", "Roll down layers to end"};
    const char* const colArrows[] = {"<", ">", "<<", ">>"};
    const char* const colTips[] = {
        "Roll left logical elements by one", "Roll right logical elements by one",
        "Roll left logical elements to end", "Roll right logical elements to end"};
    // The index tells m how to scroll: 0 and 1 by one step, 2 and 3 to the end. The row arrows
    // form a block of two by two, so "vv" (i = 3) is at left 3930 + 360 = 4290 and top 1950 + 345
    // = 2295; the column arrows stand in one line.
    for (int i = 0; i < 4; ++i) {
        forms::CommandButton& r = Command8.add(i);
        r.setCaption(rowArrows[i]);
        r.setToolTipText(rowTips[i]);
        r.Move(kCommandsLeft + 360 * (i % 2), 1950 + 345 * (i / 2), 330, 315);
        r.Click = [this, i] {
            m.scrollRows(i);
            RefreshWindow();
        };
        forms::CommandButton& c = Command9.add(i);
        c.setCaption(colArrows[i]);
        c.setToolTipText(colTips[i]);
        c.Move(240 + 375 * i, 3000 + kMatrixGrowth, 345, 315);
        c.Click = [this, i] {
            m.scrollColumns(i);
            RefreshWindow();
        };
    }
    Command10.setCaption("Help");
    Command10.Move(kCommandsLeft + 720, 1950, 720, 315);
    Command10.Click = [this] { Command10_Click(); };
    Label1.Move(60, 3360 + kMatrixGrowth, 5400, 225);
    Label2.Move(60, 3600 + kMatrixGrowth, 5400, 225);
    Label3.Move(60, 3840 + kMatrixGrowth, 5400, 225);
    Label4.Move(60, 4080 + kMatrixGrowth, 5400, 225);
    Frame2.setCaption("");
    Frame2.Move(60, 4340 + kMatrixGrowth, 5460, 640);
    Command11.setCaption("Hide  Logical Elements");
    Command11.setToolTipText(
        "Variation flags are currently shown for layer thicknesses, LE proportions (including "
        "inclusions), and roughness;  click to hide LEs");
    Command11.Move(60, 200, 1950, 315);
    Command11.Click = [this] { Command11_Click(); };
    const char* const closing[] = {"Save", "Cancel", "Save and Exit"};
    for (int i = 0; i < 3; ++i) {
        forms::CommandButton& b = Command12.add(i);
        b.setCaption(closing[i]);
        b.Move(2120 + 820 * i, 200, i == 2 ? 780 + 100 : 780, 315);
        b.Click = [this, i] { Command12_Click(i); };
    }
    // These places replace the ones from the loop. Command11 ends at 2010, Save runs from 2040 to
    // 2840, Cancel from 2920 to 3720, and Save and Exit from 3800 to 5100, within the frame's
    // width of 5460.
    Command12(0).Move(2040, 200, 800, 315);
    Command12(1).Move(2920, 200, 800, 315);
    Command12(2).Move(3800, 200, 1300, 315);

    // The menu keys move the focus cell whichever control has the keyboard, while the plain keys
    // in KeyPress need the focus on a cell. Both end in MoveFocus, with the row step first and the
    // column step second.
    forms::Menu& cells = menu("mnuCellSelect", "Cell &Select");
    cells.add("mnuMoveLeft", "Move &Left", "Ctrl+L").Click = [this] { MoveFocus(0, -1); };
    cells.add("mnuMoveRight", "Move &Right", "Ctrl+R").Click = [this] { MoveFocus(0, 1); };
    cells.add("mnuMoveUp", "Move &Up", "Ctrl+U").Click = [this] { MoveFocus(-1, 0); };
    cells.add("mnuMoveDown", "Move &Down", "Ctrl+D").Click = [this] { MoveFocus(1, 0); };

    Load = [this] { Form_Load(); };
    Unloaded = [this](int&) {
        RunWindows::storePlace(*this, Mod::VariationMatrixRect, true);
        // The chooser that led to the matrix closes along with it. Its Open mark was set by
        // restore; the test for being loaded makes sure there is a window to unload.
        if (Mod::SetupPrfOrdRect.Open && forms::isLoaded<setupQVRprfOrd>())
            forms::Unload<setupQVRprfOrd>();
    };
}

// The order counts: the flags are read into Mod::PRFfile, m takes them from there, and the cells
// are then drawn from m. Changing the order would show the flags of the previous profile or an
// empty matrix.
void VariationMatrix::Form_Load() {
    try {
        // A notice and no more: after it is closed the window loads as usual.
        if (Mod::QVRverNum <= 9409)
            vb::MsgBox("QVR version is " + Mod::QVRver +
                           ". This tool is valid only for QVR versions 9.4j and higher",
                       vb::vbInformation, "VariationMatrix: QVRPRF.ORD editor");
        restore(*this, Mod::VariationMatrixRect, true);
        // QVRPRF.ORD is the flag file the engine reads, whatever profile the run starts from;
        // the sample's own file is only a copy that the editors keep beside its profile.
        Mod::ReadPRFord(Mod::PRFfile, 0);
        m.Load(Mod::PRFfile, Mod::STRfile);
        // "None" starts as the bold action, so a first click on a cell in Immediate mode selects
        // it without changing its flag. The row arrows are hidden when m finds no need to scroll
        // through the layers.
        for (int i = 0; i < 4; ++i) {
            Command6(i).setFontBold(i == Mod::VarMatrix::None);
            if (!m.ManyLayers) Command8(i).setVisible(false);
        }
        DisplayMatrix();
        ShowFocus(0);
    } catch (const std::exception&) {
        vb::MsgBox("unexpected error", vb::vbExclamation, "Variation Matrix error");
    }
}

// Redraws cells, headers and column arrows from m without changing m, so it can be called after
// any operation. Cells outside the profile are disabled as well as hidden.
void VariationMatrix::DisplayMatrix() {
    try {
        for (int k = 0; k < 100; ++k) {
            forms::CommandButton& b = Command1(k);
            const bool on = m.shown(k);
            b.setEnabled(on);
            b.setVisible(on);
            b.setFontBold(m.Bold[static_cast<std::size_t>(k)]);
            if (!on) continue;
            b.setCaption(m.caption(k));
            // layerOf counts from 0, the profile's arrays from 1, hence layer + 1: a result of 4
            // reads profile row 5. PRFfromORD turns the window's column into the profile's column,
            // which differs once the window is scrolled or the logical elements are hidden.
            const int layer = m.layerOf(k), column = m.PRFfromORD(k % 10);
            const float fraction = Mod::PRFfile.Fractions.contains(layer + 1, column)
                                       ? Mod::PRFfile.Fractions(layer + 1, column)
                                       : 0.0f;
            b.setToolTipText("row " + std::to_string(layer + 1) + "; column " +
                             std::to_string(column) + ": value is " + vb::PlainText(fraction));
        }
        for (int i = 0; i < 10; ++i) {
            forms::CommandButton& r = Command2(i);
            const bool row = i <= m.lastRow();
            r.setFontName("MS Serif");
            r.setFontBold(true);
            r.setEnabled(row);
            r.setVisible(row);
            if (row) {
                // The number follows the scrolling: with TopLayer 5, the header at i = 2 reads 5 +
                // 2 + 1 = 8.
                const std::string n = std::to_string(m.TopLayer + i + 1);
                r.setCaption(n);
                r.setToolTipText("Layer " + n + " (of " + std::to_string(m.L) +
                                 "); Click to Set/Clear/Invert.");
            }
            forms::CommandButton& c = Command3(i);
            const bool col = i <= m.lastCol();
            c.setFontName("MS Serif");
            c.setFontBold(true);
            c.setEnabled(col);
            c.setVisible(col);
            if (!col) continue;
            const int h = m.PRFfromORD(i);
            c.setCaption(m.headerCaption(i));
            if (c.Caption() == "T")
                c.setToolTipText("Layer thickness column; Click to Set/Clear/Invert.");
            else if (c.Caption() == "I")
                c.setToolTipText("Inclusion volume density column; Click to Set/Clear/Invert.");
            else if (c.Caption() == "R")
                c.setToolTipText("Roughness column; Click to Set/Clear/Invert.");
            else
                c.setToolTipText("Column for logical element " + std::to_string(h) + " (of " +
                                 std::to_string(m.numLE) + "); Click to Set/Clear/Invert.");
        }
        for (int i = 0; i < 4; ++i) Command9(i).setVisible(m.ShowLEs);
    } catch (const std::exception&) {
        vb::MsgBox("Code error!", vb::vbExclamation, "VariationMatrix.DisplayMatrix");
    }
}

// Makes k the focus cell and describes it in the four lines. It takes the italic mark off all 100
// cells and sets none, so a caller that wants a cell marked must do that after this call.
void VariationMatrix::ShowFocus(int k) {
    for (int i = 0; i < 100; ++i) Command1(i).setFontItalic(false);
    m.FocusCell = k;
    const int n = m.layerOf(k) + 1, col = m.PRFfromORD(k % 10);
    const std::string L = std::to_string(m.L), le = std::to_string(m.numLE);
    const std::string cs = std::to_string(col), ns = std::to_string(n);
    Label1.setCaption("Focus now at layer #" + ns + ",  LE #" + cs);
    Label1.setToolTipText("Focus now at layer #" + ns + " (of " + L + "),  Logical Element #" + cs +
                          " (of " + le + ")");
    const Mod::PRFrec& p = Mod::PRFfile;
    // A cell outside the array gives an empty text instead of an error. The label shows the first
    // 21 characters, and the tool tip has the full number.
    const std::string fraction =
        p.Fractions.contains(n, col) ? vb::PlainText(p.Fractions(n, col)) : std::string();
    Label2.setCaption("LE #" + cs + " mol% is: " + fraction.substr(0, 21));
    Label2.setToolTipText("Logical Element #" + cs + " (of " + le + "); mol% is: " + fraction);
    const std::string thick =
        p.Values.contains(n, 0) ? vb::PlainText(p.Values(n, 0)) : std::string();
    Label3.setCaption("Layer #" + ns + " thickness is (TFU): " + thick.substr(0, 12));
    Label3.setToolTipText("Layer #" + ns + " (of " + L + "); thickness is (TFU): " + thick);
    std::string text;
    const auto& les = Mod::STRfile.TRL.LogElt;
    // The structure may have no elements yet, and the thickness and roughness columns need not
    // match one, so the bounds are tested before the element's line is read.
    if (les.dimensioned() && col >= les.LBound() && col <= les.UBound()) text = les(col).Line;
    Label4.setCaption("LE #" + cs + " is: " + text.substr(0, 27));
    Label4.setToolTipText("Logical Element #" + cs + " (of " + le + ") is: " + text);
    // Column 0 is the layer thickness, which has no logical element, so the two lines about one
    // are hidden there.
    Label2.setVisible(col >= 1);
    Label4.setVisible(col >= 1);
    // The roughness column has a number like a logical element but is none. This must stay after
    // the general lines above, as it overrides what they have set.
    if (m.R && col == m.RoughColumn) {
        Label2.setVisible(false);
        Label4.setCaption("#" + cs + " is Roughness (models 1 or 4)");
        Label4.setToolTipText("'Logical Element' #" + cs +
                              " is the roughness option (for models 1 or 4)");
    }
}

// The focus cell keeps its index when the window scrolls, but it then stands for another layer or
// column. Its description therefore has to be built again after every redraw.
void VariationMatrix::RefreshWindow() {
    DisplayMatrix();
    ShowFocus(m.FocusCell);
}

void VariationMatrix::Command1_Click(int k) {
    Command1(k).setFontItalic(true);
    m.cellClick(k);
    DisplayMatrix();
    ShowFocus(m.FocusCell);
    // A cell that was selected or took the chosen action keeps the keyboard for the key moves.
    if (m.shown(k) && (m.MultipleMode || m.Chosen != Mod::VarMatrix::None)) {
        try {
            Command1(k).SetFocus();
        } catch (const std::exception&) {
        }
    }
    // ShowFocus has cleared the mark, directly and possibly again through GotFocus, so it is set
    // once more as the last step.
    Command1(k).setFontItalic(true);
}

// In Immediate mode one action is the chosen one, and exactly its button is bold. In Multiple mode
// the buttons' bolding is left alone. The cells are redrawn either way, since the action may have
// changed them.
void VariationMatrix::Command6_Click(int i) {
    m.actionButton(i);
    if (!m.MultipleMode)
        for (int j = 0; j < 4; ++j) Command6(j).setFontBold(j == i);
    DisplayMatrix();
}

// "None" serves to select cells without an action, which has a use in Immediate mode only; its
// button is therefore off while several cells can be selected.
void VariationMatrix::Command7_Click() {
    m.toggleMode();
    if (m.MultipleMode) {
        Command7.setCaption("Multiple");
        Command7.setToolTipText("Multiple selections available (no immediate action)");
        Command6(3).setEnabled(false);
    } else {
        Command7.setCaption("Immediate");
        Command7.setToolTipText(
            "Immediate actions can be effected (multiple selections not available)");
        Command6(3).setEnabled(true);
    }
}

// Hiding or showing the logical elements changes which profile column a window column stands for.
// Headers, cells and the focus lines are therefore all rebuilt at the end.
void VariationMatrix::Command11_Click() {
    m.toggleView();
    if (m.ShowLEs) {
        Command11.setCaption("Hide Logical Elements");
        Command11.setToolTipText(
            "Variation flags are currently shown for layer thicknesses, LE proportions (including "
            "inclusions), and roughness;  click to hide LEs");
    } else {
        Command11.setCaption("Show Logical Elements");
        Command11.setToolTipText(
            "Variation flags are currently shown only for layer thicknesses, inclusion volume "
            "fractions,  and roughness;  click to show logical elements too");
    }
    RefreshWindow();
}

// Index 0 saves, 1 leaves and 2 does both, so the two conditions overlap on purpose. If Save
// throws, Unload is skipped and the window stays open with its flags.
void VariationMatrix::Command12_Click(int i) {
    try {
        if (i == 0 || i == 2) {
            m.Save(Mod::PRFfile);
            // The saved flags become the new reference state in m, so the matrix no longer differs
            // from what it holds as loaded.
            m.LoadedFlags = m.CellFlags;
        }
        if (i >= 1) Unload();
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error:  ERR= 5", vb::vbExclamation,
                   "VariationMatrix.Command12_Click(" + std::to_string(i) + ")");
    }
}

void VariationMatrix::Command10_Click() {
    const std::string cr = "\r", tab = "\t";
    const std::string text =
        "This tool is to create and edit QVRPRF.ORD; see QVRManual section 7.5.7 (QVRv9.4j and "
        "higher):" +
        cr + tab +
        "This is the matrix of flags used for specifying which specific layers or logical "
        "elements are fitted." +
        cr + cr + "A 10x10 cell window on the profile file QVR.PRF is shown" + cr + tab +
        "QVR.PRF has a column per logical element, and columns for thickness, roughness and "
        "inclusions" +
        cr + tab + "QVR.PRF has one row per layer" + cr +
        "If the total number of rows or columns exceeds 10 then arrows are shown to allow the "
        "window to be moved over the whole file." +
        cr + cr +
        "Flags can be Set/Cleared/Inverted in Immediate mode by clicking on individual cells,  or "
        "on row or column headers" +
        cr + tab + "In Multiples mode, the selected cells can be Set/Cleared/Inverted together." +
        cr + cr +
        "Current focus can be moved with numberpad arrow keys, or (equivalently) with ^R, ^L, ^U, "
        "^D keys" +
        cr + tab + "To move without other effects select 'None'." + cr;
    vb::MsgBox(text, vb::vbOKCancel, "Help: QVRPRF.ORD editor (VariationMatrix tool)");
}

// The move is made in m, which settles the new focus cell. The redraw comes before SetFocus
// because the target has to be visible and enabled to take the keyboard.
void VariationMatrix::MoveFocus(int dRow, int dCol) {
    m.move(dRow, dCol);
    RefreshWindow();
    // The reached cell takes the keyboard, so that the next key moves on from it; its focus
    // display runs again, then the cell keeps the mark of the last click.
    try {
        Command1(m.FocusCell).SetFocus();
    } catch (const std::exception&) {
    }
    Command1(m.FocusCell).setFontItalic(true);
}

void VariationMatrix::KeyPress(int k, int key) {
    // The move must start from the cell that received the key, so the focus cell is set before
    // MoveFocus reads it. The digits 8, 2, 4 and 6 follow the arrows on the number pad.
    m.FocusCell = k;
    switch (key) {
        case 'u':
        case 'U':
        case '8':
            MoveFocus(-1, 0);
            break;
        case 'd':
        case 'D':
        case '2':
            MoveFocus(1, 0);
            break;
        case 'l':
        case 'L':
        case '4':
            MoveFocus(0, -1);
            break;
        case 'r':
        case 'R':
        case '6':
            MoveFocus(0, 1);
            break;
        default:
            ShowFocus(k);
            break;
    }
}

// ---- how the other windows reach them ----

namespace ProfileWindows {

void ShowPRFroughness() {
    PRFroughness& w = forms::the<PRFroughness>();
    w.Show();
    w.SetFocus();
}

void ShowPRFroughnessOn(const std::string& profile) {
    // Asked before forms::the is used, so that the answer tells whether the editor was open before
    // this call.
    const bool open = forms::isLoaded<PRFroughness>();
    PRFroughness& w = forms::the<PRFroughness>();
    // The name must be in place before the window shows, because Form_Load calls ReadPRF, which
    // uses it. A window already open does not load again and is told to read directly.
    w.ProfileName = profile;
    if (open) w.ReadPRF();
    else w.Show();
    w.SetFocus();
}

void ClosePRFroughness() {
    // Closes the editor the way its Cancel button does: the record as last read or saved is put
    // back, and edits since then are dropped.
    if (forms::isLoaded<PRFroughness>()) forms::the<PRFroughness>().Command2_Click(1);
}

void ShowSetupPrfOrd() {
    setupQVRprfOrd& w = forms::the<setupQVRprfOrd>();
    w.Show();
    w.SetFocus();
}

void ShowVariationMatrix() {
    forms::the<VariationMatrix>().Show();
}

// The main windows reach these editors through function hooks. This has to run before one of their
// commands uses the hooks.
void InstallProfileLinks() {
    MainWindows::hooks().prfRoughness = ShowPRFroughness;
    MainWindows::hooks().setupPrfOrd = ShowSetupPrfOrd;
}

}  // namespace ProfileWindows
