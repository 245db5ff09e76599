// What a user can do, through Qt's input events: disabled controls refuse input, keys run
// KeyPress before the text changes, forms load on first use and unload on request.

#include "frontend/forms/testing/driver.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"

namespace {

using namespace forms;
using Log = std::vector<std::string>;

// Drives forms and controls through simulated user input and checks which handlers run, in what
// order and with which arguments. InputForm writes its events to its own log, and tests compare
// whole logs, so a missing, extra or misplaced event fails them. The life cycle tests work on
// shared instances reached through the<T>(), which loads a form on first reference, and record
// into globals because a form may be gone by the time its events are checked. Their fixture clears
// those globals before each test and resets the forms after it. Positions are in twips, 15 to a
// pixel.
struct InputForm : Form {
    CommandButton Command1{*this, "Command1"};
    Frame Frame1{*this, "Frame1"};
    // Its parent is Frame1 and not the form, so its position counts from the frame, and disabling
    // the frame cuts it off from input.
    CommandButton Command2{Frame1, "Command2"};
    TextBox Text1{*this, "Text1"};
    ListBox List1{*this, "List1", true};
    CheckBox Check1{*this, "Check1"};
    Log log;

    InputForm() : Form("InputForm") {
        Move(0, 0, 6000, 6000);
        Command1.Move(120, 120, 1200, 400);
        Frame1.Move(120, 700, 3000, 1500);
        Command2.Move(120, 300, 1200, 400);
        Text1.Move(120, 2400, 2000, 300);
        List1.Move(120, 2800, 2000, 1500);
        Check1.Move(3300, 120, 1500, 300);
        // Set before the Change handler is attached below, so this assignment leaves no entry in
        // the log.
        Text1.setText("");
        Command1.Click = [this] { log.push_back("Command1.Click"); };
        Command2.Click = [this] { log.push_back("Command2.Click"); };
        Text1.KeyPress = [this](int& k) {
            log.push_back("KeyPress " + std::to_string(k));
            // The key code comes by reference, and setting it to 0 swallows the character. Typing
            // "x" therefore logs "KeyPress 120" with no Change after it.
            if (k == 'x') k = 0;
        };
        Text1.Change = [this] { log.push_back("Change " + Text1.Text()); };
        Command1.MouseDown = [this](int b, int s, float, float) {
            log.push_back("MouseDown " + std::to_string(b) + " " + std::to_string(s));
        };
        List1.Click = [this] { log.push_back("List1.Click " + std::to_string(List1.ListIndex())); };
        Check1.Click = [this] { log.push_back("Check1.Click " + std::to_string(Check1.Value())); };
    }
};

class Driver : public ::testing::Test {
  protected:
    // Besides sending input, the driver scripts message boxes through its boxes member, so a box
    // that no test announced throws instead of waiting for an answer.
    testkit::Driver user;
};

TEST_F(Driver, ClicksReachOnlyEnabledControls) {
    InputForm f;
    f.Show();
    user.click(f.Command1);
    f.Command1.setEnabled(false);
    // A disabled control gets no mouse events at all: this click adds neither a MouseDown nor a
    // Click.
    user.click(f.Command1);
    user.click(f.Command2);
    f.Frame1.setEnabled(false);
    user.click(f.Command2);
    EXPECT_TRUE(f.Command2.Enabled()) << "the frame disables input, not the property";
    // The first click gives two entries, as Command1 handles MouseDown as well. Command2 has no
    // such handler and gives one, and the two refused clicks give none.
    EXPECT_EQ(f.log, (Log{"MouseDown 1 0", "Command1.Click", "Command2.Click"}));
}

TEST_F(Driver, TypingRaisesKeyPressThenChangePerCharacter) {
    InputForm f;
    f.Show();
    user.type(f.Text1, "0.5");
    // KeyPress gets the character code before the text changes, and Change then sees the new text:
    // '0' is 48, '.' is 46 and '5' is 53.
    EXPECT_EQ(f.log, (Log{"KeyPress 48", "Change 0", "KeyPress 46", "Change 0.", "KeyPress 53",
                          "Change 0.5"}));
    f.log.clear();
    user.type(f.Text1, "x");
    EXPECT_EQ(f.Text1.Text(), "0.5");
    EXPECT_EQ(f.log, (Log{"KeyPress 120"}));
    f.Text1.setEnabled(false);
    f.log.clear();
    user.type(f.Text1, "1");
    EXPECT_TRUE(f.log.empty());
    EXPECT_EQ(f.Text1.Text(), "0.5");
}

TEST_F(Driver, KeyPressCanReplaceTheCharacter) {
    InputForm f;
    f.Show();
    f.Text1.KeyPress = [](int& k) {
        // The changed code is what reaches the text: 'a' is 97, and 97 - 32 = 65 is 'A'. This
        // handler replaces the logging one of InputForm.
        if (k >= 'a' && k <= 'z') k -= 32;
    };
    user.type(f.Text1, "ab");
    EXPECT_EQ(f.Text1.Text(), "AB");
}

TEST_F(Driver, RightClickGivesButtonTwoWithShift) {
    InputForm f;
    f.Show();
    user.rightClick(f.Command1, vbShiftMask);
    ASSERT_FALSE(f.log.empty());
    // Button 2 is the right one, and the 1 is the shift mask passed in. Only the first entry is
    // compared, so other events may follow it.
    EXPECT_EQ(f.log.front(), "MouseDown 2 1");
    EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "Command1.Click"), 0)
        << "only the left button clicks";
}

