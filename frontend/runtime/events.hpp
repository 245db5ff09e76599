#pragma once
// DoEvents: lets pending window events run inside a long loop. The window toolkit installs
// the hook; without one it does nothing (tests and programs without windows).

#include <functional>

namespace vb {

using DoEventsHook = std::function<void()>;

// Installs the hook and returns the previous one.
DoEventsHook setDoEventsHook(DoEventsHook hook);
void DoEvents();

}  // namespace vb
