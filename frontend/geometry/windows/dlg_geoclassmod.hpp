#pragma once
// DLG_GeoClassMod ("Select Geometry files for Class Modification"): one change applied to a
// chosen class of geometry files. Modify sets one field through the main editor, one file per
// tick of a 250 ms timer; Append, Delete and Replace rewrite one text line in each file.
// Opened by the main window's " GeoClassMod" label (GeometryWindows::ShowClassMod).

#include <string>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/forms/timer.hpp"

namespace GeometryWindows {
// Shows the dialog modeless.
void ShowClassMod();
}  // namespace GeometryWindows

struct DLG_GeoClassModForm : forms::Form {
    forms::Label Label2{*this, "Label2"};
    forms::FileListBox File1{*this, "File1"};
    forms::Label Label1{*this, "Label1"};
    forms::ListBox List1{*this, "List1"};
    forms::Label Label4{*this, "Label4"};
    forms::Label Label3{*this, "Label3"};
    forms::Label Label5{*this, "Label5"};
    forms::TextBox Text1{*this, "Text1"};
    forms::Label Label9{*this, "Label9"};
    forms::ControlArray<forms::Label> Label7{*this, "Label7"};
    forms::ComboBox Combo2{*this, "Combo2", 0};
    forms::ControlArray<forms::TextBox> Text2{*this, "Text2"};
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommandButton Command3{*this, "Command3"};
    forms::CommandButton Command2{*this, "Command2"};
    forms::Label Label10{*this, "Label10"};
    forms::Label Label8{*this, "Label8"};
    forms::Label Label11{*this, "Label11"};
    forms::ListBox List2{*this, "List2"};
    forms::Label Label12{*this, "Label12"};
    forms::Timer Timer1{*this, "Timer1"};

    bool ShiftDown = false, CtrlDown = false, AnchorSet = false;
    std::string AnchorIndex;
    bool FromHasHash = false, FromHasExp = false;

    DLG_GeoClassModForm();

    void Text2_KeyPress(int index, int& key);
    void Command1_Click();
    void Command3_Click();
    void Timer1_Timer();
    void File1_Click();
    void Label9_Click();
    void Label7_Click(int index);
    void Label10_Click();
    // The main editor's box of the field chosen in Combo2 (null when none is chosen).
    forms::TextBox* fieldBox();

  private:
    void Form_Load();
    void Form_Unload();
    void buildLayout();
    void SetRunCaption(const std::string& word);
    bool MatchesValue(const std::string& value, std::string& current);
    void copyValue();
    void lineSequence();
    // The unsaved-geometry question before the editor is closed; false: the user cancelled.
    bool editorMayClose();
    void setMainList(bool on);

    bool lineRunning_ = false;
    bool cancelRequested_ = false;
};
