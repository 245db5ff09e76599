// The layer details window: the layer the editor points at in numbers (per column its name,
// colour, amount and fraction, then the sum and the thickness), typed amounts and thickness
// going straight into the layer records, column colours, stepping through the layers, and
// splitting, deleting and adding layers.

#include <algorithm>

#include "frontend/profile/layer_records.hpp"
#include "frontend/profile/number_entry.hpp"
#include "frontend/profile/windows/layer_windows.hpp"

namespace LE = Mod::LayerEditor;

namespace {

constexpr int kRows = 16;
// The amount and fraction columns are wider than in the window's first arrangement, so that an
// amount's eight digits with its point (as the engine writes profiles) and a fraction's seven
// digits show whole in this platform's fonts; the window grows with them.
constexpr float kAmountLeft = 2400, kAmountWidth = 1095;
constexpr float kFractionLeft = 3615, kFractionWidth = 1020;
constexpr float kWidth = 4905;
constexpr forms::Color kRefused = forms::RGB(255, 0, 0);

// The editor, when it is open; the details window never opens it.
Edit_layer* editor() {
    return forms::isLoaded<Edit_layer>() ? &forms::the<Edit_layer>() : nullptr;
}

void redrawEditor() {
    if (Edit_layer* e = editor()) e->Form_Load();
}

// A typed text that holds no number leaves the layer as it was, and its box red until it
// holds one again.
bool taken(forms::TextBox& box) {
    const bool number = Mod::HoldsNumber(box.Text());
    box.setBackColor(number ? forms::vbWindowBackground : kRefused);
    return number;
}

}  // namespace

