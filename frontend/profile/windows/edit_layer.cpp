// The layer editor: the edited profile's layers side by side as bars whose widths stand for
// the thicknesses, each cut into blocks of its columns' shares. The pointer drags bar edges
// (thicknesses) and block edges (amounts); the geometry and the steps are those of the
// layer geometry model, which this window copies onto its labels and blocks.

#include <algorithm>
#include <cmath>

#include "frontend/main/shared_state.hpp"
#include "frontend/profile/edit_sequence.hpp"
#include "frontend/profile/layer_records.hpp"
#include "frontend/profile/windows/layer_windows.hpp"
#include "frontend/run/windows/run_windows.hpp"

namespace LE = Mod::LayerEditor;

namespace {

// The fill colours of columns 1 to 8; columns 9 to 16 repeat them.
constexpr forms::Color kColumnColours[8] = {
    forms::RGB(255, 128, 128), forms::RGB(128, 255, 128), forms::RGB(128, 255, 255),
    forms::RGB(255, 255, 128), forms::RGB(128, 128, 255), forms::RGB(255, 128, 255),
    forms::RGB(255, 192, 128), forms::RGB(255, 255, 128)};

void place(forms::Control& c, const LE::Box& b) {
    c.Move(b.Left, b.Top, b.Width, b.Height);
    c.setVisible(b.Visible);
}

}  // namespace

