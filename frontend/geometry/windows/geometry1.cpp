// The main geometry editor: the load from the record, the number boxes with their key filters,
// the regions of interest, the variation labels, saving and closing.

#include <cmath>

#include "frontend/forms/dialogs.hpp"
#include "frontend/geometry/data_formats.hpp"
#include "frontend/geometry/geo_text.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_reader.hpp"
#include "frontend/geometry/geometry_syntax.hpp"
#include "frontend/geometry/geometry_writer.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/run/mod_helpers.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/runtime/files.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/run/windows/window_place.hpp"

namespace {

// The position of each name is its analysis code. Form_Load fills Combo5 and Combo3 from this
// array and then selects by number, so AnalysisType 4 must land on "PIXE" and 5 on "PIGE". The
// last entry, at 7, is the one selected for a geometry that uses READGEO. Reordering the names
// would select the wrong type without any error.
const char* const kAnalysisTypes[] = {"RBS",  "ERDA", "NRA",  "NDP",
                                      "PIXE", "PIGE", "SIMS", "Indirection"};

// The top of the groups under the geometry and format row, and the window's height, which
// leaves the status labels under the left column clear of its bottom edge.
constexpr float kGroupTop = 1500;
// Label1 is the lowest control and ends at 1500 + 4760 + 255 = 6515. A row added below it needs
// this height raised too. Form_Load sets the same height again at each load.
constexpr float kHeight = 7640;

const char* const kCalibTip =
    "Quadratic energy callibration parameters: E(keV) = quad*channel^2+gain*channel+offset";
const char* const kFWHMTip =
    "Full width half maximum system resolution (usually around 15keV for surface barrier "
    "detectors)";

// Used for the three angles. Solid angles go through threeDecimals, and energies and calibration
// terms through GeneralNumber, which is not tied to a number of decimals here.
std::string twoDecimals(double v) {
    std::int16_t d = 2;
    return Mod::WriteLabel5(v, d);
}

std::string threeDecimals(double v) {
    std::int16_t d = 3;
    return Mod::WriteLabel5(v, d);
}

std::string intText(std::int16_t v) {
    return std::to_string(v);
}

// The box text with the caret at its end, filled while the box is disabled.
void fill(forms::TextBox& box, const std::string& text) {
    // BoxChange returns at once for a disabled box, so the text is shown without being taken for
    // typing. With the box enabled, a false numkey would make BoxChange put the old text back over
    // the new one.
    box.setEnabled(false);
    box.setText(text);
    box.setSelStart(static_cast<int>(text.size()));
    // The box ends enabled whatever its state was before. A caller that wants it locked has to
    // disable it after this call.
    box.setEnabled(true);
}

// The writer's view of the open editor.
class EditorWriterHost : public Mod::GeoWriterHost {
  public:
    // Keeps a plain reference to the form, so a host must not outlive it. write() creates one on
    // the stack for a single call of the writer.
    explicit EditorWriterHost(Geometry1Form& f) : f_(f) {}
    bool checkFile() const override { return f_.CheckFile; }
    bool list2AddFile() const override { return f_.List2AddFile; }
    bool keepAdvGeomOpen() const override { return f_.keepAdvGeomOpen; }
    void setEditorCaption(const std::string& caption) override { f_.setCaption(caption); }
    // Brings the editor back after the writer has run: shown, restored from minimised and enabled.
    // The advanced window follows only on request and only if its callback is installed.
    void showEditor(bool withAdvanced) override {
        f_.Show();
        f_.setWindowState(0);
        f_.setEnabled(true);
        auto& c = GeometryWindows::companions();
        if (withAdvanced && c.showGeometry2) c.showGeometry2();
    }

  private:
    Geometry1Form& f_;
};

}  // namespace

// Builds the controls, connects their events and installs the hooks, but reads no geometry. The
// data arrive when the Load event runs Form_Load. Keys and menu entries whose companion window has
// no callback at this moment are disabled, and this is not checked again here.
Geometry1Form::Geometry1Form()
    : Form("Geometry1", true),
      Command6(Frame4, "Command6", [this](forms::Container& c, const std::string& n) {
          // Command6 is one control array whose buttons sit in different frames. buildLayout sets
          // nextParent_ just before it adds a button; a null pointer means the array's usual
          // parent, Frame4.
          return std::make_unique<forms::CommandButton>(nextParent_ ? *nextParent_ : c, n);
      }) {
    setCaption("Geometry");
    // The layout comes first because the loop below wires Text1(i) and Text2(i), and these array
    // elements exist only once buildLayout has added them.
    buildLayout();

    // The number passed with each box is its key in BoxEntryKind, GetBoxValue, StoreBoxValue and
    // ClearOverride. It selects the key filter and the record field, so it must stay matched to
    // the box.
    wireBox(Text3, 3);
    wireBox(Text4, 4);
    wireBox(Text5, 5);
    wireBox(Text6, 6);
    wireBox(Text7, 7);
    wireBox(Text8, 8);
    wireBox(Text9, 9);
    wireBox(Text10, 10);
    wireBox(Text11, 11);
    wireBox(Text13, 13);
    wireBox(Text16, 16);
    for (int i = 0; i < 5; ++i) {
        // Region minimums take numbers 101 to 105 and maximums 111 to 115. The Max box of the
        // third region, index 2, is therefore box 113.
        wireBox(Text1(i), 101 + i);
        wireBox(Text2(i), 111 + i);
    }
    Command5.onLoad(
        [this](forms::CommandButton& b) { b.Click = [this, &b] { Command5_Click(b.Index()); }; });
    Combo4.Click = [this] { Combo4_Click(); };
    Combo1.Click = [this] { Combo1_Click(); };
    Label18.Click = [this] { Label18_Click(); };
    Label19.Click = [this] { Label19_Click(); };
    Label8.Click = [this] { Label8_Click(); };
    Label9.Click = [this] { Label9_Click(); };
    Label1.MouseMove = [this](int, int, float, float) { Label1_MouseMove(); };
    // This handler has no test for a disabled box, so text set by code also reaches the record.
    // When the load or setPIXEControls shows PIXECalFile here, the same name is written back.
    Text12.Change = [this] { Mod::Geometry.PIXECalFile = Text12.Text(); };
    // Check2 is hidden by buildLayout. Its click serves as a way to start the writer, and the
    // result of write() is dropped on this path.
    Check2.Click = [this] { write(); };
    wireAnalysis();

    auto& c = GeometryWindows::companions();
    Command1.Click = [this] {
        auto& comp = GeometryWindows::companions();
        if (comp.showGeometry2) comp.showGeometry2();
    };
    Command7.Click = [this] {
        auto& comp = GeometryWindows::companions();
        if (comp.showGeometry3) comp.showGeometry3();
    };
    Command3.Click = [this] {
        mnuSaveFile_Click();
        setWindowState(0);
    };
    Command4.Click = [this] {
        checkRoI();
        // CheckFile is set before the save window opens, because the writer asks for it through
        // EditorWriterHost. mnuSaveFile_Click sets it to false for a plain save.
        CheckFile = true;
        auto& comp = GeometryWindows::companions();
        if (comp.showSaveGeom) comp.showSaveGeom();
        setWindowState(0);
    };
    Command2.Click = [this] { Command2_Click(); };
    Command8.Click = [this] { Command8_Click(); };
    // The windows of later parts: their keys stay disabled until they are installed.
    Command1.setEnabled(static_cast<bool>(c.showGeometry2));
    Command7.setEnabled(static_cast<bool>(c.showGeometry3));
    Command4.setEnabled(static_cast<bool>(c.showSaveGeom));

    forms::Menu& file = menu("mnuFile", "&File");
    forms::Menu& open = file.add("mnuOpenFile", "&Open", "Ctrl+O");
    open.Click = [this] { mnuOpenFile_Click(); };
    open.setEnabled(static_cast<bool>(c.showGeomFiles));
    file.add("mnuOpenDerivativeFile", "Open&Derivative", "Ctrl+D").Click = [this] {
        mnuOpenDerivativeFile_Click();
    };
    file.add("mnuSaveFile", "&Save", "Ctrl+S").Click = [this] { mnuSaveFile_Click(); };
    forms::Menu& saveAs = file.add("mnuSaveAs", "Save&As ...");
    saveAs.Click = [this] { mnuSaveAs_Click(); };
    saveAs.setEnabled(static_cast<bool>(c.showSaveGeom));
    menu("mnuwindow", "&Window").setWindowList(true);

    // The hook holds a pointer to this form, so Form_Unload sets it back to null. Otherwise a
    // later syntax check would write to a form that is gone.
    Geometry1::SyntaxLabel = [this](const std::string& text) { Label1.setCaption(text); };
    // readFailed becomes true only when ReadGeometry reports -1. An exception during the load,
    // even one that shows the error message, still counts as loaded.
    Load = [this] { readFailed = !Form_Load(); };
    Unloaded = [this](int&) { Form_Unload(); };
    Activate = [] {};
}

