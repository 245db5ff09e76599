#pragma once
// DoEvents: lets pending window events run inside a long loop. The window toolkit installs
// the hook; without one it does nothing (tests and programs without windows).

#include <functional>

namespace vb {

using DoEventsHook = std::function<void()>;

// Installs the hook and returns the previous one.
DoEventsHook setDoEventsHook(DoEventsHook hook);
void DoEvents();

// The user's actions (a press of a mouse button or a key on a control, a menu entry, a
// toolbar key) are numbered as the window toolkit sees them, so that what one action reports
// can be told from what the next one reports. Without a toolkit the number stays 0.
void NoteUserAction();
unsigned long UserAction();

}  // namespace vb
