#pragma once
// DLG_AddNullSpec ("Add Null Spectrum of type:") and DLG_SaveFitFile ("Save Fit File:"): a
// file list, a name box and the nine format options; the null-spectrum dialog writes an
// all-zero spectrum and adds it to the current sample, the fit-file dialog writes the fitted
// curve of a fit-plot spectrum. Both close after a file is written or on Cancel.

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"

// What the two dialogs share; `fit` adds the choice of the fit-plot spectrum.
struct SpectrumFileDialog : forms::Form {
    forms::Label Label1{*this, "Label1"};
    forms::FileListBox File1{*this, "File1"};
    forms::Label Label2{*this, "Label2"};
    forms::TextBox Text1{*this, "Text1"};
    forms::Frame Frame1{*this, "Frame1"};
    forms::ControlArray<forms::OptionButton> Option1{Frame1, "Option1"};
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommandButton Command2{*this, "Command2"};

    SpectrumFileDialog(const char* name, bool fit);
    // The format code: the index of the chosen option.
    int FormatCode() const;

  protected:
    void loadEntries();
    float bottom_ = 0;  // twips below the shared controls
};

struct DLG_AddNullSpec : SpectrumFileDialog {
    DLG_AddNullSpec();
    // OK; the hidden dialog driven by a new simulation batch replaces "null.txt" unasked.
    void Command1_Click();
};

struct DLG_SaveFitFile : SpectrumFileDialog {
    forms::Label Label3{*this, "Label3"};
    forms::ComboBox Combo1{*this, "Combo1"};

    DLG_SaveFitFile();
    void Command1_Click();
};

namespace ToolsWindows {

// The main window's Spectra > "Add &Null Spectrum".
void ShowAddNullSpec();
// "Save &Fit to File" of the data-and-fit plot and of the PIGE plot.
void ShowSaveFitFile();
// Lets a new simulation batch drive the hidden null-spectrum dialog.
void InstallNullSpectrumDialog();

}  // namespace ToolsWindows
