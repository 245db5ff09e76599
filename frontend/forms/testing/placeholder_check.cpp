/*
 * Finds leftover design names in a window's visible texts. A text counts when, with outer blanks
 * trimmed, it is one of the listed kinds followed by digits and nothing else. The window check
 * first tests the window's caption, then walks its controls, gathers the texts of each visible one
 * according to its Qt widget type, and puts them through that same test.
 */
#include "frontend/forms/testing/placeholder_check.hpp"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <cctype>

#include "frontend/forms/control.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/text.hpp"

namespace forms::testkit {

namespace {

// The kinds the window designer names new controls and windows by.
const char* const kKinds[] = {
    "Text",        "Label",       "Combo",      "Command", "Check",        "Option",  "List",
    "Frame",       "Picture",     "Image",      "Form",    "HScroll",      "VScroll", "Drive",
    "Dir",         "File",        "Shape",      "Timer",   "Slider",       "Toolbar", "StatusBar",
    "ProgressBar", "RichTextBox", "MSFlexGrid", "SSTab",   "CommonDialog", "MDIForm"};

// A negative Index means the control is in no control array, so its name stands alone; element 3
// of an array gives "Text1(3)".
std::string nameOf(const Control& c) {
    return c.Index() < 0 ? c.Name() : c.Name() + "(" + std::to_string(c.Index()) + ")";
}

}  // namespace

// " Text12 " is trimmed to "Text12", matches the kind "Text" and leaves "12", so it counts. "Text"
// has no number, "Label3a" ends in a letter and "text1" differs in case, so none of these do. An
// empty or blank text gives false.
bool isDesignPlaceholder(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    const std::string t = text.substr(b, e - b);
    for (const char* kind : kKinds) {
        const std::string k = kind;
        if (t.size() <= k.size() || t.compare(0, k.size(), k) != 0) continue;
        bool digits = true;
        for (std::size_t i = k.size(); i < t.size(); ++i)
            digits = digits && std::isdigit(static_cast<unsigned char>(t[i]));
        if (digits) return true;
    }
    return false;
}

std::vector<std::string> placeholderFaults(Form& f) {
    std::vector<std::string> faults;
    if (isDesignPlaceholder(f.Caption()))
        faults.push_back("the window's caption \"" + f.Caption() + "\"");
    for (Control* c : f.allControls()) {
        QWidget* w = c->widget();
        // Qt also reports a control as not visible while its window or container is hidden, so
        // before the window is shown nothing but its caption is tested.
        if (!w || !w->isVisible()) continue;
        std::vector<QString> texts;
        if (auto* label = qobject_cast<QLabel*>(w))
            texts.push_back(label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts.push_back(button->text());
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            texts.push_back(edit->text());
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            texts.push_back(box->title());
        else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // The current text is taken apart from the entries because an editable combo box may
            // hold a text that is not in its list.
            texts.push_back(combo->currentText());
            for (int i = 0; i < combo->count(); ++i) texts.push_back(combo->itemText(i));
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i) texts.push_back(list->item(i)->text());
        } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
            // The lines are tested one by one, since a placeholder among other lines would not
            // match as part of the whole text.
            for (const QString& line : rich->toPlainText().split('\n')) texts.push_back(line);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            for (const QString& line : plain->toPlainText().split('\n')) texts.push_back(line);
        }
        for (const QString& t : texts) {
            const std::string s = fromQt(t);
            if (isDesignPlaceholder(s)) {
                faults.push_back(nameOf(*c) + ": shows \"" + s + "\"");
                // One fault per control is enough, even when several of its entries are
                // placeholders.
                break;
            }
        }
    }
    return faults;
}

}  // namespace forms::testkit
