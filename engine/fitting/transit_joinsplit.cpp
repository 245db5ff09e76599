#include "engine/driver/entry_points.hpp"
#include "engine/fitting/transit.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

namespace transit_standin {
bool move_made = false;
}  // namespace transit_standin

void TRANSIT_JOINSPLIT() {
    stop(not_available_text("TRANSIT_JOINSPLIT"));
}

void TRANSIT_JOIN(std::int32_t& a) {
    (void)a;
    stop(not_available_text("TRANSIT_JOIN"));
}

}  // namespace qvr
