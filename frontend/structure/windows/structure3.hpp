#pragma once
// The roughness and inclusions window of the structure file editor: the roughness models
// with their parameters, the extra-pathlength surface roughness over the profile's layers,
// and the voids or inclusions that form the structure's inclusion LE. It writes into STRedit
// and gives it back as it was on "Cancel".

#include <cstdint>
#include <string>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/structure/structure_editor.hpp"
#include "frontend/structure/structure_record.hpp"

struct Structure3 : forms::Form {
    forms::Frame Frame6{*this, "Frame6"};
    forms::ControlArray<forms::CheckBox> Check2{Frame6, "Check2"};
    forms::ComboBox Combo1{Frame6, "Combo1", 2};
    forms::Label Label10{Frame6, "Label10"};
    forms::Label Label11{Frame6, "Label11"};
    forms::Label Label12{Frame6, "Label12"};
    forms::ControlArray<forms::TextBox> Text6{Frame6, "Text6"};
    forms::ControlArray<forms::CheckBox> Check3{Frame6, "Check3"};
    forms::Label Label9{Frame6, "Label9"};
    forms::Frame Frame1{*this, "Frame1"};
    forms::ControlArray<forms::CheckBox> Check1{Frame1, "Check1"};
    forms::ControlArray<forms::TextBox> Text5{Frame1, "Text5"};
    forms::ComboBox Combo4{Frame1, "Combo4", 2};
    forms::Label Label7{Frame1, "Label7"};
    forms::CommandButton Command2{Frame1, "Command2"};
    forms::Frame Frame7{*this, "Frame7"};
    forms::Label Label3{Frame7, "Label3"};
    forms::ComboBox Combo2{Frame7, "Combo2", 2};
    forms::ComboBox Combo3{Frame7, "Combo3", 2};
    forms::Label Label4{Frame7, "Label4"};
    forms::TextBox Text1{Frame7, "Text1"};
    forms::Label Label5{Frame7, "Label5"};
    forms::TextBox Text2{Frame7, "Text2"};
    forms::Label Label6{Frame7, "Label6"};
    forms::TextBox Text3{Frame7, "Text3"};
    forms::Frame Frame3{Frame7, "Frame3"};
    forms::Frame Frame2{Frame7, "Frame2"};

  private:
    forms::Container* nextParent_ = nullptr;

  public:
    forms::ControlArray<forms::TextBox> Text4;
    forms::ControlArray<forms::Label> Label2;
    forms::Label Label1{*this, "Label1"};
    forms::ControlArray<forms::CommandButton> Command1{*this, "Command1"};

    Mod::StructureRec STRatLoad;
    std::int16_t HostChoice = 0;
    // Set while the structure file editor loads this window only to have it disabled: the
    // load then does nothing.
    static bool LoadDisabled;

    Structure3();

    void Form_Load();
    void Form_Unload(int& cancel);
    void Check1_Click(int index);
    void Check2_Click(int index);
    void Check3_Click(int index);
    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void Combo3_KeyPress(int& keyAscii);
    void Combo4_Click();
    void Command1_Click(int index);
    void Command2_Click();
    void Text1_KeyPress(int& keyAscii);
    void Text2_KeyPress(int& keyAscii);
    void Text3_KeyPress(int& keyAscii);
    void Text4_KeyPress(int index, int& keyAscii);
    void Text5_KeyPress(int index, int& keyAscii);
    void Text6_KeyPress(int index, int& keyAscii);
    // Called before the window closes; it does nothing.
    void Structure3_Exit(std::int16_t& vbReply, std::int16_t& noQuery);

  private:
    void layOut();
    void ShowSurfaceControls();
    void ShowModelControls();
    void plainNumber(forms::TextBox& box, float v);
    void takeNumber(forms::TextBox& box, const char* handler);
    void takeSize(forms::TextBox& box);
};

namespace StructureWindows {
// The editor's seam to this window.
Mod::RoughnessWindowLink& roughnessWindow();
}  // namespace StructureWindows
