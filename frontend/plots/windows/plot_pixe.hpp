#pragma once
// Plot_PIXE: the PIXE fit of one spectrum as horizontal bars, a red bar of the measured and a
// cyan bar of the fitted area of every X-ray line, against one value axis; a read-out of the
// line under the mouse, copies as a picture or a table, and a chooser of the sample's PIXE
// results kept in step with the data-and-fit plot's.

#include <cstdint>
#include <string>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/forms/picture.hpp"

struct Plot_PIXE : forms::Form {
    forms::PictureBox Picture1{*this, "Picture1"};
    forms::ControlArray<forms::Shape> Shape1{Picture1, "Shape1"};  // data bars, 0 to 35
    forms::ControlArray<forms::Shape> Shape2{Picture1, "Shape2"};  // fit bars
    forms::ControlArray<forms::Label> Label1{Picture1, "Label1"};  // line names
    forms::Shape Shape3{Picture1, "Shape3"};                       // legend squares
    forms::Shape Shape4{Picture1, "Shape4"};
    forms::ControlArray<forms::Label> Label5{Picture1, "Label5"};  // "Expt", "Fit"
    forms::ComboBox Combo1{*this, "Combo1", 2};
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommandButton Command2{*this, "Command2"};
    forms::CommandButton Command3{*this, "Command3"};
    forms::ControlArray<forms::CommandButton> Command4{*this, "Command4"};
    forms::ControlArray<forms::TextBox> Text1{*this, "Text1"};
    forms::ControlArray<forms::Label> Label2{*this, "Label2"};
    forms::ControlArray<forms::Label> Label3{*this, "Label3"};
    forms::ControlArray<forms::Label> Label4{*this, "Label4"};

    // Intervals of the value axis; the drawing's re-entry guard.
    std::int16_t NTicks = 4;
    bool DrawReady = true;

    Plot_PIXE();

    // Redraws the chart on object (the picture).
    void draw_pixe(forms::PictureBox& object);
    // The value axis on object with its title and end numbers.
    void xaxis(forms::PictureBox& object, const std::string& xxlabel, float xxmin, float xxmax);
    // 0 Refresh, 1 Exit, 2 View File, 3 CopyI, 4 CopyF.
    void Command4_Click(int index);
    // The PIXE result reader, called on the window as the data-and-fit plot does.
    void readPIXE();
    bool initPIXEarray();

    // The chooser lists the PIXE result files of the current sample's fit records, as the
    // load lists them while the sample's report exists. A chooser that lists other names (the
    // chart opened before the data-and-fit plot named the records, or on another sample) is
    // filled anew, with nothing chosen; one that lists them is left as it is.
    void listSampleResults();
    // A plot's label picks the result at `position` of its own list (the first when nothing is
    // chosen there): the chooser lists the sample's results first, and a position past its end
    // leaves the chart as it is.
    void chooseListedResult(int position);

    // The axis line's height in the picture: 600 above its bottom.
    float AxisLine() const { return axisLine_; }

  private:
    void formLoad();
    void formResize();
    void formUnload();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Combo1_Click();
    void Combo1_KeyPress(int& KeyAscii);
    void Text1_Change(int index);
    void Label2_MouseDown(int index, int button);
    void Picture1_Click();
    void Picture1_MouseMove(float y);
    void setPictureHeight(float height);
    void setBoxText(int index, const std::string& text);
    void showLoadWarning();
    // The chart with nothing to draw says on its picture what it lacks.
    void sayWhatIsMissing(forms::PictureBox& object);

    float axisLine_ = 0;
};

// The main window's "Plot Pi&xe Spectra" (Ctrl+X) and the fit plots' labels open the chart
// with this.
void OpenPlotPIXE();
