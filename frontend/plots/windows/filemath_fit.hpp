#pragma once
// The fit plots' spectrum arithmetic "File Math": operand A and operand B (data or fit of an
// offered spectrum, the File Math curve, the Poly Fit curve or a constant), one of + - * /,
// the fit RoIs to work in, the charges of both operands and of the result, Apply, Quit and
// Save As. The result becomes the fit plots' File Math curve.

#include <string>
#include <vector>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"

struct FileMath_Fit : forms::Form {
    forms::Frame Frame1{*this, "Frame1"};
    forms::ControlArray<forms::OptionButton> Option1{Frame1, "Option1"};
    forms::Frame Frame3{Frame1, "Frame3"};
    forms::TextBox Text2{Frame3, "Text2"};
    forms::Frame Frame2{*this, "Frame2"};
    forms::ControlArray<forms::OptionButton> Option3{Frame2, "Option3"};
    forms::Frame Frame4{Frame2, "Frame4"};
    forms::TextBox Text3{Frame4, "Text3"};
    forms::Frame Frame5{*this, "Frame5"};
    forms::ControlArray<forms::OptionButton> Option2{Frame5, "Option2"};
    forms::ControlArray<forms::CheckBox> Check1{*this, "Check1"};
    forms::CheckBox Check2{*this, "Check2"};
    forms::Label Label1{*this, "Label1"};
    forms::TextBox Text4{*this, "Text4"};
    forms::Label Label2{*this, "Label2"};
    forms::CheckBox Check3{*this, "Check3"};
    forms::Label Label3{*this, "Label3"};
    forms::TextBox Text5{*this, "Text5"};
    forms::Label Label4{*this, "Label4"};
    forms::Label Label5{*this, "Label5"};
    forms::TextBox Text6{*this, "Text6"};
    forms::Label Label6{*this, "Label6"};
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommandButton Command2{*this, "Command2"};
    forms::CommandButton Command3{*this, "Command3"};
    forms::TextBox Text1{*this, "Text1"};

    FileMath_Fit();

    // The combined charge and the charges of the chosen operands again (the fit plot's
    // raw / normalised toggle).
    void Update_All();
    // The fit plots' polynomial fit has a curve: slot 13 of both operands offers it.
    void OfferPolyFit();

    // Set by a load that found no association: the opener closes the window again.
    bool closeAfterLoad = false;

  private:
    void Form_Load();
    void Option1_Click(int slot);
    void Option3_Click(int slot);
    void Option2_Click(int op);
    void Command1_Click();
    void Command3_Click();
    int selected(const forms::ControlArray<forms::OptionButton>& options) const;
    void recombine();

    std::vector<int> offered_;
};

// The fit plots' "file&math" menus: load (the load steps run afresh) and show the window.
void ShowFileMathFit();
// The fit plot's raw / normalised toggle: Update_All, loading the window hidden when closed.
void FileMathFitUpdateAll();
