#pragma once
// The windows that hold a file or values of the open batch, at a change of batch: the editors
// and their dialogs close (each first offering to save its own unsaved edits to its own
// file), the plots forget what they kept of the old batch and take the new one.

#include <string>

namespace MainWindows {

// Asked once for a window with unsaved edits: Yes (true) writes them to the window's own file,
// in the batch being left (still the data folder while this runs); No drops them.
bool SaveBeforeLeaving(const std::string& file, const std::string& title);
// The file of the geometry the editor holds: its name, with ".geo" added when it has none.
std::string GeometryFileName();

// Adds the program's batch-leaving step to Mod::BatchLeavingHooks (once).
void InstallBatchChangeWindows();
// The step itself: what every open window of the batch does as the batch is left.
void LeaveBatchWindows();

}  // namespace MainWindows
