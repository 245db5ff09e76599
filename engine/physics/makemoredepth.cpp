#include "engine/physics/makemoredepth.hpp"

#include "engine/runtime/stop.hpp"

namespace qvr {

void MAKEMOREDEPTH(std::int32_t) {
    stop(" MAKEMOREDEPTH is not available in this version");
}

}  // namespace qvr
