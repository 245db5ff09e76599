#include "engine/driver/sigmacalc.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

void CHECK_SIGMACALC(std::int32_t, std::int32_t, char) { stop(not_available_text("CHECK_SIGMACALC")); }
std::string sigmacalc_file_name(std::int32_t, std::int32_t, char) { return {}; }

}  // namespace qvr