TEST_F(Driver, SortedListAndUserSelection) {
    InputForm f;
    f.Show();
    // The list is sorted, so each item goes to its place and not to the end: "A" pushes "b" from 0
    // to 1, then "c" lands at 2. NewIndex gives the place of the item added last.
    for (const char* s : {"b", "A", "c"}) f.List1.AddItem(s);
    EXPECT_EQ(f.List1.List(0), "A");
    EXPECT_EQ(f.List1.List(1), "b");
    EXPECT_EQ(f.List1.List(2), "c");
    EXPECT_EQ(f.List1.NewIndex(), 2);
    user.select(f.List1, 1);
    EXPECT_EQ(f.List1.ListIndex(), 1);
    f.List1.setEnabled(false);
    user.select(f.List1, 2);
    EXPECT_EQ(f.List1.ListIndex(), 1);
    // One entry in all: adding items raises no Click, and the selection tried on the disabled list
    // changes neither the log nor ListIndex.
    EXPECT_EQ(f.log, (Log{"List1.Click 1"}));
}

TEST_F(Driver, UserClickTogglesACheckBox) {
    InputForm f;
    f.Show();
    user.click(f.Check1);
    user.click(f.Check1);
    // The value changes before Click runs, so the handler already reads 1 after the first click
    // and 0 after the second.
    EXPECT_EQ(f.log, (Log{"Check1.Click 1", "Check1.Click 0"}));
}

TEST_F(Driver, AGraphicalCheckBoxTogglesLikeAStandardOne) {
    InputForm f;
    f.Check1.setStyle(1);
    f.Check1.setCaption("Si");
    f.Check1.Move(0, 0, 375, 315);
    f.Show();
    EXPECT_EQ(f.Check1.Style(), 1);
    user.click(f.Check1);
    EXPECT_EQ(f.Check1.Value(), forms::vbChecked);
    user.click(f.Check1);
    EXPECT_EQ(f.log, (Log{"Check1.Click 1", "Check1.Click 0"}));
    // A style outside the accepted values is refused with an error and not ignored.
    EXPECT_THROW(f.Check1.setStyle(2), forms::VbError);
}

TEST_F(Driver, DragReportsMovesWithTheButtonHeld) {
    InputForm f;
    f.Show();
    std::vector<int> buttons;
    // Starts at a value the drag cannot end on, so a MouseMove that never came could not pass for
    // a correct position.
    float lastX = -1;
    f.Command1.MouseMove = [&](int b, int, float x, float) {
        buttons.push_back(b);
        lastX = x;
    };
    // The driver takes pixels while the handler gets twips, so ending at x = 42 must report 42 *
    // 15 = 630.
    user.drag(f.Command1, 2, 2, 42, 10);
    ASSERT_FALSE(buttons.empty());
    for (int b : buttons) EXPECT_EQ(b, vbLeftButton);
    EXPECT_FLOAT_EQ(lastX, 42 * 15.0f) << "positions in twips";
}

// -------------------------------------------------------------- form life cycle

int g_loads = 0;
// Global rather than a member of the form, because the Unload entry is read after the instance
// that wrote it has been given up.
Log g_events;

