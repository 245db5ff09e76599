#pragma once
// Forms, the MDI frame, menus and the one-instance-per-form registry. A window class
// derives from Form and declares its controls as members; the first reference through
// forms::the<T>() creates and loads it without showing it.

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "frontend/forms/control.hpp"

class QMainWindow;
class QWidget;
class QMenu;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;

namespace forms {

class Timer;
class Form;
class MDIForm;
namespace detail {
class FormWindow;
class FormClient;
}  // namespace detail

// A menu entry or a menu: Caption with "&" marking the access key ("-" a separator),
// Shortcut such as "Ctrl+O" or "F5".
class Menu {
  public:
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;
    ~Menu();

    Menu& add(const std::string& name, const std::string& caption,
              const std::string& shortcut = "");
    const std::string& Name() const { return name_; }
    const std::string& Caption() const { return caption_; }
    void setCaption(const std::string& v);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool v);
    bool Visible() const { return visible_; }
    void setVisible(bool v);
    bool Checked() const { return checked_; }
    void setChecked(bool v);
    const std::string& Shortcut() const { return shortcut_; }
    // Makes this menu list the MDI children below its own items ("&Window").
    void setWindowList(bool v) { windowList_ = v; }
    bool WindowList() const { return windowList_; }
    const std::vector<std::unique_ptr<Menu>>& items() const { return items_; }
    Menu* find(const std::string& name);

    // Runs the entry as the user choosing it would: only when it and its parents are
    // enabled and visible.
    bool choose();
    QAction* action() const { return action_; }

    Event<> Click;

  private:
    friend class Form;
    Menu(Form& form, Menu* parent, std::string name, std::string caption, std::string shortcut);
    void refreshWindowList();
    bool live() const;

    Form* form_;
    Menu* parent_;
    std::string name_, caption_, shortcut_;
    bool enabled_ = true, visible_ = true, checked_ = false, windowList_ = false;
    QAction* action_ = nullptr;
    QMenu* menu_ = nullptr;
    std::vector<std::unique_ptr<Menu>> items_;
    std::vector<QAction*> windowActions_;
};

class Form : public Container {
  public:
    explicit Form(std::string name = "Form1", bool mdiChild = false);
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    ~Form() override;

    QWidget* surface() override;
    Form& form() override { return *this; }
    QMainWindow* window() const;
    const std::string& Name() const { return name_; }

    void Show();
    // Windows are never modal here: a window shown "modally" is shown like any other, and
    // the code after Show runs at once. Only boxes and dialogs wait for an answer.
    void Show(int /*modal*/) { Show(); }
    void Hide();
    void SetFocus();
    void ZOrder(int position = 0);
    void Refresh();
    // Runs QueryUnload and Unload as code does (UnloadMode 1); returns false when a
    // handler cancelled.
    bool Unload();
    // The close box: UnloadMode 0.
    bool closeBox();