void Geometry1Form::buildLayout() {
    Move(0, 0, 9720, kHeight);
    // Across the top: geometry and format. The format list spans the window, so that the
    // longest format's description shows whole once chosen.
    Frame6.setCaption("Geometry and Calibration");
    Frame6.Move(120, 60, 9420, 1380);
    Label17.setCaption("Data format:");
    Label17.Move(120, 300, 1100, 255);
    Combo1.Move(1250, 260, 8040, 315);
    Label24.setCaption("Scattering Geometry");
    Label24.Move(120, 660, 1900, 255);
    Combo4.Move(2050, 620, 1500, 315);
    Label8.setCaption("Ion Energy (keV):");
    Label8.setToolTipText(
        "Note that accurate beam energy is critical for many EBS and NRA spectra. Click for "
        "var=10");
    Label8.Move(120, 1020, 1900, 255);
    Text3.Move(2050, 980, 1200, 315);
    Label19.setCaption("Italics mean variation in geometry file");
    Label19.Move(3500, 1020, 5780, 220);
    Label19.setVisible(false);

    // Left column: analysis or derivative, detector, buttons and status.
    Frame4.setCaption("Set RBS/ERD/NRA/PIXE etc");
    Frame4.Move(120, kGroupTop, 4800, 2340);
    const char* labels5[] = {"Analysis Type:",
                             "Incident nucleus: ",
                             "Detected nucleus: ",
                             "Struck nucleus: ",
                             "Resultant2: ",
                             "Resultant1: ",
                             "Q (keV)",
                             "For neutron depth profiling (NDP) use the child window"};
    const float label5Pos[][4] = {{120, 300, 1200, 255},  {120, 700, 1500, 255},
                                  {90, 1080, 1560, 255},  {120, 1460, 1500, 255},
                                  {2580, 1080, 1050, 255}, {2580, 700, 1050, 255},
                                  {3050, 300, 700, 255},  {120, 1860, 4560, 255}};
    for (int i = 0; i < 8; ++i) {
        forms::Label& l = Label5.add(i);
        l.setCaption(labels5[i]);
        l.Move(label5Pos[i][0], label5Pos[i][1], label5Pos[i][2], label5Pos[i][3]);
    }
    Label5(7).setVisible(false);
    Combo5.Move(1350, 260, 1600, 315);
    Text10.Move(3750, 260, 900, 315);
    // The entries follow the Command6 index: 0 to 4 are the particle buttons, 5 and 7 add and edit
    // a foil layer, and 6 and 8 are the two Browse buttons. Positions are relative to the parent
    // frame, so entries 6 and 8 are measured in Frame1 and Frame7.
    const float buttonPos[][4] = {
        {1650, 660, 900, 330}, {1650, 1040, 900, 330},  {1650, 1420, 900, 330},
        {3650, 660, 900, 330}, {3650, 1040, 900, 330},  {1650, 1880, 1400, 330},
        {3650, 880, 750, 315}, {3150, 1880, 1400, 330}, {3750, 660, 900, 330}};
    const char* buttonCaptions[] = {"incid",          "detect", "struck",          "res1",  "res2",
                                    "Add Foil Layer", "Browse", "Edit Foil Layer", "Browse"};
    for (int i = 0; i <= 8; ++i) {
        // Must be set before Command6.add(i), since the factory given in the constructor reads it
        // while creating the button.
        nextParent_ = i == 6   ? static_cast<forms::Container*>(&Frame1)
                      : i == 8 ? static_cast<forms::Container*>(&Frame7)
                               : nullptr;
        forms::CommandButton& b = Command6.add(i);
        b.setCaption(buttonCaptions[i]);
        b.Move(buttonPos[i][0], buttonPos[i][1], buttonPos[i][2], buttonPos[i][3]);
    }
    // Back to null, so that a button added later goes to Frame4 and not to the frame of the last
    // special case.
    nextParent_ = nullptr;
    Combo2.Move(2650, 1420, 1000, 315);
    Combo2.setVisible(false);
    List1.Move(1650, 1380, 3000, 460);
    // The two foil buttons and the calibration file's Browse button belong to PIXE.
    // setPIXEControls shows them when that type is chosen.
    for (int i : {5, 6, 7}) Command6(i).setVisible(false);
    List1.setVisible(false);

    Frame7.setCaption("Indirection of Geometry file (READGEO command is used)");
    // Same rectangle as Frame4. The two frames replace each other, and showReadgeoFrame makes
    // exactly one of them visible. Form_Load moves this frame to the same place again, so a new
    // position has to be changed in both.
    Frame7.Move(120, kGroupTop, 4800, 2340);
    // The caption names the file's type and particles once read: two lines beside the list.
    Label22.setCaption("Analysis Type:");
    Label22.setWordWrap(true);
    Label22.Move(120, 240, 3100, 400);
    Combo3.Move(3300, 260, 1380, 315);
    Label21.setCaption("Pathname:");
    Label21.Move(120, 700, 900, 255);
    Text14.Move(1050, 660, 2600, 315);
    Label20.setCaption(
        "See QVR Manual (v9.5b and above) section 5.16. Indirected GEO files can refer to a "
        "\"default\" file, overriding  many \"default\" settings. This is very useful for "
        "disconnecting sample-dependent settings from detector parameters, eg: ROIs, beam "
        "energy, MScorr, EBS X-sections etc.");
    Label20.setWordWrap(true);
    Label20.Move(120, 1100, 4560, 1200);
    Frame7.setVisible(false);

    // Right column: angles, calibration, regions of interest.
    Frame3.setCaption("");
    Frame3.Move(5040, kGroupTop, 4500, 1260);
    Label16.setCaption("Angles (deg)");
    Label16.setToolTipText(
        "These three angles completely describe the kinematics,  and the incident and exit "
        "pathlengths");
    Label16.Move(120, 200, 2000, 255);
    Label11.setCaption("Incidence");
    Label11.setToolTipText(
        "Angle beam makes with sample normal in the plane of an IBM detector.  This is positive "
        "if the sample is turned towards the detector");
    Label11.Move(120, 520, 1250, 255);
    Text6.setToolTipText(
        "Angle beam makes with sample normal.  For IBM geometry, this is negative if the sample "
        "normal is turned towards the detector.");
    Text6.Move(120, 800, 1250, 315);
    Label10.setCaption("Scattering");
    Label10.setToolTipText("Angle unscattered beam has to turn through to reach the detector.");
    Label10.Move(1560, 520, 1250, 255);
    Text5.Move(1560, 800, 1250, 315);
    Label6.setCaption("Exit");
    Label6.setToolTipText(
        "Exit Angle (QVR9 Manual 4.7):  if present,  this third angle overrides the \"IBM\" or "
        "\"Cornell\" geometries,  and allows a general geometry to be specified");
    Label6.Move(3000, 520, 1250, 255);
    Text13.setToolTipText(
        "Exit Angle: angle to the sample normal  of the beam scattered to the detector (QVR9 "
        "Manual section 5.8)");
    Text13.Move(3000, 800, 1250, 315);

    Frame2.setCaption("");
    Frame2.Move(120, kGroupTop + 2400, 4800, 960);
    Label7.setCaption("Detector");
    Label7.Move(120, 200, 1260, 255);
    Label9.setCaption("Resolution FWHM (keV)");
    Label9.setWordWrap(true);
    Label9.setToolTipText(std::string(kFWHMTip) + ". Click for var=2");
    Label9.Move(1400, 120, 1500, 390);
    Text4.setToolTipText(kFWHMTip);
    Text4.Move(1400, 540, 1100, 315);
    Label12.setCaption("Solid Angle (msr)");
    Label12.setWordWrap(true);
    Label12.setToolTipText("Detector solid angle (see calculator in More+)");
    Label12.Move(3300, 120, 1100, 390);
    Text7.setToolTipText("Detector solid angle (see calculator in More+)");
    Text7.Move(3300, 540, 1050, 315);

    Frame1.setCaption("");
    Frame1.Move(5040, kGroupTop + 1320, 4500, 1320);
    Label13.setCaption("Energy Calibration: ");
    Label13.setToolTipText(kCalibTip);
    Label13.Move(120, 200, 3000, 255);
    Label14.setCaption("Gain (keV/ch)");
    Label14.setToolTipText(kCalibTip);
    Label14.Move(120, 540, 1150, 255);
    Text8.setToolTipText(kCalibTip);
    // Wide enough for a gain with every digit a single carries ("2.0123456").
    Text8.Move(1300, 500, 1050, 315);
    Label15.setCaption("Offset (keV)");
    Label15.setToolTipText(kCalibTip);
    Label15.Move(2400, 540, 1050, 255);
    Text9.setToolTipText(kCalibTip);
    Text9.Move(3450, 500, 900, 315);
    Label23.setCaption("Quad:");
    Label23.setToolTipText(kCalibTip);
    Label23.Move(120, 920, 1150, 255);
    Text11.setToolTipText(kCalibTip);
    // Wide enough for a small term with every digit ("0.000123456", "-1.23456E-06").
    Text11.Move(1300, 880, 3050, 315);
    Text16.setToolTipText("% error of PIXE:  defaults to 10%");
    // Text16 and Text12 lie over the area of Text11. setPIXEControls shows either these two or
    // Text11, so the overlap is not seen.
    Text16.Move(1400, 880, 900, 315);
    Text16.setVisible(false);
    Text12.Move(2400, 880, 1200, 315);
    Text12.setVisible(false);

    Frame5.setCaption("Set regions of interest");
    Frame5.setToolTipText("Multiple (non-overlapping) ");
    Frame5.Move(5040, kGroupTop + 2700, 4500, 1860);
    for (int i = 0; i < 5; ++i) {
        // Rows are 300 apart: row 0 starts at 260 and row 4 at 260 + 4 * 300 = 1460. With a box
        // height of 285 the last row ends at 1745, inside the frame's 1860, so a sixth row would
        // not fit.
        const float top = 260 + 300.0f * i;
        forms::Label& roi = Label4.add(i);
        roi.setCaption(i == 0 ? "RoI" : "RoI" + std::to_string(i + 1));
        if (i > 0) roi.setToolTipText("region of interest");
        roi.Move(120, top + 30, 600, 255);
        forms::Label& lo = Label2.add(i);
        lo.setCaption("Min:");
        lo.Move(750, top + 30, 450, 255);
        forms::TextBox& minBox = Text1.add(i);
        minBox.Move(1200, top, 900, 285);
        forms::Label& hi = Label3.add(i);
        hi.setCaption("Max:");
        hi.Move(2200, top + 30, 450, 255);
        forms::TextBox& maxBox = Text2.add(i);
        maxBox.Move(2650, top, 900, 285);
    }
    const char* roiButtons[] = {"M", "L", "C"};
    const char* roiTips[] = {"Press button for more RoIs", "Press button for less RoIs",
                             "Check RoIs for legal QVR input - see QVRv9 Manual.  Needed for "
                             "multiple ROIs."};
    for (int i = 0; i < 3; ++i) {
        // The index is what Command5_Click acts on: 0 adds a region, 1 removes one and 2 runs the
        // check alone.
        forms::CommandButton& b = Command5.add(i);
        b.setCaption(roiButtons[i]);
        b.setToolTipText(roiTips[i]);
        b.Move(3750, 260 + 420.0f * i, 450, 330);
    }

    const char* captions[] = {"More", "More+", "Save", "SaveAs ...", "Cancel", "Save + Exit"};
    forms::CommandButton* buttons[] = {&Command1, &Command7, &Command3,
                                       &Command4, &Command2, &Command8};
    for (int i = 0; i < 6; ++i) {
        buttons[i]->setCaption(captions[i]);
        // A grid of three columns and two rows. Button 4, "Cancel", has column 1 and row 1, which
        // gives left 120 + 1620 = 1740 and top 1500 + 3460 + 460 = 5420.
        buttons[i]->Move(120 + 1620.0f * (i % 3), kGroupTop + 3460 + 460.0f * (i / 3), 1500, 380);
    }
    Check2.setCaption("Check2");
    Check2.setVisible(false);
    Label18.setCaption("Default PIXE fileformat 26");
    Label18.Move(120, kGroupTop + 4460, 4800, 255);
    Label1.setCaption("QVR syntax inconsistent");
    Label1.Move(120, kGroupTop + 4760, 4800, 255);
}

