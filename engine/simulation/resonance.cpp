#include "engine/simulation/resonance.hpp"

#include "engine/runtime/stop.hpp"

namespace qvr {

void RESONANCE(std::int32_t, std::int32_t, std::int32_t&) {
    stop(" RESONANCE is not available in this version");
}

}  // namespace qvr
