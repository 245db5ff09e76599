#pragma once
// The best-structure plots "QVR plot - Best Structure (logical elements)" (plotstructure)
// and "(Real Elements)" (plotstruct_RealElts): the engine's profile table of the current
// sample, with the range boxes and Apply, shift and zoom buttons, the depth- and
// concentration-unit buttons, Exit, Refresh, "P" and "C", and the depth RoI window ROIf /
// ROIfr. The drawing (GraphUpdate, the RoI rectangles) and the uncertainty profiles are
// reached through the hooks below, empty until their windows' code installs them.

#include <functional>
#include <string>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/picture.hpp"
#include "frontend/plots/best_structure.hpp"
#include "frontend/plots/depth_rois.hpp"
#include "frontend/run/talvo_ini.hpp"

struct BestStructureWindow : forms::Form, Mod::DepthRoIPlotView {
    forms::PictureBox Picture1{*this, "Picture1"};
    forms::ControlArray<forms::Shape> Shape1{Picture1, "Shape1"};
    forms::Frame Frame1{*this, "Frame1"};
    forms::TextBox Text1{Frame1, "Text1"};  // Xmax
    forms::TextBox Text2{Frame1, "Text2"};  // Xmin
    forms::TextBox Text3{Frame1, "Text3"};  // Ymax
    forms::ControlArray<forms::Label> Label5{Frame1, "Label5"};
    forms::CommandButton Command8{Frame1, "Command8"};  // "Apply"
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommandButton Command2{*this, "Command2"};
    forms::CommandButton Command3{*this, "Command3"};
    forms::CommandButton Command4{*this, "Command4"};
    forms::CommandButton Command5{*this, "Command5"};
    forms::CommandButton Command6{*this, "Command6"};
    forms::CommandButton Command7{*this, "Command7"};  // "Exit"
    forms::CommandButton Command9{*this, "Command9"};  // "Refresh"
    forms::ControlArray<forms::CommandButton> Command10{*this, "Command10"};  // unit buttons
    forms::Label Label6{*this, "Label6"};  // "P"
    forms::Label Label9{*this, "Label9"};  // "C"
    forms::Label Label1{*this, "Label1"};
    forms::Label Label2{*this, "Label2"};
    forms::Label Label3{*this, "Label3"};
    forms::Label Label4{*this, "Label4"};
    forms::CheckBox Check1{*this, "Check1"};  // hidden: RoI rectangles
    forms::CheckBox Check2{*this, "Check2"};  // hidden: read, clear, redraw
    forms::CheckBox Check4{*this, "Check4"};  // hidden: clear, redraw, RoI rectangles

    Mod::StructWindowState State;

    // The drawing of the plot, its RoI rectangles and the uncertainty profiles' loading, as
    // their code installs them; empty ones do nothing.
    static std::function<void(BestStructureWindow&)> GraphUpdate;
    static std::function<void(BestStructureWindow&)> ShowRoIShapes;
    static std::function<void(BestStructureWindow&)> LoadMcmc;
    // The window's curve-details window: unloaded with the window.
    static std::function<void(Mod::StructRoISide)> UnloadDetails;
    // The curve-details window, when open, lists the curves of the profile now read.
    static std::function<void(Mod::StructRoISide)> RelistDetails;

    void Form_Load();
    void Command9_Click();  // Refresh
    void Command8_Click();  // Apply
    void Command10_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void Command7_Click();  // Exit
    void Form_Resize();
    void Label6_Click();
    void Label9_MouseDown(int Button, int Shift, float X, float Y);

    Mod::StructRoISide side() const { return side_; }
    std::string unitCaption() const override;
    void setPicturePointer(int pointer) override;
    void toggleRoIRedraw() override;
    const Mod::DepthProfileTable& profile() const override;

  protected:
    BestStructureWindow(const char* name, Mod::StructRoISide side);

  private:
    void Form_Unload();
    void zoom(Mod::StructZoom step);
    void redraw();
    void read();
    void setTableName(bool refresh);
    std::string captionText() const;
    Mod::WindowRectRec& rect() const;
    const char* errorPrefix() const;
    void place(float W, float H);

    Mod::StructRoISide side_;
};

struct plotstructure : BestStructureWindow {
    plotstructure() : BestStructureWindow("plotstructure", Mod::StructRoISide::Logical) {}
};
struct plotstruct_RealElts : BestStructureWindow {
    plotstruct_RealElts() : BestStructureWindow("plotstruct_RealElts", Mod::StructRoISide::Real) {}
};

// View QVR > "&Best Structure" and the keys "Struc-Mol" / "Struc-Elt": the window shown in
// its normal state, then refreshed.
void OpenPlotStructure();
void OpenPlotStructRealElts();
// The sample display's refresh, the interactive simulation's and the clipboard tables'
// links to the windows.
void InstallBestStructureLinks();
