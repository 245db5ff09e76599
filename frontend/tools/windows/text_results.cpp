// The results viewer: the current sample's report one line per entry, its layout and font,
// the clipboard copies, printing, the profile copies and the command panel.

#include <algorithm>
#include <exception>
#include <vector>

#include "frontend/forms/picture.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/file_helpers.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/window_place.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/events.hpp"
#include "frontend/tools/charge_tables.hpp"
#include "frontend/tools/geometry_transfer.hpp"
#include "frontend/tools/results_commands.hpp"
#include "frontend/tools/results_report.hpp"
#include "frontend/tools/results_viewer.hpp"
#include "frontend/tools/structure_table.hpp"
#include "frontend/tools/totals_tables.hpp"
#include <algorithm>

#include "frontend/tools/windows/tools_windows.hpp"

namespace {

namespace TR = Mod::TextResults;

Mod::WindowRectRec& place() {
    return Mod::WindowRect(Mod::Win::TextResults);
}

void placeLabel(forms::Label& l, const std::string& caption, float left, float top, float width,
                const std::string& tip = "") {
    l.setCaption(caption);
    l.Move(left, top, width, 225);
    if (!tip.empty()) l.setToolTipText(tip);
}

}  // namespace

TextResults::TextResults() : Form("TextResults", true) {
    setCaption("QVR Results");
    Move(0, 0, 7000, 8000);
    List1.setFontName("Arial");
    List1.Move(0, 0, 6780, 5925);

    // Frame1: refresh, done, the list's font and border, the report in the editor.
    for (forms::Frame* f : {&Frame1, &Frame2, &Frame3}) f->setCaption("");
    Frame1.Move(0, 5940, 1900, 1080);
    Command1.setCaption("Refresh");
    Command1.Move(60, 150, 860, 360);
    Command2.setCaption("Done");
    Command2.Move(60, 600, 860, 360);
    Label5.add(1);
    Label5.add(2);
    placeLabel(Label5(1), "f", 1000, 150, 240,
               "Click to toggle font between Courier, Arial, and Arial Narrow");
    placeLabel(Label5(2), "p", 1330, 150, 240,
               "Click to increase the number of points in the font size; right-click to decrease "
               "(inactive with Courier!)");
    placeLabel(Label2, "Border", 1000, 450, 860,
               "Click to increase, right click to decrease this border size");
    placeLabel(Label3, "Show res", 1000, 750, 860, "Display result file *.res in Notepad");

    // Frame2: the tables of the report.
    Frame2.Move(1940, 5940, 640, 1080);
    label5Frame_ = &Frame2;
    Label5.add(0);
    label5Frame_ = nullptr;
    placeLabel(Label5(0), "C", 100, 200, 200,
               "Put all collected and fitted charges on the clipboard;  (right click) do same for "
               "all selections in qvr.ord");
    placeLabel(Label6, "E", 360, 200, 200,
               "Put all collected and fitted charges and the energies on the clipboard;  (right "
               "click) do same for all selections in qvr.ord");
    placeLabel(Label7, "S", 100, 600, 200,
               "Reads current structure file, with fitted file,  onto the clipboard (right click to "
               "update file with fit)");
    placeLabel(Label8, "T", 360, 600, 200,
               "Reads Totals per logical element onto the clipboard (right click to read all *.RES "
               "files selected by QVR.ORD)");

    // Frame3: the profile copies and the write-back commands.
    Frame3.Move(2620, 5940, 4160, 1080);
    static const char* const kCommands[] = {
        "Edit profile file", "Copy gains and offsets to geometry files",
        "Use charge to adjust solid angles in geo files",
        "Copy fitted charge(s) to associated charge(s)", "Copy MS poly coeffs to geometry  files"};
    // A narrow face keeps the five commands within the frame's width, one a line, in the
    // smallest size that still reads.
    for (int i = 0; i < 5; ++i) {
        forms::Label& l = Label1.add(i);
        l.setFontName("Arial Narrow");
        l.setFontSize(8);
        // From the frame's top edge on, so that the last line's descenders stay above the
        // frame's bottom border.
        placeLabel(l, kCommands[i], 60, 30 + 195.0f * i, 3460);
        l.setHeight(195);
    }
    placeLabel(Label9.add(0), ">>bs", 3580, 120, 520, "Copy QVR.PRF to bs.PRF");
    placeLabel(Label9.add(1), "bs>>", 3580, 420, 520, "Copy bs.PRF to QVR.PRF");
    placeLabel(Label10, "Q", 3580, 720, 300);
    Label1(4).setToolTipText(TR::PolyToolTip(Label10.Caption()));
    Label10.Click = [this] { Label10_Click(); };
    placeLabel(Label4, "^C copies selected lines to clipboard", 90, 7020, 4000);

    forms::Menu& file = menu("mnuFile", "&File");
    file.add("mnuprint", "&Print").Click = [this] { mnuprint_Click(); };
    file.add("mnuCopy", "&Copy *.res to clipboard").Click = [this] { mnuCopy_Click(); };
    file.add("mnuCopyLine", "Copy &Line to clipboard", "Ctrl+C").Click = [this] {
        mnuCopyLine_Click();
    };
    menu("mnuwindow", "&Window").setWindowList(true);

    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Unload(); };
    Label2.MouseDown = [this](int button, int, float, float) { Label2_MouseDown(button); };
    Label3.Click = [this] { Label3_Click(); };
    for (int i : {0, 1, 2})
        Label5(i).MouseDown = [this, i](int button, int, float, float) { Label5_MouseDown(i, button); };
    Label6.MouseDown = [](int button, int, float, float) { TR::ChargesMouseDown(true, button); };
    Label8.MouseDown = [](int button, int, float, float) { TR::TotalsMouseDown(button); };
    Label7.MouseDown = [this](int button, int, float, float) { Label7_MouseDown(button); };
    for (int i : {0, 1}) Label9(i).Click = [this, i] { Label9_Click(i); };
    for (int i = 0; i < 5; ++i)
        Label1(i).MouseDown = [i](int button, int shift, float, float) {
            TR::Label1_MouseDown(i, button, shift);
        };
    List1.Click = [this] { List1_Click(); };
    List1.KeyPress = [this](int& key) { List1_KeyPress(key); };
    Resize = [this] { Form_Resize(); };
    Load = [this] { Form_Load(); };
    QueryUnload = [this](int&, int) { RunWindows::storePlace(*this, place(), true); };
}

