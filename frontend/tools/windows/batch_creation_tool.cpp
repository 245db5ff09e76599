// The batch creation tool: a text file of data names read into the working list, grouped,
// given geometries and a structure, and saved as a batch file of the data directory.

#include <optional>

#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/tools/windows/tool_windows.hpp"

namespace {

// Builds a batch list in the shared state of tool, with List1 as a view that showLines refreshes
// after each change. Names come in through Command1_Click and readTextFile, the group size through
// Combo2, and geometries and structures from the data directory through listFolder. Clicking a
// geometry previews it on the lines, and clicking the GeoFiles heading fixes the association and
// reveals the SaveAs button. Command4_Click refuses to save while preview lines remain. Row
// numbers of the list boxes serve as indexes into the lists of tool, so both must be filled from
// the same names in the same order.
constexpr const char* kTitle = "BatchCreationTool";

// A file chosen in the data directory, or nothing when the dialog was cancelled.
std::optional<std::string> chooseFile(const std::string& title, const std::string& filter) {
    platform::setCurrentDirectory(Mod::FilePath);
    vb::FileDialogSpec spec;
    spec.kind = vb::FileDialogKind::Open;
    spec.dialogTitle = title;
    spec.filter = filter;
    spec.filterIndex = 1;
    spec.initDir = Mod::FilePath;
    auto answer = vb::dialogs().fileDialog(spec);
    // An answer with an empty name counts as a cancel, so a caller has one case to test and gets
    // no empty path.
    if (!answer || answer->fileName.empty()) return std::nullopt;
    return answer->fileName;
}

}  // namespace

// Control array elements are added before they are indexed, and the event handlers are attached
// before Form_Load runs. The list choices made in Form_Load therefore already reach Combo2_Click
// and the Combo3 handler.
BatchCreationTool::BatchCreationTool() : Form("BatchCreationTool", true) {
    setCaption("Batch Creation Tool");
    Move(0, 0, 9180, 6420);
    for (int i : {0, 1, 2, 3}) Label1.add(i);
    for (int i : {0, 1, 2}) Label2.add(i);
    Text1.add(0);

    Label1(0).setCaption("TextFile to read:");
    Label1(0).Move(120, 150, 1740, 255);
    Text1(0).Move(1920, 120, 4320, 315);
    Text1(0).setToolTipText("Right click to open the file in your editor");
    // Empty until a text file is chosen: the box's design name is no file name.
    Text1(0).setText("");
    Command1.setCaption("Browse");
    Command1.Move(6360, 90, 1200, 375);

    Label1(1).setCaption("TextFile has spectra read in groups of :");
    Label1(1).Move(120, 630, 3300, 255);
    Combo2.Move(3480, 600, 780, 315);
    Label1(3).setCaption("with format:");
    Label1(3).Move(4380, 630, 1020, 255);
    Combo3.Move(5460, 600, 3480, 315);

    Label2(0).setCaption("Batch File");
    Label2(0).Move(120, 1080, 1500, 255);
    Label2(1).setCaption("GeoFiles");
    Label2(1).Move(5400, 1080, 1500, 255);
    Label2(1).setToolTipText("Click to associate the files of the list with these geometries");
    Label2(2).setCaption("StrFiles");
    Label2(2).Move(7260, 1080, 1500, 255);
    for (int i : {0, 1, 2}) {
        Label2(i).setFontBold(true);
        Label2(i).setForeColor(forms::vbBlue);
    }
    List1.Move(120, 1380, 5160, 3540);
    List2.Move(5400, 1380, 1740, 3540);
    List3.Move(7260, 1380, 1680, 3540);
    Combo1.Move(5400, 5040, 3540, 315);

    Label1(2).Move(120, 5100, 5160, 255);
    Label1(2).setVisible(false);
    Command4.setCaption("SaveAs");
    Command4.Move(5400, 5520, 1500, 375);
    Command4.setVisible(false);
    Command5.setCaption("Exit/Cancel");
    Command5.Move(7440, 5520, 1500, 375);

    Command1.Click = [this] { Command1_Click(); };
    Combo2.Click = [this] { Combo2_Click(); };
    Combo2.KeyPress = [this](int& key) { Combo2_KeyPress(key); };
    Combo3.Click = [this] {
        // ListIndex is -1 when no row is chosen; the format code then keeps its last value instead
        // of becoming -1.
        if (Combo3.ListIndex() >= 0) tool.FormatCode = static_cast<std::int16_t>(Combo3.ListIndex());
    };
    List2.Click = [this] { List2_Click(); };
    // The label hands its own index on, so one handler serves the three headings and Label2_Click
    // tells them apart.
    Label2.onLoad([this](forms::Label& l) { l.Click = [this, &l] { Label2_Click(l.Index()); }; });
    Text1.onLoad([this](forms::TextBox& t) {
        t.KeyPress = [this](int& key) { Text1_KeyPress(key); };
        t.MouseDown = [this, &t](int button, int, float, float) {
            // The user's viewer gets the box's text as one file name, never as a command.
            if (button == 2 && t.Index() == 0) Mod::OpenInNotepad(Mod::Trim(Text1(0).Text()));
        };
    });
    Command4.Click = [this] { Command4_Click(); };
    Command5.Click = [this] { Unload(); };
    // Delete is taken in KeyDown, where 46 is its key code; in KeyPress 46 would be the full stop.
    // Backspace is taken in KeyPress as character 8. Both end in List1_Key, which removes the
    // current line.
    List1.KeyDown = [this](int& key, int) {
        if (key == 46) List1_Key(key);
    };
    List1.KeyPress = [this](int& key) {
        if (key == 8) List1_Key(key);
    };
    Load = [this] { Form_Load(); };
}

