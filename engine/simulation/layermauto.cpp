#include "engine/simulation/layermauto.hpp"

#include "engine/runtime/stop.hpp"

namespace qvr {

void LAYERMAUTO() {
    stop(" LAYERMAUTO is not available in this version");
}

}  // namespace qvr
