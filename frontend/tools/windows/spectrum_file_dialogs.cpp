// The null-spectrum and fit-file dialogs: layout, entries and OK.

#include "frontend/tools/windows/spectrum_file_dialogs.hpp"

#include "frontend/platform/files.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/run/new_sim_batch.hpp"
#include "frontend/tools/spectrum_dialogs.hpp"
#include "frontend/tools/spectrum_writer.hpp"

// Builds and runs two dialogs that write a spectrum file in one of nine formats. The shared
// constructor lays out the controls both use; each derived constructor adds its caption and hooks
// up the load and OK handlers. OK gives the name and a function producing the lines to
// Mod::SaveSpectrumFile, and the dialog unloads only when the outcome is Written. The
// null-spectrum dialog can also be driven by code through a hook.
SpectrumFileDialog::SpectrumFileDialog(const char* name, bool fit) : Form(name, /*mdiChild=*/true) {
    Label1.setCaption("Select File:");
    Label1.Move(120, 120, 2520, 255);
    File1.Move(120, 400, 2520, 2580);
    File1.setPattern("*");
    Label2.setCaption("Name");
    Label2.Move(120, 3120, 600, 255);
    Text1.setText("");
    Text1.Move(720, 3080, 1920, 315);
    Frame1.setCaption("File Format");
    Frame1.Move(2820, 120, 3240, 3275);
    for (int i = 0; i < 9; ++i) {
        forms::OptionButton& o = Option1.add(i);
        o.setCaption(Mod::DialogFormatCaptions[static_cast<std::size_t>(i)]);
        o.Move(150, 300 + 320.0f * static_cast<float>(i), 3000, 285);
    }
    bottom_ = 3560;
    // The extra 720 twips make room for the fit label at 3560 and its combo box at 3840 to 4155:
    // the buttons then start at 4280 and the form is 5240 high.
    if (fit) bottom_ += 720;
    Command1.setCaption("OK");
    Command1.setDefault(true);
    Command1.Move(3300, bottom_, 1275, 400);
    Command2.setCaption("Cancel");
    Command2.Move(4785, bottom_, 1275, 400);
    Move(0, 0, 6330, bottom_ + 960);
    File1.Click = [this] { Text1.setText(File1.FileName()); };
    Command2.Click = [this] { Unload(); };
}

int SpectrumFileDialog::FormatCode() const {
    for (int i = 0; i < 9; ++i)
        if (Option1(i).Value()) return i;
    // With no option chosen the result is 0, the same code as the first format.
    return 0;
}

void SpectrumFileDialog::loadEntries() {
    // A working directory removed meanwhile leaves the list empty; the name can still be typed.
    const std::string here = platform::currentDirectory();
    if (platform::directoryExists(here)) File1.setPath(here);
    Option1(0).setValue(true);
}

DLG_AddNullSpec::DLG_AddNullSpec() : SpectrumFileDialog("DLG_AddNullSpec", false) {
    setCaption("Add Null Spectrum of type:");
    // Format 2 cannot be picked here, though the fit-file dialog leaves it enabled.
    Option1(2).setEnabled(false);
    Load = [this] { loadEntries(); };
    Command1.Click = [this] { Command1_Click(); };
}

void DLG_AddNullSpec::Command1_Click() {
    const std::string name = Text1.Text();
    const int code = FormatCode();
    const Mod::SaveOutcome done = Mod::SaveSpectrumFile(name, Visible(), [code] {
        return Mod::DialogSpectrumLines(code, Mod::DialogWriter::NullSpectrum, {});
    });
    // Any other outcome leaves the dialog open with its entries, and the sample gets no spectrum.
    if (done != Mod::SaveOutcome::Written) return;
    Mod::AddNullSpectrumToSample(name);
    Unload();
}

DLG_SaveFitFile::DLG_SaveFitFile() : SpectrumFileDialog("DLG_SaveFitFile", true) {
    setCaption("Save Fit File:");
    Label3.setCaption("Fit File to Save:");
    Label3.Move(120, 3560, 2520, 255);
    Combo1.Move(120, 3840, 5940, 315);
    Load = [this] {
        loadEntries();
        Combo1.Clear();
        for (const std::string& e : Mod::FitFileEntries()) Combo1.AddItem(e);
        if (Combo1.ListCount() > 0) Combo1.setListIndex(0);
    };
    Command1.Click = [this] { Command1_Click(); };
}

void DLG_SaveFitFile::Command1_Click() {
    const int code = FormatCode();
    // The list position is what identifies the spectrum, so FitFileValues has to number spectra in
    // the order FitFileEntries lists them.
    const int k = Combo1.ListIndex();
    const Mod::SaveOutcome done = Mod::SaveSpectrumFile(Text1.Text(), true, [code, k] {
        return Mod::DialogSpectrumLines(code, Mod::DialogWriter::FitFile, Mod::FitFileValues(k));
    });
    if (done == Mod::SaveOutcome::Written) Unload();
}

namespace ToolsWindows {

void ShowAddNullSpec() {
    forms::the<DLG_AddNullSpec>().Show();
}

void ShowSaveFitFile() {
    forms::the<DLG_SaveFitFile>().Show();
}

void InstallNullSpectrumDialog() {
    Mod::AddNullSpecOK = [](const std::string& name, int option) {
        DLG_AddNullSpec& d = forms::the<DLG_AddNullSpec>();
        d.Text1.setText(name);
        // Set after the name, and to be kept after loading: loadEntries chooses option 0, so a
        // load running later would discard this choice.
        d.Option1(option).setValue(true);
        d.Command1_Click();
    };
}

}  // namespace ToolsWindows