// A false result means the window has already been unloaded, so a caller must return at once and
// leave the controls alone.
bool BatchCreationTool::listFolder() {
    platform::setCurrentDirectory(Mod::FilePath);
    // The files of a kind listed without extension; none of them closes the window.
    auto listFiles = [this](const char* pattern, const char* kind, std::vector<std::string>& names,
                            forms::ListBox& list) {
        // The same names go into the vector of tool and into the list box in the same order, so
        // row k of the box is entry k of the vector.
        names = Mod::BatchCreation::ListNames(Mod::FilePath, pattern);
        list.Clear();
        for (const std::string& n : names) list.AddItem(n);
        if (!names.empty()) return true;
        vb::MsgBox(std::string("Please put some ") + kind + " files into the working directory",
                   vb::vbOKOnly);
        Unload();
        return false;
    };
    // The && stops at the first kind that is missing: without geometries the structures are not
    // looked for, and the user gets one message and one unload.
    return listFiles("*.geo", "geometry", tool.Geometries, List2) &&
           listFiles("*.str", "structure", tool.Structures, List3);
}

// Brings an open window into line with the present data directory. The working lines stay, and
// they are shown again because the choices made from the old lists are reset.
void BatchCreationTool::ShowFolder() {
    if (!listFolder()) return;
    // The choices named entries of the old lists: every position takes the first geometry,
    // and the first structure is chosen.
    tool.SetGroupSize(tool.GroupSize);
    tool.StructChoice = 0;
    showLines();
}

void BatchCreationTool::Form_Load() {
    for (const char* size : {"1", "2", "3", "4"}) Combo2.AddItem(size);
    // Row 1 is the entry "2". Choosing it raises Combo2_Click, which sets the group size before
    // listFolder has read the geometries.
    Combo2.setListIndex(1);
    if (!listFolder()) return;
    for (const char* rule : {"by position", "by initial letter", "by filter"}) Combo1.AddItem(rule);
    Combo1.setListIndex(0);
    Combo1.setEnabled(false);
    // Set once more now that the geometries are known, because the positions of the group take
    // their first geometry from that list.
    tool.SetGroupSize(2);
    Combo3.setEnabled(false);
    for (const std::string& caption : Mod::BatchCreation::FormatCaptions()) Combo3.AddItem(caption);
    Combo3.setEnabled(true);
    Combo3.setListIndex(1);
    tool.FormatCode = 1;
}

