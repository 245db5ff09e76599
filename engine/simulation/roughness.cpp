#include "engine/simulation/roughness.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

void ROUGHNESS() {
    if (!f_rough) return;
    stop(not_available_text("ROUGHNESS"));
}

}  // namespace qvr