Edit_layer::Edit_layer() : Form("Edit_layer", true) {
    setCaption("Layer Editor");
    Move(0, 0, 7935, 7635);
    shapes_ = {nullptr, &Shape1,  &Shape2,  &Shape3,  &Shape4,  &Shape5,  &Shape6,  &Shape7, &Shape8,
               &Shape9, &Shape10, &Shape11, &Shape12, &Shape13, &Shape14, &Shape15, &Shape16};
    Picture1.setBorderStyle(0);
    Picture1.setAutoRedraw(true);
    // The drawing fills the client area, which the window's frame and title make smaller
    // than the window.
    Picture1.Move(0, 0, 7935, 7635);
    Resize = [this] { Picture1.Move(0, 0, ScaleWidth(), ScaleHeight()); };

    geometry_ = LE::DesignGeometry();
    for (int i = 0; i < LE::kBars; ++i) {
        forms::Label& l = Label1.add(i);
        l.setBackColor(forms::vbButtonFace);
        l.setAlignment(2);
        // The pointer over a layer number acts as over the window beneath it.
        l.MouseDown = [this, &l](int b, int s, float x, float y) {
            Form_MouseDown(b, s, x + l.Left(), y + l.Top());
        };
        l.MouseMove = [this, &l](int b, int s, float x, float y) {
            Form_MouseMove(b, s, x + l.Left(), y + l.Top());
        };
        l.MouseUp = [this, &l](int b, int s, float x, float y) {
            Form_MouseUp(b, s, x + l.Left(), y + l.Top());
        };
        l.DblClick = [this] { Form_DblClick(); };
    }
    for (int k = 1; k <= LE::kBlocks; ++k) {
        for (int i = 0; i < LE::kBars; ++i) {
            forms::Shape& s = shapes_[k]->add(i);
            s.setFillStyle(0);
            s.setFillColor(kColumnColours[(k - 1) % 8]);
        }
    }
    apply();

    Label2.Move(1320, 0, 1335, 255);
    Label2.setCaption("Total Thickness:");
    // Wide enough for a total of the engine's profiles ("30450.7617") and for the captions in
    // the fonts of this platform.
    Label3.Move(2760, 0, 1260, 255);
    Label3.setCaption("0.0000");
    Label4.Move(4020, 0, 2000, 255);
    Label4.setCaption("x 10^15 atms/cm2");
    HScroll1.Move(120, 6360, 7575, 135);
    HScroll1.setVisible(false);
    Label5.Move(240, 6600, 2400, 255);
    Label5.setCaption("Maximum Layers to Display");
    Combo1.Move(2640, 6600, 615, 315);
    for (int n = 1; n <= 9; ++n) Combo1.AddItem(std::to_string(n));
    Command1.Move(5160, 6720, 855, 375);
    Command1.setCaption("Simulate");
    Command3.Move(6120, 6720, 735, 375);
    Command3.setCaption("Save");
    Command2.Move(6960, 6720, 735, 375);
    Command2.setCaption("Quit");

    Combo1.Click = [this] { Combo1_Click(); };
    Combo1.Change = [this] { Combo1_Click(); };
    HScroll1.Change = [this] { HScroll1_Change(); };
    Picture1.MouseDown = [this](int b, int s, float x, float y) { Form_MouseDown(b, s, x, y); };
    Picture1.MouseMove = [this](int b, int s, float x, float y) { Form_MouseMove(b, s, x, y); };
    Picture1.MouseUp = [this](int b, int s, float x, float y) { Form_MouseUp(b, s, x, y); };
    Picture1.DblClick = [this] { Form_DblClick(); };
    Picture1.KeyDown = [this](int& code, int shift) { Form_KeyDown(code, shift); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Unloaded = [](int&) { forms::Unload<Layer_Details>(); };
    Load = [this] { Form_Load(); };
}

forms::Shape& Edit_layer::Shape(int k, int i) {
    return (*shapes_[static_cast<std::size_t>(k)])(i);
}

void Edit_layer::apply() {
    for (int i = 0; i < LE::kBars; ++i) {
        const LE::Bar& bar = geometry_.bar[i];
        // A bar shares its left border with the bar before it; its number starts after it and
        // ends where the next one starts, both on whole pixels, so that the numbers only touch.
        LE::Box number = bar.label;
        const auto pixel = [](float twips) {
            return std::round(twips / forms::TwipsPerPixel) * forms::TwipsPerPixel;
        };
        const float left = pixel(number.Left + (i > 0 ? LE::kBorder : 0.0f));
        number.Width = std::max(0.0f, pixel(bar.label.Right()) - left);
        number.Left = left;
        place(Label1(i), number);
        // A layer too thin for its number in the bar's width shows none rather than a cut one
        // (the details window names the layer).
        const bool fits = number.Width >= Picture1.TextWidth(bar.caption) + LE::kBorder;
        Label1(i).setCaption(fits ? bar.caption : std::string());
        for (int k = 1; k <= LE::kBlocks; ++k) place(Shape(k, i), bar.block[k]);
    }
}

void Edit_layer::Form_Load() {
    view.ButtonUp = true;
    setWidth(7935);
    setHeight(7635);
    setCaption("Layer Editor - " + Mod::EditPRFname);
    if (view.num_display_layers < 1 || view.num_display_layers > 9) {
        view.num_display_layers = 9;
        Combo1.setListIndex(8);
    }
    Combo1.setEnabled(true);
    if (Mod::EditLayerCount > view.num_display_layers) {
        if (!HScroll1.Visible()) view.first_layer = 0;
        HScroll1.setVisible(true);
        HScroll1.setMin(0);
        // A maximum below the value lowers the value, whose change handler redraws.
        HScroll1.setMax(Mod::EditLayerCount - view.num_display_layers);
    } else {
        HScroll1.setVisible(false);
        view.first_layer = 0;
    }
    LE::LayoutBars(geometry_, view);
    Label3.setCaption(geometry_.total);
    apply();
}

void Edit_layer::Combo1_Click() {
    // Typed text selects no item.
    int index = Combo1.ListIndex();
    if (index >= 0 && Combo1.Text() != Combo1.List(index)) index = -1;
    view.num_display_layers = static_cast<std::int16_t>(index + 1);
    Form_Load();
}

void Edit_layer::HScroll1_Change() {
    view.first_layer = static_cast<std::int16_t>(
        std::min(HScroll1.Value(), Mod::EditLayerCount - view.num_display_layers));
    Form_Load();
}

void Edit_layer::Form_MouseDown(int, int, float x, float y) {
    view.ButtonUp = false;
    view.PressX = x;
    view.PressY = y;
    // Keys reach the drawing after a press on it.
    Picture1.SetFocus();
}

void Edit_layer::Form_MouseUp(int, int, float, float) {
    view.ButtonUp = true;
    Form_Load();
}

void Edit_layer::Form_MouseMove(int button, int, float x, float y) {
    const LE::MoveResult r = LE::PointerMove(geometry_, view, button, x, y);
    if (r.hover) {
        const int pointer = r.pointer == LE::Pointer::LeftRight ? forms::vbSizeWE
                            : r.pointer == LE::Pointer::UpDown  ? forms::vbSizeNS
                                                                : forms::vbDefault;
        setMousePointer(pointer);
        Picture1.setMousePointer(pointer);
        return;
    }
    if (r.changed) apply();
    if (r.refreshDetails) forms::the<Layer_Details>().Form_Load();
}

void Edit_layer::Form_DblClick() {
    view.layer = static_cast<std::int16_t>(LE::BarUnderPress(geometry_, view.PressX));
    Layer_Details& details = forms::the<Layer_Details>();
    details.Show();
    details.Form_Load();
}

void Edit_layer::Form_KeyDown(int&, int) {
    view.layer = static_cast<std::int16_t>(LE::BarUnderPress(geometry_, view.PressX) + 1);
}

void Edit_layer::Command3_Click() {
    Mod::SaveEditProfile();
}

void Edit_layer::Command1_Click() {
    // A profile that could not be saved stays open, so that its edits are not lost.
    if (!Mod::SaveEditProfile()) return;
    if (Mod::EditSequenceState != "Undone") return;
    forms::Unload<Layer_Details>();
    ++Mod::EditSampleNo;
    Unload();
    ProfileWindows::edit_next_sample();
}

void Edit_layer::Command2_Click() {
    forms::Unload<Layer_Details>();
    Unload();
}

namespace ProfileWindows {

namespace {

class WindowHost : public Mod::EditSequenceHost {
  public:
    int editMode() const override {
        return forms::isLoaded<QVRordEditor>() ? forms::the<QVRordEditor>().EditMode : 0;
    }
    void setCommand1Caption(const std::string& caption) override {
        forms::the<Edit_layer>().Command1.setCaption(caption);
    }
    void unloadSelectionEditor() override { forms::Unload<QVRordEditor>(); }
    void showEditors() override {
        Edit_layer& editor = forms::the<Edit_layer>();
        editor.Form_Load();
        editor.Show();
        Layer_Details& details = forms::the<Layer_Details>();
        details.Form_Load();
        details.Show();
    }
};

}  // namespace

void edit_next_sample() {
    WindowHost host;
    Mod::EditNextSample(host);
}

void StartLayerEditing() {
    if (Mod::NumSamples < 1) {
        vb::MsgBox("The batch holds no samples to edit", vb::vbExclamation, "Edit_layer");
        return;
    }
    forms::the<QVRordEditor>().EditMode = Mod::kLayerEditMode;
    Mod::EditSampleNo = 1;
    edit_next_sample();
}

}  // namespace ProfileWindows