// Copies the working lines into List1. With an unchanged count, just the rows that differ are
// rewritten, which leaves the user's current row alone; otherwise the box is rebuilt.
void BatchCreationTool::showLines() {
    const int current = List1.ListIndex();
    if (List1.ListCount() == static_cast<int>(tool.Lines.size())) {
        for (int i = 0; i < List1.ListCount(); ++i)
            if (List1.List(i) != tool.Lines[static_cast<std::size_t>(i)])
                List1.setList(i, tool.Lines[static_cast<std::size_t>(i)]);
        return;
    }
    List1.Clear();
    for (const std::string& line : tool.Lines) List1.AddItem(line);
    // Clear drops the current row, so it is restored by position. With row 4 current and four
    // lines left, the rows run from 0 to 3 and nothing is chosen.
    if (current >= 0 && current < List1.ListCount()) List1.setListIndex(current);
}

void BatchCreationTool::Command1_Click() {
    auto path = chooseFile("Select TextFile to build batch file",
                           "Text and Batch Files (*.txt; *.spc)|*.txt;*.spc|All Files (*.*)|*.*|");
    if (!path) return;
    // The box shows the bare name, while the reading below uses the whole path, since the file may
    // lie in another folder.
    const std::string name = Mod::Trim(platform::nameOf(*path));
    Text1(0).setText(name);
    // Yes opens the editor and then asks again: a second Yes returns to the first question, No
    // goes on to the reading. Cancel at either question leaves the working lines as they were,
    // though the box already shows the new name.
    for (;;) {
        const int answer = vb::MsgBox(
            "Do you want to open this file in Notepad for editing before using it? (file: " + name + ")",
            vb::vbYesNoCancel, kTitle);
        if (answer == vb::vbCancel) return;
        if (answer == vb::vbNo) break;
        Mod::OpenInNotepad(*path);
        const int again = vb::MsgBox("Pausing until you are ready ... Do you want to check the file again?",
                                     vb::vbYesNoCancel, kTitle);
        if (again == vb::vbCancel) return;
        if (again == vb::vbNo) break;
    }
    readTextFile(*path);
}

// The names are appended, so several text files can be read one after another into one list. A
// file that can't be read adds nothing.
void BatchCreationTool::readTextFile(const std::string& path) {
    if (auto lines = platform::readLines(platform::resolveCase(path)))
        tool.Lines.insert(tool.Lines.end(), lines->begin(), lines->end());
    showLines();
    // The window goes back from writing to reading: the new lines have not been through Associate,
    // so the save name and the SaveAs button are hidden until GeoFiles is clicked again.
    Label1(0).setCaption("TextFile to read:");
    Label1(2).setVisible(false);
    Command4.setVisible(false);
}

void BatchCreationTool::Combo2_Click() {
    std::int16_t size = tool.GroupSize;
    // A text that is no valid size leaves the group as it was, without a message; the message
    // belongs to the Enter key in Combo2_KeyPress.
    if (!Mod::BatchCreation::ParseGroupSize(Combo2.Text(), size)) return;
    tool.SetGroupSize(size);
    showLines();
}

// Accepts a typed group size on Enter. Typing 7 with the list at 1 to 4 adds "7" as row 4 and
// chooses it, which raises Combo2_Click and sets the size. Typing 0 brings the message and puts
// the size in force back into the box.
void BatchCreationTool::Combo2_KeyPress(int& key) {
    if (key != 13) return;
    // A zeroed key is taken as handled, so Enter has no further effect in the box.
    key = 0;
    std::int16_t size = tool.GroupSize;
    if (!Mod::BatchCreation::ParseGroupSize(Combo2.Text(), size)) {
        vb::MsgBox("Please give a group size from 1 to 32767", vb::vbOKOnly, kTitle);
        Combo2.setText(std::to_string(tool.GroupSize));
        return;
    }
    // A size the list holds already is chosen there; only a new one joins the list.
    const std::string item = std::to_string(size);
    bool listed = false;
    for (int i = 0; i < Combo2.ListCount(); ++i) listed = listed || Combo2.List(i) == item;
    if (!listed) Combo2.AddItem(item);
    for (int i = 0; i < Combo2.ListCount(); ++i)
        if (Combo2.List(i) == item) {
            Combo2.setListIndex(i);
            break;
        }
    // The same index as before raises nothing; the size applies all the same.
    if (tool.GroupSize != size) Combo2_Click();
}

