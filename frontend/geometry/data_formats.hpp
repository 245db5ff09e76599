#pragma once
// The captions of the measured-spectrum data formats the engine reads, the one table every
// list of formats shows: entry k is the caption of format code k (0 to 35).

#include <array>

namespace Mod {

extern const std::array<const char*, 36> DataFormatCaptions;

}  // namespace Mod
