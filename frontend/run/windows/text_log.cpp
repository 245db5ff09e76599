// The current sample's log, one list line per log line.

#include <exception>

#include "frontend/forms/picture.hpp"
#include "frontend/run/console_text.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/run/windows/window_place.hpp"
#include "frontend/runtime/clipboard.hpp"

// Only places the controls and wires the handlers; the log is first read when Load runs.
TextLog::TextLog() : Form("TextLog", true) {
    setCaption("QVR Log");
    Move(0, 0, 6180, 6615);
    List1.Move(0, 0, 6060, 5370);
    Command1.setCaption("Refresh");
    Command2.setCaption("Done");
    Command1.Move(600, 5475, 1500, 375);
    Command2.Move(3600, 5475, 1500, 375);
    forms::Menu& file = menu("mnuFile", "&File");
    file.add("mnuPrint", "&Print").Click = [this] { mnuPrint_Click(); };
    file.add("mnuCopy", "&Copy").Click = [this] { mnuCopy_Click(); };
    menu("mnuWindow", "&Window").setWindowList(true);
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Unload(); };
    Resize = [this] { Form_Resize(); };
    // Besides the position and size, storePlace clears the record's Open flag, which Load sets
    // again.
    QueryUnload = [this](int&, int) {
        RunWindows::storePlace(*this, Mod::WindowRect(Mod::Win::TextLog), true);
    };
    Load = [this] {
        // The default size comes first because applyPlace skips stored zeros: a stored Height of 0
        // leaves 6615. Form_Resize must follow applyPlace so that the list fits the final size.
        setHeight(6615);
        setWidth(6180);
        RunWindows::applyPlace(*this, Mod::WindowRect(Mod::Win::TextLog), true);
        Mod::WindowRect(Mod::Win::TextLog).Open = true;
        Form_Resize();
        Command1_Click();
    };
}

// Reads the log again on request. A missing log leaves the caption and the old lines standing and
// shows the box; with another failure the list takes whatever lines were read, and then the box
// appears.
void TextLog::Command1_Click() {
    const std::string name = Mod::SampleLogName();
    std::vector<std::string> lines;
    const Mod::LogRead result = Mod::ReadSampleLog(name, lines);
    if (result != Mod::LogRead::Missing) {
        // The first seven characters are "QVR Log", so a new name replaces the old one instead of
        // being added behind it.
        setCaption(Caption().substr(0, 7) + " - " + name);
        List1.Clear();
        for (const std::string& line : lines) List1.AddItem(line);
    }
    if (result != Mod::LogRead::Read) vb::MsgBox("Error with log file", vb::vbExclamation);
}

void TextLog::SampleChanged() {
    const std::string name = Mod::SampleLogName();
    std::vector<std::string> lines;
    const Mod::LogRead result = Mod::ReadSampleLog(name, lines);
    // The window names the log of the sample shown now and never keeps another sample's
    // lines. A sample the engine has not run yet has no log: that is no error of the file,
    // so the list is empty and no box stops the change.
    setCaption(Caption().substr(0, 7) + " - " + name);
    List1.Clear();
    for (const std::string& line : lines) List1.AddItem(line);
    if (result == Mod::LogRead::TooLarge) vb::MsgBox("Error with log file", vb::vbExclamation);
}

void TextLog::Form_Resize() {
    // The offsets repeat the constructor's layout: 6180 - 120 = 6060 wide, 6615 - 1245 = 5370
    // high, buttons at 6615 - 1140 = 5475. The limits keep the list's size positive in a very
    // small window.
    if (Width() > 200) List1.setWidth(Width() - 120);
    if (Height() > 1500) {
        List1.setHeight(Height() - 1245);
        Command1.setTop(Height() - 1140);
        Command2.setTop(Height() - 1140);
    }
}

void TextLog::mnuCopy_Click() {
    std::string text;
    // The line feed stands before each line, so lines a and b give "\na\nb" and an empty list
    // gives empty text.
    for (int i = 0; i < List1.ListCount(); ++i) text += "\n" + List1.List(i);
    // In the memory clipboard setText leaves a picture in place, so clearing first is what removes
    // it.
    vb::clipboard().clear();
    vb::clipboard().setText(text);
}

void TextLog::mnuPrint_Click() {
    try {
        forms::CommonDialog dialog;
        // Makes a cancelled dialog arrive as a VbError, which the handler below tells from real
        // printer errors by its number.
        dialog.CancelError = true;
        dialog.ShowPrinter();
        for (int i = 0; i < List1.ListCount(); ++i) forms::Printer().Print(List1.List(i));
        forms::Printer().EndDoc();
    } catch (const forms::VbError& e) {
        // A cancelled printer dialog prints nothing.
        if (e.Number() == forms::errCancel) return;
        vb::MsgBox("Printer error:  probably no printer defined", vb::vbOKOnly,
                   "textresults.mnuprint_Click");
    } catch (const std::exception&) {
        vb::MsgBox("Printer error:  probably no printer defined", vb::vbOKOnly,
                   "textresults.mnuprint_Click");
    }
}

namespace RunWindows {

void ShowTextLog() {
    forms::the<TextLog>().Show();
}

}  // namespace RunWindows
