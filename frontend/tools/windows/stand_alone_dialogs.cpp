// The open and close dialogs of the viewer's stand-alone spectra.

#include "frontend/tools/windows/stand_alone_dialogs.hpp"

#include "frontend/geometry/data_formats.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/tools/stand_alone_spectra.hpp"

// Lets the user open a data file as a stand-alone spectrum and close such spectra again. Each
// constructor places the controls and connects the handlers, and each load refills the lists from
// Mod. OK passes the selection to Mod::OpenStandAloneSpectrum or Mod::CloseStandAloneSpectrum; on
// success a loaded Plotspectra window is updated and the dialog unloads, while a false result
// keeps it open.
DLG_Open_Spec::DLG_Open_Spec() : Form("DLG_Open_Spec", /*mdiChild=*/true) {
    setCaption("Select Spectrum file");
    Label2.setCaption("Select File:");
    Label2.Move(120, 120, 3000, 255);
    File1.Move(120, 400, 3000, 3480);
    File1.setPattern("*");
    Label5.setCaption("Filter:");
    Label5.Move(3300, 400, 1000, 255);
    Text1.setText("*");
    Text1.Move(3300, 680, 3360, 315);
    Label4.setCaption("Directory:");
    Label4.Move(3300, 1100, 1000, 255);
    Label3.setWordWrap(true);
    Label3.Move(3300, 1380, 3360, 700);
    Label6.setCaption("Data File Format");
    Label6.Move(3300, 2160, 3360, 255);
    Combo1.Move(3300, 2440, 3360, 315);
    Label7.setCaption("Charge");
    Label7.Move(3300, 2920, 700, 255);
    Text2.setText("10.0");
    Text2.Move(4050, 2880, 1200, 315);
    Label8.setCaption("uC");
    Label8.Move(5340, 2920, 400, 255);
    // No default button: Enter belongs to the filter box.
    Command1.setCaption("OK");
    Command1.Move(3300, 3480, 1275, 400);
    Command2.setCaption("Cancel");
    Command2.Move(4785, 3480, 1275, 400);
    Move(0, 0, 6930, 4500);

    Load = [this] { Form_Load(); };
    // The filter reaches the file list only on Enter (key code 13); text typed without it changes
    // nothing in the list.
    Text1.KeyPress = [this](int& key) {
        if (key == 13) File1.setPattern(Text1.Text());
    };
    Combo1.Change = [this] { Combo1_Change(); };
    Command1.Click = [this] { Command1_Click(); };
    File1.DblClick = [this] { Command1_Click(); };
    Command2.Click = [this] { Unload(); };
}

// The charge row starts hidden and Combo1_Change decides its visibility from the format. The combo
// box is cleared before filling, so loading again does not repeat the captions.
void DLG_Open_Spec::Form_Load() {
    for (forms::Control* c : {static_cast<forms::Control*>(&Label7), static_cast<forms::Control*>(&Text2),
                              static_cast<forms::Control*>(&Label8)})
        c->setVisible(false);
    Label3.setCaption(Mod::FilePath);
    Label3.setToolTipText(Mod::FilePath);
    File1.setPath(Mod::FilePath);
    Combo1.Clear();
    for (const char* caption : Mod::DataFormatCaptions) Combo1.AddItem(caption);
    const int code = Mod::StoredDataFormat();
    if (code < 0) {
        Combo1.AddItem(Mod::UnrecognisedFormatItem(code));
        // The added item is selected by position: after 36 captions it would have index 36, and OK
        // passes that index on, not the negative stored code.
        Combo1.setListIndex(Combo1.ListCount() - 1);
    } else {
        // A stored code above the list names no item: the first is taken.
        Combo1.setListIndex(code < Combo1.ListCount() ? code : 0);
    }
}

void DLG_Open_Spec::Combo1_Change() {
    const bool shown = Mod::ChargeBoxShown(Combo1.ListIndex());
    for (forms::Control* c : {static_cast<forms::Control*>(&Label7), static_cast<forms::Control*>(&Text2),
                              static_cast<forms::Control*>(&Label8)})
        c->setVisible(shown);
}

void DLG_Open_Spec::Command1_Click() {
    // The charge text is passed for every format, even while its box is hidden; it is 10.0 unless
    // edited.
    if (!Mod::OpenStandAloneSpectrum(File1.FileName(), Combo1.ListIndex(), Text2.Text())) return;
    if (forms::isLoaded<Plotspectra>()) forms::the<Plotspectra>().Check4_Click();
    Unload();
}

DLG_Close_Spec::DLG_Close_Spec() : Form("DLG_Close_Spec", /*mdiChild=*/true) {
    setCaption("Close Spectrum File:");
    Label1.setCaption("Select File:");
    Label1.Move(120, 120, 3600, 255);
    List1.Move(120, 400, 3600, 1950);
    Command1.setCaption("OK");
    Command1.setDefault(true);
    Command1.Move(1020, 2460, 1275, 400);
    Command2.setCaption("Close");
    Command2.Move(2445, 2460, 1275, 400);
    Move(0, 0, 3990, 3360);
    Load = [this] {
        List1.Clear();
        for (const std::string& e : Mod::StandAloneEntries()) List1.AddItem(e);
    };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Unload(); };
}

void DLG_Close_Spec::Command1_Click() {
    // With LastOpened negative, OK only closes the dialog, as the Close button does.
    if (Mod::LastOpened < 0) {
        Unload();
        return;
    }
    // The index refers to the entries as listed at load. Unloading after each success means the
    // next closing starts from a freshly filled list, not from outdated positions.
    if (!Mod::CloseStandAloneSpectrum(List1.ListIndex())) return;
    if (forms::isLoaded<Plotspectra>()) forms::the<Plotspectra>().Command10_Click();
    Unload();
}

namespace ToolsWindows {

void ShowOpenSpec() {
    forms::the<DLG_Open_Spec>().Show();
}

void ShowCloseSpec() {
    forms::the<DLG_Close_Spec>().Show();
}

}  // namespace ToolsWindows
