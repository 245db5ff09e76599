#include "engine/simulation/chinterp.hpp"

#include "engine/runtime/stop.hpp"

namespace qvr {

float frac_chinterp = 0.0f;

void CHINTERP(std::int32_t, float&, float&, float&, std::int32_t&) {
    stop(" CHINTERP is not available in this version");
}

}  // namespace qvr
