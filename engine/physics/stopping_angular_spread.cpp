#include "engine/physics/stopping_angular_spread.hpp"

#include "engine/runtime/stop.hpp"

namespace qvr {

void STOPPING_ANGULAR_SPREAD(std::int32_t) {
    stop(" STOPPING_ANGULAR_SPREAD is not available in this version");
}
float PATHMS(float, float, float, float) {
    stop(" PATHMS is not available in this version");
}

}  // namespace qvr
