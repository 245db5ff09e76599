#pragma once
// The structure file editor: one structure file as the list of its lines and, one logical
// element (LE) at a time, in text boxes for the molecule, its ranges and density and its
// special layer marks. It edits STRedit, a copy of STRfile, and keeps the structure as it
// opened it.

#include <array>
#include <cstdint>
#include <string>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/dialogs.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/structure/structure_file.hpp"
#include "frontend/structure/structure_record.hpp"

namespace StructureWindows {

// Shows the editor in its normal state with the focus; a closed editor loads on the
// structure STRfile holds.
void ShowStructure4();
// The main window's structure entries and the editor's unloading by the batch procedures.
void InstallStructureLinks();

}  // namespace StructureWindows

struct Structure4 : forms::Form, Mod::StructureLineSource {
  private:
    // The container the next element of a control array is made in.
    forms::Container* nextParent_ = nullptr;

  public:
    forms::ListBox List1{*this, "List1"};
    forms::Frame Frame2{*this, "Frame2"};
    forms::Frame LogElt{*this, "LogElt"};
    forms::Frame Frame3{LogElt, "Frame3"};
    forms::Frame Frame1{LogElt, "Frame1"};
    forms::Frame Density{LogElt, "Density"};
    forms::Frame Frame4{LogElt, "Frame4"};
    forms::ControlArray<forms::TextBox> Text1;
    forms::ControlArray<forms::Label> Label2;
    forms::CommandButton Command2{Frame2, "Command2"};
    forms::TextBox Text3{*this, "Text3"};
    forms::Label Label1{*this, "Label1"};
    forms::ControlArray<forms::TextBox> Text2{Density, "Text2"};
    forms::ControlArray<forms::Label> Label5{Density, "Label5"};
    forms::CommandButton Command5{Density, "Command5"};
    forms::ControlArray<forms::CheckBox> Check1{Frame4, "Check1"};
    forms::ControlArray<forms::Label> Label3{Frame4, "Label3"};
    forms::Label Label4{Frame4, "Label4"};
    forms::TextBox Text6{Frame4, "Text6"};
    forms::Label Label6{*this, "Label6"};
    forms::ControlArray<forms::Label> Label7{*this, "Label7"};
    forms::ControlArray<forms::CommandButton> Command1{*this, "Command1"};
    forms::ControlArray<forms::CommandButton> Command3{*this, "Command3"};
    forms::ControlArray<forms::CommandButton> Command4{*this, "Command4"};
    forms::CommandButton Command6{*this, "Command6"};
    forms::CommonDialog CommonDialog1{*this, "CommonDialog1"};

    std::int16_t LElt = 1;  // the LE shown, from 1
    Mod::StructureRec STRkeep;
    // The structure as opened or last saved: the one the run's other profiles (the samples'
    // own, QVRPRF.ORD) still fit while the editor's changes go into the working profile only.
    Mod::StructureRec runProfilesFit;
    std::array<std::string, 2> InclShapeNames{"SphIncl", "CylIncl"};
    std::string ShownMolText;
    bool PRFfollows = true;
    bool DecimalTyping = false;
    // True while a box the user has left is being taken.
    bool leaving_ = false;

    Structure4();
    ~Structure4() override;

    void Form_Load();
    // False after success, True after an unexpected error.
    bool ReDrawStructure4();
    void DisplayLE(std::int16_t& n);
    void DisplayLE(int n) {
        std::int16_t k = static_cast<std::int16_t>(n);
        DisplayLE(k);
    }
    void MarkStr4Unsaved(bool saved);
    // True while the editor holds a change its file does not: the structure marked unsaved,
    // or a range or density typed into a box and not taken yet.
    bool HasUnsavedEdits();
    // Save: the typed boxes taken, the structure written to its own file and the working
    // profile following it; false when the lines did not read or the file was not written.
    bool SaveEdits() { return save(); }
    void Form_Resize();
    void Form_Unload(int& cancel);

    void Text1_Change(int index);
    void Text1_KeyDown(int index, int& keyCode, int shift);
    void Text2_Change(int index);
    void Text2_KeyPress(int index, int& keyAscii);
    void Text3_Change();
    void Text3_KeyPress(int& keyAscii);
    void Text6_KeyPress(int& keyAscii);
    void Label4_Click();
    void Label6_Click();
    void Command1_Click(int index);
    void Command2_Click();
    void Command3_Click(int index);
    void Command4_Click(int index);
    void Command5_Click();
    void Command6_Click();
    void Check1_Click(int index);
    void Label7_Click(int index);
    void List1_Click();

    // The list as the structure reader takes it.
    int count() const override { return List1.ListCount(); }
    std::string item(int index) const override { return List1.List(index); }

    // Whether the molecule text shown states its density (the density button's question).
    bool IsDensityExplicit(Mod::SMolRec& smol, std::int32_t& code, bool showWarnings);

  private:
    // Save: true when the list was read and the file written.
    bool save();
    void saveAs();
    void check();
    void revert();
    void wireCommands();
    void layOut();
    void loadFileLines();
    // What an accepted key and a taken molecule update.
    void moleculeKeyUpdates();
    void applyMolecule();
    void takeRange(int i, bool leaving = false);
    // A box left (Tab, a click elsewhere, a command) with a value typed: the value is taken
    // as Enter takes it, and the keyboard stays where the user put it.
    void leaveRange(int i);
    bool densityTyped(int i);
    // Enter's work on the density boxes; false when nothing was taken.
    bool takeDensity();
    void leaveDensity(int i);
    // Every box of the LE shown whose typed value is not taken yet, before a command uses
    // the structure.
    void takeTypedBoxes();
    void setNormaliseLabel();
    void windowColours();
    Mod::LogEltRec* shownLE();
    Mod::StructureLineSource* previousLines_ = nullptr;
};
