// The spectra selection window: its controls and sizes, the file-type and mode switches, the
// general store, and the reading and storing of machine files through the import logic.

#include "frontend/tools/windows/dlg_rbsfiles.hpp"

#include <array>

#include "frontend/forms/vb.hpp"
#include "frontend/geometry/data_formats.hpp"
#include "frontend/main/associations.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/change_dir.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/window_place.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/tools/windows/dialog_helpers.hpp"
#include "frontend/tools/windows/tools_windows.hpp"

namespace {

namespace I = Mod::Import;
using Mod::ListId;

// Wide enough for the "Add GEO" box at the end of the file-type row; the special size also
// for the frame, whose boxes show whole the longest values a machine file gives (a total of
// counts in the millions, a file name of a dozen characters).
constexpr int kGeneralWidth = 6450, kGeneralHeight = 3500;
constexpr int kSpecialWidth = 7300, kSpecialHeight = 7650;

// The tool tip of Text2(i).
const std::array<const char*, I::kBoxCount> kBoxTips = {
    "Live Time is included in the data file,  not the geometry file",
    "The true time is in the collected data,  but the % live time is more informative for the "
    "user",
    "Conversion gain in collected data depends on prior calibration (probably not very good)",
    "Conversion offset in collected data depends on prior calibration (probably ignores pulse "
    "height defect)",
    "Analysis beam used (4He? 1H? etc)",
    "Beam energy needs calibration: the value in the collected data may be only nominal.",
    "Goniometer rotation with vertical axis: this may generate the Incidence Angle value",
    "This is an estimate of the exit angle to the detector I think.",
    "Detector solid angle",
    "Backscattering angle (complement of \"Phi\" for NEC Swallow filetype)",
    "Assumed to be equal to Theta",
    "Calculated approximately as sum in quadrature of incident and scattering angles to beam "
    "(assuming flat sample). Used by QVR only for \"General\" geometry type.",
    "Full width half maximum energy resolution of the detector",
    "",
    "Measured charge collected on the sample for this spectrum (usually treated as the first "
    "approximation to a fitting parameter)",
    "This is a function of the ADC (analogue to digital converter) used",
    "Sometimes not all the ADC is used and the spectrum can be truncated",
    "Total number of counts together with the live time determines the average counting "
    "rate,  from which the pulse pileup is calculated",
    "Can be an indicator of excessive noise,  or of the electronic pulser.",
    "",
    "Determined automatically by the tool,  this is the name of the QVR input file (with "
    "extension given below). Can be modified by user.",
    "Converted files default to the same filename with a different extension",
};

const char* const kHelpTitle = " Help:  SelectSpectra window with special (NEC) data files";
const char* const kHelpText =
    "This utility is to read NEC machine files and extract QVR-readable spectral files with "
    "geometry files from them\r \rThese files include most of the auxiliary information needed "
    "to create a geometry file\r\tand therefore it makes sense to use this information to "
    "create the batch file for QVR. \r\tThe logic is that each file can be added (together with "
    "the implied geometry) by selecting it from the list and pressing the 'StoreFile' button.\r "
    "Where the machine file does not contain valid data the user can supply correct data "
    "directly.\r\tAlternatively, previous values may be substituted by clicking the label "
    "(italics signify that the value will not be updated)\r ";

// Returned by reference, so setting Open on it changes the stored record itself, and storePlace
// writes to the same one.
Mod::WindowRectRec& place() {
    return Mod::WindowRect(Mod::Win::DLG_RBSFiles);
}

// No choice gives an empty text, which avoids asking the box for row -1.
std::string selectedItem(const forms::ComboBox& c) {
    return c.ListIndex() >= 0 ? c.List(c.ListIndex()) : std::string();
}

}  // namespace