void Geometry1Form::wireBox(forms::TextBox& box, int boxnum) {
    // KeyPress comes before the Change it causes. KeyFilter records its verdict in numkey and the
    // last good text in oldtext_, and BoxChange then either stores the new value or brings that
    // text back. The box is captured by reference and must live as long as its handlers, while the
    // number is copied.
    box.KeyPress = [this, &box, boxnum](int& key) { KeyFilter(box, boxnum, key); };
    box.Change = [this, &box, boxnum] { BoxChange(box, boxnum); };
}

// ---- load ----

bool Geometry1Form::Form_Load() {
    using namespace Mod;
    // The load has two stages. The first fills the lists and puts default texts into the boxes,
    // and into the record unless FileExistsNoCheck is set. The second reads the file if there is
    // one and shows the record. A load while the form is disabled changes nothing and reports
    // success.
    if (!Enabled()) return true;
    try {
        setHeight(kHeight);
        Frame7.Move(120, kGroupTop);
        Frame7.setVisible(false);
        // A reference into the shared window table, so setting Open here changes the table itself.
        // Form_Unload stores the final position in the same entry.
        WindowRectRec& place = WindowRect(Win::Geometry1);
        RunWindows::applyPlace(*this, place, false);
        place.Open = true;
        List2AddFile = true;

        for (forms::ComboBox* c : {&Combo5, &Combo3}) {
            c->setEnabled(false);
            c->Clear();
            for (const char* t : kAnalysisTypes) c->AddItem(t);
        }
        SkipTypeUpdate = false;
        // Combo4 and Combo1 are disabled before they are filled because their click handlers
        // return at once in that state. Otherwise selecting an item here would write to the
        // geometry record and mark it unsaved.
        Combo4.setEnabled(false);
        Combo4.Clear();
        for (const char* t : {"ibm", "cornell", "general"}) Combo4.AddItem(t);
        Text13.setEnabled(false);
        Label6.setEnabled(false);
        Combo1.setEnabled(false);
        Combo1.Clear();
        for (const char* t : DataFormatCaptions) Combo1.AddItem(t);
        // Item 1 is the format of a new geometry: the block below copies this index into
        // FileFormat. A geometry that is read from a file gets its own format selected later.
        Combo1.setListIndex(1);
        fillCombo2(false);

        // One pair of minimum and maximum per region. Only the first has a real range, 50 to 400,
        // and rows 1 to 4 are zero and hidden until regions are added.
        const char* defaults[][2] = {{"50", "400"}, {"0", "0"}, {"0", "0"}, {"0", "0"}, {"0", "0"}};
        for (int i = 0; i < 5; ++i) {
            fill(Text1(i), defaults[i][0]);
            fill(Text2(i), defaults[i][1]);
            if (i > 0) {
                for (forms::Control* c : std::initializer_list<forms::Control*>{
                         &Text1(i), &Text2(i), &Label2(i), &Label3(i), &Label4(i)})
                    c->setVisible(false);
            }
        }
        Command5(1).setVisible(false);
        Label4(0).setCaption("RoI");
        fill(Text3, "1500");
        fill(Text4, "17");
        fill(Text5, "160");
        fill(Text6, "0");
        fill(Text7, "2.2307");
        fill(Text8, "2.98");
        fill(Text9, "51.9");
        fill(Text10, "0");
        fill(Text11, "0");

        // When FileExistsNoCheck is set, both these defaults and the file read in the second stage
        // are skipped. The editor then shows the record as it stands in memory.
        if (!FileExistsNoCheck) {
            // A geometry without a file starts from a new geometry's defaults, not from
            // what the geometry edited before (its foils, pile-up, corrections) left.
            if (GeoName.empty()) {
                Geometry1::InitialiseNewGeo();
                InitGeometry(Geometry);
            }
            GeoRec& g = Geometry;
            g.GeoType = "ibm";
            for (int i = 0; i < 5; ++i) {
                // The defaults are taken from the box texts, so box and record start out equal.
                // Controls count from 0 and the record's regions from 1, so Text1(0) with "50"
                // becomes RoIMin(1) = 50.
                g.RoIMin(i + 1) = vb::CInt(vb::Val(Text1(i).Text()));
                g.RoIMax(i + 1) = vb::CInt(vb::Val(Text2(i).Text()));
            }
            g.Energy = static_cast<float>(vb::Val(Text3.Text()));
            g.FWHM = static_cast<float>(vb::Val(Text4.Text()));
            g.ScatAngle = static_cast<float>(vb::Val(Text5.Text()));
            g.IncAngle = static_cast<float>(vb::Val(Text6.Text()));
            g.SolidAngle = static_cast<float>(vb::Val(Text7.Text()));
            g.Gain = static_cast<float>(vb::Val(Text8.Text()));
            g.Offset = static_cast<float>(vb::Val(Text9.Text()));
            g.IncidentIon = "4He";
            g.DetectedIon = "4He";
            g.StragModel = "none";
            g.StragFactor = 1.0f;
            g.StragFactor2 = 0;
            g.CrossGiven = 0;
            advgeompileup.Tw = 0;
            GeoUnsaved.clear();
            g.NRoI = 1;
            g.AnalysisType = 0;
            // The format the list shows: a new geometry saved before any choice would else
            // carry the start-up's "no format" (-1), which no reader takes.
            g.FileFormat = static_cast<std::int16_t>(Combo1.ListIndex());
        }
    } catch (const std::exception&) {
        return true;  // the first stage ends silently
    }

    try {
        using namespace Mod;
        GeoRec& g = Geometry;
        // "null" names a new geometry without a file (the one New made): shown again, it
        // starts from the defaults, as a file of that name that does not exist cannot be read.
        const bool newWithoutFile =
            GeoName == "null" &&
            !platform::fileExists(platform::resolveCase(platform::joinPath(FilePath, "null.geo")));
        if (!FileExistsNoCheck) {
            if (!GeoName.empty() && !newWithoutFile) {
                Geometry1::InitialiseNewGeo();
                InitGeometry(g);
                std::int16_t failed = 0;
                ReadGeometry(GeoName, failed);
                // Leaves before the lists are enabled and the boxes filled, so the form is only
                // half set up. The Load handler turns this result into readFailed.
                if (failed == -1) return false;
            } else {
                GeoName = "null";
            }
        }
        // Enabled before the selection so that Combo4_Click runs. It stores the type in the list's
        // lower-case spelling, works out the exit angle and marks the geometry unsaved, a mark
        // that is cleared further down.
        Combo4.setEnabled(true);
        // The reader spells the type in capitals, a new geometry as the list does; either
        // way the list shows it, and its click gives the exit angle of the angles shown.
        const std::string type = UpperText(g.GeoType);
        if (type == "IBM")
            Combo4.setListIndex(0);
        else if (type == "CORNELL")
            Combo4.setListIndex(1);
        else if (type == "GENERAL")
            Combo4.setListIndex(2);

        for (int i = 0; i < 5; ++i) {
            fill(Text1(i), intText(g.RoIMin(i + 1)));
            fill(Text2(i), intText(g.RoIMax(i + 1)));
            // Regions are shown from the first up to NRoI. The texts of the hidden rows are filled
            // as well, so a row that appears later does not show stale numbers.
            const bool shown = i < g.NRoI;
            for (forms::Control* c : std::initializer_list<forms::Control*>{
                     &Text1(i), &Text2(i), &Label2(i), &Label3(i), &Label4(i)})
                c->setVisible(shown);
        }

        // The order is that of buttons 0 to 4 of Command6: incident, detected, struck, then the
        // two products. showParticle gets the same index.
        const std::string* particles[] = {&g.IncidentIon, &g.DetectedIon, &g.StruckIon,
                                          &g.Resultant1, &g.Resultant2};
        for (int i = 0; i < 5; ++i) {
            showParticle(i, *particles[i]);
            Command6(i).setVisible(false);
        }
        // Each button with its label: Label5(1) to (3) name buttons 0 to 2, Label5(5) and
        // (4) the two reaction products.
        auto showButtons = [this](int n) {
            const int labelOf[] = {1, 2, 3, 5, 4};
            for (int i = 0; i < 5; ++i) {
                Command6(i).setVisible(i < n);
                Label5(labelOf[i]).setVisible(i < n);
            }
        };
        showButtons(0);
        // The number is how many particle buttons the type needs, counted from the first. RBS
        // needs the incident ion alone, ERDA, PIXE and SIMS add the detected one, PIGE adds the
        // struck nucleus, and NRA and NDP need all five. Any other code shows none.
        switch (g.AnalysisType) {
            case 0:
                showButtons(1);
                break;
            case 2:
            case 3:
                showButtons(5);
                break;
            case 5: {
                showButtons(3);
                fillCombo2(true);
                // Copied before StruckIon is overwritten below, so that the warning can still name
                // the nucleus that was not found.
                const std::string struck = Trim(g.StruckIon);
                // Item 0 of Combo2 is the blank one, so 0 also means not found and the search
                // starts at 1. If a name occurs twice, the last one wins. Without a match,
                // StruckIon is emptied in the record and a warning is shown, so the record holds
                // no nucleus that the list lacks.
                int found = 0;
                for (int i = 1; i < Combo2.ListCount(); ++i)
                    if (Combo2.List(i) == struck) found = i;
                Combo2.setListIndex(found);
                g.StruckIon = found > 0 ? Combo2.List(found) : std::string();
                showParticle(2, g.StruckIon);
                if (found == 0) {
                    // CurrentStructFileName is an optional callback. The test avoids calling it
                    // while it is unset, and the warning then has no file name.
                    const std::string structure =
                        CurrentStructFileName ? CurrentStructFileName() : std::string();
                    ShowWarning(
                        "Struck particle " + struck + " not found in structure file " + structure,
                        "Geometry1.Load " + GeoName);
                }
                break;
            }
            case 1:
            case 4:
            case 6:
                showButtons(2);
                break;
            default:
                break;
        }
        // The Q value and its labels belong to the reactions.
        const bool reaction = g.AnalysisType == 2 || g.AnalysisType == 3;
        for (forms::Control* c :
             std::initializer_list<forms::Control*>{&Text10, &Label5(6), &Label5(7)})
            c->setVisible(reaction);
        setWindowState(0);
        Combo2.setVisible(false);

        if (g.Indirection != 0) {
            // Selects "Indirection", the last of the analysis types. The analysis type of the
            // geometry does not appear in Combo5 in this case.
            Combo5.setListIndex(7);
            showReadgeoFrame(true);
            EnableGeoOptions(true, "");
        } else {
            showReadgeoFrame(false);
            // The type's own click sets up its controls: the NDP caption, the PIGE
            // struck-nucleus list, the PIXE controls and the format a particle type needs.
            Combo5.setEnabled(true);
            // A code outside 0 to 7 becomes -1, which leaves the list without a selection. If the
            // list already stands on the wanted item, selecting it again would raise no click, so
            // Combo5_Click is called directly.
            const int type = g.AnalysisType >= 0 && g.AnalysisType < 8 ? g.AnalysisType : -1;
            if (Combo5.ListIndex() == type && type >= 0)
                Combo5_Click();
            else
                Combo5.setListIndex(type);
        }

        // An unknown code gets an item of its own at the end of the list. Combo1_Click stores only
        // indexes that have an entry in DataFormatCaptions, so this item does not replace the code
        // in the record. The Clear at the next load removes it.
        if (g.FileFormat < 0 || g.FileFormat >= Combo1.ListCount()) {
            Combo1.AddItem("Unrecognised format " + std::to_string(g.FileFormat));
            Combo1.setListIndex(Combo1.ListCount() - 1);
        } else {
            Combo1.setListIndex(g.FileFormat);
        }
        Label18.setCaption(g.AnalysisType == 4
                               ? "Default PIXE fileformat = " + std::to_string(DataFormatCode[1])
                               : "Default fileformat = " + std::to_string(DataFormatCode[0]));

        // The boxes are filled after the list selections, so they show what the click handlers
        // left in the record, such as a recalculated exit angle.
        fill(Text3, GeneralNumber(g.Energy));
        fill(Text4, GeneralNumber(g.FWHM));
        fill(Text10, GeneralNumber(g.QValue));
        fill(Text5, twoDecimals(g.ScatAngle));
        fill(Text6, twoDecimals(g.IncAngle));
        // Text13 is disabled while its text is set, so BoxChange ignores the change. It is enabled
        // again only for a general geometry, because in the other types the exit angle follows
        // from the other two angles.
        Text13.setEnabled(false);
        Text13.setText(twoDecimals(g.ExitAngle));
        fill(Text7, threeDecimals(g.SolidAngle));
        fill(Text8, GeneralNumber(g.Gain));
        fill(Text9, GeneralNumber(g.Offset));
        fill(Text11, GeneralNumber(g.CalQuad));
        fill(Text16, GeneralNumber(g.PIXECalError));
        const bool general = LowerText(g.GeoType) == "general";
        Text13.setEnabled(general);
        Label6.setEnabled(general);

        Text12.setText(g.PIXECalFile);
        List1.Clear();
        // Bounded by the foil count and by the array's upper bound, so a count larger than the
        // array does not read past its end.
        for (int i = 1; i <= PIXEfoil.nfoil && i <= PIXEfoil.Foil.UBound(); ++i) {
            const SMolRec& comp = PIXEfoil.Foil(i).Composition;
            // Element 0 is read only if the array's bounds include index 0. Otherwise the foil is
            // listed by its thickness alone. With a thickness of 2409200 and "Be" in element 0,
            // the entry reads "2409200 Be".
            const std::string formula =
                comp.EltName.LBound() <= 0 && comp.EltName.UBound() >= 0 ? comp.EltName(0) : "";
            List1.AddItem(Trim(vb::Str(static_cast<float>(PIXEfoil.Foil(i).Thickness))) + " " +
                          formula);
        }

        // The selections made above go through the users' click handlers, which mark the geometry
        // as unsaved. Loading is not an edit, so the marker is removed here.
        GeoUnsaved.clear();
        Label19.setVisible(std::lround(g.EnergyVar) != 0 || std::lround(g.FWHMVarA) != 0 ||
                           g.AngleVar != 0 || g.FlagVarAny != 0);
        setItalics();

        checkRoI();
        Command5(2).setVisible(true);
        setWindowState(0);
        Geometry1::CheckGeomSyntaxLbl();
        SetGeoFileCaption(GeoName);
        EnableGeoOptions(g.Indirection == 0, "");
        // The type lists act on the user's choice from here on.
        Combo5.setEnabled(true);
        Combo3.setEnabled(true);
        Combo2.setEnabled(true);
        // Without an installed particle picker these buttons would do nothing useful, so they stay
        // disabled. Button 2, the struck nucleus, is not in the list and keeps the state it has.
        const bool picker = static_cast<bool>(GeometryWindows::companions().showParticlePicker);
        for (int i : {0, 1, 3, 4}) Command6(i).setEnabled(picker);
    } catch (const std::exception&) {
        // After a read GeoName already carries the extension: name the file the user has.
        vb::MsgBox("Error reading Geometry File " + Mod::GeoFileWithExtension(Mod::GeoName) +
                       " Please Check",
                   vb::vbOKOnly, "File Error");
        vb::Close(20);
    }
    // Also reached after the error message above, so the editor stays open with whatever was shown
    // before the exception, and readFailed remains false.
    return true;
}

