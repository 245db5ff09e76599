/*
 * Works out the box style and suffix, asks only while warnings are on, and logs the message either
 * way; the short overload calls the full one with an empty suffix.
 */
#include "frontend/main/warnings.hpp"

#include "frontend/main/shared_state.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace Mod {

void ShowWarning(const std::string& message, const std::string& title, std::int32_t& buttons,
                 std::string& suffix) {
    const std::int32_t asked = buttons;
    std::int32_t style = asked == 0 ? 1 : asked;
    if (suffix.empty()) suffix = " (press Cancel to silence this message)";
    // "see log" becomes " see log", so it does not run into the message.
    if (suffix[0] != ' ') suffix = " " + suffix;
    // Adds a Cancel button to an OK box: 48 becomes 49, while 3 and 51 already have this bit.
    style |= 1;
    // A Yes/No box has no Cancel, so it cannot silence the warnings.
    if (asked == vb::vbYesNo) {
        style = vb::vbYesNo;
        suffix = "  ";
    }
    buttons = style;
    if (WarningsShown) {
        buttons = vb::MsgBox(message + suffix, style, title);
        if (buttons == vb::vbCancel) SetWarningsShown(false);
    }
    LogWarning(message + ",  " + title);
}

int ShowWarning(const std::string& message, const std::string& title, int buttons) {
    std::int32_t b = buttons;
    std::string suffix;
    ShowWarning(message, title, b, suffix);
    return b;
}

}  // namespace Mod
