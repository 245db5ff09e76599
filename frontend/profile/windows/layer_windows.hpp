#pragma once
// The graphical layer editor Edit_layer (a sample's layers as bars of coloured blocks, with
// the thickness and composition drags) and its details window Layer_Details (one layer in
// numbers, with the layer operations), and the sample-by-sample sequence that opens them.

#include <array>
#include <cstdint>
#include <string>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/dialogs.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/forms/picture.hpp"
#include "frontend/profile/layer_geometry.hpp"

namespace ProfileWindows {

// The selection editor's "Layer editor": edit mode 6, from sample 1 on. The main window's
// menus may call it too.
void StartLayerEditing();
// QVRordEditor.edit_next_sample: opens the layer editor on the next sample from EditSampleNo
// on, or ends the sequence.
void edit_next_sample();

}  // namespace ProfileWindows

struct Edit_layer : forms::Form {
    // The client area: bars, blocks and layer numbers live on it, and it takes the pointer.
    forms::PictureBox Picture1{*this, "Picture1"};
    forms::ControlArray<forms::Label> Label1{Picture1, "Label1"};
    forms::ControlArray<forms::Shape> Shape1{Picture1, "Shape1"}, Shape2{Picture1, "Shape2"},
        Shape3{Picture1, "Shape3"}, Shape4{Picture1, "Shape4"}, Shape5{Picture1, "Shape5"},
        Shape6{Picture1, "Shape6"}, Shape7{Picture1, "Shape7"}, Shape8{Picture1, "Shape8"},
        Shape9{Picture1, "Shape9"}, Shape10{Picture1, "Shape10"}, Shape11{Picture1, "Shape11"},
        Shape12{Picture1, "Shape12"}, Shape13{Picture1, "Shape13"}, Shape14{Picture1, "Shape14"},
        Shape15{Picture1, "Shape15"}, Shape16{Picture1, "Shape16"};
    forms::Label Label2{Picture1, "Label2"};
    forms::Label Label3{Picture1, "Label3"};
    forms::Label Label4{Picture1, "Label4"};
    forms::HScrollBar HScroll1{Picture1, "HScroll1"};
    forms::Label Label5{Picture1, "Label5"};
    forms::ComboBox Combo1{Picture1, "Combo1", 0};
    forms::CommandButton Command1{Picture1, "Command1"};
    forms::CommandButton Command3{Picture1, "Command3"};
    forms::CommandButton Command2{Picture1, "Command2"};

    // layer, lay, first_layer, num_display_layers, HitColumn, ButtonUp, PressX, PressY.
    Mod::LayerEditor::View view;

    Edit_layer();
    // The full redraw from the layer records.
    void Form_Load();
    // Block k (1..16) of bar i.
    forms::Shape& Shape(int k, int i);
    // The pointer handlers of the client area, in twips.
    void Form_MouseDown(int button, int shift, float x, float y);
    void Form_MouseMove(int button, int shift, float x, float y);
    void Form_MouseUp(int button, int shift, float x, float y);
    void Form_DblClick();
    void Form_KeyDown(int& keyCode, int shift);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

  private:
    void Combo1_Click();
    void HScroll1_Change();
    void apply();
    std::array<forms::ControlArray<forms::Shape>*, 17> shapes_{};
    Mod::LayerEditor::Geometry geometry_;
};

struct Layer_Details : forms::Form {
    forms::Label Label4{*this, "Label4"};
    forms::Label Label8{*this, "Label8"};
    forms::Label Label5{*this, "Label5"};
    forms::Label Label6{*this, "Label6"};
    forms::ControlArray<forms::Label> Label2{*this, "Label2"};
    forms::ControlArray<forms::TextBox> Text1{*this, "Text1"};
    forms::ControlArray<forms::PictureBox> Picture1{*this, "Picture1"};
    forms::ControlArray<forms::TextBox> Text3{*this, "Text3"};
    forms::ControlArray<forms::TextBox> Text5{*this, "Text5"};
    forms::Label Label3{*this, "Label3"};
    forms::TextBox Text4{*this, "Text4"};
    forms::Label Label7{*this, "Label7"};
    forms::CommandButton Command5{*this, "Command5"};
    forms::Label Label1{*this, "Label1"};
    forms::TextBox Text2{*this, "Text2"};
    forms::CommandButton Command3{*this, "Command3"};
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommandButton Command2{*this, "Command2"};
    forms::CommandButton Command4{*this, "Command4"};
    forms::CommonDialog CommonDialog1{*this, "CommonDialog1"};

    std::int16_t CurLayer = 0;

    Layer_Details();
    // The refresh: the layer the editor's variables name.
    void Form_Load();
    void Command1_Click();  // split layer
    void Command2_Click();  // delete layer
    void Command3_Click();  // Next
    void Command4_Click();  // Previous
    void Command5_Click();  // add layer
    void Picture1_Click(int index);

  private:
    void Text2_Change();
    void Text3_Change(int index);
    // Scrolls the editor so that CurLayer shows, makes its bar the chosen one and refreshes.
    void showCurrent();
    // Fraction box `row` shows the text from its start.
    void showFraction(int row, const std::string& text);
};
