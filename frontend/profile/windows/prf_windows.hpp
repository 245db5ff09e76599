#pragma once
// The tabular profile editor PRFroughness (the profile's layers or the structure's logical
// elements as a list, the row editor, the change boxes and the save controls), the
// variation-flag source chooser setupQVRprfOrd and the variation matrix editor
// VariationMatrix.

#include <string>
#include <vector>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/profile/ord_editors.hpp"
#include "frontend/profile/prf_table.hpp"

namespace ProfileWindows {

// Shows the editors (loading them on first use) and closes the profile editor without
// saving, as the run set-up window does when its start choice changes.
void ShowPRFroughness();
// The editor on a profile named by its caller (read again when the editor is open already).
void ShowPRFroughnessOn(const std::string& profile);
void ClosePRFroughness();
void ShowSetupPrfOrd();
void ShowVariationMatrix();
// The main window's entries and the results viewer's label.
void InstallProfileLinks();

}  // namespace ProfileWindows

struct PRFroughness : forms::Form {
    forms::Frame Frame3{*this, "Frame3"};
    forms::CommandButton Command1{Frame3, "Command1"};
    forms::ListBox List2{Frame3, "List2"};
    forms::TextBox Text2{Frame3, "Text2"};
    forms::ControlArray<forms::CommandButton> Command4{Frame3, "Command4"};
    forms::ControlArray<forms::CommandButton> Command3{Frame3, "Command3"};
    forms::Frame Frame2{*this, "Frame2"};
    forms::ControlArray<forms::CommandButton> Command8{Frame2, "Command8"};
    forms::ControlArray<forms::CommandButton> Command2{Frame2, "Command2"};
    forms::ControlArray<forms::Frame> Frame1{*this, "Frame1"};
    forms::ControlArray<forms::CommandButton> Command7{*this, "Command7"};
    forms::CheckBox Check1{*this, "Check1"};
    forms::ControlArray<forms::Label> Label1{*this, "Label1"};
    forms::ControlArray<forms::CommandButton> Command6{*this, "Command6"};
    forms::ControlArray<forms::CommandButton> Command5{*this, "Command5"};
    forms::ControlArray<forms::TextBox> Text1{*this, "Text1"};
    forms::ListBox List1{*this, "List1", false, 2};

    bool ShowLayers = false, ShowLEs = false;
    int SelLayCount = 0, FirstSelLay = 0, LayTopIndex = 0;
    std::vector<bool> LaySelected, LESelected;
    int LayListIndex = -1, LEListIndex = -1;
    forms::Color FocusColour = 65455;
    Mod::PrfTable::ChangeModes modes;
    // The profile the reads open; empty: the one the run starts from.
    std::string ProfileName;

    PRFroughness();
    void Form_Load();
    void Command2_Click(int index);
    void Command3_Click(int index);
    void ReadPRF();
    void MouseMoveRebuild();
    void Frame1_MouseMove(int index);
    void rememberSelLay(int index);
    void ShowRowInText2();
    // The counts of layers and logical elements of PRFfile in their labels.
    void showCounts();
    std::string SaveTarget() const;
    void UpdateSaveTips();
    void ShowStructureInfo();
    void SetChangeCaptions();
    void List1_MouseUp(int button);
    void Text2_KeyPress(int& key);
    void NextItem(int step);
    void Command6_Click(int index);
    void Check1_Click();
    void Command5_MouseDown(int index, int button);
    void Command8_MouseDown(int index, int button);
    void List2_Click();
    void Label1_Click(int index);
    void Text1_KeyPress(int index, int& key);
    void Text1_GotFocus(int index);
    bool saveMode() const { return Command5(0).Caption() == "Save"; }
    // Whether PRFfile differs from the profile as loaded or last saved.
    bool HasUnsavedEdits() const;

  private:
    // PRFfile as at load or at the last save, for Cancel.
    Mod::PRFrec kept_;
    bool loaded_ = false;
};

struct setupQVRprfOrd : forms::Form {
    forms::Label Label1{*this, "Label1"};
    forms::Frame Frame1{*this, "Frame1"};
    forms::Label Label2{Frame1, "Label2"};
    forms::CommandButton Command3{*this, "Command3"};
    forms::CommandButton Command2{*this, "Command2"};
    forms::ListBox List1{*this, "List1"};

    setupQVRprfOrd();
    void Form_Load();
    void Refresh();
    void ShowORDmode();
    void ShowORDfile();
    void Label2_Click();
    void Command3_MouseDown(int button);
    void List1_Click();
};

struct VariationMatrix : forms::Form {
    forms::Frame Frame1{*this, "Frame1"};
    forms::ControlArray<forms::CommandButton> Command1{Frame1, "Command1"};
    forms::ControlArray<forms::CommandButton> Command2{Frame1, "Command2"};
    forms::ControlArray<forms::CommandButton> Command3{Frame1, "Command3"};
    forms::CommandButton Command4{Frame1, "Command4"};
    forms::ControlArray<forms::CommandButton> Command6{*this, "Command6"};
    forms::CommandButton Command7{*this, "Command7"};
    forms::ControlArray<forms::CommandButton> Command8{*this, "Command8"};
    forms::ControlArray<forms::CommandButton> Command9{*this, "Command9"};
    forms::CommandButton Command10{*this, "Command10"};
    forms::Frame Frame2{*this, "Frame2"};
    forms::CommandButton Command11{Frame2, "Command11"};
    forms::ControlArray<forms::CommandButton> Command12{Frame2, "Command12"};
    forms::Label Label1{*this, "Label1"};
    forms::Label Label2{*this, "Label2"};
    forms::Label Label3{*this, "Label3"};
    forms::Label Label4{*this, "Label4"};

    Mod::VarMatrix m;

    VariationMatrix();
    void Form_Load();
    void DisplayMatrix();
    void ShowFocus(int k);
    void RefreshWindow();
    void Command1_Click(int k);
    void Command6_Click(int i);
    void Command7_Click();
    void Command11_Click();
    void Command12_Click(int i);
    void Command10_Click();
    void MoveFocus(int dRow, int dCol);
    void KeyPress(int k, int key);
    // Flags changed since they were read or last saved.
    bool HasUnsavedEdits() const { return m.CellFlags != m.LoadedFlags; }
};
