#pragma once
// The periodic-table picker and its isotope window, the target isotopes window and the
// element-selection structure editor.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"

struct PeriodicTableForm : forms::Form {
    forms::ControlArray<forms::CheckBox> Check1{*this, "Check1"};
    forms::ControlArray<forms::CommandButton> Command6{*this, "Command6"};
    forms::Label Label3{*this, "Label3"};
    forms::Label Label1{*this, "Label1"};
    forms::ControlArray<forms::Label> Label2{*this, "Label2"};
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommandButton Command2{*this, "Command2"};

    PeriodicTableForm();
    void Form_Load();
    void Check1_MouseDown(int index, int button);
    void Check1_MouseMove(int index);
    void Command6_Click(int index);
    void Command1_Click();  // OK
    void Command2_Click();  // Cancel
    bool elementPicking() const;
    // The element-picking layout of the logical element editor's "Add Element".
    void ElementPickingLayout();
    std::array<std::string, 5> buttons() const;
    // The particle on button 0..4: its name, or the no-particle caption for an empty name.
    void showParticle(int button, const std::string& name);
    std::string particleOn(int button) const;

  private:
    void setChecked(int box, bool on);
    void leftClick(int index);
    void update(const std::string& validity);
};

struct Isotope_Form : forms::Form {
    forms::ControlArray<forms::Label> Label1{*this, "Label1"};
    forms::ControlArray<forms::TextBox> Text1{*this, "Text1"};
    forms::Label MassLabel{*this, "Label2"};
    forms::Label DensityLabel{*this, "Label3"};
    forms::ControlArray<forms::OptionButton> Option1{*this, "Option1"};
    forms::Label AverageLabel{*this, "Label6"};
    forms::Label IsotopeHeading{*this, "Label7"};
    forms::Label AbundanceHeading{*this, "Label8"};
    forms::ControlArray<forms::Label> Label4{*this, "Label4"};
    forms::ControlArray<forms::Label> Label5{*this, "Label5"};
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommandButton Command2{*this, "Command2"};

    Isotope_Form();
    void Form_Load();
    void Option1_Click(int index);
    void Form_Unload(int& cancel);
};

struct Target_Isotopes : forms::Form {
    forms::Label Label1{*this, "Label1"};
    forms::CheckBox Check2{*this, "Check2"};
    forms::Label Label6{*this, "Label6"};
    forms::Label Label7{*this, "Label7"};
    forms::Label Label2{*this, "Label2"};
    forms::Label Label3{*this, "Label3"};
    forms::ControlArray<forms::CheckBox> Check1{*this, "Check1"};
    forms::ControlArray<forms::Label> Label4{*this, "Label4"};
    forms::ControlArray<forms::Label> Label5{*this, "Label5"};
    forms::CommandButton Command1{*this, "Command1"};

    Target_Isotopes();
    void Form_Load();
    void Check1_Click(int index);
    void Check2_Click();

  private:
    static void setQuietly(forms::CheckBox& box, bool on);
};

struct Structure1 : forms::Form {
    forms::ControlArray<forms::CheckBox> Check1{*this, "Check1"};
    forms::Label Label2{*this, "Label2"};
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommandButton Command2{*this, "Command2"};
    forms::CommandButton Command6{*this, "Command6"};
    forms::CommandButton Command7{*this, "Command7"};
    forms::Frame Frame1{*this, "Frame1"};
    forms::Label Label1{Frame1, "Label1"};
    forms::ComboBox Combo1{Frame1, "Combo1", 2};
    forms::CommandButton Command3{Frame1, "Command3"};
    forms::CommandButton Command4{Frame1, "Command4"};
    forms::CommandButton Command5{Frame1, "Command5"};
    forms::Frame Frame7{*this, "Frame7"};
    forms::Label Label3{Frame7, "Label3"};
    forms::ComboBox Combo2{Frame7, "Combo2", 2};
    forms::Label Label7{Frame7, "Label7"};
    forms::ComboBox Combo3{Frame7, "Combo3", 2};
    forms::Label Label4{Frame7, "Label4"};
    forms::TextBox Text1{Frame7, "Text1"};
    forms::Label Label5{Frame7, "Label5"};
    forms::TextBox Text2{Frame7, "Text2"};
    forms::Label Label6{Frame7, "Label6"};
    forms::TextBox Text3{Frame7, "Text3"};
    forms::Frame Frame3{Frame7, "Frame3"};
    forms::Frame Frame2{Frame7, "Frame2"};

  private:
    forms::Container* nextParent_ = nullptr;

  public:
    forms::ControlArray<forms::TextBox> Text4;
    forms::CheckBox Check3{*this, "Check3"};

    bool SkipCheckClick = false;
    bool andquit = false;

    Structure1();
    void Form_Load();
    void Check1_Click(int index);
    void Check1_MouseDown(int index, int button);
    void Combo2_Click();
    void Combo3_Click();
    void Command1_Click();  // Matrix Restrictions
    void Command2_Click();  // Close
    void Command3_Click();  // New Molecule
    void Command4_Click();  // Edit Molecule
    void Command5_Click();  // Delete Molecule
    void Command6_Click();  // Save
    void mnuFileOPen_Click();
    void mnuSave_Click();
    void mnuSaveStruct_Click();
    // The editor's own structure-file writer (the hidden Check3's click).
    void Check3_Click();
    void Form_Unload(int& cancel);
    // Save under the structure's own name, its replacing already agreed to (the question at
    // a change of batch): true when the structure was written.
    bool SaveEdits();

  private:
    bool replaceAgreed_ = false;
    void layOut();
    void refreshCaption();
    void rangeBoxes(bool cylinder);
};

namespace Mod {
class ElementPickerLink;
// The table's buttons re-drawn for the state and its caption set; validity may become
// " INVALID".
void UpdateParticleButtons(int button, const std::string& name, int state, std::string& validity);
// The chosen particle on the table's current button, the state rules applied.
void SetParticleButton(const std::string& name);
}  // namespace Mod

namespace StructureWindows {

// The periodic table as the logical element editor's element picker.
Mod::ElementPickerLink& tablePicker();

// The windows the element-selection editor opens that land with their own work; empty ones
// leave their buttons without effect.
struct SelectionCompanions {
    std::function<void()> showAddMolecule;
    std::function<void()> showEditMolecule;
    std::function<void()> showStructure2;       // loaded with its list and range boxes filled
    std::function<void(const std::string&)> addStructure2Entry;
    std::function<void(const std::string&)> removeStructure2Entry;
    std::function<void(const std::array<std::string, 4>&)> setStructure2Ranges;
    std::function<void()> unloadStructure2;
    std::function<void()> unloadMoleculeEditors;
    std::function<void()> showStrFiles;  // DLG_StrFiles
    std::function<void()> unloadPolyCoefs;
    std::function<void()> unloadGeometry2;
};
SelectionCompanions& selectionCompanions();

// "Add/&Replace Structure": the editor shown, then its File > Open.
void ReplaceStructure();
void ShowStructure1();

}  // namespace StructureWindows
