#pragma once
// The low-level discriminator channel `lld` of the current spectrum `iong`, derived from the
// measured counts above a rising edge at `start` (a channel position). Nothing happens when
// the channel is already fixed (`f_lld`), its automatic determination is switched off
// (`f_lld_off`), or the edge lies above a tenth of the spectrum.

namespace qvr {

// Counts, from channel trunc(start) + 1 up to a tenth of the spectrum, every channel whose
// left neighbour holds at most 5 counts or which rises by 5 % or more over it; lld(iong) is
// trunc(start) plus that number, and f_lld(iong) is set.
void MAKE_LLD(float& start);

// Below the discriminator the measured counts are missing, yet those pulses pile up too:
// aux2_1024(1..L), L = lld(iong), is replaced by the straight line through the net counts
// data - pup of channels L .. L + 2 when it falls towards higher channels, or by the net count
// of channel L when it rises. Nothing is written with L < 1 or when L + 2 lies above the
// spectrum's nchcompr(iong) channels.
void EXTEND_LLD_AUX2_1024();

}  // namespace qvr
