#pragma once
// The window "Simulation": the depth profile the engine simulates in repeat mode, with its
// layer and logical-element lists, the fields of the selected layer in their units, the run
// switch and Simulate, the profile-file buttons and the navigation commands. It drives the
// hand-shake window Simulate2, which it loads hidden and unloads with itself, and is the
// Simulation window that Simulate2 reports to (its status label and the engine's task id).
//
// The class is SimulationForm because the window's logic lives in the namespace Simulation;
// the form's name is "Simulation".

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/dialogs.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/simulation/hand_shake.hpp"

namespace SimulationWindows {

// The main window's "SimTool": shows the Simulation window (loading it first).
void ShowSimulation();

}  // namespace SimulationWindows

struct SimulationForm : forms::Form, Simulation::SimulationLink {
    forms::Frame Frame1{*this, "Frame1"};
    forms::ListBox List1{Frame1, "List1", false, 0, 1};
    forms::Frame Frame3{*this, "Frame3"};
    forms::Frame Frame2{*this, "Frame2"};
    forms::ListBox List2{Frame2, "List2", false, 0, 1};
    forms::ControlArray<forms::Label> Label1{*this, "Label1"};
    forms::ControlArray<forms::TextBox> Text1{*this, "Text1"};
    forms::ControlArray<forms::ComboBox> Combo1{
        *this, "Combo1", [](forms::Container& c, const std::string& n) {
            return std::make_unique<forms::ComboBox>(c, n, 2);
        }};
    forms::Label Label2{*this, "Label2"};
    forms::Label Label4{*this, "Label4"};
    forms::ControlArray<forms::CommandButton> Command1{*this, "Command1"};
    forms::ControlArray<forms::CommandButton> Command3{*this, "Command3"};
    forms::ControlArray<forms::CommandButton> Command4{*this, "Command4"};
    forms::ControlArray<forms::CommandButton> Command5{*this, "Command5"};
    forms::ControlArray<forms::CommandButton> Command6{*this, "Command6"};
    forms::ControlArray<forms::CommandButton> Command2{*this, "Command2"};
    forms::CommandButton Command7{*this, "Command7"};
    forms::CommandButton Command8{*this, "Command8"};
    forms::Label Label3{*this, "Label3"};
    forms::CommonDialog CommonDialog1{*this, "CommonDialog1"};

    // The back colour of the action buttons in the active state.
    static constexpr forms::Color kActionColor = forms::RGB(255, 128, 128);
    // The back colour of the thickness, composition and roughness boxes in the active state,
    // and of a box whose text was refused.
    static constexpr forms::Color kEntryActiveColor = forms::RGB(255, 192, 128);
    static constexpr forms::Color kRefusedColor = forms::RGB(255, 0, 0);

    SimulationForm();
    ~SimulationForm() override;

    // What the hand-shake window reads and sets.
    std::string Label2Caption() const override { return Label2.Caption(); }
    void setLabel2Caption(const std::string& caption) override { Label2.setCaption(caption); }
    std::int32_t QVRprocNumber() const override { return QVRprocNumber_; }
    void setQVRprocNumber(std::int32_t id) override { QVRprocNumber_ = id; }
    void comeToFront() override;

    // Selects the layer (List1) or logical element (List2) at the position, taken modulo the
    // lines of the list (handed back), and refreshes everything that shows it.
    void SelList1(int& position);
    void SelList2(int& position);
    void SetFileNames();
    void FillElementList();
    void FillLayerList();
    void ShowElementStep();
    // With a negative unit: the unit field's label shows (-1 for none); else sets the label.
    void UnitLabel(int field, int& unit);
    int FieldDecimals(int field, std::int16_t decimals);
    void RefreshField(int field);
    // Whether an entry of box `index` is a number (the composition box: one number an item).
    static bool EntryIsNumbers(int index, const std::string& text);
    // The back colour box `index` has in the window's run state.
    forms::Color EntryColor(int index);
    // The selected layer shown again.
    void SelList1Again();
    // Mode -1 the previous unit, 1 unit 0, any other the next; recomputes and shows the field.
    void ThicknessType(int field, int mode);

