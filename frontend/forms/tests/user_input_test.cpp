// Every event the windows assign, for every kind of control, comes from the real widget:
// the mouse events go to the widget a person would hit at that point of the window (the
// part of a composite widget, the child of a frame), the keys to the widget holding the
// focus, and the control must raise its event from there.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/forms/picture.hpp"
#include "frontend/forms/testing/driver.hpp"

namespace {

using namespace forms;
namespace fs = std::filesystem;

// A folder with a few files and one sub-folder, for the file and folder lists.
fs::path sampleFolder() {
    // The lambda runs on the first call and later calls return the same path. The process id in
    // the name keeps test programs running at the same time out of each other's folder. Each
    // ofstream is a temporary, so its file is written and closed before the next one is opened.
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() /
                     ("talvo-user-input-" + std::to_string(QCoreApplication::applicationPid()));
        fs::create_directories(d / "sub");
        for (const char* n : {"a.geo", "b.geo", "c.geo"}) std::ofstream(d / n) << "x\n";
        return d;
    }();
    return dir;
}

// One form carrying every kind of control the cases need. The members are public so that a case
// can name its control by pointer to member, before any form exists. Members are constructed in
// the order they are declared, so Frame1 must stay above Label2 and Command2, and Picture1 above
// Shape1, because each child is handed its parent.
struct Everything : Form {
    CommandButton Command1{*this, "Command1"};
    Label Label1{*this, "Label1"};
    TextBox Text1{*this, "Text1"};
    // The multi-line box; the cases that name it so use this one.
    TextBox Text2{*this, "Text2", true};
    CheckBox Check1{*this, "Check1"};
    OptionButton Option1{*this, "Option1"};
    OptionButton Option2{*this, "Option2"};
    Frame Frame1{*this, "Frame1"};
    Label Label2{Frame1, "Label2"};
    CommandButton Command2{Frame1, "Command2"};
    HScrollBar HScroll1{*this, "HScroll1"};
    VScrollBar VScroll1{*this, "VScroll1"};
    SSTab SSTab1{*this, "SSTab1", 2};
    ListBox List1{*this, "List1"};
    // The list with check marks: rowCheck aims at its rows, and ItemCheck is tested on it.
    ListBox List2{*this, "List2", false, 0, 1};
    // The multi-select list.
    ListBox List3{*this, "List3", false, 1};
    FileListBox File1{*this, "File1"};
    DirListBox Dir1{*this, "Dir1"};
    // Style 0 is the editable box, which takes typed text; style 2, on the next line, is
    // list-only.
    ComboBox Combo1{*this, "Combo1", 0};
    ComboBox Combo2{*this, "Combo2", 2};
    PictureBox Picture1{*this, "Picture1"};
    Shape Shape1{Picture1, "Shape1"};  // a drawn figure over the picture's middle
    RichTextBox RichTextBox1{*this, "RichTextBox1"};

    Everything() : Form("Everything") {
        Move(0, 0, 12000, 9000);
        Command1.Move(120, 120, 1500, 400);
        Label1.Move(1800, 120, 1500, 300);
        Text1.Move(3500, 120, 1800, 300);
        Text2.Move(5500, 120, 1800, 900);
        Check1.Move(7500, 120, 1500, 300);
        Option1.Move(9200, 120, 1200, 300);
        Option2.Move(9200, 500, 1200, 300);
        Frame1.Move(120, 700, 3600, 1800);
        // Label2 and Command2 are placed relative to Frame1, not to the form. They end at 600 and
        // 700 of the frame's height of 1800, which leaves its lower part bare for frameFloor.
        Label2.Move(120, 300, 1400, 300);
        Command2.Move(1700, 300, 1400, 400);
        HScroll1.Move(3900, 1200, 3000, 255);
        VScroll1.Move(7100, 1200, 255, 1500);
        // The bars need a range to move in: with a maximum of 100 and a large change of 10, a
        // click in the track has room for a whole page step.
        HScroll1.setMax(100);
        HScroll1.setLargeChange(10);
        VScroll1.setMax(100);
        VScroll1.setLargeChange(10);
        SSTab1.Move(7600, 1200, 3000, 1200);
        SSTab1.setTabCaption(0, "One");
        SSTab1.setTabCaption(1, "Two");
        // Three rows each, because the cases aim at rows 1 and 2 and rows count from 0.
        for (ListBox* l : {&List1, &List2, &List3}) {
            for (const char* s : {"alpha", "beta", "gamma"}) l->AddItem(s);
        }
        List1.Move(120, 2700, 2000, 1200);
        List2.Move(2300, 2700, 2000, 1200);
        List3.Move(4500, 2700, 2000, 1200);
        File1.setPath(sampleFolder().string());
        File1.Move(6700, 2700, 2000, 1200);
        Dir1.setPath(sampleFolder().string());
        Dir1.Move(8900, 2700, 2800, 1800);
        Combo1.Move(120, 4100, 2000, 315);
        Combo2.Move(2300, 4100, 2000, 315);
        // The cases select row 1 of both boxes, so the lists must be filled before a case acts.
        for (ComboBox* c : {&Combo1, &Combo2})
            for (const char* s : {"one", "two", "three"}) c->AddItem(s);
        Picture1.Move(120, 4700, 3000, 1500);
        // Picture1 measures 3000 by 1500, so its middle is at 1500, 750. The shape spans 1000 to
        // 2000 across and 400 to 1100 down and so covers that point: a click on the middle of the
        // picture box lands on the figure, and the picture box must still raise the event.
        Shape1.Move(1000, 400, 1000, 700);
        RichTextBox1.Move(3300, 4700, 3000, 1500);
        RichTextBox1.setText("some text");
    }
};

