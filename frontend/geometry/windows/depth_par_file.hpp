#pragma once
// The DEPTH parameter file editor DepthParFile ("DEPTH parameter file"): the file the advanced
// window names, read when the editor opens, edited in thirteen boxes and three choices (the
// solid angle a calculator between the aperture and the distance), written on "Save".

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"

namespace GeometryWindows {
// "Edit/Create" of the advanced window: the named file into MDepthParams.ParFile, then the
// editor shown.
void ShowDepthParFile(const std::string& parFile);
}  // namespace GeometryWindows

struct DepthParFile : forms::Form {
    forms::ControlArray<forms::Label> Label1{*this, "Label1"};
    forms::ControlArray<forms::TextBox> Text1{*this, "Text1"};
    forms::ControlArray<forms::CommandButton> Command2{*this, "Command2"};
    forms::Label Label2{*this, "Label2"};
    forms::ControlArray<forms::CommandButton> Command1{*this, "Command1"};

    DepthParFile();
    // 0 Save, 1 Save As, 2 Open, 3 Cancel.
    void Command1_Click(int index);
    void Command2_Click(int index);
    void Text1_Change(int index);
    // Enter runs the change again; a key that makes no number is refused.
    void Text1_KeyPress(int index, int& key);
    // A value typed or a choice switched since the file was read, not yet saved.
    bool HasUnsavedEdits() const { return edited_; }

  private:
    void Form_Load();
    // A box written by code without its change running.
    void setQuiet(int index, const std::string& text);
    void showArea();
    void showSolidAngle();
    void showHeightLabel();
    bool edited_ = false;
};
