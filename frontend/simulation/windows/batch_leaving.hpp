#pragma once
// The simulation windows at a change of batch. Each holds the sample of the batch being left,
// and the engine it started runs in that batch's folder, watching its files: before the other
// batch opens, each window closes as its own Exit closes it, while the data folder is still the
// old batch's, and the engine it started ends with it.

namespace SimulationWindows {

// The Simulation window with its hand-shake window, a hand-shake window on its own and the
// simple simulator, closed in that order. Values a window holds that are not in its own files
// yet are asked about first: Yes writes them there, in the old batch's folder.
void LeaveBatch();

}  // namespace SimulationWindows