void TextResults::Form_Load() {
    suspended_ = true;
    Move(12000, 200, 7000, 8000);
    RunWindows::applyPlace(*this, place(), true);
    suspended_ = false;
    place().Open = true;
    // The geometry writer asks before it overwrites a file: the state "Q" shows.
    Mod::geoEditor().setCheckFile(true);
    ListBorder = TR::kListBorder;
    FrameBorder = TR::kFrameBorder;
    Form_Resize();
    setFontToolTip();
    loading_ = true;
    Command1_Click();
    loading_ = false;
}

void TextResults::Command1_Click() {
    const std::string name = Mod::ReportFileName();
    setCaption(Caption().substr(0, 11) + " - " + name);
    const std::string batch = Mod::FilePath + "\n" + Mod::BatchName;
    if (!Mod::FileExists(name, -1)) {
        // Another sample of the same batch keeps the lines shown; after a change of batch or
        // folder the old batch's report is no report of this one, and a write-back command
        // must not act on its line.
        if (batch != listBatch_) {
            List1.Clear();
            TR::SelectedLine.clear();
            listBatch_ = batch;
        }
        return;
    }
    listBatch_ = batch;
    if (!loading_) Show();
    List1.Clear();
    std::vector<std::string> lines;
    const Mod::ReportRead read = Mod::ReadReportFile(name, lines);
    for (const std::string& line : lines) List1.AddItem(line);
    if (read == Mod::ReportRead::Failed) {
        vb::MsgBox("Unexpected error ", vb::vbExclamation, "TextResults.Command1");
        return;
    }
    if (TR::LastListIndex >= 0 && TR::LastListIndex < List1.ListCount())
        List1.setListIndex(TR::LastListIndex);
}

void TextResults::Form_Resize() {
    if (suspended_ || resizing_) return;
    resizing_ = true;
    try {
        const TR::Layout l = TR::LayoutFor(Width(), Height(), ListBorder, FrameBorder, place());
        if (l.apply) {
            // A border beyond the window leaves no room for the list.
            if (l.listHeight <= 0 || l.listWidth <= 0) throw std::range_error("list size");
            List1.setWidth(l.listWidth);
            // The list ends above the frames, so that its last line and scroll bar show.
            List1.setHeight(std::min(l.listHeight, l.framesTop - 15));
            for (forms::Frame* f : {&Frame1, &Frame2, &Frame3}) f->setTop(l.framesTop);
            Label4.setTop(l.hintTop);
        }
    } catch (const std::exception&) {
        setWidth(6615);
        setHeight(6980);
    }
    resizing_ = false;
}

void TextResults::Label2_MouseDown(int button) {
    const int step = button == 1 ? -100 : 100;
    ListBorder += step;
    FrameBorder += step;
    Form_Resize();
}

