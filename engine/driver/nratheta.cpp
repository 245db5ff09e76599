#include "engine/driver/nratheta.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

void INONRUTNRATHETA() { stop(not_available_text("INONRUTNRATHETA")); }
void NRATHETA(std::int32_t, std::int32_t) { stop(not_available_text("NRATHETA")); }

}  // namespace qvr
