#include "engine/fitting/oldbag.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

namespace oldbag_standin {
std::int32_t steps_sample = 0;
}  // namespace oldbag_standin

void OLDBAG() {
    stop(not_available_text("OLDBAG"));
}

void oldbag_initial_steps() {
    stop(not_available_text("OLDBAG"));
}

}  // namespace qvr
