#pragma once
// plotelements, "QVR plot - Elemental Profiles": the engine's point-by-point profiles of the
// current sample, one curve per spectrum and element, atomic percent against depth in
// 10^15 atoms/cm2 or nm; the element choice, the depth-unit button, the range boxes, shift
// and zoom, the regions of interest of ROIel, printing and the RoI table for the clipboard.

#include <string>
#include <vector>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/dialogs.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/forms/picture.hpp"
#include "frontend/plots/depth_rois.hpp"

struct plotelements : forms::Form, Mod::ElemRoIPlotView {
    forms::PictureBox Picture1{*this, "Picture1"};
    forms::ControlArray<forms::Shape> Shape1{Picture1, "Shape1"};
    forms::ComboBox Combo1{*this, "Combo1", 2};
    forms::CommandButton Command10{*this, "Command10"};
    forms::Label Label6{*this, "Label6"};
    forms::CommandButton Command9{*this, "Command9"};
    forms::CommandButton Command7{*this, "Command7"};
    forms::Frame Frame1{*this, "Frame1"};
    forms::ControlArray<forms::Label> Label5{Frame1, "Label5"};  // "Xmax", "Xmin", "Ymax", "Ymin"
    forms::TextBox Text1{Frame1, "Text1"};
    forms::TextBox Text2{Frame1, "Text2"};
    forms::TextBox Text3{Frame1, "Text3"};
    forms::TextBox Text4{Frame1, "Text4"};
    forms::CommandButton Command8{Frame1, "Command8"};
    forms::CheckBox Check1{*this, "Check1"};
    forms::CheckBox Check2{*this, "Check2"};
    forms::CheckBox Check4{*this, "Check4"};
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommandButton Command2{*this, "Command2"};
    forms::CommandButton Command3{*this, "Command3"};
    forms::CommandButton Command4{*this, "Command4"};
    forms::CommandButton Command5{*this, "Command5"};
    forms::CommandButton Command6{*this, "Command6"};
    forms::Label Label1{*this, "Label1"};
    forms::Label Label2{*this, "Label2"};
    forms::Label Label3{*this, "Label3"};
    forms::Label Label4{*this, "Label4"};
    forms::Label Label10{*this, "Label10"};
    forms::CommonDialog CommonDialog1{*this, "CommonDialog1"};

    // Form state.
    float PlotLeft = 885, PlotTop = 365, PlotHeight = 4096, PlotWidth = 4096;
    float XScale = 4096.0f / 200;
    bool AutoMax = true;
    int ElementChoice = 0;

    plotelements();
    ~plotelements() override;

    void Command9_Click();  // Refresh
    void Command7_Click() { Unload(); }  // Exit
    void Combo1_Click();
    // Combo1: "All", then the names of the structure's elements, "All" chosen.
    void fillElementChoice();
    bool elementChoiceIsCurrent() const;
    void Command10_Click();
    void Command8_Click();  // Apply
    void Check2_Click();    // the re-read of the listed files
    void Label10_MouseDown(int button);
    void ShiftZoom(int button);
    void GraphUpdate();
    void ShowRoIShapes();
    // The curves on a target (the picture or the printer); wscale widens lines and symbols.
    void drawit(forms::Canvas& object, float dmin, float dmax, float wscale);
    void axes(forms::Canvas& object, const std::string& xxlabel, float xxmin, float xxmax,
              const std::string& yylabel, float yymin, float yymax);
    void Picture1_MouseMove(float x, float y);
    void Picture1_MouseDown(int button, float x, float y);
    // The page of "&Print" on a target: placed by PrintLayout, lines and symbols widened.
    void printOn(forms::Canvas& p);
    void mnuprintpage_Click();
    void mnuCopy_Click();
    void mnufont_Click();
    // True while depths in nm are shown.
    bool nmShown() const { return Command10.Caption() != "(nm)"; }
    // The depth range drawn: ElemXmin and ElemXmax, or 0 to 10000 while no read has set
    // them yet (they hold the not-set marks until the first profile is read).
    float shownXmin() const;
    float shownXmax() const;

    // ---- what ROIel reads of the plot ----
    std::string unitCaption() const override { return Command10.Caption(); }
    void setPicturePointer(int pointer) override { Picture1.setMousePointer(pointer); }
    void toggleRoIRedraw() override;
    const std::vector<Mod::ElemRoIProfile>& curves() const override;

  private:
    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    void showRanges();
    void redraw();
    mutable std::vector<Mod::ElemRoIProfile> profiles_;
};

// View QVR > "&Profiles": loads and shows the window, then Refresh; the toolbar key "ele"
// also gives it the focus in its normal state.
void OpenPlotElements();
// The sample display's refresh of the open window.
void InstallPlotElementsLinks();
