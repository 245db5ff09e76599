#pragma once
// The molecule data base editors (AddMolecule, EditMolecule: twins that differ in what
// "Accept" does, their titles, limits and precision) and the matrix restrictions window.

#include <string>
#include <vector>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/dialogs.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/structure/compound_base.hpp"

struct MoleculeEditorForm : forms::Form {
  protected:
    forms::Container* nextParent_ = nullptr;

  public:
    forms::ControlArray<forms::Frame> Frame1{*this, "Frame1"};
    forms::ControlArray<forms::ComboBox> Combo1;
    forms::ControlArray<forms::TextBox> Text1;
    forms::ControlArray<forms::TextBox> Text4;
    forms::Label Label1{*this, "Label1"};
    forms::Label NameLabel{*this, "Label2"};
    forms::TextBox Text2{*this, "Text2"};
    forms::Label MassLabel{*this, "Label3"};
    forms::Label AtomLabel{*this, "Label4"};
    forms::Label UnitLabel{*this, "Label5"};
    forms::ControlArray<forms::TextBox> Text3{*this, "Text3"};
    forms::Label PickLabel{*this, "Label6"};
    forms::ComboBox Combo2{*this, "Combo2", 2};
    forms::CommandButton SelectButt{*this, "SelectButt"};
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommandButton AddButt{*this, "AddButt"};
    forms::CommandButton Donebutt{*this, "Donebutt"};
    forms::CommandButton cancelbutt{*this, "cancelbutt"};
    forms::CommandButton quitbutt{*this, "quitbutt"};
    forms::CommandButton Command2{*this, "Command2"};

    MoleculeEditorForm(const char* name, bool edit);
    void Form_Load();
    void UpdateDensities(int mode);
    void DeleteRow(int k);
    void SelectButt_Click();
    void Command1_Click();  // Select
    void AddButt_Click();
    void Donebutt_Click();
    std::vector<Mod::CompoundBase::Row> rows() const;

  protected:
    // The data-base row below the buttons, shown by "Pick from Data Base": the window grows
    // to hold it, and shrinks to hide it.
    void showPick(bool open);
    bool edit_;
    // The titles of the twins.
    std::string errorTitle() const { return edit_ ? "Error" : "AddMolecule.AddButt Error"; }
    void setQuietly(forms::TextBox& box, const std::string& text);
    void clearRow(int k);
};

struct AddMolecule : MoleculeEditorForm {
    AddMolecule() : MoleculeEditorForm("AddMolecule", false) {}
};
struct EditMolecule : MoleculeEditorForm {
    EditMolecule() : MoleculeEditorForm("EditMolecule", true) {}
};

// Structure2, the restrictions of one LEtable entry at a time and the roughness models.
struct Structure2 : forms::Form {
  private:
    forms::Container* nextParent_ = nullptr;

  public:
    forms::Label MaterialLabel{*this, "Label1"};
    forms::ComboBox Combo1{*this, "Combo1", 2};
    forms::ControlArray<forms::CheckBox> Check1{*this, "Check1"};
    forms::TextBox Text6{*this, "Text6"};
    forms::Shape Shape1{*this, "Shape1"};
    forms::Frame DepthFrame{*this, "Frame1"};
    forms::Frame ConcFrame{*this, "Frame2"};
    forms::Frame ThickFrame{*this, "Frame3"};
    forms::Frame AtomFrame{*this, "Frame4"};
    forms::Frame MassFrame{*this, "Frame5"};
    forms::Frame RoughFrame{*this, "Frame6"};
    forms::ControlArray<forms::TextBox> Text1;
    forms::ControlArray<forms::Label> Label2;
    forms::ControlArray<forms::TextBox> Text2;
    forms::ControlArray<forms::Label> Label3;
    forms::ControlArray<forms::CheckBox> Check2{RoughFrame, "Check2"};
    forms::Label Label10{RoughFrame, "Label10"};
    forms::Label Label11{RoughFrame, "Label11"};
    forms::Label Label12{RoughFrame, "Label12"};
    forms::TextBox Text3{RoughFrame, "Text3"};
    forms::TextBox Text4{RoughFrame, "Text4"};
    forms::TextBox Text5{RoughFrame, "Text5"};
    forms::CheckBox Check3{RoughFrame, "Check3"};
    forms::CheckBox Check4{RoughFrame, "Check4"};
    forms::CheckBox Check5{RoughFrame, "Check5"};
    forms::Label Label9{RoughFrame, "Label9"};
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommonDialog CommonDialog1{*this, "CommonDialog1"};

    Structure2();
    void Form_Load();
    void Combo1_Click();
    void Text1_Change(int index);
    void Text2_Change(int index);
    void Check1_Click(int index);
    void Check2_Click(int index);
    void showDensities();

  private:
    void layOut();
    void setCaption1();
    void formulaShown(bool on);
    void setBoxQuietly(forms::CheckBox& box, bool on);
    void setTextQuietly(forms::TextBox& box, const std::string& text);
};

namespace Mod {
// The entry the matrix restrictions window shows (from 1).
extern std::int16_t MatrixLE;
}  // namespace Mod

namespace StructureWindows {
// The element-selection editor's companions filled with these windows.
void InstallMoleculeWindows();
}  // namespace StructureWindows
