#pragma once
// The spectra plot's regions-of-interest window "Regions of Interest (Spectra)": per RoI an
// On tick box and first and last bound boxes, and six value columns (the associations'
// spectra from the scroll bar's value on, then File Math and Poly Fit); "R" recomputes every
// ticked RoI and Edit > Copy puts the table on the clipboard. The counts come from
// RoIsText4Change; this window shows them.

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/plots/spectrum_rois.hpp"

struct ROIs : forms::Form {
    forms::CommandButton Command1{*this, "Command1"};
    forms::ControlArray<forms::Label> Label4{*this, "Label4"};
    forms::ControlArray<forms::CheckBox> Check3{*this, "Check3"};
    forms::ControlArray<forms::TextBox> Text4{*this, "Text4"};
    forms::ControlArray<forms::Label> Label5{*this, "Label5"};
    forms::HScrollBar HScroll1{*this, "HScroll1"};
    forms::ControlArray<forms::CheckBox> Check1{*this, "Check1"};  // hidden: recompute RoI r

    ROIs();

    // Takes the number in bound box `box` (0 to 11) and recomputes RoI box / 2.
    void Text4Change(int box);
    // Runs the On-box handler of every ticked RoI.
    void RoIrefresh();
    // The cells of RoI r over the bounds its boxes show now, nothing stored.
    void Recount(int r);

  private:
    void Form_Load();
    void Text4_DblClick(int index);
    void mnuCopy_Click();
    void paintNextBound(int box);
    void pull();
    void push();

    Mod::RoIsTable table_;
};

// The spectra plot's Tools > "&ROIs": shows the window.
void ShowROIs();
// After a sample is shown: the window again when its open flag was set.
void ShowROIsAgain();
// Text4Change(2r) of every ticked RoI while the window is loaded (after a curve changed).
void RecomputeTickedROIs();