    bool isLoaded() const { return loaded_; }
    // Set just before the form is destroyed: its controls, going one by one, move the focus
    // among the others, whose handlers must not run on what is already gone.
    bool destroying() const { return destroying_; }
    void setDestroying() { destroying_ = true; }
    bool isMdiChild() const { return mdiChild_; }
    const std::string& Caption() const { return caption_; }
    void setCaption(const std::string& v);
    bool Visible() const { return visible_; }
    void setVisible(bool v);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool v);
    int WindowState() const;
    void setWindowState(int v);
    const std::string& Tag() const { return tag_; }
    void setTag(const std::string& v) { tag_ = v; }
    int MousePointer() const { return mousePointer_; }
    void setMousePointer(int p);
    Color BackColor() const { return backColor_; }
    void setBackColor(Color c);

    // Twips as set by code; once the user has moved or sized the window, where it is now.
    float Left() const;
    float Top() const;
    float Width() const;
    float Height() const;
    void setLeft(float v);
    void setTop(float v);
    void setWidth(float v);
    void setHeight(float v);
    void Move(float left, float top, float width, float height);
    float ScaleWidth() const;  // client area, twips
    float ScaleHeight() const;

    // A top-level menu of the form's menu bar.
    Menu& menu(const std::string& name, const std::string& caption);
    Menu* findMenu(const std::string& name);
    const std::vector<std::unique_ptr<Menu>>& menus() const { return menus_; }

    // Every control of the form, containers' children included.
    const std::vector<Control*>& allControls() const { return all_; }
    Control* control(const std::string& name, int index = -1) const;

    Event<> Load;
    Event<> Activate;
    Event<> Deactivate;
    Event<> Resize;
    Event<int&, int> QueryUnload;  // Cancel, UnloadMode
    Event<int&> Unloaded;          // Cancel (the Unload event)
    Event<> Click;
    Event<int, int, float, float> MouseDown;
    Event<int, int, float, float> MouseMove;
    Event<int, int, float, float> MouseUp;

    // Called by the registry and the window; not for window code.
    void load();
    bool unloadWith(int mode);
    void registerControl(Control* c) { all_.push_back(c); }
    void registerTimer(Timer* t) { timers_.push_back(t); }
    void unregisterTimer(Timer* t);
    void unregisterControl(Control* c);
    virtual void windowResized();
    void windowActivated();
    QMdiSubWindow* subWindow() const { return sub_; }
    // Takes the keys of this form's menus off the commands of its sub-window's own menu
    // (Close answers to Ctrl+W on this desktop), so that each key a menu shows is that
    // entry's alone.
    void yieldFrameKeys();

  protected:
    // An MDI frame builds its own window.
    Form(std::string name, QMainWindow* window);

  private:
    friend class MDIForm;
    void applyGeometry();
    void attachToFrame();
    void syncGeometry() const;

    std::string name_;
    bool mdiChild_;
    QMainWindow* window_;
    detail::FormClient* client_ = nullptr;
    QMdiSubWindow* sub_ = nullptr;
    std::string caption_;
    bool loaded_ = false;
    bool visible_ = false;
    bool enabled_ = true;
    bool unloading_ = false;
    bool destroying_ = false;
    std::string tag_;
    int mousePointer_ = vbDefault;
    Color backColor_ = vbButtonFace;
    mutable float left_ = 0, top_ = 0, width_ = 4800, height_ = 3600;
    // The pixel rectangle last applied, to tell the user's moves from our own.
    mutable int appliedX_ = 0, appliedY_ = 0, appliedW_ = 0, appliedH_ = 0;
    std::vector<std::unique_ptr<Menu>> menus_;
    std::vector<Control*> all_;
    std::vector<Timer*> timers_;
};

// The frame of the MDI children, with a toolbar of image-list buttons.
class MDIForm : public Form {
  public:
    explicit MDIForm(std::string name = "MDIForm1");
    ~MDIForm() override;

    QMdiArea* area() const { return area_; }
    // Children in the order they were first shown.
    std::vector<Form*> children() const;
    Form* ActiveForm() const;
    void Arrange(int how);  // 0 cascade, 1 tile horizontally, 2 tile vertically

    // Image list of the toolbar: key to image file, or a picture the program carries
    // (":/pictures/...", the image files built into the program).
    void addImage(const std::string& key, const std::string& file);
    // An image of the style's own set by its name ("SP_DialogOpenButton"): the pictures the
    // desktop gives for opening, saving, closing.
    void addStandardImage(const std::string& key, const std::string& name);
    // A toolbar button with its caption (shown under the image; may be empty) and tool
    // tip; image is a key of the image list; style 3 makes a separator. The bar wraps: keys
    // that do not fit in the frame's width go on to another row.
    void addButton(const std::string& key, const std::string& caption, const std::string& toolTip,
                   const std::string& image = "", int style = 0);
    std::string ButtonCaption(const std::string& key) const;
    std::string ButtonToolTip(const std::string& key) const;
    void setButtonEnabled(const std::string& key, bool v);
    bool ButtonEnabled(const std::string& key) const;
    std::vector<std::string> buttonKeys() const;
    // Presses a toolbar button as the user would (nothing when it is disabled).
    bool pressButton(const std::string& key);
    // The first row of the toolbar, and the key's button on the bar.
    QToolBar* toolbar() const { return rows_.empty() ? nullptr : rows_.front(); }
    QWidget* buttonWidget(const std::string& key) const;

