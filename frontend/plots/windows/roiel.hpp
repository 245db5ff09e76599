#pragma once
// The elemental-profile regions-of-interest window "Regions of Interest (Profiles)": per RoI
// an On tick box, first and last depth boxes and the amount of each of twelve shown profiles;
// "R", "C", "I", "RS", "Help", a scroll bar over the profile columns and Edit > Copy. The
// amounts come from ElemRoIText4Change.

#include <string>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/plots/depth_rois.hpp"

struct ROIel : forms::Form {
    forms::ControlArray<forms::CommandButton> Command1{*this, "Command1"};
    forms::ControlArray<forms::Label> Label4{*this, "Label4"};
    forms::ControlArray<forms::Label> Label5{*this, "Label5"};
    forms::ControlArray<forms::TextBox> Text4{*this, "Text4"};
    forms::ControlArray<forms::CheckBox> Check3{*this, "Check3"};
    forms::ControlArray<forms::CheckBox> Check1{*this, "Check1"};
    forms::HScrollBar HScroll1{*this, "HScroll1"};

    ROIel();

    // The export: the header line of the shown profiles' file names (the window shows itself
    // unless its open flag is set), the second header line of their titles, and the rows of
    // the ticked RoIs. Each sets the current sample first (the values excepted).
    std::string GetRoIelTitle(int& sample);
    std::string GetRoIelTitle2(int& sample);
    std::string GetRoIelValues(int& sample);
    // The box the next plot click fills is painted yellow, the others white.
    void paintNextBound(int box);

  private:
    void Form_Load();
    void Text4Change(int index);
    void Command1_Click(int index);
    void mnuCopy_Click();
    void pull();
    void push();

    Mod::ElemRoITable table_;
};

// The elemental-profile plot's RoI menu: the window in its normal state.
void ShowROIel();