void Geometry1Form::fillCombo2(bool viaWarning) {
    using namespace Mod;
    // Fills the struck-nucleus list from the structure's elements. The blank item at 0 makes item
    // i the element i of ElementList. Combo2 is left disabled, and Form_Load enables it at its
    // end.
    Combo2.setEnabled(false);
    Combo2.Clear();
    auto say = [&](const std::string& text, const std::string& title) {
        // The first call of a load reports through a message box and the PIGE branch through
        // ShowWarning, where the geometry name goes with the text.
        if (viaWarning)
            ShowWarning(text, "Geometry1.Load " + GeoName);
        else
            vb::MsgBox(text, vb::vbOKOnly, title);
    };
    // A mismatch is reported but does not stop the fill. The loop below is limited by the array
    // bound, so too large a NumParticles only gives a shorter list.
    if (NumParticles != ElementList.Nelts)
        say("Code error, NumParticles<>ElementList.Nelts ", "Geometry2 Error");
    if (NumParticles < 1) say("It seems no structure file is defined for this geometry", "");
    Combo2.AddItem("");
    for (int i = 1; i <= NumParticles && i <= ElementList.Names.UBound(); ++i) {
        Combo2.AddItem(ElementList.Names(i));
        // The advanced geometry's element table gets the same names here. Removing this line as
        // unrelated to the list would leave that table with older names.
        if (i <= AdvGeomElements.UBound()) AdvGeomElements(i).Element = ElementList.Names(i);
    }
}

