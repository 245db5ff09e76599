#pragma once
// The spectra plot's spectrum arithmetic "File Math": File A (one of the first six spectra,
// the File Math buffer, the Poly Fit curve or a constant), the operator, File B (the same,
// or the sum of the sample's spectra with or without the buffer), the regions, the charges
// and live times of both operands and of the result, Apply, Quit, zeroing the buffer, and
// storing it as a spectrum file that can join the sample and take the combined charge.

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"

struct FileMath : forms::Form {
    forms::Frame Frame1{*this, "Frame1"};  // File A
    forms::ControlArray<forms::OptionButton> Option1{Frame1, "Option1"};
    forms::Frame Frame4{Frame1, "Frame4"};
    forms::TextBox Text2{Frame4, "Text2"};
    forms::Frame Frame2{*this, "Frame2"};  // the operator
    forms::ControlArray<forms::OptionButton> Option2{Frame2, "Option2"};
    forms::Frame Frame3{*this, "Frame3"};  // File B
    forms::ControlArray<forms::OptionButton> Option3{Frame3, "Option3"};
    forms::Frame Frame5{Frame3, "Frame5"};
    forms::TextBox Text3{Frame5, "Text3"};
    forms::Frame Frame6{*this, "Frame6"};  // the regions
    forms::ControlArray<forms::CheckBox> Check1{Frame6, "Check1"};
    forms::Frame Frame9{*this, "Frame9"};  // the operands' charges and live times
    forms::ControlArray<forms::Label> Label1{Frame9, "Label1"};
    forms::TextBox Text4{Frame9, "Text4"};
    forms::TextBox Text5{Frame9, "Text5"};
    forms::TextBox Text8{Frame9, "Text8"};
    forms::TextBox Text9{Frame9, "Text9"};
    forms::CheckBox Check2{Frame9, "Check2"};
    forms::CheckBox Check3{Frame9, "Check3"};
    forms::CheckBox Check5{Frame9, "Check5"};
    forms::CheckBox Check6{Frame9, "Check6"};
    forms::Frame Frame7{*this, "Frame7"};  // executing
    forms::CommandButton Command1{Frame7, "Command1"};
    forms::CommandButton Command2{Frame7, "Command2"};
    forms::Label Label3{Frame7, "Label3"};
    forms::TextBox Text6{Frame7, "Text6"};
    forms::Label Label7{Frame7, "Label7"};
    forms::TextBox Text7{Frame7, "Text7"};
    forms::Frame Frame8{*this, "Frame8"};  // storing the buffer
    forms::TextBox Text1{Frame8, "Text1"};
    forms::CommandButton Command3{Frame8, "Command3"};
    forms::CheckBox Check4{Frame8, "Check4"};
    forms::Label Label5{Frame8, "Label5"};
    forms::Label Label6{Frame8, "Label6"};
    forms::Label Label4{*this, "Label4"};

    FileMath();

    // Apply: the operation into the File Math buffer, then the plot and the RoIs redrawn.
    void Command1_Click();
    // The operator's and the chosen operands' handlers again (a changed display scale).
    void Update_All();

    // Set by a load that found nothing to offer: the opener closes the window again.
    bool closeAfterLoad = false;

  private:
    void Form_Load();
    void Option1_Click(int i);
    void Option2_Click(int op);
    void Option3_Click(int i);
    void Check1_Click(int r);
    void Command3_Click();
    void Label4_Click();
    void Label5_Click();
    void Label6_Click();
    void recombine();
    void rewriteOperandBoxes();
    void refreshViewer();
};

// The spectra plot's Tools > "file&math" and its label "FileMath": shows the window (a load
// with nothing to offer closes it again).
void ShowFileMath();
// The spectra plot's normalisation toggle: Update_All while the window is loaded.
void FileMathUpdateAll();
