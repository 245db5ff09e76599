#pragma once
// Acts as the user in tests: clicks, types, selects, drags and closes windows through
// Qt's own input events, so that disabled controls refuse them as they would refuse a
// person. Also owns the test clock that timers run on.

#include <cstdint>
#include <string>

#include "frontend/forms/timer.hpp"
#include "frontend/runtime/scripted_dialogs.hpp"

class QWidget;

namespace forms {
class Control;
class Form;
class ListBox;
class ComboBox;
class MDIForm;
}  // namespace forms

namespace forms::testkit {

// The application object every test needs (created once, offscreen in CI). Offscreen, it
// has screens of 1600x1000 and 1280x800 besides its first one (see maximiseOnScreen).
void ensureApplication();

class Driver {
  public:
    Driver();
    ~Driver();

    // A left click at the middle of the control (button bits as in MouseDown, shift bits); on
    // a frame or picture box it lands on the control of its own that lies there, if any.
    void click(Control& c, int button = 1, int shift = 0);
    void rightClick(Control& c, int shift = 0) { click(c, 2, shift); }
    // A left click as a user's: the press gives a control that takes the keyboard on a click
    // the keyboard first, as the window system does (these events are not the window
    // system's).
    void clickInto(Control& c);
    // A click at a pixel of the control.
    void clickAt(Control& c, int x, int y, int button = 1, int shift = 0);
    void doubleClick(Control& c);
    // Presses and releases one key per character of text on the control.
    void type(Control& c, const std::string& text);
    // Characters outside the code page, as a keyboard with them would type.
    void typeUnicode(Control& c, const std::u16string& text);
    // One key by its Qt code, with Qt modifiers.
    void key(Control& c, int qtKey, int qtModifiers = 0, const std::string& text = "");
    // Picks an item as a mouse click on it would.
    void select(ListBox& l, int index, int shift = 0);
    void select(ComboBox& c, int index);
    // Opens the box's list and turns the mouse wheel over it by `notches` (positive: down),
    // then closes the list again, as a user looking through a long list does.
    void scroll(ComboBox& c, int notches);
    // Press at from, move through to, release; positions in pixels of the control.
    void drag(Control& c, int x1, int y1, int x2, int y2, int button = 1);
    // The window's close box.
    void closeBox(Form& f);
    // Brings the program's top window (the frame, or the form's own window) to the front as
    // the active window, as it is on a user's screen, so that focus moves take effect.
    void activate(Form& f);
    // Whether the control holds the keyboard, as the next key a user presses would reach it.
    bool hasKeyboard(Control& c) const;
    // A key with its modifiers ("Ctrl+W", "F1") pressed as a user presses it on the program's
    // window: a shortcut of the active window's menus takes it first, as on the screen, else
    // the control that holds the keyboard gets it. True when a shortcut took it.
    bool pressKeys(const std::string& keys);

    // Every message box or dialog met while the driver lives must be scripted here; an
    // unexpected one throws and fails the test.
    vb::ScriptedDialogs boxes;

    TestClock& clock() { return clock_; }
    void advance(std::int64_t ms) { clock_.advance(ms); }

    static void mouse(QWidget* w, int type, int x, int y, int button, int buttons, int shift);

  private:
    TestClock clock_;
};

}  // namespace forms::testkit