struct LazyForm : Form {
    TextBox Text1{*this, "Text1"};
    // Nonzero makes QueryUnload refuse. A test must set it back to 0 before it can unload the
    // form.
    int keep = 0;
    LazyForm() : Form("LazyForm") {
        Load = [] { ++g_loads; };
        QueryUnload = [this](int& cancel, int mode) {
            // The mode tells who asked: the tests below expect 0 for the window's close box and 1
            // for a call to Unload in code.
            g_events.push_back("QueryUnload " + std::to_string(mode));
            // Setting cancel stops the unload before the Unloaded handler runs, so a refused
            // attempt logs QueryUnload alone.
            if (keep) cancel = 1;
        };
        Unloaded = [](int&) { g_events.push_back("Unload"); };
    }
};

class Lifecycle : public Driver {
  protected:
    void SetUp() override {
        g_loads = 0;
        g_events.clear();
    }
    // Forms reached through the<T>() outlive the test body. Without the reset, the next test would
    // find them already loaded and its load counts would be wrong.
    void TearDown() override { Forms::reset(); }
};

TEST_F(Lifecycle, FirstReferenceLoadsOnceHidden) {
    EXPECT_FALSE(isLoaded<LazyForm>());
    EXPECT_FALSE(isLoaded<LazyForm>()) << "asking does not load";
    LazyForm& f = the<LazyForm>();
    EXPECT_TRUE(isLoaded<LazyForm>());
    EXPECT_EQ(g_loads, 1);
    EXPECT_FALSE(f.Visible());
    EXPECT_FALSE(f.window()->isVisible());
    // Using the form again reaches the same instance: the load count stays at 1 and the address
    // below does not change.
    the<LazyForm>().Text1.setText("kept");
    EXPECT_EQ(g_loads, 1);
    EXPECT_EQ(&the<LazyForm>(), &f);
}

TEST_F(Lifecycle, UnloadThenReferenceLoadsAnew) {
    the<LazyForm>().Text1.setText("old");
    the<LazyForm>().Show();
    EXPECT_TRUE(Unload<LazyForm>());
    EXPECT_FALSE(isLoaded<LazyForm>());
    EXPECT_EQ(g_events, (Log{"QueryUnload 1", "Unload"}));
    // The reference after the unload builds a second instance, whose text is back at the default,
    // the control's name, instead of "old". This is also what takes g_loads to 2.
    EXPECT_EQ(the<LazyForm>().Text1.Text(), "Text1") << "a fresh instance";
    EXPECT_EQ(g_loads, 2);
    // Runs whatever the unload left queued while still inside this test.
    DoEvents();
}

TEST_F(Lifecycle, ALoadedFormIsFoundByItsName) {
    EXPECT_EQ(Forms::find("LazyForm"), nullptr) << "finding does not load";
    LazyForm& f = the<LazyForm>();
    EXPECT_EQ(Forms::find("LazyForm"), &f);
    EXPECT_EQ(Forms::find("lazyform"), nullptr) << "names compare exactly";
    // The form has not been shown yet, so being listed depends on being loaded and not on being
    // visible.
    EXPECT_EQ(Forms::loadedForms(), (std::vector<Form*>{&f})) << "listed, shown or not";
    EXPECT_TRUE(Unload<LazyForm>());
    EXPECT_EQ(Forms::find("LazyForm"), nullptr);
    EXPECT_TRUE(Forms::loadedForms().empty()) << "an unloaded form is no longer listed";
    DoEvents();
}

TEST_F(Lifecycle, CancelInQueryUnloadKeepsTheForm) {
    LazyForm& f = the<LazyForm>();
    f.Show();
    f.keep = 1;
    // Both ways of closing must be refused: the close box logs mode 0 and the call to Unload below
    // logs mode 1, with no "Unload" entry after either.
    user.closeBox(f);
    EXPECT_FALSE(f.Unload());
    EXPECT_TRUE(isLoaded<LazyForm>());
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(g_events, (Log{"QueryUnload 0", "QueryUnload 1"}));
    f.keep = 0;
    // After this succeeds, f refers to a form that has been unloaded. The checks that follow
    // therefore ask isLoaded and the global log, and leave f alone.
    user.closeBox(f);
    EXPECT_FALSE(isLoaded<LazyForm>());
    EXPECT_EQ(g_events.back(), "Unload");
}

