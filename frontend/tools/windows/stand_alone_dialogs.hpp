#pragma once
// DLG_Open_Spec ("Select Spectrum file") and DLG_Close_Spec ("Close Spectrum File:"): the
// spectra viewer's stand-alone spectra are opened from a data file with its format code and
// charge, and closed one at a time; the viewer is redrawn after either.

#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"

struct DLG_Open_Spec : forms::Form {
    forms::Label Label2{*this, "Label2"};
    forms::FileListBox File1{*this, "File1"};
    forms::Label Label5{*this, "Label5"};
    forms::TextBox Text1{*this, "Text1"};
    forms::Label Label4{*this, "Label4"};
    forms::Label Label3{*this, "Label3"};
    forms::Label Label6{*this, "Label6"};
    forms::ComboBox Combo1{*this, "Combo1"};
    forms::Label Label7{*this, "Label7"};
    forms::TextBox Text2{*this, "Text2"};
    forms::Label Label8{*this, "Label8"};
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommandButton Command2{*this, "Command2"};

    DLG_Open_Spec();
    void Form_Load();
    // OK, and the double click on a file.
    void Command1_Click();
    void Combo1_Change();
};

struct DLG_Close_Spec : forms::Form {
    forms::Label Label1{*this, "Label1"};
    forms::ListBox List1{*this, "List1"};
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommandButton Command2{*this, "Command2"};

    DLG_Close_Spec();
    void Command1_Click();
};

namespace ToolsWindows {

// The spectra viewer's File > "&Open" and File > "&Close Spectrum...".
void ShowOpenSpec();
void ShowCloseSpec();

}  // namespace ToolsWindows
