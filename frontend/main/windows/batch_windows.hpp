#pragma once
// The windows that hold a file or values of the open batch, at a change of batch: the editors
// and their dialogs close (each first offering to save its own unsaved edits to its own
// file), the plots forget what they kept of the old batch and take the new one.

namespace MainWindows {

// Adds the program's batch-leaving step to Mod::BatchLeavingHooks (once).
void InstallBatchChangeWindows();
// The step itself: what every open window of the batch does as the batch is left.
void LeaveBatchWindows();

}  // namespace MainWindows
