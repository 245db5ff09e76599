#pragma once
// Pictures of windows for people to look at: a test renders a window offscreen and keeps
// the image in build/test-artifacts/, and may count the pixels of a control's area to
// see that it drew something.

#include <string>

namespace forms {
class Control;
class Form;
}  // namespace forms

namespace forms::testkit {

// The folder the pictures go to (created on first use).
std::string artifactsDir();

// Renders the window (its frame's client area) and saves it as artifactsDir()/name;
// returns the saved file's path, or "" when the window could not be rendered or saved.
std::string saveScreenshot(Form& f, const std::string& name);

// Counts the pixels of a control, as it shows inside its window, that are not the
// given background colour (a VB colour, &HBBGGRR); a blank plot counts about zero.
int inkPixels(Control& c, long background = 0xFFFFFF);

}  // namespace forms::testkit
