#pragma once
// The fit regions-of-interest window "Regions of Interest (Fit)": per RoI an On tick box,
// first and last bound boxes and twelve value cells, the pile-up, invert and clear buttons
// and a scroll bar over the columns; Edit > Copy puts the table on the clipboard. The counts
// come from RoIfitText4Change; this window shows them.

#include <optional>
#include <string>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/plots/roi_fit.hpp"

struct ROIfit : forms::Form {
    forms::Label Label6{*this, "Label6"};
    forms::ControlArray<forms::Label> Label4{*this, "Label4"};
    forms::ControlArray<forms::Label> Label5{*this, "Label5"};
    forms::ControlArray<forms::TextBox> Text4{*this, "Text4"};
    forms::ControlArray<forms::CheckBox> Check3{*this, "Check3"};
    forms::ControlArray<forms::CheckBox> Check1{*this, "Check1"};
    forms::CommandButton Command2{*this, "Command2"};
    forms::CommandButton Command3{*this, "Command3"};
    forms::CommandButton Command4{*this, "Command4"};
    forms::HScrollBar HScroll1{*this, "HScroll1"};

    // While true the recompute takes over the typed bound; false while the load sets boxes.
    bool BoxInputActive = false;

    ROIfit();

    // The header row; a closed window is first shown with its scroll bar at RoIoffset.
    std::string GetRoIfitTitle(int& RoIoffset);
    // The rows of the ticked RoIs; NoLineFeed non-zero leaves out the line feeds.
    std::string GetRoIfitValues(int& NoLineFeed);
    // Recomputes RoI Index / 2 (Index a bound box 0 to 11).
    void Text4Change(int Index);

    // A left click on a fit plot at a channel (none when the plot has no scale yet): the
    // yellow box moves on and takes the channel, its RoI is ticked and recomputed.
    void PlotClick(std::optional<int> channel);

  private:
    void Form_Load();
    void Command2_Click();
    void HScroll1_Change();
    void Text4_DblClick(int index);
    void mnuCopy_Click();
    void paintNextBound(int box);
    void pileupCaption(bool longTips);
    // The controls into the table the recompute works on, and back.
    void pull();
    void push();

    Mod::RoIfitTable table_;
    // The window was not open when the header row was asked for.
    bool openedForTitle_ = false;
    friend std::string GetRoIfitTitle(int& RoIoffset);
};

// The fit plots' RoI menus and commands: show the window in its normal state.
void ShowROIfit();
// The export as other windows call it (the window loads first when it is not open).
std::string GetRoIfitTitle(int& RoIoffset);
std::string GetRoIfitValues(int& NoLineFeed);
