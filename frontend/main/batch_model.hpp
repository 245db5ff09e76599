#pragma once
// Starting a batch afresh, the main window's "&New" command, its status flash, and the
// channel count of a data format. The records and values of the batch are in shared_state.

#include <cstdint>
#include <functional>
#include <vector>

namespace Mod {

// What the windows that hold a file or values of the open batch do when the batch is left
// (another batch opened, a new one started). ClearBatch runs each first, while the old
// batch's folder and names still stand, unless it only switches samples (ResetSamplesOnClear
// false): an editor then saves its own unsaved edits, if the
// user wants them, to its own file in the old folder, and closes; a plot forgets what it
// kept of the old batch and takes the new one when it is read.
std::vector<std::function<void()>>& BatchLeavingHooks();

// Empties the lists and the batch; unless quiet, first offers to stop a running engine. With
// ResetSamplesOnClear false the sample records stay as they are.
void ClearBatch(bool quiet);
// The nominal channel count of a data format. Formats whose count the file gives keep 512;
// whoever sizes an array from it grows the array to what is read. 32768 does not fit in
// 16 bits, so the count is 32-bit.
std::int32_t NumChannels(std::int16_t format);

namespace QVRcontrol {
void NewBatchPointers();
// "&New": ClearBatch with QuietClear.
void mnuNew_Click();
}  // namespace QVRcontrol

}  // namespace Mod
