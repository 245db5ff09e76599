#include "engine/driver/kinematics.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

float KINEM_F(std::int32_t) {
    stop(not_available_text("KINEM_F"));
}
float SIG_TRIG(std::int32_t, std::int32_t) {
    stop(not_available_text("SIG_TRIG"));
}
void IKINEM_SIGMA_ONCE() {
    stop(not_available_text("IKINEM_SIGMA_ONCE"));
}
void IKINEM_SIGMA() {
    stop(not_available_text("IKINEM_SIGMA"));
}

}  // namespace qvr