    // 0 Simulate, 1 Help, 2 Exit, 3 nothing (the run switch acts on mouse down), 4 Reload,
    // 5 Undo.
    void Command3_Click(int index);
    // The run switch (index 3): Stop, Go, Cont.
    void Command3_MouseDown(int index, int button, int shift, float x, float y);
    // 0..3 navigation, 4 "S" (profile, tables and structure plot), 5 "C" (default profile).
    void Command6_Click(int index);
    // 0 and 1 read the sample's profile and qvr.prf, 2 opens one, 3 and 4 copy, 5 saves as.
    void Command1_Click(int index);

    void mnuPrevLay_Click();
    void mnuNextLay_Click();
    void mnuPrevLE_Click();
    void mnuNextLE_Click();
    void mnuReloadSTR_Click();
    void mnuUndo_Click();

    // Stepping and links (simulation_stepping.cpp). 0 and 1 step the checked layers'
    // thicknesses or the checked elements' amounts in them, 2 and 3 are the fix switches.
    void Command4_Click(int index);
    // 0 delete, 1 add, 2 and 3 the above switch, 4 to 7 the step directions.
    void Command5_Click(int index);
    // Invert (0, 2) or clear (1, 3) the checks of the layers (0, 1) or elements (2, 3).
    void Command2_Click(int index);
    // The thickness (0), element (1) and group (2) link lists.
    void Combo1_Click(int index);
    // "^C": the copy-checked mode on or off.
    void Command7_Click();
    // "SJ" splits with the left button and joins with the right one, on mouse down.
    void Command8_MouseDown(int button, int shift, float x, float y);
    void Command8_Click() {}
    std::string AddDelCaption(int which) const;
    std::string AddDelTip(int which) const;
    // A copy of layer p inserted below it; the upper of the two stays selected.
    void CopyLayer(int p);
    // Removes layer p and selects the layer that took its place, or the one above it.
    void DeleteLayer(int p, bool above);
    void Text1_KeyPress(int index, int& keyAscii);
    void Label1_MouseDown(int index, int button, int shift, float x, float y);
    void Label3_Click();
    void Label4_Click();
    void List1_Click();
    void List2_Click();
    void mnuSigFigsMore_Click();
    void mnuSigFigsLess_Click();
    void mnuMoreSpaces_Click();
    void mnuLessSpaces_Click();
    void mnuSetDefaultTextbox_Click();
    bool CopyChecked() const { return copyChecked_; }
    bool Above() const { return above_; }

    const std::string& SimulatedFile() const { return simulatedFile_; }
    const std::string& SampleFile() const { return sampleFile_; }
    const std::string& OtherFile() const { return otherFile_; }

  private:
    void buildSteppingControls();
    void buildToolsMenu();
    // The 1-based numbers of the checked lines.
    static std::vector<int> checkedLines(const forms::ListBox& list);
    void setAddDelButtons();
    void reselectLayer();
    // The fields recomputed after layers were added or removed.
    void refreshFields();
    // Checks or unchecks line i of a list without its click handler, the highlight kept.
    static void setCheck(forms::ListBox& list, int i, bool checked);
    void Form_Load();
    void Form_Unload();
    // Writes the profile, the structure-plot table twice and refreshes the structure plot;
    // simulate ends with the raw display, else with the unit shown before. False when the
    // profile could not be written.
    bool PlotTableSequence(bool simulate);
    void showField(int field);
    void step(forms::ListBox& list, int by, bool layers);
    // Shows a profile-file dialog; the chosen path, empty after Cancel or an error.
    std::string profileDialog(bool save);

    std::int32_t QVRprocNumber_ = 0;
    std::string simulatedFile_;
    std::string sampleFile_;
    std::string otherFile_;
    bool copyChecked_ = false;
    bool above_ = false;
};
