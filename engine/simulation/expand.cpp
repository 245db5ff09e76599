#include "engine/simulation/expand.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

void EXPAND(float, std::int32_t, std::int32_t) {
    stop(not_available_text("EXPAND"));
}

void EXPANDAUTOL(float, std::int32_t, std::int32_t) {
    stop(not_available_text("EXPANDAUTOL"));
}

}  // namespace qvr
