#include "engine/simulation/ds_kinematics.hpp"

#include "engine/runtime/stop.hpp"

namespace qvr {

float SE1(std::int32_t, std::int32_t, std::int32_t) {
    stop(" SE1 is not available in this version");
}

float SE2(std::int32_t, std::int32_t, std::int32_t) {
    stop(" SE2 is not available in this version");
}

float KIN_FACTOR(float, float, float, float, std::int32_t, std::int32_t) {
    stop(" KIN_FACTOR is not available in this version");
}

void ELOSS_IN() {
    stop(" ELOSS_IN is not available in this version");
}

}  // namespace qvr