TEST_F(Lifecycle, UnloadFromItsOwnHandlerIsSafe) {
    struct SelfClosing : Form {
        CommandButton Command1{*this, "Command1"};
        SelfClosing() : Form("SelfClosing") {
            Command1.Click = [this] {
                // The form counts as unloaded from here on, yet the handler belongs to a member of
                // it. The object must therefore live until the handler returns, or the caption
                // call below would touch freed memory.
                Unload();
                // The handler goes on after the unload, as window code expects.
                Command1.setCaption("still here");
            };
        }
    };
    auto& f = the<SelfClosing>();
    f.Show();
    user.click(f.Command1);
    EXPECT_FALSE(isLoaded<SelfClosing>());
    DoEvents();
}

TEST_F(Lifecycle, UnloadInItsOwnLoadIsSafe) {
    struct Refusing : Form {
        Refusing() : Form("Refusing") {
            // The form gives itself up while the<Refusing>() is still loading it, so the reference
            // that comes back must stay valid for the Show() called on it.
            Load = [this] { Unload(); };
        }
    };
    the<Refusing>().Show();
    EXPECT_FALSE(isLoaded<Refusing>());
    EXPECT_FALSE(the<Refusing>().Visible()) << "each reference loads it anew, and it unloads again";
    DoEvents();
}

TEST_F(Lifecycle, TwipsAreKeptAsSetAndMapToPixels) {
    LazyForm& f = the<LazyForm>();
    // 1234.5 / 15 is 82.3, so the widget sits at pixel 82. Left() must return the stored value,
    // since converting back from pixels would give 82 * 15 = 1230.
    f.Text1.setLeft(1234.5f);
    EXPECT_FLOAT_EQ(f.Text1.Left(), 1234.5f);
    EXPECT_EQ(f.Text1.widget()->x(), 82);
    f.Text1.Move(15, 30, 1500, 300);
    // Each value divided by 15: 15 and 30 give the position 1, 2, while 1500 and 300 give the size
    // 100 by 20.
    EXPECT_EQ(f.Text1.widget()->geometry(), QRect(1, 2, 100, 20));
    f.setTag("t");
    EXPECT_EQ(f.Tag(), "t");
}

TEST_F(Lifecycle, MdiChildrenAndTheWindowList) {
    struct Frame : MDIForm {
        Frame() : MDIForm("Talvo_MDI") { setCaption("Talvo"); }
    };
    struct Child : Form {
        // The second argument makes the form a child of the MDI frame, so showing it puts it among
        // frame.children(). The frame is already loaded and shown by then.
        Child() : Form("Child", true) { setCaption("Child window"); }
    };
    auto& frame = the<Frame>();
    Menu& win = frame.menu("mnuWindow", "&Window");
    win.setWindowList(true);
    Menu& cascade = win.add("mnuCascade", "&Cascade", "Ctrl+K");
    int cascades = 0;
    cascade.Click = [&] { ++cascades; };
    frame.Show();
    the<Child>().Show();
    ASSERT_EQ(frame.children().size(), 1u);
    EXPECT_EQ(frame.children()[0], &the<Child>());
    // choose() acts like a user picking the entry and tells whether it went through. Once the
    // entry is disabled, it returns false and Click does not run, so the count stays at 1.
    EXPECT_TRUE(cascade.choose());
    cascade.setEnabled(false);
    EXPECT_FALSE(cascade.choose());
    EXPECT_EQ(cascades, 1);
    EXPECT_EQ(cascade.action()->shortcut().toString(), "Ctrl+K");
    // The window list is read after the signal that the menu is about to open. Emitting it by hand
    // brings the list up to date without popping up a menu that would wait for input.
    emit win.action()->menu()->aboutToShow();
    QStringList texts;
    for (QAction* a : win.action()->menu()->actions()) texts << a->text();
    EXPECT_TRUE(texts.contains("&1 Child window")) << texts.join("|").toStdString();
    Unload<Child>();
    EXPECT_TRUE(frame.children().empty());
}

