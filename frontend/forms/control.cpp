/*
 * Wraps a Qt widget as a control whose position is kept in twips and whose user input arrives as
 * handler calls such as MouseDown, KeyPress and Click. Setters store the value first and then
 * apply it to the widget, so the stored fields are what copyDesign copies. Qt events reach the
 * relay object, pass through routeEvent to filterEvent, and are there swallowed, reported to a
 * handler or left to the widget. The constructor enters the control in its container and form, and
 * the destructor takes it out again, so both must outlive it.
 */
#include "frontend/forms/control.hpp"

#include <QApplication>
#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "frontend/forms/form.hpp"
#include "frontend/forms/text.hpp"
#include "frontend/runtime/events.hpp"

namespace forms {

namespace detail {
// Stands between Qt and a control, catching the events of the widgets given to watch. It is also
// the context object for delayed calls, so deleting it removes the filter and cancels those calls
// together. The control owns it, which keeps owner_ valid for as long as the relay exists.
class Relay : public QObject {
  public:
    explicit Relay(Control* owner) : owner_(owner) {}
    bool eventFilter(QObject* watched, QEvent* ev) override {
        return owner_->routeEvent(watched, ev);
    }

  private:
    Control* owner_;
};
}  // namespace detail

namespace {
// Rounds to the nearest pixel: at 15 twips per pixel, 100 twips are 6.67 pixels and become 7.
int px(float twips) {
    return static_cast<int>(std::lround(twips / TwipsPerPixel));
}

Qt::CursorShape cursorFor(int pointer) {
    switch (pointer) {
        case vbCrosshair:
            return Qt::CrossCursor;
        case vbIbeam:
            return Qt::IBeamCursor;
        case vbSizeAll:
            return Qt::SizeAllCursor;
        case vbSizeNESW:
            return Qt::SizeBDiagCursor;
        case vbSizeNS:
            return Qt::SizeVerCursor;
        case vbSizeNWSE:
            return Qt::SizeFDiagCursor;
        case vbSizeWE:
            return Qt::SizeHorCursor;
        case vbUpArrow:
            return Qt::UpArrowCursor;
        case vbHourglass:
            return Qt::WaitCursor;
        case vbNoDrop:
            return Qt::ForbiddenCursor;
        default:
            return Qt::ArrowCursor;
    }
}
}  // namespace

QFont toQFont(const FontSpec& f) {
    QFont q;
    QString family = QString::fromStdString(f.Name);
    // The old bitmap families are not installed here; their nearest match is the
    // default sans face.
    if (family.compare("MS Sans Serif", Qt::CaseInsensitive) == 0 ||
        family.compare("Arial", Qt::CaseInsensitive) == 0 ||
        family.compare("Symbol", Qt::CaseInsensitive) == 0)
        family = "DejaVu Sans";
    else if (family.compare("Courier New", Qt::CaseInsensitive) == 0 ||
             family.compare("Courier", Qt::CaseInsensitive) == 0)
        family = "DejaVu Sans Mono";
    else if (family.compare("Times New Roman", Qt::CaseInsensitive) == 0)
        family = "DejaVu Serif";
    q.setFamily(family);
    // Qt accepts only sizes above zero, so an unset or negative size falls back to 8.25 points.
    q.setPointSizeF(f.Size > 0 ? f.Size : 8.25);
    q.setBold(f.Bold);
    q.setItalic(f.Italic);
    q.setUnderline(f.Underline);
    q.setStrikeOut(f.Strikethru);
    return q;
}

// With the top bit set, the low byte picks a colour from the application's palette, and an
// unlisted index gives the button colour. Otherwise red is in the lowest byte, the reverse of Qt's
// order: 0x0000FF becomes qRgb(255, 0, 0).
unsigned qtRgb(Color c) {
    if (c & static_cast<Color>(0x80000000)) {
        QPalette pal = QApplication::palette();
        switch (c & 0xFF) {
            case 0x05:
                return pal.color(QPalette::Base).rgb();
            case 0x08:
                return pal.color(QPalette::Text).rgb();
            case 0x0D:
                return pal.color(QPalette::Highlight).rgb();
            case 0x0E:
                return pal.color(QPalette::HighlightedText).rgb();
            case 0x12:
                return pal.color(QPalette::ButtonText).rgb();
            case 0x0C:
                return pal.color(QPalette::Window).rgb();
            default:
                return pal.color(QPalette::Button).rgb();
        }
    }
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Qt's codes for letters and digits are already the wanted ones. Function keys are moved to a run
// that starts at 112, so F5 gives 112 + 4 = 116. Return and the keypad's Enter both give 13 and
// cannot be told apart by a handler.
int vbKeyCode(int k) {
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
    switch (k) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
            return 9;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
            return 18;
        default:
            return k & 0xFFFF;
    }
}

int vbShiftState(int m) {
    int s = 0;
    if (m & Qt::ShiftModifier) s |= vbShiftMask;
    if (m & Qt::ControlModifier) s |= vbCtrlMask;
    if (m & Qt::AltModifier) s |= vbAltMask;
    return s;
}

// Serves both for the one button that changed and for the set of buttons held, so several bits can
// be on.
int vbButtons(int b) {
    int r = 0;
    if (b & Qt::LeftButton) r |= vbLeftButton;
    if (b & Qt::RightButton) r |= vbRightButton;
    if (b & Qt::MiddleButton) r |= vbMiddleButton;
    return r;
}

// The relay has to exist before watch installs it. setParent hides a widget, so it is shown at the
// end, once its place and font are set. The control takes over the widget and disposes of it in
// the destructor.
Control::Control(Container& parent, std::string name, QWidget* widget)
    : container_(&parent),
      name_(std::move(name)),
      widget_(widget),
      relay_(std::make_unique<detail::Relay>(this)) {
    widget_->setParent(parent.surface());
    widget_->setObjectName(QString::fromStdString(name_));
    parent.children_.push_back(this);
    parent.form().registerControl(this);
    watch(widget_);
    applyGeometry();
    applyFont();
    widget_->setVisible(true);
}

Control::~Control() {
    // The relay goes first: hiding the widget further down can send events such as a loss of
    // focus, and these must not reach a control that is half taken apart.
    relay_.reset();
    auto& list = container_->children_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    container_->form().unregisterControl(this);
    if (widget_) {
        widget_->hide();
        // Deletion waits for the event loop, since the control may be destroyed from a handler
        // that runs inside one of this widget's own events.
        widget_->deleteLater();
    }
}

Form& Control::parentForm() const {
    return container_->form();
}
QObject* Control::context() const {
    return relay_.get();
}
void Control::watch(QWidget* w) {
    w->installEventFilter(relay_.get());
    // MouseMove comes with and without a button held, as the read-outs expect.
    w->setMouseTracking(true);
}

// Negative sizes are held to 0 on the widget only; the property keeps the value it was given.
void Control::applyGeometry() {
    widget_->setGeometry(px(left_), px(top_), std::max(0, px(width_)), std::max(0, px(height_)));
}
void Control::setLeft(float v) {
    left_ = v;
    applyGeometry();
}
void Control::setTop(float v) {
    top_ = v;
    applyGeometry();
}
void Control::setWidth(float v) {
    width_ = v;
    applyGeometry();
}
void Control::setHeight(float v) {
    height_ = v;
    applyGeometry();
}
// Setting all four values before applying them moves and resizes the widget once, not four times.
void Control::Move(float left, float top, float width, float height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    applyGeometry();
}
void Control::Move(float left, float top) {
    left_ = left;
    top_ = top;
    applyGeometry();
}

void Control::setEnabled(bool v) {
    enabled_ = v;
    // Turning off the box that holds the keyboard would send the keyboard on to the next box
    // in the tab order, text selected, and the user's next key with it. A handler that turns
    // a box off only while it rewrites the box's text turns it back on before it returns, so
    // the widget itself is turned off once the handler is done, if it is still off then;
    // until that moment the box takes no input.
    if (!v && widget_->isEnabled() && widget_->window()->focusWidget() == widget_) {
        // One timer is enough for many changes, because it reads enabled_ when it fires: off, on
        // and off again within one handler ends as off.
        if (!disablePending_) {
            disablePending_ = true;
            // With the relay as context, the call is dropped if the control is destroyed before
            // the timer fires.
            QTimer::singleShot(0, relay_.get(), [this] {
                disablePending_ = false;
                widget_->setEnabled(enabled_);
            });
        }
        return;
    }
    widget_->setEnabled(v);
}
void Control::setVisible(bool v) {
    visible_ = v;
    widget_->setVisible(v);
}
void Control::setToolTipText(const std::string& v) {
    toolTip_ = v;
    applyToolTip();
}
void Control::applyToolTip() {
    widget_->setToolTip(QString::fromStdString(toolTip_));
}
void Control::setBackColor(Color c) {
    backColor_ = c;
    backSet_ = true;
    applyColors();
}
void Control::setForeColor(Color c) {
    foreColor_ = c;
    foreSet_ = true;
    applyColors();
}
// Only colours that were set are written, so the others keep following the widget's palette. Each
// goes into several roles because widgets differ in the role they paint with.
void Control::applyColors() {
    QPalette pal = widget_->palette();
    if (backSet_) {
        QColor b = QColor::fromRgb(qtRgb(backColor_));
        pal.setColor(QPalette::Window, b);
        pal.setColor(QPalette::Base, b);
        pal.setColor(QPalette::Button, b);
        // Without this a plain child widget does not paint its window colour and shows its parent
        // instead.
        widget_->setAutoFillBackground(true);
    }
    if (foreSet_) {
        QColor f = QColor::fromRgb(qtRgb(foreColor_));
        pal.setColor(QPalette::WindowText, f);
        pal.setColor(QPalette::Text, f);
        pal.setColor(QPalette::ButtonText, f);
    }
    widget_->setPalette(pal);
}
void Control::setMousePointer(int p) {
    mousePointer_ = p;
    // Unsetting lets the container's pointer show through, where setting an arrow would hide it.
    if (p == vbDefault)
        widget_->unsetCursor();
    else
        widget_->setCursor(cursorFor(p));
}

void Control::applyFont() {
    widget_->setFont(toQFont(font_));
}
void Control::setFont(const FontSpec& f) {
    font_ = f;
    applyFont();
}
void Control::setFontName(const std::string& v) {
    font_.Name = v;
    applyFont();
}
void Control::setFontSize(float v) {
    font_.Size = v;
    applyFont();
}
void Control::setFontBold(bool v) {
    font_.Bold = v;
    applyFont();
}
void Control::setFontItalic(bool v) {
    font_.Italic = v;
    applyFont();
}
void Control::setFontUnderline(bool v) {
    font_.Underline = v;
    applyFont();
}

void Control::SetFocus() {
    // Setting the focus on a control that cannot take it is an error, as on Windows.
    if (!acceptsInput() || !visible_) throw VbError(errInvalidCall, "Invalid procedure call");
    widget_->setFocus(Qt::OtherFocusReason);
}
void Control::ZOrder(int position) {
    if (position == 0)
        widget_->raise();
    else
        widget_->lower();
}
// Only queues a repaint, so several calls in one handler end in a single paint.
void Control::Refresh() {
    widget_->update();
}

// A box whose switching off is still waiting for the timer already counts as off, though its
// widget is still enabled.
bool Control::acceptsInput() const {
    return widget_->isEnabled() && !(disablePending_ && !enabled_);
}

// Name, container and visibility stay the control's own. The two set flags travel with the
// colours, so a colour never chosen in the source is not forced on the copy.
void Control::copyDesign(const Control& from) {
    left_ = from.left_;
    top_ = from.top_;
    width_ = from.width_;
    height_ = from.height_;
    enabled_ = from.enabled_;
    toolTip_ = from.toolTip_;
    backColor_ = from.backColor_;
    foreColor_ = from.foreColor_;
    backSet_ = from.backSet_;
    foreSet_ = from.foreSet_;
    mousePointer_ = from.mousePointer_;
    font_ = from.font_;
    applyGeometry();
    applyFont();
    applyColors();
    widget_->setEnabled(enabled_);
    setToolTipText(toolTip_);
    setMousePointer(mousePointer_);
}

void Control::toUserUnits(const QPointF& p, float& x, float& y) const {
    x = static_cast<float>(p.x() * TwipsPerPixel);
    y = static_cast<float>(p.y() * TwipsPerPixel);
}

// The position is in the parent's coordinates, as are the children's rectangles. Dialogs and
// popups are skipped, because a window's rectangle is in screen coordinates.
bool detail::childTakesInputAt(const QWidget* parent, const QPointF& pos) {
    // Drawn figures take no input: what is over them is the container's.
    for (QObject* o : parent->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (c && !c->isWindow() && c->isVisible() && !c->testAttribute(Qt::WA_TransparentForMouseEvents) &&
            c->geometry().contains(pos.toPoint()))
            return true;
    }
    return false;
}

bool Control::overChild(QWidget* w, const QPointF& pos) const {
    return holdsControls() && w == widget_ && detail::childTakesInputAt(widget_, pos);
}

bool Control::routeEvent(QObject* watched, QEvent* ev) {
    return filterEvent(watched, ev);
}

// Enter looks for the form's default button and Escape for its cancel button. The result is true
// only when a button was clicked, and the caller then swallows the key.
bool Control::pressFormButton(int qtKey) {
    bool enter = qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter;
    bool esc = qtKey == Qt::Key_Escape;
    if (!enter && !esc) return false;
    // A button with the focus takes Enter itself.
    if (enter && isButton()) return false;
    for (Control* c : parentForm().allControls()) {
        if (c == this || !(enter ? c->isDefaultButton() : c->isCancelButton())) continue;
        // The first matching button decides: if it is off or hidden, the key goes on to this
        // control and no other button is tried.
        if (!c->acceptsInput() || !c->widget()->isVisible()) return false;
        c->Click();
        return true;
    }
    return false;
}

// Returning true stops the event before the widget sees it; false lets the widget act on it after
// the handlers have run.
bool Control::filterEvent(QObject* watched, QEvent* ev) {
    // While the form is being torn down its handlers must not run, as they could touch controls
    // that are already gone.
    if (parentForm().destroying()) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Input never reaches a control a user could not act on.
    bool live = w && w->isEnabled() && !(disablePending_ && !enabled_);
    if (live && (ev->type() == QEvent::MouseButtonPress || ev->type() == QEvent::KeyPress))
        vb::NoteUserAction();
    switch (ev->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            if (!live) return true;
            auto* me = static_cast<QMouseEvent*>(ev);
            // A container's press over a control of its own is the control's; what follows a
            // press on the container itself is the container's wherever the mouse goes, as
            // the container holds the mouse until the button is released.
            if (holdsControls() && w == widget_) {
                const bool child = overChild(w, me->position());
                if (ev->type() == QEvent::MouseButtonPress) {
                    pressedHere_ = !child;
                    if (child) return false;
                } else if (ev->type() == QEvent::MouseButtonRelease) {
                    const bool ours = pressedHere_;
                    pressedHere_ = false;
                    if (!ours) return false;
                } else if (me->buttons() != Qt::NoButton ? !pressedHere_ : child) {
                    // A move with a button held belongs to whoever got the press; with no button
                    // held it belongs to the child under the mouse, if there is one.
                    return false;
                }
            }
            float x, y;
            // An inner widget reports positions from its own corner. At 4 pixels inside one that
            // starts at 10, the handler gets 14 pixels, or 210 twips at 15 per pixel.
            QPointF pos = w == widget_ ? me->position() : w->mapTo(widget_, me->position());
            toUserUnits(pos, x, y);
            int shift = vbShiftState(me->modifiers());
            if (ev->type() == QEvent::MouseButtonPress) {
                MouseDown(vbButtons(me->button()), shift, x, y);
            } else if (ev->type() == QEvent::MouseButtonRelease) {
                MouseUp(vbButtons(me->button()), shift, x, y);
                // Click follows MouseUp, whose handler may have turned the control off, so
                // acceptsInput is asked again. Letting go outside the widget gives no click.
                if (clicksOnRelease() && me->button() == Qt::LeftButton && acceptsInput() &&
                    widget_->rect().contains(pos.toPoint()))
                    Click();
            } else {
                // A move has no button of its own, so the whole set of held buttons is passed.
                MouseMove(vbButtons(me->buttons()), shift, x, y);
            }
            return false;
        }
        case QEvent::MouseButtonDblClick:
            if (!live) return true;
            if (overChild(w, static_cast<QMouseEvent*>(ev)->position())) return false;
            // Qt sends this event in place of the second press, so that press brings DblClick and
            // no MouseDown.
            DblClick();
            return false;
        case QEvent::KeyPress: {
            if (!live) return true;
            // The replacement key sent further down comes through this same filter. It must go
            // straight to the widget, or the handlers would run on it again.
            if (rewritingKey_) return false;
            auto* ke = static_cast<QKeyEvent*>(ev);
            // Asked before KeyDown, so a key that clicks a form button is never reported to this
            // control.
            if (pressFormButton(ke->key())) return true;
            int code = vbKeyCode(ke->key());
            int shift = vbShiftState(ke->modifiers());
            KeyDown(code, shift);
            // The handler cancels the key by setting the code to 0; any other change to it has no
            // effect on what the widget receives.
            if (code == 0) return true;
            QString text = ke->text();
            // Shortcuts such as Ctrl+C carry a control character that is not in this list, so they
            // reach the widget without a KeyPress.
            if (text.size() == 1 &&
                (text[0].unicode() >= 32 || text[0].unicode() == 8 || text[0].unicode() == 13 ||
                 text[0].unicode() == 27 || text[0].unicode() == 9)) {
                // Key codes are those of the single-byte code page ("?" for the rest).
                int ascii = static_cast<unsigned char>(fromQt(text)[0]);
                // Kept for comparison: if the handler turns 97 (a) into 65 (A), the widget gets a
                // new event with the text A and the original is swallowed.
                int before = ascii;
                KeyPress(ascii);
                if (ascii == 0) return true;
                if (ascii != before) {
                    // The handler replaced the character: hand the widget the new key.
                    QKeyEvent repl(QEvent::KeyPress, ke->key(), ke->modifiers(),
                                   toQt(std::string(1, static_cast<char>(ascii))));
                    rewritingKey_ = true;
                    QApplication::sendEvent(watched, &repl);
                    rewritingKey_ = false;
                    return true;
                }
            }
            return false;
        }
        case QEvent::KeyRelease: {
            if (!live) return true;
            auto* ke = static_cast<QKeyEvent*>(ev);
            int code = vbKeyCode(ke->key());
            KeyUp(code, vbShiftState(ke->modifiers()));
            return code == 0;
        }
        case QEvent::FocusIn:
            // Focus events of inner widgets are not reported; only those of the main widget count.
            if (watched == widget_) GotFocus();
            return false;
        case QEvent::FocusOut:
            if (watched == widget_) LostFocus();
            return false;
        default:
            return false;
    }
}

}  // namespace forms