Layer_Details::Layer_Details() : Form("Layer_Details", true) {
    setCaption("Layer_Details");
    Move(7935, 0, kWidth, 3255);
    struct Head {
        forms::Label* label;
        const char* caption;
        float left, width;
    };
    for (const Head& h : {Head{&Label4, "Name", 1080, 735}, Head{&Label8, "Colour", 1800, 495},
                          Head{&Label5, "Amount", kAmountLeft, 735},
                          Head{&Label6, "Fraction", kFractionLeft, 735}}) {
        h.label->setCaption(h.caption);
        h.label->Move(h.left, 120, h.width, 255);
        h.label->setAutoSize(true);
    }
    Text3.onLoad([this](forms::TextBox& t) { t.Change = [this, &t] { Text3_Change(t.Index()); }; });
    Picture1.onLoad([this](forms::PictureBox& p) {
        p.MouseUp = [this, &p](int, int, float, float) { Picture1_Click(p.Index()); };
    });
    for (int i = 0; i < kRows; ++i) {
        const float top = 360.0f * static_cast<float>(i + 1);
        forms::Label& l = Label2.add(i);
        l.setCaption("Element " + std::to_string(i + 1));
        l.Move(120, top, 945, 255);
        Text1.add(i).Move(1080, top, 735, 285);
        forms::PictureBox& p = Picture1.add(i);
        p.setBorderStyle(0);
        p.Move(1920, top, 255, 255);
        Text3.add(i).Move(kAmountLeft, top, kAmountWidth, 285);
        Text5.add(i).Move(kFractionLeft, top, kFractionWidth, 285);
    }
    Label3.setCaption("Total:");
    Label1.setCaption("Thickness");
    Text2.setToolTipText("Thickness in Thin Film Units (*10^15/cm^2)");
    forms::FontSpec bold;
    bold.Name = "Times New Roman";
    bold.Size = 9.75f;
    bold.Bold = true;
    Label7.setFont(bold);
    Label7.setAutoSize(true);
    // The three layer buttons are narrow and two lines high: their captions take two lines.
    Command5.setCaption("add\nlayer");
    Command5.setToolTipText("Add layer below current layer and move focus to new layer");
    Command3.setCaption("Next");
    Command1.setCaption("split\nlayer");
    Command1.setToolTipText("divide current layer into 2 equal layers");
    Command2.setCaption("delete\nlayer");
    Command2.setToolTipText("Remove current layer");
    Command4.setCaption("Previous");

    Text2.Change = [this] { Text2_Change(); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Command4.Click = [this] { Command4_Click(); };
    Command5.Click = [this] { Command5_Click(); };
    Load = [this] { Form_Load(); };
}

void Layer_Details::Form_Load() {
    const int n = Mod::EditColumnCount();
    const float B = static_cast<float>((n + 1) * 360);
    // Each label ends where the box it names begins.
    Label3.Move(1740, B, 540, 255);
    Text4.Move(2280, B, 855, 285);
    Label7.Move(120, B + 120, 855, 375);
    Command5.Move(kFractionLeft, B + 120, 615, 495);
    Label1.Move(1200, B + 360, 840, 255);
    Text2.Move(2040, B + 360, 855, 285);
    Command3.Move(120, B + 600, 855, 255);
    Command1.Move(kFractionLeft - 720, B + 720, 615, 495);
    Command2.Move(kFractionLeft, B + 720, 615, 495);
    Command4.Move(120, B + 960, 855, 255);
    setWidth(kWidth);
    setHeight(B + 1815);

    Edit_layer* ed = editor();
    const LE::View view = ed ? ed->view : LE::View{};
    int cur = view.layer + 1 > 0 ? view.layer + 1 : view.lay + 1;
    cur += view.first_layer;
    // Only a layer of the records is ever shown.
    cur = std::clamp(cur, std::min(1, int{Mod::EditLayerCount}), int{Mod::EditLayerCount});
    CurLayer = static_cast<std::int16_t>(cur);
    Label7.setCaption("layer " + vb::Str(static_cast<int>(CurLayer)));
    Command2.setEnabled(Mod::EditLayerCount > 1);

    if (ed) {
        for (int i = 0; i < LE::kBars; ++i) ed->Label1(i).setBackColor(forms::vbWhite);
        const int bar = CurLayer - view.first_layer - 1;
        if (bar >= 0 && bar < LE::kBars) ed->Label1(bar).setBackColor(forms::vbYellow);
        for (int c = 1; c <= kRows; ++c) Picture1(c - 1).setBackColor(ed->Shape(c, 0).FillColor());
    }

    float sum = 0;
    const bool have = CurLayer >= 1;
    Text2.setBackColor(forms::vbWindowBackground);
    for (int i = 0; i < kRows; ++i) {
        Text3(i).setEnabled(false);
        Text3(i).setBackColor(forms::vbWindowBackground);
        const bool row = i < n;
        Picture1(i).setVisible(row);
        Label2(i).setVisible(row);
        Text1(i).setVisible(row);
        Text3(i).setVisible(row);
        Text5(i).setVisible(row);
        if (row && have) {
            const float amount = Mod::EditLayers(CurLayer).Amount(i + 1);
            Text1(i).setText(Mod::EditColumnName(i + 1));
            Text3(i).setText(vb::Format(amount, "##.######"));
            sum += amount;
        }
        Text3(i).setEnabled(have);
    }
    Text4.setText(vb::Str(sum));
    Text2.setEnabled(false);
    Text2.setText(have ? vb::Str(Mod::EditLayers(CurLayer).Thick) : std::string());
    Text2.setEnabled(have);
    if (sum == 0) sum = 1;
    for (int c = 1; c <= std::min(n, kRows) && have; ++c)
        showFraction(c - 1, vb::Str(Mod::EditLayers(CurLayer).Amount(c) / sum));
}

void Layer_Details::showFraction(int row, const std::string& text) {
    // A fraction wider than its box shows its first digits, not its last.
    Text5(row).setText(text);
    Text5(row).setSelStart(0);
}

void Layer_Details::Text2_Change() {
    if (!Text2.Enabled() || CurLayer < 1 || CurLayer > Mod::EditLayerCount) return;
    if (!taken(Text2)) return;
    Mod::SetEditLayerValue(Mod::EditLayers(CurLayer), 0, Text2.Text());
    redrawEditor();
}

void Layer_Details::Text3_Change(int index) {
    if (!Text3(index).Enabled() || CurLayer < 1 || CurLayer > Mod::EditLayerCount) return;
    if (!taken(Text3(index))) return;
    Mod::LayerRec& rec = Mod::EditLayers(CurLayer);
    Mod::SetEditLayerValue(rec, index + 1, Text3(index).Text());
    float sum = Mod::EditLayerSum(CurLayer);
    Text4.setText(vb::Str(sum));
    if (sum == 0) sum = 1;
    for (int c = 1; c <= std::min(Mod::EditColumnCount(), kRows); ++c)
        showFraction(c - 1, vb::PlainText(rec.Amount(c) / sum));
    rec.Total = sum;
    redrawEditor();
}

void Layer_Details::Picture1_Click(int index) {
    Edit_layer* ed = editor();
    // The dialog opens on the box's colour, so that a cancel keeps it.
    CommonDialog1.Color = Picture1(index).BackColor();
    CommonDialog1.Flags = forms::cdlCCRGBInit;
    CommonDialog1.ShowColor();
    const forms::Color colour = CommonDialog1.Color;
    Picture1(index).setBackColor(colour);
    if (ed)
        for (int b = 0; b < LE::kBars; ++b) ed->Shape(index + 1, b).setFillColor(colour);
}

void Layer_Details::showCurrent() {
    Edit_layer* ed = editor();
    if (ed && CurLayer >= 1) {
        LE::View& v = ed->view;
        // The editor scrolls, as far as it needs, to show the layer; its change handler
        // moves first_layer and redraws.
        int value = ed->HScroll1.Value();
        if (CurLayer - v.first_layer > v.num_display_layers) value += CurLayer - v.first_layer - v.num_display_layers;
        if (CurLayer - v.first_layer < 1) value -= 1 - (CurLayer - v.first_layer);
        if (ed->HScroll1.Visible() && value != ed->HScroll1.Value())
            ed->HScroll1.setValue(std::clamp(value, ed->HScroll1.Min(), ed->HScroll1.Max()));
        v.layer = static_cast<std::int16_t>(CurLayer - v.first_layer - 1);
    }
    Form_Load();
}

void Layer_Details::Command3_Click() {
    CurLayer = static_cast<std::int16_t>(std::min<int>(CurLayer + 1, Mod::EditLayerCount));
    showCurrent();
}

void Layer_Details::Command4_Click() {
    CurLayer = static_cast<std::int16_t>(std::max(CurLayer - 1, std::min(1, int{Mod::EditLayerCount})));
    showCurrent();
}

void Layer_Details::Command1_Click() {
    if (Mod::SplitEditLayer(CurLayer)) redrawEditor();
    showCurrent();
}

void Layer_Details::Command2_Click() {
    if (Mod::DeleteEditLayer(CurLayer)) redrawEditor();
    showCurrent();
}

void Layer_Details::Command5_Click() {
    if (!Mod::AddEditLayer(CurLayer)) {
        showCurrent();
        return;
    }
    redrawEditor();
    Command3_Click();
}