TEST_F(Lifecycle, ToolbarButtonsReportTheirKey) {
    struct Frame : MDIForm {
        Frame() : MDIForm("Talvo_MDI") {}
    };
    auto& frame = the<Frame>();
    frame.addImage("open", "");
    frame.addButton("Open", "Open Batch", "Open Batch File (*.SPC)", "open");
    // Style 3 makes a separator: it takes a place in the bar but is missing from buttonKeys()
    // below.
    frame.addButton("sep", "", "", "", 3);
    frame.addButton("Run", "", "Run QVR (execute existing QVR.BAT)", "open");
    EXPECT_EQ(frame.ButtonCaption("Open"), "Open Batch");
    EXPECT_EQ(frame.ButtonToolTip("Run"), "Run QVR (execute existing QVR.BAT)");
    std::vector<std::string> keys;
    frame.ButtonClick = [&](const std::string& k) { keys.push_back(k); };
    // Fires the first action as Qt would for a real press. This and pressButton("Open") account
    // for the two "Open" entries, and the disabled "Run" adds none.
    frame.toolbar()->actions().at(0)->trigger();
    frame.setButtonEnabled("Run", false);
    EXPECT_FALSE(frame.pressButton("Run"));
    EXPECT_TRUE(frame.pressButton("Open"));
    EXPECT_EQ(keys, (std::vector<std::string>{"Open", "Open"}));
    EXPECT_EQ(frame.buttonKeys(), (std::vector<std::string>{"Open", "Run"}));
}

TEST_F(Lifecycle, ToolbarWrapsToTheFramesWidth) {
    struct Frame : MDIForm {
        Frame() : MDIForm("Talvo_MDI") {}
    };
    auto& frame = the<Frame>();
    frame.addStandardImage("open", "SP_DialogOpenButton");
    const std::vector<std::string> keys = {"a", "b", "c", "d", "e", "f", "g", "h"};
    for (const std::string& k : keys) {
        if (k == "e") frame.addButton("sep", "", "", "", 3);
        frame.addButton(k, "Caption of key " + k, "tip " + k, "open");
    }
    // Laid out narrow before it shows, maximised as it shows, as the program's frame is
    // (the test screen holds the eight keys in one row).
    frame.window()->resize(250, 600);
    frame.setWindowState(vbMaximized);
    frame.Show();
    // Counts the rows by grouping the buttons by their top edge, after letting pending layout work
    // run. On the way it checks that each button is visible and that its right edge stays inside
    // the frame.
    auto rows = [&] {
        QApplication::processEvents();
        std::map<int, std::vector<std::string>> byRow;
        for (const std::string& k : keys) {
            QWidget* b = frame.buttonWidget(k);
            EXPECT_TRUE(b && b->isVisible()) << k;
            if (!b || !b->isVisible()) continue;
            // Measured from the frame's window and not from the direct parent, so that buttons in
            // different containers can still be compared.
            const QPoint at = b->mapTo(frame.window(), QPoint(0, 0));
            EXPECT_LE(at.x() + b->width(), frame.window()->width()) << k;
            byRow[at.y()].push_back(k);
        }
        return byRow.size();
    };
    // The width of 250 set before the first show must not stick: maximised, the bar has to be laid
    // out again into one row.
    EXPECT_EQ(rows(), 1u);
    frame.setWindowState(vbNormal);
    frame.window()->resize(1600, 600);
    EXPECT_EQ(rows(), 1u);
    // Narrower: the keys go on to further rows, in their order, each row inside the frame.
    frame.window()->resize(250, 600);
    // At least three rows rather than an exact number, since button widths depend on the font and
    // style.
    EXPECT_GE(rows(), 3u);
    frame.window()->resize(1600, 600);
    EXPECT_EQ(rows(), 1u);
    // The desktop's picture where one was named; pressing a key still reaches its handler.
    auto* first = qobject_cast<QToolButton*>(frame.buttonWidget("a"));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->icon().isNull());
    std::vector<std::string> pressed;
    frame.ButtonClick = [&](const std::string& k) { pressed.push_back(k); };
    frame.window()->resize(400, 600);
    QApplication::processEvents();
    // Looked up again by its key after the bar has been laid out for the new width. "h" is the
    // last key, so it is among the first to move to a further row.
    first = qobject_cast<QToolButton*>(frame.buttonWidget("h"));
    ASSERT_NE(first, nullptr);
    first->click();
    EXPECT_EQ(pressed, (std::vector<std::string>{"h"}));
}

TEST_F(Lifecycle, ClosingTheFrameAsksItsChildren) {
    struct Frame : MDIForm {
        Frame() : MDIForm("Talvo_MDI") {}
    };
    struct Child : Form {
        // Lets one test try both outcomes: the first attempt to unload the frame fails, and the
        // second takes the child along.
        bool refuse = true;
        Child() : Form("Child", true) {
            QueryUnload = [this](int& cancel, int mode) {
                g_events.push_back("child " + std::to_string(mode));
                if (refuse) cancel = 1;
            };
        }
    };
    the<Frame>().Show();
    the<Child>().Show();
    EXPECT_FALSE(the<Frame>().Unload());
    EXPECT_TRUE(isLoaded<Frame>());
    the<Child>().refuse = false;
    EXPECT_TRUE(the<Frame>().Unload());
    EXPECT_FALSE(isLoaded<Child>());
    // The child is asked once per attempt, and its refusal in the first one also kept the frame
    // loaded.
    EXPECT_EQ(g_events, (Log{"child 5", "child 5"}));
}

}  // namespace

