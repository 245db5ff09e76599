#pragma once
// The results viewer TextResults ("QVR Results"), which shows the current sample's report line
// by line and carries its values back into the batch, and the charge dialog DLG_Charge
// ("Change Charge"), which the user fills in or other windows drive as a procedure.

#include <array>
#include <functional>
#include <string>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/dialogs.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"

struct TextResults : forms::Form {
    forms::ListBox List1{*this, "List1", false, 2};
    forms::Frame Frame1{*this, "Frame1"};
    forms::Frame Frame2{*this, "Frame2"};
    forms::Frame Frame3{*this, "Frame3"};
    forms::CommandButton Command1{Frame1, "Command1"};  // "Refresh"
    forms::CommandButton Command2{Frame1, "Command2"};  // "Done"
    forms::Label Label2{Frame1, "Label2"};              // "Border"
    forms::Label Label3{Frame1, "Label3"};              // "Show res"
    // "C" (0) stands in Frame2, "f" (1) and "p" (2) in Frame1.
    forms::ControlArray<forms::Label> Label5{
        Frame1, "Label5", [this](forms::Container& c, const std::string& name) {
            return std::make_unique<forms::Label>(label5Frame_ ? *label5Frame_ : c, name);
        }};
    forms::Label Label6{Frame2, "Label6"};  // "E"
    forms::Label Label7{Frame2, "Label7"};  // "S"
    forms::Label Label8{Frame2, "Label8"};  // "T"
    forms::ControlArray<forms::Label> Label9{Frame3, "Label9"};  // ">>bs", "bs>>"
    forms::ControlArray<forms::Label> Label1{Frame3, "Label1"};  // the command panel
    forms::Label Label10{Frame3, "Label10"};                     // "Q"
    forms::Label Label4{*this, "Label4"};
    forms::CommonDialog CommonDialog1{*this, "CommonDialog1"};

    int ListBorder = 1950;
    int FrameBorder = 1700;

    TextResults();
    void Command1_Click();  // Refresh
    void Form_Resize();
    void Label2_MouseDown(int button);
    void Label5_MouseDown(int index, int button);
    void List1_Click();
    void List1_KeyPress(int& keyAscii);
    void mnuCopy_Click();
    void mnuCopyLine_Click();
    void mnuprint_Click();
    void Label3_Click();
    void Label9_Click(int index);
    // "Q" / "NQ": whether the geometry writer asks before it overwrites a file.
    void Label10_Click();
    // "S": the structure table, or the fitted structure written back.
    void Label7_MouseDown(int button);

  private:
    void Form_Load();
    void setFontToolTip();
    forms::Container* label5Frame_ = nullptr;
    bool suspended_ = false;  // the load places the window before it lays it out
    bool resizing_ = false;
    bool loading_ = false;
    // The data directory and batch whose report the list holds: a missing report of another
    // batch leaves no line of the old one in the list.
    std::string listBatch_;
};

struct DLG_Charge : forms::Form {
    forms::Label Label1{*this, "Label1"};
    forms::TextBox Text1{*this, "Text1"};
    forms::Label Label2{*this, "Label2"};
    forms::CommandButton Command1{*this, "Command1"};  // "OK"
    forms::CommandButton Command2{*this, "Command2"};  // "Cancel"

    DLG_Charge();
    // OK: the charge of the box stored for the association selected in the main window.
    void Command1_Click();
    // True when another batch was opened since the dialog was loaded.
    bool Stale() const;
    // True when the box holds another charge than the one the dialog opened with, for the
    // association it opened on.
    bool HasUnsavedEdits() const;
    // OK's storing, without the closing: true when the charge went into the batch.
    bool StoreTyped();

  private:
    void Form_Load();
    std::string batch_;  // the data directory and batch the dialog was loaded on
    bool selected_ = false;  // it opened on an association
    std::string shown_;      // the charge text it opened with
};

namespace ToolsWindows {

// The toolbar key "Results" and "&View Results": the viewer shown, focused, in normal state.
void ShowTextResults();
// The main window's double clicks and "&Change Charge": the charge dialog shown.
void ShowCharge();
// The charge dialog driven as a procedure: its box set to text, then its OK.
void HandChargeToDialog(const std::string& text);
// The panel's transfers into the geometry editors and files: Label1(1), (2) and (4).
void GeometryTransfer(int index, int button, int shift);
// Puts a correction polynomial into the further-parameters editor: element i of the structure
// selected, its multiple-scattering box ticked (with its mouse-up), the cubic form chosen and
// the cutoff channel and four coefficients written into its boxes.
std::function<void(int element, const std::array<std::string, 5>& texts)>& PolynomialIntoEditor();
// Connects the viewer's commands to the windows they reach and registers its refresh.
void Install();

}  // namespace ToolsWindows
