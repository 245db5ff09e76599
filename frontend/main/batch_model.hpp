#pragma once
// Starting a batch afresh, the main window's "&New" command, its status flash, and the
// channel count of a data format. The records and values of the batch are in shared_state.

#include <cstdint>

namespace Mod {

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
