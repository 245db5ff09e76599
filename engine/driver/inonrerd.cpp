#include "engine/driver/inonrerd.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

void INONRERD() { stop(not_available_text("INONRERD")); }
void INONRERD_WRITEX(std::int32_t, std::int32_t) { stop(not_available_text("INONRERD_WRITEX")); }

}  // namespace qvr