void Geometry1Form::setItalics() {
    using namespace Mod;
    GeoRec& g = Geometry;
    // A label in italics means that its quantity is varied in the fit. The numeric variations
    // count when they are not zero. The three calibration flags below count only at 1, because
    // their off value is -1, which a test against zero would take for on.
    Label8.setFontItalic(g.EnergyVar != 0);
    Label16.setFontItalic(g.AngleVar != 0);
    Label10.setFontItalic(g.ScatAngleVar != 0);
    Label11.setFontItalic(g.IncAngleVar != 0);
    Label6.setFontItalic(g.ExitAngleVar != 0);
    // For PIXE this label is the "Funny Filter Help" button and not the resolution, so its style
    // is left alone.
    if (g.IsPIXE == 0) Label9.setFontItalic(g.FWHMVarA != 0);
    Label12.setFontItalic(g.FlagVarCalib != 0);
    Label23.setFontItalic(g.FlagVarQuad == 1);
    Label14.setFontItalic(g.FlagVarConv == 1);
    Label15.setFontItalic(g.FlagVarOffset == 1);
    // More than decoration: Label19_Click reads this italic state to decide whether to switch the
    // variations off or bring them back.
    Label19.setFontItalic(HasGeoVariation(g));
}

void Geometry1Form::Form_Unload() {
    auto& c = GeometryWindows::companions();
    // The companion windows go first, while the editor they belong to still exists. The false
    // argument differs from the true that "Save + Exit" passes before it unloads.
    if (c.unloadCompanions) c.unloadCompanions(false);
    Mod::WindowRectRec& place = Mod::WindowRect(Mod::Win::Geometry1);
    place.Left = static_cast<std::int32_t>(std::lround(Left()));
    place.Top = static_cast<std::int32_t>(std::lround(Top()));
    place.Open = false;
    Geometry1::SyntaxLabel = nullptr;
}

// ---- the number boxes ----

void Geometry1Form::KeyFilter(forms::TextBox& box, int boxnum, int& key) {
    Mod::EntryKind kind;
    // A number without an entry kind leaves the key unfiltered and numkey as it was.
    if (!Mod::BoxEntryKind(boxnum, kind)) return;
    numkey = false;
    Mod::KeyResult r = Mod::FilterKey(kind, key, box.Text(), box.SelStart() == 0);
    // ClearOverride works on a plain array of flags. The labels' enabled states are read into it,
    // changed there and written back to the labels.
    if (r.clearOverride) {
        Mod::OvLabels labels = ovLabels();
        int b = boxnum;
        Mod::ClearOverride(b, labels);
        setOvLabels(labels);
    }
    // There is one oldtext_ and one numkey for all boxes. They describe the latest key press, so
    // they have to be set here, before the Change event of the same box uses them.
    oldtext_ = r.lastGood;
    numkey = r.accepted;
    // The replacement text is set with the box disabled, so this change does not reach BoxChange.
    // A key that is not swallowed still arrives in the box afterwards.
    if (r.rewrite) {
        box.setEnabled(false);
        box.setText(r.newText);
        box.setSelStart(static_cast<int>(r.newText.size()));
        box.setEnabled(true);
        if (box.Visible()) box.SetFocus();
    }
    // A key code of 0 drops the key press, as in Visual Basic's KeyPress event.
    if (r.swallow) key = 0;
}

