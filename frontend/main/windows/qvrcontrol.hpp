#pragma once
// The main window: the batch's lists (data files, geometries, associations, structure,
// charges, data directory), the sample and verbosity selectors, the association buttons, the
// batch-kind button and the status labels. It is the main window every batch procedure
// writes to (QVRcontrolView) while it is loaded.

#include <array>
#include <functional>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/dialogs.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/forms/picture.hpp"
#include "frontend/main/qvrcontrol_view.hpp"

struct QVRcontrol : forms::Form, Mod::QVRcontrolView {
    forms::PictureBox Picture1{*this, "Picture1"};
    forms::Label Label9{*this, "Label9"};
    forms::Label Label14{*this, "Label14"};
    forms::Label Label19{*this, "Label19"};
    forms::Label Label15{*this, "Label15"};
    forms::ListBox List6{*this, "List6"};
    forms::ControlArray<forms::CommandButton> Command6{*this, "Command6"};
    forms::ComboBox Combo1{*this, "Combo1", 2};
    forms::VScrollBar VScroll1{*this, "VScroll1"};
    forms::ComboBox Combo3{*this, "Combo3", 2};
    forms::CommandButton Command7{*this, "Command7"};
    forms::Label Label17{*this, "Label17"};
    forms::Label Label18{*this, "Label18"};
    forms::Label Label13{*this, "Label13"};
    forms::Label Label12{*this, "Label12"};
    forms::ListBox List1{*this, "List1"};
    forms::ListBox List2{*this, "List2"};
    forms::ListBox List4{*this, "List4"};
    forms::CommandButton Command5{*this, "Command5"};
    forms::CommandButton Command1{*this, "Command1"};
    forms::CommandButton Command2{*this, "Command2"};
    forms::CommandButton Command3{*this, "Command3"};
    forms::CommandButton Command4{*this, "Command4"};
    forms::ListBox List3{*this, "List3"};
    forms::ListBox List5{*this, "List5"};
    forms::CheckBox Check1{*this, "Check1"};
    forms::CommonDialog CommonDialog1{*this, "CommonDialog1"};

    QVRcontrol();
    ~QVRcontrol() override;

    // The handlers the later windows' issues install; an empty one does nothing.
    std::function<void()> Combo1Click;        // the sample selector's Click (while enabled)
    std::function<void()> SaveBatchDialog;    // DLG_Save_batch shown
    std::function<void()> SaveStructDialog;   // DLG_Save_Struc shown, returns once closed
    // Unloads the named window when it is loaded (QVRordEditor is unloaded here).
    std::array<std::function<void()>, Mod::kFormCount> UnloadForm{};
    // The scroll bar's value after its last change.
    std::int16_t LastScrollValue = 0;

    // ---- QVRcontrolView ----
    std::string caption() const override { return Caption(); }
    void setCaption(const std::string& text) override { Form::setCaption(text); }
    std::string labelCaption(Mod::LabelId id) const override;
    void setLabelCaption(Mod::LabelId id, const std::string& text) override;
    std::string toolTip(Mod::LabelId id) const override;
    void setToolTip(Mod::LabelId id, const std::string& text) override;
    void setFontBold(Mod::LabelId id, bool bold) override;
    void setFontSize(Mod::LabelId id, double size) override;
    void setMousePointer(int pointer) override { Form::setMousePointer(pointer); }
    void listClear(Mod::ListId id) override;
    void listAdd(Mod::ListId id, const std::string& item) override;
    int listCount(Mod::ListId id) const override;
    std::string listItem(Mod::ListId id, int index) const override;
    void listSetItem(Mod::ListId id, int index, const std::string& item) override;
    int listIndex(Mod::ListId id) const override;
    void setListIndex(Mod::ListId id, int index) override;
    bool enabled(Mod::ListId id) const override;
    void setEnabled(Mod::ListId id, bool on) override;
    void setScrollEnabled(bool on) override { VScroll1.setEnabled(on); }
    void setScrollValue(int value) override { VScroll1.setValue(value); }
    void showSample(std::int16_t sample) override;
    bool stopEngine() override;
    void unloadForm(Mod::FormId id) override;
    void showSaveBatchDialog() override;
    void showSaveStructureDialog() override;
    // The menu bar's entries (qvrcontrol_menus.cpp); the flags stay what the procedures set.
    bool menuEnabled(Mod::MenuId id) const override { return menus_[static_cast<int>(id)]; }
    void setMenuEnabled(Mod::MenuId id, bool on) override;

  private:
    forms::Control& labelControl(Mod::LabelId id);
    const forms::Control& labelControl(Mod::LabelId id) const;
    forms::ListBox* listBox(Mod::ListId id);
    const forms::ListBox* listBox(Mod::ListId id) const;
    forms::ComboBox* comboBox(Mod::ListId id);
    const forms::ComboBox* comboBox(Mod::ListId id) const;
    void layout();

    std::string picture1Caption_;
    std::array<bool, Mod::kMenuCount> menus_{true, true, true, true, true};
    Mod::QVRcontrolView* previousView_ = nullptr;
};

namespace MainWindows {
// The toolbar key "ctrl": the main window shown again (loaded when it was not).
void ShowQVRcontrol();
// Help > "Step-by-step &Guide": the guide window on its first page.
void ShowStepByStep();
}  // namespace MainWindows