namespace {

TEST_F(Driver, FocusKeysAndDoubleClicks) {
    InputForm f;
    f.Show();
    // Focus events arrive only in the active window, so it is activated and the events are run
    // before any SetFocus. The ASSERT below stops the test if that did not work.
    f.window()->activateWindow();
    QApplication::processEvents();
    Log focus;
    f.Text1.GotFocus = [&] { focus.push_back("Text1 got"); };
    f.Text1.LostFocus = [&] { focus.push_back("Text1 lost"); };
    f.List1.GotFocus = [&] { focus.push_back("List1 got"); };
    f.Text1.SetFocus();
    f.List1.SetFocus();
    ASSERT_EQ(QApplication::activeWindow(), f.window());
    EXPECT_EQ(focus, (Log{"Text1 got", "Text1 lost", "List1 got"}));

    int code = -1, shift = -1;
    f.Text1.KeyDown = [&](int& k, int s) {
        code = k;
        shift = s;
    };
    user.key(f.Text1, Qt::Key_F5, Qt::ControlModifier);
    // The handler gets the form's own key numbering and not Qt's: F5 arrives as 116, and Enter
    // below as 13.
    EXPECT_EQ(code, 116);
    EXPECT_EQ(shift, vbCtrlMask);
    // The text "\r" is passed along with the key, and it is what makes a KeyPress follow the
    // KeyDown.
    user.key(f.Text1, Qt::Key_Return, 0, "\r");
    EXPECT_EQ(code, 13);
    EXPECT_EQ(f.log.back(), "KeyPress 13");

    int dbl = 0;
    f.List1.DblClick = [&] { ++dbl; };
    f.List1.AddItem("one");
    user.doubleClick(f.List1);
    EXPECT_EQ(dbl, 1);
}

TEST_F(Driver, UnscriptedBoxFailsTheTest) {
    // The queued answer carries the word "Overwrite", which occurs in the prompt of the first box.
    // Nothing is left for the second box, so it throws.
    user.boxes.answerBox(vbYes, "Overwrite");
    EXPECT_EQ(vb::MsgBox("Overwrite run.geo?", vbYesNo), vbYes);
    EXPECT_THROW(vb::MsgBox("a second box"), vb::UnexpectedDialog);
}

TEST_F(Driver, LabelCaptionsHideTheAccessMark) {
    Form f("Marks");
    Label l(f, "Label1");
    l.setCaption("&Energy && angle");
    EXPECT_EQ(l.Caption(), "&Energy && angle") << "reads back as set";
    // The widget shows the text without the access mark: a single & is dropped and && becomes one
    // &. Caption() keeps the string as it was set.
    EXPECT_EQ(static_cast<QLabel*>(l.widget())->text(), "Energy & angle");
    l.setCaption("dq");
    // In the Symbol font Latin letters stand for Greek ones, so the shown text becomes the Unicode
    // letters: d is delta and q is theta. The caption was set first, so changing the font must
    // work out the text anew.
    l.setFontName("Symbol");
    EXPECT_EQ(l.Font().Name, "Symbol");
    EXPECT_EQ(static_cast<QLabel*>(l.widget())->text(), QString::fromUtf16(u"\u03B4\u03B8"))
        << "delta theta";
}

}  // namespace

namespace {

TEST_F(Driver, EditableComboCountsEachKeyOnce) {
    Form f("ComboForm");
    ComboBox c(f, "Combo1", 0);
    c.AddItem("a");
    c.AddItem("b");
    f.Show();
    int downs = 0, presses = 0, changes = 0;
    c.KeyDown = [&](int&, int) { ++downs; };
    c.KeyPress = [&](int&) { ++presses; };
    c.Change = [&] { ++changes; };
    user.key(c, Qt::Key_Down);
    user.type(c, "x");
    // The arrow key and "x" give one KeyDown each, but only "x" carries a character and so a
    // KeyPress. An editable combo has an edit field inside it, and a key seen by both widgets
    // would be counted twice.
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(presses, 1);
    EXPECT_GE(changes, 1);
    user.select(c, 1);
    EXPECT_EQ(c.Text(), "b");
    EXPECT_EQ(c.ListIndex(), 1);
}

}  // namespace

