/*
 * Turns test actions on controls into Qt mouse, key, wheel and close events and delivers them
 * synchronously with sendEvent, so a control's handlers have run by the time a call returns. Mouse
 * actions funnel into mouse(), which expects positions in the receiving widget's own pixels;
 * clicks first resolve the widget under the point, and keys first follow the focus proxies.
 * pressKeys is the exception: it starts from whatever widget holds the focus and lets the shortcut
 * map try first. Constructing a Driver ensures that the application object exists.
 */
#include "frontend/forms/testing/driver.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QWheelEvent>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/forms/text.hpp"

// Qt's own entry for a key a window system delivers: the shortcut map sees it before any
// widget does (QtGui exports it for its test library).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false,
                                               ushort count = 1);

namespace forms::testkit {

namespace {
// The right bit wins over the middle bit when both are set, and a value with neither, 0 included,
// counts as left.
Qt::MouseButton qtButton(int b) {
    if (b & vbRightButton) return Qt::RightButton;
    if (b & vbMiddleButton) return Qt::MiddleButton;
    return Qt::LeftButton;
}
Qt::KeyboardModifiers qtShift(int s) {
    Qt::KeyboardModifiers m;
    if (s & vbShiftMask) m |= Qt::ShiftModifier;
    if (s & vbCtrlMask) m |= Qt::ControlModifier;
    if (s & vbAltMask) m |= Qt::AltModifier;
    return m;
}
// Where typed keys go: the widget that holds the focus for the control (an editable combo
// box keeps it and hands its edit part the keys).
QWidget* keyTarget(Control& c) {
    QWidget* w = c.widget();
    while (w->focusProxy()) w = w->focusProxy();
    return w;
}
// Where a click at p of a control lands: on a frame or picture box, the control of its own
// that lies there (a drawn figure takes no clicks); p becomes a position in that widget.
QWidget* clickTarget(Control& c, QPoint& p) {
    QWidget* w = c.widget();
    if (!dynamic_cast<Container*>(&c)) return w;
    // childAt gives the deepest visible child at p, or null where there is none. Children
    // transparent to the mouse are climbed over through their parents, so the search may end back
    // at the container itself, which then takes the click with p unchanged.
    QWidget* t = w->childAt(p);
    while (t && t != w && t->testAttribute(Qt::WA_TransparentForMouseEvents)) t = t->parentWidget();
    if (!t || t == w) return w;
    // Without this the position would still be counted from the container's corner: a child at
    // 30,20 clicked at container position 50,25 must receive 20,5.
    p = t->mapFrom(w, p);
    return t;
}
// Both cases of a letter give the same key code, 'c' and 'C' both Key_A + 2, so the caller has to
// supply Shift and the text that tell them apart.
int qtKeyFor(char ch) {
    if (ch >= 'a' && ch <= 'z') return Qt::Key_A + (ch - 'a');
    if (ch >= 'A' && ch <= 'Z') return Qt::Key_A + (ch - 'A');
    if (ch >= '0' && ch <= '9') return Qt::Key_0 + (ch - '0');
    switch (ch) {
        case '.':
            return Qt::Key_Period;
        case ',':
            return Qt::Key_Comma;
        case '-':
            return Qt::Key_Minus;
        case '+':
            return Qt::Key_Plus;
        case ' ':
            return Qt::Key_Space;
        case '\r':
            return Qt::Key_Return;
        case '\b':
            return Qt::Key_Backspace;
        case '\t':
            return Qt::Key_Tab;
        case 27:
            return Qt::Key_Escape;
        default:
            // Plain char may be signed; going through unsigned char keeps bytes from 128 up from
            // becoming negative key codes.
            return static_cast<unsigned char>(ch);
    }
}
}  // namespace

namespace {
// The headless platform's screens: its own first one (800x800, where every window opens
// unless a test moves the frame), and screens of the sizes users have, all at the origin,
// so that a window keeps its place when the frame moves to one of them.
const char kScreens[] = R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true, "screens": [
 {"name": "", "x": 0, "y": 0, "width": 800, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
 {"name": "1600x1000", "x": 0, "y": 0, "width": 1600, "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
 {"name": "1280x800", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
}  // namespace

void ensureApplication() {
    if (QApplication::instance()) return;
    // QApplication keeps a reference to argc and uses the argv strings for as long as it lives, so
    // these are static rather than locals.
    static int argc = 1;
    static char name[] = "talvo-tests";
    static std::string platform;
    static std::vector<char*> argv = {name, nullptr};
    const char* env = std::getenv("QT_QPA_PLATFORM");
    std::string config;
    if (env && std::string(env) == "offscreen") {
        // The process id in the name keeps test programs running at the same time from overwriting
        // each other's file.
        config = (std::filesystem::temp_directory_path() /
                  ("talvo-test-screens-" + std::to_string(QCoreApplication::applicationPid()) + ".json"))
                     .string();
        // The temporary stream is closed at the end of this statement, so the text is complete on
        // disk before the application starts.
        std::ofstream(config) << kScreens;
        static char option[] = "-platform";
        platform = "offscreen:configfile=" + config;
        // Takes the pointer after platform has its final value; a later change to that string
        // could leave argv dangling.
        argv = {name, option, platform.data(), nullptr};
        argc = 3;
    }
    // Never destroyed: widgets released late must not outlive it.
    new QApplication(argc, argv.data());
    if (!config.empty()) std::filesystem::remove(config);
}

Driver::Driver() {
    ensureApplication();
}
Driver::~Driver() = default;

// `button` is the one that changed and `buttons` those still held after the event, both as Qt
// values, while `shift` takes the vb mask bits.
void Driver::mouse(QWidget* w, int type, int x, int y, int button, int buttons, int shift) {
    QPointF local(x, y);
    QPointF global = w->mapToGlobal(local);
    QMouseEvent e(static_cast<QEvent::Type>(type), local, local, global,
                  static_cast<Qt::MouseButton>(button), static_cast<Qt::MouseButtons>(buttons),
                  qtShift(shift));
    e.setTimestamp(0);
    QApplication::sendEvent(w, &e);
}

void Driver::click(Control& c, int button, int shift) {
    QWidget* w = c.widget();
    clickAt(c, w->width() / 2, w->height() / 2, button, shift);
}

void Driver::clickInto(Control& c) {
    QWidget* w = c.widget();
    // Tests the click bit of the policy, so StrongFocus and WheelFocus qualify as well, but
    // TabFocus does not. Focus comes before the press so that press handlers already see the
    // control focused.
    if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) w->setFocus(Qt::MouseFocusReason);
    click(c);
}

void Driver::clickAt(Control& c, int x, int y, int button, int shift) {
    QPoint p(x, y);
    // Resolved once, before the press, so that the release reaches the same widget even if a press
    // handler moves things.
    QWidget* w = clickTarget(c, p);
    Qt::MouseButton b = qtButton(button);
    mouse(w, QEvent::MouseButtonPress, p.x(), p.y(), b, b, shift);
    mouse(w, QEvent::MouseButtonRelease, p.x(), p.y(), b, Qt::NoButton, shift);
}

void Driver::doubleClick(Control& c) {
    QPoint p(c.widget()->width() / 2, c.widget()->height() / 2);
    QWidget* w = clickTarget(c, p);
    int x = p.x(), y = p.y();
    // Follows Qt's order for a double click: the second press arrives as MouseButtonDblClick in
    // place of an ordinary press.
    mouse(w, QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton, 0);
    mouse(w, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton, 0);
    mouse(w, QEvent::MouseButtonDblClick, x, y, Qt::LeftButton, Qt::LeftButton, 0);
    mouse(w, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton, 0);
}

void Driver::activate(Form& f) {
    QWidget* top = mdiFrame() ? static_cast<QWidget*>(mdiFrame()->window()) : f.window();
    top->activateWindow();
    // Lets pending activation events take effect before the test goes on.
    QApplication::processEvents();
}

bool Driver::hasKeyboard(Control& c) const {
    QWidget* w = QApplication::focusWidget();
    return w && (w == c.widget() || w == keyTarget(c));
}

bool Driver::pressKeys(const std::string& keys) {
    const QKeySequence sequence(QString::fromStdString(keys));
    if (sequence.isEmpty()) return false;
    // A sequence of several strokes is cut to its first: "Ctrl+K, Ctrl+C" presses Ctrl+K alone.
    const QKeyCombination combination = sequence[0];
    QWidget* target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    if (!target) return false;
    const int k = static_cast<int>(combination.key());
    const Qt::KeyboardModifiers mods = combination.keyboardModifiers();
    // When a shortcut takes the key, no press or release goes to the focused widget. False is
    // returned both when the widget got the key and when there was nothing to press it on.
    if (qt_sendShortcutOverrideEvent(target, 0, k, mods)) {
        QApplication::processEvents();
        return true;
    }
    // These events carry no text, so a plain letter sent this way types nothing into an edit
    // field; type() supplies the characters.
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods);
    QApplication::sendEvent(target, &release);
    return false;
}

void Driver::key(Control& c, int qtKey, int qtModifiers, const std::string& text) {
    // The key goes to this widget whether or not it holds the focus, and the focus is not moved.
    QWidget* w = keyTarget(c);
    QString t = toQt(text);
    auto mods = static_cast<Qt::KeyboardModifiers>(qtModifiers);
    QKeyEvent press(QEvent::KeyPress, qtKey, mods, t);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, mods, t);
    QApplication::sendEvent(w, &release);
}

void Driver::type(Control& c, const std::string& text) {
    for (char ch : text) {
        int k = qtKeyFor(ch);
        // Shift accompanies capital letters alone: 'A' is Key_A with Shift and text "A", whereas
        // '!' goes without a modifier.
        bool upper = ch >= 'A' && ch <= 'Z';
        key(c, k, upper ? static_cast<int>(Qt::ShiftModifier) : 0, std::string(1, ch));
    }
}

void Driver::typeUnicode(Control& c, const std::u16string& text) {
    QWidget* w = keyTarget(c);
    // Steps through UTF-16 units, so a character outside the basic plane arrives as two key
    // presses, one for each surrogate half.
    for (char16_t ch : text) {
        QString t(QChar(static_cast<ushort>(ch)));
        QKeyEvent press(QEvent::KeyPress, ch, Qt::NoModifier, t);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, ch, Qt::NoModifier, t);
        QApplication::sendEvent(w, &release);
    }
}

void Driver::select(ListBox& l, int index, int shift) {
    auto* lw = qobject_cast<QListWidget*>(l.widget());
    // A bad index is ignored silently, leaving the selection as it was.
    if (!lw || index < 0 || index >= lw->count()) return;
    // Item rectangles depend on a finished layout, which Qt may have put off; this forces it
    // before the rectangle is read.
    lw->doItemsLayout();
    QRect r = lw->visualItemRect(lw->item(index));
    // Item views take mouse input through their viewport, and visualItemRect is in its
    // coordinates.
    QWidget* vp = lw->viewport();
    QPoint p = r.center();
    mouse(vp, QEvent::MouseButtonPress, p.x(), p.y(), Qt::LeftButton, Qt::LeftButton, shift);
    mouse(vp, QEvent::MouseButtonRelease, p.x(), p.y(), Qt::LeftButton, Qt::NoButton, shift);
}

void Driver::select(ComboBox& c, int index) {
    auto* cb = qobject_cast<QComboBox*>(c.widget());
    // The pop-up list takes no input while the box is disabled.
    if (!cb || !cb->isEnabled() || index < 0 || index >= cb->count()) return;
    // Open the list and click the item, as a user does.
    cb->showPopup();
    QAbstractItemView* view = cb->view();
    QModelIndex mi = cb->model()->index(index, cb->modelColumn(), cb->rootModelIndex());
    // Must come before visualRect, whose result depends on the scroll position.
    view->scrollTo(mi);
    QPoint p = view->visualRect(mi).center();
    QWidget* vp = view->viewport();
    mouse(vp, QEvent::MouseButtonPress, p.x(), p.y(), Qt::LeftButton, Qt::LeftButton, 0);
    mouse(vp, QEvent::MouseButtonRelease, p.x(), p.y(), Qt::LeftButton, Qt::NoButton, 0);
    // The click may already have closed the list; this closes it if it has not.
    if (view->isVisible()) cb->hidePopup();
}

void Driver::scroll(ComboBox& c, int notches) {
    auto* cb = qobject_cast<QComboBox*>(c.widget());
    if (!cb || !cb->isEnabled()) return;
    cb->showPopup();
    QAbstractItemView* view = cb->view();
    QWidget* vp = view->viewport();
    const QPointF local(vp->width() / 2.0, vp->height() / 2.0);
    // Sends one event for each notch, as a wheel does: -3 gives three events of +120, and 0 merely
    // opens and closes the list.
    for (int i = 0; i < std::abs(notches); ++i) {
        // One notch of a wheel is 120 eighths of a degree; turning towards the user scrolls down.
        const QPoint delta(0, notches > 0 ? -120 : 120);
        QWheelEvent e(local, vp->mapToGlobal(local), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &e);
    }
    if (view->isVisible()) cb->hidePopup();
}

void Driver::drag(Control& c, int x1, int y1, int x2, int y2, int button) {
    // Unlike clickAt, the whole drag goes to the control's own widget, even when a child lies
    // under the start point.
    QWidget* w = c.widget();
    Qt::MouseButton b = qtButton(button);
    mouse(w, QEvent::MouseButtonPress, x1, y1, b, b, 0);
    const int steps = 4;
    // Moves in four equal steps with integer division, the last exactly on the target: x from 10
    // to 30 passes 15, 20, 25 and 30. A move changes no button, hence NoButton, while b stays in
    // the held set.
    for (int i = 1; i <= steps; ++i)
        mouse(w, QEvent::MouseMove, x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps,
              Qt::NoButton, b, 0);
    mouse(w, QEvent::MouseButtonRelease, x2, y2, b, Qt::NoButton, 0);
}

void Driver::closeBox(Form& f) {
    QCloseEvent e;
    // Runs the window's close handling before returning. Whether the event was accepted is not
    // reported, so a test has to check the form's state.
    QApplication::sendEvent(f.window(), &e);
}

}  // namespace forms::testkit