void BatchCreationTool::List2_Click() {
    // Changing the selection further down can raise this same click again; the disabled box marks
    // that case. closing_ does so for clicks that arrive while the message below is open.
    if (!List2.Enabled() || closing_) return;
    if (tool.Lines.empty()) {
        // Set before the message box, since events can still come in while it waits.
        closing_ = true;
        vb::MsgBox("Please give some datafile names to this tool (using the TextFile box above).  "
                   "We cannot do without!");
        Unload();
        return;
    }
    List2.setEnabled(false);
    // The preview needs a structure and a current line, so the first of each is taken when the
    // user has chosen none.
    if (List3.ListIndex() < 0 && List3.ListCount() > 0) List3.setListIndex(0);
    if (List1.ListIndex() < 0 && List1.ListCount() > 0) List1.setListIndex(0);
    std::vector<bool> selected;
    for (int k = 0; k < List2.ListCount(); ++k) selected.push_back(List2.Selected(k));
    // One flag for each geometry row goes in, and one comes back saying whether that row may stay
    // selected. The loop below clears the rows that were turned down, so the box agrees with tool.
    const std::vector<bool> kept = tool.Preview(selected);
    for (int k = 0; k < List2.ListCount(); ++k)
        if (!kept[static_cast<std::size_t>(k)] && List2.Selected(k)) List2.setSelected(k, false);
    showLines();
    List2.setEnabled(true);
}

void BatchCreationTool::Label2_Click(int index) {
    std::vector<bool> selected;
    for (int k = 0; k < List3.ListCount(); ++k) selected.push_back(List3.Selected(k));
    // A click on whichever heading first takes over the structure selected in List3; the GeoFiles
    // heading, index 1, then goes on to associate with it.
    tool.ChooseStructure(selected);
    if (index != 1) return;
    const std::string name = tool.Associate(Text1(0).Text(), Mod::FilePath);
    showLines();
    // From here the text box holds the name to write instead of the file read, and its label
    // changes with it.
    Text1(0).setText(name);
    Label1(0).setCaption("TextFile to write:");
    Label1(2).setCaption("Save Batch File as: " + name);
    Label1(2).setVisible(true);
    Command4.setVisible(true);
}

void BatchCreationTool::Text1_KeyPress(int& key) {
    if (key != 13) return;
    key = 0;
    std::string label;
    // EnterName gives back the text for the box and fills label with the name for the save line,
    // so the two may differ.
    Text1(0).setText(Mod::BatchCreation::EnterName(Text1(0).Text(), label));
    Label1(2).setCaption("Save Batch File as: " + label);
    Label1(2).setVisible(true);
}

// Writes the working lines into the data directory. Command4_Click reads the result as a message
// box answer.
int BatchCreationTool::WriteBatchFile(const std::string& BatFName) {
    return Mod::BatchCreation::WriteBatchFile(tool.Lines, BatFName, Mod::FilePath);
}

void BatchCreationTool::Command4_Click() {
    // Preview lines are not yet an association; they must be settled through Label2_Click before
    // they can go into a file.
    if (tool.HasPreviewLines()) {
        vb::MsgBox("Please click GeoFiles to associate before saving", vb::vbOKOnly, kTitle);
        return;
    }
    for (;;) {
        auto path = chooseFile("Store diplayed batch file", "Batch Files (*.spc)|*.spc|All Files (*.*)|*.*|");
        if (!path) return;
        // The folder of the chosen path is dropped: WriteBatchFile puts the file into the data
        // directory.
        const std::string name = Mod::BatchCreation::SaveName(platform::nameOf(*path));
        tool.BatchFileName = name;
        Text1(0).setText(name);
        const int result = WriteBatchFile(name);
        // 1 is the OK answer and 6 is Yes, so the save is finished; Cancel gives up. No goes round
        // the loop to choose another name, and an unexpected value does the same after its
        // message.
        if (result == 1 || result == 6 || result == vb::vbCancel) return;
        if (result != vb::vbNo) vb::MsgBox("Code error, BatchCreationTool");
    }
}

void BatchCreationTool::List1_Key(int& key) {
    key = 0;
    const int next = tool.RemoveLine(List1.ListIndex());
    showLines();
    // showLines restores the old position after a removal; the row RemoveLine names then takes its
    // place, if there is one.
    if (next >= 0 && next < List1.ListCount()) List1.setListIndex(next);
}
