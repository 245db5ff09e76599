/*
 * Lets the user pick a spectrum of the current sample and a data format and have it written.
 * Form_Load fills both lists from Mod; their positions serve directly as spectrum index and format
 * code, so the order of the entries must not change. "Save" looks the file name up again and hands
 * it with both positions to Mod::SaveSpecWrite01, whose outcome decides whether the window closes.
 */
#include "frontend/plots/windows/save_spec.hpp"

#include <algorithm>

#include "frontend/geometry/data_formats.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/save_spec.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"

namespace {

Mod::WindowRectRec& SaveSpecRect() {
    return Mod::WindowRect(Mod::Win::Save_Spec);
}

// The spectra of the current sample that the viewer holds.
int SampleSpectra() {
    int n = 0;
    // A sample number outside the list counts as having no spectra, so callers need no check of
    // their own.
    if (Mod::CurSample >= 0 && Mod::CurSample < static_cast<int>(Mod::Samples.size()))
        n = Mod::Samples[static_cast<std::size_t>(Mod::CurSample)].NumSpectra;
    // The sample's count may exceed what is held: 8 spectra with 5 entries in SpecView give 5,
    // which keeps the callers' indexing in range.
    return std::clamp(n, 0, static_cast<int>(Mod::SpecView.size()));
}

}  // namespace

Save_Spec::Save_Spec() : Form("Save_Spec", /*mdiChild=*/true) {
    setCaption("Save Spectrum in Different Format");
    Move(0, 0, 6800, 4800);
    // The directory and the file's name may be long: a label shows both ends of what does
    // not fit, and its tool tip the whole.
    for (int i = 0; i < 3; ++i) {
        forms::Label& l = Label1.add(i);
        l.Move(120, 120 + 330 * static_cast<float>(i), 6400, 255);
        l.setElideMiddle(true);
    }
    Label2.Move(120, 1320, 6400, 255);
    Label2.setCaption("Save spectrum in format:");
    Combo1.Move(120, 1600, 6400, 315);
    List1.Move(120, 2040, 6400, 1620);
    const char* captions[3] = {"Save", "Save As", "Cancel"};
    for (int i = 0; i < 3; ++i) {
        forms::CommandButton& b = Command1.add(i);
        b.Move(120 + 1560 * static_cast<float>(i), 3780, 1400, 375);
        b.setCaption(captions[i]);
        b.Click = [this, i] { Command1_Click(i); };
    }
    Load = [this] { Form_Load(); };
    Unloaded = [this](int&) {
        SaveSpecRect().Left = static_cast<std::int32_t>(Left());
        SaveSpecRect().Top = static_cast<std::int32_t>(Top());
        SaveSpecRect().Open = false;
    };
}

void Save_Spec::Form_Load() {
    setWidth(6800);
    setHeight(4800);
    if (SaveSpecRect().Left) setLeft(static_cast<float>(SaveSpecRect().Left));
    if (SaveSpecRect().Top) setTop(static_cast<float>(SaveSpecRect().Top));
    SaveSpecRect().Open = true;
    fileName_.clear();
    Combo1.Clear();
    // A caption's position is its format code, as the preselection below and write01 rely on.
    for (const char* caption : Mod::DataFormatCaptions) Combo1.AddItem(caption);
    List1.Clear();
    const int n = SampleSpectra();
    for (int i = 0; i < n; ++i) List1.AddItem(Mod::SpecView[static_cast<std::size_t>(i)].DataFile);
    Label1(0).setCaption("Directory: " + Mod::FilePath);
    if (n == 0) {
        // Nothing to save: empty lists, and "Save" does nothing.
        Label1(1).setCaption("File to be stored: ");
        Label1(2).setCaption("Current Format: ");
        return;
    }
    const Mod::SpecViewRec& first = Mod::SpecView[0];
    const int code = first.Format;
    // A code without a caption leaves the format unselected; the label further down then shows the
    // number with empty brackets.
    if (code >= 0 && code < Combo1.ListCount()) Combo1.setListIndex(code);
    List1.setListIndex(0);
    fileName_ = first.DataFile;
    Label1(1).setCaption("File to be stored: " + fileName_);
    Label1(2).setCaption("Current Format: " + vb::Str(code) + " (" +
                         (code >= 0 && code < Combo1.ListCount() ? Combo1.List(code) : std::string()) + ")");
}

void Save_Spec::Command1_Click(int index) {
    switch (index) {
        case 0: {
            const int selected = List1.ListIndex();
            // The count is taken afresh, because the sample may have changed since the list was
            // filled; an outdated or absent selection does nothing.
            if (selected < 0 || selected >= SampleSpectra()) return;
            fileName_ = Mod::SpecView[static_cast<std::size_t>(selected)].DataFile;
            write01(fileName_);
            break;
        }
        case 1:
            vb::MsgBox("Not implemented yet", vb::vbOKOnly, "SaveSpec Save As");
            break;
        case 2:
            Unload();
            break;
        default:
            break;
    }
}

void Save_Spec::write01(const std::string& FileName) {
    const Mod::SaveSpecOutcome outcome = Mod::SaveSpecWrite01(FileName, Combo1.ListIndex(), List1.ListIndex());
    // Only this outcome closes the window; after the others it stays open with its selections.
    if (outcome == Mod::SaveSpecOutcome::WrittenNoEditor) Unload();
}

void ShowSave_Spec() {
    Save_Spec& w = forms::the<Save_Spec>();
    w.setWindowState(forms::vbNormal);
    w.Show();
}
