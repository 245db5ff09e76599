#pragma once

namespace qvr {

// Keeps freed per-sample arrays in the process heap instead of handing them back to the
// operating system. A batch allocates and releases the same large arrays for every sample;
// fresh pages from the system cost more than filling the arrays themselves.
void tune_allocator();

}  // namespace qvr
