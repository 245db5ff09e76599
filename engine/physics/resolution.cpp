#include "engine/physics/resolution.hpp"

#include "engine/runtime/stop.hpp"

namespace qvr {

void ICONV() { stop(" ICONV is not available in this version"); }

void CONVFWHM(std::int32_t) { stop(" CONVFWHM is not available in this version"); }

void build_channel_kernel(float) { stop(" ICONV is not available in this version"); }

std::uint64_t channel_kernel_stamp(std::int32_t) { return 0; }

}  // namespace qvr
