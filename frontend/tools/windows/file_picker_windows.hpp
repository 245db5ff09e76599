#pragma once
// The file pickers: DLG_StrFiles (one structure file for the current sample), DLG_GeomFiles
// (geometry files for its geometry list), DLG_ElemFiles (elemental-profile files for the
// profile plot), DLG_DataFitFiles (fit files for the data-and-fit plot) and DLG_SepSpecFiles
// (a spectrum of the sample whose separated spectra the data-and-fit plot reads). None is
// modal: OK delivers the choice, starts the receiver and closes the dialog.

#include <string>
#include <vector>

#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/tools/file_pickers.hpp"

// What the five have in common: the file list, the selection list, the directory and filter
// rows and OK / Cancel.
struct PickerDialog : forms::Form {
    forms::Label Label1{*this, "Label1"};  // "Select File(s):"
    forms::FileListBox File1{*this, "File1"};
    forms::Label Label2{*this, "Label2"};  // "Selected File(s):"
    forms::ListBox List1{*this, "List1"};
    forms::Label Label4{*this, "Label4"};  // "Directory:"
    forms::Label Label3{*this, "Label3"};  // the data directory
    forms::Label Label5{*this, "Label5"};  // "Filter:"
    forms::TextBox Text1{*this, "Text1"};
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommandButton Command2{*this, "Command2"};

    Mod::Pickers::SelectionState Selection;

    // The selection list's entries.
    std::vector<std::string> selected() const;
    // What each entry of the file list hands over (full names, or less the extension).
    std::vector<std::string> handedNames() const;
    // The file list's click: the multi-selection rule.
    void File1_Click();
    // The double-clicked file alone, to the pickers that deliver on a double click.
    void File1_DblClick();
    void File1_KeyDown(int keyCode);
    void File1_KeyUp(int keyCode);
    void Command2_Click() { Unload(); }

  protected:
    PickerDialog(const std::string& name, const std::string& caption, bool multi,
                 bool fullNames, bool filter, bool closeBox);
    // The file list shows folder (the working directory when it is not one).
    void showFolder(const std::string& folder);
    void setSelection(const std::vector<std::string>& names);
    // Hands the names over, starts the receiver and closes (the pickers that deliver files).
    virtual void deliver(const std::vector<std::string>& names) { (void)names; }

  private:
    bool fullNames_;
};

struct DLG_StrFiles : PickerDialog {
    DLG_StrFiles();
    void Command1_Click();

  private:
    void Form_Load();
    void Form_Unload();
};

struct DLG_GeomFiles : PickerDialog {
    DLG_GeomFiles();
    void Command1_Click();

  private:
    void Form_Load();
    void Form_Unload();
};

struct DLG_ElemFiles : PickerDialog {
    DLG_ElemFiles();

  private:
    void Form_Load();
    void deliver(const std::vector<std::string>& names) override;
};

struct DLG_DataFitFiles : PickerDialog {
    DLG_DataFitFiles();

  private:
    void Form_Load();
    void deliver(const std::vector<std::string>& names) override;
};

struct DLG_SepSpecFiles : PickerDialog {
    DLG_SepSpecFiles();
    void Command1_Click();

  private:
    void Form_Load();
};

namespace ToolWindows {

// Shows each picker (loaded afresh when it was closed).
void ShowStrFiles();
void ShowGeomFiles();
void ShowElemFiles();
void ShowDataFitFiles();
void ShowSepSpecFiles();
// Inverts the hidden check box box of the loaded window named form, which runs its click
// procedure; false when no such window is loaded.
bool ToggleHiddenBox(const std::string& form, const std::string& box);

}  // namespace ToolWindows
