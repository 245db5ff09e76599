#pragma once
// The one warning box of the front end: shown only while warnings are on, Cancel switches
// them off, and every warning, shown or not, goes to the warnings log.

#include <cstdint>
#include <string>

namespace Mod {

// buttons in: the box style (0 default, 3, 4, 48, 51); out: the answer, or the style used
// when no box was shown. suffix: appended to the message in the box; empty means
// " (press Cancel to silence this message)"; changed in place.
void ShowWarning(const std::string& message, const std::string& title, std::int32_t& buttons,
                 std::string& suffix);
// The same with the default suffix; returns what the buttons argument would hold.
int ShowWarning(const std::string& message, const std::string& title, int buttons = 0);

}  // namespace Mod
