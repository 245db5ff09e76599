#pragma once
// What a window shows that only its designer meant to see: a design placeholder, the name
// the window designer gives a new control or window, a kind and a number ("Text1", "Label3",
// "Combo1", "Check1", "Form1"), standing as a caption, a text, a title or an entry of a list
// of a control the user sees. Such a text is never a value of the program's files.

#include <string>
#include <vector>

namespace forms {
class Form;
}  // namespace forms

namespace forms::testkit {

// Whether a text, blanks around it aside, is a design placeholder.
bool isDesignPlaceholder(const std::string& text);

// One line per placeholder shown in the window: its caption, and each control that shows on
// the screen now, named as the window code names it ("Text1(3): shows \"Text1\"").
std::vector<std::string> placeholderFaults(Form& f);

}  // namespace forms::testkit