    Event<const std::string&> ButtonClick;  // the button's key

    void childShown(Form* f);
    void childGone(Form* f);
    void windowResized() override;

  private:
    QToolBar* newRow();
    // Deals the keys out to as many rows as the frame's width needs.
    void flowToolbar();

    QMdiArea* area_;
    std::vector<QToolBar*> rows_;
    bool flowing_ = false;
    std::map<std::string, std::string> images_;
    std::map<std::string, std::string> standardImages_;
    std::vector<std::pair<std::string, QAction*>> buttons_;
    std::vector<Form*> children_;
};

// The frame that shows MDI children (null when there is none).
MDIForm* mdiFrame();
void setMdiFrame(MDIForm* f);

// Remembers the control that has the keyboard and gives the keyboard back to it (if it is still
// shown) on restore(): for a window that must come up without taking the keys being typed.
class KeyboardKeeper {
  public:
    KeyboardKeeper();
    ~KeyboardKeeper();
    KeyboardKeeper(const KeyboardKeeper&) = delete;
    KeyboardKeeper& operator=(const KeyboardKeeper&) = delete;
    void restore();

  private:
    struct Held;
    std::unique_ptr<Held> held_;
};

// The one instance of each form class.
class Forms {
  public:
    template <class F>
    static F& get() {
        auto& slot = instances()[std::type_index(typeid(F))];
        if (slot) return static_cast<F&>(*slot);
        slot = std::make_unique<F>();
        // A form may unload itself in its Load, which drops slot; it lives on until the
        // running handlers have returned.
        F& form = static_cast<F&>(*slot);
        form.load();
        return form;
    }
    template <class F>
    static bool loaded() {
        auto& m = instances();
        auto it = m.find(std::type_index(typeid(F)));
        return it != m.end() && it->second;
    }
    // The loaded form of that name (the name its class gave Form), or null: a window found by
    // its name alone, where the caller does not know its class.
    static Form* find(const std::string& name);
    // Every loaded form, frames included: what a walk through all open windows visits.
    static std::vector<Form*> loadedForms();
    // Drops the instance of a form that unloaded; it is destroyed once the running
    // handlers have returned.
    static void released(Form* f);
    // Destroys unloaded forms (called when events are processed).
    static void collect();
    // Unloads every form (code mode), for the end of the program or a test.
    static void unloadAll();
    // Destroys every instance without raising events (a test's clean slate).
    static void reset();

  private:
    static std::map<std::type_index, std::unique_ptr<Form>>& instances();
};

template <class F>
F& the() {
    return Forms::get<F>();
}
template <class F>
bool isLoaded() {
    return Forms::loaded<F>();
}
template <class F>
bool Unload() {
    if (!Forms::loaded<F>()) return true;
    return Forms::get<F>().Unload();
}

// The screen: twips per pixel and the application-wide mouse pointer. Its size is that of
// the screen the frame is on.
struct ScreenInfo {
    float TwipsPerPixelX() const { return TwipsPerPixel; }
    float TwipsPerPixelY() const { return TwipsPerPixel; }
    float Width() const;
    float Height() const;
    // The breadth of a scroll bar and of its arrow, in twips (the style's scroll-bar extent).
    float ScrollBarSize() const;
    int MousePointer() const;
    void setMousePointer(int p);
};
ScreenInfo& Screen();

struct AppInfo {
    std::string Title = "Talvo";
    std::string Path;  // the program's folder
};
AppInfo& App();

}  // namespace forms