void Geometry1Form::BoxChange(forms::TextBox& box, int boxnum) {
    // Changes made by code while the box is disabled end here. fill, RestoreBox and the exit angle
    // code rely on this to set a text without storing it.
    if (!box.Enabled()) return;
    // Taken before the text may be replaced. At the end it is limited to the new length: with the
    // caret at 5 and "2.98" restored, it goes to 4.
    const int caret = box.SelStart();
    if (!numkey) {
        // A refused key: the last good text comes back and the record keeps its value.
        RestoreBox(box);
    } else {
        valbox(box, boxnum);
    }
    // Boxes 5 and 6 are the scattering and the incidence angle. The exit angle depends on both, so
    // it is worked out again even after a refused key.
    if (boxnum == 5 || boxnum == 6) exitAngle();
    if (box.Visible()) box.SetFocus();
    box.setSelStart(std::min(caret, static_cast<int>(box.Text().size())));
}

void Geometry1Form::valbox(forms::TextBox& box, int boxnum) {
    // Val reads the number at the start of the text, and an empty box gives 0.
    const double v = vb::Val(box.Text());
    double value = 0;
    bool invalid = false;
    int b = boxnum;
    Mod::GetBoxValue(b, invalid, value);
    if (invalid) {
        vb::MsgBox("valbox called with invalid boxnum,  please exit program", vb::vbCritical,
                   "Fatal Code Error");
        return;
    }
    // Compared in single precision, so rewriting a number without changing it stores nothing:
    // "2.980" for 2.98 only becomes the new last good text. A different value goes to
    // StoreBoxValue, which can refuse it, and the box then returns to the old text. The label
    // flags pass through because storing may change them.
    if (static_cast<float>(v) != static_cast<float>(value)) {
        Mod::OvLabels labels = ovLabels();
        Mod::StoreBoxValue(b, v, invalid, &labels);
        setOvLabels(labels);
        if (invalid) RestoreBox(box);
    } else {
        oldtext_ = Mod::Trim(box.Text());
    }
}

void Geometry1Form::RestoreBox(forms::TextBox& box) {
    box.setEnabled(false);
    box.setText(Mod::Trim(oldtext_));
    box.setEnabled(true);
    // Left true so that the next change, if no key press comes before it, is stored and not taken
    // for a refused key.
    numkey = true;
}

void Geometry1Form::exitAngle() {
    using namespace Mod;
    GeoRec& g = Geometry;
    // In a general geometry the exit angle is the user's own entry and must not be overwritten.
    // For the other types it is derived from the scattering and incidence angles.
    if (LowerText(g.GeoType) == "general") return;
    const float exit = ExitAngle(g.GeoType, g.ScatAngle, g.IncAngle, g.ExitAngle);
    // An unchanged angle ends here, so Text13 is not rewritten and nothing is stored.
    if (exit == g.ExitAngle) return;
    const bool wasEnabled = Text13.Enabled();
    // The text is set with the box disabled, which keeps BoxChange out, since it would also move
    // the focus to this box. The value is then stored by the direct call of valbox under number
    // 13.
    Text13.setEnabled(false);
    Text13.setText(vb::Str(exit));
    Text13.setEnabled(wasEnabled);
    valbox(Text13, 13);
}

void Geometry1Form::Combo4_Click() {
    using namespace Mod;
    // Covers the filling of the list, when it is disabled, and an empty selection, for which
    // List(-1) has no item.
    if (!Combo4.Enabled() || Combo4.ListIndex() < 0) return;
    GeoRec& g = Geometry;
    g.GeoType = Trim(Combo4.List(Combo4.ListIndex()));
    g.ExitAngle = ExitAngle(g.GeoType, g.ScatAngle, g.IncAngle, g.ExitAngle);
    Text13.setEnabled(false);
    const std::string text = twoDecimals(g.ExitAngle);
    Text13.setText(text);
    Text13.setSelStart(static_cast<int>(text.size()));
    // A plain comparison is enough because GeoType has just been taken from the list, whose items
    // are in lower case. Elsewhere the type may come from the reader in capitals.
    const bool general = g.GeoType == "general";
    Text13.setEnabled(general);
    Label6.setEnabled(general);
    markUnsaved();
}

void Geometry1Form::markUnsaved() {
    Mod::SetGeometryCaption("(Unsaved)");
}

// ---- regions of interest ----

void Geometry1Form::checkRoI() {
    // Collects the rows from the boxes, lets CheckRoIRows correct them and the region count,
    // stores the result and shows as many rows as remain. Saving runs this first, so the file gets
    // the checked regions.
    std::array<Mod::RoIRow, 5> rows;
    for (int i = 0; i < 5; ++i) rows[i] = {Text1(i).Text(), Text2(i).Text()};
    const std::array<Mod::RoIRow, 5> before = rows;
    std::int16_t n = Mod::Geometry.NRoI;
    Mod::CheckRoIRows(rows, n);
    // Each changed text passes through the change handling, which stores it.
    for (int i = 0; i < 5; ++i) {
        if (rows[i].min != before[i].min) {
            // Needed before each text set by code: with numkey false, BoxChange would treat the
            // correction as a refused key and restore the old text.
            numkey = true;
            Text1(i).setText(rows[i].min);
        }
        if (rows[i].max != before[i].max) {
            numkey = true;
            Text2(i).setText(rows[i].max);
        }
    }
    // Read again because the change handling may have refused a correction and put the earlier
    // text back. What is stored is what the boxes now show.
    for (int i = 0; i < 5; ++i) rows[i] = {Text1(i).Text(), Text2(i).Text()};
    Mod::StoreRoIRows(rows, n);
    for (int i = 0; i < 5; ++i) {
        const bool shown = i < n;
        for (forms::Control* c : std::initializer_list<forms::Control*>{
                 &Text1(i), &Text2(i), &Label2(i), &Label3(i), &Label4(i)})
            c->setVisible(shown);
    }
    // With one region only "M" is offered, with five only "L", and in between both.
    Command5(0).setVisible(n < 5);
    Command5(1).setVisible(n > 1);
    Label4(0).setCaption(n == 1 ? "RoI" : "RoI1");
    Label4(0).setVisible(false);
}

void Geometry1Form::Command5_Click(int index) {
    Mod::GeoRec& g = Mod::Geometry;
    if (index == 0) {
        if (g.NRoI < 5) {
            ++g.NRoI;
            // NRoI counts from 1 and the rows from 0. Going from one region to two gives row 1,
            // which starts as a copy of row 0, for example 50 and 400. The checkRoI call at the
            // end then checks the new row and makes it visible.
            const int row = g.NRoI - 1;
            numkey = true;
            Text1(row).setText(Text1(row - 1).Text());
            Text1(row).setSelStart(static_cast<int>(Text1(row).Text().size()));
            numkey = true;
            Text2(row).setText(Text2(row - 1).Text());
            Text2(row).setSelStart(static_cast<int>(Text2(row).Text().size()));
        }
        markUnsaved();
    } else if (index == 1) {
        // Only the count goes down, and the last region cannot be removed. The texts of the
        // dropped row stay in its boxes until something overwrites them.
        if (g.NRoI > 1) --g.NRoI;
        markUnsaved();
    }
    checkRoI();
}

// ---- labels ----

