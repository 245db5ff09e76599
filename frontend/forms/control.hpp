#pragma once
// The base of every control: a Qt widget behind the properties and events window code
// uses. Geometry is held in twips exactly as set; the widget gets the nearest pixel.
// Values set by code raise their events at once, enabled or not; Qt's own signals are
// blocked while code sets a value, and user input is taken only from enabled widgets.

#include <memory>
#include <string>
#include <vector>

#include "frontend/forms/vb.hpp"

class QEvent;
class QObject;
class QPointF;
class QWidget;
class QFont;

namespace forms {

class Container;
class Form;
class Control;

// Font properties read back as set; drawing uses the nearest installed family.
struct FontSpec {
    std::string Name = "MS Sans Serif";
    float Size = 8.25f;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethru = false;
    bool operator==(const FontSpec&) const = default;
};
QFont toQFont(const FontSpec& f);

// Whatever holds controls: a form's client area, a frame, a picture box, a tab page.
class Container {
  public:
    virtual ~Container() = default;
    virtual QWidget* surface() = 0;
    virtual Form& form() = 0;
    const std::vector<Control*>& Controls() const { return children_; }

  private:
    friend class Control;
    std::vector<Control*> children_;
};

namespace detail {
class Relay;
// Whether a control over that point of a container takes the mouse there, so that a click
// the control leaves unused is not the container's.
bool childTakesInputAt(const QWidget* parent, const QPointF& pos);
}  // namespace detail

class Control {
  public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    const std::string& Name() const { return name_; }
    int Index() const { return index_; }  // -1 outside a control array
    Container& container() const { return *container_; }
    Form& parentForm() const;
    QWidget* widget() const { return widget_; }

    float Left() const { return left_; }
    float Top() const { return top_; }
    float Width() const { return width_; }
    float Height() const { return height_; }
    void setLeft(float v);
    void setTop(float v);
    void setWidth(float v);
    void setHeight(float v);
    void Move(float left, float top, float width, float height);
    void Move(float left, float top);

    bool Enabled() const { return enabled_; }
    virtual void setEnabled(bool v);
    bool Visible() const { return visible_; }
    virtual void setVisible(bool v);
    const std::string& ToolTipText() const { return toolTip_; }
    void setToolTipText(const std::string& v);
    const std::string& Tag() const { return tag_; }
    void setTag(const std::string& v) { tag_ = v; }
    Color BackColor() const { return backColor_; }
    virtual void setBackColor(Color c);
    Color ForeColor() const { return foreColor_; }
    virtual void setForeColor(Color c);
    int MousePointer() const { return mousePointer_; }
    void setMousePointer(int p);
    int TabIndex() const { return tabIndex_; }
    void setTabIndex(int v) { tabIndex_ = v; }

    const FontSpec& Font() const { return font_; }
    void setFont(const FontSpec& f);
    void setFontName(const std::string& v);
    void setFontSize(float v);
    void setFontBold(bool v);
    void setFontItalic(bool v);
    void setFontUnderline(bool v);

    void SetFocus();
    void ZOrder(int position = 0);  // 0 to the front, 1 to the back
    void Refresh();

    // True when a user could act on the control now: it and every container are enabled.
    bool acceptsInput() const;

    Event<> Click;
    Event<> DblClick;
    Event<> GotFocus;
    Event<> LostFocus;
    Event<int&, int> KeyDown;  // KeyCode, Shift
    Event<int&, int> KeyUp;
    Event<int&> KeyPress;                     // KeyAscii; 0 swallows the key
    Event<int, int, float, float> MouseDown;  // Button, Shift, X, Y
    Event<int, int, float, float> MouseMove;
    Event<int, int, float, float> MouseUp;

    // Copies the designed properties of another element (for control arrays).
    virtual void copyDesign(const Control& from);

    // Enter and Esc on a form press its default and its cancel button.
    virtual bool isDefaultButton() const { return false; }
    virtual bool isCancelButton() const { return false; }
    virtual bool isButton() const { return false; }

  protected:
    Control(Container& parent, std::string name, QWidget* widget);

    // The object Qt connections and event filters of this control hang on; it goes before
    // the widget, so no signal reaches a destroyed control.
    QObject* context() const;
    // Routes input events of w (the widget or a part of it) to filterEvent.
    void watch(QWidget* w);
    // Returns true to swallow the event. The base turns mouse, key and focus events into
    // the control's events.
    virtual bool filterEvent(QObject* watched, QEvent* ev);
    // A control that a click raises Click for on the button's release over it, where the
    // widget has no click of its own (labels, frames, rich text).
    virtual bool clicksOnRelease() const { return false; }
    // A container's own mouse events are those over its surface: what its children take,
    // or pass on when they have no use for it, is theirs.
    virtual bool holdsControls() const { return false; }
    // Mouse positions are reported in twips of the control unless it has a scale.
    virtual void toUserUnits(const QPointF& px, float& x, float& y) const;
    virtual void applyGeometry();
    void applyColors();
    virtual void applyFont();
    // Gives the widget the tool tip it shows: the control's own, unless a kind adds to it.
    virtual void applyToolTip();

  private:
    friend class detail::Relay;
    template <class T>
    friend class ControlArray;
    void setIndex(int i) { index_ = i; }
    bool routeEvent(QObject* watched, QEvent* ev);
    bool overChild(QWidget* w, const QPointF& pos) const;
    bool pressFormButton(int qtKey);

    Container* container_;
    std::string name_;
    int index_ = -1;
    QWidget* widget_;
    std::unique_ptr<detail::Relay> relay_;
    float left_ = 0, top_ = 0, width_ = 1215, height_ = 495;
    bool enabled_ = true;
    bool visible_ = true;
    std::string toolTip_;
    std::string tag_;
    Color backColor_ = vbButtonFace;
    Color foreColor_ = vbButtonText;
    bool backSet_ = false;
    bool foreSet_ = false;
    int mousePointer_ = vbDefault;
    int tabIndex_ = 0;
    FontSpec font_;
    bool rewritingKey_ = false;
    bool pressedHere_ = false;
    bool disablePending_ = false;  // turned off while holding the keyboard (see setEnabled)
};

// Qt key codes to the Windows virtual key codes the handlers test (vbKeyReturn 13 ...).
int vbKeyCode(int qtKey);
int vbShiftState(int qtModifiers);
int vbButtons(int qtButtons);
// Colour value to Qt (system colours map to the palette).
unsigned qtRgb(Color c);

}  // namespace forms
