#pragma once
// The signals by which the system tells a program to end (SIGTERM at the end of a desktop
// session or from kill, SIGHUP when its terminal goes, SIGINT from Ctrl+C), turned into a call
// on the window thread: the program then ends in its own way instead of dying mid-way.

#include <functional>

namespace forms {

// From now on each of those signals runs handler on the window thread, at the next event
// processing, and then ends every running event loop of the application (the main loop and
// any modal box's), so that the program returns from its main loop. Calling it again
// replaces the handler.
void onEndSignal(std::function<void()> handler);

}  // namespace forms
