#pragma once
// The connections between windows of different subsystems that the program makes at start:
// which window an entry, key, button or label of another window opens.

namespace MainWindows {

// Installs every connection; called once, before the main window loads, as its buttons take
// their enabled state from them.
void InstallWindowLinks();

}  // namespace MainWindows
