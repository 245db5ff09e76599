#include "engine/driver/angles.hpp"

#include <string>

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

std::function<void(std::int32_t)> vbrecalculate_nab_seam = [](std::int32_t) {
    stop(not_available_text("VBRECALCULATE_NAB"));
};

void IANGLE_ONCE() {
    stop(not_available_text("IANGLE_ONCE"));
}
void IANGLE() {
    stop(not_available_text("IANGLE"));
}

}  // namespace qvr
