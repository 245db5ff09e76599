#pragma once
// DLG_print, where the next printed plot goes on the page (a quarter or the whole page) and
// which printer takes it; and stepbystep, the step-by-step guide of the engine directory shown
// page by page.

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/dialogs.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/tools/step_guide.hpp"

struct DLG_print : forms::Form {
    forms::Label Label1{*this, "Label1"};  // "Printer:"
    forms::Label Label2{*this, "Label2"};  // the printer's device name
    forms::Frame Frame1{*this, "Frame1"};
    forms::OptionButton Option1{Frame1, "Option1"};  // the four quarters of the page
    forms::OptionButton Option2{Frame1, "Option2"};
    forms::OptionButton Option3{Frame1, "Option3"};
    forms::OptionButton Option4{Frame1, "Option4"};
    forms::OptionButton Option5{Frame1, "Option5"};  // the whole page
    forms::Label Label3{Frame1, "Label3"};  // "4 to a page"
    forms::Label Label4{Frame1, "Label4"};  // "1 on a page"
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommandButton Command2{*this, "Command2"};
    forms::CommandButton Command3{*this, "Command3"};
    forms::CommonDialog CommonDialog1{*this, "CommonDialog1"};

    DLG_print();
    // Option1 to Option5 by layout number (1 to 5).
    forms::OptionButton& option(int layout);
    void Command1_Click();  // "Setup"
    void Command2_Click();  // "OK"
    void Command3_Click() { Unload(); }

  private:
    void Form_Load();
};

struct stepbystep : forms::Form {
    forms::ListBox List1{*this, "List1"};
    forms::CommandButton backbutt{*this, "backbutt"};
    forms::CommandButton nextbutt{*this, "nextbutt"};
    forms::CommandButton donebutt{*this, "donebutt"};
    forms::CommonDialog CommonDialog1{*this, "CommonDialog1"};

    stepbystep();
    void nextbutt_Click();
    void backbutt_Click();
    void Donebutt_Click() { Unload(); }
    void mnuCopy_Click();
    void mnuprint_Click();
    const Mod::StepGuide& guide() const { return guide_; }

  private:
    void Form_Load();
    void Form_Resize();
    void showPage();
    Mod::StepGuide guide_;
};

namespace ToolWindows {

// The plot windows' print set-up entries.
void ShowPrintLayout();
// The main window's Help > "Step-by-step &Guide".
void ShowStepByStep();
// The picture of a layout option: a page with the place of the plot filled (1 to 4 a
// quarter, 5 the whole page), size pixels square.
vb::Picture LayoutPicture(int layout, int size);

}  // namespace ToolWindows
