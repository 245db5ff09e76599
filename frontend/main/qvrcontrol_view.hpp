#pragma once
// The main window as the batch, warning and file procedures see it: its caption, the few
// labels and buttons they write, its list boxes and selectors, and the hooks into the windows
// that come later (showing a sample, the engine-stop question, unloading windows, the save
// dialog). The main window implements it with its controls; tests use the recording one.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Mod {

// The list boxes and selectors of the main window.
enum class ListId { List1, List2, List3, List4, List5, List6, Combo1, Combo3 };
// The controls whose caption, tool tip or font the procedures set.
enum class LabelId { Command7, Label19, Label15, Label9, Picture1, Label12, Label13, Label14 };
// The windows the procedures unload.
enum class FormId { QVRordEditor, Plotspectra, Structure1, Structure2, Structure3, Structure4 };
// The menu items whose Enabled the procedures set: "&Add Geometry", "&Edit Geometry",
// "&Add Spectra", "&Remove spectrum", "&Delete Geometry".
enum class MenuId { mnuAddGeom, mnuCreateGeom, mnuAddFiles, mnuRemoveFile, mnuRemoveGeometry };

inline constexpr int kListCount = 8;
inline constexpr int kLabelCount = 8;
inline constexpr int kFormCount = 6;
inline constexpr int kMenuCount = 5;

class QVRcontrolView {
  public:
    virtual ~QVRcontrolView() = default;

    virtual std::string caption() const = 0;
    virtual void setCaption(const std::string& text) = 0;

    virtual std::string labelCaption(LabelId id) const = 0;
    virtual void setLabelCaption(LabelId id, const std::string& text) = 0;
    virtual std::string toolTip(LabelId id) const = 0;
    virtual void setToolTip(LabelId id, const std::string& text) = 0;
    virtual void setFontBold(LabelId id, bool bold) = 0;
    virtual void setFontSize(LabelId id, double size) = 0;
    // 0 default, 11 hourglass.
    virtual void setMousePointer(int pointer) = 0;

    virtual void listClear(ListId id) = 0;
    virtual void listAdd(ListId id, const std::string& item) = 0;
    virtual int listCount(ListId id) const = 0;
    virtual std::string listItem(ListId id, int index) const = 0;
    // Sets item index; an index one past the last adds the item.
    virtual void listSetItem(ListId id, int index, const std::string& item) = 0;
    virtual int listIndex(ListId id) const = 0;
    // A change of the index runs the control's Click handler, as in the window.
    virtual void setListIndex(ListId id, int index) = 0;
    virtual bool enabled(ListId id) const = 0;
    virtual void setEnabled(ListId id, bool on) = 0;

    // The sample scroll bar VScroll1.
    virtual void setScrollEnabled(bool on) = 0;
    virtual void setScrollValue(int value) = 0;

    // Mod.ShowSample of the sample display (sample 0: the current one).
    virtual void showSample(std::int16_t sample) = 0;
    // The engine-stop question; true when the user declined to stop a running engine.
    virtual bool stopEngine() = 0;
    virtual void unloadForm(FormId id) = 0;
    // Shows the save dialog DLG_Save_batch, which later sets dlg_FileName and runs the writer.
    virtual void showSaveBatchDialog() = 0;
    // Shows the structure save dialog DLG_Save_Struc and returns once it is closed (handling
    // window events meanwhile); its OK sets dlg_FileName and runs the structure writer.
    virtual void showSaveStructureDialog() = 0;

    virtual bool menuEnabled(MenuId id) const = 0;
    virtual void setMenuEnabled(MenuId id, bool on) = 0;
};

// Keeps every value in memory and records the hooks: the view when no window is installed,
// and the tests' view.
class RecordingQVRcontrolView : public QVRcontrolView {
  public:
    struct ListState {
        std::vector<std::string> items;
        int index = -1;
        bool enabled = true;
        int clicks = 0;                  // ListIndex changes, each a Click of the window
        std::vector<bool> enabledAtSet;  // whether the control was enabled at each change
    };
    struct LabelState {
        std::string caption, toolTip;
        bool bold = false;
        double size = 8.25;
    };

    RecordingQVRcontrolView() { label(LabelId::Command7).caption = "Display SPC"; }

