#pragma once
// The geometry editor's helpers (calibration, foil dialog, DEPTH parameters), the variation
// matrix and the layer editor at a change of batch: each asks about an edit it holds, saves it
// on Yes into its own file of the batch being left, and closes; the plots' arithmetic buffers
// are emptied.

namespace MainWindows {

void LeaveBatchTools();

}  // namespace MainWindows
