#pragma once
// AddFoil: the composition and thickness of one foil of the geometry being edited (the ERD
// range foil, the detector dead layer, the beam foil or a PIXE detector filter), with a
// calculator between nm, TFU and ug/cm2 and the molecule data base. It edits a copy; "Accept"
// writes the copy back into the foil and into the opener's list and thickness box.

#include <array>
#include <cstdint>
#include <string>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/geometry/foil_dialog.hpp"
#include "frontend/structure/structure_record.hpp"

namespace GeometryWindows {

// Opens the dialog in a mode (addfoiltag 2 to 5); refused with the open-dialog message, titled
// title, while a foil dialog is open, which then gets the focus. False when refused.
bool OpenFoilDialog(std::int16_t mode, const std::string& title);

}  // namespace GeometryWindows

struct AddFoilForm : forms::Form {
    forms::ControlArray<forms::Frame> Frame1{*this, "Frame1"};
    forms::ControlArray<forms::ComboBox> Combo1;
    forms::ControlArray<forms::TextBox> Text1;
    forms::Label Label1{*this, "Label1"};
    forms::TextBox Text2{*this, "Text2"};
    forms::ControlArray<forms::Label> Label2{*this, "Label2"};
    forms::ControlArray<forms::TextBox> Text3{*this, "Text3"};
    forms::Label Label4{*this, "Label4"};
    forms::CommandButton SelectButt{*this, "SelectButt"};
    forms::ComboBox Combo2{*this, "Combo2", 2};
    forms::Label Label3{*this, "Label3"};
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommandButton cancelbutt{*this, "cancelbutt"};
    forms::CommandButton Donebutt{*this, "Donebutt"};
    forms::CommandButton quitbutt{*this, "quitbutt"};

    AddFoilForm();

    // Takes Text2 as a formula; false when it does not parse or the density question was
    // answered Cancel.
    bool ChangeText2();
    void FillSlots();
    void Donebutt_Click();
    void quitbutt_Click();
    // An edit typed since the dialog opened, not yet accepted into the foil.
    bool HasUnsavedEdits() const { return mode_ != 0 && edited_; }

    // The window's state, for its opener and tests.
    std::int16_t mode() const { return mode_; }
    const Mod::SMolRec& composition() const { return comp_; }
    Mod::HeldUnit held() const { return held_; }

  private:
    void Form_Load();
    void Form_Unload();
    void giveUp();
    void calculate(int box);
    void Text3_KeyPress(int box, int& key);
    void Text2_KeyPress(int& key);
    void Label1_Click();
    void Label2_Click(int index);
    void setHeld(Mod::HeldUnit held);
    void Text1_DblClick(int index);
    void SelectButt_Click();
    void showDataBase(bool on);
    void Command1_Click();
    void setQuiet(forms::TextBox& box, const std::string& text);
    void selectSlot(int slot, const std::string& name, bool appendToAll);
    void markUnsaved();

    forms::Container* nextParent_ = nullptr;
    std::int16_t mode_ = 0;
    std::string savedMarker_;
    Mod::SMolRec comp_;
    double thickness_ = 0;
    bool typing_ = false;
    bool edited_ = false;
    Mod::HeldUnit held_ = Mod::HeldUnit::TFU;
};
