#pragma once
// The low-level discriminator channel `lld` of the current spectrum `iong`, derived from the
// measured counts above a rising edge at `start` (a channel position). Nothing happens when
// the channel is already fixed (`f_lld`), its automatic determination is switched off
// (`f_lld_off`), or the edge lies above a tenth of the spectrum.

namespace qvr {

void MAKE_LLD(float& start);

}  // namespace qvr
