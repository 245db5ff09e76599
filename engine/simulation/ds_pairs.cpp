#include "engine/simulation/ds_pairs.hpp"

#include "engine/runtime/stop.hpp"

namespace qvr {

void PRECEDENCES() {
    stop(" PRECEDENCES is not available in this version");
}

void PARTICLE_LOSS(float) {
    stop(" PARTICLE_LOSS is not available in this version");
}

}  // namespace qvr