void Geometry1Form::Label19_Click() {
    using namespace Mod;
    GeoRec& g = Geometry;
    // A switch with two positions, read from the label's italic style. The first click saves the
    // variations and turns them off, and the next one brings them back.
    if (Label19.Font().Italic) {
        // The whole record is saved, but the other branch copies back only the variation fields.
        // Other edits made between the two clicks are therefore kept.
        saved_ = g;
        g.AngleVar = 0;
        g.EnergyVar = 0;
        g.ExitAngleVar = 0;
        g.FWHMVarB = 0;
        g.FWHMVarA = 0;
        g.ScatAngleVar = 0;
        g.IncAngleVar = 0;
        g.FlagVarCalib = 0;
        // These four flags are off at -1, while the fields above are off at 0.
        g.FlagVarCharge = -1;
        g.FlagVarQuad = -1;
        g.FlagVarConv = -1;
        g.FlagVarOffset = -1;
        g.FlagVarAny = 0;
    } else {
        g.AngleVar = saved_.AngleVar;
        g.EnergyVar = saved_.EnergyVar;
        g.ExitAngleVar = saved_.ExitAngleVar;
        g.FWHMVarB = saved_.FWHMVarB;
        g.FWHMVarA = saved_.FWHMVarA;
        g.ScatAngleVar = saved_.ScatAngleVar;
        g.IncAngleVar = saved_.IncAngleVar;
        g.FlagVarCalib = saved_.FlagVarCalib;
        g.FlagVarCharge = saved_.FlagVarCharge;
        g.FlagVarQuad = saved_.FlagVarQuad;
        g.FlagVarConv = saved_.FlagVarConv;
        g.FlagVarOffset = saved_.FlagVarOffset;
        g.FlagVarAny = saved_.FlagVarAny;
    }
    // Sets the italics again from the new values, including those of Label19 itself, which
    // prepares the switch for the next click.
    setItalics();
}

void Geometry1Form::Label8_Click() {
    // The 10 is the value that the label's tool tip promises. Label19 is updated as well, because
    // one variation is enough to make it italic.
    Mod::Geometry.EnergyVar = 10;
    Label8.setFontItalic(true);
    Label19.setFontItalic(Mod::HasGeoVariation(Mod::Geometry));
}

void Geometry1Form::Label9_Click() {
    // The label has two uses, told apart by its caption. setPIXEControls writes "Funny Filter
    // Help" for PIXE, so rewording that caption without the word "Funny" would make the click set
    // a variation.
    if (Label9.Caption().find("Funny") == std::string::npos) {
        Mod::Geometry.FWHMVarA = 2;
        Label9.setFontItalic(true);
        Label19.setFontItalic(Mod::HasGeoVariation(Mod::Geometry));
        return;
    }
    // The two batch lines divide the charge by area: 0.95 of 1 uC is 950 nC for the filtered part,
    // and 0.05 is 50 nC for the hole.
    const char* const lines[] = {
        "A funny filter is a filter with a hole.",
        "This is implemented in all PIXE codes as filter covering only a part of the detector.",
        "",
        "In QVR this is specified by TWO linked geometry files,  one of which has a near-zero "
        "thickness filter.",
        "This is because the implementation of PIXE in QVR allows only one type of filter for any "
        "sample.",
        "See QVR9 Manual,  sections 4.5 and 5.2",
        "",
        "As an example,  consider a 200um (2409200 TFU) Be funny filter,  which has a hole with 5% "
        "of the filter area",
        "",
        "   We make two geometry files,  PIXE1.geo and PIXE2.geo,  which contain the lines:",
        "",
        "       foil  1",
        "       2409200 Be 1  (PIXE1);  and:",
        "",
        "       foil  1",
        "       0.1 Be 1          (PIXE2);  ",
        "",
        "   and then,  for a spectrum sp1.txt with 1uC collected charge and a structure file "
        "str.str,  the batch file will look like this:",
        "",
        "       sp1.txt  0.95  PIXE1 str",
        "       sp1.txt  0.05  PIXE2 (1)",
        "",
        "In Talvo use the LINK button,  and put the charges (950nC and 50nC) in by hand",
    };
    std::string text;
    for (std::size_t i = 0; i < std::size(lines); ++i)
        text += (i ? "\r" : "") + std::string(lines[i]);
    vb::MsgBox(text, vb::vbOKOnly, "Geometry1.Label9:  Funny Filter Help");
}

void Geometry1Form::Label1_MouseMove() {
    // The tip is built anew at each mouse move, so it shows the current syntax values without
    // other code having to update it. A negative value means that the syntax has not been set.
    const std::int16_t pile = Mod::advgeompileup.syntax;
    std::string tip = pile < 0    ? "Pileup syntax not set"
                      : pile == 0 ? "Pileup syntax QVR7"
                      : pile == 1 ? "Pileup syntax QVR8"
                      : pile == 2 ? "Pileup syntax QVR9"
                                  : "Pileup syntax unknown";
    const std::int16_t strag = Mod::Geometry.StragGiven;
    tip += ".  ";
    tip += strag < 0    ? "Straggle syntax not set"
           : strag == 0 ? "Straggle syntax pre-QVR9"
                        : "Straggle syntax QVR9";
    tip += ".";
    Label1.setToolTipText(tip);
}

void Geometry1Form::Combo1_Click() {
    if (!Combo1.Enabled()) return;
    // The index equals the format code for the known formats, so the order of DataFormatCaptions
    // fixes what is stored.
    const int i = Combo1.ListIndex();
    // The item of a code the list does not know keeps that code.
    if (i >= 0 && i < static_cast<int>(std::size(Mod::DataFormatCaptions)))
        Mod::Geometry.FileFormat = static_cast<std::int16_t>(i);
    markUnsaved();
}

void Geometry1Form::Label18_Click() {
    using namespace Mod;
    // Gives the geometry the default data format that the label shows. While the list is disabled,
    // as during the load, the click does nothing.
    if (!Combo1.Enabled()) return;
    if (DataFormatCode[0] > MaxFormatCode &&
        vb::MsgBox("Current default filetype is a (Durham or Israel) special.  Do you want to "
                   "change this? ",
                   vb::vbOKCancel, "") == vb::vbCancel)
        return;
    // PIXE has its own default in DataFormatCode[1], and the other types share DataFormatCode[0].
    const std::int16_t code = Geometry.AnalysisType == 4 ? DataFormatCode[1] : DataFormatCode[0];
    // A special default that is also a geometry code (36: the import's Durham type, the
    // engine's 10-column layout in a geometry) names another layout: the geometry keeps its own.
    const bool special = Geometry.AnalysisType != 4 && code > MaxFormatCode;
    if (special && code <= MaxGeometryFormatCode) {
        SetLabel18Cap();
        return;
    }
    // A code with an item in the list is selected there. Another code that is not negative goes
    // straight into the record, and the list keeps showing its old item. A negative code changes
    // nothing but the caption.
    if (code >= 0 && code <= MaxGeometryFormatCode && code < Combo1.ListCount()) {
        selectFormat(code);
    } else if (code >= 0) {
        // A special format of another laboratory's machine: no item of the list shows it.
        Geometry.FileFormat = code;
        markUnsaved();
    }
    SetLabel18Cap();
}

void Geometry1Form::SetLabel18Cap() {
    using namespace Mod;
    if (!Combo1.Enabled()) return;
    if (Geometry.AnalysisType == 4)
        Label18.setCaption("Default PIXE fileformat = " + std::to_string(DataFormatCode[1]));
    else
        Label18.setCaption(
            "Default file format = " +
            std::to_string(DataFormatCode[0] < MaxFormatCode ? DataFormatCode[0] : 0));
}

// ---- saving and closing ----

bool Geometry1Form::write() {
    // The host lives for this one call. The position in Combo5 goes to the writer as the analysis
    // type chosen on screen.
    EditorWriterHost host(*this);
    return Geometry1::Check2_Click(Combo5.ListIndex(), host);
}

bool Geometry1Form::mnuSaveFile_Click() {
    using namespace Mod;
    // Runs before the writer so that corrected regions are already in the record. The result tells
    // whether a file was written, which "Save + Exit" needs before it closes.
    checkRoI();
    CheckFile = false;
    auto& c = GeometryWindows::companions();
    // Asked before geometry2Done is called, since that call may change the answer. The writer gets
    // the stored value through EditorWriterHost.
    keepAdvGeomOpen = c.geometry2Open && c.geometry2Open();
    if (keepAdvGeomOpen && c.geometry2Done) c.geometry2Done();
    if (!GeoName.empty()) {
        dlg_FileName = GeoName;
        // The name "sample" becomes "sample.geo", while a name that already contains ".geo" is
        // left as it is. The search is case-sensitive.
        if (dlg_FileName.find(".geo") == std::string::npos) dlg_FileName += ".geo";
        const bool written = write();
        // The derivative shape of the writer leaves the marker to its caller.
        if (written && Geometry.Indirection != 0 && !GeoUnsaved.empty()) {
            GeoUnsaved.clear();
            SetGeoFileCaption(GeoName);
        }
        return written;
    }
    // Without a name the save window takes over. The result is false because nothing has been
    // written yet, so "Save + Exit" keeps the editor open.
    if (c.showSaveGeom) c.showSaveGeom();
    return false;
}

