#include "engine/simulation/msbrel.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

float ms_cubic = 0.0f;

void MSBREL(std::int32_t) {
    stop(not_available_text("MSBREL"));
}

}  // namespace qvr