namespace {

TEST_F(Lifecycle, AFormReportsWhereTheUserPutIt) {
    LazyForm& f = the<LazyForm>();
    f.Move(1234.5f, 300, 4500, 3000);
    f.Show();
    // Converted from pixels this would read 1230, so the form must return the set value until its
    // window is really moved.
    EXPECT_FLOAT_EQ(f.Left(), 1234.5f) << "as set while nobody moved it";
    EXPECT_FLOAT_EQ(f.Width(), 4500);
    f.window()->move(200, 100);
    f.window()->resize(400, 300);
    // Once the window has been moved and resized, its pixels count: 200 * 15 = 3000 and 100 * 15 =
    // 1500, and likewise 400 and 300 give 6000 and 4500.
    EXPECT_FLOAT_EQ(f.Left(), 3000);
    EXPECT_FLOAT_EQ(f.Top(), 1500);
    EXPECT_FLOAT_EQ(f.Width(), 6000);
    EXPECT_FLOAT_EQ(f.Height(), 4500);
}

}  // namespace

namespace {

TEST_F(Lifecycle, AChildOutlivingItsFrameKeepsItsWindow) {
    struct Child : Form {
        Child() : Form("Child", true) {}
    };
    // Declared outside the block so that the frame is destroyed first. Qt deletes widgets together
    // with their parent, so the child's window has to leave the frame before that happens, or the
    // calls after the block would use a dead widget.
    Child child;
    {
        MDIForm frame("Frame");
        frame.Show();
        child.Show();
        EXPECT_NE(child.subWindow(), nullptr);
    }
    DoEvents();
    EXPECT_EQ(child.subWindow(), nullptr);
    child.setCaption("still usable");
    EXPECT_EQ(child.window()->windowTitle(), "still usable");
}

}  // namespace

namespace {

TEST_F(Driver, EnterAndEscPressTheDefaultAndCancelButtons) {
    InputForm f;
    f.Show();
    f.Command1.setDefault(true);
    f.Command2.setCancel(true);
    user.key(f.Text1, Qt::Key_Return, 0, "\r");
    user.key(f.Text1, Qt::Key_Escape, 0, "\x1b");
    // Both keys go to Text1, yet the log has no KeyPress: the buttons take them before the text
    // box does. There is no MouseDown either, as no mouse was involved.
    EXPECT_EQ(f.log, (Log{"Command1.Click", "Command2.Click"}));
    f.log.clear();
    f.Command1.setEnabled(false);
    user.key(f.Text1, Qt::Key_Return, 0, "\r");
    EXPECT_EQ(f.log, (Log{"KeyPress 13"})) << "a disabled default button leaves Enter to the box";
}

}  // namespace

namespace {

TEST_F(Driver, ChoosingFromAListOnlyCombo) {
    Form f("ComboForm");
    ComboBox c(f, "Combo1", 2, true);
    for (const char* s : {"ZBL", "Andersen", "Ziegler"}) c.AddItem(s);
    f.Show();
    Log log;
    c.Click = [&] { log.push_back("Click " + c.Text()); };
    // The index counts in sorted order, not in the order of adding: Andersen is 0, ZBL is 1 and
    // Ziegler is 2. The later try on the disabled combo must leave both the log and ListIndex as
    // they are.
    user.select(c, 2);
    c.setEnabled(false);
    user.select(c, 0);
    EXPECT_EQ(log, (Log{"Click Ziegler"})) << "Andersen, ZBL, Ziegler";
    EXPECT_EQ(c.List(0), "Andersen") << "sorted";
    EXPECT_EQ(c.ListIndex(), 2);
}

}  // namespace