void Geometry1Form::mnuSaveAs_Click() {
    CheckFile = true;
    auto& c = GeometryWindows::companions();
    if (c.showSaveGeom) c.showSaveGeom();
}

void Geometry1Form::Command2_Click() {
    // The question comes up only when the unsaved marker is set. Answering No leaves the window
    // and the marker as they are.
    if (!Mod::GeoUnsaved.empty() &&
        vb::MsgBox("Discard Changes?", vb::vbYesNo, "Are You Sure?") == vb::vbNo)
        return;
    Mod::GeoUnsaved.clear();
    Unload();
}

void Geometry1Form::Command8_Click() {
    const bool written = mnuSaveFile_Click();
    auto& c = GeometryWindows::companions();
    // Tested after the save and before its result, so it takes priority: the editor stays and its
    // two child windows are shown whether or not the file was written.
    if (Mod::GeoStayInEditor != 0) {
        if (c.showGeometry2) c.showGeometry2();
        if (c.showGeometry3) c.showGeometry3();
        return;
    }
    // A file that was not written keeps the editor open with its marker.
    if (!written) return;
    // The companions are closed here with true. The Unload below then runs Form_Unload, which
    // calls the same function again with false, so it has to cope with windows that are already
    // closed.
    if (c.unloadCompanions) c.unloadCompanions(true);
    Mod::GeoUnsaved.clear();
    Unload();
}

void Geometry1Form::mnuOpenFile_Click() {
    // Any answer but OK keeps the current geometry. The marker is not cleared here, because the
    // user may still leave the file window without choosing.
    if (!Mod::GeoUnsaved.empty() && vb::MsgBox("Geometry unsaved. Continuing will lose changes",
                                               vb::vbOKCancel, "Are you Sure?") != vb::vbOK)
        return;
    auto& c = GeometryWindows::companions();
    if (c.showGeomFiles) c.showGeomFiles();
}

// ---- the visible part of the procedures ----

void Geometry1Form::setPIXEControls(bool pixe) {
    using namespace Mod;
    // Swaps the number boxes and labels between PIXE and the other types. The two groups partly
    // share the same places on the form, so one has to be hidden whenever the other is shown.
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &List1, &Label5(3), &Command6(5), &Command6(6), &Command6(7), &Text12, &Text16})
        c->setVisible(pixe);
    // Its caption names the filters, or the struck nucleus while that button shows.
    Label5(3).setVisible(pixe || Command6(2).Visible());
    for (forms::Control* c :
         std::initializer_list<forms::Control*>{&Text11, &Label14, &Label15, &Text9, &Text4})
        c->setVisible(!pixe);
    if (pixe) {
        Command6(1).setCaption("X");
        Label5(3).setCaption("Detector foil: ");
        // Both PIXE boxes are filled again from the record, so returning to this type shows the
        // stored calibration file and error.
        fill(Text12, Geometry.PIXECalFile);
        fill(Text16, Trim(GeneralNumber(Geometry.PIXECalError)));
        Label13.setCaption("Detector Calibration");
        Label13.setToolTipText(
            "QVR9 Manual section 5.4.4. Detector efficiency as function of X-ray energy.  Must "
            "include high energy tailoff from detector thickness.");
        Label9.setCaption("Funny Filter Help");
        Label9.setBorderStyle(1);
        // A line in its border, above the box.
        Label9.Move(1400, 170, 1575, 345);
        Label9.setToolTipText("Click for example of how to implement a funny filter");
        Label5(2).setCaption("Detected photon: ");
        Label23.setCaption("PIXerr");
        Label23.setToolTipText("Minimum error in PIXE data (defaults to 10%)");
    } else {
        Label5(3).setCaption("Struck nucleus: ");
        Label5(2).setCaption("Detected nucleus: ");
        Label13.setCaption("Energy Calibration: ");
        const char* tip =
            "Quadratic energy calibration parameters: E(keV) = quad*channel^2+gain*channel+offset";
        Label13.setToolTipText(tip);
        Label23.setToolTipText(tip);
        Label23.setCaption("Quad:");
        Label9.setCaption("Resolution FWHM (keV)");
        Label9.setBorderStyle(0);
        // The same position and size as in buildLayout. If the label is moved there, these numbers
        // must follow, or it will jump after a change from PIXE.
        Label9.Move(1400, 120, 1500, 390);
        Label9.setToolTipText(kFWHMTip);
    }
}

void Geometry1Form::selectFormat(std::int16_t code) {
    // A code without an item in the list is ignored: neither the selection nor the record changes.
    // Label18_Click stores such codes itself.
    if (code < 0 || code >= Combo1.ListCount()) return;
    Combo1.setListIndex(code);
    // Combo1's click, also while the list is locked (a derivative) or the index is unchanged.
    Mod::Geometry.FileFormat = code;
    markUnsaved();
}

forms::Label& Geometry1Form::ovLabel(Mod::OvLabel l) const {
    using Mod::OvLabel;
    // Relies on the order of the enumeration: the five minimums first, from 0, then the five
    // maximums, then the single boxes. Max2 lies two after Max0 and so gives Label3(2). The last
    // case catches whatever is not listed, so a new entry without its own case would end up at
    // Label23.
    const int k = static_cast<int>(l);
    if (k <= static_cast<int>(OvLabel::Min4)) return Label2(k);
    if (k <= static_cast<int>(OvLabel::Max4)) return Label3(k - static_cast<int>(OvLabel::Max0));
    switch (l) {
        case OvLabel::Energy:
            return const_cast<forms::Label&>(Label8);
        case OvLabel::FWHM:
            return const_cast<forms::Label&>(Label9);
        case OvLabel::Scat:
            return const_cast<forms::Label&>(Label10);
        case OvLabel::Inc:
            return const_cast<forms::Label&>(Label11);
        case OvLabel::Exit:
            return const_cast<forms::Label&>(Label6);
        case OvLabel::Solid:
            return const_cast<forms::Label&>(Label12);
        case OvLabel::Gain:
            return const_cast<forms::Label&>(Label14);
        case OvLabel::Offset:
            return const_cast<forms::Label&>(Label15);
        default:
            return const_cast<forms::Label&>(Label23);
    }
}

Mod::OvLabels Geometry1Form::ovLabels() const {
    // The override flags have no storage of their own: a label's enabled state is the flag. This
    // copy and setOvLabels use the same order, so flags read here can be changed and written back.
    Mod::OvLabels labels{};
    for (int k = 0; k < static_cast<int>(Mod::OvLabel::Count); ++k)
        labels[k] = ovLabel(static_cast<Mod::OvLabel>(k)).Enabled();
    return labels;
}

void Geometry1Form::setOvLabels(const Mod::OvLabels& labels) {
    for (int k = 0; k < static_cast<int>(Mod::OvLabel::Count); ++k)
        ovLabel(static_cast<Mod::OvLabel>(k)).setEnabled(labels[k]);
}

void Geometry1Form::lockControls(bool enabled) {
    Combo1.setEnabled(enabled);
    Combo4.setEnabled(enabled);
    // These labels also carry override flags, so locking or unlocking them sets those flags too.
    // For the regions only row 0 is touched, and rows 1 to 4 keep their state.
    for (forms::Control* c :
         std::initializer_list<forms::Control*>{&Label2(0), &Label3(0), &Label8, &Label9, &Label10,
                                                &Label11, &Label12, &Label14, &Label15, &Label23})
        c->setEnabled(enabled);
    // The exit label is enabled only if its box is, which is the case for a general geometry.
    // Text13 must therefore have its state before this call.
    Label6.setEnabled(enabled && Text13.Enabled());
}

void Geometry1Form::showReadgeoFrame(bool on) {
    Frame7.setVisible(on);
    Frame4.setVisible(!on);
    // Keeps the list in this frame on "Indirection", in step with Combo5. Going back to the normal
    // frame leaves Combo3 as it is, since it is then hidden.
    if (on) Combo3.setListIndex(7);
}
