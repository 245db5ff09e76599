#pragma once
// The depth regions-of-interest windows of the best-structure plots, "Regions of Interest
// (Structure, Logical Elements)" (ROIf) and "Regions of Interest (Structure, Real Elements)"
// (ROIfr), one design over two stores: per RoI an On tick box, first and last depth boxes and
// the amounts of six elements; "R", "C", "I", "RS", a scroll bar over the element columns and
// Edit > Copy. The amounts come from StructRoIText4Change.

#include <string>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/plots/depth_rois.hpp"
#include "frontend/run/talvo_ini.hpp"

struct StructRoIWindow : forms::Form {
    forms::ControlArray<forms::CommandButton> Command1{*this, "Command1"};
    forms::ControlArray<forms::Label> Label4{*this, "Label4"};
    forms::ControlArray<forms::Label> Label5{*this, "Label5"};
    forms::ControlArray<forms::TextBox> Text4{*this, "Text4"};
    forms::ControlArray<forms::CheckBox> Check3{*this, "Check3"};
    forms::ControlArray<forms::CheckBox> Check1{*this, "Check1"};
    forms::HScrollBar HScroll1{*this, "HScroll1"};

    // Stores the depth typed in box, orders the pair unless noReorder, recomputes the RoI.
    void Text4Change(int box, bool noReorder);
    // The header row; a window that is not open is first shown with its scroll bar at offset.
    std::string GetRoIfTitle(int& sample, int& offset);
    // The rows of the ticked RoIs, each ended by a line feed and followed by prefix (the last
    // prefix cut off).
    std::string GetRoIfValues(int& sample, const std::string& prefix);
    // The box the next plot click fills is painted yellow, the others white.
    void paintNextBound(int box);

    Mod::StructRoISide side() const { return side_; }

  protected:
    StructRoIWindow(const char* name, Mod::StructRoISide side, const char* designCaption);

  private:
    void Form_Load();
    void Command1_Click(int index);
    void mnuCopy_Click();
    Mod::WindowRectRec& rect() const;
    std::string titlePrefix() const;
    void pull();
    void push();

    Mod::StructRoISide side_;
    Mod::StructRoITable table_;
};

struct ROIf : StructRoIWindow {
    ROIf() : StructRoIWindow("ROIf", Mod::StructRoISide::Logical, "Regions of Interest (Structure, Logical Elements)") {}
};
struct ROIfr : StructRoIWindow {
    ROIfr() : StructRoIWindow("ROIfr", Mod::StructRoISide::Real, "Regions of Interest (Structure, Real Elements)") {}
};

// The best-structure plots' RoI menus: the window in its normal state.
void ShowROIf();
void ShowROIfr();
// The window of a side (loaded hidden on first use).
StructRoIWindow& StructRoIWindowOf(Mod::StructRoISide side);