DLG_RBSFiles::DLG_RBSFiles()
    : PickerDialog("DLG_RBSFiles", "Select Spectra files", true, true, true, true) {
    // Must come first: it adds the elements of Label7, Text2 and Combo2 that the tool tips and
    // handlers below refer to by index.
    placeControls();
    Label4.setToolTipText("Current directory");
    Combo1.setToolTipText(
        "This is the same as the list in the Geometry Editor,  with NEC data format added");
    Text1.setToolTipText(
        "The list of files to select can be filtered (the filter is remembered).  ");
    Check2.setToolTipText(
        "Look for PIXE (checked) or particle (unchecked) spectra according to the relevant "
        "filters");
    File1.setToolTipText(
        "Select files with standard Windows controls including shift and control click (not "
        "editable).");
    List1.setToolTipText("This list will be be entered into Talvo on Store (not editable).");
    Command1.setToolTipText("Load spectra files into Talvo main window");
    Command3.setToolTipText(
        "Select all highlighted files in Select Files list (use standard shift and control "
        "click keys)");
    Command2.setToolTipText("Exit without doing anything else (Escape)");
    Command2.setCancel(true);
    Check3.setToolTipText("On store also add a geometry file (and associate)");
    Frame1.setToolTipText("Framed labels means the values may be used for the geo file");
    Check1.setToolTipText("Query action if geo file changes");
    Command5.setToolTipText(
        "Will add the new file and also the derived (possibly amended) GEO file, and also "
        "presses the Associate button for you.");
    Command6.setToolTipText("Special extra help on this tool");
    Combo3.setToolTipText(
        "Position of detector in chamber. \"Cornell\" is above beam, \"IBM\" is at the same "
        "level as beam, \"General\" is other.");
    Combo2(0).setToolTipText("This may truncate (or expand) the spectrum");
    Combo2(1).setToolTipText(
        "This reduces ADC resolution (Nyquist theorem requires at least 3 ADC channels per "
        "detector resolution)");
    Label7(22).setToolTipText("Defines geo filetype,  filling with zeros if necessary");
    Label7(23).setToolTipText(
        "So \"2\" means that 2 channels will be compressed into one,  filling with zeros if "
        "necessary");
    Label7(24).setToolTipText("Time stamp on collected data file");
    Label7(25).setToolTipText("Date stamp on collected data file");

    Combo1.Click = [this] { Combo1_Click(); };
    Check2.Click = [this] { Check2_Click(); };
    Text1.KeyDown = [this](int& key, int) {
        // Enter applies the filter. While the user is still typing, the file list keeps its old
        // pattern.
        if (key != 13) return;
        ApplyFilter();
        key = 0;
    };
    File1.Click = [this] { RBSFile1_Click(); };
    Command1.Click = [this] { Command1_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Command4.Click = [this] { Command4_Click(); };
    Command5.Click = [this] { Command5_Click(); };
    Command6.Click = [this] { Command6_Click(); };
    Combo3.Click = [this] { Combo3_Click(); };
    // The index is captured by value, so the label keeps its own number after the loop has ended.
    for (int i = 0; i < I::kLabelCount; ++i) Label7(i).Click = [this, i] { Label7_Click(i); };
    // Runs on changes made by code too. Form_Load and setFrame therefore have to mind what they
    // write into this box.
    Text2(21).Change = [this] { Mod::ImportExtension = Text2(21).Text(); };
    Load = [this] { Form_Load(); };
    Unloaded = [this](int&) { Form_Unload(); };
}

// Creates and places the controls once, from the constructor. The box number links three things
// that must stay in step: the label in Label7, the box in Text2 and the entries of kBoxLabels and
// kBoxTips.
void DLG_RBSFiles::placeControls() {
    generalSize();
    Label4.setCaption("Directory:");
    Label4.Move(60, 60, 840, 255);
    // A long folder shows both its ends, and its tool tip the whole.
    Label3.setWordWrap(false);
    Label3.setElideMiddle(true);
    Label3.Move(960, 60, 5100, 255);
    Label6.setCaption("Filetype:");
    Label6.Move(60, 420, 840, 255);
    Combo1.Move(960, 380, 2300, 315);
    Check2.setCaption("PIXE or particle data");
    Check2.Move(3340, 400, 1700, 285);
    Check3.setCaption("Add GEO");
    Check3.Move(5060, 400, 1140, 285);
    Label2.setCaption("Select Files:");
    Label2.Move(60, 780, 2320, 255);
    Label1.setCaption("Selected Files:");
    Label1.Move(2440, 780, 2340, 255);
    File1.Move(60, 1050, 2320, 1770);
    List1.Move(2440, 1050, 2340, 1770);
    Label5.setCaption("Filter:");
    Label5.Move(4860, 780, 1200, 255);
    Text1.Move(4860, 1050, 1200, 315);
    Command1.setCaption("Store");
    Command1.Move(4860, 1380, 1200, 330);
    Command3.setCaption("Select All");
    Command3.Move(4860, 1740, 1200, 330);
    Command4.setCaption("Make Default");
    Command4.Move(4860, 2100, 1200, 330);
    Command2.setCaption("Cancel");
    Command2.Move(4860, 2460, 1200, 330);

    Frame1.setCaption("Durham Specials");
    Frame1.Move(60, 2880, 7000, 4300);
    // Two columns of eleven rows, then the channel lists, the collection stamps and buttons.
    // The first row below the frame's title and border, the last buttons above its bottom.
    constexpr int pitch = 276, top = 290, labelWidth = 2200, boxWidth = 1150;
    // Boxes 0 to 10 fill the left column and 11 to 21 the right one. Box 12 is at 12 / 11 = 1 and
    // 12 % 11 = 1, so its label stands at x = 3540 and y = 290 + 276 = 566.
    const int columns[2] = {80, 3540};
    auto row = [](int r) { return static_cast<float>(top + r * pitch); };
    for (int i = 0; i < I::kBoxCount; ++i) {
        const int x = columns[i / 11];
        forms::Label& l = Label7.add(i);
        l.setCaption(I::kBoxLabels[static_cast<std::size_t>(i)]);
        l.setFontSize(7.5f);
        l.Move(static_cast<float>(x), row(i % 11), labelWidth, 255);
        forms::TextBox& t = Text2.add(i);
        t.setToolTipText(kBoxTips[static_cast<std::size_t>(i)]);
        t.Move(static_cast<float>(x + labelWidth + 20), row(i % 11) - 10, boxWidth, 270);
    }
    // The geometry word is chosen from its list in place of box 13.
    Text2(13).setVisible(false);
    // Narrowed to 1700, so the label ends at 3540 + 1700 = 5240, just before the geometry list
    // that starts at 5260.
    Label7(13).setWidth(labelWidth - 500);
    // In the row of its box, clear of the box below, wide enough for its longest word beside
    // the arrow.
    Combo3.Move(static_cast<float>(columns[1] + labelWidth - 480), row(2) - 10, boxWidth + 500, 270);
    // The lists start at 2000 and 5460, each 20 past the end of its 1900 wide label.
    const int listX[2] = {columns[0] + labelWidth - 280, columns[1] + labelWidth - 280};
    // Labels 22 to 25 continue the numbering after the 22 box labels. They have no text box of
    // their own, so loops over Text2 must stop at kBoxCount.
    Label7.add(22).setCaption("Number of chs to use");
    Label7.add(23).setCaption("Compress #chs into one");
    for (int i = 0; i < 2; ++i) {
        Label7(22 + i).setFontSize(7.5f);
        Label7(22 + i).Move(static_cast<float>(columns[i]), row(11) + 20, labelWidth - 300, 255);
        Combo2.add(i).Move(static_cast<float>(listX[i]), row(11), boxWidth + 300, 300);
    }
    Label7.add(24).setCaption("Collection time:");
    Label7(24).Move(static_cast<float>(columns[0]), row(12) + 60, 2860, 255);
    Label7.add(25).setCaption("Collection date:");
    Label7(25).Move(static_cast<float>(columns[1]), row(12) + 60, 2860, 255);
    Check1.setCaption("Query");
    Check1.Move(80, row(13) + 60, 900, 285);
    Command5.setCaption("Store file and geo file, and associate");
    // The button runs from 3878 + 40 = 3918 to 4263 in a frame 4300 high. Another row would need a
    // taller frame and a larger kSpecialHeight.
    Command5.Move(1060, row(13) + 40, 3600, 345);
    Command6.setCaption("Help");
    Command6.Move(4780, row(13) + 40, 1100, 345);
    // The order of the words fixes the row numbers, and GeometryItem in the frame record is such a
    // row number.
    for (const char* word : I::kGeometryWords) Combo3.AddItem(word);
}

// Changes just the window size. Showing or hiding Frame1 is a separate step that callers take
// themselves.
void DLG_RBSFiles::generalSize() {
    setWidth(kGeneralWidth);
    setHeight(kGeneralHeight);
}

void DLG_RBSFiles::specialSize() {
    setWidth(kSpecialWidth);
    setHeight(kSpecialHeight);
}

// The way in for code outside the dialog: the folder hook set up in InstallRBSFiles calls it when
// the data path changes.
void DLG_RBSFiles::showDirectory(const std::string& folder) {
    showFolder(folder);
}

// Sets up a fresh window in an order that matters, since choosing a row or ticking a box here runs
// the same handlers as a user's click. The type asked for and the extension are saved first and
// put back last.
void DLG_RBSFiles::Form_Load() {
    // The type the opening command asked for: choosing the default type below rewrites it.
    const std::string requested = Mod::SpecialFileType;
    // The empty box's change events while the frame is set up would clear it.
    const std::string extension = Mod::ImportExtension;
    generalSize();
    RunWindows::applyPlace(*this, place(), false);
    place().Open = true;
    // A selection left from an earlier opening must not be carried into this one.
    Selection = {};
    showFolder(Mod::FilePath);
    Combo1.Clear();
    for (int k = 0; k <= Mod::MaxDataFormat && k < static_cast<int>(Mod::DataFormatCaptions.size()); ++k)
        Combo1.AddItem(Mod::DataFormatCaptions[static_cast<std::size_t>(k)]);
    Combo1.AddItem("Durham Special");
    Combo1.AddItem("NEC Swallow");
    // The two special types follow the formats directly: with a MaxDataFormat of 5, rows 0 to 5
    // are formats, Durham is row 6 and Swallow row 7. Both numbers are set before a row is chosen,
    // because Combo1_Click compares with them.
    DurhamIndex = Mod::MaxDataFormat + 1;
    SwallowIndex = Mod::MaxDataFormat + 2;
    Combo1.setListIndex(Mod::DataFormatCode[0]);
    Command4.setToolTipText("Current default value of Filetype is " +
                            std::to_string(Mod::DataFormatCode[0]));
    Text1.setText(Mod::ImportPattern);
    File1.setPattern(Text1.Text());
    for (const char* items : {"2048", "1024", "512"}) Combo2(0).AddItem(items);
    for (const char* items : {"1", "2", "4"}) Combo2(1).AddItem(items);
    for (int i = 0; i < 2; ++i) {
        Combo2(i).setListIndex(0);
        Combo2(i).setEnabled(true);
    }
    // Empty boxes, the borders and italics of a fresh window; the tool tips as designed.
    I::ImportFrame f = frame();
    // Just these four members are replaced. The label tips and the two stamp captions keep what
    // frame() read from the controls.
    const I::ImportFrame loaded = I::LoadedFrame();
    f.Text = loaded.Text;
    f.Framed = loaded.Framed;
    f.Italic = loaded.Italic;
    f.GeometryItem = loaded.GeometryItem;
    setFrame(f);
    // Keeps Check2_Click from storing its passing values as the user's choice of PIXE or particle
    // data, which is read two steps further on.
    LoadingMode = true;
    // Ticked and then cleared so that the value really changes and Check2_Click runs; clearing a
    // box that is already clear would raise nothing. The handler sets the caption, the filter and
    // the default file type.
    Check2.setValue(1);
    Check2.setValue(0);
    LoadingMode = false;
    if (Mod::QVRcontrol::PIXEorParticleData) Check2.setValue(1);
    // Comes after the Check2 steps, whose handler chooses a default type and would undo this
    // choice. A request for neither special type leaves that default in place.
    if (requested == "Durham") Combo1.setListIndex(DurhamIndex);
    else if (requested == "Swallow") Combo1.setListIndex(SwallowIndex);
    // Writing the box runs its Change handler, which puts the saved extension back into
    // Mod::ImportExtension as well.
    Text2(21).setText(extension);
}

void DLG_RBSFiles::Form_Unload() {
    // Saved in the record that Form_Load applies, so the window opens again where it was left.
    RunWindows::storePlace(*this, place(), false);
}

// Switches the window between the small general form and the large one with the machine-file
// frame, and records the type in Mod::SpecialFileType. Form_Load, Check2_Click and the user all
// come through here.
void DLG_RBSFiles::Combo1_Click() {
    const int k = Combo1.ListIndex();
    // No choice, -1, also counts as general and records an empty type.
    const bool general = k <= Mod::MaxDataFormat;
    if (general) {
        generalSize();
        Mod::SpecialFileType = selectedItem(Combo1);
    } else {
        specialSize();
        if (k == DurhamIndex) {
            Mod::SpecialFileType = "Durham";
            Frame1.setCaption("Durham Specials");
        } else if (k == SwallowIndex) {
            Mod::SpecialFileType = "Swallow";
            Frame1.setCaption("Israel Specials");
            Text2(9).setToolTipText("Backscattering angle ('Psi' for NEC Swallow filetype)");
        }
    }
    // The small window shows no part of the frame.
    Frame1.setVisible(!general);
    // Store and Select All work on the list of selected files. Machine files go in one at a time
    // through Command5 inside the frame, so the two buttons are hidden for them.
    Command1.setVisible(general);
    Command3.setVisible(general);
    Check3.setValue(general ? 0 : 1);
    Combo1.setToolTipText(selectedItem(Combo1));
}

// Switches between the two kinds of data, each with its own remembered filter and default type.
// The new filter has to be in Text1 before ApplyFilter runs, because that reads the box and stores
// it under the kind now ticked.
void DLG_RBSFiles::Check2_Click() {
    const bool pixe = Check2.Value() == 1;
    Check2.setCaption(pixe ? "     PIXE data" : "     Particle data");
    Text1.setText(pixe ? Mod::PIXEDataFilter : Mod::ParticleDataFilter);
    // Entry 1 holds the default type for PIXE data and entry 0 the one for particle data.
    const int code = Mod::DataFormatCode[pixe ? 1 : 0];
    // A code outside the list leaves the present type chosen. A valid one runs Combo1_Click when
    // the row changes, which may also resize the window.
    if (code >= 0 && code < Combo1.ListCount()) Combo1.setListIndex(code);
    if (!LoadingMode) Mod::QVRcontrol::PIXEorParticleData = pixe;
    ApplyFilter();
}

// Shows the files that match the typed pattern and remembers it twice: as the last pattern used
// and as the filter of PIXE or particle data. The second is read back from File1, so it is the
// pattern the list really holds.
void DLG_RBSFiles::ApplyFilter() {
    File1.setPattern(Text1.Text());
    Mod::ImportPattern = Text1.Text();
    (Check2.Value() == 1 ? Mod::PIXEDataFilter : Mod::ParticleDataFilter) = File1.Pattern();
}

// Reads the highlighted machine file into Counts and the boxes and compares its geometry with the
// last one kept. A false result makes RBSFile1_Click stop before the file is added to the
// selection.
bool DLG_RBSFiles::readMachineFile(I::MachineType type) {
    specialSize();
    Frame1.setVisible(true);
    Command5.setDefault(true);
    const std::string name = File1.FileName();
    // resolveCase finds the spelling the file has on disk; the path kept from it is compared with
    // another resolved path in writeImportFile.
    const std::string path = platform::resolveCase(platform::joinPath(File1.Path(), name));
    const auto lines = platform::readLines(path);
    if (!lines) {
        vb::MsgBox("Can't Open " + name);
        return true;
    }
    // Remembered so that writeImportFile can refuse to write over the file being imported. It is
    // set only once the file has been read.
    readFrom_ = path;
    // The reading starts from the boxes as they stand, with the italics of their labels, and not
    // from an empty record. Values typed or kept by the user are thus known to the import logic.
    I::ImportFrame f = frame();
    I::ReadMachineLines(*lines, type, name, f, Counts);
    setFrame(f);
    const bool shown = I::CountsShown(f);
    // Box 13 stays hidden because Combo3 stands in its place, and box 15 is shown in either case.
    // Boxes 20 and 21, the file name and extension, lie outside the loop and are not touched.
    for (int i = 0; i <= 19; ++i)
        if (i != 13) Text2(i).setVisible(shown || i == 15);
    // KeptGeo is the last geometry WriteGeoFile wrote, and the tick of Check1 is handed over as
    // the wish to be asked.
    return I::OfferNewGeometry(f, NewGeo, KeptGeo, Check1.Value() == 1);
}

// A click in the file list reads a machine file first and lets the picker's own File1_Click select
// it afterwards. For general types there is nothing to read: the window goes to its small form.
void DLG_RBSFiles::RBSFile1_Click() {
    const int k = Combo1.ListIndex();
    if (k == DurhamIndex || k == SwallowIndex) {
        const bool swallow = k == SwallowIndex;
        Mod::SpecialFileType = swallow ? "Swallow" : "Durham";
        if (!readMachineFile(swallow ? I::MachineType::Swallow : I::MachineType::Durham)) return;
    } else {
        Mod::SpecialFileType.clear();
        generalSize();
        Frame1.setVisible(false);
    }
    File1_Click();
}

void DLG_RBSFiles::Command3_Click() {
    // Cleared first, so the rows of File1, highlighted or not, replace the earlier selection and
    // pressing twice lists no file double.
    List1.Clear();
    for (int i = 0; i < File1.ListCount(); ++i) List1.AddItem(File1.List(i));
}

void DLG_RBSFiles::Command1_Click() {
    try {
        // The row number of Combo1 is the format code, since Form_Load adds the formats in code
        // order from 0.
        I::StoreSelection(selected(), static_cast<std::int16_t>(Combo1.ListIndex()));
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error", vb::vbExclamation, "DLG_RBSfiles.Command1_Click");
        // The window stays open after an error, so the selection is not lost and can be stored
        // again.
        return;
    }
    Unload();
}

void DLG_RBSFiles::Command4_Click() {
    // The row number itself is stored, and Form_Load chooses that row at the next opening.
    Mod::DataFormatCode[0] = static_cast<std::int16_t>(Combo1.ListIndex());
    Command4.setToolTipText("Current default value of Filetype is " +
                            std::to_string(Mod::DataFormatCode[0]));
}

void DLG_RBSFiles::Command6_Click() {
    vb::MsgBox(kHelpText, vb::vbOKOnly, kHelpTitle);
}

// Reads the controls into a record, lets the import logic change it and writes it back. The write
// does not start this handler again, because setFrame chooses a row only if it differs.
void DLG_RBSFiles::Combo3_Click() {
    I::ImportFrame f = frame();
    I::GeometryWordChosen(f, Combo3.ListIndex());
    setFrame(f);
}

void DLG_RBSFiles::Label7_Click(int index) {
    I::ImportFrame f = frame();
    // The logic decides from the record what a click on this label means; just what it changed
    // reaches the controls.
    I::LabelClick(f, index);
    setFrame(f);
}

// Takes a copy of the controls as plain values, so the import logic can work without the window.
// Later edits in the boxes do not change a record already taken.
I::ImportFrame DLG_RBSFiles::frame() const {
    I::ImportFrame f;
    for (int i = 0; i < I::kBoxCount; ++i) f.Text[static_cast<std::size_t>(i)] = Text2(i).Text();
    for (int i = 0; i < I::kLabelCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        f.Italic[k] = Label7(i).Font().Italic;
        // A framed label is one with border style 1; setFrame translates the same way back.
        f.Framed[k] = Label7(i).BorderStyle() == 1;
        f.LabelTip[k] = Label7(i).ToolTipText();
    }
    f.GeometryItem = Combo3.ListIndex();
    f.TimeCaption = Label7(24).Caption();
    f.DateCaption = Label7(25).Caption();
    // The two channel lists are read into the record but not written back by setFrame, so the
    // import logic can't change the user's choice there.
    f.ChannelsText = selectedItem(Combo2(0));
    f.CompressText = selectedItem(Combo2(1));
    return f;
}

// The counterpart of frame(). Texts, fonts, borders and tips are written only where they differ,
// so unchanged boxes raise no Change events and keep their cursor.
void DLG_RBSFiles::setFrame(const I::ImportFrame& f) {
    for (int i = 0; i < I::kBoxCount; ++i) {
        const std::string& t = f.Text[static_cast<std::size_t>(i)];
        if (Text2(i).Text() != t) Text2(i).setText(t);
    }
    for (int i = 0; i < I::kLabelCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        forms::Label& l = Label7(i);
        if (l.Font().Italic != f.Italic[k]) l.setFontItalic(f.Italic[k]);
        if ((l.BorderStyle() == 1) != f.Framed[k]) l.setBorderStyle(f.Framed[k] ? 1 : 0);
        if (l.ToolTipText() != f.LabelTip[k]) l.setToolTipText(f.LabelTip[k]);
    }
    // Without this test a choice made in Combo3_Click could be set again from inside its own
    // handler.
    if (Combo3.ListIndex() != f.GeometryItem) Combo3.setListIndex(f.GeometryItem);
    Label7(24).setCaption(f.TimeCaption);
    Label7(25).setCaption(f.DateCaption);
}

// Writes one file into the data directory. False means that the file was not written, and the user
// has then either seen a message or declined the overwriting, so callers need no message for it.
bool DLG_RBSFiles::writeImportFile(const std::string& name, const std::vector<std::string>& lines) {
    const std::string path = platform::joinPath(Mod::FilePath, name);
    const std::string existing = platform::resolveCase(path);
    // readFrom_ is empty until a machine file has been read, and there is then nothing to protect.
    if (!readFrom_.empty() && existing == readFrom_) {
        vb::MsgBox(name + " is the machine file being imported: please choose another name or "
                          "extension",
                   vb::vbExclamation, "Please Check");
        return false;
    }
    if (platform::fileExists(existing) &&
        vb::MsgBox("Over write " + name + "?", vb::vbOKCancel, "Please Check") == vb::vbCancel)
        return false;
    // ReplaceFile answers with the reason for a failure, and an empty text means the file was
    // written.
    const std::string why = Mod::ReplaceFile(path, lines);
    if (!why.empty()) {
        vb::MsgBox("Can't write " + name + ": " + why, vb::vbExclamation, "Please Check");
        return false;
    }
    return true;
}

bool DLG_RBSFiles::WriteGeoFile(const Mod::GeoRec& geo) {
    if (!writeImportFile(I::GeometryFileName(geo.FileName), I::GeometryFileLines(geo))) return false;
    // Kept only after a successful write. After a failure or a declined overwrite, the next
    // comparison still uses the geometry written before.
    KeptGeo = geo;
    return true;
}

// Stores the imported spectrum and its geometry, then associates them and passes on the charge.
// The checks come before the first file is written, and the spectrum file comes before the lists,
// so an early return leaves no entry for a spectrum that was not written.
void DLG_RBSFiles::Command5_Click() {
    // The one copy of the boxes used down to the last step, so questions and handlers in between
    // don't alter the values being stored.
    const I::ImportFrame f = frame();
    if (f.Text[20].empty()) {
        vb::MsgBox("Please supply filename to write to!");
        return;
    }
    // A value the machine file lacks, or one the engine cannot run, is asked for in its own
    // box before anything is written.
    const I::BoxRequest request = I::GeometryValueRequest(f);
    // A negative box number means that no value has to be asked for.
    if (request.box >= 0) {
        vb::MsgBox(request.text, vb::vbOKOnly + vb::vbExclamation, "Store file and geo file");
        forms::TextBox& box = Text2(request.box);
        // readMachineFile may have hidden this box, and a hidden box can't take the focus. Its
        // whole text is then selected, so typing replaces it.
        box.setVisible(true);
        box.SetFocus();
        box.setSelStart(0);
        box.setSelLength(static_cast<int>(box.Text().size()));
        return;
    }
    // Fills NewGeo and the two channel numbers from the boxes. It must run before SpectrumLines,
    // which uses both numbers to shorten and compress the counts.
    I::BoxesToGeometry(f, NewGeo, ChannelsToUse, CompressFactor);
    // A name "run7" with the extension "dat" gives "run7.dat".
    const std::string spectrum = f.Text[20] + "." + f.Text[21];
    if (!writeImportFile(spectrum, I::SpectrumLines(Counts, ChannelsToUse, CompressFactor,
                                                   I::ImportRealTime(f))))
        return;
    Mod::QVRcontrolView& view = Mod::qvrcontrol();
    view.listAdd(ListId::List1, spectrum);
    // The new entry is the last row; it is made current so that the association further down is
    // made with it.
    view.setListIndex(ListId::List1, view.listCount(ListId::List1) - 1);
    // There may be no current sample, and the flag is then skipped. A spectrum newly listed has no
    // association yet, so the sample no longer counts as fully associated.
    if (Mod::SampleRec* s = ToolWindows::detail::currentSample()) s->AllDataAssociated = false;
    Mod::SetBatchCaption(false);
    I::RecordDataFile(spectrum, NewGeo.FileFormat);

    const std::string geometry = NewGeo.FileName;
    // Used on two paths: after Cancel, where the geometry is listed without an association, and
    // before the association is made. It also counts the geometry for the current sample.
    auto listGeometry = [&] {
        view.listAdd(ListId::List2, geometry);
        view.setListIndex(ListId::List2, view.listCount(ListId::List2) - 1);
        if (Mod::SampleRec* s = ToolWindows::detail::currentSample()) ++s->NumGeoFiles;
    };
    bool written = false;
    if (Check1.Value() == 1) {
        const int answer = vb::MsgBox("Geometry has changed,  do you want to write a new geo file?",
                                      vb::vbYesNoCancel);
        // Cancel ends here with the spectrum written and both names listed, but with no geometry
        // file written and no association made.
        if (answer == vb::vbCancel) {
            listGeometry();
            return;
        }
        // Yes writes the file. No leaves written false, and the storing goes on only if a geometry
        // file of that name already exists.
        if (answer == vb::vbYes) written = WriteGeoFile(NewGeo);
    } else {
        // Without the question the boxes are the user's: the file is written.
        written = WriteGeoFile(NewGeo);
    }
    const std::string geoFile = I::GeometryFileName(geometry);
    // The association needs a geometry file on disk, either written just now or there from before.
    // Otherwise the spectrum stays listed alone and the user is told.
    if (!written && !platform::fileExists(platform::resolveCase(platform::joinPath(Mod::FilePath, geoFile)))) {
        vb::MsgBox("The geometry file " + geoFile +
                   " was not written: the spectrum is listed without an association");
        return;
    }
    listGeometry();
    // Runs the main window's own command with the new spectrum and geometry as the current rows of
    // their lists, so both must be chosen before this call.
    Mod::QVRcontrol::Command1_Click();
    // The new association is looked for in the last row; an empty list means there is none to give
    // a charge to.
    const int last = view.listCount(ListId::List3) - 1;
    if (last < 0) return;
    view.setListIndex(ListId::List3, last);
    // HandChargeToDialog works through the double click on List5, so the association and its
    // charge row have to be current first.
    view.setListIndex(ListId::List5, view.listCount(ListId::List5) - 1);
    ToolsWindows::HandChargeToDialog(I::ImportCharge(f));
}

namespace ToolWindows {

// Goes through showLoaded, so the window is not shown if its load has closed it again.
void ShowRBSFiles() {
    detail::showLoaded<DLG_RBSFiles>();
}

// Connects the dialog to the main window's hook and to the change of the data path. Repeated calls
// set the hook again but add to the chain once.
void InstallRBSFiles() {
    MainWindows::hooks().rbsFiles = ShowRBSFiles;
    static bool chained = false;
    // Without this guard a second call would wrap the function installed by the first, and one
    // change of folder would update the dialog twice.
    if (chained) return;
    chained = true;
    // The function installed so far is copied and called first, so other pickers in the chain
    // still hear of the new folder. It may be empty, hence the test before the call.
    auto before = Mod::ShowDataPathInPickers;
    Mod::ShowDataPathInPickers = [before](const std::string& folder) {
        if (before) before(folder);
        // Asked first because forms::the would load a closed window just to show it a folder.
        if (forms::isLoaded<DLG_RBSFiles>()) forms::the<DLG_RBSFiles>().showDirectory(folder);
    };
}

}  // namespace ToolWindows
