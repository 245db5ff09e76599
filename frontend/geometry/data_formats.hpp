#pragma once
// The captions of the measured-spectrum data formats the engine reads, the one table every
// list of formats shows: entry k is the caption of format code k (0 to 36). Each says what
// the engine reads for its code: head lines, channel count, columns and the column kept.

#include <array>

namespace Mod {

extern const std::array<const char*, 37> DataFormatCaptions;

}  // namespace Mod
