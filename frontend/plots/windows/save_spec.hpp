#pragma once
// Save_Spec ("Save Spectrum in Different Format"): a spectrum of the current sample chosen
// from its data files, rewritten in a single-column data format chosen from the geometry
// editor's list of formats (SaveSpecWrite01 does the writing).

#include <string>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"

struct Save_Spec : forms::Form {
    forms::ControlArray<forms::Label> Label1{*this, "Label1"};
    forms::Label Label2{*this, "Label2"};
    forms::ComboBox Combo1{*this, "Combo1", 2};
    forms::ListBox List1{*this, "List1"};
    forms::ControlArray<forms::CommandButton> Command1{*this, "Command1"};

    Save_Spec();

    // Writes the spectrum selected in List1 in the code selected in Combo1 into FileName.
    void write01(const std::string& FileName);
    // The file the window writes: the selected spectrum's data file.
    const std::string& fileName() const { return fileName_; }

  private:
    void Form_Load();
    void Command1_Click(int index);

    std::string fileName_;
};

// The spectra plot's File > "&Save".
void ShowSave_Spec();