void TextResults::setFontToolTip() {
    List1.setToolTipText(TR::FontToolTip(List1.Font().Name, List1.Font().Size));
}

void TextResults::Label5_MouseDown(int index, int button) {
    if (index == 0) {
        TR::ChargesMouseDown(false, button);
        return;
    }
    const forms::FontSpec before = List1.Font();
    if (index == 1 && button == 1) List1.setFontName(TR::NextFontName(before.Name));
    if (index == 2 && button == 1) List1.setFontSize(TR::LargerFontSize(before.Size));
    if (index == 2 && button == 2) List1.setFontSize(TR::SmallerFontSize(before.Size));
    // As with "C", the press ends with a text on the clipboard: the new tool tip after a
    // change, an empty text after a press that changed nothing.
    std::string tip;
    if (List1.Font() != before) {
        setFontToolTip();
        Label2_MouseDown(2);
        Label2_MouseDown(1);
        tip = List1.ToolTipText();
    }
    vb::clipboard().clear();
    vb::clipboard().setText(tip);
}

void TextResults::List1_Click() {
    // The list is disabled while its selection is set here, so that no second pass runs.
    if (List1.ListCount() == 0 || !List1.Enabled()) return;
    List1.setEnabled(false);
    TR::SelectedLine = List1.Text();
    int index = List1.ListIndex();
    if (index < 0) index = 0;
    if (index > List1.ListCount() - 1) index = List1.ListCount() - 1;
    for (int i = 0; i < List1.ListCount(); ++i) List1.setSelected(i, false);
    List1.setSelected(index, true);
    List1.setEnabled(true);
    TR::LastListIndex = static_cast<std::int16_t>(index);
}

void TextResults::List1_KeyPress(int& keyAscii) {
    if (keyAscii != 3) return;
    std::vector<std::string> selected;
    for (int i = 0; i < List1.ListCount(); ++i)
        if (List1.Selected(i)) selected.push_back(List1.List(i));
    vb::clipboard().clear();
    vb::clipboard().setText(TR::SelectedLinesTable(selected));
}

void TextResults::mnuCopy_Click() {
    std::vector<std::string> lines;
    for (int i = 0; i < List1.ListCount(); ++i) lines.push_back(List1.List(i));
    vb::clipboard().clear();
    vb::clipboard().setText(TR::WholeReportText(lines));
}

void TextResults::mnuCopyLine_Click() {
    vb::clipboard().clear();
    vb::clipboard().setText(List1.Text());
}

void TextResults::mnuprint_Click() {
    try {
        CommonDialog1.CancelError = true;
        CommonDialog1.ShowPrinter();
        for (int i = 0; i < List1.ListCount(); ++i) forms::Printer().Print(List1.List(i));
        forms::Printer().EndDoc();
        return;
    } catch (const forms::VbError& e) {
        // A cancelled printer dialog prints nothing.
        if (e.Number() == forms::errCancel) return;
    } catch (const std::exception&) {
    }
    vb::MsgBox("Printer error:  probably no printer defined", vb::vbOKOnly,
               "TextResults.mnuprint_Click");
    Unload();
}

void TextResults::Label3_Click() {
    Mod::OpenInNotepad(Mod::ReportFileName());
}

void TextResults::Label9_Click(int index) {
    std::int16_t length = 0, sample = 0, code = 0;
    const std::string own = Mod::SamplePRFname(length, sample);
    const std::string working = "qvr.prf";
    bool ask = false;
    if (index == 0)
        Mod::CopyFiles(own, working, ask, code);
    else
        Mod::CopyFiles(working, own, ask, code);
}

void TextResults::Label10_Click() {
    Label10.setCaption(Label10.Caption() == "Q" ? "NQ" : "Q");
    Label1(4).setToolTipText(TR::PolyToolTip(Label10.Caption()));
    Mod::geoEditor().setCheckFile(Label10.Caption() == "Q");
}

void TextResults::Label7_MouseDown(int button) {
    // Busy while the report is read and the structure written; back on every path.
    Label7.setFontBold(true);
    Label7.setFontItalic(true);
    Label7.setBackColor(vb::RGB(255, 0, 0));
    Show();
    vb::DoEvents();
    try {
        TR::StructureMouseDown(button);
    } catch (...) {
        Label7.setFontItalic(false);
        Label7.setBackColor(vb::RGB(255, 255, 255));
        throw;
    }
    Label7.setFontItalic(false);
    Label7.setBackColor(vb::RGB(255, 255, 255));
}
