#pragma once
// What a person sees wrong in a laid-out window: a control that reaches outside the window,
// frame, picture or tab page it sits in; a caption, number or tab caption wider or taller
// than the control that shows it (measured with the fonts the window really uses): a label
// (the cells of a table of labels too), a text box, the value a combo box shows; and two
// controls of one container drawn over each other. Hidden controls, and those inside a
// hidden container, are left out: a window shows them in another state, where a test may
// check again.

#include <QRect>
#include <QStyle>

#include <string>
#include <vector>

class QGroupBox;

namespace forms {
class Form;
class MDIForm;
}  // namespace forms

namespace forms::testkit {

// A part of a frame as the style draws it (its border line SC_GroupBoxFrame, its title
// SC_GroupBoxLabel), in the frame's pixels.
QRect groupBoxPart(QGroupBox& box, QStyle::SubControl part);

// One line per fault, naming the control as the window code does ("Label2(4)"), e.g.
// "Label2(1): caption \"Maximum Value\" needs 89x13 px, has 84x14". Names in `allowed`
// (a placeholder caption the window never shows, a control meant to lie over another)
// are passed over. The window must have been shown, so that Qt has laid out its pages.
std::vector<std::string> layoutFaults(Form& f, const std::vector<std::string>& allowed = {});

// layoutFaults, and what the user of the program cannot see or read in the window as it
// stands on the screen now: a window reaching outside its frame's client area (an MDI
// child) or its screen (a window of its own); a control outside the part of the window that
// shows; a font less than 10 px high; a button with neither caption nor picture; a caption
// or text that is the control's design name ("Text1"). For the frame itself, its toolbar
// keys: each inside the bar's rows and the frame's width, none folded away.
std::vector<std::string> screenLayoutFaults(Form& f, const std::vector<std::string>& allowed = {});

// The rows the frame's toolbar takes.
int toolbarRows(MDIForm& frame);

// Puts the frame on the test platform's screen of that size in pixels and maximises it
// there, as the program's maximised frame is on such a screen; windows of their own open on
// that screen afterwards. False when the platform has no screen of that size.
bool maximiseOnScreen(MDIForm& frame, int width, int height);

// Shows a main frame, so that MDI child windows shown after it sit in sub-windows with a
// frame and title of their own, as in the program, and their client area is smaller than
// their size. Forms::reset() unloads it with the rest.
MDIForm& showMainFrame();

}  // namespace forms::testkit
