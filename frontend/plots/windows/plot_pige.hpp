#pragma once
// Plot_PIGE: the engine's PIGE and NRP fit results of the current sample, the measured yield
// as symbols and the fitted yield as a histogram against the point number, with the range
// boxes, the zoom buttons and a log switch. The ranges are those of the data-and-fit plot.

#include <memory>
#include <string>

#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/forms/picture.hpp"
#include "frontend/forms/control_array.hpp"
#include "frontend/plots/fit_curve_details.hpp"
#include "frontend/plots/fit_plot_links.hpp"
#include "frontend/plots/pige_plot.hpp"
#include "frontend/plots/windows/curve_details.hpp"
#include "frontend/plots/windows/fit_plot_view.hpp"

struct Plot_PIGE : forms::Form {
    forms::PictureBox Picture1{*this, "Picture1"};
    forms::ControlArray<forms::Shape> Shape1{Picture1, "Shape1"};  // the fit RoI rectangles
    forms::Line Line1{Picture1, "Line1"};                          // the cursor
    // The read-out: Label10(0) the channel, Label10(k) and Label11(k) the k-th PIGE entry's
    // data and fit there.
    forms::ControlArray<forms::Label> Label10{Picture1, "Label10"};
    forms::ControlArray<forms::Label> Label11{Picture1, "Label11"};
    // Hidden request boxes: Check1 places the RoI rectangles, Check4 redraws everything.
    forms::CheckBox Check1{*this, "Check1"};
    forms::CheckBox Check4{*this, "Check4"};
    forms::ComboBox Combo3{*this, "Combo3", 2};
    forms::Label Label13{*this, "Label13"};
    forms::Frame Frame1{*this, "Frame1"};
    forms::TextBox Text1{Frame1, "Text1"};  // Xmax
    forms::TextBox Text2{Frame1, "Text2"};  // Xmin
    forms::TextBox Text3{Frame1, "Text3"};  // Ymax
    forms::TextBox Text5{Frame1, "Text5"};  // Ymin
    forms::ControlArray<forms::Label> RangeLabel{Frame1, "RangeLabel"};
    forms::CommandButton Command8{Frame1, "Command8"};  // Apply
    // "x->", "<-x", "y/2", "y*2", "x/2", "x*2"
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommandButton Command2{*this, "Command2"};
    forms::CommandButton Command3{*this, "Command3"};
    forms::CommandButton Command4{*this, "Command4"};
    forms::CommandButton Command5{*this, "Command5"};
    forms::CommandButton Command6{*this, "Command6"};
    forms::CommandButton Command7{*this, "Command7"};   // Refresh
    forms::CommandButton Command9{*this, "Command9"};   // Exit
    forms::CommandButton Command11{*this, "Command11"};  // log(y)
    forms::Label Label1{*this, "Label1"};
    forms::Label Label2{*this, "Label2"};
    forms::Label Label3{*this, "Label3"};
    forms::Label Label4{*this, "Label4"};
    forms::Menu& mnuplot;

    Mod::PlotPIGE::View View;

    Plot_PIGE();
    ~Plot_PIGE() override;

    void Command7_Click();  // Refresh
    void Command8_Click();  // Apply
    void Command9_Click();  // Exit
    void Command11_Click();  // log(y)
    void Check2_Click();    // reload, then redraw
    void GraphUpdate();
    // Draws the axes and every PIGE curve on object with the current range.
    void drawAll(forms::Canvas& object);
    void zoomClick(int button);
    // File > "&Print": the plot on the printer, placed by PrintLayout, one document.
    void mnuprintpage_Click();
    void Combo3_KeyPress(int& KeyAscii);
    void Label13_MouseDown(int button, int shift);
    void ShowRoIShapes();
    void updatecursor();
    // The picture, frame and scale of the last drawing, for the shared view operations.
    fitplotview::Surface roiSurface();

  private:
    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    void fillCombo();
    void showRanges();
    // A sample without PIGE spectra: the picture says so in place of a plot.
    void sayWhatIsMissing(bool sampleShown);
    // A redraw that failed outside a curve: the window goes back to its first size, and its
    // relayout draws it again.
    void relayoutAfterError();
    void Picture1_MouseMove(float x, float y);
    std::unique_ptr<Mod::FitPlotView> roiView_;
    bool relayingOut_ = false;  // the relayout after a failed redraw is under way
    float cursorX_ = 0;  // the cursor line's x in picture units
};

// The toolbar's "Fit" for a sample with PIGE spectra: shows the window and refreshes it.
void OpenPlotPIGE();
// Installs the window's reader as the data-and-fit plot's PIGE reader.
void InstallPlotPIGELinks();

// Options > "&Plot" of the window: the styles of its curves ("Apply" redraws it).
struct PlotPIGEdetails : CurveDetailsForm {
    PlotPIGEdetails();
    Mod::PIGECurveDetails family;
};
void ShowPlotPIGEdetails();
