#include "engine/simulation/ds_paths.hpp"

#include "engine/runtime/stop.hpp"

namespace qvr {

void LAYERM_IN() {
    stop(" LAYERM_IN is not available in this version");
}

void LAYERM_SAMPLE(std::int32_t, bool, std::int32_t) {
    stop(" LAYERM_SAMPLE is not available in this version");
}

void ELOSS_SAMPLE(std::int32_t, std::int32_t) {
    stop(" ELOSS_SAMPLE is not available in this version");
}

void ELOSS_OUT(std::int32_t, std::int32_t) {
    stop(" ELOSS_OUT is not available in this version");
}

}  // namespace qvr