// The fixture's member is built before the test body and destroyed after it, so the Driver
// outlives the forms, which are locals of the tests or of run.
class UserInput : public ::testing::Test {
  protected:
    testkit::Driver user;
};

// The widget the window system would give a mouse event at p (pixels of c's widget).
QWidget* hitAt(Control& c, QPoint p, QPoint& local) {
    // The point goes up to window coordinates because childAt searches from the widget it is
    // called on, and the search has to start at the window to find inner parts and overlapping
    // children alike. childAt gives null where no child lies, and then the window itself takes the
    // event. The result need not be c's widget: a point of -4, -4 lies outside c altogether.
    QWidget* top = c.widget()->window();
    QPoint at = c.widget()->mapTo(top, p);
    QWidget* w = top->childAt(at);
    if (!w) w = top;
    local = w->mapFrom(top, at);
    return w;
}
// b is the button that changes and held the buttons down once the event has happened, so a press
// passes the left button twice and a release passes none as held. The widget is looked up again
// for each event; nothing here keeps sending to the widget that took the press.
void press(Control& c, QPoint p, int type, Qt::MouseButton b, Qt::MouseButtons held) {
    QPoint local;
    QWidget* w = hitAt(c, p, local);
    testkit::Driver::mouse(w, type, local.x(), local.y(), b, held, 0);
}
// Both halves must be sent: Qt's buttons report a click on the release, and MouseUp depends on it
// as well.
void clickAt(Control& c, QPoint p) {
    press(c, p, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    press(c, p, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}
// Follows Qt's own sequence of press, release, double-click, release. The double-click event
// stands in place of the second press, so a plain press there would make two single clicks
// instead.
void doubleClickAt(Control& c, QPoint p) {
    clickAt(c, p);
    press(c, p, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    press(c, p, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}
// With no button held this is a hover, unlike the moves in dragThumb, which pass the left button
// as held.
void moveOver(Control& c, QPoint p) {
    press(c, p, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
}
// The rectangle starts at 0, 0, so the centre is already in the pixels of c's widget, which is
// what hitAt expects. Call it after the form is laid out, since it reads the current size.
QPoint middle(Control& c) {
    return c.widget()->rect().center();
}
// A point on the frame itself, clear of its children and its caption.
QPoint frameFloor(Frame& f) {
    // The x is half the width and the y is 12 pixels above the bottom edge.
    return {f.widget()->width() / 2, f.widget()->height() - 12};
}
// The middle of a list row's text, and the row's check mark, in pixels of the list.
QPoint rowText(ListBox& l, int row) {
    auto* lw = static_cast<QListWidget*>(l.widget());
    // List views lay out their rows lazily, so without this the rectangle of a row could be empty
    // or out of date.
    lw->doItemsLayout();
    QRect r = lw->visualItemRect(lw->item(row));
    // The row's rectangle is in viewport pixels, while hitAt wants pixels of the list widget,
    // which also has a border; hence the mapping. The point is 10 pixels in from the row's right
    // end, away from a check mark at the left.
    return lw->viewport()->mapTo(lw, QPoint(r.right() - 10, r.center().y()));
}
QPoint rowCheck(ListBox& l, int row) {
    auto* lw = static_cast<QListWidget*>(l.widget());
    lw->doItemsLayout();
    QRect r = lw->visualItemRect(lw->item(row));
    // The check mark sits at the start of the row, one style margin in.
    int margin = lw->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lw) + 1;
    int side = lw->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, lw);
    // The x is the middle of the mark. With a margin of 3 and a mark 13 wide, it is 3 + 6 = 9
    // pixels from the row's left edge.
    return lw->viewport()->mapTo(lw, QPoint(r.left() + margin + side / 2, r.center().y()));
}
// Keys go where the focus is, as the window system sends them; a user gives a control the
// focus with the Tab key or a click, so one that takes neither never has it.
void keyTo(Control& c, int qtKey, const QString& text = QString()) {
    // Leaves before any key is sent, so a case that types to such a control counts nothing rather
    // than sending the key elsewhere.
    if (c.widget()->focusPolicy() == Qt::NoFocus) return;
    c.widget()->setFocus(Qt::TabFocusReason);
    // Asks the application instead of assuming c's widget: a disabled widget refuses the focus,
    // and the keys then go to whichever widget has it, if there is one.
    QWidget* w = QApplication::focusWidget();
    if (!w) return;  // nothing takes the keys
    // sendEvent delivers at once and does not take ownership, so the events can live on the stack
    // and the handlers have run when keyTo returns. The release goes to the same w as the press,
    // even if a handler moved the focus in between.
    QKeyEvent down(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(w, &up);
}
void typeTo(Control& c, char ch) {
    // Qt numbers letter keys by their capitals, so 'c' becomes Key_A + 2, which is Key_C. Digits,
    // the space and capitals have key codes equal to their own character codes. The text sent
    // along keeps the character as given, in lower case if it was.
    int key = ch >= 'a' && ch <= 'z' ? Qt::Key_A + (ch - 'a') : static_cast<int>(ch);
    keyTo(c, key, QString(QChar(ch)));
}
QPoint tabAt(SSTab& t, int i) {
    auto* tw = static_cast<QTabWidget*>(t.widget());
    QTabBar* bar = tw->tabBar();
    // tabRect is in pixels of the bar, which is a child of the tab widget, so the centre is mapped
    // to the tab widget's pixels for hitAt. Tabs count from 0.
    return bar->mapTo(tw, bar->tabRect(i).center());
}
QPoint scrollEnd(ScrollBar& s) {
    // The longer side tells the direction. The shorter one stands for the length of the arrow
    // button at the end, and 4 more pixels step clear of it: a bar of 200 by 17 gives x = 200 - 17
    // - 4 = 179 and y = 8.
    QWidget* w = s.widget();
    // Inside the track, near the far end: a page step.
    return w->width() > w->height() ? QPoint(w->width() - w->height() - 4, w->height() / 2)
                                    : QPoint(w->width() / 2, w->height() - w->width() - 4);
}
// Asks the style where it draws the slider, since its place depends on the range, the page step
// and the value. QScrollBar fills such an option in a protected method, so the fields are copied
// by hand here; one left out would give the rectangle of a different bar.
QPoint thumb(ScrollBar& s) {
    auto* bar = static_cast<QScrollBar*>(s.widget());
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_None;
    opt.activeSubControls = QStyle::SC_None;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    // initFrom does not know the bar's direction, and styles read this flag as well as the
    // orientation field.
    if (bar->orientation() == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
    return bar->style()
        ->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar)
        .center();
}
void dragThumb(ScrollBar& s, int dx) {
    // Taken once, before the press, because the slider moves during the drag and a later call
    // would return a different point.
    QPoint p = thumb(s);
    press(s, p, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    // Multiplying before dividing makes the last step land exactly on dx: 40 gives 10, 20, 30 and
    // 40. The held left button is what makes these moves a drag. The y stays the same, so this
    // suits a horizontal bar.
    for (int i = 1; i <= 4; ++i)
        press(s, p + QPoint(dx * i / 4, 0), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    press(s, p + QPoint(dx, 0), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}
QPoint dirRow(DirListBox& d, int row) {
    auto* lw = static_cast<QListWidget*>(d.widget());
    // As in rowText, the layout must be current before a row's rectangle is read. The row must
    // exist, since item gives null for one out of range.
    lw->doItemsLayout();
    return lw->viewport()->mapTo(lw, lw->visualItemRect(lw->item(row)).center());
}

using Count = std::function<void()>;
// One row of the table: which handler to attach, what the user then does, and how many calls must
// follow. Both functions take the form as an argument because each row runs on a form of its own,
// made after the table.
struct Case {
    const char* what;
    // Assigns the handler that counts.
    std::function<void(Everything&, Count)> assign;
    // What the user does.
    std::function<void(Everything&, testkit::Driver&)> act;
    // Zero is a real expectation too: the event must not be raised at all.
    int times = 1;  // how often the event is raised (kSome: at least once)
    // Marks events of the form itself. They are left out of the disabled run, which turns off the
    // controls but not the form.
    bool formEvent = false;
};
// Negative, so it can't be mistaken for a number of calls. Dragging a scroll bar uses it, as the
// drag makes several moves and the number of Scroll events is not fixed.
constexpr int kSome = -1;

// Two member pointers are applied in turn: c picks the control from the form, and e picks the
// event from its Control base. It fits events without arguments; SSTab's Click passes an int and
// is therefore assigned by hand in the table.
template <class C>
std::function<void(Everything&, Count)> on(C Everything::* c, Event<> Control::* e) {
    return [c, e](Everything& f, Count n) { ((f.*c).*e) = [n] { n(); }; };
}
// The same for the four mouse arguments, which are dropped because the cases check how often an
// event comes, not where or with which button.
template <class C>
std::function<void(Everything&, Count)> onMouse(C Everything::* c,
                                                Event<int, int, float, float> Control::* e) {
    return [c, e](Everything& f, Count n) { ((f.*c).*e) = [n](int, int, float, float) { n(); }; };
}
// KeyDown is reached by name on the control's own type, so C must have that member or the call
// does not compile. The key arrives by reference and is left unchanged, so that counting does not
// alter what the control then does with it.
template <class C>
std::function<void(Everything&, Count)> onKeyDown(C Everything::* c) {
    return [c](Everything& f, Count n) { (f.*c).KeyDown = [n](int&, int) { n(); }; };
}
template <class C>
std::function<void(Everything&, Count)> onKeyUp(C Everything::* c) {
    return [c](Everything& f, Count n) { (f.*c).KeyUp = [n](int&, int) { n(); }; };
}
// KeyPress has a single argument, the character, without the second int that KeyDown and KeyUp
// take.
template <class C>
std::function<void(Everything&, Count)> onKeyPress(C Everything::* c) {
    return [c](Everything& f, Count n) { (f.*c).KeyPress = [n](int&) { n(); }; };
}
template <class C>
std::function<void(Everything&, Count)> onChange(C Everything::* c) {
    return [c](Everything& f, Count n) { (f.*c).Change = [n] { n(); }; };
}
// The point is worked out when the returned function runs, not when the table is built, so it uses
// the size the control has on the shown form.
template <class C>
std::function<void(Everything&, testkit::Driver&)> clicked(C Everything::* c) {
    return [c](Everything& f, testkit::Driver&) { clickAt(f.*c, middle(f.*c)); };
}
template <class C>
std::function<void(Everything&, testkit::Driver&)> doubleClicked(C Everything::* c) {
    return [c](Everything& f, testkit::Driver&) { doubleClickAt(f.*c, middle(f.*c)); };
}
template <class C>
std::function<void(Everything&, testkit::Driver&)> movedOver(C Everything::* c) {
    return [c](Everything& f, testkit::Driver&) { moveOver(f.*c, middle(f.*c)); };
}
// Sends a character with its text, which a text box needs in order to change; keyed sends a bare
// key code with empty text, as for the arrow keys.
template <class C>
std::function<void(Everything&, testkit::Driver&)> typed(C Everything::* c) {
    return [c](Everything& f, testkit::Driver&) { typeTo(f.*c, 'a'); };
}
template <class C>
std::function<void(Everything&, testkit::Driver&)> keyed(C Everything::* c, int key) {
    return [c, key](Everything& f, testkit::Driver&) { keyTo(f.*c, key); };
}
template <class C>
std::function<void(Everything&, testkit::Driver&)> focused(C Everything::* c) {
    return [c](Everything& f, testkit::Driver&) {
        // From another control, as the Tab key or a click moves it.
        Control& from = (f.*c).widget() == f.Text2.widget() ? static_cast<Control&>(f.Text1) : f.Text2;
        // A control that already holds the focus would not gain it again, and GotFocus would not
        // come. Starting from another control makes sure there is a change. Text2 is the usual
        // start, and Text1 stands in when Text2 is itself the target.
        from.widget()->setFocus(Qt::TabFocusReason);
        (f.*c).widget()->setFocus(Qt::TabFocusReason);
    };
}

// The table both loops below walk through. It is built anew on each call and holds no form, just
// member pointers and functions.
std::vector<Case> cases() {
    using E = Everything;
    // A row without a number expects exactly one event. Rows with 0 click a child and count on its
    // parent. The form rows aim at -4, -4 of Command1, just off its upper left corner, where the
    // bare form lies. The DirListBox row double-clicks the last entry, falling back to 0 for an
    // empty list so that the index never becomes -1.
    return {
        {"CommandButton Click", on(&E::Command1, &Control::Click), clicked(&E::Command1)},
        {"CommandButton MouseDown", onMouse(&E::Command1, &Control::MouseDown), clicked(&E::Command1)},
        {"CommandButton MouseUp", onMouse(&E::Command1, &Control::MouseUp), clicked(&E::Command1)},
        {"CommandButton MouseMove", onMouse(&E::Command1, &Control::MouseMove), movedOver(&E::Command1)},
        {"CommandButton KeyPress", onKeyPress(&E::Command1), typed(&E::Command1)},
        {"CommandButton GotFocus", on(&E::Command1, &Control::GotFocus), focused(&E::Command1)},
        {"CommandButton in a frame Click", on(&E::Command2, &Control::Click), clicked(&E::Command2)},

        {"Label Click", on(&E::Label1, &Control::Click), clicked(&E::Label1)},
        {"Label DblClick", on(&E::Label1, &Control::DblClick), doubleClicked(&E::Label1)},
        {"Label MouseDown", onMouse(&E::Label1, &Control::MouseDown), clicked(&E::Label1)},
        {"Label MouseUp", onMouse(&E::Label1, &Control::MouseUp), clicked(&E::Label1)},
        {"Label MouseMove", onMouse(&E::Label1, &Control::MouseMove), movedOver(&E::Label1)},
        {"Label in a frame Click", on(&E::Label2, &Control::Click), clicked(&E::Label2)},

        {"TextBox Change", onChange(&E::Text1), typed(&E::Text1)},
        {"TextBox KeyPress", onKeyPress(&E::Text1), typed(&E::Text1)},
        {"TextBox KeyDown", onKeyDown(&E::Text1), typed(&E::Text1)},
        {"TextBox DblClick", on(&E::Text1, &Control::DblClick), doubleClicked(&E::Text1)},
        {"TextBox MouseDown", onMouse(&E::Text1, &Control::MouseDown), clicked(&E::Text1)},
        {"TextBox MouseUp", onMouse(&E::Text1, &Control::MouseUp), clicked(&E::Text1)},
        {"TextBox MouseMove", onMouse(&E::Text1, &Control::MouseMove), movedOver(&E::Text1)},
        {"TextBox GotFocus", on(&E::Text1, &Control::GotFocus), focused(&E::Text1)},
        {"TextBox LostFocus", on(&E::Text1, &Control::LostFocus),
         [](E& f, testkit::Driver&) {
             // The handler is already attached, so Text1 must first hold the focus in order to
             // lose it on the next line.
             f.Text1.widget()->setFocus(Qt::TabFocusReason);
             f.Text2.widget()->setFocus(Qt::TabFocusReason);
         }},
        {"multi-line TextBox Change", onChange(&E::Text2), typed(&E::Text2)},
        {"multi-line TextBox KeyPress", onKeyPress(&E::Text2), typed(&E::Text2)},
        {"multi-line TextBox MouseDown", onMouse(&E::Text2, &Control::MouseDown), clicked(&E::Text2)},
        {"multi-line TextBox DblClick", on(&E::Text2, &Control::DblClick), doubleClicked(&E::Text2)},

        {"CheckBox Click", on(&E::Check1, &Control::Click), clicked(&E::Check1)},
        {"CheckBox Click by the space bar", on(&E::Check1, &Control::Click),
         [](E& f, testkit::Driver&) { keyTo(f.Check1, Qt::Key_Space, " "); }},
        {"CheckBox MouseDown", onMouse(&E::Check1, &Control::MouseDown), clicked(&E::Check1)},
        {"CheckBox MouseUp", onMouse(&E::Check1, &Control::MouseUp), clicked(&E::Check1)},
        {"CheckBox MouseMove", onMouse(&E::Check1, &Control::MouseMove), movedOver(&E::Check1)},
        {"CheckBox KeyDown", onKeyDown(&E::Check1), typed(&E::Check1)},
        {"CheckBox KeyPress", onKeyPress(&E::Check1), typed(&E::Check1)},

        {"OptionButton Click", on(&E::Option2, &Control::Click), clicked(&E::Option2)},

        {"Frame Click", on(&E::Frame1, &Control::Click),
         [](E& f, testkit::Driver&) { clickAt(f.Frame1, frameFloor(f.Frame1)); }},
        {"Frame DblClick", on(&E::Frame1, &Control::DblClick),
         [](E& f, testkit::Driver&) { doubleClickAt(f.Frame1, frameFloor(f.Frame1)); }},
        {"Frame MouseDown", onMouse(&E::Frame1, &Control::MouseDown),
         [](E& f, testkit::Driver&) { clickAt(f.Frame1, frameFloor(f.Frame1)); }},
        {"Frame MouseMove", onMouse(&E::Frame1, &Control::MouseMove),
         [](E& f, testkit::Driver&) { moveOver(f.Frame1, frameFloor(f.Frame1)); }},

        {"HScrollBar Change", onChange(&E::HScroll1),
         [](E& f, testkit::Driver&) { clickAt(f.HScroll1, scrollEnd(f.HScroll1)); }},
        {"HScrollBar Scroll", [](E& f, Count n) { f.HScroll1.Scroll = [n] { n(); }; },
         [](E& f, testkit::Driver&) { dragThumb(f.HScroll1, 40); }, kSome},
        {"VScrollBar Change", onChange(&E::VScroll1),
         [](E& f, testkit::Driver&) { clickAt(f.VScroll1, scrollEnd(f.VScroll1)); }},

        {"SSTab Click", [](E& f, Count n) { f.SSTab1.Click = [n](int) { n(); }; },
         [](E& f, testkit::Driver&) { clickAt(f.SSTab1, tabAt(f.SSTab1, 1)); }},

        {"ListBox Click", on(&E::List1, &Control::Click),
         [](E& f, testkit::Driver&) { clickAt(f.List1, rowText(f.List1, 1)); }},
        {"ListBox Click by the arrow key", on(&E::List1, &Control::Click),
keyed(&E::List1, Qt::Key_Down)},
        {"ListBox DblClick", on(&E::List1, &Control::DblClick),
         [](E& f, testkit::Driver&) { doubleClickAt(f.List1, rowText(f.List1, 1)); }},
        {"ListBox MouseDown", onMouse(&E::List1, &Control::MouseDown),
         [](E& f, testkit::Driver&) { clickAt(f.List1, rowText(f.List1, 1)); }},
        {"ListBox MouseUp", onMouse(&E::List1, &Control::MouseUp),
         [](E& f, testkit::Driver&) { clickAt(f.List1, rowText(f.List1, 1)); }},
        {"ListBox KeyDown", onKeyDown(&E::List1), keyed(&E::List1, Qt::Key_Down)},
        {"ListBox KeyPress", onKeyPress(&E::List1), typed(&E::List1)},
        {"check-box ListBox Click on a row", on(&E::List2, &Control::Click),
         [](E& f, testkit::Driver&) { clickAt(f.List2, rowText(f.List2, 1)); }},
        {"check-box ListBox Click by the arrow key", on(&E::List2, &Control::Click),
keyed(&E::List2, Qt::Key_Down)},
        {"check-box ListBox Click on a check mark", on(&E::List2, &Control::Click),
         [](E& f, testkit::Driver&) { clickAt(f.List2, rowCheck(f.List2, 2)); }},
        {"check-box ListBox ItemCheck", [](E& f, Count n) { f.List2.ItemCheck = [n](int) { n(); }; },
         [](E& f, testkit::Driver&) { clickAt(f.List2, rowCheck(f.List2, 2)); }},
        {"check-box ListBox MouseUp", onMouse(&E::List2, &Control::MouseUp),
         [](E& f, testkit::Driver&) { clickAt(f.List2, rowText(f.List2, 1)); }},
        {"multi-select ListBox Click", on(&E::List3, &Control::Click),
         [](E& f, testkit::Driver&) { clickAt(f.List3, rowText(f.List3, 1)); }},

        {"FileListBox Click", on(&E::File1, &Control::Click),
         [](E& f, testkit::Driver&) { clickAt(f.File1, rowText(f.File1, 1)); }},
        {"FileListBox DblClick", on(&E::File1, &Control::DblClick),
         [](E& f, testkit::Driver&) { doubleClickAt(f.File1, rowText(f.File1, 1)); }},
        {"FileListBox MouseUp", onMouse(&E::File1, &Control::MouseUp),
         [](E& f, testkit::Driver&) { clickAt(f.File1, rowText(f.File1, 1)); }},
        {"FileListBox KeyDown", onKeyDown(&E::File1), keyed(&E::File1, Qt::Key_Down)},
        {"FileListBox KeyUp", onKeyUp(&E::File1), keyed(&E::File1, Qt::Key_Down)},

        {"DirListBox Change",
         [](E& f, Count n) { f.Dir1.Change = [n] { n(); }; },
         [](E& f, testkit::Driver&) { doubleClickAt(f.Dir1, dirRow(f.Dir1, f.Dir1.ListCount() > 0 ? static_cast<QListWidget*>(f.Dir1.widget())->count() - 1 : 0)); }},

        {"editable ComboBox Change", onChange(&E::Combo1), typed(&E::Combo1)},
        {"editable ComboBox KeyPress", onKeyPress(&E::Combo1), typed(&E::Combo1)},
        {"editable ComboBox KeyDown", onKeyDown(&E::Combo1), typed(&E::Combo1)},
        {"editable ComboBox Click", on(&E::Combo1, &Control::Click),
         [](E& f, testkit::Driver& u) { u.select(f.Combo1, 1); }},
        {"list-only ComboBox Click", on(&E::Combo2, &Control::Click),
         [](E& f, testkit::Driver& u) { u.select(f.Combo2, 1); }},
        {"list-only ComboBox KeyDown", onKeyDown(&E::Combo2), keyed(&E::Combo2, Qt::Key_Down)},
        {"list-only ComboBox KeyPress", onKeyPress(&E::Combo2), typed(&E::Combo2)},

        {"PictureBox MouseDown", onMouse(&E::Picture1, &Control::MouseDown), clicked(&E::Picture1)},
        {"PictureBox MouseUp", onMouse(&E::Picture1, &Control::MouseUp), clicked(&E::Picture1)},
        {"PictureBox MouseMove", onMouse(&E::Picture1, &Control::MouseMove), movedOver(&E::Picture1)},
        {"PictureBox DblClick", on(&E::Picture1, &Control::DblClick), doubleClicked(&E::Picture1)},
        {"PictureBox KeyDown", onKeyDown(&E::Picture1), keyed(&E::Picture1, Qt::Key_Left)},

        {"RichTextBox Click", on(&E::RichTextBox1, &Control::Click), clicked(&E::RichTextBox1)},
        {"RichTextBox DblClick", on(&E::RichTextBox1, &Control::DblClick),
         doubleClicked(&E::RichTextBox1)},

        {"Form Click", [](E& f, Count n) { f.Click = [n] { n(); }; },
         [](E& f, testkit::Driver&) { clickAt(f.Command1, QPoint(-4, -4)); }, 1, true},
        {"Form MouseMove", [](E& f, Count n) { f.MouseMove = [n](int, int, float, float) { n(); }; },
         [](E& f, testkit::Driver&) { moveOver(f.Command1, QPoint(-4, -4)); }, 1, true},

        // A click belongs to the control hit, not to the frame or form beneath it.
        {"no Frame Click from its label", on(&E::Frame1, &Control::Click), clicked(&E::Label2), 0},
        {"no Frame MouseDown from its button", onMouse(&E::Frame1, &Control::MouseDown),
         clicked(&E::Command2), 0},
        {"no Frame DblClick from its label", on(&E::Frame1, &Control::DblClick),
         doubleClicked(&E::Label2), 0},
        {"no Form Click from a label", [](E& f, Count n) { f.Click = [n] { n(); }; },
         clicked(&E::Label1), 0, true},
        {"no Form MouseMove over a label",
         [](E& f, Count n) { f.MouseMove = [n](int, int, float, float) { n(); }; },
         movedOver(&E::Label1), 0, true},
    };
}

// Plays one case on a fresh form, so that no handler, selection, check mark or focus is carried
// over from the case before, and returns the number of calls counted.
int run(const Case& c, testkit::Driver& user, bool disabled) {
    Everything f;
    f.Show();
    // Keyboard focus follows the active window, so the window is activated and the pending events
    // are handled before a case sends keys.
    f.window()->activateWindow();
    QApplication::processEvents();
    if (disabled)
        for (Control* ctl : f.allControls()) ctl->setEnabled(false);
    int n = 0;
    // Attached last, so that events raised by showing the form or by disabling its controls are
    // not counted.
    c.assign(f, [&n] { ++n; });
    c.act(f, user);
    return n;
}

// The count is compared exactly because a composite control could raise an event twice, once for
// its inner part and once for itself; at least one would not notice that.
TEST_F(UserInput, EveryAssignedEventComesFromTheWidget) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const int n = run(c, user, false);
        if (c.times == kSome)
            EXPECT_GE(n, 1) << c.what;
        else
            EXPECT_EQ(n, c.times) << c.what;
    }
}

TEST_F(UserInput, DisabledControlsRaiseNothing) {
    for (const Case& c : cases()) {
        // Rows that expect 0 are skipped as well: they would pass here whether or not disabling
        // has any effect.
        if (c.formEvent || c.times == 0) continue;
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c, user, true), 0) << c.what;
    }
}

// A row of a check-box list is chosen as in a plain list, its check mark left alone; a click
// on a check mark checks it, and the row becomes the chosen one: ItemCheck, then one Click.
TEST_F(UserInput, ACheckBoxListChoosesRowsAndChecksMarks) {
    Everything f;
    f.Show();
    std::vector<std::string> log;
    f.List2.Click = [&] { log.push_back("Click " + std::to_string(f.List2.ListIndex())); };
    f.List2.ItemCheck = [&](int i) { log.push_back("ItemCheck " + std::to_string(i)); };
    f.List2.MouseDown = [&](int, int, float, float) { log.push_back("MouseDown"); };
    f.List2.MouseUp = [&](int, int, float, float) { log.push_back("MouseUp"); };
    clickAt(f.List2, rowText(f.List2, 1));
    EXPECT_EQ(f.List2.ListIndex(), 1);
    EXPECT_FALSE(f.List2.Selected(1)) << "choosing a row leaves its mark";
    EXPECT_EQ(log, (std::vector<std::string>{"MouseDown", "Click 1", "MouseUp"})) << "as in a plain list";
    // Without the mouse handlers the second log holds just the order of ItemCheck and Click.
    f.List2.MouseDown = nullptr;
    f.List2.MouseUp = nullptr;
    log.clear();
    // Row 1 is already the chosen one, so this click adds nothing: the log expected below starts
    // with ItemCheck 2.
    clickAt(f.List2, rowText(f.List2, 1));
    clickAt(f.List2, rowCheck(f.List2, 2));
    EXPECT_TRUE(f.List2.Selected(2));
    EXPECT_EQ(f.List2.ListIndex(), 2);
    // Row 2 is already chosen now, yet a click on its mark raises Click again along with
    // ItemCheck, unlike the repeated click on the text of row 1.
    clickAt(f.List2, rowCheck(f.List2, 2));
    EXPECT_FALSE(f.List2.Selected(2));
    EXPECT_EQ(log, (std::vector<std::string>{"ItemCheck 2", "Click 2", "ItemCheck 2", "Click 2"}));
}

// A click right of a check box's or option button's caption, still inside the control, takes
// it as a click on its mark does: each raises one Click and changes the value once.
TEST_F(UserInput, ACheckBoxOrOptionButtonTakesAClickAnywhereInItsArea) {
    Everything f;
    f.Show();
    int checks = 0, options = 0;
    f.Check1.Click = [&] { ++checks; };
    f.Option2.Click = [&] { ++options; };
    // Widened from 1200 to 2500 so that the right edge lies well past the caption. It ends at
    // 11700, still inside the form's 12000, so the point can be hit.
    f.Option2.Move(9200, 500, 2500, 300);
    // The button must start off for the click to change it. The count is cleared afterwards, in
    // case setting the value from code raised a Click.
    f.Option2.setValue(false);
    options = 0;
    auto nearRightEdge = [](Control& c) {
        // QRect's right is the last column inside the rectangle, so 3 less is still within the
        // control.
        const QRect r = c.widget()->rect();
        return QPoint(r.right() - 3, r.center().y());
    };
    // Checks the test's own premise. The 30 pixels allow for the mark and the gap before the
    // caption; if the point fell on the caption, the clicks below would prove nothing, so the test
    // stops here.
    ASSERT_LT(f.Check1.widget()->fontMetrics().horizontalAdvance("Check1") + 30,
              nearRightEdge(f.Check1).x())
        << "the point lies right of the caption";

    clickAt(f.Check1, nearRightEdge(f.Check1));
    EXPECT_EQ(f.Check1.Value(), vbChecked);
    EXPECT_EQ(checks, 1);
    // The second click at the same point has to clear the box again, which shows that each click
    // changes the value once and not twice.
    clickAt(f.Check1, nearRightEdge(f.Check1));
    EXPECT_EQ(f.Check1.Value(), vbUnchecked);
    EXPECT_EQ(checks, 2);

    clickAt(f.Option2, nearRightEdge(f.Option2));
    EXPECT_TRUE(f.Option2.Value());
    EXPECT_EQ(options, 1);
}

// A handler that turns its own box off while it rewrites the text, then on again, keeps the
// keyboard in the box: the next key the user types lands there, not in the next box. A box
// left off gives the keyboard up once the handler is done, and takes no key meanwhile.
TEST_F(UserInput, ABoxTurnedOffAndOnByItsHandlerKeepsTheKeyboard) {
    Everything f;
    f.Show();
    f.window()->activateWindow();
    QApplication::processEvents();
    // Set before the handler is assigned, so that these changes do not run it.
    f.Text1.setText("");
    f.Text2.setText("");
    f.Text1.Change = [&] {
        // A Change raised by the setText below arrives while the box is off and returns here; this
        // keeps the handler from running inside itself without end.
        if (!f.Text1.Enabled()) return;
        f.Text1.setEnabled(false);
        f.Text1.setText(f.Text1.Text());
        // Puts the caret behind the text, so that after "1" the next key gives "15" and not "51".
        f.Text1.setSelStart(static_cast<int>(f.Text1.Text().size()));
        f.Text1.setEnabled(true);
    };
    f.Text1.SetFocus();
    QApplication::processEvents();
    // Stops the test if the box has no keyboard to begin with, since the loop could then say
    // nothing about keeping it.
    ASSERT_TRUE(user.hasKeyboard(f.Text1));
    for (char c : std::string("150")) {
        // Looked up again for each key and not taken from Text1: if the handler had let the focus
        // slip to the next box, the digit would land in Text2 and the check on its text would
        // fail.
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        // Digit keys are consecutive, so '5' becomes Key_0 + 5, which is Key_5.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (c - '0'), Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_0 + (c - '0'), Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(w, &release);
        // Lets work that was put off until after the handler run before the next key, as it would
        // between the keystrokes of a person.
        QApplication::processEvents();
    }
    EXPECT_EQ(f.Text1.Text(), "150");
    EXPECT_EQ(f.Text2.Text(), "");
    EXPECT_TRUE(user.hasKeyboard(f.Text1));

    // Replaces the handler that turns the box on again, so that from here on the box stays off.
    f.Text1.Change = [] {};
    f.Text1.setEnabled(false);
    user.type(f.Text1, "7");
    EXPECT_EQ(f.Text1.Text(), "150") << "a box turned off takes no key";
    // The box gives up the keyboard once pending events are handled, so the checks on the focus
    // must come after this.
    QApplication::processEvents();
    EXPECT_FALSE(f.Text1.widget()->isEnabled());
    EXPECT_FALSE(user.hasKeyboard(f.Text1));
}

}  // namespace