    std::string caption() const override { return caption_; }
    void setCaption(const std::string& text) override { caption_ = text; }

    std::string labelCaption(LabelId id) const override { return label(id).caption; }
    void setLabelCaption(LabelId id, const std::string& text) override { label(id).caption = text; }
    std::string toolTip(LabelId id) const override { return label(id).toolTip; }
    void setToolTip(LabelId id, const std::string& text) override { label(id).toolTip = text; }
    void setFontBold(LabelId id, bool bold) override { label(id).bold = bold; }
    void setFontSize(LabelId id, double size) override { label(id).size = size; }
    void setMousePointer(int pointer) override {
        mousePointer = pointer;
        pointerChanges.push_back(pointer);
    }

    void listClear(ListId id) override {
        list(id).items.clear();
        setListIndex(id, -1);
    }
    void listAdd(ListId id, const std::string& item) override { list(id).items.push_back(item); }
    int listCount(ListId id) const override { return static_cast<int>(list(id).items.size()); }
    std::string listItem(ListId id, int index) const override {
        const auto& l = list(id);
        return index >= 0 && index < static_cast<int>(l.items.size()) ? l.items[index]
                                                                      : std::string();
    }
    void listSetItem(ListId id, int index, const std::string& item) override {
        auto& l = list(id);
        if (index == static_cast<int>(l.items.size())) {
            l.items.push_back(item);
        } else if (index >= 0 && index < static_cast<int>(l.items.size())) {
            l.items[index] = item;
        }
    }
    int listIndex(ListId id) const override { return list(id).index; }
    void setListIndex(ListId id, int index) override {
        auto& l = list(id);
        if (index < -1 || index >= static_cast<int>(l.items.size())) index = -1;
        if (index == l.index) return;
        l.index = index;
        ++l.clicks;
        l.enabledAtSet.push_back(l.enabled);
    }
    bool enabled(ListId id) const override { return list(id).enabled; }
    void setEnabled(ListId id, bool on) override { list(id).enabled = on; }

    void setScrollEnabled(bool on) override { scrollEnabled = on; }
    void setScrollValue(int value) override {
        scrollValue = value;
        scrollEnabledAtSet = scrollEnabled;
    }

    void showSample(std::int16_t sample) override { shownSamples.push_back(sample); }
    bool stopEngine() override {
        ++stopEngineCalls;
        return stopEngineAnswer;
    }
    void unloadForm(FormId id) override { unloaded.push_back(id); }
    void showSaveBatchDialog() override { ++saveDialogShown; }
    void showSaveStructureDialog() override {
        ++saveStructureDialogShown;
        if (onSaveStructureDialog) onSaveStructureDialog();
    }
    bool menuEnabled(MenuId id) const override { return menus_[static_cast<int>(id)]; }
    void setMenuEnabled(MenuId id, bool on) override { menus_[static_cast<int>(id)] = on; }

    ListState& list(ListId id) { return lists_[static_cast<int>(id)]; }
    const ListState& list(ListId id) const { return lists_[static_cast<int>(id)]; }
    LabelState& label(LabelId id) { return labels_[static_cast<int>(id)]; }
    const LabelState& label(LabelId id) const { return labels_[static_cast<int>(id)]; }

    int mousePointer = 0;
    std::vector<int> pointerChanges;
    bool scrollEnabled = true;
    bool scrollEnabledAtSet = true;
    int scrollValue = 0;
    std::vector<std::int16_t> shownSamples;
    int stopEngineCalls = 0;
    bool stopEngineAnswer = false;
    std::vector<FormId> unloaded;
    int saveDialogShown = 0;
    int saveStructureDialogShown = 0;
    // What the structure save dialog does while it is shown (a test's stand-in for the user).
    std::function<void()> onSaveStructureDialog;

  private:
    std::string caption_;
    std::array<ListState, kListCount> lists_{};
    std::array<LabelState, kLabelCount> labels_{};
    std::array<bool, kMenuCount> menus_{};
};

// The main window in use; without an installed one, a process-wide recording view.
QVRcontrolView& qvrcontrol();
// Installs another view (nullptr returns to the built-in one); returns the previous one.
QVRcontrolView* setQVRcontrol(QVRcontrolView* view);

}  // namespace Mod