namespace {

TEST_F(Lifecycle, MenusNestAndFollowTheirParents) {
    Form f("Menus");
    Menu& file = f.menu("mnuFile", "&File");
    Menu& recent = file.add("mnuRecent", "&Recent");
    file.add("mnuSep", "-");
    Menu& first = recent.add("mnuRecent1", "run.spc", "F5");
    int chosen = 0;
    first.Click = [&] { ++chosen; };
    EXPECT_EQ(f.findMenu("mnuRecent1"), &first);
    EXPECT_NE(recent.action()->menu(), nullptr) << "an entry with entries is a submenu";
    EXPECT_TRUE(first.choose());
    recent.setEnabled(false);
    // The entry itself is still enabled, so choose() has to look at its parents as well: a
    // disabled or hidden menu anywhere above makes it unreachable.
    EXPECT_FALSE(first.choose());
    recent.setEnabled(true);
    file.setVisible(false);
    EXPECT_FALSE(first.choose());
    file.setVisible(true);
    first.setChecked(true);
    EXPECT_TRUE(first.action()->isChecked());
    first.setCaption("b.spc");
    EXPECT_EQ(first.action()->text(), "b.spc");
    // Changing the caption must leave the shortcut in place, although both were given in the same
    // call to add().
    EXPECT_EQ(first.action()->shortcut().toString(), "F5");
    first.action()->trigger();
    // One from the first choose() and one from trigger(). The two refused attempts in between do
    // not count.
    EXPECT_EQ(chosen, 2);
}

}  // namespace

TEST_F(Lifecycle, AChildKeepsItsSizeThroughWindowStates) {
    struct Frame : MDIForm {
        Frame() : MDIForm("Talvo_MDI") {}
    };
    struct Child : Form {
        Child() : Form("Child", true) {}
    };
    // Each sequence of states, set before or after the first Show, ends normal.
    struct Step {
        int state;
        bool afterShow;
    };
    const std::vector<std::vector<Step>> cases = {
        {{vbNormal, false}},
        {{vbNormal, true}},
        {{vbMinimized, false}, {vbNormal, false}},
        {{vbMinimized, true}, {vbNormal, true}},
        {{vbMaximized, false}, {vbNormal, false}},
        {{vbMaximized, true}, {vbNormal, true}},
        {{vbMinimized, false}, {vbNormal, true}},
        {{vbNormal, false}, {vbNormal, true}}};
    for (const auto& steps : cases) {
        the<Frame>().setWindowState(vbMaximized);
        the<Frame>().Show();
        Child& c = the<Child>();
        c.Move(0, 0, 6000, 4500);
        std::string seq;
        for (const Step& s : steps) {
            // Spells out the sequence for failure messages: "1b 0a " means minimised before the
            // first Show and normal after it.
            seq += std::to_string(s.state) + (s.afterShow ? "a " : "b ");
            if (!s.afterShow) c.setWindowState(s.state);
        }
        c.Show();
        // The second pass over the same steps applies those marked afterShow, so Show falls
        // between the two groups whatever the case holds.
        for (const Step& s : steps)
            if (s.afterShow) c.setWindowState(s.state);
        QApplication::processEvents();
        EXPECT_EQ(c.WindowState(), vbNormal) << seq;
        EXPECT_FLOAT_EQ(c.Width(), 6000) << seq;
        EXPECT_FLOAT_EQ(c.Height(), 4500) << seq;
        // Drops both forms so that the next case starts with a new frame and child. A state or
        // size left from this case would otherwise decide the next result.
        Forms::reset();
    }
}

TEST_F(Lifecycle, AStateSetBeforeTheFirstShowIsTheChildsWhenItOpens) {
    struct Frame : MDIForm {
        Frame() : MDIForm("Talvo_MDI") {}
    };
    struct Child : Form {
        Child() : Form("Child", true) {}
    };
    for (int state : {vbMinimized, vbMaximized}) {
        the<Frame>().setWindowState(vbMaximized);
        the<Frame>().Show();
        Child& c = the<Child>();
        // Set before the state, so these are the normal bounds that must survive while the child
        // is minimised or maximised: 100, 60 and 400 by 300 in pixels.
        c.Move(1500, 900, 6000, 4500);
        c.setWindowState(state);
        c.Show();
        QApplication::processEvents();
        // Checked after the events have run, since showing the child must not put it back to
        // normal.
        EXPECT_EQ(c.WindowState(), state);
        EXPECT_TRUE(c.Visible());
        // Restored, it comes back at the size it was given.
        c.setWindowState(vbNormal);
        QApplication::processEvents();
        EXPECT_EQ(c.WindowState(), vbNormal) << state;
        EXPECT_FLOAT_EQ(c.Width(), 6000) << state;
        EXPECT_FLOAT_EQ(c.Height(), 4500) << state;
        EXPECT_FLOAT_EQ(c.Left(), 1500) << state;
        EXPECT_FLOAT_EQ(c.Top(), 900) << state;
        Forms::reset();
    }
}
