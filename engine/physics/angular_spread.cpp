#include "engine/physics/angular_spread.hpp"

#include "engine/runtime/stop.hpp"

namespace qvr {

AngularSampling angular_sampling(float) {
    stop(" KINEM_ANGULAR_SPREAD is not available in this version");
}
void KINEM_ANGULAR_SPREAD(std::int32_t) {
    stop(" KINEM_ANGULAR_SPREAD is not available in this version");
}
void XSECTION_ANGULAR_SPREAD(std::int32_t) {
    stop(" XSECTION_ANGULAR_SPREAD is not available in this version");
}
void K_ANGULAR_SPREAD(std::int32_t, float, std::int32_t&, float&) {
    stop(" K_ANGULAR_SPREAD is not available in this version");
}
void S_ANGULAR_SPREAD(std::int32_t, float, std::int32_t, std::int32_t&, float&) {
    stop(" S_ANGULAR_SPREAD is not available in this version");
}

}  // namespace qvr
