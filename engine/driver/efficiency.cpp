#include "engine/driver/efficiency.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

void EFFICIENCY() {
    stop(not_available_text("EFFICIENCY"));
}

}  // namespace qvr
